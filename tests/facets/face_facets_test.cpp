// The facets of one face: the area, containment, orientation and
// watertightness of its triangles on a table of faces and on seeded random
// star-shaped faces with holes, the boundary polyline's steps, the node
// classification's inconsistencies, the tracing's failures, the triangle
// counts of facets with holes, the moves between facet surfaces and the
// surface points and corner normals.
#include "geometry/facets/face_facets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/psurface_plane.h"
#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/facet_grid.h"
#include "geometry/facets/facet_holes.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_tracing.h"
#include "geometry/facets/facet_vertices.h"
#include "geometry/facets/grid_crossings.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/facet_face_builder.h"
#include "tests/facets/facet_test_support.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"
#include "gco/records/brep_topology.h"
#include "geometry/surface/surface_trim.h"
#include "geometry/facets/facet_settings.h"

namespace {

using facet_builder::Face_records;
using facet_builder::Face_spec;
using facet_builder::Face_surface;
using facet_builder::Loop;
using facet_builder::Uv;

class FaceFacetsTest : public Gcv_test {};

// A facet surface freed when it goes.
struct Fsurf {
  // Pass the holder by reference, as run_face does: the destructor frees the arrays r points at,
  // so two holders of one r would free them twice.
  ogl_fsurf r{};
  Fsurf() { init_ogl_facets(&r); }
  ~Fsurf() { free_ogl_facets(&r); }
};

// Half the sum of the cross products of successive corners: positive for a counterclockwise loop,
// negative for a clockwise one. The unit square (0, 0), (1, 0), (1, 1), (0, 1) gives (0 + 1 + 1 +
// 0) / 2 = 1. Holes are given clockwise, so adding up the loops of a face leaves the area without
// its holes.
double loop_area(const Loop& l) {
  double a = 0;
  for (std::size_t k = 0; k < l.size(); ++k) {
    const Uv& p = l[k];
    // The index wraps so that the edge from the last corner back to the first counts too; loops do
    // not repeat their first point.
    const Uv& q = l[(k + 1) % l.size()];
    a += p.u * q.v - q.u * p.v;
  }
  return a / 2;
}

// Gives n evenly spaced values with both ends included: steps(0, 4, 5) is 0, 1, 2, 3, 4. It
// divides by n - 1, so n must be at least 2.
std::vector<double> steps(double from, double to, int n) {
  std::vector<double> v;
  for (int k = 0; k < n; ++k) v.push_back(from + (to - from) * k / (n - 1));
  return v;
}

// Signed area in (u, v), positive when the corners run counterclockwise. t points at three catids,
// so callers pass a facet's loops + 1 to step over the leading corner count.
double tri_area(const ogl_fsurf& r, const int* t) {
  const double* a = &r.uv[2 * t[0]];
  const double* b = &r.uv[2 * t[1]];
  const double* c = &r.uv[2 * t[2]];
  return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

// Whether p lies on the segment a-b within tol.
bool on_segment(const Uv& a, const Uv& b, const double* p, double tol) {
  // t is the foot of the perpendicular from p as a fraction of the segment. A segment of no length
  // leaves t at 0, which turns the test into the distance from a.
  const double du = b.u - a.u, dv = b.v - a.v, l2 = du * du + dv * dv;
  double t = l2 > 0 ? ((p[0] - a.u) * du + (p[1] - a.v) * dv) / l2 : 0;
  // The slack at the ends is a fraction of the segment's length, unlike tol, which is a distance
  // in (u, v). The clamp afterwards pulls t back onto the segment before the distance is measured.
  if (t < -1e-9 || t > 1 + 1e-9) return false;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.u + t * du - p[0], a.v + t * dv - p[1]) <= tol;
}

// The properties every facetted face has: its triangles cover the area
// inside its boundary, each lies in one grid triangle and runs with the
// orientation, inner edges are shared by two triangles running opposite
// ways and the open edges make up the boundary once.  `orientation` is the
// sign the triangles run with in (u, v).
void expect_properties(const ogl_fsurf& r, const Face_spec& spec, const std::vector<double>& U,
                       const std::vector<double>& V, const std::vector<Loop>& boundary, int orientation) {
  // Both sums come from the given loops alone, so they are independent of the facetting they are
  // compared with.
  double expected = 0, perimeter = 0;
  for (const Loop& l : boundary) {
    expected += loop_area(l);
    for (std::size_t k = 0; k < l.size(); ++k)
      perimeter += std::hypot(l[(k + 1) % l.size()].u - l[k].u, l[(k + 1) % l.size()].v - l[k].v);
  }
  // The sign goes because the loops may run clockwise; the direction is checked through
  // `orientation`, triangle by triangle.
  expected = std::fabs(expected);
  double total = 0;
  // Counts each edge by its ordered pair of catids. This works because neighbouring triangles must
  // name a shared point by the same catid; two points at one place with different catids would
  // show up as open edges.
  std::map<std::pair<int, int>, int> directed;
  // The width plus the height of the grid makes the tolerances follow the size of the face:
  // lengths use scale, areas its square.
  const double scale = (U.back() - U.front()) + (V.back() - V.front());
  for (int f = 0; f < r.nfacets; ++f) {
    const ogl_facet& x = r.facets[f];
    // A facet's loops array starts with the corner count, followed by that many catids, so a
    // triangle reads 3, a, b, c. The ASSERTs leave this function at once, since the code below
    // would index with bad numbers.
    ASSERT_EQ(x.nloops, 1);
    ASSERT_EQ(x.loops[0], 3);
    const int* t = x.loops + 1;
    for (int q = 0; q < 3; ++q) ASSERT_TRUE(t[q] >= 0 && t[q] < r.npoints) << "catid " << t[q];
    const double a = tri_area(r, t);
    // The bound lies just below zero, so slivers whose area rounds to a tiny wrong sign pass while
    // a triangle that is really turned over fails.
    EXPECT_GT(a * orientation, -1e-12 * scale * scale) << "facet " << f;
    total += a * orientation;
    // One grid triangle holds it.
    double cu = 0, cv = 0;
    // The centroid picks the cell because corners may lie on a grid line, where two cells would
    // claim them; the centroid of a triangle with some area lies strictly inside it.
    for (int q = 0; q < 3; ++q) cu += r.uv[2 * t[q]] / 3, cv += r.uv[2 * t[q] + 1] / 3;
    // upper_bound finds the first grid value above cu, so the one before it starts the cell: with
    // values 0, 1, 2, 3, 4 and cu = 1.5 it stops at index 2 and i is 1.
    int i = static_cast<int>(std::upper_bound(U.begin(), U.end(), cu) - U.begin()) - 1;
    int j = static_cast<int>(std::upper_bound(V.begin(), V.end(), cv) - V.begin()) - 1;
    // Keeps i + 1 a valid index when the centroid falls on or beyond the last grid value through
    // rounding.
    i = std::clamp(i, 0, static_cast<int>(U.size()) - 2);
    j = std::clamp(j, 0, static_cast<int>(V.size()) - 2);
    const double du = U[i + 1] - U[i], dv = V[j + 1] - V[j];
    // The diagonal runs from the cell's lower left node to its upper right one. In cell
    // coordinates the upper grid triangle is where the v fraction exceeds the u fraction.
    const bool upper = (cv - V[j]) / dv > (cu - U[i]) / du;
    for (int q = 0; q < 3; ++q) {
      // Corner coordinates as fractions of the cell. A corner may sit on a side or on the
      // diagonal, hence the 1e-7 either way.
      const double rr = (r.uv[2 * t[q]] - U[i]) / du, oo = (r.uv[2 * t[q] + 1] - V[j]) / dv;
      EXPECT_TRUE(rr > -1e-7 && rr < 1 + 1e-7 && oo > -1e-7 && oo < 1 + 1e-7) << "facet " << f;
      if (upper) EXPECT_GE(oo, rr - 1e-7) << "facet " << f;
      else EXPECT_LE(oo, rr + 1e-7) << "facet " << f;
    }
    for (int q = 0; q < 3; ++q) {
      // With orientation -1 the edge is entered backwards, so the map holds the edges as if the
      // triangles ran counterclockwise in both cases.
      const int a0 = orientation > 0 ? t[q] : t[(q + 1) % 3], a1 = orientation > 0 ? t[(q + 1) % 3] : t[q];
      // A second use in the same direction means that two triangles overlap or that one is turned
      // against its neighbour.
      EXPECT_EQ(++directed[std::make_pair(a0, a1)], 1) << "edge used twice the same way";
    }
  }
  EXPECT_NEAR(total, expected, 1e-9 * expected) << "areas";
  // The open edges lie on the boundary and make it up once.
  double open = 0;
  for (const auto& [e, count] : directed) {
    // An edge whose opposite is also present is an inner edge; what remains is open and has to lie
    // on the boundary.
    if (directed.count({e.second, e.first})) continue;
    const double* a = &r.uv[2 * e.first];
    const double* b = &r.uv[2 * e.second];
    // Both ends must lie on the same boundary segment. An open edge cutting a corner has both ends
    // on the boundary, but on different segments, and is reported.
    bool found = false;
    for (const Loop& l : boundary)
      for (std::size_t k = 0; k < l.size() && !found; ++k)
        found = on_segment(l[k], l[(k + 1) % l.size()], a, 1e-9 * scale) &&
                on_segment(l[k], l[(k + 1) % l.size()], b, 1e-9 * scale);
    EXPECT_TRUE(found) << "open edge " << e.first << "-" << e.second << " inside the face";
    open += std::hypot(b[0] - a[0], b[1] - a[1]);
  }
  // Each open edge lies on the boundary by now, so equal lengths show that no stretch is missing
  // or covered twice.
  EXPECT_NEAR(open, perimeter, 1e-9 * perimeter) << "boundary";
  (void)spec;
}

struct Table_case {
  const char* name;
  std::vector<Loop> loops;
  std::vector<Loop> boundary;  // what the facets cover (the loops when empty)
  // sense goes into the face's record, orientation is the sign the triangles are expected to run
  // with; the two need not agree, as the clockwise case shows with 1 and -1.
  int sense = 1;
  int orientation = 1;
  int nu = 5, nv = 5;
};

int run_face(Face_records& f, Fsurf& out) {
  return facet_face_fsurf(f.block(), f.face, f.face_id, f.edges, f.nedges, &out.r);
}

TEST_F(FaceFacetsTest, TableOfFacesCoversTheirBoundaries) {
  open_progress();
  const Loop square = {{0.3, 0.35}, {3.7, 0.3}, {3.65, 3.7}, {0.35, 3.6}};
  const Loop small = {{1.5, 1.1}, {1.9, 1.2}, {1.8, 1.6}};
  // The triangle `small` with its corners in clockwise order, which makes it a hole: its area
  // enters the sum as -0.085 instead of 0.085.
  const Loop small_hole = {{1.5, 1.1}, {1.8, 1.6}, {1.9, 1.2}};
  Loop clockwise(square.rbegin(), square.rend());
  // The grid lines lie at 0, 1, 2, 3, 4. Turning the sense or turning the loop round each flips
  // the expected orientation to -1, and each has a case of its own.
  const std::vector<Table_case> cases = {
      {"square over many cells", {square}, {}},
      {"a node on the boundary", {{{0.5, 0.5}, {3.5, 0.7}, {2, 2}, {0.6, 3.3}}}, {}},
      {"along a grid line through nodes", {{{0.5, 1}, {3.5, 1}, {3.5, 3.5}, {0.5, 3.5}}}, {}},
      {"loop inside one grid triangle", {small}, {}},
      {"a hole inside one grid triangle", {square, small_hole}, {}},
      {"leaving and re-entering one side",
       {{{0.5, 0.5}, {1.4, 0.5}, {1.45, 1.4}, {1.6, 1.45}, {1.65, 0.5}, {3.5, 0.5}, {3.5, 3.5}, {0.5, 3.5}}},
       {}},
      {"a boundary turning back inside a triangle",
       {{{0.5, 0.5}, {3.5, 0.5}, {3.5, 2.7}, {2.7, 2.7}, {2.6, 3.4}, {2.4, 3.4}, {2.3, 2.7}, {0.5, 2.7}}},
       {}},
      {"reversed sense", {square}, {}, -1, -1},
      {"clockwise loops reversed", {clockwise}, {}, 1, -1},
      {"holes in several cells",
       {square, {{0.6, 0.6}, {1.3, 2.7}, {2.7, 1.2}}, {{2.95, 2.9}, {3.3, 3.3}, {3.4, 2.95}}},
       {}},
  };
  for (const Table_case& c : cases) {
    SCOPED_TRACE(c.name);
    Face_spec spec;
    spec.loops = c.loops;
    spec.uvals = steps(0, 4, c.nu);
    spec.vvals = steps(0, 4, c.nv);
    spec.sense = c.sense;
    Face_records f(spec);
    Fsurf out;
    ASSERT_EQ(run_face(f, out), 0);
    ASSERT_GT(out.r.nfacets, 0);
    // Taken after the facetting, since the end values may have been moved outwards; the cell
    // search has to use the grid that the triangles were cut with.
    const std::vector<double> U(f.face->uvals, f.face->uvals + f.face->nuvals);
    const std::vector<double> V(f.face->vvals, f.face->vvals + f.face->nvvals);
    expect_properties(out.r, spec, U, V, c.boundary.empty() ? c.loops : c.boundary, c.orientation);
  }
}

TEST_F(FaceFacetsTest, LoopInsideOneTriangleIsOneFacetAndAHoleOfItsTriangle) {
  open_progress();
  Face_spec spec;
  // The loop lies in the cell from (1, 1) to (2, 2) with each v fraction below its u fraction (0.1
  // against 0.5, 0.2 against 0.9, 0.6 against 0.8), so it stays inside the lower grid triangle and
  // crosses no line.
  spec.loops = {{{1.5, 1.1}, {1.9, 1.2}, {1.8, 1.6}}};
  spec.uvals = steps(0, 4, 5);
  spec.vvals = steps(0, 4, 5);
  {
    Face_records f(spec);
    Fsurf out;
    ASSERT_EQ(run_face(f, out), 0);
    EXPECT_EQ(out.r.nfacets, 1);
    EXPECT_EQ(out.r.npoints, 3 + 0) << "the grid nodes are outside";
  }
  run_settings.facet.soldiags = 1;
  // The same triangle, now clockwise inside a large square, becomes a hole of the grid triangle
  // that was its surrounding before.
  spec.loops = {{{0.3, 0.35}, {3.7, 0.3}, {3.65, 3.7}, {0.35, 3.6}}, {{1.5, 1.1}, {1.8, 1.6}, {1.9, 1.2}}};
  Face_records f(spec);
  Fsurf out;
  // The progress text keeps growing during a test, so the search starts at the length it had
  // before the call.
  const std::size_t before = progress_text().size();
  ASSERT_EQ(run_face(f, out), 0);
  run_settings.facet.soldiags = 0;
  // The whole line is matched with its numbers, so a change in the facet numbering fails here even
  // when the triangles still cover the face.
  EXPECT_NE(progress_text().find("Included inner loop facet 12 from 4 to 6", before), std::string::npos);
}

TEST_F(FaceFacetsTest, FigureEightIsCutAtItsCrossing) {
  open_progress();
  Face_spec spec;
  // The second side, from (3.5, 0.5) to (0.9, 3.5), crosses the closing side from (3.4, 3.1) back
  // to (0.5, 0.6) at (2.1675, 2.0375).
  spec.loops = {{{0.5, 0.6}, {3.5, 0.5}, {0.9, 3.5}, {3.4, 3.1}}};
  spec.uvals = steps(0, 4, 5);
  spec.vvals = steps(0, 4, 5);
  spec.edges_per_loop = 1;
  Face_records f(spec);
  face_boundary bd;
  ASSERT_EQ(build_face_boundary(f.face, f.face_id, f.edges, f.nedges, bd), 0);
  ASSERT_EQ(bd.npoints, 4);
  cure_boundary_self_intersections(bd);
  // The crossing takes the place of the two points beyond it, (0.9, 3.5) and (3.4, 3.1), so four
  // points become three and the half with the first point stays.
  ASSERT_EQ(bd.npoints, 3);
  double s, t, x[2];
  // The crossing is computed here from the two uncut sides, so the cured boundary is compared with
  // it and not with rounded numbers.
  const double p0[2] = {3.5, 0.5}, p1[2] = {0.9, 3.5}, q0[2] = {3.4, 3.1}, q1[2] = {0.5, 0.6};
  ASSERT_EQ(intersect_2d_lines(p0, p1, q0, q1, &s, &t, &x[0], &x[1]), 1);
  EXPECT_DOUBLE_EQ(bd.uv[0], 0.5);
  EXPECT_DOUBLE_EQ(bd.uv[2], 3.5);
  EXPECT_NEAR(bd.uv[4], x[0], 1e-12);
  EXPECT_NEAR(bd.uv[5], x[1], 1e-12);
  Fsurf out;
  ASSERT_EQ(run_face(f, out), 0);
  const std::vector<double> U(f.face->uvals, f.face->uvals + f.face->nuvals);
  const std::vector<double> V(f.face->vvals, f.face->vvals + f.face->nvvals);
  // The triangle that is kept runs counterclockwise, hence orientation 1, although the uncut loop
  // has no single direction.
  expect_properties(out.r, spec, U, V, {{{0.5, 0.6}, {3.5, 0.5}, {x[0], x[1]}}}, 1);
}

TEST_F(FaceFacetsTest, BoundaryStepsJoinEdgesAndOrientLoops) {
  open_progress();
  Face_spec spec;
  // A square of side 2 with the middle of each side as an extra point. With four edges, each edge
  // holds two steps along one side, and the middles are the points that may go.
  spec.loops = {{{0.5, 0.5}, {1.5, 0.5}, {2.5, 0.5}, {2.5, 1.5}, {2.5, 2.5}, {1.5, 2.5}, {0.5, 2.5}, {0.5, 1.5}}};
  spec.uvals = steps(0, 3, 4);
  spec.vvals = steps(0, 3, 4);
  spec.edges_per_loop = 4;
  // One edge is stored backwards, so the builder must turn its points round to join it to its
  // neighbours; the missing discrepancy message shows that it did.
  spec.reversed_edges = {1};
  Face_records f(spec);
  face_boundary bd;
  const std::size_t before = progress_text().size();
  ASSERT_EQ(build_face_boundary(f.face, f.face_id, f.edges, f.nedges, bd), 0);
  EXPECT_EQ(progress_text().find("it discrepancy", before), std::string::npos);
  // Joints once, the closing point dropped, every edge along a constant
  // line reduced to its ends.
  EXPECT_EQ(bd.npoints, 4);
  // The marker -1 stands on the first point of a loop.
  EXPECT_EQ(bd.markers[0], -1);
  EXPECT_EQ(bd.edge_starts[0], 0);
  // The boundary's area has the opposite sign to loop_area: this counterclockwise square has 4
  // there and a negative value here.
  EXPECT_LT(bd.area, 0);
  int orientation = 0;
  orient_loop_list(bd, &orientation);
  EXPECT_EQ(orientation, 1);
  // The same loop clockwise is turned round, its first point kept.
  Face_spec cw = spec;
  // The reversed list starts at (0.5, 1.5), the middle of the left side, and its edges are all
  // stored forwards this time.
  cw.reversed_edges = {};
  cw.loops[0].assign(spec.loops[0].rbegin(), spec.loops[0].rend());
  Face_records g(cw);
  ASSERT_EQ(build_face_boundary(g.face, g.face_id, g.edges, g.nedges, bd), 0);
  // Copied before the call, because orienting the loop rewrites bd.uv.
  const double first[2] = {bd.uv[0], bd.uv[1]};
  orient_loop_list(bd, &orientation);
  EXPECT_EQ(orientation, -1);
  EXPECT_EQ(bd.uv[0], first[0]);
  EXPECT_EQ(bd.uv[1], first[1]);
  // Both directions end with a negative area, the sign of a counterclockwise outer loop, so later
  // steps meet one direction only; the original one survives in `orientation`.
  EXPECT_LT(bd.area, 0);
  // An edge that joins nothing.
  Face_spec broken = spec;
  broken.reversed_edges = {};
  Face_records h(broken);
  // Edges join through equal point ids. Changing the start of edge 2 and the end of edge 1 to two
  // different ids leaves their joint without a match on either side.
  h.edges[2].point_ids[0] = 999;
  h.edges[1].point_ids[h.edges[1].npoints - 1] = 998;
  EXPECT_EQ(build_face_boundary(h.face, h.face_id, h.edges, h.nedges, bd), -1);
  EXPECT_NE(progress_text().find(" - constituent edges non-continuous"), std::string::npos);
  // An edge of another face.
  h.edges[0].face[0] = 99;
  EXPECT_EQ(build_face_boundary(h.face, h.face_id, h.edges, h.nedges, bd), -1);
  EXPECT_NE(progress_text().find("Sorting error - face data 7 incorrectly aligned with edges 0"), std::string::npos);
  // Parallel or short lines do not meet.
  double s, t, u, v;
  // a-b and c-d both run along u one unit apart, and a-e is 1e-6 long. A result of 0 means no
  // meeting, so the outputs are not read.
  const double a[2] = {0, 0}, b[2] = {1, 0}, c[2] = {0, 1}, d[2] = {1, 1}, e[2] = {0, 1e-6};
  EXPECT_EQ(intersect_2d_lines(a, b, c, d, &s, &t, &u, &v), 0);
  EXPECT_EQ(intersect_2d_lines(a, e, c, d, &s, &t, &u, &v), 0);
}

TEST_F(FaceFacetsTest, GridMarginsFollowTheGridSize) {
  open_progress();
  // The u range is 2 wide: 11 values get a margin of 0.4 per cent of it, 0.008, and 31 values one
  // of 0.2 per cent, 0.004.
  for (const auto& [nu, margin] : std::vector<std::pair<int, double>>{{11, 0.008}, {31, 0.004}}) {
    SCOPED_TRACE(nu);
    Face_spec spec;
    // The loop touches both ends of the u range, so without a margin its sides would run along the
    // outermost grid lines.
    spec.loops = {{{1, 0.5}, {3, 0.5}, {3, 1.5}, {1, 1.5}}};
    spec.uvals = steps(1, 3, nu);
    spec.vvals = steps(0, 2, 3);
    Face_records f(spec);
    Fsurf out;
    ASSERT_EQ(run_face(f, out), 0);
    EXPECT_NEAR(f.face->uvals[0], 1 - margin, 1e-12);
    EXPECT_NEAR(f.face->uvals[nu - 1], 3 + margin, 1e-12);
  }
}

// Seeded random star-shaped faces with random holes on random grids.
TEST_F(FaceFacetsTest, RandomStarFacesWithHoles) {
  open_progress();
  // The fixed seed repeats the same faces from run to run with one standard library. The draws are
  // taken in sequence, so adding or removing one changes the faces that follow.
  std::mt19937 rng(52);
  std::uniform_real_distribution<double> uni(0, 1);
  int tested = 0;
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    // uni stays below 1, so each direction gets 3 to 12 grid values, with steps between 0.5 and
    // 1.5.
    const int nu = 3 + static_cast<int>(uni(rng) * 10), nv = 3 + static_cast<int>(uni(rng) * 10);
    std::vector<double> U{0}, V{0};
    for (int i = 1; i < nu; ++i) U.push_back(U.back() + 0.5 + uni(rng));
    for (int j = 1; j < nv; ++j) V.push_back(V.back() + 0.5 + uni(rng));
    // Keeps points and segments away from grid lines, diagonals and nodes.
    auto clear_of_grid = [&](double u, double v) {
      // Must come first: for a point outside the grid the cell search below would give an index
      // before the first value or past the last cell.
      if (u <= U[0] || u >= U.back() || v <= V[0] || v >= V.back()) return false;
      const int i = static_cast<int>(std::upper_bound(U.begin(), U.end(), u) - U.begin()) - 1;
      const int j = static_cast<int>(std::upper_bound(V.begin(), V.end(), v) - V.begin()) - 1;
      const double r = (u - U[i]) / (U[i + 1] - U[i]), o = (v - V[j]) / (V[j + 1] - V[j]);
      // Three per cent of a cell from its sides, and as much between the two fractions, which is
      // the distance from the diagonal.
      return r > 0.03 && r < 0.97 && o > 0.03 && o < 0.97 && std::fabs(r - o) > 0.03;
    };
    // Tests 401 points along the segment against a box of 0.04 about each node. Segments are free
    // to cross grid lines and diagonals; passing close to a node is what is ruled out.
    auto segment_clear = [&](const Uv& a, const Uv& b) {
      for (int s = 0; s <= 400; ++s) {
        const double t = s / 400.0, u = a.u + t * (b.u - a.u), v = a.v + t * (b.v - a.v);
        for (double gu : U)
          for (double gv : V)
            if (std::fabs(u - gu) < 0.04 && std::fabs(v - gv) < 0.04) return false;
      }
      return true;
    };
    auto loop_clear = [&](const Loop& l) {
      for (std::size_t k = 0; k < l.size(); ++k)
        if (!clear_of_grid(l[k].u, l[k].v) || !segment_clear(l[k], l[(k + 1) % l.size()])) return false;
      return true;
    };
    const double cu = 0.5 * U.back(), cv = 0.5 * V.back();
    // The longest radius is 0.45 of the smaller side and the centre is in the middle, so the star
    // stays inside the grid.
    const double R = 0.45 * std::min(U.back(), V.back());
    Loop outer;
    // Leaves the loop with a star that passed or with `outer` empty, which is what the check after
    // it relies on: each failed attempt clears the points again.
    for (int attempt = 0; attempt < 50; ++attempt) {
      const int n = 5 + static_cast<int>(uni(rng) * 25);
      std::vector<double> angles;
      for (int k = 0; k < n; ++k) angles.push_back(uni(rng) * 2 * M_PI);
      std::sort(angles.begin(), angles.end());
      // Star-shaped about the centre: no gap of half a turn.
      double gap = angles.front() + 2 * M_PI - angles.back();
      // The gap starts as the one across the turn from the last angle to the first, then takes the
      // largest between neighbours. At half a turn or more the centre would no longer lie inside.
      for (int k = 1; k < n; ++k) gap = std::max(gap, angles[k] - angles[k - 1]);
      outer.clear();
      if (gap > 0.8 * M_PI) continue;
      for (double a : angles) {
        // The radius varies between 0.6 R and R, which makes the outline jagged but keeps it
        // star-shaped, since the angles are sorted.
        const double r = R * (0.6 + 0.4 * uni(rng));
        outer.push_back({cu + r * std::cos(a), cv + r * std::sin(a)});
      }
      if (loop_clear(outer)) break;
      outer.clear();
    }
    if (outer.empty()) continue;
    std::vector<Loop> loops = {outer};
    const int holes = static_cast<int>(uni(rng) * 4);
    std::vector<std::pair<Uv, double>> placed;
    // Up to three holes, each with 30 tries. A hole that finds no place is left out and the face
    // is tested with those that did.
    for (int h = 0; h < holes; ++h) {
      for (int attempt = 0; attempt < 30; ++attempt) {
        const double a = uni(rng) * 2 * M_PI, d = uni(rng) * 0.4 * R, hr = 0.05 + uni(rng) * 0.12 * R;
        const Uv c{cu + d * std::cos(a), cv + d * std::sin(a)};
        // The hole's circle has to stay within 0.55 R of the centre and 0.05 away from the circles
        // already placed, so holes cannot meet each other.
        bool apart = d + hr < 0.55 * R;
        for (const auto& [pc, pr] : placed) apart = apart && std::hypot(pc.u - c.u, pc.v - c.v) > pr + hr + 0.05;
        if (!apart) continue;
        const int m = 3 + static_cast<int>(uni(rng) * 6);
        Loop hole;
        for (int k = 0; k < m; ++k) {
          // The angle runs backwards, so the hole is clockwise and its area is subtracted.
          const double t = -2 * M_PI * k / m;
          hole.push_back({c.u + hr * std::cos(t), c.v + hr * std::sin(t)});
        }
        // Well inside the outer loop.
        bool inside = true;
        // The limit of 0.55 R is not enough by itself: two corners at 0.6 R with 0.8 of half a
        // turn between them are joined by a side that passes the centre at 0.6 R cos(72 degrees),
        // about 0.19 R. Each corner is therefore tested against the real outline.
        for (const Uv& p : hole) {
          int crossings = 0;
          for (std::size_t k = 0; k < outer.size(); ++k) {
            const Uv& a = outer[k];
            const Uv& b = outer[(k + 1) % outer.size()];
            // Counts the sides to the right of p; an odd number means inside. Taking <= at both
            // ends counts a corner level with p once and skips level sides, so the division is
            // never by zero.
            if ((a.v <= p.v) != (b.v <= p.v) && a.u + (p.v - a.v) / (b.v - a.v) * (b.u - a.u) > p.u) ++crossings;
            const double du = b.u - a.u, dv = b.v - a.v;
            // The nearest point of the side, held between its ends, must also be at least 0.05
            // away, so a hole does not touch the outline.
            const double t = std::clamp(((p.u - a.u) * du + (p.v - a.v) * dv) / (du * du + dv * dv), 0.0, 1.0);
            if (std::hypot(a.u + t * du - p.u, a.v + t * dv - p.v) < 0.05) inside = false;
          }
          inside = inside && crossings % 2 == 1;
        }
        if (!inside || !loop_clear(hole)) continue;
        loops.push_back(hole);
        placed.push_back({c, hr});
        break;
      }
    }
    Face_spec spec;
    spec.loops = loops;
    spec.uvals = U;
    spec.vvals = V;
    // One to four edges per loop, so joints between edges fall at different corners from face to
    // face.
    spec.edges_per_loop = 1 + static_cast<int>(uni(rng) * 4);
    Face_records f(spec);
    Fsurf out;
    const std::size_t before = progress_text().size();
    ASSERT_EQ(run_face(f, out), 0) << progress_text().substr(before);
    const std::vector<double> FU(f.face->uvals, f.face->uvals + f.face->nuvals);
    const std::vector<double> FV(f.face->vvals, f.face->vvals + f.face->nvvals);
    expect_properties(out.r, spec, FU, FV, loops, 1);
    ++tested;
  }
  // Trials without a usable star are skipped, so this bound keeps the test from passing on a
  // handful of faces.
  EXPECT_GE(tested, 150);
}

