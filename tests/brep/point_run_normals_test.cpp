// Point runs inverted onto surfaces and the iso-line, run-end, seam-step,
// plane-frame and knot-line workers.
#include "geometry/brep/curves/point_run_normals.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "tests/support/block_builder.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class PointRunNormalsTest : public Gcv_test {};

double gap(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Surface points at (u, v) pairs.
std::vector<double> surface_points(Test_block& block, int surface, const std::vector<double>& uv) {
  std::vector<double> p(uv.size() / 2 * 3);
  EXPECT_EQ(eval_gco_surface(block.block(), surface, static_cast<int>(uv.size() / 2), uv.data(), p.data()), 0);
  return p;
}

TEST_F(PointRunNormalsTest, ARunOnAClosedTubeIsInvertedPointByPointOntoItsFeet) {
  // A helix-like run round the tube (u 0 to 7, closed) across its seam.
  Test_block block;
  const int tube = block.add(GCO_PSURFACE, surface_fixtures::rounded_tube_psurface());
  std::vector<double> uv;
  for (int i = 0; i <= 12; ++i) uv.insert(uv.end(), {std::fmod(5.0 + 0.25 * i, 7.0), 0.2 + 0.1 * i});
  const std::vector<double> points = surface_points(block, tube, uv);
  const int n = static_cast<int>(uv.size() / 2);
  std::vector<double> records(9 * n), found(2 * n);
  ASSERT_EQ(eval_normals_along_points(points.data(), n, block.block(), tube, 1e-7, records.data(), found.data()), 0);
  for (int i = 0; i < n; ++i) {
    EXPECT_LT(gap(&points[3 * i], &records[9 * i]), 1e-6) << i;
    EXPECT_NEAR(found[2 * i + 1], uv[2 * i + 1], 1e-6) << i;
  }
}

TEST_F(PointRunNormalsTest, AStartOnTheFarSideOfATubeIsRetriedAndTheNearerFootKept) {
  Test_block block;
  const int tube = block.add(GCO_PSURFACE, surface_fixtures::rounded_tube_psurface());
  const std::vector<double> uv = {0.2, 1.0, 0.3, 1.1, 0.4, 1.2};
  const std::vector<double> points = surface_points(block, tube, uv);
  double probe[9], reference[3], far_start[2] = {3.7, 1.0};
  // Inverted from the far side alone, the first point lands there.
  ASSERT_EQ(surface_point_to_uv(points.data(), block.block(), tube, 1e-7, 1, 1, probe, far_start), 0);
  ASSERT_GT(gap(points.data(), probe), 1.0);
  const double at[2] = {0.2, 1.0};
  ASSERT_EQ(eval_surface_points(block.block(), tube, 1, at, probe), 0);
  vector_cross(probe + 3, probe + 6, reference);

  std::vector<double> records(9 * 3), found = {3.7, 1.0, 0, 0, 0, 0};
  ASSERT_EQ(eval_normals_from_start(points.data(), 3, block.block(), tube, 1e-7, reference, records.data(),
                                    found.data()),
            0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(found[2 * i], uv[2 * i], 1e-6) << i;
    EXPECT_LT(gap(&points[3 * i], &records[9 * i]), 1e-6) << i;
  }
}

TEST_F(PointRunNormalsTest, ARetryReplacesTheFootOnlyWhenItIsNearer) {
  Test_block block;
  const int tube = block.add(GCO_PSURFACE, surface_fixtures::rounded_tube_psurface());
  const double at[2] = {0.5, 0.5};
  double point[3], record[9] = {}, uv[2] = {9, 9};
  ASSERT_EQ(eval_gco_surface(block.block(), tube, 1, at, point), 0);
  struct Case {
    double given;  // squared distance of the foot held
    int result;
  };
  for (const Case& c : {Case{4.0, 0}, Case{0.0, -1}}) {
    double d2 = c.given;
    uv[0] = uv[1] = 9;
    EXPECT_EQ(retry_inversion_if_nearer(point, block.block(), tube, 1e-7, &d2, record, uv), c.result);
    if (c.result == 0) {
      EXPECT_NEAR(uv[0], at[0], 1e-6);
      EXPECT_LT(d2, 1e-12);
    } else {
      EXPECT_EQ(uv[0], 9);
      EXPECT_EQ(d2, c.given);
    }
  }
}

TEST_F(PointRunNormalsTest, AFailedInversionNamesThePointAndItsLocation) {
  // A slot that holds no surface cannot invert any point.
  Test_block block;
  const int conic = block.add(GCO_CONIC, create_conic(-1));
  open_progress();
  const std::vector<double> points = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<double> records(27), uv(6);
  EXPECT_EQ(eval_normals_along_points(points.data(), 3, block.block(), conic, 1e-6, records.data(), uv.data()), -1);
  EXPECT_NE(progress_text().find("Error in defining normal of first point of list\n"), std::string::npos);
  EXPECT_NE(progress_text().find("  at location 4.000000000 5.000000000 6.000000000\n"), std::string::npos);
}

// ---- run ends, seam steps ----------------------------------------------------

TEST_F(PointRunNormalsTest, ARunEndIsFlattenedOnlyWhenLongEnoughAndLevel) {
  struct Case {
    const char* name;
    int count, which, end;
    double a, b, c;  // the coordinate of the three samples that decide
    int result;
  };
  const Case cases[] = {
      {"ten samples, first end in v", 10, 1, 0, 0.5, 0.5004, 0.4998, 0},
      {"ten samples, last end in u", 10, 2, 1, 0.5, 0.5004, 0.4998, 0},
      {"nine samples", 9, 1, 0, 0.5, 0.5004, 0.4998, -1},
      {"one sample off by 0.002", 12, 1, 0, 0.5, 0.502, 0.5, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int c = k.which == 1 ? 1 : 0;
    std::vector<double> uv(2 * k.count), d(2 * k.count, 3.0);
    for (int i = 0; i < k.count; ++i) uv[2 * i] = uv[2 * i + 1] = 0.1 * i;
    const int first = k.end == 0 ? 2 : k.count - 5;
    uv[2 * first + c] = k.a, uv[2 * (first + 1) + c] = k.b, uv[2 * (first + 2) + c] = k.c;
    const std::vector<double> before = uv;
    EXPECT_EQ(flatten_uv_run_end(uv.data(), d.data(), k.count, k.which, k.end), k.result);
    const int from = k.end == 0 ? 0 : k.count - 4;
    for (int i = 0; i < k.count; ++i) {
      const bool flattened = k.result == 0 && i >= from && i < from + 4;
      EXPECT_EQ(uv[2 * i + 1 - c], before[2 * i + 1 - c]) << i;
      if (flattened) {
        EXPECT_NEAR(uv[2 * i + c], (k.a + k.b + k.c) / 3, 1e-15) << i;
        EXPECT_EQ(d[2 * i + c], 0) << i;
      } else {
        EXPECT_EQ(uv[2 * i + c], before[2 * i + c]) << i;
        EXPECT_EQ(d[2 * i + c], 3.0) << i;
      }
    }
  }
}

TEST_F(PointRunNormalsTest, TheSeamStepRunsAlongTheSideTheRunFollows) {
  const double box[4] = {0, 0, 2, 4};
  const double V[3] = {3, 4, 0}, eu[3] = {1, 0, 0}, ev[3] = {0, 1, 0};
  struct Case {
    const char* name;
    double uv[2], neighbour[2];
    int result;
    double step[2];
  };
  const Case cases[] = {
      {"on umin, moving in u", {0, 1}, {0.5, 1.01}, 0, {3 / 2.0, 0}},
      {"on umax, moving in u", {2, 1}, {1.5, 1.04}, 0, {3 / 2.0, 0}},
      {"on vmax, moving in v", {1, 4}, {1.01, 3.5}, 0, {0, 4 / 5.0}},
      {"on umin, moving in v", {0, 1}, {0.01, 1.5}, -1, {0, 0}},
      {"on vmax, moving aslant", {1, 4}, {1.1, 3.5}, -1, {0, 0}},
      {"inside the box", {1, 1}, {1.5, 1}, -1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double step[2] = {-7, -7};
    EXPECT_EQ(seam_step(V, eu, ev, c.uv, c.neighbour, 2.0, 5.0, box, step), c.result);
    if (c.result == 0) {
      EXPECT_DOUBLE_EQ(step[0], c.step[0]);
      EXPECT_DOUBLE_EQ(step[1], c.step[1]);
    }
  }
}

// ---- iso lines ---------------------------------------------------------------

TEST_F(PointRunNormalsTest, AConstantVRunBecomesItsIsoLineUnlessItDrifts) {
  // A meridian of a sphere of radius 3 (u the latitude, v the longitude):
  // its run keeps v and runs in u.
  Test_block block;
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 3.0, c, x, z));
  // The edge: the polyline through the meridian's points at longitude 0
  // and latitudes -0.6, -0.3 ... 1.2 (it ends there: a point beyond lies
  // off it).
  std::vector<double> knots;
  for (int i = 0; i < 7; ++i) knots.insert(knots.end(), {-0.6 + 0.3 * i, 0.0});
  const std::vector<double> polyline = surface_points(block, sphere, knots);
  const int meridian =
      block.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 7, polyline.data(), STRING_ITEM_END));
  struct Case {
    const char* name;
    double drift;     // added to the middle sample's v
    double last_u;    // the last sample's u
    double last_foot; // the last foot's latitude
    int result;
  };
  const double top = kPi / 2;
  const Case cases[] = {
      {"straight", 0, 1.2, 1.2, 0},
      {"drifting by 0.02 in the middle", 0.02, 1.2, 1.2, -1},
      {"drifting by 0.005 in the middle", 0.005, 1.2, 1.2, 0},
      {"last sample at the pole, its foot off the run", 0, top - 5e-5, 1.2, 0},
      {"last sample near the pole, its foot off the run", 0, top - 2e-4, 1.2, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<double> uv, foot_uv;
    for (int i = 0; i < 7; ++i) {
      const double u = -0.6 + 0.3 * i;
      uv.insert(uv.end(), {i == 6 ? k.last_u : u, i == 3 ? k.drift : 0.0});
      foot_uv.insert(foot_uv.end(), {i == 6 ? k.last_foot : u, i == 3 ? k.drift : 0.0});
    }
    const std::vector<double> feet = surface_points(block, sphere, foot_uv);
    PCURVE* line = nullptr;
    EXPECT_EQ(uv_run_to_v_iso_line(block.block(), sphere, meridian, feet.data(), uv.data(), 7, 1e-6, &line),
              k.result);
    if (k.result == 0) {
      ASSERT_NE(line, nullptr);
      double ends[6];
      ASSERT_EQ(get_pcurve_end_points(line, ends), 0);
      EXPECT_EQ(ends[0], uv[0]);
      EXPECT_EQ(ends[1], uv[1]);
      EXPECT_EQ(ends[3], uv[12]);
      EXPECT_EQ(ends[4], uv[1]);
      free_pcurve(&line);
    } else {
      EXPECT_EQ(line, nullptr);
    }
  }
}

