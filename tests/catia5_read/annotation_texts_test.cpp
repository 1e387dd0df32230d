// The annotation reader's texts, fonts, frames, roughness and leader
// pieces: the splitting of UTF-8 texts by lines and by wrap counts, the
// frame table and size, the terminator table and leader segments, and the
// text, property and roughness steps on the kept annotated part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_dimension_lines.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/records/dimension2.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/pmi_lines.h"

namespace {

const std::string data = std::string(GCV_TEST_DATA_DIR);
bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Reads a sub-text back in either storage layout. With font_id -2 the character array holds packed
// bytes and nchars is a byte count, so the memory is copied as it stands. Otherwise an element
// holds one character code.
std::string bytes_of(const Gco_dim2_stxt* s) {
  if (s->params.font_id == -2) return std::string(reinterpret_cast<const char*>(s->string->gco_chars), s->string->nchars);
  std::string out;
  // The cast keeps the low byte of a code, so this branch suits comparisons of codes up to 255.
  for (int i = 0; i < s->string->nchars; ++i) out += static_cast<char>(s->string->gco_chars[i]);
  return out;
}

// ---------------------------------------------------------------- splitting

struct Split_case {
  const char* name;
  std::string text;
  // Counted in characters, with 0 for no wrapping.
  int wrap;
  std::vector<std::pair<int, std::string>> pieces;
  // Total line count, blank lines included, so it can exceed the number of pieces: 3 lines against
  // 2 pieces in the first case.
  int nlines;
};

TEST(Annotation_texts, TextsSplitByLinesAndWrapCounts) {
  // With a wrap of 7, "abcd efghi" has its space inside the first seven characters, so the cut
  // falls there and the space is dropped. With a wrap of 5, the twelve-letter word has no space to
  // cut at and is split at the count itself.
  const std::vector<Split_case> cases = {
      {"two line feeds", "A\n\nB", 0, {{1, "A"}, {3, "B"}}, 3},
      {"one line", "NOTE 1", 0, {{1, "NOTE 1"}}, 1},
      {"bytes of a two-byte character stay whole", "\xC3\x98" "12 \xC2\xB1" "0.1", 0, {{1, "\xC3\x98" "12 \xC2\xB1" "0.1"}}, 1},
      {"cut at the last white space", "abcd efghi", 7, {{1, "abcd"}, {2, "efghi"}}, 2},
      {"a long word cut 5, 5, 2", "abcdefghijkl", 5, {{1, "abcde"}, {2, "fghij"}, {3, "kl"}}, 3},
      {"a line feed ends a piece", "ab\ncd", 4, {{1, "ab"}, {2, "cd"}}, 2},
      // A look-ahead reaching the end is the piece whole, its white space too.
      {"wrapping counts characters, not bytes", "\xC3\x98\xC3\x98\xC3\x98 \xC3\x98", 3,
       {{1, "\xC3\x98\xC3\x98\xC3\x98"}, {2, " \xC3\x98"}}, 2},
  };
  for (const Split_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value no case expects, so a call that leaves the count unset fails the check
    // below.
    int nlines = -1;
    const std::vector<Fdt_text_piece> got = fdt_split_text(c.text, c.wrap, nlines);
    // Fatal on purpose: the loop below indexes the expected pieces by the position in the result,
    // and a longer result would run past their end.
    ASSERT_EQ(got.size(), c.pieces.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].nline, c.pieces[i].first);
      EXPECT_EQ(got[i].bytes, c.pieces[i].second);
    }
    EXPECT_EQ(nlines, c.nlines);
  }
}

// The arguments are the wrap count and the text length. A count from 0.8 of the length upwards
// becomes 0, which the splitter takes as no wrapping, but 12 for a length of 10 comes back
// unchanged, so the rule does not reach counts beyond the length.
TEST(Annotation_texts, AWrapCountNearTheLengthIsNoWrap) {
  EXPECT_EQ(fdt_wrap_count(8, 10), 0);   // 8 >= 0.8 x 10
  EXPECT_EQ(fdt_wrap_count(7, 10), 7);
  EXPECT_EQ(fdt_wrap_count(5, 12), 5);   // 12 x 0.8 = 9.6
  EXPECT_EQ(fdt_wrap_count(-1, 10), -1);
  EXPECT_EQ(fdt_wrap_count(12, 10), 12);
}

