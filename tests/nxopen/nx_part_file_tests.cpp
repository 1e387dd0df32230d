// Parts of the NX Open layer kept as its text part files: saved, opened
// afresh and saved again to the same text; side by side under fresh tags;
// refused texts named by their line; a failed save keeps the old file.
#include <fstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_views.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_part_report.h"

namespace {

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<tag_t> tags_of(tag_t part) {
  std::vector<tag_t> tags;
  tag_t o = NULL_TAG;
  while (UF_OBJ_cycle_all(part, &o) == 0 && o != NULL_TAG) tags.push_back(o);
  return tags;
}

TEST_F(Nx_test, APartOfEveryKindSavesOpensAndSavesToTheSameText) {
  tag_t every;
  ASSERT_EQ(nx_make_every_kind(file("every"), &every), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  EXPECT_FALSE(UF_PART_is_modified(every));
  const std::string first = read_whole_file(file("every"));
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(UF_PART_close(every, 0, 0), 0);
  const std::string report = nx_part_report(file("every"), file("again"));
  EXPECT_TRUE(read_whole_file(file("again")) == first) << "the text changed";
  EXPECT_NE(report.find("count arc 1\ncount conic 3\ncount spline 1\ncount plane 2\ncount csys 1\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("count view 9\n"), std::string::npos) << report;
  EXPECT_NE(report.find("attribute part DB_PART_NUMBER 5 A-100\n"), std::string::npos) << report;
  EXPECT_NE(report.find("attribute EDGE_1 LENGTH 2 0.10000000000000001\n"), std::string::npos) << report;
  EXPECT_NE(report.find("attribute spline#1 MATERIAL 5 steel 10% \"A\"\n"), std::string::npos) << report;
  EXPECT_NE(report.find("save " + file("again")), std::string::npos);
}

TEST_F(Nx_test, WhatAPartHoldsComesBackInAFreshSession) {
  tag_t every;
  ASSERT_EQ(nx_make_every_kind(file("every"), &every), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
  tag_t back;
  UF_PART_load_status_t load;
  ASSERT_EQ(UF_PART_open(file("every").c_str(), &back, &load), 0);
  EXPECT_FALSE(load.failed);
  int layer = 0, status = 0, colour, font, width;
  ASSERT_EQ(UF_LAYER_ask_work_layer(&layer), 0);
  EXPECT_EQ(layer, 40);
  ASSERT_EQ(UF_LAYER_ask_status(7, &status), 0);
  EXPECT_EQ(status, UF_LAYER_INACTIVE_LAYER);
  ASSERT_EQ(UF_OBJ_ask_def_cre_settings(&colour, &font, &width), 0);
  EXPECT_EQ(colour, 4);
  double tolerance;
  ASSERT_EQ(UF_MODL_ask_distance_tolerance(&tolerance), 0);
  EXPECT_EQ(tolerance, 1.001e-05);
  ASSERT_EQ(UF_MODL_ask_angle_tolerance(&tolerance), 0);
  EXPECT_EQ(tolerance, 0.25);
  char* name;
  double rgb[3];
  ASSERT_EQ(UF_DISP_ask_color(200, UF_DISP_rgb_model, &name, rgb), 0);
  EXPECT_STREQ(name, "Slate");
  EXPECT_EQ(rgb[2], 0.75);
  EXPECT_EQ(UF_free(name), 0);
  tag_t wcs, matrix;
  double origin[3];
  ASSERT_EQ(UF_CSYS_ask_wcs(&wcs), 0);
  ASSERT_EQ(UF_CSYS_ask_csys_info(wcs, &matrix, origin), 0);
  EXPECT_EQ(origin[2], 30);
  char layout[31], view[31];
  ASSERT_EQ(uc6466(layout, view), 0);
  EXPECT_STREQ(layout, "L1");
  EXPECT_STREQ(view, "TOP");
  tag_t line = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("EDGE_1", &line), 0);
  UF_OBJ_disp_props_t d;
  ASSERT_EQ(UF_OBJ_ask_display_properties(line, &d), 0);
  EXPECT_EQ(d.color, 186);
  UF_ATTR_value_t v;
  ASSERT_EQ(UF_ATTR_read_value(line, "MADE", UF_ATTR_time, &v), 0);
  EXPECT_EQ(v.value.time[0], 19000);
  EXPECT_EQ(v.value.time[1], 3723);
  tag_t expression = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name_and_type(back, "p1", UF_expression_type, false, &expression), 0);
  double value;
  ASSERT_EQ(UF_MODL_ask_exp_tag_value(expression, &value), 0);
  EXPECT_EQ(value, 26);
}

TEST_F(Nx_test, TwoOpenPartsKeepDistinctTags) {
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_save_as(file("copy").c_str()), 0);
  ASSERT_EQ(UF_PART_close(part, 0, 1), 0);
  tag_t a, b;
  UF_PART_load_status_t load;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &a, &load), 0);
  ASSERT_EQ(UF_PART_open(file("copy").c_str(), &b, &load), 0);
  EXPECT_NE(a, b);
  const std::vector<tag_t> ta = tags_of(a), tb = tags_of(b);
  ASSERT_EQ(ta.size(), tb.size());
  for (tag_t t : ta) EXPECT_EQ(std::find(tb.begin(), tb.end(), t), tb.end()) << t;
  for (tag_t t : ta) EXPECT_NE(t, part) << "a closed part's tag named again";
  // The same file twice is refused.
  tag_t c;
  EXPECT_EQ(UF_PART_open(file("copy").c_str(), &c, &load), UF_ERR_PART_LOADED);
  EXPECT_TRUE(load.failed);
  EXPECT_EQ(UF_PART_free_load_status(&load), 0);
}

