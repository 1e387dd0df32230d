// The vertex fixes of the solid fix.
#include "geometry/solidfix/vertex_fixes.h"

#include <array>
#include <cmath>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_inversion.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/test_env.h"

namespace {

using P3 = std::array<double, 3>;

double dot3(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

class VertexFixesTest : public Gcv_test {
 protected:
  void TearDown() override {
    for (VERTEX_CHECK_REC& v : vertices_) free_vertex_check_rec(&v);
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }

  // The plane through `org` of unit normal n.
  int plane(const P3& org, P3 n) {
    const double l = std::sqrt(dot3(n, n));
    for (double& c : n) c /= l;
    P3 u = std::fabs(n[0]) < 0.9 ? P3{1, 0, 0} : P3{0, 1, 0};
    const double d = dot3(u, n);
    for (int i = 0; i < 3; ++i) u[i] -= d * n[i];
    const double lu = std::sqrt(dot3(u, u));
    for (double& c : u) c /= lu;
    const P3 v = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    return block_.add(GCO_PLANE,
                      create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -dot3(n, org), org.data(), u.data(), v.data()));
  }
  // A bilinear psurface through the four points (u along a to b, v from
  // the first pair to the second).
  int bilinear(const P3& a, const P3& b, const P3& c, const P3& d) {
    const double poles[16] = {a[0], a[1], a[2], 1, b[0], b[1], b[2], 1, c[0], c[1], c[2], 1, d[0], d[1], d[2], 1};
    const double knots[2] = {0, 1}, origin[3] = {0, 0, 0};
    return block_.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(1), static_cast<short>(1),
                                                    static_cast<short>(2), static_cast<short>(2), poles, 0.0, knots,
                                                    knots, origin, 0, 0, 0, 0, 0, 0, 0));
  }
  int cylinder_about_z(double radius) {
    const double centre[3] = {0, 0, 0}, ref[3] = {1, 0, 0}, axis[3] = {0, 0, 1};
    return block_.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, radius, centre, ref, axis));
  }
  int vertex_at(const P3& p, const std::vector<int>& edges = {}) {
    return block_.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p.data(), 0, static_cast<int>(edges.size()),
                                                edges.empty() ? nullptr : edges.data()));
  }
  int line(const P3& a, const P3& b) {
    return block_.add(GCO_STRING, create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END));
  }
  // A vertex record on the surfaces with the distances given.
  VERTEX_CHECK_REC& record(int vertex, const std::vector<int>& surfaces, const std::vector<double>& distances,
                           const std::vector<int>& edges = {}) {
    vertices_.push_back(VERTEX_CHECK_REC{});
    VERTEX_CHECK_REC& v = vertices_.back();
    v.vertex_id = vertex;
    EXPECT_EQ(alloc_vertex_check_rec(&v, static_cast<int>(surfaces.size()), static_cast<int>(edges.size())), 0);
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
      v.surfaces[k] = surfaces[k];
      v.distances[k] = distances[k];
    }
    for (std::size_t k = 0; k < edges.size(); ++k) v.edges[k] = edges[k];
    return v;
  }
  int vertex_ncurves_of(int vertex) { return static_cast<const VERTEX*>(block_[vertex].entity)->ncurves; }
  P3 org(int vertex) {
    const auto* v = static_cast<const VERTEX*>(block_[vertex].entity);
    return {v->org[0], v->org[1], v->org[2]};
  }

  Test_block block_;
  std::vector<VERTEX_CHECK_REC> vertices_;
};

void expect_point(const P3& actual, const P3& expected, double tol, const char* what = "") {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tol) << what << " coordinate " << i;
}

// Three planes meeting at a corner: the point moves onto it.
TEST_F(VertexFixesTest, ThreeSurfacesMeetInOnePoint) {
  const int a = plane({0, 0, 0}, {1, 0, 0}), b = plane({0, 0, 0}, {0, 1, 0}), c = plane({1, 2, 3}, {1, 1, 1});
  double p[3] = {0.01, -0.02, 6.05}, d[3] = {};
  ASSERT_EQ(vertex_on_three_surfaces(block_.block(), a, b, c, p, d, 1e-9), 0);
  expect_point({p[0], p[1], p[2]}, {0, 0, 6}, 1e-12);
  double q[3] = {0.3, 0.1, 5.0};
  ASSERT_EQ(vertex_on_three_surfaces_fine(block_.block(), a, b, c, q), 0);
  expect_point({q[0], q[1], q[2]}, {0, 0, 6}, 1e-12);
}