TEST(Annotation_texts, AUtf8SubTextCountsItsBytes) {
  // The literal is broken after the escapes because a hex escape takes in every hex digit that
  // follows: \x98 directly before 12 would be read as one longer escape. The text has 8 characters
  // in 2 + 3 + 2 + 3 = 10 bytes.
  const std::string text = "\xC3\x98" "12 \xC2\xB1" "0.1";
  Gco_dim2_stxt* s = fdt_utf8_stxt(text, 2);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->string->nchars, 10);
  EXPECT_EQ(s->params.font_id, -2);
  // The second argument of the call comes back as the line number.
  EXPECT_EQ(s->nline, 2);
  EXPECT_EQ(bytes_of(s), text);
  // The closing zero lies just past the counted bytes and is not part of nchars. The cast is
  // needed to index by byte.
  EXPECT_EQ(reinterpret_cast<const char*>(s->string->gco_chars)[10], '\0');
  // The sub-text belongs to the caller here, as it was never attached to a record that would free
  // it.
  free_dimension2_stxt(&s);
}

// ---------------------------------------------------------------- frames

TEST(Annotation_texts, FrameCodesGiveTheirTypes) {
  // Rows of host frame code and expected type. Codes 0 and 255 give -1 as a real result, which
  // differs from a code that is not recognised.
  const int table[][2] = {{0, -1}, {255, -1}, {1, 0},  {51, 0},  {2, 12}, {3, 7},  {64, 7},  {4, 15},
                          {5, 13}, {67, 13},  {6, 8},  {7, 3},   {8, 1},  {9, 2},  {10, 5}, {61, 5},
                          {15, 21}, {66, 22}};
  // The 99 is the type held before the call. No row expects it, so a code missing from the
  // function's table would show up as 99.
  for (const auto& row : table) EXPECT_EQ(fdt_frame_type(row[0], 99), row[1]) << row[0];
  // A code of no frame type leaves the type.
  EXPECT_EQ(fdt_frame_type(12, -1), -1);
  // Repeated with a second starting type to show that the incoming value is handed back, not a
  // fixed -1.
  EXPECT_EQ(fdt_frame_type(12, 7), 7);
}

TEST(Annotation_texts, TheFrameSizeFollowsTheBaseAngle) {
  double length = 0, height = 0;
  // Corners 0 to 3 as x, y pairs, so corner 3 is at elements 6 and 7.
  const double level[8] = {0, 0, 10, 0, 10, 4, 0, 4};
  fdt_frame_size(level, 0.0, length, height);
  EXPECT_DOUBLE_EQ(length, 0.0);  // corners 0 and 3 share x
  EXPECT_DOUBLE_EQ(height, 4.0);
  // Turned, corners 1 and 3 at the same height: the height is |x3 - x1|.
  const double turned[8] = {0, 0, 3, 4, 10, 9, 7, 4};
  fdt_frame_size(turned, 0.5, length, height);
  // Equals the distance from corner 0 at (0, 0) to corner 1 at (3, 4), a 3-4-5 triangle. The
  // height below is |7 - 3| = 4.
  EXPECT_DOUBLE_EQ(length, 5.0);
  EXPECT_DOUBLE_EQ(height, 4.0);
  // Otherwise the height over the sine of the complement.
  const double slanted[8] = {0, 0, 3, 4, 10, 9, 7, 6};
  fdt_frame_size(slanted, CATPI / 6, length, height);
  // Corners 1 and 3 differ by 6 - 4 = 2 in y, and the complement of 30 degrees is 60, so the
  // height is 2 / 0.866, about 2.309.
  EXPECT_NEAR(height, 2.0 / std::sin(CATPI / 3), 1e-12);
}

// ---------------------------------------------------------------- leaders

TEST(Annotation_leaders, HostSymbolsGiveTheirTerminators) {
  // Rows of symbol, second code, expected type and expected sub-type. The second code matters for
  // symbol -1: 14 and -1 both give 1, 1, while 24 gives 5, 4.
  const int table[][4] = {{0, 14, 0, 0},  {1, 14, 2, 0},  {2, 14, 8, 0},  {14, 14, 1, 1}, {-1, 14, 1, 1},
                          {-1, -1, 1, 1}, {-1, 24, 5, 4}, {15, 14, 1, 2}, {17, 14, 1, 3}, {21, 14, 4, 5},
                          {23, 14, 9, 3}, {25, 14, 5, 3}, {30, 14, 13, 1}, {31, 14, 14, 0}, {32, 14, 13, 3}};
  for (const auto& row : table) {
    // No row expects -5, so an output left unwritten is caught.
    int type = -5, sub_type = -5;
    fdt_leader_symbol_type(row[0], row[1], type, sub_type);
    EXPECT_EQ(type, row[2]) << row[0] << " " << row[1];
    EXPECT_EQ(sub_type, row[3]) << row[0] << " " << row[1];
  }
  testing::internal::CaptureStdout();
  int type = -5, sub_type = -5;
  // An unknown symbol ends with the same 0, 0 as symbol 0, so the printed line is what tells the
  // two apart.
  fdt_leader_symbol_type(77, 14, type, sub_type);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unrecognised text symbol type 77\n");
  EXPECT_EQ(type, 0);
  EXPECT_EQ(sub_type, 0);
}

