// The line, arc and arrow items of NX annotations made through the NX
// layer as dim2 graphics and terminator symbols, the text box of an
// annotation and the comparison of orientation matrices.
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/services/drafting_placement.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "tests/nx_read/ann_parts.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

class Nx_ann_segments : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    install_annotation_segment_readers();
    prefs_for_arrows(mpi, mpr);
    dim2 = create_dimension2(0);
  }
  void TearDown() override {
    free_dimension2(&dim2);
    Nx_read_test::TearDown();
  }
  // The lines of an assorted-parts dimension read into dim2 (its first
  // line item, the segments asked as given).
  void read_lines(const std::vector<double>& segments, int asked = -1) {
    Ann_parts parts;
    parts.lines.push_back(segments);
    const tag_t dim = parts.make();
    int data[10];
    int nsegs = first_item(dim, UF_DRF_ann_lines, data);
    ASSERT_GT(nsegs, 0);
    EXPECT_EQ(dr_ug_dim2_ann_lines(dim2, data, 4, asked < 0 ? nsegs : asked, mpi), 0);
  }
  DIMENSION2* dim2 = nullptr;
  int mpi[100];
  double mpr[70];
};

TEST_F(Nx_ann_segments, LineSegmentsBecomeGraphicsWithTheirRoleAndColour) {
  // A zero-length segment between two real ones.
  read_lines({0, 0, 10, 0, 5, 5, 5, 5 + 4e-6, 10, 0, 10, 8});
  ASSERT_EQ(dim2->ngraphics, 2);
  const Gco_dim_graphics* first = dim2->graphics[0];
  EXPECT_EQ(first->type, 0);  // form 4 on a dimension
  EXPECT_EQ(first->sub_type, 0);
  EXPECT_EQ(first->dim_graphics.dim_line.end.x, 10);
  EXPECT_EQ(dim2->graphics[1]->dim_graphics.dim_line.end.y, 8);
  EXPECT_EQ(first->colour, dr_ug_colour(mpi[47]));
  EXPECT_EQ(first->visible, 'y');
  EXPECT_EQ(first->line_width, -1);
  EXPECT_EQ(first->nsymbols, 0);
}

TEST_F(Nx_ann_segments, TheLineFormGivesTheRole) {
  struct Case {
    int form, dim_type, role, colour_pref;
  } cases[] = {{3, 0, 1, 47}, {4, 9, 2, 47}, {4, 11, 2, 47}, {4, 1, 0, 47}, {5, 0, 2, 47},
               {6, 0, 7, 78}, {7, 0, 8, 81}, {8, 0, 9, 47}, {9, 0, 10, 47}, {0, 0, -1, 47}};
  mpi[78] = 2, mpi[81] = 3;
  Ann_parts parts;
  parts.lines.push_back({0, 0, 1, 1});
  const tag_t dim = parts.make();
  int data[10];
  ASSERT_EQ(first_item(dim, UF_DRF_ann_lines, data), 1);
  for (const Case& c : cases) {
    free_dimension2(&dim2);
    dim2 = create_dimension2(0);
    dim2->dim_type = c.dim_type;
    ASSERT_EQ(dr_ug_dim2_ann_lines(dim2, data, c.form, 1, mpi), 0);
    ASSERT_EQ(dim2->ngraphics, 1) << c.form;
    EXPECT_EQ(dim2->graphics[0]->type, c.role) << c.form;
    EXPECT_EQ(dim2->graphics[0]->colour, dr_ug_colour(mpi[c.colour_pref])) << c.form;
  }
}

TEST_F(Nx_ann_segments, ASegmentNxCannotGiveIsReportedAndSkipped) {
  read_lines({0, 0, 10, 0}, 2);
  EXPECT_EQ(dim2->ngraphics, 1);
  EXPECT_NE(progress_text().find("UF_DRF_ask_ann_line_seg_ends"), std::string::npos);
}

