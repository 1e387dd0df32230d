// Curves and points of JT parts: the draw style of the LINE_TYPE and
// LINE_WIDTH attributes, arcs put in order before they become wires and
// short ones left out by name, strings of two points straight and longer
// ones splines, points by position or as reference points by their gco
// ids.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "gco/records/point_conic_string.h"
#include "jt/geometry/jt_brep_writers.h"
#include "jt/geometry/jt_wireframe.h"
#include "jt/structure/jt_units.h"
#include "platform/jt/jtk_entities.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/jt_write/jt_layer_test.h"

namespace {

const double pi = 3.14159265358979323846;
// Identity axes: arcs lie in the xy plane with angle 0 on +x, which the cos and sin checks on the
// end points rely on.
const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class Jt_wireframe : public Jt_layer_test {};

// Centred on the origin. The returned slot number serves both as the index into the block and as
// the GCO id that the progress text names.
int add_arc(Test_block& b, double radius, double start, double end, const Slot_spec& spec = {}) {
  const double centre[3] = {0, 0, 0};
  return b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, radius, start, end, frame), spec);
}

// The points are flat x, y, z triples and the count is their number divided by three, so six
// values make a string of two points. The size has to be a multiple of three, as a remainder would
// be dropped by the division.
int add_polyline(Test_block& b, const std::vector<double>& points, const Slot_spec& spec = {}) {
  return b.add(GCO_STRING,
               create_string(STRING_ITEM_POINTS_ADDRESS, static_cast<int>(points.size() / 3), points.data(),
                             STRING_ITEM_END),
               spec);
}

TEST_F(Jt_wireframe, LineTypeAndWidthAttributesGiveTheDrawStyle) {
  // An empty type or width means that the attribute is not attached at all. The custom width is
  // expected for the named styles too: no LINE_WIDTH gives 2, the same as a stored 2, and only 5,
  // which has no named style here, gives JtkCUSTOM. Type 9 falls back to solid.
  struct Case {
    std::optional<int> type, width;
    int line_type, width_style;
    float custom;
  } cases[] = {
      {{}, {}, JtkWire::JtkSOLID, JtkWire::JtkNORMAL, 2},
      {2, {}, JtkWire::JtkDASHED, JtkWire::JtkNORMAL, 2},
      {3, {}, JtkWire::JtkDASHED_DOTTED_DOTTED, JtkWire::JtkNORMAL, 2},
      {4, {}, JtkWire::JtkCENTER_DASHED_DASHED, JtkWire::JtkNORMAL, 2},
      {5, {}, JtkWire::JtkDOTTED, JtkWire::JtkNORMAL, 2},
      {6, {}, JtkWire::JtkLONG_DASHED, JtkWire::JtkNORMAL, 2},
      {7, {}, JtkWire::JtkDASHED_DOTTED, JtkWire::JtkNORMAL, 2},
      {8, {}, JtkWire::JtkDASHED_DOTTED, JtkWire::JtkNORMAL, 2},
      {9, 1, JtkWire::JtkSOLID, JtkWire::JtkTHIN, 1},
      {1, 2, JtkWire::JtkSOLID, JtkWire::JtkNORMAL, 2},
      {{}, 3, JtkWire::JtkSOLID, JtkWire::JtkTHICK, 3},
      {{}, 5, JtkWire::JtkSOLID, JtkWire::JtkCUSTOM, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type.value_or(-1)) + " " + std::to_string(c.width.value_or(-1)));
    Test_block b;
    const int line = add_polyline(b, {0, 0, 0, 1, 0, 0});
    // This decoy shares the number 44444 with the two real attributes and comes first. A lookup by
    // number alone would take its 4 for the line type or width, and the row with neither attribute
    // would no longer come out solid and normal.
    b.add_ints(line, 44444, "OTHER", {4});
    if (c.type) b.add_ints(line, 44444, "LINE_TYPE", {*c.type});
    if (c.width) b.add_ints(line, 44444, "LINE_WIDTH", {*c.width});
    const Jt_line_style style = get_line_style(b.block(), line);
    EXPECT_EQ(style.line_type, c.line_type);
    EXPECT_EQ(style.width_style, c.width_style);
    EXPECT_EQ(style.width, c.custom);
    // The wire carries it.
    JtkWire* wire = WR_Wireframe_Brep_to_JT(b.block(), line);
    ASSERT_NE(wire, nullptr);
    int type = -1, width_style = -1;
    float width = 0;
    wire->getDrawStyle(type, width_style, width);
    EXPECT_EQ(type, c.line_type);
    EXPECT_EQ(width_style, c.width_style);
    EXPECT_EQ(width, c.custom);
  }
}

