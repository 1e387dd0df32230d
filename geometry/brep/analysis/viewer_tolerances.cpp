// The topology lists and record links of the viewer tolerance check, the
// edge type encoding, vertex corner codes, (u, v) unwrapping and the
// removal of the check's rows.
#include "geometry/brep/analysis/viewer_tolerances.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"

namespace {

// Builds the index lists that the tolerance check runs on, and holds its small encodings and the
// removal of its rows. collect_solid_topology lists each edge and gives every face a map from its
// real uses to that list; link_edge_vertex_data then ties edge and vertex records together by
// index, so neither list may be reordered afterwards. The codes it reads from the edge records
// also feed edge_type_and_form. clear_solid_tol_attributes walks the solid itself and needs none
// of these lists.
int face_use_count(const FACE* f) {
  if (!f->nedges || f->ndom <= 0) return 0;
  int n = 0;
  for (int d = 0; d < f->ndom; ++d)
    if (f->nedges[d] > 0) n += f->nedges[d];
  return n;
}

// Lets one edge speak for a vertex: of all the edges that meet there, only the one heading its
// edgelist adds it to the topology, which avoids duplicates without a search.
bool edgelist_begins_with(GCO_block_struct* block, int vertex, int edge) {
  const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  return v && v->ncurves > 0 && v->edgelist && v->edgelist[0] == edge;
}

// Deletes the first row of the code on the entity: true when one went.
bool delete_first_row(GCO_block_struct* block, int id, int code) {
  int row = -1;
  if (find_attribute_key(block, id, code, &row) != 0) return false;
  return delete_attribute_row(block, id, row) == 0;
}

}  // namespace

// The output is emptied first, so a slot that holds no solid returns -1 with empty lists.
int collect_solid_topology(GCO_block_struct* block, int solid, Solid_topology* topology) {
  *topology = Solid_topology{};
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return -1;
  std::vector<int> face_ids;
  for (int sh = 0, at = 0; sh < s->nshells && s->nfaces && s->faceid; ++sh)
    for (int k = 0; k < s->nfaces[sh]; ++k) face_ids.push_back(s->faceid[at++]);

  // Edge id to list index: an edge listed from its other face is found
  // without searching the list.
  std::unordered_map<int, int> listed;
  for (int face : face_ids) {
    Tol_face_record rec;
    rec.id = face;
    const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    const int n = f ? face_use_count(f) : 0;
    // Sized for all uses but filled by real uses only. For edgeptr {12, -7, 0, 15}, nreal is 2,
    // edges 12 and 15 take map[0] and map[1], and the last two entries stay -1.
    rec.map.assign(static_cast<size_t>(n), -1);
    for (int i = 0; f && f->edgeptr && i < n; ++i) {
      const int use = f->edgeptr[i];
      if (use < 0) {
        topology->vertices.push_back(-use);
        continue;
      }
      if (use == 0) continue;
      const int real = rec.nreal++;
      const EDGE* e = brep_record<EDGE>(block, use, GCO_EDGE);
      // An edge enters the list only from the face in its first slot and only once; for other uses
      // the map entry stays -1 until the second pass.
      if (!e || e->faceid[0] != face || listed.count(use)) continue;
      listed.emplace(use, static_cast<int>(topology->edges.size()));
      rec.map[static_cast<size_t>(real)] = static_cast<int>(topology->edges.size());
      topology->edges.push_back(use);
      if (edgelist_begins_with(block, e->vertid[0], use)) topology->vertices.push_back(e->vertid[0]);
      if (e->vertid[1] != e->vertid[0] && edgelist_begins_with(block, e->vertid[1], use))
        topology->vertices.push_back(e->vertid[1]);
    }
    topology->faces.push_back(std::move(rec));
  }
  // Uses of edges listed from another face, or a seam's second use.
  for (Tol_face_record& rec : topology->faces) {
    const FACE* f = brep_record<FACE>(block, rec.id, GCO_FACE);
    if (!f || !f->edgeptr) continue;
    int real = 0;
    for (size_t i = 0; i < rec.map.size(); ++i) {
      if (f->edgeptr[i] <= 0) continue;
      int& entry = rec.map[static_cast<size_t>(real++)];
      if (entry >= 0) continue;
      const auto found = listed.find(f->edgeptr[i]);
      if (found != listed.end()) entry = found->second;
    }
  }
  return 0;
}

