/*
 * Turns allocation faults off and resets the run state on both sides of each test, with a
 * temporary folder living in between. Progress output goes through one global path buffer, which
 * open_progress fills before the file is opened and progress_text later reads back. Golden
 * comparisons pass the text through golden_system_line both when writing and when checking, so one
 * golden file serves different systems.
 */
#include "tests/support/test_env.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

void Gcv_test::SetUp() {
  reset_run_state();
  gco_alloc_faults_off();
  folder_ = std::make_unique<Temp_folder>();
  ASSERT_FALSE(folder_->path().empty());
  dir_ = folder_->path();
}

void Gcv_test::TearDown() {
  gco_alloc_faults_off();
  reset_run_state();
  folder_.reset();
}

std::string Gcv_test::temp_path(const std::string& name) const {
  return dir_ + "/" + name;
}

void Gcv_test::open_progress() {
  const std::string path = temp_path("progress.log");
  // The strict comparison leaves room for the terminating null that strcpy adds.
  ASSERT_LT(path.size(), sizeof progress_file_path);
  std::strcpy(progress_file_path, path.c_str());
  ASSERT_EQ(open_progress_file(), 0);
}

std::string Gcv_test::progress_text() const {
  // Text still in the stream's buffer is not in the file yet, so it is flushed before the file is
  // read by path.
  if (std::FILE* f = progress_stream()) std::fflush(f);
  return read_whole_file(progress_file_path);
}

void expect_golden_file(const std::string& path, const std::string& text) {
  if (std::getenv("GCV_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << golden_system_line(text);
    return;
  }
  const std::string golden = read_whole_file(path);
  ASSERT_FALSE(golden.empty()) << "no golden file " << path;
  EXPECT_EQ(golden_system_line(text), golden) << "golden file " << path;
}

std::string running_system_name() {
  utsname u{};
  return ::uname(&u) == 0 ? std::string(u.sysname) : std::string("Unknown");
}

std::string golden_system_line(std::string text) {
  const std::string line = "System Information   : ";
  const std::string system = running_system_name();
  // The search resumes one character after each label found, so it moves on whether or not the
  // name was replaced.
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
    if (text.compare(at + line.size(), system.size(), system) == 0)
      text.replace(at + line.size(), system.size(), "@SYSTEM@");
  return text;
}

void Info_channel_test::SetUp() {
  Gcv_test::SetUp();
  progress_switches.info = 1;
  open_progress();
}
