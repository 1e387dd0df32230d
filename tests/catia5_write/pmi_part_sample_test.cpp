// The kept PMI part sample (tests/data/catia5/pmi_part.gco, in inches):
// texts, a datum target, a rendered text, graphics with terminators, a
// named reference frame at (1, 2, 3) and an open solid published as
// FACE_A; written by gcv_cv5 with "publish" and read back by cv5_gcv.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "gco/file/gco_file.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/detail_placements.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/test_env.h"
#include "platform/os/os_file.h"

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/catia5/pmi_part.gco"; }
std::string assembly_path() { return std::string(GCV_TEST_DATA_DIR) + "/catia5/pmi_assembly.gco"; }

int count_of(const std::string& text, const std::regex& re) {
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

DIMENSION2* text_dimension(int dim_type, int sub_type, const std::vector<Gco_dim2_stxt*>& stxts, Gco_xyz origin) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = dim_type;
  d->sub_type = sub_type;
  add_dim2_text(d, dim2_text_of(dim_type, stxts, origin));
  return d;
}

// The sample's block.
void build_sample(Test_block& block) {
  block.add(GCO_DESIGN);
  // A text of one sub-text.
  const int note = block.add(GCO_DIMENSION2, text_dimension(9, 0, {dim2_stxt_of("NOTE", 1)}, {1, 1, 0}));
  block.add_text(note, 1001, "DATA_TAG", "NOTE_1", 'k');
  // Sub-texts on lines 1, 1 and 2, with a leader line ending in an arrow.
  DIMENSION2* lines = text_dimension(9, 0, {dim2_stxt_of("AB", 1), dim2_stxt_of("C", 1), dim2_stxt_of("D", 2)},
                                     {2, 2, 0});
  const int leader = add_dim2_line(lines, 0, {0, 0}, {-1, -1});
  add_dim2_arrow(lines, leader, {-1, -1}, 225, 2);
  const int two_lines = block.add(GCO_DIMENSION2, lines);
  block.add_text(two_lines, 1001, "DATA_TAG", "NOTE_2", 'k');
  // A datum target.
  block.add(GCO_DIMENSION2, text_dimension(12, 0, {dim2_stxt_of("A1", 1)}, {3, 1, 0}));
  // A rendered text: its graphics become a sketch.
  DIMENSION2* rendered = text_dimension(9, 99, {dim2_stxt_of("R", 1)}, {4, 1, 0});
  add_dim2_line(rendered, 0, {0, 0}, {1, 0});
  block.add(GCO_DIMENSION2, rendered);
  // The reference frame.
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  block.add(GCO_ESPACE, create_espace(1800, "AXIS_1", 1.0, 2.0, 3.0, 1.0, 1.0, 1.0, identity));
  // An open solid of the cube's faces, published.
  const int solid = add_cube_brep(block, 1.0).solid;
  block[solid].header->entity_type = GCO_OPENSOL;
  VXC_add_text_attribute(nullptr, 0, block.slots(), solid, "PUBLISH", "FACE_A");
}

// The assembly sample's block: the detail "Bracket" placed once as the
// instance "INST_1", and a text of the assembly whose attribute 8883 names
// that instance.
void build_assembly_sample(Test_block& block) {
  block.add(GCO_DESIGN);
  const Bracket_ids bracket = add_bracket(block);
  const double move[3] = {10, 0, 0};
  const int instance = add_placement(block, bracket.bracket, 1.0, kIdentityPlacement, {move[0], move[1], move[2]});
  VXC_add_gco_data_tag(0, block.slots(), instance, CATUnicodeString("INST_1"));
  const int note = block.add(GCO_DIMENSION2, text_dimension(9, 0, {dim2_stxt_of("ASSY", 1)}, {15, 1, 2}));
  block.add_text(note, 8883, "INSTANCE", "INST_1");
}