// Two parallel planes among the three: the point stays, accepted when it
// lies within t of all three surfaces and refused (unchanged) otherwise.
TEST_F(VertexFixesTest, ParallelPlanesAcceptThePointOnlyWithinTheTolerance) {
  const double y = 1e-6;
  const struct {
    double gap;
    int expected;
  } cases[] = {{0.5 * y, 0}, {1.8 * y, 0}, {2.2 * y, -1}, {5 * y, -1}};
  for (const auto& c : cases) {
    const int a = plane({0, 0, 0}, {1, 0, 0}), b = plane({0, 0, 0}, {0, 0, 1}), e = plane({0, 0, c.gap}, {0, 0, 1});
    double p[3] = {0.2 * y, 3, 0.5 * c.gap}, d[3] = {};
    EXPECT_EQ(vertex_on_three_surfaces(block_.block(), a, b, e, p, d, y), c.expected) << c.gap;
    expect_point({p[0], p[1], p[2]}, {0.2 * y, 3, 0.5 * c.gap}, 0, "unchanged");
    EXPECT_NEAR(d[1], 0.5 * c.gap, 1e-15);
  }
}

// Two surfaces: a vertex within 0.5y of both tangent planes stays and is
// reported in place; farther off it moves onto the line where they meet.
TEST_F(VertexFixesTest, TwoSurfacesLeaveAVertexInPlaceOrMoveItOntoTheirMeetingLine) {
  const double y = 1e-4;
  const int a = plane({0, 0, 0}, {1, 0, 0}), b = plane({0, 0, 0}, {0, 1, 0});
  const struct {
    P3 start;
    int in_place;
    P3 expected;
  } cases[] = {{{0.4 * y, -0.4 * y, 5}, 1, {0.4 * y, -0.4 * y, 5}},
               {{0.6 * y, 0.1 * y, 5}, 0, {0, 0, 5}},
               {{0.1 * y, -3 * y, 2}, 0, {0, 0, 2}}};
  for (const auto& c : cases) {
    const int v = vertex_at(c.start);
    int flag = -1;
    EXPECT_EQ(vertex_on_two_surfaces(block_.block(), record(v, {a, b}, {0, 0}), y, &flag), 0);
    EXPECT_EQ(flag, c.in_place);
    expect_point(org(v), c.expected, 1e-12);
  }
}

// Nearly tangent surfaces (normals about 2.9 degrees apart): with a psurface
// and a cylinder the vertex lands on the cylinder; with two psurfaces on the
// mid point of its two projections.
TEST_F(VertexFixesTest, NearlyTangentSurfacesTakeTheAnalyticProjectionOrTheMidPoint) {
  const double y = 1e-4;
  const int cyl = cylinder_about_z(2.0);
  const int s1 = bilinear({1.95, -1, 0}, {2.05, 1, 0}, {1.95, -1, 2}, {2.05, 1, 2});
  const int s2 = bilinear({2.05, -1, 0}, {1.95, 1, 0}, {2.05, -1, 2}, {1.95, 1, 2});
  const P3 start = {2.001, 0, 1};

  for (const bool psurface_first : {true, false}) {
    const int v = vertex_at(start);
    int flag = -1;
    const std::vector<int> surfaces = psurface_first ? std::vector<int>{s1, cyl} : std::vector<int>{cyl, s1};
    EXPECT_EQ(vertex_on_two_surfaces(block_.block(), record(v, surfaces, {0, 0}), y, &flag), 0);
    EXPECT_EQ(flag, 0);
    expect_point(org(v), {2, 0, 1}, 1e-9, "on the cylinder");
  }

  // The feet on the two planes of the psurfaces, worked out here.
  const double l = std::sqrt(1 + 0.05 * 0.05);
  const P3 n1 = {1 / l, -0.05 / l, 0}, n2 = {1 / l, 0.05 / l, 0};
  const double d1 = dot3(n1, {start[0] - 2, 0, 0}), d2 = dot3(n2, {start[0] - 2, 0, 0});
  P3 mid;
  for (int i = 0; i < 3; ++i) mid[i] = start[i] - 0.5 * (d1 * n1[i] + d2 * n2[i]);
  const int v = vertex_at(start);
  int flag = -1;
  EXPECT_EQ(vertex_on_two_surfaces(block_.block(), record(v, {s1, s2}, {0, 0}), y, &flag), 0);
  expect_point(org(v), mid, 1e-9, "mid point");
  EXPECT_GT(std::fabs(org(v)[0] - 2), 1e-7);
}

