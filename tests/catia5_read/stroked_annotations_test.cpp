// The stroked form of 3D annotations: the primitives of custom
// representations as graphics items (cut polylines, ellipses, the linear
// dimension's classes, waves, filled triangles, the line shift), the walk
// of representation trees (nested matrices, note angles, the first child,
// reversed frames, the frame's cells), the entry on the kept stroked part
// (frame tables, inner leaders, the origin shift) and its macros, the three
// read modes, and the program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/annotations/stroked_rep.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/reader_state.h"
#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/records/dimension2.h"
#include "gco/records/facet_solids.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_dimension.h"
#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/visualisation/caa_font.h"
#include "platform/caa/visualisation/caa_gp.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "runtime/core/run_state.h"
#include "tests/catia5_read/progress_capture.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/pmi_lines.h"

namespace {

namespace fs = std::filesystem;

// Root of the test data. The fixture opens caa/stroked.CATPart under it directly, and the program
// test passes the same file to the executable, so a change to that document shows in both.
const std::string data = std::string(GCV_TEST_DATA_DIR);
constexpr double pi = 3.14159265358979323846;
bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Takes x and y alternately, so the point count is half the number of values: {0, 0, 5, 0} is two
// points and one segment. An odd value at the end would not be counted.
CAT2DLineGP* line_of(std::initializer_list<float> points) {
  const std::vector<float> p(points);
  return new CAT2DLineGP(p.data(), static_cast<int>(p.size() / 2), 1);
}

// Keeps the order of the list, which many expectations depend on: the walk classes a line by its
// index in the representation and treats a symbol according to what stands before it. Each
// primitive gets a default attribute set, so a colour other than white has to come from the walk.
CAT2DCustomRep* custom_of(std::initializer_list<CATGraphicPrimitive*> primitives) {
  auto* custom = new CAT2DCustomRep;
  for (CATGraphicPrimitive* gp : primitives) custom->AddGP(gp, CATGraphicAttributeSet());
  return custom;
}

// Builds a tree from the inside out. After AddChild the caller's own hold on the child is given up
// with Destroy, so the bag alone keeps it and destroying the top of the tree is enough to release
// everything. A child passed here must not be destroyed again by the test.
template <class Bag>
Bag* holding(Bag* bag, std::initializer_list<CATRep*> children) {
  for (CATRep* child : children) {
    bag->AddChild(*child);
    child->Destroy();
  }
  return bag;
}

// The first two pairs are the images of the x and y axes, the last one the translation. For
// example turned(0, 1, -1, 0, 0, 5) sends (1, 0) to (0, 1) and then adds (0, 5), which gives (0,
// 6): a turn of 90 degrees counterclockwise followed by a move.
CAT3x3Matrix turned(float ux, float uy, float vx, float vy, float tx = 0, float ty = 0) {
  return CAT3x3Matrix(CATMathVector2Df(ux, uy), CATMathVector2Df(vx, vy), CATMathPoint2Df(tx, ty));
}

// The length is fixed at 1, so just the first character of the string is shown. That is enough
// where a test needs a text to be present and does not look at its strokes.
CAT2DGeometricTextGP* text_of(const wchar_t* text) {
  CAT2DGeomTextAttributes attributes;
  return new CAT2DGeometricTextGP(text, 1, CATFont::Find("SSS1.font"), attributes);
}

// A walk over a new record of the type and kind name, in a block of its own.
struct Walked {
  // The number and the name are set apart because the walk looks at both: a record of type 0 is
  // classed as a linear dimension under the name "Linear" but not under "Angular". The walk is
  // given the address of this object's own args, so a Walked has to stay where it was built.
  Walked(int dim_type, const char* name) {
    record->dim_type = dim_type;
    walk.block = blocks.block();
    walk.record = record;
    walk.type_name = name;
    walk.args = &args;
  }
  // Also runs when an ASSERT leaves the test early, which is why the tests need no clean-up of
  // their own. The tree is null if run was never called.
  ~Walked() {
    free_dimension2(&record);
    if (rep) rep->Destroy();
  }
  // Walks the tree (taken) from the top.
  void run(CATRep* tree, Stroked_level level = Stroked_level()) {
    // The tree is stored before the walk so that the destructor releases it however the test ends.
    // One tree is held, so run is meant to be called once for each Walked.
    rep = tree;
    RD_graphic_rep_CATIA5(walk, level, tree);
  }
  // The index is not checked, so tests assert ngraphics first. The sub_type of an item tells which
  // part of dim_graphics may be read: 0 the line, 1 the arc, 4 the slot id of a facetted solid.
  // start and end below therefore make sense for line items only.
  const Gco_dim_graphics& item(int g) const { return *record->graphics[g]; }
  Gco_xy start(int g) const { return item(g).dim_graphics.dim_line.start; }
  Gco_xy end(int g) const { return item(g).dim_graphics.dim_line.end; }
  // Lists the classes in item order. The values met in these tests are 0 dimension line, 1
  // extension line, 2 leader, 3 symbol, 4 frame, 11 rendered line and 12 rendered text. A polyline
  // of three points fills two places, so positions here are not primitive indices.
  std::vector<int> types() const {
    std::vector<int> out;
    for (int g = 0; g < record->ngraphics; ++g) out.push_back(item(g).type);
    return out;
  }

  catia5_read_args args;
  Test_block blocks;
  DIMENSION2* record = create_dimension2(0);
  Stroked_walk walk;
  CATRep* rep = nullptr;
};

// The geometry of the representations is in float and the record is in double, so positions are
// compared within 1e-5 instead of exactly.
void expect_at(Gco_xy p, double x, double y, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-5) << what;
  EXPECT_NEAR(p.y, y, 1e-5) << what;
}

// ---------------------------------------------------------------- primitives

TEST(Stroked_primitives, APolylineOfRepeatedPointsIsCutBackToTheSegmentsMade) {
  // Five points would give four segments. The repeated (5, 0) and the step of 0.000001 give none,
  // which leaves 0 to 5 and a last one ending at 9. With the level's offset (1, 2) these end at x
  // = 6 and x = 10, both at y = 2. The item count must be cut back to 2, or empty items would
  // remain at the end.
  Walked w(9, "Text");
  Stroked_level level;
  level.u = 1, level.v = 2;
  w.run(custom_of({line_of({0, 0, 5, 0, 5, 0, 5.000001f, 0, 9, 0})}), level);
  ASSERT_EQ(w.record->ngraphics, 2);
  expect_at(w.start(0), 1, 2, "first start");
  expect_at(w.end(0), 6, 2, "first end");
  expect_at(w.end(1), 10, 2, "second end");
  EXPECT_EQ(w.item(0).sub_type, 0);
  EXPECT_EQ(w.item(0).visible, 'y');
  EXPECT_EQ(w.item(0).line_density, 1);
  // A text without an arrow draws a frame, in the walk's colour or white.
  EXPECT_EQ(w.item(0).type, 4);
  EXPECT_EQ(w.item(0).colour, 0xFFFFFF);
  EXPECT_EQ(w.item(0).line_font, 1);
  // The box is gathered from the placed points: 0 + 1 and 9 + 1 are the ends of its x range. An
  // offset applied after the box was taken would show here as 0 and 9.
  EXPECT_DOUBLE_EQ(w.walk.box[0], 1);
  EXPECT_DOUBLE_EQ(w.walk.box[1], 10);
}

TEST(Stroked_primitives, AClosedEllipseHasTwentySegmentsAndAnOpenArcNineteenStoppingShort) {
  struct Case {
    float end;
    int items;
    double last_angle;  // of the last point
  } cases[] = {{6.2831853f, 20, 0.0}, {static_cast<float>(pi), 19, 19 * pi / 20}};
  // The closed ellipse steps by 2 pi / 20 and comes back to angle 0. The open arc steps by pi / 20
  // but makes 19 segments, so it ends at 19 pi / 20, about (6.05, 20.31), and not at (6, 20). An
  // end angle given as a float close to 2 pi has to count as closed.
  for (const Case& c : cases) {
    Walked w(9, "Unknown");
    w.run(custom_of({new CAT2DArcEllipseGP(CATMathPoint2Df(10, 20), 4, 2, 0, c.end, 0, 0)}));
    ASSERT_EQ(w.record->ngraphics, c.items) << c.end;
    expect_at(w.start(0), 14, 20, "first point");
    expect_at(w.end(c.items - 1), 10 + 4 * std::cos(c.last_angle), 20 + 2 * std::sin(c.last_angle), "last point");
    for (int g = 0; g < c.items; ++g) EXPECT_EQ(w.item(g).type, 11);
  }
}

TEST(Stroked_primitives, TheLinearDimensionsLinesAreClassedByIndexAndPointCount) {
  // N = 8: two-point lines 0 and 1 extensions, the three-point line a
  // symbol (two items), N - 4 a leader, the rest dimension lines.
  for (const char* name : {"Linear", "Second Linear", "Dimension"}) {
    // The class goes by the index of the primitive, not of the item. The three-point line at index
    // 2 fills items 2 and 3, so the leader at index 8 - 4 = 4 appears as item 5 of the list.
    Walked w(0, name);
    w.run(custom_of({line_of({0, 0, 0, 1}), line_of({1, 0, 1, 1}), line_of({0, 0, 1, 1, 2, 0}),
                     line_of({0, 2, 1, 2}), line_of({0, 3, 1, 3}), line_of({0, 4, 1, 4}), line_of({0, 5, 1, 5}),
                     line_of({0, 6, 1, 6})}));
    EXPECT_EQ(w.types(), (std::vector<int>{1, 1, 3, 3, 0, 2, 0, 0, 0})) << name;
  }
  // Another kind keeps them rendered lines.
  Walked w(0, "Angular");
  // The record has the same dim_type 0 as above, so it is the kind name that turns the classing
  // off. Two points give one item and three points give two, hence three rendered lines.
  w.run(custom_of({line_of({0, 0, 0, 1}), line_of({0, 0, 1, 1, 2, 0})}));
  EXPECT_EQ(w.types(), (std::vector<int>{11, 11, 11}));
}

// A wave symbol's polygon is a sine; a symbol stroked by itself (a cross, a
// plus) draws alone; another symbol lets the polygon draw it.
TEST(Stroked_primitives, PolygonsBeforeSymbolsAreWavesOutlinesOrNothing) {
  // A rectangle 6 wide and 1 high. Its short edges are at x = 0 and x = 6, so the wave runs from
  // (0, 0.5) to (6, 0.5) with half the height, 0.5, as its amplitude.
  const float wave[] = {0, 0, 6, 0, 6, 1, 0, 1};
  struct Case {
    int symbol;
    int items;
  } cases[] = {{31, 12}, {1, 2}, {2, 2}, {3, 4}};
  // For symbols 1 and 2 the two items are the symbol's own strokes and the polygon adds nothing.
  // For symbol 3 the four items are the polygon's edges. In each case the items are classed as
  // symbol items, whichever of the two primitives drew them.
  for (const Case& c : cases) {
    Walked w(14, "Roughness");
    w.run(custom_of({new CAT2DPolygonGP(wave, 4, 0), new CAT2DSymbolGP(CATMathPoint2Df(3, 0.5f), c.symbol, 1)}));
    ASSERT_EQ(w.record->ngraphics, c.items) << c.symbol;
    for (int g = 0; g < c.items; ++g) EXPECT_EQ(w.item(g).type, 3) << c.symbol;
    if (c.symbol != 31) continue;
    // One period of a sine between the short edges' middles.
    expect_at(w.start(0), 0, 0.5, "m 0");
    // Twelve steps over a length of 6 are 0.5 each, so the end of item 2 is at x = 1.5 and the end
    // of item 8 at x = 4.5. The first is the low point and the second the high one: the wave goes
    // down before it goes up.
    expect_at(w.end(2), 1.5, 0, "m 3");
    expect_at(w.end(8), 4.5, 1, "m 9");
    expect_at(w.end(11), 6, 0.5, "m 12");
  }
}

