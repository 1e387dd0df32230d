// The installer helper's operations in the test process: Java text to
// UTF-8, variable names and lines, the edit of an environment file, the
// files themselves under a test root, the flag, and desktop entries.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/files/replace_file.h"
#include "install/instutil/env_files.h"
#include "install/instutil/instutil.h"
#include "install/instutil/java_text.h"
#include "install/instutil/shortcut.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

TEST(JavaTextTest, Utf16BecomesUtf8) {
  struct Case {
    std::u16string text;
    std::optional<std::string> utf8;
  };
  const Case cases[] = {
      {u"plain", "plain"},
      {u"\u00fc\u20ac", "\xc3\xbc\xe2\x82\xac"},
      {u"\U0001D11E", "\xf0\x9d\x84\x9e"},  // a surrogate pair
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {u"\u07ff\u0800\uffff", "\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"},
      {std::u16string(1, u'\xd800'), std::nullopt},             // high alone
      {std::u16string(u"\xd800x", 2), std::nullopt},            // high before no low
      {std::u16string(1, u'\xdc00'), std::nullopt},             // low alone
      {std::u16string(u"\xdbff\xdbff\xdc00", 3), std::nullopt}, // high, then a pair
  };
  for (const Case& c : cases) {
    std::string out = "unchanged";
    EXPECT_EQ(utf16_to_utf8(c.text, &out), c.utf8.has_value());
    EXPECT_EQ(out, c.utf8.value_or("unchanged"));
  }
}

TEST(EnvFilesTest, NamesTheFilesCanHold) {
  for (const char* good : {"A", "_", "GCV_HOME", "a1_b2", "_9"}) EXPECT_TRUE(env_name_valid(good)) << good;
  for (const char* bad : {"", "1A", "A B", "A=B", "A-B", "A.B", "\xc3\xa9", "A\n"})
    EXPECT_FALSE(env_name_valid(bad)) << bad;
}

TEST(EnvFilesTest, LinesOfEachFile) {
  const std::string awkward = "a\"b\\c$d`e f#g";
  EXPECT_EQ(env_assignment(Env_scope::user, "N", awkward), "N=\"a\\\"b\\\\c$$d\\`e f#g\"");
  EXPECT_EQ(env_assignment(Env_scope::machine, "N", "a\"b\\c$d`e f"), "N=\"a\"b\\c$d`e f\"");
  EXPECT_EQ(env_assignment(Env_scope::machine, "N", awkward), "");
  for (Env_scope scope : {Env_scope::user, Env_scope::machine})
    for (const std::string& value : std::vector<std::string>{"", "a\nb", "a\rb", std::string("a\0b", 3)})
      EXPECT_EQ(env_assignment(scope, "N", value), "") << testing::PrintToString(value);
}

TEST(EnvFilesTest, EditKeepsEveryOtherLine) {
  struct Case {
    const char* what;
    std::string text;
    std::string line;  // empty: remove
    std::string edited;
    bool changed;
  };
  const std::string n = "N=\"v\"";
  const Case cases[] = {
      {"new file", "", n, n + "\n", true},
      {"replaced in place", "A=1\nN=old\nB=2\n", n, "A=1\n" + n + "\nB=2\n", true},
      {"later ones go", "N=1\nA=1\nN=2\n", n, n + "\nA=1\n", true},
      {"export and blanks", "export N=1\n  N =2\n", n, n + "\n", true},
      {"other names kept", "NAME=1\nN2=1\n# N=1\n", n, "NAME=1\nN2=1\n# N=1\n" + n + "\n", true},
      {"continued lines go with it", "N=a \\\n  b \\ \nc\nB=2\n", "", "B=2\n", true},
      {"no final line end", "A=1", n, "A=1\n" + n + "\n", true},
      {"nothing to remove", "A=1", "", "A=1", false},
      {"last one removed", "N=1\n", "", "", true},
      {"blank lines kept", "\nA=1\n\n", n, "\nA=1\n\n" + n + "\n", true},
  };
  for (const Case& c : cases) {
    bool changed = !c.changed;
    EXPECT_EQ(env_edit(c.text, "N", c.line, &changed), c.edited) << c.what;
    EXPECT_EQ(changed, c.changed) << c.what;
  }
}

// The tests' own root for the files, and a home folder under it.
class EnvFileSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    for (const char* name : {"GCV_INSTUTIL_TEST_ROOT", "HOME", "XDG_CONFIG_HOME"}) {
      const char* v = std::getenv(name);
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    ::setenv("GCV_INSTUTIL_TEST_ROOT", root_.path().c_str(), 1);
    ::setenv("HOME", "/home/tester", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(::mkdir(root("etc").c_str(), 0755), 0);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }
  std::string root(const std::string& name) const { return root_.path(name); }

