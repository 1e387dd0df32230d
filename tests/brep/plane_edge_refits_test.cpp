// Refits of edges against a neighbouring plane.
#include "geometry/solidfix/plane_edge_refits.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/eval/reverse.h"
#include "tests/support/block_builder.h"
#include "tests/brep/shared_edge_fixture.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {

// Builds small blocks holding one edge between a plane and a neighbouring surface, runs a refit on
// them and checks the poles, curve points and return codes left behind. The first tests use the
// fixture's psurface, whose v = 0 side runs beside the plane y = 0: they shift vertices or poles,
// describe the edge in an EDGE_CHECK_REC and read the block again after the call. The later ones
// assemble a tabulated cylinder, plane, curve, edge and vertices by hand and fill vertices_
// themselves, because the record's start_vertex and end_vertex index that array. In these tests 0
// means the refit was carried out and -1 that it was refused.
class PlaneEdgeRefitsTest : public Shared_edge_test {
 protected:
  // The shared edge with its form and distance on the psurface side.
  EDGE_CHECK_REC shared_edge(const Brep_fixture_ids& ids, int corner0, int corner1) {
    // The base class name is needed here: an unqualified call would pick this method again and
    // recurse without end.
    EDGE_CHECK_REC e = Shared_edge_test::shared_edge(ids, corner0, corner1);
    // The poles of the V_MIN side are rows[0], which is why the tests below read that row. The
    // distance of 0.01 also limits how far project_psurf_edge_to_plane may move a pole, to 2 *
    // 0.01 = 0.02.
    e.form1 = FORM_V_MIN;
    e.distance1 = 0.01;
    return e;
  }
};

// The cast does not check the entity type, so slot surfaces[0] must hold a psurface.
PSURFACE* psurface(Test_block& b, const Brep_fixture_ids& ids) {
  return static_cast<PSURFACE*>(b[ids.surfaces[0]].entity);
}

std::array<double, 3> surface_at(PSURFACE* s, double u, double v) {
  const double uv[2] = {u, v};
  double p[3];
  // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest return without a value and so
  // compile only in void functions.
  EXPECT_EQ(eval_psurface_point(s, 1, uv, p), 0);
  return {p[0], p[1], p[2]};
}

void move_vertex(Test_block& b, int id, std::array<double, 3> p) {
  // Only the vertex's own point changes. The edge's curve and the surface stay where they were,
  // which opens the gap the refit has to close.
  auto* v = static_cast<VERTEX*>(b[id].entity);
  for (int k = 0; k < 3; ++k) v->org[k] = p[static_cast<std::size_t>(k)];
}

// The start and the end of the edge's curve.
std::array<double, 6> curve_ends(Test_block& b, int curve) {
  // Entries 0 to 2 are x, y, z of the start and 3 to 5 those of the end, so ends[0] and ends[3]
  // compare the two x values.
  std::array<double, 6> ends{};
  EXPECT_EQ(eval_gco_curve_ends(b.block(), curve, ends.data()), 0);
  return ends;
}

