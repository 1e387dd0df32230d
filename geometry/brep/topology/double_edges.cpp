// Double edges and single-edge domains of faces: the slit edges that a face
// uses twice inside one loop, and the loops of one closed edge, cut in two.
#include "geometry/brep/topology/double_edges.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/edge_splits.h"
#include "geometry/brep/curves/face_edge_points.h"
#include "geometry/brep/splits/split_rollback.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/brep/curves/curve_halving.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The use arrays of a face (edgeptr, direction, edgecurve) run flat over all its domains, so their
// length is the sum of the domain counts.
int total_uses(const FACE* f) { return f->nedges ? sum_counts(f->nedges, f->ndom) : 0; }

// The counts of the domains before it give the index of a domain's first use: with counts 4, 2, 3
// domain 2 starts at 6.
int domain_first(const FACE* f, int domain) { return sum_counts(f->nedges, domain); }

// Takes the first occurrence of the id out of the vertex's edge list.
void remove_one_edge(VERTEX* v, int edge) {
  if (!v) return;
  for (int k = 0; k < v->ncurves; ++k) {
    if (v->edgelist[k] != edge) continue;
    for (int j = k; j + 1 < v->ncurves; ++j) v->edgelist[j] = v->edgelist[j + 1];
    --v->ncurves;
    // One entry per call: remove_double_edges calls this once for each end, so a closed edge
    // listed twice by its one vertex leaves the list completely.
    return;
  }
}

// The indexes of the uses of `edge` in the face.
std::vector<int> uses_of_edge(const FACE* f, int edge) {
  std::vector<int> out;
  for (int k = 0; k < total_uses(f); ++k)
    if (f->edgeptr[k] == edge) out.push_back(k);
  return out;
}

// The edge when it has two uses on one face; null otherwise.
EDGE* double_link(GCO_block_struct* block, int edge) {
  EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e || e->nface != 2 || e->faceid[0] != e->faceid[1]) return nullptr;
  return e;
}

// The parameter of the knot range at normalised t.
double natural_param(const PCURVE* c, double t) {
  double a = 0, b = 0;
  get_pcurve_extents(c, &a, &b);
  return a + t * (b - a);
}

// Takes an edge that no face uses any more out of the model: it leaves its
// vertices' lists, a vertex left without edges goes, and its slot is
// deleted.
void delete_unused_double_edge(GCO_block_struct* block, int edge) {
  EDGE* e = double_link(block, edge);
  if (!e) return;
  const int vertices[2] = {e->vertid[0], e->vertid[1]};
  for (int j = 0; j < 2; ++j) {
    // A closed edge has one vertex at both ends, and the first round may already have deleted it.
    if (j == 1 && vertices[1] == vertices[0]) break;
    VERTEX* v = brep_record<VERTEX>(block, vertices[j], GCO_VERTEX);
    if (!v) continue;
    remove_id_from_list(v, edge);
    if (v->ncurves == 0) delete_gco_entity(block, vertices[j]);
  }
  delete_gco_entity(block, edge);
}

}  // namespace

bool reserve_new_entity_slots(GCO_block_struct* block, int first, int count) {
  if (!block || first < 0 || count < 0) return false;
  const int needed = first + count;
  while (block->n_alloc < needed)
    if (increase_gco_block(block, needed - block->n_alloc) != 0) return false;
  // Slots between the old end and `first` are emptied too: with num_ents 10, first 12 and count 3,
  // slots 10 to 14 are emptied and num_ents becomes 15. Slots below the old num_ents keep what
  // they hold.
  for (int id = block->num_ents; id < needed; ++id)
    block->gco_data[id] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
  if (block->num_ents < needed) block->num_ents = needed;
  return true;
}

void free_new_entity_slots(GCO_block_struct* block, int first) {
  if (!block || first < 0) return;
  // Three slots, as split_single_edge_face fills them: curve, edge, vertex. num_ents stays as it
  // is.
  for (int id = first; id < first + 3 && id < block->n_alloc; ++id) {
    free_gco_entity(block->gco_data, id);
    block->gco_data[id].he_id = -1;
    block->gco_data[id].tg_id = -1;
  }
}

