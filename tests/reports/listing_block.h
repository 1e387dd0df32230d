#pragma once
// The in-code block of the listing tests: every row kind the listing tells
// apart (lines and strings, arcs and other conics, a pcurve, the cube
// B-rep and a sheet, DIMENSION2 subtypes, facetted solids one of which
// belongs to a PMI annotation, primitives and CSG solids).

#include "tests/support/block_builder.h"

struct Listing_block_ids {
  int pmi_fsol;
  int fsol;
  int dimension;
};

Listing_block_ids fill_listing_block(Test_block& b);

// Reads a whole file; compares with the golden file tests/data/reports/name
// (written instead with GCV_UPDATE_GOLDEN set).
void expect_report_golden(const std::string& name, const std::string& text);
