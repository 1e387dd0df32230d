// Texts of CATIA V4 annotations: the item walk, the text parameters, the
// lines of the text block and the placement of simple texts, in both
// number forms.
#include <gtest/gtest.h>

#include <cmath>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_texts.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"

namespace {

using namespace c4test;

// The tests vary simple_text, add the results to a builder and open the model before decoding.
// Most calls take element(handle); the req_ functions take the data pointer that the opened model
// gives for a handle, so that pointer is fetched after open.
class Annotation_texts : public Catia4_annotation_test {};

// Character width as a fraction of the text height.
constexpr double kCharWidth = 0.7285714;

// A simple text with justification j and alignment a.
Annotation simple_text(const std::vector<Text_spec>& items, int j = 5, int align = 2) {
  Annotation a;
  a.header.kind = 9;
  a.header.x = 100;
  a.header.y = 50;
  a.texts.size = 2.5;
  a.texts.items = items;
  // The 0.35 and the 4 come back as real[0] and colour[0] of the text parameters, so changing them
  // here changes what the parameter test must expect.
  a.areas.s(6, 0.35).w(0, 4).b(9, j).b(8, align).b(13, 0);
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  return a;
}

// Expected width of n characters of height h, with a gap of 0.2 h between neighbours and none
// after the last. For n = 4 and h = 2.5 this is (0.6 + 2.9142856) * 2.5 = 8.7857. It needs n of at
// least 1.
double text_length(int n, double h) { return ((n - 1) * 0.2 + n * kCharWidth) * h; }

TEST_P(Annotation_texts, item_sizes_follow_groups_and_the_record_end) {
  Model_builder m(form());
  Annotation same = simple_text({Text_spec{"HELLO", 9}, Text_spec{"AB", 3}});
  const int a = add_annotation(m, same);
  // An item of another group than the first takes 8 bytes more.
  Annotation other = simple_text({Text_spec{"HELLO", 9}, Text_spec{"AB", 3, 1}, Text_spec{"XYZ", 4, 0, 0.0}});
  const int b = add_annotation(m, other);
  // After a 5-character item the half-word at its end + 8 claims 200
  // characters: the item takes 8 bytes more and the next starts at 60.
  Annotation carried = simple_text({});
  carried.texts.count_override = 2;
  Fields f;
  // The first item starts at 16, with its character count at +8 and its text at +28. Five
  // characters end at 49, rounded up to 52. An item at 52 would have its count at 60, which is the
  // 200 written below and more than the 96-byte record can hold. The walk therefore moves on to
  // 60, where the count at 68 is 2 and the text starts at 88.
  f.u16(2, 2).f32(8, 2.5).f32(16, 1).u16(24, 5).u16(26, 1).u8(28, 9).raw(44, {'H', 'E', 'L', 'L', 'O'});
  f.u16(60, 200).u16(68, 2).u16(70, 1).u8(72, 3).raw(88, {'C', 'D'}).size(96);
  Element e;
  e.type = 98;
  e.subs = {Sub_record{160, header_payload(carried.header)}, Sub_record{161, areas_payload(carried.areas)},
            Sub_record{165, f.payload()}};
  const int c = m.add_element(e);
  open(m);

  std::string s;
  ASSERT_EQ(get_text_string(element(a), 1, 1, s), 0);
  EXPECT_EQ(s, "AB");
  ASSERT_EQ(get_text_string(element(b), 1, 1, s), 0);
  EXPECT_EQ(s, "AB");
  ASSERT_EQ(get_text_string(element(b), 2, 1, s), 0);
  EXPECT_EQ(s, "XYZ");
  ASSERT_EQ(get_text_string(element(c), 1, 1, s), 0);
  EXPECT_EQ(s, "CD");
  // Items are numbered from 0 here, so index 2 is one past the two items. Index 11 is refused with
  // a code of its own.
  EXPECT_EQ(get_text_string(element(a), 2, 1, s), -5);
  EXPECT_EQ(get_text_string(element(a), 11, 1, s), -4);
}

TEST_P(Annotation_texts, parameters_strings_and_line_requests) {
  Model_builder m(form());
  const std::string long_text(200, 'W');
  Annotation a = simple_text({Text_spec{"ABCD", 9, 0, 2.0}, Text_spec{long_text, 3}});
  const int h = add_annotation(m, a);
  open(m);
  const int id = model_.data_pointer(h);

  Text_params p;
  ASSERT_EQ(get_text_params(element(h), 0, 1, p), 0);
  EXPECT_EQ(p.found, 1);
  EXPECT_EQ(p.graphism, 1);
  EXPECT_EQ(p.graphism_name, "CHR_DSUS");
  // The item's factor of 2.0 multiplies the text size of 2.5, and the length follows the scaled
  // height.
  EXPECT_NEAR(p.height, 5.0, 1e-6);
  EXPECT_NEAR(p.length, text_length(4, 5.0), 1e-6);
  EXPECT_NEAR(p.real[0], 0.35, 1e-6);
  EXPECT_EQ(p.colour[0], 4);
  // Error codes belong to the function: index 11 gives -5 here but -4 in get_text_string.
  EXPECT_EQ(get_text_params(element(h), 0, 2, p), -6);
  EXPECT_EQ(get_text_params(element(h), 11, 1, p), -5);

  std::string s;
  int length = 0;
  ASSERT_EQ(req_subtext_string(id, 1, 1, s, length), 0);
  EXPECT_EQ(s, long_text);  // not cut at 132 characters
  EXPECT_EQ(length, 200);
  // Index 11 is no error for this request: it succeeds with an empty string and a length of 1.
  // Index 2, the first missing item, gives 1994.
  ASSERT_EQ(req_subtext_string(id, 11, 1, s, length), 0);
  EXPECT_EQ(length, 1);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(req_subtext_string(id, 2, 1, s, length), 1994);

  // Starting from -1 shows that the call writes the count.
  int count = -1;
  ASSERT_EQ(req_text_line_count(id, 1, count), 0);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(req_text_line_count(id, 2, count), 0);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(req_text_line_count(id, 11, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(req_text_line_count(id, 13, count), 1994);
  EXPECT_EQ(count, 0);
}

TEST_P(Annotation_texts, one_line_texts_are_placed_by_their_centre) {
  struct Case {
    int j;
    double angle_deg;
    // The offset leads from the anchor to the centre of the text, so (1, -1) means the anchor is
    // the upper left corner and (-1, 1) the lower right one.
    double dx, dy;  // in units of (w / 2, h / 2) before the turn
  } cases[] = {{1, 0, 1, -1}, {5, 0, 0, 0}, {9, 0, -1, 1}, {1, 90, 1, -1}, {0, 30, 0, 0}};
  Model_builder m(form());
  std::vector<int> handles;
  for (const Case& c : cases) {
    Annotation a = simple_text({Text_spec{"TEXT", 9}}, c.j);
    a.header.angle = c.angle_deg * 3.141592654 / 180;
    handles.push_back(add_annotation(m, a));
  }
  open(m);
  const double h = 2.5, w = text_length(4, h);
  for (size_t i = 0; i < handles.size(); ++i) {
    const Case& c = cases[i];
    Annotation_text t;
    ASSERT_EQ(read_annotation_text(element(handles[i]), 1, t), 0) << "case " << i;
    const double th = c.angle_deg * 3.141592654 / 180;
    const double ox = c.dx * w / 2, oy = c.dy * h / 2;
    // The offset turns with the text. For justification 1 at 90 degrees, ox = 4.3929 and oy =
    // -1.25, so the centre is at (101.25, 54.3929); without the turn it would be at (104.3929,
    // 48.75).
    EXPECT_NEAR(t.position[0], 100 + std::cos(th) * ox - std::sin(th) * oy, 1e-9) << "case " << i;
    EXPECT_NEAR(t.position[1], 50 + std::sin(th) * ox + std::cos(th) * oy, 1e-9) << "case " << i;
    EXPECT_EQ(t.text, "TEXT");
    EXPECT_NEAR(t.angle_deg, c.angle_deg, 1e-6);
    EXPECT_EQ(t.kind, 17);
    EXPECT_EQ(t.font, "DSUS");
  }
  // With validate set, the position is the stored anchor itself. Case 0 shows this because its
  // centre lies away from the anchor. The flag is global, so it is put back straight after the
  // read.
  run_settings.validate = 1;
  Annotation_text t;
  ASSERT_EQ(read_annotation_text(element(handles[0]), 1, t), 0);
  run_settings.validate = 0;
  EXPECT_DOUBLE_EQ(t.position[0], 100);
  EXPECT_DOUBLE_EQ(t.position[1], 50);
}

// The text block of a two-line text: line entries 2 and 3, one kind-18
// sub-item per line with one reference each.
Fields two_line_block(int refs_on_second = 1) {
  Fields f;
  f.u8(10, 39).u8(13, 2).u16(14, 2).u16(16, 3);
  f.u8(22, 18).u8(24, 61).u8(25, 1).u16(26, 1);
  f.u8(38, 18).u8(40, 61).u8(41, static_cast<unsigned>(refs_on_second));
  // The second sub-item refers to texts 2, 3 and so on, numbered from 1; the first one refers to
  // text 1.
  for (int r = 0; r < refs_on_second; ++r) f.u16(42 + 2 * r, static_cast<unsigned>(2 + r));
  // One reference gives 54 bytes and three give 58: every second reference adds 4 bytes.
  f.size(38 + 16 + 4 * (refs_on_second / 2));
  return f;
}

TEST_P(Annotation_texts, lines_of_the_text_block) {
  Model_builder m(form());
  Annotation a = simple_text({Text_spec{"AB", 9}, Text_spec{"CDE", 9}});
  a.graphic.items.clear();
  a.graphic.count_override = 3;
  a.graphic.extra = two_line_block();
  const int two = add_annotation(m, a);
  Annotation crowded = a;
  crowded.texts.items.push_back(Text_spec{"F", 9});
  crowded.texts.items.push_back(Text_spec{"G", 9});
  crowded.graphic.extra = two_line_block(3);
  const int four = add_annotation(m, crowded);
  Annotation odd = a;
  // Byte 40 is in the second sub-item and held 61; with 77 there the whole mapping fails with -7.
  odd.graphic.extra.u8(40, 77);
  const int unknown = add_annotation(m, odd);
  open(m);
  // Progress output must be open before the overflowing call below, since its messages are read
  // back from there.
  open_progress();

  std::vector<Text_line_entry> e;
  ASSERT_EQ(map_text_lines(element(two), 10, e), 0);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].line, 1);
  EXPECT_EQ(e[0].order, 0);
  EXPECT_EQ(e[0].chars, 2);
  EXPECT_EQ(e[1].line, 2);
  EXPECT_EQ(e[1].chars, 3);
  EXPECT_EQ(map_text_lines(element(unknown), 10, e), -7);

  // With room for two entries the call still succeeds. It keeps the first two and writes one
  // message for each of the other two, with the same index 2 in both.
  ASSERT_EQ(map_text_lines(element(four), 2, e), 0);
  EXPECT_EQ(e.size(), 2u);
  const std::string text = progress_text();
  const std::string line = "Text overflow for Catia Entity - Space allocated 2 Index 2\n";
  size_t n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  EXPECT_EQ(n, 2u) << text;

  // Two centred lines about the anchor: no sideways shift, one pitch apart.
  int lines = 0;
  ASSERT_EQ(count_text_annotation_texts(element(two), lines), 0);
  EXPECT_EQ(lines, 2);
  const double h = 2.5;
  Annotation_text t1, t2;
  ASSERT_EQ(read_annotation_text(element(two), 1, t1), 0);
  ASSERT_EQ(read_annotation_text(element(two), 2, t2), 0);
  // The lines have two and three characters, so equal x values show that each is centred by its
  // own width. The first line is the higher one, by 1.4 * 2.5 = 3.5.
  EXPECT_NEAR(t1.position[0], 100, 1e-9);
  EXPECT_NEAR(t2.position[0], 100, 1e-9);
  EXPECT_NEAR(t1.position[1] - t2.position[1], 1.4 * h, 1e-9);
  EXPECT_EQ(t2.text, "CDE");
}

// Runs the parametrised tests once per number form, with the form's name in the test name.
INSTANTIATE_TEST_SUITE_P(Forms, Annotation_texts, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
