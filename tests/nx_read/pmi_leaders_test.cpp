// NX leaders of drafting aids, the symbols of their arrows, datum-frame
// leaders, basic leaders, graphic styles and extents from strokes.
#include <cmath>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/annotation_types.h"
#include "gco/records/dimension2.h"
#include "nx/read/pmi/annotations/leaders.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/records/dim2_styles.h"
#include "nx/read/services/drafting_placement.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

// Arrow angles are passed in as radians built from this, while the angle stored in a terminator
// symbol is in degrees: 1.5 * pi comes back as 270.
constexpr double pi = 3.14159265358979323846;

// Holds the one dim2 that the tests hand to the leader functions, with the integer and real
// parameter arrays some of those functions read. A test calls fresh() to start again with a clean
// dim2, and adds graphics through line() or append_dim2_graphic(). Indices expected in the tests,
// such as assoc_graphics, are the order in which graphics were appended.
class Pmi_leaders : public Nx_read_test {
 protected:
  // The base set-up runs before fresh(), and TearDown frees dim2 before the base is torn down, so
  // dim2 lives wholly inside the base fixture's lifetime.
  void SetUp() override {
    Nx_read_test::SetUp();
    fresh();
  }
  void TearDown() override {
    free_dimension2(&dim2);
    Nx_read_test::TearDown();
  }
  // A dim2 with one text at the origin and one sub-text (height 3, width
  // 1.5, colour 0x112233).
  void fresh(int dim_type = 9) {
    // The old dim2 goes first, so a loop may call fresh() for each case without leaking. On the
    // call from SetUp, dim2 is still null. mpi, mpr and run_settings are not touched here, so
    // values set for one case stay in force for the next.
    free_dimension2(&dim2);
    dim2 = create_dimension2(0);
    dim2->dim_type = dim_type;
    dim2->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
    dim2->text[0] = create_dimension2_text(0);
    dim2->ntext = 1;
    // The diagonal of ones makes the text's orientation the identity, so its axes are those of the
    // drawing.
    for (int k = 0; k < 3; ++k) dim2->text[0]->orient[k][k] = 1;
    add_stxt(0);
  }
  // Grows the pointer array of the first text by one and appends a sub-text with the same height,
  // width and colour each time. With chars above 0 it also gets a zeroed character array of that
  // length; the roughness test relies on the count alone.
  Gco_dim2_stxt* add_stxt(int chars) {
    Gco_char_block2* t = dim2->text[0];
    t->stxt = static_cast<Gco_dim2_stxt**>(
        gco_realloc(t->stxt, sizeof(Gco_dim2_stxt*) * static_cast<std::size_t>(t->nstxt + 1)));
    Gco_dim2_stxt* s = create_dimension2_stxt(0);
    s->params.height = 3;
    s->params.width = 1.5;
    s->params.colour = 0x112233;
    if (chars > 0) {
      s->string->nchars = chars;
      s->string->gco_chars = static_cast<int*>(gco_calloc(static_cast<std::size_t>(chars), sizeof(int)));
    }
    t->stxt[t->nstxt++] = s;
    return s;
  }
  // Appends a straight graphic to dim2 and returns it for further changes. The tests use type 0
  // for dimension lines, 1 for extension lines, 2 for leaders and 12 for render text lines.
  Gco_dim_graphics* line(int type, double x0, double y0, double x1, double y1) {
    Gco_dim_graphics* g = append_dim2_graphic(dim2, type, 0, "test");
    g->dim_graphics.dim_line = {{x0, y0}, {x1, y1}};
    return g;
  }
  int mpi[100] = {};
  double mpr[70] = {};
  DIMENSION2* dim2 = nullptr;
};

