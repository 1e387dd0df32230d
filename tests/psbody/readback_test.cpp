// Kernel edges and curves read back into GCO entities: edges found again,
// vertices shared, closed edges with one vertex or none, the periodic
// unwrap and the trim rule of B-curves, the fall-backs of a failed edge
// B-spline, and the SP curve whose surface tag passes 16 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/eval/curve_eval.h"
#include "math/vectors.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "psbody/reports/ps_readback.h"
#include "psbody/geometry/ps_sheets.h"
#include "platform/parasolid/api/kernel_faces.h"
#include "gco/model/entity_header.h"
#include "runtime/core/progress.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

class Readback : public Psbody_test {
 protected:
  void TearDown() override {
    free_gco_block(&block);
    Psbody_test::TearDown();
  }
  // Reads the edge into the block from slot 1 on.
  int read_edge(int edge) {
    int id = -1;
    const int r = rd_edge_ps(edge, &block, &next, 1, &id);
    EXPECT_EQ(r, 0) << progress_text();
    return id;
  }
  int count_type(int type) const {
    int n = 0;
    for (int i = 0; i < block.num_ents; ++i)
      if (block.gco_data[i].header && block.gco_data[i].header->entity_type == type) ++n;
    return n;
  }
  const VERTEX* vertex(int id) const { return static_cast<const VERTEX*>(block.gco_data[id].entity); }
  const EDGE* edge(int id) const { return static_cast<const EDGE*>(block.gco_data[id].entity); }

  GCO_block_struct block{nullptr, 0, 0, 0};
  int next = 1;
};

// A kernel cube's edges read twice add nothing the second time; each
// vertex of three edges is made once and lists the three; each curve ends
// at its edge's vertices.
TEST_F(Readback, cube_edges_read_twice_and_vertices_shared) {
  const kernel_bodies::Made cube = kernel_bodies::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  std::vector<int> ids;
  for (int e : cube.edges) ids.push_back(read_edge(e));
  const int count = block.num_ents;
  for (std::size_t k = 0; k < cube.edges.size(); ++k) EXPECT_EQ(read_edge(cube.edges[k]), ids[k]);
  EXPECT_EQ(block.num_ents, count);
  EXPECT_EQ(count_type(GCO_EDGE), 12);
  EXPECT_EQ(count_type(GCO_VERTEX), 8);
  for (int i = 0; i < block.num_ents; ++i) {
    if (!block.gco_data[i].header || block.gco_data[i].header->entity_type != GCO_VERTEX) continue;
    EXPECT_EQ(vertex(i)->ncurves, 3);
    const std::set<int> listed(vertex(i)->edgelist, vertex(i)->edgelist + vertex(i)->ncurves);
    EXPECT_EQ(listed.size(), 3u);
  }
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const int id = ids[k];
    const EDGE* e = edge(id);
    double ends[6];
    ASSERT_EQ(eval_gco_curve_ends(&block, e->curvid, ends), 0);
    EXPECT_LT(point_distance(ends, vertex(e->vertid[0])->org), 1e-9);
    EXPECT_LT(point_distance(ends + 3, vertex(e->vertid[1])->org), 1e-9);
    EXPECT_EQ(block.gco_data[id].header->usage, 'g');
    EXPECT_EQ(block.gco_data[id].he_id, cube.edges[k]);
  }
}

// With the trace switch off nothing goes on the read channel.
TEST_F(Readback, no_trace_without_the_switch) {
  progress_switches.read_ents = 1;
  const kernel_bodies::Made cube = kernel_bodies::cube(0.1);
  ASSERT_TRUE(cube.ok());
  const std::string before = progress_text();
  for (int e : cube.edges) read_edge(e);
  EXPECT_EQ(progress_text(), before);
  run_settings.nx_reader.read_diags = 1;
  read_edge(cube.edges[0]);
  EXPECT_NE(progress_text().find("rd_edge_ps id"), std::string::npos);
}

