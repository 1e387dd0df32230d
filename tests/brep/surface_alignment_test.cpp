// The alignment of a solid's defining planes and directions: parallel
// groups, coordinate-axis snapping, squared-up groups, merged and gridded
// plane offsets, the line-or-plane test of a profile and the write-back
// into a plane.
#include "geometry/solidfix/surface_alignment.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/solidfix/fix_records.h"
#include "geometry/surface/surface_dispatch.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

class SurfaceAlignmentTest : public Gcv_test {
 protected:
  void TearDown() override {
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }
};

// A record of one plane through `point` with normal `normal` (normalised).
SURFACE_ALIGNMENT_REC plane_record(double nx, double ny, double nz, const double point[3]) {
  SURFACE_ALIGNMENT_REC record{};
  double* entry = record.planes[0];
  entry[0] = nx;
  entry[1] = ny;
  entry[2] = nz;
  normalise_vector(entry);
  entry[3] = -vector_dot(entry, point);
  vec_copy(point, entry + 4);
  record.nplanes = 1;
  return record;
}

SURFACE_ALIGNMENT_REC direction_record(double x, double y, double z) {
  SURFACE_ALIGNMENT_REC record{};
  record.directions[0][0] = x;
  record.directions[0][1] = y;
  record.directions[0][2] = z;
  normalise_vector(record.directions[0]);
  record.ndirections = 1;
  return record;
}

// Two planes 1e-4 rad apart (normals off the axes) with e = 1e-4 end with
// the same normal; their offsets become one when they differ by less than
// e, and stay apart otherwise.
TEST_F(SurfaceAlignmentTest, NearlyParallelPlanesBecomeParallelAndCloseOffsetsMerge) {
  const double e = 1e-4;
  struct Case {
    double gap;
    bool merged;
  };
  for (const Case& c : {Case{0.5 * e, true}, Case{3.0 * e, false}}) {
    SCOPED_TRACE(c.gap);
    const double a = std::atan2(1.0, 2.0);
    const double p0[3] = {1.0, 2.0, 3.0};
    double p1[3];
    const double n1[3] = {std::cos(a + 1e-4), std::sin(a + 1e-4), 0.0};
    for (int k = 0; k < 3; ++k) p1[k] = p0[k] + c.gap * n1[k];
    std::vector<SURFACE_ALIGNMENT_REC> records = {plane_record(std::cos(a), std::sin(a), 0.0, p0),
                                                  plane_record(n1[0], n1[1], n1[2], p1)};
    const double before0 = records[0].planes[0][3];
    ASSERT_EQ(solve_surface_alignment(records.data(), 2, e, 1e-12), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(records[0].planes[0][k], records[1].planes[0][k]) << k;
    EXPECT_NEAR(vector_length(records[0].planes[0]), 1.0, 1e-15);
    const double d0 = records[0].planes[0][3];
    const double d1 = records[1].planes[0][3];
    if (c.merged) {
      EXPECT_EQ(d0, d1);
    } else {
      EXPECT_GT(std::fabs(d0 - d1), 2.0 * e);
      // Each keeps its own offset through its own point.
      EXPECT_NEAR(d0, -vector_dot(records[0].planes[0], p0), 1e-14);
      EXPECT_NEAR(d1, -vector_dot(records[1].planes[0], p1), 1e-14);
    }
    EXPECT_NEAR(d0, before0, 1e-3);
  }
}

// A direction within 1e-10 of the z axis in two components fixes the whole
// group to exactly +-z, whichever member comes first; opposite members
// take the opposite sign.
TEST_F(SurfaceAlignmentTest, ADirectionOnACoordinateAxisFixesItsGroupExactly) {
  const double p[3] = {0.0, 0.0, 5.0};
  for (bool axis_first : {true, false}) {
    SCOPED_TRACE(axis_first);
    std::vector<SURFACE_ALIGNMENT_REC> records;
    const SURFACE_ALIGNMENT_REC axis = direction_record(4e-11, -3e-11, 1.0);
    if (axis_first) records.push_back(axis);
    records.push_back(plane_record(2e-5, -1e-5, 1.0, p));
    records.push_back(plane_record(-1e-5, 3e-5, -1.0, p));
    if (!axis_first) records.push_back(axis);
    ASSERT_EQ(solve_surface_alignment(records.data(), 3, 1e-4, 1e-12), 0);
    const double* plus = axis_first ? records[1].planes[0] : records[0].planes[0];
    const double* minus = axis_first ? records[2].planes[0] : records[1].planes[0];
    const double* direction = axis_first ? records[0].directions[0] : records[2].directions[0];
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(plus[k], 0.0);
      EXPECT_EQ(minus[k], 0.0);
      EXPECT_EQ(direction[k], 0.0);
    }
    EXPECT_EQ(plus[2], 1.0);
    EXPECT_EQ(minus[2], -1.0);
    EXPECT_EQ(direction[2], 1.0);
    // Both planes pass through p: one plane z = 5.
    EXPECT_EQ(plus[3], -5.0);
    EXPECT_EQ(minus[3], 5.0);
  }
}

