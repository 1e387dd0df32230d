// Japanese and Chinese dimension texts as UTF-8 notes: the character
// tables built from the C library's converters, Kanji pairs and CADDS
// Chinese columns turned into Unicode, line breaks of Chinese texts by
// position, the notes of mixed Chinese texts, and the note font and text
// mode set back on every way out.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "nx/writer/drafting/look/asian_tables.h"
#include "nx/writer/drafting/objects/asian_notes_ug.h"
#include "nx/writer/drafting/objects/text_notes_ug.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/note_test_support.h"
#include "tests/support/dimension2_builder.h"

namespace {

using Asian_notes = Note_writer_test;

// Encodes each code point in one to three bytes, so 0x4E9C becomes E4 BA 9C. There is no four-byte
// branch, so the codes passed in must not exceed 0xFFFF.
std::string utf8(std::initializer_list<unsigned> codes) {
  std::string s;
  for (unsigned c : codes) {
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | c >> 6);
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xE0 | c >> 12);
      s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

// The expected positions below rest on these sizes. Height 2 with line spacing 1 gives a line
// pitch of 2, and a top-justified block drops by the height. The origin is set on the finished
// record because the builder call takes no position.
Gco_dim2_stxt* stxt(const std::vector<int>& codes, const char* font, int font_id = 0, Gco_xy origin = {0, 0}) {
  Dim2_style st;
  st.height = 2;
  st.width = 2;
  st.line_spacing = 1;
  st.inter_char_spacing = 1.25;
  st.colour = 0;
  st.font_id = font_id;
  st.font_name = font;
  Gco_dim2_stxt* s = dim2_stxt_codes(codes, 1, st);
  s->origin = origin;
  return s;
}

// Gives 2 * n codes for n characters. The default pair 0x88 0x9F is the one the table test maps to
// 0x4E9C, so a text of n pairs is expected to read as that character n times.
std::vector<int> sjis_pairs(int n, int lead = 0x88, int trail = 0x9F) {
  std::vector<int> v;
  for (int k = 0; k < n; ++k) {
    v.push_back(lead);
    v.push_back(trail);
  }
  return v;
}

// Puts all the sub-texts into one text block at (20, 30), the point from which the justified Kanji
// origins are worked out. The id returned is the dimension's slot number, which the note calls
// take.
int add_text_dim(Test_block& b, const std::vector<Gco_dim2_stxt*>& s, char justification = 'l', char vjust = 'b') {
  DIMENSION2* d = create_dimension2(-2);
  Gco_char_block2* t = dim2_text_of(1, s, {20, 30, 0});
  t->params.justification = justification;
  t->params.vjustification = vjust;
  add_dim2_text(d, t);
  return add_dimension2(b, d);
}

// Integer entry 88 is the font the note writers change and must put back. EXPECT is used here and
// in text_mode because a gtest ASSERT cannot stand in a function that returns a value.
int drafting_font() {
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  EXPECT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  return mpi[88];
}
int text_mode() {
  // Starts at -1 so that a failed query cannot pass for mode 0, the value the tests want back.
  int m = -1;
  EXPECT_EQ(UF_TEXT_ask_text_mode(&m), 0);
  return m;
}

TEST(Asian_tables, HoldEveryCharacterInOrderWithTheKnownRows) {
  EXPECT_EQ(sjis_table_size, 7038);
  EXPECT_EQ(cadds_chinese_table_size, 7370);
  // The comparison is strictly less, so this proves ascending order but would let two equal
  // neighbouring codes through.
  EXPECT_TRUE(std::is_sorted(sjis_table, sjis_table + sjis_table_size,
                             [](const Sjis_table_entry& a, const Sjis_table_entry& b) { return a.code < b.code; }));
  // A lead of 0 marks a single-byte code. Byte 0x5C is the yen sign and 0x7E the overline, as in
  // JIS X 0201, while the backslash is reached only through the pair 0x81 0x5F.
  struct Sjis_row {
    int lead, trail;
    unsigned unicode;
  } sjis_rows[] = {{0x81, 0x40, 0x3000}, {0x88, 0x9F, 0x4E9C}, {0x8A, 0xA3, 0x4E7E}, {0, 0x5C, 0x00A5},
                   {0, 0x7E, 0x203E},   {0x81, 0x5F, 0x005C}, {0xFA, 0x56, 0x2032}, {0, 0xA1, 0xFF61},
                   {0, 0xDF, 0xFF9F},   {0, 0x41, 0x0041}};
  for (const Sjis_row& r : sjis_rows) {
    // Cleared for each row, so a lookup that writes nothing cannot pass with the character of the
    // row before.
    uint16_t u = 0;
    EXPECT_EQ(sjis_to_unicode(r.lead, r.trail, &u), 0) << std::hex << r.lead << " " << r.trail;
    EXPECT_EQ(u, r.unicode) << std::hex << r.lead << " " << r.trail;
  }
  // Every double-byte entry is a JIS X 0208 character: its row and cell
  // lie in 1 to 94.
  int doubles = 0;
  for (int k = 0; k < sjis_table_size; ++k) {
    // Single bytes have no row and cell, and 0xFA56 lies outside the 94 by 94 grid, so both are
    // left out of the range check and the count.
    if (sjis_table[k].code < 0x100 || sjis_table[k].code == 0xFA56) continue;
    ++doubles;
    int row = static_cast<int>(sjis_table[k].code >> 8), cell = static_cast<int>(sjis_table[k].code & 0xFF);
    // Overwrites its two arguments, lead byte to row and trail byte to cell. In JIS X 0208 the
    // pair 0x88 0x9F is row 16, cell 1.
    sjis_to_kuten(row, cell);
    ASSERT_TRUE(row >= 1 && row <= 94 && cell >= 1 && cell <= 94) << std::hex << sjis_table[k].code;
  }
  // This is the full number of characters in JIS X 0208. The other 7038 - 6879 = 159 entries are
  // the ones skipped above.
  EXPECT_EQ(doubles, 6879);
  // Font 97, column 32 shares GB code 0x2121 with font 96, column 1, yet gives a plain space
  // instead of 0x3000. The Unicode value therefore cannot be worked out from the GB code alone.
  struct Chinese_row {
    int font, column;
    unsigned gb, unicode;
  } chinese_rows[] = {{96, 1, 0x2121, 0x3000},   {101, 17, 0x3432, 0x5E8A}, {127, 149, 0x777E, 0x9F44},
                      {97, 32, 0x2121, 0x0020},  {-160, 1, 0x2121, 0x3000}};
  for (const Chinese_row& r : chinese_rows) {
    uint16_t u = 0;
    EXPECT_EQ(cadds_chinese_to_unicode(r.font, r.column, &u), 0) << r.font << " " << r.column;
    EXPECT_EQ(u, r.unicode) << r.font << " " << r.column;
    // The lookup accepts a font number that has gone negative, but the table holds only the
    // positive form: -160 + 256 = 96. The search needs the same shift to find the entry.
    const int font = r.font < 0 ? r.font + 256 : r.font;
    const auto* e = std::find_if(cadds_chinese_table, cadds_chinese_table + cadds_chinese_table_size,
                                 [&](const Cadds_chinese_table_entry& x) { return x.font == font && x.column == r.column; });
    // Must stop the test here, since the next check reads through the pointer and the end of the
    // table is no entry.
    ASSERT_NE(e, cadds_chinese_table + cadds_chinese_table_size);
    EXPECT_EQ(e->gb, r.gb);
  }
  // The GB codes 0x2124 and 0x212A take the Unicode mapping's characters.
  for (int k = 0; k < cadds_chinese_table_size; ++k) {
    // The whole table is walked because a GB code can stand at more than one position, as 0x2121
    // does.
    if (cadds_chinese_table[k].gb == 0x2124) {
      EXPECT_EQ(cadds_chinese_table[k].unicode, 0x30FBu);
    }
    if (cadds_chinese_table[k].gb == 0x212A) {
      EXPECT_EQ(cadds_chinese_table[k].unicode, 0x2015u);
    }
    // No entry may carry a GB code in this range, both ends included.
    EXPECT_FALSE(cadds_chinese_table[k].gb >= 0x2924 && cadds_chinese_table[k].gb <= 0x296F);
  }
  // Positions left out of the fonts.
  uint16_t u = 0;
  // A result of 1 means the position holds no character. Columns 138 and 150 of font 127 are
  // refused although column 149 of the same font is valid, so the gaps have to be known position
  // by position.
  for (auto [font, column] : {std::pair{96, 10}, {96, 110}, {98, 50}, {99, 100}, {127, 138}, {127, 150}, {114, 203}})
    EXPECT_EQ(cadds_chinese_to_unicode(font, column, &u), 1) << font << " " << column;
  EXPECT_EQ(sjis_to_unicode(0x85, 0x40, &u), 1) << "row 9 holds no character";
}

TEST_F(Asian_notes, KanjiTextsBecomeOneUtf8RowInTheKanjiFont) {
  const std::string a = utf8({0x4E9C});
  struct Case {
    const char* what;
    std::vector<int> codes;
    char h, v;
    std::string row;
    double x, y;
    const char* warning;
  } cases[] = {
      {"7 codes give 3 characters", sjis_pairs(3), 'l', 'b', repeat(a, 3), 20, 30, nullptr},
      {"600 characters: the first 512 and the warning", sjis_pairs(600), 'l', 'b', repeat(a, 512), 20, 30,
       "ERROR : Max length of Kanji string (512) exceeded (600) - truncated\n"},
      {"a pair without a character: the replacement character", {0x88, 0x9F, 0x85, 0x40}, 'l', 'b',
       a + utf8({0xFFFD}), 20, 30, "Error locating unicode for sjis '0x8540'\n"},
      // Right and top: x less (gap + width) * 2 + width, y less the height.
      {"right and top justified", sjis_pairs(2), 'r', 't', repeat(a, 2), 20 - (2.0 * 2 + 2), 28, nullptr},
  };
  // A lone lead byte makes 7 codes. The expected row still has three characters, so the odd code
  // at the end is dropped without failing the note.
  cases[0].codes.push_back(0x88);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block b;
    nxw::add_design(b);
    const int id = add_text_dim(b, {stxt(c.codes, "KANJI")}, c.h, c.v);
    nxw::tag(b, id, "JP");
    const int font = drafting_font();
    // The progress text grows from case to case. Searching from this offset keeps a warning of an
    // earlier case from satisfying a later one.
    const std::size_t before = progress_text().size();
    tag_t note = NULL_TAG;
    ASSERT_EQ(create_kanji_note_ug(b.slots(), b.count(), id, -1, note), 0) << progress_text().substr(before);
    const Read_note n = read_note(note);
    EXPECT_EQ(n.lines, std::vector<std::string>{c.row});
    // The number is 3 in every round, so later notes have to find the font already in the table
    // instead of adding it again.
    EXPECT_EQ(n.font, 3) << "kanji";
    EXPECT_EQ(n.name, "JP#1");
    // For the right and top justified case this is 20 - 6 = 14 in x and 30 - 2 = 28 in y. The
    // other cases keep the block origin.
    EXPECT_NEAR(n.origin[0], c.x, 1e-9);
    EXPECT_NEAR(n.origin[1], c.y, 1e-9);
    if (c.warning) {
      EXPECT_NE(progress_text().find(c.warning, before), std::string::npos);
    }
    EXPECT_EQ(drafting_font(), font) << "the font entry set back";
    EXPECT_EQ(text_mode(), 0) << "the locale again";
  }
}

