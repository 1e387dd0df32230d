// Faces from a surface and curves on it: 3D curves projected into SP
// curves that keep to them; sheets of one face from loops of SP curves,
// refused by the return code that tells the caller which way to move the
// tolerance; six such sheets on the sides of a cube sew into a solid that
// Open CASCADE's analyzer accepts.
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_faces.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_readback.h"
#include "platform/parasolid/api/kernel_sewing.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

using kt::volume_of;

namespace kb = kernel_bodies;
using kt::Vec;

class FacesTest : public KernelTest {};

std::vector<int> tags_of(int list) {
  int count = 0, ifail = -1;
  COLIST(&list, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  std::vector<int> tags(static_cast<std::size_t>(count));
  const int position = 1;
  if (count > 0) GTTGLI(&list, &position, &count, tags.data(), &ifail);
  return tags;
}

int tag_list(const std::vector<int>& tags) {
  const int list = kt::list(KERNEL_LIST_TAGS), position = 1, count = static_cast<int>(tags.size());
  int ifail = -1;
  PTTGLI(&list, &position, &count, tags.data(), &ifail);
  EXPECT_EQ(ifail, 0);
  return list;
}

// The line piece from a to b.
int segment(const Vec& a, const Vec& b) {
  const Vec d = kt::minus(b, a);
  return kt::trimmed(kt::line(a, d), 0, std::sqrt(kt::dot(d, d)));
}

// The SP curve of a curve on the surface, trimmed to its range as the
// callers trim it.
int projected(int surface, int curve, double tolerance = 1e-5, int sense = 1) {
  double deviation = -1;
  int count = 0, list = 0, ifail = -1;
  CRSPTC(&surface, &curve, &tolerance, &deviation, &sense, &count, &list, &ifail);
  EXPECT_EQ(ifail, 0);
  if (ifail != 0) return 0;
  EXPECT_EQ(count, 1);
  EXPECT_LE(deviation, tolerance);
  const int sp = tags_of(list)[0];
  double range[2];
  ENCUPA(&sp, range, &ifail);
  return kt::trimmed(sp, range[0], range[1]);
}

struct Sheet {
  int ifail = -1, code = 0, body = 0, face = 0;
};

// The tag list of the loops' tag lists.
int domains_of(const std::vector<std::vector<int>>& loops) {
  std::vector<int> lists;
  for (const std::vector<int>& loop : loops) lists.push_back(tag_list(loop));
  return tag_list(lists);
}

Sheet crtsfa(int surface, int domains, double tolerance, int sense = 1) {
  const int form = 1, option = KERNEL_FACE_OPTION;
  Sheet s;
  CRTSFA(&surface, &sense, &domains, &tolerance, &tolerance, &form, &option, &s.body, &s.face, &s.code, &s.ifail);
  return s;
}

Sheet sheet(int surface, const std::vector<std::vector<int>>& loops, double tolerance) {
  return crtsfa(surface, domains_of(loops), tolerance);
}

// A face of the plane through the points' first three bounded by SP curves
// of line pieces, each given by its two ends.
Sheet segments_sheet(const std::vector<std::pair<Vec, Vec>>& pieces, double tolerance) {
  const Vec n = kt::cross(kt::minus(pieces[0].second, pieces[0].first), kt::minus(pieces[1].second, pieces[1].first));
  const int plane = kt::plane(pieces[0].first, n);
  std::vector<int> loop;
  for (const auto& [a, b] : pieces) loop.push_back(projected(plane, segment(a, b)));
  return sheet(plane, {loop}, tolerance);
}

// A face bounded by the polygon of the points (anticlockwise about its normal).
Sheet polygon_face(const std::vector<Vec>& points, double tolerance) {
  std::vector<std::pair<Vec, Vec>> pieces;
  for (std::size_t k = 0; k < points.size(); ++k) pieces.push_back({points[k], points[(k + 1) % points.size()]});
  return segments_sheet(pieces, tolerance);
}

int sew_one(const std::vector<int>& bodies, double tolerance) {
  Kernel_sew_options options;
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  int* sewn = nullptr;
  int* unsewn = nullptr;
  Kernel_sew_problem* problems = nullptr;
  const int code = PK_BODY_sew_bodies(static_cast<int>(bodies.size()), bodies.data(), tolerance, &options, &n_sewn,
                                      &sewn, &n_unsewn, &unsewn, &n_problems, &problems);
  EXPECT_EQ(code, 0);
  const int body = code == 0 && n_sewn == 1 && n_unsewn == 0 && n_problems == 0 ? sewn[0] : 0;
  PK_MEMORY_free(sewn);
  PK_MEMORY_free(unsewn);
  PK_MEMORY_free(problems);
  return body;
}

int count_of(int entity, int entity_class) {
  int list = 0, count = -1, ifail = -1;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  return count;
}

// The distance from a point to a curve over the range: the nearest of
// dense samples, refined by narrowing the interval around it.
double distance_to_curve(int curve, const double range[2], const Vec& p) {
  constexpr int samples = 400;
  const double step = (range[1] - range[0]) / samples;
  int best = 0;
  for (int i = 1; i <= samples; ++i)
    if (kt::distance(kt::curve_point(curve, range[0] + i * step), p) <
        kt::distance(kt::curve_point(curve, range[0] + best * step), p))
      best = i;
  double lo = std::max(range[0], range[0] + (best - 1) * step), hi = std::min(range[1], range[0] + (best + 1) * step);
  for (int i = 0; i < 100; ++i) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (kt::distance(kt::curve_point(curve, m1), p) < kt::distance(kt::curve_point(curve, m2), p)) hi = m2;
    else lo = m1;
  }
  return kt::distance(kt::curve_point(curve, (lo + hi) / 2), p);
}

