// The steps of the CATIA V4 face reader on hand-made blocks: the run-time
// ids of an edge curve, the knot remap of edge poles, null edges, single
// loop closure, and the gap segment at a collapsed side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "catia4/decode/faces/face_loops.h"
#include "catia4/decode/faces/face_points.h"
#include "catia4/decode/faces/face_record.h"
#include "catia4/decode/faces/face_steps.h"
#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/uv_curves.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

class Face_steps_test : public Gcv_test {
 protected:
  // Slot 0 is the design's, as in a read.
  Face_steps_test() { block.add_empty(); }
  // A straight 3D line as a STRING slot.
  int line(const std::vector<double>& a, const std::vector<double>& b) {
    const double p[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    return block.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, p, STRING_ITEM_END));
  }
  // An edge slot as the face reader makes it: an EDGE header over the
  // (u, v) line with the surface and curve ids; he_id the element id.
  int edge(int surface, int curve, double ua, double va, double ub, double vb, int element) {
    PCURVE* uv = nullptr;
    create_uv_line_pcurve(ua, va, ub, vb, &uv);
    set_edge_curve_id(uv, 1, surface);
    set_edge_curve_id(uv, 2, curve);
    Slot_spec spec;
    spec.usage = 'g';
    spec.he_id = element;
    const int id = block.add(GCO_EDGE, nullptr, spec);
    block[id].entity = uv;
    gco_ids[static_cast<size_t>(element)] = id;
    return id;
  }
  int plane() {
    const double o[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    return block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, u, v));
  }
  void TearDown() override {
    for (int id = 1; id < block.count(); ++id)
      if (block[id].header != nullptr && block[id].header->entity_type == GCO_EDGE && block[id].entity != nullptr &&
          *static_cast<int*>(block[id].entity) == GCO_PCURVE) {
        auto** c = reinterpret_cast<PCURVE**>(&block[id].entity);
        free_pcurve(c);
      }
    Gcv_test::TearDown();
  }
  Test_block block{32};
  std::vector<int> gco_ids = std::vector<int>(100, -1);
};

TEST_F(Face_steps_test, EdgeCurveIdsAbove65535SurviveTheirHalves) {
  PCURVE* c = create_pcurve(0);
  for (int id : {0, 1, 65535, 65536, 70000, 200000000}) {
    set_edge_curve_id(c, 1, id);
    set_edge_curve_id(c, 2, id + 1);
    int s = -1, k = -1;
    get_edge_curve_ids(c, &s, &k);
    EXPECT_EQ(s, id);
    EXPECT_EQ(k, id + 1);
  }
  set_edge_curve_id(c, 1, 65535);
  EXPECT_EQ(c->edge_srf_id_hi, 0);
  // Another which and a null record do nothing.
  set_edge_curve_id(c, 3, 5);
  set_edge_curve_id(nullptr, 1, 5);
  int s = 0, k = 0;
  get_edge_curve_ids(c, &s, &k);
  EXPECT_EQ(s, 65535);
  // A copy carries them.
  PCURVE* copy = copy_pcurve(&c);
  get_edge_curve_ids(copy, &s, &k);
  EXPECT_EQ(s, 65535);
  free_pcurve(&copy);
  free_pcurve(&c);
}

TEST_F(Face_steps_test, EdgePolesMapFromPatchNumbersOntoTheSurfaceKnots) {
  // Degree 1 in u over distinct knots 0, 1, 3, 6 (four columns), 0 to 1 in v.
  std::vector<double> poles;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) poles.insert(poles.end(), {double(c), double(r), 0, 1});
  const double uk[4] = {0, 1, 3, 6}, vk[2] = {0, 1}, origin[3] = {0, 0, 0};
  const int s = block.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_NURBS, 1, 1, 4, 2, poles.data(), 0.0, uk, vk,
                                                        origin, 0, 0, 0, 0, 0, 0, 0));
  const int e = edge(s, 0, 2.5, 0.5, 3.5, 0.25, 1);
  remap_edge_uv_to_knots(*block.block(), s, e);
  auto* uv = static_cast<PCURVE*>(block[e].entity);
  EXPECT_DOUBLE_EQ(uv->poles[0][0], 4.5);
  // Beyond the last patch the last knot interval goes on.
  EXPECT_DOUBLE_EQ(uv->poles[1][0], 7.5);
  EXPECT_DOUBLE_EQ(uv->poles[0][1], 0.5);
  EXPECT_DOUBLE_EQ(uv->poles[1][1], 0.25);
  // On a plane nothing changes.
  const int p = plane();
  const int e2 = edge(p, 0, 2.5, 0.5, 3.5, 0.25, 2);
  remap_edge_uv_to_knots(*block.block(), p, e2);
  EXPECT_DOUBLE_EQ(static_cast<PCURVE*>(block[e2].entity)->poles[0][0], 2.5);
}

