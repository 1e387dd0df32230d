// Faces on closed surfaces put in order: holes brought into the outer
// loop's period without a 3D point moving, band faces whose loops run round
// the surface, the boxes the moves compare, and slits (an edge used twice
// in a row) taken out of a loop.
#include "model_repair/closed_faces.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/eval/pcurve_eval.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/closed_face_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class ClosedFacesTest : public Gcv_test {};
constexpr double pi = std::numbers::pi;

FACE* face_of(Test_block& b, int id) { return static_cast<FACE*>(b[id].entity); }

void expect_same_points(const std::vector<double>& after, const std::vector<double>& before) {
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-9) << i;
}

}  // namespace

// A hole read whole periods away from the outer loop (0 to 1.5 in the
// closed direction) comes into its box without a point of the face moving
// in 3D; one that would stick out after the move stays where it is.
TEST_F(ClosedFacesTest, HoleComesIntoTheOuterLoopByWholePeriods) {
  struct Case {
    const char* name;
    double lo, hi;
    int periods;  // the move expected, in periods
    bool inside;  // the hole ends within the outer loop's box
  };
  const Case cases[] = {
      {"one period beyond", 6.5, 7.0, -1, true},
      {"two periods beyond", 0.2 + 4 * pi, 0.7 + 4 * pi, -2, true},
      {"one period before", 0.3 - 2 * pi, 0.9 - 2 * pi, 1, true},
      {"would stick out", 7.5, 8.0, 0, false},
      {"inside already", 0.5, 1.0, 0, true},
  };
  for (bool torus : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(torus ? "torus, " : "cylinder, ") + c.name);
      Test_block b;
      const int face = add_holed_closed_face(b, torus, c.lo, c.hi);
      const int k = torus ? 0 : 1;  // the closed direction compared
      const auto outer = uv_loop_box(face_of(b, face), 0);
      const auto hole = uv_loop_box(face_of(b, face), 1);
      const std::vector<double> before = face_curve_points(b, face);
      ASSERT_EQ(fix_face_on_closed_surface(b.block(), face), 0);
      const auto moved = uv_loop_box(face_of(b, face), 1);
      EXPECT_NEAR(moved[k] - hole[k], c.periods * 2 * pi, 1e-12);
      EXPECT_NEAR(moved[k + 2] - hole[k + 2], c.periods * 2 * pi, 1e-12);
      EXPECT_EQ(moved[1 - k], hole[1 - k]);
      EXPECT_EQ(uv_loop_box(face_of(b, face), 0), outer);
      if (c.inside) {
        EXPECT_GT(moved[k], outer[k]);
        EXPECT_LT(moved[k + 2], outer[k + 2]);
      }
      expect_same_points(face_curve_points(b, face), before);
    }
  }
}

TEST_F(ClosedFacesTest, FaceOnAPlaneIsLeftAlone) {
  Test_block b;
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const int plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, x, y));
  const int face = add_uv_loop_face(b, plane, {uv_rectangle(0, 0, 1.5, 1.5), uv_rectangle(0.2, 6.5, 0.7, 7.0)});
  const auto hole = uv_loop_box(face_of(b, face), 1);
  EXPECT_EQ(fix_face_on_closed_surface(b.block(), face), 0);
  EXPECT_EQ(uv_loop_box(face_of(b, face), 1), hole);
}

// Loops that run once round the surface: a band of opposite loops is
// accepted (nothing to move on a cylinder, open across the band), a band
// whose circles run alike and a face wrapping both ways are refused.
TEST_F(ClosedFacesTest, WrappingLoopsMustRunOppositeWaysInOneDirection) {
  struct Case {
    const char* name;
    int (*build)(Test_block&);
    int expected;
  };
  const Case cases[] = {
      {"band of opposite circles", [](Test_block& b) { return add_cylinder_band_face(b, true); }, 0},
      {"band of circles running alike", [](Test_block& b) { return add_cylinder_band_face(b, false); }, -1},
      {"torus face wrapping both ways", add_torus_cross_face, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int face = c.build(b);
    const auto first = uv_loop_box(face_of(b, face), 0), second = uv_loop_box(face_of(b, face), 1);
    EXPECT_EQ(fix_wrapping_face_loops(b.block(), face), c.expected);
    EXPECT_EQ(fix_face_on_closed_surface(b.block(), face), c.expected);
    EXPECT_EQ(uv_loop_box(face_of(b, face), 0), first);
    EXPECT_EQ(uv_loop_box(face_of(b, face), 1), second);
  }
}

// A face without its (u, v) curves gets them made for the question, and
// they are freed again with their entries nulled: the face never points at
// a freed curve.
TEST_F(ClosedFacesTest, CurvesMadeForTheQuestionAreFreedAndNulled) {
  Test_block b(16);
  const Brep_fixture_ids ids = add_slit_band_sheet(b, 0);
  const int face = ids.faces[0];
  ASSERT_EQ(face_of(b, face)->edgecurve[0], nullptr);
  EXPECT_EQ(fix_wrapping_face_loops(b.block(), face), 0);
  const FACE* f = face_of(b, face);
  ASSERT_NE(f->edgecurve, nullptr);
  for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i) EXPECT_EQ(f->edgecurve[i], nullptr) << i;
  // The same face asked again does the same.
  EXPECT_EQ(fix_face_on_closed_surface(b.block(), face), 0);
}

