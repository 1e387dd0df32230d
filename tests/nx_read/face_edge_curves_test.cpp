// Face boundaries in parameter space: every fixture face gets (u, v) loops
// that close and whose curves, mapped back onto the surface, lie on their
// edges; vertex loops on their collapsed sides, seam shifts by whole
// periods, the outer loop first, the uses of collapsed sides of spheres,
// tori and blends, and the closest point of a kernel face.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/curves/edge_curve_creation.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "nx/read/geometry/face_edge_curves.h"
#include "nx/read/geometry/ps_surfaces.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
using Point = std::array<double, 3>;

// The tolerance the default edge fits work to, with room for the distance
// measure's own projection.
constexpr double kFitTol = 1e-4;

class FaceEdgeCurvesTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    run_settings.units = 1.0;
    open_progress();
  }
  bool wrote(const std::string& line) const { return progress_text().find(line) != std::string::npos; }
};

FACE* face_of(Test_block& b, int id) { return static_cast<FACE*>(b[id].entity); }

std::vector<int> starts_of(const FACE* f) {
  std::vector<int> s;
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) s.push_back(first);
  return s;
}

std::array<double, 2> uv_at(PCURVE* c, double x) {
  double w[3] = {0, 0, 0};
  EXPECT_EQ(eval_pcurve(c, 1, &x, 1, w), 0);
  return {w[0], w[1]};
}

// The largest distance of the surface points of the use's (u, v) curve at
// 50 parameters from what the use stands for: its edge's curve, its
// vertex, or (a use without edge) the one point its collapsed side is.
double use_distance(Test_block& b, const FACE* f, int k) {
  PCURVE* c = f->edgecurve[k];
  if (!c) return 1e300;
  double worst = 0, first[3] = {0, 0, 0};
  for (int i = 0; i < 50; ++i) {
    const std::array<double, 2> w = uv_at(c, i / 49.0);
    double p[3];
    if (eval_gco_surface(b.block(), f->surfid, 1, w.data(), p) != 0) return 1e300;
    double d = 0;
    if (f->edgeptr[k] > 0) {
      const int curve = static_cast<EDGE*>(b[f->edgeptr[k]].entity)->curvid;
      double foot[3], t = 0;
      if (project_point_gco_curve(b.block(), curve, p, foot, &t, &d) != 0) return 1e300;
    } else if (f->edgeptr[k] < 0) {
      const double* o = static_cast<VERTEX*>(b[-f->edgeptr[k]].entity)->org;
      d = std::hypot(p[0] - o[0], p[1] - o[1], p[2] - o[2]);
    } else {
      if (i == 0) std::copy(p, p + 3, first);
      d = std::hypot(p[0] - first[0], p[1] - first[1], p[2] - first[2]);
    }
    worst = std::max(worst, d);
  }
  return worst;
}

// The largest jump between consecutive curves of a loop (a whole number of
// periods of a closed direction is no jump), over every domain.
double worst_gap(Test_block& b, const FACE* f) {
  int uc = 0, vc = 0;
  double box[4];
  EXPECT_EQ(check_surface_closed(b.block(), f->surfid, &uc, &vc, box), 0);
  const double pu = box[2] - box[0], pv = box[3] - box[1];
  auto reduce = [](double d, bool closed, double p) { return closed ? d - std::round(d / p) * p : d; };
  double worst = 0;
  const std::vector<int> starts = starts_of(f);
  for (int d = 0; d < f->ndom; ++d)
    for (int j = 0; j < f->nedges[d]; ++j) {
      const int k = starts[d] + j, prev = starts[d] + (j + f->nedges[d] - 1) % f->nedges[d];
      double s[2], e[2];
      if (!uv_curve_end(f->edgecurve[k], false, s) || !uv_curve_end(f->edgecurve[prev], true, e)) return 1e300;
      worst = std::max(worst, std::hypot(reduce(s[0] - e[0], uc, pu), reduce(s[1] - e[1], vc, pv)));
    }
  return worst;
}

// Every use of every loop on its edge, and every loop closed.
void expect_closed_loops_on_edges(Test_block& b, int face, double tol = kFitTol) {
  const FACE* f = face_of(b, face);
  ASSERT_GT(f->ndom, 0);
  const int total = sum_counts(f->nedges, f->ndom);
  for (int k = 0; k < total; ++k) EXPECT_LT(use_distance(b, f, k), tol) << "use " << k << " of face " << face;
  EXPECT_LT(worst_gap(b, f), 1e-6) << "face " << face;
}

