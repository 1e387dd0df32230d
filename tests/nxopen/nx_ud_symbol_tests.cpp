// User-defined symbols: made from a symbol font, read back entry by entry
// and point by point with their data, kept by the part file, and refused
// when a value is out of range.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_symbols.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using Nx_ud_symbol = Nx_test;

struct Font {
  std::vector<std::vector<UF_DRF_ud_symbol_point_t>> points;
  std::vector<int> anchors;
  std::vector<UF_DRF_ud_symbol_font_t> entries() {
    std::vector<UF_DRF_ud_symbol_font_t> out;
    for (std::size_t k = 0; k < points.size(); ++k)
      out.push_back({anchors[k], static_cast<int>(points[k].size()), points[k].data()});
    return out;
  }
};

Font sample_font() {
  Font f;
  f.anchors = {0 << 7 | 0, 64 << 7 | 10};
  f.points = {{{1, 0, 0}, {0, 127, 0}, {0, 127, 127}, {1, 10, 10}, {0, 20, 30}}, {{1, 64, 0}, {0, 64, 127}}};
  return f;
}

const UF_DRF_symbol_data_t sample_data = {{12, 7.5, 0}, 30, 10, 5};

TEST_F(Nx_ud_symbol, TheFontAndDataReadBackAsGivenAndSurviveTheFile) {
  Font f = sample_font();
  const std::vector<UF_DRF_ud_symbol_font_t> e = f.entries();
  tag_t symbol = NULL_TAG;
  ASSERT_EQ(nx_create_ud_symbol("WELD_ALL_ROUND", &sample_data, 2, e.data(), &symbol), 0);
  ASSERT_EQ(UF_OBJ_set_name(symbol, "UD_1"), 0);
  auto check = [&](tag_t s) {
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(s, &type, &subtype), 0);
    EXPECT_EQ(type, UF_drafting_entity_type);
    EXPECT_EQ(subtype, UF_draft_user_defined_subtype);
    int n = 0;
    UF_DRF_ud_symbol_font_t* fonts = nullptr;
    ASSERT_EQ(UF_DRF_ask_ud_symbol_font_info(s, &n, &fonts), 0);
    ASSERT_EQ(n, 2);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(fonts[k].anchor, f.anchors[static_cast<std::size_t>(k)]);
      ASSERT_EQ(fonts[k].num_points, static_cast<int>(f.points[static_cast<std::size_t>(k)].size()));
      for (int p = 0; p < fonts[k].num_points; ++p) {
        const UF_DRF_ud_symbol_point_t& want = f.points[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)];
        EXPECT_EQ(fonts[k].points[p].pen_status, want.pen_status);
        EXPECT_EQ(fonts[k].points[p].x, want.x);
        EXPECT_EQ(fonts[k].points[p].y, want.y);
      }
    }
    EXPECT_EQ(UF_DRF_free_font(n, &fonts), 0);
    EXPECT_EQ(fonts, nullptr);
    UF_DRF_symbol_data_t d{};
    ASSERT_EQ(UF_DRF_ask_symbol_data(s, &d), 0);
    for (int q = 0; q < 3; ++q) EXPECT_EQ(d.anchor_point[q], sample_data.anchor_point[q]);
    EXPECT_EQ(d.angle, 30);
    EXPECT_EQ(d.length, 10);
    EXPECT_EQ(d.height, 5);
    char name[31];
    ASSERT_EQ(nx_ask_ud_symbol_name(s, name, sizeof name), 0);
    EXPECT_STREQ(name, "WELD_ALL_ROUND");
    // Drawn from its font: no annotation items and no text.
    const int every[4] = {1, 1, 1, 1};
    int flag = 0, data[10], itype, form, segments;
    double origin[2], angle;
    tag_t a = s;
    ASSERT_EQ(UF_DRF_ask_ann_data(&a, every, &flag, data, &itype, &form, &segments, origin, &angle), 0);
    EXPECT_EQ(flag, 0);
    double corner[3], length, height;
    // Its text box is the box of its strokes.
    ASSERT_EQ(UF_DRF_ask_annotation_text_box(s, corner, &length, &height), 0);
    EXPECT_GT(length, 0);
    EXPECT_GT(height, 0);
    int count = -1;
    UF_DRF_draft_aid_text_info_t* info = nullptr;
    ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(s, &count, &info), 0);
    EXPECT_EQ(count, 0);
  };
  check(symbol);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t again = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name_and_type(opened, "UD_1", UF_drafting_entity_type, false, &again), 0);
  ASSERT_NE(again, NULL_TAG);
  check(again);
}

