// NX arrows drawn as symbol graphics: outlines, fills and the arrows an
// object shows, on assorted-parts dimensions of the NX layer.
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "nx/read/pmi/graphics/arrows.h"
#include "nx/read/services/drafting_placement.h"
#include "platform/nxopen/api/uf_read.h"
#include "tests/nx_read/ann_parts.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

class Nx_arrows : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    env.unset("VXL_ARROW_FILL_FAC");
    prefs_for_arrows(mpi, mpr);
    dim2 = create_dimension2(0);
  }
  void TearDown() override {
    free_dimension2(&dim2);
    Nx_read_test::TearDown();
  }
  // One arrow of the head at (x, y) pointing along angle, drawn.
  int draw(int head, double x, double y, double angle) {
    Ann_parts parts;
    parts.arrows.push_back({x, y, angle, static_cast<double>(head)});
    const tag_t dim = parts.make();
    int data[10];
    EXPECT_EQ(first_item(dim, UF_DRF_ann_arrows, data), 1);
    EXPECT_EQ(data[4], 1);
    EXPECT_EQ(UF_DRF_ask_arrow_data(data, &arrow), 0);
    return dr_ug_dim2_arrow(dim2, data, mpi, mpr);
  }
  Scoped_env env;
  DIMENSION2* dim2 = nullptr;
  UF_DRF_arrow_info_t arrow{};
  int mpi[100];
  double mpr[70];
};

// Twice the signed area of the triangle (a, b, c).
double cross(const double a[2], const double b[2], const double c[2]) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Whether p lies in the closed triangle (a, b, c), with a small slack.
bool inside(const double a[2], const double b[2], const double c[2], const double p[2]) {
  const double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
  const double slack = 1e-9;
  return (d1 >= -slack && d2 >= -slack && d3 >= -slack) || (d1 <= slack && d2 <= slack && d3 <= slack);
}

TEST_F(Nx_arrows, AFilledTriangleIsOutlinedAndHatchedInside) {
  for (int head : {1, 7}) {
    free_dimension2(&dim2);
    dim2 = create_dimension2(0);
    ASSERT_EQ(draw(head, 10, 5, 0.3), 0) << head;
    ASSERT_TRUE(arrow.fill_flag);
    ASSERT_EQ(dim2->ngraphics, 4 + 30) << head;
    for (int g = 0; g < dim2->ngraphics; ++g) {
      const Gco_dim_graphics* item = dim2->graphics[g];
      EXPECT_EQ(item->type, 3);
      EXPECT_EQ(item->sub_type, 0);
      EXPECT_EQ(item->line_width, -1);
      EXPECT_EQ(item->nsymbols, 0);
      const bool closing = g == 3;
      EXPECT_EQ(item->colour, dr_ug_colour(closing ? mpi[47] : mpi[53])) << g;
      EXPECT_EQ(item->line_font, closing ? 1 : mpi[54]) << g;
      EXPECT_EQ(item->line_density, closing ? 1 : mpi[55]) << g;
    }
    // The outline: from the tip to p0, p1, p2, then p0 to p2.
    const Gco_line2d* l = &dim2->graphics[0]->dim_graphics.dim_line;
    const double tip[2] = {l->start.x, l->start.y}, p0[2] = {l->end.x, l->end.y};
    const double p2[2] = {dim2->graphics[2]->dim_graphics.dim_line.end.x,
                          dim2->graphics[2]->dim_graphics.dim_line.end.y};
    const double moved = head == 7 ? arrow.arrow_width : 0;
    EXPECT_NEAR(tip[0], 10 + moved * std::cos(0.3), 1e-12) << head;
    EXPECT_NEAR(tip[1], 5 + moved * std::sin(0.3), 1e-12) << head;
    // The head's length along its axis and its width across.
    const double mid[2] = {(p0[0] + p2[0]) / 2, (p0[1] + p2[1]) / 2};
    EXPECT_NEAR(std::hypot(mid[0] - tip[0], mid[1] - tip[1]), arrow.arrow_width, 1e-9) << head;
    EXPECT_NEAR(std::hypot(p0[0] - p2[0], p0[1] - p2[1]),
                2 * arrow.arrow_width * std::tan(arrow.arrow_include_angle * M_PI / 360), 1e-9)
        << head;
    EXPECT_EQ(dim2->graphics[3]->dim_graphics.dim_line.start.x, p0[0]);
    EXPECT_EQ(dim2->graphics[3]->dim_graphics.dim_line.end.x, p2[0]);
    for (int g = 4; g < dim2->ngraphics; ++g) {
      const Gco_line2d& f = dim2->graphics[g]->dim_graphics.dim_line;
      const double a[2] = {f.start.x, f.start.y}, b[2] = {f.end.x, f.end.y};
      EXPECT_TRUE(inside(tip, p0, p2, a) && inside(tip, p0, p2, b)) << head << " fill line " << g;
    }
    // The fills shrink towards the centre: the last one is the smallest.
    const Gco_line2d& first = dim2->graphics[4]->dim_graphics.dim_line;
    const Gco_line2d& last = dim2->graphics[dim2->ngraphics - 3]->dim_graphics.dim_line;
    EXPECT_GT(std::hypot(first.end.x - first.start.x, first.end.y - first.start.y),
              std::hypot(last.end.x - last.start.x, last.end.y - last.start.y));
  }
}