TEST_F(Pmi_leaders, EachTerminatorTypeGivesItsSymbol) {
  // A type of -1 marks an arrow type that must be refused. The fill flag picks the sub-type for
  // some types: NX type 1 gives sub-type 3 when filled and 2 when not.
  struct Case {
    int nx_type, filled, type, sub_type;
  } cases[] = {{1, 1, 1, 3},  {1, 0, 1, 2},  {8, 1, 1, 3},  {8, 0, 1, 2},  {2, 1, 1, 1},  {5, 0, 1, 1},
               {3, 1, 6, 0},  {4, 1, 3, 3},  {4, 0, 3, 2},  {7, 1, 5, 3},  {7, 0, 5, 1},  {9, 1, 13, 3},
               {10, 0, 13, 2}, {11, 1, 13, 1}, {12, 0, 14, 1}, {13, 0, 9, 1}, {14, 1, 11, 1}, {15, 0, 12, 1},
               {6, 1, -1, -1}, {0, 0, -1, -1}, {16, 1, -1, -1}};
  for (const Case& c : cases) {
    fresh();
    Gco_dim_graphics* leader = line(2, 0, 0, 10, 0);
    leader->colour = 77;
    // The arrow sits exactly on the end point of the leader, which is why location 2 is expected
    // below; an arrow at the start point gives 1.
    const double at[2] = {10, 0};
    const int result = attach_leader_symbol(dim2, 0, at, c.nx_type, c.filled, 0.0, 2.5);
    if (c.type < 0) {
      EXPECT_EQ(result, -1) << c.nx_type;
      EXPECT_EQ(dim2->nsymbols, 0) << c.nx_type;
      // A refused arrow adds no symbol, so the checks below would read an entry of term_symbols
      // that does not exist.
      continue;
    }
    ASSERT_EQ(result, 0) << c.nx_type;
    ASSERT_EQ(dim2->nsymbols, 1);
    const Gco_dim2_term_symbol* s = dim2->term_symbols[0];
    EXPECT_EQ(s->type, c.type) << c.nx_type;
    EXPECT_EQ(s->sub_type, c.sub_type) << c.nx_type;
    EXPECT_EQ(s->location, 2) << c.nx_type;
    EXPECT_EQ(s->assoc_graphics, 0);
    // The symbol takes both colours from the leader it is attached to, not from the sub-text,
    // whose colour is 0x112233.
    EXPECT_EQ(s->colour, 77);
    EXPECT_EQ(s->int_colour, 77);
    EXPECT_EQ(s->length, 2.5);
    EXPECT_EQ(s->diam, 2.5);
    EXPECT_EQ(s->position.x, 10);
    // The link is kept in both directions: the symbol names its graphic in assoc_graphics, and the
    // graphic lists the symbol's index.
    ASSERT_EQ(dim2->graphics[0]->nsymbols, 1);
    EXPECT_EQ(dim2->graphics[0]->term_symbols[0], 0);
  }
}

TEST_F(Pmi_leaders, TheLimitIsAFixedLengthInTheRunsUnits) {
  // The offset is in the run's units and units gives the millimetres in one of them. With 25.4, an
  // offset of 0.003 is 0.0762 mm and attaches, while 0.05 is 1.27 mm and does not. In millimetres
  // 0.05 attaches and 0.2 does not, so the limit lies between 0.0762 and 0.2 mm.
  struct Case {
    const char* what;
    double units, offset;
    int result;
  } cases[] = {{"0.05 mm in millimetres", 1, 0.05, 0},
               {"0.05 mm in inches", 25.4, 0.05, -1},
               {"0.003 in inches", 25.4, 0.003, 0},
               {"0.2 mm in millimetres", 1, 0.2, -1}};
  for (const Case& c : cases) {
    fresh();
    line(2, 0, 0, 10, 0);
    run_settings.units = c.units;
    // The arrow lies to the left of the line's start, so the gap to the nearest end is exactly the
    // offset.
    const double at[2] = {-c.offset, 0};
    EXPECT_EQ(attach_leader_symbol(dim2, 0, at, 1, 1, pi, 1), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(dim2->term_symbols[0]->location, 1) << c.what;
    }
  }
}

TEST_F(Pmi_leaders, AnArrowAttachesAlongItsAngleFirst) {
  // Both lines end 0.05 from the arrow; the one along the arrow takes it.
  line(2, 0.05, 0, 10, 0);
  // This line runs up from the arrow, and the angle of 1.5 * pi points down, so the two are
  // parallel but opposite. Both gaps are 0.05, so distance cannot decide; index 1 shows that
  // direction does, and not the order of the lines.
  line(2, 0, 0.05, 0, 10);
  const double at[2] = {0, 0};
  ASSERT_EQ(attach_leader_symbol(dim2, 0, at, 1, 1, 1.5 * pi, 1), 0);
  EXPECT_EQ(dim2->term_symbols[0]->assoc_graphics, 1);
  EXPECT_NEAR(dim2->term_symbols[0]->angle, 270, 1e-12);
  // Lines before the first index are not searched.
  fresh();
  // The line starts right at the arrow and would match by position, but it has index 0 and the
  // search starts at 1.
  line(2, 0, 0, 10, 0);
  EXPECT_EQ(attach_leader_symbol(dim2, 1, at, 1, 1, 0, 1), -1);
}

