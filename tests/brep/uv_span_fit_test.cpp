// The span-wise (u, v) fit: straight runs, smooth and corner joints, the
// forced tolerance, the surface break lines, the refinement of failed
// intervals and the forced fit's report.
#include "geometry/brep/curves/uv_span_fit.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/uv_sample_runs.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class UvSpanFitTest : public Gcv_test {};

// A run on the plane S(u, v) = (u, v, 0): every sample's surface data and
// curve sample follow from its (u, v) and (u, v) tangent.
struct Flat_run {
  std::vector<double> uv, tangents, data, samples, params;
  int count() const { return static_cast<int>(params.size()); }
  void add(double t, std::array<double, 2> at, std::array<double, 2> tangent) {
    params.push_back(t);
    uv.insert(uv.end(), {at[0], at[1]});
    tangents.insert(tangents.end(), {tangent[0], tangent[1]});
    data.insert(data.end(), {at[0], at[1], 0, 1, 0, 0, 0, 1, 0});
    samples.insert(samples.end(), {at[0], at[1], 0, tangent[0], tangent[1], 0});
  }
  int fit(double tol, int attempt, PCURVE** out, std::vector<int>& flags) const {
    flags.assign((count() - 1) / 4, 7);
    return fit_uv_cubic_spans(uv.data(), tangents.data(), data.data(), samples.data(), params.data(), count(), 4, tol, 0,
                              attempt, out, flags.data());
  }
};

// Samples 0 .. 4 spans of the path at parameters 0, 1, 2 ... with its
// derivative as tangent.
Flat_run run_along(int spans, const std::function<std::array<double, 2>(double)>& path,
                   const std::function<std::array<double, 2>(double)>& tangent) {
  Flat_run r;
  for (int i = 0; i <= 4 * spans; ++i) r.add(i, path(i), tangent(i));
  return r;
}

TEST_F(UvSpanFitTest, ARunStraightWithinTheLineToleranceIsItsLine) {
  Flat_run r;
  for (int i = 0; i <= 8; ++i) r.add(10 + 0.5 * i, {1 + 0.1 * i, 2 + 0.2 * i + (i % 2) * 4e-6}, {0.2, 0.4});
  PCURVE* c = nullptr;
  std::vector<int> flags;
  ASSERT_EQ(r.fit(1e-9, 0, &c, flags), 0);
  EXPECT_EQ(c->degree, 1);
  ASSERT_EQ(c->npoints, 2);
  EXPECT_EQ(c->knots[0], 0);
  EXPECT_EQ(c->knots[1], 1);
  free_pcurve(&c);
}

