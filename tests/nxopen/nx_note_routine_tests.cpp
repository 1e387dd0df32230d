// The legacy note routines: notes from fixed rows and from Kanji codes,
// the legacy drafting parameters, an object taken out of its view
// dependency, and the UTF-8 text mode that note lines must then keep to.
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_notes.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

using Nx_note_routines = Nx_drafting_test;

// A copy of a note's text that outlives the UF buffers it was read from. The defaults stand for
// "nothing read", so a note that could not be read shows no lines, font 0 and size 0.
struct Note_text {
  std::vector<std::string> lines;
  int font = 0;
  double size = 0;
  double origin[3] = {};
};

// The fields are filled when the query answers exactly one text block; with none or several the
// result keeps its defaults, and the caller's comparison of lines then fails. Everything is copied
// before UF_DRF_free_text releases the block.
Note_text text_of(tag_t note) {
  Note_text t;
  int n = 0;
  UF_DRF_draft_aid_text_info_t* info = nullptr;
  EXPECT_EQ(UF_DRF_ask_draft_aid_text_info(note, &n, &info), 0);
  if (n == 1) {
    for (int k = 0; k < info[0].num_lines; ++k) t.lines.emplace_back(info[0].text[k]);
    t.font = info[0].text_font;
    t.size = info[0].size;
    std::memcpy(t.origin, info[0].origin, sizeof t.origin);
  }
  UF_DRF_free_text(n, &info);
  return t;
}

// Lays texts out as zero-filled rows of 133 bytes. A text of 132 bytes leaves one zero at the end
// of its row, while 133 bytes fill the row and leave no terminator, which is how the case of a row
// without its end is built.
std::vector<std::array<char, 133>> rows_of(const std::vector<std::string>& lines) {
  std::vector<std::array<char, 133>> rows(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    rows[k].fill('\0');
    std::memcpy(rows[k].data(), lines[k].data(), std::min<std::size_t>(lines[k].size(), 133));
  }
  return rows;
}

// A negative count means the number of rows handed over; another value is passed as it stands, so
// a count of 0 can be tried with a row present. The arrays lie one after another in the vector, so
// the address of the first serves as the whole table; an empty vector gives a null pointer.
int make_rows(const std::vector<std::array<char, 133>>& rows, tag_t* note, int count = -1) {
  const double origin[3] = {1, 2, 3};
  const auto* p = reinterpret_cast<const char(*)[133]>(rows.empty() ? nullptr : rows[0].data());
  return uc5540(count < 0 ? static_cast<int>(rows.size()) : count, p, origin, note);
}

// The mode is set for every case because it decides what the same bytes are worth: C0 AF makes a
// note in mode 0, while X followed by C0 AF is refused in mode 1. The mode belongs to the session,
// so it goes back to 0 after the loop.
TEST_F(Nx_note_routines, RowNotesKeepTheirRowsAndRefuseWhatNxCannotHold) {
  const std::string yen = "\xC2\xA5";   // valid UTF-8
  const std::string bad = "\xC0\xAF";   // an overlong form
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int text_mode;
    int count;  // -1: the rows given
    bool made;
  } cases[] = {
      {"two rows", {"FIRST", "SECOND ROW"}, 0, -1, true},
      {"an empty row among others", {"A", "", "C"}, 0, -1, true},
      {"a full row of 132", {std::string(132, 'x')}, 0, -1, true},
      {"bytes above 127 in the locale", {bad}, 0, -1, true},
      {"UTF-8 in UTF-8 mode", {"PRICE " + yen}, 1, -1, true},
      {"no rows", {"A"}, 0, 0, false},
      {"101 rows", std::vector<std::string>(101, "A"), 0, -1, false},
      {"a row without its end", {std::string(133, 'x')}, 0, -1, false},
      {"a control byte", {"A\tB"}, 0, -1, false},
      {"invalid UTF-8 in UTF-8 mode", {"X" + bad}, 1, -1, false},
      {"a lone continuation byte in UTF-8 mode", {"\x80"}, 1, -1, false},
      {"a cut sequence in UTF-8 mode", {"\xE4\xBA"}, 1, -1, false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(UF_TEXT_set_text_mode(c.text_mode), 0);
    // Starts at a value other than NULL_TAG, so that the check after a refusal shows the call
    // itself cleared the tag.
    tag_t note = 99;
    const int status = make_rows(rows_of(c.lines), &note, c.count);
    EXPECT_EQ(status == 0, c.made) << c.what << " status " << status;
    if (!c.made) {
      EXPECT_EQ(note, NULL_TAG) << c.what;
      continue;
    }
    const Note_text t = text_of(note);
    EXPECT_EQ(t.lines, c.lines) << c.what;
    EXPECT_EQ(t.origin[2], 3) << c.what;
  }
  ASSERT_EQ(UF_TEXT_set_text_mode(0), 0);
  EXPECT_EQ(uc5540(1, nullptr, nullptr, nullptr), UF_ERR_NULL_ARGUMENT);
}

