// The option table of gcv_3dpdf in its progress file: the rows of a run
// with default options (text form, whole), a busy run's rows, the XML form
// (well formed, one-line rows) and a sub-process run, which prints none.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

class Pdf3d_option_table : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(dir.path("m.gco")) << "gco"; }
  // The progress file of a TEST run with the options.
  std::string run_log(std::vector<std::string> options) {
    std::vector<std::string> args = {GCV_3DPDF, "TEST", "m.gco", "out.pdf"};
    args.insert(args.end(), options.begin(), options.end());
    Program_setup setup;
    setup.folder = dir.path();
    setup.env = {{"TEMP", dir.path()}, {"VXC_PROG_FILE", dir.path("p.log")}, {"VX_3DPDF_LIB", A3D_LIB_DIR}};
    last = run_program(args, setup);
    return read_whole_file(dir.path("p.log"));
  }
  // The rows of the text form's table, between its heading and its end.
  static std::vector<std::string> table_rows(const std::string& log) {
    std::vector<std::string> rows;
    std::istringstream in(log);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
      if (line == "+---------------+--------------------+----------------------------------+") {
        if (inside) break;
        inside = true;
        continue;
      }
      if (inside) rows.push_back(line);
    }
    return rows;
  }
  Temp_folder dir{"pdf3d_table"};
  Program_run last;
};

TEST_F(Pdf3d_option_table, DefaultRunTextForm) {
  const std::string log = run_log({"noprogress_xml"});
  ASSERT_EQ(last.status, 0) << last.out;
  const std::string progress = "| Progress File | " + (dir.path("p.log") + std::string(44, ' ')).substr(0, 44) + " |Log File|";
  const std::vector<std::string> expected = {
      "| Stroke PMI    | ON                 | Stroke PMI data                  |",
      "| PreProc PMI   | ON                 | Pre-process PMI data             |",
      "| concat_assy   | OFF                | Assy toplevel name NOT prefixed  |",
      "| delete_parts  | OFF                | Use pre-existing assembly parts  |",
      "| Mode          | TEST_MODE          | 3D PDF Write Format              |",
      progress,
      "| activate_mode | CLICK              | File Activated By Mouse Click    |",
      "| fixup         | ON                 | Remove Bad Faces(Lite)           |",
      "| stroked_pmi   | ON                 | PMI Written Stroked              |",
      "| pmi_assoc_    |  500               | Limited PMI-Geom associations set|",
      "| limit         |                    |                                  |",
      "| invisible     | OFF                | Invisible Geometry Not Shown     |",
      "| views_geom_exploded | HYBRID       | Wireframe Grouped, Solids Exploded|",
      "| views_geom_filter | 0x7 BIT MASK   | 1 On 2 Assy 4 Parts 8 Input Parts|",
      "| pmi_geom_occur | ON                | Occurrence PMI-GEOM associations |",
      "| remove_scale_mirrored_instances | Auto | Scaled/Mirrored Found Only  |",
      "| compress_brep | OFF                | Brep Data Not Retained           |",
      "| compress_tess | V.Low              | Tessellation Compression V.Low   |",
      "| lod_level     | med                | Level Of Detail Med (0.1mm)      |",
      "| process_wf    | tess_med           | Wireframe Processing             |",
      "| backround_RGB | 102 102 102        | Set Backround Colour             |",
      "| recal_facet_normals | ON           | Facet Normals Recalculated       |",
      "| zoom_views_x  | NOT SET            | Zoom Factor Default Value 2.0    |",
      "| recal_views_x | 45                 | Set half angle on recal views    |",
  };
  EXPECT_EQ(table_rows(log), expected);
  EXPECT_NE(last.out.find("    Mode          : **** TEST_MODE ****\n"), std::string::npos);
}

TEST_F(Pdf3d_option_table, BusyRunRows) {
  const std::string log = run_log({"noprogress_xml", "units", "inches", "render_mode", "SHADED", "password", "a",
                                   "permission_password", "b", "set_perm_mask", "4", "pmi_assoc_limit", "off",
                                   "no_facet_colours", "background_RGB", "255", "0", "10", "pmi_RGB", "51", "102",
                                   "255", "zoom_views_x", "3", "full_topology", "compress_tess", "med"});
  const std::vector<std::string> rows = table_rows(log);
  auto has = [&rows](const std::string& row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); };
  for (const char* row : {
           "| units         | 25.4               | Units Factor (1.0 = mm.)         |",
           "| render_mode   | SHADED             | Render Mode Of 3D View           |",
           "| password      | ON                 | Document Opened With Password    |",
           "| premission_password | ON           | Permissions Set With Password    |",
           "| set_perm      | PRINT              | Document Print Only              |",
           "| pmi_assoc_   | OFF               | Limited PMI-Geom associations OFF|",
           "| limit        |                   | (unlimited)                      |",
           "| no_facet_     | ON                 | Individual Facet Colours         |",
           "| colours       |                    | Omitted                          |",
           "| pmi_RGB       | 051 102 255        | Set PMI Colour                   |",
           "| zoom_views_x  | 3.00               | Zoom Factor For Views            |",
           "| full_toplogy  | ON                 | Vertices And Edges Re-used       |",
           "| compress_tess | Med                | Tessellation Compression Medium  |",
       })
    EXPECT_TRUE(has(row)) << row << "\n" << log;
  // A colour with a bad component prints no row.
  for (const std::string& row : rows) EXPECT_EQ(row.find("backround_RGB"), std::string::npos) << row;
}

TEST_F(Pdf3d_option_table, XmlFormIsWellFormedWithOneLineRows) {
  const std::string log = run_log({"no_facet_colours", "pmi_assoc_limit", "off"});
  ASSERT_EQ(last.status, 0) << last.out;
  EXPECT_EQ(run_program({"/usr/bin/xmllint", "--noout", dir.path("p.log")}).status, 0) << log;
  EXPECT_NE(log.find("<vx_options Description=\"Print of Selected and Default Options\">\n"), std::string::npos);
  EXPECT_NE(log.find("<vx_opt Name=\" no_facet_colours \"  Description=\" Individual Facet Colours Omitted \"> ON "
                     "</vx_opt>"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Name=\" pmi_assoc_limit\"  Description=\" Unlimited PMI-Geom associations OFF (unlimited) \"> "
                     "OFF </vx_opt>"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("</vx_options>\n"), std::string::npos);
}

TEST_F(Pdf3d_option_table, SubProcessPrintsNoTable) {
  const std::string log = run_log({"sub_process", "3"});
  ASSERT_EQ(last.status, 0) << last.out;
  EXPECT_EQ(log.find("vx_opt"), std::string::npos) << log;
  EXPECT_EQ(log.find("Print of Selected"), std::string::npos);
  EXPECT_EQ(last.out.find("Mode          :"), std::string::npos);
}

}  // namespace
