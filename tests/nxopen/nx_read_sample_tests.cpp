// The kept read-side sample: the builder makes it, a fresh session reports
// every new kind and saves it to the same text; the older kept parts open
// and a copy saved from each reports the same.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_part_report.h"
#include "tests/support/nxopen/nx_read_sample.h"

namespace {

std::string kept(const std::string& name) { return std::string(GCV_TEST_DATA_DIR) + "/nxopen/" + name; }

// The report without the lines that name a file.
std::string without_files(const std::string& report) {
  std::istringstream in(report);
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("part ", 0) != 0 && line.rfind("save ", 0) != 0) out += line + '\n';
  return out;
}

using Nx_read_sample = Nx_test;

TEST_F(Nx_read_sample, TheKeptReadObjectsPartIsWhatTheBuilderMakes) {
  ASSERT_EQ(UF_PART_close_all(), 0);
  ASSERT_EQ(nx_make_read_objects_sample(folder.path()), 0);
  const std::string made = read_whole_file(folder.path("read_objects.prt"));
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept("read_objects.prt"), std::ios::binary) << made;
  EXPECT_TRUE(made == read_whole_file(kept("read_objects.prt"))) << "the sample differs from the builder's";
  EXPECT_EQ(made.rfind("gcv_store 1 nxopen 7\n", 0), 0u);
}

TEST_F(Nx_read_sample, AFreshSessionReportsEveryNewKindAndSavesTheSameText) {
  UF_terminate();
  const std::string report = nx_part_report(kept("read_objects.prt"), folder.path("saved.prt"));
  ASSERT_EQ(report.find("error"), std::string::npos) << report;
  EXPECT_TRUE(read_whole_file(folder.path("saved.prt")) == read_whole_file(kept("read_objects.prt")))
      << "the text changed";
  for (const char* line :
       {"release V10.0\n", "count bsurface 1\n", "count datum_plane 1\n", "count datum_axis 1\n",
        "count traceline 1\n", "count layer_category 2\n", "count spline 1\n", "count feature 2\n",
        "category GEOMETRY 1,10\n", "category DATUMS 61,62\n", "attribute part DB_PART_NUMBER 5 R-135\n",
        "attribute BSURF PATCHES 1 2\n", "attribute BSURF BASE 7 <DPLANE>\n", "attribute DPLANE OFFSET 2 0.10000000000000001\n",
        "attribute DAXIS MADE 3 19723 47109\n", "attribute TRACE AUTOMATIC 4 \n", "attribute NOTE1 REMARK 5 first note\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  ASSERT_EQ(UF_initialize(), 0);
}

TEST_F(Nx_read_sample, EveryOlderKeptPartOpensAndACopySavedFromItReportsTheSame) {
  UF_terminate();
  // The copies keep their names, the child before its parent, so that the
  // parent's copy finds the child's beside it.
  for (const char* name : {"objects.prt", "objects_v1.prt", "objects_v2.prt", "features_child.prt", "features.prt",
                           "features_v2.prt", "features_v6.prt", "drafting.prt", "drafting_v3.prt"}) {
    const std::string copy = folder.path(name);
    const std::string first = nx_part_report(kept(name), copy);
    ASSERT_EQ(first.find("error"), std::string::npos) << name << '\n' << first;
    const std::string again = nx_part_report(copy);
    EXPECT_EQ(without_files(again), without_files(first)) << name;
    EXPECT_EQ(read_whole_file(copy).rfind("gcv_store 1 nxopen 7\n", 0), 0u) << name;
  }
  ASSERT_EQ(UF_initialize(), 0);
}

TEST_F(Nx_read_sample, APartOfVersionTwoGetsTheDatumObjectsOfItsDatumFeatures) {
  UF_terminate();
  const std::string old = nx_part_report(kept("features_v2.prt"), folder.path("v3.prt"));
  ASSERT_EQ(old.find("error"), std::string::npos) << old;
  const std::string today = nx_part_report(kept("features.prt"));
  EXPECT_NE(old.find("count datum_plane 2\n"), std::string::npos) << old;
  // The datum objects made at the load come after the others: the views
  // show them last.
  auto without_views = [](const std::string& report) {
    std::istringstream in(without_files(report));
    std::string line, out;
    while (std::getline(in, line))
      if (line.rfind("view ", 0) != 0) out += line + '\n';
    return out;
  };
  EXPECT_EQ(without_views(old), without_views(today));
  EXPECT_NE(old.find("view TOP - ? ? ? FRAME:1 FRAME:2 FRAME:3 FRAME:4 datum_plane#1 datum_plane#2 ?@CHILD\n"),
            std::string::npos)
      << old;
  ASSERT_EQ(UF_initialize(), 0);
}

}  // namespace
