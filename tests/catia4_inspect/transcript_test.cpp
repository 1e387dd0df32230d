// The cv4inspect program run as a user runs it, on the fixtures and on the
// shipped wireframe samples: each case's runs (arguments and a script on
// standard input) give standard output, standard error and the exit status
// byte for byte as its transcript in tests/data/inspect/ says
// (GCV_UPDATE_GOLDEN=1 writes the transcripts anew for review).  The
// program runs in a folder of its own with a fixed environment.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/catia4_inspect/inspect_fixtures.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

// One start of the program. The default values let a row of the table leave out the trailing
// fields; a row with empty arguments and an input tests the program when the file name comes from
// standard input.
struct Inspect_run {
  std::vector<std::string> args = {};   // after the program name
  std::string input = {};               // standard input
  // Names relative to the case's folder, read once the program has ended.
  std::vector<std::string> files = {};  // files whose contents follow the run
};

// The runs of a case share one folder and go in order, so a later run can open what an earlier one
// saved, as the save case does with second.model and front.model. The name becomes both the test's
// name and the transcript's file name, so it must be unique and made of letters, digits and
// underscores.
struct Transcript_case {
  std::string name;
  std::vector<Inspect_run> runs;
};

std::string n(long v) { return std::to_string(v); }

std::vector<Transcript_case> transcript_cases() {
  // Record addresses come from the fixtures instead of being written into the commands, so the
  // commands follow the fixtures. The transcripts hold the resulting numbers and must be written
  // anew when these move.
  const inspect_test::Fixture_addresses a = inspect_test::fixture_addresses();
  // A bare file name is enough because the program's working folder is the one that holds the
  // fixtures.
  const std::string m = "inspect.model";
  return {
      // Start-up and the main commands.
      {"start_quiet_skipped", {{{m, "models"}}, {{m, "quiet", "models"}}}},
      {"start_error_code", {{{m, "type", "quiet", "models"}}}},
      {"start_missing_file", {{{"missing.model", "models"}}, {{}, "missing.model\n"}, {{}, ""}}},
      {"start_unreadable", {{{"folder.model", "models"}}}},
      {"start_not_a_model", {{{"notes.txt", "type", "models", "find string CATIA", "quiet", "mn 1", "find all"}}}},
      {"commands_abbreviated", {{{m, "qui", "models", "s", "ty", "mo", "fil", "quie", "t"}}}},
      {"commands_history_and_blanks", {{{m, "h", "!!", "   ", "hist", "history", "!x", "type"}}}},
      {"commands_unknown", {{{m, "frobnicate now", "find frob", "find -3"}}}},
      {"commands_change_model", {{{"export.model", "quiet", "quiet", "models", "mn 0", "mn x", "mn 5", "mn 2", "type", "mn 1", "type"}}}},
      {"ofile_written_and_refused",
       {{{m, "ofile /nonexistent/folder/listing.txt", "models", "ofile listing.txt", "find all", "type", "ofile " + m,
          "models"},
         "",
         {"listing.txt"}}}},
      {"writer_models", {{{"writer.model", "quiet", "quiet", "mn 1"}}, {{"writer_start.model", "quiet", "quiet", "mn 1"}}}},
      {"save_and_save_export",
       {{{"export.model", "mn 2", "save second.model", "save export front.model", "save", "save " + std::string("export.model")}},
        {{"second.model", "quiet", "quiet", "models", "find all"}},
        {{"front.model", "quiet", "quiet", "models", "find all"}}}},
      // Listings.
      {"find_all", {{{m, "find all", "find", "find all sets", "drafts", "find all 17 -1", "find all layer 5", "find all 1 x"}},
                    {{m, "quiet", "quiet", "find all", "find all sets", "find all 1", "filters", "solids", "volumes", "find all -1"}}}},
      {"find_each_answers", {{{m, "find each 1"}, "\ne\n"}, {{m, "find each 1"}, ""}, {{m, "find 1 0"}, " \n"},
                             {{m, "find each", "find each set", "find each 1 x", "find each -1"}}}},
      {"layers_with_layer_255", {{{m, "layers", "quiet", "find layers"}}}},
      {"sets_current_and_plain", {{{m, "sets", "sets all"}}, {{m, "quiet", "quiet", "sets", "find all sets"}}}},
      {"routed", {{{m, "routed", "routed all"}}, {{m, "quiet", "quiet", "routed"}}}},
      {"sub_117_quiet_and_paged",
       {{{m, "find sub all 117"}}, {{m, "quiet", "quiet", "find sub all 117"}, "\n"}, {{m, "quiet", "quiet", "find sub A 117"}, "e\n"},
        {{m, "quiet", "quiet", "find sub 11"}, "\n"}, {{m, "find sub 0", "find sub x 117"}}}},
      {"string_aix_and_mvs", {{{"wireframe.model", "find string ORIGIN"}}, {{"wireframe_mvs.model", "find string ORIGIN"}}}},
      // Dumps.
      {"dump_formats",
       {{{m, "find each 29 0 5 c8%18i 6 4b 7 3i2 8 H8 9 z"}, "\n"},
        {{m, "quiet", "quiet", "find each 29 0 5 c8%18i 6 4b 7 3i2 8 H8 9 Z 8321 i"}, "\n"},
        {{m, "quiet", "quiet", "find each 29 0 5 2c3%q 6 99999999999b 9 y2"}, "\n"}}},
      {"dump_mvs_groups", {{{"inspect_mvs.model", "quiet", "quiet", "find each 29 0 5 z 9 z 8 H8 6 e"}, "\n"}}},
      {"dump_raw_and_default", {{{m, "quiet", "quiet", "find each 2 0"}, "\n"}, {{m, "quiet", "quiet", "find each 2 0 z"}, "\n"}}},
      {"dump_index_and_data",
       {{{m, "find index " + n(a.point), "find index d " + n(a.point + 2), "find index 0", "find data " + n(a.formats_data)}},
        {{m, "quiet", "quiet", "find index " + n(a.net)}, "e\n"},
        {{m, "find index " + n(a.net)}}}},
      {"title_per_kind",
       {{{m, "title", "quiet", "title"}},
        {{"inspect_mvs.model", "title", "quiet", "title", "type"}},
        {{"export.model", "title", "mn 2", "title", "type"}},
        {{"session.session", "title", "type"}}}},
      {"session_file", {{{"session.session", "type", "models", "find all", "layers", "find index 1", "quiet", "mn 1",
                          "find all", "sets", "csg"}}}},
      // The solid history report.
      {"csg_quiet_and_verbose", {{{"history.model", "csg"}}, {{"history.model", "quiet", "quiet", "csg"}}}},
      {"csg_single", {{{"history.model", "csg " + n(a.smart_history), "csg " + n(a.plain_solid), "csg 1"}},
                      {{"history.model", "quiet", "quiet", "csg " + n(a.smart_solid), "csg " + n(a.smart_history)}}}},
      // The shipped samples.
      {"wireframe_aix", {{{"wireframe.model", "type", "models", "title", "find all", "layers", "sets", "routed", "csg"}},
                         {{"wireframe.model", "quiet", "quiet", "mn 1", "find all", "find index 49", "find sub all 117"}}}},
      {"wireframe_mvs", {{{"wireframe_mvs.model", "type", "models", "title", "find all", "layers", "sets", "routed", "csg"}},
                         {{"wireframe_mvs.model", "quiet", "quiet", "mn 1", "find all", "find index 49", "find sub all 117"}}}},
  };
}

