// The semantic steps of the 3D annotation reader: the value texts of a
// dimension (precision, units, trailing zeros, angles), appended text
// blocks, and the dimensions, tolerance frames, datums, datum targets and
// flag notes of the kept part read in both character forms, also from
// copies of it whose values are changed to reach the edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_semantic.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/reader_state.h"
#include "gco/access/attribute_rows.h"
#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/run_state.h"
#include "tests/catia5_read/progress_capture.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/pmi_lines.h"

namespace {

// The macro is set by the build. Every part path in the tests is built from this constant, so the
// tests do not depend on the directory they are run from.
const std::string data = std::string(GCV_TEST_DATA_DIR);
bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// ---------------------------------------------------------------- value texts

TEST(Dimension_values, PrecisionFromTheStep) {
  struct Case {
    double step;
    int unit, precision;
  };
  // A step that is a power of ten gives its number of decimals: 0.01 gives 2, and 0.001 gives 3.
  // Another positive step gives 0, as 0.005 and 0.25 do. In unit 10 a result of no decimals
  // becomes 3, so 0.25 and 1.0 both give 3 there while 0.1 still gives 1. A step of zero or below
  // gives 1.
  const Case cases[] = {{0.01, 0, 2}, {0.005, 0, 0}, {0.25, 0, 0}, {1.0, 0, 0}, {0.25, 10, 3},
                        {1.0, 10, 3}, {0.0, 0, 1},   {-2.0, 0, 1}, {0.001, 1, 3}, {0.1, 10, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(fdt_display_precision(c.step, c.unit), c.precision) << c.step << " unit " << c.unit;
}

// The factor turns a host value into the number that is printed, so it depends on the unit code
// and on the scale of the model. The angle codes are tried at scale 1.0 only.
TEST(Dimension_values, UnitsAndFactorsAtTheModelScale) {
  struct Case {
    int code;
    double scale;
    const char* units;
    double factor;
    bool known;
  };
  const double degree = 180.0 / 3.14159265358979323846;
  // At scale 1.0 millimetres stay as they are and inches divide by 25.4. The two other scales, 2.0
  // and 0.5, both count as an inch model: MM then multiplies by 25.4 and IN has the factor 1. Code
  // 7 stands for a code outside the table: it gets empty units, the factor 1 and known false,
  // which the reader turns into a warning.
  const Case cases[] = {{0, 1.0, "MM", 1.0, true},         {0, 2.0, "MM", 25.4, true},
                        {1, 1.0, "IN", 1.0 / 25.4, true},  {1, 0.5, "IN", 1.0, true},
                        {10, 1.0, "DEGREES", degree, true}, {101, 1.0, "DEGREES", degree, true},
                        {11, 1.0, "RADIANS", 1.0, true},   {12, 1.0, "GRADE", 1.0, true},
                        {7, 1.0, "", 1.0, false}};
  for (const Case& c : cases) {
    const Fdt_unit u = fdt_unit_of(c.code, c.scale);
    EXPECT_STREQ(u.units, c.units) << c.code;
    EXPECT_DOUBLE_EQ(u.factor, c.factor) << c.code;
    EXPECT_EQ(u.known, c.known) << c.code;
  }
  // An inch dimension of host value 25.4 prints 1 at precision 0.
  char text[32];
  // The two stars take a width of 0 and a precision of 0, so nothing pads the text and the rounded
  // 25.4 / 25.4 prints without a separator.
  std::snprintf(text, sizeof text, "%*.*f", 0, 0, 25.4 * fdt_unit_of(1, 1.0).factor);
  EXPECT_STREQ(text, "1");
}

TEST(Dimension_values, TrailingZerosAreCutBackToTheSeparator) {
  // Zeros are cut only after a separator, so "100" keeps both of its own, and a separator left
  // bare goes too, as in "12.". A comma counts as a separator. In a text of two lines only the end
  // of the last line is cut: "10.10\n9.90" keeps the zero of its first line.
  const std::pair<const char*, const char*> cases[] = {{"12.500", "12.5"},      {"12.000", "12"},
                                                       {"1.205", "1.205"},      {"12.", "12"},
                                                       {"100", "100"},          {"3,50", "3,5"},
                                                       {"10.10\n9.90", "10.10\n9.9"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(fdt_trim_zeros(in), out) << in;
}

TEST(Dimension_values, AnglesInDegreesMinutesAndSeconds) {
  // pi/6 in degrees is 29.999999999999996: the minutes carry into the degree.
  const double v = 0.5235987755982988 * 180.0 / 3.14159265358979323846;
  char decimal[32];
  std::snprintf(decimal, sizeof decimal, "%*.*f", 0, 1, v);
  EXPECT_EQ(std::string(decimal), "30.0");
  // Format 2 shows degrees and decimal minutes. Plain truncation would give 29 degrees and 60.0
  // minutes here. The literal is split after the degree sign because a hex escape takes in every
  // hex digit that follows, so "\xB0" and "0" must not touch.
  EXPECT_EQ(fdt_angle_text(v, 2, 1, decimal, 0), "30\xC2\xB0" "0.0'");
  // Format 1 shows whole degrees, whole minutes and seconds, and the precision applies to the
  // seconds only. The carry has to run through both smaller parts to reach the degree.
  EXPECT_EQ(fdt_angle_text(v, 1, 1, decimal, 0), "30\xC2\xB0" "0'0.0\"");
  // Formats 0 and 5 take the number from the decimal text passed in, not from v. Whether its zeros
  // are cut is therefore the caller's choice: the trimmed "30" here, "30.0" in the next line.
  EXPECT_EQ(fdt_angle_text(v, 0, 1, fdt_trim_zeros(decimal), 0), "30\xC2\xB0");
  EXPECT_EQ(fdt_angle_text(v, 5, 1, decimal, 0), "30.0\xC2\xB0");
  // A comma separator on an angle in decimal degrees and in minutes.
  EXPECT_EQ(fdt_angle_text(30.5, 0, 1, "30.5", ','), "30,5\xC2\xB0");
  // The minutes are worked out from the value, 0.25 * 60 = 15.0, and so need the separator put in
  // as well as the decimal text does.
  EXPECT_EQ(fdt_angle_text(30.25, 2, 1, "30.25", ','), "30\xC2\xB0" "15,0'");
  // A negative angle shows its sign once, its parts from the absolute value.
  EXPECT_EQ(fdt_angle_text(-30.5, 2, 1, "-30.5", 0), "-30\xC2\xB0" "30.0'");
  // 0.2525 * 60 gives 15.15 minutes, and 0.15 * 60 gives 9.0 seconds. Taking the parts from the
  // signed value would repeat the minus sign in each of them.
  EXPECT_EQ(fdt_angle_text(-10.2525, 1, 1, "-10.2525", 0), "-10\xC2\xB0" "15'9.0\"");
}

// The caller sets ntext to the number of texts it expects and passes the next free slot as index.
// Each call either fills that slot and moves index on, or returns -1, leaves index alone and
// lowers ntext by one, so that the count matches the texts really present.
TEST(Dimension_values, AnAppendedTextCountsBytesAndAnEmptyOneLowersTheCount) {
  DIMENSION2* record = create_dimension2(1);
  record->ntext = 3;
  record->text = static_cast<Gco_char_block2**>(gco_calloc(3, sizeof(Gco_char_block2*)));
  // The first text is the pattern for those added later: the block's origin and orientation and
  // its first sub-text's origin are given distinct values here, so that the checks below can tell
  // each copied field apart.
  Gco_char_block2* first = create_dimension2_text(0);
  first->origin = {1.0, 2.0, 9.0};
  first->orient[0][1] = 0.5;
  first->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(1, sizeof(Gco_dim2_stxt*)));
  first->stxt[0] = create_dimension2_stxt(0);
  first->nstxt = 1;
  first->stxt[0]->origin = {4.0, 5.0};
  record->text[0] = first;
  int index = 1;
  EXPECT_EQ(add_dimension2_text(record, index, 4, "", 1), -1);
  EXPECT_EQ(record->ntext, 2);
  EXPECT_EQ(index, 1);
  // A null text is treated as an empty one: the count falls from 2 to 1 and slot 1 is still the
  // next to fill.
  EXPECT_EQ(add_dimension2_text(record, index, 4, nullptr, 0), -1);
  EXPECT_EQ(record->ntext, 1);
  // The array still has its three slots, so the count is put back to 3 to leave room for the two
  // texts that follow in slots 1 and 2.
  record->ntext = 3;
  ASSERT_EQ(add_dimension2_text(record, index, 2, "\xC2\xB1" "1", 1), 1);
  EXPECT_EQ(index, 2);
  const Gco_char_block2* added = record->text[1];
  EXPECT_EQ(added->text_type, 2);
  EXPECT_EQ(added->nlines, 1);
  EXPECT_DOUBLE_EQ(added->origin.x, 1.0);
  EXPECT_DOUBLE_EQ(added->origin.y, 2.0);
  EXPECT_DOUBLE_EQ(added->origin.z, 9.0);  // in the first text's plane, at its depth
  EXPECT_DOUBLE_EQ(added->orient[0][1], 0.5);
  ASSERT_EQ(added->nstxt, 1);
  // The plus-minus sign takes the two bytes C2 B1 and the digit one more, hence 3 for two visible
  // characters.
  EXPECT_EQ(added->stxt[0]->string->nchars, 3);  // bytes, not characters
  EXPECT_EQ(added->stxt[0]->params.font_id, -2);
  EXPECT_EQ(added->stxt[0]->origin_in_use, 1);
  EXPECT_DOUBLE_EQ(added->stxt[0]->origin.y, 5.0);
  EXPECT_EQ(fdt_stxt_bytes(added->stxt[0]), "\xC2\xB1" "1");
  ASSERT_EQ(add_dimension2_text(record, index, 5, "\xB1" "2", 0), 1);
  const Gco_dim2_stxt* plain = record->text[2]->stxt[0];
  EXPECT_EQ(plain->string->nchars, 2);
  // The 8-bit code B1 is stored with its sign, as -79, so a comparison with 0xB1 would fail. The
  // cast on the expected side gives the same value.
  EXPECT_EQ(plain->string->gco_chars[0], static_cast<signed char>('\xB1'));
  // The string ends in a zero that nchars does not count: two characters at 0 and 1, the end mark
  // at 2.
  EXPECT_EQ(plain->string->gco_chars[2], 0);
  EXPECT_EQ(record->text[2]->nlines, 0);
  free_dimension2(&record);
}

// ---------------------------------------------------------------- the kept part

// The kept part, or a copy of it with texts replaced, read through the
// reader's entry with the real steps.
class Semantic_read : public ::testing::Test {
 protected:
  // Tests that loop over cases call TearDown and SetUp themselves, so this has to build everything
  // a read needs from nothing, not only what the first test of a process lacks.
  void SetUp() override {
    caa_reset();
    reset_run_state();
    args = catia5_read_args();
    args.set_default_read_args();
    args.set_read_arg(23, 0);
    args.set_read_arg(107, 1);  // utf8, as the program reads by default
    ASSERT_EQ(Create_Session("fdt_semantic", session), S_OK);
    blocks = std::make_unique<Test_block>();
    blocks->add(GCO_DESIGN);
    walk.args = &args;
    walk.map_names = &map;
    walk.pmi_option = 1;
    // The walk keeps bare pointers into the fixture. The block is replaced in each SetUp, so this
    // pointer must be set again each time or it would refer to the block of the previous case.
    walk.block = blocks->block();
    walk.groups = &groups;
  }
  // It may run twice in a row without harm, since each pointer is set to null once it is released.
  // The document is released before its session is deleted, and the session before the platform is
  // reset.
  void TearDown() override {
    std::free(ids);
    ids = nullptr;
    if (document) document->Release();
    document = nullptr;
    if (session) Delete_Session("fdt_semantic");
    session = nullptr;
    blocks.reset();
    caa_reset();
  }
  // Reads the part after the replacements (each must be found).
  void read(const std::vector<std::pair<std::string, std::string>>& edits = {}) {
    std::string path = data + "/caa/pmi.CATPart";
    if (!edits.empty()) {
      std::string text = read_whole_file(path);
      // The edits apply in order, each to the first match in the text as the edits before it left
      // it. A string in the part carries its byte length, as in t3:0.1, so an edit that changes a
      // string must change that length too. A percent escape counts as the one byte it stands for:
      // t5:%C2%B10.1 is two bytes for the sign and three for 0.1.
      for (const auto& [from, to] : edits) {
        const std::size_t at = text.find(from);
        // A failed ASSERT leaves only this function, not the test that called it. The tests
        // therefore check the record they look up before they use it.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
      }
      path = folder.path("edited.CATPart");
      // The stream is a temporary and closes at the end of this statement, so the copy is fully
      // written before the document is opened.
      std::ofstream(path, std::ios::binary) << text;
    }
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(path), document), S_OK);
    // The log file exists only while the lambda runs, so the walk's pointer to it is cleared
    // before the lambda returns. The ids array filled by the reader is released by TearDown.
    progress = progress_of(folder.path("fdt.log"), [&](std::FILE* file) {
      walk.progress = file;
      VXC_RD_CATIA5_FDT_wrapper(walk, document, ids);
      walk.progress = nullptr;
    });
  }
  // The entity whose data tag is `name`.
  int id_of(const std::string& name) {
    // The name is matched with its quotes in the text dump of the block, so "Datum.1" cannot match
    // a longer name such as "Datum.10". Only dimension records are considered. The result is also
    // the slot index, and -1 means that no such entity was written.
    for (int i = 0; i < blocks->block()->num_ents; ++i)
      if (blocks->slots()[i].header && blocks->slots()[i].header->entity_type == GCO_DIMENSION2 &&
          has(pmi_lines(*blocks->block()), "attr " + std::to_string(i) + " \"TAG\" \"" + name + "\""))
        return i;
    return -1;
  }
  // Null stands for an annotation that the reader left out, which some tests expect. The pointer
  // belongs to the block and dies with it at the next TearDown.
  const DIMENSION2* record(const std::string& name) {
    const int id = id_of(name);
    return id < 0 ? nullptr : static_cast<const DIMENSION2*>(blocks->slots()[id].entity);
  }
  // The id indexes the slots unchecked, so a caller must first make sure that id_of did not return
  // -1. A slot without attributes gives false.
  bool has_attribute(int id, const char* name) {
    const ATTRIBUTES* a = blocks->slots()[id].attributes;
    for (int i = 0; a && i < a->count; ++i)
      if (std::string(a->items[i].name) == name) return true;
    return false;
  }
  // text_type -> the bytes of each block's first sub-text.
  static std::multimap<int, std::string> texts(const DIMENSION2* r) {
    // A multimap, because several blocks may share a type: the plain form writes a block of type 0
    // for each row of a tolerance frame. Further sub-texts of a block are not in it and must be
    // read from the record.
    std::multimap<int, std::string> out;
    for (int i = 0; r && i < r->ntext; ++i)
      out.emplace(r->text[i]->text_type, r->text[i]->nstxt > 0 ? fdt_stxt_bytes(r->text[i]->stxt[0]) : "");
    return out;
  }

  catia5_read_args args;
  CATListValCATUnicodeString map;
  VXC_Catia5_groups groups;
  std::unique_ptr<Test_block> blocks;
  Fdt_walk walk;
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  int* ids = nullptr;
  std::string progress;
  Temp_folder folder{"fdt_semantic"};
};

// Switches off the dual value of the first dimension, for tests that look at the main value alone.
const std::pair<std::string, std::string> no_dual{"TPSDimDualShown i4 28 0 1 1", "TPSDimDualShown i4 28 0 1 0"};

TEST_F(Semantic_read, TheKindsOfThePartInBothForms) {
  for (const int utf8 : {1, 0}) {
    SCOPED_TRACE(utf8);
    // The framework has already run SetUp once and will run TearDown at the end, so a case starts
    // with TearDown and then SetUp. The calls stay paired, and each form reads into a new block
    // and session.
    TearDown();
    SetUp();
    args.set_read_arg(107, utf8);
    read();
    const std::pair<const char*, int> kinds[] = {{"Linear Dimension.1", 0}, {"Angular Dimension.1", 2},
                                                 {"Linear Dimension.2", 1}, {"Position.1", 10},
                                                 {"Datum.1", 11},           {"Datum Target.1", 12},
                                                 {"Flag Note.1", 9}};
    for (const auto& [name, type] : kinds) {
      // The assertion here also guards the lookups after the loop, which use the ids of the same
      // names without checking them again.
      const int id = id_of(name);
      ASSERT_GE(id, 0) << name << pmi_lines(*blocks->block());
      EXPECT_EQ(static_cast<const DIMENSION2*>(blocks->slots()[id].entity)->dim_type, type) << name;
      EXPECT_EQ(blocks->slots()[id].he_id, 1) << name;
      EXPECT_FALSE(has(progress, std::string(name) + " of kind")) << progress;
    }
    EXPECT_TRUE(has_attribute(id_of("Linear Dimension.1"), "DIM_EXTENTS"));
    EXPECT_TRUE(has_attribute(id_of("Position.1"), "GDT_EXTENTS"));
    // The frame's box is one point: GD&T extents all the same.
    EXPECT_TRUE(has(progress, "Warn: Invalid bounding box data for Dimension GCO ID " +
                                  std::to_string(id_of("Datum.1")) + ".\n"))
        << progress;
    EXPECT_EQ(record("Flag Note.1")->sub_type, -2);
    EXPECT_EQ(texts(record("Flag Note.1")).find(0)->second, "FN1");
    EXPECT_EQ(texts(record("Datum.1")).find(0)->second, "A");
    // Two rows and the upper and lower texts: one block of two lines with
    // "utf8", a block a row without; then the blocks of types 9 and 10.
    const DIMENSION2* frame = record("Position.1");
    const auto t = texts(frame);
    ASSERT_EQ(frame->ntext, utf8 ? 3 : 4);
    EXPECT_EQ(t.find(9)->second, "2X");
    EXPECT_EQ(t.find(10)->second, "TYP");
    EXPECT_EQ(t.count(0), utf8 ? 1u : 2u);
    if (utf8) {
      EXPECT_EQ(frame->text[0]->nlines, 2);
    }
  }
}

// A frame placed at (20, 30) in its plane: its upper and lower texts stand
// there too, in both forms (with "utf8" the frame's block holds the place,
// its sub-texts relative; without, its first sub-text).
TEST_F(Semantic_read, TheUpperAndLowerTextsStandWhereTheFrameDoes) {
  for (const int utf8 : {1, 0}) {
    SCOPED_TRACE(utf8);
    TearDown();
    SetUp();
    args.set_read_arg(107, utf8);
    // The end line carries the number of the last attribute, so adding 352 and 353 means moving it
    // from 351 to 353. Both positions differ from 0 and from each other, so a lost or swapped
    // coordinate shows.
    read({{"end 351", "352 attribute l1 143 t12:TPSPositionX i3 7 0 1 r1 20 t0: l0\n"
                      "353 attribute l1 143 t12:TPSPositionY i3 7 0 1 r1 30 t0: l0\nend 353"}});
    const DIMENSION2* frame = record("Position.1");
    ASSERT_NE(frame, nullptr) << progress;
    const Gco_char_block2* first = frame->text[0];
    const Gco_xy at = utf8 ? Gco_xy{first->origin.x, first->origin.y} : first->stxt[0]->origin;
    EXPECT_DOUBLE_EQ(at.x, 20);
    EXPECT_DOUBLE_EQ(at.y, 30);
    // The loop checks only the texts it finds, so a missing one would pass unnoticed without this
    // count of the types 9 and 10.
    int added = 0;
    for (int i = 0; i < frame->ntext; ++i) {
      const Gco_char_block2* t = frame->text[i];
      if (t->text_type != 9 && t->text_type != 10) continue;
      ++added;
      ASSERT_EQ(t->nstxt, 1);
      EXPECT_EQ(t->stxt[0]->origin_in_use, 1);
      EXPECT_DOUBLE_EQ(t->stxt[0]->origin.x, 20) << t->text_type;
      EXPECT_DOUBLE_EQ(t->stxt[0]->origin.y, 30) << t->text_type;
    }
    EXPECT_EQ(added, 2);
  }
}

TEST_F(Semantic_read, TheRowsOfAToleranceFrame) {
  // The closing blank makes the match end with the number, so that the whole count 2 is replaced
  // and not the first digit of a longer one.
  const std::string rows = "t10:TPSGdtRows i4 28 0 1 2 ";
  struct Case {
    const char* rows;
    bool utf8;
    int ntext;  // -1: omitted
    const char* warning;
  };
  // The plain form takes at most two rows. With "utf8" three are read as one block of three lines,
  // and with the blocks of types 9 and 10 that makes 3 texts. Eleven rows are refused in both
  // forms, with the number in the warning.
  const Case cases[] = {{"3", false, -1, "Max of 2 Rows currently supported.\n"},
                        {"3", true, 3, nullptr},
                        {"11", false, -1, " - 11 Rows reported.\n"},
                        {"11", true, -1, " - 11 Rows reported.\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rows) + (c.utf8 ? " utf8" : ""));
    TearDown();
    SetUp();
    args.set_read_arg(107, c.utf8 ? 1 : 0);
    // Only the reported number of rows changes here. The line count checked below follows that
    // number, so 3 gives nlines 3.
    read({{rows, std::string("t10:TPSGdtRows i4 28 0 1 ") + c.rows + " "}});
    const DIMENSION2* frame = record("Position.1");
    if (c.ntext < 0) {
      EXPECT_EQ(frame, nullptr);
      EXPECT_TRUE(has(progress, "Warn: Omitting GDT GCO ID ")) << progress;
      EXPECT_TRUE(has(progress, c.warning)) << progress;
    } else {
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->ntext, c.ntext);
      EXPECT_EQ(frame->text[0]->nlines, 3);
    }
  }
  // A row whose characteristic reads empty adds nothing with "utf8": the
  // second row's symbol, cell and reference are the frame's sub-texts.
  TearDown();
  SetUp();
  read({{"t11:TPSGdtType1 i4 28 0 1 11", "t11:TPSGdtType1 i4 28 0 1 0"}});
  const DIMENSION2* empty = record("Position.1");
  ASSERT_NE(empty, nullptr) << progress;
  ASSERT_EQ(empty->text[0]->nstxt, 3);
  // The dropped row leaves its line empty: the second row keeps line number 2 and does not move
  // up.
  EXPECT_EQ(empty->text[0]->stxt[0]->nline, 2);
  EXPECT_EQ(fdt_stxt_bytes(empty->text[0]->stxt[1]), "0.05");
  // A row without its tolerance text is dropped; the next row is read.
  TearDown();
  SetUp();
  args.set_read_arg(107, 0);
  read({{"t11:TPSGdtText1 i3 18 0 1 r0 t3:0.1 l0", "t11:TPSGdtText1 i3 18 0 1 r0 t0: l0"}});
  const DIMENSION2* frame = record("Position.1");
  ASSERT_NE(frame, nullptr) << progress;
  // One remaining row and the blocks of types 9 and 10 make 3. The count has to fall with the
  // dropped row, which the check for type 9 in slot 1 confirms from the other side.
  ASSERT_EQ(frame->ntext, 3);
  EXPECT_EQ(fdt_stxt_bytes(frame->text[0]->stxt[1]), "0.05");
  EXPECT_EQ(frame->text[1]->text_type, 9);
}

TEST_F(Semantic_read, ALinearDimensionWithItsDualValueAndLimits) {
  read();
  const DIMENSION2* r = record("Linear Dimension.1");
  ASSERT_NE(r, nullptr);
  const Gco_dim2_value* first = r->appearance->first_value;
  EXPECT_STREQ(first->units, "MM");
  EXPECT_EQ(first->linear_precision, 2);
  EXPECT_EQ(first->toler_precision, 2);
  // 'y' is why the value text below reads "20" although the precision is 2. With the zeros kept it
  // would read "20.00".
  EXPECT_EQ(first->suppress_trailing_zeros, 'y');
  ASSERT_EQ(r->nvals, 1);
  EXPECT_DOUBLE_EQ(r->value[0], 20.0);
  EXPECT_DOUBLE_EQ(r->dual_upper_tol_value[0], 0.0);
  ASSERT_NE(r->appearance->dual_value, nullptr);
  EXPECT_EQ(r->appearance->dual_value->value_show, 1);
  EXPECT_EQ(r->appearance->dual_value->linear_precision, 2);
  EXPECT_STREQ(r->appearance->dual_value->units, "MM");
  const auto t = texts(r);
  EXPECT_EQ(t.find(0)->second, "20");
  // Type 12 holds the dual value, and the types 26 and 15 hold the brackets before and after it.
  ASSERT_EQ(t.count(12), 1u);
  EXPECT_EQ(t.find(12)->second, "20");
  EXPECT_EQ(t.find(26)->second, "[");
  EXPECT_EQ(t.find(15)->second, "]");
  // No empty slot is left by the squeeze.
  for (int i = 0; i < r->ntext; ++i) EXPECT_NE(r->text[i], nullptr);
  // The dimension line's step writes the orientation last: the fixture's
  // line is horizontal relative to the screen (the value's reference is
  // the dimension line).
  EXPECT_EQ(r->text[0]->orientation_relative_to, 2);
  EXPECT_EQ(r->text[0]->text_orientation, 1);
  EXPECT_EQ(r->text[0]->stxt[0]->origin_in_use, 1);
  // Its line, from (0, 12) to (20, 12) in the plane, with its two open
  // arrows and the leader of its two-part line.
  int lines = 0, leaders = 0;
  for (int i = 0; i < r->ngraphics; ++i) {
    // Each comparison adds 1 when it holds and 0 when not, so one pass counts the lines (type 0)
    // and the leaders (type 2).
    lines += r->graphics[i]->type == 0;
    leaders += r->graphics[i]->type == 2;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(leaders, 2);
  ASSERT_EQ(r->nsymbols, 2);
  EXPECT_EQ(r->term_symbols[0]->sub_type, 1);
}

TEST_F(Semantic_read, ToleranceTypesAndTheTwoLineText) {
  struct Case {
    const char* name;
    const char* limits;  // lower upper, as the part stores them
    int type;
    const char* utf8_text;
    const char* plain_text;
  };
  // TOL_RES2 prints the two resulting values, 10 + 0.1 above 10 - 0.1. For the other names the
  // limits decide the type: a lower limit alone gives 8, an upper one alone 7, two of equal size
  // 5, and two of unequal size 0. The "utf8" text loses its trailing zeros, in a two-line text
  // only those of the last line, while the plain text keeps them.
  const Case cases[] = {{"TOL_RES2", "-0.1 0.1", 3, "10.10\n9.9", "10.10\n9.90"},
                        {"INC_NUM2", "-0.1 0", 8, "10", "10.00"},
                        {"INC_NUM2", "0 0.1", 7, "10", "10.00"},
                        {"ANS_NUM2", "-0.05 0.05", 5, "10", "10.00"},
                        {"ANS_NUM2", "-0.05 0.06", 0, "10", "10.00"}};
  for (const Case& c : cases) {
    for (const int utf8 : {1, 0}) {
      SCOPED_TRACE(std::string(c.name) + " " + c.limits + (utf8 ? " utf8" : " plain"));
      TearDown();
      SetUp();
      args.set_read_arg(107, utf8);
      const std::string name = c.name;
      // The replacement gets its length from the name itself, since names of another length would
      // not fit the old prefix t5.
      read({{"t17:TPSDimTolTextMain i3 18 0 1 r0 t5:%C2%B10.1", "t17:TPSDimTolTextMain i3 18 0 1 r0 t" +
                                                                   std::to_string(name.size()) + ":" + name},
            {"TPSDimValue i3 7 0 1 r1 20", "TPSDimValue i3 7 0 1 r1 10"},
            {"TPSDimLimits i3 25 7 1 r2 20.1 19.9", std::string("TPSDimLimits i3 25 7 1 r2 ") + c.limits},
            no_dual});
      const DIMENSION2* r = record("Linear Dimension.1");
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->appearance->first_value->tolerance_type, c.type);
      EXPECT_EQ(texts(r).find(0)->second, utf8 ? c.utf8_text : c.plain_text);
      // The line break counts as a character: "10.10\n9.90" has 10 and "10.10\n9.9" has 9.
      EXPECT_EQ(r->text[0]->stxt[0]->string->nchars, static_cast<int>(std::string(utf8 ? c.utf8_text : c.plain_text).size()));
    }
  }
}

TEST_F(Semantic_read, AnAlphanumericToleranceInEachDisplayMode) {
  struct Case {
    int mode;
    std::vector<std::pair<int, std::string>> blocks;
  };
  // Mode 0 gives the two tolerance texts a block each, of types 2 and 3. Mode 1 joins them with a
  // slash and mode 2 with two blanks, both in the one block of type 2.
  const Case cases[] = {{0, {{2, "H7"}, {3, "g6"}}}, {1, {{2, "H7 / g6"}}}, {2, {{2, "H7  g6"}}}};
  for (const Case& c : cases) {
    for (const bool dual : {false, true}) {
      SCOPED_TRACE(std::to_string(c.mode) + (dual ? " dual" : ""));
      TearDown();
      SetUp();
      // The second dimension holds H7/g6; the first, which has a dual
      // value, is given them for the dual case.
      const std::string mode = std::to_string(c.mode);
      std::vector<std::pair<std::string, std::string>> edits;
      if (!dual) {
        // The same attribute text occurs in more than one dimension and an edit takes the first
        // match. Including the number that starts the next line, 134, ties it to the second
        // dimension.
        edits = {{"t19:TPSDimTolSecondMain i4 28 0 1 0 r0 t0: l0\n134",
                  "t19:TPSDimTolSecondMain i4 28 0 1 " + mode + " r0 t0: l0\n134"}};
      } else {
        // The first dimension has no such tolerance texts, so its two empty text attributes, 63
        // and 64, are renamed to hold them. That keeps the numbering of the part intact. The
        // tolerance kind then goes from 1 to 2.
        edits = {{"63 attribute l1 56 t15:TPSDimTextMain1 i3 18 0 1 r0 t0: l0",
                  "63 attribute l1 56 t19:TPSDimTolAlpha1Main i3 18 0 1 r0 t2:H7 l0"},
                 {"64 attribute l1 56 t15:TPSDimTextMain2 i3 18 0 1 r0 t0: l0",
                  "64 attribute l1 56 t19:TPSDimTolAlpha2Main i3 18 0 1 r0 t2:g6 l0"},
                 {"t17:TPSDimTolKindMain i4 28 0 1 1", "t17:TPSDimTolKindMain i4 28 0 1 2"},
                 {"t19:TPSDimTolSecondMain i4 28 0 1 0 r0 t0: l0\n71",
                  "t19:TPSDimTolSecondMain i4 28 0 1 " + mode + " r0 t0: l0\n71"}};
      }
      read(edits);
      const DIMENSION2* r = record(dual ? "Linear Dimension.1" : "Linear Dimension.2");
      ASSERT_NE(r, nullptr) << progress;
      const auto t = texts(r);
      for (const auto& [type, text] : c.blocks) {
        ASSERT_EQ(t.count(type), 1u) << type;
        EXPECT_EQ(t.find(type)->second, text);
      }
      if (c.mode != 0) {
        EXPECT_EQ(t.count(3), 0u);
      }
      if (dual) {
        // The dual value repeats the tolerance: type 13 has the text of type 2, and type 14 exists
        // only where type 3 does, in mode 0.
        ASSERT_EQ(t.count(13), 1u);
        EXPECT_EQ(t.find(13)->second, t.find(2)->second);
        EXPECT_EQ(t.count(14), c.mode == 0 ? 1u : 0u);
      } else {
        EXPECT_EQ(t.count(13), 0u);
      }
      for (int i = 0; i < r->ntext; ++i) EXPECT_NE(r->text[i], nullptr);
    }
  }
}

TEST_F(Semantic_read, ThePlainFormsKindsAndTexts) {
  struct Case {
    int code, utf8, dim_type, sub_type;
  };
  // The sub-type is set by the plain form only: codes 5 and 8 give 2 and code 3 gives 6, while
  // with "utf8" codes 5 and 3 leave it at -1. The main type does not depend on the form. Code 9 is
  // the part's own value, so its edit changes nothing.
  const Case cases[] = {{9, 0, 1, -1}, {5, 0, 1, 2},  {8, 0, 1, 2}, {5, 1, 1, -1},
                        {3, 0, 0, 6},  {3, 1, 0, -1}, {22, 0, 3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.utf8 ? " utf8" : " plain"));
    TearDown();
    SetUp();
    args.set_read_arg(107, c.utf8);
    read({{"t10:TPSDimType i4 28 0 1 9 ", "t10:TPSDimType i4 28 0 1 " + std::to_string(c.code) + " "}});
    const DIMENSION2* r = record("Linear Dimension.2");
    ASSERT_NE(r, nullptr) << progress;
    EXPECT_EQ(r->dim_type, c.dim_type);
    EXPECT_EQ(r->sub_type, c.sub_type);
    const auto t = texts(r);
    EXPECT_EQ(t.find(0)->second, c.utf8 ? "12" : "12.00");
    ASSERT_EQ(t.count(2), 1u);
    EXPECT_EQ(t.find(2)->second, "H7");
    EXPECT_EQ(t.find(3)->second, "g6");
    EXPECT_EQ(r->text[0]->stxt[0]->params.font_id, c.utf8 ? -2 : 0);
  }
}

TEST_F(Semantic_read, AFakeTextIsKeptWholeAndCountsBytes) {
  read();
  const DIMENSION2* r = record("Angular Dimension.1");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->text[0]->text_type, 11);
  EXPECT_EQ(fdt_stxt_bytes(r->text[0]->stxt[0]), "45\xC2\xB0 REF");
  // Two digits, two bytes for the degree sign and four for " REF" make 8.
  EXPECT_EQ(r->text[0]->stxt[0]->string->nchars, 8);
  // Its only text is the value.
  EXPECT_EQ(r->ntext, 1);
  EXPECT_STREQ(r->appearance->first_value->units, "DEGREES");
  // The precision is 3 and not 0, because a step of 1 on an angle asks for three decimals, as in
  // the first test.
  EXPECT_EQ(r->appearance->first_value->linear_precision, 3);
}

