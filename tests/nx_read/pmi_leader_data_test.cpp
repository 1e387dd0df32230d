// The leaders of NX PMI builders as dim2 graphics: the shared builder (2D
// leaders with jogs, stubs, all-around circles, datum target circles and
// terminator symbols; 3D leaders as pcurve slots) and the three readers of
// the layer's LeaderData (base points, stub sides, flag and datum rules,
// arrowheads, exceptions).
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/pcurve_eval.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/graphics/pmi_leader_data.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_pmi_builders.h"
#include "pmi/prep/gdt_records.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

using NXOpen::Annotations::LeaderData;

// Turns PMI leaders into the graphics of DIMENSION2 records and checks the lines, circles, symbols
// and pcurve slots that result. make_slot puts a record with one text and one sub-text into the
// fixture's block. A test then either calls add_pmi_leader_graphics with plain numbers or gives a
// LeaderData to one of the three readers. The id passed by pointer names the record's slot on
// entry and the last slot used on return, so a test that makes pcurves hands it to count_made. The
// progress log is the second result: it grows through a test, and loops over cases look only at
// what was added since a remembered length.
constexpr int kColour = 0x112233;
// Unlike the slot numbers the tests work with, so a pcurve slot that recorded its own index
// instead of the PMI object's tag is noticed.
constexpr int kPmiTag = 4242;

// Gives every test one ready record of dim_type 9 in slot. Graphics are appended to a record, so
// tests that loop over cases make a new slot for each case instead of using this one again.
class Pmi_leader_data : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    // Set before any reader runs, because many tests search progress_text() for INFO lines.
    progress_switches.debug = 1;
    slot = make_slot(9);
  }
  // A dim2 of the dim_type with one text (origin and orient as given,
  // the identity by default) and one sub-text (height 3, colour kColour),
  // as the record of a new slot with a DIMENSION2 header and he_id
  // kPmiTag.  The block owns it.
  int make_slot(int dim_type) {
    const int at = take_slot();
    DIMENSION2* d = create_dimension2(0);
    d->dim_type = dim_type;
    // The block frees the record later, so its arrays come from the gco allocator and not from
    // new.
    d->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
    d->text[0] = create_dimension2_text(0);
    d->ntext = 1;
    // With the identity here and an origin of zero, the 2D coordinates the tests expect are simply
    // the x and y of the arrow and jog points.
    for (int k = 0; k < 3; ++k) d->text[0]->orient[k][k] = 1;
    Gco_char_block2* t = d->text[0];
    t->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(1, sizeof(Gco_dim2_stxt*)));
    t->stxt[0] = create_dimension2_stxt(0);
    // Several expected sizes follow from this height: a symbol without an arrow size is 3 / 2 =
    // 1.5 long, and an all-around circle has radius 3 / 3 = 1.
    t->stxt[0]->params.height = 3;
    t->stxt[0]->params.width = 3;
    t->stxt[0]->params.colour = kColour;
    t->nstxt = 1;
    HEntity_definition& s = block.gco_data[at];
    s.entity = d;
    s.header = create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
    s.he_id = kPmiTag;
    return at;
  }
  // Looks the record up through the block on each call, since making slots can grow gco_data. A
  // reference into gco_data should not be kept across a call that adds slots, while the record's
  // own address stays usable.
  DIMENSION2* dim2_of(int at) const { return static_cast<DIMENSION2*>(block.gco_data[at].entity); }
  DIMENSION2* dim2() const { return dim2_of(slot); }
  // The box is four x, y corner pairs in the order shown at kBox. Without this call a slot has no
  // extents, and a reader falls back to the text origin.
  void set_extents(int at, const double box[8]) { ASSERT_EQ(put_dim_extents_attr(&block, at, box), 0); }
  // Appends an arc as sub_type 1, with angles in radians. Arcs added before the leader shift its
  // index: after one arc the leader line is graphics[1].
  void arc(DIMENSION2* d, int type, double cx, double cy, double r, double a0, double a1) {
    Gco_dim_graphics* g = append_dim2_graphic(d, type, 1, "test");
    g->dim_graphics.dim_arc = {{cx, cy}, r, a0, a1};
  }
  // The gco ids a reader made take the slots after the dim2's: counted in
  // the block so that the fixture frees them.
  void count_made(int id) {
    // Only ever raises the count. Call it straight after the builder or reader, before any ASSERT
    // can leave the test, or the new slots stay uncounted and the next make_slot could hand one
    // out again.
    if (id + 1 > block.num_ents) block.num_ents = id + 1;
  }
  static std::array<double, 4> ends(const Gco_dim_graphics* g) {
    const Gco_line2d& l = g->dim_graphics.dim_line;
    return {l.start.x, l.start.y, l.end.x, l.end.y};
  }
  // Checks that the graphic is a straight leader line, type 2 and sub_type 0, running from the
  // arrow side towards the text. A failed ASSERT leaves only this helper, and the calling test
  // goes on.
  static void expect_line(const Gco_dim_graphics* g, const std::array<double, 4>& want, const std::string& what) {
    ASSERT_NE(g, nullptr) << what;
    EXPECT_EQ(g->type, 2) << what;
    EXPECT_EQ(g->sub_type, 0) << what;
    const std::array<double, 4> got = ends(g);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << what << " value " << k;
  }
  // The style every item of a leader has.
  static void expect_style(const DIMENSION2* d) {
    for (int k = 0; k < d->ngraphics; ++k) {
      const Gco_dim_graphics* g = d->graphics[k];
      EXPECT_EQ(g->visible, 'y') << k;
      EXPECT_EQ(g->colour, kColour) << k;
      EXPECT_EQ(g->line_font, 1) << k;
      EXPECT_EQ(g->line_density, 1) << k;
      EXPECT_EQ(g->line_width, -1.0) << k;
    }
  }
  // Side 0 is the left and 1 the right, as the readers log them. The jogs are a flat list of x, y,
  // z triples, ordered from the arrow towards the text.
  std::unique_ptr<LeaderData> leader(const NXOpen::Point3d& arrow, double stub, int side, int arrowhead,
                                     int terminator, const std::vector<double>& jogs = {}) {
    return std::make_unique<LeaderData>(nullptr, arrow, stub, side, arrowhead, terminator, jogs);
  }
  // The leader line's end of the only leader of the slot's dim2.
  std::array<double, 2> leader_end(int at) const {
    const DIMENSION2* d = dim2_of(at);
    EXPECT_GE(d->ngraphics, 1);
    // The EXPECT above does not stop the helper, so an empty record has to return before
    // graphics[0] is read.
    if (d->ngraphics < 1) return {0, 0};
    return {d->graphics[0]->dim_graphics.dim_line.end.x, d->graphics[0]->dim_graphics.dim_line.end.y};
  }

  int slot = 0;
};

// ---------------------------------------------------------------------------
// The builder: 2D leaders.

struct Line_case {
  const char* what;
  int dim_type;
  std::array<double, 3> arrow, base;
  std::vector<double> jogs;
  int kind;
  double stub;
  int side;
  int symbol_type;
  std::vector<std::array<double, 4>> lines;
};

