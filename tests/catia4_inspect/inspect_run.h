#pragma once
// Helpers of the inspector's tests: the program run in this process with
// its output in memory, a model file written to a test folder and opened
// for the record readers, and a field dump of a record into a string.
#include <string>
#include <vector>

#include "catia4/inspect/model_access.h"
#include "tests/support/test_env.h"

struct Inspect_output {
  std::string out;
  std::string err;
  int status = 0;
};

// inspector_main with the arguments after the program name, the input as
// standard input and both output streams in memory.
Inspect_output run_inspector(const std::vector<std::string>& args, const std::string& input = "");

class Inspect_test : public Gcv_test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the bytes to the test's folder; the path.
  std::string write(const std::string& name, const std::vector<unsigned char>& bytes);
  // Writes the bytes and selects model 1 of them as the inspector does:
  // open_session_file's result.
  int open(const std::vector<unsigned char>& bytes, const std::string& name = "model.model");
};

// Runs `call` with the inspector's standard output and listing output in a
// memory stream; what it wrote.
std::string capture_output(void (*call)(void*), void* context);

// What a call printed on the inspector's standard output.
template <typename Call>
std::string printed(Call call) {
  return capture_output([](void* c) { (*static_cast<Call*>(c))(); }, &call);
}

// The field printer on a record: its text (quiet or with prefixes).
std::string dump_fields(const std::vector<unsigned char>& record, const std::string& format, bool quiet = true,
                        long length = -1);