TEST_F(PointRunNormalsTest, AConstantURunBecomesItsIsoLine) {
  // A cylinder's generator line: u (the height) runs, v is the angle; the
  // run at angle 1 has constant v; swapped, a circle at height 2 constant u.
  Test_block block;
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, c, x, z));
  const double centre[3] = {0, 0, 2}, orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int circle = block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 2.0, 0.5, 2.5, orient));
  std::vector<double> uv;
  for (int i = 0; i < 5; ++i) uv.insert(uv.end(), {2.0, 0.5 + 0.5 * i});
  const std::vector<double> feet = surface_points(block, cylinder, uv);
  PCURVE* line = nullptr;
  ASSERT_EQ(uv_run_to_u_iso_line(block.block(), cylinder, circle, feet.data(), uv.data(), 5, 1e-6, &line), 0);
  double ends[6];
  ASSERT_EQ(get_pcurve_end_points(line, ends), 0);
  EXPECT_EQ(ends[0], 2.0);
  EXPECT_EQ(ends[1], 0.5);
  EXPECT_EQ(ends[3], 2.0);
  EXPECT_EQ(ends[4], 2.5);
  free_pcurve(&line);
  // The same run is no constant-v line.
  EXPECT_EQ(uv_run_to_v_iso_line(block.block(), cylinder, circle, feet.data(), uv.data(), 5, 1e-6, &line), -1);
}

