// Edge tolerances and their improvement, edge pcurves simplified into lines
// and arcs, and the outward vote of a shell.
#include "geometry/brep/analysis/edge_simplification.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/analysis/edge_tolerance_workers.h"
#include "geometry/brep/analysis/edge_tolerances.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "geometry/brep/analysis/viewer_tol_rows.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/surface/surface_inversion.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

// The vote rests on geometry: at the shell's vertex of largest x the outward normal should lean
// towards +x, and likewise for y and z. An axis where a face normal can be measured gives +1 or
// -1. Votes of +1, +1 and -1 sum to 1, outwards; with one axis lost, +1 and -1 cancel and -1 is
// returned.
int shell_orientation_vote(GCO_block_struct* block, int solid, int shell, int* vote) {
  *vote = 0;
  const BREPSOL* s = brep_record<BREPSOL>(block, solid, GCO_BREPSOL);
  if (!s || s->complet != 0 || shell < 0 || shell >= s->nshells || !s->nfaces || !s->faceid)
    return -1;
  // faceid holds the faces shell after shell, so with nfaces 6 and 4 shell 1 starts at 6.
  int at = 0;
  for (int k = 0; k < shell; ++k) at += s->nfaces[k];

  // The vertices of largest x, y and z (the earlier one on a tie).
  int extreme[3] = {0, 0, 0};
  double best[3] = {-1000000, -1000000, -1000000};
  const auto consider = [&](int id) {
    const VERTEX* v = brep_record<VERTEX>(block, id, GCO_VERTEX);
    if (!v) return;
    for (int k = 0; k < 3; ++k)
      if (v->org[k] > best[k]) best[k] = v->org[k], extreme[k] = id;
  };
  for (int j = 0; j < s->nfaces[shell]; ++j) {
    const int face = s->faceid[at + j];
    const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f || !f->edgeptr) continue;
    const int n = sum_counts(f->nedges, f->ndom);
    for (int i = 0; i < n; ++i) {
      const int use = f->edgeptr[i];
      // A negative use names a vertex instead of an edge; 0 is skipped.
      if (use < 0) {
        consider(-use);
      } else if (use > 0) {
        const EDGE* e = brep_record<EDGE>(block, use, GCO_EDGE);
        // An edge is taken from its first face alone, which saves looking at a shared edge's
        // vertices again from the other face.
        if (e && e->faceid[0] == face) {
          consider(e->vertid[0]);
          consider(e->vertid[1]);
        }
      }
    }
  }

  int sum = 0;
  for (int k = 0; k < 3; ++k) {
    const VERTEX* v = brep_record<VERTEX>(block, extreme[k], GCO_VERTEX);
    if (!v) continue;
    // The faces of the vertex's edges, each once.
    std::vector<int> faces;
    for (int j = 0; j < v->ncurves && v->edgelist; ++j) {
      const EDGE* e = brep_record<EDGE>(block, v->edgelist[j], GCO_EDGE);
      for (int m = 0; e && m < e->nface && m < 2; ++m) {
        bool seen = false;
        for (int g : faces) seen = seen || g == e->faceid[m];
        if (!seen) faces.push_back(e->faceid[m]);
      }
    }
    // Starting below zero lets a normal with no part along the axis count as measured, so size >=
    // 0 later means that at least one face gave a normal.
    double size = -1, candidate = 0;
    for (int face : faces) {
      const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
      if (!f) continue;
      double eval[9], uv[2] = {0, 0}, normal[3];
      if (surface_point_to_uv(v->org, block, f->surfid, 1e-5, 0, 1, eval, uv) != 0) continue;
      if (cross_product_tol(&eval[3], &eval[6], normal, 1e-5) != 0) continue;
      // The face most square to the axis decides, since a normal almost across it could get either
      // sign through rounding. dirn applies the face's sense to the surface normal.
      if (std::fabs(normal[k]) > size) {
        size = std::fabs(normal[k]);
        candidate = f->dirn * normal[k];
      }
    }
    if (size >= 0) sum += candidate > 0 ? 1 : -1;
  }
  if (sum == 0) return -1;
  *vote = sum > 0 ? 1 : -1;
  return 0;
}

namespace {

int surface_of(GCO_block_struct* block, int face) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  return f ? f->surfid : -1;
}

int slot_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.raw = true});
}

}  // namespace

// The result is written only on success. An edge of one face passes -1 as its second surface.
int get_edge_tolerance(GCO_block_struct* block, int edge, double* tolerance) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e || e->nface < 1) return -1;
  double range[2];
  // A failed range becomes 0 to -1, a reversed interval, so the worker is not handed uninitialised
  // values.
  if (edge_param_range(block, edge, range) != 0) range[0] = 0, range[1] = -1;
  const int s1 = surface_of(block, e->faceid[0]);
  const int s2 = e->nface == 2 ? surface_of(block, e->faceid[1]) : -1;
  int form, iso1, iso2;
  double v1, v2, face_gap, g1, g2, box[8];
  if (compute_edge_tolerances(block, e->curvid, s1, s2, range, &form, &iso1, &iso2, &v1, &v2,
                              &face_gap, &g1, &g2, box) != 0)
    return -1;
  *tolerance = std::max(g1, g2);
  return 0;
}

