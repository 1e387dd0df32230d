// Reports of the kernel's findings on a body made from a GCO solid.
#include "psbody/ps_check_report.h"

#include "gco/records/brep_topology.h"
#include "geometry/brep/brep_slots.h"
#include "platform/parasolid/kernel_codes.h"
#include "runtime/core/progress.h"

namespace {

const VERTEX* listed_vertex(GCO_block_struct* block, int count, const int* ids, int k) {
  if (!block || !ids || k < 0 || k >= count) return nullptr;
  return brep_record<VERTEX>(block, ids[k], GCO_VERTEX);
}

// The position of a face in the face list of the solid, or `last` when it
// is not there.
int face_position(GCO_block_struct* block, int solid, int face, int last) {
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return last;
  const int n = sum_counts(s->nfaces, s->nshells);
  for (int k = 0; k < n; ++k)
    if (s->faceid[k] == face) return k;
  return last;
}

}  // namespace

int report_non_manifold_vertex(int state, int failing, int vertex_count, const int* vertex_ids, int first_vertex,
                               GCO_block_struct* block) {
  if (state != KERNEL_STATE_NON_MANIFOLD) return 0;
  log_error("Non manifold vertex error\n");
  const int k = failing - first_vertex;
  if (const VERTEX* v = listed_vertex(block, vertex_count, vertex_ids, k - 1)) {
    log_error("Vertex at %f %f %f\n", v->org[0], v->org[1], v->org[2]);
    log_error("Vertex has %d edges\n", v->ncurves);
    int last = k;
    for (int i = 0; i < v->ncurves && v->edgelist; ++i) {
      const int edge = v->edgelist[i];
      const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
      const int f0 = e ? e->faceid[0] : -1, f1 = e ? e->faceid[1] : -1;
      const int i0 = face_position(block, v->solid, f0, last);
      last = i0;
      const int i1 = face_position(block, v->solid, f1, last);
      last = i1;
      log_error(" edge %d - faces %d %d, index %d %d\n", edge, f0, f1, i0, i1);
    }
  } else {
    log_error("Cannot locate vertex coords - failid %d\n", failing);
  }
  if (const VERTEX* v = listed_vertex(block, vertex_count, vertex_ids, k))
    log_error("Next vertex at %f %f %f\n", v->org[0], v->org[1], v->org[2]);
  if (const VERTEX* v = listed_vertex(block, vertex_count, vertex_ids, k - 2))
    log_error("Last vertex at %f %f %f\n", v->org[0], v->org[1], v->org[2]);
  return 0;
}
