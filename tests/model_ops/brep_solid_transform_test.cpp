// A B-rep solid moved whole: each of its geometry entities once, entities
// outside it left alone, faces turned by their surface under a mirror, and
// a solid built on an entity it cannot move refused.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model_ops/brep_solid_transform.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/topology.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/model_ops/transform_checks.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

class Brep_solid_transform_test : public Gcv_test {};

using Point = std::array<double, 3>;

Point org_of(Test_block& block, int vertex) {
  const double* o = static_cast<VERTEX*>(block[vertex].entity)->org;
  return {o[0], o[1], o[2]};
}

std::vector<Point> vertex_points(Test_block& block, const Brep_fixture_ids& ids) {
  std::vector<Point> points;
  for (int v : ids.vertices) points.push_back(org_of(block, v));
  return points;
}

void expect_moved(Test_block& block, const Brep_fixture_ids& ids, const std::vector<Point>& before,
                  const Test_transform& t) {
  for (size_t i = 0; i < ids.vertices.size(); ++i) {
    SCOPED_TRACE(i);
    Point expected = before[i];
    transform_point3(t.transform, expected.data());
    const Point now = org_of(block, ids.vertices[i]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(now[k], expected[k], 1e-9);
  }
}

const FACE* face_at(Test_block& block, int id) { return static_cast<const FACE*>(block[id].entity); }

TEST_F(Brep_solid_transform_test, EveryGeometryOfTheSolidMovesOnceAndNothingElse) {
  const double axis[3] = {0.48, 0.6, 0.64};
  const double shift[3] = {5, -6, 7};
  for (int list_size : {0, 3, 500}) {
    SCOPED_TRACE(list_size);
    Test_block block;
    block.add(GCO_DESIGN);
    const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
    const Brep_fixture_ids other = add_cube_brep(block, 4.0);
    // The other cube's first face stands on the cube's plane: shared, it
    // moves with the cube (once), and the rest of the other cube stays.
    FACE* shared = static_cast<FACE*>(block[other.faces[0]].entity);
    shared->surfid = cube.surfaces[0];
    const std::vector<Point> before = vertex_points(block, cube);
    const std::vector<Point> still = vertex_points(block, other);
    const double plane_org[3] = {static_cast<PLANE*>(block[cube.surfaces[0]].entity)->org[0],
                                 static_cast<PLANE*>(block[cube.surfaces[0]].entity)->org[1],
                                 static_cast<PLANE*>(block[cube.surfaces[0]].entity)->org[2]};
    const Test_transform t = placement(axis, 40, 1.0, shift);
    ASSERT_EQ(transform_brep_solid(block.block(), list_size, t.transform, cube.solid), 0);
    expect_moved(block, cube, before, t);
    // Every vertex is met through three edges and every line through two
    // faces: a second move of any of them would show here.
    for (size_t e = 0; e < cube.edges.size(); ++e) {
      const EDGE* edge = static_cast<EDGE*>(block[cube.edges[e]].entity);
      const STRING* line = static_cast<STRING*>(block[edge->curvid].entity);
      ASSERT_NE(line, nullptr);
      const Point a = org_of(block, edge->vertid[0]);
      const Point b = org_of(block, edge->vertid[1]);
      ASSERT_EQ(line->nsections, 1);
      const GCO_XYZ* p = line->sections[0].points;
      const double ends[2][3] = {{p[0].x, p[0].y, p[0].z}, {p[1].x, p[1].y, p[1].z}};
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(ends[0][k], a[k], 1e-9) << e;
        EXPECT_NEAR(ends[1][k], b[k], 1e-9) << e;
      }
    }
    double moved_org[3] = {plane_org[0], plane_org[1], plane_org[2]};
    transform_point3(t.transform, moved_org);
    const PLANE* plane = static_cast<PLANE*>(block[cube.surfaces[0]].entity);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(plane->org[k], moved_org[k], 1e-9);
    const std::vector<Point> after_other = vertex_points(block, other);
    for (size_t i = 0; i < still.size(); ++i)
      for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(after_other[i][k], still[i][k]);
    for (int face : cube.faces) EXPECT_EQ(face_at(block, face)->dirn, 1);
  }
}

