// Splitting NURBS geometry at its break knots: curves, surfaces, edges and
// the psurface faces of solids.
#include "model_repair/c2_splits.h"

#include <algorithm>

#include "gco/model/block_copy.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_param_splits.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/splits/edge_splits.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/splits/iso_splits.h"
#include "geometry/brep/splits/split_faces.h"
#include "geometry/brep/splits/split_rollback.h"
#include "geometry/brep/splits/surface_check_splits.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/surface/surface_trim.h"
#include "model_repair/knot_removal.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The distinct knots of a direction of `poles` poles and degree p whose
// stored knots are `knots` (null: the uniform knots); `tolerance` relative
// to the knot range, 0 for the default one.
void collapse_knots(const double* knots, int poles, int p, double tolerance, Distinct_knots& k) {
  if (poles < 1 || p < 1) return;
  if (knots == nullptr)
    uniform_knot_multiplicities(p, poles, &k.count, &k.values, &k.mults);
  else if (tolerance > 0)
    knot_multiplicities_tol(knots, poles + p - 1, tolerance, &k.count, &k.values, &k.mults);
  else
    knot_multiplicities(knots, poles + p - 1, &k.count, &k.values, &k.mults);
}

// The interior distinct knots of multiplicity at least `least`.
std::vector<double> knots_of_multiplicity(const Distinct_knots& k, int least) {
  std::vector<double> out;
  for (int i = 1; i + 1 < k.count; ++i)
    if (k.mults[i] >= least) out.push_back(k.values[i]);
  return out;
}

const double* pcurve_knots(const PCURVE* c) { return c->form == 'n' ? c->knots : nullptr; }
const double* psurface_knots(const PSURFACE* s, int d) {
  if (s->form != 'n') return nullptr;
  return d == 1 ? s->uknots : s->vknots;
}
int degree_of(const PSURFACE* s, int d) { return d == 1 ? s->degree_u : s->degree_v; }
int poles_of(const PSURFACE* s, int d) { return d == 1 ? s->ncols : s->nrows; }

// The stored break knots of a direction and its distinct count.
std::vector<double> break_knots(const double* knots, int poles, int p, int* distinct) {
  Distinct_knots k;
  if (poles > p + 1) collapse_knots(knots, poles, p, 1e-8, k);
  if (distinct) *distinct = k.count;
  if (k.count < 3) return {};
  return knots_of_multiplicity(k, p - 1);
}

int slot_type(GCO_block_struct* block, int id) { return gco_slot_type(block, id, {.design = true, .needs_entity = true}); }

// Room for more than `needed` new slots, growing the block by `grow`.
bool ensure_free_slots(GCO_block_struct* block, int needed, int grow) {
  if (block->n_alloc - block->num_ents > needed) return true;
  return increase_gco_block(block, grow) == 0;
}

// A split of one entity whose new slots are taken from num_ents on: the
// slots it changes are copied first, so that a failure puts them back and
// frees the new ones.
class Guarded_split {
 public:
  Guarded_split(GCO_block_struct* block, const std::vector<int>& ids) : block_(block) {
    ok_ = take_slot_snapshot(block, ids, snapshot_) == 0;
  }
  ~Guarded_split() {
    if (!ok_) return;
    if (done_)
      release_slot_snapshot(snapshot_);
    else
      restore_slot_snapshot(block_, snapshot_);
  }
  Guarded_split(const Guarded_split&) = delete;
  Guarded_split& operator=(const Guarded_split&) = delete;
  bool ready() const { return ok_; }
  void keep() { done_ = true; }

 private:
  GCO_block_struct* block_;
  Slot_snapshot snapshot_;
  bool ok_ = false;
  bool done_ = false;
};

int trim_range(PSURFACE* s, int d, double a, double b) {
  return d == 1 ? trim_surface_u_range(s, a, b) : trim_surface_v_range(s, a, b);
}

