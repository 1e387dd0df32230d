// Text fonts of the drafting writers: the font mapping file, the rules of
// each source system, the fonts added to the part's table, and the
// character width tables.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nx/writer/drafting/look/text_fonts_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

// Base of the tests here. It gives each test a clean environment, an open progress file and a new
// metric part. Tests set run_settings and nx_write, call the mapping or width functions, and then
// compare the results, the text added to the progress file and the part's font table.
class Text_fonts : public Nx_write_test {
 protected:
  // The base set-up comes first. The variables are unset because a value inherited from the shell
  // would change results, as VX_DEFAULT_FONT does for the qzd ids. The switches are set before the
  // progress file is opened, since the tests look for warnings and errors in its text. A failed
  // ASSERT here keeps the test body from running.
  void SetUp() override {
    Nx_write_test::SetUp();
    env.unset("VX_TFONT_FILE");
    env.unset("VX_TFONT_DIR");
    env.unset("VX_DEFAULT_FONT");
    progress_switches.debug = 1;
    progress_switches.warnings = 1;
    progress_switches.errors = 1;
    progress_switches.screen_print = 0;
    open_progress();
    ASSERT_EQ(UF_initialize(), 0);
    ASSERT_EQ(UF_PART_new(temp_path("fonts.prt").c_str(), UF_PART_METRIC, &part), 0);
  }
  // Binary mode writes "\n" as one byte on every platform. The temporary stream closes at the end
  // of its statement, so the file is complete when the path is returned. A second call with the
  // same name replaces the content, which the case loops rely on.
  std::string write_file(const std::string& name, const std::string& text) {
    const std::string path = temp_path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The mapping file of the run, as the "tfont_file" keyword gives it.
  void use_map(const std::string& text) {
    run_settings.nx_writer.tfont_mode = 1;
    run_settings.nx_writer.tfont_file = write_file("fonts.map", text);
  }
  // The return value of map_text_font_ug with the font name it wrote. In these tests blockfont has
  // index 1, and -1 means that no font could be added.
  struct Mapped {
    int index;
    std::string font;
  };
  // The name goes through a writable buffer because map_text_font_ug may lower its letters in
  // place, which a string literal would not allow. The call has its own statement so that the
  // output name is filled before it is copied into the result.
  static Mapped map(int id, const char* name) {
    char buffer[64] = {0};
    std::snprintf(buffer, sizeof buffer, "%s", name);
    char out[NX_FONT_NAME_SIZE] = {0};
    const int index = map_text_font_ug(id, buffer, out);
    return {index, out};
  }
  // Starting from NULL_TAG makes the cycle return the first font table of the displayed part. The
  // checks are EXPECT, not ASSERT, because gtest's ASSERT cannot be used in a function that
  // returns a value.
  static int fonts_in_table() {
    tag_t table = NULL_TAG;
    EXPECT_EQ(UF_OBJ_cycle_objs_in_part(UF_PART_ask_display_part(), UF_font_table_type, &table), 0);
    int n = 0;
    EXPECT_EQ(UF_UGFONT_ask_number_of_fonts(table, &n), 0);
    return n;
  }
  // The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  static std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  Scoped_env env;
  tag_t part = NULL_TAG;
};

TEST_F(Text_fonts, AMappingFileKeepsAHundredEntriesAndWarnsAtLine101) {
  std::string text = "# a hundred and one CADDS fonts\n";
  for (int k = 0; k < 101; ++k) text += std::to_string(1 + k % 29) + " futura\n";
  Text_font_entries entries;
  ASSERT_EQ(read_text_font_map_file(write_file("many.map", text).c_str(), 0, entries), 0);
  EXPECT_EQ(entries.size(), 100u);
  const std::string progress = progress_text();
  EXPECT_NE(progress.find("Warning - Max no. of mapping fonts (100) in file"), std::string::npos);
  EXPECT_NE(progress.find("        - Mapping beyond line 102 ignored\n"), std::string::npos) << progress;
}

TEST_F(Text_fonts, EachMappingLineIsKeptOrRefusedWithItsWarning) {
  // Pairs on either side of the length limits: a source word of 15 characters is kept and one of
  // 16 refused, a target of 47 kept and one of 48 refused. The 15-character source has the value
  // 29, so it also passes the id limit.
  const std::string source15 = std::string(13, '0') + "29", source16(16, '1'), target47(47, 'f'), target48(48, 'f');
  struct Case {
    std::string line;
    int mode;
    bool kept;
    const char* warning;  // a piece of the warning, or null for none
  };
  // In mode 0 the source must be a number up to 29. In mode 5 a source with a non-digit is a name,
  // so "12a" is kept, but "30" is still held to the id limit. Words after the second are dropped,
  // and blank or comment lines give no warning. The 16 ones also exceed 29, yet the expected
  // message is the one for an invalid line, so length is judged before value.
  const std::vector<Case> cases = {
      {"29 Futura", 0, true, nullptr},
      {"12a futura", 0, false, "non digit 'a' in cadds font id '12a'"},
      {"30 futura", 0, false, "CADDS numeric text font id supplied (30)"},
      {"30 futura", 5, false, "is greater than max allowable (29) - line ignored"},
      {"12a futura", 5, true, nullptr},
      {"Arial HELVET extra words", 5, true, nullptr},
      {"# 5 futura", 0, false, nullptr},
      {"   # 5 futura", 0, false, nullptr},
      {"", 0, false, nullptr},
      {"   ", 0, false, nullptr},
      {"lonely", 5, false, "Invalid line 'lonely' in supplied font file ignored"},
      {"1 " + target47, 0, true, nullptr},
      {"1 " + target48, 0, false, "Invalid line '1 fff"},
      {source15 + " greek", 0, true, nullptr},
      {source16 + " greek", 0, false, "Invalid line '1111111111111111 greek'"},
      {std::string(300, ' ') + "7 lubalins", 0, true, nullptr},
  };
  for (const Case& c : cases) {
    // Only the text added after this point belongs to the case. Without the cut, a warning from an
    // earlier case would make the later cases that expect none fail.
    const std::string before = progress_text();
    Text_font_entries entries;
    ASSERT_EQ(read_text_font_map_file(write_file("one.map", c.line + "\n").c_str(), c.mode, entries), 0);
    const std::string added = progress_text().substr(before.size());
    EXPECT_EQ(entries.size(), c.kept ? 1u : 0u) << c.line;
    if (c.warning) {
      EXPECT_NE(added.find(c.warning), std::string::npos) << c.line << "\n" << added;
    } else {
      EXPECT_EQ(added.find("Warning"), std::string::npos) << c.line << "\n" << added;
    }
  }
  // Both words of an entry are stored in lower case, source first and target second.
  Text_font_entries entries;
  read_text_font_map_file(write_file("case.map", "Arial HELVET\n").c_str(), 5, entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].first, "arial");
  EXPECT_EQ(entries[0].second, "helvet");
}

