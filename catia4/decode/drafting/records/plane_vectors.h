#pragma once
// The 2D vector arithmetic of the dimension and text decoders: points and
// directions in the plane of a drafting annotation.
#include <cmath>

namespace plane2d {

struct V2 {
  double x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(double s, V2 a) { return {s * a.x, s * a.y}; }
inline double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline double norm(V2 a) { return std::hypot(a.x, a.y); }
// The unit vector of a, or 0 for a null vector (a point stays where it is).
inline V2 unit(V2 a) {
  const double l = norm(a);
  return l > 0 ? (1.0 / l) * a : V2{};
}
// a turned by t radians, counter-clockwise.
inline V2 turned(V2 a, double t) {
  return {a.x * std::cos(t) - a.y * std::sin(t), a.y * std::cos(t) + a.x * std::sin(t)};
}
// p turned by t radians about c.
inline V2 about(V2 p, V2 c, double t) { return c + turned(p - c, t); }
inline V2 get(const double p[2]) { return {p[0], p[1]}; }
inline void put(double p[2], V2 v) { p[0] = v.x, p[1] = v.y; }

}  // namespace plane2d