// Offsets of 12.3400000000005 and 12.34 + 0.00001 e merge and snap to the
// 0.01 grid; two offsets near the grid but neither on it merge to their
// mean.
TEST_F(SurfaceAlignmentTest, MergedOffsetsSnapToTheGridOnlyWhenOneLiesOnIt) {
  const double e = 1e-4;
  struct Case {
    double first;
    double second;
    bool snapped;
  };
  for (const Case& c : {Case{12.3400000000005, 12.34 + 0.00001 * e, true},
                        Case{12.34 + 0.2 * e, 12.34 + 0.4 * e, false},
                        Case{-12.3400000000005, -12.34 - 0.00001 * e, true}}) {
    SCOPED_TRACE(c.first);
    // Normal -x: the offset d is the x of the plane's point.
    const double p0[3] = {c.first, 1.0, 2.0};
    const double p1[3] = {c.second, -4.0, 7.0};
    std::vector<SURFACE_ALIGNMENT_REC> records = {plane_record(-1.0, 0.0, 0.0, p0),
                                                  plane_record(-1.0, 0.0, 0.0, p1)};
    ASSERT_EQ(solve_surface_alignment(records.data(), 2, e, 1e-12), 0);
    const double d0 = records[0].planes[0][3];
    EXPECT_EQ(d0, records[1].planes[0][3]);
    if (c.snapped) {
      EXPECT_EQ(d0, c.first < 0 ? -12.34 : 12.34);
    } else {
      EXPECT_NEAR(d0, 0.5 * (c.first + c.second), 1e-13);
      EXPECT_NE(d0, 12.34);
    }
  }
}

// Two groups whose directions are within e of square end exactly square,
// the later one turned in the plane of both; a coordinate axis direction
// is the one kept.
TEST_F(SurfaceAlignmentTest, NearlyPerpendicularGroupsAreSquaredUp) {
  const double e = 1e-4;
  {
    std::vector<SURFACE_ALIGNMENT_REC> records = {direction_record(1.0, 1.0, 0.3),
                                                  direction_record(1.0, -1.0, 5e-5)};
    const std::vector<double> first(records[0].directions[0], records[0].directions[0] + 3);
    ASSERT_EQ(solve_surface_alignment(records.data(), 2, e, 1e-12), 0);
    EXPECT_NEAR(vector_dot(records[0].directions[0], records[1].directions[0]), 0.0, 1e-15);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(records[0].directions[0][k], first[k]);
  }
  {
    std::vector<SURFACE_ALIGNMENT_REC> records = {direction_record(1.0, 3e-5, 2e-5),
                                                  direction_record(0.0, 0.0, 1.0)};
    ASSERT_EQ(solve_surface_alignment(records.data(), 2, e, 1e-12), 0);
    EXPECT_EQ(records[1].directions[0][2], 1.0);
    EXPECT_EQ(records[0].directions[0][2], 0.0);
    EXPECT_NEAR(vector_length(records[0].directions[0]), 1.0, 1e-15);
  }
  {
    // Square already within rounding but farther than e from square:
    // nothing is turned.
    std::vector<SURFACE_ALIGNMENT_REC> records = {direction_record(1.0, 0.0, 0.3),
                                                  direction_record(0.0, 1.0, 0.3)};
    const double before = vector_dot(records[0].directions[0], records[1].directions[0]);
    ASSERT_EQ(solve_surface_alignment(records.data(), 2, e, 1e-12), 0);
    EXPECT_NEAR(vector_dot(records[0].directions[0], records[1].directions[0]), before, 1e-15);
  }
}

PCURVE* pcurve_of(const std::vector<double>& xyz, const double origin[3]) {
  std::vector<double> poles;
  for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
    poles.insert(poles.end(), {xyz[i], xyz[i + 1], xyz[i + 2], 1.0});
  }
  const short n = static_cast<short>(poles.size() / 4);
  PCURVE* curve = create_pcurve(PCURVE_MODE_BSPLINE, static_cast<short>(n > 1 ? 1 : 0), n, poles.data());
  if (curve != nullptr) vec_copy(origin, curve->origin);
  return curve;
}