TEST_F(FaceFacetsTest, SurfacePointsAndNormalsFollowTheSurface) {
  open_progress();
  struct Case {
    const char* name;
    Face_surface surface;
    Loop loop;
    std::vector<double> U, V;
    int sense;
  };
  // The sphere's loop reaches 1e-4 and 2e-4 beyond the pole at u = pi / 2, where its grid ends, so
  // those points have to be brought back.
  const std::vector<Case> cases = {
      {"cylinder", Face_surface::cylinder, {{0.2, 0.3}, {2.7, 0.25}, {2.8, 2.6}, {0.3, 2.5}}, steps(0, 3, 7), steps(0, 3, 9), 1},
      {"cylinder reversed", Face_surface::cylinder, {{0.2, 0.3}, {2.7, 0.25}, {2.8, 2.6}, {0.3, 2.5}}, steps(0, 3, 7),
       steps(0, 3, 9), -1},
      {"sphere beyond its pole", Face_surface::sphere, {{0.9, 0.3}, {M_PI / 2 + 1e-4, 0.4}, {M_PI / 2 + 2e-4, 2.5}, {0.95, 2.6}},
       steps(0.8, M_PI / 2, 5), steps(0, 3, 7), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Face_spec spec;
    spec.surface = c.surface;
    spec.loops = {c.loop};
    spec.uvals = c.U;
    spec.vvals = c.V;
    spec.sense = c.sense;
    Face_records f(spec);
    Fsurf out;
    const std::size_t before = progress_text().size();
    ASSERT_EQ(run_face(f, out), 0) << progress_text().substr(before);
    ASSERT_GT(out.r.nfacets, 0);
    for (int k = 0; k < out.r.npoints; ++k) {
      EXPECT_LE(out.r.uv[2 * k], c.U.back() + 1e-12) << "clamped to the pole";
      double p[3];
      ASSERT_EQ(eval_gco_surface(f.block(), f.surface_id, 1, &out.r.uv[2 * k], p), 0);
      // Boundary points may have moved onto their edge's string.
      EXPECT_LT(std::hypot(p[0] - out.r.points[3 * k], p[1] - out.r.points[3 * k + 1], p[2] - out.r.points[3 * k + 2]),
                0.05);
    }
    for (int q = 0; q < out.r.nfacets; ++q) {
      const ogl_facet& x = out.r.facets[q];
      ASSERT_NE(x.vertex_normals, nullptr);
      for (int m = 0; m < 3; ++m) {
        double n[3];
        // A corner where the surface has no normal, as may happen at the pole, has nothing to
        // compare with and is passed over.
        if (eval_surface_normal(f.block(), f.surface_id, &out.r.uv[2 * x.loops[1 + m]], n) != 0) continue;
        // vertex_normals holds three numbers per corner in the order of the facet's loop, not per
        // catid, so one point can have different normals in different facets.
        const double* vn = &x.vertex_normals[3 * m];
        // A reversed face has its normals against the surface's, which the factor c.sense undoes.
        // For unit vectors 0.5 allows 60 degrees at a corner; the flat facet normal need only be
        // on the right side.
        EXPECT_GT(c.sense * (vn[0] * n[0] + vn[1] * n[1] + vn[2] * n[2]), 0.5) << "facet " << q;
        EXPECT_GT(c.sense * (x.normal[0] * n[0] + x.normal[1] * n[1] + x.normal[2] * n[2]), 0) << "facet " << q;
      }
    }
  }
}

// A crease shared by two facets: the vertex on it takes the average of
// their corrected points and a corner normal of each side; a pole takes the
// facet's normal.
TEST_F(FaceFacetsTest, CreasedSurfacesKeepBothNormals) {
  open_progress();
  // The third coordinate rises by 0.3 per pole up to pole 3 and then falls by 0.5 per pole, so two
  // flat slopes meet in a ridge. Their unit normals have a dot product of about 0.73.
  std::vector<double> poles;
  const int nu = 7, nv = 4;
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) poles.insert(poles.end(), {double(i), double(j), i <= 3 ? 0.3 * i : 0.9 - 0.5 * (i - 3), 1.0});
  // Degree 3 with seven poles takes 7 + 3 - 1 = 9 knots. The value 1 appears three times, which
  // lets the surface have a crease at u = 1, where pole 3 lies.
  const std::vector<double> uknots = {0, 0, 0, 1, 1, 1, 2, 2, 2}, vknots = {0, 0, 0, 1, 1, 1};
  const double origin[3] = {0, 0, 0};
  Test_block block;
  const int s = block.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_NURBS, short(3), short(3), short(nu), short(nv),
                                                        poles.data(), 0.0, uknots.data(), vknots.data(), origin, short(0),
                                                        short(0), short(0), short(0), short(0), short(0), short(0)));
  ogl_fsurf r;
  init_ogl_facets(&r);
  ASSERT_EQ(grow_ogl_points(&r, 4, 2), 0);
  const double uv[8] = {0.5, 0.2, 1, 0.2, 1, 0.8, 1.5, 0.5};
  for (int k = 0; k < 4; ++k) {
    r.uv[2 * k] = uv[2 * k], r.uv[2 * k + 1] = uv[2 * k + 1];
    // The points start at zero, so the positions checked below can only come from the evaluation.
    r.points[3 * k] = r.points[3 * k + 1] = r.points[3 * k + 2] = 0;
  }
  r.npoints = 4;
  // Facet 0 lies on the side u <= 1 and facet 1 on the side u >= 1. They share points 1 and 2,
  // both on the crease, and run the same way round.
  const int loops[2][4] = {{3, 0, 1, 2}, {3, 1, 3, 2}};
  for (int f = 0; f < 2; ++f) {
    r.facets[f].nloops = 1;
    // The facet owns this list and free_ogl_facets releases it, so it comes from gco_malloc rather
    // than from new.
    r.facets[f].loops = static_cast<int*>(gco_malloc(4 * sizeof(int)));
    std::copy(loops[f], loops[f] + 4, r.facets[f].loops);
  }
  r.nfacets = 2;
  ASSERT_EQ(eval_facet_vertices(&r, block.block(), s), 0);
  double p[3];
  ASSERT_EQ(eval_gco_surface(block.block(), s, 1, &uv[2], p), 0);
  EXPECT_NEAR(r.points[3], p[0], 1e-9);
  EXPECT_NEAR(r.points[4], p[1], 1e-9);
  EXPECT_NEAR(r.points[5], p[2], 1e-9);
  // Point 1 is the second corner of facet 0, at offset 3, and the first corner of facet 1, at
  // offset 0.
  const double* n0 = &r.facets[0].vertex_normals[3];  // vertex 1 in facet 0
  const double* n1 = &r.facets[1].vertex_normals[0];  // vertex 1 in facet 1
  EXPECT_LT(n0[0] * n1[0] + n0[1] * n1[1] + n0[2] * n1[2], 0.99);
  free_ogl_facets(&r);

  // The pole of a sphere.
  Face_spec spec;
  // No loops are given: these records serve as a holder for the sphere, and the single triangle is
  // made by hand.
  spec.surface = Face_surface::sphere;
  Face_records sphere(spec);
  init_ogl_facets(&r);
  ASSERT_EQ(grow_ogl_points(&r, 3, 1), 0);
  // The first corner is on the pole, the other two lie on the parallel u = 1.2.
  const double puv[6] = {M_PI / 2, 0.5, 1.2, 0.2, 1.2, 0.9};
  std::copy(puv, puv + 6, r.uv);
  r.npoints = 3;
  r.facets[0].nloops = 1;
  r.facets[0].loops = static_cast<int*>(gco_malloc(4 * sizeof(int)));
  const int tri[4] = {3, 0, 1, 2};
  std::copy(tri, tri + 4, r.facets[0].loops);
  r.nfacets = 1;
  ASSERT_EQ(eval_facet_vertices(&r, sphere.block(), sphere.surface_id), 0);
  for (int q = 0; q < 3; ++q) EXPECT_DOUBLE_EQ(r.facets[0].vertex_normals[q], r.facets[0].normal[q]);
  free_ogl_facets(&r);
}

