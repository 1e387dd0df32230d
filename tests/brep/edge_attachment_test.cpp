// Edge curves attached to their vertices, and one-face edges refitted onto
// their surface.
#include "geometry/solidfix/edge_attachment.h"

#include <array>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/surface/surface_inversion.h"
#include "tests/support/block_builder.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// One edge of a test wire. The type is the record type under which the curve is added, and start
// and end count into the point list given to add_wire; they are not block ids.
struct Wire_edge {
  int type;
  void* curve;
  int start, end;  // vertex indexes
};

// A block of loose edges: the curves, then the EDGE records (without
// faces), then the vertices with the edges meeting at each.
struct Wire {
  // Block ids in the order of the input: curves[k] and edges[k] belong to the k-th Wire_edge,
  // vertices[v] to the v-th point.
  std::vector<int> curves, edges, vertices;
};

// Edges and vertices name each other, so one side has to be written before the other has its ids.
// The vertex ids are therefore worked out beforehand from the block's count, which holds only
// while the ids run on without gaps and the three loops keep their order: curves, edges, vertices.
Wire add_wire(Test_block& b, const std::vector<std::array<double, 3>>& points, const std::vector<Wire_edge>& edges) {
  Wire w;
  const int base = b.count();
  const int ne = static_cast<int>(edges.size());
  for (const Wire_edge& e : edges) w.curves.push_back(b.add(e.type, e.curve));
  for (int k = 0; k < ne; ++k) {
    const Wire_edge& e = edges[static_cast<std::size_t>(k)];
    const int faces[2] = {-1, -1};
    // With ne edges the curves take base to base + ne - 1, the edges the next ne ids, and the
    // vertices follow. One edge between two points gives curve base, edge base + 1 and vertices
    // base + 2 and base + 3.
    const int verts[2] = {base + 2 * ne + e.start, base + 2 * ne + e.end};
    w.edges.push_back(b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, w.curves[static_cast<std::size_t>(k)], 0, faces, verts)));
  }
  for (int v = 0; v < static_cast<int>(points.size()); ++v) {
    std::vector<int> list;
    for (int k = 0; k < ne; ++k) {
      const Wire_edge& e = edges[static_cast<std::size_t>(k)];
      // One test for both ends puts an edge that starts and ends at the same vertex into the list
      // once, not twice.
      if (e.start == v || e.end == v) list.push_back(w.edges[static_cast<std::size_t>(k)]);
    }
    w.vertices.push_back(b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, points[static_cast<std::size_t>(v)].data(),
                                                         0, static_cast<int>(list.size()), list.data())));
  }
  return w;
}

// Fixture that builds the check records the attachment calls take beside the block: one edge
// record, returned by value, and the array of vertex records its indexes point into, which stays
// in the fixture.
class EdgeAttachmentTest : public Gcv_test {
 protected:
  // The vertex records start empty, and whatever the calls under test hang on them is released
  // here, also when an ASSERT leaves a test early. The debug flag is global and would otherwise
  // carry over into the next test.
  void TearDown() override {
    for (VERTEX_CHECK_REC& v : records_) free_vertex_check_rec(&v);
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }

  // The records of edge k of the wire on `surface` alone.
  EDGE_CHECK_REC record(Test_block& b, const Wire& w, int k, int surface = -1) {
    // Refills the whole array, so a pointer from records_.data() must be taken after this call.
    // The tests keep to that by storing the record first and passing data() in the later call.
    records_.assign(w.vertices.size(), VERTEX_CHECK_REC{});
    for (std::size_t i = 0; i < w.vertices.size(); ++i) records_[i].vertex_id = w.vertices[i];
    const EDGE* e = static_cast<EDGE*>(b[w.edges[static_cast<std::size_t>(k)]].entity);
    EDGE_CHECK_REC r{};
    r.edge_id = w.edges[static_cast<std::size_t>(k)];
    // start_vertex and end_vertex become indexes into records_, found by comparing block ids. For
    // an edge from a vertex to itself both tests hit the same i, so both indexes are equal.
    for (std::size_t i = 0; i < w.vertices.size(); ++i) {
      if (w.vertices[i] == e->vertid[0]) r.start_vertex = static_cast<int>(i);
      if (w.vertices[i] == e->vertid[1]) r.end_vertex = static_cast<int>(i);
    }
    // The surface is given by its block id. The default -1 serves the attach tests, which work
    // from curve and vertices without a surface.
    r.surface1 = surface;
    r.surface2 = -1;
    r.type = EDGE_ONE_FACE;
    return r;
  }

