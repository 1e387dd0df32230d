// Axis systems: the name from the axis text or the identifier, the model's
// absolute axis system skipped, the frame of a left-handed system kept.
#include <gtest/gtest.h>

#include <cstring>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/element_decode.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "gco/model/gco_block.h"
#include "gco/records/drawing_view.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

// Fixture that reads one axis element from a model file, run once for each of the two model forms.
// A test builds a model and read_axis writes it, opens it, fetches the element's reals and decodes
// them into a slot. The open model and the number form are global state, so TearDown closes the
// one and resets the other.
class Catia4_axis_test : public Gcv_test, public ::testing::WithParamInterface<Form> {
 protected:
  void TearDown() override {
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    Gcv_test::TearDown();
  }
  // Reads the axis element of the handle: the result, the ESPACE in `slot`.
  int read_axis(const Model_builder& b, int handle, HEntity_definition& slot) {
    const std::string path = temp_path("axis.model");
    EXPECT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    EXPECT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    const int element = b.data_pointer(handle);
    double data[32];
    int n = 32, status = 0;
    dr_cat_data(1, element, n, data, status);
    EXPECT_EQ(status, 0);
    // The slot starts empty. When the result is 0 it holds an entity that the caller must free.
    slot = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
    const int r = read_axis_system(1, element, data, n, 3, 'n', &slot);
    // Closes the model here so that a test can read another one in its next case.
    finish_model_read(nullptr);
    return r;
  }
};

TEST_P(Catia4_axis_test, names) {
  struct Case {
    const char* identifier;
    const char* text;  // the axis text, null for none
    int result;
    const char* name;
  };
  // An axis text wins over the identifier, even over *AXS1. Without a text, *AXS1 as a whole word
  // marks the absolute system and gives 1000. *AXS12 only begins the same way and is read as a
  // normal axis.
  const Case cases[] = {
      {"JIG", nullptr, 0, "JIG"},
      {"JIG", "DATUM A", 0, "DATUM A"},
      {"*AXS1", nullptr, 1000, nullptr},
      {"*AXS1 MORE", nullptr, 1000, nullptr},
      {"*AXS12", nullptr, 0, "*AXS12"},
      {"*AXS1", "NAMED", 0, "NAMED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    Model_builder b(GetParam());
    const int h = c4test::add_axis(b, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {4, 5, 6}, c.identifier);
    if (c.text) {
      const std::string t = c.text;
      // The text is filled up to a multiple of 8 bytes: DATUM A has 7 characters and takes 8.
      const size_t padded = (t.size() + 7) / 8 * 8;
      c4test::Payload p;
      // The second number is the size in units of 8 bytes: one for these leading fields, three for
      // the reals, one for the text length and its filler, then the text. For DATUM A that is 6.
      p.u16(1).u16(static_cast<unsigned>(5 + padded / 8)).u8(0x67).u8(0).u8(2).u8(16).f64s({4, 5, 6});
      // The length is that of the text without its padding, so the zeros do not become part of the
      // name.
      p.u32(static_cast<uint32_t>(t.size())).u32(0).text(t).zeros(padded - t.size());
      b.element(h).subs.push_back(c4test::Sub_record{4, p});
    }
    HEntity_definition slot;
    ASSERT_EQ(read_axis(b, h, slot), c.result);
    if (c.result == 0) {
      const auto* e = static_cast<const ESPACE*>(slot.entity);
      ASSERT_NE(e, nullptr);
      EXPECT_STREQ(e->name, c.name);
      EXPECT_EQ(slot.header->entity_type, GCO_ESPACE);
      EXPECT_EQ(slot.header->layer_number, 3);
      free_gco_entity(&slot, 0);
    }
  }
}

TEST_P(Catia4_axis_test, frames) {
  struct Case {
    c4test::Vec3 x, y, z;
    int result;
    double third_row_z;  // the third row of the mapping, z
  };
  // Axes of length 2 and 3 are brought to length 1. In the second case x cross y is (0, 0, 1), yet
  // the given z of -1 must survive, so the third row may not be recomputed from the other two.
  const Case cases[] = {
      {{2, 0, 0}, {0, 3, 0}, {0, 0, 1}, 0, 1},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 0, -1},   // left-handed: kept
      {{0.001, 0, 0}, {0, 1, 0}, {0, 0, 1}, -1, 0},  // degenerate X
  };
  for (const Case& c : cases) {
    Model_builder b(GetParam());
    const int h = c4test::add_axis(b, c.x, c.y, c.z, {1, 2, 3}, "FRAME");
    HEntity_definition slot;
    ASSERT_EQ(read_axis(b, h, slot), c.result);
    // A refused axis leaves no entity to look at or free.
    if (c.result != 0) continue;
    const auto* e = static_cast<const ESPACE*>(slot.entity);
    EXPECT_DOUBLE_EQ(e->mapping[0][0], 1);
    EXPECT_DOUBLE_EQ(e->mapping[2][2], c.third_row_z);
    EXPECT_EQ(e->offset[2], 3);
    free_gco_entity(&slot, 0);
  }
}

// The suffix names the form in the test's name, so a failure shows which of the two it belongs to.
INSTANTIATE_TEST_SUITE_P(Forms, Catia4_axis_test, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
