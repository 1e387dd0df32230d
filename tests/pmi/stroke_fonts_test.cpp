// The stroke-font data: the mapping file, the stroke-data files, font-name
// resolution, the GCO character table and the font data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "platform/fonts/builtin_stroke_fonts.h"
#include "pmi/stroke/tess/stroke_fonts.h"
#include "runtime/core/run_account.h"
#include "tests/pmi/stroke_test.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"

namespace {

// Resolves a bare name by way of a zeroed sub-text that carries nothing else. snprintf cuts a name
// that is too long and still terminates it.
int name_id(const char* name) {
  Gco_dim2_stxt s{};
  std::snprintf(s.params.font_name, sizeof s.params.font_name, "%s", name);
  return font_id_of_name(&s);
}

// The codes of a loaded font's glyphs.
std::vector<int> loaded_codes(const StrokeFontData& f) { return {f.symbols, f.symbols + f.nSymbols}; }

// The point values of loaded glyph k.
std::vector<double> glyph_values(const StrokeFontData& f, int k) {
  // The start arrays have one entry more than there are glyphs, so k + 1 is valid for the last
  // glyph as well.
  return {f.fontPoints + f.pointStartPerSymbol[k], f.fontPoints + f.pointStartPerSymbol[k + 1]};
}
// The running point counts of glyph k: a leading 0, then the total after each polyline. {0, 2, 5}
// means one polyline of two points and one of three.
std::vector<int> glyph_ends(const StrokeFontData& f, int k) {
  return {f.fontIndices + f.indexStartPerSymbol[k], f.fontIndices + f.indexStartPerSymbol[k + 1]};
}

// Loads the wanted codes of font -5 from a stroke-data file.
const StrokeFontData* load_english(const std::string& path, std::vector<int> codes) {
  // Expects a freshly reset font state: the file list is overwritten here without a look at what
  // it held. The file given becomes the only one, registered for the English font whatever
  // language its name suggests.
  Stroke_font_state& s = stroke_font_state();
  s.files = static_cast<StrokeFontFile*>(std::malloc(sizeof(StrokeFontFile)));
  s.files[0] = {STROKE_FONT_ENGLISH, strdup(path.c_str())};
  s.nfontFiles = 1;
  // codes is this function's own copy, so the list can point into it without touching the caller's
  // vector. The list is of no use after the return.
  FontCharList list{STROKE_FONT_ENGLISH, static_cast<int>(codes.size()), static_cast<int>(codes.size()), codes.data()};
  if (read_stroke_font_file(&list) != 0) return nullptr;
  // The font just read is the last one. The pointer is good only until the font state is reset.
  return &s.fonts[s.nfonts - 1];
}

}  // namespace

class Stroke_fonts : public Stroke_test {};

TEST_F(Stroke_fonts, GcoCharactersMapToUnicodeOrTheUnfilledSquare) {
  struct Case {
    int gco;
    int unicode;
  };
  // 9633 is U+25A1, the unfilled square, which stands in for the space, control codes and codes
  // outside the table such as 189. The negative code is a character that went through a signed
  // char: -126 + 256 = 130, so both give the degree sign.
  const Case cases[] = {{32, 9633}, {0, 9633},     {31, 9633},     {127, 9633},  {128, 9633},
                        {129, 9633}, {33, 33},     {65, 65},       {126, 126},   {130, 0x00B0},
                        {131, 0x2300}, {132, 0x00B1}, {-126, 0x00B0}, {157, 0x2220}, {188, 0x24CA},
                        {189, 9633}, {142, 0x007E}};
  for (const Case& c : cases) {
    unsigned short out = 0;
    // The result is 0 for unmapped codes too; only the square tells that there was no match.
    EXPECT_EQ(gco_char_to_unicode(c.gco, &out), 0);
    EXPECT_EQ(out, c.unicode) << c.gco;
  }
}

