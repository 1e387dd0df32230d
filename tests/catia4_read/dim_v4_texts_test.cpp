// The appearance, texts and text frames of CATIA V4 version 4 annotations
// as DIMENSION2 text items, in both number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "catia4/decode/drafting/dim_v4_appearance.h"
#include "catia4/decode/drafting/dim_v4_frames.h"
#include "catia4/decode/drafting/dim_v4_texts.h"
#include "catia4/file/ebcdic.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"

namespace {

using namespace c4test;

// The divisor is pi rounded to single precision, a little above kPi (about 3 parts in 10^8), so
// angles that pass through it are compared with EXPECT_NEAR rather than for exact equality.
constexpr double kDegrees = 180 / 3.1415927410125732;
constexpr double kPi = 3.14159265358979323846;

// Each test builds annotations with a Model_builder, calls open(m), and only then turns the
// handles from add_annotation into data pointers with id().
class Dim_v4_texts : public Catia4_annotation_test {
 protected:
  // The records go before the base class tears down. The loop variable is a reference to the
  // stored pointer because free_dimension2 takes the pointer's address.
  void TearDown() override {
    for (DIMENSION2*& d : records_) free_dimension2(&d);
    Catia4_annotation_test::TearDown();
  }
  int id(int handle) const { return model_.data_pointer(handle); }
  // A text as the model stores it: EBCDIC in the MVS form.
  std::string stored(std::string text) const {
    // The conversion runs in place and byte for byte, so the length stays the same. The parameter
    // is a copy, so the caller's string keeps its ASCII characters for later comparison.
    if (form() == Form::mvs)
      ebcdic_ascii_convert(reinterpret_cast<unsigned char*>(text.data()), static_cast<int>(text.size()),
                           ASCII_TO_EBCDIC);
    return text;
  }
  // A record kept until the test ends.
  DIMENSION2* record(int mode = -2) {
    // The fixture owns the record, so a test must not free the returned pointer itself. A test
    // that measures live allocations after freeing has to call create_dimension2 directly instead.
    records_.push_back(create_dimension2(mode));
    return records_.back();
  }
  std::vector<DIMENSION2*> records_;
};

// A simple text at (100, 50): justification j, writing rule `rule`.
Annotation simple_text(const std::vector<Text_spec>& items, int j = 5, int rule = 1, double angle_deg = 0) {
  Annotation a;
  a.header.kind = 9;
  a.header.x = 100;
  a.header.y = 50;
  // The header holds radians: 120 degrees is stored as about 2.0944.
  a.header.angle = angle_deg / kDegrees;
  a.texts.size = 2.5;
  a.texts.items = items;
  a.areas.s(6, 0.35).w(0, 4).b(9, j).b(8, 2).b(13, rule);
  // One line: the line count of the text block is byte 13 of 166.
  a.graphic.items = {graphic_item(1, 0, 0, 1, 8)};
  return a;
}

// The text block of a two-line text: line entries 2 and 3, one kind-18
// sub-item per line with one reference each.
Fields two_line_block() {
  Fields f;
  // Byte 13 holds the line count, 2, and the two 16-bit entries at 14 and 16 follow it.
  f.u8(10, 39).u8(13, 2).u16(14, 2).u16(16, 3);
  // The sub-items start at 22 and 38, 16 bytes apart, and differ only in the reference at offset 4
  // within each: 1 for the first line, 2 for the second. The second one ends at 38 + 16 = 54,
  // which is the size set below.
  f.u8(22, 18).u8(24, 61).u8(25, 1).u16(26, 1);
  f.u8(38, 18).u8(40, 61).u8(41, 1).u16(42, 2);
  f.size(54);
  return f;
}

// Reads exactly nchars bytes and does not look for a terminator. A null sub-text or one without a
// string gives an empty result, so a mismatch shows up as a failed comparison instead of a crash.
std::string chars_of(const Gco_dim2_stxt* s) {
  std::string out;
  if (s && s->string)
    for (int k = 0; k < s->string->nchars; ++k) out += static_cast<char>(s->string->gco_chars[k]);
  return out;
}

// Returns the first item of that type, or null when there is none, so callers assert the pointer
// before using it. The item still belongs to the record.
const Gco_char_block2* item_of(const DIMENSION2* d, int type) {
  for (int k = 0; k < d->ntext; ++k)
    if (d->text[k]->text_type == type) return d->text[k];
  return nullptr;
}

// One model holds every variant, and each is read into a fresh record so that values set by one
// call cannot hide what another leaves out.
TEST_P(Dim_v4_texts, appearance_values_dual_standard_and_foreshortening) {
  Model_builder m(form());
  m.set_units(25.4);
  Annotation a = framed_distance();
  a.values.tolerances = {Tolerance_entry{1, 1, 0.05}, Tolerance_entry{1, 2, -0.02}};
  const int tol = add_annotation(m, a);
  Annotation angle = framed_distance();
  angle.header.kind = 3;
  // The angle is stored in radians and expected in degrees: 0.5 becomes about 28.648, and the
  // tolerance 0.01 becomes about 0.573.
  angle.values.values[0].value = 0.5;
  angle.values.tolerances = {Tolerance_entry{1, 1, 0.01}};
  const int ang = add_annotation(m, angle);
  Annotation dual = framed_distance();
  // A second value block is what makes the dimension dual: nvals becomes 2, and the dual value and
  // dual tolerance arrays, null for the single-valued record, are expected to exist.
  dual.values.values.push_back(Value_block{0.984});
  const int two = add_annotation(m, dual);
  std::vector<int> standards;
  for (int code : {1, 2, 3, 4, 5, 9}) {
    Annotation s = framed_distance();
    s.header.standard = code;
    standards.push_back(add_annotation(m, s));
  }
  open(m);

  DIMENSION2* d = record();
  dr_cat_dim_appearance_v4(1, id(tol), d);
  ASSERT_EQ(d->nvals, 1);
  EXPECT_DOUBLE_EQ(d->value[0], 25);
  EXPECT_DOUBLE_EQ(d->upper_tol_value[0], 0.05);
  EXPECT_DOUBLE_EQ(d->lower_tol_value[0], -0.02);
  // Not foreshortened unless it says so.
  EXPECT_EQ(d->appearance->folded, 0);
  EXPECT_DOUBLE_EQ(d->appearance->break_pos, 0.5);
  EXPECT_EQ(d->appearance->text_pos, 0);
  EXPECT_EQ(d->appearance->dual_mode_display, 0);
  EXPECT_EQ(d->appearance->dual_value, nullptr);
  EXPECT_EQ(d->dual_lower_tol_value, nullptr);
  // Without pt_assoc the units stay as created, even for an inch model.
  EXPECT_STREQ(d->appearance->first_value->units, "MM");

  DIMENSION2* g = record();
  dr_cat_dim_appearance_v4(1, id(ang), g);
  ASSERT_EQ(g->nvals, 1);
  EXPECT_NEAR(g->value[0], 0.5 * kDegrees, 1e-5);  // the stored short real
  EXPECT_NEAR(g->upper_tol_value[0], 0.01 * kDegrees, 1e-6);

  run_settings.pt_assoc = 1;
  DIMENSION2* u = record();
  dr_cat_dim_appearance_v4(1, id(two), u);
  // The setting is global, so it is reset right after the call. A failing ASSERT returns from the
  // test at once and would otherwise leave it switched on for later tests.
  run_settings.pt_assoc = 0;
  EXPECT_STREQ(u->appearance->first_value->units, "IN");
  ASSERT_EQ(u->nvals, 2);
  EXPECT_DOUBLE_EQ(u->value[1], 0.984);
  EXPECT_EQ(u->appearance->dual_mode_display, 1);
  ASSERT_NE(u->appearance->dual_value, nullptr);
  EXPECT_STREQ(u->appearance->dual_value->units, "MM");
  EXPECT_EQ(u->appearance->dual_value->angular_precision, 'd');
  EXPECT_EQ(u->appearance->dual_value->tolerance_site, 1);
  EXPECT_NE(u->dual_lower_tol_value, nullptr);
  EXPECT_NE(u->dual_upper_tol_value, nullptr);

  // ISO 0, ANSI 2, DIN 4, JIS 1, ASME 5; an unknown name leaves it.
  const int expected[] = {0, 2, 4, 1, 5, 0};
  // Both lists run in the same order: index 3 is code 4 and expects 1, and index 5 is the unknown
  // code 9, which expects the 0 of a new record.
  for (size_t k = 0; k < standards.size(); ++k) {
    DIMENSION2* s = record();
    dr_cat_dim_appearance_v4(1, id(standards[k]), s);
    EXPECT_EQ(s->appearance->standard, expected[k]) << k;
  }
}

TEST_P(Dim_v4_texts, dimension_texts_by_kind_tolerances_and_sides) {
  Model_builder m(form());
  Annotation a = framed_distance();
  a.values.tolerances = {Tolerance_entry{1, 1, 0.05}, Tolerance_entry{1, 2, -0.05}};
  a.texts.items = {Text_spec{stored("TOP"), 2}};
  const int h = add_annotation(m, a);
  open(m);
  // Progress output has to be open before the call, because the warnings are checked through
  // progress_text() afterwards.
  open_progress();

  DIMENSION2* d = record();
  d->dim_type = 0;
  // Value, upper and lower tolerance, the text above; a fifth text that
  // cannot be read is warned and skipped.
  dr_cat_dim_text_items_v4(1, id(h), 5, 0, d, nullptr, 0x102030);
  ASSERT_EQ(d->ntext, 4);
  const Gco_char_block2* value = item_of(d, 1);
  const Gco_char_block2* upper = item_of(d, 2);
  const Gco_char_block2* lower = item_of(d, 3);
  const Gco_char_block2* above = item_of(d, 9);
  // The pointers are dereferenced from here on, so a missing item must end the test here.
  ASSERT_TRUE(value && upper && lower && above);
  EXPECT_EQ(chars_of(value->stxt[0]), "25");
  EXPECT_EQ(chars_of(upper->stxt[0]), "+0.05");
  ASSERT_EQ(above->nstxt, 1);
  EXPECT_EQ(chars_of(above->stxt[0]), "TOP");
  EXPECT_EQ(above->stxt[0]->nline, 1);  // found on the line of its group
  EXPECT_EQ(d->appearance->first_value->tolerance_show, 'y');
  for (const Gco_char_block2* t : {value, upper, lower, above}) {
    EXPECT_EQ(t->params.justification, 'c');
    EXPECT_EQ(t->params.vjustification, 'm');
    EXPECT_EQ(t->params.horiz_just, 'l');
    EXPECT_EQ(t->params.mirror, 'n');
    EXPECT_EQ(t->params.direction, 'l');
    EXPECT_EQ(t->params.proportional, 0);
    EXPECT_EQ(t->orientation_relative_to, 1);
    EXPECT_EQ(t->text_orientation, 3);  // a dimension's orientation mode 5: angle
    const Gco_dim2_stxt* s = t->stxt[0];
    EXPECT_EQ(s->params.colour, 0x102030);
    EXPECT_EQ(s->params.font_id, -1);
    EXPECT_DOUBLE_EQ(s->params.line_spacing, 1.4);
    EXPECT_EQ(s->origin_in_use, 1);
    EXPECT_GT(s->params.width, 0);
    EXPECT_TRUE(std::isfinite(s->params.inter_char_spacing));
    EXPECT_EQ(s->frame, nullptr);
  }
  EXPECT_NE(progress_text().find("Warning: reading annotation text 5 information\n"), std::string::npos)
      << progress_text();
  // The warning goes through the warning channel: off, it is not written.
  progress_switches.warnings = 0;
  // Asking for 6 texts gives this run a message of its own. The warning for text 5 is already in
  // the progress text from the first call, so its absence could not be tested.
  DIMENSION2* quiet = record();
  dr_cat_dim_text_items_v4(1, id(h), 6, 0, quiet, nullptr, 0x102030);
  progress_switches.warnings = 1;
  EXPECT_EQ(progress_text().find("Warning: reading annotation text 6 information\n"), std::string::npos);
}

TEST_P(Dim_v4_texts, a_text_found_only_on_the_dual_line_goes_to_the_dual_item) {
  Model_builder m(form());
  Annotation a = framed_distance();
  a.values.values.push_back(Value_block{0.984});
  // Role 2 stands above the value, role 13 above the dual value.
  a.texts.items = {Text_spec{stored("MAIN"), 2}, Text_spec{stored("DUAL"), 13}};
  const int h = add_annotation(m, a);
  open(m);

  DIMENSION2* d = record();
  dr_cat_dim_appearance_v4(1, id(h), d);
  // The number of texts is not known in advance, so indices 1 to 8 are probed and the last one
  // that reads with result 0 is kept. At least four are expected: two values, MAIN and DUAL.
  int texts = 0;
  for (int i = 1; i <= 8; ++i) {
    V4_text t;
    if (read_annotation_text_info(1, id(h), i, t) == 0) texts = i;
  }
  ASSERT_GE(texts, 4);
  dr_cat_dim_text_items_v4(1, id(h), texts, 0, d, nullptr, 3);
  const Gco_char_block2* above = item_of(d, 9);
  const Gco_char_block2* dual_above = item_of(d, 19);
  ASSERT_TRUE(above && dual_above);
  // A count of 1 in both items shows that neither text was also added to the other's item.
  ASSERT_EQ(above->nstxt, 1);
  EXPECT_EQ(chars_of(above->stxt[0]), "MAIN");
  ASSERT_EQ(dual_above->nstxt, 1);
  EXPECT_EQ(chars_of(dual_above->stxt[0]), "DUAL");
  EXPECT_EQ(dual_above->stxt[0]->nline, 1);
  // A dual item has the text's writing, not the primary's reference and
  // orientation.
  EXPECT_EQ(dual_above->orientation_relative_to, 0);
  EXPECT_EQ(dual_above->text_orientation, 0);
  EXPECT_EQ(above->text_orientation, 3);
  // Both values went to the value item.
  const Gco_char_block2* value = item_of(d, 1);
  ASSERT_NE(value, nullptr);
  // The value kind has no dual type (v4_text_types gives -1 for kind 1), so the second value
  // becomes another sub-text of the primary item.
  EXPECT_EQ(value->nstxt, 2);
}

TEST_P(Dim_v4_texts, simple_texts_lines_angles_and_justification) {
  Model_builder m(form());
  // 200 characters, well past 132, so any cut at that limit would change the compared string.
  const std::string long_text(200, 'W');
  const int one = add_annotation(m, simple_text({Text_spec{stored("HELLO"), 9}}, 7));
  const int turned = add_annotation(m, simple_text({Text_spec{stored("UP"), 9}}, 5, 2, 120));
  const int kept = add_annotation(m, simple_text({Text_spec{stored("UP"), 9}}, 5, 1, 120));
  const int longer = add_annotation(m, simple_text({Text_spec{stored(long_text), 9}}));
  const int empty = add_annotation(m, simple_text({Text_spec{"", 9}}));
  // Graphism 11 is a KANJ font: double-byte text, two trailing blanks cut.
  const int kanji = add_annotation(m, simple_text({Text_spec{"\x45\x41\x45\x42  ", 9, 0, 1, 11}}));
  Annotation two = simple_text({Text_spec{stored("AB"), 9}, Text_spec{stored("CDE"), 9}});
  // The default one-line graphic item is replaced by the hand-built block, so the line of each
  // text comes from that block's references.
  two.graphic.items.clear();
  two.graphic.count_override = 3;
  two.graphic.extra = two_line_block();
  const int lines = add_annotation(m, two);
  open(m);

  // The last four fields are expected results. Justification 7 gives right and top only when
  // validate is on; with it off, the same annotation comes out centred and middle.
  struct Case {
    int handle;
    bool validate;
    char justification, vjustification;
    double angle_deg;
    std::string chars;
  } cases[] = {
      {one, false, 'c', 'm', 0, "HELLO"},
      {one, true, 'r', 't', 0, "HELLO"},
      // Writing rule 2 turns 120 degrees by half a turn; rule 1 keeps it.
      {turned, false, 'c', 'm', 300, "UP"},
      {kept, false, 'c', 'm', 120, "UP"},
      // No limit of 132 characters.
      {longer, false, 'c', 'm', 0, long_text},
  };
  for (const Case& c : cases) {
    run_settings.validate = c.validate ? 1 : 0;
    DIMENSION2* d = record(-1);
    d->dim_type = 9;
    dr_cat_dim_text_items_v4(1, id(c.handle), 1, 0, d, nullptr, 7);
    // Reset before the assertions, since a failing ASSERT would leave the test with validate still
    // on.
    run_settings.validate = 0;
    ASSERT_EQ(d->ntext, 1);
    const Gco_char_block2* t = d->text[0];
    EXPECT_EQ(t->text_type, 0);
    EXPECT_EQ(t->params.justification, c.justification);
    EXPECT_EQ(t->params.vjustification, c.vjustification);
    EXPECT_NEAR(t->params.base_angle, c.angle_deg * kPi / 180, 1e-5);
    // The orientation matrix must agree with the base angle: for 120 + 180 = 300 degrees the sine
    // is about -0.866, while the unturned 120 degrees gives +0.866.
    EXPECT_NEAR(t->orient[1][0], std::sin(c.angle_deg * kPi / 180), 1e-5);
    ASSERT_EQ(t->nstxt, 1);
    EXPECT_EQ(chars_of(t->stxt[0]), c.chars);
    EXPECT_EQ(t->stxt[0]->nline, 1);
    EXPECT_EQ(t->nlines, 1);
  }

  // Two lines: one item, each sub-text on its own line.
  {
    DIMENSION2* d = record(-1);
    dr_cat_dim_text_items_v4(1, id(lines), 2, 0, d, nullptr, 7);
    ASSERT_EQ(d->ntext, 1);
    const Gco_char_block2* t = d->text[0];
    ASSERT_EQ(t->nstxt, 2);
    EXPECT_EQ(t->nlines, 2);
    EXPECT_EQ(chars_of(t->stxt[0]), "AB");
    EXPECT_EQ(t->stxt[0]->nline, 1);
    EXPECT_EQ(chars_of(t->stxt[1]), "CDE");
    EXPECT_EQ(t->stxt[1]->nline, 2);
    // y grows upwards, so the first line has the larger origin.
    EXPECT_GT(t->stxt[0]->origin.y, t->stxt[1]->origin.y);
  }

  {
    DIMENSION2* d = record(-1);
    dr_cat_dim_text_items_v4(1, id(kanji), 1, 0, d, nullptr, 7);
    ASSERT_EQ(d->ntext, 1);
    const Gco_dim2_stxt* s = d->text[0]->stxt[0];
    EXPECT_STREQ(s->params.font_name, "KANJ");
    // Six bytes went in and the two trailing blanks are dropped, which leaves two double-byte
    // characters. The input bypasses stored(), so both number forms hold the same bytes.
    ASSERT_EQ(s->string->nchars, 4);
    EXPECT_NE(chars_of(s), "\x45\x41\x45\x42");  // converted
  }

  // An empty text has width and spacing 0, not NaN.
  DIMENSION2* d = record(-1);
  dr_cat_dim_text_items_v4(1, id(empty), 1, 0, d, nullptr, 7);
  ASSERT_EQ(d->ntext, 1);
  ASSERT_EQ(d->text[0]->nstxt, 1);
  // An exact comparison also rejects NaN, which is not equal to anything, itself included.
  EXPECT_EQ(d->text[0]->stxt[0]->params.width, 0.0);
  EXPECT_EQ(d->text[0]->stxt[0]->params.inter_char_spacing, 0.0);
}

TEST_P(Dim_v4_texts, frames_by_owner_type_and_outline) {
  Model_builder m(form());
  const int rect = add_annotation(m, framed_distance(1));
  const int panel = add_annotation(m, framed_distance(2));
  const int circle = add_annotation(m, framed_distance(4));
  open(m);

  // The expected type follows v4_frame_type: outlines 1, 2 and 4 give types 0, 1 and 7. A
  // rectangle takes four graphics, the panel five, and the circle a single one with sub_type 1.
  struct Case {
    int handle, type, segments, sub_type;
  } cases[] = {{rect, 0, 4, 0}, {panel, 1, 5, 0}, {circle, 7, 1, 1}};
  for (const Case& c : cases) {
    DIMENSION2* d = record();
    // Text 1 owns no frame; the whole text does.
    EXPECT_EQ(dr_cat_text_frame_v4(1, id(c.handle), 1, 1, d, 5), nullptr);
    Gco_dim2_frame* f = dr_cat_text_frame_v4(1, id(c.handle), 1, -1, d, 5);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, c.type);
    EXPECT_EQ(f->line_font, 1);
    EXPECT_EQ(f->colour, 5);
    ASSERT_EQ(f->ngraphics, c.segments);
    ASSERT_EQ(d->ngraphics, c.segments);
    for (int k = 0; k < f->ngraphics; ++k) {
      // A frame holds indices into the record's graphics, not the graphics themselves. On a new
      // record they start at 0, so entry k equals k.
      EXPECT_EQ(f->graphics[k], k);
      EXPECT_EQ(d->graphics[k]->type, 4);
      EXPECT_EQ(d->graphics[k]->sub_type, c.sub_type);
    }
    // The returned frame is not attached to the record, so the caller frees it. The outline
    // graphics remain with the record and go when it is freed.
    free_dimension2_frame(&f);
  }