TEST_F(Text_fonts, AnUnreadableFileLeavesTheBuiltInRules) {
  // Mode 2 stands for a file named by the environment variable, and the last message checked must
  // say so; use_map sets mode 1 for the keyword.
  run_settings.nx_writer.tfont_mode = 2;
  run_settings.nx_writer.tfont_file = temp_path("missing.map");
  const Mapped m = map(6, "");
  EXPECT_EQ(m.font, "futura");
  const std::string progress = progress_text();
  EXPECT_NE(progress.find("Error opening user specified text font mapping file ("), std::string::npos);
  EXPECT_NE(progress.find(" - default mapping used\n"), std::string::npos);
  EXPECT_NE(progress.find("via environment variable\n"), std::string::npos) << progress;
  // The second call must give the same font without trying to open the file again, so the error
  // still appears once.
  EXPECT_EQ(map(6, "").font, "futura");
  EXPECT_EQ(count(progress_text(), "Error opening user specified"), 1u) << "the file is tried once a run";
}

TEST_F(Text_fonts, CaddsFontsComeFromTheFileThenTheDefaults) {
  use_map("14 full_leroy\n");
  struct Case {
    int id;
    const char* font;
  };
  // Only id 14 is in the file; the other ids take the built-in table. Id 100, beyond the last
  // CADDS id, ends at blockvar just as 29 does.
  const Case cases[] = {{14, "full_leroy"}, {6, "futura"}, {2, "full_leroy"}, {16, "iso_font"},
                        {15, "helvet"},     {7, "lubalins"}, {29, "blockvar"}, {100, "blockvar"}};
  for (const Case& c : cases) EXPECT_EQ(map(c.id, "Anything").font, c.font) << c.id;
  const std::string progress = progress_text();
  EXPECT_NE(progress.find("Warning - CADDS font id (6) not in mapping file ("), std::string::npos);
  EXPECT_NE(progress.find("        - using default mapping (futura)\n"), std::string::npos);
  EXPECT_EQ(count(progress, "User font mappings\n"), 1u) << "the listing is printed once";
  char row[80];
  // Both columns are padded to 16 characters and cut at 16, so the expected row must be built with
  // the same widths.
  std::snprintf(row, sizeof row, "%-16.16s -->    %-16.16s\n", "14", "full_leroy");
  EXPECT_NE(progress.find(row), std::string::npos) << progress;
  // The file is read once a run: a later change is not seen.
  use_map("14 greek\n");
  EXPECT_EQ(map(14, "").font, "full_leroy");
}