TEST_F(Asian_notes, ChineseTextsBreakLinesByPosition) {
  const std::vector<int> two = {1, 2};
  Test_block b;
  nxw::add_design(b);
  // The second sub-text two pitches (height 2, spacing 1) below the first.
  const int id = add_text_dim(b, {stxt(two, "chinese", 96, {20, 30}), stxt({17}, "chinese", 101, {20, 26})});
  nxw::tag(b, id, "CN");
  tag_t note = NULL_TAG;
  ASSERT_EQ(create_chinese_note_ug(b.slots(), b.count(), id, -1, note), 0) << progress_text();
  uint16_t first = 0, second = 0;
  ASSERT_EQ(cadds_chinese_to_unicode(96, 2, &second), 0);
  ASSERT_EQ(cadds_chinese_to_unicode(96, 1, &first), 0);
  const Read_note n = read_note(note);
  // The sub-text at y 26 lies two pitches of 2 below the one at y 30, and it starts the next row
  // with no empty row between them.
  EXPECT_EQ(n.lines, (std::vector<std::string>{utf8({first, second}), utf8({0x5E8A})}));
  EXPECT_EQ(n.font, 2) << "chinesef";
  EXPECT_EQ(n.name, "CN#1");
  // One break: the block origin one line pitch lower.
  EXPECT_NEAR(n.origin[1], 30 - 2, 1e-9);
  EXPECT_EQ(text_mode(), 0);
}

