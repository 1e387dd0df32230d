// The text row writers: the main text of an associative dimension with its
// text position code and warnings, the plain writer's stacks, frames and
// row breaks, the framed writer's frame codes from frame markers, and the
// closing of open sequences.
#include <cstring>
#include <string>
#include <vector>

#include "nx/writer/drafting/look/text_rows_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "tests/nx_write/dim_text_fixture.h"

namespace {

using Rows = char[UG_TEXT_ROWS][UG_TEXT_ROW_SIZE];

const Text_spec value_25{.type = 1, .stxts = {{.chars = "25", .x = 10, .y = 0}}, .x = 10, .y = 0};

Text_spec one(int type, const char* chars, double x, double y) {
  return {.type = type, .stxts = {{.chars = chars, .x = x, .y = y}}, .x = x, .y = y};
}

const char* const ignored = "Warning TEXT ignored - for associative Dimension";

class Text_rows_writers : public Dim_text_test {
 protected:
  // The main text of the dimension: its rows, rows used and position code.
  std::string main_rows(const std::vector<Text_spec>& texts, int* used, int* code) {
    DIMENSION2* d = make_dimension(texts);
    Rows rows = {};
    double x = -1, y = -1;
    EXPECT_EQ(wr_assoc_dim_text_rows_ug(d, UG_TEXT_ROWS, used, code, rows, &x, &y), 0);
    free_dimension2(&d);
    return joined_rows(rows, *used);
  }
};

struct Main_case {
  const char* name;
  bool qzd;
  std::vector<Text_spec> texts;
  std::string rows;
  int used;
  int code;
  std::vector<std::string> warnings;
};

TEST_F(Text_rows_writers, TheMainTextWriterBreaksRowsAndPlacesTheTexts) {
  std::vector<Text_spec> eleven;
  std::string ten_rows;
  for (int k = 0; k < 11; ++k) {
    const std::string v = "V" + std::to_string(k);
    eleven.push_back({.type = 1, .stxts = {{.chars = v, .x = 5.0 * k}}});
    if (k < 10) ten_rows += (k ? "|" : "") + v;
  }
  const std::vector<Main_case> cases = {
      {"two before texts share a row", false, {value_25, one(6, "2X", 0, 0), one(6, "R", 5, 0)}, "25|2XR", 2, 4, {}},
      {"a before then an after starts a new row", false, {value_25, one(6, "2X", 0, 0), one(7, "H7", 20, 0)},
       "25|2X|H7", 3, 5, {}},
      {"a text on another line leaves a blank row", false, {value_25, one(9, "A", 10, 10)}, "25||A", 3, 3, {}},
      {"under qzd the empty row is reused", true, {value_25, one(9, "A", 10, 10)}, "25<C><F>|A<C><F>", 2, 3, {}},
      {"an upper limit under qzd", true, {value_25, one(22, "1.5", 20, 0)}, "25<C><F>|<C1.500><H>1.5<H><C>", 2, 2, {}},
      {"a lower limit under qzd", true, {value_25, one(23, "0.5", 20, 0)}, "25<C><F>|<C1.500><L>0.5<L><C>", 2, 2, {}},
      {"a limit without qzd is plain text", false, {value_25, one(22, "1.5", 20, 0)}, "25|1.5", 2, 2, {}},
      {"relative sub-texts after the first start rows",
       false,
       {{.type = 1, .stxts = {{.chars = "25", .x = 10}, {.chars = "X", .x = 10, .y = -5}}, .x = 10}},
       "25|X",
       2,
       0,
       {}},
      {"a font other than the first sub-text's is set back", false,
       {{.type = 1, .stxts = {{.chars = "25", .x = 10}, {.chars = "B", .x = 14, .origin_in_use = 1, .font_id = 4}}}},
       "25" + font_code(4) + "B<C><F>", 1, 0, {}},
      {"an insert text is written and warned of", false, {value_25, one(8, "I", 20, 0)}, "25|I", 2, 0,
       {"Warning INSERT TEXT ignored - for associative Dimension"}},
      {"rows past the tenth are dropped", false, eleven, ten_rows, 10, 0, {ignored}},
  };
  for (const Main_case& c : cases) {
    set_qzd(c.qzd);
    new_progress();
    int used = -1, code = -1;
    EXPECT_EQ(main_rows(c.texts, &used, &code), c.rows) << c.name;
    EXPECT_EQ(used, c.used) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(ignored_warnings(new_progress()), c.warnings) << c.name;
  }
}

TEST_F(Text_rows_writers, APieceThatDoesNotFitItsRowIsDroppedWhole) {
  // 128 characters, then a centre line (8 characters) that would pass 132,
  // then one that would fit: the rest of the sub-text goes with the piece.
  const std::string chars = std::string(128, 'A') + "\x87" + "B";
  int used = 0, code = 0;
  EXPECT_EQ(main_rows({{.type = 1, .stxts = {{.chars = chars}}}}, &used, &code), std::string(128, 'A'));
  EXPECT_NE(new_progress().find("Warning : GCO Dimension Text has > 132 Characters in line 0\n"), std::string::npos);
}

TEST_F(Text_rows_writers, TheTextPositionCodeOfTheFourCounts) {
  struct Count_case {
    int before, after, above, below, code;
  };
  const Count_case counts[] = {
      {0, 0, 0, 1, 1}, {0, 1, 0, 3, 1}, {0, 0, 1, 1, 6}, {1, 0, 2, 1, 6}, {0, 0, 1, 0, 3}, {1, 0, 2, 0, 3},
      {1, 1, 0, 0, 5}, {1, 1, 1, 1, 5}, {1, 0, 0, 1, 6}, {2, 0, 1, 1, 6}, {1, 0, 0, 0, 4}, {2, 0, 1, 0, 4},
      {0, 1, 0, 0, 2}, {0, 2, 1, 1, 2}, {0, 0, 0, 0, 0},
  };
  for (const Count_case& c : counts)
    EXPECT_EQ(ug_text_position_code(c.before, c.after, c.above, c.below), c.code)
        << c.before << "/" << c.after << "/" << c.above << "/" << c.below;

  // Through the writer: the code of the dimension's texts and a warning for
  // each text NX cannot place at it.
  struct Type_case {
    std::vector<int> types;
    int code;
    std::vector<std::string> warnings;
  };
  const std::string w = " ignored - for associative Dimension";
  const Type_case cases[] = {
      {{6}, 4, {}},
      {{4, 9}, 4, {"Warning ABOVE TEXT" + w}},
      {{16, 10}, 6, {"Warning DUAL_BEFORE TEXT ignored -for associative Dimension"}},
      {{7, 10}, 2, {"Warning BELOW TEXT" + w}},
      {{5, 9, 10}, 6, {"Warning AFTER/SUFFIX TEXT" + w}},
      {{17, 19}, 2, {"Warning DUAL_ABOVE TEXT" + w}},
      {{20}, 1, {}},
      {{20, 6}, 6, {}},
      {{9, 19, 4}, 3, {"Warning BEFORE/PREFIX TEXT" + w}},
      {{18, 8}, 0, {"Warning DUAL_INSERT TEXT" + w, "Warning INSERT TEXT" + w}},
      {{10, 22}, 2, {"Warning BELOW TEXT" + w}},
      {{23, 6, 20}, 5, {"Warning DUAL_BELOW TEXT" + w}},
      {{16, 17}, 5, {}},
      {{17}, 2, {}},
      {{4, 19, 10}, 6, {}},
      {{5, 6, 9, 19}, 5, {"Warning ABOVE TEXT" + w, "Warning DUAL_ABOVE TEXT" + w}},
  };
  for (const Type_case& c : cases) {
    std::vector<Text_spec> texts = {value_25};
    double x = 20;
    for (int type : c.types) texts.push_back(one(type, "T", x += 5, 0));
    new_progress();
    int used = 0, code = -1;
    main_rows(texts, &used, &code);
    std::string name;
    for (int type : c.types) name += std::to_string(type) + " ";
    EXPECT_EQ(code, c.code) << name;
    EXPECT_EQ(ignored_warnings(new_progress()), c.warnings) << name;
  }
}

TEST_F(Text_rows_writers, TheMainTextWriterSetsTheAppendedTextPreferences) {
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  Text_spec after = one(7, "H7", 20, 0);
  after.stxts[0].height = 2.0;
  int used = 0, code = 0;
  main_rows({value_25, after}, &used, &code);
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  EXPECT_DOUBLE_EQ(mpr[40], 2.0);
  EXPECT_DOUBLE_EQ(mpr[41], 1.0);
  EXPECT_DOUBLE_EQ(mpr[43], 1.0);
  // With qzd the line spacing divisor comes from VXL_LINE_SPACE_FAC.
  set_qzd(true);
  env.assign("VXL_LINE_SPACE_FAC", "3");
  main_rows({value_25, after}, &used, &code);
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  EXPECT_DOUBLE_EQ(mpr[43], 0.5);
}

struct Plain_case {
  const char* name;
  bool qzd;
  Text_spec text;
  int start_row;
  std::string rows;
  int end_row;
  int warnings;
};

TEST_F(Text_rows_writers, ThePlainWriterStacksFramesAndBreaksRows) {
  const std::vector<Plain_case> cases = {
      {"an upper and a lower sub-text stack", false,
       {.type = 5,
        .stxts = {{.chars = "+0.1", .x = 20, .y = 1, .origin_in_use = 2},
                  {.chars = "-0.2", .x = 20, .y = -1, .origin_in_use = 3}}},
       0, "<T+0.1!-0.2>", 1, 0},
      {"an upper sub-text alone closes at the end", false,
       {.type = 5, .stxts = {{.chars = "+0.1", .x = 20, .y = 1, .origin_in_use = 2}}}, 0, "<T+0.1>", 1, 0},
      {"a single frame closes where a relative sub-text without one begins a row", false,
       {.type = 6,
        .stxts = {{.chars = "A", .frame_type = 0}, {.chars = "B", .x = 3, .frame_type = 0}, {.chars = "C", .x = 6}}},
       0, "<&70><+>A<+>B<+><&90>|C", 2, 0},
      {"an absolute sub-text on the line stays in the row", false,
       {.type = 6,
        .stxts = {{.chars = "A", .frame_type = 12},
                  {.chars = "B", .x = 3, .frame_type = 12},
                  {.chars = "C", .x = 6, .origin_in_use = 1}}},
       0, "<&70><+>A<+>B<+><&90>C", 1, 0},
      {"a composite frame takes a new frame line", false,
       {.type = 6,
        .stxts = {{.chars = "A", .nline = 1, .frame_type = 20}, {.chars = "B", .y = -2, .nline = 2, .frame_type = 20}}},
       0, "<&60><+>A<+><&80><+>B<+><&90>", 1, 0},
      {"another frame type opens nothing", false, {.type = 6, .stxts = {{.chars = "A", .frame_type = 3}}}, 0, "A", 1, 0},
      {"a far sub-text leaves a blank row", false, {.type = 10, .stxts = {{.chars = "X", .y = 20}}}, 0, "|X", 2, 0},
      {"under qzd the empty row is reused", true, {.type = 10, .stxts = {{.chars = "X", .y = 20}}}, 0, "X", 1, 0},
      {"a lower limit under qzd", true, {.type = 23, .stxts = {{.chars = "0.1"}}}, 0, "<C1.500><L>0.1<L><C>", 1, 0},
      {"the tenth row is the last", false,
       {.type = 5, .stxts = {{.chars = "A"}, {.chars = "B", .y = -5}}}, 9, "A", 10, 1},
      {"past the rows nothing is written", false, {.type = 5, .stxts = {{.chars = "A"}}}, 10, "", 10, 0},
  };
  for (const Plain_case& c : cases) {
    set_qzd(c.qzd);
    ug_plain_rows = {0, 0, 0};
    new_progress();
    Rows rows = {};
    int row = c.start_row;
    Gco_char_block2* text = make_text(c.text);
    EXPECT_EQ(wr_text_rows_ug('y', &row, UG_TEXT_ROWS, text, rows), 0) << c.name;
    free_dimension2_text(&text);
    EXPECT_EQ(joined_rows(rows + std::min(c.start_row, 9), std::min(row, UG_TEXT_ROWS) - std::min(c.start_row, 9)),
              c.rows)
        << c.name;
    EXPECT_EQ(row, c.end_row) << c.name;
    EXPECT_EQ(static_cast<int>(ignored_warnings(new_progress()).size()), c.warnings) << c.name;
  }
}

struct Framed_case {
  const char* name;
  int kind, frame_lines;
  std::vector<Text_spec> texts;
  std::string rows;
  int end_row;
};

TEST_F(Text_rows_writers, TheFramedWriterTurnsMarkersIntoFrameCodes) {
  const std::vector<Framed_case> cases = {
      {"a single frame of two frame lines ends at the third",
       1,
       2,
       {{.type = 1,
         .stxts = {{.chars = "A", .nline = 1, .frame_type = 0},
                   {.chars = "B", .y = -6, .nline = 2, .frame_type = 0},
                   {.chars = "C", .y = -12, .nline = 3, .frame_type = 0}}}},
       "<&70><+>A<+><&80><+>B<+><&90>C",
       0},
      {"a new frame row after a separator takes no second one",
       2,
       3,
       {{.type = 1, .stxts = {{.chars = "A", .frame_type = 0}}, .frame_graphics = 1},
        {.type = 1, .stxts = {{.chars = "B", .nline = 2, .frame_type = 0}}}},
       "<&60><+>A<+><&80>B",
       0},
      {"separators between the cells of a line",
       1,
       1,
       {{.type = 1, .stxts = {{.chars = "A", .frame_type = 0}, {.chars = "B", .frame_type = 0}}}},
       "<&70><+>A<+>B",
       0},
      {"a text frame of two entries starts a frame row, of three ends the frame",
       1,
       1,
       {{.type = 1, .stxts = {{.chars = "A", .frame_type = 0}}, .frame_graphics = 2},
        {.type = 1, .stxts = {{.chars = "B"}}, .frame_graphics = 3}},
       "<&70><+>A<+><&80>B<+><&90>",
       0},
      {"a change of text type closes the frame",
       1,
       1,
       {{.type = 1, .stxts = {{.chars = "A", .frame_type = 0}}}, {.type = 5, .stxts = {{.chars = "mm"}}}},
       "<&70><+>A<&90>mm",
       0},
      {"an unknown frame kind is taken as single", 7, 1, {{.type = 1, .stxts = {{.chars = "A", .frame_type = 0}}}},
       "<&70><+>A", 0},
      {"lines outside a frame move the row",
       1,
       1,
       {{.type = 5,
         .stxts = {{.chars = "X", .origin_in_use = 1}, {.chars = "Y", .y = -4.5, .origin_in_use = 1}}}},
       "X|Y",
       1},
      {"a font change outside a frame is set back", 1, 1,
       {{.type = 5, .stxts = {{.chars = "X", .font_id = 4}}}}, font_code(4) + "X<C><F>", 0},
  };
  for (const Framed_case& c : cases) {
    ug_framed_rows = {0, c.texts.front().type, 0};
    new_progress();
    Rows rows = {};
    int row = 0, open = 0, passed = 0;
    for (std::size_t t = 0; t < c.texts.size(); ++t) {
      Gco_char_block2* text = make_text(c.texts[t]);
      EXPECT_EQ(wr_framed_text_rows_ug('y', &row, UG_TEXT_ROWS, text, static_cast<int>(t), rows, c.kind,
                                       c.frame_lines, &open, &passed),
                0)
          << c.name;
      free_dimension2_text(&text);
    }
    EXPECT_EQ(joined_rows(rows, row + 1), c.rows) << c.name;
    EXPECT_EQ(row, c.end_row) << c.name;
  }
  EXPECT_NE(progress_text().find("Possible error - frame type 7 unrecognised, assuming single \n"), std::string::npos);
}

TEST_F(Text_rows_writers, ClosingEndsTheStackThenTheFrame) {
  struct Case {
    int frame, upper, lower;
    const char* added;
  };
  const Case cases[] = {{UG_SINGLE_FRAME, 1, 0, "><+><&90>"},
                        {UG_NO_FRAME, 0, 1, ">"},
                        {UG_COMPOSITE_FRAME, 0, 0, "<+><&90>"},
                        {UG_NO_FRAME, 0, 0, ""}};
  for (const Case& c : cases) {
    char row[UG_TEXT_ROW_SIZE] = "X";
    char piece[UG_TEXT_CODE_SIZE];
    int frame = c.frame, upper = c.upper, lower = c.lower;
    close_text_sequences_ug(&frame, &upper, &lower, piece, &row);
    EXPECT_EQ(std::string(row), std::string("X") + c.added) << c.added;
    EXPECT_EQ(frame + upper + lower, 0) << c.added;
  }
}

}  // namespace
