// The colour visualisation modes: elements without a colour of their own
// shown by the colour of their set, layer, element type or view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/file/colour_modes.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/file/planes_views.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

// Counts every start position, overlaps included, because the search resumes one character after
// each hit. The tests use it to show that a message comes exactly once however many elements
// trigger it.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Everything a test wants in the model, such as the colour table, displays and groups, has to be
// set on the builder before open(), which turns the builder into file bytes. After that the
// builder only translates handles into the data or entry pointers that the queries take.
class Catia4_colour_mode_test : public Catia4_model_read_test,
                                 public ::testing::WithParamInterface<Form> {
 protected:
  // Writes the model with Model block byte 923 set and opens it.
  void open(const Model_builder& b, int byte923) {
    auto bytes = c4test::File_builder().add(b).build();
    // The mode byte is written into the finished file image, where the Model block starts at
    // offset 320. The cast keeps 254 and 255 as the bytes 0xFE and 0xFF.
    bytes[320 + 923] = static_cast<unsigned char>(byte923);
    const std::string path = temp_path("m.model");
    // A failing ASSERT returns from open() alone, so the calling test goes on to its own checks.
    ASSERT_TRUE(c4test::write_file(path, bytes));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
  }
  // Looks the element up by its data pointer, so it works only after open(). It returns a value
  // and so can't use ASSERT: after a failed lookup the caller gets whatever the zeroed struct then
  // holds.
  Catia4_entity_info info_of(const Model_builder& b, int handle) {
    Catia4_entity_info info{};
    EXPECT_EQ(entity_info(1, b.data_pointer(handle), info), 0);
    return info;
  }
};

TEST_P(Catia4_colour_mode_test, mode_byte) {
  struct Case {
    int byte923;
    int mode;
  };
  // Bytes 0 to 3 give the mode one higher, and the other bytes tried give 0, no mode. Byte 2, for
  // instance, gives mode 3, the number that get_colour_index takes for element types.
  const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {254, 0}, {255, 0}};
  for (const Case& c : cases) {
    Model_builder b(GetParam());
    b.add_point(1, 2, 3, "P");
    open(b, c.byte923);
    EXPECT_EQ(get_colour_mode(), c.mode) << c.byte923;
    // Ends this read before the next round writes and opens the same path again.
    finish_model_read(nullptr);
  }
}

// A layer's colour is its table byte plus one: byte 7 holds 4, so layer 7 shows colour 5. An
// element with a colour of its own keeps it and is not marked as adjusted.
TEST_P(Catia4_colour_mode_test, layer_mode) {
  open_progress();
  Model_builder b(GetParam());
  // Bytes 0 to 255 belong to the layers, and element types 1 to 127 use bytes 256 to 382 of the
  // same table.
  std::vector<unsigned char> table(384, 0);
  table[7] = 4;
  table[3] = 9;
  table[255] = 12;
  b.set_colour_table(table);
  struct Case {
    int layer;
    int own_colour;
    int colour;
    int adjusted;
  };
  // Two elements on layer 7, one on 3, one on 255, one with its own colour.
  const Case cases[] = {{7, 0, 5, 1}, {7, 0, 5, 1}, {3, 0, 10, 1}, {255, 0, 13, 1}, {7, 6, 6, 0}};
  std::vector<int> handles;
  for (const Case& c : cases) {
    const int p = b.add_point(1, 2, 3, "P");
    // An own colour of 0 means that the element has none, which is what lets the mode supply one.
    c4test::set_display(b, p, c.layer, true, c.own_colour);
    handles.push_back(p);
  }
  open(b, 1);
  for (size_t i = 0; i < handles.size(); ++i) {
    const Catia4_entity_info info = info_of(b, handles[i]);
    EXPECT_EQ(info.layer, cases[i].layer) << i;
    EXPECT_EQ(info.colour, cases[i].colour) << i;
    EXPECT_EQ(info.adjusted, cases[i].adjusted) << i;
  }
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "Info: Colour visualisation mode: Layer\n"), 1) << text;
  // Two elements lie on layer 7, yet its line is written once: a layer is reported at its first
  // use, not for each element.
  EXPECT_EQ(count_of(text, "Info: Layer   7 has colour index   5\n"), 1) << text;
  EXPECT_EQ(count_of(text, "Info: Layer   3 has colour index  10\n"), 1) << text;
  // Layers from 256 on have no colour.
  int colour = -1;
  // Layer 255 is the last with a table byte, so 256 returns the error code 351. The colour starts
  // at -1 so that the 0 checked next proves the call wrote it.
  EXPECT_EQ(get_colour_index(2, 256, colour), 351);
  EXPECT_EQ(colour, 0);
  // Mode 5 lies beyond the four that the mode byte can select and has an error code of its own.
  EXPECT_EQ(get_colour_index(5, 1, colour), 463);
}