TEST_F(Pmi_leader_data, LeaderLinesJogsAndStubsAsTheKindAndTypeSay) {
  // E is where the leader meets the stub. A plain right stub of 1.5 on base x 10 puts E at 11.5.
  // For dim_type 14 the stub counts double: base x 1 with stub 2 gives 1 + 4 = 5 on the right and
  // 1 - 4 = -3 on the left. For dim_type 15 the base is already E and the stub runs back towards
  // the text, from -2 to 0. Kinds 4 and 5 ignore the stub they are given.
  const Line_case cases[] = {
      {"no jogs, no arrow, stub 0.0005 below the limit", 9, {-10, 5, 0}, {0, 0, 0}, {}, 0, 0.0005, 0, 0,
       {{-10, 5, 0, 0}}},
      {"plain, right stub 1.5", 9, {20, 5, 0}, {10, 0, 0}, {}, 0, 1.5, 1, 1, {{20, 5, 11.5, 0}, {11.5, 0, 10, 0}}},
      {"plain, left stub 1.5", 9, {-20, 5, 0}, {10, 0, 0}, {}, 0, 1.5, 0, 1, {{-20, 5, 8.5, 0}, {8.5, 0, 10, 0}}},
      {"roughness, right stub 2 ends 4 right", 14, {20, 5, 0}, {1, 1, 0}, {}, 0, 2, 1, 1,
       {{20, 5, 5, 1}, {5, 1, 1, 1}}},
      {"roughness, left stub 2 ends 4 left", 14, {-20, 5, 0}, {1, 1, 0}, {}, 0, 2, 0, 1,
       {{-20, 5, -3, 1}, {-3, 1, 1, 1}}},
      {"weld, left stub runs back right", 15, {-20, 5, 0}, {-2, 0, 0}, {}, 0, 2, 0, 1,
       {{-20, 5, -2, 0}, {-2, 0, 0, 0}}},
      {"weld, right stub runs back left", 15, {20, 5, 0}, {2, 0, 0}, {}, 0, 2, 1, 1, {{20, 5, 2, 0}, {2, 0, 0, 0}}},
      {"two jogs: arrow-j1, j1-j2, j2-E, E-stub", 9, {-10, -10, 0}, {0, 0, 0}, {-8, -4, 0, -5, -4, 0}, 0, 1, 0, 1,
       {{-10, -10, -8, -4}, {-8, -4, -5, -4}, {-5, -4, -1, 0}, {-1, 0, 0, 0}}},
      {"flag keeps its stub", 9, {-10, 5, 0}, {0, 0, 0}, {}, 3, 2, 0, 1, {{-10, 5, -2, 0}, {-2, 0, 0, 0}}},
      {"datum has no stub", 9, {-10, 5, 0}, {0, 0, 0}, {}, 5, 2, 0, 5, {{-10, 5, 0, 0}}},
      {"plain without stub has none", 9, {-10, 5, 0}, {0, 0, 0}, {}, 4, 2, 0, 1, {{-10, 5, 0, 0}}},
  };
  for (const Line_case& c : cases) {
    const int at = make_slot(c.dim_type);
    int id = at;
    // Three numbers make one jog. Without jogs the builder gets a null pointer and a count of 0.
    const int njogs = static_cast<int>(c.jogs.size() / 3);
    ASSERT_EQ(add_pmi_leader_graphics(dim2_of(at), c.arrow.data(), c.base.data(), njogs,
                                      njogs ? c.jogs.data() : nullptr, c.kind, c.stub, c.side, c.symbol_type, 2,
                                      -1.0, &block, &id),
              0)
        << c.what;
    // A 2D leader lives wholly in its record, so it takes no further slot and id must not move.
    EXPECT_EQ(id, at) << c.what;
    const DIMENSION2* d = dim2_of(at);
    ASSERT_EQ(d->ngraphics, static_cast<int>(c.lines.size())) << c.what;
    for (std::size_t k = 0; k < c.lines.size(); ++k)
      expect_line(d->graphics[k], c.lines[k], std::string(c.what) + " line " + std::to_string(k));
    expect_style(d);
    // Only the first line carries the symbol.
    ASSERT_EQ(d->nsymbols, c.symbol_type != 0 ? 1 : 0) << c.what;
    EXPECT_EQ(d->graphics[0]->nsymbols, d->nsymbols) << c.what;
    for (int k = 1; k < d->ngraphics; ++k) EXPECT_EQ(d->graphics[k]->nsymbols, 0) << c.what;
  }
}

TEST_F(Pmi_leader_data, TheTerminatorSymbolSitsAtTheArrowFacingAlongTheLeader) {
  // The angle is the direction from the leader's end back to the arrow, brought into 0 to 360,
  // plus 180. For arrow (10, 10) and end (0, 0) that is 45 + 180 = 225. The sum is not reduced
  // again, so 360 and 450 are proper results, and a comparison must not expect values below 360.
  struct Case {
    std::array<double, 3> arrow;
    double angle;
  } cases[] = {
      {{-10, 0, 0}, 360},   // start left of the end: 180 + 180, not 0
      {{10, 0, 0}, 180},    // start right of the end
      {{0, -10, 0}, 450},   // below: -90 taken to 270, then 180 more
      {{10, 10, 0}, 225},
  };
  for (const Case& c : cases) {
    const int at = make_slot(9);
    int id = at;
    const double base[3] = {0, 0, 0};
    ASSERT_EQ(add_pmi_leader_graphics(dim2_of(at), c.arrow.data(), base, 0, nullptr, 0, 0, 0, 13, 3, -1.0, &block, &id),
              0);
    const DIMENSION2* d = dim2_of(at);
    ASSERT_EQ(d->nsymbols, 1);
    const Gco_dim2_term_symbol* s = d->term_symbols[0];
    EXPECT_NEAR(s->angle, c.angle, 1e-9) << c.arrow[0] << " " << c.arrow[1];
    EXPECT_EQ(s->type, 13);
    EXPECT_EQ(s->sub_type, 3);
    // The link runs both ways by index: the symbol names graphic 0 here, and graphic 0 lists
    // symbol 0 at the end of the loop. Location 1 is the line's start, where the arrow is.
    EXPECT_EQ(s->assoc_graphics, 0);
    EXPECT_EQ(s->location, 1);
    EXPECT_EQ(s->visible, 'y');
    EXPECT_EQ(s->symbol_in, 0);
    EXPECT_EQ(s->length, 1.5);  // half the text height without an arrow size
    EXPECT_EQ(s->diam, 1.5);
    EXPECT_EQ(s->colour, kColour);
    EXPECT_EQ(s->int_colour, kColour);
    EXPECT_EQ(s->line_font, 1);
    EXPECT_EQ(s->line_density, 1);
    EXPECT_EQ(s->line_width, -1.0);
    EXPECT_EQ(s->position.x, c.arrow[0]);
    EXPECT_EQ(s->position.y, c.arrow[1]);
    EXPECT_EQ(s->ngraphics, 0);
    ASSERT_EQ(d->graphics[0]->nsymbols, 1);
    EXPECT_EQ(d->graphics[0]->term_symbols[0], 0);
  }
  // An arrow size above 0 is the symbol's size.
  const int at = make_slot(9);
  int id = at;
  const double arrow[3] = {-10, 0, 0}, base[3] = {0, 0, 0};
  ASSERT_EQ(add_pmi_leader_graphics(dim2_of(at), arrow, base, 0, nullptr, 0, 0, 0, 1, 1, 2.5, &block, &id), 0);
  EXPECT_EQ(dim2_of(at)->term_symbols[0]->length, 2.5);
  EXPECT_EQ(dim2_of(at)->term_symbols[0]->diam, 2.5);
}

