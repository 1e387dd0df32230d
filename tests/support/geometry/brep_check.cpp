// Consistency check of B-rep topology.
#include "tests/support/geometry/brep_check.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "gco/model/gco_block.h"
#include "gco/records/topology.h"
#include "geometry/eval/curve_eval.h"

namespace {

template <class T>
const T* record(GCO_block_struct* block, int id, int type) {
  if (id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != type) return nullptr;
  return static_cast<const T*>(slot.entity);
}

std::string at(const char* what, int id) { return std::string(what) + " " + std::to_string(id); }

double gap(const double a[3], const double b[3]) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

}  // namespace

std::vector<std::string> check_brep_topology(GCO_block_struct* block, int solid_id,
                                             const Brep_check_options& options) {
  std::vector<std::string> problems;
  auto fail = [&](const std::string& text) { problems.push_back(text); };
  const HEntity_definition& solid_slot = block->gco_data[solid_id];
  const int solid_type = solid_slot.header ? gco_dispatch_type(solid_slot.header->entity_type) : 0;
  if ((solid_type != GCO_BREPSOL && solid_type != GCO_OPENSOL) || !solid_slot.entity) {
    fail(at("no solid in slot", solid_id));
    return problems;
  }
  const BREPSOL* solid = static_cast<const BREPSOL*>(solid_slot.entity);
  const int nfaces = sum_counts(solid->nfaces, solid->nshells);
  std::set<int> face_ids(solid->faceid, solid->faceid + nfaces);
  std::set<int> edge_ids;

  // Faces and the edges they use.
  for (int face_id : face_ids) {
    const FACE* face = record<FACE>(block, face_id, GCO_FACE);
    if (!face) {
      fail(at("no FACE in slot", face_id));
      continue;
    }
    if (face->solid != solid_id) fail(at("face", face_id) + " names solid " + std::to_string(face->solid));
    int use = 0;
    for (int d = 0; d < face->ndom; ++d) {
      const int n = face->nedges[d];
      // Ends of every use with an edge: start and end vertex by direction.
      std::vector<std::pair<int, int>> ends;
      for (int k = 0; k < n; ++k, ++use) {
        const int e = face->edgeptr[use];
        if (e <= 0) continue;
        const EDGE* edge = record<EDGE>(block, e, GCO_EDGE);
        if (!edge) {
          fail(at("face", face_id) + " uses " + at("no EDGE in slot", e));
          continue;
        }
        edge_ids.insert(e);
        const bool named = std::find(edge->faceid, edge->faceid + std::min(edge->nface, 2),
                                     face_id) != edge->faceid + std::min(edge->nface, 2);
        if (!named) fail(at("edge", e) + " does not name " + at("face", face_id));
        const bool forward = face->direction[use] >= 1;
        ends.emplace_back(forward ? edge->vertid[0] : edge->vertid[1],
                          forward ? edge->vertid[1] : edge->vertid[0]);
      }
      for (std::size_t k = 0; k < ends.size(); ++k) {
        const auto& next = ends[(k + 1) % ends.size()];
        if (ends[k].second != next.first)
          fail(at("face", face_id) + " domain " + std::to_string(d) + " breaks after use " +
               std::to_string(k));
      }
    }
  }

  // Edges: their faces, vertices and curve ends.
  for (int e : edge_ids) {
    const EDGE* edge = record<EDGE>(block, e, GCO_EDGE);
    if (options.closed ? edge->nface != 2 : edge->nface < 1)
      fail(at("edge", e) + " has " + std::to_string(edge->nface) + " faces");
    for (int f = 0; f < std::min(edge->nface, 2); ++f) {
      const FACE* face = record<FACE>(block, edge->faceid[f], GCO_FACE);
      const int total = face ? sum_counts(face->nedges, face->ndom) : 0;
      const int uses = face ? static_cast<int>(std::count(face->edgeptr, face->edgeptr + total, e)) : 0;
      const int wanted = edge->nface == 2 && edge->faceid[0] == edge->faceid[1] ? 2 : 1;
      if (!face || !face_ids.count(edge->faceid[f]) || uses != wanted)
        fail(at("edge", e) + " names " + at("face", edge->faceid[f]) + " used " +
             std::to_string(uses) + " times");
    }
    const VERTEX* ends[2];
    for (int k = 0; k < 2; ++k) {
      ends[k] = record<VERTEX>(block, edge->vertid[k], GCO_VERTEX);
      if (!ends[k]) {
        fail(at("edge", e) + " has " + at("no VERTEX in slot", edge->vertid[k]));
        continue;
      }
      const int listed = static_cast<int>(
          std::count(ends[k]->edgelist, ends[k]->edgelist + ends[k]->ncurves, e));
      const int wanted = edge->vertid[0] == edge->vertid[1] ? 2 : 1;
      if (listed != wanted)
        fail(at("vertex", edge->vertid[k]) + " lists " + at("edge", e) + " " +
             std::to_string(listed) + " times");
    }
    double curve_ends[6];
    if (eval_gco_curve_ends(block, edge->curvid, curve_ends) != 0) {
      fail(at("edge", e) + " has no curve ends");
      continue;
    }
    for (int k = 0; k < 2; ++k)
      if (ends[k] && gap(ends[k]->org, curve_ends + 3 * k) > options.tolerance)
        fail(at("edge", e) + (k ? " ends " : " starts ") +
             std::to_string(gap(ends[k]->org, curve_ends + 3 * k)) + " off its vertex");
  }

  // Vertices: every listed edge names them.
  std::set<int> vertex_ids;
  for (int e : edge_ids) {
    const EDGE* edge = record<EDGE>(block, e, GCO_EDGE);
    vertex_ids.insert(edge->vertid[0]);
    vertex_ids.insert(edge->vertid[1]);
  }
  for (int v : vertex_ids) {
    const VERTEX* vertex = record<VERTEX>(block, v, GCO_VERTEX);
    if (!vertex) continue;
    for (int k = 0; k < vertex->ncurves; ++k) {
      const EDGE* edge = record<EDGE>(block, vertex->edgelist[k], GCO_EDGE);
      if (!edge || (edge->vertid[0] != v && edge->vertid[1] != v) ||
          !edge_ids.count(vertex->edgelist[k]))
        fail(at("vertex", v) + " lists " + at("edge", vertex->edgelist[k]) +
             " that does not end there");
    }
  }
  return problems;
}
