// Sliver faces collapsed into one edge, and the topology tools of the
// collapse.
#include "psbody/repairs/face_fix_slivers.h"

#include <utility>
#include <vector>

#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_param_splits.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/splits/edge_splits.h"
#include "geometry/brep/curves/face_edge_points.h"
#include "geometry/brep/analysis/face_widths.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Collapses a narrow face step by step until its two long sides have become one edge between the
// neighbouring faces. split_or_merge_edges drives it: it picks the sharpest corner, deletes a
// short edge there, splits one side so that the two far ends lie close, merges the two edges and
// calls itself on the smaller face. A face with two edges left is folded away. Three records have
// to agree after a step: the face's edge lists, the faceid pair of the edge and the edge lists of
// the vertices. The helpers each change only one of these, so their callers combine them.
const double* vertex_point(GCO_block_struct* block, int vertex) {
  const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  return v ? v->org : nullptr;
}

// A missing vertex record counts as endlessly far, so callers that compare the gap with a
// tolerance refuse it without a check of their own.
double vertex_gap(GCO_block_struct* block, int a, int b) {
  const double* p = vertex_point(block, a);
  const double* q = vertex_point(block, b);
  return p && q ? point_distance(p, q) : 1e300;
}

// The other face of the edge than `face`: faceid[0], or faceid[1] when
// faceid[0] is this face; -1 when there is none.
int other_face_of(const EDGE* e, int face) {
  // An edge with the same face in both slots, a seam, gives that face back: {7, 7} asked for 7
  // returns 7.
  if (e->faceid[0] != face) return e->nface > 0 ? e->faceid[0] : -1;
  return e->nface > 1 ? e->faceid[1] : -1;
}

// Takes `face` out of the edge's faces, keeping the other one first.
void drop_face_of_edge(EDGE* e, int face) {
  // The first nface slots hold the valid ids, so slot 1 moves down when slot 0 goes. Faces {4, 9}
  // without 4 become {9, -1} with nface 1.
  if (e->nface > 0 && e->faceid[0] == face) {
    e->faceid[0] = e->faceid[1];
    e->faceid[1] = -1;
    --e->nface;
  } else if (e->nface > 1 && e->faceid[1] == face) {
    e->faceid[1] = -1;
    --e->nface;
  }
}

void rename_face_of_edge(EDGE* e, int from, int to) {
  // Only the first match is renamed; an edge with the same face in both slots keeps the second id.
  for (int k = 0; k < e->nface && k < 2; ++k)
    if (e->faceid[k] == from) {
      e->faceid[k] = to;
      return;
    }
}

// Takes the edge out of both its vertices' edge lists.
void unlink_edge_from_vertices(GCO_block_struct* block, int edge) {
  // Only the vertices' side changes here. The edge still names both ends in vertid, so callers go
  // on to delete it.
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e) return;
  for (int k = 0; k < 2; ++k)
    if (VERTEX* v = brep_record<VERTEX>(block, e->vertid[k], GCO_VERTEX)) remove_id_from_list(v, edge);
}

int domain_edge_count(GCO_block_struct* block, int face, int domain) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  // -1 lies below every real count, so a lost face or domain reads as a loss of edges when
  // split_towards_corner compares before and after.
  if (!f || domain >= f->ndom) return -1;
  return f->nedges[domain];
}

}  // namespace

// With vertid {3, 8} direction 1 starts at 3 and direction -1 at 8. A direction of 0 is run
// backwards like a negative one.
int face_edge_start(const EDGE* edge, int direction) { return direction > 0 ? edge->vertid[0] : edge->vertid[1]; }
int face_edge_end(const EDGE* edge, int direction) { return direction > 0 ? edge->vertid[1] : edge->vertid[0]; }

// A null face or one without counts totals 0, so the result can bound a loop directly.
int face_edge_total(const FACE* face) { return face && face->nedges ? sum_counts(face->nedges, face->ndom) : 0; }

int domain_of_index(const FACE* face, int index) {
  if (index < 0) return -1;
  // Flat indices run through the domains one after another: with counts {4, 3} index 5 lies in
  // domain 1, as 5 < 4 + 3, and index 7 gives -1.
  for (int d = 0, first = 0; d < face->ndom; first += face->nedges[d], ++d)
    if (index < first + face->nedges[d]) return d;
  return -1;
}

