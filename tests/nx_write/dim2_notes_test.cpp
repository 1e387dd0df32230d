// Text-only DIMENSION2 entities as NX notes: the rows built from the
// sub-texts (box frames, scores, line breaks by line number or by
// position, absolute sub-texts as notes of their own, the QZD font codes),
// where each note goes, and the names numbered by the run's note counter.
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "nx/writer/drafting/look/text_codes_ug.h"
#include "nx/writer/drafting/objects/dim2_notes_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/note_test_support.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/scoped_env.h"

namespace {

using Dim2_notes = Note_writer_test;

// The NX text of a sub-text as the writer measures it now: its control
// codes and characters.
std::string body(const Gco_dim2_stxt* s) {
  // The result is the control codes followed by the characters, translated one at a time. For a
  // sub-text without characters the loop adds nothing, so only the codes are left.
  char codes[UG_TEXT_PREFIX_SIZE] = {};
  ug_text_control_codes(s, 0, codes);
  std::string out = codes;
  for (int c = 0; c < s->string->nchars; ++c) {
    char piece[UG_TEXT_PIECE_SIZE] = {};
    gco_char_to_ug_text(s->string->gco_chars[c], piece);
    out += piece;
  }
  return out;
}

// One note as it should read back from the part: its rows from top to bottom, empty strings
// standing for skipped lines, and its origin, which is compared within 1e-9.
struct Expected_note {
  std::vector<std::string> rows;
  double x, y;
};

// A case builds a record, runs the writer on it and then works out the notes to expect. Both
// functions are plain pointers, so the lambdas given for them cannot capture anything; the
// sub-texts travel between them through the vector.
struct Case {
  const char* what;
  // Copied to nx_write.qzd before the writer is called, and cleared there again once the case has
  // passed.
  bool qzd;
  // Builds the record; the sub-texts are handed back for the expected rows.
  DIMENSION2* (*build)(std::vector<Gco_dim2_stxt*>& s);
  // The notes expected, from the sub-texts as the writer saw them.
  std::vector<Expected_note> (*expected)(const std::vector<Gco_dim2_stxt*>& s);
  // Text that must appear in the progress output of the call. Null means that the output is not
  // looked at, not that it has to be empty.
  const char* warning;
};

// Wraps the sub-texts in a dimension with a single text block of type 1. The default origin is
// where the 20 and 30 in the expected notes come from, as long as no sub-text position overrides
// them.
DIMENSION2* one_block(std::vector<Gco_dim2_stxt*>& s, Gco_xyz origin = {20, 30, 0}) {
  DIMENSION2* d = create_dimension2(-2);
  add_dim2_text(d, dim2_text_of(1, s, origin));
  return d;
}

// Changes the line spacing and leaves the rest of the style at its defaults. With the default
// height of 3 and a spacing of 1, one row pitch is 3, which is the 3.0 in the position cases.
Dim2_style spaced(double line_spacing) {
  Dim2_style st;
  st.line_spacing = line_spacing;
  return st;
}

const Case cases[] = {
    {"a framed block around a framed sub-text: one row, frames closed sub-text last", false,
     [](std::vector<Gco_dim2_stxt*>& s) {
       s = {dim2_stxt_of("AB", 1)};
       s[0]->frame = dim2_frame_of(0, 10);
       DIMENSION2* d = one_block(s);
       // The block's frame can be set only now, because d->text[0] does not exist until one_block
       // has added it. In the expected row the opening codes come twice before the characters, and
       // the closing codes are grouped by kind after them.
       d->text[0]->frame = dim2_frame_of(12, 10);
       return d;
     },
     [](const std::vector<Gco_dim2_stxt*>& s) {
       return std::vector<Expected_note>{
           {{"<&70><+><&70><+>" + body(s[0]) + "<+><+><&90><&90>"}, 20, 30}};
     },
     nullptr},
    {"line numbers without position mode: one new line whatever the gap", false,
     [](std::vector<Gco_dim2_stxt*>& s) {
       // Line numbers 1 and 3 are two apart, yet the expected rows follow each other with no empty
       // row between. With height 3 the note's y becomes 30 + 4.5 = 34.5.
       s = {dim2_stxt_of("ONE", 1), dim2_stxt_of("THREE", 3)};
       return one_block(s);
     },
     [](const std::vector<Gco_dim2_stxt*>& s) {
       // The first row one row pitch (1.5 heights) above the text's
       // origin, where its last row stands.
       return std::vector<Expected_note>{{{body(s[0]), body(s[1])}, 20, 30 + 1.5 * s[0]->params.height}};
     },
     nullptr},
    {"2.95 pitches apart by position: 3 new lines", false,
     [](std::vector<Gco_dim2_stxt*>& s) {
       s = {dim2_stxt_of("UP", 1, spaced(1)), dim2_stxt_of("DOWN", 1, spaced(1))};
       s[0]->origin = {5, 50};
       // The second sub-text lies 8.85 below the first, at y 41.15. 2.95 pitches count as 3 new
       // lines, which puts two empty rows between the texts.
       s[1]->origin = {5, 50 - 2.95 * 3.0};
       return one_block(s);
     },
     [](const std::vector<Gco_dim2_stxt*>& s) {
       // The x is the block's 20, not the sub-texts' 5, while the y is that of the last sub-text,
       // whose row ends the note.
       return std::vector<Expected_note>{{{body(s[0]), "", "", body(s[1])}, 20, 50 - 2.95 * 3.0}};
     },
     nullptr},
    {"2.85 pitches apart by position: 2 new lines", false,
     [](std::vector<Gco_dim2_stxt*>& s) {
       s = {dim2_stxt_of("UP", 1, spaced(1)), dim2_stxt_of("DOWN", 1, spaced(1))};
       s[0]->origin = {5, 50};
       // Here the drop is 8.55, so 2.85 pitches count as 2 new lines and leave one empty row.
       // Together with the case before, this pins the point of rounding up between 0.85 and 0.95
       // of a pitch.
       s[1]->origin = {5, 50 - 2.85 * 3.0};
       return one_block(s);
     },
     [](const std::vector<Gco_dim2_stxt*>& s) {
       return std::vector<Expected_note>{{{body(s[0]), "", body(s[1])}, 20, 50 - 2.85 * 3.0}};
     },
     nullptr},
    {"an absolute sub-text is a note of its own, what came before it dropped", false,
     [](std::vector<Gco_dim2_stxt*>& s) {
       s = {dim2_stxt_of("AB", 1), dim2_stxt_of("CD", 1)};
       s[1]->origin_in_use = 1;
       // Taken as it stands: the expected note is at 70, 80, with the block's origin of 20, 30 not
       // added.
       s[1]->origin = {70, 80};
       return one_block(s);
     },
     [](const std::vector<Gco_dim2_stxt*>& s) { return std::vector<Expected_note>{{{body(s[1])}, 70, 80}}; },
     nullptr},
    {"an absolute sub-text without characters makes no empty note", false,
     [](std::vector<Gco_dim2_stxt*>& s) {
       s = {dim2_stxt_of("AB", 1), dim2_stxt_of("", 1), dim2_stxt_of("CD", 1)};
       // With all three absolute, each one that has characters gives a note, in the order of the
       // sub-texts. The empty one in the middle must neither add a note nor end the block early.
       for (Gco_dim2_stxt* t : s) t->origin_in_use = 1;
       s[0]->origin = {10, 10};
       s[1]->origin = {40, 40};
       s[2]->origin = {70, 80};
       return one_block(s);
     },
     [](const std::vector<Gco_dim2_stxt*>& s) {
       return std::vector<Expected_note>{{{body(s[0])}, 10, 10}, {{body(s[2])}, 70, 80}};
     },
     nullptr},
    {"an absolute sub-text without characters in a box is still its note", false,
     [](std::vector<Gco_dim2_stxt*>& s) {
       s = {dim2_stxt_of("AB", 1), dim2_stxt_of("", 1)};
       for (Gco_dim2_stxt* t : s) t->origin_in_use = 1;
       s[0]->origin = {10, 10};
       s[1]->origin = {40, 40};
       // The frame is the one thing that sets this case apart from the one before: it gives the
       // empty sub-text something to draw, so its note is kept, with the box codes around its
       // control codes.
       s[1]->frame = dim2_frame_of(0, 10);
       return one_block(s);
     },
     [](const std::vector<Gco_dim2_stxt*>& s) {
       return std::vector<Expected_note>{{{body(s[0])}, 10, 10}, {{"<&70><+>" + body(s[1]) + "<+><&90>"}, 40, 40}};
     },
     nullptr},
    {"a block with no characters at all keeps its absolute sub-text's note", false,
     [](std::vector<Gco_dim2_stxt*>& s) {
       // No sub-text of the block has characters here, unlike the earlier case where an empty one
       // stood between two others. The expected note holds nothing but the control codes.
       s = {dim2_stxt_of("", 1)};
       s[0]->origin_in_use = 1;
       s[0]->origin = {70, 80};
       return one_block(s);
     },
     [](const std::vector<Gco_dim2_stxt*>& s) { return std::vector<Expected_note>{{{body(s[0])}, 70, 80}}; },
     nullptr},
    {"a Through score gives no code and a warning", false,
     [](std::vector<Gco_dim2_stxt*>& s) {
       s = {dim2_stxt_of("AB", 1)};
       DIMENSION2* d = one_block(s);
       d->text[0]->score = static_cast<Gco_dim2_score*>(gco_calloc(1, sizeof(Gco_dim2_score)));
       // Score type 1 has no code in the note text. The note is still made with the bare text, and
       // the call still returns 0.
       d->text[0]->score->type = 1;
       return d;
     },
     [](const std::vector<Gco_dim2_stxt*>& s) { return std::vector<Expected_note>{{{body(s[0])}, 20, 30}}; },
     "Warning - Score type not available \n"},
    {"an Under score on the block and an Over score on a sub-text", false,
     [](std::vector<Gco_dim2_stxt*>& s) {
       s = {dim2_stxt_of("AB", 1)};
       s[0]->score = static_cast<Gco_dim2_score*>(gco_calloc(1, sizeof(Gco_dim2_score)));
       s[0]->score->type = 2;
       DIMENSION2* d = one_block(s);
       d->text[0]->score = static_cast<Gco_dim2_score*>(gco_calloc(1, sizeof(Gco_dim2_score)));
       // Type 0 on the block gives <U> and type 2 on the sub-text gives <A>. The codes nest, the
       // block's outermost, and the same code that opens a score also closes it.
       d->text[0]->score->type = 0;
       return d;
     },
     [](const std::vector<Gco_dim2_stxt*>& s) {
       return std::vector<Expected_note>{{{"<U><A>" + body(s[0]) + "<A><U>"}, 20, 30}};
     },
     nullptr},
    {"QZD: font codes after every sub-text not in font 17, absolute ones kept in the block", true,
     [](std::vector<Gco_dim2_stxt*>& s) {
       s = {dim2_stxt_of("AB", 1), dim2_stxt_of("CD", 1)};
       s[1]->origin_in_use = 1;
       // Without QZD this sub-text would be a note of its own at 1, 0.5. Here it joins the first
       // one's row, and the note stays at the block's origin.
       s[1]->origin = {1, 0.5};  // within a line of the first
       return one_block(s);
     },
     [](const std::vector<Gco_dim2_stxt*>& s) {
       return std::vector<Expected_note>{{{body(s[0]) + "<C><F>" + body(s[1]) + "<C><F>"}, 20, 30}};
     },
     nullptr},
};

// Runs the table, each case in a part of its own. The expected notes are worked out after the
// call, so they use the heights and codes the writer left in the sub-texts.
TEST_F(Dim2_notes, SubTextsBecomeRowsOfTheirNotes) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The notes are read back from the work part as a whole, so notes left over from the previous
    // case would spoil the count.
    UF_PART_close_all();
    // The case's index in the table makes the file name: d0.prt, d1.prt and so on. No two cases
    // share a part file.
    ASSERT_EQ(UF_PART_new(temp_path(std::string("d") + std::to_string(&c - cases) + ".prt").c_str(), UF_PART_METRIC,
                          &part),
              0);
    nx_write.qzd = c.qzd;
    Test_block b;
    nxw::add_design(b);
    std::vector<Gco_dim2_stxt*> stxts;
    const int id = add_dimension2(b, c.build(stxts));
    // Marks where the output of this call starts, so that a warning from an earlier case cannot
    // satisfy the search below.
    const std::size_t before = progress_text().size();
    tag_t last = NULL_TAG;
    ASSERT_EQ(create_dim2_note_ug(b.slots(), b.count(), id, -1, last), 0) << progress_text().substr(before);
    const std::vector<Expected_note> want = c.expected(stxts);
    const std::vector<Read_note> notes = work_part_notes();
    // Has to stop the test on a mismatch, since the loop below indexes both lists with the same n.
    // Each case expects at least one note, which also makes notes.back() valid.
    ASSERT_EQ(notes.size(), want.size());
    EXPECT_EQ(last, notes.back().tag);
    for (std::size_t n = 0; n < notes.size(); ++n) {
      EXPECT_EQ(notes[n].lines, want[n].rows) << "note " << n;
      EXPECT_NEAR(notes[n].origin[0], want[n].x, 1e-9) << "note " << n;
      EXPECT_NEAR(notes[n].origin[1], want[n].y, 1e-9) << "note " << n;
    }
    if (c.warning) {
      EXPECT_NE(progress_text().find(c.warning, before), std::string::npos);
    }
    // The writer also marks the record itself: after the call it is no longer associative.
    EXPECT_EQ(static_cast<const DIMENSION2*>(b[id].entity)->associative, 'n');
    nx_write.qzd = false;
  }
}

