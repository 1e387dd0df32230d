// A body's density set by uf6548 is kept by the kernel as the body's
// density attribute, in kg/m^3, and comes back with the body from the
// part file.

#include <gtest/gtest.h>

#include <string>

#include "platform/parasolid/core/kernel_attribute_output.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_part_report.h"

using namespace nx_feature_support;

namespace {

// The kernel's density attribute of an NX body: kg/m^3, or -1 without one.
double kernel_density(tag_t body) {
  int kernel = 0;
  EXPECT_EQ(UF_PS_ask_ps_tag_of_object(body, &kernel), 0);
  const std::string name = "SDL/TYSA_DENSITY";
  const int length = static_cast<int>(name.size());
  int definition = 0, attribute = 0, ifail = -1;
  ENDFNM(&length, name.data(), &definition, &ifail);
  EXPECT_GT(definition, 0);
  IDATEN(&kernel, &definition, &attribute, &ifail);
  if (ifail != 0 || attribute == 0) return -1;
  int reals = 0;
  OUTATT(&attribute, nullptr, &reals, nullptr, &ifail);
  const int position = 1, count = 1;
  double value = -1;
  GTRLLI(&reals, &position, &count, &value, &ifail);
  DELENT(&reals, &ifail);
  return value;
}

}  // namespace

TEST_F(Nx_test, TheDensitySetByUf6548IsTheKernelsAndComesBackFromThePartFile) {
  const tag_t cube = body_of(block({0, 0, 0}, 10, 10, 10));
  EXPECT_EQ(kernel_density(cube), -1);
  const double density = 7.85;
  const int grams_per_cubic_centimetre = 3;
  int status = -1;
  ASSERT_EQ(uf6548(&cube, &density, &grams_per_cubic_centimetre, &status), 0);
  EXPECT_NEAR(kernel_density(cube), 7850, 1e-9);
  // A second setting replaces the first.
  const double steel = 0.2836;  // pounds per cubic inch
  const int pounds_per_cubic_inch = 1;
  ASSERT_EQ(uf6548(&cube, &steel, &pounds_per_cubic_inch, &status), 0);
  EXPECT_NEAR(kernel_density(cube), 0.2836 * 0.45359237 / (0.0254 * 0.0254 * 0.0254), 1e-6);
  ASSERT_EQ(uf6548(&cube, &density, &grams_per_cubic_centimetre, &status), 0);

  ASSERT_EQ(UF_OBJ_set_name(cube, "DENSE"), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  UF_PART_load_status_t load;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &load), 0);
  UF_PART_free_load_status(&load);
  tag_t again = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("DENSE", &again), 0);
  EXPECT_NEAR(kernel_density(again), 7850, 1e-9);
  ASSERT_EQ(UF_PART_close_all(), 0);
  const std::string report = nx_part_report(file("part"));
  EXPECT_NE(report.find(" name DENSE density 7850\n"), std::string::npos) << report;
}
