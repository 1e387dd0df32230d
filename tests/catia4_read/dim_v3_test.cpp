// Version 3 angle, radius and diameter dimensions read into DIMENSION2
// records, in both number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/drafting/dim_tables.h"
#include "catia4/decode/drafting/dim_v3.h"
#include "catia4/file/input_kind.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/record_compare.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using Record = c4test::Short_record;

constexpr double kPi = 3.14159265358979323846;

// A block of slots read from one built model; slot 0 the design, then the
// entities the test places before the dimension.
class Dim_v3 : public Catia4_model_read_test {
 protected:
  void TearDown() override {
    for (GCO_block_struct& b : blocks_) free_gco_block(&b);
    Catia4_model_read_test::TearDown();
  }
  void open(const Model_builder& b, const std::string& name) {
    const std::string path = temp_path(name);
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
  }
  // Slots with the given he_ids and entity types, room for the dimension.
  GCO_block_struct& slots(int k, const std::vector<std::pair<int, int>>& entities) {
    GCO_block_struct& b = blocks_[k];
    b.gco_data = static_cast<HEntity_definition*>(gco_calloc(entities.size() + 4, sizeof(HEntity_definition)));
    for (const auto& [id, type] : entities) {
      HEntity_definition& s = b.gco_data[b.num_ents++];
      s.he_id = id;
      s.header = create_entity_header(601, type, 0, 'v', 'y', 'y', 'g');
    }
    return b;
  }
  // Reads the dimension into the block: the reader's result.
  int read(GCO_block_struct& b, int element, int plane = 1) {
    return dr_cat_dim_v3(1, element, 1, 'g', plane, 3, b.num_ents, b.gco_data);
  }
  const DIMENSION2* last(const GCO_block_struct& b) const {
    return static_cast<const DIMENSION2*>(b.gco_data[b.num_ents - 1].entity);
  }
  GCO_block_struct blocks_[2] = {{nullptr, 0, 0, 1}, {nullptr, 0, 0, 1}};
};

using c4test::angle_record;
using c4test::radius_record;

const Gco_dim2_term_symbol* symbol_of(const DIMENSION2* d, int graphic, int k) {
  return d->term_symbols[d->graphics[graphic]->term_symbols[k]];
}

// Reads the same model in both number forms: the two blocks must be equal.
class Dim_v3_forms : public Dim_v3 {
 protected:
  template <class Build>
  void read_both(Build build, const std::vector<std::pair<int, int>>& entities = {}) {
    for (int k = 0; k < 2; ++k) {
      const Form form = k == 0 ? Form::aix : Form::mvs;
      finish_model_read(nullptr);
      set_model_form_mvs(0);
      Model_builder m(form);
      c4test::add_drafting_standard(m, c4test::Drafting_standard{});
      std::vector<int> elements = build(m, form);
      open(m, k == 0 ? "aix.model" : "mvs.model");
      std::vector<std::pair<int, int>> ids;
      for (const auto& [e, type] : entities) ids.push_back({m.data_pointer(elements[static_cast<size_t>(e)]), type});
      GCO_block_struct& b = slots(k, ids);
      results_[k] = read(b, m.data_pointer(elements.back()));
      datum_ids_.clear();
      for (const auto& id : ids) datum_ids_.push_back(id.first);
    }
    Differences d;
    compare_blocks(blocks_[0], blocks_[1], d);
    EXPECT_TRUE(d.empty()) << d.joined();
  }
  int results_[2] = {-1, -1};
  std::vector<int> datum_ids_;
};