TEST_F(Asian_notes, AMixedBlockGivesANoteForEverySubText) {
  Test_block b;
  nxw::add_design(b);
  // All three sub-texts stand on the same height, so no line break separates them. The SIMPLEX
  // text in the middle is what makes the block mixed and gives each sub-text its own note.
  const int id = add_text_dim(b, {stxt({1}, "chinese", 96, {5, 5}), stxt(codes_of("AB"), "SIMPLEX", 0, {15, 5}),
                                  stxt({17}, "chinese_KANSI", 101, {25, 5})});
  nxw::tag(b, id, "MIX");
  tag_t last = NULL_TAG;
  ASSERT_EQ(create_chinese_note_ug(b.slots(), b.count(), id, -1, last), 0) << progress_text();
  const std::vector<Read_note> notes = work_part_notes();
  // Has to stop the test on a wrong count, because the checks below index the first three notes.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].lines, std::vector<std::string>{utf8({0x3000})});
  EXPECT_EQ(notes[0].name, "MIX#1");
  EXPECT_EQ(notes[0].font, 2);
  EXPECT_EQ(notes[1].lines, std::vector<std::string>{"AB"});
  // The non-Chinese note is named after its own tag and uses up no number, so the next Chinese
  // note is MIX#2 and not MIX#3.
  EXPECT_EQ(notes[1].name, "ENT" + std::to_string(notes[1].tag));
  EXPECT_EQ(notes[2].lines, std::vector<std::string>{utf8({0x5E8A})});
  EXPECT_EQ(notes[2].name, "MIX#2");
  EXPECT_EQ(notes[2].font, 3) << "a chinese_KAN sub-text in the kanji font";
  EXPECT_DOUBLE_EQ(notes[2].origin[0], 25);
  // With several notes made, the output tag is that of the last one.
  EXPECT_EQ(last, notes[2].tag);
  EXPECT_NE(progress_text().find("<WARNING> - Non-chinese text in chinese text string\n"), std::string::npos);
}

