// libinstutil.so as a Java installer uses it: a Java class with its native
// methods, compiled and run by the tests, sets and removes variables in the
// user's and the machine's environment files (under a test root) and makes
// shortcuts; the files are checked here.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

const std::string library = GCV_INSTUTIL_LIBRARY;
const std::string probe = GCV_INSTUTIL_PROBE;
const std::string jdk = GCV_JDK_HOME;
const std::string java_sources = std::string(GCV_INSTALL_TEST_DIR) + "/java";

bool executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// The Java classes, compiled once for all the tests.
class Java_classes {
 public:
  static Java_classes& get() {
    static Java_classes classes;
    return classes;
  }
  std::string skip_reason;  // why the tests cannot run (a tool really missing)
  std::string failure;      // the compiler's complaint
  std::string folder() const { return folder_.path(); }

 private:
  Java_classes() {
    if (library.empty()) {
      skip_reason = "libinstutil.so was not built: no jni.h (install openjdk-17-jdk-headless)";
      return;
    }
    if (!executable(jdk + "/bin/javac") || !executable(jdk + "/bin/java")) {
      skip_reason = "no javac and java in " + jdk + " (install openjdk-17-jdk-headless)";
      return;
    }
    std::vector<std::string> argv = {jdk + "/bin/javac", "-encoding", "UTF-8", "-d", folder()};
    for (const char* name : {"UtilWindows", "InstutilProbe", "InstutilDriver"})
      argv.push_back(java_sources + "/VXInstall/" + name + ".java");
    const Program_run run = run_program(argv);
    if (run.status != 0) failure = "javac failed: " + run.out + run.err;
  }
  Temp_folder folder_;
};

// One Java run: the calls (one a line) and their results.
struct Java_run {
  int status = -1;
  std::vector<std::string> results;
  std::string err;
};

class InstutilJavaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Java_classes& classes = Java_classes::get();
    if (!classes.skip_reason.empty()) GTEST_SKIP() << classes.skip_reason;
    ASSERT_EQ(classes.failure, "");
    ASSERT_FALSE(root_.path().empty());
    ASSERT_EQ(::mkdir(root_.path("etc").c_str(), 0755), 0);
  }

  std::string root(const std::string& name) const { return root_.path(name); }
  // The files the library writes under the test root, with HOME /home/tester.
  std::string user_file() const { return root("home/tester/.config/environment.d/60-gcv.conf"); }
  std::string machine_file() const { return root("etc/environment"); }

  Java_run java(const std::vector<std::string>& calls) {
    Program_setup setup;
    setup.env = {{"GCV_INSTUTIL_TEST_ROOT", root_.path()},
                 {"HOME", "/home/tester"},
                 {"XDG_CONFIG_HOME", std::nullopt},
                 {"LC_ALL", "C"},
                 {"JAVA_TOOL_OPTIONS", std::nullopt}};
    for (const std::string& c : calls) setup.input += c + "\n";
    const Program_run ran =
        run_program({jdk + "/bin/java", "-Dinstutil.library=" + library,
                     "-Dinstutil.probe=" + probe, "-cp", Java_classes::get().folder(),
                     "VXInstall.InstutilDriver"},
                    setup);
    Java_run run;
    run.status = ran.status;
    run.err = ran.err;
    std::istringstream lines(ran.out);
    for (std::string line; std::getline(lines, line);) run.results.push_back(line);
    return run;
  }

  // The results of the calls, which must all have run.
  std::vector<std::string> results(const std::vector<std::string>& calls) {
    const Java_run run = java(calls);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.results.size(), calls.size()) << run.err;
    return run.results;
  }

 private:
  Temp_folder root_;
};

using Lines = std::vector<std::string>;

