// The Export plug-in run in cv5_session: its panel's naming of the output
// and progress, the types it lists, the command lines its routes start
// (stand-in scripts write their arguments one per line), the message boxes
// and the overwrite question, read from the dialog state file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Export : ::testing::Test {
  Temp_folder temp{"vxc_export"};
  fs::path folder, inst, part;
  // A failed assertion here keeps the test body from running. The copy of the cube gets a name
  // with a blank, which the sanitising tests turn into an underscore and the others expect to
  // arrive unchanged.
  void SetUp() override {
    ASSERT_FALSE(temp.path().empty());
    folder = temp.path();
    inst = folder / "inst";
    fs::create_directories(inst / "scripts");
    part = folder / "Wing Panel.CATPart";
    fs::copy_file(fs::path(GCV_TEST_DATA_DIR) / "caa/cube.CATPart", part);
  }

  // A stand-in script of the installation (in scripts/, or the folder
  // given): writes its arguments one per line to <name>.args in the test
  // folder, creates the file STAND_IN_WRITES names and ends with
  // STAND_IN_EXIT (0 without it).
  void stand_in(const std::string& name, const char* where = "scripts") {
    fs::create_directories(inst / where);
    const fs::path script = inst / where / (name + ".sh");
    // The redirection stands on the whole loop, so each start replaces the record, and a start
    // without arguments leaves an empty one. The folder path sits in single quotes inside the
    // script and must not contain one. The unnamed stream closes at the end of this statement,
    // before the script can be run.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (folder / (name + ".args")).string()
                          << "'\n"
                          << "if [ -n \"$STAND_IN_WRITES\" ]; then : > \"$STAND_IN_WRITES\"; fi\n"
                          << "exit \"${STAND_IN_EXIT:-0}\"\n";
    // A new file has no execute permission of its own; this adds it.
    fs::permissions(script, fs::perms::owner_all);
  }
  // "(not run)" tells a script that was not started from one started without arguments, whose
  // record is an empty text.
  std::string args(const std::string& name) {
    const fs::path path = folder / (name + ".args");
    return fs::exists(path) ? read_whole_file(path.string()) : std::string("(not run)");
  }

  Program_run run(const std::string& script, Env env = {}, std::vector<std::string> extra = {},
                  const fs::path& document = {}) {
    // The extra options, such as --modified, go between the document and --load; the command name
    // stays last.
    std::vector<std::string> argv{CV5_SESSION, "--open", (document.empty() ? part : document).string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.insert(argv.end(), {"--load", VXC_EXPORT_MODULE, "VXCExportCreateCmd"});
    Program_setup setup;
    // One panel command per line, read from standard input. A line the panel cannot follow is
    // reported on the error output as "Refused on line N" and the session carries on.
    setup.input = script;
    setup.folder = folder.string();
    // The variables that choose a route or an output folder are listed without a value, so that
    // settings of the surrounding shell do not decide a test.
    setup.env = {{"VX_INST", inst.string()},
                 {"GCV_CAA_DIALOG_STATE", (folder / "dialog.state").string()},
                 {"VX_CATIA5_TRANS_OUTDIR", std::nullopt},
                 {"VX_CATIA5_TRANS_DIRECT", std::nullopt},
                 {"VX_CATIA5_RUN_DIRECT", std::nullopt},
                 {"VXC_CATIA5_EXPORT_LEGS", std::nullopt},
                 {"VX_DEBUG", std::nullopt}};
    // The caller's values come after the defaults. The tests that set VX_CATIA5_RUN_DIRECT to 1
    // need the later entry of a name to win over the earlier one without a value.
    setup.env.insert(setup.env.end(), env.begin(), env.end());
    return run_program(argv, setup);
  }
  // Tests with several runs expect the message count to begin again each time, so the file must
  // describe the latest session alone.
  std::string state() { return read_whole_file((folder / "dialog.state").string()); }
  // Picks out the lines that begin with "message ", in file order; other lines, such as "command
  // VXCExportCreateCmd ended", are left out.
  std::vector<std::string> messages() {
    std::vector<std::string> lines;
    std::istringstream in(state());
    for (std::string line; std::getline(in, line);)
      if (line.rfind("message ", 0) == 0) lines.push_back(line);
    return lines;
  }
  std::string in_folder(const std::string& name) { return (folder / name).string(); }
};

// The argument lines legrun gets for a JT export of name with progress.
std::string legrun_jt(const std::string& input, const std::string& output, const std::string& progress) {
  // The form without a configuration file. Switches that come after the progress name, such as
  // off_ditto, are appended by the caller.
  return "CATIA520_JT\n-i\n" + input + "\n-o\n" + output + "\nprogress_file\n" + progress + "\n";
}

