// Work records, tolerances and debug switch of the solid fix.
#include "geometry/solidfix/fix_records.h"

#include "gco/model/block_references.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "platform/os/os_env.h"

// Allocates and frees the arrays of vertex records, counts a vertex's edges by type, derives the
// two fix tolerances and marks curves with a target surface. A vertex record owns its four arrays
// between the allocation and the release, and the edge counts read one of them together with the
// vertex's own record in the block.
int fix_debug_flag = 0;

int update_fix_debug_flag() {
  // The || binds tighter than the ?:, so either variable gives 1; only presence is tested, so a
  // value of "0" also switches the flag on.
  fix_debug_flag = os_getenv("DEBUG_FIX_SOLID") != nullptr || os_getenv("VX_DEBUG_FIX_SOLID") != nullptr ? 1 : 0;
  return fix_debug_flag;
}

int alloc_vertex_check_rec(VERTEX_CHECK_REC* record, int ns, int ncurves) {
  if (!record || ns < 0 || ncurves < 0) return -1;
  // The old pointers are released here, so a new record must have them nulled before its first
  // call.
  free_vertex_check_rec(record);
  // At least one entry each, so that an empty vertex still owns its arrays.
  const std::size_t s = static_cast<std::size_t>(ns > 0 ? ns : 1);
  const std::size_t c = static_cast<std::size_t>(ncurves > 0 ? ncurves : 1);
  record->surfaces = static_cast<int*>(gco_calloc(s, sizeof(int)));
  record->distances = static_cast<double*>(gco_calloc(s, sizeof(double)));
  record->corners = static_cast<int*>(gco_calloc(s, sizeof(int)));
  record->edges = static_cast<int*>(gco_calloc(c, sizeof(int)));
  if (!record->surfaces || !record->distances || !record->corners || !record->edges) {
    free_vertex_check_rec(record);
    return -1;
  }
  // Stays 0 for an empty vertex, although its arrays have one entry.
  record->ns = ns;
  return 0;
}

void free_vertex_check_rec(VERTEX_CHECK_REC* record) {
  if (!record) return;
  gco_free_and_null(record->surfaces);
  gco_free_and_null(record->distances);
  gco_free_and_null(record->corners);
  gco_free_and_null(record->edges);
  record->ns = 0;
}

namespace {

int count_vertex_edges_of_type(GCO_block_struct* block, const VERTEX_CHECK_REC& vertex,
                               const EDGE_CHECK_REC* edges, int nedges, int type) {
  const auto* v = static_cast<const VERTEX*>(
      block ? typed_record(block->gco_data, block->num_ents, vertex.vertex_id, GCO_VERTEX) : nullptr);
  if (!v || !vertex.edges || !edges) return 0;
  int count = 0;
  // The bound comes from the block, so the edge array must have been allocated for at least that
  // many curves.
  for (int k = 0; k < v->ncurves; ++k) {
    const int e = vertex.edges[k];
    if (e >= 0 && e < nedges && edges[e].type == type) ++count;
  }
  return count;
}

}  // namespace

int vertex_sharp_edge_count(GCO_block_struct* block, const VERTEX_CHECK_REC& vertex,
                            const EDGE_CHECK_REC* edges, int nedges) {
  return count_vertex_edges_of_type(block, vertex, edges, nedges, EDGE_SHARP);
}

int vertex_mixed_edge_count(GCO_block_struct* block, const VERTEX_CHECK_REC& vertex,
                            const EDGE_CHECK_REC* edges, int nedges) {
  return count_vertex_edges_of_type(block, vertex, edges, nedges, EDGE_MIXED);
}

Fix_tolerances body_builder_fix_tolerances(double heal_value, double units, double kernel_scale) {
  const double u = units > 0 ? units : 1.0;
  // With 1000 millimetres per unit and no heal value, the heal tolerance is 0.001 / 1000 = 1e-6.
  return {heal_value > 0 ? heal_value : 0.001 / u, 2.5e-10 * kernel_scale};
}

void set_pcurve_fix_target(PCURVE* curve, int surface) {
  if (!curve) return;
  // A negative id names no surface: the mark is taken off.
  set_edge_curve_id(curve, 1, surface >= 0 ? surface : 0);
  set_edge_curve_id(curve, 2, surface >= 0 ? FIX_TARGET_MARK : 0);
}

int pcurve_fix_target(const PCURVE* curve) {
  int surface = 0, mark = 0;
  get_edge_curve_ids(curve, &surface, &mark);
  // The mark decides, because a cleared curve holds 0 in both words and 0 alone would pass as a
  // surface id.
  return mark == FIX_TARGET_MARK && surface >= 0 ? surface : -1;
}
