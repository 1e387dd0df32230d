// (u, v) curves on surfaces as model-space pcurves: exact iso curves of
// psurfaces and analytic surfaces, the sampled cubic fit of any other
// curve, and the break-point and parameter routines of that fit.
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "geometry/brep/curves/uv_curve_fit.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/block_builder.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {
constexpr double PI = std::numbers::pi;
class UvCurveConversionTest : public Gcv_test {};

using Path = std::function<void(double, double*)>;

// A (u, v) pcurve of form 'n' from (u, v) poles and stored knots.
PCURVE* uv_pcurve(int degree, const std::vector<double>& uv, const std::vector<double>& knots) {
  std::vector<double> poles;
  for (size_t i = 0; i + 1 < uv.size(); i += 2) poles.insert(poles.end(), {uv[i], uv[i + 1], 0, 1});
  return nurbs_nets::make_pcurve('n', degree, poles, knots);
}
PCURVE* uv_line(double u0, double v0, double u1, double v1) {
  return uv_pcurve(1, {u0, v0, u1, v1}, {0, 1});
}

// The model path of a (u, v) curve on the surface in slot id, and that of a
// model pcurve, over t in [0, 1].
Path on_surface(GCO_block_struct* block, int id, PCURVE* uv) {
  return [=](double t, double* p) {
    double w[3];
    ASSERT_EQ(eval_pcurve(uv, 1, &t, 1, w), 0);
    ASSERT_EQ(eval_gco_surface(block, id, 1, w, p), 0);
  };
}
Path along(PCURVE* curve) {
  return [=](double t, double* p) { ASSERT_EQ(eval_pcurve(curve, 1, &t, 1, p), 0); };
}

double gap(const double* a, const double* b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The largest distance from a point of one path to the other path, both
// ways: each point's nearest dense sample refined by a golden section.
double path_gap(const Path& f, const Path& g, bool both = true) {
  auto one_way = [](const Path& from, const Path& to) {
    const int dense = 400;
    std::vector<double> pts(3 * (dense + 1));
    for (int i = 0; i <= dense; ++i) to(static_cast<double>(i) / dense, &pts[3 * i]);
    double worst = 0;
    for (int k = 0; k <= 120; ++k) {
      double p[3];
      from(k / 120.0, p);
      int best = 0;
      for (int i = 1; i <= dense; ++i)
        if (gap(p, &pts[3 * i]) < gap(p, &pts[3 * best])) best = i;
      double a = std::max(0.0, (best - 1.0) / dense), b = std::min(1.0, (best + 1.0) / dense);
      auto d = [&](double t) {
        double q[3];
        to(t, q);
        return gap(p, q);
      };
      for (int it = 0; it < 60; ++it) {
        const double m1 = a + (b - a) * 0.382, m2 = a + (b - a) * 0.618;
        if (d(m1) < d(m2)) b = m2; else a = m1;
      }
      worst = std::max(worst, d((a + b) / 2));
    }
    return worst;
  };
  return both ? std::max(one_way(f, g), one_way(g, f)) : one_way(f, g);
}

// The largest distance of the fit from the surface points it was made
// from: `o` samples per span of the (u, v) curve between the given knots
// (0.25 w, w, 2 w, ..., (o - 3) w, (o - 2.25) w and the span end, w the span
// over o - 2), after the first knot.
double sample_gap(GCO_block_struct* block, int id, PCURVE* uv, const std::vector<double>& knots,
                  int o, PCURVE* fit) {
  std::vector<double> ts{knots[0]};
  for (size_t s = 0; s + 1 < knots.size(); ++s) {
    const double a = knots[s], w = (knots[s + 1] - a) / (o - 2);
    ts.push_back(a + 0.25 * w);
    for (int i = 1; i <= o - 3; ++i) ts.push_back(a + i * w);
    ts.push_back(a + (o - 2.25) * w);
    ts.push_back(knots[s + 1]);
  }
  double worst = 0;
  for (double t : ts) {
    double w[3], p[3];
    EXPECT_EQ(eval_pcurve(uv, 1, &t, 0, w), 0);
    EXPECT_EQ(eval_gco_surface(block, id, 1, w, p), 0);
    Path point = [&](double, double* q) { std::copy(p, p + 3, q); };
    worst = std::max(worst, path_gap(point, along(fit), false));
  }
  return worst;
}

// A biquadratic net of 3 x 3 poles whose last row (v high) is one point.
PSURFACE* cone_cap() {
  std::vector<double> poles;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const double r = j == 2 ? 0 : 2 - j;
      poles.insert(poles.end(), {r * (i - 1.0), r * (i == 1 ? 1.0 : 0.0), 1.0 * j, 1.0});
    }
  return nurbs_nets::make_psurface('n', 2, 2, 3, 3, poles, {0, 0, 1, 1}, {0, 0, 1, 1});
}
}  // namespace