// The unit square on a plane with its four lines; `null_edges` of its
// edges (from the last) have no model-space curve.
TEST_F(Face_steps_test, NullEdgesLeaveTheirLoopAndAFaceOfNoneIsDiscarded) {
  struct Case {
    int null_edges;
    int uses;  // -1: discarded
  };
  for (const Case c : {Case{0, 4}, Case{1, 3}, Case{4, -1}}) {
    SCOPED_TRACE(c.null_edges);
    gco_ids.assign(100, -1);
    const int p = plane();
    const double q[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    std::vector<int> edges;
    for (int k = 0; k < 4; ++k) {
      const int curve = k >= 4 - c.null_edges ? 0 : line({q[k][0], q[k][1], 0}, {q[k + 1][0], q[k + 1][1], 0});
      edges.push_back(edge(p, curve, q[k][0], q[k][1], q[k + 1][0], q[k + 1][1], 10 + k));
    }
    // A null edge leaves a gap the loop closes across (a collapsed point on
    // a real surface); here the last edge meets the first in model space.
    int ngco = block.count();
    const int before = ngco;
    open_progress();
    const int r = assemble_face_record({4}, ngco, 0, -1, edges, *block.block(), gco_ids);
    if (c.uses < 0) {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(ngco, before);
      EXPECT_NE(progress_text().find("Error: Degenerate face found with no external edges\n"), std::string::npos);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(gco_ids[static_cast<size_t>(10 + k)], -1);
    } else if (c.null_edges == 0) {
      ASSERT_EQ(r, 0) << progress_text();
      const auto* f = static_cast<const FACE*>(block[before].entity);
      EXPECT_EQ(f->nedges[0], c.uses);
      EXPECT_EQ(ngco, before + 1 + c.uses);
      const auto faults = check_face_consistency(block.block(), before);
      EXPECT_TRUE(faults.empty()) << join_faults(faults);
    } else {
      // Three straight edges of the square do not close: the loop fails.
      EXPECT_EQ(r, -1);
      EXPECT_EQ(block[edges[3]].header->entity_type, 0);
      EXPECT_EQ(block[edges[3]].he_id, -1);
    }
  }
}

TEST_F(Face_steps_test, ASingleLoopCurveClosesWithinATenthOfAMillimetre) {
  // Arcs of radius 10 open by a chord g; f = 0.1 model units at units 1.
  struct Case {
    double gap;
    int result;
    bool warned;
  };
  for (const Case c : {Case{0.015, 0, false}, Case{0.05, 0, true}, Case{0.2, -1, false}}) {
    SCOPED_TRACE(c.gap);
    const double delta = 2 * std::asin(c.gap / 20);
    const double v[3] = {0, 0, 0}, o[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const int arc = block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, v, 10.0, 0.0, 2 * M_PI - delta, o));
    open_progress();
    EXPECT_EQ(check_single_loop_curve(*block.block(), arc), c.result);
    EXPECT_EQ(progress_text().find("Warning: single loop curve gap") != std::string::npos, c.warned);
  }
  // A small closed curve (its 0.33 and 0.66 points within f) is no loop.
  const double v[3] = {0, 0, 0}, o[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int tiny = block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, v, 0.04, 0.0, 2 * M_PI - 1.0, o));
  EXPECT_EQ(check_single_loop_curve(*block.block(), tiny), -1);
}