TEST_F(Export, JtThroughLegrunGivesRecipeNamesAndProgress) {
  // legrun does the work on this route, but JT is offered for selection just when its own
  // cv5r20_jt script is present, so both are needed.
  stand_in("cv5r20_jt");
  stand_in("legrun");
  const std::string output = in_folder("Wing Panel.jt");
  const Program_run r = run("select Combo104 JT\nok\n", {{"STAND_IN_WRITES", output}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(args("legrun"), legrun_jt(part.string(), output, in_folder("Wing Panel.log")));
  const std::vector<std::string> m = messages();
  ASSERT_EQ(m.size(), 1u) << state();
  // Style 0x04100200 belongs to the success box; the error boxes in the tests below carry
  // 0x10100200. The panel script has no answer line, and the box is still recorded with answer 1.
  EXPECT_EQ(m[0], "message 1 style 0x04100200 \"JTExport\" \"Created Output File " + output + "\" answer 1");
  EXPECT_NE(state().find("command VXCExportCreateCmd ended"), std::string::npos) << state();
}

// One export type with the sanitise box on or off, the script that makes the type available, and
// the recipe and file name expected from it.
struct Naming_case {
  const char* type;
  const char* script;
  const char* recipe;
  bool sanitise;
  const char* output;  // the file name in the test folder
};

// Sanitising depends on the type: for UGNX "Wing Panel" becomes "wing_panel" in lower case, while
// JT and Creo View keep the capitals and change just the blank. Creo View names get no extension.
// The script and recipe numbers differ as well: UGNX 3 uses cv5r20_ug30 but the recipe ends in
// NX3.
const Naming_case naming_cases[] = {
    {"UGNX 10.0", "cv5r20_ug100", "CATIA520_UnigraphicsNX10", true, "wing_panel.prt"},
    {"UGNX 10.0", "cv5r20_ug100", "CATIA520_UnigraphicsNX10", false, "Wing Panel.prt"},
    {"UGNX 7.5", "cv5r20_ug75", "CATIA520_UnigraphicsNX75", true, "wing_panel.prt"},
    {"UGNX 3", "cv5r20_ug30", "CATIA520_UnigraphicsNX3", true, "wing_panel.prt"},
    {"JT", "cv5r20_jt", "CATIA520_JT", true, "Wing_Panel.jt"},
    {"JT", "cv5r20_jt", "CATIA520_JT", false, "Wing Panel.jt"},
    {"Creo View", "cv5r20_pv", "CATIA520_ProductView", true, "Wing_Panel"},
};

TEST_F(Export, NamingByTypeAndSanitiseBox) {
  stand_in("legrun");
  // All scripts are made before the first run, so each case picks its type from the full list.
  for (const Naming_case& c : naming_cases) stand_in(c.script);
  for (const Naming_case& c : naming_cases) {
    SCOPED_TRACE(std::string(c.type) + (c.sanitise ? " sanitised" : ""));
    // Without this, a case in which legrun did not start would be judged by the arguments of the
    // case before it.
    fs::remove(folder / "legrun.args");
    const std::string script = std::string("select Combo104 ") + c.type + "\ncheck Sanatize " +
                               (c.sanitise ? "on" : "off") + "\nset ProgressFileName p.log\nok\n";
    const Program_run r = run(script);
    EXPECT_EQ(r.status, 0) << r.err;
    // A refused line leaves the exit status at 0, so the error output has to be searched as well;
    // otherwise a misspelt type or box would go unnoticed here.
    EXPECT_EQ(r.err.find("Refused"), std::string::npos) << r.err;
    // Reads the first five lines by position: recipe, -i, input, -o, output. The switches and the
    // input are read just to get past them.
    std::istringstream lines(args("legrun"));
    std::string recipe, i, input, o, output;
    std::getline(lines, recipe);
    std::getline(lines, i);
    std::getline(lines, input);
    std::getline(lines, o);
    std::getline(lines, output);
    EXPECT_EQ(recipe, c.recipe);
    EXPECT_EQ(output, in_folder(c.output));
  }
}

// JT has no script here and is refused, yet the session goes on: UGNX 9.0 on the next line is
// selected and exported, and the status is 0.
TEST_F(Export, OnlyTypesWithAScriptAreListed) {
  stand_in("legrun");
  stand_in("cv5r20_ug90");
  const Program_run r = run("select Combo104 JT\nselect Combo104 UGNX 9.0\nok\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Refused on line 1: select Combo104 JT"), std::string::npos) << r.err;
  // The line break after the recipe keeps a longer one, such as a name going on after NX9, from
  // matching.
  EXPECT_NE(args("legrun").find("CATIA520_UnigraphicsNX9\n"), std::string::npos) << args("legrun");
}

// One setting of VX_CATIA5_TRANS_OUTDIR and the folder in which the output and progress names must
// end up.
struct Outdir_case {
  const char* name;
  const char* value;  // "<dir>" stands for the folder out/ of the test, "<file>" for a file there
  // When set, value is passed on as it stands and is the name of a second variable that holds the
  // folder. Otherwise value is joined to the test folder to make a path.
  bool through_variable;
  // False means that the setting is passed over and the names stay in the folder of the document.
  bool placed_in_out;
};

TEST_F(Export, OutputFolderFromTheVariable) {
  stand_in("legrun");
  stand_in("cv5r20_jt");
  fs::create_directories(folder / "out");
  // An ordinary file: a setting that names it is no folder, so the output must stay beside the
  // document.
  std::ofstream(folder / "out" / "plain") << "x";
  const Outdir_case cases[] = {
      {"folder", "out", false, true},
      {"file", "out/plain", false, false},
      {"variable naming the folder", "OUT_FOLDER_VARIABLE", true, true},
  };
  for (const Outdir_case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(folder / "legrun.args");
    const std::string value = c.through_variable ? std::string(c.value) : in_folder(c.value);
    // OUT_FOLDER_VARIABLE is set in all three cases, but it matters just where the first variable
    // holds its name.
    const Program_run r = run("select Combo104 JT\nok\n", {{"VX_CATIA5_TRANS_OUTDIR", value},
                                                           {"OUT_FOLDER_VARIABLE", in_folder("out")}});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string where = c.placed_in_out ? in_folder("out") : folder.string();
    EXPECT_EQ(args("legrun"), legrun_jt(part.string(), where + "/Wing Panel.jt", where + "/Wing Panel.log"));
  }
}

struct Line_case {
  const char* name;
  const char* script;
  Env env;
  const char* ran;       // the stand-in that must have run
  std::string expected;  // its argument lines; "<in>" ... replaced below
};

// The order of arguments differs by route. legrun gets the recipe and -i first and the
// configuration before the progress name; a type's own script gets the input first and the
// configuration last. The UGNX script takes its output without -o, and legrun gets no progress
// name for Creo View. The switch for the configuration follows its kind: cfg.xml gives "-c" with
// "cfg", other names give vx_cfile, and Creo View uses -r.
TEST_F(Export, ArgumentOrderPerRouteAndType) {
  for (const char* s : {"legrun", "cv5r20_jt", "cv5r20_pv", "cv5r20_ug100"}) stand_in(s);
  const Line_case cases[] = {
      {"legrun xml configuration", "select Combo104 JT\nset ConfigFileName cfg.xml\nok\n", {}, "legrun",
       "CATIA520_JT\n-i\n<in>\n-o\n<base>.jt\n-c\ncfg\nprogress_file\n<base>.log\n"},
      {"legrun other configuration", "select Combo104 JT\nset ConfigFileName my cfg.txt\nok\n", {}, "legrun",
       "CATIA520_JT\n-i\n<in>\n-o\n<base>.jt\nvx_cfile\nmy cfg.txt\nprogress_file\n<base>.log\n"},
      {"legrun creo view", "select Combo104 Creo View\nset ConfigFileName r.rcp\nok\n", {}, "legrun",
       "CATIA520_ProductView\n-i\n<in>\n-o\n<base>\n-r\nr.rcp\n"},
      {"script jt", "select Combo104 JT\nset ConfigFileName c.txt\nok\n", {{"VX_CATIA5_TRANS_DIRECT", "1"}},
       "cv5r20_jt", "<in>\n-o\n<base>.jt\nprogress_file\n<base>.log\nvx_cfile\nc.txt\n"},
      {"script nx", "select Combo104 UGNX 10.0\nok\n", {{"VX_CATIA5_TRANS_DIRECT", "1"}}, "cv5r20_ug100",
       "<in>\n<base>.prt\nprogress_file\n<base>.log\n"},
      {"script creo view", "select Combo104 Creo View\nset ConfigFileName r.rcp\nok\n",
       {{"VX_CATIA5_TRANS_DIRECT", "1"}}, "cv5r20_pv", "<in>\n-o\n<base>\nprogress_file\n<base>.log\n-r\nr.rcp\n"},
  };
  for (const Line_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears all four records, since a case may start a different script from the one before it.
    for (const char* s : {"legrun", "cv5r20_jt", "cv5r20_pv", "cv5r20_ug100"}) fs::remove(folder / (std::string(s) + ".args"));
    const Program_run r = run(c.script, c.env);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected = c.expected;
    // Puts the real paths in place of both markers. The search starts from the front again after
    // each replacement, which ends because neither path contains a marker.
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"<in>", part.string()}, {"<base>", in_folder("Wing Panel")}})
      for (std::size_t at = expected.find(key); at != std::string::npos; at = expected.find(key))
        expected.replace(at, key.size(), value);
    EXPECT_EQ(args(c.ran), expected);
  }
}

