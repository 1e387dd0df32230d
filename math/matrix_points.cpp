#include "math/matrix_points.h"

void multiply_matrix_points(int h, const double* m, const double* points, double* out) {
  for (int i = 0; i < h; ++i) {
    double s[3] = {0, 0, 0};
    for (int k = 0; k < h; ++k) {
      const double a = m[i * h + k];
      for (int c = 0; c < 3; ++c) s[c] += a * points[3 * k + c];
    }
    for (int c = 0; c < 3; ++c) out[3 * i + c] = s[c];
  }
}