// A full pass of the face reader's order.
void run_face(Test_block& b, int face, int kind, int* next) {
  ASSERT_EQ(rd_face_edge_curves(b.block(), face, kind), 0);
  FACE* f = face_of(b, face);
  ASSERT_EQ(align_closed_surface_edge_curves(f, b.block()), 0);
  ASSERT_EQ(order_face_loops(f), 0);
  if (kind == KERNEL_SURFACE_SPHERE) {
    ASSERT_GE(rd_sphere_face_domain(f, b.block(), next), 0);
  } else if (kind == KERNEL_SURFACE_TORUS) {
    ASSERT_EQ(rd_torus_face_domain(f, b.block(), next), 0);
  } else if (kind == KERNEL_SURFACE_BLEND) {
    ASSERT_EQ(close_blend_face_loops(f, b.block()), 0);
  }
}

Curved_edge arc(const Point& x, const Point& y, double radius, double a0, double a1, int start, int end) {
  const Point z = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  const double orient[9] = {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
  const double local[3] = {0, 0, 0};
  return {GCO_CONIC, create_conic(CONIC_MODE_ARC, local, radius, a0, a1, orient), start, end};
}

// A FACE on the surface of slot `surface` with loops of straight (u, v)
// lines through the corner lists (each loop closed back to its first
// corner); every use names edge `edge` (the lines stand for themselves).
int add_line_face(Test_block& b, int surface, const std::vector<std::vector<std::array<double, 2>>>& loops,
                  int edge = 1) {
  int total = 0;
  for (const auto& l : loops) total += static_cast<int>(l.size());
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, static_cast<int>(loops.size()), total, 1);
  int k = 0;
  for (size_t d = 0; d < loops.size(); ++d) {
    f->nedges[d] = static_cast<int>(loops[d].size());
    for (size_t j = 0; j < loops[d].size(); ++j, ++k) {
      const auto& a = loops[d][j];
      const auto& c = loops[d][(j + 1) % loops[d].size()];
      f->edgeptr[k] = edge;
      f->direction[k] = 1;
      create_uv_line_pcurve(a[0], a[1], c[0], c[1], &f->edgecurve[k]);
    }
  }
  return b.add(GCO_FACE, f);
}

int add_torus(Test_block& b, double major, double minor) {
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  return b.add(GCO_TORUS, create_torus(CREATE_TORUS_FULL, major, minor, centre, x, z));
}

// The cone's apex loop gets the line along its collapsed u side, and both
// domains close on their edges.
TEST_F(FaceEdgeCurvesTest, ConeApexVertexLoopRunsAlongTheCollapsedSide) {
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cone_brep(b);
  int next = b.count();
  const int face = ids.faces[0];
  run_face(b, face, KERNEL_SURFACE_CONE, &next);
  FACE* f = face_of(b, face);
  int ucode = 0, vcode = 0;
  double box[4];
  get_gco_surface_uv_range(b.block(), f->surfid, &ucode, &vcode, box);
  ASSERT_EQ(ucode, 2);  // the apex is the high u side
  int loop = -1;
  for (int k = 0; k < sum_counts(f->nedges, f->ndom); ++k)
    if (f->edgeptr[k] < 0) loop = k;
  ASSERT_GE(loop, 0);
  EXPECT_EQ(f->edgeptr[loop], -ids.vertices[1]);
  double s[2], e[2];
  ASSERT_TRUE(uv_curve_end(f->edgecurve[loop], false, s));
  ASSERT_TRUE(uv_curve_end(f->edgecurve[loop], true, e));
  EXPECT_DOUBLE_EQ(s[0], box[2]);
  EXPECT_DOUBLE_EQ(e[0], box[2]);
  EXPECT_DOUBLE_EQ(s[1], box[1]);
  EXPECT_DOUBLE_EQ(e[1], box[3]);
  expect_closed_loops_on_edges(b, face);
}

