// Vertex loops made at the collapsed sides that a face covers: from a loop
// that wraps once round the surface, from the loops' areas, and the refusals.
#include "geometry/brep/topology/vertex_loops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/surface/surface_boxes.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/validation_fixtures.h"
#include "tests/support/test_env.h"

namespace {

// Adds nothing to the base fixture. Each test, and each case of a table, builds its own block, so
// ids and faces never carry over from one to the next.
class VertexLoopsTest : public Gcv_test {};

const double kPi = std::acos(-1.0);
using Segment = std::array<double, 4>;

FACE* face_of(Test_block& block, int id) { return brep_record<FACE>(block.block(), id, GCO_FACE); }

// The uv ends of a pcurve as start u, start v, end u, end v. The flag given to uv_curve_end picks
// the start (false) or the end (true), so only the two ends are compared, not the path between
// them.
Segment segment_of(const PCURVE* c) {
  double a[2] = {}, b[2] = {};
  EXPECT_TRUE(uv_curve_end(c, false, a));
  EXPECT_TRUE(uv_curve_end(c, true, b));
  return {a[0], a[1], b[0], b[1]};
}

// The cone with its apex loop taken away: the base circle alone, running
// down the side u = 0.
Brep_fixture_ids cone_without_apex_loop(Test_block& block) {
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("capped cone"));
  EXPECT_EQ(remove_face_domain(1, face_of(block, ids.faces[0])), 0);
  return ids;
}

TEST_F(VertexLoopsTest, AConeFaceOfItsBaseCircleGetsItsApexLoopFirst) {
  Test_block block;
  const Brep_fixture_ids ids = cone_without_apex_loop(block);
  FACE* f = face_of(block, ids.faces[0]);
  // Read before the call, since the count is the id that the first new record is expected to take.
  // next_free starts there and moves on by one for each vertex made.
  const int first = block.count();
  int next_free = first;
  ASSERT_EQ(process_degenerate_surface_edges(2, f, block.block(), &next_free), 0);
  EXPECT_EQ(next_free, first + 1);
  ASSERT_EQ(f->ndom, 2);
  EXPECT_EQ(f->nedges[0], 1);
  // A loop without a real edge stores its vertex id negated in edgeptr: with first at 40 the entry
  // is -40. The new loop sits at index 0, which pushes the base circle to the second domain.
  EXPECT_EQ(f->edgeptr[0], -first);
  const VERTEX* apex = brep_record<VERTEX>(block.block(), first, GCO_VERTEX);
  ASSERT_NE(apex, nullptr);
  EXPECT_NEAR(apex->org[0], 0, 1e-9);
  EXPECT_NEAR(apex->org[1], 0, 1e-9);
  EXPECT_NEAR(apex->org[2], 4, 1e-9);
  EXPECT_EQ(apex->ncurves, 0);
  EXPECT_EQ(apex->solid, ids.solid);
  EXPECT_EQ(block[first].header->layer_number, 1);
  double box[4];
  int uc = 0, vc = 0;
  ASSERT_EQ(check_surface_closed(block.block(), f->surfid, &uc, &vc, box), 0);
  // The loop's pcurve stays at the high u side, box[2], and runs over the whole v range from
  // box[1] up to box[3]. The comparison is exact, so the ends must be the box values themselves.
  EXPECT_EQ(segment_of(f->edgecurve[0]), (Segment{box[2], box[1], box[2], box[3]}));
  const auto faults = check_brep_consistency(block.block(), ids.solid, validation_check_options(validation_fixture("capped cone")));
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
}

// A face on the sphere's surface (u the latitude, both u sides collapsed)
// whose one domain is a square of uses without edge about (0, pi), run
// clockwise: the face is the sphere outside it, over both poles.
FACE* sphere_face_outside_square(Test_block& block, const Brep_fixture_ids& ids, bool clockwise) {
  const FACE* sphere = face_of(block, ids.faces[0]);
  // The face shares the sphere's surface and solid but is not added to the block, so the caller
  // has to free it.
  FACE* f = create_face(CREATE_FACE_FULL, ids.solid, sphere->surfid, 1, 4, -1);
  f->nedges[0] = 4;
  std::vector<Segment> square = {{-0.5, kPi - 0.5, 0.5, kPi - 0.5},
                                 {0.5, kPi - 0.5, 0.5, kPi + 0.5},
                                 {0.5, kPi + 0.5, -0.5, kPi + 0.5},
                                 {-0.5, kPi + 0.5, -0.5, kPi - 0.5}};
  if (clockwise) {
    // Both steps are needed to turn the loop round. Reversing the order alone would leave each
    // segment's end away from the next one's start; with the ends swapped too, the first becomes
    // (-0.5, pi - 0.5) to (-0.5, pi + 0.5) and the next starts where it stops.
    std::reverse(square.begin(), square.end());
    for (Segment& s : square) s = {s[2], s[3], s[0], s[1]};
  }
  for (int k = 0; k < 4; ++k) {
    const Segment& s = square[static_cast<size_t>(k)];
    create_uv_line_pcurve(s[0], s[1], s[2], s[3], &f->edgecurve[k]);
  }
  return f;
}