// The block put into a .gco file in inches, and kept (GCV_WRITE_SAMPLES)
// or compared with the kept file.
void expect_kept(Test_block& block, const std::string& built, const std::string& kept_path) {
  const double kept = run_settings.units;
  run_settings.units = 25.4;
  const int put = put_gco(built.c_str(), 1, block.slots(), block.count());
  run_settings.units = kept;
  ASSERT_EQ(put, 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept_path, std::ios::binary) << read_whole_file(built);
  EXPECT_EQ(read_whole_file(built), read_whole_file(kept_path));
}

class Pmi_part_sample : public Gcv_test {};

TEST_F(Pmi_part_sample, kept_files_are_the_builders_blocks_in_inches) {
  Test_block block;
  build_sample(block);
  expect_kept(block, temp_path("pmi_part.gco"), sample_path());
  Test_block assembly;
  build_assembly_sample(assembly);
  expect_kept(assembly, temp_path("pmi_assembly.gco"), assembly_path());
}

TEST_F(Pmi_part_sample, written_with_publish_and_read_back) {
  Temp_folder folder;
  const std::string part = folder.path("p.CATPart"), log = folder.path("p.log");
  const Program_run written =
      run_program({GCV_CV5, sample_path(), part, "publish", "print_info"}, {{{"VXC_PROG_FILE", log}}, folder.path(), ""});
  const std::string progress = read_whole_file(log);
  ASSERT_EQ(written.status, 0) << written.out << written.err << progress;
  EXPECT_EQ(progress.find("Unprocessed entity"), std::string::npos) << progress;
  EXPECT_EQ(count_of(progress, std::regex("Info: Published [^\\n]+ as FACE_A\\n")), 1) << progress;
  EXPECT_NE(progress.find("Info: Created Axis "), std::string::npos) << progress;
  const Program_run report = run_program({CAA_DOC_REPORT, part});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(count_of(report.out, std::regex("\\nannotation [^\\n]* CATTPSText ")), 4) << report.out;
  // The texts: the second text's two annotations each its whole text with
  // one line feed, the first of them with the leader.
  EXPECT_EQ(count_of(report.out, std::regex(" text \"NOTE\" leaders 0\\n")), 1) << report.out;
  EXPECT_EQ(count_of(report.out, std::regex(" text \"ABC\\\\nD\" leaders 1\\n")), 1) << report.out;
  EXPECT_EQ(count_of(report.out, std::regex(" text \"ABC\\\\nD\" leaders 0\\n")), 1) << report.out;
  EXPECT_EQ(count_of(report.out, std::regex(" text \"A1\" leaders 0\\n")), 1) << report.out;
  // One set of anchor points, hidden; the axis system named and shown; the
  // publication pointing at the join through a connector.
  EXPECT_EQ(count_of(report.out, std::regex("object GSMTool [^\\n]* alias PMIPartPoints [^\\n]* show 0 ")), 1)
      << report.out;
  EXPECT_EQ(count_of(report.out, std::regex("object GSMTool [^\\n]* alias PMIPartPoints ")), 1) << report.out;
  EXPECT_EQ(count_of(report.out, std::regex("object AxisSystem [^\\n]* alias AXIS_1 [^\\n]* show 1 ")), 1)
      << report.out;
  EXPECT_EQ(count_of(report.out, std::regex("\\npublication FACE_A connector [^\\n]* to Join\\.[0-9]+\\n")), 1)
      << report.out;
  // Read back by cv5_gcv with "publish": the frame in millimetres and the
  // publication's name on the join's entity.
  const std::string gcv = folder.path("p.gcv");
  const Program_run read = run_program({CV5_GCV, part, gcv, "ascii", "read_part_pmi", "dont_read_stroked", "publish"},
                                       {{}, folder.path(), ""});
  ASSERT_TRUE(os_file_exists(gcv.c_str())) << read.out << read.err;
  EXPECT_NE(read_whole_file(gcv).find("FACE_A"), std::string::npos) << read_whole_file(gcv);
  EXPECT_EQ(count_of(read_whole_file(gcv), std::regex("\\n3,6,AXIS_1,25\\.4,50\\.8,76\\.(2|19999+)[0-9]*,1,1,1,1,0,0,0,1,0,0,0,1\\n")),
            1)
      << read_whole_file(gcv);
  // The read entry with "publish": the publication on the join's entity.
  const Program_run probe = run_program({CATIA5_PROBE, "read", part, "publish"}, {{}, folder.path(), ""});
  std::smatch tag;
  ASSERT_TRUE(std::regex_search(probe.out, tag, std::regex("attribute ([0-9]+) \"TAG\" \"OpenSolid [0-9]+\"\n")))
      << probe.out;
  EXPECT_EQ(count_of(probe.out, std::regex("attribute [0-9]+ \"PUBLISH\"")), 1) << probe.out;
  EXPECT_NE(probe.out.find("attribute " + tag[1].str() + " \"PUBLISH\" \"FACE_A\"\n"), std::string::npos) << probe.out;
  EXPECT_NE(probe.err.find("Info: Add Publish FACE_A to gco_id " + tag[1].str() + " OpenSolid"), std::string::npos)
      << probe.err;
}

}  // namespace

