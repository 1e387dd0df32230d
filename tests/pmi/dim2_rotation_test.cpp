// Rotation of dimensions and the extents attributes.
#include "pmi/prep/dim2_rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "tests/pmi/pmi_test.h"

namespace {

constexpr double PI = 3.141592653589793;
// The matrix and the arcs work in radians, but rotate_direction_angle takes and returns degrees.
double rad(double degrees) { return degrees * PI / 180.0; }

TEST_F(Pmi_test, RotationOfPointsAndDirections) {
  double m[9];
  EXPECT_NEAR(rotation_matrix_z(rad(90), m), 0.0, 1e-15);
  Gco_xy p{1.0, 0.0};
  EXPECT_EQ(apply_rotation(m, &p), 0);
  // The cosine of a rounded right angle is about 6e-17 and not zero, hence the tolerance.
  EXPECT_NEAR(p.x, 0.0, 1e-15);
  EXPECT_NEAR(p.y, 1.0, 1e-15);
  EXPECT_EQ(apply_rotation(m, nullptr), -1);
  struct Case {
    double angle;
    double by;
    double result;
  } cases[] = {{350, 20, 10}, {0, 90, 90}, {90, 90, 180}, {10, -20, 350}, {180, 180, 0}};
  // Sums are brought back into one turn: 350 + 20 = 370 becomes 10, and 10 - 20 = -10 becomes 350.
  for (const Case& c : cases) {
    rotation_matrix_z(rad(c.by), m);
    const double r = rotate_direction_angle(m, c.angle);
    EXPECT_NEAR(r, c.result, 1e-9) << c.angle << " by " << c.by;
    EXPECT_GE(r, 0.0);
    // The range is half open, so 360 itself must come out as 0. The 180 by 180 row is the delicate
    // one: a rounding result just below 360 would be in range and still miss the expected 0.
    EXPECT_LT(r, 360.0);
  }
}

TEST_F(Pmi_test, MatrixDumpOfTheExtents) {
  Test_block block;
  const int id = add_dimension2(block, build_dimension2_shape(Dim2_shape::note));
  double values[9] = {0, 0, 1, 0, 1, 1, 0, 1, 0};
  EXPECT_EQ(rotate_dim_extents(block.slots(), id, 0.0, values), 0);
  // The whole progress text is compared, so neither building nor adding the dimension may write to
  // it. An entry computed as -sin(0) would be -0.0 and print as -0.000000, so the zeros must also
  // be positive.
  EXPECT_EQ(progress_text(),
            "INFO : Rot matrix for angle 0.000000\n"
            "     : 1.000000 0.000000 0.000000\n"
            "     : 0.000000 1.000000 0.000000\n"
            "     : 0.000000 0.000000 1.000000\n");
}

// The start is brought into one turn and the end follows at the old sweep, so the end may pass a
// full turn: 0 to 90 turned by -45 runs from 315 to 405. Wrapping both ends separately would give
// 315 to 45, and a full circle would shrink to nothing.
TEST_F(Pmi_test, ArcsKeepTheirSweep) {
  struct Case {
    double start, end, by;  // degrees
    double new_start;
  } cases[] = {{0, 90, 90, 90},       // the quarter from 0 to 90 spans 90 to 180
               {0, 90, -45, 315},     // crossing 0: still a quarter, not three
               {0, 360, 30, 30},      // a full circle stays one
               {270, 360, 90, 0}};
  for (const Case& c : cases) {
    DIMENSION2* dim = create_dimension2(0);
    add_dim2_arc(dim, 0, {1.0, 0.0}, 2.0, rad(c.start), rad(c.end));
    rotate_dim2_graphics(dim, 0, rad(c.by));
    const Gco_arc2d& a = dim->graphics[0]->dim_graphics.dim_arc;
    EXPECT_NEAR(a.start_angle, rad(c.new_start), 1e-12) << c.start << " by " << c.by;
    // The difference is compared without any wrapping, so an end smaller than the start fails.
    EXPECT_NEAR(a.end_angle - a.start_angle, rad(c.end - c.start), 1e-12);
    // The centre turns about the origin of the dimension, not about itself: (1, 0) goes to (cos,
    // sin) of the angle.
    const double cx = std::cos(rad(c.by)), sx = std::sin(rad(c.by));
    EXPECT_NEAR(a.origin.x, cx, 1e-15);
    EXPECT_NEAR(a.origin.y, sx, 1e-15);
    free_dimension2(&dim);
  }
}

// Only the size of the base angle has to match the angle supplied, so -0.5 and 0.5 both allow a
// turn by 0.5 while 0.2 does not.
TEST_F(Pmi_test, RotationNeedsTheFirstTextAngle) {
  struct Case {
    double base;
    int rotated;
  } cases[] = {{-0.5, 1}, {0.5, 1}, {0.2, 0}};
  for (const Case& c : cases) {
    DIMENSION2* dim = build_dimension2_shape(Dim2_shape::linear);
    dim->text[0]->params.base_angle = c.base;
    const std::size_t before = progress_text().size();
    EXPECT_EQ(rotate_dim2(dim, 0.5), c.rotated);
    const std::string note = progress_text().substr(before);
    if (c.rotated) {
      // A rotation uses the base angle up: it is set to exactly 0, so a second call with the same
      // angle would find no match.
      EXPECT_EQ(dim->text[0]->params.base_angle, 0.0);
      // The line ends at (25.4, 0) before the turn, so its new y is 25.4 * sin(0.5), about 12.18.
      EXPECT_NEAR(dim->graphics[0]->dim_graphics.dim_line.end.y, 25.4 * std::sin(0.5), 1e-12);
      EXPECT_EQ(note, "");
    } else {
      // A refused rotation changes neither the angle nor the graphics, and the note is the sign of
      // it besides the return value of 0.
      EXPECT_EQ(dim->text[0]->params.base_angle, 0.2);
      EXPECT_EQ(dim->graphics[0]->dim_graphics.dim_line.end.y, 0.0);
      EXPECT_EQ(note,
                "INFO : dim2->base_angle (0.200000) differs in magnitude from rotate_angle supplied "
                "(0.500000)\n");
    }
    free_dimension2(&dim);
  }
}

// Every point of the dimension: text origins, absolute sub-text origins,
// line ends, arc centres and end points, symbol positions.
std::vector<double> points_of(const DIMENSION2* d) {
  std::vector<double> p;
  for (int t = 0; t < d->ntext; ++t) {
    p.push_back(d->text[t]->origin.x);
    p.push_back(d->text[t]->origin.y);
    // Sub-text origins are listed whether or not they are in use, so the number of values depends
    // only on the counts in the dimension.
    for (int j = 0; j < d->text[t]->nstxt; ++j) {
      p.push_back(d->text[t]->stxt[j]->origin.x);
      p.push_back(d->text[t]->stxt[j]->origin.y);
    }
  }
  for (int i = 0; i < d->ngraphics; ++i) {
    const Gco_dim_geometry& g = d->graphics[i]->dim_graphics;
    // Sub-type 0 is read as a line and any other value as an arc.
    if (d->graphics[i]->sub_type == 0) {
      p.insert(p.end(), {g.dim_line.start.x, g.dim_line.start.y, g.dim_line.end.x, g.dim_line.end.y});
    } else {
      const Gco_arc2d& a = g.dim_arc;
      // Arc ends are listed as points and not as angles, so angles a full turn apart compare as
      // equal. These angles are in radians.
      p.insert(p.end(), {a.origin.x, a.origin.y, a.origin.x + a.radius * std::cos(a.start_angle),
                         a.origin.y + a.radius * std::sin(a.start_angle),
                         a.origin.x + a.radius * std::cos(a.end_angle),
                         a.origin.y + a.radius * std::sin(a.end_angle)});
    }
  }
  for (int i = 0; i < d->nsymbols; ++i) {
    const Gco_dim2_term_symbol* s = d->term_symbols[i];
    // The symbol angle is in degrees and enters as a unit vector, so 0 and 360 don't look like a
    // difference.
    p.insert(p.end(), {s->position.x, s->position.y, std::cos(rad(s->angle)), std::sin(rad(s->angle))});
  }
  return p;
}

TEST_F(Pmi_test, RotatedAndBackEveryPointStays) {
  for (Dim2_shape shape : all_dim2_shapes) {
    DIMENSION2* dim = build_dimension2_shape(shape);
    // Absolute sub-text origins turn too.
    dim->text[0]->stxt[0]->origin_in_use = 1;
    dim->text[0]->stxt[0]->origin = {3.0, 4.0};
    const std::vector<double> before = points_of(dim);
    dim->text[0]->params.base_angle = 0.7;
    ASSERT_EQ(rotate_dim2(dim, -0.7), 1);
    // Without this check a rotation that moves nothing would pass the comparison at the end.
    EXPECT_NE(points_of(dim), before);
    // The first turn has set the base angle to 0, so it must be set again or the way back would be
    // refused.
    dim->text[0]->params.base_angle = -0.7;
    ASSERT_EQ(rotate_dim2(dim, 0.7), 1);
    const std::vector<double> after = points_of(dim);
    // The loop below indexes both lists by the size of one, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
      EXPECT_NEAR(after[i], before[i], 1e-12) << dim2_shape_name(shape) << " value " << i;
    free_dimension2(&dim);
  }
}

TEST_F(Pmi_test, RotatedExtentsAttributeOverwrittenNotAdded) {
  Test_block block;
  const int id = add_dimension2(block, build_dimension2_shape(Dim2_shape::note));
  const double first[9] = {1, 2, 3, 4, 5, 6, 7, 8, 0.5};
  const double second[9] = {9, 8, 7, 6, 5, 4, 3, 2, -0.25};
  ASSERT_EQ(put_dim_extent_rot_attr(block.slots(), id, first), 0);
  ASSERT_EQ(put_dim_extent_rot_attr(block.slots(), id, second), 0);
  // The attributes are read only after both calls; a count of 1 then shows that the second call
  // reused the entry of the first.
  const ATTRIBUTES* a = block[id].attributes;
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->count, 1);
  EXPECT_EQ(a->items[0].code, 444446);
  EXPECT_STREQ(a->items[0].name, "VX_ATTR_DIM_EXTENTS_ROT");
  EXPECT_EQ(a->items[0].class_, 'k');
  ASSERT_EQ(a->items[0].nvalues, 9);
  // The values are stored and not computed, so they must match exactly.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(a->items[0].values[i].d, second[i]);
}

