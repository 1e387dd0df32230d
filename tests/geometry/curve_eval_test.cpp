// Curve evaluation by type, string and composite curves, ranges, closure,
// end points and cutting curves to a range.
#include "geometry/eval/curve_eval.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/pcurve_eval.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {
class CurveEvalTest : public Gcv_test {};

const double IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Angles are in radians and, with the identity matrix, count from the +x direction about the
// centre. For example, arc(1, 1, 2, 0, pi/2) runs from (3, 1) to (1, 3).
CONIC* arc(double cx, double cy, double r, double a0, double a1) {
  const double vertex[3] = {cx, cy, 0};
  return create_conic(CONIC_MODE_ARC, vertex, r, a0, a1, IDENTITY);
}

// Centred on the origin with a along x and b along y, so ellipse(2, 1, 0, pi/2) starts at (2, 0)
// and ends at (0, 1).
CONIC* ellipse(double a, double b, double a0, double a1) {
  const double vertex[3] = {0, 0, 0};
  return create_conic(CONIC_MODE_ELLIPSE, vertex, 0.0, a, b, a0, a1, IDENTITY);
}

// The point count is size / 3, so coordinates must come in whole triples; one or two left over
// would be dropped. A record that is not put into a Test_block has to be freed by the test that
// made it.
STRING* polyline(std::vector<double> xyz) {
  return create_string(STRING_ITEM_POINTS_ADDRESS, int(xyz.size() / 3), xyz.data(),
                       STRING_ITEM_END);
}

// The count comes from ids alone, so directions must be at least as long. A direction of 1 runs a
// member forwards and -1 runs it from its end to its start.
COMP_CRV* composite(std::vector<int> ids, std::vector<int> directions) {
  const std::vector<int> zeros(ids.size(), 0);
  return create_comp_crv(COMP_CRV_MODE_VALUES, int(ids.size()), ids.data(), directions.data(),
                         zeros.data(), 0, -1.0);
}

// Evaluates curve id at the parameters t. With d1 each parameter yields six doubles, the point and
// then its derivative; without it three, the point alone. The second point therefore starts at
// index 6 or at index 3. The buffer is filled with 99 so that a value left unwritten fails the
// later comparison. The return code is checked with EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::vector<double> at(Test_block& b, int id, std::vector<double> t, int mode, bool d1 = false) {
  std::vector<double> out(t.size() * (d1 ? 6 : 3), 99.0);
  const int rc = d1 ? eval_curve_points(b.block(), id, int(t.size()), t.data(), mode, out.data())
                    : eval_gco_curve(b.block(), id, int(t.size()), t.data(), mode, out.data());
  EXPECT_EQ(rc, 0);
  return out;
}

// Reads three doubles from got, so callers step into a buffer by offset, such as &d[3] for a
// derivative. The tolerance is absolute and suits the small coordinates used here.
void expect_xyz(const double* got, double x, double y, double z, const std::string& what) {
  EXPECT_NEAR(got[0], x, 1e-12) << what;
  EXPECT_NEAR(got[1], y, 1e-12) << what;
  EXPECT_NEAR(got[2], z, 1e-12) << what;
}
}  // namespace

TEST_F(CurveEvalTest, DispatchByTypeAndRefusals) {
  Test_block b;
  const int a = b.add(GCO_CONIC, arc(1, 1, 2, 0, M_PI / 2));
  // Mode 1 spreads 0..1 over the curve's range, so parameter 1 is the angle pi/2 here. The
  // derivative is still taken by the angle: at the start it is (0, 2, 0), the radius, where
  // scaling by the range would give (0, pi, 0).
  const std::vector<double> d = at(b, a, {0, 0.5, 1}, 1, true);
  expect_xyz(&d[0], 3, 1, 0, "arc start");
  expect_xyz(&d[3], 0, 2, 0, "arc derivative at the start: no range factor");
  expect_xyz(&d[12], 1, 3, 0, "arc end");
  expect_xyz(&d[15], -2, 0, 0, "arc derivative at the end");
  const double pi = M_PI;
  double out[6];
  // Mode 0 takes the curve's own parameter. The angle pi is twice the end of the arc, and the full
  // circle's point there has x = 1 + 2 cos(pi) = -1.
  ASSERT_EQ(eval_curve_points(b.block(), a, 1, &pi, 0, out), 0);  // no clamping
  expect_xyz(out, -1, 1, 0, "mode 0 beyond the range");
  // A conic of another form letter writes nothing: -1, not stale output.
  CONIC* odd = arc(0, 0, 1, 0, 1);
  odd->type = 'x';
  const int bad = b.add(GCO_CONIC, odd);
  double t = 0.5;
  EXPECT_EQ(eval_curve_points(b.block(), bad, 1, &t, 1, out), -1);
  EXPECT_EQ(eval_gco_curve(b.block(), bad, 1, &t, 1, out), -1);
  EXPECT_EQ(eval_gco_curve_ends(b.block(), bad, out), -1);
  const double p[3] = {1, 2, 3};
  // Three ids that name no curve: a point record, the slot just past the last one, and a negative
  // slot. The bounds have to be checked before the slot is read.
  const int point = b.add(GCO_POINT, create_point(POINT_MODE_ADDRESS, p));
  EXPECT_EQ(eval_curve_points(b.block(), point, 1, &t, 1, out), -1);
  EXPECT_EQ(eval_curve_points(b.block(), b.count(), 1, &t, 1, out), -1);
  EXPECT_EQ(eval_curve_points(b.block(), -1, 1, &t, 1, out), -1);
}

