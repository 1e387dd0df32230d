#pragma once
// Test legs of the run sequence.  The test model is a small text file:
//
//   TEST MODEL            first line; "TEST MODEL LOCKED" cannot be opened
//   point x y z           one POINT
//   line x1 y1 z1 x2 y2 z2  one STRING of one two-point section
//   arc r                 one CONIC arc of radius r about the origin
//   read_warning          the reader records an error and goes on (run
//                         status 1, read-error record set)
//   read_error            the read fails
//   timeout               the read stops: the user's time-out expired
//
// Any other first line is a file of no known kind.  The test part written
// by Test_part_write is a text file with one line per slot ("<id> <type
// name>"); GCV_TEST_CHILD_ACTION "fail" makes it fail, "kill" ends the
// process by SIGKILL.

#include <string>

#include "frame/sequence/legs.h"

class Test_model_input : public Input_leg {
 public:
  int test(const std::string& input) override;
  bool open(const std::string& input, int kind, std::string& read_input) override;
};

class Test_model_read : public Read_leg {
 public:
  int read(const std::string& input, int kind, GCO_block_struct& block) override;
  bool timed_out() const override { return timed_out_; }

 private:
  bool timed_out_ = false;
};

class Test_part_write : public Write_leg {
 public:
  int write(const std::string& output, const std::string& title, GCO_block_struct& block) override;
};

// Appends a slot of the type with the record to the block; its id.
int append_test_slot(GCO_block_struct& block, int type, void* record, char usage = 'n');

// Fixes the clock of a test program at 2026-03-14 09:26:53 when
// GCV_TEST_FIXED_CLOCK is set.
void fix_test_program_clock();