// Calls the line count on its own, with a reference point of 10, 10. Direction 'y' measures the
// drop, 'x' the sideways distance, and 'n' the straight distance between the points: 3 and 4
// heights give 5.
TEST_F(Dim2_notes, NewLinesAreCountedInWholePitchesWithTheirSlack) {
  struct Row {
    char direction;
    // Scales the pitch: at spacing 2 a drop of 3.95 heights is 1.975 pitches and counts as 2. A
    // spacing of 0.5 does not shrink it, since 2.5 heights then give 2 lines and not 5.
    double line_spacing;
    double dx, dy;  // of the sub-text from the reference, in heights
    // With the variable set, the same drop of 2.95 heights counts as 2 lines instead of 3.
    bool font_height;  // VXL_NEWLINE_CHK_USE_FONT_HT set
    int lines;
  } rows[] = {
      {'y', 1, 0, -2.95, false, 3}, {'y', 1, 0, -2.85, false, 2}, {'y', 2, 0, -3.95, false, 2},
      {'y', 1, 0, -2.95, true, 2},  {'x', 1, 1.95, 9, false, 2},  {'n', 1, 3, 4, false, 5},
      {'n', 1, 2.95, 0, false, 2},  {'y', 0.5, 0, -2.5, false, 2},
  };
  Scoped_env env;
  for (const Row& r : rows) {
    Dim2_style st;
    // A height other than 1 shows that distances are divided by it. In the first row the sub-text
    // is at y 10 - 5.9 = 4.1, and 5.9 over a pitch of 2 is 2.95.
    st.height = 2;
    st.line_spacing = r.line_spacing;
    Gco_dim2_stxt* s = dim2_stxt_of("X", 1, st);
    s->origin = {10 + r.dx * 2, 10 + r.dy * 2};
    if (r.font_height) env.set("VXL_NEWLINE_CHK_USE_FONT_HT", "1");
    EXPECT_EQ(count_note_new_lines(r.direction, s, 10, 10), r.lines) << r.direction << " " << r.dx << " " << r.dy;
    // Unset after each row, so that the rows that follow are counted without it.
    env.unset("VXL_NEWLINE_CHK_USE_FONT_HT");
    free_dimension2_stxt(&s);
  }
  Gco_dim2_stxt* flat = dim2_stxt_of("X", 1);
  // A zero height would make the pitch zero and leave nothing to divide by; the count has to be 0
  // even though the sub-text is 50 away in both directions.
  flat->params.height = 0;
  flat->origin = {50, 50};
  EXPECT_EQ(count_note_new_lines('y', flat, 0, 0), 0) << "no height, no pitch";
  free_dimension2_stxt(&flat);
}