TEST_F(FacesTest, SixFacesOnProjectedCurvesSewIntoOneClosedSolid) {
  const std::vector<kb::Point> corners = kb::cube_points(0.1);
  std::vector<int> bodies;
  for (const std::vector<int>& cycle : kb::cube_faces()) {
    std::vector<Vec> points;
    for (int c : cycle) points.push_back(corners[static_cast<std::size_t>(c)]);
    const Sheet s = polygon_face(points, 1e-5);
    ASSERT_EQ(s.ifail, 0);
    ASSERT_EQ(s.code, KERNEL_FACE_MADE);
    const kb::Check check = kb::check(s.body);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
    bodies.push_back(s.body);
  }
  // The edges keep their geometry on their fins.
  const std::vector<int> edges = tags_of([&] {
    int list = 0, count = 0, ifail = -1;
    const int edge_class = KERNEL_CLASS_EDGE;
    IDCOEN(&bodies[0], &edge_class, &list, &count, &ifail);
    return list;
  }());
  ASSERT_EQ(edges.size(), 4u);
  {
    const double tolerance = 1e-6;
    const int option = 0;
    int dimension = 0, order = 0, n = 0, poles = 0, knots = 0, properties = 0, ifail = -1;
    OUBSED(&edges[0], &tolerance, &option, &dimension, &order, &n, &poles, &knots, &properties, &ifail);
    EXPECT_EQ(ifail, KERNEL_INVALID_SURFACE);
  }
  const int body = sew_one(bodies, 1e-5);
  ASSERT_NE(body, 0);
  int type = 0, ifail = -1;
  ENBYTY(&body, &type, &ifail);
  EXPECT_EQ(type, KERNEL_BODY_SOLID);
  EXPECT_EQ(count_of(body, KERNEL_CLASS_FACE), 6);
  EXPECT_EQ(count_of(body, KERNEL_CLASS_EDGE), 12);
  EXPECT_EQ(count_of(body, KERNEL_CLASS_VERTEX), 8);
  const kb::Check check = kb::check(body);
  EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
  TopoDS_Shape shape;
  ASSERT_EQ(kernel_body_shape(body, &shape), 0);
  EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
  EXPECT_NEAR(volume_of(body), 1e-3, 1e-10);
  const std::string saved = kernel_save_text();
  kernel_session_start(KERNEL_STANDALONE);
  std::string reason;
  ASSERT_EQ(kernel_load_text(saved, &reason), 0) << reason;
  EXPECT_EQ(kernel_save_text(), saved);
}