namespace {

// First flat index and count of the domain that holds `index`.
bool domain_span(const FACE* face, int index, int* first, int* count) {
  // The outputs are written only on success. A negative index fails the lower bound of each domain
  // and ends in false.
  for (int d = 0, f0 = 0; d < face->ndom; f0 += face->nedges[d], ++d)
    if (index >= f0 && index < f0 + face->nedges[d]) {
      *first = f0;
      *count = face->nedges[d];
      return true;
    }
  return false;
}

int step_valid_use(const FACE* face, int index, int step) {
  int first = 0, count = 0;
  if (!face || !domain_span(face, index, &first, &count)) return -1;
  for (int k = 1; k < count; ++k) {
    // A C++ remainder takes the sign of its dividend, so count is added before the second
    // remainder. Stepping back from flat index 4 in a domain with first 4 and count 3 gives -1,
    // then 2, and so j = 6, the last entry of that domain.
    const int j = first + ((index - first + step * k) % count + count) % count;
    if (face->edgeptr[j] > 0) return j;
  }
  return -1;
}

}  // namespace

int next_valid_use(const FACE* face, int index) { return step_valid_use(face, index, 1); }
int previous_valid_use(const FACE* face, int index) { return step_valid_use(face, index, -1); }

void delete_curve_if_unused(GCO_block_struct* block, int curve) {
  if (curve <= 0 || curve >= block->num_ents) return;
  // Any EDGE still in the block counts as a user, so the caller has to delete its own edge first,
  // or that edge would keep the curve alive.
  for (int i = 1; i < block->num_ents; ++i) {
    const EDGE* other = brep_record<EDGE>(block, i, GCO_EDGE);
    if (other && other->curvid == curve) return;
  }
  if (block->gco_data[curve].header && block->gco_data[curve].entity) delete_gco_entity(block, curve);
}

int delete_edge_with_curve(GCO_block_struct* block, int edge) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e) return -1;
  // The curve id is read while the edge record still exists, and the curve is tried after the edge
  // has gone.
  const int curve = e->curvid;
  if (delete_gco_entity(block, edge) != 0) return -1;
  delete_curve_if_unused(block, curve);
  return 0;
}

void delete_vertex_if_unused(GCO_block_struct* block, int vertex) {
  const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  // ncurves is the length of the edge list, so edges have to be taken out of the list before this
  // call; a vertex that other edges still use stays.
  if (v && v->ncurves == 0) delete_gco_entity(block, vertex);
}

int solid_lists_face(GCO_block_struct* block, int solid, int face) {
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return 0;
  // faceid is one flat list over all shells, so the sum of their counts bounds the scan.
  const int n = sum_counts(s->nfaces, s->nshells);
  for (int k = 0; k < n; ++k)
    if (s->faceid[k] == face) return 1;
  return 0;
}

int remove_edge_from_face(FACE* face, int edge) {
  int domain = 0, position = 0, index = 0;
  if (!face || find_in_edge_list(face, edge, &domain, &position, &index) != 0) return -1;
  // One use goes per call, so an edge the face lists twice needs two. The edge's faceid and the
  // vertex lists are left to the caller.
  take_out_face_use(face, domain, index);
  if (face->nedges[domain] == 0) remove_face_domain(domain, face);
  return 0;
}

int remove_folded_seam_edge(GCO_block_struct* block, int edge) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e) return -1;
  const int curve = e->curvid;
  if (remove_double_edges(block, edge) != 0) return -1;
  delete_curve_if_unused(block, curve);
  return 0;
}

