// Bezier pieces of B-spline curves.
#include "geometry/facets/bezier_pieces.h"

#include "geometry/brep/curves/bezier_segments.h"

namespace {
constexpr int RATIONAL_PIECE_DEGREE = 7;
}

void merge_close_knots(const double* poles, int npoints, int degree, const double* knots,
                       int rational, const double* weights, std::vector<double>& out, int* pieces,
                       int* out_degree) {
  out.clear();
  *pieces = 0;
  *out_degree = degree;
  std::vector<double> split, w, values;
  const int n = bspline_bezier_poles(poles, npoints, degree, knots, rational, weights, split, w, values);
  if (n < 1) return;
  const int p = degree;
  if (!rational) {
    for (int k = 0; k < n; ++k)
      out.insert(out.end(), split.begin() + 3 * k * p, split.begin() + 3 * (k * p + p + 1));
    *pieces = n;
    return;
  }
  const int q = RATIONAL_PIECE_DEGREE;
  out.assign(3 * static_cast<std::size_t>(n) * (q + 1), 0.0);
  for (int k = 0; k < n; ++k)
    if (fit_rational_bezier_fixed(split.data() + 3 * k * p, w.data() + k * p, p, 3, q,
                                  out.data() + 3 * static_cast<std::size_t>(k) * (q + 1)) != 0) {
      out.clear();
      return;
    }
  *pieces = n;
  *out_degree = q;
}
