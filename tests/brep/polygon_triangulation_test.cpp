// Triangulation of planar polygons: every case's triangles cover the
// polygon (their areas sum to its area) and none is inverted; the square's
// and the near-straight quad's diagonals, repeats, spikes, lines and the
// polygon that cannot be cut.
#include "geometry/brep/facets/polygon_triangulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace {

// Checks triangulate_polygon through its output alone. A Case is passed to run, which makes the
// corner ids, records the point each id stands for and lets the call fill a Triangles. The tests
// then turn the returned ids back into points through that map and compare signed areas, shared
// corners or the progress text.
class PolygonTriangulationTest : public Gcv_test {};

// The facets point into this object's own storage, so use it in place: the pointers in a copy
// would still lead to the original's arrays.
struct Triangles {
  std::vector<std::array<int, 4>> storage = std::vector<std::array<int, 4>>(32);
  std::vector<Facet> facets = std::vector<Facet>(32);
  int count = 0;
  Triangles() {
    for (size_t i = 0; i < facets.size(); ++i) facets[i].loops = storage[i].data();
  }
  // Entry 0 of a loop is its corner count, so the ids start at entry 1.
  std::array<int, 3> at(int i) const {
    const int* l = facets[static_cast<size_t>(i)].loops;
    return {l[1], l[2], l[3]};
  }
};

using Pt = std::array<double, 2>;

// Shoelace sum, positive for counterclockwise points. The unit square gives 0 + 1 + 1 + 0 = 2,
// halved to 1.
double signed_area(const std::vector<Pt>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Pt& u = p[i];
    const Pt& v = p[(i + 1) % p.size()];
    a += u[0] * v[1] - v[0] * u[1];
  }
  return a / 2;
}

struct Case {
  const char* name;
  std::vector<Pt> points;
  std::vector<int> ids;  // empty: 100, 101, ...
  int result;
  int triangles;  // -1: not checked
};

// An id listed twice keeps its first point in the map, as 100 does in the closing repeat.
int run(const Case& c, Triangles& t, std::map<int, Pt>& where) {
  std::vector<int> ids = c.ids;
  if (ids.empty())
    for (size_t i = 0; i < c.points.size(); ++i) ids.push_back(100 + static_cast<int>(i));
  std::vector<std::array<double, 2>> pts(c.points.begin(), c.points.end());
  for (size_t i = 0; i < pts.size(); ++i)
    if (!where.count(ids[i])) where[ids[i]] = c.points[i];
  return triangulate_polygon(t.facets.data(), &t.count, static_cast<int>(pts.size()),
                             reinterpret_cast<const double(*)[2]>(pts.data()), ids.data());
}

TEST_F(PolygonTriangulationTest, TrianglesCoverThePolygonWithoutInversion) {
  const std::vector<Case> cases = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, 0, 2},
      {"near-straight quad", {{0, 0}, {1, -0.001}, {2, 0}, {1, 1}}, {}, 0, 2},
      {"repeated point", {{0, 0}, {1, 0}, {1 + 5e-7, 5e-7}, {1, 1}, {0, 1}}, {}, 0, 2},
      {"closing repeat", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {100, 101, 102, 103, 100}, 0, 2},
      {"spike pentagon", {{0, 0}, {4, 0}, {2, 3}, {2, 5}, {2, 3}}, {}, 0, -1},
      {"spike hexagon", {{0, 0}, {4, 0}, {4, 3}, {2, 3}, {2, 5}, {2, 3}}, {}, 0, -1},
      {"spike after a cut", {{0, 0}, {6, 0}, {6, 4}, {3, 4}, {3, 7}, {3, 4}, {0, 4}}, {}, 0, -1},
      // A triangle hanging off another at one point: the cut of the hanging
      // one leaves a spike, and its removal the other triangle.
      {"pocket at a neck", {{0, 0}, {4, 0}, {2, 2}, {3, 4}, {1, 4}, {2, 2}}, {}, 0, 2},
      {"pocket at a neck, cut first", {{2, 2}, {3, 4}, {1, 4}, {2, 2}, {0, 0}, {4, 0}}, {}, 0, 2},
      {"L shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}, {}, 0, 4},
      {"convex heptagon",
       {{2, 0}, {4, 1}, {5, 3}, {4, 5}, {2, 6}, {0, 5}, {-1, 2}}, {}, 0, 5},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {}, 0, 0},
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, {}, 0, 1},
  };
  open_progress();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Triangles t;
    std::map<int, Pt> where;
    EXPECT_EQ(run(c, t, where), c.result);
    // The spike cases leave their count open and rest on the orientation and area checks.
    if (c.triangles >= 0) {
      EXPECT_EQ(t.count, c.triangles);
    }
    double sum = 0;
    for (int i = 0; i < t.count; ++i) {
      const auto tri = t.at(i);
      EXPECT_EQ(t.facets[static_cast<size_t>(i)].loops[0], 3);
      const double a = signed_area({where[tri[0]], where[tri[1]], where[tri[2]]});
      // Strictly positive, so a triangle of zero area fails as well as an inverted one.
      EXPECT_GT(a, 0) << "triangle " << i << " inverted";
      sum += a;
    }
    // A spike adds nothing to the area: in the pentagon its two sides give 4 and -4, leaving 12 /
    // 2 = 6. The repeated point shifts the area by only 2.5e-7, within the tolerance.
    EXPECT_NEAR(sum, signed_area(c.points), 1e-6);
  }
  EXPECT_EQ(progress_text().find("Error"), std::string::npos) << progress_text();
}