TEST_F(Stroke_fonts, MappingFileTable) {
  struct Case {
    const char* what;
    std::string file;
    int result;
    int entries;
    int errors_with_invalid_line;  // "Invalid line" messages
  };
  // Lines that start with a star or a blank are skipped, and a file with no entry at all gives -1.
  // An empty line or one with a single field costs one message each but does not stop the reading.
  // The overlong line of 1013 characters is dropped without that message, and the line after it is
  // still read properly.
  const Case cases[] = {
      {"comments only", "* a comment\n  indented\n*\n", -1, 0, 0},
      {"Mincho", "Mincho japanese\n", 0, 1, 0},
      {"empty line between", "Mincho japanese\n\nKOHG korean my_gulim.txt\n", 0, 2, 1},
      {"one field", "Mincho\nMONO english\n", 0, 1, 1},
      {"long line refused", std::string("LONG english ") + std::string(1000, 'x') + "\nMONO english\n", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = progress_text();
    const std::string path = write_file("map.txt", c.file);
    FontNameMap map{};
    int default_id = 0;
    EXPECT_EQ(read_font_map_file(path.c_str(), &map, &default_id), c.result);
    EXPECT_EQ(map.count, c.entries);
    const std::string written = progress_text().substr(before.size());
    int invalid = 0;
    // Each search starts one character behind the last hit, so every message is counted once.
    for (std::size_t at = written.find("Invalid line"); at != std::string::npos; at = written.find("Invalid line", at + 1))
      ++invalid;
    EXPECT_EQ(invalid, c.errors_with_invalid_line);
    free_font_name_map(&map);
  }
}

TEST_F(Stroke_fonts, MappingGivesIdsFilesAndPrefixMatches) {
  // The line DEFAULT sets the default font and also counts as an entry, which makes four.
  const std::string path =
      write_file("map.txt", "* fonts\nMincho japanese\nKOHG korean my_gulim.txt\nMONO english\nDEFAULT chinese\n");
  Stroke_font_state& s = stroke_font_state();
  // The path has to be set before the loading, which reads the mapping file.
  set_stroked_font_map_path(path.c_str());
  Test_block block;
  load_stroke_font_data(block.block());
  ASSERT_EQ(s.map.count, 4);
  EXPECT_EQ(s.default_font_id, STROKE_FONT_CHINESE);
  // Names and languages are stored in upper case, while a file name keeps its spelling, as it has
  // to be found on disk. An entry without a file has a null there.
  EXPECT_STREQ(s.map.font_sys[0], "MINCHO");
  EXPECT_STREQ(s.map.font_map[0], "JAPANESE");
  EXPECT_EQ(s.map.font_file[0], nullptr);
  EXPECT_STREQ(s.map.font_file[1], "my_gulim.txt");
  struct Case {
    const char* name;
    int id;
  };
  // A prefix matches in either direction and in any case: MONOSPACE821 begins with the entry MONO,
  // and MON is the beginning of it. Names that match no entry, and the empty name, give -1
  // although the map sets a default font.
  for (const Case& c : {Case{"Mincho", -4}, Case{"MONOSPACE821", -5}, Case{"MON", -5}, Case{"kohg2", -2},
                        Case{"Arial", -1}, Case{"", -1}})
    EXPECT_EQ(name_id(c.name), c.id) << c.name;
  // One file per distinct id: the built-in name, or the map's own.
  std::vector<std::string> files;
  for (int i = 0; i < s.nfontFiles; ++i) files.push_back(s.files[i].path);
  // The files come in the order of the map's entries, and a bare name such as my_gulim.txt is
  // looked for in the data folder.
  const std::string dir = std::string(GCV_BUILD_TREE) + "/data/stroked_data/";
  EXPECT_EQ(files, (std::vector<std::string>{dir + "font_mincho.txt", dir + "my_gulim.txt",
                                             dir + "font_monospace821BT.txt", dir + "font_minglui.txt"}));
}

// The mapping file of the build tree (as the installation's): found under
// VX_INST, English by default, the fonts of the suite's models resolved
// without a message, and a name it does not list drawn in the default font
// with the stroking's warning, no error line.
TEST_F(Stroke_fonts, TheShippedMappingFileResolvesTheModelsFonts) {
  // Errors are counted as a difference, so lines written before this point do not matter.
  const int errors_before = progress_error_lines();
  char* path = nullptr;
  ASSERT_EQ(set_stroked_font_map_file(&path), 0);
  EXPECT_EQ(std::string(path), std::string(GCV_BUILD_TREE) + "/data/stroked_data/font_map.txt");
  set_stroked_font_map_path(path);
  // The path is handed over to the caller, who frees it.
  std::free(path);
  Test_block block;
  DIMENSION2* dim = build_dimension2_shape(Dim2_shape::note);
  Dim2_style style;
  // A name the mapping file does not list. It has to occur in the block's text, because the
  // loading goes through the fonts used there, and that is where the warning comes from.
  style.font_name = "Zapf Chancery";
  add_dim2_text(dim, dim2_text_of(11, {dim2_stxt_of("A", 1, style)}, {0, 0, 0}));
  add_dimension2(block, dim);
  load_stroke_font_data(block.block());
  const Stroke_font_state& s = stroke_font_state();
  EXPECT_GT(s.map.count, 0);
  EXPECT_EQ(s.default_font_id, STROKE_FONT_ENGLISH);
  struct Case {
    const char* name;
    int id;
  };
  for (const Case& c : {Case{"Arial", -5}, Case{"Arial Unicode MS", -5}, Case{"Courier New", -5},
                        Case{"Times New Roman", -5}, Case{"Monospace821", -5}, Case{"Kanji", -4},
                        Case{"MS_Mincho", -4}, Case{"Gulim", -2}, Case{"KOHGxx", -2}, Case{"MingLiU", -3},
                        Case{"Kaiti", -3}, Case{"Zapf Chancery", -1}})
    EXPECT_EQ(name_id(c.name), c.id) << c.name;
  const std::string text = progress_text();
  EXPECT_NE(text.find("unknown to the stroking system"), std::string::npos) << text;
  EXPECT_EQ(progress_error_lines(), errors_before) << text;
}

TEST_F(Stroke_fonts, WithoutMapNamesResolveByPrefixAndUnknownNamesTakeTheDefault) {
  const int errors_before = progress_error_lines();
  Test_block block;
  load_stroke_font_data(block.block());
  // With no map set, the four languages get their files all the same, and font 1, a built-in one,
  // is the default.
  EXPECT_EQ(stroke_font_state().nfontFiles, 4);
  EXPECT_EQ(stroke_font_state().default_font_id, 1);
  struct Case {
    const char* name;
    int id;
  };
  // Unlike with a map, where an unlisted name gives -1, Arial comes back here as the default
  // font's id.
  for (const Case& c : {Case{"Kanji", -4}, Case{"KOHGxx", -2}, Case{"Kaiti", -3}, Case{"FangSong", -3},
                        Case{"Monospace", -5}, Case{"Arial", 1}})
    EXPECT_EQ(name_id(c.name), c.id) << c.name;
  // The text is drawn in the default font: a warning, no error line.
  EXPECT_NE(progress_text().find("WARNING: Font name 'ARIAL' unsupported - using default font"), std::string::npos)
      << progress_text();
  EXPECT_EQ(progress_error_lines(), errors_before) << progress_text();
}

TEST_F(Stroke_fonts, WithoutInstallationRootThereIsNoFallbackFolder) {
  // A null value takes the variable out of the environment. The folder is derived from it, so no
  // file can be registered.
  set_env("VX_INST", nullptr);
  Test_block block;
  load_stroke_font_data(block.block());
  EXPECT_EQ(stroke_font_state().nfontFiles, 0);
  char* map = nullptr;
  EXPECT_EQ(set_stroked_font_map_file(&map), -1);
  EXPECT_EQ(map, nullptr);
  EXPECT_NE(progress_text().find("ERROR : VX_INST not set"), std::string::npos);
  // The temporary folder must not be tried in place of the missing root, nor be mentioned in a
  // message.
  EXPECT_EQ(progress_text().find("TMP"), std::string::npos);
}

// A missing font source for the built-in fonts: error lines by default,
// warnings when the writer asks for them; a font the built-in ones do not
// stand for (-5) stays an error either way.
TEST_F(Stroke_fonts, MissingFontSourcesForBuiltInFontsAreWarningsWhenAsked) {
  struct Case {
    bool warnings;
    int font;
    int error_lines;  // of the three lines
  };
  // Three lines are written per case: all are errors by default and all are warnings for font 1
  // when asked for. For font -5 two of them turn into warnings and one stays an error, as no
  // built-in glyphs can replace that font.
  for (const Case& c : {Case{false, 1, 3}, Case{true, 1, 0}, Case{true, STROKE_FONT_ENGLISH, 1}}) {
    set_env("VX_INST", nullptr);
    set_font_fallback_warnings(c.warnings);
    const int errors_before = progress_error_lines();
    char dir[64];
    EXPECT_EQ(stroke_data_directory(dir, sizeof dir), -1);
    std::vector<int> codes = {65};
    FontCharList list{c.font, 1, 1, codes.data()};
    EXPECT_EQ(read_stroke_font_file(&list), -1);
    // The switch is global, so it goes back to its default before the next case and before any
    // other test.
    set_font_fallback_warnings(false);
    EXPECT_EQ(progress_error_lines() - errors_before, c.error_lines) << c.warnings << " " << c.font;
  }
  EXPECT_NE(progress_text().find("ERROR - no UTF8 font files read\n"), std::string::npos) << progress_text();
}

TEST_F(Stroke_fonts, DataReaderTable) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<int> wanted;
    std::vector<int> loaded;
  };
  std::string long_line;
  // 501 times two numbers make 1002, and the table's row appends two more. The sum is even, so the
  // refusal of that line can't come from the rule about odd counts.
  for (int i = 0; i < 501; ++i) long_line += "1 2 ";
  // The first number of a file is its count of records, and a record is a C line followed by lines
  // of coordinates. Both spellings, C65 and C 65, are taken. In the last row the count of 0 ends
  // the reading although a good record follows.
  const Case cases[] = {
      {"C65 and C 65", "2\nC65\n0 0 1000 1000\nC 66\n0 0 500 500\n", {65, 66}, {65, 66}},
      {"missing code skipped", "2\nC65\n0 0 1000 1000\nC67\n0 0 1 1\n", {65, 66, 67}, {65, 67}},
      {"empty record dropped", "3\nC65\nC66\n0 0 1 1\nC67\n", {65, 66, 67}, {66}},
      {"odd count refused", "1\nC65\n0 0 1000\n", {65}, {}},
      {"1001 numbers refused", std::string("1\nC65\n") + long_line + "1 2\n", {65}, {}},
      {"no records", "0\nC65\n0 0 1 1\n", {65}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // load_english overwrites the file list, so the state is cleared before each case.
    reset_stroke_font_state();
    const StrokeFontData* f = load_english(write_file("font.txt", c.file), c.wanted);
    // Where no glyph is expected, a failed read and a font without glyphs are both accepted; only
    // the second goes through the checks below.
    if (c.loaded.empty() && !f) continue;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(loaded_codes(*f), c.loaded);
    // The extra entry closes the last glyph, which is what glyph_ends and glyph_values rely on.
    EXPECT_EQ(f->nindexStartPerSymbol, f->nSymbols + 1);
    EXPECT_EQ(f->npointStartPerSymbol, f->nSymbols + 1);
    for (int k = 0; k < f->nSymbols; ++k) {
      const std::vector<int> ends = glyph_ends(*f, k);
      EXPECT_EQ(ends.front(), 0);
      // The last running count is the number of points of the glyph, and each point takes two
      // values.
      EXPECT_EQ(2 * ends.back(), static_cast<int>(glyph_values(*f, k).size()));
    }
  }
}

