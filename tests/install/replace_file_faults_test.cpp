// Whole-file replacements whose data cannot all be written: the target
// keeps what it held and no temporary is left beside it.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "install/files/replace_file.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_faults.h"
#include "tests/support/platform/test_files.h"

namespace {

TEST(ReplaceFileFaultsTest, AFailedDataWriteIsNotCommitted) {
  const std::string large(200000, 'y');
  struct Case {
    const char* what;
    std::string text;
    int call;
    int return_code;  // bytes the write takes; -1: the device is full
    bool replaced;
  } cases[] = {
      {"full while written", large, 1, -1, false},
      {"full at the last flush", "new\n", 1, -1, false},
      {"short, then full", large, 2, -1, false},
      {"short, then completed", large, 1, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Temp_folder folder;
    const std::string target = folder.path("gcv.env");
    std::ofstream(target, std::ios::binary) << "old\n";
    os_faults_off();
    if (c.return_code < 0) {
      // A short first write before the failing one.
      if (c.call > 1) os_fault_set_return("os_output_write", 1, OS_ERR_FAILED, 10);
      os_fault_set("os_output_write", c.call, OS_ERR_FAILED);
    } else {
      os_fault_set_return("os_output_write", c.call, OS_ERR_FAILED, c.return_code);
    }
    EXPECT_EQ(replace_file(target, c.text), c.replaced);
    os_faults_off();
    EXPECT_EQ(read_whole_file(target), c.replaced ? c.text : "old\n");
    std::size_t names = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      ++names;
      EXPECT_EQ(entry.path().filename(), "gcv.env");
    }
    EXPECT_EQ(names, 1u);
  }
}

}  // namespace
