// The operating-system layer: exit status mapping, file tests and owner,
// the fixed clock and its time text, the fault table and the state file.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/os/os_clock.h"
#include "platform/os/os_env.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_faults.h"
#include "platform/os/os_file.h"
#include "platform/os/os_locale.h"
#include "platform/os/os_process.h"
#include "platform/os/os_state.h"
#include "tests/support/platform/test_clock.h"
#include "tests/support/platform/test_files.h"

class OsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
  void TearDown() override {
    os_faults_off();
    os_set_fixed_clock(nullptr);
  }
  std::string temp_path(const std::string& name) const { return folder_.path(name); }

 private:
  Temp_folder folder_;
};

TEST_F(OsTest, ExitCodesOutsideEightBitsMapToTheAbnormalStatus) {
  const struct {
    int code;
    int status;
  } cases[] = {{0, 0}, {1, 1}, {3, 3}, {5, 5}, {10, 10}, {254, 254}, {255, 255},
               {256, 255}, {-1, 255}, {-999, 255}, {100000, 255}};
  for (const auto& c : cases) EXPECT_EQ(os_exit_status(c.code), c.status) << c.code;
}

TEST_F(OsTest, ExitProcessEndsWithTheMappedStatus) {
  for (int code : {-999, 4}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) os_exit_process(code);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), os_exit_status(code));
  }
}

TEST_F(OsTest, FileInfoAndExistence) {
  const std::string path = temp_path("sized.txt");
  std::ofstream(path) << "12345";
  Os_file_info info{};
  ASSERT_EQ(os_file_info(path.c_str(), &info), OS_OK);
  EXPECT_EQ(info.size, 5);
  EXPECT_EQ(info.is_directory, 0);
  EXPECT_EQ(os_file_exists(path.c_str()), 1);
  EXPECT_EQ(os_file_exists(temp_path("none").c_str()), 0);
  EXPECT_EQ(os_file_info(temp_path("none").c_str(), &info), OS_ERR_NOT_FOUND);
  EXPECT_EQ(os_file_info(nullptr, &info), OS_ERR_NULL_ARGUMENT);
  EXPECT_EQ(os_file_info(path.c_str(), nullptr), OS_ERR_NULL_ARGUMENT);
}

// Only a regular file (or a link to one) is a file to read: a directory, a
// device and a FIFO are not, and the FIFO is tested without being opened.
TEST_F(OsTest, RegularFilesAreToldFromDirectoriesDevicesAndFifos) {
  const std::string file = temp_path("plain.txt");
  std::ofstream(file) << "x";
  const std::string link = temp_path("link.txt");
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  const std::string fifo = temp_path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    int regular;
  } cases[] = {{file, 1}, {link, 1}, {temp_path(""), 0}, {"/dev/zero", 0}, {fifo, 0}, {temp_path("none"), 0}};
  for (const Case& c : cases) EXPECT_EQ(os_file_is_regular(c.path.c_str()), c.regular) << c.path;
  EXPECT_EQ(os_file_is_regular(nullptr), 0);
}

TEST_F(OsTest, FileOwnerIsTheAccountNameOfTheUserId) {
  char name[64] = "unchanged";
  ASSERT_EQ(os_file_owner("/etc/passwd", name, sizeof name), OS_OK);
  EXPECT_STREQ(name, "root");

  std::strcpy(name, "unchanged");
  EXPECT_EQ(os_file_owner("/etc/passwd", name, 4), OS_ERR_TOO_LONG);  // "root" needs 5
  EXPECT_STREQ(name, "unchanged");
  EXPECT_EQ(os_file_owner(temp_path("none").c_str(), name, sizeof name), OS_ERR_NOT_FOUND);
  EXPECT_STREQ(name, "unchanged");
  EXPECT_EQ(os_file_owner(nullptr, name, sizeof name), OS_ERR_NULL_ARGUMENT);
}