TEST_F(Pmi_leaders, ATwoLeaderLabelGetsOneArrowPerLeader) {
  nx_read_state.vxl_debug = 1;
  progress_switches.debug = 1;
  // Each array holds two points of three coordinates, which make one segment.
  double first[6] = {0, 0, 0, 10, 0, 0}, second[6] = {0, 20, 0, 10, 20, 0};
  UF_DRF_segment_list_t lists[2] = {{1, first}, {1, second}};
  UF_DRF_leader_t leaders[2] = {{1, 1, &lists[0], 0, nullptr}, {1, 1, &lists[1], 0, nullptr}};
  // Each arrow sits at the start of its own leader and points along -x, away from the line.
  UF_DRF_leader_arrow_t arrows[2] = {{1, 1, {0, 0}, pi, 2}, {1, 1, {0, 20}, pi, 2}};
  UF_DRF_label_info_t info{};
  info.num_leaders = 2;
  info.leaders = leaders;
  info.num_arrows = 2;
  info.arrows = arrows;
  // Entries 54 and 55 come back as the line font 2 and line density 3 of the leaders.
  mpi[53] = 1;
  mpi[54] = 2;
  mpi[55] = 3;
  ASSERT_EQ(add_nx_leaders(dim2, &info, 0, 0, mpi, nullptr), 0);
  ASSERT_EQ(dim2->ngraphics, 2);
  EXPECT_EQ(dim2->graphics[1]->dim_graphics.dim_line.start.y, 20);
  EXPECT_EQ(dim2->graphics[0]->line_font, 2);
  EXPECT_EQ(dim2->graphics[0]->line_density, 3);
  ASSERT_EQ(dim2->nsymbols, 2);
  EXPECT_EQ(dim2->term_symbols[0]->assoc_graphics, 0);
  EXPECT_EQ(dim2->term_symbols[1]->assoc_graphics, 1);
  // The INFO line is looked for with both debug switches on. It reports that leader 0 already has
  // its symbol, which goes with the second arrow ending up on leader 1.
  EXPECT_NE(progress_text().find("INFO : Symbol already attached to leader 0\n"), std::string::npos);
  // With the object's own arrows no NX arrow is attached.
  fresh();
  ASSERT_EQ(add_nx_leaders(dim2, &info, 0, 1, mpi, nullptr), 0);
  EXPECT_EQ(dim2->ngraphics, 2);
  EXPECT_EQ(dim2->nsymbols, 0);
}

TEST_F(Pmi_leaders, ALoneLeaderOfTwoListsGetsItsDot) {
  // The two lists meet at (0, 0): the first ends there and the second starts there. That shared
  // point is where the dot is expected.
  double first[6] = {10, 0, 0, 0, 0, 0}, second[6] = {0, 0, 0, 0, 10, 0};
  UF_DRF_segment_list_t lists[2] = {{1, first}, {1, second}};
  UF_DRF_leader_t leader = {1, 2, lists, 0, nullptr};
  UF_DRF_label_info_t info{};
  info.num_leaders = 1;
  info.leaders = &leader;
  mpi[34] = 1;
  ASSERT_EQ(add_nx_leaders(dim2, &info, 0, 0, mpi, nullptr), 0);
  ASSERT_EQ(dim2->ngraphics, 3);
  // The dot comes after the two leader lines, as an arc that is itself of the leader type 2, with
  // sub-type 1 to tell it from a line.
  const Gco_dim_graphics* dot = dim2->graphics[2];
  EXPECT_EQ(dot->type, 2);
  EXPECT_EQ(dot->sub_type, 1);
  EXPECT_EQ(dot->dim_graphics.dim_arc.origin.x, 0);
  EXPECT_EQ(dot->dim_graphics.dim_arc.origin.y, 0);
  EXPECT_EQ(dot->dim_graphics.dim_arc.radius, 1);
  // The end angle is the literal 6.28, not 2 * pi, and the comparison is exact.
  EXPECT_EQ(dot->dim_graphics.dim_arc.end_angle, 6.28);
  EXPECT_EQ(dot->colour, 0x112233);
  // Integer 34 other than 1: no dot; one leader line: none either.
  fresh();
  // fresh() leaves mpi alone, so the switch set above has to be cleared by hand.
  mpi[34] = 0;
  ASSERT_EQ(add_nx_leaders(dim2, &info, 0, 0, mpi, nullptr), 0);
  EXPECT_EQ(dim2->ngraphics, 2);
  fresh();
  line(2, 0, 0, 5, 5);
  EXPECT_EQ(add_leader_end_dot(dim2), -1);
  // A list count outside 1 to 6 is no leader.
  fresh();
  leader.attach_type = 7;
  // A leader that is passed over is not an error: the call still returns 0 and adds nothing.
  ASSERT_EQ(add_nx_leaders(dim2, &info, 0, 0, mpi, nullptr), 0);
  EXPECT_EQ(dim2->ngraphics, 0);
}