TEST_F(Dim_v3_forms, AngleArcsSpanTheirValuesWithTerminatorsAtTheEnds) {
  // Two values of 1.5 and 0.75 radians (exact in both number forms) from
  // 0 about (1, 2): two arcs, the second starting where the first ends.
  read_both([](Model_builder& m, Form form) {
    Record r = angle_record(form, 1, 2, 0, 0);
    r.byte(5, 2).real(48, 1.5).real(56, 0.75);
    return std::vector<int>{c4test::add_dimension(m, 1, 64, r)};
  });
  ASSERT_EQ(results_[0], 0);
  const DIMENSION2* d = last(blocks_[0]);
  EXPECT_EQ(d->dim_type, 2);
  EXPECT_EQ(d->sub_type, -1);
  EXPECT_EQ(d->associative, 'n') << "no datum";
  EXPECT_EQ(d->appearance->first_value->angular_precision, 'd');
  EXPECT_EQ(d->appearance->first_value->linear_precision, 0);
  ASSERT_EQ(d->ngraphics, 2);
  for (int g = 0; g < 2; ++g) {
    const Gco_dim_graphics* arc = d->graphics[g];
    EXPECT_EQ(arc->type, 0);
    EXPECT_EQ(arc->sub_type, 1);
    EXPECT_NEAR(arc->dim_graphics.dim_arc.origin.x, 1, 1e-6);
    EXPECT_NEAR(arc->dim_graphics.dim_arc.origin.y, 2, 1e-6);
    EXPECT_NEAR(arc->dim_graphics.dim_arc.radius, 10, 1e-5);
    EXPECT_NEAR(arc->line_width, 0.1, 1e-12) << "ISO";
    ASSERT_EQ(arc->nsymbols, 2);
  }
  EXPECT_NEAR(d->graphics[0]->dim_graphics.dim_arc.start_angle, 0, 1e-6);
  EXPECT_NEAR(d->graphics[0]->dim_graphics.dim_arc.end_angle, 1.5, 1e-6);
  EXPECT_NEAR(d->graphics[1]->dim_graphics.dim_arc.start_angle, 1.5, 1e-6);
  EXPECT_NEAR(d->graphics[1]->dim_graphics.dim_arc.end_angle, 2.25, 1e-6);
  const Gco_dim2_term_symbol *start = symbol_of(d, 0, 0), *end = symbol_of(d, 0, 1);
  EXPECT_EQ(start->location, 1);
  EXPECT_NEAR(start->angle, 90, 1e-4);
  EXPECT_NEAR(start->position.x, 11, 1e-5);
  EXPECT_EQ(end->location, 2);
  EXPECT_NEAR(end->angle, 1.5 * 180 / kPi - 90, 1e-4);
  EXPECT_NEAR(end->position.x, 1 + 10 * std::cos(1.5), 1e-5);
  EXPECT_NEAR(end->position.y, 2 + 10 * std::sin(1.5), 1e-5);
  EXPECT_NEAR(symbol_of(d, 1, 1)->angle, 2.25 * 180 / kPi - 90, 1e-4);
  EXPECT_EQ(start->assoc_graphics, 0);
  EXPECT_EQ(symbol_of(d, 1, 0)->assoc_graphics, 1);
}

TEST_F(Dim_v3_forms, AngleDatumsAreLinesAndArcsOnly) {
  // Datums: a line, a circle and a point; the point cannot be a datum of
  // an angle and is dropped with the warning.
  open_progress();
  read_both(
      [](Model_builder& m, Form form) {
        const int line = m.add_line({0, 1, 0, 0, 0, 10, 0, 0});
        const int circle = m.add_line({0, 1, 0, 0, 0, 0, 10, 0});
        const int point = m.add_point(1, 2, 3);
        const int a = c4test::add_dimension(m, 1, 64, angle_record(form, 0, 0, 0, 1.5));
        m.element(a).links = {c4test::Link{74, line}, c4test::Link{74, circle}, c4test::Link{74, point}};
        return std::vector<int>{line, circle, point, a};
      },
      {{0, GCO_STRING}, {1, GCO_CONIC}, {2, GCO_POINT}});
  ASSERT_EQ(results_[0], 0);
  const DIMENSION2* d = last(blocks_[0]);
  EXPECT_EQ(d->associative, 'y');
  ASSERT_EQ(d->ndatum, 2);
  EXPECT_EQ(d->datum[0]->he_id, datum_ids_[0]);
  EXPECT_EQ(d->datum[0]->type, 3);
  EXPECT_EQ(d->datum[1]->he_id, datum_ids_[1]);
  EXPECT_EQ(d->datum[1]->type, 5);
  EXPECT_EQ(d->datum[1]->picture, 1);
  EXPECT_EQ(d->datum[1]->dim_point, 0);
  const std::string warning = "Warning: Dimension datum CATIA id " + std::to_string(datum_ids_[2]) + " not accessable";
  EXPECT_NE(progress_text().find(warning), std::string::npos) << progress_text();
}

