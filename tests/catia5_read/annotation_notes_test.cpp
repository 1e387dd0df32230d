// The annotation reader's note objects, welds and non-semantic datums: the
// lines of a note (cut at line feeds or wrapped), the datum target's
// symbol, and the steps on copies of the kept annotated part whose third
// note object is given a detail of texts and sketch geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <memory>
#include <string>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_notes.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_semantic.h"
#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/point_conic_string.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_drafting.h"
#include "platform/caa/annotations/caa_tps_noa.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/run_state.h"
#include "tests/catia5_read/progress_capture.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/pmi_lines.h"

namespace {

const std::string data = std::string(GCV_TEST_DATA_DIR);
bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }
CATUnicodeString u(const std::string& text) { return CATUnicodeString::from_utf8(text); }

// ---------------------------------------------------------------- lines

struct Lines_case {
  const char* name;
  std::string text;
  int wrap;          // 0: cut at line feeds
  bool note;         // the note step's rules (else the detail's)
  std::vector<std::string> lines;
};

// Each text is first split into characters, then cut at its line feeds or wrapped at a count. The
// note's rules and the detail's differ in two places: whether a final line feed opens an empty
// last line, and whether the space at a break is kept.
TEST(Note_lines, CutAtLineFeedsOrWrappedWithNothingLost) {
  const std::vector<Lines_case> cases = {
      {"detail: two line feeds give an empty line", "a\n\nb", 0, false, {"a", "", "b"}},
      {"detail: no line after a final line feed", "a\n", 0, false, {"a"}},
      {"detail: an empty text has no line", "", 0, false, {}},
      {"note: a, b", "a\nb", 0, true, {"a", "b"}},
      {"note: a final line feed gives an empty last line", "a\n", 0, true, {"a", ""}},
      {"detail: the space at the break begins the next line", "hello world", 6, false, {"hello", " world"}},
      {"note: the space at the break is dropped", "hello world", 6, true, {"hello", "world"}},
      {"detail: a word cut at 3", "abcdefgh", 3, false, {"abc", "def", "gh"}},
      {"note: a word cut at 3", "abcdefgh", 3, true, {"abc", "def", "gh"}},
      {"a line feed ends a wrapped line", "ab\ncd", 4, true, {"ab", "cd"}},
      {"a line feed at the start of a line", "\nab", 4, true, {"", "ab"}},
      {"wrapping counts characters", "\xC3\x98\xC3\x98\xC3\x98 \xC3\x98", 4, true,
       {"\xC3\x98\xC3\x98\xC3\x98", "\xC3\x98"}},
  };
  for (const Lines_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> chars = fdt_note_characters(c.text, true);
    // The last argument has opposite senses in the two calls. For wrapping, true keeps the space
    // at the break, which is the detail's rule; for cutting, true gives the empty last line, which
    // is the note's rule.
    const std::vector<std::string> got =
        c.wrap > 0 ? fdt_note_wrapped(chars, c.wrap, !c.note) : fdt_note_unwrapped(chars, c.note);
    EXPECT_EQ(got, c.lines);
  }
  // Ten characters: a line length of 8 (at least 0.8 x 10) keeps the note
  // whole, 7 wraps it.
  EXPECT_EQ(fdt_wrap_count(8, 10), 0);
  // A count of 0 means no wrapping, which is why the loop above wraps when the count is greater
  // than 0.
  EXPECT_EQ(fdt_wrap_count(7, 10), 7);
}

TEST(Note_lines, EightBitTextsAreOneByteACharacter) {
  // The literals are split because a hex escape takes in every hex digit that follows; joined, the
  // 1 would become part of the escape.
  EXPECT_EQ(fdt_note_characters("\xD8" "1", false), (std::vector<std::string>{"\xD8", "1"}));
  EXPECT_EQ(fdt_note_characters("\xC3\x98" "1", true), (std::vector<std::string>{"\xC3\x98", "1"}));
  const std::vector<unsigned short> wide = fdt_wide_text("A\xC3\x98\xF0\x9F\x98\x80");
  // UTF-16 with a closing 0. The four-byte character is U+1F600, beyond 16 bits, so it takes a
  // surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give 0xD83D and lower ten
  // 0xDE00.
  EXPECT_EQ(wide, (std::vector<unsigned short>{0x41, 0xD8, 0xD83D, 0xDE00, 0}));
}

// A UTF-8 sub-text counts its bytes (the fault mended), an 8-bit one its
// codes.
TEST(Note_lines, SubTextsCountBytesInUtf8) {
  Gco_dim2_stxt* s = fdt_note_stxt("\xC3\x98" "12", 2, true, nullptr);
  ASSERT_NE(s, nullptr);
  // A font id of -2 marks a sub-text whose characters are UTF-8 bytes.
  EXPECT_EQ(s->params.font_id, -2);
  // Three characters but four bytes, since the first takes two.
  EXPECT_EQ(s->string->nchars, 4);
  EXPECT_EQ(s->nline, 2);
  EXPECT_EQ(fdt_stxt_bytes(s), "\xC3\x98" "12");
  // The caller owns the sub-text that fdt_note_stxt returns and frees it through the address of
  // its pointer.
  free_dimension2_stxt(&s);
  s = fdt_note_stxt("ab", 1, false, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->string->nchars, 2);
  EXPECT_EQ(s->string->gco_chars[0], 'a');
  // A new sub-text has no origin of its own until a step gives it one.
  EXPECT_EQ(s->origin_in_use, 0);
  free_dimension2_stxt(&s);
}

// ---------------------------------------------------------------- the datum target's symbol

