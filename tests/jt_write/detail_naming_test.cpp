// External detail naming: the mapping file's lines and statuses, the
// lookups and the custom-mode file names.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "jt/structure/jt_units.h"
#include "jt/translate/jt_detail_naming.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/test_env.h"

namespace {

class Detail_naming : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    reset_external_detail_naming();
    jt_error_count = jt_warning_count = 0;
    progress_switches.info = 0;  // the report is written all the same
    progress_switches.debug = 1;
    open_progress();
  }
  void TearDown() override {
    reset_external_detail_naming();
    jt_error_count = jt_warning_count = 0;
    Gcv_test::TearDown();
  }
  std::string file(const std::string& text) {
    const std::string p = temp_path("names.txt");
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
};

TEST_F(Detail_naming, FileLinesAndStatuses) {
  const std::string heading34 = "DATA-FILE;Nomenclature;0123456789A";  // 34 characters
  const std::string heading33 = "DATA-FILE;Nomenclature;0123456789";   // 33 characters
  struct Case {
    std::string what, text;
    int status, entries, errors, warnings;
    std::vector<std::pair<std::string, std::string>> lookups;  // "" for none
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"all valid", "bolt.model;Bolt M6\nplate;Plate 20\n", NAMING_LOADED, 2, 0, 0,
       {{"bolt.model", "Bolt M6"}, {"plate", "Plate 20"}, {"Plate", ""}},
       {"\t(line 0) Valid   : [bolt.model] -> [Bolt M6] recorded\n", "File [@] loaded okay\n"}},
      {"a long heading, one valid line, one without separator", heading34 + "\nbolt;B\nno separator\n",
       NAMING_SOME_INVALID, 1, 0, 1, {{"bolt", "B"}, {"DATA-FILE", ""}},
       {"\t(line 0) Ignored : Nomenclature line\n", "(line 2) Invalid : WARNING : Missing seperator [;]\n",
        "External Detail Naming : WARNING : File [@] has [2] invalid lines\n"}},
      {"a heading of 33 characters is a mapping", heading33 + "\n", NAMING_LOADED, 1, 0, 0,
       {{"DATA-FILE", "Nomenclature;0123456789"}}, {}},
      {"nothing after the separator, too short, blank", "AB;\nA;\n\nkey;v\n", NAMING_SOME_INVALID, 1, 0, 1,
       {{"key", "v"}, {"AB", ""}},
       {"(line 0) Invalid : WARNING : No text after seperator [;]\n", "(line 1) : ERROR : not enough text !\n",
        "(line 2) : ERROR : not enough text !\n", "has [3] invalid lines\n"}},
      {"a key twice keeps its first name", "k1;first\nk1;second\n", NAMING_LOADED, 1, 0, 0, {{"k1", "first"}}, {}},
      {"no valid line", "a,b\n", NAMING_NONE_VALID, 0, 1, 0, {{"a,b", ""}},
       {"External Detail Naming : ERROR : File [@] has NO valid lines\n"}},
      {"a separator first", ";value\nx;y\n", NAMING_LOADED, 2, 0, 0, {{"", "value"}, {"x", "y"}}, {}},
  };
  for (const Case& c : cases) {
    reset_external_detail_naming();
    jt_error_count = jt_warning_count = 0;
    const std::string before = progress_text();
    const std::string path = file(c.text);
    ExternalDetailNaming* n = get_external_detail_naming(path.c_str());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->status, c.status) << c.what;
    EXPECT_EQ(naming_entry_count(n), c.entries) << c.what;
    EXPECT_EQ(jt_error_count, c.errors) << c.what;
    EXPECT_EQ(jt_warning_count, c.warnings) << c.what;
    for (const auto& [key, mapped] : c.lookups) {
      const char* found = lookup_external_detail_name(n, key.c_str());
      EXPECT_EQ(found ? found : "", mapped) << c.what << ": " << key;
    }
    const std::string said = progress_text().substr(before.size());
    for (std::string line : c.lines) {
      if (const auto at = line.find('@'); at != std::string::npos) line.replace(at, 1, path);
      EXPECT_NE(said.find(line), std::string::npos) << c.what << ": " << line << "\n" << said;
    }
  }
}

