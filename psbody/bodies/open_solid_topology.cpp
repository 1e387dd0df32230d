// An open solid made as one kernel sheet body with its topology.
#include "psbody/bodies/open_solid_topology.h"

#include <cstdlib>

#include "gco/model/gco_block.h"
#include "geometry/brep/topology/solid_copies.h"
#include "geometry/solidfix/solid_fix.h"
#include "platform/os/os_env.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_mending.h"
#include "platform/parasolid/api/kernel_preparing.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/ps_body_checks.h"
#include "psbody/geometry/ps_body_geometry.h"
#include "psbody/reports/ps_check_report.h"
#include "psbody/bodies/ps_identity.h"
#include "psbody/bodies/ps_topology.h"
#include "psbody/bodies/tolerant_modelling.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

void delete_body(int body, Ps_made_geometry& made) {
  made.undo();
  int ifail = 0;
  if (body) DELENT(&body, &ifail);
}

}  // namespace

int create_open_solid_topol_ps(GCO_block_struct* block, int solid, int* body) {
  if (body) *body = 0;
  if (!block || solid < 0 || solid >= block->num_ents) return -1;
  const int level = tolmod_level();
  if (const char* debug = os_getenv("VXL_DEBUG"); debug && std::atoi(debug) > 1)
    log_debug("<PS_INFO> - non_assoc = %d, tol_model_ps = %d\n", run_settings.non_assoc,
              run_settings.parasolid.pstolmodel);
  const int row = identity_id_mode ? find_identity_table_row(block->gco_data[solid].he_id) : -1;

  // Healing works on a copy when one can be made.
  GCO_block_struct* source = block;
  int source_solid = solid;
  Owned_block healed;
  if (run_settings.parasolid.heal) {
    if (copy_brep_block(block, solid, &healed.block) == 0) {
      healed.used = true;
      source = &healed.block;
      source_solid = 0;
    }
    const double tolerance =
        run_settings.parasolid.heal_tol >= 0 ? run_settings.parasolid.heal_tol : 0.001 / run_settings.units;
    if (fix_solid(source, source_solid, tolerance, 2.5e-10 * run_settings.scale) != 0)
      log_error(own_text, "Unsuccessful result for healing process\n");
  }
  if (level) {
    double largest = 0;
    if (compute_tolmod_tolerances(source, source_solid, &largest) != 0)
      log_error("Error in edge and vertex tolerance calcs for tolerant modelling\n");
    if (run_settings.parasolid.vertex_check && apply_vertex_tol_mult(source, source_solid) != 0)
      log_error("Error in checks for vertex edge curve tolerance\n");
  }

  Owned_block work;
  if (copy_brep_block(source, source_solid, &work.block) != 0) return -1;
  work.used = true;
  Ps_topology topology;
  if (create_ps_sheet_topology(&work.block, &topology) != 0) return -1;
  const int made_body = topology.tags[0];

  Ps_made_geometry made;
  {
    Ps_relaxed_attach_checks relaxed;
    Ps_attach_context c;
    c.block = &work.block;
    c.solid = solid;
    c.owner = "opensolid";
    c.builder = Ps_builder::open_solid;
    c.identity_row = row;
    c.system = find_ps_system_attributes();
    c.made = &made;
    lookup_ps_he_id_attribute();
    if (attach_ps_body_geometry(c, 0, topology) != 0) {
      delete_body(made_body, made);
      return -1;
    }
  }
  if (level) {
    for (size_t i = 0; i < topology.edges.size(); ++i)
      set_ps_edge_tolerance(&work.block, topology.edges[i],
                            &topology.tags[static_cast<size_t>(topology.first_edge()) + i], level);
    for (size_t i = 0; i < topology.vertices.size(); ++i)
      set_ps_vertex_tolerance(&work.block, topology.vertices[i],
                              &topology.tags[static_cast<size_t>(topology.first_vertex()) + i]);
  }

  Ps_check_lists faults;
  if (!run_settings.parasolid.nocheck) {
    faults.check(made_body);
    if (faults.count > 0 && level)
      log_info("INFO : CHCKEN returns error %d (%d faults) for sheet body tag %d\n", faults.fault, faults.count,
               made_body);
    if (faults.count > 0) {
      bool mended = false, attempted = false;
      int mend_fault = 0, return_code = 0;
      if (os_getenv("VX_PS_MEND")) {
        attempted = true;
        log_info("Solid mend attempt in progress\n");
        const int option = 1;
        int n = 0;
        MENDEN(&option, &made_body, &return_code, &n, &mend_fault);
        if (mend_fault == 0 && return_code == KERNEL_MEND_DONE) {
          log_info("Solid mend successful ");
          faults.check(made_body);
          if (faults.fault == 0 && faults.count == 0) {
            log_continue(" - CHCKEN OK\n");
            mended = true;
          } else {
            log_continue(" - but CHCKEN gives %d faults, ifail = %d\n", faults.count, faults.fault);
            delete_body(made_body, made);
            return -1;
          }
        }
      }
      if (!mended &&
          report_ps_check_faults(made_body, faults.tokens, faults.entities, faults.positions, faults.count,
                                 &work.block, 0, topology) != 10) {
        if (attempted) {
          log_error("CHCKEN gives %d errors - MENDEN returns %d, retcod = %d\n", faults.count, mend_fault,
                    return_code);
          log_error("Solid mend unsuccessful\n");
        }
        delete_body(made_body, made);
        return -1;
      }
    }
  }

  if (run_settings.parasolid.pssimp) simplify_ps_body(made_body);
  // A body the check report accepted stands: it is traced as made.
  log_ps_created_entity(0, work.block.gco_data[0].he_id, made_body, 0, "sheet body");
  if (run_settings.mprops) report_ps_body_mass_properties(made_body);
  if (body) *body = made_body;
  return 0;
}