  // Parallel to Wire::vertices: entry i carries the block id of the wire's vertex i.
  std::vector<VERTEX_CHECK_REC> records_;
};

// Points into the vertex record itself, so a read after a repair shows where the vertex has been
// moved to.
double* org(Test_block& b, int id) { return static_cast<VERTEX*>(b[id].entity)->org; }

// An arc of radius 2 about z from angle 3 to 4.5.
CONIC* test_arc() {
  const double centre[3] = {0, 0, 0};
  // With the identity frame and the centre at the origin, angle a of the arc is the point
  // on_circle(a). Vertices built with on_circle thus lie exactly on the arc's circle, and only
  // their angles differ from its ends.
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  return create_conic(CONIC_MODE_ARC, centre, 2.0, 3.0, 4.5, frame);
}

std::array<double, 3> on_circle(double angle) { return {2 * std::cos(angle), 2 * std::sin(angle), 0}; }

// A vertex inside the window sets the angle, one outside leaves the arc's own, and the call
// returns 0 both ways. The vertex at 5.0 is the same point as at 5.0 - 2 pi, about -1.28, so the
// expected 5.0 also shows that the angle is taken on the turn next to the arc's end at 4.5.
TEST_F(EdgeAttachmentTest, ConicAnglesFollowTheVerticesWithinTheirWindows) {
  // Start window: up to 1 radian before the start, or up to 0.1 after it;
  // end window: up to 1 after the end, or up to 0.1 before it.
  struct Case {
    double a, b;        // vertex angles
    double start, end;  // angles expected
  } cases[] = {
      {2.5, 5.0, 2.5, 5.0},  // both grow by 0.5
      {1.8, 5.7, 3.0, 4.5},  // both would grow by 1.2: unchanged
      {3.05, 4.45, 3.05, 4.45},  // both shrink by 0.05
      {3.2, 4.3, 3.0, 4.5},  // both would shrink by 0.2: unchanged
  };
  for (const Case& c : cases) {
    // The call changes the conic in its block, so each case needs a new arc in a new block.
    Test_block b;
    const Wire w = add_wire(b, {on_circle(c.a), on_circle(c.b)}, {{GCO_CONIC, test_arc(), 0, 1}});
    const EDGE_CHECK_REC rec = record(b, w, 0);
    EXPECT_EQ(attach_conic_to_vertices(b.block(), w.curves[0], rec, records_.data()), 0);
    const CONIC* arc = static_cast<CONIC*>(b[w.curves[0]].entity);
    EXPECT_NEAR(arc->start_angle, c.start, 1e-9) << c.a;
    EXPECT_NEAR(arc->end_angle, c.end, 1e-9) << c.b;
  }
}

// The string keeps its direction. In the reversed run the edge starts at the vertex near x = 10,
// yet the first point still moves to the vertex near x = 0: ends are paired with vertices by
// nearness, not by the edge's start and end.
TEST_F(EdgeAttachmentTest, StringEndsBecomeTheVerticesInTheirOrder) {
  for (const bool reversed : {false, true}) {
    Test_block b;
    const double pts[9] = {0, 0, 0, 5, 1, 0, 10, 0, 0};
    STRING* s = create_string(STRING_ITEM_POINTS_ADDRESS, 3, pts, STRING_ITEM_END);
    const std::array<double, 3> near_start{0.01, -0.02, 0.003}, near_end{9.98, 0.01, -0.004};
    const Wire w = reversed ? add_wire(b, {near_end, near_start}, {{GCO_STRING, s, 0, 1}})
                            : add_wire(b, {near_start, near_end}, {{GCO_STRING, s, 0, 1}});
    const EDGE_CHECK_REC rec = record(b, w, 0);
    EXPECT_EQ(attach_string_to_vertices(b.block(), w.curves[0], rec, records_.data()), 0);
    const STRING* out = static_cast<STRING*>(b[w.curves[0]].entity);
    const GCO_XYZ first = out->sections[0].points[0], last = out->sections[0].points[2];
    // The ends must take the vertex coordinates themselves, hence the exact comparison. The inner
    // point keeps its y of 1.
    EXPECT_DOUBLE_EQ(first.x, near_start[0]);
    EXPECT_DOUBLE_EQ(first.y, near_start[1]);
    EXPECT_DOUBLE_EQ(last.x, near_end[0]);
    EXPECT_DOUBLE_EQ(last.z, near_end[2]);
    EXPECT_DOUBLE_EQ(out->sections[0].points[1].y, 1.0);
  }
}