TEST_F(SurfaceAlignmentTest, APcurveProfileIsALineOrAPlaneOrNeither) {
  const double origin[3] = {10.0, 0.0, -2.0};
  struct Case {
    const char* name;
    std::vector<double> poles;
    int expected;
  };
  const std::vector<Case> cases = {
      {"line", {0, 0, 0, 1, 1, 1e-7, 2, 2, 0, 3, 3, -1e-7}, 2},
      {"plane z = 1", {0, 0, 1, 1, 0, 1, 2, 1, 1, 3, 3, 1}, 1},
      {"twisted", {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1}, 0},
      {"one pole", {1, 2, 3}, -1},
      {"first and middle together", {1, 2, 3, 1, 2, 3, 4, 5, 6}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PCURVE* curve = pcurve_of(c.poles, origin);
    ASSERT_NE(curve, nullptr);
    double out[4] = {0.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(pcurve_line_or_plane(curve, 1e-6, out), c.expected);
    if (c.expected == 2) {
      const double s = 1.0 / std::sqrt(2.0);
      EXPECT_NEAR(out[0], s, 1e-12);
      EXPECT_NEAR(out[1], s, 1e-12);
      EXPECT_NEAR(out[2], 0.0, 1e-7);
    }
    if (c.expected == 1) {
      EXPECT_NEAR(std::fabs(out[2]), 1.0, 1e-15);
      // The plane holds the poles with the origin added: z = 1 - 2.
      EXPECT_NEAR(out[2] * -1.0 + out[3], 0.0, 1e-12);
    }
    free_pcurve(&curve);
  }
}

TEST_F(SurfaceAlignmentTest, APlaneTakesItsAlignedValuesWithItsFrameSquaredUp) {
  PLANE plane{};
  plane.record_type = 22;
  const double tilt = 1e-5;
  plane.a = std::sin(tilt);
  plane.b = 0.0;
  plane.c = std::cos(tilt);
  plane.d = -3.0;
  const double org[3] = {1.0, 2.0, 3.0};
  const double uvec[3] = {1.0, 0.0, 0.0};
  const double vvec[3] = {0.0, 1.0, 0.0};
  vec_copy(org, plane.org);
  vec_copy(uvec, plane.uvec);
  vec_copy(vvec, plane.vvec);
  SURFACE_ALIGNMENT_REC record{};
  ASSERT_EQ(collect_plane_alignment(&plane, 1e-5, &record), 0);
  ASSERT_EQ(record.nplanes, 1);
  EXPECT_EQ(record.planes[0][2], 1.0);
  EXPECT_EQ(record.planes[0][3], -3.0);
  // The aligned plane z = 3.2: the origin moves along the normal only.
  record.planes[0][3] = -3.2;
  fix_debug_flag = 1;
  progress_switches.debug = 1;
  open_progress();
  ASSERT_EQ(modify_plane(&plane, 17, &record), 0);
  EXPECT_EQ(plane.a, 0.0);
  EXPECT_EQ(plane.c, 1.0);
  EXPECT_EQ(plane.d, -3.2);
  EXPECT_NEAR(plane.org[0], 1.0, 1e-15);
  EXPECT_NEAR(plane.org[1], 2.0, 1e-15);
  EXPECT_NEAR(plane.org[2], 3.2, 1e-15);
  const double normal[3] = {plane.a, plane.b, plane.c};
  EXPECT_NEAR(vector_dot(plane.uvec, normal), 0.0, 1e-15);
  EXPECT_NEAR(vector_dot(plane.vvec, normal), 0.0, 1e-15);
  EXPECT_NEAR(vector_dot(plane.uvec, plane.vvec), 0.0, 1e-15);
  const std::string text = progress_text();
  EXPECT_NE(text.find(" Plane 17\n Plane fixes a 0.000010000 to 0.000000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("             d -3.000000000 to -3.200000000\n"), std::string::npos) << text;

  // A record without exactly one plane is refused and leaves the plane.
  SURFACE_ALIGNMENT_REC empty{};
  EXPECT_EQ(modify_plane(&plane, 17, &empty), -1);
  EXPECT_EQ(plane.d, -3.2);
}

// ---------------------------------------------------------------------------
// Surfaces of revolution and tabulated cylinders.

STRING* line_string(const double a[3], const double b[3]) {
  return create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END);
}

GENERATOR* held(int type, void* record) {
  GENERATOR* generator = create_generator(GENERATOR_MODE_COPY, type, &record);
  free_generator_entity(type, &record);
  return generator;
}

// An arc about `centre` with the given x axis and a second in-plane
// direction, radius r, angles 0 to `sweep`.
CONIC* arc_about(const double centre[3], const double x[3], const double y[3], double r, double sweep) {
  double x_axis[3];
  double y_direction[3];
  vec_copy(x, x_axis);
  vec_copy(y, y_direction);
  double local[3];
  double orient[3][3];
  if (make_axis_system(centre, x_axis, y_direction, local, orient) != 0) return nullptr;
  return create_conic(CONIC_MODE_ARC, local, r, 0.0, sweep, &orient[0][0]);
}

SREVOLUTION* srevolution_of(const double a0[3], const double a1[3], int type, void* profile) {
  STRING* axis = line_string(a0, a1);
  GENERATOR* generator = held(type, profile);
  SREVOLUTION* srev = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 1.5, &axis, &generator);
  free_string(&axis);
  free_generator(&generator);
  return srev;
}

TCYLINDER* tcylinder_of(const double d0[3], const double d1[3], int type, void* generator) {
  STRING* directrix = line_string(d0, d1);
  void* d = directrix;
  TCYLINDER* tcyl = create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 1.0, int(GCO_STRING), &d, type, &generator);
  free_string(&directrix);
  free_generator_entity(type, &generator);
  return tcyl;
}

// One face on each surface: the face ids in order.
std::vector<int> faces_on(Test_block& block, const std::vector<int>& surfaces) {
  std::vector<int> faces;
  for (int surface : surfaces) {
    FACE* face = create_face(CREATE_FACE_FULL, 0, surface, 0, 0, 1);
    faces.push_back(block.add(GCO_FACE, face));
  }
  return faces;
}

// Collects, solves and writes back the faces' records as the solid's
// surface redefinition does; the sum of the results.
int align_faces(Test_block& block, const std::vector<int>& faces, double e) {
  const int count = static_cast<int>(faces.size());
  std::vector<SURFACE_ALIGNMENT_REC> records(faces.size());
  std::vector<int> flags(faces.size() * ALIGNMENT_FLAG_COUNT);
  int result = 0;
  for (int i = 0; i < count; ++i) {
    result += collect_face_alignment_by_type(block.block(), faces[i], e, &records[i],
                                             &flags[ALIGNMENT_FLAG_COUNT * i]);
  }
  result += solve_surface_alignment(records.data(), count, e, 1e-12);
  for (int i = 0; i < count; ++i) {
    const int surface = static_cast<FACE*>(block[faces[i]].entity)->surfid;
    result += modify_surface_by_type(block.block(), surface, e, &records[i], &flags[ALIGNMENT_FLAG_COUNT * i]);
  }
  return result;
}

std::vector<double> string_points(const STRING* string) {
  std::vector<double> points;
  for (int i = 0; i < string->sections[0].npoints; ++i) {
    const GCO_XYZ& p = string->sections[0].points[i];
    points.insert(points.end(), {p.x, p.y, p.z});
  }
  return points;
}

void conic_z(const CONIC* conic, double n[3]) {
  for (int k = 0; k < 3; ++k) n[k] = conic->orient[k][2];
}

// An srev axis 1e-4 rad off a plane's normal (neither on a coordinate axis)
// ends exactly along it, the profile plane squared up to it, through the
// face dispatch of the collection and the write-back.
TEST_F(SurfaceAlignmentTest, ASrevAxisNearlyAlongAPlaneNormalIsMadeParallel) {
  Test_block block;
  const double n[3] = {0.6, 0.0, 0.8};
  const double org[3] = {0.0, 0.0, 0.0};
  const double uvec[3] = {0.8, 0.0, -0.6};
  const double vvec[3] = {0.0, 1.0, 0.0};
  const double d = 0.0;
  const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], d, org, uvec, vvec));
  // The axis turned by 1e-4 about y; a string profile in the xz plane.
  const double tilt = 1e-4;
  const double a0[3] = {0.0, 0.0, 0.0};
  const double a1[3] = {0.6 * std::cos(tilt) + 0.8 * std::sin(tilt), 0.0, 0.8 * std::cos(tilt) - 0.6 * std::sin(tilt)};
  const double g0[3] = {2.0, 0.0, 0.0};
  const double g1[3] = {2.0, 0.0, 3.0};
  const int srev = block.add(GCO_SREVOLUTION, srevolution_of(a0, a1, GCO_STRING, line_string(g0, g1)));
  const std::vector<int> faces = faces_on(block, {plane, srev});
  const double e = 1e-4;
  ASSERT_EQ(align_faces(block, faces, e), 0);

  const auto* p = static_cast<const PLANE*>(block[plane].entity);
  const auto* s = static_cast<const SREVOLUTION*>(block[srev].entity);
  const std::vector<double> axis = string_points(s->axis);
  double direction[3] = {axis[3] - axis[0], axis[4] - axis[1], axis[5] - axis[2]};
  const double normal[3] = {p->a, p->b, p->c};
  EXPECT_NEAR(vector_length(direction), 1.0, 1e-15);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(direction[k], normal[k], 1e-15) << k;
  // The mean of the two: neither the plane's old normal nor the old axis.
  EXPECT_GT(std::fabs(normal[0] - 0.6), 1e-6);
  EXPECT_GT(std::fabs(direction[2] - a1[2]), 1e-6);
}

