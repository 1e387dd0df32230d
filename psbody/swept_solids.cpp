// Sweep primitives as kernel bodies.
#include "psbody/swept_solids.h"

#include <cmath>

#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/primitives/contour_end_poles.h"
#include "geometry/primitives/linear_sweep.h"
#include "geometry/primitives/revolved_sweep.h"
#include "math/vectors.h"
#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_geometry.h"
#include "platform/parasolid/kernel_lists.h"
#include "platform/parasolid/kernel_session.h"
#include "platform/parasolid/kernel_solids.h"
#include "platform/parasolid/kernel_topology.h"
#include "psbody/contour_bodies.h"
#include "psbody/primitive_body.h"
#include "psbody/ps_curves.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

template <class T>
T* sweep_of(GCO_block_struct* block, int slot, int type) {
  if (!block || slot < 0 || slot >= block->num_ents) return nullptr;
  const HEntity_definition& s = block->gco_data[slot];
  if (!s.header || !s.entity || s.header->entity_type != GCO_PRIMSOL) return nullptr;
  PRIMSOL* psol = static_cast<PRIMSOL*>(s.entity);
  return psol->prim_type == type ? static_cast<T*>(psol->primitive) : nullptr;
}

void delete_entity(int tag) {
  int ifail = 0;
  if (tag != 0) DELENT(&tag, &ifail);
}

void delete_bodies(std::vector<int>& bodies) {
  for (int body : bodies) delete_entity(body);
  bodies.clear();
}

// Moves the body by the transform and deletes the transform.
int apply_and_delete(int body, int transform) {
  int ifail = 0;
  APPTRA(&body, &transform, &ifail);
  delete_entity(transform);
  return ifail;
}

std::vector<int> all_contour_curves(const CONT_DEF* contour) {
  std::vector<int> ids;
  for (int c = 0; c < contour->ncsols; ++c)
    for (int d = 0; d < contour->csols[c]->ndoms; ++d) {
      const CONT_DOM* dom = contour->csols[c]->doms[d];
      ids.insert(ids.end(), dom->curve_ids, dom->curve_ids + dom->ncurves);
    }
  return ids;
}

// One contour solid swept by the kernel: 0 with its body.
int sweep_one(GCO_block_struct* block, const PLSWP* sweep, const CONT_SOL* contour, int method, int* made) {
  const double* frame = sweep->contour->plane_axes;
  int body = 0;
  const int built = method == 1 ? create_contour_face_body(contour, block, frame, &body)
                                : create_contour_rubber_face(contour, block, frame, &body);
  if (built != 0) return built;
  const double k = run_settings.scale;
  int ifail = 0;
  double s = sweep->limit1;
  if (std::fabs(s) > 1e-4 / run_settings.units) {
    double direction[3] = {sweep->direction[0], sweep->direction[1], sweep->direction[2]};
    if (s < 0) {
      for (double& c : direction) c = -c;
      s = -s;
    }
    const double distance = s / k;
    int transform = 0;
    if (normalise_vector(direction) != 0) ifail = -1;
    if (ifail == 0) CRETRA(direction, &distance, &transform, &ifail);
    if (ifail == 0) ifail = apply_and_delete(body, transform);
  }
  if (ifail == 0) {
    const double length = (sweep->limit2 - sweep->limit1) / k;
    const double vector[3] = {length * sweep->direction[0], length * sweep->direction[1], length * sweep->direction[2]};
    int swept = 0;
    SWEENT(&body, vector, &swept, &ifail);
    delete_entity(swept);
  }
  if (ifail != 0) {
    delete_entity(body);
    return ifail;
  }
  *made = body;
  return 0;
}

// One contour solid swung by the kernel: 0 with its body.
int swing_one(GCO_block_struct* block, const PRSWP* sweep, const CONT_SOL* contour, int method, int* made) {
  const double* frame = sweep->contour->plane_axes;
  const double span = sweep->angle2 - sweep->angle1;
  int body = 0;
  const int built =
      method == 1 ? create_vase_face_body(contour, sweep->axis_point, sweep->axis_dir, block, frame, &body)
                  : create_vase_rubber_face(contour, span, sweep->axis_point, sweep->axis_dir, block, frame, &body);
  if (built != 0) return built;
  const double k = run_settings.scale;
  const double point[3] = {sweep->axis_point[0] / k, sweep->axis_point[1] / k, sweep->axis_point[2] / k};
  int ifail = 0;
  if (std::fabs(sweep->angle1) > 1e-5) {
    int transform = 0;
    CREROT(point, sweep->axis_dir, &sweep->angle1, &transform, &ifail);
    if (ifail == KERNEL_IDENTITY_ROTATION) ifail = 0;
    else if (ifail == 0) ifail = apply_and_delete(body, transform);
  }
  int swept = 0;
  if (ifail == 0) SWIENT(&body, point, sweep->axis_dir, &span, &swept, &ifail);
  int body_type = 0, read = 0;
  if (ifail == 0) ENBYTY(&body, &body_type, &read);
  if (ifail == 0 && method == 2 && body_type == KERNEL_BODY_SHEET && contour->closed == 0 && span > 6.28318) {
    // The swung sheet of an open profile closes into one solid.
    const int option = KERNEL_SOLID_FROM_FACES;
    int bodies = 0, count = 0, kinds = 0;
    CRSOFA(&swept, &option, &bodies, &count, &kinds, &ifail);
    int solid = 0, kind = 0;
    if (ifail == 0 && count != 1) ifail = -1;
    const int first = 1, one = 1;
    if (ifail == 0) GTTGLI(&bodies, &first, &one, &solid, &ifail);
    if (ifail == 0) GTINLI(&kinds, &first, &one, &kind, &ifail);
    if (ifail == 0 && kind != KERNEL_KIND_SOLID) ifail = -1;
    if (ifail != 0 && count > 0) {
      // Every body it made goes.
      std::vector<int> made_bodies(static_cast<std::size_t>(count));
      int got = 0;
      GTTGLI(&bodies, &first, &count, made_bodies.data(), &got);
      if (got == 0) delete_bodies(made_bodies);
    }
    delete_entity(body);
    delete_entity(bodies);
    delete_entity(kinds);
    body = ifail == 0 ? solid : 0;
  }
  delete_entity(swept);
  if (ifail != 0) {
    delete_entity(body);
    return ifail;
  }
  *made = body;
  return 0;
}

