#pragma once
// The fixture of the PMI preparation tests: the debug channel on and the
// progress file open, the consistency check run on one slot, and what it
// wrote counted.

#include <string>

#include "gco/records/dimension2.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/test_env.h"

class Pmi_test : public Gcv_test {
 protected:
  void SetUp() override;

  // Runs check_dim2_consistency on slot `id`: its result; `written` holds
  // what the debug channel received during the call.
  int check(Test_block& block, int id);
  // The number of "<ERR-DIM2> : " lines in `written`.
  int repair_lines() const;
  // The lines of `written` that start with the text.
  int lines_starting(const std::string& start) const;

  std::string written;
};

// The record in slot `id`.
DIMENSION2* dim_of(Test_block& block, int id);
// The GCO characters of a sub-text as a text (codes above 255 as '?').
std::string stxt_text(const Gco_dim2_stxt* s);