// A loose vertex with three sharp edges takes the three-surface point only
// when its distances improve in sum over the surfaces counted.
TEST_F(VertexFixesTest, ThreeSharpEdgesMoveALooseVertexOnlyWhenItImproves) {
  const double y = 1e-4;
  const int a = plane({0, 0, 0}, {1, 0, 0}), b = plane({0, 0, 0}, {0, 1, 0}), c = plane({0, 0, 0}, {0, 0, 1});
  const P3 start = {0.5 * y, -0.5 * y, 0.5 * y};
  const struct {
    std::vector<double> distances;
    bool moves;
  } cases[] = {{{0.5 * y, 0.5 * y, 0.5 * y}, true}, {{0, 0.3 * y, 0}, true}, {{0, 0, 0}, false}};
  for (const auto& k : cases) {
    const int v = vertex_at(start);
    EXPECT_EQ(fix_vertex_three_sharp(block_.block(), record(v, {a, b, c}, k.distances), nullptr, 0, y), 0);
    expect_point(org(v), k.moves ? P3{0, 0, 0} : start, 1e-15);
  }
}

// A vertex where a tangent edge meets a sharp edge: the vertex slides along
// the tangent edge's line onto the sharp edge's other plane.  When that
// raises its largest distance from its surfaces, even with the sum
// falling, the old position comes back.
TEST_F(VertexFixesTest, CheckFixVertexOrg2KeepsOnlyAnImprovement) {
  const double y = 1e-3, a = 1e-3;
  const int S = plane({0, 0, 0}, {0, 0, 1}), T = plane({0, 0, 0}, {1, 0, 0}), W = plane({0, 0, 0}, {0, 1, 0});
  const int q1 = plane({-0.1 * a, 0, 0}, {1, 0, 0}), q2 = plane({-0.2 * a, 0, 0}, {1, 0, 0});
  const struct {
    double k;  // the tangent line's slope in y
    P3 expected;
  } cases[] = {{2.0, {a, 0, 0}}, {0.5, {0, -0.5 * a, 0}}};
  for (const auto& c : cases) {
    const P3 start = {a, 0, 0};
    const int tangent_curve = line({a - 2, -2 * c.k, 0}, {a + 2, 2 * c.k, 0});
    const int sharp_curve = line({0, -3, 0}, {0, 3, 0});
    const int faces[2] = {-1, -1};
    const int v = block_.count() + 2;
    const int vertid[2] = {v, v};
    const int e1 = block_.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, tangent_curve, 0, faces, vertid));
    const int e2 = block_.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, sharp_curve, 0, faces, vertid));
    ASSERT_EQ(vertex_at(start, {e1, e2}), v);
    EDGE_CHECK_REC edges[2] = {};
    edges[0] = {e1, 0, 0, S, W, EDGE_TANGENT, 0, 0, 0, 0, 0, 0, 0};
    edges[1] = {e2, 0, 0, S, T, EDGE_SHARP, 0, 0, 0, 0, 0, 0, 0};
    const VERTEX_CHECK_REC& r = record(v, {S, T, W, q1, q2}, {0, a, 0, 1.1 * a, 1.2 * a}, {0, 1});
    EXPECT_EQ(check_fix_vertex_org2(block_.block(), r, edges, 2, y), 0);
    expect_point(org(v), c.expected, 1e-12);
  }
}