TEST_F(Stroke_fonts, DataReaderKeepsThousandthsAndRunningPointCounts) {
  // Each line of coordinates is one polyline: two points, then three, so the counts run 0, 2, 5.
  // The files hold thousandths, so 250 becomes 0.25.
  const StrokeFontData* f = load_english(write_file("font.txt", "1\nC 65\n0 0 1000 1000\n500 250 750 250 250 0\n"), {65});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(glyph_ends(*f, 0), (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(glyph_values(*f, 0), (std::vector<double>{0, 0, 1, 1, 0.5, 0.25, 0.75, 0.25, 0.25, 0}));
}

TEST_F(Stroke_fonts, BlockCharactersAreLoadedFromTheShippedEnglishFile) {
  Test_block block;
  Dim2_style style;
  // No map is loaded here; MONO leads to the English font by its prefix.
  style.font_name = "MONO";
  DIMENSION2* dim = build_dimension2_shape(Dim2_shape::note);
  Gco_char_block2* text = dim2_text_of(11, {dim2_utf8_stxt("A\xC2\xB1\xE2\x8C\x80", 1, style)}, {0, 0, 0});
  add_dim2_text(dim, text);
  add_dimension2(block, dim);
  load_stroke_font_data(block.block());
  const Stroke_font_state& s = stroke_font_state();
  ASSERT_EQ(s.nfonts, 1);
  EXPECT_EQ(s.fonts[0].font_id, STROKE_FONT_ENGLISH);
  // The text holds the first three codes only. The square is loaded along with them, so that there
  // is a glyph for characters the font lacks.
  EXPECT_EQ(loaded_codes(s.fonts[0]), (std::vector<int>{65, 0xB1, 0x2300, 9633}));
}

TEST_F(Stroke_fonts, BuiltInFontOneHoldsTheHersheyGlyphs) {
  // '!' and 'A' on the 1/22 grid, drawn from pen 0.2 at height and width 1.
  struct Case {
    const char* text;
    std::vector<int> ends;
    std::vector<double> grid;  // x, y in 22nds
  };
  // The first number of ends is 0 even for the space, which has no polyline and no point. The
  // exclamation mark has a stroke of two points and a closed dot of five, hence 0, 2, 7.
  const Case cases[] = {
      {"!", {0, 2, 7}, {10, 22, 10, 8, 10, 3, 9, 2, 10, 1, 11, 2, 10, 3}},
      {"A", {0, 2, 4, 6}, {10, 22, 2, 1, 10, 22, 18, 1, 5, 8, 15, 8}},
      {" ", {0}, {}},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    PMIAttrNote note{};
    // With height and width factor 1 the glyph comes out at its own size, and the grid has only to
    // be divided by 22.
    note.height = 1.0f;
    note.width_factor = 1.0f;
    note.justification = 3;
    note.text = text.data();
    PMITessNoteFrame_GCO frame(note);
    Generic_Short_Buffer ends;
    Generic_Float_Buffer points;
    frame.createPolylines(ends, points);
    std::vector<int> got_ends;
    for (int i = 0; i < ends.getCount(); ++i) got_ends.push_back(ends.getValue(i));
    EXPECT_EQ(got_ends, c.ends) << c.text;
    ASSERT_EQ(points.getCount(), static_cast<int>(c.grid.size())) << c.text;
    for (std::size_t i = 0; i < c.grid.size(); ++i) {
      // Even indices are x values, which also carry the pen's start of 0.2. The first point of the
      // exclamation mark, (10, 22), is expected at about (0.6545, 1).
      const double expected = c.grid[i] / 22.0 + (i % 2 == 0 ? 0.2 : 0.0);
      EXPECT_NEAR(points.getValue(static_cast<unsigned>(i)), expected, 1e-6) << c.text << " " << i;
    }
  }
}

// Every stroke-data file the build tree ships (as the installation's) holds
// each glyph of the built-in fonts at the code points texts give it by,
// drawn alike: a UTF-8 text draws what a GCO text of the same characters
// draws, never the unfilled square.
TEST_F(Stroke_fonts, ShippedFilesHoldTheBuiltInFontsGlyphs) {
  struct Case {
    int font;  // built-in font
    int code;  // its code
    std::vector<int> unicode;
  };
  std::vector<Case> cases;
  // Font 1 is first taken to hold each printable ASCII character at its own code; the table below
  // then corrects the exceptions.
  for (int c = 33; c < 127; ++c) cases.push_back({1, c, {c}});
  const Case own[] = {
      {1, '`', {0x00B0}},          {1, '|', {0x2300, 0x00D8, 0x00F8}}, {1, '\\', {0x00B1}},
      {9, 'u', {0x23E4}},          {9, 'c', {0x23E5}},                 {9, 'e', {0x25CB}},
      {9, 'g', {0x232D}},          {9, 'k', {0x2312}},                 {9, 'd', {0x2313}},
      {9, 'a', {0x2220}},          {9, 'b', {0x23CA}},                 {9, 'f', {0x2AFD}},
      {9, 'j', {0x2316}},          {9, 'r', {0x25CE}},                 {9, 'i', {0x232F}},
      {9, 'h', {0x2197}},          {9, 't', {0x2330}},
  };
  for (const Case& c : own) {
    // For a code with a meaning of its own the plain row is emptied, so the accent's code is
    // compared with the degree sign and not with U+0060. An emptied row stays in the list but
    // compares nothing. This has to happen before the push_back, or the new row would find and
    // empty itself.
    for (Case& row : cases)
      if (row.font == c.font && row.code == c.code) row.unicode.clear();
    cases.push_back(c);
  }
  std::vector<int> wanted;
  for (const Case& c : cases) wanted.insert(wanted.end(), c.unicode.begin(), c.unicode.end());
  // The codes are asked for in rising order and once each.
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  for (const char* name : {"font_monospace821BT.txt", "font_mincho.txt", "font_minglui.txt", "font_gulim.txt"}) {
    reset_stroke_font_state();
    const StrokeFontData* f = load_english(std::string(GCV_BUILD_TREE) + "/data/stroked_data/" + name, wanted);
    ASSERT_NE(f, nullptr) << name;
    const std::vector<int> codes = loaded_codes(*f);
    for (const Case& c : cases) {
      // The entry must exist before it is used as an index into the start arrays.
      const int entry = builtin_glyph_entry(c.font, c.code);
      ASSERT_GE(entry, 0);
      // The built-in tables are laid out like a loaded font: entry and entry + 1 enclose the
      // glyph's running counts, and its points likewise.
      std::vector<int> ends(builtin_font_indices + builtin_index_start[entry],
                            builtin_font_indices + builtin_index_start[entry + 1]);
      std::vector<double> values(builtin_font_points + builtin_point_start[entry],
                                 builtin_font_points + builtin_point_start[entry + 1]);
      for (int u : c.unicode) {
        const auto at = std::find(codes.begin(), codes.end(), u);
        ASSERT_NE(at, codes.end()) << name << ": U+" << std::hex << u << " (font " << std::dec << c.font
                                   << " code " << c.code << ")";
        // The position in the code list is the glyph's index in the loaded font.
        const int k = static_cast<int>(at - codes.begin());
        EXPECT_EQ(glyph_ends(*f, k), ends) << name << " " << u;
        // The values can't be equal, since the file rounds them: 1/22 is 0.04545 and is kept as
        // 0.045, off by 0.00045. Rounding to thousandths errs by at most 0.0005, so the limit of
        // 0.0006 lets it through and little more.
        const std::vector<double> got = glyph_values(*f, k);
        ASSERT_EQ(got.size(), values.size()) << name << " " << u;
        // The files keep thousandths of the 1/22 grid.
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], values[i], 0.0006) << name << " " << u;
      }
    }
  }
}