TEST_F(UvSpanFitTest, SpansJoinSmoothlyOrAtACornerWhereATangentWasReplaced) {
  // An arc of radius 4 over two spans joins at a double knot.  Two lines
  // meeting at 30 degrees, the corner sample carrying the second line's
  // tangent: the first span's end tangent is replaced (turned by more than
  // 3.14 degrees), the joint is C0 with the corner point as a pole and its
  // knot three times.
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  struct Case {
    const char* name;
    Flat_run run;
    int joint_knots;
    bool joint_pole;
  };
  const Case cases[] = {
      {"arc", run_along(2, [](double t) { return std::array<double, 2>{4 * std::cos(0.1 * t), 4 * std::sin(0.1 * t)}; },
                        [](double t) { return std::array<double, 2>{-0.4 * std::sin(0.1 * t), 0.4 * std::cos(0.1 * t)}; }),
       2, false},
      {"corner",
       run_along(2,
                 [&](double t) {
                   return t <= 4 ? std::array<double, 2>{t, 0} : std::array<double, 2>{4 + c30 * (t - 4), s30 * (t - 4)};
                 },
                 [&](double t) { return t < 4 ? std::array<double, 2>{1, 0} : std::array<double, 2>{c30, s30}; }),
       3, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PCURVE* c = nullptr;
    std::vector<int> flags;
    ASSERT_EQ(k.run.fit(1e-3, 2, &c, flags), 0);
    EXPECT_EQ(flags, (std::vector<int>{0, 0}));
    EXPECT_EQ(c->degree, 3);
    // t0 three times, the joint, the end three times.
    const int nknots = c->npoints + 2;
    EXPECT_EQ(nknots, 6 + k.joint_knots);
    int at_joint = 0;
    for (int i = 0; i < nknots; ++i) at_joint += c->knots[i] == 4;
    EXPECT_EQ(at_joint, k.joint_knots);
    EXPECT_EQ(c->knots[0], 0);
    EXPECT_EQ(c->knots[nknots - 1], 8);
    bool pole_at_joint = false;
    for (int p = 0; p < c->npoints; ++p)
      pole_at_joint |= std::hypot(c->poles[p][0] - k.run.uv[8], c->poles[p][1] - k.run.uv[9]) < 1e-12;
    EXPECT_EQ(pole_at_joint, k.joint_pole);
    free_pcurve(&c);
  }
}

TEST_F(UvSpanFitTest, TheForcedToleranceTakesEverySpanButThoseOfUnevenTangentsInTheFirstAttempts) {
  // An arc whose sampled tangents are a third too long misses by far; a
  // span whose first tangent jumps to five times its neighbours' length is
  // flagged in attempts 0 and 1 by the tangent test, whatever the
  // tolerance.
  Flat_run wrong_speed = run_along(
      2, [](double t) { return std::array<double, 2>{4 * std::cos(0.2 * t), 4 * std::sin(0.2 * t)}; },
      [](double t) { return std::array<double, 2>{-1.07 * std::sin(0.2 * t), 1.07 * std::cos(0.2 * t)}; });
  Flat_run jump = run_along(
      2, [](double t) { return std::array<double, 2>{4 * std::cos(0.1 * t), 4 * std::sin(0.1 * t)}; },
      [](double t) {
        const double f = t == 0 ? 5 : 1;
        return std::array<double, 2>{-0.4 * f * std::sin(0.1 * t), 0.4 * f * std::cos(0.1 * t)};
      });
  struct Case {
    const char* name;
    const Flat_run* run;
    int force, pass, attempt;
    int result;
    std::vector<int> flags;
  };
  const Case cases[] = {
      {"wrong speed", &wrong_speed, 0, 0, 2, -1, {-1, -1}},
      {"wrong speed, make_face_force alone", &wrong_speed, 1, 0, 2, -1, {-1, -1}},
      {"wrong speed, forced", &wrong_speed, 1, 1, 2, 0, {0, 0}},
      {"uneven tangents, forced, attempt 0", &jump, 1, 1, 0, -1, {-1, 0}},
      {"uneven tangents, forced, attempt 1", &jump, 1, 1, 1, -1, {-1, 0}},
      {"uneven tangents, forced, attempt 2", &jump, 1, 1, 2, 0, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    run_settings.make_face_force = k.force;
    force_edge_fit_pass = k.pass;
    PCURVE* c = nullptr;
    std::vector<int> flags;
    EXPECT_EQ(k.run->fit(1e-4, k.attempt, &c, flags), k.result);
    EXPECT_EQ(flags, k.flags);
    EXPECT_EQ(c != nullptr, k.result == 0);
    if (c) free_pcurve(&c);
  }
}

// A form 'n' psurface of the degrees over the stored knots (poles on a flat
// grid).
PSURFACE* grid_psurface(int du, int dv, const std::vector<double>& uk, const std::vector<double>& vk) {
  const int nc = static_cast<int>(uk.size()) - du + 1, nr = static_cast<int>(vk.size()) - dv + 1;
  std::vector<double> poles;
  for (int j = 0; j < nr; ++j)
    for (int i = 0; i < nc; ++i) poles.insert(poles.end(), {1.0 * i, 1.0 * j, 0.1 * i * j, 1});
  const double o[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, short(du), short(dv), short(nc), short(nr), poles.data(), 0.0, uk.data(),
                         vk.data(), o, short(0), short(0), short(0), short(0), short(0), short(0), short(0));
}

TEST_F(UvSpanFitTest, BreakLinesAreTheInnerKnotsOfFullMultiplicity) {
  struct Case {
    const char* name;
    std::function<int(Test_block&)> surface;
    std::vector<double> u, v;
  };
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const Case cases[] = {
      {"a cubic with a triple inner u knot",
       [](Test_block& b) { return b.add(GCO_PSURFACE, grid_psurface(3, 3, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 0, 1, 2, 2, 2})); },
       {0, 1, 2}, {}},
      {"two inner knots of full multiplicity in v",
       [](Test_block& b) { return b.add(GCO_PSURFACE, grid_psurface(2, 1, {0, 0, 1, 1}, {0, 1, 2, 3})); }, {}, {0, 1, 2, 3}},
      {"a double inner knot of a cubic",
       [](Test_block& b) { return b.add(GCO_PSURFACE, grid_psurface(3, 3, {0, 0, 0, 1, 1, 2, 2, 2}, {0, 0, 0, 1, 1, 1})); },
       {}, {}},
      {"a cylinder", [&](Test_block& b) { return b.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 1.0, o, x, z)); },
       {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    const int s = k.surface(block);
    surface_break_lines lines{};
    EXPECT_EQ(collect_surface_break_lines(block.block(), s, &lines), 0);
    int uclosed = 0, vclosed = 0;
    double box[4];
    ASSERT_EQ(check_surface_closed(block.block(), s, &uclosed, &vclosed, box), 0);
    EXPECT_EQ(lines.uclosed, uclosed);
    EXPECT_EQ(lines.vclosed, vclosed);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines.box[i], box[i]);
    EXPECT_EQ(lines.nu, k.u.empty() ? 0 : static_cast<int>(k.u.size()) - 1);
    EXPECT_EQ(lines.nv, k.v.empty() ? 0 : static_cast<int>(k.v.size()) - 1);
    for (size_t i = 0; i < k.u.size(); ++i) EXPECT_EQ(lines.u_values[i], k.u[i]);
    for (size_t i = 0; i < k.v.size(); ++i) EXPECT_EQ(lines.v_values[i], k.v[i]);
    EXPECT_DOUBLE_EQ(lines.u_tolerance, k.u.empty() ? 0 : 2e-7 * (k.u.back() - k.u.front()));
    free_fit_record_arrays(&lines);
  }
}