// Expects each edge_index to be sized beforehand with -1 in its free slots. The lists do not grow
// here, so an edge that finds no free slot is not recorded at the vertex.
int link_edge_vertex_data(GCO_block_struct* block, std::vector<Tol_vertex_record>& vertices,
                          std::vector<Tol_edge_record>& edges) {
  std::unordered_map<int, int> record_of;  // vertex id to its first record
  for (size_t k = 0; k < vertices.size(); ++k)
    record_of.emplace(vertices[k].id, static_cast<int>(k));
  const auto find_record = [&](int vertex) {
    const auto at = record_of.find(vertex);
    return at == record_of.end() ? -1 : at->second;
  };
  for (size_t i = 0; i < edges.size(); ++i) {
    const int index = static_cast<int>(i);
    const EDGE* e = brep_record<EDGE>(block, edges[i].id, GCO_EDGE);
    if (!e) continue;
    // Both ends of a closed edge meet at one vertex, so it takes two neighbouring slots there, the
    // second only if the list has room.
    if (e->vertid[0] == e->vertid[1]) {
      const int k = find_record(e->vertid[0]);
      if (k < 0) continue;
      edges[i].vertex_index[0] = edges[i].vertex_index[1] = k;
      std::vector<int>& list = vertices[static_cast<size_t>(k)].edge_index;
      for (size_t j = 0; j < list.size(); ++j) {
        if (list[j] == index) break;
        if (list[j] == -1) {
          list[j] = index;
          if (j + 1 < list.size()) list[j + 1] = index;
          break;
        }
      }
      continue;
    }
    for (int end = 0; end < 2; ++end) {
      const int k = find_record(e->vertid[end]);
      if (k < 0) continue;
      edges[i].vertex_index[end] = k;
      for (int& entry : vertices[static_cast<size_t>(k)].edge_index) {
        if (entry == index) break;
        if (entry == -1) {
          entry = index;
          break;
        }
      }
    }
  }
  for (Tol_vertex_record& v : vertices) {
    if (v.edge_index.empty()) continue;
    const int k = std::min<int>(v.count, static_cast<int>(v.surface.size()));
    for (int s = 0; s < k && s < static_cast<int>(v.corner.size()); ++s) {
      int codes[2] = {0, 0};
      int found = 0;
      // The first two linked edges lying on the surface supply the codes. A corner needs one code
      // from 1 and 2 and one from 3 and 4; any other pair, or fewer than two edges, leaves the
      // corner as it was.
      for (int e : v.edge_index) {
        if (found == 2) break;
        if (e < 0 || e >= static_cast<int>(edges.size())) continue;
        const Tol_edge_record& er = edges[static_cast<size_t>(e)];
        if (er.surface[0] == v.surface[s]) codes[found++] = er.iso_code[0];
        else if (er.surface[1] == v.surface[s]) codes[found++] = er.iso_code[1];
      }
      if (found < 2) continue;
      // Sorting makes the result independent of edge order: codes 4 and 1 become 1 and 4 and give
      // corner 3.
      if (codes[0] > codes[1]) std::swap(codes[0], codes[1]);
      if (codes[0] < 1 || codes[1] > 4) continue;
      if (codes[0] == 1 && codes[1] == 3) v.corner[s] = 1;
      else if (codes[0] == 1 && codes[1] == 4) v.corner[s] = 3;
      else if (codes[0] == 2 && codes[1] == 3) v.corner[s] = 2;
      else if (codes[0] == 2 && codes[1] == 4) v.corner[s] = 4;
    }
  }
  return 0;
}

// Tangency 2 has to be tested before the sum, which would otherwise add 100 for it. With two faces
// and iso codes 1 and 3, tangency 1 gives 113 and tangency 3 gives 213; a single face with iso
// code 3 gives 1003.
int edge_type_and_form(int nface, const Tol_edge_record& edge) {
  if (nface < 2) return 1000 + edge.iso_code[0];
  if (edge.tangency == 2) return 1;
  return 100 + 10 * edge.iso_code[0] + edge.iso_code[1] + (edge.tangency > 1 ? 100 : 0);
}