TEST_F(Nx_ann_segments, ArcSegmentsKeepNxAngles) {
  Ann_parts parts;
  parts.arcs.push_back({1, 2, 5, 0, M_PI / 2, M_PI, 1.5 * M_PI});
  const tag_t dim = parts.make();
  int data[10];
  ASSERT_EQ(first_item(dim, UF_DRF_ann_arcs, data), 2);
  const double centre[2] = {1, 2};
  EXPECT_EQ(dr_ug_dim2_ann_arcs(dim2, data, 3, centre, 5, mpi), 0);  // the third is not there
  ASSERT_EQ(dim2->ngraphics, 2);
  const Gco_arc2d& arc = dim2->graphics[1]->dim_graphics.dim_arc;
  EXPECT_EQ(dim2->graphics[1]->sub_type, 1);
  EXPECT_EQ(arc.origin.x, 1);
  EXPECT_EQ(arc.radius, 5);
  EXPECT_EQ(arc.start_angle, M_PI);
  EXPECT_EQ(arc.end_angle, 1.5 * M_PI);
  EXPECT_NE(progress_text().find("UF_DRF_ask_ann_arc_seg_angles"), std::string::npos);
}

TEST_F(Nx_ann_segments, ArrowsAttachToTheLineOrArcTheyEnd) {
  struct Case {
    const char* what;
    int type;
    double x, y;
    int graphic, location;
  } cases[] = {
      {"at the line's end", 1, 10, 0, 0, 2},
      {"at the line's start", 1, 0, 0, 0, 1},
      {"an arrow size before the start", 2, -3, 0, 0, 1},
      {"an arrow size after the end", 2, 13, 0, 0, 2},
      {"on the middle of the line", 1, 5, 0, 0, 0},
      {"at the arc's end", 4, 20, 5, 1, 2},
      {"at the arc's start", 4, 25, 0, 1, 1},
      {"on the middle of the arc", 5, 20 + 5 * std::cos(M_PI / 4), 5 * std::sin(M_PI / 4), 1, 0},
      {"off everything", 7, 50, 50, -1, 0},
  };
  for (const Case& c : cases) {
    free_dimension2(&dim2);
    dim2 = create_dimension2(0);
    read_lines({0, 0, 10, 0});
    Gco_dim_graphics* arc = append_dim2_graphic(dim2, 0, 1, "test");
    ASSERT_NE(arc, nullptr);
    arc->dim_graphics.dim_arc = {{20, 0}, 5, 0, M_PI / 2};
    const double at[2] = {c.x, c.y};
    ASSERT_EQ(attach_dim2_arrow(dim2, c.type, at, M_PI, mpi, mpr), 0) << c.what;
    ASSERT_EQ(dim2->nsymbols, 1) << c.what;
    const Gco_dim2_term_symbol* s = dim2->term_symbols[0];
    EXPECT_EQ(s->assoc_graphics, c.graphic) << c.what;
    EXPECT_EQ(s->location, c.location) << c.what;
    EXPECT_EQ(s->position.x, c.x) << c.what;
    for (int g = 0; g < 2; ++g) {
      const Gco_dim_graphics* item = dim2->graphics[g];
      ASSERT_EQ(item->nsymbols, g == c.graphic ? 1 : 0) << c.what;
      if (g == c.graphic) {
        EXPECT_EQ(item->term_symbols[0], 0) << c.what;
      }
    }
  }
}

TEST_F(Nx_ann_segments, ArrowTypesOutsideOneToSevenAddNothing) {
  read_lines({0, 0, 10, 0});
  const double at[2] = {10, 0};
  for (int type : {0, 8, -1}) {
    EXPECT_EQ(attach_dim2_arrow(dim2, type, at, 0, mpi, mpr), 0);
    EXPECT_EQ(dim2->nsymbols, 0) << type;
    EXPECT_EQ(dim2->graphics[0]->nsymbols, 0) << type;
  }
}