TEST(Datum_target_symbol, TwoHeightsBeyondALeaderRunningEitherWay) {
  // The leader ends at (0, 0) coming from the right or from the left, so the symbol must lie on
  // the far side in each case: a start at 10 puts the centre at -3, a start at -10 puts it at 3.
  for (const double sx : {10.0, -10.0}) {
    SCOPED_TRACE(sx);
    DIMENSION2* record = create_dimension2(1);
    Gco_dim_graphics* leader = fdt_add_frame_graphic(record, 0);
    leader->type = 2;
    leader->colour = 0x00FF00;
    leader->dim_graphics.dim_line.start = {sx, 0.0};
    leader->dim_graphics.dim_line.end = {0.0, 0.0};
    Gco_dim2_stxt* lower = create_dimension2_stxt(0);
    Gco_dim2_stxt* upper = create_dimension2_stxt(0);
    lower->params.height = 1.5;
    upper->params.height = 1.0;
    fdt_target_symbol(record, lower, upper);
    // The leader stays first; the dividing line and then the circle are appended after it.
    ASSERT_EQ(record->ngraphics, 3);
    // The leader runs towards the end; the centre lies 2h on along it.
    const double cx = sx > 0 ? -3.0 : 3.0;
    const Gco_dim_graphics* line = record->graphics[1];
    const Gco_dim_graphics* arc = record->graphics[2];
    EXPECT_EQ(line->sub_type, 0);
    EXPECT_EQ(line->type, 4);
    // The dividing line is a full diameter, from left to right whichever way the leader runs. The
    // lower height of 1.5 sets the radius of 3; the upper height plays no part in it.
    EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.start.x, cx - 3.0);
    EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.end.x, cx + 3.0);
    EXPECT_EQ(arc->sub_type, 1);
    EXPECT_DOUBLE_EQ(arc->dim_graphics.dim_arc.origin.x, cx);
    EXPECT_DOUBLE_EQ(arc->dim_graphics.dim_arc.radius, 3.0);
    EXPECT_DOUBLE_EQ(arc->dim_graphics.dim_arc.end_angle, 2.0 * CATPI);
    EXPECT_EQ(arc->colour, 0x00FF00);
    EXPECT_EQ(line->colour, 0x00FF00);
    EXPECT_DOUBLE_EQ(lower->origin.x, cx);
    // Each text is set off from the dividing line by its own height: the lower one 1.5 below, the
    // upper one 1.0 above.
    EXPECT_DOUBLE_EQ(lower->origin.y, -1.5);
    EXPECT_DOUBLE_EQ(upper->origin.y, 1.0);
    // The sub-texts were never attached to the record, so freeing the record would not free them.
    free_dimension2_stxt(&lower);
    free_dimension2_stxt(&upper);
    free_dimension2(&record);
  }
}

// ---------------------------------------------------------------- the steps on the part

// A stand-in for the stroked reader: one line, a box and a colour.
int stroked_calls = 0;
bool stroked_box_degenerate = false;
int stroked_stand_in(std::FILE*, catia5_read_args&, void*, double* extents, GCO_block_struct*, DIMENSION2* record,
                     int, int& colour, int first_child, const char* type_text, int global_position) {
  ++stroked_calls;
  EXPECT_EQ(first_child, 0);
  EXPECT_EQ(global_position, 0);
  EXPECT_TRUE(std::string(type_text) == "NOA" || std::string(type_text) == "Weld");
  record->sub_type = 99;
  Gco_dim_graphics* g = fdt_add_frame_graphic(record, 0);
  g->type = 11;
  g->dim_graphics.dim_line.end = {4.0, 0.0};
  const double box[8] = {0, 0, 4, 0, 0, 2, 4, 2};
  // Four corners as x, y pairs; in the degenerate case all eight values are 1, so the box has
  // neither width nor height.
  for (int i = 0; i < 8; ++i) extents[i] = stroked_box_degenerate ? 1.0 : box[i];
  // The colour goes back through the reference, and the caller turns it into the COLOUR attribute.
  colour = 0x123456;
  return 0;
}

// Reads annotations from a copy of the kept part in a temporary folder, so a test can alter the
// stored text before it is opened. A test picks a note, optionally gives it texts and sketch
// geometry, and calls read_detail, which returns the record's index and leaves the progress in
// log. Some tests call TearDown and SetUp themselves to start again from a new copy.
class Note_objects : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    reset_run_state();
    args.set_default_read_args();
    args.set_read_arg(23, 0);
    // Texts are read as UTF-8 unless a test sets this argument back to 0.
    args.set_read_arg(107, 1);
    stroked_calls = 0;
    stroked_box_degenerate = false;
    ASSERT_EQ(Create_Session("fdt_notes", session), S_OK);
    const std::string path = folder.path("notes.CATPart");
    std::string text = read_whole_file(data + "/caa/pmi.CATPart");
    // Replaces the first occurrence of each piece. The framework's own SetUp finds the list empty,
    // so a test that needs edits tears down, fills the list and sets up again.
    for (const auto& [from, to] : edits) {
      const std::size_t at = text.find(from);
      // A piece that is not in the part stops the set-up, so a test cannot pass on a copy that was
      // never changed.
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    // The temporary stream closes at the end of the statement, so the file is complete when it is
    // opened below. Binary mode keeps the bytes as they were read.
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_EQ(CATDocumentServices::Open(u(path), document), S_OK);
    // TearDown does not empty the block, so a test that sets up again finds its earlier entities
    // still there. Records must be looked up by the returned index, never by a fixed one.
    blocks.add(GCO_DESIGN);
  }
  void TearDown() override {
    // The stroked reader is set for the whole program, so one installed by a test is taken out
    // again here.
    fdt_set_stroked_reader(nullptr);
    // The handles the test holds go before the document and the session.
    note = CATBaseUnknown_var();
    sketch_ = CATVar<CATISketch>();
    if (document) document->Release();
    if (session) Delete_Session("fdt_notes");
    caa_reset();
  }
  // Looks through every set for an annotation with this alias and gives an empty handle when there
  // is none.
  CATBaseUnknown_var annotation(const char* name) {
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document)};
    CATListValCATUnicodeString none;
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
  // NOA.3 shown by a detail (axis (1, 0), (0, 1), origin (5, 5)) with its
  // box from (0, 0) to (20, 10): the ditto.
  CATBaseUnknown_var detail_note() {
    // Also sets the fixture's note, which is what read_detail reads; the returned ditto is what
    // texts and geometry are added to.
    note = annotation("NOA.3");
    EXPECT_TRUE(note);
    // Type 2 turns the note into one shown by a detail. As kept, NOA.3 is a ditto on geometry,
    // which the reader names and does not convert.
    EXPECT_EQ(CATVar<CATITPSNoaRep>(note)->SetRepType(2), S_OK);
    const double axis[6] = {1, 0, 0, 1, 5, 5};
    CATBaseUnknown_var ditto;
    EXPECT_EQ(CATVar<CATITPSNoaDetail>(note)->CreateDitto(axis, ditto), S_OK);
    const double corners[8] = {0, 0, 20, 0, 0, 10, 20, 10};
    EXPECT_EQ(caa_tps_set_corners(note, corners), S_OK);
    return ditto;
  }
  CATBaseUnknown_var add_text(const CATBaseUnknown_var& ditto, const std::string& text, double x, double y) {
    CATBaseUnknown_var made;
    EXPECT_EQ(CATVar<CATIDftView>(ditto)->AddText(u(text), x, y, 0, 0, 0, made), S_OK);
    return made;
  }
  // The ditto's sketch, open for edition.
  CATVar<CATI2DWFFactory> sketch_of(const CATBaseUnknown_var& ditto) {
    CATBaseUnknown_var sketch;
    EXPECT_EQ(CATVar<CATIDftDitto>(ditto)->CreateSketch(sketch), S_OK);
    // Held by the fixture so that read_detail can close the edition a test has left open.
    sketch_ = CATVar<CATISketch>(sketch);
    EXPECT_EQ(sketch_->OpenEdition(), S_OK);
    return CATVar<CATI2DWFFactory>(sketch);
  }
  int read_detail() {
    // Geometry is drawn with the sketch open for edition, and that edition is ended before the
    // note is read.
    if (sketch_) sketch_->CloseEdition();
    // Stays -1 unless the reader returns an index; -1 is also the reader's own answer for a note
    // that gives no record.
    int id = -1;
    log = progress_of(folder.path("notes.log"), [&](std::FILE* file) {
      id = VXC_RD_CATIA5_FDT_non_semantic_NOA_wrapper(file, args, blocks.block(), 0, note.get());
    });
    return id;
  }
  // Takes the entity to be a DIMENSION2 without looking at its type, so callers first check that
  // the index is not negative.
  const DIMENSION2* record(int id) { return static_cast<const DIMENSION2*>(blocks.slots()[id].entity); }
  // The real values of an attribute (none when it is missing).
  std::vector<double> reals(int id, const char* name) {
    const ATTRIBUTES* a = blocks.slots()[id].attributes;
    // An entity without attributes has a null list, which the condition treats as an empty one.
    for (int i = 0; a && i < a->count; ++i)
      if (std::string(a->items[i].name) == name) {
        std::vector<double> out;
        for (int k = 0; k < a->items[i].nvalues; ++k) out.push_back(a->items[i].values[k].d);
        return out;
      }
    return {};
  }
  // Tells a missing attribute from one without values, which reals cannot: it returns an empty
  // vector for both.
  bool has_attribute(int id, const char* name) {
    const ATTRIBUTES* a = blocks.slots()[id].attributes;
    for (int i = 0; a && i < a->count; ++i)
      if (std::string(a->items[i].name) == name) return true;
    return false;
  }

  // Replacements in the copy of the part, made by SetUp.
  std::vector<std::pair<std::string, std::string>> edits;
  catia5_read_args args;
  Test_block blocks;
  Temp_folder folder{"fdt_notes"};
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  CATBaseUnknown_var note;
  CATVar<CATISketch> sketch_;
  std::string log;
};