// A 0 from a conic worker means the edge needs no refit; with -1 the curve is refitted. The curve
// comes before the vertices, because the refit starts from their present positions, and its error
// returns before they are moved.
int improve_edge_tolerance(GCO_block_struct* block, int edge, double tolerance) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e || e->nface != 2) return -1;
  const int s1 = surface_of(block, e->faceid[0]), s2 = surface_of(block, e->faceid[1]);
  const int t1 = slot_type(block, s1), t2 = slot_type(block, s2);
  const auto pair = [&](int a, int b) { return (t1 == a && t2 == b) || (t1 == b && t2 == a); };
  int special = -1;
  if (pair(GCO_PLANE, GCO_SREVOLUTION)) special = plane_srev_edge_conic(block, edge, s1, s2, tolerance);
  else if (pair(GCO_PLANE, GCO_TCYLINDER)) special = plane_tcyl_edge_conic(block, edge, s1, s2, tolerance);
  if (special != 0) {
    const int rc = refit_edge_pcurve_to_surfaces(block, edge, s1, s2, tolerance);
    if (rc != 0) return rc;
  }
  for (int end = 0; end < 2; ++end) {
    const int v = e->vertid[end];
    const VERTEX* vx = brep_record<VERTEX>(block, v, GCO_VERTEX);
    if (!vx) continue;
    // A vertex with exactly two edges can move onto both surfaces. Where other edges meet, the
    // point has to suit them too, so it is fitted to its curves instead, as it also is when the
    // move fails.
    if (vx->ncurves != 2 || massage_vertex_to_surfaces(block, v, s1, s2, tolerance) != 0)
      check_vertex_on_curves(block, v, tolerance);
  }
  return 0;
}

// The counts are added to, not reset, so the caller passes them zeroed or gets a running total.
int simplify_solid_edge_curves(GCO_block_struct* block, int solid, double t, bool report,
                               Edge_simplification_counts* counts) {
  if (clear_solid_tol_attributes(block, solid) != 0) return -1;
  if (check_viewer_tols(block, solid, 0.1 * t, 0.1 * t, 0.1 * t) != 0) return -1;
  report_edge_tol_improvement(block, solid, 0.1 * t, 0);
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s || !s->nfaces || !s->faceid) return 0;
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  const int nfaces = sum_counts(s->nfaces, s->nshells);
  for (int k = 0; k < nfaces; ++k) {
    const int face = s->faceid[k];
    const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f || !f->edgeptr) continue;
    const int n = sum_counts(f->nedges, f->ndom);
    for (int i = 0; i < n; ++i) {
      const EDGE* e = f->edgeptr[i] > 0 ? brep_record<EDGE>(block, f->edgeptr[i], GCO_EDGE) : nullptr;
      if (!e || e->faceid[0] != face || slot_type(block, e->curvid) != GCO_PCURVE) continue;
      HEntity_definition& slot = block->gco_data[e->curvid];
      PCURVE* pc = static_cast<PCURVE*>(slot.entity);
      if (!pc) continue;
      ++counts->visited;
      STRING* line = nullptr;
      CONIC* arc = nullptr;
      // Straightness is tried first, so a curve that would pass both tests becomes a STRING.
      if (pcurve_is_straight(pc, t, &line) == 0 && line) {
        // This frees the old curve, so pc must not be used afterwards. The slot number stays,
        // which keeps the edge's curvid valid, and the header type must change together with the
        // record because it tells which kind of record the slot holds.
        free_entity_data(block->gco_data, e->curvid);
        slot.entity = line;
        slot.header->entity_type = GCO_STRING;
        ++counts->lines;
        if (report) log_info("SIMP : Pcurve entity %d changed to string\n", e->curvid);
      } else if (pcurve_to_arc(pc, t, &arc) == 0 && arc) {
        // The limit is scaled by the units setting: with units 25.4 it is about 3937, so an arc of
        // radius 4000 is freed and the PCURVE stays.
        if (arc->hmajor < 100000 / units) {
          free_entity_data(block->gco_data, e->curvid);
          slot.entity = arc;
          slot.header->entity_type = GCO_CONIC;
          ++counts->arcs;
          if (report) log_info("SIMP : Pcurve entity %d changed to arc\n", e->curvid);
        } else {
          free_conic(&arc);
        }
      }
    }
  }
  return 0;
}

// Each solid gets fresh counts, which are dropped here. Solids already simplified keep their new
// curves when a later one fails.
int simplify_edge_curves_and_tols(GCO_block_struct* block, int count, double t) {
  for (int id = 0; id < count && id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || !slot.header) continue;
    if (slot.header->entity_type != GCO_BREPSOL && slot.header->entity_type != GCO_OPENSOL) continue;
    Edge_simplification_counts counts;
    // A solid whose rows cannot be measured ends the pass, and the caller
    // hears of it.
    if (simplify_solid_edge_curves(block, id, t, false, &counts) != 0) return -1;
  }
  return 0;
}
