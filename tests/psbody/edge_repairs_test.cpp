// Edge repairs before a kernel body is built: the trim table of collapsed
// pcurve ends, the fold table of vertices left alone, and the generation
// of a face's missing (u, v) data with its failure mark kept apart from
// the face's source id.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/eval/curve_eval.h"
#include "psbody/repairs/edge_repairs.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"

namespace {

struct Trim_row {
  const char* name;
  std::vector<std::array<double, 4>> poles;
  std::vector<double> knots;
  char form;
  int result, poles_left;
};

// The trim table: a collapsed first or last span (its poles together and
// its knot span short) loses its second pole; poles together on a long
// span, a curve of degree + 1 poles, or one of another form is left alone.
TEST(Trim_degenerate_ends, trim_table) {
  const double tol = 1e-5;
  const Trim_row rows[] = {
      {"first span collapsed", {{0, 0, 0, 1}, {0, 0, 1e-6, 1}, {5, 5, 0, 1}, {10, 5, 0, 1}, {15, 0, 0, 1}},
       {0, 0, 0, 1e-7, 2, 2, 2}, 'n', 1, 4},
      {"last span collapsed", {{0, 0, 0, 1}, {5, 5, 0, 1}, {10, 5, 0, 1}, {15, 0, 0, 1}, {15, 0, 2e-6, 1}},
       {0, 0, 0, 2 - 1e-7, 2, 2, 2}, 'n', 1, 4},
      {"first poles together on a long span", {{0, 0, 0, 1}, {0, 0, 1e-6, 1}, {5, 5, 0, 1}, {10, 5, 0, 1}, {15, 0, 0, 1}},
       {0, 0, 0, 1, 2, 2, 2}, 'n', 0, 5},
      {"degree + 1 poles", {{0, 0, 0, 1}, {0, 0, 1e-6, 1}, {5, 5, 0, 1}, {10, 5, 0, 1}}, {0, 0, 0, 1, 1, 1}, 'n', 0, 4},
      {"no collapsed span", {{0, 0, 0, 1}, {1, 0, 0, 1}, {5, 5, 0, 1}, {10, 5, 0, 1}, {15, 0, 0, 1}},
       {0, 0, 0, 1, 2, 2, 2}, 'n', 0, 5},
      {"uniform form", {{0, 0, 0, 1}, {0, 0, 1e-6, 1}, {5, 5, 0, 1}, {10, 5, 0, 1}, {15, 0, 0, 1}},
       {0, 0, 0, 1, 2, 2, 2}, 's', 0, 5},
  };
  for (const Trim_row& r : rows) {
    SCOPED_TRACE(r.name);
    PCURVE* c = psb::pcurve(3, r.poles, r.knots);
    c->form = r.form;
    EXPECT_EQ(trim_degenerate_pcurve_ends(c, tol), r.result);
    EXPECT_EQ(c->npoints, r.poles_left);
    if (r.result == 1) {
      // The knot at place degree went with the pole: the ends stay.
      EXPECT_EQ(c->knots[0], 0.0);
      EXPECT_EQ(c->knots[c->npoints + c->degree - 2], 2.0);
    }
    free_pcurve(&c);
  }
  EXPECT_EQ(trim_degenerate_pcurve_ends(nullptr, tol), -1);
}

class Edge_repairs : public Psbody_test {
 protected:
  Test_block block{64};
};

// The fold table: a vertex of three edges is never moved; two edges that
// meet at 120 degrees are left alone; a slot that is no vertex gives -1.
TEST_F(Edge_repairs, fold_table_leaves_real_corners_alone) {
  const Brep_fixture_ids cube = add_cube_brep(block);
  const auto* v = static_cast<const VERTEX*>(block[cube.vertices[0]].entity);
  const std::array<double, 3> before = {v->org[0], v->org[1], v->org[2]};
  EXPECT_EQ(fix_folded_vertex(block.block(), cube.faces[0], cube.vertices[0]), 0);
  EXPECT_EQ(fix_folded_vertex(block.block(), cube.faces[0], cube.faces[1]), -1);
  EXPECT_EQ((std::array<double, 3>{v->org[0], v->org[1], v->org[2]}), before);

  // An equilateral triangle: each corner turns by 120 degrees.
  const double h = 10 * std::sqrt(3.0) / 2;
  Curved_shape triangle;
  triangle.complet = 1;
  triangle.vertices = {{0, 0, 0}, {10, 0, 0}, {5, h, 0}};
  for (int k = 0; k < 3; ++k) {
    const auto& a = triangle.vertices[k];
    const auto& b = triangle.vertices[(k + 1) % 3];
    triangle.edges.push_back({GCO_STRING, psb::string_of({{{a[0], a[1], a[2]}, {b[0], b[1], b[2]}}}), k, (k + 1) % 3});
  }
  const double org[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  triangle.faces.push_back({GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, x, y), 1,
                            {{along(0, 1), along(1, 1), along(2, 1)}}});
  const Brep_fixture_ids t = add_curved_shape(block, triangle);
  for (int vertex : t.vertices) {
    const auto* tv = static_cast<const VERTEX*>(block[vertex].entity);
    ASSERT_EQ(tv->ncurves, 2);
    const std::array<double, 3> at = {tv->org[0], tv->org[1], tv->org[2]};
    EXPECT_EQ(fix_folded_vertex(block.block(), t.faces[0], vertex), 0);
    EXPECT_EQ((std::array<double, 3>{tv->org[0], tv->org[1], tv->org[2]}), at);
  }
}

// A spike: two parabolic edges leave their shared vertex folded onto each
// other (0.001 apart, tangents opposite), cross 1 mm further on and part.
// The vertex moves to the crossing and both curves are trimmed there, each
// keeping its far end.
TEST_F(Edge_repairs, folded_vertex_moves_to_where_the_curves_cross) {
  const double eps = 0.0005, c = 0.0005;  // y = -+(eps - c (10 - x)^2)
  Curved_shape spike;
  spike.complet = 1;
  spike.vertices = {{0, 100 * c - eps, 0}, {10, 0, 0}, {0, eps - 100 * c, 0}};
  spike.edges.push_back(
      {GCO_PCURVE, psb::pcurve(2, {{0, 100 * c - eps, 0, 1}, {5, -eps, 0, 1}, {10, -eps, 0, 1}}, {0, 0, 1, 1}), 0,
       1});
  spike.edges.push_back(
      {GCO_PCURVE, psb::pcurve(2, {{10, eps, 0, 1}, {5, eps, 0, 1}, {0, eps - 100 * c, 0, 1}}, {0, 0, 1, 1}), 1,
       2});
  spike.edges.push_back({GCO_STRING, psb::string_of({{{0, eps - 100 * c, 0}, {0, 100 * c - eps, 0}}}), 2, 0});
  const double org[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  spike.faces.push_back({GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, x, y), 1,
                         {{along(0, 1), along(1, 1), along(2, 1)}}});
  const Brep_fixture_ids s = add_curved_shape(block, spike);
  const int tip = s.vertices[1];
  const auto* v = static_cast<const VERTEX*>(block[tip].entity);
  ASSERT_EQ(v->ncurves, 2);

  EXPECT_GE(fix_folded_vertex(block.block(), s.faces[0], tip), 0);
  // The crossing is at x = 9 on y = 0; the walk steps 0.02 mm along x.
  EXPECT_NEAR(v->org[0], 9.0, 0.03);
  EXPECT_NEAR(v->org[1], 0.0, 1e-3);
  // Each curve now runs from its far end to the moved vertex.
  const int t_curve = static_cast<const EDGE*>(block[s.edges[0]].entity)->curvid;
  const int u_curve = static_cast<const EDGE*>(block[s.edges[1]].entity)->curvid;
  double t_ends[6], u_ends[6];
  ASSERT_EQ(eval_gco_curve_ends(block.block(), t_curve, t_ends), 0);
  ASSERT_EQ(eval_gco_curve_ends(block.block(), u_curve, u_ends), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(t_ends[k], spike.vertices[0][k], 1e-9);
    EXPECT_NEAR(u_ends[3 + k], spike.vertices[2][k], 1e-9);
    EXPECT_NEAR(t_ends[3 + k], v->org[k], 1e-3);
    EXPECT_NEAR(u_ends[k], v->org[k], 1e-3);
  }
}

// A face without its (u, v) curves gets them generated; a face whose
// generation fails is marked apart and keeps its source id.
TEST_F(Edge_repairs, face_edge_data_generated_and_failure_marked_apart) {
  const Brep_fixture_ids sheet = add_square_sheet(block);
  const int face_id = sheet.faces[0];
  block[face_id].he_id = 4711;
  auto* face = static_cast<FACE*>(block[face_id].entity);
  for (int i = 0; i < face->nedges[0]; ++i)
    if (face->edgecurve[i]) free_pcurve(&face->edgecurve[i]);
  ASSERT_EQ(generate_face_edge_data(block.block(), face_id), 0) << progress_text();
  for (int i = 0; i < face->nedges[0]; ++i) EXPECT_NE(face->edgecurve[i], nullptr);
  EXPECT_NE(progress_text().find("Simple edge generated for face " + std::to_string(face_id) + " edge data"),
            std::string::npos);
  EXPECT_EQ(face_edge_data_failed(block.block(), face_id), 0);

  // An edge whose curve is gone cannot be fitted.
  free_pcurve(&face->edgecurve[0]);
  auto* e = static_cast<EDGE*>(block[face->edgeptr[0]].entity);
  const int curve = e->curvid;
  e->curvid = 0;
  EXPECT_EQ(generate_face_edge_data(block.block(), face_id), -1);
  EXPECT_EQ(face_edge_data_failed(block.block(), face_id), 1);
  EXPECT_EQ(block[face_id].he_id, 4711);
  // Worked on again and made whole, the mark goes.
  e->curvid = curve;
  ASSERT_EQ(generate_face_edge_data(block.block(), face_id), 0);
  EXPECT_EQ(face_edge_data_failed(block.block(), face_id), 0);
  EXPECT_EQ(block[face_id].he_id, 4711);
  clear_face_edge_data_marks(block.block());
}

}  // namespace