TEST_F(Semantic_read, AnAngleInDegreesMinutesAndADecimalComma) {
  // The part shows a fixed text in place of this angle's value. It is switched off so that the
  // value itself is formatted.
  const std::pair<std::string, std::string> no_fake{"TPSDimFakeMode i4 28 0 1 2", "TPSDimFakeMode i4 28 0 1 0"};
  // The value is pi/6 in radians, which comes to 29.999999999999996 degrees, so the carry into the
  // degree is tested through the whole reader too.
  const std::pair<std::string, std::string> radians{"TPSDimValue i3 7 0 1 r1 45", "TPSDimValue i3 7 0 1 r1 0.5235987755982988"};
  const std::pair<std::string, std::string> step{"TPSDimPrecisionMain i3 7 0 1 r1 1 ", "TPSDimPrecisionMain i3 7 0 1 r1 0.1 "};
  struct Case {
    int format;
    bool zeros;
    const char* separator;
    const char* text;
  };
  // Formats 2 and 1 keep the zero of their smallest part even though trailing zeros are
  // suppressed. In format 0 the setting decides: "30" when they are cut, "30.0" when kept. The
  // comma appears only in the case that sets a separator.
  const Case cases[] = {{2, false, nullptr, "30\xC2\xB0" "0.0'"},
                        {1, false, nullptr, "30\xC2\xB0" "0'0.0\""},
                        {0, false, nullptr, "30\xC2\xB0"},
                        {0, true, nullptr, "30.0\xC2\xB0"},
                        {0, true, ",", "30,0\xC2\xB0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    TearDown();
    SetUp();
    if (c.zeros) args.set_read_arg(112, 1);
    if (c.separator) args.set_read_arg(113, c.separator);
    read({no_fake, radians, step,
          {"t15:TPSDimStyleMain i4 28 0 1 0 r0 t0: l0\n105",
           "t15:TPSDimStyleMain i4 28 0 1 " + std::to_string(c.format) + " r0 t0: l0\n105"}});
    const DIMENSION2* r = record("Angular Dimension.1");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->text[0]->text_type, 0);
    EXPECT_EQ(fdt_stxt_bytes(r->text[0]->stxt[0]), c.text);
    EXPECT_EQ(r->appearance->first_value->suppress_trailing_zeros, c.zeros ? 'n' : 'y');
    if (c.separator) {
      EXPECT_EQ(r->appearance->first_value->decimal_separator, ',');
    }
  }
  // A comma on a linear value stays in the appearance only.
  TearDown();
  SetUp();
  args.set_read_arg(113, ",");
  args.set_read_arg(112, 1);
  read();
  const DIMENSION2* linear = record("Linear Dimension.1");
  ASSERT_NE(linear, nullptr);
  // The point stays although the separator is a comma, unlike in an angle. Option 112 keeps the
  // zeros, hence "20.00" where the default gives "20".
  EXPECT_EQ(fdt_stxt_bytes(linear->text[0]->stxt[0]), "20.00");
  EXPECT_EQ(linear->appearance->first_value->decimal_separator, ',');
  EXPECT_EQ(linear->appearance->dual_value->decimal_separator, ',');
}