TEST_F(UvCurveConversionTest, PsurfaceIsoLines) {
  Test_block tb;
  const int id = tb.add(GCO_PSURFACE, nurbs_nets::bicubic_surface(7));
  auto* ps = static_cast<PSURFACE*>(tb[id].entity);
  double box[4];
  get_psurface_extents(ps, box);
  const double u = box[0] + 0.3 * (box[2] - box[0]);
  const double va = box[1] + 0.2 * (box[3] - box[1]), vb = box[1] + 0.9 * (box[3] - box[1]);
  const double v = box[1] + 0.55 * (box[3] - box[1]);
  struct Case {
    const char* name;
    double u0, v0, u1, v1;
  };
  for (const Case& c : {Case{"u constant", u, va, u, vb}, Case{"u constant backwards", u, vb, u, va},
                        Case{"v constant", box[2], v, box[0], v}}) {
    PCURVE* line = uv_line(c.u0, c.v0, c.u1, c.v1);
    PCURVE* out = nullptr;
    ASSERT_EQ(psurface_uv_iso_to_pcurve(line, ps, &out), 0) << c.name;
    EXPECT_LE(path_gap(along(out), on_surface(tb.block(), id, line)), 1e-9) << c.name;
    // Oriented like the line: its first point is the line's first.
    const double t0 = 0;
    double p[3], q[3];
    eval_pcurve(out, 1, &t0, 1, p);
    on_surface(tb.block(), id, line)(0, q);
    EXPECT_LE(gap(p, q), 1e-9) << c.name;
    free_pcurve(&out);
    // The dispatcher takes the same path.
    ASSERT_EQ(uv_curve_to_model_pcurve(line, &tb[id], 1e-4, &out), 0);
    EXPECT_LE(path_gap(along(out), on_surface(tb.block(), id, line)), 1e-9) << c.name;
    free_pcurve(&out);
    free_pcurve(&line);
  }
  // Not iso-parametric: refused by the iso path, fitted by the general one.
  PCURVE* diagonal = uv_line(box[0], box[1], box[2], box[3]);
  PCURVE* out = nullptr;
  EXPECT_EQ(psurface_uv_iso_to_pcurve(diagonal, ps, &out), -1);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(uv_curve_to_model_pcurve(diagonal, &tb[id], 1e-4, &out), 0);
  EXPECT_EQ(out->degree, 3);
  // Within the tolerance at its samples (16 for a line on a 7 x 7 bicubic
  // net); between them as close as that density allows.
  EXPECT_LE(sample_gap(tb.block(), id, diagonal, {0, 1}, 16, out), 1e-4);
  EXPECT_LE(path_gap(along(out), on_surface(tb.block(), id, diagonal)), 5e-3);
  free_pcurve(&out);
  free_pcurve(&diagonal);
}

TEST_F(UvCurveConversionTest, CollapsedSide) {
  Test_block tb;
  const int id = tb.add(GCO_PSURFACE, cone_cap());
  auto* ps = static_cast<PSURFACE*>(tb[id].entity);
  // Along the collapsed row v = 1: 1 from the iso path, and 1 (no curve,
  // every sample on the apex) from the general conversion.
  PCURVE* top = uv_line(0, 1, 1, 1);
  PCURVE* out = nullptr;
  EXPECT_EQ(psurface_uv_iso_to_pcurve(top, ps, &out), 1);
  EXPECT_EQ(uv_curve_to_model_pcurve(top, &tb[id], 1e-4, &out), 1);
  EXPECT_EQ(out, nullptr);
  free_pcurve(&top);
  // Just below it the iso curve is made.
  PCURVE* below = uv_line(0, 0.99, 1, 0.99);
  ASSERT_EQ(psurface_uv_iso_to_pcurve(below, ps, &out), 0);
  EXPECT_LE(path_gap(along(out), on_surface(tb.block(), id, below)), 1e-9);
  free_pcurve(&out);
  free_pcurve(&below);
}

