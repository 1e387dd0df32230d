// The write leg's surface creators: limits and frames from the face's box
// and the block's source system, records they change, refusals, and the
// created-geometry list.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/surface_creation.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/catia5_write/write_geometry_fixture.h"
#include "tests/support/catia5/write_geometry_probe.h"
#include "tests/support/curve_records.h"

namespace {

constexpr double pi = std::numbers::pi;

// A face whose 2D edge curves span the box (u from umin to umax, v from
// vmin to vmax).
struct Box_face {
  FACE* face;
  // A straight degree 1 curve from one corner to the opposite one is enough, since its extent in u
  // and v is the whole box. The arguments come corner by corner, umin, vmin, umax, vmax, not as
  // two ranges.
  Box_face(double umin, double vmin, double umax, double vmax) {
    face = create_face(CREATE_FACE_FULL, -1, 1, 1, 1, 1);
    face->nedges[0] = 1;
    face->edgecurve[0] = curve_fixtures::nurbs_pcurve(1, {{umin, vmin, 0, 1}, {umax, vmax, 0, 1}}, {0, 1});
  }
  // The face belongs to this object, so a Box_face must stay in scope until the creator it is
  // passed to has returned.
  ~Box_face() { free_face(&face); }
};

// The centre lies off the origin with three different coordinates, so a dropped or swapped offset
// shows up in the deviation checks.
const double centre[3] = {1, 2, 3}, ref_axis[3] = {1, 0, 0}, axis[3] = {0, 0, 1};

class Surface_creation : public Write_geometry_test {
 protected:
  // The source system is set on the block, not on the record, so it holds for everything in that
  // block. The returned id is the record's index there, 0 for the first one added.
  int add(Test_block& block, int type, void* record, int leg) {
    block.block()->read_leg = leg;
    return block.add(type, record);
  }
};

struct Cylinder_row {
  const char* name;
  int leg;
  // Corner order as in Box_face: {1, 0.5, 3, 2} is u from 1 to 3 along the axis and v from 0.5 to
  // 2 around it.
  double box[4];
  double length[2], angle[2];
  bool warns;
};

TEST_F(Surface_creation, cylinder_limits_by_source_system) {
  // Tripling keeps the middle: 1 to 3 has length 2, so one length is added at each end, giving -1
  // to 5. Mirroring maps v to 2pi - v and swaps the ends, so 0.5 to 2 becomes 2pi - 2 to 2pi -
  // 0.5. In the last row both angles are 1, so the start drops a full turn to 1 - 2pi.
  const Cylinder_row rows[] = {
      {"Cadds: axial range tripled, angles mirrored", 0, {1, 0.5, 3, 2}, {-1, 5}, {2 * pi - 2, 2 * pi - 0.5}, false},
      {"UG: the box", 5, {1, 0.5, 3, 2}, {1, 3}, {0.5, 2}, false},
      {"Granite: a full turn", 23, {1, 0.5, 3, 2}, {-1, 5}, {0, 2 * pi}, false},
      {"equal angles: a full turn ending there", 5, {1, 1, 3, 1}, {1, 3}, {1 - 2 * pi, 1}, true},
  };
  for (const Cylinder_row& row : rows) {
    SCOPED_TRACE(row.name);
    // The progress text keeps growing through the loop, so its length here is the offset from
    // which this row's messages are searched. Without it a warning from an earlier row would count
    // for this one.
    const std::string before = progress_text();
    Test_block block;
    const int id = add(block, GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, centre, ref_axis, axis), row.leg);
    Box_face face(row.box[0], row.box[1], row.box[2], row.box[3]);
    CATCylinder* c = wr_cylinder_surface_CATIA5(nullptr, options_, face.face, id, block.block(), factory_);
    // A null result would be dereferenced below, so this ends the whole test, and the rows after
    // it do not run.
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->GetLengthStart(), row.length[0], 1e-12);
    EXPECT_NEAR(c->GetLengthEnd(), row.length[1], 1e-12);
    EXPECT_NEAR(c->GetAngleStart(), row.angle[0], 1e-12);
    EXPECT_NEAR(c->GetAngleEnd(), row.angle[1], 1e-12);
    EXPECT_LT(written_surface_deviation(c, block.block(), id), 1e-12);
    // Comparing the search result with the flag checks both ways: the warning must appear for
    // equal angles and must be absent in the other rows.
    EXPECT_EQ(progress_text().find("Warn: Cylinder with same start and end angle\n", before.size()) != std::string::npos,
              row.warns);
  }
}

