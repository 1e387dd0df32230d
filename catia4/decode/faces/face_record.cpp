/*
 * Turns the edges already read for one face element into a linked FACE, EDGE and VERTEX structure.
 * assemble_face_record gathers the edge slots' (u, v) curves into a face, removes null edges, has
 * the loops ordered and oriented, swaps EDGE records into the slots and then makes a vertex at the
 * start of each use that has an edge. A slot and the face share one (u, v) curve until
 * create_face_edges runs; afterwards the face alone holds it, and cleanup depends on which side of
 * that step it happens. ngco moves only after everything has succeeded, so a failed face leaves
 * the next free slot where it was.
 */
#include "catia4/decode/faces/face_record.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "catia4/decode/brep/face_sort_helpers.h"
#include "catia4/decode/faces/face_loops.h"
#include "catia4/decode/faces/face_steps.h"
#include "catia4/decode/faces/vertex_fit.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_sampling.h"
#include "geometry/eval/pcurve_eval.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// A result of 0 marks a null edge: assemble_face_record removes such uses before orienting, and
// create_face_edges clears the edge number of one met later.
int crv_of(const PCURVE* c) {
  int s = 0, k = 0;
  get_edge_curve_ids(c, &s, &k);
  return k;
}
int srf_of(const PCURVE* c) {
  int s = 0, k = 0;
  get_edge_curve_ids(c, &s, &k);
  return s;
}

// Slot 0 is refused because an edge number of 0 or less stands for a use without an edge.
bool in_block(const GCO_block_struct& block, int id) { return id > 0 && id < block.num_ents; }

// Reverses positions [a, b) of the face's use arrays.
void reverse_positions(FACE* f, int a, int b) {
  // The three arrays are parallel and must move together; a direction sign travels with its use
  // and is not negated here.
  for (int i = a, j = b - 1; i < j; ++i, --j) {
    std::swap(f->edgeptr[i], f->edgeptr[j]);
    std::swap(f->direction[i], f->direction[j]);
    std::swap(f->edgecurve[i], f->edgecurve[j]);
  }
}

// Drops the loops left without edges from the face's loop table.
void drop_empty_loops(FACE* f) {
  // Compacts in place, so counts 3, 0, 2 become 3, 2. The use arrays need no shift, since an empty
  // loop occupies no positions.
  int out = 0;
  for (int k = 0; k < f->ndom; ++k)
    if (f->nedges[k] > 0) f->nedges[out++] = f->nedges[k];
  f->ndom = out;
}

}  // namespace

// Adds (v1 + v0) * (u1 - u0) over successive points. The unit square run counter-clockwise from
// (0, 0) gets -2 from its top side and 0 from the others, hence -2 for an area of 1.
int uv_curve_area(PCURVE* c, double* area) {
  *area = 0;
  if (c == nullptr || c->poles == nullptr || c->npoints < 1) return -1;
  const int n = c->npoints;
  double k0 = 0, k1 = 0;
  get_pcurve_extents(c, &k0, &k1);
  // Knot vectors here carry no extra end knots: 4 poles of degree 3 have 6 knots.
  const int nk = n + c->degree - 1;
  const double first = c->knots != nullptr && nk > 0 ? c->knots[0] : k0;
  const double last = c->knots != nullptr && nk > 0 ? c->knots[nk - 1] : k1;
  const double span = last - first;
  // The trim range counts as the whole curve when both ends lie within 0.1% of the knot span. Only
  // then may a degree 1 curve be summed over its poles; a really trimmed one would include parts
  // outside the range and is sampled instead.
  const bool whole = c->trim_flag != 1 ||
                     (std::fabs(c->extents[0] - first) <= 0.001 * std::fabs(span) &&
                      std::fabs(c->extents[1] - last) <= 0.001 * std::fabs(span));
  double sum = 0;
  if (c->degree == 1 && whole) {
    for (int i = 1; i < n; ++i) {
      // Poles are relative to the origin. Both v values need it, hence twice; in the u difference
      // it cancels.
      const double v = c->poles[i][1] + c->poles[i - 1][1] + 2 * c->origin[1];
      sum += v * (c->poles[i][0] - c->poles[i - 1][0]);
    }
    *area = sum;
    return 0;
  }
  if (c->degree >= 5) return pcurve_signed_area(c, area);
  // About four intervals per polynomial piece plus the end point: 7 poles of degree 3 give 4 * 2 +
  // 1 = 9 samples. A degree below 1 is taken as 1 to avoid dividing by zero.
  const int m = 4 * (n / (c->degree < 1 ? 1 : c->degree)) + 1;
  std::vector<double> t(static_cast<size_t>(m)), p(static_cast<size_t>(3 * m));
  for (int i = 0; i < m; ++i) t[i] = m > 1 ? k0 + (k1 - k0) * i / (m - 1) : k0;
  if (eval_pcurve(c, m, t.data(), 0, p.data()) != 0) return -1;
  for (int i = 1; i < m; ++i) sum += (p[3 * i + 1] + p[3 * i - 2]) * (p[3 * i] - p[3 * i - 3]);
  *area = sum;
  return 0;
}

