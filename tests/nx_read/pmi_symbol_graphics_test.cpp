// The surface finish check mark and the locator designator symbol drawn
// into the dim2 of a PMI object, with their texts placed around them.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "nx/read/pmi/graphics/pmi_symbol_graphics.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/test_env.h"

namespace {

constexpr double ox = 100, oy = 50;

class Pmi_symbol_graphics : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    progress_switches.errors = 1;
    progress_switches.debug = 1;
    open_progress();
    block.add(GCO_DESIGN);  // slot 0
  }
  void TearDown() override {
    close_progress_file();
    Gcv_test::TearDown();
  }

  // A roughness dim2 of the sub_type whose first text, at (ox, oy), has a
  // sub-text per entry of `texts` (width w, height h).
  int roughness(int sub_type, double w, double h, const std::vector<std::string>& texts = {"3.2"}) {
    DIMENSION2* dim = create_dimension2(0);
    dim->dim_type = 14;
    dim->sub_type = sub_type;
    Dim2_style style;
    style.width = w, style.height = h, style.colour = 0x00FF00;
    std::vector<Gco_dim2_stxt*> stxts;
    for (const std::string& t : texts) stxts.push_back(dim2_stxt_of(t, 0, style));
    add_dim2_text(dim, dim2_text_of(1, stxts, {ox, oy, 7}));
    return add_dimension2(block, dim);
  }
  // A locator designator dim2 of `n` sub-texts of height h at (0, 0).
  int locator(double h, int n = 3) {
    DIMENSION2* dim = create_dimension2(0);
    dim->dim_type = 28;
    Dim2_style style;
    style.width = 0.8 * h, style.height = h, style.colour = 0x123456;
    std::vector<Gco_dim2_stxt*> stxts;
    for (int j = 0; j < n; ++j) stxts.push_back(dim2_stxt_of(std::string(1, static_cast<char>('A' + j)), 0, style));
    add_dim2_text(dim, dim2_text_of(1, stxts, {0, 0, 0}));
    const int id = add_dimension2(block, dim);
    dim->text[0]->stxt[0]->params.text_density = 2;
    return id;
  }
  DIMENSION2* dim2(int id) { return static_cast<DIMENSION2*>(block[id].entity); }
  Gco_dim2_stxt* stxt(int id, int j) { return dim2(id)->text[0]->stxt[j]; }
  // The dimension extents of a box from (x0, y0) to (x3, y3).
  void dim_extents(int id, double x0, double y0, double x3, double y3) {
    add_gdt_extents(block, id, {x0, y0, x3, y0, x0, y3, x3, y3});
  }
  void frame_extents(int id, double x0, double y0, double x3, double y3) {
    block.add_reals(id, 30409, "VX_ATTR_FRAME_EXTENTS", {x0, y0, 0, x3, y3, 0});
  }
  std::string tag(int id) {
    char* t = get_tag_attribute(block.slots(), id);
    const std::string text = t ? t : "";
    gco_free(t);
    return text;
  }

  Test_block block;
};

// ---------------------------------------------------------------------------
// Surface finish: what each symbol kind draws.

struct Kind_row {
  int sub_type;
  int result;
  int lines;
};

class Surface_finish_kinds : public Pmi_symbol_graphics, public ::testing::WithParamInterface<Kind_row> {};

TEST_P(Surface_finish_kinds, DrawTheLinesOfTheirParts) {
  const Kind_row row = GetParam();
  const int id = roughness(row.sub_type, 2, 3);
  EXPECT_EQ(get_surface_finish_graphics(block.slots(), id), row.result);
  const DIMENSION2* d = dim2(id);
  ASSERT_EQ(d->ngraphics, row.lines);
  for (int k = 0; k < d->ngraphics; ++k) {
    EXPECT_EQ(d->graphics[k]->type, 3);
    EXPECT_EQ(d->graphics[k]->sub_type, 0);
    EXPECT_EQ(d->graphics[k]->visible, 'y');
    EXPECT_EQ(d->graphics[k]->colour, 0x00FF00);  // the first sub-text's
  }
  if (row.result != 0) {
    EXPECT_EQ(stxt(id, 0)->origin_in_use, 0);  // nothing placed
    EXPECT_EQ(progress_text().find("Annotation Name"), std::string::npos);
  }
}