struct Cone_row {
  const char* name;
  int leg;
  double angle;
  bool made;
  // Not looked at when made is false, as the loop moves on before reading it.
  double semi_angle;
  // Null means the row makes no check on warnings, not that none may appear.
  const char* warning;
};

TEST_F(Surface_creation, cone_angles) {
  // The number after "giving" is pi/2 minus the cone angle: 0 prints 1.5708 and pi/2 prints 0.
  // Only the pi/2 case yields no surface. Negative angles come out with their sign dropped for all
  // three source systems.
  const Cone_row rows[] = {
      {"a cone angle", 5, pi / 6, true, pi / 6, nullptr},
      {"angle 0: a cylinder's rule", 5, 0, true, 0, "Warn: Cone angle 0 giving 1.5708\n"},
      {"angle pi/2: refused", 5, pi / 2, false, 0, "Warn: Cone angle 1.5708 giving 0\n"},
      {"negative, UG", 5, -pi / 6, true, pi / 6, nullptr},
      {"negative, Cadds", 0, -pi / 6, true, pi / 6, nullptr},
      {"negative, ProE", 22, -pi / 6, true, pi / 6, nullptr},
  };
  for (const Cone_row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string before = progress_text();
    // The creator may rewrite the record in the first block, so the second holds an untouched copy
    // with the same values. Comparing with the rewritten record alone would miss a change that
    // moved both it and the surface.
    Test_block block, original;
    const int id = add(block, GCO_CONE, create_cone(CREATE_CONE_FULL, 1.5, row.angle, centre, ref_axis, axis), row.leg);
    original.add(GCO_CONE, create_cone(CREATE_CONE_FULL, 1.5, row.angle, centre, ref_axis, axis));
    Box_face face(0, 0.5, 2, 2);
    CATCone* c = wr_cone_surface_CATIA5(nullptr, options_, face.face, id, block.block(), factory_);
    ASSERT_EQ(c != nullptr, row.made);
    if (row.warning) {
      EXPECT_NE(progress_text().find(row.warning, before.size()), std::string::npos) << progress_text();
    }
    if (!c) {
      EXPECT_NE(progress_text().find("Error: Creating Cone gco id 0", before.size()), std::string::npos);
      continue;
    }
    EXPECT_NEAR(c->GetSemiAngle(), row.semi_angle, 1e-12);
    // The surface of the record as it was, whatever the creator wrote back.
    EXPECT_LT(written_surface_deviation(c, original.block(), 0), 1e-9);
    EXPECT_LT(written_surface_deviation(c, block.block(), id), 1e-9);
  }
}

// With u up to 2 along the slant, the far end has radius 1.5 - 2 sin(pi/6) = 0.5 and lies 2
// cos(pi/6), about 1.732, further along z, at 4.732. Starting there with the axis reversed, the
// radius grows back towards 1.5, so the same cone is described with a positive angle.
TEST_F(Surface_creation, proe_negative_cone_record_moves_to_the_far_end) {
  Test_block block;
  const int id = add(block, GCO_CONE, create_cone(CREATE_CONE_FULL, 1.5, -pi / 6, centre, ref_axis, axis), 22);
  Box_face face(0, 0.5, 2, 2);
  ASSERT_NE(wr_cone_surface_CATIA5(nullptr, options_, face.face, id, block.block(), factory_), nullptr);
  const auto* c = static_cast<const CONE*>(block[id].entity);
  EXPECT_DOUBLE_EQ(c->angle, pi / 6);
  EXPECT_NEAR(c->radius, 0.5, 1e-12);
  EXPECT_NEAR(c->centre_point[2], 3 + 2 * std::cos(pi / 6), 1e-12);
  EXPECT_DOUBLE_EQ(c->centre_vector[2], -1);
}