TEST_F(PolygonTriangulationTest, DiagonalsOfQuads) {
  struct Quad {
    const char* name;
    std::vector<Pt> points;
    std::array<int, 2> diagonal;  // its two corners
  };
  // The wrong diagonal shows up here. In the last quad, joining corners 1 and 3 would leave the
  // triangle (2, 0), (3, 1.002), (4, 2), whose signed area is -0.002.
  const std::vector<Quad> quads = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {2, 0}},
      {"near-straight corner 1", {{0, 0}, {1, -0.001}, {2, 0}, {1, 1}}, {1, 3}},
      {"near-straight corner 2", {{0, 0}, {2, 0}, {3, 1.002}, {4, 2}}, {2, 0}},
  };
  for (const Quad& q : quads) {
    SCOPED_TRACE(q.name);
    Triangles t;
    std::map<int, Pt> where;
    ASSERT_EQ(run({q.name, q.points, {}, 0, 2}, t, where), 0);
    // Stops the test here, since both triangles are read below.
    ASSERT_EQ(t.count, 2);
    // The diagonal's corners are the ones both triangles use.
    std::vector<int> shared;
    for (int a : t.at(0))
      for (int b : t.at(1))
        if (a == b) shared.push_back(a - 100);
    // Triangles may list their corners in any order, so both sides are sorted: {2, 0} compares as
    // {0, 2}.
    std::sort(shared.begin(), shared.end());
    std::array<int, 2> want = q.diagonal;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(shared, (std::vector<int>{want[0], want[1]}));
  }
}

TEST_F(PolygonTriangulationTest, APolygonThatCannotBeCutIsReported) {
  // Clockwise: every corner turns right, none can be cut.
  const Case cw = {"clockwise pentagon", {{0, 0}, {0, 2}, {1, 3}, {2, 2}, {2, 0}}, {}, -1, 0};
  for (bool dump : {false, true}) {
    SCOPED_TRACE(dump);
    if (dump) setenv("DEBUG_FIX_SOLID", "1", 1);
    open_progress();
    Triangles t;
    std::map<int, Pt> where;
    EXPECT_EQ(run(cw, t, where), -1);
    // Cleared before the checks so that the setting doesn't reach later tests.
    unsetenv("DEBUG_FIX_SOLID");
    const std::string text = progress_text();
    EXPECT_NE(text.find("Error in triangulation - cannot find valid cut\n"), std::string::npos) << text;
    size_t lines = 0;
    for (size_t at = text.find("INSERT LINE : "); at != std::string::npos; at = text.find("INSERT LINE : ", at + 1))
      ++lines;
    // With the variable set, the pentagon is written as five lines, one for each side.
    EXPECT_EQ(lines, dump ? 5u : 0u) << text;
    if (dump) {
      // The side from corner 0 to corner 1, matched to the letter, including the missing space
      // after the second Y.
      EXPECT_NE(text.find("INSERT LINE : X 0.000000 Y 0.000000 Z 0.0, X 0.000000 Y2.000000\n"), std::string::npos)
          << text;
    }
  }
}

}  // namespace