TEST_F(Pmi_test, FrameExtentsAppendedToTheDimensionExtents) {
  Test_block block;
  const int id = add_dimension2(block, build_dimension2_shape(Dim2_shape::note));
  const Gco_xyz lo{1, 2, 3};
  const Gco_xyz hi{4, 5, 6};
  ASSERT_EQ(put_frame_extent_attr(block.slots(), id, &lo, &hi), 0);
  EXPECT_STREQ(block[id].attributes->items[0].name, "VX_ATTR_FRAME_EXTENTS");
  const Gco_xyz lo2{7, 8, 9};
  // This box has its low corner above its high one in each axis. It must come back just as given,
  // neither put in order nor merged with the first.
  ASSERT_EQ(put_frame_extent_attr(block.slots(), id, &lo2, &hi), 0);
  int boxes = 0;
  double* values = nullptr;
  // Each box takes six numbers, the low corner and then the high one, so two boxes fill 12. The
  // array is newly allocated and the caller frees it with gco_free.
  ASSERT_EQ(get_extent_boxes(block.slots(), id, &boxes, &values), 1);
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(std::vector<double>(values, values + 12),
            (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 5, 6}));
  gco_free(values);
  double min[3], max[3];
  ASSERT_EQ(get_attribute_30409(block.slots(), id, min, max), 1);
  // The 3 comes from the first box; the appended one has 9 in this place.
  EXPECT_EQ(min[2], 3.0);
  EXPECT_EQ(max[0], 4.0);
  Test_block none;
  const int bare = add_dimension2(none, build_dimension2_shape(Dim2_shape::note));
  // With no extents stored, the call returns 0 and must also reset the pointer, which still holds
  // the address of the array freed above.
  EXPECT_EQ(get_extent_boxes(none.slots(), bare, &boxes, &values), 0);
  EXPECT_EQ(values, nullptr);
}

}  // namespace
