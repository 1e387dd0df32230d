// One kernel solid body made from a GCO B-rep solid in one piece.
#include "psbody/bodies/primitive_body.h"

#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/degenerate_vertices.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/curves/partial_degeneracy.h"
#include "geometry/brep/topology/solid_copies.h"
#include "geometry/brep/analysis/solid_validation.h"
#include "geometry/brep/analysis/viewer_tol_rows.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "geometry/solidfix/solid_fix.h"
#include "geometry/surface/surface_boxes.h"
#include "platform/os/os_env.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/repairs/brep_preparation.h"
#include "psbody/repairs/edge_repairs.h"
#include "psbody/repairs/face_fix_loop.h"
#include "psbody/repairs/face_repairs.h"
#include "psbody/bodies/ps_body_checks.h"
#include "psbody/geometry/ps_body_geometry.h"
#include "psbody/reports/ps_check_report.h"
#include "psbody/bodies/ps_identity.h"
#include "psbody/bodies/ps_topology.h"
#include "psbody/bodies/tolerant_modelling.h"
#include "psbody/bodies/tolerant_short_edges.h"
#include "psbody/repairs/vertex_fixing.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// True when no use of the face has its (u, v) curve yet.
bool lacks_uv_curves(const FACE* f) {
  if (!f->edgecurve) return true;
  int total = 0;
  for (int d = 0; d < f->ndom; ++d) total += f->nedges[d];
  for (int k = 0; k < total; ++k)
    if (f->edgecurve[k]) return false;
  return true;
}

int solid_face_count(const BREPSOL* s) {
  int total = 0;
  for (int shell = 0; shell < s->nshells; ++shell) total += s->nfaces[shell];
  return total;
}

// The GCO-side preparation of the working solid before its topology is
// made.  -1 only when the B-rep preparation fails.
int prepare_solid(GCO_block_struct*& work, int& ws, Owned_block& prepared, int caller_solid) {
  const double u = run_settings.units;
  double min_tol = 1e-8;
  if (run_settings.parasolid.heal) {
    const double tolerance = run_settings.parasolid.heal_tol >= 0 ? run_settings.parasolid.heal_tol : 0.001 / u;
    min_tol = 2.5e-10 * run_settings.scale;
    if (fix_solid(work, ws, tolerance, min_tol) != 0) log_error(own_text, "Unsuccessful result for healing process\n");
  }
  if (trim_bow_tie_surfaces(work, ws) != 0) run_error_flag = 1;
  int degenerate = 0;
  if (process_degenerate_surfaces(work, ws, &degenerate, 0.05 / u) != 0)
    log_error(own_text, "Error in processing of degenerate surface vertices\n");

  if (const BREPSOL* s = brep_solid_record(work, ws)) {
    const int total = solid_face_count(s);
    for (int k = 0; k < total; ++k) {
      const int face = s->faceid[k];
      const FACE* f = brep_record<FACE>(work, face, GCO_FACE);
      if (!f) continue;
      int uclosed = 0, vclosed = 0;
      double box[4] = {0, 0, 0, 0};
      if (check_surface_closed(work, f->surfid, &uclosed, &vclosed, box) != 0 || (!uclosed && !vclosed)) continue;
      if (!lacks_uv_curves(f) || make_face_curvelist(work, face) == 0) continue;
      log_debug("INFO : failure to make_face_curvelist (sol=%d, face=%d)\n", ws, face);
      generate_face_edge_data(work, face);
    }
  }
  {
    Owned_block check;
    if (copy_brep_block(work, ws, &check.block) == 0) {
      check.used = true;
      validate_solids(&check.block, 0);
    }
  }
  if (run_settings.parasolid.fix_pdegen) {
    // Faces of partly collapsed psurfaces are split where a side collapses
    // over some spans only; the pieces join the face's shell.
    const int before = work->num_ents;
    std::vector<int> faces;
    if (const BREPSOL* s = brep_solid_record(work, ws)) faces.assign(s->faceid, s->faceid + solid_face_count(s));
    for (int face : faces) {
      const FACE* f = brep_record<FACE>(work, face, GCO_FACE);
      if (!f || !brep_record<PSURFACE>(work, f->surfid, GCO_PSURFACE)) continue;
      if (split_degenerate_surface_faces(work, face, 1e-5 / u) != 0)
        log_error(own_text, "Error in processing of partially degenerate surface\n");
    }
    if (work->num_ents > before)
      log_info("Partial Degen Fix has increased num_ents from %d to %d\n", before, work->num_ents);
  }

  if (fix_vertices_for_ps(work, ws) != 0) log_error(own_text, "Error in initial vertex fixing \n");
  if (!run_settings.parasolid.no_brep_prep) {
    int changed = 0, slots = 0;
    GCO_block_struct out{nullptr, 0, 0, -1};
    if (prepare_brep(work, ws, &changed, &out, &slots) != 0) {
      if (changed) free_gco_block(&out);
      log_error("Error in preparation of brep solid id %d for Parasolid\n", caller_solid);
      return -1;
    }
    if (changed) {
      prepared.block = out;
      prepared.used = true;
      work = &prepared.block;
      ws = 0;
    }
  }

  if (const int level = tolmod_level()) {
    if (fix_vertices_for_ps(work, ws) != 0) log_error(own_text, "Error in vertex fixing \n");
    if (run_settings.parasolid.ps_fix_small) {
      const double width = 0.0025 / u;
      if (check_viewer_tols(work, ws, width, width, width) != 0) {
        log_error(own_text, "Error in analysis for solid\n");
      } else {
        if (fix_solid_faces(work, width, ws) != 0) log_error(own_text, "Error in fix analysis for solid\n");
        clear_solid_tol_attributes(work, ws);
      }
    }
    double largest = min_tol;
    if (compute_tolmod_tolerances(work, ws, &largest) != 0)
      log_error(own_text, "Error in edge and vertex tolerance calcs for tolerant modelling\n");
    if (run_settings.parasolid.vertex_check && apply_vertex_tol_mult(work, ws) != 0)
      log_error(own_text, "Error in checks for vertex edge curve tolerance\n");
    merge_overlapping_vertices(work, ws, level);
  }

  if (const BREPSOL* s = brep_solid_record(work, ws)) {
    const int total = solid_face_count(s);
    for (int k = 0; k < total; ++k) trim_closed_face_surface(work, s->faceid[k]);
  }
  return 0;
}