// A vertex away from every collapsed side: alone in its domain the domain
// goes; beside an edge use it is an error.
TEST_F(FaceEdgeCurvesTest, VertexLoopOffTheCollapsedSides) {
  for (const bool alone : {true, false}) {
    SCOPED_TRACE(alone ? "alone" : "beside an edge");
    Test_block b;
    const Brep_fixture_ids ids = add_capped_cone_brep(b);
    const double away[3] = {5, 5, 5};
    const int vertex = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, away, ids.solid, 0, nullptr));
    FACE* f = face_of(b, ids.faces[0]);
    // The apex loop's vertex moved away.
    const int loop = f->nedges[0];
    f->edgeptr[loop] = -vertex;
    if (!alone) {
      // The vertex use joins the circle's domain.
      f->ndom = 1, f->nedges[0] = 2;
    }
    EXPECT_EQ(rd_vertex_loop_edge_curve(b.block(), f, loop), -2);
    const int rc = rd_face_edge_curves(b.block(), ids.faces[0], KERNEL_SURFACE_CONE);
    if (alone) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(f->ndom, 1);
      EXPECT_EQ(f->edgeptr[0], ids.edges[0]);
    } else {
      EXPECT_EQ(rc, -1);
      char line[120];
      std::snprintf(line, sizeof line, "Error in generation of vertex loop edge curve for edge %d of face id %d\n",
                    loop + 1, b[ids.faces[0]].he_id);
      EXPECT_TRUE(wrote(line)) << progress_text();
    }
  }
}

// An edge whose curve cannot be put onto the surface fails the face with
// the edge's position and the face's id, after the dumps of both.
TEST_F(FaceEdgeCurvesTest, AnEdgeWithoutACurveFailsTheFace) {
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(b);
  // The top circle's edge names the seam's vertex as its curve.
  static_cast<EDGE*>(b[ids.edges[2]].entity)->curvid = ids.vertices[0];
  EXPECT_EQ(rd_face_edge_curves(b.block(), ids.faces[0], KERNEL_SURFACE_CYLINDER), -1);
  char line[120];
  std::snprintf(line, sizeof line, "curve %d surface %d\n", ids.vertices[0], ids.surfaces[0]);
  EXPECT_TRUE(wrote(line)) << progress_text();
  std::snprintf(line, sizeof line, "Error in generation of face edge curve for edge 2 of face id %d\n",
                b[ids.faces[0]].he_id);
  EXPECT_TRUE(wrote(line)) << progress_text();
  // The uses before it kept their curves.
  EXPECT_NE(face_of(b, ids.faces[0])->edgecurve[0], nullptr);
}

// On a surface whose two u sides are poles, a vertex loop at one pole
// takes that pole's side, whichever loop of the face it is.
TEST_F(FaceEdgeCurvesTest, VertexLoopAtOnePoleTakesThatPolesSide) {
  for (const int side : {0, 2}) {
    SCOPED_TRACE(side);
    Test_block b;
    const int torus = add_torus(b, 1.0, 2.0);
    int ucode = 0, vcode = 0;
    double box[4];
    get_gco_surface_uv_range(b.block(), torus, &ucode, &vcode, box);
    ASSERT_EQ(ucode, 3);
    const double corner[2] = {box[side], box[1]};
    double pole[3];
    ASSERT_EQ(eval_gco_surface(b.block(), torus, 1, corner, pole), 0);
    const int vertex = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, pole, 0, 0, nullptr), {.usage = 'g'});
    FACE* f = create_face(CREATE_FACE_FULL, 0, torus, 1, 1, 1);
    f->nedges[0] = 1, f->edgeptr[0] = -vertex;
    const int face = b.add(GCO_FACE, f);
    ASSERT_EQ(rd_vertex_loop_edge_curve(b.block(), f, 0), 0);
    double s[2], e[2];
    ASSERT_TRUE(uv_curve_end(f->edgecurve[0], false, s));
    ASSERT_TRUE(uv_curve_end(f->edgecurve[0], true, e));
    EXPECT_DOUBLE_EQ(s[0], box[side]);
    EXPECT_DOUBLE_EQ(e[0], box[side]);
    // Counter-clockwise: down in v on u0, up on u1.
    EXPECT_EQ(e[1] > s[1], side == 2);
    EXPECT_LT(use_distance(b, face_of(b, face), 0), 1e-9);
  }
}

// The capped cylinder's side runs over the seam twice: its curves join
// across the seam by whole periods and lie on their edges; the caps too.
TEST_F(FaceEdgeCurvesTest, CylinderAndCapsCloseOnTheirEdges) {
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(b);
  int next = b.count();
  const int kinds[3] = {KERNEL_SURFACE_CYLINDER, KERNEL_SURFACE_PLANE, KERNEL_SURFACE_PLANE};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    run_face(b, ids.faces[i], kinds[i], &next);
    expect_closed_loops_on_edges(b, ids.faces[i]);
  }
}