// A cubic pcurve along x from 0 to 10 (knots 0 to 1).
PCURVE* straight_cubic() {
  // Evenly spaced x poles make x = 10 t, so a parameter can be read off as a position; y is 1.5 t
  // (1 - t) (1 - 2 t), which is 0.144 at t = 0.2. The knots repeat each end as often as the
  // degree, not once more: four poles of degree 3 take six knots.
  return nurbs_nets::make_pcurve('n', 3, {0, 0, 0, 1, 10.0 / 3, 0.5, 0, 1, 20.0 / 3, -0.5, 0, 1, 10, 0, 0, 1},
                                 {0, 0, 0, 1, 1, 1});
}

// The vertices are made from the curve's points at t = 0.2 and 0.8, shifted by 1e-4 in z. Trimming
// alone would leave the ends that far away, so the end poles have to be moved as well.
TEST_F(EdgeAttachmentTest, PcurveIsTrimmedBetweenItsVerticesWithItsEndPolesOnThem) {
  for (const bool reversed : {false, true}) {
    Test_block b;
    PCURVE* c = straight_cubic();
    double p2[3], p8[3];
    const double t[2] = {0.2, 0.8};
    {
      // The second point is read from out[6], so two points take twelve doubles.
      std::vector<double> out(12);
      ASSERT_EQ(eval_curve_points(c, GCO_PCURVE, 2, t, 0, out.data()), 0);
      for (int k = 0; k < 3; ++k) p2[k] = out[static_cast<std::size_t>(k)] + (k == 2 ? 1e-4 : 0);
      for (int k = 0; k < 3; ++k) p8[k] = out[6 + static_cast<std::size_t>(k)] + (k == 2 ? -1e-4 : 0);
    }
    const std::array<double, 3> a{p2[0], p2[1], p2[2]}, z{p8[0], p8[1], p8[2]};
    const Wire w = reversed ? add_wire(b, {z, a}, {{GCO_PCURVE, c, 0, 1}}) : add_wire(b, {a, z}, {{GCO_PCURVE, c, 0, 1}});
    const EDGE_CHECK_REC rec = record(b, w, 0);
    EXPECT_EQ(attach_pcurve_to_vertices(b.block(), w.curves[0], rec, records_.data()), 0);
    // The curve is fetched again by its id instead of through c, so the test holds whether the
    // record was changed or replaced.
    PCURVE* out = static_cast<PCURVE*>(b[w.curves[0]].entity);
    const int n = out->npoints;
    EXPECT_EQ(out->trim_flag, 0);
    // The curve now runs from x = 2 to x = 8, whatever way the edge runs;
    // its first pole sits on the vertex near x = 2.
    for (int k = 0; k < 3; ++k) {
      // A pole's position is the stored pole plus the curve's origin; comparing the pole alone
      // would be right only for an origin of zero.
      EXPECT_NEAR(out->poles[0][k] + out->origin[k], p2[k], 1e-12);
      EXPECT_NEAR(out->poles[n - 1][k] + out->origin[k], p8[k], 1e-12);
    }
    double ends[6];
    ASSERT_EQ(eval_gco_curve_ends(b.block(), w.curves[0], ends), 0);
    EXPECT_NEAR(ends[0], p2[0], 1e-9);
    EXPECT_NEAR(ends[3], p8[0], 1e-9);
  }
}

