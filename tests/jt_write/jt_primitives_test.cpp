// Rotational primitives as closed GCO B-rep blocks for JT: the five block
// shapes valid, consistent and of their analytic volumes, vertices on their
// curves; the radius rules; the axis frame.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "geometry/eval/curve_eval.h"
#include "jt/geometry/jt_brep_writers.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/jt/jt_fixtures.h"
#include "tests/support/test_env.h"

namespace {

constexpr double pi = std::numbers::pi;

class Jt_primitives : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
  // A PRIMSOL of the type with P1, P2 and the two values; its id.
  int primitive(int type, const double p1[3], const double p2[3], double value1, double value2) {
    return add_jt_primitive(b_, type, p1, p2, value1, value2, "P");
  }
  int to_block(int id, GCO_block_struct* out) {
    HEntity_definition& slot = b_[id];
    switch (static_cast<PRIMSOL*>(slot.entity)->prim_type) {
      case PSOL_SPHERE: return sphere_to_brep_block(slot, out);
      case 3: return cylinder_to_brep_block(slot, out);
      case 4: return cone_to_brep_block(slot, out);
      default: return torus_to_brep_block(slot, out);
    }
  }
  Test_block b_;
};

TEST_F(Jt_primitives, FiveBlockShapesAreValidClosedSolidsOfTheirVolumes) {
  const double o[3] = {1, 2, 3}, up[3] = {1, 2, 13}, slant[3] = {7, -2, 9};
  struct Row {
    const char* what;
    int type;
    const double* p2;
    double value1, value2;
    int faces, edges, vertices;
    double volume;
  };
  const double h = 10, hs = std::sqrt(36.0 + 16 + 36);
  const Row rows[] = {
      {"sphere", PSOL_SPHERE, up, 0, 10, 2, 2, 2, 4.0 / 3 * pi * 1000},
      {"cylinder", 3, up, 0, 4, 4, 6, 4, pi * 16 * h},
      {"cylinder, a bore of 0.005 is none", 3, up, 0.005, 4, 4, 6, 4, pi * 16 * h},
      {"tube", 3, slant, 2, 4, 6, 12, 8, pi * (16 - 4) * hs},
      {"frustum", 4, up, 4, 2, 4, 6, 4, pi * h / 3 * (16 + 8 + 4)},
      {"cone, second radius 0.011", 4, up, 4, 0.011, 4, 6, 4, pi * h / 3 * (16 + 4 * 0.011 + 0.011 * 0.011)},
      {"pointed cone", 4, slant, 3, 0.01, 3, 4, 3, pi * 9 * hs / 3},
      {"pointed cone, apex at P1", 4, up, 0, 3, 3, 4, 3, pi * 9 * h / 3},
      {"torus", 5, up, 50, 10, 4, 8, 4, 2 * pi * pi * 50 * 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int id = primitive(row.type, o, row.p2, row.value1, row.value2);
    List out;
    ASSERT_EQ(to_block(id, &out.block), 0) << progress_text();
    const BREPSOL* s = out.rec<BREPSOL>(0);
    ASSERT_EQ(out.type(0), GCO_BREPSOL);
    EXPECT_EQ(s->nfaces[0], row.faces);
    int edges = 0, vertices = 0;
    for (int k = 1; k < out.block.num_ents; ++k) {
      if (out.type(k) == GCO_EDGE) {
        ++edges;
        // Each edge's curve begins at its start vertex and ends at its end.
        const EDGE* e = out.rec<EDGE>(k);
        double ends[6];
        ASSERT_EQ(eval_gco_curve_ends(&out.block, e->curvid, ends), 0);
        for (int end = 0; end < 2; ++end) {
          const VERTEX* v = out.rec<VERTEX>(e->vertid[end]);
          EXPECT_NEAR(std::hypot(ends[3 * end] - v->org[0], ends[3 * end + 1] - v->org[1], ends[3 * end + 2] - v->org[2]),
                      0, 1e-9)
              << "edge " << k << " end " << end;
        }
      }
      vertices += out.type(k) == GCO_VERTEX;
    }
    EXPECT_EQ(edges, row.edges);
    EXPECT_EQ(vertices, row.vertices);
    expect_primitive_solid(&out.block, 0, row.volume, 0.01, [this] { return progress_text(); }, row.what);
  }
  // The cone of second radius 0.01 keeps 0 in the model's record.
  EXPECT_EQ(static_cast<PROT*>(static_cast<PRIMSOL*>(b_[6].entity)->primitive)->value2, 0);
}

TEST_F(Jt_primitives, SpherePolesLieOnTheDiagonalAndTorusVerticesOnItsCircles) {
  const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  List sphere;
  ASSERT_EQ(to_block(primitive(PSOL_SPHERE, origin, z, 0, 10), &sphere.block), 0);
  const double pole = 10 / std::sqrt(3.0);
  const VERTEX* south = sphere.rec<VERTEX>(9);
  const VERTEX* north = sphere.rec<VERTEX>(10);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(south->org[k], -pole, 1e-9);
    EXPECT_NEAR(north->org[k], pole, 1e-9);
  }
  List torus;
  ASSERT_EQ(to_block(primitive(5, origin, z, 50, 10), &torus.block), 0);
  for (int v = 25; v <= 28; ++v) {
    const VERTEX* at = torus.rec<VERTEX>(v);
    EXPECT_NEAR(std::hypot(at->org[0], at->org[1]), 50, 1e-9) << v;
    EXPECT_NEAR(std::fabs(at->org[2]), 10, 1e-9) << v;
  }
}

