// The offset primitive's B-rep block and its short-edge and thin-face
// repairs.
#include "geometry/primitives/offset_solid_block.h"

#include <cmath>
#include <set>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/primitives/offset_solids.h"
#include "geometry/surface/surface_boxes.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Shared by all functions here, including the deletions made deep inside the repairs. Entries stay
// in the order in which the changes were traced.
std::vector<Entity_change> journal;
bool journal_on = false;

// Gives the record in a slot, or null when the block is missing, the id is out of range, the slot
// is empty or the type differs. Callers rely on this to notice entities deleted in the meantime,
// so pointers should be fetched again after a deletion.
template <class T>
T* record_of(GCO_block_struct* block, int id, int type) {
  if (!block || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition& s = block->gco_data[id];
  if (!s.header || !s.entity || s.header->entity_type != type) return nullptr;
  return static_cast<T*>(s.entity);
}

int type_of(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return 0;
  const HEntity_definition& s = block->gco_data[id];
  return s.header && s.entity ? s.header->entity_type : 0;
}

// Records the change before deleting, because the slot's id and type are read from the entry that
// is about to go. A slot already empty is skipped, so an entity reached by two routes is
// journalled once.
void delete_traced(GCO_block_struct* block, int id) {
  if (type_of(block, id) == 0) return;
  const HEntity_definition& s = block->gco_data[id];
  trace_entity_change(id, s.he_id, s.header->entity_type == GCO_VERTEX ? 1 : 2, s.header->entity_type);
  delete_gco_entity(block, id);
}

// Takes `edge` out of the vertex's edge list.
void drop_edge_from_vertex(VERTEX* v, int edge) {
  if (!v) return;
  int kept = 0;
  for (int i = 0; i < v->ncurves; ++i)
    if (v->edgelist[i] != edge) v->edgelist[kept++] = v->edgelist[i];
  v->ncurves = kept;
}

// Takes the face out of the solid's face list; its shell counts one less.
void drop_face_from_solid(BREPSOL* s, int face) {
  // faceid is one flat list for all shells, so the total over every shell is needed to close the
  // gap. With shells of 3 and 2 faces, removing entry 1 moves entries 2 to 4 down, sets entry 4 to
  // -1 and leaves counts of 2 and 2.
  int total = 0;
  for (int k = 0; k < s->nshells; ++k) total += s->nfaces[k];
  for (int k = 0, at = 0; k < s->nshells; at += s->nfaces[k], ++k)
    for (int i = at; i < at + s->nfaces[k]; ++i) {
      if (s->faceid[i] != face) continue;
      for (int j = i; j + 1 < total; ++j) s->faceid[j] = s->faceid[j + 1];
      s->faceid[total - 1] = -1;
      --s->nfaces[k];
      return;
    }
}

// The sample parameters along an edge's curve.
bool curve_samples(GCO_block_struct* block, int curve, std::vector<double>& t) {
  // Fills t with parameters for lies_along: degree + 3 steps in each knot span of a PCURVE, or 10
  // steps over the extents of another curve. A cubic with knots 0, 1, 2 gets 2 * 6 + 3 = 15
  // samples. Fewer than two distinct knots is a failure.
  std::vector<double> k;
  int d = 10;
  if (const PCURVE* p = record_of<PCURVE>(block, curve, GCO_PCURVE); p && p->knots) {
    int count = 0;
    double* values = nullptr;
    get_distinct_knots(p->knots, p->npoints + p->degree - 1, p->degree, &count, &values);
    k.assign(values, values + count);
    gco_free(values);
    d = p->degree + 3;
  } else {
    double a = 0, b = 0;
    if (get_curve_extents(block, curve, &a, &b) != 0) return false;
    k = {a, b};
  }
  if (k.size() < 2) return false;
  const std::size_t m = k.size() - 1;
  // Starts a ten-thousandth of the first span inside the curve, so that the exact end point is not
  // evaluated.
  const double s0 = 0.9999 * k[0] + 0.0001 * k[1];
  double step = (k[1] - s0) / d;
  t = {s0};
  const double s1 = s0 + (k[1] - s0) / (3 * d);
  t.push_back(s1);
  for (int i = 1; i < d; ++i) t.push_back(s1 + i * step);
  t.push_back(k[1]);
  for (std::size_t j = 2; j <= m; ++j) {
    step = (k[j] - k[j - 1]) / d;
    for (int i = 1; i < d; ++i) t.push_back(k[j - 1] + i * step);
    t.push_back(k[j]);
  }
  // The last knot itself is replaced by a point two thirds of a step beyond the sample before it,
  // for the same reason as at the start.
  t.back() = t[t.size() - 2] + 0.666 * step;
  t.push_back(0.9999 * k[m] + 0.0001 * k[m - 1]);
  return true;
}

// True when every sample of edge a's curve lies within 1.01 x of edge b's
// curve, and one of them inside b's range.
bool lies_along(GCO_block_struct* block, const EDGE* a, const EDGE* b, int b_id, double x) {
  std::vector<double> t;
  if (!curve_samples(block, a->curvid, t)) return false;
  std::vector<double> points(3 * t.size());
  if (eval_gco_curve(block, a->curvid, static_cast<int>(t.size()), t.data(), 0, points.data()) != 0) return false;
  double range[2];
  if (edge_param_range(block, b_id, range) != 0 && get_curve_extents(block, b->curvid, &range[0], &range[1]) != 0)
    return false;
  // Trims about half a percent off each end of b's range; for 0 to 1 this leaves 0.005 to
  // 0.995025. A foot must fall strictly within it, so edges that merely meet end to end do not
  // count as lying along each other.
  const double h = range[0] + 0.005 * (range[1] - range[0]);
  const double g = range[1] - 0.005 * (range[1] - h);
  HEntity_definition& curve = block->gco_data[b->curvid];
  bool inside = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    double foot[3], param = 0, dist = 0;
    if (project_point_to_curve_near(curve.entity, curve.header->entity_type, &points[3 * i], 1e-9, foot, &param,
                                    &dist) != 0)
      return false;
    if (dist > 1.01 * x) return false;
    inside = inside || (param > h && param < g);
  }
  return inside;
}