TEST_F(Text_fonts, TheQzdOptionForcesCaddsRulesAndItsOwnDefaults) {
  nx_write.qzd = true;
  // With 5 alone the name "KANJ" would give kanji, as the NX test shows. Here the id decides: 96
  // to 127 give chinesef, and larger ids the qzd default.
  nx_write.read_leg = 5;
  const Mapped chinese = map(100, "KANJ");
  EXPECT_EQ(chinese.font, "chinesef");
  EXPECT_EQ(chinese.index, 2);
  EXPECT_EQ(map(96, "").font, "chinesef");
  EXPECT_EQ(map(127, "").font, "chinesef");
  const Mapped latin = map(200, "");
  EXPECT_EQ(latin.font, "qzd_latin");
  // A new part starts with four fonts, as the count of 9 after five additions in a later test
  // shows. The first font added therefore gets index 5, while chinesef at 2 was there already.
  EXPECT_EQ(latin.index, 5);
  // Set after id 200 has already fallen to qzd_latin, the variable still takes effect for the next
  // id that needs the default.
  env.set("VX_DEFAULT_FONT", "greek");
  EXPECT_EQ(map(128, "").font, "greek");
  EXPECT_EQ(map(5, "").font, "full_leroy") << "ids 1 to 29 keep the CADDS table";
}

TEST_F(Text_fonts, CatiaNamesIgnoreTheFile) {
  nx_write.read_leg = 1;
  // If the file were consulted, "dsus" would become futura. The expected blockfont shows that it
  // is not, and also that the CATIA names are compared with their case, since "DSUS" gives leroy.
  use_map("dsus futura\n");
  EXPECT_EQ(map(0, "DSUS").font, "leroy");
  EXPECT_EQ(map(0, "KANJI_SJ").font, "kanji");
  EXPECT_EQ(map(0, "KAN").font, "kanji");
  EXPECT_EQ(map(0, "dsus").font, "blockfont");
  EXPECT_EQ(map(0, "Futura").font, "blockfont");
}

