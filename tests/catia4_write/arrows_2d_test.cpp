// Arrows of drafts: the arrow element between two written 2D points, its
// values (tail, direction, length, size), its entry and the order of its
// points, in both number forms.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "catia4/file/numbers.h"
#include "catia4/write/drafting/arrows_2d.h"
#include "catia4/write/records/colours.h"
#include "catia4/write/drafting/elements_2d.h"
#include "catia4/write/session/model_session.h"
#include "catia4/write/records/writer_state.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/write_fixture.h"

namespace {

class Arrows_2d_test : public Catia4_write_test, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Catia4_write_test::SetUp();
    const std::string path = temp_path("arrows.model");
    ASSERT_TRUE(c4w::open_empty_model(path, "ARROWS", GetParam()));
  }
  // The values of the arrow's first sub-record.
  void arrow_values(int element, double v[5]) {
    for (int k = 0; k < 5; ++k) {
      uint32_t w[2] = {};
      ASSERT_EQ(read_model_words(STREAM_DATA, 2 * element + 5 + 2 * k, 2, w), 0);
      unsigned char bytes[8];
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(w[0] >> (24 - 8 * i));
      for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<unsigned char>(w[1] >> (24 - 8 * i));
      if (GetParam()) {
        v[k] = ibm_to_ieee_double(bytes);
      } else {
        const uint64_t bits = static_cast<uint64_t>(w[0]) << 32 | w[1];
        std::memcpy(&v[k], &bits, 8);
      }
    }
  }
};

// The tip (10, 0) and the tail (13, 0): values 13, 0, pi, 3 and the size,
// whichever order the points are given in; a tip below its tail points
// at 3 pi / 2.
TEST_P(Arrows_2d_test, AnArrowHoldsItsTailDirectionLengthAndSize) {
  int tip = 0, tail = 0, low = 0;
  ASSERT_EQ(write_2d_point_element(10, 0, tip), 0);
  ASSERT_EQ(write_2d_point_element(13, 0, tail), 0);
  ASSERT_EQ(write_2d_point_element(13, -3, low), 0);
  double x = 0, y = 0;
  ASSERT_EQ(read_2d_point(tail, x, y), 0);
  EXPECT_DOUBLE_EQ(x, 13);
  EXPECT_DOUBLE_EQ(y, 0);
  struct Case {
    int first, second;
    bool tail_first;
    double expected[5];
  };
  const double pi = 3.141592653589793;
  const Case cases[] = {
      {tip, tail, false, {13, 0, pi, 3, 1}},
      {tail, tip, true, {13, 0, pi, 3, 1}},
      {tail, low, true, {13, 0, 3 * pi / 2, 3, 2.5}},
      {low, tail, true, {13, -3, pi / 2, 3, 2.5}},
  };
  for (const Case& c : cases) {
    int arrow = 0;
    ASSERT_EQ(write_arrow_element(c.first, c.second, c.expected[4], 3, c.tail_first, arrow), 0);
    double v[5];
    arrow_values(arrow, v);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(v[k], c.expected[k], 1e-12) << k;
  }
}

// The entry: type 100, subtype the terminator code + 10, in the current
// view, without the colour that other elements take.
TEST_P(Arrows_2d_test, TheArrowEntryCarriesItsTerminatorButNoColour) {
  Catia4_writer_state& s = writer_state();
  int a = 0, b = 0;
  ASSERT_EQ(write_2d_point_element(0, 0, a), 0);
  ASSERT_EQ(write_2d_point_element(5, 5, b), 0);
  s.element_colour = 4;
  s.element_layer = 7;
  const int entry = s.entry_position;
  int arrow = 0;
  ASSERT_EQ(write_arrow_element(a, b, 2, 4, true, arrow), 0);
  uint32_t w[10] = {};
  ASSERT_EQ(read_model_words(STREAM_ENTRY, 2 * entry - 1, 10, w), 0);
  EXPECT_EQ(w[1] >> 24, 100u);
  EXPECT_EQ(w[1] >> 16 & 0xFF, 14u);
  EXPECT_EQ(w[1] & 0xFFFF, static_cast<uint32_t>(s.current_view_number));
  EXPECT_EQ(w[2] >> 8 & 0xFF, 7u);
  EXPECT_EQ(w[3] >> 24, 1u + 34 + 68);
  EXPECT_EQ(w[3] >> 16 & 0xFF, 0u);
  EXPECT_EQ(w[5], static_cast<uint32_t>(arrow));
  // A point that was never written: no arrow.
  EXPECT_EQ(write_arrow_element(a, s.data_position + 40, 2, 4, true, arrow), DRAFT_ELEMENT_FAILED);
}

INSTANTIATE_TEST_SUITE_P(Forms, Arrows_2d_test, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "mvs" : "aix"; });

}  // namespace
