// The curve-level tools of a face split along an iso line and the sorting
// of the pieces into parts and loops: pole snapping, crossing tests and
// searches, clamping, slot counts, piece classification, loop tracing and
// the (u, v) containment test; the same along v lines.
#include "geometry/brep/splits/iso_splits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/splits/face_split.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/bezier_split.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class IsoSplitsTest : public Gcv_test {};

using UV = std::array<double, 2>;

// A (u, v) curve of the degree through the poles, clamped uniform knots.
PCURVE* uv_curve(int degree, const std::vector<UV>& poles, const std::vector<double>& origin = {0, 0, 0}) {
  std::vector<std::vector<double>> p;
  // The third coordinate stays 0 and the weight 1, so the curve is polynomial and its poles can be
  // compared directly with plain (u, v) values.
  for (const UV& q : poles) p.push_back({q[0], q[1], 0, 1});
  const int n = static_cast<int>(poles.size());
  std::vector<double> knots;
  for (int i = 0; i < degree - 1; ++i) knots.push_back(0);
  // There are poles + degree - 1 knots, with the end values repeated degree times rather than
  // degree + 1. Three poles of degree 2 give {0, 0, 1, 1}; five of degree 3 give {0, 0, 0, 1, 2,
  // 2, 2}, two spans over 0 .. 2. There must be more poles than the degree, or no span is left.
  for (int i = 0; i <= n - degree; ++i) knots.push_back(i);
  for (int i = 0; i < degree - 1; ++i) knots.push_back(n - degree);
  return curve_fixtures::nurbs_pcurve(degree, p, knots, origin);
}

// One row of the snap table: the line is u = x and r is the snap distance. expected_u holds one
// value per pole, as stored in the curve.
struct Snap_case {
  const char* name;
  std::vector<UV> poles;
  double x, r;
  std::vector<double> expected_u;
};

// A pole within r of the line is not always moved. After 0.999 has gone to 1, the pole at 0.995 is
// 0.005 across from it: with 0.0001 along the line it stays, with 0.5 along it is snapped too. The
// pole at 0.95 is 0.05 away, more than r = 0.02, and stays.
TEST_F(IsoSplitsTest, PolesNearTheLineAreSnappedWhereTheCurveMeetsIt) {
  const std::vector<Snap_case> cases = {
      {"a pole that only comes near the line", {{0, 0}, {0.995, 0.5}, {0, 1}}, 1, 0.02, {0, 1, 0}},
      // The second pole steps across more than along from the snapped one.
      {"a pole reached steeply from a nearer one", {{0.999, 0}, {0.995, 0.0001}, {0, 1}}, 1, 0.02, {1, 0.995, 0}},
      {"a pole reached along the line from a nearer one", {{0.999, 0}, {0.995, 0.5}, {0, 1}}, 1, 0.02, {1, 1, 0}},
      {"poles beyond the snap distance", {{0, 0}, {0.95, 0.5}, {0, 1}}, 1, 0.02, {0, 0.95, 0}},
  };
  for (const Snap_case& c : cases) {
    SCOPED_TRACE(c.name);
    PCURVE* curve = uv_curve(2, c.poles);
    // The last argument picks the line's direction, 1 for a u-line and 2 for a v-line. The poles
    // are changed in place, so each row builds its own curve.
    snap_pcurve_to_iso(curve, c.x, c.r, 1);
    for (size_t i = 0; i < c.expected_u.size(); ++i) EXPECT_DOUBLE_EQ(curve->poles[i][0], c.expected_u[i]);
    free_pcurve(&curve);
  }
}

// The line's position includes the origin while the poles do not: the stored v of 0.995 lies at
// 2.995, within 0.02 of v = 3, and must end as a stored 1. Compared without the origin it would be
// 2.005 away and stay where it is.
TEST_F(IsoSplitsTest, SnapWorksRelativeToTheOriginAndOnVLines) {
  PCURVE* curve = uv_curve(2, {{0, 0}, {0.5, 0.995}, {1, 0}}, {0, 2, 0});
  snap_pcurve_to_iso(curve, 3, 0.02, 2);
  EXPECT_DOUBLE_EQ(curve->poles[1][1] + curve->origin[1], 3);
  EXPECT_DOUBLE_EQ(curve->poles[1][0], 0.5) << "the coordinate along the line stays";
  free_pcurve(&curve);
}

