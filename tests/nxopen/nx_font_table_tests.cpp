// The font table every part has: its starting fonts, fonts added by name,
// the character fonts of the preferences checked against it, and the table
// kept through a save and an open (a part file without one gets it).
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

using Nx_font_table = Nx_drafting_test;

// The cycle starts from NULL_TAG, so it answers the first font table of the part. A part without
// one leaves NULL_TAG in the result.
tag_t table_of(tag_t part) {
  tag_t table = NULL_TAG;
  EXPECT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_font_table_type, &table), 0);
  return table;
}

// The count starts at -1, so a call that fills in nothing cannot pass for an empty table.
int count_of(tag_t table) {
  int n = -1;
  EXPECT_EQ(UF_UGFONT_ask_number_of_fonts(table, &n), 0);
  return n;
}

std::string name_of(tag_t table, int font) {
  char* name = nullptr;
  if (UF_UGFONT_ask_font_name(table, font, &name) != 0) return "<none>";
  std::string out = name;
  UF_free(name);
  return out;
}

// Read in binary, so the bytes are those on disk and can be searched, changed and written back
// unaltered. A file that cannot be opened gives an empty string.
std::string whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(Nx_font_table, ANewPartHasItsTableAndTakesOnlyKnownFonts) {
  const tag_t table = table_of(part);
  ASSERT_NE(table, NULL_TAG) << "a new part has its font table before any note";
  EXPECT_EQ(count_of(table), 4);
  struct Case {
    const char* name;
    int status;
    int index;
    int count_after;
  };
  // The rows run in order on one table, so each count builds on the rows before it: four starting
  // fonts, futura makes five, qzd_latin six, and the three refused names leave it at six.
  const Case cases[] = {
      {"kanji", 0, 3, 4},                 // held: its id, nothing added
      {"futura", 0, 5, 5},                // known: added at the end
      {"futura", 0, 5, 5},                // added once only
      {"qzd_latin", 0, 6, 6},
      {"arial", UF_ERR_BAD_VALUE, 0, 6},  // unknown: refused
      {"Futura", UF_ERR_BAD_VALUE, 0, 6}, // names are exact
      {"", UF_ERR_BAD_VALUE, 0, 6},
  };
  for (const Case& c : cases) {
    // No row expects -7, so the 0 expected for a refused name must have been written by the call
    // itself.
    int index = -7;
    EXPECT_EQ(UF_UGFONT_add_font(table, &index, c.name), c.status) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
    EXPECT_EQ(count_of(table), c.count_after) << c.name;
  }
  EXPECT_EQ(name_of(table, 5), "futura");
  EXPECT_EQ(name_of(table, 6), "qzd_latin");
  int index = 0;
  EXPECT_EQ(UF_UGFONT_add_font(table, nullptr, "futura"), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_UGFONT_add_font(table, &index, nullptr), UF_ERR_NULL_ARGUMENT);
  // A line is a valid object but no font table, so the class is refused although the name is a
  // known one.
  EXPECT_EQ(UF_UGFONT_add_font(line(0, 0, 1, 0), &index, "futura"), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_UGFONT_ask_number_of_fonts(table, nullptr), UF_ERR_NULL_ARGUMENT);
  // "greek" is a font the table takes, as a later test shows, so the failure below comes from the
  // fault set here and not from the name.
  nx_fault_set("UF_UGFONT_add_font", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_UGFONT_add_font(table, &index, "greek"), UF_ERR_BAD_VALUE);
  EXPECT_EQ(count_of(table), 6) << "a failed add added nothing";
}

TEST_F(Nx_font_table, CharacterFontsAreCheckedAgainstTheTablesCount) {
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  // Each entry is spoiled alone in a fresh copy of good preferences, so a refusal proves that this
  // very entry is checked. Font 5 is one past the four fonts of a new part.
  for (int entry : {79, 82, 85, 88}) {
    int changed[100];
    std::memcpy(changed, mpi, sizeof changed);
    changed[entry] = 5;
    EXPECT_EQ(UF_DRF_set_preferences(changed, mpr, radius, diameter), UF_ERR_BAD_VALUE) << entry;
  }
  int index = 0;
  ASSERT_EQ(UF_UGFONT_add_font(table_of(part), &index, "helvet"), 0);
  ASSERT_EQ(index, 5);
  // The same number 5 that was refused above is valid now, since "helvet" took that place in the
  // table.
  mpi[82] = 5;
  EXPECT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
  // Read into a second array, so the 5 found is the part's answer and not the value just put into
  // mpi.
  int read[100];
  ASSERT_EQ(UF_DRF_ask_preferences(read, mpr, radius, diameter), 0);
  EXPECT_EQ(read[82], 5);
}