// The sense of the edge's use in the face (0 when the face does not use it).
int use_sense(const FACE* f, int edge, int* position) {
  // Finds the first use of the edge over all loops, as edgeptr is one flat list. position is
  // written just when a use is found.
  int total = 0;
  for (int d = 0; d < f->ndom; ++d) total += f->nedges[d];
  for (int u = 0; u < total; ++u)
    if (f->edgeptr[u] == edge) {
      if (position) *position = u;
      return f->direction[u];
    }
  return 0;
}

// True when the edge is short: its vertices, and its curve's start and
// quarter points, all within x.
bool is_short_edge(GCO_block_struct* block, int edge_id, const EDGE* e, double x) {
  const VERTEX* v0 = record_of<VERTEX>(block, e->vertid[0], GCO_VERTEX);
  const VERTEX* v1 = record_of<VERTEX>(block, e->vertid[1], GCO_VERTEX);
  if (!v0 || !v1) return false;
  // The cheap vertex test comes first, but it cannot decide alone: a closed edge has a gap of 0
  // however long it is. A full circle of radius 10 passes here and is rejected below, since its
  // quarter point lies about 14.1 from the start.
  const double gap = point_distance(v0->org, v1->org);
  if (gap >= x) return false;
  double range[2];
  const bool ranged = edge_param_range(block, edge_id, range) == 0;
  const int mode = ranged ? 0 : 1;
  // Without an edge range the samples are the fractions 0, 1/4, 1/2 and 3/4, evaluated in mode 1.
  const double a = ranged ? range[0] : 0, span = ranged ? range[1] - range[0] : 1;
  double start[3];
  if (eval_gco_curve(block, e->curvid, 1, &a, mode, start) != 0) return true;  // the vertices decide
  double last = 0;
  for (int q = 1; q <= 3; ++q) {
    const double t = a + q * span / 4;
    double p[3];
    // A sample that cannot be evaluated is passed over; the result then rests on the last one that
    // could.
    if (eval_gco_curve(block, e->curvid, 1, &t, mode, p) != 0) continue;
    last = point_distance(p, start);
    if (last >= x) break;
  }
  return last < x;
}