TEST_F(PointRunNormalsTest, AnIsoLineAtAValueReportsItsLargestDeviation) {
  // A plane: the run's feet lie off the line u = 1 by the given offsets in
  // u (its points are (u, v, 0)); a foot within the tolerance of the chord
  // between neighbouring line points is accepted with its distance.
  Test_block block;
  const double org[3] = {0, 0, 0}, ux[3] = {1, 0, 0}, vy[3] = {0, 1, 0};
  const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, ux, vy));
  struct Case {
    const char* name;
    double off, along;  // of the middle foot across the line (u) and along it (v)
    double inner;       // of the middle sample's u in the run
    int result;
  };
  const Case cases[] = {
      {"on the line", 0, 0, 0, 0},
      {"slid along the line and 5e-7 off it", 5e-7, 5e-6, 0, 0},
      {"slid along the line and 2e-6 off it", 2e-6, 5e-6, 0, -1},
      {"an inner sample 0.2 off", 0, 0, 0.2, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<double> uv, feet;
    for (int i = 0; i < 5; ++i) {
      uv.insert(uv.end(), {1.0 + (i == 2 ? k.inner : 0.0), 0.5 * i});
      feet.insert(feet.end(), {1.0 + (i == 2 ? k.off : 0.0), 0.5 * i + (i == 2 ? k.along : 0.0), 0.0});
    }
    PCURVE* line = nullptr;
    double deviation = -1;
    EXPECT_EQ(uv_run_to_iso_line_pcurve(block.block(), plane, feet.data(), uv.data(), 5, 1, 1.0, 1e-6, &line,
                                        &deviation),
              k.result);
    if (k.result == 0) {
      EXPECT_NEAR(deviation, k.off, 1e-12);
      double ends[6];
      ASSERT_EQ(get_pcurve_end_points(line, ends), 0);
      EXPECT_EQ(ends[0], 1.0);
      EXPECT_EQ(ends[3], 1.0);
      EXPECT_EQ(ends[4], 2.0);
      free_pcurve(&line);
    }
  }
}

