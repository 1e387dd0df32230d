// Capture of standard output for tests.
#include "tests/support/stdout_capture.h"

#include <gtest/gtest.h>

// Holds gtest's output capture for the object's lifetime; active_ makes either text() or the
// destructor end it, exactly once.
Stdout_capture::Stdout_capture() : active_(true) { testing::internal::CaptureStdout(); }

Stdout_capture::~Stdout_capture() {
  if (active_) testing::internal::GetCapturedStdout();
}

std::string Stdout_capture::text() {
  if (!active_) return {};
  active_ = false;
  return testing::internal::GetCapturedStdout();
}