TEST_F(Detail_naming, FilesThatCannotBeRead) {
  struct Case {
    const char* what;
    std::string path;
    int status;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"missing", temp_path("none.txt"), NAMING_NOT_FOUND, "External Detail Naming : ERROR : File [@] not found\n"},
      {"a folder", temp_path(""), NAMING_NOT_READABLE,
       "External Detail Naming : ERROR : File [@] failed to open for read\n"},
  };
  for (const Case& c : cases) {
    reset_external_detail_naming();
    jt_error_count = 0;
    ExternalDetailNaming* n = get_external_detail_naming(c.path.c_str());
    EXPECT_EQ(n->status, c.status) << c.what;
    EXPECT_EQ(naming_entry_count(n), 0) << c.what;
    EXPECT_EQ(jt_error_count, 1) << c.what;
    std::string line = c.line;
    line.replace(line.find('@'), 1, c.path);
    EXPECT_NE(progress_text().find(line), std::string::npos) << c.what << "\n" << progress_text();
  }
  // Before a table is made a null name gives none; after, any name the same.
  reset_external_detail_naming();
  EXPECT_EQ(get_external_detail_naming(nullptr), nullptr);
  ExternalDetailNaming* first = get_external_detail_naming(file("a;bc\n").c_str());
  EXPECT_EQ(get_external_detail_naming(temp_path("other").c_str()), first);
  EXPECT_EQ(get_external_detail_naming(nullptr), first);
}

TEST_F(Detail_naming, MappingsReportAndCountTheirFailures) {
  ExternalDetailNaming* n = get_external_detail_naming(file("wheel.CATPart;Wheel\n").c_str());
  jt_error_count = jt_warning_count = 0;
  EXPECT_STREQ(map_external_detail_name_ext(n, "wheel", "CATPart"), "Wheel");
  EXPECT_NE(progress_text().find("External Detail Naming : Mapping found [wheel.CATPart] -> [Wheel]\n"),
            std::string::npos);
  EXPECT_STREQ(join_name_extension(n, "wheel", "CATPart"), "Wheel");
  EXPECT_EQ(join_name_extension(n, "wheel", nullptr), nullptr);
  EXPECT_EQ(jt_error_count, 0);
  EXPECT_EQ(map_external_detail_name(n, "tyre"), nullptr);
  EXPECT_NE(progress_text().find("External Detail Naming : ERROR : No Mapping found for [tyre]\n"), std::string::npos);
  EXPECT_EQ(jt_warning_count, 1);  // the name keeps its own
  EXPECT_EQ(map_external_detail_name(n, nullptr), nullptr);
  EXPECT_EQ(jt_error_count, 1);
}

TEST_F(Detail_naming, CustomModeFileNames) {
  ExternalDetailNaming* n = get_external_detail_naming(file("a;bc\n").c_str());
  EXPECT_EQ(makeFileName(n, "wheel.jt", 0), nullptr);  // no custom root yet
  n->per_part = 1;
  n->setCustomRoot("/out", nullptr);
  EXPECT_EQ(makeFileName(n, "wheel.jt", 0), nullptr);  // per part without a 'Top' name
  EXPECT_NE(progress_text().find("makeFileName() No 'Top' level name\n"), std::string::npos);
  n->setCustomRoot("/out", "car");
  EXPECT_NE(progress_text().find("External Detail Naming : Custom Mode Output Root Dir [/out] [car]\n"),
            std::string::npos);
  EXPECT_STREQ(makeFileName(n, "wheel.jt", 0), "car/wheel.jt");
  EXPECT_STREQ(makeFileName(n, "wheel.JT", 0), "car/wheel.JT.jt");
  EXPECT_STREQ(makeFileName(n, "wheel.jt", 1), "wheel.jt");
  n->per_part = 0;
  EXPECT_STREQ(makeFileName(n, "wheel", 0), "wheel.jt");
}

}  // namespace
