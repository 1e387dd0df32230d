// Knot vector helpers without allocation: the uniform vector of the forms
// without stored knots.
#include "math/knots.h"

#include <algorithm>

void make_uniform_knots(int degree, int count, double* knots) {
  // count = n + p - 1, so the last interior value is n - p = count - 2p + 1.
  const int last = std::max(count - 2 * degree + 1, 0);
  for (int i = 0; i < count; ++i) {
    knots[i] = std::clamp(i - degree + 1, 0, last);
  }
}
