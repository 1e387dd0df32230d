// Point sets of faces: the points of the grid lines inside a face's
// boundary, on its surface and never in its holes; boundary points moved off
// the grid lines; the merge of a block's points into the face's record.
#include "model_repair/face_point_sets.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_surfaces.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/splits/face_split.h"
#include "geometry/facets/face_facets.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "tests/support/block_builder.h"
#include "tests/support/primitive_fixtures.h"
#include "tests/support/test_env.h"

namespace {

using primitive_fixtures::add_plane_face;
using primitive_fixtures::P3;

class FacePointSetsTest : public Gcv_test {};

// A plane face of the loops, in a BREPSOL of its own.
int add_plane_face_solid(Test_block& b, const std::vector<std::vector<P3>>& loops, const P3& origin = {0, 0, 0},
                         const P3& x = {1, 0, 0}, const P3& y = {0, 1, 0}) {
  if (b.count() == 0) b.add_empty();  // slot 0 holds no entity
  const int face = add_plane_face(b, origin, x, y, loops);
  const int faces[1] = {face};
  const int nfaces[1] = {1};
  const int solid = b.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, nfaces, faces));
  static_cast<FACE*>(b[face].entity)->solid = solid;
  // Each vertex lists the edges that end there.
  std::vector<std::vector<int>> lists(b.count());
  for (int id = 1; id < b.count(); ++id) {
    if (b[id].header == nullptr || b[id].header->entity_type != GCO_EDGE) continue;
    const auto* e = static_cast<const EDGE*>(b[id].entity);
    for (int end : e->vertid) lists[end].push_back(id);
  }
  for (int id = 1; id < b.count(); ++id) {
    if (lists[id].empty()) continue;
    VERTEX* old = static_cast<VERTEX*>(b[id].entity);
    b[id].entity = create_vertex(CREATE_VERTEX_FULL, old->org, solid, static_cast<int>(lists[id].size()),
                                 lists[id].data());
    free_vertex(&old);
  }
  return face;
}

struct Point_set {
  ogl_fsurf r{};
  ~Point_set() { free_ogl_facets(&r); }
};

// The plane's own point at (u, v).
std::array<double, 3> plane_point(const PLANE& p, double u, double v) {
  return {p.org[0] + u * p.uvec[0] + v * p.vvec[0], p.org[1] + u * p.uvec[1] + v * p.vvec[1],
          p.org[2] + u * p.uvec[2] + v * p.vvec[2]};
}

}  // namespace

TEST_F(FacePointSetsTest, RectangleGivesSixteenGridPointsAndSixteenNearItsSides) {
  // A tilted rectangle, 8 by 4, away from the origin.
  const double s = std::sqrt(0.5);
  const P3 x = {s, s, 0}, y = {0, 0, 1};
  Test_block b(32);
  const int face = add_plane_face_solid(
      b, {{{0, 0, 0}, {8 * s, 8 * s, 0}, {8 * s, 8 * s, 4}, {0, 0, 4}}}, {3, -2, 1}, x, y);
  Facet_tolerance_scope tol(0.01);
  Point_set set;
  ASSERT_EQ(create_face_point_set(b.block(), face, &set.r), 0) << progress_text();
  ASSERT_EQ(set.r.npoints, 32);
  const PLANE& plane = *static_cast<const PLANE*>(b[static_cast<FACE*>(b[face].entity)->surfid].entity);
  std::set<double> us, vs;
  for (int i = 0; i < set.r.npoints; ++i) {
    const double u = set.r.uv[2 * i], v = set.r.uv[2 * i + 1];
    const auto p = plane_point(plane, u, v);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(set.r.points[3 * i + k], p[k], 1e-9) << i;
    us.insert(std::round(u * 1e6) / 1e6);
    vs.insert(std::round(v * 1e6) / 1e6);
  }
  // The rectangle spans 8 along u and 4 along v in the plane's frame
  // (wherever the frame's origin lies): lines at 10, 40, 60 and 90 %, and
  // points 0.25 % of the extent inside each side.
  const double ulo = *us.begin(), vlo = *vs.begin();
  const std::set<double> ufrac = {0.0025, 0.1, 0.4, 0.6, 0.9, 0.9975};
  std::set<double> got_u, got_v;
  for (double u : us) got_u.insert(std::round((u - ulo + 0.0025 * 8) / 8 * 1e4) / 1e4);
  for (double v : vs) got_v.insert(std::round((v - vlo + 0.0025 * 4) / 4 * 1e4) / 1e4);
  EXPECT_EQ(got_u, ufrac);
  EXPECT_EQ(got_v, ufrac);
}

