// The configuration file of the GCO-reading programs: its lines as
// arguments, and where it is looked for.
#include "gco/file/cfile_lookup.h"

#include <memory>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/gco_stream_support.h"
#include "tests/support/test_env.h"

namespace {

// Sets or clears an environment variable for one test and restores it.
class Env_override {
 public:
  // A null value removes the variable, which is not the same as setting it to an empty text. The
  // name is kept as a pointer, so it must outlive this object; the tests pass string literals.
  Env_override(const char* name, const char* value) : name_(name) {
    // The old value is copied at once, because the text getenv points to may change or vanish when
    // the variable is set below.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Env_override() {
    // An empty optional means that the variable did not exist, so it is removed again. A variable
    // that existed with an empty text is set back to that.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Runs in a directory for one test and returns to the previous one.
class Cwd_override {
 public:
  // The old directory is read in the initialiser, before the body changes it. A directory that
  // does not exist makes the change throw, which fails the test.
  explicit Cwd_override(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~Cwd_override() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

// Takes over the list: the strings are copied out, then each one and the list itself are released,
// so the caller must not use the pointer afterwards. With count 0 the loop is skipped and only the
// list, which may be null, is passed to gco_free.
std::vector<std::string> take_args(int count, char** list) {
  std::vector<std::string> out;
  for (int k = 0; k < count; ++k) {
    out.emplace_back(list[k]);
    gco_free(list[k]);
  }
  gco_free(list);
  return out;
}

}  // namespace

class CfileTest : public Gcv_test {
 protected:
  std::string make_dir(const std::string& name) {
    const std::string dir = temp_path(name);
    std::filesystem::create_directories(dir);
    return dir;
  }
  // Reads the arguments of the first file found, with HOME and VX_CFILE
  // cleared unless a test sets them.
  std::vector<std::string> args_of(const char* path, int* result = nullptr) {
    int count = -1;
    char** list = nullptr;
    const int r = read_cfile_args(path, "5a", 0, &count, &list);
    if (result) *result = r;
    return take_args(count, list);
  }
};

// The first word of a line becomes one argument and the rest of the line another, so a line gives
// none, one or two.
TEST_F(CfileTest, LinesBecomeArguments) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> args;
  };
  // A value that contains a blank is wrapped in quotes, unless it has them already: "c 3 4" gives
  // c and "3 4" with the quotes as part of the text. Blanks at either end, carriage returns,
  // comments and blank lines leave no trace in the arguments.
  const std::vector<Case> cases = {
      {"keyword and value with a blank", "units   my value\n", {"units", "\"my value\""}},
      {"value already in quotes", "output \"a b.prt\"\n", {"output", "\"a b.prt\""}},
      {"value without a blank", "units mm\n", {"units", "mm"}},
      {"single word", "quiet\n", {"quiet"}},
      {"trailing blanks go", "debug 20   \n", {"debug", "20"}},
      {"leading blanks go", "   viewer   \n", {"viewer"}},
      {"comment", "* a comment\n  *indented comment\n", {}},
      {"empty and blank lines", "\n   \n\nquiet\n", {"quiet"}},
      {"no line end at the end", "progress_file /tmp/p.log", {"progress_file", "/tmp/p.log"}},
      {"carriage returns", "units inches\r\nquiet\r\n", {"units", "inches", "quiet"}},
      {"several lines in order", "a 1\nb\nc 3 4\n", {"a", "1", "b", "c", "\"3 4\""}},
      {"line longer than 511 characters", "name " + std::string(600, 'x') + "\n",
       {"name", std::string(600, 'x')}},
  };
  // Both variables are cleared so that a configuration file of the person running the tests can't
  // be picked up in place of the one written here.
  const Env_override home("HOME", nullptr);
  const Env_override cfile("VX_CFILE", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write_bytes_file(temp_path("cfg"), c.text);
    int result = -1;
    EXPECT_EQ(args_of(path.c_str(), &result), c.args);
    EXPECT_EQ(result, 0);
  }
}

// A caller can ask for extra places at the end of the list and put its own arguments there. They
// are not part of the returned count.
TEST_F(CfileTest, ListKeepsTheReservedPlaces) {
  const std::string path = write_bytes_file(temp_path("cfg"), "units mm\nquiet\n");
  int count = 0;
  char** list = nullptr;
  ASSERT_EQ(read_cfile_args(path.c_str(), "5a", 3, &count, &list), 0);
  ASSERT_EQ(count, 3);
  // The file gives units, mm and quiet, so the count is 3 and the reserved places are 3, 4 and 5.
  // They must start as null.
  for (int k = count; k < count + 3; ++k) {
    EXPECT_EQ(list[k], nullptr);
    // The added strings come from gco_strdup because take_args releases them with gco_free, just
    // like those from the file.
    list[k] = gco_strdup("command-line argument");
  }
  take_args(count + 3, list);
}

// A directory is completed with vx_cfile and the given suffix, while a path to an existing file is
// used as it is. Trailing blanks and a trailing slash make no difference, and an empty result
// means nothing was found.
TEST_F(CfileTest, DirectoryStandsForItsVxCfile) {
  const std::string dir = make_dir("cfg");
  write_bytes_file(dir + "/vx_cfile.5a", "quiet\n");
  EXPECT_EQ(find_cfile(dir.c_str(), "5a"), dir + "/vx_cfile.5a");
  EXPECT_EQ(find_cfile((dir + "/").c_str(), "5a"), dir + "/vx_cfile.5a");
  EXPECT_EQ(find_cfile((dir + "/  ").c_str(), "5a"), dir + "/vx_cfile.5a");
  EXPECT_EQ(find_cfile(dir.c_str(), "a1"), "");  // no vx_cfile.a1 there
  // The suffix x plays no part here, since the path already names a file.
  EXPECT_EQ(find_cfile((dir + "/vx_cfile.5a  ").c_str(), "x"), dir + "/vx_cfile.5a");
  EXPECT_EQ(find_cfile((dir + "/missing").c_str(), "5a"), "");
  EXPECT_EQ(find_cfile(nullptr, "5a"), "");
}

// Each file holds a single word naming its place, so the argument that comes back tells which file
// was read. From row to row the earlier places drop out until none is left.
TEST_F(CfileTest, LookupOrderIsPathThenVxCfileThenCurrentDirectoryThenHome) {
  const std::string given = make_dir("given");
  const std::string env = make_dir("env");
  const std::string cwd = make_dir("cwd");
  const std::string home = make_dir("home");
  const std::string empty = make_dir("empty");
  write_bytes_file(given + "/vx_cfile.5a", "given\n");
  write_bytes_file(env + "/vx_cfile.5a", "env\n");
  write_bytes_file(cwd + "/vx_cfile.5a", "cwd\n");
  write_bytes_file(home + "/vx_cfile.5a", "home\n");
  const std::string missing = temp_path("missing");

  struct Case {
    const char* name;
    const char* path;
    const char* vx_cfile;
    const std::string* directory;
    const char* home;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"the given path first", given.c_str(), env.c_str(), &cwd, home.c_str(), {"given"}},
      {"a missing path falls back to VX_CFILE", missing.c_str(), env.c_str(), &cwd,
       home.c_str(), {"env"}},
      {"no path: VX_CFILE", nullptr, env.c_str(), &cwd, home.c_str(), {"env"}},
      {"then the current directory", missing.c_str(), missing.c_str(), &cwd, home.c_str(),
       {"cwd"}},
      {"then HOME", missing.c_str(), nullptr, &empty, home.c_str(), {"home"}},
      {"none found", missing.c_str(), nullptr, &empty, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The overrides last for one pass and are undone in reverse order at its end, so no case sees
    // the settings of the one before.
    const Env_override vx("VX_CFILE", c.vx_cfile);
    const Env_override h("HOME", c.home);
    const Cwd_override in(*c.directory);
    int count = -1;
    // The list starts as a non-null address that is no real list, so that finding null later
    // proves that the function wrote it.
    char** list = reinterpret_cast<char**>(&count);
    // Finding no file is not an error: the result is still 0, with no arguments and a null list.
    EXPECT_EQ(read_cfile_args(c.path, "5a", 0, &count, &list), 0);
    if (c.args.empty()) {
      EXPECT_EQ(count, 0);
      EXPECT_EQ(list, nullptr);
    }
    EXPECT_EQ(take_args(count, list), c.args);
  }
}

// The read is repeated with allocations failing at different points. Whenever it fails, it must
// give 102 and leave no list for the caller to free.
TEST_F(CfileTest, RunningOutOfMemoryGives102AndFreesEverything) {
  const std::string path = write_bytes_file(temp_path("cfg"), "a b\nc d\n");
  int count = -1;
  char** list = nullptr;
  int result = 0;
  int failures_not_102 = 0;
  expect_allocation_failures_reported(
      "read_cfile_args",
      {.attempt =
           [&] {
             // The outputs are reset before each attempt, so values left by an earlier one can't
             // pass for results of this one.
             count = -1;
             list = nullptr;
             result = read_cfile_args(path.c_str(), "5a", 0, &count, &list);
             // Wrong failures are only counted here and checked once at the end, since the return
             // value of the attempt just says whether it succeeded.
             if (result != 0 && (result != 102 || count != 0 || list)) ++failures_not_102;
             return result == 0;
           },
       .release =
           [&] {
             take_args(count, list);
             count = 0;
             list = nullptr;
           }});
  EXPECT_EQ(failures_not_102, 0);
}
