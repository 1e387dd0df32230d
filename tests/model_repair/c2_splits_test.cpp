// Splitting at break knots: every piece C2 inside by finite differences and
// equal to the original at dense samples, the splits where the original's
// one-sided second derivatives differ; edges cut into edges with vertices
// on the knot points; psurface faces of solids cut along knot lines, the
// surfaces of faces trimmed, surface-check points shared out; failures put
// back whole.
#include "model_repair/c2_splits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/splits/surface_check_splits.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/run_state.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/c2_split_fixtures.h"
#include "tests/support/brep/prep_split_fixtures.h"
#include "tests/support/test_env.h"

namespace {

using Point = std::array<double, 3>;
using Curve_fn = std::function<Point(double)>;

constexpr double kStep = 1e-4;  // of a span, for the finite differences

double distance(const Point& a, const Point& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The largest coordinate difference between the second derivatives from
// the left and from the right of t, by one-sided differences of step h.
double second_derivative_jump(const Curve_fn& f, double t, double h) {
  const Point a = f(t - 2 * h), b = f(t - h), c = f(t), d = f(t + h), e = f(t + 2 * h);
  double jump = 0;
  for (int k = 0; k < 3; ++k) {
    const double left = (c[k] - 2 * b[k] + a[k]) / (h * h), right = (e[k] - 2 * d[k] + c[k]) / (h * h);
    jump = std::max(jump, std::fabs(left - right));
  }
  return jump;
}

// The bound the jump keeps to where the geometry is C2: the one-sided
// differences are off by about h times the third derivative, which stays
// below 100 for these unit-sized fixtures.
double c2_bound(double h) { return 200 * h; }

// The largest coordinate difference between the first derivatives from
// either side of t.
double first_derivative_jump(const Curve_fn& f, double t, double h) {
  const Point b = f(t - h), c = f(t), d = f(t + h);
  double jump = 0;
  for (int k = 0; k < 3; ++k) jump = std::max(jump, std::fabs((c[k] - b[k]) / h - (d[k] - c[k]) / h));
  return jump;
}

// Whether the curve is less than C2 at t: its first or second derivatives
// from the two sides differ well beyond the bound.
bool broken_at(const Curve_fn& f, double t, double h) {
  return first_derivative_jump(f, t, h) > 1e-3 || second_derivative_jump(f, t, h) > 3 * c2_bound(h);
}

// The distinct interior values of a stored knot vector.
std::vector<double> interior_knots(const double* knots, int count) {
  std::vector<double> v;
  for (int i = 0; i < count; ++i)
    if (v.empty() || knots[i] > v.back() + 1e-12) v.push_back(knots[i]);
  if (v.size() < 2) return {};
  return {v.begin() + 1, v.end() - 1};
}

Point curve_point(GCO_block_struct* block, int id, double t) {
  Point p{0, 0, 0};
  EXPECT_EQ(eval_gco_curve(block, id, 1, &t, 0, p.data()), 0);
  return p;
}

Point surface_point(GCO_block_struct* block, int id, double u, double v) {
  Point p{0, 0, 0};
  const double uv[2] = {u, v};
  EXPECT_EQ(eval_gco_surface(block, id, 1, uv, p.data()), 0);
  return p;
}

std::array<double, 4> surface_box(GCO_block_struct* block, int id) {
  std::array<double, 4> b{};
  get_surface_extents(block, id, &b[0], &b[1], &b[2], &b[3]);
  return b;
}

// Where a piece of [a, b] lies in the original: the offset o (a start
// among `starts`) for which the piece at its start meets the original at
// start + o; NaN when none does.
double piece_offset(const Curve_fn& piece, const Curve_fn& original, double a, const std::vector<double>& starts) {
  for (double s : starts)
    if (distance(piece(a), original(s)) < 1e-10) return s - a;
  return std::nan("");
}

// A pcurve's pieces against the original curve (in its own block): each
// piece C2 inside, equal to the original over dense samples, the pieces
// covering the original's range in turn; the original broken at every
// joint.
void expect_curve_pieces(GCO_block_struct* block, const std::vector<int>& pieces, GCO_block_struct* source,
                         int original) {
  double start = 0, end = 0;
  const auto* o = static_cast<PCURVE*>(source->gco_data[original].entity);
  curve_parameter_range(GCO_PCURVE, o, &start, &end);
  const Curve_fn f = [&](double t) { return curve_point(source, original, t); };
  std::vector<double> starts{start};
  for (double k : interior_knots(o->knots, o->npoints + o->degree - 1)) starts.push_back(k);
  std::vector<std::array<double, 2>> covered;
  for (int id : pieces) {
    SCOPED_TRACE("piece " + std::to_string(id));
    const auto* c = static_cast<PCURVE*>(block->gco_data[id].entity);
    ASSERT_NE(c, nullptr);
    double a = 0, b = 0;
    curve_parameter_range(GCO_PCURVE, c, &a, &b);
    const Curve_fn g = [&](double t) { return curve_point(block, id, t); };
    for (double k : interior_knots(c->knots, c->npoints + c->degree - 1))
      EXPECT_LE(second_derivative_jump(g, k, kStep * (b - a)), c2_bound(kStep * (b - a))) << "at " << k;
    const double shift = piece_offset(g, f, a, starts);
    ASSERT_FALSE(std::isnan(shift));
    for (int i = 0; i <= 200; ++i) {
      const double t = a + (b - a) * i / 200.0;
      EXPECT_LT(distance(g(t), f(t + shift)), 1e-10) << "at " << t;
    }
    covered.push_back({a + shift, b + shift});
  }
  std::sort(covered.begin(), covered.end());
  ASSERT_FALSE(covered.empty());
  EXPECT_NEAR(covered.front()[0], start, 1e-12);
  EXPECT_NEAR(covered.back()[1], end, 1e-12);
  for (size_t i = 1; i < covered.size(); ++i) {
    EXPECT_NEAR(covered[i][0], covered[i - 1][1], 1e-12);
    const double x = covered[i][0], h = kStep * (end - start);
    EXPECT_TRUE(broken_at(f, x, h)) << "no break at " << x;
  }
}

// The same for psurface pieces: C2 inside in both directions along a few
// iso lines, equal to the original over a dense grid, tiling its box, the
// original broken across every joint line.
void expect_surface_pieces(GCO_block_struct* block, const std::vector<int>& pieces, GCO_block_struct* source,
                           int original) {
  const auto* o = static_cast<PSURFACE*>(source->gco_data[original].entity);
  const auto box = surface_box(source, original);
  std::vector<double> us{box[0]}, vs{box[1]};
  for (double k : interior_knots(o->uknots, o->ncols + o->degree_u - 1)) us.push_back(k);
  for (double k : interior_knots(o->vknots, o->nrows + o->degree_v - 1)) vs.push_back(k);
  double area = 0;
  std::vector<double> joints_u, joints_v;
  for (int id : pieces) {
    SCOPED_TRACE("piece " + std::to_string(id));
    const auto* s = static_cast<PSURFACE*>(block->gco_data[id].entity);
    ASSERT_NE(s, nullptr);
    const auto b = surface_box(block, id);
    double du = std::nan(""), dv = std::nan("");
    for (double u0 : us)
      for (double v0 : vs)
        if (std::isnan(du) &&
            distance(surface_point(block, id, b[0], b[1]), surface_point(source, original, u0, v0)) < 1e-10) {
          du = u0 - b[0];
          dv = v0 - b[1];
        }
    ASSERT_FALSE(std::isnan(du));
    for (int i = 0; i <= 40; ++i)
      for (int j = 0; j <= 40; ++j) {
        const double u = b[0] + (b[2] - b[0]) * i / 40.0, v = b[1] + (b[3] - b[1]) * j / 40.0;
        EXPECT_LT(distance(surface_point(block, id, u, v), surface_point(source, original, u + du, v + dv)), 1e-10);
      }
    for (double fraction : {0.1, 0.5, 0.9}) {
      const double v = b[1] + (b[3] - b[1]) * fraction, u = b[0] + (b[2] - b[0]) * fraction;
      const double hu = kStep * (b[2] - b[0]), hv = kStep * (b[3] - b[1]);
      for (double k : interior_knots(s->uknots, s->ncols + s->degree_u - 1))
        EXPECT_LE(second_derivative_jump([&](double t) { return surface_point(block, id, t, v); }, k, hu), c2_bound(hu));
      for (double k : interior_knots(s->vknots, s->nrows + s->degree_v - 1))
        EXPECT_LE(second_derivative_jump([&](double t) { return surface_point(block, id, u, t); }, k, hv), c2_bound(hv));
    }
    area += (b[2] - b[0]) * (b[3] - b[1]);
    if (b[0] + du > box[0] + 1e-12) joints_u.push_back(b[0] + du);
    if (b[1] + dv > box[1] + 1e-12) joints_v.push_back(b[1] + dv);
  }
  EXPECT_NEAR(area, (box[2] - box[0]) * (box[3] - box[1]), 1e-9);
  // Broken along the whole joint line: on some iso line across it.
  auto broken_across = [&](int d, double x) {
    const double h = kStep * (d == 1 ? box[2] - box[0] : box[3] - box[1]);
    for (double fraction : {0.1, 0.3, 0.5, 0.7, 0.9}) {
      const double w = d == 1 ? box[1] + (box[3] - box[1]) * fraction : box[0] + (box[2] - box[0]) * fraction;
      const Curve_fn f = [&](double t) {
        return d == 1 ? surface_point(source, original, t, w) : surface_point(source, original, w, t);
      };
      if (broken_at(f, x, h)) return true;
    }
    return false;
  };
  for (double x : joints_u) EXPECT_TRUE(broken_across(1, x)) << "no break at u " << x;
  for (double x : joints_v) EXPECT_TRUE(broken_across(2, x)) << "no break at v " << x;
}

std::vector<int> slots_from(int first, int last) {
  std::vector<int> v;
  for (int i = first; i < last; ++i) v.push_back(i);
  return v;
}

const BREPSOL* solid_of(Test_block& block, int id) { return static_cast<const BREPSOL*>(block[id].entity); }

std::vector<int> solid_faces(Test_block& block, int id) {
  const BREPSOL* s = solid_of(block, id);
  int total = 0;
  for (int i = 0; i < s->nshells; ++i) total += s->nfaces[i];
  return {s->faceid, s->faceid + total};
}

std::array<double, 4> face_box(Test_block& block, int face) {
  std::array<double, 4> b{};
  EXPECT_EQ(uv_box_of_face_curves(static_cast<FACE*>(block[face].entity), b.data()), 0);
  return b;
}

// The face's box in the parameters of the flat sheet it was cut from: its
// surface's points at the corners of its own box are (u, v, 0).
std::array<double, 4> sheet_box(Test_block& block, int face) {
  const auto b = face_box(block, face);
  const int surface = static_cast<FACE*>(block[face].entity)->surfid;
  const Point lo = surface_point(block.block(), surface, b[0], b[1]), hi = surface_point(block.block(), surface, b[2], b[3]);
  return {lo[0], lo[1], hi[0], hi[1]};
}

// Puts uneven heights on the flat sheet's surface (same knots), so that
// its knots cannot be removed.
void make_uneven(Test_block& block, int surface) {
  auto* s = static_cast<PSURFACE*>(block[surface].entity);
  free_psurface(&s);
  block[surface].entity = c2_test_psurface(1, 1, {0, 1, 2, 3, 4}, {0, 1, 2});
}

// Whether a value lies strictly inside (a, b) beyond a margin.
bool strictly_inside(double x, double a, double b) { return x > a + 1e-9 && x < b - 1e-9; }

class C2_split_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
};

TEST_F(C2_split_test, BlockWithoutNurbsGeometryOrEdgesIsUnchanged) {
  Test_block block(8);
  const Brep_fixture_ids ids = add_square_sheet(block);
  const int count = block.count();
  const Point start = curve_point(block.block(), ids.curves[0], 0);
  EXPECT_EQ(split_c2_discontinuities(block.block(), 1e-6), 0);
  EXPECT_EQ(block.count(), count);
  EXPECT_EQ(solid_faces(block, ids.solid), ids.faces);
  EXPECT_LT(distance(curve_point(block.block(), ids.curves[0], 0), start), 1e-15);
  EXPECT_EQ(progress_text(), "");
}

TEST_F(C2_split_test, FreePcurveSplitsAtEachBreakKnot) {
  struct Case {
    const char* name;
    int degree;
    std::vector<double> knots;
    int splits;
  };
  const Case cases[] = {
      {"cubic, simple knots", 3, {0, 0, 0, 0.5, 1, 1.5, 2, 2, 2}, 0},
      {"cubic, a double knot", 3, c2_double_knot_u(), 1},
      {"cubic, a triple knot", 3, {0, 0, 0, 1, 1, 1, 2, 2, 2}, 1},
      {"quadratic, simple knots", 2, {0, 0, 1, 2, 3, 3}, 2},
      {"one span", 3, {0, 0, 0, 1, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block(4), source(4);
    const int id = block.add(GCO_PCURVE, c2_test_pcurve(c.degree, c.knots));
    const int original = source.add(GCO_PCURVE, c2_test_pcurve(c.degree, c.knots));
    const int before = block.count();
    int count = 0;
    ASSERT_EQ(split_pcurve_at_c2_knots(block.block(), id, &count), 0);
    EXPECT_EQ(count, c.splits);
    ASSERT_EQ(block.count(), before + c.splits);
    std::vector<int> pieces{id};
    for (int k = before; k < block.count(); ++k) pieces.push_back(k);
    expect_curve_pieces(block.block(), pieces, source.block(), original);
  }
}

TEST_F(C2_split_test, QuadraticPsurfaceBecomesSixPiecesUFirst) {
  const std::vector<double> su = {0, 0, 1, 2, 3, 3}, sv = {0, 0, 1, 2, 2};
  Test_block block(4), source(4);
  const int id = block.add(GCO_PSURFACE, c2_test_psurface(2, 2, su, sv));
  const int original = source.add(GCO_PSURFACE, c2_test_psurface(2, 2, su, sv));
  const int n = block.count();
  int u = 0, v = 0;
  ASSERT_EQ(split_psurface_at_c2_knots(block.block(), id, &u, &v), 0);
  EXPECT_EQ(u, 2);
  EXPECT_EQ(v, 3);
  ASSERT_EQ(block.count(), n + 5);
  // The u splits come first; each u piece is then split in v, the last
  // one made first.
  const std::array<double, 2> corners[6] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
  const int order[6] = {id, n, n + 1, n + 2, n + 3, n + 4};
  for (int k = 0; k < 6; ++k) {
    const auto b = surface_box(block.block(), order[k]);
    EXPECT_LT(distance(surface_point(block.block(), order[k], b[0], b[1]),
                       surface_point(source.block(), original, corners[k][0], corners[k][1])),
              1e-10)
        << "piece " << k;
  }
  expect_surface_pieces(block.block(), slots_from(id, n + 5), source.block(), original);
}

TEST_F(C2_split_test, DriverSplitsFreeCurvesAndSurfaces) {
  Test_block block(4), source(4);
  const int curve = block.add(GCO_PCURVE, c2_test_pcurve(3, c2_double_knot_u()));
  const int surface = block.add(GCO_PSURFACE, c2_test_psurface(2, 2, {0, 0, 1, 2, 3, 3}, {0, 0, 1, 2, 2}));
  const int used = block.add(GCO_PCURVE, c2_test_pcurve(3, c2_double_knot_u()), {.usage = 'g'});
  const int c0 = source.add(GCO_PCURVE, c2_test_pcurve(3, c2_double_knot_u()));
  const int s0 = source.add(GCO_PSURFACE, c2_test_psurface(2, 2, {0, 0, 1, 2, 3, 3}, {0, 0, 1, 2, 2}));
  const int n = block.count();
  ASSERT_EQ(split_c2_discontinuities(block.block(), 1e-6), 0);
  // One curve piece, then five surface pieces; the curve used by topology
  // stays whole.
  ASSERT_EQ(block.count(), n + 6);
  EXPECT_EQ(static_cast<PCURVE*>(block[used].entity)->npoints, 8);
  expect_curve_pieces(block.block(), {curve, n}, source.block(), c0);
  std::vector<int> pieces{surface};
  for (int k = n + 1; k < n + 6; ++k) pieces.push_back(k);
  expect_surface_pieces(block.block(), pieces, source.block(), s0);
  EXPECT_EQ(progress_text(), "");
}

TEST_F(C2_split_test, DetailMembersPiecesJoinTheDetail) {
  Test_block block(4);
  const int curve = block.add(GCO_PCURVE, c2_test_pcurve(3, c2_double_knot_u()));
  const int plain = block.add(GCO_PCURVE, c2_test_pcurve(3, {0, 0, 0, 0.5, 1, 1.5, 2, 2, 2}));
  auto* detail = static_cast<DETAIL*>(gco_calloc(1, sizeof(DETAIL)));
  detail->record_type = 35;
  detail->num_ents = 2;
  detail->member_ids = static_cast<int*>(gco_malloc(2 * sizeof(int)));
  detail->member_ids[0] = curve;
  detail->member_ids[1] = plain;
  const int d = block.add(GCO_DETAIL, detail);
  const int n = block.count();
  ASSERT_EQ(split_c2_discontinuities(block.block(), 1e-6), 0);
  // The piece is added once: the free pass finds nothing more to split.
  ASSERT_EQ(block.count(), n + 1);
  const auto* after = static_cast<DETAIL*>(block[d].entity);
  ASSERT_EQ(after->num_ents, 3);
  EXPECT_EQ(std::vector<int>(after->member_ids, after->member_ids + 3), (std::vector<int>{curve, plain, n}));
}

TEST_F(C2_split_test, EdgeWithTwoBreakKnotsBecomesThreeEdges) {
  Test_block block(16);
  const Brep_fixture_ids ids = add_broken_edge_sheet(block);
  Test_block source(4);
  const int original = source.add(GCO_PCURVE, c2_test_pcurve(1, {0, 0.4, 1.5, 2}));
  const auto* broken = static_cast<PCURVE*>(block[ids.curves[0]].entity);
  for (int k = 0; k < 4; ++k)  // the same straight line, knot for knot
    std::copy(broken->poles[k], broken->poles[k] + 4, static_cast<PCURVE*>(source[original].entity)->poles[k]);
  static_cast<PCURVE*>(block[ids.curves[0]].entity)->extra_flags[0] = 1;
  const int n = block.count();
  ASSERT_EQ(split_c2_discontinuities(block.block(), 1e-6), 0);
  ASSERT_EQ(block.count(), n + 6);
  // The pieces' flags cleared, their ends exactly at the new vertices.
  const int curves[3] = {ids.curves[0], n + 2, n + 5};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(static_cast<PCURVE*>(block[curves[k]].entity)->extra_flags[0], 0);
  // Per split: the edge, the vertex at the knot point, the curve.
  const int edges[3] = {ids.edges[0], n, n + 3};
  const double knots[2] = {0.4, 1.5};
  for (int k = 0; k < 2; ++k) {
    const auto* v = static_cast<VERTEX*>(block[n + 3 * k + 1].entity);
    ASSERT_NE(v, nullptr);
    const Point at = curve_point(source.block(), original, knots[k]);
    EXPECT_EQ((Point{v->org[0], v->org[1], v->org[2]}), at) << "vertex " << k;
    double ends[2][6];
    ASSERT_EQ(eval_gco_curve_ends(block.block(), curves[k], ends[0]), 0);
    ASSERT_EQ(eval_gco_curve_ends(block.block(), curves[k + 1], ends[1]), 0);
    EXPECT_EQ((Point{ends[0][3], ends[0][4], ends[0][5]}), at);
    EXPECT_EQ((Point{ends[1][0], ends[1][1], ends[1][2]}), at);
    const auto* e = static_cast<EDGE*>(block[edges[k]].entity);
    const auto* next = static_cast<EDGE*>(block[edges[k + 1]].entity);
    EXPECT_EQ(e->vertid[1], n + 3 * k + 1);
    EXPECT_EQ(next->vertid[0], n + 3 * k + 1);
  }
  EXPECT_EQ(static_cast<EDGE*>(block[edges[2]].entity)->vertid[1], ids.vertices[1]);
  const auto* f = static_cast<FACE*>(block[ids.faces[0]].entity);
  ASSERT_EQ(f->nedges[0], 6);
  EXPECT_EQ(std::vector<int>(f->edgeptr, f->edgeptr + 6),
            (std::vector<int>{edges[0], edges[1], edges[2], ids.edges[1], ids.edges[2], ids.edges[3]}));
  expect_curve_pieces(block.block(), {ids.curves[0], n + 2, n + 5}, source.block(), original);
  EXPECT_EQ(join_faults(check_brep_consistency(block.block(), ids.solid)), "");
}

TEST_F(C2_split_test, FixtureSolidSplitsAtItsDoubleKnot) {
  Test_block block(32), source(4);
  const Brep_fixture_ids ids = add_double_knot_sheet(block);
  const int original = source.add(GCO_PSURFACE, c2_test_psurface(3, 3, c2_double_knot_u(), {0, 0, 0, 1, 1, 1}));
  ASSERT_EQ(split_c2_discontinuities(block.block(), 1e-6), 0);
  const std::vector<int> faces = solid_faces(block, ids.solid);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0], ids.faces[0]);
  std::vector<int> surfaces;
  for (int face : faces) surfaces.push_back(static_cast<FACE*>(block[face].entity)->surfid);
  expect_surface_pieces(block.block(), surfaces, source.block(), original);
  EXPECT_EQ(join_faults(check_brep_consistency(block.block(), ids.solid)), "");
  EXPECT_EQ(progress_text(), "");
}

TEST_F(C2_split_test, ConvexFaceCrossedByThreeKnotsBecomesSixAfterItsShell) {
  Test_block block(64);
  const Brep_fixture_ids ids = add_convex_two_shell_sheet(block);
  const int n = block.count();
  ASSERT_EQ(split_solid_faces_at_knots(block.block(), ids.solid, 2), 0);
  const BREPSOL* s = solid_of(block, ids.solid);
  ASSERT_EQ(s->nshells, 2);
  EXPECT_EQ(s->nfaces[0], 6);
  EXPECT_EQ(s->nfaces[1], 1);
  const std::vector<int> faces = solid_faces(block, ids.solid);
  ASSERT_EQ(faces.size(), 7u);
  EXPECT_EQ(faces[0], ids.faces[0]);
  EXPECT_EQ(faces[6], ids.faces[1]);
  for (int k = 1; k < 6; ++k) EXPECT_GE(faces[size_t(k)], n);
  // Each piece keeps within one cell; the first new faces are the u pieces,
  // each in its own u cell other than the face's.
  std::vector<int> u_cells;
  for (int k = 0; k < 6; ++k) {
    const auto b = sheet_box(block, faces[size_t(k)]);
    for (double x : {1.0, 2.0}) EXPECT_FALSE(strictly_inside(x, b[0], b[2])) << "face " << k;
    EXPECT_FALSE(strictly_inside(1.0, b[1], b[3])) << "face " << k;
    u_cells.push_back(static_cast<int>(std::floor(0.5 * (b[0] + b[2]))));
    EXPECT_EQ(static_cast<FACE*>(block[faces[size_t(k)]].entity)->solid, ids.solid);
  }
  EXPECT_NE(u_cells[1], u_cells[0]);
  EXPECT_NE(u_cells[2], u_cells[0]);
  EXPECT_NE(u_cells[1], u_cells[2]);
  EXPECT_EQ(join_faults(check_brep_consistency(block.block(), ids.solid)), "");
}

TEST_F(C2_split_test, FaceBoxBetweenBreakKnotsIsOnlyTrimmed) {
  Test_block block(16);
  const Brep_fixture_ids ids = add_corner_sheet(block, Corner_sheet_surface::flat,
                                                {{1.2, 0.2, 1.8, 0.2}, {1.8, 0.2, 1.8, 0.8}, {1.8, 0.8, 1.2, 0.8},
                                                 {1.2, 0.8, 1.2, 0.2}});
  make_uneven(block, ids.surfaces[0]);
  const int n = block.count();
  const Point inside = surface_point(block.block(), ids.surfaces[0], 1.5, 0.5);
  ASSERT_EQ(split_c2_discontinuities(block.block(), 1e-6), 0);
  EXPECT_EQ(block.count(), n);
  EXPECT_EQ(solid_faces(block, ids.solid), ids.faces);
  EXPECT_EQ(surface_box(block.block(), ids.surfaces[0]), (std::array<double, 4>{1, 0, 2, 1}));
  EXPECT_LT(distance(surface_point(block.block(), ids.surfaces[0], 1.5, 0.5), inside), 1e-12);
}

TEST_F(C2_split_test, SurfaceOfTwoFacesIsNotTrimmed) {
  Test_block block(32);
  const Brep_fixture_ids ids = add_two_cells_on_one_psurface(block);
  make_uneven(block, ids.surfaces[0]);
  const auto box = surface_box(block.block(), ids.surfaces[0]);
  ASSERT_EQ(split_c2_discontinuities(block.block(), 1e-6), 0);
  EXPECT_EQ(surface_box(block.block(), ids.surfaces[0]), box);
  for (int face : ids.faces) {
    const auto b = face_box(block, face);
    EXPECT_GE(b[0], box[0]);
    EXPECT_LE(b[2], box[2]);
  }
}

TEST_F(C2_split_test, ModeChoosesTheKnotsThatSplit) {
  struct Case {
    const char* name;
    bool creased;  // the triple knot of the creased sheet, else the double knot
    int mode;
    size_t faces;
  };
  const Case cases[] = {
      {"double knot, mode 1", false, 1, 1},
      {"double knot, mode 2", false, 2, 2},
      {"triple knot, mode 1", true, 1, 2},
      {"triple knot, mode 2", true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block(32);
    const Brep_fixture_ids ids = c.creased ? add_creased_psurface_sheet(block) : add_double_knot_sheet(block);
    if (c.creased) {
      ASSERT_EQ(make_face_curvelist(block.block(), ids.faces[0]), 0);
    }
    ASSERT_EQ(split_solid_faces_at_knots(block.block(), ids.solid, c.mode), 0);
    EXPECT_EQ(solid_faces(block, ids.solid).size(), c.faces);
    EXPECT_EQ(join_faults(check_brep_consistency(block.block(), ids.solid)), "");
  }
}

TEST_F(C2_split_test, SurfaceCheckPointsAreSharedOut) {
  run_settings.surf_check = 1;
  Test_block block(64);
  const Brep_fixture_ids ids = add_convex_two_shell_sheet(block);
  const std::array<double, 2> points[6] = {{0.8, 0.7}, {1.5, 0.7}, {2.3, 0.8}, {0.8, 1.2}, {1.5, 1.2}, {2.3, 1.3}};
  for (const auto& p : points) {
    const double xyz[3] = {p[0], p[1], 0};
    ASSERT_EQ(add_facet_point_attribute(block.block(), ids.faces[0], xyz, p[0], p[1]), 0);
  }
  ASSERT_EQ(split_solid_faces_at_knots(block.block(), ids.solid, 2), 0);
  const std::vector<int> faces = solid_faces(block, ids.solid);
  ASSERT_EQ(faces.size(), 7u);
  int total = 0;
  for (size_t k = 0; k < 6; ++k) {
    const std::vector<int> rows = surface_check_point_rows(block.block(), faces[k]);
    ASSERT_EQ(rows.size(), 1u) << "face " << k;
    double values[5];
    ASSERT_TRUE(read_surface_check_point(block.block(), faces[k], rows[0], values));
    const auto b = sheet_box(block, faces[k]);
    EXPECT_TRUE(strictly_inside(values[0], b[0], b[2]) && strictly_inside(values[1], b[1], b[3])) << "face " << k;
    total += static_cast<int>(rows.size());
  }
  EXPECT_EQ(total, 6);
}

TEST_F(C2_split_test, SolidIdsBeyondTheBlockAreSkipped) {
  Test_block block(64);
  const Brep_fixture_ids ids = add_convex_two_shell_sheet(block);
  make_uneven(block, ids.surfaces[0]);
  static_cast<FACE*>(block[ids.faces[0]].entity)->solid = 100000;
  ASSERT_EQ(split_c2_discontinuities(block.block(), 1e-6), 0);
  EXPECT_NE(progress_text().find("Error: Face gco " + std::to_string(ids.faces[0]) + " names slot 100000 outside the block\n"),
            std::string::npos)
      << progress_text();
  EXPECT_EQ(solid_faces(block, ids.solid).size(), 2u);
}

// Every allocation of the pass fails in turn: the pass gives 0 or -1 and
// the solid stays sound; a failure that is not reported (-1 or an error
// line) is one the pass got round, with the whole result.
TEST_F(C2_split_test, AllocationFailuresLeaveTheSolidSound) {
  struct Case {
    const char* name;
    Brep_fixture_ids (*build)(Test_block&);
  };
  const Case cases[] = {{"broken edge", add_broken_edge_sheet}, {"double knot", add_double_knot_sheet}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int whole_count = 0;
    size_t whole_faces = 0;
    {
      Test_block block(8);
      const Brep_fixture_ids ids = c.build(block);
      ASSERT_EQ(split_c2_discontinuities(block.block(), 1e-6), 0);
      whole_count = block.count();
      whole_faces = solid_faces(block, ids.solid).size();
    }
    bool reached_end = false;
    for (long skip = 0; skip < 20000 && !reached_end; ++skip) {
      Test_block block(8);
      const Brep_fixture_ids ids = c.build(block);
      const size_t before = progress_text().size();
      gco_alloc_fail_after(skip);
      const int r = split_c2_discontinuities(block.block(), 1e-6);
      reached_end = gco_alloc_fault_pending() != 0;
      gco_alloc_faults_off();
      SCOPED_TRACE("failing allocation " + std::to_string(skip));
      ASSERT_TRUE(r == 0 || r == -1);
      Brep_check_options options;
      options.uv_loops = reached_end || (r == 0 && progress_text().size() == before);
      if (options.uv_loops) {
        EXPECT_EQ(block.count(), whole_count);
        EXPECT_EQ(solid_faces(block, ids.solid).size(), whole_faces);
      }
      EXPECT_EQ(join_faults(check_brep_consistency(block.block(), ids.solid, options)), "");
    }
    EXPECT_TRUE(reached_end);
  }
}

// A failure inside one edge split puts the edge, its curve, vertices and
// faces back and frees the new slots.
TEST_F(C2_split_test, FailedEdgeSplitIsPutBackWhole) {
  bool reached_end = false;
  for (long skip = 0; skip < 5000 && !reached_end; ++skip) {
    Test_block block(32);
    const Brep_fixture_ids ids = add_broken_edge_sheet(block);
    const int n = block.count();
    int count = 0;
    gco_alloc_fail_after(skip);
    const int r = split_edge_at_c2_knots(block.block(), ids.edges[0], &count);
    const bool failed = gco_alloc_fault_pending() == 0;
    gco_alloc_faults_off();
    if (!failed) {
      reached_end = true;
      EXPECT_EQ(r, 0);
      EXPECT_EQ(count, 2);
      continue;
    }
    SCOPED_TRACE("failing allocation " + std::to_string(skip));
    if (r != 0) {
      EXPECT_EQ(block.count(), n + 3 * count);
      const auto* f = static_cast<FACE*>(block[ids.faces[0]].entity);
      EXPECT_EQ(f->nedges[0], 4 + count);
    }
    Brep_check_options topology;
    topology.uv_loops = false;
    EXPECT_EQ(join_faults(check_brep_consistency(block.block(), ids.solid, topology)), "");
  }
  EXPECT_TRUE(reached_end);
}

}  // namespace
