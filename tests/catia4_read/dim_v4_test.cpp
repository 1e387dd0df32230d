// Version 4 annotation elements read into DIMENSION2 records: kinds, lines
// cut around the text mask, terminator symbols, geometric components and
// rings of linked parts, in both number forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/drafting/annotation_entry.h"
#include "catia4/decode/drafting/arrows_areas.h"
#include "catia4/decode/drafting/dim_v4.h"
#include "catia4/decode/drafting/dim_v4_lines.h"
#include "catia4/decode/drafting/dim_v4_symbols.h"
#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/graphic_components.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "tests/catia4_read/dim_v4_samples.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"

namespace {

using namespace c4test;

// Arc angles and the vertex angles of the builders are in radians, while symbol, dimension and
// projection angles are in degrees, so the expectations convert between them.
constexpr double kPi = 3.14159265358979323846;

// Owns what the tests produce: blocks_ holds the results of whole reads, records_ the bare records
// for tests that call the line, symbol and geometry functions directly.
class Dim_v4 : public Catia4_annotation_test {
 protected:
  void TearDown() override {
    // The two lists never hold the same record, since a record in a block belongs to its slot, so
    // freeing both lists frees nothing twice.
    for (GCO_block_struct& b : blocks_) free_gco_block(&b);
    blocks_.clear();
    for (DIMENSION2*& d : records_) free_dimension2(&d);
    records_.clear();
    Catia4_annotation_test::TearDown();
  }
  // Handles name elements in the builder; the readers take the data pointer of the same element.
  int id(int handle) const { return model_.data_pointer(handle); }
  // Reads the element into a fresh block of its own: the status.
  int read(int handle, int subtype, GCO_block_struct*& out) {
    // Growing the vector can move the block structs, so a block pointer from an earlier read must
    // not be used after the next one. The slot arrays and records are allocated apart and stay
    // where they are until TearDown.
    blocks_.emplace_back();
    GCO_block_struct& b = blocks_.back();
    b.gco_data = static_cast<HEntity_definition*>(gco_calloc(4, sizeof(HEntity_definition)));
    b.num_ents = 0;
    out = &b;
    // The fixed arguments are found again in the tests: 5 as layer number, 7 as realm id and
    // picture number, 3 as the annotation colour.
    return dr_cat_dim_v4(1, id(handle), subtype, 5, 'n', 7, 3, b.num_ents, b.gco_data);
  }
  // An empty record to pass to the lower functions; the fixture keeps the pointer and frees it.
  DIMENSION2* record() {
    records_.push_back(create_dimension2(0));
    return records_.back();
  }
  std::vector<GCO_block_struct> blocks_;
  std::vector<DIMENSION2*> records_;
};

// A horizontal distance from (0, 10) to (20, 10): terminators of type 2
// (arrow closed) at both ends, 3.5 long with a vertex angle of 30 degrees.
Annotation distance() {
  Annotation a;
  a.header.kind = 1;
  // The four reals are start x, start y, end x and end y.
  a.geometry.u8(1, 1).u8(2, 1).u8(5, 1).f64(8, 0).f64(16, 10).f64(24, 20).f64(32, 10).size(220);
  // The 2 is the number of terminator symbols; a test below sets it to 0 to get an element without
  // them.
  a.geometry.u16(136, 2).u16(144, 257).u16(146, 0).u16(152, 258).u16(154, 0);
  a.values.values.resize(1);
  a.areas.d(8, 0).s(40, 0).w(12, 0).b(90, 0);
  // Word 3 is the symbol type, real 24 the length 3.5 along the arrow's side and real 25 the
  // vertex angle in radians.
  a.areas.w(3, 2).s(24, 3.5).s(25, 30 * kPi / 180).s(13, 1);
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  return a;
}

// The same as an ANSI dimension with the value 25 on the line: masked.
Annotation ansi_distance() {
  Annotation a = distance();
  // The standard decides which fields the symbol values are read from, so it has to change
  // together with the shifted values below.
  a.header.standard = 2;
  a.texts.size = 2.0;
  a.areas.b(14, 1).b(18, 3).b(5, 2);
  // ANSI takes the symbol values one field earlier.
  a.areas.s(23, 3.5).s(24, 30 * kPi / 180).s(25, 0);
  // The value gives the text its width, and with it the box that the dimension line is cut around.
  a.values.values[0].value = 25;
  return a;
}

// Only for graphics that are lines; an arc keeps its data in dim_arc of the same member.
const Gco_line2d& line_of(const DIMENSION2* d, int g) { return d->graphics[g]->dim_graphics.dim_line; }

TEST(Dim_v4_kinds, kinds_and_sub_kinds_to_dim_type_and_sub_type) {
  // type and sub are the version 4 kind and sub kind, dim_type and sub_type the expected record
  // values, followed by the two labels expected in the trace.
  struct Case {
    int type, sub, dim_type, sub_type;
    const char *kind, *sub_label;
  } cases[] = {
      {1, 0, 0, 5, "distance", ""},
      {2, 1, 0, 4, "length", "linear dimension line"},
      {2, 2, 3, 4, "length", "curvilinear dimension line"},
      {3, 1, 2, -1, "angular", "to a line"},
      {3, 2, 2, -1, "angular", "to a circle"},
      {4, 1, 1, 13, "radius", "linear extension line on circle"},
      {4, 2, 1, 11, "radius", "circular extension line on circle"},
      {4, 3, 1, 14, "radius", "on a circle seen edge on"},
      {4, 4, 1, 12, "radius", "on a cylinder"},
      {4, 5, 1, 14, "radius", "on a curve"},
      {4, 6, 1, -1, "radius", "undefined"},
      {5, 1, 1, 7, "diameter", "linear extension line on circle"},
      {5, 2, 1, 5, "diameter", "circular extension line on circle"},
      {5, 3, 1, 9, "diameter", "on a circle seen edge on"},
      {5, 4, 1, 6, "diameter", "on a cylinder"},
      {5, 5, 1, 9, "diameter", "on a curve"},
      {5, 6, 1, 8, "diameter", "on a cone"},
      {5, 0, 1, -1, "diameter", "undefined"},
      {9, 0, 9, -1, "simple text", ""},
      {15, 0, 9, -1, "text with leader", ""},
      {0, 0, 0, -1, "", ""},
  };
  for (const Case& c : cases) {
    DIMENSION2* d = create_dimension2(-1);
    ASSERT_NE(d, nullptr);
    // A value no case expects. The rows that expect dim_type 0 would otherwise pass even if the
    // function left the field untouched.
    d->dim_type = 77;
    const char* kind = nullptr;
    const char* sub = nullptr;
    set_v4_dimension_kind(1, 1, c.type, c.sub, d, kind, sub);
    EXPECT_EQ(d->dim_type, c.dim_type) << c.type << " " << c.sub;
    EXPECT_EQ(d->sub_type, c.sub_type) << c.type << " " << c.sub;
    // The labels start as null and are compared as strings, so a kind without a name must still
    // set an empty string.
    EXPECT_STREQ(kind, c.kind);
    EXPECT_STREQ(sub, c.sub_label);
    free_dimension2(&d);
  }
  int type = 0, sub_type = 0;
  // Number 9 has a record type and sub type, while 14 has none and gives -1 for both.
  v4_symbol_gco_type(9, type, sub_type);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(sub_type, 5);
  v4_symbol_gco_type(14, type, sub_type);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(sub_type, -1);
}

TEST(Dim_v4_kinds, frame_connectors_by_their_number) {
  // b is the connector's number among r, g and s are the primary and the dual kind. Expected are m
  // (0 primary, 1 dual), n (0 first value, 1 second), the kind k and the two end lengths.
  struct Case {
    int b, r, g, s;
    int m, n, k;
    double e1, e2;
  } cases[] = {
      // One connector: the primary kind when drawn, else the dual one.
      {1, 1, 2, 0, 0, 0, 2, 1, 2},
      {1, 1, 1, 3, 1, 0, 3, 1, 2},
      // Primary and dual: no end length is dropped.
      {1, 2, 2, 3, 0, 0, 2, 1, 2},
      {2, 2, 2, 3, 1, 0, 3, 1, 2},
      // A chamfer's two values on one line: the first without its after
      // length, the second without its before length.
      {1, 2, 3, 1, 0, 0, 3, 1, 0},
      {2, 2, 3, 1, 0, 1, 3, 0, 2},
      {1, 2, 1, 2, 1, 0, 2, 1, 0},
      {2, 2, 1, 2, 1, 1, 2, 0, 2},
      // Both values on both lines.
      {1, 4, 2, 3, 0, 0, 2, 1, 0},
      {2, 4, 2, 3, 0, 1, 2, 0, 2},
      {3, 4, 2, 3, 1, 0, 3, 1, 0},
      {4, 4, 2, 3, 1, 1, 3, 0, 2},
  };
  for (const Case& c : cases) {
    // The end lengths go in as 1 and 2, so a dropped or swapped one shows. Connector 2 of 4 with g
    // 2 and s 3 is the second value on the primary line: m 0, n 1, k 2, first length dropped to 0,
    // second kept at 2.
    const Connector_request q = frame_connector_request(c.b, c.r, c.g, c.s, 1, 2);
    EXPECT_EQ(q.m, c.m) << c.b << " of " << c.r << " g " << c.g << " s " << c.s;
    EXPECT_EQ(q.n, c.n) << c.b << " of " << c.r << " g " << c.g << " s " << c.s;
    EXPECT_EQ(q.k, c.k) << c.b << " of " << c.r << " g " << c.g << " s " << c.s;
    EXPECT_EQ(q.e1, c.e1) << c.b << " of " << c.r << " g " << c.g << " s " << c.s;
    EXPECT_EQ(q.e2, c.e2) << c.b << " of " << c.r << " g " << c.g << " s " << c.s;
  }
}

TEST_P(Dim_v4, geometric_components_follow_the_text) {
  Model_builder m(form());
  // A stacked fraction 2 3/4 with stacked tolerances: three bars.
  Annotation f = distance();
  // A text size is needed for the bars to have an extent; the value 2.75 is drawn as 2 3/4 and
  // each tolerance of 1.25 as 1 1/4, which makes one bar each.
  f.texts.size = 2.0;
  f.areas.b(14, 1).b(18, 3);
  Value_block v;
  v.value = 2.75;
  v.precision = 8;
  v.precision_type = 2;
  f.values.values = {v};
  f.values.tolerances = {Tolerance_entry{1, 1, 1.25}, Tolerance_entry{1, 2, -1.25}};
  const int fraction = add_annotation(m, f);
  open(m);
  int count = 0;
  // The count is taken first, because the caller passes the number of components to the function
  // that enters them.
  ASSERT_EQ(count_geometric_components(element(fraction), count), 0);
  ASSERT_EQ(count, 3);
  DIMENSION2* d = record();
  dr_cat_dim_geometry_v4(1, id(fraction), count, d, 6);
  ASSERT_EQ(d->ngraphics, 3);
  for (int bar = 1; bar <= 3; ++bar) {
    double thickness = 0;
    int colour = 0;
    Line_points l;
    // The stored lines are compared with what the bar builder itself gives, so the test checks the
    // transfer into the record, not the layout of the text. Bars are numbered from 1, graphics
    // from 0.
    ASSERT_EQ(build_fraction_bar(element(fraction), bar, thickness, colour, l), 0);
    const Gco_dim_graphics& g = *d->graphics[bar - 1];
    EXPECT_EQ(g.type, 1);
    EXPECT_EQ(g.sub_type, 0);
    EXPECT_DOUBLE_EQ(g.dim_graphics.dim_line.start.x, l.start[0]) << bar;
    EXPECT_DOUBLE_EQ(g.dim_graphics.dim_line.end.y, l.end[1]) << bar;
    EXPECT_EQ(g.colour, 6) << "colour index 0 takes the annotation colour";
  }
  // Components beyond the count are skipped.
  DIMENSION2* more = record();
  dr_cat_dim_geometry_v4(1, id(fraction), count + 2, more, 6);
  EXPECT_EQ(more->ngraphics, 3);
  V4_geometric_component c;
  // With three bars, component 4 is the first past the end and must answer with an error status.
  EXPECT_EQ(read_geometric_component(1, id(fraction), 4, c), 1994);
}

TEST_P(Dim_v4, a_distance_with_terminators_at_both_ends) {
  Model_builder m(form());
  const int h = add_annotation(m, distance());
  Annotation chamfer = distance();
  chamfer.header.kind = 6;  // without its chamfer data: the measure is not readable
  const int c = add_annotation(m, chamfer);
  open(m);
  GCO_block_struct* b = nullptr;
  ASSERT_EQ(read(h, 1, b), 0);
  ASSERT_EQ(b->num_ents, 1);
  const HEntity_definition& s = b->gco_data[0];
  EXPECT_EQ(s.he_id, id(h));
  ASSERT_NE(s.header, nullptr);
  EXPECT_EQ(s.header->entity_type, GCO_DIMENSION2);
  EXPECT_EQ(s.header->layer_number, 5);
  // The view is recorded as realm 'v' with the plane number as its id.
  EXPECT_EQ(s.header->realm, 'v');
  EXPECT_EQ(s.header->realm_id, 7);
  const DIMENSION2* d = static_cast<const DIMENSION2*>(s.entity);
  EXPECT_EQ(d->dim_type, 0);
  EXPECT_EQ(d->sub_type, 5);
  EXPECT_EQ(d->picture_number, 7);
  EXPECT_EQ(d->appearance, nullptr) << "subtype 1 has no appearance";
  // The dimension line and the two extension lines.
  ASSERT_EQ(d->ngraphics, 3);
  EXPECT_EQ(d->graphics[0]->type, 0);
  EXPECT_EQ(d->graphics[1]->type, 1);
  EXPECT_EQ(d->graphics[2]->type, 1);
  EXPECT_DOUBLE_EQ(line_of(d, 0).start.x, 0);
  EXPECT_DOUBLE_EQ(line_of(d, 0).end.x, 20);
  EXPECT_NEAR(d->dim_angle, 0, 1e-9);
  EXPECT_NEAR(d->proj_angle, 90, 1e-9);
  ASSERT_EQ(d->nsymbols, 2);
  // Both arrows lie on the uncut dimension line, so graphic 0 lists the two of them.
  ASSERT_EQ(d->graphics[0]->nsymbols, 2);
  EXPECT_EQ(d->graphics[1]->nsymbols, 0) << "dimension symbols do not sit on extension lines";
  // The given 3.5 is the sloping side of the arrow, and the record wants its height and base. With
  // a vertex angle of 30 degrees the height is 3.5 x cos 15 = 3.3807 and the base 2 x 3.3807 x sin
  // 15 = 1.75.
  const double length = 3.5 * std::cos(15 * kPi / 180);
  for (int k = 0; k < 2; ++k) {
    const Gco_dim2_term_symbol* t = d->term_symbols[k];
    EXPECT_EQ(t->type, 1);
    EXPECT_EQ(t->sub_type, 2);
    EXPECT_EQ(t->assoc_graphics, 0);
    EXPECT_EQ(t->location, k == 0 ? 1 : 2);
    EXPECT_EQ(t->visible, 'y');
    // The written-out number guards against an error shared by the formula and the reader.
    EXPECT_NEAR(t->length, 3.3807, 1e-4);
    EXPECT_NEAR(t->length, length, 1e-5);
    EXPECT_NEAR(t->diam, 2 * length * std::sin(15 * kPi / 180), 1e-5);
    EXPECT_EQ(t->symbol_in, 0);
    EXPECT_EQ(t->colour, 3) << "index 0 takes the annotation colour";
    // The symbol angle is 0 at the line's start and 180 at its end.
    EXPECT_NEAR(t->angle, k == 0 ? 0 : 180, 1e-6);
    EXPECT_NEAR(t->position.x, k == 0 ? 0 : 20, 1e-12);
    EXPECT_EQ(t->ngraphics, 0);
  }
  // A chamfer whose measure cannot be read is still a dimension, of sub type 0.
  ASSERT_EQ(read(c, 2, b), 0);
  // Fetched again, because the second read went to a block of its own.
  d = static_cast<const DIMENSION2*>(b->gco_data[0].entity);
  EXPECT_EQ(d->dim_type, 6);
  EXPECT_EQ(d->sub_type, 0);
  EXPECT_NE(d->appearance, nullptr) << "subtype 2 has an appearance";
}

TEST_P(Dim_v4, elements_that_give_nothing) {
  Model_builder m(form());
  Annotation a = distance();
  // Without its geometry the element fails before any line is made, whereas the next element
  // decodes well but ends with an empty record. Both must give -1.
  a.omit = {163};  // no geometry: the kind decode fails
  const int broken = add_annotation(m, a);
  Annotation empty = distance();
  empty.geometry.u8(5, 0).u16(136, 0);  // no lines, no symbols
  empty.areas.d(1, 1000);               // extension lines shorter than the reference
  const int nothing = add_annotation(m, empty);
  open(m);
  GCO_block_struct* b = nullptr;
  EXPECT_EQ(read(broken, 1, b), -1);
  EXPECT_EQ(b->num_ents, 0);
  EXPECT_EQ(read(nothing, 1, b), -1);
  EXPECT_EQ(b->num_ents, 0);
  // A record that came out empty must not stay behind in the slot, even though the count was not
  // raised.
  EXPECT_EQ(b->gco_data[0].entity, nullptr);
}

TEST_P(Dim_v4, the_ansi_mask_cuts_the_dimension_line_and_each_symbol_attaches_once) {
  Model_builder m(form());
  const int h = add_annotation(m, ansi_distance());
  open(m);
  // The box is taken from the mask edges themselves, so the expected cuts do not depend on the
  // text metrics. Starting from opposite extremes, the bounds come out right whatever the order
  // and direction of the edges.
  double lo = 1e9, hi = -1e9, bottom = 1e9, top = -1e9;
  for (int k = 1; k <= 4; ++k) {
    int valid = 0;
    double e[4] = {};
    ASSERT_EQ(get_mask_edge(1, id(h), k, valid, e), 0);
    ASSERT_EQ(valid, 1);
    lo = std::min({lo, e[0], e[2]}), hi = std::max({hi, e[0], e[2]});
    bottom = std::min({bottom, e[1], e[3]}), top = std::max({top, e[1], e[3]});
  }
  // Preconditions of the cut: the box must lie strictly inside the line from x 0 to 20 and reach
  // across its height of y 10, or there would not be two pieces.
  ASSERT_LT(0, lo);
  ASSERT_LT(hi, 20);
  ASSERT_LT(bottom, 10);
  ASSERT_LT(10, top);
  GCO_block_struct* b = nullptr;
  ASSERT_EQ(read(h, 1, b), 0);
  const DIMENSION2* d = static_cast<const DIMENSION2*>(b->gco_data[0].entity);
  // Two pieces of the dimension line and two extension lines.
  ASSERT_EQ(d->ngraphics, 4);
  // From the start to the box, then from the end to the box.
  EXPECT_NEAR(line_of(d, 0).start.x, 0, 1e-9);
  EXPECT_NEAR(line_of(d, 0).end.x, lo, 1e-9);
  // The second piece runs backwards, from x 20 down to the box, so its start is the outer end that
  // carries the arrow.
  EXPECT_NEAR(line_of(d, 1).start.x, 20, 1e-9);
  EXPECT_NEAR(line_of(d, 1).end.x, hi, 1e-9);
  EXPECT_EQ(d->graphics[0]->type, 0);
  EXPECT_EQ(d->graphics[1]->type, 0);
  ASSERT_EQ(d->nsymbols, 2);
  EXPECT_EQ(d->graphics[0]->nsymbols, 1);
  EXPECT_EQ(d->graphics[1]->nsymbols, 1);
  // The symbol refers to a piece by its index among the graphics, so the second arrow belongs to
  // graphic 1 and not to the line as a whole.
  EXPECT_EQ(d->term_symbols[0]->assoc_graphics, 0);
  EXPECT_EQ(d->term_symbols[1]->assoc_graphics, 1);
  EXPECT_NEAR(d->term_symbols[1]->position.x, 20, 1e-12);
  EXPECT_EQ(d->term_symbols[1]->location, 1) << "the second piece starts at the line's end";
}

TEST_P(Dim_v4, lines_and_arcs_against_the_mask) {
  Model_builder m(form());
  const int h = add_annotation(m, ansi_distance());
  open(m);
  double c[4][2] = {};
  for (int k = 1; k <= 4; ++k) {
    int valid = 0;
    double e[4] = {};
    ASSERT_EQ(get_mask_edge(1, id(h), k, valid, e), 0);
    // The first point of each edge is enough: the four edges run round the box, so their first
    // points are its four corners.
    c[k - 1][0] = e[0], c[k - 1][1] = e[1];
  }
  double lo = 1e9, hi = -1e9, bottom = 1e9, top = -1e9;
  for (const auto& p : c) lo = std::min(lo, p[0]), hi = std::max(hi, p[0]), bottom = std::min(bottom, p[1]),
                          top = std::max(top, p[1]);
  const double cx = 0.5 * (lo + hi), cy = 0.5 * (bottom + top);
  // Enters one component with width 0.3 and colour 4 into a fresh record. The six numbers are
  // start, end and centre; type 1 is a line, 2 an arc and 3 a curve. The vector must hold six
  // values, also for a line, which has no centre.
  auto store = [&](int type, std::vector<double> g) {
    DIMENSION2* d = record();
    double geometry[6] = {g[0], g[1], g[2], g[3], g[4], g[5]};
    dr_cat_dim_store_lines_v4(1, id(h), 0, 1, 0.3, 4, 1, type, geometry, 1, 0, true, d);
    return d;
  };
  // first_end and second_end are the x at which the first and second piece end; a value for a
  // missing piece is not checked.
  struct Line_case {
    const char* what;
    double x0, x1;
    int pieces;
    double first_end, second_end;
  } lines[] = {
      {"crossing", lo - 10, hi + 10, 2, lo, hi},
      {"starting inside", cx, hi + 10, 1, hi, 0},
      {"ending inside", lo - 10, cx, 1, lo, 0},
      {"inside", cx - 0.1, cx + 0.1, 0, 0, 0},
      {"passing before the box", lo - 20, lo - 10, 1, lo - 10, 0},
      {"passing beyond the box", hi + 10, hi + 20, 1, hi + 20, 0},
  };
  // The lines run at the height of the box's middle. For the one starting inside, the piece left
  // over runs from the outer end back to the box, so it ends at hi and not at hi + 10.
  for (const Line_case& l : lines) {
    const DIMENSION2* d = store(1, {l.x0, cy, l.x1, cy, 0, 0});
    ASSERT_EQ(d->ngraphics, l.pieces) << l.what;
    // A line wholly inside the box leaves no graphic to look at.
    if (l.pieces == 0) continue;
    EXPECT_NEAR(line_of(d, 0).end.x, l.first_end, 1e-9) << l.what;
    if (l.pieces == 2) {
      EXPECT_NEAR(line_of(d, 1).end.x, l.second_end, 1e-9) << l.what;
    }
    EXPECT_DOUBLE_EQ(d->graphics[0]->line_width, 0.3);
    EXPECT_EQ(d->graphics[0]->colour, 4);
  }
  // Below the box: entered whole.
  const DIMENSION2* below = store(1, {lo - 10, bottom - 5, hi + 10, bottom - 5, 0, 0});
  // A line clear of the box in height keeps its full length, although its x range covers the box.
  ASSERT_EQ(below->ngraphics, 1);
  EXPECT_NEAR(line_of(below, 0).end.x, hi + 10, 1e-12);
  // A curve enters nothing.
  EXPECT_EQ(store(3, {0, 0, 1, 1, 0, 0})->ngraphics, 0);

  // Arcs about a centre below the box, through the box's middle.
  auto corner_angles = [&](double ox, double oy, double& amin, double& amax) {
    // The smallest and largest angle of the corners as seen from the centre, folded into 0 to 2
    // pi. This brackets the box only if the box does not lie across angle 0.
    amin = 1e9, amax = -1e9;
    for (const auto& p : c) {
      double a = std::atan2(p[1] - oy, p[0] - ox);
      if (a < 0) a += 2 * kPi;
      amin = std::min(amin, a), amax = std::max(amax, a);
    }
  };
  // The centre is one radius below the middle of the box, so the arc passes through that middle at
  // 90 degrees, well away from angle 0.
  const double r = 20, ox = cx, oy = cy - r;
  double amin = 0, amax = 0;
  corner_angles(ox, oy, amin, amax);
  // From 60 to 120 degrees, wide enough to leave a piece on either side of the box.
  const double s0 = 60 * kPi / 180, s1 = 120 * kPi / 180;
  const DIMENSION2* arc = store(2, {ox + r * std::cos(s0), oy + r * std::sin(s0), ox + r * std::cos(s1),
                                    oy + r * std::sin(s1), ox, oy});
  ASSERT_EQ(arc->ngraphics, 2);
  const Gco_arc2d& a0 = arc->graphics[0]->dim_graphics.dim_arc;
  const Gco_arc2d& a1 = arc->graphics[1]->dim_graphics.dim_arc;
  EXPECT_NEAR(a0.start_angle, s0, 1e-9);
  // The cut is at the outermost corner angles, not where the arc meets the edges: the first piece
  // stops at the smallest corner angle and the second resumes at the largest.
  EXPECT_NEAR(a0.end_angle, amin, 1e-9);
  EXPECT_NEAR(a1.start_angle, amax, 1e-9);
  EXPECT_NEAR(a1.end_angle, s1, 1e-9);
  EXPECT_NEAR(a1.radius, r, 1e-9);

  // An arc over angle 0 (centre left of the box) is cut where the box lies.
  const double lx = cx - r, ly = cy;
  corner_angles(lx, ly, amin, amax);  // corners on both sides of angle 0
  double below0 = -1e9, above0 = 1e9;
  for (const auto& p : c) {
    const double a = std::atan2(p[1] - ly, p[0] - lx);
    if (a < 0) below0 = std::max(below0, a), above0 = std::min(above0, a + 2 * kPi);
    else above0 = std::min(above0, a), below0 = std::max(below0, a - 2 * kPi);
  }
  double lowest = 1e9, highest = -1e9;
  // Keeps the corner angles signed around 0, so their order is that along the arc. Corners at -5
  // and 5 degrees stay as they are; folded into a full turn they would be 355 and 5, and the
  // smallest and largest would change places.
  for (const auto& p : c) {
    double a = std::atan2(p[1] - ly, p[0] - lx);
    if (a < -kPi / 3) a += 2 * kPi;
    lowest = std::min(lowest, a), highest = std::max(highest, a);
  }
  // From 30 degrees below the x axis to 30 above it, so the arc runs through angle 0 inside the
  // box.
  const double t0 = -30 * kPi / 180, t1 = 30 * kPi / 180;
  const DIMENSION2* over = store(2, {lx + r * std::cos(t0), ly + r * std::sin(t0), lx + r * std::cos(t1),
                                     ly + r * std::sin(t1), lx, ly});
  ASSERT_EQ(over->ngraphics, 2);
  const Gco_arc2d& o0 = over->graphics[0]->dim_graphics.dim_arc;
  const Gco_arc2d& o1 = over->graphics[1]->dim_graphics.dim_arc;
  // Compared modulo a full turn, since -30 and 330 degrees are the same place on the arc.
  EXPECT_NEAR(std::remainder(o0.start_angle - t0, 2 * kPi), 0, 1e-9);
  EXPECT_NEAR(std::remainder(o0.end_angle - lowest, 2 * kPi), 0, 1e-9);
  EXPECT_NEAR(std::remainder(o1.start_angle - highest, 2 * kPi), 0, 1e-9);
  EXPECT_NEAR(std::remainder(o1.end_angle - t1, 2 * kPi), 0, 1e-9);
  // Both pieces stay on the arc's own side of angle 0: less than 30 degrees each.
  EXPECT_LT(o0.end_angle - o0.start_angle, 31 * kPi / 180);
  // The modulo comparison alone would accept a piece going the long way round, so the spans are
  // limited as well.
  EXPECT_LT(o1.end_angle - o1.start_angle, 31 * kPi / 180);
}

TEST_P(Dim_v4, symbols_attach_to_the_piece_they_lie_on_once) {
  Model_builder m(form());
  const int h = add_annotation(m, distance());
  open(m);
  // The two symbols sit at (0, 10) and (20, 10). Each row is a line given by its start and end,
  // placed to hit or miss them.
  const double points[][4] = {
      {0, 10.002, 20, 10.002},   // 0.002 off: neither symbol
      {0, 10.0005, 20, 10.0005}, // within 0.001: both, at the ends
      {-10, 10, 10, 10},         // the first in the middle, the second beyond
  };
  struct Case {
    // row picks the line, symbols is the number expected on it, and first_location is 1 for the
    // start, 2 for the end and 0 for a place in between.
    int row, symbols;
    int first_location;
  } cases[] = {{0, 0, -1}, {1, 2, 1}, {2, 1, 0}};
  for (const Case& c : cases) {
    DIMENSION2* d = record();
    const double* p = points[c.row];
    const double g[6] = {p[0], p[1], p[2], p[3], 0, 0};
    // The result is the index of the new graphic, which the symbol call needs to tie the symbols
    // to it.
    const int gi = dr_cat_dim_grapics(0, 0.2, 3, 1, 1, g, d->ngraphics, d->graphics);
    dr_cat_dim_symbols_v4(1, id(h), V4_ON_DIMENSION_LINE, 2, 1, gi, d, 3);
    // A second piece under the same symbols gets none of them.
    const int again = dr_cat_dim_grapics(0, 0.2, 3, 1, 1, g, d->ngraphics, d->graphics);
    // This piece has the same geometry, so the symbols match it by position as well; only the mark
    // that they are already attached keeps them off it.
    dr_cat_dim_symbols_v4(1, id(h), V4_ON_DIMENSION_LINE, 2, 1, again, d, 3);
    // The call that ends the part attaches nothing.
    dr_cat_dim_symbols_v4(1, id(h), 0, 2, 0, -1, d, 3);
    // Checked after the closing call, so it also shows that ending the part adds no symbol. That
    // call must come before the next row, or the symbols would still count as attached.
    ASSERT_EQ(d->nsymbols, c.symbols) << c.row;
    EXPECT_EQ(d->graphics[1]->nsymbols, 0) << c.row;
    if (c.symbols > 0) {
      // In the last row the line runs from x -10 to 10, so the symbol at x 0 is at neither end and
      // gets location 0.
      EXPECT_EQ(d->term_symbols[0]->location, c.first_location) << c.row;
    }
    if (c.symbols == 2) {
      EXPECT_EQ(d->term_symbols[1]->location, 2);
    }
  }
  // Extension line components carry none of a dimension's symbols; after
  // the part ends the marks are gone and the symbols attach again.
  DIMENSION2* d = record();
  const double g[6] = {0, 10, 20, 10, 0, 0};
  const int gi = dr_cat_dim_grapics(1, 0.2, 3, 1, 1, g, d->ngraphics, d->graphics);
  // The call on the extension line must not mark the symbols either, or the dimension line call
  // after it would find none left to attach.
  dr_cat_dim_symbols_v4(1, id(h), V4_ON_EXTENSION_LINE, 2, 1, gi, d, 3);
  EXPECT_EQ(d->nsymbols, 0);
  dr_cat_dim_symbols_v4(1, id(h), V4_ON_DIMENSION_LINE, 2, 1, gi, d, 3);
  EXPECT_EQ(d->nsymbols, 2);
  // Clears the marks again before the arc, which uses the same element and the same symbols.
  dr_cat_dim_symbols_v4(1, id(h), 0, 2, 0, -1, d, 3);

  // On an arc: the lower half circle about (10, 10) from (0, 10) to (20, 10).
  DIMENSION2* a = record();
  // Start, end and centre. Counterclockwise from 180 to 360 degrees about (10, 10), this is the
  // lower half of the circle.
  const double arc[6] = {0, 10, 20, 10, 10, 10};
  const int ai = dr_cat_dim_grapics(0, 0.2, 3, 1, 2, arc, a->ngraphics, a->graphics);
  ASSERT_EQ(a->graphics[ai]->sub_type, 1);
  dr_cat_dim_symbols_v4(1, id(h), V4_ON_DIMENSION_LINE, 2, 1, ai, a, 3);
  dr_cat_dim_symbols_v4(1, id(h), 0, 2, 0, -1, a, 3);
  ASSERT_EQ(a->nsymbols, 2);
  // The ends are recognised on an arc as on a line: the start point gives location 1, the end
  // point 2.
  EXPECT_EQ(a->term_symbols[0]->location, 1);
  EXPECT_EQ(a->term_symbols[1]->location, 2);
}

// A text with leader anchored at (100, 50): two leader records, three
// points, then one point (50, 60) drawn 0.7 thick.
Annotation leader_text() {
  Annotation a;
  a.header.kind = 15;
  // The anchor of the text, at which the leaders end.
  a.header.x = 100;
  a.header.y = 50;
  a.geometry.u16(48, 2);
  // The first record: its points (0, 0), (10, 0) and (10, 10), followed by the anchor, give three
  // segments.
  a.geometry.u8(64, 3).u8(67, 8).f64(80, 0).f64(88, 0).f64(104, 10).f64(112, 0).f64(128, 10).f64(136, 10);
  // The second record: its one point joined to the anchor gives the fourth segment, from (50, 60)
  // to (100, 50).
  a.geometry.u8(152, 1).u8(155, 1).f32(160, 0.7).u16(164, 0).f64(176, 50).f64(184, 60).size(192);
  a.values.values.resize(1);
  a.areas.d(8, 0).s(40, 0).w(12, 0).b(90, 0);
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  return a;
}

TEST_P(Dim_v4, a_text_with_leader_gets_its_leader_lines_without_symbols) {
  Model_builder m(form());
  const int h = add_annotation(m, leader_text());
  open(m);
  for (int assoc : {0, 1}) {
    // This run setting changes only the graphic type of the leader lines expected here, 1 without
    // it and 2 with it; their number and position stay the same.
    run_settings.pt_assoc = assoc;
    GCO_block_struct* b = nullptr;
    ASSERT_EQ(read(h, 1, b), 0);
    const DIMENSION2* d = static_cast<const DIMENSION2*>(b->gco_data[0].entity);
    EXPECT_EQ(d->dim_type, 9);
    EXPECT_EQ(d->sub_type, -1);
    ASSERT_EQ(d->ngraphics, 4);
    for (int g = 0; g < 4; ++g) EXPECT_EQ(d->graphics[g]->type, assoc ? 2 : 1) << g;
    EXPECT_NEAR(line_of(d, 3).start.x, 50, 1e-9);
    EXPECT_NEAR(line_of(d, 3).end.x, 100, 1e-9);
    // The width is stored in single precision, where 0.7 is not exact, hence the wider tolerance.
    EXPECT_NEAR(d->graphics[3]->line_width, 0.7, 1e-6);
    EXPECT_EQ(d->nsymbols, 0) << "leaders carry no terminator symbols";
  }
  // The setting is global, so it goes back to 0 for the tests that follow.
  run_settings.pt_assoc = 0;
}

TEST_P(Dim_v4, a_symbol_of_type_0_keeps_the_default_length) {
  Model_builder m(form());
  Annotation a = distance();
  // Sets the symbol type to 0, leaving the length and vertex angle filled in, so the result shows
  // that they are not used.
  a.areas.w(3, 0);
  const int h = add_annotation(m, a);
  open(m);
  DIMENSION2* d = record();
  // A line 30 long through both symbol positions.
  const double g[6] = {-5, 10, 25, 10, 0, 0};
  const int gi = dr_cat_dim_grapics(0, 0.2, 3, 1, 1, g, d->ngraphics, d->graphics);
  dr_cat_dim_symbols_v4(1, id(h), V4_ON_DIMENSION_LINE, 2, 1, gi, d, 3);
  dr_cat_dim_symbols_v4(1, id(h), 0, 2, 0, -1, d, 3);
  ASSERT_EQ(d->nsymbols, 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(d->term_symbols[k]->type, 0);
    EXPECT_EQ(d->term_symbols[k]->sub_type, 0);
    // The line runs from x -5 to 25 and is 30 long, so the length is 30 / 20 = 1.5 and not the 3.5
    // of the element.
    EXPECT_NEAR(d->term_symbols[k]->length, 30.0 / 20, 1e-12) << "a twentieth of the graphic";
    // The symbols at x 0 and 20 lie inside the line, not at its ends.
    EXPECT_EQ(d->term_symbols[k]->location, 0);
  }
}

// A ring head (subtype 3) and its parts, linked by the second kind-122 link
// of each element; every part a distance of its own height.
struct Ring {
  // Builder handles; the parts are in the order in which they were added, which becomes the ring
  // order only through the links.
  int head = 0;
  std::vector<int> parts;
};
// Adds the elements without linking them, so that a test can also build broken rings; the caller
// must link the head and the parts. With parts 0 only the head is made.
Ring add_ring(Model_builder& m, int parts, int part_type = 133) {
  Ring r;
  Annotation head = distance();
  // What sets the head apart from its parts is this extra block.
  head.with_head = true;
  head.head.size(40);
  r.head = add_annotation(m, head);
  for (int k = 0; k < parts; ++k) {
    Annotation p = distance();
    p.type = part_type;
    p.areas.s(25, 0.5);  // a vertex angle both number forms hold exactly
    // Gives each part a height of its own, y 10 for the first, 20 for the second and 30 for the
    // third, by which the tests tell whose line they are looking at.
    const double y = 10 + 10 * k;
    p.geometry.f64(16, y).f64(32, y);
    r.parts.push_back(add_annotation(m, p));
  }
  return r;
}
void link(Model_builder& m, int from, int previous, int next) {
  // Assigning replaces any links set before. The order counts, since the ring is followed through
  // the second link.
  m.element(from).links = {Link{122, previous}, Link{122, next}};
}

TEST_P(Dim_v4, rings_of_parts) {
  Model_builder m(form());
  Ring three = add_ring(m, 3);
  // The correct ring: head, parts 0, 1, 2 and back to the head, with the previous links running
  // the other way.
  link(m, three.head, three.parts[2], three.parts[0]);
  link(m, three.parts[0], three.head, three.parts[1]);
  link(m, three.parts[1], three.parts[0], three.parts[2]);
  link(m, three.parts[2], three.parts[1], three.head);
  Ring self = add_ring(m, 0);
  // The next element of the head is the head itself, so the ring has no part.
  link(m, self.head, self.head, self.head);
  // Cycles that do not pass the head: head -> a -> b -> a ...  Of linked
  // parts (type 133) the decoders' own chain walks refuse it; of plain
  // annotations the ring walk meets a twice.
  Ring cycle = add_ring(m, 2);
  // The same cycle with another element type, which gets past the check on linked parts and so
  // reaches the one in the ring walk.
  Ring plain = add_ring(m, 2, 98);
  for (const Ring* r : {&cycle, &plain}) {
    link(m, r->head, r->parts[1], r->parts[0]);
    link(m, r->parts[0], r->head, r->parts[1]);
    link(m, r->parts[1], r->parts[0], r->parts[0]);
  }
  open(m);
  open_progress();
  GCO_block_struct* b = nullptr;
  ASSERT_EQ(read(three.head, 3, b), 0) << progress_text();
  // The whole ring becomes a single record under the head's id, not one record per part.
  ASSERT_EQ(b->num_ents, 1);
  EXPECT_EQ(b->gco_data[0].he_id, id(three.head));
  const DIMENSION2* d = static_cast<const DIMENSION2*>(b->gco_data[0].entity);
  EXPECT_NE(d->appearance, nullptr);
  // The lines and symbols of all three parts, in their order.
  ASSERT_EQ(d->ngraphics, 9);
  ASSERT_EQ(d->nsymbols, 6);
  for (int k = 0; k < 3; ++k) {
    // Each part adds its dimension line and two extension lines, so the dimension line of part k
    // is graphic 3 k. The head has lines of its own in the builder, but they do not appear.
    EXPECT_NEAR(line_of(d, 3 * k).start.y, 10 + 10 * k, 1e-12) << k;
    EXPECT_EQ(d->graphics[3 * k]->nsymbols, 2) << k;
  }
  EXPECT_EQ(d->dim_type, 0);
  EXPECT_EQ(d->sub_type, 5);

  EXPECT_EQ(read(self.head, 3, b), -1) << "a ring closed at once";
  EXPECT_EQ(b->num_ents, 0);
  EXPECT_EQ(read(cycle.head, 3, b), -1);
  EXPECT_EQ(b->num_ents, 0);
  EXPECT_NE(progress_text().find("Error: for annotation type distance"), std::string::npos) << progress_text();
  // Has to come before the last read: the progress text keeps growing, and that read does write
  // this message.
  EXPECT_EQ(progress_text().find("met twice"), std::string::npos) << progress_text();
  EXPECT_EQ(read(plain.head, 3, b), -1);
  EXPECT_EQ(b->num_ents, 0);
  // The message names the first part, where the walk comes round again, and the head from which it
  // started.
  const std::string twice = "Error: annotation part " + std::to_string(id(plain.parts[0])) +
                            " met twice in the ring of " + std::to_string(id(plain.head));
  EXPECT_NE(progress_text().find(twice), std::string::npos) << progress_text();
}

TEST_P(Dim_v4, every_failing_allocation_is_survived_without_a_leak) {
  Model_builder m(form());
  const int masked = add_annotation(m, ansi_distance());
  Ring ring = add_ring(m, 2);
  link(m, ring.head, ring.parts[1], ring.parts[0]);
  link(m, ring.parts[0], ring.head, ring.parts[1]);
  link(m, ring.parts[1], ring.parts[0], ring.head);
  open(m);
  open_progress();
  // Together the two elements cover the mask with its cut lines and the walk round a ring with its
  // joined texts.
  for (const int h : {masked, ring.head}) {
    const int subtype = h == masked ? 2 : 3;
    HEntity_definition* slots = static_cast<HEntity_definition*>(gco_calloc(2, sizeof(HEntity_definition)));
    ASSERT_NE(slots, nullptr);
    // Taken after the slot array is allocated, so the array is part of the base and any rise after
    // a read is a leak.
    const long base = gco_alloc_live();
    bool reached_end = false;
    // Lets skip allocations succeed before one fails, and moves that point on by one each round.
    // The sweep is complete when a read finishes without reaching the failure; 5000 only stops an
    // endless loop.
    for (long skip = 0; skip < 5000 && !reached_end; ++skip) {
      int count = 0;
      gco_alloc_fail_after(skip);
      const int rc = dr_cat_dim_v4(1, id(h), subtype, 1, 'n', 7, 3, count, slots);
      // Must be asked before the faults are switched off. A fault still pending means that this
      // read ran with all its allocations intact.
      reached_end = gco_alloc_fault_pending() == 1;
      gco_alloc_faults_off();
      // The count may rise only together with a successful result, so a failed read leaves no
      // half-made slot.
      ASSERT_EQ(count, rc == 0 ? 1 : 0) << skip;
      if (rc == 0) {
        const DIMENSION2* d = static_cast<const DIMENSION2*>(slots[0].entity);
        // A read may succeed although an allocation failed, with less in the record. The entries
        // it does count must all be there.
        for (int k = 0; k < d->ngraphics; ++k) ASSERT_NE(d->graphics[k], nullptr) << skip;
        for (int k = 0; k < d->nsymbols; ++k) ASSERT_NE(d->term_symbols[k], nullptr) << skip;
        for (int k = 0; k < d->ntext; ++k) ASSERT_NE(d->text[k], nullptr) << skip;
        if (reached_end) {
          // Complete only in the undisturbed run: two arrows for the single distance, and 2 x 2 =
          // 4 for the ring of two parts.
          EXPECT_EQ(d->nsymbols, h == masked ? 2 : 4);
        }
        // Releases what the read put into the slot but not the slot array, which the next round
        // uses again.
        free_drafting_slot(slots[0]);
      }
      ASSERT_EQ(gco_alloc_live(), base) << "allocation " << skip;
    }
    // Fails if the loop ended at its limit, in which case later allocations would not have been
    // tried.
    EXPECT_TRUE(reached_end);
    gco_free(slots);
  }
}

// Runs every TEST_P of the fixture once per number form; the form's name ends the test name.
INSTANTIATE_TEST_SUITE_P(Forms, Dim_v4, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace

namespace c4test {

namespace {
// Puts an element where a read of the whole model finds it, on the plane and in the master work
// space's group, and passes the handle through so it can wrap the call that adds the element.
int place(Model_builder& m, int h, int plane, int subtype, int layer) {
  Element& e = m.element(h);
  e.subtype = subtype;
  e.number = plane;
  e.layer = layer;
  e.chain = Chain::master_group;
  return h;
}
}  // namespace

int add_v4_distance(Model_builder& m, int plane, int subtype, int layer) {
  Annotation a = distance();
  // As in the rings, the angle is one that both number forms hold exactly, since the model test
  // compares the two reads.
  a.areas.s(25, 0.5);
  return place(m, add_annotation(m, a), plane, subtype, layer);
}

int add_v4_leader_text(Model_builder& m, int plane, int layer) {
  return place(m, add_annotation(m, leader_text()), plane, 1, layer);
}

// parts must be at least 1, because the first and last part are taken from the list without a
// check.
int add_v4_ring(Model_builder& m, int plane, int layer, int parts) {
  const Ring r = add_ring(m, parts);
  // The neighbours of the first and last part are the head. With three parts, part 0 lies between
  // the head and part 1, and part 2 between part 1 and the head.
  for (int k = 0; k < parts; ++k)
    link(m, r.parts[static_cast<size_t>(k)], k == 0 ? r.head : r.parts[static_cast<size_t>(k - 1)],
         k + 1 == parts ? r.head : r.parts[static_cast<size_t>(k + 1)]);
  link(m, r.head, r.parts.back(), r.parts.front());
  // Only the head gets the plane, the layer and a place in the group; the parts are reached
  // through its links.
  return place(m, r.head, plane, 3, layer);
}

}  // namespace c4test
