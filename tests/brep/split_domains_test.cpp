// The new entities of the parts of a face split: part surfaces cut to their
// side of the line, and boundary edges along the line that the two parts
// share with opposite senses.
#include "geometry/brep/splits/split_domains.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

// Builds small blocks by hand and runs the boundary edge calls and the surface trim on them
// directly, without a whole face split. Each test takes next_free from block.count() once its
// fixtures are in; new entities go in from that slot and move it forward. The boundary list passes
// from call to call, so the order of the faces decides which one makes an edge and which one
// shares it. The two failure tests expect -1 with next_free where it was.
class SplitDomainsTest : public Gcv_test {};

// The bicubic sheet (u 0 to 3, v 0 to 2) in slot 0 with its he_id 41.
int add_sheet(Test_block& block) {
  const int id = block.add(GCO_PSURFACE, surface_fixtures::bicubic_psurface(false));
  block[id].he_id = 41;
  return id;
}

std::array<double, 3> surface_point(Test_block& block, int surface, double u, double v) {
  std::array<double, 3> p{};
  const double uv[2] = {u, v};
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be used in a
  // function with a result. A failed evaluation is recorded and the test goes on.
  EXPECT_EQ(eval_gco_surface(block.block(), surface, 1, uv, p.data()), 0);
  return p;
}

int add_vertex(Test_block& block, const std::array<double, 3>& p) {
  return block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p.data(), 0, 0, nullptr));
}

// got must point at three doubles, so the end of a curve is passed as curve_ends + 3.
void expect_near(const double* got, const std::array<double, 3>& want, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[static_cast<size_t>(k)], 1e-7) << what << " " << k;
}

TEST_F(SplitDomainsTest, BoundaryEdgeIsMadeOnceAndSharedWithTheOtherPart) {
  Test_block block(16);
  const int surface = add_sheet(block);
  const double x = 1.2;
  const auto low = surface_point(block, surface, x, 0), high = surface_point(block, surface, x, 2);
  const int v0 = add_vertex(block, low), v1 = add_vertex(block, high);
  FACE* a = create_face(CREATE_FACE_FULL, 0, surface, 1, 1);
  FACE* b = create_face(CREATE_FACE_FULL, 0, surface, 1, 1);
  FACE* c = create_face(CREATE_FACE_FULL, 0, surface, 1, 1);
  // Each face has one loop of one edge, the entry at index 0 that its call fills in.
  for (FACE* f : {a, b, c}) f->nedges[0] = 1;
  const int fa = block.add(GCO_FACE, a), fb = block.add(GCO_FACE, b), fc = block.add(GCO_FACE, c);
  std::vector<int> boundary;
  // Taken after the vertices and faces are added, or new entities would land on slots already in
  // use.
  int next_free = block.count();

  // Part 1 runs up the line, from v 0 to 2.
  int use = 0;
  ASSERT_EQ(add_split_boundary_use(0, 2, v0, v1, x, 1, a, &use, fa, surface, block.block(), &next_free, boundary), 0);
  EXPECT_EQ(use, 1);
  EXPECT_EQ(next_free, block.count());
  ASSERT_EQ(boundary.size(), 5u);
  const int edge = boundary[3];
  EXPECT_EQ(boundary, (std::vector<int>{v0, v1, 1, edge, 1}));
  EXPECT_EQ(a->edgeptr[0], edge);
  EXPECT_EQ(a->direction[0], 1);
  // Three doubles per end: ends[0] and ends[1] are u and v of the start, ends[4] is v of the
  // finish.
  double ends[6];
  ASSERT_EQ(get_pcurve_end_points(a->edgecurve[0], ends), 0);
  EXPECT_DOUBLE_EQ(ends[0], x);
  EXPECT_DOUBLE_EQ(ends[1], 0);
  EXPECT_DOUBLE_EQ(ends[4], 2);
  // e is read again after the second call, where this same record has to name both faces.
  const EDGE* e = static_cast<EDGE*>(block[edge].entity);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->nface, 1);
  EXPECT_EQ(e->faceid[0], fa);
  EXPECT_EQ(e->vertid[0], v0);
  EXPECT_EQ(e->vertid[1], v1);
  double curve_ends[6];
  ASSERT_EQ(eval_gco_curve_ends(block.block(), e->curvid, curve_ends), 0);
  expect_near(curve_ends, low, "curve start");
  expect_near(curve_ends + 3, high, "curve end");
  for (int v : {v0, v1}) {
    const VERTEX* vx = static_cast<VERTEX*>(block[v].entity);
    ASSERT_EQ(vx->ncurves, 1);
    EXPECT_EQ(vx->edgelist[0], edge);
  }

  // Part 2 runs down the same stretch: it takes the same edge reversed.
  use = 0;
  const int before = next_free;
  // The parameters and the vertices swap together: 2 to 0 goes with v1 to v0. That is the recorded
  // stretch backwards, hence direction -1.
  ASSERT_EQ(add_split_boundary_use(2, 0, v1, v0, x, 1, b, &use, fb, surface, block.block(), &next_free, boundary), 0);
  EXPECT_EQ(next_free, before) << "no new slot";
  EXPECT_EQ(b->edgeptr[0], edge);
  EXPECT_EQ(b->direction[0], -1);
  EXPECT_EQ(e->nface, 2);
  EXPECT_EQ(e->faceid[1], fb);
  EXPECT_EQ(boundary[2], 0) << "a shared edge is not matched again";

  // A third face down the stretch gets an edge of its own.
  use = 0;
  // Same arguments as for part 2 except the face. With boundary[2] now 0 the stretch finds no
  // match, so the new edge follows this face's own run and has direction 1.
  ASSERT_EQ(add_split_boundary_use(2, 0, v1, v0, x, 1, c, &use, fc, surface, block.block(), &next_free, boundary), 0);
  EXPECT_NE(c->edgeptr[0], edge);
  EXPECT_EQ(c->direction[0], 1);
  // One slot for the edge and one for its curve, which starts at v 2 and so cannot be the first
  // edge's curve.
  EXPECT_EQ(next_free, before + 2);
  ASSERT_EQ(eval_gco_curve_ends(block.block(), static_cast<EDGE*>(block[c->edgeptr[0]].entity)->curvid, curve_ends), 0);
  expect_near(curve_ends, high, "reversed curve start");
}