TEST_F(PlaneEdgeRefitsTest, ControlNetCutByThePlaneWithItsCornersOnTheVertices) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "old curve reversed" : "old curve along the edge");
    Test_block b;
    const Brep_fixture_ids ids = add_psurface_beside_plane(b);
    PSURFACE* s = psurface(b, ids);
    // The vertices a little off the corners, as a vertex fix leaves them.
    move_vertex(b, ids.vertices[0], {0.0, 0.0005, 0.0001});
    move_vertex(b, ids.vertices[1], {3.0, -0.0005, 0.3 * std::sin(3.0)});
    if (reversed) reverse_curve(&b[ids.curves[0]]);
    // Pole c leaves its x at index 2c and its z at 2c + 1. These are the stored values without
    // s->origin, and the comparison further down leaves the origin out as well.
    const std::vector<double> before = [&] {
      std::vector<double> xz;
      for (int c = 0; c < 6; ++c) xz.insert(xz.end(), {s->rows[0][c][0], s->rows[0][c][2]});
      return xz;
    }();
    const EDGE_CHECK_REC e = shared_edge(ids, 1, 2);
    ASSERT_EQ(fix_psurf_plane_edge(b.block(), e, vertices_.data(), ids.surfaces[1], ids.surfaces[0], FORM_V_MIN), 0);
    // Fetched from the slot again, so that the checks read what the block holds after the refit
    // and not a pointer taken before it.
    s = psurface(b, ids);
    const double* v0 = static_cast<VERTEX*>(b[ids.vertices[0]].entity)->org;
    const double* v1 = static_cast<VERTEX*>(b[ids.vertices[1]].entity)->org;
    for (int k = 0; k < 3; ++k) {
      // Exact equality: each corner pole has to land on its vertex, here at y = 0.0005 and
      // -0.0005, and not on the plane like the poles between them.
      EXPECT_EQ(s->rows[0][0][k] + s->origin[k], v0[k]);
      EXPECT_EQ(s->rows[0][5][k] + s->origin[k], v1[k]);
    }
    // The interior poles slid along the net (constant x and z) onto y = 0.
    for (int c = 1; c < 5; ++c) {
      EXPECT_NEAR(s->rows[0][c][1] + s->origin[1], 0.0, 1e-12) << c;
      EXPECT_NEAR(s->rows[0][c][0], before[2 * static_cast<std::size_t>(c)], 1e-12);
      EXPECT_NEAR(s->rows[0][c][2], before[2 * static_cast<std::size_t>(c) + 1], 1e-12);
    }
    // The edge runs along the v = 0 iso curve in its old direction.
    ASSERT_EQ(b[ids.curves[0]].header->entity_type, GCO_PCURVE);
    const std::array<double, 6> ends = curve_ends(b, ids.curves[0]);
    EXPECT_NEAR(ends[0], reversed ? 3.0 : 0.0, 1e-9);
    EXPECT_NEAR(ends[3], reversed ? 0.0 : 3.0, 1e-9);
    // Half of the curve is u = 1.5 in either direction, so this check needs no case for the
    // reversed curve. With degree 3 and knots 0, 1, 2, 3 only poles 1 to 4 act at u = 1.5; the
    // corner poles off the plane have no weight there, and y must be 0.
    const std::array<double, 3> mid = surface_at(s, 1.5, 0.0);
    const double half = 0.5;
    double p[3];
    ASSERT_EQ(eval_gco_curve(b.block(), ids.curves[0], 1, &half, 1, p), 0);
    EXPECT_NEAR(p[1], mid[1], 1e-9);
    EXPECT_NEAR(p[1], 0.0, 1e-9);
  }
}

TEST_F(PlaneEdgeRefitsTest, PoleLineAlongThePlaneLeavesTheSurfaceUnchanged) {
  Test_block b;
  const Brep_fixture_ids ids = add_psurface_beside_plane(b);
  PSURFACE* s = psurface(b, ids);
  // Pole 2 of the next row straight above pole 2 of the side, in x.
  s->rows[1][2][0] = s->rows[0][2][0] + 1;
  // With equal y the line from the side pole to the pole above it runs parallel to the plane y =
  // 0. It never meets the plane, so there is no point to slide pole 2 to.
  s->rows[1][2][1] = s->rows[0][2][1];
  s->rows[1][2][2] = s->rows[0][2][2];
  // Four doubles for each of the 12 poles, 48 in all. Poles 0 and 1 come before the one that
  // fails, so a refit that stored poles as it went would show up in the comparison.
  std::vector<double> before;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 6; ++c) before.insert(before.end(), s->rows[r][c], s->rows[r][c] + 4);
  const EDGE_CHECK_REC e = shared_edge(ids, 1, 2);
  EXPECT_EQ(fix_psurf_plane_edge(b.block(), e, vertices_.data(), ids.surfaces[1], ids.surfaces[0], FORM_V_MIN), -1);
  std::vector<double> after;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 6; ++c) after.insert(after.end(), s->rows[r][c], s->rows[r][c] + 4);
  EXPECT_EQ(after, before);
  EXPECT_EQ(b[ids.curves[0]].header->entity_type, GCO_PCURVE);
}

