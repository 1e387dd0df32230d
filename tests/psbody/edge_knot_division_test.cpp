// Edges divided at the corners of their pcurves: the pieces together run
// along the old curve and meet at new vertices on it, short pieces between
// two corners and smooth full knots do not make edges, a closed curve is
// divided once, collapsed end spans are cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_eval.h"
#include "psbody/repairs/edge_knot_division.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/prep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

using curve_fixtures::nurbs_pcurve;
using Poles = std::vector<std::vector<double>>;

class Edge_knot_division : public Gcv_test {};

double gap(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A free edge (no faces) on the curve, from its start to its end point.
int add_free_edge(Test_block& b, PCURVE* curve) {
  double ends[6];
  EXPECT_EQ(get_pcurve_end_points(curve, ends), 0);
  const bool closed = gap(ends, ends + 3) < 1e-9;
  const int c = b.add(GCO_PCURVE, curve);
  const int v0 = b.count(), v1 = closed ? v0 : v0 + 1, e = v0 + (closed ? 1 : 2);
  const int list[2] = {e, e};
  b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, ends, 0, closed ? 2 : 1, list));
  if (!closed) b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, ends + 3, 0, 1, list));
  const int faces[2] = {-1, -1}, verts[2] = {v0, v1};
  EXPECT_EQ(b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, c, 0, faces, verts)), e);
  return e;
}

const double* vertex_point(Test_block& b, int id) { return static_cast<VERTEX*>(b[id].entity)->org; }

// The edges of the chain from `edge`, following each edge's end vertex
// into the edge that starts there.
std::vector<int> chain(Test_block& b, int edge) {
  std::vector<int> out = {edge};
  for (bool more = true; more;) {
    more = false;
    const int end = static_cast<EDGE*>(b[out.back()].entity)->vertid[1];
    for (int id = 1; id < b.count(); ++id) {
      if (!b[id].header || b[id].header->entity_type != GCO_EDGE || id == out.back()) continue;
      const EDGE* e = static_cast<EDGE*>(b[id].entity);
      if (e->vertid[0] == end && std::find(out.begin(), out.end(), id) == out.end()) {
        out.push_back(id);
        more = true;
        break;
      }
    }
  }
  return out;
}

struct Row {
  const char* name;
  int degree;
  Poles poles;
  std::vector<double> knots;
  int edges;        // after the division
  int changed;
  int first_poles;  // poles of the first edge's curve afterwards (0: any)
  double end_gap = 1e-9;  // of a curve end from its vertex
};

TEST_F(Edge_knot_division, division_table) {
  const Poles cornered = {{1, 0, 0, 1}, {2, 0, 0.3, 1}, {2, 0, 0.7, 1}, {2, 0, 1, 1},
                          {1.5, 0, 1.3, 1}, {1, 0, 1.6, 1}, {0.5, 0, 2, 1}};
  const std::vector<double> triple = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  Poles short_first = {{1, 0, -3e-7, 1}, {1, 0, -2e-7, 1}, {1, 0, -1e-7, 1}};
  short_first.insert(short_first.end(), cornered.begin(), cornered.end());
  const Poles straight_corner = {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1},
                                 {4, 0, 0, 1}, {5, 1, 0, 1}, {6, 0, 0, 1}};
  const Row rows[] = {
      {"one corner", 3, cornered, triple, 2, 1, 4},
      // The dropped piece's length parts the curve from its first vertex.
      {"short piece before the corner", 3, short_first, {0, 0, 0, 1e-6, 1e-6, 1e-6, 1, 1, 1, 2, 2, 2}, 2, 1, 4, 4e-7},
      {"closed curve without corners", 0, {}, {}, 2, 1, 0},
      {"smooth full knot", 3, straight_corner, triple, 1, 1, 6},
      {"open curve without corners", 3, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}, {3, 0, 0, 1}}, {0, 0, 0, 1, 1, 1}, 1,
       0, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Test_block b;
    // Degree 0 stands for the closed loop of the fixtures.
    PCURVE* old = row.degree == 0 ? prep_fixtures::closed_loop_pcurve() : nurbs_pcurve(row.degree, row.poles, row.knots);
    const int edge = add_free_edge(b, copy_pcurve(&old));
    const int before = b.count();
    int changed = 0;
    ASSERT_EQ(divide_edge_at_multiple_knots(b.block(), edge, &changed), 0);
    EXPECT_EQ(changed, row.changed);
    EXPECT_EQ(b.count(), before + 3 * (row.edges - 1));
    const std::vector<int> edges = chain(b, edge);
    EXPECT_EQ(static_cast<int>(edges.size()), row.edges);
    const PCURVE* first = static_cast<PCURVE*>(b[static_cast<EDGE*>(b[edge].entity)->curvid].entity);
    if (row.first_poles > 0) {
      EXPECT_EQ(first->npoints, row.first_poles);
    }
    // Every edge runs between its vertices, and every sample of the old
    // curve lies on one of the pieces.
    for (int id : edges) {
      const EDGE* e = static_cast<EDGE*>(b[id].entity);
      double ends[6];
      ASSERT_EQ(get_pcurve_end_points(static_cast<PCURVE*>(b[e->curvid].entity), ends), 0);
      EXPECT_LT(gap(ends, vertex_point(b, e->vertid[0])), row.end_gap) << id;
      EXPECT_LT(gap(ends + 3, vertex_point(b, e->vertid[1])), row.end_gap) << id;
    }
    double t0 = 0, t1 = 0;
    get_pcurve_extents(old, &t0, &t1);
    for (int i = 0; i <= 40; ++i) {
      const double t = t0 + (t1 - t0) * i / 40.0;
      double p[3];
      ASSERT_EQ(eval_pcurve(old, 1, &t, 0, p), 0);
      double nearest = 1e300;
      for (int id : edges) {
        PCURVE* piece = static_cast<PCURVE*>(b[static_cast<EDGE*>(b[id].entity)->curvid].entity);
        double foot[3], s = 0, d = 0;
        if (project_point_to_pcurve(piece, p, foot, &s, &d) == 0) nearest = std::min(nearest, gap(foot, p));
      }
      EXPECT_LT(nearest, std::max(1e-7, row.end_gap)) << "t " << t;
    }
    free_pcurve(&old);
  }
}

