// The surface check of faces read from the kernel: the facetting
// tolerance of the run, the sample of facet points stored on a face and
// moved onto the kernel face, and the points of edges, each edge once and
// none along tangent faces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_surfaces.h"
#include "nx/read/geometry/body_faces.h"
#include "nx/read/geometry/body_facets.h"
#include "nx/read/geometry/body_reader.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_read/body_read_support.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

namespace kb = kernel_bodies;

class BodyFacetsTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    kernel_session_start(KERNEL_STANDALONE);
    run_settings.scale = 1000;
    progress_switches.debug = 1;
    open_progress();
    used_ = reserve_design_slot(&block_);
  }
  void TearDown() override {
    free_gco_block(&block_);
    kernel_faults_off();
    Gcv_test::TearDown();
  }
  GCO_block_struct block_{nullptr, 0, 0, -1};
  int used_ = 0;
};

TEST_F(BodyFacetsTest, FacettingToleranceIsFixedOncePerRun) {
  struct Case {
    const char* variable;  // null: unset
    double units;
    double option;  // the facet_tol option, -1 none
    double tol;
    bool too_small, announced;
  };
  const Case cases[] = {
      {"1e-6", 1.0, -1, 0.01, true, true},
      {nullptr, 25.4, -1, 0.01 / 25.4, false, true},
      {"0.002", 1.0, -1, 0.002, false, true},
      {nullptr, 1.0, 0.05, 0.05, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tol);
    Scoped_env env;
    env.assign("VXL_SURF_FACET_TOL", c.variable);
    run_settings.units = c.units;
    run_settings.facet.soltol = c.option;
    open_progress();
    EXPECT_DOUBLE_EQ(surf_check_facet_tolerance(), c.tol);
    const std::string text = progress_text();
    EXPECT_EQ(text.find("too small, using default '0.01/units' = 0.010000") != std::string::npos, c.too_small)
        << text;
    EXPECT_EQ(text.find("<SURF_CHCK> - Facetting tol set to") != std::string::npos, c.announced) << text;
    // Fixed: a second call says nothing more and gives the same.
    EXPECT_DOUBLE_EQ(surf_check_facet_tolerance(), c.tol);
  }
}

// VXL_MAX_FACETS 10 of 1000 points on a face: ten FACET_POINT items, from
// points 0, 100, ..., 900; a point off the face is moved onto it.
TEST_F(BodyFacetsTest, SampleOfFacetPointsIsStoredOnTheFace) {
  Scoped_env env;
  env.set("VXL_MAX_FACETS", "10");
  const kb::Made cube = kb::cube(0.01);
  int face = 0, kind = 0;
  ASSERT_EQ(rd_face(cube.faces[0], &block_, &used_, used_, &face, &kind), 0) << progress_text();
  ASSERT_EQ(complete_face_definition(&block_, &used_, face, kind), 0);
  // Points on the face's plane: its three first vertices span it.
  const FACE* f = static_cast<const FACE*>(block_.gco_data[face].entity);
  std::vector<std::array<double, 3>> corners;
  for (int u = 0; u < 3; ++u) {
    ASSERT_EQ(f->direction[u], 1);
    const EDGE* e = static_cast<const EDGE*>(block_.gco_data[f->edgeptr[u]].entity);
    const VERTEX* v = static_cast<const VERTEX*>(block_.gco_data[e->vertid[0]].entity);
    corners.push_back({v->org[0], v->org[1], v->org[2]});
  }
  const std::array<double, 3>& a = corners[0];
  std::array<double, 3> d1{}, d2{}, n{};
  for (int k = 0; k < 3; ++k) {
    d1[k] = corners[1][k] - a[k];
    d2[k] = corners[2][k] - corners[1][k];
  }
  n = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
  const double nl = std::hypot(n[0], n[1], n[2]);
  ASSERT_GT(nl, 0);
  std::vector<double> points, uv;
  for (int i = 0; i < 1000; ++i) {
    const double s = 0.1 + 0.8 * (i % 40) / 40.0, t = 0.1 + 0.8 * (i / 40) / 25.0;
    for (int k = 0; k < 3; ++k) points.push_back(a[k] + s * d1[k] + t * d2[k]);
    uv.push_back(s);
    uv.push_back(t);
  }
  // Point 100 lies 1 mm off the face.
  for (int k = 0; k < 3; ++k) points[300 + k] += n[k] / nl;
  ogl_fsurf set{};
  set.npoints = 1000;
  set.points = points.data();
  set.uv = uv.data();
  EXPECT_EQ(surf_check_face_points(&block_, face, &set), 0) << progress_text();
  const ATTRIBUTES* attrs = block_.gco_data[face].attributes;
  ASSERT_NE(attrs, nullptr);
  std::vector<int> rows;
  for (int k = 0; k < attrs->count; ++k)
    if (attrs->items[k].code == 241103) rows.push_back(k);
  ASSERT_EQ(rows.size(), 10u);
  for (int l = 0; l < 10; ++l) {
    const ATTRIBUTE_ITEM& item = attrs->items[rows[static_cast<std::size_t>(l)]];
    ASSERT_EQ(item.nvalues, 5);
    EXPECT_EQ(item.class_, 'k');
    const int p = 100 * l;
    double expected[3] = {points[3 * p], points[3 * p + 1], points[3 * p + 2]};
    if (l == 1)
      for (int k = 0; k < 3; ++k) expected[k] -= n[k] / nl;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(item.values[k].d, expected[k], 1e-6) << l;
    EXPECT_DOUBLE_EQ(item.values[3].d, uv[2 * p]);
    EXPECT_DOUBLE_EQ(item.values[4].d, uv[2 * p + 1]);
  }
}

