// Face preparations of the CATIA V4 writer on faces built with their (u, v)
// loops: a plane re-origined onto its face, holes brought into the outer
// loop's period, band faces whose loops run round a closed surface, short
// edges taken out onto their neighbours, and the plane's parameter data.
#include "geometry/convert/face_domain_checks.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/small_feature_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class FaceDomainChecksTest : public Gcv_test {};
constexpr double pi = std::numbers::pi;
using UV = std::array<double, 2>;
using Loop = std::vector<UV>;

// A straight (u, v) curve from a to b whose offsets are a shifted by
// `lead`, so that its poles do not start at zero.
PCURVE* uv_line(UV a, UV b, UV lead = {0.5, -0.25}) {
  const double o[2] = {a[0] - lead[0], a[1] - lead[1]};
  return curve_fixtures::nurbs_pcurve(
      1, {{a[0] - o[0], a[1] - o[1], 0, 1}, {b[0] - o[0], b[1] - o[1], 0, 1}}, {0, 1},
      {o[0], o[1], 0});
}

// A face on `surface` of the loops given as polygons (each point to the
// next; a loop of two points is one curve from the first to the second, a
// loop that runs round a closed surface).
int add_face(Test_block& b, int surface, const std::vector<Loop>& loops) {
  int total = 0;
  for (const Loop& l : loops) total += l.size() == 2 ? 1 : static_cast<int>(l.size());
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, static_cast<int>(loops.size()), total, 1);
  int use = 0;
  for (std::size_t d = 0; d < loops.size(); ++d) {
    const Loop& l = loops[d];
    const std::size_t n = l.size() == 2 ? 1 : l.size();
    f->nedges[d] = static_cast<int>(n);
    for (std::size_t i = 0; i < n; ++i, ++use) {
      f->edgeptr[use] = use + 1;
      f->edgecurve[use] = uv_line(l[i], l[(i + 1) % l.size()]);
    }
  }
  return b.add(GCO_FACE, f);
}

FACE* face_of(Test_block& b, int id) { return static_cast<FACE*>(b[id].entity); }

Loop rectangle(double u0, double v0, double u1, double v1) {
  return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
}
Loop shifted(Loop l, double du, double dv) {
  for (UV& p : l) p = {p[0] + du, p[1] + dv};
  return l;
}

// The (u, v) box of one loop of a face, offsets added.
std::array<double, 4> loop_uv_box(const FACE* f, int domain) {
  int first = 0;
  for (int d = 0; d < domain; ++d) first += f->nedges[d];
  std::array<double, 4> box = {1e9, 1e9, -1e9, -1e9};
  for (int i = first; i < first + f->nedges[domain]; ++i) {
    const PCURVE* c = f->edgecurve[i];
    for (int p = 0; p < c->npoints; ++p)
      for (int k = 0; k < 2; ++k) {
        box[k] = std::min(box[k], c->poles[p][k] + c->origin[k]);
        box[k + 2] = std::max(box[k + 2], c->poles[p][k] + c->origin[k]);
      }
  }
  return box;
}

// The points of every curve of a face on its surface, five per curve.
std::vector<double> face_points(Test_block& b, int face) {
  const FACE* f = face_of(b, face);
  std::vector<double> out;
  for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i) {
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      double uv[6] = {};
      EXPECT_EQ(eval_pcurve(f->edgecurve[i], 1, &t, 0, uv), 0);
      double p[3];
      EXPECT_EQ(eval_gco_surface(b.block(), f->surfid, 1, uv, p), 0);
      out.insert(out.end(), p, p + 3);
    }
  }
  return out;
}

}  // namespace

