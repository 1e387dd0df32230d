// The Import plug-in run in cv5_session: the input types it lists, the
// names of their leg scripts and recipes, its naming of the output and
// progress, the command lines of its two routes (stand-in scripts write
// their arguments one per line and a copy of the dialog state as it stood
// before OK), the result it opens, its message boxes; and the build tree's
// installation importing an NX part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Import : ::testing::Test {
  Temp_folder temp{"vxc_import"};
  fs::path folder, inst, part, cube;
  void SetUp() override {
    // A fatal failure here keeps the test body from running; with an empty path the folders below
    // would be made relative to the working directory.
    ASSERT_FALSE(temp.path().empty());
    folder = temp.path();
    inst = folder / "inst";
    fs::create_directories(inst / "scripts");
    part = folder / "part.prt";
    std::ofstream(part) << "an NX part\n";
    cube = folder / "cube.CATPart";
    fs::copy_file(fs::path(GCV_TEST_DATA_DIR) / "caa/cube.CATPart", cube);
  }

  // A stand-in script of the installation's scripts/: writes its arguments
  // one per line to <name>.args in the test folder and the dialog state as
  // it stood before OK to <name>.state, copies STAND_IN_FROM (the cube part
  // without it) to STAND_IN_WRITES when that is set, and ends with
  // STAND_IN_EXIT (0 without it).
  void stand_in(const std::string& name) {
    // The name comes without ".sh"; the same name is the stem of the .args and .state files.
    const fs::path script = inst / "scripts" / (name + ".sh");
    const std::string base = (folder / name).string();
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before it is run. printf with %s writes an argument's backslashes unchanged, which the
    // test of odd names relies on. The base path stands in single quotes and so must hold none
    // itself. Redirecting with > starts the .args file anew at every run.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << base << ".args'\n"
                          << "cp \"$GCV_CAA_DIALOG_STATE\" '" << base << ".state'\n"
                          << "if [ -n \"$STAND_IN_WRITES\" ]; then cp \"${STAND_IN_FROM:-" << cube.string()
                          << "}\" \"$STAND_IN_WRITES\"; fi\n"
                          << "exit \"${STAND_IN_EXIT:-0}\"\n";
    // A file made by ofstream has no execute permission, so it is given here.
    fs::permissions(script, fs::perms::owner_all);
  }
  // Tells a script that was never started, "(not run)", from one started without arguments, whose
  // file is there but empty.
  std::string args(const std::string& name) {
    const fs::path path = folder / (name + ".args");
    return fs::exists(path) ? read_whole_file(path.string()) : std::string("(not run)");
  }
  // Needed between runs in one test: a .args file left by an earlier run would otherwise satisfy a
  // check although the script was not started this time. dialog.state has the extension .state too
  // and goes with the rest.
  void forget_runs() {
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".args" || entry.path().extension() == ".state") fs::remove(entry.path());
  }

  // Runs the command once with the events of the script as input. The variables paired with
  // nullopt are kept out of the child's environment, so that settings in the shell that started
  // the tests do not change the outcome. An entry of env wins over the fixture's of the same name,
  // and nullopt there takes a variable away, as is done with VX_INST.
  Program_run run(const std::string& script, Env env = {}) {
    Program_setup setup;
    setup.input = script;
    setup.folder = folder.string();
    setup.env = {{"VX_INST", inst.string()},
                 {"GCV_CAA_DIALOG_STATE", (folder / "dialog.state").string()},
                 {"VX_CATIA5_TRANS_DIRECT", std::nullopt},
                 {"VX_CATIA5_TRANS_GCV", std::nullopt},
                 {"VX_CATIA5_TRANS_CATShape", std::nullopt},
                 {"VX_CATIA5_TRANS_NO_BROWSE", std::nullopt},
                 {"VX_CATIA5_IMPORT_LEGS", std::nullopt},
                 {"VX_CATIA5_IMPORT_JT_DEFAULT_CONFIG_FILE", std::nullopt},
                 {"VX_CATIA5_IMPORT_NX_DEFAULT_CONFIG_FILE", std::nullopt},
                 {"VX_DEBUG", std::nullopt}};
    // The test's own values replace the fixture's.
    for (const auto& entry : env)
      std::erase_if(setup.env, [&](const auto& base) { return base.first == entry.first; });
    // Appended after the erase above, so a name overridden by the test does not stand in the list
    // twice with two values.
    setup.env.insert(setup.env.end(), env.begin(), env.end());
    return run_program({CV5_SESSION, "--load", VXC_IMPORT_MODULE, "VXCImportCreateCmd"}, setup);
  }
  std::string state() { return read_whole_file((folder / "dialog.state").string()); }
  // rfind with position 0 can match at the start of the line alone, so a head found further along,
  // such as inside a quoted text, does not count.
  std::vector<std::string> lines_starting(const std::string& text, const std::string& head) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(head, 0) == 0) lines.push_back(line);
    return lines;
  }
  // Both read dialog.state afresh at each call and so speak of the latest run.
  std::vector<std::string> messages() { return lines_starting(state(), "message "); }
  std::vector<std::string> documents() { return lines_starting(state(), "document "); }
  std::string in_folder(const std::string& name) { return (folder / name).string(); }
  // The input chosen through its chooser.
  std::string choose_input(const std::string& path) { return "press PushButtonIFS\nfile " + path + "\n"; }
};

