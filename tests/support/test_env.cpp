#include "tests/support/test_env.h"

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
  ASSERT_LT(path.size(), sizeof progress_file_path);
  std::strcpy(progress_file_path, path.c_str());
  ASSERT_EQ(open_progress_file(), 0);
}

std::string Gcv_test::progress_text() const {
  if (std::FILE* f = progress_stream()) std::fflush(f);
  return read_whole_file(progress_file_path);
}

void expect_golden_file(const std::string& path, const std::string& text) {
  if (std::getenv("GCV_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  const std::string golden = read_whole_file(path);
  ASSERT_FALSE(golden.empty()) << "no golden file " << path;
  EXPECT_EQ(text, golden) << "golden file " << path;
}

void Info_channel_test::SetUp() {
  Gcv_test::SetUp();
  progress_switches.info = 1;
  open_progress();
}
