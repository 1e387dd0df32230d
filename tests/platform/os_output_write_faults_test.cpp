// Outputs whose data cannot all be written: a full device, a short write,
// a last flush that fails while the close succeeds.  None of them reaches
// its final name; a short write that the next one completes does.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os/os_errors.h"
#include "platform/os/os_faults.h"
#include "platform/os/os_output.h"
#include "tests/support/platform/test_files.h"

namespace {

class OsOutputWriteFaultsTest : public ::testing::Test {
 protected:
  void TearDown() override { os_faults_off(); }
  Temp_folder folder_;
};

TEST_F(OsOutputWriteFaultsTest, AnOutputWhoseDataIsNotAllWrittenIsNotCommitted) {
  // A text larger than the stream's buffer is written as it comes; a small
  // one stands in the buffer until the commit's flush.
  const std::string large(200000, 'x');
  const std::string small = "new";
  struct Fault {
    int call;
    int return_code;  // bytes the write takes; -1: the device is full
  };
  struct Case {
    const char* what;
    const std::string* text;
    bool caller_flushes;  // the writer flushes (and ignores the result) itself
    std::vector<Fault> faults;
    int result;
  } cases[] = {
      {"full while written", &large, false, {{1, -1}}, OS_ERR_FAILED},
      {"full, then flushed by the writer", &small, true, {{1, -1}}, OS_ERR_FAILED},
      {"short, then full", &large, false, {{1, 100}, {2, -1}}, OS_ERR_FAILED},
      {"nothing taken", &large, false, {{1, 0}, {2, -1}}, OS_ERR_FAILED},
      {"last flush fails, the close succeeds", &small, false, {{1, -1}}, OS_ERR_FAILED},
      {"short, then completed", &large, false, {{1, 100}}, OS_OK},
      {"short at the last flush, then completed", &small, false, {{1, 1}}, OS_OK},
      {"no fault", &large, false, {}, OS_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = folder_.path("out.gco");
    std::ofstream(out, std::ios::binary) << "old";
    os_faults_off();
    for (const Fault& f : c.faults) {
      if (f.return_code < 0)
        os_fault_set("os_output_write", f.call, OS_ERR_FAILED);
      else
        os_fault_set_return("os_output_write", f.call, OS_ERR_FAILED, f.return_code);
    }
    Os_output_file file{};
    ASSERT_EQ(os_output_open(out.c_str(), &file), OS_OK);
    // The writer does not look at what fwrite returns.
    (void)std::fwrite(c.text->data(), 1, c.text->size(), file.file);
    if (c.caller_flushes) (void)std::fflush(file.file);
    EXPECT_EQ(os_output_commit(&file), c.result);
    EXPECT_EQ(file.file, nullptr);
    EXPECT_EQ(read_whole_file(out), c.result == OS_OK ? *c.text : "old");
    std::size_t names = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      ++names;
      EXPECT_EQ(entry.path().filename(), "out.gco");
    }
    EXPECT_EQ(names, 1u);
  }
}

TEST_F(OsOutputWriteFaultsTest, AFullDeviceWrittenInPlaceFails) {
  Os_output_file device{};
  ASSERT_EQ(os_output_open("/dev/full", &device), OS_OK);
  ASSERT_EQ(device.pending, 0);
  (void)std::fputs("x", device.file);
  (void)std::fflush(device.file);
  EXPECT_EQ(os_output_commit(&device), OS_ERR_FAILED);
}

}  // namespace