int fold_two_edge_face(GCO_block_struct* block, int solid, int face) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || f->ndom != 1 || f->nedges[0] != 2) return 0;
  const int E1 = f->edgeptr[0], E2 = f->edgeptr[1];
  EDGE* e1 = brep_record<EDGE>(block, E1, GCO_EDGE);
  EDGE* e2 = brep_record<EDGE>(block, E2, GCO_EDGE);
  BREPSOL* s = brep_solid_record(block, solid);
  if (!e1 || !e2 || !s) return 0;
  // E1 is the edge that will vanish and E2 the one that can stay, so the order in the face's list
  // decides which curve survives. F is the face behind E1.
  const int F = other_face_of(e1, face);
  if (F < 0) {
    if (s->nshells < 1 || s->nfaces[0] < 2) {
      // The face is the whole solid.
      for (int edge : {E1, E2}) {
        const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
        if (!e) continue;
        // The ends are copied before the edge is deleted, and the edge leaves their lists before
        // the vertex tests, which look for an empty list.
        const int ends[2] = {e->vertid[0], e->vertid[1]};
        unlink_edge_from_vertices(block, edge);
        delete_vertex_if_unused(block, ends[0]);
        delete_vertex_if_unused(block, ends[1]);
        delete_edge_with_curve(block, edge);
      }
      const int surface = f->surfid;
      if (surface > 0) delete_gco_entity(block, surface);
      delete_gco_entity(block, face);
      if (s->nshells > 0) s->nfaces[0] = 0;
      return 0;
    }
    // Nothing lies behind E1, so E2 only loses this face. If it bounds no other face it goes too;
    // ends shared with E1 stay for now, because E1 is still in their lists, and are tried again at
    // the end.
    drop_face_of_edge(e2, face);
    if (e2->nface == 0) {
      const int ends[2] = {e2->vertid[0], e2->vertid[1]};
      unlink_edge_from_vertices(block, E2);
      delete_edge_with_curve(block, E2);
      delete_vertex_if_unused(block, ends[0]);
      delete_vertex_if_unused(block, ends[1]);
    }
  } else {
    FACE* g = brep_record<FACE>(block, F, GCO_FACE);
    if (!g || g->ndom < 1) return 0;
    int domain = 0, position = 0, index = 0;
    if (find_in_edge_list(g, E1, &domain, &position, &index) != 0) return 0;
    const int d1 = f->direction[0] > 0 ? 1 : -1, d2 = f->direction[1] > 0 ? 1 : -1;
    const int d = g->direction[index] > 0 ? 1 : -1;
    g->edgeptr[index] = E2;
    // The face runs E1 and E2 one after the other, so equal signs there mean that the two point
    // opposite ways once they lie together. The neighbour must go on running the same way: d1 = d2
    // = 1 with d = -1 gives 1, while d1 = 1, d2 = -1 with d = -1 stays -1.
    g->direction[index] = -(d1 * d2 * d);
    rename_face_of_edge(e2, face, F);
  }
  // Both branches arrive here with E1 bounding nothing that remains, so it leaves its vertices and
  // goes with its curve.
  const int ends[2] = {e1->vertid[0], e1->vertid[1]};
  unlink_edge_from_vertices(block, E1);
  // The position freed at the end of the list is cleared.
  if (remove_face_from_shells(s, face)) s->faceid[sum_counts(s->nfaces, s->nshells)] = -1;
  delete_edge_with_curve(block, E1);
  delete_vertex_if_unused(block, ends[0]);
  delete_vertex_if_unused(block, ends[1]);
  // The surface id is read from the face record, so the surface has to be deleted before the face.
  f = brep_record<FACE>(block, face, GCO_FACE);
  if (f && f->surfid > 0) delete_gco_entity(block, f->surfid);
  delete_gco_entity(block, face);
  return 0;
}