TEST(Stroked_primitives, FilledTrianglesBecomeFacettedSolidsWhenFilledArrowsAreAsked) {
  // The fourth corner repeats the first. The index lists count vertices from 1, so the fan 1, 2,
  // 3, 4 means the triangles (1, 2, 3) and (1, 3, 4), and the second one has no area. Both
  // polygons must therefore end up with a single facet.
  const float corners[] = {0, 0, 2, 1, 0, 2, 0, 0};
  const int triangle[] = {4}, three[] = {3}, first_three[] = {1, 2, 3};
  const int fan[] = {6}, four[] = {4}, closing[] = {1, 2, 3, 4};
  for (int fill : {1, 0}) {
    Walked w(11, "Datum");
    w.walk.options.fill_arrows = fill;
    w.walk.colour = 0x123456;
    w.run(holding(new CAT2DBagRep,
                  {custom_of({new CAT2DPolygonGP(corners, 3, 1, 1, triangle, three, first_three)}),
                   custom_of({new CAT2DPolygonGP(corners, 4, 1, 1, fan, four, closing)})}));
    HEntity_definition* slots = w.blocks.slots();
    // When filling is off these polygons leave no trace at all: no solid in the block and no
    // outline in the record. The checks on the solids below would index empty lists, so the pass
    // ends here.
    if (!fill) {
      EXPECT_EQ(w.blocks.block()->num_ents, 0);
      EXPECT_EQ(w.record->ngraphics, 0);
      continue;
    }
    // One solid for the triangle, one for the fan's single triangle (its
    // last vertex is its first again); neither outline is drawn.
    ASSERT_EQ(w.blocks.block()->num_ents, 2);
    ASSERT_EQ(w.record->ngraphics, 2);
    for (int g = 0; g < 2; ++g) {
      EXPECT_EQ(w.item(g).type, 3);
      EXPECT_EQ(w.item(g).sub_type, 4);
      // The item refers to its solid by slot id. The block starts empty and each polygon adds one
      // entity, so the ids equal the item order 0 and 1, while he_id counts from 1.
      const int id = w.item(g).dim_graphics.dim_fsol;
      ASSERT_EQ(id, g);
      EXPECT_EQ(slots[id].header->entity_type, GCO_FCETSOL);
      EXPECT_EQ(slots[id].header->usage, 'g');
      EXPECT_EQ(slots[id].he_id, g + 1);
      const auto* solid = static_cast<const FCETSOL*>(slots[id].entity);
      ASSERT_EQ(solid->nfac, 1);
      EXPECT_EQ(solid->npts, 3);
      // Only the low 24 bits are compared, because the colour of the walk is given in those. The
      // next check reads the second corner, whose x of 2 sets it apart from the other corners at x
      // = 0.
      EXPECT_EQ(solid->facets[0].colour & 0xFFFFFF, 0x123456);
      EXPECT_DOUBLE_EQ(solid->points[1][0], 2);
    }
  }
}

TEST(Stroked_primitives, ASymbolAfterOtherPrimitivesTurnsTheRepsItemsIntoLeadersOnceItemsCameBefore) {
  // The first rep's line starts the record: its symbol relabels nothing.
  Walked w(9, "Unknown");
  // What counts is whether the record already had items when the representation began. The first
  // one begins at item 0, so its line stays 11. The second begins at item 1, so its symbol turns
  // both lines before it into leaders. The symbol types used here draw nothing themselves and so
  // add no items.
  w.run(holding(new CAT2DBagRep,
                {custom_of({line_of({0, 0, 1, 0}), new CAT2DSymbolGP(CATMathPoint2Df(1, 0), 3, 1)}),
                 custom_of({line_of({0, 1, 1, 1}), line_of({0, 2, 1, 2}),
                            new CAT2DArrowSymbolGP(CATMathPoint2Df(1, 2), CATMathVector2Df(1, 0), 1, 0.3f, 3)})}));
  EXPECT_EQ(w.types(), (std::vector<int>{11, 2, 2}));
}

TEST(Stroked_primitives, TheLineShiftMovesEachLinesItemsDownByItsShareOfTheFrame) {
  // Three equal lines and an arc at y = 10, with the classes then set by hand, so that each
  // difference after the call comes from the class or the line number alone.
  Walked w(9, "Text");
  w.run(custom_of({line_of({0, 10, 1, 10}), line_of({0, 10, 1, 10}), line_of({0, 10, 1, 10}),
                   new CAT2DArcCircleGP(CATMathPoint2Df(0, 10), 1, 0, 1)}));
  ASSERT_EQ(w.record->ngraphics, 4);
  w.record->graphics[0]->type = 12;
  w.record->graphics[1]->type = 12;
  w.record->graphics[2]->type = 11;
  w.record->graphics[3]->type = 4;
  // Line 2 of 3 in a frame 6 high moves down 4, line 1 down 2; a rendered
  // line does not move.
  stroked_line_shift(w.record, w.blocks.block(), 0, {2, 0, 2, 1}, 3, 6);
  EXPECT_NEAR(w.start(0).y, 6, 1e-9);
  EXPECT_NEAR(w.end(0).y, 6, 1e-9);
  EXPECT_NEAR(w.start(1).y, 10, 1e-9);
  EXPECT_NEAR(w.start(2).y, 10, 1e-9);
  EXPECT_NEAR(w.item(3).dim_graphics.dim_arc.origin.y, 8, 1e-9);
  // One line: nothing moves.
  stroked_line_shift(w.record, w.blocks.block(), 0, {2, 2, 2, 2}, 1, 6);
  // The items were already moved by the call before, so an unchanged value is 6 here and not 10.
  EXPECT_NEAR(w.start(0).y, 6, 1e-9);
}

TEST(Stroked_primitives, LineTypesGiveTheirFonts) {
  const int fonts[] = {-1, 1, 2, 6, 7, 3, 5, 7, -1};
  // Line types 1 to 7 have a font. The values just outside, 0 and 8, give -1. Types 4 and 7 share
  // font 7, so the table cannot be read backwards.
  for (int t = 0; t <= 8; ++t) EXPECT_EQ(stroked_line_font(t), fonts[t]) << t;
}

// ---------------------------------------------------------------- symbols

CAT2DArrowSymbolGP* arrow(float x, float y, float dx, float dy, float size, int type) {
  // The opening is given as a half angle whose tangent is 0.5, so the back corners lie half the
  // size to each side. Size 2 with the tip at (10, 20) along (1, 0) has its corners at (8, 19) and
  // (8, 21). The callers pass directions of length 1.
  return new CAT2DArrowSymbolGP(CATMathPoint2Df(x, y), CATMathVector2Df(dx, dy), size,
                                static_cast<float>(std::atan(0.5)), type);
}

// Every type, filled or not: symbol items only, solids only when filled,
// and nothing for the types without geometry.
TEST(Stroked_symbols, EveryTypeDrawsSymbolItemsOrNothing) {
  // The second list is the part of the first whose fill makes a facetted solid. Type 20 is in the
  // first list only: its filled circle is drawn as arcs inside each other and makes no entity,
  // even when filling is on.
  const std::vector<int> drawn = {1, 2, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 32};
  const std::vector<int> filled = {17, 23, 25, 32};
  for (int type = 0; type <= 34; ++type) {
    for (int fill : {0, 1}) {
      Walked w(9, "Unknown");
      w.walk.options.fill_arrows = fill;
      w.run(custom_of({arrow(5, 5, 0.6f, 0.8f, 2, type)}));
      const bool draws = std::find(drawn.begin(), drawn.end(), type) != drawn.end();
      const bool solid = fill && std::find(filled.begin(), filled.end(), type) != filled.end();
      EXPECT_EQ(w.record->ngraphics > 0, draws) << type << " " << fill;
      EXPECT_EQ(w.blocks.block()->num_ents > 0, solid) << type << " " << fill;
      for (int g = 0; g < w.record->ngraphics; ++g) {
        EXPECT_EQ(w.item(g).type, 3) << type;
        // This compares both ways. A type that is filled has solids as its only items, with no
        // outline left beside them, and in each other case no item may be a solid.
        EXPECT_EQ(w.item(g).sub_type == 4, solid) << type;
      }
    }
  }
}

