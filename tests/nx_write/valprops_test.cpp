// Validation properties: NX mass properties of written bodies against the
// source's MPROPS values, the deviations, the area correction for open
// solids, inch data and the accuracy setting.
#include <cmath>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/records/structure.h"
#include "nx/writer/services/valprops.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/nxopen/nx_body_samples.h"
#include "tests/support/scoped_env.h"

namespace {

// Checks written bodies' mass properties by measuring one sample cube through NX and feeding the
// comparison with read values derived from that measurement. SetUp builds the cube and keeps its
// values in mm; each comparing test scales or shifts these into MPROPS_READ, so the expected
// deviation is known without fixed dimensions. Results are then checked through the deviation
// record, the MPROPS_COMPUTED attribute or the progress text, which is why the output switches are
// turned on first. The accuracy test needs only the environment.
class Valprops_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    reset_nx_write_state();
    progress_switches.info = progress_switches.errors = progress_switches.debug = 1;
    // With the variable unset, the accuracy falls back to 0.99, whatever the shell running the
    // tests has set.
    env.unset("VX_UG_MASS_PROP_ACC");
    env.unset("VX_DO_INDIVIDUAL_SOLIDS");
    const int kernel = nx_make_sample_body("cube");
    ASSERT_GT(kernel, 0);
    ASSERT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &body), 0);
    // The reference, asked in grams and centimetres.
    const double accuracy[11] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    double props[47] = {}, stats[13] = {};
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 3, 1.0, 1, accuracy, props, stats), 0);
    // NX returns area in props[0] and volume in props[1], so the two are swapped into MPROPS
    // order. From centimetres, volume takes 10 cubed, area 10 squared and the centroid 10.
    mm = {props[1] * 1000, props[0] * 100, props[3] * 10, props[4] * 10, props[5] * 10};
    ASSERT_GT(mm[0], 0);
  }
  void TearDown() override {
    // The inch case changes the global units; left at 25.4, they would carry over into later
    // tests.
    run_settings = Run_settings{};
    Nx_geometry_test::TearDown();
  }

  Scoped_env env;
  tag_t body = NULL_TAG;
  std::vector<double> mm;  // volume, area, centroid of the body in millimetres
};

TEST_F(Valprops_test, DeviationsFollowTheReadValues) {
  // Deviations are percentages of the read value, not of the computed one: reading 1.01 times the
  // volume gives 0.01 / 1.01, about 0.990 %, not 1 %. A read volume of 0 has no such quotient and
  // is expected as 100 %.
  struct Case {
    const char* what;
    double volume_factor;  // read volume = the body's times this
    bool inch;
    double volume_deviation;
    const char* unit_text;
  } cases[] = {{"equal", 1.0, false, 0.0, "mm**3"},
               {"read 0", 0.0, false, 100.0, "mm**3"},
               {"one per cent more", 1.01, false, 100.0 * 0.01 / 1.01, "mm**3"},
               {"inch data", 1.0, true, 0.0, "in**3"}};
  for (const Case& c : cases) {
    run_settings.units = c.inch ? 25.4 : 1.0;
    // Factor from millimetres to the data's unit, applied once for lengths, squared for area and
    // cubed for volume.
    const double f = c.inch ? 1 / 25.4 : 1.0;
    Test_block b;
    b.add(GCO_DESIGN, nullptr);
    const int solid = add_cube_brep(b).solid;
    b.add_reals(solid, MPROPS_READ, "MPROPS",
                {mm[0] * c.volume_factor * f * f * f, mm[1] * f * f, mm[2] * f, mm[3] * f, mm[4] * f});
    Valprops_deviation d;
    ASSERT_EQ(compare_mass_props(b.slots(), b.count(), solid, {body}, &d), 0) << c.what;
    EXPECT_NEAR(d.volume, c.volume_deviation, 1e-6) << c.what;
    EXPECT_NEAR(d.area, 0.0, 1e-6) << c.what;
    EXPECT_NEAR(d.centroid, 0.0, 1e-6) << c.what;
    EXPECT_NE(progress_text().find(c.unit_text), std::string::npos) << c.what;
    // The computed values are kept on the single solid.
    int row = 0;
    ASSERT_EQ(find_attribute_index(b.slots(), solid, MPROPS_COMPUTED, &row), 0) << c.what;
    double stored[5] = {};
    int n = 5;
    ASSERT_EQ(get_attribute_reals(b.slots(), solid, row, &n, stored), 0);
    // The stored volume is in the data's own unit, so the inch case expects mm[0] / 25.4 cubed.
    EXPECT_NEAR(stored[0], mm[0] * f * f * f, 1e-9 * mm[0]) << c.what;
  }
}

