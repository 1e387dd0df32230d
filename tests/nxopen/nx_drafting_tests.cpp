// Drafting preferences, the legacy pair, notes and the font table, and
// patterns placed from pattern part files.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

using Nx_drafting = Nx_drafting_test;

// Exercises drafting preferences as the source of what notes look like, then patterns placed from
// a part file. Preferences bundles the four arrays that the preference calls take together, so a
// test can read a valid set, change one entry and set it back. A note takes the preferences in
// force when it is made and from then on holds its own. The pattern tests rely on a set-up that
// saves and closes symbol.prt before any placement and makes the fixture's part current again.
struct Preferences {
  int mpi[100];
  double mpr[70];
  char radius[27];
  char diameter[27];
};

// Reads the current preferences. A failed call is reported with EXPECT, since ASSERT cannot be
// used in a function that returns a value; the arrays start zeroed.
Preferences ask() {
  Preferences p{};
  EXPECT_EQ(UF_DRF_ask_preferences(p.mpi, p.mpr, p.radius, p.diameter), 0);
  return p;
}

TEST_F(Nx_drafting, PreferencesAreKeptWhenTheirCodesHold) {
  // The set starts from what the session holds, so the entries a test leaves alone are valid ones.
  Preferences p = ask();
  EXPECT_EQ(p.mpi[88], 1);
  EXPECT_GT(p.mpr[44], 0);
  for (int k : {43, 46, 49, 52, 55, 58, 80, 83, 86, 89}) p.mpi[k] = 3;  // a width code of 2, plus 1
  p.mpr[32] = 5;
  std::strcpy(p.radius, "R");
  ASSERT_EQ(UF_DRF_set_preferences(p.mpi, p.mpr, p.radius, p.diameter), 0);
  const Preferences read = ask();
  EXPECT_EQ(read.mpi[89], 3);
  EXPECT_EQ(read.mpr[32], 5);
  EXPECT_STREQ(read.radius, "R");
  struct Case {
    const char* what;
    int index;
    int value;
  };
  // The index picks the entry and the value breaks it. Width entries hold the code plus 1, so 4
  // means code 3 and 15 means code 14, both refused, while the 3 set above for code 2 is kept.
  const Case bad[] = {{"colour 0", 41, 0}, {"colour 217", 87, 217}, {"line font 12", 42, 12},
                      {"character font 5", 88, 5}, {"width 4", 43, 4}, {"width 15", 89, 15}};
  for (const Case& c : bad) {
    // Every case changes a new copy of the valid set, so the refusal can come only from that one
    // entry.
    Preferences changed = read;
    changed.mpi[c.index] = c.value;
    EXPECT_EQ(UF_DRF_set_preferences(changed.mpi, changed.mpr, changed.radius, changed.diameter), UF_ERR_BAD_VALUE)
        << c.what;
  }
  Preferences no_size = read;
  no_size.mpr[36] = 0;
  EXPECT_EQ(UF_DRF_set_preferences(no_size.mpi, no_size.mpr, no_size.radius, no_size.diameter), UF_ERR_BAD_VALUE);
  Preferences long_text = read;
  // Fills all 27 characters and leaves no terminating null, so the text has no end inside its
  // array.
  std::memset(long_text.diameter, 'D', sizeof long_text.diameter);
  EXPECT_EQ(UF_DRF_set_preferences(long_text.mpi, long_text.mpr, long_text.radius, long_text.diameter),
            UF_ERR_BAD_VALUE);
  // Entry 41 is the one the first case tried to set to 0.
  EXPECT_EQ(ask().mpi[41], read.mpi[41]) << "a refused set changed the preferences";
  double a[5], b[5];
  // The pair is read before it is written, so only b[0] differs from values already in force.
  ASSERT_EQ(uf5523(a, b), 0);
  b[0] = 15;
  ASSERT_EQ(uf5524(a, b), 0);
  double a2[5], b2[5];
  ASSERT_EQ(uf5523(a2, b2), 0);
  EXPECT_EQ(b2[0], 15);
}

