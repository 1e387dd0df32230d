// Where names found inside a product-structure input may be read from, and
// the chain that stops loops and runaway nesting.
#include "catia4/read/product_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A stand-in for a product reader: each file lists, one a line, the names it
// refers to; every name is looked for as the readers do and read when found.
struct Walk {
  Product_paths& paths;
  std::vector<std::string> search;
  std::vector<std::string> read;  // real paths, in the order read
  int steps = 0;

  void file(const std::string& real) {
    read.push_back(real);
    std::ifstream in(real);
    std::string name;
    while (std::getline(in, name)) {
      if (++steps > 10000) return;  // the test's own guard against a loop
      std::string found;
      if (paths.find(product_candidates(name, search, false), found) != PRODUCT_PATH_FOUND) continue;
      ASSERT_EQ(paths.enter(found), PRODUCT_PATH_FOUND);
      file(found);
      paths.leave();
    }
  }
};

class Product_paths_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
    root_ = fs::canonical(temp_path("")).string();
    fs::create_directories(root_ + "/in");
    fs::create_directories(root_ + "/lib");
    fs::create_directories(root_ + "/outside");
    old_cwd_ = fs::current_path();
    fs::current_path(root_ + "/in");
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    Gcv_test::TearDown();
  }
  std::string in(const std::string& name) const { return root_ + "/in/" + name; }
  std::string lib(const std::string& name) const { return root_ + "/lib/" + name; }
  std::string outside(const std::string& name) const { return root_ + "/outside/" + name; }

  std::string root_;
  fs::path old_cwd_;
};

TEST_F(Product_paths_test, CandidatesFollowTheSearchOrder) {
  const std::vector<std::string> search = {"/p/a", "/p/b/"};
  EXPECT_EQ(product_candidates("/x/y/m.model", search, false),
            (std::vector<std::string>{"/x/y/m.model", "/p/a/m.model", "/p/b/m.model", "m.model"}));
  EXPECT_EQ(product_candidates("/x/y/m.model", search, true),
            (std::vector<std::string>{"/p/a/m.model", "/p/b/m.model"}));
  EXPECT_EQ(product_candidates("m.model", search, false),
            (std::vector<std::string>{"m.model", "/p/a/m.model", "/p/b/m.model"}));
  EXPECT_TRUE(product_candidates("", search, false).empty());
  EXPECT_TRUE(product_candidates("/x/y/", {}, true).empty());
}

