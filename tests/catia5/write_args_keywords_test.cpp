// The write keywords: the parser's effects and the words it takes, the
// keyword test's answers, the cross-check between the two, the progress
// switches, the help keyword and the reference page made from the table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catia5/options/write_args.h"
#include "catia5/options/write_keywords.h"
#include "runtime/core/progress.h"
#include "tests/support/catia5/probe_write_args.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

class Write_keywords_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    args.set_default_write_args();
  }
  // Parses the words on the defaults: the changed slots.
  std::string parsed(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    args.process_write_args(0, static_cast<int>(argv.size()), argv.data(), 0);
    return write_args_changes(args, nullptr);
  }
  // The index of the last word the first word used.
  int last_used(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    catia5_write_args scratch;
    scratch.set_default_write_args();
    return apply_write_keyword(scratch, 0, static_cast<int>(argv.size()), argv.data());
  }
  catia5_write_args args;
};

struct Parse_case {
  std::vector<std::string> words;
  const char* changes;  // the slots that differ from the defaults afterwards
  int last;             // the last word the first keyword used
};

const Parse_case parse_cases[] = {
    {{"debug", "0"}, "slot 0 1\n", 0},
    {{"DEBUG", "3"}, "slot 0 3\n", 1},
    {{"debug", "1e-9"}, "slot 0 1\n", 1},
    {{"debug"}, "slot 0 1\n", 0},
    {{"vol_tol", "1e-8"}, "", 0},
    {{"vol_tol", "-2"}, "slot 12 -2\n", 1},
    {{"vol_tol", "1e-7"}, "slot 12 1e-07\n", 1},
    {{"vol_tol", "mprops"}, "slot 11 1\n", 0},
    {{"area_tol", "2"}, "slot 13 2\n", 1},
    {{"cog_tol"}, "", 0},
    {{"cog_tol", "0.25"}, "slot 14 0.25\n", 1},
    {{"sew_skins", "0.01"}, "slot 57 2\nslot 58 0.01\n", 1},
    {{"sew_skins", "0"}, "", 0},
    {{"dont_sew_skins"}, "slot 57 0\n", 0},
    {{"sew_ccrvs", "0.02"}, "slot 62 2\nslot 63 0.02\n", 1},
    {{"skins_angle"}, "slot 61 0.5\n", 0},
    {{"surf_check_tol", "-1"}, "slot 78 1\n", 0},
    {{"surf_check_tol", "0.5"}, "slot 78 1\nslot 79 0.5\n", 1},
    {{"knot_tol", "1e-9"}, "slot 85 1e-09\n", 1},
    {{"knot_tol", "0"}, "", 0},
    {{"surf_tol", "abc"}, "slot 129 0\n", 1},
    {{"facet_cull", "abc"}, "", 1},
    {{"facet_cull", "0.5"}, "slot 107 0.5\n", 1},
    {{"facet_cull"}, "slot 107 0.0001\n", 0},
    {{"edge_tol", "0.01"}, "slot 130 0.01\n", 1},
    {{"fac_to_fac", "1", "2"}, "", 0},
    {{"fac_to_fac", "1", "2", "3"}, "slot 75 1\nslot 76 2\nslot 77 3\n", 3},
    {{"assy_products_gco_file", "x.gco"}, "slot 22 \"x.gco\"\n", 1},
    {{"assy_product", "0"}, "slot 21 0\n", 0},
    {{"assy_product", "4"}, "slot 21 4\n", 1},
    {{"dont_extend_gen_string"}, "slot 8 0\n", 0},
    {{"dont_extend_gensur"}, "slot 7 0\n", 0},
    {{"simplify_tol", "0.5"}, "slot 1 2\nslot 2 0.5\n", 1},
    {{"simplify_tol", "-1"}, "slot 1 2\n", 0},
    {{"simplify", "3"}, "slot 1 2\n", 0},
    {{"simplify_cylinders"}, "slot 1 3\n", 0},
    {{"convert_simplify_surfaces"}, "slot 1 2\nslot 4 2\n", 0},
    {{"create_supporting_geometry", "create_supporting_geometry"}, "slot 0 512\nslot 95 1\n", 0},
    {{"output_product_type", "Assembly1"}, "slot 32 \"Assembly1\"\nslot 33 1\n", 1},
    {{"USE_PARTS"}, "slot 23 0\n", 0},
    {{"use_existing_catproducts"}, "slot 20 0\n", 0},
    {{"modify_existing_catpart"}, "slot 23 -1\n", 0},
    {{"update_part", "old.CATPart"}, "slot 23 -2\nslot 50 \"old.CATPart\"\n", 1},
    {{"extend_nurbs", "5"}, "slot 6 5\n", 1},
    {{"extend_nurbs", "-1"}, "slot 6 -1\n", 1},
    {{"extend_nurbs", "0"}, "", 0},
    {{"no_extend_nurbs"}, "slot 6 -1\n", 0},
    {{"dont_trim_face_surf"}, "slot 6 -1\nslot 39 0\n", 0},
    {{"trim_openface_surf"}, "slot 39 2\n", 0},
    {{"offdittos"}, "slot 10 1\n", 0},
    {{"definition", "a/b*c "}, "slot 26 \"a_b_c\"\n", 1},
    {{"revision", "mprops"}, "slot 25 \"mprops\"\n", 1},
    {{"revision"}, "", 0},
    {{"-catshape"}, "slot 31 \"CATShape\"\n", 0},
    {{"create_cgr"}, "slot 31 \"cgr\"\nslot 83 1\n", 0},
    {{"parameter_filter", "f.txt"}, "slot 112 1\nslot 116 \"f.txt\"\n", 1},
    {{"model_size", "-5"}, "slot 46 -5\n", 1},
    {{"resolution", "1e-9"}, "", 0},
    {{"heal_solids", "0.5"}, "slot 48 1\nslot 49 0.5\n", 1},
    {{"time", "3"}, "slot 69 3\n", 1},
    {{"time"}, "slot 69 1\n", 0},
    {{"from", "5", "to", "9"}, "slot 67 5\nslot 68 9\n", 1},
    {{"from", "0"}, "", 0},
    {{"create_2d_edge_curves"}, "slot 36 2\nslot 41 0\n", 0},
    {{"detail_prefix", "P_"}, "slot 110 \"P_\"\n", 1},
    {{"old_nurbs"}, "slot 125 7\n", 0},
    {{"old_nurbs", "3"}, "slot 125 3\n", 1},
    {{"check_face_info", "2"}, "slot 101 2\n", 1},
    {{"pmax_distance"}, "slot 88 0.1\n", 0},
    {{"-murn"}, "slot 35 1\n", 0},
    {{"no_wash_colour"}, "slot 71 0\n", 0},
    {{"ignore_mfcl_errors"}, "slot 134 0\n", 0},
    {{"ignore_mfcl_checks"}, "slot 134 0\n", 0},
    {{"reparameterize"}, "", 0},
    {{"ignore_marked_entities"}, "", 0},
    {{"area_tol", "1e-8"}, "", 0},
    {{"model_size", "abc"}, "", 0},
    {{"heal_solids", "1e-9"}, "slot 48 1\n", 0},
    {{"skins_angle", "2"}, "slot 61 2\n", 1},
    {{"sew_ccrvs", "0"}, "", 0},
    {{"ccrvs_angle", "-3"}, "slot 66 -3\n", 1},
    {{"ccrvs_angle", "0"}, "slot 66 0.5\n", 0},
    {{"pmax_distance", "0.3"}, "slot 88 0.3\n", 1},
    {{"laydown", "-1"}, "slot 89 0.1\n", 0},
    {{"check_face_tol", "x"}, "slot 102 0\n", 1},
    {{"check_face2_info", "-4"}, "slot 103 -4\n", 1},
    {{"to", "-2"}, "", 0},
    {{"gumid_xml_file", "g.xml", "material_catalog", "m"}, "slot 121 \"g.xml\"\nslot 122 \"m\"\n", 1},
    {{"attribute_file", "a", "attribute_filter_file", "b", "cad_prop_map_file", "c"},
     "slot 54 \"a\"\nslot 127 \"b\"\nslot 128 \"c\"\n", 1},
    {{"set_part_number", "PN", "nomenclature", "N", "source", "S"},
     "slot 24 \"PN\"\nslot 27 \"N\"\nslot 30 \"S\"\n", 1},
    {{"revision", "A", "revision", "B"}, "slot 25 \"B\"\n", 1},
    {{"no_such_word", "5"}, "", 0},
};