int split_edge_at_point(GCO_block_struct* block, int edge, const double point[3], double tolerance) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e) return -1;
  double foot[3], t = 0, distance = 0, range[2] = {0, 0};
  // The projection is a thousand times finer than the tolerance, so that the distance tests below
  // judge the split point and not the error of the projection.
  if (project_point_gco_curve_tol(block, e->curvid, point, 0.001 * tolerance, foot, &t, &distance) != 0) return -1;
  if (edge_param_range(block, edge, range) != 0) return -1;
  // The negated form also refuses a parameter that is not a number. The ends themselves are
  // refused too, as one piece would be empty.
  if (!(t > range[0] && t < range[1])) return -1;
  const double* v0 = vertex_point(block, e->vertid[0]);
  const double* v1 = vertex_point(block, e->vertid[1]);
  if (!v0 || !v1 || !(point_distance(foot, v0) > tolerance) || !(point_distance(foot, v1) > tolerance))
    return -1;

  // The (u, v) parameter of the foot on each face's curve of the edge.
  struct Face_cut {
    int face, domain, index;
    // False when the face holds no (u, v) curve for the edge; the new edge is then only entered in
    // the list.
    bool curve;
    double s;
  };
  // The cuts of all faces are worked out and tested before the block changes, so a foot that one
  // face cannot take is refused while the topology is still whole.
  std::vector<Face_cut> cuts;
  for (int k = 0; k < e->nface && k < 2; ++k) {
    FACE* f = brep_record<FACE>(block, e->faceid[k], GCO_FACE);
    if (!f) return -1;
    Face_cut c{e->faceid[k], 0, 0, false, 0.0};
    int position = 0;
    if (find_in_edge_list(f, edge, &c.domain, &position, &c.index) != 0) return -1;
    if (PCURVE* uv = f->edgecurve[c.index]) {
      if (eval_face_edge_points(block, f->surfid, uv, foot, &c.s) != 0) return -1;
      double s0 = 0, s1 = 0;
      get_pcurve_extents(uv, &s0, &s1);
      // The margin keeps the cut off the curve's ends, where one piece would have almost no
      // length: a curve from 0 to 5 takes only parameters between 0.000005 and 4.999995.
      const double margin = 1e-6 * (s1 - s0);
      if (!(c.s > s0 + margin && c.s < s1 - margin)) return -1;
      c.curve = true;
    }
    cuts.push_back(c);
  }

  // Slot n is for the second curve piece, n + 1 for the new edge and n + 2 for the new vertex.
  // With 98 entities in 100 slots only 2 are free and the block grows first. The count is raised
  // before the curve split and set back if that split fails.
  if (block->n_alloc - block->num_ents < 3 && increase_gco_block(block, 3) != 0) return -1;
  const int n = block->num_ents;
  block->num_ents = n + 3;
  const int curve = brep_record<EDGE>(block, edge, GCO_EDGE)->curvid;
  if (split_gco_curve_at_param(block, curve, n, t) != 0) {
    block->num_ents = n;
    return -1;
  }
  split_edge_entity(block, edge, n, foot, n + 1, n + 2);
  if (!brep_record<EDGE>(block, n + 1, GCO_EDGE) || !brep_record<VERTEX>(block, n + 2, GCO_VERTEX)) return -1;
  for (const Face_cut& c : cuts) {
    FACE* f = brep_record<FACE>(block, c.face, GCO_FACE);
    int domain = 0, position = 0, index = 0;
    // The index stored in the cut can be out of date once an earlier cut has put a use into the
    // same face, so the edge is looked up again.
    if (!f || find_in_edge_list(f, edge, &domain, &position, &index) != 0) return -1;
    if (c.curve) {
      if (split_face_edge_curve(block, c.face, domain, index, c.s, n + 1) != 0) return -1;
    } else if (insert_face_edge_use(f, domain, index, n + 1) != 0) {
      return -1;
    }
  }
  return 0;
}

