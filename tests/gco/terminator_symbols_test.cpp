// Stroking terminator symbols into lines and circles: item counts by symbol
// kind and form, the geometry of the simple symbols, and the line-up of
// arrows and triangles with their leader.
#include "gco/drawing/terminator_symbols.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

const double kPi = 4.0 * std::atan(1.0);

// Tests fill this by position, so the order of the fields matters: {5, 3, 2, 3, 1, 2, 90} is type
// 5, sub_type 3, at (2, 3), length 1, diam 2, angle 90 degrees. Values left out keep the defaults,
// and a bare {7} is enough. A positive ngraphics marks a symbol that already has graphics.
struct Symbol {
  int type;
  int sub_type = 0;
  double x = 0, y = 0;
  double length = 1, diam = 2, angle = 0;
  int ngraphics = 0;
};

// A DIMENSION2 of `dim_type` whose graphics item 0 (a leader of role
// `role` from `from` to `to`) lists every symbol given.
DIMENSION2* annotation(int dim_type, const std::vector<Symbol>& symbols, int role = 2,
                       Gco_line2d leader = {{-5, 0}, {-4, 0}}) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = dim_type;
  const int n = static_cast<int>(symbols.size());
  d->nsymbols = n;
  // The spare entry keeps the request above zero even for an empty symbol list.
  d->term_symbols =
      static_cast<Gco_dim2_term_symbol**>(gco_calloc(n + 1, sizeof(Gco_dim2_term_symbol*)));
  for (int i = 0; i < n; ++i) {
    auto* s = static_cast<Gco_dim2_term_symbol*>(gco_calloc(1, sizeof(Gco_dim2_term_symbol)));
    s->type = symbols[i].type;
    s->sub_type = symbols[i].sub_type;
    s->position = {symbols[i].x, symbols[i].y};
    s->length = symbols[i].length;
    s->diam = symbols[i].diam;
    s->angle = symbols[i].angle;
    // Fixed values that differ from zero, so the count test can see that stroked items take their
    // look from the symbol.
    s->colour = 5;
    s->line_font = 2;
    s->line_density = 3;
    s->line_width = 0.25;
    s->ngraphics = symbols[i].ngraphics;
    if (s->ngraphics > 0) s->graphics = static_cast<int*>(gco_calloc(s->ngraphics, sizeof(int)));
    d->term_symbols[i] = s;
  }
  d->ngraphics = 1;
  d->graphics = static_cast<Gco_dim_graphics**>(gco_calloc(1, sizeof(Gco_dim_graphics*)));
  auto* item = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  item->type = role;
  item->sub_type = 0;
  // The line member goes with sub_type 0, while stroked circles have sub_type 1 and use the arc
  // member instead.
  item->dim_graphics.dim_line = leader;
  item->nsymbols = n;
  item->term_symbols = static_cast<int*>(gco_calloc(n + 1, sizeof(int)));
  // The item refers to its symbols by index into the record's list. Every symbol is listed in
  // order, so messages and results follow the order given by the test.
  for (int i = 0; i < n; ++i) item->term_symbols[i] = i;
  d->graphics[0] = item;
  return d;
}

// Strokes item 0 of the annotation into itself; the number of items added.
int stroke_into_itself(DIMENSION2* d) {
  // The counter is the slot where the next item goes. Starting it at ngraphics appends behind item
  // 0, and the stroker must advance it in step with the record's own count.
  int igra = d->ngraphics;
  EXPECT_EQ(stroke_dim2_symbol(d, &igra, d, 0), 0);
  EXPECT_EQ(igra, d->ngraphics);
  return d->ngraphics - 1;
}

// Reads the line member without looking at sub_type, so it is meaningful only for items that hold
// a line.
const Gco_line2d& line(const DIMENSION2* d, int i) { return d->graphics[i]->dim_graphics.dim_line; }

// The start and end points are not interchangeable here. The tolerance of 1e-4 leaves room for the
// rounded half angle 0.2617995 used in the expected arrow corners.
void expect_line(const DIMENSION2* d, int i, double x0, double y0, double x1, double y1) {
  const Gco_line2d& l = line(d, i);
  EXPECT_EQ(d->graphics[i]->sub_type, 0) << "item " << i;
  EXPECT_NEAR(l.start.x, x0, 1e-4) << "item " << i;
  EXPECT_NEAR(l.start.y, y0, 1e-4) << "item " << i;
  EXPECT_NEAR(l.end.x, x1, 1e-4) << "item " << i;
  EXPECT_NEAR(l.end.y, y1, 1e-4) << "item " << i;
}

}  // namespace

