// Edge curves in (u, v) without a fit: plane maps, iso lines from poles,
// iso-line runs, polylines, pole ranges and break values clipped to a trim.
#include "geometry/brep/curves/direct_edge_curves.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

// The tests build small scenes in a fresh block, pass slot ids to the routines that turn an edge
// curve into a (u, v) pcurve, and compare the result with values worked out by hand or evaluated
// from the same records. The helpers place arcs, spheres and meridians so that the parameters of a
// curve can be read off as surface parameters. Refusals are checked along with successes: the
// result is then -1 and the output pointer stays null. Pcurves handed back on success belong to
// the test, which frees them.
constexpr double kPi = 3.14159265358979323846;

class DirectEdgeCurvesTest : public Gcv_test {};

// Works on three coordinates, so a (u, v) pair has to be padded with a zero before it is passed
// in.
double gap(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The arc of `radius` about `centre` in the plane of the unit axes x and y.
CONIC* arc(const double centre[3], const double x[3], const double y[3], double radius, double a0, double a1) {
  // z is the cross product of x and y, which keeps the frame right-handed. With x = (1, 0, 0) and
  // y = (0, 0, 1) it is (0, -1, 0).
  const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  // The axes are the columns of this row-by-row matrix, so it carries arc coordinates to model
  // coordinates.
  const double orient[9] = {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
  // The record takes its centre in the arc's own frame, hence the projections on the three axes.
  // The centre (1, 0, -3) with the axes kX and kZ becomes (1, -3, 0); passing the model centre
  // unchanged would misplace each arc whose axes are turned.
  const double local[3] = {centre[0] * x[0] + centre[1] * x[1] + centre[2] * x[2],
                           centre[0] * y[0] + centre[1] * y[1] + centre[2] * y[2],
                           centre[0] * z[0] + centre[1] * z[1] + centre[2] * z[2]};
  return create_conic(CONIC_MODE_ARC, local, radius, a0, a1, orient);
}

const double kOrigin[3] = {0, 0, 0}, kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0}, kZ[3] = {0, 0, 1};

int add_sphere(Test_block& block) {
  return block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 3.0, kOrigin, kX, kZ));
}

// The meridian of the radius-3 sphere at longitude `v` between latitudes a0
// and a1 (the arc's angle is the latitude).
int add_meridian(Test_block& block, double v, double a0, double a1) {
  // The horizontal direction at longitude v. With kZ as the second axis, angle a gives the point 3
  // (cos a x + sin a z), so a is the latitude, and at -pi/2 the point is (0, 0, -3) whatever v is.
  const double x[3] = {std::cos(v), std::sin(v), 0};
  return block.add(GCO_CONIC, arc(kOrigin, x, kZ, 3.0, a0, a1));
}

// Poles are stored relative to the curve's origin, so the origin is added to get true (u, v)
// values. Taking the first and last poles as the ends is right for curves that are clamped there,
// as a straight line is.
void uv_ends(const PCURVE* c, double s[2], double e[2]) {
  s[0] = c->poles[0][0] + c->origin[0], s[1] = c->poles[0][1] + c->origin[1];
  e[0] = c->poles[c->npoints - 1][0] + c->origin[0], e[1] = c->poles[c->npoints - 1][1] + c->origin[1];
}

// ---- planes ----------------------------------------------------------------

