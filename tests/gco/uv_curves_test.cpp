// Straight (u, v) curves, their boxes and period shifts, and the face on a
// parameter rectangle.
#include "gco/records/uv_curves.h"

#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/topology.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
class UvCurvesTest : public Gcv_test {};

// The (u, v) start and end of a 2D pcurve (origin added).
std::vector<double> ends(const PCURVE* c) {
  const int last = c->npoints - 1;
  return {c->poles[0][0] + c->origin[0], c->poles[0][1] + c->origin[1],
          c->poles[last][0] + c->origin[0], c->poles[last][1] + c->origin[1]};
}
}  // namespace

TEST_F(UvCurvesTest, LinePcurveIsADegreeOneNurbsBetweenThePoints) {
  PCURVE* out = nullptr;
  PCURVE* line = create_uv_line_pcurve(0.5, 1, 2, -3, &out);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(out, line);
  EXPECT_EQ(line->form, 'n');
  EXPECT_EQ(line->degree, 1);
  EXPECT_EQ(line->npoints, 2);
  EXPECT_EQ(ends(line), (std::vector<double>{0.5, 1, 2, -3}));
  EXPECT_EQ(line->knots[0], 0);
  EXPECT_EQ(line->knots[1], 1);
  EXPECT_EQ(line->trim_flag, 0);
  EXPECT_EQ(line->extra_flags[1], 1);
  EXPECT_EQ(line->poles[1][3], 1);
  free_pcurve(&line);
  out = line;
  gco_alloc_fail_after(0);
  EXPECT_EQ(create_uv_line_pcurve(0, 0, 1, 1, &out), nullptr);
  gco_alloc_faults_off();
  EXPECT_EQ(out, nullptr);
}

TEST_F(UvCurvesTest, CurvesMoveByWholePeriodsIntoTheRange) {
  struct Case {
    double u0, u1;      // the curve's u range
    double tol;
    double shift;       // expected change of u
  };
  const double two_pi = 6.283185307179586;
  const Case cases[] = {
      {-5.0, -4.0, 1e-6, two_pi},            // well below: k = trunc((mid - P) / P) = -1
      {-20.0, -19.0, 1e-6, 4 * two_pi},      // k = trunc(-4.1) = -4
      {7.0, 8.0, 1e-6, -two_pi},             // above: k = trunc(mid / P) = 1
      {-1.0, 1e-7, 1e-6, two_pi},            // ends on lo within tol, middle below
      {two_pi - 1e-7, two_pi + 1, 1e-6, -two_pi},
      {1.0, 2.0, 1e-6, 0},                   // inside
      {-0.5, 0.5, 1e-6, 0},                  // across lo
  };
  for (const Case& c : cases) {
    PCURVE* line = create_uv_line_pcurve(c.u0, 3, c.u1, 4, nullptr);
    ASSERT_NE(line, nullptr);
    line->origin[0] = 0.25;  // the origin is part of the box but never moved
    line->poles[0][0] -= 0.25;
    line->poles[1][0] -= 0.25;
    shift_edge_curve_into_period(line, 0, two_pi, c.tol, 1);
    EXPECT_NEAR(ends(line)[0], c.u0 + c.shift, 1e-12) << c.u0;
    EXPECT_NEAR(ends(line)[2], c.u1 + c.shift, 1e-12) << c.u0;
    EXPECT_EQ(ends(line)[1], 3);
    EXPECT_EQ(line->origin[0], 0.25);
    free_pcurve(&line);
  }
  PCURVE* line = create_uv_line_pcurve(0.5, -9, 1, -8, nullptr);
  shift_edge_curve_into_period(line, 1, 1, 0, 2);   // no period
  shift_edge_curve_into_period(line, 2, 1, 0, 2);   // a negative one
  shift_edge_curve_into_period(line, 0, 1, 0, 3);   // no such direction
  EXPECT_EQ(ends(line), (std::vector<double>{0.5, -9, 1, -8}));
  shift_edge_curve_into_period(line, 0, 1, 1e-6, 2);
  EXPECT_EQ(ends(line), (std::vector<double>{0.5, 0, 1, 1}));
  double box[4] = {7, 7, 7, 7};
  edge_curve_uv_box(line, box);
  EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{0.5, 0, 1, 1}));
  free_pcurve(&line);
  edge_curve_uv_box(nullptr, box);
  EXPECT_EQ(box[0], 0.5);
}

TEST_F(UvCurvesTest, RectangleFaceHasFourSidesCounterClockwise) {
  Test_block block(4);
  block.add(GCO_POINT);
  int ngco = 1;
  const int edges[4] = {5, 0, 7, 5};
  const int senses[4] = {1, 1, 1, -1};
  ASSERT_EQ(create_uv_rect_face(block.slots(), block.block()->n_alloc, 9, 3, edges, senses, 0, 2,
                                1, 4, &ngco),
            0);
  EXPECT_EQ(ngco, 2);
  block.block()->num_ents = ngco;  // the caller counts the new slot
  const HEntity_definition& slot = block[1];
  EXPECT_EQ(slot.header->entity_type, GCO_FACE);
  EXPECT_EQ(slot.header->layer_number, 0);
  EXPECT_EQ(slot.header->usage, 'g');
  const FACE* face = static_cast<const FACE*>(slot.entity);
  EXPECT_EQ(face->solid, 9);
  EXPECT_EQ(face->surfid, 3);
  EXPECT_EQ(face->dirn, 1);
  EXPECT_EQ(face->ndom, 1);
  EXPECT_EQ(face->nedges[0], 4);
  EXPECT_EQ(std::vector<int>(face->edgeptr, face->edgeptr + 4), (std::vector<int>{5, 0, 7, 5}));
  EXPECT_EQ(std::vector<int>(face->direction, face->direction + 4), (std::vector<int>{1, 1, 1, -1}));
  const std::vector<std::vector<double>> sides = {{0, 1, 2, 1}, {2, 1, 2, 4}, {2, 4, 0, 4}, {0, 4, 0, 1}};
  for (int s = 0; s < 4; ++s) {
    const PCURVE* c = face->edgecurve[s];
    EXPECT_EQ(ends(c), sides[s]) << s;
    EXPECT_EQ(c->poles[0][0], 0);  // the origin is the side's start corner
    EXPECT_EQ(c->degree, 1);
  }
  // The slot is taken now, and there is no slot beyond the allocation.
  int again = 1;
  EXPECT_EQ(create_uv_rect_face(block.slots(), block.block()->n_alloc, 9, 3, edges, senses, 0, 2,
                                1, 4, &again), -1);
  int beyond = block.block()->n_alloc;
  EXPECT_EQ(create_uv_rect_face(block.slots(), block.block()->n_alloc, 9, 3, edges, senses, 0, 2,
                                1, 4, &beyond), -1);
  // A failed allocation leaves the slot empty.
  int free_slot = 2;
  for (long skip = 0; skip < 8; ++skip) {
    gco_alloc_fail_after(skip);
    const int result = create_uv_rect_face(block.slots(), block.block()->n_alloc, 9, 3, edges,
                                           senses, 0, 2, 1, 4, &free_slot);
    gco_alloc_faults_off();
    EXPECT_EQ(result, -1) << skip;
    EXPECT_EQ(free_slot, 2);
    EXPECT_EQ(block[2].header, nullptr);
    EXPECT_EQ(block[2].entity, nullptr);
  }
}