// A plane whose origin lies far from its face: the origin comes to the
// point at the first curve's offsets, every curve starts at its offsets,
// and every point of the face stays where it was.
TEST_F(FaceDomainChecksTest, MovedPlaneKeepsEveryFacePoint) {
  Test_block b;
  const double org[3] = {1.0e5, -3.0e5, 200.0}, u[3] = {0.6, 0.8, 0}, v[3] = {-0.8, 0.6, 0};
  const int plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -200.0, org, u, v));
  const double u0 = -123456.5, v0 = 234567.25;
  const int face = add_face(b, plane, {rectangle(u0, v0, u0 + 40, v0 + 30),
                                       {{u0 + 5, v0 + 5}, {u0 + 10, v0 + 20}, {u0 + 15, v0 + 5}}});
  const std::vector<double> before = face_points(b, face);
  const PCURVE* first = face_of(b, face)->edgecurve[0];
  const double st[2] = {first->origin[0], first->origin[1]};
  double expected_org[3];
  ASSERT_EQ(eval_gco_surface(b.block(), plane, 1, st, expected_org), 0);

  ASSERT_EQ(move_plane_to_face(b.block(), face), 0);
  const auto* p = static_cast<const PLANE*>(b[plane].entity);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(p->org[k], expected_org[k]);
  const std::vector<double> after = face_points(b, face);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-8) << i;
  const FACE* f = face_of(b, face);
  for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i) {
    EXPECT_EQ(f->edgecurve[i]->poles[0][0], 0.0);
    EXPECT_EQ(f->edgecurve[i]->poles[0][1], 0.0);
    // Parameters now count from the plane's new origin: small numbers.
    EXPECT_LT(std::fabs(f->edgecurve[i]->origin[0]), 50.0);
    EXPECT_LT(std::fabs(f->edgecurve[i]->origin[1]), 50.0);
  }
}

TEST_F(FaceDomainChecksTest, MovePlaneRefusesOtherSurfaces) {
  Test_block b;
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int cylinder = b.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, o, x, z));
  const int face = add_face(b, cylinder, {rectangle(0, 0, 1, 1)});
  const double before = face_of(b, face)->edgecurve[0]->origin[0];
  EXPECT_EQ(move_plane_to_face(b.block(), face), -1);
  EXPECT_EQ(face_of(b, face)->edgecurve[0]->origin[0], before);
  EXPECT_EQ(move_plane_to_face(b.block(), cylinder), -1);
}

// Holes on a cylinder (closed in v, the angle) read whole periods away from
// the outer loop come back inside its v range; one that does not fit there
// stays, and so does one inside already.
TEST_F(FaceDomainChecksTest, HoleBeyondThePeriodIsShiftedInside) {
  struct Case {
    const char* name;
    Loop hole;
    double expected_shift;  // in v
  };
  const Loop inside = rectangle(1, 1, 2, 2);
  const Case cases[] = {
      {"one period up", shifted(inside, 0, 2 * pi), -2 * pi},
      {"two periods up", shifted(inside, 0, 4 * pi), -4 * pi},
      {"one period down", shifted(inside, 0, -2 * pi), 2 * pi},
      {"inside already", inside, 0},
      {"does not fit", shifted(rectangle(1, 5, 2, 6), 0, 2 * pi), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
    const int cylinder = b.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, o, x, z));
    const int face = add_face(b, cylinder, {rectangle(0, 0.5, 4, 5.5), c.hole});
    const auto outer_before = loop_uv_box(face_of(b, face), 0);
    const auto hole_before = loop_uv_box(face_of(b, face), 1);
    ASSERT_EQ(check_face_domains_closed(b.block(), face), 0);
    const auto hole_after = loop_uv_box(face_of(b, face), 1);
    EXPECT_NEAR(hole_after[1] - hole_before[1], c.expected_shift, 1e-12);
    EXPECT_NEAR(hole_after[3] - hole_before[3], c.expected_shift, 1e-12);
    EXPECT_EQ(hole_after[0], hole_before[0]);
    EXPECT_EQ(loop_uv_box(face_of(b, face), 0), outer_before);
  }
}

// A face on a plane is closed in neither direction: nothing to do.
TEST_F(FaceDomainChecksTest, OpenSurfaceIsLeftAlone) {
  Test_block b;
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const int plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, x, y));
  const int face = add_face(b, plane, {rectangle(0, 0, 4, 4), shifted(rectangle(1, 1, 2, 2), 0, 40)});
  EXPECT_EQ(check_face_domains_closed(b.block(), face), 0);
  EXPECT_EQ(loop_uv_box(face_of(b, face), 1)[1], 41.0);
}

