// The sections of the XML progress file whatever order the legs and
// sections are begun and ended in: a run that ends inside a leg (an error
// exit, a caught signal) still leaves one well-formed document, an end
// without its begin writes nothing, and a section begun while another is
// open ends that one first.
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/banner.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_state.h"
#include "runtime/options/option_table.h"
#include "tests/runtime/xml_check.h"
#include "tests/support/test_env.h"

namespace {

class ProgressXmlSectionsTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    progress_switches.xml = 1;
    progress_switches.screen_print = 0;
    open_progress();
  }

  // Closes the run as every exit does and returns the file.
  std::string close_run() {
    close_progress_xml();
    const std::string text = progress_text();
    close_progress_file();
    return text;
  }

  void expect_document(const std::vector<std::string>& children) {
    const Xml_check parsed = check_xml_file(progress_file_path);
    EXPECT_EQ(parsed.errors, "") << progress_text();
    EXPECT_EQ(parsed.root, "vx_progress");
    EXPECT_EQ(parsed.children, children) << progress_text();
  }
};

TEST_F(ProgressXmlSectionsTest, ARunThatEndsInsideALegClosesTheLeg) {
  begin_read_leg_xml("CATIA V4", "1.0");
  log_error("Error - a fault in the read leg\n");
  EXPECT_EQ(close_run(),
            "<?xml version=\"1.0\" ?>\n<vx_progress>\n"
            "<vx_read_leg Name=\"CATIA V4\" Version=\"1.0\">\n"
            "<vx_error> a fault in the read leg </vx_error>\n"
            "</vx_read_leg>\n</vx_progress>\n");
  EXPECT_EQ(xml_section_state, XML_SECTION_NONE);
  expect_document({"vx_read_leg"});
}

TEST_F(ProgressXmlSectionsTest, AnEndWithoutItsBeginWritesNothing) {
  end_read_leg_xml();
  end_write_leg_xml();
  begin_write_leg_xml("GCO", "1.0");
  end_read_leg_xml();  // not the open leg: the write leg stays open
  EXPECT_EQ(xml_section_state, XML_SECTION_WRITE_LEG);
  end_write_leg_xml();
  end_write_leg_xml();
  EXPECT_EQ(close_run(),
            "<?xml version=\"1.0\" ?>\n<vx_progress>\n"
            "<vx_write_leg Name=\"GCO\" Version=\"1.0\">\n</vx_write_leg>\n</vx_progress>\n");
  expect_document({"vx_write_leg"});
}

TEST_F(ProgressXmlSectionsTest, ASectionBegunInsideAnotherEndsItFirst) {
  begin_read_leg_xml("CATIA V4", "1.0");
  begin_write_leg_xml("GCO", "1.0");
  log_warning("Warning - in the write leg\n");
  const char* labels[] = {"Input file"};
  const char* values[] = {"part.model"};
  print_banner("CATIA", "", "GCO", "", "1.0", 1, labels, values);  // the header section
  begin_read_leg_xml("CATIA V4", "1.0");
  print_option_table(Translator_program::catia4_to_gco, "");  // the options section
  begin_write_leg_xml("GCO", "1.0");
  close_run();
  expect_document({"vx_read_leg", "vx_write_leg", "vx_header", "vx_read_leg", "vx_options",
                   "vx_write_leg"});
}

}  // namespace
