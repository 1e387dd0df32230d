// The kept dimensions sample: the builder makes it, and it opens in a fresh
// session answering the annotation data pinned here and saves to the same
// text.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_dimensions_sample.h"

namespace {

// Checks the kept dimensions part from three sides: against a new build, against what it answers
// once opened, and against a damaged copy. The tests share the path from kept() and the folder of
// the fixture, where built, saved and damaged files go. annotation_summary flattens a part's
// dimensions into one string, so a single compare covers names, subtypes, texts, item counts and
// cycle order. The reading test first ends the fixture's session and starts another, so its
// answers come from the file alone.
std::string kept() {
  std::string path = GCV_TEST_DATA_DIR;
  path += "/nxopen/dimensions.prt";
  return path;
}

// A line per dimension of the part: its name, subtype, text lines, then
// its line, arc and arrow items (the arcs with their radius).
std::string annotation_summary(tag_t part) {
  std::string out;
  // The cycle takes the last tag to find the next, starting from NULL_TAG. A nonzero status also
  // ends it, so a failing call shows as missing lines in the compare.
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_dimension_type, &o) == 0 && o != NULL_TAG;) {
    char name[UF_OBJ_NAME_LEN + 1] = {};
    UF_OBJ_ask_name(o, name);
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
    char head[96];
    std::snprintf(head, sizeof head, "%s %d", name, subtype);
    out += head;
    // An ordinate origin is not asked for annotation data; its line stops after the subtype, as in
    // "ORD_1 18".
    if (subtype == UF_dim_ordinate_origin_subtype) {
      out += '\n';
      continue;
    }
    // All four flags are on, so no kind of item is filtered out. The branches below name text,
    // lines and arrows and take what remains as arcs.
    const int mask[4] = {1, 1, 1, 1};
    // The call carries its position in cycle: 0 starts the walk, and 0 on return ends it, so it
    // must not be reset inside the loop.
    int cycle = 0, data[10], item_type, form, segments;
    double origin[2], radius;
    // The call gets the address of a copy, because the outer cycle needs o unchanged to find the
    // next dimension.
    tag_t d = o;
    int lines = 0, arrows = 0;
    // Arcs are gathered apart from out, so they follow the line and arrow counts whatever order
    // the items come in.
    std::string arcs;
    while (UF_DRF_ask_ann_data(&d, mask, &cycle, data, &item_type, &form, &segments, origin, &radius) == 0 && cycle) {
      if (item_type == UF_DRF_ann_text) {
        char line[133];
        int length = 0;
        // The quotes mark where a text begins and ends, so a stray blank shows in the compare.
        if (uc5574(1, data, line, sizeof line, &length) == 0) out += std::string(" '") + line + "'";
      } else if (item_type == UF_DRF_ann_lines) {
        // Lines are counted by segment and arrows by item: one lines item of 3 segments adds 3.
        lines += segments;
      } else if (item_type == UF_DRF_ann_arrows) {
        ++arrows;
      } else {
        char r[48];
        std::snprintf(r, sizeof r, " arc %.4f", radius);
        arcs += r;
      }
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, " lines %d arrows %d", lines, arrows);
    out += tail + arcs + "\n";
  }
  return out;
}

using Nx_dimensions_sample = Nx_test;

TEST_F(Nx_dimensions_sample, TheKeptPartIsWhatTheBuilderMakes) {
  ASSERT_EQ(nx_make_dimensions_sample(folder.path()), 0);
  const std::string made = read_whole_file(folder.path("dimensions.prt"));
  // With the variable set, the new build replaces the kept file. The temporary stream closes at
  // the end of this statement, so the compare below reads the finished file.
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept(), std::ios::binary) << made;
  // Comparing inside EXPECT_TRUE keeps a failure from printing both files whole.
  EXPECT_TRUE(made == read_whole_file(kept())) << "the dimensions sample differs from the builder's";
}

