// The appended text of dimensions: records set and asked back, refusals
// that change nothing, the part file keeping them, the dimension's
// annotation data and information answering the rows, and the appended
// text going with its dimension.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_appended.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

// Records as the caller keeps them: per record a location and its rows.
struct Records {
  using Places = std::vector<std::pair<int, std::vector<std::string>>>;
  Records(Places p = {}) : places(std::move(p)) {}  // NOLINT: implicit from a list
  Places places;
  std::vector<std::vector<char*>> pointers;
  std::vector<UF_DRF_appended_text_t> records;

  UF_DRF_appended_text_t* bind() {
    pointers.clear();
    records.clear();
    for (auto& [location, rows] : places) {
      auto& p = pointers.emplace_back();
      for (std::string& r : rows) p.push_back(r.data());
    }
    for (std::size_t k = 0; k < places.size(); ++k)
      records.push_back({places[k].first, static_cast<int>(places[k].second.size()),
                         pointers[k].empty() ? nullptr : pointers[k].data()});
    return records.data();
  }
  int count() const { return static_cast<int>(places.size()); }
};

// What a dimension answers, as one text: "location:row|row;" per record.
std::string asked(tag_t dimension) {
  int n = -1;
  UF_DRF_appended_text_t* a = nullptr;
  if (int s = UF_DRF_ask_appended_text(dimension, &n, &a)) return "status " + std::to_string(s);
  std::string out;
  for (int k = 0; k < n; ++k) {
    out += std::to_string(a[k].location) + ":";
    for (int r = 0; r < a[k].num_lines; ++r) out += (r ? "|" : "") + std::string(a[k].text[r]);
    out += ";";
  }
  EXPECT_EQ(UF_DRF_free_appended_text(n, a), 0);
  return out;
}

class Nx_appended_text : public Nx_test {
 protected:
  void SetUp() override {
    Nx_test::SetUp();
    const double p0[3] = {0, 0, 0}, p1[3] = {25, 0, 0}, at[3] = {10, 8, 0};
    ASSERT_EQ(UF_CURVE_create_point(p0, &first), 0);
    ASSERT_EQ(UF_CURVE_create_point(p1, &second), 0);
    dimension = horizontal(first, second, at);
    ASSERT_NE(dimension, NULL_TAG);
  }
  // A horizontal dimension attached to the two points.
  static tag_t horizontal(tag_t a, tag_t b, const double at[3]) {
    UF_DRF_object_t o1, o2;
    UF_DRF_init_object_structure(&o1);
    UF_DRF_init_object_structure(&o2);
    o1.object_assoc_type = o2.object_assoc_type = 1;
    o1.object_tag = a;
    o2.object_tag = b;
    char empty[] = "";
    UF_DRF_text_t text{empty, 0, nullptr};
    tag_t made = NULL_TAG;
    EXPECT_EQ(UF_DRF_create_horizontal_dim(&o1, &o2, &text, at, &made), 0);
    return made;
  }
  int set(Records& r) { return UF_DRF_set_appended_text(dimension, r.count(), r.bind()); }

  tag_t first = NULL_TAG, second = NULL_TAG, dimension = NULL_TAG;
};

TEST_F(Nx_appended_text, RecordsComeBackInTheOrderSet) {
  EXPECT_EQ(asked(dimension), "");
  Records r{{{1, {"H7"}}, {0, {"2X", "<O>"}}, {3, {"TYP"}}}};
  ASSERT_EQ(set(r), 0);
  EXPECT_EQ(asked(dimension), "1:H7;0:2X|<O>;3:TYP;");
  // A second set replaces the first; none at all removes it.
  Records again{{{2, {"AB"}}}};
  ASSERT_EQ(set(again), 0);
  EXPECT_EQ(asked(dimension), "2:AB;");
  EXPECT_EQ(UF_DRF_set_appended_text(dimension, 0, nullptr), 0);
  EXPECT_EQ(asked(dimension), "");
  // A record of no rows is kept as one.
  Records empty{{{1, {}}}};
  ASSERT_EQ(set(empty), 0);
  EXPECT_EQ(asked(dimension), "1:;");
}

