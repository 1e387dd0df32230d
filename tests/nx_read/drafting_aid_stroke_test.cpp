// NX drafting aids read as NX draws them: the kind of drafting aid in
// dim_type and picture_number, the key of the PMI unicode attribute, frame
// control codes, notes that refer to a frame (one level deep), the origin
// shift of a frame's graphics and the hand-over of "#" notes with the text
// mode given back.
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "nx/read/pmi/annotations/drafting_aid_stroke.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/text/annotation_text.h"
#include "nx/read/pmi/text/text_records.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_centerlines.h"
#include "platform/nxopen/api/uf_drafting_id_symbols.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_drafting_point_aids.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "runtime/core/run_state.h"
#include "tests/nx_read/drafting_objects.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nxopen/assorted_text_aid.h"

namespace {

// What the hand-over double saw.
int semantic_calls = 0;
// -1 marks a hand-over that did not happen, which is what the case without a "#" expects to find
// after its read.
int semantic_text_mode = -1;
tag_t semantic_tag = NULL_TAG;
// Stands in for the semantic reader. It samples the text mode during the call, because the mode is
// put back before the test could look. The result 7 is not one the other reads here give, so it
// proves that the reader's own result came through. No entity is attached, so the slot stays
// empty.
int fake_semantic_reader(tag_t tag, int, GCO_block_struct*, int*) {
  ++semantic_calls;
  semantic_tag = tag;
  UF_TEXT_ask_text_mode(&semantic_text_mode);
  return 7;
}

// Fixture that reads drafting aids into slots of the shared block and looks at the DIMENSION2 left
// there. The table of steps and the NX text mode outlive a test, so both are reset around each
// one. The makers create objects through the NX layer; fresh_slot and read then drive the reader.
class Nx_drafting_aid_stroke : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    install_annotation_text_reader();
    install_annotation_segment_readers();
    // A test may replace single steps, so each one starts from the defaults, whatever ran before
    // it.
    set_drafting_aid_stroke_steps(default_drafting_aid_stroke_steps());
    semantic_calls = 0;
    semantic_text_mode = -1;
    semantic_tag = NULL_TAG;
    // Font 1 is the block font, for which a "#" note keeps the locale text mode. Tests of the
    // other fonts change it before they make their note.
    lettering_font(1);
  }
  // Gives back the steps and the text mode before the base class closes down, so that a test which
  // stopped halfway does not pass a replaced reader or UTF-8 mode on to the next.
  void TearDown() override {
    set_drafting_aid_stroke_steps(default_drafting_aid_stroke_steps());
    UF_TEXT_set_text_mode(UF_TEXT_LOCALE);
    Nx_read_test::TearDown();
  }
  // The part's drafting-aid lettering from now on, in the font.
  void lettering_font(int font) {
    int mpi[100];
    double mpr[70];
    char r[27], d[27];
    // The preferences are read first, since the set call writes the whole arrays and would
    // otherwise store uninitialised entries. A failing ASSERT leaves only this helper, not the
    // test that called it.
    ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
    mpi[88] = font;
    mpr[44] = 3.5;
    ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, d), 0);
  }
  // Same read, change and write as for the part's preferences, but on one existing object, so the
  // part's lettering and other objects stay as they are.
  void set_int_preference(tag_t object, int entry, int value) {
    int mpi[100];
    double mpr[70];
    char r[27], d[27];
    ASSERT_EQ(UF_DRF_ask_object_preferences(object, mpi, mpr, r, d), 0);
    mpi[entry] = value;
    ASSERT_EQ(UF_DRF_set_object_preferences(object, mpi, mpr, r, d), 0);
  }

 public:
  // The makers of the layer's objects (the table of cases calls them).
  tag_t note(std::vector<std::string> rows, double x = 10, double y = 20) {
    return drafting_objects::note(std::move(rows), x, y);
  }
  tag_t symbol(std::vector<std::string> rows, double x = 50, double y = 60) {
    return drafting_objects::gdt_symbol(std::move(rows), x, y);
  }
  tag_t label(std::vector<std::string> rows) {
    const double model[3] = {0, 0, 0};
    return drafting_objects::label(std::move(rows), 30, 30, model);
  }
  tag_t weld(std::vector<std::string> rows) {
    std::vector<char*> lines = drafting_objects::pointers(rows);
    const double origin[3] = {30, 30, 0}, model[3] = {0, 0, 0};
    UF_DRF_object_t record{};
    UF_DRF_init_object_structure(&record);
    tag_t tag = NULL_TAG;
    // ASSERT macros need a function returning void, so the makers that return a tag use EXPECT.
    // The tag starts as NULL_TAG, which the table test checks before it reads.
    EXPECT_EQ(nx_create_weld_symbol(static_cast<int>(lines.size()), lines.data(), origin, UF_DRF_leader_attach_screen,
                                    &record, model, &tag),
              0);
    return tag;
  }
  // The default -1 leaves preference 29 as created; a value from 0 up is written to it. The reader
  // tells a datum target from a balloon by it: with 6 the dim_type is 12, untouched it is 13.
  tag_t id_symbol(int preference_29 = -1) {
    const double origin[3] = {40, 40, 0};
    tag_t tag = NULL_TAG;
    EXPECT_EQ(nx_create_id_symbol(UF_DRF_sym_circle, origin, 10, "A1", nullptr, 3.5, &tag), 0);
    if (preference_29 >= 0) set_int_preference(tag, 29, preference_29);
    return tag;
  }
  tag_t centre_mark() {
    const double points[3] = {5, 5, 0};
    tag_t tag = NULL_TAG;
    EXPECT_EQ(nx_create_centerline(UF_draft_center_mark_subtype, 1, points, 2, &tag), 0);
    return tag;
  }
  // A point, fill or bolt circle of the subtype on points of its own.
  tag_t point_aid(int subtype) {
    // One point serves the subtypes not named below. The two bolt circle subtypes get (0, 0), (6,
    // 0) and (0, 6), the last two both 6 away from the first.
    std::vector<double> points = {5, 5, 0};
    if (subtype == UF_draft_area_fill_subtype || subtype == UF_draft_solid_fill_subtype)
      points = {0, 0, 0, 10, 0, 0, 5, 8, 0};
    else if (subtype == UF_draft_full_bolt_circle_subtype || subtype == UF_draft_part_bolt_circle_subtype)
      points = {0, 0, 0, 6, 0, 0, 0, 6, 0};
    else if (subtype == UF_draft_offset_center_point_subtype)
      points = {0, 0, 0, 4, 3, 0};
    tag_t tag = NULL_TAG;
    // The point count is the number of coordinate triples: nine doubles give 3 points, six give 2,
    // three give 1.
    EXPECT_EQ(nx_create_point_aid(subtype, static_cast<int>(points.size() / 3), points.data(), 1.5, &tag), 0);
    return tag;
  }

 protected:
  // A new slot with a header, as the read loop's slot will be completed.
  int fresh_slot() {
    // The entity is left for the reader to attach. A slot whose entity is still null after a read
    // therefore shows that no DIMENSION2 was made.
    const int at = take_slot();
    block.gco_data[at].header = create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
    return at;
  }
  // The drafting aid read into a new slot: the reader's result.
  int read(tag_t tag, int subtype, int* at) {
    *at = fresh_slot();
    // The reader gets the address of a copy, so the caller's slot number holds even if the reader
    // writes to its index.
    int index = *at;
    return RD_drafting_aid2_stroke_UG(tag, subtype, &block, &index);
  }
  // The cast is unchecked, so use it only on slots that hold a DIMENSION2 or nothing. A null
  // entity comes back as null.
  DIMENSION2* dim2_at(int at) { return static_cast<DIMENSION2*>(block.gco_data[at].entity); }
  // A missing attribute and an empty one both give "", so a test cannot tell them apart by this
  // result. The text is copied before its buffer is freed.
  std::string unicode_of(int at) {
    char* text = nullptr;
    if (get_attribute_201002023_text(block.gco_data, at, &text) != 0 || !text) return "";
    std::string s = text;
    gco_free(text);
    return s;
  }
  // The frame reference line of a tag, its number padded to the width.
  static std::string reference(tag_t tag, int width) {
    // The prefix has 6 characters, so width 5 gives a line of 11, width 11 one of 17 and width 12
    // one of 18. The width only pads: a tag with more digits is printed in full and makes the line
    // longer.
    char line[40];
    std::snprintf(line, sizeof line, "<!FCF=%0*u", width, tag);
    return line;
  }
  // The tag the layer gives the next object it makes.
  tag_t next_tag() {
    const tag_t probe = note({"PROBE"}, 0, 0);
    return probe + 1;
  }
};