// One row of the crossing table; expected is a yes or no flag, not a number of crossings. The
// v-line test uses the same rows with the coordinates exchanged.
struct Crossing_case {
  const char* name;
  std::vector<UV> poles;
  int expected;
};

// The crossing cases about the line u = 1.
std::vector<Crossing_case> crossing_cases() {
  // The first pole off the line sets the side, and a later pole that reaches or passes the line
  // counts as a crossing. So u = 0, 0.5, 1 crosses by touching at its end, u = 1, 1, 2 does not,
  // and u = 1, 2, 1 does because it returns.
  return {
      {"across", {{0, 0}, {2, 1}}, 1},
      {"one side only", {{0, 0}, {0.5, 1}, {0.9, 2}}, 0},
      {"back onto the line", {{0, 0}, {0.5, 1}, {1, 2}}, 1},
      {"leaving the line", {{1, 0}, {1, 1}, {2, 2}}, 0},
      {"leaving and coming back", {{1, 0}, {2, 1}, {1, 2}}, 1},
      {"along the line", {{1, 0}, {1, 2}}, 0},
  };
}

TEST_F(IsoSplitsTest, CrossingTestSkipsLeadingPolesOnTheLine) {
  // The line is u = 1.
  const std::vector<Crossing_case> cases = crossing_cases();
  for (const Crossing_case& c : cases) {
    SCOPED_TRACE(c.name);
    PCURVE* curve = uv_curve(1, c.poles);
    // Neither 0 nor 1, so a call that leaves the flag unwritten fails every row.
    int crosses = -1;
    pcurve_crosses_iso(curve, 1, 1, &crosses);
    EXPECT_EQ(crosses, c.expected);
    free_pcurve(&curve);
  }
}

// u(t) of a cubic Bezier whose u control values are given.
double bezier_u(const std::array<double, 4>& u, double t) {
  // Bernstein form. For the values {0, 1.5, -0.5, 1} at t = 0.5 it gives (0 + 4.5 - 1.5 + 1) / 8 =
  // 0.5, the middle one of the three crossings in the tables below.
  const double s = 1 - t;
  return u[0] * s * s * s + 3 * u[1] * t * s * s + 3 * u[2] * t * t * s + u[3] * t * t * t;
}

// The roots of u(t) = x in (0, 1), by sign changes over a fine grid.
std::vector<double> roots(const std::array<double, 4>& u, double x) {
  // A reference independent of the search under test: cells of width 0.0005 whose ends lie
  // strictly on the same side are skipped, the others are bisected. Two roots within one cell
  // would be missed, so new table rows need roots further apart than that.
  std::vector<double> r;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    double a = double(i) / n, b = double(i + 1) / n;
    if ((bezier_u(u, a) - x) * (bezier_u(u, b) - x) > 0) continue;
    // Sixty halvings bring the bracket down to the limit of double precision, far below the 1e-5
    // the tests compare with.
    for (int k = 0; k < 60; ++k) {
      const double m = 0.5 * (a + b);
      if ((bezier_u(u, a) - x) * (bezier_u(u, m) - x) <= 0)
        b = m;
      else
        a = m;
    }
    // A root exactly on a grid point makes the product zero in both cells that share it. At t =
    // 0.5 the cells on either side each find it, and the second find is dropped here. Roots are
    // added in rising order, so comparing with the last one is enough.
    if (r.empty() || std::fabs(r.back() - a) > 1e-6) r.push_back(a);
  }
  return r;
}

// One row of the search table: the four u control values of a cubic and the line u = x.
struct Segment_case {
  const char* name;
  std::array<double, 4> u;
  double x;
};

