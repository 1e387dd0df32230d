#pragma once
// What the tests of the note writers share: a session with a new part and
// a drawing "SHT1", builders of TEXT records and of a DRAWING slot, and the
// notes of the work part read back (lines, origin, font, size, name,
// colour).

#include <string>
#include <vector>

#include "gco/records/text_hatch.h"
#include "platform/nxopen/api/uf_types.h"
#include "tests/nx_write/nx_write_fixture.h"

struct Read_note {
  tag_t tag = NULL_TAG;
  std::vector<std::string> lines;
  double origin[3] = {};
  int font = 0;
  double size = 0;
  std::string name;
  int colour = 0;
};

// The notes of the work part, in creation order.
std::vector<Read_note> work_part_notes();
Read_note read_note(tag_t note);

// A TEXT of the lines (GCO codes each) at the origin, height 2, width 1.5,
// line spacing 1.5, gap 1, the identity orientation, the font name.
Gco_char_block* text_record(const std::vector<std::vector<int>>& lines, const char* font_name = "",
                            double x = 10, double y = 50, double z = 0);
// A line of n codes of the character c, and the codes of an ASCII text.
std::vector<int> repeated(int n, int c = 'A');
std::vector<int> codes_of(const std::string& text);

// The shared fixture of the note writers (tests/data/nx_write/notes.gco):
// a DESIGN, the DRAWING "SHT1" (number 7), TEXTs (a plain one with TAG and
// COLOUR, one of 7 lines of 100 characters, a Kanji one, one on the
// drawing) and text-only DIMENSION2s (in the model, on the drawing, a Kanji
// and a Chinese one on the drawing).  The gco ids of the TEXTs in *texts.
void add_note_fixtures(Test_block& b, std::vector<int>* texts = nullptr);

// The session of the writers' tests: a new part with the drawing "SHT1"
// (not current), the progress file open with every channel.
class Note_writer_test : public Nx_write_test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A DRAWING slot named "SHT1" of number 7 whose sheet starts at the
  // minimum (x, y).
  int add_drawing(Test_block& b, double min_x, double min_y);
  // The WCS asked now.
  static tag_t wcs();
  // Coordinate systems in the work part.
  static int csys_count();
  tag_t part = NULL_TAG;
};