TEST_F(CurveEvalTest, FormSPcurvesIgnoreTheirWeightsInEveryEvaluator) {
  Test_block b;
  // The fourth number of each pole is its weight. The weights 5 and 0.2 are far enough from 1 that
  // the two evaluators would part by much more than 1e-13 if just one of them applied the weights.
  PCURVE* c = nurbs_nets::make_pcurve('s', 2, {0, 0, 0, 1, 1, 2, 0, 5, 2, 0, 0, 1, 3, 1, 0, 0.2});
  c->rational = 1;
  const int id = b.add(GCO_PCURVE, c);
  const std::vector<double> t = {0, 0.3, 0.5, 1.2, 2};
  const std::vector<double> d1 = at(b, id, t, 0, true);
  const std::vector<double> d0 = at(b, id, t, 0);
  for (std::size_t i = 0; i < t.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(d1[6 * i + k], d0[3 * i + k], 1e-13) << t[i];
}

TEST_F(CurveEvalTest, StringsAsPolylines) {
  STRING* s = polyline({0, 0, 0, 1, 0, 0, 1, 1, 0});
  struct Case {
    double t;
    int mode;
    double x, y;
  };
  // In mode 0 a string's parameter counts segments, and in mode 1 it is a fraction of them all.
  // With two segments, 0.75 in mode 1 becomes 1.5, the middle of the second segment at (1, 0.5).
  // Outside 0..2 the first or last segment is extended: -0.5 gives x = -0.5 and 2.5 gives y = 1.5.
  const Case cases[] = {{0.75, 1, 1, 0.5}, {2, 0, 1, 1}, {-0.5, 0, -0.5, 0}, {2.5, 0, 1, 1.5}};
  for (const Case& c : cases) {
    double out[6];
    eval_string_points(s, 1, &c.t, c.mode, out);
    expect_xyz(out, c.x, c.y, 0, "t " + std::to_string(c.t));
  }
  double out[6];
  for (int mode : {0, 1}) {
    // Both values name the same point, 0.75 * 2 = 1.5. The derivative is per segment in both
    // modes; taken per unit of the mode 1 parameter it would be (0, 2, 0).
    const double t = mode ? 0.75 : 1.5;
    eval_string_points(s, 1, &t, mode, out);
    expect_xyz(out + 3, 0, 1, 0, "derivative on the second segment");
  }
  double ends[6], dir[3];
  EXPECT_EQ(string_line_direction(s, ends, dir), -1);  // three points: no message
  STRING* line = polyline({0, 0, 0, 0, 0, 2});
  // The direction comes back with unit length although the line is 2 long, and ends holds the
  // start point followed by the end point.
  ASSERT_EQ(string_line_direction(line, ends, dir), 0);
  expect_xyz(dir, 0, 0, 1, "direction");
  expect_xyz(ends + 3, 0, 0, 2, "end");
  // Two equal points pass the check on the number of points and fail on the length instead, since
  // no direction can be formed from them. This is the failure that writes a message.
  STRING* dot = polyline({1, 1, 1, 1, 1, 1});
  open_progress();
  EXPECT_EQ(string_line_direction(dot, ends, dir), -1);
  EXPECT_EQ(progress_text(), "ERROR: string length too small (< 0. 0000000001) - not processed\n");
  free_string(&s);
  free_string(&line);
  free_string(&dot);
}

TEST_F(CurveEvalTest, CompositeMembersDirectionsAndRefusals) {
  Test_block b;
  // Three sides of the unit square, joined end to end: (0,0) to (1,0), on to (1,1), and on to
  // (0,1).
  const int l0 = b.add(GCO_STRING, polyline({0, 0, 0, 1, 0, 0}));
  const int l1 = b.add(GCO_STRING, polyline({1, 0, 0, 1, 1, 0}));
  const int l2 = b.add(GCO_STRING, polyline({1, 1, 0, 0, 1, 0}));
  const int cc = b.add(GCO_COMP_CRV, composite({l0, l1, l2}, {1, 1, 1}));
  // Mode 1 spreads 0..1 over the three members, so 0.5 becomes 1.5: member 1 at its own 0.5. The
  // upper limit 1 becomes 3, which has to fall on the end of member 2, as there is no member 3.
  std::vector<double> p = at(b, cc, {0.5, 1.0}, 1);
  expect_xyz(&p[0], 1, 0.5, 0, "u 0.5: member 1 at 0.5");
  expect_xyz(&p[3], 0, 1, 0, "u 1: member 2 at 1");
  // Reversing the outer members breaks the chain's joints, which does not matter here: the end
  // points depend on the first and last member and their directions. Member 2 run backwards goes
  // from (0,1) to (1,1), so the composite ends at (1,1).
  const int rev = b.add(GCO_COMP_CRV, composite({l0, l1, l2}, {-1, 1, -1}));
  p = at(b, rev, {0.0, 1.0}, 1);
  expect_xyz(&p[0], 1, 0, 0, "reversed first member starts at its end");
  expect_xyz(&p[3], 1, 1, 0, "reversed last member ends at its start");
  double ends[6];
  ASSERT_EQ(comp_crv_ends(b.block(), rev, ends), 0);
  expect_xyz(ends, 1, 0, 0, "comp_crv_ends start");
  expect_xyz(ends + 3, 1, 1, 0, "comp_crv_ends end");
  ASSERT_EQ(eval_gco_curve_ends(b.block(), cc, ends), 0);
  expect_xyz(ends + 3, 0, 1, 0, "composite end");
  // Parameters before the first member and empty or self-holding composites.
  double out[6];
  // One whole member before the start is where evaluation stops: -1.0 is refused already, whereas
  // the -0.5 below still extends member 0 backwards.
  for (double t : {-1.0, -1.5, -3.0}) {
    EXPECT_EQ(eval_gco_curve(b.block(), cc, 1, &t, 0, out), -1) << t;
    EXPECT_EQ(eval_curve_points(b.block(), cc, 1, &t, 0, out), -1) << t;
  }
  const double before = -0.5;
  ASSERT_EQ(eval_gco_curve(b.block(), cc, 1, &before, 0, out), 0);  // extrapolates member 0
  expect_xyz(out, -0.5, 0, 0, "just before the first member");
  const int empty = b.add(GCO_COMP_CRV, composite({}, {}));
  EXPECT_EQ(eval_gco_curve(b.block(), empty, 1, &before, 0, out), -1);
  EXPECT_EQ(comp_crv_ends(b.block(), empty, ends), -1);
  // The count is read before add runs, so it is the slot this composite is about to take, and its
  // one member is itself. Evaluation and the end points must both notice this and return -1
  // instead of recursing without end.
  const int self = b.add(GCO_COMP_CRV, composite({b.count()}, {1}));
  const double half = 0.5;
  EXPECT_EQ(eval_gco_curve(b.block(), self, 1, &half, 1, out), -1);
  EXPECT_EQ(comp_crv_ends(b.block(), self, ends), -1);
}

TEST_F(CurveEvalTest, RangesAndClosure) {
  Test_block b;
  struct Case {
    std::string name;
    void* record;
    int type;
    int closed;
  };
  std::vector<double> loop = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0};
  // Closure needs more than ends that meet. The circle that stops 1e-4 radians early is open. The
  // collapsed pcurve returns to its start but stays within about 1e-6 of it, so it counts as open.
  // A string is reported as open even when its last point repeats its first.
  std::vector<Case> cases = {
      {"full circle", arc(0, 0, 1, 0, 2 * M_PI), GCO_CONIC, 1},
      {"almost full circle", arc(0, 0, 1, 0, 2 * M_PI - 1e-4), GCO_CONIC, 0},
      {"full ellipse", ellipse(2, 1, 0, 2 * M_PI), GCO_CONIC, 1},
      {"closed pcurve", nurbs_nets::make_pcurve('n', 1, {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0, 0, 1},
                                                {0, 1, 2, 3}), GCO_PCURVE, 1},
      {"collapsed pcurve", nurbs_nets::make_pcurve('n', 1, {0, 0, 0, 1, 1e-6, 0, 0, 1, 0, 1e-6, 0, 1},
                                                   {0, 1, 2}), GCO_PCURVE, 0},
      {"string", polyline(loop), GCO_STRING, 0},
  };
  for (Case& c : cases) {
    const int id = b.add(c.type, c.record);
    // Starting from -1, which is neither answer, shows up a call that returns 0 without setting
    // the flag.
    int closed = -1;
    double range[2];
    ASSERT_EQ(check_curve_closed(b.block(), id, &closed, range), 0) << c.name;
    EXPECT_EQ(closed, c.closed) << c.name;
  }
  // A trimmed pcurve is judged by its points: the closed square cut open.
  PCURVE* cut = nurbs_nets::make_pcurve('n', 1, {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0, 0, 1},
                                        {0, 1, 2, 3});
  // The range 0.5 to 3 starts halfway along the first side at (0.5, 0) and ends at (0, 0). The
  // ends no longer meet, although the first and last poles still coincide. The range handed back
  // is the trim range, not the knot range.
  cut->trim_flag = 1;
  cut->extents[0] = 0.5;
  cut->extents[1] = 3;
  int closed = -1;
  double range[2];
  check_pcurve_closed(cut, &closed, range);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(range[0], 0.5);
  free_pcurve(&cut);
  const int point = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0));
  // Both refusals write to the same progress text, so the expected string holds their messages in
  // the order of the two calls.
  open_progress();
  double s, e;
  EXPECT_EQ(check_curve_closed(b.block(), point, &closed, range), -1);
  EXPECT_EQ(get_curve_extents(b.block(), point, &s, &e), -1);
  EXPECT_EQ(progress_text(), "Error in checking of curve for closed condition\n"
                             "Error in definition of curve extents- unsupported curve type 1\n");
}

