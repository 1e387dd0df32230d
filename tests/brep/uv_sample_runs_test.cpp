// (u, v) sample runs: projection in two halves, continuity across seams,
// snapping onto box sides, tangents, run ends at collapsed sides and the
// count of run-end contacts.
#include "geometry/brep/curves/uv_sample_runs.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "tests/support/block_builder.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kP = 2 * kPi;

class UvSampleRunsTest : public Gcv_test {};

std::vector<double> surface_points(Test_block& block, int surface, const std::vector<double>& uv) {
  std::vector<double> p(uv.size() / 2 * 3);
  EXPECT_EQ(eval_gco_surface(block.block(), surface, static_cast<int>(uv.size() / 2), uv.data(), p.data()), 0);
  return p;
}

// ---- projection --------------------------------------------------------------

TEST_F(UvSampleRunsTest, TheFirstOfTwoSamplesStartsFromTheSecond) {
  // On a closed tube (u 0 to 7) the seam point u = 0 is u = 7 as well:
  // seeded from its neighbour at u = 6.9 it is found at 7, where a search
  // of its own finds 0.
  Test_block block;
  const int tube = block.add(GCO_PSURFACE, surface_fixtures::rounded_tube_psurface());
  const std::vector<double> points = surface_points(block, tube, {0.0, 1.0, 6.9, 1.0});
  double record[9], alone[2] = {0, 0};
  ASSERT_EQ(surface_point_to_uv(points.data(), block.block(), tube, 1e-7, 0, 1, record, alone), 0);
  ASSERT_NEAR(alone[0], 0.0, 1e-9);
  std::vector<double> data(18), uv(4);
  ASSERT_EQ(project_points_to_surface(points.data(), 2, block.block(), tube, 1e-7, data.data(), uv.data()), 0);
  EXPECT_NEAR(uv[0], 7.0, 1e-9);
  EXPECT_NEAR(uv[2], 6.9, 1e-9);
}

TEST_F(UvSampleRunsTest, BothHalvesOfARunAreProjectedInOrder) {
  // A run across a torus and a run on an open bicubic net (projected from
  // its far end as a whole).
  struct Case {
    const char* name;
    std::function<void*()> surface;
    int type;
    double u0, du, v0, dv;
  };
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const Case cases[] = {
      {"torus", [&] { return create_torus(CREATE_TORUS_FULL, 5.0, 1.5, c, x, z); }, GCO_TORUS, 0.3, 0.35, 1.0, 0.2},
      {"bicubic net", [] { return surface_fixtures::bicubic_psurface(false); }, GCO_PSURFACE, 0.2, 0.3, 0.1, 0.18},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    const int surface = block.add(k.type, k.surface());
    std::vector<double> uv;
    for (int i = 0; i < 9; ++i) uv.insert(uv.end(), {k.u0 + k.du * i, k.v0 + k.dv * i});
    const std::vector<double> points = surface_points(block, surface, uv);
    std::vector<double> data(81), found(18);
    ASSERT_EQ(project_points_to_surface(points.data(), 9, block.block(), surface, 1e-8, data.data(), found.data()), 0);
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(found[i], uv[i], 1e-6) << i;
  }
}

// ---- seams -------------------------------------------------------------------

