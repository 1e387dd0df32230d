#pragma once
// The mass properties of a rectangular pocket's tool whose walls lean in
// as they go down and whose edges are rounded: the leaning corner edges by
// the corner radius first, then the floor's edges (the straight ones and
// the corners' curves) by the floor radius.  Header only: the layer's own
// tests and the feature-mode samples both measure against it.
//
// Every face's share comes from the divergence theorem: the volume is a
// third of the integral of P.n over the tool's boundary, the moment about
// the floor half the integral of z^2 n_z.  The faces, in the floor's frame
// (z up from the floor, one quarter of the tool, x, y >= 0, the cut planes
// x = 0 and y = 0 adding nothing to either integral):
// - the top and the floor: plane rectangles less their corners' pieces
//   (the horizontal section of a corner round of radius r is the section
//   square to its edge, r^2 (cot(phi / 2) - (pi - phi) / 2), over the
//   edge's slope);
// - the two leaning walls: from where the floor's round leaves them up to
//   the top, between the lines where the corners' rounds touch them;
// - the corner round: a cylinder of the corner radius about an axis along
//   the leaning corner edge, each of its lines from the floor round's
//   contact up to the top;
// - the floor round: the envelope of a ball of the floor radius whose
//   centre runs at that height over the floor along the curve the floor's
//   outline takes inset by the round (straight along the walls, about the
//   corners the section of the cylinder of radius rc - rf on the corner's
//   axis); across, the ball's arc from the floor to where it touches the
//   wall or the corner's cylinder.  Its area element is
//   rf (|c'| + rf sin(psi) theta') dpsi dphi, theta the angle of the
//   curve's outward normal.
// The corner and floor round integrals are taken with Gauss-Legendre
// rules over smooth integrands (exact to rounding in practice).

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tapered_pocket {

struct Tool {
  double volume;    // of the tool
  double centroid;  // its centroid's height over the floor
  double area;      // of all its faces
  double top;       // of its top face (the pocket's opening)
};

namespace detail {

inline constexpr double kPi = 3.14159265358979323846;
using V3 = std::array<double, 3>;

inline double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Gauss-Legendre nodes and weights on [0, 1].
inline void gauss(int n, std::vector<double>& x, std::vector<double>& w) {
  x.assign(static_cast<std::size_t>(n), 0);
  w.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    double t = std::cos(kPi * (i + 0.75) / (n + 0.5)), d = 0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1, p1 = t;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2 * k - 1) * t * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      d = n * (t * p1 - p0) / (t * t - 1);
      const double step = p1 / d;
      t -= step;
      if (std::fabs(step) < 1e-16) break;
    }
    x[static_cast<std::size_t>(i)] = (1 - t) / 2;
    w[static_cast<std::size_t>(i)] = 1 / ((1 - t * t) * d * d);
  }
}

}  // namespace detail

