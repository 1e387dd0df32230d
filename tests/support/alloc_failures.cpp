// Every allocation of an operation failed in turn.
#include "tests/support/alloc_failures.h"

#include <gtest/gtest.h>

#include "gco/model/gco_alloc.h"

namespace {
// The start of every report of print_gco_error.
constexpr const char* error_report = "%GCO_ERR% ";
}  // namespace

long expect_allocation_failures_reported(const std::string& what, const Allocation_failures& op) {
  // No operation of the records makes this many allocations: a run that
  // never ends is a fault of its own.
  constexpr long most = 100000;
  for (long skip = 0; skip < most; ++skip) {
    const long live_before = gco_alloc_live();
    if (op.prepare) op.prepare();
    testing::internal::CaptureStdout();
    gco_alloc_fail_after(skip);
    const bool succeeded = op.attempt();
    const bool reached = gco_alloc_fault_pending() == 0;
    gco_alloc_faults_off();
    const std::string output = testing::internal::GetCapturedStdout();
    if (!reached) {
      EXPECT_TRUE(succeeded) << what << ": fails without an allocation failure (" << skip
                             << " allocations)";
      // An operation that changes its input in place keeps what it made
      // there; one that hands back what it made must free all of it.
      if (op.release) {
        op.release();
        EXPECT_EQ(gco_alloc_live(), live_before) << what << ": blocks are left allocated";
      }
      return skip;
    }
    const std::string at = what + ": allocation " + std::to_string(skip) + " failed";
    if (succeeded) {
      // A few creates and copies keep, by their contract, a record without the
      // member that could not be made, and say so with an error report.
      if (output.find(error_report) == std::string::npos)
        ADD_FAILURE() << at << " and the operation reports success";
    }
    if (op.report) {
      EXPECT_EQ(op.report(output), "") << at << "; output:\n" << output;
    }
    if (op.input_differences) {
      EXPECT_EQ(op.input_differences(), "") << at << " and the input changed";
    }
    // What a run handed back is the caller's to free; nothing else may stay
    // allocated.
    if (op.release) op.release();
    EXPECT_EQ(gco_alloc_live(), live_before) << at << " and blocks are left allocated";
  }
  ADD_FAILURE() << what << ": still reaches an allocation failure after " << most << " allocations";
  return most;
}

std::function<std::string(const std::string&)> report_is(const std::string& expected) {
  return [expected](const std::string& output) {
    return output == expected ? std::string() : "expected the report:\n" + expected;
  };
}

std::function<std::string(const std::string&)> report_holds(const std::string& part) {
  return [part](const std::string& output) {
    return output.find(part) != std::string::npos ? std::string() : "expected a report with:\n" + part;
  };
}