TEST_F(Text_fonts, NxNamesMatchTheFileExactly) {
  nx_write.read_leg = 5;
  use_map("arial futura\n");
  EXPECT_EQ(map(0, "KANJ").font, "kanji");
  EXPECT_EQ(map(0, "arial").font, "futura");
  EXPECT_EQ(map(0, "greek").font, "greek") << "a name not in the file is its own font";
  EXPECT_NE(progress_text().find("Warning - font (greek) not in mapping file ("), std::string::npos);
  // The file reader lowers its entries, but the name is compared as it stands. "Arial" therefore
  // misses the entry, is tried as a font of its own and ends at blockfont.
  const Mapped upper = map(0, "Arial");
  EXPECT_EQ(upper.font, "blockfont") << "the comparison keeps the case; NX has no font 'Arial'";
  EXPECT_EQ(upper.index, 1);
  EXPECT_NE(progress_text().find("Warning - 'Arial' font is not available - using 'blockfont'\n"), std::string::npos);
}

TEST_F(Text_fonts, OtherSystemsFollowTheNameRules) {
  nx_write.read_leg = 7;
  struct Case {
    const char* name;
    const char* font;
    const char* lowered;
  };
  // "Full_Leroy_Bold" also contains "leroy", so the longer name has to be matched first.
  // "MyFUTURlight" shows that a match may lie inside the name. The third column is what the call
  // leaves in the caller's buffer.
  const Case cases[] = {{"Full_Leroy_Bold", "full_leroy", "full_leroy_bold"},
                        {"Leroy", "leroy", "leroy"},
                        {"GreekS", "greek", "greeks"},
                        {"Helvetica", "helvet", "helvetica"},
                        {"MyFUTURlight", "futura", "myfuturlight"},
                        {"ISO3098", "iso_font", "iso3098"},
                        {"Kanji", "kanji", "kanji"},    // tried as a font of its own, and NX has it
                        {"Arial", "blockfont", "arial"}};  // tried, refused: blockfont
  for (const Case& c : cases) {
    char name[32];
    // map() hides its buffer, so the function is called directly here to inspect the lowered name
    // afterwards.
    std::snprintf(name, sizeof name, "%s", c.name);
    char out[NX_FONT_NAME_SIZE];
    const int index = map_text_font_ug(0, name, out);
    EXPECT_STREQ(out, c.font) << c.name;
    EXPECT_STREQ(name, c.lowered) << c.name;
    EXPECT_GE(index, 1) << c.name;
  }
  EXPECT_EQ(fonts_in_table(), 9) << "full_leroy, greek, helvet, futura and iso_font added";
}

TEST_F(Text_fonts, AFontNxCannotAddFallsToBlockfontAndThenFails) {
  nx_write.read_leg = 1;
  // The second argument is the number of the call that fails, counted from this setting. The first
  // add fails, blockfont is added by the next one, and this fallback does not raise
  // run_error_flag.
  nx_fault_set("UF_UGFONT_add_font", 1, UF_ERR_BAD_VALUE);
  const Mapped once = map(0, "DSUS");
  EXPECT_EQ(once.font, "blockfont");
  EXPECT_EQ(once.index, 1);
  EXPECT_EQ(run_error_flag, 0);
  // With the next two adds failing, blockfont cannot be added either: the result is -1 and the run
  // is marked as failed.
  nx_fault_set("UF_UGFONT_add_font", 1, UF_ERR_BAD_VALUE);
  nx_fault_set("UF_UGFONT_add_font", 2, UF_ERR_BAD_VALUE);
  EXPECT_EQ(map(0, "DSUS").index, -1);
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_NE(progress_text().find("Error " + std::to_string(UF_ERR_BAD_VALUE) + " adding blockfont to FTE\n"),
            std::string::npos);
}

// Width tables.

class Width_tables : public Text_fonts {
 protected:
  // The base set-up unsets VX_TFONT_DIR, so it must run before the variable is set. The directory
  // is created because an output stream does not create one.
  void SetUp() override {
    Text_fonts::SetUp();
    env.set("VX_TFONT_DIR", temp_path("widths"));
    std::filesystem::create_directories(temp_path("widths"));
  }
  void width_file(const char* font, const std::string& text) { write_file(std::string("widths/") + font + ".txt", text); }
  // The columns of a row are advance, gap and spacing. text_char_widths returns them in another
  // order, advance, spacing, gap, so take care when comparing the two.
  static void expect_row(const double table[256][3], int code, double a, double g, double s) {
    EXPECT_DOUBLE_EQ(table[code][0], a) << "code " << code;
    EXPECT_DOUBLE_EQ(table[code][1], g) << "code " << code;
    EXPECT_DOUBLE_EQ(table[code][2], s) << "code " << code;
  }
};

