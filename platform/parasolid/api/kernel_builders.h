#pragma once
// Small builders shared by the routines that make bodies record by record.
// Used inside the layer only.

#include <array>
#include <utility>
#include <vector>

#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"

namespace kernel_build {

using Vec = std::array<double, 3>;

// Adds the records one after the other; the first refusal stops the rest.
struct Adder {
  int code = 0;
  int add(Store_object o) {
    int tag = 0;
    if (code == 0) code = kernel_add(std::move(o), &tag);
    return tag;
  }
};

// The point, the axis and the reference direction square to it.
inline std::vector<double> frame(const Vec& point, const Vec& axis) {
  const Vec x = kernel_reference_direction(axis.data());
  return {point[0], point[1], point[2], axis[0], axis[1], axis[2], x[0], x[1], x[2]};
}

inline Vec along(const Vec& p, const Vec& d, double s) { return {p[0] + s * d[0], p[1] + s * d[1], p[2] + s * d[2]}; }

}  // namespace kernel_build