// A degree sign in the texts read in the 8-bit form (the host's 8-bit
// copies of dimension, tolerance frame, datum, datum target and flag note
// texts, and the frame's cells) is the GCO degree code 130, as in a note's
// text: its low byte would be the envelope symbol's code.
TEST_F(Semantic_read, ADegreeSignInAnEightBitTextIsTheGcoDegreeCode) {
  struct Case {
    const char* path;
    const char* annotation;
    std::pair<std::string, std::string> edit;
    std::vector<int> codes;  // the start of one of its sub-texts (low bytes)
  };
  // The escaped form of the sign's two UTF-8 bytes. It adds 2 to a string's length, so "X" with it
  // is written with the prefix t3.
  const std::string degree = "%C2%B0";
  // Each case puts the sign into one text that the reader takes in by its own path, since a path
  // that skipped the conversion would go unnoticed in the others. The cell needs an attribute the
  // part lacks, so 352 is added and the end line moves with it. The upper text of Datum Target.2
  // starts with a code 131 that is not in the part's text.
  const Case cases[] = {
      {"dimension prefix", "Linear Dimension.1",
       {"63 attribute l1 56 t15:TPSDimTextMain1 i3 18 0 1 r0 t0:",
        "63 attribute l1 56 t15:TPSDimTextMain1 i3 18 0 1 r0 t3:X" + degree},
       {'X', 130}},
      {"dimension suffix", "Linear Dimension.1",
       {"64 attribute l1 56 t15:TPSDimTextMain2 i3 18 0 1 r0 t0:",
        "64 attribute l1 56 t15:TPSDimTextMain2 i3 18 0 1 r0 t2:" + degree},
       {130}},
      {"dimension upper text", "Linear Dimension.2",
       {"t19:TPSDimTolAlpha1Main i3 18 0 1 r0 t2:H7", "t19:TPSDimTolAlpha1Main i3 18 0 1 r0 t4:H7" + degree},
       {'H', '7', 130}},
      {"dimension lower text", "Linear Dimension.2",
       {"t19:TPSDimTolAlpha2Main i3 18 0 1 r0 t2:g6", "t19:TPSDimTolAlpha2Main i3 18 0 1 r0 t4:g6" + degree},
       {'g', '6', 130}},
      {"tolerance of a frame row", "Position.1",
       {"t11:TPSGdtText1 i3 18 0 1 r0 t3:0.1", "t11:TPSGdtText1 i3 18 0 1 r0 t5:0.1" + degree},
       {'0', '.', '1', 130}},
      {"cell of a frame row", "Position.1",
       {"end 351", "352 attribute l1 143 t12:TPSGdtSub1_0 i3 18 0 1 r0 t5:0.2" + degree + " l0\nend 352"},
       {'0', '.', '2', 130}},
      {"frame's upper text", "Position.1",
       {"t12:TPSGdtSub0_0 i3 18 0 1 r0 t2:2X", "t12:TPSGdtSub0_0 i3 18 0 1 r0 t4:2X" + degree},
       {'2', 'X', 130}},
      {"datum label", "Datum.1",
       {"t16:TPSSemDatumLabel i3 18 0 1 r0 t1:A", "t16:TPSSemDatumLabel i3 18 0 1 r0 t3:A" + degree},
       {'A', 130}},
      {"drafting datum label", "Datum.2",
       {"t20:TPSDatumFeatureLabel i3 18 0 1 r0 t1:B", "t20:TPSDatumFeatureLabel i3 18 0 1 r0 t3:B" + degree},
       {'B', 130}},
      {"datum target label", "Datum Target.1",
       {"t17:TPSSemTargetLabel i3 18 0 1 r0 t2:A1", "t17:TPSSemTargetLabel i3 18 0 1 r0 t4:A1" + degree},
       {'A', '1', 130}},
      {"datum target upper text", "Datum Target.2",
       {"t14:TPSTargetUpper i3 18 0 1 r0 t2:10", "t14:TPSTargetUpper i3 18 0 1 r0 t4:10" + degree},
       {131, '1', '0', 130}},
      {"datum target lower text", "Datum Target.2",
       {"t14:TPSTargetLower i3 18 0 1 r0 t2:A1", "t14:TPSTargetLower i3 18 0 1 r0 t4:A1" + degree},
       {'A', '1', 130}},
      {"flag note", "Flag Note.1",
       {"t15:TPSFlagNoteText i3 18 0 1 r0 t3:FN1", "t15:TPSFlagNoteText i3 18 0 1 r0 t5:FN1" + degree},
       {'F', 'N', '1', 130}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TearDown();
    SetUp();
    args.set_read_arg(107, 0);
    read({c.edit});
    const DIMENSION2* r = record(c.annotation);
    ASSERT_NE(r, nullptr) << progress;
    std::vector<std::vector<int>> read_codes;
    bool found = false;
    for (int i = 0; i < r->ntext; ++i)
      for (int k = 0; k < r->text[i]->nstxt; ++k) {
        const Gco_char_string* string = r->text[i]->stxt[k]->string;
        std::vector<int> codes;
        // The characters are signed, so code 130 may be stored as -126. Masking with 0xFF gives
        // 130 again and lets it be compared with the table.
        for (int n = 0; string && string->gco_chars && n < string->nchars; ++n)
          codes.push_back(string->gco_chars[n] & 0xFF);
        // The size is compared first because std::equal reads as many elements from the second
        // range as the first one has, and a shorter sub-text would be read past its end. Only the
        // start has to agree.
        found = found || (codes.size() >= c.codes.size() && std::equal(c.codes.begin(), c.codes.end(), codes.begin()));
        read_codes.push_back(codes);
      }
    EXPECT_TRUE(found) << ::testing::PrintToString(read_codes);
  }
}

TEST_F(Semantic_read, NoValueNoEntityAndAnUnknownUnitIsWarned) {
  // The failure hits one GetValue call, that of the first dimension. The second still gets its
  // value, so one read shows both an omitted entity and an unknown unit.
  caa_fault_set("CATIDrwDimDimension::GetValue", 1, E_FAIL);
  // Code 7 is not a known unit. The dimension is kept with empty units and the factor 1, so its
  // text is the host value, "12". The number 126 of the next line picks the second dimension.
  read({{"t14:TPSDimUnitMain i4 28 0 1 0 r0 t0: l0\n126", "t14:TPSDimUnitMain i4 28 0 1 7 r0 t0: l0\n126"}});
  EXPECT_EQ(id_of("Linear Dimension.1"), -1);
  EXPECT_TRUE(has(progress, "Warn: Omitting Dimension GCO ID ")) << progress;
  EXPECT_TRUE(has(progress, "Warn: Unsupported Dimension Unit - Output displayed in MM\n")) << progress;
  const DIMENSION2* r = record("Linear Dimension.2");
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->appearance->first_value->units, "");
  EXPECT_EQ(fdt_stxt_bytes(r->text[0]->stxt[0]), "12");
  // The ids run on without a gap.
  for (int i = 0; i < blocks->block()->num_ents; ++i) EXPECT_NE(blocks->slots()[i].header, nullptr) << i;
}