class TerminatorSymbolsTest : public Gcv_test {};

TEST_F(TerminatorSymbolsTest, ItemCountsBySymbolKindAndForm) {
  struct Case {
    int type, sub_type, items;
  };
  // Double arrows (13) give twice the items of the single arrow (1) of the same form: 6 against 3
  // and 24 against 12. Form 3 of the circle gives 10 rings, and of the square 10 times 4 lines.
  // The rows with 0 items are types that add nothing, yet the call still returns 0.
  const Case cases[] = {
      {1, 0, 2}, {1, 1, 3},  {1, 2, 4},  {1, 3, 12}, {1, 4, 3},  {13, 1, 6}, {13, 3, 24}, {2, 0, 2},
      {3, 0, 1}, {4, 1, 1},  {4, 3, 10}, {4, 5, 3},  {4, 6, 2},  {5, 0, 3},  {5, 3, 12},  {8, 0, 2},
      {9, 0, 4}, {9, 3, 40}, {6, 0, 0},  {7, 0, 0},  {10, 0, 0}, {12, 0, 0}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    DIMENSION2* d = annotation(9, {{c.type, c.sub_type, 3, 4}});
    EXPECT_EQ(stroke_into_itself(d), c.items) << "type " << c.type << " sub_type " << c.sub_type;
    // Starts at 1 because item 0 is the leader, which has its own role and none of the symbol's
    // attributes.
    for (int i = 1; i < d->ngraphics; ++i) {
      const Gco_dim_graphics* item = d->graphics[i];
      EXPECT_EQ(item->type, 3);
      EXPECT_EQ(item->visible, 'y');
      EXPECT_EQ(item->colour, 5);
      EXPECT_EQ(item->line_font, 2);
      EXPECT_EQ(item->line_density, 3);
      EXPECT_EQ(item->line_width, 0.25);
      // New items list no symbols themselves, so stroking has nothing further to expand in them.
      EXPECT_EQ(item->nsymbols, 0);
      EXPECT_EQ(item->term_symbols, nullptr);
    }
    // Stroking does not mark the symbol: its own graphics count stays 0 even after lines have been
    // added to the record.
    EXPECT_EQ(d->term_symbols[0]->ngraphics, 0);
    free_dimension2(&d);
  }
}

TEST_F(TerminatorSymbolsTest, SymbolsOfAnotherRecordGoToTheTarget) {
  DIMENSION2* source = annotation(9, {{2}, {8, 0, 1, 1}});
  // The target begins without any graphics, so the strokers have to create its list from nothing,
  // and igra starts at 0 to match.
  DIMENSION2* target = create_dimension2(0);
  int igra = 0;
  ASSERT_EQ(stroke_dim2_symbol(target, &igra, source, 0), 0);
  EXPECT_EQ(igra, 4);
  EXPECT_EQ(target->ngraphics, 4);
  EXPECT_EQ(source->ngraphics, 1);
  // Each arm reaches 1 from the centre, so at 45 degrees both coordinates are the square root of a
  // half, about 0.7071.
  const double r = std::sqrt(0.5);
  // The cross: the two diagonals at 45 and 135 degrees.
  expect_line(target, 0, r, r, -r, -r);
  expect_line(target, 1, -r, r, r, -r);
  // The plus at (1, 1): horizontal, then vertical.
  expect_line(target, 2, 2, 1, 0, 1);
  expect_line(target, 3, 1, 2, 1, 0);
  free_dimension2(&source);
  free_dimension2(&target);
}

