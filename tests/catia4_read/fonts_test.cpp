// The drafting font table: built-in fonts, a font file that replaces and
// adds fonts, unknown ids.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "catia4/decode/drafting/fonts.h"
#include "runtime/core/run_state.h"
#include "tests/support/test_env.h"

namespace {

// Checks get_graphism against a font table that stays loaded between lookups. The fixture frees
// the table and clears both environment variables before a test, then frees it again afterwards
// and empties the font file setting. The name helper looks up one id and returns its long name for
// selector 8 or its short name for selector 4. A changed setting takes effect after
// free_catia_fonts, since the next lookup then builds the table again.
class Fonts : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    free_catia_fonts();
    unsetenv("VX_ZRM_FONTS");
    unsetenv("VX_CATIA_FONTS");
  }
  void TearDown() override {
    free_catia_fonts();
    unsetenv("VX_ZRM_FONTS");
    run_settings.catia4_reader.catia_fonts.clear();
    Gcv_test::TearDown();
  }
  std::string name(int id, int which = 8) {
    std::string n;
    int kind = -1;
    float f[3];
    EXPECT_TRUE(get_graphism(id, which, n, kind, f));
    return n;
  }
};

TEST_F(Fonts, BuiltInFontsAndTheFontFile) {
  EXPECT_EQ(name(1), "CHR_DSUS");
  EXPECT_EQ(name(3, 4), "DSFC");
  EXPECT_EQ(name(14), "EUUS_VCF");
  EXPECT_EQ(name(29, 4), "DSUK");
  EXPECT_EQ(name(30), "CPL_CHR ");
  EXPECT_EQ(name(46), "EUUK_MCF");
  EXPECT_EQ(name(52), "KANJI   ");
  // The lookups above have already filled the table, so without this call the font file set below
  // would not be read.
  free_catia_fonts();
  const std::string path = temp_path("fonts.txt");
  // Id 3 occurs twice: MYFONT_A replaces the built-in font, then MYFONT_B replaces MYFONT_A. Id 60
  // is new and is added.
  std::ofstream(path) << "3 MYFONT_A MYFA 3 1.5 1 1 7\n3 MYFONT_B MYFB 1 1 1 1 7\n60 USERFONT USRF 1 2 2 2 9\n";
  run_settings.catia4_reader.catia_fonts = path;
  open_progress();
  EXPECT_EQ(name(3), "MYFONT_B");
  const std::string progress = progress_text();
  EXPECT_NE(progress.find("Replacing default font\n"), std::string::npos) << progress;
  EXPECT_NE(progress.find("Replacing user default font\n"), std::string::npos);
  EXPECT_NE(progress.find("Adding user font\n"), std::string::npos);
  std::string n;
  int kind = 0;
  float f[3];
  ASSERT_TRUE(get_graphism(60, 4, n, kind, f));
  EXPECT_EQ(n, "USRF");
  EXPECT_EQ(f[0], 2.0f);
  // An unknown id still succeeds, but yields the name of font 1.
  EXPECT_EQ(name(61), "CHR_DSUS") << "an unknown id";
  EXPECT_EQ(name(0), "CHR_DSUS");
  EXPECT_NE(progress_text().find("Info: Requested unknown graphism id 61\n"), std::string::npos);
}

TEST_F(Fonts, WithoutBuiltInFontsOrFile) {
  setenv("VX_ZRM_FONTS", "1", 1);
  std::string n;
  int kind = 0;
  float f[3];
  EXPECT_FALSE(get_graphism(1, 8, n, kind, f)) << "an empty table";
  free_catia_fonts();
  run_settings.catia4_reader.catia_fonts = temp_path("missing.txt");
  open_progress();
  EXPECT_FALSE(get_graphism(1, 8, n, kind, f));
  EXPECT_NE(progress_text().find("doesn't exist"), std::string::npos);
}

}  // namespace