// One row of the table: how to make the object, how to read it, and the values expected in the
// record. The maker takes the fixture as an argument because the lambdas capture nothing.
struct Kind_case {
  const char* what;
  std::function<tag_t(Nx_drafting_aid_stroke&)> make;
  int subtype;  // the subtype the read loop passes
  // Without it no unicode attribute is expected. With it the key can still be empty, as for the
  // PMI draft point, which has no text.
  bool pmi_attr;
  int dim_type;
  int sub_type;
  // In each row this is 100 times dim_type plus a code, with -1 where there is no code: a note
  // with frame code 2 gives 902, a plain note 900 - 1 = 899.
  int picture_number;
  const char* key;  // of the unicode attribute; empty: no attribute
};

// The rows named "read as" make an ordinary note and pass another subtype, which shows that the
// kind follows the subtype passed in and not the object itself. The unknown subtype 30 falls back
// to the values of a plain note.
TEST_F(Nx_drafting_aid_stroke, SubtypeTableGivesTypePictureAndKey) {
  const std::vector<Kind_case> cases = {
      {"plain note", [](auto& f) { return f.note({"PLAIN NOTE"}); }, 1, true, 9, 99, 899, "TXT"},
      {"note with a frame code", [](auto& f) { return f.note({"<&70><&2>0.1"}); }, 1, true, 9, 99, 902, "FCF"},
      {"datum symbol with a frame code", [](auto& f) { return f.symbol({"<&60><&4>A"}); }, 4, true, 10, 99, 1004,
       "FCF"},
      {"datum feature", [](auto& f) { return f.symbol({"A"}); }, 4, true, 11, 99, 1099, "DTM"},
      // An ID symbol's text items are its upper and lower texts.
      {"ID symbol as datum target", [](auto& f) { return f.id_symbol(6); }, 3, true, 12, 99, 1201, "TGT"},
      {"ID symbol as balloon", [](auto& f) { return f.id_symbol(); }, 3, true, 13, 99, 1299, "TXT"},
      {"label", [](auto& f) { return f.label({"LABEL"}); }, 2, true, 9, 99, 902, "FLG"},
      {"weld symbol", [](auto& f) { return f.weld({"WELD"}); }, 2, true, 15, -2, 1502, "FLG"},
      {"centre mark", [](auto& f) { return f.centre_mark(); }, 5, false, 18, 99, 1800, ""},
      {"plain note, not PMI", [](auto& f) { return f.note({"PLAIN NOTE"}); }, 1, false, 9, 99, 899, ""},
      {"read as a linear centreline", [](auto& f) { return f.note({"L"}); }, 13, false, 18, 99, 1801, ""},
      {"read as a part-circle bolt circle", [](auto& f) { return f.note({"B"}); }, 17, false, 19, 99, 1901, ""},
      {"read as the second symmetrical centreline", [](auto& f) { return f.note({"S"}); }, 21, false, 18, 99, 1805, ""},
      {"read as a draft point", [](auto& f) { return f.note({"P"}); }, 37, false, 20, 99, 2004, ""},
      {"intersection point", [](auto& f) { return f.point_aid(8); }, 8, false, 20, 99, 2001, ""},
      {"target point", [](auto& f) { return f.point_aid(9); }, 9, false, 20, 99, 2002, ""},
      {"area fill", [](auto& f) { return f.point_aid(11); }, 11, false, 17, 99, 1701, ""},
      {"solid fill", [](auto& f) { return f.point_aid(12); }, 12, false, 17, 99, 1702, ""},
      {"full bolt circle", [](auto& f) { return f.point_aid(16); }, 16, false, 19, 99, 1900, ""},
      {"part bolt circle", [](auto& f) { return f.point_aid(17); }, 17, false, 19, 99, 1901, ""},
      {"offset centre point", [](auto& f) { return f.point_aid(18); }, 18, false, 20, 99, 2003, ""},
      {"draft point", [](auto& f) { return f.point_aid(37); }, 37, false, 20, 99, 2004, ""},
      {"draft point, PMI", [](auto& f) { return f.point_aid(37); }, 37, true, 20, 99, 2004, ""},
      {"read as an unknown subtype", [](auto& f) { return f.note({"U"}); }, 30, false, 9, 99, 899, ""},
  };
  for (const Kind_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for each row, since rows with and without PMI attributes are mixed in the table.
    run_settings.pmi_attr = c.pmi_attr ? 1 : 0;
    const tag_t tag = c.make(*this);
    ASSERT_NE(tag, NULL_TAG);
    int at = 0;
    ASSERT_EQ(read(tag, c.subtype, &at), 0);
    const DIMENSION2* d = dim2_at(at);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->record_type, 37);
    EXPECT_EQ(d->dim_type, c.dim_type);
    EXPECT_EQ(d->sub_type, c.sub_type);
    EXPECT_EQ(d->picture_number, c.picture_number);
    // The slot carries the NX tag, which links the record back to its object.
    EXPECT_EQ(block.gco_data[at].he_id, static_cast<int>(tag));
    const std::string unicode = unicode_of(at);
    // The 2 covers the backslash and the "w" after the key, so for "TXT" the first five characters
    // are compared. The rest of the text is only printed on failure.
    if (*c.key) EXPECT_EQ(unicode.substr(0, std::strlen(c.key) + 2), std::string(c.key) + "\\w") << unicode;
    else EXPECT_EQ(unicode, "");
  }
}