TEST(Stroked_symbols, ArrowsAndSymbolsAreDrawnFromTheirFrame) {
  struct Case {
    const char* name;
    std::vector<CATGraphicPrimitive*> primitives;
    int fill;
    float u, v;                 // the rep's offset
    std::vector<double> lines;  // x0 y0 x1 y1 of each line item, in order
    int line_items;             // -1: as many as `lines` gives
    std::vector<double> radii;  // of the arcs, about (cx, cy)
    double cx, cy;
    int facets;                 // of the one facetted solid, 0 for none
    const char* logged;         // a line of the info channel, or null
  };
  // Half the square root of 2. The crossed circle of size 2 has radius 1, so its strokes end at
  // this distance from the centre in x and in y.
  const double h = 0.70710678;
  const float square[] = {0, 0, 4, 0, 4, 4, 0, 4};
  // The three sides of a triangle with its tip at (2, 0) and its back corners at (0, -1) and (0,
  // 1), in the order drawn. The two lists made from it put the lines drawn before the symbol in
  // front, because the comparison runs over the whole record.
  const std::vector<double> triangle = {2, 0, 0, -1, 0, -1, 0, 1, 0, 1, 2, 0};
  std::vector<double> after_line = {0, 0, 10, 0}, after_two = {0, 0, 10, 0, 0, 1, 10, 1};
  after_line.insert(after_line.end(), triangle.begin(), triangle.end());
  after_two.insert(after_two.end(), triangle.begin(), triangle.end());
  // The level's offset is (0, 0) except for the crossed circle, whose centre (10, 20) is moved by
  // (1, 2) to (11, 22). The filled circle of radius 1 is expected as four arcs at steps of a
  // quarter of the radius. The outlined filled arrow is checked by its 15 lines and not by their
  // places.
  Case cases[] = {
      {"open arrow (1, 0)", {arrow(10, 20, 1, 0, 2, 14)}, 0, 0, 0, {8, 19, 10, 20, 10, 20, 8, 21}, -1, {}, 0, 0, 0, nullptr},
      {"open arrow (-1, 0)", {arrow(10, 20, -1, 0, 2, 14)}, 0, 0, 0, {12, 21, 10, 20, 10, 20, 12, 19}, -1, {}, 0, 0, 0,
       nullptr},
      {"open arrow (0, 1)", {arrow(10, 20, 0, 1, 2, 14)}, 0, 0, 0, {11, 18, 10, 20, 10, 20, 9, 18}, -1, {}, 0, 0, 0,
       nullptr},
      {"filled arrow filled", {arrow(10, 20, 1, 0, 2, 17)}, 1, 0, 0, {}, 0, {}, 0, 0, 3, nullptr},
      {"filled arrow outlined", {arrow(10, 20, 1, 0, 2, 17)}, 0, 0, 0, {}, 15, {}, 0, 0, 0, nullptr},
      {"crossed circle", {new CAT2DSymbolGP(CATMathPoint2Df(10, 20), 21, 2)}, 0, 1, 2,
       {11 - h, 22 - h, 11 + h, 22 + h, 11 + h, 22 - h, 11 - h, 22 + h}, -1, {1}, 11, 22, 0, nullptr},
      {"filled circle", {new CAT2DSymbolGP(CATMathPoint2Df(10, 20), 20, 2)}, 1, 0, 0, {}, -1, {1, 0.75, 0.5, 0.25}, 10,
       20, 0, nullptr},
      // The arrow whose tip is one size along it from the first line's
      // start is that line's base, a triangle; at index 2 it is an arrow.
      {"arrow on its line", {line_of({0, 0, 10, 0}), arrow(2, 0, 1, 0, 2, 15)}, 0, 0, 0, after_line, -1, {}, 0, 0, 0,
       "Symbol Type: BLANKED_TRIANGLE\n"},
      {"arrow after two lines", {line_of({0, 0, 10, 0}), line_of({0, 1, 10, 1}), arrow(2, 0, 1, 0, 2, 15)}, 0, 0, 0,
       after_two, -1, {}, 0, 0, 0, nullptr},
      {"blanked circle after a polygon",
       {new CAT2DPolygonGP(square, 4, 0), new CAT2DSymbolGP(CATMathPoint2Df(2, 2), 19, 2)}, 0, 0, 0,
       {0, 0, 4, 0, 4, 0, 4, 4, 4, 4, 0, 4, 0, 4, 0, 0}, -1, {}, 0, 0, 0, nullptr},
      {"blanked circle alone", {new CAT2DSymbolGP(CATMathPoint2Df(2, 2), 19, 2)}, 0, 0, 0, {}, -1, {1}, 2, 2, 0,
       nullptr},
      {"type 40", {new CAT2DSymbolGP(CATMathPoint2Df(2, 2), 40, 2)}, 1, 0, 0, {}, -1, {}, 0, 0, 0,
       "Symbol Type: UNKNOWN\n"},
  };
  const Temp_folder folder("stroked_symbols");
  // The primitives are made once with the table and handed to the representation of their case, so
  // a case can be walked only once.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walked w(9, "Unknown");
    w.walk.options.fill_arrows = c.fill;
    Stroked_level level;
    level.u = c.u, level.v = c.v;
    auto* custom = new CAT2DCustomRep;
    for (CATGraphicPrimitive* gp : c.primitives) custom->AddGP(gp, CATGraphicAttributeSet());
    // The walk runs inside the capture, so the log holds the symbol words of this case alone. The
    // words are only compared for the cases that name one.
    const std::string log = progress_of(folder.path("symbols.log"), [&](std::FILE*) { w.run(custom, level); });
    std::vector<double> lines, radii;
    int solids = 0, line_items = 0;
    for (int g = 0; g < w.record->ngraphics; ++g) {
      const Gco_dim_graphics& item = w.item(g);
      // Items are sorted by their sub_type but stay in drawing order within each list, since the
      // expected coordinates are in drawing order too.
      if (item.sub_type == 0) {
        ++line_items;
        for (double v : {item.dim_graphics.dim_line.start.x, item.dim_graphics.dim_line.start.y,
                         item.dim_graphics.dim_line.end.x, item.dim_graphics.dim_line.end.y})
          lines.push_back(v);
      } else if (item.sub_type == 1) {
        radii.push_back(item.dim_graphics.dim_arc.radius);
        expect_at(item.dim_graphics.dim_arc.origin, c.cx, c.cy, "centre");
        // The circles must be whole, with the centre given in the case. Facets are counted on the
        // first solid only, while the counter goes on, so a second solid would fail the check
        // after the loop.
        EXPECT_NEAR(item.dim_graphics.dim_arc.end_angle, 2 * pi, 1e-9);
      } else if (item.sub_type == 4 && !solids++) {
        EXPECT_EQ(static_cast<const FCETSOL*>(w.blocks.slots()[item.dim_graphics.dim_fsol].entity)->nfac, c.facets);
      }
      // The lines before a symbol stay rendered lines: the rep made the
      // record's first items.
      EXPECT_EQ(item.type, g < static_cast<int>(c.primitives.size()) - 1 && c.logged != nullptr ? 11 : item.type);
    }
    EXPECT_EQ(solids, c.facets ? 1 : 0);
    // A count of 0 or more checks just the number of lines. With -1 the coordinates are compared,
    // and the sizes are asserted first because the loop indexes both lists.
    if (c.line_items >= 0) {
      EXPECT_EQ(line_items, c.line_items);
    } else {
      ASSERT_EQ(lines.size(), c.lines.size()) << testing::PrintToString(lines);
      for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_NEAR(lines[k], c.lines[k], 1e-5) << k;
    }
    ASSERT_EQ(radii.size(), c.radii.size());
    for (std::size_t k = 0; k < radii.size(); ++k) EXPECT_NEAR(radii[k], c.radii[k], 1e-9);
    if (c.logged) {
      EXPECT_TRUE(has(log, c.logged)) << log;
    }
  }
  // Words are also asked for codes outside the table: a negative one must give the unknown word
  // and not an index before its start.
  EXPECT_STREQ(stroked_symbol_word(-3), "UNKNOWN");
  EXPECT_STREQ(stroked_symbol_word(32), "DOUBLE_FILLED_ARROW");
}

// ---------------------------------------------------------------- texts

CAT2DGeometricTextGP* text_at(const wchar_t* text, float x, float y, float height, const char* font = "SSS1.font") {
  // The length is taken from the string, and the anchor and height are set apart from the level's
  // offset. A test can so place a text in its representation and still see what the walk adds to
  // it.
  CAT2DGeomTextAttributes attributes;
  attributes.anchor_x = x;
  attributes.anchor_y = y;
  attributes.height = height;
  return new CAT2DGeometricTextGP(text, static_cast<int>(std::wcslen(text)), CATFont::Find(font), attributes);
}

// The layer font's own strokes of the text, as line items would hold them
// (x0 y0 x1 y1 each), moved by (dx, dy).
std::vector<double> font_strokes(const wchar_t* text, float x, float y, float height, double dx, double dy) {
  // Gives the expected strokes without the walk: the font is tessellated directly with the same
  // anchor and height, so a test has to state nothing but the move. Without polylines the result
  // is empty.
  CAT2DGeomTextAttributes attributes;
  attributes.anchor_x = x;
  attributes.anchor_y = y;
  attributes.height = height;
  CATTess2DTextPolylineList* lines = nullptr;
  CATTess2DTextTriangleList* triangles = nullptr;
  CATFont::Find("SSS1.font")->Tessellate(0, static_cast<int>(std::wcslen(text)), text, attributes, nullptr, lines,
                                         triangles);
  std::vector<double> out;
  std::size_t at = 0;
  // The vertices of all polylines lie in one array as x and y in turn. A polyline of n points
  // takes 2n floats, and `at` is where the current one starts. It must be moved on by the full 2n
  // even if segments were left out.
  for (int p = 0; lines && p < lines->polyline_count; ++p) {
    const int n = lines->lengths[static_cast<std::size_t>(p)];
    for (int q = 0; q + 1 < n; ++q) {
      const float* v = lines->vertices.data() + at + 2 * q;
      // Segments of no length are left out, as the walk leaves them out. Otherwise the two lists
      // would differ in size.
      if (std::fabs(v[2] - v[0]) <= 1e-5f && std::fabs(v[3] - v[1]) <= 1e-5f) continue;
      out.insert(out.end(), {v[0] + dx, v[1] + dy, v[2] + dx, v[3] + dy});
    }
    at += 2 * static_cast<std::size_t>(n);
  }
  // Both lists are handed to the caller, so both are deleted here, the triangles too although
  // nothing is read from them.
  delete lines;
  delete triangles;
  return out;
}

// The x and y range of the font's strokes of the text.
std::vector<double> stroke_range(const wchar_t* text, float x, float y, float height) {
  // Takes the range over both ends of each stroke, returned as x low, x high, y low, y high. The
  // width of a text is therefore r[1] - r[0] and its height r[3] - r[2].
  const std::vector<double> s = font_strokes(text, x, y, height, 0, 0);
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
    x0 = std::min(x0, s[k]), x1 = std::max(x1, s[k]);
    y0 = std::min(y0, s[k + 1]), y1 = std::max(y1, s[k + 1]);
  }
  return {x0, x1, y0, y1};
}

// The render-text items of the record from `from` on, as font_strokes
// gives them.
std::vector<double> text_items(const Walked& w, int from = 0) {
  // Gives four numbers for each line item of class 12. In a text annotation a polygon's edges have
  // that class as well, so a frame of four corners adds 16 numbers to the text's own.
  std::vector<double> out;
  for (int g = from; g < w.record->ngraphics; ++g)
    if (w.item(g).type == 12 && w.item(g).sub_type == 0)
      out.insert(out.end(), {w.start(g).x, w.start(g).y, w.end(g).x, w.end(g).y});
  return out;
}

// An empty expectation is refused, because a font that gave no strokes would otherwise make the
// comparison pass without checking anything. The asserts leave this function only; the calling
// test goes on.
void expect_same(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  ASSERT_FALSE(want.empty()) << what;
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-4) << what << " " << k;
}

TEST(Stroked_texts, ATextAloneIsCentredOnItsRep) {
  Walked w(9, "Text");
  // The offset is the centre of the representation's box less half the width and height of the
  // strokes. For a centre at x = 4 and strokes 6 wide the move would be 4 - 3 = 1. It is added to
  // the strokes where they are drawn, so the anchor stays part of the result.
  auto* custom = custom_of({text_at(L"AB", 2, 1, 3)});
  CATMathPoint2Df centre;
  custom->GetBoundingElement().GetCenter(centre);
  const std::vector<double> r = stroke_range(L"AB", 2, 1, 3);
  w.run(custom);
  expect_same(text_items(w), font_strokes(L"AB", 2, 1, 3, centre.x - (r[1] - r[0]) / 2, centre.y - (r[3] - r[2]) / 2),
              "centred");
}

TEST(Stroked_texts, ATextIsJustifiedInItsRepsBox) {
  // The line of length 40 makes the box much wider than the text, which keeps the three results
  // apart. Centred, the move is half the box's width less half the text's. To the right, it takes
  // the text's right edge to the box's. To the left, it is 2 % of the text's width. There is no
  // move in y.
  for (char j : {'c', 'r', 'l'}) {
    Walked w(9, "Text");
    w.walk.horiz_just = j;
    auto* custom = custom_of({text_at(L"AB", 2, 1, 3), line_of({0, 0, 40, 0})});
    float rx0 = 0, rx1 = 0, ry0 = 0, ry1 = 0;
    custom->GetBoundingElement().GetParameters(rx0, rx1, ry0, ry1);
    const std::vector<double> r = stroke_range(L"AB", 2, 1, 3);
    const double ws = r[1] - r[0];
    const double dx = j == 'c' ? (rx1 - rx0) / 2 - ws / 2 : j == 'r' ? rx1 - r[1] : 0.02 * ws;
    w.run(custom);
    expect_same(text_items(w), font_strokes(L"AB", 2, 1, 3, dx, 0), std::string(1, j).c_str());
  }
}

TEST(Stroked_texts, ATextLeftOfThePreviousOneStartsALineThatMovesDownOneLine) {
  Walked w(9, "Text");
  const float frame[] = {0, 0, 0, 10, 40, 10, 40, 0};
  // B is drawn at x = 0, left of A at x = 10, and that alone makes it a new line, since both have
  // the same y and height. The polygon is 10 high, so with two lines the share of one is 10 / 2 =
  // 5.
  w.run(custom_of({text_at(L"A", 10, 5, 3), text_at(L"B", 0, 5, 3), new CAT2DPolygonGP(frame, 4, 0)}));
  // Left justified, each text moves right by 2 % of its width; the second,
  // on line 2 of 2, also down by half the frame's height.
  const std::vector<double> ra = stroke_range(L"A", 10, 5, 3), rb = stroke_range(L"B", 0, 5, 3);
  const std::vector<double> a = font_strokes(L"A", 10, 5, 3, 0.02 * (ra[1] - ra[0]), 0),
                            b = font_strokes(L"B", 0, 5, 3, 0.02 * (rb[1] - rb[0]), -5);
  // The polygon drawn last is a render-text outline too.
  std::vector<double> both = text_items(w);
  // The 16 numbers are the four edges of the frame. They are cut off before the strokes of the two
  // texts are compared separately.
  ASSERT_EQ(both.size(), a.size() + b.size() + 16);
  both.resize(a.size() + b.size());
  expect_same(std::vector<double>(both.begin(), both.begin() + static_cast<long>(a.size())), a, "first line");
  expect_same(std::vector<double>(both.begin() + static_cast<long>(a.size()), both.end()), b, "second line");
}