// Band faces whose two loops run once round a closed surface: one forwards
// and one backwards is a band (nothing moves where the surface is open
// across the band), two in the same sense are refused, and loops across the
// seam in both directions are refused.
TEST_F(FaceDomainChecksTest, BandFaceLoopsRunOppositeWays) {
  struct Case {
    const char* name;
    bool tube;  // the psurface tube closed in u; else the cylinder closed in v
    Loop a, b;
    int expected;
  };
  const Case cases[] = {
      {"cylinder forward, backward", false, {{0, 0}, {0, 2 * pi}}, {{3, 2 * pi}, {3, 0}}, 0},
      {"cylinder backward, forward", false, {{0, 2 * pi}, {0, 0}}, {{3, 0}, {3, 2 * pi}}, 0},
      {"cylinder two forward", false, {{0, 0}, {0, 2 * pi}}, {{3, 0}, {3, 2 * pi}}, -1},
      {"tube forward, backward", true, {{0, 0.5}, {7, 0.5}}, {{7, 1.5}, {0, 1.5}}, 0},
      {"tube two backward", true, {{7, 0.5}, {0, 0.5}}, {{7, 1.5}, {0, 1.5}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    int surface;
    if (c.tube) {
      surface = b.add(GCO_PSURFACE, surface_fixtures::rounded_tube_psurface());
    } else {
      const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
      surface = b.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, o, x, z));
    }
    const int face = add_face(b, surface, {c.a, c.b});
    const auto a_before = loop_uv_box(face_of(b, face), 0), b_before = loop_uv_box(face_of(b, face), 1);
    EXPECT_EQ(fix_face_seam_loops(b.block(), face), c.expected);
    EXPECT_EQ(check_face_domains_closed(b.block(), face), c.expected);
    EXPECT_EQ(loop_uv_box(face_of(b, face), 0), a_before);
    EXPECT_EQ(loop_uv_box(face_of(b, face), 1), b_before);
  }
}

