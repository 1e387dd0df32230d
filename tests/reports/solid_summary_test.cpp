// The solid processing summary in text and XML form.
#include <gtest/gtest.h>

#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/solid_summary.h"
#include "tests/reports/listing_block.h"
#include "tests/runtime/xml_check.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

// Feeds solid results into program-wide lists, prints the summary and checks what reaches the
// progress output. The fixture empties those lists before and after a test, because a solid left
// over from another test would change the tables. Each printing test opens the progress output
// first, then adds results, prints and reads the text back, through progress_text or from the
// closed XML file. Golden files hold whole reports, and the extra searches pin single rows and
// names.
class SolidSummary : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    clear_solid_results();
    progress_switches.info = 1;
  }
  void TearDown() override {
    clear_solid_results();
    Gcv_test::TearDown();
  }
  // Mixes successes and failures of all three kinds of result. The CSG names cover one that fits,
  // one of ten letters that has to be cut, an empty one and one full of markup characters.
  void fill() {
    add_brep_solid_result({1, 10, 6, 0});
    add_brep_solid_result({0, 11, 4, 2});
    add_brep_solid_result({0, 12, 0, 5});
    add_csg_solid_result({1, 20, "short", 1, 0, 0, 2, 0, 0});
    add_csg_solid_result({0, 21, "tenletters", 0, 1, 2, 0, 0, 1});
    add_csg_solid_result({1, 22, "", 3, 0, 0, 0, 0, 0});
    add_csg_solid_result({1, 23, "a<b>&\"c'", 0, 0, 0, 0, 0, 0});
    add_open_solid_result(7, 1);
    add_open_solid_result(2, 0);
  }
};

TEST_F(SolidSummary, NothingProcessedWritesNothing) {
  open_progress();
  Stdout_capture capture;
  print_solid_summary();
  EXPECT_EQ(progress_text(), "");
  capture.text();
}

TEST_F(SolidSummary, TextFormGolden) {
  open_progress();
  fill();
  {
    Stdout_capture capture;
    print_solid_summary();
  }
  const std::string text = progress_text();
  expect_report_golden("solid_summary.txt", text);
  // Only failed solids, newest first, in the gco id table.
  EXPECT_NE(text.find("|     12      |      0           |      5        |\n"
                      "|     11      |      4           |      2        |\n"),
            std::string::npos);
  EXPECT_NE(text.find("| tenlette. |"), std::string::npos);
  EXPECT_NE(text.find("| -         |"), std::string::npos);
}

TEST_F(SolidSummary, AllSucceededHasNoFailureTable) {
  open_progress();
  add_brep_solid_result({1, 10, 6, 0});
  Stdout_capture capture;
  print_solid_summary();
  capture.text();
  EXPECT_EQ(progress_text().find("Bsol gco id"), std::string::npos);
  EXPECT_NE(progress_text().find("|      1      |      1           |      0        |\n"), std::string::npos);
}

TEST_F(SolidSummary, XmlFormIsWellFormedWithEscapedNames) {
  progress_switches.xml = 1;
  open_progress();
  fill();
  begin_write_leg_xml("UG", "19.3.001");
  {
    Stdout_capture capture;
    print_solid_summary();
  }
  end_write_leg_xml();
  // Both closes come before the read, so the golden comparison and the XML check see the finished
  // document.
  close_progress_xml();
  close_progress_file();
  const std::string text = read_whole_file(progress_file_path);
  expect_report_golden("solid_summary.xml", text);
  // The name has eight characters, so it is shown uncut, and the five characters special to XML
  // come out as entities.
  EXPECT_NE(text.find("Name: \" a&lt;b&gt;&amp;&quot;c&apos;  \""), std::string::npos) << text;
  const Xml_check check = check_xml_file(progress_file_path);
  EXPECT_EQ(check.errors, "");
  // The CSG tables appear twice: as elements and as info text.
  EXPECT_NE(text.find("<CSG_SS>"), std::string::npos);
  EXPECT_NE(text.find("CSG Solid Summary"), std::string::npos);
}

TEST_F(SolidSummary, ShownNames) {
  EXPECT_EQ(csg_shown_name(""), "-");
  EXPECT_EQ(csg_shown_name("abcdefgh"), "abcdefgh");
  // Eight characters fit; from nine on the first eight stay and a point marks the cut, so nine and
  // ten letters give the same text.
  EXPECT_EQ(csg_shown_name("abcdefghi"), "abcdefgh.");
  EXPECT_EQ(csg_shown_name("abcdefghij"), "abcdefgh.");
}

}  // namespace
