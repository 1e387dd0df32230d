// Rounds whose torus has a tube as wide as its core circle or wider: the
// round of a cylinder's end edge of a radius at least half the cylinder's
// is written as a B-surface piece of that torus, exact in volume, clean
// under the checker and kept through the saved text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/parasolid/api/kernel_blends.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "tests/parasolid/kernel_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The kind of surface (KERNEL_SURFACE_...) of each face of the body that
// is neither a plane nor the cylinder.
std::vector<int> round_kinds(int body) {
  std::vector<int> kinds;
  for (int face : kt::parts_of(body, KERNEL_CLASS_FACE)) {
    int surface = 0, sense = 0, ifail = -1, n_types = 0, types[3] = {0, 0, 0};
    const int three = 3;
    IDSOFF(&face, &surface, &sense, &ifail);
    EXPECT_EQ(ifail, 0);
    ENENTY(&surface, &three, &n_types, types, &ifail);
    if (n_types == 3 && types[2] != KERNEL_SURFACE_PLANE && types[2] != KERNEL_SURFACE_CYLINDER)
      kinds.push_back(types[2]);
  }
  return kinds;
}

int fault_count(int body) {
  int tokens = 0, entities = 0, positions = 0, count = -1, ifail = -1;
  const int none = 0;
  CHCKEN(&body, &none, nullptr, &tokens, &entities, &positions, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  return count;
}

class RoundSurfacesTest : public KernelTest {};

// A cylinder of radius R and height H with its top edge rounded by r: the
// section r x r less the quarter disc, (1 - pi / 4) r^2, its centroid
// 2 r / (3 (4 - pi)) in from the side, turned a whole turn (Pappus) at
// R - r + that from the axis, is taken from pi R^2 H.
TEST_F(RoundSurfacesTest, RoundsOfWideTubesAreExactBsurfaces) {
  const double R = 0.01, H = 0.02;
  struct Case {
    double r;
    int kind;
  };
  const Case cases[] = {{0.003, KERNEL_SURFACE_TORUS},
                        {0.005, KERNEL_SURFACE_BSURFACE},
                        {0.007, KERNEL_SURFACE_BSURFACE},
                        {0.0095, KERNEL_SURFACE_BSURFACE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    kernel_session_start(KERNEL_STANDALONE);
    const double base[3] = {0.1, 0.2, 0.3}, axis[3] = {0, 0, 1};
    int body = 0, ifail = -1;
    CRCYSO(base, axis, &R, &H, &body, &ifail);
    ASSERT_EQ(ifail, 0);
    // The top edge: the one whose points lie at the top.
    int top = 0;
    for (int edge : kt::parts_of(body, KERNEL_CLASS_EDGE)) {
      int curve = 0;
      IDCOFE(&edge, &curve, &ifail);
      if (ifail == 0 && std::fabs(kt::curve_point(curve, 0)[2] - (0.3 + H)) < 1e-9) top = edge;
    }
    ASSERT_NE(top, 0);
    const int edges = kt::tag_list({top});
    const int kind = 1;
    const double values[2] = {c.r, 0};
    int n_faces = 0;
    BLENDS(&body, &edges, &kind, values, &n_faces, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(round_kinds(body), std::vector<int>{c.kind});
    const double section = (1 - kPi / 4) * c.r * c.r, centroid = R - c.r + 2 * c.r / (3 * (4 - kPi));
    const double expected = kPi * R * R * H - section * 2 * kPi * centroid;
    EXPECT_NEAR(kt::volume_of(body), expected, 1e-9 * expected);
    EXPECT_EQ(fault_count(body), 0);
    // Saved and loaded again: the same body.
    const std::string text = kernel_save_text();
    std::string reason;
    ASSERT_EQ(kernel_load_text(text, &reason), 0) << reason;
    EXPECT_NEAR(kt::volume_of(body), expected, 1e-9 * expected);
    EXPECT_EQ(fault_count(body), 0);
  }
}

}  // namespace
