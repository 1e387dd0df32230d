#pragma once
// The fixture of the stroke-font and stroking-class tests: the progress
// file open, the stroke-font state empty before and after each test,
// VX_INST and VX_MAP_FONT_STROKED_FILE set by the test alone (VX_INST at
// the build tree, whose data/stroked_data/ holds the shipped stroke-data
// files, unless a test says otherwise).

#include <string>
#include <vector>

#include "pmi/stroke/tess/pmi_tess.h"
#include "tests/support/test_env.h"

class Stroke_test : public Gcv_test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets (or with null removes) an environment variable until the test ends.
  void set_env(const char* name, const char* value);
  // Writes a file in the test's folder; its path.
  std::string write_file(const std::string& name, const std::string& text);

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
  std::vector<std::string> unset_;
};

// The ends and points of a stroked note.
struct Stroked {
  std::vector<int> ends;
  std::vector<float> points;
};
// Strokes the text as a note of height 1, width factor 1, line spacing 1.4
// and the justification (-1 as in dimension texts) with the font id.
Stroked stroke_note(const std::string& text, int font_id, const PMIAttrGeneric* generic = nullptr,
                    int justification = -1);