// One direction of the psurface split: the slot keeps [start, x], the copy
// in the next slot [x, end] and is split further.  0, 1 nothing to split,
// or -1.
int split_psurface_direction(GCO_block_struct* block, int slot, int d, int* u_count, int* v_count) {
  PSURFACE* s = brep_record<PSURFACE>(block, slot, GCO_PSURFACE);
  if (!s) return -1;
  int distinct = 0;
  const std::vector<double> breaks =
      break_knots(psurface_knots(s, d), poles_of(s, d), degree_of(s, d), &distinct);
  if (breaks.empty()) return 1;
  if (!ensure_free_slots(block, distinct, 2 * distinct)) {
    if (d == 1)
      log_error("Memory allocation error attempting to split surface gco %d\n", slot);
    else
      log_error("Memory allocation error\n");
    return -1;
  }
  double box[4];
  get_surface_extents(block, slot, &box[0], &box[1], &box[2], &box[3]);
  const int lo = d == 1 ? 0 : 1, hi = lo + 2;
  const double x = breaks.front();
  const int copy = block->num_ents;
  {
    Guarded_split guard(block, {slot});
    if (!guard.ready()) return -1;
    block->num_ents = copy + 1;
    if (copy_gco_data_entity(block->gco_data, slot, block->gco_data, copy) != 0) return -1;
    s = brep_record<PSURFACE>(block, slot, GCO_PSURFACE);
    PSURFACE* c = brep_record<PSURFACE>(block, copy, GCO_PSURFACE);
    if (!s || !c || trim_range(s, d, box[lo], x) != 0 || trim_range(c, d, x, box[hi]) != 0) return -1;
    guard.keep();
  }
  ++*(d == 1 ? u_count : v_count);
  return split_psurface_at_c2_knots(block, copy, u_count, v_count) == 0 ? 0 : -1;
}

// The positions of the face's uses of the edge, and the domain of each.
struct Edge_uses {
  int face = 0;
  std::vector<int> positions, domains;
};

bool find_edge_uses(GCO_block_struct* block, int face, int edge, Edge_uses& out) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return false;
  out.face = face;
  int position = 0;
  for (int d = 0; d < f->ndom; ++d)
    for (int k = 0; k < f->nedges[d]; ++k, ++position)
      if (f->edgeptr[position] == edge) {
        out.positions.push_back(position);
        out.domains.push_back(d);
      }
  return !out.positions.empty();
}

// The pieces of one edge split at parameter u (point q) into the slots
// n (edge), n + 1 (vertex) and n + 2 (curve); the faces' uses in `uses`.
int split_edge_once(GCO_block_struct* block, int edge, int curve, double u, const double q[3], int n,
                    std::vector<Edge_uses>& uses) {
  if (split_gco_curve_at_param(block, curve, n + 2, u) != 0) {
    log_error("Failure in splitting of edge geometry curve %d\n", curve);
    return -1;
  }
  for (int id : {curve, n + 2}) {
    PCURVE* c = brep_record<PCURVE>(block, id, GCO_PCURVE);
    if (!c) return -1;
    c->extra_flags[0] = 0;
  }
  set_pcurve_end(brep_record<PCURVE>(block, curve, GCO_PCURVE), 1, q);
  set_pcurve_end(brep_record<PCURVE>(block, n + 2, GCO_PCURVE), 0, q);
  for (const Edge_uses& face : uses) {
    // From the last use back, so that the earlier positions stay put.
    for (size_t k = face.positions.size(); k-- > 0;) {
      FACE* f = brep_record<FACE>(block, face.face, GCO_FACE);
      if (!f) return -1;
      if (f->edgecurve[face.positions[k]]) free_pcurve(&f->edgecurve[face.positions[k]]);
      if (split_face_edge_curve(block, face.face, face.domains[k], face.positions[k], u, n) != 0) {
        log_error("Failure in splitting edge %d\n", n);
        return -1;
      }
    }
  }
  split_edge_entity(block, edge, n + 2, q, n, n + 1);
  return block->gco_data[n].entity != nullptr && block->gco_data[n + 1].entity != nullptr ? 0 : -1;
}

// An id held in a record, checked against the slots present at entry.
bool flag_index_ok(int id, int count, const char* what, int holder) {
  if (id >= 0 && id < count) return true;
  log_error("Error: %s gco %d names slot %d outside the block\n", what, holder, id);
  return false;
}

// Whether a live face other than `face` lies on the surface.
bool surface_shared(GCO_block_struct* block, int surface, int face) {
  for (int i = 0; i < block->num_ents; ++i) {
    if (i == face || block->gco_data[i].he_id < 0) continue;
    const FACE* f = brep_record<FACE>(block, i, GCO_FACE);
    if (f && f->surfid == surface) return true;
  }
  return false;
}