int merge_face_edges(GCO_block_struct* block, int edge1, int edge2, int face, double tolerance) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  int domain = 0, position = 0, i1 = 0;
  if (find_in_edge_list(f, edge1, &domain, &position, &i1) != 0) return -1;
  // Callers may name the edges in either order; from here on edge2 follows edge1.
  // split_or_merge_edges passes the edge leaving the corner first, so for its loops of four or
  // more edges the swap is the usual path.
  int i2 = next_valid_use(f, i1);
  if (i2 < 0 || f->edgeptr[i2] != edge2) {
    i2 = previous_valid_use(f, i1);
    if (i2 < 0 || f->edgeptr[i2] != edge2) return -1;
    std::swap(edge1, edge2);
    std::swap(i1, i2);
  }
  EDGE* e1 = brep_record<EDGE>(block, edge1, GCO_EDGE);
  EDGE* e2 = brep_record<EDGE>(block, edge2, GCO_EDGE);
  if (!e1 || !e2) return -1;
  const int d1 = f->direction[i1] > 0 ? 1 : -1, d2 = f->direction[i2] > 0 ? 1 : -1;
  const int corner = face_edge_end(e1, d1);
  if (corner != face_edge_start(e2, d2)) return -1;
  // The loop runs far1, corner, far2. The merge lays the two edges on each other, so far1 and far2
  // have to be nearly the same place.
  const int far1 = face_edge_start(e1, d1), far2 = face_edge_end(e2, d2);
  if (vertex_gap(block, far1, far2) > tolerance) return -1;

  const bool two1 = e1->nface == 2, two2 = e2->nface == 2;
  bool keep1 = false, keep2 = false;
  if (two1 && two2) {
    // With a face behind each edge, edge2 takes the place of edge1 in G and then joins the two
    // outer faces.
    keep2 = true;
    const int G = other_face_of(e1, face);
    FACE* g = brep_record<FACE>(block, G, GCO_FACE);
    int gd = 0, gp = 0, gi = 0;
    if (!g || find_in_edge_list(g, edge1, &gd, &gp, &gi) != 0) return -1;
    rename_face_of_edge(e2, face, G);
    g->edgeptr[gi] = edge2;
    // With both signs 1, edge1 runs from far1 to the corner and edge2 from the corner to far2.
    // Laid together they point opposite ways, so the sign in G is turned; unequal signs already
    // agree.
    if (d1 == d2) g->direction[gi] = -g->direction[gi];
  } else if (two1) {
    keep1 = true;
    drop_face_of_edge(e1, face);
  } else if (two2) {
    keep2 = true;
    drop_face_of_edge(e2, face);
  }

  VERTEX* c = brep_record<VERTEX>(block, corner, GCO_VERTEX);
  if (c) {
    // With no face behind either edge both go, and the corner goes with them unless a third edge
    // meets there.
    if (!keep1 && !keep2) {
      bool only = true;
      for (int k = 0; k < c->ncurves; ++k)
        if (c->edgelist[k] != edge1 && c->edgelist[k] != edge2) only = false;
      remove_id_from_list(c, edge1);
      remove_id_from_list(c, edge2);
      if (only) delete_gco_entity(block, corner);
    } else {
      // The kept edge still ends at the corner, so only the lost one leaves its list.
      remove_id_from_list(c, keep1 ? edge2 : edge1);
    }
  }
  if (!keep1)
    if (VERTEX* v = brep_record<VERTEX>(block, far1, GCO_VERTEX)) remove_id_from_list(v, edge1);
  if (!keep2)
    if (VERTEX* v = brep_record<VERTEX>(block, far2, GCO_VERTEX)) remove_id_from_list(v, edge2);
  // The far end of the kept edge survives, since that edge already names it; far2 does when
  // neither edge is kept.
  const int survivor = keep1 ? far1 : far2, other = keep1 ? far2 : far1;
  if (survivor != other) {
    VERTEX* a = brep_record<VERTEX>(block, survivor, GCO_VERTEX);
    VERTEX* b = brep_record<VERTEX>(block, other, GCO_VERTEX);
    if (!a || !b) return -1;
    // The midpoint is stored before the merge, so that the surviving vertex carries it. Neither
    // end moves by more than half the tolerance: ends 0.8 apart move 0.4 each.
    for (int k = 0; k < 3; ++k) a->org[k] = 0.5 * (a->org[k] + b->org[k]);
    if (merge_vertices(block, survivor, other, tolerance) != 0) return -1;
  }
  f = brep_record<FACE>(block, face, GCO_FACE);
  // The uses leave the face before the edges are deleted, so that its lists do not go on naming
  // deleted slots.
  if (remove_edge_from_face(f, edge1) != 0 || remove_edge_from_face(f, edge2) != 0) return -1;
  if (!keep1 && delete_edge_with_curve(block, edge1) != 0) return -1;
  if (!keep2 && delete_edge_with_curve(block, edge2) != 0) return -1;
  return 0;
}