TEST_F(Nx_drafting_aid_stroke, TextItemsGrowTheUnicodeAttribute) {
  // An assorted-parts aid of two texts: the first item's buffer is key and
  // "\w"; each later one appends it with one more "\w".
  run_settings.pmi_attr = 1;
  tag_t aid = NULL_TAG;
  ASSERT_EQ(make_assorted_text_aid({"AB", "CD"}, {0, 0, 0, 10}, &aid), 0);
  int at = 0;
  ASSERT_EQ(read(aid, 7, &at), 0);
  EXPECT_EQ(dim2_at(at)->dim_type, 16);
  // Traced: the buffer "TXT\w" plus "AB" is the first part. The buffer then grows to "TXT\w\w" and
  // is appended whole with "CD", so the key appears once per text item.
  EXPECT_EQ(unicode_of(at), "TXT\\wABTXT\\w\\wCD");
}

TEST_F(Nx_drafting_aid_stroke, ADatumTargetsUpperAndLowerTextsMakeItsUnicodeAttribute) {
  // A divided circle with preference 29 of 6: a datum target, keyed "TGT",
  // its upper text first.
  run_settings.pmi_attr = 1;
  const double origin[3] = {40, 40, 0};
  tag_t tag = NULL_TAG;
  ASSERT_EQ(nx_create_id_symbol(UF_DRF_sym_divided_circle, origin, 10, "A1", "B2", 3.5, &tag), 0);
  // The preference belongs to the finished object, so it can only be set once the symbol has a
  // tag, and it must be set before the read that chooses the kind.
  set_int_preference(tag, 29, 6);
  int at = 0;
  ASSERT_EQ(read(tag, 3, &at), 0);
  ASSERT_NE(dim2_at(at), nullptr);
  EXPECT_EQ(dim2_at(at)->dim_type, 12);
  // Grows as for assorted parts: "TGT\w" with "A1", then "TGT\w\w" with "B2".
  EXPECT_EQ(unicode_of(at), "TGT\\wA1TGT\\w\\wB2");
}