TEST_F(TerminatorSymbolsTest, CirclesAndSquares) {
  DIMENSION2* d = annotation(9, {{4, 3, 1, -1, 1, 2}, {9, 3, 0, 0, 1, 2}});
  // Ten circles take items 1 to 10 and the ten squares of four lines take items 11 to 50, in the
  // order of the symbols.
  ASSERT_EQ(stroke_into_itself(d), 50);
  for (int k = 0; k < 10; ++k) {
    const Gco_dim_graphics* arc = d->graphics[1 + k];
    EXPECT_EQ(arc->sub_type, 1);
    EXPECT_EQ(arc->dim_graphics.dim_arc.origin.x, 1.0);
    EXPECT_EQ(arc->dim_graphics.dim_arc.origin.y, -1.0);
    // The full radius comes first and the inner rings then grow outwards from 0.1 to 0.9. The
    // squares below run the other way, from the outermost to the innermost.
    EXPECT_NEAR(arc->dim_graphics.dim_arc.radius, k == 0 ? 1.0 : 0.1 * k, 1e-12);
    EXPECT_EQ(arc->dim_graphics.dim_arc.start_angle, 0.0);
    // The end angle is exactly 6.283, slightly short of two pi, so comparing with a computed full
    // turn would fail.
    EXPECT_EQ(arc->dim_graphics.dim_arc.end_angle, 6.283);
  }
  // Forty lines: the outermost square at +-1, the innermost at +-0.1.
  expect_line(d, 11, -1, 1, 1, 1);
  expect_line(d, 12, 1, 1, 1, -1);
  expect_line(d, 13, 1, -1, -1, -1);
  expect_line(d, 14, -1, -1, -1, 1);
  expect_line(d, 47, -0.1, 0.1, 0.1, 0.1);
  expect_line(d, 50, -0.1, -0.1, -0.1, 0.1);
  free_dimension2(&d);
}

TEST_F(TerminatorSymbolsTest, SymbolsThatAreNotStrokedAreReported) {
  // The first symbol is a cross, which would normally give two lines, but its last value sets
  // ngraphics to 1 and it is skipped. The other three types have no stroker.
  DIMENSION2* d = annotation(9, {{2, 0, 0, 0, 1, 2, 0, 1}, {6}, {7}, {11}});
  open_progress();
  EXPECT_EQ(stroke_into_itself(d), 0);
  EXPECT_EQ(progress_text(),
            "INFO : Symbol 0 is already graphics (ngra = 1)\n"
            "INFO : Unsupported termination symbol 1 type 6 for stroking\n"
            "INFO : Unsupported termination symbol 2 type 7 for stroking\n"
            "INFO : Unsupported termination symbol 3 type 11 for stroking\n");
  free_dimension2(&d);
}

TEST_F(TerminatorSymbolsTest, StrokersRefuseSymbolsOfAnotherFamily) {
  using Stroker = int (*)(DIMENSION2*, int*, const DIMENSION2*, int);
  struct Case {
    Stroker stroker;
    const char* message;
  };
  // Type 7 belongs to none of the six families, so the same symbol makes every stroker refuse.
  const Case cases[] = {
      {stroke_dim2_arrow, "INFO : Symbol type (7) is not ARROW/DOUBLE_ARROW\n"},
      {stroke_dim2_cross, "INFO : Symbol type (7) is not CROSS symbol\n"},
      {stroke_dim2_circle, "INFO : Symbol type (7) is not CIRCLE or DOT\n"},
      {stroke_dim2_triangle, "INFO : Symbol type (7) is not TRIANGLE\n"},
      {stroke_dim2_plus, "INFO : Symbol type (7) is not PLUS symbol\n"},
      {stroke_dim2_square, "INFO : Symbol type (7) is not SQUARE symbol\n"},
  };
  for (const Case& c : cases) {
    DIMENSION2* d = annotation(9, {{7}});
    int igra = 1;
    open_progress();
    // A stroker called directly returns -1 for the wrong type, whereas stroke_dim2_symbol reports
    // an unsupported symbol and still returns 0.
    EXPECT_EQ(c.stroker(d, &igra, d, 0), -1);
    EXPECT_EQ(progress_text(), c.message);
    EXPECT_EQ(igra, 1);
    EXPECT_EQ(d->ngraphics, 1);
    // Index 5 lies beyond the single entry and must be refused as well.
    EXPECT_EQ(c.stroker(d, &igra, d, 5), -1);
    free_dimension2(&d);
  }
}