TEST_F(Note_objects, ADetailOfOneTextAndALineMovesBothAlike) {
  CATBaseUnknown_var ditto = detail_note();
  add_text(ditto, "A", 2, 3);
  const double start[2] = {1, 1}, end[2] = {6, 1};
  EXPECT_TRUE(sketch_of(ditto)->CreateLine(start, end));
  const int id = read_detail();
  ASSERT_GE(id, 0) << log;
  const DIMENSION2* dim = record(id);
  // A note shown by a detail is stored as dimension type 27, whereas one read from its own text is
  // type 9.
  EXPECT_EQ(dim->dim_type, 27);
  ASSERT_EQ(dim->ntext, 1);
  ASSERT_EQ(dim->text[0]->nstxt, 1);
  const Gco_dim2_stxt* s = dim->text[0]->stxt[0];
  EXPECT_EQ(fdt_stxt_bytes(s), "A");
  EXPECT_EQ(s->nline, 1);
  ASSERT_EQ(dim->ngraphics, 1);
  const Gco_dim_graphics* line = dim->graphics[0];
  EXPECT_EQ(line->type, 4);
  EXPECT_EQ(line->sub_type, 0);
  // Both moved by the same (X, Y).
  const double X = s->origin.x - 2, Y = s->origin.y - 3;
  // The shift is taken from the text and then checked on the line, so text and geometry must have
  // been moved together, whatever the plane's origin is.
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.start.x, 1 + X);
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.start.y, 1 + Y);
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.end.x, 6 + X);
  // Anchor 1 of a note not placed associatively: the box's first corner
  // plus the plane's in-plane origin.
  EXPECT_DOUBLE_EQ(X, dim->text[0]->origin.x - 2);
  EXPECT_TRUE(has_attribute(id, "TAG"));
  // The box moves by the first text block's final origin when the plane's
  // in-plane origin is not (0, 0), else it stays as read.
  Gco_char_block2 plane{};
  catia5_read_args* options = &args;
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(nullptr, options, note.get(), &plane);
  // Both outcomes are allowed for, because the shift of the box depends on the plane the kept part
  // has.
  const bool moved = std::fabs(plane.origin.x) > 1e-4 || std::fabs(plane.origin.y) > 1e-4;
  const double corners[8] = {0, 0, 20, 0, 0, 10, 20, 10};
  const std::vector<double> box = reals(id, "DIM_EXTENTS");
  ASSERT_EQ(box.size(), 8u);
  // Even entries are x and odd ones y, so each takes the matching coordinate of the text's origin.
  for (int c = 0; c < 8; ++c)
    EXPECT_DOUBLE_EQ(box[static_cast<std::size_t>(c)],
                     corners[c] + (moved ? (c % 2 ? dim->text[0]->origin.y : dim->text[0]->origin.x) : 0.0))
        << c;
  EXPECT_EQ(blocks.slots()[id].header->entity_type, GCO_DIMENSION2);
}

// A detail's line drawn in a colour of its own comes back in that colour.
TEST_F(Note_objects, ADetailLineKeepsItsOwnLineColour) {
  CATBaseUnknown_var ditto = detail_note();
  add_text(ditto, "A", 2, 3);
  const double start[2] = {1, 1}, end[2] = {6, 1};
  CATISpecObject_var line = sketch_of(ditto)->CreateLine(start, end);
  ASSERT_TRUE(line);
  // Only the colour is set, and only on the line, so the expected value can come from nowhere but
  // the line itself.
  CATVisPropertiesValues blue;
  ASSERT_EQ(blue.SetColor(0, 0, 255), S_OK);
  ASSERT_EQ(CATVar<CATIVisProperties>(CATBaseUnknown_var(line))->SetPropertiesAtt(blue, CATVPColor, CATVPLine), S_OK);
  const int id = read_detail();
  ASSERT_GE(id, 0) << log;
  const DIMENSION2* dim = record(id);
  ASSERT_EQ(dim->ngraphics, 1);
  // The colour is packed as 0xRRGGBB, so red 0, green 0, blue 255 is 0x0000FF.
  EXPECT_EQ(dim->graphics[0]->colour, 0x0000FF);
}