// Frees the face at the end of the scope, also when a failed ASSERT leaves the test early. It must
// not be copied, as each copy would free the same face.
struct Face_deleter {
  FACE* f;
  ~Face_deleter() { free_face(&f); }
};

TEST_F(VertexLoopsTest, AFaceThatCoversBothPolesGetsTwoLoopsTheHighOneFirst) {
  Test_block block;
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("seamed sphere"));
  Face_deleter face{sphere_face_outside_square(block, ids, true)};
  const int first = block.count();
  int next_free = first;
  // Side 3 asks for both u sides at once, where the cone, with its one apex at the high u side, is
  // asked with 2.
  ASSERT_EQ(process_degenerate_surface_edges(3, face.f, block.block(), &next_free), 0);
  EXPECT_EQ(next_free, first + 2);
  ASSERT_EQ(face.f->ndom, 3);
  // The high u side comes first and so takes the lower id; the square moves behind both new loops
  // to index 2.
  EXPECT_EQ((std::vector<int>{face.f->edgeptr[0], face.f->edgeptr[1]}), (std::vector<int>{-first, -(first + 1)}));
  const VERTEX* north = brep_record<VERTEX>(block.block(), first, GCO_VERTEX);
  const VERTEX* south = brep_record<VERTEX>(block.block(), first + 1, GCO_VERTEX);
  ASSERT_TRUE(north && south);
  EXPECT_NEAR(north->org[2], 3, 1e-9);
  EXPECT_NEAR(south->org[2], -3, 1e-9);
  EXPECT_EQ(segment_of(face.f->edgecurve[0])[0], kPi / 2);
  EXPECT_EQ(segment_of(face.f->edgecurve[1])[0], -kPi / 2);
  EXPECT_EQ(face.f->nedges[2], 4);
}

TEST_F(VertexLoopsTest, NoLoopIsMadeWhereTheFaceDoesNotNeedOne) {
  struct Case {
    const char* name;
    int side;
    bool alt;                    // the v sides
    std::string fixture;
    bool square;                 // the counter-clockwise square on the sphere
    int result;
    const char* message;
  };
  // The counter-clockwise square encloses only u from -0.5 to 0.5, well short of the poles at
  // -pi/2 and pi/2, so no loop is due although both sides are asked for.
  const std::vector<Case> cases = {
      {"a square on the sphere bounds a face of its own", 3, false, "seamed sphere", true, 0, ""},
      {"the sphere's own loop reaches both poles", 3, false, "seamed sphere", false, 0, ""},
      {"a surface closed in neither direction", 1, true, "collapsed-row psurface", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    open_progress();
    const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture(c.fixture));
    // Holds null when the case uses the fixture's own face, which belongs to the block.
    Face_deleter own{c.square ? sphere_face_outside_square(block, ids, false) : nullptr};
    FACE* f = c.square ? own.f : face_of(block, ids.faces[0]);
    // Taken after the fixture is built and before the call, so that the checks below show any
    // domain or id added by it.
    const int ndom = f->ndom, first = block.count();
    int next_free = first;
    EXPECT_EQ(c.alt ? process_degenerate_surface_edges_alt(c.side, f, block.block(), &next_free)
                    : process_degenerate_surface_edges(c.side, f, block.block(), &next_free),
              c.result);
    EXPECT_EQ(f->ndom, ndom);
    EXPECT_EQ(next_free, first);
    EXPECT_EQ(progress_text(), c.message);
  }
}

TEST_F(VertexLoopsTest, ALoopNeededAtASideThatDoesNotCollapseIsRefused) {
  struct Case {
    const char* name;
    int side;
    bool cone;  // else the clockwise square on the sphere
    const char* message;
  };
  // Both faces are accepted elsewhere with other sides: the cone with 2 and the clockwise square
  // with 3. Here only the side differs, and the error number tells the two refusals apart.
  const std::vector<Case> cases = {
      {"the cone's circle asks for its apex on the other side", 1, true,
       "Error 2 in processing degenerate surface edges for surface id %d\n"},
      {"a face over both poles of a sphere said to collapse at one", 1, false,
       "Error 1 in processing degenerate surface edges for surface id %d\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    open_progress();
    Brep_fixture_ids ids = c.cone ? cone_without_apex_loop(block)
                                  : add_validation_solid(block, validation_fixture("seamed sphere"));
    Face_deleter own{c.cone ? nullptr : sphere_face_outside_square(block, ids, true)};
    FACE* f = c.cone ? face_of(block, ids.faces[0]) : own.f;
    const int ndom = f->ndom, first = block.count();
    int next_free = first;
    EXPECT_EQ(process_degenerate_surface_edges(c.side, f, block.block(), &next_free), -1);
    // A refusal leaves nothing half made: for the sphere no loop is added even at the pole whose
    // side was named.
    EXPECT_EQ(f->ndom, ndom);
    EXPECT_EQ(next_free, first);
    char expected[120];
    // The case's message is itself the format, filled with the surface id of this run. It needs at
    // most 74 characters with the longest 32-bit id, so the buffer of 120 does not cut it.
    std::snprintf(expected, sizeof expected, c.message, f->surfid);
    EXPECT_EQ(progress_text(), expected);
  }
}

}  // namespace
