// The front ends' file names: the input and output names of the programs
// that read CATIA V5, and the document name of those that write it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "catia5/read/entry/file_names.h"
#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_session.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stdout_capture.h"

namespace {

class File_names : public ::testing::Test {
 protected:
  void SetUp() override {
    env.unset("VX_CATIA5_REPCHAR");
    env.unset("VX_CATIA5_OUTCHARS");
    env.unset("VX_MURN_TIME_STAMP");
    home = working();
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    mkdir("d", 0777);
    mkdir("out", 0777);
  }
  void TearDown() override {
    if (chdir(home.c_str()) != 0) ADD_FAILURE() << "cannot go back";
    caa_reset();
  }
  static std::string working() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
  }
  static void touch(const std::string& path) { std::ofstream(path) << "x"; }

  struct Names {
    int result;
    std::string output;  // "(null)" for none
    int product;
    std::string screen;
  };
  Names names(std::vector<std::string> words, const char* kind, const char* extension = "", int max_length = 0,
              int letter_case = 0) {
    words.insert(words.begin(), "cv5_gcv");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    char* output = nullptr;
    int product = -1;
    catia5_read_args args;
    Stdout_capture capture;
    const int result = VXC_get_CATIA5_file_names(nullptr, 1, static_cast<int>(argv.size()), argv.data(), extension,
                                                 kind, max_length, letter_case, &output, &product, args);
    Names n{result, output ? output : "(null)", product, capture.text()};
    std::free(output);
    return n;
  }

  Scoped_env env;
  std::string home;
  Temp_folder folder{"catia5_names"};
};

TEST_F(File_names, InputAndOutputNames) {
  touch("a.CATPart");
  touch("d/with #x.CATProduct");
  touch("a&b|c.CATPart");
  touch("noext");
  struct Case {
    std::vector<std::string> words;
    const char* kind;
    const char* extension;
    int result;
    std::string output;
    int product;
  };
  const std::string here = working();
  const std::vector<Case> cases = {
      {{"a.CATPart"}, "Unigraphics part", "", 1, "a", 0},
      {{"d/with #x.CATProduct"}, "GCV file", ".gcv", 1, "d/with #x.gcv", 1},
      {{"a&b|c.CATPart"}, "GCV file", "", 1, "a&b_c", 0},
      {{"a.CATPart"}, "IDEAS part", "", 1, "a", 0},
      {{"a.CATPart", "x", "partname", "p1"}, "IDEAS part", "", 1, "p1", 0},
      {{"a.CATPart", "x"}, "IDEAS part", ".gcv", 1, "a.gcv", 0},
      {{"d/with #x.CATProduct", "-o", "o.jt"}, "JT file", "", 1, "o.jt", 1},
      {{"d/with #x.CATProduct", "-output_file", "o2.jt"}, "IPARTA file", "", 1, "o2.jt", 1},
      {{"d/with #x.CATProduct", "verbose"}, "JT file", ".jt", 1, "dwith #x.jt", 1},
      {{"a.CATPart", "out"}, "GCV file", ".gcv", 1, "out/a.gcv", 0},
      {{"a.CATPart", "out/"}, "GCV file", ".gcv", 1, "out/a.gcv", 0},
      {{"a.CATPart", "o.pdf"}, "3D Pdf part", "", 1, here + "/o.pdf", 0},
      {{"a.CATPart", "d/b|c .prt"}, "Unigraphics part", "", 1, "d/b_c_.prt", 0},
      {{"a.CATPart", "d/b|c.prt"}, "GCV file", "", 1, "d/b|c.prt", 0},
      {{"a.CATPart", "a.CATPart"}, "GCV file", "", 0, "(null)", 0},
      {{"a.CATPart"}, "GCV file", ".gcv", 1, "a.gcv", 0},
      {{"noext"}, "GCV file", "", 0, "(null)", -1},
      {{"missing.CATPart"}, "GCV file", "", 0, "(null)", -1},
      {{"-help"}, "GCV file", "", 0, "(null)", -1},
  };
  for (const Case& c : cases) {
    const Names n = names(c.words, c.kind, c.extension);
    EXPECT_EQ(n.result, c.result) << c.words[0] << " " << c.kind;
    EXPECT_EQ(n.output, c.output) << c.words[0] << " " << c.kind;
    EXPECT_EQ(n.product, c.product) << c.words[0] << " " << c.kind;
  }
  EXPECT_EQ(names({"a.CATPart", "a.CATPart"}, "GCV file").screen,
            "Error: Catia5 part and GCV file have identical names\n       a.CATPart\n       a.CATPart\n");
  EXPECT_EQ(names({"noext"}, "GCV file").screen, "Error: Input File must have an extension\n");
  EXPECT_EQ(names({"missing.CATPart"}, "GCV file").screen,
            "Error: Input File missing.CATPart doesn't exists or isn't readable\n");
  EXPECT_EQ(names({"-help"}, "GCV file").screen,
            "\n\nUsage:\n\ncv5_gcv CATIA5_CATPart_or_CATProduct [output GCV file] [options]\n\n");
}