TEST_F(UvSampleRunsTest, ARunIsMadeContinuousAcrossTheSeam) {
  const double box[4] = {-10, 0, 10, kP};
  struct Case {
    const char* name;
    std::vector<double> v, expected;
  };
  const Case cases[] = {
      {"one jump up", {5.8, 6.1, 0.1, 0.4}, {5.8, 6.1, 0.1 + kP, 0.4 + kP}},
      {"one jump, the mean then above the box", {6.0, 0.2, 0.5, 0.8}, {6.0 - kP, 0.2, 0.5, 0.8}},
      {"one jump down, the mean then below the box", {0.4, 0.1, 6.1, 5.9}, {0.4 + kP, 0.1 + kP, 6.1, 5.9}},
      {"one jump down", {2.4, 0.9, 0.1, 6.1}, {2.4, 0.9, 0.1, 6.1 - kP}},
      {"a jump of 2.2 periods", {1.0, 1.0 + 2.2 * kP, 1.1 + 2.2 * kP}, {1.0, 1.0 + 0.2 * kP, 1.1 + 0.2 * kP}},
      {"out and back", {3.0, 3.0 + kP, 3.1, 3.2}, {3.0, 3.0, 3.1, 3.2}},
      {"no jump", {1.0, 2.0, 3.0, 4.0}, {1.0, 2.0, 3.0, 4.0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<double> uv;
    for (std::size_t i = 0; i < k.v.size(); ++i) uv.insert(uv.end(), {0.5 * i, k.v[i]});
    const int n = static_cast<int>(k.v.size());
    EXPECT_EQ(unwrap_periodic_uv(uv.data(), n, 0, 1, box), 0);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(uv[2 * i + 1], k.expected[i], 1e-12) << i;
      EXPECT_EQ(uv[2 * i], 0.5 * i) << i;
    }
    // Open in v, nothing moves.
    std::vector<double> open;
    for (std::size_t i = 0; i < k.v.size(); ++i) open.insert(open.end(), {0.5 * i, k.v[i]});
    unwrap_periodic_uv(open.data(), n, 0, 0, box);
    for (int i = 0; i < n; ++i) EXPECT_EQ(open[2 * i + 1], k.v[i]);
  }
}

// ---- box sides -----------------------------------------------------------------

TEST_F(UvSampleRunsTest, SamplesAlongABoxSideAreSnappedOntoIt) {
  // Unit derivatives: the parameter tolerance is z itself.
  const double box[4] = {0, 0, 4, 2}, z = 1e-6;
  struct Case {
    const char* name;
    std::vector<double> uv, expected;
  };
  const Case cases[] = {
      {"along vmin",
       {0.5, 4e-7, 1.0, -5e-7, 1.5, 3e-7, 2.0, 8e-7},
       {0.5, 0, 1.0, 0, 1.5, 0, 2.0, 0}},
      {"up the umax side from a corner",
       {4 - 5e-7, 2e-7, 4 + 3e-7, 0.5, 4 - 9e-7, 1.0, 4 + 2e-7, 1.5},
       {4, 0, 4, 0.5, 4, 1.0, 4, 1.5}},
      {"away from the sides", {1.0, 1e-3, 1.5, 1e-3, 2.0, 1e-3}, {1.0, 1e-3, 1.5, 1e-3, 2.0, 1e-3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int n = static_cast<int>(k.uv.size() / 2);
    std::vector<double> data(9 * n, 0.0), uv = k.uv;
    for (int i = 0; i < n; ++i) data[9 * i + 3] = data[9 * i + 7] = 1.0;
    EXPECT_EQ(snap_uv_run_to_boundaries(uv.data(), data.data(), n, z, box), 0);
    for (int i = 0; i < 2 * n; ++i) EXPECT_EQ(uv[i], k.expected[i]) << i;
  }
}

TEST_F(UvSampleRunsTest, TheParameterToleranceFollowsTheDerivative) {
  const double fast[3] = {0, 3, 4}, slow[3] = {1e-9, 0, 0};
  EXPECT_DOUBLE_EQ(param_tolerance_from_derivative(1e-3, fast, 1e-3 / 2.0, 2.0), 1e-3 / 5);
  EXPECT_EQ(param_tolerance_from_derivative(1e-3, slow, 1e-3 / 2.0, 2.0), 2.0);
}

// ---- tangents --------------------------------------------------------------------

// A run on a surface along the (u, v) path uv(t) at the parameters t:
// curve samples (point and dC/dt by central differences of the surface
// along the path), the projection of the points, and the reference tangent
// from central differences of densely projected points.
struct Tangent_run {
  std::vector<double> samples, data, uv, params, reference;
};

Tangent_run tangent_run(Test_block& block, int surface, const std::function<void(double, double*)>& path,
                        const std::vector<double>& params) {
  Tangent_run r;
  r.params = params;
  const double h = 1e-6;
  auto point = [&](double t, double out[3]) {
    double w[2];
    path(t, w);
    EXPECT_EQ(eval_gco_surface(block.block(), surface, 1, w, out), 0);
  };
  auto project = [&](double t, double w[2]) {
    double p[3], e[9];
    point(t, p);
    path(t, w);  // start from the path itself: the reference is the path's own sheet
    EXPECT_EQ(surface_point_to_uv(p, block.block(), surface, 1e-12, 1, 0, e, w), 0);
  };
  for (double t : params) {
    double p[3], a[3], b[3];
    point(t, p);
    point(t + h, a);
    point(t - h, b);
    r.samples.insert(r.samples.end(), {p[0], p[1], p[2], (a[0] - b[0]) / (2 * h), (a[1] - b[1]) / (2 * h),
                                       (a[2] - b[2]) / (2 * h)});
    double w[2], e[9];
    path(t, w);
    EXPECT_EQ(surface_point_to_uv(p, block.block(), surface, 1e-12, 1, 0, e, w), 0);
    r.uv.insert(r.uv.end(), {w[0], w[1]});
    r.data.insert(r.data.end(), e, e + 9);
    // Central differences; at the ends of the path (where a pole may sit,
    // at which v means nothing) extrapolated from two points inside it.
    auto central = [&](double at, double d[2]) {
      double w1[2], w2[2];
      project(at - h, w1);
      project(at + h, w2);
      d[0] = (w2[0] - w1[0]) / (2 * h), d[1] = (w2[1] - w1[1]) / (2 * h);
    };
    double d[2];
    if (t == params.front() || t == params.back()) {
      const double delta = t == params.front() ? 1e-3 : -1e-3;
      double d1[2], d2[2];
      central(t + delta, d1);
      central(t + 2 * delta, d2);
      d[0] = 2 * d1[0] - d2[0], d[1] = 2 * d1[1] - d2[1];
    } else {
      central(t, d);
    }
    r.reference.insert(r.reference.end(), {d[0], d[1]});
  }
  return r;
}

TEST_F(UvSampleRunsTest, TangentsAgreeWithDifferencesOfDenselyProjectedSamples) {
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  // A sheared flat net: dS/du and dS/dv 14 degrees apart (F about 0.97).
  const double sheared[16] = {0, 0, 0, 1, 1, 0, 0, 1, 0.97, 0.2431, 0, 1, 1.97, 0.2431, 0, 1};
  const double k01[2] = {0, 1}, o[3] = {0, 0, 0};
  struct Case {
    const char* name;
    std::function<void*()> surface;
    int type;
    std::function<void(double, double*)> path;
    double t0, t1;
    double tol;
  };
  const double top = kPi / 2;
  const Case cases[] = {
      {"torus, slanted",
       [&] { return create_torus(CREATE_TORUS_FULL, 5.0, 1.5, c, x, z); }, GCO_TORUS,
       [](double t, double* w) { w[0] = 0.4 + 1.1 * t; w[1] = 0.7 + 0.6 * t + 0.3 * t * t; }, 0, 1, 1e-5},
      {"sphere, slanted",
       [&] { return create_sphere(CREATE_SPHERE_FULL, 3.0, c, x, z); }, GCO_SPHERE,
       [](double t, double* w) { w[0] = -0.5 + 1.2 * t; w[1] = 0.3 + 0.9 * t; }, 0, 1, 1e-5},
      {"sphere, a meridian from the south pole",
       [&] { return create_sphere(CREATE_SPHERE_FULL, 3.0, c, x, z); }, GCO_SPHERE,
       [top](double t, double* w) { w[0] = -top + 1.3 * t; w[1] = 0.8; }, 0, 1, 1e-5},
      {"sphere, a meridian up to the north pole",
       [&] { return create_sphere(CREATE_SPHERE_FULL, 3.0, c, x, z); }, GCO_SPHERE,
       [top](double t, double* w) { w[0] = top - 1.3 + 1.3 * t; w[1] = 2.0; }, 0, 1, 1e-5},
      {"sphere, close to the pole",
       [&] { return create_sphere(CREATE_SPHERE_FULL, 3.0, c, x, z); }, GCO_SPHERE,
       [top](double t, double* w) { w[0] = top - 0.004; w[1] = 0.5 + 1.5 * t; }, 0, 1, 1e-4},
      {"sheared net",
       [&] {
         return create_psurface(PSURFACE_MODE_NURBS, short(1), short(1), short(2), short(2), sheared, 0.0, k01, k01,
                                o, short(0), short(0), short(0), short(0), short(0), short(0), short(0));
       },
       GCO_PSURFACE, [](double t, double* w) { w[0] = 0.1 + 0.5 * t + 0.2 * t * t; w[1] = 0.2 + 0.6 * t; }, 0, 1, 1e-5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    const int surface = block.add(k.type, k.surface());
    int udegen = 0, vdegen = 0;
    double box[4];
    get_gco_surface_uv_range(block.block(), surface, &udegen, &vdegen, box);
    std::vector<double> params;
    for (int i = 0; i <= 8; ++i) params.push_back(k.t0 + (k.t1 - k.t0) * i / 8);
    const Tangent_run r = tangent_run(block, surface, k.path, params);
    std::vector<double> tangents(18, -99);
    ASSERT_EQ(compute_uv_tangents(r.samples.data(), r.data.data(), r.uv.data(), r.params.data(), 9, udegen, vdegen,
                                  box, tangents.data()),
              0);
    // Finite differences of the sparse run are exact for paths quadratic
    // in t at the inner samples; the ends take their neighbour's.
    const bool differences = std::string(k.name) == "sheared net" || std::string(k.name) == "sphere, close to the pole";
    for (int j = 0; j < 9; ++j) {
      if (differences && (j == 0 || j == 8)) {
        EXPECT_EQ(tangents[2 * j], tangents[j == 0 ? 2 : 14]) << j;
        EXPECT_EQ(tangents[2 * j + 1], tangents[j == 0 ? 3 : 15]) << j;
        continue;
      }
      EXPECT_NEAR(tangents[2 * j], r.reference[2 * j], k.tol) << j;
      EXPECT_NEAR(tangents[2 * j + 1], r.reference[2 * j + 1], k.tol) << j;
    }
  }
}

TEST_F(UvSampleRunsTest, ATangentAtACollapsedSideRunsAcrossIt) {
  // At the south pole of a sphere (u = umin, |Sv| = 0) the tangent of a
  // meridian leaves upwards at the run's start and arrives downwards at
  // its end: (+-|T| / |Su|, 0).  An inner sample on the pole fails.
  Test_block block;
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 3.0, c, x, z));
  int udegen = 0, vdegen = 0;
  double box[4];
  get_gco_surface_uv_range(block.block(), sphere, &udegen, &vdegen, box);
  ASSERT_EQ(udegen, 3);
  struct Case {
    const char* name;
    std::vector<double> uv;  // the pole wherever u is -pi/2
    int result;
    int pole;
    double sign;
  };
  const double s = -kPi / 2;
  const Case cases[] = {
      {"leaving the pole", {s, 0.0, s + 0.2, 0.4, s + 0.4, 0.4}, 0, 0, 1},
      {"arriving at the pole", {s + 0.4, 0.4, s + 0.2, 0.4, s, 0.0}, 0, 2, -1},
      {"passing the pole", {s + 0.2, 0.4, s, 0.0, s + 0.2, 0.4 + kPi}, -1, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<double> data(27), samples(18, 0.0), params = {0, 1, 2}, tangents(6, 0.0);
    ASSERT_EQ(eval_surface_points(block.block(), sphere, 3, k.uv.data(), data.data()), 0);
    for (int j = 0; j < 3; ++j) {
      samples[6 * j + 3] = 0.6, samples[6 * j + 5] = 0.8;  // |T| = 1
    }
    EXPECT_EQ(compute_uv_tangents(samples.data(), data.data(), k.uv.data(), params.data(), 3, udegen, vdegen, box,
                                  tangents.data()),
              k.result);
    if (k.result == 0) {
      EXPECT_NEAR(tangents[2 * k.pole], k.sign / 3.0, 1e-15);
      EXPECT_EQ(tangents[2 * k.pole + 1], 0);
    }
  }
}

TEST_F(UvSampleRunsTest, ATangentAlongABoxSideHasNoComponentAcrossIt) {
  // A run along the seam v = 0 of a cylinder (u the height) whose curve
  // derivative leans across the side; a run just inside keeps the lean.
  Test_block block;
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, c, x, z));
  int udegen = 0, vdegen = 0;
  double box[4];
  get_gco_surface_uv_range(block.block(), cylinder, &udegen, &vdegen, box);
  for (double v : {0.0, 0.01}) {
    SCOPED_TRACE(v);
    std::vector<double> uv, data(36), samples, params;
    for (int j = 0; j < 4; ++j) uv.insert(uv.end(), {0.5 * j, v});
    ASSERT_EQ(eval_surface_points(block.block(), cylinder, 4, uv.data(), data.data()), 0);
    for (int j = 0; j < 4; ++j) {
      const double* S = &data[9 * j];
      // T = Su + 0.02 Sv: u' 1, v' 0.02.
      samples.insert(samples.end(), {S[0], S[1], S[2], S[3] + 0.02 * S[6], S[4] + 0.02 * S[7], S[5] + 0.02 * S[8]});
      params.push_back(0.5 * j);
    }
    std::vector<double> tangents(8, -9);
    ASSERT_EQ(compute_uv_tangents(samples.data(), data.data(), uv.data(), params.data(), 4, udegen, vdegen, box,
                                  tangents.data()),
              0);
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(tangents[2 * j], 1.0, 1e-12) << j;
      EXPECT_NEAR(tangents[2 * j + 1], v == 0 ? 0.0 : 0.02, 1e-12) << j;
    }
  }
}