// The surface of a face trimmed in one direction to the break knots next
// to the face's box (unless another face lies on it); true when a break
// knot lies strictly inside the box.
bool trim_face_surface(GCO_block_struct* block, int face, int surface, int d, const double box[4]) {
  PSURFACE* s = brep_record<PSURFACE>(block, surface, GCO_PSURFACE);
  Distinct_knots k;
  const int p = degree_of(s, d);
  collapse_knots(psurface_knots(s, d), poles_of(s, d), p, 1e-8, k);
  if (k.count < 2) return false;
  const std::vector<double> breaks = k.count < 3 ? std::vector<double>{} : knots_of_multiplicity(k, p - 1);
  const double low = box[d == 1 ? 0 : 1], high = box[d == 1 ? 2 : 3];
  double lo = k.values[0], hi = k.values[k.count - 1];
  bool moved = false, inside = false;
  for (double x : breaks) {
    if (x <= low) {
      lo = x;
      moved = true;
    }
    if (x > low && x < high) inside = true;
  }
  for (double x : breaks)
    if (x >= high) {
      hi = x;
      moved = true;
      break;
    }
  if (moved && !surface_shared(block, surface, face)) {
    const int r = d == 1 ? trim_psurface_u(s, lo, hi) : trim_psurface_v(s, lo, hi);
    if (r != 0) log_error("Trim error Face gco %d, Surface gco %d\n", face, surface);
  }
  return inside;
}

bool multi_span(const PSURFACE* s) { return s->ncols != s->degree_u + 1 || s->nrows != s->degree_v + 1; }

// The pieces of the detail's members appended to its member list.
int split_detail_members(GCO_block_struct* block, int detail) {
  auto* d = static_cast<DETAIL*>(block->gco_data[detail].entity);
  const int first = block->num_ents;
  const std::vector<int> members(d->member_ids, d->member_ids + std::max(d->num_ents, 0));
  for (int m : members) {
    const int type = slot_type(block, m);
    if (type == GCO_PCURVE) {
      int count = 0;
      if (split_pcurve_at_c2_knots(block, m, &count) != 0)
        log_error("Error: Unable to split Pcurve gco %d. %d splits performed.\n", m, count);
    } else if (type == GCO_PSURFACE) {
      int u = 0, v = 0;
      if (split_psurface_at_c2_knots(block, m, &u, &v) != 0)
        log_error("Error in split Psurface gco %d. %d u, %d v splits performed.\n", m, u, v);
    }
  }
  const int added = block->num_ents - first;
  if (added <= 0) return 0;
  d = static_cast<DETAIL*>(block->gco_data[detail].entity);
  const int total = std::max(d->num_ents, 0) + added;
  auto* ids = static_cast<int*>(gco_realloc(d->member_ids, sizeof(int) * static_cast<size_t>(total)));
  if (!ids) {
    log_error("Memory allocation error\n");
    return -1;
  }
  for (int k = 0; k < added; ++k) ids[total - added + k] = first + k;
  d->member_ids = ids;
  d->num_ents = total;
  return 0;
}

// The solid's face count over all shells.
int solid_face_total(const BREPSOL* solid) {
  int total = 0;
  for (int i = 0; i < solid->nshells; ++i) total += solid->nfaces[i];
  return total;
}

// Inserts the faces right after the last face of the shell, in the room
// `room` beyond the list's faces when they fit there, else in a new list.
bool insert_after_shell(BREPSOL* solid, int shell, const std::vector<int>& faces, int room) {
  int end = 0;
  for (int i = 0; i <= shell; ++i) end += solid->nfaces[i];
  const int total = solid_face_total(solid), b = static_cast<int>(faces.size());
  if (b > room) {
    auto* ids = static_cast<int*>(gco_malloc(sizeof(int) * static_cast<size_t>(total + b)));
    if (!ids) return false;
    std::copy(solid->faceid, solid->faceid + total, ids);
    gco_free(solid->faceid);
    solid->faceid = ids;
  }
  std::copy_backward(solid->faceid + end, solid->faceid + total, solid->faceid + total + b);
  std::copy(faces.begin(), faces.end(), solid->faceid + end);
  solid->nfaces[shell] += b;
  return true;
}

