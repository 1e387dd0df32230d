// The model analysis report's size bands: small edges, sliver widths and
// corner angles in each band of the solid's summary, the per-band counts
// and their limits, and the short forms when one band holds them all.
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/brep/analysis/model_analysis.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/small_feature_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class ModelAnalysisBandsTest : public Gcv_test {};

// The summary lines that follow the line starting with `head` up to the
// next bare "#AMSG1" line; empty when there is no such line.
std::vector<std::string> block_after(const std::string& text, const std::string& head) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  bool inside = false;
  while (std::getline(in, l)) {
    const size_t at = l.find("#AMSG");
    if (at == std::string::npos) continue;
    l = l.substr(at);
    if (inside && l == "#AMSG1") break;
    if (inside) out.push_back(l);
    if (!inside && l.rfind(head, 0) == 0) {
      inside = true;
      out.push_back(l);
    }
  }
  return out;
}

// Strips of plane faces stacked along y from y = 0, each [0, 10] wide in
// x and of the listed height: one sheet, each strip's ends (its vertical
// edges) as long as the strip is high.
void add_strips(Test_block& b, const std::vector<double>& heights) {
  std::vector<std::array<double, 3>> vertices;
  double y = 0;
  vertices.push_back({0, 0, 0});
  vertices.push_back({10, 0, 0});
  for (double h : heights) {
    y += h;
    vertices.push_back({0, y, 0});
    vertices.push_back({10, y, 0});
  }
  // Edges: the horizontal ones first (k = 0 .. n), then per strip its left
  // and its right end.
  const int n = static_cast<int>(heights.size());
  std::vector<std::array<int, 2>> edges;
  for (int k = 0; k <= n; ++k) edges.push_back({2 * k, 2 * k + 1});
  for (int k = 0; k < n; ++k) {
    edges.push_back({2 * k, 2 * k + 2});
    edges.push_back({2 * k + 1, 2 * k + 3});
  }
  std::vector<std::vector<std::vector<Curved_use>>> faces;
  for (int k = 0; k < n; ++k) {
    const int left = n + 1 + 2 * k, right = left + 1;
    faces.push_back({{along(k, 1), along(right, 1), along(k + 1, -1), along(left, -1)}});
  }
  add_plane_polygon_sheet(b, vertices, edges, faces);
}

// A fan of triangles about the origin, one per angle (degrees), their
// sides 1000 long: each triangle's corner at the origin is its angle.
void add_fan(Test_block& b, const std::vector<double>& degrees) {
  std::vector<std::array<double, 3>> vertices = {{0, 0, 0}};
  double at = 0;
  vertices.push_back({1000, 0, 0});
  for (double d : degrees) {
    at += d * M_PI / 180;
    vertices.push_back({1000 * std::cos(at), 1000 * std::sin(at), 0});
  }
  const int n = static_cast<int>(degrees.size());
  std::vector<std::array<int, 2>> edges;
  for (int k = 0; k <= n; ++k) edges.push_back({0, k + 1});  // the rays
  for (int k = 0; k < n; ++k) edges.push_back({k + 1, k + 2});  // the far sides
  std::vector<std::vector<std::vector<Curved_use>>> faces;
  for (int k = 0; k < n; ++k) faces.push_back({{along(k, 1), along(n + 1 + k, 1), along(k + 1, -1)}});
  add_plane_polygon_sheet(b, vertices, edges, faces);
}