// Recognises the shape remove_thin_face works on: one loop of exactly two edges. It is false for a
// face that has been deleted.
bool one_domain_of_two(GCO_block_struct* block, int face) {
  const FACE* f = record_of<FACE>(block, face, GCO_FACE);
  return f && f->ndom == 1 && f->nedges[0] == 2;
}

// The faces of the solid in list order.
std::vector<int> solid_faces(GCO_block_struct* block, int solid) {
  // Returns a copy, so callers may delete faces while they go through it. A deleted solid gives an
  // empty list, which ends the callers' loops.
  std::vector<int> faces;
  const BREPSOL* s = record_of<BREPSOL>(block, solid, GCO_BREPSOL);
  if (!s) return faces;
  int total = 0;
  for (int k = 0; k < s->nshells; ++k) total += s->nfaces[k];
  for (int i = 0; i < total; ++i) faces.push_back(s->faceid[i]);
  return faces;
}

// Walks one face's entries, deleting its short edges; true when the
// solid's slot was emptied.
bool walk_face(GCO_block_struct* block, int solid, int face, double x) {
  // The index does not advance after a deletion, and the face is looked up afresh on each turn,
  // because deleting an edge shortens the list and can remove the face altogether.
  for (int u = 0;;) {
    FACE* f = record_of<FACE>(block, face, GCO_FACE);
    if (!f) return false;
    int total = 0;
    for (int d = 0; d < f->ndom; ++d) total += f->nedges[d];
    if (u >= total) return false;
    const int edge_id = f->edgeptr[u];
    EDGE* e = record_of<EDGE>(block, edge_id, GCO_EDGE);
    // Two faces sharing an edge in a consistently oriented solid use it in opposite senses, so
    // this test picks one of the two uses and the edge is examined once. An edge with a single
    // face is examined whatever its sense.
    const bool examined = e && (f->direction[u] * f->dirn > 0 || e->nface == 1);
    if (!examined || !is_short_edge(block, edge_id, e, x)) {
      ++u;
      continue;
    }
    // Faces, vertex ids and positions are copied now, since the edge record is gone after the
    // deletion and the steps below still need them.
    const std::vector<int> faces(e->faceid, e->faceid + (e->nface > 0 ? e->nface : 0));
    const int first = e->vertid[0], second = e->vertid[1];
    double p0[3], p1[3];
    const VERTEX* v0 = record_of<VERTEX>(block, first, GCO_VERTEX);
    const VERTEX* v1 = record_of<VERTEX>(block, second, GCO_VERTEX);
    for (int c = 0; c < 3; ++c) {
      p0[c] = v0->org[c];
      p1[c] = v1->org[c];
    }
    if (delete_edge_topology(block, edge_id, first) != 0) {
      log_error("Error in deletion of short edge %d\n", edge_id);
      // Steps past an edge that could not be deleted; otherwise the loop would meet it again
      // without end.
      ++u;
      continue;
    }
    // The second vertex now stands for both. If it fails the check against its curves at a tenth
    // of x, it moves to the midpoint of the two old positions: 0 and 0.02 give 0.01.
    if (VERTEX* kept = record_of<VERTEX>(block, second, GCO_VERTEX);
        kept && check_vertex_on_curves(block, second, x / 10) != 0)
      for (int c = 0; c < 3; ++c) kept->org[c] = (p0[c] + p1[c]) / 2;
    // Losing an edge can turn a three-sided face into a two-sided sliver, so the faces that used
    // the edge are tried for removal at once.
    for (int g : faces)
      if (one_domain_of_two(block, g)) remove_thin_face(block, solid, g, x);
    if (type_of(block, solid) == 0) return true;
    // The entry at u now holds the face's next edge.
  }
}

}  // namespace

