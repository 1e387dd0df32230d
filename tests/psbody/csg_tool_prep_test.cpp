// CSG tools enlarged before the booleans: cylinders, prisms, vases and
// planes of subtraction tools, psurfaces that split.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "psbody/geometry/csg_tool_prep.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/feature_samples.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

// The progress output is opened before each test because the vase test with a wrong curve type
// finds its error only in progress_text(), not in a return code.
class Csg_tool_prep : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
};

// Here axis is the second end point, not a direction: from the origin to (0, 0, 10) the cylinder
// is 10 long, and value2 holds its radius.
int add_cylinder(Test_block& block, double radius = 2.0) {
  PRIMSOL* psol = empty_primitive_psol(PSOL_CYLINDER);
  PROT* p = static_cast<PROT*>(psol->primitive);
  p->origin[0] = p->origin[1] = p->origin[2] = 0;
  p->axis[0] = p->axis[1] = 0;
  p->axis[2] = 10;
  p->value2 = radius;
  return block.add(GCO_PRIMSOL, psol);
}
// Hands out the record inside the block, not a copy, so a call after prepare_csg_tools reads the
// grown values.
PROT* cylinder(Test_block& block, int id) {
  return static_cast<PROT*>(static_cast<PRIMSOL*>(block[id].entity)->primitive);
}
double length(const PROT* p) {
  return std::hypot(p->axis[0] - p->origin[0], p->axis[1] - p->origin[1], p->axis[2] - p->origin[2]);
}

// Each operation is {code, first operand, second operand}. A positive operand is a block id, and
// -n stands for the result of operation n, counted from 1. In these tests code 1 unites, 3
// subtracts the second operand from the first, and 4 splits. The cast relies on std::array<int, 3>
// being laid out as int[3].
int add_csg(Test_block& block, std::vector<std::array<int, 3>> ops) {
  std::vector<int> status(ops.size() + 1, 0);
  return block.add(GCO_CSGSOL,
                   create_csol(CREATE_CSOL_FULL, static_cast<int>(ops.size()),
                               reinterpret_cast<const int(*)[3]>(ops.data()), status.data()));
}

TEST_F(Csg_tool_prep, CylinderToolGrowsAtBothEndsAndInRadiusOnlyWhenSubtracted) {
  Test_block block;
  block.add_empty();
  const int target = add_cylinder(block);
  const int tool = add_cylinder(block);
  const int csg = add_csg(block, {{3, target, tool}});
  const double x = 0.05;
  ASSERT_EQ(prepare_csg_tools(block.block(), csg, x), 0);
  // Both ends move by x, so the length goes from 10 to 10.1 while the origin drops to z = -0.05
  // and the radius becomes 2.05.
  EXPECT_NEAR(length(cylinder(block, tool)), 10 + 2 * x, 1e-12);
  EXPECT_NEAR(cylinder(block, tool)->origin[2], -x, 1e-12);
  EXPECT_NEAR(cylinder(block, tool)->value2, 2 + x, 1e-12);
  // The body cut keeps its size.
  EXPECT_EQ(length(cylinder(block, target)), 10);
  EXPECT_EQ(cylinder(block, target)->value2, 2);
}

TEST_F(Csg_tool_prep, ToolsMadeByEarlierOperationsAreGrownThroughTheirChain) {
  Test_block block;
  block.add_empty();
  const int base = add_cylinder(block, 9);
  const int a = add_cylinder(block), b = add_cylinder(block), c = add_cylinder(block);
  const int other = add_cylinder(block);
  // 1: a + b; 2: (1) + c; 3: base - (2); 4: other + base.
  const int csg = add_csg(block, {{1, a, b}, {1, -1, c}, {3, base, -2}, {1, other, base}});
  run_settings.scale = 2000;  // the default distance follows the kernel scale
  // A negative distance asks for the default, which is 0.002 at a scale of 2000, hence the radius
  // of 2.002 below.
  ASSERT_EQ(prepare_csg_tools(block.block(), csg, -1), 0);
  for (int id : {a, b, c}) EXPECT_NEAR(cylinder(block, id)->value2, 2.002, 1e-12) << id;
  EXPECT_EQ(cylinder(block, base)->value2, 9);
  EXPECT_EQ(cylinder(block, other)->value2, 2);

  // One row per operation, counted from 0, and one column per operand. Only operands that are
  // entities of the tool get marked: a and b in row 0, c in row 1. The reference -1 in marks[1][0]
  // is followed but stays unmarked itself.
  std::vector<std::array<bool, 2>> marks(4, {false, false});
  const CSGSOL* record = static_cast<const CSGSOL*>(block[csg].entity);
  mark_tool_operands(marks, record, 2);
  EXPECT_TRUE(marks[0][0] && marks[0][1] && marks[1][1]);
  EXPECT_FALSE(marks[1][0] || marks[2][0] || marks[2][1] || marks[3][0]);
}