TEST_F(Nx_ud_symbol, OutOfRangeValuesAreRefusedAndNothingIsMade) {
  struct Case {
    const char* what;
    const char* name;
    UF_DRF_symbol_data_t data;
    int anchor, pen, x, y, points;
    int status;
  };
  const UF_DRF_symbol_data_t no_length = {{0, 0, 0}, 0, 0, 5};
  const UF_DRF_symbol_data_t infinite = {{0, 0, HUGE_VAL}, 0, 1, 5};
  const Case cases[] = {
      {"an empty name", "", sample_data, 0, 1, 0, 0, 1, UF_ERR_BAD_VALUE},
      {"a name with a blank", "A B", sample_data, 0, 1, 0, 0, 1, UF_ERR_BAD_VALUE},
      {"no length", "S", no_length, 0, 1, 0, 0, 1, UF_ERR_BAD_VALUE},
      {"an anchor off the grid", "S", sample_data, 128 << 7, 1, 0, 0, 1, UF_ERR_BAD_VALUE},
      {"a pen status 2", "S", sample_data, 0, 2, 0, 0, 1, UF_ERR_BAD_VALUE},
      {"a point off the grid", "S", sample_data, 0, 0, 128, 0, 1, UF_ERR_BAD_VALUE},
      {"no points", "S", sample_data, 0, 0, 0, 0, 0, UF_ERR_BAD_VALUE},
      {"an anchor not finite", "S", infinite, 0, 0, 0, 0, 1, UF_ERR_BAD_VALUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UF_DRF_ud_symbol_point_t point = {c.pen, c.x, c.y};
    const UF_DRF_ud_symbol_font_t entry = {c.anchor, c.points, &point};
    tag_t symbol = 1;
    EXPECT_EQ(nx_create_ud_symbol(c.name, &c.data, 1, &entry, &symbol), c.status);
    EXPECT_EQ(symbol, NULL_TAG);
  }
  tag_t found = NULL_TAG;
  EXPECT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_drafting_entity_type, &found), 0);
  EXPECT_EQ(found, NULL_TAG);
  UF_DRF_symbol_data_t d;
  int n = 0;
  UF_DRF_ud_symbol_font_t* fonts = nullptr;
  EXPECT_EQ(UF_DRF_ask_symbol_data(555555, &d), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_DRF_ask_ud_symbol_font_info(555555, &n, &fonts), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_DRF_ask_symbol_data(part, &d), UF_ERR_BAD_TAG);
}

TEST_F(Nx_ud_symbol, APartFileWithABadFontEntryIsRefused) {
  Font f = sample_font();
  const std::vector<UF_DRF_ud_symbol_font_t> e = f.entries();
  tag_t symbol = NULL_TAG;
  ASSERT_EQ(nx_create_ud_symbol("S1", &sample_data, 2, e.data(), &symbol), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  std::string text = read_whole_file(file("part"));
  const std::size_t at = text.find(" ud_symbol ");
  ASSERT_NE(at, std::string::npos);
  // The first entry's point count beyond what follows it.
  const std::size_t ints = text.find(" i", text.find(" r6 ", at) + 1);
  ASSERT_NE(ints, std::string::npos);
  std::size_t p = text.find(' ', ints + 1) + 1;  // the anchor
  p = text.find(' ', p) + 1;                     // the point count
  text.replace(p, 1, "9");
  const std::string bad = folder.path("bad.prt");
  std::ofstream(bad, std::ios::binary) << text;
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  EXPECT_NE(UF_PART_open(bad.c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
}

}  // namespace