// The kept part's detail: "DETAIL A" and "SCALE 2:1 SEE NOTE" wrapped at
// 30 mm at 2.5 mm (12 characters a line), the space at the break beginning
// the second line; an area fill, not converted.
TEST_F(Note_objects, TheKeptDetailWrapsItsSecondText) {
  args.set_read_arg(0, 64);
  // This note is a detail already in the kept part, so nothing is added to it before the read.
  note = annotation("NOA.2");
  const int id = read_detail();
  ASSERT_GE(id, 0) << log;
  const DIMENSION2* dim = record(id);
  EXPECT_EQ(dim->dim_type, 27);
  ASSERT_EQ(dim->ntext, 2);
  ASSERT_EQ(dim->text[0]->nstxt, 1);
  EXPECT_EQ(fdt_stxt_bytes(dim->text[0]->stxt[0]), "DETAIL A");
  ASSERT_EQ(dim->text[1]->nstxt, 2);
  // SCALE 2:1 is 9 characters and adding SEE would make 13, over the limit of 12, so the line
  // breaks there. The space stays and opens the next line, as in the detail's wrapping rules.
  EXPECT_EQ(fdt_stxt_bytes(dim->text[1]->stxt[0]), "SCALE 2:1");
  EXPECT_EQ(fdt_stxt_bytes(dim->text[1]->stxt[1]), " SEE NOTE");
  EXPECT_EQ(dim->text[1]->stxt[1]->nline, 2);
  // Centred because the block has two lines; SeveralLinesAreCentred checks the contrast with a
  // block of one.
  EXPECT_EQ(dim->text[1]->params.horiz_just, 'c');
  EXPECT_TRUE(has(log, "Info: NOA has 2 text")) << log;
  EXPECT_TRUE(has(log, "Info: NOA Filled Area found but not processed")) << log;
  // The trace: the anchor the properties give (the host's standard, top
  // left; the association then overrides it) and the flip.
  EXPECT_TRUE(has(log, "NOA Anchor Point = TopLeft\n")) << log;
  EXPECT_TRUE(has(log, "NOA Text auto flip Off")) << log;
}

TEST_F(Note_objects, AnInPlaneOriginMovesTheExtents) {
  // The front view's plane taken 5 along its first axis.
  TearDown();
  // Just the first of the nine reals differs, 0 becoming 5: the x of the plane's origin.
  edits = {{"t8:TPSPlane i3 25 7 1 r9 0 0 10 1 0 0 0 1 0", "t8:TPSPlane i3 25 7 1 r9 5 0 10 1 0 0 0 1 0"}};
  SetUp();
  CATBaseUnknown_var ditto = detail_note();
  add_text(ditto, "A", 2, 3);
  Gco_char_block2 plane{};
  catia5_read_args* options = &args;
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(nullptr, options, note.get(), &plane);
  // Shows that the edit reached the plane; the sums below depend on it.
  ASSERT_DOUBLE_EQ(plane.origin.x, 5.0);
  const int id = read_detail();
  ASSERT_GE(id, 0) << log;
  const Gco_char_block2* t = record(id)->text[0];
  // Anchor top left: (0, 4) plus the in-plane origin, the text at (2, 3).
  EXPECT_DOUBLE_EQ(t->origin.x, 2 + 0 + 5);
  // The anchor's offset of 4 is the box's height of 10 less twice the content's centre at 3. The
  // text therefore ends at (7, 7).
  EXPECT_DOUBLE_EQ(t->origin.y, 3 + 4 + 0);
  const double corners[8] = {0, 0, 20, 0, 0, 10, 20, 10};
  const std::vector<double> box = reals(id, "DIM_EXTENTS");
  ASSERT_EQ(box.size(), 8u);
  // The box moves by the text's final origin, not by the plane's: with (7, 7) its corners run from
  // (7, 7) to (27, 17).
  for (int c = 0; c < 8; ++c)
    EXPECT_DOUBLE_EQ(box[static_cast<std::size_t>(c)], corners[c] + (c % 2 ? t->origin.y : t->origin.x)) << c;
}

TEST_F(Note_objects, WithoutUtf8ADetailTextIsGcoCodes) {
  args.set_read_arg(107, 0);
  CATBaseUnknown_var ditto = detail_note();
  add_text(ditto, "\xC3\x98" "5", 2, 3);
  const int id = read_detail();
  ASSERT_GE(id, 0) << log;
  const Gco_dim2_stxt* s = record(id)->text[0]->stxt[0];
  // The mark of a UTF-8 sub-text must be absent, since the characters are now codes.
  EXPECT_NE(s->params.font_id, -2);
  // The two-byte character becomes a single code, so two characters give two entries, and the
  // first is no longer the leading byte 0xC3.
  ASSERT_EQ(s->string->nchars, 2);
  EXPECT_NE(s->string->gco_chars[0], 0xC3);
  EXPECT_EQ(s->string->gco_chars[1], '5');
}

TEST_F(Note_objects, ACircleWithoutTextGetsThePlaceholder) {
  CATBaseUnknown_var ditto = detail_note();
  const double centre[2] = {3, 4};
  EXPECT_TRUE(sketch_of(ditto)->CreateCircle(centre, 2, 0, 2 * CATPI));
  const int id = read_detail();
  ASSERT_GE(id, 0) << log;
  const DIMENSION2* dim = record(id);
  ASSERT_EQ(dim->ntext, 1);
  ASSERT_EQ(dim->text[0]->nstxt, 1);
  const Gco_dim2_stxt* s = dim->text[0]->stxt[0];
  EXPECT_EQ(s->nline, 0);
  EXPECT_EQ(s->string->nchars, 1);
  EXPECT_EQ(s->string->gco_chars[0], 32);
  ASSERT_EQ(dim->ngraphics, 1);
  // The sub type tells the kinds of graphic apart: 0 is a line, 1 an arc or circle, 2 a conic.
  EXPECT_EQ(dim->graphics[0]->sub_type, 1);
  EXPECT_DOUBLE_EQ(dim->graphics[0]->dim_graphics.dim_arc.radius, 2.0);
}