void reverse_uv_curve(PCURVE* c) {
  if (c == nullptr || c->poles == nullptr) return;
  for (int i = 0, j = c->npoints - 1; i < j; ++i, --j)
    for (int k = 0; k < 4; ++k) std::swap(c->poles[i][k], c->poles[j][k]);
  const int nk = c->npoints + c->degree - 1;
  if (c->form == 'n' && c->knots != nullptr && nk > 0) {
    // Mirrors the knots about the last one so they still ascend: 0, 0, 1, 3, 3 becomes 0, 0, 2, 3,
    // 3. The trim range must be mirrored the same way, 0.5 to 1 becoming 2 to 2.5, or it would
    // select another part of the curve.
    const double kl = c->knots[nk - 1];
    std::vector<double> k(c->knots, c->knots + nk);
    for (int j = 0; j < nk; ++j) c->knots[j] = kl - k[static_cast<size_t>(nk - 1 - j)];
    const double t0 = c->extents[0], t1 = c->extents[1];
    c->extents[0] = kl - t1;
    c->extents[1] = kl - t0;
  }
  free_pcurve_cache(&c->cache);
}

// Measures how far the points at 0.33, 0.66 and 1 lie from the start. With units 1 the limit f is
// 0.1: an end gap of 0.01 on a larger curve passes silently, a gap of 0.05 with inner points 3
// away passes with a warning, and the same gap on a curve lying wholly within 0.1 fails, because
// there the gap is as large as the shape.
int check_single_loop_curve(GCO_block_struct& block, int curve) {
  const double t[4] = {0, 0.33, 0.66, 1};
  double p[12];
  if (eval_gco_curve(&block, curve, 4, t, 1, p) != 0) return -1;
  auto dist = [&](int k) { return std::sqrt(std::pow(p[3 * k] - p[0], 2) + std::pow(p[3 * k + 1] - p[1], 2) +
                                            std::pow(p[3 * k + 2] - p[2], 2)); };
  const double c = dist(1), d = dist(2), g = dist(3);
  // Units of 1e-4 or less are not divided by, which keeps the limit finite; units of 0.001 give a
  // limit of 100.
  const double f = run_settings.units <= 1e-4 ? 0.1 : 0.1 / run_settings.units;
  if (g > c && g > d) return -1;
  if (g > f) return -1;
  if (g <= 0.2 * f) return 0;
  if (c < f && d < f) return -1;
  log_warning("Warning: single loop curve gap %f - continuing\n", g);
  return 0;
}