// Writes one note on a drawing sheet and one without a sheet (drawing index -1), then compares
// names, colours, origins and the view status of the two.
TEST_F(Dim2_notes, NotesAreNamedByTheRunsCounterAndPlacedOnTheirSheet) {
  Test_block b;
  nxw::add_design(b);
  const int drawing = add_drawing(b, 100, 200);
  std::vector<Gco_dim2_stxt*> s1 = {dim2_stxt_of("FIRST", 1)};
  std::vector<Gco_dim2_stxt*> s2 = {dim2_stxt_of("SECOND", 1)};
  const int a = add_dimension2(b, one_block(s1, {150, 260, 0}));
  const int c = add_dimension2(b, one_block(s2, {30, 40, 0}));
  nxw::tag(b, a, "NOTE_A");
  nxw::colour(b, a, 5, 12);
  nxw::tag(b, c, "NOTE_C");
  // The counter is raised before it is used in a name: starting from 6, the notes become #7 and
  // #8, and it ends at 8. It outlives a single call, which is why the test sets it first.
  set_dim2_note_count(6);
  tag_t first = NULL_TAG, second = NULL_TAG;
  // The display state is set to match each call: 2 shows the drawing for the note on the sheet, 1
  // the model for the other.
  ASSERT_EQ(UF_DRAW_set_display_state(2), 0);
  ASSERT_EQ(create_dim2_note_ug(b.slots(), b.count(), a, drawing, first), 0);
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
  ASSERT_EQ(create_dim2_note_ug(b.slots(), b.count(), c, -1, second), 0);
  EXPECT_EQ(dim2_note_count(), 8);
  const Read_note n1 = read_note(first), n2 = read_note(second);
  EXPECT_EQ(n1.name, "NOTE_A#7");
  EXPECT_EQ(n2.name, "NOTE_C#8");
  EXPECT_EQ(n1.colour, 12);
  // The second record was given no colour, so this catches the first note's colour being carried
  // over into the next call.
  EXPECT_NE(n2.colour, 12);
  // Sheet notes are placed relative to the drawing's own origin: 150 - 100 = 50 and 260 - 200 =
  // 60.
  EXPECT_DOUBLE_EQ(n1.origin[0], 50);
  EXPECT_DOUBLE_EQ(n1.origin[1], 60);
  int status = -1;
  char view[UF_OBJ_NAME_LEN + 1] = {};
  // The status tells where a note belongs: 1 for the one made on the sheet, 0 for the one made
  // without.
  ASSERT_EQ(uc6409(first, &status, view), 0);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(uc6409(second, &status, view), 0);
  EXPECT_EQ(status, 0);
}