namespace {

// Splits M (or H) at the foot `at` of the other edge's far end, as the
// sliver collapse asks (e1 the foot's distance from the corner, e2 from
// the far end it is the foot of); `vertex` becomes the split vertex.  1
// split, 2 restart (the other edge was deleted as short), -1 failure.
int split_towards_corner(GCO_block_struct* block, int face, int split, int other, double e1, double e2,
                         const double at[3], double tolerance, int* vertex) {
  const double S = 1.5 * tolerance;
  const int before = domain_edge_count(block, face, 0);
  double split_tol;
  // The foot lies next to the corner, so the other edge may itself be short. Deleting it then
  // replaces the split, and 2 tells the caller that its edge ids no longer hold.
  if (e1 < tolerance) {
    if (is_short_edge(block, other, S) == 1) {
      if (delete_short_edge(block, other, S) != 0) return -1;
      if (!brep_record<FACE>(block, face, GCO_FACE) || domain_edge_count(block, face, 0) < before) return 2;
    }
    // split_edge_at_point wants the foot farther than its tolerance from either vertex. A foot 0.5
    // from the corner gets 0.45 and passes this end, where the full tolerance would refuse it.
    split_tol = 0.9 * e1;
  } else {
    // e2 is measured to the far end of the edge being split; the same 0.9 rule lets a foot close
    // to that end through.
    split_tol = e2 < tolerance ? 0.9 * e2 : tolerance;
  }
  // Read before the split, because the new vertex goes into the third slot after this count.
  const int n = block->num_ents;
  if (split_edge_at_point(block, split, at, split_tol) != 0) return -1;
  *vertex = n + 2;
  return 1;
}

}  // namespace

