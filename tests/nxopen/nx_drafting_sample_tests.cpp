// The kept drafting sample: the builder makes it, it opens in a fresh
// session showing the same objects per view, and saves to the same text.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_drafting_sample.h"
#include "tests/support/nxopen/nx_part_report.h"

namespace {

std::string kept() {
  std::string path = GCV_TEST_DATA_DIR;
  path += "/nxopen/drafting.prt";
  return path;
}

// The report's lines that do not name the file: counts and views.
std::string views_and_counts(const std::string& report) {
  std::istringstream in(report);
  std::string line, out;
  // rfind from position 0 can match only at the start of the line, so this is a prefix test: "view
  // TOP@1 D1" passes, while a line with "view " further in does not.
  while (std::getline(in, line))
    if (line.rfind("view ", 0) == 0 || line.rfind("count ", 0) == 0) {
      out += line;
      out += '\n';
    }
  return out;
}

using Nx_drafting_sample = Nx_test;

TEST_F(Nx_drafting_sample, TheKeptDraftingPartIsWhatTheBuilderMakes) {
  ASSERT_EQ(nx_make_drafting_sample(folder.path()), 0);
  const std::string made = read_whole_file(folder.path("drafting.prt"));
  // With the variable set, the kept file is rewritten before the compare, which then reads the new
  // text.
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept(), std::ios::binary) << made;
  EXPECT_TRUE(made == read_whole_file(kept())) << "the drafting sample differs from the builder's";
}

TEST_F(Nx_drafting_sample, TheKeptPatternPartIsWhatTheBuilderMakes) {
  ASSERT_EQ(nx_make_drafting_sample(folder.path()), 0);
  const std::string made = read_whole_file(folder.path("symbol.prt"));
  const std::string kept_symbol = std::string(GCV_TEST_DATA_DIR) + "/nxopen/symbol.prt";
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept_symbol, std::ios::binary) << made;
  // Two empty texts would compare equal, so an empty build has to fail by itself.
  ASSERT_FALSE(made.empty());
  EXPECT_TRUE(made == read_whole_file(kept_symbol)) << "the pattern part differs from the builder's";
}

TEST_F(Nx_drafting_sample, TheKeptPartShowsTheSameObjectsPerViewInAFreshSessionAndSavesToTheSameText) {
  ASSERT_EQ(nx_make_drafting_sample(folder.path()), 0);
  // The report of the new build is the reference, taken before the session ends.
  const std::string made = views_and_counts(nx_part_report(folder.path("drafting.prt")));
  UF_terminate();
  const std::string report = nx_part_report(kept(), folder.path("saved.prt"));
  // The report carries errors as text, so the word is searched for before its views are compared.
  ASSERT_EQ(report.find("error"), std::string::npos) << report;
  EXPECT_EQ(views_and_counts(report), made);
  EXPECT_TRUE(read_whole_file(folder.path("saved.prt")) == read_whole_file(kept())) << "the text changed";
  // These lines are also pinned as literals, so a change that moves the builder and the reader
  // together still shows. The closing newline fixes the end of each list: "count drawing 2\n" does
  // not match a count of 20.
  for (const char* line : {"count drawing 2\n", "count pattern 2\n",
                           "view D1@0 D1 TITLE\n", "view D2@0 D2 symbol\n",
                           "view TOP@1 D1 L1 L2 L3 P1 line#6 line#7 line#8 section_line#1 SYMBOL_3D\n",
                           "view FRONT@2 D2 L2 L3 ON_LAYER_20 SYMBOL_3D\n",
                           "view RIGHT@4 D1 L1 L2 SYMBOL_3D\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  // The test ended its session above, so it starts one again before it returns.
  ASSERT_EQ(UF_initialize(), 0);
}

TEST_F(Nx_drafting_sample, APartFileWithAFaultyDraftingRecordIsRefused) {
  const std::string text = read_whole_file(kept());
  ASSERT_FALSE(text.empty());
  struct Case {
    const char* what;
    const char* from;
    const char* to;
  };
  // Each from string carries neighbouring fields along with the one it changes, because the first
  // match in the whole file is edited. The first case turns the third integer from 2 into 12; the
  // second swaps 0.25 and 0.75.
  const Case cases[] = {
      {"an edit of font 12", "i4 1 4 2 1 r2 0.25 0.75", "i4 1 4 12 1 r2 0.25 0.75"},
      {"a reversed range", "i4 1 4 2 1 r2 0.25 0.75", "i4 1 4 2 1 r2 0.75 0.25"},
      {"size state 3", "i6 2 0 0 1 1 0 r3 297 420 1", "i6 3 0 0 1 1 0 r3 297 420 1"},
      {"a front plane behind the back", " 40 -40 0 0.01", " -40 40 0 0.01"},
      {"a pattern of scale 0", "380 10 0 1 i4", "380 10 0 0 i4"},
      {"a camera of magnification 0", "0 0 10 1.5 l1", "0 0 10 0 l1"},
      {"a section normal of length 2", "r6 5 0 0 1 0 0", "r6 5 0 0 2 0 0"},
      {"a note turned", "r3 200 20 0 i1 0", "r3 200 20 0 i1 1"},
      {"a layout of a line", "l1 8 i2 1 1 r1 1", "l1 10 i2 1 1 r1 1"},
  };
  for (const Case& c : cases) {
    const std::size_t at = text.find(c.from);
    // If the sample's text moves on and a pattern no longer occurs, the case fails here instead of
    // opening an unchanged file.
    ASSERT_NE(at, std::string::npos) << c.what;
    // Each case starts from the kept text, so a file holds one fault only.
    std::string changed = text;
    // The length replaced is that of from; to may be longer, as with 12 for 2.
    changed.replace(at, std::strlen(c.from), c.to);
    const std::string path = folder.path("faulty.prt");
    std::ofstream(path, std::ios::binary) << changed;
    tag_t opened = NULL_TAG;
    UF_PART_load_status_t load;
    EXPECT_EQ(UF_PART_open(path.c_str(), &opened, &load), UF_ERR_BAD_FILE) << c.what;
    UF_PART_free_load_status(&load);
    // A part that opened against expectation is closed, so it does not stay loaded when the next
    // case uses the same path.
    if (opened != NULL_TAG) UF_PART_close(opened, 0, 1);
  }
}

}  // namespace
