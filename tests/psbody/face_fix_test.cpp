// The small-feature repair of B-rep solids: the fix loop over the
// tolerance check's measures, sliver faces, edge spikes, and faces whose
// loops touch themselves or each other.
#include "psbody/repairs/face_fix_loop.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/analysis/viewer_tol_rows.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "psbody/repairs/face_fix_pinches.h"
#include "psbody/repairs/face_fix_slivers.h"
#include "psbody/repairs/face_fix_spikes.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/small_feature_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class FaceFixTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
};

constexpr double tol = 0.001;

// The lines of the progress text that hold the marker, from it on.
std::vector<std::string> lines_with(const std::string& text, const std::string& marker) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    if (l.find(marker) == std::string::npos) continue;
    size_t at = l.find("#AMSG00");
    if (at == std::string::npos) at = l.find("INFO");
    out.push_back(l.substr(at == std::string::npos ? 0 : at));
  }
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The faces, edges and vertices of the block.
struct Counts {
  int faces = 0, edges = 0, vertices = 0;
  bool operator==(const Counts&) const = default;
};

Counts count_topology(Test_block& b) {
  Counts c;
  for (int i = 1; i < b.block()->num_ents; ++i) {
    if (brep_record<FACE>(b.block(), i, GCO_FACE)) ++c.faces;
    if (brep_record<EDGE>(b.block(), i, GCO_EDGE)) ++c.edges;
    if (brep_record<VERTEX>(b.block(), i, GCO_VERTEX)) ++c.vertices;
  }
  return c;
}

std::ostream& operator<<(std::ostream& o, const Counts& c) {
  return o << c.faces << " faces, " << c.edges << " edges, " << c.vertices << " vertices";
}

// The curve slots of the block that no edge names.
std::vector<int> curves_without_edge(Test_block& b) {
  std::vector<int> out;
  GCO_block_struct* block = b.block();
  for (int i = 1; i < block->num_ents; ++i) {
    const HEntity_definition& s = block->gco_data[i];
    if (!s.header || !s.entity) continue;
    const int t = s.header->entity_type;
    if (t != GCO_CONIC && t != GCO_STRING && t != GCO_PCURVE) continue;
    bool named = false;
    for (int j = 1; j < block->num_ents && !named; ++j)
      if (const EDGE* e = brep_record<EDGE>(block, j, GCO_EDGE)) named = e->curvid == i;
    if (!named) out.push_back(i);
  }
  return out;
}

Brep_check_options sheet_check() {
  Brep_check_options o;
  o.tolerance = 2 * tol;
  o.uv_tolerance = 2 * tol;
  return o;
}

using Builder = std::function<Brep_fixture_ids(Test_block&)>;

struct Repair_case {
  const char* name;
  Builder build;
  Counts before, after;
};

// Each fixture measured and repaired: its counts before and after, the
// report (golden), a sound B-rep and no curve left without its edge.
TEST_F(FaceFixTest, EachRepairBeforeAndAfter) {
  const Repair_case cases[] = {
      // The shared short edge goes, its two vertices become one.
      {"short_edge", [](Test_block& b) { return add_shared_short_edge_sheet(b); }, {2, 9, 8}, {2, 8, 7}},
      // Both ends of the sliver go as short edges, then its two long edges
      // fold into one.
      {"sliver", [](Test_block& b) { return add_sliver_sheet(b); }, {3, 10, 8}, {2, 7, 6}},
      // The spike and the corner it leaves go; its neighbour ends at the tip.
      {"spike", [](Test_block& b) { return add_spike_sheet(b); }, {1, 8, 8}, {1, 7, 7}},
      // The bottom edge is split at the pinch and the loop's two parts
      // become two faces sharing the split vertex.
      {"self_touching", [](Test_block& b) { return add_self_touching_sheet(b); }, {1, 7, 7}, {2, 8, 7}},
      // The hole's corner joins the split bottom edge: one loop.
      {"touching_hole", [](Test_block& b) { return add_touching_hole_sheet(b); }, {1, 7, 7}, {1, 8, 7}},
  };
  for (const Repair_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const Brep_fixture_ids ids = c.build(b);
    EXPECT_EQ(count_topology(b), c.before);
    ASSERT_EQ(join_faults(check_brep_consistency(b.block(), ids.solid, sheet_check())), "");
    ASSERT_EQ(check_viewer_tols(b.block(), ids.solid, tol, tol, tol), 0);
    open_progress();
    EXPECT_EQ(fix_solid_faces(b.block(), tol, ids.solid), 0);
    EXPECT_EQ(count_topology(b), c.after);
    expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/psbody/small_features_" + c.name + ".txt",
                       joined(lines_with(progress_text(), "#AMSG00")));
    EXPECT_EQ(join_faults(check_brep_consistency(b.block(), ids.solid, sheet_check())), "");
    EXPECT_TRUE(curves_without_edge(b).empty());
  }
}