TEST_F(Note_objects, OnlySplinesFallBackOnTheStrokedDrawing) {
  CATBaseUnknown_var ditto = detail_note();
  // Three poles as x, y pairs: (0, 0), (1, 2) and (3, 0).
  const double poles[6] = {0, 0, 1, 2, 3, 0};
  EXPECT_TRUE(sketch_of(ditto)->CreateSpline(2, 3, poles));
  // Without the stroked reader the note is named by the type step.
  fdt_set_stroked_reader(fdt_stroked_not_read);
  // A spline is not converted, and this stroked reader gives nothing either, so no record is made.
  EXPECT_EQ(read_detail(), -1);
  EXPECT_TRUE(has(log, "Info: NOA Unsupported Graphics Type")) << log;
  // The read has marked the note as missing, so that the type step can name it. The successful
  // read below must leave no such mark.
  EXPECT_TRUE(fdt_take_missing());
  // With it, the drawing with its colour.
  fdt_set_stroked_reader(stroked_stand_in);
  const int id = read_detail();
  ASSERT_GE(id, 0) << log;
  EXPECT_EQ(stroked_calls, 1);
  EXPECT_EQ(record(id)->dim_type, 27);
  EXPECT_EQ(record(id)->sub_type, 99);
  EXPECT_TRUE(has_attribute(id, "COLOUR"));
  EXPECT_TRUE(has_attribute(id, "DIM_EXTENTS"));
  EXPECT_FALSE(fdt_take_missing());
}

// A reader that makes nothing: the note is named, not lost.
int stroked_nothing(std::FILE*, catia5_read_args&, void*, double*, GCO_block_struct*, DIMENSION2*, int, int&, int,
                    const char*, int) {
  // A negative result says that nothing was drawn; the record and the box are left untouched.
  return -1;
}

TEST_F(Note_objects, ADetailOfNothingReadableIsNamed) {
  detail_note();
  fdt_set_stroked_reader(stroked_nothing);
  // The count is taken before the read to show that a note giving nothing leaves no half-made
  // entity in the block.
  const int before = blocks.count();
  EXPECT_EQ(read_detail(), -1);
  EXPECT_EQ(blocks.count(), before);
  EXPECT_TRUE(has(log, "Warn: Note object NOA.3 shows nothing to read")) << log;
  // The warning has already named the note, so it is not marked as missing as well; otherwise it
  // would be reported twice.
  EXPECT_FALSE(fdt_take_missing());
}

TEST_F(Note_objects, ADittoOnGeometryIsNamed) {
  // Taken as the part has it, without detail_note, so its representation is still the ditto on
  // geometry.
  note = annotation("NOA.3");
  EXPECT_EQ(read_detail(), -1);
  EXPECT_TRUE(has(log, "Warn: Note object NOA.3 shown as a ditto on geometry is not converted")) << log;
  EXPECT_FALSE(fdt_take_missing());
}

TEST_F(Note_objects, AnEllipseIsAConicDrawnInTheNotesPlane) {
  CATBaseUnknown_var ditto = detail_note();
  add_text(ditto, "E", 0, 0);
  // The major axis runs along the plane's second direction, so a mix-up of the two axes would show
  // in the check of the points.
  const double centre[2] = {3, 1}, major[2] = {0, 1};
  EXPECT_TRUE(sketch_of(ditto)->CreateEllipse(centre, major, 4, 2, 0, 2 * CATPI));
  const int before = blocks.count();
  const int id = read_detail();
  ASSERT_GE(id, 0) << log;
  // The CONIC comes first, the DIMENSION2 next.
  ASSERT_EQ(id, before + 1);
  const DIMENSION2* dim = record(id);
  ASSERT_EQ(dim->ngraphics, 1);
  EXPECT_EQ(dim->graphics[0]->sub_type, 2);
  // The graphic holds the block index of the conic, not its geometry. The conic therefore has to
  // be stored first, which puts the record one index after it.
  EXPECT_EQ(dim->graphics[0]->dim_graphics.dim_conic, before);
  EXPECT_EQ(blocks.slots()[before].header->entity_type, GCO_CONIC);
  const CONIC* conic = static_cast<const CONIC*>(blocks.slots()[before].entity);
  EXPECT_DOUBLE_EQ(conic->hmajor, 4.0);
  EXPECT_DOUBLE_EQ(conic->hminor, 2.0);
  // Its points lie on the ellipse about (3, 1) in the plane of the note's
  // text block before placement (the text at (0, 0): the plane's frame at
  // the in-plane point (0, 0) and the block's height).
  const Gco_char_block2* t = dim->text[0];
  double plane_origin[3];
  const double o[3] = {0.0, 0.0, t->origin.z};
  // The columns of orient are the block's axes in space, so multiplying by it takes in-plane
  // coordinates to space.
  for (int k = 0; k < 3; ++k) plane_origin[k] = t->orient[k][0] * o[0] + t->orient[k][1] * o[1] + t->orient[k][2] * o[2];
  // Angles along the ellipse: 0 is an end of the major axis, the other two are general points
  // where both half axes count.
  for (const double a : {0.0, 0.7, 2.0}) {
    const double lx = conic->vertex.x + std::cos(conic->theta) * 4 * std::cos(a) - std::sin(conic->theta) * 2 * std::sin(a);
    const double ly = conic->vertex.y + std::sin(conic->theta) * 4 * std::cos(a) + std::cos(conic->theta) * 2 * std::sin(a);
    const double lz = conic->vertex.z;
    double w[3];
    // The point so far is in the conic's own frame, turned by theta; this takes it to space with
    // the conic's axes.
    for (int k = 0; k < 3; ++k) w[k] = conic->orient[k][0] * lx + conic->orient[k][1] * ly + conic->orient[k][2] * lz;
    // In the plane's axes the point is the ellipse's: major along v.
    double pu = 0, pv = 0;
    // Projecting on the text block's first two axes brings the point back into the note's plane,
    // where the ellipse was drawn.
    for (int k = 0; k < 3; ++k) {
      pu += (w[k] - plane_origin[k]) * t->orient[k][0];
      pv += (w[k] - plane_origin[k]) * t->orient[k][1];
    }
    const double du = pu - 3, dv = pv - 1;
    // The half axis is 2 along u and 4 along v, hence the divisors 4 and 16. At angle 0 the point
    // is 4 away along v, and 0/4 + 16/16 = 1.
    EXPECT_NEAR(du * du / 4.0 + dv * dv / 16.0, 1.0, 1e-9) << a;
  }
}

