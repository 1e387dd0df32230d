// The grooves, holes, slots, pipes, guided sweeps and vases of the feature
// writers: their sketches against worked values, then each feature made
// in a part on the body before it and measured against its closed form,
// and the writers' refusals and update failures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <regex>
#include <numbers>
#include <string>
#include <vector>

#include "catia5/write/features/feature_writers.h"
#include "catia5/write/features/groove_features.h"
#include "catia5/write/features/primitive_features.h"
#include "catia5/write/features/sketch_elements.h"
#include "catia5/write/features/slot_features.h"
#include "catia5/write/features/sweep_features.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/option_slots.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_topology.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "runtime/core/run_state.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"
#include "tests/catia5_write/primitive_fixture.h"
#include "tests/catia5_write/write_part_fixture.h"

namespace {

constexpr double pi = std::numbers::pi;

// One expected element: kind, first point (the centre of an arc), second
// point (line) or radius and angles (arc), constraint.
struct Elem {
  // The value picks how the other fields are read: expect_elements takes 0 as a line and anything
  // else as an arc. L writes 0 and A writes 1, and the same number must stand in the kind of the
  // writers' own sketch element.
  int kind;
  // A line uses a to d as its two end points and leaves e at 0. An arc uses a and b as its centre,
  // c as its radius, and d and e as start and end angles in radians.
  double a, b, c, d, e;
  // In the worked rows below, 1 goes with a line parallel to the sketch's first axis, 2 with one
  // parallel to its second axis, and 0 with slanted lines and arcs.
  int constraint;
};
Elem L(double u0, double v0, double u1, double v1, int constraint) { return {0, u0, v0, u1, v1, 0, constraint}; }
Elem A(double u, double v, double r, double start, double end) { return {1, u, v, r, start, end, 0}; }

// Elements are compared by position, so the order in which a writer draws its profile is part of
// what the tests hold fixed. A wrong element count ends only this helper: the calling test goes
// on, so a caller that indexes the elements itself needs its own size check.
void expect_elements(const sketch_def& s, const std::vector<Elem>& want) {
  ASSERT_EQ(s.elements.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const sketch_elem& e = s.elements[i];
    const Elem& w = want[i];
    EXPECT_EQ(e.kind, w.kind);
    EXPECT_EQ(e.constraint, w.constraint);
    EXPECT_EQ(e.colour, 0xFFFFFF);
    EXPECT_NEAR(e.first[0], w.a, 1e-9);
    EXPECT_NEAR(e.first[1], w.b, 1e-9);
    if (w.kind == 0) {
      EXPECT_NEAR(e.second[0], w.c, 1e-9);
      EXPECT_NEAR(e.second[1], w.d, 1e-9);
    } else {
      EXPECT_NEAR(e.radius, w.c, 1e-9);
      EXPECT_NEAR(e.start_angle, w.d, 1e-9);
      EXPECT_NEAR(e.end_angle, w.e, 1e-9);
    }
  }
}

void expect_vector(const double got[3], std::initializer_list<double> want, const char* what) {
  int i = 0;
  // The index steps on inside the comparison, before the message is built, so a failure names the
  // component counted from one. The list may hold at most three values, the length of the array it
  // is compared with.
  for (double w : want) EXPECT_NEAR(got[i++], w, 1e-9) << what << " " << i;
}

struct Info {
  // Owned by this object and released in the destructor, also when a failed ASSERT leaves the test
  // early.
  FEATURE_INFO* block;
  // Face 0 stands for no face: the count is then 0 and both lists are null. Otherwise the one id
  // serves as both lists, through the address of the constructor's own parameter, which is valid
  // only until the constructor returns.
  Info(const double origin[3], const double axis[3], const double reference[3], int face = 0)
      : block(create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, face ? 1 : 0, face ? &face : nullptr,
                                  face ? &face : nullptr, origin, axis, reference)) {}
  ~Info() { free_feature_info(&block); }
  // A copy would hold the same block, and the two destructors would then free it twice.
  Info(const Info&) = delete;
  Info& operator=(const Info&) = delete;
};

// A groove on the face of the block (added to it: its FACE and surface).
PRIMSOL* groove(int kind, double diameter, double width, double u, const double origin[3], const double axis[3],
                int face) {
  // A groove record gets no reference direction, so a zero vector goes in its place. The Info ends
  // with this function while the PRIMSOL goes to the caller, who either frees it with free_psol or
  // hands it to a Test_block.
  const double none[3] = {0, 0, 0};
  Info info(origin, axis, none, face);
  return static_cast<PRIMSOL*>(
      primitive_of(PSOL_GROOVE, create_pgrve(GCO_PSOL_MODE, info.block, kind, diameter, "", width, "", u, "")));
}
int face_on(Test_block& b, int type, void* surface) {
  // The surface has to be added first because the FACE record names it by its id. What comes back
  // is the id of the FACE, which is what a groove refers to, not that of the surface.
  const int id = b.add(type, surface);
  return b.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, id, 1, 1));
}
int cylinder_face(Test_block& b, double radius, const double centre[3], const double axis[3]) {
  // The reference direction is fixed at z, so the axis passed in must not lie along z. The callers
  // in these tests pass x.
  const double ref[3] = {0, 0, 1};
  return face_on(b, GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, radius, centre, ref, axis));
}

PRIMSOL* hole(int kind, double diameter, double depth, double tip, int through, double csink, double cbore,
              double cbore_depth, double csink_angle, const double origin[3], const double axis[3]) {
  // Only some arguments count for a given kind, and the tests pass 0 for the rest: kind 2 takes
  // csink and csink_angle, kind 3 takes cbore and cbore_depth. Depths run along the axis, so it
  // has to point into the material. The caller frees the result with free_psol.
  const double none[3] = {0, 0, 0};
  Info info(origin, axis, none);
  return static_cast<PRIMSOL*>(primitive_of(
      PSOL_HOLE, create_phole(GCO_PSOL_MODE, info.block, kind, diameter, "", depth, "", tip, "", through, csink, "",
                              cbore, "", cbore_depth, "", csink_angle, "")));
}

PRIMSOL* slot(int kind, double width, double depth, double distance, int through, double bottom_width,
              double bottom_depth, double u, double angle, const double origin[3], const double axis[3],
              const double x[3]) {
  // The reference direction carries the slot's length direction x. The distance is the overall
  // length with the rounded ends included, so a slot 4 wide and 10 long has its end centres 6
  // apart. Bottom width and depth matter to the T slot, u to the U slot, and angle to the
  // dovetail.
  Info info(origin, axis, x);
  return static_cast<PRIMSOL*>(primitive_of(
      PSOL_SLOT, create_pslot(GCO_PSOL_MODE, info.block, kind, width, "", depth, "", distance, "", through,
                              bottom_width, "", bottom_depth, "", u, "", angle, "")));
}

// ---- sketches against worked values ----------------------------------------------

class Turned_feature_sketches : public Gcv_test {
 protected:
  // The unit scale is set through a free function and outlives the fixture. Tests here change it
  // to 25.4, and a failed ASSERT can leave before they set it back, so it returns to 1 here or
  // later tests would measure in the wrong unit.
  void TearDown() override {
    set_catia5_write_unit_scale(1);
    Gcv_test::TearDown();
  }
};