TEST_F(Nx_arrows, OutlinesOfEachArrowType) {
  struct Case {
    int head, cross_pref, lines, arcs;
  } cases[] = {{2, 0, 3, 0}, {3, 0, 3, 0}, {6, 0, 0, 0}, {6, 16, 2, 0}, {4, 0, 0, 1}, {5, 0, 0, 1}};
  for (const Case& c : cases) {
    free_dimension2(&dim2);
    dim2 = create_dimension2(0);
    mpi[29] = c.cross_pref;
    ASSERT_EQ(draw(c.head, 0, 0, 0), 0) << c.head;
    int lines = 0, arcs = 0;
    for (int g = 0; g < dim2->ngraphics; ++g) (dim2->graphics[g]->sub_type == 0 ? lines : arcs) += 1;
    EXPECT_EQ(lines, c.lines) << c.head;
    EXPECT_EQ(arcs, c.arcs) << c.head;
  }
  // The cross: two diagonals of half length `length`.
  free_dimension2(&dim2);
  dim2 = create_dimension2(0);
  mpi[29] = 16;
  ASSERT_EQ(draw(6, 1, 2, 0), 0);
  const Gco_line2d& diagonal = dim2->graphics[0]->dim_graphics.dim_line;
  EXPECT_NEAR(std::hypot(diagonal.end.x - diagonal.start.x, diagonal.end.y - diagonal.start.y),
              2 * arrow.arrow_width, 1e-12);
  EXPECT_NEAR((diagonal.end.x + diagonal.start.x) / 2, 1, 1e-12);
  // The dot: a full circle of half the height.
  free_dimension2(&dim2);
  dim2 = create_dimension2(0);
  ASSERT_EQ(draw(4, 1, 2, 0), 0);
  const Gco_arc2d& dot = dim2->graphics[0]->dim_graphics.dim_arc;
  EXPECT_EQ(dot.radius, arrow.arrow_height / 2);
  EXPECT_EQ(dot.end_angle - dot.start_angle, 2 * M_PI);
}

TEST_F(Nx_arrows, TheFillFactorSetsTheDotsCircles) {
  env.set("VXL_ARROW_FILL_FAC", "3");
  ASSERT_EQ(draw(4, 1, 2, 0), 0);
  ASSERT_EQ(dim2->ngraphics, 1);
  const double centre[2] = {1, 2}, h = arrow.arrow_height;
  ASSERT_EQ(fill_circle_arrow(dim2, centre, h / 2, mpi), 0);
  ASSERT_EQ(dim2->ngraphics, 4);
  const double radii[3] = {h / 8, h / 4, 3 * h / 8};
  for (int k = 0; k < 3; ++k) {
    const Gco_arc2d& arc = dim2->graphics[k + 1]->dim_graphics.dim_arc;
    EXPECT_NEAR(arc.radius, radii[k], 1e-12) << k;
    EXPECT_EQ(arc.origin.x, 1);
  }
  // The triangle fill too: three lines per fill.
  free_dimension2(&dim2);
  dim2 = create_dimension2(0);
  ASSERT_EQ(draw(1, 0, 0, 1), 0);
  EXPECT_EQ(dim2->ngraphics, 4 + 9);
}

TEST_F(Nx_arrows, TheDisplayPreferenceChoosesTheArrowsShown) {
  struct Case {
    int display;
    bool first, second;
  } cases[] = {{1, true, true}, {2, true, false}, {3, false, true}, {0, false, false}, {4, false, false}};
  Ann_parts parts;
  parts.lines.push_back({0, 0, 10, 0});
  parts.arrows.push_back({0, 0, M_PI, 2});
  parts.arrows.push_back({10, 0, 0, 3});
  const tag_t dim = parts.make();
  progress_switches.debug = 1;
  for (const Case& c : cases) {
    free_dimension2(&dim2);
    dim2 = create_dimension2(0);
    mpi[32] = c.display;
    const std::string before = progress_text();
    EXPECT_EQ(dr_ug_dim2_arrows(dim, dim2, mpi, mpr), 0);
    const std::string log = progress_text().substr(before.size());
    EXPECT_EQ(dim2->ngraphics, 3 * (c.first + c.second)) << c.display;
    EXPECT_EQ(log.find("INFO : Arrow id 1 is NOT shown - ignoring\n") == std::string::npos, c.first) << c.display;
    EXPECT_EQ(log.find("INFO : Arrow id 2 is NOT shown - ignoring\n") == std::string::npos, c.second) << c.display;
    if (c.display == 3) {
      EXPECT_EQ(dim2->graphics[0]->dim_graphics.dim_line.start.x, 10);
    }
  }
}

TEST_F(Nx_arrows, AnArrowNxCannotGiveDrawsNothing) {
  int data[10] = {};
  EXPECT_NE(dr_ug_dim2_arrow(dim2, data, mpi, mpr), 0);
  EXPECT_EQ(dim2->ngraphics, 0);
  EXPECT_NE(progress_text().find("UF_DRF_ask_arrow_data"), std::string::npos);
}

}  // namespace