// A tabulated cylinder whose directrix lies within 1e-10 of the z axis in
// two components and whose arc generator is tilted 1e-5 off square to it:
// the directrix becomes exactly z (its length kept, its start on the line
// through the origin), the arc's normal exactly z.
TEST_F(SurfaceAlignmentTest, ATcylDirectionNearACoordinateAxisIsSnappedOntoIt) {
  Test_block block;
  const double d0[3] = {0.0, 0.0, 0.0};
  const double d1[3] = {3e-11, -2e-11, 2.0};
  const double c[3] = {1.0, 2.0, 0.0};
  const double x[3] = {1.0, 0.0, 0.0};
  const double y[3] = {0.0, std::cos(1e-5), std::sin(1e-5)};
  const int tcyl = block.add(GCO_TCYLINDER, tcylinder_of(d0, d1, GCO_CONIC, arc_about(c, x, y, 1.5, 2.0)));
  const std::vector<int> faces = faces_on(block, {tcyl});
  ASSERT_EQ(align_faces(block, faces, 1e-4), 0);
  const auto* t = static_cast<const TCYLINDER*>(block[tcyl].entity);
  const std::vector<double> directrix = string_points(static_cast<const STRING*>(t->directrix->gen_entity));
  const std::vector<double> expected = {0.0, 0.0, 0.0, 0.0, 0.0, std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + 4.0)};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(directrix[k], expected[k], k == 5 ? 1e-15 : 0.0) << k;
  double normal[3];
  conic_z(static_cast<const CONIC*>(t->generator->gen_entity), normal);
  EXPECT_EQ(normal[0], 0.0);
  EXPECT_EQ(normal[1], 0.0);
  EXPECT_EQ(normal[2], 1.0);
}