// With "orient_pmi_in_view" a note that is not turned into a view keeps
// its text box on its slot, as without the keyword.
TEST_F(Nx_drafting_aid_stroke, ANoteNotTurnedIntoAViewKeepsItsBox) {
  const tag_t tag = note({"BOXED NOTE"});
  int plain = 0;
  // This first read must come before the keyword is switched on; it supplies the box that the
  // second read of the same note has to match.
  ASSERT_EQ(read(tag, 1, &plain), 0);
  double expected[8];
  ASSERT_EQ(get_pmi_plane_values(block.gco_data[plain].attributes, expected), 1);
  run_settings.nx_reader.orient_pmi_in_view = 1;
  int at = 0;
  ASSERT_EQ(read(tag, 1, &at), 0);
  double box[8];
  ASSERT_EQ(get_pmi_plane_values(block.gco_data[at].attributes, box), 1);
  // Compared exactly, not within a tolerance: the keyword must leave these eight values untouched.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(box[k], expected[k]) << k;
}

// A marker counts only after <&60> or <&70>: in "<&1><&70>" the 1 comes too early, and <&65> opens
// no frame. A number that is not a control code is passed over, so "<&70><&12><&3>" gives 3.
// Unclosed, empty and null lines give -1.
TEST(Fcf_control_code, FirstMarkerAfterAFrameStart) {
  struct Case {
    const char* line;
    int code;
  } cases[] = {
      {"<&70><&2>0.1", 2},         {"<&60><&4>A", 4},         {"AB <&70><&15>", 15},
      {"<&70><&12><&3>", 3},        {"<&70><&10>", 10},        {"<&70>", -1},
      {"<&1><&70>", -1},            {"PLAIN", -1},             {"<&7", -1},
      {"<&65><&2>", -1},            {"", -1},                  {nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "(null)");
    // Starts at a value no case expects, so a function that returned -1 but left the output alone
    // would fail.
    int code = 99;
    EXPECT_EQ(get_fcf_control_code(c.line, &code), c.code);
    EXPECT_EQ(code, c.code);
  }
}