TEST_F(Dim_v3_forms, RadiusLineWithItsArrowAtTheCircle) {
  // Subtype 85 (radial outer): one line from the circle point outwards, the
  // arrow at its start.
  open_progress();
  read_both([](Model_builder& m, Form form) {
    const int c = m.add_line({0, 1, 0, 0, 0, 0, 10, 0});
    const int r = c4test::add_dimension(m, 1, 85, radius_record(form, 8, 5));
    m.element(r).links = {c4test::Link{74, c}};
    return std::vector<int>{c, r};
  }, {{0, GCO_CONIC}});
  ASSERT_EQ(results_[0], 0);
  const DIMENSION2* d = last(blocks_[0]);
  EXPECT_EQ(d->dim_type, 1);
  EXPECT_EQ(d->sub_type, 0);
  ASSERT_EQ(d->ndatum, 1);
  EXPECT_EQ(d->datum[0]->type, 5);
  EXPECT_EQ(d->appearance->first_value->linear_precision, 2);
  ASSERT_EQ(d->ngraphics, 1);
  // From the circle point outwards, past the overhang where the text needs
  // the room.
  EXPECT_NEAR(d->graphics[0]->dim_graphics.dim_line.start.x, 10, 1e-5);
  EXPECT_GE(d->graphics[0]->dim_graphics.dim_line.end.x, 15 - 1e-5);
  EXPECT_NEAR(d->graphics[0]->dim_graphics.dim_line.end.y, 3, 1e-5);
  ASSERT_EQ(d->nsymbols, 1);
  EXPECT_EQ(d->term_symbols[0]->location, 1);
  EXPECT_NEAR(d->term_symbols[0]->angle, 180, 1e-6);
  EXPECT_EQ(d->term_symbols[0]->symbol_in, 1);
  EXPECT_NE(progress_text().find("ANS POINT : X10.000000Y3.000000\n"), std::string::npos) << progress_text();
}

TEST_F(Dim_v3_forms, DiameterSplitAtTheCentreGivesEverySymbolOneRecordPerLine) {
  // Subtype 81 (diameter inner) with byte 4 set: two lines, C - rU to C and
  // C to C + rU, arrows at both outer ends.
  read_both([](Model_builder& m, Form form) {
    return std::vector<int>{c4test::add_dimension(m, 1, 81, radius_record(form, 8, 0, 1))};
  });
  ASSERT_EQ(results_[0], 0);
  const DIMENSION2* d = last(blocks_[0]);
  EXPECT_EQ(d->sub_type, 3);
  EXPECT_EQ(d->appearance->standard, 2);
  ASSERT_EQ(d->ngraphics, 2);
  ASSERT_EQ(d->nsymbols, 4);
  EXPECT_NEAR(d->graphics[0]->line_width, 0.2, 1e-12) << "ANSI";
  ASSERT_EQ(d->graphics[0]->nsymbols, 2);
  ASSERT_EQ(d->graphics[1]->nsymbols, 2);
  // The arrow at the start of line 0 and the one at the end of line 1; each
  // is also recorded on the other line, at its own position.
  auto find = [&](int g, int location) -> const Gco_dim2_term_symbol* {
    for (int k = 0; k < 2; ++k)
      if (symbol_of(d, g, k)->location == location) return symbol_of(d, g, k);
    return nullptr;
  };
  const Gco_dim2_term_symbol *start = find(0, 1), *other0 = find(0, 0), *end = find(1, 2), *other1 = find(1, 0);
  ASSERT_TRUE(start && other0 && end && other1);
  EXPECT_NEAR(start->position.x, -2, 1e-5);
  EXPECT_NEAR(start->angle, 180, 1e-6);
  EXPECT_NEAR(other0->position.x, 6, 1e-5);
  EXPECT_NEAR(other0->angle, 180, 1e-6);
  EXPECT_NEAR(end->position.x, 6, 1e-5);
  EXPECT_NEAR(end->angle, 0, 1e-6);
  EXPECT_NEAR(other1->position.x, -2, 1e-5);
  EXPECT_EQ(end->symbol_in, 0);
}