TEST_F(Face_steps_test, ALoopAlongACollapsedSideGetsAGapSegment) {
  // A triangle of patches: the v = 0 row collapses to the apex (0, 0, 0).
  const std::vector<double> poles = {0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0, 1, 0, 10, 0, 1};
  const double uk[2] = {0, 1}, vk[2] = {0, 1}, origin[3] = {0, 0, 0};
  const int s = block.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_NURBS, 1, 1, 2, 2, poles.data(), 0.0, uk, vk,
                                                        origin, 0, 0, 0, 0, 0, 0, 0));
  const int l1 = line({0, 0, 0}, {0, 10, 0}), l2 = line({0, 10, 0}, {10, 0, 0}), l3 = line({10, 0, 0}, {0, 0, 0});
  // Counter-clockwise in (u, v): up u = 1, back along v = 1, down u = 0;
  // the chain jumps from (0, 0) to (1, 0) along v = 0, the apex.
  std::vector<int> edges = {edge(s, l1, 1, 0, 1, 1, 10), edge(s, l2, 1, 1, 0, 1, 11), edge(s, l3, 0, 1, 0, 0, 12)};
  int ngco = block.count();
  const int face = ngco;
  open_progress();
  ASSERT_EQ(assemble_face_record({3}, ngco, 0, -1, edges, *block.block(), gco_ids), 0) << progress_text();
  const auto* f = static_cast<const FACE*>(block[face].entity);
  ASSERT_EQ(f->nedges[0], 4);
  int gaps = 0;
  for (int k = 0; k < 4; ++k)
    if (f->edgeptr[k] == 0) {
      ++gaps;
      EXPECT_EQ(f->direction[k], 1);
      int srf = 0, crv = 0;
      get_edge_curve_ids(f->edgecurve[k], &srf, &crv);
      EXPECT_EQ(srf, s);
      EXPECT_EQ(crv, 0);
    }
  EXPECT_EQ(gaps, 1);
  // Three vertices: one per edge.
  EXPECT_EQ(ngco, face + 4);
  const auto faults = check_face_consistency(block.block(), face);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
}

TEST_F(Face_steps_test, AClockwiseOuterLoopIsTurnedRound) {
  const int p = plane();
  const double q[5][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
  std::vector<int> edges;
  for (int k = 0; k < 4; ++k)
    edges.push_back(edge(p, line({q[k][0], q[k][1], 0}, {q[k + 1][0], q[k + 1][1], 0}), q[k][0], q[k][1], q[k + 1][0],
                         q[k + 1][1], 10 + k));
  int ngco = block.count();
  const int face = ngco;
  ASSERT_EQ(assemble_face_record({4}, ngco, 0, -1, edges, *block.block(), gco_ids), 0);
  const auto* f = static_cast<const FACE*>(block[face].entity);
  double sum = 0;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(f->direction[k], -1);
    double a = 0;
    ASSERT_EQ(uv_curve_area(f->edgecurve[k], &a), 0);
    sum += a;
  }
  // The (u, v) curves now run counter-clockwise in loop order.
  EXPECT_LT(sum, 0);
  const auto faults = check_face_consistency(block.block(), face);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
}

TEST_F(Face_steps_test, NeighbouringEndsApartInUvAreSnappedOnAPlane) {
  const int p = plane();
  // The second edge starts 0.005 off the first's end in (u, v): within the
  // matching tolerance, snapped to one point; the loop closes.
  const int l1 = line({0, 0, 0}, {1, 0, 0}), l2 = line({1, 0, 0}, {0, 1, 0}), l3 = line({0, 1, 0}, {0, 0, 0});
  std::vector<int> edges = {edge(p, l1, 0, 0, 1, 0, 10), edge(p, l2, 1.005, 0, 0, 1, 11), edge(p, l3, 0, 1, 0, 0, 12)};
  int ngco = block.count();
  const int face = ngco;
  ASSERT_EQ(assemble_face_record({3}, ngco, 0, -1, edges, *block.block(), gco_ids), 0);
  const auto faults = check_face_consistency(block.block(), face, 1e-6, 1e-12);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
  const auto* f = static_cast<const FACE*>(block[face].entity);
  EXPECT_EQ(f->nedges[0], 3);
}

TEST_F(Face_steps_test, CheckPointsAreSpreadOverTheFacetsAndPulledOntoTheSurface) {
  const int p = plane();
  const int face = block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, p, 0, 0, 1));
  // Ten facets; facet k has its centre at (k, 0, 0.5) above the plane z = 0.
  Face_facet_set set;
  set.nfacets = 10;
  for (int k = 0; k < 10; ++k) {
    set.points.insert(set.points.end(), {k - 1.0, -1.0, 0.5, k + 1.0, -1.0, 0.5, double(k), 2.0, 0.5});
    set.indices.insert(set.indices.end(), {3 * k, 3 * k + 1, 3 * k + 2});
  }
  struct Case {
    const char* cap;
    std::vector<int> facets;
  };
  for (const Case& c : {Case{"4", {0, 2, 5, 7}}, Case{"0", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                        Case{"-3", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}}) {
    SCOPED_TRACE(c.cap);
    Scoped_env env;
    env.set("VXL_MAX_FACETS", c.cap);
    if (block[face].attributes != nullptr) free_attributes(&block[face].attributes);
    EXPECT_EQ(compute_facet_surface_points(1, *block.block(), face, set), 0);
    const ATTRIBUTES* a = block[face].attributes;
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->count, static_cast<int>(c.facets.size()));
    for (int k = 0; k < a->count; ++k) {
      EXPECT_EQ(a->items[k].code, 241103);
      EXPECT_STREQ(a->items[k].name, "FACET_POINT");
      ASSERT_EQ(a->items[k].nvalues, 5);
      EXPECT_NEAR(a->items[k].values[0].d, c.facets[static_cast<size_t>(k)], 1e-9);
      EXPECT_NEAR(a->items[k].values[2].d, 0.0, 1e-9);
      // The (u, v) of the point on the plane.
      EXPECT_NEAR(a->items[k].values[3].d, c.facets[static_cast<size_t>(k)], 1e-9);
    }
  }
}

}  // namespace