// A first or last span collapsed onto its end point comes off (the curve
// then ends where that span ended); a curve without one keeps its poles.
TEST_F(Edge_knot_division, collapsed_end_spans_are_cut_off) {
  struct Span_row {
    const char* name;
    Poles poles;
    int poles_left;
    double start, end;  // old parameters of the curve's ends afterwards
  };
  const Span_row rows[] = {
      {"first span collapsed", {{0, 0, 0, 1}, {1e-5, 0, 0, 1}, {2e-5, 0, 0, 1}, {3e-5, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}},
       5, 1, 3},
      {"last span collapsed", {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {2, 1e-5, 0, 1}, {2, 2e-5, 0, 1}, {2, 3e-5, 0, 1}},
       5, 0, 2},
      {"both spans collapsed",
       {{0, 0, 0, 1}, {1e-5, 0, 0, 1}, {2e-5, 0, 0, 1}, {3e-5, 0, 0, 1}, {2, 0, 0, 1}, {2, 1e-5, 0, 1},
        {2, 2e-5, 0, 1}, {2, 3e-5, 0, 1}},
       6, 1, 4},
      {"no collapsed span", {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}, {4, 0, 0, 1}, {5, 1, 0, 1}}, 6, 0,
       3},
  };
  for (const Span_row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<double> knots = row.poles.size() == 6 ? std::vector<double>{0, 0, 0, 1, 2, 3, 3, 3}
                                                            : std::vector<double>{0, 0, 0, 1, 2, 3, 4, 5, 5, 5};
    PCURVE* old = nurbs_pcurve(3, row.poles, knots);
    PCURVE* c = copy_pcurve(&old);
    EXPECT_EQ(check_pcurve_end_spans(&c, 5e-4), 0);
    EXPECT_EQ(c->npoints, row.poles_left);
    double ends[6], expected[6];
    const double at[2] = {row.start, row.end};
    ASSERT_EQ(eval_pcurve(old, 2, at, 0, expected), 0);
    ASSERT_EQ(get_pcurve_end_points(c, ends), 0);
    EXPECT_LT(gap(ends, expected), 1e-9);
    EXPECT_LT(gap(ends + 3, expected + 3), 1e-9);
    free_pcurve(&c);
    free_pcurve(&old);
  }
}

// A rational knot is smooth only when its weight lies on its neighbours'
// line as well.
TEST_F(Edge_knot_division, smooth_rational_knot_needs_its_weight_on_the_line) {
  for (double w : {1.5, 1.7}) {
    SCOPED_TRACE(w);
    PCURVE* c = nurbs_pcurve(3, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, w}, {4, 0, 0, 2}, {5, 1, 0, 1},
                                 {6, 0, 0, 1}},
                             {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 0}, 0, {0, 2}, 1);
    remove_smooth_full_knots(c, 1e-8);
    EXPECT_EQ(c->npoints, w == 1.5 ? 6 : 7);
    free_pcurve(&c);
  }
}

}  // namespace