TEST_F(Turned_feature_sketches, grooves_round_cylinders_and_cones) {
  Test_block b;
  b.add(GCO_DESIGN);
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0};
  const int cylinder = cylinder_face(b, 15, centre, x);
  const double origin[3] = {5, 0, 0};
  struct Row {
    const char* name;
    int kind;
    double diameter, width, u;
    std::vector<Elem> want;
  };
  // In the sketch, u runs along the cylinder's axis from the groove's origin and v is the distance
  // from that axis. Diameter 20 and width 4 give a floor at v = 10 from u = -2 to 2, closed at the
  // cylinder's radius 15. The ball end has radius 4 / 2 = 2, so its centre is at 10 + 2 = 12, or
  // at 20 - 2 = 18 in the bore. The U rounds its corners by u = 1 about centres at u = -2 and 2.
  const Row rows[] = {
      {"rectangular", 1, 20, 4, 0, {L(-2, 15, -2, 10, 2), L(-2, 10, 2, 10, 1), L(2, 10, 2, 15, 2), L(2, 15, -2, 15, 1)}},
      // Inside a bore of radius 15: the groove goes outwards.
      {"ball end in a bore",
       2,
       40,
       4,
       0,
       {L(-2, 15, -2, 18, 2), A(0, 18, 2, 0, pi), L(2, 18, 2, 15, 2), L(2, 15, -2, 15, 1)}},
      {"ball end",
       2,
       20,
       4,
       0,
       {L(-2, 15, -2, 12, 2), A(0, 12, 2, pi, 2 * pi), L(2, 12, 2, 15, 2), L(2, 15, -2, 15, 1)}},
      {"U",
       3,
       20,
       6,
       1,
       {L(-3, 15, -3, 11, 2), A(-2, 11, 1, pi, 3 * pi / 2), L(-2, 10, 2, 10, 1), A(2, 11, 1, 3 * pi / 2, 2 * pi),
        L(3, 11, 3, 15, 2), L(3, 15, -3, 15, 1)}},
      {"U in a bore",
       3,
       40,
       6,
       1,
       {L(-3, 15, -3, 19, 2), A(-2, 19, 1, pi / 2, pi), L(-2, 20, 2, 20, 1), A(2, 19, 1, 0, pi / 2),
        L(3, 19, 3, 15, 2), L(3, 15, -3, 15, 1)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PRIMSOL* p = groove(row.kind, row.diameter, row.width, row.u, origin, x, cylinder);
    sketch_def s;
    ASSERT_TRUE(groove_sketch(*p, b.block(), s));
    expect_elements(s, row.want);
    // The axis line is held by a pointer and has to be there before the next lines read through
    // it. The profile is turned about it: it lies at v = 0 and reaches one full width to either
    // side, here from -4 to 4 for a groove 4 wide.
    ASSERT_TRUE(s.axis_line);
    EXPECT_EQ(s.axis_line->start[0], -row.width);
    EXPECT_EQ(s.axis_line->end[0], row.width);
    EXPECT_EQ(s.axis_line->start[1], 0);
    // The sketch sits at the groove's own origin, 5 along the axis, not at the cylinder's centre.
    // The first axis follows the groove's axis and the second stands across it, which is what
    // makes v a radius.
    expect_vector(s.origin, {5, 0, 0}, "origin");
    expect_vector(s.first_axis, {1, 0, 0}, "first axis");
    expect_vector(s.second_axis, {0, 0, 1}, "second axis");
    // The sketch and the record are separate allocations, so both are released before the next row
    // makes its own.
    free_sketch_elements(s);
    free_psol(&p);
  }
  // A cone of radius 10 at its point, angle atan 0.25, along x; the
  // groove 8 along it: R = 10 + 0.25 x 8 = 12, f = 0.25 x 2 = 0.5.
  const double ref[3] = {0, 0, 1};
  const int cone = face_on(b, GCO_CONE, create_cone(CREATE_CONE_FULL, 10, std::atan(0.25), centre, ref, x));
  const double at8[3] = {8, 0, 0}, against[3] = {-1, 0, 0}, aside[3] = {0.6, 0.8, 0};
  struct Cone_row {
    const char* name;
    const double* axis;
    // Height of the profile's closing line, the same at both sides although the cone slants. With
    // R = 12 and f = 0.5 it is 12 + 0.5 = 12.5 for the first two axes and 12 - 0.5 = 11.5 for the
    // third.
    double top;  // T
  };
  // With the cone's axis h = 1; against it k = -1, h = 1; a third axis
  // differs but lies along it (dot above 0): k = h = -1.
  const Cone_row cones[] = {{"along", x, 12.5}, {"against", against, 12.5}, {"aside", aside, 11.5}};
  for (const Cone_row& row : cones) {
    SCOPED_TRACE(row.name);
    PRIMSOL* p = groove(1, 20, 4, 0, at8, row.axis, cone);
    sketch_def s;
    ASSERT_TRUE(groove_sketch(*p, b.block(), s));
    expect_elements(s, {L(-2, row.top, -2, 10, 2), L(-2, 10, 2, 10, 1), L(2, 10, 2, row.top, 2),
                        L(2, row.top, -2, row.top, 1)});
    free_sketch_elements(s);
    free_psol(&p);
  }
  // In inches every length by 25.4.
  set_catia5_write_unit_scale(25.4);
  // The record is made from the same numbers as in the first row; the scale comes in only when
  // groove_sketch turns it into a sketch. The cylinder's 15 becomes 381, the floor's 10 becomes
  // 254 and the origin's 5 becomes 127.
  PRIMSOL* p = groove(1, 20, 4, 0, origin, x, cylinder);
  sketch_def s;
  ASSERT_TRUE(groove_sketch(*p, b.block(), s));
  EXPECT_NEAR(s.elements[0].first[1], 15 * 25.4, 1e-9);
  EXPECT_NEAR(s.elements[1].first[1], 10 * 25.4, 1e-9);
  EXPECT_NEAR(s.origin[0], 5 * 25.4, 1e-9);
  free_sketch_elements(s);
  free_psol(&p);
}

TEST_F(Turned_feature_sketches, a_groove_without_a_turned_face_has_no_sketch) {
  Test_block b;
  b.add(GCO_DESIGN);
  const double zero[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int sphere = face_on(b, GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 5, zero, z, x));
  const int bare = b.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, 0, 1, 1));
  const int point = b.add(GCO_POINT, point_at(0, 0, 0));
  // The ids cover the ways a surface can be wanting: no face at all, a face on a sphere, a face
  // whose surface id is 0, an entity that is not a face, and an id far past the few entities of
  // this block.
  for (int face : {0, sphere, bare, point, 999}) {
    SCOPED_TRACE(face);
    PRIMSOL* p = groove(1, 20, 4, 0, zero, x, face);
    sketch_def s;
    const char* why = nullptr;
    // A refusal must give its reason through the last argument and leave the sketch without
    // elements, which is why nothing is freed here but the record. The calls above leave that
    // argument out, so it is optional.
    EXPECT_FALSE(groove_sketch(*p, b.block(), s, &why));
    EXPECT_NE(why, nullptr);
    EXPECT_TRUE(s.elements.empty());
    free_psol(&p);
  }
}

TEST_F(Turned_feature_sketches, holes_through_and_blind) {
  const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  // The countersunk through hole: its circle, then the counter profile.
  {
    PRIMSOL* p = hole(2, 10, 0, 0, 1, 20, 0, 0, 90, origin, up);
    const PHOLE& h = *static_cast<const PHOLE*>(p->primitive);
    // A through hole takes two sketches: the circle is cut through as a pocket, and the counter
    // profile is turned about the hole's axis as a groove.
    sketch_def circle, counter;
    hole_circle_sketch(h, circle);
    expect_elements(circle, {A(0, 0, 5, 0, 2 * pi)});
    EXPECT_FALSE(circle.axis_line);
    ASSERT_TRUE(hole_counter_sketch(h, counter));
    // The countersink has radius 20 / 2 = 10 at the top and narrows to the hole's 5 under half of
    // 90 degrees, so it is (10 - 5) / tan 45 = 5 deep. The profile is left open along the axis,
    // where the axis line lies.
    expect_elements(counter, {L(0, 0, 10, 0, 1), L(10, 0, 5, 5, 0), L(5, 5, 0, 5, 1)});
    ASSERT_TRUE(counter.axis_line);
    EXPECT_EQ(counter.axis_line->end[1], 1);
    expect_vector(counter.second_axis, {0, 0, 1}, "V");
    free_sketch_elements(circle);
    free_sketch_elements(counter);
    free_psol(&p);
  }
  // A counterbored through hole's counter: the bore 4 deep.
  {
    PRIMSOL* p = hole(3, 6, 0, 0, 1, 0, 10, 4, 0, origin, up);
    sketch_def counter;
    ASSERT_TRUE(hole_counter_sketch(*static_cast<const PHOLE*>(p->primitive), counter));
    // The bore of radius 5 goes down to 4, and the floor back to the axis is drawn in two parts
    // that meet at the hole's own radius of 3.
    expect_elements(counter, {L(0, 0, 5, 0, 1), L(5, 0, 5, 4, 2), L(5, 4, 3, 4, 1), L(3, 4, 0, 4, 1)});
    // One more than the bore's depth of 4. The countersunk hole above has a bore depth of 0 and
    // its line ends at 1.
    EXPECT_EQ(counter.axis_line->end[1], 5);
    free_sketch_elements(counter);
    free_psol(&p);
  }
  // Blind simple holes by their tip angle.
  struct Tip {
    // The angle is the full angle of the drill's tip in degrees, and end is where the profile
    // meets the axis.
    double angle, end;
    int constraint;
  };
  // Half of 118 degrees is 59, so the tip adds 5 / tan 59 = 3.004 to the depth of 30. Both 0 and
  // 180 mean a flat bottom: the last line then stays at 30 and carries the constraint of a line
  // along the first axis.
  for (const Tip& t : {Tip{118, 30 + 5 / std::tan(59 * pi / 180), 0}, Tip{0, 30, 1}, Tip{180, 30, 1}}) {
    SCOPED_TRACE(t.angle);
    PRIMSOL* p = hole(1, 10, 30, t.angle, 0, 0, 0, 0, 0, origin, up);
    sketch_def s;
    ASSERT_TRUE(hole_blind_sketch(*static_cast<const PHOLE*>(p->primitive), s));
    expect_elements(s, {L(0, 0, 5, 0, 1), L(5, 0, 5, 30, 2), L(5, 30, 0, t.end, t.constraint)});
    // The axis line ends at the drilled depth of 30 even when the tip reaches further down.
    EXPECT_EQ(s.axis_line->end[1], 30);
    free_sketch_elements(s);
    free_psol(&p);
  }
  // The reference by the axis's first component.
  struct Axis {
    double axis[3];
    double reference[3];
  };
  // A first component of 0.05 still takes x as the reference, while 0.5 takes z. The choice keeps
  // the reference well away from the axis, so that a direction at right angles to both can be
  // found.
  for (const Axis& a : {Axis{{0.05, 0, 1}, {1, 0, 0}}, Axis{{0.5, 0, 0.866}, {0, 0, 1}}}) {
    PRIMSOL* p = hole(1, 10, 30, 0, 1, 0, 0, 0, 0, origin, a.axis);
    sketch_def s;
    hole_circle_sketch(*static_cast<const PHOLE*>(p->primitive), s);
    expect_vector(s.second_axis, {a.reference[0], a.reference[1], a.reference[2]}, "P");
    // The length has to be checked by itself: for the axis (0.5, 0, 0.866) the cross product with
    // the reference z is only 0.5 long, so a direction built from it is a unit vector only after
    // scaling.
    EXPECT_NEAR(s.first_axis[0] * s.first_axis[0] + s.first_axis[1] * s.first_axis[1] + s.first_axis[2] * s.first_axis[2], 1, 1e-12);
    free_sketch_elements(s);
    free_psol(&p);
  }
  // In inches every length by 25.4, the angles as they are.
  {
    set_catia5_write_unit_scale(25.4);
    const double at[3] = {1, 2, 3};
    // A blind countersunk hole shows the two shapes joined in one profile: the countersink from 10
    // to 5 over a depth of 5, the wall down to 30, and the tip to 33.004. The factor 25.4 applies
    // to lengths only; scaling the tip's 118 degrees would change its slope.
    PRIMSOL* p = hole(2, 10, 30, 118, 0, 20, 0, 0, 90, at, up);
    sketch_def s;
    ASSERT_TRUE(hole_blind_sketch(*static_cast<const PHOLE*>(p->primitive), s));
    const double k = 25.4;
    expect_elements(s, {L(0, 0, 10 * k, 0, 1), L(10 * k, 0, 5 * k, 5 * k, 0), L(5 * k, 5 * k, 5 * k, 30 * k, 2),
                        L(5 * k, 30 * k, 0, (30 + 5 / std::tan(59 * pi / 180)) * k, 0)});
    expect_vector(s.origin, {k, 2 * k, 3 * k}, "origin");
    EXPECT_NEAR(s.axis_line->end[1], 30 * k, 1e-9);
    free_sketch_elements(s);
    free_psol(&p);
    // Set back at once because the last case of this test works with unscaled numbers; the
    // fixture's TearDown covers an early exit.
    set_catia5_write_unit_scale(1);
  }
  // A kind outside 1 to 3 has no profile.
  PRIMSOL* p = hole(4, 10, 30, 0, 0, 0, 0, 0, 0, origin, up);
  sketch_def s;
  // The record itself can be made with kind 4; it is the sketches that turn it down. One sketch
  // can serve both calls, as neither is expected to draw anything into it.
  EXPECT_FALSE(hole_blind_sketch(*static_cast<const PHOLE*>(p->primitive), s));
  EXPECT_FALSE(hole_counter_sketch(*static_cast<const PHOLE*>(p->primitive), s));
  free_psol(&p);
}

