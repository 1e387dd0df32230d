#pragma once
// The fixture of the dimension text tests: a part whose drafting-aid and
// appended-text preferences agree with the sub-texts made here (height 3,
// no gap, line spacing 1.5, the mapped font, normal density), so that a
// row holds only what the writers add; the progress file open; small
// builders of texts and dimensions.

#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/scoped_env.h"

// One sub-text of a table: its characters, its origin, how its origin is
// used (0 relative, 1 absolute, 2 upper, 3 lower), its line number and,
// when frame_type is 0 or more, a frame of that type with `frame_graphics`
// graphics entries.
struct Stxt_spec {
  std::string chars;
  double x = 0, y = 0;
  int origin_in_use = 0;
  int nline = 1;
  int frame_type = -1;
  int frame_graphics = 1;
  double height = 3;
  int font_id = 0;
};

// One text of a table: its type, its sub-texts and its origin, and, when
// frame_graphics is above 0, a frame on the text with that many entries.
struct Text_spec {
  int type = 1;
  std::vector<Stxt_spec> stxts;
  double x = 0, y = 0;
  int frame_graphics = 0;
};

Gco_dim2_stxt* make_stxt(const Stxt_spec& spec);
Gco_char_block2* make_text(const Text_spec& spec);
// A dimension of the texts (one value of 25 with no tolerances, the
// builder's appearance), owned by the caller.
DIMENSION2* make_dimension(const std::vector<Text_spec>& texts);

// The rows as one text, "|" between them.
std::string joined_rows(const char (*rows)[133], int count);

class Dim_text_test : public Nx_write_test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Sets the "qzd" option and gives the preferences the font that the
  // mapping gives the sub-texts under it.
  void set_qzd(bool on);
  // The font code "<F%d>" of a font id with the builder's font name.
  static std::string font_code(int font_id);
  // The progress file's text written since the last call.
  std::string new_progress();
  // The warnings "Warning ... TEXT ignored" in a progress text, in order.
  static std::vector<std::string> ignored_warnings(const std::string& text);

  Scoped_env env;
  tag_t part = NULL_TAG;
  std::size_t progress_seen = 0;
};