TEST(Annotation_leaders, TheJoiningSegmentIsAddedOnceAndTheTerminatorPlaced) {
  struct Pair_case {
    const char* name;
    std::vector<Gco_xy> points;
    Gco_xy attachment;
    // Changes how an existing segment is matched. The points (5,5), (0,0) with attachment (5,5)
    // keep 1 pair when this is false, because the reversed segment counts as present, and grow to
    // 2 when it is true.
    bool nested;
    std::size_t pairs;
    // Expected return value. The cases show 0 for a terminator placed at the start, and negative
    // values such as -1 when there is no point at all.
    int placed;
  };
  const std::vector<Pair_case> cases = {
      {"joining pair within 1e-5 still added", {{0, 0}, {5, 5}}, {5, 5 + 1e-6}, false, 2, 0},
      {"already there the other way round", {{5, 5}, {0, 0}}, {5, 5}, false, 1, 0},
      {"one point joins from position 0", {{3, 3}}, {0, 0}, false, 1, 0},
      {"no point", {}, {0, 0}, false, 0, -1},
      {"nested: only forward and exact", {{5, 5}, {0, 0}}, {5, 5}, true, 2, 0},
      {"nested: its pair ending at its start", {{0, 0}, {5, 5}, {0, 0}}, {5, 5}, true, 2, -4},
  };
  for (const Pair_case& c : cases) {
    Fdt_leader_work work;
    EXPECT_EQ(fdt_leader_pairs(work, c.points, c.attachment, c.nested), c.placed) << c.name;
    // Segments are stored flat, two points apiece, so neighbouring segments repeat their shared
    // point. The kinds run parallel to the points and must stay the same length.
    EXPECT_EQ(work.points.size(), 2 * c.pairs) << c.name;
    EXPECT_EQ(work.kinds.size(), work.points.size()) << c.name;
  }
}

// ---------------------------------------------------------------- rendered lines and arcs

TEST(Annotation_dimension_lines, RenderedLinesAreClassifiedEitherWayRound) {
  DIMENSION2* record = create_dimension2(1);
  add_dim2_line(record, 11, {0, 0}, {10, 0});
  // Reversed and 0.0005 off in y, yet still a match. The next line is 0.002 off and is not, so the
  // tolerance lies between the two.
  add_dim2_line(record, 11, {10, 0.0005}, {0, 0});
  add_dim2_line(record, 11, {0, 0}, {10, 0.002});  // beyond the tolerance
  // Its ends match exactly, so the type alone keeps it from being reclassified.
  add_dim2_line(record, 4, {0, 0}, {10, 0});       // not a rendered line
  // Rewrites the type of matching graphics in place, from 11 to the 2 passed here.
  classify_render_line(record, 2, 0, 0, 10, 0);
  EXPECT_EQ(record->graphics[0]->type, 2);
  EXPECT_EQ(record->graphics[1]->type, 2);
  EXPECT_EQ(record->graphics[2]->type, 11);
  EXPECT_EQ(record->graphics[3]->type, 4);
  free_dimension2(&record);
  // A datum target's circle on B lets a line from A match whatever its end.
  record = create_dimension2(1);
  record->dim_type = 12;
  add_dim2_arc(record, 4, {10, 0}, 2, 0, 2 * CATPI);
  // Ends at x = 8, on the circle of radius 2 around B at (10, 0) and so 2 short of B itself. An
  // end-to-end comparison would reject it.
  add_dim2_line(record, 11, {0, 0}, {8, 0});
  classify_render_line(record, 1, 0, 0, 10, 0);
  EXPECT_EQ(record->graphics[1]->type, 1);
  record->dim_type = 9;
  // The first call has already turned the line into type 1. It must be 11 again, or the second
  // call would pass it over whatever the dimension type.
  record->graphics[1]->type = 11;
  classify_render_line(record, 1, 0, 0, 10, 0);
  EXPECT_EQ(record->graphics[1]->type, 11);
  free_dimension2(&record);
}