// A sphere face whose loop touches the north pole: the use along the pole
// side closes it.
TEST_F(FaceEdgeCurvesTest, SphereFaceTouchingAPoleGetsItsPoleUse) {
  Test_block b;
  const double r = 3;
  Curved_shape s;
  s.complet = 1;
  s.vertices = {{r, 0, 0}, {0, r, 0}, {0, 0, r}};
  const Point x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
  s.edges = {arc(x, z, r, 0, kPi / 2, 0, 2), arc(y, z, r, 0, kPi / 2, 1, 2), arc(x, y, r, 0, kPi / 2, 0, 1)};
  const double centre[3] = {0, 0, 0};
  s.faces = {{GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, r, centre, x.data(), z.data()), 1,
              {{along(0, 1), along(1, -1), along(2, -1)}}}};
  const Brep_fixture_ids ids = add_curved_shape(b, s);
  int next = b.count();
  run_face(b, ids.faces[0], KERNEL_SURFACE_SPHERE, &next);
  const FACE* f = face_of(b, ids.faces[0]);
  ASSERT_EQ(f->ndom, 1);
  ASSERT_EQ(f->nedges[0], 4);
  int pole_uses = 0;
  for (int k = 0; k < 4; ++k)
    if (f->edgeptr[k] == 0) {
      ++pole_uses;
      double a[2], e[2];
      ASSERT_TRUE(uv_curve_end(f->edgecurve[k], false, a));
      ASSERT_TRUE(uv_curve_end(f->edgecurve[k], true, e));
      EXPECT_NEAR(a[0], kPi / 2, 1e-9);
      EXPECT_NEAR(e[0], kPi / 2, 1e-9);
      EXPECT_NEAR(std::fabs(e[1] - a[1]), kPi / 2, 1e-4);
    }
  EXPECT_EQ(pole_uses, 1);
  expect_closed_loops_on_edges(b, ids.faces[0]);
}

// On a torus (closed both ways): a loop with one curve a whole period off
// joins again; a loop wholly beyond the box comes back by one period.
TEST_F(FaceEdgeCurvesTest, ClosedSurfaceLoopsMoveByWholePeriods) {
  const double P = 2 * kPi;
  struct Case {
    const char* name;
    int axis;          // 0 u, 1 v
    int shifted;       // the curve moved off (-1 the whole loop)
    double by;         // how far
    double expect_u;   // the first curve's start after the alignment
    double expect_v;
  };
  const Case cases[] = {
      {"one curve a period up in u", 0, 2, P, 1.0, 1.0},
      {"one curve a period down in v", 1, 1, -P, 1.0, 1.0},
      {"loop wholly in [u1, u1 + pu]", 0, -1, P, 1.0, 1.0},
      {"loop wholly below v0", 1, -1, -P, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int torus = add_torus(b, 5, 1.5);
    const int face = add_line_face(b, torus, {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}});
    FACE* f = face_of(b, face);
    for (int k = 0; k < 4; ++k)
      if (c.shifted < 0 || k == c.shifted) f->edgecurve[k]->origin[c.axis] += c.by;
    ASSERT_EQ(align_closed_surface_edge_curves(f, b.block()), 0);
    double s[2];
    ASSERT_TRUE(uv_curve_end(f->edgecurve[0], false, s));
    EXPECT_NEAR(s[0], c.expect_u, 1e-12);
    EXPECT_NEAR(s[1], c.expect_v, 1e-12);
    for (int k = 0; k < 4; ++k) {
      double a[2], e[2];
      ASSERT_TRUE(uv_curve_end(f->edgecurve[k], false, a));
      ASSERT_TRUE(uv_curve_end(f->edgecurve[(k + 3) % 4], true, e));
      EXPECT_NEAR(a[0], e[0], 1e-12) << k;
      EXPECT_NEAR(a[1], e[1], 1e-12) << k;
      // Every pole stays inside the box: the loop is back in one period.
      double box[4] = {1e300, 1e300, -1e300, -1e300};
      edge_curve_uv_box(f->edgecurve[k], box);
      EXPECT_GT(box[0], 0);
      EXPECT_LT(box[2], P);
      EXPECT_GT(box[1], 0);
      EXPECT_LT(box[3], P);
    }
  }
}

// The box pass in v runs over the domains itself: the u pass stops at the
// first domain inside the box in u, which in v lies a period too high.
TEST_F(FaceEdgeCurvesTest, TheVBoxPassStartsAfreshAfterTheUPassStops) {
  const double P = 2 * kPi;
  Test_block b;
  const int torus = add_torus(b, 5, 1.5);
  const int face = add_line_face(b, torus,
                                 {{{1, 1 + P}, {2, 1 + P}, {2, 2 + P}, {1, 2 + P}},
                                  {{3.5, 3.5 + P}, {3, 3.5 + P}, {3, 3 + P}, {3.5, 3 + P}}});
  FACE* f = face_of(b, face);
  ASSERT_EQ(align_closed_surface_edge_curves(f, b.block()), 0);
  double s[2];
  ASSERT_TRUE(uv_curve_end(f->edgecurve[0], false, s));
  EXPECT_NEAR(s[0], 1, 1e-12);
  EXPECT_NEAR(s[1], 1, 1e-12);
}