TEST_F(Turned_feature_sketches, slots_by_kind) {
  // Origin at 0, the axis A = -z into the material, along X = x: U = X x A
  // = (0, 1, 0); the sketches' axes -U and -A, the profile below its top
  // line cut along A.
  const double origin[3] = {0, 0, 0}, down[3] = {0, 0, -1}, x[3] = {1, 0, 0};
  {
    // Length 40 and width 10 put the two end centres 40 / 2 - 10 / 2 = 15 from the origin, at -15
    // and 15 along x. The cross section stands at the start centre, and its v falls from 0 at the
    // top to -5 at the floor.
    PRIMSOL* p = slot(1, 10, 5, 40, 0, 0, 0, 0, 0, origin, down, x);
    const PSLOT& r = *static_cast<const PSLOT*>(p->primitive);
    sketch_def s, start, end;
    slot_cross_section(r, s);
    expect_elements(s, {L(-5, 0, -5, -5, 2), L(-5, -5, 5, -5, 1), L(5, -5, 5, 0, 2), L(5, 0, -5, 0, 1)});
    EXPECT_FALSE(s.axis_line);
    expect_vector(s.origin, {-15, 0, 0}, "S");
    expect_vector(s.first_axis, {0, -1, 0}, "-U");
    expect_vector(s.second_axis, {0, 0, 1}, "-A");
    // The flag picks the end: false places the half section at the start centre, true at the end
    // centre. Both have the same shape, and the writer's turning angles make them face away from
    // each other.
    slot_half_section(r, false, start);
    slot_half_section(r, true, end);
    for (const sketch_def* h : {&start, &end}) {
      // Half of the rectangle, 5 wide and 5 deep, open along the axis line. Half a turn about that
      // line gives a rounded end of radius 5 that meets the slot's walls.
      expect_elements(*h, {L(0, -5, 5, -5, 1), L(5, -5, 5, 0, 2), L(5, 0, 0, 0, 1)});
      ASSERT_TRUE(h->axis_line);
      EXPECT_EQ(h->axis_line->end[1], 5);
    }
    expect_vector(end.origin, {15, 0, 0}, "E");
    for (sketch_def* d : {&s, &start, &end}) free_sketch_elements(*d);
    free_psol(&p);
  }
  struct Row {
    const char* name;
    int kind;
    // Ten numbers would be hard to tell apart in the rows, so they stand in the order in which the
    // slot helper takes them, with the through flag left out: the loop passes 0 for it.
    double width, depth, distance, bottom_width, bottom_depth, u, angle;
    std::vector<Elem> section;
    double start_x;  // S along X
  };
  // The dovetail widens by 5 x tan 45 = 5 on each side, from 5 at the top to 10 at the floor. The
  // T is 4 deep in its neck and 6 more in its foot, so it ends at -10. The U's corner centres are
  // 2 in from wall and floor, and the ball end's centre is at -(8 - 5) = -3. Kind 9 shows that an
  // unknown kind falls back to the rectangle where a hole would be refused.
  const Row rows[] = {
      {"dovetail", 5, 10, 5, 40, 0, 0, 0, 45,
       {L(-5, 0, -10, -5, 0), L(-10, -5, 10, -5, 1), L(10, -5, 5, 0, 0), L(5, 0, -5, 0, 1)}, -15},
      {"T", 4, 10, 4, 60, 20, 6, 0, 0,
       {L(-5, 0, -5, -4, 2), L(-5, -4, -10, -4, 1), L(-10, -4, -10, -10, 2), L(-10, -10, 10, -10, 1),
        L(10, -10, 10, -4, 2), L(10, -4, 5, -4, 1), L(5, -4, 5, 0, 2), L(5, 0, -5, 0, 1)}, -20},
      {"U", 3, 10, 5, 40, 0, 0, 2, 0,
       {L(-5, 0, -5, -3, 2), A(-3, -3, 2, pi, 3 * pi / 2), L(-3, -5, 3, -5, 1), A(3, -3, 2, 3 * pi / 2, 2 * pi),
        L(5, -3, 5, 0, 2), L(5, 0, -5, 0, 1)}, -15},
      {"ball end", 2, 10, 8, 40, 0, 0, 0, 0,
       {L(-5, 0, -5, -3, 2), A(0, -3, 5, pi, 2 * pi), L(5, -3, 5, 0, 2), L(5, 0, -5, 0, 1)}, -15},
      {"unknown kind as rectangular", 9, 10, 5, 40, 0, 0, 0, 0,
       {L(-5, 0, -5, -5, 2), L(-5, -5, 5, -5, 1), L(5, -5, 5, 0, 2), L(5, 0, -5, 0, 1)}, -15},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PRIMSOL* p = slot(row.kind, row.width, row.depth, row.distance, 0, row.bottom_width, row.bottom_depth, row.u,
                      row.angle, origin, down, x);
    sketch_def s;
    slot_cross_section(*static_cast<const PSLOT*>(p->primitive), s);
    expect_elements(s, row.section);
    // The end centre lies half the end's width in from the slot's end. The T takes its foot for
    // this, 60 / 2 - 20 / 2 = 20, but the dovetail takes its top, 40 / 2 - 10 / 2 = 15, and not
    // its floor of 20.
    EXPECT_NEAR(s.origin[0], row.start_x, 1e-9);
    free_sketch_elements(s);
    free_psol(&p);
  }
  // In inches: the T slot's lengths by 25.4, its start centre too.
  set_catia5_write_unit_scale(25.4);
  PRIMSOL* p = slot(4, 10, 4, 60, 0, 20, 6, 0, 0, origin, down, x);
  sketch_def s;
  slot_cross_section(*static_cast<const PSLOT*>(p->primitive), s);
  // The count is asserted before element 3 is read, which is the foot's floor line starting at
  // (-10, -10).
  ASSERT_EQ(s.elements.size(), 8u);
  EXPECT_NEAR(s.elements[3].first[0], -10 * 25.4, 1e-9);
  EXPECT_NEAR(s.elements[3].first[1], -10 * 25.4, 1e-9);
  EXPECT_NEAR(s.origin[0], -20 * 25.4, 1e-9);
  free_sketch_elements(s);
  free_psol(&p);
}

TEST_F(Turned_feature_sketches, pipe_profiles_and_vase_angles) {
  Test_block b;
  b.add(GCO_DESIGN);
  struct Row {
    // The two end points of a single straight guide, as six coordinates. Its tangent is the second
    // point less the first.
    std::vector<double> line;
    double inner;
    double second_axis[3];
  };
  // Tangent (0, 0.05, 1): Q = (0, 1, 0); tangent (0, 1, 0): Q = (0, 0, 1).
  const Row rows[] = {{{1, 2, 3, 1, 2.05, 4}, 0, {-1, 0, 0}}, {{1, 2, 3, 1, 7, 3}, 2, {1, 0, 0}}};
  for (const Row& row : rows) {
    const int guide = b.add(GCO_STRING, string_of(row.line));
    const double none[3] = {0, 0, 0};
    Info info(none, none, none);
    PPIPE* pipe = create_ppipe(GCO_PSOL_MODE, info.block, 1, &guide, 5, "", row.inner, "");
    sketch_def s;
    ASSERT_TRUE(pipe_profile_sketch(*pipe, b.block(), guide, s));
    expect_vector(s.origin, {1, 2, 3}, "origin");
    expect_vector(s.second_axis, {row.second_axis[0], row.second_axis[1], row.second_axis[2]}, "V");
    // An inner radius of 0 means a solid pipe with one circle. Above 0 a second circle is drawn in
    // a domain of its own, so that the profile is a ring and not two overlapping discs.
    ASSERT_EQ(s.elements.size(), row.inner > 0 ? 2u : 1u);
    EXPECT_EQ(s.elements[0].radius, 5);
    EXPECT_EQ(s.elements[0].domain, 1);
    if (row.inner > 0) {
      EXPECT_EQ(s.elements[1].radius, 2);
      EXPECT_EQ(s.elements[1].domain, 2);
    }
    free_sketch_elements(s);
    free_ppipe(&pipe);
  }
  struct Angles {
    double start, end, first, second;
  };
  // The turn from start to end in radians becomes two angles in degrees, measured to either side
  // of the profile: the first is the end, the second is the start with its sign changed. From -pi
  // / 2 to pi / 2 gives 90 and 90, not 90 and -90.
  for (const Angles& a : {Angles{0, pi, 180, 0}, Angles{-pi / 2, pi / 2, 90, 90}}) {
    double first = 0, second = 0;
    vase_angles(a.start, a.end, first, second);
    EXPECT_NEAR(first, a.first, 1e-9);
    EXPECT_NEAR(second, a.second, 1e-9);
  }
}

// A contour of one domain of the curves on the plane (origin, two axes).
CONT_DEF* contour_of(const std::vector<int>& ids, const double plane[9]) {
  const std::vector<double> values(ids.size(), 0.0);
  // The cast below is needed because the array holds pointers to constant literals; nothing may be
  // written through them.
  std::vector<const char*> texts(ids.size(), "0");
  // The contour is built from the inside out: the curves make a domain, the domain a solution, the
  // solution the definition. The two inner records are freed here once the definition is made, and
  // the caller owes free_cont_def for what is returned.
  CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, static_cast<int>(ids.size()), ids.data(), values.data(),
                                  const_cast<char**>(texts.data()));
  CONT_SOL* sol = create_cont_sol(GCO_PSOL_MODE, 1, &dom, 1);
  CONT_DEF* contour = create_cont_def(GCO_PSOL_MODE, 1, &sol, plane);
  free_cont_sol(&sol);
  free_cont_dom(&dom);
  return contour;
}
// The closed polygon of the corners as STRINGs of a contour.
std::vector<int> polygon(Test_block& b, const std::vector<std::array<double, 3>>& corners) {
  Slot_spec member;
  member.usage = 'g';
  std::vector<int> ids;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto& a = corners[i];
    // The remainder leads the last corner back to the first, so four corners give four STRINGs and
    // the loop is closed. The ids keep the order of the corners, so neighbouring curves in the
    // contour share an end point.
    const auto& c = corners[(i + 1) % corners.size()];
    ids.push_back(b.add(GCO_STRING, string_of({a[0], a[1], a[2], c[0], c[1], c[2]}), member));
  }
  return ids;
}