// A facet surface of given loops (catids into points at the (u, v)).
void make_facets(ogl_fsurf& r, const std::vector<Uv>& points, const std::vector<std::vector<std::vector<int>>>& facets) {
  // Resets r without freeing it, so a record that already holds arrays must be freed before it is
  // filled again.
  init_ogl_facets(&r);
  ASSERT_EQ(grow_ogl_points(&r, static_cast<int>(points.size()), static_cast<int>(facets.size())), 0);
  for (std::size_t k = 0; k < points.size(); ++k) {
    r.uv[2 * k] = points[k].u, r.uv[2 * k + 1] = points[k].v;
    r.points[3 * k] = points[k].u, r.points[3 * k + 1] = points[k].v, r.points[3 * k + 2] = 0;
  }
  r.npoints = static_cast<int>(points.size());
  for (std::size_t f = 0; f < facets.size(); ++f) {
    // The loops are laid one after another, each led by its count: a hexagon with a square hole
    // becomes 6, 0 to 5, 4, 6 to 9, twelve numbers in all.
    std::vector<int> list;
    for (const auto& l : facets[f]) {
      list.push_back(static_cast<int>(l.size()));
      list.insert(list.end(), l.begin(), l.end());
    }
    r.facets[f].nloops = static_cast<int>(facets[f].size());
    r.facets[f].loops = static_cast<int*>(gco_malloc(list.size() * sizeof(int)));
    std::copy(list.begin(), list.end(), r.facets[f].loops);
    // The points have z = 0, so a counterclockwise facet faces along z.
    r.facets[f].normal[2] = 1;
  }
  r.nfacets = static_cast<int>(facets.size());
}