TEST_F(Dim_v3, AngleAndRadiusDimensionsNoLongerAnswerUnsupported) {
  Model_builder m(Form::aix);
  c4test::add_drafting_standard(m, c4test::Drafting_standard{});
  const int a = c4test::add_dimension(m, 1, 64, angle_record(Form::aix, 0, 0, 0, 1));
  const int r = c4test::add_dimension(m, 1, 84, radius_record(Form::aix, 8, 0));
  const int broken = c4test::add_dimension(m, 1, 84, Record(Form::aix, 40).byte(5, 1));
  open(m, "kinds.model");
  GCO_block_struct& b = slots(0, {});
  EXPECT_EQ(read(b, m.data_pointer(a)), 0);
  EXPECT_EQ(read(b, m.data_pointer(r)), 0);
  EXPECT_EQ(last(b)->sub_type, 2);
  EXPECT_EQ(b.num_ents, 2);
  EXPECT_NE(read(b, m.data_pointer(broken)), 0) << "a record too short for its value";
  EXPECT_EQ(b.num_ents, 2);
}

TEST_F(Dim_v3, ARadiusLineOfNoLengthGrowsAlongXForItsText) {
  // Subtype 85 without overhang: the line from the circle point has no
  // length and is lengthened for the text along x, not by a division by 0.
  Model_builder m(Form::aix);
  c4test::add_drafting_standard(m, c4test::Drafting_standard{});
  const int r = c4test::add_dimension(m, 1, 85, radius_record(Form::aix, 8, 0));
  open(m, "short.model");
  GCO_block_struct& b = slots(0, {});
  ASSERT_EQ(read(b, m.data_pointer(r)), 0);
  const Gco_line2d& l = last(b)->graphics[0]->dim_graphics.dim_line;
  EXPECT_NEAR(l.start.x, 10, 1e-5);
  EXPECT_GT(l.end.x, l.start.x);
  EXPECT_NEAR(l.end.y, 3, 1e-5);
}

}  // namespace