// ---- the features in a part, measured ---------------------------------------------

// Volume, area and centre of the feature's result.
struct Mass {
  double volume = 0, area = 0, centre[3] = {0, 0, 0};
};
bool measure(const CATISpecObject_var& feature, Mass& m) {
  // The feature's result is the body as it stands after that feature, with what came before it in
  // the same body. This is why a groove is measured below against the cylinder less its ring, and
  // not against the ring.
  CATVar<CATIGeometricalElement> element{CATBaseUnknown_var(feature.get())};
  CATBody* body = element ? element->GetBodyResult() : nullptr;
  if (!body) return false;
  CATDynMassProperties3D* mass = CATDynCreateMassProperties3D(nullptr, body);
  if (mass) {
    m.volume = mass->GetVolume();
    m.area = mass->GetWetArea();
    const CATMathPoint c = mass->GetCenterOfGravity();
    m.centre[0] = c.GetX(), m.centre[1] = c.GetY(), m.centre[2] = c.GetZ();
    // The mass object was made on the body, so it is let go before the body is deleted. After this
    // its pointer serves only for the test against null in the return.
    mass->Release();
  }
  delete body;
  return mass != nullptr;
}
void expect_relative(double got, double want, const char* what) {
  // The tolerance is a millionth of the wanted value but never less than 1e-6, so that a wanted 0
  // can still be met. For the block's 48000 it allows 0.048.
  EXPECT_LE(std::fabs(got - want), 1e-6 * std::max(1.0, std::fabs(want))) << what << " " << got << " against " << want;
}

class Turned_features_in_a_part : public Write_part_test {
 protected:
  void SetUp() override {
    // The base fixture has to go first: the document, datums, geometry and gsm handles read below
    // come from it.
    Write_part_test::SetUp();
    factory_ = CATVar<CATIPrtFactory>{CATBaseUnknown_var(document_)};
    sketches_ = CATVar<CATISketchFactory>{CATBaseUnknown_var(document_)};
    // The writers get plain pointers, which keep nothing alive. The two handles stay members of
    // the fixture so that the pointers hold for the whole test.
    f_.part = factory_.get();
    f_.sketches = sketches_.get();
    f_.datums = datums_.get();
    f_.geometry = targets_.geometry;
    f_.gsm = gsm_.get();
  }
  void TearDown() override {
    // The plain pointers are cleared before the handles behind them, and both go before the base
    // fixture takes down the document they belong to.
    f_ = Feature_factories{};
    factory_ = CATVar<CATIPrtFactory>();
    sketches_ = CATVar<CATISketchFactory>();
    Write_part_test::TearDown();
  }
  // A new body, current.
  void new_body() {
    // The writers add to the current feature, so a fresh current body keeps one row's result out
    // of the next. A failed ASSERT ends only this helper and the test runs on.
    const CATISpecObject_var body = roots_->CreatePRTTool(CATUnicodeString(""), part_->GetMainTool());
    ASSERT_EQ(part_->SetCurrentFeature(body), S_OK);
  }
  // A block of the lengths from the corner in a new body.
  void block_body(const double corner[3], double a, double b, double c) {
    // The block lies along the coordinate axes with one corner at the given point, so its volume
    // is a x b x c and a feature's removed volume can be taken from it directly.
    new_body();
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
    const double lengths[3] = {a, b, c};
    const char* texts[3] = {"", "", ""};
    Info info(zero, zero, zero);
    PRIMSOL* p = static_cast<PRIMSOL*>(
        primitive_of(PSOL_PPIPED, create_ppipd(GCO_PSOL_MODE, info.block, corner, x, y, z, lengths, texts, 0, "0")));
    int status = 0;
    ASSERT_TRUE(wr_cuboid_CATIA5(nullptr, options_, 1, *p, nullptr, f_, status));
    free_psol(&p);
  }
  CATVar<CATIPrtFactory> factory_;
  CATVar<CATISketchFactory> sketches_;
  Feature_factories f_;
};

// Grooves round a cylinder of radius 15 along x, 40 long: the removed
// ring by Pappus; only under GROOVE FEATURE.
TEST_F(Turned_features_in_a_part, grooves_take_their_rings_from_the_cylinder) {
  Test_block b;
  b.add(GCO_DESIGN);
  // The groove stands at 20, the middle of the cylinder's length of 40. The ring is therefore
  // symmetric and the centre must stay at x = 20 after the cut.
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0}, mid[3] = {20, 0, 0};
  const int face = cylinder_face(b, 15, centre, x);
  const double cylinder = pi * 225 * 40;
  // Rectangular 20 across, 4 wide; ball end 20 across, 4 wide (a 2 radius
  // half disc at 12 under a rectangle 12 to 15); U of 6 with radius 1.
  const double ball = pi * (225 - 144) * 4 + 2 * pi * (12 - 8 / (3 * pi)) * pi * 4 / 2;
  struct Row {
    int kind;
    double diameter, width, u, removed;
  };
  // The U's two bottom corners (the square of side 1 less its quarter
  // disc) stay: their area and the radius of their centroid.
  const double corner = 1 - pi / 4;
  // The square lies between radius 10 and 11 with its centroid at 10.5, and the quarter disc has
  // its centroid at 11 - 4 / (3 pi) = 10.576. Weighting by area gives (10.5 - 0.7854 x 10.576) /
  // 0.2146 = 10.223.
  const double corner_at = (10.5 - pi / 4 * (11 - 4 / (3 * pi))) / corner;
  // The full ring is pi x 125 x 6 = 2356.2. The two corners that stay are 13.8 each by Pappus,
  // which leaves about 2328.6 removed.
  const double u = pi * (225 - 100) * 6 - 2 * 2 * pi * corner_at * corner;
  const Row rows[] = {{1, 20, 4, 0, pi * (225 - 100) * 4}, {2, 20, 4, 0, ball}, {3, 20, 6, 1, u}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    new_body();
    Info info(centre, centre, centre);
    PRIMSOL* c = static_cast<PRIMSOL*>(primitive_of(
        PSOL_CYLINDER, create_prot(GCO_PSOL_MODE, info.block, centre, x, 0, "0", 15, "15", 40, "40")));
    int status = 9;
    ASSERT_TRUE(wr_cylinder_CATIA5(nullptr, options_, 1, *c, nullptr, f_, status));
    free_psol(&c);
    PRIMSOL* g = groove(row.kind, row.diameter, row.width, row.u, mid, x, face);
    const std::size_t before = progress_text().size();
    // Under a union nothing is made and nothing updated.
    EXPECT_FALSE(wr_groove_CATIA5(nullptr, options_, 1, *g, b.block(), f_, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(progress_text().size(), before);
    const CATISpecObject_var made = wr_groove_CATIA5(nullptr, options_, 102, *g, b.block(), f_, status);
    free_psol(&g);
    ASSERT_TRUE(made);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(made->GetType().utf8(), "Groove");
    EXPECT_NE(progress_text().find("Info: Created groove primitive "), std::string::npos);
    Mass m;
    ASSERT_TRUE(measure(made, m));
    expect_relative(m.volume, cylinder - row.removed, "volume");
    expect_relative(m.centre[0], 20, "centre x");
  }
  // A face that is no cylinder or cone: the error line, status 1.
  const int bare = b.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, 0, 1, 1));
  PRIMSOL* g = groove(1, 20, 4, 0, mid, x, bare);
  int status = 0;
  EXPECT_FALSE(wr_groove_CATIA5(nullptr, options_, 102, *g, b.block(), f_, status));
  free_psol(&g);
  EXPECT_EQ(status, 1);
  EXPECT_NE(progress_text().find("Error: Groove has a parent face without a surface: no groove is made"),
            std::string::npos)
      << progress_text();
}