// The rows cover none, one, two and three crossings. The three lie near t = 0.173, 0.5 and 0.827;
// the bump peaks at u = 0.75 and passes 0.5 near t = 0.211 and 0.789.
TEST_F(IsoSplitsTest, CrossingSearchFindsEveryInteriorCrossingOfASegment) {
  const double tol = 1e-7;
  const std::vector<Segment_case> cases = {
      {"straight", {0, 1.0 / 3, 2.0 / 3, 1}, 0.3},
      {"three crossings", {0, 1.5, -0.5, 1}, 0.5},
      {"no crossing", {0, 0.1, 0.2, 0.3}, 0.5},
      {"crossing at the end only", {0, 0.4, 0.7, 1}, 1},
      {"two crossings of a bump", {0, 1, 1, 0}, 0.5},
  };
  for (const Segment_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> control;
    // Control points are packed as three doubles each: the tested u, a v that rises evenly, and 0.
    // The four points make one segment of twelve doubles.
    for (int i = 0; i < 4; ++i) control.insert(control.end(), {c.u[static_cast<size_t>(i)], 0.25 * i, 0});
    std::vector<double> found;
    const int count = find_iso_crossing_params(control.data(), nullptr, 3, 0, c.x, tol, 1, found);
    EXPECT_EQ(count, static_cast<int>(found.size()));
    std::vector<double> want = roots(c.u, c.x);
    // The reference search does report t = 1 for this row, as its last cell ends exactly on the
    // line, so that root is removed before comparing.
    if (c.x == 1) want.clear();  // the end itself is no crossing
    // Must stop the test on a mismatch, since the loop below indexes found by the size of want.
    ASSERT_EQ(found.size(), want.size());
    // The reference roots are in rising order; sorting leaves the search free to report its own in
    // another order.
    std::sort(found.begin(), found.end());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(found[i], want[i], 1e-5);
      EXPECT_NEAR(bezier_u(c.u, found[i]), c.x, 1e-5);
    }
  }
}

// Five poles of degree 3 have one inner knot, hence two segments bounded by three parameters. Each
// segment is compared with the curve at its middle, where the segment's own parameter is 0.5.
TEST_F(IsoSplitsTest, BezierSegmentsCarryTheOriginAndFollowTheCurve) {
  PCURVE* curve = uv_curve(3, {{0, 0}, {1, 2}, {2, -1}, {3, 1}, {4, 0}}, {10, 20, 0});
  std::vector<double> control, params;
  int segments = 0, degree = 0;
  ASSERT_EQ(pcurve_bezier_segments(curve, control, params, &segments, &degree), 0);
  ASSERT_EQ(segments, 2);
  ASSERT_EQ(params.size(), 3u);
  for (int s = 0; s < segments; ++s) {
    const double t = 0.5 * (params[static_cast<size_t>(s)] + params[static_cast<size_t>(s) + 1]);
    double want[3];
    ASSERT_EQ(eval_pcurve(curve, 1, &t, 0, want), 0);
    double got[6];
    // Each segment owns degree + 1 points of three doubles, so the second one starts at index 12
    // here. The result is six doubles, the point first and then the tangent; only the point's u
    // and v are compared.
    eval_bezier_point_tangent(control.data() + 3 * s * (degree + 1), degree, 0.5, got);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "segment " << s;
  }
  free_pcurve(&curve);
}

// Builds a face with all the curves as uses of loop 0, in the order given. The curves are handed
// over to the face: callers free or store the face and do not free the curves themselves.
FACE* face_of_curves(std::vector<PCURVE*> curves) {
  const int n = static_cast<int>(curves.size());
  FACE* f = create_face(CREATE_FACE_FULL, 0, 0, 1, n);
  f->nedges[0] = n;
  for (int i = 0; i < n; ++i) f->edgecurve[i] = curves[static_cast<size_t>(i)];
  return f;
}

// The stray middle poles are 0.002 from the line, twice w. They are not moved to their own side
// but to 0.9 w beyond the line, 1.0009 and 0.9991, which is inside the band of half width w.
TEST_F(IsoSplitsTest, UnsplitPiecesAreClampedToTheirSide) {
  const double w = 1e-3;
  FACE* f = face_of_curves({uv_curve(2, {{0, 0}, {1.002, 0.5}, {0, 1}}), uv_curve(2, {{2, 0}, {0.998, 0.5}, {2, 1}}),
                            uv_curve(1, {{0, 0}, {0.5, 0}})});
  // The arguments after the face are the first and last use, both included, then the line type,
  // its position and w. Uses 0 and 1 are clamped, use 2 is not.
  clamp_split_pieces(f, 0, 1, 1, 1, w);
  EXPECT_DOUBLE_EQ(f->edgecurve[0]->poles[1][0], 1 + 0.9 * w) << "mainly below: pulled under the band";
  EXPECT_DOUBLE_EQ(f->edgecurve[1]->poles[1][0], 1 - 0.9 * w) << "mainly above: pulled over the band";
  EXPECT_DOUBLE_EQ(f->edgecurve[0]->poles[0][0], 0);
  EXPECT_DOUBLE_EQ(f->edgecurve[2]->poles[1][0], 0.5) << "a use past the range is left alone";
  free_face(&f);
}