TEST_F(FacesTest, AFaceOnProjectedCurvesSweepsIntoAPrism) {
  const double s = 0.1;
  const Vec a{0, 0, 0}, b{s, 0, 0}, c{s, s, 0}, d{0, s, 0};
  struct Case {
    const char* name;
    std::vector<std::pair<Vec, Vec>> pieces;
    double tolerance;
    Vec vector;
    double precision;  // of the volume, relative
  } cases[] = {
      {"a square along its normal", {{a, b}, {b, c}, {c, d}, {d, a}}, 1e-5, {0, 0, 0.2}, 1e-9},
      {"a square against its normal", {{a, b}, {b, c}, {c, d}, {d, a}}, 1e-5, {0, 0, -0.2}, 1e-9},
      {"a square slantwise", {{a, b}, {b, c}, {c, d}, {d, a}}, 1e-5, {0.03, 0.05, 0.2}, 1e-9},
      {"a square the other way round", {{a, d}, {d, c}, {c, b}, {b, a}}, 1e-5, {0, 0, 0.2}, 1e-9},
      // Its vertex at the gap lies 1e-6 off its edges' curves.
      {"a square with a gap", {{a, b}, {b, c}, {c, d}, {d, {2e-6, 0, 0}}}, 1e-5, {0, 0, 0.2}, 1e-4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    kernel_session_start(KERNEL_STANDALONE);
    const Sheet sheet = segments_sheet(k.pieces, k.tolerance);
    ASSERT_EQ(sheet.ifail, 0);
    ASSERT_EQ(sheet.code, KERNEL_FACE_MADE);
    int swept = -1, ifail = -1;
    SWEENT(&sheet.body, k.vector.data(), &swept, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(swept, 0);
    int type = 0;
    ENBYTY(&sheet.body, &type, &ifail);
    EXPECT_EQ(type, KERNEL_BODY_SOLID);
    EXPECT_EQ(count_of(sheet.body, KERNEL_CLASS_FACE), 6);
    EXPECT_EQ(count_of(sheet.body, KERNEL_CLASS_EDGE), 12);
    EXPECT_EQ(count_of(sheet.body, KERNEL_CLASS_VERTEX), 8);
    // The base's edges have curves of their own now: one reads back.
    {
      const double tolerance = 1e-6;
      const int option = 0;
      int dimension = 0, order = 0, n = 0, poles = 0, knots = 0, properties = 0;
      OUBSED(&sheet.face, &tolerance, &option, &dimension, &order, &n, &poles, &knots, &properties, &ifail);
      EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
      const std::vector<int> edges = [&] {
        int list = 0, count = 0;
        const int edge_class = KERNEL_CLASS_EDGE;
        IDCOEN(&sheet.face, &edge_class, &list, &count, &ifail);
        return tags_of(list);
      }();
      ASSERT_EQ(edges.size(), 4u);
      OUBSED(&edges[0], &tolerance, &option, &dimension, &order, &n, &poles, &knots, &properties, &ifail);
      EXPECT_EQ(ifail, 0);
      EXPECT_EQ(dimension, 3);
    }
    const kb::Check check = kb::check(sheet.body);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
    TopoDS_Shape shape;
    ASSERT_EQ(kernel_body_shape(sheet.body, &shape), 0);
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    const double volume = s * s * k.vector[2] * (k.vector[2] < 0 ? -1 : 1);
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    EXPECT_NEAR(props.Mass(), volume, k.precision * volume);
    EXPECT_NEAR(volume_of(sheet.body), volume, std::max(k.precision, 1e-6) * volume);
    const std::string saved = kernel_save_text();
    kernel_session_start(KERNEL_STANDALONE);
    std::string reason;
    ASSERT_EQ(kernel_load_text(saved, &reason), 0) << reason;
    EXPECT_EQ(kernel_save_text(), saved);
  }
  // A sweep refused once the edges took their curves leaves the session as
  // it was.
  kernel_session_start(KERNEL_STANDALONE);
  const Sheet sheet = segments_sheet({{a, b}, {b, c}, {c, d}, {d, a}}, 1e-5);
  ASSERT_EQ(sheet.code, KERNEL_FACE_MADE);
  const std::string before = kernel_save_text();
  const double far[3] = {0, 0, 600};
  int swept = -1, ifail = -1;
  SWEENT(&sheet.body, far, &swept, &ifail);
  EXPECT_EQ(ifail, KERNEL_OUTSIDE_BOX);
  EXPECT_EQ(swept, -1);
  EXPECT_EQ(kernel_save_text(), before);
}

TEST_F(FacesTest, TheReturnCodeTellsWhichWayTheToleranceMustMove) {
  const double s = 0.1;
  const Vec a{0, 0, 0}, b{s, 0, 0}, c{s, s, 0}, d{0, s, 0}, m{s / 2, s / 2, 0}, m_up{s / 2, s / 2 + 1e-5, 0};
  // Each case a loop of line pieces, or a ring (a whole circle) of the radius.
  struct Case {
    const char* name;
    std::vector<std::pair<Vec, Vec>> pieces;
    double tolerance;
    int code;
    double ring = 0;
  } cases[] = {
      {"closed square", {{a, b}, {b, c}, {c, d}, {d, a}}, 1e-5, KERNEL_FACE_MADE},
      {"gap of 2e-5 at 1e-5", {{a, b}, {b, c}, {c, d}, {d, {2e-5, 0, 0}}}, 1e-5, KERNEL_FACE_GAP},
      {"gap of 2e-5 at 3e-5", {{a, b}, {b, c}, {c, d}, {d, {2e-5, 0, 0}}}, 3e-5, KERNEL_FACE_MADE},
      {"sliver of 1e-5 at 6e-6", {{a, b}, {b, {s, s - 1e-5, 0}}, {{s, s - 1e-5, 0}, c}, {c, d}, {d, a}}, 6e-6,
       KERNEL_FACE_TOLERANCE_TOO_LARGE},
      {"sliver of 1e-5 at 1e-6", {{a, b}, {b, {s, s - 1e-5, 0}}, {{s, s - 1e-5, 0}, c}, {c, d}, {d, a}}, 1e-6,
       KERNEL_FACE_MADE},
      // An hourglass whose waist's two corners lie 1e-5 apart.
      {"corners 1e-5 apart across the face at 6e-6",
       {{a, b}, {b, m}, {m, c}, {c, d}, {d, m_up}, {m_up, a}}, 6e-6, KERNEL_FACE_TOLERANCE_TOO_LARGE},
      {"open loop", {{a, b}, {b, c}, {c, d}}, 1e-5, KERNEL_FACE_NO_TOLERANCE},
      {"gap wider than an edge is long", {{a, b}, {b, {s, 1e-4, 0}}, {{s, 2e-4, 0}, c}, {c, d}, {d, a}}, 1e-5,
       KERNEL_FACE_NO_TOLERANCE},
      {"ring", {}, 6e-6, KERNEL_FACE_MADE, 0.01},
      {"ring shorter than twice the tolerance", {}, 6e-6, KERNEL_FACE_TOLERANCE_TOO_LARGE, 1.5e-6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    kernel_session_start(KERNEL_STANDALONE);
    const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
    std::vector<int> loop;
    for (const auto& [p, q] : k.pieces) loop.push_back(projected(plane, segment(p, q)));
    if (k.ring > 0) loop.push_back(projected(plane, kt::circle({0.05, 0.05, 0}, {0, 0, 1}, k.ring), 1e-7));
    const int domains = domains_of({loop});
    const std::string before = kernel_save_text();
    const Sheet made = crtsfa(plane, domains, k.tolerance);
    ASSERT_EQ(made.ifail, 0);
    EXPECT_EQ(made.code, k.code);
    if (k.code != KERNEL_FACE_MADE) {
      EXPECT_EQ(made.body, 0);
      EXPECT_EQ(kernel_save_text(), before);
      continue;
    }
    const kb::Check check = kb::check(made.body);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
    EXPECT_EQ(count_of(made.body, KERNEL_CLASS_EDGE), static_cast<int>(loop.size()));
    // Only the vertex of a join with a gap takes the edge tolerance.
    int vertex_list = 0, n = 0, ifail = -1;
    const int vertex_class = KERNEL_CLASS_VERTEX;
    IDCOEN(&made.body, &vertex_class, &vertex_list, &n, &ifail);
    int widened = 0;
    for (int vertex : tags_of(vertex_list)) {
      double tolerance = 0;
      OUTLEN(&vertex, &tolerance, &ifail);
      if (tolerance > 1e-7) {
        ++widened;
        EXPECT_EQ(tolerance, k.tolerance);
      }
    }
    EXPECT_EQ(widened, std::string(k.name).rfind("gap", 0) == 0 ? 1 : 0);
  }
}

// One loop round a rectangle of (u, v), both ways, on surfaces whose
// normal is du x dv (a plane, a B-surface, a cylinder) and on a spun one
// (whose normal is dv x du), of either face sense: the way that runs
// anticlockwise about the face's normal makes a face of the rectangle's
// area; the other way, which would bound the rest of the surface, is
// refused (no body), so no face comes with a negative area.
TEST_F(FacesTest, ALoopRunningClockwiseAboutTheFacesNormalIsRefused) {
  struct Surface_case {
    const char* what;
    int surface;
    bool normal_dv_du;  // the surface's normal is dv x du
    double u0, u1, v0, v1;
    double area;  // of the rectangle
  };
  const double pi = 3.14159265358979323846;
  const int line = kt::line({0.2, 0, 0}, {0, 0, 1});
  const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 1}, turn = 2 * pi;
  int spun = 0, ifail = -1;
  CRSIPS(&line, origin, up, &turn, &spun, &ifail);
  ASSERT_EQ(ifail, 0);
  int cylinder = 0;
  const double r = 0.1;
  CRCYSU(origin, up, &r, &cylinder, &ifail);
  ASSERT_EQ(ifail, 0);
  const Surface_case surfaces[] = {
      {"plane", kt::plane({0, 0, 0}, {0, 0, 1}), false, 0, 0.05, 0, 0.02, 0.05 * 0.02},
      {"B-surface", kt::bsurface(3, 2, 2, 2, 2, {0, 0, 0, 0.1, 0, 0, 0, 0.1, 0, 0.1, 0.1, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}),
       false, 0.2, 0.6, 0.1, 0.5, 0.04 * 0.04},
      {"cylinder", cylinder, false, 0.1, 0.6, 0.01, 0.05, 0.5 * r * 0.04},
      {"spun line", spun, true, 0.01, 0.05, 0.5, 1.0, 0.04 * 0.2 * 0.5},
  };
  for (const Surface_case& c : surfaces)
    for (const int sense : {1, 0})
      for (const bool reversed : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (sense ? " along" : " against") + (reversed ? ", reversed" : ""));
        // The rectangle runs anticlockwise in (u, v) unless reversed (v
        // then from v1 down to v0).
        const bool anticlockwise_about_normal = (!reversed != c.normal_dv_du) == (sense == 1);
        int code = 0;
        const int body = kt::sp_rectangle_face(c.surface, c.u0, c.u1, reversed ? c.v1 : c.v0, reversed ? c.v0 : c.v1,
                                               1e-6, false, sense, &code);
        if (anticlockwise_about_normal) {
          EXPECT_EQ(code, KERNEL_FACE_MADE);
          ASSERT_NE(body, 0);
          EXPECT_NEAR(kt::area_of(body), c.area, 1e-9 * c.area);
          const kb::Check check = kb::check(body);
          EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error;
          // The face's sense turned under its loops: the check finds its
          // loops inconsistent and the mass properties refuse it.
          Store& store = kernel_session().store;
          const int face = kt::parts_of(body, KERNEL_CLASS_FACE)[0];
          Store_object o = *store_find(store, face);
          o.properties[KF_SENSE].ints[0] = 1 - o.properties[KF_SENSE].ints[0];
          store_replace(store, face, std::move(o));
          const kb::Check turned = kb::check(body);
          EXPECT_EQ(turned.tokens, std::vector<int>{KERNEL_FAULT_LOOPS_INCONSISTENT});
          EXPECT_EQ(turned.entities, std::vector<int>{face});
          EXPECT_TRUE(std::isnan(kt::area_of(body)));
        } else {
          EXPECT_EQ(code, KERNEL_FACE_LOOPS_CLOCKWISE);
          EXPECT_EQ(body, 0);
        }
      }
}

// The rectangle of (u, v) round a B-surface with sides collapsed to a
// point (a triangle of a bilinear patch, a cone's quarter at its apex, a
// sphere's quarter between its poles), its pieces along those sides
// included: the pieces there are left out as edges, the others meet at
// the point, and the face has the area of the surface the way that runs
// anticlockwise about its normal (of either sense); the other way is
// refused.
TEST_F(FacesTest, PiecesAlongACollapsedSideAreNoEdges) {
  const double r = 0.05, h = 0.12, w = std::sqrt(0.5), pi = 3.14159265358979323846;
  // The rational quarter circle's poles (x, y, weight) about z.
  const double quarter[3][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}};
  std::vector<double> cone;
  for (const auto& q : quarter)
    for (const double z : {h, 0.0})  // u from the apex to the base
      for (const double x : {z == h ? 0.0 : r * q[0], z == h ? 0.0 : r * q[1], z, q[2]}) cone.push_back(x);
  // The half meridian from the south pole to the north (x, z, weight).
  const double meridian[5][3] = {{0, -r, 1}, {r, -r, w}, {r, 0, 1}, {r, r, w}, {0, r, 1}};
  std::vector<double> sphere_poles;
  for (const auto& q : quarter)
    for (const auto& m : meridian)
      for (const double x : {m[0] * q[0], m[0] * q[1], m[1], m[2] * q[2]}) sphere_poles.push_back(x);
  struct Surface_case {
    const char* what;
    int surface;
    int edges;
    double area;
  } surfaces[] = {
      {"triangle", kt::bsurface(3, 2, 2, 2, 2, {0, 0, 0, 0, 0, 0, 0, 0.1, 0, 0.1, 0.1, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}),
       3, 0.005},
      {"cone", kt::bsurface(4, 2, 3, 2, 3, cone, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 1}), 3,
       pi * r * std::sqrt(r * r + h * h) / 4},
      {"sphere", kt::bsurface(4, 3, 3, 5, 3, sphere_poles, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, {0, 0, 0, 1, 1, 1}), 2,
       pi * r * r},
  };
  for (const Surface_case& c : surfaces)
    for (const int sense : {1, 0})
      for (const bool reversed : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (sense ? " along" : " against") + (reversed ? ", reversed" : ""));
        int code = 0;
        const int body = kt::sp_rectangle_face(c.surface, 0, 1, reversed ? 1 : 0, reversed ? 0 : 1, 1e-6, false,
                                               sense, &code);
        if (!reversed == (sense == 1)) {
          EXPECT_EQ(code, KERNEL_FACE_MADE);
          ASSERT_NE(body, 0);
          EXPECT_EQ(count_of(body, KERNEL_CLASS_EDGE), c.edges);
          EXPECT_NEAR(kt::area_of(body), c.area, 1e-6 * c.area);
          const kb::Check check = kb::check(body);
          EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error;
        } else {
          EXPECT_EQ(code, KERNEL_FACE_LOOPS_CLOCKWISE);
          EXPECT_EQ(body, 0);
        }
      }
}