// The arrays of a run of up to `breaks` break values.
struct Run_arrays {
  std::vector<double> breaks, params, samples, data, uv;
  std::vector<int> flags;
  explicit Run_arrays(int capacity)
      : breaks(capacity), params(4 * capacity), samples(24 * capacity), data(36 * capacity), uv(8 * capacity),
        flags(capacity) {}
  Fit_sample_arrays arrays() {
    return {breaks.data(), flags.data(), params.data(), samples.data(), data.data(), uv.data(),
            static_cast<int>(breaks.size()), static_cast<int>(params.size())};
  }
};

TEST_F(UvSpanFitTest, AFailedIntervalIsRefinedIntoFourSpansEarlyAndTwoLater) {
  // The first of two intervals of an arc on a cylinder flagged: refined in
  // attempt 0 it becomes four spans, in attempt 3 two; every new sample is
  // the curve's point at its parameter with its foot on the surface.
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  struct Case {
    int attempt, split;
    int breaks;
  };
  for (const Case& k : {Case{0, 4, 6}, Case{3, 4, 4}, Case{1, 1, 4}}) {
    SCOPED_TRACE("attempt " + std::to_string(k.attempt) + ", split " + std::to_string(k.split));
    Test_block block;
    const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, o, x, z));
    const double orient[9] = {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]}, centre[3] = {0, 0, 1};
    const int arc = block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 2.0, 0.0, 2.0, orient));
    Run_arrays run(16), scratch(16);
    run.breaks[0] = 0, run.breaks[1] = 1, run.breaks[2] = 2;
    for (int i = 0; i <= 8; ++i) run.params[i] = 0.25 * i;
    ASSERT_EQ(eval_curve_points(block.block(), arc, 9, run.params.data(), 0, run.samples.data()), 0);
    std::vector<double> points;
    for (int i = 0; i <= 8; ++i) points.insert(points.end(), &run.samples[6 * i], &run.samples[6 * i] + 3);
    ASSERT_EQ(project_points_to_surface(points.data(), 9, block.block(), cylinder, 1e-7, run.data.data(), run.uv.data()), 0);
    run.flags[0] = -1, run.flags[1] = 0;
    const std::vector<double> kept_uv(run.uv.begin() + 8, run.uv.begin() + 18);
    surface_break_lines lines{};
    collect_surface_break_lines(block.block(), cylinder, &lines);
    int n = 3;
    Fit_sample_arrays r = run.arrays(), s = scratch.arrays();
    ASSERT_EQ(refine_fit_samples(block.block(), cylinder, arc, k.attempt, k.split, &n, 4, r, &lines, s), 0);
    ASSERT_EQ(n, k.breaks);
    const int spans = n - 1;
    for (int i = 0; i < spans - 1; ++i) EXPECT_NEAR(run.breaks[i + 1] - run.breaks[i], 1.0 / (spans - 1), 1e-12);
    EXPECT_EQ(run.breaks[n - 1], 2);
    for (int i = 0; i <= 4 * spans; ++i) {
      double point[6], foot[3];
      ASSERT_EQ(eval_curve_points(block.block(), arc, 1, &run.params[i], 0, point), 0);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(run.samples[6 * i + c], point[c], 1e-12) << "sample " << i;
      ASSERT_EQ(eval_gco_surface(block.block(), cylinder, 1, &run.uv[2 * i], foot), 0);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(foot[c], point[c], 1e-6) << "sample " << i;
    }
    // The interval that was good keeps its samples.
    const int first = 4 * (spans - 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(run.uv[2 * first + i], kept_uv[i]);
    for (int i = 0; i < spans; ++i) EXPECT_EQ(run.flags[i], 0);
  }
}