TEST_F(ModelAnalysisBandsTest, SmallEdgesAndSliversAreCountedInTheirBands) {
  // At the analysis tolerance 1 the bands end at 0.001, 0.01, 0.1 and 1.
  struct Case {
    const char* name;
    std::vector<double> heights;
    std::vector<std::string> edges, slivers;
  } cases[] = {
      {"one strip in each band",
       {0.0005, 0.005, 0.05, 0.5},
       {"#AMSG1      8 Small edges  (length < tolerance 1.000000)",
        "#AMSG1            2 edges  (length < 0.001000)",
        "#AMSG1            2 edges  (0.001000 < length < 0.010000)",
        "#AMSG1            2 edges  (0.010000 < length < 0.100000)",
        "#AMSG1            2 edges  (0.100000 < length < 1.000000)"},
       {"#AMSG1      4 Sliver faces (width < tolerance 1.000000)",
        "#AMSG1            1 faces  ( width < 0.001000)",
        "#AMSG1            1 faces  (0.001000 < width < 0.010000)",
        "#AMSG1            1 faces  (0.010000 < width < 0.100000)",
        "#AMSG1            1 faces  (0.100000 < width < 1.000000)"}},
      {"two bands, unevenly",
       {0.0005, 0.0007, 0.05},
       {"#AMSG1      6 Small edges  (length < tolerance 1.000000)",
        "#AMSG1            4 edges  (length < 0.001000)",
        "#AMSG1            2 edges  (0.010000 < length < 0.100000)"},
       {"#AMSG1      3 Sliver faces (width < tolerance 1.000000)",
        "#AMSG1            2 faces  ( width < 0.001000)",
        "#AMSG1            1 faces  (0.010000 < width < 0.100000)"}},
      {"all in the first band",
       {0.0005, 0.0006},
       {"#AMSG1      4 Small edges  (length < tolerance 1.000000)", "#AMSG1                     (length < 0.001000)"},
       {"#AMSG1      2 Sliver faces (width < tolerance 1.000000)", "#AMSG1                     ( width < 0.001000)"}},
      {"all in the third band",
       {0.05, 0.06},
       {"#AMSG1      4 Small edges  (length < tolerance 1.000000)",
        "#AMSG1                     (0.010000 < length < 0.100000)"},
       {"#AMSG1      2 Sliver faces (width < tolerance 1.000000)",
        "#AMSG1                     (0.010000 < width < 0.100000)"}},
      {"all in the last band: no band line",
       {0.5, 0.6},
       {"#AMSG1      4 Small edges  (length < tolerance 1.000000)"},
       {"#AMSG1      2 Sliver faces (width < tolerance 1.000000)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    add_strips(b, c.heights);
    open_progress();
    ASSERT_EQ(write_model_analysis(b.block(), 1.0, -1), 0);
    const std::string text = progress_text();
    EXPECT_EQ(block_after(text, "#AMSG1  " + c.edges[0].substr(8, 5) + " Small edges"), c.edges) << text;
    EXPECT_EQ(block_after(text, "#AMSG1  " + c.slivers[0].substr(8, 5) + " Sliver faces"), c.slivers) << text;
  }
}

TEST_F(ModelAnalysisBandsTest, SmallAnglesAreCountedInTheirBands) {
  // The bands end at 0.005, 0.05, 0.5 and 5 degrees.
  struct Case {
    const char* name;
    std::vector<double> degrees;
    std::vector<std::string> lines;
  } cases[] = {
      {"one corner in each band",
       {0.003, 0.03, 0.3, 3},
       {"#AMSG1      4 Small angles ( angle < 5.000000 degrees)",
        "#AMSG1            1 angles ( angle < 0.005000 degrees)",
        "#AMSG1            1 angles (0.005000 < angle < 0.050000 degrees)",
        "#AMSG1            1 angles (0.050000 < angle < 0.500000 degrees)",
        "#AMSG1            1 angles (0.500000 < angle < 5.000000 degrees)"}},
      {"two bands",
       {0.3, 3, 4},
       {"#AMSG1      3 Small angles ( angle < 5.000000 degrees)",
        "#AMSG1            1 angles (0.050000 < angle < 0.500000 degrees)",
        "#AMSG1            2 angles (0.500000 < angle < 5.000000 degrees)"}},
      {"all in the second band",
       {0.01, 0.02},
       {"#AMSG1      2 Small angles ( angle < 5.000000 degrees)",
        "#AMSG1                     (0.005000 < angle < 0.050000 degrees)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    add_fan(b, c.degrees);
    open_progress();
    ASSERT_EQ(write_model_analysis(b.block(), 0.001, -1), 0);
    const std::string text = progress_text();
    EXPECT_EQ(block_after(text, "#AMSG1  " + c.lines[0].substr(8, 5) + " Small angles"), c.lines) << text;
  }
}

}  // namespace