TEST_F(File_names, CleaningRulesAndLengthAndCase) {
  touch("a&b|c.CATPart");
  env.set("VX_CATIA5_OUTCHARS", "-");
  EXPECT_EQ(names({"a&b|c.CATPart"}, "GCV file").output, "a_b_c");
  env.set("VX_CATIA5_OUTCHARS", "|");
  EXPECT_EQ(names({"a&b|c.CATPart"}, "GCV file").output, "a_b|c");
  EXPECT_EQ(catia5_clean_name("a b-c", 0), "a_b_c");
  env.unset("VX_CATIA5_OUTCHARS");
  env.set("VX_CATIA5_REPCHAR", "xyz");
  EXPECT_EQ(names({"a&b|c.CATPart"}, "GCV file").output, "a&bxc");
  env.unset("VX_CATIA5_REPCHAR");
  EXPECT_EQ(names({"a&b|c.CATPart"}, "GCV file", ".gcv", 3, 1).output, "A&B.gcv");
  EXPECT_EQ(names({"a&b|c.CATPart"}, "GCV file", "", 0, 2).output, "a&b_c");
  EXPECT_EQ(catia5_clean_name("AbC é", 2), "abc __");
}

struct Part_name {
  int result;
  std::string name;
};

Part_name part_name(catia5_write_args& args, const char* input, const char* output) {
  const char* strip_words[] = {".prt", ".PRT", ""};
  char** strip = const_cast<char**>(strip_words);
  char* name = nullptr;
  const int result = VXC_get_CATIA5_part_name(args, input, output, 0, strip, &name);
  Part_name out{result, name ? name : "(null)"};
  std::free(name);
  return out;
}

TEST_F(File_names, WrittenDocumentNames) {
  touch("model.prt");
  const std::string here = working();
  struct Case {
    const char* output;
    const char* words;  // write options, or null
    std::string name;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, "model.CATPart"},
      {"out/part.cgr", nullptr, here + "/out/part.cgr"},
      {"part.CATProduct", nullptr, "part.CATProduct"},
      {"part.rev", nullptr, "part.rev.CATPart"},
      {"part.CATPart", "output_product_type", "part.CATProduct"},
      {"out", nullptr, here + "/out/model.CATPart"},
      {"out/", nullptr, here + "/out/model.CATPart"},
      {nullptr, "-catshape", "model.CATShape"},
  };
  for (const Case& c : cases) {
    catia5_write_args args;
    args.set_default_write_args();
    if (c.words) {
      std::string word = c.words;
      std::string value = "CATProduct";
      char* words[] = {word.data(), value.data()};
      args.process_write_args(0, word == "output_product_type" ? 2 : 1, words, 0);
    }
    const Part_name n = part_name(args, "model.prt", c.output);
    EXPECT_EQ(n.result, 0) << (c.output ? c.output : "none");
    EXPECT_EQ(n.name, c.name) << (c.output ? c.output : "none");
  }
  catia5_write_args args;
  args.set_default_write_args();
  EXPECT_EQ(part_name(args, "missing.prt", nullptr).result, 1);
  EXPECT_EQ(part_name(args, "missing.prt", nullptr).name, "missing.CATPart");
}

TEST_F(File_names, CacheNameCarriesTheFileTime) {
  mkdir("cache", 0777);
  touch("d/model.prt");
  std::tm when{};
  when.tm_year = 2021 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 7;
  when.tm_isdst = -1;
  const std::time_t stamp = std::mktime(&when);
  const utimbuf times{stamp, stamp};
  ASSERT_EQ(utime("d/model.prt", &times), 0);
  CATSettingRepository* repository = CATSettingRepository::GetRepository("CATSysCacheSetting");
  ASSERT_NE(repository, nullptr);
  const std::string here = working();
  ASSERT_EQ(repository->WriteSetting("PathList", CATUnicodeString((here + "/cache").c_str())), S_OK);
  catia5_write_args args;
  args.set_default_write_args();
  std::string word = "create_cgr";
  char* words[] = {word.data()};
  args.process_write_args(0, 1, words, 0);
  const std::string input = here + "/d/model.prt";
  const Part_name n = part_name(args, input.c_str(), "auto_cache_name");
  EXPECT_EQ(n.name, here + "/cache/cgr" + here + "/d/model.prt.2021-03-04-05.06.07.cgr");
  struct stat info {};
  EXPECT_EQ(stat((here + "/cache/cgr" + here + "/d").c_str(), &info), 0);
  // A drive in the input's directory becomes '#' and the drive's number.
  const Part_name drive = part_name(args, "C:\\data\\model.prt", "auto_cache_name");
  EXPECT_EQ(drive.result, 1);
  EXPECT_EQ(drive.name.rfind(here + "/cache/cgr/#2\\data/", 0), 0u) << drive.name;
  // No cache directory: the general rule.
  ASSERT_EQ(repository->WriteSetting("PathList", CATUnicodeString("")), S_OK);
  EXPECT_EQ(part_name(args, input.c_str(), "auto_cache_name").name, here + "/d/model.cgr");
}

TEST_F(File_names, DirectoryLevels) {
  const std::string here = working();
  EXPECT_EQ(create_directory_levels((here + "/x/y/z").c_str()), 0);
  struct stat info {};
  EXPECT_EQ(stat((here + "/x/y/z").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(create_directory_levels((here + "/x/y/z").c_str()), 0);
}

}  // namespace