// ---- plane frames --------------------------------------------------------------

TEST_F(PointRunNormalsTest, ATrimmedPcurveIsCutAndMappedIntoThePlaneFrame) {
  // A quarter arc as an exact pcurve, trimmed to half its range, in a plane
  // whose frame is turned and shifted.
  const double centre[3] = {0, 0, 0}, orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  CONIC* arc = create_conic(CONIC_MODE_ARC, centre, 2.0, 0.0, kPi / 2, orient);
  PCURVE* curve = nullptr;
  ASSERT_EQ(conic_to_pcurve(arc, &curve), 0);
  free_conic(&arc);
  double t0 = 0, t1 = 0;
  get_pcurve_extents(curve, &t0, &t1);
  curve->trim_flag = 1;
  curve->extents[0] = t0 + 0.25 * (t1 - t0);
  curve->extents[1] = t0 + 0.75 * (t1 - t0);
  curve->origin[0] = 0.5, curve->origin[2] = 1.0;
  double model_ends[6];
  ASSERT_EQ(get_pcurve_end_points(curve, model_ends), 0);
  const double O[3] = {1, -1, 1}, U[3] = {0.6, 0.8, 0}, V[3] = {-0.8, 0.6, 0};
  PCURVE* mapped = nullptr;
  double ends[6];
  ASSERT_EQ(pcurve_to_plane_frame(O, U, V, curve, ends, &mapped), 0);
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(mapped->origin[2], 0);
  for (int e = 0; e < 2; ++e) {
    const double* p = mapped->poles[e == 0 ? 0 : mapped->npoints - 1];
    const double u = p[0] + mapped->origin[0], v = p[1] + mapped->origin[1];
    const double back[3] = {O[0] + u * U[0] + v * V[0], O[1] + u * U[1] + v * V[1], O[2] + u * U[2] + v * V[2]};
    // The curve lies in z = 1, the frame's plane: its ends map back exactly.
    EXPECT_LT(gap(back, model_ends + 3 * e), 1e-12) << e;
    EXPECT_LT(gap(ends + 3 * e, model_ends + 3 * e), 1e-12) << e;
    EXPECT_EQ(p[2], 0);
  }
  free_pcurve(&mapped);
  // A trim range of no length cannot be cut.
  curve->extents[1] = curve->extents[0];
  EXPECT_EQ(pcurve_to_plane_frame(O, U, V, curve, ends, &mapped), -1);
  EXPECT_EQ(mapped, nullptr);
  free_pcurve(&curve);
}