int orient_face_loops(FACE* face, int capacity, GCO_block_struct& block) {
  int start = 0;
  for (int loop = 0; loop < face->ndom; ++loop) {
    const int n = face->nedges[loop];
    if (n == 1) {
      double area = 0;
      if (uv_curve_area(face->edgecurve[start], &area) != 0) {
        if (loop == 0) log_error("  Face domain area evaluation - edge 1 evaluation error\n");
        else log_error("  Face domain area evaluation - edge %d evaluation error\n", start);
        return -1;
      }
      // The outer loop has to run counter-clockwise and the others clockwise. A counter-clockwise
      // unit circle sums to about -6.28, so it stays as an outer loop and is reversed as an inner
      // one. Direction -1 then records that the use runs against its model-space curve, which is
      // not changed.
      const bool reverse = loop == 0 ? area > 0 : area < 0;
      if (reverse) reverse_uv_curve(face->edgecurve[start]);
      face->direction[start] = reverse ? -1 : 1;
      log_info("  Single edge face - edge will be split\n");
      if (loop == 0 && check_single_loop_curve(block, crv_of(face->edgecurve[start])) != 0) {
        log_error("Error: in definition of single face edge curve\n");
        log_error("Edge not defined\n");
        return -1;
      }
    } else if (n > 1) {
      // close_face_loop receives 0 for the outer loop and 1 for an inner one and can hand back -1
      // to ask for reversal. The loop's count is read again afterwards instead of using n, so the
      // next start stays right if the call changes it.
      int orientation = loop == 0 ? 0 : 1;
      if (close_face_loop(face, loop, capacity, orientation, block) != 0) return -1;
      if (orientation == -1) reverse_positions(face, start, start + face->nedges[loop]);
    }
    start += face->nedges[loop];
  }
  return 0;
}

int create_face_edges(FACE* face, int face_slot, GCO_block_struct& block) {
  const int total = sum_counts(face->nedges, face->ndom);
  for (int k = 0; k < total; ++k) {
    const int e = face->edgeptr[k];
    if (e <= 0) continue;
    const int crv = crv_of(face->edgecurve[k]);
    if (crv == 0) {
      face->edgeptr[k] = 0;
      if (in_block(block, e)) block.gco_data[e].he_id = 0;
      continue;
    }
    if (!in_block(block, e)) continue;
    // The second face and both vertices stay -1, meaning not yet known. face_slot is only a number
    // at this point; its slot is filled at the end of assemble_face_record.
    const int faces[2] = {face_slot, -1};
    const int verts[2] = {-1, -1};
    EDGE* edge = create_edge(CREATE_EDGE_FULL, crv, 1, faces, verts);
    // The (u, v) curve in the slot is the face's own from here on.
    block.gco_data[e].entity = edge;
  }
  return 0;
}

namespace {

// Discards a face under construction: the edges' elements are unmapped so
// that another face can read them again; edge slots lose their record (the
// (u, v) curves go with the face, the EDGE records are freed); the vertices
// made are freed.
void discard_face(FACE*& face, bool edges_made, GCO_block_struct& block, std::vector<int>& gco_ids,
                  std::vector<VERTEX*>& vertices) {
  const int total = sum_counts(face->nedges, face->ndom);
  for (int k = 0; k < total; ++k) {
    const int e = face->edgeptr[k];
    if (!in_block(block, e)) continue;
    HEntity_definition& slot = block.gco_data[e];
    // The mapping is cleared only while it still leads to this slot, so an element mapped
    // elsewhere in the meantime keeps its entry.
    if (slot.he_id > 0 && slot.he_id < static_cast<int>(gco_ids.size()) &&
        gco_ids[static_cast<size_t>(slot.he_id)] == e)
      gco_ids[static_cast<size_t>(slot.he_id)] = -1;
    if (slot.header != nullptr && slot.header->entity_type == GCO_EDGE) {
      // A slot still holding the use's own (u, v) curve must not be freed here, since free_face
      // takes that curve.
      if (edges_made && slot.entity != face->edgecurve[k]) gco_free(slot.entity);
      slot.entity = nullptr;
    }
  }
  for (VERTEX*& v : vertices) free_vertex(&v);
  vertices.clear();
  free_face(&face);
}

}  // namespace

