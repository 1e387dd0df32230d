#pragma once
// The fixture of the PMI preparation tests: the debug channel on and the
// progress file open, the consistency check run on one slot, and what it
// wrote counted.

#include <string>
#include <vector>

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

// Defects planted in annotations of the builder.
// Frees every terminator symbol and every graphics item's symbol list.
void free_symbols(DIMENSION2* d);
// Replaces the characters of a sub-text by the codes.
void set_codes(Gco_dim2_stxt* s, const std::vector<int>& codes);
// The axis-aligned GDT extents rectangle from (0, 0) to (w, h).
void add_box(Test_block& b, int id, double w, double h);

// A block of annotations with defects, one a slot: a linear dimension and
// a label without arrows, a note on tilted extents, a linear dimension
// that shows a tolerance without its text, a composite frame repeating its
// characteristic, a dimension without texts, a note in a rectangular text
// frame on its extents, a dimension listing a symbol it does not have and
// a rendered placeholder.
void add_repair_fixtures(Test_block& block);
// What the preprocessing pass reports over those: the total of the
// modifications and the slots it invalidates.
constexpr int repair_fixture_mods = 7;
constexpr int repair_fixture_reported = 5;  // slots with a "mods made" line
const std::vector<int> repair_fixture_invalidated = {5, 7};
