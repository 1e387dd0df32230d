// The ordering driver of a constraint cluster, its relation store, the
// deletion of unordered constraints and the placement of the faces.
#include "geometry/constraints/constraint_order.h"

#include <vector>

#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/constraint_fixer.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/constraints/face_order_rules.h"
#include "geometry/constraints/fillet_order.h"
#include "geometry/constraints/vertex_order.h"
#include "runtime/core/progress.h"

namespace {

// Visit marks of the precedence walk: a face is marked with the walk's
// number, so no clearing is needed between walks.
struct Precedence_marks {
  // Holds, per face index, the number of the last walk that reached it. New entries start at 0,
  // which no running walk uses, so they read as not visited.
  std::vector<unsigned> mark;
  std::vector<int> stack;
  unsigned walk = 0;
  // True only on the first visit within the current walk; the caller stacks a face just in that
  // case, which keeps a walk finite even if the relations formed a loop.
  bool visit(int face) {
    const std::size_t f = static_cast<std::size_t>(face);
    // Grows by half beyond what is needed to avoid a resize per face: face 10 gives 16 entries.
    if (f >= mark.size()) mark.resize(f + 1 + f / 2, 0);
    if (mark[f] == walk) return false;
    mark[f] = walk;
    return true;
  }
};

Precedence_marks& precedence_marks() {
  // One set per thread, kept between calls so that its memory is reused. Two walks must not be
  // interleaved on the same thread, since they would share the stack and the walk number.
  static thread_local Precedence_marks marks;
  return marks;
}

bool is_face(int face) { return face >= 0; }

}  // namespace

// Searches backwards from y through the before lists until x turns up, so chains count as well as
// direct relations. If 1 is before 3 and 3 before 5, then (1, 5) gives true and (5, 1) false.
// Equal faces give true, which is what makes append_order_relation refuse to relate a face to
// itself.
bool order_precedes(const SURF_CONSTRAINT_LIST* lists, int x, int y) {
  if (x == y) return true;
  if (!lists || !is_face(x) || !is_face(y)) return false;
  Precedence_marks& m = precedence_marks();
  // When the counter wraps to 0, marks from old walks could match new numbers, so all are cleared
  // and counting restarts at 1.
  if (++m.walk == 0) {
    m.mark.assign(m.mark.size(), 0);
    m.walk = 1;
  }
  m.stack.clear();
  m.visit(y);
  m.stack.push_back(y);
  while (!m.stack.empty()) {
    const SURF_CONSTRAINT_LIST& r = lists[m.stack.back()];
    m.stack.pop_back();
    for (int b = 0; r.before_list && b < r.nbefore; ++b) {
      const int z = r.before_list[b];
      if (z == x) return true;
      if (is_face(z) && m.visit(z)) m.stack.push_back(z);
    }
  }
  return false;
}

bool in_face_list(const int* list, int count, int face) {
  for (int k = 0; list && k < count; ++k)
    if (list[k] == face) return true;
  return false;
}

int face_list_count(const int* list, int count, int face) {
  int found = 0;
  for (int k = 0; list && k < count; ++k) found += list[k] == face;
  return found;
}

bool in_order_lists(const SURF_CONSTRAINT_LIST& record, int face) {
  return in_face_list(record.before_list, record.nbefore, face) ||
         in_face_list(record.after_list, record.nafter, face);
}