int remove_adjacent_double_edge(GCO_block_struct* block, int edge, int domain, int first, int second) {
  EDGE* e = double_link(block, edge);
  if (!e) return -1;
  FACE* f = brep_record<FACE>(block, e->faceid[0], GCO_FACE);
  const int total = f ? total_uses(f) : 0;
  if (!f || domain < 0 || domain >= f->ndom || first < 0 || second <= first || second >= total ||
      f->edgeptr[first] != edge || f->edgeptr[second] != edge)
    return -1;
  const int start = domain_first(f, domain);
  if (first < start || second >= start + f->nedges[domain]) return -1;
  bool only_edge[2] = {false, false};
  // Found before anything is changed. A vertex at both ends of a closed edge may list it twice, so
  // two entries of the same id still count as the only edge.
  for (int j = 0; j < 2; ++j) {
    const VERTEX* v = brep_record<VERTEX>(block, e->vertid[j], GCO_VERTEX);
    only_edge[j] = v && ((v->ncurves == 1 && v->edgelist[0] == edge) ||
                         (v->ncurves == 2 && v->edgelist[0] == edge && v->edgelist[1] == edge));
  }
  take_out_face_use(f, domain, first);
  // Taking out `first` moved the later uses down by one: for uses 3 and 7, the second is now at 6.
  take_out_face_use(f, domain, second - 1);
  const int vertices[2] = {e->vertid[0], e->vertid[1]};
  for (int j = 0; j < 2; ++j) {
    if (j == 1 && vertices[1] == vertices[0]) break;
    if (only_edge[j]) {
      delete_gco_entity(block, vertices[j]);
    } else if (VERTEX* v = brep_record<VERTEX>(block, vertices[j], GCO_VERTEX)) {
      remove_id_from_list(v, edge);
    }
  }
  delete_gco_entity(block, edge);
  return 0;
}

int remove_double_edges(GCO_block_struct* block, int edge) {
  EDGE* e = double_link(block, edge);
  if (!e) return -1;
  const int face = e->faceid[0];
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  const std::vector<int> uses = uses_of_edge(f, edge);
  if (uses.size() != 2) return -1;
  const int k1 = uses[0], k2 = uses[1];
  int domain = -1, c = 0, n = 0;
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) {
    if (k1 >= first && k1 < first + f->nedges[d]) {
      domain = d;
      c = first;
      n = f->nedges[d];
    }
  }
  // Only the domain of the lower use was looked up; an upper use past its end belongs to another
  // loop, which this cut does not handle.
  if (domain < 0 || k2 >= c + n) return -1;
  // Uses at the first and last place are neighbours too, since the loop closes there. Past this
  // test both parts of the loop hold at least one use.
  if (k2 == k1 + 1 || (k1 == c && k2 == c + n - 1))
    return remove_adjacent_double_edge(block, edge, domain, k1, k2);

  const int total = total_uses(f);
  // Allocated before the first change, so that a failure leaves the face as it was. The face keeps
  // this array, hence the block's own allocator, matching the gco_free below.
  int* nedges = static_cast<int*>(gco_calloc(static_cast<size_t>(f->ndom + 1), sizeof(int)));
  if (!nedges) return -1;
  // The parts in place: A is c .. k1 - 1 then k2 + 1 .. c + n - 1, B is
  // k1 + 1 .. k2 - 1; the later domains follow them.
  std::vector<int> order;
  // With c = 0, n = 6, k1 = 1 and k2 = 4, A takes uses 0 and 5 and B takes 2 and 3, so both sizes
  // are 2.
  for (int k = c; k < k1; ++k) order.push_back(k);
  for (int k = k2 + 1; k < c + n; ++k) order.push_back(k);
  const int size_a = static_cast<int>(order.size());
  for (int k = k1 + 1; k < k2; ++k) order.push_back(k);
  const int size_b = static_cast<int>(order.size()) - size_a;
  for (int k = c + n; k < total; ++k) order.push_back(k);
  const int sense1 = f->direction[k1];
  if (f->edgecurve[k1]) free_pcurve(&f->edgecurve[k1]);
  if (f->edgecurve[k2]) free_pcurve(&f->edgecurve[k2]);
  // Gathered first and written back afterwards, because writing in the new order straight into the
  // arrays would overwrite uses of B before they are read.
  std::vector<int> ptr(order.size()), dir(order.size());
  std::vector<PCURVE*> crv(order.size());
  for (size_t j = 0; j < order.size(); ++j) {
    ptr[j] = f->edgeptr[order[j]];
    dir[j] = f->direction[order[j]];
    crv[j] = f->edgecurve[order[j]];
  }
  for (size_t j = 0; j < order.size(); ++j) {
    f->edgeptr[c + j] = ptr[j];
    f->direction[c + j] = dir[j];
    f->edgecurve[c + j] = crv[j];
  }
  // The face has two uses fewer, and these last places may still hold curve pointers that have
  // moved down; they are cleared so that no curve is held twice.
  f->edgecurve[total - 2] = nullptr;
  f->edgecurve[total - 1] = nullptr;
  // A part of uses without edge alone becomes a vertex loop.
  int loop_vertex[2] = {0, 0};
  auto make_vertex_loop = [&](int from, int count, int vertex, int which) {
    // Uses without an edge carry id 0, so a sum of 0 is taken as a part made of them; the negative
    // vertex id then turns it into a vertex loop.
    long long sum = 0;  // of ints: no overflow however large the ids
    for (int k = from; k < from + count; ++k) sum += f->edgeptr[k];
    if (sum != 0) return;
    for (int k = from; k < from + count; ++k) f->edgeptr[k] = -vertex;
    loop_vertex[which] = vertex;
  };
  // Part A closes at the point where the edge's first use begins and part B where that use ends; a
  // use with positive sense begins at vertid[0], so A gets that end and B the other.
  make_vertex_loop(c, size_a, sense1 > 0 ? e->vertid[0] : e->vertid[1], 0);
  make_vertex_loop(c + size_a, size_b, sense1 > 0 ? e->vertid[1] : e->vertid[0], 1);
  for (int d = 0, j = 0; d < f->ndom; ++d) {
    if (d == domain) {
      // The cut domain's count gives way to two: 4, 6, 3 with domain 1 cut into 2 and 2 becomes 4,
      // 2, 2, 3.
      nedges[j++] = size_a;
      nedges[j++] = size_b;
    } else {
      nedges[j++] = f->nedges[d];
    }
  }
  gco_free(f->nedges);
  f->nedges = nedges;
  ++f->ndom;

  const int vertices[2] = {e->vertid[0], e->vertid[1]};
  remove_one_edge(brep_record<VERTEX>(block, vertices[0], GCO_VERTEX), edge);
  remove_one_edge(brep_record<VERTEX>(block, vertices[1], GCO_VERTEX), edge);
  for (int j = 0; j < 2; ++j) {
    if (j == 1 && vertices[1] == vertices[0]) break;
    const VERTEX* v = brep_record<VERTEX>(block, vertices[j], GCO_VERTEX);
    // A vertex without edges is in order only when a new vertex loop holds it; otherwise the run
    // is flagged, and the removal still goes on.
    if (v && v->ncurves == 0 && vertices[j] != loop_vertex[0] && vertices[j] != loop_vertex[1]) {
      run_read_warning_flag = 1;
      log_warning("Inconsistency in vertex %d processing for double edge %d\n", vertices[j], edge);
    }
  }
  delete_gco_entity(block, edge);
  return 0;
}

