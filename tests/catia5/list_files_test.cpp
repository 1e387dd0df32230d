// The list files of the CATIA V5 legs: name lists (with the default
// exclude list and the comments of the attribute filter list), the
// parameter filter file with its log and the PMI attribute map with its
// default file; every line read whole, no line end in an entry.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catia5/utilities/list_files.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

const std::string long_line(600, 'x');

std::vector<std::string> texts(const CATListValCATUnicodeString& list) {
  std::vector<std::string> out;
  for (int i = 1; i <= list.Size(); ++i) out.push_back(list[i].utf8());
  return out;
}

class List_files_test : public Info_channel_test {
 protected:
  void SetUp() override {
    Info_channel_test::SetUp();
    for (const char* name : {"VX_CATIA5_DEF_EXCLUDE_LIST", "VX_CATIAV5_DEF_EXCLUDE_LIST", "VX_INST"})
      env.unset(name);
  }
  std::string file(const std::string& content, const std::string& name = "list.txt") {
    const std::string path = temp_path(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  Scoped_env env;
};

struct Lines_case {
  const char* what;
  std::string content;
  std::vector<std::string> entries;
};

TEST_F(List_files_test, NameListLinesGiveOneEntryEach) {
  const Lines_case cases[] = {
      {"trailing blanks", "name   \n", {"name"}},
      {"a blank line keeps its first blank", "   \n", {" "}},
      {"an empty line gives an empty entry", "a\n\nb\n", {"a", "", "b"}},
      {"tabs stay", "\tx\t\n", {"\tx\t"}},
      {"a comment is an entry here", "#x\n", {"#x"}},
      {"carriage return and no last line end", "a\r\nb", {"a", "b"}},
      {"a long line is one entry", long_line + "\nz\n", {long_line, "z"}},
      {"an empty file", "", {}},
  };
  for (const Lines_case& c : cases) {
    SCOPED_TRACE(c.what);
    CATListValCATUnicodeString list;
    list.Append("kept");
    EXPECT_EQ(read_attribute_filter_list("Include List", file(c.content).c_str(), list),
              static_cast<int>(c.entries.size()) + 1);
    std::vector<std::string> expected = {"kept"};
    expected.insert(expected.end(), c.entries.begin(), c.entries.end());
    EXPECT_EQ(texts(list), expected);
  }
  // The attribute filter list alone has comments.
  CATListValCATUnicodeString filter;
  EXPECT_EQ(read_attribute_filter_list("Attr Filter List", file("#x\ny\n").c_str(), filter), 1);
  EXPECT_EQ(texts(filter), std::vector<std::string>{"y"});

  CATListValCATUnicodeString none;
  const std::string missing = temp_path("missing.txt");
  EXPECT_EQ(read_attribute_filter_list("Exclude List", missing.c_str(), none), 0);
  EXPECT_NE(progress_text().find("Warn: Unable to open Exclude List file " + missing + "\n"), std::string::npos);
  EXPECT_EQ(read_attribute_filter_list("Include List", temp_path("").c_str(), none), 0);  // a folder
}

TEST_F(List_files_test, ExcludeListDefaultsToTheThreeReferencePlanes) {
  const std::vector<std::string> planes = {"xy plane", "yz plane", "zx plane"};
  struct Default_case {
    const char* variable;  // set to "" when not null
    const char* list;
    std::vector<std::string> entries;
  };
  const Default_case cases[] = {
      {nullptr, "Exclude List", planes},
      {"VX_CATIA5_DEF_EXCLUDE_LIST", "Exclude List", {}},
      {"VX_CATIAV5_DEF_EXCLUDE_LIST", "Exclude List", {}},
      {nullptr, "Include List", {}},
  };
  for (const Default_case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " " + (c.variable ? c.variable : "-"));
    Scoped_env local;
    if (c.variable) local.set(c.variable, "");
    CATListValCATUnicodeString list;
    EXPECT_EQ(read_attribute_filter_list(c.list, nullptr, list), static_cast<int>(c.entries.size()));
    EXPECT_EQ(texts(list), c.entries);
  }
  // A named file replaces the default.
  CATListValCATUnicodeString list;
  read_attribute_filter_list("Exclude List", file("only\n").c_str(), list);
  EXPECT_EQ(texts(list), std::vector<std::string>{"only"});
}

TEST_F(List_files_test, ParameterFilterFileIsLoggedAfterTheCallersDefaults) {
  CATListValCATUnicodeString list;
  list.Append("MPARTNAME");
  const std::string path = file("name #! a comment\n#!\n\t7\n\tx\n   \n" + long_line + "\n\n");
  read_parameter_filter_list(path.c_str(), list);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"MPARTNAME", "name ", "\t7", "\tx", " ", long_line}));
  int type = 0;
  EXPECT_TRUE(parameter_filter_type(list[3], type));
  EXPECT_EQ(type, 7);
  EXPECT_FALSE(parameter_filter_type(list[4], type));
  EXPECT_FALSE(parameter_filter_type(list[2], type));
  const std::string rule = "Info: -----------------------------------\n";
  EXPECT_NE(progress_text().find("Info: Read Parameter Filter file\n" + path + "\n" +
                                 "Info: Using Parameter Filter on Attribute\n" + rule +
                                 "Info: Title : MPARTNAME\nInfo: Title : name \nInfo: Type  : 7\nInfo: Title :  \n" +
                                 "Info: Title : " + long_line + "\n" + rule),
            std::string::npos);

  CATListValCATUnicodeString empty;
  const std::string comments = file("#! nothing\n\n", "comments.txt");
  read_parameter_filter_list(comments.c_str(), empty);
  EXPECT_EQ(empty.Size(), 0);
  EXPECT_NE(progress_text().find("Warn: Empty parameter filter list from file " + comments + "\n"),
            std::string::npos);
  const std::string missing = temp_path("missing.txt");
  read_parameter_filter_list(missing.c_str(), empty);
  EXPECT_NE(progress_text().find("Warn: Unable to open parameter filter list file " + missing + "\n"),
            std::string::npos);
  read_parameter_filter_list(nullptr, empty);
  EXPECT_EQ(empty.Size(), 0);
}