TEST_P(Catia4_colour_mode_test, element_type_mode) {
  open_progress();
  Model_builder b(GetParam());
  // Element type t has table byte 255 + t: colour t % 50 + 3.
  std::vector<unsigned char> table(384, 0);
  // All types are filled because the test reads the point's type from the model instead of
  // assuming it. Type 127 gets byte 127 % 50 + 2 = 29 and so colour 30.
  for (int t = 1; t <= 127; ++t) table[static_cast<size_t>(255 + t)] = static_cast<unsigned char>(t % 50 + 2);
  // Type 17 would get colour 20 by the formula. The byte 90 makes it 91, which no other type has,
  // so a code that ends at this byte can be recognised.
  table[255 + 17] = 90;
  b.set_colour_table(table);
  const int p = b.add_point(1, 2, 3, "P");
  open(b, 2);
  const Catia4_entity_info info = info_of(b, p);
  ASSERT_GE(info.type, 1);
  ASSERT_LE(info.type, 127);
  EXPECT_EQ(info.colour, info.type % 50 + 3);
  EXPECT_EQ(info.adjusted, 1);
  struct Case {
    int code;
    int colour;
  };
  // Codes below 1 and outside the table have none; 317 takes type 17's byte.
  const Case cases[] = {{1, 4}, {17, 91}, {317, 91}, {127, 30}, {0, 0}, {-4, 0}, {128, 0}, {400, 0}};
  for (const Case& c : cases) EXPECT_EQ(adjust_cat_colour(1, p, c.code), c.colour) << c.code;
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "Info: Colour visualisation mode: Element Type\n"), 1) << text;
  // Codes 17 and 317 both end at type 17, and its line still comes only once.
  EXPECT_EQ(count_of(text, "Info: Element type  17 has colour index  91\n"), 1) << text;
  int colour = -1;
  // Types 128 and 0 lie just outside the range 1 to 127, and both ends give the same error code.
  EXPECT_EQ(get_colour_index(3, 128, colour), 408);
  EXPECT_EQ(get_colour_index(3, 0, colour), 408);
}

TEST_P(Catia4_colour_mode_test, no_mode) {
  open_progress();
  Model_builder b(GetParam());
  // With every byte at 5, a lookup by layer or type would give colour 6. The expected 0 therefore
  // shows that the table is not consulted when no mode is set.
  std::vector<unsigned char> table(384, 5);
  b.set_colour_table(table);
  const int p = b.add_point(1, 2, 3, "P");
  c4test::set_display(b, p, 7, true, 0);
  open(b, 255);
  const Catia4_entity_info info = info_of(b, p);
  EXPECT_EQ(info.colour, 0);
  EXPECT_EQ(adjust_cat_colour(1, b.data_pointer(p), 7), 0);
  EXPECT_EQ(count_of(progress_text(), "Info: Colour visualisation mode: \n"), 1) << progress_text();
}

// A group head (type 0) of the subtype with the colour, ringed through word
// 7 with the given elements; their handles.
std::vector<int> add_group(Model_builder& b, int subtype, int colour, std::vector<c4test::Element> members) {
  c4test::Element head;
  head.type = 0;
  head.subtype = subtype;
  head.colour = colour;
  head.chain = c4test::Chain::none;
  std::vector<int> handles = {b.add_element(head)};
  for (c4test::Element& e : members) {
    e.chain = c4test::Chain::none;
    handles.push_back(b.add_element(e));
  }
  // Links are set only now because each needs the handle of the element after it. The modulo
  // closes the ring: the last member leads back to the head at index 0, and a head without members
  // leads to itself.
  for (size_t i = 0; i < handles.size(); ++i) b.element(handles[i]).next = handles[(i + 1) % handles.size()];
  return handles;
}

// Sets no colour, so in set mode the point depends on the head of its group.
c4test::Element plain_point() {
  c4test::Element e;
  e.type = 1;
  e.subs = {c4test::Sub_record{2, c4test::Payload().f64s({1, 2, 3})}};
  return e;
}