TEST_F(Pmi_leader_data, AnAllAroundLeaderEndsInACircleOfAThirdOfTheTextHeight) {
  int id = slot;
  const double arrow[3] = {-10, 5, 0}, base[3] = {0, 0, 0};
  // Kind 1 adds the circle after the lines. It is centred on E and not on the base: base x 0 with
  // a left stub of 1 gives the centre (-1, 0).
  ASSERT_EQ(add_pmi_leader_graphics(dim2(), arrow, base, 0, nullptr, 1, 1, 0, 1, 2, -1.0, &block, &id), 0);
  const DIMENSION2* d = dim2();
  ASSERT_EQ(d->ngraphics, 3);
  expect_line(d->graphics[0], {-10, 5, -1, 0}, "leader");
  expect_line(d->graphics[1], {-1, 0, 0, 0}, "stub");
  const Gco_dim_graphics* g = d->graphics[2];
  EXPECT_EQ(g->type, 2);
  EXPECT_EQ(g->sub_type, 1);
  EXPECT_EQ(g->dim_graphics.dim_arc.origin.x, -1);
  EXPECT_EQ(g->dim_graphics.dim_arc.origin.y, 0);
  EXPECT_EQ(g->dim_graphics.dim_arc.radius, 1.0);
  EXPECT_EQ(g->dim_graphics.dim_arc.start_angle, 0.0);
  // The circle ends at 6.28 and not at 2 * M_PI, and the check is exact, so a change to a fuller
  // value fails here.
  EXPECT_EQ(g->dim_graphics.dim_arc.end_angle, 6.28);
  EXPECT_EQ(g->nsymbols, 0);
  expect_style(d);
}

// For dim_type 12 and kind 4 the end is the circle's centre plus its radius times the unit vector
// towards the arrow. Arrow (10, 10) and radius 5 give 5 * 0.7071 = 3.54 for both x and y. Neither
// the base (9, 9) nor the stub of 2 plays a part.
TEST_F(Pmi_leader_data, ADatumTargetLeaderEndsOnItsLargestFullCircle) {
  struct Case {
    std::array<double, 3> arrow;
    double x, y;
  } cases[] = {{{10, 10, 0}, (5 * M_SQRT1_2), (5 * M_SQRT1_2)},
               {{-10, -10, 0}, -(5 * M_SQRT1_2), -(5 * M_SQRT1_2)},
               {{0, 10, 0}, 0, 5},
               {{-12, 0, 0}, -5, 0}};
  for (const Case& c : cases) {
    const int at = make_slot(12);
    DIMENSION2* d = dim2_of(at);
    arc(d, 12, 0, 0, 5, 0, 2 * M_PI);
    // Starts at 1 rather than 0, so whether a circle is full depends on its sweep and not on its
    // start angle.
    arc(d, 12, 0, 0, 3, 1, 1 + 2 * M_PI);  // smaller: not taken
    arc(d, 12, 0, 0, 8, 0, M_PI);          // no full circle
    int id = at;
    const double base[3] = {9, 9, 0};
    ASSERT_EQ(add_pmi_leader_graphics(d, c.arrow.data(), base, 0, nullptr, 4, 2, 0, 0, 0, -1.0, &block, &id), 0);
    ASSERT_EQ(d->ngraphics, 4) << "one line and no stub";
    expect_line(d->graphics[3], {c.arrow[0], c.arrow[1], c.x, c.y}, "to the circle");
  }
  // Any other dim2 keeps its base.
  const int at = make_slot(13);
  DIMENSION2* d = dim2_of(at);
  arc(d, 12, 0, 0, 5, 0, 2 * M_PI);
  int id = at;
  const double arrow[3] = {10, 10, 0}, base[3] = {9, 9, 0};
  ASSERT_EQ(add_pmi_leader_graphics(d, arrow, base, 0, nullptr, 4, 2, 0, 0, 0, -1.0, &block, &id), 0);
  expect_line(d->graphics[1], {10, 10, 9, 9}, "balloon");
}

TEST_F(Pmi_leader_data, ADim2WithoutTextOrSubTextGetsNothing) {
  DIMENSION2* d = dim2();
  const double arrow[3] = {-10, 5, 0}, base[3] = {0, 0, 0};
  int id = slot;
  // Only the count is lowered, and it is put back after the call, so the block later frees the
  // record with its true counts.
  d->text[0]->nstxt = 0;
  EXPECT_EQ(add_pmi_leader_graphics(d, arrow, base, 0, nullptr, 1, 2, 0, 1, 2, -1.0, &block, &id), -1);
  d->text[0]->nstxt = 1;
  EXPECT_EQ(d->ngraphics, 0);
  EXPECT_EQ(d->nsymbols, 0);
  const int ntext = d->ntext;
  d->ntext = 0;
  EXPECT_EQ(add_pmi_leader_graphics(d, arrow, base, 0, nullptr, 1, 2, 0, 1, 2, -1.0, &block, &id), -1);
  d->ntext = ntext;
  EXPECT_EQ(d->ngraphics, 0);
  // A refused call returns -1 before it appends anything, and it leaves the caller's slot as it
  // was.
  EXPECT_EQ(id, slot);
}

TEST_F(Pmi_leader_data, TheSlotCurrentOnEntryHoldsTheDim2) {
  DIMENSION2* d = dim2();
  // The builder itself must store the record in the slot named by id. Until it does, d is the only
  // pointer to the record, so it is fetched before the entity is cleared.
  block.gco_data[slot].entity = nullptr;
  int id = slot;
  const double arrow[3] = {-10, 5, 0}, base[3] = {0, 0, 0};
  ASSERT_EQ(add_pmi_leader_graphics(d, arrow, base, 0, nullptr, 0, 0, 0, 0, 0, -1.0, &block, &id), 0);
  EXPECT_EQ(block.gco_data[slot].entity, d);
}

// ---------------------------------------------------------------------------
// The builder: 3D leaders.

class Pmi_leader_3d : public Pmi_leader_data {
 protected:
  // The leader of an arrow 0.2 off the plane z = 0 to base (0, 0): W is
  // the base, H one to its right.
  int add(int symbol_type, int symbol_sub_type, int* id) {
    return add_pmi_leader_graphics(dim2(), arrow, base, 0, nullptr, 0, 0, 0, symbol_type, symbol_sub_type, 2.0,
                                   &block, id);
  }
  PCURVE* pcurve_of(int id) const { return static_cast<PCURVE*>(block.gco_data[id].entity); }
  // Evaluates the pcurve in slot id at t, where 0 is the start and 1 the end. On a failed
  // evaluation the test is marked as failed but still gets a point back.
  std::array<double, 3> at(int id, double t) const {
    std::array<double, 3> p{};
    EXPECT_EQ(eval_pcurve(pcurve_of(id), 1, &t, 1, p.data()), 0);
    return p;
  }
  // The distance of a point from the plane of the arrow, W and H.
  double off_plane(const std::array<double, 3>& p) const {
    const double a[3] = {w[0] - arrow[0], w[1] - arrow[1], w[2] - arrow[2]};
    const double b[3] = {h[0] - arrow[0], h[1] - arrow[1], h[2] - arrow[2]};
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    double d = 0;
    for (int k = 0; k < 3; ++k) d += n[k] / len * (p[k] - arrow[k]);
    return std::fabs(d);
  }
  // The z of 0.2 is far enough from the plane for a 3D leader, while 0.05 in
  // AnArrowNearThePlaneStays2D is not. The limit lies between the two.
  const double arrow[3] = {-10, 3, 0.2};
  const double base[3] = {0, 0, 0};
  const double w[3] = {0, 0, 0};
  const double h[3] = {1, 0, 0};
};