TEST_F(Valprops_test, TheOpenSolidsAreaCorrectsTheDesignsArea) {
  Test_block b;
  b.add(GCO_DESIGN, create_design(900, "TEST", 'a', 0, 0, 1.0));
  const double open_area = 40;
  // The design's read area includes the open solid's 40, which the solid body lacks. Only after
  // those 40 are taken off does the area deviation become 0.
  b.add_reals(0, MPROPS_READ, "MPROPS", {mm[0], mm[1] + open_area, mm[2], mm[3], mm[4]});
  const int open = b.add(GCO_OPENSOL, nullptr);
  b.add_reals(open, MPROPS_READ, "MPROPS", {0, open_area, 0, 0, 0});
  Valprops_deviation d;
  ASSERT_EQ(compare_mass_props(b.slots(), b.count(), 0, {body}, &d), 0);
  EXPECT_NEAR(d.area, 0.0, 1e-6);
  EXPECT_NE(progress_text().find("##Corrected area calcs\n"), std::string::npos);
  EXPECT_NE(progress_text().find("INFO : MASS PROPERTIES COMPARISON (Detail: GCO 0)\n"), std::string::npos);
}

TEST_F(Valprops_test, WithoutReadValuesTheComputedOnesArePrinted) {
  Test_block b;
  b.add(GCO_DESIGN, nullptr);
  const int solid = add_cube_brep(b).solid;
  // The deviation argument is left out here, as there is nothing to compare with.
  ASSERT_EQ(compare_mass_props(b.slots(), b.count(), solid, {body}), 0);
  EXPECT_NE(progress_text().find("INFO : MASS PROPERTIES PRINT\n"), std::string::npos);
  EXPECT_EQ(progress_text().find("COMPARISON"), std::string::npos);
}

TEST_F(Valprops_test, TheAccuracyComesFromTheEnvironmentWithinZeroToOne) {
  struct Case {
    // A null value stands for the unset variable.
    const char* value;
    double accuracy;
  } cases[] = {{nullptr, 0.99}, {"1.5", 0.99}, {"0.5", 0.5}, {"1", 1.0}, {"0", 0.99}, {"-0.2", 0.99}, {"x", 0.99}};
  for (const Case& c : cases) {
    env.assign("VX_UG_MASS_PROP_ACC", c.value);
    EXPECT_DOUBLE_EQ(mass_prop_accuracy(), c.accuracy) << (c.value ? c.value : "unset");
  }
}

TEST_F(Valprops_test, TheTopPartIsComparedWithItsDesign) {
  Test_block b;
  b.add(GCO_DESIGN, create_design(900, "TEST", 'a', 0, 0, 1.0));
  // Doubling the read volume gives (2 - 1) / 2, the 50 % looked for below.
  b.add_reals(0, MPROPS_READ, "MPROPS", {mm[0] * 2, mm[1], mm[2], mm[3], mm[4]});
  ASSERT_EQ(apply_detail_valprops(part, b.slots(), 0, b.count()), 0);
  EXPECT_NE(progress_text().find("Deviation 50.0000 %"), std::string::npos) << progress_text();
  EXPECT_NE(progress_text().find("apply_detail_valprops design 0  end\n"), std::string::npos);
}

}  // namespace