TEST_F(Csg_tool_prep, PrismToolIsLongerAtBothEnds) {
  PRIMSOL* psol = empty_primitive_psol(PSOL_PRISM);
  PLSWP* p = static_cast<PLSWP*>(psol->primitive);
  p->direction[0] = 0;
  p->direction[1] = 1;
  p->direction[2] = 0;
  // The limits are signed distances along the direction, so growing by 0.5 pushes each away from
  // the other: 4 to 4.5 and -6 to -6.5, a span of 11 instead of 10.
  p->limit1 = 4;
  p->limit2 = -6;
  p->frame1[1] = 4;
  p->frame2[1] = -6;
  ASSERT_EQ(grow_prism_primitive(p, 0.5), 0);
  EXPECT_EQ(p->limit1, 4.5);
  EXPECT_EQ(p->limit2, -6.5);
  EXPECT_EQ(p->frame1[1], 3.5);
  EXPECT_EQ(p->frame2[1], -5.5);
  // This primitive never went into a block, so the test has to free it itself.
  PRIMSOL* record = psol;
  free_psol(&record);
}

// A quarter vase about the z axis whose profile lies in the half plane
// y = 0, x > 0: its side faces lie in y = 0 and x = 0.
struct Vase {
  Test_block block;
  PRSWP* vase = nullptr;
  int profile = 0;
  // The order of the adds fixes the ids: the empty slot is 0, the profile 1 and the PRIMSOL 2. A
  // later test relies on that 2.
  explicit Vase(double end_angle) {
    block.add_empty();
    profile = block.add(GCO_PCURVE, curve_fixtures::nurbs_pcurve(1, {{2, 0, 0, 1}, {3, 0, 4, 1}}, {0, 1}));
    PRIMSOL* psol = empty_primitive_psol(PSOL_VASE);
    vase = static_cast<PRSWP*>(psol->primitive);
    const int ids[1] = {profile};
    const double values[1] = {0};
    const char* exprs[1] = {""};
    CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, 1, ids, values, exprs);
    CONT_SOL* sol = create_cont_sol(GCO_PSOL_MODE, 1, &dom, 0);
    // The plane's origin comes first, then its two directions x and z, which span the half plane
    // of the profile. The vase test reads the moved origin back from plane_axes[1].
    const double axes[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Whatever contour the new primitive already holds is released before its pointer is
    // overwritten; otherwise it would leak.
    free_cont_def(&vase->contour);
    vase->contour = create_cont_def(GCO_PSOL_MODE, 1, &sol, axes);
    // The section and domain are freed once the contour is built, so the fixture depends on the
    // contour keeping copies of its own.
    free_cont_sol(&sol);
    free_cont_dom(&dom);
    vase->axis_dir[2] = 1;
    vase->angle1 = 0;
    vase->angle2 = end_angle;
    block.add(GCO_PRIMSOL, psol);
  }
};

TEST_F(Csg_tool_prep, VaseSidesMoveOutwardsByTheDistance) {
  // With a quarter turn the sides are at right angles, so moving each by 0.01 shifts the axis by
  // 0.01 in both x and y, about 0.0141 along the diagonal.
  Vase v(std::numbers::pi / 2);
  const double x = 0.01;
  ASSERT_EQ(grow_vase_primitive(v.block.block(), v.vase, x), 0);
  // The axis moves to (-x, -x): both side planes lie x farther out.
  EXPECT_NEAR(v.vase->axis_point[0], -x, 1e-12);
  EXPECT_NEAR(v.vase->axis_point[1], -x, 1e-12);
  EXPECT_NEAR(v.vase->axis_point[2], 0, 1e-12);
  // The profile follows its side face into y = -x.
  const PCURVE* curve = static_cast<const PCURVE*>(v.block[v.profile].entity);
  EXPECT_NEAR(curve->origin[1], -x, 1e-12);
  EXPECT_NEAR(v.vase->contour->plane_axes[1], -x, 1e-12);
  // The profile moves only square to its own plane. Its start stays at x = 2 while the axis goes
  // to -0.01, so its radius there grows to 2.01.
  EXPECT_NEAR(curve->origin[0], 0, 1e-12);

  // At 3 radians the call still succeeds but leaves the axis and the profile exactly where they
  // were.
  Vase wide(3.0);
  ASSERT_EQ(grow_vase_primitive(wide.block.block(), wide.vase, x), 0);
  EXPECT_EQ(wide.vase->axis_point[0], 0);
  EXPECT_EQ(wide.vase->axis_point[1], 0);
  EXPECT_EQ(static_cast<const PCURVE*>(wide.block[wide.profile].entity)->origin[1], 0);
}

