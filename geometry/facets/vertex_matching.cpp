// Facet vertices merged within a tolerance over a grid of cells.
#include "geometry/facets/vertex_matching.h"

#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "runtime/core/progress.h"

namespace {

// Merges points that lie within a tolerance of one another by sorting them into grid cells and
// comparing each point with its own cell and the close neighbour cells. A cell keeps a doubly
// linked chain of point indices in next and prev, starting at head. Points are visited in index
// order; one that still maps to itself absorbs others, which leave their chain at once and are not
// compared again. A last pass resolves the map to final representatives.
constexpr int MAX_CELLS_PER_AXIS = 100;

struct Grid {
  double start[3];
  double size[3];
  int cells[3];

  // Positions outside the grid are clamped to the first or last cell. The upper limit is compared
  // as a double before the cast, so a huge quotient is never converted to int, and the negated
  // test sends NaN to cell 0.
  int cell_of(const double* p, int axis) const {
    const double c = std::floor((p[axis] - start[axis]) / size[axis]);
    if (!(c >= 0)) return 0;
    return c >= cells[axis] ? cells[axis] - 1 : static_cast<int>(c);
  }
  long index(int x, int y, int z) const {
    return (static_cast<long>(x) * cells[1] + y) * cells[2] + z;
  }
};

}  // namespace

// The negated comparison makes a NaN difference count as out of tolerance.
int points_within_tol(const double a[3], const double b[3], double tolerance) {
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(a[i] - b[i]) <= tolerance)) return -1;
  return 0;
}

int match_points_and_normals(const double* points, const double* normals, int count,
                             double tol, double normal_tol, int* map) {
  if (count < 0 || (count > 0 && (!points || !map)) || !(tol >= 0) || std::isinf(tol)) return -1;
  if (count == 0) return 0;
  const bool with_normals = normals && normal_tol >= 0;

  Grid grid{};
  for (int axis = 0; axis < 3; ++axis) {
    double low = points[axis], high = points[axis];
    for (int i = 1; i < count; ++i) {
      const double v = points[3 * i + axis];
      if (v < low) low = v;
      if (v > high) high = v;
    }
    const double span = high - low + 3 * tol;
    // No cell smaller than the tolerance: a point then lies within it of
    // its own cell and at most the next cell on either side.
    int n = MAX_CELLS_PER_AXIS;
    // With coordinates from 0 to 10 and a tolerance of 0.5 the span is 11.5, which gives 23 cells
    // of 0.5 starting at -0.75. A tolerance of 0 keeps 100 cells, unless all coordinates agree and
    // one cell is used.
    if (tol > 0 && span / tol < n) n = static_cast<int>(span / tol);
    if (n < 1 || !(span > 0)) n = 1;
    grid.cells[axis] = n;
    grid.size[axis] = span > 0 ? span / n : 1.0;
    grid.start[axis] = low - 1.5 * tol;
  }

  std::vector<int> head, next, prev, cell_of;
  try {
    // The index one layer past the last x equals the total number of cells.
    head.assign(static_cast<std::size_t>(grid.index(grid.cells[0], 0, 0)), -1);
    next.assign(static_cast<std::size_t>(count), -1);
    prev.assign(static_cast<std::size_t>(count), -1);
    cell_of.assign(static_cast<std::size_t>(count), -1);
  } catch (const std::bad_alloc&) {
    log_info(own_text, "match_points_and_normals: Memory allocation error\n");
    return -1;
  }

  // Each cell's chain holds its points in index order (doubly linked so
  // that a merged point can be taken out wherever it stands).
  for (int i = count - 1; i >= 0; --i) {
    const double* p = points + 3 * i;
    const long cell = grid.index(grid.cell_of(p, 0), grid.cell_of(p, 1), grid.cell_of(p, 2));
    const auto c = static_cast<std::size_t>(cell);
    next[static_cast<std::size_t>(i)] = head[c];
    if (head[c] >= 0) prev[static_cast<std::size_t>(head[c])] = i;
    head[c] = i;
    cell_of[static_cast<std::size_t>(i)] = static_cast<int>(cell);
    map[i] = i;
  }
  auto unlink = [&](int i) {
    const auto u = static_cast<std::size_t>(i);
    if (prev[u] >= 0) next[static_cast<std::size_t>(prev[u])] = next[u];
    else head[static_cast<std::size_t>(cell_of[u])] = next[u];
    if (next[u] >= 0) prev[static_cast<std::size_t>(next[u])] = prev[u];
    next[u] = prev[u] = -1;
  };
  auto absorb = [&](int b, int c) {
    // The comparison is with b itself, not with points b has already taken in. With a tolerance of
    // 1, x values 0, 0.8 and 1.6 give two groups: 0 takes in 0.8, and 1.6 stays apart.
    if (points_within_tol(points + 3 * b, points + 3 * c, tol) != 0) return false;
    if (with_normals && points_within_tol(normals + 3 * b, normals + 3 * c, normal_tol) != 0)
      return false;
    map[c] = b;
    unlink(c);
    return true;
  };

  // The points in index order, each still unmerged one taking in the later
  // ones within the tolerance: the first point of a group represents it.
  {
    for (int b = 0; b < count; ++b) {
      if (map[b] != b) continue;
      const double* p = points + 3 * b;
      int own[3], low[3], high[3];
      for (int axis = 0; axis < 3; ++axis) {
        own[axis] = grid.cell_of(p, axis);
        const double lower = grid.start[axis] + own[axis] * grid.size[axis];
        low[axis] = own[axis] > 0 && p[axis] - lower <= tol ? own[axis] - 1 : own[axis];
        high[axis] = own[axis] + 1 < grid.cells[axis] && lower + grid.size[axis] - p[axis] <= tol
                         ? own[axis] + 1
                         : own[axis];
      }
      for (int x = low[0]; x <= high[0]; ++x)
        for (int y = low[1]; y <= high[1]; ++y)
          for (int z = low[2]; z <= high[2]; ++z) {
            const bool home = x == own[0] && y == own[1] && z == own[2];
            int c = home ? next[static_cast<std::size_t>(b)]
                         : head[static_cast<std::size_t>(grid.index(x, y, z))];
            while (c >= 0) {
              // absorb may unlink c, which resets its next to -1, so the successor is read first.
              const int following = next[static_cast<std::size_t>(c)];
              if (c != b) absorb(b, c);
              c = following;
            }
          }
    }
  }

  for (int i = 0; i < count; ++i) {
    int r = map[i];
    while (map[r] != r) r = map[r];
    map[i] = r;
  }
  return 0;
}
