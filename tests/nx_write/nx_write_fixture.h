#pragma once
// The fixture of the NX write leg's tests: the run state, the leg's state
// and the NX Open layer's session reset before each test and closed after
// it; small builders of the GCO entities the leg writes.

#include <array>
#include <string>
#include <vector>

#include "tests/support/block_builder.h"
#include "tests/support/nx_write/nx_write_round_trip.h"
#include "tests/support/test_env.h"

class Nx_write_test : public Gcv_test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

namespace nxw {

using Vec3 = std::array<double, 3>;

// A DESIGN in slot 0 with its units (millimetres per model unit).
int add_design(Test_block& b, double units = 1.0);
int add_point(Test_block& b, Vec3 p, const Slot_spec& spec = {});
// A conic of the form letter in the plane of x and y (normal x cross y),
// centre given in model space.
int add_conic(Test_block& b, char form, Vec3 centre, Vec3 x, Vec3 y, double theta, double hmajor, double hminor,
              double start, double end, const Slot_spec& spec = {});
// A STRING of one section per point list.
int add_string(Test_block& b, const std::vector<std::vector<Vec3>>& sections, const Slot_spec& spec = {});
// A PCURVE: form 'n' with its stored knots, 's' or 'z' without.
int add_pcurve(Test_block& b, char form, int degree, const std::vector<std::vector<double>>& poles,
               const std::vector<double>& knots = {}, short trim = 0, std::array<double, 2> extents = {0, 0},
               const Slot_spec& spec = {});
// A TAG attribute and a COLOUR attribute.
void tag(Test_block& b, int id, const char* name);
void colour(Test_block& b, int id, int system, int value);

// Writes the block and opens the part again; the differences of compare()
// as failures.  The result of the leg.
int round_trip(Test_block& b, const std::string& part, nxrt::Result& r, bool expect_same = true);

}  // namespace nxw