TEST_F(Jt_primitives, RadiiOfZeroOrBelowAndDegenerateAxesAreRefusedByName) {
  const double o[3] = {0, 0, 0}, up[3] = {0, 0, 10};
  struct Row {
    const char* what;
    int type;
    const double* p2;
    double value1, value2;
    const char* said;
  };
  const Row rows[] = {
      {"sphere of radius 0", PSOL_SPHERE, up, 0, 0, "sphere primitive its radius 0 is not supported"},
      {"cylinder of radius -2", 3, up, 0, -2, "cylinder primitive outer radius -2 is not supported"},
      {"tube of bore beyond its radius", 3, up, 5, 4, "bore radius 5 is not inside its radius 4"},
      {"cone of negative radius", 4, up, -1, 3, "cone primitive radii -1 and 3 are not supported"},
      {"cone of no radii", 4, up, 0, 0.01, "cone primitive radii 0 and 0.01 are not supported"},
      {"torus of minor radius 0", 5, up, 50, 0, "torus primitive minor radius 0 is not supported"},
      {"torus of negative major radius", 5, up, -5, 1, "torus primitive major radius -5 is not supported"},
      {"cylinder on one point", 3, o, 0, 4, "rotation axis calculation failure\n"},
  };
  for (const Row& row : rows) {
    const int id = primitive(row.type, o, row.p2, row.value1, row.value2);
    List out;
    EXPECT_EQ(to_block(id, &out.block), -1) << row.what;
    EXPECT_NE(progress_text().find(row.said), std::string::npos) << row.what << "\n" << progress_text();
  }
}

TEST_F(Jt_primitives, AxisFrameIsRightHandedAboutTheAxis) {
  const double p1[3] = {1, 1, 1};
  for (const auto& p2 : {std::array<double, 3>{1, 1, 5}, {4, 1, 1}, {1, -3, 1}, {2, 3, 4}, {-1, 2, 2}}) {
    double u[3], v[3], w[3];
    ASSERT_EQ(rotation_axis_frame(p1, p2.data(), u, v, w), 0);
    const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], d[k] / len, 1e-12);
    // u x v = w, all of unit length.
    const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], w[k], 1e-12);
    EXPECT_NEAR(u[0] * u[0] + u[1] * u[1] + u[2] * u[2], 1, 1e-12);
  }
}

}  // namespace
