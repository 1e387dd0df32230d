// The psurface checks of the face structure dump: C1 continuity of the
// control net, the knot list report, the derivative dump and its patch
// corner derivatives.
#include "psbody/reports/psurface_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "runtime/core/progress.h"
#include "tests/support/test_env.h"

namespace {

using Vec = std::array<double, 3>;

class PsurfaceCheckTest : public Info_channel_test {
 protected:
  void TearDown() override {
    for (PSURFACE*& s : surfaces_) free_psurface(&s);
    Gcv_test::TearDown();
  }
  // A psurface of form 'n', the poles given by the function of (column,
  // row), the origin added to none of them.
  PSURFACE* grid(int du, int dv, int ncols, int nrows, const std::vector<double>& uk, const std::vector<double>& vk,
                 const std::function<Vec(int, int)>& pole, const Vec& origin = {0, 0, 0}) {
    std::vector<double> poles;
    for (int r = 0; r < nrows; ++r) {
      for (int c = 0; c < ncols; ++c) {
        const Vec p = pole(c, r);
        poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
      }
    }
    PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, du, dv, ncols, nrows, poles.data(), 0.0, uk.data(), vk.data(),
                                  origin.data(), 0, 0, 0, 0, 0, 0, 0);
    surfaces_.push_back(s);
    return s;
  }
  std::vector<PSURFACE*> surfaces_;
};

bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

const std::vector<double> cubic_one = {0, 0, 0, 1, 1, 1};
const std::vector<double> cubic_two = {0, 0, 0, 1, 1, 1, 2, 2, 2};  // triple knot at 1

// Seven columns along u over two cubic patches meeting at column 3, four
// rows in v; `x` gives the column's x, `bend` the z of column c in row r.
std::function<Vec(int, int)> two_patch_net(const std::array<double, 7>& x,
                                           std::function<double(int, int)> bend = nullptr) {
  return [x, bend](int c, int r) { return Vec{x[c], static_cast<double>(r), bend ? bend(c, r) : 0.0}; };
}

TEST_F(PsurfaceCheckTest, ContinuityAcrossFullMultiplicityBreakpoints) {
  struct Case {
    const char* name;
    std::array<double, 7> x;
    std::function<double(int, int)> bend;
    int expected;
  };
  const Case cases[] = {
      {"even legs in one line", {0, 1, 2, 3, 4, 5, 6}, nullptr, 1},
      {"legs in one line, the second twice as long", {0, 1, 2, 3, 5, 7, 9}, nullptr, 1},
      // The rows are tested one-sidedly: a leg falling short of the ratio
      // clears the flag, a leg beyond it does not.
      {"a kink down in every row", {0, 1, 2, 3, 4, 5, 6}, [](int c, int) { return c == 4 ? -1.0 : 0.0; }, 0},
      {"a kink up in every row", {0, 1, 2, 3, 4, 5, 6}, [](int c, int) { return c == 4 ? 1.0 : 0.0; }, 1},
      {"a kink down in the last row only", {0, 1, 2, 3, 4, 5, 6},
       [](int c, int r) { return c == 4 && r == 3 ? -1.0 : 0.0; }, 0},
  };
  for (const Case& c : cases) {
    PSURFACE* s = grid(3, 3, 7, 4, cubic_two, cubic_one, two_patch_net(c.x, c.bend));
    int flag = -1;
    EXPECT_EQ(check_psurface_c1_continuity(s, &flag), 0);
    EXPECT_EQ(flag, c.expected) << c.name;
  }
  // The same test across v: the rows fold at row 3.
  PSURFACE* v = grid(3, 3, 4, 7, cubic_one, cubic_two, [](int c, int r) {
    return Vec{static_cast<double>(c), static_cast<double>(r), r == 4 ? -1.0 : 0.0};
  });
  int flag = -1;
  check_psurface_c1_continuity(v, &flag);
  EXPECT_EQ(flag, 0);
}

TEST_F(PsurfaceCheckTest, SurfaceOfAnotherFormIsContinuous) {
  std::vector<double> poles;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) poles.insert(poles.end(), {double(c), double(r), c == 2 ? 5.0 : 0.0, 1.0});
  }
  PSURFACE* s = create_psurface(PSURFACE_MODE_BEZIER, 3, 3, 4, 4, poles.data(), 0.0);
  surfaces_.push_back(s);
  int flag = -1;
  check_psurface_c1_continuity(s, &flag);
  EXPECT_EQ(flag, 1);
}

