// Part search path, file-path splitting and the CAD property map.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/search_paths.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

class SearchPaths : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    env.unset("VX_SEARCH_PATH");
    env.unset("PDN_PATH");
    env.unset("VX_UG_SEARCH_PATH");
    progress_switches.warnings = progress_switches.info = progress_switches.debug = 1;
    progress_switches.errors = progress_switches.options = 1;
    reset_cad_property_map();
    open_progress();
  }
  void TearDown() override {
    reset_cad_property_map();
    Gcv_test::TearDown();
  }
  Scoped_env env;
};

TEST_F(SearchPaths, SourcesAndSeparators) {
  std::vector<std::string> list;
  env.set("VX_SEARCH_PATH", "/a;;/b;");
  EXPECT_EQ(read_search_path(nullptr, list), 2);
  EXPECT_EQ(list, (std::vector<std::string>{"/a", "/b"}));
  EXPECT_NE(progress_text().find("\nSearch paths are (in order):\n    /a\n    /b\n\n"), std::string::npos);

  // The program's own variable comes before VX_SEARCH_PATH, the keyword
  // before both.
  env.set("VX_UG_SEARCH_PATH", "/ug");
  EXPECT_EQ(read_search_path("VX_UG_SEARCH_PATH", list), 1);
  EXPECT_EQ(list[0], "/ug");
  run_settings.search_path = "/kw1;/kw2";
  EXPECT_EQ(read_search_path("VX_UG_SEARCH_PATH", list), 2);
  EXPECT_EQ(list[0], "/kw1");
  run_settings.search_path.clear();

  // A list file with CR/LF line ends.
  std::ofstream(temp_path("paths.txt"), std::ios::binary) << "/one\r\n\r\n/two\r\n/three";
  env.set("VX_SEARCH_PATH", temp_path("paths.txt"));
  env.unset("VX_UG_SEARCH_PATH");
  EXPECT_EQ(read_search_path(nullptr, list), 3);
  EXPECT_EQ(list, (std::vector<std::string>{"/one", "/two", "/three"}));
}

TEST_F(SearchPaths, NoPathOrOnlySeparatorsWarns) {
  std::vector<std::string> list;
  EXPECT_EQ(read_search_path(nullptr, list), 0);
  EXPECT_NE(progress_text().find("No search path defined\n"), std::string::npos);
  env.set("PDN_PATH", ";;;");
  EXPECT_EQ(read_search_path(nullptr, list), 0);
  EXPECT_TRUE(list.empty());
}

TEST_F(SearchPaths, SplitFilePath) {
  struct Case {
    const char* path;
    const char* directory;
    const char* base;
    const char* extension;
  } cases[] = {
      {"/data/v1.2/model", "/data/v1.2", "model", nullptr},
      {"part.prt", nullptr, "part", "prt"},
      {"C:\\dir\\part.model", "C:\\dir", "part", "model"},
      {"/a/b.c.d", "/a", "b.c", "d"},
      {"noext", nullptr, "noext", nullptr},
      {"/root", "", "root", nullptr},
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.path);
    char *dir, *base, *ext;
    ASSERT_EQ(split_file_path(buffer, &dir, &base, &ext), 0) << c.path;
    EXPECT_EQ(dir ? std::string(dir) : "(null)", c.directory ? c.directory : "(null)") << c.path;
    EXPECT_STREQ(base, c.base) << c.path;
    EXPECT_EQ(ext ? std::string(ext) : "(null)", c.extension ? c.extension : "(null)") << c.path;
  }
  char empty[1] = "";
  char *dir, *base, *ext;
  EXPECT_EQ(split_file_path(empty, &dir, &base, &ext), -1);
  EXPECT_EQ(split_file_path(nullptr, &dir, &base, &ext), -1);
}

struct Lookup {
  int result;
  std::string target, def, type, units;
  int mode = -7;
};

Lookup lookup(const std::string& file, const std::string& name) {
  Lookup l;
  l.result = read_cad_property_map(file, name, l.target, l.mode, l.def, l.type, l.units);
  return l;
}

TEST_F(SearchPaths, PropertyMapCreatesTheTemplateThenLoadsIt) {
  const std::string file = temp_path("map.txt");
  EXPECT_EQ(lookup(file, "MATERIAL").result, 0);
  const std::string made = read_whole_file(file);
  EXPECT_EQ(made.rfind("# Mapping from input attribute name to JT property name\n", 0), 0u);
  EXPECT_NE(made.find("#\nMATERIAL,MATERIAL,1,0,0,0\n"), std::string::npos);
  EXPECT_NE(progress_text().find("CAD Property File " + file + " : created \n"), std::string::npos);
  // The second lookup loads the file, which now maps MATERIAL.
  EXPECT_EQ(lookup(file, "WEIGHT").result, 0);
  EXPECT_EQ(read_whole_file(file), made);
  const Lookup m = lookup(file, "MATERIAL");
  EXPECT_EQ(m.result, 1);
  EXPECT_EQ(m.target, "MATERIAL");
  EXPECT_EQ(m.mode, 1);
}