// A hole listed first ends second; a domain that does not join is taken
// as the outer one.
TEST_F(FaceEdgeCurvesTest, TheOuterLoopComesFirst) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::array<double, 2>>> loops;
    bool open_second;  // the second domain's third curve moved off
    int first_corner;  // the first curve's start u after the ordering
  };
  const std::vector<std::array<double, 2>> outer = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const std::vector<std::array<double, 2>> hole = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
  const Case cases[] = {
      {"hole first", {hole, outer}, false, 0},
      {"outer first", {outer, hole}, false, 0},
      {"hole, then an open loop", {hole, hole}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
    const int torus = b.add(GCO_TORUS, create_torus(CREATE_TORUS_FULL, 5, 1, origin, x, z));
    const int face = add_line_face(b, torus, c.loops);
    FACE* f = face_of(b, face);
    PCURVE* second_first = f->edgecurve[4];
    if (c.open_second) f->edgecurve[6]->origin[0] += 0.5;
    ASSERT_EQ(order_face_loops(f), 0);
    double s[2];
    ASSERT_TRUE(uv_curve_end(f->edgecurve[0], false, s));
    EXPECT_DOUBLE_EQ(s[0], c.first_corner);
    const bool moved = c.name != std::string("outer first");
    EXPECT_EQ(f->edgecurve[0] == second_first, moved);
    EXPECT_EQ(f->nedges[0], 4);
    EXPECT_EQ(f->nedges[1], 4);
  }
}

// A spindle torus (tube radius above the major radius: both u sides are
// points on the axis) whose one loop is a hole wrapping nothing: two new
// vertex loops come first, on u1 and then on u0, each with its VERTEX.
TEST_F(FaceEdgeCurvesTest, SpindleTorusWithAHoleGetsTwoVertexLoopsFirst) {
  Test_block b;
  const int torus = add_torus(b, 1.0, 2.0);
  int ucode = 0, vcode = 0;
  double box[4];
  get_gco_surface_uv_range(b.block(), torus, &ucode, &vcode, box);
  ASSERT_EQ(ucode, 3);
  ASSERT_EQ(vcode, 0);
  const double um = 0.5 * (box[0] + box[2]);
  const int face = add_line_face(b, torus, {{{um - 0.2, 1}, {um - 0.2, 2}, {um + 0.2, 2}, {um + 0.2, 1}}});
  FACE* f = face_of(b, face);
  f->solid = 0;
  int next = b.count();
  const int before = next;
  ASSERT_EQ(rd_torus_face_domain(f, b.block(), &next), 0);
  ASSERT_EQ(next, before + 2);
  ASSERT_EQ(f->ndom, 3);
  EXPECT_EQ(f->nedges[0], 1);
  EXPECT_EQ(f->nedges[1], 1);
  EXPECT_EQ(f->nedges[2], 4);
  const double sides[2] = {box[2], box[0]};
  for (int d = 0; d < 2; ++d) {
    SCOPED_TRACE(d);
    const int vertex = -f->edgeptr[d];
    ASSERT_GE(vertex, before);
    EXPECT_EQ(b[vertex].header->entity_type, GCO_VERTEX);
    EXPECT_EQ(b[vertex].header->usage, 'g');
    EXPECT_EQ(b[vertex].header->layer_number, 1);
    EXPECT_EQ(b[vertex].he_id, 0);
    EXPECT_EQ(static_cast<VERTEX*>(b[vertex].entity)->ncurves, 0);
    double s[2], e[2];
    ASSERT_TRUE(uv_curve_end(f->edgecurve[d], false, s));
    ASSERT_TRUE(uv_curve_end(f->edgecurve[d], true, e));
    EXPECT_DOUBLE_EQ(s[0], sides[d]);
    EXPECT_DOUBLE_EQ(e[0], sides[d]);
    EXPECT_DOUBLE_EQ(std::fabs(e[1] - s[1]), box[3] - box[1]);
    EXPECT_LT(use_distance(b, f, d), 1e-9);
  }
  // The u1 loop runs up in v, the u0 loop down.
  double s[2], e[2];
  uv_curve_end(f->edgecurve[0], false, s), uv_curve_end(f->edgecurve[0], true, e);
  EXPECT_GT(e[1], s[1]);
  uv_curve_end(f->edgecurve[1], false, s), uv_curve_end(f->edgecurve[1], true, e);
  EXPECT_LT(e[1], s[1]);
}