TEST_F(Nx_ann_segments, TheSymbolOfEachArrowType) {
  struct Case {
    int arrow, fill, type, sub_type;
  } cases[] = {{1, 0, 1, 3}, {1, 2, 1, 2}, {2, 0, 1, 1}, {3, 0, 7, 0}, {4, 1, 3, 3}, {4, 0, 3, 0},
               {5, 0, 4, 0}, {6, 0, 6, 0}, {7, 1, 5, 3}, {7, 2, 5, 0}, {9, 0, 0, 0}};
  mpr[5] = 3.5, mpr[27] = 40, mpi[0] = 3;
  for (const Case& c : cases) {
    mpi[39] = c.fill;
    const int index = add_dim2_term_symbol(dim2, c.arrow, M_PI / 2, -1, 0, 1, 2, mpi, mpr);
    ASSERT_EQ(index, dim2->nsymbols - 1);
    const Gco_dim2_term_symbol* s = dim2->term_symbols[index];
    EXPECT_EQ(s->type, c.type) << c.arrow << " fill " << c.fill;
    EXPECT_EQ(s->sub_type, c.sub_type) << c.arrow << " fill " << c.fill;
    EXPECT_EQ(s->assoc_graphics, -1);
    EXPECT_DOUBLE_EQ(s->length, 3.5);
    EXPECT_DOUBLE_EQ(s->diam, 2 * 3.5 * std::tan(20 * M_PI / 180));
    EXPECT_DOUBLE_EQ(s->angle, 90);
    EXPECT_EQ(s->symbol_in, 1);
    EXPECT_EQ(s->colour, dr_ug_colour(mpi[47]));
    EXPECT_EQ(s->int_colour, s->colour);
    EXPECT_EQ(s->position.y, 2);
  }
  mpi[0] = 1;
  add_dim2_term_symbol(dim2, 1, 0, -1, 0, 0, 0, mpi, mpr);
  EXPECT_EQ(dim2->term_symbols[dim2->nsymbols - 1]->symbol_in, 0);
}

TEST_F(Nx_ann_segments, TheWalkHandsLinesArcsAndArrowsToTheReaders) {
  Ann_parts parts;
  parts.lines.push_back({0, 0, 10, 0});
  parts.arcs.push_back({20, 0, 5, 0, M_PI / 2});
  parts.arrows.push_back({10, 0, 0, 1});
  parts.arrows.push_back({20, 5, M_PI, 2});
  const tag_t dim = parts.make();
  const int mask[4] = {1, 1, 0, 1};
  dr_ug_dim2_ann_data(dim, 2, dim2, mask, mpi, mpr, nullptr);
  ASSERT_EQ(dim2->ngraphics, 2);
  ASSERT_EQ(dim2->nsymbols, 2);
  EXPECT_EQ(dim2->term_symbols[0]->type, 1);
  EXPECT_EQ(dim2->term_symbols[0]->assoc_graphics, 0);
  EXPECT_EQ(dim2->term_symbols[0]->location, 2);
  EXPECT_EQ(dim2->term_symbols[1]->sub_type, 1);  // open
  EXPECT_EQ(dim2->term_symbols[1]->assoc_graphics, 1);
  EXPECT_NEAR(dim2->term_symbols[1]->angle, 180, 1e-9);
  // Without preferences the walk hands nothing on.
  DIMENSION2* bare = create_dimension2(0);
  dr_ug_dim2_ann_data(dim, 2, bare, mask, nullptr, nullptr, nullptr);
  EXPECT_EQ(bare->ngraphics, 0);
  free_dimension2(&bare);
}