// The parameter of the start vertex lies behind that of the end vertex here, so the piece wanted
// is made of the circle's last and first parts. Unlike the open curve above, the result has to
// begin at the edge's start vertex.
TEST_F(EdgeAttachmentTest, ClosedPcurveIsTakenAcrossItsSeam) {
  // A full circle of radius 2 as a pcurve; the edge runs from angle 5.9
  // over the seam to angle 0.6.
  const double centre[3] = {0, 0, 0};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  CONIC* circle = create_conic(CONIC_MODE_ARC, centre, 2.0, 0.0, 2 * kPi, frame);
  PCURVE* c = nullptr;
  ASSERT_EQ(conic_to_pcurve(circle, &c), 0);
  // The circle was never added to a block, so the test frees it; the pcurve made from it goes into
  // the block.
  free_conic(&circle);
  Test_block b;
  const Wire w = add_wire(b, {on_circle(5.9), on_circle(0.6)}, {{GCO_PCURVE, c, 0, 1}});
  const EDGE_CHECK_REC rec = record(b, w, 0);
  EXPECT_EQ(attach_pcurve_to_vertices(b.block(), w.curves[0], rec, records_.data()), 0);
  // The short way over angle 0, from the start vertex.
  double ends[6], middle[3];
  ASSERT_EQ(eval_gco_curve_ends(b.block(), w.curves[0], ends), 0);
  const double half = 0.5;
  ASSERT_EQ(eval_gco_curve(b.block(), w.curves[0], 1, &half, 1, middle), 0);
  const std::array<double, 3> s0 = on_circle(5.9), s1 = on_circle(0.6);
  EXPECT_NEAR(ends[0], s0[0], 1e-9);
  EXPECT_NEAR(ends[1], s0[1], 1e-9);
  EXPECT_NEAR(ends[3], s1[0], 1e-9);
  EXPECT_NEAR(ends[4], s1[1], 1e-9);
  // Tells the two ways round apart. Over the seam the middle is near angle (5.9 - 2 pi + 0.6) / 2,
  // about 0.11, where x is about 1.99; the long way would have its middle near 3.25, with x about
  // -1.99.
  EXPECT_GT(middle[0], 1.9);
  // The tolerance is wide because the parameter of a rational arc does not run evenly with the
  // angle.
  EXPECT_NEAR(std::atan2(middle[1], middle[0]), 0.5 * (5.9 - 2 * kPi + 0.6), 0.02);
}

// Trimming between a vertex and itself would leave a curve without length, so the call must return
// 0 and keep all four poles, the last still at x = 10.
TEST_F(EdgeAttachmentTest, EdgeFromAVertexToItselfLeavesThePcurve) {
  Test_block b;
  PCURVE* c = straight_cubic();
  const Wire w = add_wire(b, {{{5, 0, 0}}}, {{GCO_PCURVE, c, 0, 0}});
  const EDGE_CHECK_REC rec = record(b, w, 0);
  EXPECT_EQ(attach_pcurve_to_vertices(b.block(), w.curves[0], rec, records_.data()), 0);
  const PCURVE* out = static_cast<PCURVE*>(b[w.curves[0]].entity);
  EXPECT_EQ(out->npoints, 4);
  EXPECT_DOUBLE_EQ(out->poles[3][0], 10.0);
  EXPECT_EQ(out->trim_flag, 0);
}

// S(u, v) = (u, v, c u v) over the unit square, bilinear.
PSURFACE* saddle(double c) {
  // Poles are x, y, z, weight with u running fastest. Three corners at height 0 and one at c give
  // z = c u v, for example 0.125 at (0.5, 0.5) with c = 0.5. With c = 0 the patch is the flat unit
  // square, where u and v are simply x and y.
  return nurbs_nets::make_psurface('n', 1, 1, 2, 2, {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, c, 1}, {0, 1},
                                   {0, 1});
}