TEST_F(Write_keywords_test, ParserEffectsAndWordsTaken) {
  for (const Parse_case& c : parse_cases) {
    std::string line;
    for (const std::string& w : c.words) line += w + " ";
    SCOPED_TRACE(line);
    args.set_default_write_args();
    EXPECT_EQ(parsed(c.words), c.changes);
    EXPECT_EQ(last_used(c.words), c.last);
  }
}

TEST_F(Write_keywords_test, RangeAndNullWords) {
  std::string a = "debug", b = "4", c = "mprops";
  char* words[] = {a.data(), nullptr, b.data(), c.data()};
  args.process_write_args(2, 2, words, 0);
  EXPECT_EQ(write_args_changes(args, nullptr), "");
  // Only the words below end are read, and a null word is skipped.
  args.process_write_args(0, 3, words, 1);
  EXPECT_EQ(write_args_changes(args, nullptr), "slot 0 1\n");
  // A value beyond end is not taken.
  char* pair[] = {a.data(), b.data()};
  args.set_default_write_args();
  args.process_write_args(0, 1, pair, 0);
  EXPECT_EQ(write_args_changes(args, nullptr), "slot 0 1\n");
}

struct Switch_case {
  std::vector<std::string> words;
  const char* switches;  // the switches that differ from those after construction
};

