// The alignment of a solid's defining planes and directions: parallel
// groups, coordinate-axis snapping, squared-up groups, merged and gridded
// plane offsets, the line-or-plane test of a profile and the write-back
// into a plane.
#include "geometry/solidfix/surface_alignment.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/solidfix/fix_records.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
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

}  // namespace