void delete_body(int body, Ps_made_geometry& made) {
  made.undo();
  int ifail = 0;
  if (body) DELENT(&body, &ifail);
}

}  // namespace

int primitive_brep_to_ps_body(GCO_block_struct* block, int solid, int* body) {
  if (body) *body = 0;
  if (!block || !brep_record<BREPSOL>(block, solid, GCO_BREPSOL)) return -1;
  if (os_getenv("VXL_DEBUG")) log_info("<PS_INFO> - non_assoc = %d\n", run_settings.non_assoc);
  if (!ps_identity_attribute_tag) define_ps_identity_attributes();
  if (progress_switches.debug) {
    log_debug("INFO : Eval brep topology (sol %d)\n", solid);
    check_brep_validity(block, solid);
  }
  const int row = identity_id_mode ? find_identity_table_row(block->gco_data[solid].he_id) : -1;

  // The work goes on a copy of the solid when one can be made.
  Owned_block copy, prepared;
  GCO_block_struct* work = block;
  int work_solid = solid;
  if (copy_brep_block(block, solid, &copy.block) == 0) {
    copy.used = true;
    work = &copy.block;
    work_solid = 0;
  }
  if (prepare_solid(work, work_solid, prepared, solid) != 0) return -1;

  const int level = tolmod_level();
  Ps_topology topology;
  if (create_ps_solid_topology(work, work_solid, &topology) != 0) return -1;
  const int made_body = topology.tags[0];

  Ps_made_geometry made;
  {
    Ps_relaxed_attach_checks relaxed;
    Ps_attach_context c;
    c.block = work;
    c.solid = solid;
    c.owner = "solid";
    c.builder = Ps_builder::solid;
    c.identity_row = row;
    c.system = find_ps_system_attributes();
    c.made = &made;
    c.repair_refused_surfaces = true;
    if (attach_ps_body_geometry(c, work_solid, topology) != 0) {
      delete_body(made_body, made);
      return -1;
    }
  }

  int mark_fault = 0;
  if (level) {
    ROLSMK(&mark_fault);
    for (size_t i = 0; i < topology.edges.size(); ++i)
      set_ps_edge_tolerance(work, topology.edges[i], &topology.tags[static_cast<size_t>(topology.first_edge()) + i],
                            level);
    for (size_t i = 0; i < topology.vertices.size(); ++i)
      set_ps_vertex_tolerance(work, topology.vertices[i],
                              &topology.tags[static_cast<size_t>(topology.first_vertex()) + i]);
  }
  if (body) *body = made_body;

  Ps_check_lists faults;
  if (!run_settings.parasolid.nocheck) {
    faults.check(made_body);
    if (faults.count > 0 && level) {
      if (mark_fault != 0) {
        log_error("Error %d in roll mark setting for tolerant modelling\n", mark_fault);
      } else {
        for (int factor = 2; factor <= 4 && faults.count > 0; ++factor) {
          if (retry_ps_tolerances(faults.tokens, faults.entities, faults.count, factor * level, work, topology) != 0)
            break;
          faults.check(made_body);
        }
      }
    }
    if (faults.count > 0 && report_ps_check_faults(made_body, faults.tokens, faults.entities, faults.positions,
                                                   faults.count, work, work_solid, topology) != 10) {
      log_error("CHCKEN gives %d errors - MENDEN returns %d\n", faults.count, faults.fault);
      log_error(own_text, "Solid mend unsuccessful\n");
      delete_body(made_body, made);
      if (body) *body = 0;
      return -1;
    }
  }

  if (run_settings.parasolid.pssimp) simplify_ps_body(made_body);
  log_ps_created_entity(solid, block->gco_data[solid].he_id, made_body, 0, "solid body");
  if (run_settings.mprops) report_ps_body_mass_properties(made_body);
  return 0;
}