// Arcs by their stored angles: the span the wire runs (its curve from the
// start to the end point of the ordered record), or none.
TEST_F(Jt_wireframe, ArcsAreOrderedAndShortOnesLeftOut) {
  // The message about the arc left out is read back through progress_text(), so progress is opened
  // before the first wire is made.
  open_progress();
  struct Case {
    const char* what;
    double radius, start, end;
    // The writer changes the stored record itself. An end of 0 below a start of pi / 2 gains a
    // turn and becomes 2 * pi; a span 5e-5 short of a turn becomes exactly 0 to 2 * pi; a span of
    // 7, more than 6.283, is cut to one turn from the same start.
    double start_after, end_after;  // the record's angles afterwards
    bool wire;
  } cases[] = {
      {"end below its start", 2, pi / 2, 0, pi / 2, 2 * pi, true},
      {"within 1e-4 of a turn", 2, 1, 1 + 2 * pi - 5e-5, 0, 2 * pi, true},
      {"more than a turn", 2, 0.5, 0.5 + 7, 0.5, 0.5 + 2 * pi, true},
      {"a quarter", 2, 0, pi / 2, 0, pi / 2, true},
      {"0.001 mm long", 1, 0, 0.001, 0, 0.001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block b;
    const int arc = add_arc(b, c.radius, c.start, c.end);
    JtkWire* wire = WR_Wireframe_Brep_to_JT(b.block(), arc);
    // Read only after the writer has run, since the ordered angles are what is compared.
    const CONIC* after = static_cast<const CONIC*>(b[arc].entity);
    EXPECT_NEAR(after->start_angle, c.start_after, 1e-12);
    EXPECT_NEAR(after->end_angle, c.end_after, 1e-12);
    if (!c.wire) {
      EXPECT_EQ(wire, nullptr);
      // Radius 1 times 0.001 radians is a length of 0.001, printed with six decimals.
      EXPECT_NE(progress_text().find("Ignoring GCO_ID " + std::to_string(arc) + " : Arc length 0.001000\n"),
                std::string::npos)
          << progress_text();
      continue;
    }
    ASSERT_NE(wire, nullptr);
    JtkXYZCurve* curve = nullptr;
    wire->getCurve(curve);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->getType(), JtkCurve::CIRCULAR_ARC);
    std::vector<double> points;
    int dimension = 0;
    curve->getControlPoints(points, dimension);
    // At least two whole control points are needed, or the offset of the last one below would not
    // be a separate point.
    ASSERT_GE(points.size(), 2u * static_cast<std::size_t>(dimension));
    auto point = [&](std::size_t at) {
      // With four values per point the fourth is a weight, and the coordinates are divided by it;
      // otherwise the weight is 1.
      const double w = dimension == 4 ? points[at + 3] : 1;
      return std::vector<double>{points[at] / w, points[at + 1] / w};
    };
    // The outer control points are taken as the ends of the curve. For a full turn both fall on
    // the same place, (2, 0) for 0 to 2 * pi at radius 2, so there the angle checks above are what
    // tell the span.
    const std::vector<double> first = point(0), last = point(points.size() - static_cast<std::size_t>(dimension));
    EXPECT_NEAR(first[0], c.radius * std::cos(c.start_after), 1e-9);
    EXPECT_NEAR(first[1], c.radius * std::sin(c.start_after), 1e-9);
    EXPECT_NEAR(last[0], c.radius * std::cos(c.end_after), 1e-9);
    EXPECT_NEAR(last[1], c.radius * std::sin(c.end_after), 1e-9);
  }
}

TEST_F(Jt_wireframe, StringsOfTwoPointsAreStraightLongerOnesSplines) {
  Test_block b;
  const int two = add_polyline(b, {0, 0, 0, 3, 4, 0});
  // The middle point (3, 4) lies off the line from (0, 0) to (6, 0), so a straight curve could not
  // stand in for this string.
  const int three = add_polyline(b, {0, 0, 0, 3, 4, 0, 6, 0, 0});
  for (const auto& [id, type] : {std::pair{two, int(JtkCurve::STRAIGHT)}, std::pair{three, int(JtkCurve::SPLINE)}}) {
    JtkWire* wire = WR_Wireframe_Brep_to_JT(b.block(), id);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->getId(), id);
    JtkXYZCurve* curve = nullptr;
    wire->getCurve(curve);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->getType(), type);
  }
}

TEST_F(Jt_wireframe, PointsByPositionOrAsReferencePointsByTheirIds) {
  Test_block b;
  // Slots 0 to 16 are filled so that the point gets id 17, a number that differs from its
  // coordinates 1, 2 and 3; the two modes then cannot give the same vertices.
  for (int k = 0; k < 17; ++k) b.add_empty();
  const double at[3] = {1, 2, 3};
  const int point = b.add(GCO_POINT, create_point_at(at));
  ASSERT_EQ(point, 17);
  for (const int as_ref : {0, 1}) {
    SCOPED_TRACE(as_ref);
    run_settings.jt.create_point_as_ref = as_ref;
    JtkPointSet* set = JtkEntityFactory::createPointSet(JtkShape::JtkNONE, JtkShape::JtkPRIM);
    add_point_to_set(b.block(), point, set);
    ASSERT_EQ(set->numPrims(), 1);
    std::vector<float> vertices, colours;
    set->getPrim(0, &vertices, nullptr, &colours, nullptr);
    // A reference point carries its id in all three coordinates, so id 17 becomes (17, 17, 17) and
    // the real position does not appear among the vertices.
    const std::vector<float> expected = as_ref ? std::vector<float>{17, 17, 17} : std::vector<float>{1, 2, 3};
    EXPECT_EQ(vertices, expected);
    EXPECT_EQ(colours, (std::vector<float>{0, 0, 0}));  // black without a colour
  }
}

}  // namespace