TEST_F(TerminatorSymbolsTest, ArrowTurnsToItsLeaderAndMovesTheLeaderEnd) {
  struct Case {
    double angle;
    const char* info;
  };
  // The leader comes from the left and ends at P = (0, 0).
  const Case cases[] = {
      {0.0, ""},
      {180.0, "INFO : Arrow angle different to leader angle (3.141593) (0.000000)??\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    // Both angles must give the same picture, because the leader decides the direction. With 180
    // degrees the mismatch is reported, in radians, before the angle is replaced.
    DIMENSION2* d = annotation(10, {{1, 0, 0, 0, 1, 2, c.angle}}, 2, {{-5, 0}, {0, 0}});
    open_progress();
    ASSERT_EQ(stroke_into_itself(d), 2);
    EXPECT_EQ(progress_text(), c.info);
    // The leader now ends at the arrow's base, one length to the left.
    expect_line(d, 0, -5, 0, -1, 0);
    // The tip stays at P; the corners lie to its left.
    const double side = 1.0 / std::cos(0.2617995);
    // The side is the length divided by the cosine of the half angle, so side times cosine gives
    // back the length 1. The corners lie at x = -1 and y = -0.268 and +0.268.
    expect_line(d, 1, 0, 0, -side * std::cos(0.2617995), -side * std::sin(0.2617995));
    expect_line(d, 2, 0, 0, -side * std::cos(0.2617995), side * std::sin(0.2617995));
    free_dimension2(&d);
  }
}

TEST_F(TerminatorSymbolsTest, ArrowOnADimensionLineLeavesTheLine) {
  // Dimension type 0 with an item of role 0 is a dimension line rather than a leader. Item 0 must
  // keep both of its ends, although the arrow sits on one of them.
  DIMENSION2* d = annotation(0, {{1, 4, 10, 0, 2, 2, 180}}, 0, {{10, 0}, {20, 0}});
  ASSERT_EQ(stroke_into_itself(d), 3);
  expect_line(d, 0, 10, 0, 20, 0);
  // Pointing back along the line towards +x: a = 180 - 180 degrees.
  const double side = 2.0 / std::cos(0.2617995);
  // The far corner is at x = 10 + 2 = 12, with y = 2 * tan(0.2617995), about 0.536.
  expect_line(d, 1, 10, 0, 10 + side * std::cos(0.2617995), side * std::sin(0.2617995));
  // Clipped: the base line p0 to p1 at distance 2 from the tip.
  expect_line(d, 3, 12, 2 * std::tan(0.2617995), 12, -2 * std::tan(0.2617995));
  free_dimension2(&d);
}

TEST_F(TerminatorSymbolsTest, DoubleArrowPutsTheSecondHeadBehindTheFirst) {
  DIMENSION2* d = annotation(10, {{13, 1, 0, 0, 1, 2, 0}}, 2, {{5, 0}, {0, 0}});
  ASSERT_EQ(stroke_into_itself(d), 6);
  // The leader comes from the right; the heads point along +x, the second
  // one a length further along.
  for (int i = 0; i < 3; ++i) {
    // Form 1 has three lines per head, so items 1 to 3 are the first head and 4 to 6 the second,
    // and each pair must differ by a pure shift of 1 in x.
    const Gco_line2d& first = line(d, 1 + i);
    const Gco_line2d& second = line(d, 4 + i);
    EXPECT_NEAR(second.start.x - first.start.x, 1.0, 1e-12);
    EXPECT_NEAR(second.end.x - first.end.x, 1.0, 1e-12);
    EXPECT_NEAR(second.start.y, first.start.y, 1e-12);
  }
  // The leader is shortened by one arrow length, to the base of the first head, not by the length
  // of both heads.
  expect_line(d, 0, 5, 0, 1, 0);
  free_dimension2(&d);
}

TEST_F(TerminatorSymbolsTest, TriangleWithoutLeaderIsCentredOnItsPosition) {
  DIMENSION2* d = annotation(10, {{5, 3, 2, 3, 1, 2, 90}});
  // Three outline lines are followed by nine fill lines. Each fill point lies on the way from a
  // base corner to the apex: at a tenth, x is 0.9 times the corner plus 0.1 * 2, and y is 3 + 0.1.
  ASSERT_EQ(stroke_into_itself(d), 12);
  // Apex one length along 90 degrees, the base centred on P.
  const Gco_line2d& first = line(d, 1);
  EXPECT_NEAR(first.start.x, 2.0, 1e-12);
  EXPECT_NEAR(first.start.y, 4.0, 1e-12);
  const Gco_line2d& base = line(d, 3);
  EXPECT_NEAR(0.5 * (base.start.x + base.end.x), 2.0, 1e-12);
  EXPECT_NEAR(0.5 * (base.start.y + base.end.y), 3.0, 1e-12);
  // The height is 1 and the half angle at the apex 30 degrees, which gives a base of about 1.155.
  // The absolute value leaves open which corner comes first.
  EXPECT_NEAR(std::fabs(base.start.x - base.end.x), 2.0 * std::tan(kPi / 6), 1e-12);
  // The first fill line runs parallel to the base, a tenth of the way up.
  expect_line(d, 4, 0.9 * base.start.x + 0.2, 3.1, 0.9 * base.end.x + 0.2, 3.1);
  free_dimension2(&d);
}

TEST_F(TerminatorSymbolsTest, TriangleAtTheEndOfALeaderMovesTheEndToItsApex) {
  // Leader from above ending at P = (0, 0); the triangle points up along it.
  DIMENSION2* d = annotation(10, {{5, 0, 0, 0, 1, 2, 90}}, 2, {{0, 5}, {0, 0}});
  ASSERT_EQ(stroke_into_itself(d), 3);
  // The opposite of the arrow: the base of the triangle stays at P and the leader stops at the
  // apex, so its end moves from y = 0 to y = 1.
  expect_line(d, 0, 0, 5, 0, 1);
  const Gco_line2d& first = line(d, 1);
  EXPECT_NEAR(first.start.x, 0.0, 1e-12);
  EXPECT_NEAR(first.start.y, 1.0, 1e-12);
  free_dimension2(&d);
}

TEST_F(TerminatorSymbolsTest, TargetThatCannotGrowIsLeftAsItWas) {
  DIMENSION2* d = annotation(9, {{9, 3}});
  int igra = 1;
  Stdout_capture out;
  // Faults start only after the annotation is built, because that allocates through gco_calloc
  // too. The first request of the stroker then fails.
  gco_alloc_fail_after(0);
  EXPECT_EQ(stroke_dim2_square(d, &igra, d, 0), -1);
  gco_alloc_faults_off();
  EXPECT_EQ(out.text(), gco_error_report(GCO_NO_MEMORY, "stroke_dim2_square"));
  // The counter and the item count must both be untouched after a failure, so the caller can go on
  // using the record.
  EXPECT_EQ(igra, 1);
  EXPECT_EQ(d->ngraphics, 1);
  free_dimension2(&d);
}

TEST_F(TerminatorSymbolsTest, ArrowTraceOnTheDebugChannel) {
  // Without this switch the same arrow and leader leave the progress text empty, as the case with
  // angle 0 in the earlier test shows.
  progress_switches.debug = 1;
  DIMENSION2* d = annotation(10, {{1, 1, 0, 0, 1, 2, 0}}, 2, {{-5, 0}, {0, 0}});
  open_progress();
  ASSERT_EQ(stroke_into_itself(d), 3);
  // The first attempt lengthens the leader from 5 to 6, which is the wrong way, so the direction
  // is switched and the end goes to x = -1. The value 1.035276 is 1 / cos(15 degrees), the side
  // length. Tiny negative results print as -0.000000, so the signs are part of the expected text.
  EXPECT_EQ(progress_text(),
            "INFO : Arrow angle  = 0.000000 (0.000000)\n"
            "INFO : Leader angle = 0.000000 (0.000000), (symbol 0, ilead = 0, iend = 2)\n"
            "INFO :  Leader x-dir = -1\n"
            "INFO :  Leader y-dir = -1\n"
            "INFO : Arrow angle adjusted from 0.000000 to -3.141593\n"
            "INFO : Using arrow angle = -3.141593 (-180.000000)\n"
            "INFO : Leader length = 5.000000 (before), 6.000000 (after)\n"
            "INFO : Wrong dir - switching\n"
            "INFO : Moving leader end (2) from (0.000000 0.000000) to (-1.000000 -0.000000)\n"
            "INFO : ngra1,2,3 = 2 1 0\n"
            "op0 = 1.035276, p[0] =  (-1.000000 -0.267949)\n"
            "          p[1] =  (-1.000000 0.267949)\n"
            "          p[2] =  (-1.000000 -0.000000)\n"
            "        pvec   =  (-1.000000 -0.000000)\n");
  free_dimension2(&d);
}
