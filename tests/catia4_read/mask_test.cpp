// The reader's mask-file dialect, its name lists and the mask check of the
// element walk.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "catia4/decode/element_walk.h"
#include "catia4/decode/masks.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/test_env.h"

namespace {

class Catia4_mask_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    reset_entity_masks(Translator_program::catia4_to_gco);
    for (int& c : entity_masks.classes) c = 1;
    entity_masks.classes[MASK_SOLID] = 0;
    reset_catia4_masks();
  }
  void TearDown() override {
    reset_catia4_masks();
    reset_entity_masks();
    Gcv_test::TearDown();
  }
  int read(const std::string& text) {
    const std::string path = temp_path("mask.txt");
    std::ofstream(path) << text;
    return read_catia_mask_file(path.c_str());
  }
};

TEST_F(Catia4_mask_test, entity_lines) {
  struct Case {
    const char* file;
    int entry;
    int expected;
  };
  const Case cases[] = {
      {"on poi\n", MASK_POINT, 1},
      {"OFF POINTS\n", MASK_POINT, 0},
      {"ONE POI\n", MASK_POINT, 1},
      {"OFFS POI\n", MASK_POINT, 0},
      {"ONLY AXI\n", MASK_AXIS, 2},
      {"OFF ALL\n", MASK_CONIC, 0},
      {"OFF ALL ENT\n", MASK_LINE, 0},
      {"OFF ALL LAY\n", MASK_LINE, 1},
      {"OFF CUR\nON BCU\n", MASK_CURVE, MASK_BIT_BSPLINE},
      {"ON BCU\nOFF CUR\n", MASK_CURVE, 0},
      {"OFF ALL ENT\nON CUR\nOFF BCU\n", MASK_CURVE, MASK_BIT_PLAIN},
      {"OFF SUR\nON NSU\n", MASK_SURFACE, MASK_BIT_NURBS},
      {"# OFF POI\n", MASK_POINT, 1},
      {"XYZ POI\n", MASK_POINT, 1},
      {"OFF\n", MASK_POINT, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(read(c.file), 1);
    EXPECT_EQ(entity_masks.classes[c.entry], c.expected) << c.file;
    EXPECT_EQ(catia4_masks.mask_file, 1);
  }
}

TEST_F(Catia4_mask_test, layers_noshow_and_filter) {
  ASSERT_EQ(read("ONLY LAY 10-12\nOFF LAY 3,5\n"), 1);
  EXPECT_EQ(entity_masks.layers[9], 1);
  for (int l : {10, 11, 12}) EXPECT_EQ(entity_masks.layers[l], 2);
  EXPECT_EQ(entity_masks.layers[3], 0);
  EXPECT_EQ(entity_masks.layers[5], 0);
  EXPECT_EQ(entity_masks.layers[4], 1);

  ASSERT_EQ(read("ON NOSHOW LAY 5\n"), 1);
  EXPECT_EQ(entity_masks.noshow, -6);
  ASSERT_EQ(read("ON NOSHOW\n"), 1);
  EXPECT_EQ(entity_masks.noshow, 1);

  ASSERT_EQ(read("ON FILTER MyFilter\n"), 1);
  EXPECT_EQ(catia4_masks.filter_name, "MyFilter" + std::string(72, ' '));
  EXPECT_EQ(catia4_masks.filter_mode, 1);
  reset_catia4_masks();
  ASSERT_EQ(read("ON FILTER My Filter\n"), 1);
  EXPECT_EQ(catia4_masks.filter_mode, -1);
}

TEST_F(Catia4_mask_test, drafts_sets_and_tags) {
  ASSERT_EQ(read("OFF DRA\n"), 1);
  EXPECT_EQ(catia4_masks.draft_setting, 2);
  EXPECT_EQ(catia4_masks.drafts.default_value, 0);
  reset_catia4_masks();
  ASSERT_EQ(read("OFF ALL DRA\n"), 1);
  EXPECT_EQ(catia4_masks.draft_setting, 0);
  reset_catia4_masks();
  ASSERT_EQ(read("ON DRA sheet 1\n"), 1);
  EXPECT_EQ(catia4_masks.draft_setting, 1);
  EXPECT_EQ(draft_name_requested("SHEET 1"), 1);
  EXPECT_EQ(draft_name_requested("SHEET 2"), 0);

  reset_catia4_masks();
  ASSERT_EQ(read("ON SET my parts\nOFF ALL SET\nOFF TAG\nON TAG abc%\n"), 1);
  ASSERT_EQ(catia4_masks.sets.names.size(), 1u);
  EXPECT_EQ(catia4_masks.sets.names[0].name, "MY PARTS");
  EXPECT_EQ(match_name_list(catia4_masks.sets, "MY PARTS"), 1);
  EXPECT_EQ(match_name_list(catia4_masks.sets, "OTHER"), 0);
  EXPECT_EQ(match_name_list(catia4_masks.tags, "ABCDEF"), 1);
  EXPECT_EQ(match_name_list(catia4_masks.tags, "AB"), 0);
  Catia4_name_list exact{{{"ABC", 1}}, 0};
  EXPECT_EQ(match_name_list(exact, "ABCDEF"), 0);
}

TEST_F(Catia4_mask_test, long_lines_are_read_whole) {
  // A set name that takes the line beyond 79 characters stays one name.
  const std::string name(90, 'Q');
  ASSERT_EQ(read("ON SET " + name + "\nOFF POI\n"), 1);
  ASSERT_EQ(catia4_masks.sets.names.size(), 1u);
  EXPECT_EQ(catia4_masks.sets.names[0].name, name);
  EXPECT_EQ(entity_masks.classes[MASK_POINT], 0);
}

TEST_F(Catia4_mask_test, unknown_words_are_reported) {
  open_progress();
  ASSERT_EQ(read("XYZ POI\nON WIBBLE\n"), 1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Info: Unknown mask option XYZ\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Info: Unknown mask option On WIBBLE\n"), std::string::npos) << text;
}

TEST_F(Catia4_mask_test, missing_and_empty_files) {
  EXPECT_EQ(read_catia_mask_file(""), 0);
  EXPECT_EQ(catia4_masks.mask_file, 0);
  EXPECT_EQ(read_catia_mask_file(temp_path("none.txt").c_str()), -1);
}

TEST_F(Catia4_mask_test, class_table) {
  struct Case {
    int type;
    int subtype;
    int entry;  // 0: a fixed answer
    int fixed;
  };
  const Case cases[] = {
      {1, 1, MASK_POINT, 0},   {2, 1, MASK_LINE, 0},      {3, 1, MASK_CURVE, 0},     {24, 1, MASK_CURVE, 0},
      {46, 1, MASK_CURVE, 0},  {4, 1, MASK_SURFACE, 0},   {5, 1, MASK_SURFACE, 0},   {47, 1, MASK_SURFACE, 0},
      {6, 1, MASK_FACE, 0},    {7, 1, MASK_BREP, 0},      {317, 1, MASK_BREP, 0},    {8, 1, MASK_AXIS, 0},
      {13, 1, MASK_SKIN, 0},   {35, 1, MASK_SKIN, 0},     {14, 1, MASK_CST, 0},      {17, 1, MASK_SOLID, 0},
      {117, 1, MASK_SOLID, 0}, {18, 1, MASK_STR, 0},      {20, 1, MASK_ARC, 0},      {21, 1, MASK_CONIC, 0},
      {22, 1, MASK_CONIC, 0},  {23, 1, MASK_CONIC, 0},    {103, 1, MASK_CONIC, 0},   {28, 1, 0, 1},
      {90, 1, 0, 1},           {95, 1, 0, 1},             {80, 1, MASK_DPOINT, 0},   {85, 1, MASK_DPOINT, 0},
      {81, 1, MASK_DLINE, 0},  {92, 1, MASK_DLINE, 0},    {82, 1, MASK_DCIRCLE, 0},  {182, 1, MASK_DCIRCLE, 0},
      {83, 1, MASK_DAXIS, 0},  {86, 1, MASK_DELLIPSE, 0}, {186, 1, MASK_DELLIPSE, 0}, {87, 1, MASK_DPARABOLA, 0},
      {187, 1, MASK_DPARABOLA, 0}, {88, 1, MASK_DHYPERBOLA, 0}, {188, 1, MASK_DHYPERBOLA, 0},
      {89, 1, MASK_DCURVE, 0}, {91, 1, MASK_DIMENSION, 0}, {98, 1, MASK_DTEXT, 0},   {98, 2, MASK_DIMENSION, 0},
      {98, 3, MASK_DIMENSION, 0}, {98, 5, 0, 0},         {99, 1, MASK_DTEXT, 0},    {100, 1, MASK_DIMENSION, 0},
      {102, 1, MASK_DIMENSION, 0}, {163, 1, MASK_PIPE, 0}, {164, 1, MASK_GPR, 0},   {165, 1, MASK_GPR, 0},
      {12, 1, 0, 0},           {999, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // Each class answers with its own switch: give it a value no other has.
    for (int& v : entity_masks.classes) v = 1;
    if (c.entry) entity_masks.classes[c.entry] = 2;
    int layer = 3;
    EXPECT_EQ(gcheck_mask_cat(c.type, c.subtype, layer, 1), c.entry ? 2 : c.fixed)
        << "type " << c.type << " subtype " << c.subtype;
  }
}

TEST_F(Catia4_mask_test, layers_and_hidden_elements) {
  int layer = 7;
  EXPECT_EQ(gcheck_mask_cat(1, 1, layer, 0), 0);  // hidden, no noshow
  entity_masks.noshow = 1;
  EXPECT_EQ(gcheck_mask_cat(1, 1, layer, 0), 1);
  EXPECT_EQ(layer, 7);
  entity_masks.noshow = -(9 + 1);
  entity_masks.layers[9] = 0;
  EXPECT_EQ(gcheck_mask_cat(1, 1, layer, 0), 0);
  EXPECT_EQ(layer, 9);
  entity_masks.layers[9] = 1;
  layer = 7;
  EXPECT_EQ(gcheck_mask_cat(1, 1, layer, 0), 1);
  EXPECT_EQ(layer, 9);
  entity_masks.noshow = 0;
  layer = 7;
  EXPECT_EQ(gcheck_mask_cat(163, 1, layer, 0), 1);  // pipes count as shown
  entity_masks.classes[MASK_CURVE] = 4;
  entity_masks.layers[4] = 0;
  layer = 3;
  EXPECT_EQ(gcheck_mask_cat(46, 1, layer, 1), 4);
  layer = 4;
  EXPECT_EQ(gcheck_mask_cat(46, 1, layer, 1), 0);
}

// The set and tag rows of the option table, with names from the mask file
// and "read_set", in each form of the progress file: the text forms show
// the names with their control characters replaced, the XML form escapes
// them, and every row shows its own index, name and state.
TEST_F(Catia4_mask_test, set_and_tag_rows_in_each_form) {
  ASSERT_EQ(read("ON SET parts\nOFF TAG A&B\nON TAG %s%n\nON TAG \x1b[2J\n"), 1);
  run_settings.catia4_reader.read_sets = {"foo"};
  apply_catia4_name_options();
  const auto pad = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  const std::string description = pad(30) + "|\n";
  const std::string text_rows[] = {
      "| Set Mask      | Off                | Mask for sets                    |\n",
      "| Set   0       | PARTS" + pad(45) + " On  |\n",
      "| Set   1       | FOO" + pad(47) + " On  |\n",
      "| Ent Tag     0 | A&B" + pad(15) + " | Off" + description,
      "| Ent Tag     1 | %S%N" + pad(14) + " | On " + description,
      "| Ent Tag     2 | ?[2J" + pad(14) + " | On " + description,
  };
  const std::string xml_rows[] = {
      "<vx_opt Name=\" Set Mask      \"  Description=\" Mask for sets                    \"> Off                </vx_opt>\n",
      "<vx_opt Name=\" Set   0       \" > PARTS" + pad(45) + " On  </vx_opt>\n",
      "<vx_opt Name=\" Set   1       \" > FOO" + pad(47) + " On  </vx_opt>\n",
      "<vx_opt Name=\" Ent Tag     0 \"  Description=\" Off" + pad(30) + "\"> A&amp;B" + pad(16) + "</vx_opt>\n",
      "<vx_opt Name=\" Ent Tag     1 \"  Description=\" On " + pad(30) + "\"> %S%N" + pad(15) + "</vx_opt>\n",
      "<vx_opt Name=\" Ent Tag     2 \"  Description=\" On " + pad(30) + "\">  [2J" + pad(15) + "</vx_opt>\n",
  };
  struct Form {
    const char* name;
    int classify;
    int xml;
  };
  for (const Form form : {Form{"text", 0, 0}, Form{"classified", 1, 0}, Form{"xml", 0, 1}}) {
    progress_switches.classify = form.classify;
    progress_switches.xml = form.xml;
    xml_section_state = XML_SECTION_OPTIONS;
    open_progress();
    const std::string before = progress_text();
    testing::internal::CaptureStdout();
    print_set_mask();
    print_tag_mask();
    testing::internal::GetCapturedStdout();
    std::string expected;
    for (std::size_t i = 0; i < std::size(text_rows); ++i)
      expected += form.xml ? xml_rows[i] : (form.classify ? "OPTS : " : "") + text_rows[i];
    EXPECT_EQ(progress_text().substr(before.size()), expected) << form.name;
  }
  xml_section_state = XML_SECTION_NONE;
}

}  // namespace