TEST_F(Asian_notes, AChineseBlockOver132CharactersIsCut) {
  Test_block b;
  nxw::add_design(b);
  const int id = add_text_dim(b, {stxt(std::vector<int>(140, 1), "chinese", 96, {20, 30})});
  tag_t note = NULL_TAG;
  ASSERT_EQ(create_chinese_note_ug(b.slots(), b.count(), id, -1, note), 0);
  // The limit counts characters and not bytes: 132 of the 140 are kept, which is 396 bytes of
  // UTF-8. Cutting the text is no failure, so the call still returns 0.
  EXPECT_EQ(read_note(note).lines, std::vector<std::string>{repeat(utf8({0x3000}), 132)});
  EXPECT_NE(progress_text().find("has > 132 characters - truncated"), std::string::npos);
}

TEST_F(Asian_notes, FailuresSetTheFontTheTextModeAndTheWcsBack) {
  struct Case {
    const char* what;
    const char* routine;
    // Which call of the routine fails, counted from 1.
    int call;
    bool kanji;
    bool error_flag;
    const char* message;
  } cases[] = {
      {"the Kanji note refused", "UF_DRF_create_note", 1, true, true, "Error : Failure creating GCO Kanji Text 1\n"},
      {"the Chinese note refused", "UF_DRF_create_note", 1, false, true, "Error : Failure creating GCO Chinese Text 1\n"},
      {"the view dependency kept", "uc6401", 1, true, true, "removing view dependency"},
      {"the preferences of the note refused", "UF_DRF_set_preferences", 1, false, true,
       "UF_DRF_set_preferences before Chinese Note create"},
      // The font's name not read, then not added: no error flag.
      {"the kanji font cannot be added", "UF_UGFONT_add_font", 1, true, false,
       "Error - unable to add 'kanji' font to font table\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block b;
    nxw::add_design(b);
    const int id = c.kanji ? add_text_dim(b, {stxt(sjis_pairs(2), "KANJI")}) : add_text_dim(b, {stxt({1}, "chinese", 96)});
    // The settings are read before any fault is set, since these helpers call NX routines
    // themselves.
    const int font = drafting_font();
    const tag_t wcs_before = wcs();
    const int systems = csys_count();
    // Cleared in each round, as the case before may have left it at 1.
    run_error_flag = 0;
    // Two faults are needed here. The failed name query leads the writer to try adding the font,
    // and only then can the fault on the add be reached.
    if (std::string(c.routine) == "UF_UGFONT_add_font") nx_fault_set("UF_UGFONT_ask_font_name", 3, UF_ERR_BAD_VALUE);
    nx_fault_set(c.routine, c.call, UF_ERR_BAD_VALUE);
    tag_t note = NULL_TAG;
    const int result = c.kanji ? create_kanji_note_ug(b.slots(), b.count(), id, -1, note)
                               : create_chinese_note_ug(b.slots(), b.count(), id, -1, note);
    // Switched off before the checks, so that reading the font, the mode and the coordinate
    // systems back cannot hit a fault.
    nx_faults_off();
    EXPECT_EQ(result, -1);
    // The result is -1 in every case, but the font that cannot be added leaves the error flag at
    // 0.
    EXPECT_EQ(run_error_flag, c.error_flag ? 1 : 0);
    EXPECT_NE(progress_text().find(c.message), std::string::npos);
    EXPECT_EQ(drafting_font(), font);
    EXPECT_EQ(text_mode(), 0);
    EXPECT_EQ(wcs(), wcs_before);
    // An equal count shows that no temporary coordinate system stays behind in the part.
    EXPECT_EQ(csys_count(), systems);
  }
}

TEST_F(Asian_notes, ChineseNewLinesMoveTheReference) {
  // The counts are whole pitches of height 2 times the spacing: 4.1 / 2 gives 2, 7.9 / 4 gives 1
  // and 6.5 / 2 gives 3. Direction 'n' takes the straight distance, sqrt(36 + 64) = 10, so 5.
  // Spacing 0.5 still counts with a pitch of 2, as 5 / 2 gives 2.
  struct Row {
    char direction;
    double line_spacing;
    Gco_xy origin;
    int lines;
    // Only the coordinate along the direction moves to the sub-text's origin. With 'y' the x stays
    // 0 although the origin has 3, with 'x' the y stays 10 although the origin has 99, and 'n'
    // moves both.
    double rx, ry;  // the reference after
  } rows[] = {
      {'y', 1, {3, 10 - 4.1}, 2, 0, 10 - 4.1},
      {'y', 2, {3, 10 - 7.9}, 1, 0, 10 - 7.9},
      {'x', 1, {6.5, 99}, 3, 6.5, 10},
      {'n', 1, {6, 18}, 5, 6, 18},
      {'y', 0.5, {0, 10 - 5}, 2, 0, 5},
  };
  for (const Row& r : rows) {
    Gco_dim2_stxt* s = stxt({1}, "chinese", 96, r.origin);
    s->params.line_spacing = r.line_spacing;
    // Passed by reference and changed by the call, so every row starts again from (0, 10).
    double rx = 0, ry = 10;
    EXPECT_EQ(count_chinese_new_lines(r.direction, s, rx, ry), r.lines) << r.direction << " " << r.origin.y;
    EXPECT_DOUBLE_EQ(rx, r.rx);
    EXPECT_DOUBLE_EQ(ry, r.ry);
    // This sub-text never joins a dimension, so the test has to free it itself.
    free_dimension2_stxt(&s);
  }
}

}  // namespace