// The loop's two parts, both counter-clockwise: the new face follows the
// treated one in the solid, on its own copy of the plane.
TEST_F(FaceFixTest, SelfTouchingLoopBecomesTwoFacesOnCopiesOfOneSurface) {
  Test_block b;
  const Brep_fixture_ids ids = add_self_touching_sheet(b);
  const int first_free = b.block()->num_ents;
  ASSERT_EQ(check_viewer_tols(b.block(), ids.solid, tol, tol, tol), 0);
  ASSERT_EQ(fix_face_self_intersections(b.block(), ids.faces[0], tol), 0);
  const BREPSOL* s = brep_solid_record(b.block(), ids.solid);
  ASSERT_EQ(s->nfaces[0], 2);
  EXPECT_EQ(s->faceid[0], ids.faces[0]);
  const int added = s->faceid[1];
  EXPECT_GT(added, first_free);
  const FACE* treated = brep_record<FACE>(b.block(), ids.faces[0], GCO_FACE);
  const FACE* made = brep_record<FACE>(b.block(), added, GCO_FACE);
  ASSERT_TRUE(treated && made);
  EXPECT_NE(made->surfid, treated->surfid);
  const PLANE* p = brep_record<PLANE>(b.block(), made->surfid, GCO_PLANE);
  const PLANE* q = brep_record<PLANE>(b.block(), treated->surfid, GCO_PLANE);
  ASSERT_TRUE(p && q);
  EXPECT_EQ(std::memcmp(p, q, sizeof(PLANE)), 0);
  EXPECT_EQ(made->solid, ids.solid);
  EXPECT_EQ(b.block()->gco_data[added].he_id, b.block()->gco_data[ids.faces[0]].he_id);
  // Every edge of each face names it.
  for (const FACE* f : {treated, made})
    for (int i = 0; i < face_edge_total(f); ++i) {
      const EDGE* e = brep_record<EDGE>(b.block(), f->edgeptr[i], GCO_EDGE);
      ASSERT_TRUE(e);
      const int self = f == made ? added : ids.faces[0];
      EXPECT_TRUE(e->faceid[0] == self || (e->nface > 1 && e->faceid[1] == self));
    }
  EXPECT_EQ(join_faults(check_brep_consistency(b.block(), ids.solid, sheet_check())), "");
}

// A hole whose test points lie in neither part (here: outside the face)
// stays with the treated face, and the debug channel says so.
TEST_F(FaceFixTest, InnerLoopInNeitherPartStaysWithTheTreatedFace) {
  progress_switches.debug = 1;
  open_progress();
  Test_block b;
  const Brep_fixture_ids ids = add_plane_polygon_sheet(
      b, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {6, 10, 0}, {5, 0.0004, 0}, {4, 10, 0}, {0, 10, 0},
          {20, 1, 0}, {20, 2, 0}, {21, 1, 0}},
      {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 0}, {7, 8}, {8, 9}, {9, 7}},
      {{{along(0, 1), along(1, 1), along(2, 1), along(3, 1), along(4, 1), along(5, 1), along(6, 1)},
        {along(7, 1), along(8, 1), along(9, 1)}}});
  ASSERT_EQ(check_viewer_tols(b.block(), ids.solid, tol, tol, tol), 0);
  ASSERT_EQ(fix_face_self_intersections(b.block(), ids.faces[0], tol), 0);
  const BREPSOL* s = brep_solid_record(b.block(), ids.solid);
  ASSERT_EQ(s->nfaces[0], 2);
  const FACE* treated = brep_record<FACE>(b.block(), ids.faces[0], GCO_FACE);
  const FACE* made = brep_record<FACE>(b.block(), s->faceid[1], GCO_FACE);
  ASSERT_TRUE(treated && made);
  EXPECT_EQ(treated->ndom, 2);
  EXPECT_EQ(made->ndom, 1);
  EXPECT_EQ(lines_with(progress_text(), "lies in neither part").size(), 1u);
}

