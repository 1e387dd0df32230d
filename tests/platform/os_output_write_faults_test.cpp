// Outputs whose data cannot all be written: a full device, a short write,
// a last flush that fails while the close succeeds.  None of them reaches
// its final name; a short write that the next one completes does.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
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
  // What the writer does after its write, ignoring every result.
  enum Then { NOTHING, FLUSHES, FLUSHES_AND_CLEARS_THE_ERROR };
  struct Case {
    const char* what;
    const std::string* text;
    Then then;
    std::vector<Fault> faults;
    int result;
  } cases[] = {
      {"full while written", &large, NOTHING, {{1, -1}}, OS_ERR_FAILED},
      {"full, then flushed by the writer", &small, FLUSHES, {{1, -1}}, OS_ERR_FAILED},
      {"full, the stream's error cleared by the writer", &small, FLUSHES_AND_CLEARS_THE_ERROR,
       {{1, -1}}, OS_ERR_FAILED},
      {"short, then full", &large, NOTHING, {{1, 100}, {2, -1}}, OS_ERR_FAILED},
      {"nothing taken", &large, NOTHING, {{1, 0}, {2, -1}}, OS_ERR_FAILED},
      {"last flush fails, the close succeeds", &small, NOTHING, {{1, -1}}, OS_ERR_FAILED},
      {"short, then completed", &large, NOTHING, {{1, 100}}, OS_OK},
      {"short at the last flush, then completed", &small, NOTHING, {{1, 1}}, OS_OK},
      {"no fault", &large, NOTHING, {}, OS_OK},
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
    if (c.then != NOTHING) (void)std::fflush(file.file);
    if (c.then == FLUSHES_AND_CLEARS_THE_ERROR) std::clearerr(file.file);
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

// Bytes that end where a page the process may not read begins: a read of
// the stream beyond the data it was given faults at once.
class Guarded_bytes {
 public:
  explicit Guarded_bytes(std::size_t size) : size_(size) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    pages_ = (size + page - 1) / page * page + page;
    void* at = ::mmap(nullptr, pages_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return;
    base_ = static_cast<char*>(at);
    if (::mprotect(base_ + pages_ - page, page, PROT_NONE) != 0) return;
    data_ = base_ + pages_ - page - size;
    std::memset(data_, 'y', size);
  }
  ~Guarded_bytes() {
    if (base_) ::munmap(base_, pages_);
  }
  Guarded_bytes(const Guarded_bytes&) = delete;
  Guarded_bytes& operator=(const Guarded_bytes&) = delete;
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  std::size_t pages_ = 0;
  char* base_ = nullptr;
  char* data_ = nullptr;
};

TEST_F(OsOutputWriteFaultsTest, AWriteThatFailsTakesNothingBeyondTheDataGiven) {
  // Data of one buffer and a byte, of several buffers and of many, whose
  // first write to the file fails: the stream reads only the data it was
  // given and tells the writer that not all of it was taken, every time.
  const std::size_t sizes[] = {BUFSIZ + 1, 3 * BUFSIZ + 17, 200000};
  const std::string out = folder_.path("out.gco");
  for (const std::size_t size : sizes) {
    SCOPED_TRACE(size);
    Guarded_bytes text(size);
    ASSERT_NE(text.data(), nullptr);
    for (int run = 0; run < 50; ++run) {
      std::ofstream(out, std::ios::binary) << "old";
      os_faults_off();
      os_fault_set("os_output_write", 1, OS_ERR_FAILED);
      Os_output_file file{};
      ASSERT_EQ(os_output_open(out.c_str(), &file), OS_OK);
      EXPECT_LT(std::fwrite(text.data(), 1, text.size(), file.file), text.size());
      EXPECT_EQ(os_output_commit(&file), OS_ERR_FAILED);
      ASSERT_EQ(read_whole_file(out), "old");
    }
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