TEST_F(Pmi_leader_3d, WithoutPmiPcurvesTheLeaderStays2D) {
  run_settings.nx_reader.pmi_pcurves = 0;
  int id = slot;
  ASSERT_EQ(add(1, 2, &id), 0);
  EXPECT_EQ(id, slot);
  ASSERT_EQ(dim2()->ngraphics, 1);
  // The 2D form simply drops the arrow's z. The distance of 0.2 appears only in the log.
  expect_line(dim2()->graphics[0], {-10, 3, 0, 0}, "2D leader");
  EXPECT_EQ(dim2()->nsymbols, 1);
  EXPECT_NE(progress_text().find("INFO : Arrow point is not in plane of PMI (dist = 0.200000)\n"),
            std::string::npos);
}

TEST_F(Pmi_leader_3d, WithPmiPcurvesTheLeaderAndItsArrowheadArePcurveSlots) {
  run_settings.nx_reader.pmi_pcurves = 1;
  // The dim2's slot is the block's last: every pcurve slot comes from its
  // growth.
  block.num_ents = block.n_alloc - 1;
  slot = make_slot(9);
  // Confirms the set-up: the record must sit in the last allocated slot, or the pcurves would fit
  // without growth and the test would not reach that path.
  ASSERT_EQ(block.n_alloc, slot + 1);
  int id = slot;
  ASSERT_EQ(add(1, 2, &id), 0);
  count_made(id);
  const DIMENSION2* d = dim2();
  // The dim2 has no leader line and no symbol of its own.
  EXPECT_EQ(d->nsymbols, 0);
  ASSERT_GE(d->ngraphics, 2);
  EXPECT_EQ(d->graphics[0]->type, 2);
  EXPECT_EQ(d->graphics[0]->sub_type, 3);
  // dim_pcurve holds a slot number and not a pointer. With the record in slot s, the leader is s +
  // 1, the four strokes are s + 2 to s + 5, and id comes back as s + 5.
  EXPECT_EQ(d->graphics[0]->dim_graphics.dim_pcurve, slot + 1);
  EXPECT_EQ(d->graphics[0]->nsymbols, 0);
  // The closed arrow's four strokes.
  EXPECT_EQ(d->ngraphics, 5);
  EXPECT_EQ(id, slot + d->ngraphics);
  ASSERT_GE(block.n_alloc, id + 1);
  for (int k = 1; k < d->ngraphics; ++k) {
    // The strokes are type 3 and the leader line is type 2, which is how the two are told apart
    // within the record.
    EXPECT_EQ(d->graphics[k]->type, 3) << k;
    EXPECT_EQ(d->graphics[k]->sub_type, 3) << k;
    EXPECT_EQ(d->graphics[k]->dim_graphics.dim_pcurve, slot + 1 + k) << k;
    EXPECT_EQ(d->graphics[k]->nsymbols, 0) << k;
  }
  expect_style(d);
  for (int g = slot + 1; g <= id; ++g) {
    const HEntity_definition& s = block.gco_data[g];
    ASSERT_NE(s.header, nullptr) << g;
    EXPECT_EQ(s.header->entity_type, GCO_PCURVE) << g;
    EXPECT_EQ(s.header->layer_number, g == slot + 1 ? 0 : 1) << g;
    EXPECT_EQ(s.header->usage, 'g') << g;
    EXPECT_EQ(s.header->realm, 'm') << g;
    EXPECT_EQ(s.header->visible, 'y') << g;
    // The PMI object's tag, never the slot's own gco id.
    EXPECT_EQ(s.he_id, kPmiTag) << g;
    ASSERT_NE(s.entity, nullptr) << g;
  }
  // The leader runs from the arrow to W.
  const std::array<double, 3> s0 = at(slot + 1, 0), s1 = at(slot + 1, 1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(s0[k], arrow[k], 1e-9) << k;
    EXPECT_NEAR(s1[k], w[k], 1e-9) << k;
  }
  // The arrowhead lies in the plane of the arrow, W and H; its first
  // stroke starts at the arrow.
  for (int g = slot + 2; g <= id; ++g)
    for (double t : {0.0, 0.5, 1.0}) EXPECT_LT(off_plane(at(g, t)), 1e-9) << g << " at " << t;
  const std::array<double, 3> tip = at(slot + 2, 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(tip[k], arrow[k], 1e-9) << k;
  // The block has grown since the record was stored, and its slot must still point to the same
  // record.
  EXPECT_EQ(block.gco_data[slot].entity, d);
}

TEST_F(Pmi_leader_3d, ACircleArrowheadBecomesArcPcurvesAndNoArrowNone) {
  run_settings.nx_reader.pmi_pcurves = 1;
  int id = slot;
  ASSERT_EQ(add(3, 3, &id), 0);  // a filled dot: ten circles
  count_made(id);
  const DIMENSION2* d = dim2();
  // One leader pcurve and ten circles make 11 graphics, and the arrowhead again starts at slot +
  // 2.
  ASSERT_EQ(d->ngraphics, 11);
  for (int g = slot + 2; g <= id; ++g)
    for (double t : {0.0, 0.3, 0.7}) EXPECT_LT(off_plane(at(g, t)), 1e-9) << g << " at " << t;
  // The outer circle: radius half the diameter (2.0) about the arrow.
  const double ts[] = {0.0, 0.25, 0.6};
  for (double t : ts) {
    const std::array<double, 3> p = at(slot + 2, t);
    const double r = std::sqrt((p[0] - arrow[0]) * (p[0] - arrow[0]) + (p[1] - arrow[1]) * (p[1] - arrow[1]) +
                               (p[2] - arrow[2]) * (p[2] - arrow[2]));
    EXPECT_NEAR(r, 1.0, 1e-9) << t;
  }
  // Without a symbol only the leader.
  const int other = make_slot(9);
  // Shows that count_made did its work: the new record must not land in a slot that already holds
  // one of the pcurves.
  ASSERT_GT(other, id);
  int next = other;
  DIMENSION2* bare = dim2_of(other);
  ASSERT_EQ(add_pmi_leader_graphics(bare, arrow, base, 0, nullptr, 0, 0, 0, 0, 0, 2.0, &block, &next), 0);
  count_made(next);
  EXPECT_EQ(next, other + 1);
  EXPECT_EQ(bare->ngraphics, 1);
  EXPECT_EQ(bare->graphics[0]->sub_type, 3);
}

TEST_F(Pmi_leader_3d, JogsAndStubStay2DAfterThe3DLeader) {
  run_settings.nx_reader.pmi_pcurves = 1;
  int id = slot;
  const double jogs[3] = {-5, -4, 0};
  // Only the segment that touches the arrow leaves the plane. Its far end is the jog (-5, -4)
  // here, and the left stub of 1 puts E at (-1, 0). The later lines stay ordinary 2D graphics and
  // take no slots.
  ASSERT_EQ(add_pmi_leader_graphics(dim2(), arrow, base, 1, jogs, 0, 1, 0, 0, 0, 2.0, &block, &id), 0);
  count_made(id);
  const DIMENSION2* d = dim2();
  ASSERT_EQ(d->ngraphics, 3);
  EXPECT_EQ(d->graphics[0]->sub_type, 3);
  expect_line(d->graphics[1], {-5, -4, -1, 0}, "jog to E");
  expect_line(d->graphics[2], {-1, 0, 0, 0}, "stub");
  // The 3D leader ends at the jog.
  const std::array<double, 3> e = at(slot + 1, 1);
  EXPECT_NEAR(e[0], -5, 1e-9);
  EXPECT_NEAR(e[1], -4, 1e-9);
  EXPECT_NEAR(e[2], 0, 1e-9);
}

TEST_F(Pmi_leader_3d, AnArrowNearThePlaneStays2D) {
  run_settings.nx_reader.pmi_pcurves = 1;
  int id = slot;
  const double near[3] = {-10, 3, 0.05};
  ASSERT_EQ(add_pmi_leader_graphics(dim2(), near, base, 0, nullptr, 0, 0, 0, 1, 1, 2.0, &block, &id), 0);
  EXPECT_EQ(id, slot);
  ASSERT_EQ(dim2()->ngraphics, 1);
  EXPECT_EQ(dim2()->graphics[0]->sub_type, 0);
}

// ---------------------------------------------------------------------------
// The readers.

// Extents: a box 20 wide and 10 high from (0, 0).
constexpr double kBox[8] = {0, 0, 20, 0, 0, 10, 20, 10};

// The base is the middle of the box side that the stub is on, and the leader ends one stub length
// outside it: 0 - 2 = -2 on the left and 20 + 2 = 22 on the right. Without extents the text origin
// (3, 4) is the base for either side, so a right stub of 2 ends at (5, 4).
TEST_F(Pmi_leader_data, APmiLeaderEndsAtTheExtentsSideOfItsStub) {
  set_extents(slot, kBox);
  int id = slot;
  auto left = leader({-10, 20, 0}, 2, 0, 8, 0);
  ASSERT_EQ(get_pmi_leader_data(left.get(), &block, &id), 0);
  ASSERT_EQ(dim2()->ngraphics, 2);
  expect_line(dim2()->graphics[0], {-10, 20, -2, 5}, "left");
  expect_line(dim2()->graphics[1], {-2, 5, 0, 5}, "left stub");
  EXPECT_EQ(dim2()->nsymbols, 0);
  // The right side: the middle of the right edge.
  const int other = make_slot(9);
  set_extents(other, kBox);
  id = other;
  auto right = leader({-10, 20, 0}, 2, 1, 8, 0);
  ASSERT_EQ(get_pmi_leader_data(right.get(), &block, &id), 0);
  expect_line(dim2_of(other)->graphics[0], {-10, 20, 22, 5}, "right");
  // Without extents: the text origin.
  const int bare = make_slot(9);
  dim2_of(bare)->text[0]->origin = {3, 4, 0};
  id = bare;
  ASSERT_EQ(get_pmi_leader_data(right.get(), &block, &id), 0);
  expect_line(dim2_of(bare)->graphics[0], {-10, 20, 5, 4}, "origin");
  const std::string log = progress_text();
  EXPECT_NE(log.find("INFO : in get_pmi_leader_data()\n"), std::string::npos);
  EXPECT_NE(log.find("INFO : Arrow location -10.000000 20.000000 0.000000\n"), std::string::npos);
  EXPECT_NE(log.find("INFO : Stub size = 2.000000  from LEFT\n"), std::string::npos);
  EXPECT_NE(log.find("INFO : Stub size = 2.000000  from RIGHT\n"), std::string::npos);
  EXPECT_NE(log.find("INFO : Leader Type = 0 (Plain)\n"), std::string::npos);
  EXPECT_NE(log.find("INFO : Arrow Type = 8 (NoArrow)\n"), std::string::npos);
}

// Arrow x values of 30 and -5 lie outside the box, which spans 0 to 20, so their side is beyond
// doubt. A left stub with the arrow at 30 is turned to the right and ends at 20 + 2 = 22 instead
// of 0 - 2 = -2. A check_stub of -1 behaves like 0, so only a setting of 1 may turn a stub.
TEST_F(Pmi_leader_data, CheckStubTurnsTheStubToTheArrowsSide) {
  struct Case {
    const char* what;
    int check_stub, nx_side;
    double arrow_x;
    std::array<double, 2> end;
    const char* line;
  } cases[] = {
      {"left stub, arrow right of centre", 1, 0, 30, {22, 5},
       "INFO : StubSide is LEFT but arrow pt to the right of origin - switch to RIGHT\n"},
      {"right stub, arrow left of centre", 1, 1, -5, {-2, 5},
       "INFO : StubSide is RIGHT but arrow pt to the left of origin - switch to LEFT\n"},
      {"left stub, arrow left: stays", 1, 0, -5, {-2, 5}, nullptr},
      {"switch off: NX side stands", 0, 0, 30, {-2, 5}, nullptr},
      {"switch not given: NX side stands", -1, 0, 30, {-2, 5}, nullptr},
  };
  for (const Case& c : cases) {
    run_settings.nx_reader.check_stub = c.check_stub;
    const int at = make_slot(9);
    set_extents(at, kBox);
    int id = at;
    auto l = leader({c.arrow_x, 20, 0}, 2, c.nx_side, 8, 0);
    // The log holds the text of the earlier cases too. Without this mark, a switch reported by one
    // case would be found again in a later one that must not switch.
    const std::size_t before = progress_text().size();
    ASSERT_EQ(get_pmi_leader_data(l.get(), &block, &id), 0);
    const std::array<double, 2> e = leader_end(at);
    EXPECT_NEAR(e[0], c.end[0], 1e-9) << c.what;
    EXPECT_NEAR(e[1], c.end[1], 1e-9) << c.what;
    const std::string log = progress_text().substr(before);
    if (c.line)
      EXPECT_NE(log.find(c.line), std::string::npos) << c.what;
    else
      EXPECT_EQ(log.find("switch to"), std::string::npos) << c.what;
  }
}

// The stub is 0, so the leader's end is the base itself. Touching a left or right edge gives the
// middle of that edge, as in (0, 5). Touching the bottom or top changes only y: arrow (8, -0.004)
// moves the base from (0, 5) to (0, 0), not to x 8. A gap of 0.009 still counts as touching and
// 0.02 does not. When no edge is touched, the base stays and the log says so.
TEST_F(Pmi_leader_data, AFlagLeaderMovesOntoTheEdgeItsArrowTouches) {
  struct Case {
    const char* what;
    int side;  // the base before the rule: 0 (0, 5), 1 (20, 5)
    double ax, ay;
    std::array<double, 2> end;
    bool unknown;
  } cases[] = {
      {"0.005 from x0", 1, 0.005, -20, {0, 5}, false},
      {"0.005 from x1", 0, 19.995, 30, {20, 5}, false},
      {"on y0", 0, 8, -0.004, {0, 0}, false},
      {"on y2", 0, 8, 10.009, {0, 10}, false},
      {"0.02 from every edge", 1, 0.02, -0.02, {20, 5}, true},
  };
  for (const Case& c : cases) {
    const int at = make_slot(9);
    set_extents(at, kBox);
    int id = at;
    auto l = leader({c.ax, c.ay, 0}, 0, c.side, 8, 3);
    const std::size_t before = progress_text().size();
    ASSERT_EQ(get_pmi_leader_data(l.get(), &block, &id), 0);
    const std::array<double, 2> e = leader_end(at);
    EXPECT_NEAR(e[0], c.end[0], 1e-9) << c.what;
    EXPECT_NEAR(e[1], c.end[1], 1e-9) << c.what;
    const std::string log = progress_text().substr(before);
    EXPECT_NE(log.find("INFO : Leader Type = 3 (FlagType)\n"), std::string::npos) << c.what;
    EXPECT_EQ(log.find("INFO : Leader flag type but unable to determine orientation\n") != std::string::npos,
              c.unknown)
        << c.what;
  }
}

// The end is the middle of the edge that faces the arrow: with the arrow below the box at (8, -5)
// it is (10, 0), where the flag rule would keep the base's x. The given side is the opposite one
// in the left and right cases, so the result must come from the rule. An arrow inside the box
// leaves the base where the stub side put it.
TEST_F(Pmi_leader_data, ADatumLeaderEndsOnTheEdgeFacingItsArrow) {
  struct Case {
    const char* what;
    int side;  // the base before the rule: 0 (0, 5), 1 (20, 5)
    double ax, ay;
    std::array<double, 2> end;
    bool unknown;
  } cases[] = {
      {"left of the box", 1, -5, 3, {0, 5}, false},
      {"right of the box", 0, 25, 3, {20, 5}, false},
      {"below the box", 0, 8, -5, {10, 0}, false},
      {"above the box: middle of the top edge", 0, 8, 15, {10, 10}, false},
      {"inside the box", 1, 8, 5, {20, 5}, true},
  };
  for (const Case& c : cases) {
    const int at = make_slot(11);
    set_extents(at, kBox);
    int id = at;
    // The stub of 3 is given on purpose: a datum leader has to drop it and remain a single line.
    auto l = leader({c.ax, c.ay, 0}, 3, c.side, 17, 4);
    const std::size_t before = progress_text().size();
    ASSERT_EQ(get_pmi_leader_data(l.get(), &block, &id), 0);
    const DIMENSION2* d = dim2_of(at);
    ASSERT_EQ(d->ngraphics, 1) << c.what << ": no stub";
    const std::array<double, 2> e = leader_end(at);
    EXPECT_NEAR(e[0], c.end[0], 1e-9) << c.what;
    EXPECT_NEAR(e[1], c.end[1], 1e-9) << c.what;
    EXPECT_EQ(d->term_symbols[0]->type, 5) << c.what;
    EXPECT_EQ(d->term_symbols[0]->sub_type, 3) << c.what;
    const std::string log = progress_text().substr(before);
    EXPECT_NE(log.find("INFO : Leader Type = 4 (DatumType)\n"), std::string::npos) << c.what;
    EXPECT_EQ(log.find("INFO : Leader datum type but unable to determine orientation\n") != std::string::npos,
              c.unknown)
        << c.what;
  }
}

// The extents are set but must not matter, since dim_type 14 takes the text origin (6, 7) as its
// base. The right stub of 2 counts double, so E is at 6 + 4 = 10.
TEST_F(Pmi_leader_data, ARoughnessLeaderStartsAtItsTextOrigin) {
  const int at = make_slot(14);
  set_extents(at, kBox);
  dim2_of(at)->text[0]->origin = {6, 7, 0};
  int id = at;
  auto l = leader({40, 20, 0}, 2, 1, 0, 0);
  ASSERT_EQ(get_pmi_leader_data(l.get(), &block, &id), 0);
  const DIMENSION2* d = dim2_of(at);
  ASSERT_EQ(d->ngraphics, 2);
  expect_line(d->graphics[0], {40, 20, 10, 7}, "4 right of the origin");
  expect_line(d->graphics[1], {10, 7, 6, 7}, "back to the origin");
}

// The tables differ between readers and cannot be merged: arrowhead 10 gives symbol type 2 from
// reader 1 but type 7 from reader 2, and terminator 3 is FlagType for reader 3 but unknown to
// reader 2. Unknown values are not an error: arrowhead 22 is logged as a question mark and drawn
// as type 1, sub_type 1.
TEST_F(Pmi_leader_data, EachReaderMapsTheNxValuesByItsTables) {
  struct Case {
    int reader;  // 1 PMI, 2 weld, 3 datum target
    int dim_type, arrowhead, terminator;
    int type, sub_type;
    const char* arrow_word;
    const char* kind_word;
    int lines;  // a stub of 2 gives 2 lines; 1 for a leader without stub
  } cases[] = {
      {1, 9, 0, 0, 1, 2, "ClosedArrow", "Plain", 2},
      {1, 9, 3, 1, 1, 3, "FilledArrow", "AllAround", 3},
      {1, 9, 4, 2, 13, 2, "ClosedDoubleArrow", "Plain", 2},
      {1, 12, 6, 2, 13, 1, "OpenDoubleArrow", "PlainNoStub", 1},
      {1, 9, 10, 9, 2, 0, "CrossArrow", "?", 2},
      {1, 9, 11, 0, 14, 1, "IntegralArrow", "Plain", 2},
      {1, 9, 13, 0, 3, 3, "FilledDot", "Plain", 2},
      {1, 9, 15, 0, 9, 3, "FilledSquare", "Plain", 2},
      {1, 9, 18, 0, 11, 1, "TopOpenArrow", "Plain", 2},
      {1, 9, 21, 0, 12, 3, "BottomFilledArrow", "Plain", 2},
      {1, 9, 22, 0, 1, 1, "?", "Plain", 2},
      {2, 9, 10, 1, 7, 0, "CrossArrow", "Around", 3},
      {2, 9, 9, 3, 1, 1, "OriginSymbolArrow", "?", 2},
      {3, 9, 12, 3, 1, 1, "DotArrow", "FlagType", 2},
      {3, 9, 16, 4, 5, 1, "UnfilledDatumArrow", "?", 2},
  };
  for (const Case& c : cases) {
    const int at = make_slot(c.dim_type);
    int id = at;
    auto l = leader({-10, 20, 0}, 2, 0, c.arrowhead, c.terminator);
    const std::size_t before = progress_text().size();
    if (c.reader == 1) {
      ASSERT_EQ(get_pmi_leader_data(l.get(), &block, &id), 0);
    } else if (c.reader == 2) {
      const double origin[3] = {0, 0, 0};
      ASSERT_EQ(get_pmi_leader_data2(l.get(), dim2_of(at), NULL_TAG, origin, &block, &id), 0);
    } else {
      ASSERT_EQ(get_pmi_datum_target_leader_data(l.get(), &block, &id, false, 0), 0);
    }
    const std::string what = std::string(c.arrow_word) + " / " + c.kind_word + " reader " + std::to_string(c.reader);
    const DIMENSION2* d = dim2_of(at);
    // The count covers all graphics and not just lines: an all-around leader has its leader, its
    // stub and the circle, which makes 3.
    EXPECT_EQ(d->ngraphics, c.lines) << what;
    ASSERT_EQ(d->nsymbols, 1) << what;
    EXPECT_EQ(d->term_symbols[0]->type, c.type) << what;
    EXPECT_EQ(d->term_symbols[0]->sub_type, c.sub_type) << what;
    const std::string log = progress_text().substr(before);
    EXPECT_NE(log.find("INFO : Arrow Type = " + std::to_string(c.arrowhead) + " (" + c.arrow_word + ")\n"),
              std::string::npos)
        << what;
    EXPECT_NE(log.find("INFO : Leader Type = " + std::to_string(c.terminator) + " (" + c.kind_word + ")\n"),
              std::string::npos)
        << what;
  }
}

TEST_F(Pmi_leader_data, JogsOfTheLeaderAreReadInOrder) {
  int id = slot;
  auto l = leader({-10, -10, 0}, 1, 0, 0, 0, {-8, -4, 0, -5, -4, 0});
  // No extents are set, so the base is the text origin (0, 0) and the left stub of 1 puts E at
  // (-1, 0).
  ASSERT_EQ(get_pmi_leader_data(l.get(), &block, &id), 0);
  const DIMENSION2* d = dim2();
  ASSERT_EQ(d->ngraphics, 4);
  expect_line(d->graphics[0], {-10, -10, -8, -4}, "arrow to jog 1");
  expect_line(d->graphics[1], {-8, -4, -5, -4}, "jog 1 to jog 2");
  expect_line(d->graphics[2], {-5, -4, -1, 0}, "jog 2 to E");
  expect_line(d->graphics[3], {-1, 0, 0, 0}, "stub");
  EXPECT_NE(progress_text().find("INFO : jog pt (-8.000000 -4.000000 0.000000)\n"), std::string::npos);
}

TEST_F(Pmi_leader_data, TheArrowSizeIsTheObjectsPreference) {
  const double origin[3] = {0, 0, 0};
  // A writable array, because the note call takes its lines as char pointers and not as const
  // text.
  char line[] = "NOTE";
  char* lines[] = {line};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, lines, origin, 0, &note), 0);
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  // Reads the whole set first, since the call below writes all the values back and not just the
  // two that change.
  ASSERT_EQ(UF_DRF_ask_object_preferences(note, mpi, mpr, radius, diameter), 0);
  mpr[5] = 2.75;
  mpr[44] = 4.5;
  ASSERT_EQ(UF_DRF_set_object_preferences(note, mpi, mpr, radius, diameter), 0);
  // The reader finds the preferences through the slot's he_id, so it has to be the tag of a real
  // object here.
  block.gco_data[slot].he_id = static_cast<int>(note);
  int id = slot;
  auto l = leader({-10, 20, 0}, 0, 0, 0, 0);
  ASSERT_EQ(get_pmi_leader_data(l.get(), &block, &id), 0);
  ASSERT_EQ(dim2()->nsymbols, 1);
  EXPECT_EQ(dim2()->term_symbols[0]->length, 2.75);
  // The datum target's X takes the drafting aid text size.
  const int target = make_slot(12);
  block.gco_data[target].he_id = static_cast<int>(note);
  id = target;
  // Arrowhead 8 means no arrow, so the symbol comes only from the draw-X flag passed below. The
  // same leader is used again without the flag and then gives no symbol.
  auto x = leader({-10, 20, 0}, 0, 0, 8, 0);
  ASSERT_EQ(get_pmi_datum_target_leader_data(x.get(), &block, &id, true, 0), 0);
  ASSERT_EQ(dim2_of(target)->nsymbols, 1);
  EXPECT_EQ(dim2_of(target)->term_symbols[0]->type, 2);
  EXPECT_EQ(dim2_of(target)->term_symbols[0]->sub_type, 0);
  EXPECT_EQ(dim2_of(target)->term_symbols[0]->length, 4.5);
  EXPECT_NE(progress_text().find("INFO : Arrow Type = 8 (X-Arrow)\n"), std::string::npos);
  // Without the draw-X flag: no arrow.
  const int plain = make_slot(12);
  id = plain;
  ASSERT_EQ(get_pmi_datum_target_leader_data(x.get(), &block, &id, false, 0), 0);
  EXPECT_EQ(dim2_of(plain)->nsymbols, 0);
  // A weld reader asks with the tag it is given.
  const int weld = make_slot(15);
  id = weld;
  auto w = leader({-10, 20, 0}, 0, 0, 1, 0);
  // This slot's he_id is still kPmiTag. The size 2.75 can therefore come only from the note passed
  // as an argument.
  ASSERT_EQ(get_pmi_leader_data2(w.get(), dim2_of(weld), note, origin, &block, &id), 0);
  ASSERT_EQ(dim2_of(weld)->nsymbols, 1);
  EXPECT_EQ(dim2_of(weld)->term_symbols[0]->length, 2.75);
}