TEST_F(Pmi_leaders, ADatumLeaderAcrossTheFrameCollapses) {
  // Corners are x, y pairs in the order bottom left, bottom right, top left, top right. The same
  // layout is used for the other boxes here and for the stored extents.
  const double box[8] = {0, 0, 10, 0, 0, 5, 10, 5};
  // A leader collapses when the dim type is 11, check_leaders is 1 and an axis-parallel line
  // crosses an edge of the box. The vertical line at x = 5 from y = -5 to 3 crosses the bottom
  // edge at y = 0; ending at y = -1 it never reaches it.
  struct Case {
    const char* what;
    int dim_type, keyword;
    double x0, y0, x1, y1;
    bool collapses;
  } cases[] = {{"vertical across the bottom", 11, 1, 5, -5, 5, 3, true},
               {"vertical across the top", 11, 1, 5, 8, 5, 2, true},
               {"horizontal across the left", 11, 1, -4, 2, 3, 2, true},
               {"vertical beside the box", 11, 1, 20, -5, 20, 3, false},
               {"vertical below the box", 11, 1, 5, -5, 5, -1, false},
               {"slanted across the bottom", 11, 1, 4, -5, 5, 3, false},
               {"without check_leaders", 11, -1, 5, -5, 5, 3, false},
               {"no datum feature", 9, 1, 5, -5, 5, 3, false}};
  for (const Case& c : cases) {
    fresh(c.dim_type);
    run_settings.nx_reader.check_leaders = c.keyword;
    line(2, c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(check_datum_frame_leaders(dim2, box), c.collapses ? 1 : 0) << c.what;
    const Gco_line2d& l = dim2->graphics[0]->dim_graphics.dim_line;
    // Collapsing moves the start onto the end, so (5, -5) to (5, 3) becomes a line of no length at
    // (5, 3). The graphic stays in the list, which keeps the indices of the others valid.
    EXPECT_EQ(l.start.x, c.collapses ? c.x1 : c.x0) << c.what;
    EXPECT_EQ(l.start.y, c.collapses ? c.y1 : c.y0) << c.what;
    EXPECT_EQ(l.end.y, c.y1) << c.what;
  }
}

TEST_F(Pmi_leaders, BasicLeadersRunToTheSideOfTheBox) {
  const double box[8] = {10, 0, 30, 0, 10, 5, 30, 5}, point[3] = {0, 2.5, 0};
  // The leader ends level with the middle of the box at y = 2.5. Without a stub it stops at the
  // side itself. With a stub of 4 it stops 3 outside, which is 0.75 of the stub: 10 - 3 = 7 on the
  // left, 30 + 3 = 33 on the right. Side 1 is left; 2 and 0 both go right, even though the point
  // lies to the left of the box.
  struct Case {
    const char* what;
    int side;
    double stub, end_x;
  } cases[] = {{"left", 1, 0, 10}, {"right", 2, 0, 30}, {"left with stub", 1, 4, 7}, {"right with stub", 0, 4, 33}};
  for (const Case& c : cases) {
    fresh();
    ASSERT_EQ(create_basic_leader_using_extents(dim2, point, c.stub, 1.0, 3, c.side, box, nullptr, nullptr), 0)
        << c.what;
    ASSERT_EQ(dim2->ngraphics, c.stub > 0 ? 2 : 1) << c.what;
    const Gco_dim_graphics* l = dim2->graphics[0];
    EXPECT_EQ(l->dim_graphics.dim_line.start.x, 0) << c.what;
    EXPECT_EQ(l->dim_graphics.dim_line.end.x, c.end_x) << c.what;
    EXPECT_EQ(l->dim_graphics.dim_line.end.y, 2.5) << c.what;
    EXPECT_EQ(l->line_font, 3);
    EXPECT_EQ(l->colour, 0x112233);
    if (c.stub > 0) {
      const Gco_line2d& s = dim2->graphics[1]->dim_graphics.dim_line;
      // The stub starts at the side of the box and ends where the leader ends, so the two lines
      // join.
      EXPECT_EQ(s.start.x, c.side == 1 ? 10 : 30) << c.what;
      EXPECT_EQ(s.end.x, c.end_x) << c.what;
    }
  }
}

TEST_F(Pmi_leaders, TheArrowPointsBackAlongTheLeader) {
  const double box[8] = {10, -1, 20, -1, 10, 1, 20, 1}, point[3] = {0, 0, 0};
  ASSERT_EQ(create_basic_leader_using_extents(dim2, point, 0, 2, 1, 1, box, nullptr, nullptr), 0);
  ASSERT_EQ(dim2->nsymbols, 1);
  const Gco_dim2_term_symbol* s = dim2->term_symbols[0];
  // A leader running straight along +x stores its arrow as 360, not 0, and the comparison is
  // exact.
  EXPECT_EQ(s->angle, 360);
  EXPECT_EQ(s->type, 1);
  // Type 1 with sub-type 2 is the same symbol that an unfilled NX arrow of type 1 gets.
  EXPECT_EQ(s->sub_type, 2);
  EXPECT_EQ(s->location, 1);
  EXPECT_EQ(s->length, 2);
  EXPECT_EQ(s->position.x, 0);
  EXPECT_EQ(dim2->graphics[0]->nsymbols, 1);
  // A negative arrow size is half the text height; a tiny one gives none.
  fresh();
  ASSERT_EQ(create_basic_leader_using_extents(dim2, point, 0, -1, 1, 1, box, nullptr, nullptr), 0);
  // The sub-text height is 3, so the size of -1 is replaced by 3 / 2 = 1.5.
  EXPECT_EQ(dim2->term_symbols[0]->length, 1.5);
  fresh();
  ASSERT_EQ(create_basic_leader_using_extents(dim2, point, 0, 1e-7, 1, 1, box, nullptr, nullptr), 0);
  EXPECT_EQ(dim2->nsymbols, 0);
  // No sub-text: nothing.
  fresh();
  free_dimension2_stxt(&dim2->text[0]->stxt[0]);
  // The count must drop together with the freed sub-text, or the array would still claim an entry.
  dim2->text[0]->nstxt = 0;
  EXPECT_EQ(create_basic_leader_using_extents(dim2, point, 0, 1, 1, 1, box, nullptr, nullptr), -1);
  EXPECT_EQ(dim2->ngraphics, 0);
}

TEST_F(Pmi_leaders, ARoughnessStubIsMeasuredFromItsCharacters) {
  fresh(14);
  dim2->text[0]->origin = {20, 5, 0};
  // The default sub-text has no characters and would take one of the three places that count, so
  // it is removed first.
  free_dimension2_stxt(&dim2->text[0]->stxt[0]);
  dim2->text[0]->nstxt = 0;
  add_stxt(3);
  add_stxt(5);
  add_stxt(2);
  add_stxt(9);  // only the first three count
  // The box is far from the text at (20, 5), so an end point taken from it would show up at once
  // in the checks.
  const double box[8] = {0, 0, 1, 0, 0, 1, 1, 1}, point[3] = {0, 0, 0};
  ASSERT_EQ(create_basic_leader_using_extents(dim2, point, 0, 1, 1, 2, box, nullptr, nullptr), 0);
  ASSERT_EQ(dim2->ngraphics, 2);
  // The longest of the first three sub-texts has 5 characters of width 1.5, so the stub is 7.5
  // long and the leader ends at 20 + 5.625 = 25.625. Counting the fourth, with 9 characters, would
  // give 13.5 and an end at 30.125. The stub is drawn although the stub argument is 0.
  EXPECT_DOUBLE_EQ(dim2->graphics[0]->dim_graphics.dim_line.end.x, 20 + 0.75 * 7.5);
  EXPECT_EQ(dim2->graphics[0]->dim_graphics.dim_line.end.y, 5);
  EXPECT_EQ(dim2->graphics[1]->dim_graphics.dim_line.start.x, 20);
}

TEST_F(Pmi_leaders, WithoutExtentsTheLeaderRunsToTheText) {
  dim2->text[0]->origin = {10, 4, 0};
  // One point lies on each side of the text origin at x = 10, because here the side follows from
  // the point and is not passed in.
  const double left[3] = {0, 0, 0}, right[3] = {30, 0, 0};
  ASSERT_EQ(create_basic_leader(dim2, left, 4, 1, 1, nullptr, nullptr), 0);
  // The stub of 4 covers x = 7 to 11. From the left, the leader meets it at 7 and the stub runs
  // from 11 back to 7; from the right, the leader meets it at 11 and the stub starts at 7.
  EXPECT_EQ(dim2->graphics[0]->dim_graphics.dim_line.end.x, 7);
  EXPECT_EQ(dim2->graphics[1]->dim_graphics.dim_line.start.x, 11);
  EXPECT_EQ(dim2->graphics[1]->dim_graphics.dim_line.end.x, 7);
  fresh();
  dim2->text[0]->origin = {10, 4, 0};
  ASSERT_EQ(create_basic_leader(dim2, right, 4, 1, 1, nullptr, nullptr), 0);
  EXPECT_EQ(dim2->graphics[0]->dim_graphics.dim_line.end.x, 11);
  EXPECT_EQ(dim2->graphics[1]->dim_graphics.dim_line.start.x, 7);
  fresh();
  dim2->text[0]->origin = {10, 4, 0};
  ASSERT_EQ(create_basic_leader(dim2, right, 0, 1, 1, nullptr, nullptr), 0);
  ASSERT_EQ(dim2->ngraphics, 1);
  // Without a stub the leader runs straight to the text origin.
  EXPECT_EQ(dim2->graphics[0]->dim_graphics.dim_line.end.x, 10);
  EXPECT_EQ(dim2->graphics[0]->dim_graphics.dim_line.end.y, 4);
}

TEST_F(Pmi_leaders, ABalloonsLeaderRunsToItsCircle) {
  const double a[3] = {0, 0, 0}, b[3] = {40, 0, 0};
  tag_t p1 = NULL_TAG, p2 = NULL_TAG, dim = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(a, &p1), 0);
  ASSERT_EQ(UF_CURVE_create_point(b, &p2), 0);
  const double at[3] = {20, 30, 0};
  // The balloon case needs a real annotation tag to read from, so a linear dimension is made
  // between two points; the leader is expected to start at x = 0, as the first of them does.
  ASSERT_EQ(nx_create_linear_dimension(1, p1, p2, at, nullptr, &dim), 0);
  struct Case {
    const char* what;
    int side;
    double end_x;
  } cases[] = {{"right", 2, 12}, {"left", 1, 8}};
  for (const Case& c : cases) {
    fresh(13);
    Gco_dim_graphics* circle = append_dim2_graphic(dim2, 12, 1, "test");
    // The circle has its centre at (10, 5) and radius 2, so the leader ends at 10 + 2 = 12 on the
    // right or 10 - 2 = 8 on the left, level with the centre.
    circle->dim_graphics.dim_arc = {{10, 5}, 2, 0, 2 * pi};
    // Entry 1 of the integer parameters carries the side: 1 for left, 2 for right.
    mpi[1] = c.side;
    ASSERT_EQ(dr_ug_dim2_basic_leader(dim, 3, dim2, &block, nullptr, mpi, mpr, 1.0, nullptr, nullptr), 0) << c.what;
    ASSERT_EQ(dim2->ngraphics, 2) << c.what;
    const Gco_line2d& l = dim2->graphics[1]->dim_graphics.dim_line;
    EXPECT_EQ(l.start.x, 0) << c.what;
    EXPECT_EQ(l.end.x, c.end_x) << c.what;
    EXPECT_EQ(l.end.y, 5) << c.what;
  }
  // A centreline takes no basic leader; a dim2 with leaders none either.
  fresh(13);
  // A return of 1 means that no leader was made and dim2 is unchanged, as against 0 when one was
  // added.
  EXPECT_EQ(dr_ug_dim2_basic_leader(dim, 5, dim2, &block, nullptr, mpi, mpr, 1.0, nullptr, nullptr), 1);
  EXPECT_EQ(dim2->ngraphics, 0);
  fresh(13);
  line(2, 0, 0, 3, 3);
  EXPECT_EQ(dr_ug_dim2_basic_leader(dim, 3, dim2, &block, nullptr, mpi, mpr, 1.0, nullptr, nullptr), 1);
  EXPECT_EQ(dim2->ngraphics, 1);
}