TEST_F(Nx_drafting, ANoteKeepsItsTextOriginAndPreferencesAndNamesItsFont) {
  Preferences p = ask();
  p.mpi[88] = 2;
  p.mpr[44] = 2.5;
  // Must come before the note is made: the font 2 and size 2.5 read back below are taken from the
  // preferences at that moment.
  ASSERT_EQ(UF_DRF_set_preferences(p.mpi, p.mpr, p.radius, p.diameter), 0);
  char first[] = "TITLE", second[] = "<W1@VALUE>";
  char* lines[] = {first, second};
  const double origin[3] = {10, 20, 0};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(2, lines, origin, 0, &note), 0);
  int count = 0;
  UF_DRF_draft_aid_text_info_t* info = nullptr;
  ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(note, &count, &info), 0);
  // The two lines come back as one text entry with num_lines 2, not as two entries.
  ASSERT_EQ(count, 1);
  ASSERT_EQ(info[0].num_lines, 2);
  EXPECT_STREQ(info[0].text[1], "<W1@VALUE>");
  EXPECT_EQ(info[0].text_font, 2);
  EXPECT_EQ(info[0].size, 2.5);
  // Frees the texts and sets the pointer to null, so info can be used for the next query.
  ASSERT_EQ(UF_DRF_free_text(count, &info), 0);
  EXPECT_EQ(info, nullptr);
  double at[3];
  ASSERT_EQ(UF_DRF_ask_origin(note, at), 0);
  EXPECT_EQ(at[1], 20);
  tag_t table = NULL_TAG;
  // Starting from NULL_TAG, the cycle gives the part's first font table.
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_font_table_type, &table), 0);
  ASSERT_NE(table, NULL_TAG);
  char* name = nullptr;
  ASSERT_EQ(UF_UGFONT_ask_font_name(table, 2, &name), 0);
  EXPECT_STREQ(name, "chinesef");
  // The name was allocated by the call and belongs to the caller.
  UF_free(name);
  EXPECT_EQ(UF_UGFONT_ask_font_name(table, 5, &name), UF_ERR_BAD_VALUE);
  // The note keeps its own preferences.
  Preferences own{};
  ASSERT_EQ(UF_DRF_ask_object_preferences(note, own.mpi, own.mpr, own.radius, own.diameter), 0);
  EXPECT_EQ(own.mpi[88], 2);
  // Changes the note only: its font becomes 3 while the part's preferences stay at 2.
  own.mpi[88] = 3;
  ASSERT_EQ(UF_DRF_set_object_preferences(note, own.mpi, own.mpr, own.radius, own.diameter), 0);
  EXPECT_EQ(ask().mpi[88], 2) << "the part's preferences stay";
  ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(note, &count, &info), 0);
  EXPECT_EQ(info[0].text_font, 3);
  UF_DRF_free_text(count, &info);
  // A line break inside a line is refused; separate lines have to be separate entries of the
  // array.
  char bad_line[] = "A\nB";
  char* bad[] = {bad_line};
  EXPECT_EQ(UF_DRF_create_note(1, bad, origin, 0, &note), UF_ERR_BAD_VALUE);
  // The array is valid here, so the refusal comes from the count of 0.
  EXPECT_EQ(UF_DRF_create_note(0, lines, origin, 0, &note), UF_ERR_BAD_VALUE);
  // A curve has no drafting origin, so the tag is refused for its class.
  EXPECT_EQ(UF_DRF_ask_origin(line(0, 0, 1, 1), at), UF_ERR_WRONG_CLASS);
}

// Adds a small pattern part to the drafting fixture, ready on disk for each test. The base set-up
// runs first because it supplies the part and the folder used here.
class Nx_patterns : public Nx_drafting_test {
 protected:
  void SetUp() override {
    Nx_drafting_test::SetUp();
    tag_t symbol = NULL_TAG;
    ASSERT_EQ(UF_PART_new(file("symbol").c_str(), UF_PART_METRIC, &symbol), 0);
    // Gives the pattern part one object to show.
    point(0, 0, 0);
    ASSERT_EQ(UF_PART_save(), 0);
    // Closed after saving, so the placements below start with the pattern part on disk and not
    // loaded.
    ASSERT_EQ(UF_PART_close(symbol, 0, 1), 0);
    // Making the pattern part moved the session to it; without this step the tests would not be
    // working in part.
    ASSERT_EQ(UF_PART_set_display_part(part), 0);
  }
  // Thirteen values: a 3 x 3 identity matrix by rows, the origin and the scale. placed_at(-5, 0,
  // -2) gives 1 0 0, 0 1 0, 0 0 1, then -5 0 0, then -2.
  static std::array<double, 13> placed_at(double x, double y, double scale) {
    return {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, 0, scale};
  }
};