// On a torus, closed both ways, loops running round in v bound a band in
// u: a forward loop below the backward one goes up a period to lie above
// it, and a hole outside the band comes into it by whole periods; a pair
// already within one period stays, and so does a hole that cannot fit.
TEST_F(FaceDomainChecksTest, TorusBandIsBroughtWithinOnePeriod) {
  struct Case {
    const char* name;
    double forward_u, backward_u;
    Loop hole;
    double forward_shift, hole_shift;
  };
  const Loop low_hole = rectangle(0.2, 1, 0.6, 2);
  const Case cases[] = {
      {"forward below", 1.0, 3.0, low_hole, 2 * pi, 2 * pi},
      {"forward above", 5.0, 3.0, shifted(low_hole, -2.7, 0), 0, 2 * pi},
      {"hole does not fit", 5.0, 3.0, low_hole, 0, 0},
      {"hole in the band", 5.0, 3.0, shifted(low_hole, 3.5, 0), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
    const int torus = b.add(GCO_TORUS, create_torus(CREATE_TORUS_FULL, 5.0, 1.5, o, x, z));
    const int face = add_face(b, torus, {{{c.forward_u, 0}, {c.forward_u, 2 * pi}},
                                         {{c.backward_u, 2 * pi}, {c.backward_u, 0}}, c.hole});
    const FACE* f = face_of(b, face);
    const auto fb = loop_uv_box(f, 0), bb = loop_uv_box(f, 1), hb = loop_uv_box(f, 2);
    ASSERT_EQ(fix_face_seam_loops(b.block(), face), 0);
    EXPECT_NEAR(loop_uv_box(f, 0)[0] - fb[0], c.forward_shift, 1e-12);
    EXPECT_EQ(loop_uv_box(f, 1), bb);
    EXPECT_NEAR(loop_uv_box(f, 2)[0] - hb[0], c.hole_shift, 1e-12);
    EXPECT_EQ(loop_uv_box(f, 2)[1], hb[1]);
  }
}

TEST_F(FaceDomainChecksTest, LoopsAcrossTheSeamBothWaysAreRefused) {
  Test_block b;
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int torus = b.add(GCO_TORUS, create_torus(CREATE_TORUS_FULL, 5.0, 1.5, o, x, z));
  const int face = add_face(b, torus, {{{1, 0}, {1, 2 * pi}}, {{2 * pi, 3}, {0, 3}}});
  EXPECT_EQ(fix_face_seam_loops(b.block(), face), -1);
}

// Short edges: taken out when the far vertex lies on the neighbour's
// curve; kept when it lies off it, when the edge is not short, and without
// a length test when both vertices have three edges.
TEST_F(FaceDomainChecksTest, ShortEdgeGoesOntoItsNeighbour) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 3>> vertices;
    double short_tol, distance_tol;
    int expected;
  };
  const Case cases[] = {
      {"in line with its neighbours", {{0, 0, 0}, {5, 0, 0}, {5.0004, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
       0.001, 0.001, 1},
      {"a step off both neighbours", {{0, 0, 0}, {5, 0, 0}, {5, 0.0004, 0}, {10, 0.0004, 0}, {10, 10, 0}, {0, 10, 0}},
       0.001, 1e-5, 0},
      {"not short", {{0, 0, 0}, {5, 0, 0}, {5.0004, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 0.0001, 0.001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b(32);
    const Brep_fixture_ids ids = add_plane_polygon_sheet(
        b, c.vertices, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}},
        {{{along(0, 1), along(1, 1), along(2, 1), along(3, 1), along(4, 1), along(5, 1)}}});
    const int edge = ids.edges[1];
    EXPECT_EQ(remove_short_edge_to_neighbour(b.block(), edge, c.short_tol, c.distance_tol), c.expected);
    const FACE* f = face_of(b, ids.faces[0]);
    EXPECT_EQ(f->nedges[0], c.expected == 1 ? 5 : 6);
    bool used = false;
    for (int i = 0; i < f->nedges[0]; ++i) used = used || f->edgeptr[i] == edge;
    EXPECT_EQ(used, c.expected == 0);
  }
  Test_block cube(64);
  const Brep_fixture_ids ids = add_cube_brep(cube);
  // Every edge of a cube is far from short; with vertices of three edges
  // the length is not even measured.
  EXPECT_EQ(remove_short_edge_to_neighbour(cube.block(), ids.edges[0], 1e6, 1e6), 0);
  EXPECT_EQ(static_cast<FACE*>(cube[ids.faces[0]].entity)->nedges[0], 4);
}

TEST_F(FaceDomainChecksTest, PlaneParameterData) {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  PLANE* plane = create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, x, y);
  plane->uvec[0] = 2.0;
  plane->vvec[1] = 0.25;
  int nu = 0, nv = 0;
  double *u = nullptr, *u2 = nullptr, *v = nullptr, *v2 = nullptr;
  ASSERT_EQ(get_plane_parameter_data(plane, &nu, &u, &u2, &nv, &v, &v2), 0);
  EXPECT_EQ(nu, 2);
  EXPECT_EQ(nv, 2);
  EXPECT_EQ(std::vector<double>(u, u + 2), (std::vector<double>{0, 0.5}));
  EXPECT_EQ(std::vector<double>(v, v + 2), (std::vector<double>{0, 4}));
  EXPECT_EQ(std::vector<double>(u2, u2 + 2), (std::vector<double>{0, 1}));
  EXPECT_EQ(std::vector<double>(v2, v2 + 2), (std::vector<double>{0, 1}));
  for (double* a : {u, u2, v, v2}) gco_free(a);
  // Short of memory: -1, nothing handed back and nothing left allocated.
  expect_allocation_failures_reported(
      "get_plane_parameter_data",
      {.attempt =
           [&] {
             nu = nv = -7;
             u = u2 = v = v2 = nullptr;
             const int r = get_plane_parameter_data(plane, &nu, &u, &u2, &nv, &v, &v2);
             // A failure that touched the outputs counts as no failure.
             return r == 0 || nu != -7 || nv != -7 || u || u2 || v || v2;
           },
       .release =
           [&] {
             for (double** a : {&u, &u2, &v, &v2}) gco_free_and_null(*a);
           }});
  free_plane(&plane);
}
