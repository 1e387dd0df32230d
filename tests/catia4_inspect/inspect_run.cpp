/*
 * Runs the inspector inside the test process with memory streams, and catches what single calls
 * print. The inspector's state, the open model file and the form flag are shared by the whole
 * process, so the fixture clears all three before and after each test, and a full run resets the
 * state when it ends. Tests of single functions first open their bytes through a temporary file,
 * then call and capture.
 */
#include "tests/catia4_inspect/inspect_run.h"

#include <cstdio>
#include <cstdlib>

#include "catia4/file/model_layout.h"
#include "catia4/file/numbers.h"
#include "catia4/inspect/commands.h"
#include "catia4/inspect/inspect_state.h"
#include "catia4/inspect/record_dump.h"
#include "tests/support/catia4/catia4_model_builder.h"

namespace {

// A memory stream and its text.
struct Memory_stream {
  char* data = nullptr;
  size_t size = 0;
  // open_memstream keeps the addresses of data and size, so both are declared, and set, before it
  // runs, and the object must not be copied or moved.
  std::FILE* file = open_memstream(&data, &size);
  std::string text() {
    // data and size are current only after a flush.
    std::fflush(file);
    return std::string(data, size);
  }
  ~Memory_stream() {
    // Closing may still write to the buffer, so it is freed afterwards.
    std::fclose(file);
    std::free(data);
  }
};

}  // namespace

Inspect_output run_inspector(const std::vector<std::string>& args, const std::string& input) {
  Memory_stream out, err;
  std::string in_text = input;
  // fmemopen may refuse a length of 0, so empty input is read from /dev/null, which ends at once.
  std::FILE* in = input.empty() ? std::fopen("/dev/null", "r") : fmemopen(in_text.data(), in_text.size(), "r");
  std::vector<std::string> all = {"cv4inspect"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of all, which must not grow or change from here on.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  Inspector_streams streams;
  streams.out = out.file;
  streams.err = err.file;
  streams.in = in;
  Inspect_output r;
  r.status = inspector_main(static_cast<int>(all.size()), argv.data(), streams);
  std::fclose(in);
  r.out = out.text();
  r.err = err.text();
  reset_inspector_state();
  return r;
}

std::string capture_output(void (*call)(void*), void* context) {
  Memory_stream out;
  Inspector_state& st = inspector_state();
  std::FILE* saved_out = st.out;
  std::FILE* saved_std = st.std_out;
  // Both outputs are turned to the one stream, so their texts keep the order in which they were
  // printed.
  st.out = st.std_out = out.file;
  call(context);
  st.out = saved_out;
  st.std_out = saved_std;
  return out.text();
}

void Inspect_test::SetUp() {
  Gcv_test::SetUp();
  reset_inspector_state();
  close_model_file();
  set_model_form_mvs(0);
}

void Inspect_test::TearDown() {
  close_model_file();
  set_model_form_mvs(0);
  reset_inspector_state();
  Gcv_test::TearDown();
}

std::string Inspect_test::write(const std::string& name, const std::vector<unsigned char>& bytes) {
  const std::string path = temp_path(name);
  c4test::write_file(path, bytes);
  return path;
}

int Inspect_test::open(const std::vector<unsigned char>& bytes, const std::string& name) {
  const std::string path = write(name, bytes);
  inspector_state().file_name = path;
  inspector_state().file_length = static_cast<long long>(bytes.size());
  int r = open_session_file(path.c_str(), 1, nullptr);
  // Result 6 is taken to mean the other form: the flag is flipped and the opening counts as done.
  // Other results go back unchanged.
  if (r == 6) {
    set_model_form_mvs(!model_form_is_mvs());
    r = 0;
  }
  return r;
}

std::string dump_fields(const std::vector<unsigned char>& record, const std::string& format, bool quiet, long length) {
  Inspector_state& st = inspector_state();
  const bool saved = st.quiet;
  st.quiet = quiet;
  const Inspect_record r(record.begin(), record.end());
  // A negative length stands for the whole record.
  const long n = length < 0 ? static_cast<long>(record.size()) : length;
  const std::string text = printed([&] { print_record_fields(inspector_state().std_out, n, format, nullptr, nullptr, r); });
  st.quiet = saved;
  return text;
}