int assemble_face_record(const std::vector<int>& loop_counts, int& ngco, int face_layer, int solid,
                         const std::vector<int>& edges, GCO_block_struct& block, std::vector<int>& gco_ids) {
  // With this variable set to READ_FACE, a face of a solid carries on after an empty outer loop, a
  // failed orientation or a failed vertex. A negative solid is treated strictly whatever the
  // setting.
  const char* allow = std::getenv("VX_ALLOW_CATIA_FACE_FAILURE");
  const bool tolerant = solid >= 0 && allow != nullptr && std::strcmp(allow, "READ_FACE") == 0;
  int ndom = 0, total = 0;
  for (int c : loop_counts)
    if (c > 0) {
      ++ndom;
      total += c;
    }
  // Loops are found by running sums of the counts, so these must cover the edge list exactly:
  // counts 4, 0, 3 need 7 edges and give 2 loops.
  if (total != static_cast<int>(edges.size()) || total < 1) return -1;
  // Twice the uses read; the same limit is passed on to close_face_loop.
  const int capacity = 2 * total;
  FACE* face = create_face(CREATE_FACE_FULL, solid < 0 ? 0 : solid, 0, ndom, capacity, 1);
  if (face == nullptr) return -1;
  {
    int d = 0;
    for (int c : loop_counts)
      if (c > 0) face->nedges[d++] = c;
  }
  for (int k = 0; k < total; ++k) {
    const int e = edges[static_cast<size_t>(k)];
    face->edgeptr[k] = e;
    face->direction[k] = 1;
    face->edgecurve[k] = in_block(block, e) ? static_cast<PCURVE*>(block.gco_data[e].entity) : nullptr;
  }
  std::vector<VERTEX*> vertices;
  // Null edges leave their loops.
  {
    int out = 0, pos = 0;
    for (int d = 0; d < face->ndom; ++d) {
      int kept = 0;
      for (int k = 0; k < face->nedges[d]; ++k, ++pos) {
        PCURVE* c = face->edgecurve[pos];
        const int e = face->edgeptr[pos];
        // Later uses slide down over the removed one. Its curve is freed here because the face no
        // longer refers to it, and its element is unmapped so that nothing finds the dead slot.
        if (c != nullptr && crv_of(c) == 0) {
          HEntity_definition& slot = block.gco_data[e];
          if (slot.he_id > 0 && slot.he_id < static_cast<int>(gco_ids.size()) &&
              gco_ids[static_cast<size_t>(slot.he_id)] == e)
            gco_ids[static_cast<size_t>(slot.he_id)] = -1;
          slot.he_id = -1;
          if (slot.header != nullptr) slot.header->entity_type = 0;
          free_pcurve(&c);
          slot.entity = nullptr;
          continue;
        }
        face->edgeptr[out] = e;
        face->direction[out] = face->direction[pos];
        face->edgecurve[out] = c;
        ++out;
        ++kept;
      }
      face->nedges[d] = kept;
    }
    // Sliding leaves old copies behind the last kept use; uncleared, the same curve would be held
    // twice.
    for (int k = out; k < capacity; ++k) {
      face->edgeptr[k] = 0;
      face->edgecurve[k] = nullptr;
    }
  }
  if (face->ndom < 1 || face->nedges[0] < 1) {
    log_error("Error: Degenerate face found with no external edges\n");
    if (!tolerant) {
      discard_face(face, false, block, gco_ids, vertices);
      return -1;
    }
  }
  drop_empty_loops(face);
  if (orient_face_loops(face, capacity, block) != 0 && !tolerant) {
    discard_face(face, false, block, gco_ids, vertices);
    return -1;
  }
  const int uses = sum_counts(face->nedges, face->ndom);
  face->surfid = uses > 0 ? srf_of(face->edgecurve[0]) : 0;
  if (in_block(block, face->surfid) && block.gco_data[face->surfid].header != nullptr)
    block.gco_data[face->surfid].header->usage = 'g';
  const int face_slot = ngco;
  create_face_edges(face, face_slot, block);
  // Vertices, loop by loop: each edge's start along the loop.
  int nverts = 0;
  for (int k = 0; k < uses; ++k)
    if (face->edgeptr[k] > 0) ++nverts;
  // Vertex numbers are handed to the edges before the slots are filled, so the face and its
  // vertices need consecutive room, one vertex for each use with an edge.
  if (!face_slots_room(block, ngco, 1 + nverts)) {
    discard_face(face, true, block, gco_ids, vertices);
    return -1;
  }
  bool failed = false;
  int v = face_slot + 1;
  int start = 0;
  for (int d = 0; d < face->ndom; ++d) {
    const int n = face->nedges[d];
    int prev = -1;
    // The edge before the first one is the loop's last real edge; uses without an edge are passed
    // over.
    for (int k = n - 1; k >= 0 && prev < 0; --k)
      if (face->edgeptr[start + k] > 0) prev = start + k;
    const int first_vertex = v;
    int last = -1;
    if (prev < 0) {
      start += n;
      continue;
    }
    for (int k = 0; k < n; ++k) {
      const int pos = start + k;
      const int e = face->edgeptr[pos];
      if (e <= 0) continue;
      auto* edge = static_cast<EDGE*>(block.gco_data[e].entity);
      const int crv = edge->curvid;
      if (in_block(block, crv) && block.gco_data[crv].header != nullptr) block.gco_data[crv].header->usage = 'g';
      double ends[6] = {};
      const double t[2] = {0, 1};
      if (eval_gco_curve(&block, crv, 2, t, 1, ends) != 0) {
        log_error("Error: failure to evaluate curve %d\n", crv);
        failed = true;
      }
      const int dir = face->direction[pos];
      // Each vertex lists the edge arriving at it and the edge leaving it. Its point is the
      // curve's start for a forward use and the curve's end for a reversed one.
      const int list[2] = {face->edgeptr[prev], e};
      VERTEX* vx = create_vertex(CREATE_VERTEX_FULL, dir > 0 ? ends : ends + 3, solid < 0 ? 0 : solid, 2, list);
      if (vx == nullptr) failed = true;
      vertices.push_back(vx);
      // The far end is provisionally the next vertex. With three forward edges from vertex 11 the
      // pairs are (11, 12), (12, 13) and (13, 14); the step after the loop turns 14 into 11. A
      // single edge thus gets the same vertex at both ends.
      if (dir > 0) {
        edge->vertid[0] = v;
        edge->vertid[1] = v + 1;
      } else {
        edge->vertid[1] = v;
        edge->vertid[0] = v + 1;
      }
      prev = pos;
      last = pos;
      ++v;
    }
    if (last >= 0) {
      auto* edge = static_cast<EDGE*>(block.gco_data[face->edgeptr[last]].entity);
      edge->vertid[face->direction[last] > 0 ? 1 : 0] = first_vertex;
    }
    start += n;
  }
  if (failed && !tolerant) {
    discard_face(face, true, block, gco_ids, vertices);
    return -1;
  }
  HEntity_definition& fs = block.gco_data[face_slot];
  fs.header = create_entity_header(600, GCO_FACE, face_layer, 'm', 'y', 'y', 'g');
  fs.entity = face;
  fs.he_id = 0;
  for (size_t k = 0; k < vertices.size(); ++k) {
    HEntity_definition& vs = block.gco_data[face_slot + 1 + static_cast<int>(k)];
    vs.header = create_entity_header(600, GCO_VERTEX, face_layer, 'm', 'y', 'y', 'g');
    vs.entity = vertices[k];
    vs.he_id = 0;
  }
  ngco = face_slot + 1 + static_cast<int>(vertices.size());
  block.num_ents = std::max(block.num_ents, ngco);
  // Fitting waits until edges and vertices name each other and num_ents covers the new slots.
  for (size_t k = 0; k < vertices.size(); ++k) {
    const int id = face_slot + 1 + static_cast<int>(k);
    fit_vertex_to_edges(block, id, 1e-4);
    place_vertex(block, id);
  }
  return 0;
}
