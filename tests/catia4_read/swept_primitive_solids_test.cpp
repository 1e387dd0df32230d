// The prisms, vases and pyramids of CATIA V4 solid histories, read by the
// read leg into PRIMSOLs, built as closed B-rep: every solid passes the
// validity report and the closed consistency check and has the volume of
// its primitive.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "catia4/read/read_leg.h"
#include "gco/model/gco_block.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/convert/primitive_brep.h"
#include "geometry/primitives/contour_end_poles.h"
#include "geometry/primitives/linear_sweep.h"
#include "geometry/primitives/revolved_sweep.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/catia4_read/history_read_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/brep/primitive_harness.h"

namespace {

using c4test::add_polyline;
using c4test::contour_node;
using c4test::Form;
using c4test::Model_builder;
using c4test::op_half;

constexpr double PI = std::numbers::pi;

class Swept_primitive_solids_test : public Catia4_history_read_test {
 protected:
  // The B-rep of the sweep, its domains closed first as the kernel-sweep
  // caller closes them.
  int sweep_brep(int id, GCO_block_struct* out) {
    const PRIMSOL* p = static_cast<const PRIMSOL*>(block_.gco_data[id].entity);
    const CONT_DEF* contour = p->prim_type == PSOL_VASE ? static_cast<const PRSWP*>(p->primitive)->contour
                                                        : static_cast<const PLSWP*>(p->primitive)->contour;
    for (int s = 0; s < contour->ncsols; ++s)
      for (int d = 0; d < contour->csols[s]->ndoms; ++d) {
        const CONT_DOM* dom = contour->csols[s]->doms[d];
        EXPECT_EQ(close_contour(dom->ncurves, dom->curve_ids, &block_), 0);
      }
    return p->prim_type == PSOL_VASE ? create_revolved_sweep_brep(&block_.gco_data[id], &block_, out)
                                     : create_swept_brep(&block_.gco_data[id], &block_, out);
  }
  std::function<std::string()> progress() {
    return [this] { return progress_text(); };
  }
};

// A prism of a square with a round hole, a vase of an open profile about
// the x axis and a closed one, and a pyramid, in one history.
TEST_P(Swept_primitive_solids_test, PrismsVasesAndPyramidsOfAHistoryBuildSoundSolidsOfTheirVolume) {
  Model_builder m(GetParam());
  const double xy[4] = {0, 0, 1, 0};
  // The prism: the square [-3, 3] x [-3, 3] with a hole of radius 1 about
  // the origin, swept from z = 10 down to z = 0.
  std::vector<int> prism_curves = add_polyline(m, {{-3, -3, 0}, {-3, 3, 0}, {3, 3, 0}, {3, -3, 0}, {-3, -3, 0}});
  prism_curves.push_back(m.add_conic({0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 2 * PI}, "*CIR"));
  c4test::Laid_payload prism;
  prism.f64s(24, {0, 0, -2});
  prism.f64s(48, {0, 0, 1, -10});
  prism.f64s(80, {0, 0, 1, 0});
  c4test::add_contour_support(prism, 4, xy, {4, 1});
  // The open vase: a quarter turn about the x axis of a line up, an arc
  // about (2.5, 3) of radius 1.5 down and over, a line down; its ends lie
  // 1 from the axis.
  std::vector<int> open_curves = add_polyline(m, {{1, 1, 0}, {1, 3, 0}});
  open_curves.push_back(m.add_conic({0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 2.5, 3, 1.5, 0, PI, 2 * PI}, "*ARC"));
  for (int l : add_polyline(m, {{4, 3, 0}, {4, 1, 0}})) open_curves.push_back(l);
  c4test::Laid_payload open_vase;
  open_vase.f64s(24, {1, 0, 0});
  open_vase.f64s(48, {0, 0, 0});
  open_vase.f64s(72, {0, PI / 2});
  c4test::add_contour_support(open_vase, 10, xy, {static_cast<int>(open_curves.size())}, 0);
  // The closed vase: the square [1, 2] x [1, 2] turned by 4 radians.
  const std::vector<int> closed_curves = add_polyline(m, {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {1, 1, 0}});
  c4test::Laid_payload closed_vase;
  closed_vase.f64s(24, {1, 0, 0});
  closed_vase.f64s(48, {0, 0, 0});
  closed_vase.f64s(72, {0, 4});
  c4test::add_contour_support(closed_vase, 10, xy, {4}, 1);
  // The pyramid: the square [0, 4] x [0, 4] to the apex (2, 2, 5).
  const std::vector<int> base_curves = add_polyline(m, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}});
  c4test::Laid_payload pyramid;
  pyramid.f64s(24, {2, 2, 5});
  c4test::add_contour_support(pyramid, 6, xy, {4});
  const int nodes[4] = {m.add_element(contour_node(4, "*PRISM", prism, prism_curves)),
                        m.add_element(contour_node(10, "*OPEN", open_vase, open_curves)),
                        m.add_element(contour_node(10, "*CLOSED", closed_vase, closed_curves)),
                        m.add_element(contour_node(6, "*PYRAMID", pyramid, base_curves))};
  m.add_element(c4test::csg_solid("*PART", {op_half(1), op_half(1), op_half(1), 1, 2, 3, 4},
                                  {nodes[0], nodes[1], nodes[2], nodes[3]}));
  read(m);

  const std::vector<int> prisms = primitives(PSOL_PRISM), vases = primitives(PSOL_VASE),
                         pyramids = primitives(PSOL_PYRAMID);
  ASSERT_EQ(prisms.size(), 1u) << progress_text();
  ASSERT_EQ(vases.size(), 2u) << progress_text();
  ASSERT_EQ(pyramids.size(), 1u) << progress_text();
  constexpr double tol = 0.01;
  {
    GCO_block_struct out{};
    ASSERT_EQ(sweep_brep(prisms[0], &out), 0) << progress_text();
    ASSERT_EQ(brep_solid_slots(&out), std::vector<int>{0});
    expect_primitive_solid(&out, 0, (36 - PI) * 10, tol, progress(), "prism with a hole");
    free_gco_block(&out);
  }
  // The vases in the order of the history.  The open profile closed by
  // the axis: x from 1 to 4, y up to 3 - sqrt(1.5^2 - (x - 2.5)^2); its
  // first moment about the axis is half the integral of y^2.
  const double open_moment = (31.5 - 6.75 * PI) / 2;
  const double vase_volumes[2] = {PI / 2 * open_moment, 4 * 1.5};
  const char* vase_names[2] = {"open vase", "closed vase"};
  for (int k = 0; k < 2; ++k) {
    GCO_block_struct out{};
    ASSERT_EQ(sweep_brep(vases[k], &out), 0) << progress_text();
    ASSERT_EQ(brep_solid_slots(&out), std::vector<int>{0});
    expect_primitive_solid(&out, 0, vase_volumes[k], tol, progress(), vase_names[k]);
    free_gco_block(&out);
  }
  {
    GCO_block_struct out{};
    ASSERT_EQ(pyramid_to_bsolid(&block_.gco_data[pyramids[0]], &block_, &out), 0) << progress_text();
    expect_primitive_solid(&out, 0, 16 * 5 / 3.0, tol, progress(), "pyramid");
    free_gco_block(&out);
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, Swept_primitive_solids_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
