// Argument checks shared by the platform layers.
#include "platform/store/store_checks.h"

#include <cmath>
#include <cstring>

bool store_finite(const double* values, std::size_t count) {
  if (count == 0) return true;
  if (!values) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

double store_length3(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

bool store_unit3(const double v[3], double min_length, double unit[3]) {
  if (!store_finite(v, 3)) return false;
  const double length = store_length3(v);
  // With min_length at 0 or above, a zero vector stops here, so the division below never has a
  // zero divisor.
  if (!(length > min_length)) return false;
  for (int i = 0; i < 3; ++i) unit[i] = v[i] / length;
  return true;
}

bool store_inside_box(const double point[3], double half_size) {
  // The test is a negated <= so that a NaN coordinate, which fails every comparison, counts as
  // outside; a coordinate equal to half_size is inside.
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(point[i]) <= half_size)) return false;
  return true;
}

bool store_valid_name(const char* name, int length, int max_length) {
  if (!name || length < 1 || length > max_length) return false;
  // Exactly length bytes are searched, so the name needs no terminator.
  return std::memchr(name, 0, static_cast<std::size_t>(length)) == nullptr;
}