TEST(Stroked_texts, ALargerTextAtTheLeftEdgeTakesMoreLines) {
  Walked w(9, "Text");
  const float frame[] = {0, 0, 0, 12, 40, 12, 40, 0};
  w.run(custom_of({text_at(L"A", 5, 0, 3), text_at(L"B", 0, -10, 6), new CAT2DPolygonGP(frame, 4, 0)}));
  // Twice as high, B counts one line more: it is on line 2 of 3 and moves
  // down by two thirds of the frame's height.
  const std::vector<double> rb = stroke_range(L"B", 0, -10, 6);
  const std::vector<double> b = font_strokes(L"B", 0, -10, 6, 0.02 * (rb[1] - rb[0]), -8);
  // Just the number of A's strokes is needed here, to find where B's begin. Its place is not
  // checked, so its move is given as 0.
  const std::vector<double> a = font_strokes(L"A", 5, 0, 3, 0, 0);
  std::vector<double> all = text_items(w);
  ASSERT_EQ(all.size(), a.size() + b.size() + 16);
  expect_same(std::vector<double>(all.begin() + static_cast<long>(a.size()),
                                  all.begin() + static_cast<long>(a.size() + b.size())),
              b, "second text");
}

TEST(Stroked_texts, RoughnessFieldsPlaceTheirTexts) {
  struct Case {
    const wchar_t* text;
    const char* font;
    std::vector<std::string> fields;
    double dx, dy;  // in heights (3)
  } cases[] = {
      {L"X", "SSS1.font", {"", "", "", "X", "", "", ""}, 2, 4},
      {L"+", "SYM1.font", {"", "", "", "+", "", "", ""}, 2, 3.5},
      {L"\x22A5", "SSS1.font", {"", "", "", "", "", "", ""}, 0.5, 0},
      {L"0.8", "SSS1.font", {"", "", "0.8", "", "", "", ""}, -1.5, 0},  // less x_r, below
  };
  // The text is drawn at the origin with height 3, so "X" in field 3 must move by (2 * 3, 4 * 3) =
  // (6, 12). The same field written in the symbol font goes up by 3.5 * 3 = 10.5 instead. The
  // perpendicular sign gets its place although each field is empty.
  for (Case& c : cases) {
    Walked w(14, "Roughness");
    w.walk.fields = &c.fields;
    fdt_append_text(w.record, create_dimension2_text(0));
    Stroked_level level;
    level.child = 3;
    auto* text = text_at(c.text, 0, 0, 3, c.font);
    CATMathPoint2Df box[4];
    text->GetBoundingBox(box);
    // The arc after the text takes the text's offset.
    w.run(custom_of({text, new CAT2DArcCircleGP(CATMathPoint2Df(0, 0), 1, 0, 1)}), level);
    // A negative factor marks the value that ends at its place instead of starting there: "0.8"
    // moves by -1.5 * 3 = -4.5 and further left by the right edge of its own box.
    double dx = c.dx * 3, dy = c.dy * 3;
    if (c.dx < 0) dx -= box[1].x;
    // The circle is drawn about (0, 0) after the text, so its centre is the offset itself. This
    // avoids comparing strokes, which differ from font to font.
    const Gco_dim_graphics& arc = w.item(w.record->ngraphics - 1);
    ASSERT_EQ(arc.sub_type, 1);
    expect_at(arc.dim_graphics.dim_arc.origin, dx, dy, "placed");
  }
}

TEST(Stroked_texts, ASymbolFontsTextUndoesThePlacement) {
  for (const char* font : {"SYM1.font", "SSS1.font"}) {
    Walked w(9, "Text");
    w.walk.horiz_just = 'c';
    // U+00D8 takes two bytes in UTF-8, so the second text has four bytes for two characters. Both
    // passes draw the same things and differ in nothing but the font of that text.
    fdt_append_text(w.record, create_dimension2_text(0));
    w.run(custom_of({text_at(L"A", 0, 0, 3), text_at(L"\x00D8\x00D8", 10, 0, 3, font),
                     new CAT2DArcCircleGP(CATMathPoint2Df(0, 0), 1, 0, 1)}));
    // After a symbol font's text of more bytes than characters the arc
    // stays where it is drawn; after another font's it takes the text's
    // centring.
    const Gco_dim_graphics& arc = w.item(w.record->ngraphics - 1);
    ASSERT_EQ(arc.sub_type, 1);
    if (std::string(font) == "SYM1.font")
      expect_at(arc.dim_graphics.dim_arc.origin, 0, 0, font);
    else
      EXPECT_GT(std::fabs(arc.dim_graphics.dim_arc.origin.x), 1) << font;
  }
}

TEST(Stroked_texts, BothFormsKeepEachRepsTextsInASecondItem) {
  Walked w(9, "Text");
  w.walk.options.read_stroked = 2;
  w.walk.colour = 0x102030;
  w.record->ntext = 0;
  // Both texts of one representation go into one item. B starts left of A, so it is counted as a
  // second line: nlines is 2, and nline, which counts from 0, is 1 for B.
  w.run(custom_of({text_at(L"A\x00D8", 1, 2, 3), text_at(L"B", 0, -4, 3)}));
  ASSERT_EQ(w.record->ntext, 1);
  const Gco_char_block2* second = w.record->text[0];
  ASSERT_EQ(second->nstxt, 2);
  EXPECT_EQ(second->nlines, 2);
  const Gco_dim2_stxt* first = second->stxt[0];
  ASSERT_EQ(first->string->nchars, 2);
  EXPECT_EQ(first->string->gco_chars[0], 'A');
  // The character is kept as the one value 0xD8 and not as its two UTF-8 bytes, so nchars equals
  // the number of characters.
  EXPECT_EQ(first->string->gco_chars[1], 0xD8);
  EXPECT_EQ(first->params.font_id, -2);
  EXPECT_STREQ(first->params.font_name, "SSS1.font");
  EXPECT_EQ(first->params.colour, 0x102030);
  EXPECT_DOUBLE_EQ(first->origin.x, 1);
  EXPECT_DOUBLE_EQ(first->params.height, 3);
  EXPECT_EQ(second->stxt[1]->nline, 1);
}

// ---------------------------------------------------------------- the walk

TEST(Stroked_walk, NestedBagsPlaceTheirChildrensItemsInnerFirst) {
  Walked w(9, "Unknown");
  // The inner bag moves by (1, 0), the outer one turns by 90 degrees and
  // moves by (0, 5).
  w.run(holding(new CAT2DBagRep(turned(0, 1, -1, 0, 0, 5)),
                {holding(new CAT2DBagRep(turned(1, 0, 0, 1, 1, 0)),
                         {custom_of({line_of({0, 0, 1, 0}),
                                     new CAT2DArcCircleGP(CATMathPoint2Df(0, 0), 2, 0, 1)})})}));
  ASSERT_EQ(w.record->ngraphics, 2);
  expect_at(w.start(0), 0, 6, "line start");
  expect_at(w.end(0), 0, 7, "line end");
  const Gco_arc2d& arc = w.item(1).dim_graphics.dim_arc;
  expect_at(arc.origin, 0, 6, "arc centre");
  // An arc is placed by its centre and its angles: the turn adds pi / 2 to both ends, and the
  // radius stays 2.
  EXPECT_NEAR(arc.start_angle, pi / 2, 1e-6);
  EXPECT_NEAR(arc.end_angle, 1 + pi / 2, 1e-6);
  EXPECT_NEAR(arc.radius, 2, 1e-9);
}

TEST(Stroked_walk, ANoteObjectsAngleIsItsBagsTurn) {
  struct Case {
    const char* name;
    CAT3x3Matrix matrix;
    const char* fixed;  // environment variable set
    double angle;
  } cases[] = {{"NOA", turned(-1, 0, 0, -1), nullptr, pi},
               {"NOA", turned(0, -1, 1, 0), nullptr, -pi / 2},
               {"NOA", turned(0.8f, 0.6f, -0.6f, 0.8f), nullptr, std::atan(0.75)},
               {"NOA", turned(-1, 0, 0, -1), "VX_CATIA5_SET_DIM_ANGLE", 0.25},
               {"Text", turned(-1, 0, 0, -1), nullptr, 0.25}};
  for (const Case& c : cases) {
    // The variable is set for the walk of its own case only. Left in place, it would keep the
    // angles of later cases fixed too.
    if (c.fixed) setenv(c.fixed, "1", 1);
    Walked w(27, c.name);
    // A start value that no matrix in the table gives. It must survive when the variable is set,
    // and also for a "Text" of the same dim_type 27, which shows that the name decides.
    w.record->dim_angle = 0.25;
    w.run(holding(new CAT2DBagRep(c.matrix), {custom_of({line_of({0, 0, 1, 0})})}));
    if (c.fixed) unsetenv(c.fixed);
    EXPECT_NEAR(w.record->dim_angle, c.angle, 1e-6) << c.name << " " << c.angle;
  }
  // Two bags turned by 90 degrees each, and a 2D-to-3D representation
  // turned in its plane by 90 degrees over a plain bag: its x and y are
  // the 2D part that counts.
  Walked twice(27, "NOA");
  // The angles of nested bags add up: 90 and 90 degrees give pi. The second walk has its only turn
  // in the 4x4 matrix, with a plain 3D bag above it and an unturned 2D bag below.
  twice.run(holding(new CAT2DBagRep(turned(0, 1, -1, 0)),
                    {holding(new CAT2DBagRep(turned(0, 1, -1, 0)), {custom_of({line_of({0, 0, 1, 0})})})}));
  EXPECT_NEAR(twice.record->dim_angle, pi, 1e-6);
  Walked planar(27, "NOA");
  auto* plane = new CAT2DTo3DRep(
      CAT4x4Matrix(CATMathVector(0, 1, 0), CATMathVector(-1, 0, 0), CATMathVector(0, 0, 1), CATMathPoint(0, 0, 0)));
  planar.run(holding(new CAT3DBagRep, {holding(plane, {holding(new CAT2DBagRep(CAT3x3Matrix()),
                                                                {custom_of({line_of({0, 0, 1, 0})})})})}));
  EXPECT_NEAR(planar.record->dim_angle, pi / 2, 1e-6);
}

TEST(Stroked_walk, TheFirstChildOnlyFlagWalksTheTopBagsFirstChild) {
  for (int only : {1, 0}) {
    // The flag acts on the children of the top representation. Each child has one line, so the
    // item count is the number of children walked.
    Walked w(11, "Simple datum");
    w.walk.first_child_only = only;
    w.run(holding(new CAT2DTo3DRep, {custom_of({line_of({0, 0, 1, 0})}), custom_of({line_of({0, 1, 1, 1})})}));
    EXPECT_EQ(w.record->ngraphics, only ? 1 : 2) << only;
  }
}

