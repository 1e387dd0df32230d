// What a face of a kernel body answers about its surface (see
// uf_face_queries.h).
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"

namespace {

// The face's kernel surface and sense (1 along it), and the length of the
// part's unit in metres: 0 or the status.
int face_surface(const char* routine, tag_t face, int& surface, int& sense, double& unit, int& kernel_face) {
  // The session check happens here, so the queries below test their pointers before it and need no
  // nx_enter call of their own.
  if (int s = nx_enter(routine)) return s;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(face, nx_face, part, local)) return s;
  kernel_face = part->kernel_of.at(local);
  int ifail = 0;
  IDSOFF(&kernel_face, &surface, &sense, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  // Metres per part unit: 0.0254 for an inch part, otherwise 0.001. Kernel lengths are divided by
  // it, so 0.0508 m reads as 2 in an inch part.
  unit = part->store.settings.at("units").ints[0] == UF_PART_ENGLISH ? 0.0254 : 0.001;
  return 0;
}

// The four numbers are used below as u low, u high, v low, v high. They are surface parameters and
// are not scaled by the part's unit.
int uv_box(int kernel_face, double box[4]) {
  int ifail = 0;
  ENPBEN(&kernel_face, box, &ifail);
  return ifail == 0 ? 0 : UF_ERR_KERNEL;
}

// The surface point at (u, v) in part units.
int point_at(int surface, double u, double v, double unit, double out[3]) {
  int ifail = 0;
  ENPOPS(&surface, &u, &v, out, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  for (int q = 0; q < 3; ++q) out[q] /= unit;
  return 0;
}

}  // namespace

// Combines three sources: the type from UF_MODL_ask_face_type, the point, direction and radii from
// the kernel's surface data, and the box from points sampled on the surface.
int UF_MODL_ask_face_data(tag_t face, int* type, double point[3], double dir[3], double box[6], double* radius,
                          double* rad_data, int* norm_dir) {
  if (!type || !point || !dir || !box || !radius || !rad_data || !norm_dir) return UF_ERR_NULL_ARGUMENT;
  int surface = 0, sense = 0, kernel_face = 0;
  double unit = 0.001;
  if (int s = face_surface("UF_MODL_ask_face_data", face, surface, sense, unit, kernel_face)) return s;
  if (int s = UF_MODL_ask_face_type(face, type)) return s;
  int kind = 0, n = 0, ifail = 0;
  double data[11] = {};
  OUTSUR(&surface, &kind, &n, data, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  // Cleared first because the surface may return too few numbers to fill them; whatever it lacks
  // then reads as zero.
  std::fill_n(point, 3, 0.0);
  std::fill_n(dir, 3, 0.0);
  *radius = 0;
  *rad_data = 0;
  // The first three numbers are a position, so they are scaled; the next three are a direction, so
  // they are not.
  if (n >= 6) {
    for (int q = 0; q < 3; ++q) {
      point[q] = data[q] / unit;
      dir[q] = data[3 + q];
    }
  }
  if (n >= 10) *radius = data[9] / unit;
  // A cone's second figure is passed on as it is, while a torus's is a length and needs the unit
  // conversion.
  if (kind == KERNEL_SURFACE_CONE && n >= 11) *rad_data = data[10];
  if (kind == KERNEL_SURFACE_TORUS && n >= 11) *rad_data = data[10] / unit;
  *norm_dir = sense == 1 ? 1 : -1;
  double uv[4];
  if (int s = uv_box(kernel_face, uv)) return s;
  // The box starts inside out, so the first sample sets both its low and its high corner.
  double low[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, high[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  // Nine steps each way give 81 points over the face's parameter rectangle, both ends included.
  // For u from 0 to 4 the samples lie at 0, 0.5, 1 and so on up to 4.
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      double p[3];
      if (int s = point_at(surface, uv[0] + (uv[1] - uv[0]) * i / 8, uv[2] + (uv[3] - uv[2]) * j / 8, unit, p))
        return s;
      for (int q = 0; q < 3; ++q) {
        low[q] = std::min(low[q], p[q]);
        high[q] = std::max(high[q], p[q]);
      }
    }
  std::copy_n(low, 3, box);
  std::copy_n(high, 3, box + 3);
  return 0;
}

int UF_MODL_ask_face_uv_minmax(tag_t face, double uv_min_max[4]) {
  if (!uv_min_max) return UF_ERR_NULL_ARGUMENT;
  int surface = 0, sense = 0, kernel_face = 0;
  double unit = 0.001;
  if (int s = face_surface("UF_MODL_ask_face_uv_minmax", face, surface, sense, unit, kernel_face)) return s;
  return uv_box(kernel_face, uv_min_max);
}

// Derivatives come from five surface points: the one asked for and one on either side of it in u
// and in v. They are in part units per unit of parameter, because point_at has already converted
// the points.
int UF_MODL_ask_face_props(tag_t face, const double param[2], double point[3], double u1[3], double v1[3],
                           double u2[3], double v2[3], double unit_norm[3], double radii[2]) {
  if (!param || !point || !u1 || !v1 || !u2 || !v2 || !unit_norm || !radii) return UF_ERR_NULL_ARGUMENT;
  int surface = 0, sense = 0, kernel_face = 0;
  double unit = 0.001;
  if (int s = face_surface("UF_MODL_ask_face_props", face, surface, sense, unit, kernel_face)) return s;
  if (!std::isfinite(param[0]) || !std::isfinite(param[1])) return UF_ERR_BAD_VALUE;
  double uv[4];
  if (int s = uv_box(kernel_face, uv)) return s;
  // Each step is a hundred-thousandth of the face's parameter range, so a range of 2 gives 2e-5.
  // The 1e-9 floor keeps the step above zero for a range of no width, as it is divided by below.
  const double hu = 1e-5 * std::max(uv[1] - uv[0], 1e-9), hv = 1e-5 * std::max(uv[3] - uv[2], 1e-9);
  const double u = param[0], v = param[1];
  double p[3], pu[2][3], pv[2][3];
  if (int s = point_at(surface, u, v, unit, p)) return s;
  if (int s = point_at(surface, u - hu, v, unit, pu[0])) return s;
  if (int s = point_at(surface, u + hu, v, unit, pu[1])) return s;
  if (int s = point_at(surface, u, v - hv, unit, pv[0])) return s;
  if (int s = point_at(surface, u, v + hv, unit, pv[1])) return s;
  // Central differences: the first derivative is the outer points' difference over two steps, the
  // second is their sum less twice the middle point, over the step squared.
  for (int q = 0; q < 3; ++q) {
    point[q] = p[q];
    u1[q] = (pu[1][q] - pu[0][q]) / (2 * hu);
    v1[q] = (pv[1][q] - pv[0][q]) / (2 * hv);
    u2[q] = (pu[1][q] - 2 * p[q] + pu[0][q]) / (hu * hu);
    v2[q] = (pv[1][q] - 2 * p[q] + pv[0][q]) / (hv * hv);
  }
  // The cross product of the u and v tangents. Tangents (1,0,0) and (0,1,0) give (0,0,1), which is
  // turned to (0,0,-1) below when the face runs against its surface.
  double n[3] = {u1[1] * v1[2] - u1[2] * v1[1], u1[2] * v1[0] - u1[0] * v1[2], u1[0] * v1[1] - u1[1] * v1[0]};
  const double length = std::hypot(n[0], n[1], n[2]);
  // If a tangent vanishes or the two are parallel there is no normal to give. The point and
  // derivatives have already been written when this status is returned.
  if (!(length > 0) || !std::isfinite(length)) return UF_ERR_DEGENERATE;
  for (int q = 0; q < 3; ++q) unit_norm[q] = (sense == 1 ? 1 : -1) * n[q] / length;
  radii[0] = radii[1] = 0;
  return 0;
}