// The perturbed cube: after the vertex fixes every vertex lies within y of
// each of its three planes, measured on the plane equations.
TEST_F(VertexFixesTest, ThePerturbedCubeEndsWithEveryVertexOnItsPlanes) {
  const double y = body_builder_fix_tolerances(0, 1, 1000).fix;
  const Brep_fixture_ids ids = add_perturbed_cube_brep(block_, 65);
  auto distance = [&](int surface, const double* p) {
    const auto* pl = static_cast<const PLANE*>(block_[surface].entity);
    return std::fabs(pl->a * p[0] + pl->b * p[1] + pl->c * p[2] + pl->d);
  };
  std::vector<EDGE_CHECK_REC> edges;
  auto vertex_index = [&](int id) {
    for (std::size_t k = 0; k < ids.vertices.size(); ++k)
      if (ids.vertices[k] == id) return static_cast<int>(k);
    return -1;
  };
  for (int e : ids.edges) {
    const auto* edge = static_cast<const EDGE*>(block_[e].entity);
    const int s1 = static_cast<const FACE*>(block_[edge->faceid[0]].entity)->surfid;
    const int s2 = static_cast<const FACE*>(block_[edge->faceid[1]].entity)->surfid;
    edges.push_back({e, vertex_index(edge->vertid[0]), vertex_index(edge->vertid[1]), s1, s2, EDGE_SHARP, 0, 0, 0,
                     0, 1e-4, 1e-4, 0});
  }
  for (int id : ids.vertices) {
    const auto* vx = static_cast<const VERTEX*>(block_[id].entity);
    std::vector<int> surfaces, list;
    std::vector<double> distances;
    for (int k = 0; k < vx->ncurves; ++k) {
      for (std::size_t e = 0; e < ids.edges.size(); ++e)
        if (ids.edges[e] == vx->edgelist[k]) list.push_back(static_cast<int>(e));
      const EDGE_CHECK_REC& er = edges[static_cast<std::size_t>(list.back())];
      for (int s : {er.surface1, er.surface2})
        if (std::find(surfaces.begin(), surfaces.end(), s) == surfaces.end()) {
          surfaces.push_back(s);
          distances.push_back(distance(s, vx->org));
        }
    }
    ASSERT_EQ(surfaces.size(), 3u);
    for (double d : distances) ASSERT_GT(d, y);
    record(id, surfaces, distances, list);
  }
  EXPECT_EQ(fix_solid_vertices(block_.block(), y, static_cast<int>(vertices_.size()), vertices_.data(), edges.data(),
                               static_cast<int>(edges.size())),
            0);
  for (const VERTEX_CHECK_REC& r : vertices_) {
    const auto* vx = static_cast<const VERTEX*>(block_[r.vertex_id].entity);
    for (int s = 0; s < r.ns; ++s) EXPECT_LE(distance(r.surfaces[s], vx->org), y) << "vertex " << r.vertex_id;
  }
}