TEST_F(Semantic_read, TheDatumTargetsCircleWithoutALeaderStandsAboutTheOrigin) {
  for (const int utf8 : {1, 0}) {
    SCOPED_TRACE(utf8);
    TearDown();
    SetUp();
    args.set_read_arg(107, utf8);
    read();
    const DIMENSION2* r = record("Datum Target.1");
    ASSERT_NE(r, nullptr);
    ASSERT_GE(r->ngraphics, 2);
    // The circle's parts are added at the end, the dividing line before the arc, so they are
    // counted from the back. The assertion before this keeps both indexes from going below zero.
    const Gco_dim_graphics* line = r->graphics[r->ngraphics - 2];
    const Gco_dim_graphics* arc = r->graphics[r->ngraphics - 1];
    const double h = r->text[0]->stxt[0]->params.height;
    EXPECT_EQ(line->type, 4);
    EXPECT_EQ(line->sub_type, 0);
    EXPECT_EQ(arc->sub_type, 1);
    EXPECT_DOUBLE_EQ(arc->dim_graphics.dim_arc.origin.x, 0.0);
    EXPECT_DOUBLE_EQ(arc->dim_graphics.dim_arc.radius, 2.0 * h);
    EXPECT_DOUBLE_EQ(arc->dim_graphics.dim_arc.end_angle, 2.0 * 3.14159265358979323846);
    // The line starts at the left edge of the circle, two text heights from the centre at x = 0,
    // so the line and the arc must use the same radius.
    EXPECT_DOUBLE_EQ(line->dim_graphics.dim_line.start.x, -2.0 * h);
    EXPECT_EQ(line->visible, 'y');
    EXPECT_EQ(line->line_font, -1);
  }
}