// ---- knot lines ------------------------------------------------------------------

TEST_F(PointRunNormalsTest, TheCrossingOfAnInnerKnotLineIsFoundOnTheCurve) {
  // A flat degree-1 net in z = 0 with columns at x = 0, 3, 4 (u knots 0, 1,
  // 2: the inner knot line u = 1 is x = 3) and rows at y = 0, 2 (v 0 to 1);
  // a straight string from (1, 0.5) to (3.5, 1.5) crosses x = 3 at 0.8 of
  // its length.
  Test_block block;
  const double poles[24] = {0, 0, 0, 1, 3, 0, 0, 1, 4, 0, 0, 1, 0, 2, 0, 1, 3, 2, 0, 1, 4, 2, 0, 1};
  const double uk[3] = {0, 1, 2}, vk[2] = {0, 1}, origin[3] = {0, 0, 0};
  PSURFACE* net = create_psurface(PSURFACE_MODE_NURBS, short(1), short(1), short(3), short(2), poles, 0.0, uk, vk,
                                  origin, short(0), short(0), short(0), short(0), short(0), short(0), short(0));
  ASSERT_NE(net, nullptr);
  const int surface = block.add(GCO_PSURFACE, net);
  const int line =
      block.add(GCO_STRING, create_string(STRING_ITEM_LINE, 1.0, 0.5, 0.0, 3.5, 1.5, 0.0, STRING_ITEM_END));
  double u_values[3] = {0, 1, 2}, v_values[2] = {0, 1};
  surface_break_lines lines{0, 0, {0, 0, 2, 1}, 2, 1, u_values, v_values, 0, 0};
  struct Case {
    const char* name;
    double segment[4];
    double params[2];
    int result;
  };
  // (u, v) of x, y: u = x / 3 below x = 3, 1 + (x - 3) above; v = y / 2.
  const Case cases[] = {
      {"across u = 1", {1 / 3.0, 0.25, 1.5, 0.75}, {0, 1}, 1},
      {"across u = 1 backwards", {1.5, 0.75, 1 / 3.0, 0.25}, {1, 0}, 1},
      {"not across", {1 / 3.0, 0.25, 0.9, 0.5}, {0, 0.5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double t = -1, uv[2] = {-1, -1};
    EXPECT_EQ(find_knot_line_crossing(block.block(), surface, line, c.segment, c.params, &lines, &t, uv), c.result);
    if (c.result == 1) {
      EXPECT_NEAR(t, 0.8, 1e-6);
      EXPECT_NEAR(uv[0], 1.0, 1e-7);
      EXPECT_NEAR(uv[1], 1.3 / 2, 1e-6);
    }
  }
}

}  // namespace
