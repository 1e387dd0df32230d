// The option table: golden tables of the CATIA V4 to NX program for a run
// with positional arguments only and for one with many keywords, the frame
// in its two forms, and the rows of other programs' families.
#include "runtime/options/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/catia5_handover.h"
#include "runtime/options/command_line.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/option_frame.h"
#include "runtime/options/option_services.h"
#include "tests/runtime/command_line_support.h"
#include "tests/runtime/xml_check.h"

namespace {
class Option_table_test : public Command_line_test {
 protected:
  // Parses a command line of the program, opens the progress file and
  // prints the program's table; returns the progress file's text.
  std::string table_for(Translator_program program, std::vector<std::string> args) {
    args.insert(args.begin(), program_deliverable(program));
    Argument_list list(args);
    std::string mask_file;
    testing::internal::CaptureStdout();
    int result = parse_command_line(program, list.argc(), list.argv(), mask_file);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    reset_entity_masks(program);
    open_progress();
    print_option_table(program, mask_file);
    return progress_text();
  }
};

const std::string frame_top =
    "\n  System Information   : " + running_system_name() + "\n"
    "\n"
    "+-----------------------------------------------------------------------+\n"
    "|     Print of Selected and Default Options                             |\n"
    "+-----------------------------------------------------------------------+\n"
    "| Option        | Value              | Description                      |\n"
    "+---------------+--------------------+----------------------------------+\n";
const std::string frame_end =
    "+---------------+--------------------+----------------------------------+\n\n";

// The lines of a progress text, each with its line end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size() - 1;
    lines.push_back(text.substr(at, end + 1 - at));
    at = end + 1;
  }
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

bool has_line(const std::string& text, const std::string& line) {
  return has_line(lines_of(text), line);
}

TEST_F(Option_table_test, PositionalArgumentsOnly) {
  const std::string expected =
      frame_top +
      "| concat_assy   | OFF                | Assy toplevel name NOT prefixed  |\n"
      "| delete_parts  | OFF                | Use pre-existing assembly parts  |\n"
      "| model         | 1                  | CATIA model number to process    |\n"
      "| show info     | ON                 | Display Comment page for model   |\n"
      "| read face col | ON                 | Use solide face colours          |\n"
      "| Pipelines     | UNGROUP            | Group pipeline segments in detail|\n"
      "| Axis Txt name | ON                 | Use name from Text ent not Axis  |\n"
      "| facet_colour  | OFF                | Read facet colour on SOLIDM's    |\n"
      "| poly_sol      | ON                 | Produce UG facetted solids       |\n"
      "| Heal UG bodies| 0.0095             | Tolerance for healing            |\n"
      "| keep bodies   | OFF                | Remove any extra sewn bodies     |\n"
      "| nocheck       | ON                 | Suppress Parasolid Checking      |\n"
      "| fix small feat| OFF (default)      | Don't fix small features in solid|\n"
      "| fix opensolid | OFF (default)      | Don't fix opensolids             |\n"
      "| pstolmodel    | 3                  | Tolerant Modelling factor        |\n"
      "| brep_prep     | ON                 | Prepare brep solids              |\n"
      "| pssew         | -1                 | Tolerance for Sewing failed brep |\n"
      "| PS fixup      | ON (default)       | Fix data for PS write            |\n"
      "| fix degen     | ON (default)       | Fix degenerate faces/edges       |\n"
      "| face_edge_tol |  0.0000060 Metres  | Face/edge creation tolerance val |\n"
      "| fix pdegen    | OFF (default)      | Dont fix partially degen surfaces|\n" +
      frame_end;
  EXPECT_EQ(table_for(Translator_program::catia4_to_nx, {"in.model", "out.prt"}), expected);
}