TEST_P(Catia4_colour_mode_test, set_mode) {
  open_progress();
  Model_builder b(GetParam());
  // Owners are the group heads of subtypes 35 to 37 on the element's chain;
  // a set of subtype 128 is none of them.
  const std::vector<int> g36 = add_group(b, 36, 9, {plain_point(), plain_point(), plain_point()});
  // The third member gets a colour of its own, which must win over the 9 of its set.
  c4test::set_display(b, g36[3], 0, true, 6);
  const std::vector<int> g37 = add_group(b, 37, 11, {plain_point()});
  const std::vector<int> g128 = add_group(b, 128, 13, {plain_point()});
  open(b, 0);
  struct Case {
    int handle;
    int colour;
    int adjusted;
  };
  // The member of the subtype 128 group has colour 0 but adjusted 1: the flag says that the mode
  // was applied, not that it found a colour.
  const Case cases[] = {{g36[1], 9, 1}, {g36[2], 9, 1}, {g36[3], 6, 0}, {g37[1], 11, 1}, {g128[1], 0, 1}};
  for (const Case& c : cases) {
    const Catia4_entity_info info = info_of(b, c.handle);
    EXPECT_EQ(info.colour, c.colour) << c.handle;
    EXPECT_EQ(info.adjusted, c.adjusted) << c.handle;
  }
  // The start values differ from the expected results, so a result left unwritten shows up.
  int plane = -1, owner = -1, kind = -5, error = -1;
  get_element_plane(1, b.data_pointer(g37[1]), plane, owner, kind, error);
  EXPECT_EQ(error, 0);
  // The owner is given as an entry pointer, the same key that get_colour_index takes for sets.
  // Kind 2 stands for a head of subtype 37; without an owner the pair is 0 and -1.
  EXPECT_EQ(owner, b.entry_pointer(g37[0]));
  EXPECT_EQ(kind, 2);
  get_element_plane(1, b.data_pointer(g128[1]), plane, owner, kind, error);
  EXPECT_EQ(owner, 0);
  EXPECT_EQ(kind, -1);
  // Sets are entry pointers; 0 and below have no colour.
  int colour = -1;
  EXPECT_EQ(get_colour_index(1, b.entry_pointer(g36[0]), colour), 0);
  EXPECT_EQ(colour, 9);
  // Unlike a layer outside the table, a set pointer of 0 or below is no error: the call returns 0
  // and clears the colour.
  EXPECT_EQ(get_colour_index(1, 0, colour), 0);
  EXPECT_EQ(colour, 0);
  EXPECT_EQ(get_colour_index(1, -3, colour), 0);
  EXPECT_EQ(colour, 0);
  EXPECT_EQ(count_of(progress_text(), "Info: Colour visualisation mode: Set\n"), 1) << progress_text();
}

TEST_P(Catia4_colour_mode_test, view_mode) {
  open_progress();
  Model_builder b(GetParam());
  const std::vector<int> other = add_group(b, 36, 0, {});
  const std::vector<int> detail = add_group(b, 37, 0, {c4test::draw_point(1, 1, 4)});
  c4test::Draft d = c4test::add_draft(b, "SHEET");
  // Adds a view of the plane to the draft and colours it afterwards through its handle. In view
  // mode this colour is used as it stands, without the plus one of the table lookups.
  auto view = [&](int plane, int colour) {
    c4test::View_spec v;
    v.plane = plane;
    const int h = c4test::add_view(b, d, v);
    b.element(h).colour = colour;
    return h;
  };
  // Two views of plane 4 in the master work space: the first is used.
  view(4, 5);
  view(4, 7);
  // Plane 6: a view in another workspace is passed over.
  const int elsewhere = view(6, 3);
  // Replaces the view's links so that it belongs to the other group's work space. Its colour 3
  // must then not reach arrow a6, which gets the 8 of the next view.
  b.element(elsewhere).links = {c4test::Link{0x50, other[0]}};
  const int v6 = view(6, 8);
  const int a4 = c4test::add_arrow(b, 4, 11, c4test::arrow_data(0, 0, 0, 1, 1));
  // A second arrow on plane 4 repeats the lookup, which shows that the warning about several views
  // is not repeated with it.
  const int b4 = c4test::add_arrow(b, 4, 11, c4test::arrow_data(1, 0, 0, 1, 1));
  const int a6 = c4test::add_arrow(b, 6, 11, c4test::arrow_data(0, 0, 0, 1, 1));
  const int a9 = c4test::add_arrow(b, 9, 11, c4test::arrow_data(0, 0, 0, 1, 1));
  open(b, 3);
  struct Case {
    int handle;
    int code;
    int colour;
  };
  // Plane 9 has no view, and the element in the subtype 37 group has an owner of kind 2, for which
  // no view is looked up. Both end with colour 0.
  const Case cases[] = {{a4, 100, 5}, {b4, 100, 5}, {a6, 100, 8}, {a9, 100, 0}, {detail[1], 80, 0}};
  for (const Case& c : cases) EXPECT_EQ(adjust_cat_colour(1, b.data_pointer(c.handle), c.code), c.colour) << c.handle;
  int found = -1;
  EXPECT_EQ(find_plane_view(1, b.data_pointer(a6), found), 0);
  EXPECT_EQ(found, b.entry_pointer(v6));
  EXPECT_EQ(find_plane_view(1, b.data_pointer(detail[1]), found), -1) << "an owner of kind 2";
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "Warning: Muliple views for backplane 4 in same work space\n"), 1) << text;
  // Plane 6 also has two views, but in different work spaces, so they do not compete.
  EXPECT_EQ(count_of(text, "Muliple views for backplane 6"), 0) << text;
  EXPECT_EQ(count_of(text, "Info: Colour visualisation mode: View\n"), 1) << text;
}

INSTANTIATE_TEST_SUITE_P(Forms, Catia4_colour_mode_test, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
