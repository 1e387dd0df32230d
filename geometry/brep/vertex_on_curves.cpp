#include "geometry/brep/vertex_on_curves.h"

#include <algorithm>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/curve_services.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"

namespace {

template <typename T>
T* record(GCO_block_struct* block, int id, int type) {
  if (id <= 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (slot.header == nullptr || slot.entity == nullptr || slot.header->entity_type != type) return nullptr;
  return static_cast<T*>(slot.entity);
}

// Trims the edge's curve at u at the vertex's end.
int trim_at(GCO_block_struct* block, const EDGE* e, int vertex, double u) {
  double a = 0, b = 0;
  if (get_curve_extents(block, e->curvid, &a, &b) != 0) return -1;
  const double mid = (a + b) / 2;
  if (e->vertid[0] == vertex && e->vertid[1] == vertex)
    return u > mid ? set_gco_curve_range(block, e->curvid, u - (b - a), u)
                   : set_gco_curve_range(block, e->curvid, u, u + (b - a));
  if (e->vertid[0] == vertex) return u < mid && u != a ? set_gco_curve_range(block, e->curvid, u, b) : 0;
  return u > mid && u != b ? set_gco_curve_range(block, e->curvid, a, u) : 0;
}

void raise_vertex_tolerance(HEntity_definition& slot, double value) {
  ATTRIBUTES* a = slot.attributes;
  if (a == nullptr) return;
  for (int k = 0; k < a->count; ++k) {
    ATTRIBUTE_ITEM& item = a->items[k];
    if (item.code == 5002 && item.value_type == 'd' && item.nvalues > 0 && item.values[0].d < value)
      item.values[0].d = value;
  }
}

}  // namespace

int check_vertex_on_curves(GCO_block_struct* block, int vertex, double tol) {
  VERTEX* v = record<VERTEX>(block, vertex, GCO_VERTEX);
  if (v == nullptr) return -1;
  struct Foot {
    const EDGE* edge;
    double u;
  };
  std::vector<Foot> feet;
  double largest = 0;
  for (int i = 0; i < v->ncurves; ++i) {
    const EDGE* e = record<EDGE>(block, v->edgelist[i], GCO_EDGE);
    if (e == nullptr) return -1;
    // An edge closed on the vertex is trimmed once.
    if (std::any_of(feet.begin(), feet.end(), [&](const Foot& f) { return f.edge == e; })) continue;
    double foot[3], u = 0, d = 0;
    if (project_point_gco_curve(block, e->curvid, v->org, foot, &u, &d) != 0) return -1;
    feet.push_back(Foot{e, u});
    largest = std::max(largest, d);
  }
  int sum = 0;
  for (const Foot& f : feet) sum += trim_at(block, f.edge, vertex, f.u);
  if (largest > 0.9 * tol) raise_vertex_tolerance(block->gco_data[vertex], largest);
  return sum;
}