// The names in a folder, sorted.
Lines file_names(const std::string& folder) {
  Lines names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A text as one field of the driver's calls.
std::string java_field(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : std::string(1, c);
  return out;
}

std::string env_call(bool user, const std::string& name, const std::string& value) {
  return std::string("env\t") + (user ? "user" : "machine") + "\t" + name + "\t" + value;
}

TEST_F(InstutilJavaTest, SetReplaceAndRemoveInBothScopes) {
  const std::string machine_before = "PATH=\"/usr/bin:/bin\"\n# kept as it is\n";
  std::ofstream(machine_file()) << machine_before;
  for (bool user : {true, false}) {
    SCOPED_TRACE(user ? "user" : "machine");
    const std::string file = user ? user_file() : machine_file();
    const std::string kept = user ? "" : machine_before;
    EXPECT_EQ(results({"changed", env_call(user, "GCV_HOME", "/opt/gcv"),
                       env_call(user, "GCV_TEMP", "/var/tmp/gcv"), "changed"}),
              (Lines{"false", "0", "0", "true"}));
    EXPECT_EQ(read_whole_file(file), kept + "GCV_HOME=\"/opt/gcv\"\nGCV_TEMP=\"/var/tmp/gcv\"\n");

    // Replaced where it stands, not added again.
    EXPECT_EQ(results({env_call(user, "GCV_HOME", "/opt/gcv 2")}), (Lines{"0"}));
    EXPECT_EQ(read_whole_file(file), kept + "GCV_HOME=\"/opt/gcv 2\"\nGCV_TEMP=\"/var/tmp/gcv\"\n");

    // An empty value removes it; removing it again changes nothing.
    EXPECT_EQ(results({env_call(user, "GCV_HOME", ""), env_call(user, "GCV_HOME", ""), "changed"}),
              (Lines{"0", "0", "true"}));
    EXPECT_EQ(read_whole_file(file), kept + "GCV_TEMP=\"/var/tmp/gcv\"\n");
  }
  // No temporary file is left behind.
  EXPECT_EQ(file_names(root("etc")), (Lines{"environment"}));
  EXPECT_EQ(file_names(root("home/tester/.config/environment.d")), (Lines{"60-gcv.conf"}));
}

TEST_F(InstutilJavaTest, MachineFileThatCannotBeWrittenIsRefusedWithoutTheFlag) {
  // The folder of the machine's file is a plain file: no rights are needed
  // to fail (the tests may run as root).
  ASSERT_EQ(::rmdir(root("etc").c_str()), 0);
  std::ofstream(root("etc")) << "not a folder\n";
  EXPECT_EQ(results({env_call(false, "GCV_HOME", "/opt/gcv"), env_call(false, "GCV_HOME", ""),
                     "changed"}),
            (Lines{"-1", "-1", "false"}));
  EXPECT_EQ(read_whole_file(root("etc")), "not a folder\n");
  EXPECT_EQ(::access(user_file().c_str(), F_OK), -1);
}

TEST_F(InstutilJavaTest, NonAsciiTextRoundTrips) {
  // Characters of two, three and four UTF-8 bytes (the last a surrogate
  // pair in Java), in both scopes.
  const std::string escaped = "Gr\\u00fc\\u00dfe \\u20ac \\ud834\\udd1e";
  const std::string utf8 = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9d\x84\x9e";
  EXPECT_EQ(results({env_call(true, "GCV_TEXT", escaped), env_call(false, "GCV_TEXT", escaped)}),
            (Lines{"0", "0"}));
  EXPECT_EQ(read_whole_file(user_file()), "GCV_TEXT=\"" + utf8 + "\"\n");
  EXPECT_EQ(read_whole_file(machine_file()), "GCV_TEXT=\"" + utf8 + "\"\n");
}

TEST_F(InstutilJavaTest, NamesAndValuesTheFilesCannotHoldAreRefused) {
  const std::string before = "GCV_HOME=\"/opt/gcv\"\n";
  std::ofstream(machine_file()) << before;
  struct Case {
    const char* what;
    std::string name;
    std::string value;
    bool user;
  };
  const Case cases[] = {
      {"null name", "<null>", "x", true},
      {"empty name", "", "x", true},
      {"blank in the name", "GCV HOME", "x", false},
      {"'=' in the name", "GCV=HOME", "x", true},
      {"digit first", "1GCV", "x", false},
      {"lone surrogate in the name", "GCV\\ud800", "x", true},
      {"null value", "GCV_HOME", "<null>", false},
      {"line end in the value", "GCV_HOME", "a\\nb", true},
      {"carriage return in the value", "GCV_HOME", "a\\u000db", false},
      {"NUL in the value", "GCV_HOME", "a\\u0000b", true},
      {"lone surrogate in the value", "GCV_HOME", "a\\udc00", false},
      {"'#' in a machine value", "GCV_HOME", "a#b", false},
  };
  std::vector<std::string> calls;
  for (const Case& c : cases) calls.push_back(env_call(c.user, c.name, c.value));
  calls.push_back("changed");
  const std::vector<std::string> got = results(calls);
  ASSERT_EQ(got.size(), calls.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[i], "-1") << cases[i].what;
  EXPECT_EQ(got.back(), "false");
  EXPECT_EQ(read_whole_file(machine_file()), before);
  EXPECT_EQ(::access(user_file().c_str(), F_OK), -1);
}

// A string value of a desktop entry with its escapes undone.
std::string string_value(const std::string& value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    const char e = value[++i];
    text += e == 's' ? ' ' : e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
  }
  return text;
}