TEST(Annotation_dimension_lines, RenderedArcsAreClassifiedWithinTheirTolerance) {
  DIMENSION2* record = create_dimension2(1);
  add_dim2_arc(record, 11, {1, 2}, 5, 0.1, 1.2);
  // Against the radius 5 + 5e-6 asked for below, the first arc is off by 5e-6 and this one by
  // 1.5e-5, so they fall on either side of the tolerance.
  add_dim2_arc(record, 11, {1, 2}, 5 + 2e-5, 0.1, 1.2);
  classify_render_arc(record, 0, 1, 2, 5 + 5e-6, 0.1, 1.2);
  EXPECT_EQ(record->graphics[0]->type, 0);
  EXPECT_EQ(record->graphics[1]->type, 11);
  free_dimension2(&record);
}

// ---------------------------------------------------------------- the steps on the kept part

class Annotation_text_steps : public ::testing::Test {
 protected:
  // Clears the shared platform and run state first, so settings from an earlier test do not carry
  // over, then opens the part afresh. A fatal failure here skips the test body, but TearDown still
  // runs.
  void SetUp() override {
    caa_reset();
    reset_run_state();
    args.set_default_read_args();
    args.set_read_arg(23, 0);
    ASSERT_EQ(Create_Session("fdt_texts", session), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(data + "/caa/pmi.CATPart"), document), S_OK);
    blocks.add(GCO_DESIGN);
  }
  // The null checks cover a SetUp that stopped halfway. The document is released before the
  // session it was opened in is deleted.
  void TearDown() override {
    if (document) document->Release();
    if (session) Delete_Session("fdt_texts");
    caa_reset();
  }
  // Finds an annotation by its alias across the sets of the part and returns the first match, or a
  // null handle if there is none. The lists count from 1.
  CATBaseUnknown_var annotation(const char* name) {
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var sets;
    root->GetSets(sets);
    for (int s = 1; s <= sets.Size(); ++s) {
      CATListValCATBaseUnknown_var annotations;
      CATVar<CATITPSSet>(sets[s])->GetTPSs(annotations);
      for (int i = 1; i <= annotations.Size(); ++i) {
        CATVar<CATIAlias> a{annotations[i]};
        if (a && a->GetAlias().utf8() == name) return annotations[i];
      }
    }
    return CATBaseUnknown_var();
  }
  // The id is a slot index as returned by the wrappers. Check that it is not negative before
  // calling, as neither the index nor the cast is verified here.
  const DIMENSION2* record(int id) { return static_cast<const DIMENSION2*>(blocks.slots()[id].entity); }

  catia5_read_args args;
  Test_block blocks;
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
};

TEST_F(Annotation_text_steps, ANoteGivesOneUtf8SubTextPerLineCountedInBytes) {
  // With argument 107 at 1 the note is split into UTF-8 sub-texts. The next test sets it to 0 and
  // gets one sub-text of character codes.
  args.set_read_arg(107, 1);
  CATBaseUnknown_var note = annotation("Text.1");
  ASSERT_TRUE(note);
  const int id = VXC_RD_CATIA5_FDT_text_wrapper(nullptr, args, blocks.block(), 0, note.get());
  ASSERT_GE(id, 0);
  const DIMENSION2* dim = record(id);
  EXPECT_EQ(dim->dim_type, 9);
  ASSERT_EQ(dim->ntext, 1);
  const Gco_char_block2* text = dim->text[0];
  ASSERT_EQ(text->nstxt, 2);
  EXPECT_EQ(text->nlines, 2);
  EXPECT_EQ(bytes_of(text->stxt[0]), "NOTE 1");
  EXPECT_EQ(bytes_of(text->stxt[1]), "\xC3\x98" "12 \xC2\xB1" "0.1");
  EXPECT_EQ(text->stxt[1]->string->nchars, 10);
  EXPECT_EQ(text->stxt[1]->nline, 2);
  EXPECT_EQ(text->stxt[1]->params.font_id, -2);
  EXPECT_EQ(text->params.proportional, 'y');
  EXPECT_EQ(text->params.justification, 'l');
  ASSERT_NE(text->frame, nullptr);
}