int append_order_relation(SURF_CONSTRAINT_LIST* lists, int earlier, int later) {
  if (!lists || !is_face(earlier) || !is_face(later)) return -1;
  // Refuses a relation that would close a loop: if 5 already comes before 1, directly or through
  // others, 1 cannot be put before 5. With a loop the placement in order_surface_constraints could
  // never finish. A repeat of an existing relation is not caught here but in
  // record_order_relation.
  if (order_precedes(lists, later, earlier)) return -1;
  SURF_CONSTRAINT_LIST& e = lists[earlier];
  SURF_CONSTRAINT_LIST& l = lists[later];
  // Both lists are checked before either is written, so a full list cannot leave half a relation.
  // The before list of one face and the after list of the other have to mirror each other.
  for (const SURF_CONSTRAINT_LIST* r : {&l, &e}) {
    const int used = r == &l ? r->nbefore : r->nafter;
    const int* list = r == &l ? r->before_list : r->after_list;
    if (!list || used >= r->room) {
      log_error("Order list of surface %d is full\n", r->surf_gco_id);
      return -1;
    }
  }
  l.before_list[l.nbefore++] = earlier;
  e.after_list[e.nafter++] = later;
  return 0;
}

int record_order_relation(SURF_CONSTRAINT_LIST* lists, int earlier, int later) {
  if (!lists || !is_face(earlier) || !is_face(later)) return -1;
  // Looking at one side is enough because both sides are written together. The -1 for a known
  // relation also keeps nbefore + nafter from counting one neighbour twice.
  if (in_face_list(lists[later].before_list, lists[later].nbefore, earlier)) return -1;
  return append_order_relation(lists, earlier, later);
}

void delete_unordered_constraints(SURF_CONSTRAINT_LIST* lists, const int* cluster, int n) {
  int counted = 0;
  for (int m = 0; m < n; ++m) {
    const int f = cluster[m];
    SURF_CONSTRAINT_LIST& r = lists[f];
    const int total = r.fconstraint;
    bool first = true;
    // There is no step in the loop header: after a deletion the next constraint has moved into
    // slot j and must be looked at there.
    for (int j = 0; r.constraints && j < r.fconstraint;) {
      const SURF_CONSTRAINT& c = r.constraints[j];
      // Vertex constraints are kept without a lookup, as their face_id is a vertex index and could
      // match a face by chance. A partner of -1 is refused by append_order_relation, so its
      // constraint ends up deleted here.
      if (c.type == VERTEX_CONSTRAINT_NEW || in_order_lists(r, c.face_id)) {
        ++j;
        continue;
      }
      // The logging has to come before the shift, since c refers to the slot that is about to be
      // overwritten.
      if (fix_debug_flag) {
        if (first)
          log_info("Face %d constraints not fully ordered - total %d, nbefore %d nafter %d\n", f, total, r.nbefore,
                   r.nafter);
        if (c.type <= 0)
          log_info("   deleted type 0 with face %d between surface %d and %d\n", c.face_id, r.surf_gco_id,
                   c.surf_gco_id);
        else
          log_info("   deleted type %d with face %d between surface %d and %d, isotype %d\n", c.type, c.face_id,
                   r.surf_gco_id, c.surf_gco_id, c.iso_type);
      }
      if (first) ++counted;
      first = false;
      // The shift runs to nconstraint, so the vertex constraints behind the face constraints move
      // along. With 3 face and 2 vertex constraints, deleting slot 1 moves slots 2 to 4 down and
      // leaves fconstraint 2 and nconstraint 4.
      for (int k = j + 1; k < r.nconstraint; ++k) r.constraints[k - 1] = r.constraints[k];
      --r.fconstraint;
      --r.nconstraint;
    }
  }
  if (fix_debug_flag && counted > 0) log_info("Constraints deleted for %d faces\n", counted);
}

// Returns 0 when every direct predecessor is among the first `placed` entries of order, which
// includes a face with none. A predecessor outside the cluster is never placed and so holds the
// face back for good.
int predecessors_placed(const SURF_CONSTRAINT_LIST* lists, int face, const int* order, int placed) {
  const SURF_CONSTRAINT_LIST& r = lists[face];
  for (int b = 0; r.before_list && b < r.nbefore; ++b)
    if (!in_face_list(order, placed, r.before_list[b])) return -1;
  return 0;
}

namespace {

int cluster_position(const int* cluster, int n, int face) {
  for (int m = 0; m < n; ++m)
    if (cluster[m] == face) return m;
  return -1;
}

}  // namespace