TEST_F(List_files_test, PmiAttributeMapTakesTheTextBeforeTheSemicolon) {
  const Lines_case cases[] = {
      {"a comment after ';'", "name;comment;more\n", {"name"}},
      {"a '#' line is a comment", "#name;x\n", {}},
      {"a line without ';' has no line end", "whole line\r\nnext\n", {"whole line", "next"}},
      {"a long line without ';' is one entry", long_line + "\n", {long_line}},
      {"an empty line", "\n;x\n", {"", ""}},
  };
  for (const Lines_case& c : cases) {
    SCOPED_TRACE(c.what);
    CATListValCATUnicodeString list;
    const std::string path = file(c.content);
    EXPECT_EQ(read_pmi_attr_map(path.c_str(), list), static_cast<int>(c.entries.size()));
    EXPECT_EQ(texts(list), c.entries);
    EXPECT_NE(progress_text().find("Info: Using specified PMI_ATTR_MAP file " + path + "\n"), std::string::npos);
  }
  CATListValCATUnicodeString list;
  const std::string missing = temp_path("missing.txt");
  EXPECT_EQ(read_pmi_attr_map(missing.c_str(), list), 0);
  EXPECT_NE(progress_text().find("Warn: Unable to locate specified PMI_ATTR_MAP file " + missing + "\n"),
            std::string::npos);
}

TEST_F(List_files_test, PmiAttributeMapDefaultsToTheInstallationsFile) {
  CATListValCATUnicodeString list;
  const std::size_t before = progress_text().size();
  EXPECT_EQ(read_pmi_attr_map("", list), 0);  // no installation: nothing said
  EXPECT_EQ(progress_text().size(), before);

  const std::string installation = temp_path("inst");
  env.set("VX_INST", installation);
  const std::string expected = installation + "/data/jt/pmi_attr_map.txt";
  EXPECT_EQ(default_pmi_attr_map_file(), expected);
  EXPECT_EQ(read_pmi_attr_map(nullptr, list), 0);
  EXPECT_NE(progress_text().find("Warn: Unable to locate default PMI_ATTR_MAP file " + expected + "\n"),
            std::string::npos);
  std::filesystem::create_directories(installation + "/data/jt");
  std::ofstream(expected) << "# map\nPART_NUMBER;Part number\nMATERIAL\n";
  EXPECT_EQ(read_pmi_attr_map("", list), 2);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"PART_NUMBER", "MATERIAL"}));
  EXPECT_NE(progress_text().find("Info: Using default PMI_ATTR_MAP file " + expected + "\n"), std::string::npos);
}

TEST_F(List_files_test, ProbeReadsTheListsFromTheCommandLine) {
  Program_setup plain;
  plain.env = {{"VX_CATIA5_DEF_EXCLUDE_LIST", std::nullopt},
               {"VX_CATIAV5_DEF_EXCLUDE_LIST", std::nullopt},
               {"VX_INST", std::nullopt}};
  Program_run run = run_program({CATIA5_PROBE, "name-list", "Exclude List"}, plain);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "entry xy plane\nentry yz plane\nentry zx plane\ncount 3\n");
  Program_setup off = plain;
  off.env[0].second = "1";
  run = run_program({CATIA5_PROBE, "name-list", "Exclude List"}, off);
  EXPECT_EQ(run.out, "count 0\n");
  run = run_program({CATIA5_PROBE, "name-list", "Attr Filter List", file("#c\nPART  \n")}, plain);
  EXPECT_EQ(run.out, "entry PART\ncount 1\n");

  const std::string installation = temp_path("inst");
  std::filesystem::create_directories(installation + "/data/jt");
  std::ofstream(installation + "/data/jt/pmi_attr_map.txt") << "A;x\n#B\nC\n";
  Program_setup with_installation = plain;
  with_installation.env[2].second = installation;
  run = run_program({CATIA5_PROBE, "pmi-map"}, with_installation);
  EXPECT_EQ(run.out, "entry A\nentry C\ncount 2\n");
  EXPECT_NE(run.err.find("Info: Using default PMI_ATTR_MAP file " + installation + "/data/jt/pmi_attr_map.txt\n"),
            std::string::npos);

  const std::string filter = file("TITLE\n\t12\n", "filter.txt");
  run = run_program({CATIA5_PROBE, "param-filter", filter}, plain);
  EXPECT_EQ(run.out, "Info: Read Parameter Filter file\n" + filter +
                         "\nInfo: Using Parameter Filter on Attribute\nInfo: -----------------------------------\n"
                         "Info: Title : TITLE\nInfo: Type  : 12\nInfo: -----------------------------------\n");
}

}  // namespace
