#pragma once
// Golden files of the run-sequence tests under tests/data/sequence/.  With
// GCV_UPDATE_GOLDEN set the test writes the golden file instead of
// comparing (for a person to review before committing).

#include <string>

// Compares the text with the golden file of that name.
void expect_golden(const std::string& name, const std::string& text);