TEST_F(DirectEdgeCurvesTest, AConicOnAPlaneBecomesItsPcurveInThePlanesFrame) {
  // The plane z = 2 with a turned frame; a half circle in it.
  Test_block block;
  // u and v are unit vectors at right angles and u x v is (0, 0, 1), the plane's normal. The
  // origin satisfies the plane equation: 1 * 2 - 2 = 0.
  const double org[3] = {1, 1, 2}, u[3] = {0.6, 0.8, 0}, v[3] = {-0.8, 0.6, 0};
  const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -2.0, org, u, v));
  const double centre[3] = {0.5, -0.5, 2};
  CONIC* half = arc(centre, kX, kY, 1.5, 0.2, 0.2 + kPi);
  PCURVE* exact = nullptr;
  // The reference is made from the same conic but stays in model space, so the mapped curve can be
  // checked pole by pole and not just at sampled points.
  ASSERT_EQ(conic_to_pcurve(half, &exact), 0);
  const int curve = block.add(GCO_CONIC, half);
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    PCURVE* mapped = nullptr;
    double ends[6];
    ASSERT_EQ(edge_curve_to_pcurve(block.block(), plane, curve, direction, ends, &mapped), 0);
    ASSERT_EQ(mapped->npoints, exact->npoints);
    // Every pole is the exact pcurve's, in plane coordinates; reversed the
    // poles run the other way.
    for (int i = 0; i < mapped->npoints; ++i) {
      // Against the curve, pole 0 of the result has to match the last exact pole, pole 1 the one
      // before it, and so on.
      const int j = direction > 0 ? i : exact->npoints - 1 - i;
      const double pu = mapped->poles[i][0] + mapped->origin[0], pv = mapped->poles[i][1] + mapped->origin[1];
      // Maps the pole back to the model through the plane's frame. Neither axis has a z part, so
      // the height is the origin's 2 throughout.
      const double back[3] = {org[0] + pu * u[0] + pv * v[0], org[1] + pu * u[1] + pv * v[1], 2.0};
      const double model[3] = {exact->poles[j][0] + exact->origin[0], exact->poles[j][1] + exact->origin[1],
                               exact->poles[j][2] + exact->origin[2]};
      EXPECT_LT(gap(back, model), 1e-12) << i;
      // Weights are compared exactly while positions get a tolerance: a change of frame moves the
      // points of a rational curve but leaves its weights untouched.
      EXPECT_EQ(mapped->poles[i][3], exact->poles[j][3]) << i;
    }
    double model_ends[6];
    ASSERT_EQ(eval_gco_curve_ends(block.block(), curve, model_ends), 0);
    // The evaluated ends come as start then end in the curve's own direction, three doubles each.
    // For direction -1 the offset 3 makes the use start at the curve's end.
    EXPECT_LT(gap(ends, model_ends + (direction > 0 ? 0 : 3)), 1e-12);
    EXPECT_LT(gap(ends + 3, model_ends + (direction > 0 ? 3 : 0)), 1e-12);
    free_pcurve(&mapped);
  }
  free_pcurve(&exact);
}

TEST_F(DirectEdgeCurvesTest, AnEdgeCurveOfAnotherTypeIsRefusedOnAPlane) {
  Test_block block;
  const double org[3] = {0, 0, 0};
  const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, kX, kY));
  // A valid record of a type that is no curve, so the refusal comes from the type and not from an
  // empty slot.
  const int other = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 1.0, kOrigin, kX, kZ));
  open_progress();
  PCURVE* mapped = nullptr;
  double ends[6];
  EXPECT_EQ(edge_curve_to_pcurve(block.block(), plane, other, 1, ends, &mapped), -1);
  EXPECT_EQ(mapped, nullptr);
  EXPECT_NE(progress_text().find("Error in creation of edge curve "), std::string::npos);
  EXPECT_NE(progress_text().find("- unsupported curve type 33\n"), std::string::npos);
}

// ---- pole iso lines --------------------------------------------------------------

