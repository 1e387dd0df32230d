// Capture of the GCO error report for tests.
#include "tests/support/gco_error_capture.h"

#include <gtest/gtest.h>

#include "runtime/core/gco_error.h"

std::string gco_error_report(int code, const char* function_name) {
  return std::string("\n%GCO_ERR% ") + std::to_string(code) + " in Function [" + function_name +
         "]\n [" + gco_error_text(code) + "]\n";
}

Stdout_capture::Stdout_capture() : active_(true) { testing::internal::CaptureStdout(); }

Stdout_capture::~Stdout_capture() {
  if (active_) testing::internal::GetCapturedStdout();
}

std::string Stdout_capture::text() {
  if (!active_) return {};
  active_ = false;
  return testing::internal::GetCapturedStdout();
}