TEST_F(FaceFacetsTest, TriangleCountsOfFacetsWithHoles) {
  open_progress();
  // Points 0 to 5 are a counterclockwise hexagon of radius 4; points 6 to 9 a clockwise square of
  // radius 1, turned by 0.3 so that no corner lines up with the hexagon's.
  std::vector<Uv> pts;
  for (int k = 0; k < 6; ++k) pts.push_back({4 * std::cos(2 * M_PI * k / 6), 4 * std::sin(2 * M_PI * k / 6)});
  for (int k = 0; k < 4; ++k) pts.push_back({std::cos(-2 * M_PI * k / 4 + 0.3), std::sin(-2 * M_PI * k / 4 + 0.3)});
  struct Case {
    const char* name;
    std::vector<std::vector<int>> loops;
    // A polygon of n corners gives n - 2 triangles and each hole adds 2: 6 - 2 = 4 for the
    // hexagon, 6 + 4 + 2 - 2 = 10 with the square hole.
    int triangles;
  };
  const std::vector<Case> cases = {
      {"a triangle", {{0, 2, 4}}, 1},
      {"a hexagon", {{0, 1, 2, 3, 4, 5}}, 4},
      {"a square hole in a hexagon", {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9}}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ogl_fsurf r;
    make_facets(r, pts, {c.loops});
    ASSERT_EQ(triangulate_ogl_facets(&r), 0);
    EXPECT_EQ(r.nfacets, c.triangles);
    double area = 0;
    for (int f = 0; f < r.nfacets; ++f) {
      // The triangles cut from a facet carry on its normal.
      EXPECT_EQ(r.facets[f].normal[2], 1);
      area += tri_area(r, r.facets[f].loops + 1);
    }
    double expected = 0;
    for (const auto& l : c.loops) {
      Loop loop;
      for (int k : l) loop.push_back(pts[k]);
      // The square counts negative, so the case with the hole expects the hexagon's area less 2.
      expected += loop_area(loop);
    }
    EXPECT_NEAR(area, expected, 1e-9 * expected);
    free_ogl_facets(&r);
  }
  // Ten facets that cannot be cut (a pentagram) reach the limit; the good
  // triangle after them goes.
  std::vector<Uv> star;
  // The angle advances by two fifths of a turn, so the loop joins every second corner of a
  // pentagon and crosses itself.
  for (int k = 0; k < 5; ++k) star.push_back({std::cos(4 * M_PI * k / 5), std::sin(4 * M_PI * k / 5)});
  star.insert(star.end(), {{3, 0}, {4, 0}, {3, 1}});
  ogl_fsurf one;
  make_facets(one, star, {{{0, 1, 2, 3, 4}}, {{5, 6, 7}}});
  EXPECT_EQ(triangulate_ogl_facets(&one), 0) << "one bad facet stays under the limit";
  EXPECT_EQ(one.nfacets, 1) << "the pentagram gives no triangle";
  free_ogl_facets(&one);
  std::vector<std::vector<std::vector<int>>> facets(10, {{0, 1, 2, 3, 4}});
  facets.push_back({{5, 6, 7}});
  ogl_fsurf r;
  make_facets(r, star, facets);
  EXPECT_EQ(triangulate_ogl_facets(&r), -1);
  EXPECT_EQ(r.nfacets, 0);
  free_ogl_facets(&r);
}