TEST_F(FacePointSetsTest, HoleGetsNoPoints) {
  Test_block b(32);
  const std::vector<P3> hole = {{3, 3, 0}, {3, 7, 0}, {7, 7, 0}, {7, 3, 0}};  // clockwise
  const int face = add_plane_face_solid(b, {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, hole});
  Facet_tolerance_scope tol(0.01);
  Point_set set;
  ASSERT_EQ(create_face_point_set(b.block(), face, &set.r), 0) << progress_text();
  ASSERT_GT(set.r.npoints, 32);
  std::vector<double> polygon;
  for (const P3& p : hole) polygon.insert(polygon.end(), {p[0], p[1]});
  polygon.insert(polygon.end(), {hole[0][0], hole[0][1]});
  int through_hole = 0;
  for (int i = 0; i < set.r.npoints; ++i) {
    const double t[2] = {set.r.points[3 * i], set.r.points[3 * i + 1]};
    EXPECT_NE(point_in_uv_polygon(5, polygon.data(), t), 0) << t[0] << " " << t[1];
    through_hole += (t[0] > 3 && t[0] < 7) || (t[1] > 3 && t[1] < 7);
  }
  // Lines run through the hole's band and stop at its sides.
  EXPECT_GT(through_hole, 0);
}

TEST_F(FacePointSetsTest, BoundaryPointsLeaveTheGridLines) {
  // One loop; u grid 1, v grid 5.  Each case puts point 1 on u = 1.
  struct Case {
    const char* name;
    std::vector<double> uv;  // four points
    double expected_u1;
  };
  const std::vector<double> ug = {1}, vg = {5};
  for (const Case& c : {Case{"touching from below: moved above", {0, 0, 1, 1, 0, 2, -1, 1}, 1 + 5e-12},
                        Case{"crossing upwards: moved below", {0, 0, 1, 1, 2, 2, -1, 1}, 1 - 5e-12},
                        Case{"touching from above: moved below", {2, 0, 1, 1, 2, 2, 3, 1}, 1 - 5e-12},
                        Case{"next on the line, above the last", {0, 0, 1, 1, 1, 2, -1, 1}, 1 + 5e-12},
                        Case{"previous on the line: takes its u", {1 + 5e-12, 0, 1, 1, 2, 2, -1, 1}, 1 + 5e-12}}) {
    SCOPED_TRACE(c.name);
    std::vector<double> uv = c.uv;
    sort_facet_points(ug, vg, uv, {4});
    EXPECT_DOUBLE_EQ(uv[2], c.expected_u1);
    for (int i = 0; i < 4; ++i) EXPECT_GE(std::fabs(uv[2 * i] - 1), 1e-12) << i;
  }
  // The first point on the line with the last before it on the line too
  // takes the last point's (moved) coordinate.
  std::vector<double> uv = {1, 0, 2, 2, 0, 3, 1, 1};
  sort_facet_points(ug, vg, uv, {4});
  EXPECT_DOUBLE_EQ(uv[0], uv[6]);
  EXPECT_GE(std::fabs(uv[6] - 1), 1e-12);
}

TEST_F(FacePointSetsTest, AppendCopiesPointsOnly) {
  ogl_fsurf src{}, dst{};
  ASSERT_EQ(grow_ogl_points(&src, 3, 0), 0);
  src.npoints = 3;
  for (int i = 0; i < 9; ++i) src.points[i] = i;
  for (int i = 0; i < 6; ++i) src.uv[i] = 10 + i;
  ASSERT_EQ(grow_ogl_points(&dst, 1, 0), 0);
  dst.npoints = 1;
  dst.points[0] = -1;
  EXPECT_EQ(append_ogl_points(&src, &dst), 0);
  ASSERT_EQ(dst.npoints, 4);
  EXPECT_EQ(dst.nfacets, 0);
  EXPECT_EQ(dst.points[0], -1);
  EXPECT_EQ(dst.points[3 + 8], 8);
  EXPECT_EQ(dst.uv[2 + 5], 15);
  ogl_fsurf empty{};
  EXPECT_EQ(append_ogl_points(&empty, &dst), 0);
  EXPECT_EQ(dst.npoints, 4);
  // A destination that cannot grow keeps what it held.
  gco_alloc_fail_after(0, 2);
  const int rc = append_ogl_points(&src, &dst);
  gco_alloc_faults_off();
  EXPECT_EQ(rc, -1);
  ASSERT_EQ(dst.npoints, 4);
  EXPECT_EQ(dst.points[3 + 8], 8);
  free_ogl_facets(&src);
  free_ogl_facets(&dst);
}

TEST_F(FacePointSetsTest, NoFaceLeavesTheRecordEmpty) {
  Test_block b(32);
  const int face = add_plane_face_solid(b, {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}});
  Point_set set;
  EXPECT_EQ(create_face_point_set(b.block(), static_cast<FACE*>(b[face].entity)->surfid, &set.r), -1);
  EXPECT_EQ(set.r.npoints, 0);
  EXPECT_EQ(set.r.points, nullptr);
}

TEST_F(FacePointSetsTest, BoundaryOfTwoPointsGivesNoPointsAndNoError) {
  Test_block b(32);
  const int face = add_plane_face_solid(b, {{{0, 0, 0}, {1, 0, 0}}});
  Facet_tolerance_scope tol(0.01);
  open_progress();
  Point_set set;
  EXPECT_EQ(create_face_point_set(b.block(), face, &set.r), 0);
  EXPECT_EQ(set.r.npoints, 0);
  EXPECT_EQ(progress_text().find("Error in creation"), std::string::npos) << progress_text();
}
