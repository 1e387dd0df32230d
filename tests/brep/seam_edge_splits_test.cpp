// An edge use of a face on a closed surface cut at a list of parameters of
// its (u, v) curve: real edges with their 3D curves and partner uses, uses
// without edge, cuts at an edge's end and seam edges used twice by a face.
#include "geometry/brep/splits/seam_edge_splits.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/validation_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class SeamEdgeSplitsTest : public Gcv_test {};

const double kPi = std::acos(-1.0);

FACE* face_of(Test_block& block, int id) { return brep_record<FACE>(block.block(), id, GCO_FACE); }
int use_count(const FACE* f) { return sum_counts(f->nedges, f->ndom); }

// The parameter of the (u, v) curve where its coordinate `axis` (0 u, 1 v)
// takes `value`, by bisection over its range (the coordinate monotone).
double param_at(PCURVE* c, int axis, double value) {
  double a = 0, b = 0;
  get_pcurve_extents(c, &a, &b);
  auto at = [&](double t) {
    double p[3] = {0, 0, 0};
    EXPECT_EQ(eval_pcurve(c, 1, &t, 0, p), 0);
    return p[axis] - value;
  };
  const double sa = at(a) < 0 ? -1 : 1;
  for (int i = 0; i < 100; ++i) {
    const double m = 0.5 * (a + b);
    ((at(m) < 0 ? -1 : 1) == sa ? a : b) = m;
  }
  return 0.5 * (a + b);
}

std::vector<int> slot_types(Test_block& block, int first, int count) {
  std::vector<int> out;
  for (int id = first; id < first + count; ++id) out.push_back(block[id].header ? block[id].header->entity_type : -1);
  return out;
}

struct Cut_case {
  const char* name;
  const char* fixture;
  int face;                    // index in the fixture's faces
  int use;                     // the use cut
  int direction;               // 1 u lines, 2 v lines
  std::vector<double> values;  // the line coordinates of the cuts, ascending along the curve
  int axis;                    // the coordinate of the curve that meets them
  std::vector<int> new_types;  // of the slots from the next free id
  int uses_after;              // of the face
  int pieces_after;            // the caller's count, from the number of cuts
};

TEST_F(SeamEdgeSplitsTest, AUseIsCutAtEachParameterWithWhatItsEdgeNeeds) {
  const std::vector<Cut_case> cases = {
      {"the top circle on the cylinder at the middle line", "capped cylinder", 0, 1, 2, {kPi}, 1,
       {GCO_EDGE, GCO_VERTEX, GCO_CONIC}, 5, 1},
      {"three cuts on a real edge take nine slots", "capped cylinder", 0, 1, 2, {kPi / 2, kPi, 3 * kPi / 2}, 1,
       {GCO_EDGE, GCO_VERTEX, GCO_CONIC, GCO_EDGE, GCO_VERTEX, GCO_CONIC, GCO_EDGE, GCO_VERTEX, GCO_CONIC}, 7, 3},
      {"a use without edge at the sphere's pole is cut in its curve alone", "seamed sphere", 0, 1, 2, {kPi}, 1, {}, 5,
       1},
      {"a seam used twice by the face is cut in both its uses", "capped cylinder", 0, 0, 1, {2.5}, 0,
       {GCO_EDGE, GCO_VERTEX, GCO_STRING}, 6, 1},
      {"a cut at the end of the edge makes nothing", "capped cylinder", 0, 1, 2, {1e-9}, 1, {}, 4, 0},
  };
  for (const Cut_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Validation_fixture& fixture = validation_fixture(c.fixture);
    const Brep_fixture_ids ids = add_validation_solid(block, fixture);
    const int face = ids.faces[static_cast<size_t>(c.face)];
    double lines[6];
    int closed[2];
    face_box_lines(block, face, lines, closed);
    FACE* f = face_of(block, face);
    std::vector<double> params;
    for (double v : c.values) params.push_back(param_at(f->edgecurve[c.use], c.axis, v));
    const int first = block.count();
    int next_free = first, pieces = static_cast<int>(params.size()), use = c.use;
    const double P = lines[4 + c.direction - 1] - lines[c.direction - 1];
    ASSERT_EQ(split_seam_face_edge(block.block(), face, &next_free, lines, &pieces, params, 0, &use, c.direction,
                                   5e-6 * P),
              0);
    EXPECT_EQ(next_free, first + static_cast<int>(c.new_types.size()));
    EXPECT_EQ(slot_types(block, first, static_cast<int>(c.new_types.size())), c.new_types);
    EXPECT_EQ(use_count(face_of(block, face)), c.uses_after);
    EXPECT_EQ(pieces, c.pieces_after);
    const auto faults = check_brep_consistency(block.block(), ids.solid, validation_check_options(fixture));
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
    // Each new vertex stands where the cut's line meets the edge.
    for (size_t k = 0; k + 1 < c.new_types.size(); k += 3) {
      const VERTEX* v = brep_record<VERTEX>(block.block(), first + static_cast<int>(k) + 1, GCO_VERTEX);
      ASSERT_NE(v, nullptr);
      if (c.axis == 1) {
        // Cuts are made from the last down.
        const double angle = c.values[c.values.size() - 1 - k / 3];
        EXPECT_NEAR(v->org[0], 2 * std::cos(angle), 1e-6);
        EXPECT_NEAR(v->org[1], 2 * std::sin(angle), 1e-6);
      } else {
        EXPECT_NEAR(v->org[2], c.values[0], 1e-6);
      }
    }
  }
}

TEST_F(SeamEdgeSplitsTest, ThePiecesOfACutEndOnItsLineExactly) {
  Test_block block;
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("torus"));
  const int face = ids.faces[0];
  double lines[6];
  int closed[2];
  face_box_lines(block, face, lines, closed);
  FACE* f = face_of(block, face);
  // The tube circle runs along u at v = 0: cut it where it passes u = pi,
  // a little off the line as a found crossing would be.
  std::vector<double> params = {param_at(f->edgecurve[0], 0, kPi + 1e-6)};
  int next_free = block.count(), pieces = 1, use = 0;
  ASSERT_EQ(split_seam_face_edge(block.block(), face, &next_free, lines, &pieces, params, 0, &use, 1,
                                 5e-6 * 2 * kPi),
            0);
  f = face_of(block, face);
  double end[2] = {}, start[2] = {};
  ASSERT_TRUE(uv_curve_end(f->edgecurve[0], true, end));
  ASSERT_TRUE(uv_curve_end(f->edgecurve[1], false, start));
  EXPECT_EQ(end[0], lines[2]);
  EXPECT_EQ(start[0], lines[2]);
  // The partner use (the tube circle run back along v = 2 pi) is cut too.
  EXPECT_EQ(use_count(f), 6);
}

}  // namespace