TEST_F(Width_tables, ACodeZeroFileSetsTheDefaultAndItsRows) {
  // The leading code 0 row fills the table, and later rows replace single codes. Code 300 is out
  // of range, the second 0 row changes nothing, and the row with nan is dropped, so 66 keeps the
  // default. The line of words does not end the reading: 255 after it is still taken.
  width_file("mine", "0 1.0 0.5 0.1\n65 2.0 0.25 0.3\n300 9 9 9\n0 7 7 7\nnot a row\n66 nan 1 1\n255 3 3 3\n");
  double t[256][3];
  load_text_font_widths("mine", t);
  expect_row(t, 65, 2.0, 0.25, 0.3);
  expect_row(t, 66, 1.0, 0.5, 0.1);
  expect_row(t, 0, 1.0, 0.5, 0.1);
  expect_row(t, 255, 3, 3, 3);
  expect_row(t, 32, 1.0, 0.5, 0.1);
}

TEST_F(Width_tables, AFirstCodeOtherThanZeroFillsEveryRow) {
  // The first code is 5, so its values go to every row and the line for 65 is not used.
  width_file("flat", "5 1 2 3\n65 9 9 9\n");
  double t[256][3];
  load_text_font_widths("flat", t);
  for (int code : {0, 5, 65, 255}) expect_row(t, code, 1, 2, 3);
}

TEST_F(Width_tables, WithoutAReadableFileTheBuiltInTableServes) {
  width_file("empty", "");
  // The first line decides: when it is no row, the built-in table is used although a valid row
  // follows.
  width_file("junk", "widths follow\n65 1 1 1\n");
  double t[256][3];
  for (const char* font : {"empty", "junk", "absent"}) {
    load_text_font_widths(font, t);
    expect_row(t, 65, 0.989584, 0.197923, 0.09);
  }
  // Without the directory variable even an existing file is not found, so "mine" gets the built-in
  // row and not 1 2 3.
  env.unset("VX_TFONT_DIR");
  width_file("mine", "5 1 2 3\n");
  load_text_font_widths("mine", t);
  expect_row(t, 65, 0.989584, 0.197923, 0.09);
  EXPECT_EQ(progress_text().find("Warning"), std::string::npos) << "a missing width file is not reported";
}

TEST_F(Width_tables, APathLikeFontNameNamesNoFile) {
  width_file("secret", "5 1 2 3\n");
  // With "sub" present, the first path would lead to secret.txt if it were opened. The row 1 2 3
  // would then show that the name had been used as a path.
  std::filesystem::create_directories(temp_path("widths/sub"));
  double t[256][3];
  for (const char* font : {"sub/../secret", "sub\\..\\secret", "../widths/secret", "..secret"}) {
    const std::string before = progress_text();
    load_text_font_widths(font, t);
    expect_row(t, 65, 0.989584, 0.197923, 0.09);
    const std::string added = progress_text().substr(before.size());
    EXPECT_EQ(count(added, "Warning"), 1u) << font << "\n" << added;
    EXPECT_NE(added.find("cannot name a width file"), std::string::npos) << font;
  }
  // The plain name loads the file, so the built-in rows above come from the refused names and not
  // from an unreadable file.
  load_text_font_widths("secret", t);
  expect_row(t, 65, 1, 2, 3);
}

