#include "catia4/decode/geometry/constraint_elements.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "catia4/decode/geometry/polynomial_segments.h"
#include "catia4/file/numbers.h"
#include "gco/records/comp_crv_cst.h"

namespace {

// One point group as found in the data.
struct Point_group {
  int lock = 0;
  int code = 0;
  bool inverse = false;
  bool vectors = false;  // a vector item was read
  std::vector<double> values;  // x, y, z, then every item's values in order
};

// Reads the group that starts at doubleword `at`; false when it does not fit
// the n doublewords of the data.  `at` is left after the group.
bool read_group(const double* data, int n, long& at, Point_group& g) {
  if (at + 4 > n) return false;
  const int items = record_half(data, 4 * at) & 0xff;
  g.lock = record_half(data, 4 * at + 2) & 0xff;
  for (int d = 1; d <= 3; ++d) g.values.push_back(file_real_to_native(data + at + d));
  at += 4;
  for (int k = 0; k < items; ++k) {
    if (at + 1 > n) return false;
    const int type = record_half(data, 4 * at);
    const int count = type >= 1 && type <= 4 ? 3 : type == 5 ? 1 : 0;
    // An item of another type has no data: the next one is read in its
    // place.
    if (count == 0) continue;
    if (at + 1 + count > n) return false;
    for (int d = 1; d <= count; ++d) g.values.push_back(file_real_to_native(data + at + d));
    at += 1 + count;
    g.code += type <= 2 ? 100 : type <= 4 ? 10 : 1;
    if (type <= 4) g.vectors = true;
    if (type == 2 || type == 4) g.inverse = true;
  }
  return true;
}

}  // namespace

int read_constraint_data(const double* data, int n, void** record) {
  *record = nullptr;
  if (data == nullptr || n < 1) return -1;
  const int count = record_half(data, 1);
  // Every group takes at least four doublewords.
  if (count < 0 || 1L + 4L * count > n) return -1;
  std::vector<Point_group> groups(static_cast<std::size_t>(count));
  long at = 1;
  for (Point_group& g : groups)
    if (!read_group(data, n, at, g)) return -1;
  std::vector<CST_CODE_PAIR> codes;
  std::vector<double> values;
  for (const Point_group& g : groups) {
    codes.push_back(CST_CODE_PAIR{static_cast<int16_t>(g.lock), g.code});
    int vectors = 0, scalars = 0;
    cst_constraint_counts(g.code, &vectors, &scalars);
    // The values the code asks for, taken in order from the group's own;
    // a code that asks for more than the group holds gets zeros.
    const std::size_t wanted = 3 + 3 * static_cast<std::size_t>(vectors) + static_cast<std::size_t>(scalars);
    for (std::size_t i = 0; i < wanted; ++i) values.push_back(i < g.values.size() ? g.values[i] : 0.0);
  }
  // The inverse direction is the mark of the last group with a vector
  // item: a point without vectors (the last one, often) carries none.
  short inverse = 0;
  for (const Point_group& g : groups)
    if (g.vectors) inverse = g.inverse ? 1 : 0;
  CST* cst = create_cst(CST_MODE_VALUES, count, inverse, codes.empty() ? nullptr : codes.data(),
                        values.empty() ? nullptr : values.data());
  if (cst == nullptr) return -1;
  *record = cst;
  return 0;
}
