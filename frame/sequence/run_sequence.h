#pragma once
// The run sequence of every translator program: run state cleared, program
// identity, command line, progress file, banner, input test and open,
// masks and option table, read-leg section, read leg, listing, write leg or
// .gco file, confirm line, completion line, progress file closed, exit code.
//
// Exit codes (every failed run ends with a non-zero code and, when a
// confirm number was given, with a confirm line):
//   0  the run completed without write errors
//   1  the write status is non-zero after the write step
//   3  the command line was refused (FCP mode without ".model" included) or
//      the progress file could not be opened (two confirm lines: code 13)
//   4  nothing written: the read failed, the block stayed empty, or the
//      user's time-out expired (run status -997, or -1001 for the time-out)
//   5  the input is missing, of no known kind or cannot be opened (run
//      status -996, confirm code 15)
//   the write leg's own non-zero result in the programs whose row says so.
// The main passes the code through os_exit_status to the process.

#include <functional>

#include "frame/sequence/legs.h"
#include "frame/sequence/program_row.h"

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
