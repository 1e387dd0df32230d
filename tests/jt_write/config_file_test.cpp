// The tess configuration file: where it is found, the working copy, the
// line and section reader, and the removal of a section from the copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jt/config/raz_config_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

class Config_file : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    for (const char* name : {"RAZ_INSTALL", "VX_INST", "VX_TEMP_DIR", "VXC_TEMP_DIR", "TEMP", "TMP"}) env_.unset(name);
    env_.set("VX_TEMP_DIR", temp_path(""));
    here_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(here_);
    Gcv_test::TearDown();
  }
  void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string messages(const Raz_Logger& logger) {
    std::string all;
    for (int i = 0; i < logger.messages().getCount(); ++i) all += logger.messages().getItem(i);
    return all;
  }
  Scoped_env env_;
  fs::path here_;
};

std::vector<std::string> entries(Generic_CharChar_Hash& map) {
  Generic_Char_List keys;
  map.getKeys(keys);
  std::vector<std::string> out;
  for (int i = 0; i < keys.getCount(); ++i) out.push_back(std::string(keys.getItem(i)) + "=" + map.getValue(keys.getItem(i)));
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(Config_file, SearchOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> files;              // made under the test's folder
    std::vector<std::string> args;               // after the program and input
    std::vector<std::pair<const char*, std::string>> env;
    std::string found;                            // under the test's folder, "" none
    std::string message;                          // a message recorded
  };
  const std::string top = temp_path("s");
  const std::vector<Case> cases = {
      {"-z names a file that need not exist", {"w/tessGCO.config"}, {"-z", "/no/such.config"}, {}, "=/no/such.config", ""},
      {"-config as the last argument", {"w/tessGCO.config"}, {"-config"}, {}, "w/tessGCO.config",
       "ERROR : config <file> option specified with no file value \n"},
      {"the working directory", {"w/tessGCO.config", "w/tess.config"}, {}, {}, "w/tessGCO.config",
       "INFO : No config file found on command line \n"},
      {"tess.config as the fallback", {"w/tess.config"}, {}, {}, "w/tess.config",
       "No config file found in : " + top + "/w/tessGCO.config"},
      {"RAZ_INSTALL gets etc", {"inst/etc/tessGCO.config"}, {}, {{"RAZ_INSTALL", top + "/inst"}},
       "inst/etc/tessGCO.config", "INFO : RAZ_INSTALL read from Registry : " + top + "/inst \n"},
      {"RAZ_INSTALL ending in etc stays", {"inst/etc/tess.config"}, {}, {{"RAZ_INSTALL", top + "/inst/etc"}},
       "inst/etc/tess.config", ""},
      {"VX_INST", {"vx/etc/tessGCO.config"}, {}, {{"VX_INST", top + "/vx"}}, "vx/etc/tessGCO.config", ""},
      {"nowhere", {}, {}, {}, "", "INFO : VX_INST (environment variable) has not been set : \n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(top);
    fs::create_directories(top + "/w");
    for (const std::string& f : c.files) write(top + "/" + f, "x = y\n");
    Scoped_env env;
    for (const auto& [name, value] : c.env) env.set(name, value);
    fs::current_path(top + "/w");
    std::vector<std::string> args = {"gcv_jt80", "in.gco"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Generic_Text result;
    Raz_ConfigFile search(static_cast<int>(argv.size()), argv.data(), "tessGCO.config", result);
    fs::current_path(here_);
    const std::string expected = c.found.empty() ? "" : c.found[0] == '=' ? c.found.substr(1) : top + "/" + c.found;
    EXPECT_EQ(result.text ? std::string(result.text) : "", expected) << c.what;
    EXPECT_NE(messages(search).find(c.message), std::string::npos) << c.what << ": " << messages(search);
  }
}

TEST_F(Config_file, SectionLines) {
  const std::string file = temp_path("tess.config");
  write(file,
        "Other { key = other }\n"
        "# a comment line\n"
        "Sect {\n"
        "  Path = \"a b\"   # a comment after an entry\n"
        "  Upper = Value\n"
        "  glued=value\n"
        "  two = words here\n"
        "  Path = second\n"
        "\t{\n"
        "  empty = \"\"\n"
        "}\n"
        "Sect\n"
        "{\n"
        "  late = no\n"
        "}\n"
        "tail = kept\n");
  Raz_ConfigFile_IO io(file.c_str());
  ASSERT_EQ(io.checkConfigFile(), 1);
  Generic_CharChar_Hash map;
  ASSERT_EQ(io.readSection("sect", map), 1);
  EXPECT_EQ(entries(map), (std::vector<std::string>{"empty=", "path=a b", "upper=Value"}));
  const std::string said = messages(io);
  EXPECT_NE(said.find("ERROR : Line Number [5] Unexpected format :   glued=value \n"), std::string::npos) << said;
  EXPECT_NE(said.find("ERROR : Line Number [6] Unexpected format :   two = words here \n"), std::string::npos);
  EXPECT_NE(said.find("WARNING : Duplicate config file key (first value used) : path \n"), std::string::npos);
  EXPECT_EQ(io.readSection("missing", map), 0);

  ASSERT_EQ(io.deleteSection("Sect"), 1);
  EXPECT_EQ(read_whole_file(io.copyFileName()), "Other { key = other }\ntail = kept\n");
  EXPECT_EQ(io.deleteSection("Sect"), 0);
}

TEST_F(Config_file, WorkingCopyIsNewAndRemoved) {
  const std::string file = temp_path("tess.config");
  write(file, "# only a comment\nA = 1 # note\n");
  const std::string stem = temp_path("raz_vantrel_tess_file_config_file_" + std::to_string(::getpid()));
  write(stem, "another run's file\n");
  std::string copy;
  {
    Raz_ConfigFile_IO io(file.c_str());
    ASSERT_NE(io.copyFileName(), nullptr);
    copy = io.copyFileName();
    EXPECT_EQ(copy.rfind(stem, 0), 0u) << copy;
    EXPECT_NE(copy, stem);
    EXPECT_EQ(copy.find("//"), std::string::npos);
    EXPECT_EQ(read_whole_file(copy), "A = 1 \n");
    EXPECT_STREQ(io.configFileName(), file.c_str());
  }
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(read_whole_file(stem), "another run's file\n");
}

TEST_F(Config_file, EmptyOrMissingFileIsNotValid) {
  const std::string file = temp_path("empty.config");
  write(file, "");
  Stdout_capture out;
  {
    Raz_ConfigFile_IO io(file.c_str());
    EXPECT_EQ(io.checkConfigFile(), 0);
    Raz_ConfigFile_IO missing(temp_path("none.config").c_str());
    EXPECT_EQ(missing.checkConfigFile(), 0);
    EXPECT_NE(messages(missing).find("ERROR : Unable to open file : "), std::string::npos);
  }
  EXPECT_NE(out.text().find("Config file issue - possible reasons :"), std::string::npos);
  for (const auto& e : fs::directory_iterator(temp_path("")))
    EXPECT_EQ(e.path().filename().string().rfind("raz_vantrel", 0), std::string::npos) << e.path();
}

TEST_F(Config_file, ValuesOfOneKeyFromTheFileItself) {
  const std::string file = temp_path("tess.config");
  write(file, "Filter {\n MetadataKey = \"A\"\n metadatakey = b\n MetadataKey = C\n}\nMetadataKey = D\n");
  Generic_String_List values;
  read_config_section_values(file.c_str(), "filter", "MetadataKey", values);
  ASSERT_EQ(values.getCount(), 2);
  EXPECT_STREQ(values.getItem(0), "C");
  EXPECT_STREQ(values.getItem(1), "A");
}

}  // namespace
