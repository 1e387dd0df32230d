// The fixture of the PMI preparation tests.
#include "tests/pmi/pmi_test.h"

#include <sstream>

#include "pmi/prep/dim2_consistency.h"
#include "runtime/core/progress.h"

void Pmi_test::SetUp() {
  Gcv_test::SetUp();
  progress_switches.debug = 1;
  open_progress();
}

int Pmi_test::check(Test_block& block, int id) {
  const std::size_t before = progress_text().size();
  const int n = check_dim2_consistency(block.slots(), id);
  written = progress_text().substr(before);
  return n;
}

int Pmi_test::lines_starting(const std::string& start) const {
  std::istringstream in(written);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.rfind(start, 0) == 0;
  return n;
}

int Pmi_test::repair_lines() const { return lines_starting("<ERR-DIM2> : "); }

DIMENSION2* dim_of(Test_block& block, int id) { return static_cast<DIMENSION2*>(block[id].entity); }

std::string stxt_text(const Gco_dim2_stxt* s) {
  std::string text;
  for (int i = 0; s && s->string && i < s->string->nchars; ++i) {
    const int c = s->string->gco_chars[i];
    text += c >= 0 && c < 256 ? static_cast<char>(c) : '?';
  }
  return text;
}
