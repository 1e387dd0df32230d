// Transformation of the named spaces and views of the model: ESPACE and
// VIEW_3D (with the camera and clipping attributes of a 3D view).
#include <cstring>
#include <initializer_list>

#include "model_ops/transform.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"

namespace {
constexpr int view_attribute_code = 444445;
}  // namespace

int rotate_espace(const Gco_transform m, ESPACE** espace) {
  if (!espace || !*espace) return -1;
  ESPACE* e = *espace;
  rotate_point(e->offset, &m[0][0]);
  for (int r = 0; r < 3; ++r) rotate_point(e->mapping[r], &m[0][0]);
  return 0;
}

int transform_espace(ESPACE** espace, const Gco_transform transform,
                     const Gco_transform unit_trans, double scale, double det) {
  if (!espace || !*espace || (*espace)->record_type != GCO_ESPACE) return -1;
  const int result = rotate_espace(unit_trans, espace);
  ESPACE* e = *espace;
  for (int k = 0; k < 3; ++k) e->offset[k] += unit_trans[3][k];
  if (det < 0.0) {
    // The mapping holds the space's axes as its rows (the rows are what the
    // turn above moved): a mirrored mapping is made right-handed again from
    // its first two rows, z = x cross y.
    const double origin[3] = {0.0, 0.0, 0.0};
    double x[3] = {e->mapping[0][0], e->mapping[0][1], e->mapping[0][2]};
    double y[3] = {e->mapping[1][0], e->mapping[1][1], e->mapping[1][2]};
    double local[3], frame[3][3];
    if (make_axis_system(origin, x, y, local, frame) == 0)
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) e->mapping[r][k] = frame[k][r];
  }
  for (int k = 0; k < 3; ++k) {
    e->offset[k] = e->offset[k] * scale + transform[3][k];
    e->scale[k] *= scale;
  }
  return result;
}

int transform_view_3d_points(const Gco_transform transform, const Gco_transform vectors, VIEW_3D* view) {
  if (!view) return -1;
  rotate_point(view->origin, &transform[0][0]);
  rotate_point(view->xvec, &vectors[0][0]);
  rotate_point(view->yvec, &vectors[0][0]);
  return 0;
}

int transform_view_3d(const Gco_transform transform, const Gco_transform unit_trans, double scale,
                      GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  VIEW_3D* view = static_cast<VIEW_3D*>(slot.entity);
  if (!view) return -1;
  for (double* value : {&view->scale, &view->zmin, &view->zmax, &view->pdist, &view->xmin,
                        &view->xmax, &view->ymin, &view->ymax})
    *value *= scale;
  transform_view_3d_points(transform, unit_trans, view);
  for (int k = 0; k < 3; ++k) view->origin[k] += transform[3][k];
  ATTRIBUTES* attributes = slot.attributes;
  for (int i = 0; attributes && attributes->items && i < attributes->count; ++i) {
    ATTRIBUTE_ITEM& item = attributes->items[i];
    if (item.code != view_attribute_code || item.value_type != 'd' || item.nvalues != 3 ||
        !item.values)
      continue;
    double p[3] = {item.values[0].d, item.values[1].d, item.values[2].d};
    if (std::strcmp(item.name, "CAMERA_TARGET") == 0 || std::strcmp(item.name, "CLIP_PLANE_ORG") == 0)
      transform_point3(transform, p);
    else if (std::strcmp(item.name, "CLIP_PLANE_NORM") == 0)
      rotate_point(p, &unit_trans[0][0]);
    else
      continue;
    for (int k = 0; k < 3; ++k) item.values[k].d = p[k];
  }
  return 0;
}