TEST_F(Write_keywords_test, ProgressSwitches) {
  const Switch_case cases[] = {
      {{"noprogress", "errors"},
       "switch header 0\nswitch footer 0\nswitch list 0\nswitch warnings 0\nswitch info 0\nswitch debug 0\n"
       "switch read_ents 0\nswitch write_ents 0\nswitch options 0\n"},
      {{"summary"}, "switch warnings 0\nswitch info 0\nswitch debug 0\nswitch read_ents 0\nswitch write_ents 0\n"},
      {{"noprogress", "verbose"}, "switch debug 0\n"},
      {{"dont_print_info", "verbose"}, "switch debug 0\n"},
      {{"dont_print_info"},
       "slot 38 0\nswitch warnings 0\nswitch info 0\nswitch debug 0\nswitch read_ents 0\nswitch write_ents 0\n"},
      {{"noheader", "nofooter", "footer"}, "switch header 0\n"},
      {{"nolistents", "noreadents", "nowriteents", "noerrors", "nowarnings", "noinfo", "nooptions"},
       "switch list 0\nswitch errors 0\nswitch warnings 0\nswitch info 0\nswitch read_ents 0\nswitch write_ents 0\n"
       "switch options 0\n"},
      {{"classify", "progress_xml", "noscreenprint"}, "switch classify 1\nswitch xml 1\nswitch screen_print 0\n"},
      {{"debug", "nodebug"}, "slot 0 1\nswitch debug 0\n"},
      {{"debug", "5"}, "slot 0 5\n"},
  };
  for (const Switch_case& c : cases) {
    std::string line;
    for (const std::string& w : c.words) line += w + " ";
    SCOPED_TRACE(line);
    reset_progress_switches();
    catia5_write_args options;
    options.set_default_write_args();
    progress_switches.debug = 1;  // so that turning it off shows
    const Progress_switches before = progress_switches;
    std::vector<std::string> words = c.words;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    options.process_write_args(0, static_cast<int>(argv.size()), argv.data(), 0);
    EXPECT_EQ(write_args_changes(options, &before), c.switches);
  }
}

TEST_F(Write_keywords_test, HelpKeywordTakesItsTopic) {
  Stdout_capture capture;
  EXPECT_EQ(last_used({"-help", "Sew_Skins", "mprops"}), 1);
  const std::string topic = capture.text();
  EXPECT_NE(topic.find("sew_skins <tol>"), std::string::npos);
  EXPECT_EQ(topic.find("create_empty_file"), std::string::npos);
  Stdout_capture full;
  EXPECT_EQ(last_used({"-HELP"}), 0);
  const std::string all = full.text();
  EXPECT_NE(all.find("create_empty_file"), std::string::npos);
  EXPECT_NE(all.find("sew_skins <tol>"), std::string::npos);
}

struct Test_case {
  const char* word;
  const char* next;
  int result;
};

