// Command lines and the settings they leave: a table of cases, each with the
// program, its arguments, what the parser says on standard output, its
// result and the settings to look at.
#include "runtime/options/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/core/confirm.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/catia5_handover.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/option_services.h"
#include "runtime/options/program.h"
#include "tests/runtime/command_line_support.h"

namespace {
// Runs the command-line parser on argument lists and compares its result, its standard output and
// the global settings it leaves behind. Most tests are tables: run_cases resets the run state,
// parse builds the list and captures the output, and the check of the row then reads the globals
// through S and P. Because the settings are global, a check has to run before the next reset or
// parse. The later tests go beyond the tables, to environment variables, prepared lists,
// configuration files and the JT writer.
const Run_settings& S = run_settings;
const Progress_switches& P = progress_switches;

// The last two members have defaults, so a row that succeeds silently can stop after its check.
// They are still compared: a stray message fails such a row, because its expected output is the
// empty text.
struct Line_case {
  const char* name;
  Translator_program program;
  std::vector<std::string> args;  // after the program name
  std::function<void()> check;
  std::string output = "";  // everything the parse prints
  int result = 0;
};

// Holds what the parser hands back directly; everything else it decides is read from the global
// settings.
struct Parse_outcome {
  int result;
  std::string output;
  std::string mask_file;
};

// Takes the arguments by value because it may put the program name in front of them. The result is
// the parser's own return value, which can be 0 even when run_status reports an error, so tests
// look at the two separately.
Parse_outcome parse(Translator_program program, std::vector<std::string> args) {
  // The programs that prepare their own list parse it from the input file
  // on, as their argument routine builds it.
  const bool prepared = program == Translator_program::gco_to_nx || program == Translator_program::nx_to_gco;
  // Other programs receive a usual argv, with their own name at index 0 and the input file at
  // index 1.
  if (!prepared) args.insert(args.begin(), program_deliverable(program));
  Argument_list list(args);
  // Starts non-empty so that a test finding an empty mask file knows that the parser cleared it.
  std::string mask_file = "left over";
  // The capture spans just the parser call, so the text compared is exactly what the parser
  // printed.
  testing::internal::CaptureStdout();
  int result = parse_command_line(program, list.argc(), list.argv(), mask_file);
  std::string output = testing::internal::GetCapturedStdout();
  return {result, output, mask_file};
}

// Runs every row even after a failed one, since the expectations do not stop the loop; the trace
// puts the name of the row into the failure message.
void run_cases(const std::vector<Line_case>& cases) {
  for (const Line_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset a row could pass on a setting that an earlier row left behind.
    reset_run_state();
    Parse_outcome out = parse(c.program, c.args);
    EXPECT_EQ(out.result, c.result);
    EXPECT_EQ(out.output, c.output);
    // Reads the globals while they still hold the outcome of this row.
    c.check();
  }
}

// Short names keep the table rows readable. The first two programs differ in their positional
// arguments: cvfil takes two, cvdat takes a title as a third.
constexpr Translator_program cvfil = Translator_program::catia4_to_nx;
constexpr Translator_program cvdat = Translator_program::nx_to_catia4;
constexpr Translator_program nx_gco = Translator_program::nx_to_gco;
const std::vector<std::string> files = {"in.model", "out.prt"};

// Puts the keywords after the two file names, where the parser starts to look for them.
std::vector<std::string> cvfil_line(std::vector<std::string> keywords) {
  std::vector<std::string> args = files;
  args.insert(args.end(), keywords.begin(), keywords.end());
  return args;
}

// Supplies the title as well; without it the first keyword would be taken as the title.
std::vector<std::string> cvdat_line(std::vector<std::string> keywords) {
  std::vector<std::string> args = {"in.prt", "out.model", "TITLE"};
  args.insert(args.end(), keywords.begin(), keywords.end());
  return args;
}

// The setting is the length of one unit in millimetres, so inches give 25.4 and yards 914.4, and a
// plain number is used as it is. Words count in all lower case or all capitals, but not mixed. A
// refused value leaves the default of 1.0.
TEST_F(Command_line_test, UnitsWordsAndNumbers) {
  run_cases({
      {"mm", cvfil, cvfil_line({"units", "mm"}), [] { EXPECT_EQ(S.units, 1.0); }},
      {"number", cvfil, cvfil_line({"units", "25.4"}), [] { EXPECT_EQ(S.units, 25.4); }},
      {"feet in capitals", cvfil, cvfil_line({"units", "FEET"}), [] { EXPECT_EQ(S.units, 304.8); }},
      {"keyword in capitals", cvfil, cvfil_line({"UNITS", "inches"}),
       [] { EXPECT_EQ(S.units, 25.4); }},
      {"other spelling, metres", cvfil, cvfil_line({"unit", "m"}),
       [] { EXPECT_EQ(S.units, 1000.0); }},
      {"yards", cvfil, cvfil_line({"units", "yards"}), [] { EXPECT_EQ(S.units, 914.4); }},
      {"mixed case word", cvfil, cvfil_line({"units", "Feet"}), [] { EXPECT_EQ(S.units, 1.0); },
       "Error - Units value invalid - Feet\n"},
      {"zero", cvfil, cvfil_line({"units", "0"}), [] { EXPECT_EQ(S.units, 1.0); },
       "Error - Units value invalid - 0\n"},
      {"refused value is examined next", cvfil, cvfil_line({"units", "quiet"}),
       [] {
         // The refused value is not used up: "quiet" fails as a unit, is reported, and then still
         // works as a keyword.
         EXPECT_EQ(S.units, 1.0);
         EXPECT_EQ(S.quiet, 1);
       },
       "Error - Units value invalid - quiet\n"},
      {"last", cvfil, cvfil_line({"units"}),
       [] {
         // A missing value marks the run as failed through run_status, while the parse itself
         // still returns 0.
         EXPECT_EQ(S.units, 1.0);
         EXPECT_EQ(run_status, 1);
       },
       "Error - Units option specified but no value supplied\n"},
  });
}

// The level and the debug channel are separate settings. A level switches the channel on, but the
// channel can be switched on or off without touching the level.
TEST_F(Command_line_test, DebugLevelWithAndWithoutValue) {
  run_cases({
      {"value", cvfil, cvfil_line({"debug_level", "5"}),
       [] {
         // One keyword changes both settings.
         EXPECT_EQ(S.debug_level, 5);
         EXPECT_EQ(P.debug, 1);
       }},
      {"capitals", cvfil, cvfil_line({"DEBUG_LEVEL", "3"}), [] { EXPECT_EQ(S.debug_level, 3); }},
      {"last", cvfil, cvfil_line({"debug_level"}),
       [] {
         // Unlike units, a missing level is no error: 10 is assumed, a notice is printed and
         // run_status stays 0.
         EXPECT_EQ(S.debug_level, 10);
         EXPECT_EQ(P.debug, 1);
         EXPECT_EQ(run_status, 0);
       },
       "  DEBUG_LEVEL option specified with no number\n  Default level 10 assumed\n"},
      {"no number: level 10, the argument is examined next", cvfil,
       cvfil_line({"debug_level", "noheader"}),
       [] {
         // "noheader" is not a number, so the level falls back to 10 and the word is examined as a
         // keyword of its own, without a message.
         EXPECT_EQ(S.debug_level, 10);
         EXPECT_EQ(P.header, 0);
       }},
      {"zero", cvfil, cvfil_line({"debug_level", "0"}), [] { EXPECT_EQ(S.debug_level, 10); },
       "Warning - value '0' of 'debug_level' refused\n"},
      {"debug channel alone", cvfil, cvfil_line({"debug"}),
       [] {
         // The plain keyword opens the channel and leaves the level at 0.
         EXPECT_EQ(P.debug, 1);
         EXPECT_EQ(S.debug_level, 0);
       }},
      {"nodebug keeps the level", cvfil, cvfil_line({"debug_level", "5", "nodebug"}),
       [] {
         // Closes the channel again but keeps the 5 given before, so the level alone does not tell
         // whether debug output is on.
         EXPECT_EQ(P.debug, 0);
         EXPECT_EQ(S.debug_level, 5);
       }},
      {"not a keyword of the GCO to Parasolid program", Translator_program::gco_to_parasolid,
       cvfil_line({"debug_level", "5"}), [] { EXPECT_EQ(S.debug_level, 0); },
       "Warning - unknown argument 'debug_level' ignored\nWarning - unknown argument '5' ignored\n"},
  });
}

// An argument after confirm is always taken as its value, and a value that gives no usable number
// counts as 1. For "5x" the leading 5 is used, yet the value is still named in a warning because
// of its tail. Contrast debug_level, which leaves a word to be examined as a keyword.
TEST_F(Command_line_test, ConfirmWithAndWithoutNumber) {
  run_cases({
      {"number", cvfil, cvfil_line({"confirm", "4"}), [] { EXPECT_EQ(confirm_number, 4); }},
      {"capitals", cvfil, cvfil_line({"CONFIRM", "7"}), [] { EXPECT_EQ(confirm_number, 7); }},
      {"last", cvfil, cvfil_line({"confirm"}), [] { EXPECT_EQ(confirm_number, 1); }},
      {"zero", cvfil, cvfil_line({"confirm", "0"}), [] { EXPECT_EQ(confirm_number, 1); },
       "Warning - value '0' of 'confirm' refused\n"},
      {"a number with a tail", cvfil, cvfil_line({"confirm", "5x"}), [] { EXPECT_EQ(confirm_number, 5); },
       "Warning - value '5x' of 'confirm' refused\n"},
      {"a word is taken as the number, and later groups still see it", cvfil,
       cvfil_line({"confirm", "noheader"}),
       [] {
         // No warning appears here because a later group of keywords recognizes "noheader" and
         // acts on it.
         EXPECT_EQ(confirm_number, 1);
         EXPECT_EQ(P.header, 0);
       }},
      {"taken value is not a common keyword any more, and is named", cvfil, cvfil_line({"confirm", "quiet"}),
       [] {
         // "quiet" belongs to the common keywords, which no longer see a value that confirm has
         // taken, so it has no effect and is reported.
         EXPECT_EQ(confirm_number, 1);
         EXPECT_EQ(S.quiet, 0);
       },
       "Warning - value 'quiet' of 'confirm' refused\n"},
      {"the keyword it swallows is named", nx_gco, {"in.prt", "out.gco", "confirm", "progress_file", "p.log"},
       [] {
         // Taking "progress_file" as the number leaves its file name without a keyword, so "p.log"
         // is reported as unknown and the progress path is not changed.
         EXPECT_EQ(confirm_number, 1);
         EXPECT_STRNE(progress_file_path, "p.log");
       },
       "Warning - value 'progress_file' of 'confirm' refused\nWarning - unknown argument 'p.log' ignored\n"},
  });
}

// Most keywords here match in all lower case or all capitals, but some have fixed spellings, and a
// few match by prefix: group_pipesXYZ works where entity_listXYZ does not. An unknown keyword does
// not take its value along, so ASSEMBLY_INFO_FILE and a.txt each get a warning. DXN_PREP takes the
// argument after it as a value, which is why GCV_PREP is named as refused.
TEST_F(Command_line_test, CaseOfKeywords) {
  run_cases({
      {"lower", cvfil, cvfil_line({"quiet"}), [] { EXPECT_EQ(S.quiet, 1); }},
      {"capitals", cvfil, cvfil_line({"QUIET"}), [] { EXPECT_EQ(S.quiet, 1); }},
      {"mixed case is unknown", cvfil, cvfil_line({"Quiet"}), [] { EXPECT_EQ(S.quiet, 0); },
       "Warning - unknown argument 'Quiet' ignored\n"},
      {"the later keyword wins", cvfil, cvfil_line({"quiet", "VERBOSE"}),
       [] { EXPECT_EQ(S.quiet, 0); }},
      {"lower case only", cvfil,
       cvfil_line({"ASSEMBLY_INFO_FILE", "a.txt", "assembly_info_file", "b.txt"}),
       [] { EXPECT_EQ(S.assembly_info_file, "b.txt"); },
       "Warning - unknown argument 'ASSEMBLY_INFO_FILE' ignored\nWarning - unknown argument 'a.txt' ignored\n"},
      {"capitals of a lower-case-only keyword", cvfil, cvfil_line({"ASSEMBLY_INFO_FILE", "a.txt"}),
       [] { EXPECT_EQ(S.assembly_info_file, ""); },
       "Warning - unknown argument 'ASSEMBLY_INFO_FILE' ignored\nWarning - unknown argument 'a.txt' ignored\n"},
      {"exact spellings",
       Translator_program::nx_to_gco,
       {"in.prt", "out.gco", "DXN_PREP", "GCV_PREP"},
       [] { EXPECT_EQ(S.gcv_prep, 1); },
       "Warning - value 'GCV_PREP' of 'DXN_PREP' refused\n"},
      {"mixed spelling given in the table", cvdat, cvdat_line({"CHECK_stub"}),
       [] { EXPECT_EQ(S.nx_reader.check_stub, 1); }},
      {"prefix keyword", cvfil, cvfil_line({"group_pipesXYZ"}),
       [] { EXPECT_EQ(S.catia4_reader.pipelines, 2); }},
      {"no prefix matching elsewhere", cvfil, cvfil_line({"entity_listXYZ", "names.txt"}),
       [] { EXPECT_EQ(S.component_mode, 0); },
       "Warning - unknown argument 'entity_listXYZ' ignored\nWarning - unknown argument 'names.txt' ignored\n"},
  });
}

// Covers how many arguments each common keyword uses up and what it does when they are missing or
// bad. The messages are compared to the last character, and some of them end without a line break,
// so the next warning follows on the same line.
TEST_F(Command_line_test, CommonValuesAndMessages) {
  run_cases({
      {"from and to", cvfil, cvfil_line({"from", "12", "to", "40"}),
       [] {
         // Each keyword takes its own number, and neither limit affects the other.
         EXPECT_EQ(S.from_id, 12);
         EXPECT_EQ(S.to_id, 40);
       }},
      {"from last", cvfil, cvfil_line({"from"}), [] { EXPECT_EQ(run_status, 1); },
       "Error - FROM option specified but no value supplied\n"},
      {"from negative", cvfil, cvfil_line({"from", "-3"}),
       [] {
         // An invalid number is only reported: the limit stays at -1 and run_status at 0. A
         // missing number, in the row before, sets run_status to 1.
         EXPECT_EQ(S.from_id, -1);
         EXPECT_EQ(run_status, 0);
       },
       "Error - FROM parameter invalid - -3\n"},
      {"scale negative", cvfil, cvfil_line({"scale", "-5"}), [] { EXPECT_EQ(S.scale, 1000.0); },
       "Error - Scale value invalid - -5\n"},
      {"base_layer", cvfil, cvfil_line({"base_layer", "7", "cycle_layer"}),
       [] {
         // The value 7 is used up, so the switch after it is read as a keyword.
         EXPECT_EQ(S.base_layer, 7);
         EXPECT_EQ(S.cycle_layer, 1);
       }},
      {"mask last", cvfil, cvfil_line({"mask"}), [] { EXPECT_EQ(S.mask_file, ""); },
       "MASK option specified with no file defined\n"},
      {"component last, no line end", cvfil, cvfil_line({"subassy"}),
       [] { EXPECT_EQ(S.component_mode, 0); },
       "SUBASSY command line argument specified with no name - ignored"},
      {"components share one mode, the last wins", cvfil,
       cvfil_line({"component", "A", "entity_list", "ents.txt"}),
       [] {
         // These keywords write the same two settings, so "A" from component is gone once
         // entity_list has stored mode 4 and its file name.
         EXPECT_EQ(S.component_mode, 4);
         EXPECT_EQ(S.component_name, "ents.txt");
       }},
      {"entity_colour short of values", cvfil, cvfil_line({"entity_colour", "1", "2"}),
       [] { EXPECT_EQ(S.entity_colour[0], -1); },
       "ENTITY_COLOUR command line argument specified requires 3 integer args [0-255] - ignored"
       "Warning - unknown argument '1' ignored\nWarning - unknown argument '2' ignored\n"},
      {"entity_colour takes three", cvfil, cvfil_line({"entity_color", "10", "20", "30", "quiet"}),
       [] {
         // Exactly three numbers are used up and "quiet" is examined next. With only two, as in
         // the row before, none is used up, the colour stays at -1 and both numbers are reported
         // as unknown.
         EXPECT_EQ(S.entity_colour[0], 10);
         EXPECT_EQ(S.entity_colour[2], 30);
         EXPECT_EQ(S.quiet, 1);
       }},
      {"write_stroked_pmi", cvfil, cvfil_line({"write_stroked_pmi"}),
       [] {
         // Writing stroked PMI also turns on the two settings for stroking and PMI, so one keyword
         // has to leave all three on.
         EXPECT_EQ(S.stroke_pmi, 1);
         EXPECT_EQ(S.pp_pmi, 1);
         EXPECT_EQ(S.write_stroked_pmi, 1);
       }},
      {"smart_sketch turns smart on", cvfil, cvfil_line({"smart_sketch"}),
       [] { EXPECT_EQ(S.smart, 1); }},
      {"mprops code", cvfil, cvfil_line({"mprops", "assoc"}),
       [] {
         // The word after the keyword selects the stored code, and non_assoc has to stay off with
         // "assoc".
         EXPECT_EQ(S.mprops, 11295);
         EXPECT_EQ(S.non_assoc, 0);
       }},
      {"max_nerr always takes the next argument", cvfil, cvfil_line({"max_nerr", "quiet"}),
       [] {
         // The next argument is used up even when it is no number: "quiet" becomes 0 and does not
         // silence the run.
         EXPECT_EQ(S.max_nerr, 0);
         EXPECT_EQ(S.quiet, 0);
       }},
      {"simplify_solids", cvfil, cvfil_line({"simplify_solids", "0.5"}),
       [] {
         // The value 0.5 goes to the face tolerance, while the edge tolerance is 0.05; simplifying
         // is switched on as well.
         EXPECT_EQ(S.simplify_faces, 1);
         EXPECT_EQ(S.simplify_faces_tol, 0.5);
         EXPECT_EQ(S.simplify_edges_tol, 0.05);
       }},
      {"surf_check_diags twice and all", cvfil,
       cvfil_line({"surf_check_diags", "surf_chck_diags_all"}),
       [] { EXPECT_EQ(S.surf_check_diags, 3); }},
      {"analyse without tolerance", cvfil, cvfil_line({"analyse", "quiet"}),
       [] {
         // The tolerance is optional. "quiet" is no number, so the tolerance stays at -1.0 and the
         // word is examined as a keyword.
         EXPECT_EQ(S.analyse, 1);
         EXPECT_EQ(S.analyse_tol, -1.0);
         EXPECT_EQ(S.quiet, 1);
       }},
      {"equip_id is the input name", cvfil, cvfil_line({"equip_id"}),
       [] { EXPECT_EQ(S.equip_id, "in.model"); }},
  });
}

// These keywords are applied from left to right, so a later one overrides what an earlier one set,
// and a group switch such as noprogress can be followed by single exceptions.
TEST_F(Command_line_test, ProgressSwitchesAndFile) {
  run_cases({
      {"header then noheader", cvfil, cvfil_line({"header", "noheader"}),
       [] { EXPECT_EQ(P.header, 0); }},
      {"noprogress then header", cvfil, cvfil_line({"noprogress", "header"}),
       [] {
         // Only the header comes back; the other switches that noprogress cleared stay off.
         EXPECT_EQ(P.header, 1);
         EXPECT_EQ(P.footer, 0);
         EXPECT_EQ(P.errors, 0);
         EXPECT_EQ(P.read_ents, 0);
         EXPECT_EQ(P.options, 0);
       }},
      {"summary", cvfil, cvfil_line({"SUMMARY"}),
       [] {
         // The summary setting keeps the options report and drops information, warnings and entity
         // messages.
         EXPECT_EQ(P.options, 1);
         EXPECT_EQ(P.info, 0);
         EXPECT_EQ(P.warnings, 0);
         EXPECT_EQ(P.write_ents, 0);
       }},
      {"no_ent_messages", cvfil, cvfil_line({"no_ent_messages"}),
       [] {
         // Clears the general entity setting together with the read and write switches that depend
         // on the same choice.
         EXPECT_EQ(S.ent_messages, 0);
         EXPECT_EQ(P.read_ents, 0);
         EXPECT_EQ(P.write_ents, 0);
       }},
      {"progress file named like a keyword", cvfil,
       cvfil_line({"noheader", "progress_file", "header"}),
       [] {
         // The file name is also examined as a keyword: noheader sets the switch to 0, then the
         // name "header" sets it back to 1. Both effects have to stay.
         EXPECT_STREQ(progress_file_path, "header");
         EXPECT_EQ(P.header, 1);
       }},
      {"append", cvfil, cvfil_line({"append_progress_file", "/tmp/run.log"}),
       [] {
         // Stores the path as progress_file does and also asks for the file to be continued.
         EXPECT_STREQ(progress_file_path, "/tmp/run.log");
         EXPECT_EQ(progress_append, 1);
       }},
      {"progress file last", cvfil, cvfil_line({"progress_file"}), [] { EXPECT_EQ(run_status, 1); },
       "Error - 'progress_file' option specified but no filename supplied\n"},
      {"progress bar in capitals", cvfil, cvfil_line({"PROGRESS_BAR_WR"}),
       [] { EXPECT_EQ(P.progress_bar, 21); }},
      {"xml and classify", cvfil, cvfil_line({"progress_xml", "CLASSIFY", "noscreenprint"}),
       [] {
         // Independent switches given in either case do not disturb each other.
         EXPECT_EQ(P.xml, 1);
         EXPECT_EQ(P.classify, 1);
         EXPECT_EQ(P.screen_print, 0);
       }},
  });
}

// Covers values that are scaled, refused, defaulted or collected. A version below 100 is cut to
// its whole part and multiplied by ten, so 26 gives 260 and 27.9 gives 270, while 261 is kept. The
// huge values 1e14 and -1e300 have to be refused as numbers, since converting a double outside the
// range of int is undefined in C++.
TEST_F(Command_line_test, ReaderAndParasolidKeywords) {
  run_cases({
      {"psver 26", cvfil, cvfil_line({"psver", "26"}), [] { EXPECT_EQ(S.parasolid.psver, 260); }},
      {"psver 261", cvfil, cvfil_line({"PSVERSION", "261"}),
       [] { EXPECT_EQ(S.parasolid.psver, 261); }},
      {"psver 27.9", cvfil, cvfil_line({"psver", "27.9"}),
       [] { EXPECT_EQ(S.parasolid.psver, 270); }},
      {"psver 5 is refused and taken", cvfil, cvfil_line({"psver", "5", "quiet"}),
       [] {
         // The refused version is used up all the same, so "5" gets no second warning and "quiet"
         // still takes effect.
         EXPECT_EQ(S.parasolid.psver, 0);
         EXPECT_EQ(S.quiet, 1);
       },
       " INVALID Parasolid version supplied - ignored"},
      {"psver far beyond any int is refused", cvfil, cvfil_line({"psver", "1e14"}),
       [] { EXPECT_EQ(S.parasolid.psver, 0); }, " INVALID Parasolid version supplied - ignored"},
      {"psver far below zero is refused", cvfil, cvfil_line({"psver", "-1e300"}),
       [] { EXPECT_EQ(S.parasolid.psver, 0); }, " INVALID Parasolid version supplied - ignored"},
      {"cvm word", cvfil, cvfil_line({"cvm", "layer"}), [] { EXPECT_EQ(S.catia4_reader.cvm, 2); }},
      {"cvm above 4", cvfil, cvfil_line({"cvm", "3", "cvm", "7"}),
       [] { EXPECT_EQ(S.catia4_reader.cvm, 0); }},
      {"cvm keyword after it", cvfil, cvfil_line({"cvm", "view", "cvm", "quiet"}),
       [] {
         // The second cvm has no valid value and puts the setting back to 0, dropping "view"; the
         // word after it is then examined as a keyword. A number above 4 also gives 0.
         EXPECT_EQ(S.catia4_reader.cvm, 0);
         EXPECT_EQ(S.quiet, 1);
       }},
      {"cvm last", cvfil, cvfil_line({"cvm"}), [] { EXPECT_EQ(S.catia4_reader.cvm, 0); },
       "  CVM option specified with no argument\n  Default level 0 - assumed\n"},
      {"sew_increm 1", cvfil, cvfil_line({"sew_increm", "1"}),
       [] { EXPECT_EQ(S.parasolid.sew_increm, 0); }, "Warning - value '1' of 'sew_increm' refused\n"},
      {"sew_increm 4", cvfil, cvfil_line({"sew_increm", "4"}),
       [] { EXPECT_EQ(S.parasolid.sew_increm, 4); }},
      {"sew_increm last", cvfil, cvfil_line({"sew_increm", "4", "sew_increm"}),
       [] { EXPECT_EQ(S.parasolid.sew_increm, -1); }},
      {"pstolmodel without factor", cvfil, cvfil_line({"pstolmodel", "x"}),
       [] { EXPECT_EQ(S.parasolid.pstolmodel, 1); }, "Warning - value 'x' of 'pstolmodel' refused\n"},
      {"pstolmin missing", cvfil, cvfil_line({"pstolmin"}),
       [] { EXPECT_EQ(S.parasolid.pstolmin, 0.000005); }, "pstolmin value not defined\n"},
      {"model 0", cvfil, cvfil_line({"model", "0"}), [] { EXPECT_EQ(S.catia4_reader.model, 1); },
       "Warning - value '0' of 'model' refused\n"},
      {"model 3", cvfil, cvfil_line({"model", "3"}), [] { EXPECT_EQ(S.catia4_reader.model, 3); }},
      {"model last", cvfil, cvfil_line({"model"}), [] { EXPECT_EQ(S.catia4_reader.model, 1); },
       "  MODEL option specified with no model number\n  Default model 1 assumed\n"},
      {"props is not the prop prefix", cvfil, cvfil_line({"props", "propsXYZ", "7"}),
       [] {
         // "props" matches as a whole word and leaves "propsXYZ" alone as a file name. That
         // argument then matches the prefix "prop" and takes the 7.
         EXPECT_EQ(S.catia4_reader.read_attr, 1);
         EXPECT_EQ(S.catia4_reader.props_file, "");
         EXPECT_EQ(S.catia4_reader.prop, 7);
       }},
      {"read_set names", cvfil, cvfil_line({"read_set", "PARTS", "read_set", "BOLTS"}),
       [] {
         // Repeating the keyword adds to the list in the order given, unlike the single-valued
         // settings where the last one wins.
         EXPECT_EQ(S.catia4_reader.read_sets, (std::vector<std::string>{"PARTS", "BOLTS"}));
       }},
      {"assy_ref_set of 31 characters", cvfil,
       cvfil_line({"assy_ref_set", std::string(31, 'R'), "quiet"}),
       [] {
         // Thirty characters are the limit. The name of 31 is used up and dropped, not shortened,
         // and "quiet" after it still works.
         EXPECT_EQ(S.nx_writer.assy_ref_set, "");
         EXPECT_EQ(S.quiet, 1);
       },
       "Error - Assembly reference set name more than 30 characters\n"},
      {"assy_ref_set last", cvfil, cvfil_line({"assy_ref_set"}),
       [] {
         // This omission raises run_error_flag but leaves run_status at 0, so a caller that tests
         // only the latter does not notice it.
         EXPECT_EQ(run_error_flag, 1);
         EXPECT_EQ(run_status, 0);
       },
       "Error - Assembly reference set option specified but no ref set supplied\n"},
      {"tfont_file", cvfil, cvfil_line({"tfont_file", "fonts.map"}),
       [] {
         // Mode 1 marks a font file named on the command line; the same file name from the
         // environment gives mode 2.
         EXPECT_EQ(S.nx_writer.tfont_mode, 1);
         EXPECT_EQ(S.nx_writer.tfont_file, "fonts.map");
       }},
      {"facetting keywords in the last group", cvfil, cvfil_line({"soltol", "-1"}),
       [] { EXPECT_EQ(S.facet.soltol, -1.0); }, "Invalid SOLTOL supplied\n"},
  });
}

// These settings depend on one another more than those above. Entity names must be read for
// use_tag to hold, and exploded views need the 3D views: read_exploded_views alone ends at 0,
// while read_pmi, which brings the views, ends at 1. A refused number falls back to the default,
// for example 61 for thickness leaves 2.
TEST_F(Command_line_test, NxReaderAndCatia4WriterKeywords) {
  run_cases({
      {"ref_sets refused while ref_set is on", cvdat, cvdat_line({"ref_sets", "A|B"}),
       [] {
         // The ref_set switch is on by default, so ref_sets is refused unless no_ref_set comes
         // first. The first choice made stays in force.
         EXPECT_TRUE(S.nx_reader.ref_sets.empty());
         EXPECT_EQ(S.nx_reader.ref_set, 1);
       },
       "REF_SET command line argument already set - 'ref_sets' arg ignored\n"
       "'ref_sets' & 'ref_set' args are mutually exclusive - first arg assumed\n"},
      {"ref_sets after no_ref_set", cvdat, cvdat_line({"no_ref_set", "ref_sets", "A|B"}),
       [] {
         // The bar separates the names, so "A|B" gives two entries.
         EXPECT_EQ(S.nx_reader.ref_sets, (std::vector<std::string>{"A", "B"}));
         EXPECT_EQ(S.nx_reader.ref_set, 0);
       }},
      {"ref_set after ref_sets", cvdat, cvdat_line({"no_ref_set", "ref_sets", "A", "ref_set"}),
       [] { EXPECT_EQ(S.nx_reader.ref_set, 0); },
       "REF_SETS command line argument already set - 'ref_set' arg ignored\n"
       "'ref_sets' & 'ref_set' args are mutually exclusive - first arg assumed\n"},
      {"read_pmi turns views on", cvdat, cvdat_line({"read_gdt"}),
       [] {
         // The views are needed for the PMI, so asking for one brings the other.
         EXPECT_EQ(S.nx_reader.pmi_read, 2);
         EXPECT_EQ(S.nx_reader.read_views, 1);
       }},
      {"surf_tol", cvdat, cvdat_line({"surf_tol", "0.5"}),
       [] { EXPECT_EQ(S.nx_reader.surf_tol, 0.5); }, "surf_tol 0.500000\n"},
      {"surf_tol invalid", cvdat, cvdat_line({"SURFTOL", "-1"}),
       [] { EXPECT_EQ(S.nx_reader.surf_tol, 0.0); }, "Error - SURFTOL value invalid - -1\n"},
      {"surf_tol last", cvdat, cvdat_line({"surf_tol"}), [] { EXPECT_EQ(run_status, 1); },
       "Error - surf_tol option specified but no value supplied\n"},
      {"single_ref_set too long", cvdat, cvdat_line({"single_ref_set", std::string(31, 'S')}),
       [] { EXPECT_EQ(S.nx_reader.single_ref_set, ""); },
       "Error - Single reference set name more than 30 characters\n"},
      {"checksol", cvdat, cvdat_line({"checksol"}), [] { EXPECT_EQ(S.nx_reader.checksol, 1); },
       "checksol selected\n"},
      {"surface_isoparms_nu 150", cvdat, cvdat_line({"surface_isoparms_nu", "150"}),
       [] { EXPECT_EQ(S.catia4_writer.surface.isoparms_nu, 1); }, "Warning - value '150' of 'surface_isoparms_nu' refused\n"},
      {"surface_isoparms_nu 12", cvdat, cvdat_line({"surface_isoparms_nu", "12"}),
       [] { EXPECT_EQ(S.catia4_writer.surface.isoparms_nu, 12); }},
      {"thickness 61", cvdat, cvdat_line({"thickness", "61"}),
       [] { EXPECT_EQ(S.catia4_writer.thickness, 2); }, "Warning - value '61' of 'thickness' refused\n"},
      {"thickness 5", cvdat, cvdat_line({"thickness", "5"}),
       [] { EXPECT_EQ(S.catia4_writer.thickness, 5); }},
      {"point_type x", cvdat, cvdat_line({"point_type", "x"}),
       [] { EXPECT_EQ(S.catia4_writer.point_type, 2); }},
      {"point_type cross", cvdat, cvdat_line({"point_type", "CROSS"}),
       [] { EXPECT_EQ(S.catia4_writer.point_type, 2); }},
      {"mdim in inches", cvdat, cvdat_line({"mdim", "25", "inch"}),
       [] {
         // Number and unit may be two arguments, as here with unit 2 for inches, or one, as in
         // "25mm" with unit 1.
         EXPECT_EQ(S.catia4_writer.mdim, 210797);
         EXPECT_EQ(S.catia4_writer.mdim_value, 25.0);
         EXPECT_EQ(S.catia4_writer.mdim_unit, 2);
       }},
      {"mdim in millimetres", cvdat, cvdat_line({"mdim", "25mm"}),
       [] { EXPECT_EQ(S.catia4_writer.mdim_unit, 1); }},
      {"catia_v3 with draft", cvdat, cvdat_line({"catia_v3", "draft"}),
       [] {
         // The two keywords conflict and V3 wins: drawings are deselected and a message says so.
         EXPECT_EQ(S.catia4_writer.catia_v3, 3697);
         EXPECT_EQ(S.draft_selection, 0);
       },
       "Incompatable arguments DRAFT and V3 used. Drawings will not be translated.\n"},
      {"vol_edge dotted", cvdat, cvdat_line({"vol_edge", "DOTTED"}),
       [] {
         // One word after the keyword both switches the edges on and selects their type.
         EXPECT_EQ(S.catia4_writer.volume.edge, 1);
         EXPECT_EQ(S.catia4_writer.volume.edge_type, 1);
       }},
      {"plane_boundary off", cvdat, cvdat_line({"plane_boundary", "off"}),
       [] { EXPECT_EQ(S.catia4_writer.plane.boundary, 0); }},
      {"surface_isoparms last", cvdat, cvdat_line({"surface_isoparms"}),
       [] { EXPECT_EQ(S.catia4_writer.surface.isoparms, 0); },
       "SURFACE ISOPARM DISPLAY TYPE option specified with no value\n"},
      {"kyv_options", cvdat, cvdat_line({"kyv_options"}),
       [] {
         // One keyword stands for three settings, so a change to any of them has to be checked
         // against this row.
         EXPECT_EQ(S.catia4_writer.draw_lines, 2);
         EXPECT_EQ(S.catia4_writer.draw_layer, 9);
         EXPECT_EQ(S.draft_selection, 2);
       }},
      {"draw_lines", cvdat, cvdat_line({"draw_lines"}), [] { EXPECT_EQ(S.catia4_writer.draw_lines, 1); }},
      {"draw_2d_lines splits drawing curves too", cvdat, cvdat_line({"draw_2d_lines"}),
       [] { EXPECT_EQ(S.catia4_writer.draw_lines, 2); }},
      {"version above 1.5", cvdat, cvdat_line({"version", "1.6"}),
       [] { EXPECT_EQ(S.catia4_writer.version, ""); }, "Error - Version value invalid - 1.6\n"},
      {"trim_face_surfs reaches both families", cvdat, cvdat_line({"no_trim_face_surfs"}),
       [] { EXPECT_EQ(S.trim_face_surfs, 0); }},
      {"tag names while entity names are read", cvdat, cvdat_line({"use_tag"}),
       [] { EXPECT_EQ(S.catia4_writer.use_tag, 1); }},
      {"no tag names without entity names", cvdat, cvdat_line({"use_tag", "no_read_name"}),
       [] { EXPECT_EQ(S.catia4_writer.use_tag, 0); }},
      {"tag names in the GCO to CATIA V4 program", Translator_program::gco_to_catia4,
       cvdat_line({"use_tag"}), [] { EXPECT_EQ(S.catia4_writer.use_tag, 1); }},
      {"exploded views only with the 3D views", cvdat, cvdat_line({"read_exploded_views"}),
       [] { EXPECT_EQ(S.nx_reader.read_exploded_views, 0); }},
      {"exploded views with the views of PMI", cvdat, cvdat_line({"read_pmi"}),
       [] { EXPECT_EQ(S.nx_reader.read_exploded_views, 1); }},
  });
}

// A value that is too long is neither stored nor shortened. The parse returns 1, but it still
// works through the rest of the line. The limits leave room for the terminating null: a progress
// path buffer of 2056 holds 2055 characters, and the row with one character less than the buffer
// size has to pass.
TEST_F(Command_line_test, ValuesLongerThanTheirFieldRefuseTheLine) {
  const std::string long_path(PROGRESS_PATH_SIZE, 'p');  // one more than fits
  run_cases({
      {"progress file", cvfil, cvfil_line({"progress_file", long_path, "quiet"}),
       [] {
         // The path stays empty, and "quiet" after the long value is still applied although the
         // line as a whole is refused.
         EXPECT_STREQ(progress_file_path, "");
         EXPECT_EQ(S.quiet, 1);
       },
       "Error - 'progress_file' value is 2056 characters long, at most 2055 are allowed\n", 1},
      {"progress file that fits", cvfil,
       cvfil_line({"progress_file", std::string(PROGRESS_PATH_SIZE - 1, 'p')}),
       [] { EXPECT_EQ(std::string(progress_file_path).size(), 2055u); }},
      {"environment file", cvfil, cvfil_line({"ENV_FILE", std::string(256, 'e')}),
       [] { EXPECT_EQ(S.env_file, ""); },
       "Error - 'ENV_FILE' value is 256 characters long, at most 255 are allowed\n", 1},
      {"text font file", cvfil, cvfil_line({"tfont_file", std::string(300, 'f')}),
       [] { EXPECT_EQ(S.nx_writer.tfont_mode, 0); },
       "Error - 'tfont_file' value is 300 characters long, at most 255 are allowed\n", 1},
      {"model title",
       cvdat,
       {"in.prt", "out.model", std::string(81, 'T')},
       [] {},
       "Error - 'CATIA title' value is 81 characters long, at most 80 are allowed\n",
       1},
  });
}

// Pins the defaults that the tables above rely on, such as units 1.0 and scale 1000.0. A confirm
// number of 0 means the keyword was absent, since a bare confirm gives 1.
TEST_F(Command_line_test, PositionalArgumentsOnly) {
  Parse_outcome out = parse(cvfil, files);
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.output, "");
  // The text that parse put there has been cleared.
  EXPECT_EQ(out.mask_file, "");
  EXPECT_EQ(S.units, 1.0);
  EXPECT_EQ(S.scale, 1000.0);
  EXPECT_EQ(confirm_number, 0);
  EXPECT_EQ(S.parasolid.pstolmodel, 3);
  EXPECT_EQ(P.header, 1);
  EXPECT_EQ(P.debug, 0);
}