struct Bad_text {
  const char* name;
  // Changes the good text; what the open's reason says after its line.
  std::string (*edit)(const std::string& text);
  const char* why;
};

class Nx_bad_texts : public Nx_test, public ::testing::WithParamInterface<Bad_text> {};

TEST_P(Nx_bad_texts, AreRefusedWithTheirLineAndLoadNothing) {
  tag_t every;
  ASSERT_EQ(nx_make_every_kind(file("every"), &every), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close(every, 0, 0), 0);
  write_file(file("bad"), GetParam().edit(read_whole_file(file("every"))));
  tag_t opened = 1;
  UF_PART_load_status_t load;
  EXPECT_EQ(UF_PART_open(file("bad").c_str(), &opened, &load), UF_ERR_BAD_FILE);
  EXPECT_EQ(opened, NULL_TAG);
  ASSERT_TRUE(load.failed);
  EXPECT_EQ(load.statuses[0], UF_ERR_BAD_FILE);
  EXPECT_EQ(UF_PART_free_load_status(&load), 0);
  const std::string reason = nx_last_open_failure();
  EXPECT_EQ(reason.rfind("line ", 0), 0u) << reason;
  EXPECT_NE(reason.find(GetParam().why), std::string::npos) << reason;
  EXPECT_EQ(UF_OBJ_ask_status(every), UF_OBJ_DELETED);
  EXPECT_EQ(UF_PART_is_loaded(file("bad").c_str()), 0);
  EXPECT_EQ(UF_PART_ask_display_part(), part);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, Nx_bad_texts,
    ::testing::Values(
        Bad_text{"truncated", [](const std::string& t) { return t.substr(0, t.size() / 2); }, "line end"},
        Bad_text{"without_end_line",
                 [](const std::string& t) { return t.substr(0, t.rfind("end ")); }, "ends before its end line"},
        Bad_text{"dangling_matrix",
                 [](const std::string& t) {
                   // The arc names a matrix that is not in the text.
                   std::string s = t;
                   const auto at = s.find(" arc i5 ");
                   const auto link = s.find(" l1 ", at);
                   const auto end = s.find(' ', link + 4);
                   s.replace(link + 4, end - link - 4, "9999");
                   return s;
                 },
                 "which names no object"},
        Bad_text{"radius_zero",
                 [](const std::string& t) {
                   std::string s = t;
                   const auto at = s.find(" arc i5 ");
                   const auto eol = s.find('\n', at);
                   const auto last = s.rfind(' ', eol);
                   s.replace(last + 1, eol - last - 1, "0");
                   return s;
                 },
                 "(code 650011)"},
        Bad_text{"two_work_layers",
                 [](const std::string& t) {
                   std::string s = t;
                   const auto at = s.find("setting layers i256 ");
                   s.replace(at + 20, 1, "1");
                   return s;
                 },
                 "a setting the layer refuses"},
        Bad_text{"work_view_not_a_view",
                 [](const std::string& t) {
                   std::string s = t;
                   const auto at = s.find("setting work_view t3:TOP");
                   s.replace(at + 18, 6, "t4:NONE");
                   return s;
                 },
                 "line 14: the work view NONE"},
        Bad_text{"second_wcs",
                 [](const std::string& t) {
                   std::string s = t;
                   const auto at = s.find("\n9 view ");
                   s.replace(at + 1, s.find('\n', at + 1) - at - 1, "9 wcs i5 1 7 1 0 0 t0: r12 0 0 0 1 0 0 0 1 0 0 0 1");
                   return s;
                 },
                 "line 23: a second wcs"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Nx_test, TheLineOfARefusedObjectIsNamed) {
  ASSERT_EQ(UF_PART_save(), 0);
  std::string text = read_whole_file(file("part"));
  // One more line: a point with colour 300, as the last object.
  const auto end = text.rfind("end ");
  const int lines = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
  const int objects = std::stoi(text.substr(end + 4));
  text.resize(end);
  text += "900 point i5 1 300 1 0 0 t0: r3 0 0 0\nend ";
  text += std::to_string(objects + 1);
  text += '\n';
  write_file(file("bad"), text);
  tag_t opened;
  EXPECT_EQ(UF_PART_open(file("bad").c_str(), &opened, nullptr), UF_ERR_BAD_FILE);
  std::string line = "line ";
  line += std::to_string(lines + 1);
  line += ':';
  EXPECT_EQ(nx_last_open_failure().rfind(line, 0), 0u) << nx_last_open_failure();
}

TEST_F(Nx_test, AFailedSaveLeavesTheOldFileWhole) {
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string before = read_whole_file(file("part"));
  const double p[3] = {1, 2, 3};
  tag_t point;
  ASSERT_EQ(UF_CURVE_create_point(p, &point), 0);
  EXPECT_TRUE(UF_PART_is_modified(part));
  nx_fault_set("UF_PART_save", 1, UF_ERR_FILE);
  EXPECT_EQ(UF_PART_save(), UF_ERR_FILE);
  EXPECT_TRUE(read_whole_file(file("part")) == before) << "the old file changed";
  EXPECT_TRUE(UF_PART_is_modified(part));
  // A save into a folder that does not exist fails the same way.
  EXPECT_EQ(UF_PART_save_as(folder.path("missing/part").c_str()), UF_ERR_FILE);
  EXPECT_TRUE(UF_PART_is_modified(part)) << "a failed save leaves the part modified";
  char name[257];
  ASSERT_EQ(UF_PART_ask_part_name(part, name), 0);
  EXPECT_EQ(std::string(name), file("part"));
  EXPECT_EQ(UF_PART_save(), 0);
  EXPECT_FALSE(read_whole_file(file("part")) == before);
}

TEST_F(Nx_test, ANewPartOnAnExistingFileAndAModifiedCloseAreRefused) {
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close(part, 1, 1), 0);
  tag_t again;
  EXPECT_EQ(UF_PART_new(file("part").c_str(), UF_PART_METRIC, &again), UF_ERR_FILE_EXISTS);
  ASSERT_EQ(UF_PART_new(file("other").c_str(), UF_PART_ENGLISH, &again), 0);
  EXPECT_EQ(UF_PART_close(again, 0, 0), UF_ERR_MODIFIED);
  EXPECT_EQ(UF_PART_close(again, 0, 7), UF_ERR_BAD_VALUE);
  int units;
  ASSERT_EQ(UF_PART_ask_units(again, &units), 0);
  EXPECT_EQ(units, UF_PART_ENGLISH);
  double tolerance;
  ASSERT_EQ(UF_MODL_ask_distance_tolerance(&tolerance), 0);
  EXPECT_EQ(tolerance, 0.001);
  EXPECT_EQ(UF_PART_close(again, 0, 1), 0);
  EXPECT_EQ(UF_PART_close(again, 0, 1), UF_ERR_BAD_TAG);
}

TEST_F(Nx_test, TheKeptPartOpensInAFreshSessionAndSavesToTheSameText) {
  UF_terminate();
  std::string kept = GCV_TEST_DATA_DIR;
  kept += "/nxopen/objects.prt";
  const std::string report = nx_part_report(kept, file("saved"));
  std::string head = "part ";
  head += kept;
  head += " units 1\n";
  ASSERT_EQ(report.rfind(head, 0), 0u) << report;
  EXPECT_TRUE(read_whole_file(file("saved")) == read_whole_file(kept)) << "the text changed";
  ASSERT_EQ(UF_initialize(), 0);
}

TEST_F(Nx_test, APartFileOfAnEarlierVersionOpensAndSavesInTodaysVersion) {
  std::string kept = GCV_TEST_DATA_DIR;
  kept += "/nxopen/objects.prt";
  for (const char* name : {"objects_v1.prt", "objects_v2.prt", "objects_v3.prt", "objects_v4.prt", "objects_v5.prt"}) {
    std::string old = GCV_TEST_DATA_DIR;
    old += "/nxopen/";
    old += name;
    const std::string report = nx_part_report(old, file("saved"));
    ASSERT_EQ(report.find("error"), std::string::npos) << report;
    EXPECT_TRUE(read_whole_file(file("saved")) == read_whole_file(kept)) << name << ": more than the version changed";
  }
}

TEST_F(Nx_test, TheKeptPartIsWhatTheBuilderOfEveryKindMakes) {
  tag_t every;
  ASSERT_EQ(nx_make_every_kind(file("every"), &every), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  std::string kept = GCV_TEST_DATA_DIR;
  kept += "/nxopen/objects.prt";
  EXPECT_TRUE(read_whole_file(file("every")) == read_whole_file(kept)) << "the part file's form changed";
}

}  // namespace
