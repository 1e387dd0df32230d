// A face cut along an iso line into one face per part: the pieces cover
// the face's domain once, their areas add up, the boundary edges along the
// line are shared with opposite senses, every face is sound, and a split
// that fails leaves the block as it was.
#include "geometry/brep/splits/split_faces.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/splits/face_split.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/split_fixtures.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

class SplitFacesTest : public Gcv_test {};

FACE* face_of(Test_block& block, int id) { return static_cast<FACE*>(block[id].entity); }

// The polygon run the other way: point_in_uv_polygon finds the inside of
// clockwise loops.
std::vector<double> reversed(const std::vector<double>& p) {
  std::vector<double> r;
  for (size_t i = p.size(); i >= 2; i -= 2) r.insert(r.end(), {p[i - 2], p[i - 1]});
  return r;
}

TEST_F(SplitFacesTest, PartsCoverTheFaceOnceAndShareTheirBoundary) {
  struct Case {
    const char* name;
    int type;
    double x;
  };
  const Case cases[] = {{"v line", 2, 1.0}, {"u line", 1, 1.25}, {"u line near the side", 1, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block(64);
    const Brep_fixture_ids ids = add_split_sheet(block);
    const int old_surface = ids.surfaces[0];
    std::vector<int> made;
    ASSERT_EQ(process_split_face(block.block(), ids.faces[0], c.type, c.x, made), 0);
    ASSERT_EQ(made.size(), 1u);
    const std::vector<int> faces{ids.faces[0], made[0]};
    EXPECT_EQ(block[old_surface].header->entity_type, 0) << "the old surface is deleted";
    double area = 0;
    std::vector<std::vector<double>> polygons;
    for (int id : faces) {
      EXPECT_EQ(join_faults(check_face_consistency(block.block(), id)), "");
      polygons.push_back(face_domain_xy_polygon(block, id, 0, 8));
      area += xy_polygon_area(polygons.back());
    }
    EXPECT_NEAR(area, 6.0, 1e-9);
    // The face's own id keeps the part below the line.
    const std::vector<double>& first = polygons[0];
    for (size_t i = 0; i < first.size(); i += 2) EXPECT_LE(first[i + (c.type == 2 ? 1 : 0)], c.x + 1e-9);
    // Points away from the line lie inside exactly one part.
    for (double u = 0.05; u < 3; u += 0.2)
      for (double v = 0.05; v < 2; v += 0.2) {
        if (std::fabs((c.type == 1 ? u : v) - c.x) < 1e-3) continue;
        const double t[2] = {u, v};
        int inside = 0;
        for (const auto& p : polygons)
          if (point_in_uv_polygon(static_cast<int>(p.size() / 2), reversed(p).data(), t) == 0) ++inside;
        EXPECT_EQ(inside, 1) << u << " " << v;
      }
    // The boundary edge along the line: two faces, opposite senses.
    int shared = 0;
    const FACE* a = face_of(block, faces[0]);
    const FACE* b = face_of(block, faces[1]);
    for (int i = 0; i < a->nedges[0]; ++i)
      for (int j = 0; j < b->nedges[0]; ++j) {
        if (a->edgeptr[i] != b->edgeptr[j] || a->edgeptr[i] <= 0) continue;
        ++shared;
        EXPECT_EQ(a->direction[i], -b->direction[j]);
        const EDGE* e = static_cast<EDGE*>(block[a->edgeptr[i]].entity);
        EXPECT_EQ(e->nface, 2);
      }
    EXPECT_EQ(shared, 1);
    // The neighbour face still names the edges it shares with the parts.
    EXPECT_EQ(join_faults(check_face_consistency(block.block(), ids.faces[1])), "");
  }
}

TEST_F(SplitFacesTest, ALineOutsideTheFaceChangesNothing) {
  Test_block block(64), untouched(64);
  const Brep_fixture_ids ids = add_split_sheet(block);
  add_split_sheet(untouched);
  std::vector<int> made;
  EXPECT_EQ(process_split_face(block.block(), ids.faces[0], 1, 3.5, made), 0);
  EXPECT_TRUE(made.empty());
  Differences differences;
  compare_blocks(*untouched.block(), *block.block(), differences);
  EXPECT_TRUE(differences.empty()) << differences.joined();
}

TEST_F(SplitFacesTest, AFailedSplitPutsTheBlockBack) {
  // Every allocation of one split failed in turn: the block equals the one
  // before, field by field, whatever step met the failure.
  Test_block* b = nullptr;
  Test_block* untouched = nullptr;
  Brep_fixture_ids ids;
  std::vector<int> made;
  expect_allocation_failures_reported(
      "process_split_face",
      {.prepare =
           [&] {
             b = new Test_block(64);
             untouched = new Test_block(64);
             ids = add_split_sheet(*b);
             add_split_sheet(*untouched);
           },
       .attempt = [&] { return process_split_face(b->block(), ids.faces[0], 2, 1.0, made) == 0; },
       .release =
           [&] {
             delete b;
             delete untouched;
             b = untouched = nullptr;
           },
       .input_differences = [&]() -> std::string {
         Differences d;
         compare_blocks(*b->block(), *untouched->block(), d);
         return d.joined();
       }});
}

}  // namespace

namespace {

TEST_F(SplitFacesTest, ASeamFaceOnAClosedSurfaceSplitsIntoTwoRings) {
  Test_block block(64);
  const Brep_fixture_ids ids = add_seamed_tube(block);
  std::vector<int> made;
  ASSERT_EQ(process_split_face(block.block(), ids.faces[0], 2, 1.0, made), 0);
  ASSERT_EQ(made.size(), 1u);
  for (int id : {ids.faces[0], made[0]}) {
    SCOPED_TRACE(id);
    const FACE* f = face_of(block, id);
    EXPECT_EQ(f->ndom, 1);
    EXPECT_EQ(f->nedges[0], 4) << "a ring, the seam piece twice and the new ring along the line";
    EXPECT_EQ(join_faults(check_face_consistency(block.block(), id)), "");
    const auto* s = static_cast<const PSURFACE*>(block[f->surfid].entity);
    EXPECT_EQ(s->uclosed, 1) << "closed round the tube still";
    EXPECT_EQ(s->vclosed, 0);
  }
}

}  // namespace