TEST_F(FacesTest, ADegenerateSurfaceIsAnInvalidSurface) {
  // Every row of poles collapsed to a point: the surface is a line.
  const std::vector<double> poles = {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0};
  const int surface = kt::bsurface(3, 2, 2, 2, 2, poles, {0, 0, 1, 1}, {0, 0, 1, 1});
  const int dimension = 2, order = 2, n = 2, zero = 0, one = 1;
  auto sp = [&](double u0, double v0, double u1, double v1) {
    const double uv[4] = {u0, v0, u1, v1}, knots[4] = {0, 0, 1, 1};
    int count = 0, list = 0, ifail = -1;
    CRSPCU(&surface, &dimension, &order, &n, uv, knots, &zero, &one, &count, &list, &ifail);
    EXPECT_EQ(ifail, 0);
    return tags_of(list)[0];
  };
  const std::vector<int> loop = {sp(0, 0, 1, 0), sp(1, 0, 1, 1), sp(1, 1, 0, 1), sp(0, 1, 0, 0)};
  const int domains = domains_of({loop});
  const std::string before = kernel_save_text();
  const Sheet made = crtsfa(surface, domains, 1e-5);
  EXPECT_EQ(made.ifail, KERNEL_INVALID_SURFACE);
  EXPECT_EQ(kernel_save_text(), before);
}