// A closed edge with one vertex (the cylinder's circles) lists that vertex
// at both ends, and the vertex lists the edge twice.
TEST_F(Readback, closed_edge_with_one_vertex) {
  const kernel_bodies::Made cylinder = kernel_bodies::cylinder(0.05, 0.1);
  ASSERT_TRUE(cylinder.ok()) << cylinder.error;
  int circle = 0;
  for (int e : cylinder.edges) {
    int list = 0, n = 0, ifail = 0;
    const int vertex_class = KERNEL_CLASS_VERTEX;
    IDCOEN(&e, &vertex_class, &list, &n, &ifail);
    if (n == 1) circle = e;
  }
  ASSERT_NE(circle, 0);
  const int id = read_edge(circle);
  const EDGE* e = edge(id);
  EXPECT_EQ(e->vertid[0], e->vertid[1]);
  EXPECT_EQ(vertex(e->vertid[0])->ncurves, 2);
  EXPECT_EQ(count_type(GCO_VERTEX), 1);
}

// A ring edge without a vertex (a disc's circle) gets one VERTEX at its
// start, he_id 0, used for both ends and listing the edge twice.
TEST_F(Readback, ring_edge_without_vertex_gets_one_vertex) {
  // A disc on z = 0 bounded by a circle, closed by a rubber face pierced
  // after the geometry is attached.
  const std::vector<int> classes = {KERNEL_CLASS_BODY, KERNEL_CLASS_SHELL, KERNEL_CLASS_FACE, KERNEL_CLASS_FACE,
                                    KERNEL_CLASS_LOOP, KERNEL_CLASS_LOOP, KERNEL_CLASS_EDGE};
  const std::vector<int> ids = {1, 2, 3, 4, 5, 6, 7};
  const std::vector<std::vector<int>> children = {{2}, {3, 4}, {5}, {6}, {7}, {-7}, {}};
  int class_list = 0, id_list = 0, child_list = 0;
  std::vector<int> lists;
  for (const auto& c : children) {
    int l = 0;
    if (!c.empty()) {
      ASSERT_EQ(create_ps_int_list(c.data(), static_cast<int>(c.size()), &l), 0);
    }
    lists.push_back(l);
  }
  ASSERT_EQ(create_ps_int_list(classes.data(), 7, &class_list), 0);
  ASSERT_EQ(create_ps_int_list(ids.data(), 7, &id_list), 0);
  ASSERT_EQ(create_ps_tag_list(lists.data(), 7, &child_list), 0);
  const int option = KERNEL_CREATE_SHEET;
  int tags = 0, state = 0, failing = 0, ifail = 0;
  CRTOBY(&option, &class_list, &id_list, &child_list, &tags, &state, &failing, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(state, KERNEL_STATE_OK);
  std::vector<int> made(7);
  const int one = 1, seven = 7;
  GTTGLI(&tags, &one, &seven, made.data(), &ifail);
  const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1}, radius = 0.02;
  int plane = 0, circle = 0;
  CRPLSU(origin, z, &plane, &ifail);
  CRCICU(origin, z, &radius, &circle, &ifail);
  ATTGEO(&made[2], &plane, &one, &ifail);
  ASSERT_EQ(ifail, 0);
  ATTGEO(&made[6], &circle, &one, &ifail);
  ASSERT_EQ(ifail, 0);
  PIERCE(&made[3], &ifail);
  ASSERT_EQ(ifail, 0);
  const int id = read_edge(made[6]);
  const EDGE* e = edge(id);
  EXPECT_EQ(e->vertid[0], e->vertid[1]);
  const VERTEX* v = vertex(e->vertid[0]);
  EXPECT_EQ(v->ncurves, 2);
  EXPECT_EQ(v->edgelist[0], id);
  EXPECT_EQ(v->edgelist[1], id);
  EXPECT_EQ(block.gco_data[e->vertid[0]].he_id, 0);
  EXPECT_NEAR(std::hypot(v->org[0], v->org[1]), 20.0, 1e-9);
}