TEST_F(Nx_note_routines, ARefusedRowNoteGivesNoTagAndTheFaultsStatus) {
  // The fault answers the first call in place of the routine, so the tag keeps its 5, unlike an
  // ordinary refusal, which sets NULL_TAG. The second call, with the same row, goes through and
  // shows that the fault was spent.
  nx_fault_set("uc5540", 1, UF_ERR_BAD_VALUE);
  tag_t note = 5;
  EXPECT_EQ(make_rows(rows_of({"A"}), &note), UF_ERR_BAD_VALUE);
  EXPECT_EQ(note, 5u) << "a faulted call touches nothing";
  EXPECT_EQ(make_rows(rows_of({"A"}), &note), 0);
  EXPECT_NE(note, NULL_TAG);
}

// The list gives the number of characters in a line, then that many codes of row times 100 plus
// cell, then the next line's number, until a 0. So {1, 402, 1, 1601, 0} is one line with 04-02 and
// one with 16-01. The code 195 means row 1, cell 95, one past the 94 cells of a row.
TEST_F(Nx_note_routines, KanjiNotesTurnRowAndCellCodesIntoUtf8Lines) {
  const double origin[3] = {5, 6, 0};
  struct Case {
    const char* what;
    std::vector<int> codes;
    int mode;
    double height, width, gap;
    std::vector<std::string> lines;  // empty: refused
  } cases[] = {
      // 16-01 is U+4E9C, 01-01 the ideographic space U+3000, 04-02 hiragana a U+3042.
      {"one line", {2, 1601, 101, 0}, 0, 3.75, 3.75, 0, {"\xE4\xBA\x9C\xE3\x80\x80"}},
      {"two lines", {1, 402, 1, 1601, 0}, 0, 2, 2, 0.5, {"\xE3\x81\x82", "\xE4\xBA\x9C"}},
      {"no end within the list", std::vector<int>(1001, 1), 0, 2, 2, 0, {}},
      {"a cell out of range", {1, 195, 0}, 0, 2, 2, 0, {}},
      {"a code without a character", {1, 9001, 0}, 0, 2, 2, 0, {}},
      {"a line of 133", [] {
         // The list is well formed apart from its length: the number 133, as many valid codes and
         // the closing 0. A refusal therefore comes from the line being too long.
         std::vector<int> v{133};
         v.insert(v.end(), 133, 1601);
         v.push_back(0);
         return v;
       }(), 0, 2, 2, 0, {}},
      {"an empty list", {0}, 0, 2, 2, 0, {}},
      {"mode not 0", {1, 1601, 0}, 1, 2, 2, 0, {}},
      {"no height", {1, 1601, 0}, 0, 0, 2, 0, {}},
      {"a negative gap", {1, 1601, 0}, 0, 2, 2, -1, {}},
  };
  for (const Case& c : cases) {
    tag_t note = 7;
    const int status = uf5505(c.codes.data(), c.mode, 1.0, 0.5, origin, 0, c.height, c.width, c.gap, &note);
    if (c.lines.empty()) {
      EXPECT_NE(status, 0) << c.what;
      EXPECT_EQ(note, NULL_TAG) << c.what;
      continue;
    }
    ASSERT_EQ(status, 0) << c.what;
    const Note_text t = text_of(note);
    EXPECT_EQ(t.lines, c.lines) << c.what;
    EXPECT_EQ(t.font, 3) << c.what << ": the font table's \"kanji\"";
    // The size follows the height argument: 3.75 for the first case and 2 for the second.
    EXPECT_DOUBLE_EQ(t.size, c.height) << c.what;
  }
}

TEST_F(Nx_note_routines, KanjiNotesSurviveASaveAndAnOpen) {
  const std::vector<int> codes = {2, 1601, 101, 0};
  const double origin[3] = {0, 0, 0};
  tag_t note = NULL_TAG;
  ASSERT_EQ(uf5505(codes.data(), 0, 1.0, 0, origin, 0, 2, 2, 0, &note), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t found = NULL_TAG;
  // The tag from before the close is not used again. The search starts from NULL_TAG and takes the
  // first drafting entity, which is enough because this test makes a single note.
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(opened, UF_drafting_entity_type, &found), 0);
  ASSERT_NE(found, NULL_TAG);
  EXPECT_EQ(text_of(found).lines, std::vector<std::string>{"\xE4\xBA\x9C\xE3\x80\x80"});
}