// The program is recognized from the file name alone: a leading directory and a trailing ".exe"
// are ignored. The release part needs a known form, so "cvfil_re100" is accepted while "cvfil_ug"
// and "gcv_re1000", with four digits, are not.
TEST(Deliverables, ProgramKindOfEachName) {
  struct Name_case {
    const char* name;
    bool known;
    Translator_program program;
  };
  const std::vector<Name_case> cases = {
      {"cvfil_re100", true, Translator_program::catia4_to_nx},
      {"/opt/vx/bin/cvfil_ze90", true, Translator_program::catia4_to_nx},
      {"gcv_di85.exe", true, Translator_program::gco_to_nx},
      {"gcoxt24", true, Translator_program::gco_to_parasolid},
      {"ze90_cvdat", true, Translator_program::nx_to_catia4},
      {"di85_gcv", true, Translator_program::nx_to_gco},
      {"cv5_ze90", true, Translator_program::catia5_to_nx},
      {"re100_cv5", true, Translator_program::nx_to_catia5},
      {"gcv_cv5", true, Translator_program::gco_to_catia5},
      {"cvfil_ug", false, Translator_program::catia4_to_nx},
      {"gcv_re1000", false, Translator_program::catia4_to_nx},
  };
  for (const Name_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A starting value keeps the variable defined for names that are not recognized.
    Translator_program program = Translator_program::catia4_to_nx;
    EXPECT_EQ(program_of_deliverable(c.name, program), c.known);
    // For an unknown name only the return value matters; the program in such a row is a filler.
    if (c.known) {
      EXPECT_EQ(program, c.program);
    }
  }
  // The opposite direction, from program to name, which parse uses for index 0 of the list.
  EXPECT_STREQ(program_deliverable(Translator_program::gco_to_jt), "gcv_jt80");
}