TEST_F(Width_tables, TheBlockfontTableHoldsEveryListedRange) {
  struct Range {
    int first, last;
    double a, g, s;
  };
  // Both ends of a range are included, and its codes share one row. Codes in no range, such as 39,
  // are not compared with numbers here.
  const Range ranges[] = {
      {0, 31, 0, 0, 0},          {32, 32, 0.989584, 0.989584, 0},   {33, 33, 0.989584, 0.791673, 0.09},
      {59, 59, 0.989584, 0.791673, 0.09}, {73, 73, 0.989584, 0.791673, 0.09}, {34, 36, 0.989583, 0.39583, 0.09},
      {42, 43, 0.989583, 0.39583, 0.09},  {37, 37, 0.989584, 0.197923, 0.09}, {67, 70, 0.989584, 0.197923, 0.09},
      {84, 90, 0.989584, 0.197923, 0.09}, {109, 109, 0.989584, 0.197923, 0.09}, {38, 38, 0.989583, 0.187497, 0.09},
      {56, 57, 0.989583, 0.187497, 0.09}, {83, 83, 0.989583, 0.187497, 0.09}, {40, 41, 0.989584, 0.885423, 0.09},
      {45, 45, 0.989583, 0.593747, 0.09}, {49, 49, 0.989583, 0.73958, 0.09},  {60, 60, 0.989583, 0.20833, 0.09},
      {110, 122, 0.989583, 0.20833, 0.09}, {61, 61, 0.989583, 0.58333, 0.09}, {75, 75, 0.989583, 0.30208, 0.09},
      {91, 91, 0.989583, 0.843747, 0.09}, {93, 93, 0.989583, 0.83333, 0.09}, {96, 96, 0.989583, 0.156247, 0.09},
      {105, 105, 0.989584, 0.947923, 0.09}, {108, 108, 0.989583, 0.98958, 0.09}, {123, 123, 0.989583, 0.77083, 0.09},
      {124, 124, 0.989583, -0.000003, 0.09}, {126, 126, 0.989583, -0.000003, 0.09},
      {125, 125, 0.989584, 0.760423, 0.09}, {127, 129, 0.989583, 0.324598, 0.09},
      {140, 149, 0.989583, 0.324598, 0.09}, {177, 199, 0.989583, 0.324598, 0.09},
      {201, 255, 0.989583, 0.324598, 0.09}, {130, 130, 1.089583, 0.787497, 0}, {131, 131, 2.1, 1.1, 0},
      {132, 132, 1.089583, 0.58958, 0},    {154, 156, 2.1, 0.1, 0},           {139, 139, 1.1, 0.1, 0},
      {150, 150, 1.1, 0.1, 0},             {153, 153, 2.1, 0.6, 0},           {161, 161, 2.1, 0.6, 0},
      {163, 164, 2.1, 0.588189, 0},        {159, 159, 2.1, 0.714173, 0},     {165, 165, 3.2, 0.588189, 0},
      {167, 170, 2.0, 0.5, 0},             {174, 176, 2.0, 0.5, 0},           {171, 172, 5.11, 0, 0},
      {173, 173, 3.0, 0.5, 0},             {200, 200, 0.989583, 0.98958, 0},
  };
  double t[256][3];
  builtin_text_font_widths("blockfont", t);
  for (const Range& r : ranges)
    for (int code = r.first; code <= r.last; ++code) expect_row(t, code, r.a, r.g, r.s);
  double other[256][3];
  builtin_text_font_widths("anything else", other);
  // Any other font name here gets the same table, bit for bit.
  EXPECT_EQ(std::memcmp(t, other, sizeof t), 0);
}