TEST_F(Nx_appended_text, RefusalsChangeNothing) {
  Records kept{{{0, {"KEPT"}}}};
  ASSERT_EQ(set(kept), 0);
  struct Case {
    const char* name;
    int status;
    Records records;
  };
  const std::string longest(132, 'X');
  std::vector<Case> cases = {
      {"location -1", UF_ERR_BAD_VALUE, {{{-1, {"A"}}}}},
      {"location 4", UF_ERR_BAD_VALUE, {{{4, {"A"}}}}},
      {"a location twice", UF_ERR_BAD_VALUE, {{{1, {"A"}}, {1, {"B"}}}}},
      {"eleven rows", UF_ERR_BAD_VALUE, {{{1, std::vector<std::string>(11, "R")}}}},
      {"a row of 133 bytes", UF_ERR_BAD_VALUE, {{{2, {longest + "Y"}}}}},
      {"a line feed in a row", UF_ERR_BAD_VALUE, {{{3, {"A\nB"}}}}},
      {"five records", UF_ERR_BAD_VALUE, {{{0, {"A"}}, {1, {"B"}}, {2, {"C"}}, {3, {"D"}}, {0, {"E"}}}}},
  };
  for (Case& c : cases) {
    EXPECT_EQ(set(c.records), c.status) << c.name;
    EXPECT_EQ(asked(dimension), "0:KEPT;") << c.name;
  }
  // The limits themselves are taken.
  Records full{{{1, std::vector<std::string>(10, longest)}}};
  EXPECT_EQ(set(full), 0);
  // Null records, row lists and rows.
  ASSERT_EQ(set(kept), 0);
  EXPECT_EQ(UF_DRF_set_appended_text(dimension, 1, nullptr), UF_ERR_NULL_ARGUMENT);
  UF_DRF_appended_text_t no_rows{1, 2, nullptr};
  EXPECT_EQ(UF_DRF_set_appended_text(dimension, 1, &no_rows), UF_ERR_NULL_ARGUMENT);
  char row[] = "A";
  char* rows[2] = {row, nullptr};
  UF_DRF_appended_text_t null_row{1, 2, rows};
  EXPECT_EQ(UF_DRF_set_appended_text(dimension, 1, &null_row), UF_ERR_NULL_ARGUMENT);
  UF_DRF_appended_text_t negative{1, -1, rows};
  EXPECT_EQ(UF_DRF_set_appended_text(dimension, 1, &negative), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_DRF_set_appended_text(dimension, -1, &negative), UF_ERR_BAD_VALUE);
  EXPECT_EQ(asked(dimension), "0:KEPT;");
  // Objects that are no dimension.
  UF_DRF_appended_text_t one{1, 1, rows};
  EXPECT_EQ(UF_DRF_set_appended_text(first, 1, &one), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_DRF_set_appended_text(987654, 1, &one), UF_ERR_BAD_TAG);
  int n = 0;
  UF_DRF_appended_text_t* a = nullptr;
  EXPECT_EQ(UF_DRF_ask_appended_text(first, &n, &a), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_DRF_ask_appended_text(dimension, nullptr, &a), UF_ERR_NULL_ARGUMENT);
  // A fault of the fault table refuses the call.
  nx_fault_set("UF_DRF_set_appended_text", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(set(full), UF_ERR_BAD_VALUE);
  EXPECT_EQ(asked(dimension), "0:KEPT;");
}

// The text items of a dimension's annotation data: their byte counts and
// origins, in cycle order.
std::vector<std::pair<int, std::array<double, 2>>> text_items(tag_t dimension) {
  std::vector<std::pair<int, std::array<double, 2>>> out;
  const int mask[4] = {0, 0, 1, 0};
  int cycle = 0;
  for (;;) {
    tag_t ann = dimension;
    int data[10], type, form, segments;
    double origin[2], radius;
    if (UF_DRF_ask_ann_data(&ann, mask, &cycle, data, &type, &form, &segments, origin, &radius) != 0 || cycle == 0)
      break;
    EXPECT_EQ(type, UF_DRF_ann_text);
    out.push_back({data[1], {origin[0], origin[1]}});
  }
  return out;
}

int text_count(tag_t dimension) {
  UF_DRF_dim_info_t* info = nullptr;
  if (UF_DRF_ask_dim_info(dimension, &info) != 0) return -1;
  const int n = info->num_text;
  UF_DRF_free_dimension(&info);
  return n;
}

TEST_F(Nx_appended_text, TheDimensionAnswersItsRowsAsTextItems) {
  // Dimensions of three kinds: attached to points, the layer's plain
  // linear one and an assorted-parts one.
  const double at[3] = {10, 8, 0};
  tag_t linear = NULL_TAG, assorted = NULL_TAG;
  ASSERT_EQ(nx_create_linear_dimension(1, first, second, at, nullptr, &linear), 0);
  UF_DRF_assortpart_arc_t arcs;
  UF_DRF_assortpart_line_t lines;
  UF_DRF_assortpart_arrow_t arrows;
  UF_DRF_assortpart_text_t texts;
  UF_DRF_init_assortpart_arc(&arcs);
  UF_DRF_init_assortpart_line(&lines);
  UF_DRF_init_assortpart_arrow(&arrows);
  UF_DRF_init_assortpart_text(&texts);
  int segments[1] = {1}, text_lines[1] = {1};
  double line_data[4] = {0, 0, 25, 0}, origin[2] = {10, 3};
  char value[] = "25";
  char* value_lines[1] = {value};
  lines = {1, segments, line_data};
  texts = {1, text_lines, value_lines, origin};
  ASSERT_EQ(UF_DRF_create_assortpart_dim(&arcs, &arrows, &lines, &texts, &assorted), 0);

  for (tag_t d : {dimension, linear, assorted}) {
    const auto before = text_items(d);
    ASSERT_EQ(before.size(), 1u) << d;
    const auto value_item = before[0];
    const int own_texts = text_count(d);
    Records r{{{1, {"H7"}}, {0, {"2X"}}, {2, {"TOP", "UP"}}, {3, {"BELOW"}}}};
    ASSERT_EQ(UF_DRF_set_appended_text(d, r.count(), r.bind()), 0);
    const auto items = text_items(d);
    ASSERT_EQ(items.size(), 6u) << d;
    EXPECT_EQ(items[0], value_item) << d;
    // Each row by its byte count, in the order set, placed about the value.
    const int bytes[] = {2, 2, 3, 2, 5};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(items[static_cast<std::size_t>(k + 1)].first, bytes[k]) << d << " " << k;
    const double vx = value_item.second[0], vy = value_item.second[1];
    EXPECT_GT(items[1].second[0], vx) << d;  // after: right of the value
    EXPECT_DOUBLE_EQ(items[1].second[1], vy) << d;
    EXPECT_LT(items[2].second[0], vx) << d;  // before: left of it
    EXPECT_GT(items[3].second[1], items[4].second[1]) << d;  // above: the first row highest
    EXPECT_GT(items[4].second[1], vy) << d;
    EXPECT_LT(items[5].second[1], vy) << d;  // below
    EXPECT_EQ(text_count(d), own_texts + 5) << d;
    // Taken away again, the dimension answers as before.
    ASSERT_EQ(UF_DRF_set_appended_text(d, 0, nullptr), 0);
    EXPECT_EQ(text_items(d), before) << d;
    EXPECT_EQ(text_count(d), own_texts) << d;
  }
}

TEST_F(Nx_appended_text, ThePartFileKeepsThemAndTheyGoWithTheirDimension) {
  Records r{{{3, {"BELOW <O>", "$$"}}, {1, {"H7"}}}};
  ASSERT_EQ(set(r), 0);
  const std::string name = file("part");
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string first_text = [&] {
    FILE* f = std::fopen(name.c_str(), "rb");
    std::string t;
    for (int c; f && (c = std::fgetc(f)) != EOF;) t += static_cast<char>(c);
    if (f) std::fclose(f);
    return t;
  }();
  EXPECT_NE(first_text.find(" appended_text "), std::string::npos);
  ASSERT_EQ(UF_PART_close_all(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(name.c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t dim = NULL_TAG;
  int type_dim = UF_dimension_type;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(opened, type_dim, &dim), 0);
  ASSERT_NE(dim, NULL_TAG);
  EXPECT_EQ(asked(dim), "3:BELOW <O>|$$;1:H7;");
  // A stored record that breaks the limits is refused on load.
  std::string bad = first_text;
  const std::size_t at = bad.find("BELOW");
  ASSERT_NE(at, std::string::npos);
  bad.insert(at, std::string(140, 'X'));
  ASSERT_EQ(UF_PART_close_all(), 0);
  {
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bad.data(), 1, bad.size(), f);
    std::fclose(f);
  }
  EXPECT_NE(UF_PART_open(name.c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
}

TEST_F(Nx_appended_text, DeletingTheDimensionTakesItsAppendedText) {
  Records r{{{0, {"2X"}}}};
  ASSERT_EQ(set(r), 0);
  ASSERT_EQ(UF_OBJ_delete_object(dimension), 0);
  int n = 0;
  UF_DRF_appended_text_t* a = nullptr;
  EXPECT_EQ(UF_DRF_ask_appended_text(dimension, &n, &a), UF_ERR_BAD_TAG);
  // Nothing of it is left in the part file.
  ASSERT_EQ(UF_PART_save(), 0);
  FILE* f = std::fopen(file("part").c_str(), "rb");
  ASSERT_TRUE(f);
  std::string t;
  for (int c; (c = std::fgetc(f)) != EOF;) t += static_cast<char>(c);
  std::fclose(f);
  EXPECT_EQ(t.find("appended_text"), std::string::npos);
}

}  // namespace
