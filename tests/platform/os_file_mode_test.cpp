// The directory test on the mode bits of a file's status: the bit of the
// status of a real folder and a real file, and the bit alone.
#include "platform/os/os_file_mode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/support/platform/test_files.h"

namespace {

TEST(OsFileModeTest, OnlyTheDirectoryBitMakesADirectory) {
  Temp_folder folder;
  const std::string file = folder.path() + "/plain.txt";
  std::ofstream(file) << "x";
  struct stat st {};
  ASSERT_EQ(stat(folder.path().c_str(), &st), 0);
  EXPECT_EQ(is_directory_mode(static_cast<unsigned>(st.st_mode)), 1);
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(is_directory_mode(static_cast<unsigned>(st.st_mode)), 0);
  EXPECT_EQ(is_directory_mode(0x4000u), 1);
  EXPECT_EQ(is_directory_mode(0xBFFFu), 0);  // every other bit
}

}  // namespace