// ---- run ends ----------------------------------------------------------------------

TEST_F(UvSampleRunsTest, ARunLeavingACollapsedSideIsSettledAtItsEnd) {
  // umin collapses (udegen 1): the free coordinate there is v.  A level
  // departure of ten samples is flattened; fewer samples or a slanted
  // departure are extrapolated from the next three samples, kept in the
  // box.  At the last end the same in u on a collapsed vmax side.
  const double box[4] = {0, 0, 2, 1};
  struct Case {
    const char* name;
    int count, udegen, vdegen;
    bool last_end;
    std::function<double(int)> free;  // the free coordinate of sample i counted from the end
    double expected_end;
    bool flattened;
  };
  auto level = [](int i) { return i == 0 ? 0.9 : 0.3 + (i >= 2 && i <= 4 ? 0.0002 * (i - 3) : 0.0) + (i > 4 ? 0.05 * (i - 4) : 0.0); };
  auto slanted = [](int i) { return i == 0 ? 0.9 : 0.2 + 0.05 * i; };
  auto steep = [](int i) { return i == 0 ? 0.5 : 0.15 * i - 0.1; };
  const Case cases[] = {
      {"ten samples leaving level", 10, 1, 0, false, level, 0.3, true},
      {"nine samples leaving level", 9, 1, 0, false, level, 3 * level(1) - 3 * level(2) + level(3), false},
      {"ten samples leaving slanted", 10, 1, 0, false, slanted, 3 * slanted(1) - 3 * slanted(2) + slanted(3), false},
      {"extrapolated across vmin", 10, 1, 0, false, steep, 0.0, false},
      {"the last end on vmax, in u", 10, 0, 2, true, slanted, 3 * slanted(1) - 3 * slanted(2) + slanted(3), false},
      {"ten samples arriving level at vmax", 10, 0, 2, true, level, 0.3, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int n = k.count;
    // On a u side: u fixed at umin at the end, v free; on a v side the other way round.
    const int fixed = k.udegen ? 0 : 1, free = 1 - fixed;
    std::vector<double> uv(2 * n), tangents(2 * n, 0.5);
    for (int i = 0; i < n; ++i) {
      const int s = k.last_end ? n - 1 - i : i;
      uv[2 * s + fixed] = k.udegen ? 0.1 * i : 1.0 - 0.05 * i;
      uv[2 * s + free] = k.free(i);
      tangents[2 * s + free] = 0.1 * i + 0.05 * i * i;
    }
    EXPECT_EQ(settle_uv_run_pole_ends(uv.data(), tangents.data(), n, 1e-6, k.udegen, k.vdegen, box), 0);
    const int e = k.last_end ? n - 1 : 0, step = k.last_end ? -1 : 1;
    EXPECT_NEAR(uv[2 * e + free], k.expected_end, 1e-12);
    if (k.flattened) {
      for (int i = 1; i < 4; ++i) EXPECT_NEAR(uv[2 * (e + step * i) + free], 0.3, 1e-12);
      EXPECT_EQ(tangents[2 * e + free], 0);
    } else {
      EXPECT_NEAR(tangents[2 * e + free], 2 * 0.15 - 0.4, 1e-12);
    }
  }
}

TEST_F(UvSampleRunsTest, APolylineEndOnACollapsedSideTakesItsNeighboursFreeCoordinate) {
  const double box[4] = {-kPi / 2, 0, kPi / 2, kP};
  struct Case {
    const char* name;
    int udegen, vdegen;
    std::vector<double> uv, expected;
  };
  const Case cases[] = {
      {"a meridian between the poles", 3, 0, {-kPi / 2, 0.0, 0.0, 1.2, kPi / 2, 0.0},
       {-kPi / 2, 1.2, 0.0, 1.2, kPi / 2, 1.2}},
      {"within 0.001 of the box width", 3, 0, {-kPi / 2 + 0.002, 0.0, 0.0, 1.2, kPi / 2 - 0.004, 0.0},
       {-kPi / 2 + 0.002, 1.2, 0.0, 1.2, kPi / 2 - 0.004, 0.0}},
      {"no collapsed side", 0, 0, {-kPi / 2, 0.0, 0.0, 1.2, kPi / 2, 0.0}, {-kPi / 2, 0.0, 0.0, 1.2, kPi / 2, 0.0}},
      {"a collapsed vmin side", 0, 1, {0.3, 0.0, 0.5, 0.5, 0.7, 1.0}, {0.5, 0.0, 0.5, 0.5, 0.7, 1.0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<double> uv = k.uv;
    EXPECT_EQ(settle_polyline_pole_ends(uv.data(), 3, 1e-6, k.udegen, k.vdegen, box), 0);
    for (std::size_t i = 0; i < uv.size(); ++i) EXPECT_EQ(uv[i], k.expected[i]) << i;
  }
}

TEST_F(UvSampleRunsTest, RunEndContactsWithCollapsedSidesExplainFailedIntervals) {
  const double box[4] = {0, 0, 1, 1};
  const std::vector<double> uv = {0.0, 0.5, 0.3, 0.5, 0.6, 0.5, 1.0, 0.5};  // ends on umin and umax
  struct Case {
    const char* name;
    int nb;
    std::vector<int> flags;
    int udegen;
    int result;
  };
  const Case cases[] = {
      {"the first interval, its end on umin", 1, {1, 0, 0}, 1, 0},
      {"both end intervals, both ends on collapsed sides", 2, {1, 0, 1}, 3, 0},
      {"both end intervals, one end on a collapsed side", 2, {1, 0, 1}, 1, -1},
      {"an inner interval", 1, {0, 1, 0}, 3, -1},
      {"three failed intervals", 3, {1, 1, 1}, 3, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(count_uv_boundary_hits(uv.data(), 4, k.nb, k.flags.data(), 4, 1e-6, k.udegen, 0, box), k.result);
  }
}

}  // namespace
