// Mass properties of JT nodes: from the attributes a read leg stored, the
// default density, the properties the CAD property map asks for, and the
// kernel's values of the part's bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "gco/records/structure.h"
#include "jt/translate/jt_tree.h"
#include "runtime/core/search_paths.h"
#include "jt/geometry/jt_brep_writers.h"
#include "tests/jt_write/jt_layer_test.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"

namespace {

class Jt_mass : public Jt_layer_test {
 protected:
  void SetUp() override {
    Jt_layer_test::SetUp();
    reset_cad_property_map();
  }
  void TearDown() override {
    reset_cad_property_map();
    Jt_layer_test::TearDown();
  }
  void map(const std::string& lines) {
    const std::string file = temp_path("map.txt");
    std::ofstream(file) << lines;
    run_settings.cad_prop_map_file = file;
  }
  // "name = value" per property, " (hidden)" for a hidden one.
  static std::string props(JtkPart* p) {
    std::string out;
    for (int i = 0; i < p->numProps(); ++i) {
      JtkProperty* q = nullptr;
      p->getProp(i, q);
      float f = 0;
      JtkString t;
      std::string value = q->getValue(f) == Jtk_OK ? std::to_string(f) : q->getValue(t) == Jtk_OK ? t.str() : "?";
      out += q->key().str() + " = " + value + (q->getVisibility() == JtkHIDDEN_SHARED ? " (hidden)" : "") + "\n";
    }
    return out;
  }
};

TEST_F(Jt_mass, AttributeValuesInTheOutputUnitsAndTheDefaultDensity) {
  struct Case {
    double output;
    float mass;  // -1: none set
    int units;
    float density;
  };
  for (const Case& c : {Case{1.0, 2, 4, 1e-6f}, Case{25.4, 4.409245244f, 6, static_cast<float>(1000 * 2.204622622 / 1e9 * 25.4 * 25.4 * 25.4)},
                        Case{3.0, 2, 4, 1000}}) {
    run_settings.units = c.output;
    run_settings.jt.output_units = c.output;
    Test_block b;
    b.add(GCO_DESIGN);
    const int d = b.add(GCO_DETAIL, create_detail(0));
    b.add_reals(d, 44444, "MASS Kg", {2.0});
    JtkPart* p = JtkEntityFactory::createPart(JtkString("P"), 1, 1);
    ASSERT_EQ(add_mass_properties_jt(p, b.block(), d), 0);
    float mass = 0, density = 0;
    int units = 0;
    EXPECT_EQ(p->getMass(mass), Jtk_OK);
    EXPECT_NEAR(mass, c.mass, 1e-5) << c.output;
    EXPECT_EQ(p->getMassUnits(units), Jtk_OK);
    EXPECT_EQ(units, c.units) << c.output;
    EXPECT_EQ(p->getDensity(density), Jtk_OK);
    EXPECT_NEAR(density, c.density, std::fabs(c.density) * 1e-5) << c.output;
    EXPECT_EQ(props(p), "") << "nothing mapped";
  }
}

TEST_F(Jt_mass, MappedPropertiesHiddenOrLeftOutByTheirCode) {
  struct Case {
    const char* mapping;
    std::vector<double> matrix;
    std::string props;
  };
  const Case cases[] = {
      {"COG M,CENTRE,6,0,0,0\n", {}, "CENTRE_X = 1000.000000 (hidden)\nCENTRE_Y = 2000.000000 (hidden)\nCENTRE_Z = 3000.000000 (hidden)\n"},
      {"COG M,CENTRE,0,0,0,0\n", {}, ""},
      {"COG M,CENTRE,1,0,0,0\nINERTIA MATRIX KgM2,CAD_MOMENT_OF_INERTIA,6,0,0,0\n", {1, 2, 3, 2, 4, 5, 3, 5, 6},
       "CENTRE_X = 1000.000000\nCENTRE_Y = 2000.000000\nCENTRE_Z = 3000.000000\n"
       "CAD_MOMENT_OF_INERTIA = 1e+06 4e+06 6e+06 2e+06 3e+06 5e+06\n"
       "CAD_MOMENT_OF_INERTIA = 1e+06 4e+06 6e+06 2e+06 3e+06 5e+06 (hidden)\n"},
      {"COG M,CENTRE,0,0,0,0\nINERTIA MATRIX KgM2,CAD_MOMENT_OF_INERTIA,1,0,0,0\n", {1, 2, 3, 2, 4, 5, 3, 5}, ""},
  };
  for (const Case& c : cases) {
    reset_cad_property_map();
    map(c.mapping);
    Test_block b;
    b.add(GCO_DESIGN);
    const int d = b.add(GCO_DETAIL, create_detail(0));
    b.add_reals(d, 444448, "COG M", {1.0, 2.0, 3.0});
    if (c.matrix.size() == 9)
      b.add_reals(d, 444448, "INERTIA MATRIX KgM2", {c.matrix[0], c.matrix[1], c.matrix[2], c.matrix[3], c.matrix[4],
                                                      c.matrix[5], c.matrix[6], c.matrix[7], c.matrix[8]});
    else if (!c.matrix.empty())
      b.add_reals(d, 444448, "INERTIA MATRIX KgM2", {1, 2, 3, 2, 4, 5, 3, 5});
    JtkPart* p = JtkEntityFactory::createPart(JtkString("P"), 1, 1);
    ASSERT_EQ(add_mass_properties_jt(p, b.block(), d), 0);
    EXPECT_EQ(props(p), c.props) << c.mapping;
  }
}

// A part without attribute values takes the mapped ones from its kernel
// bodies; without bodies it gets only the density.
TEST_F(Jt_mass, KernelValuesOfThePartsBodies) {
  map("INERTIA VOLUME M^3,VOL,1,0,0,0\nMASS Kg,MASS,1,0,0,0\n");
  for (const bool bodies : {true, false}) {
    Test_block b;
    const Brep_fixture_ids cube = add_cube_brep(b, 20.0);
    const int d = b.add(GCO_DETAIL, create_detail(2700, 1, &cube.solid));
    JtkPart* p = JtkEntityFactory::createPart(JtkString("P"), 1, 1);
    int status = 0;
    if (bodies) {
      ASSERT_EQ(write_brep_solid_xt(b.block(), cube.solid, &status, p, 1), 0);
    }
    ASSERT_EQ(add_mass_properties_jt(p, b.block(), d), 0);
    // 8000 mm3 at 1000 kg/m3: 0.008 kg.
    EXPECT_EQ(props(p), bodies ? "VOL = 8000.000000\nMASS = 0.008000\n" : "") << bodies;
    float volume = 0, density = 0;
    EXPECT_NE(p->getVolume(volume), Jtk_OK) << "the kernel's values are for the properties only";
    EXPECT_EQ(p->getDensity(density), Jtk_OK);
  }
}

}  // namespace