TEST_F(Annotation_text_steps, WithoutUtf8TheNoteIsOneSubTextOfCodes) {
  args.set_read_arg(107, 0);
  CATBaseUnknown_var note = annotation("Text.1");
  const int id = VXC_RD_CATIA5_FDT_text_wrapper(nullptr, args, blocks.block(), 0, note.get());
  ASSERT_GE(id, 0);
  const Gco_char_block2* text = record(id)->text[0];
  ASSERT_EQ(text->nstxt, 1);
  EXPECT_EQ(text->stxt[0]->origin_in_use, 1);
  EXPECT_EQ(text->stxt[0]->params.font_id, 0);
  EXPECT_EQ(text->stxt[0]->string->gco_chars[0], 'N');
  // "NOTE 1" fills elements 0 to 5, so the line feed is stored inside the one string instead of
  // starting a second sub-text.
  EXPECT_EQ(text->stxt[0]->string->gco_chars[6], '\n');
}

TEST_F(Annotation_text_steps, AnEmptyTextIsNamedAndMakesNothing) {
  args.set_read_arg(107, 1);
  CATBaseUnknown_var empty = annotation("Text.3");
  ASSERT_TRUE(empty);
  const int before = blocks.block()->num_ents;
  EXPECT_EQ(VXC_RD_CATIA5_FDT_text_wrapper(nullptr, args, blocks.block(), 0, empty.get()), -1);
  // The refusal must come before anything is added, or the block would keep an entity that no
  // caller has an id for.
  EXPECT_EQ(blocks.block()->num_ents, before);
}

TEST_F(Annotation_text_steps, FontPropertiesReachEverySubText) {
  CATBaseUnknown_var note = annotation("Text.1");
  CATVar<CATIDrwTextProperties> properties{note};
  ASSERT_TRUE(properties);
  // Twenty letters, longer than the record keeps: the UTF-8 pass expects the first 15.
  ASSERT_EQ(properties->SetFontName(CATUnicodeString("ABCDEFGHIJKLMNOPQRST")), S_OK);
  ASSERT_EQ(properties->SetFontSize(5.0), S_OK);
  ASSERT_EQ(properties->SetLineSpacing(0, 10.0), S_OK);
  ASSERT_EQ(properties->SetTextColor(1, 2, 3, 255), S_OK);
  ASSERT_EQ(properties->SetFontStyle(caa_font_bold, 1), S_OK);
  ASSERT_EQ(properties->SetFrameType(2), S_OK);
  // The properties are set once and the same note is read in both modes. The edits stay in the
  // open document, which the next test opens again.
  for (const int utf8 : {1, 0}) {
    SCOPED_TRACE(utf8);
    args.set_read_arg(107, utf8);
    const int id = VXC_RD_CATIA5_FDT_text_wrapper(nullptr, args, blocks.block(), 0, note.get());
    ASSERT_GE(id, 0);
    const Gco_char_block2* text = record(id)->text[0];
    for (int i = 0; i < text->nstxt; ++i) {
      const Gco_dim2_stxt* s = text->stxt[i];
      EXPECT_DOUBLE_EQ(s->params.height, 5.0);
      // The colour is packed as red x 65536 + green x 256 + blue, so 1, 2, 3 gives 66051.
      EXPECT_EQ(s->params.colour, 65536 + 2 * 256 + 3);
      EXPECT_EQ(s->params.text_density, 2);
      if (utf8) {
        EXPECT_STREQ(s->params.font_name, "ABCDEFGHIJKLMNO");
        EXPECT_EQ(s->params.font_id, -2);
      } else {
        EXPECT_STREQ(s->params.font_name, "");
        EXPECT_EQ(s->params.font_id, 0);
        // Matches the spacing of 10.0 divided by the font height of 5.0, so it is a ratio and not
        // a length.
        EXPECT_DOUBLE_EQ(s->params.line_spacing, 2.0);
      }
    }
    ASSERT_NE(text->frame, nullptr);
    // The same pair as in the frame table test: host code 2 gives type 12.
    EXPECT_EQ(text->frame->type, 12);
  }
}

