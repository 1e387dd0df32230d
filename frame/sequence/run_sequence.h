#pragma once
// The run sequence of every translator program: run state cleared, program
// identity, command line, progress file, banner, input test and open,
// masks and option table, read-leg section, read leg, listing, write leg or
// .gco file, confirm line, completion line, progress file closed, exit code.
//
// Exit codes (every failed run ends with a non-zero code and, when a
// confirm number was given, with a confirm line):
//   0  the run completed without read or write errors
//   1  the write status is non-zero after the write step, the read recorded
//      errors (the read-error flag: entities were left out; run status 1),
//      or the confirm line could not be written (TEMP not set ...)
//   3  the command line was refused (FCP mode without ".model" included),
//      the progress file could not be opened (two confirm lines: code 13),
//      or a file the run writes (output, surface check file, HTML data
//      report, progress file, confirm file, the feature audit file that
//      VX_FEATURE_AUDIT_FILE names) is the input, the mask file, the start
//      model, a file the input leg keeps or another of them: refused before
//      anything is opened for writing, with both names on the screen; one
//      confirm line of code 13 unless a confirm file is one of them.  The
//      input stays kept (os_output_keep) for the write step: no output of it
//      may replace the input (nor the feature audit file); a write leg that
//      refused such a file and kept nothing (Write_leg::refused) ends the
//      run the same way
//   4  nothing written: the read failed, the block stayed empty, or the
//      user's time-out expired (run status -997, or -1001 for the time-out)
//   5  the input is missing, of no known kind or cannot be opened (run
//      status -996, confirm code 15)
//   the write leg's own non-zero result in the programs whose row says so.
// The main passes the code through os_exit_status to the process.

#include <functional>

#include "frame/sequence/legs.h"
#include "frame/sequence/program_row.h"
#include "platform/os/os_file.h"

struct Program_legs {
  Input_leg* input = nullptr;
  Read_leg* read = nullptr;
  Write_leg* write = nullptr;  // the write step of rows whose write kind is leg
  // The PMI preparation (pre-processing and stroking) for rows that run it
  // when "pp_pmi" or "stroke_pmi" is on; without it the request is
  // reported on the warning channel.
  std::function<int(GCO_block_struct&)> pmi_pass;
};

// Runs the whole sequence; the result is the exit code.
int run_translator(const Program_row& row, int argc, char** argv, Program_legs& legs);

// The role of the file of the current run that the name is the same file
// as: the files its command line names (input, mask file, start model,
// output, surface check file, HTML data report, progress file, confirm
// files, feature audit file) and every file the run keeps (os_output_keep);
// null when it is none of them.  A
// file a run's helper makes for itself (a child's progress file) is held
// against these.
const char* run_file_role(const char* path);
// The same for a file's identity found once (os_file_identity).
const char* run_file_role(const Os_file_identity& identity);