TEST_F(Brep_solid_transform_test, AMirrorTurnsPlaneFacesByDirnAndAnalyticFacesByTheirLoops) {
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
  // Face 0 on a cylinder instead of its plane.
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, centre, x, z));
  FACE* on_cylinder = static_cast<FACE*>(block[cube.faces[0]].entity);
  on_cylinder->surfid = cylinder;
  const std::vector<int> loop(on_cylinder->edgeptr, on_cylinder->edgeptr + 4);
  const std::vector<int> senses(on_cylinder->direction, on_cylinder->direction + 4);
  const std::vector<Point> before = vertex_points(block, cube);
  const Test_transform t = mirror_x(3, 0, 0);
  ASSERT_EQ(transform_brep_solid(block.block(), 0, t.transform, cube.solid), 0);
  expect_moved(block, cube, before, t);
  EXPECT_NEAR(static_cast<CYLINDER*>(block[cylinder].entity)->centre_point[0], 3, 1e-12);
  // The cylinder face: dirn negated and negated again by the reversal, its
  // uses in reverse order and reverse sense.
  const FACE* turned = face_at(block, cube.faces[0]);
  EXPECT_EQ(turned->dirn, 1);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(turned->edgeptr[k], loop[static_cast<size_t>(3 - k)]) << k;
    EXPECT_EQ(turned->direction[k], -senses[static_cast<size_t>(3 - k)]) << k;
  }
  // The plane faces only have dirn negated, once.
  for (size_t f = 1; f < cube.faces.size(); ++f) {
    const FACE* face = face_at(block, cube.faces[f]);
    EXPECT_EQ(face->dirn, -1) << f;
  }
}