  // Two records of one owner: the second's frame, the first one freed
  // (its outline stays among the record's graphics).
  DIMENSION2* d = record();
  // Measured after the record exists, so the later difference counts only what the frame call
  // adds.
  const long with_record = gco_alloc_live();
  Gco_dim2_frame* f = dr_cat_text_frame_v4(1, id(rect), 2, -1, d, 5);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(d->ngraphics, 8);
  ASSERT_EQ(f->ngraphics, 4);
  // Each of the two passes adds four graphics, 0 to 3 and then 4 to 7. Starting at 4 shows that
  // the returned frame is the second one.
  EXPECT_EQ(f->graphics[0], 4);
  free_dimension2_frame(&f);
  // What is left is the record's graphics: its list and eight items.
  EXPECT_EQ(gco_alloc_live() - with_record, 9);

  // A text item made from the text takes the whole-text frame.
  DIMENSION2* r = record();
  dr_cat_dim_text_items_v4(1, id(rect), 1, 1, r, nullptr, 5);
  ASSERT_EQ(r->ntext, 1);
  ASSERT_NE(r->text[0]->frame, nullptr);
  EXPECT_EQ(r->text[0]->frame->type, 0);
  // The frame hangs on the item, not on its sub-text, so one owner frees it.
  EXPECT_EQ(r->text[0]->stxt[0]->frame, nullptr);
}