// A periodic B-curve of 5 poles and order 4 unwraps to 8 poles, its knots
// continued by the period at both ends.
TEST(Readback_rules, periodic_bcurve_unwraps_to_eight_poles) {
  std::vector<double> cps;
  for (int i = 0; i < 5; ++i) cps.insert(cps.end(), {double(i), 0, 0});
  std::vector<double> knots = {0, 1, 2, 3, 4, 5};
  int n = 5;
  unwrap_periodic_bcurve(cps, 3, &n, 4, knots);
  EXPECT_EQ(n, 8);
  ASSERT_EQ(cps.size(), 24u);
  EXPECT_EQ(cps[15], 0.0);
  EXPECT_EQ(cps[21], 2.0);
  EXPECT_EQ(knots, (std::vector<double>{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// The trim flag: an interval 1e-7 of the range from the knots is the whole
// curve, 1e-5 trims it.
TEST(Readback_rules, trim_flag_at_a_millionth_of_the_range) {
  const double range[2] = {0, 2};
  const double close[2] = {2e-7, 2}, off[2] = {2e-5, 2}, end_off[2] = {0, 2 - 2e-5};
  EXPECT_FALSE(ps_interval_trims(range, close));
  EXPECT_TRUE(ps_interval_trims(range, off));
  EXPECT_TRUE(ps_interval_trims(range, end_off));
}

// A failed OUBSED: 914 (the edge's geometry on its fins) hands the edge to
// rd_fin_curve_ps, which reads the curve of its first fin; any other
// failure to rd_create_curve_ps, which reads the edge's own line; both are
// cut to the vertices.
TEST_F(Readback, failed_edge_bspline_goes_to_the_fall_backs) {
  run_settings.nx_reader.read_diags = 1;
  const kernel_bodies::Made cube = kernel_bodies::cube(0.1);
  ASSERT_TRUE(cube.ok());
  kernel_fault_set("OUBSED", 1, KERNEL_INVALID_SURFACE);
  int id = 0;
  ASSERT_EQ(rd_edge_ps(cube.edges[0], &block, &next, 1, &id), 0) << progress_text();
  std::string text = progress_text();
  EXPECT_NE(text.find("rd_fin_curve_ps id"), std::string::npos);
  EXPECT_NE(text.find("fin curve entity"), std::string::npos);
  EXPECT_EQ(text.find("rd_create_curve_ps id"), std::string::npos);
  EXPECT_EQ(block.gco_data[edge(id)->curvid].header->entity_type, GCO_STRING);
  kernel_fault_set("OUBSED", 1, KERNEL_EVALUATION_FAILED);
  ASSERT_EQ(rd_edge_ps(cube.edges[1], &block, &next, 1, &id), 0) << progress_text();
  text = progress_text();
  EXPECT_NE(text.find("rd_create_curve_ps id"), std::string::npos);
  const EDGE* e = edge(id);
  ASSERT_EQ(block.gco_data[e->curvid].header->entity_type, GCO_STRING);
  double ends[6];
  ASSERT_EQ(eval_gco_curve_ends(&block, e->curvid, ends), 0);
  EXPECT_LT(point_distance(ends, vertex(e->vertid[0])->org), 1e-9);
  EXPECT_LT(point_distance(ends + 3, vertex(e->vertid[1])->org), 1e-9);
}

// An edge whose geometry lies on its fins (SP curves of a face made by
// CRTSFA) is read through its first fin: the SP curve mapped through the
// surface of the read-back block that carries the surface's identifier.
TEST_F(Readback, fin_sp_curve_is_mapped_through_its_surface) {
  // A square of 100 mm as a bilinear psurface, in the block and as the
  // kernel's surface with the same parameters.
  const double poles[16] = {0, 0, 0, 1, 100, 0, 0, 1, 0, 100, 0, 1, 100, 100, 0, 1};
  const double knots[2] = {0, 1}, origin[3] = {0, 0, 0};
  PSURFACE* square = create_psurface(PSURFACE_MODE_NURBS, 1, 1, 2, 2, poles, 0.0, knots, knots, origin, 0, 0, 0, 0,
                                     0, 0, 0);
  int surface = 0;
  ASSERT_EQ(psurface_to_ps(square, &surface), 0);
  increase_gco_block(&block, 8);
  block.gco_data[1] = HEntity_definition{surface, -1, create_entity_header(600, GCO_PSURFACE, 1, 'm', 'y', 'y', 'n'),
                                         nullptr, nullptr, square};
  block.num_ents = 2;
  next = 2;
  // The four sides as SP curves, anticlockwise, and the face bounded by them.
  const double corners[5][3] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}, {0, 0.1, 0}, {0, 0, 0}};
  std::vector<int> sp;
  for (int k = 0; k < 4; ++k) {
    const double d[3] = {corners[k + 1][0] - corners[k][0], corners[k + 1][1] - corners[k][1], 0};
    int line = 0, bounded = 0, ifail = 0;
    CRLICU(corners[k], d, &line, &ifail);
    const double ends[6] = {corners[k][0], corners[k][1], 0, corners[k + 1][0], corners[k + 1][1], 0};
    const int two = 2;
    CRCUPC(&line, ends, &two, &bounded, &ifail);
    ASSERT_EQ(ifail, 0);
    const double tol = 1e-7;
    const int one = 1;
    double deviation = 0;
    int count = 0, list = 0, curve = 0;
    CRSPTC(&surface, &bounded, &tol, &deviation, &one, &count, &list, &ifail);
    ASSERT_EQ(ifail, 0);
    GTTGLI(&list, &one, &one, &curve, &ifail);
    sp.push_back(curve);
  }
  int loop = 0, loops = 0;
  ASSERT_EQ(create_ps_tag_list(sp.data(), 4, &loop), 0);
  ASSERT_EQ(create_ps_tag_list(&loop, 1, &loops), 0);
  const int sense = 1, form = 1, option = KERNEL_FACE_OPTION;
  const double edge_tol = 1e-6, face_tol = 1e-6;
  int body = 0, face = 0, code = 0, ifail = 0;
  CRTSFA(&surface, &sense, &loops, &edge_tol, &face_tol, &form, &option, &body, &face, &code, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(code, KERNEL_FACE_MADE);
  const int edge_class = KERNEL_CLASS_EDGE;
  int edges = 0, n = 0;
  IDCOEN(&body, &edge_class, &edges, &n, &ifail);
  int first_edge = 0;
  const int one = 1;
  GTTGLI(&edges, &one, &one, &first_edge, &ifail);
  run_settings.nx_reader.read_diags = 1;
  const int id = read_edge(first_edge);
  EXPECT_NE(progress_text().find("rd_fin_curve_ps id"), std::string::npos);
  const EDGE* e = edge(id);
  ASSERT_EQ(block.gco_data[e->curvid].header->entity_type, GCO_PCURVE);
  double ends[6];
  ASSERT_EQ(eval_gco_curve_ends(&block, e->curvid, ends), 0);
  EXPECT_LT(point_distance(ends, vertex(e->vertid[0])->org), 1e-3);
  EXPECT_LT(point_distance(ends + 3, vertex(e->vertid[1])->org), 1e-3);
  EXPECT_LT(std::fabs(ends[2]), 1e-9);  // on the square, in model space
  EXPECT_GT(point_distance(ends, ends + 3), 99.0);
}

// An SP curve's surface is found by its whole tag, also above 32767.
TEST_F(Readback, sp_curve_keeps_a_surface_tag_above_sixteen_bits) {
  int ifail = 0, point = 0;
  const double p[3] = {0, 0, 0};
  while (point < 40000) CRCAPO(p, &point, &ifail);
  const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  int plane = 0;
  CRPLSU(origin, z, &plane, &ifail);
  ASSERT_GT(plane, 32767);
  const int two = 2, zero = 0, one = 1;
  int count = 0, list = 0, sp = 0;
  const std::vector<double> uv = {0, 0, 0.1, 0.05}, knots = {0, 0, 1, 1};
  CRSPCU(&plane, &two, &two, &two, uv.data(), knots.data(), &zero, &one, &count, &list, &ifail);
  ASSERT_EQ(ifail, 0);
  GTTGLI(&list, &one, &one, &sp, &ifail);
  ASSERT_EQ(rd_curve(sp, &block, &next), 0) << progress_text();
  const auto* pcurve = static_cast<const PCURVE*>(block.gco_data[next - 1].entity);
  EXPECT_EQ(pcurve->sp_surface_tag, plane);
}

// The cubic fit through points along an arc passes through its kept points
// and stays near the arc.
TEST(Readback_rules, cubic_fit_through_points) {
  std::vector<double> pts;
  for (int i = 0; i <= 20; ++i) {
    const double a = 0.05 * i;
    pts.insert(pts.end(), {100 * std::cos(a), 100 * std::sin(a), 0});
  }
  PCURVE* c = nullptr;
  ASSERT_EQ(fit_cubic_through_points(pts.data(), 21, 0.5, &c), 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->degree, 3);
  double ends[6];
  ASSERT_EQ(get_pcurve_end_points(c, ends), 0);
  EXPECT_LT(point_distance(ends, pts.data()), 1e-9);
  EXPECT_LT(point_distance(ends + 3, pts.data() + 60), 1e-9);
  free_pcurve(&c);
  EXPECT_EQ(fit_cubic_through_points(pts.data(), 2, 0.5, &c), -1);
}

}  // namespace