TEST_F(IsoSplitsTest, CrossingCountGivesFiveSlotsPerCrossing) {
  Test_block block;
  // A square loop from u 0 to 2 and a hole from u 0.2 to 0.4, cut at u = 1.
  const int face = block.add(
      GCO_FACE, face_of_curves({uv_curve(1, {{0, 0}, {2, 0}}), uv_curve(1, {{2, 0}, {2, 1}}),
                                uv_curve(1, {{2, 1}, {0, 1}}), uv_curve(1, {{0, 1}, {0, 0}}),
                                uv_curve(1, {{0.2, 0.2}, {0.4, 0.2}}, {0, 0, 0})}));
  // Two legs cross, each also within the poles' range: 4 counts.
  EXPECT_EQ(count_iso_line_crossings(block.block(), face, 1, 1), 20);
  // Along v = 0.5 it is the two upright legs that cross. The small curve stays at v = 0.2 and adds
  // nothing, just as its u range of 0.2 to 0.4 misses u = 1.
  EXPECT_EQ(count_iso_line_crossings(block.block(), face, 2, 0.5), 20);
  EXPECT_EQ(count_iso_line_crossings(block.block(), face, 3, 0.5), 0) << "no line of that type";
  EXPECT_EQ(count_iso_line_crossings(block.block(), face, 1, 5), 0);
  const int curve = block.add(GCO_PCURVE, uv_curve(1, {{0, 0}, {2, 0}}));
  EXPECT_EQ(count_iso_line_crossings(block.block(), curve, 1, 1), -1) << "no face";
}

// One row of the classification table. The part is 1 for the low side of the line and 2 for the
// high side; part and along are compared only when the result is 0.
struct Classify_case {
  const char* name;
  int type;
  std::vector<UV> poles;
  int result, part, along;
};

// A piece within w of the line has no side of its own, so its direction decides. Going up u = 1
// the left is u < 1, part 1; going right along v = 1 the left is v > 1, part 2. The senses are
// therefore opposite for the two line types.
TEST_F(IsoSplitsTest, PiecesTakeTheSideTheyLieOnOrTheSideOnTheirLeft) {
  const double w = 1e-4;
  // The line is u = 1 (type 1) or v = 1 (type 2).
  const std::vector<Classify_case> cases = {
      {"below, ending on the line", 1, {{0, 0}, {1, 0}}, 0, 1, 0},
      {"above, starting on the line", 1, {{1, 0}, {2, 0}}, 0, 2, 0},
      {"along a u line, v increasing", 1, {{1, 0}, {1 + 0.5 * w, 1}}, 0, 1, 1},
      {"along a u line, v decreasing", 1, {{1, 1}, {1, 0}}, 0, 2, 1},
      {"along a v line, u increasing", 2, {{0, 1}, {1, 1}}, 0, 2, 1},
      {"along a v line, u decreasing", 2, {{1, 1}, {0, 1}}, 0, 1, 1},
      {"on both sides", 1, {{0, 0}, {2, 0}}, -1, 0, 0},
  };
  for (const Classify_case& c : cases) {
    SCOPED_TRACE(c.name);
    PCURVE* curve = uv_curve(1, c.poles);
    int part = 0, along = 0;
    EXPECT_EQ(classify_split_piece(curve, c.type, 1, w, &part, &along), c.result);
    if (c.result == 0) {
      EXPECT_EQ(part, c.part);
      EXPECT_EQ(along, c.along);
    }
    free_pcurve(&curve);
  }
}

// The pieces of the square (0, 0) .. (2, 1), counter-clockwise, cut at u = 1.
std::vector<Split_piece> cut_square() {
  // The values are the part, start_link, end_link, the positions on the line where the piece
  // starts and ends, and use_count. A link of 1 means that the end lies on the line; a link of 0
  // or below names the neighbour, -5 for piece 5 and 0 for piece 0. The position is -10000 where
  // that end is off the line.
  std::vector<Split_piece> p(6);
  p[0] = {1, -5, 1, -10000, 0, 0};
  p[1] = {2, 1, -2, 0, -10000, 0};
  p[2] = {2, -1, -3, -10000, -10000, 0};
  p[3] = {2, -2, 1, -10000, 1, 0};
  p[4] = {1, 1, -5, 1, -10000, 0};
  p[5] = {1, -4, 0, -10000, -10000, 0};
  return p;
}