// Without any of the measures the loop makes one pass of its four fixes
// and changes nothing.
TEST_F(FaceFixTest, SolidWithoutMeasuresPassesOnce) {
  progress_switches.debug = 1;
  open_progress();
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  const Counts before = count_topology(b);
  EXPECT_EQ(fix_solid_faces(b.block(), tol, ids.solid), 0);
  EXPECT_EQ(lines_with(progress_text(), "INFO : Processing fix_opt"),
            (std::vector<std::string>{"INFO : Processing fix_opt=1 loop", "INFO : Processing fix_opt=2 loop",
                                      "INFO : Processing fix_opt=3 loop", "INFO : Processing fix_opt=4 loop"}));
  EXPECT_TRUE(lines_with(progress_text(), "#AMSG00").empty());
  EXPECT_EQ(count_topology(b), before);
}

// An edge of two faces is offered once, from its first face: removed when
// short, and reported once when its removal fails (a long edge whose
// length row says it is short).
TEST_F(FaceFixTest, SharedShortEdgeIsOfferedOnce) {
  const struct {
    double gap;
    bool force_row;
    const char* line;
  } cases[] = {{0.0004, false, " Small Edge REMOVED"}, {0.01, true, " Small Edge remove FAILED (Error=-1)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    Test_block b;
    const Brep_fixture_ids ids = add_shared_short_edge_sheet(b, c.gap);
    ASSERT_EQ(check_viewer_tols(b.block(), ids.solid, tol, tol, tol), 0);
    if (c.force_row) {
      int row = -1;
      ASSERT_EQ(find_attribute_key(b.block(), ids.edges[2], EDGE_CURVE_LENGTH_CODE, &row), 0);
      const double short_length = 0.5 * tol;
      ASSERT_EQ(set_attribute_values(b.block(), ids.edges[2], row, 1, &short_length), 0);
    }
    open_progress();
    EXPECT_EQ(fix_solid_faces(b.block(), tol, ids.solid), 0);
    const std::vector<std::string> offers = lines_with(progress_text(), "Small Edge");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0], "#AMSG00 Solid " + std::to_string(ids.solid) + " Face " + std::to_string(ids.faces[0]) +
                             c.line);
  }
}