TEST_F(Export, StructureReadOffForAProductGivesOffDitto) {
  stand_in("legrun");
  stand_in("cv5r20_jt");
  const fs::path product = folder / "asm.CATProduct";
  // The content is still that of the part; the test needs the .CATProduct name, which is the
  // difference between this file and the part.
  fs::copy_file(part, product);
  const Program_run r = run("select Combo104 JT\npress PushButtonIFS\nfile " + product.string() +
                            "\ncheck CheckStructRead off\nok\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Choosing another input renames the output to asm.jt, while the progress name stays as it was
  // set for the first document. The switch for the structure comes after the progress name.
  EXPECT_EQ(args("legrun"), legrun_jt(product.string(), in_folder("asm.jt"), in_folder("Wing Panel.log")) +
                                "off_ditto\n");
}

// Each failure ends in one error box while the session itself still exits with 0, so the box text
// is what tells the cases apart. Exit status 3 gives "failed"; status 0 without an output file
// gives "No Output File". A blank progress name and an absent input have texts of their own, and
// the plain name gone.CATPart is looked up in the session's folder.
TEST_F(Export, FailuresInErrorBoxes) {
  stand_in("legrun");
  stand_in("cv5r20_jt");
  const std::string legrun = (inst / "scripts" / "legrun.sh").string();
  struct Case {
    const char* name;
    const char* script;
    Env env;
    std::string text;
  } cases[] = {
      {"failed", "select Combo104 JT\nok\n", {{"STAND_IN_EXIT", "3"}}, legrun + " failed"},
      {"no output", "select Combo104 JT\nok\n", {}, "No Output File " + in_folder("Wing Panel.jt")},
      {"no progress", "select Combo104 JT\nset ProgressFileName \nok\n", {}, "No progress file name given for Export"},
      {"missing input", "select Combo104 JT\nset InputFileName gone.CATPart\nok\n", {},
       in_folder("gone.CATPart") + " does not exist for Export. Ensure document saved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Program_run r = run(c.script, c.env);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> m = messages();
    ASSERT_EQ(m.size(), 1u) << state();
    EXPECT_EQ(m[0], "message 1 style 0x10100200 \"JTExport\" \"" + c.text + "\" answer 1");
  }
  // Done after the cases above, which need the script. JT can still be selected because cv5r20_jt
  // stays, so the failure comes when the export is started.
  fs::remove(inst / "scripts" / "legrun.sh");
  run("select Combo104 JT\nok\n");
  ASSERT_EQ(messages().size(), 1u) << state();
  EXPECT_NE(messages()[0].find("\"" + legrun + " does not exist\""), std::string::npos) << state();
}

// The panel stays open after a no, so the second ok asks the same question again. The last answer
// line closes the error box that follows the yes.
TEST_F(Export, OverwriteAskedAgainAfterNoAndDeletedAfterYes) {
  stand_in("legrun");
  stand_in("cv5r20_jt");
  const std::string output = in_folder("Wing Panel.jt");
  std::ofstream(output) << "old";
  const Program_run r = run("select Combo104 JT\nok\nanswer no\nok\nanswer yes\nanswer ok\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> m = messages();
  ASSERT_EQ(m.size(), 3u) << state();
  // The line break in the question is written in the state file as a backslash and an n, so each
  // message stays on one line and messages() can read it.
  const std::string question = "style 0x10800000 \"Export File Overwrite\" \"" + output + " exists\\nOverwrite file ?\"";
  // A no is recorded as answer 4 and a yes as answer 3; the plain ok of the last box is answer 1.
  EXPECT_EQ(m[0], "message 1 " + question + " answer 4");
  EXPECT_EQ(m[1], "message 2 " + question + " answer 3");
  // Deleted before the run; the stand-in writes nothing.
  EXPECT_EQ(m[2], "message 3 style 0x10100200 \"JTExport\" \"No Output File " + output + "\" answer 1");
  EXPECT_FALSE(fs::exists(output));
  EXPECT_EQ(args("legrun"), legrun_jt(part.string(), output, in_folder("Wing Panel.log")));

  // No, then the end of the input: the panel closes, nothing runs.
  fs::remove(folder / "legrun.args");
  // The yes above removed the file, so it is written again to bring the question back.
  std::ofstream(output) << "old";
  run("select Combo104 JT\nok\nanswer no\n");
  EXPECT_EQ(args("legrun"), "(not run)");
  EXPECT_TRUE(fs::exists(output));
}

TEST_F(Export, UnsavedDocumentBoxOutsideTheDirectMode) {
  stand_in("legrun");
  stand_in("cv5r20_jt");
  // The script does nothing but cancel, so the box must come from starting the command on a
  // changed document, not from an export.
  run("cancel\n", {}, {"--modified"});
  ASSERT_EQ(messages().size(), 1u) << state();
  EXPECT_NE(messages()[0].find("\"" + part.string() + " has been changed since last save.\""), std::string::npos)
      << state();
  // The direct route reads the document from the session and has no need of a saved file, so the
  // same changed document brings no box.
  run("cancel\n", {{"VX_CATIA5_RUN_DIRECT", "1"}}, {"--modified"});
  EXPECT_TRUE(messages().empty()) << state();
  EXPECT_EQ(args("legrun"), "(not run)");
}

TEST_F(Export, NamesWithBlanksQuotesAmpersandsAndBackslashesArriveWhole) {
  stand_in("legrun");
  stand_in("cv5r20_jt");
  // Quotes, an ampersand and backslashes would be altered by a shell if the names were not quoted
  // for it. The stem ends in a backslash, directly before the extension, and the configuration
  // name below also ends in one, where it could swallow a closing quote or the line break.
  const fs::path odd = folder / "a \"b\" & c\\d\\.CATPart";
  fs::copy_file(part, odd);
  const Program_run r = run("select Combo104 JT\nset ConfigFileName \"q\" & \\x\\\nok\n", {}, {}, odd);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string base = in_folder("a \"b\" & c\\d\\");
  // The configuration goes out with vx_cfile, as its name does not end in .xml.
  EXPECT_EQ(args("legrun"), "CATIA520_JT\n-i\n" + odd.string() + "\n-o\n" + base + ".jt\nvx_cfile\n\"q\" & \\x\\\n" +
                                "progress_file\n" + base + ".log\n");
}

// A part of the layer's text form with its three planes only: its read
// gives the DESIGN entity alone.
void write_planes_only_part(const fs::path& from, const fs::path& to) {
  // Copies the first nine lines and adds an end line of its own. The cut depends on how the cube's
  // text is laid out: lines added near its top would change which entities the copy holds.
  std::istringstream in(read_whole_file(from.string()));
  std::ofstream out(to);
  std::string line;
  // The count is tested before the read, and a shorter source ends the loop early.
  for (int i = 0; i < 9 && std::getline(in, line); ++i) out << line << '\n';
  out << "end 5\n";
}

// Ties the direct route together: the session writes the .gcv beside the output and then starts
// bin/gcv_jt.sh, while legrun, though present, must not run. The script's first argument is the
// document's path, not that of the .gcv. The type decides too: with the same variable set, UGNX
// 10.0 still goes through legrun.
TEST_F(Export, DirectRouteWritesTheGcvAndStartsTheGcoToJtScript) {
  stand_in("legrun");
  stand_in("cv5r20_jt");
  stand_in("cv5r20_ug100");
  stand_in("gcv_jt", "bin");
  const std::string output = in_folder("Wing Panel.jt");
  // The configuration shows that its switch is passed on here as well, and --modified makes the
  // absence of a box worth checking.
  const Program_run r = run("select Combo104 JT\nset ConfigFileName c.txt\nok\n",
                            {{"VX_CATIA5_RUN_DIRECT", "1"}, {"STAND_IN_WRITES", output}}, {"--modified"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(args("gcv_jt"), part.string() + "\n-o\n" + output + "\nprogress_file\n" + in_folder("Wing Panel.log") +
                                "\nvx_cfile\nc.txt\n");
  EXPECT_EQ(args("legrun"), "(not run)");
  // The unsaved document is read as it stands: no box; success shows none.
  EXPECT_TRUE(messages().empty()) << state();
  ASSERT_TRUE(fs::exists(output + ".gcv"));
  // A lower bound instead of an exact size, so that small changes in the written block do not
  // break the test.
  EXPECT_GT(fs::file_size(output + ".gcv"), 1000u);
  const std::string log = read_whole_file(in_folder("Wing Panel.log"));
  EXPECT_NE(log.find("Every entity read was written"), std::string::npos) << log;
  EXPECT_NE(log.find("  CATIA V5 Library Ver. : 19.3"), std::string::npos) << log;

  // Another type takes the run-script route.
  run("select Combo104 UGNX 10.0\nok\n", {{"VX_CATIA5_RUN_DIRECT", "1"}});
  EXPECT_NE(args("legrun").find("CATIA520_UnigraphicsNX10\n"), std::string::npos) << args("legrun");
}

// The ways the direct route can stop before its script. In all of them gcv_jt must stay unstarted,
// which holds across the runs because none of them is allowed to leave a record.
TEST_F(Export, DirectRouteFailuresInErrorBoxes) {
  stand_in("cv5r20_jt");
  stand_in("gcv_jt", "bin");
  const fs::path planes = folder / "planes.CATPart";
  write_planes_only_part(part, planes);
  // Nothing in this part can be exported, so no .gcv appears and the box names the file that was
  // expected.
  run("select Combo104 JT\nok\n", {{"VX_CATIA5_RUN_DIRECT", "1"}}, {}, planes);
  ASSERT_EQ(messages().size(), 1u) << state();
  EXPECT_EQ(messages()[0], "message 1 style 0x10100200 \"JTExport\" \"" + in_folder("planes.jt.gcv") +
                               " does not exist would appear Export failed.\" answer 1");
  EXPECT_EQ(args("gcv_jt"), "(not run)");

  const std::string progress = in_folder("no such folder/p.log");
  // The progress file is opened before the document is written: its folder does not exist, and the
  // check below finds no .gcv either.
  run("select Combo104 JT\nset ProgressFileName " + progress + "\nok\n", {{"VX_CATIA5_RUN_DIRECT", "1"}});
  ASSERT_EQ(messages().size(), 1u) << state();
  EXPECT_EQ(messages()[0],
            "message 1 style 0x10100200 \"JTExport\" \"Unable to open progress file " + progress + "\" answer 1");
  EXPECT_FALSE(fs::exists(in_folder("Wing Panel.jt.gcv")));
  EXPECT_EQ(args("gcv_jt"), "(not run)");

  // A .gcv file that cannot be written (its folder missing): every entity
  // is named in the progress file and the account closes as a failed
  // write, never as a whole one.
  const std::string missing = in_folder("missing");
  // Placed in the test folder, which exists. The usual progress name would follow the output into
  // the absent folder, and there would be no log to read.
  const std::string kept = in_folder("kept.log");
  run("select Combo104 JT\nset ProgressFileName " + kept + "\nok\n",
      {{"VX_CATIA5_RUN_DIRECT", "1"}, {"VX_CATIA5_TRANS_OUTDIR", "OUT_FOLDER_VARIABLE"}, {"OUT_FOLDER_VARIABLE", missing}});
  const std::string gcv = missing + "/Wing Panel.jt.gcv";
  ASSERT_EQ(messages().size(), 1u) << state();
  EXPECT_EQ(messages()[0],
            "message 1 style 0x10100200 \"JTExport\" \"" + gcv + " does not exist would appear Export failed.\" answer 1");
  EXPECT_EQ(args("gcv_jt"), "(not run)");
  // Three things are checked in the log: the closing line of a whole export is absent, the failed
  // write is stated with its path, and an entity is listed as not written with the same reason.
  const std::string log = read_whole_file(kept);
  EXPECT_EQ(log.find("Every entity read was written"), std::string::npos) << log;
  EXPECT_NE(log.find("  The write failed: GCO file " + gcv + " not written"), std::string::npos) << log;
  EXPECT_NE(log.find(") not written : GCO file " + gcv + " not written"), std::string::npos) << log;

  // A folder standing where the .gcv file goes is no .gcv file: the write
  // fails and the JT leg is not run on it.
  const std::string in_the_way = in_folder("Wing Panel.jt.gcv");
  // Something of the right name now exists, so a test for existence alone would be satisfied; the
  // box must still say that the .gcv is not there.
  fs::create_directory(in_the_way);
  run("select Combo104 JT\nok\n", {{"VX_CATIA5_RUN_DIRECT", "1"}});
  ASSERT_EQ(messages().size(), 1u) << state();
  EXPECT_EQ(messages()[0], "message 1 style 0x10100200 \"JTExport\" \"" + in_the_way +
                               " does not exist would appear Export failed.\" answer 1");
  EXPECT_EQ(args("gcv_jt"), "(not run)");
  fs::remove(in_the_way);
}

}  // namespace

namespace {

// The installation of the build tree: its legrun.sh runs cv5_gcv and
// gcv_jt80 for a JT export of a copy of the cube.
TEST(ExportInstallation, CubeToJtThroughTheBuildTreesLegrun) {
  Temp_folder temp{"vxc_export_inst"};
  ASSERT_FALSE(temp.path().empty());
  const fs::path folder = temp.path();
  fs::copy_file(fs::path(GCV_TEST_DATA_DIR) / "caa/cube.CATPart", folder / "cube.CATPart");
  // Put in the session's working folder for the run through legrun; the direct route further down
  // gets a configuration under another name.
  fs::copy_file(fs::path(GCV_TEST_DATA_DIR) / "jt/tessGCO.config", folder / "tessGCO.config");
  Program_setup setup;
  setup.input = "select Combo104 JT\nok\n";
  setup.folder = folder.string();
  setup.env = {{"VX_INST", GCV_BUILD_TREE},
               {"GCV_CAA_DIALOG_STATE", (folder / "dialog.state").string()},
               {"VX_CATIA5_TRANS_OUTDIR", std::nullopt},
               {"VX_CATIA5_TRANS_DIRECT", std::nullopt},
               {"VX_CATIA5_RUN_DIRECT", std::nullopt}};
  // No --load order or panel detail differs from the other tests; just the installation behind
  // VX_INST is real.
  const Program_run r = run_program(
      {CV5_SESSION, "--open", (folder / "cube.CATPart").string(), "--load", VXC_EXPORT_MODULE, "VXCExportCreateCmd"},
      setup);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string state = read_whole_file((folder / "dialog.state").string());
  EXPECT_NE(state.find("message 1 style 0x04100200 \"JTExport\" \"Created Output File " + (folder / "cube.jt").string() +
                       "\" answer 1\n"),
            std::string::npos)
      << state << r.out;
  // A separate program reads the JT file, so the check rests on its content and not just on the
  // success box. The root node must carry the document's name, cube.
  const Program_run report = run_program({GCV_JT_REPORT, (folder / "cube.jt").string()});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find("node 0 assembly -1 cube"), std::string::npos) << report.out;
  EXPECT_NE(read_whole_file((folder / "cube.log").string()).find("Every entity read was written"), std::string::npos);

  // The direct route: the document read in the session, bin/gcv_jt.sh on
  // its .gcv, appending to the read's progress file.
  fs::remove(folder / "cube.jt");
  // A cube.jt left from the first route would bring up the overwrite question, and the old log
  // already holds the text of a successful export.
  fs::remove(folder / "cube.log");
  // The same settings under the other section name. The 10 is the length of "GcoOptions"; if the
  // source text lacked that name, find would give npos and replace would throw.
  std::ofstream(folder / "tessCATIA5.config")
      << [&] {
           std::string text = read_whole_file((fs::path(GCV_TEST_DATA_DIR) / "jt/tessGCO.config").string());
           text.replace(text.find("GcoOptions"), 10, "Catia5Options");
           return text;
         }();
  // Added behind the entry of the same name without a value, and it takes effect because the later
  // entry counts.
  setup.env.push_back({"VX_CATIA5_RUN_DIRECT", "1"});
  const Program_run direct = run_program(
      {CV5_SESSION, "--open", (folder / "cube.CATPart").string(), "--load", VXC_EXPORT_MODULE, "VXCExportCreateCmd"},
      setup);
  EXPECT_EQ(direct.status, 0) << direct.err;
  const std::string direct_state = read_whole_file((folder / "dialog.state").string());
  // Success on this route shows no box, so a message of any kind is a failure.
  EXPECT_EQ(direct_state.find("message "), std::string::npos) << direct_state;
  const Program_run direct_report = run_program({GCV_JT_REPORT, (folder / "cube.jt").string()});
  EXPECT_EQ(direct_report.status, 0) << direct_report.err;
  EXPECT_NE(direct_report.out.find("node 0 assembly -1 cube"), std::string::npos) << direct_report.out;
  const std::string log = read_whole_file((folder / "cube.log").string());
  // Both texts must be in the one log: the script has to add to what the session wrote, not
  // replace it.
  EXPECT_NE(log.find("GCO file successfully created"), std::string::npos) << log;
  EXPECT_NE(log.find("Export Complete"), std::string::npos) << log;
}

}  // namespace

namespace {

// The types of a legs file: its own extension for the first output name
// only; a type naming a script outside the scripts folder is not listed.
TEST_F(Export, LegsFileTypes) {
  stand_in("legrun");
  stand_in("cv5r20_step");
  // Makes the odd type lead to a real file. The type is put behind "cv5r20_", so its path goes
  // into scripts/cv5r20_d, up two levels to the installation and down to elsewhere/cv5r20_x.sh.
  // Without this folder the path would not resolve, and the refusal would prove nothing about
  // scripts outside the folder.
  fs::create_directories(inst / "scripts" / "cv5r20_d");
  stand_in("cv5r20_x", "elsewhere");
  // One type per line, its name and its extension parted by a tab.
  std::ofstream(folder / "legs.txt") << "step\t.stp\nd/../../elsewhere/cv5r20_x\t.x\n";
  const Env legs{{"VXC_CATIA5_EXPORT_LEGS", in_folder("legs.txt")}};
  // No type is selected, so the first one of the file is in force: recipe "CATIA520" and the
  // extension .stp.
  Program_run r = run("ok\n", legs);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(args("legrun"), "CATIA520\n-i\n" + part.string() + "\n-o\n" + in_folder("Wing Panel.stp") +
                                "\nprogress_file\n" + in_folder("Wing Panel.log") + "\n");
  // The refused first line leaves the session running, and step on the second line is then
  // selected by hand.
  r = run("select Combo104 d/../../elsewhere/cv5r20_x\nselect Combo104 step\nok\n", legs);
  EXPECT_NE(r.err.find("Refused on line 1"), std::string::npos) << r.err;
  EXPECT_EQ(args("cv5r20_x"), "(not run)");
  // Chosen again, the type has no extension of its own.
  EXPECT_NE(args("legrun").find("\n-o\n" + in_folder("Wing Panel") + "\n"), std::string::npos) << args("legrun");
}

}  // namespace

namespace {

// The choosers: an output chosen gives its progress name; an XML
// configuration chosen is kept by its file name (legrun gets it with -c and
// without ".xml"); without browsing only the configuration's chooser opens.
TEST_F(Export, ChoosersSetNamesAndNoBrowseKeepsOnlyTheConfigurations) {
  // Each press opens a chooser and the file line after it is the answer, so their order in the
  // script matters.
  stand_in("legrun");
  stand_in("cv5r20_jt");
  std::ofstream(folder / "shop.xml") << "<a><b>x</b></a>\n";
  const std::string other = in_folder("other name.jt");
  Program_run r = run("select Combo104 JT\npress PushButtonOFS\nfile " + other + "\npress PushButtonCFS\nfile " +
                      in_folder("shop.xml") + "\nok\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The progress name follows the chosen output, "other name.log", although nothing set it
  // directly. The configuration was chosen by its full path but arrives as "shop".
  EXPECT_EQ(args("legrun"), "CATIA520_JT\n-i\n" + part.string() + "\n-o\n" + other + "\n-c\nshop\nprogress_file\n" +
                                in_folder("other name.log") + "\n");

  // The first run also recorded "-c" with "shop", and the search at the end would find that old
  // text if the second run did not start legrun.
  fs::remove(folder / "legrun.args");
  // The first three presses are refused and leave no chooser open, so the file line is taken by
  // the fourth, the configuration's.
  r = run("press PushButtonIFS\npress PushButtonOFS\npress PushButtonPFS\npress PushButtonCFS\nfile " +
              in_folder("shop.xml") + "\nok\n",
          {{"VX_CATIA5_TRANS_NO_BROWSE", "1"}});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* line : {"Refused on line 1", "Refused on line 2", "Refused on line 3"})
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Refused on line 4"), std::string::npos) << r.err;
  EXPECT_NE(args("legrun").find("\n-c\nshop\n"), std::string::npos) << args("legrun");
}

}  // namespace

namespace {

// The installation's tess configuration asks for names sanitised: the box
// starts checked.
TEST_F(Export, AutoNameSanitizeChecksTheBox) {
  stand_in("legrun");
  stand_in("cv5r20_jt");
  fs::create_directories(inst / "etc");
  // Written before the run, because the setting decides how the box stands when the panel opens.
  std::ofstream(inst / "etc" / "tessCATIA5.config") << "RAZTranslator {\n  autoNameSanitize = true\n}\n";
  // The script does not touch the sanitise box, so the underscore can come from its starting state
  // alone. The progress name takes the same change as the output.
  const Program_run r = run("select Combo104 JT\nok\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(args("legrun"), legrun_jt(part.string(), in_folder("Wing_Panel.jt"), in_folder("Wing_Panel.log")));
}

}  // namespace