TEST_F(PlaneEdgeRefitsTest, SidePolesMovedOntoThePlaneWithTheirTaper) {
  // Side poles 0 to 5 at u 0, 0.6 ... 3 (knots 0 0 0 1 2 3 3 3, degree 3);
  // the interior ones 0.004 off the plane.  Factors of each pole's move.
  struct Case {
    std::string name;
    double u0, u1;  // the vertices' u on the side
    double g;       // the edge's largest distance
    std::array<double, 6> factor;
  } cases[] = {
      {"whole side", 0.0, 3.0, 0.01, {1, 1, 1, 1, 1, 1}},
      {"whole side, clamped", 0.0, 3.0, 0.001, {1, 1, 1, 1, 1, 1}},
      {"at the side's start", 0.0, 1.4, 0.01, {1, 1.0, 0.8, 0.6, 0, 0}},
      {"at the side's end", 1.6, 3.0, 0.01, {0, 0.6, 0.8, 1.0, 1, 1}},
      {"inside the side", 1.2, 1.8, 0.01, {0, 1, 1, 1, 0, 0}},
      // No knot lies beyond the edge's lower end: the untapered move.
      {"closing on the side's end", 3.0, 3.0, 0.01, {0, 0, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const Brep_fixture_ids ids = add_psurface_beside_plane(b);
    PSURFACE* s = psurface(b, ids);
    // Placing the vertices on the side at u0 and u1 sets the stretch the edge covers; the poles
    // themselves are not touched before the refit.
    move_vertex(b, ids.vertices[0], surface_at(s, c.u0, 0));
    move_vertex(b, ids.vertices[1], surface_at(s, c.u1, 0));
    // The plane is y = 0, so the pole's y with the origin added back is its signed distance from
    // the plane.
    std::array<double, 6> y{};
    for (int k = 0; k < 6; ++k) y[static_cast<std::size_t>(k)] = s->rows[0][k][1] + s->origin[1];
    EDGE_CHECK_REC e = shared_edge(ids, 0, 0);
    // Replaces the 0.01 set by shared_edge, so each case has its own limit on the move.
    e.distance1 = c.g;
    project_psurf_edge_to_plane(b.block(), ids.surfaces[0], FORM_V_MIN, ids.surfaces[1], e);
    s = psurface(b, ids);
    for (int k = 0; k < 6; ++k) {
      // The move is the whole distance to the plane, held within 2g either way. A pole 0.004 off
      // moves all the way for g = 0.01 (limit 0.02), but only 0.002 for g = 0.001 and stays 0.002
      // off.
      const double moved = std::fmax(-2 * c.g, std::fmin(2 * c.g, y[static_cast<std::size_t>(k)]));
      // The factor scales the move after the limit: at 0.8 a pole 0.004 off moves 0.0032 and keeps
      // 0.0008. A factor of 0 means the pole must stay in place.
      EXPECT_NEAR(s->rows[0][k][1] + s->origin[1], y[static_cast<std::size_t>(k)] - c.factor[static_cast<std::size_t>(k)] * moved,
                  1e-8)
          << k;
    }
  }
}

TEST_F(PlaneEdgeRefitsTest, WholeSideRefitGivesTheEdgeTheSideIsoCurve) {
  Test_block b;
  const Brep_fixture_ids ids = add_psurface_beside_plane(b);
  // The old curve now starts at x = 3. The new curve must keep that direction, which the end
  // checks below confirm with 3 first and 0 second.
  reverse_curve(&b[ids.curves[0]]);
  const EDGE_CHECK_REC e = shared_edge(ids, 1, 2);
  ASSERT_EQ(project_psurf_edge_to_plane(b.block(), ids.surfaces[0], FORM_V_MIN, ids.surfaces[1], e), 0);
  // Eleven even fractions of the curve, both ends included, because a curve could touch the plane
  // at its ends and still leave it in between.
  for (int i = 0; i <= 10; ++i) {
    const double t = i / 10.0;
    double p[3];
    ASSERT_EQ(eval_gco_curve(b.block(), ids.curves[0], 1, &t, 1, p), 0);
    EXPECT_NEAR(p[1], 0.0, 1e-12);
  }
  const std::array<double, 6> ends = curve_ends(b, ids.curves[0]);
  EXPECT_NEAR(ends[0], 3.0, 1e-9);
  EXPECT_NEAR(ends[3], 0.0, 1e-9);
}

TEST_F(PlaneEdgeRefitsTest, RefitsRefuseAFormOffTheSides) {
  Test_block b;
  const Brep_fixture_ids ids = add_psurface_beside_plane(b);
  // The record itself still carries FORM_V_MIN, a valid side, so each refusal below has to come
  // from the form passed as an argument.
  const EDGE_CHECK_REC e = shared_edge(ids, 1, 2);
  EXPECT_EQ(project_psurf_edge_to_plane(b.block(), ids.surfaces[0], FORM_U_ISO, ids.surfaces[1], e), -1);
  EXPECT_EQ(replace_edge_by_psurf_iso(b.block(), ids.surfaces[0], FORM_GENERAL, e), -1);
  EXPECT_EQ(fix_psurf_plane_edge(b.block(), e, vertices_.data(), ids.surfaces[1], ids.surfaces[0], FORM_V_ISO), -1);
}

TEST_F(PlaneEdgeRefitsTest, EdgeCoverageOfTheSide) {
  struct Case {
    double u0, u1;
    int flags;
  } cases[] = {{0.02, 2.98, 3}, {0.0, 2.1, 1}, {0.9, 3.0, 2}, {0.6, 2.4, 0}};
  for (const Case& c : cases) {
    Test_block b;
    const Brep_fixture_ids ids = add_psurface_beside_plane(b);
    PSURFACE* s = psurface(b, ids);
    move_vertex(b, ids.vertices[0], surface_at(s, c.u0, 0));
    move_vertex(b, ids.vertices[1], surface_at(s, c.u1, 0));
    // None of the cases expects -1, so a call that returns 0 without writing the flags fails the
    // comparison.
    int flags = -1;
    const EDGE_CHECK_REC e = shared_edge(ids, 1, 2);
    ASSERT_EQ(check_edge_side_coverage(b.block(), ids.surfaces[0], FORM_V_MIN, e, &flags), 0);
    EXPECT_EQ(flags, c.flags) << c.u0 << " " << c.u1;
  }
}

// A tabulated cylinder: the polyline generator (0, 0, 0), (1, 0, 0.5),
// (2, 0, 0) swept along `sweep`.
TCYLINDER* polyline_tcylinder(std::array<double, 3> sweep) {
  const double gen[9] = {0, 0, 0, 1, 0, 0.5, 2, 0, 0};
  // The directrix is a line from the origin to the sweep vector, so the vector's length is the
  // length of the sweep.
  const double dir[6] = {0, 0, 0, sweep[0], sweep[1], sweep[2]};
  STRING* g = create_string(STRING_ITEM_POINTS_ADDRESS, 3, gen, STRING_ITEM_END);
  STRING* d = create_string(STRING_ITEM_LINE_ADDRESS, dir, STRING_ITEM_END);
  // create_tcylinder takes the address of a void pointer for each curve, and a STRING** does not
  // convert to void**, hence these two variables.
  void* held_d = d;
  void* held_g = g;
  TCYLINDER* t = create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 1.0, static_cast<int>(GCO_STRING), &held_d,
                                  static_cast<int>(GCO_STRING), &held_g);
  free_string(&g);
  free_string(&d);
  return t;
}

// Slot numbers in the block, not pointers; the entity behind each is looked up when it is needed.
struct Tcyl_edge {
  int plane, tcyl, curve, edge, v0, v1;
};

// A plane through the origin with normal n, a tabulated cylinder and one
// edge between them of the given curve.
Tcyl_edge add_tcyl_edge(Test_block& b, std::array<double, 3> n, TCYLINDER* tcyl, int curve_type, void* curve,
                        std::array<double, 3> p0, std::array<double, 3> p1) {
  Tcyl_edge t{};
  const double org[3] = {0, 0, 0};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // Callers may pass a normal of any length but zero. The array is a by-value copy, so the
  // caller's own normal keeps its length.
  for (double& x : n) x /= len;
  // In-plane vectors square to n.
  double u[3] = {n[1], -n[0], 0};
  // The first choice (n1, -n0, 0) shrinks to nothing as n nears the z axis and could not be
  // normalised. Beyond 0.9 the vector (1, 0, -n0 / n2) is used instead; its product with n is n0 -
  // n0 = 0.
  if (std::fabs(n[2]) > 0.9) u[0] = 1, u[1] = 0, u[2] = -n[0] / n[2];
  const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& x : u) x /= ul;
  // The cross product of two unit vectors at right angles already has length 1, so v needs no
  // scaling.
  const double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
  t.plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], 0.0, org, u, v));
  t.tcyl = b.add(GCO_TCYLINDER, tcyl);
  t.curve = b.add(curve_type, curve);
  const int faces[2] = {-1, -1};
  // The edge names its vertices before they exist. This relies on the block giving out consecutive
  // slots: curve, then edge, then the two vertices. An entity added in between would make these
  // numbers wrong.
  const int verts[2] = {t.curve + 2, t.curve + 3};
  t.edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, t.curve, 0, faces, verts));
  t.v0 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p0.data(), 0, 1, &t.edge));
  t.v1 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p1.data(), 0, 1, &t.edge));
  return t;
}

