#pragma once
// Capture of standard output, where the GCO error report prints, for the
// span of a test step.

#include <string>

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