STRING* line(std::array<double, 3> a, std::array<double, 3> b) {
  const double pts[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  return create_string(STRING_ITEM_POINTS_ADDRESS, 2, pts, STRING_ITEM_END);
}

// The largest distance of the curve's points from the surface.
double distance_from_surface(Test_block& b, int curve, int surface) {
  // Takes 21 evenly spaced parameters, so it is a sampled maximum and no bound between the
  // samples. The first three values of eval are the surface point found for p. The checks are
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  double worst = 0;
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    double p[3], eval[9], uv[2];
    EXPECT_EQ(eval_gco_curve(b.block(), curve, 1, &t, 1, p), 0);
    EXPECT_EQ(surface_point_to_uv(p, b.block(), surface, 1e-9, 0, 0, eval, uv), 0);
    worst = std::fmax(worst, std::sqrt((p[0] - eval[0]) * (p[0] - eval[0]) + (p[1] - eval[1]) * (p[1] - eval[1]) +
                                       (p[2] - eval[2]) * (p[2] - eval[2])));
  }
  return worst;
}

// The mean u is (0.49 + 0.51) / 2 = 0.5. Each end vertex carries a second edge along x, whose line
// covers 0 to 1 and so contains the target point on either side of the vertex.
TEST_F(EdgeAttachmentTest, OneFaceEdgeAlongVBecomesTheIsoCurveAtTheMeanU) {
  // The edge runs 50 times farther in v than in u; its vertices lie 0.01
  // off the iso line's ends and move along their other edge onto it.
  Test_block b;
  const int surface = b.add(GCO_PSURFACE, saddle(0.0));
  const Wire w = add_wire(b, {{{0.49, 0, 0}}, {{0.51, 1, 0}}, {{0, 0, 0}}, {{1, 1, 0}}},
                          {{GCO_STRING, line({0.49, 0, 0}, {0.51, 1, 0}), 0, 1},
                           {GCO_STRING, line({0, 0, 0}, {1, 0, 0}), 2, 0},
                           {GCO_STRING, line({0, 1, 0}, {1, 1, 0}), 1, 3}});
  const EDGE_CHECK_REC e = record(b, w, 0, surface);
  ASSERT_EQ(replace_open_edge_by_iso_curve(b.block(), 1e-4, e, records_.data()), 0);
  EXPECT_NEAR(org(b, w.vertices[0])[0], 0.5, 1e-9);
  EXPECT_NEAR(org(b, w.vertices[0])[1], 0.0, 1e-9);
  EXPECT_NEAR(org(b, w.vertices[1])[0], 0.5, 1e-9);
  EXPECT_NEAR(org(b, w.vertices[1])[1], 1.0, 1e-9);
  const int curve = w.curves[0];
  // The string is replaced by a pcurve under the same curve id, so the edge's reference to its
  // curve stays valid.
  EXPECT_EQ(b[curve].header->entity_type, GCO_PCURVE);
  double ends[6], middle[3];
  ASSERT_EQ(eval_gco_curve_ends(b.block(), curve, ends), 0);
  const double half = 0.5;
  ASSERT_EQ(eval_gco_curve(b.block(), curve, 1, &half, 1, middle), 0);
  EXPECT_NEAR(ends[0], 0.5, 1e-9);
  EXPECT_NEAR(ends[1], 0.0, 1e-9);
  EXPECT_NEAR(ends[3], 0.5, 1e-9);
  EXPECT_NEAR(ends[4], 1.0, 1e-9);
  EXPECT_NEAR(middle[0], 0.5, 1e-9);
  EXPECT_NEAR(middle[1], 0.5, 1e-9);
}

// The vertices already lie on u = 0.5, which leaves only the direction to test: the edge starts at
// v = 1, so the new curve has to begin there, against the rising v of the surface.
TEST_F(EdgeAttachmentTest, OneFaceEdgeRunningAgainstVGetsTheIsoCurveReversed) {
  Test_block b;
  const int surface = b.add(GCO_PSURFACE, saddle(0.0));
  const Wire w = add_wire(b, {{{0.5, 1, 0}}, {{0.5, 0, 0}}}, {{GCO_STRING, line({0.5, 1, 0}, {0.5, 0, 0}), 0, 1}});
  const EDGE_CHECK_REC rec = record(b, w, 0, surface);
  ASSERT_EQ(replace_open_edge_by_iso_curve(b.block(), 1e-4, rec, records_.data()), 0);
  double ends[6];
  ASSERT_EQ(eval_gco_curve_ends(b.block(), w.curves[0], ends), 0);
  EXPECT_NEAR(ends[1], 1.0, 1e-9);
  EXPECT_NEAR(ends[4], 0.0, 1e-9);
}