// Torus faces that get no vertex loop, or one: an outer loop on a spindle
// torus (negative area), any loop on a ring torus (no collapsed side), a
// band between two circles round v; the part of a spindle torus below a
// circle (running up in v) gets the u0 loop, the part above (running down)
// the u1 loop.
TEST_F(FaceEdgeCurvesTest, TorusFacesThatNeedNoOrOneVertexLoop) {
  struct Case {
    const char* name;
    double major, minor;
    int circles;  // 0 a square loop; 1 a circle up in v, -1 one down, 2 a band
    int side;     // the new loop's u side: 0 u0, 2 u1, -1 none
  };
  const Case cases[] = {
      {"outer loop on a spindle torus", 1.0, 2.0, 0, -1},
      {"ring torus", 5.0, 1.5, 0, -1},
      {"band round v", 1.0, 2.0, 2, -1},
      {"below a circle", 1.0, 2.0, 1, 0},
      {"above a circle", 1.0, 2.0, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int torus = add_torus(b, c.major, c.minor);
    int ucode = 0, vcode = 0;
    double box[4];
    get_gco_surface_uv_range(b.block(), torus, &ucode, &vcode, box);
    const double um = 0.5 * (box[0] + box[2]), P = box[3] - box[1];
    int face = 0;
    if (c.circles == 0) {
      face = add_line_face(b, torus, {{{um - 0.2, 1}, {um + 0.2, 1}, {um + 0.2, 2}, {um - 0.2, 2}}});
    } else {
      // Each circle a domain of one line through a whole period of v.
      std::vector<std::array<double, 4>> lines;
      if (c.circles == 1) lines = {{um, 0, um, P}};
      if (c.circles == -1) lines = {{um, P, um, 0}};
      if (c.circles == 2) lines = {{um + 0.2, 0, um + 0.2, P}, {um - 0.2, P, um - 0.2, 0}};
      const int n = static_cast<int>(lines.size());
      FACE* f = create_face(CREATE_FACE_FULL, 0, torus, n, n, 1);
      for (int d = 0; d < n; ++d) {
        f->nedges[d] = 1, f->edgeptr[d] = 1, f->direction[d] = 1;
        create_uv_line_pcurve(lines[d][0], lines[d][1], lines[d][2], lines[d][3], &f->edgecurve[d]);
      }
      face = b.add(GCO_FACE, f);
    }
    FACE* f = face_of(b, face);
    const int domains = f->ndom;
    int next = b.count();
    const int before = next;
    ASSERT_EQ(rd_torus_face_domain(f, b.block(), &next), 0);
    const int added = c.side < 0 ? 0 : 1;
    EXPECT_EQ(f->ndom, domains + added);
    EXPECT_EQ(next, before + added);
    if (added) {
      EXPECT_EQ(f->nedges[0], 1);
      EXPECT_LT(f->edgeptr[0], 0);
      double s[2];
      ASSERT_TRUE(uv_curve_end(f->edgecurve[0], false, s));
      EXPECT_DOUBLE_EQ(s[0], box[c.side]);
      EXPECT_LT(use_distance(b, f, 0), 1e-9);
    }
  }
}

// A jump along v away from the collapsed sides is an error.
TEST_F(FaceEdgeCurvesTest, AGapAwayFromTheCollapsedSidesIsAnError) {
  Test_block b;
  const int torus = add_torus(b, 1.0, 2.0);
  int ucode = 0, vcode = 0;
  double box[4];
  get_gco_surface_uv_range(b.block(), torus, &ucode, &vcode, box);
  const double m = 0.5 * (box[0] + box[2]);
  const int face = add_line_face(b, torus, {{{m - 0.5, 1}, {m, 1}, {m, 2}, {m - 0.5, 2}}});
  FACE* f = face_of(b, face);
  take_out_face_use(f, 0, 3);
  int count = -1;
  EXPECT_EQ(insert_degenerate_side_edges(f, box, ucode, 1, &count), -1);
  char line[100];
  std::snprintf(line, sizeof line, "Error in processing sphere domain - error for surface %d\n", torus);
  EXPECT_TRUE(wrote(line)) << progress_text();
  EXPECT_EQ(count, 0);
  EXPECT_EQ(f->nedges[0], 3);
}

// The fit at a point and a fitting tolerance: the cone's base circle on
// the cone.
TEST_F(FaceEdgeCurvesTest, EdgeCurveAtAPointAndAFittingTolerance) {
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cone_brep(b);
  FACE* f = face_of(b, ids.faces[0]);
  double ends[6];
  ASSERT_EQ(create_edge_curve_tol(b.block(), f->surfid, ids.curves[0], -1, 0.01, 5e-5, ends, &f->edgecurve[0]), 0);
  EXPECT_LT(use_distance(b, f, 0), kFitTol);
  EXPECT_NEAR(ends[0], 2, 1e-9);
  EXPECT_NEAR(ends[1], 0, 1e-9);
}

// The blend face on a psurface whose row v = 0 is one point: once its
// gap use is gone, the use along the collapsed row comes back in front of
// the curve that leaves the pole.
TEST_F(FaceEdgeCurvesTest, BlendFaceLoopIsClosedAlongItsCollapsedSide) {
  Test_block b;
  const Brep_fixture_ids ids = add_collapsed_psurface_sheet(b);
  FACE* f = face_of(b, ids.faces[0]);
  take_out_face_use(f, 0, 0);
  ASSERT_EQ(f->nedges[0], 3);
  int next = b.count();
  run_face(b, ids.faces[0], KERNEL_SURFACE_BLEND, &next);
  ASSERT_EQ(f->nedges[0], 4);
  EXPECT_EQ(f->edgeptr[0], 0);
  double s[2], e[2];
  ASSERT_TRUE(uv_curve_end(f->edgecurve[0], false, s));
  ASSERT_TRUE(uv_curve_end(f->edgecurve[0], true, e));
  EXPECT_NEAR(s[0], 0, 1e-6);
  EXPECT_NEAR(e[0], 2, 1e-6);
  EXPECT_NEAR(s[1], 0, 1e-6);
  EXPECT_NEAR(e[1], 0, 1e-6);
  expect_closed_loops_on_edges(b, ids.faces[0]);
  // A second pass finds nothing more to close.
  ASSERT_EQ(close_blend_face_loops(f, b.block()), 0);
  EXPECT_EQ(f->nedges[0], 4);
}

// A gap along the collapsed u0 side of a spindle torus: one use without
// edge, running down in v.
TEST_F(FaceEdgeCurvesTest, DegenerateSideEdgesFillAGapAtThePole) {
  Test_block b;
  const int torus = add_torus(b, 1.0, 2.0);
  int ucode = 0, vcode = 0, uc = 0, vc = 0;
  double box[4], cbox[4];
  get_gco_surface_uv_range(b.block(), torus, &ucode, &vcode, box);
  ASSERT_EQ(check_surface_closed(b.block(), torus, &uc, &vc, cbox), 0);
  const double u0 = box[0], m = 0.5 * (box[0] + box[2]);
  // Into the pole at v = 2 and out of it at v = 1: a loop whose u0 side
  // is the pole.
  const int face = add_line_face(b, torus, {{{u0, 1}, {m, 1}, {m, 2}, {u0, 2}}});
  FACE* f = face_of(b, face);
  // The closing curve (u0, 2) -> (u0, 1) goes: the gap lies on the pole.
  take_out_face_use(f, 0, 3);
  int count = -1;
  ASSERT_EQ(insert_degenerate_side_edges(f, box, ucode, vc, &count), 0);
  ASSERT_EQ(count, 1);
  ASSERT_EQ(f->nedges[0], 4);
  EXPECT_EQ(f->edgeptr[0], 0);
  double s[2], e[2];
  ASSERT_TRUE(uv_curve_end(f->edgecurve[0], false, s));
  ASSERT_TRUE(uv_curve_end(f->edgecurve[0], true, e));
  EXPECT_DOUBLE_EQ(s[0], u0);
  EXPECT_DOUBLE_EQ(s[1], 2);
  EXPECT_DOUBLE_EQ(e[0], u0);
  EXPECT_DOUBLE_EQ(e[1], 1);
}

std::vector<int> kernel_faces(int body) {
  int list = 0, count = 0, ifail = -1;
  const int face_class = KERNEL_CLASS_FACE;
  IDCOEN(&body, &face_class, &list, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  std::vector<int> faces(count > 0 ? count : 0);
  const int one = 1;
  if (count > 0) GTTGLI(&list, &one, &count, faces.data(), &ifail);
  return faces;
}

int kernel_kind(int face) {
  int surface = 0, sense = 0, n = 0, types[3] = {0, 0, 0}, ifail = -1;
  IDSOFF(&face, &surface, &sense, &ifail);
  const int three = 3;
  ENENTY(&surface, &three, &n, types, &ifail);
  return types[2];
}

// A kernel cone narrowing to its apex: its face's surface read from the
// kernel, the face's base circle an edge and its apex a vertex loop.  The
// apex loop's line maps onto the apex and the circle's curve onto the
// circle.
TEST_F(FaceEdgeCurvesTest, KernelConeFaceWithItsApexLoop) {
  kernel_session_start(KERNEL_STANDALONE);
  run_settings.scale = 1000;
  const double base[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, r0 = 0.04, r1 = 0, height = 0.06;
  int body = 0, ifail = -1;
  CRCOSO(base, axis, &r0, &r1, &height, &body, &ifail);
  ASSERT_EQ(ifail, 0);
  int cone = 0;
  for (int face : kernel_faces(body))
    if (kernel_kind(face) == KERNEL_SURFACE_CONE) cone = face;
  ASSERT_NE(cone, 0);
  Test_block b;
  const Point x = {1, 0, 0}, y = {0, 1, 0};
  const int circle_curve = b.add(GCO_CONIC, arc(x, y, 40, 0, 2 * kPi, 0, 0).curve, {.usage = 'g'});
  int next = b.count();
  int direction = 0;
  ASSERT_EQ(rd_face_surface(cone, KERNEL_SURFACE_CONE, b.block(), &next, &direction), 0);
  const int surface = next - 1;
  const double rim[3] = {40, 0, 0}, apex[3] = {0, 0, 60};
  const int rim_vertex = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, rim, 0, 0, nullptr), {.usage = 'g'});
  const int apex_vertex = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, apex, 0, 0, nullptr), {.usage = 'g'});
  const int vertices[2] = {rim_vertex, rim_vertex};
  const int edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, circle_curve, 0, nullptr, vertices), {.usage = 'g'});
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 2, 2, 1);
  f->nedges[0] = f->nedges[1] = 1;
  f->edgeptr[0] = edge, f->edgeptr[1] = -apex_vertex;
  const int face = b.add(GCO_FACE, f, {.usage = 'g'});
  next = b.count();
  run_face(b, face, KERNEL_SURFACE_CONE, &next);
  ASSERT_EQ(f->ndom, 2);
  expect_closed_loops_on_edges(b, face);
  int loops = 0;
  for (int k = 0; k < 2; ++k) loops += f->edgeptr[k] == -apex_vertex;
  EXPECT_EQ(loops, 1);
}

