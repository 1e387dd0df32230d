// Faces of a pyramid primitive's B-rep.
#include "geometry/primitives/pyramid_faces.h"

#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/curve_sampling.h"
#include "geometry/primitives/primitive_curves.h"
#include "math/knots.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

int type_of(const HEntity_definition& slot) {
  return slot.header ? gco_dispatch_type(slot.header->entity_type) : 0;
}

// Whether the base face's (u, v) curves run clockwise in the plane's frame
// (the signed area against the u axis sums above 0).
bool contour_turns_clockwise(FACE* base, int n) {
  double twice_area = 0;
  for (int k = 0; k < n; ++k) {
    double part = 0;
    if (base->edgecurve[k] && pcurve_signed_area(base->edgecurve[k], &part) == 0) twice_area += part;
  }
  return twice_area > 0;
}

// A (u, v) curve of the plane mirrored to the frame whose v axis is reversed.
void reverse_plane_v(PCURVE* uv) {
  if (!uv || !uv->poles) return;
  for (int i = 0; i < uv->npoints; ++i) uv->poles[i][1] = -uv->poles[i][1];
  uv->origin[1] = -uv->origin[1];
  free_pcurve_cache(&uv->cache);
}

}  // namespace

int create_pyramid_base_face(const PRMD* pyramid, GCO_block_struct* block, int solid_id,
                             int surface_slot, const int* edge_ids, int* orientation,
                             void** surface, FACE** face) {
  if (!pyramid || !block || !edge_ids || !orientation || !surface || !face) return -1;
  const int n = pyramid->ncurves;
  if (n < 1 || !pyramid->curve_ids) return -1;
  const double* origin = pyramid->contour_axes;
  const double* x = pyramid->contour_axes + 3;
  double y[3] = {pyramid->contour_axes[6], pyramid->contour_axes[7], pyramid->contour_axes[8]};
  FACE* base = create_face(CREATE_FACE_FULL, solid_id, surface_slot, 1, n, 1);
  if (!base) return -1;
  base->nedges[0] = n;
  for (int k = 0; k < n; ++k) {
    base->edgeptr[k] = edge_ids[k];
    base->direction[k] = 1;
    const int id = pyramid->curve_ids[k];
    if (id < 0 || id >= block->num_ents) continue;
    const HEntity_definition& slot = block->gco_data[id];
    PCURVE* uv = nullptr;
    if (type_of(slot) == GCO_STRING)
      string_to_plane_uv_pcurve(static_cast<const STRING*>(slot.entity), origin, x, y, &uv);
    else if (type_of(slot) == GCO_PCURVE)
      pcurve_to_plane_uv(static_cast<const PCURVE*>(slot.entity), origin, x, y, &uv);
    base->edgecurve[k] = uv;
  }
  if (contour_turns_clockwise(base, n)) {
    // The plane's v axis reversed: the contour runs counter-clockwise about
    // the plane's normal, as the side faces' orientation takes it.
    for (int c = 0; c < 3; ++c) y[c] = -y[c];
    for (int k = 0; k < n; ++k) reverse_plane_v(base->edgecurve[k]);
  }
  double normal[3], apex_offset[3];
  vector_cross(x, y, normal);
  vec_sub(pyramid->apex, origin, apex_offset);
  const int s = vector_dot(apex_offset, normal) < 0 ? -1 : 1;
  base->dirn = -s;
  PLANE* plane = create_plane(PLANE_MODE_VALUES, normal[0], normal[1], normal[2],
                              -vector_dot(origin, normal), origin, x, y);
  if (!plane) {
    free_face(&base);
    return -1;
  }
  *orientation = s;
  *surface = plane;
  *face = base;
  return 0;
}