// The number of faces a split of the face is expected to make at most:
// one per cell between its surface's knots of the mode, twice over.
int expected_pieces(const PSURFACE* s, int mode) {
  int cells[2] = {1, 1};
  for (int d = 1; d <= 2; ++d) {
    Distinct_knots k;
    collapse_knots(psurface_knots(s, d), poles_of(s, d), degree_of(s, d), 0, k);
    cells[d - 1] += static_cast<int>(knots_of_multiplicity(k, degree_of(s, d) - mode + 1).size());
  }
  return 2 * cells[0] * cells[1] + 4;
}

PSURFACE* face_psurface(GCO_block_struct* block, int face) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  return f ? brep_record<PSURFACE>(block, f->surfid, GCO_PSURFACE) : nullptr;
}

void report_face_list_failure() {
  log_screen("Malloc error in face split process\n");
  log_error("Malloc error in face split process\n");
}

// One face of the solid's walk: split, its check data shared out, the new
// faces placed after the shell.  0, or -1 to end the walk.
int split_walk_face(GCO_block_struct* block, int solid, int shell, int face, int mode) {
  GCO_block_struct before{nullptr, 0, 0, 0};
  bool share = false;
  if (run_settings.surf_check && adjust_surface_check_angles(block, face) == 0) {
    const int ids[1] = {brep_record<FACE>(block, face, GCO_FACE)->surfid};
    if (copy_entity_list(block->gco_data, ids, 1, &before) != 0 || before.num_ents < 1) {
      free_gco_block(&before);
      log_error("Memory allocation error in surface split process for face %d\n", face);
      return -1;
    }
    share = true;
  }
  // Room for the new faces in the solid's list is had before the split, so
  // that the faces made can be listed.
  BREPSOL* list = brep_solid_record(block, solid);
  const int room = expected_pieces(face_psurface(block, face), mode);
  const int total = solid_face_total(list);
  auto* ids = static_cast<int*>(gco_realloc(list->faceid, sizeof(int) * static_cast<size_t>(total + room)));
  if (!ids) {
    report_face_list_failure();
    free_gco_block(&before);
    return -1;
  }
  list->faceid = ids;
  std::vector<int> made;
  if (split_face_at_knots(block, face, mode, made) != 0) log_error("Error in face %d surface split\n", face);
  int r = 0;
  if (!made.empty()) {
    // Listed first: a failure to share out the check data leaves the faces
    // in the solid.
    if (!insert_after_shell(brep_solid_record(block, solid), shell, made, room)) {
      report_face_list_failure();
      r = -1;
    }
    if (share) {
      std::vector<int> faces{face};
      faces.insert(faces.end(), made.begin(), made.end());
      if (apportion_surface_check_data(block, faces, &before, 0) != 0) {
        log_error("Memory allocation error in surface split process for face %d\n", face);
        r = -1;
      }
    }
  }
  free_gco_block(&before);
  return r;
}

}  // namespace

std::vector<double> pcurve_c2_break_knots(const PCURVE* curve, int* distinct) {
  return break_knots(pcurve_knots(curve), curve->npoints, curve->degree, distinct);
}

std::vector<double> psurface_c2_break_knots(const PSURFACE* surface, int direction, int* distinct) {
  return break_knots(psurface_knots(surface, direction), poles_of(surface, direction),
                     degree_of(surface, direction), distinct);
}

int split_pcurve_at_c2_knots(GCO_block_struct* block, int slot, int* count) {
  const PCURVE* c = brep_record<PCURVE>(block, slot, GCO_PCURVE);
  if (!c) return -1;
  int distinct = 0;
  const std::vector<double> breaks = pcurve_c2_break_knots(c, &distinct);
  if (breaks.empty()) return 0;
  if (!ensure_free_slots(block, distinct, 2 * distinct)) {
    log_error("Memory allocation error splitting curve gco %d\n", slot);
    return -1;
  }
  const int piece = block->num_ents;
  {
    Guarded_split guard(block, {slot});
    if (!guard.ready()) return -1;
    block->num_ents = piece + 1;
    if (split_pcurve_at_param(block->gco_data, slot, piece, breaks.front()) != 0) return -1;
    guard.keep();
  }
  ++*count;
  return split_pcurve_at_c2_knots(block, piece, count) == 0 ? 0 : -1;
}

