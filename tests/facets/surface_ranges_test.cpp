// Surface ranges fitted to faces: after every face-level operation the
// face's (u, v) curves name the points they named before; the cases of the
// trim, the widening and the doubling of closed psurfaces, and the range
// setters' own rules.
#include "geometry/facets/surface_ranges.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "tests/facets/facet_test_support.h"
#include "tests/support/curve_records.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class SurfaceRangesTest : public Gcv_test {};

constexpr double kPi = std::numbers::pi;
using UV = std::array<double, 2>;

// A face on the surface whose one loop runs through the (u, v) corners by
// straight (u, v) curves; its id.
int add_face(Test_block& block, int surface, const std::vector<UV>& corners) {
  const int n = static_cast<int>(corners.size());
  FACE* face = create_face(CREATE_FACE_FULL, 0, surface, 1, n, 1);
  face->nedges[0] = n;
  for (int k = 0; k < n; ++k) {
    const UV& a = corners[k];
    const UV& b = corners[(k + 1) % n];
    // Poles relative to an origin off the first pole, as face curves are.
    face->edgecurve[k] = curve_fixtures::nurbs_pcurve(1, {{a[0] - 0.5, a[1] + 0.25, 0, 1}, {b[0] - 0.5, b[1] + 0.25, 0, 1}},
                                                      {0, 1}, {0.5, -0.25, 0});
    face->edgeptr[k] = 0;
    face->direction[k] = 1;
  }
  return block.add(GCO_FACE, face);
}

std::vector<UV> box(double u0, double v0, double u1, double v1) { return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}; }

// The surface points the face's curves name at eleven parameters each.
std::vector<double> face_points(Test_block& block, int face_id) {
  const FACE* face = static_cast<const FACE*>(block[face_id].entity);
  std::vector<double> out;
  for (int k = 0; k < face->nedges[0]; ++k)
    for (int i = 0; i <= 10; ++i) {
      const double t = i / 10.0;
      double uv[3], p[3];
      EXPECT_EQ(eval_pcurve(face->edgecurve[k], 1, &t, 1, uv), 0);
      EXPECT_EQ(eval_gco_surface(block.block(), face->surfid, 1, uv, p), 0);
      out.insert(out.end(), p, p + 3);
    }
  return out;
}

void expect_same_points(const std::vector<double>& a, const std::vector<double>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); i += 3)
    EXPECT_LT(point_distance(&a[i], &b[i]), 1e-9) << "point " << i / 3;
}

std::array<double, 4> extents(Test_block& block, int surface) {
  std::array<double, 4> b;
  get_surface_extents(block.block(), surface, &b[0], &b[1], &b[2], &b[3]);
  return b;
}

struct Trim_case {
  const char* name;
  int type;
  std::function<void*()> make;
  std::vector<UV> corners;
  bool trims_u, trims_v;
  // False for a face that reaches past the end of the surface's range,
  // whose points there mean nothing before the surface is doubled.
  bool compare_points = true;
};

TEST_F(SurfaceRangesTest, TrimKeepsTheFacesPoints) {
  const std::vector<Trim_case> cases = {
      {"bicubic psurface", GCO_PSURFACE, [] { return surface_fixtures::bicubic_psurface(false); },
       box(0.5, 0.3, 1.2, 0.9), true, true},
      {"rational psurface, u only", GCO_PSURFACE, [] { return surface_fixtures::bicubic_psurface(true); },
       box(0.4, 0.05, 2.0, 1.95), true, false},
      {"face over 95 per cent of u", GCO_PSURFACE, [] { return surface_fixtures::bicubic_psurface(false); },
       box(0.05, 0.3, 2.9, 0.9), false, true},
      {"closed tube, face inside one period", GCO_PSURFACE, surface_fixtures::rounded_tube_psurface,
       box(1.5, 0.2, 4.0, 0.7), true, true},
      {"closed tube, face across the seam", GCO_PSURFACE, surface_fixtures::rounded_tube_psurface,
       box(6.0, 0.2, 8.0, 0.7), false, true, false},
      {"surface of revolution of a line", GCO_SREVOLUTION, surface_fixtures::line_srevolution,
       box(0.2, 0.5, 0.6, 2.0), true, true},
      {"surface of revolution of a pcurve", GCO_SREVOLUTION, surface_fixtures::pcurve_srevolution,
       box(0.5, 0.5, 1.7, 2.0), true, true},
      {"tabulated cylinder", GCO_TCYLINDER, surface_fixtures::pcurve_tcylinder, box(0.3, 0.4, 0.7, 1.1), true,
       true},
      {"ruled surface of strings", GCO_RSURFACE, [] { return surface_fixtures::string_rsurface(0); },
       box(0.25, 0.1, 0.6, 0.5), true, false},
  };
  for (const Trim_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int s = block.add(c.type, c.make());
    const int f = add_face(block, s, c.corners);
    const std::vector<double> before = face_points(block, f);
    const auto range = extents(block, s);
    ASSERT_EQ(trim_face_surface(block.block(), f), 0);
    if (c.compare_points) expect_same_points(before, face_points(block, f));
    const auto after = extents(block, s);
    EXPECT_EQ(surface_trimmed(), c.trims_u || c.trims_v ? 1 : 0);
    // A trimmed direction is shorter; an untrimmed one is as it was (the
    // ruled surface and the swept strings run 0 to 1 again after a trim).
    const bool rescaled = c.type == GCO_RSURFACE || std::string(c.name) == "surface of revolution of a line";
    const double du = after[2] - after[0], dv = after[3] - after[1];
    if (!rescaled) {
      EXPECT_EQ(du < range[2] - range[0], c.trims_u);
    }
    EXPECT_EQ(du == range[2] - range[0], !c.trims_u || rescaled);
    EXPECT_EQ(dv < range[3] - range[1], c.trims_v);
    if (!c.compare_points) continue;
    double fbox[4];
    ASSERT_EQ(uv_box_of_face_curves(static_cast<const FACE*>(block[f].entity), fbox), 0);
    EXPECT_GE(fbox[0], after[0] - 1e-12);
    EXPECT_LE(fbox[2], after[2] + 1e-12);
  }
}

