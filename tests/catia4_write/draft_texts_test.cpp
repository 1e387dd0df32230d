// The fonts of drafting texts, looked up in the drafting font table of the
// model read: by graphism name and font id, the built-in fonts and a font
// file's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "catia4/decode/drafting/fonts.h"
#include "catia4/write/drafting/draft_texts.h"
#include "runtime/core/run_state.h"
#include "tests/support/test_env.h"

namespace {

class Draft_text_fonts : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    free_catia_fonts();
    unsetenv("VX_ZRM_FONTS");
    unsetenv("VX_CATIA_FONTS");
  }
  void TearDown() override {
    free_catia_fonts();
    run_settings.catia4_reader.catia_fonts.clear();
    run_settings.catia4_writer.catia_fonts.clear();
    Gcv_test::TearDown();
  }
};

TEST_F(Draft_text_fonts, TheBuiltInTableNumbersItsGraphisms) {
  EXPECT_EQ(lookup_font("CHR_DSUS", 1).number, 1);
  EXPECT_EQ(lookup_font("CHR_DSFT", 1).number, 9);
  EXPECT_EQ(font_number_by_name("CHR_DSFT"), 9);
  EXPECT_EQ(font_number_by_name("NLS_ISO1"), 36);
  // A name the table does not hold: font 1.
  const Text_font none = lookup_font("CHR_NONE", 1);
  EXPECT_EQ(none.number, 1);
  EXPECT_EQ(none.kind, 1);
  EXPECT_EQ(font_number_by_name("CHR_NONE"), 1);
  // Two records of one name and one font id: the first.
  EXPECT_EQ(lookup_font("KANJI", 1).number, 51);
}

// Records of one name: the one of the font id, else the last; its kind and
// factors with it.  The file named by the reader's setting, or by the
// writer's own (gcv_cvdat's "catia_fonts") alone.
class Draft_text_font_file : public Draft_text_fonts, public ::testing::WithParamInterface<bool> {};

TEST_P(Draft_text_font_file, GivesFontsOfOneNameTheirIds) {
  const std::string path = temp_path("fonts.txt");
  std::ofstream(path) << "53 CHR_DSUS DSUS 2 1.5 1.25 0.5 4\n54 CHR_DSUS DSUS 1 2 2 2 6\n";
  (GetParam() ? run_settings.catia4_writer.catia_fonts : run_settings.catia4_reader.catia_fonts) = path;
  open_progress();
  const Text_font four = lookup_font("CHR_DSUS", 4);
  EXPECT_EQ(four.number, 53);
  EXPECT_EQ(four.kind, 2);
  EXPECT_DOUBLE_EQ(four.factors[0], 1.5);
  EXPECT_DOUBLE_EQ(four.factors[1], 1.25);
  EXPECT_DOUBLE_EQ(four.factors[2], 0.5);
  EXPECT_EQ(lookup_font("CHR_DSUS", 1).number, 1);
  EXPECT_EQ(lookup_font("CHR_DSUS", 9).number, 54);
  EXPECT_EQ(font_number_by_name("CHR_DSUS"), 1);
}

INSTANTIATE_TEST_SUITE_P(Settings, Draft_text_font_file, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Writer" : "Reader"; });

}  // namespace