int repair_face_double_edges(GCO_block_struct* block, int face) {
  bool again = true;
  while (again) {
    again = false;
    FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f) return 0;
    for (int d = 0, c = 0; d < f->ndom && !again; c += f->nedges[d], ++d) {
      const int n = f->nedges[d];
      for (int i = c; i < c + n && !again; ++i) {
        for (int j = i + 1; j < c + n; ++j) {
          if (f->edgeptr[i] != f->edgeptr[j] || f->direction[i] != -static_cast<long long>(f->direction[j])) continue;
          if (n == 2) {
            if (f->ndom == 1) return delete_face_from_solid(block, face);
            const int edge = f->edgeptr[i];
            remove_face_domain(d, f);
            // The edge goes with its loop: nothing else uses it.
            if (edge > 0) delete_unused_double_edge(block, edge);
            again = true;
          } else if (f->edgeptr[i] > 0 && remove_double_edges(block, f->edgeptr[i]) == 0) {
            f = brep_record<FACE>(block, face, GCO_FACE);
            // The walk starts again only after the domain got shorter, which keeps it from going
            // round forever; a pair that could not be taken out is left and the scan moves on.
            again = f->nedges[d] < n;
          }
          break;
        }
      }
    }
  }
  return 0;
}

int split_single_edge_face(GCO_block_struct* block, int face, int* next_free) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || !next_free) return -1;
  for (int domain = 0; domain < f->ndom; ++domain) {
    // Fetched again, since the cut of an earlier domain may have changed the record; the first use
    // is counted anew as well, because a cut adds a use.
    f = brep_record<FACE>(block, face, GCO_FACE);
    const int use = domain_first(f, domain);
    if (f->nedges[domain] != 1 || f->edgeptr[use] <= 0) continue;
    const int edge = f->edgeptr[use];
    EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
    if (!e) {
      log_error(own_text, "Error in curve division for single edge domain");
      return -1;
    }
    const int d = *next_free;
    int other = -1;
    if (e->nface == 2) other = e->faceid[0] == face ? e->faceid[1] : e->faceid[0];
    // What the cut changes is kept aside: it is put back unless every step
    // succeeds.
    Slot_snapshot before;
    // No record has been cut yet, so a failure here only releases the snapshot; later ones go
    // through `fail`, which restores it.
    if (take_slot_snapshot(block, {face, edge, e->curvid, e->vertid[0], e->vertid[1], other}, before) != 0 ||
        !reserve_new_entity_slots(block, d, 3)) {
      release_slot_snapshot(before);
      log_error(own_text, "Error in curve division for single edge domain");
      return -1;
    }
    auto fail = [&](const char* message) {
      log_error(own_text, message);
      free_new_entity_slots(block, d);
      restore_slot_snapshot(block, before);
      return -1;
    };
    if (split_gco_curve_half(block, e->curvid, d) != 0) return fail("Error in curve division for single edge domain");
    // The old slot now holds the curve's first half, so its end, at normalised 1, is the split
    // point.
    double point[3] = {0, 0, 0};
    const double one = 1.0;
    if (eval_gco_curve(block, e->curvid, 1, &one, 1, point) != 0)
      return fail("Error in evaluation of single edge curve \n");

    f = brep_record<FACE>(block, face, GCO_FACE);
    double s = 0.5;
    if (PCURVE* c = f->edgecurve[use]) {
      if (eval_face_edge_points(block, f->surfid, c, point, &s) != 0) {
        // When the point cannot be found on the (u, v) curve, the curve's middle is taken instead,
        // provided its surface point lies within 1e-5 of the split point.
        const double half = 0.5;
        double uv[3] = {0, 0, 0}, xyz[3] = {0, 0, 0};
        if (eval_pcurve(c, 1, &half, 1, uv) != 0 || eval_gco_surface(block, f->surfid, 1, uv, xyz) != 0 ||
            std::hypot(xyz[0] - point[0], xyz[1] - point[1], xyz[2] - point[2]) >= 1e-5)
          return fail("Error in evaluation of single edge split point\n");
        s = natural_param(c, 0.5);
      }
    }
    if (split_face_edge_curve(block, face, domain, use, s, d + 1) != 0)
      return fail("Failure in splitting of face single edge\n");

    if (e->nface == 2) {
      FACE* of = brep_record<FACE>(block, other, GCO_FACE);
      int odomain = -1, oindex = -1;
      if (of) {
        // On this same face the use just cut (and its new piece) is passed
        // over.
        for (int k = 0, first = 0, dd = 0; k < total_uses(of) && oindex < 0; ++k) {
          while (dd < of->ndom && k >= first + of->nedges[dd]) first += of->nedges[dd++];
          if (of->edgeptr[k] == edge && !(other == face && (k == use || k == use + 1))) {
            oindex = k;
            odomain = dd;
          }
        }
      }
      if (oindex < 0) return fail("Error in evaluation of single edge split point");
      double t = 0;
      if (PCURVE* oc = of->edgecurve[oindex]) {
        if (eval_face_edge_points(block, of->surfid, oc, point, &t) != 0)
          return fail("Error in evaluation of single edge split point");
        if (oc->knots && oc->npoints + oc->degree - 1 >= 1) {
          const double k0 = oc->knots[0], k1 = oc->knots[oc->npoints + oc->degree - 2];
          // On a closed curve the point may be found one range off: with knots from 0 to 1, t =
          // -0.1 becomes 0.9 and t = 1.1 becomes 0.1.
          if (t < k0) t += k1 - k0;
          else if (t > k1) t -= k1 - k0;
        }
      }
      if (split_face_edge_curve(block, other, odomain, oindex, t, d + 1) != 0)
        return fail("Failure in splitting of single edge face\n");
    }
    split_edge_entity(block, edge, d, point, d + 1, d + 2);
    if (!brep_record<EDGE>(block, d + 1, GCO_EDGE) || !brep_record<VERTEX>(block, d + 2, GCO_VERTEX))
      return fail("Failure in splitting of single edge face\n");
    release_slot_snapshot(before);
    *next_free = d + 3;
  }
  return 0;
}