TEST(Datum_target_circle, TwoTextHeightsBeyondTheLastLeaderSegment) {
  struct Case {
    Gco_xy start, end;
    int form;
    Gco_xy centre;
  };
  // With a text height of 1 the centre lies 2 beyond the end, along the segment. From (0,0) to
  // (3,4) the direction is (0.6, 0.8), which gives (4.2, 5.6). A segment without length has no
  // direction, and the centre then goes to the right: (2,2) gives (4,2). With the sub-type 1 the
  // graphic is no straight line, and the centre is the origin.
  const Case cases[] = {{{0, 0}, {10, 0}, 0, {12, 0}},   {{0, 0}, {-10, 0}, 0, {-12, 0}},
                        {{1, 1}, {1, 6}, 0, {1, 8}},     {{1, 1}, {1, -4}, 0, {1, -6}},
                        {{0, 0}, {3, 4}, 0, {4.2, 5.6}}, {{-1, -1}, {-4, -5}, 0, {-5.2, -6.6}},
                        {{2, 2}, {2, 2}, 0, {4, 2}},     {{0, 0}, {10, 0}, 1, {0, 0}}};
  for (const Case& c : cases) {
    // The record only borrows the graphic and the list from the stack, so it must not be given to
    // free_dimension2.
    DIMENSION2 record{};
    Gco_dim_graphics g{};
    Gco_dim_graphics* list[1] = {&g};
    g.sub_type = c.form;
    g.dim_graphics.dim_line.start = c.start;
    g.dim_graphics.dim_line.end = c.end;
    record.ngraphics = 1;
    record.graphics = list;
    const Gco_xy centre = fdt_target_centre(&record, 1.0);
    EXPECT_NEAR(centre.x, c.centre.x, 1e-12) << c.end.x << "," << c.end.y;
    EXPECT_NEAR(centre.y, c.centre.y, 1e-12) << c.end.x << "," << c.end.y;
  }
  // Without graphics there is no last segment to look at, and the origin is returned.
  DIMENSION2 none{};
  EXPECT_EQ(fdt_target_centre(&none, 1.0).x, 0.0);
}