// Repeats the same run with the failure moved one allocation further each time, and after every
// run compares the live allocation count with the starting one.
TEST_P(Dim_v4_texts, every_failing_allocation_is_survived_without_a_leak) {
  Model_builder m(form());
  Annotation a = framed_distance(1);
  a.values.values.push_back(Value_block{0.984});
  a.values.tolerances = {Tolerance_entry{1, 1, 0.05}, Tolerance_entry{1, 2, -0.05}};
  a.texts.items = {Text_spec{stored("MAIN"), 2}, Text_spec{stored("DUAL"), 13}};
  const int h = add_annotation(m, a);
  open(m);
  open_progress();

  // The whole run once, for its size.
  const long base = gco_alloc_live();
  // Created directly rather than through record(), because it has to be freed within the test for
  // the live count to return to base.
  DIMENSION2* full = create_dimension2(-2);
  dr_cat_dim_appearance_v4(1, id(h), full);
  dr_cat_dim_text_items_v4(1, id(h), 8, 2, full, nullptr, 3);
  const int texts = full->ntext;
  free_dimension2(&full);
  ASSERT_EQ(gco_alloc_live(), base);
  // Guards against a run that produces almost nothing, which would make the failure loop pass
  // without exercising the text code.
  ASSERT_GT(texts, 3);
  bool reached_end = false;
  for (long skip = 0; skip < 2000 && !reached_end; ++skip) {
    DIMENSION2* d = create_dimension2(-2);
    ASSERT_NE(d, nullptr);
    // Armed only after the record is created, so the failures fall in the two calls under test and
    // not in the setup.
    gco_alloc_fail_after(skip);
    dr_cat_dim_appearance_v4(1, id(h), d);
    dr_cat_dim_text_items_v4(1, id(h), 8, 2, d, nullptr, 3);
    // A fault still pending means the run finished with fewer allocations than skip, so every
    // failure point has been visited and the loop can stop.
    reached_end = gco_alloc_fault_pending() == 1;
    // Switched off before the checks, so that a fault still pending cannot strike the creation of
    // the next record.
    gco_alloc_faults_off();
    // ntext must count only filled slots, even when the allocation of an item failed midway.
    for (int k = 0; k < d->ntext; ++k) ASSERT_NE(d->text[k], nullptr) << skip;
    free_dimension2(&d);
    ASSERT_EQ(gco_alloc_live(), base) << "allocation " << skip;
  }
  // Fails if 2000 steps were used up before a run got through without meeting the fault.
  EXPECT_TRUE(reached_end);
}