TEST_F(UvCurveConversionTest, PlanesThroughTheDispatcher) {
  Test_block tb;
  const double org[3] = {0, 0, 5}, uvec[3] = {1, 0, 0}, vvec[3] = {0, 1, 0};
  const int id = tb.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -5.0, org, uvec,
                                                 vvec));
  // uv origin (1, 2): the pole (0, 0) maps to org + (1, 2, 0).
  const double poles[8] = {0, 0, 0, 1, 2, 1, 0, 1}, knots[2] = {0, 1};
  const double uv_origin[3] = {1, 2, 0}, extents[2] = {0, 1};
  PCURVE* uv = create_pcurve(PCURVE_MODE_NURBS, 1, 2, poles, knots, uv_origin, 0, extents, 0, 0, 0,
                             0, 0);
  PCURVE* out = nullptr;
  ASSERT_EQ(uv_curve_to_model_pcurve(uv, &tb[id], 1e-4, &out), 0);
  EXPECT_EQ(out->origin[0], 1);
  EXPECT_EQ(out->origin[1], 2);
  EXPECT_EQ(out->origin[2], 5);
  EXPECT_LE(path_gap(along(out), on_surface(tb.block(), id, uv)), 1e-12);
  free_pcurve(&out);
  free_pcurve(&uv);
}

TEST_F(UvCurveConversionTest, AnalyticSurfaces) {
  Test_block tb;
  const int id = tb.add(GCO_CYLINDER, create_cylinder(-1));  // radius 1 about z
  // Constant axial position: the surface's own arc, exact.
  PCURVE* ring = uv_line(1.5, 0.2, 1.5, 2.0);
  PCURVE* out = nullptr;
  ASSERT_EQ(uv_curve_to_model_pcurve(ring, &tb[id], 1e-4, &out), 0);
  EXPECT_EQ(out->rational, 1);
  EXPECT_LE(path_gap(along(out), on_surface(tb.block(), id, ring)), 1e-9);
  free_pcurve(&out);
  free_pcurve(&ring);
  // A helix: fitted within the tolerance at its 17 samples, and as close
  // between them as that density allows.
  for (double tol : {1e-3, 1e-5}) {
    PCURVE* helix = uv_line(0, 0, 3, 1.5 * PI);
    ASSERT_EQ(uv_curve_to_model_pcurve(helix, &tb[id], tol, &out), 0);
    EXPECT_LE(sample_gap(tb.block(), id, helix, {0, 1}, 17, out), tol) << tol;
    EXPECT_LE(path_gap(along(out), on_surface(tb.block(), id, helix)), 2e-3) << tol;
    free_pcurve(&out);
    free_pcurve(&helix);
  }
  // A (u, v) cubic of three spans, so that spans are joined.
  PCURVE* wavy =
      uv_pcurve(3, {0, 0, 1, 1.5, 2, -0.5, 3, 2, 4, 1, 5, 3}, {0, 0, 0, 1, 2, 3, 3, 3});
  for (double tol : {1e-3, 1e-5}) {
    ASSERT_EQ(calc_edge_curve_uv_data(wavy, &tb[id], tol, &out), 0);
    EXPECT_LE(sample_gap(tb.block(), id, wavy, {0, 1, 2, 3}, 21, out), tol) << tol;
    EXPECT_LE(path_gap(along(out), on_surface(tb.block(), id, wavy)), 1e-2) << tol;
    EXPECT_EQ(out->extents[0], 0);
    EXPECT_EQ(out->extents[1], out->knots[out->npoints + 1]);
    free_pcurve(&out);
  }
  free_pcurve(&wavy);
  // Spans of uneven length and speed whose joints are smooth: the joint
  // knots are double and the joint points implied by their neighbours.
  PCURVE* uneven = uv_pcurve(3, {0, 0, 0.2, 0.3, 0.4, 0.6, 0.9, 1.35, 1.2, 1.8, 1.5, 2.25, 2, 3},
                             {0, 0, 0, 1, 3, 4, 7, 7, 7});
  ASSERT_EQ(calc_edge_curve_uv_data(uneven, &tb[id], 1e-3, &out), 0);
  EXPECT_LE(sample_gap(tb.block(), id, uneven, {0, 1, 3, 4, 7}, 21, out), 1e-3);
  int doubled = 0;
  for (int i = 1; i + 1 < out->npoints + 1; ++i)
    doubled += out->knots[i] == out->knots[i + 1] && out->knots[i] != out->knots[0] &&
               out->knots[i] != out->knots[out->npoints + 1];
  EXPECT_GE(doubled, 1);
  free_pcurve(&out);
  free_pcurve(&uneven);
}