TEST_F(Width_tables, TheFullLeroyTableShowsItsBuild) {
  double t[256][3];
  builtin_text_font_widths("full-leroy", t);
  expect_row(t, 31, 0, 0, 0);
  expect_row(t, 32, 0.59375, 0.59375, 0);
  expect_row(t, 'A', 0.65625, 0, 0.27);
  expect_row(t, 'I', 0.15625, 0.05625, 0.27);
  expect_row(t, 'W', 0.802083, -0.000003, 0.27);
  expect_row(t, 'i', 0.145834, 0.035423, 0.27);
  for (int code : {91, 96, 123, 129, 134, 138, 140, 149, 166, 177, 199, 201, 255})
    expect_row(t, code, 0.582589, 0.073662, 0.27);
  expect_row(t, 131, 2.3, 1.3, 0);
  expect_row(t, 171, 5.11, 0, 0);
  expect_row(t, 172, 5.11, 0, 0);
  expect_row(t, 130, 0.701041, 0.461452, 0);
  expect_row(t, 132, 1.102083, 0.706247, 0);
  expect_row(t, 165, 3.4, 0.788189, 0);
  expect_row(t, 200, 0.802083, 0.80208, 0);
  // Each of these codes must have a positive advance and a gap below it, so that taking the gap
  // off still leaves a drawn width. The gap itself may be slightly negative, as for 'W'.
  for (int code = 33; code <= 122; ++code) {
    EXPECT_GT(t[code][0], 0) << code;
    EXPECT_LT(t[code][1], t[code][0]) << code;
  }
}

TEST_F(Width_tables, CharacterWidthsScaleTheirRow) {
  double t[256][3];
  builtin_text_font_widths("blockfont", t);
  struct Case {
    int code;
    double advance, spacing, gap;
  };
  // At size 2 an 'A' advances 2 * 0.989584 = 1.979168. Code 200 has a further factor of 1.2 on its
  // advance, but not on its gap.
  const Case cases[] = {{'A', 2 * 0.989584, 2 * 0.09, 2 * 0.197923},
                        {200, 2 * 0.989583 * 1.2, 0, 2 * 0.98958},
                        {256, 0, 0, 0},
                        {1000, 0, 0, 0},
                        {-5, 0, 0, 0}};
  for (const Case& c : cases) {
    // The outputs start at -1 so that a value the call left unset would not pass for the expected
    // 0.
    double a = -1, s = -1, g = -1;
    text_char_widths(c.code, t, 2.0, &a, &s, &g);
    EXPECT_DOUBLE_EQ(a, c.advance) << c.code;
    EXPECT_DOUBLE_EQ(s, c.spacing) << c.code;
    EXPECT_DOUBLE_EQ(g, c.gap) << c.code;
  }
  // Row 0 of the built-in table is all zeros, so the cases above cannot tell "row 0" from
  // "nothing". With 0.5 there, code 300 at size 2 must give 1.0. The null arguments show that
  // spacing and gap are optional.
  t[0][0] = 0.5;
  double a = 0;
  text_char_widths(300, t, 2.0, &a, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(a, 1.0) << "codes of 256 and above take row 0";
}

TEST_F(Width_tables, APrintedTableReadsBackUnchanged) {
  double t[256][3];
  builtin_text_font_widths("full-leroy", t);
  const std::string text = format_text_font_widths(t);
  // The text must begin with code 0: a first row with another code would fill the whole table on
  // reading.
  EXPECT_EQ(text.rfind("0 ", 0), 0u);
  EXPECT_NE(text.find(" 65 0.656250 0.000000 0.270000\n"), std::string::npos) << text.substr(0, 300);
  width_file("printed", text);
  double back[256][3];
  load_text_font_widths("printed", back);
  // Six decimals round by at most 5e-7, hence the tolerance. All-zero rows are passed over because
  // the printed form leaves them out.
  for (int code = 1; code < 256; ++code) {
    if (t[code][0] == 0 && t[code][1] == 0 && t[code][2] == 0) continue;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[code][k], t[code][k], 5e-7) << code;
  }
  // Rows the form leaves out read back as the default row; printed again,
  // the table is a fixed point.
  const std::string again = format_text_font_widths(back);
  // The values read back already have six decimals, so printing and reading them again must lose
  // nothing, and the comparison can be exact.
  width_file("again", again);
  double third[256][3];
  load_text_font_widths("again", third);
  EXPECT_EQ(std::memcmp(back, third, sizeof back), 0);
  EXPECT_EQ(format_text_font_widths(third), again);
}

}  // namespace