// Leading zeros are dropped and a closing ">" ends the number. Zero counts as no tag, and
// 99999999999 does not fit a 32-bit tag, so it gives NULL_TAG and not a wrapped number that might
// name another object.
TEST(Fcf_reference, TagOfAReferenceLine) {
  struct Case {
    const char* text;
    tag_t tag;
  } cases[] = {
      {"<!FCF=12345", 12345},  {"<!FCF=00042", 42},  {"<!FCF=42>", 42},      {"<!FCF=0", NULL_TAG},
      {"<!FCF=", NULL_TAG},    {"<!FCF=x1", NULL_TAG}, {"<!FCX=12345", NULL_TAG}, {"<!FCF=99999999999", NULL_TAG},
      {"", NULL_TAG},          {nullptr, NULL_TAG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(fcf_reference_tag(c.text), c.tag);
  }
}

TEST_F(Nx_drafting_aid_stroke, FollowingAReferenceIsOneLevelDeep) {
  const tag_t frame = symbol({"<&70><&1>0.1"});
  const double at[3] = {1, 2, 3};
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(at, &point), 0);
  int calls = 0, nested = -1, result = 0;
  bool inside = false;
  // Plays the frame reader. It checks that the subtype was looked up from the frame's tag, then
  // tries to follow a reference from inside.
  const auto read = [&](tag_t tag, int subtype) {
    ++calls;
    EXPECT_EQ(tag, frame);
    EXPECT_EQ(subtype, UF_draft_gdt_symbol_subtype);
    inside = fcf_reference_following();
    int inner = 0;
    // The inner reader would raise the count to 2. The count of 1 checked below proves that a
    // nested follow returns 0 without calling it.
    nested = follow_fcf_reference(frame, [&](tag_t, int) { return ++calls; }, &inner);
    return 5;
  };
  // The return value says whether the reference was followed; the reader's own result comes back
  // through the pointer.
  EXPECT_EQ(follow_fcf_reference(frame, read, &result), 1);
  EXPECT_EQ(result, 5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(inside);
  EXPECT_EQ(nested, 0);
  EXPECT_FALSE(fcf_reference_following());
  // Not a drafting aid, or no tag: nothing read.
  EXPECT_EQ(follow_fcf_reference(point, read, &result), 0);
  EXPECT_EQ(follow_fcf_reference(NULL_TAG, read, &result), 0);
  EXPECT_EQ(calls, 1);
  // A reader that throws leaves the guard as it was.
  EXPECT_THROW(follow_fcf_reference(frame, [](tag_t, int) -> int { throw std::runtime_error("read"); }, &result),
               std::runtime_error);
  // If the flag stayed set after the exception, later references would be refused for the rest of
  // the run.
  EXPECT_FALSE(fcf_reference_following());
  // The guard works again after the throw. A reader result of 0 still gives 1, because the return
  // tells that the reader ran, not what it found.
  EXPECT_EQ(follow_fcf_reference(frame, [](tag_t, int) { return 0; }, &result), 1);
}

// The length is that of the whole line: 6 characters of prefix and 5 to 11 digits. Outside that
// range the line stays plain text, even when it names a valid frame.
TEST(Fcf_reference, ANoteLineRefersWithElevenToSeventeenCharacters) {
  struct Case {
    const char* line;
    tag_t tag;
  } cases[] = {
      {"<!FCF=1234", NULL_TAG},          // 10 characters: a note
      {"<!FCF=12345", 12345},            // 11
      {"<!FCF=00000012345", 12345},      // 17
      {"<!FCF=000000012345", NULL_TAG},  // 18
      {"<!FCF=00000", NULL_TAG},         // no frame
      {"<!FCX=12345", NULL_TAG},
      {nullptr, NULL_TAG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "(null)");
    EXPECT_EQ(note_frame_reference(c.line), c.tag);
  }
}

// The frame is first read alone to give the strokes to compare with. The referring note then keeps
// its own tag and dim_type, but takes the picture number and strokes of the frame.
TEST_F(Nx_drafting_aid_stroke, ANoteReferringToAFrameTakesItsGraphics) {
  const tag_t frame = symbol({"<&70><&1>0.1"}, 50, 60);
  int frame_at = 0;
  ASSERT_EQ(read(frame, 4, &frame_at), 0);
  const DIMENSION2* alone = dim2_at(frame_at);
  ASSERT_GT(alone->ngraphics, 0);
  ASSERT_EQ(alone->picture_number, 1001);

  // 18 characters naming the frame: read as a note.
  const tag_t long_note = note({reference(frame, 12)}, 10, 20);
  int long_at = 0;
  ASSERT_EQ(read(long_note, 1, &long_at), 0);
  // One digit of padding too many, so the reference is not followed and the picture number is that
  // of a plain note.
  EXPECT_EQ(dim2_at(long_at)->picture_number, 899);

  const tag_t referring = note({reference(frame, 11)}, 10, 20);  // 17 characters
  int at = 0;
  ASSERT_EQ(read(referring, 1, &at), 0);
  const DIMENSION2* d = dim2_at(at);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(block.gco_data[at].he_id, static_cast<int>(referring));
  EXPECT_EQ(d->dim_type, 9);
  EXPECT_EQ(d->sub_type, 99);
  // This breaks the pattern of the table on purpose: dim_type 9 stands beside 1001, which is 100
  // times the frame's 10 plus its code 1.
  EXPECT_EQ(d->picture_number, 1001);  // the frame's
  ASSERT_EQ(d->ntext, 1);
  // The frame's strokes, moved from its origin to the note's; the
  // reference itself is not drawn.
  ASSERT_EQ(d->ngraphics, alone->ngraphics);
  // The frame's origin is (50, 60) and the note's (10, 20), so x and y both move by -40.
  for (int k = 0; k < d->ngraphics; ++k) {
    SCOPED_TRACE(k);
    const Gco_dim_graphics* g = d->graphics[k];
    const Gco_dim_graphics* h = alone->graphics[k];
    ASSERT_EQ(g->sub_type, h->sub_type);
    // The sub_type tells which member of dim_graphics is filled: 0 the line, 1 the arc. Reading
    // the other one would compare meaningless values.
    if (g->sub_type == 0) {
      EXPECT_NEAR(g->dim_graphics.dim_line.start.x, h->dim_graphics.dim_line.start.x - 40, 1e-9);
      EXPECT_NEAR(g->dim_graphics.dim_line.start.y, h->dim_graphics.dim_line.start.y - 40, 1e-9);
      EXPECT_NEAR(g->dim_graphics.dim_line.end.x, h->dim_graphics.dim_line.end.x - 40, 1e-9);
      EXPECT_NEAR(g->dim_graphics.dim_line.end.y, h->dim_graphics.dim_line.end.y - 40, 1e-9);
    } else if (g->sub_type == 1) {
      EXPECT_NEAR(g->dim_graphics.dim_arc.origin.x, h->dim_graphics.dim_arc.origin.x - 40, 1e-9);
      EXPECT_NEAR(g->dim_graphics.dim_arc.origin.y, h->dim_graphics.dim_arc.origin.y - 40, 1e-9);
    }
  }
}

TEST_F(Nx_drafting_aid_stroke, ASecondLineLowersTheFrameByTheCharacterHeight) {
  const tag_t frame = symbol({"<&70><&1>0.1"}, 50, 60);
  int frame_at = 0;
  ASSERT_EQ(read(frame, 4, &frame_at), 0);
  const DIMENSION2* alone = dim2_at(frame_at);
  const tag_t referring = note({reference(frame, 5), "SECOND"}, 10, 20);
  int at = 0;
  ASSERT_EQ(read(referring, 1, &at), 0);
  const DIMENSION2* d = dim2_at(at);
  // The second line adds no strokes of its own, so the count must still be the frame's.
  ASSERT_EQ(d->ngraphics, alone->ngraphics);
  ASSERT_EQ(d->ntext, 1);
  ASSERT_GT(d->text[0]->nstxt, 0);
  // Taken from the note's own text record, so the check does not depend on the lettering height
  // set in the fixture.
  const double height = d->text[0]->stxt[0]->params.height;
  ASSERT_GT(height, 0);
  const Gco_dim_graphics* g = d->graphics[0];
  const Gco_dim_graphics* h = alone->graphics[0];
  ASSERT_EQ(g->sub_type, 0);
  EXPECT_NEAR(g->dim_graphics.dim_line.start.x, h->dim_graphics.dim_line.start.x - 40, 1e-9);
  EXPECT_NEAR(g->dim_graphics.dim_line.start.y, h->dim_graphics.dim_line.start.y - 40 - height, 1e-9);
}

// The outer read follows the reference to the same note; the guard then stops the inner read from
// following it again. Without that guard the recursion would not end.
TEST_F(Nx_drafting_aid_stroke, ASelfReferenceStops) {
  const tag_t predicted = next_tag();
  const tag_t self = note({reference(predicted, 5)}, 10, 20);
  // If the tag was predicted wrongly, the note would refer to something else and the test would
  // prove nothing.
  ASSERT_EQ(self, predicted);
  int at = 0;
  ASSERT_EQ(read(self, 1, &at), 0);
  const DIMENSION2* d = dim2_at(at);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(block.gco_data[at].he_id, static_cast<int>(self));
  // Inside, the reference was read as text: the note's strokes, taken as
  // the frame's.
  EXPECT_GT(d->ngraphics, 0);
  EXPECT_EQ(d->picture_number, 899);
  EXPECT_FALSE(fcf_reference_following());
}

TEST_F(Nx_drafting_aid_stroke, AFrameReferringBackIsReadOnce) {
  // The note refers to the frame, the frame back to the note.
  const tag_t first = next_tag();
  // Names the frame by a tag that does not exist yet; the frame must be the very next object made,
  // which is asserted below.
  const tag_t referring = note({reference(first + 1, 5)}, 10, 20);
  ASSERT_EQ(referring, first);
  const tag_t frame = symbol({reference(referring, 5)}, 50, 60);
  ASSERT_EQ(frame, first + 1);
  int at = 0;
  ASSERT_EQ(read(referring, 1, &at), 0);
  ASSERT_NE(dim2_at(at), nullptr);
  EXPECT_EQ(block.gco_data[at].he_id, static_cast<int>(referring));
  EXPECT_GT(dim2_at(at)->ngraphics, 0);
  // The frame by itself follows its reference to the note, which is then
  // read as text.
  int frame_at = 0;
  ASSERT_EQ(read(frame, 4, &frame_at), 0);
  EXPECT_EQ(block.gco_data[frame_at].he_id, static_cast<int>(frame));
  // The frame's own text holds no frame code, so it counts as a datum feature with dim_type 11,
  // while its picture number comes from the note it refers to.
  EXPECT_EQ(dim2_at(frame_at)->dim_type, 11);
  EXPECT_EQ(dim2_at(frame_at)->picture_number, 899);  // the note's
}

// The line has the right form and the tag exists, but it belongs to a point. The reference is then
// drawn as ordinary text.
TEST_F(Nx_drafting_aid_stroke, AReferenceToNoDraftingAidIsANote) {
  const double at3[3] = {1, 2, 3};
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(at3, &point), 0);
  const tag_t referring = note({reference(point, 5)}, 10, 20);
  int at = 0;
  ASSERT_EQ(read(referring, 1, &at), 0);
  EXPECT_EQ(dim2_at(at)->picture_number, 899);
  EXPECT_GT(dim2_at(at)->ngraphics, 0);
}