TEST_F(Option_table_test, ManyKeywords) {
  const std::string text = table_for(Translator_program::catia4_to_nx, {"in.model",
                                                                        "out.prt",
                                                                        "mask",
                                                                        "my.msk",
                                                                        "units",
                                                                        "inches",
                                                                        "from",
                                                                        "5",
                                                                        "scale",
                                                                        "500",
                                                                        "assoc",
                                                                        "smart",
                                                                        "csg_brep",
                                                                        "quiet",
                                                                        "confirm",
                                                                        "3",
                                                                        "max_nerr",
                                                                        "10",
                                                                        "concat_assy",
                                                                        "search_path",
                                                                        "/data/parts",
                                                                        "analyse",
                                                                        "0.5",
                                                                        "surf_check",
                                                                        "surf_check_diags",
                                                                        "surf_check_tol",
                                                                        "0.01",
                                                                        "base_layer",
                                                                        "7",
                                                                        "progress_bar",
                                                                        "entity_colour",
                                                                        "10",
                                                                        "20",
                                                                        "30",
                                                                        "model",
                                                                        "2",
                                                                        "cvm",
                                                                        "view",
                                                                        "debug_level",
                                                                        "3",
                                                                        "group_pipes",
                                                                        "use_axs_name",
                                                                        "facet_colour",
                                                                        "psver",
                                                                        "26",
                                                                        "nopstolmodel",
                                                                        "sew_increm",
                                                                        "4",
                                                                        "no_brep_prep",
                                                                        "no_fix_degen",
                                                                        "fix_pdegen",
                                                                        "seed",
                                                                        "seed.prt",
                                                                        "assy_ref_set",
                                                                        "REF1",
                                                                        "no_heal_ug",
                                                                        "write_attrs_all",
                                                                        "soltol",
                                                                        "0.2"});
  const std::string expected =
      frame_top +
      "| mask          | my.msk                                                |\n"
      "| from          | 5                  | GCO id to start output from      |\n"
      "| units         | 25.4               | Units Factor (1.0 = mm.)         |\n"
      "| scale         | 500                | Scale Factor (Default 1000)      |\n"
      "| assoc         | ON                 | Produce Associative Dimensions   |\n"
      "| smart solids  | ON                 | Feature processing enabled       |\n"
      "| Brep back-up  | ON                 | Breps created as back-up for CSG |\n"
      "| quiet         | ON                 | Suppress selective screen output |\n"
      "| confirm       | ON                 | Create file containing exit code |\n"
      "| max no. err's | 10                 | Maximnum number of err's         |\n"
      "| concat_assy   | ON                 | Assy toplevel name prefixed      |\n"
      "| delete_parts  | OFF                | Use pre-existing assembly parts  |\n"
      "| search_path   | /data/parts                                           |\n"
      "| analyse option| ON                 | Perform quality checks on solids |\n"
      "| analyse tol   | 0.5                | Upper limit for gaps             |\n"
      "|               |                    | Lower limit for entity magnitude |\n"
      "| Surf_Check    | ON                 | Check accuracy of points stored  |\n"
      "|               |                    | on original surfaces against new |\n"
      "|Surf_Check Info| ON                 | Summary Surf Check Report        |\n"
      "| Surf_Check_Tol| 0.01               | Surf Checking tolerance          |\n"
      "| Base Layer    | 7                  | Out of range layers to base lay  |\n"
      "| Progress Bar  | ON                 | Output progress bar data         |\n"
      "| entity colour | 10  20  30         | Colour all entities              |\n"
      "| model         | 2                  | CATIA model number to process    |\n"
      "| debug_level   | 3                  | Level of Debugging Messages      |\n"
      "| cvm           | 4                  | View Colour Visualization Mode   |\n"
      "| show info     | ON                 | Display Comment page for model   |\n"
      "| read face col | ON                 | Use solide face colours          |\n"
      "| Pipelines     | group_pipes        | Maintain pipe groups             |\n"
      "| Axis Txt name | OFF                | Use name from Axis not Text ent  |\n"
      "| facet_colour  | ON                 | Read facet colour on SOLIDM's    |\n"
      "| poly_sol      | ON                 | Produce UG facetted solids       |\n"
      "| seed part     | seed.prt                                              |\n"
      "| wr_attrs      | ON                 | Write all attributes to UG       |\n"
      "| assy_ref_set  | REF1               | Reference Set used for assemblies|\n"
      "| Heal UG bodies| OFF                | Don't try and heal UG bodies     |\n"
      "| keep bodies   | OFF                | Remove any extra sewn bodies     |\n"
      "| nocheck       | ON                 | Suppress Parasolid Checking      |\n"
      "| fix small feat| OFF (default)      | Don't fix small features in solid|\n"
      "| fix opensolid | OFF (default)      | Don't fix opensolids             |\n"
      "| pstolmodel    | OFF                | Suppress Tolerant Modelling      |\n"
      "| sew_increm    | 4                  | Incremental sewing specified     |\n"
      "| no_brep_prep  | ON                 | Do not prepare brep solids       |\n"
      "| psver         | 26.0               | Parasolid transmit file version  |\n"
      "| pssew         | -1                 | Tolerance for Sewing failed brep |\n"
      "| PS fixup      | ON (default)       | Fix data for PS write            |\n"
      "| fix degen     | OFF                | Don't fix degenerate faces/edges |\n"
      "| face_edge_tol |  0.0000060 Metres  | Face/edge creation tolerance val |\n"
      "| fix pdegen    | ON                 | Fix partially degen surfaces     |\n" +
      frame_end;
  EXPECT_EQ(text, expected);
}