 private:
  Temp_folder root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(EnvFileSetTest, FilesLieUnderTheRoot) {
  EXPECT_EQ(env_file_path(Env_scope::machine), root("etc/environment"));
  EXPECT_EQ(env_file_path(Env_scope::user), root("home/tester/.config/environment.d/60-gcv.conf"));
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(env_file_path(Env_scope::user), root("cfg/environment.d/60-gcv.conf"));
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not a base folder: the default
  EXPECT_EQ(env_file_path(Env_scope::user), root("home/tester/.config/environment.d/60-gcv.conf"));
}

TEST_F(EnvFileSetTest, UserFileAndItsFoldersAreMadeWhenFirstSet) {
  const std::string file = env_file_path(Env_scope::user);
  // Removing from a file that is not there makes nothing.
  EXPECT_EQ(env_file_set(Env_scope::user, "GCV_HOME", ""), 0);
  EXPECT_NE(::access(root("home").c_str(), F_OK), 0);
  EXPECT_EQ(env_file_set(Env_scope::user, "GCV_HOME", "/opt/gcv"), 0);
  EXPECT_EQ(read_whole_file(file), "GCV_HOME=\"/opt/gcv\"\n");
}

TEST_F(EnvFileSetTest, ReplacedFileKeepsItsPermissions) {
  const std::string file = root("etc/environment");
  std::ofstream(file) << "PATH=\"/bin\"\n";
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  EXPECT_EQ(env_file_set(Env_scope::machine, "GCV_HOME", "/opt/gcv"), 0);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(read_whole_file(file), "PATH=\"/bin\"\nGCV_HOME=\"/opt/gcv\"\n");
}

TEST_F(EnvFileSetTest, FileThatIsNoFileIsRefused) {
  // A folder where the machine's file belongs, then a plain file where its
  // folder belongs.
  ASSERT_EQ(::mkdir(root("etc/environment").c_str(), 0755), 0);
  EXPECT_EQ(env_file_set(Env_scope::machine, "GCV_HOME", "/opt/gcv"), -1);
  EXPECT_EQ(env_file_set(Env_scope::machine, "GCV_HOME", ""), -1);
  ASSERT_EQ(::rmdir(root("etc/environment").c_str()), 0);
  ASSERT_EQ(::rmdir(root("etc").c_str()), 0);
  std::ofstream(root("etc")) << "plain\n";
  EXPECT_EQ(env_file_set(Env_scope::machine, "GCV_HOME", "/opt/gcv"), -1);
  EXPECT_EQ(env_file_set(Env_scope::machine, "GCV_HOME", ""), -1);
  EXPECT_EQ(read_whole_file(root("etc")), "plain\n");
}

TEST_F(EnvFileSetTest, FlagIsSetBySuccessAlone) {
  // Nothing else in these tests changes a variable through the library.
  ASSERT_FALSE(instutil_environment_changed());
  EXPECT_EQ(instutil_set_env_var(true, "1BAD", "x"), -1);
  EXPECT_EQ(instutil_set_env_var(false, "GCV_HOME", "a#b"), -1);
  EXPECT_EQ(instutil_set_env_var(true, "GCV_HOME", "a\nb"), -1);
  EXPECT_FALSE(instutil_environment_changed());
  EXPECT_EQ(instutil_set_env_var(false, "GCV_HOME", "/opt/gcv"), 0);
  EXPECT_TRUE(instutil_environment_changed());
  EXPECT_EQ(instutil_set_env_var(false, "GCV_HOME", ""), 0);
  EXPECT_TRUE(instutil_environment_changed());
}

TEST_F(EnvFileSetTest, UserFileReadsBackThroughTheSessionReader) {
  // The session manager's own reader of environment.d files, where it is
  // installed, reads every value back as it was set.
  const std::string reader =
      "/usr/lib/systemd/user-environment-generators/30-systemd-environment-d-generator";
  if (::access(reader.c_str(), X_OK) != 0)
    GTEST_SKIP() << "no systemd environment.d reader at " << reader;
  const std::vector<std::string> values = {
      "plain",           "$HOME and ${HOME}", "a\"b'c", "back\\slash\\",  "`id`",
      "  both ends  ",   "# not a comment", "Gr\xc3\xbc\xc3\x9f" "e \xf0\x9d\x84\x9e",
  };
  for (std::size_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(env_file_set(Env_scope::user, "GCV_V" + std::to_string(i), values[i]), 0);
  Program_setup setup;
  setup.env = {{"HOME", root("home/tester")}, {"XDG_CONFIG_HOME", root("home/tester/.config")}};
  const Program_run read = run_program({reader}, setup);
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.err, "");
  // Its output is shell assignments: a shell takes them in and prints one.
  const std::string assignments = root("read.sh");
  std::ofstream(assignments) << read.out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Program_run shell =
        run_program({"/bin/sh", "-c", ". \"$1\"; eval \"printf %s \\\"\\$GCV_V$2\\\"\"", "sh",
                     assignments, std::to_string(i)});
    EXPECT_EQ(shell.out, values[i]) << i;
  }
}

TEST(ShortcutTest, LinkNamesBecomeDesktopFiles) {
  EXPECT_EQ(shortcut_file_name("/d/GCV Tools.lnk"), "/d/GCV Tools.desktop");
  EXPECT_EQ(shortcut_file_name("/d/GCV.LNK"), "/d/GCV.desktop");
  EXPECT_EQ(shortcut_file_name("/d/GCV.desktop"), "/d/GCV.desktop");
  EXPECT_EQ(shortcut_file_name("/d/GCV"), "/d/GCV.desktop");
  EXPECT_EQ(shortcut_file_name("/d/GCV.lnk.txt"), "/d/GCV.lnk.txt.desktop");
}