TEST_F(Nx_note_routines, LegacyParametersAreThePreferencesOfThePart) {
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  // uc5521 takes the four arrays as a whole, so they are first filled with the current values and
  // then two entries are changed.
  ASSERT_EQ(uc5520(mpi, mpr, radius, diameter), 0);
  mpi[30] = 9;
  mpr[44] = 7.5;
  ASSERT_EQ(uc5521(mpi, mpr, radius, diameter), 0);
  int got[100];
  double got_r[70];
  ASSERT_EQ(UF_DRF_ask_preferences(got, got_r, radius, diameter), 0);
  EXPECT_EQ(got[30], 9);
  EXPECT_EQ(got_r[44], 7.5);
  mpi[88] = 999;  // no such font
  EXPECT_EQ(uc5521(mpi, mpr, radius, diameter), UF_ERR_BAD_VALUE);
  // Reads the stored set again after the refusal: entry 88 must not have taken the 999.
  ASSERT_EQ(uc5520(got, got_r, radius, diameter), 0);
  EXPECT_NE(got[88], 999);
  // A note from rows takes them.
  tag_t note = NULL_TAG;
  ASSERT_EQ(make_rows(rows_of({"A"}), &note), 0);
  // The 7.5 is the value put in mpr[44] above, which shows that row notes take their size from
  // these parameters.
  EXPECT_EQ(text_of(note).size, 7.5);
}

TEST_F(Nx_note_routines, ANoteLeavesTheViewItDependsOn) {
  const tag_t sheet_drawing = drawing("SHT1");
  ASSERT_EQ(UF_DRAW_set_display_state(2), 0);
  tag_t note = NULL_TAG;
  ASSERT_EQ(make_rows(rows_of({"ON THE SHEET"}), &note), 0);
  // The note was made while the drawing was displayed. Going back to state 1 before asking shows
  // that its dependency on the sheet's view does not follow the display.
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
  int status = -1;
  char view[UF_OBJ_NAME_LEN + 1] = {};
  ASSERT_EQ(uc6409(note, &status, view), 0);
  ASSERT_EQ(status, 1);
  EXPECT_STREQ(view, "SHT1@0");
  // The refusals come before the call that succeeds, because they need a note that is still
  // dependent. Status 1 stands for a view that does not exist, 3 for a view the object does not
  // depend on or for no object.
  EXPECT_EQ(uc6401("NO_SUCH_VIEW", note), 1);
  EXPECT_EQ(uc6401("TOP", note), 3) << "not dependent in that view";
  EXPECT_EQ(uc6401("", NULL_TAG), 3);
  EXPECT_EQ(uc6401(nullptr, note), UF_ERR_NULL_ARGUMENT);
  ASSERT_EQ(uc6401("", note), 0);
  ASSERT_EQ(uc6409(note, &status, view), 0);
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(view, "");
  EXPECT_EQ(uc6401("", note), 0) << "nothing left to do";
  (void)sheet_drawing;
}

TEST_F(Nx_note_routines, TheTextModeIsOfTheSessionAndCountsCharactersInUtf8) {
  int mode = -1;
  ASSERT_EQ(UF_TEXT_ask_text_mode(&mode), 0);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(UF_TEXT_set_text_mode(2), UF_ERR_BAD_VALUE);
  // 45 Kanji: 135 bytes, 45 characters.
  std::string kanji;
  // Three bytes a character make 135 bytes, over the 132 allowed in mode 0, yet 45 characters are
  // well within the limit of mode 1.
  for (int k = 0; k < 45; ++k) kanji += "\xE4\xBA\x9C";
  char* lines[] = {kanji.data()};
  const double origin[3] = {0, 0, 0};
  tag_t note = NULL_TAG;
  EXPECT_EQ(UF_DRF_create_note(1, lines, origin, 0, &note), UF_ERR_BAD_VALUE) << "132 bytes in the locale";
  ASSERT_EQ(UF_TEXT_set_text_mode(1), 0);
  EXPECT_EQ(UF_DRF_create_note(1, lines, origin, 0, &note), 0) << "characters in UTF-8";
  std::string longest, longer;
  // 512 characters are 1536 bytes and are accepted, so bytes are not what is counted here; the
  // single A added to the longer text makes character 513.
  for (int k = 0; k < 512; ++k) longest += "\xE4\xBA\x9C";
  longer = longest + "A";
  char* longest_lines[] = {longest.data()};
  char* longer_lines[] = {longer.data()};
  EXPECT_EQ(UF_DRF_create_note(1, longest_lines, origin, 0, &note), 0) << "512 characters";
  EXPECT_EQ(UF_DRF_create_note(1, longer_lines, origin, 0, &note), UF_ERR_BAD_VALUE) << "513 characters";
  // The byte FF occurs nowhere in UTF-8, so this line fails on its encoding and not on its length.
  char bad[] = "\xFF";
  char* bad_lines[] = {bad};
  EXPECT_EQ(UF_DRF_create_note(1, bad_lines, origin, 0, &note), UF_ERR_BAD_VALUE);
  // A new session starts in the locale again.
  UF_PART_close_all();
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
  ASSERT_EQ(UF_TEXT_ask_text_mode(&mode), 0);
  EXPECT_EQ(mode, 0);
  // The fixture's part was closed above, so its field gets the tag of a part in the new session.
  ASSERT_EQ(UF_PART_new(file("again").c_str(), UF_PART_METRIC, &part), 0);
}

}  // namespace