// The bodies of the sweep's B-rep block: one per BREPSOL slot, surplus
// bodies deleted.  The last body builder result.
int bodies_of_brep(GCO_block_struct* out, int expected, const char* success, std::vector<int>& bodies) {
  int result = 0;
  for (int slot = 0; slot < out->num_ents; ++slot) {
    const HEntity_definition& s = out->gco_data[slot];
    if (!s.header || s.header->entity_type != GCO_BREPSOL) continue;
    int body = 0;
    result = primitive_brep_to_ps_body(out, slot, &body);
    if (result != 0) continue;
    log_write("%s\n", success);
    if (static_cast<int>(bodies.size()) < expected) {
      bodies.push_back(body);
    } else {
      log_error("ERROR : Unexpected no of solids created\n");
      run_error_flag = 1;
      delete_entity(body);
    }
  }
  return result;
}

template <class Record, class Methods>
int kernel_methods_then_brep(GCO_block_struct* block, int primitive, const Record* sweep, bool try_kernel,
                             Methods methods, int (*brep)(const HEntity_definition*, GCO_block_struct*,
                                                          GCO_block_struct*),
                             const char* success, std::vector<int>& bodies) {
  bodies.clear();
  std::vector<int> ids = all_contour_curves(sweep->contour);
  if (close_contour(static_cast<int>(ids.size()), ids.data(), block) != 0)
    return log_error_fail("Error in contour curves for primitive\n");
  if (try_kernel) {
    for (int method : {2, 1})
      if (methods(block, primitive, method, bodies) == 0) {
        log_write("Method %d used to create PS swept solid\n", method);
        return 0;
      }
    log_error("Failure to create PS swept solid\n");
  }
  GCO_block_struct out{};
  if (brep(&block->gco_data[primitive], block, &out) != 0) {
    free_gco_block(&out);
    return -1;
  }
  const int result = bodies_of_brep(&out, sweep->contour->ncsols, success, bodies);
  free_gco_block(&out);
  return result;
}

}  // namespace

int sweep_contour_bodies(GCO_block_struct* block, int primitive, int method, std::vector<int>& bodies) {
  const PLSWP* sweep = sweep_of<PLSWP>(block, primitive, PSOL_PRISM);
  bodies.clear();
  if (!sweep || !sweep->contour) return -1;
  for (int c = 0; c < sweep->contour->ncsols; ++c) {
    int body = 0;
    const int r = sweep_one(block, sweep, sweep->contour->csols[c], method, &body);
    if (r != 0) {
      delete_bodies(bodies);
      return r;
    }
    bodies.push_back(body);
  }
  return 0;
}

int swing_contour_bodies(GCO_block_struct* block, int primitive, int method, std::vector<int>& bodies) {
  const PRSWP* sweep = sweep_of<PRSWP>(block, primitive, PSOL_VASE);
  bodies.clear();
  if (!sweep || !sweep->contour) return -1;
  for (int c = 0; c < sweep->contour->ncsols; ++c) {
    int body = 0;
    const int r = swing_one(block, sweep, sweep->contour->csols[c], method, &body);
    if (r != 0) {
      delete_bodies(bodies);
      return r;
    }
    bodies.push_back(body);
  }
  return 0;
}

int create_ps_linear_sweep(GCO_block_struct* block, int primitive, std::vector<int>& bodies) {
  const PLSWP* sweep = sweep_of<PLSWP>(block, primitive, PSOL_PRISM);
  if (!sweep || !sweep->contour) return -1;
  return kernel_methods_then_brep(block, primitive, sweep, sweep->limit_flag == 1, sweep_contour_bodies,
                                  create_swept_brep, "Linear sweep solid construction successful", bodies);
}

int create_ps_rotational_sweep(GCO_block_struct* block, int primitive, std::vector<int>& bodies) {
  const PRSWP* sweep = sweep_of<PRSWP>(block, primitive, PSOL_VASE);
  if (!sweep || !sweep->contour) return -1;
  return kernel_methods_then_brep(block, primitive, sweep, true, swing_contour_bodies, create_revolved_sweep_brep,
                                  "Rotational sweep solid construction successful", bodies);
}