// The whole check on a body: every face gets points, every edge one
// FACET_POINT item (a shared edge once) on its kernel edge, but the edge
// between the two coplanar halves of the top of a box, whose faces are
// tangent, none.
TEST_F(BodyFacetsTest, EdgesGetTheirPointsOnceAndNoneAlongTangentFaces) {
  run_settings.surf_check = 1;
  run_settings.facet.soltol = 0.05;
  const double a = 0.01;
  const std::vector<kb::Point> points = {{0, 0, 0}, {a, 0, 0}, {a, a, 0}, {0, a, 0}, {0, 0, a},
                                         {a, 0, a}, {a, a, a}, {0, a, a}, {a / 2, 0, a}, {a / 2, a, a}};
  const std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {0, 1, 5, 8, 4}, {1, 2, 6, 5}, {2, 3, 7, 9, 6},
                                               {3, 0, 4, 7}, {4, 8, 9, 7},    {8, 5, 6, 9}};
  const kb::Made box = kb::polyhedron(points, faces, KERNEL_CREATE_SOLID);
  ASSERT_TRUE(box.ok()) << box.error;
  int merged = 0;
  ASSERT_EQ(rd_body_ps(box.body, &block_, &used_, &merged), 0) << progress_text();
  int face_count = 0, tangent = 0, sharp = 0;
  for (int i = 1; i < used_; ++i) {
    const HEntity_definition& s = block_.gco_data[i];
    if (!s.header || !s.entity) continue;
    if (s.header->entity_type == GCO_FACE) {
      ++face_count;
      EXPECT_GT(attribute_count(&block_, i, 241103), 0) << i;
    } else if (s.header->entity_type == GCO_EDGE) {
      const int items = attribute_count(&block_, i, 241103);
      const EDGE* e = static_cast<const EDGE*>(s.entity);
      const VERTEX* v0 = static_cast<const VERTEX*>(block_.gco_data[e->vertid[0]].entity);
      const VERTEX* v1 = static_cast<const VERTEX*>(block_.gco_data[e->vertid[1]].entity);
      const bool middle = std::fabs(v0->org[0] - 5) < 1e-9 && std::fabs(v1->org[0] - 5) < 1e-9;
      if (middle) {
        ++tangent;
        EXPECT_EQ(items, 0) << i;
        continue;
      }
      ++sharp;
      ASSERT_EQ(items, 1) << i;
      // The points lie on the edge's segment.
      const std::vector<double> values = attribute_values(&block_, i, 241103);
      ASSERT_GE(values.size(), 6u);
      EXPECT_EQ(values.size() % 3, 0u);
      for (std::size_t k = 0; k + 2 < values.size(); k += 3) {
        double along = 0, len2 = 0, off = 0;
        for (int c = 0; c < 3; ++c) len2 += (v1->org[c] - v0->org[c]) * (v1->org[c] - v0->org[c]);
        for (int c = 0; c < 3; ++c) along += (values[k + c] - v0->org[c]) * (v1->org[c] - v0->org[c]) / len2;
        for (int c = 0; c < 3; ++c) {
          const double d = values[k + c] - (v0->org[c] + along * (v1->org[c] - v0->org[c]));
          off += d * d;
        }
        EXPECT_LT(std::sqrt(off), 1e-6);
        EXPECT_GE(along, -1e-9);
        EXPECT_LE(along, 1 + 1e-9);
      }
    }
  }
  EXPECT_EQ(face_count, 7);
  EXPECT_EQ(tangent, 1);
  EXPECT_EQ(sharp, 14);
}

}  // namespace