TEST(Stroked_walk, AFrameWhoseSecondChildStartsWithATextIsWalkedFromItsLastChild) {
  for (bool text : {true, false}) {
    Walked w(10, "Flatness");
    // Each child has a line at x equal to its index, so the x values show the order of the walk.
    // With the text it runs 2, 1, 0 and without it 0, 1, 2.
    CAT2DCustomRep* second = text ? custom_of({text_of(L"A"), line_of({1, 0, 1, 1})}) : custom_of({line_of({1, 0, 1, 1})});
    w.run(holding(new CAT2DBagRep, {custom_of({line_of({0, 0, 0, 1})}), second, custom_of({line_of({2, 0, 2, 1})})}));
    // The lines in the order walked, the text's strokes left out.
    std::vector<int> lines;
    for (int g = 0; g < w.record->ngraphics; ++g)
      if (w.item(g).type != 12) lines.push_back(g);
    ASSERT_EQ(lines.size(), 3u);
    // The middle child comes second in either direction, so lines[1] below is child 1 in both
    // passes.
    const double first = text ? 2 : 0, last = text ? 0 : 2;
    EXPECT_DOUBLE_EQ(w.start(lines[0]).x, first) << text;
    EXPECT_DOUBLE_EQ(w.start(lines[2]).x, last) << text;
    // The frame drawing's lines (child 1) are frame lines.
    EXPECT_EQ(w.item(lines[1]).type, 4);
  }
}

TEST(Stroked_walk, APlacedBagMovesItsItemsByItsOriginWhenPositionedGlobally) {
  for (int global : {1, 0}) {
    Walked w(9, "Text");
    w.walk.global_position = global;
    // The x and y of the origin go into the items. Its z of 30 has no place in a 2D item and is
    // not looked for there.
    w.run(holding(new CAT2DTo3DRep(CAT4x4Matrix(CATMathVector(1, 0, 0), CATMathVector(0, 1, 0), CATMathVector(0, 0, 1),
                                                CATMathPoint(10, 20, 30))),
                  {custom_of({line_of({0, 0, 1, 0})})}));
    ASSERT_EQ(w.record->ngraphics, 1);
    expect_at(w.start(0), global ? 10 : 0, global ? 20 : 0, "start");
  }
}

TEST(Stroked_walk, TheFramesTextsTakeTheirCellsMiddles) {
  // Tables for a frame of two rows: row 1 begins at child 4, row 2 at child 6, and the text below
  // is child 7. With cell borders at 0, 10, 20, 30 and 40 the middle of cell 1 is 15 and that of
  // cell 2 is 25.
  Stroked_gdt gdt;
  gdt.rows = 2;
  gdt.above_lines = 1;
  gdt.below_child = 7;
  gdt.row_symbol = {11, 11};
  gdt.row_has_value = {1, 1};
  gdt.row_first_child = {4, 6, 7, 0, 0, 0, 0};
  Stroked_cells cells;
  cells.cell_x = {0, 10, 20, 30, 40};
  std::vector<float> offsets;
  Stroked_cell_offsets cell(gdt);
  float offset = 0;
  // The object remembers its row between calls, so children must come in order, each with offset
  // first and after second. The offset returned for one child is passed in with the next. Skipping
  // `after` would leave the row behind.
  for (int c = 0; c < 8; ++c) {
    offset = cell.offset(c, offset, cells);
    offsets.push_back(offset);
    cell.after(c, cells);
  }
  // Children 0 .. 3 (the drawing and the text above) keep 0; row 1's two
  // texts the middles of cells 1 and 2; row 2, of the same symbol, the
  // middle of its cell and the first row's; the text below 0.
  EXPECT_EQ(offsets, (std::vector<float>{0, 0, 0, 0, 15, 25, 25, 0}));
  // Rows count from 0, and the text below must not open a third one.
  EXPECT_EQ(cell.row(), 1);
  // Without the cells, row 2 stands one past the frame's second x.
  Stroked_cell_offsets bare(gdt);
  Stroked_cells none;
  offset = 0;
  // Stops at child 6, the first child of row 2, so that the last offset is the one looked at.
  for (int c = 0; c < 7; ++c) {
    offset = bare.offset(c, offset, none);
    bare.after(c, none);
  }
  EXPECT_EQ(offset, 1);
}

// ---------------------------------------------------------------- the entry on the kept part

class Stroked_entry : public ::testing::Test {
 protected:
  // Each test starts from an empty session and its own document. The defaults of the read
  // arguments come first, since setting them later would undo the values that follow. Of these,
  // 107 asks for the UTF-8 form, 108 gives the stroked read mode and 141 asks for filled arrows.
  // Tests change them by the same numbers.
  void SetUp() override {
    caa_reset();
    reset_run_state();
    args.set_default_read_args();
    args.set_read_arg(23, 0);
    args.set_read_arg(103, 1);
    args.set_read_arg(107, 1);
    args.set_read_arg(108, 2);
    args.set_read_arg(141, 1);
    ASSERT_EQ(Create_Session("stroked", session), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(data + "/caa/stroked.CATPart"), document), S_OK);
    // A value from the surrounding environment would change where the origin goes, so it is
    // cleared. The macros are sent to the test's own folder, whose name is given with its closing
    // slash.
    unsetenv("VX_UG_SHIFT");
    setenv("VXC_TEMP_DIR", (folder.path() + "/").c_str(), 1);
  }
  // Runs after a failed SetUp too, hence the checks for a missing document or session. The
  // document is released before its session is deleted. Both variables are cleared so that they do
  // not reach the next test.
  void TearDown() override {
    unsetenv("VX_UG_SHIFT");
    unsetenv("VXC_TEMP_DIR");
    free_dimension2(&record);
    std::free(ids);
    if (document) document->Release();
    if (session) Delete_Session("stroked");
    caa_reset();
  }
  // Looks in the first set only; these lists count from 1. The match is by alias, and an empty
  // handle comes back if no annotation has the name.
  CATBaseUnknown_var annotation(const char* name) {
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var sets, annotations;
    root->GetSets(sets);
    CATVar<CATITPSSet>(sets[1])->GetTPSs(annotations);
    for (int i = 1; i <= annotations.Size(); ++i) {
      CATVar<CATIAlias> alias(annotations[i]);
      if (alias && alias->GetAlias().utf8() == name) return annotations[i];
    }
    return CATBaseUnknown_var();
  }
  // The entry on the annotation, the progress text kept.
  int stroke(const char* name, int dim_type, const char* type_text) {
    // Each call starts with a new record, so one test may call it repeatedly. The record is not
    // added to the block: the id passed is the slot it would take, the current entity count. Two
    // calls get the same id unless something was added in between.
    free_dimension2(&record);
    record = create_dimension2(0);
    record->dim_type = dim_type;
    colour = 0;
    // Starts at -1 so that an entry that never ran cannot pass for the result 0 the tests expect.
    // The handle is kept in a variable so that the annotation outlives the call.
    int result = -1;
    CATBaseUnknown_var a = annotation(name);
    progress = progress_of(folder.path("stroked.log"), [&](std::FILE* file) {
      result = RD_annotation_rep_CATIA5(file, args, a.get(), extents, blocks.block(), record, blocks.block()->num_ents,
                                        colour, 0, type_text, 0);
    });
    return result;
  }
  const Gco_dim_graphics& item(int g) const { return *record->graphics[g]; }
  int count_of_type(int type) const {
    int n = 0;
    for (int g = 0; g < record->ngraphics; ++g) n += item(g).type == type;
    return n;
  }

  catia5_read_args args;
  Test_block blocks{64};
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  DIMENSION2* record = nullptr;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int colour = 0;
  int* ids = nullptr;
  std::string progress;
  Temp_folder folder{"stroked_entry"};
};

TEST_F(Stroked_entry, AFramesTablesCountFilledBoxesAndTheValueFlagOfANegativeRow) {
  CATBaseUnknown_var frame = annotation("Position.1");
  ASSERT_TRUE(frame);
  Stroked_gdt gdt;
  // The children follow one another: row 1 starts at 4 and holds a box and a value, so row 2
  // starts at 6, and with a single text it ends before the text below at 7. Row 2 has a box count
  // of -1 and yet its value flag must be set, or that text would have no place.
  stroked_gdt_tables(frame.get(), false, gdt);
  EXPECT_EQ(gdt.rows, 2);
  EXPECT_EQ(gdt.above_lines, 1);
  EXPECT_EQ(gdt.row_boxes, (std::vector<int>{2, -1}));
  EXPECT_EQ(gdt.row_has_value, (std::vector<int>{1, 1}));
  // Row 1: its filled box and its value are texts 4 and 5; row 2 only its
  // value (6); the text below is child 7.
  ASSERT_GE(gdt.row_first_child.size(), 3u);
  EXPECT_EQ(gdt.row_first_child[0], 4);
  EXPECT_EQ(gdt.row_first_child[1], 6);
  EXPECT_EQ(gdt.row_first_child[2], 7);
  EXPECT_EQ(gdt.below_child, 7);
  EXPECT_EQ(gdt.row_first_child.size(), 3u + 4u + 2u);
  EXPECT_EQ(gdt.boxes, 4);
}

TEST_F(Stroked_entry, AFramesInnerLeadersGoAndTheOriginMovesIntoTheItemsUnlessVXUGShiftIsSet) {
  // The pass without the variable comes first because the second one sets it, and it then stays
  // set until TearDown.
  for (bool kept : {false, true}) {
    if (kept) setenv("VX_UG_SHIFT", "1", 1);
    ASSERT_EQ(stroke("Position.1", 10, "Positional"), 0) << progress;
    EXPECT_EQ(record->sub_type, 99);
    // The plane's text item, and one more of each text rep's texts (both
    // forms are read).
    ASSERT_EQ(record->ntext, 6);
    // The origin (100, 50) must appear in one place only. Either the items are moved by it and the
    // text item stands at (0, 0), or the text item holds it and the items stay as drawn. In both
    // places, the annotation would be moved twice.
    const Gco_char_block2* text = record->text[0];
    const double ox = kept ? 0 : 100, oy = kept ? 0 : 50;
    EXPECT_DOUBLE_EQ(text->origin.x, kept ? 100 : 0);
    EXPECT_DOUBLE_EQ(text->origin.y, kept ? 50 : 0);
    EXPECT_DOUBLE_EQ(text->orient[0][0], 1);
    EXPECT_DOUBLE_EQ(text->orient[2][2], 1);
    ASSERT_EQ(text->nstxt, 1);
    EXPECT_EQ(text->stxt[0]->string->nchars, 1);
    EXPECT_EQ(text->stxt[0]->string->gco_chars[0], ' ');
    // The five cell lines are the frame; of the two leaders the one inside
    // the frame went.
    EXPECT_EQ(count_of_type(4), 5);
    ASSERT_EQ(count_of_type(2), 1);
    for (int g = 0; g < record->ngraphics; ++g) {
      if (item(g).type != 2) continue;
      expect_at(item(g).dim_graphics.dim_line.start, 20 + ox, 3 + oy, "leader start");
      expect_at(item(g).dim_graphics.dim_line.end, 40 + ox, -5 + oy, "leader end");
    }
    // The extents follow the items and not the text item: the low corner is (0, -7) as drawn and
    // (100, 43) after the move.
    EXPECT_DOUBLE_EQ(extents[0], 0 + ox);
    EXPECT_DOUBLE_EQ(extents[1], -7 + oy);
  }
}

TEST_F(Stroked_entry, TheLinearDimensionIsClassedItsEllipsesDrawnAndItsTriangleFilled) {
  ASSERT_EQ(stroke("Linear.1", 0, "Linear"), 0) << progress;
  EXPECT_EQ(record->dim_type, 0);
  EXPECT_DOUBLE_EQ(record->text[0]->origin.z, 5);
  // Two extensions, the symbol's two segments, the leader, the line of a
  // repeated point in two segments, 20 + 19 ellipse segments; the filled
  // triangle one facetted solid.
  EXPECT_EQ(count_of_type(1), 2);
  // The classes add up to the whole record: 2 extensions, 1 leader, 2 dimension lines, 39 ellipse
  // segments, and 3 symbol items of which the last is the solid. The triangle is drawn last, so
  // its solid is the final item.
  EXPECT_EQ(count_of_type(2), 1);
  EXPECT_EQ(count_of_type(0), 2);
  EXPECT_EQ(count_of_type(11), 39);
  ASSERT_EQ(count_of_type(3), 3);
  EXPECT_EQ(item(record->ngraphics - 1).sub_type, 4);
  EXPECT_EQ(blocks.slots()[item(record->ngraphics - 1).dim_graphics.dim_fsol].header->entity_type, GCO_FCETSOL);
}