// Piece 0 ends on the line at v = 0 and the low part goes up, so the trace jumps to piece 4, which
// starts at 1, and follows the links through 5 back to 0. The high part goes down: piece 3 ends at
// 1 and jumps to piece 1 at 0.
TEST_F(IsoSplitsTest, LoopsJumpAlongTheLineToTheNextPieceOfTheirPart) {
  struct Case {
    const char* name;
    int start;
    std::vector<int> loop;
  } cases[] = {{"low part", 0, {0, 4, 5}}, {"high part", 1, {1, 2, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh table for each row, as tracing raises use_count in the pieces.
    std::vector<Split_piece> pieces = cut_square();
    std::vector<int> loop;
    int jumps = 0;
    ASSERT_EQ(trace_split_loop(c.start, pieces, 1, loop, &jumps), 0);
    EXPECT_EQ(loop, c.loop);
    EXPECT_EQ(jumps, 1);
    for (int i : c.loop) EXPECT_EQ(pieces[static_cast<size_t>(i)].use_count, 1);
  }
}

// Each row spoils one field of the good table. The first two leave piece 0 without a piece to jump
// to. In the third, piece 5 links back to 4, so the trace runs 4, 5, 4 and never meets its start;
// it must end with an error rather than loop on.
TEST_F(IsoSplitsTest, BrokenLoopsAreReported) {
  struct Case {
    const char* name;
    void (*spoil)(std::vector<Split_piece>&);
    const char* message;
  } cases[] = {
      {"no piece of the part starts on the line", [](std::vector<Split_piece>& p) { p[4].start_link = -0; },
       "Error in split face assembly - unlinked gap in boundary\n"},
      {"the next piece is a million away", [](std::vector<Split_piece>& p) { p[4].line_start = 2e6; },
       "Error in split face assembly - unlinked gap in boundary\n"},
      {"a cycle that misses the start", [](std::vector<Split_piece>& p) { p[5].end_link = -4; },
       "Error in split face assembly - face not closed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    std::vector<Split_piece> pieces = cut_square();
    c.spoil(pieces);
    std::vector<int> loop;
    int jumps = 0;
    EXPECT_EQ(trace_split_loop(0, pieces, 1, loop, &jumps), -1);
    EXPECT_NE(progress_text().find(c.message), std::string::npos);
  }
}

// For part 1 on a u-line ahead means a larger position, and for part 2 a smaller one; on a v-line
// it is the other way round. From 0.6, part 1 finds nothing on a u-line but piece 0 at 0.5 on a
// v-line. From 0.1 the tied pieces 1 and 4 give 1, the earlier.
TEST_F(IsoSplitsTest, NextBoundaryPieceIsTheNearestAheadInThePartsSense) {
  std::vector<Split_piece> pieces(5);
  pieces[0] = {1, 1, 0, 0.5, 0, 0};
  pieces[1] = {1, 1, 0, 0.2, 0, 0};
  pieces[2] = {2, 1, 0, 0.3, 0, 0};
  pieces[3] = {1, -1, 0, 0.3, 0, 0};  // does not start on the line
  pieces[4] = {1, 1, 0, 0.2, 0, 0};   // ties with piece 1, later in the table
  struct Case {
    double t;
    unsigned part;
    int type, expected;
  } cases[] = {{0.1, 1, 1, 1}, {0.3, 1, 1, 0}, {0.6, 1, 1, -1}, {0.6, 1, 2, 0}, {0.4, 2, 1, 2}, {0.2, 2, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t) + " part " + std::to_string(c.part) + " type " + std::to_string(c.type));
    int next = -1;
    const int r = find_next_boundary_curve(c.t, c.part, pieces, c.type, &next);
    // The index is read only when the call returns 0; a search that finds nothing counts as -1.
    EXPECT_EQ(r == 0 ? next : -1, c.expected);
  }
}

// The result is 1 on the boundary, 0 inside and -1 outside, but inside holds only for clockwise
// polygons: the centre of the counter-clockwise square gives -1. Callers must mind the
// orientation.
TEST_F(IsoSplitsTest, PointInPolygonTellsOnInsideAndOutside) {
  const std::vector<double> clockwise = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
  const std::vector<double> counter = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  struct Case {
    const char* name;
    const std::vector<double>* polygon;
    UV point;
    int expected;
  } cases[] = {
      {"inside a clockwise square", &clockwise, {0.5, 0.5}, 0},
      {"inside a counter-clockwise square", &counter, {0.5, 0.5}, -1},
      {"on a horizontal edge", &clockwise, {0.5, 1}, 1},
      {"on a vertical edge", &clockwise, {1, 0.3}, 1},
      {"outside the box", &clockwise, {1.5, 0.5}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double t[2] = {c.point[0], c.point[1]};
    // The first argument counts points, not doubles. The squares repeat their first point at the
    // end, so ten doubles make five points.
    EXPECT_EQ(point_in_uv_polygon(static_cast<int>(c.polygon->size() / 2), c.polygon->data(), t), c.expected);
  }
  const double one[2] = {0, 0}, t[2] = {0, 0};
  EXPECT_EQ(point_in_uv_polygon(1, one, t), -1) << "a single point is no polygon";
}

// Along v lines: the cases of the u-line tables with u and v exchanged,
// curves starting above and below the line, with and without an origin.

// The poles mirrored about v = 1 (a curve that starts above the line
// instead of below) and with u and v exchanged.
std::vector<UV> swapped(const std::vector<UV>& poles, bool mirrored) {
  // The pole (0.5, 1) becomes (1, 0.5), or (1, 1.5) when mirrored. A pole on the line stays on it,
  // since 2 - 1 = 1, so the expected results hold for both forms.
  std::vector<UV> out;
  for (const UV& p : poles) out.push_back({p[1], mirrored ? 2 - p[0] : p[0]});
  return out;
}

TEST_F(IsoSplitsTest, CrossingTestAlongAVLine) {
  // The line is v = 1; the u-line table's poles exchanged.
  const std::vector<double> origins[] = {{0, 0, 0}, {-3, 0.25, 0}};
  for (const Crossing_case& c : crossing_cases())
    for (bool mirrored : {false, true})
      for (const std::vector<double>& origin : origins) {
        SCOPED_TRACE(std::string(c.name) + (mirrored ? ", from above" : ", from below") + ", origin v " +
                     std::to_string(origin[1]));
        // The poles shifted so that the curve's own values less the origin
        // make the same picture about v = 1.
        std::vector<UV> poles = swapped(c.poles, mirrored);
        // Only v is shifted: with the origin 0.25 a v of 0.5 is stored as 0.25 and the line stays
        // at v = 1. The u origin of -3 is left to move the curve along the line, which must not
        // change the result.
        for (UV& p : poles) p[1] -= origin[1];
        PCURVE* curve = uv_curve(1, poles, origin);
        int crosses = -1;
        pcurve_crosses_iso(curve, 1, 2, &crosses);
        EXPECT_EQ(crosses, c.expected);
        free_pcurve(&curve);
      }
}

TEST_F(IsoSplitsTest, CrossingSearchAlongAVLineFindsEveryInteriorCrossing) {
  // The u-line table with the values in v and u running straight (its
  // values would cross the line otherwise); each also mirrored, starting
  // above the line.
  struct Case {
    const char* name;
    std::array<double, 4> v;
    double x;
  } cases[] = {
      {"straight", {0, 1.0 / 3, 2.0 / 3, 1}, 0.3},
      {"three crossings", {0, 1.5, -0.5, 1}, 0.5},
      {"no crossing", {0, 0.1, 0.2, 0.3}, 0.5},
      {"crossing at the end only", {0, 0.4, 0.7, 1}, 1},
      {"two crossings of a bump", {0, 1, 1, 0}, 0.5},
  };
  for (const Case& c : cases)
    for (bool mirrored : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (mirrored ? ", from above" : ", from below"));
      std::array<double, 4> v = c.v;
      double x = c.x;
      if (mirrored) {
        // Values and line are mirrored together, so the crossings keep their parameters: the
        // straight row runs from 2 to 1 and meets 1.7 at t = 0.3, as it met 0.3 before.
        for (double& value : v) value = 2 - value;
        x = 2 - x;
      }
      std::vector<double> control;
      // The u values run from 0.6 to 1.35. In the row with the line at 1, a search that read u
      // instead of v would report a crossing near t = 0.53, where none is expected.
      for (int i = 0; i < 4; ++i) control.insert(control.end(), {0.25 * i + 0.6, v[static_cast<size_t>(i)], 0});
      std::vector<double> found;
      const int count = find_iso_crossing_params(control.data(), nullptr, 3, 0, x, 1e-7, 2, found);
      EXPECT_EQ(count, static_cast<int>(found.size()));
      std::vector<double> want = roots(v, x);
      if (c.x == 1) want.clear();  // the end itself is no crossing
      ASSERT_EQ(found.size(), want.size());
      std::sort(found.begin(), found.end());
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(found[i], want[i], 1e-5);
        EXPECT_NEAR(bezier_u(v, found[i]), x, 1e-5);
      }
    }
}

TEST_F(IsoSplitsTest, PolesNearAVLineAreSnappedWhereTheCurveMeetsIt) {
  // The u-line snap table with u and v exchanged; the line is v = 1, or
  // v = 3 over an origin of 2 in v.
  struct Case {
    const char* name;
    std::vector<UV> poles;  // (v, u) as in the u-line table
    std::vector<double> expected_v;
  } cases[] = {
      {"a pole that only comes near the line", {{0, 0}, {0.995, 0.5}, {0, 1}}, {0, 1, 0}},
      {"a pole reached steeply from a nearer one", {{0.999, 0}, {0.995, 0.0001}, {0, 1}}, {1, 0.995, 0}},
      {"a pole reached along the line from a nearer one", {{0.999, 0}, {0.995, 0.5}, {0, 1}}, {1, 1, 0}},
      {"poles beyond the snap distance", {{0, 0}, {0.95, 0.5}, {0, 1}}, {0, 0.95, 0}},
  };
  for (const Case& c : cases)
    for (double origin_v : {0.0, 2.0}) {
      SCOPED_TRACE(std::string(c.name) + ", origin v " + std::to_string(origin_v));
      PCURVE* curve = uv_curve(2, swapped(c.poles, false), {5, origin_v, 0});
      // The line moves with the origin, so the stored poles keep the same distances to it and both
      // origins share one set of expected values. The u origin of 5 must have no effect.
      snap_pcurve_to_iso(curve, 1 + origin_v, 0.02, 2);
      for (size_t i = 0; i < c.expected_v.size(); ++i) {
        EXPECT_DOUBLE_EQ(curve->poles[i][1], c.expected_v[i]) << i;
        EXPECT_DOUBLE_EQ(curve->poles[i][0], c.poles[i][1]) << "u stays, " << i;
      }
      free_pcurve(&curve);
    }
}

// The stored v is the position less the origin. Over an origin of 2 the pole -0.998 lies at 1.002,
// is pulled to 1.0009 and is stored as -0.9991.
TEST_F(IsoSplitsTest, UnsplitPiecesAreClampedToTheirSideOfAVLine) {
  const double w = 1e-3;
  struct Case {
    const char* name;
    std::vector<UV> poles;  // (u, v)
    double origin_v;
    double middle_v;  // the middle pole's own v afterwards
  } cases[] = {
      {"mainly below: pulled under the band", {{0, 0}, {0.5, 1.002}, {1, 0}}, 0, 1 + 0.9 * w},
      {"mainly above: pulled over the band", {{0, 2}, {0.5, 0.998}, {1, 2}}, 0, 1 - 0.9 * w},
      {"mainly below, over an origin", {{0, -2}, {0.5, -0.998}, {1, -2}}, 2, 1 + 0.9 * w - 2},
      {"mainly above, over an origin", {{0, 0}, {0.5, -1.002}, {1, 0}}, 2, 1 - 0.9 * w - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FACE* f = create_face(CREATE_FACE_FULL, 0, 0, 1, 1);
    f->nedges[0] = 1;
    f->edgecurve[0] = uv_curve(2, c.poles, {0, c.origin_v, 0});
    // First and last use are both 0, a range of just the one curve.
    clamp_split_pieces(f, 0, 0, 2, 1, w);
    EXPECT_DOUBLE_EQ(f->edgecurve[0]->poles[1][1], c.middle_v);
    EXPECT_DOUBLE_EQ(f->edgecurve[0]->poles[0][1], c.poles[0][1]) << "the end stays";
    EXPECT_DOUBLE_EQ(f->edgecurve[0]->poles[1][0], 0.5) << "u stays";
    free_face(&f);
  }
}

}  // namespace