// The point of a kernel face nearest to a point, in model units.
TEST_F(FaceEdgeCurvesTest, ClosestPointOfAKernelFace) {
  kernel_session_start(KERNEL_STANDALONE);
  run_settings.units = 1.0;  // millimetres: kernel lengths times 1000
  const double base[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, radius = 0.03, height = 0.05;
  int body = 0, ifail = -1;
  CRCYSO(base, axis, &radius, &height, &body, &ifail);
  ASSERT_EQ(ifail, 0);
  int list = 0, count = 0;
  const int face_class = KERNEL_CLASS_FACE;
  IDCOEN(&body, &face_class, &list, &count, &ifail);
  ASSERT_EQ(ifail, 0);
  std::vector<int> faces(count);
  const int one = 1;
  GTTGLI(&list, &one, &count, faces.data(), &ifail);
  bool side_seen = false;
  for (int face : faces) {
    int surface = 0, sense = 0, kinds = 0, types[3] = {0, 0, 0};
    IDSOFF(&face, &surface, &sense, &ifail);
    const int three = 3;
    ENENTY(&surface, &three, &kinds, types, &ifail);
    if (types[2] != KERNEL_SURFACE_CYLINDER) continue;
    side_seen = true;
    const double point[3] = {50, 0, 20};
    double distance = 0, closest[3] = {0, 0, 0}, uv[2] = {0, 0};
    ASSERT_EQ(ps_face_closest_point(face, point, &distance, closest, uv), 0);
    EXPECT_NEAR(distance, 20, 1e-6);
    EXPECT_NEAR(closest[0], 30, 1e-6);
    EXPECT_NEAR(closest[1], 0, 1e-6);
    EXPECT_NEAR(closest[2], 20, 1e-6);
  }
  EXPECT_TRUE(side_seen);
  const double point[3] = {0, 0, 0};
  double distance = 0, closest[3], uv[2];
  EXPECT_EQ(ps_face_closest_point(0, point, &distance, closest, uv), -1);
}

}  // namespace