namespace {

// A one-value distance (subtype 16) of 20 along x from (0, 0); byte 4 the
// standard flag.
Record one_distance(Form form, int ansi) {
  Record r(form);
  r.byte(4, static_cast<unsigned>(ansi)).byte(5, 1).byte(7, 1).real(48, 20);
  return r;
}

TEST_F(Dim_v3, AnsiDistanceLineIsSplitAroundItsText) {
  // One value of 20 from (0, 0) along x, its text "20" (height 3.5, width
  // 2.5, spacing 1.25) at (0, 1): the box is 7.8125 long about x 2.34375,
  // so the line keeps 2.5 % at its start and resumes at x 6.25; the text is
  // centred on the line.
  for (int k = 0; k < 2; ++k) {
    const Form form = k == 0 ? Form::aix : Form::mvs;
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    Model_builder m(form);
    c4test::add_drafting_standard(m, c4test::Drafting_standard{});
    const int iso = c4test::add_dimension(m, 1, 16, one_distance(form, 0));
    const int ansi = c4test::add_dimension(m, 1, 16, one_distance(form, 1));
    open(m, k == 0 ? "ansi_a.model" : "ansi_m.model");
    GCO_block_struct& b = slots(k, {});
    ASSERT_EQ(read(b, m.data_pointer(iso)), 0);
    ASSERT_EQ(read(b, m.data_pointer(ansi)), 0);
  }
  Differences diff;
  compare_blocks(blocks_[0], blocks_[1], diff);
  EXPECT_TRUE(diff.empty()) << diff.joined();
  const DIMENSION2* iso = static_cast<const DIMENSION2*>(blocks_[0].gco_data[0].entity);
  ASSERT_EQ(iso->ngraphics, 1);
  EXPECT_NEAR(iso->graphics[0]->dim_graphics.dim_line.end.x, 20, 1e-5);
  const DIMENSION2* d = static_cast<const DIMENSION2*>(blocks_[0].gco_data[1].entity);
  EXPECT_EQ(d->appearance->standard, 2);
  ASSERT_EQ(d->ngraphics, 2);
  const Gco_line2d &a = d->graphics[0]->dim_graphics.dim_line, &b = d->graphics[1]->dim_graphics.dim_line;
  EXPECT_NEAR(a.start.x, 0, 1e-5);
  EXPECT_NEAR(a.end.x, 0.5, 1e-5);
  EXPECT_NEAR(b.start.x, 6.25, 1e-5);
  EXPECT_NEAR(b.end.x, 20, 1e-5);
  EXPECT_NEAR(d->graphics[0]->line_width, 0.2, 1e-12);
  ASSERT_EQ(d->graphics[0]->nsymbols, 1);
  ASSERT_EQ(d->graphics[1]->nsymbols, 1);
  EXPECT_EQ(symbol_of(d, 0, 0)->location, 1);
  EXPECT_EQ(symbol_of(d, 1, 0)->location, 2);
  EXPECT_NEAR(symbol_of(d, 1, 0)->angle, -180, 1e-6);
  ASSERT_EQ(d->ntext, 1);
  EXPECT_NEAR(d->text[0]->origin.x, 0, 1e-5);
  EXPECT_NEAR(d->text[0]->origin.y, -1.75, 1e-5);
}

// A text table of one "20" text at (x, y) with the angle in degrees.
Dim_table one_text(double x, double y, double angle) {
  Dim_table t;
  t.append_with_pair(1, {x, y, 3.5, 2.5, angle, 0, 1.25, 0}, 2, 0, {0});
  t.finish(1);
  return t;
}

TEST(Dim_text_gap_linear, GapsAndTextAngles) {
  const double p1[2] = {0, 0}, p2[2] = {20, 0}, short_end[2] = {4, 0};
  double gap[4] = {-1, -1, -1, -1}, none[1][4] = {};
  // A text at 30 degrees far above the line: its box (7.8125 long) is
  // centred on the line below the box centre, the gap spans it, and the
  // text lies level.
  Dim_table t = one_text(0, 20, 30);
  EXPECT_EQ(dim_text_gap_linear(t, 1, p1, p2, gap, 0, none, 2, 0), 0);
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  const double cx = (-1.5625 * c30 - 3.5 * s30 + 6.25 * c30) / 2;
  EXPECT_NEAR(gap[0], 0.5, 1e-12) << "the box starts before the line";
  EXPECT_NEAR(gap[2], cx + 3.90625, 1e-9);
  EXPECT_NEAR(gap[1], 0, 1e-12);
  EXPECT_NEAR(t.real(6), 0, 1e-12) << "level whatever its stored angle";
  EXPECT_LT(t.real(3), 20);
  // A line shorter than the text: the gap stays at 2.5 % and 97.5 %.
  t = one_text(0, 1, 0);
  dim_text_gap_linear(t, 1, p1, short_end, gap, 0, none, 2, 0);
  EXPECT_NEAR(gap[0], 0.1, 1e-12);
  EXPECT_NEAR(gap[2], 3.9, 1e-12);
  // In a view turned by 90 degrees the text's angle is -90.
  t = one_text(0, 1, 0);
  dim_text_gap_linear(t, 1, p1, p2, gap, 0, none, 2, kPi / 2);
  EXPECT_NEAR(t.real(6), -90, 1e-9);
  // A text beyond the arrows, right of and above the line: the segment
  // outside the arrows is cut at the text box's left edge and the text
  // placed about its foot point.
  double segment[1][4] = {{20, 0, 30, 0}};
  t = one_text(25, 5, 0);
  dim_text_gap_linear(t, 1, p1, p2, gap, 1, segment, 2, 0);
  EXPECT_NEAR(segment[0][0], 20, 1e-12);
  EXPECT_NEAR(segment[0][2], 23.4375, 1e-9);
  EXPECT_NEAR(segment[0][3], 0, 1e-9);
  EXPECT_NEAR(t.real(2), 25, 1e-9);
  EXPECT_NEAR(t.real(3), -1.75, 1e-9);
}

TEST(Dim_text_gap_angular, TheGapSpansWhereTheTextBoxCrossesTheArc) {
  // A 90 degree arc of radius 10 about the origin; the text "20" (box
  // 6.25 long, 2 x 0.65 x 3.5 high) centred on the middle of the arc: the
  // box's bottom edge cuts the arc first, its left edge last.
  Dim_table t = one_text(3, 4, 30);
  const double values[1] = {90}, centre[2] = {0, 0};
  double gaps[2] = {-1, -1};
  EXPECT_EQ(dim_text_gap_angular(t, 2, 1, values, gaps, centre, 10, 0), 0);
  const double m = 10 * std::cos(kPi / 4), xL = m - 3.125, yB = m - 0.65 * 3.5;
  EXPECT_NEAR(gaps[0], kPi / 2 - std::acos(yB / 10), 1e-9);
  EXPECT_NEAR(gaps[1], std::acos(xL / 10), 1e-9);
  EXPECT_NEAR(t.real(6), 0, 1e-12) << "level";
  EXPECT_NEAR(t.real(2), xL, 1e-9);
  EXPECT_NEAR(t.real(3), m - 1.75, 1e-9);
  // A text of no characters touches nothing: the gap stays empty at the
  // middle of the arc.
  Dim_table empty;
  empty.append_with_pair(1, {0, 0, 0, 0, 0, 0, 1, 0}, 0, 0, {});
  empty.finish(1);
  EXPECT_EQ(dim_text_gap_angular(empty, 2, 1, values, gaps, centre, 10, 0), 0);
  EXPECT_NEAR(gaps[0], kPi / 4, 1e-12);
  EXPECT_NEAR(gaps[1], kPi / 4, 1e-12);
}

TEST_F(Dim_v3_forms, AnsiAngleArcsAreSplitAtTheirTexts) {
  read_both([](Model_builder& m, Form form) {
    Record r = angle_record(form, 0, 0, 0, 1.5);
    r.byte(4, 1);
    return std::vector<int>{c4test::add_dimension(m, 1, 64, r)};
  });
  ASSERT_EQ(results_[0], 0);
  const DIMENSION2* d = last(blocks_[0]);
  EXPECT_EQ(d->appearance->standard, 2);
  ASSERT_EQ(d->ngraphics, 2) << "one arc in two pieces";
  const Gco_arc2d &a = d->graphics[0]->dim_graphics.dim_arc, &b = d->graphics[1]->dim_graphics.dim_arc;
  EXPECT_NEAR(a.start_angle, 0, 1e-9);
  EXPECT_GT(a.end_angle, 0.1);
  EXPECT_LT(a.end_angle, 0.75);
  EXPECT_GT(b.start_angle, 0.75);
  EXPECT_NEAR(b.end_angle, 1.5, 1e-6);
  EXPECT_NEAR(d->graphics[0]->line_width, 0.2, 1e-12);
  ASSERT_EQ(d->graphics[0]->nsymbols, 1);
  ASSERT_EQ(d->graphics[1]->nsymbols, 1);
  EXPECT_EQ(symbol_of(d, 0, 0)->location, 1);
  EXPECT_EQ(symbol_of(d, 1, 0)->location, 2);
  ASSERT_GE(d->ntext, 1);
  for (int k = 0; k < d->ntext; ++k) EXPECT_EQ(d->text[k]->params.base_angle, 0) << "level texts";
}

TEST(Dim_text_gap_radial, LinesCrossedByTheTextAreSplitOrRemoved) {
  // A radius line from its arrow at (0, 0) to (20, 0), the text "20"
  // (box 7.8125 long) at its middle: the line ends at the box, a new line
  // runs from the box to the old end, and the text sits below the line.
  Dim_table t = one_text(10, 0, 15);
  double lines[8] = {0, 0, 20, 0, -1, -1, -1, -1};
  const double arrow[2] = {0, 0};
  int nl = 1;
  EXPECT_EQ(dim_text_gap_radial(t, 4, nl, 1, arrow, 2, lines, 0), 0);
  ASSERT_EQ(nl, 2);
  EXPECT_NEAR(lines[0], 0, 1e-12);
  EXPECT_NEAR(lines[2], 10 - 3.90625, 1e-9);
  EXPECT_NEAR(lines[4], 10 + 3.90625, 1e-9);
  EXPECT_NEAR(lines[6], 20, 1e-12);
  EXPECT_NEAR(t.real(2), 10 - 3.90625, 1e-9);
  EXPECT_NEAR(t.real(3), -0.75 * 3.5, 1e-9);
  EXPECT_NEAR(t.real(6), 0, 1e-12);
  // A line without arrows wholly inside the box is removed.
  t = one_text(2.5, 0, 0);
  double inside[8] = {-1.5, 0, 6.5, 0, 0, 0, 0, 0};
  nl = 1;
  dim_text_gap_radial(t, 5, nl, 0, arrow, 2, inside, 0);
  EXPECT_EQ(nl, 0);
  EXPECT_NEAR(t.real(2), 2.5 - 3.90625, 1e-9);
  EXPECT_NEAR(t.real(3), -0.5 * 3.5, 1e-9);
}

}  // namespace