TEST_F(UvCurveConversionTest, FitFailures) {
  open_progress();
  Test_block tb;
  const double at[3] = {0, 0, 0};
  const int id = tb.add(GCO_POINT, create_point(POINT_MODE_ADDRESS, at));
  PCURVE* line = uv_line(0, 0, 1, 1);
  PCURVE* out = nullptr;
  EXPECT_EQ(uv_curve_to_model_pcurve(line, &tb[id], 1e-4, &out), -1);
  EXPECT_EQ(out, nullptr);
  EXPECT_NE(progress_text().find("Error in calculation of edge curve point data\n"),
            std::string::npos);
  free_pcurve(&line);
}

TEST_F(UvCurveConversionTest, ChordParameters) {
  // Collinear, equally spaced: no bulge.
  const double line[9] = {0, 0, 0, 2, 0, 0, 4, 0, 0};
  double p[5];
  fit_point_params(3, line, 3, p);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 4);
  // A corner: the middle point lies 1 off the chord of its neighbours; each
  // end step counts that bulge twice.
  const double corner[6] = {0, 0, 1, 1, 2, 0};
  fit_point_params(3, corner, 2, p);
  EXPECT_NEAR(p[1], std::sqrt(2.0) + 2, 1e-15);
  EXPECT_NEAR(p[2], 2 * std::sqrt(2.0) + 4, 1e-15);
  fit_point_params(2, corner, 2, p);
  EXPECT_NEAR(p[1], std::sqrt(2.0), 1e-15);
}

// The set form: one segment at twice the tolerance gives the breaks of the
// one-Bezier form; a set breaks where its most demanding segment needs.
TEST_F(UvCurveConversionTest, BreakPointsOfASetOfSegments) {
  const double sextic[7] = {0, 0, 0, 0, 0, 0, 50};
  double single[102], set[102];
  int ns = 0, nt = 0;
  choose_fit_breakpoints(sextic, 7, 1e-3, 1, &ns, single);
  std::vector<double> power(7);
  bezier_to_power_basis(sextic, 6, 1, power.data());
  choose_fit_breakpoints(power.data(), 1, 6, 2e-3, &nt, set, 1);
  ASSERT_EQ(nt, ns);
  for (int i = 0; i < ns; ++i) EXPECT_EQ(set[i], single[i]);
  // A weak segment beside the sextic: the sextic's breaks stand, in
  // either order.
  std::vector<double> weak = {0, 1, 0, 0, 0, 0, 1e-6};
  for (bool sextic_first : {true, false}) {
    std::vector<double> both = sextic_first ? power : weak;
    const std::vector<double>& second = sextic_first ? weak : power;
    both.insert(both.end(), second.begin(), second.end());
    choose_fit_breakpoints(both.data(), 2, 6, 2e-3, &nt, set, 1);
    ASSERT_EQ(nt, ns);
    for (int i = 0; i < ns; ++i) EXPECT_EQ(set[i], single[i]);
  }
  // The weak segment alone needs none; cubic segments never do.
  choose_fit_breakpoints(weak.data(), 1, 6, 2e-3, &nt, set, 1);
  EXPECT_EQ(nt, 2);
  const std::vector<double> cubic = {0, 0, 0, 5e3};
  choose_fit_breakpoints(cubic.data(), 1, 3, 1e-9, &nt, set, 1);
  EXPECT_EQ(nt, 2);
}

