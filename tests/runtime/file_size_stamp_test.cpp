// The time stamp on the progress file and the size of a file in 64 bits.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "runtime/core/utilities.h"
#include "tests/support/platform/test_clock.h"
#include "tests/support/test_env.h"

class FileSizeStampTest : public Gcv_test {};

TEST_F(FileSizeStampTest, TimeStampIsTheAsctimeLineOnTheInformationChannel) {
  Fixed_clock clock(test_local_time(2026, 12, 19, 5, 7, 9, 6));
  open_progress();
  log_time_stamp();
  EXPECT_EQ(progress_text(), "  Sat Dec 19 05:07:09 2026\n");
}

TEST_F(FileSizeStampTest, SizesOfSmallMissingAndUnnamedFiles) {
  const std::string path = temp_path("seven.dat");
  std::ofstream(path) << "1234567";
  EXPECT_EQ(get_file_size(path.c_str()), 7);
  EXPECT_EQ(get_file_size(temp_path("missing.dat").c_str()), 0);
  EXPECT_EQ(get_file_size(nullptr), 0);
}

// A sparse file of 3 GiB keeps its size whole: nothing wraps at 2 GiB.
TEST_F(FileSizeStampTest, SizesBeyondTwoGibibytesDoNotWrap) {
  const std::string path = temp_path("sparse.dat");
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::int64_t size = std::int64_t{3} << 30;
  const int truncated = ::ftruncate(fd, static_cast<off_t>(size));
  ::close(fd);
  if (truncated != 0) GTEST_SKIP() << "the file system holds no sparse file of 3 GiB";
  EXPECT_EQ(get_file_size(path.c_str()), size);
  ::unlink(path.c_str());
}