// The count is checked for each program: one file is too few for cvfil, and two files without a
// title are too few for cvdat. The parse then prints the usage and returns 1.
TEST_F(Command_line_test, TooFewArgumentsPrintTheUsage) {
  Parse_outcome out = parse(cvfil, {"in.model"});
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.output, "  Usage - cvfil_re100 CATIA_FILE UG_file_name \n");
  out = parse(cvdat, {"in.prt", "out.model"});
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.output, "  Usage - re100_cvdat UG-FILE catia_file_name CATIA_TITLE \n");
}

// There is no reset between the two parses, so the parser itself has to restore the defaults,
// including the mask file that it returns separately.
TEST_F(Command_line_test, SecondParseStartsFromTheDefaults) {
  parse(cvfil, cvfil_line({"mask", "a.msk", "search_path", "/parts", "quiet"}));
  // Makes sure the first parse really changed something; otherwise the expectations below would
  // hold without any reset. It is an assertion because going on would prove nothing.
  ASSERT_EQ(S.search_path, "/parts");
  Parse_outcome out = parse(cvfil, files);
  EXPECT_EQ(out.mask_file, "");
  EXPECT_EQ(S.search_path, "");
  EXPECT_EQ(S.quiet, 0);
}

// The settings are built in layers: the preset in VX_PROGRESS, then the variables for single
// switches, then the keywords, each overriding the one before.
TEST_F(Command_line_test, ProgressEnvironmentAgainstKeywords) {
  struct Env_case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> variables;
    std::vector<std::string> keywords;
    std::function<void()> check;
  };
  // Values are compared in capitals only, so "on" and "none" change nothing and raise no error.
  const std::vector<Env_case> cases = {
      {"SUMMARY with info on",
       {{"VX_PROGRESS", "SUMMARY"}, {"VX_PROGRESS_MESSAGE_INFO", "ON"}},
       {},
       [] {
         // The preset turns information off and the single variable turns it on again, while the
         // other switches keep what the preset gave them.
         EXPECT_EQ(P.info, 1);
         EXPECT_EQ(P.warnings, 0);
         EXPECT_EQ(P.read_ents, 0);
       }},
      {"debug on in lower case changes nothing",
       {{"VX_PROGRESS_MESSAGE_DEBUG", "on"}},
       {},
       [] { EXPECT_EQ(P.debug, 0); }},
      {"NONE",
       {{"VX_PROGRESS", "NONE"}},
       {},
       [] {
         // The preset silences the messages and the options report but leaves screen printing on.
         EXPECT_EQ(P.header, 0);
         EXPECT_EQ(P.errors, 0);
         EXPECT_EQ(P.options, 0);
         EXPECT_EQ(P.screen_print, 1);
       }},
      {"a keyword beats the environment",
       {{"VX_PROGRESS", "NONE"}},
       {"header"},
       [] {
         // Only the switch named on the command line returns; the footer stays off as NONE left
         // it.
         EXPECT_EQ(P.header, 1);
         EXPECT_EQ(P.footer, 0);
       }},
      {"FULL keeps debug",
       {{"VX_PROGRESS", "FULL"}},
       {},
       [] {
         // FULL does not include the debug channel, which has to be asked for separately.
         EXPECT_EQ(P.info, 1);
         EXPECT_EQ(P.debug, 0);
       }},
      {"unknown preset", {{"VX_PROGRESS", "none"}}, {}, [] { EXPECT_EQ(P.header, 1); }},
      {"per-switch variables",
       {{"VX_PROGRESS_XML", "ON"}, {"VX_PROGRESS_OPTIONS", "OFF"}},
       {},
       [] {
         EXPECT_EQ(P.xml, 1);
         EXPECT_EQ(P.options, 0);
       }},
      {"text font file",
       {{"VX_TFONT_FILE", "/etc/fonts.map"}},
       {},
       [] {
         // Mode 2 tells a file from the environment apart from one given by keyword, which has
         // mode 1.
         EXPECT_EQ(S.nx_writer.tfont_mode, 2);
         EXPECT_EQ(S.nx_writer.tfont_file, "/etc/fonts.map");
       }},
  };
  for (const Env_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass of the loop, so its variables are restored before the next case sets its
    // own.
    Scoped_env set;
    for (auto [name, value] : c.variables) set.set(name, value);
    // The variables are already set here, and the parse that follows is the step that has to pick
    // them up.
    reset_run_state();
    EXPECT_EQ(parse(cvfil, cvfil_line(c.keywords)).result, 0);
    c.check();
  }
}

