// Face curves, instance checks and NURBS conversions of the preparation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "geometry/eval/psurface_eval.h"
#include "model_ops/brep_solid_transform.h"
#include "model_ops/transform.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/prep/model_access.h"
#include "pdf3d/prep/surface_conversion.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Pdf3d_conversion : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
    progress_switches.debug = 1;
    progress_switches.info = 1;
    b.add(GCO_DESIGN, create_design(-1));
    model.block = b.block();
    model.options = &options;
  }
  Test_block b;
  Pdf_options options;
  GcoModel model;
};

TEST_F(Pdf3d_conversion, DittosOfOtherScalesOrMirroredSwitchInstanceRemovalOn) {
  struct Case {
    std::vector<double> scales;
    bool mirrored_second;
    int removal;  // before the check
    const char* message;
  };
  const Case cases[] = {
      {{1, 25.4}, false, 0, "Mix units detected"},
      {{25.4, 25.4}, false, 0, "Scale Instance detected"},
      {{25.4}, false, 0, nullptr},
      {{1, 1}, true, 0, "Mirrored Instance detected"},
      {{1, 25.4}, true, -1, nullptr},
  };
  for (const Case& c : cases) {
    Test_block block;
    block.add(GCO_DESIGN, create_design(-1));
    GcoModel m;
    m.block = block.block();
    m.options = &options;
    m.instance_removal = c.removal;
    for (std::size_t i = 0; i < c.scales.size(); ++i) {
      double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
      if (c.mirrored_second && i == 1) t[8] = -1;
      block.add(GCO_DITTO, create_ditto(2710, 0, c.scales[i], t));
    }
    const std::size_t mark = progress_text().size();
    create2dCurvesAndCheckMultUnits(m);
    const std::string log = progress_text().substr(mark);
    for (const char* m : {"Mix units detected", "Scale Instance detected", "Mirrored Instance detected"})
      EXPECT_EQ(log.find(m) != std::string::npos, c.message && std::string(c.message) == m) << m;
    EXPECT_EQ(m.instance_removal, c.message ? 1 : c.removal);
  }
}

// The distance of a point from the axis through the origin.
double from_axis(const double p[3], const double axis[3]) {
  const double along = p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2];
  return std::sqrt(std::max(0.0, p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - along * along));
}

TEST_F(Pdf3d_conversion, CylindersBecomeNurbsOnTheirAxesByTheirXComponent) {
  for (int asked : {0, 1}) {
    Test_block block;
    block.add(GCO_DESIGN, create_design(-1));
    GcoModel m;
    m.block = block.block();
    options.convert_surfaces = asked;
    m.options = &options;
    const Brep_fixture_ids z = add_capped_cylinder_brep(block, 2.0, 5.0);
    const Brep_fixture_ids x = add_capped_cylinder_brep(block, 2.0, 5.0);
    // The second turned about y onto the x axis.
    const Gco_transform turn = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    ASSERT_EQ(transform_brep_solid(block.block(), 0, turn, x.solid), 0);
    create2dCurvesAndCheckMultUnits(m);
    ConvertSurfaces(m);
    struct Expect {
      int surface;
      bool converted;
      double axis[3];
    };
    for (const Expect& e : {Expect{z.surfaces[0], true, {0, 0, 1}}, Expect{x.surfaces[0], asked == 1, {1, 0, 0}}}) {
      SCOPED_TRACE(std::to_string(e.surface) + (asked ? " convert_surfaces" : ""));
      ASSERT_EQ(model_type(m, e.surface), e.converted ? GCO_PSURFACE : GCO_CYLINDER) << progress_text();
      if (!e.converted) continue;
      PSURFACE* p = static_cast<PSURFACE*>(block[e.surface].entity);
      ASSERT_EQ(p->form, 'n');
      // The knots run over 0..1, widened by a margin where the face reaches
      // the surface's ends.
      EXPECT_NEAR(p->uknots[0], 0, 1e-4);
      EXPECT_NEAR(p->uknots[p->ncols + p->degree_u - 2], 1, 1e-4);
      EXPECT_NEAR(p->vknots[0], 0, 1e-4);
      EXPECT_NEAR(p->vknots[p->nrows + p->degree_v - 2], 1, 1e-4);
      // Every sampled point of the NURBS lies on the cylinder.
      for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
          const double uv[2] = {i / 4.0, j / 4.0};
          double at[3];
          ASSERT_EQ(eval_psurface_point(p, 1, uv, at), 0);
          EXPECT_NEAR(from_axis(at, e.axis), 2.0, 1e-7) << i << " " << j;
        }
    }
    EXPECT_NE(progress_text().find("Convert Cylinder " + std::to_string(z.surfaces[0]) + " on x axis to nurbs"),
              std::string::npos);
  }
}

TEST_F(Pdf3d_conversion, EdgeConicsBecomePcurvesAndFreeOnesStay) {
  const Brep_fixture_ids cyl = add_capped_cylinder_brep(b, 2.0, 5.0);
  const int circle = cyl.curves[1];
  ASSERT_EQ(model_type(model, circle), GCO_CONIC);
  CONIC* source = static_cast<CONIC*>(b[circle].entity);
  const int loose = b.add(GCO_CONIC, copy_conic(&source));
  for (int convert : {0, 1}) {
    options.convert_curves = convert;
    convert_curves_to_pcurves(model);
    EXPECT_EQ(model_type(model, circle), convert ? GCO_PCURVE : GCO_CONIC) << convert;
  }
  EXPECT_EQ(model_type(model, loose), GCO_CONIC) << "a free conic stays";
  EXPECT_NE(progress_text().find("Convert Curves - off"), std::string::npos);
}

}  // namespace