TEST_F(Nx_dimensions_sample, TheKeptPartAnswersItsAnnotationDataInAFreshSessionAndSavesToTheSameText) {
  UF_PART_close_all();
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  const int opened_status = UF_PART_open(kept().c_str(), &opened, &status);
  // Freed before the assertion, which returns from the test on failure and would skip the call.
  UF_PART_free_load_status(&status);
  ASSERT_EQ(opened_status, 0) << nx_last_open_failure();
  // The order of the lines is pinned too. The minor and major angles complete each other, 77.49 +
  // 282.51 = 360, and share the arc radius 47.6418.
  EXPECT_EQ(annotation_summary(opened),
            "DIM_WCS 1 '21.50' lines 3 arrows 2\n"
            "DIM_HORIZONTAL 1 '21.50' lines 3 arrows 2\n"
            "DIM_VERTICAL 2 '15.250' lines 3 arrows 2\n"
            "DIM_PARALLEL 3 '43.9' lines 3 arrows 2\n"
            "DIM_PERPENDICULAR 5 '40.2515' lines 3 arrows 2\n"
            "DIM_CYLINDRICAL 4 '41' lines 3 arrows 2\n"
            "DIM_CONCENTRIC 12 '3.75' lines 1 arrows 2\n"
            "DIM_RADIUS 9 '7.50' lines 2 arrows 1\n"
            "DIM_DIAMETER 10 '22.50' lines 2 arrows 2\n"
            "DIM_HOLE 11 '15.00' lines 2 arrows 2\n"
            "DIM_ARC_LENGTH 8 '15.00' lines 2 arrows 2 arc 56.0787\n"
            "DIM_MINOR_ANGLE 6 '77.49' lines 0 arrows 2 arc 47.6418\n"
            "DIM_MAJOR_ANGLE 7 '282.51' lines 0 arrows 2 arc 47.6418\n"
            "DIM_SHEET 2 '15.00' lines 3 arrows 2\n"
            "DIM_USER_TEXT 2 '25 REF' lines 3 arrows 2\n"
            "ORD_1 18\n"
            "DIM_ORDINATE 13 '10.99' lines 1 arrows 0\n");
  const std::string saved = folder.path("saved.prt");
  // The save takes a new path in the test's folder, so the kept file stays as it was for the
  // compare.
  ASSERT_EQ(UF_PART_save_as(saved.c_str()), 0);
  EXPECT_TRUE(read_whole_file(saved) == read_whole_file(kept())) << "the text changed";
  // -1 is no expected answer, so a call that leaves the value unwritten cannot pass.
  int inspection = -1;
  tag_t sheet_dim = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name_and_type(opened, "DIM_SHEET", UF_dimension_type, false, &sheet_dim), 0);
  ASSERT_EQ(UF_DRF_ask_dim_inspection_type(sheet_dim, &inspection), 0);
  EXPECT_EQ(inspection, 1);
}

TEST_F(Nx_dimensions_sample, APartFileWithAFaultyDimensionRecordIsRefused) {
  const std::string text = read_whole_file(kept());
  // The ordinate origin's quadrant beyond 5.
  const std::size_t at = text.find(" ord_origin ");
  ASSERT_NE(at, std::string::npos);
  std::string bad = text;
  // The search starts at the ordinate origin's record, so integers of earlier records are not hit.
  const std::size_t ints = bad.find(" i4 ", at);
  ASSERT_NE(ints, std::string::npos);
  // i4 type modifier quadrant display: the quadrant is the third.
  std::size_t p = ints + 4;
  // Adding 4 stepped over " i4 " to the first integer; each round moves past the next blank. In "
  // i4 1 0 3 1" p goes from the 1 to the 0 and then to the 3.
  for (int k = 0; k < 2; ++k) p = bad.find(' ', p) + 1;
  bad.replace(p, 1, "9");
  const std::string path = folder.path("bad.prt");
  std::ofstream(path, std::ios::binary) << bad;
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  EXPECT_NE(UF_PART_open(path.c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
}

}  // namespace