// A plain TEST, since these lookups need no model and do not depend on the number form. In the
// kinds table, -1 means no item type; where kinds 6 to 11 have a dual type, it is the primary plus
// 10, such as 9 and 19.
TEST(Dim_v4_text_tables, kinds_to_types_and_groups) {
  struct Case {
    int kind, primary, dual;
  } kinds[] = {{1, 1, -1}, {2, 2, -1},  {4, 2, -1},  {3, 3, -1},  {5, 3, -1},  {6, 11, 21}, {7, 6, 16},
               {8, 7, 17}, {9, 9, 19},  {10, 10, 20}, {11, 8, 18}, {15, 4, -1}, {16, 5, -1}, {17, 0, 0},
               {12, -1, -1}, {0, -1, -1}};
  for (const Case& c : kinds) {
    // 99 does not occur in the table, so an output the function fails to write is noticed, even
    // for kinds that expect -1.
    int p = 99, d = 99;
    v4_text_types(c.kind, p, d);
    EXPECT_EQ(p, c.primary) << c.kind;
    EXPECT_EQ(d, c.dual) << c.kind;
  }
  const int groups[][2] = {{0, 0}, {4, 1}, {5, 2},  {8, 3},   {9, 4},  {10, 5}, {26, 6}, {15, 7},
                           {18, 8}, {19, 9}, {20, 10}, {11, 11}, {21, 12}, {6, -1}, {1, -1}, {2, -1}};
  for (const auto& g : groups) EXPECT_EQ(v4_text_group(g[0]), g[1]) << g[0];
  // Outlines 1 and 3 share type 0, and the values just outside the range, 0 and 9, must give -1.
  const int frames[][2] = {{1, 0}, {2, 1}, {3, 0}, {4, 7}, {5, 12}, {6, 8}, {7, 13}, {8, 15}, {0, -1}, {9, -1}};
  for (const auto& f : frames) EXPECT_EQ(v4_frame_type(f[0]), f[1]) << f[0];
}

// Runs every TEST_P above twice, once per number form, with the form's name as the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Forms, Dim_v4_texts, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