TEST_F(Pmi_leaders, GraphicsAreStyledByTheirRole) {
  for (int k = 41; k <= 52; ++k) mpi[k] = 0;
  mpi[42] = 3, mpi[43] = 2;  // first extension lines
  mpi[45] = 4, mpi[46] = 3;  // second extension lines
  mpi[48] = 5, mpi[49] = 9;  // first dimension lines and leaders (density 9 is no density)
  mpi[51] = 8, mpi[52] = 2;  // second dimension lines (font 8 is no font)
  // The order matters: two dimension lines, three extension lines, two leaders and a render text
  // line. The second of a kind can then be told from the first, and a third extension line shows
  // which set follows the second.
  const int types[] = {0, 0, 1, 1, 1, 2, 2, 12};
  for (int t : types) line(t, 0, 0, 1, 1);
  // Both start at 99, a value that is no index here and not the -1 for "none", so an output left
  // unwritten would be noticed.
  int first_dim = 99, first_ext = 99;
  set_dim2_graphics_styles(dim2, mpi, &first_dim, &first_ext);
  EXPECT_EQ(first_dim, 0);
  EXPECT_EQ(first_ext, 2);
  // Font 8 and density 9 are out of range and become 1. The third extension line goes back to the
  // first set, 3 and 2, and the render text line is styled like the leaders, with 5 and 1.
  const int fonts[] = {5, 1, 3, 4, 3, 5, 5, 5}, densities[] = {1, 2, 2, 3, 2, 1, 1, 1};
  for (int g = 0; g < 8; ++g) {
    EXPECT_EQ(dim2->graphics[g]->line_font, fonts[g]) << g;
    EXPECT_EQ(dim2->graphics[g]->line_density, densities[g]) << g;
    EXPECT_EQ(dim2->graphics[g]->line_width, -1.0) << g;
  }
  fresh();
  // With no graphics, both outputs are set to -1 and do not keep the 0 and 2 of the call above.
  set_dim2_graphics_styles(dim2, mpi, &first_dim, &first_ext);
  EXPECT_EQ(first_dim, -1);
  EXPECT_EQ(first_ext, -1);
}