TEST_F(Nx_drafting_aid_stroke, OriginShiftTakesTheNoteOriginIntoTheTextFrame) {
  const tag_t n = note({"X"}, 10, 20);
  const int at = fresh_slot();
  DIMENSION2* d = create_dimension2(0);
  ASSERT_NE(d, nullptr);
  d->record_type = 37;
  // The shift finds the record through the block and the slot index, so it must be attached before
  // the call.
  block.gco_data[at].entity = d;
  Gco_char_block2* text = append_dim2_text(d);  // with one sub-text
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->nstxt, 1);
  // Rows X (0, 1, 0), Y (-1, 0, 0), the normal (0, 0, 1).
  const double orient[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
  std::memcpy(text->orient, orient, sizeof orient);
  text->stxt[0]->params.height = 3.5;
  Gco_dim_graphics* line = append_dim2_graphic(d, 12, 0, "test");
  Gco_dim_graphics* arc = append_dim2_graphic(d, 12, 1, "test");
  ASSERT_TRUE(line && arc);
  line->dim_graphics.dim_line = {{1, 1}, {2, 2}};
  arc->dim_graphics.dim_arc.origin = {5, 5};
  arc->dim_graphics.dim_arc.radius = 1;
  int index = at;
  // One line: (10, 20) is (-20, 10) in the text's frame.
  EXPECT_EQ(origin_shift_dim2_graphics(n, &block, &index, 1), 0);
  // The origin is multiplied into the columns of orient: x is 10 * 0 + 20 * -1 = -20 and y is 10 *
  // 1 + 20 * 0 = 10. Added to the start (1, 1) this gives (-19, 11).
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.start.x, -19);
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.start.y, 11);
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.end.x, -18);
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.end.y, 12);
  EXPECT_DOUBLE_EQ(arc->dim_graphics.dim_arc.origin.x, -15);
  EXPECT_DOUBLE_EQ(arc->dim_graphics.dim_arc.origin.y, 15);
  // The shift only translates, so an arc's centre moves and its radius stays.
  EXPECT_DOUBLE_EQ(arc->dim_graphics.dim_arc.radius, 1);
  // Two lines: the origin first lowered by the character height.
  EXPECT_EQ(origin_shift_dim2_graphics(n, &block, &index, 2), 0);
  // Shifts add up, as the graphics are changed in place. The origin becomes (10, 20 - 3.5), which
  // is (-16.5, 10) in the text's frame, so x falls by another 16.5 and y goes from 11 to 21.
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.start.x, -19 - 16.5);
  EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.start.y, 21);
}