// A face one period below the range of a closed psurface moves onto it
// and the surface is trimmed to it.
TEST_F(SurfaceRangesTest, FaceOnePeriodOffMovesOntoTheRange) {
  Test_block block;
  const int s = block.add(GCO_PSURFACE, surface_fixtures::rounded_tube_psurface());
  const int f = add_face(block, s, box(1.5 - 7, 0.2, 4.0 - 7, 0.7));
  // On the periodic surface the face's points are those one period on.
  Test_block reference;
  const int rs = reference.add(GCO_PSURFACE, surface_fixtures::rounded_tube_psurface());
  const int rf = add_face(reference, rs, box(1.5, 0.2, 4.0, 0.7));
  const std::vector<double> expected = face_points(reference, rf);
  ASSERT_EQ(trim_face_surface(block.block(), f), 0);
  EXPECT_EQ(surface_trimmed(), 1);
  expect_same_points(expected, face_points(block, f));
  // The face lies inside the trimmed range in u.
  double fbox[4];
  ASSERT_EQ(uv_box_of_face_curves(static_cast<const FACE*>(block[f].entity), fbox), 0);
  const auto range = extents(block, s);
  EXPECT_GE(fbox[0], range[0]);
  EXPECT_LE(fbox[2], range[2]);
  EXPECT_LT(range[2] - range[0], 7.0);
}

// A face across the seam of a closed psurface: the surface doubled on that
// side, then trimmed to the face, names the points of the periodic surface.
TEST_F(SurfaceRangesTest, FaceAcrossTheSeamOnTheDoubledSurface) {
  Test_block block;
  const int s = block.add(GCO_PSURFACE, surface_fixtures::rounded_tube_psurface());
  const int f = add_face(block, s, box(6.0, 0.2, 8.0, 0.7));
  Test_block reference;
  const int rs = reference.add(GCO_PSURFACE, surface_fixtures::rounded_tube_psurface());
  const int low = add_face(reference, rs, box(6.0, 0.2, 7.0, 0.7));
  const int high = add_face(reference, rs, box(0.0, 0.2, 1.0, 0.7));
  ASSERT_EQ(mark_psurface_closed(block.block(), f), 0);
  ASSERT_EQ(trim_face_surface(block.block(), f), 0);
  EXPECT_EQ(surface_trimmed(), 1);
  const auto range = extents(block, s);
  EXPECT_LT(range[0], 6.0);
  EXPECT_GT(range[2], 8.0);
  EXPECT_LT(range[2] - range[0], 7.0);
  // The face's bottom side (its first curve) from u = 6 to 8 is the
  // periodic surface from 6 to 7 and then from 0 to 1.
  const FACE* face = static_cast<const FACE*>(block[f].entity);
  const FACE* lo = static_cast<const FACE*>(reference[low].entity);
  const FACE* hi = static_cast<const FACE*>(reference[high].entity);
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    const double half = t <= 0.5 ? 2 * t : 2 * t - 1;
    double uv[3], ruv[3], p[3], q[3];
    ASSERT_EQ(eval_pcurve(face->edgecurve[0], 1, &t, 1, uv), 0);
    ASSERT_EQ(eval_pcurve((t <= 0.5 ? lo : hi)->edgecurve[0], 1, &half, 1, ruv), 0);
    ASSERT_EQ(eval_gco_surface(block.block(), s, 1, uv, p), 0);
    ASSERT_EQ(eval_gco_surface(reference.block(), rs, 1, ruv, q), 0);
    EXPECT_LT(point_distance(p, q), 1e-9) << "t " << t;
  }
}