// Holes in the top of a 60 x 40 x 20 block, drilled down.
TEST_F(Turned_features_in_a_part, holes_take_their_volumes_from_the_block) {
  const double corner[3] = {0, 0, 0}, down[3] = {0, 0, -1}, top[3] = {30, 20, 20};
  const double block = 60 * 40 * 20;
  struct Row {
    const char* name;
    int kind;
    double diameter, depth, tip;
    int through;
    double csink, cbore, cbore_depth, csink_angle;
    // Blind holes are made only under 100. A through hole is pocketed under 1 as well, but its
    // counter profile needs 100, which is why the same countersunk record appears twice with
    // different volumes.
    int operation;
    // Type of the last feature made. For the countersunk through hole that is the counter's
    // groove, which follows the pocket.
    const char* type;
    double removed;
    const char* line;
  };
  // The 90 degree tip is a cone of radius 3 and height 3 / tan 45 = 3. The counterbored hole's
  // depth of 12 includes the bore, so 8 are left at radius 3. In the countersunk row the frustum
  // of 916.3 takes the place of the top 5 of the straight hole, 392.7, so with the hole's 1570.8
  // the sum is 2094.4.
  const Row rows[] = {
      {"blind simple", 1, 6, 8, 0, 0, 0, 0, 0, 0, 100, "Groove", pi * 9 * 8, "Info: Created hole groove primitive "},
      {"blind with a tip", 1, 6, 8, 90, 0, 0, 0, 0, 0, 100, "Groove", pi * 9 * 8 + pi * 9 * 3 / 3,
       "Info: Created hole groove primitive "},
      {"blind counterbored", 3, 6, 12, 0, 0, 0, 10, 4, 0, 100, "Groove", pi * 25 * 4 + pi * 9 * 8,
       "Info: Created hole groove primitive "},
      {"through simple", 1, 6, 0, 0, 1, 0, 0, 0, 0, 1, "Pocket", pi * 9 * 20, "Info: Created thru hole primitive "},
      // The countersink: a cone from radius 10 at the top to 5 at 5 down.
      {"through countersunk", 2, 10, 0, 0, 1, 20, 0, 0, 90, 100, "Groove",
       pi * 25 * 20 + pi * 5 / 3 * (100 + 50 + 25) - pi * 25 * 5, "Info: Created groove primitive "},
      // Without HOLE FEATURE the counter is not made: the pocket alone.
      {"through countersunk, no counter", 2, 10, 0, 0, 1, 20, 0, 0, 90, 1, "Pocket", pi * 25 * 20,
       "Info: Created thru hole primitive "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    block_body(corner, 60, 40, 20);
    PRIMSOL* h = hole(row.kind, row.diameter, row.depth, row.tip, row.through, row.csink, row.cbore,
                      row.cbore_depth, row.csink_angle, top, down);
    const std::size_t before = progress_text().size();
    // The start value is one that no case expects, so a test of the status shows that the writer
    // has set it.
    int status = 9;
    CATISpecObject_var current;
    // The return value is a code and the feature comes back through current. The search for the
    // log line starts at the text's size before the call, so a line left by an earlier row cannot
    // satisfy it.
    EXPECT_EQ(wr_hole_CATIA5(nullptr, options_, row.operation, *h, nullptr, f_, current, status), 0);
    free_psol(&h);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetType().utf8(), row.type);
    EXPECT_NE(progress_text().find(row.line, before), std::string::npos) << progress_text().substr(before);
    Mass m;
    ASSERT_TRUE(measure(current, m));
    expect_relative(m.volume, block - row.removed, "volume");
  }
  // A blind hole under another operation: nothing made, the handle kept.
  block_body(corner, 60, 40, 20);
  PRIMSOL* h = hole(1, 6, 8, 0, 0, 0, 0, 0, 0, top, down);
  int status = 9;
  CATISpecObject_var current;
  wr_hole_CATIA5(nullptr, options_, 1, *h, nullptr, f_, current, status);
  free_psol(&h);
  EXPECT_FALSE(current);
  EXPECT_EQ(status, 0);
  // A kind outside 1 to 3: the error line, status 1, nothing made.
  h = hole(4, 6, 8, 0, 1, 0, 0, 0, 0, top, down);
  // This entry point returns the feature itself, where wr_hole_CATIA5 hands it back through an
  // argument. An unknown kind is refused before anything is cut, even for a through hole, whose
  // circle does not depend on the kind.
  EXPECT_FALSE(wr_hole_feature_CATIA5(nullptr, options_, 100, *h, nullptr, f_, status));
  free_psol(&h);
  EXPECT_EQ(status, 1);
  EXPECT_NE(progress_text().find("Error: Hole of kind 4 is neither simple, countersunk nor counterbored"),
            std::string::npos);
}

// Slots in the top of a 60 x 40 x 20 block, their axis down into it (as
// the placed features read from NX have it; cut along A), and one in its
// front face along y: a blind slot's rounded ends by its two end grooves.
// Each takes its volume away from the block (a slot cut the other way
// takes nothing: the block's volume).
TEST_F(Turned_features_in_a_part, slots_take_their_volumes_from_the_block) {
  const double corner[3] = {0, 0, 0}, down[3] = {0, 0, -1}, x[3] = {1, 0, 0}, top[3] = {30, 20, 20};
  const double into_front[3] = {0, 1, 0}, front[3] = {30, 0, 10};
  const double block = 60 * 40 * 20;
  struct Row {
    const char* name;
    int kind;
    double width, depth, distance;
    int through;
    double bottom_width, bottom_depth, u, angle;
    double removed;
    const char* type;
    // Null in the rows that leave it out, and the loop then puts the middle of the top face in its
    // place. Only the slot in the front face brings its own origin and axis.
    const double* origin = nullptr;  // the top's middle when none
    const double* axis = nullptr;    // down when none
  };
  // The rectangular slot has a middle of 10 - 4 = 6, so 6 x 4 x 3 = 72, and two half cylinders of
  // radius 2 that make one whole of 37.7. The dovetail's middle is 7 x 3 x 6 = 126 and its ends
  // together are a frustum of 39 pi = 122.5. A through slot ignores its distance and runs the
  // block's full 60.
  const Row rows[] = {
      {"rectangular", 1, 4, 3, 10, 0, 0, 0, 0, 0, 6 * 4 * 3 + pi * 4 * 3, "Groove"},
      // Wider at the bottom (C = 3): a trapezoid of 4 and 10 pocketed 6,
      // its ends a frustum of radii 2 and 5.
      {"dovetail", 5, 4, 3, 10, 0, 0, 0, 0, 45, (4 + 10) / 2.0 * 3 * 6 + pi * 3 / 3 * (4 + 10 + 25), "Groove"},
      {"through", 1, 4, 3, 10, 1, 0, 0, 0, 0, 60 * 4 * 3, "Pocket"},
      {"rectangular in the front face", 1, 4, 3, 10, 0, 0, 0, 0, 0, 6 * 4 * 3 + pi * 4 * 3, "Groove", front,
       into_front},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    block_body(corner, 60, 40, 20);
    PRIMSOL* s = slot(row.kind, row.width, row.depth, row.distance, row.through, row.bottom_width,
                      row.bottom_depth, row.u, row.angle, row.origin ? row.origin : top, row.axis ? row.axis : down,
                      x);
    const std::size_t before = progress_text().size();
    int status = 9;
    const CATISpecObject_var made = wr_slot_CATIA5(nullptr, options_, 1, *s, nullptr, f_, status);
    free_psol(&s);
    ASSERT_TRUE(made);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(made->GetType().utf8(), row.type);
    const std::string text = progress_text().substr(before);
    EXPECT_NE(text.find("Info: Created slot pocket primitive "), std::string::npos) << text;
    // The two sides are compared as truth values, so the test also fails when a through slot
    // writes an end line that it should not have.
    EXPECT_EQ(text.find("Info: Created slot end primitive ") != std::string::npos, row.through == 0) << text;
    // The slot groove turns the half section from -180 to 0 about the
    // start centre's axis line (away from the slot), the slot end from 0
    // to 180 about the end centre's.
    const auto grooves = features_under(part_->GetCurrentFeature(), "Groove");
    // The count is asserted because the loop reads the two rows of the angle table by the groove's
    // place in the tree, the start's groove first. A through slot has no rounded ends and so no
    // grooves.
    ASSERT_EQ(grooves.size(), row.through ? 0u : 2u);
    const double angles[2][2] = {{0, 180}, {180, 0}};
    for (std::size_t i = 0; i < grooves.size(); ++i) {
      CATVar<CATIGroove> turned{CATBaseUnknown_var(grooves[i].get())};
      ASSERT_TRUE(turned);
      // Neither angle can be -1 in the table, so a value that GetAngle leaves alone shows up as a
      // mismatch.
      double first = -1, second = -1;
      turned->GetAngle(1, first);
      turned->GetAngle(2, second);
      EXPECT_EQ(first, angles[i][0]) << i;
      EXPECT_EQ(second, angles[i][1]) << i;
    }
    Mass m;
    ASSERT_TRUE(measure(made, m));
    expect_relative(m.volume, block - row.removed, "volume");
    expect_relative(m.centre[0], 30, "centre x");
  }
}