TEST_F(FaceFacetsTest, NodeInconsistenciesEndTheClassification) {
  open_progress();
  Face_spec spec;
  // The square surrounds (1, 1), the one node inside the 3 x 3 grid, and crosses the line u = 1 at
  // v = 0.5 and v = 1.5.
  spec.loops = {{{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}}};
  spec.uvals = {0, 1, 2};
  spec.vvals = {0, 1, 2};
  spec.edges_per_loop = 1;
  Face_records f(spec);
  face_boundary bd;
  ASSERT_EQ(build_face_boundary(f.face, f.face_id, f.edges, f.nedges, bd), 0);
  // Makes a record as the grid intersection would, halfway along its boundary segment; catid -1
  // says that it has no point number yet.
  auto crossing = [](int number, int point, double line_t, double u, double v) {
    grid_crossing r{};
    r.number = number, r.point = point, r.catid = -1, r.seg_t = 0.5, r.line_t = line_t, r.u = u, r.v = v;
    return r;
  };
  // Line (1, 0, 0) is number 9, line (1, 1, 0) number 12; point 0 runs
  // with increasing u, point 2 with decreasing u.
  struct Case {
    const char* name;
    std::vector<grid_crossing> records;
    const char* message;
  };
  // Walking up u = 1, the boundary crosses with increasing u below the node and with decreasing u
  // above it, so both crossings put the node inside. Giving the upper one the direction of segment
  // 0 makes them contradict each other, and dropping either leaves a side without an answer.
  const std::vector<Case> cases = {
      {"agreeing", {crossing(9, 0, 0.5, 1, 0.5), crossing(12, 2, 0.5, 1, 1.5)}, nullptr},
      {"disagreeing", {crossing(9, 0, 0.5, 1, 0.5), crossing(12, 0, 0.5, 1, 1.5)}, "Inconsistency in tracing facets 101\n"},
      {"lone crossing above", {crossing(12, 2, 0.5, 1, 1.5)}, "Inconsistency in tracing facets 1022\n"},
      {"lone crossing below", {crossing(9, 0, 0.5, 1, 0.5)}, "Inconsistency in tracing facets 103\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_crossings cr;
    cr.records = c.records;
    // -1 for each boundary point: none of them sits on a grid node.
    cr.snapped_record.assign(bd.npoints, -1);
    facet_grid grid;
    grid.nu = grid.nv = 3;
    const std::size_t before = progress_text().size();
    EXPECT_EQ(classify_grid_nodes(f.face, bd, bd.uv.data(), cr, grid), c.message ? -1 : 0);
    // node_table holds two numbers per node, and node (i, j) is number i * nv + j, so (1, 1) is
    // node 4 and its state is at index 8.
    if (c.message) EXPECT_NE(progress_text().find(c.message, before), std::string::npos);
    else EXPECT_EQ(grid.node_table[2 * 4], -1) << "node (1, 1) inside";
  }
}

TEST_F(FaceFacetsTest, TracingFailuresKeepTheFacetsBefore) {
  open_progress();
  face_fsurf face{};
  double U[2] = {0, 1}, V[2] = {0, 1};
  face.nuvals = face.nvvals = 2;
  face.uvals = U;
  face.vvals = V;
  face.surfid = -1;
  face_boundary bd;
  bd.npoints = 3;
  // The boundary lies below the cell, so it gives the tracing no crossings of its own; what it
  // meets comes from the records of each case.
  bd.uv = {0.2, -0.5, 0.8, -0.5, 0.5, -0.2};
  bd.markers = {-1, 1, 1};
  facet_grid grid;
  grid.nu = grid.nv = 2;
  grid.nodes.assign(4, grid_node{});
  grid.cells.assign(1, grid_cell{});
  grid.cells[0].du = grid.cells[0].dv = 1;
  grid.cells[0].nlow[2] = grid.cells[0].nup[2] = 1;
  grid.assignment.assign(2 * 3 + 1, 0);
  // Catids 0 to 3 are the nodes (0, 0), (0, 1), (1, 0), (1, 1), v running fastest; catid 4 is the
  // crossing at (0.5, 0).
  std::vector<double> uv = {0, 0, 0, 1, 1, 0, 1, 1, 0.5, 0};
  struct Case {
    const char* name;
    // Pairs of state and catid, one per node. In the first case the states are all -1, inside, but
    // node (0, 1) has no catid. That node belongs to the upper triangle, so the lower one is
    // already traced when the error comes.
    std::vector<int> node_table;
    std::vector<grid_crossing> records;
    const char* message;
    int facets;
  };
  // The one crossing of its case: the trace starts there and finds no second crossing to leave by,
  // so no facet is finished.
  grid_crossing entry{};
  entry.number = 1;  // the bottom of the cell
  entry.point = 0;
  entry.catid = 4;
  entry.seg_t = 0.5;
  entry.line_t = 0.5;
  entry.u = 0.5;
  entry.prev[1] = -1;
  entry.next[1] = -1;
  const std::vector<Case> cases = {
      {"a corner without catid", {-1, 0, -1, -1, -1, 2, -1, 3}, {}, "Tracing error 208\n", 1},
      {"an entry that never closes", {-2, 0, -2, 1, -2, 2, -2, 3}, {entry}, "Tracing facet error 204\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.node_table = c.node_table;
    grid_crossings cr;
    cr.records = c.records;
    cr.snapped_record.assign(3, -1);
    ogl_fsurf buffer;
    init_ogl_facets(&buffer);
    // Room for the five points but for no facet, with a step of 4, so the first traced facet makes
    // the facet array grow.
    ASSERT_EQ(alloc_points_array(&buffer, 5, 0, 4), 0);
    buffer.npoints = 5;
    const std::size_t before = progress_text().size();
    EXPECT_EQ(trace_grid_facets(&face, 1, bd, cr, grid, uv.data(), &buffer), -1);
    EXPECT_NE(progress_text().find(c.message, before), std::string::npos);
    EXPECT_EQ(buffer.nfacets, c.facets);
    free_polygon_buffer(&buffer);
    EXPECT_EQ(buffer.points, nullptr);
    EXPECT_EQ(buffer.nfacets, 0);
  }
}

// Damaged records end with a result, never a crash or a hang.
TEST_F(FaceFacetsTest, DamagedRecordsEndTheFace) {
  open_progress();
  const Loop square = {{0.3, 0.35}, {3.7, 0.3}, {3.65, 3.7}, {0.35, 3.6}};
  struct Case {
    const char* name;
    std::function<void(Face_records&)> damage;
    std::vector<Loop> loops;
    // The results that are accepted; the boundary through many nodes may either succeed or end
    // with -2.
    std::vector<int> results;
  };
  const std::vector<Case> cases = {
      {"an edge row beyond the array", [](Face_records& f) { f.face->edges[f.nedges] = 50; }, {square}, {-1}},
      {"more uses than edges", [](Face_records& f) { f.face->nedges[0] = -3; }, {square}, {-1}},
      {"a one-point loop", [](Face_records&) {}, {{{1.5, 1.5}}}, {0}},
      {"a boundary through many nodes", [](Face_records&) {}, {{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}}}, {0, -2}},
      {"a grid not ascending", [](Face_records& f) { f.face->uvals[2] = f.face->uvals[1]; }, {square}, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Face_spec spec;
    spec.loops = c.loops;
    spec.uvals = steps(0, 4, 5);
    spec.vvals = steps(0, 4, 5);
    Face_records f(spec);
    // The damage is done to the finished records, after the builder has made a consistent face
    // from the spec.
    c.damage(f);
    Fsurf out;
    const int r = run_face(f, out);
    EXPECT_NE(std::find(c.results.begin(), c.results.end(), r), c.results.end()) << r;
  }
}

TEST_F(FaceFacetsTest, AppendMovesFacetsAndFreeingClearsCounts) {
  open_progress();
  ogl_fsurf a, b;
  make_facets(a, {{0, 0}, {1, 0}, {0, 1}}, {{{0, 1, 2}}});
  make_facets(b, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}, {{{0, 1, 2}}, {{1, 3, 2}}});
  // The source comes first and the destination second: b's points and facets go to the end of a.
  ASSERT_EQ(append_ogl_fsurf(&b, &a), 0);
  EXPECT_EQ(a.npoints, 7);
  EXPECT_EQ(a.nfacets, 3);
  // b's second facet starts with its point 1, which became 1 + 3 = 4 because a held three points
  // before.
  EXPECT_EQ(a.facets[2].loops[1], 4);
  EXPECT_EQ(a.uv[2 * 6], 2);
  // The list moved to a, and b gives up its pointer; otherwise freeing both would release it
  // twice.
  EXPECT_EQ(b.facets[0].loops, nullptr);
  // A source with points but no facets appends nothing.
  ogl_fsurf c;
  make_facets(c, {{5, 5}}, {});
  ASSERT_EQ(append_ogl_fsurf(&c, &a), 0);
  EXPECT_EQ(a.npoints, 7);
  // A destination that cannot grow stays as it was.
  free_ogl_facets(&c);
  make_facets(c, {{5, 5}, {6, 5}, {5, 6}}, {{{0, 1, 2}}});
  // The fault is set just before the append and lifted right after it, so the allocations of the
  // steps around it are untouched.
  gco_alloc_fail_after(0, 1);
  EXPECT_EQ(append_ogl_fsurf(&c, &a), -1);
  gco_alloc_faults_off();
  EXPECT_EQ(a.npoints, 7);
  EXPECT_EQ(a.nfacets, 3);
  EXPECT_NE(progress_text().find(" for ogl facetted surface points update\n"), std::string::npos);
  free_ogl_facets(&a);
  EXPECT_EQ(a.npoints, 0);
  EXPECT_EQ(a.nfacets, 0);
  EXPECT_EQ(a.point_capacity, 0);
  EXPECT_EQ(a.facet_capacity, 0);
  // Appending to a freed record is safe.
  ASSERT_EQ(append_ogl_fsurf(&c, &a), 0);
  // The three points are those of c, which shows that the failed append left the source whole as
  // well.
  EXPECT_EQ(a.npoints, 3);
  free_ogl_facets(&a);
  free_ogl_facets(&b);
  free_ogl_facets(&c);
}

}  // namespace