// The reader moves the base out by the stub, and the builder then runs the stub back to the
// origin. For origin x 2 and a left stub of 2, the base becomes 0 and the stub line goes from 0 to
// 2. On the right it is 4, then back to 2. A stub of 0.00005 counts as none, so the leader ends on
// the origin itself.
TEST_F(Pmi_leader_data, AWeldLeaderMovesItsBaseByTheStub) {
  struct Case {
    const char* what;
    int side;
    double stub;
    std::vector<std::array<double, 4>> lines;
  } cases[] = {
      {"left stub", 0, 2, {{-20, 5, 0, 1}, {0, 1, 2, 1}}},
      {"right stub", 1, 2, {{-20, 5, 4, 1}, {4, 1, 2, 1}}},
      {"stub 0.00005: none", 0, 0.00005, {{-20, 5, 2, 1}}},
  };
  for (const Case& c : cases) {
    const int at = make_slot(15);
    int id = at;
    // No text box (no NX object): the base is the origin in the frame.
    const double origin[3] = {2, 1, 0};
    auto l = leader({-20, 5, 0}, c.stub, c.side, 8, 0);
    ASSERT_EQ(get_pmi_leader_data2(l.get(), dim2_of(at), NULL_TAG, origin, &block, &id), 0);
    const DIMENSION2* d = dim2_of(at);
    ASSERT_EQ(d->ngraphics, static_cast<int>(c.lines.size())) << c.what;
    for (std::size_t k = 0; k < c.lines.size(); ++k) expect_line(d->graphics[k], c.lines[k], c.what);
  }
  EXPECT_NE(progress_text().find("INFO : in get_pmi_leader_data2()\n"), std::string::npos);
}