TEST_F(ClosedFacesTest, DomainBoxTakesPolesOrTheSamplesOfARationalCurve) {
  Test_block b;
  const int surface = add_closed_face_cylinder(b);
  const int face = add_uv_loop_face(b, surface, {uv_rectangle(0.5, -1, 4.5, 1.5), {{1, 2}, {3, 2}, {2, 3}}});
  FACE* f = face_of(b, face);
  double box[4] = {7, 7, 7, 7};
  ASSERT_EQ(domain_uv_box(f, 0, box), 0);
  EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{0.5, -1, 4.5, 1.5}));
  ASSERT_EQ(domain_uv_box(f, 1, box), 0);
  EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{1, 2, 3, 3}));

  // A rational arc whose middle pole (1, 2) lies far above the curve: its
  // box reaches only the arc's top, at the middle of its range.
  PCURVE* arc = curve_fixtures::nurbs_pcurve(2, {{0, 0, 0, 1}, {1, 2, 0, 0.5}, {2, 0, 0, 1}}, {0, 0, 1, 1},
                                             {0.25, 0.5, 0}, 0, {0, 0}, 1);
  const double half = 0.5;
  double top[3] = {0, 0, 0};
  ASSERT_EQ(eval_pcurve(arc, 1, &half, 1, top), 0);
  free_pcurve(&f->edgecurve[4]);
  free_pcurve(&f->edgecurve[5]);
  free_pcurve(&f->edgecurve[6]);
  f->edgecurve[5] = arc;
  ASSERT_EQ(domain_uv_box(f, 1, box), 0);
  EXPECT_NEAR(box[0], 0.25, 1e-12);
  EXPECT_NEAR(box[2], 2.25, 1e-12);
  EXPECT_NEAR(box[1], 0.5, 1e-12);
  EXPECT_NEAR(box[3], top[1], 1e-12);
  EXPECT_LT(box[3], 2.0);

  // No curve, no list, no such domain: -1 and the box untouched.
  f->edgecurve[5] = nullptr;
  free_pcurve(&arc);
  for (int d : {1, 2, -1}) {
    double untouched[4] = {7, 7, 7, 7};
    EXPECT_EQ(domain_uv_box(f, d, untouched), -1) << d;
    EXPECT_EQ(untouched[0], 7) << d;
  }
  FACE bare = *f;
  bare.edgecurve = nullptr;
  EXPECT_EQ(domain_uv_box(&bare, 0, box), -1);
}

TEST_F(ClosedFacesTest, ExtentsStartEmptyAndTakeEveryPolePlusOrigin) {
  double e[6];
  init_extents(e);
  EXPECT_EQ(std::vector<double>(e, e + 6), (std::vector<double>{1e6, 1e6, 1e6, -1e6, -1e6, -1e6}));
  PCURVE* c = curve_fixtures::nurbs_pcurve(1, {{1, -2, 0.5, 1}, {-3, 4, 0, 1}, {0, 1, 2, 1}}, {0, 1, 2},
                                           {10, 20, 30});
  add_pcurve_poles_to_extents(c, e);
  EXPECT_EQ(std::vector<double>(e, e + 6), (std::vector<double>{7, 18, 30, 11, 24, 32}));
  add_pcurve_poles_to_extents(nullptr, e);
  EXPECT_EQ(e[0], 7);
  free_pcurve(&c);
}

// Slits up the seam of a band (an edge used in and straight back out) go
// with their vertices; the band that is left is sound.  After the first
// slit goes, the walk starts again and finds the second.
TEST_F(ClosedFacesTest, SlitsAreTakenOutOfTheLoop) {
  for (int slits : {0, 1, 2}) {
    SCOPED_TRACE(slits);
    Test_block b(32);
    const Brep_fixture_ids ids = add_slit_band_sheet(b, slits);
    const int face = ids.faces[0];
    ASSERT_EQ(face_of(b, face)->nedges[0], 1 + 2 * slits);
    EXPECT_EQ(remove_face_double_edges(b.block(), face), 0);
    const FACE* f = face_of(b, face);
    ASSERT_EQ(f->ndom, 2);
    EXPECT_EQ(f->nedges[0], 1);
    EXPECT_EQ(f->edgeptr[0], ids.edges[0]);
    for (int k = 2; k < 2 + slits; ++k) {
      EXPECT_EQ(brep_record<EDGE>(b.block(), ids.edges[k], GCO_EDGE), nullptr) << k;
      EXPECT_EQ(brep_record<VERTEX>(b.block(), ids.vertices[k], GCO_VERTEX), nullptr) << k;
    }
    Brep_check_options options;
    options.uv_loops = false;
    const auto faults = check_brep_consistency(b.block(), ids.solid, options);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

TEST_F(ClosedFacesTest, DoubleEdgeRemovalFailuresAreReported) {
  Test_block b;
  const int surface = add_closed_face_cylinder(b);
  const int face = add_uv_loop_face(b, surface, {uv_rectangle(0.5, 0, 4.5, 1.5)});
  // Two uses in a row of a slot that is no edge: the removal fails.
  const int point = b.add(GCO_POINT, create_point(100, 1.0, 2.0, 3.0));
  face_of(b, face)->edgeptr[1] = face_of(b, face)->edgeptr[2] = point;
  EXPECT_EQ(remove_face_double_edges(b.block(), face), -1);
  EXPECT_EQ(face_of(b, face)->nedges[0], 4);
  EXPECT_EQ(remove_face_double_edges(b.block(), surface), -1);
  EXPECT_EQ(remove_face_double_edges(b.block(), point), -1);
}