TEST_F(PlaneEdgeRefitsTest, TcylinderSweptAlongThePlaneAttachesAStringRuling) {
  // The sweep direction's cosine with the plane's normal is 0.0005.
  const std::array<double, 3> sweep{0.0005, std::sqrt(1 - 0.0005 * 0.0005), 0};
  // Both curve types meet the same surfaces and vertices. The string is expected to be replaced by
  // a ruling, the conic to be refused.
  for (const int type : {GCO_STRING, GCO_CONIC}) {
    Test_block b;
    const double pts[6] = {0, 0, 0, 0, 1, 0};
    void* curve = nullptr;
    if (type == GCO_STRING) {
      curve = create_string(STRING_ITEM_LINE_ADDRESS, pts, STRING_ITEM_END);
    } else {
      const double centre[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      curve = create_conic(CONIC_MODE_ARC, centre, 1.0, 0.0, 1.0, frame);
    }
    // The vertices lie in the plane x = 0 but slightly off the ends (0, 0, 0) and (0, 1, 0) of the
    // string, so the result shows which of the two the new line was taken from.
    const Tcyl_edge t = add_tcyl_edge(b, {1, 0, 0}, polyline_tcylinder(sweep), type, curve, {0, 0.001, 0.0002},
                                      {0, 0.999, -0.0003});
    vertices_.assign(2, VERTEX_CHECK_REC{});
    // vertex_id is a slot in the block, while start_vertex and end_vertex below are positions in
    // vertices_.
    vertices_[0].vertex_id = t.v0;
    vertices_[1].vertex_id = t.v1;
    EDGE_CHECK_REC e{};
    e.edge_id = t.edge;
    e.start_vertex = 0;
    e.end_vertex = 1;
    e.surface1 = t.plane;
    e.surface2 = t.tcyl;
    const int result = fix_tcyl_plane_edge(b.block(), e, vertices_.data(), t.plane, t.tcyl, FORM_U_ISO, 1e-6);
    if (type == GCO_STRING) {
      EXPECT_EQ(result, 0);
      const STRING* s = static_cast<STRING*>(b[t.curve].entity);
      // The ends must equal the vertices exactly: y is 0.001 and not the old 0, and z at the other
      // end is -0.0003.
      EXPECT_EQ(s->sections[0].points[0].y, 0.001);
      EXPECT_EQ(s->sections[0].points[1].z, -0.0003);
    } else {
      EXPECT_EQ(result, -1);
    }
  }
}

TEST_F(PlaneEdgeRefitsTest, TcylinderGeneratorProjectedAlongTheSweepOntoThePlane) {
  // Swept along y + 0.6 z; the plane y = 0.8 x cuts it in the generator
  // moved along the sweep.  The old curve runs from x = 2 back to x = 0.
  const std::array<double, 3> sweep{0, 0.8, 0.6};
  const std::array<double, 3> n{-0.8, 1, 0};
  Test_block b;
  // This line has z = 0 throughout and so is not the section itself; it supplies the direction.
  // The start vertex is the true end: the generator's (2, 0, 0) must reach y = 0.8 * 2 = 1.6, so
  // it moves by 2 * (0, 0.8, 0.6) to (2, 1.6, 1.2).
  const double old_pts[6] = {2, 1.6, 0, 0, 0, 0};
  const Tcyl_edge t = add_tcyl_edge(b, n, polyline_tcylinder(sweep), GCO_STRING,
                                    create_string(STRING_ITEM_LINE_ADDRESS, old_pts, STRING_ITEM_END), {2, 1.6, 1.2},
                                    {0, 0, 0});
  vertices_.assign(2, VERTEX_CHECK_REC{});
  vertices_[0].vertex_id = t.v0;
  vertices_[1].vertex_id = t.v1;
  EDGE_CHECK_REC e{};
  e.edge_id = t.edge;
  e.start_vertex = 0;
  e.end_vertex = 1;
  e.surface1 = t.plane;
  e.surface2 = t.tcyl;
  ASSERT_EQ(project_tcyl_curve_to_plane(b.block(), 1e-6, e, vertices_.data()), 0);
  const STRING* s = static_cast<STRING*>(b[t.curve].entity);
  ASSERT_EQ(s->sections[0].npoints, 3);
  // n is not of unit length here (about 1.28), so dividing by it turns the product into a real
  // distance from the plane.
  const double nl = std::sqrt(0.8 * 0.8 + 1);
  for (int i = 0; i < 3; ++i) {
    const GCO_XYZ p = s->sections[0].points[i];
    EXPECT_NEAR((n[0] * p.x + n[1] * p.y + n[2] * p.z) / nl, 0, 1e-12);
  }
  // Reversed to run like the old curve: from x = 2 to x = 0.
  EXPECT_NEAR(s->sections[0].points[0].x, 2, 1e-12);
  EXPECT_NEAR(s->sections[0].points[2].x, 0, 1e-12);
  // The middle point (1, 0, 0.5) moved by t (0, 0.8, 0.6) with 0.8 t = 0.8.
  EXPECT_NEAR(s->sections[0].points[1].y, 0.8, 1e-12);
  EXPECT_NEAR(s->sections[0].points[1].z, 1.1, 1e-12);
}

TEST_F(PlaneEdgeRefitsTest, TcylinderNearlyAlongThePlaneIsRefusedWhenItsConicCannotBeMade) {
  // Cosine 0.03: the conic recomputation is tried (the generator is no
  // arc), then the projection refuses.
  Test_block b;
  const std::array<double, 3> sweep{0.03, std::sqrt(1 - 0.03 * 0.03), 0};
  const double pts[6] = {0, 0, 0, 0, 1, 0};
  const Tcyl_edge t = add_tcyl_edge(b, {1, 0, 0}, polyline_tcylinder(sweep), GCO_STRING,
                                    create_string(STRING_ITEM_LINE_ADDRESS, pts, STRING_ITEM_END), {0, 0, 0},
                                    {0, 1, 0});
  vertices_.assign(2, VERTEX_CHECK_REC{});
  vertices_[0].vertex_id = t.v0;
  vertices_[1].vertex_id = t.v1;
  EDGE_CHECK_REC e{};
  e.edge_id = t.edge;
  e.start_vertex = 0;
  e.end_vertex = 1;
  e.surface1 = t.plane;
  e.surface2 = t.tcyl;
  EXPECT_EQ(fix_tcyl_plane_edge(b.block(), e, vertices_.data(), t.plane, t.tcyl, FORM_U_ISO, 1e-6), -1);
  // Called directly as well, so that the projection's own refusal is tested and not just the
  // result of the function that chooses between the methods.
  EXPECT_EQ(project_tcyl_curve_to_plane(b.block(), 1e-6, e, vertices_.data()), -1);
  // After both refusals the edge must still have its old line, which ends at y = 1.
  EXPECT_EQ(static_cast<STRING*>(b[t.curve].entity)->sections[0].points[1].y, 1.0);
}

TEST_F(PlaneEdgeRefitsTest, NextRowFollowsASmallMoveOfTheSide) {
  // Side row y = 10 over the plane y = 0, moves clamped to 2 (G = 1); the
  // next row's poles at 2.2 (within 1.25 of the move: onto the plane), 3
  // (within 5 times: by the side's move) and 12 (left).
  Test_block b;
  std::vector<double> poles;
  const double rows[4][3] = {{10, 10, 10}, {2.2, 3, 12}, {20, 20, 20}, {30, 30, 30}};
  // Each pole is x, y, z and weight: the column gives x, the row gives z, and the table gives the
  // height y over the plane.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) poles.insert(poles.end(), {1.0 * c, rows[r][c], 1.0 * r, 1.0});
  const int ps = b.add(GCO_PSURFACE, nurbs_nets::make_psurface('n', 1, 3, 3, 4, poles, {0, 0.5, 1}, {0, 0, 0, 1, 1, 1}));
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 0, 1};
  // The normal (0, -1, 0) is the cross product of u and v, which keeps the plane's frame
  // right-handed.
  const int plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, -1.0, 0.0, 0.0, org, u, v));
  // The line follows the whole side from x = 0 to 2 at its height of 10, so no taper comes into
  // play. The same six numbers place the two vertices.
  const double ends[6] = {0, 10, 0, 2, 10, 0};
  const int curve = b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END));
  const int faces[2] = {-1, -1}, verts[2] = {curve + 2, curve + 3};
  const int edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, verts));
  b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, ends, 0, 1, &edge));
  b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, ends + 3, 0, 1, &edge));
  EDGE_CHECK_REC e{};
  e.edge_id = edge;
  e.surface1 = ps;
  e.surface2 = plane;
  e.distance1 = 1;
  project_psurf_edge_to_plane(b.block(), ps, FORM_V_MIN, plane, e);
  const PSURFACE* s = static_cast<PSURFACE*>(b[ps].entity);
  // The distance is 10 but the move is held to 2 * 1 = 2, so the side stops at 8 instead of
  // reaching the plane.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(s->rows[0][c][1] + s->origin[1], 8, 1e-12) << c;
  // The limits for the next row follow from the side's move of 2: 2.2 is under 1.25 * 2 = 2.5 and
  // goes to 0, 3 is under 5 * 2 = 10 and drops by 2 to 1, and 12 is beyond that and stays.
  EXPECT_NEAR(s->rows[1][0][1] + s->origin[1], 0, 1e-12);
  EXPECT_NEAR(s->rows[1][1][1] + s->origin[1], 1, 1e-12);
  EXPECT_NEAR(s->rows[1][2][1] + s->origin[1], 12, 1e-12);
  // The change ends with the row next to the side; the third row keeps its height.
  EXPECT_NEAR(s->rows[2][0][1] + s->origin[1], 20, 1e-12);
}

}  // namespace