#include "catia4/decode/geometry/curve_elements.h"
#include "tests/support/catia4/catia4_model_builder.h"

namespace {

// A point sequence of three values per coordinate (a quadratic in power
// form) after a header doubleword whose second half holds the count.
std::vector<double> sequence_words() {
  std::vector<unsigned char> b(8, 0);
  b[3] = 3;
  for (double v : {1.0, 2.0, 0.5, 0.0, 1.0, 0.0, 3.0, 0.0, 0.0}) {
    const auto e = c4test::ieee_be_bytes(v);
    b.insert(b.end(), e.begin(), e.end());
  }
  std::vector<double> words(b.size() / 8);
  std::memcpy(words.data(), b.data(), b.size());
  return words;
}

TEST_F(Face_steps_test, APointSequenceBecomesAPcurvePartialWhenUsedInPart) {
  const std::vector<double> words = sequence_words();
  struct Case {
    double t0, t1;
    short partial;
  };
  for (const Case c : {Case{0, 1, 0}, Case{0.25, 1, 1}, Case{0, 0.5, 1}}) {
    SCOPED_TRACE(c.t0);
    PCURVE* curve = segment_to_pcurve(words.data(), static_cast<int>(words.size()), 0, 1, c.t0, c.t1);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->degree, 2);
    EXPECT_EQ(curve->trim_flag, c.partial);
    for (int i = 0; i < curve->npoints; ++i) EXPECT_EQ(curve->poles[i][3], 1.0);
    free_pcurve(&curve);
  }
  // A count beyond the data gives no curve.
  EXPECT_EQ(segment_to_pcurve(words.data(), 5, 0, 1, 0, 1), nullptr);
}

TEST_F(Face_steps_test, AGapSegmentAfterTheLastCurveCarriesItsSurfaceId) {
  PCURVE* curves[4] = {};
  int edgeptr[4] = {7, 8, 0, 0}, direction[4] = {1, -1, 1, 1};
  create_uv_line_pcurve(0, 0, 1, 0, &curves[0]);
  create_uv_line_pcurve(1, 0, 1, 1, &curves[1]);
  set_edge_curve_id(curves[1], 1, 70000);
  set_edge_curve_id(curves[1], 2, 12);
  int counts[1] = {2};
  const double a[2] = {1, 1}, b[2] = {0, 0};
  ASSERT_EQ(insert_gap_segment(counts, 1, curves, edgeptr, direction, 1, a, b), 0);
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(edgeptr[2], 0);
  EXPECT_EQ(direction[2], 1);
  int srf = 0, crv = -1;
  get_edge_curve_ids(curves[2], &srf, &crv);
  EXPECT_EQ(srf, 70000);
  EXPECT_EQ(crv, 0);
  // Inserted after the first: the second moves up.
  ASSERT_EQ(insert_gap_segment(counts, 1, curves, edgeptr, direction, 0, b, a), 0);
  EXPECT_EQ(edgeptr[2], 8);
  EXPECT_EQ(direction[2], -1);
  for (PCURVE*& c : curves) free_pcurve(&c);
}

}  // namespace

#include "catia4/decode/faces/vertex_fit.h"