int create_pyramid_faces(const PRMD* pyramid, const HEntity_definition* curve_slot, int solid_id,
                         int surface_slot, const int edge_ids[4], int orientation,
                         void** surface, FACE** face) {
  if (!pyramid || !curve_slot || !edge_ids || !surface || !face) return -1;
  const int type = type_of(*curve_slot);
  if (type != GCO_STRING && type != GCO_PCURVE) {
    log_error("Unsupported curve type %d for pyramid\n",
              curve_slot->header ? curve_slot->header->entity_type : 0);
    return -1;
  }
  if (!curve_slot->entity) return -1;
  // Row 0: absolute poles with weights, the degree, knots and rational flag.
  std::vector<double> row;  // x, y, z, w per pole
  std::vector<double> knots;
  int degree = 1;
  short rational = 0;
  if (type == GCO_STRING) {
    const STRING* string = static_cast<const STRING*>(curve_slot->entity);
    if (string->nsections < 1 || !string->sections || string->sections[0].npoints < 2 ||
        !string->sections[0].points)
      return -1;
    for (int i = 0; i < 2; ++i) {
      const GCO_XYZ& p = string->sections[0].points[i];
      row.insert(row.end(), {p.x, p.y, p.z, 1.0});
    }
    knots = {0, 1};
  } else {
    const PCURVE* curve = static_cast<const PCURVE*>(curve_slot->entity);
    if (!curve->poles || curve->npoints < 2 || curve->degree < 1) return -1;
    const bool weighted = curve->form == 'n';
    for (int i = 0; i < curve->npoints; ++i) {
      const GCO_POLE& q = curve->poles[i];
      row.insert(row.end(), {q[0] + curve->origin[0], q[1] + curve->origin[1],
                             q[2] + curve->origin[2], weighted ? q[3] : 1.0});
    }
    degree = curve->degree;
    knots = stored_pcurve_knots(curve);
    rational = weighted ? curve->rational : 0;
  }
  const int ncols = static_cast<int>(row.size() / 4);
  const double origin[3] = {row[0], row[1], row[2]};
  std::vector<double> poles(8 * ncols);
  for (int i = 0; i < ncols; ++i) {
    for (int k = 0; k < 3; ++k) {
      poles[4 * i + k] = row[4 * i + k] - origin[k];
      poles[4 * (ncols + i) + k] = pyramid->apex[k] - origin[k];
    }
    poles[4 * i + 3] = row[4 * i + 3];
    poles[4 * (ncols + i) + 3] = 1.0;
  }
  const double vknots[2] = {0, 1};
  PSURFACE* side = create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(degree),
                                   static_cast<short>(1), static_cast<short>(ncols),
                                   static_cast<short>(2), poles.data(), 0.0, knots.data(), vknots,
                                   origin, static_cast<short>(0), static_cast<short>(0), rational,
                                   static_cast<short>(0), static_cast<short>(0),
                                   static_cast<short>(0), static_cast<short>(0));
  FACE* new_face = create_face(CREATE_FACE_FULL, solid_id, surface_slot, 1, 4, orientation);
  bool ok = side && new_face;
  if (ok) {
    const double u0 = knots.front();
    const double u1 = knots.back();
    const double corners[4][2] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
    static const int directions[4] = {1, 1, 1, -1};
    new_face->nedges[0] = 4;
    for (int k = 0; ok && k < 4; ++k) {
      new_face->edgeptr[k] = edge_ids[k];
      new_face->direction[k] = directions[k];
      const double* a = corners[k];
      const double* b = corners[(k + 1) % 4];
      ok = (new_face->edgecurve[k] = uv_line(a[0], a[1], b[0], b[1])) != nullptr;
    }
  }
  if (!ok) {
    if (side) free_psurface(&side);
    if (new_face) free_face(&new_face);
    return -1;
  }
  *surface = side;
  *face = new_face;
  return 0;
}

int create_pyramid_brep_faces(const PRMD* pyramid, GCO_block_struct* block, int n, int solid_id,
                              HEntity_definition* slots) {
  if (!pyramid || !block || !slots || n < 1 || n != pyramid->ncurves || !pyramid->curve_ids)
    return -1;
  auto place = [&](int id, int type, void* record) {
    slots[id].entity = record;
    if (slots[id].header) slots[id].header->entity_type = type;
  };
  std::vector<int> base_edges(n);
  for (int k = 0; k < n; ++k) base_edges[k] = 2 * n + 3 + k;
  int s = 1;
  void* plane = nullptr;
  FACE* base = nullptr;
  if (create_pyramid_base_face(pyramid, block, solid_id, 1, base_edges.data(), &s, &plane,
                               &base) != 0)
    return -1;
  place(1, GCO_PLANE, plane);
  place(2, GCO_FACE, base);
  for (int k = 0; k < n; ++k) {
    const int id = pyramid->curve_ids[k];
    const int edges[4] = {2 * n + 3 + k, 3 * n + 3 + (k + 1) % n, 0, 3 * n + 3 + k};
    HEntity_definition none{-1, -1, nullptr, nullptr, nullptr, nullptr};
    const HEntity_definition* curve =
        id >= 0 && id < block->num_ents ? &block->gco_data[id] : &none;
    void* surface = nullptr;
    FACE* side = nullptr;
    if (create_pyramid_faces(pyramid, curve, solid_id, 3 + 2 * k, edges, s, &surface, &side) != 0)
      return -1;
    place(3 + 2 * k, GCO_PSURFACE, surface);
    place(4 + 2 * k, GCO_FACE, side);
  }
  return 0;
}
