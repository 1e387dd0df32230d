// Temporary files of lower-case names: made new in the folder, readable by
// their owner alone, named by the prefix and six lower-case letters or
// digits, each name once; none in a folder that is not there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/os/os_errors.h"
#include "platform/os/os_file.h"
#include "tests/support/platform/test_files.h"

namespace {

TEST(OsTempFileTest, LowerCaseNamesAreNewPrivateFilesEachOnce) {
  Temp_folder folder;
  const std::string dir = folder.path() + "/";
  std::set<std::string> names;
  for (int k = 0; k < 200; ++k) {
    std::string name = "left as it was";
    std::FILE* f = os_create_lower_temp_file(dir, "vxcug", &name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fputs("x", f) >= 0, true);
    std::fclose(f);
    ASSERT_EQ(name.size(), dir.size() + 11) << name;
    EXPECT_EQ(name.compare(0, dir.size() + 5, dir + "vxcug"), 0) << name;
    for (std::size_t i = dir.size() + 5; i < name.size(); ++i) {
      const char c = name[i];
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << name;
    }
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    EXPECT_EQ(st.st_size, 1) << name;
    EXPECT_TRUE(names.insert(name).second) << name;
  }
}

TEST(OsTempFileTest, NoFileInAFolderThatIsNotThere) {
  Temp_folder folder;
  std::string name = "left as it was";
  EXPECT_EQ(os_create_lower_temp_file(folder.path() + "/absent/", "vxcug", &name), nullptr);
  EXPECT_TRUE(name.empty());
  EXPECT_EQ(os_create_lower_temp_file(folder.path() + "/", "vxcug", nullptr), nullptr);
}

}  // namespace

namespace {

// A new file of given bytes: whole, private, never over a file or a link
// that holds the name, and no unique name left beside it.
TEST(OsTempFileTest, ANewFileWithItsBytesNeverTakesANameThatIsHeld) {
  Temp_folder folder;
  const std::string dir = folder.path() + "/";
  const std::string text = "line one\nline two\n";
  const std::string made = dir + "made.chk";
  ASSERT_EQ(os_create_new_file_with(made.c_str(), text.data(), text.size()), 0);
  struct stat st {};
  ASSERT_EQ(::stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_EQ(read_whole_file(made), text);
  // The name held: by that file, and by a link to a file elsewhere.
  EXPECT_EQ(os_create_new_file_with(made.c_str(), "x", 1), OS_ERR_FAILED);
  EXPECT_EQ(read_whole_file(made), text);
  const std::string aim = dir + "aim.txt", link = dir + "link.chk";
  ASSERT_EQ(::symlink(aim.c_str(), link.c_str()), 0);
  EXPECT_EQ(os_create_new_file_with(link.c_str(), "x", 1), OS_ERR_FAILED);
  EXPECT_NE(::access(aim.c_str(), F_OK), 0);
  EXPECT_EQ(os_create_new_file_with(nullptr, "x", 1), OS_ERR_NULL_ARGUMENT);
  EXPECT_EQ(os_create_new_file_with((dir + "gone/x.chk").c_str(), "x", 1), OS_ERR_FAILED);
  // Only the file and the link are in the folder.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 2);
}

}  // namespace