TEST_F(EdgeAttachmentTest, DiagonalOneFaceEdgeIsNoIsoCurveAndIsRefittedOntoItsSurface) {
  // The diagonal of S = (u, v, 0.5 u v) is (s, s, 0.5 s^2); the edge's
  // quadratic has its middle pole lifted by 0.02.
  Test_block b;
  const int surface = b.add(GCO_PSURFACE, saddle(0.5));
  // A middle pole at height 0 would give exactly 0.5 s^2. Lifting it by 0.02 raises the curve's
  // middle by 2 * 0.5 * 0.5 * 0.02 = 0.01, which is about 0.0094 from the surface and clears the
  // 0.005 asked for below.
  PCURVE* lifted = nurbs_nets::make_pcurve('n', 2, {0, 0, 0, 1, 0.5, 0.5, 0.02, 1, 1, 1, 0.5, 1}, {0, 0, 1, 1});
  const Wire w = add_wire(b, {{{0, 0, 0}}, {{1, 1, 0.5}}}, {{GCO_PCURVE, lifted, 0, 1}});
  const EDGE_CHECK_REC e = record(b, w, 0, surface);
  ASSERT_GT(distance_from_surface(b, w.curves[0], surface), 0.005);
  // u and v both change by 1, so there is no iso line to take. The refusal must leave the curve as
  // it was, which the lifted pole shows; this is checked before the fit, since the fit changes the
  // curve.
  EXPECT_EQ(replace_open_edge_by_iso_curve(b.block(), 1e-4, e, records_.data()), -1);
  EXPECT_EQ(static_cast<PCURVE*>(b[w.curves[0]].entity)->poles[1][2], 0.02);
  ASSERT_EQ(fit_open_edge_curve(b.block(), 1e-4, e, records_.data()), 0);
  EXPECT_LE(distance_from_surface(b, w.curves[0], surface), 1e-4);
  double ends[6];
  ASSERT_EQ(eval_gco_curve_ends(b.block(), w.curves[0], ends), 0);
  EXPECT_NEAR(ends[3], 1.0, 1e-9);
  EXPECT_NEAR(ends[5], 0.5, 1e-9);
}

TEST_F(EdgeAttachmentTest, OneFaceConicIsConvertedToAPcurveBeforeTheFit) {
  // A half circle of radius 0.4 about (0.5, 0.5) in z = 0.1, over the
  // saddle S = (u, v, 0.4 (u v - 0.25)): off the surface by up to 0.04.
  Test_block b;
  PSURFACE* s = nurbs_nets::make_psurface('n', 1, 1, 2, 2, {0, 0, -0.1, 1, 1, 0, -0.1, 1, 0, 1, -0.1, 1, 1, 1, 0.3, 1},
                                          {0, 1}, {0, 1});
  const int surface = b.add(GCO_PSURFACE, s);
  // The arc lies in the plane z = 0, while the vertices below lie on the surface: at (0.9, 0.5)
  // its height is 0.4 * (0.45 - 0.25) = 0.08, at (0.1, 0.5) it is -0.08. The arc's ends are
  // therefore off their vertices too, and u and v stay between 0.1 and 0.9, inside the patch.
  const double centre[3] = {0.5, 0.5, 0.0};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  CONIC* arc = create_conic(CONIC_MODE_ARC, centre, 0.4, 0.0, kPi, frame);
  const Wire w = add_wire(b, {{{0.9, 0.5, 0.08}}, {{0.1, 0.5, -0.08}}}, {{GCO_CONIC, arc, 0, 1}});
  const EDGE_CHECK_REC e = record(b, w, 0, surface);
  ASSERT_EQ(fit_open_edge_curve(b.block(), 1e-4, e, records_.data()), 0);
  // The fitted curve is no longer a circle, so the record under the same id has to change its type
  // from conic to pcurve.
  EXPECT_EQ(b[w.curves[0]].header->entity_type, GCO_PCURVE);
  EXPECT_LE(distance_from_surface(b, w.curves[0], surface), 1e-4);
}

}  // namespace