// What legrun gets for the NX part imported as a CATPart beside it.
std::string legrun_nx10(const std::string& base, const std::string& type = "CATPart") {
  return "UnigraphicsNX10_CATIA520\n-i\n" + base + ".prt\n-o\n" + base + "." + type + "\nprogress_file\n" + base +
         ".log\noutput_type\n" + type + "\n";
}

TEST_F(Import, NxPartThroughLegrunOpensTheCatPartWritten) {
  stand_in("legrun");
  // Its presence is what puts UGNX 10.0 in the list; without it the select event below would be
  // refused.
  stand_in("re100_cv5r20");
  const Program_run r = run("select Combo104 UGNX 10.0\n" + choose_input(part.string()) + "ok\n",
                            {{"STAND_IN_WRITES", in_folder("part.CATPart")}});
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole argument list is compared, so an added, missing or reordered argument fails here.
  EXPECT_EQ(args("legrun"), legrun_nx10(in_folder("part")));
  EXPECT_TRUE(messages().empty()) << state();
  EXPECT_EQ(documents(), std::vector<std::string>{"document \"" + in_folder("part.CATPart") + "\" current 1 saved 1"});
  EXPECT_NE(state().find("command VXCImportCreateCmd ended\n"), std::string::npos) << state();
}

// One input type with what it should lead to on the two routes: the leg script started directly,
// or the recipe that legrun gets as its first argument.
struct Type_case {
  const char* type;
  const char* leg_script;  // without ".sh"
  const char* recipe;
};

// JT and PLMXML share both the leg script and the recipe, so the arguments alone do not tell these
// two apart.
const Type_case type_cases[] = {
    {"UGNX 10.0", "re100_cv5r20", "UnigraphicsNX10_CATIA520"},
    {"UGNX 9.0", "ze90_cv5r20", "UnigraphicsNX9_CATIA520"},
    {"UGNX 8.5", "di85_cv5r20", "UnigraphicsNX85_CATIA520"},
    {"UGNX 7.5", "ug75_cv5r20", "UnigraphicsNX75_CATIA520"},
    {"UGNX 8", "ug80_cv5r20", "UnigraphicsNX8_CATIA520"},
    {"UGNX 3", "ug30_cv5r20", "UnigraphicsNX3_CATIA520"},
    {"JT", "jt_cv5r20", "JT_CV520"},
    {"PLMXML", "jt_cv5r20", "JT_CV520"},
    {"gcv", "gcv_cv5r20", "Viewer_CATIA520"},
};

// Each type through both routes: the script route starts its leg script,
// legrun gets its recipe (the input chooser's filters:
// vxc_import_panel_tests.cpp).
TEST_F(Import, LegScriptAndRecipePerType) {
  stand_in("legrun");
  // jt_cv5r20 comes up twice and is simply written over with the same content.
  for (const Type_case& c : type_cases) stand_in(c.leg_script);
  const Env gcv{{"VX_CATIA5_TRANS_GCV", "1"}};
  for (const Type_case& c : type_cases) {
    SCOPED_TRACE(c.type);
    // PLMXML follows JT with the same script and recipe, so JT's leftover files would pass for
    // PLMXML's.
    forget_runs();
    const std::string select = std::string("select Combo104 ") + c.type + "\n";
    // STAND_IN_WRITES is not set, so no result appears and nothing is opened; the arguments are
    // what counts here.
    Program_run r = run(select + choose_input(part.string()) + "ok\n", gcv);
    EXPECT_EQ(r.status, 0) << r.err;
    // A refused select does not change the exit status, so it has to be looked for in the error
    // output.
    EXPECT_EQ(r.err.find("Refused"), std::string::npos) << r.err;
    // If legrun was not started, args() gives "(not run)", which has no line end; substr then
    // returns it whole and the failure shows it.
    EXPECT_EQ(args("legrun").substr(0, args("legrun").find('\n')), c.recipe);
    Env direct = gcv;
    direct.push_back({"VX_CATIA5_TRANS_DIRECT", "1"});
    r = run(select + choose_input(part.string()) + "ok\n", direct);
    EXPECT_EQ(r.status, 0) << r.err;
    // On this route there is no recipe: the first argument is the input path itself.
    EXPECT_EQ(args(c.leg_script).substr(0, args(c.leg_script).find('\n')), part.string());
  }
}

