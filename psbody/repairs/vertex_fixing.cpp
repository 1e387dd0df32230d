// The vertex fixing before a kernel body is made.
#include "psbody/repairs/vertex_fixing.h"

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "psbody/repairs/edge_repairs.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Trims the edge's pcurve once: true when something was cut off.
bool trim_edge_pcurve(GCO_block_struct* block, const EDGE* e) {
  const int curve = e->curvid;
  if (curve < 0 || curve >= block->num_ents) return false;
  HEntity_definition& slot = block->gco_data[curve];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != GCO_PCURVE || !slot.entity || slot.tg_id == -2)
    return false;
  // Marked before the trimming and whatever its outcome, so an edge reached again through a vertex
  // or another face is passed over.
  slot.tg_id = -2;
  return trim_degenerate_pcurve_ends(static_cast<PCURVE*>(slot.entity), 1e-5 / run_settings.units) > 0;
}

}  // namespace

int fix_vertices_for_ps(GCO_block_struct* block, int solid) {
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return 0;
  // faceid lists the faces of the shells one after another, so one loop over the sum reaches them
  // without shell offsets.
  int total = 0;
  for (int shell = 0; shell < s->nshells; ++shell) total += s->nfaces[shell];
  const double tol = 1e-4 / run_settings.units;
  for (int k = 0; k < total; ++k) {
    const int face = s->faceid[k];
    const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f) continue;
    // Counts on through the loops of the face, as edgeptr and direction are indexed over the whole
    // face.
    int use = 0;
    for (int d = 0; d < f->ndom; ++d)
      for (int i = 0; i < f->nedges[d]; ++i, ++use) {
        const int edge = f->edgeptr[use];
        const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
        // The signs alone: a product of the two ints may not fit in one.
        const bool along = (f->direction[use] > 0 && f->dirn > 0) || (f->direction[use] < 0 && f->dirn < 0);
        if (!e || (!along && e->nface != 1)) continue;
        if (run_settings.parasolid.fix_degen) {
          if (trim_edge_pcurve(block, e)) log_debug("INFO : degen pcurve %d (edge %d) fixed\n", e->curvid, edge);
          // The neighbours are trimmed before the vertex is checked, so that the check meets
          // curves whose ends have already settled.
          for (int end = 0; end < 2; ++end) {
            const VERTEX* v = brep_record<VERTEX>(block, e->vertid[end], GCO_VERTEX);
            for (int j = 0; v && j < v->ncurves; ++j) {
              const EDGE* other = brep_record<EDGE>(block, v->edgelist[j], GCO_EDGE);
              if (other && trim_edge_pcurve(block, other)) log_debug("INFO : degen pcurve %d fixed\n", other->curvid);
            }
          }
        }
        for (int end = 0; end < 2; ++end) {
          const int vertex = e->vertid[end];
          const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
          // A vertex where five edges meet is handled from the first edge in its list and passed
          // over from the other four.
          if (!v || v->ncurves < 1 || v->edgelist[0] != edge) continue;
          check_vertex_on_curves(block, vertex, tol);
          fix_folded_vertex(block, face, vertex);
        }
      }
  }
  return 0;
}