namespace {

// Half the length of the cross product of two sides, added up without a sign: the direction of a
// triangle does not matter, while a triangle laid twice would count twice. It reads three corners
// from each facet, so the facets must already be triangles.
double facet_area_3d(const ogl_fsurf& r) {
  double total = 0;
  for (int f = 0; f < r.nfacets; ++f) {
    const int* t = r.facets[f].loops + 1;
    const double* a = &r.points[3 * t[0]];
    const double* b = &r.points[3 * t[1]];
    const double* c = &r.points[3 * t[2]];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    total += 0.5 * std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
  }
  return total;
}

// The faces of B-rep solids prepared by the solid's edge string steps: a
// plane gets its one-cell grid around its curves, every face facets
// without failure and the facets cover the solid's area.
TEST_F(FaceFacetsTest, PreparedSolidFacesCoverTheSolid) {
  open_progress();
  struct Case {
    const char* name;
    std::function<Brep_fixture_ids(Test_block&)> build;
    // The tolerance is a fraction of the area: six faces of 10 by 10 give 600, checked to within
    // 600 * 1e-9.
    double area, tolerance;
  };
  const std::vector<Case> cases = {
      {"cube", [](Test_block& b) { return add_cube_brep(b, 10.0); }, 600, 1e-9},
      {"square sheet", [](Test_block& b) { return add_square_sheet(b, 10.0); }, 100, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_facet_tolerance(0.01);
    Test_block block(64);
    const Brep_fixture_ids ids = c.build(block);
    facet_test::Solid_tables t;
    facet_test::build_solid_tables(block.block(), ids, t);
    // The faces are facetted from the edge strings in these tables, so the steps that fill them
    // must have succeeded first.
    ASSERT_EQ(facet_test::run_edge_string_steps(block.block(), t), 0);
    double area = 0;
    for (int f = 0; f < t.nfaces(); ++f) {
      SCOPED_TRACE(f);
      // A copy of the row: the call sets and clears its grid lists, and the table's own row keeps
      // its values.
      face_fsurf row = t.faces[f];
      const bool plane = row.surftype == GCO_PLANE;
      Fsurf out;
      const std::size_t before = progress_text().size();
      ASSERT_EQ(facet_face_fsurf(block.block(), &row, t.face_ids[f], t.edges, t.nedges(), &out.r), 0)
          << progress_text().substr(before);
      EXPECT_GT(out.r.nfacets, 0);
      if (plane) {
        EXPECT_EQ(row.nuvals, 0) << "the lists made for the face are freed";
        EXPECT_EQ(row.uvals, nullptr);
      }
      area += facet_area_3d(out.r);
    }
    EXPECT_NEAR(area, c.area, c.tolerance * c.area);
  }
}

// A plane's grid is one cell around its curves with a margin of 1 per cent.
TEST_F(FaceFacetsTest, PlaneGridIsOneCellAroundItsCurves) {
  open_progress();
  Test_block block(64);
  const Brep_fixture_ids ids = add_square_sheet(block, 10.0);
  facet_test::Solid_tables t;
  facet_test::build_solid_tables(block.block(), ids, t);
  ASSERT_EQ(t.faces[0].surftype, GCO_PLANE);
  double box[4];
  ASSERT_EQ(uv_box_of_face_curves(static_cast<const FACE*>(block[ids.faces[0]].entity), box), 0);
  ASSERT_EQ(face_facet_grid_values(block.block(), 0, t.faces, 0.01), 0);
  ASSERT_EQ(t.faces[0].nuvals, 2);
  ASSERT_EQ(t.faces[0].nvvals, 2);
  // The box is laid out as lowest u, lowest v, highest u, highest v. A width of 10 puts the grid
  // values 0.1 outside the curves on either side.
  const double wu = box[2] - box[0], wv = box[3] - box[1];
  EXPECT_DOUBLE_EQ(t.faces[0].uvals[0], box[0] - 0.01 * wu);
  EXPECT_DOUBLE_EQ(t.faces[0].uvals[1], box[2] + 0.01 * wu);
  EXPECT_DOUBLE_EQ(t.faces[0].vvals[0], box[1] - 0.01 * wv);
  EXPECT_DOUBLE_EQ(t.faces[0].vvals[1], box[3] + 0.01 * wv);
}

// The points buffer grows by its step, or by step and request when the
// request is not smaller than the step; facets likewise.
TEST_F(FaceFacetsTest, BuffersGrowByStepOrStepAndRequest) {
  open_progress();
  ogl_fsurf buffer, record;
  init_ogl_facets(&buffer);
  init_ogl_facets(&record);
  // Four points, two facets and a step of 10.
  ASSERT_EQ(alloc_points_array(&buffer, 4, 2, 10), 0);
  ASSERT_EQ(init_ogl_fsurf_points(&record, 4), 0);
  EXPECT_EQ(record.growth, 1);
  // The count is set by hand to make the buffer look full, as it is before each growth below; no
  // points are stored.
  buffer.npoints = 4;
  ASSERT_EQ(grow_point_buffer(&buffer, &record, 3), 0);
  // The request of 3 is below the step of 10, so the capacity grows by the step alone: 4 + 10 =
  // 14. The record grows along with the buffer.
  EXPECT_EQ(buffer.point_capacity, 14);
  EXPECT_EQ(record.point_capacity, 14);
  buffer.npoints = 14;
  ASSERT_EQ(grow_point_buffer(&buffer, &record, 12), 0);
  // 12 is not below 10, so both are added: 14 + 10 + 12 = 36.
  EXPECT_EQ(buffer.point_capacity, 14 + 10 + 12);
  buffer.nfacets = 2;
  ASSERT_EQ(grow_facet_arrays(&buffer, 1), 0);
  EXPECT_EQ(buffer.facet_capacity, 12);
  buffer.nfacets = 12;
  ASSERT_EQ(grow_facet_arrays(&buffer, 10), 0);
  // A request equal to the step already counts as not smaller: 12 + 10 + 10 = 32.
  EXPECT_EQ(buffer.facet_capacity, 12 + 10 + 10);
  // The last new slot has a null list, so freeing or filling it does not meet a stray pointer.
  EXPECT_EQ(buffer.facets[31].loops, nullptr);
  gco_alloc_fail_after(0, 10);
  EXPECT_EQ(grow_facet_arrays(&buffer, 40), -1);
  gco_alloc_faults_off();
  EXPECT_EQ(buffer.facet_capacity, 32) << "the facets held stay";
  EXPECT_NE(progress_text().find("Current allocation 32 facets, require 40 additional facets\n"), std::string::npos);
  // The facets were counted but never filled, so the count goes back to 0 before the buffer is
  // freed.
  buffer.nfacets = 0;
  free_polygon_buffer(&buffer);
  free_ogl_facets(&record);
}

// The meetings of a boundary with a 3 x 3 grid of unit cells.
TEST_F(FaceFacetsTest, BoundaryMeetsTheGridOnce) {
  open_progress();
  face_fsurf face{};
  double U[3] = {0, 1, 2}, V[3] = {0, 1, 2};
  face.nuvals = face.nvvals = 3;
  face.uvals = U;
  face.vvals = V;
  // A point on node (1, 1) within 1 per cent of the tolerance, a segment
  // along the u line 1 through node (1, 2), and segments crossing lines.
  std::vector<double> uv = {1 + 1e-6, 1, 1.6, 0.3, 1.7, 2.6, 1, 2.3, 1, 1.7};
  // A single loop: -1 on its first point, 1 on the others.
  std::vector<int> markers = {-1, 1, 1, 1, 1};
  double tu = 0.01, tv = 0.01;
  grid_crossings cr;
  ASSERT_EQ(intersect_boundary_with_grid(&face, uv.data(), 5, markers, &tu, &tv, cr), 0);
  ASSERT_GE(cr.nsnapped, 1);
  // Records on a node have a negative number, -(i * 3 + j) * 3 with three v values here, which is
  // -12 for (1, 1). The snapped points come before the crossings in the list.
  EXPECT_EQ(cr.records[0].number, -(1 * 3 + 1) * 3) << "node (1, 1)";
  EXPECT_EQ(uv[0], 1) << "snapped";
  int at_node = 0, along = 0;
  for (const grid_crossing& r : cr.records) {
    if (r.number == -(1 * 3 + 1) * 3) ++at_node;
    // The further -1 marks a boundary running along the u line through the node: -(1 * 3 + 2) * 3
    // - 1 = -16 for (1, 2).
    if (r.number == -(1 * 3 + 2) * 3 - 1) ++along;
  }
  EXPECT_EQ(at_node, 1) << "the segments through the node record no second crossing";
  EXPECT_EQ(along, 1) << "the segment along the u line meets node (1, 2) running along it";
  // The crossings of each segment run along it, each vector to its
  // neighbours.
  for (int k = 0; k < 5; ++k) {
    // first[k] counts from the end of the snapped records, so their number has to be added to
    // reach segment k's crossings.
    const int first = cr.nsnapped + cr.first[k];
    for (int q = 0; q < cr.counts[k]; ++q) {
      const grid_crossing& r = cr.records[first + q];
      EXPECT_EQ(r.point, k);
      if (q > 0) {
        const grid_crossing& p = cr.records[first + q - 1];
        // Strictly increasing, so a segment does not record one place twice.
        EXPECT_LT(p.seg_t, r.seg_t);
        EXPECT_NEAR(r.prev[0], r.u - p.u, 1e-12);
        EXPECT_NEAR(p.next[1], r.v - p.v, 1e-12);
      }
    }
  }
  // Two points closer than the tolerance box shrink it.
  std::vector<double> close = {0.5, 0.5, 0.505, 0.5001, 1.5, 0.5, 1.5, 1.5};
  std::vector<int> m4 = {-1, 1, 1, 1};
  // Set again because the call takes the tolerances by pointer and may shrink them.
  tu = tv = 0.01;
  ASSERT_EQ(intersect_boundary_with_grid(&face, close.data(), 4, m4, &tu, &tv, cr), 0);
  // The first two points are 0.005 apart in u. Half of that would make their boxes touch; 0.9 of
  // the half, 0.00225, keeps a gap between them.
  EXPECT_NEAR(tu, 0.9 * 0.005 / 2, 1e-12);
}

// A degenerate cell takes the surface normal; where that fails too the
// normal is (1, 0, 0) with one warning.
TEST_F(FaceFacetsTest, DegenerateCellsTakeAFallbackNormal) {
  open_progress();
  Test_block block(8);
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
  // The second axis is the zero vector, so the grid points fall on one line and the cells have no
  // area.
  const int flat = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, x, zero));
  // A sphere of radius 0, whose grid points all coincide.
  const int point = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 0.0, o, x, z));
  face_fsurf face{};
  double U[3] = {0, 0.5, 1}, V[3] = {0, 1, 2};
  face.nuvals = face.nvvals = 3;
  face.uvals = U;
  face.vvals = V;
  for (const int s : {flat, point}) {
    SCOPED_TRACE(s);
    face.surfid = s;
    facet_grid grid;
    const std::size_t before = progress_text().size();
    ASSERT_EQ(eval_facet_grid(block.block(), &face, grid), 0);
    const std::string text = progress_text().substr(before);
    double n[3];
    const double at[2] = {0, 0};
    // Whether the surface has a normal is asked here rather than assumed, and the expected warning
    // and cell normals follow from the answer.
    const bool normal = eval_surface_normal(block.block(), s, at, n) == 0;
    const std::size_t first = text.find("  Warning - facet normal evaluation error on surface");
    EXPECT_EQ(first == std::string::npos, normal);
    if (!normal) {
      // Ten characters past the start of the first message is just beyond its own word Warning, so
      // a match there would be a second one.
      EXPECT_EQ(text.find("Warning", first + 10), std::string::npos) << "warned once";
    }
    for (const grid_cell& c : grid.cells) {
      EXPECT_EQ(c.nlow[0], normal ? n[0] : 1);
      EXPECT_EQ(c.nup[2], normal ? n[2] : 0);
    }
  }
}

