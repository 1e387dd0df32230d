// The dimension parameters of CATIA V4 annotations: values and tolerances
// of sub-record 164 and the fields found behind the optional fields of
// sub-record 161, in both number forms.
#include <gtest/gtest.h>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"

namespace {

using namespace c4test;

// Builds annotation records in memory, opens them as a model and checks what each parameter reader
// returns. Every test starts from distance(), changes the bytes, half-words and reals under test,
// and keeps the index from add_annotation to fetch the element later. All elements and links have
// to be in place before open(m), since the readers work on the opened model. Output structs are
// often reused between calls, so a value left over from an earlier call would show up as a
// failure. The suite runs once per number form.
class Dim_params : public Catia4_annotation_test {};

// The smallest record the tests share: kind 1, one value of 12.5 and one graphic item. Tests that
// need more values, tolerances or another standard replace those parts on their own copy.
Annotation distance() {
  Annotation a;
  a.header.kind = 1;
  a.geometry.u8(5, 1).size(200);
  a.values.values = {Value_block{}};
  a.values.values[0].value = 12.5;
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  return a;
}

Value_block value(double v, int format = 1, int text_code = 0) {
  Value_block b;
  b.value = v;
  b.format = format;
  b.text_code = text_code;
  return b;
}

TEST_P(Dim_params, values_tolerances_and_marks) {
  Model_builder m(form());
  Annotation a = distance();
  a.values.values = {value(25.4, 2, 48), value(1.0, 1)};
  a.values.values[1].precision = 16;
  a.values.values[1].precision_type = 2;
  // The entries hold value number, kind and amount. Kind 1 lands in upper, while kinds 8 here and
  // 2 in the next record land in lower, at the index of the value number minus one.
  a.values.tolerances = {Tolerance_entry{1, 1, 0.05}, Tolerance_entry{1, 8, -0.02}};
  const int wide = add_annotation(m, a);
  Annotation lone = distance();
  lone.values.values = {value(10), value(0.4)};
  lone.values.tolerances = {Tolerance_entry{2, 2, -0.1}};
  const int single = add_annotation(m, lone);
  Annotation refined = distance();
  refined.header.kind = 3;
  refined.values.values = {value(0.5, 6)};
  refined.values.values[0].refinement = 2;
  const int angle = add_annotation(m, refined);
  Annotation bad = distance();
  // Kind 3 is refused with -6, even though the entry after it has the accepted kind 2.
  bad.values.tolerances = {Tolerance_entry{1, 3, 0.1}, Tolerance_entry{1, 2, 0.1}};
  const int bad_kind = add_annotation(m, bad);
  // Both kinds are valid now, but the first entry names value 2 in a record that holds one value,
  // which also gives -6.
  bad.values.tolerances = {Tolerance_entry{2, 1, 0.1}, Tolerance_entry{1, 2, 0.1}};
  const int bad_number = add_annotation(m, bad);
  // The faulty entries stay in place, yet the result is -5 and not -6: the tolerance count is
  // checked before the entries are read.
  bad.values.tolerance_override = 3;
  const int three = add_annotation(m, bad);
  bad.values.tolerance_override = -1;
  // Likewise a value count of 5 gives -4, ahead of the -6 that the entries would cause.
  bad.values.count_override = 5;
  const int five = add_annotation(m, bad);
  open(m);

  Dim_values v;
  ASSERT_EQ(get_dim_values(element(wide), v), 0);
  EXPECT_EQ(v.count, 2);
  EXPECT_EQ(v.text_code, 48);
  EXPECT_DOUBLE_EQ(v.value[0], 25.4);
  EXPECT_DOUBLE_EQ(v.value[1], 1.0);  // the second block starts at byte 48
  EXPECT_DOUBLE_EQ(v.precision[1], 16);
  EXPECT_EQ(v.precision_type[1], 2);
  EXPECT_EQ(v.format[0], 2);
  EXPECT_DOUBLE_EQ(v.upper[0], 0.05);
  EXPECT_DOUBLE_EQ(v.lower[0], -0.02);
  // The stored formats are 2 and 1 and the marks come out as 2 and 1, but a mark is not just the
  // format number: format 6 below gives mark 1.
  EXPECT_EQ(v.mark, 2);
  EXPECT_EQ(v.dual_mark, 1);

  Dim_values s;
  ASSERT_EQ(get_dim_values(element(single), s), 0);
  EXPECT_DOUBLE_EQ(s.lower[1], -0.1);  // the value it names
  // A value that no tolerance entry names keeps 0.
  EXPECT_DOUBLE_EQ(s.lower[0], 0.0);

  Dim_values g;
  ASSERT_EQ(get_dim_values(element(angle), g), 0);
  // Stored format 6 with refinement 2 is reported as 7.
  EXPECT_EQ(g.format[0], 7);
  EXPECT_EQ(g.mark, 1);  // the marks follow the stored format

  EXPECT_EQ(get_dim_values(element(bad_kind), v), -6);
  EXPECT_EQ(get_dim_values(element(bad_number), v), -6);
  EXPECT_EQ(get_dim_values(element(three), v), -5);
  EXPECT_EQ(get_dim_values(element(five), v), -4);
}

TEST_P(Dim_params, terminators_behind_their_optional_fields) {
  Model_builder m(form());
  Annotation plain = distance();
  // Without a leader, half-word 3 is the symbol, 4 the colour, real 13 the scale, and reals 24 to
  // 26 are length, vertex angle and width.
  plain.areas.w(3, 2).w(4, 6).s(24, 3.0).s(25, 0.35).s(26, 0.5).s(13, 1.5);
  const int iso = add_annotation(m, plain);
  // A leader (m = 1) moves the half-words one on and the reals by Dp = 1.
  Annotation led = distance();
  led.geometry.u8(4, 2);
  // The symbol is now at half-word 4, the colour at 5 and the scale at real 14, while reals 24 to
  // 26 stay where they were. Half-word 1 supplies symbol[1].
  led.areas.w(1, 7).w(4, 20).w(5, 4).s(24, 2.0).s(25, 0.25).s(26, 0.75).s(14, 2.0);
  const int leader = add_annotation(m, led);
  Annotation ansi = plain;
  ansi.header.standard = 2;
  // Standard 2 reads the length from real 23 and the vertex angle from real 24, so the 3.0 that
  // was the length in plain is expected as the angle here.
  ansi.areas.s(23, 2.5);
  const int a = add_annotation(m, ansi);
  open(m);

  Dim_terminators t;
  ASSERT_EQ(get_dim_terminators(element(iso), t), 0);
  EXPECT_EQ(t.symbol[0], 2);
  EXPECT_EQ(t.symbol_class[0], 3);
  EXPECT_EQ(t.symbol[1], 0);
  EXPECT_EQ(t.symbol_colour, 6);
  EXPECT_NEAR(t.length, 3.0, 1e-6);
  EXPECT_NEAR(t.vertex_angle, 0.35, 1e-6);
  EXPECT_NEAR(t.width, 0.5, 1e-6);
  EXPECT_NEAR(t.scale, 1.5, 1e-6);
  ASSERT_EQ(get_dim_terminators(element(leader), t), 0);
  EXPECT_EQ(t.symbol[0], 1);  // 20 is no symbol: an open arrow
  EXPECT_EQ(t.symbol[1], 7);
  EXPECT_EQ(t.symbol_class[1], 1);
  EXPECT_EQ(t.symbol_colour, 4);
  EXPECT_NEAR(t.length, 2.0, 1e-6);
  EXPECT_NEAR(t.scale, 2.0, 1e-6);
  ASSERT_EQ(get_dim_terminators(element(a), t), 0);
  EXPECT_NEAR(t.length, 2.5, 1e-6);
  EXPECT_NEAR(t.vertex_angle, 3.0, 1e-6);
}

TEST_P(Dim_params, chain_display_frames_and_dual_separator) {
  Model_builder m(form());
  Annotation chained = distance();
  chained.header.link = 2;
  chained.areas.b(42, 5).b(43, 1).b(45, 2).b(50, 1);
  const int ch = add_annotation(m, chained);
  // Byte 50 still holds 1, but byte8 is expected to read 2 now, so its result depends on byte 45
  // as well.
  chained.areas.b(45, 1);
  const int one = add_annotation(m, chained);
  const int unlinked = add_annotation(m, distance());
  // A framed dual dimension: frame kinds at B[5] and B[6], the separator
  // at t = 3 + 11 = 14.
  Annotation framed = distance();
  framed.values.values = {value(10), value(0.39)};
  framed.graphic.items = {graphic_item(3, 8, 0, 0, 10)};
  // Both frame kinds are nonzero, which is why count_text_frames has to report 2.
  framed.areas.b(5, 3).b(6, 2).s(0, 0.7).w(0, 4).w(1, 5);
  framed.areas.b(14, 1).b(15, 2).b(16, 9).s(18, 0.6).w(6, 11);
  const int fr = add_annotation(m, framed);
  open(m);

  Chain_display d;
  ASSERT_EQ(get_chain_display(element(ch), d), 0);
  EXPECT_EQ(d.byte0, 5);
  EXPECT_EQ(d.byte1, 1);
  EXPECT_EQ(d.byte3, 2);
  EXPECT_EQ(d.byte8, 1);
  ASSERT_EQ(get_chain_display(element(one), d), 0);
  EXPECT_EQ(d.byte8, 2);
  EXPECT_EQ(get_chain_display(element(unlinked), d), -3);

  Frame_params f;
  ASSERT_EQ(get_frame_params(element(fr), f), 0);
  EXPECT_EQ(f.frame_kind, 3);
  EXPECT_EQ(f.dual_frame_kind, 2);
  EXPECT_NEAR(f.frame_real, 0.7, 1e-6);
  EXPECT_EQ(f.half[0], 4);
  EXPECT_EQ(f.half[1], 5);
  int frames = 0;
  ASSERT_EQ(count_text_frames(element(fr), frames), 0);
  EXPECT_EQ(frames, 2);

  Dual_separator s;
  ASSERT_EQ(get_dual_separator(element(fr), s), 0);
  EXPECT_EQ(s.flag, 1);
  EXPECT_EQ(s.byte, 9);
  // N = 5 (dual) + 1 (frame) + 12, Mh = 2 + 2 + 2.
  EXPECT_NEAR(s.real, 0.6, 1e-6);
  EXPECT_EQ(s.half, 11);
  // The reader succeeds on a dimension with a single value and must clear s, which still holds
  // flag 1 and byte 9 from the framed one.
  ASSERT_EQ(get_dual_separator(element(unlinked), s), 0);
  EXPECT_EQ(s.flag, 0);
  EXPECT_EQ(s.byte, 0);
}

TEST_P(Dim_params, tolerances_leaders_and_value_texts) {
  Model_builder m(form());
  Annotation tol = distance();
  tol.graphic.items = {graphic_item(2, 0, 9, 0, 8)};
  tol.areas.b(3, 2).s(0, 0.1).s(1, 0.2).s(2, 0.3).s(3, 0.4).w(0, 7);
  const int with_tol = add_annotation(m, tol);
  // Byte 3 accepts 2 as the primary code; 1 fails with -7 and 4 with -5, so the two refusals can
  // be told apart.
  tol.areas.b(3, 1);
  const int ones = add_annotation(m, tol);
  tol.areas.b(3, 4);
  const int bad = add_annotation(m, tol);
  Annotation ansi = distance();
  ansi.header.standard = 2;
  // Standard 2 takes the two leader reals from 8 and 10. The sizes are not set here because the
  // reader supplies fixed ones, 6.096 and 8.89.
  ansi.areas.s(8, 1.25).s(10, 1.5).s(7, 0.9).s(12, 0.35).w(2, 8);
  const int a = add_annotation(m, ansi);
  Annotation iso = distance();
  // In this standard the sizes are stored, at reals 6 and 8, which pushes the second leader real
  // from 10 to 12. Real 7 is the value text's a in both standards, and b comes from real 14 only
  // here.
  iso.areas.s(6, 3.0).s(8, 4.0).s(10, 5.0).s(12, 6.0).s(7, 0.8).s(14, 0.45).w(2, 3);
  const int i = add_annotation(m, iso);
  open(m);

  Tolerance_params t;
  ASSERT_EQ(get_tolerance_params(element(with_tol), t), 0);
  EXPECT_EQ(t.type, 3);
  EXPECT_EQ(t.primary, 2);
  EXPECT_NEAR(t.real[0], 0.1, 1e-6);
  EXPECT_NEAR(t.real[3], 0.4, 1e-6);
  EXPECT_EQ(t.half, 7);
  EXPECT_EQ(get_tolerance_params(element(ones), t), -7);
  EXPECT_EQ(get_tolerance_params(element(bad), t), -5);
  int lines = -1;
  ASSERT_EQ(get_tolerance_component_count(element(with_tol), lines), 0);
  EXPECT_EQ(lines, 1);
  ASSERT_EQ(get_tolerance_component_count(element(i), lines), 0);
  EXPECT_EQ(lines, 0);

  Leader_params l;
  ASSERT_EQ(get_leader_params(element(a), l), 0);
  EXPECT_DOUBLE_EQ(l.size[0], 6.096);
  EXPECT_DOUBLE_EQ(l.size[1], 8.89);
  EXPECT_NEAR(l.real[0], 1.25, 1e-6);
  EXPECT_NEAR(l.real[1], 1.5, 1e-6);
  EXPECT_NEAR(l.line_real, 0.35, 1e-6);
  EXPECT_EQ(l.line_half, 8);
  ASSERT_EQ(get_leader_params(element(i), l), 0);
  EXPECT_NEAR(l.size[0], 3.0, 1e-6);
  EXPECT_NEAR(l.size[1], 4.0, 1e-6);
  EXPECT_NEAR(l.real[1], 6.0, 1e-6);

  Value_text_params v;
  ASSERT_EQ(get_value_text_params(element(i), v), 0);
  EXPECT_NEAR(v.a, 0.8, 1e-6);
  EXPECT_NEAR(v.b, 0.45, 1e-6);
  EXPECT_EQ(v.c, 0.0);
  ASSERT_EQ(get_value_text_params(element(a), v), 0);
  EXPECT_NEAR(v.a, 0.9, 1e-6);
  // v still holds 0.45 from the previous call, so this also shows that b is written anew under
  // standard 2.
  EXPECT_EQ(v.b, 0.0);
}

TEST_P(Dim_params, chain_direction_against_the_first_member) {
  Model_builder m(form());
  Annotation head = distance();
  head.header.link = 2;
  const int h = add_annotation(m, head);
  Annotation member = distance();
  member.type = 133;
  member.header.link = 2;
  // The reals at bytes 8 and 16 hold 10 and 0. Later copies keep them and flip byte 1 for the
  // opposite direction, or set byte 16 to 10, which no longer lines up with the first member and
  // is refused with -3.
  member.geometry.f64(8, 10).f64(16, 0).f64(24, 0).f64(32, 0);
  const int first = add_annotation(m, member);
  const int along = add_annotation(m, member);
  member.geometry.u8(1, 1);
  const int against = add_annotation(m, member);
  member.geometry.u8(1, 0).f64(16, 10);
  const int askew = add_annotation(m, member);
  // Links name elements by index, so they can be set only after every element has been added. The
  // other members point at first in both links, which makes it their reference.
  m.element(first).links = {Link{122, h}, Link{122, along}};
  for (int k : {along, against, askew}) m.element(k).links = {Link{122, first}, Link{122, first}};
  open(m);

  int dir = 0;
  // The head and the first member give 2, the same result as a member running along the first; 1
  // means against it.
  ASSERT_EQ(get_chain_direction(element(h), dir), 0);
  EXPECT_EQ(dir, 2);
  ASSERT_EQ(get_chain_direction(element(first), dir), 0);
  EXPECT_EQ(dir, 2);
  ASSERT_EQ(get_chain_direction(element(along), dir), 0);
  EXPECT_EQ(dir, 2);
  ASSERT_EQ(get_chain_direction(element(against), dir), 0);
  EXPECT_EQ(dir, 1);
  EXPECT_EQ(get_chain_direction(element(askew), dir), -3);
}

TEST_P(Dim_params, simple_text_parameters) {
  Model_builder m(form());
  Annotation text = distance();
  text.header.kind = 9;
  // The bytes are set in the order in which the reader returns them: 9, 8, 10, 6 and 13 become
  // byte[0] to byte[4].
  text.areas.s(6, 0.25).w(0, 3).b(9, 5).b(8, 3).b(10, 1).b(6, 2).b(13, 4);
  const int plain = add_annotation(m, text);
  text.header.standard = 3;
  text.areas.b(10, 6).b(11, 9).b(7, 8).b(14, 5);
  const int din = add_annotation(m, text);
  open(m);

  Text_ann_params p;
  ASSERT_EQ(get_text_annotation_params(element(plain), p), 0);
  EXPECT_NEAR(p.real[0], 0.25, 1e-6);
  EXPECT_EQ(p.half[0], 3);
  const int want[5] = {5, 3, 1, 2, 4};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(p.byte[k], want[k]) << k;
  ASSERT_EQ(get_text_annotation_params(element(din), p), 0);
  // Standard 3 reads each byte one place later, at 10, 9, 11, 7 and 14. The second result is 5
  // because byte 9 keeps the value set for the plain text.
  const int want_din[5] = {6, 5, 9, 8, 5};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(p.byte[k], want_din[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(Forms, Dim_params, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