int split_psurface_at_c2_knots(GCO_block_struct* block, int slot, int* u_count, int* v_count) {
  const PSURFACE* s = brep_record<PSURFACE>(block, slot, GCO_PSURFACE);
  if (!s) return -1;
  if (!multi_span(s)) return 0;
  for (int d = 1; d <= 2; ++d)
    if (split_psurface_direction(block, slot, d, u_count, v_count) < 0) return -1;
  return 0;
}

int split_edge_at_c2_knots(GCO_block_struct* block, int edge, int* count) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e) return -1;
  const int curve = e->curvid;
  const PCURVE* c = brep_record<PCURVE>(block, curve, GCO_PCURVE);
  if (!c) return 0;
  const std::vector<double> breaks = pcurve_c2_break_knots(c, nullptr);
  const int j = static_cast<int>(breaks.size());
  if (j == 0) return 0;
  if (!ensure_free_slots(block, 3 * j, 4 * j)) {
    log_error("Memory allocation error splitting Edge gco %d\n", edge);
    return -1;
  }
  const double u = breaks.front();
  const int n = block->num_ents;
  double q[3] = {0, 0, 0};
  if (eval_gco_curve(block, curve, 1, &u, 0, q) != 0) return -1;

  e = brep_record<EDGE>(block, edge, GCO_EDGE);
  std::vector<Edge_uses> uses;
  std::vector<int> touched{edge, curve, e->vertid[0], e->vertid[1]};
  for (int k = 0; k < e->nface && k < 2; ++k) {
    const int f = e->faceid[k];
    if (f <= 0 || (k == 1 && f == e->faceid[0])) continue;
    Edge_uses found;
    if (!find_edge_uses(block, f, edge, found)) {
      log_error("Error in edge %d - face %d relationship for edge split\n", edge, f);
      return -1;
    }
    uses.push_back(found);
    touched.push_back(f);
  }
  {
    Guarded_split guard(block, touched);
    if (!guard.ready()) return -1;
    block->num_ents = n + 3;
    if (split_edge_once(block, edge, curve, u, q, n, uses) != 0) return -1;
    guard.keep();
  }
  ++*count;
  return split_edge_at_c2_knots(block, n, count) == 0 ? 0 : -1;
}

int split_face_on_psurface(GCO_block_struct* block, int face, int mode, int direction,
                           std::vector<int>& new_faces) {
  const PSURFACE* s = face_psurface(block, face);
  if (!s) return -1;
  const int p = degree_of(s, direction);
  Distinct_knots k;
  collapse_knots(psurface_knots(s, direction), poles_of(s, direction), p, 0, k);
  const std::vector<double> knots = knots_of_multiplicity(k, p - mode + 1);
  int r = 0;
  for (double x : knots) {
    const int g = count_iso_line_crossings(block, face, direction, x);
    if (g > 0 && block->n_alloc < block->num_ents + g && increase_gco_block(block, g) != 0) return -1;
    std::vector<int> made;
    r = process_split_face(block, face, direction, x, made);
    if (r != 0) break;
    if (made.empty()) continue;
    new_faces.insert(new_faces.end(), made.begin(), made.end());
    r = split_face_on_psurface(block, face, mode, direction, new_faces);
    for (size_t i = 0; i < made.size() && r == 0; ++i)
      r = split_face_on_psurface(block, made[i], mode, direction, new_faces);
    break;
  }
  return r;
}

int split_face_at_knots(GCO_block_struct* block, int face, int mode, std::vector<int>& new_faces) {
  if (!face_psurface(block, face)) return -1;
  std::vector<int> list;
  int r = split_face_on_psurface(block, face, mode, 1, list);
  const size_t across_u = list.size();
  if (r == 0) {
    r = split_face_on_psurface(block, face, mode, 2, list);
    for (size_t i = 0; i < across_u && r == 0; ++i) r = split_face_on_psurface(block, list[i], mode, 2, list);
  }
  new_faces.insert(new_faces.end(), list.begin(), list.end());
  return r;
}