// ---------------------------------------------------------------- the program

TEST(Semantic_program, CV5GcvGivesEachSemanticKindInBothForms) {
  for (const char* form : {"", " no_utf8"}) {
    SCOPED_TRACE(form);
    // The folder is made inside the loop, so output of the first form cannot be taken for that of
    // the second.
    const Temp_folder folder("fdt_semantic_program");
    const std::string dir = folder.path();
    const std::string out = dir + "/p.gcv";
    // The form text brings its own leading blank, so the default form adds nothing to the
    // arguments. Both output streams go to a file, which keeps the test's own output readable.
    const std::string command = std::string(CV5_GCV_PATH) + " " + data + "/caa/pmi.CATPart " + out +
                                " ascii read_part_pmi dont_read_stroked" + form + " > " + dir + "/screen.txt 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    GCO_block_struct block{};
    ASSERT_GE(load_gco_file(out.c_str(), &block), 0);
    // The lines are a copy of what the block holds, made before the block is freed, so they can
    // still be searched and printed afterwards.
    const std::string lines = pmi_lines(block);
    free_gco_block(&block);
    const std::string log = read_whole_file(dir + "/p.progya.log");
    // The blanks around each type keep one number from matching inside another, so type 1 or 12
    // cannot stand in for type 2.
    for (const char* piece : {" DIMENSION2 0 ", " DIMENSION2 2 ", " DIMENSION2 10 ", " DIMENSION2 11 ",
                              " DIMENSION2 12 ", "\"DIM_EXTENTS\"", "\"GDT_EXTENTS\""})
      EXPECT_TRUE(has(lines, piece)) << piece << "\n" << lines;
    for (const char* name : {"Linear Dimension.1", "Position.1", "Datum.1", "Datum Target.1", "Flag Note.1"})
      EXPECT_FALSE(has(log, std::string(name) + " of kind")) << log;
    // What is not converted stays named.
    EXPECT_TRUE(has(log, "Warn: Note object NOA.3 shown as a ditto on geometry is not converted\n")) << log;
  }
}

}  // namespace