TEST(Note_placement, TheAnchorGivesTheOffset) {
  // The box (0, 0) .. (20, 10), the content about (2, 3), the note at (7, 8).
  const double b[8] = {0, 0, 20, 0, 0, 10, 20, 10};
  Fdt_content_box content;
  // Two opposite corners, (1, 2) and (3, 4), put the content's centre at (2, 3).
  content.widen(1, 2);
  content.widen(3, 4);
  // Rows are anchor, x offset, y offset. Anchors 1 to 9 go left to right, then bottom to top: x is
  // 0, 10 - 2 or 20 - 2 x 2, and y is 0, 5 - 3 or 10 - 2 x 3. For any other value tested the
  // note's own position (7, 8) is the offset.
  const double table[][3] = {{1, 0, 0},        {2, 10 - 2, 0},    {3, 20 - 4, 0},   {4, 0, 5 - 3},
                             {5, 10 - 2, 5 - 3}, {6, 20 - 4, 5 - 3}, {7, 0, 10 - 6}, {8, 10 - 2, 10 - 6},
                             {9, 20 - 4, 10 - 6}, {-1, 7, 8},      {10, 7, 8},       {0, 7, 8}};
  for (const auto& row : table) {
    // Starting from -1 shows that an expected offset of 0 was really written.
    double x0 = -1, y0 = -1;
    fdt_note_offset(static_cast<int>(row[0]), b, content, 7, 8, x0, y0);
    EXPECT_DOUBLE_EQ(x0, row[1]) << row[0];
    EXPECT_DOUBLE_EQ(y0, row[2]) << row[0];
  }
  // Nothing widened: the centre is (0, 0).
  double x0 = 0, y0 = 0;
  fdt_note_offset(9, b, Fdt_content_box(), 7, 8, x0, y0);
  // With the centre at (0, 0) nothing is taken off, so anchor 9 gives the box's far corner itself.
  EXPECT_DOUBLE_EQ(x0, 20);
  EXPECT_DOUBLE_EQ(y0, 10);
}

// The anchors here are in the host's numbering, which differs from that of the offset table: the
// host's 1 is top left, the table's 7, and the host's 7 is top right, the table's 9. The cases
// therefore test the translation as well as the offset.
struct Anchor_case {
  const char* name;
  int host_anchor;  // 0: not set (the host's standard 1, TopLeft)
  bool associative;
  double x0, y0;    // the expected offset before the in-plane origin
};

TEST_F(Note_objects, TheAnchorPlacesTheContent) {
  // Content: the text at (2, 3) alone, so the centre is (2, 3); the box
  // (0, 0) .. (20, 10); the note's position is the box's first corner.
  const std::vector<Anchor_case> cases = {
      {"the standard anchor: top left", 0, false, 0, 10 - 6},
      {"associative: middle centre whatever is set", 7, true, 10 - 2, 5 - 3},
      {"none (-1): the note's position", 10, false, 0, 0},
      {"cap left (10): the note's position", 11, false, 0, 0},
      {"top right", 7, false, 20 - 4, 10 - 6},
  };
  for (const Anchor_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new copy, so an anchor or associativity set by the case before does
    // not carry over.
    TearDown();
    SetUp();
    CATBaseUnknown_var ditto = detail_note();
    add_text(ditto, "A", 2, 3);
    if (c.host_anchor) {
      ASSERT_EQ(CATVar<CATIDrwTextProperties>(note)->SetAnchorPoint(c.host_anchor), S_OK);
    }
    // Set together with anchor 7, which alone would give (16, 4). The expected (8, 2) shows that
    // associativity overrides the anchor.
    if (c.associative) {
      EXPECT_EQ(CATVar<CATITPSNoaDetail>(note)->SetAssociativity(TRUE_CAA), S_OK);
    }
    const int id = read_detail();
    ASSERT_GE(id, 0) << log;
    const Gco_dim2_stxt* s = record(id)->text[0]->stxt[0];
    Gco_char_block2 plane{};
    catia5_read_args* options = &args;
    VXC_RD_CATIA5_FDT_annotation_plane_wrapper(nullptr, options, note.get(), &plane);
    // The final place is the sum of three parts: where the text was put in the detail, the
    // anchor's offset and the plane's in-plane origin. In the first case y is 3 + 4 plus the
    // plane's.
    EXPECT_NEAR(s->origin.x, 2 + c.x0 + plane.origin.x, 1e-9);
    EXPECT_NEAR(s->origin.y, 3 + c.y0 + plane.origin.y, 1e-9);
  }
}

TEST_F(Note_objects, TheTypesTextsStandForTheirPlaceholders) {
  struct Row {
    std::string type, text, expected;
    int nstxt;
  };
  // The left placeholder gives the type without its leading Part_. With an empty type, or the
  // right placeholder here, the block has no sub-text at all, whereas an empty text gives a single
  // blank.
  const std::vector<Row> rows = {
      {"Part_Note_A", "Text_on_left", "Note_A", 1},
      {"", "Text_on_left", "", 0},
      {"Part_Note_A", "Text_on_right", "", 0},
      {"Part_Note_A", "", " ", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type + "/" + r.text);
    TearDown();
    // The layer sets no empty type: the copy's stored one is emptied.
    edits.clear();
    // The number before the colon is the length of the stored string, so it changes from 10 to 0
    // along with the text.
    if (r.type.empty()) edits.push_back({"t10:NOA_Type_3", "t0:"});
    SetUp();
    CATBaseUnknown_var ditto = detail_note();
    if (!r.type.empty()) {
      ASSERT_EQ(CATVar<CATITPSNoa>(note)->SetNoa(u(r.type), u("x"), u("y")), S_OK);
    }
    CATBaseUnknown_var made;
    const HRESULT rc = CATVar<CATIDftView>(ditto)->AddText(u(r.text), 0, 0, 0, 0, 0, made);
    ASSERT_EQ(rc, S_OK);
    const int id = read_detail();
    ASSERT_GE(id, 0) << log;
    const Gco_char_block2* t = record(id)->text[0];
    // Checked before the sub-text is looked at, since two of the rows have none to look at.
    ASSERT_EQ(t->nstxt, r.nstxt);
    if (r.nstxt) {
      EXPECT_EQ(fdt_stxt_bytes(t->stxt[0]), r.expected);
    }
  }
}

TEST_F(Note_objects, SeveralLinesAreCentred) {
  CATBaseUnknown_var ditto = detail_note();
  add_text(ditto, "a\nb", 0, 0);
  add_text(ditto, "c", 0, 5);
  const int id = read_detail();
  ASSERT_GE(id, 0) << log;
  // Each text of the detail becomes a block of its own, and the justification is set for each
  // block: the one of two lines is centred, the one of a single line is not.
  ASSERT_EQ(record(id)->ntext, 2);
  EXPECT_EQ(record(id)->text[0]->nstxt, 2);
  EXPECT_EQ(record(id)->text[0]->params.horiz_just, 'c');
  EXPECT_NE(record(id)->text[1]->params.horiz_just, 'c');
}