TEST_F(DirectEdgeCurvesTest, AMeridianFromAPoleIsTheIsoLineFromTheCollapsedSide) {
  // udegen 3: u (the latitude) from -pi/2 to pi/2 collapses at both ends.
  const double south = -kPi / 2, north = kPi / 2;
  // Direction -1 means that the edge use runs against its curve, which swaps from and to. In the
  // row that is refused, from and to are placeholders that are not compared.
  struct Case {
    const char* name;
    double v, a0, a1;  // the meridian
    int direction;
    int result;
    double from, to;   // the line's u, at the meridian's v
  };
  const Case cases[] = {
      {"south pole to the equator", 1.0, south, 0.0, 1, 0, south, 0.0},
      {"the equator to the north pole", 2.0, 0.0, north, 1, 0, 0.0, north},
      {"pole to pole", 0.5, south, north, 1, 0, south, north},
      {"pole to pole, against the curve", 0.5, south, north, -1, 0, north, south},
      {"a latitude to the north pole, against the curve", 2.5, 0.3, north, -1, 0, north, 0.3},
      {"no pole", 1.0, -1.0, 1.0, 1, -1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    const int sphere = add_sphere(block);
    const int meridian = add_meridian(block, k.v, k.a0, k.a1);
    PCURVE* line = nullptr;
    double ends[6];
    // The 3 and 0 are the degeneracy codes for u and v. The result is asserted against the row, so
    // a meridian from latitude -1 to 1, which touches no pole, must be refused.
    ASSERT_EQ(make_pole_iso_pcurve(block.block(), sphere, meridian, 3, 0, 1e-6, k.direction, ends, &line), k.result);
    if (k.result != 0) {
      EXPECT_EQ(line, nullptr);
      continue;
    }
    double s[2], e[2];
    uv_ends(line, s, e);
    // In the row from latitude 0.3 to the north pole taken against the curve, the line starts at u
    // = pi/2 and ends at 0.3, with v = 2.5 at both ends. The pole point is the same for every v,
    // so v at that end cannot be had from the point alone; a line with another v there would slant
    // and leave the meridian.
    EXPECT_NEAR(s[0], k.from, 1e-9);
    EXPECT_NEAR(e[0], k.to, 1e-9);
    EXPECT_NEAR(s[1], k.v, 1e-9);
    EXPECT_NEAR(e[1], k.v, 1e-9);
    // The ends are the use's: its start where the line starts.
    double at[4] = {s[0], s[1], e[0], e[1]}, points[6];
    // Model points are compared as well, since they tie the returned ends to the line's direction:
    // swapping just one of the two would fail here.
    ASSERT_EQ(eval_gco_surface(block.block(), sphere, 2, at, points), 0);
    EXPECT_LT(gap(ends, points), 1e-9);
    EXPECT_LT(gap(ends + 3, points + 3), 1e-9);
    free_pcurve(&line);
  }
}

TEST_F(DirectEdgeCurvesTest, AnEdgeFromAPoleBackToItIsNoIsoLine) {
  // A circle of radius 1 in the xz plane that starts and ends at the south
  // pole (0, 0, -3).
  Test_block block;
  const int sphere = add_sphere(block);
  // With radius 1, angle pi gives (0, 0, -3), and the full turn to 3 pi comes back to it. Both
  // ends lie on a pole, as in the pole to pole rows, but on the same one, so a line between them
  // in u would have no length.
  const double centre[3] = {1, 0, -3};
  const int loop = block.add(GCO_CONIC, arc(centre, kX, kZ, 1.0, kPi, 3 * kPi));
  double ends[6];
  ASSERT_EQ(eval_gco_curve_ends(block.block(), loop, ends), 0);
  // Guards the premise: if the ends did not coincide, the refusal below would prove nothing about
  // loops.
  ASSERT_LT(gap(ends, ends + 3), 1e-12);
  PCURVE* line = nullptr;
  EXPECT_EQ(make_pole_iso_pcurve(block.block(), sphere, loop, 3, 0, 1e-6, 1, ends, &line), -1);
  EXPECT_EQ(line, nullptr);
}

TEST_F(DirectEdgeCurvesTest, APoleInsideTheCurveNearOneEndGivesTheRangeFromIt) {
  // A meridian over 2 radians of latitude that passes the south pole (on to
  // the far meridian) at the given fraction of its range.
  struct Case {
    const char* name;
    double fraction;  // where the pole lies in the range
    int found;
  };
  const Case cases[] = {{"the pole at 10%", 0.1, 1}, {"the pole at 90%", 0.9, 1}, {"the pole at 50%", 0.5, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    const int sphere = add_sphere(block);
    // The start is set back from the pole by the fraction of the 2 radians. For 0.1 the range is
    // -1.7708 to 0.2292 and for 0.9 it is -3.3708 to -1.3708, with the pole at -1.5708 in both.
    const double a0 = -kPi / 2 - k.fraction * 2.0, a1 = a0 + 2.0;
    const int meridian = add_meridian(block, 0.7, a0, a1);
    // Starting values that no expected answer uses, so an output left unwritten cannot pass for a
    // result.
    int found = -1;
    double range[2] = {-9, -9};
    // The call succeeds in all three rows. A pole in the middle is reported through found = 0, not
    // as an error.
    ASSERT_EQ(edge_curve_pole_range(block.block(), sphere, meridian, 3, 0, 1e-6, &found, range), 0);
    EXPECT_EQ(found, k.found);
    if (k.found) {
      const double pole = -kPi / 2;
      // The longer part is kept: -1.5708 to 0.2292 for 0.1, and -3.3708 to -1.5708 for 0.9. The
      // pole end gets a tolerance, while the other end must be the curve's own limit, bit for bit.
      EXPECT_NEAR(k.fraction < 0.5 ? range[0] : range[1], pole, 1e-9);
      EXPECT_EQ(k.fraction < 0.5 ? range[1] : range[0], k.fraction < 0.5 ? a1 : a0);
    }
  }
}

// ---- iso-line runs ---------------------------------------------------------------

TEST_F(DirectEdgeCurvesTest, ARunOnOneIsoLineBecomesItsLine) {
  // A cylinder of radius 2 (u the height, v the angle) and runs of its
  // (u, v) with the curve they came from.
  Test_block block;
  const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, kOrigin, kX, kZ));
  const double top[3] = {0, 0, 1.5};
  const int circle = block.add(GCO_CONIC, arc(top, kX, kY, 2.0, 0.5, 2.5));
  // A vertical line on the cylinder at angle 1.0 from height 0 to 3, so its true image is v = 1
  // with u running from 0 to 3.
  const int line = block.add(GCO_STRING, create_string(STRING_ITEM_LINE, 2 * std::cos(1.0), 2 * std::sin(1.0), 0.0,
                                                       2 * std::cos(1.0), 2 * std::sin(1.0), 3.0, STRING_ITEM_END));
  struct Case {
    const char* name;
    int curve;
    std::function<void(int, double*)> sample;  // the (u, v) of sample i of 9
    int result;
    double s[2], e[2];
  };
  // On radius 2 the deviations of 0.02 and 0.005 in v are about 0.04 and 0.01 in the model, both
  // far above the 1e-6 passed in. The row with 0.005 next to the start is still accepted, so inner
  // samples are not each held to that tolerance, and the line returned keeps v = 1.0 from the
  // ends.
  const Case cases[] = {
      {"constant u", circle, [](int i, double* w) { w[0] = 1.5; w[1] = 0.5 + 0.25 * i; }, 0, {1.5, 0.5}, {1.5, 2.5}},
      {"constant v", line, [](int i, double* w) { w[0] = 3.0 * i / 8; w[1] = 1.0; }, 0, {0, 1.0}, {3.0, 1.0}},
      {"constant v at both ends, wandering by 0.02 between", line,
       [](int i, double* w) { w[0] = 3.0 * i / 8; w[1] = i == 4 ? 1.02 : 1.0; }, -1, {0, 0}, {0, 0}},
      {"constant v at both ends, 0.005 off next to the start", line,
       [](int i, double* w) { w[0] = 3.0 * i / 8; w[1] = i == 1 ? 1.005 : 1.0; }, 0, {0, 1.0}, {3.0, 1.0}},
      {"slanted", line, [](int i, double* w) { w[0] = 3.0 * i / 8; w[1] = 1.0 + 0.01 * i; }, -1, {0, 0}, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<double> uv(18), feet(27);
    for (int i = 0; i < 9; ++i) k.sample(i, &uv[2 * i]);
    // The feet are evaluated from the samples themselves, so they lie on the cylinder even where a
    // row makes the run leave the edge curve.
    ASSERT_EQ(eval_gco_surface(block.block(), cylinder, 9, uv.data(), feet.data()), 0);
    PCURVE* iso = nullptr;
    EXPECT_EQ(try_iso_line_pcurve(block.block(), cylinder, k.curve, feet.data(), uv.data(), 9, 1e-6, &iso),
              k.result);
    if (k.result != 0 || !iso) {
      EXPECT_EQ(iso, nullptr);
      continue;
    }
    double s[2], e[2];
    uv_ends(iso, s, e);
    EXPECT_NEAR(s[0], k.s[0], 1e-12);
    EXPECT_NEAR(s[1], k.s[1], 1e-12);
    EXPECT_NEAR(e[0], k.e[0], 1e-12);
    EXPECT_NEAR(e[1], k.e[1], 1e-12);
    free_pcurve(&iso);
  }
}

// ---- polylines --------------------------------------------------------------------

TEST_F(DirectEdgeCurvesTest, APolylineHasFourSamplesPerBreakInterval) {
  // The expected count is four per interval plus one for the closing end: 7 intervals give 29
  // samples, 2 give 9 and 3 give 13.
  struct Case {
    const char* name;
    std::function<int(Test_block&)> curve;
    int samples;
  };
  // A cubic of six poles on the knots 0, 1, 2.5, 3 (the stored form).
  const double knots[8] = {0, 0, 0, 1, 2.5, 3, 3, 3};
  // Six poles of x, y, z and weight, all in the plane z = 0 with weight 1. The stored form holds
  // poles + degree - 1 knots, here 6 + 3 - 1 = 8, so each end value appears three times and not
  // four.
  const double poles[24] = {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1, 3, 1, 0, 1, 4, 0, 0, 1, 5, 1, 0, 1};
  const Case cases[] = {
      {"a full circle: seven intervals of its 2 pi",
       [](Test_block& b) { return b.add(GCO_CONIC, arc(kOrigin, kX, kY, 2.0, 0, 2 * kPi)); }, 29},
      {"a string: one interval",
       [](Test_block& b) {
         return b.add(GCO_STRING, create_string(STRING_ITEM_LINE, 1.0, 1.0, 0.0, 3.0, 2.0, 0.0, STRING_ITEM_END));
       },
       5},
      {"a string of three points: its two segments",
       [](Test_block& b) {
         const double points[9] = {1, 1, 0, 3, 2, 0, 4, 0, 0};
         return b.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 3, points, STRING_ITEM_END));
       },
       9},
      {"a cubic of four distinct knots: three intervals",
       [&](Test_block& b) {
         const double o[3] = {0, 0, 0}, ext[2] = {0, 3};
         return b.add(GCO_PCURVE, create_pcurve(PCURVE_MODE_NURBS, 3, 6, poles, knots, o, 0, ext, 0, 0, 0, 0, 0));
       },
       13},
      {"the cubic trimmed to 0.5 .. 2.7: intervals 0.5, 1, 2.5, 2.7",
       [&](Test_block& b) {
         // The trim cuts the first and last intervals short without removing either, so the count
         // stays 13 as in the untrimmed row. It is the comparison of the ends further down that
         // shows the trim was obeyed.
         const double o[3] = {0, 0, 0}, ext[2] = {0.5, 2.7};
         return b.add(GCO_PCURVE, create_pcurve(PCURVE_MODE_NURBS, 3, 6, poles, knots, o, 1, ext, 0, 0, 0, 0, 0));
       },
       13},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    const double org[3] = {0, 0, 0};
    // The frame is the model's own x and y axes at the origin, so the (u, v) of a curve in this
    // plane are its model x and y.
    const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, kX, kY));
    const int curve = k.curve(block);
    PCURVE* polyline = nullptr;
    double ends[6];
    ASSERT_EQ(fit_edge_polyline_pcurve(block.block(), plane, curve, 1, ends, &polyline), 0);
    ASSERT_EQ(polyline->npoints, k.samples);
    EXPECT_EQ(polyline->degree, 1);
    // Knots count the samples, 0 to 28 for the full circle, whatever the spacing of the curve's
    // own parameter. A degree 1 curve in the stored form has as many knots as poles, so the index
    // stays in range.
    for (int i = 0; i < k.samples; ++i) EXPECT_EQ(polyline->knots[i], i);
    // The first and last poles are the curve's ends.
    double curve_ends[6];
    ASSERT_EQ(eval_gco_curve_ends(block.block(), curve, curve_ends), 0);
    const double* first = curve_ends;
    const double* last = curve_ends + 3;
    EXPECT_LT(gap(ends, first), 1e-12);
    EXPECT_LT(gap(ends + 3, last), 1e-12);
    // The poles are read without adding the polyline's origin, so these checks rely on that origin
    // being zero.
    const double p0[3] = {polyline->poles[0][0], polyline->poles[0][1], 0};
    const double pn[3] = {polyline->poles[k.samples - 1][0], polyline->poles[k.samples - 1][1], 0};
    EXPECT_LT(gap(p0, first), 1e-12);
    EXPECT_LT(gap(pn, last), 1e-12);
    // Against the curve: reversed, the ends swapped.
    PCURVE* reversed = nullptr;
    double back[6];
    ASSERT_EQ(fit_edge_polyline_pcurve(block.block(), plane, curve, -1, back, &reversed), 0);
    // Exact equality holds only if the reversed polyline uses the same samples in the opposite
    // order; sampling again from the other end could differ in the last bits.
    EXPECT_EQ(reversed->poles[0][0], polyline->poles[k.samples - 1][0]);
    EXPECT_EQ(reversed->poles[0][1], polyline->poles[k.samples - 1][1]);
    EXPECT_LT(gap(back, last), 1e-12);
    EXPECT_LT(gap(back + 3, first), 1e-12);
    free_pcurve(&polyline);
    free_pcurve(&reversed);
  }
}

