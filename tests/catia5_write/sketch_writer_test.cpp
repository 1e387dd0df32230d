// The sketch writer: each kind of element made in the sketch (a near
// circle of an ellipse as a circle, other kinds passed over), a line's
// constraint, the axis line, each element's colour on its lines, and the
// trace under debug bit 0x40.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/geometry/sketch_writer.h"
#include "platform/caa/features/caa_sketch.h"
#include "tests/catia5_write/write_part_fixture.h"

namespace {

class Sketch_writer : public Write_part_test {};

sketch_elem element(int kind, double radius = 0, double minor = 0, int constraint = 0) {
  sketch_elem e;
  e.kind = kind;
  e.first[0] = 1;
  e.second[0] = kind == 0 ? 11 : 1;
  e.radius = radius;
  e.minor_radius = minor;
  e.end_angle = 3;
  e.constraint = constraint;
  e.colour = 0xff0000;
  return e;
}

TEST_F(Sketch_writer, elements_of_each_kind_with_constraints_axis_and_trace) {
  sketch_def s;
  s.origin[2] = 5;
  s.axis_line = sketch_axis_line{{0, 0}, {0, 10}};
  s.elements = {element(0, 0, 0, 1), element(1, 4), element(4, 10, 10.000001), element(4, 10, 5), element(7, 1)};
  options_.set_write_arg(write_slot::debug, 0x40);
  CATVar<CATISketchFactory> factory{CATBaseUnknown_var(document_)};
  std::vector<CATISpecObject_var> created;
  const CATISpecObject_var sketch = wr_sketch_CATIA5(nullptr, options_, s, factory.get(), created);
  ASSERT_TRUE(sketch);
  EXPECT_EQ(created.size(), 4u);
  EXPECT_EQ(features_under(sketch, "Line2D").size(), 1u);
  EXPECT_EQ(features_under(sketch, "Axis2D").size(), 1u);
  EXPECT_EQ(features_under(sketch, "Circle2D").size(), 2u);
  EXPECT_EQ(features_under(sketch, "Ellipse2D").size(), 1u);
  // The horizontal line keeps its constraint.
  CATVar<CATI2DConstraintFactory> constraints{CATBaseUnknown_var(sketch.get())};
  std::vector<int> types;
  ASSERT_EQ(constraints->GetConstraints(created[0], types), S_OK);
  EXPECT_EQ(types, std::vector<int>{CATCst2DType_Horizontal});
  const std::string text = progress_text();
  EXPECT_NE(text.find("Sketch: Line 1 0 to 11 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Sketch: Circle 1 0 rad 10 start 0 end 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Sketch: Ellipse 1 0 axis 1 0 rad 10 5 start 0 end 3\n"), std::string::npos) << text;
  // Each element keeps its colour as its own line colour.
  for (const CATISpecObject_var& made : created) {
    CATVar<CATIVisProperties> vis{CATBaseUnknown_var(made)};
    ASSERT_TRUE(vis);
    CATVisPropertiesValues values;
    unsigned red = 0, green = 0, blue = 0;
    EXPECT_EQ(vis->GetPropertiesAtt(values, CATVPColor, CATVPLine), S_OK) << made->GetType().utf8();
    EXPECT_EQ(values.GetColor(red, green, blue), S_OK);
    EXPECT_EQ(red * 65536 + green * 256 + blue, 0xff0000u) << made->GetType().utf8();
  }
  // The sketch is closed for edition again.
  CATVar<CATISketch> edited{CATBaseUnknown_var(sketch.get())};
  EXPECT_EQ(edited->CloseEdition(), S_FALSE);
}

}  // namespace