void place_coupled_faces(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, const int* cluster,
                         char* placed_flags, int n, int* order, int* placed) {
  const int type = record_surface_type(block, lists, face);
  if (type != GCO_TCYLINDER && type != GCO_SREVOLUTION && type != GCO_PLANE) return;
  const SURF_CONSTRAINT_LIST& r = lists[face];
  for (int j = 0; r.constraints && j < r.nconstraint; ++j) {
    const SURF_CONSTRAINT& c = r.constraints[j];
    // Besides selecting the coupled types, the range keeps out vertex constraints, whose face_id
    // is not a face.
    if (c.type < 1 || c.type > 3) continue;
    const int at = cluster_position(cluster, n, c.face_id);
    // The flags go by position in the cluster, not by face index, hence the lookup. A partner
    // outside the cluster gives -1 and is skipped.
    if (at < 0 || placed_flags[at] || *placed >= n) continue;
    if (predecessors_placed(lists, c.face_id, order, *placed) != 0) continue;
    order[(*placed)++] = c.face_id;
    placed_flags[at] = 1;
  }
}

// Swaps neighbours only when a parametric face stands directly before another kind, so each group
// keeps its own order: P1 A P2 B becomes A P1 B P2 and then A B P1 P2. The before lists are not
// consulted.
void place_psurfaces_last(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int* order, int n) {
  for (int pass = 0; pass < n; ++pass) {
    bool swapped = false;
    for (int k = 0; k + 1 < n; ++k) {
      if (record_surface_type(block, lists, order[k]) == GCO_PSURFACE &&
          record_surface_type(block, lists, order[k + 1]) != GCO_PSURFACE) {
        std::swap(order[k], order[k + 1]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

void print_solution_order(const int* order, int n) {
  log_info(own_text, "Solution order -\n");
  for (int k = 0; k < n; ++k) {
    log_info("%d  ", order[k]);
    if ((k + 1) % 10 == 0) log_info(own_text, " \n");
  }
  // Closes a last line that is not full; after 20 faces the loop has already ended the line.
  if (n % 10 != 0) log_info(own_text, "\n");
}

namespace {

void print_unordered_face(const SURF_CONSTRAINT_LIST& r, int position, int face, const FACE_CHECK_REC* faces) {
  log_info("\nface %d constraint %d surf gco_id %d face gco id %d\n", position, face, r.surf_gco_id,
           faces ? faces[face].face_id : -1);
  log_info("nconstraint %d     ", r.nconstraint);
  log_info("fconstraint %d     ", r.fconstraint);
  log_info("pconstraint %d\n", r.pconstraint);
  log_info("nbefore %d\n", r.nbefore);
  if (r.nbefore > 0) {
    log_info(own_text, "before_list ");
    for (int b = 0; b < r.nbefore; ++b) log_info("%d ", r.before_list[b]);
    log_info(own_text, "\n");
  }
  log_info("nafter %d\n", r.nafter);
  if (r.nafter > 0) {
    log_info(own_text, "after_list ");
    for (int a = 0; a < r.nafter; ++a) log_info("%d ", r.after_list[a]);
    log_info(own_text, "\n");
  }
  for (int j = 0; j < r.fconstraint; ++j) {
    const SURF_CONSTRAINT& c = r.constraints[j];
    log_info("    constraint %d id %d\n", j, c.face_id);
    log_info("       type  %d", c.type);
    log_info("       gco id  %d", c.surf_gco_id);
    log_info("       iso type  %d\n", c.iso_type);
  }
}

// Each face constraint needs one relation, before or after. Three neighbours are settled by 1
// before and 2 after, and a face without face constraints is complete from the start.
bool relations_complete(const SURF_CONSTRAINT_LIST& r) { return r.nbefore + r.nafter == r.fconstraint; }

// Rule 1: the first face constraint whose partner is not after the face,
// and that can be ordered, puts that partner before it.
void order_by_single_partner(SURF_CONSTRAINT_LIST* lists, int face) {
  SURF_CONSTRAINT_LIST& r = lists[face];
  for (int j = 0; j < r.fconstraint; ++j) {
    const int partner = r.constraints[j].face_id;
    // A neighbour already after this face cannot go before it. One already before it is refused by
    // record_order_relation, and the search moves on.
    if (in_face_list(r.after_list, r.nafter, partner)) continue;
    if (record_order_relation(lists, partner, face) == 0) {
      if (fix_debug_flag) log_info("constraint 1 - %d is after %d\n", face, partner);
      return;
    }
  }
}

// The relation sweeps: true when every face of the cluster is ordered.
bool sweep_relations(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int* cluster, int n, double x,
                     std::vector<char>& ordered) {
  int count = 0, at_last_change = 0, stalled = 0;
  const long limit = 2L * n * n;
  for (long sweep = 0; sweep < limit && count < n; ++sweep) {
    for (int m = 0; m < n; ++m) {
      if (ordered[static_cast<std::size_t>(m)]) continue;
      const int f = cluster[m];
      SURF_CONSTRAINT_LIST& r = lists[f];
      if (!relations_complete(r)) {
        // When all but one of the neighbours come after the face, the last one can only go before
        // it: 4 constraints with nafter 3 need no geometric rule. Relations made here are seen at
        // once by faces later in the same sweep.
        if (r.fconstraint - r.nafter != 1)
          apply_face_order_rules(block, lists, f, record_surface_type(block, lists, f), x);
        else
          order_by_single_partner(lists, f);
        if (r.nbefore + r.nafter > r.fconstraint && fix_debug_flag)
          log_info(own_text, "Error in constraints for order evaluation\n");
        // A surplus of relations is logged but still lets the face count as ordered; only a
        // shortage sends it to the next sweep.
        if (r.nbefore + r.nafter < r.fconstraint) continue;
      }
      ordered[static_cast<std::size_t>(m)] = 1;
      ++count;
    }
    // Progress means a newly ordered face. A sweep that merely adds relations still counts as
    // stalled.
    if (count != at_last_change) {
      at_last_change = count;
      stalled = 0;
      continue;
    }
    // Six stalled sweeps in a row are waited out. From the seventh on, constraints without a
    // relation are deleted, which lowers fconstraint and can make a face complete in the next
    // sweep. The twelfth stalled sweep gives up.
    if (stalled > 5) delete_unordered_constraints(lists, cluster, n);
    if (stalled > 10) break;
    ++stalled;
  }
  return count == n;
}

}  // namespace

// Works in two stages: first relations between pairs of faces, then a sequence that respects them.
// Returns 0 with all n faces in order, or -1, when order may be partly filled. The cluster and the
// tables are indexed without checks, so its entries must be valid face indices.
int order_surface_constraints(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, const FACE_CHECK_REC* faces,
                              int nfaces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, int n, int* cluster,
                              double x, int* order) {
  (void)nfaces;
  if (!block || !lists || !cluster || !order || n <= 0) return -1;
  if (fix_debug_flag)
    for (int m = 0; m < n; ++m) log_info("face constraint %d is surface %d\n", cluster[m], lists[cluster[m]].surf_gco_id);
  for (int m = 0; m < n; ++m)
    if (record_surface_type(block, lists, cluster[m]) == GCO_PSURFACE) order_psurf_faces(block, lists, cluster[m]);
  // Collects what the fillet check changed, so that both failure exits below can undo it. On
  // success the changes stay in effect.
  Fillet_changes changes;
  if (check_fillet_blocks(block, lists, cluster, n, x, &changes) != 0 && fix_debug_flag)
    log_info(own_text, "Error return from fillet block check\n");
  std::vector<char> ordered(static_cast<std::size_t>(n), 0);
  if (!sweep_relations(block, lists, cluster, n, x, ordered)) {
    if (fix_debug_flag) {
      log_info(own_text, "Error - no order definition for constraint processing\n");
      for (int m = 0; m < n; ++m)
        if (!ordered[static_cast<std::size_t>(m)]) print_unordered_face(lists[cluster[m]], m, cluster[m], faces);
    }
    restore_fillet_changes(&changes);
    return -1;
  }
  // Runs only once the face relations are settled and before any face is placed. A failure is just
  // logged and the placement goes on.
  if (order_vertex_constraints(block, faces, edges, vertices, lists, cluster, n) != 0 && fix_debug_flag)
    log_info(own_text, "Error - point constraints not fulfilled\n");
  std::vector<char> placed_flags(static_cast<std::size_t>(n), 0);
  int placed = 0;
  const long limit = static_cast<long>(n) * n;
  for (long sweep = 0; sweep < limit && placed < n; ++sweep) {
    for (int m = 0; m < n && placed < n; ++m) {
      // A face may already have been placed as the coupled partner of an earlier one, so the flag
      // is tested first. If the cluster is 5, 3 and 3 must come before 5, the first sweep places 3
      // and the second 5.
      if (placed_flags[static_cast<std::size_t>(m)] || predecessors_placed(lists, cluster[m], order, placed) != 0)
        continue;
      order[placed++] = cluster[m];
      placed_flags[static_cast<std::size_t>(m)] = 1;
      place_coupled_faces(block, lists, cluster[m], cluster, placed_flags.data(), n, order, &placed);
    }
  }
  if (placed < n) {
    if (fix_debug_flag) log_info(own_text, "Error in order sort for constraint processing\n");
    restore_fillet_changes(&changes);
    return -1;
  }
  place_psurfaces_last(block, lists, order, n);
  if (fix_debug_flag) print_solution_order(order, n);
  return 0;
}

int record_surface_type(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int face) {
  // A negative face, such as the partner of a constraint without a face, gives -1 without reading
  // the lists.
  return face >= 0 ? surface_entity_type(block, lists[face].surf_gco_id) : -1;
}

int srev_generator_kind(const SREVOLUTION* s) {
  // 0 stands for no usable generator, be it a missing surface, generator or entity, so callers can
  // compare kinds without null checks of their own.
  return s && s->generator && s->generator->gen_entity ? s->generator->gen_type : 0;
}

int tcyl_generator_kind(const TCYLINDER* t) {
  return t && t->generator && t->generator->gen_entity ? t->generator->gen_type : 0;
}

CONIC* srev_conic(SREVOLUTION* s) {
  // gen_entity is cast only after gen_type has confirmed a conic. The pointer refers to the
  // generator's own entity, so a change through it changes the surface.
  return srev_generator_kind(s) == GCO_CONIC ? static_cast<CONIC*>(s->generator->gen_entity) : nullptr;
}

CONIC* tcyl_conic(TCYLINDER* t) {
  return tcyl_generator_kind(t) == GCO_CONIC ? static_cast<CONIC*>(t->generator->gen_entity) : nullptr;
}

bool is_arc(const CONIC* c) { return c && c->type == 'a'; }

int srev_kind_of(GCO_block_struct* block, int surface) {
  return srev_generator_kind(brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION));
}

int tcyl_kind_of(GCO_block_struct* block, int surface) {
  return tcyl_generator_kind(brep_record<TCYLINDER>(block, surface, GCO_TCYLINDER));
}

// Null covers every other case at once: no such surface, no conic generator, or a conic that is
// not an arc.
CONIC* srev_arc_of(GCO_block_struct* block, int surface) {
  CONIC* c = srev_conic(brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION));
  return is_arc(c) ? c : nullptr;
}

CONIC* tcyl_arc_of(GCO_block_struct* block, int surface) {
  CONIC* c = tcyl_conic(brep_record<TCYLINDER>(block, surface, GCO_TCYLINDER));
  return is_arc(c) ? c : nullptr;
}