// ---------------------------------------------------------------- note texts

TEST_F(Note_objects, ANoteTextIsCutAtItsLineFeeds) {
  struct Row {
    const char* text;
    std::vector<std::string> lines;
  };
  for (const Row& r : std::vector<Row>{{"word", {"word"}}, {"a\nb", {"a", "b"}}, {"a\n", {"a", ""}}}) {
    SCOPED_TRACE(r.text);
    // Lines, numbering and characters must be the same in both encodings; only the font id tells
    // them apart.
    for (const int utf8 : {1, 0}) {
      args.set_read_arg(107, utf8);
      note = annotation("NOA.1");
      ASSERT_EQ(CATVar<CATITPSNoa>(note)->SetNoa(u("T"), u(r.text), u("F")), S_OK);
      const int id = read_detail();
      ASSERT_GE(id, 0) << log;
      const DIMENSION2* dim = record(id);
      EXPECT_EQ(dim->dim_type, 9);
      ASSERT_EQ(dim->ntext, 1);
      const Gco_char_block2* t = dim->text[0];
      // A final line feed counts here: a followed by a line feed gives two sub-texts, the second
      // one empty. A detail's text would give one.
      ASSERT_EQ(t->nstxt, static_cast<int>(r.lines.size()));
      EXPECT_EQ(t->nlines, t->nstxt);
      for (int i = 0; i < t->nstxt; ++i) {
        EXPECT_EQ(fdt_stxt_bytes(t->stxt[i]), r.lines[static_cast<std::size_t>(i)]);
        // Lines are numbered from 1, unlike the index of the sub-text.
        EXPECT_EQ(t->stxt[i]->nline, i + 1);
        EXPECT_EQ(t->stxt[i]->origin.x, 0.0);
        EXPECT_EQ(t->stxt[i]->params.font_id == -2, utf8 == 1);
      }
    }
  }
}

TEST_F(Note_objects, ANoteTextCountsItsUtf8Bytes) {
  note = annotation("NOA.1");
  ASSERT_EQ(CATVar<CATITPSNoa>(note)->SetNoa(u("T"), u("\xC3\x98" "12 \xC2\xB1" "0.1"), u("F")), S_OK);
  const int id = read_detail();
  ASSERT_GE(id, 0) << log;
  const Gco_dim2_stxt* s = record(id)->text[0]->stxt[0];
  // Bytes, not characters: 2 for the first character, 3 for "12 " with its space, 2 for the
  // plus-minus sign and 3 for 0.1 make 10, where the characters number 8.
  EXPECT_EQ(s->string->nchars, 10);
  EXPECT_EQ(fdt_stxt_bytes(s), "\xC3\x98" "12 \xC2\xB1" "0.1");
}

TEST_F(Note_objects, ANoteAtAnAngleAndAnEmptyNote) {
  note = annotation("NOA.1");
  ASSERT_EQ(CATVar<CATIDrwAnnotation>(note)->SetAngle(30), S_OK);
  int id = read_detail();
  ASSERT_GE(id, 0) << log;
  EXPECT_EQ(record(id)->text[0]->text_orientation, 3);
  // The note's angle is set in degrees and stored in radians: 30 becomes pi / 6.
  EXPECT_NEAR(record(id)->text[0]->params.base_angle, CATPI / 6, 1e-12);
  ASSERT_EQ(CATVar<CATITPSNoa>(note)->SetNoa(u("T"), u(""), u("F")), S_OK);
  const int before = blocks.count();
  // An empty text gives no record, and the unchanged count below shows that nothing was left in
  // the block. This differs from a detail without text, which gets a blank placeholder.
  EXPECT_EQ(read_detail(), -1);
  EXPECT_EQ(blocks.count(), before);
  EXPECT_TRUE(has(log, "Omitting Text GCO ID")) << log;
}

// ---------------------------------------------------------------- welds and datums

TEST_F(Note_objects, AWeldIsItsStrokedDrawing) {
  CATBaseUnknown_var weld = annotation("Weld.1");
  ASSERT_TRUE(weld);
  // Without the stroked reader the weld is marked for naming.
  fdt_set_stroked_reader(fdt_stroked_not_read);
  // A weld has no reading of its own to fall back on: without the stroked drawing there is no
  // record, just the mark that it is missing.
  EXPECT_EQ(VXC_RD_CATIA5_FDT_non_semantic_Weld_wrapper(nullptr, args, blocks.block(), 0, weld.get()), -1);
  EXPECT_TRUE(fdt_take_missing());
  fdt_set_stroked_reader(stroked_stand_in);
  int id = VXC_RD_CATIA5_FDT_non_semantic_Weld_wrapper(nullptr, args, blocks.block(), 0, weld.get());
  ASSERT_GE(id, 0);
  EXPECT_EQ(record(id)->dim_type, 15);
  EXPECT_TRUE(has_attribute(id, "COLOUR"));
  EXPECT_TRUE(has_attribute(id, "DIM_EXTENTS"));
  // A degenerate box: stored, without extents, after the warning.
  stroked_box_degenerate = true;
  log = progress_of(folder.path("weld.log"), [&](std::FILE* file) {
    id = VXC_RD_CATIA5_FDT_non_semantic_Weld_wrapper(file, args, blocks.block(), 0, weld.get());
  });
  // The weld is kept although its box is unusable; just the extents attribute is left out.
  ASSERT_GE(id, 0);
  EXPECT_FALSE(has_attribute(id, "DIM_EXTENTS"));
  // The warning carries the index of the stored record, so the text is put together after the read
  // has set id.
  EXPECT_TRUE(has(log, "Invalid bounding box data for Dimension GCO ID " + std::to_string(id))) << log;
}