// The directory of the file that names a location is tried right after
// the location as written, for relative locations only.
TEST_F(Product_paths_test, TheOwnDirectoryComesRightAfterTheLocationAsWritten) {
  const std::vector<std::string> search = {"/p/a"};
  struct Case {
    std::string location, own;
    bool only;
    std::vector<std::string> candidates;
  } cases[] = {
      {"m.model", "/asm", false, {"m.model", "/asm/m.model", "/p/a/m.model"}},
      {"sub/m.model", "/asm/", false, {"sub/m.model", "/asm/sub/m.model", "/p/a/m.model", "m.model"}},
      {"../m.model", "rel/dir", false, {"../m.model", "rel/dir/../m.model", "/p/a/m.model", "m.model"}},
      {"/x/m.model", "/asm", false, {"/x/m.model", "/p/a/m.model", "m.model"}},
      {"m.model", "/asm", true, {"/p/a/m.model"}},
      {"m.model", "", false, {"m.model", "/p/a/m.model"}},
      {"m.model", ".", false, {"m.model", "/p/a/m.model"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location + " in " + c.own + (c.only ? " only" : ""));
    EXPECT_EQ(product_candidates(c.location, search, c.only, c.own), c.candidates);
  }
}

TEST_F(Product_paths_test, ReadsOnlyBeneathTheAllowedDirectories) {
  write_file(in("top.asm"), "");
  write_file(in("near.model"), "");
  write_file(lib("part.model"), "");
  write_file(outside("x.model"), "");
  fs::create_symlink(outside("x.model"), in("link.model"));
  fs::create_symlink(in("near.model"), outside("back.model"));
  // Folders whose names begin with an allowed folder's name.
  fs::create_directories(root_ + "/libx");
  fs::create_directories(root_ + "/inx");
  write_file(root_ + "/libx/x.model", "");
  write_file(root_ + "/inx/x.model", "");
  Product_paths paths;
  paths.start(in("top.asm"), {root_ + "/lib", root_ + "/none"});
  EXPECT_EQ(paths.roots(), (std::vector<std::string>{root_ + "/lib", root_ + "/in"}));

  struct Case {
    std::string candidate;
    int result;
    std::string resolved;
  } cases[] = {
      {"near.model", PRODUCT_PATH_FOUND, in("near.model")},
      {lib("part.model"), PRODUCT_PATH_FOUND, lib("part.model")},
      {"../lib/part.model", PRODUCT_PATH_FOUND, lib("part.model")},
      {"../outside/x.model", PRODUCT_PATH_REFUSED, ""},
      {outside("x.model"), PRODUCT_PATH_REFUSED, ""},
      {"link.model", PRODUCT_PATH_REFUSED, ""},
      // A link from outside to a file inside: the file itself is allowed.
      {outside("back.model"), PRODUCT_PATH_FOUND, in("near.model")},
      {"/etc/passwd", PRODUCT_PATH_REFUSED, ""},
      {root_ + "/libx/x.model", PRODUCT_PATH_REFUSED, ""},
      {"../libx/x.model", PRODUCT_PATH_REFUSED, ""},
      {"../inx/x.model", PRODUCT_PATH_REFUSED, ""},
      {"missing.model", PRODUCT_PATH_MISSING, ""},
      {root_ + "/lib", PRODUCT_PATH_MISSING, ""},  // a directory is no file
      {"top.asm", PRODUCT_PATH_ON_CHAIN, ""},
  };
  for (const Case& c : cases) {
    std::string resolved = "stale";
    EXPECT_EQ(paths.check(c.candidate, resolved), c.result) << c.candidate;
    EXPECT_EQ(resolved, c.resolved) << c.candidate;
  }
  const std::string text = progress_text();
  EXPECT_NE(text.find("../outside/x.model (" + outside("x.model") + ") lies outside the search path"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("link.model (" + outside("x.model") + ")"), std::string::npos) << text;
  EXPECT_NE(text.find("/etc/passwd"), std::string::npos) << text;
  EXPECT_NE(text.find("../libx/x.model (" + root_ + "/libx/x.model) lies outside"), std::string::npos) << text;
  EXPECT_NE(text.find("../inx/x.model (" + root_ + "/inx/x.model) lies outside"), std::string::npos) << text;
  EXPECT_EQ(text.find("missing.model"), std::string::npos) << text;
}

TEST_F(Product_paths_test, ARefusedCandidateGivesWayToTheNext) {
  write_file(in("top.asm"), "");
  write_file(outside("m.model"), "");
  write_file(lib("m.model"), "");
  Product_paths paths;
  paths.start(in("top.asm"), {root_ + "/lib"});
  std::string found;
  EXPECT_EQ(paths.find(product_candidates(outside("m.model"), {root_ + "/lib"}, false), found),
            PRODUCT_PATH_FOUND);
  EXPECT_EQ(found, lib("m.model"));
  EXPECT_NE(progress_text().find(outside("m.model")), std::string::npos);
  // Nothing allowed at all: the last refusal is the outcome.
  EXPECT_EQ(paths.find({outside("m.model")}, found), PRODUCT_PATH_REFUSED);
  EXPECT_EQ(found, "");
}

// Every hostile reference ends with its message, in bounded time.
TEST_F(Product_paths_test, HostileReferencesEndWithAMessage) {
  struct Case {
    const char* what;
    std::function<void()> make;  // writes in("top.asm") and what it refers to
    std::string message;
    size_t files_read;
  };
  const std::string r = root_;
  Case cases[] = {
      {"A -> B -> A", [&] {
         write_file(in("top.asm"), "b.asm\n");
         write_file(in("b.asm"), "top.asm\n");
       },
       "top.asm is already being read, not read again: " + in("top.asm") + " -> " + in("b.asm") + " -> " +
           in("top.asm"),
       2},
      {"self-reference", [&] { write_file(in("top.asm"), "top.asm\n" + in("top.asm") + "\n"); },
       "is already being read", 1},
      {"depth 40", [&] {
         write_file(in("top.asm"), "d1.asm\n");
         for (int i = 1; i < 40; ++i)
           write_file(in('d' + std::to_string(i) + ".asm"), 'd' + std::to_string(i + 1) + ".asm\n");
         write_file(in("d40.asm"), "");
       },
       "d32.asm is nested deeper than 32 files", 32},
      {"absolute location", [&] {
         write_file(in("top.asm"), outside("x.model") + "\n");
         write_file(outside("x.model"), "");
       },
       outside("x.model") + " (" + outside("x.model") + ") lies outside", 1},
      {"../x.model", [&] {
         write_file(in("top.asm"), "../x.model\n");
         write_file(r + "/x.model", "");
       },
       "../x.model (" + r + "/x.model) lies outside", 1},
      {"link out of the search path", [&] {
         write_file(in("top.asm"), "part.model\n");
         write_file(outside("secret"), "");
         fs::create_symlink(outside("secret"), lib("part.model"));
       },
       "part.model (" + outside("secret") + ") lies outside", 1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::current_path(root_);
    fs::remove_all(root_ + "/in");
    fs::remove_all(root_ + "/lib");
    fs::remove_all(root_ + "/outside");
    fs::remove(root_ + "/x.model");
    fs::create_directories(root_ + "/in");
    fs::create_directories(root_ + "/lib");
    fs::create_directories(root_ + "/outside");
    fs::current_path(root_ + "/in");
    c.make();
    const size_t before = progress_text().size();
    Product_paths paths;
    const std::vector<std::string> search = {root_ + "/lib"};
    paths.start(in("top.asm"), search);
    Walk walk{paths, search, {}, 0};
    const auto t0 = std::chrono::steady_clock::now();
    walk.file(paths.chain().front());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_LT(walk.steps, 100);
    EXPECT_EQ(walk.read.size(), c.files_read);
    EXPECT_EQ(paths.chain().size(), 1u);
    const std::string text = progress_text().substr(before);
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

TEST_F(Product_paths_test, TheChainIsLeftAsItWasEntered) {
  write_file(in("top.asm"), "");
  write_file(in("a.asm"), "");
  Product_paths paths;
  paths.start(in("top.asm"), {});
  EXPECT_EQ(paths.enter(in("a.asm")), PRODUCT_PATH_FOUND);
  EXPECT_EQ(paths.enter(in("a.asm")), PRODUCT_PATH_ON_CHAIN);
  EXPECT_EQ(paths.chain_text(), in("top.asm") + " -> " + in("a.asm"));
  paths.leave();
  paths.leave();  // the top-level input stays
  EXPECT_EQ(paths.chain(), std::vector<std::string>{in("top.asm")});
}

}  // namespace