// The text box against corners worked out by turning the box's own frame.
TEST_F(Nx_ann_segments, TheTextBoxTurnsWithTheBaseAngle) {
  const double origin[3] = {4, 6, 0};
  char line[] = "BOX";
  char* lines[] = {line};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, lines, origin, 0, &note), 0);
  double ul[3], length = 0, height = 0;
  ASSERT_EQ(UF_DRF_ask_annotation_text_box(note, ul, &length, &height), 0);
  ASSERT_GT(length, 0);
  ASSERT_GT(height, 0);
  Gco_char_block2* text = add_text(dim2);
  for (double degrees : {0.0, 30.0, -75.0}) {
    const double a = degrees * M_PI / 180;
    text->params.base_angle = a;
    double box[8];
    ASSERT_EQ(get_ann_text_box(note, dim2, box), 0);
    // Offsets from the upper left in the unturned box, then turned.
    const double corners[4][2] = {{0, -height}, {length, -height}, {0, 0}, {length, 0}};
    for (int k = 0; k < 4; ++k) {
      const double x = ul[0] + std::cos(a) * corners[k][0] - std::sin(a) * corners[k][1];
      const double y = ul[1] + std::sin(a) * corners[k][0] + std::cos(a) * corners[k][1];
      EXPECT_NEAR(box[2 * k], x, 1e-9) << degrees << " corner " << k;
      EXPECT_NEAR(box[2 * k + 1], y, 1e-9) << degrees << " corner " << k;
    }
  }
  // The text's plane: a frame turned a quarter about z takes (x, y) to (y, -x).
  text->params.base_angle = 0;
  text->orient[0][0] = 0, text->orient[0][1] = -1, text->orient[1][0] = 1, text->orient[1][1] = 0;
  double box[8];
  ASSERT_EQ(get_ann_text_box(note, dim2, box), 0);
  EXPECT_NEAR(box[4], ul[1], 1e-12);
  EXPECT_NEAR(box[5], -ul[0], 1e-12);
}

TEST_F(Nx_ann_segments, AnEmptyTextBoxIsMeasuredFromTheFirstSubText) {
  Ann_parts parts;
  parts.lines.push_back({0, 0, 10, 0});
  const tag_t dim = parts.make();  // no text: NX's box is empty
  double box[8];
  EXPECT_EQ(get_ann_text_box(dim, dim2, box), -1);  // no text at all
  Gco_char_block2* text = add_text(dim2);
  Gco_dim2_stxt* stxt = text->stxt[0];
  stxt->params.height = 2, stxt->params.line_spacing = 1.5, stxt->params.width = 1.2;
  stxt->params.inter_char_spacing = 1.1;
  const std::vector<int> codes = {'A', 'B', 'C', 'D'};
  ASSERT_TRUE(set_stxt_codes(stxt, codes));
  // Without graphics NX's empty box stands.
  ASSERT_EQ(get_ann_text_box(dim, dim2, box), 0);
  EXPECT_EQ(box[0], box[4]);
  read_lines({0, 0, 10, 0});
  ASSERT_EQ(get_ann_text_box(dim, dim2, box), 0);
  EXPECT_NEAR(box[5] - box[1], 3, 1e-12);     // height 1.5 x 2
  EXPECT_NEAR(box[6] - box[4], 5.28, 1e-12);  // 4 characters 1.2 x 1.1 each
  // A sub-text that measures nothing gives no box.
  stxt->params.line_spacing = 0;
  EXPECT_EQ(get_ann_text_box(dim, dim2, box), -1);
  EXPECT_EQ(get_ann_text_box(NULL_TAG, dim2, box), -1);
  EXPECT_NE(progress_text().find("calling UF_DRF_ask_annotation_text_box"), std::string::npos);
}

TEST(Matrices_match, EveryValueWithinTheTolerance) {
  const double a[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) {
    double b[9];
    for (int i = 0; i < 9; ++i) b[i] = a[i];
    b[k] += 1e-4;
    EXPECT_EQ(matrices_match(a, b, 2e-4), 1) << k;
    EXPECT_EQ(matrices_match(a, b, 5e-5), 0) << k;
    b[k] = NAN;
    EXPECT_EQ(matrices_match(a, b, 1), 0) << k;
  }
}

}  // namespace