TEST_F(Surface_creation, sphere_frame_turns_for_a_face_past_pi) {
  // The two values lie either side of pi, about 3.1416. At 4.0 the first direction flips from +x
  // to -x, and in that frame the range 0.5 to 4 reads as about -2.64 to 0.86, within half a turn
  // either way.
  for (double vmax : {3.0, 4.0}) {
    Test_block block;
    const int id = add(block, GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 2.0, centre, ref_axis, axis), 5);
    Box_face face(-1, 0.5, 1, vmax);
    CATSphere* s = wr_sphere_surface_CATIA5(nullptr, options_, face.face, id, block.block(), factory_);
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->GetAxis().GetFirstDirection().GetX(), vmax > pi ? -1 : 1);
    // The turned frame must not move the surface: it is still measured against the block's record.
    EXPECT_LT(written_surface_deviation(s, block.block(), id), 1e-12);
  }
}

TEST_F(Surface_creation, torus_limits_shift_for_proe_and_swap_for_cadds) {
  struct Row {
    int leg;
    double major_start, minor_start;
  } rows[] = {{22, 0.2 - 0.1, 0.5 - 0.1}, {5, 0.2, 0.5}, {0, 0.5, 0.2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.leg);
    Test_block block;
    const int id = add(block, GCO_TORUS, create_torus(CREATE_TORUS_FULL, -3.0, 1.0, centre, ref_axis, axis), row.leg);
    Box_face face(0.5, 0.2, 1.0, 0.4);
    CATTorus* t = wr_torus_surface_CATIA5(nullptr, options_, face.face, id, block.block(), factory_);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->GetMajorStart(), row.major_start, 1e-12);
    EXPECT_NEAR(t->GetMinorStart(), row.minor_start, 1e-12);
    // The record went in with a major radius of -3, so this shows that the creator writes the
    // positive value back into the block.
    EXPECT_DOUBLE_EQ(static_cast<const TORUS*>(block[id].entity)->major_radius, 3.0);
    EXPECT_LT(written_surface_deviation(t, block.block(), id), 1e-12);
  }
}

// A quarter of a ring, its major angles from pi/6 to 2pi/3: the written
// torus's limits lie over the face whatever the source system's frame
// (UG's is the block's; CATIA V5's and CATIA V4's are turned half a
// revolution about the axis), so the middle of the surface is the face's.
TEST_F(Surface_creation, a_torus_face_lies_within_its_surfaces_limits) {
  for (int leg : {5, 34, 1}) {
    SCOPED_TRACE(leg);
    Test_block block;
    const int id = add(block, GCO_TORUS, create_torus(CREATE_TORUS_FULL, 3.0, 1.0, centre, ref_axis, axis), leg);
    Box_face face(0.5, pi / 6, 1.5, 2 * pi / 3);
    CATTorus* t = wr_torus_surface_CATIA5(nullptr, options_, face.face, id, block.block(), factory_);
    ASSERT_NE(t, nullptr);
    // The span is 2pi/3 - pi/6 = pi/2 for each leg, so a turned frame may shift the limits but not
    // widen them.
    EXPECT_NEAR(t->GetMajorEnd() - t->GetMajorStart(), pi / 2, 1e-12);
    // The centre of the box in the record's own parameters: u is (0.5 + 1.5) / 2 and v is (pi/6 +
    // 2pi/3) / 2 = 5pi/12.
    const double middle[2] = {1.0, 5 * pi / 12};
    double want[9];
    ASSERT_EQ(eval_gco_surface(block.block(), id, 1, middle, want), 0);
    CATSurLimits limits;
    t->GetLimits(limits);
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    limits.GetExtremities(u0, v0, u1, v1);
    CATMathPoint at;
    // The midpoint is taken from the written surface's own limits, so the check does not depend on
    // where its angles start. Limits half a turn out would miss by at least 4, as no point of this
    // ring is nearer than 2 to the axis.
    ASSERT_TRUE(SUCCEEDED(t->EvalPoint(CATSurParam((u0 + u1) / 2, (v0 + v1) / 2), at)));
    const double s = catia5_write_unit_scale();
    // The record's point is scaled up to the written units and the distance scaled back, which
    // keeps the tolerance in the record's units.
    EXPECT_LT(at.DistanceTo(CATMathPoint(want[0] * s, want[1] * s, want[2] * s)) / s, 1e-9);
    EXPECT_LT(written_surface_deviation(t, block.block(), id), 1e-12);
  }
}