TEST_F(OsTest, FileOwnerReportsAnUnreadableAccountDatabaseAsAFailure) {
  // With every descriptor in use the account database cannot be opened:
  // that is a failure, not a user id without an account.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit few{32, 32};
    ::setrlimit(RLIMIT_NOFILE, &few);
    while (::open("/dev/null", O_RDONLY) >= 0) {
    }
    char name[64] = "unchanged";
    const int result = os_file_owner("/etc/passwd", name, sizeof name);
    ::_exit(result == OS_ERR_FAILED && std::strcmp(name, "unchanged") == 0 ? 0
            : result == OS_ERR_NO_ACCOUNT                                 ? 1
                                                                          : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as no account, 2: another result";
}

TEST_F(OsTest, FixedClockAndTheTwentyFourCharacterTimeText) {
  std::tm fixed = test_local_time(2024, 3, 5, 9, 7, 3, 2);
  os_set_fixed_clock(&fixed);
  std::tm now{};
  os_local_now(&now);
  EXPECT_EQ(os_asctime(now), "Tue Mar  5 09:07:03 2024\n");
  EXPECT_EQ(os_asctime(test_local_time(1999, 12, 31, 23, 59, 59, 5)), "Fri Dec 31 23:59:59 1999\n");
  // The time of a fixed clock is the fixed local time.
  std::tm copy = fixed;
  EXPECT_EQ(os_time_now(), std::mktime(&copy));
  std::tm back{};
  os_local_time(os_time_now(), &back);
  EXPECT_EQ(os_asctime(back), "Tue Mar  5 09:07:03 2024\n");
  os_set_fixed_clock(nullptr);
  EXPECT_EQ(os_clock_is_fixed(nullptr), 0);
}

TEST_F(OsTest, FaultTableFailsTheChosenCall) {
  const std::string path = temp_path("f.txt");
  std::ofstream(path) << "x";
  Os_file_info info{};
  os_fault_set("os_file_info", 2, OS_ERR_FAILED);
  EXPECT_EQ(os_file_info(path.c_str(), &info), OS_OK);
  EXPECT_EQ(os_file_info(path.c_str(), &info), OS_ERR_FAILED);
  EXPECT_EQ(os_file_info(path.c_str(), &info), OS_OK);
  os_fault_set("os_getenv", 1, OS_ERR_FAILED);
  EXPECT_EQ(os_getenv("PATH"), nullptr);
  EXPECT_NE(os_getenv("PATH"), nullptr);
  os_fault_set("os_use_c_numeric_locale", 1, OS_ERR_FAILED);
  EXPECT_EQ(os_use_c_numeric_locale(), OS_ERR_FAILED);
  EXPECT_EQ(os_use_c_numeric_locale(), OS_OK);
  os_faults_off();
  EXPECT_EQ(os_file_info(path.c_str(), &info), OS_OK);
}

TEST_F(OsTest, FaultCountsTheCallsFromTheMomentItIsSet) {
  const std::string path = temp_path("f.txt");
  std::ofstream(path) << "x";
  Os_file_info info{};
  os_fault_set("os_file_info", 3, OS_ERR_FAILED);
  EXPECT_EQ(os_file_info(path.c_str(), &info), OS_OK);
  EXPECT_EQ(os_file_info(path.c_str(), &info), OS_OK);
  // Set after two calls: its second call is the second from now.
  os_fault_set("os_file_info", 2, OS_ERR_NOT_FOUND);
  EXPECT_EQ(os_file_info(path.c_str(), &info), OS_ERR_FAILED);  // third since the first fault
  EXPECT_EQ(os_file_info(path.c_str(), &info), OS_ERR_NOT_FOUND);
  EXPECT_EQ(os_file_info(path.c_str(), &info), OS_OK);
}

TEST_F(OsTest, StateFileKeepsTheFixedClock) {
  std::tm fixed = test_local_time(2021, 7, 14, 16, 45, 0, 3);
  os_set_fixed_clock(&fixed);
  const std::string path = temp_path("os.state");
  ASSERT_EQ(os_save_state(path.c_str()), OS_OK);
  EXPECT_EQ(read_whole_file(path), "platform_os 1\nclock fixed 2021 7 14 16 45 0 3 0 -1\n");
  os_set_fixed_clock(nullptr);
  ASSERT_EQ(os_load_state(path.c_str()), OS_OK);
  std::tm now{};
  os_local_now(&now);
  EXPECT_EQ(os_asctime(now), "Wed Jul 14 16:45:00 2021\n");

  const struct {
    const char* text;
    int result;
  } bad[] = {
      {"platform_os 2\nclock system\n", OS_ERR_BAD_STATE_FILE},
      {"platform_os 1\n", OS_ERR_BAD_STATE_FILE},
      {"platform_os 1\nclock fixed 2021 13 1 0 0 0 0 0 0\n", OS_ERR_BAD_STATE_FILE},
      {"platform_os 1\nclock fixed 2021 1 1 0 0\n", OS_ERR_BAD_STATE_FILE},
      {"platform_os 1\nclock fixed 2021 1 1 0 0 0 0 0 0 extra\n", OS_ERR_BAD_STATE_FILE},
  };
  for (const auto& c : bad) {
    std::ofstream(path, std::ios::trunc) << c.text;
    EXPECT_EQ(os_load_state(path.c_str()), c.result) << c.text;
    os_local_now(&now);
    EXPECT_EQ(os_asctime(now), "Wed Jul 14 16:45:00 2021\n") << "state changed by " << c.text;
  }
  std::ofstream(path, std::ios::trunc) << "platform_os 1\nclock system\n";
  ASSERT_EQ(os_load_state(path.c_str()), OS_OK);
  EXPECT_EQ(os_clock_is_fixed(nullptr), 0);
  EXPECT_EQ(os_load_state(temp_path("none").c_str()), OS_ERR_NOT_FOUND);
}

TEST_F(OsTest, TemporaryDirectoryAndSeparator) {
  EXPECT_STREQ(os_default_temp_dir(), "/tmp");
  EXPECT_EQ(OS_PATH_SEPARATOR, '/');
}
