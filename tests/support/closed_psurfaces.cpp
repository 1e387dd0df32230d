// Small closed psurfaces for the one-face sheets.
#include "tests/support/closed_psurfaces.h"

#include <vector>

#include "gco/records/psurface_plane.h"

namespace closed_psurfaces {
namespace {

// The square's corners in order, the first again at the end.
constexpr double square[5][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

PSURFACE* bilinear(int ncols, int nrows, const std::vector<double>& poles) {
  std::vector<double> uk, vk;
  for (int i = 0; i < ncols; ++i) uk.push_back(i);
  for (int j = 0; j < nrows; ++j) vk.push_back(j);
  const double origin[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, short(1), short(1), short(ncols), short(nrows),
                         poles.data(), 0.0, uk.data(), vk.data(), origin, short(0), short(0),
                         short(0), short(0), short(0), short(0), short(0));
}

PSURFACE* tube(double top_scale) {
  std::vector<double> poles;
  for (int j = 0; j < 2; ++j) {
    const double scale = j == 0 ? 1.0 : top_scale;
    for (const auto& c : square) poles.insert(poles.end(), {scale * c[0], scale * c[1], 2.0 * j, 1});
  }
  return bilinear(5, 2, poles);
}

}  // namespace

PSURFACE* square_tube() { return tube(1.0); }

PSURFACE* tube_with_collapsed_top() { return tube(0.0001); }

PSURFACE* square_ring() {
  std::vector<double> poles;
  for (const auto& ring : square) {      // v: around the z axis
    for (const auto& section : square) {  // u: around the tube
      const double radial = 4 + section[0];
      poles.insert(poles.end(), {radial * ring[0], radial * ring[1], section[1], 1});
    }
  }
  return bilinear(5, 5, poles);
}

}  // namespace closed_psurfaces