// Only the types whose leg script is there are listed, the first line of
// the list current at the start; a legs file's types have the script "r"
// and the level, and the recipe the level alone.
TEST_F(Import, TypesListedByTheirLegScripts) {
  stand_in("legrun");
  stand_in("ze90_cv5r20");
  stand_in("jt_cv5r20");
  // Neither type has its leg script here, so both selects are refused; the run goes on after them
  // with the type that was current.
  Program_run r = run("select Combo104 UGNX 10.0\nselect Combo104 gcv\n" + choose_input(part.string()) + "ok\n");
  // Refused events leave the status at 0, which is why the tests search the error output as well.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Refused on line 1: select Combo104 UGNX 10.0"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Refused on line 2: select Combo104 gcv"), std::string::npos) << r.err;
  // UGNX 9.0 is added last, at the head: current.
  const std::string snapshot = read_whole_file(in_folder("legrun.state"));
  EXPECT_NE(snapshot.find("CATDlgCombo \"Combo104\""), std::string::npos) << snapshot;
  // "select 0" is the first line of the list. The CATDlg required right after the PLMXML line is
  // the next dialog item, so a fourth type in the list would break the match.
  const std::regex combo("CATDlgCombo \"Combo104\"[^\\n]*select 0\\n *line \"UGNX 9.0\"\\n *line \"JT\"\\n *line "
                         "\"PLMXML\"\\n *CATDlg");
  EXPECT_TRUE(std::regex_search(snapshot, combo)) << snapshot;
  // No type was selected successfully, so this recipe comes from the line current at the start.
  EXPECT_EQ(args("legrun").substr(0, args("legrun").find('\n')), "UnigraphicsNX9_CATIA520");

  stand_in("r20");
  // The type's name ends at the tab: "step" is selected below without "STEP files". The second
  // line has trailing blanks and no tab, yet is selected as "other", and the empty third line must
  // do no harm.
  std::ofstream(folder / "legs.txt") << "step\tSTEP files\nother  \n\n";
  std::ofstream(folder / "m.stp") << "a STEP file\n";
  forget_runs();
  r = run("select Combo104 other\n" + choose_input(in_folder("m.stp")) + "ok\n",
          {{"VX_CATIA5_IMPORT_LEGS", in_folder("legs.txt")}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("Refused"), std::string::npos) << r.err;
  // The level alone: the script r20 gives the recipe "20".
  EXPECT_EQ(args("legrun").substr(0, args("legrun").find('\n')), "20");
  r = run("select Combo104 step\n" + choose_input(in_folder("m.stp")) + "ok\n",
          {{"VX_CATIA5_IMPORT_LEGS", in_folder("legs.txt")}, {"VX_CATIA5_TRANS_DIRECT", "1"}});
  EXPECT_EQ(r.err.find("Refused"), std::string::npos) << r.err;
  EXPECT_NE(args("r20"), "(not run)");
  // Without the legs file's script no type of it is listed.
  fs::remove(inst / "scripts" / "r20.sh");
  // The legs file still names "step"; the missing r20.sh alone takes it off the list.
  r = run("select Combo104 step\nok\n", {{"VX_CATIA5_IMPORT_LEGS", in_folder("legs.txt")}});
  EXPECT_NE(r.err.find("Refused on line 1"), std::string::npos) << r.err;
}

// The names are relative to the test folder; the test puts the folder in front before comparing.
struct Naming_case {
  const char* name;
  std::string script;  // the events after the input type's
  const char* output;  // in the test folder
  const char* progress;
  const char* output_type;
};

TEST_F(Import, OutputAndProgressNaming) {
  stand_in("legrun");
  stand_in("re100_cv5r20");
  // A folder with a dot in its name: for v1.2/b, looking for the last dot in the whole path would
  // cut at "v1" instead of finding no extension.
  fs::create_directories(folder / "v1.2");
  // The inputs have to exist, as a missing one ends in a box before any script runs. The outputs
  // x, y.cgr and z.CATProduct are left out on purpose: an existing output brings up the overwrite
  // question.
  for (const char* input : {"a.prt", "plain", "v1.2/b", ".prt", "c.prt"}) std::ofstream(folder / input) << "x\n";
  // An extension is replaced, a.prt giving a.CATPart, but a leading dot does not start one, so
  // .prt gives .prt.CATPart. A chosen output without extension gets the output type's.
  // z.CATProduct is kept although the type stays CATPart, and its log is appended to the full
  // name, while y.cgr gives y.log. In the last case the second input renames the output to
  // c.CATPart and leaves mine.log alone.
  const Naming_case cases[] = {
      {"beside the input", choose_input(in_folder("a.prt")), "a.CATPart", "a.log", "CATPart"},
      {"no extension", choose_input(in_folder("plain")), "plain.CATPart", "plain.log", "CATPart"},
      {"dot in the folder only", choose_input(in_folder("v1.2/b")), "v1.2/b.CATPart", "v1.2/b.log", "CATPart"},
      {"dot leading the file name", choose_input(in_folder(".prt")), ".prt.CATPart", ".prt.log", "CATPart"},
      {"cgr chosen first", "select Combo107 cgr\n" + choose_input(in_folder("a.prt")), "a.cgr", "a.log", "cgr"},
      {"renamed on the output type's change", choose_input(in_folder("a.prt")) + "select Combo107 cgr\n", "a.cgr",
       "a.log", "cgr"},
      {"output chosen", "press PushButtonOFS\nfile " + in_folder("x") + "\n", "x.CATPart", "x.log", "CATPart"},
      {"output chosen with its extension", "select Combo107 cgr\npress PushButtonOFS\nfile " + in_folder("y.cgr") + "\n",
       "y.cgr", "y.log", "cgr"},
      {"a product chosen is kept", "press PushButtonOFS\nfile " + in_folder("z.CATProduct") + "\n", "z.CATProduct",
       "z.CATProduct.log", "CATPart"},
      {"a progress name once given is kept",
       choose_input(in_folder("a.prt")) + "set ProgressFileName " + in_folder("mine.log") + "\n" +
           choose_input(in_folder("c.prt")),
       "c.CATPart", "mine.log", "CATPart"},
  };
  for (const Naming_case& c : cases) {
    SCOPED_TRACE(c.name);
    forget_runs();
    // The input is set first because some scripts choose just an output, and an import without an
    // input name ends in an error box.
    const Program_run r = run("set InputFileName " + part.string() + "\n" + c.script + "ok\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Refused"), std::string::npos) << r.err;
    std::vector<std::string> got;
    std::istringstream in(args("legrun"));
    for (std::string line; std::getline(in, line);) got.push_back(line);
    // Fatal, because the indexes up to 8 below are valid for nine lines only. A configuration
    // passed by mistake would add two lines and be caught here too.
    ASSERT_EQ(got.size(), 9u) << args("legrun");
    EXPECT_EQ(got[4], in_folder(c.output));
    EXPECT_EQ(got[6], in_folder(c.progress));
    EXPECT_EQ(got[8], c.output_type);
  }
}