// Where a cylinder strays from the chord between two boundary points,
// points are added at the grid u values between them.
TEST_F(FaceFacetsTest, RefinementAddsPointsAtGridValues) {
  open_progress();
  Face_spec spec;
  spec.surface = Face_surface::cylinder;
  spec.loops = {{{0.2, 0.3}, {2.7, 2.6}, {0.3, 2.8}}};
  spec.uvals = steps(0, 3, 7);
  spec.vvals = steps(0, 3, 7);
  spec.edges_per_loop = 3;
  Face_records f(spec);
  face_boundary bd;
  ASSERT_EQ(build_face_boundary(f.face, f.face_id, f.edges, f.nedges, bd), 0);
  ASSERT_EQ(bd.npoints, 3);
  ASSERT_EQ(refine_boundary_at_grid_lines(f.block(), f.face, 0.01, bd), 0);
  // The long diagonal from (0.2, 0.3) to (2.7, 2.6) passes grid values
  // 0.5 to 2.5; the other two edges run nearly along v or along u.
  ASSERT_GT(bd.npoints, 3);
  // The edges after the refined one start later by the points added.
  double last_u = 0.2;
  // edge_starts[1] is the place where the second edge begins, and its sign is dropped to use it as
  // an index. The points between 0 and it are those added to the first edge.
  for (int k = 1; k < std::abs(bd.edge_starts[1]); ++k) {
    const double u = bd.uv[2 * k];
    // Multiples of 0.5 are exact in binary, so the remainder is 0; a value slightly below a
    // multiple would leave almost 0.5 and fail.
    EXPECT_NEAR(std::fmod(u, 0.5), 0, 1e-12) << "at a grid value";
    EXPECT_GT(u, last_u);
    EXPECT_GT(bd.uv[2 * k + 1], 0.3);
    EXPECT_LT(bd.uv[2 * k + 1], 2.6);
    // An added point belongs to no numbered point yet.
    EXPECT_EQ(bd.catids[k], -1);
    last_u = u;
  }
  // The second edge still begins at its own first corner, which shows that its start was moved by
  // as many places as points were added.
  EXPECT_DOUBLE_EQ(bd.uv[2 * std::abs(bd.edge_starts[1])], 2.7);
  EXPECT_DOUBLE_EQ(bd.uv[2 * std::abs(bd.edge_starts[1]) + 1], 2.6);
}

}  // namespace