TEST_F(CurveEvalTest, CuttingCurvesToARange) {
  Test_block b;
  // A string of four points is cut as a polyline, its inner vertices kept.
  const int s = b.add(GCO_STRING, polyline({0, 0, 0, 1, 0, 0, 1, 1, 0, 2, 1, 0}));
  // The limits are fractions of the whole string. With three segments, 0.5 / 3 is the middle of
  // the first and 2.5 / 3 the middle of the last, which leaves (0.5,0), (1,0), (1,1), (1.5,1) and
  // a length of 0.5 + 1 + 0.5 = 2.
  ASSERT_EQ(set_curve_range(b.block(), s, 0.5 / 3, 2.5 / 3), 0);
  // The section is looked up after the cut, so the checks see what the slot holds now.
  const STRING_SECTION& sec = static_cast<STRING*>(b[s].entity)->sections[0];
  ASSERT_EQ(sec.npoints, 4);
  EXPECT_NEAR(sec.points[0].x, 0.5, 1e-12);
  EXPECT_EQ(sec.points[1].x, 1);
  EXPECT_EQ(sec.points[2].y, 1);
  EXPECT_NEAR(sec.points[3].x, 1.5, 1e-12);
  double length = 0;
  ASSERT_EQ(curve_length(b.slots(), s, &length), 0);
  EXPECT_NEAR(length, 2.0, 1e-12);
  // A line keeps its two points, now the ends of the range.
  const int line = b.add(GCO_STRING, polyline({0, 0, 0, 4, 0, 0}));
  // A quarter to a half of a line from x = 0 to x = 4 leaves x = 1 to x = 2.
  ASSERT_EQ(set_curve_range(b.block(), line, 0.25, 0.5), 0);
  EXPECT_EQ(static_cast<STRING*>(b[line].entity)->sections[0].points[1].x, 2);
  // trim_curve_end: the far half cuts nothing; without a range it fails.
  const int a = b.add(GCO_CONIC, arc(0, 0, 1, 0, 2));
  // The third argument picks the end, 0 for the start and 1 for the end. On the range 0..2 the
  // value 1.5 lies nearer the other end, so the start stays at 0 and the call still returns 0; a
  // caller cannot tell from the result whether anything was cut. The value 0.5 lies in the near
  // half and becomes the new start.
  EXPECT_EQ(trim_curve_end(b.block(), a, 0, 1.5), 0);
  EXPECT_EQ(static_cast<CONIC*>(b[a].entity)->start_angle, 0);
  EXPECT_EQ(trim_curve_end(b.block(), a, 0, 0.5), 0);
  EXPECT_EQ(static_cast<CONIC*>(b[a].entity)->start_angle, 0.5);
  EXPECT_EQ(trim_curve_end(b.block(), a, 1, 1.5), 0);
  EXPECT_EQ(static_cast<CONIC*>(b[a].entity)->end_angle, 1.5);
  const int point = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0));
  open_progress();
  EXPECT_EQ(trim_curve_end(b.block(), point, 0, 0.1), -1);
  // A trimmed pcurve measures its trim range.
  PCURVE* c = nurbs_nets::make_pcurve('n', 1, {0, 0, 0, 1, 3, 4, 0, 1}, {0, 1});
  // The line from (0,0) to (3,4) is 5 long. Trimmed to 0.2..0.6 it keeps 0.4 of that, which is 2.
  ASSERT_EQ(pcurve_length(c, &length), 0);
  EXPECT_NEAR(length, 5, 1e-12);
  c->trim_flag = 1;
  c->extents[0] = 0.2;
  c->extents[1] = 0.6;
  ASSERT_EQ(pcurve_length(c, &length), 0);
  EXPECT_NEAR(length, 2, 1e-12);
  free_pcurve(&c);
}