TEST_F(Option_table_test, MaskTableFollowsTheMaskRow) {
  const std::vector<std::string> lines =
      lines_of(table_for(Translator_program::catia4_to_nx,
                         {"in.model", "out.prt", "print_mask_layer", "mask", "a.msk"}));
  ASSERT_GT(lines.size(), 9u);
  EXPECT_EQ(lines[8],
            "| mask          | a.msk                                                 |\n");
  EXPECT_EQ(lines[9],
            "+-Mask-Entity---+-Mask-State---------+----------------------------------+\n");
  EXPECT_TRUE(has_line(
      lines, "| Solid         | OFF                |                                  |\n"));
  EXPECT_TRUE(has_line(
      lines, "| Layer 1000-1025 | 1 1 1 1 1.1 1 1 1 1.1 1 1 1 1.1 1 1 1 1.1 1 1 1 1     |\n"));
}

TEST_F(Option_table_test, NoOptionsSuppressesTheTable) {
  // Only the system information line, which goes through the info channel.
  EXPECT_EQ(table_for(Translator_program::catia4_to_nx, {"in.model", "out.prt", "nooptions"}),
            "\n  System Information   : " + running_system_name() + "\n");
}

TEST_F(Option_table_test, XmlForm) {
  static std::vector<int> states;
  states.clear();
  option_services.print_catia4_set_tag_masks = [] { states.push_back(xml_section_state); };
  table_for(Translator_program::catia4_to_gco, {"in.model", "out.gco", "progress_xml"});
  option_services = Option_services{};
  EXPECT_EQ(states, std::vector<int>{XML_SECTION_OPTIONS});
  EXPECT_EQ(xml_section_state, XML_SECTION_NONE);
  close_progress_xml();
  const std::string text = progress_text();
  close_progress_file();

  const Xml_check xml = check_xml_file(progress_file_path);
  EXPECT_EQ(xml.errors, "");
  EXPECT_EQ(xml.root, "vx_progress");
  EXPECT_EQ(xml.children, std::vector<std::string>{"vx_options"});
  EXPECT_NE(text.find("<vx_options Description=\"Print of Selected and Default Options\">\n"),
            std::string::npos);
  // The value column keeps the blanks that pad it.
  EXPECT_NE(text.find("<vx_opt Name=\" model         \"  Description=\" CATIA model number to "
                      "process    \"> 1" +
                      std::string(18, ' ') + "</vx_opt>\n"),
            std::string::npos);
  EXPECT_EQ(text.find("+-----"), std::string::npos);
}

