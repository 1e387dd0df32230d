#pragma once
// The closed forms of tapered sweeps slanted to their profile's plane, for
// the tests: a profile in z = const swept along the unit direction d (on
// the side of +z) with its walls meeting d at the angle and leaning in for
// a positive one.  A line's wall is the plane through it turned about it
// from the untapered wall by asin(sin(angle) / |a|), a the part of d square
// to the line, as a polygon's walls are made; a curve's wall is tangent
// along it to the walls of its tangent lines.  On the plane moved by s
// along d, a smooth loop's section is the loop moved by s d and offset in
// by s times the cone of lines meeting d at the angle: of area
// A - 2 s V + s^2 |K|, V half the integral along the rim of wall_shift for
// the rim's tangent, |K| the cone's section (cone_section_area).
#include <algorithm>
#include <array>
#include <cmath>

#include "tests/support/gauss_legendre.h"

namespace slanted_taper {

using Point = std::array<double, 3>;

inline double dot3(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Point cross3(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Point along(const Point& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }
inline Point unit3(const Point& a) { return along(a, 1 / std::sqrt(dot3(a, a))); }

// How far in the wall of a line along t (unit, the loop running
// anticlockwise about +z) lies from the line moved by d (unit), square to
// the line on the plane moved by d.
inline double wall_shift(const Point& t, const Point& d, double angle) {
  const double slant = dot3(d, t);
  const Point p{d[0] - t[0] * slant, d[1] - t[1] * slant, d[2] - t[2] * slant};
  const double across = std::sqrt(dot3(p, p));
  const Point up = along(p, 1 / across);
  const Point outward = unit3(cross3(t, {0, 0, 1}));
  Point out = cross3(t, up);
  if (dot3(out, outward) < 0) out = along(out, -1);
  const double turned = std::sin(angle) / across, kept = std::sqrt(1 - turned * turned);
  const Point wall{out[0] * kept + up[0] * turned, out[1] * kept + up[1] * turned, out[2] * kept + up[2] * turned};
  return std::sin(angle) / dot3(wall, outward);
}

// The area of the section by the plane moved by d of the cone about d
// (its apex on the profile's plane) whose lines meet d at the angle: the
// points d + rho w (w unit in the plane) with
// (d . (d + rho w))^2 = cos^2(angle) |d + rho w|^2.
inline double cone_section_area(const Point& d, double angle) {
  const double k = std::cos(angle) * std::cos(angle);
  auto rho = [&](double psi) {
    const double g = d[0] * std::cos(psi) + d[1] * std::sin(psi);
    return (g * (1 - k) + std::sqrt(g * g * (1 - k) * (1 - k) + (k - g * g) * (1 - k))) / (k - g * g);
  };
  return gauss_legendre([&](double psi) { return rho(psi) * rho(psi) / 2; }, 0, 2 * 3.14159265358979323846, 32);
}

// Where the centre of that section lies from d (in the plane): its
// polar moments over its area.
inline Point cone_section_centre(const Point& d, double angle) {
  const double k = std::cos(angle) * std::cos(angle), pi = 3.14159265358979323846;
  auto rho = [&](double psi) {
    const double g = d[0] * std::cos(psi) + d[1] * std::sin(psi);
    return (g * (1 - k) + std::sqrt(g * g * (1 - k) * (1 - k) + (k - g * g) * (1 - k))) / (k - g * g);
  };
  const double x = gauss_legendre([&](double psi) { return std::pow(rho(psi), 3) / 3 * std::cos(psi); }, 0, 2 * pi, 32);
  const double y = gauss_legendre([&](double psi) { return std::pow(rho(psi), 3) / 3 * std::sin(psi); }, 0, 2 * pi, 32);
  const double area = cone_section_area(d, angle);
  return {x / area, y / area, 0};
}

// A line's share of V, from a to b.
inline double line_mixed(const Point& a, const Point& b, const Point& d, double angle) {
  const Point e{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  return std::sqrt(dot3(e, e)) * wall_shift(unit3(e), d, angle) / 2;
}

// An arc's share of V: radius r, from the angle a0 to a1 (radians, about
// +z; a1 below a0 runs clockwise).
inline double arc_mixed(double r, double a0, double a1, const Point& d, double angle) {
  const double way = a1 > a0 ? 1 : -1;
  return gauss_legendre(
      [&](double u) { return r * wall_shift({-way * std::sin(u), way * std::cos(u), 0}, d, angle) / 2; },
      std::min(a0, a1), std::max(a0, a1), 32);
}

// A quadratic Bezier's share of V, from a about c to b.
inline double bezier_mixed(const Point& a, const Point& c, const Point& b, const Point& d, double angle) {
  auto tangent = [&](double u) {
    Point t;
    for (int i = 0; i < 3; ++i) t[i] = 2 * (1 - u) * (c[i] - a[i]) + 2 * u * (b[i] - c[i]);
    return t;
  };
  return gauss_legendre(
      [&](double u) {
        const Point t = tangent(u);
        return std::sqrt(dot3(t, t)) * wall_shift(unit3(t), d, angle) / 2;
      },
      0, 1, 16);
}

// The volume of a smooth loop's sweep from s0 to s1 along d: its area a
// and V `mixed`.
inline double smooth_volume(double a, double mixed, const Point& d, double angle, double s0, double s1) {
  return d[2] * (a * (s1 - s0) - mixed * (s1 * s1 - s0 * s0) +
                 cone_section_area(d, angle) * (s1 * s1 * s1 - s0 * s0 * s0) / 3);
}

// The centre of that sweep of a loop symmetric about its centre c: each
// section, symmetric about c moved by s (d + the cone section's centre),
// weighs its area.
inline Point smooth_centre(const Point& c, double a, double mixed, const Point& d, double angle, double s0,
                           double s1) {
  const double moment = d[2] * (a * (s1 * s1 - s0 * s0) / 2 - 2 * mixed * (s1 * s1 * s1 - s0 * s0 * s0) / 3 +
                                cone_section_area(d, angle) * (std::pow(s1, 4) - std::pow(s0, 4)) / 4);
  const double at = moment / smooth_volume(a, mixed, d, angle, s0, s1);
  const Point shift = cone_section_centre(d, angle);
  return {c[0] + at * (d[0] + shift[0]), c[1] + at * (d[1] + shift[1]), c[2] + at * d[2]};
}

}  // namespace slanted_taper