// The apex of a square pyramid, four planes through one point: off its
// planes with four sharp edges the general fix and with three the
// fix through the first sharp edge and its neighbour bring it back onto the
// apex; without sharp edges, or loose among four surfaces that all lie
// inside, it stays.
TEST_F(VertexFixesTest, FourPlanesThroughOnePointTakeTheFixOfTheirSharpEdges) {
  const double y = 1e-4;
  const P3 apex = {0, 0, 1};
  const int s[4] = {plane(apex, {1, 0, 1}), plane(apex, {0, 1, 1}), plane(apex, {-1, 0, 1}), plane(apex, {0, -1, 1})};
  const struct {
    const char* name;
    P3 start;
    int sharp;  // edges 0 to sharp - 1 are sharp, the rest tangent
    bool moves;
  } cases[] = {{"off, four sharp", {3e-4, -2e-4, 1 + 4e-4}, 4, true},
               {"off, three sharp", {3e-4, -2e-4, 1 + 4e-4}, 3, true},
               {"off, none sharp", {3e-4, -2e-4, 1 + 4e-4}, 0, false},
               {"loose, four sharp", {0, 0, 1 + 0.5 * y * std::sqrt(2.0)}, 4, false}};
  for (const auto& c : cases) {
    std::vector<EDGE_CHECK_REC> edges;
    std::vector<int> edge_ids;
    for (int e = 0; e < 4; ++e) {
      edges.push_back({0, 0, 0, s[e], s[(e + 1) % 4], e < c.sharp ? EDGE_SHARP : EDGE_TANGENT, 0, 0, 0, 0, 0, 0, 0});
      edge_ids.push_back(line(apex, {1, 1, 0}));
    }
    const int v = vertex_at(c.start, edge_ids);
    std::vector<double> distances;
    for (int k = 0; k < 4; ++k) {
      const auto* pl = static_cast<const PLANE*>(block_[s[k]].entity);
      distances.push_back(std::fabs(pl->a * c.start[0] + pl->b * c.start[1] + pl->c * c.start[2] + pl->d));
    }
    VERTEX_CHECK_REC& r = record(v, {s[0], s[1], s[2], s[3]}, distances, {0, 1, 2, 3});
    EXPECT_EQ(fix_solid_vertices(block_.block(), y, 1, &r, edges.data(), 4), 0);
    expect_point(org(v), c.moves ? apex : c.start, 1e-12, c.name);
  }
}

// A loose vertex with four sharp edges takes three of its surfaces: the
// three that are not psurfaces, or two of them and the first psurface on
// whose side it lies; a psurface on whose side it lies comes before one
// that it lies inside only when inner surfaces are too few.
TEST_F(VertexFixesTest, FourSharpEdgesChooseThreeSurfaces) {
  const double y = 1e-4;
  const int px = plane({0, 0, 0}, {1, 0, 0}), py = plane({0, 0, 0}, {0, 1, 0}), pz = plane({0, 0, 0}, {0, 0, 1});
  const int flat = bilinear({-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0});  // z = 0
  const int aside = bilinear({-1, -1, 0.8}, {1, -1, 0.8}, {-1, 1, -0.2}, {1, 1, -0.2});  // not through 0
  const P3 start = {0.3 * y, 0.3 * y, 0.3 * y};
  const struct {
    const char* name;
    std::vector<int> surfaces, corners;
    P3 expected;
  } cases[] = {{"three planes", {px, aside, py, pz}, {0, 5, 0, 0}, {0, 0, 0}},
               {"two planes and the first side psurface", {px, py, flat, aside}, {0, 0, 6, 7}, {0, 0, 0}},
               {"a corner psurface is never taken", {px, py, aside, flat}, {0, 0, 1, 6}, {0, 0, 0}}};
  for (const auto& c : cases) {
    std::vector<EDGE_CHECK_REC> edges;
    std::vector<int> edge_ids;
    for (int e = 0; e < 4; ++e) {
      edges.push_back({0, 0, 0, c.surfaces[e], c.surfaces[(e + 1) % 4], EDGE_SHARP, 0, 0, 0, 0, 0, 0, 0});
      edge_ids.push_back(line({0, 0, 0}, {1, 1, 1}));
    }
    const int v = vertex_at(start, edge_ids);
    VERTEX_CHECK_REC& r = record(v, c.surfaces, {0.3 * y, 0.3 * y, 0.3 * y, 0.3 * y}, {0, 1, 2, 3});
    for (int k = 0; k < 4; ++k) r.corners[k] = c.corners[static_cast<std::size_t>(k)];
    EXPECT_EQ(fix_vertex_four_sharp(block_.block(), r, edges.data(), 4, y), 0) << c.name;
    expect_point(org(v), c.expected, 1e-12, c.name);
  }
}

