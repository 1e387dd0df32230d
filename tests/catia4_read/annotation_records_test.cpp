// The record accessors and component counts of CATIA V4 annotation
// elements, on builder-made elements in both number forms.
#include <gtest/gtest.h>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

using namespace c4test;

// Adds nothing to the shared fixture; the suite needs its own type for TEST_P.
class Annotation_records : public Catia4_annotation_test {};

// A distance dimension with one value and nothing optional.
Annotation distance() {
  Annotation a;
  a.header.kind = 1;
  // Byte 5 is the number of dimension line components. The 200 bytes cover the offsets that the
  // tests below set in this record, the highest being half-word 68 at bytes 136 and 137.
  a.geometry.u8(5, 1).size(200);
  a.values.values = {Value_block{12.5}};
  // The arguments are the item's code, its c, d and f values, and its size in half-words.
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  return a;
}

TEST_P(Annotation_records, kinds_standards_and_the_unsupported_warning) {
  Model_builder m(form());
  Annotation a = distance();
  a.header.standard = 3;
  a.header.kind = 4;
  a.header.subkind = 2;
  a.header.link = 2;
  const int radius = add_annotation(m, a);
  // Kinds 11 and 8 are unsupported but not errors: the call returns 0 with type 0 and writes a
  // warning. Only a missing record 160 fails, with -2.
  a.header.kind = 11;
  const int gdt = add_annotation(m, a);
  a.header.kind = 8;
  const int eight = add_annotation(m, a);
  a.omit = {160};
  const int bare = add_annotation(m, a);
  open(m);
  open_progress();

  int type = -1, subtype = -1;
  EXPECT_EQ(decode_annotation_type(element(radius), type, subtype), 0);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(subtype, 2);
  EXPECT_EQ(decode_annotation_type(element(gdt), type, subtype), 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(decode_annotation_type(element(eight), type, subtype), 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(decode_annotation_type(element(bare), type, subtype), -2);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Warning: Annotation type 11 - GDT not currently supported\n"), std::string::npos) << text;
  // Kind 8 has no name to print, which leaves two spaces after the dash.
  EXPECT_NE(text.find("Warning: Annotation type 8 -  not currently supported\n"), std::string::npos) << text;

  int standard = 0, flag = -1;
  EXPECT_EQ(get_dim_standard(element(radius), standard), 0);
  EXPECT_EQ(standard, 3);
  EXPECT_EQ(get_dim_standard(element(bare), standard), -2);
  EXPECT_EQ(ann_record160_flag(element(radius), flag), 0);
  EXPECT_EQ(flag, 1);
  int masks = -1;
  EXPECT_EQ(count_masks(element(radius), masks), 0);
  EXPECT_EQ(masks, 0);
  {
    // The block limits the override to these checks. The variable replaces the standard 3 held in
    // the record.
    Scoped_env env;
    env.set("VX_CATIA4_DIM_STD", "2");
    EXPECT_EQ(get_dim_standard(element(radius), standard), 0);
    EXPECT_EQ(standard, 2);
    EXPECT_EQ(count_masks(element(radius), masks), 0);
    // The mask count follows the standard in force: 0 under the record's 3, 1 under the override's
    // 2.
    EXPECT_EQ(masks, 1);
    // Text that is not a number still overrides the record, and gives standard 0 rather than
    // falling back to 3.
    env.set("VX_CATIA4_DIM_STD", "ansi");
    EXPECT_EQ(get_dim_standard(element(radius), standard), 0);
    EXPECT_EQ(standard, 0);
  }
}

// For kind 1 a second value is enough to make the dimension dual. For kind 6 one value is not
// dual, four are, three fail with -4, and two depend on their formats, because a chamfer may need
// two values for a single measure.
TEST_P(Annotation_records, dual_value_flags) {
  struct Case {
    int kind, count, format1, format2, rc, flag;
  } cases[] = {
      {1, 1, 1, 1, 0, 0}, {1, 2, 1, 3, 0, 1}, {6, 1, 1, 1, 0, 0}, {6, 4, 1, 1, 0, 1},
      {6, 2, 1, 3, 0, 1},  // two lengths in different formats
      {6, 2, 1, 1, 0, 0},  // the same format twice
      {6, 2, 1, 6, 0, 0},  // distance and angle
      {6, 3, 1, 1, -4, 0},
  };
  Model_builder m(form());
  std::vector<int> handles;
  for (const Case& c : cases) {
    Annotation a = distance();
    a.header.kind = c.kind;
    a.values.values.clear();
    // Only the second block takes format2. The row {6, 2, 1, 3} therefore gives values 1.0 and 2.0
    // in formats 1 and 3, which count as dual.
    for (int i = 0; i < c.count; ++i) a.values.values.push_back(Value_block{1.0 + i, 0.01, 1, i == 1 ? c.format2 : c.format1});
    handles.push_back(add_annotation(m, a));
  }
  open(m);
  for (size_t i = 0; i < handles.size(); ++i) {
    int flag = -1;
    EXPECT_EQ(get_dual_value_flag(element(handles[i]), flag), cases[i].rc) << "case " << i;
    // The flag is compared only after success; a failing call promises nothing about it.
    if (cases[i].rc == 0) {
      EXPECT_EQ(flag, cases[i].flag) << "case " << i;
    }
  }
}

// One item of the given size, then a tolerance item: the scan finds the
// tolerance only when it steps over the first item by its true size.
struct Size_case {
  // These four describe the element rather than the item, because the size of an item depends on
  // them. Code 6 with f = 1 takes 12 half-words under kind 4, subkind 1, standard 1, but 10 under
  // subkind 3, standard 2.
  int kind, subkind, standard, dual;
  int code, c, f;
  int masks_a, masks_b;
  int size;  // half-words
};

TEST_P(Annotation_records, graphic_item_sizes) {
  // In the rows for code 5, f = 5 is rounded down to 4 and added to 8, giving 12. Codes 9, 10 and
  // 28 show the same sum: f = 1 adds nothing, f = 4 adds 4.
  const Size_case cases[] = {
      {1, 0, 1, 0, 1, 4, 0, 0, 0, 9},     // D + 8, D = 1
      {1, 0, 1, 0, 5, 0, 0, 0, 0, 8},     {9, 0, 1, 0, 5, 0, 5, 0, 0, 12},   // plus f rounded down to even
      {4, 1, 1, 0, 6, 0, 0, 0, 0, 8},     {4, 1, 1, 0, 6, 0, 1, 0, 0, 12},   {4, 3, 2, 0, 6, 0, 1, 0, 0, 10},
      {1, 0, 1, 0, 6, 0, 0, 0, 0, 12},    {3, 0, 1, 0, 7, 0, 0, 0, 0, 12},   {1, 0, 1, 0, 7, 0, 0, 0, 0, 8},
      {6, 0, 1, 0, 9, 0, 5, 0, 0, 12},    {6, 0, 1, 0, 9, 0, 1, 0, 0, 8},    {1, 0, 1, 0, 10, 0, 4, 0, 0, 12},
      {4, 0, 1, 0, 19, 0, 3, 0, 0, 6},    {4, 0, 1, 0, 19, 0, 0, 7, 0, 6},   // Sa = 4 + 2 * (2 - 1 * 1)
      {1, 0, 1, 1, 19, 0, 0, 3, 0, 10},   // Sa = 8 + 2 * 1
      {2, 2, 1, 1, 19, 0, 0, 0, 0, 10},   {6, 0, 1, 0, 38, 0, 2, 0, 0, 10},  {1, 0, 1, 0, 38, 0, 0, 0, 1, 6},
      {9, 0, 1, 0, 39, 0, 2, 0, 0, 6},    {9, 0, 1, 0, 39, 0, 3, 0, 0, 6},   {1, 0, 1, 0, 39, 0, 3, 0, 0, 6},
      {1, 0, 1, 0, 28, 0, 5, 0, 0, 12},
  };
  Model_builder m(form());
  std::vector<int> handles;
  for (const Size_case& c : cases) {
    Annotation a = distance();
    a.header.kind = c.kind;
    a.header.subkind = c.subkind;
    a.header.standard = c.standard;
    a.values.values.assign(c.dual ? 2 : 1, Value_block{1.0});
    a.graphic.mask_a = c.masks_a;
    a.graphic.mask_b = c.masks_b;
    // A tolerance is marked by d = 1 in the text kinds 9 and 15 and by d = 9 in dimensions. Both
    // are reported as type 3, so one expectation serves all the rows.
    const int tol_d = (c.kind == 9 || c.kind == 15) ? 1 : 9;
    // The builder gives the first item its true size, and the scan must work out the same number
    // by itself. If it took 8 for an item of 12, it would look for the next item 4 half-words too
    // early.
    a.graphic.items = {graphic_item(c.code, c.c, 0, c.f, c.size), graphic_item(2, 0, tol_d, 0, 8)};
    handles.push_back(add_annotation(m, a));
  }
  open(m);
  for (size_t i = 0; i < handles.size(); ++i) {
    const Size_case& c = cases[i];
    Graphic_scan scan;
    EXPECT_EQ(scan_graphic_description(element(handles[i]), c.kind, c.subkind, c.dual, scan), 0) << "case " << i;
    EXPECT_EQ(scan.tolerance_flag, 1) << "case " << i;
    EXPECT_EQ(scan.tolerance_type, 3) << "case " << i;
  }
}

TEST_P(Annotation_records, scan_frames_tolerances_memo_and_unknown_items) {
  Model_builder m(form());
  Annotation a = distance();
  // A framed item (c = 8, D = 2: 10 half-words) whose last-but-two
  // half-word names the frame, then a tolerance item of type 2.
  Graphic_item framed = graphic_item(3, 8, 0, 0, 10);
  // Of the ten half-words, numbered 0 to 9, the last but two is number 7. Its low byte comes back
  // as frame_byte.
  framed.halves[7] = 0x0033;
  // d = 10 marks tolerance type 2, where d = 9 marks type 3.
  a.graphic.items = {framed, graphic_item(4, 0, 10, 0, 8)};
  const int dim = add_annotation(m, a);
  // A text tolerance (d = 1) counts for texts only.
  Annotation t = distance();
  t.graphic.items = {graphic_item(1, 0, 1, 0, 8)};
  const int text_tol = add_annotation(m, t);
  Annotation u = distance();
  // The item with code 11 stands before the tolerance. Its size cannot be known, so the scan has
  // no way to step over it and must fail instead of reporting no tolerance.
  u.graphic.items = {graphic_item(1, 0, 0, 0, 8), graphic_item(11, 0, 0, 0, 8), graphic_item(2, 0, 9, 0, 8)};
  const int unknown = add_annotation(m, u);
  open(m);

  Graphic_scan s;
  ASSERT_EQ(scan_graphic_description(element(dim), 1, 0, 0, s), 0);
  EXPECT_EQ(s.frame_flag, 1);
  EXPECT_EQ(s.frame_byte, 0x33);
  EXPECT_EQ(s.tolerance_flag, 1);
  EXPECT_EQ(s.tolerance_type, 2);

  // The same element under another kind is scanned again, not remembered.
  ASSERT_EQ(scan_graphic_description(element(text_tol), 1, 0, 0, s), 0);
  EXPECT_EQ(s.tolerance_flag, 0);
  ASSERT_EQ(scan_graphic_description(element(text_tol), 9, 0, 0, s), 0);
  EXPECT_EQ(s.tolerance_flag, 1);
  EXPECT_EQ(s.tolerance_type, 3);
  // Going back to kind 1 shows that the result for kind 9 is not reused either.
  ASSERT_EQ(scan_graphic_description(element(text_tol), 1, 0, 0, s), 0);
  EXPECT_EQ(s.tolerance_flag, 0);

  // An unknown item code fails, and the failure is not remembered.
  EXPECT_EQ(scan_graphic_description(element(unknown), 1, 0, 0, s), -4);
  EXPECT_EQ(scan_graphic_description(element(unknown), 1, 0, 0, s), -4);

  // A new model at the same address is scanned afresh.
  ASSERT_EQ(scan_graphic_description(element(dim), 1, 0, 0, s), 0);
  Model_builder m2(form());
  Annotation plain = distance();
  const int other = add_annotation(m2, plain);
  add_annotation(m2, t);
  open(m2, "second.model");
  // The check needs equal element numbers: with different ones a stale result could not be
  // mistaken for the new element's.
  ASSERT_EQ(element(other), element(dim));
  ASSERT_EQ(scan_graphic_description(element(other), 1, 0, 0, s), 0);
  // s still held 1 in both flags from the first model, so the zeros show that they were written
  // again.
  EXPECT_EQ(s.frame_flag, 0);
  EXPECT_EQ(s.tolerance_flag, 0);
}

TEST_P(Annotation_records, layout_counts_and_text_presence) {
  Model_builder m(form());
  Annotation a = distance();
  a.header.link = 2;
  a.geometry.u8(4, 2);  // drawn with a leader
  // Two values on a kind 1 dimension make it dual.
  a.values.values.assign(2, Value_block{3.0});
  a.texts.items = {Text_spec{"25", 9}, Text_spec{"PRE", 3}, Text_spec{"SUF", 14, 1}, Text_spec{"IN", 6}};
  // One item carries both marks: c = 8 gives the frame and d = 9 the tolerance.
  Graphic_item framed = graphic_item(3, 8, 9, 0, 10);
  a.graphic.items = {framed};
  const int dim = add_annotation(m, a);
  Annotation curvilinear = distance();
  curvilinear.header.kind = 2;
  curvilinear.header.subkind = 2;
  const int curv = add_annotation(m, curvilinear);
  Annotation text = distance();
  text.header.kind = 9;
  const int simple = add_annotation(m, text);
  open(m);

  int flags[12];
  // An ASSERT is needed because flags has no values until the call succeeds.
  ASSERT_EQ(get_text_presence(element(dim), flags), 0);
  const int want[12] = {2, 1, 2, 1, 1, 2, 1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(flags[i], want[i]) << "flag " << i;

  Dim_layout c;
  ASSERT_EQ(get_dim_layout_counts(element(dim), c), 0);
  EXPECT_EQ(c.lead, 1);
  EXPECT_EQ(c.dual, 1);
  EXPECT_EQ(c.tol, 1);
  EXPECT_EQ(c.frame, 1);
  EXPECT_EQ(c.npre, 2);
  EXPECT_EQ(c.nsuf, 1);
  EXPECT_EQ(c.curv, 0);
  EXPECT_EQ(c.cflag, 1);
  ASSERT_EQ(get_dim_layout_counts(element(curv), c), 0);
  EXPECT_EQ(c.curv, 1);
  // c still held the counts of the first dimension, so a zero sum also shows that they were reset.
  EXPECT_EQ(c.lead + c.dual + c.tol + c.frame + c.npre + c.nsuf + c.cflag, 0);
  // A simple text has no dimension layout.
  EXPECT_EQ(get_dim_layout_counts(element(simple), c), -5);
}

// Which of an element's two links leads to the head decides its position: the first gives 1 (m2),
// the second 3 (m1), and neither gives 2 (m3). The head is 4 as a chain member but 0 as a link
// position, and an unlinked element is 0.
TEST_P(Annotation_records, chain_positions_and_the_head_line_mode) {
  Model_builder m(form());
  Annotation head = distance();
  head.header.link = 2;
  head.with_head = true;
  // Byte 4 of the head record holds the line mode that members are expected to find.
  head.head.u8(4, 3);
  const int h = add_annotation(m, head);
  Annotation member = distance();
  member.type = 133;
  member.header.link = 2;
  const int m1 = add_annotation(m, member);
  const int m2 = add_annotation(m, member);
  const int m3 = add_annotation(m, member);
  // Links are set once all the handles exist, since the elements refer to one another.
  m.element(m1).links = {Link{122, m2}, Link{122, h}};
  m.element(m2).links = {Link{122, h}, Link{122, m1}};
  m.element(m3).links = {Link{122, m2}, Link{122, m2}};
  Annotation lone = distance();
  const int unlinked = add_annotation(m, lone);
  member.links = {};
  const int broken = add_annotation(m, member);
  // A member needs two links; with only one, both the position and the line mode fail with -3.
  m.element(broken).links = {Link{122, m1}};
  // A ring of linked elements without a head.
  const int r1 = add_annotation(m, member);
  const int r2 = add_annotation(m, member);
  // Each of the two links only to the other, so following links never reaches a head. The search
  // has to stop by itself and answer -4.
  m.element(r1).links = {Link{122, r2}, Link{122, r2}};
  m.element(r2).links = {Link{122, r1}, Link{122, r1}};
  open(m);

  int p = -1;
  ASSERT_EQ(get_chain_member_position(element(h), p), 0);
  EXPECT_EQ(p, 4);
  ASSERT_EQ(get_chain_member_position(element(unlinked), p), 0);
  EXPECT_EQ(p, 0);
  ASSERT_EQ(get_link_position(element(h), p), 0);
  EXPECT_EQ(p, 0);
  ASSERT_EQ(get_link_position(element(m1), p), 0);
  EXPECT_EQ(p, 3);
  ASSERT_EQ(get_link_position(element(m2), p), 0);
  EXPECT_EQ(p, 1);
  ASSERT_EQ(get_chain_member_position(element(m3), p), 0);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(get_link_position(element(broken), p), -3);

  int mode = -1;
  ASSERT_EQ(get_chain_line_mode(element(h), mode), 0);
  // Asked about the head itself, the routine answers 0, not the 3 stored in its head record.
  EXPECT_EQ(mode, 0);
  ASSERT_EQ(get_chain_line_mode(element(m3), mode), 0);
  // m3 has no direct link to the head, so the 3 must be found by going on through m2.
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(get_chain_line_mode(element(broken), mode), -3);
  EXPECT_EQ(get_chain_line_mode(element(r1), mode), -4);
}

TEST_P(Annotation_records, line_symbol_and_text_counts) {
  Model_builder m(form());
  Annotation plain = distance();
  plain.geometry.u8(5, 2);
  const int two = add_annotation(m, plain);
  Annotation led = distance();
  led.header.kind = 3;
  // Read as unsigned, 0xFF would give 255 + 1 = 256 components instead of 0.
  led.geometry.u8(4, 2).u8(58, 0xFF);  // angular: byte 58 signed, -1 + 1
  const int angular = add_annotation(m, led);
  Annotation chamfer = distance();
  chamfer.header.kind = 6;
  // Byte 69 decides whether the count in byte 5 is used: with 2 the chamfer has the 3 components
  // of byte 5, with 1 it has a single one.
  chamfer.geometry.u8(5, 3).u8(69, 2);
  const int ch = add_annotation(m, chamfer);
  chamfer.geometry.u8(69, 1);
  const int ch1 = add_annotation(m, chamfer);
  // Symbols: word 68 (no side flag), or 48 + 12 with the side flag and a leader.
  Annotation sym = distance();
  // Word numbers count half-words, so word 68 is at byte 136.
  sym.geometry.u16(2 * 68, 7);
  const int s68 = add_annotation(m, sym);
  Annotation side = distance();
  // Byte 4 set to 2 means a leader and half-word 36 is the side flag. Together they move the
  // symbol count from word 68 to word 60.
  side.geometry.u8(4, 2).u16(2 * 36, 1).u16(2 * 60, 5);
  const int s60 = add_annotation(m, side);
  // A text with leader: two leader records of 2 and 3 entries.
  Annotation leader = distance();
  leader.header.kind = 15;
  // The half-word at byte 48 counts the leader records, which begin at byte 56 and hold their
  // number of entries at offset 8. Two entries take 64 bytes and three take 96, so the data ends
  // exactly at 216. The symbol count is the sum of the entries, 2 + 3 = 5.
  leader.geometry.u16(48, 2).u8(56 + 8, 2).u8(56 + 11, 8).u8(56 + 64 + 8, 3).u8(56 + 64 + 11, 1).size(56 + 64 + 96);
  const int lead = add_annotation(m, leader);
  Annotation overrun = leader;
  // A third record would begin at byte 216, where the data ends, so the count fails instead of
  // reading on.
  overrun.geometry.u16(48, 3);
  const int over = add_annotation(m, overrun);
  // Simple texts: three lines, and a record claiming one more.
  Annotation text = distance();
  text.header.kind = 9;
  // Only the three texts with code 9 count as lines; the one with code 3 is passed over.
  text.texts.items = {Text_spec{"ONE", 9}, Text_spec{"TWO", 9}, Text_spec{"X", 3}, Text_spec{"THREE", 9}};
  const int three = add_annotation(m, text);
  // The record now claims five texts but holds four, which gives -4 rather than a count of those
  // present.
  text.texts.count_override = 5;
  const int claims = add_annotation(m, text);
  open(m);

  int n = -1;
  ASSERT_EQ(count_dim_line_components(element(two), n), 0);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(count_dim_line_components(element(angular), n), 0);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(count_dim_line_components(element(ch), n), 0);
  EXPECT_EQ(n, 3);
  ASSERT_EQ(count_dim_line_components(element(ch1), n), 0);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(count_dim_line_components(element(lead), n), 0);
  // Byte 5 is still 1 from distance(), yet a text with leader has no dimension line components.
  EXPECT_EQ(n, 0);
  ASSERT_EQ(count_dim_symbols(element(s68), n), 0);
  EXPECT_EQ(n, 7);
  int flag = -1;
  ASSERT_EQ(dim_side_flag(element(s60), flag), 0);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(count_dim_symbols(element(s60), n), 0);
  EXPECT_EQ(n, 5);
  ASSERT_EQ(count_dim_symbols(element(lead), n), 0);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(count_dim_symbols(element(over), n), ANN_OUTSIDE_RECORD);
  ASSERT_EQ(count_text_annotation_texts(element(three), n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(count_text_annotation_texts(element(claims), n), -4);
}

TEST_P(Annotation_records, extension_lines_shorter_than_their_reach) {
  struct Case {
    int kind, subkind, side;
    double reach;
    int count;
  } cases[] = {
      {1, 0, 0, 1.0, 2},   // both 3 long
      {1, 0, 0, 3.5, 1},   // the second is 4 long
      {1, 0, 0, 5.0, 0},   // both shorter
      {1, 0, 1, 3.5, 1},   // one line, from the first origin to doubles 3 and 4 (10.77 long)
      {1, 0, 1, 11.0, 0},
      {4, 2, 0, 0.0, 0},   // radius with a circular extension line
  };
  Model_builder m(form());
  std::vector<int> handles;
  for (const Case& c : cases) {
    Annotation a = distance();
    a.header.kind = c.kind;
    a.header.subkind = c.subkind;
    // Double 1 of the areas is the reach, and a line shorter than it is not counted. With 3.5 the
    // line of length 3 drops out and the one of length 4 stays, giving 1; with 5.0 both drop out.
    a.areas.d(1, c.reach);
    // Dimension line ends (1, 2) and (3, 4); origins at doubles 10, 11 and 15, 16.
    a.geometry.f64(8, 0).f64(16, 3).f64(24, 10).f64(32, 4).f64(80, 0).f64(88, 0).f64(120, 10).f64(128, 0);
    // Half-word 24 is the side flag, which leaves one line to measure, from (0, 0) to (10, 4). Its
    // length is the root of 116, about 10.77, so it passes a reach of 3.5 but not 11.0.
    a.geometry.u8(1, 2).u16(2 * 24, static_cast<unsigned>(c.side));
    handles.push_back(add_annotation(m, a));
  }
  open(m);
  for (size_t i = 0; i < handles.size(); ++i) {
    int n = -1;
    ASSERT_EQ(count_ext_line_components(element(handles[i]), n), 0) << "case " << i;
    EXPECT_EQ(n, cases[i].count) << "case " << i;
  }
}

// Runs every test of the suite in both number forms; a TEST_P has no parameter to run with until
// it is instantiated.
INSTANTIATE_TEST_SUITE_P(Forms, Annotation_records, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