TEST_F(Option_table_test, RowsOfOtherFamilies) {
  struct Row_case {
    const char* name;
    Translator_program program;
    std::vector<std::string> args;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::vector<Row_case> cases = {
      {"partially degenerate row follows its own setting",
       Translator_program::gco_to_parasolid,
       {"in.gco", "out.x_t", "no_fix_degen", "fix_pdegen"},
       {"| fix degen     | OFF                | Don't fix degenerate faces/edges |\n",
        "| fix pdegen    | ON                 | Fix partially degen surfaces     |\n"},
       {}},
      {"psver 261",
       Translator_program::gco_to_parasolid,
       {"in.gco", "out.x_t", "psver", "261"},
       {"| psver         | 26.1               | Parasolid transmit file version  |\n"},
       {}},
      {"facetting rows in the GCO to CATIA V4 table",
       Translator_program::gco_to_catia4,
       {"in.gco", "out.model", "TITLE", "soltol", "0.2", "noforce"},
       {"| soltol        | 0.2                | Tolerance for Solid Facetting    |\n",
        "| force_cont    | OFF                | Do NOT Force Continuity for facet|\n"},
       {}},
      {"facetting rows not in the CATIA V4 to NX table",
       Translator_program::catia4_to_nx,
       {"in.model", "out.prt", "soltol", "0.2"},
       {},
       {"| soltol        | 0.2                | Tolerance for Solid Facetting    |\n"}},
      {"CATIA V4 writer",
       Translator_program::gco_to_catia4,
       {"in.gco", "out.model", "TITLE", "thickness", "5", "mdim", "25", "inch", "session",
        "catia_v3", "point_type", "star", "no_skins"},
       {"| file type     | session            | Produce a CATIA sessions file    |\n",
        "| catiav3       | ON                 | Produce a CATIA V3 model         |\n",
        "| mdim          | 25      inches     | Model Dimension Value            |\n",
        "| Skin Create   | Off                | Create *FAC for open solids      |\n",
        "| Point type    | * Star             |\n",
        "| Thickness     | 0.5                | Thickness                        |\n",
        "| mvs           | OFF                | Produce a UNIX (AIX) CATIA model |\n"},
       {"| file type     | model              | Produce a CATIA model            |\n"}},
      {"CATIA V4 session with its DSNAME",
       Translator_program::gco_to_catia4,
       {"in.gco", "out.model", "TITLE", "session", "/tmp/SESSION1", "tidy"},
       {"| file type     | session            | Produce a CATIA sessions file    |\n",
        "| session DSNAME| /tmp/SESSION1                                         |\n"},
       {"| file type     | model              | Produce a CATIA model            |\n"}},
      {"CATIA V4 session without a DSNAME: the next keyword is not one",
       Translator_program::gco_to_catia4,
       {"in.gco", "out.model", "TITLE", "session", "tidy", "mvs"},
       {"| file type     | session            | Produce a CATIA sessions file    |\n",
        "| mvs           | ON                 | Produce a Mainframe (MVS) model  |\n"},
       {"| session DSNAME| tidy                                                  |\n"}},
      {"NX reader with PMI and views",
       Translator_program::nx_to_gco,
       {"in.prt", "out.gco", "read_pmi", "trim_section_bodies", "fit_view", "no_ref_set",
        "ref_sets", "A|B", "binary"},
       {"| PMI Read      | Rendered           | Read PMI as rendered             |\n",
        "| Xsec body trim| ON                 | Sectioned bodies trimmed         |\n",
        "| Xsec body keep| OFF                | Sectioned bodies removed         |\n",
        "| Read Views    | ON                 | Read 3D views                    |\n",
        "| Fit View      | ON                 | Fit the View before read         |\n",
        "| ref_sets      | ON                 | Named reference set processing   |\n",
        "| binary        | ON                 | Produce BINARY GCO file          |\n"},
       {"| Read Views    | OFF                | No reading of 3D views           |\n"}},
      {"NX reader without views",
       Translator_program::nx_to_gco,
       {"in.prt", "out.gco", "trim_section_bodies"},
       {"| Read Views    | OFF                | No reading of 3D views           |\n",
        "| read_blank    | OFF                | NO Reading of blanked entities   |\n",
        "| Part Layers   | ON                 | Read only ents on visible layers |\n"},
       {"| Xsec body trim| ON                 | Sectioned bodies trimmed         |\n",
        "| Fit View Saved| ON                 | Fit the View As Saved before read|\n"}},
      {"JT writer",
       Translator_program::gco_to_jt,
       {"in.gco", "jtver", "9.5", "no_fixup", "max_shape_size", "5000", "cad_prop_map_file",
        "props.map"},
       {"| jtFileVersion |  9.0               | JT file version                  |\n",
        "| no_fixup      | ON                 | All JT fixup phases disabled     |\n",
        "| Max Shape Size| 5000               | Max JT Shape size (in triangles) |\n",
        "| name root node| OFF                | Name root node from output file  |\n",
        "| Prop Map file | props.map                                             |\n",
        "| nocheck       | ON                 | Suppress Parasolid Checking      |\n"},
       {}},
      {"JT rows that follow the setting's value",
       Translator_program::gco_to_jt,
       {"in.gco", "instance_output", "plmxml_only"},
       {"|instance_output| NOT YET SUPPORTED  | Duplicate Instances->unique parts|\n",
        "| PLMXML Only   | ON                 | Write PLMXML assy file (no JT)   |\n",
        "| xt_brep       | ON                 | Parasolid brep data (direct).    |\n"},
       {"|instance_output| ON                 | Duplicate Instances->unique parts|\n",
        "| Write PLMXML  | ON                 | Also write PLMXML assembly file  |\n"}},
      {"JT rows of the other values",
       Translator_program::gco_to_jt,
       {"in.gco", "vx_rwc_5626_instance_output", "write_plmxml", "jt_brep"},
       {"|instance_output| ON                 | Duplicate Instances->unique parts|\n",
        "| Write PLMXML  | ON                 | Also write PLMXML assembly file  |\n",
        "| jt_brep       | ON                 | Output JT brep data.             |\n"},
       {"| xt_brep       | ON                 | Parasolid brep data (direct).    |\n"}},
  };
  for (const Row_case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    const std::string text = table_for(c.program, c.args);
    for (const std::string& line : c.present) EXPECT_TRUE(has_line(text, line)) << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(has_line(text, line)) << line;
    close_progress_file();
  }
}

class Row_printing_options : public Catia5_handover {
 public:
  int rows = 0;
  void set_defaults() override {}
  void set_option(int, int) override {}
  void process_args(int, char**, int) override {}
  void print_rows() override {
    ++rows;
    option_line("| catia5 option | ON                 | From the option object           |\n");
  }
  void print_help() override {}
  void print_usage(const char*) override {}
  int read_config_file(std::string&, const char*, std::vector<std::string>&) override { return 0; }
};

TEST_F(Option_table_test, CatiaV5OptionRowsTakeTheirPlace) {
  Row_printing_options options;
  open_progress();
  print_option_table(Translator_program::nx_to_catia5, "", &options);
  EXPECT_EQ(options.rows, 1);
  const std::vector<std::string> lines = lines_of(progress_text());
  ASSERT_GE(lines.size(), 3u);
  // The write options close the table: after the NX reader rows, before the
  // closing rule.
  EXPECT_EQ(lines[lines.size() - 3],
            "| catia5 option | ON                 | From the option object           |\n");
  EXPECT_EQ(lines[lines.size() - 4],
            "| ditto         | ON                 | Read Assembly Structure          |\n");
}
}  // namespace