// The sliver limit is strict at 1.001 x the tolerance: a width equal to
// the tolerance is offered (the cube's square face then refuses), 1.001 x
// it is not.
TEST_F(FaceFixTest, SliverWidthLimit) {
  const struct {
    double width;
    bool offered;
  } cases[] = {{tol, true}, {1.0009 * tol, true}, {1.001 * tol, false}, {-0.1 * tol, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    open_progress();
    Test_block b;
    const Brep_fixture_ids ids = add_cube_brep(b);
    ASSERT_EQ(add_real_attribute_value(b.block(), ids.faces[0], FACE_SLIVER_WIDTH_CODE, "FACE_SLIVER_WIDTH",
                                       c.width),
              0);
    EXPECT_EQ(fix_solid_faces(b.block(), tol, ids.solid), 0);
    const std::vector<std::string> lines = lines_with(progress_text(), "Sliver Face");
    EXPECT_EQ(lines.size(), c.offered ? 1u : 0u);
    if (c.offered && !lines.empty()) {
      EXPECT_EQ(lines[0], "#AMSG00 Error - Solid " + std::to_string(ids.solid) + " Sliver Face " +
                              std::to_string(ids.faces[0]) + "  NOT removed (Error=-1)");
    }
  }
}

// A sheet of one sliver face loses its ends as short edges and then the
// face itself: the slot holds an OPENSOL of one empty shell.
TEST_F(FaceFixTest, SolidLosingItsLastFaceEndsAsEmptyOpenSolid) {
  Test_block b;
  const Brep_fixture_ids ids = add_plane_polygon_sheet(b, {{0, 0, 0}, {10, 0, 0}, {10, 0.0005, 0}, {0, 0.0005, 0}},
                                                       {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
                                                       {{{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}}});
  // Held as a BREPSOL, so that the slot's new type shows.
  b.block()->gco_data[ids.solid].header->entity_type = GCO_BREPSOL;
  ASSERT_EQ(check_viewer_tols(b.block(), ids.solid, tol, tol, tol), 0);
  EXPECT_EQ(fix_solid_faces(b.block(), tol, ids.solid), 0);
  EXPECT_EQ(lines_with(progress_text(), "deletion of solid"),
            std::vector<std::string>{"#AMSG00 Removal of small features has led to deletion of solid"});
  const HEntity_definition& slot = b.block()->gco_data[ids.solid];
  ASSERT_TRUE(slot.header);
  EXPECT_EQ(slot.header->entity_type, GCO_OPENSOL);
  const BREPSOL* s = brep_solid_record(b.block(), ids.solid);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->nshells, 1);
  EXPECT_EQ(s->nfaces[0], 0);
  EXPECT_EQ(count_topology(b), (Counts{0, 0, 0}));
  EXPECT_TRUE(curves_without_edge(b).empty());
}

// A lens of a straight edge and a two-section string edge 0.0005 apart at
// the middle, whose straight edge also names a face without domains: the
// fold finds nothing to do there, the sliver stays and is measured again
// every pass.  The loop stops after three passes.
TEST_F(FaceFixTest, SolidThatKeepsChangingStopsAfterThreePasses) {
  progress_switches.debug = 1;
  open_progress();
  Test_block b;
  Curved_shape s;
  s.complet = 1;
  s.vertices = {{0, 0, 0}, {10, 0, 0}};
  s.edges = {{GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 10.0, 0.0, 0.0, STRING_ITEM_END), 0, 1},
             {GCO_STRING,
              create_string(STRING_ITEM_POINTS, 3, 10.0, 0.0, 0.0, 5.0, 0.0005, 0.0, 0.0, 0.0, 0.0, STRING_ITEM_END), 1,
              0}};
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  s.faces = {{GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, v), 1, {{along(0, 1), along(1, 1)}}},
             {GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, v), 1, {}}};
  const Brep_fixture_ids ids = add_curved_shape(b, s);
  make_face_curvelist(b.block(), ids.faces[0]);
  EDGE* straight = brep_record<EDGE>(b.block(), ids.edges[0], GCO_EDGE);
  straight->nface = 2;
  straight->faceid[1] = ids.faces[1];
  ASSERT_EQ(check_viewer_tols(b.block(), ids.solid, tol, tol, tol), 0);
  EXPECT_EQ(fix_solid_faces(b.block(), tol, ids.solid), 0);
  EXPECT_EQ(lines_with(progress_text(), "INFO : Processing fix_opt=1").size(), 3u);
  EXPECT_EQ(lines_with(progress_text(), "DELETION FAILED").size(), 3u);
}

// The hole's corner and the split outer edge become one loop of the face.
TEST_F(FaceFixTest, TouchingHoleJoinsTheOuterLoop) {
  Test_block b;
  const Brep_fixture_ids ids = add_touching_hole_sheet(b);
  ASSERT_EQ(check_viewer_tols(b.block(), ids.solid, tol, tol, tol), 0);
  ASSERT_EQ(fix_face_self_intersections(b.block(), ids.faces[0], tol), 0);
  const FACE* f = brep_record<FACE>(b.block(), ids.faces[0], GCO_FACE);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ndom, 1);
  EXPECT_EQ(f->nedges[0], 8);
  // The hole's lowest corner is gone into the split vertex on the bottom.
  EXPECT_EQ(brep_record<VERTEX>(b.block(), ids.vertices[4], GCO_VERTEX), nullptr);
  EXPECT_EQ(join_faults(check_brep_consistency(b.block(), ids.solid, sheet_check())), "");
}