TEST_F(Stroked_entry, NoteObjectsTakeTheirBagsAnglesAndTheirTextsColour) {
  ASSERT_EQ(stroke("NOA.1", 27, "NOA"), 0) << progress;
  EXPECT_NEAR(record->dim_angle, pi, 1e-6);
  EXPECT_EQ(colour, 0x0080FF);
  ASSERT_EQ(record->ngraphics, 4);
  EXPECT_EQ(item(0).colour, 0x0080FF);
  // The rectangle turned over: its far corner at (-20, -5).
  expect_at(item(1).dim_graphics.dim_line.end, -20, -5, "corner");
  ASSERT_EQ(stroke("NOA.2", 27, "NOA"), 0) << progress;
  EXPECT_NEAR(record->dim_angle, -pi / 2, 1e-6);
  expect_at(item(0).dim_graphics.dim_line.end, 0, -10, "line end");
}

TEST_F(Stroked_entry, MacrosAreWrittenUnderTheDebugBitOnlyNamedByTheEntitysId) {
  ASSERT_EQ(stroke("NOA.1", 27, "NOA"), 0);
  // The block is empty, so a macro would have the id 0. The folder may hold the progress log by
  // now, which is why the missing name is enough.
  EXPECT_TRUE(fs::is_empty(folder.path()) || !fs::exists(Stroked_macro::path_for(0)));
  args.set_read_arg(0, 64);
  while (blocks.block()->num_ents < 17) blocks.add_empty();
  // The number in the file name is the entity count at the time of the call. The block was filled
  // up to 17 entities, and one more before the next note makes 18, so each note gets its own file.
  ASSERT_EQ(stroke("NOA.1", 27, "NOA"), 0);
  blocks.add_empty();
  ASSERT_EQ(stroke("NOA.2", 27, "NOA"), 0);
  const std::string m17 = folder.path("Macro_text_17.catvbs"), m18 = folder.path("Macro_text_18.catvbs");
  EXPECT_EQ(Stroked_macro::path_for(17), m17);
  const std::string text17 = read_whole_file(m17), text18 = read_whole_file(m18);
  // rfind with a start of 0 finds the piece at the very beginning or not at all, so this checks
  // how the file starts.
  EXPECT_EQ(text17.rfind("Language=\"VBSCRIPT\"\nSub CATMain()\n", 0), 0u) << text17;
  EXPECT_TRUE(has(text17, "body1.name = \"PMI\"\n")) << text17;
  EXPECT_TRUE(has(text17, "Set bodies2 = body1.HybridBodies\nSet body2 = bodies2.Add()\nbody2.name = \"BagRep 1.0\"\n"))
      << text17;
  // Edges count from 0, so the rectangle's fourth side is "Edge 3 ". The second note has a single
  // line and must stop at "Edge 0 ".
  EXPECT_TRUE(has(text17, "hslpp1.name = \"Edge 3 \"\n")) << text17;
  // The points as drawn in the custom representation, before its bag
  // turns them.
  EXPECT_TRUE(has(text17, "Set hspc = hybridShapeFactory1.AddNewPointCoord(20, 5, 0)\n")) << text17;
  const std::string closing = "part1.Update\nEnd Sub\n";
  ASSERT_GT(text17.size(), closing.size());
  EXPECT_EQ(text17.substr(text17.size() - closing.size()), closing);
  EXPECT_TRUE(has(text18, "hslpp1.name = \"Edge 0 \"\n")) << text18;
  EXPECT_FALSE(has(text18, "Edge 1 ")) << text18;
  // A later run with the same id empties and rewrites the file.
  ASSERT_EQ(stroke("NOA.2", 27, "NOA"), 0);
  // Equal contents show that the file was emptied first. Appending would have doubled it.
  EXPECT_EQ(read_whole_file(m18), text18);
  // Only those files: none in the working folder either.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    files += entry.path().extension() == ".catvbs";
  EXPECT_EQ(files, 2);
}

TEST_F(Stroked_entry, AMacroNameThatIsALinkIsRefusedOnceAndTheStrokesStay) {
  // The block is empty, so the macro's name ends in 0, and a link of that name is put there first.
  // The warning must come, the file behind the link must keep its text, and the drawing itself
  // must go on as without a macro.
  args.set_read_arg(0, 64);
  const std::string target = folder.path("elsewhere.txt");
  { std::FILE* f = std::fopen(target.c_str(), "w"); std::fputs("keep\n", f); std::fclose(f); }
  fs::create_symlink(target, folder.path("Macro_text_0.catvbs"));
  ASSERT_EQ(stroke("NOA.2", 27, "NOA"), 0);
  EXPECT_EQ(record->ngraphics, 1);
  EXPECT_EQ(read_whole_file(target), "keep\n");
  EXPECT_TRUE(has(progress, "Warn: The annotation macro " + folder.path("Macro_text_0.catvbs") +
                                " is not the user's own regular file: no macro is written\n"))
      << progress;
}

