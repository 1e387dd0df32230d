// The writers' shared steps and the table of writers by primitive type.
#include "catia5/write/features/feature_writers.h"

#include <string>

#include "catia5/write/features/brep_primitives.h"
#include "catia5/write/features/dressup_features.h"
#include "catia5/write/features/groove_features.h"
#include "catia5/write/features/primitive_features.h"
#include "catia5/write/features/slot_features.h"
#include "catia5/write/features/surface_solids.h"
#include "catia5/write/features/sweep_features.h"
#include "catia5/write/features/transform_features.h"
#include "catia5/write/geometry/creation_log.h"
#include "platform/caa/core/caa_system.h"
#include "gco/records/features.h"
#include "runtime/core/progress.h"

// The factor is asked for again at each call, not kept. At a factor of 25.4, a stored radius of 2
// reaches the sketch as 50.8, while angles and directions must not be multiplied by it.
double feature_unit_factor() { return catia5_write_unit_scale(); }

int update_feature_guarded(const CATISpecObject_var& feature, const Update_lines& lines) {
  // A null feature gives 0, the same as a negative update result, so a caller that goes on for 0
  // or more has to test its handle too, as the pocket and prism writers do.
  if (!feature) return 0;
  try {
    CATXHContext frame;
    // This exit neither logs nor deactivates, whatever `lines.deactivate` says; only a caught
    // CATError does.
    if (feature->Update() < 0) return 0;
  } catch (CATError* error) {
    // The message is copied into a string of its own because it is printed after the error has
    // been released.
    const std::string text = error ? error->GetNLSMessage().ConvertToChar() : "";
    if (error) error->Release();
    log_error(lines.failed, text.c_str());
    if (lines.deactivate) {
      // A feature without this interface is not deactivated and the info line is left out; the
      // result is -1 in both cases.
      CATVar<CATIMechanicalProperties> properties{CATBaseUnknown_var(feature.get())};
      if (properties) {
        log_info("Info: Deactivating\n");
        properties->InActivate();
      }
    }
    return -1;
  }
  // The alias serves the creation line alone: a feature without one has still been updated and
  // still returns 1.
  CATVar<CATIAlias> alias{CATBaseUnknown_var(feature.get())};
  if (alias) log_info(lines.created, alias->GetAlias().ConvertToChar());
  return 1;
}

namespace {

// The kinds whose writers this leg does not have yet are named by the
// writer they wait for.
const Feature_writer_row rows[PSOL_MAX_TYPE + 1] = {
    {"", nullptr, nullptr},
    {"wr_sphere_CATIA5", "Primitive Sphere", wr_sphere_CATIA5},
    {"wr_cuboid_CATIA5", "Primitive Parallelepiped", wr_cuboid_CATIA5},
    {"wr_cylinder_CATIA5", "Primitive Cylinder", wr_cylinder_CATIA5},
    {"wr_cone_CATIA5", "Primitive Cone", wr_cone_CATIA5},
    {"wr_torus_CATIA5", "Primitive Torus", wr_torus_CATIA5},
    {"wr_vase_CATIA5", "Primitive Rotational Sweep", wr_vase_CATIA5},
    {"wr_pipe_prism_CATIA5", "Primitive Pipe", wr_pipe_prism_CATIA5},
    {"wr_prism_CATIA5", "Primitive Linear Sweep", wr_prism_CATIA5},
    {"wr_pyramid_CATIA5", nullptr, nullptr, wr_pyramid_CATIA5},
    {"", nullptr, nullptr},  // a plane: made by the dispatcher
    {"wr_offset_closed_surface_CATIA5", "Primitive Closed", nullptr, wr_offset_closed_surface_CATIA5},
    {"wr_offset_surface_CATIA5", "Primitive Offset", nullptr, wr_offset_surface_CATIA5},
    {"", "Unsupported Primitive Project", nullptr},
    {"remove_small_edge", "Unsupported Primitive Volume", nullptr, remove_small_edge},
    {"", "Unsupported Primitive Isolated Solid", nullptr},
    {"wr_hole_CATIA5", "Primitive Hole", wr_hole_feature_CATIA5},
    {"wr_slot_CATIA5", "Primitive Slot Unknown", wr_slot_CATIA5},
    {"wr_groove_CATIA5", "Primitive Groove", wr_groove_CATIA5},
    {"wr_pocket_CATIA5", "Primitive Pocket", wr_pocket_CATIA5},
    {"wr_pocket_CATIA5", "Primitive Boss", wr_pocket_CATIA5},
    {"wr_pocket_CATIA5", "Primitive Pad", wr_pocket_CATIA5},
    {"", nullptr, nullptr},
    {"wr_fillet_CATIA5", "Primitive Fillet", nullptr, wr_fillet_CATIA5},
    {"wr_draft_CATIA5", "Primitive Draft", nullptr, wr_draft_CATIA5},
    {"wr_chamfer_CATIA5", "Primitive Chamfer", nullptr, wr_chamfer_CATIA5},
    {"wr_shell_CATIA5", "Primitive Shell", nullptr, wr_shell_CATIA5},
    {"wr_sweep_prism_CATIA5", "Unsupported Primitive Sweep Along Guide Solid", wr_sweep_prism_CATIA5},
    {"wr_instance_CATIA5", "Primitive Instance", nullptr, wr_instance_CATIA5},
    {"wr_mirror_CATIA5", "Primitive Transform", nullptr, wr_mirror_CATIA5},
    {"", "Unsupported Primitive Variable Fillet", nullptr},
    {"wr_shell2_CATIA5", "Primitive Shell", nullptr, wr_shell2_CATIA5},
};

}  // namespace

const Feature_writer_row& feature_writer_row(int primitive_type) {
  // A type outside the table gets row 0, with an empty name and both writer pointers null, so the
  // reference can be used without a range test, but the pointers must be tested before a call.
  // With a table of 0 to 31, both -1 and 32 end here.
  if (primitive_type < 0 || primitive_type > PSOL_MAX_TYPE) return rows[0];
  return rows[primitive_type];
}