// For this program the variable is ignored: NONE would clear the header switch if it were read.
TEST_F(Command_line_test, ProgramsWithoutEnvironmentReading) {
  environment.set("VX_PROGRESS", "NONE");
  parse(Translator_program::catia4_to_gco, files);
  EXPECT_EQ(P.header, 1);
}

// The length limit holds for values from the environment too. The parse returns 1 and names the
// variable, and the font mode stays 0 as if no file had been given.
TEST_F(Command_line_test, TextFontVariableLongerThanItsField) {
  environment.set("VX_TFONT_FILE", std::string(256, 'f'));
  Parse_outcome out = parse(cvfil, files);
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.output,
            "Error - 'VX_TFONT_FILE' value is 256 characters long, at most 255 are allowed\n");
  EXPECT_EQ(S.nx_writer.tfont_mode, 0);
}

// The GCO to NX program parses a prepared list that starts at the input
// file, after its own reset and environment reading.
TEST_F(Command_line_test, PreparedListIsExaminedWhole) {
  // Has to be set before begin_command_line, which resets the settings and reads the environment
  // for this program.
  environment.set("VX_PROGRESS", "SUMMARY");
  ASSERT_TRUE(begin_command_line(Translator_program::gco_to_nx));
  // Shows that the preset was read before any argument was looked at.
  EXPECT_EQ(P.info, 0);
  // The input file is at index 0 here, because a prepared list has no program name in front.
  Argument_list list({"quiet", "out.prt", "mask", "m.msk", "poly_diags", "equip_id"});
  std::string mask_file;
  EXPECT_EQ(parse_command_line(Translator_program::gco_to_nx, list.argc(), list.argv(), mask_file),
            0);
  EXPECT_EQ(S.quiet, 1);  // the input file happens to be spelled like a keyword
  EXPECT_EQ(mask_file, "m.msk");
  EXPECT_EQ(S.nx_writer.poly_diags, 6297);
  // The identifier comes from the first entry of the list, which is the input file in this form.
  EXPECT_EQ(S.equip_id, "quiet");
  EXPECT_EQ(P.info, 0);  // no reset of its own
}

