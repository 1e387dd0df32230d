// De Casteljau subdivision and evaluation of one Bezier segment.
#include "math/bezier_split.h"

#include <vector>

int split_bezier_segment(const double* control, const double* weights, int a, int dim,
                         int rational, double t, double* combined, double* right,
                         double* combined_weights, double* right_weights) {
  if (!control || !combined || a < 0 || dim < 1) return 0;
  const bool homogeneous = rational && weights;
  const int width = dim + 1;  // coordinates and the weight
  // The de Casteljau triangle level by level: the left half is the first
  // point of every level, the right half the last point of every level, from
  // the top level down.
  std::vector<double> level(static_cast<std::size_t>(a + 1) * width);
  for (int i = 0; i <= a; ++i) {
    const double w = weights ? weights[i] : 1.0;
    for (int k = 0; k < dim; ++k) level[i * width + k] = control[i * dim + k] * (homogeneous ? w : 1.0);
    level[i * width + dim] = w;
  }
  std::vector<double> out(static_cast<std::size_t>(2 * a + 1) * width);
  auto put = [&](int slot, int index) {
    for (int k = 0; k < width; ++k) out[slot * width + k] = level[index * width + k];
  };
  put(0, 0);
  put(2 * a, a);
  for (int r = 1; r <= a; ++r) {
    for (int i = 0; i <= a - r; ++i)
      for (int k = 0; k < width; ++k)
        level[i * width + k] += t * (level[(i + 1) * width + k] - level[i * width + k]);
    put(r, 0);
    put(2 * a - r, a - r);
  }
  for (int i = 0; i < 2 * a + 1; ++i) {
    const double w = out[i * width + dim];
    for (int k = 0; k < dim; ++k) {
      double value = out[i * width + k];
      if (homogeneous && w != 0.0) value /= w;  // a zero weight keeps the homogeneous point
      combined[i * dim + k] = value;
      if (right && i >= a) right[(i - a) * dim + k] = value;
    }
    if (combined_weights) combined_weights[i] = w;
    if (right_weights && i >= a) right_weights[i - a] = w;
  }
  return 0;
}

void eval_bezier_point_tangent(const double* control, int n, double t, double out[6]) {
  if (!control || !out || n < 0) return;
  std::vector<double> q(control, control + 3 * (n + 1));
  auto at = [&q](int i, int k) -> double& { return q[3 * i + k]; };
  if (n == 0) {
    for (int k = 0; k < 3; ++k) {
      out[k] = at(0, k);
      out[3 + k] = 0;
    }
    return;
  }
  if (t < 0.5) {
    // From the start: q[0] ends as the point, q[1] holds the level before.
    for (int step = 1; step <= n; ++step)
      for (int i = 0; i <= n - step; ++i)
        for (int k = 0; k < 3; ++k) at(i, k) += t * (at(i + 1, k) - at(i, k));
    for (int k = 0; k < 3; ++k) {
      out[k] = at(0, k);
      out[3 + k] = n * (at(1, k) - at(0, k)) / (1 - t);
    }
  } else {
    // From the end with weight 1 - t: q[n] ends as the point.
    for (int step = 1; step <= n; ++step)
      for (int i = n; i >= step; --i)
        for (int k = 0; k < 3; ++k) at(i, k) += (1 - t) * (at(i - 1, k) - at(i, k));
    for (int k = 0; k < 3; ++k) {
      out[k] = at(n, k);
      out[3 + k] = n * (at(n, k) - at(n - 1, k)) / t;
    }
  }
}
