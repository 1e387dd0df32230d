// The facets of kernel bodies and of frusta for the export.
#include "platform/jt/jtk_tessellate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/jt/jtk_base.h"
#include "platform/parasolid/api/kernel_facets.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Appends one vertex of a strip: its position, normal and colour.
void put(Jtw_shape* s, const double p[3], const double n[3], const float* colour) {
  for (int i = 0; i < 3; ++i) s->vertices.push_back(static_cast<float>(p[i]));
  for (int i = 0; i < 3; ++i) s->normals.push_back(static_cast<float>(n[i]));
  if (colour)
    for (int i = 0; i < 3; ++i) s->colours.push_back(colour[i]);
}

}  // namespace

double jtk_unit_metres(int units) {
  switch (units) {
    case 2:
      return 0.001;
    case 3:
      return 0.01;
    case 5:
      return 1;
    case 7:
      return 0.0254;
    case 8:
      return 0.3048;
    case 9:
      return 0.9144;
  }
  return 0;
}

int jtk_body_facets(int body, double chord, double angle, double scale, Jtw_shape* out) {
  std::vector<Kernel_face_facets> faces;
  if (PK_BODY_make_face_facets(body, chord, angle, &faces) != 0) return JTK_E_TESSELLATION;
  out->kind = jtw_tri_strip;
  out->normal_binding = 1;
  for (const Kernel_face_facets& f : faces) {
    if (f.triangles.empty()) continue;
    const std::size_t first = out->vertices.size() / 3;
    const auto vertex = [&](int i) {
      const double p[3] = {f.points[3 * i] * scale, f.points[3 * i + 1] * scale, f.points[3 * i + 2] * scale};
      put(out, p, &f.normals[3 * i], nullptr);
    };
    const auto count = [&] { return out->vertices.size() / 3 - first; };
    for (std::size_t t = 0; t + 3 <= f.triangles.size(); t += 3) {
      if (t > 0) {
        // Join the next triangle: the last vertex again, the next one's
        // first (twice when needed so that it starts at an even place and
        // keeps its turn).
        const std::size_t last = f.triangles[t - 1];
        vertex(static_cast<int>(last));
        vertex(f.triangles[t]);
        if (count() % 2 == 1) vertex(f.triangles[t]);
      }
      for (int k = 0; k < 3; ++k) vertex(f.triangles[t + k]);
    }
    out->prims.push_back(static_cast<int>(count()));
  }
  return Jtk_OK;
}

void jtk_frustum_strips(const float origin[3], const float q[5], const float* colour, double chord, Jtw_shape* s) {
  const double a[3] = {q[0], q[1], q[2]};
  const double h = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double w[3] = {a[0] / h, a[1] / h, a[2] / h};
  // Two unit vectors across the axis.
  const int least = std::fabs(w[0]) <= std::fabs(w[1]) && std::fabs(w[0]) <= std::fabs(w[2]) ? 0
                    : std::fabs(w[1]) <= std::fabs(w[2])                                        ? 1
                                                                                                : 2;
  double e[3] = {0, 0, 0};
  e[least] = 1;
  double u[3] = {w[1] * e[2] - w[2] * e[1], w[2] * e[0] - w[0] * e[2], w[0] * e[1] - w[1] * e[0]};
  const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& x : u) x /= ul;
  const double v[3] = {w[1] * u[2] - w[2] * u[1], w[2] * u[0] - w[0] * u[2], w[0] * u[1] - w[1] * u[0]};
  const double r0 = q[3], r1 = q[4], r = std::max(r0, r1);
  int sides = chord > 0 && chord < r ? static_cast<int>(std::ceil(pi / std::acos(1 - chord / r))) : 3;
  sides = std::clamp(sides, 3, 4096);
  const double o[3] = {origin[0], origin[1], origin[2]};
  const auto rim = [&](int i, double radius, double along, double p[3], double d[3]) {
    const double t = 2 * pi * (i % sides) / sides;
    for (int k = 0; k < 3; ++k) {
      d[k] = std::cos(t) * u[k] + std::sin(t) * v[k];
      p[k] = o[k] + along * a[k] + radius * d[k];
    }
  };
  // The side: top and bottom of each station in turn, normals across the
  // slope.
  const double slope = (r1 - r0) / h;
  const std::size_t start = s->vertices.size() / 3;
  for (int i = 0; i <= sides; ++i) {
    double top[3], bottom[3], d[3], n[3];
    rim(i, r1, 1, top, d);
    rim(i, r0, 0, bottom, d);
    const double nl = std::sqrt(1 + slope * slope);
    for (int k = 0; k < 3; ++k) n[k] = (d[k] - slope * w[k]) / nl;
    put(s, top, n, colour);
    put(s, bottom, n, colour);
  }
  s->prims.push_back(static_cast<int>(s->vertices.size() / 3 - start));
  // The ends: fans about their centres written as strips (centre, rim
  // point, centre, next rim point ...), the bottom turned against the axis.
  for (int end = 0; end < 2; ++end) {
    const double radius = end == 0 ? r0 : r1;
    if (radius <= 0) continue;
    const double n[3] = {end == 0 ? -w[0] : w[0], end == 0 ? -w[1] : w[1], end == 0 ? -w[2] : w[2]};
    double c[3];
    for (int k = 0; k < 3; ++k) c[k] = o[k] + end * a[k];
    const std::size_t first = s->vertices.size() / 3;
    for (int i = 0; i <= sides; ++i) {
      double p[3], d[3];
      rim(end == 0 ? sides - i : i, radius, end, p, d);
      put(s, c, n, colour);
      put(s, p, n, colour);
    }
    s->prims.push_back(static_cast<int>(s->vertices.size() / 3 - first));
  }
}