TEST_F(Surface_creation, srevolution_angles_snap_or_extend) {
  for (int extend : {0, 1}) {
    SCOPED_TRACE(extend);
    // Write argument 7 chooses between the two behaviours. At 0 the end angle, 5e-7 short of pi/2,
    // snaps to exactly pi/2 while 0.3 stays. At 1 both ends move outwards by pi/36, five degrees,
    // and the end is not snapped first.
    options_.set_write_arg(7, extend);
    Test_block block;
    // A line parallel to the z axis at distance 2, so the surface of revolution is a cylinder of
    // radius 2.
    const double axis_pts[6] = {0, 0, 0, 0, 0, 1}, line_pts[6] = {2, 0, 0, 2, 0, 1};
    STRING* axis_string = create_string(STRING_ITEM_LINE_ADDRESS, axis_pts, STRING_ITEM_END);
    void* g = create_string(STRING_ITEM_LINE_ADDRESS, line_pts, STRING_ITEM_END);
    GENERATOR* generator = create_generator(GENERATOR_MODE_COPY, GCO_STRING, &g);
    // The generator was made in copy mode, so the string can be released before the generator is
    // used.
    free_string(reinterpret_cast<STRING**>(&g));
    const int id = add(block, GCO_SREVOLUTION,
                       create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 2 * pi, &axis_string, &generator), 5);
    free_string(&axis_string);
    free_generator(&generator);
    Box_face face(0, 0.3, 1, pi / 2 - 5e-7);
    int status = 0;
    CATRevolutionSurface* s = wr_srevolution_CATIA5(nullptr, options_, face.face, id, block.block(), factory_, &status);
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->GetStartAngle(), extend ? 0.3 - pi / 36 : 0.3);
    EXPECT_DOUBLE_EQ(s->GetEndAngle(), extend ? pi / 2 - 5e-7 + pi / 36 : pi / 2);
    EXPECT_LT(written_surface_deviation(s, block.block(), id), 1e-12);
  }
}

TEST_F(Surface_creation, a_tcylinder_with_a_conic_directrix_is_refused) {
  Test_block block;
  const double vertex[3] = {0, 0, 0}, orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  void* directrix = create_conic(CONIC_MODE_ARC, vertex, 1.0, 0.0, 1.0, orient);
  void* generator = create_conic(CONIC_MODE_ARC, vertex, 2.0, 0.0, 1.0, orient);
  // Both curves are conics, yet the message expected below names the directrix. The record is the
  // first in its block, hence id 0 in that text.
  const int id = block.add(GCO_TCYLINDER, create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 1.0, int(GCO_CONIC), &directrix,
                                                           int(GCO_CONIC), &generator));
  free_conic(reinterpret_cast<CONIC**>(&directrix));
  free_conic(reinterpret_cast<CONIC**>(&generator));
  int status = 0;
  EXPECT_EQ(wr_tcylinder_CATIA5(nullptr, options_, nullptr, id, block.block(), factory_, &status), nullptr);
  // A refusal is reported three ways: a null surface, a status of 1 and a line in the progress
  // text.
  EXPECT_EQ(status, 1);
  EXPECT_NE(progress_text().find("Error: Invalid directix for tcylinder gco id 0 type CONIC\n"), std::string::npos)
      << progress_text();
}

TEST_F(Surface_creation, every_write_is_a_new_surface_at_the_next_list_position) {
  Test_block block;
  const int id = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, centre, ref_axis, axis));
  const int other = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  Created_geometry_list list;
  int tag = 0, status = 0;
  CATSurface* first = wr_surface_CATIA5(nullptr, options_, nullptr, id, block.block(), factory_, &tag, &list, &status);
  CATSurface* second = wr_surface_CATIA5(nullptr, options_, nullptr, id, block.block(), factory_, &tag, &list, &status);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // The tag starts at 0 and goes up by one for each surface made. Writing the same record again
  // overwrites its tg_id with the newer position, 2, while the list keeps both entries.
  EXPECT_EQ(tag, 2);
  EXPECT_EQ(block[id].tg_id, 2);
  EXPECT_EQ(list.size(), 2u);
  // A point is not a surface, so the dispatcher returns null and logs a warning with the record's
  // id, 1 as the second one added.
  EXPECT_EQ(wr_surface_CATIA5(nullptr, options_, nullptr, other, block.block(), factory_, &tag, &list, &status), nullptr);
  EXPECT_NE(progress_text().find("Warn: Unsupport surface gco id 1 type POINT\n"), std::string::npos) << progress_text();
}

}  // namespace