// Clears the journal when switching off as well as on, so the entries must be read before it is
// switched off.
void set_entity_change_journal(bool on) {
  journal_on = on;
  journal.clear();
}

const std::vector<Entity_change>& entity_change_journal() { return journal; }

void trace_entity_change(int id, int he_id, int kind, int type) {
  if (journal_on) journal.push_back({id, he_id, kind, type});
}

// The caller must pass a valid block and primitive index, as neither is checked here. The base
// surface id must be above 0; a bad id or an empty slot counts as type 0 and ends in the error
// message.
int build_offset_solid_block(GCO_block_struct* block, int primitive, double tolerance, GCO_block_struct* out) {
  const HEntity_definition& slot = block->gco_data[primitive];
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(slot.entity);
  const POFST* offset = psol ? static_cast<const POFST*>(psol->primitive) : nullptr;
  if (!offset) return -1;
  const int base = offset->surface_id;
  const int type = base > 0 && base < block->num_ents && block->gco_data[base].header
                       ? block->gco_data[base].header->entity_type
                       : 0;
  if (type == GCO_PSURFACE) {
    PSURFACE* s = static_cast<PSURFACE*>(block->gco_data[base].entity);
    int uclosed = 0, vclosed = 0;
    double box[4];
    check_psurface_closed(s, &uclosed, &vclosed, box);
    // The v test comes first, so a surface closed in both directions goes to the builder for
    // v-closed ones.
    if (vclosed) return offset_brep_psurface_vclosed(&slot, block, out);
    if (uclosed) return offset_brep_psurface_uclosed(&slot, block, out);
    return offset_brep_psurface_open(&slot, block, out);
  }
  if (type == GCO_FACE) return offset_brep_face(&slot, block, tolerance, out);
  log_error("Error - cannot create offset solid from type %d\n", type);
  return -1;
}

// The face list is read again after each walk, because a walk may delete faces other than its own.
// The set of walked faces ensures that each is taken at most once, so the loop ends.
int delete_short_edges_thin_check(GCO_block_struct* block, int solid, double x) {
  std::set<int> walked;
  for (;;) {
    int next = 0;
    for (int face : solid_faces(block, solid))
      if (face > 0 && !walked.count(face) && type_of(block, face) == GCO_FACE) {
        next = face;
        break;
      }
    if (next == 0) return 0;
    walked.insert(next);
    if (walk_face(block, solid, next, x)) return 0;
  }
}

int remove_thin_faces_of_solid(GCO_block_struct* block, int solid, double x) {
  int result = 0;
  // A face that turns out not to be thin stays in the solid and would be picked again forever
  // without this set.
  std::set<int> tried;
  for (;;) {
    int next = 0;
    for (int face : solid_faces(block, solid))
      if (face > 0 && !tried.count(face) && one_domain_of_two(block, face)) {
        next = face;
        break;
      }
    if (next == 0) return result;
    tried.insert(next);
    result += remove_thin_face(block, solid, next, x);
  }
}