TEST_F(Pmi_leader_data, AWeldLeaderOfAnotherKindStartsAtTheTextBox) {
  const double origin[3] = {4, 6, 0};
  char line[] = "WELD";
  char* lines[] = {line};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, lines, origin, 0, &note), 0);
  double box[8];
  // The expected box comes from the same helper and the same note, so the check does not depend on
  // how wide the text is drawn.
  ASSERT_EQ(get_ann_text_box(note, dim2(), box), 0);
  int id = slot;
  auto l = leader({-20, 5, 0}, 0, 0, 8, 0);
  ASSERT_EQ(get_pmi_leader_data2(l.get(), dim2(), note, origin, &block, &id), 0);
  ASSERT_EQ(dim2()->ngraphics, 1);
  // The height is the mean of the upper right and lower left y values, the same corner indices as
  // in kBox. This record has dim_type 9, so it does not start at the origin as one of dim_type 15
  // would.
  expect_line(dim2()->graphics[0], {-20, 5, box[0], (box[7] + box[1]) / 2}, "left middle of the box");
}

TEST_F(Pmi_leader_data, ADatumTargetLeaderTakesItsCircleAsTheBox) {
  // The rendered circle of radius 5 at (0, 0) is the box; a PlainNoStub
  // leader ends on the circle, with no stub.
  const int at = make_slot(12);
  DIMENSION2* d = dim2_of(at);
  arc(d, 12, 0, 0, 5, 0, 2 * M_PI);
  arc(d, 12, 0, 0, 2, 0, 2 * M_PI);  // not above the text height
  int id = at;
  auto l = leader({10, 10, 0}, 1, 0, 8, 2);
  ASSERT_EQ(get_pmi_datum_target_leader_data(l.get(), &block, &id, false, 8), 0);
  ASSERT_EQ(d->ngraphics, 3);
  expect_line(d->graphics[2], {10, 10, (5 * M_SQRT1_2), (5 * M_SQRT1_2)}, "on the circle");
  std::string log = progress_text();
  EXPECT_NE(log.find("INFO : in get_pmi_datum_target_leader_data()\n"), std::string::npos);
  // The switch message stands in the middle of the stub message because the size is logged before
  // the side is settled. The three pieces have to match as one unbroken text.
  EXPECT_NE(log.find("INFO : Stub size = 1.000000 "
                     "INFO : StubSide is LEFT but arrow pt to the right of origin - switch to RIGHT\n"
                     " from RIGHT\n"),
            std::string::npos);
  EXPECT_EQ(log.find("INFO : Stub size (adj)"), std::string::npos);
  // A plain leader: the stub grows by a quarter of the ID symbol size and
  // the base is the middle of the square's right side.
  const int other = make_slot(12);
  arc(dim2_of(other), 12, 0, 0, 5, 0, 2 * M_PI);
  id = other;
  // The circle of radius 5 gives a square from -5 to 5, so the right base is (5, 0). The stub is 1
  // + 8 / 4 = 3, which puts E at (8, 0). The leader above, with terminator 2, got the same symbol
  // size and no adjustment.
  auto p = leader({10, 10, 0}, 1, 0, 8, 0);
  ASSERT_EQ(get_pmi_datum_target_leader_data(p.get(), &block, &id, false, 8), 0);
  ASSERT_EQ(dim2_of(other)->ngraphics, 3);
  expect_line(dim2_of(other)->graphics[1], {10, 10, 8, 0}, "leader");
  expect_line(dim2_of(other)->graphics[2], {8, 0, 5, 0}, "stub of 3");
  EXPECT_NE(progress_text().find("INFO : Stub size (adj) = 3.000000 "), std::string::npos);
  // An arrow left of the box keeps the left side.
  const int left = make_slot(12);
  arc(dim2_of(left), 12, 0, 0, 5, 0, 2 * M_PI);
  id = left;
  auto q = leader({-10, 10, 0}, 1, 0, 8, 0);
  ASSERT_EQ(get_pmi_datum_target_leader_data(q.get(), &block, &id, false, 8), 0);
  expect_line(dim2_of(left)->graphics[1], {-10, 10, -8, 0}, "left");
}