int split_solid_faces_at_knots(GCO_block_struct* block, int solid, int mode) {
  if (!brep_solid_record(block, solid)) return 0;
  int base = 0;
  for (int shell = 0; shell < brep_solid_record(block, solid)->nshells; ++shell) {
    // The shell's count is read again at every step: the faces added to it
    // are visited too.
    for (int j = 0; j < brep_solid_record(block, solid)->nfaces[shell]; ++j) {
      const int face = brep_solid_record(block, solid)->faceid[base + j];
      if (!face_psurface(block, face)) continue;
      if (split_walk_face(block, solid, shell, face, mode) != 0) return -1;
    }
    base += brep_solid_record(block, solid)->nfaces[shell];
  }
  const BREPSOL* s = brep_solid_record(block, solid);
  for (int i = 0; i < base; ++i)
    if (FACE* f = brep_record<FACE>(block, s->faceid[i], GCO_FACE)) f->solid = solid;
  return 0;
}

int split_c2_discontinuities(GCO_block_struct* block, double tolerance) {
  const int n = block->num_ents;
  for (int i = 0; i < n; ++i) {
    const int type = slot_type(block, i);
    if (type == GCO_PCURVE) {
      if (remove_pcurve_knots_tol(static_cast<PCURVE*>(block->gco_data[i].entity), tolerance) != 0)
        log_error("Error: Unable to check Pcurve gco %d for continuity\n", i);
    } else if (type == GCO_PSURFACE) {
      if (reduce_psurface_knot_multiplicities(static_cast<PSURFACE*>(block->gco_data[i].entity), tolerance) != 0)
        log_error("Error: Unable to check Psurface gco %d for continuity\n", i);
    }
  }
  for (int i = 0; i < n; ++i)
    if (slot_type(block, i) == GCO_DETAIL && split_detail_members(block, i) != 0) return -1;
  for (int i = 0; i < n; ++i) {
    const int type = slot_type(block, i);
    if ((type != GCO_PCURVE && type != GCO_PSURFACE) || block->gco_data[i].header->usage != 'n') continue;
    if (type == GCO_PCURVE) {
      int count = 0;
      if (split_pcurve_at_c2_knots(block, i, &count) != 0)
        log_error("Error: Unable to split Pcurve gco %d. %d splits performed.\n", i, count);
    } else {
      int u = 0, v = 0;
      if (split_psurface_at_c2_knots(block, i, &u, &v) != 0)
        log_error("Error: Split failure Psurface gco %d. %d u, %d v splits performed.\n", i, u, v);
    }
  }

  auto* flags = static_cast<int*>(gco_calloc(static_cast<size_t>(std::max(n, 1)), sizeof(int)));
  if (!flags) {
    log_error("Memory allocation error\n");
    return -1;
  }
  for (int i = 0; i < n; ++i) {
    if (slot_type(block, i) != GCO_EDGE) continue;
    int count = 0;
    if (split_edge_at_c2_knots(block, i, &count) != 0)
      log_error("Error: Split failure with Edge gco %d. %d splits performed.\n", i, count);
    if (count <= 0) continue;
    const EDGE* e = brep_record<EDGE>(block, i, GCO_EDGE);
    for (int k = 0; e && k < e->nface && k < 2; ++k)
      if (flag_index_ok(e->faceid[k], n, "Edge", i)) flags[e->faceid[k]] = 1;
  }
  const double curve_tolerance = 0.00254 / model_unit_factor();
  for (int i = 0; i < n; ++i) {
    if (!flags[i] || slot_type(block, i) != GCO_FACE) continue;
    if (make_face_curvelist_checked(block, i, curve_tolerance, 0) != 0)
      log_error("Error remaking curvelist for Face gco %d\n", i);
  }
  std::fill(flags, flags + n, 0);

  for (int i = 0; i < n; ++i) {
    const FACE* f = brep_record<FACE>(block, i, GCO_FACE);
    const PSURFACE* s = f ? brep_record<PSURFACE>(block, f->surfid, GCO_PSURFACE) : nullptr;
    if (!s || !multi_span(s)) continue;
    double box[4];
    if (uv_box_of_face_curves(f, box) != 0) continue;
    const int surface = f->surfid, solid = f->solid;
    bool inside = trim_face_surface(block, i, surface, 1, box);
    if (trim_face_surface(block, i, surface, 2, box)) inside = true;
    if (inside && flag_index_ok(solid, n, "Face", i)) flags[solid] = 1;
  }
  for (int i = 0; i < n; ++i)
    if (flags[i] && split_solid_faces_at_knots(block, i, 2) < 0)
      log_error("Error: Splitting solid %d C2 discontinuity\n", i);
  gco_free(flags);
  return 0;
}