// A flat tabulated cylinder off the model origin whose directrix leans
// 1e-6 out of the plane x = 5 of its neighbour: generator and directrix
// are laid into that plane and the surface stays where it was.
TEST_F(SurfaceAlignmentTest, AFlatTcylIsLaidIntoOnePlaneWhereItLies) {
  const double origin[3] = {0.0, 0.0, 0.0};
  for (int type : {int(GCO_STRING), int(GCO_PCURVE)}) {
    SCOPED_TRACE(type);
    Test_block block;
    const double d0[3] = {0.0, 0.0, 0.0};
    const double d1[3] = {2e-6, 0.0, 2.0};
    const double g0[3] = {5.0, 0.0, 0.0};
    const double g1[3] = {5.0, 3.0, 0.0};
    void* generator = type == GCO_STRING ? static_cast<void*>(line_string(g0, g1))
                                         : static_cast<void*>(pcurve_of({5, 0, 0, 5, 1.5, 0, 5, 3, 0}, origin));
    const int tcyl = block.add(GCO_TCYLINDER, tcylinder_of(d0, d1, type, generator));
    std::vector<double> uv;
    for (double u : {0.0, 0.5, 1.0}) {
      for (double v : {0.0, 0.5, 1.0}) uv.insert(uv.end(), {u, v});
    }
    std::vector<double> before(27);
    std::vector<double> after(27);
    ASSERT_EQ(eval_gco_surface(block.block(), tcyl, 9, uv.data(), before.data()), 0);
    const double org[3] = {5.0, 0.0, 0.0};
    const double u[3] = {0.0, 1.0, 0.0};
    const double v[3] = {0.0, 0.0, 1.0};
    const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 1.0, 0.0, 0.0, -5.0, org, u, v));
    ASSERT_EQ(align_faces(block, faces_on(block, {plane, tcyl}), 1e-4), 0);
    ASSERT_EQ(eval_gco_surface(block.block(), tcyl, 9, uv.data(), after.data()), 0);
    for (int i = 0; i < 9; ++i) {
      EXPECT_LT(point_distance(&before[3 * i], &after[3 * i]), 1e-5) << i;
      EXPECT_NEAR(after[3 * i], 5.0, 1e-14) << i;
    }
  }
}