// A stand-in for the CATIA V5 library's option object that records what the
// parser asks of it and reads a configuration file of one argument a line.
class Recording_options : public Catia5_handover {
 public:
  // Each call is stored as one text with its arguments, so a single comparison of the list checks
  // order, number and values of the calls.
  std::vector<std::string> calls;
  // The arguments that the file is said to contain, one entry for each line.
  std::vector<std::string> config_lines;
  // What read_config_file returns: 0 for success, another value for a failure.
  int config_result = 0;

  void set_defaults() override { calls.push_back("defaults"); }
  void set_option(int slot, int value) override {
    calls.push_back("slot " + std::to_string(slot) + "=" + std::to_string(value));
  }
  // Records the arguments from index first on, so the text shows where the parser told the library
  // to start.
  void process_args(int argc, char** argv, int first) override {
    std::string c = "process";
    for (int i = first; i < argc; ++i) c += std::string(" ") + argv[i];
    calls.push_back(c);
  }
  void print_rows() override { calls.push_back("rows"); }
  void print_help() override { calls.push_back("help"); }
  void print_usage(const char* program) override {
    calls.push_back(std::string("usage ") + program);
  }
  // Changes the path so that a test can tell whether the parser keeps the name it passed or the
  // one it got back. The lines are added even when the result reports a failure, which lets a test
  // see that the parser then leaves them unused.
  int read_config_file(std::string& path, const char* mode,
                       std::vector<std::string>& args) override {
    calls.push_back("config " + path + " " + mode);
    path += ".resolved";
    args.insert(args.end(), config_lines.begin(), config_lines.end());
    return config_result;
  }
};