// A vertex of two surfaces where two one-face edges meet the edge between
// the faces: the vertex moves onto both surfaces, the edge along the
// psurface's side becomes the side's iso line through it and the plane's
// line edge has its end set on it; the vertex is marked done.
TEST_F(VertexFixesTest, VertexOrgS2PlacesTheVertexAndRebuildsItsOneFaceEdges) {
  const double y = 1e-3;
  const Brep_fixture_ids ids = add_psurface_beside_plane(block_, 0.004);
  const int ps = ids.surfaces[0], pl = ids.surfaces[1];
  auto* v0 = static_cast<VERTEX*>(block_[ids.vertices[0]].entity);
  v0->org[0] += 0.002;
  v0->org[1] += 0.003;
  v0->org[2] -= 0.001;
  // Edge records in edge order; the records of the six vertices.
  std::vector<EDGE_CHECK_REC> edges(ids.edges.size());
  const int ends[7][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}, {1, 4}, {4, 5}, {5, 0}};
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const bool on_psurface = e <= 3;
    edges[e] = {ids.edges[e], ends[e][0], ends[e][1], on_psurface ? ps : pl, -1, EDGE_ONE_FACE,
                on_psurface ? (e == 1 ? FORM_U_MAX : e == 2 ? FORM_V_MAX : FORM_U_MIN) : FORM_GENERAL, 0, 0, 0,
                0.01, 0, 0.01};
  }
  edges[0].surface2 = pl;
  edges[0].type = EDGE_SHARP;
  edges[0].form1 = FORM_V_MIN;
  const std::vector<std::vector<int>> vertex_surfaces = {{ps, pl}, {ps, pl}, {ps}, {ps}, {pl}, {pl}};
  for (std::size_t k = 0; k < ids.vertices.size(); ++k) {
    const auto* vx = static_cast<const VERTEX*>(block_[ids.vertices[k]].entity);
    std::vector<int> list;
    for (int c = 0; c < vx->ncurves; ++c)
      for (std::size_t e = 0; e < ids.edges.size(); ++e)
        if (ids.edges[e] == vx->edgelist[c]) list.push_back(static_cast<int>(e));
    record(ids.vertices[k], vertex_surfaces[k], std::vector<double>(vertex_surfaces[k].size(), 0.0), list);
  }
  ASSERT_EQ(vertex_ncurves_of(ids.vertices[0]), 3);
  EXPECT_EQ(vertex_org_s2(block_.block(), vertices_.data(), 6, 0, edges.data(), 7, y), 0);
  EXPECT_EQ(vertices_[0].status, VERTEX_ORG_S2_DONE);

  const P3 p = org(ids.vertices[0]);
  double eval[9] = {}, uv[2] = {};
  ASSERT_EQ(surface_point_to_uv(p.data(), block_.block(), ps, 1e-12, 0, 0, eval, uv), 0);
  EXPECT_LT(std::hypot(eval[0] - p[0], eval[1] - p[1], eval[2] - p[2]), 1e-7);
  EXPECT_NEAR(p[1], 0, 1e-7);
  // The side edge (0 to 3) runs from the vertex to vertex 3 along the iso
  // line of the vertex's u.
  double side[6] = {};
  ASSERT_EQ(eval_gco_curve_ends(block_.block(), ids.curves[3], side), 0);
  expect_point({side[0], side[1], side[2]}, p, 1e-7, "side start");
  expect_point({side[3], side[4], side[5]}, org(ids.vertices[3]), 0.01, "side end");
  EXPECT_GT(std::fabs(side[3]), 1e-3);
  // The plane's line (5 to 0) ends on the vertex.
  double line_ends[6] = {};
  ASSERT_EQ(eval_gco_curve_ends(block_.block(), ids.curves[6], line_ends), 0);
  expect_point({line_ends[3], line_ends[4], line_ends[5]}, p, 1e-12, "line end");
  // Done once: a second call changes nothing.
  const P3 kept = p;
  v0->org[1] += 0.01;
  EXPECT_EQ(vertex_org_s2(block_.block(), vertices_.data(), 6, 0, edges.data(), 7, y), 0);
  EXPECT_NEAR(org(ids.vertices[0])[1], kept[1] + 0.01, 1e-15);
  // Not a vertex of two surfaces and three edges, or not two one-face edges.
  EXPECT_EQ(vertex_org_s2(block_.block(), vertices_.data(), 6, 2, edges.data(), 7, y), -1);
  vertices_[1].status = 0;
  edges[1].type = EDGE_SHARP;
  EXPECT_EQ(vertex_org_s2(block_.block(), vertices_.data(), 6, 1, edges.data(), 7, y), -2);
}

}  // namespace