// What a tabulated cylinder contributes by the form of its generator.
TEST_F(SurfaceAlignmentTest, ATcylGeneratorGivesPlanesAndADirectionByItsForm) {
  const double d0[3] = {0.0, 0.0, 0.0};
  const double d1[3] = {0.0, 0.0, 2.0};
  const double origin[3] = {0.0, 0.0, 0.0};
  struct Case {
    const char* name;
    int type;
    std::vector<double> poles;  // pcurve poles, or the string's two points
    int planes;
    int directions;
    int flag;
  };
  const std::vector<Case> cases = {
      // In the plane z = 0, its end tangents across the directrix.
      {"pcurve in a plane", GCO_PCURVE, {0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0}, 3, 1, PROFILE_PCURVE_IN_PLANE},
      {"pcurve on a line", GCO_PCURVE, {0, 0, 0, 1, 1, 0, 2, 2, 0}, 1, 0, PROFILE_PCURVE_ON_LINE},
      {"string", GCO_STRING, {1, 0, 0, 3, 2, 0}, 1, 0, PROFILE_OTHER},
      {"twisted pcurve", GCO_PCURVE, {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1}, 0, 0, PROFILE_OTHER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* generator = nullptr;
    if (c.type == GCO_PCURVE) {
      generator = pcurve_of(c.poles, origin);
    } else {
      generator = line_string(&c.poles[0], &c.poles[3]);
    }
    TCYLINDER* tcyl = tcylinder_of(d0, d1, c.type, generator);
    ASSERT_NE(tcyl, nullptr);
    SURFACE_ALIGNMENT_REC record{};
    int flags[ALIGNMENT_FLAG_COUNT] = {9, 9, 9, 9, 9};
    EXPECT_EQ(collect_tcyl_alignment(tcyl, 1e-5, &record, flags), 0);
    EXPECT_EQ(record.nplanes, c.planes);
    EXPECT_EQ(record.ndirections, c.directions);
    EXPECT_EQ(flags[0], c.flag);
    if (c.directions == 1) {
      EXPECT_EQ(record.directions[0][2], 1.0);
    }
    if (c.type == GCO_STRING) {
      // The plane of the string's segment and the directrix, through the
      // segment's middle.
      EXPECT_NEAR(std::fabs(record.planes[0][0]), std::sqrt(0.5), 1e-15);
      EXPECT_EQ(record.planes[0][4], 2.0);
      EXPECT_EQ(record.planes[0][5], 1.0);
    }
    if (c.planes == 3) {
      // The generator's plane, then the tangent planes at its two ends
      // (both through the directrix, through the end points).
      EXPECT_EQ(std::fabs(record.planes[0][2]), 1.0);
      for (int p = 1; p < 3; ++p) EXPECT_NEAR(record.planes[p][2], 0.0, 1e-15);
      EXPECT_NEAR(record.planes[1][3], 0.0, 1e-15);
      EXPECT_NEAR(std::fabs(record.planes[2][0] * 3.0 + record.planes[2][3]), 0.0, 1e-12);
    }
    free_tcylinder(&tcyl);
  }
}

// A surface of revolution whose profile pcurve has poles off its plane
// gets them moved onto it; with the debug switch a pole moved by 1e-9 or
// less is not printed, one moved farther is.
TEST_F(SurfaceAlignmentTest, SrevProfilePolesMoveOntoTheirPlanePrintedOnlyAbove1e9) {
  for (double off : {1e-12, 1e-7}) {
    SCOPED_TRACE(off);
    Test_block block;
    const double a0[3] = {0.0, 0.0, 0.0};
    const double a1[3] = {0.0, 0.0, 1.0};
    const double origin[3] = {0.0, 0.0, 0.0};
    PCURVE* profile = pcurve_of({1, 0, 0, 2, off, 1, 1.5, -off, 2, 1, 0, 3}, origin);
    const int srev = block.add(GCO_SREVOLUTION, srevolution_of(a0, a1, GCO_PCURVE, profile));
    const std::vector<int> faces = faces_on(block, {srev});
    fix_debug_flag = 1;
    progress_switches.debug = 1;
    open_progress();
    ASSERT_EQ(align_faces(block, faces, 1e-5), 0);
    const auto* s = static_cast<const SREVOLUTION*>(block[srev].entity);
    const auto* moved = static_cast<const PCURVE*>(s->generator->gen_entity);
    // Every pole in one plane that holds the axis.
    double a[3];
    double b[3];
    vec_sub(moved->poles[1], moved->poles[0], a);
    vec_sub(moved->poles[2], moved->poles[0], b);
    double n[3];
    vector_cross(a, b, n);
    ASSERT_EQ(normalise_vector(n), 0);
    EXPECT_NEAR(n[2], 0.0, 1e-15);
    double c[3];
    vec_sub(moved->poles[3], moved->poles[0], c);
    EXPECT_NEAR(vector_dot(c, n), 0.0, 1e-15);
    if (off < 1e-9) {
      for (int i = 0; i < moved->npoints; ++i) EXPECT_EQ(moved->poles[i][1], 0.0) << i;
    }
    const std::string text = progress_text();
    const bool printed = text.find("srev pcurve start point ") != std::string::npos;
    EXPECT_EQ(printed, off > 1e-9) << text;
    if (printed) {
      EXPECT_NE(text.find("srev pcurve start point 2.000000000, 0.000000100, 1.000000000\n"
                          "           modded point 2.000000000, "),
                std::string::npos)
          << text;
    }
  }
}

// The profile clean-up: axis coordinates within t = 0.1 e of 0 become 0;
// the string profile is laid into the plane through the axis and its
// farthest point, a point within t of the axis goes onto it and a distance
// within t of the previous point's takes it.
TEST_F(SurfaceAlignmentTest, ASrevStringProfileIsLaidIntoThePlaneOfItsAxis) {
  Test_block block;
  const double e = 1e-4;  // t = 1e-5
  const double a0[3] = {3e-6, -2e-6, 0.0};
  const double a1[3] = {1e-6, 4e-6, 10.0};
  const double points[4][3] = {{2.0, 5e-6, 0.0}, {2.0 + 3e-6, -4e-6, 1.0}, {3.0, 0.0, 2.0}, {4e-6, 0.0, 3.0}};
  STRING* profile = create_string(STRING_ITEM_POINTS_ADDRESS, 4, &points[0][0], STRING_ITEM_END);
  const int srev = block.add(GCO_SREVOLUTION, srevolution_of(a0, a1, GCO_STRING, profile));
  ASSERT_EQ(align_srev_profile(block.block(), srev, 1e-3, e), 0);
  const auto* s = static_cast<const SREVOLUTION*>(block[srev].entity);
  const std::vector<double> axis = string_points(s->axis);
  const std::vector<double> expected_axis = {0, 0, 0, 0, 0, 10};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(axis[k], expected_axis[k]) << k;
  const std::vector<double> p = string_points(static_cast<const STRING*>(s->generator->gen_entity));
  // All four in the plane through z and the farthest point (3, 0, 2): y = 0.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[3 * i + 1], 0.0, 1e-15) << i;
  EXPECT_NEAR(p[0], 2.0, 1e-15);
  EXPECT_NEAR(p[3], 2.0, 1e-15);  // took the previous point's distance
  EXPECT_EQ(p[5], 1.0);
  EXPECT_EQ(p[9], 0.0);  // onto the axis
  EXPECT_EQ(p[11], 3.0);

  // A profile that leaves that plane by more than t is left alone.
  const double bent[3][3] = {{2.0, 0.0, 0.0}, {3.0, 0.0, 2.0}, {2.0, 0.5, 4.0}};
  STRING* other = create_string(STRING_ITEM_POINTS_ADDRESS, 3, &bent[0][0], STRING_ITEM_END);
  const double z0[3] = {0, 0, 0};
  const double z1[3] = {0, 0, 1};
  const int kept = block.add(GCO_SREVOLUTION, srevolution_of(z0, z1, GCO_STRING, other));
  ASSERT_EQ(align_srev_profile(block.block(), kept, 1e-3, e), 0);
  const std::vector<double> q =
      string_points(static_cast<const STRING*>(static_cast<SREVOLUTION*>(block[kept].entity)->generator->gen_entity));
  for (int k = 0; k < 9; ++k) EXPECT_EQ(q[k], (&bent[0][0])[k]) << k;
}

// An arc profile whose plane holds the axis within t is turned to hold it
// exactly.
TEST_F(SurfaceAlignmentTest, ASrevArcProfileIsTurnedToHoldItsAxis) {
  Test_block block;
  const double a0[3] = {0, 0, 0};
  const double a1[3] = {0, 0, 4};
  const double centre[3] = {0, 0, 1};
  const double x[3] = {1, 0, 0};
  // Normal about (0, -1, 2e-6): above t / radius, its plane within t of
  // both axis points.
  const double y[3] = {0, 2e-6, 1};
  const int srev = block.add(GCO_SREVOLUTION, srevolution_of(a0, a1, GCO_CONIC, arc_about(centre, x, y, 20.0, 1.5)));
  ASSERT_EQ(align_srev_profile(block.block(), srev, 1e-3, 1e-4), 0);
  const auto* conic = static_cast<const CONIC*>(static_cast<SREVOLUTION*>(block[srev].entity)->generator->gen_entity);
  double n[3];
  conic_z(conic, n);
  EXPECT_EQ(n[2], 0.0);
  EXPECT_NEAR(std::fabs(n[1]), 1.0, 1e-15);
}

// A tabulated cylinder's arc whose rim lies within the tolerance of a
// plane square to the directrix is turned square to it (reversed with an
// opposite normal); one farther off is left.
TEST_F(SurfaceAlignmentTest, ATcylArcNearlySquareToItsDirectrixIsMadeSquare) {
  struct Case {
    double tilt;
    double sense;
    bool turned;
  };
  for (const Case& c : {Case{1e-6, 1.0, true}, Case{1e-6, -1.0, true}, Case{1e-2, 1.0, false}}) {
    SCOPED_TRACE(c.tilt * c.sense);
    Test_block block;
    const double d0[3] = {0, 0, 0};
    const double d1[3] = {0.6, 0.0, 0.8};
    const double centre[3] = {0, 0, 0};
    // x square to the directrix; y tilted off square by `tilt`.
    const double x[3] = {0, 1, 0};
    const double y[3] = {c.sense * (0.8 * std::cos(c.tilt) + 0.6 * std::sin(c.tilt)), 0.0,
                         c.sense * (-0.6 * std::cos(c.tilt) + 0.8 * std::sin(c.tilt))};
    const int tcyl = block.add(GCO_TCYLINDER, tcylinder_of(d0, d1, GCO_CONIC, arc_about(centre, x, y, 2.0, 1.0)));
    const auto* conic = static_cast<const CONIC*>(static_cast<TCYLINDER*>(block[tcyl].entity)->generator->gen_entity);
    double before[3];
    conic_z(conic, before);
    ASSERT_EQ(align_tcyl_conic(block.block(), tcyl, 1e-3, 1e-4), 0);
    double after[3];
    conic_z(conic, after);
    const double sign = vector_dot(before, d1) < 0.0 ? -1.0 : 1.0;
    for (int k = 0; k < 3; ++k) {
      if (c.turned) {
        EXPECT_NEAR(after[k], sign * d1[k], 1e-15) << k;
      } else {
        EXPECT_EQ(after[k], before[k]) << k;
      }
    }
  }
}

// The write-back by surface type: other types and empty records are left
// alone; a tabulated cylinder of an unsupported generator is refused.
TEST_F(SurfaceAlignmentTest, TheWriteBackDispatchesBySurfaceType) {
  Test_block block;
  const double c[3] = {0, 0, 0};
  const double x[3] = {1, 0, 0};
  const double z[3] = {0, 0, 1};
  CYLINDER* cylinder = create_cylinder(CREATE_CYLINDER_FULL, 2.0, c, x, z);
  const int cyl = block.add(GCO_CYLINDER, cylinder);
  const double d0[3] = {0, 0, 0};
  const double d1[3] = {0, 0, 1};
  POINT* point = create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0);
  const int odd = block.add(GCO_TCYLINDER, tcylinder_of(d0, d1, GCO_POINT, point));
  const double org[3] = {0, 0, 5};
  const double u[3] = {1, 0, 0};
  const double v[3] = {0, 1, 0};
  const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -5.0, org, u, v));
  SURFACE_ALIGNMENT_REC filled = plane_record(0.0, 0.6, 0.8, org);
  const SURFACE_ALIGNMENT_REC empty{};
  const int flags[ALIGNMENT_FLAG_COUNT] = {0, 0, 0, 0, 0};
  EXPECT_EQ(modify_surface_by_type(block.block(), cyl, 1e-4, &filled, flags), 0);
  EXPECT_EQ(cylinder->centre_vector[2], 1.0);
  EXPECT_EQ(modify_surface_by_type(block.block(), odd, 1e-4, &filled, flags), -1);
  // A surface of revolution whose profile gave nothing to collect.
  const double a1[3] = {0, 0, 2};
  const double g0[3] = {1, 0, 0};
  const int srev = block.add(GCO_SREVOLUTION, srevolution_of(d0, a1, GCO_STRING, line_string(g0, a1)));
  EXPECT_EQ(modify_surface_by_type(block.block(), srev, 1e-4, &empty, flags), 0);
  EXPECT_EQ(string_points(static_cast<SREVOLUTION*>(block[srev].entity)->axis)[5], 2.0);
  EXPECT_EQ(modify_surface_by_type(block.block(), plane, 1e-4, &empty, flags), 0);
  EXPECT_EQ(static_cast<PLANE*>(block[plane].entity)->c, 1.0);
  EXPECT_EQ(modify_surface_by_type(block.block(), plane, 1e-4, &filled, flags), 0);
  EXPECT_EQ(static_cast<PLANE*>(block[plane].entity)->c, filled.planes[0][2]);
}

}  // namespace