// CATShape is an output type only under its variable; the list reads
// CATPart, cgr, CATShape.
TEST_F(Import, CatShapeOnlyUnderItsVariable) {
  stand_in("legrun");
  stand_in("re100_cv5r20");
  Program_run r = run(choose_input(part.string()) + "select Combo107 CATShape\nok\n");
  EXPECT_NE(r.err.find("Refused on line 3: select Combo107 CATShape"), std::string::npos) << r.err;
  // After the refusal the output type is still CATPart, and the import runs with it.
  EXPECT_EQ(args("legrun"), legrun_nx10(in_folder("part")));
  forget_runs();
  r = run(choose_input(part.string()) + "select Combo107 CATShape\nok\n", {{"VX_CATIA5_TRANS_CATShape", "1"}});
  EXPECT_EQ(r.err.find("Refused"), std::string::npos) << r.err;
  EXPECT_EQ(args("legrun"), legrun_nx10(in_folder("part"), "CATShape"));
  // The selected line is counted from 0, so 2 is the third line, CATShape.
  const std::regex combo("CATDlgCombo \"Combo107\"[^\\n]*select 2\\n *line \"CATPart\"\\n *line \"cgr\"\\n *line "
                         "\"CATShape\"\\n");
  EXPECT_TRUE(std::regex_search(read_whole_file(in_folder("legrun.state")), combo))
      << read_whole_file(in_folder("legrun.state"));
}

// One event script with its environment, the script expected to run and the complete argument list
// that script should record.
struct Line_case {
  const char* name;
  std::string script;
  Env env;
  const char* ran;
  std::string expected;  // "<dir>" replaced by the test folder
};