TEST_F(SurfaceRangesTest, ClosedPsurfaceDoubledOverBothPeriods) {
  for (int side : {1, -1}) {
    SCOPED_TRACE(side);
    Test_block block;
    const int s = block.add(GCO_PSURFACE, surface_fixtures::rounded_tube_psurface());
    Test_block reference;
    const int rs = reference.add(GCO_PSURFACE, surface_fixtures::rounded_tube_psurface());
    const int f = add_face(block, s, side == 1 ? box(6.0, 0.2, 8.0, 0.7) : box(-1.0, 0.2, 1.0, 0.7));
    ASSERT_EQ(mark_psurface_closed(block.block(), f), 0);
    const PSURFACE* ps = static_cast<const PSURFACE*>(block[s].entity);
    EXPECT_EQ(ps->ncols, 17);
    const auto range = extents(block, s);
    EXPECT_DOUBLE_EQ(range[0], side == 1 ? 0.0 : -7.0);
    EXPECT_DOUBLE_EQ(range[2], side == 1 ? 14.0 : 7.0);
    // Both periods of the doubled surface are the original one.
    for (int i = 0; i <= 70; ++i)
      for (double v : {0.0, 0.7, 1.0}) {
        const double u = 0.1 * i;
        const double here[2] = {u, v}, shifted[2] = {u + 7.0 * side, v};
        double p[3], q[3], r[3];
        ASSERT_EQ(eval_gco_surface(reference.block(), rs, 1, here, p), 0);
        ASSERT_EQ(eval_gco_surface(block.block(), s, 1, here, q), 0);
        ASSERT_EQ(eval_gco_surface(block.block(), s, 1, shifted, r), 0);
        EXPECT_LT(point_distance(p, q), 1e-9) << "u " << u;
        EXPECT_LT(point_distance(p, r), 1e-9) << "u " << u;
      }
  }
}

TEST_F(SurfaceRangesTest, MarkClosedLeavesFacesInsideOnePeriod) {
  Test_block block;
  const int s = block.add(GCO_PSURFACE, surface_fixtures::rounded_tube_psurface());
  const int f = add_face(block, s, box(1.0, 0.2, 5.0, 0.7));
  ASSERT_EQ(mark_psurface_closed(block.block(), f), 0);
  EXPECT_EQ(static_cast<const PSURFACE*>(block[s].entity)->ncols, 9);
  // An open direction is never doubled.
  PSURFACE* open = static_cast<PSURFACE*>(surface_fixtures::bicubic_psurface(false));
  EXPECT_EQ(double_closed_psurface(open, 1, 1), -1);
  EXPECT_EQ(open->ncols, 5);
  free_psurface(&open);
}

TEST_F(SurfaceRangesTest, ExtendWidensOpenEndsButNotCollapsedOnes) {
  // A half sphere turned from 0 to 3 rad: u from the south pole to the
  // north pole (both on the axis), v the turn.
  auto half_sphere = [] {
    STRING* axis = create_string(STRING_ITEM_LINE, 0.0, 0.0, -1.0, 0.0, 0.0, 1.0, STRING_ITEM_END);
    const double vertex[3] = {0, 0, 0}, orient[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    void* arc = create_conic(CONIC_MODE_ARC, vertex, 2.0, -kPi / 2, kPi / 2, orient);
    GENERATOR* g = create_generator(GENERATOR_MODE_COPY, int(GCO_CONIC), &arc);
    surface_fixtures::release_surface_record(GCO_CONIC, arc);
    void* s = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 3.0, &axis, &g);
    free_string(&axis);
    free_generator(&g);
    return s;
  };
  Test_block block;
  const int s = block.add(GCO_SREVOLUTION, half_sphere());
  const int f = add_face(block, s, box(-2.0, -0.5, 2.0, 3.5));
  const std::vector<double> before = face_points(block, f);
  ASSERT_EQ(extend_gco_surface_range(block.block(), f), 0);
  const auto after = extents(block, s);
  EXPECT_DOUBLE_EQ(after[0], -kPi / 2);
  EXPECT_DOUBLE_EQ(after[2], kPi / 2);
  const double m = 5e-5 * 4.0;
  EXPECT_DOUBLE_EQ(after[1], -0.5 - m);
  EXPECT_DOUBLE_EQ(after[3], 3.5 + m);

  // A tabulated cylinder reached past its bounds keeps its points.
  Test_block tcyl;
  const int t = tcyl.add(GCO_TCYLINDER, surface_fixtures::pcurve_tcylinder());
  const int tf = add_face(tcyl, t, box(0.2, -0.5, 0.8, 2.5));
  const std::vector<double> tbefore = face_points(tcyl, tf);
  ASSERT_EQ(extend_gco_surface_range(tcyl.block(), tf), 0);
  const auto trange = extents(tcyl, t);
  EXPECT_DOUBLE_EQ(trange[1], -0.5 - 5e-5 * 3.0);
  EXPECT_DOUBLE_EQ(trange[3], 2.5 + 5e-5 * 3.0);
  expect_same_points(tbefore, face_points(tcyl, tf));
  (void)before;
}

