#pragma once
// Test helpers for the GCO error report, which prints on standard output.

#include <string>

// The exact report of print_gco_error for a code and an operation name.
std::string gco_error_report(int code, const char* function_name);

// Captures standard output from construction until text() is called.
class Stdout_capture {
 public:
  Stdout_capture();
  ~Stdout_capture();
  Stdout_capture(const Stdout_capture&) = delete;
  Stdout_capture& operator=(const Stdout_capture&) = delete;
  // Ends the capture and gives what was printed (empty when called again).
  std::string text();

 private:
  bool active_;
};