// The "#" alone causes the hand-over, as the block font case shows; the font only decides which
// text mode holds during the call.
TEST_F(Nx_drafting_aid_stroke, AHashNoteInAnAsianFontIsHandedOverAndTheModeComesBack) {
  Drafting_aid_stroke_steps steps = default_drafting_aid_stroke_steps();
  steps.semantic_reader = fake_semantic_reader;
  set_drafting_aid_stroke_steps(steps);
  struct Case {
    int font;
    const char* line;
    int calls;
    int mode_inside;
  } cases[] = {
      {3, "#KANJI", 1, UF_TEXT_UTF8},    // "kanji"
      {2, "#CHINESE", 1, UF_TEXT_UTF8},  // "chinesef"
      {1, "#BLOCK", 1, UF_TEXT_LOCALE},  // "blockfont"
      {3, "NO HASH", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    semantic_calls = 0;
    semantic_text_mode = -1;
    // Must come before the note is made, because a new note takes its lettering from the part's
    // preferences.
    lettering_font(c.font);
    const tag_t n = note({c.line});
    int at = 0;
    const int result = read(n, 1, &at);
    EXPECT_EQ(semantic_calls, c.calls);
    EXPECT_EQ(semantic_text_mode, c.mode_inside);
    if (c.calls) {
      EXPECT_EQ(result, 7);
      EXPECT_EQ(semantic_tag, n);
      EXPECT_EQ(dim2_at(at), nullptr);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_NE(dim2_at(at), nullptr);
    }
    int mode = -1;
    ASSERT_EQ(UF_TEXT_ask_text_mode(&mode), 0);
    // The mode must be back to locale even though the reader returned a nonzero result.
    EXPECT_EQ(mode, UF_TEXT_LOCALE);
  }
}

TEST_F(Nx_drafting_aid_stroke, AHashNoteGoesToTheSemanticReader) {
  lettering_font(3);
  const tag_t n = note({"#KANJI"});
  int at = 0;
  ASSERT_EQ(read(n, 1, &at), 0);
  const DIMENSION2* d = dim2_at(at);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->dim_type, 9);
  // Rendered notes carry 99 here, so the value also proves that the default steps did not draw
  // this note.
  EXPECT_EQ(d->sub_type, -1);  // semantic, not rendered
  int mode = -1;
  ASSERT_EQ(UF_TEXT_ask_text_mode(&mode), 0);
  EXPECT_EQ(mode, UF_TEXT_LOCALE);
}