TEST_F(DirectEdgeCurvesTest, APolylineNeedsACurveWithARangeAndASurface) {
  struct Case {
    const char* name;
    std::function<int(Test_block&)> curve;  // the edge curve's slot
    bool surface;                           // the surface slot holds a surface
  };
  const Case cases[] = {
      {"a curve id beyond the block", [](Test_block& b) { return b.count() + 5; }, true},
      {"a slot without a record", [](Test_block& b) { return b.add(GCO_CONIC); }, true},
      {"a slot of another type", [](Test_block& b) { return b.add(GCO_SPHERE, create_sphere(-1)); }, true},
      {"a pcurve without knots or trim",
       [](Test_block& b) {
         PCURVE* c = create_pcurve(-1);
         return b.add(GCO_PCURVE, c);
       },
       true},
      {"a surface slot of a curve", [](Test_block& b) { return b.add(GCO_CONIC, create_conic(-1)); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    const double org[3] = {0, 0, 0};
    const int plane = k.surface ? block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, kX, kY))
                                : block.add(GCO_CONIC, create_conic(-1));
    // Filled after the surface slot, so the row with an id beyond the block counts that slot too,
    // and nothing is added afterwards that could bring the id into range.
    const int curve = k.curve(block);
    PCURVE* polyline = nullptr;
    double ends[6];
    // Each row must give the plain failure code with no polyline, so a caller has nothing to free.
    EXPECT_EQ(fit_edge_polyline_pcurve(block.block(), plane, curve, 1, ends, &polyline), -1);
    EXPECT_EQ(polyline, nullptr);
  }
}