// A pipe of radius 2 along three straight guides (10, 6 and 4 long, in
// line): one rib per guide by default, one along their join under
// "multiple_pipes" (the datum curves hidden); a ring of inner radius 1.
TEST_F(Turned_features_in_a_part, pipes_sweep_their_circles_along_their_guides) {
  Test_block b;
  b.add(GCO_DESIGN);
  const int guides[3] = {b.add(GCO_STRING, string_of({0, 0, 0, 10, 0, 0})),
                         b.add(GCO_STRING, string_of({10, 0, 0, 16, 0, 0})),
                         b.add(GCO_STRING, string_of({16, 0, 0, 20, 0, 0}))};
  struct Row {
    // 1 makes one rib for each guide and 0 one rib along the guides joined. The rows with three
    // guides therefore expect 3 ribs or 1, with the same total volume.
    int segments;  // the option
    double inner;
    int operation;
    std::size_t ribs;
    const char* type;
  };
  const Row rows[] = {{1, 0, 1, 3, "Rib"}, {0, 0, 1, 1, "Rib"}, {0, 1, 1, 1, "Rib"}, {1, 1.5, 1, 3, "Rib"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.segments << " " << row.inner);
    new_body();
    const CATISpecObject_var body = part_->GetCurrentFeature();
    // The option stays in force after the row, so it is written for each row and set back to 1
    // after the loop for the cases that follow.
    options_.set_write_arg(write_slot::pipe_segments, row.segments);
    const double none[3] = {0, 0, 0};
    Info info(none, none, none);
    PRIMSOL* p = static_cast<PRIMSOL*>(
        primitive_of(PSOL_PIPE, create_ppipe(GCO_PSOL_MODE, info.block, 3, guides, 2, "", row.inner, "")));
    int status = 9;
    const std::size_t before = progress_text().size();
    const CATISpecObject_var made = wr_pipe_prism_CATIA5(nullptr, options_, row.operation, *p, b.block(), f_, status);
    free_psol(&p);
    ASSERT_TRUE(made) << progress_text().substr(before);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(made->GetType().utf8(), row.type);
    EXPECT_EQ(features_under(body, "Rib").size(), row.ribs);
    // Each rib brings its own profile sketch, while the three datum curves are made once for the
    // guides in either mode.
    EXPECT_EQ(features_under(body, "Sketch").size(), row.ribs);
    const auto curves = features_under(body, "GSMCurve");
    EXPECT_EQ(curves.size(), 3u);
    for (const CATISpecObject_var& curve : curves) {
      CATVar<CATIVisProperties> vis{CATBaseUnknown_var(curve.get())};
      ASSERT_TRUE(vis);
      CATVisPropertiesValues values;
      ASSERT_EQ(vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType), S_OK);
      CATShowAttribut show = CATShowAttr;
      values.GetShowAttr(show);
      EXPECT_EQ(show, CATNoShowAttr) << alias(curve);
    }
    const std::string text = progress_text().substr(before);
    std::size_t lines = 0;
    // Searching again from one past the last match counts the lines; starting at the match itself
    // would find it for ever.
    for (std::size_t at = text.find("Info: Created pipe prism primitive "); at != std::string::npos;
         at = text.find("Info: Created pipe prism primitive ", at + 1))
      ++lines;
    EXPECT_EQ(lines, row.ribs) << text;
    Mass m;
    ASSERT_TRUE(measure(made, m));
    // The three guides lie in line and add up to 20, so the pipe is a straight cylinder or tube.
    // With inner radius 1 it is pi x (4 - 1) x 20 = 188.5, centred at x = 10.
    expect_relative(m.volume, pi * (4 - row.inner * row.inner) * 20, "volume");
    expect_relative(m.centre[0], 10, "centre x");
  }
  options_.set_write_arg(write_slot::pipe_segments, 1);
  // Under SUBTRACT the removing sweep.
  new_body();
  const double none[3] = {0, 0, 0};
  Info info(none, none, none);
  PRIMSOL* p = static_cast<PRIMSOL*>(
      primitive_of(PSOL_PIPE, create_ppipe(GCO_PSOL_MODE, info.block, 1, guides, 2, "", 0, "")));
  int status = 9;
  // Operation 3 is SUBTRACT. The feature's type changes from Rib to Slot, and this is checked by
  // type alone because the body holds nothing to cut.
  const CATISpecObject_var slot_made = wr_pipe_prism_CATIA5(nullptr, options_, 3, *p, b.block(), f_, status);
  free_psol(&p);
  ASSERT_TRUE(slot_made);
  EXPECT_EQ(slot_made->GetType().utf8(), "Slot");
  // Guides apart under "multiple_pipes": no join; the pipe along its
  // last guide alone, said; the datum curves stay shown.
  {
    // The first guide ends at (10, 0, 0) and the second starts at (0, 10, 0), so no join can be
    // made. What remains is the last guide, 6 long, and a volume of 4 pi x 6 = 75.4.
    const int apart[2] = {guides[0], b.add(GCO_STRING, string_of({0, 10, 0, 6, 10, 0}))};
    options_.set_write_arg(write_slot::pipe_segments, 0);
    new_body();
    const CATISpecObject_var body = part_->GetCurrentFeature();
    PRIMSOL* p = static_cast<PRIMSOL*>(
        primitive_of(PSOL_PIPE, create_ppipe(GCO_PSOL_MODE, info.block, 2, apart, 2, "", 0, "")));
    int status = 9;
    const std::size_t before = progress_text().size();
    const CATISpecObject_var made = wr_pipe_prism_CATIA5(nullptr, options_, 1, *p, b.block(), f_, status);
    free_psol(&p);
    options_.set_write_arg(write_slot::pipe_segments, 1);
    ASSERT_TRUE(made);
    EXPECT_NE(progress_text().find("Warn: The guide curves of the pipe do not join: it is swept along the last one\n",
                                   before),
              std::string::npos)
        << progress_text().substr(before);
    Mass m;
    ASSERT_TRUE(measure(made, m));
    expect_relative(m.volume, pi * 4 * 6, "volume");
    const auto curves = features_under(body, "GSMCurve");
    ASSERT_EQ(curves.size(), 2u);
    CATVar<CATIVisProperties> vis{CATBaseUnknown_var(curves[0].get())};
    ASSERT_TRUE(vis);
    CATVisPropertiesValues values;
    // A curve may carry no show attribute at all, and the query then fails. Starting from the
    // shown value makes that count as shown, which is how such a curve appears.
    CATShowAttribut show = CATShowAttr;  // none set: shown
    if (vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType) == S_OK) values.GetShowAttr(show);
    EXPECT_EQ(show, CATShowAttr);
    // The join left out stays out of the tree: the part saves and opens
    // with its measure.
    const std::string path = temp_path("apart.CATPart");
    ASSERT_EQ(CATDocumentServices::SaveAs(*document_, CATUnicodeString(path.c_str())), S_OK);
    // The report runs as a program of its own on the saved file, so it sees only what was really
    // stored and not the objects still open in this test.
    const Program_run report = run_program({CAA_DOC_REPORT, path});
    EXPECT_EQ(report.status, 0) << report.out << report.err;
    EXPECT_EQ(report.out.find("GSMAssemble"), std::string::npos) << report.out;
  }
  // No guide: the error line, no sweep.
  p = static_cast<PRIMSOL*>(primitive_of(PSOL_PIPE, create_ppipe(GCO_PSOL_MODE, info.block, 0, nullptr, 2, "", 0, "")));
  EXPECT_FALSE(wr_pipe_prism_CATIA5(nullptr, options_, 1, *p, b.block(), f_, status));
  free_psol(&p);
  EXPECT_NE(progress_text().find("Error: Pipe has no guide curve: no pipe is made"), std::string::npos);
}

// A square of side 4 in the yz plane swept along two guides joined (10
// along x, then 5 more); a half disc of radius 4 turned about its
// diameter: a half ball for (0, pi), a whole one under a union of two
// halves, a groove under SUBTRACT.
TEST_F(Turned_features_in_a_part, sweeps_and_vases_of_their_contours) {
  Test_block b;
  b.add(GCO_DESIGN);
  Slot_spec member;
  member.usage = 'g';
  {
    const std::vector<int> sides = polygon(b, {{0, -2, -2}, {0, 2, -2}, {0, 2, 2}, {0, -2, 2}});
    const int guides[2] = {b.add(GCO_STRING, string_of({0, 0, 0, 10, 0, 0})),
                           b.add(GCO_STRING, string_of({10, 0, 0, 15, 0, 0}))};
    const double plane[9] = {0, 0, 0, 0, 1, 0, 0, 0, 1};
    CONT_DEF* contour = contour_of(sides, plane);
    const double none[3] = {0, 0, 0};
    Info info(none, none, none);
    PRIMSOL* p = static_cast<PRIMSOL*>(primitive_of(
        PSOL_SWEEP_GUIDE, create_pswgd(GCO_PSOL_MODE, info.block, contour, 0, "", 0, "", 0, "", 2, guides, -1, -1)));
    // The contour is freed as soon as the primitive is made, while the primitive is still to be
    // written. That is why the second sweep below builds its contour anew from the same side
    // curves.
    free_cont_def(&contour);
    new_body();
    int status = 9;
    const std::size_t before = progress_text().size();
    const CATISpecObject_var made = wr_sweep_prism_CATIA5(nullptr, options_, 1, *p, b.block(), f_, status);
    free_psol(&p);
    ASSERT_TRUE(made) << progress_text().substr(before);
    EXPECT_EQ(made->GetType().utf8(), "Rib");
    EXPECT_NE(progress_text().find("Info: Created sweep prism primitive ", before), std::string::npos);
    Mass m;
    ASSERT_TRUE(measure(made, m));
    expect_relative(m.volume, 16 * 15, "sweep volume");
    // The two end faces of 4 x 4 give 32 and the four sides give 16 x 15 = 240, 272 in all. The
    // seam between the two guides must add no face inside.
    expect_relative(m.area, 16 * 2 + 4 * 4 * 15, "sweep area");
    expect_relative(m.centre[0], 7.5, "sweep centre");
    // Guides apart: no sweep, said.
    const int apart[2] = {guides[0], b.add(GCO_STRING, string_of({0, 10, 0, 6, 10, 0}))};
    CONT_DEF* again = contour_of(sides, plane);
    PRIMSOL* q = static_cast<PRIMSOL*>(primitive_of(
        PSOL_SWEEP_GUIDE, create_pswgd(GCO_PSOL_MODE, info.block, again, 0, "", 0, "", 0, "", 2, apart, -1, -1)));
    free_cont_def(&again);
    new_body();
    EXPECT_FALSE(wr_sweep_prism_CATIA5(nullptr, options_, 1, *q, b.block(), f_, status));
    free_psol(&q);
    // Guides that do not join give an error line but status 0. The pipe goes on along its last
    // guide in the same case, so the two writers must not be brought into line without changing
    // these tests.
    EXPECT_EQ(status, 0);
    EXPECT_NE(progress_text().find("Error: The guide curves of the sweep do not join: no sweep is made\n"),
              std::string::npos);
  }
  const double cx = 40;
  // The straight side runs from 36 to 44 on the x axis and the arc goes from 44 back to 36, so the
  // two close the half disc. The side lies on the turning axis, which makes a full turn a solid
  // ball with no hole in it.
  const int diameter = b.add(GCO_STRING, string_of({cx - 4, 0, 0, cx + 4, 0, 0}), member);
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, centre[3] = {cx, 0, 0};
  const int half = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 4.0, 0.0, pi, frame), member);
  struct Row {
    double start, end;
    int operation;
    const char* type;
    double volume;
  };
  const double ball = 4.0 / 3 * pi * 64;
  // Under SUBTRACT the ball is taken from a block of 10 about it.
  const Row rows[] = {{0, pi, 1, "Shaft", ball / 2},
                      {-pi / 2, pi / 2, 1, "Shaft", ball / 2},
                      {0, 2 * pi, 1, "Shaft", ball},
                      {0, 2 * pi, 3, "Groove", 1000 - ball}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.start << " " << row.end);
    const double plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0}, point[3] = {cx, 0, 0}, along[3] = {1, 0, 0};
    CONT_DEF* contour = contour_of({diameter, half}, plane);
    const double none[3] = {0, 0, 0};
    Info info(none, none, none);
    PRIMSOL* p = static_cast<PRIMSOL*>(primitive_of(
        PSOL_VASE, create_prswp(GCO_PSOL_MODE, info.block, contour, point, along, row.start, "", row.end, "")));
    free_cont_def(&contour);
    // A cube of side 10 with the ball's centre in its middle leaves 1 between the ball of radius 4
    // and each face, so the whole ball is taken away.
    const double corner[3] = {cx - 5, -5, -5};
    if (row.operation == 3) {
      block_body(corner, 10, 10, 10);
    } else {
      new_body();
    }
    int status = 9;
    const CATISpecObject_var made = wr_vase_CATIA5(nullptr, options_, row.operation, *p, b.block(), f_, status);
    free_psol(&p);
    ASSERT_TRUE(made);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(made->GetType().utf8(), row.type);
    double first = 0, second = 0;
    CATVar<CATIShaft> turned{CATBaseUnknown_var(made.get())};
    // A feature that does not answer as a shaft is asked for as a groove, and that pointer
    // converts to the shaft interface. The angles of both types can then be read by the same two
    // calls.
    if (!turned) turned = CATVar<CATIShaft>{CATVar<CATIGroove>{CATBaseUnknown_var(made.get())}.get()};
    ASSERT_TRUE(turned);
    turned->GetAngle(1, first);
    turned->GetAngle(2, second);
    // The first angle is the row's end and the second its start with the sign changed, both in
    // degrees: 180 and 0, 90 and 90, then 360 and 0 for the full turns.
    EXPECT_NEAR(first, row.end * 180 / pi, 1e-9);
    EXPECT_NEAR(second, -row.start * 180 / pi, 1e-9);
    Mass m;
    ASSERT_TRUE(measure(made, m));
    expect_relative(m.volume, row.volume, "vase volume");
    EXPECT_NE(progress_text().find("Info: Created vase primitive "), std::string::npos);
  }
}