TEST_F(Import, ArgumentOrderOfBothRoutes) {
  stand_in("legrun");
  stand_in("re100_cv5r20");
  const Env direct{{"VX_CATIA5_TRANS_DIRECT", "1"}};
  // legrun gets an .xml configuration as -c without its extension, shop.xml giving "shop", and
  // another one as vx_cfile with its name whole, both before progress_file. The script route has
  // neither -i nor -o, passes c.xml whole under vx_cfile and puts it after the progress file. With
  // CheckStructWrite off, off_ditto comes last on both routes. "my cfg.txt" on one line shows that
  // the blank did not split the argument.
  const Line_case cases[] = {
      {"legrun xml configuration", choose_input(part.string()) + "set ConfigFileName shop.xml\n", {}, "legrun",
       "UnigraphicsNX10_CATIA520\n-i\n<dir>/part.prt\n-o\n<dir>/part.CATPart\n-c\nshop\nprogress_file\n"
       "<dir>/part.log\noutput_type\nCATPart\n"},
      {"legrun other configuration, structure off",
       choose_input(part.string()) + "set ConfigFileName my cfg.txt\ncheck CheckStructWrite off\n", {}, "legrun",
       "UnigraphicsNX10_CATIA520\n-i\n<dir>/part.prt\n-o\n<dir>/part.CATPart\nvx_cfile\nmy cfg.txt\nprogress_file\n"
       "<dir>/part.log\noutput_type\nCATPart\noff_ditto\n"},
      {"script route", choose_input(part.string()) + "set ConfigFileName c.xml\nselect Combo107 cgr\n", direct,
       "re100_cv5r20",
       "<dir>/part.prt\n<dir>/part.cgr\nprogress_file\n<dir>/part.log\nvx_cfile\nc.xml\noutput_type\ncgr\n"},
      {"script route, structure off, no configuration",
       choose_input(part.string()) + "check CheckStructWrite off\n", direct, "re100_cv5r20",
       "<dir>/part.prt\n<dir>/part.CATPart\nprogress_file\n<dir>/part.log\noutput_type\nCATPart\noff_ditto\n"},
  };
  for (const Line_case& c : cases) {
    SCOPED_TRACE(c.name);
    forget_runs();
    const Program_run r = run(c.script + "ok\n", c.env);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected = c.expected;
    // The search starts from the beginning each time and ends once no mark is left, which holds as
    // long as the folder's path does not itself contain "<dir>". 5 is the length of the mark.
    for (std::size_t at = expected.find("<dir>"); at != std::string::npos; at = expected.find("<dir>"))
      expected.replace(at, 5, folder.string());
    EXPECT_EQ(args(c.ran), expected);
  }
}

TEST_F(Import, NamesWithBlanksQuotesAndAmpersandsArriveWhole) {
  stand_in("legrun");
  stand_in("re100_cv5r20");
  // The real name is a "b" & c\d.prt with a single backslash. Blanks, quotes, ampersand and
  // backslash all mean something to a shell, so a name put unquoted into a command line would
  // arrive split or changed.
  const fs::path odd = folder / "a \"b\" & c\\d.prt";
  fs::copy_file(part, odd);
  const Program_run r = run(choose_input(odd.string()) + "ok\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(args("legrun"), legrun_nx10(in_folder("a \"b\" & c\\d")));
}