// An ellipse whose limits run backwards has the length of the same arc run
// forwards.
TEST_F(CurveEvalTest, ConicLimitsRunningBackwardsMeasureTheSameArc) {
  CONIC* forward = ellipse(6, 3, 0.5, 2.5);
  CONIC* backward = ellipse(6, 3, 2.5, 0.5);
  double a = 0, b = 0;
  conic_length(forward, &a);
  conic_length(backward, &b);
  // Without this check two lengths of zero would satisfy the comparison below.
  EXPECT_GT(a, 0);
  EXPECT_NEAR(b, a, 1e-12);
  free_conic(&forward);
  free_conic(&backward);
}

// Spans far beyond a sampling of ten steps a radian: an ellipse measures
// its whole turns once (a turn repeats), a parabola is sampled in a bounded
// number of steps; limits that cannot be measured give what they are.
TEST_F(CurveEvalTest, ConicSpansBeyondTheSamplingStayBounded) {
  CONIC* e = ellipse(6, 3, 0.25, 0.25 + 2 * M_PI);
  double turn = 0;
  conic_length(e, &turn);
  // One turn of this ellipse, about 29.07, must lie between the circumferences of circles with
  // radii 3 and 6, about 18.85 and 37.70. The value serves as the unit for the whole turns below,
  // so it is checked before it is used.
  ASSERT_GT(turn, 2 * M_PI * 3);
  ASSERT_LT(turn, 2 * M_PI * 6);
  struct Case {
    const char* what;
    char form;
    double span;
  } cases[] = {
      {"an ellipse of 4e13 radians", 'e', 4e13},
      {"an ellipse of 1e6 radians", 'e', 1e6},
      {"an ellipse of a turn and a half past the steps", 'e', 16384 * 2 * M_PI + M_PI},
      {"a parabola of 1e12 along its axis", 'p', 1e12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One record is reused for the cases, so form and both limits are set afresh each time. The
    // parabola starts at 0, its vertex, because the chord below is measured from there.
    e->type = c.form;
    e->start_angle = c.form == 'p' ? 0 : 0.25;
    e->end_angle = e->start_angle + c.span;
    double length = -1;
    conic_length(e, &length);
    if (c.form == 'e') {
      // Its whole turns and the arc of what is left past them.
      const double turns = std::floor(c.span / (2 * M_PI));
      CONIC* rest = ellipse(6, 3, 0.25, 0.25 + (c.span - turns * 2 * M_PI));
      double rest_length = 0;
      conic_length(rest, &rest_length);
      free_conic(&rest);
      // The tolerance grows with the length. Near 4e13 neighbouring doubles are about 0.008 apart,
      // so the remainder of that span is itself rough, while the total is about 1.85e14.
      EXPECT_NEAR(length, turns * turn + rest_length, length * 1e-6);
    } else {
      // From its vertex the parabola is nearly its chord: no shorter, and
      // longer by a hundredth at most.
      const double chord = std::hypot(c.span * c.span / 6, c.span);
      EXPECT_GE(length, chord * (1 - 1e-9));
      EXPECT_LT(length, chord * 1.01);
    }
  }
  // The loop ends on the parabola, so the form has to be set back before the ellipse is measured
  // with limits that are not finite.
  e->type = 'e';
  e->start_angle = 0;
  e->end_angle = std::nan("");
  double length = 0;
  conic_length(e, &length);
  EXPECT_TRUE(std::isnan(length));
  e->end_angle = INFINITY;
  conic_length(e, &length);
  EXPECT_EQ(length, INFINITY);
  free_conic(&e);
}

TEST_F(CurveEvalTest, EndPointsAndComparison) {
  // Moving an ellipse's end fails unless the point is its own end.
  CONIC* e = ellipse(2, 1, 0, M_PI / 2);
  // The point off misses the ellipse's end (0, 1) by 1e-3 in x, which is enough to be refused. The
  // refusal must leave end_angle as it was.
  const double off[3] = {1e-3, 1, 0}, own[3] = {0, 1, 0};
  EXPECT_EQ(set_conic_end_point(e, off, 1), -1);
  EXPECT_EQ(e->end_angle, M_PI / 2);
  EXPECT_EQ(set_conic_end_point(e, own, 1), 0);
  free_conic(&e);
  // An arc becomes the arc through its start, middle and the new end.
  CONIC* a = arc(0, 0, 1, 0, M_PI / 2);
  const double end[3] = {-1, 0, 0};
  // The start (1,0), the old middle at 45 degrees and the new end (-1,0) all lie on the unit
  // circle. The radius, held in hmajor, therefore stays 1 while the arc grows from a quarter to a
  // half turn.
  ASSERT_EQ(set_conic_end_point(a, end, 1), 0);
  double p[9];
  const double u[3] = {0, 0.5, 1};
  ASSERT_EQ(eval_conic(a, 3, u, 1, p), 0);
  expect_xyz(p, 1, 0, 0, "start kept");
  expect_xyz(p + 6, -1, 0, 0, "end moved");
  EXPECT_NEAR(a->hmajor, 1, 1e-12);
  free_conic(&a);
  // Pcurve end points: poles plus origin, or the trim range's points.
  const double origin[3] = {10, 0, 0};
  PCURVE* c = nurbs_nets::make_pcurve('n', 1, {0, 0, 0, 1, 4, 0, 0, 1}, {0, 1}, 0, origin);
  double ends[6];
  ASSERT_EQ(get_pcurve_end_points(c, ends), 0);
  expect_xyz(ends + 3, 14, 0, 0, "last pole plus origin");
  c->trim_flag = 1;
  // On a line from x = 0 to x = 4 the trim start 0.25 is x = 1, and the origin's 10 makes it 11.
  c->extents[0] = 0.25;
  c->extents[1] = 0.5;
  ASSERT_EQ(get_pcurve_end_points(c, ends), 0);
  expect_xyz(ends, 11, 0, 0, "trim start");
  const double moved[3] = {20, 1, 0};
  // Poles are stored relative to the origin, so the point at x = 20 is written as 20 - 10 = 10.
  // The index must be 0 or 1; the call with 2 is refused.
  ASSERT_EQ(set_pcurve_end_point(c, moved, 1), 0);
  EXPECT_EQ(c->poles[1][0], 10);
  EXPECT_EQ(set_pcurve_end_point(c, moved, 2), -1);
  // Shifted knots: the same shape with another offset.
  PCURVE* d = nurbs_nets::make_pcurve('n', 2, {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1, 3, 1, 0, 1},
                                      {2, 2, 5, 7, 7});
  PCURVE* shifted = copy_pcurve(&d);
  // A degree 2 curve with four poles has five knots here, and all five move by the same amount,
  // which leaves the spacing and so the shape unchanged. The copy has its own knots, so d is not
  // affected.
  for (int i = 0; i < 5; ++i) shifted->knots[i] += 1;
  // The result has three values: 1 for equal curves, 2 for curves that differ by a constant knot
  // offset, and 0 for different ones. Callers that test it for truth accept an offset too.
  EXPECT_EQ(pcurves_equal(d, d, 1e-9), 1);
  EXPECT_EQ(pcurves_equal(d, shifted, 1e-9), 2);
  // A pole moved by 1e-3, far over the tolerance of 1e-9, turns the 2 into 0: a knot offset is
  // accepted just where the poles agree.
  shifted->poles[1][1] += 1e-3;
  EXPECT_EQ(pcurves_equal(d, shifted, 1e-9), 0);
  free_pcurve(&c);
  free_pcurve(&d);
  free_pcurve(&shifted);
}