// Through the entity driver (a primitive on its own, operation 1): a
// groove makes nothing, is named as not written and fails, leaving no
// sketch or body; a groove without a turned face gives its error line and
// status 1; a pipe is a body of its rib, aliased by its TAG.
TEST_F(Turned_features_in_a_part, the_driver_names_what_makes_nothing) {
  Test_block b;
  b.add(GCO_DESIGN);
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0}, mid[3] = {20, 0, 0};
  const int face = cylinder_face(b, 15, centre, x);
  const int bare = b.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, 0, 1, 1));
  // These primitives go into the block as entities, so the test does not free them as it does
  // those it passes to a writer directly.
  const int groove_id = b.add(GCO_PRIMSOL, groove(1, 20, 4, 0, mid, x, face));
  const int faceless = b.add(GCO_PRIMSOL, groove(1, 20, 4, 0, mid, x, bare));
  const int guide = b.add(GCO_STRING, string_of({0, 0, 0, 10, 0, 0}));
  const double none[3] = {0, 0, 0};
  Info info(none, none, none);
  const int pipe_id =
      b.add(GCO_PRIMSOL, primitive_of(PSOL_PIPE, create_ppipe(GCO_PSOL_MODE, info.block, 1, &guide, 2, "", 0, "")));
  // The driver names the body after this attribute, which is checked below through the body's
  // alias.
  b.add_text(pipe_id, 1001, "TAG", "PIPE");
  struct Row {
    int id;
    int flag;
    const char* line;
  };
  const Row rows[] = {
      {groove_id, 1, "type PRIMSOL: Primitive Groove made no feature (status 0)\n"},
      {faceless, 1, "type PRIMSOL: Primitive Groove made no feature (status 1)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    // A fresh context for each entity keeps the error flag and the count of one run out of the
    // next.
    Catia5_write_context c = driver_context(b, row.id);
    wr_open_bodies_and_solids_CATIA5(c);
    EXPECT_EQ(c.error_flag, row.flag);
    EXPECT_EQ(c.created_count, 0);
    // The line carries the entity's id, so the whole log can be searched without mistaking one
    // row's line for the other's. Its status tells the two cases apart: 0 for a groove out of
    // place, 1 for one without a surface.
    EXPECT_NE(progress_text().find("Error: Unprocessed entity gco id " + std::to_string(row.id) + " " + row.line),
              std::string::npos)
        << progress_text();
  }
  EXPECT_NE(progress_text().find("Error: Groove has a parent face without a surface: no groove is made\n"),
            std::string::npos);
  // The driver has to take back the body it opened for a primitive that makes nothing; otherwise
  // an empty body would stay in the part, and the count of one body after the pipe would fail.
  EXPECT_TRUE(features_under(part_->GetMainTool(), "Sketch").empty());
  EXPECT_TRUE(features_under(part_->GetMainTool(), "Groove").empty());
  EXPECT_TRUE(features_under(part_->GetMainTool(), "MechanicalTool").empty());
  Catia5_write_context c = driver_context(b, pipe_id);
  wr_open_bodies_and_solids_CATIA5(c);
  EXPECT_EQ(c.error_flag, 0) << progress_text();
  EXPECT_EQ(c.created_count, 1);
  const auto bodies = features_under(part_->GetMainTool(), "MechanicalTool");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(alias(bodies[0]), "PIPE");
  ASSERT_EQ(features_under(bodies[0], "Rib").size(), 1u);
  Mass m;
  ASSERT_TRUE(measure(features_under(bodies[0], "Rib")[0], m));
  expect_relative(m.volume, pi * 4 * 10, "volume");
}

// The kept NX samples' CSG solids of a primitive followed by features,
// each step on the result before (the step walk itself is the solid
// history's): every operand through the writers' table under its step's
// operation, in one body, the body's result measured against the solid's
// MPROPS.
class Turned_features_samples : public Turned_features_in_a_part {
 protected:
  // The body of the solid of the tag; false when a step has no writer
  // or the chain is not a simple one.
  bool write_chain(GCO_block_struct* block, const char* tag, Mass& m, double mprops[5]) {
    for (int id = 0; id < block->num_ents; ++id) {
      if (gco_slot_type(block, id) != GCO_CSGSOL) continue;
      CATUnicodeString name;
      const int got = VXC_get_gco_data_tag(block->gco_data, id, name);
      if (got != 0 || std::string(name.ConvertToChar()) != tag) continue;
      const auto* csg = static_cast<const CSGSOL*>(block->gco_data[id].entity);
      // The count goes in as the room in mprops and comes back as the number of values read. The
      // five are volume, area and the three coordinates of the centre, and fewer than five is a
      // failure and not a shorter comparison.
      int item = -1, count = 5;
      if (find_attribute_key(block, id, 80001, &item) != 0 ||
          get_attribute_reals(block->gco_data, id, item, &count, mprops) != 0 || count < 5) {
        ADD_FAILURE() << "no MPROPS";
        return false;
      }
      new_body();
      CATISpecObject_var last;
      for (int k = 0; k < csg->noper; ++k) {
        const int code = csg->oper[k][0];
        // The first step names its primitive on the left; later steps have the result so far on
        // the left and the new primitive on the right.
        const int operand = k == 0 ? csg->oper[k][1] : csg->oper[k][2];
        const auto* p = static_cast<const PRIMSOL*>(block->gco_data[operand].entity);
        // A left operand of -k means the result of step k, counted from one, so step 1 must have
        // -1 and step 2 must have -2. Anything else joins separate branches, which one body
        // written feature after feature cannot show.
        if ((k > 0 && csg->oper[k][1] != -k) || !p || !feature_writer_row(p->prim_type).write) {
          ADD_FAILURE() << "step " << k << " is not a feature step of the chain";
          return false;
        }
        const Feature_writer_row& row = feature_writer_row(p->prim_type);
        int status = 0;
        // A step that makes nothing leaves the handle at the feature before it, so the measure is
        // still taken, and a volume that does not match shows the lost step.
        if (CATISpecObject_var made = row.write(nullptr, options_, code, *p, block, f_, status)) last = made;
      }
      return last && measure(last, m);
    }
    return false;
  }
};

TEST_F(Turned_features_samples, holes_pipes_sweeps_and_vases_measure_their_mprops) {
  struct Row {
    const char* file;
    const char* tag;
  };
  // Rows of the same file stand together because the loop below keeps a single file loaded. In
  // this order three loads serve all eight rows.
  const Row rows[] = {{"csg_placed", "BLOCK_HOLES"},  {"csg_kinds", "VASE_HALF_DISC"}, {"csg_kinds", "PRISM_STADIUM"},
                      {"csg_sweeps", "VASE_RING"},    {"csg_sweeps", "PIPE"},          {"csg_sweeps", "BENT_PIPE"},
                      {"csg_sweeps", "SWEEP"},        {"csg_sweeps", "BENT_SWEEP"}};
  std::string loaded;
  GCO_block_struct block{};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    if (loaded != row.file) {
      // The block before is freed only when there is one: on the first pass nothing has been
      // loaded yet.
      if (!loaded.empty()) free_gco_block(&block);
      block = GCO_block_struct{};
      // The units setting is kept across the load and put back after it, so that reading a sample
      // does not change the units under which the writers run.
      const double kept = run_settings.units;
      ASSERT_GT(load_gco_file((std::string(GCV_TEST_DATA_DIR) + "/nx/" + row.file + ".gco").c_str(), &block), 0);
      run_settings.units = kept;
      loaded = row.file;
    }
    Mass m;
    double mprops[5];
    ASSERT_TRUE(write_chain(&block, row.tag, m, mprops)) << progress_text();
    expect_relative(m.volume, mprops[0], "volume");
    expect_relative(m.area, mprops[1], "area");
    for (int i = 0; i < 3; ++i) expect_relative(m.centre[i], mprops[2 + i], "centre");
  }
  if (!loaded.empty()) free_gco_block(&block);
}