TEST_F(PsurfaceCheckTest, KnotListCases) {
  struct Case {
    const char* name;
    std::vector<double> uk;
    int ncols;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const double close = 1 + 2 * 5e-9;  // 5e-9 of the range 0..2
  const Case cases[] = {
      {"clamped ends, one interior knot", {0, 0, 0, 1, 2, 2, 2}, 5,
       {"Checking Uknotslist:\n  Uknotslist OK\nChecking Vknotslist:\n  Vknotslist OK\n"},
       {"Warning", "Unable to continue"}},
      {"end multiplicities below the degree", {0, 0.5, 1, 1.5, 2, 2.5, 3}, 5,
       {"* Multiplicity < deg found at one end of Uknot vector\n* Possible invalid Uknotslist:\n",
        "Unable to continue due to knotlist error\n"},
       {"Breakpoint [", "Patch (0,0)"}},
      {"two knots 5e-9 apart, merged at 1e-8", {0, 0, 0, 1, 1, close, close, 2, 2, 2}, 8,
       {"Checking Uknotslist:\n  Warning: Having to tighten tol to resolve multiplicity > degree\n"
        "  Uknotslist OK\n"},
       {"Unable to continue", "Possible invalid"}},
      {"a quadruple interior knot", {0, 0, 0, 1, 1, 1, 1, 2, 2, 2}, 8,
       {"* Possible invalid Uknotslist:\n    Breakpoint [1] has multiplicity 4 but degu = 3\n"
        "    Tolerance checked to = 0.000000000020000\n    Multiple knot value = 1.000000000000000\n",
        "Unable to continue due to knotlist error\n"},
       {"Uknotslist OK", "Patch (0,0)"}},
  };
  for (const Case& c : cases) {
    open_progress();
    PSURFACE* s = grid(3, 3, c.ncols, 4, c.uk, cubic_one, [](int col, int r) {
      return Vec{static_cast<double>(col), static_cast<double>(r), 0.0};
    });
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(dump_psurface_derivatives(s, 0.001), 0);
    const std::string text = progress_text();
    for (const std::string& line : c.present) EXPECT_TRUE(has(text, line)) << c.name << "\n" << line << "\n" << text;
    for (const std::string& line : c.absent) EXPECT_FALSE(has(text, line)) << c.name << "\n" << line;
    if (std::string(c.name) == "two knots 5e-9 apart, merged at 1e-8") {
      EXPECT_EQ(text.find("Warning"), text.rfind("Warning")) << "one warning only";
    }
  }
}

TEST_F(PsurfaceCheckTest, SinglePatchDumpHasCornersAndNoComparison) {
  // A bicubic patch over x 0..3, y 0..3 at z = 0, shifted by its origin.
  PSURFACE* s = grid(3, 3, 4, 4, cubic_one, cubic_one,
                     [](int c, int r) { return Vec{static_cast<double>(c), static_cast<double>(r), 0.0}; },
                     {10, 20, 30});
  dump_psurface_derivatives(s, 0.001);
  const std::string text = progress_text();
  for (const char* line : {
           "----------- GCO PSURFACE DERIVATIVES -----------\n",
           "Derivative equality tolerance being used = 0.001000\n",
           "# of patches in u-direction:  1\n",
           "# of patches in v-direction:  1\n",
           "Patch corners numbered as follows:\n     +--------+\n  ^  |2      3|\n",
           "Patch (0,0):\n  Corner 0:\n    Pnt  =  X10.000000 Y20.000000 Z30.000000\n"
           "    du   =  3.000000 0.000000 0.000000\n"
           "            Magnitude = 3.000000, Unit dirn = 1.000000 0.000000 0.000000\n"
           "    d2u  =  0.000000 0.000000 0.000000  (Cur = 0.000000, Rad = Infinite)\n"
           "    dv   =  0.000000 3.000000 0.000000\n",
           "  Corner 3:\n    Pnt  =  X13.000000 Y23.000000 Z30.000000\n",
           "      Patch width corners  0 -> 1 =  3.000000\n",
           "      Dist per unit param along vmin =  3.000000\n",
           "         Ratio =  1.000000\n",
           "U knots  0.000000 0.000000 0.000000 1.000000 1.000000 1.000000 \n \nV knots ",
       }) {
    EXPECT_TRUE(has(text, line)) << line << "\n---\n" << text;
  }
  EXPECT_FALSE(has(text, "Comparing derivatives")) << text;
}

TEST_F(PsurfaceCheckTest, ShortPatchSideIsStarred) {
  // One bilinear patch 1.4 wide and 1.6 high at tolerance 1 (limit 1.5).
  PSURFACE* s = grid(1, 1, 2, 2, {0, 1}, {0, 1},
                     [](int c, int r) { return Vec{c * 1.4, r * 1.6, 0.0}; });
  dump_psurface_derivatives(s, 1.0);
  const std::string text = progress_text();
  EXPECT_TRUE(has(text, "*     Patch width corners  0 -> 1 =  1.400000\n")) << text;
  EXPECT_TRUE(has(text, "      Patch height corners 0 -> 2 =  1.600000\n")) << text;
}

TEST_F(PsurfaceCheckTest, KinkedPatchesShowTheirDifferences) {
  // Two cubic patches in u; the second rises out of the plane from its
  // first leg on, so Su jumps at the shared breakpoint.
  PSURFACE* s = grid(3, 3, 7, 4, cubic_two, cubic_one,
                     two_patch_net({0, 1, 2, 3, 4, 5, 6}, [](int c, int) { return c >= 4 ? c - 3.0 : 0.0; }));
  dump_psurface_derivatives(s, 0.001);
  const std::string text = progress_text();
  for (const char* line : {
           "Comparing derivatives across adjacent patches in u-direction\n",
           "Differences between patches (0,0) & (0,1):\n",
           "    du for (0,0) corner 1  =  3.000000 0.000000 0.000000\n",
           "    du for (0,1) corner 0  =  3.000000 0.000000 3.000000\n",
           "       Magnitude difference = -1.242641\n",
           "   Max du magnitude difference found ................ = 3.000000\n",
           "       across patches (0,0) & (0,1), corners 1 & 0\n",
       }) {
    EXPECT_TRUE(has(text, line)) << line << "\n---\n" << text;
  }
  EXPECT_FALSE(has(text, "Comparing derivatives across adjacent patches in v-direction")) << text;
}

TEST_F(PsurfaceCheckTest, CornerDerivativesOfARationalPatch) {
  // A quarter circle of radius 1 in u (weights 1, 1/sqrt2, 1), straight
  // in v: the curvature radius along u is 1 everywhere.
  const double w = std::sqrt(0.5);
  // Cartesian poles (1,0), (1,1), (0,1) at z 0 and 1, the middle one of
  // weight 1/sqrt2 (all three doubled, which changes no point).
  std::vector<double> p = {1, 0, 0, 2, 1, 1, 0, 2 * w, 0, 1, 0, 2, 1, 0, 1, 2, 1, 1, 1, 2 * w, 0, 1, 1, 2};
  const double uk[] = {0, 0, 1, 1};
  const double vk[] = {0, 1};
  const double origin[3] = {0, 0, 0};
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, 2, 1, 3, 2, p.data(), 0.0, uk, vk, origin, 0, 0, 1, 0, 0, 0, 0);
  surfaces_.push_back(s);
  dump_psurface_derivatives(s, 0.001);
  const std::string text = progress_text();
  EXPECT_TRUE(has(text, "Surface flagged as RATIONAL\n")) << text;
  EXPECT_TRUE(has(text, "    Pnt  =  X1.000000 Y0.000000 Z0.000000\n")) << text;
  EXPECT_TRUE(has(text, "  (Cur = 1.000000, Rad = 1.000000)\n")) << text;
  EXPECT_TRUE(has(text, "  Corner 1:\n    Pnt  =  X0.000000 Y1.000000 Z0.000000\n")) << text;
}

TEST(CurvatureFromDerivatives, CrossProductBelowTheLimitIsZero) {
  const double d1[3] = {2, 0, 0};
  const double d2[3] = {0, 8, 0};
  double c = -1;
  curvature_from_derivatives(d1, d2, &c);
  EXPECT_DOUBLE_EQ(c, 2.0);  // 16 / 8
  const double small[3] = {0, 4e-7, 0};
  curvature_from_derivatives(d1, small, &c);
  EXPECT_EQ(c, 0.0);
  EXPECT_EQ(radius_of_curvature(0), 1e12);
}

}  // namespace