TEST_F(UvCurveConversionTest, BreakPoints) {
  // A cubic never departs from its cubic part: {0, 1}.
  const double cubic[12] = {0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 0, 0};
  double breaks[102];
  int count = 0;
  choose_fit_breakpoints(cubic, 4, 1e-6, 3, &count, breaks);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(breaks[0], 0);
  EXPECT_EQ(breaks[1], 1);
  // A sextic with a strong high part: breaks on the grid, increasing.
  const double sextic[7] = {0, 0, 0, 0, 0, 0, 50};
  choose_fit_breakpoints(sextic, 7, 1e-3, 1, &count, breaks);
  EXPECT_GT(count, 2);
  EXPECT_EQ(breaks[count - 1], 1);
  for (int i = 1; i < count; ++i) {
    EXPECT_GT(breaks[i], breaks[i - 1]);
    EXPECT_NEAR(breaks[i] * 100, std::round(breaks[i] * 100), 1e-9);
  }

  struct Case {
    const char* name;
    std::vector<double> in, params, out;
  };
  const std::vector<Case> cases = {
      // A break with no data between its neighbours goes (0.35); the
      // interval it leaves empty then moves its end past the next parameter
      // and the break before by half as much.
      {"empty neighbourhood", {0, 0.3, 0.35, 0.4, 1}, {0, 0.1, 0.6, 0.7, 0.9, 1},
       {0, 0.405, 0.61, 1}},
      {"empty interval", {0, 0.2, 0.3, 1}, {0, 0.1, 0.5, 0.7, 0.9, 1}, {0, 0.305, 0.51, 1}},
      // Breaks beyond the last interior parameter go.
      {"beyond the data", {0, 0.2, 0.5, 0.9, 1}, {0, 0.1, 0.3, 0.45, 0.6, 1}, {0, 0.2, 0.5, 1}},
      // At most n - 2 breaks: the shortest double interval goes first.
      {"too many", {0, 0.25, 0.3, 0.7, 1}, {0, 0.1, 0.28, 0.5, 1}, {0, 0.3, 1}},
  };
  for (const Case& c : cases) {
    std::vector<double> b = c.in;
    int nb = static_cast<int>(b.size());
    adjust_fit_breakpoints(&nb, b.data(), static_cast<int>(c.params.size()), c.params.data());
    b.resize(nb);
    ASSERT_EQ(b.size(), c.out.size()) << c.name;
    for (size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(b[i], c.out[i], 1e-12) << c.name << i;
  }

  int knot_count = 0;
  double* knots = nullptr;
  const double three[3] = {0, 0.4, 1};
  build_fit_knot_vector(3, three, 3, 1, &knot_count, &knots);
  ASSERT_EQ(knot_count, 7);
  const double want[7] = {0, 0, 0, 0.4, 1, 1, 1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(knots[i], want[i]);
  gco_free(knots);
}

// The 3D curve of a (u, v) curve keeps the type of the exact curve it is:
// the image on a plane and a psurface's iso curve are pcurves, an analytic
// surface's iso curve its own arc or line, anything else a pcurve fitted
// within the tolerance.
TEST_F(UvCurveConversionTest, ThreeDimensionalCurveTypes) {
  Test_block tb;
  const double org[3] = {0, 0, 5}, uvec[3] = {1, 0, 0}, vvec[3] = {0, 1, 0};
  const int plane = tb.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -5.0, org,
                                                    uvec, vvec));
  const int psurf = tb.add(GCO_PSURFACE, nurbs_nets::bicubic_surface(7));
  const int cylinder = tb.add(GCO_CYLINDER, create_cylinder(-1));
  double box[4];
  get_psurface_extents(static_cast<PSURFACE*>(tb[psurf].entity), box);
  const double um = 0.5 * (box[0] + box[2]);
  struct Case {
    const char* name;
    int surface;
    double u0, v0, u1, v1;
    int type;
    double within;  // path gap to the surface image
  };
  const Case cases[] = {
      {"plane line", plane, 0.5, 1, 3, -2, GCO_PCURVE, 1e-12},
      {"psurface iso line", psurf, um, box[1], um, box[3], GCO_PCURVE, 1e-9},
      {"cylinder ring", cylinder, 1.5, 0.2, 1.5, 2.0, GCO_CONIC, 1e-9},
      {"cylinder axial line", cylinder, 0.2, 1.0, 2.5, 1.0, GCO_STRING, 1e-9},
      {"cylinder helix", cylinder, 0, 0, 3, 1.5 * PI, GCO_PCURVE, 2e-3},
      {"psurface diagonal", psurf, box[0], box[1], box[2], box[3], GCO_PCURVE, 1e-2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PCURVE* line = uv_line(c.u0, c.v0, c.u1, c.v1);
    void* curve = nullptr;
    int type = 0;
    ASSERT_EQ(uv_curve_to_3d_curve(line, &tb[c.surface], 5e-7, &curve, &type), 0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(type, c.type);
    // Placed in a slot of its own type, the curve runs along the surface image.
    Test_block cb;
    const int id = cb.add(type, curve);
    Path made = [&](double t, double* p) {
      double out[6];
      ASSERT_EQ(eval_curve_points(cb.block(), id, 1, &t, 1, out), 0);
      std::copy(out, out + 3, p);
    };
    EXPECT_LE(path_gap(made, on_surface(tb.block(), c.surface, line)), c.within);
    if (type == GCO_PCURVE && c.within > 1e-6) {
      // A fit: within the tolerance at the points it was made from.
      EXPECT_LE(sample_gap(tb.block(), c.surface, line, {0, 1}, c.surface == cylinder ? 17 : 16,
                           static_cast<PCURVE*>(curve)),
                5e-7);
    }
    free_pcurve(&line);
  }
}