// Update failures: each writer's line; grooves, holes and vases are
// deactivated, slots and pipes not.
TEST_F(Turned_features_in_a_part, update_failures_write_each_writers_line) {
  Test_block b;
  b.add(GCO_DESIGN);
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0}, mid[3] = {20, 0, 0}, down[3] = {0, 0, -1},
               top[3] = {30, 20, 20};
  const int face = cylinder_face(b, 15, centre, x);
  const int guide = b.add(GCO_STRING, string_of({0, 0, 0, 10, 0, 0}));
  struct Row {
    const char* name;
    const char* fault;
    const char* line;
    // Tells the two ways of failing apart: the feature is either switched off in the part or left
    // active with its failed update. In both cases the writer still returns it.
    bool deactivated;
  };
  const Row rows[] = {
      {"groove", "CATIGroove::Update", "Error: While updating groove : ", true},
      {"hole", "CATIGroove::Update", "Error: While updating hole groove : ", true},
      {"thru hole", "CATIPocket::Update", "Error: While updating thru hole : ", true},
      {"slot", "CATIPocket::Update", "Error: While updating slot pocket instance : ", false},
      {"pipe", "CATIRib::Update", "Error: While updating pipe prism : ", false},
      {"sweep", "CATIRib::Update", "Error: While updating sweep prism instance : ", false},
      {"vase", "CATIShaft::Update", "Error: While updating vase instance : ", true},
      {"counter groove", "CATIGroove::Update", "Error: While updating groove : ", true},
      {"slot groove", "CATIGroove::Update", "Error: While updating slot groove instance : ", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string name = row.name;
    const double corner[3] = {0, 0, 0};
    // The body under the feature is chosen to suit it: a groove needs the cylinder, holes and
    // slots need the block, and pipes, sweeps and vases make their own solid in an empty body.
    if (name == "groove") {
      new_body();
      Info info(centre, centre, centre);
      PRIMSOL* c = static_cast<PRIMSOL*>(primitive_of(
          PSOL_CYLINDER, create_prot(GCO_PSOL_MODE, info.block, centre, x, 0, "0", 15, "15", 40, "40")));
      int s = 0;
      wr_cylinder_CATIA5(nullptr, options_, 1, *c, nullptr, f_, s);
      free_psol(&c);
    } else if (name != "pipe" && name != "sweep" && name != "vase") {
      block_body(corner, 60, 40, 20);
    } else {
      new_body();
    }
    const std::size_t before = progress_text().size();
    // The fault is set only after the body has been built, so that it meets the feature under test
    // and not the cylinder or block beneath it.
    caa_fault_set(row.fault, 1, E_FAIL);
    int status = 9;
    CATISpecObject_var made;
    PRIMSOL* p = nullptr;
    if (name == "groove") {
      p = groove(1, 20, 4, 0, mid, x, face);
      made = wr_groove_CATIA5(nullptr, options_, 102, *p, b.block(), f_, status);
    } else if (name == "hole" || name == "thru hole") {
      p = hole(1, 6, 8, 0, name == "thru hole" ? 1 : 0, 0, 0, 0, 0, top, down);
      made = wr_hole_feature_CATIA5(nullptr, options_, 100, *p, nullptr, f_, status);
    } else if (name == "counter groove") {
      // The pocket of this through hole updates as usual, since the fault is on grooves only. The
      // failure therefore falls on the counter's groove, and that is the feature returned.
      p = hole(2, 10, 0, 0, 1, 20, 0, 0, 90, top, down);
      made = wr_hole_feature_CATIA5(nullptr, options_, 100, *p, nullptr, f_, status);
      EXPECT_EQ(made->GetType().utf8(), "Groove");
    } else if (name == "sweep" || name == "vase") {
      const double plane[9] = {0, 0, 0, 0, 1, 0, 0, 0, 1}, along[3] = {0, 0, 1}, none[3] = {0, 0, 0};
      // The 2 x 2 square lies from 1 to 3 in y, clear of the z axis, so the vase can turn it fully
      // about z into a ring without crossing the axis. The sweep uses the same square with its
      // guide through the middle, (2, 1).
      CONT_DEF* contour = contour_of(polygon(b, {{0, 1, 0}, {0, 3, 0}, {0, 3, 2}, {0, 1, 2}}), plane);
      Info info(none, none, none);
      if (name == "sweep") {
        const int line = b.add(GCO_STRING, string_of({0, 2, 1, 10, 2, 1}));
        p = static_cast<PRIMSOL*>(primitive_of(
            PSOL_SWEEP_GUIDE, create_pswgd(GCO_PSOL_MODE, info.block, contour, 0, "", 0, "", 0, "", 1, &line, -1, -1)));
        made = wr_sweep_prism_CATIA5(nullptr, options_, 1, *p, b.block(), f_, status);
      } else {
        p = static_cast<PRIMSOL*>(primitive_of(
            PSOL_VASE, create_prswp(GCO_PSOL_MODE, info.block, contour, none, along, 0, "", 2 * pi, "")));
        made = wr_vase_CATIA5(nullptr, options_, 1, *p, b.block(), f_, status);
      }
      free_cont_def(&contour);
    } else if (name == "slot" || name == "slot groove") {
      p = slot(1, 4, 3, 10, 0, 0, 0, 0, 0, top, down, x);
      made = wr_slot_CATIA5(nullptr, options_, 1, *p, nullptr, f_, status);
    } else {
      const double none[3] = {0, 0, 0};
      Info info(none, none, none);
      p = static_cast<PRIMSOL*>(
          primitive_of(PSOL_PIPE, create_ppipe(GCO_PSOL_MODE, info.block, 1, &guide, 2, "", 0, "")));
      made = wr_pipe_prism_CATIA5(nullptr, options_, 1, *p, b.block(), f_, status);
    }
    // Switched off before the checks and the next row, where building a new body or another
    // feature could otherwise run into it.
    caa_faults_off();
    free_psol(&p);
    ASSERT_TRUE(made);
    const std::string text = progress_text().substr(before);
    EXPECT_NE(text.find(row.line), std::string::npos) << text;
    EXPECT_EQ(text.find("Info: Deactivating\n") != std::string::npos, row.deactivated) << text;
    CATVar<CATIMechanicalProperties> properties{CATBaseUnknown_var(made.get())};
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->IsInactive(), row.deactivated ? 1 : 0);
    // A failed slot pocket ends the slot: no end grooves; a failed slot
    // groove leaves it without its end.
    if (name == "slot") {
      EXPECT_EQ(made->GetType().utf8(), "Pocket");
    }
    if (name == "slot groove") {
      EXPECT_EQ(made->GetType().utf8(), "Groove");
      // Only the start's groove is there. The writer stops at the failure, so the groove at the
      // other end is not tried and the log has no line for it.
      EXPECT_EQ(features_under(part_->GetCurrentFeature(), "Groove").size(), 1u);
      EXPECT_EQ(text.find("slot end"), std::string::npos) << text;
    }
  }
}

// The CATIA V4 solids sample with its facetted solids: no primitive is
// named, and its two pipes are bodies of the volume and area of their
// circles along their guides.
TEST(Turned_features_chain, the_catia4_solids_pipes_are_ribs_of_their_closed_forms) {
  Temp_folder folder;
  const std::string gco = folder.path("sol.gco"), part = folder.path("sol.CATPart"), log = folder.path("sol.log");
  const Program_run read = run_program({CVFIL_GCV, std::string(GCV_TEST_DATA_DIR) + "/catia4/solids.model", gco,
                                        "pdegen"},
                                       {{}, folder.path(), ""});
  ASSERT_EQ(read.status, 0) << read.out << read.err;
  // The writer runs as a separate program: its settings go in through the environment, and its log
  // is read back from the named file.
  const Program_run written =
      run_program({GCV_CV5, gco, part}, {{{"VXC_PROG_FILE", log}, {"VX_CATIA5_FSOLIDS", "1"}}, folder.path(), ""});
  const std::string progress = read_whole_file(log);
  EXPECT_EQ(progress.find("type PRIMSOL"), std::string::npos) << progress;
  EXPECT_EQ(progress.find("(Primitives) not written"), std::string::npos) << progress;
  // The pipes' closed forms from their records.
  struct Pipe {
    double volume, area;
  };
  std::map<std::string, Pipe> pipes;
  GCO_block_struct block{};
  const double kept_units = run_settings.units;
  ASSERT_GT(load_gco_file(gco.c_str(), &block), 0);
  run_settings.units = kept_units;
  for (int id = 0; id < block.num_ents; ++id) {
    if (gco_slot_type(&block, id) != GCO_PRIMSOL) continue;
    const auto* p = static_cast<const PRIMSOL*>(block.gco_data[id].entity);
    if (!p || p->prim_type != PSOL_PIPE) continue;
    const auto* pipe = static_cast<const PPIPE*>(p->primitive);
    double length = 0;
    for (int i = 0; i < pipe->ncurves; ++i) {
      const int c = pipe->curve_ids[i];
      if (gco_slot_type(&block, c) == GCO_CONIC) {
        const auto* conic = static_cast<const CONIC*>(block.gco_data[c].entity);
        // Length as radius times angle holds for circular arcs only, so any other conic ends the
        // test here and does not give a wrong length.
        ASSERT_EQ(conic->type, 'a');
        length += conic->hmajor * (conic->end_angle - conic->start_angle);
      } else {
        ASSERT_EQ(gco_slot_type(&block, c), GCO_STRING);
        const auto* s = static_cast<const STRING*>(block.gco_data[c].entity);
        const STRING_SECTION& sec = s->sections[0];
        // The guide's length is the sum of the distances between neighbouring points, so the count
        // starts at the second point.
        for (int k = 1; k < sec.npoints; ++k)
          length += std::hypot(sec.points[k].x - sec.points[k - 1].x, sec.points[k].y - sec.points[k - 1].y,
                               sec.points[k].z - sec.points[k - 1].z);
      }
    }
    const double r = pipe->outer_radius;
    CATUnicodeString tag;
    ASSERT_EQ(VXC_get_gco_data_tag(block.gco_data, id, tag), 0);
    // A solid pipe of radius r and length L has volume pi r² L and area 2 pi r L for its wall plus
    // 2 pi r² for its two end discs. The table is keyed by tag, so two pipes of the same tag would
    // leave one entry and fail the count below.
    pipes[tag.ConvertToChar()] = {pi * r * r * length, 2 * pi * r * length + 2 * pi * r * r};
  }
  free_gco_block(&block);
  ASSERT_EQ(pipes.size(), 2u);
  const Program_run report = run_program({CAA_DOC_REPORT, part});
  ASSERT_EQ(report.status, 0) << report.err;
  for (const auto& [tag, want] : pipes) {
    SCOPED_TRACE(tag);
    std::smatch m;
    // The report has one line for each solid with its volume and area as text, and the tag goes
    // into the pattern as it stands. The numbers must be written with enough digits for the
    // relative tolerance of 1e-6.
    const std::regex row("solid " + tag + " volume (\\S+) area (\\S+) centre");
    ASSERT_TRUE(std::regex_search(report.out, m, row)) << report.out;
    expect_relative(std::stod(m[1]), want.volume, "volume");
    expect_relative(std::stod(m[2]), want.area, "area");
  }
  // What else the sample holds ends the run 1, named (an open solid not
  // sewn, a facetted solid's edge without its P-curve), not the pipes.
  EXPECT_EQ(written.status, 1) << written.out << written.err;
}

}  // namespace