// The arguments of an Exec value by the rules of desktop entries: the
// string escapes first, then blanks between arguments, double quotes
// with \", \`, \$ and \\ inside, and %% for a percent sign.
std::vector<std::string> exec_arguments(const std::string& value) {
  const std::string text = string_value(value);
  std::vector<std::string> args;
  std::string arg;
  bool in_arg = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') {
      if (in_arg) args.push_back(arg);
      arg.clear();
      in_arg = false;
    } else if (c == '"') {
      in_arg = true;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
        arg += text[i];
      }
    } else {
      in_arg = true;
      if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
      arg += text[i];
    }
  }
  if (in_arg) args.push_back(arg);
  return args;
}

std::string entry_value(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "<missing>";
}

TEST_F(InstutilJavaTest, ShortcutForAnAwkwardTargetIsAValidEntry) {
  ASSERT_EQ(::mkdir(root("Desktop").c_str(), 0755), 0);
  const std::string target = root("my tools/run 100% \"fast\" $HOME `x` a\\b.sh");
  const std::string link = root("Desktop/GCV Tools.lnk");
  const std::string description = " Translators \xe2\x80\x94 50% off ";
  EXPECT_EQ(results({"shortcut\t" + java_field(target) + "\t" + java_field(link) + "\t" +
                     java_field(description)}),
            (Lines{"0"}));

  const std::string file = root("Desktop/GCV Tools.desktop");
  const std::string entry = read_whole_file(file);
  ASSERT_NE(entry, "");
  EXPECT_EQ(::access(link.c_str(), F_OK), -1);
  EXPECT_EQ(entry_value(entry, "Name"), "GCV Tools");
  EXPECT_EQ(entry_value(entry, "Type"), "Application");
  EXPECT_EQ(exec_arguments(entry_value(entry, "Exec")), (std::vector<std::string>{target}));
  EXPECT_EQ(string_value(entry_value(entry, "Comment")), description);

  if (!executable("/usr/bin/desktop-file-validate"))
    GTEST_SKIP() << "desktop-file-validate is missing (install desktop-file-utils)";
  const Program_run check = run_program({"/usr/bin/desktop-file-validate", file});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.out + check.err, "");
}

TEST_F(InstutilJavaTest, ShortcutsThatCannotBeMadeAreRefused) {
  ASSERT_EQ(::mkdir(root("Desktop").c_str(), 0755), 0);
  const std::string target = "/opt/gcv/bin/gcv";
  const std::string link = root("Desktop/GCV.lnk");
  EXPECT_EQ(results({"shortcut\t<null>\t" + link + "\tx", "shortcut\t" + target + "\t<null>\tx",
                     "shortcut\t" + target + "\t" + link + "\t<null>",
                     "shortcut\t" + target + "\t" + root("No folder/GCV.lnk") + "\tx",
                     "shortcut\t" + target + "\\nrm\t" + link + "\tx",
                     "shortcut\t" + target + "\t" + root("Desktop/.lnk") + "\tx"}),
            (Lines{"-1", "-1", "-1", "-1", "-1", "-1"}));
  EXPECT_EQ(::access(root("Desktop/GCV.desktop").c_str(), F_OK), -1);
}

}  // namespace