TEST_F(Nx_patterns, APatternPartPlacedTwiceGivesTwoPatternsWhoseMarkersGoOff) {
  // A negative scale is accepted; it is a scale of 0 that ARefusedPlacementMakesNoPattern sees
  // refused.
  const auto first = placed_at(10, 20, 1), second = placed_at(-5, 0, -2);
  tag_t p1 = NULL_TAG, p2 = NULL_TAG;
  ASSERT_EQ(uc5823("symbol.prt", nullptr, 1, first.data(), &p1), 0);
  ASSERT_EQ(uc5823("symbol.prt", "", 2, second.data(), &p2), 0);
  ASSERT_NE(p1, p2);
  char name[UF_OBJ_NAME_LEN + 1], file_name[257];
  int dependent = -1, layer = 0, retrieved = 0;
  ASSERT_EQ(uc5822(p2, name, file_name, &dependent, &layer, &retrieved), 0);
  // Until it is named, a pattern answers with its file's name without the extension; after
  // UF_OBJ_set_name below it answers with the given name.
  EXPECT_STREQ(name, "symbol");
  EXPECT_STREQ(file_name, "symbol.prt");
  EXPECT_EQ(dependent, 0);
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(retrieved, 0) << "the pattern part can be read";
  std::array<double, 13> placement{};
  // The placement is an optional last argument, left out in the other calls. It is compared
  // exactly, so it must come back without rounding.
  ASSERT_EQ(uc5822(p2, name, file_name, &dependent, &layer, &retrieved, placement.data()), 0);
  EXPECT_EQ(placement, second) << "the placement as made";
  int origin = 0, label = 0, boundary = 0;
  ASSERT_EQ(UF_PATT_ask_params(p1, &origin, &label, &boundary), 0);
  EXPECT_EQ(origin, 1);
  ASSERT_EQ(UF_PATT_set_params(p1, 0, 0, 0), 0);
  ASSERT_EQ(UF_PATT_ask_params(p1, &origin, &label, &boundary), 0);
  // One sum checks that all three markers are off.
  EXPECT_EQ(origin + label + boundary, 0);
  ASSERT_EQ(UF_PATT_ask_params(p2, &origin, &label, &boundary), 0);
  EXPECT_EQ(origin, 1) << "the other placement keeps its markers";
  // Marker flags are 0 or 1; a 2 is refused.
  EXPECT_EQ(UF_PATT_set_params(p1, 2, 0, 0), UF_ERR_BAD_VALUE);
  ASSERT_EQ(UF_OBJ_set_name(p2, "MANU_TEXT"), 0);
  ASSERT_EQ(uc5822(p2, name, file_name, &dependent, &layer, &retrieved), 0);
  EXPECT_STREQ(name, "MANU_TEXT");
  ASSERT_EQ(UF_OBJ_set_layer(p2, 30), 0);
  ASSERT_EQ(uc5822(p2, name, file_name, &dependent, &layer, &retrieved), 0);
  EXPECT_EQ(layer, 30);
  const std::vector<tag_t> in_top = shown(view("TOP"));
  EXPECT_NE(std::find(in_top.begin(), in_top.end(), p1), in_top.end()) << "a model pattern shows in model views";
}

TEST_F(Nx_patterns, APatternWhosePartFileIsGoneIsNotAvailable) {
  const auto at = placed_at(0, 0, 1);
  tag_t p = NULL_TAG;
  ASSERT_EQ(uc5823("symbol.prt", nullptr, 1, at.data(), &p), 0);
  // The file goes after the placement, so the pattern still exists and answers. Its retrieved
  // value is then 1, where 0 means the file can be read.
  ASSERT_EQ(std::remove(file("symbol").c_str()), 0);
  char name[UF_OBJ_NAME_LEN + 1], file_name[257];
  int dependent = 0, layer = 0, retrieved = 0;
  ASSERT_EQ(uc5822(p, name, file_name, &dependent, &layer, &retrieved), 0);
  EXPECT_EQ(retrieved, 1);
}

TEST_F(Nx_patterns, ARefusedPlacementMakesNoPattern) {
  const auto good = placed_at(0, 0, 1);
  auto skewed = good;
  // The first row becomes (1, 0.5, 0): it is no longer of length 1, and its product with the
  // second row is 0.5 instead of 0.
  skewed[1] = 0.5;
  const auto flat = placed_at(0, 0, 0);
  // A value other than NULL_TAG, so the check after the refusals shows that the output was
  // cleared.
  tag_t p = 7;
  EXPECT_EQ(uc5823("missing.prt", nullptr, 1, good.data(), &p), UF_ERR_FILE);
  EXPECT_EQ(uc5823("symbol.prt", nullptr, 1, skewed.data(), &p), UF_ERR_NOT_ORTHONORMAL);
  EXPECT_EQ(uc5823("symbol.prt", nullptr, 1, flat.data(), &p), UF_ERR_BAD_VALUE);
  EXPECT_EQ(uc5823("symbol.prt", nullptr, 3, good.data(), &p), UF_ERR_BAD_VALUE);
  // An unknown view name gives the plain status 1, not one of the UF_ERR codes.
  EXPECT_EQ(uc5823("symbol.prt", "NOVIEW", 1, good.data(), &p), 1);
  EXPECT_EQ(p, NULL_TAG);
  tag_t any = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_pattern_type, &any), 0);
  EXPECT_EQ(any, NULL_TAG);
}

TEST_F(Nx_patterns, APatternPlacedInDrawingStateBelongsToTheSheet) {
  drawing("D1");
  // The display state at the moment of placing decides the owner, so it is set to 2 before the
  // call and back to 1 after it.
  ASSERT_EQ(UF_DRAW_set_display_state(2), 0);
  const auto at = placed_at(0, 0, 1);
  tag_t p = NULL_TAG;
  ASSERT_EQ(uc5823("symbol.prt", nullptr, 1, at.data(), &p), 0);
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
  // The whole list is compared: the sheet view shows this pattern and nothing else.
  EXPECT_EQ(shown(view("D1@0")), std::vector<tag_t>{p});
  char name[UF_OBJ_NAME_LEN + 1], file_name[257];
  int dependent = 0, layer, retrieved;
  ASSERT_EQ(uc5822(p, name, file_name, &dependent, &layer, &retrieved), 0);
  EXPECT_EQ(dependent, 1);
}

}  // namespace
