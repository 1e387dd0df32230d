// The kept annotations sample: the builder makes it; it opens in a fresh
// session answering the same annotation data, text boxes and rendered
// strokes as the session that built it, lists every kind with its
// annotation counts, and saves to the same text.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_annotations_sample.h"
#include "tests/support/nxopen/nx_part_report.h"

namespace {

// The sample kept with the test data, under a directory set when the tests are compiled.
std::string kept() {
  std::string path = GCV_TEST_DATA_DIR;
  path += "/nxopen/annotations.prt";
  return path;
}

// Opens a part and gives its annotation summary, or an empty text after a reported failure. The
// load status is freed before the result is looked at, so a failed open does not leak it.
std::string summary_of(const std::string& file) {
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  const int s = UF_PART_open(file.c_str(), &opened, &status);
  UF_PART_free_load_status(&status);
  EXPECT_EQ(s, 0) << nx_last_open_failure();
  if (s) return "";
  return nx_annotations_summary(opened);
}

// Closes the parts and ends the session before starting a new one, so that later answers come from
// the file and not from what the builder left in memory.
void fresh_session() {
  UF_PART_close_all();
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
}

using Nx_annotations_sample = Nx_test;

// Compares the built part with the kept one byte for byte, so a change in the builder or the
// writer shows here.
TEST_F(Nx_annotations_sample, TheKeptPartIsWhatTheBuilderMakes) {
  ASSERT_EQ(nx_make_annotations_sample(folder.path()), 0);
  const std::string made = read_whole_file(folder.path("annotations.prt"));
  // With the variable set, the kept file is rewritten first and the comparison below then passes.
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read back.
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept(), std::ios::binary) << made;
  // EXPECT_TRUE on the comparison keeps two whole part files out of the failure message.
  EXPECT_TRUE(made == read_whole_file(kept())) << "the annotations sample differs from the builder's";
}

// Summarises the part in the session that built it, then the kept file in a new one. The kinds
// below are looked for at the start of a line, so a newline is put before the summary for its
// first line to match too; entries ending in a newline must match to the line's end.
TEST_F(Nx_annotations_sample, AFreshSessionAnswersWhatTheBuildingSessionAnsweredAndSavesTheSameText) {
  fresh_session();
  ASSERT_EQ(nx_make_annotations_sample(folder.path()), 0);
  const std::string built = summary_of(folder.path("annotations.prt"));
  fresh_session();
  const std::string again = summary_of(kept());
  EXPECT_EQ(again, built);
  // Every kind is there, with its items.
  for (const char* kind : {"NOTE_MODEL 25 1 T", "NOTE_MULTIBYTE 25 1 T", "NOTE_VIEW 25 1 T", "LABEL_POINT 25 2 L0",
                           "GDT_FRAME 25 4 L0", "GDT_DATUM 25 4 T", "CROSSHATCH 25 6 L0", "ASSORTED_AID 25 7 L0",
                           "ASSORTED_DIM 26 15 L0", "UD_SYMBOL 25 10 box (46.1058738 43.8332804) 7.72740661 x 7.72740661 symbol", "ID_SYMBOL 25 3 L0 (65 40 75 40) A (70 40 r 5)", "DIM_LINEAR 26 1 L3", "DIM_ASSOCIATIVE 26 1 L",
                           "CENTER_MARK 25 5 L0 (87 10 93 10) L0 (90 7 90 13) box (87 13) 6 x 6\n",
                           "CLINE_LINEAR 25 13 L0 (78 20 95 20)", "CLINE_FULL_CIRCLE 25 14 A (100 50 r 8) [0 6.28318531]",
                           "CLINE_PART_CIRCLE 25 15 A (130 50 r 8)", "CLINE_3D 25 19 box (120 10) 0 x 0 listing start 120 10 0 end 120 10 40\n",
                           "CLINE_SYMMETRICAL 25 20 L0", "CLINE_SYMMETRICAL_2 25 21 L0",
                           "DIM_FOLDED 26 16 L4 (55 60 58 70) (58 70 69.6 87.2) (69.6 87.2 80 95)",
                           "DIM_CHAMFER 26 20 L4 (40 72 31.5 61.5)", "DRAFTING_AID2 151 0 T (80 70) 'SEE DETAIL B'"})
    EXPECT_NE(("\n" + again).find(std::string("\n") + kind), std::string::npos) << kind << "\n" << again;
  // Saved again, the same text.
  ASSERT_EQ(UF_PART_save_as(folder.path("again.prt").c_str()), 0);
  EXPECT_TRUE(read_whole_file(folder.path("again.prt")) == read_whole_file(kept()));
}

// Reads the part report line by line and checks those that begin with "annotation ": each gives
// its line count and none holds an error.
TEST_F(Nx_annotations_sample, ThePartReportListsEveryAnnotationWithItsCounts) {
  fresh_session();
  const std::string report = nx_part_report(kept());
  std::istringstream in(report);
  int annotations = 0;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("annotation ", 0) == 0) {
      ++annotations;
      EXPECT_NE(line.find(" lines "), std::string::npos) << line;
      EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
  // An exact count, so an annotation added to the builder needs a new number here.
  EXPECT_EQ(annotations, 23) << report;
  // The centrelines that run between two ends list them.
  for (const char* line : {"centerline 37 13 start 80 20 0 end 110 25 0\n", "centerline 43 19 start 120 10 0 end 120 10 40\n",
                           "centerline 45 20 start 140 0 0 end 140 30 0\n", "centerline 47 21 start 150 0 0 end 160 20 0\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
}

}  // namespace