TEST_F(Brep_solid_transform_test, AnEntityOfAnotherTypeIsReportedAndTheFacesAreLeft) {
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
  const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  static_cast<FACE*>(block[cube.faces[2]].entity)->surfid = point;
  const std::vector<Point> before = vertex_points(block, cube);
  const Test_transform t = mirror_x(3, 0, 0);
  open_progress();
  EXPECT_EQ(transform_brep_solid(block.block(), 0, t.transform, cube.solid), -1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error - transform brep solid - unsupported entity\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Entity type 1 - gco id " + std::to_string(point) + "\n"), std::string::npos) << text;
  // The rest moved, the point not, and no face turned.
  expect_moved(block, cube, before, t);
  EXPECT_DOUBLE_EQ(static_cast<POINT*>(block[point].entity)->x, 1.0);
  for (int face : cube.faces) EXPECT_EQ(face_at(block, face)->dirn, 1);
  // Only solids are taken.
  EXPECT_EQ(transform_brep_solid(block.block(), 0, t.transform, cube.faces[0]), -1);
  EXPECT_EQ(transform_brep_solid(block.block(), 0, t.transform, 9999), -1);
}

// The fixtures of the mirror tests, with a point inside their material.
struct Solid_fixture {
  const char* name;
  std::function<Brep_fixture_ids(Test_block&)> build;
  Point centre;
};

const std::vector<Solid_fixture>& solid_fixtures() {
  static const std::vector<Solid_fixture> list = {
      {"capped cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b, 2.0, 5.0); }, {0, 0, 2.5}},
      {"cube", [](Test_block& b) { return add_cube_brep(b, 10.0); }, {5, 5, 5}},
  };
  return list;
}

// Builds the (u, v) curve list of every face, as a read leaves it.
void make_curve_lists(Test_block& block, const Brep_fixture_ids& ids) {
  for (int face : ids.faces) ASSERT_EQ(make_face_curvelist(block.block(), face), 0) << "face " << face;
}

Point surface_point(Test_block& block, int surface, double u, double v) {
  const double uv[2] = {u, v};
  Point p{};
  EXPECT_EQ(eval_gco_surface(block.block(), surface, 1, uv, p.data()), 0);
  return p;
}

Point vertex_of_use(Test_block& block, const FACE* face, int use, bool at_end) {
  const EDGE* edge = static_cast<EDGE*>(block[face->edgeptr[use]].entity);
  const bool forward = face->direction[use] >= 1;
  return org_of(block, edge->vertid[forward != at_end ? 0 : 1]);
}

double distance(const Point& a, const Point& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The (u, v) curve of use `use` at a quarter and at three quarters of its
// run (`uv`: its points at 0, 0.25, 0.5, 0.75 and 1) lies on the surface on
// the edge's curve, nearer to the edge's point at the same fraction of the
// use (in the use's sense) than to the one at the other fraction: the
// curve runs along its edge the way the use does, not the other way round.
void expect_along_edge(Test_block& block, const FACE* face, int use, const double* uv) {
  const EDGE* edge = static_cast<EDGE*>(block[face->edgeptr[use]].entity);
  constexpr int dense = 400;
  std::vector<double> params(dense + 1), points(3 * (dense + 1));
  for (int k = 0; k <= dense; ++k) params[static_cast<size_t>(k)] = static_cast<double>(k) / dense;
  ASSERT_EQ(eval_gco_curve(block.block(), edge->curvid, dense + 1, params.data(), 1, points.data()), 0);
  const auto edge_point = [&](double fraction) {
    const double t = face->direction[use] >= 1 ? fraction : 1.0 - fraction;
    const size_t k = static_cast<size_t>(std::lround(t * dense));
    return Point{points[3 * k], points[3 * k + 1], points[3 * k + 2]};
  };
  for (int quarter : {1, 3}) {
    const Point q = surface_point(block, face->surfid, uv[3 * quarter], uv[3 * quarter + 1]);
    double nearest = 1e300;
    for (int k = 0; k <= dense; ++k)
      nearest = std::min(nearest, distance(q, {points[3 * static_cast<size_t>(k)], points[3 * static_cast<size_t>(k) + 1],
                                               points[3 * static_cast<size_t>(k) + 2]}));
    EXPECT_LT(nearest, 0.05) << "use " << use << " at " << quarter << "/4";
    EXPECT_LT(distance(q, edge_point(quarter / 4.0)), distance(q, edge_point(1.0 - quarter / 4.0)))
        << "use " << use << " at " << quarter << "/4";
  }
}

// Checks the faces of a mirrored solid against its moved edges and its
// material: every edge use's (u, v) curve starts and ends on the surface at
// the vertices its direction names and runs along its edge, and at a point inside each face
// (the mean of its loop's (u, v) samples) dirn times the surface normal,
// taken from surface points around it, points away from `centre`.
void expect_faces_out_of_material(Test_block& block, const std::vector<int>& faces, const Point& centre) {
  for (int id : faces) {
    SCOPED_TRACE("face " + std::to_string(id));
    const FACE* face = face_at(block, id);
    ASSERT_NE(face->edgecurve, nullptr);
    double uv[2] = {0, 0};
    int samples = 0;
    for (int i = 0; i < sum_counts(face->nedges, face->ndom); ++i) {
      if (face->edgeptr[i] <= 0) continue;
      PCURVE* curve = face->edgecurve[i];
      ASSERT_NE(curve, nullptr) << i;
      const double params[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
      double out[15];
      ASSERT_EQ(eval_pcurve(curve, 5, params, 1, out), 0) << i;
      const Point start = surface_point(block, face->surfid, out[0], out[1]);
      const Point end = surface_point(block, face->surfid, out[12], out[13]);
      EXPECT_LT(distance(start, vertex_of_use(block, face, i, false)), 1e-4) << "start of use " << i;
      EXPECT_LT(distance(end, vertex_of_use(block, face, i, true)), 1e-4) << "end of use " << i;
      expect_along_edge(block, face, i, out);
      for (int k = 0; k < 4; ++k, ++samples) {
        uv[0] += out[3 * k];
        uv[1] += out[3 * k + 1];
      }
    }
    ASSERT_GT(samples, 0);
    uv[0] /= samples;
    uv[1] /= samples;
    const double h = 1e-4;
    const Point p = surface_point(block, face->surfid, uv[0], uv[1]);
    const Point pu0 = surface_point(block, face->surfid, uv[0] - h, uv[1]);
    const Point pu1 = surface_point(block, face->surfid, uv[0] + h, uv[1]);
    const Point pv0 = surface_point(block, face->surfid, uv[0], uv[1] - h);
    const Point pv1 = surface_point(block, face->surfid, uv[0], uv[1] + h);
    Point du{}, dv{}, out_of{};
    for (int k = 0; k < 3; ++k) {
      du[k] = pu1[k] - pu0[k];
      dv[k] = pv1[k] - pv0[k];
      out_of[k] = p[k] - centre[k];
    }
    const Point normal = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
    const double cosine = face->dirn * (normal[0] * out_of[0] + normal[1] * out_of[1] + normal[2] * out_of[2]) /
                          (distance(normal, {0, 0, 0}) * distance(out_of, {0, 0, 0}));
    EXPECT_GT(cosine, 0.9) << "dirn " << face->dirn;
  }
}

TEST_F(Brep_solid_transform_test, AMirroredSolidsFacesAreRebuiltToRunOnAndFaceOutOfTheMaterial) {
  const double axis[3] = {0.48, 0.6, 0.64};
  const double shift[3] = {5, -6, 7};
  const struct {
    const char* name;
    Test_transform transform;
  } mirrors[] = {
      {"mirror in x = 1.5", mirror_x(3, 0, 0)},
      {"mirror, turn and shift", placement(axis, 40, 1.0, shift, true)},
  };
  for (const auto& fixture : solid_fixtures()) {
    for (const auto& mirror : mirrors) {
      SCOPED_TRACE(std::string(fixture.name) + ", " + mirror.name);
      Test_block block;
      block.add(GCO_DESIGN);
      open_progress();
      const Brep_fixture_ids ids = fixture.build(block);
      make_curve_lists(block, ids);
      ASSERT_EQ(transform_brep_solid(block.block(), 0, mirror.transform.transform, ids.solid), 0);
      EXPECT_EQ(progress_text(), "");
      Brep_check_options o;
      o.closed = true;
      const auto faults = check_brep_consistency(block.block(), ids.solid, o);
      EXPECT_TRUE(faults.empty()) << join_faults(faults);
      Point centre = fixture.centre;
      transform_point3(mirror.transform.transform, centre.data());
      expect_faces_out_of_material(block, ids.faces, centre);
    }
  }
}

TEST_F(Brep_solid_transform_test, ARotationLeavesTheFaceCurveListsAsTheyWere) {
  const double axis[3] = {0.48, 0.6, 0.64};
  const double shift[3] = {5, -6, 7};
  for (const auto& fixture : solid_fixtures()) {
    SCOPED_TRACE(fixture.name);
    Test_block block;
    block.add(GCO_DESIGN);
    const Brep_fixture_ids ids = fixture.build(block);
    make_curve_lists(block, ids);
    struct Kept {
      PCURVE* curve;
      PCURVE* copy;
    };
    std::vector<Kept> kept;
    for (int id : ids.faces) {
      const FACE* face = face_at(block, id);
      for (int i = 0; i < sum_counts(face->nedges, face->ndom); ++i) {
        PCURVE* curve = face->edgecurve[i];
        kept.push_back({curve, curve ? copy_pcurve(&curve) : nullptr});
      }
    }
    const Test_transform t = placement(axis, 40, 1.0, shift);
    ASSERT_EQ(transform_brep_solid(block.block(), 0, t.transform, ids.solid), 0);
    size_t at = 0;
    for (int id : ids.faces) {
      const FACE* face = face_at(block, id);
      for (int i = 0; i < sum_counts(face->nedges, face->ndom); ++i, ++at) {
        SCOPED_TRACE("face " + std::to_string(id) + " use " + std::to_string(i));
        EXPECT_EQ(face->edgecurve[i], kept[at].curve);
        if (!kept[at].copy) continue;
        Differences d;
        compare_pcurve(kept[at].copy, face->edgecurve[i], d);
        EXPECT_TRUE(d.empty()) << d.joined();
      }
    }
    for (Kept& k : kept)
      if (k.copy) free_pcurve(&k.copy);
    Point centre = fixture.centre;
    transform_point3(t.transform, centre.data());
    expect_faces_out_of_material(block, ids.faces, centre);
  }
}

TEST_F(Brep_solid_transform_test, AMirroredCylinderFaceGetsItsListMadeAndItsResultCounts) {
  // The capped cylinder as built, without curve lists: after a mirror the
  // side face (on the cylinder) has a whole list made from its moved edges,
  // the caps (planes) none.  A list that cannot be made counts in the
  // result and is reported.
  struct Case {
    const char* name;
    bool vertex_as_circle;  // the bottom circle's curve names a vertex
    int result;
  };
  const Case cases[] = {
      {"sound edges", false, 0},
      {"the bottom circle's curve is a vertex", true, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    block.add(GCO_DESIGN);
    open_progress();
    const Brep_fixture_ids ids = add_capped_cylinder_brep(block, 2.0, 5.0);
    if (k.vertex_as_circle) static_cast<EDGE*>(block[ids.edges[1]].entity)->curvid = ids.vertices[0];
    const Test_transform t = mirror_x(3, 0, 0);
    EXPECT_EQ(transform_brep_solid(block.block(), 0, t.transform, ids.solid), k.result);
    const int side = ids.faces[0];
    const std::string line = "Error in generation of face " + std::to_string(side) + " edge data\n";
    EXPECT_EQ(progress_text().find(line) != std::string::npos, k.vertex_as_circle) << progress_text();
    for (size_t f = 1; f < ids.faces.size(); ++f) {
      const FACE* cap = face_at(block, ids.faces[f]);
      for (int i = 0; cap->edgecurve && i < sum_counts(cap->nedges, cap->ndom); ++i)
        EXPECT_EQ(cap->edgecurve[i], nullptr) << "face " << ids.faces[f] << " use " << i;
    }
    if (k.vertex_as_circle) continue;
    const auto faults = check_face_consistency(block.block(), side);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
    Point centre = {0, 0, 2.5};
    transform_point3(t.transform, centre.data());
    expect_faces_out_of_material(block, {side}, centre);
  }
}

}  // namespace