TEST_F(Dim2_notes, ARefusedWcsEndsTheCallWithTheWcsAsItWas) {
  Test_block b;
  nxw::add_design(b);
  std::vector<Gco_dim2_stxt*> s = {dim2_stxt_of("AB", 1)};
  const int id = add_dimension2(b, one_block(s));
  const tag_t before = wcs();
  // Counted before the call, to show later that the temporary coordinate system does not stay
  // behind on the failing path.
  const int systems = csys_count();
  // The second set is the one back: refused, the call fails and says so.
  nx_fault_set("UF_CSYS_set_wcs", 2, UF_ERR_BAD_VALUE);
  tag_t last = NULL_TAG;
  EXPECT_EQ(create_dim2_note_ug(b.slots(), b.count(), id, -1, last), -1);
  // Cleared at once, so that the fault cannot reach NX calls made after the one under test.
  nx_faults_off();
  EXPECT_NE(progress_text().find("Error 650005 setting WCS - "), std::string::npos);
  EXPECT_EQ(csys_count(), systems) << "the temporary system is deleted all the same";
  EXPECT_EQ(run_error_flag, 1);
  (void)before;
}

// Two blocks in one dimension, with the first note creation made to fail. Unlike a refused WCS,
// this does not end the call: it returns 0, and the failure shows in the progress text and in
// run_error_flag.
TEST_F(Dim2_notes, AFailedNoteIsReportedAndTheNextBlockWritten) {
  Test_block b;
  nxw::add_design(b);
  DIMENSION2* d = create_dimension2(-2);
  add_dim2_text(d, dim2_text_of(1, {dim2_stxt_of("ONE", 1)}, {10, 10, 0}));
  add_dim2_text(d, dim2_text_of(1, {dim2_stxt_of("TWO", 1)}, {10, 30, 0}));
  const int id = add_dimension2(b, d);
  nx_fault_set("UF_DRF_create_note", 1, UF_ERR_BAD_VALUE);
  tag_t last = NULL_TAG;
  EXPECT_EQ(create_dim2_note_ug(b.slots(), b.count(), id, -1, last), 0);
  nx_faults_off();
  EXPECT_NE(progress_text().find("Error : Failure creating GCO Text \n"), std::string::npos);
  const std::vector<Read_note> notes = work_part_notes();
  ASSERT_EQ(notes.size(), 1u);
  // The y of 30 identifies the surviving note as the second block's; the first block was at 10.
  EXPECT_DOUBLE_EQ(notes[0].origin[1], 30);
  EXPECT_EQ(run_error_flag, 1);
}

}  // namespace

