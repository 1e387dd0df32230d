// The write options and detail names through catia5_probe, as a person
// runs them by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/test_env.h"

namespace {

// Each case starts the probe as a child process, hands it one sub-command with its words, and
// compares exit status and standard output with fixed texts. One report row is then searched for
// inside a longer output, and two bad command lines must end with status 2.
class Write_args_probe_test : public Gcv_test {};

struct Probe_case {
  std::vector<std::string> args;
  std::string out;
};

TEST_F(Write_args_probe_test, SubCommands) {
  const std::string folder = temp_path("models");
  // Slots print in rising number, not in the order typed: sew_skins comes first on the line, yet
  // slot 25 of Revision leads. The -1 for offditto is printed text; the process still ends with 0.
  const Probe_case cases[] = {
      {{"write-args", "vol_tol", "1e-7", "cog_tol"}, "slot 12 1e-07\n"},
      {{"write-args", "sew_skins", "0.01", "Revision", "R 2", "noinfo"},
       "slot 25 \"R 2\"\nslot 57 2\nslot 58 0.01\nswitch info 0\n"},
      {{"write-test", "vol_tol", "1e-7"}, "2\n"},
      {{"write-test", "offditto"}, "-1\n"},
      {{"detail-name", folder + "/assy", "part", "10", "1", "part", "11", "1", "part", "10", "2"},
       "file " + folder + "/part\nfile " + folder + "/part_11\nfile " + folder + "/part_000200\n"},
      {{"write-help", "sew_ccrvs"},
       "Command Line Option       : T : Usage                                        \n"
       "------------------------  : - : -------------------------------------------- \n"
       "sew_ccrvs <tol>           : U : sew combined curves to the tolerance         \n"},
  };
  for (const Probe_case& c : cases) {
    // The trace reads args[1], so a case needs at least two words.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> argv = {CATIA5_PROBE};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Program_run run = run_program(argv);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
  const Program_run report = run_program({CATIA5_PROBE, "write-report", "facet_cull", "0.5"});
  EXPECT_NE(report.out.find("| facet_cull    | ON             0.5 | Facet Cull tolerance for CGR    |\n"),
            std::string::npos);
  // The x stands where the cases above have a number.
  EXPECT_EQ(run_program({CATIA5_PROBE, "detail-name", folder + "/assy", "part", "x", "1"}).status, 2);
  EXPECT_EQ(run_program({CATIA5_PROBE, "write-test"}).status, 2);
}

}  // namespace