TEST_F(Note_objects, ADatumTargetInBothForms) {
  CATBaseUnknown_var target = annotation("Datum Target.2");
  ASSERT_TRUE(target);
  struct Form {
    int utf8, diameter;
    std::vector<int> upper;
  };
  // The places found in each form are collected, to be compared after the loop.
  std::vector<Gco_xy> lower_at, upper_at;
  // Without UTF-8 the codes of the upper text are compared one by one: 49, 48 are the digits of
  // 10, and the diameter flag puts 131 before them. In UTF-8 the list stays empty and the bytes
  // are compared instead.
  for (const Form& f : std::vector<Form>{{0, 1, {131, 49, 48}}, {0, 0, {49, 48}}, {1, 1, {}}}) {
    SCOPED_TRACE(f.utf8 * 10 + f.diameter);
    args.set_read_arg(107, f.utf8);
    ASSERT_EQ(CATVar<CATIDrwDatumTarget>(target)->SetTexts(f.diameter, u("10"), u("A1")), S_OK);
    const int id = VXC_RD_CATIA5_FDT_non_semantic_datum_target_wrapper(nullptr, args, blocks.block(), 0, target.get());
    ASSERT_GE(id, 0);
    const DIMENSION2* dim = record(id);
    EXPECT_EQ(dim->dim_type, 12);
    ASSERT_EQ(dim->ntext, 1);
    const Gco_char_block2* t = dim->text[0];
    ASSERT_EQ(t->nstxt, 2);
    EXPECT_EQ(t->nlines, 2);
    // Without UTF-8 the lower text first, with it the upper one.
    const Gco_dim2_stxt* low = t->stxt[f.utf8 ? 1 : 0];
    const Gco_dim2_stxt* up = t->stxt[f.utf8 ? 0 : 1];
    EXPECT_EQ(low->nline, 2);
    EXPECT_EQ(up->nline, 1);
    EXPECT_EQ(low->origin_in_use, 1);
    EXPECT_EQ(fdt_stxt_bytes(low), "A1");
    if (!f.utf8) {
      ASSERT_EQ(up->string->nchars, static_cast<int>(f.upper.size()));
      for (std::size_t i = 0; i < f.upper.size(); ++i) EXPECT_EQ(up->string->gco_chars[i], f.upper[i]);
    } else {
      EXPECT_EQ(fdt_stxt_bytes(up), "\xE2\x8C\x80" "10");  // U+2300, the diameter sign
      EXPECT_EQ(up->params.font_id, -2);
    }
    // The dividing line and the circle are the last two graphics, so they are counted from the
    // end; leader lines may come before them.
    ASSERT_GE(dim->ngraphics, 2);
    EXPECT_EQ(dim->graphics[dim->ngraphics - 1]->sub_type, 1);
    EXPECT_EQ(dim->graphics[dim->ngraphics - 2]->sub_type, 0);
    // Lower below the dividing line, upper above.
    const Gco_dim_graphics* circle = dim->graphics[dim->ngraphics - 1];
    const double cy = circle->dim_graphics.dim_arc.origin.y;
    ASSERT_GT(low->params.height, 0.0);
    // The same layout as in the symbol test above: the radius is twice the lower text's height,
    // and each text lies its own height away from the circle's centre.
    EXPECT_DOUBLE_EQ(circle->dim_graphics.dim_arc.radius, 2 * low->params.height);
    EXPECT_DOUBLE_EQ(low->origin.y, cy - low->params.height);
    EXPECT_DOUBLE_EQ(up->origin.y, cy + up->params.height);
    EXPECT_DOUBLE_EQ(low->origin.x, circle->dim_graphics.dim_arc.origin.x);
    lower_at.push_back(low->origin);
    upper_at.push_back(up->origin);
  }
  // The same place in both forms.
  EXPECT_DOUBLE_EQ(lower_at[0].x, lower_at[2].x);
  // Entries 0 and 2 are compared because both have the diameter sign; entry 1 was read without it.
  EXPECT_DOUBLE_EQ(lower_at[0].y, lower_at[2].y);
  EXPECT_DOUBLE_EQ(upper_at[0].y, upper_at[2].y);
}

TEST_F(Note_objects, ASimpleDatumOfOneLetter) {
  CATBaseUnknown_var datum = annotation("Datum.2");
  ASSERT_TRUE(datum);
  for (const int utf8 : {1, 0}) {
    args.set_read_arg(107, utf8);
    const int id = VXC_RD_CATIA5_FDT_non_semantic_simple_datum_wrapper(nullptr, args, blocks.block(), 0, datum.get());
    ASSERT_GE(id, 0);
    const DIMENSION2* dim = record(id);
    EXPECT_EQ(dim->dim_type, 11);
    ASSERT_EQ(dim->ntext, 1);
    ASSERT_EQ(dim->text[0]->nstxt, 1);
    const Gco_dim2_stxt* s = dim->text[0]->stxt[0];
    EXPECT_EQ(s->nline, 1);
    EXPECT_EQ(s->origin_in_use, 1);
    EXPECT_EQ(s->string->nchars, 1);
    EXPECT_EQ(fdt_stxt_bytes(s), "B");
  }
}

// ---------------------------------------------------------------- the program

TEST(Note_program, CV5GcvGivesTheNoteObjectsOnlyWithReadNoa) {
  const Temp_folder folder("fdt_notes_program");
  const std::string dir = folder.path();
  for (const bool noa : {true, false}) {
    SCOPED_TRACE(noa);
    const std::string out = dir + (noa ? "/p.gcv" : "/q.gcv");
    // Runs the built converter with stroked reading turned off; the second round adds
    // dont_read_noa. Output and errors go to a file in the temporary folder.
    const std::string command = std::string(CV5_GCV_PATH) + " " + data + "/caa/pmi.CATPart " + out +
                                " ascii read_part_pmi dont_read_stroked" + (noa ? "" : " dont_read_noa") + " > " +
                                dir + "/screen.txt 2>&1";
    const int status = std::system(command.c_str());
    // Asks that the program ended by itself and not by a signal. What it produced is judged by the
    // file loaded next.
    ASSERT_TRUE(WIFEXITED(status));
    GCO_block_struct block{};
    ASSERT_GE(load_gco_file(out.c_str(), &block), 0);
    const std::string lines = pmi_lines(block);
    // The lines are a string of their own, so the block can be freed before the checks.
    free_gco_block(&block);
    // Compared with noa, so the check works both ways: the note objects must be there in the first
    // round and absent in the second.
    EXPECT_EQ(has(lines, "DIMENSION2 27 "), noa) << lines;
    EXPECT_EQ(has(lines, "\"Note object text\""), noa) << lines;
    // The non-semantic datum target and datum.
    EXPECT_TRUE(has(lines, "DIMENSION2 12 -1 y 0 -3.5 0 \"\xE2\x8C\x80" "10\\nA1\"")) << lines;
    // Expected in both rounds, since leaving out the note objects must not take the datums with
    // them.
    EXPECT_TRUE(has(lines, "DIMENSION2 11 -1 y 0 0 0 \"B\"")) << lines;
  }
}

}  // namespace