// Corners give 1 to 4, the u sides 5 and 6, the v sides 7 and 8, and the interior 0. A point at
// umax and vmin has side_u 2 and side_v 1, hence 2 + 2 * 0 = 2.
int vertex_corner_code(double u, double v, double umin, double vmin, double umax, double vmax) {
  // The tolerance scales with the range, and the comparison is strict, so a range of zero width
  // matches no side.
  const double tu = 1e-4 * (umax - umin);
  const double tv = 1e-4 * (vmax - vmin);
  int side_u = 0;  // 1 at umin, 2 at umax
  if (std::fabs(u - umin) < tu) side_u = 1;
  else if (std::fabs(u - umax) < tu) side_u = 2;
  int side_v = 0;
  if (std::fabs(v - vmin) < tv) side_v = 1;
  else if (std::fabs(v - vmax) < tv) side_v = 2;
  if (side_u && side_v) return side_u + 2 * (side_v - 1);
  if (side_u) return 4 + side_u;
  if (side_v) return 6 + side_v;
  return 0;
}

namespace {

// Works in place on interleaved (u, v) pairs. Each value is compared with its already shifted
// predecessor, so a shift carries on along the row, but a point moves by one step at most.
void unwrap(double* uv, int n, int direction, double threshold, double step) {
  if (!uv || n < 2 || (direction != 1 && direction != 2)) return;
  const int c = direction - 1;
  for (int i = 1; i < n; ++i) {
    double& value = uv[2 * i + c];
    const double previous = uv[2 * (i - 1) + c];
    if (value - previous > threshold) value -= step;
    else if (previous - value > threshold) value += step;
  }
}

}  // namespace

void unwrap_angle_params(double* uv, int n, int direction) {
  // With the limit at 6.2, a fall from 6.27 to 0.02 is a jump of 6.25 and becomes about 6.303; a
  // jump of 6.1 is taken as real and stays.
  unwrap(uv, n, direction, 6.2, 2.0 * std::numbers::pi);
}

void unwrap_periodic_params(double* uv, int n, int direction, const double box[4]) {
  // The box is ordered umin, vmin, umax, vmax. For a period of 4 the limit is 3.6, so 0.1
  // following 3.9 becomes 4.1.
  const double period = direction == 1 ? box[2] - box[0] : box[3] - box[1];
  if (!(period > 0.0)) return;
  unwrap(uv, n, direction, 0.9 * period, period);
}

int clear_solid_tol_attributes(GCO_block_struct* block, int solid) {
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s || !s->nfaces || !s->faceid) return 0;
  int total = 0;
  for (int sh = 0; sh < s->nshells; ++sh) total += std::max(0, s->nfaces[sh]);
  for (int k = 0; k < total; ++k) {
    const int face = s->faceid[k];
    const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f) continue;
    for (int code : {FACE_EDGE_ANGLES_CODE, FACE_SLIVER_WIDTH_CODE, FACE_EDGE_EDGE_WIDTH_CODE})
      delete_first_row(block, face, code);
    // A face can carry several rows of these codes, so they are deleted until none is found, with
    // 100 as the bound should a deletion keep succeeding.
    for (int code : {FACE_SELF_INTERSECT_CODE, FACE_MIN_WIDTH_CODE, FACE_SPLIT_DOMAINS_CODE})
      for (int pass = 0; pass < 100 && delete_first_row(block, face, code); ++pass) {
      }
    const int n = face_use_count(f);
    for (int i = 0; f->edgeptr && i < n; ++i) {
      const int id = f->edgeptr[i];
      if (id <= 0) continue;
      const EDGE* e = brep_record<EDGE>(block, id, GCO_EDGE);
      if (!e) continue;
      // An edge shared by two faces is reached twice; the second visit finds its rows gone and
      // does nothing.
      for (int code : {EDGE_TOL_CODE, FACE_EDGE_TOL_CODE, EDGE_CURVE_LENGTH_CODE,
                       EDGE_TYPE_AND_FORM_CODE})
        delete_first_row(block, id, code);
      for (int end = 0; end < 2; ++end)
        for (int code : {VERTEX_TOL_CODE, VERTEX_CURVE_TOL_CODE})
          delete_first_row(block, e->vertid[end], code);
    }
  }
  return 0;
}