namespace {

// The product writer names the assembly's text as not written (its call of
// the assembly PMI writer is still to come): no entity passes silently.
// The assembly's text goes into the first part below the root that the
// pmi_mod_log list names (the instance it nominates, the bracket, is a
// product of no listed part); without a list, or with one naming no part
// of the assembly, it is named as not written.
TEST_F(Pmi_part_sample, the_assembly_text_goes_into_the_listed_part) {
  struct List_case {
    const char* name;
    const char* list;  // null: no list file
    int status;
    const char* line;
  };
  const std::vector<List_case> cases = {
      {"no list", nullptr, 1, "Error: Assembly PMI not processed - No parts available to create data\n"},
      {"no part of the assembly", ";Other;\n", 1,
       "Error: Assembly PMI not processed - No subordinate parts for Root Assembly\n"},
      {"the inner part", ";Inner;\n", 0, "Info: Using Part '"},
  };
  for (const List_case& c : cases) {
    SCOPED_TRACE(c.name);
    Temp_folder folder;
    const std::string product = folder.path("a.CATProduct"), log = folder.path("a.log");
    std::vector<std::string> argv = {GCV_CV5, assembly_path(), product};
    if (c.list) {
      std::ofstream(folder.path("list.txt")) << c.list;
      argv.insert(argv.end(), {"pmi_mod_log", folder.path("list.txt")});
    }
    const Program_run written = run_program(argv, {{{"VXC_PROG_FILE", log}}, folder.path(), ""});
    const std::string progress = read_whole_file(log);
    EXPECT_EQ(written.status, c.status) << written.out << written.err << progress;
    EXPECT_NE(progress.find(c.line), std::string::npos) << progress;
    const int named = count_of(progress, std::regex("Error: gco id [0-9]+ \\(Dimensions\\) not written : assembly PMI"));
    EXPECT_EQ(named, c.status == 0 ? 0 : 1) << progress;
    if (c.status != 0) continue;
    EXPECT_NE(progress.find("Info: Part '" + folder.path("Bracket") + "' nominated to support Assembly PMI for GCO ID"),
              std::string::npos)
        << progress;
    EXPECT_NE(progress.find("Info: Nominated part not available\n"), std::string::npos) << progress;
    const Program_run report = run_program({CAA_DOC_REPORT, folder.path("Inner.CATPart")});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(count_of(report.out, std::regex("\nannotation [^\n]* CATTPSText [^\n]* text \"ASSY\" ")), 1)
        << report.out;
    EXPECT_EQ(count_of(report.out, std::regex("object GSMTool [^\n]* alias PMIAssyPoints [^\n]* show 0 ")), 1)
        << report.out;
  }
}

}  // namespace