// Arguments that are empty or hold a blank or tab are quoted, so that the bounds of each stay
// visible: inspect.model, "find all" and quiet give $ cv4inspect inspect.model 'find all' quiet.
// Quotes inside an argument are not escaped, as the line is only for reading.
std::string shown_args(const std::vector<std::string>& args) {
  std::string s = "$ cv4inspect";
  for (const std::string& a : args) s += a.find_first_of(" \t") == std::string::npos && !a.empty() ? " " + a : " '" + a + "'";
  return s + "\n";
}

// A line end is added after the bytes whether or not they had one. The size in the heading tells
// the cases apart: "e" is 1 byte and "e" with its line end is 2.
std::string block(const std::string& title, const std::string& bytes) {
  return "--- " + title + " (" + std::to_string(bytes.size()) + " bytes)\n" + bytes + "\n";
}

// Runs the program in `dir` with the fixed environment; its exit status.
int run_program(const std::string& dir, const Inspect_run& run, std::string& out, std::string& err) {
  // The streams go through files in the run's folder, so no pipe can fill up and block the program
  // while the parent waits.
  const std::string in_path = dir + "/.stdin", out_path = dir + "/.stdout", err_path = dir + "/.stderr";
  {
    std::FILE* f = std::fopen(in_path.c_str(), "wb");
    if (f == nullptr) return -1;
    std::fwrite(run.input.data(), 1, run.input.size(), f);
    std::fclose(f);
  }
  // The program is given a fixed name as its first argument, so output that shows it does not
  // depend on the build folder.
  std::vector<std::string> args = {"cv4inspect"};
  args.insert(args.end(), run.args.begin(), run.args.end());
  // The pointers lead into the strings of args, which must not grow or change from here until
  // execve. All of this is prepared before the fork, which leaves the child only system calls to
  // make.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  char env0[] = "LC_ALL=C";
  char env1[] = "PATH=/usr/bin:/bin";
  // This list replaces the tester's whole environment. A ZRM_CATIA_FILE_TYPE set in the calling
  // shell, which would force the kind of file, does not reach the program.
  char* envp[] = {env0, env1, nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(in_path.c_str(), O_RDONLY);
    const int o = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The three files are opened before the folder changes, so a relative dir means the same to
    // child and parent.
    if (in < 0 || o < 0 || e < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    execve(CV4INSPECT_PATH, argv.data(), envp);
    // Reached only when execve fails. _exit leaves without running the test program's exit
    // handlers or writing out its copied stream buffers a second time.
    _exit(127);
  }
  int status = 0;
  // A failed fork is tested first, since waitpid with -1 would wait for some other child.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  out = read_whole_file(out_path);
  err = read_whole_file(err_path);
  // Removed after each run, so that the next run of the case does not find them in its folder.
  fs::remove(in_path);
  fs::remove(out_path);
  fs::remove(err_path);
  // A program ended by a signal gives 128 plus its number, as shells do: signal 11 shows as exit
  // 139 in the transcript.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class Cv4inspect_transcript : public ::testing::TestWithParam<Transcript_case> {};

TEST_P(Cv4inspect_transcript, matches_its_golden_transcript) {
  const Transcript_case& c = GetParam();
  // Each case gets its own folder with new fixtures, so files written by one case cannot change
  // another.
  Temp_folder folder;
  ASSERT_FALSE(folder.path().empty());
  inspect_test::write_fixtures(folder.path());
  std::string transcript;
  for (const Inspect_run& run : c.runs) {
    std::string out, err;
    const int status = run_program(folder.path(), run, out, err);
    // The input is part of the transcript too, which makes each run readable without the table
    // above.
    transcript += shown_args(run.args) + block("stdin", run.input) + block("stdout", out) + block("stderr", err) +
                  "--- exit " + std::to_string(status) + "\n";
    for (const std::string& f : run.files) transcript += block("file " + f, read_whole_file(folder.path(f)));
  }
  // The outputs are renamed into place when complete: no temporary file
  // stays behind.
  for (const auto& entry : fs::directory_iterator(folder.path()))
    if (entry.path().filename().string().find(".tmp") != std::string::npos)
      transcript += "--- left behind: " + entry.path().filename().string() + "\n";
  // All runs are compared at once as a single text, so a difference in the first run does not keep
  // the later ones from being carried out.
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/inspect/" + c.name + ".txt", transcript);
}

// The table is built when the tests are registered, before any folder exists, so its rows may use
// fixture addresses but no paths of a test's folder. The last argument names each test after its
// case instead of its position.
INSTANTIATE_TEST_SUITE_P(Cases, Cv4inspect_transcript, ::testing::ValuesIn(transcript_cases()),
                         [](const ::testing::TestParamInfo<Transcript_case>& info) { return info.param.name; });

}  // namespace