TEST_F(FacesTest, RefusedArguments) {
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  const int other = kt::plane({0, 0, 0}, {0, 0, 1});
  const Vec a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
  const std::vector<int> loop = {projected(plane, segment(a, b)), projected(plane, segment(b, c)),
                                 projected(plane, segment(c, a))};
  const int good = tag_list({tag_list(loop)});
  const int on_other = tag_list({tag_list({projected(other, segment(a, b)), loop[1], loop[2]})});
  const int with_3d = tag_list({tag_list({segment(a, b), loop[1], loop[2]})});
  const int integers = kt::int_list({1});
  const int empty = tag_list({});
  struct Case {
    const char* name;
    int loops, sense, form, option;
    double tolerance;
    int ifail;
  } cases[] = {
      {"made", good, 1, 1, KERNEL_FACE_OPTION, 1e-5, 0},
      {"another form", good, 1, 2, KERNEL_FACE_OPTION, 1e-5, KERNEL_NOT_OFFERED},
      {"another option", good, 1, 1, 16304, 1e-5, KERNEL_NOT_OFFERED},
      {"sense 2", good, 2, 1, KERNEL_FACE_OPTION, 1e-5, KERNEL_BAD_VALUE},
      {"tolerance below the resolution", good, 1, 1, KERNEL_FACE_OPTION, 1e-9, KERNEL_BAD_VALUE},
      {"a curve on another surface", on_other, 1, 1, KERNEL_FACE_OPTION, 1e-5, KERNEL_WRONG_CLASS},
      {"a 3D curve", with_3d, 1, 1, KERNEL_FACE_OPTION, 1e-5, KERNEL_WRONG_CLASS},
      {"an integer list", integers, 1, 1, KERNEL_FACE_OPTION, 1e-5, KERNEL_LIST_TYPE},
      {"no loop", empty, 1, 1, KERNEL_FACE_OPTION, 1e-5, KERNEL_BAD_VALUE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int body = -1, face = -1, code = -1, ifail = -1;
    CRTSFA(&plane, &k.sense, &k.loops, &k.tolerance, &k.tolerance, &k.form, &k.option, &body, &face, &code, &ifail);
    EXPECT_EQ(ifail, k.ifail);
    if (k.ifail == 0) EXPECT_EQ(code, KERNEL_FACE_MADE);
    else EXPECT_EQ(body, -1);
  }
}

TEST_F(FacesTest, ProjectedCurvesKeepToTheirCurves) {
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  int cylinder = 0, ifail = -1;
  const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, radius = 0.05;
  CRCYSU(origin, axis, &radius, &cylinder, &ifail);
  ASSERT_EQ(ifail, 0);
  struct Case {
    const char* name;
    int surface, curve, sense;
  } cases[] = {
      {"a line piece on a plane", plane, segment({0, 0, 0}, {0.1, 0.05, 0}), 1},
      {"against it", plane, segment({0, 0, 0}, {0.1, 0.05, 0}), 0},
      {"a circle on a plane", plane, kt::circle({0.02, 0, 0}, {0, 0, 1}, 0.03), 1},
      {"a B-curve on a plane", plane, kt::bcurve(3, 3, {0, 0, 0, 0.05, 0.1, 0, 0.1, 0, 0}, {0, 0, 0, 1, 1, 1}), 1},
      {"a circle round a cylinder", cylinder, kt::trimmed(kt::circle({0, 0, 0.02}, {0, 0, 1}, 0.05), 0, 3), 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    double deviation = -1;
    int count = 0, list = 0;
    const double tolerance = 1e-6;
    CRSPTC(&k.surface, &k.curve, &tolerance, &deviation, &k.sense, &count, &list, &ifail);
    ASSERT_EQ(ifail, 0);
    ASSERT_EQ(count, 1);
    EXPECT_GE(deviation, 0);
    EXPECT_LE(deviation, tolerance);
    const int sp = tags_of(list)[0];
    double range[2], curve_range[2];
    ENCUPA(&sp, range, &ifail);
    ENCUPA(&k.curve, curve_range, &ifail);
    // The ends meet, in the asked sense; points between lie on the curve.
    const Vec first = kt::curve_point(k.curve, curve_range[k.sense == 1 ? 0 : 1]);
    const Vec last = kt::curve_point(k.curve, curve_range[k.sense == 1 ? 1 : 0]);
    EXPECT_LE(kt::distance(kt::curve_point(sp, range[0]), first), tolerance);
    EXPECT_LE(kt::distance(kt::curve_point(sp, range[1]), last), tolerance);
    for (int i = 1; i < 10; ++i) {
      const Vec p = kt::curve_point(sp, range[0] + (range[1] - range[0]) * i / 10);
      EXPECT_LE(distance_to_curve(k.curve, curve_range, p), tolerance);
    }
  }
}

// An SP curve fitted along the side u = 0 of a bounded B-surface whose
// parameters are lengths (a small round's 4 mm of metres, as a kernel blend
// reads back), with a control point just beyond the side: within what the
// fitting tolerance spans there it is drawn onto the side and the kernel
// takes the curve; beyond that it stays out and the kernel refuses it.
TEST_F(FacesTest, FittedCurvesAreDrawnIntoTheirSurfacesRanges) {
  const double w = 0.004;
  const int surface = kt::bsurface(3, 2, 2, 2, 2, {0, 0, 0, w, 0, 0, 0, w, 0, w, w, 0}, {0, 0, w, w}, {0, 0, w, w});
  struct Case {
    const char* name;
    double u;  // the middle control point's u
    bool taken;
  } cases[] = {
      {"6e-8 outside, beyond 1e-5 of the range", -6e-8, true},
      {"3e-6 outside, within the tolerance", -3e-6, true},
      {"3e-5 outside, beyond the tolerance", -3e-5, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Store_object sp = kernel_record(
        KT_SPCURVE, {kernel_links({surface}), kernel_ints({2, 3, 3}), kernel_reals({0, 0, k.u, w / 2, 0, w}),
                     kernel_reals({0, 0, 0, 1, 1, 1})});
    occt_spcurve_into_ranges(kernel_session().store, &sp, 1e-5);
    EXPECT_EQ(sp.properties[2].reals[2], k.taken ? 0.0 : k.u);
    int tag = 0;
    EXPECT_EQ(kernel_add(std::move(sp), &tag), k.taken ? 0 : KERNEL_NOT_ON_GEOMETRY);
  }
}

TEST_F(FacesTest, ProjectionRefusals) {
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  const int off = segment({0, 0, 0}, {0.1, 0, 0.01});
  const int on = segment({0, 0, 0}, {0.1, 0, 0});
  int count = 0, list = 0, ifail = -1;
  const double tolerance = 1e-5;
  const int one = 1, two = 2;
  CRSPCU(&plane, &two, &two, &two, std::vector<double>{0, 0, 0.1, 0}.data(), std::vector<double>{0, 0, 1, 1}.data(),
         &count, &one, &count, &list, &ifail);
  ASSERT_EQ(ifail, 0);
  const int sp = tags_of(list)[0];
  const double bad_tolerance = 0;
  struct Case {
    const char* name;
    int curve;
    const double* tolerance;
    int sense, ifail;
  } cases[] = {
      {"off the surface", off, &tolerance, 1, KERNEL_NOT_ON_GEOMETRY},
      {"an SP curve", sp, &tolerance, 1, KERNEL_WRONG_CLASS},
      {"tolerance 0", on, &bad_tolerance, 1, KERNEL_BAD_VALUE},
      {"sense 2", on, &tolerance, 2, KERNEL_BAD_VALUE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string before = kernel_save_text();
    double deviation = -1;
    CRSPTC(&plane, &k.curve, k.tolerance, &deviation, &k.sense, &count, &list, &ifail);
    EXPECT_EQ(ifail, k.ifail);
    EXPECT_EQ(deviation, -1);
    EXPECT_EQ(kernel_save_text(), before);
  }
}

}  // namespace
