// The owner lookup of the file-level report attributes.
#include "gco/access/file_owner.h"

#include <fstream>
#include <pwd.h>
#include <unistd.h>

#include "tests/support/test_env.h"

namespace {

// The fixture adds nothing to Gcv_test; it gives these tests their own suite name.
class FileOwnerTest : public Gcv_test {};

TEST_F(FileOwnerTest, GivesTheAccountOfTheFilesUser) {
  const std::string path = temp_path("model.dat");
  std::ofstream(path) << "x";
  // A new file normally belongs to the effective user of the process, so geteuid, and not getuid,
  // leads to the name to expect.
  const passwd* me = ::getpwuid(::geteuid());
  ASSERT_NE(me, nullptr);
  char name[64] = "unchanged";
  EXPECT_EQ(get_file_owner(path.c_str(), name, sizeof name, nullptr), 1);
  EXPECT_STREQ(name, me->pw_name);
}

TEST_F(FileOwnerTest, FailuresLeaveTheBufferAlone) {
  const std::string path = temp_path("model.dat");
  std::ofstream(path) << "x";
  char name[64] = "unchanged";
  // One byte has room for a terminating NUL and nothing else, so no account name fits. It is no
  // string, hence the comparison of the single character.
  char tiny[1] = {'u'};
  EXPECT_EQ(get_file_owner(temp_path("missing").c_str(), name, sizeof name, nullptr), 0);
  EXPECT_EQ(get_file_owner(nullptr, name, sizeof name, nullptr), 0);
  EXPECT_EQ(get_file_owner(path.c_str(), name, sizeof name, "other-computer"), 0);
  EXPECT_STREQ(name, "unchanged");
  EXPECT_EQ(get_file_owner(path.c_str(), tiny, sizeof tiny, nullptr), 0);  // no room
  EXPECT_EQ(tiny[0], 'u');
}

}  // namespace