// Collapses a sliver bounded by edges E1 and E2 that run along each other: E2 survives and takes
// E1's place in the neighbouring face. The result is 0 whether or not anything was removed, so a
// caller must look at the slots to learn which.
int remove_thin_face(GCO_block_struct* block, int solid, int face, double x) {
  FACE* f = record_of<FACE>(block, face, GCO_FACE);
  BREPSOL* s = record_of<BREPSOL>(block, solid, GCO_BREPSOL);
  if (!f || !s || f->ndom != 1 || f->nedges[0] != 2 || f->edgeptr[0] <= 0 || f->edgeptr[1] <= 0) return 0;
  const int e1_id = f->edgeptr[0], e2_id = f->edgeptr[1];
  EDGE* e1 = record_of<EDGE>(block, e1_id, GCO_EDGE);
  EDGE* e2 = record_of<EDGE>(block, e2_id, GCO_EDGE);
  if (!e1 || !e2) return 0;
  // Tested both ways, because a short edge beside part of a long one lies along it while the
  // reverse does not hold.
  if (!lies_along(block, e1, e2, e2_id, x) || !lies_along(block, e2, e1, e1_id, x)) return 0;
  int g = -1;
  // The face on the other side of E1, or -1 when E1 bounds nothing but this face.
  for (int k = 0; k < e1->nface && k < 2; ++k)
    if (e1->faceid[k] != face) g = e1->faceid[k];
  if (g <= 0 && s->nshells > 0 && s->nfaces[0] < 2) {
    // The face is the solid's last: everything of it goes.
    for (int k = 0; k < 2; ++k) {
      EDGE* e = record_of<EDGE>(block, f->edgeptr[k], GCO_EDGE);
      if (!e) continue;
      // Each vertex loses the edge first and is deleted just when no other edge uses it.
      for (int v : e->vertid) {
        VERTEX* vr = record_of<VERTEX>(block, v, GCO_VERTEX);
        drop_edge_from_vertex(vr, f->edgeptr[k]);
        if (vr && vr->ncurves == 0) delete_traced(block, v);
      }
    }
    for (int k = 0; k < 2; ++k) {
      const int edge = f->edgeptr[k];
      const EDGE* e = record_of<EDGE>(block, edge, GCO_EDGE);
      // The curve goes before its edge, because its id is read from the edge record.
      if (e) delete_traced(block, e->curvid);
      delete_traced(block, edge);
    }
    const int surface = f->surfid;
    delete_traced(block, surface);
    delete_traced(block, face);
    s->nfaces[0] = 0;
    return 0;
  }
  if (g <= 0) {
    // E2 no longer bounds the face.
    int kept = 0;
    for (int k = 0; k < e2->nface && k < 2; ++k)
      if (e2->faceid[k] != face) e2->faceid[kept++] = e2->faceid[k];
    e2->nface = kept;
    for (int k = kept; k < 2; ++k) e2->faceid[k] = -1;
    if (kept == 0)
      for (int v : e2->vertid) drop_edge_from_vertex(record_of<VERTEX>(block, v, GCO_VERTEX), e2_id);
  } else {
    FACE* gf = record_of<FACE>(block, g, GCO_FACE);
    int position = -1;
    const int sense_g = gf && gf->ndom > 0 ? use_sense(gf, e1_id, &position) : 0;
    // The neighbour does not list E1, so there is nothing to replace; this leaves before any
    // record has been changed.
    if (sense_g == 0 || position < 0) return 0;
    gf->edgeptr[position] = e2_id;
    // E2 must run through the neighbour the way E1 did. Equal senses in the two-edge loop mean the
    // edges point opposite ways, so the sense flips: senses 1 and 1 with -1 in the neighbour give
    // -(1 * -1 * 1) = 1.
    gf->direction[position] = -(f->direction[1] * sense_g * f->direction[0]);
    for (int k = 0; k < 2; ++k)
      if (e2->faceid[k] == face) e2->faceid[k] = g;
  }
  // The two edges close a loop and so share their vertices; going through E2's vertices is enough
  // to take E1 out of both.
  for (int v : e2->vertid) drop_edge_from_vertex(record_of<VERTEX>(block, v, GCO_VERTEX), e1_id);
  drop_face_from_solid(s, face);
  // Curve before edge and surface before face: each id is read from a record that the following
  // call deletes.
  delete_traced(block, e1->curvid);
  delete_traced(block, e1_id);
  delete_traced(block, f->surfid);
  delete_traced(block, face);
  return 0;
}
