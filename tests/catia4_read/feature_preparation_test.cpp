// The prisms and vases of CATIA V4 solid histories, read by the read leg,
// prepared as a feature-based writer prepares them: their profile curves
// (B-splines as the reader makes them) come out as lines and arcs in closed
// loops, an open vase profile closed against its axis, and the prism swept
// along its profile's normal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/read/read_leg.h"
#include "gco/model/gco_block.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/primitives/contour_end_poles.h"
#include "geometry/primitives/contour_fixing.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/catia4_read/history_read_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::add_polyline;
using c4test::contour_node;
using c4test::op_half;

class Feature_preparation_test : public Catia4_history_read_test {
 protected:
  static CONT_DEF* contour_of(const PRIMSOL* p) {
    return p->prim_type == PSOL_VASE ? static_cast<const PRSWP*>(p->primitive)->contour
                                     : static_cast<const PLSWP*>(p->primitive)->contour;
  }
  int type_of(int id) const { return block_.gco_data[id].header->entity_type; }
  std::vector<double> ends(int id) {
    double e[6];
    EXPECT_EQ(eval_gco_curve_ends(&block_, id, e), 0) << id;
    return {e, e + 6};
  }
  // Every curve of the domain ends where the next one (the first after the
  // last) starts.
  void expect_closed_loop(const CONT_DOM* dom, const std::string& what) {
    for (int k = 0; k < dom->ncurves; ++k) {
      const std::vector<double> a = ends(dom->curve_ids[k]), b = ends(dom->curve_ids[(k + 1) % dom->ncurves]);
      EXPECT_LT(point_distance(a.data() + 3, b.data()), 1e-9) << what << " curve " << k;
    }
  }
  // What the writer does before it makes the feature: the end poles, then
  // the contour.
  void prepare(int primitive) {
    const PRIMSOL* p = static_cast<const PRIMSOL*>(block_.gco_data[primitive].entity);
    const CONT_DEF* contour = contour_of(p);
    for (int s = 0; s < contour->ncsols; ++s)
      for (int d = 0; d < contour->csols[s]->ndoms; ++d) {
        const CONT_DOM* dom = contour->csols[s]->doms[d];
        EXPECT_EQ(close_contour(dom->ncurves, dom->curve_ids, &block_), 0);
      }
    int next = block_.num_ents;
    ASSERT_EQ(fix_primitive_contour(&block_, &next, primitive, 0), 0);
    EXPECT_EQ(next, block_.num_ents);
  }
};

TEST_P(Feature_preparation_test, PrismsAndVasesOfAHistoryComeOutClosedAndAlongTheirNormals) {
  Model_builder m(GetParam());
  // The prism: a square about the origin with a circular hole, swept from
  // z = 10 down to z = 0 (the limits given in that order).
  std::vector<int> prism_curves = add_polyline(m, {{-3, -3, 0}, {-3, 3, 0}, {3, 3, 0}, {3, -3, 0}, {-3, -3, 0}});
  prism_curves.push_back(m.add_conic({0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 2 * M_PI}, "*CIR"));
  c4test::Laid_payload prism;
  prism.f64s(24, {0, 0, -2});
  prism.f64s(48, {0, 0, 1, -10});
  prism.f64s(80, {0, 0, 1, 0});
  const double xy[4] = {0, 0, 1, 0};
  c4test::add_contour_support(prism, 4, xy, {4, 1});
  // The vase: about the x axis, a profile off the axis that stays open: a
  // line up, an arc about (2.5, 3) down and over, a line down.
  std::vector<int> vase_curves = add_polyline(m, {{1, 1, 0}, {1, 3, 0}});
  vase_curves.push_back(m.add_conic({0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 2.5, 3, 1.5, 0, M_PI, 2 * M_PI}, "*ARC"));
  for (int l : add_polyline(m, {{4, 3, 0}, {4, 1, 0}})) vase_curves.push_back(l);
  c4test::Laid_payload vase;
  vase.f64s(24, {1, 0, 0});
  vase.f64s(48, {0, 0, 0});
  vase.f64s(72, {0, M_PI / 2});
  c4test::add_contour_support(vase, 10, xy, {static_cast<int>(vase_curves.size())}, 0);
  const int prism_node = m.add_element(contour_node(4, "*PRISM", prism, prism_curves));
  const int vase_node = m.add_element(contour_node(10, "*VASE", vase, vase_curves));
  m.add_element(c4test::csg_solid("*PART", {op_half(1), 1, 2}, {prism_node, vase_node}));
  read(m);

  const std::vector<int> prisms = primitives(PSOL_PRISM), vases = primitives(PSOL_VASE);
  ASSERT_EQ(prisms.size(), 1u) << progress_text();
  ASSERT_EQ(vases.size(), 1u) << progress_text();
  // As read: B-spline curves, the vase's profile open.
  const CONT_DEF* vase_contour = contour_of(static_cast<const PRIMSOL*>(block_.gco_data[vases[0]].entity));
  const CONT_DOM* profile = vase_contour->csols[0]->doms[0];
  const int read_count = profile->ncurves;
  ASSERT_GE(read_count, 3);
  for (int k = 0; k < read_count; ++k) EXPECT_EQ(type_of(profile->curve_ids[k]), GCO_PCURVE) << k;
  EXPECT_EQ(vase_contour->csols[0]->closed, 0);

  for (int id : {prisms[0], vases[0]}) prepare(id);

  // Lines and arcs, every loop closed.
  for (int id : {prisms[0], vases[0]}) {
    const CONT_DEF* contour = contour_of(static_cast<const PRIMSOL*>(block_.gco_data[id].entity));
    for (int s = 0; s < contour->ncsols; ++s)
      for (int d = 0; d < contour->csols[s]->ndoms; ++d) {
        const CONT_DOM* dom = contour->csols[s]->doms[d];
        const std::string what = "primitive " + std::to_string(id) + " domain " + std::to_string(d);
        for (int k = 0; k < dom->ncurves; ++k) {
          const int type = type_of(dom->curve_ids[k]);
          EXPECT_TRUE(type == GCO_STRING || type == GCO_CONIC) << what << " curve " << k << ": " << type;
        }
        expect_closed_loop(dom, what);
      }
  }
  // The vase's profile, off the axis at both ends, gained its three lines:
  // the middle one on the axis.
  ASSERT_EQ(profile->ncurves, read_count + 3);
  const std::vector<double> axis_line = ends(profile->curve_ids[read_count + 1]);
  for (int k : {0, 3}) EXPECT_LT(std::hypot(axis_line[k + 1], axis_line[k + 2]), 1e-9) << k;

  // The prism sweeps along its profile plane's normal, its limits in order.
  PLSWP* sweep = static_cast<PLSWP*>(static_cast<PRIMSOL*>(block_.gco_data[prisms[0]].entity)->primitive);
  ASSERT_EQ(align_sweep_to_contour_normal(sweep->contour->plane_axes, sweep->frame1, sweep->frame2, sweep->direction,
                                          &sweep->limit1, &sweep->limit2),
            0);
  double normal[3];
  ASSERT_EQ(cross_product_tol(sweep->contour->plane_axes + 3, sweep->contour->plane_axes + 6, normal, 1e-9), 0);
  EXPECT_GE(vector_dot(sweep->direction, normal), 0.999);
  EXPECT_LE(sweep->limit1, sweep->limit2);
  EXPECT_NEAR(sweep->limit2 - sweep->limit1, 10, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(BothForms, Feature_preparation_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