TEST_F(Annotation_text_steps, ARoughnessGivesItsCodesAndSevenFields) {
  args.set_read_arg(107, 1);
  CATBaseUnknown_var roughness = annotation("Roughness.1");
  ASSERT_TRUE(roughness);
  const int id = VXC_RD_CATIA5_FDT_roughness_data_wrapper(nullptr, args, blocks.block(), 0, roughness.get());
  ASSERT_GE(id, 0);
  const DIMENSION2* dim = record(id);
  EXPECT_EQ(dim->dim_type, 14);
  // "MachiningMandatory" (2) on "Specified Surface Only" (1).
  EXPECT_EQ(dim->sub_type, 12);
  ASSERT_EQ(dim->ntext, 1);
  const Gco_char_block2* text = dim->text[0];
  ASSERT_EQ(text->nstxt, 7);
  EXPECT_EQ(bytes_of(text->stxt[0]), "Ra 1.6");
  // An empty field still takes up a sub-text of no characters, so the later fields keep their
  // positions.
  EXPECT_EQ(text->stxt[1]->string->nchars, 0);
  EXPECT_EQ(bytes_of(text->stxt[2]), "0.8");
  EXPECT_EQ(bytes_of(text->stxt[6]), "\xE2\x8F\x8A");  // U+23CA
  EXPECT_EQ(text->text_orientation, 0);
}

// ---------------------------------------------------------------- the program

TEST(Annotation_text_program, CV5GcvGivesTheNoteAndTheRoughness) {
  const Temp_folder folder("fdt_texts_program");
  const std::string dir = folder.path();
  const std::string out = dir + "/p.gcv";
  const std::string command = std::string(CV5_GCV_PATH) + " " + data + "/caa/pmi.CATPart " + out +
                              " ascii read_part_pmi dont_read_stroked > " + dir + "/screen.txt 2>&1";
  const int status = std::system(command.c_str());
  // Establishes that the program ended by itself and not by a signal. Its exit code is not looked
  // at; the load below shows whether a usable file was written.
  ASSERT_TRUE(WIFEXITED(status));
  GCO_block_struct block{};
  ASSERT_GE(load_gco_file(out.c_str(), &block), 0);
  const std::string lines = pmi_lines(block);
  free_gco_block(&block);
  EXPECT_TRUE(has(lines, "DIMENSION2 9 ")) << lines;
  // The line feed is looked for as a backslash and an n, since the listing writes it escaped. That
  // keeps a record on one line, which the note lookup in the trip test relies on.
  EXPECT_TRUE(has(lines, "NOTE 1\\n\xC3\x98" "12 \xC2\xB1" "0.1")) << lines;
  EXPECT_TRUE(has(lines, "DIMENSION2 14 ")) << lines;
}

// The note goes round CATIA V5 and back whole, the second trip as the first.
TEST(Annotation_text_program, TheNoteComesBackWholeFromEachTrip) {
  const Temp_folder folder("fdt_texts_trip");
  const std::string dir = folder.path();
  // Returns the exit code, or -1 if the program did not exit normally. The callers below ignore
  // it, so a failed conversion surfaces as "no file" from the note lookup.
  const auto run = [&](const std::string& command) {
    const int status = std::system((command + " > " + dir + "/screen.txt 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const auto note = [&](const std::string& gcv) {
    GCO_block_struct block{};
    if (load_gco_file(gcv.c_str(), &block) < 0) return std::string("no file");
    const std::string lines = pmi_lines(block);
    free_gco_block(&block);
    const std::size_t at = lines.find("DIMENSION2 9 ");
    // Cuts from the start of the record to the end of its line. If no line feed follows, the
    // length is too large and substr stops at the end of the text.
    return at == std::string::npos ? std::string("no note") : lines.substr(at, lines.find('\n', at) - at);
  };
  const std::string read = " ascii read_part_pmi dont_read_stroked";
  run(std::string(CV5_GCV_PATH) + " " + data + "/caa/pmi.CATPart " + dir + "/t0.gcv" + read);
  std::vector<std::string> notes = {note(dir + "/t0.gcv")};
  // Trip n turns t(n-1).gcv into tn.CATPart and that into tn.gcv, so the second trip works on the
  // result of the first and shows any loss that builds up.
  for (int trip = 1; trip <= 2; ++trip) {
    const std::string in = dir + "/t" + std::to_string(trip - 1) + ".gcv";
    const std::string part = dir + "/t" + std::to_string(trip) + ".CATPart";
    const std::string out = dir + "/t" + std::to_string(trip) + ".gcv";
    run(std::string(GCV_CV5_PATH) + " " + in + " " + part);
    run(std::string(CV5_GCV_PATH) + " " + part + " " + out + read);
    notes.push_back(note(out));
  }
  // Checks the content itself first. The comparisons below would also hold if the three entries
  // were all "no file" or "no note".
  EXPECT_TRUE(has(notes[0], "\"NOTE 1\\n\xC3\x98" "12 \xC2\xB1" "0.1\"")) << notes[0];
  EXPECT_EQ(notes[1], notes[0]);
  EXPECT_EQ(notes[2], notes[1]);
}

}  // namespace