TEST_F(Csg_tool_prep, VaseProfileCurveOtherThanAPcurveIsReported) {
  Vase v(1.0);
  v.vase->contour->csols[0]->doms[0]->curve_ids[0] = 2;  // the PRIMSOL itself
  // The wrong curve type does not fail the call: it returns 0 and the problem shows only in the
  // progress text.
  ASSERT_EQ(grow_vase_primitive(v.block.block(), v.vase, 0.01), 0);
  EXPECT_NE(progress_text().find("Error in prepare for rotational sweep curve\n"), std::string::npos);
}

TEST_F(Csg_tool_prep, PlaneToolMovesByItsOperationsDistance) {
  struct Case {
    int code;
    double moved;  // along the normal, in units of x
  };
  for (const Case c : {Case{3, -3}, Case{4, -1}, Case{5, 1}}) {
    SCOPED_TRACE(c.code);
    Test_block block;
    block.add_empty();
    const double org[3] = {0, 0, 5}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, -1.0, 5.0, org, u, v));
    // The third argument is the operation code less 4, so codes 3, 4 and 5 pass -1, 0 and 1. With
    // a distance of 0.1 the origin goes from z = 5 to 4.7, 4.9 and 5.1.
    ASSERT_EQ(offset_plane_operand(block.block(), plane, c.code - 4, 0.1), 0);
    const PLANE* p = static_cast<const PLANE*>(block[plane].entity);
    EXPECT_NEAR(p->org[2], 5 + c.moved * 0.1, 1e-12);
    // -z + d = 0 still holds at the moved origin.
    EXPECT_NEAR(-p->org[2] + p->d, 0, 1e-12);
  }
  Test_block block;
  block.add_empty();
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0};
  // Both in-plane directions are the same vector, so their cross product is zero and gives no
  // normal to move along; the call must return -1.
  const int flat = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, u));
  EXPECT_EQ(offset_plane_operand(block.block(), flat, 0, 0.1), -1);
}

TEST_F(Csg_tool_prep, SplitSurfacesAreExtendedAcrossTheirOpenSides) {
  struct Case {
    const char* name;
    void* (*make)();
    bool u_open, v_open;
  };
  for (const Case& c : {Case{"bilinear", surface_fixtures::bilinear_psurface_s, true, true},
                        Case{"tube", surface_fixtures::rounded_tube_psurface, false, true},
                        Case{"torus", surface_fixtures::rounded_torus_psurface, false, false}}) {
    SCOPED_TRACE(c.name);
    Test_block block;
    block.add_empty();
    const int surface = block.add(GCO_PSURFACE, c.make());
    const int tool = add_cylinder(block);
    const int csg = add_csg(block, {{4, surface, tool}});
    PSURFACE* s = static_cast<PSURFACE*>(block[surface].entity);
    // The surface is changed in place, so a copy of its poles is needed to measure how far each
    // one moved.
    PSURFACE* before = copy_psurface(&s);
    const double x = 0.001;
    ASSERT_EQ(prepare_csg_tools(block.block(), csg, x), 0);
    const int rows = s->nrows, cols = s->ncols;
    double moved_max = 0;
    for (int r = 0; r < rows; ++r)
      for (int k = 0; k < cols; ++k) {
        const double* a = before->rows[r][k];
        const double* b = s->rows[r][k];
        const double moved = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        moved_max = std::max(moved_max, moved);
        const bool u_end = k == 0 || k == cols - 1, v_end = r == 0 || r == rows - 1;
        // Columns run along u and rows along v. A pole may move only if it lies on an open side;
        // inner poles and those on closed sides, such as the tube's first and last columns away
        // from the end rows, must match exactly.
        if ((!u_end || !c.u_open) && (!v_end || !c.v_open)) {
          EXPECT_EQ(moved, 0) << r << " " << k;
        }
      }
    if (c.u_open || c.v_open) {
      // A side pole moves by x away from its neighbour (a corner of an
      // open patch by x twice, at right angles).
      const double* a = before->rows[0][cols / 2];
      const double* b = s->rows[0][cols / 2];
      // With only two columns, index cols / 2 is 1, a corner, which may move in both directions;
      // the check for exactly x therefore needs a third column.
      if (c.v_open && cols > 2) {
        EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), x, 1e-12);
      }
      // The longest allowed move is a corner's, two steps of 0.001 at right angles, about 0.00141.
      EXPECT_LE(moved_max, x * std::sqrt(2.0) + 1e-12);
      EXPECT_GT(moved_max, 0);
    } else {
      EXPECT_EQ(moved_max, 0);
    }
    EXPECT_EQ(cylinder(block, tool)->value2, 2);  // a split tool's other operand stays
    free_psurface(&before);
  }
}

}  // namespace