TEST_F(SurfaceRangesTest, TabulatedCylinderBoundsMoveTheDirectrixAlongItsLine) {
  auto* t = static_cast<TCYLINDER*>(surface_fixtures::pcurve_tcylinder());
  STRING* d = static_cast<STRING*>(t->directrix->gen_entity);
  // Bounds 0 to 10 over the directrix (0, 0, 0) - (0.2, 0, 2).
  t->high_bound = 10;
  ASSERT_EQ(tcyl_set_v_range(t, 2, 5), 0);
  EXPECT_NEAR(d->sections[0].points[0].x, 0.2 * 0.2, 1e-15);
  EXPECT_NEAR(d->sections[0].points[0].z, 2 * 0.2, 1e-15);
  EXPECT_NEAR(d->sections[0].points[1].x, 0.2 * 0.5, 1e-15);
  EXPECT_NEAR(d->sections[0].points[1].z, 2 * 0.5, 1e-15);
  EXPECT_EQ(t->low_bound, 2);
  EXPECT_EQ(t->high_bound, 5);
  // A directrix of three points is refused.
  const double pts[9] = {0, 0, 0, 0, 0, 1, 0, 0, 2};
  STRING* three = create_string(STRING_ITEM_POINTS_ADDRESS, 3, pts, STRING_ITEM_END);
  free_string(&d);
  t->directrix->gen_entity = three;
  EXPECT_EQ(tcyl_set_v_range(t, 0, 1), -1);
  void* record = t;
  surface_fixtures::release_surface_record(GCO_TCYLINDER, record);
}

TEST_F(SurfaceRangesTest, RuledSurfaceRailsTakeTheSameFractions) {
  PCURVE* c1 = curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {4, 0, 0, 1}}, {0, 4});
  PCURVE* c2 = curve_fixtures::nurbs_pcurve(1, {{0, 1, 0, 1}, {4, 1, 0, 1}}, {1, 3});
  void* r1 = c1;
  void* r2 = c2;
  GENERATOR* g1 = create_generator(GENERATOR_MODE_COPY, int(GCO_PCURVE), &r1);
  GENERATOR* g2 = create_generator(GENERATOR_MODE_COPY, int(GCO_PCURVE), &r2);
  free_pcurve(&c1);
  free_pcurve(&c2);
  STRING* none = create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, STRING_ITEM_END);
  auto* r = create_rsurface(RSURFACE_MODE_VALUES, 0, 0, 0.0, 1.0, &none, &g1, &g2);
  free_string(&none);
  free_generator(&g1);
  free_generator(&g2);
  ASSERT_EQ(rsurf_set_u_range(r, 0.25, 0.75), 0);
  double s, e;
  ASSERT_EQ(get_generator_extents(r->curves[0], &s, &e), 0);
  EXPECT_DOUBLE_EQ(s, 1.0);
  EXPECT_DOUBLE_EQ(e, 3.0);
  ASSERT_EQ(get_generator_extents(r->curves[1], &s, &e), 0);
  EXPECT_DOUBLE_EQ(s, 1.5);
  EXPECT_DOUBLE_EQ(e, 2.5);
  void* record = r;
  surface_fixtures::release_surface_record(GCO_RSURFACE, record);
}

TEST_F(SurfaceRangesTest, SettersByType) {
  Test_block block;
  std::vector<surface_fixtures::Surface_case> cases = surface_fixtures::surface_cases();
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int s = surface_fixtures::add_surface(block, c);
    const bool analytic = c.type == GCO_PLANE || (c.type >= GCO_CYLINDER && c.type <= GCO_TORUS);
    if (analytic) {
      EXPECT_EQ(trim_gco_surface_u(block.block(), s, 0.1, 0.2), 0);
      EXPECT_EQ(set_gco_surface_v_range(block.block(), s, 0.1, 0.2), 0);
    }
    if (c.type == GCO_RSURFACE) {
      EXPECT_EQ(trim_gco_surface_v(block.block(), s, 0.1, 0.2), -1);
    }
  }
  const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  EXPECT_EQ(trim_gco_surface_u(block.block(), point, 0, 1), -1);
  EXPECT_EQ(set_gco_surface_v_range(block.block(), point, 0, 1), -1);
}

}  // namespace