// The tool of a pocket lx x ly at the top, d deep, its walls leaning in
// by the angle (degrees, 0 <= angle < 90) as they go down, its corner
// radius rc and floor radius rf (0 <= rf <= rc when rc > 0).  The walls
// may also lean out (an angle below 0): with rf == rc the same integrals
// then meet those of the tool made as the rounded offset of its inner
// body, a construction of its own (within 1e-11, by Open CASCADE's mass
// properties of that body); with 0 < rf < rc they meet the volume of the
// tool's horizontal sections integrated over its height (within 1e-12).
inline Tool tool(double lx, double ly, double d, double rc, double rf, double angle) {
  using detail::dot;
  using detail::kPi;
  using detail::V3;
  const double a = angle * kPi / 180, t = std::tan(a), ca = std::cos(a), sa = std::sin(a);
  const double fx = lx - 2 * d * t, fy = ly - 2 * d * t;  // the floor's sides before any round
  const double xc = fx / 2 - rc / ca, yc = fy / 2 - rc / ca;  // the corner's axis at the floor
  const double L = std::sqrt(1 + 2 * t * t), ez = 1 / L;
  const V3 e = {t / L, t / L, ez};
  const V3 p = {ca, 0, -sa}, ny = {0, ca, -sa};
  const double c = dot(ny, p);
  V3 q = {ny[0] - c * p[0], ny[1] - c * p[1], ny[2] - c * p[2]};
  const double qn = std::sqrt(dot(q, q));
  for (double& v : q) v /= qn;
  const double span = std::acos(c);  // the corner round's turn
  const double phi = kPi - span;     // the walls' angle inside the tool
  auto slice = [&](double r) { return r * r * (1 / std::tan(phi / 2) - span / 2) * L; };
  const V3 A0 = {xc, yc, 0};

  double area = 0, flux = 0, moment = 0;  // a quarter's area, integral of P.n, of z^2 n_z
  // The top.
  const double top = lx * ly / 4 - slice(rc);
  area += top;
  flux += d * top;
  moment += d * d * top;
  // The floor (z = 0: area only).
  const double ex = fx / 2 + t * rf - rf / ca, ey = fy / 2 + t * rf - rf / ca;
  area += ex * ey - slice(rc - rf);
  // The walls, from the floor round's contact zw up to the top, out to the
  // corner round's contact line, whose half-width is w0 + t z.
  const double zw = rf * (1 - sa);
  auto wall = [&](double w0, double offset) {
    const double a1 = (w0 * (d - zw) + t * (d * d - zw * zw) / 2) / ca;
    const double m2 = (w0 * (d * d * d - zw * zw * zw) / 3 + t * (d * d * d * d - zw * zw * zw * zw) / 4) / ca;
    area += a1;
    flux += offset * a1;
    moment += -sa * m2;
  };
  wall(yc + t * rc * sa, fx / 2 * ca);  // the wall square to x
  wall(xc + t * rc * sa, fy / 2 * ca);  // the wall square to y

  std::vector<double> gx, gw;
  detail::gauss(48, gx, gw);
  auto omega = [&](double f) {
    return V3{std::cos(f) * p[0] + std::sin(f) * q[0], std::cos(f) * p[1] + std::sin(f) * q[1],
              std::cos(f) * p[2] + std::sin(f) * q[2]};
  };
  auto omega_d = [&](double f) {
    return V3{-std::sin(f) * p[0] + std::cos(f) * q[0], -std::sin(f) * p[1] + std::cos(f) * q[1],
              -std::sin(f) * p[2] + std::cos(f) * q[2]};
  };
  // The corner round: each line at the turn f from the contact at
  // z = rf (1 + w_z) up to the top.
  if (rc > 0) {
    for (std::size_t i = 0; i < gx.size(); ++i) {
      const double f = span * gx[i], wt = span * gw[i];
      const V3 w = omega(f);
      const double zc = rf * (1 + w[2]);
      const double length = (d - zc) / ez;
      area += wt * rc * length;
      flux += wt * rc * length * (dot(A0, w) + rc);
      moment += wt * rc * w[2] * (d * d * d - zc * zc * zc) / (3 * ez);
    }
  }
  if (rf > 0) {
    // The floor round along the walls: the ball's centre on a line at the
    // height rf, the arc from the floor to the wall (psi up to pi/2 - a).
    const double top_psi = kPi / 2 - a;
    auto straight = [&](double length, double offset) {
      for (std::size_t j = 0; j < gx.size(); ++j) {
        const double s = top_psi * gx[j], wt = top_psi * gw[j] * rf * length;
        const double z = rf * (1 - std::cos(s));
        area += wt;
        flux += wt * (offset * std::sin(s) - rf * std::cos(s) + rf);
        moment += wt * z * z * -std::cos(s);
      }
    };
    const double reach = xc + t * (rf + (rc - rf) * sa), other = yc + t * (rf + (rc - rf) * sa);
    straight(reach, ey);  // along the wall square to y
    straight(other, ex);  // along the wall square to x
    // About the corner: the centre on the section of the cylinder of
    // radius rc - rf at the height rf, the arc from the floor to the
    // corner's cylinder, which it touches along w.
    if (rc > 0) {
      for (std::size_t i = 0; i < gx.size(); ++i) {
        const double f = span * gx[i], wf = span * gw[i];
        const V3 w = omega(f), wd = omega_d(f);
        const double along = (rf - (rc - rf) * w[2]) / ez, along_d = -(rc - rf) * wd[2] / ez;
        const V3 centre = {A0[0] + (rc - rf) * w[0] + along * e[0], A0[1] + (rc - rf) * w[1] + along * e[1], rf};
        const V3 speed = {(rc - rf) * wd[0] + along_d * e[0], (rc - rf) * wd[1] + along_d * e[1],
                          (rc - rf) * wd[2] + along_d * e[2]};
        const double h2 = w[0] * w[0] + w[1] * w[1], hn = std::sqrt(h2);
        const V3 m = {w[0] / hn, w[1] / hn, 0};
        const double turn = (w[0] * wd[1] - w[1] * wd[0]) / h2;
        const double ds = std::sqrt(dot(speed, speed)), cm = dot(centre, m);
        const double top_arc = std::acos(std::clamp(-w[2], -1.0, 1.0));
        for (std::size_t j = 0; j < gx.size(); ++j) {
          const double s = top_arc * gx[j];
          const double wt = wf * top_arc * gw[j] * rf * (ds + rf * std::sin(s) * turn);
          const double z = rf * (1 - std::cos(s));
          area += wt;
          flux += wt * (cm * std::sin(s) - rf * std::cos(s) + rf);
          moment += wt * z * z * -std::cos(s);
        }
      }
    }
  }
  const double volume = 4 * flux / 3;
  return {volume, 4 * moment / 2 / volume, 4 * area, 4 * top};
}

}  // namespace tapered_pocket
