#pragma once
// Measurements of the body builders' tests on kernel geometry: where a
// model point lies on a kernel curve (ENPAPC, then ENPOPC at that
// parameter), how far it lies from a kernel surface (CLPTEN), and GCO
// records made for the tests.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "gco/records/curves.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/geometry/ps_curves.h"
#include "runtime/core/run_state.h"

namespace psb {

using Vec = std::array<double, 3>;

// A model point in kernel units.
inline Vec to_kernel(const double* p) {
  const double s = run_settings.scale;
  return {p[0] / s, p[1] / s, p[2] / s};
}

// The kernel parameter of the point on the curve and the distance from the
// point to the curve's point there; a large distance when the point is off
// the curve.
struct On_curve {
  double t = 0;
  double distance = 1e300;
};
inline On_curve on_curve(int curve, const Vec& p) {
  On_curve r;
  int ifail = 0;
  ENPAPC(&curve, p.data(), &r.t, &ifail);
  if (ifail != 0) return r;
  double q[3];
  ENPOPC(&curve, &r.t, q, &ifail);
  if (ifail != 0) return r;
  r.distance = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]));
  return r;
}

// The distance of the point from the entity (CLPTEN) and the parameters of
// its nearest point there.
struct Nearest {
  double distance = 1e300;
  double uv[2] = {0, 0};
};
inline Nearest nearest(int entity, const Vec& p) {
  Nearest r;
  int list = 0;
  if (create_ps_tag_list(&entity, 1, &list) != 0) return r;
  int found = 0, ifail = 0;
  double closest[3];
  CLPTEN(p.data(), &list, &r.distance, &found, closest, r.uv, &ifail);
  if (ifail != 0) r.distance = 1e300;
  return r;
}

// The normal of a kernel face at the point of its surface nearest to p
// (CLPTFA): the surface's unit normal there, turned when the face runs
// against its surface; *distance the distance of p from the face (a large
// one when it cannot be had).
inline Vec face_normal_at(int face, const Vec& p, double* distance) {
  double closest[3] = {0, 0, 0}, uv[2] = {0, 0};
  int ifail = 0;
  CLPTFA(p.data(), &face, distance, closest, uv, &ifail);
  if (ifail != 0) *distance = 1e300;
  int surface = 0, sense = 1;
  IDSOFF(&face, &surface, &sense, &ifail);
  const double h = 1e-6;
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, c[3] = {0, 0, 0};
  const double u1 = uv[0] + h, v1 = uv[1] + h;
  ENPOPS(&surface, &uv[0], &uv[1], a, &ifail);
  ENPOPS(&surface, &u1, &uv[1], b, &ifail);
  ENPOPS(&surface, &uv[0], &v1, c, &ifail);
  const double du[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, dv[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  Vec n = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& x : n) x = l > 0 ? (sense ? 1 : -1) * x / l : 0;
  return n;
}

// The real values of a kernel list.
inline std::vector<double> reals(int list) {
  int count = 0, ifail = 0;
  COLIST(&list, &count, &ifail);
  std::vector<double> v(count > 0 ? count : 0);
  const int one = 1;
  if (count > 0) GTRLLI(&list, &one, &count, v.data(), &ifail);
  return v;
}

// A PCURVE of form 'n': poles (x, y, z, w), stored knots, origin.
inline PCURVE* pcurve(int degree, const std::vector<std::array<double, 4>>& poles, const std::vector<double>& knots,
                      const Vec& origin = {0, 0, 0}, bool rational = false) {
  const int n = static_cast<int>(poles.size());
  std::vector<double> flat;
  for (const auto& p : poles) flat.insert(flat.end(), p.begin(), p.end());
  const double extents[2] = {knots.front(), knots.back()};
  return create_pcurve(PCURVE_MODE_NURBS, degree, n, flat.data(), knots.data(), origin.data(), 0, extents, 0,
                       rational ? 1 : 0, 0, 0, 0);
}

// A conic about the frame (columns x, y, z of orient) at the centre.
inline CONIC* conic(int mode, const Vec& centre, double theta, double a, double b, double start, double end,
                    const Vec& x = {1, 0, 0}, const Vec& y = {0, 1, 0}, const Vec& z = {0, 0, 1}) {
  const double orient[9] = {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
  // vertex: the centre in the frame
  const double vertex[3] = {centre[0] * x[0] + centre[1] * x[1] + centre[2] * x[2],
                            centre[0] * y[0] + centre[1] * y[1] + centre[2] * y[2],
                            centre[0] * z[0] + centre[1] * z[1] + centre[2] * z[2]};
  switch (mode) {
    case CONIC_MODE_ARC:
      return create_conic(mode, vertex, a, start, end, orient);
    case CONIC_MODE_PARABOLA:
      return create_conic(mode, vertex, theta, a, start, end, orient);
    default:
      return create_conic(mode, vertex, theta, a, b, start, end, orient);
  }
}

// A STRING of the sections.
inline STRING* string_of(const std::vector<std::vector<Vec>>& sections) {
  STRING* s = nullptr;
  for (const auto& section : sections) {
    std::vector<double> flat;
    for (const Vec& p : section) flat.insert(flat.end(), p.begin(), p.end());
    if (!s) {
      s = create_string(STRING_ITEM_POINTS_ADDRESS, static_cast<int>(section.size()), flat.data(), STRING_ITEM_END);
    } else {
      modify_string(&s, STRING_MODIFY_APPEND, static_cast<int>(section.size()), flat.data());
    }
  }
  return s;
}

// The body's volume by its mass properties (0 when they fail), at the
// accuracy MASSPR takes.
inline double volume_of(int body, double accuracy = 0.99) {
  const int n = 1, option = KERNEL_MASS_AREA_VOLUME;
  int area = 0, volume = 0, centre = 0, inertia = 0, ifail = 0;
  MASSPR(&n, &body, &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
  if (ifail != 0) return 0;
  double v = 0;
  const int first = 1, one = 1;
  GTRLLI(&volume, &first, &one, &v, &ifail);
  const bool read = ifail == 0;
  DELENT(&area, &ifail);
  DELENT(&volume, &ifail);
  return read ? v : 0;
}

// The live entities among the first tags of the session, of the class or
// (0) of any class.
inline int live_of_class(int entity_class) {
  int n = 0;
  for (int tag = 1; tag < 4000; ++tag) {
    int types[4] = {0, 0, 0, 0}, got = 0, ifail = 0;
    const int max = 4;
    ENENTY(&tag, &max, &got, types, &ifail);
    if (ifail == 0 && (entity_class == 0 || (got >= 2 && types[1] == entity_class))) ++n;
  }
  return n;
}

// The body's type (-1 when the kernel cannot tell).
inline int body_type(int body) {
  int type = 0, ifail = 0;
  ENBYTY(&body, &type, &ifail);
  return ifail == 0 ? type : -1;
}

// The fault tokens CHCKEN finds in the body ({-1} when it fails).
inline std::vector<int> check_tokens(int body) {
  const int none = 0;
  int tokens = 0, entities = 0, positions = 0, count = 0, ifail = 0;
  CHCKEN(&body, &none, nullptr, &tokens, &entities, &positions, &count, &ifail);
  if (ifail != 0) return {-1};
  std::vector<int> found(static_cast<size_t>(count));
  const int first = 1;
  if (count > 0) GTINLI(&tokens, &first, &count, found.data(), &ifail);
  return ifail == 0 ? found : std::vector<int>{-1};
}

}  // namespace psb