// Arguments from the file are applied before those of the command line, so a keyword typed by the
// user overrides the file.
TEST_F(Command_line_test, ConfigurationFileOfAFrontEnd) {
  Recording_options options;
  options.config_lines = {"units", "inches", "confirm", "3", "quiet"};
  // The file says inches and the line says mm, which makes the order of the two visible in
  // S.units.
  Argument_list list({"cv5_re100", "in.CATPart", "out.prt", "vx_cfile", "/cfg/run", "units", "mm"});
  std::string mask_file;
  testing::internal::CaptureStdout();
  int result = parse_command_line(Translator_program::catia5_to_nx, list.argc(), list.argv(),
                                  mask_file, options, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(S.units, 1.0);  // the command line comes after the file
  EXPECT_EQ(confirm_number, 3);
  EXPECT_EQ(S.quiet, 1);
  // The path as changed by the reader is the one that is kept.
  EXPECT_EQ(S.config_file, "/cfg/run.resolved");
  // Defaults and slots come before the file is read, then its arguments are processed, then the
  // command line. The last call starts at index 2, with the output file, since the program name
  // and input file come first.
  EXPECT_EQ(options.calls,
            (std::vector<std::string>{"defaults", "slot 36=1", "slot 94=0", "slot 140=1",
                                      "config /cfg/run y5", "process units inches confirm 3 quiet",
                                      "process out.prt vx_cfile /cfg/run units mm"}));
}

// A configuration file that cannot be read is reported but does not stop the run: its arguments
// are dropped, the rest of the command line is applied and the parse returns 0.
TEST_F(Command_line_test, ConfigurationFileThatFails) {
  Recording_options options;
  options.config_lines = {"quiet"};
  options.config_result = 103;
  // The keyword is given in capitals here and in lower case in the test before; both are accepted.
  Argument_list list({"gcv_cv5", "in.gco", "out.CATPart", "VX_CFILE", "/cfg/bad", "noheader"});
  std::string mask_file;
  testing::internal::CaptureStdout();
  EXPECT_EQ(parse_command_line(Translator_program::gco_to_catia5, list.argc(), list.argv(),
                               mask_file, options, true),
            0);
  // The message names the path as the user typed it, although the reader has changed its copy by
  // then.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: processing config file /cfg/bad\n");
  // The reader did supply "quiet", so a 1 here would mean that lines of a failed file were used.
  EXPECT_EQ(S.quiet, 0);
  EXPECT_EQ(P.header, 0);
}

// Both lines end the parse with 1 before the defaults are set, which is why "defaults" is missing
// from the recorded calls. A request for help prints the usage and the help; a name without
// arguments prints only the usage.
TEST_F(Command_line_test, FrontEndHelpAndCount) {
  Recording_options options;
  Argument_list help({"cv5_gcv", "-help"});
  std::string mask_file;
  EXPECT_EQ(parse_command_line(Translator_program::catia5_to_gco, help.argc(), help.argv(),
                               mask_file, options, true),
            1);
  EXPECT_EQ(options.calls, (std::vector<std::string>{"usage cv5_gcv", "help"}));
  // Drops the calls of the first parse, so the second comparison starts from an empty list.
  options.calls.clear();
  Argument_list alone({"cv5_gcv"});
  EXPECT_EQ(parse_command_line(Translator_program::catia5_to_gco, alone.argc(), alone.argv(),
                               mask_file, options, true),
            1);
  EXPECT_EQ(options.calls, (std::vector<std::string>{"usage cv5_gcv"}));
}

// The JT writer has option words of its own, some starting with a dash, beside the common
// keywords. Its usage text is printed through a replaceable service, which the test swaps for a
// counter.
TEST_F(Command_line_test, JtWriterKeywords) {
  // Being static, the counter can be used in a lambda that captures nothing.
  static int usage_calls;
  // A static keeps its value when the test is repeated in the same process, so it is set back by
  // hand.
  usage_calls = 0;
  option_services.print_jt_usage = [](int, char**) { ++usage_calls; };
  Parse_outcome out = parse(
      Translator_program::gco_to_jt,
      {"in.gco", "-o", "out.jt", "output_units", "inches", "plmxml_only", "-catia5", "from_ug7"});
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(S.jt.output_file, "out.jt");
  // The output has its own unit setting, so "inches" is stored as 25.4 here and leaves the input
  // unit alone.
  EXPECT_EQ(S.jt.output_units, 25.4);
  EXPECT_EQ(S.units, 1.0);  // the units of the input stay
  EXPECT_EQ(S.jt.write_plmxml, 1);
  EXPECT_EQ(S.jt.fixup_face, 0);
  EXPECT_EQ(S.source_system, 5);
  out = parse(Translator_program::gco_to_jt, {"in.gco", "quiet", "-help", "confirm", "2"});
  EXPECT_EQ(out.result, 1);
  // The usage is printed once, for the second line only.
  EXPECT_EQ(usage_calls, 1);
  EXPECT_EQ(confirm_number, 0);  // the parse ends at the request
  // The services are global, so the counter is removed again for the tests that follow. The
  // expectations above do not leave the function when they fail, so this line is still reached.
  option_services = Option_services{};
}
}  // namespace
