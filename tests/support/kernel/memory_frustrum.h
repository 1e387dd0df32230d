#pragma once
// A file interface for the kernel's tests that keeps its files in memory:
// it records every call, can make the n-th call of a slot fail with a
// chosen status, and can run a hook inside ffwrit (KABORT from a write).
// Files are named by their key and the guise's ending (".xmt_txt" for text
// transmit files, ".jnl_txt" for journals, "rollback.001" for the roll-back
// file); the files it writes begin with a part header whose part 2 lines
// are the header data split after each semicolon, and a read with the skip
// flag skips that header.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/parasolid/core/kernel_frustrum.h"

namespace memory_frustrum {

struct Call {
  std::string slot;   // "fstart", "ffopwr", ...
  int guise = 0;
  int stream = 0;
  int action = 0;     // ffclos's action
  std::string text;   // ffopwr's file name, ffwrit's characters
  int status = 0;     // the status given back
};

// The table of the slots below.
Kernel_frustrum table();
// Registers the table with the kernel after clearing files, calls, faults
// and the hook.
int install();

// The files: name to contents (the header included).
std::map<std::string, std::string>& files();
// The calls so far, in order.
const std::vector<Call>& calls();
// The calls of one slot.
std::vector<Call> calls_of(const std::string& slot);
// The n-th call (from 1, counted from now) of the slot gives the status.
void fail(const std::string& slot, int call_number, int status);
// Whether calls are recorded (on after install; the benchmarks turn it
// off so that only the files are kept).
void record_calls(bool on);
// Run inside every ffwrit, before it writes.
void on_write(std::function<void()> hook);
// Arrays fmallo gave that fmfree has not taken back.
int arrays_out();
// The data of a written file after its header (the whole file when it has
// none).
std::string data_of(const std::string& name);

}  // namespace memory_frustrum