TEST_F(DirectEdgeCurvesTest, BreakValuesAreClippedToTheTrimRange) {
  struct Case {
    const char* name;
    std::vector<double> values;
    double trim[2];
    std::vector<double> expected;
  };
  // The trim values become the first and last entries, and break values outside them go. Cutting 0
  // to 4 at 0.5 and 2.5 gives 0.5, 1, 2, 2.5. A trim that falls on a break value must not list it
  // twice, since that would leave an interval of zero length.
  const Case cases[] = {
      {"inside", {0, 1, 2, 3}, {0, 3}, {0, 1, 2, 3}},
      {"the start cut", {0, 1, 2, 3}, {1.5, 3}, {1.5, 2, 3}},
      {"the end cut", {0, 1, 2, 3}, {0, 1.2}, {0, 1, 1.2}},
      {"both cut", {0, 1, 2, 3, 4}, {0.5, 2.5}, {0.5, 1, 2, 2.5}},
      {"cut at a break value", {0, 1, 2, 3}, {1, 2}, {1, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<double> v = k.values;
    int n = static_cast<int>(v.size());
    // Works in place and updates the count, as from 5 to 4 when both ends are cut. The array keeps
    // its old size, so the resize below drops the stale tail before the comparison.
    clip_break_values_to_trim(k.trim, &n, v.data());
    v.resize(n);
    EXPECT_EQ(v, k.expected);
  }
}

}  // namespace