TEST(ShortcutTest, ValuesAreEscapedForTheirKeys) {
  EXPECT_EQ(desktop_string(" a\\b\nc\td\r "), "\\sa\\\\b\\nc\\td\\r\\s");
  EXPECT_EQ(desktop_string("   "), "\\s\\s\\s");
  EXPECT_EQ(desktop_exec("/opt/gcv/bin/gcv"), "\"/opt/gcv/bin/gcv\"");
  // Quoting first (\" \` \$ \\ and %%), then the string escape doubles
  // every backslash.
  EXPECT_EQ(desktop_exec("a \"b\" `c` $d \\e 100%"),
            "\"a \\\\\"b\\\\\" \\\\`c\\\\` \\\\$d \\\\\\\\e 100%%\"");
  EXPECT_EQ(desktop_entry("GCV", "", "/x"),
            "[Desktop Entry]\nType=Application\nName=GCV\nExec=\"/x\"\n");
}

TEST(ShortcutTest, EntryReplacesTheOldOne) {
  Temp_folder folder;
  const std::string link = folder.path("GCV.lnk");
  const std::string file = folder.path("GCV.desktop");
  std::ofstream(file) << "old\n";
  EXPECT_EQ(create_shortcut_file("/opt/gcv", link, "Translators"), 0);
  EXPECT_EQ(read_whole_file(file), desktop_entry("GCV", "Translators", "/opt/gcv"));
  EXPECT_EQ(create_shortcut_file("/opt/gcv", link, std::string("a\0b", 3)), -1);
  EXPECT_EQ(create_shortcut_file("", link, "x"), -1);
  EXPECT_EQ(create_shortcut_file("/opt/gcv", "", "x"), -1);
  EXPECT_EQ(create_shortcut_file("/opt/gcv", folder.path("a\nb.lnk"), "x"), -1);
  EXPECT_EQ(read_whole_file(file), desktop_entry("GCV", "Translators", "/opt/gcv"));
}

TEST(ReplaceFileTest, FailureLeavesTheTargetAndNoTemporaryFile) {
  Temp_folder folder;
  ASSERT_EQ(::mkdir(folder.path("sub").c_str(), 0755), 0);
  EXPECT_FALSE(replace_file(folder.path("sub"), "x"));            // a folder
  EXPECT_FALSE(replace_file(folder.path("none/file"), "x"));      // no folder
  EXPECT_FALSE(replace_file("", "x"));
  {
    Replacement_file uncommitted(folder.path("kept"));
    ASSERT_TRUE(uncommitted.open());
    EXPECT_TRUE(uncommitted.write("new"));
  }
  EXPECT_NE(::access(folder.path("kept").c_str(), F_OK), 0);
  // Only the folder made above is left.
  ASSERT_EQ(::rmdir(folder.path("sub").c_str()), 0);
  EXPECT_EQ(::rmdir(folder.path().c_str()), 0);
}

TEST(ReplaceFileTest, NewFileTakesTheUmask) {
  Temp_folder folder;
  const mode_t old = ::umask(027);
  EXPECT_TRUE(replace_file(folder.path("f"), "x"));
  ::umask(old);
  struct stat info {};
  ASSERT_EQ(::stat(folder.path("f").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  std::string text;
  EXPECT_EQ(read_existing_file(folder.path("f"), &text), 1);
  EXPECT_EQ(text, "x");
  EXPECT_EQ(read_existing_file(folder.path("g"), &text), 0);
  EXPECT_EQ(read_existing_file(folder.path(), &text), -1);
  EXPECT_EQ(read_existing_file(folder.path("f/x"), &text), -1);
}

}  // namespace

namespace {

// The login reader stops at a line longer than its buffer, losing every
// later line: such a value is refused and the file stays as it was.
TEST_F(EnvFileSetTest, MachineLineOverTheLoginReadersLimitIsRefused) {
  const std::string file = root("etc/environment");
  const std::string before = "PATH=\"/bin\"\nLANG=\"C\"\n";
  const std::string fixed = "GCV_HOME=\"\"";  // the line around the value
  struct Case {
    std::size_t line;  // length of the whole line without its line end
    int result;
  };
  const Case cases[] = {{ENV_MACHINE_LINE_MAX - 1, 0},
                        {ENV_MACHINE_LINE_MAX, 0},
                        {ENV_MACHINE_LINE_MAX + 1, -1},
                        {ENV_MACHINE_LINE_MAX + 5000, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::ofstream(file) << before;
    const std::string value(c.line - fixed.size(), 'v');
    EXPECT_EQ(env_file_set(Env_scope::machine, "GCV_HOME", value), c.result);
    EXPECT_EQ(read_whole_file(file),
              c.result == 0 ? before + "GCV_HOME=\"" + value + "\"\n" : before);
  }
}

}  // namespace