TEST_F(Write_keywords_test, KeywordTestAnswers) {
  const Test_case cases[] = {
      {"offditto", nullptr, -1},         {"verbose", "x", -1},           {"mprops", nullptr, -1},
      {"surf_check", nullptr, 0},        {"surf_check_tol", "0.5", 0},   {"-help", nullptr, 1},
      {"-help", "topic", 2},             {"debug", "abc", 0},            {"debug", "3", 2},
      {"debug", nullptr, 0},             {"model_size", "-5", 2},        {"model_size", "abc", 1},
      {"USE_PARTS", nullptr, 1},         {"vol_tol", "1e-7", 2},         {"vol_tol", "1e-8", 1},
      {"cog_tol", nullptr, 1},           {"resolution", "1e-8", 2},      {"extend_nurbs", "-1", 2},
      {"time", "3", 2},                  {"time", nullptr, 1},           {"facet_cull", "abc", 2},
      {"surf_tol", "abc", 2},            {"simplify", "3", 1},           {"fac_to_fac", "1", 4},
      {"fac_to_fac", nullptr, 0},        {"revision", nullptr, 0},       {"revision", "x", 2},
      {"update_part", nullptr, 1},       {"update_part", "p", 2},        {"ignore_mfcl_errors", nullptr, 1},
      {"no_wash_colour", nullptr, 1},    {"no_wash_color", nullptr, 1},  {"reparameterize", nullptr, 0},
      {"ignore_marked_entities", nullptr, 0}, {"noprogress", nullptr, 0}, {"check_body", nullptr, 0},
      {"create_cgr", nullptr, 1},        {"no_such_word", "3", 0},       {nullptr, "3", 0},
      {"detail_prefix", "P_", 2},        {"assy_product", "0", 0},
  };
  for (const Test_case& c : cases) {
    SCOPED_TRACE(std::string(c.word ? c.word : "(null)") + " " + (c.next ? c.next : "(none)"));
    EXPECT_EQ(args.valid_arg(c.word, c.next), c.result);
  }
}

// Every keyword with a value: what the parser takes is what the keyword
// test withholds with it (or the keyword and its value both go on).
TEST_F(Write_keywords_test, TestWithholdsWhatTheParserTakes) {
  const char* values[] = {"0.5", "3", "-1", "1e-7", "1e-8", "0", "abc", "mprops"};
  int checked = 0;
  for (const Write_keyword& k : catia5_write_keywords()) {
    if (k.take == Write_take::none) continue;
    for (const char* value : values) {
      SCOPED_TRACE(std::string(k.word) + " " + value);
      Stdout_capture quiet;
      const int last = last_used({k.word, value, "4", "5"});
      quiet.text();
      const int result = args.valid_arg(k.word, value);
      if (k.companion == Write_companion::hand_on)
        EXPECT_EQ(result, 0);
      else
        EXPECT_EQ(result, last > 0 ? last + 1 : k.alone);
      ++checked;
    }
    Stdout_capture quiet;
    EXPECT_EQ(last_used({k.word}), 0) << k.word;
    quiet.text();
  }
  EXPECT_GT(checked, 300);
}

// No row hides another: every keyword finds its own row.
TEST_F(Write_keywords_test, EveryRowIsReachable) {
  for (const Write_keyword& k : catia5_write_keywords()) EXPECT_EQ(find_write_keyword(k.word), &k) << k.word;
}

// The reference page under docs/keywords/ is the one the table makes.
// After a change to the table, write it again with
//   GCV_WRITE_KEYWORD_PAGES=1 build/test/tests/catia5_tests --gtest_filter='Write_keyword_page*'
TEST(Write_keyword_page, PageMatchesTheTable) {
  const std::filesystem::path file =
      std::filesystem::path(GCV_TEST_DATA_DIR).parent_path().parent_path() / "docs" / "keywords" / "catia5_write.md";
  const std::string page = catia5_write_keyword_page();
  if (std::getenv("GCV_WRITE_KEYWORD_PAGES")) std::ofstream(file, std::ios::binary) << page;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), page) << file << " is stale: write it again (see the comment above this test)";
  EXPECT_NE(page.find("| `assy_products_gco_file` | any word that begins with it | text | slot 22 = the value when it is taken |"),
            std::string::npos);
  EXPECT_NE(page.find("| `vol_tol` | exactly | number of size at least 1e-07 | slot 12 = 1, slot 12 = the value when it is taken |"),
            std::string::npos);
}

}  // namespace
