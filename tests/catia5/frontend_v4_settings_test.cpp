// The CATIA V4 reader's settings handed over by a front end, and the
// entity masks.
#include <gtest/gtest.h>

#include <string>

#include "catia5/utilities/v4_settings.h"
#include "runtime/core/progress.h"
#include "tests/support/test_env.h"

namespace {

class V4_settings_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    v4_settings = v4_reader_settings{};
  }
  static void hand_over(const char* filter, const char* fonts, const char* file, double curve, double point,
                        double dimension) {
    VXC_set_v4_globals(1, filter, 1, 1, 0.02, 3, 0, 1, 2, 230597, 61095, 36902, 3, 231097, 1, 0.1, 1, 1, fonts,
                       "/search", 1, 1, 0, curve, point, dimension, 4, 1, 1, 0.5, file, 2, 1, 1, 1, 2);
  }
};

TEST_F(V4_settings_test, ValuesStoredAndTextsKept) {
  const std::string filter = "FILTER LAYERS" + std::string(67, ' ');
  hand_over(filter.c_str(), "/fonts/a", "/models/one.model", 0.1, 0.001, 10000.0);
  const v4_reader_settings& s = v4_settings;
  EXPECT_EQ(std::string(s.layer_filter_name), filter);
  EXPECT_EQ(s.model_number, 3);
  EXPECT_EQ(s.read_dittos, 0);
  EXPECT_EQ(s.node_and_point, 61095);
  EXPECT_EQ(s.cvm_mode, 3);
  EXPECT_EQ(s.dimension_realm, 231097);
  EXPECT_DOUBLE_EQ(s.continuity_tolerance, 0.02);
  EXPECT_DOUBLE_EQ(s.degenerate_point_tolerance, 0.5);
  EXPECT_EQ(s.csg_entity, 4);
  EXPECT_EQ(s.pipeline_grouping, 2);
  EXPECT_EQ(s.draft_selection, 2);
  EXPECT_EQ(s.search_path, "/search");
  // A second hand-over without texts keeps the texts of the first.
  hand_over(nullptr, nullptr, nullptr, 0.1, 0.001, 10000.0);
  EXPECT_EQ(s.font_file, "/fonts/a");
  EXPECT_EQ(s.current_file, "/models/one.model");
  EXPECT_EQ(std::string(s.layer_filter_name), filter);
  hand_over(filter.c_str(), "/fonts/b", "/m2", 0.1, 0.001, 10000.0);
  EXPECT_EQ(s.font_file, "/fonts/b");
  EXPECT_EQ(s.current_file, "/m2");
}

TEST_F(V4_settings_test, TolerancesReportedWithTheirAdvice) {
  progress_switches.options = 1;
  open_progress();
  struct Case {
    double curve, point, dimension;
    bool curve_advised, point_advised;
  } cases[] = {{0.1, 0.001, 10000.0, false, false},
               {0.5, 0.001, 10000.0, true, false},
               {0.1, 0.01, 10000.0, false, true},
               {0.01, 0.0001, 1000.0, false, false}};
  for (const Case& c : cases) {
    hand_over(nullptr, nullptr, nullptr, c.curve, c.point, c.dimension);
    const std::size_t before = progress_text().size();
    print_v4_tolerances();
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "Model dimension           %-18g\nIdentical Curve Tolerance %-18g %s\n"
                  "Identical Point Tolerance %-18g %s\n",
                  c.dimension, c.curve, c.curve_advised ? "(Non recommended)" : "", c.point,
                  c.point_advised ? "(Non recommended)" : "");
    EXPECT_EQ(progress_text().substr(before), expected);
  }
}

TEST_F(V4_settings_test, MaskBits) {
  struct Case {
    int bit;
    int byte;
    unsigned char value;
  } cases[] = {{0, 0, 0x80}, {7, 0, 0x01}, {9, 1, 0x40}, {23, 2, 0x01}, {24, 3, 0x80}};
  for (const Case& c : cases) {
    unsigned char mask[4] = {};
    set_mask_bit(0, c.bit, "layer", mask);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(mask[k], k == c.byte ? c.value : 0) << c.bit;
    EXPECT_NE(test_mask_bit(0, c.bit, "layer", mask), 0);
    EXPECT_EQ(test_mask_bit(0, c.bit + 1, "layer", mask), 0);
    clear_mask_bit(0, c.bit, "layer", mask);
    EXPECT_EQ(mask[c.byte], 0);
  }
}

TEST_F(V4_settings_test, MaskDebugLines) {
  progress_switches.debug = 1;
  open_progress();
  for (int flags : {0x40, 0x20000, 0x1}) {
    unsigned char mask[2] = {0x01, 0};
    const std::size_t before = progress_text().size();
    set_mask_bit(flags, 9, "pipe", mask);
    clear_mask_bit(flags, 9, "pipe", mask);
    EXPECT_EQ(test_mask_bit(flags, 9, "pipe", mask), 0);
    const std::string expected = flags == 0x1 ? ""
                                              : "Debug: Mask on pipe 9 1 6 64 64\n"
                                                "Debug: Mask off pipe 9 1 6 64 0\n"
                                                "Debug: Mask Set OFF pipe 9 1 6 64 0\n";
    EXPECT_EQ(progress_text().substr(before), expected) << flags;
  }
}

}  // namespace
