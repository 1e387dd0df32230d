// The fixture of the PMI preparation tests.
#include "tests/pmi/pmi_test.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "gco/model/gco_alloc.h"
#include "pmi/prep/dim2_chars.h"

#include "pmi/prep/dim2_consistency.h"
#include "runtime/core/progress.h"

// Reads what the code under test writes to the progress text and plants the defects that make it
// write. SetUp switches the debug channel on before it opens the progress text, check() keeps the
// part one call added in `written`, and the line counters scan that copy, so they describe the
// latest check() only. The free functions damage built annotations, and add_repair_fixtures adds
// nine of them in a fixed order. The slot numbers follow from that order and the header's
// constants rest on them, so a new fixture belongs at the end.
void Pmi_test::SetUp() {
  Gcv_test::SetUp();
  progress_switches.debug = 1;
  open_progress();
}

int Pmi_test::check(Test_block& block, int id) {
  // The length taken before the call is the cut point: what lies behind it afterwards was written
  // by this check alone.
  const std::size_t before = progress_text().size();
  const int n = check_dim2_consistency(block.slots(), id);
  written = progress_text().substr(before);
  return n;
}

int Pmi_test::lines_starting(const std::string& start) const {
  std::istringstream in(written);
  int n = 0;
  // rfind with position 0 can match only at the start of the line, so this is a prefix test, and
  // its bool adds 0 or 1.
  for (std::string line; std::getline(in, line);) n += line.rfind(start, 0) == 0;
  return n;
}

int Pmi_test::repair_lines() const { return lines_starting("<ERR-DIM2> : "); }

DIMENSION2* dim_of(Test_block& block, int id) { return static_cast<DIMENSION2*>(block[id].entity); }

std::string stxt_text(const Gco_dim2_stxt* s) {
  std::string text;
  for (int i = 0; s && s->string && i < s->string->nchars; ++i) {
    const int c = s->string->gco_chars[i];
    // The range test comes before the narrowing cast, so code 176 stays one byte while 0x2300 and
    // negative codes become '?'.
    text += c >= 0 && c < 256 ? static_cast<char>(c) : '?';
  }
  return text;
}

void free_symbols(DIMENSION2* d) {
  for (int i = 0; i < d->nsymbols; ++i) {
    // The graphics hang on the symbol and have to go before it.
    gco_free(d->term_symbols[i]->graphics);
    gco_free(d->term_symbols[i]);
  }
  gco_free_and_null(d->term_symbols);
  d->nsymbols = 0;
  // The items list symbols by index, so their lists are emptied too; otherwise they would name
  // symbols that no longer exist.
  for (int i = 0; i < d->ngraphics; ++i) {
    gco_free_and_null(d->graphics[i]->term_symbols);
    d->graphics[i]->nsymbols = 0;
  }
}

void set_codes(Gco_dim2_stxt* s, const std::vector<int>& codes) {
  gco_free(s->string->gco_chars);
  // One element more than the codes, so that an empty list still asks for a nonzero size; nchars
  // leaves the extra one out.
  s->string->gco_chars = static_cast<int*>(gco_calloc(codes.size() + 1, sizeof(int)));
  std::memcpy(s->string->gco_chars, codes.data(), codes.size() * sizeof(int));
  s->string->nchars = static_cast<int>(codes.size());
}

void add_box(Test_block& b, int id, double w, double h) {
  add_gdt_extents(b, id, {0.0, 0.0, w, 0.0, w, h, 0.0, h});
}

void add_repair_fixtures(Test_block& block) {
  DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
  free_symbols(d);
  add_dimension2(block, d);  // 0: two arrows added (1)

  d = build_dimension2_shape(Dim2_shape::label);
  free_symbols(d);
  add_dimension2(block, d);  // 1: one arrow added (1)

  // h is about 3.536, so the side from (0, 0) to (-h, h) is 5 long and stands at a right angle to
  // the one along (10, 10).
  const double h = 5.0 / std::sqrt(2.0);
  const int tilted = add_dimension2(block, build_dimension2_shape(Dim2_shape::note));
  add_gdt_extents(block, tilted, {0.0, 0.0, 10.0, 10.0, 10.0 - h, 10.0 + h, -h, h});  // 2: (1)

  d = build_dimension2_shape(Dim2_shape::linear);
  d->appearance->first_value->tolerance_show = 'y';
  d->appearance->first_value->tolerance_type = 5;
  d->lower_tol_value[0] = -0.1;
  d->upper_tol_value[0] = 0.1;
  add_dimension2(block, d);  // 3: tolerance text made (1)

  add_dimension2(block, build_raw_composite_frame(157));  // 4: (3)

  d = build_dimension2_shape(Dim2_shape::linear);
  for (int t = 0; t < d->ntext; ++t) free_dimension2_text(&d->text[t]);
  gco_free_and_null(d->text);
  d->ntext = 0;
  add_dimension2(block, d);  // 5: invalidated

  const int framed = add_dimension2(block, build_dimension2_shape(Dim2_shape::note));
  add_box(block, framed, 30.0, 5.0);
  dim_of(block, framed)->text[0]->frame = dim2_frame_of(0, 30.0);  // 6: silent

  d = build_dimension2_shape(Dim2_shape::linear);
  d->graphics[0]->term_symbols[1] = 7;
  add_dimension2(block, d);  // 7: invalidated

  DIMENSION2* placeholder = nullptr;
  DIMENSION2* source = build_dimension2_shape(Dim2_shape::label);
  create_blank_rendered_dim2(&placeholder, source);
  free_dimension2(&source);
  add_dimension2(block, placeholder);  // 8: left alone
}