int split_or_merge_edges(GCO_block_struct* block, int solid, int face, double tolerance) {
  const double C = 1.01 * tolerance;
  check_brep_validity(block, solid);
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || f->ndom > 1 || !solid_lists_face(block, solid, face)) return -1;
  // Entries without an edge would spoil the counts below. The walk runs from the end, so that
  // taking one out does not shift those still to be visited.
  if (f->ndom == 1)
    for (int i = f->nedges[0] - 1; i >= 0; --i)
      if (f->edgeptr[i] == 0) take_out_face_use(f, 0, i);
  const int n = f->ndom == 1 ? f->nedges[0] : 0;

  if (n <= 2) {
    int shorts = 0;
    for (int i = 0; i < n; ++i)
      if (is_short_edge(block, f->edgeptr[i], C) == 1) ++shorts;
    // This also holds for a face with no edges at all, where both counts are 0.
    if (shorts == n) return delete_small_face(block, face, C);
    return fold_two_edge_face(block, solid, face);
  }

  int best = -1;
  double sharpest = 10;
  for (int i = 0; i < n; ++i) {
    double angle = 0;
    int opening = 0;
    if (check_edge_curves_overlap(block, face, i, C, &angle, &opening) == 0 && angle < sharpest) {
      sharpest = angle;
      best = i;
    }
  }
  // 3 radians is a little less than a straight angle, so a corner where the loop just runs on is
  // refused.
  if (best < 0 || sharpest > 3) return -1;
  int H = f->edgeptr[best];
  const int mi = previous_valid_use(f, best);
  if (mi < 0) return -1;
  int M = f->edgeptr[mi];

  // A short edge at the corner is deleted instead of merged. The indices are then out of date, so
  // the search starts again, but only if the face lost an edge; otherwise the recursion might not
  // end.
  for (int edge : {H, M}) {
    if (is_short_edge(block, edge, C) != 1) continue;
    if (delete_short_edge(block, edge, C) != 0) return -1;
    const FACE* g = brep_record<FACE>(block, face, GCO_FACE);
    if (!g) return 0;
    if (g->ndom < 1 || g->nedges[0] >= n) return -1;
    return split_or_merge_edges(block, solid, face, tolerance);
  }

  const EDGE* eh = brep_record<EDGE>(block, H, GCO_EDGE);
  const EDGE* em = brep_record<EDGE>(block, M, GCO_EDGE);
  if (!eh || !em) return -1;
  // The loop runs from O along M to the corner and from there along H to a. A collapse lays M on
  // H, so O and a have to meet.
  const int corner = face_edge_start(eh, f->direction[best]);
  int a = face_edge_end(eh, f->direction[best]);
  int O = face_edge_start(em, f->direction[mi]);
  double distance = vertex_gap(block, a, O);
  if (distance > C) {
    log_debug("INFO : dist (%f) > tol (%f) - attempt to split one of the edges (%d %d)\n", distance, C, H, M);
    const double* pc = vertex_point(block, corner);
    const double* pa = vertex_point(block, a);
    const double* po = vertex_point(block, O);
    if (!pc || !pa || !po) return -1;
    const double at_a[3] = {pa[0], pa[1], pa[2]}, at_o[3] = {po[0], po[1], po[2]};
    const double corner_at[3] = {pc[0], pc[1], pc[2]};
    // Whether a point's foot on an edge's curve lies well inside its range.
    auto qualifies = [&](int edge, const double* p, double foot[3]) {
      const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
      double t = 0, d = 0, range[2] = {0, 0};
      if (!e || project_point_gco_curve_tol(block, e->curvid, p, 0.1 * tolerance, foot, &t, &d) != 0) return false;
      if (!(d < 2 * C) || edge_param_range(block, edge, range) != 0) return false;
      return t > range[0] && t < range[1];
    };
    double R[3], p[3];
    const bool on_h = qualifies(H, at_o, R);
    const bool on_m = qualifies(M, at_a, p);
    int vertex = 0, step = 0;
    // If the far end of H projects into M, M runs on past H and is cut there; the new vertex then
    // stands for O. The other case mirrors this, and M is preferred when both would do.
    if (on_m) {
      step = split_towards_corner(block, face, M, H, point_distance(corner_at, p), point_distance(at_o, p), p,
                                  tolerance, &vertex);
      if (step == 1) O = vertex;
    } else if (on_h) {
      step = split_towards_corner(block, face, H, M, point_distance(corner_at, R), point_distance(at_a, R), R,
                                  tolerance, &vertex);
      if (step == 1) a = vertex;
    } else {
      return -1;
    }
    if (step < 0) return -1;
    if (step == 2) return split_or_merge_edges(block, solid, face, tolerance);
    // The pieces next to the corner take the places of H and M.
    f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f || f->ndom < 1) return -1;
    // After the split either piece can be the one at the corner, whichever id it has, so both
    // edges are found again by the vertex they leave or reach.
    H = M = 0;
    for (int i = 0; i < f->nedges[0]; ++i) {
      const EDGE* e = brep_record<EDGE>(block, f->edgeptr[i], GCO_EDGE);
      if (!e) continue;
      if (face_edge_start(e, f->direction[i]) == corner) H = f->edgeptr[i];
      if (face_edge_end(e, f->direction[i]) == corner) M = f->edgeptr[i];
    }
    if (H == 0 || M == 0) return -1;
    // A foot was accepted up to 2 x C away, but the merge needs the new vertex and the other far
    // end within C, so the gap is measured again.
    distance = vertex_gap(block, a, O);
  }
  if (!(distance < C)) return -1;
  f = brep_record<FACE>(block, face, GCO_FACE);
  const int count = f->nedges[0];
  log_debug("INFO : dist (%f) < tol (%f) - attempt to merge the %d edges in face %d\n", distance, C, count, face);
  // In a loop of three the third edge just spans the small gap between a and O. Deleting it as
  // short leaves two edges, which can be folded.
  if (count == 3) {
    int mi2 = -1;
    for (int i = 0; i < count; ++i)
      if (f->edgeptr[i] == M) mi2 = i;
    const int third = mi2 < 0 ? -1 : previous_valid_use(f, mi2);
    if (third < 0 || delete_short_edge(block, f->edgeptr[third], C) != 0) return -1;
    return fold_two_edge_face(block, solid, face);
  }
  // The same id on both sides of the corner means that the loop runs one edge out and straight
  // back, which merge_face_edges cannot treat as two edges.
  const int rc = H == M ? remove_folded_seam_edge(block, H) : merge_face_edges(block, H, M, face, C);
  if (rc != 0) return -1;
  const FACE* g = brep_record<FACE>(block, face, GCO_FACE);
  if (!g) return 0;
  // The recursion goes on only when the merge lowered the count, which is what makes it end.
  if (g->ndom < 1 || g->nedges[0] < count) return split_or_merge_edges(block, solid, face, tolerance);
  return -1;
}