TEST_F(UvSpanFitTest, AStepAcrossABreakLineGetsItsNewSampleOnTheLine) {
  // A flat quadratic psurface with a C0 knot line at u = 1 and a straight
  // edge across it: the two-way split of the flagged interval puts the
  // sample of the step that holds the crossing onto the line.
  Test_block block;
  const int s = block.add(GCO_PSURFACE, grid_psurface(2, 1, {0, 0, 1, 1, 2.5, 2.5}, {0, 1}));
  // S(u, v): x runs 0, 1, 2, 3, 4 over the poles; the line x = 2 is u = 1.
  const int line = block.add(GCO_STRING, create_string(STRING_ITEM_LINE, 0.3, 0.5, 0.0, 3.3, 0.5, 0.0, STRING_ITEM_END));
  Run_arrays run(8), scratch(8);
  run.breaks[0] = 0, run.breaks[1] = 1;
  for (int i = 0; i <= 4; ++i) run.params[i] = 0.25 * i;
  ASSERT_EQ(eval_curve_points(block.block(), line, 5, run.params.data(), 0, run.samples.data()), 0);
  std::vector<double> points;
  for (int i = 0; i <= 4; ++i) points.insert(points.end(), &run.samples[6 * i], &run.samples[6 * i] + 3);
  ASSERT_EQ(project_points_to_surface(points.data(), 5, block.block(), s, 1e-9, run.data.data(), run.uv.data()), 0);
  run.flags[0] = -1;
  surface_break_lines lines{};
  collect_surface_break_lines(block.block(), s, &lines);
  ASSERT_EQ(lines.nu, 2);
  int n = 2;
  Fit_sample_arrays r = run.arrays(), sc = scratch.arrays();
  ASSERT_EQ(refine_fit_samples(block.block(), s, line, 3, 1, &n, 4, r, &lines, sc), 0);
  ASSERT_EQ(n, 3);
  int on_line = 0;
  for (int i = 1; i < 8; i += 2) on_line += std::fabs(run.uv[2 * i] - 1) < 1e-6;
  EXPECT_EQ(on_line, 1);
  free_fit_record_arrays(&lines);
}

TEST_F(UvSpanFitTest, TheForcedFitReportsHowFarItsFlaggedSpansLieFromTheCurve) {
  // A coarse run of an ellipse on a cylinder (its section by a slanted
  // plane): one span of four steps.
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const double n = std::sqrt(1.25), X[3] = {1 / n, 0, 0.5 / n}, Y[3] = {0, 1, 0}, Z[3] = {-0.5 / n, 0, 1 / n};
  for (int flagged : {0, -1}) {
    SCOPED_TRACE(flagged ? "the span was flagged" : "the span was good");
    Test_block block;
    open_progress();
    const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, o, x, z));
    const double orient[9] = {X[0], Y[0], Z[0], X[1], Y[1], Z[1], X[2], Y[2], Z[2]};
    const double vertex[3] = {X[2], Y[2], Z[2]};  // the centre (0, 0, 1) in the ellipse's frame
    const int arc = block.add(GCO_CONIC, create_conic(CONIC_MODE_ELLIPSE, vertex, 0.0, 2 * n, 2.0, 0.0, 2.5, orient));
    std::vector<double> params = {0, 0.625, 1.25, 1.875, 2.5}, samples(30), data(45), uv(10), tangents(10);
    ASSERT_EQ(eval_curve_points(block.block(), arc, 5, params.data(), 0, samples.data()), 0);
    std::vector<double> points;
    for (int i = 0; i < 5; ++i) points.insert(points.end(), &samples[6 * i], &samples[6 * i] + 3);
    ASSERT_EQ(project_points_to_surface(points.data(), 5, block.block(), cylinder, 1e-9, data.data(), uv.data()), 0);
    double box[4];
    int uc = 0, vc = 0, ud = 0, vd = 0;
    check_surface_closed(block.block(), cylinder, &uc, &vc, box);
    ASSERT_EQ(compute_uv_tangents(samples.data(), data.data(), uv.data(), params.data(), 5, ud, vd, box, tangents.data()), 0);
    // Distort the middle sample's tangent so that the span misses.
    tangents[4] *= 1.5;
    tangents[5] *= 1.5;
    std::vector<int> flags = {flagged};
    PCURVE* c = nullptr;
    ASSERT_EQ(fit_edge_uv_curve_forced(block.block(), cylinder, arc, uv.data(), tangents.data(), data.data(),
                                       samples.data(), params.data(), 5, 4, 1e-6, 0, 11, &c, flags.data()),
              0);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(run_settings.make_face_force, 0);
    EXPECT_EQ(force_edge_fit_pass, 0);
    const std::string text = progress_text();
    int lines = 0;
    for (size_t at = text.find("dist to curve "); at != std::string::npos; at = text.find("dist to curve ", at + 1)) ++lines;
    int places = 0;
    for (size_t at = text.find("      at "); at != std::string::npos; at = text.find("      at ", at + 1)) ++places;
    EXPECT_EQ(lines, flagged ? 3 : 0) << text;
    EXPECT_EQ(places, lines);
    free_pcurve(&c);
  }
}

}  // namespace