TEST_F(SplitDomainsTest, BoundaryEdgeOnACurveWithoutIsoCurvesFailsWithoutNewSlots) {
  open_progress();
  Test_block block(8);
  const int not_a_surface = block.add(GCO_PCURVE, curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 1}));
  const int v0 = add_vertex(block, {0, 0, 0}), v1 = add_vertex(block, {1, 0, 0});
  int next_free = block.count(), edge = 0;
  // A fixed copy, so that an entity added by the failing call would show in block.count() below.
  const int count = block.count();
  const int verts[2] = {v0, v1}, faces[2] = {0, -1};
  EXPECT_EQ(create_split_boundary_edge(block.block(), 0, 1, 0.5, 1, not_a_surface, &edge, &next_free, 1, verts, faces),
            -1);
  EXPECT_EQ(next_free, count);
  EXPECT_EQ(block.count(), count);
  EXPECT_NE(progress_text().find("Error in generation of surface edge curve\n"), std::string::npos);
}

// Part 1 lies below the line and part 2 above it; type 1 cuts at u = x, type 2 at v = x. The box
// runs u min, v min, u max, v max in the parameters of the uncut sheet.
struct Part_case {
  const char* name;
  unsigned part;
  int type;
  double x;
  double box[4];  // the part's (u, v) box
};

TEST_F(SplitDomainsTest, PartSurfaceCoversItsSideOfTheLine) {
  const std::vector<Part_case> cases = {
      {"below a u line", 1, 1, 1.2, {0, 0, 1.2, 2}},
      {"above a u line", 2, 1, 1.2, {1.2, 0, 3, 2}},
      {"below a v line", 1, 2, 0.7, {0, 0, 3, 0.7}},
      {"above a v line", 2, 2, 0.7, {0, 0.7, 3, 2}},
  };
  for (const Part_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block(8);
    const int surface = add_sheet(block);
    // Both flags are set by hand first, so the 0 expected later in the split direction has to come
    // from the trim and not from the fixture.
    static_cast<PSURFACE*>(block[surface].entity)->uclosed = 1;
    static_cast<PSURFACE*>(block[surface].entity)->vclosed = 1;
    int next_free = block.count(), made = 0;
    // -1 is in no expected box, so a corner left unwritten cannot pass for a 0.
    double corner[2] = {-1, -1};
    ASSERT_EQ(trim_split_surface(block.block(), c.part, c.type, c.x, &next_free, surface, &made, corner), 0);
    EXPECT_EQ(made, surface + 1);
    EXPECT_EQ(next_free, made + 1);
    // The part carries the he_id of the surface it was cut from.
    EXPECT_EQ(block[made].he_id, 41);
    EXPECT_DOUBLE_EQ(corner[0], c.box[0]);
    EXPECT_DOUBLE_EQ(corner[1], c.box[1]);
    // The part's surface starts its split direction at 0.
    const double shift[2] = {c.type == 1 ? c.box[0] : 0, c.type == 2 ? c.box[1] : 0};
    double umin, vmin, umax, vmax;
    get_surface_extents(block.block(), made, &umin, &vmin, &umax, &vmax);
    // For the part above u 1.2 the shift is 1.2 in u: its extents run 0 to 1.8, while corner still
    // gives 1.2 in the sheet's own parameters.
    EXPECT_NEAR(umin, c.box[0] - shift[0], 1e-9);
    EXPECT_NEAR(vmin, c.box[1] - shift[1], 1e-9);
    EXPECT_NEAR(umax, c.box[2] - shift[0], 1e-9);
    EXPECT_NEAR(vmax, c.box[3] - shift[1], 1e-9);
    const PSURFACE* s = static_cast<PSURFACE*>(block[made].entity);
    EXPECT_EQ(c.type == 1 ? s->uclosed : s->vclosed, 0) << "open in the split direction";
    for (int i = 0; i <= 3; ++i)
      for (int j = 0; j <= 3; ++j) {
        // The product with i or j comes before the division by 3, so the division is in doubles.
        // Below u 1.2 the samples are u 0, 0.4, 0.8 and 1.2, both borders included.
        const double u = c.box[0] + (c.box[2] - c.box[0]) * i / 3, v = c.box[1] + (c.box[3] - c.box[1]) * j / 3;
        const auto want = surface_point(block, surface, u, v);
        // The same point has shifted parameters on the part: u 3 on the sheet is u 1.8 on the part
        // above 1.2.
        const auto got = surface_point(block, made, u - shift[0], v - shift[1]);
        expect_near(got.data(), want, "surface point");
      }
  }
}

TEST_F(SplitDomainsTest, PartSurfaceOfAnotherTypeIsRefused) {
  Test_block block(8);
  const int not_a_surface = block.add(GCO_PCURVE, curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 1}));
  // -5 is neither a slot nor the error result, so any write to made on the refused path would
  // show.
  int next_free = block.count(), made = -5;
  double corner[2];
  EXPECT_EQ(trim_split_surface(block.block(), 1, 1, 0.5, &next_free, not_a_surface, &made, corner), -1);
  EXPECT_EQ(next_free, block.count());
  EXPECT_EQ(made, -5);
}

}  // namespace