// The result opened: a product this run wrote beside the output instead
// of it, never one left by an earlier run; a cgr is only written.
TEST_F(Import, ResultOpened) {
  stand_in("legrun");
  stand_in("re100_cv5r20");
  fs::copy_file(fs::path(GCV_TEST_DATA_DIR) / "caa/cubes/cubes.CATProduct", folder / "cubes.CATProduct");
  const std::string product = in_folder("part.CATProduct");
  Program_run r = run(choose_input(part.string()) + "ok\n",
                      {{"STAND_IN_WRITES", product}, {"STAND_IN_FROM", in_folder("cubes.CATProduct")}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(messages().empty()) << state();
  EXPECT_EQ(documents(), std::vector<std::string>{"document \"" + product + "\" current 1 saved 1"});

  // The product is still there from that run: this run's part is opened.
  r = run(choose_input(part.string()) + "ok\n", {{"STAND_IN_WRITES", in_folder("part.CATPart")}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(messages().empty()) << state();
  EXPECT_EQ(documents(), std::vector<std::string>{"document \"" + in_folder("part.CATPart") + "\" current 1 saved 1"});

  // Written over by this run, the old product is this run's result.
  r = run(choose_input(part.string()) + "ok\nanswer yes\n",
          {{"STAND_IN_WRITES", product}, {"STAND_IN_FROM", in_folder("cubes.CATProduct")}});
  // part.CATPart is left from the run before, so OK first asks about overwriting, hence the
  // "answer yes". That question is itself a message, so messages() is not expected to be empty
  // here.
  EXPECT_EQ(documents(), std::vector<std::string>{"document \"" + product + "\" current 1 saved 1"});

  // A cgr: written, nothing opened, no box.
  r = run(choose_input(part.string()) + "select Combo107 cgr\nok\n", {{"STAND_IN_WRITES", in_folder("part.cgr")}});
  EXPECT_EQ(r.status, 0) << r.err;
  // The file holds a copy of the cube part, which does not matter as a cgr is not opened.
  EXPECT_TRUE(fs::exists(in_folder("part.cgr")));
  EXPECT_TRUE(messages().empty()) << state();
  EXPECT_TRUE(documents().empty()) << state();
}

TEST_F(Import, FailuresInErrorBoxes) {
  stand_in("legrun");
  stand_in("re100_cv5r20");
  const std::string legrun = (inst / "scripts" / "legrun.sh").string();
  const std::string with_input = choose_input(part.string());
  // The text is the message as it should appear in the box; the title and style are the same for
  // every case and stand in the check below.
  struct Case {
    const char* name;
    std::string script;
    Env env;
    std::string text;
  } cases[] = {
      {"failed", with_input, {{"STAND_IN_EXIT", "3"}}, legrun + " failed"},
      {"no output", with_input, {}, "No Output File " + in_folder("part.CATPart")},
      {"no input", "", {}, "No input file name given for Import"},
      {"no output name", with_input + "set OutputFileName \n", {}, "No input file name given for Import"},
      {"no progress name", with_input + "set ProgressFileName \n", {}, "No input file name given for Import"},
      {"missing input", choose_input(in_folder("gone.prt")), {},
       in_folder("gone.prt") + " does not exist for Import. Ensure document saved."},
      {"not a document", with_input, {{"STAND_IN_WRITES", in_folder("part.CATPart")}, {"STAND_IN_FROM", part.string()}},
       "Unable to open " + in_folder("part.CATPart")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A result left in place would bring up the overwrite question as the first message. Removing
    // a file that is not there is no error.
    fs::remove(in_folder("part.CATPart"));
    const Program_run r = run(c.script + "ok\n", c.env);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> m = messages();
    // Fatal, as m[0] is read next; it also shows that a failure brings up one box and not a second
    // one after it.
    ASSERT_EQ(m.size(), 1u) << state();
    // The title is the input type followed directly by "Import", without a blank. The script has
    // no answer event, yet the box is recorded with answer 1.
    EXPECT_EQ(m[0], "message 1 style 0x10100200 \"UGNX 10.0Import\" \"" + c.text + "\" answer 1");
    EXPECT_TRUE(documents().empty()) << state();
  }
  const std::string leg = (inst / "scripts" / "re100_cv5r20.sh").string();
  // The last case above left a part.CATPart copied from the text file, which would lead to the
  // overwrite question here.
  fs::remove(in_folder("part.CATPart"));
  run(with_input + "ok\n", {{"VX_CATIA5_TRANS_DIRECT", "1"}, {"STAND_IN_EXIT", "1"}});
  ASSERT_EQ(messages().size(), 1u) << state();
  // On the script route the message names the leg script that failed, not legrun.
  EXPECT_NE(messages()[0].find("\"" + leg + " failed\""), std::string::npos) << state();
  // legrun.sh is gone from here on, so checks that need it must come before this line. The types
  // stay listed, as their leg scripts are still there.
  fs::remove(inst / "scripts" / "legrun.sh");
  run(with_input + "ok\n");
  ASSERT_EQ(messages().size(), 1u) << state();
  EXPECT_NE(messages()[0].find("\"" + legrun + " does not exist\""), std::string::npos) << state();
  // Without VX_INST no type is listed: the title is "Import" alone.
  run(with_input + "ok\n", {{"VX_INST", std::nullopt}});
  ASSERT_EQ(messages().size(), 1u) << state();
  EXPECT_EQ(messages()[0],
            "message 1 style 0x10100200 \"Import\" \"Vantrel installation path VX_INST not set\" answer 1");
}

TEST_F(Import, OverwriteAskedAgainAfterNoAndDeletedAfterYes) {
  stand_in("legrun");
  stand_in("re100_cv5r20");
  const std::string output = in_folder("part.CATPart");
  std::ofstream(output) << "old";
  run(choose_input(part.string()) + "ok\nanswer no\nok\nanswer yes\nanswer ok\n");
  const std::vector<std::string> m = messages();
  ASSERT_EQ(m.size(), 3u) << state();
  // The state text writes a line break inside a message as a backslash and an n, which keeps a
  // message on one line and lets messages() find it whole.
  const std::string question = "style 0x10800000 \"Import File Overwrite\" \"" + output + " exists\\nOverwrite file ?\"";
  // The answers are recorded as numbers: no is 4 here and yes is 3 in the next message.
  EXPECT_EQ(m[0], "message 1 " + question + " answer 4");
  EXPECT_EQ(m[1], "message 2 " + question + " answer 3");
  EXPECT_EQ(m[2], "message 3 style 0x10100200 \"UGNX 10.0Import\" \"No Output File " + output + "\" answer 1");
  // The old file was removed before the script ran, so after a run without result neither the old
  // nor a new output is there.
  EXPECT_FALSE(fs::exists(output));
}

// The configuration view follows every edit of the configuration field; a
// configuration chosen goes by its file name whatever its extension; the
// default configurations of the input types.
TEST_F(Import, ConfigurationViewAndDefaults) {
  stand_in("legrun");
  stand_in("re100_cv5r20");
  stand_in("jt_cv5r20");
  // The blanks after "second line" are not expected in the view.
  std::ofstream(folder / "a.txt") << "first line\nsecond line  \n";
  // One line in the file, but the view is expected to break it after each tag except between 0.01
  // and </tol>, giving four lines.
  std::ofstream(folder / "b.xml") << "<options><tol>0.01</tol></options>\n";
  // The view lists the editor's lines expected after the last edit; an empty list means that the
  // earlier text has been cleared, as for a missing file.
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> view;
  } cases[] = {
      {"text", "set ConfigFileName " + in_folder("a.txt") + "\n", {"first line", "second line"}},
      {"xml after text", "set ConfigFileName " + in_folder("a.txt") + "\nset ConfigFileName " + in_folder("b.xml") + "\n",
       {"<options>", "<tol>", "0.01</tol>", "</options>"}},
      {"missing after text", "set ConfigFileName " + in_folder("a.txt") + "\nset ConfigFileName gone.txt\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forget_runs();
    run(choose_input(part.string()) + c.script + "ok\n");
    const std::string snapshot = read_whole_file(in_folder("legrun.state"));
    const std::size_t at = snapshot.find("CATDlgEditor \"Editor098\"");
    ASSERT_NE(at, std::string::npos) << snapshot;
    std::vector<std::string> view;
    // Reads from the line after the editor's own up to the first that is not one of its text
    // lines. The cut skips the six characters up to and including the opening quote and drops the
    // closing one: for two blanks and line "<tol>", 14 characters long, it takes 14 - 2 - 7 = 5
    // characters from position 8, which is <tol>.
    std::istringstream in(snapshot.substr(snapshot.find('\n', at) + 1));
    for (std::string line; std::getline(in, line) && line.find("line \"") != std::string::npos;)
      view.push_back(line.substr(line.find("line \"") + 6, line.size() - line.find("line \"") - 7));
    EXPECT_EQ(view, c.view);
  }

  // Chosen, a configuration goes by its file name (any extension), the
  // view loaded from the file.
  forget_runs();
  run(choose_input(part.string()) + "press PushButtonCFS\nfile " + in_folder("a.txt") + "\nok\n");
  // The line ends on both sides make this match whole arguments, so a full path ending in a.txt
  // would not pass.
  EXPECT_NE(args("legrun").find("\nvx_cfile\na.txt\n"), std::string::npos) << args("legrun");
  EXPECT_NE(read_whole_file(in_folder("legrun.state")).find("line \"first line\""), std::string::npos);
  // The script route keeps the path.
  forget_runs();
  run(choose_input(part.string()) + "press PushButtonCFS\nfile " + in_folder("a.txt") + "\nok\n",
      {{"VX_CATIA5_TRANS_DIRECT", "1"}});
  // Same events as before, but here the argument is the full path.
  EXPECT_NE(args("re100_cv5r20").find("\nvx_cfile\n" + in_folder("a.txt") + "\n"), std::string::npos)
      << args("re100_cv5r20");

  // Defaults: the NX one at the start for the NX type current; the JT one
  // on the output type's change once JT is chosen.
  const Env defaults{{"VX_CATIA5_IMPORT_NX_DEFAULT_CONFIG_FILE", in_folder("b.xml")},
                     {"VX_CATIA5_IMPORT_JT_DEFAULT_CONFIG_FILE", in_folder("a.txt")}};
  forget_runs();
  run(choose_input(part.string()) + "ok\n", defaults);
  // The default is given as a full path to b.xml and arrives like an .xml configuration from the
  // field: -c with the name without folder and extension. The JT default is set as well and must
  // not be taken while an NX type is current.
  EXPECT_NE(args("legrun").find("\n-c\nb\n"), std::string::npos) << args("legrun");
  forget_runs();
  // The NX default is left unset here, so a configuration in the arguments can only be the JT one.
  run(choose_input(part.string()) + "select Combo104 JT\nselect Combo107 cgr\nok\n",
      {{"VX_CATIA5_IMPORT_JT_DEFAULT_CONFIG_FILE", in_folder("a.txt")}});
  EXPECT_NE(args("legrun").find("JT_CV520\n"), std::string::npos) << args("legrun");
  EXPECT_NE(args("legrun").find("\nvx_cfile\na.txt\n"), std::string::npos) << args("legrun");
  // Without the change the JT default is not taken.
  forget_runs();
  run(choose_input(part.string()) + "select Combo104 JT\nok\n",
      {{"VX_CATIA5_IMPORT_JT_DEFAULT_CONFIG_FILE", in_folder("a.txt")}});
  // Selecting JT alone does not load its default; the run above differs from this one only in the
  // change of the output type.
  EXPECT_EQ(args("legrun").find("vx_cfile"), std::string::npos) << args("legrun");
}

// Without browsing only the configuration's chooser opens.
TEST_F(Import, NoBrowseKeepsOnlyTheConfigurationsChooser) {
  stand_in("legrun");
  stand_in("re100_cv5r20");
  std::ofstream(folder / "a.txt") << "x\n";
  const Program_run r = run("press PushButtonIFS\npress PushButtonOFS\npress PushButtonPFS\nset InputFileName " +
                                part.string() + "\nset OutputFileName o.CATPart\nset ProgressFileName o.log\n"
                                "press PushButtonCFS\nfile " + in_folder("a.txt") + "\nok\n",
                            {{"VX_CATIA5_TRANS_NO_BROWSE", "1"}});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* line : {"Refused on line 1", "Refused on line 2", "Refused on line 3"})
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Refused on line 7"), std::string::npos) << r.err;
  EXPECT_NE(args("legrun").find("\nvx_cfile\na.txt\n"), std::string::npos) << args("legrun");
}

}  // namespace

namespace {

// The GSM points of a document of the layer, or -1 when it does not open.
int document_points(const std::string& document) {
  // Counts the matches of the object line in the report. The blank after GSMPoint keeps longer
  // type names that begin the same way out of the count. -1 cannot be mistaken for a document
  // without points, which gives 0.
  const Program_run report = run_program({CAA_DOC_REPORT_PATH, document});
  if (report.status != 0) return -1;
  // Kept in a variable because the iterators refer to the regex and must not outlive it.
  const std::regex point("object GSMPoint ");
  return static_cast<int>(std::distance(std::sregex_iterator(report.out.begin(), report.out.end(), point),
                                        std::sregex_iterator()));
}

// The build tree's installation: the NX part gcv_re100 makes of the CATIA
// V4 wireframe sample, imported through the real legrun.sh and re100_cv5,
// opened as the current document with the sample's standalone points.
TEST(ImportInstallation, NxPartOfTheWireframeSampleThroughTheBuildTreesLegrun) {
  Temp_folder temp{"vxc_import_inst"};
  ASSERT_FALSE(temp.path().empty());
  const fs::path folder = temp.path();
  const Program_run gco =
      run_program({CVFIL_GCV_PATH, std::string(GCV_TEST_DATA_DIR) + "/catia4/wireframe.model", temp.path("wire.gco")});
  ASSERT_EQ(gco.status, 0) << gco.err;
  std::smatch points;
  // Takes the second number of the Points row and skips the first. The matches point into gco.out,
  // which therefore has to live until points[1] is read at the end.
  ASSERT_TRUE(std::regex_search(gco.out, points, std::regex("\\n  Points +[0-9]+ +([0-9]+)"))) << gco.out;
  const Program_run nx = run_program({GCV_RE100_PATH, temp.path("wire.gco"), temp.path("part.prt")});
  ASSERT_EQ(nx.status, 0) << nx.err;

  Program_setup setup;
  setup.input = "select Combo104 UGNX 10.0\npress PushButtonIFS\nfile " + temp.path("part.prt") + "\nok\n";
  setup.folder = folder.string();
  setup.env = {{"VX_INST", GCV_BUILD_TREE},
               {"GCV_CAA_DIALOG_STATE", temp.path("dialog.state")},
               {"VX_CATIA5_TRANS_DIRECT", std::nullopt},
               {"VX_CATIA5_IMPORT_LEGS", std::nullopt}};
  const Program_run r = run_program({CV5_SESSION, "--load", VXC_IMPORT_MODULE, "VXCImportCreateCmd"}, setup);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string state = read_whole_file(temp.path("dialog.state"));
  // No box of any kind may appear, neither an error nor the overwrite question; the folder is new,
  // so no old output can be in the way.
  EXPECT_EQ(state.find("message "), std::string::npos) << state;
  EXPECT_NE(state.find("document \"" + temp.path("part.CATPart") + "\" current 1 saved 1\n"), std::string::npos)
      << state << r.out;
  // The expected count comes from the first conversion's own report, so it follows the sample if
  // that changes. A document that does not open gives -1 and fails here too.
  EXPECT_EQ(document_points(temp.path("part.CATPart")), std::stoi(points[1])) << r.out;
  // No progress name was given, so the log has the name derived from the input and lies beside the
  // output.
  const std::string log = read_whole_file(temp.path("part.log"));
  EXPECT_NE(log.find("Every entity read was written"), std::string::npos) << log;
}

}  // namespace