// V with closing bar 3, plain V 2, a circle 12, the top bar 1.
INSTANTIATE_TEST_SUITE_P(Table, Surface_finish_kinds,
                         ::testing::Values(Kind_row{12, 0, 4},      // kind 1: closed V, bar
                                           Kind_row{21, 0, 15},     // kind 3: V, upper circle, bar
                                           Kind_row{33, 0, 14},     // kind 8: V, lower circle
                                           Kind_row{4, -1, 0},      // no kind
                                           Kind_row{11, 0, 3},      // kind 0: V, bar
                                           Kind_row{13, 0, 15},     // kind 2: V, lower circle, bar
                                           Kind_row{22, 0, 16},     // kind 4: closed V, upper circle, bar
                                           Kind_row{32, 0, 3},      // kind 7: closed V
                                           Kind_row{3, 0, 26},      // kind 11: V, both circles
                                           Kind_row{41, -1, 0},     // no kind
                                           Kind_row{-12, -1, 0}));  // no kind

TEST_F(Pmi_symbol_graphics, ClosedVAndTopBarRunFromTheTip) {
  const int id = roughness(12, 2.5, 4);
  dim_extents(id, 0, 0, 20, 10);
  ASSERT_EQ(get_surface_finish_graphics(block.slots(), id), 0);
  const DIMENSION2* d = dim2(id);
  ASSERT_EQ(d->ngraphics, 4);
  const double w = 2.5, h = 4;
  const double expect[4][4] = {{0.7 * w, 1.4 * h, -0.7 * w, 1.4 * h},
                               {-0.7 * w, 1.4 * h, 0, 0},
                               {0, 0, 1.4 * w, 2.8 * h},
                               {1.4 * w, 2.8 * h, 20 / 2.828, 2.8 * h}};
  for (int k = 0; k < 4; ++k) {
    const Gco_line2d& l = d->graphics[k]->dim_graphics.dim_line;
    EXPECT_NEAR(l.start.x, ox + expect[k][0], 1e-5) << k;
    EXPECT_NEAR(l.start.y, oy + expect[k][1], 1e-5) << k;
    EXPECT_NEAR(l.end.x, ox + expect[k][2], 1e-5) << k;
    EXPECT_NEAR(l.end.y, oy + expect[k][3], 1e-5) << k;
  }
  EXPECT_NEAR(d->graphics[3]->dim_graphics.dim_line.end.x, ox + 7.0721, 1e-4);
  const std::string log = progress_text();
  EXPECT_NE(log.find("In get_surface_finish_graphics(), GCO_ID = 1\n"), std::string::npos);
  EXPECT_NE(log.find("    Annotation Name = SFinish1\n"), std::string::npos);
  EXPECT_NE(log.find("INFO : Surface Finish Symbol Points (offset 3.500000 11.200000) :-\n"
                     "      (101.750000 55.600000 0.000000)\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("INFO : Surface Finish Symbol (Top Bar) Points (offset 7.072136 11.200000) :-\n"),
            std::string::npos)
      << log;
}

struct Box_row {
  const char* name;
  bool frame;
  bool dim;
  double bar_end;  // from the tip
};

class Surface_finish_box : public Pmi_symbol_graphics, public ::testing::WithParamInterface<Box_row> {};

TEST_P(Surface_finish_box, SetsTheTopBarLength) {
  const Box_row row = GetParam();
  const int id = roughness(11, 2, 3);
  if (row.dim) dim_extents(id, -5, 0, 15, 8);  // 20 wide
  if (row.frame) frame_extents(id, 1, 2, 41, 12);  // 40 wide
  ASSERT_EQ(get_surface_finish_graphics(block.slots(), id), 0);
  const DIMENSION2* d = dim2(id);
  ASSERT_EQ(d->ngraphics, 3);
  EXPECT_NEAR(d->graphics[2]->dim_graphics.dim_line.end.x, ox + row.bar_end, 1e-5);
  EXPECT_EQ(progress_text().find("INFO : Frame extents supplied :-\n") != std::string::npos, row.frame);
}

INSTANTIATE_TEST_SUITE_P(Table, Surface_finish_box,
                         ::testing::Values(Box_row{"frame", true, false, 40 / 2.828},
                                           Box_row{"frame_before_dim", true, true, 40 / 2.828},
                                           Box_row{"dim", false, true, 20 / 2.828},
                                           Box_row{"text", false, false, 6 * 2 / 2.828}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pmi_symbol_graphics, FrameExtentsAreLoggedAsTheBoxTheyGive) {
  const int id = roughness(11, 2, 3);
  frame_extents(id, 1, 2, 41, 12);
  ASSERT_EQ(get_surface_finish_graphics(block.slots(), id), 0);
  const std::string box_lines = "     :  -----------------+\n     : |                 |\n     : +-----------------\n";
  EXPECT_NE(progress_text().find("INFO : Frame extents supplied :-\n"
                                 "     :                   (41.000000 12.000000 0.000000)\n" +
                                 box_lines + "     : (1.000000 2.000000 0.000000)\n"
                                 "INFO : Dim extents calculated from Frame extents :-\n"
                                 "     : (1.000000 12.000000)\n"
                                 "     :                   (41.000000 12.000000)\n" +
                                 box_lines +
                                 "     :                   (41.000000 2.000000)\n"
                                 "     : (1.000000 2.000000)\n"),
            std::string::npos)
      << progress_text();
}

struct Circle_row {
  int sub_type;
  int first;  // graphics item of the circle's first line
  double cx, cy, r;  // in widths and heights
};

class Surface_finish_circles : public Pmi_symbol_graphics, public ::testing::WithParamInterface<Circle_row> {};

TEST_P(Surface_finish_circles, AreTwelveChordsInTextUnits) {
  const Circle_row row = GetParam();
  const double w = 2, h = 3;
  const int id = roughness(row.sub_type, w, h);
  ASSERT_EQ(get_surface_finish_graphics(block.slots(), id), 0);
  const DIMENSION2* d = dim2(id);
  ASSERT_GE(d->ngraphics, row.first + 12);
  for (int k = 0; k < 12; ++k) {
    const Gco_line2d& l = d->graphics[row.first + k]->dim_graphics.dim_line;
    const double a = k * M_PI / 6, b = (k + 1) * M_PI / 6;
    EXPECT_NEAR(l.start.x, ox + (row.cx + row.r * std::cos(a)) * w, 1e-5) << k;
    EXPECT_NEAR(l.start.y, oy + (row.cy + row.r * std::sin(a)) * h, 1e-5) << k;
    EXPECT_NEAR(l.end.x, ox + (row.cx + row.r * std::cos(b)) * w, 1e-5) << k;
    EXPECT_NEAR(l.end.y, oy + (row.cy + row.r * std::sin(b)) * h, 1e-5) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Surface_finish_circles,
                         ::testing::Values(Circle_row{33, 2, 0, 0.965, 0.44},    // lower
                                           Circle_row{21, 2, 1.4, 2.8, 0.3},     // upper
                                           Circle_row{3, 2, 0, 0.965, 0.44},     // both: lower first
                                           Circle_row{3, 14, 1.4, 2.8, 0.3}));  // then upper

// ---------------------------------------------------------------------------
// Surface finish texts.

struct Position_row {
  int position;
  double dx, dy;  // one character of width 2, height 3
};

class Surface_finish_texts : public Pmi_symbol_graphics, public ::testing::WithParamInterface<Position_row> {};

TEST_P(Surface_finish_texts, PlaceEachPositionFromTheTip) {
  const Position_row row = GetParam();
  std::vector<std::string> texts(7);
  texts[row.position] = "R";
  const int id = roughness(11, 2, 3, texts);
  ASSERT_EQ(get_surface_finish_graphics(block.slots(), id), 0);
  for (int j = 0; j < 7; ++j) {
    const Gco_dim2_stxt* s = stxt(id, j);
    if (j != row.position) {
      EXPECT_EQ(s->origin_in_use, 0) << j;  // empty: not placed
      continue;
    }
    EXPECT_EQ(s->origin_in_use, 1);
    EXPECT_NEAR(s->origin.x, ox + row.dx, 1e-5);
    EXPECT_NEAR(s->origin.y, oy + row.dy, 1e-5);
  }
  char line[96];
  const Gco_xy at = stxt(id, row.position)->origin;
  std::snprintf(line, sizeof line, "INFO : creating text %d 'R' at (%f %f 7.000000)\n", row.position, at.x, at.y);
  EXPECT_NE(progress_text().find(line), std::string::npos) << progress_text();
}

// W = 2.828, H = 4.242; one character's single-precision extent s differs
// from W, so the centred x is 0.5 W - s / 1.414 (about -0.586).
INSTANTIATE_TEST_SUITE_P(Table, Surface_finish_texts,
                         ::testing::Values(Position_row{0, -0.586, 2.5 * 4.242},
                                           Position_row{1, -0.586, 1.5 * 4.242},
                                           Position_row{2, -2.828 - 2.0, 0.5 * 4.242},
                                           Position_row{3, 2 * 2.828, 2.5 * 4.242},
                                           Position_row{4, 1.5 * 2.828, 1.5 * 4.242},
                                           Position_row{5, 2 * 2.828, 0.5 * 4.242},
                                           Position_row{6, 2.828, 0.5 * 4.242}));

TEST_F(Pmi_symbol_graphics, SurfaceFinishTextsGoInTheirOrderAndNoneAfterTheSeventh) {
  const int id = roughness(11, 2, 3, {"a", "b", "c", "d", "e", "f", "g", "h"});
  ASSERT_EQ(get_surface_finish_graphics(block.slots(), id), 0);
  const std::string log = progress_text();
  std::size_t at = 0;
  for (int j : {1, 0, 2, 4, 5, 6, 3}) {
    const std::string head = "INFO : creating text " + std::to_string(j) + " '" + static_cast<char>('a' + j) + "'";
    const std::size_t found = log.find(head, at);
    ASSERT_NE(found, std::string::npos) << head << "\n" << log;
    at = found;
  }
  EXPECT_EQ(stxt(id, 7)->origin_in_use, 0);
  EXPECT_EQ(log.find("creating text 7"), std::string::npos);
}

TEST_F(Pmi_symbol_graphics, LongerAndMultibyteTextsAreCentredByTheirExtent) {
  const int id = roughness(11, 2, 3, {"abc", "x"});
  Dim2_style style;
  style.width = 2, style.height = 3;
  Gco_dim2_stxt*& second = dim2(id)->text[0]->stxt[1];
  free_dimension2_stxt(&second);
  second = dim2_utf8_stxt("\xe4\xb8\x80", 0, style);  // one character of three bytes
  ASSERT_EQ(get_surface_finish_graphics(block.slots(), id), 0);
  const double w = 2 * 1.414;
  EXPECT_NEAR(stxt(id, 0)->origin.x, ox + 0.5 * w - 3 * w / 1.414, 1e-5);
  EXPECT_NEAR(stxt(id, 1)->origin.x, ox + 0.5 * w - 3 * w / 1.414, 1e-5);  // three bytes
}

TEST_F(Pmi_symbol_graphics, SurfaceFinishNameIsTheTagWhenThereIsOne) {
  const int id = roughness(11, 2, 3);
  block.add_text(id, 1001, "TAG", "Finish of the bore");
  ASSERT_EQ(get_surface_finish_graphics(block.slots(), id), 0);
  EXPECT_NE(progress_text().find("    Annotation Name = Finish of the bore\n"), std::string::npos);
}

TEST_F(Pmi_symbol_graphics, SurfaceFinishTakesTheStyleOfTheFirstGraphicsItem) {
  const int id = roughness(11, 2, 3);
  Dim2_style style;
  style.colour = 0xABCDEF;
  add_dim2_line(dim2(id), 2, {0, 0}, {ox, oy}, style);
  dim2(id)->graphics[0]->line_font = 4;
  ASSERT_EQ(get_surface_finish_graphics(block.slots(), id), 0);
  ASSERT_EQ(dim2(id)->ngraphics, 4);
  for (int k = 1; k < 4; ++k) {
    EXPECT_EQ(dim2(id)->graphics[k]->colour, 0xABCDEF);
    EXPECT_EQ(dim2(id)->graphics[k]->line_font, 4);
  }
}

TEST_F(Pmi_symbol_graphics, SurfaceFinishRefusesOtherDim2sAndOneWithoutText) {
  const int other = locator(5);
  EXPECT_EQ(get_surface_finish_graphics(block.slots(), other), -1);
  DIMENSION2* bare = create_dimension2(0);
  bare->dim_type = 14;
  bare->sub_type = 12;
  const int empty = add_dimension2(block, bare);
  EXPECT_EQ(get_surface_finish_graphics(block.slots(), empty), -1);
  const int point = block.add(GCO_POINT);
  EXPECT_EQ(get_surface_finish_graphics(block.slots(), point), -1);
  EXPECT_EQ(dim2(other)->ngraphics, 0);
  EXPECT_EQ(bare->ngraphics, 0);
  const std::string log = progress_text();
  EXPECT_NE(log.find("INFO : Gco id 1 is not a dim2 roughness symbol\n"), std::string::npos) << log;
  EXPECT_NE(log.find("INFO : Gco id 2 (dim2 roughness symbol) has no text\n"), std::string::npos) << log;
  EXPECT_NE(log.find("INFO : Gco id 3 is not a dim2 roughness symbol\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("In get_surface_finish_graphics()"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Locator designator.

TEST_F(Pmi_symbol_graphics, LocatorDesignatorCircleLineAndTexts) {
  const int id = locator(5);
  dim_extents(id, 10, 15, 40, 25);  // left edge's middle (10, 20)
  stxt(id, 2)->origin_in_use = 2;
  ASSERT_EQ(get_locator_designator_graphics(block.slots(), id), 0);
  const DIMENSION2* d = dim2(id);
  ASSERT_EQ(d->ngraphics, 2);
  const Gco_dim_graphics* circle = d->graphics[0];
  EXPECT_EQ(circle->type, 3);
  EXPECT_EQ(circle->sub_type, 1);
  EXPECT_EQ(circle->visible, 'y');
  EXPECT_EQ(circle->nsymbols, 0);
  EXPECT_DOUBLE_EQ(circle->dim_graphics.dim_arc.origin.x, 15);
  EXPECT_DOUBLE_EQ(circle->dim_graphics.dim_arc.origin.y, 20);
  EXPECT_DOUBLE_EQ(circle->dim_graphics.dim_arc.radius, 5);
  EXPECT_EQ(circle->dim_graphics.dim_arc.start_angle, 0.0);
  EXPECT_EQ(circle->dim_graphics.dim_arc.end_angle, 6.2831859588623047);
  // Without graphics before it: the first sub-text's colour and density.
  EXPECT_EQ(circle->colour, 0x123456);
  EXPECT_EQ(circle->line_density, 2);
  EXPECT_EQ(circle->line_font, 1);
  EXPECT_EQ(circle->line_width, -1.0);
  const Gco_dim_graphics* line = d->graphics[1];
  EXPECT_EQ(line->type, 3);
  EXPECT_EQ(line->sub_type, 0);
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.start.x, 20);
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.start.y, 20);
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.end.x, 55);
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.end.y, 20);
  EXPECT_EQ(line->colour, 0x123456);
  const double expect[3][2] = {{12.5, 20.8333}, {30, 25.8333}, {30, 15.8333}};
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(stxt(id, j)->origin.x, expect[j][0], 1e-4) << j;
    EXPECT_NEAR(stxt(id, j)->origin.y, expect[j][1], 1e-4) << j;
  }
  EXPECT_EQ(stxt(id, 0)->origin_in_use, 1);
  EXPECT_EQ(stxt(id, 1)->origin_in_use, 0);  // as they were
  EXPECT_EQ(stxt(id, 2)->origin_in_use, 2);
  EXPECT_EQ(tag(id), "LocDes1");
  const std::string log = progress_text();
  EXPECT_NE(log.find("In get_locator_designator_graphics(), GCO_ID = 1\n"), std::string::npos);
  EXPECT_NE(log.find("    Annotation Name = LocDes1\n"), std::string::npos);
}

TEST_F(Pmi_symbol_graphics, LocatorDesignatorWithoutExtentsStandsOnTheTextBox) {
  const int id = locator(2);  // box 6 w (1.6) wide, 4 h high from (0, 0)
  ASSERT_EQ(get_locator_designator_graphics(block.slots(), id), 0);
  const Gco_arc2d& arc = dim2(id)->graphics[0]->dim_graphics.dim_arc;
  EXPECT_DOUBLE_EQ(arc.origin.x, 2);
  EXPECT_DOUBLE_EQ(arc.origin.y, 4);
  EXPECT_DOUBLE_EQ(arc.radius, 2);
}

TEST_F(Pmi_symbol_graphics, LocatorDesignatorFollowsItsLeaderAndKeepsItsTag) {
  const int id = locator(5);
  frame_extents(id, 10, 15, 40, 25);
  block.add_text(id, 1001, "TAG", "Locator A");
  Dim2_style style;
  style.colour = 0x00AA00;
  add_dim2_line(dim2(id), 2, {0, 0}, {10, 20}, style);
  dim2(id)->graphics[0]->line_font = 3;
  dim2(id)->graphics[0]->line_density = 4;
  dim2(id)->graphics[0]->line_width = 0.35;
  ASSERT_EQ(get_locator_designator_graphics(block.slots(), id), 0);
  const DIMENSION2* d = dim2(id);
  ASSERT_EQ(d->ngraphics, 3);
  for (int k = 1; k < 3; ++k) {
    EXPECT_EQ(d->graphics[k]->colour, 0x00AA00) << k;
    EXPECT_EQ(d->graphics[k]->line_font, 3) << k;
    EXPECT_EQ(d->graphics[k]->line_density, 4) << k;
    EXPECT_EQ(d->graphics[k]->line_width, 0.35) << k;
  }
  EXPECT_DOUBLE_EQ(d->graphics[1]->dim_graphics.dim_arc.origin.x, 15);
  EXPECT_EQ(tag(id), "Locator A");
  const std::string log = progress_text();
  EXPECT_NE(log.find("    Annotation Name = Locator A\n"), std::string::npos);
  EXPECT_EQ(log.find("mis-match"), std::string::npos) << log;
}

TEST_F(Pmi_symbol_graphics, LocatorDesignatorReportsALeaderEndingElsewhere) {
  const int id = locator(5);
  dim_extents(id, 10, 15, 40, 25);
  add_dim2_line(dim2(id), 2, {0, 0}, {10, 20.01});
  ASSERT_EQ(get_locator_designator_graphics(block.slots(), id), 0);
  EXPECT_EQ(dim2(id)->ngraphics, 3);  // drawn all the same
  EXPECT_NE(progress_text().find("INFO : start points for Locator Designator graphics mis-match\n"
                                 "     : dim extents pt (10.000000 20.000000) leader end (10.000000 20.010000)\n"),
            std::string::npos)
      << progress_text();
}

TEST_F(Pmi_symbol_graphics, LocatorDesignatorRefusesOtherShapes) {
  const int two = locator(5, 2);
  const int rough = roughness(12, 2, 3);
  const int four = locator(5, 4);
  EXPECT_EQ(get_locator_designator_graphics(block.slots(), two), -1);
  EXPECT_EQ(get_locator_designator_graphics(block.slots(), rough), -1);
  EXPECT_EQ(get_locator_designator_graphics(block.slots(), four), -1);
  for (int id : {two, rough, four}) {
    EXPECT_EQ(dim2(id)->ngraphics, 0) << id;
    EXPECT_EQ(tag(id), "") << id;
    EXPECT_EQ(stxt(id, 0)->origin_in_use, 0) << id;
  }
  const std::string log = progress_text();
  EXPECT_NE(log.find("INFO : Gco id 1 (dim2 locator designator symbol) requires 1 text, 3 stxt\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("INFO : Gco id 2 is not a dim2 locator designator symbol\n"), std::string::npos) << log;
  EXPECT_NE(log.find("INFO : Gco id 3 (dim2 locator designator symbol) requires 1 text, 3 stxt\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("In get_locator_designator_graphics()"), std::string::npos);
}

}  // namespace

namespace {

// Without memory for the graphics neither symbol reports success.
TEST_F(Pmi_symbol_graphics, SymbolsWithoutMemoryReportFailure) {
  const int rough = roughness(12, 2, 3);
  const int loc = locator(5);
  gco_alloc_fail_after(0, 1000);
  EXPECT_EQ(get_surface_finish_graphics(block.slots(), rough), -1);
  EXPECT_EQ(get_locator_designator_graphics(block.slots(), loc), -1);
  gco_alloc_faults_off();
  EXPECT_EQ(dim2(rough)->ngraphics, 0);
  EXPECT_EQ(dim2(loc)->ngraphics, 0);
}

}  // namespace
