#pragma once
// The fixture of the NX read leg's driver and loop tests: run state, the
// NX Open layer's faults and session reset before and after each test, the
// progress file open; small builders of parts made in the layer directly.

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_types.h"
#include "tests/support/test_env.h"

class Read_leg_test : public Gcv_test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new part of the units (UF_PART_METRIC or UF_PART_ENGLISH) holding n
  // points (x = 1, 2, ...; on the layer), saved and closed, the session
  // ended: its file name.
  std::string point_part(const std::string& name, int n, int units = 1, int layer = 1);
  // Starts the session and makes a new part (its file name in *file).
  tag_t new_part(const std::string& name, int units = 1, std::string* file = nullptr);
  // Saves the work part, closes every part and ends the session.
  void save_and_end();
};