// An NX exception must not leave a reader. Each one prints its message to standard output and
// returns 0, so a caller cannot learn of the failure from the result. StubSize is read before any
// graphics are appended, so the record stays empty and id does not move.
TEST_F(Pmi_leader_data, AnNxExceptionIsReportedAndTheReaderReturns) {
  struct Case {
    int reader;
    const char* text;
  } cases[] = {{1, "ERROR : Exception thown in 'get_pmi_leader_data' for tag "},
               {2, "ERROR : Exception thown in 'get_pmi_leader_data2' for tag "},
               {3, "ERROR : Exception thown in 'get_pmi_leader_data3' for tag "}};
  for (const Case& c : cases) {
    const int at = make_slot(9);
    int id = at;
    auto l = leader({-10, 20, 0}, 2, 0, 0, 0);
    nx_fault_set("NXOpen::Annotations::LeaderData::StubSize", 1, UF_ERR_BAD_VALUE);
    testing::internal::CaptureStdout();
    // No reader gives this value here, so a case that called no reader would fail the check on the
    // result.
    int result = -5;
    const double origin[3] = {0, 0, 0};
    if (c.reader == 1) result = get_pmi_leader_data(l.get(), &block, &id);
    if (c.reader == 2) result = get_pmi_leader_data2(l.get(), dim2_of(at), NULL_TAG, origin, &block, &id);
    if (c.reader == 3) result = get_pmi_datum_target_leader_data(l.get(), &block, &id, false, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // Turned off before the checks, so the fault cannot reach the next case.
    nx_faults_off();
    EXPECT_EQ(result, 0);
    // Searching backwards from position 0 matches only at the very start, so nothing may be
    // printed before the message.
    EXPECT_EQ(out.rfind(c.text, 0), 0u) << out;
    EXPECT_NE(out.find(" Message : "), std::string::npos) << out;
    EXPECT_NE(out.find(" Code : " + std::to_string(UF_ERR_BAD_VALUE) + "\n"), std::string::npos) << out;
    EXPECT_EQ(dim2_of(at)->ngraphics, 0);
    EXPECT_EQ(id, at);
  }
}

TEST_F(Pmi_leader_data, AReaderLeavesASlotWithoutDim2Alone) {
  int id = take_slot();
  auto l = leader({-10, 20, 0}, 2, 0, 0, 0);
  EXPECT_EQ(get_pmi_leader_data(l.get(), &block, &id), 0);
  EXPECT_EQ(get_pmi_datum_target_leader_data(l.get(), &block, &id, false, 0), 0);
  EXPECT_EQ(block.gco_data[id].entity, nullptr);
  // This number lies beyond the allocated slots, so the reader has to compare it with the block's
  // size before it indexes gco_data.
  id = block.n_alloc + 3;
  EXPECT_EQ(get_pmi_leader_data(l.get(), &block, &id), 0);
  EXPECT_EQ(get_pmi_leader_data(nullptr, &block, &slot), 0);
  EXPECT_EQ(dim2()->ngraphics, 0);
}

TEST_F(Pmi_leader_data, A3DLeaderThroughTheReaderTakesThePmiTag) {
  run_settings.nx_reader.pmi_pcurves = 1;
  // Differs from kPmiTag, which shows that the pcurve's tag is read from the record's slot at the
  // time of the call.
  block.gco_data[slot].he_id = 77;
  int id = slot;
  auto l = leader({-10, 3, 0.2}, 0, 0, 8, 0);
  ASSERT_EQ(get_pmi_leader_data(l.get(), &block, &id), 0);
  count_made(id);
  // Arrowhead 8 draws no head, so the leader itself is the only pcurve and takes exactly one slot.
  ASSERT_EQ(id, slot + 1);
  EXPECT_EQ(block.gco_data[id].he_id, 77);
  EXPECT_EQ(block.gco_data[id].header->entity_type, GCO_PCURVE);
  EXPECT_EQ(dim2()->graphics[0]->dim_graphics.dim_pcurve, id);
}

}  // namespace