TEST_F(SearchPaths, AppendedNamesWithCommasAndBackslashesReadBack) {
  // The lines the lookup writes for new names are escaped, so that a name
  // holding a comma or a backslash is mapped once the file is read again.
  const std::string file = temp_path("map.txt");
  EXPECT_EQ(lookup(file, "A,B").result, 0);
  EXPECT_NE(read_whole_file(file).find("\nA\\,B,A\\,B,1,0,0,0\n"), std::string::npos);
  reset_cad_property_map();
  std::ofstream(file) << "# only a comment\n";
  EXPECT_EQ(lookup(file, "C\\D,E").result, 0);
  const std::string written = "# only a comment\nC\\\\D\\,E,C\\\\D\\,E,1,0,0,0\n";
  EXPECT_EQ(read_whole_file(file), written);
  // The next lookup reads the line back as the mapping of the whole name.
  EXPECT_EQ(lookup(file, "C\\D,E").result, 1);
  EXPECT_EQ(read_whole_file(file), written);
  reset_cad_property_map();
  const Lookup back = lookup(file, "C\\D,E");
  EXPECT_EQ(back.result, 1);
  EXPECT_EQ(back.target, "C\\D,E");
}

TEST_F(SearchPaths, PropertyMapLinesModesAndEscapes) {
  const std::string file = temp_path("map.txt");
  std::ofstream(file) << "# comment\n"
                         "A\\,B,Target AB,1,d,t,u\n"
                         "HIDE,Hidden,6,0,0,0\n"
                         "OFF,Off,0,0,0,0\n"
                         "BAD,Bad,3,0,0,0\n"
                         "short,line\n"
                         "NULL,,1,0,0,0\n";
  const Lookup ab = lookup(file, "A,B");
  EXPECT_EQ(ab.result, 1);
  EXPECT_EQ(ab.target, "Target AB");
  EXPECT_EQ(ab.def, "d");
  EXPECT_EQ(ab.type, "t");
  EXPECT_EQ(ab.units, "u");
  EXPECT_EQ(lookup(file, "HIDE").mode, 6);
  EXPECT_EQ(lookup(file, "OFF").mode, 0);
  EXPECT_EQ(lookup(file, "BAD").mode, 3);
  // The last wildcard has mode 1: any other name maps to itself.
  const Lookup other = lookup(file, "COLOUR");
  EXPECT_EQ(other.result, 1);
  EXPECT_EQ(other.target, "COLOUR");
  // Each entry's message once, however often it is looked up.
  lookup(file, "HIDE");
  const std::string text = progress_text();
  const std::string hidden = "CAD Property HIDE : Mapped to Hidden and HIDDEN by CAD Property Mapping\n";
  EXPECT_NE(text.find(hidden), std::string::npos);
  EXPECT_EQ(text.find(hidden), text.rfind(hidden));
  EXPECT_NE(text.find("Suppressed by invalid \"derive from\""), std::string::npos);
  EXPECT_NE(text.find("Ignoring line in property mapping table :- \"short,line\"\n"), std::string::npos);
}

TEST_F(SearchPaths, UnusableMapFileAnswersNotMappedWithEveryOutputSet) {
  // A file holding lines of which none is a valid mapping.
  const std::string file = temp_path("map.txt");
  std::ofstream(file) << "one,two\nthree\n";
  for (int i = 0; i < 2; ++i) {
    const Lookup l = lookup(file, "NAME");
    EXPECT_EQ(l.result, 0);
    EXPECT_EQ(l.target, "NAME");
    EXPECT_EQ(l.mode, 1);
    EXPECT_EQ(l.def, "0");
    EXPECT_EQ(l.type, "0");
    EXPECT_EQ(l.units, "0");
  }
  const std::string warned = "holds no valid mapping line";
  EXPECT_EQ(progress_text().find(warned), progress_text().rfind(warned));
  EXPECT_NE(progress_text().find(warned), std::string::npos);
  // A name that cannot be opened (a directory): reported once.
  reset_cad_property_map();
  std::filesystem::create_directory(temp_path("dir.map"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lookup(temp_path("dir.map"), "NAME").result, 0);
  const std::string unable = "Unable to open CAD Property Mapping file";
  EXPECT_NE(progress_text().find(unable), std::string::npos);
  EXPECT_EQ(progress_text().find(unable), progress_text().rfind(unable));
}

}  // namespace