TEST_F(Nx_drafting_aid_stroke, AHashNoteWithoutTheSemanticReaderIsDrawnInItsMode) {
  Drafting_aid_stroke_steps steps = default_drafting_aid_stroke_steps();
  // A null step means there is no reader to hand over to; the note then goes through the normal
  // drawing and must still give the text mode back.
  steps.semantic_reader = nullptr;
  set_drafting_aid_stroke_steps(steps);
  lettering_font(3);
  const tag_t n = note({"#KANJI"});
  int at = 0;
  ASSERT_EQ(read(n, 1, &at), 0);
  ASSERT_NE(dim2_at(at), nullptr);
  EXPECT_GT(dim2_at(at)->ngraphics, 0);
  int mode = -1;
  ASSERT_EQ(UF_TEXT_ask_text_mode(&mode), 0);
  EXPECT_EQ(mode, UF_TEXT_LOCALE);
}

// The check has three results: 1 for planar, 0 for a pick point off the plane and -1 for an object
// it does not handle. Since -1 also counts as true, callers must compare with the value wanted.
TEST_F(Nx_drafting_aid_stroke, PickPointsOffThePlaneAreFound) {
  struct Case {
    const char* what;
    double pick[3];
    int planar;
  } cases[] = {
      {"in the plane", {1, 2, 0}, 1},
      {"within 0.1", {1, 2, 0.05}, 1},
      {"off the plane", {1, 2, 5}, 0},
      {"at the origin", {0, 0, 0.0005}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double at[3] = {c.pick[0], c.pick[1], c.pick[2]};
    tag_t point = NULL_TAG;
    ASSERT_EQ(UF_CURVE_create_point(at, &point), 0);
    // The NX call takes writable char pointers, so the text sits in a std::string that lives until
    // the label is made.
    std::string row = "LABEL";
    char* lines[1] = {row.data()};
    const double origin[3] = {30, 30, 0};
    UF_DRF_object_t record{};
    UF_DRF_init_object_structure(&record);
    record.object_tag = point;
    std::memcpy(record.assoc_dwg_pos, c.pick, sizeof record.assoc_dwg_pos);
    tag_t tag = NULL_TAG;
    ASSERT_EQ(UF_DRF_create_label(1, lines, origin, UF_DRF_leader_attach_object, &record, c.pick, &tag), 0);
    EXPECT_EQ(check_pmi_planar_assoc_objects(tag), c.planar);
  }
  // With no pick points there is nothing off the plane, so a plain note counts as planar.
  EXPECT_EQ(check_pmi_planar_assoc_objects(note({"NO PICKS"})), 1);
  const double at[3] = {1, 1, 1};
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(at, &point), 0);
  EXPECT_EQ(check_pmi_planar_assoc_objects(point), -1);
}

int centerline_calls = 0;
// Counts the call and returns 0 through the comma operator, leaving the record as it was.
int fake_centerline_data(tag_t, DIMENSION2*) { return ++centerline_calls, 0; }

TEST_F(Nx_drafting_aid_stroke, ACentrelineWithNothingDrawnIsReadFromItsListing) {
  // A blank note read as a 3D centreline: no strokes, so the centreline
  // reader is asked, and the record is kept even when it adds nothing.
  Drafting_aid_stroke_steps steps = default_drafting_aid_stroke_steps();
  steps.centerline_data = fake_centerline_data;
  set_drafting_aid_stroke_steps(steps);
  // SetUp does not reset this counter, unlike those of the semantic double, so the test does it.
  centerline_calls = 0;
  const tag_t n = note({" "});
  int at = 0;
  ASSERT_EQ(read(n, 19, &at), 0);
  const DIMENSION2* d = dim2_at(at);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ngraphics, 0);
  EXPECT_EQ(centerline_calls, 1);
  EXPECT_EQ(d->dim_type, 18);
  // The value 4 marks the centreline taken from its listing; the drawn one below gets 99.
  EXPECT_EQ(d->sub_type, 4);
  EXPECT_EQ(block.gco_data[at].he_id, static_cast<int>(n));
  // With strokes the centreline reader is not asked.
  const tag_t drawn = note({"C"});
  ASSERT_EQ(read(drawn, 19, &at), 0);
  // Still 1, so the second read found strokes and did not ask the centreline reader again.
  EXPECT_EQ(centerline_calls, 1);
  EXPECT_EQ(dim2_at(at)->sub_type, 99);
}

}  // namespace