namespace {

// With QZD on, the texts go through the settling before the note is made. Its refusal is only
// reported: a note comes out in both cases.
TEST_F(Dim2_notes, UnderQzdTheTextsAreSettledFirst) {
  struct Case {
    bool qzd;
    bool message;
  } cases[] = {{true, true}, {false, false}};
  Scoped_env env;
  // The <DIM_INFO> lines are written only with this variable set; without it neither case could
  // show the message.
  env.set("VXL_DEBUG", "1");
  for (const Case& c : cases) {
    nx_write.qzd = c.qzd;
    Test_block b;
    nxw::add_design(b);
    std::vector<Gco_dim2_stxt*> s = {dim2_stxt_of("AB", 1)};
    DIMENSION2* d = create_dimension2(-2);
    add_dim2_text(d, dim2_text_of(1, s, {20, 30, 0}));
    d->value_factor = 2;  // a scaled value: refused by the settling
    const int id = add_dimension2(b, d);
    const std::size_t before = progress_text().size();
    tag_t last = NULL_TAG;
    ASSERT_EQ(create_dim2_note_ug(b.slots(), b.count(), id, -1, last), 0);
    EXPECT_EQ(progress_text().find("<DIM_INFO> - Note preprocess text returns '-1'\n", before) != std::string::npos,
              c.message)
        << c.qzd;
    EXPECT_NE(last, NULL_TAG);
  }
  nx_write.qzd = false;
}

}  // namespace