// A face is deleted only when it has no domain left; the solid goes with
// its last face.
TEST_F(FaceFixTest, DeleteEmptyFace) {
  const struct {
    int ndom;
    int first_count;
    int result;
  } cases[] = {{1, 0, -1}, {1, 4, -1}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ndom * 10 + c.first_count);
    open_progress();
    Test_block b;
    const Brep_fixture_ids ids = add_square_sheet(b);
    FACE* f = brep_record<FACE>(b.block(), ids.faces[0], GCO_FACE);
    // The uses' curves go with the uses.
    for (int i = 0; i < 4; ++i)
      if (f->edgecurve[i]) free_pcurve(&f->edgecurve[i]);
    f->ndom = c.ndom;
    f->nedges[0] = c.first_count;
    EXPECT_EQ(delete_empty_face(b.block(), ids.faces[0]), c.result);
    const bool gone = c.result == 0;
    EXPECT_EQ(brep_record<FACE>(b.block(), ids.faces[0], GCO_FACE) == nullptr, gone);
    EXPECT_EQ(brep_record<PLANE>(b.block(), ids.surfaces[0], GCO_PLANE) == nullptr, gone);
    EXPECT_EQ(brep_solid_record(b.block(), ids.solid) == nullptr, gone);
    EXPECT_EQ(lines_with(progress_text(), "deleting face").size(), gone ? 1u : 0u);
    if (!gone) {
      // Put back for the block's own release.
      f->ndom = 1;
      f->nedges[0] = 4;
    }
  }
}

// The spike fix on single edges of the spike sheet: the spike goes, an
// edge that lies along neither neighbour is left as it is.
TEST_F(FaceFixTest, EdgeSpikeFixOnOneEdge) {
  const struct {
    int position;
    Counts after;
  } cases[] = {{4, {1, 7, 7}}, {0, {1, 8, 8}}, {6, {1, 8, 8}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    Test_block b;
    const Brep_fixture_ids ids = add_spike_sheet(b);
    EXPECT_EQ(fix_edge_spike(b.block(), ids.faces[0], c.position, tol), 0);
    EXPECT_EQ(count_topology(b), c.after);
    EXPECT_EQ(join_faults(check_brep_consistency(b.block(), ids.solid, sheet_check())), "");
    EXPECT_TRUE(curves_without_edge(b).empty());
  }
}

// The edge down x = 0 of the spike sheet runs back along the spike after
// it; the bottom edge does not run along the right side.
TEST_F(FaceFixTest, IsEdgeSpike) {
  Test_block b;
  const Brep_fixture_ids ids = add_spike_sheet(b);
  EXPECT_EQ(is_edge_spike(b.block(), ids.faces[0], 3, tol), 1);
  EXPECT_EQ(is_edge_spike(b.block(), ids.faces[0], 0, tol), 0);
  EXPECT_EQ(is_edge_spike(b.block(), ids.faces[0], 1, tol), 0);
}

// The counter-clockwise polygon test: inside, exactly outside the box, a
// clockwise polygon, and too few points.
TEST_F(FaceFixTest, PointInCounterClockwisePolygon) {
  const std::vector<double> ccw = {0, 0, 4, 0, 4, 2, 0, 2};
  const std::vector<double> cw = {0, 0, 0, 2, 4, 2, 4, 0};
  const struct {
    const std::vector<double>* polygon;
    int n;
    std::array<double, 2> point;
    int expected;
  } cases[] = {
      {&ccw, 4, {1, 1}, 0},
      {&ccw, 4, {3.9, 0.1}, 0},
      {&ccw, 4, {std::nextafter(4.0, 5.0), 1}, -1},
      {&ccw, 4, {1, std::nextafter(0.0, -1.0)}, -1},
      {&cw, 4, {1, 1}, -1},
      {&ccw, 1, {0, 0}, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(point_in_uv_polygon_ccw(c.n, c.polygon->data(), c.point.data()), c.expected)
        << c.point[0] << ", " << c.point[1];
}

}  // namespace
