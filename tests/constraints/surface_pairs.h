#pragma once
// Surfaces for the pair comparison tests, each built through a rigid
// motion so that one table of cases can be run in place and moved.

#include <array>
#include <numbers>

#include "gco/model/gco_block.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"

using P = std::array<double, 3>;
inline constexpr double pi = std::numbers::pi;

// A rigid motion: rotation (row by row) then translation.
struct Motion {
  double r[9];
  P t;
  P apply(const P& p) const { return {dot(0, p) + t[0], dot(1, p) + t[1], dot(2, p) + t[2]}; }
  P turn(const P& p) const { return {dot(0, p), dot(1, p), dot(2, p)}; }
  double dot(int row, const P& p) const { return r[3 * row] * p[0] + r[3 * row + 1] * p[1] + r[3 * row + 2] * p[2]; }
};
inline const Motion kStill{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
// About the axis (1, 1, 1) / sqrt 3 by 2 pi / 3 (x to y to z), then moved.
inline const Motion kMoved{{0, 0, 1, 1, 0, 0, 0, 1, 0}, {3.5, -2, 7}};

// The generator of a surface: a line between two points, or an arc of
// `radius` about `centre` in the plane of the two unit axes e1, e2, from
// angle `start` to `end` measured from e1 towards e2.
struct Profile {
  bool arc;
  P a, b;  // the line's ends, or the arc's axes e1 and e2
  P centre;
  double radius;
  double start = -pi / 2, end = pi / 2;
};

inline P cross(const P& a, const P& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A new generator holding the profile moved by m.
inline GENERATOR* profile_generator(const Motion& m, const Profile& g) {
  if (g.arc) {
    const P e1 = m.turn(g.a), e2 = m.turn(g.b);
    const P n = cross(e1, e2);
    // Columns the local axes; the local centre is the transposed frame
    // applied to the world centre.
    const double orient[9] = {e1[0], e2[0], n[0], e1[1], e2[1], n[1], e1[2], e2[2], n[2]};
    const P c = m.apply(g.centre);
    const double local[3] = {e1[0] * c[0] + e1[1] * c[1] + e1[2] * c[2], e2[0] * c[0] + e2[1] * c[1] + e2[2] * c[2],
                             n[0] * c[0] + n[1] * c[1] + n[2] * c[2]};
    CONIC* conic = create_conic(CONIC_MODE_ARC, local, g.radius, g.start, g.end, orient);
    GENERATOR* out = create_generator(1200, static_cast<int>(GCO_CONIC), reinterpret_cast<void**>(&conic));
    free_conic(&conic);
    return out;
  }
  const P p = m.apply(g.a), q = m.apply(g.b);
  STRING* line = create_string(STRING_ITEM_LINE, p[0], p[1], p[2], q[0], q[1], q[2], STRING_ITEM_END);
  GENERATOR* out = create_generator(1200, static_cast<int>(GCO_STRING), reinterpret_cast<void**>(&line));
  free_string(&line);
  return out;
}

inline SREVOLUTION* srev(const Motion& m, const P& axis0, const P& axis1, const Profile& g, double a0, double a1) {
  const P s = m.apply(axis0), e = m.apply(axis1);
  STRING* axis = create_string(STRING_ITEM_LINE, s[0], s[1], s[2], e[0], e[1], e[2], STRING_ITEM_END);
  GENERATOR* generator = profile_generator(m, g);
  SREVOLUTION* out = create_srevolution(1300, a0, a1, &axis, &generator);
  free_string(&axis);
  free_generator(&generator);
  return out;
}

// The tabulated cylinder sweeping the profile along `sweep`: its directrix
// is the sweep's vector from `from` (a position along it, turned only),
// bounds 0 to 1.
inline TCYLINDER* tcyl(const Motion& m, const P& sweep, const Profile& g, const P& from = {0, 0, 0}) {
  const P d0 = m.turn(from), d = m.turn(sweep);
  STRING* directrix = create_string(STRING_ITEM_LINE, d0[0], d0[1], d0[2], d0[0] + d[0], d0[1] + d[1],
                                    d0[2] + d[2], STRING_ITEM_END);
  GENERATOR* generator = profile_generator(m, g);
  TCYLINDER* out = create_tcylinder(1100, 0.0, 1.0, static_cast<int>(GCO_STRING),
                                    reinterpret_cast<void**>(&directrix), static_cast<int>(generator->gen_type),
                                    &generator->gen_entity);
  free_string(&directrix);
  free_generator(&generator);
  return out;
}

inline PLANE* plane(const Motion& m, const P& org, const P& u, const P& v) {
  const P o = m.apply(org), uu = m.turn(u), vv = m.turn(v);
  const P n = cross(uu, vv);
  return create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -(n[0] * o[0] + n[1] * o[1] + n[2] * o[2]), o.data(),
                      uu.data(), vv.data());
}
