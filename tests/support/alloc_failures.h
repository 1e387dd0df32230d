#pragma once
// Test helper for the out-of-memory paths of the records: an operation is
// run again and again with one more of its allocations succeeding each
// time, the one after them failing (gco_alloc_fail_after), until it runs
// without reaching the failure, which must succeed.  Every run that meets
// the failure must report it, leave the input as it was and, once what it
// handed back is released, no block allocated.  A failure is reported by
// the operation's result, or, for the few creates and copies that keep a
// record without the member that could not be made, by an error report
// (print_gco_error) on standard output.

#include <functional>
#include <string>

struct Allocation_failures {
  // Builds what a run works on (optional), before the failure is set, so
  // that its own allocations never fail.
  std::function<void()> prepare = {};
  // Runs the operation once: true when it reports success.  What it made
  // is kept until `release` is called.  Test assertions inside it are not
  // shown (standard output is captured while it runs): report through the
  // result instead.
  std::function<bool()> attempt = {};
  // Frees what a run made, and what `prepare` built (optional); called after
  // every run, so it must accept a run that made nothing.
  std::function<void()> release = {};
  // The input after a failed run, before `release` (optional): the
  // differences from the input as it was built, empty when it is unchanged.
  std::function<std::string()> input_differences = {};
  // Checks what a run that met the failure wrote on standard output
  // (optional): an empty result when the failure was reported as it should
  // be, else what is wrong.
  std::function<std::string(const std::string& output)> report = {};
};

// Drives every allocation of the operation to failure in turn (see above)
// and adds a test failure, named by `what`, for each run that breaks a rule.
// Returns the number of allocations of the successful run.
long expect_allocation_failures_reported(const std::string& what, const Allocation_failures& op);

// A report check: the output of a failed run is exactly `expected`.
std::function<std::string(const std::string&)> report_is(const std::string& expected);
// A report check: the output of a failed run holds `part`.
std::function<std::string(const std::string&)> report_holds(const std::string& part);

// The common case: `make` returns a new record (null on failure), `release`
// frees one.
template <class T, class Make>
long expect_record_failures_reported(
    const std::string& what, Make make, void (*release)(T**),
    const std::function<std::string(const std::string&)>& report = {},
    const std::function<std::string()>& input_differences = {}) {
  T* made = nullptr;
  return expect_allocation_failures_reported(
      what, {.attempt = [&] { return (made = make()) != nullptr; },
             .release =
                 [&] {
                   if (made) release(&made);
                   made = nullptr;
                 },
             .input_differences = input_differences,
             .report = report});
}
