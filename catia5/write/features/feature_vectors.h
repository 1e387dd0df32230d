/*
 * Plain three-component arithmetic on raw arrays; nothing here scales or normalises.
 */
#pragma once
// The small vector steps of the feature writers' frames.
#include <cmath>

namespace feature_vectors {

inline double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void cross(const double a[3], const double b[3], double out[3]) {
  // The result is built apart, so out may be the same array as a or b.
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  out[0] = c[0], out[1] = c[1], out[2] = c[2];
}
inline double length(const double v[3]) { return std::sqrt(dot(v, v)); }
inline void copy3(const double from[3], double to[3]) { to[0] = from[0], to[1] = from[1], to[2] = from[2]; }

}  // namespace feature_vectors