TEST_F(Pmi_leaders, ExtentsAreMeasuredFromRenderTextLinesOnly) {
  const int slot = take_slot();
  block.gco_data[slot].header = create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
  block.gco_data[slot].entity = dim2;  // the block frees it; dim2 is nulled before the end
  line(0, -50, -50, 50, 50);  // a dimension line is no stroke
  EXPECT_EQ(calc_dim2_sim_extents(&block, slot), -1);
  double values[8];
  EXPECT_EQ(get_pmi_plane_values(block.gco_data[slot].attributes, values), 0) << "no box is stored";
  line(12, 1, 2, 4, 3);
  line(12, 3, -1, 0, 5);
  // The arc has type 12 like the strokes but is not a line. If it were measured, the box would
  // reach past x = 100.
  Gco_dim_graphics* arc = append_dim2_graphic(dim2, 12, 1, "test");
  arc->dim_graphics.dim_arc = {{100, 100}, 5, 0, 1};
  EXPECT_EQ(calc_dim2_sim_extents(&block, slot), 0);
  EXPECT_EQ(get_pmi_plane_values(block.gco_data[slot].attributes, values), 1);
  // The strokes run from (1, 2) to (4, 3) and from (3, -1) to (0, 5), so x spans 0 to 4 and y
  // spans -1 to 5, given as four corners.
  const double expected[8] = {0, -1, 4, -1, 0, 5, 4, 5};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(values[k], expected[k]) << k;
  // This must come before fresh(), which would otherwise free a dim2 that the block still holds
  // and frees later.
  dim2 = nullptr;  // freed with the block
  // No graphics at all: the error line.
  fresh();
  const int other = take_slot();
  block.gco_data[other].header = create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
  block.gco_data[other].entity = dim2;
  EXPECT_EQ(calc_dim2_sim_extents(&block, other), -1);
  EXPECT_NE(progress_text().find("ERROR: no dim2 graphics - can't calc sim_extents\n"), std::string::npos);
  // The block holds this dim2 as well, so the pointer is cleared to keep TearDown from freeing it
  // a second time.
  dim2 = nullptr;
}

}  // namespace