namespace {

// Three lines from near the origin along x, y and z, each edge starting at
// one vertex; the edges border faces 1 and 2, 1 and 3, 2 and 3.
struct Corner {
  int vertex;
  std::vector<int> lines;
};
Corner add_corner(Test_block& block, const double org[3], double z_offset) {
  Corner c;
  const double pts[3][6] = {{0, 0, 0, 10, 0, 0}, {0, 0, 0, 0, 10, 0}, {z_offset, 0, 0, z_offset, 0, 10}};
  const int faces[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  const int vertex = block.count() + 6;
  std::vector<int> edges;
  for (int k = 0; k < 3; ++k) {
    c.lines.push_back(block.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, pts[k], STRING_ITEM_END)));
    const int verts[2] = {vertex, -1};
    edges.push_back(block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, c.lines.back(), 2, faces[k], verts)));
  }
  c.vertex = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, org, 0, 3, edges.data()));
  return c;
}

TEST_F(Face_steps_test, AVertexNearItsCurvesOnlyTrimsThem) {
  const double org[3] = {0.00005, 0, 0};
  const Corner c = add_corner(block, org, 0);
  EXPECT_EQ(fit_vertex_to_edges(*block.block(), c.vertex, 1e-4), 0);
  const auto* v = static_cast<const VERTEX*>(block[c.vertex].entity);
  EXPECT_EQ(v->org[0], 0.00005);
  // The x line now starts at the vertex's foot on it.
  const auto* s = static_cast<const STRING*>(block[c.lines[0]].entity);
  EXPECT_NEAR(s->sections[0].points[0].x, 0.00005, 1e-12);
}

TEST_F(Face_steps_test, AVertexOffItsCurvesMovesToWhereTheyMeet) {
  const double org[3] = {0.0006, 0.0006, 0.0006};
  const Corner c = add_corner(block, org, 0.0002);
  block.add_reals(c.vertex, 5002, "VERTEX_TOL", {1e-9});
  fit_vertex_to_edges(*block.block(), c.vertex, 1e-4);
  const auto* v = static_cast<const VERTEX*>(block[c.vertex].entity);
  const double off = std::sqrt(v->org[0] * v->org[0] + v->org[1] * v->org[1] + v->org[2] * v->org[2]);
  EXPECT_LT(off, 0.0003);
  // The tolerance rises to what is left, and never falls.
  const double tol = block[c.vertex].attributes->items[0].values[0].d;
  EXPECT_GT(tol, 1e-9);
  EXPECT_LT(tol, 0.0003);
}

}  // namespace

namespace {

TEST_F(Face_steps_test, ATrimmedCurveKeepsItsPolesWhenEndsAreSnapped) {
  PCURVE* a = nullptr;
  PCURVE* b = nullptr;
  create_uv_line_pcurve(0, 0, 1, 0, &a);
  create_uv_line_pcurve(1.004, 0.003, 1, 1, &b);
  a->trim_flag = 1;
  a->extents[0] = 0;
  a->extents[1] = 1;
  const double ea[6] = {0, 0, 0, 1, 0, 0}, eb[6] = {1.004, 0.003, 0, 1, 1, 0};
  snap_curve_ends(ea, eb, a, b, 1, 1);
  EXPECT_EQ(a->poles[1][0], 1.0);
  EXPECT_EQ(a->poles[1][1], 0.0);
  // The other curve's joint pole moves onto the trimmed one's end.
  EXPECT_DOUBLE_EQ(b->poles[0][0] + b->origin[0], 1.0);
  EXPECT_DOUBLE_EQ(b->poles[0][1] + b->origin[1], 0.0);
  // Neither trimmed: both joint poles move to one point.
  a->trim_flag = 0;
  PCURVE* c = nullptr;
  create_uv_line_pcurve(1.004, 0.003, 1, 1, &c);
  snap_curve_ends(ea, eb, a, c, 1, 1);
  EXPECT_DOUBLE_EQ(a->poles[1][0] + a->origin[0], c->poles[0][0] + c->origin[0]);
  EXPECT_DOUBLE_EQ(a->poles[1][1] + a->origin[1], c->poles[0][1] + c->origin[1]);
  free_pcurve(&a);
  free_pcurve(&b);
  free_pcurve(&c);
}

}  // namespace