TEST_F(Stroked_entry, AMacroSkipsASegmentUnderTheTolerance) {
  // The macro is driven directly here, from begin to finish, with the walk writing into it in
  // between. The fixture is needed only for the temporary folder. The first step of 0.000001 is
  // too short, so one line from there to x = 5 remains, both as an item and in the file.
  Stroked_macro macro;
  macro.begin();
  Walked w(9, "Unknown");
  w.walk.macro = &macro;
  w.run(custom_of({line_of({0, 0, 0.000001f, 0, 5, 0})}));
  ASSERT_EQ(w.record->ngraphics, 1);
  ASSERT_TRUE(macro.finish(5));
  const std::string text = read_whole_file(folder.path("Macro_text_5.catvbs"));
  std::size_t lines = 0;
  // The search goes on one character after each hit; without the step it would find the same place
  // for ever.
  for (std::size_t at = 0; (at = text.find("AddNewLinePtPt", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 1u) << text;
  EXPECT_TRUE(has(text, "hspc.name = \"Point 0s\"\n")) << text;
}

// ---------------------------------------------------------------- classified by the dimension line

// A dimension's drawn arcs after its dimension line is read: in the UTF-8
// form the one lying where the computed line runs becomes the dimension
// line and nothing is made; in the plain form the line is made as an item
// of its own and the drawn arcs stay rendered.
TEST_F(Stroked_entry, TheDrawnArcWhereTheDimensionLineRunsBecomesItInTheUtf8FormOnly) {
  CATVar<CATITPSDocument> root{CATBaseUnknown_var(document)};
  CATListValCATBaseUnknown_var sets;
  ASSERT_EQ(root->GetSets(sets), S_OK);
  CATVar<CATITPSSet> set(sets[1]);
  // The annotation is made in the test instead of being read from the document: its two names come
  // from the kind table, and the type, value and lines are then set by hand.
  const Caa_tps_kind* kind = caa_tps_kind(73);
  CATVar<CATITPS> made;
  ASSERT_EQ(set->CreateTPS("CATTPSNonSemanticDim", CATUnicodeString::from_utf8("Dimension.9"),
                           caa_tps_kind(kind->super_code)->identifier, kind->identifier, made),
            S_OK);
  CATBaseUnknown_var handle(made.get());
  CATVar<CATIDrwDimDimension> dimension(handle);
  ASSERT_TRUE(dimension);
  ASSERT_EQ(dimension->SetDimType(4), S_OK);
  ASSERT_EQ(dimension->SetValue(90), S_OK);
  // A quarter arc of radius 10 about the origin, from (10, 0) to (0, 10).
  Caa_dim_line_values line;
  line.points[0][0] = 10, line.points[1][1] = 10;
  ASSERT_EQ(dimension->SetDimLine(line), S_OK);
  Caa_ext_line_values ext;
  ext.points[0][0] = 10, ext.points[1][1] = 10;
  ASSERT_EQ(dimension->SetExtLines(ext), S_OK);
  const float quarter = static_cast<float>(pi / 2);
  // Two arcs about the same centre, of which only the one with radius 10 lies on the dimension
  // line set above. The one with radius 5 must stay a rendered line in both forms.
  auto* plane = holding(new CAT2DTo3DRep(CAT4x4Matrix()),
                        {custom_of({new CAT2DArcCircleGP(CATMathPoint2Df(0, 0), 10, 0, quarter),
                                    new CAT2DArcCircleGP(CATMathPoint2Df(0, 0), 5, 0, quarter)})});
  CAT3DBagRep* tree = holding(new CAT3DBagRep, {plane});
  CATVar<CATI3DGeoVisu> visu(handle);
  ASSERT_TRUE(visu);
  ASSERT_EQ(visu->SetRep(*tree), S_OK);
  // Given up once the annotation has the tree, which goes on being used by both passes below.
  tree->Destroy();
  for (int utf8 : {1, 0}) {
    SCOPED_TRACE(utf8);
    args.set_read_arg(107, utf8);
    ASSERT_EQ(stroke("Dimension.9", 2, "Dimension"), 0) << progress;
    // Two items mean that the drawn arc was taken over, three that the line was added behind the
    // drawn ones. The added one is an arc as well, from angle 0 to pi / 2, as computed from the
    // points (10, 0) and (0, 10).
    ASSERT_EQ(record->ngraphics, utf8 ? 2 : 3);
    EXPECT_EQ(item(0).type, utf8 ? 0 : 11);
    EXPECT_EQ(item(1).type, 11);
    EXPECT_NEAR(item(0).dim_graphics.dim_arc.radius, 10, 1e-6);
    EXPECT_NEAR(item(1).dim_graphics.dim_arc.radius, 5, 1e-6);
    if (!utf8) {
      const Gco_dim_graphics& line_item = item(2);
      EXPECT_EQ(line_item.type, 0);
      EXPECT_EQ(line_item.sub_type, 1);
      EXPECT_NEAR(line_item.dim_graphics.dim_arc.radius, 10, 1e-9);
      EXPECT_NEAR(line_item.dim_graphics.dim_arc.end_angle, pi / 2, 1e-9);
    }
  }
}

// ---------------------------------------------------------------- coordinate dimensions

TEST_F(Stroked_entry, CoordinateDimensionsAreBuiltFromTheirTextOrTakenFromTheirStrokes) {
  // The scale changes the unit word and leaves the number as it is: 12.5 is followed by mm at a
  // scale of 1 and by in at 25.4. A null text means that no entity is made, while the empty one in
  // the last case marks the stroked form, whose text is not compared.
  struct Case {
    const char* name;
    int utf8;
    double scale;
    const char* text;  // null: no entity
    int orientation;
    double angle;
  } cases[] = {
      {"Coordinate.1", 1, 1.0, "X = 12.5 mm\nY = 3 mm", 3, pi / 6},
      {"Coordinate.1", 1, 25.4, "X = 12.5 in\nY = 3 in", 3, pi / 6},
      {"Coordinate.2", 1, 1.0, "X = 1 mm\nY = 2 mm\nZ = 3 mm", 0, 0},
      {"Coordinate.3", 1, 1.0, nullptr, 0, 0},
      {"Coordinate.1", 0, 1.0, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " utf8 " + std::to_string(c.utf8) + " scale " + std::to_string(c.scale));
    args.set_read_arg(107, c.utf8);
    // The scale is shared by the whole reader. It is put back right after the call, before the
    // first assert that could leave the test.
    reader_state.read_model_scale = c.scale;
    // The warning names the id the dimension would have had, which is the count before the call.
    // The count must not change when nothing is made.
    const int before = blocks.block()->num_ents;
    CATBaseUnknown_var a = annotation(c.name);
    int id = -1;
    progress = progress_of(folder.path("coordinates.log"), [&](std::FILE* file) {
      id = VXC_RD_CATIA5_FDT_coordinate_dimension_wrapper(file, args, blocks.block(), -1, a.get());
    });
    reader_state.read_model_scale = 1.0;
    if (!c.text) {
      EXPECT_EQ(id, -1);
      EXPECT_EQ(blocks.block()->num_ents, before);
      EXPECT_TRUE(has(progress, "Warn: Omitting Coordinate Dimension GCO ID " + std::to_string(before) +
                                    " - No value found."))
          << progress;
      continue;
    }
    ASSERT_GE(id, 0) << progress;
    const auto* dimension = static_cast<const DIMENSION2*>(blocks.slots()[id].entity);
    EXPECT_EQ(dimension->dim_type, 8);
    ASSERT_EQ(dimension->ntext, 1);
    CATUnicodeString tag;
    // Both getters return 0 when the attribute is there. The two forms are opposites: the one
    // built from text has a tag and no colour, the stroked one a colour and no tag.
    const bool tagged = VXC_get_gco_data_tag(blocks.slots(), id, tag) == 0;
    int pair[2] = {0, 0};
    const bool coloured = get_colour_attribute(blocks.slots(), id, &pair[0], &pair[1]) == 0;
    if (!c.utf8) {
      // The stroked form: its strokes, its colour, no data tag.
      EXPECT_EQ(dimension->sub_type, 99);
      EXPECT_GT(dimension->ngraphics, 0);
      EXPECT_TRUE(coloured);
      EXPECT_FALSE(tagged);
      continue;
    }
    EXPECT_FALSE(coloured);
    EXPECT_TRUE(tagged);
    EXPECT_EQ(tag.utf8(), c.name);
    const Gco_char_block2* text = dimension->text[0];
    ASSERT_EQ(text->nstxt, 1);
    const Gco_char_string* string = text->stxt[0]->string;
    std::string bytes;
    for (int k = 0; k < string->nchars; ++k) bytes += static_cast<char>(string->gco_chars[k]);
    EXPECT_EQ(bytes, c.text);
    EXPECT_EQ(text->stxt[0]->origin_in_use, 1);
    EXPECT_EQ(text->text_orientation, c.orientation);
    EXPECT_NEAR(text->params.base_angle, c.angle, 1e-12);
  }
}

// ---------------------------------------------------------------- the read modes

class Stroked_modes : public Stroked_entry {
 protected:
  // Can be called again in the same test. The entities of earlier reads stay in the block, while
  // the list of ids is replaced; it is released with free, here or in TearDown. The progress file
  // belongs to the capture, so the walk gets a new one on each read.
  int read(int mode) {
    args.set_read_arg(108, mode);
    walk.progress = nullptr;
    walk.args = &args;
    walk.map_names = &map;
    walk.pmi_option = 1;
    walk.block = blocks.block();
    walk.groups = &groups;
    std::free(ids);
    ids = nullptr;
    int n = 0;
    progress = progress_of(folder.path("modes.log"), [&](std::FILE* file) {
      walk.progress = file;
      n = VXC_RD_CATIA5_FDT_wrapper(walk, document, ids);
    });
    return n;
  }
  // The DIMENSION2 of the tag, rendered or not (the last read's).
  int entity(const char* tag, bool rendered) {
    // Goes from the end so that the last read's entity is found before those of earlier reads.
    // Both forms of an annotation have the same tag, and the sub_type of 99 tells the rendered
    // one. The result is -1 if there is none.
    for (int i = blocks.block()->num_ents - 1; i >= 0; --i) {
      const HEntity_definition& slot = blocks.slots()[i];
      if (!slot.header || slot.header->entity_type != GCO_DIMENSION2) continue;
      CATUnicodeString t;
      if (VXC_get_gco_data_tag(blocks.slots(), i, t) != 0 || t.utf8() != tag) continue;
      if ((static_cast<DIMENSION2*>(slot.entity)->sub_type == 99) == rendered) return i;
    }
    return -1;
  }
  bool in_result(int id, int n) const {
    for (int i = 0; i < n; ++i)
      if (ids[i] == id) return true;
    return false;
  }
  CATListValCATUnicodeString map;
  VXC_Catia5_groups groups;
  Fdt_walk walk;
};

TEST_F(Stroked_modes, BothFormsAreLinkedTheRenderedOneOnlyOrTheSemanticOneOnly) {
  const int n = read(2);
  const int rendered = entity("Position.1", true), semantic = entity("Position.1", false);
  ASSERT_GE(rendered, 0) << pmi_lines(*blocks.block());
  ASSERT_GE(semantic, 0) << pmi_lines(*blocks.block());
  // The two forms name each other by slot id. The semantic one is hidden and missing from the
  // returned list, so it can be reached only through its rendered partner.
  EXPECT_EQ(VXC_get_integer_attribute(blocks.slots(), rendered, "SEMANTIC_PMI"), semantic);
  EXPECT_EQ(VXC_get_integer_attribute(blocks.slots(), semantic, "STROKED_PMI"), rendered);
  EXPECT_EQ(blocks.slots()[semantic].header->usage, 'g');
  EXPECT_EQ(blocks.slots()[semantic].header->visible, 'n');
  EXPECT_TRUE(in_result(rendered, n));
  EXPECT_FALSE(in_result(semantic, n));
  // The rendered record: its text item holds the plane, its facetted
  // solid names it, its colour is the walk's.
  const auto* record = static_cast<const DIMENSION2*>(blocks.slots()[rendered].entity);
  ASSERT_EQ(record->ntext, 6);
  EXPECT_DOUBLE_EQ(record->text[0]->orient[1][1], 1);
  const int linear = entity("Linear.1", true);
  ASSERT_GE(linear, 0);
  const auto* dimension = static_cast<const DIMENSION2*>(blocks.slots()[linear].entity);
  int solids = 0;
  for (int g = 0; g < dimension->ngraphics; ++g) {
    if (dimension->graphics[g]->sub_type != 4) continue;
    ++solids;
    // The solid is an entity of its own and has to name the record it fills. The dimension has one
    // filled triangle, hence one solid.
    EXPECT_EQ(VXC_get_integer_attribute(blocks.slots(), dimension->graphics[g]->dim_graphics.dim_fsol, "PARENT_PMI_ID"),
              linear);
  }
  EXPECT_EQ(solids, 1);
  const std::string lines = pmi_lines(*blocks.block());
  const int noa = entity("NOA.1", true);
  // The attribute is listed in decimal, so 0x0080FF appears as 33023.
  EXPECT_TRUE(has(lines, "attr " + std::to_string(noa) + " \"COLOUR\" 100 " + std::to_string(0x0080FF) + "\n"))
      << lines;
}

TEST_F(Stroked_modes, StrokedOnlyMakesTheRenderedRecords) {
  read(1);
  EXPECT_GE(entity("Position.1", true), 0);
  EXPECT_EQ(entity("Position.1", false), -1);
  // With no semantic partner there must be no link either, and a missing attribute reads as a
  // negative number.
  EXPECT_LT(VXC_get_integer_attribute(blocks.slots(), entity("Position.1", true), "SEMANTIC_PMI"), 0);
}

TEST_F(Stroked_modes, SemanticOnlyMakesNoRenderedRecord) {
  read(0);
  EXPECT_EQ(entity("Position.1", true), -1);
  EXPECT_GE(entity("Position.1", false), 0);
  EXPECT_EQ(entity("NOA.1", true), -1);
}

// ---------------------------------------------------------------- the kept part's symbols and texts

TEST_F(Stroked_modes, TheKeptArrowsOfEveryTypeAreDrawnAndTheFilledOnesSolidOnlyWhenFilled) {
  // One facetted solid for each fill: FILLED_ARROW and FILLED_TRIANGLE
  // one, FILLED_SQUARE and DOUBLE_FILLED_ARROW two.
  const int fills = 1 + 2 + 1 + 2;
  // Kept from the filled pass for the outlined one, so the loop must run with 1 before 0.
  int lines_filled = 0;
  for (int fill : {1, 0}) {
    SCOPED_TRACE(fill);
    args.set_read_arg(141, fill);
    read(2);
    // The block still holds the first pass's entities in the second pass; the search from the end
    // finds the one just read.
    const int id = entity("Symbols.1", true);
    ASSERT_GE(id, 0) << progress;
    const auto* record = static_cast<const DIMENSION2*>(blocks.slots()[id].entity);
    int solids = 0, symbol_lines = 0;
    for (int g = 0; g < record->ngraphics; ++g) {
      const Gco_dim_graphics& item = *record->graphics[g];
      if (item.type != 3) continue;
      if (item.sub_type == 0) ++symbol_lines;
      if (item.sub_type != 4) continue;
      ++solids;
      const int solid = item.dim_graphics.dim_fsol;
      EXPECT_EQ(blocks.slots()[solid].header->entity_type, GCO_FCETSOL);
      EXPECT_EQ(VXC_get_integer_attribute(blocks.slots(), solid, "PARENT_PMI_ID"), id);
    }
    EXPECT_EQ(solids, fill ? fills : 0);
    // Outlined, the filled types draw lines instead.
    if (fill)
      lines_filled = symbol_lines;
    else
      EXPECT_GT(symbol_lines, lines_filled);
    // Types 33, 34 and 40 are unknown.
    std::size_t unknown = 0;
    for (std::size_t at = 0; (at = progress.find("Symbol Type: UNKNOWN\n", at)) != std::string::npos; ++at) ++unknown;
    EXPECT_EQ(unknown, 3u) << progress;
    EXPECT_TRUE(has(progress, "Symbol Type: DOUBLE_FILLED_ARROW\n")) << progress;
  }
}

TEST_F(Stroked_modes, TheKeptSymbolFontsTextLeavesTheCircleAfterItWhereItIsDrawn) {
  read(2);
  const int id = entity("Symbols.1", true);
  ASSERT_GE(id, 0) << progress;
  const auto* record = static_cast<const DIMENSION2*>(blocks.slots()[id].entity);
  // The last two circles: after the SYM1.font text, then after the same
  // text in SSS1.font, which the centring moves.
  std::vector<const Gco_dim_graphics*> circles;
  for (int g = 0; g < record->ngraphics; ++g)
    if (record->graphics[g]->sub_type == 1) circles.push_back(record->graphics[g]);
  // Other symbols of this annotation draw circles too, so the two looked at are taken from the end
  // of the list.
  ASSERT_GE(circles.size(), 2u);
  const Gco_dim_graphics& symbol = *circles[circles.size() - 2];
  const Gco_dim_graphics& plain = *circles.back();
  expect_at(symbol.dim_graphics.dim_arc.origin, 0, -20, "after the symbol font");
  EXPECT_GT(std::fabs(plain.dim_graphics.dim_arc.origin.x), 1);
  EXPECT_NEAR(plain.dim_graphics.dim_arc.radius, 1, 1e-9);
}

TEST_F(Stroked_modes, TheKeptRoughnessFieldsOneToFourAndThePerpendicularSignTakeTheirPlaces) {
  read(2);
  const int id = entity("Roughness.2", true);
  ASSERT_GE(id, 0) << progress;
  const auto* record = static_cast<const DIMENSION2*>(blocks.slots()[id].entity);
  struct Field {
    const wchar_t* text;
    double dx, dy;  // in heights (3), less the text's right x when marked
    bool less_right;
  } fields[] = {{L"Ra 3.2", 0.5, 3, true}, {L"Rz 6.3", 0.5, 1.7, true}, {L"1.6", -1.5, 0, true},
                {L"M", 2, 4, false}, {L"\x22A5", 0.5, 0, false}};
  // The texts drawn at (0, 0) of height 3 and moved by their field's place
  // and the annotation's origin (50, 0).
  std::vector<double> want;
  // The first three end at their place, so their own right edge is taken off. "Ra 3.2" moves by
  // 0.5 * 3 = 1.5 less that edge, and up by 9. "M" moves by (6, 12). The 50 added in x is the
  // annotation's origin, which goes into the items.
  for (const Field& f : fields) {
    CAT2DGeomTextAttributes attributes;
    attributes.height = 3;
    CAT2DGeometricTextGP text(f.text, static_cast<int>(std::wcslen(f.text)), CATFont::Find("SSS1.font"), attributes);
    CATMathPoint2Df box[4];
    text.GetBoundingBox(box);
    const double dx = f.dx * 3 - (f.less_right ? box[1].x : 0), dy = f.dy * 3;
    const std::vector<double> strokes = font_strokes(f.text, 0, 0, 3, dx + 50, dy);
    want.insert(want.end(), strokes.begin(), strokes.end());
  }
  std::vector<double> got;
  for (int g = 0; g < record->ngraphics; ++g) {
    const Gco_dim_graphics& item = *record->graphics[g];
    if (item.type == 12 && item.sub_type == 0)
      got.insert(got.end(), {item.dim_graphics.dim_line.start.x, item.dim_graphics.dim_line.start.y,
                             item.dim_graphics.dim_line.end.x, item.dim_graphics.dim_line.end.y});
  }
  expect_same(got, want, "fields");
}

TEST_F(Stroked_modes, TheKeptFramesThreeLineTextAboveItStandsLineUnderLine) {
  read(2);
  const int id = entity("Position.2", true);
  ASSERT_GE(id, 0) << progress;
  const auto* record = static_cast<const DIMENSION2*>(blocks.slots()[id].entity);
  // The rendered texts in order: the three lines, then "A" and "0.2".
  const wchar_t* texts[] = {L"4X", L"TYP", L"ALL", L"A", L"0.2"};
  // Where each text is drawn before the walk places it. The upper three are 4 apart, and the last
  // two share the row of the frame.
  const float anchors[][2] = {{1, 15}, {1, 11}, {1, 7}, {22, 1}, {12, 1}};
  std::vector<double> got;
  for (int g = 0; g < record->ngraphics; ++g) {
    const Gco_dim_graphics& item = *record->graphics[g];
    if (item.type == 12 && item.sub_type == 0)
      got.insert(got.end(), {item.dim_graphics.dim_line.start.x, item.dim_graphics.dim_line.start.y,
                             item.dim_graphics.dim_line.end.x, item.dim_graphics.dim_line.end.y});
  }
  // Each text is its font's strokes moved as one: its offset read from its
  // first stroke.
  std::size_t at = 0;
  std::vector<double> bottoms;
  for (int t = 0; t < 5; ++t) {
    SCOPED_TRACE(t);
    const std::vector<double> own = font_strokes(texts[t], anchors[t][0], anchors[t][1], 3, 0, 0);
    ASSERT_LE(at + own.size(), got.size());
    // The move is taken from the first point alone and then applied to all strokes of the text. A
    // text whose strokes moved by different amounts fails the comparison below.
    const double dx = got[at] - own[0], dy = got[at + 1] - own[1];
    const std::vector<double> part(got.begin() + static_cast<long>(at), got.begin() + static_cast<long>(at + own.size()));
    expect_same(part, font_strokes(texts[t], anchors[t][0], anchors[t][1], 3, dx, dy), "moved as one");
    // The text's baseline where it is drawn.
    bottoms.push_back(anchors[t][1] + dy);
    at += own.size();
  }
  // Nothing may be left after the fifth text, so no stroke was drawn twice or belongs to another
  // text.
  EXPECT_EQ(at, got.size());
  // Line under line: each new line moves down from where it is drawn by
  // its strokes' height and the frame's margin of 2 (no line spacing), the
  // lowest above the frame's top (6, moved by the origin's 100).
  for (int t = 1; t < 3; ++t) {
    // As an example, for strokes 3 high the distance between two baselines would be 4 + 3 + 2 = 9:
    // the 4 between the anchors, the height of the lower text and the margin.
    const std::vector<double> r = stroke_range(texts[t], anchors[t][0], anchors[t][1], 3);
    EXPECT_NEAR(bottoms[static_cast<std::size_t>(t - 1)] - bottoms[static_cast<std::size_t>(t)],
                anchors[t - 1][1] - anchors[t][1] + (r[3] - r[2]) + 2, 1e-4)
        << t << " " << testing::PrintToString(bottoms);
  }
  EXPECT_GT(bottoms[2], 106);
  // The value and the box stand inside the frame's row.
  EXPECT_LT(bottoms[3], 106);
  EXPECT_LT(bottoms[4], 106);
}

// ---------------------------------------------------------------- the program

TEST(Stroked_program, TheFrameComesRenderedAndSemanticAndItsMacrosLieInTheTemporaryFolder) {
  const Temp_folder folder("stroked_program");
  const std::string dir = folder.path();
  // The program runs in the outer folder and writes its macros to this inner one, so a macro that
  // went to the working folder instead can be told apart.
  fs::create_directory(dir + "/tmp");
  // read_pmi reads both forms (read_stroked 2 is taken as read_stroked and
  // a word of its own).
  const std::string command = "cd " + dir + " && VXC_TEMP_DIR=" + dir + "/tmp/ " + std::string(CV5_GCV_PATH) + " " +
                              data + "/caa/stroked.CATPart s.gcv ascii read_pmi debug 64 > screen.txt 2>&1";
  const int status = std::system(command.c_str());
  // This says only that the shell ended normally, whatever its exit code. Whether the program
  // worked is shown by loading the file it wrote.
  ASSERT_TRUE(WIFEXITED(status));
  GCO_block_struct block{};
  ASSERT_GE(load_gco_file((dir + "/s.gcv").c_str(), &block), 0) << read_whole_file(dir + "/screen.txt");
  int rendered = -1, semantic = -1;
  for (int i = 0; i < block.num_ents; ++i) {
    CATUnicodeString tag;
    if (!block.gco_data[i].header || block.gco_data[i].header->entity_type != GCO_DIMENSION2 ||
        VXC_get_gco_data_tag(block.gco_data, i, tag) != 0 || tag.utf8() != "Position.1")
      continue;
    (static_cast<DIMENSION2*>(block.gco_data[i].entity)->sub_type == 99 ? rendered : semantic) = i;
  }
  ASSERT_GE(rendered, 0);
  ASSERT_GE(semantic, 0);
  EXPECT_EQ(VXC_get_integer_attribute(block.gco_data, rendered, "SEMANTIC_PMI"), semantic);
  EXPECT_EQ(VXC_get_integer_attribute(block.gco_data, semantic, "STROKED_PMI"), rendered);
  EXPECT_EQ(block.gco_data[semantic].header->visible, 'n');
  // The frame's filled arrowhead is a facetted solid naming it.
  int arrowheads = 0;
  for (int i = 0; i < block.num_ents; ++i)
    if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_FCETSOL &&
        VXC_get_integer_attribute(block.gco_data, i, "PARENT_PMI_ID") == rendered)
      ++arrowheads;
  EXPECT_EQ(arrowheads, 1);
  // Every facetted solid names the rendered record it fills: the linear
  // dimension's triangle, the frame's and Coordinate.1's arrowheads and
  // Symbols.1's six fills.
  int named = 0, solids_filled = 0;
  for (int i = 0; i < block.num_ents; ++i) {
    if (!block.gco_data[i].header || block.gco_data[i].header->entity_type != GCO_FCETSOL) continue;
    ++solids_filled;
    const int parent = VXC_get_integer_attribute(block.gco_data, i, "PARENT_PMI_ID");
    // The parent id is checked against the block before it is used as an index, as a missing
    // attribute reads as a negative number.
    named += parent >= 0 && parent < block.num_ents && block.gco_data[parent].header &&
             block.gco_data[parent].header->entity_type == GCO_DIMENSION2 &&
             static_cast<DIMENSION2*>(block.gco_data[parent].entity)->sub_type == 99;
  }
  // One for the linear dimension, one for the frame, one for Coordinate.1 and six for Symbols.1
  // make nine.
  EXPECT_EQ(solids_filled, 9);
  EXPECT_EQ(named, solids_filled);
  free_gco_block(&block);
  EXPECT_TRUE(fs::exists(dir + "/tmp/Macro_text_" + std::to_string(rendered) + ".catvbs"));
  int here = 0, there = 0;
  // The search goes through all folders below the outer one, so a macro written anywhere but in
  // tmp is counted as misplaced.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.path().extension() == ".catvbs") (entry.path().parent_path() == fs::path(dir + "/tmp") ? there : here)++;
  EXPECT_EQ(here, 0);
  EXPECT_EQ(there, 9);
  // The coordinate dimensions: Coordinate.1 in both forms, Coordinate.2
  // semantic only (it shows nothing).
  GCO_block_struct again_block{};
  ASSERT_GE(load_gco_file((dir + "/s.gcv").c_str(), &again_block), 0);
  int coordinates = 0;
  for (int i = 0; i < again_block.num_ents; ++i)
    if (again_block.gco_data[i].header && again_block.gco_data[i].header->entity_type == GCO_DIMENSION2 &&
        static_cast<DIMENSION2*>(again_block.gco_data[i].entity)->dim_type == 8)
      ++coordinates;
  free_gco_block(&again_block);
  // Two forms of Coordinate.1 and one of Coordinate.2. Coordinate.3 has no value and gives no
  // entity in either form.
  EXPECT_EQ(coordinates, 3);
  // Without filled arrows the arrowhead is outlined: no solid names it.
  const int again =
      std::system((command.substr(0, command.find(" > ")) + " dont_fill_pmi_arrows > screen2.txt 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(again));
  GCO_block_struct outlined{};
  ASSERT_GE(load_gco_file((dir + "/s.gcv").c_str(), &outlined), 0);
  int solids = 0;
  for (int i = 0; i < outlined.num_ents; ++i)
    solids += outlined.gco_data[i].header && outlined.gco_data[i].header->entity_type == GCO_FCETSOL;
  free_gco_block(&outlined);
  EXPECT_EQ(solids, 0);
  // Read semantic only without UTF-8, Coordinate.1 is its stroked form.
  const int plain = std::system(("cd " + dir + " && " + std::string(CV5_GCV_PATH) + " " + data +
                                 "/caa/stroked.CATPart p.gcv ascii read_part_pmi no_utf8 dont_read_stroked > "
                                 "screen3.txt 2>&1")
                                    .c_str());
  ASSERT_TRUE(WIFEXITED(plain));
  GCO_block_struct semantic_only{};
  ASSERT_GE(load_gco_file((dir + "/p.gcv").c_str(), &semantic_only), 0) << read_whole_file(dir + "/screen3.txt");
  int stroked_coordinates = 0;
  for (int i = 0; i < semantic_only.num_ents; ++i) {
    const HEntity_definition& slot = semantic_only.gco_data[i];
    if (!slot.header || slot.header->entity_type != GCO_DIMENSION2) continue;
    const auto* d = static_cast<const DIMENSION2*>(slot.entity);
    if (d->dim_type != 8) continue;
    // This read asks for no stroked forms, and yet a coordinate dimension comes out as one when
    // its text may not be UTF-8. It has a colour, like other rendered records. Only Coordinate.1
    // has strokes to take, hence a count of one.
    EXPECT_EQ(d->sub_type, 99);
    int first = 0, second = 0;
    EXPECT_EQ(get_colour_attribute(semantic_only.gco_data, i, &first, &second), 0);
    ++stroked_coordinates;
  }
  free_gco_block(&semantic_only);
  EXPECT_EQ(stroked_coordinates, 1);
}

}  // namespace