TEST_F(Nx_font_table, TheTableAndThePreferencesOpenAgainAsSaved) {
  int index = 0;
  ASSERT_EQ(UF_UGFONT_add_font(table_of(part), &index, "iso_font"), 0);
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  // The preference points at the added font, number 5, so it makes sense after opening only if the
  // table comes back with that font in it.
  mpi[88] = index;
  // 4.25 has an exact binary form, so it can be compared for equality after the round trip.
  mpr[44] = 4.25;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  const tag_t table = table_of(opened);
  ASSERT_EQ(count_of(table), 5);
  EXPECT_EQ(name_of(table, 5), "iso_font");
  int read[100];
  double read_r[70];
  ASSERT_EQ(UF_DRF_ask_preferences(read, read_r, radius, diameter), 0);
  EXPECT_EQ(read[88], 5);
  EXPECT_EQ(read_r[44], 4.25);
  // The cycle goes on from the table already found; NULL_TAG then means that no second one
  // follows.
  tag_t next = table;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(opened, UF_font_table_type, &next), 0);
  EXPECT_EQ(next, NULL_TAG) << "one table a part";
}

TEST_F(Nx_font_table, APartFileWithoutATableGetsOneWhenOpened) {
  // A part that never looked for its table saves without it, as parts
  // were written before every part had one.
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  // Makes sure the file really lacks a table; otherwise the checks below would test an ordinary
  // opening.
  ASSERT_EQ(whole(file("part")).find("font_table"), std::string::npos);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0) << nx_last_open_failure();
  const tag_t table = table_of(opened);
  ASSERT_NE(table, NULL_TAG);
  EXPECT_EQ(count_of(table), 4);
  EXPECT_EQ(name_of(table, 1), "blockfont");
  EXPECT_EQ(name_of(table, 4), "leroy");
  int index = 0;
  EXPECT_EQ(UF_UGFONT_add_font(table, &index, "greek"), 0);
  EXPECT_EQ(index, 5);
  ASSERT_EQ(UF_PART_save(), 0);
  EXPECT_NE(whole(file("part")).find("font_table"), std::string::npos);
}

TEST_F(Nx_font_table, AFileWithABadTableIsRefused) {
  // Asking for the table is what gets it saved. Without this step the file would hold no font
  // names to spoil.
  ASSERT_NE(table_of(part), NULL_TAG);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  const std::string text = whole(file("part"));
  struct Case {
    const char* what;
    const char* from;
    const char* to;
  };
  // %0A is an encoded line feed; with one on each side the search matches a whole name. "arial" is
  // a name the table does not know, and "leroy" is already its fourth font, so putting it in place
  // of the third makes it stand twice.
  const Case cases[] = {{"an unknown font", "%0Akanji%0A", "%0Aarial%0A"},
                        {"a font twice", "%0Akanji%0A", "%0Aleroy%0A"}};
  for (const Case& c : cases) {
    std::string bad = text;
    const std::size_t at = bad.find(c.from);
    // Stops the test if the file no longer spells its fonts this way, as an unspoiled copy would
    // open without error.
    ASSERT_NE(at, std::string::npos) << c.what;
    bad.replace(at, std::strlen(c.from), c.to);
    {
      // The stream lives in its own block, so it is flushed and closed before the part is opened.
      std::ofstream out(file("bad"), std::ios::binary);
      out << bad;
    }
    tag_t opened = NULL_TAG;
    UF_PART_load_status_t status{};
    EXPECT_NE(UF_PART_open(file("bad").c_str(), &opened, &status), 0) << c.what;
    UF_PART_free_load_status(&status);
    UF_PART_close_all();
  }
}

}  // namespace