namespace {

TEST_F(Face_steps_test, LoopsLeftWithoutEdgesLeaveTheLoopTable) {
  struct Case {
    const char* name;
    std::vector<int> counts;
    bool inner_null;  // an inner loop of one null edge
  };
  for (const Case& c : {Case{"count 0", {4, 0}, false}, Case{"null inner edge", {4, 1}, true}}) {
    SCOPED_TRACE(c.name);
    gco_ids.assign(100, -1);
    const int p = plane();
    const double q[5][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
    std::vector<int> edges;
    for (int k = 0; k < 4; ++k)
      edges.push_back(edge(p, line({q[k][0], q[k][1], 0}, {q[k + 1][0], q[k + 1][1], 0}), q[k][0], q[k][1],
                           q[k + 1][0], q[k + 1][1], 10 + k));
    if (c.inner_null) edges.push_back(edge(p, 0, 1, 1, 1, 1, 20));
    int ngco = block.count();
    const int face = ngco;
    ASSERT_EQ(assemble_face_record(c.counts, ngco, 0, -1, edges, *block.block(), gco_ids), 0);
    const auto* f = static_cast<const FACE*>(block[face].entity);
    EXPECT_EQ(f->ndom, 1);
    EXPECT_EQ(f->nedges[0], 4);
    EXPECT_EQ(ngco, face + 5);
  }
}

}  // namespace

#include "tests/support/catia4/catia4_face_builder.h"

namespace {

// The data of an edge element as the decoder receives it: the range
// (doublewords 0 to 2), then the segment count and the segments.
std::vector<double> edge_data(const std::vector<c4test::Uv_segment>& segments, int first, int last, double s,
                              double e) {
  c4test::Payload p;
  p.u16(static_cast<unsigned>(first)).u16(static_cast<unsigned>(last)).u32(0).f64(s).f64(e);
  p.u16(static_cast<unsigned>(segments.size())).zeros(6);
  for (const c4test::Uv_segment& g : segments) {
    const int c = static_cast<int>(g.u.size());
    p.u16(static_cast<unsigned>(2 * c + 2)).u16(static_cast<unsigned>(c)).u16(20).u16(0);
    p.u16(static_cast<unsigned>(g.pu)).u16(static_cast<unsigned>(g.pv)).u16(0).u16(0);
    for (double v : g.u) p.f64(v);
    for (double v : g.v) p.f64(v);
  }
  const std::vector<unsigned char> bytes = p.encode(c4test::Form::aix);
  std::vector<double> words(bytes.size() / 8);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  return words;
}

TEST_F(Face_steps_test, EdgeChainsBecomeUvPcurvesOnTheirPatches) {
  // Two straight segments, the second on the next patch in u: equal legs at
  // the joint give equal knot intervals, the first segment's chord.
  const auto whole = edge_data({c4test::uv_line(0.5, 0.25, 1.5, 0.25, true), c4test::uv_line(1.5, 0.25, 2.5, 0.25, true)},
                               1, 2, 0, 1);
  void* record = nullptr;
  ASSERT_EQ(read_edge_data(whole.data(), static_cast<int>(whole.size()), &record), 0);
  auto* c = static_cast<PCURVE*>(record);
  ASSERT_EQ(c->npoints, 3);
  ASSERT_EQ(c->degree, 1);
  EXPECT_EQ(c->trim_flag, 0);
  EXPECT_DOUBLE_EQ(c->knots[1] - c->knots[0], 1.0);
  EXPECT_DOUBLE_EQ(c->knots[2] - c->knots[1], 1.0);
  double ends[6];
  ASSERT_EQ(get_pcurve_end_points(c, ends), 0);
  EXPECT_DOUBLE_EQ(ends[0], 0.5);
  EXPECT_DOUBLE_EQ(ends[1], 0.25);
  EXPECT_DOUBLE_EQ(ends[3], 2.5);
  free_pcurve(&c);
  // Used from a quarter of the first segment to half of the second.
  const auto part = edge_data({c4test::uv_line(0, 0, 1, 0, true), c4test::uv_line(1, 0, 1, 1, true)}, 1, 2, 0.25, 0.5);
  ASSERT_EQ(read_edge_data(part.data(), static_cast<int>(part.size()), &record), 0);
  c = static_cast<PCURVE*>(record);
  EXPECT_EQ(c->trim_flag, 1);
  ASSERT_EQ(get_pcurve_end_points(c, ends), 0);
  EXPECT_DOUBLE_EQ(ends[0], 0.25);
  EXPECT_DOUBLE_EQ(ends[3], 1.0);
  EXPECT_DOUBLE_EQ(ends[4], 0.5);
  free_pcurve(&c);
  // A chain of order 1 and a segment running past the data are refused.
  c4test::Uv_segment flat;
  flat.u = {1};
  flat.v = {1};
  const auto order1 = edge_data({flat}, 1, 1, 0, 1);
  EXPECT_EQ(read_edge_data(order1.data(), static_cast<int>(order1.size()), &record), -1);
  EXPECT_EQ(read_edge_data(whole.data(), static_cast<int>(whole.size()) - 1, &record), -1);
}

}  // namespace
