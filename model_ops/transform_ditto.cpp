// Ditto transformation: a DITTO's placement composed with a transform, the
// run of entities that a drafting ditto places, and the rotation angles of
// transforms that annotations follow.
#include <cmath>

#include "model_ops/transform.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "gco/access/attribute_access.h"

namespace {
constexpr double pi = 3.141592653589793;
}  // namespace

int angle_from_cos_sin(const Gco_transform m, double* angle) {
  const double c = m[0][0], s = m[0][1];
  if (s > 0.0)
    *angle = c >= 0.0 ? std::asin(-s) : std::asin(s);
  else
    *angle = std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
  return 0;
}

double xy_rotation_angle(const Gco_transform transform) {
  return std::atan2(transform[0][1], transform[0][0]);
}

bool xy_mirrored(const Gco_transform transform) {
  return transform[0][0] * transform[1][1] - transform[0][1] * transform[1][0] < 0.0;
}

double follow_xy_angle(const Gco_transform transform, double angle) {
  const double rotation = xy_rotation_angle(transform);
  return xy_mirrored(transform) ? rotation - angle : angle + rotation;
}

int transform_object_ditto(DITTO* ditto, const Gco_transform transform,
                           const Gco_transform unit_trans, double scale) {
  if (!ditto || ditto->record_type != GCO_DITTO) return -1;
  ditto->scale *= scale;
  transform_point3(transform, ditto->transform + 9);
  for (int row = 0; row < 3; ++row) rotate_point(ditto->transform + 3 * row, &unit_trans[0][0]);
  return 0;
}

int transform_dditto(GCO_block_struct* block, int first, int end, const Gco_transform transform) {
  if (!block || !block->gco_data) return first < end ? -1 : 0;
  Gco_transform unit_trans;
  double scale = 0.0, det = 0.0;
  if (first < end && derive_transform_values(transform, unit_trans, &scale, &det) != 0) return -1;
  int sum = 0;
  for (int id = first; id < end; ++id) {
    if (id < 0 || id >= block->num_ents || !block->gco_data[id].header) {
      sum -= 1;
      continue;
    }
    HEntity_definition& slot = block->gco_data[id];
    switch (gco_dispatch_type(slot.header->entity_type)) {
      case GCO_POINT:
      case GCO_STRING:
      case GCO_PCURVE:
      case GCO_PSURFACE:
      case GCO_VERTEX:
      case GCO_CONIC:
      case GCO_PLANE:
        sum += transform_entity_record(block, id, transform, unit_trans, scale, det);
        break;
      case GCO_FACE:
        sum += transform_face(block, id, transform, unit_trans, scale, det);
        break;
      case GCO_TEXT: {
        Gco_char_block* text = static_cast<Gco_char_block*>(slot.entity);
        if (!text) break;
        double origin[3] = {text->origin.x, text->origin.y, text->origin.z};
        transform_point3(transform, origin);
        text->origin = {origin[0], origin[1], origin[2]};
        double angle = follow_xy_angle(transform, text->params.base_angle);
        if (angle > pi) angle -= pi;
        text->params.base_angle = angle;
        break;
      }
      case GCO_DIMENSION:
        transform_dimension(transform, &slot);
        break;
      case GCO_DIMENSION2:
        transform_dimension2(transform, block, id);
        break;
      case GCO_X_HATCH:
        transform_xhatch(transform, &slot);
        break;
      case GCO_FCETSOL: {
        const int cgr = has_cgr_flag(&slot);
        FCETSOL* solid = static_cast<FCETSOL*>(slot.entity);
        const int result = transform_fsol(cgr, transform, &solid);
        if (result == 0 && det < 0.0) transform_fsol_facets(solid, cgr);
        sum += result;
        break;
      }
      case GCO_FCETSOL2: {
        FCETSOL2* solid = static_cast<FCETSOL2*>(slot.entity);
        const int result = transform_fsol2(transform, &solid);
        if (result == 0 && det < 0.0) transform_fsol2_normals(solid);
        sum += result;
        break;
      }
      case GCO_PRIMSOL:
        sum += transform_psol(transform, unit_trans, scale, static_cast<PRIMSOL*>(slot.entity));
        break;
      case GCO_CSGSOL:
        if (det < 0.0) swap_split_operations(static_cast<CSGSOL*>(slot.entity));
        break;
      case GCO_COMP_CRV: {
        COMP_CRV* curve = static_cast<COMP_CRV*>(slot.entity);
        if (curve) scale_chain_tolerance(curve, scale);
        break;
      }
      default:
        break;
    }
  }
  return sum;
}
