// The instance table and the bill of materials as delimited files: tree
// order and depths, quantities and totals, filters and column actions,
// join cells (whole lines however long), the top-node row, the part table
// of a single part; and the attribute lookups by name.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gco/records/structure.h"
#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/prep/model_tables.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/test_files.h"

namespace {

// DESIGN "TOP"; parts BOLT (Weight 2.5, Code B1), NUT (Weight 1) and SUB;
// BOLT_1, BOLT_2 and SUB_1 at the top, BOLT_3 and NUT_1 inside SUB.
struct Table_block {
  // The order follows the ids: a ditto needs its part's id, and SUB needs those of BOLT_3 and
  // NUT_1, so these two are made before SUB and SUB_1 after it. The issue list is cleared at the
  // end because it is shared by the tests of the program.
  Table_block() {
    b.add(GCO_DESIGN, create_design(-1));
    b.add_text(0, 1001, "TAG", "TOP");
    b.add_text(0, 0, "Project", "P-7");
    bolt = part("BOLT", {});
    b.add_text(bolt, 0, "Weight", "2.5");
    b.add_text(bolt, 0, "Code", "B1");
    nut = part("NUT", {});
    b.add_text(nut, 0, "Weight", "1");
    bolt_3 = ditto(bolt, "BOLT_3", 'g');
    nut_1 = ditto(nut, "NUT_1", 'g');
    sub = part("SUB", {bolt_3, nut_1});
    bolt_1 = ditto(bolt, "BOLT_1");
    bolt_2 = ditto(bolt, "BOLT_2");
    sub_1 = ditto(sub, "SUB_1");
    model.block = b.block();
    clear_pdf_issues();
  }
  int part(const char* tag, std::vector<int> members) {
    const int id = b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()));
    b.add_text(id, 1001, "TAG", tag);
    return id;
  }
  // Here a ditto is top-level unless told otherwise; the two inside SUB pass 'g'.
  int ditto(int detail, const char* tag, char usage = 'n') {
    const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const int id = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, t), {.usage = usage});
    b.add_text(id, 1001, "TAG", tag);
    return id;
  }
  // Writes the table into the test's folder and returns the file's text. Each call uses the same
  // file, and the optional result receives the writer's own return value.
  std::string instances(const Table_columns& c, const Filter_settings& f = {}, const Table_top_node& top = {},
                        const char* join = nullptr, int* result = nullptr) {
    const int r = writeInstanceTable(model, dir.path("instances.txt").c_str(), f, top, 0, join, c);
    if (result) *result = r;
    return read_whole_file(dir.path("instances.txt"));
  }
  std::string bom(const Table_columns& c, const Filter_settings& f = {}, const char* join = nullptr,
                  int* result = nullptr) {
    std::vector<std::vector<std::string>> refs;
    const int r = write_bom_table(model, refs, dir.path("bom.txt").c_str(), f, nullptr, {}, join, ',', c);
    if (result) *result = r;
    return read_whole_file(dir.path("bom.txt"));
  }
  Temp_folder dir{"pdf3d_tables"};
  Test_block b;
  GcoModel model;
  int bolt, nut, sub, bolt_1, bolt_2, sub_1, bolt_3, nut_1;
};

// The lists run in parallel, one entry per column. Defaults and actions may be left empty; columns
// to be totalled are set by the test afterwards.
Table_columns columns(std::vector<int> kinds, std::vector<std::string> data, std::vector<std::string> defaults = {},
                      std::vector<std::string> actions = {}) {
  Table_columns c;
  c.kinds = std::move(kinds);
  c.data = std::move(data);
  c.defaults = std::move(defaults);
  c.actions = std::move(actions);
  return c;
}

TEST(Pdf3d_tables, InstanceRowsInTreeOrderWithDepthsAndTotals) {
  Table_block t;
  // The kinds as the rows show them: 6 the row number, 0 the depth, 1 an attribute of the
  // instance, 2 an attribute of its part, 3 fixed text.
  Table_columns c = columns({6, 0, 1, 2, 3}, {"", "", "TAG", "Weight", "fixed"});
  // Totals name columns counted from 0, so 3 is the weight: 2.5 + 2.5 + 2.5 + 1 = 8.5. The NO
  // VALUE of SUB_1 adds nothing, and columns without a total show a dash.
  c.totals = {3};
  EXPECT_EQ(t.instances(c), " , , , , \n"
                            "1,0,BOLT_1,2.5,fixed\n"
                            "2,0,BOLT_2,2.5,fixed\n"
                            "3,0,SUB_1,NO VALUE,fixed\n"
                            "4,1,BOLT_3,2.5,fixed\n"
                            "5,1,NUT_1,1,fixed\n"
                            "-,-,-,total=8.5,-\n");
}

TEST(Pdf3d_tables, BomQuantitiesAndWeightedTotals) {
  Table_block t;
  // Kind 5 is the quantity over the whole tree: BOLT counts 3, two at the top and one inside SUB.
  // SUB itself gets no row. Kind 4 without a join file gives the text join_value.
  Table_columns c = columns({6, 2, 5, 2, 4}, {"", "TAG", "", "Weight", "1,2"});
  // The weight total takes the quantity into account, 3 * 2.5 + 1 * 1 = 8.5, though BOLT's row
  // shows the 2.5 of a single piece.
  c.totals = {2, 3};
  EXPECT_EQ(t.bom(c), " , , , , \n"
                      "1,BOLT,3,2.5,join_value\n"
                      "2,NUT,1,1,join_value\n"
                      "-,-,total=4,total=8.5,-\n");
}

TEST(Pdf3d_tables, FiltersOmitRowsButKeepChildren) {
  Table_block t;
  Filter_settings f;
  f.filter_logic = "or";
  f.filter_strings = {"SUB", "BOLT_2"};
  // SUB_1 contains SUB and loses its row, yet BOLT_3 and NUT_1 below it stay and keep depth 1.
  EXPECT_EQ(t.instances(columns({0, 1}, {"", "TAG"}), f), " , \n0,BOLT_1\n1,BOLT_3\n1,NUT_1\n");
  f.filter_strings = {"NUT"};
  EXPECT_EQ(t.bom(columns({2, 5}, {"TAG", ""}), f), " , \nBOLT,3\n");
  // Starts at -1, so the 0 checked below can only come from the writer.
  int result = -1;
  f.filter_strings = {"_"};  // every name
  t.instances(columns({0}, {""}), f, {}, nullptr, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(pdf_issues().back().code, 4);
  EXPECT_EQ(pdf_issues().back().text, "No data written to Instance table - check filters\n");
}

TEST(Pdf3d_tables, ColumnActionsDropRowsWithoutTheValue) {
  Table_block t;
  // Actions belong to the column at the same index: a row goes when its part has no Code. Only
  // BOLT has one, and BOLT_3 stays although the row of SUB_1 above it is dropped.
  const Table_columns c = columns({1, 2}, {"TAG", "Code"}, {"", ""}, {"", "OMIT_ROW_IF_NO_VALUE"});
  EXPECT_EQ(t.instances(c), " , \nBOLT_1,B1\nBOLT_2,B1\nBOLT_3,B1\n");
  EXPECT_EQ(t.bom(columns({2, 2}, {"TAG", "Code"}, {"", ""}, {"", "OMIT_ROW_IF_NO_VALUE"})), " , \nBOLT,B1\n");
  // With a default in place of the action the same rows stay and show the default.
  EXPECT_EQ(t.instances(columns({1, 2}, {"TAG", "Code"}, {"", "none"})),
            " , \nBOLT_1,B1\nBOLT_2,B1\nSUB_1,none\nBOLT_3,B1\nNUT_1,none\n");
}

TEST(Pdf3d_tables, JoinCellsTakeTheFieldOfTheKeysLine) {
  Table_block t;
  // The key is cell 2, the tag; an earlier line longer than 1023
  // characters holds the key again after its 1024th character.
  const std::string long_line = "OTHER," + std::string(1017, 'x') + "BOLT_1,a,b,WRONG";
  std::ofstream(t.dir.path("join%1.txt")) << long_line << "\nBOLT_1,a,b,RIGHT\nNUT_1,n\nSUB_1,s,t\n";
  // Both numbers count from 1: the key is cell 2 of the row, the value is field 4 of the line that
  // starts with it. NUT_1's line has two fields and SUB_1's three, so they give a dash, as do
  // BOLT_2 and BOLT_3, which have no line.
  const Table_columns c = columns({0, 1, 4}, {"", "TAG", "2,4"});
  EXPECT_EQ(t.instances(c, {}, {}, t.dir.path("join%1.txt").c_str()),
            " , , \n0,BOLT_1,RIGHT\n0,BOLT_2,-\n0,SUB_1,-\n1,BOLT_3,-\n1,NUT_1,-\n");
  // A path whose file holds its percent signs doubled.
  std::ofstream(t.dir.path("j%%2.txt")) << "BOLT_2,z,y,x\n";
  EXPECT_NE(t.instances(c, {}, {}, t.dir.path("j%2.txt").c_str()).find("0,BOLT_2,x\n"), std::string::npos);
  EXPECT_NE(t.instances(c, {}, {}, t.dir.path("none.txt").c_str()).find("0,BOLT_1,join file missing\n"),
            std::string::npos);
  // Each reference breaks the range in its own way: the row has no cell 4, cells start at 1, and
  // field 1 is the key itself. The row is still written, with the error text in the cell.
  for (const char* reference : {"4,2", "0,2", "2,1"}) {
    // Cleared on each turn, so that the issue checked belongs to this reference.
    clear_pdf_issues();
    const std::string table = t.instances(columns({0, 1, 4}, {"", "TAG", reference}), {}, {},
                                          t.dir.path("join%1.txt").c_str());
    EXPECT_NE(table.find("0,BOLT_1,join range error\n"), std::string::npos) << reference;
    ASSERT_FALSE(pdf_issues().empty());
    EXPECT_EQ(pdf_issues().back().code, 108) << reference;
  }
}

TEST(Pdf3d_tables, TopNodeRowFromTheDesign) {
  Table_block t;
  // One entry per column: Attr: takes an attribute of the design, here P-7, and falls back to the
  // column's default when it is missing; Text: gives the words after it; anything else gives the
  // default.
  Table_top_node top{true, {"Attr:Project", "Attr:Missing", "Text:Assembly", "other"}};
  const std::string table = t.instances(columns({0, 1, 3, 3}, {"", "TAG", "a", "b"}, {"d0", "d1", "d2", "d3"}), {}, top);
  EXPECT_EQ(table.substr(0, table.find("0,BOLT_1")), " , , , \nP-7,d1,Assembly,d3\n");
}

TEST(Pdf3d_tables, ASinglePartGivesThePartTable) {
  Temp_folder dir("pdf3d_part");
  Test_block b;
  b.add(GCO_DESIGN, create_design(-1));
  b.add_text(0, 0, "Material", "Steel");
  GcoModel model;
  model.block = b.block();
  clear_pdf_issues();
  std::vector<std::vector<std::string>> refs;
  const std::string path = dir.path("bom.txt");
  // Without any ditto the model is one part, with row 1 and quantity 1. Its name is Part as the
  // design has no TAG, and the attribute it lacks and the depth both stay empty.
  const Table_columns c = columns({6, 5, 3, 2, 2, 2, 0}, {"", "", "x", "Material", "TAG", "Other", ""});
  ASSERT_EQ(write_bom_table(model, refs, path.c_str(), {}, nullptr, {}, nullptr, ',', c), 1);
  EXPECT_EQ(read_whole_file(path), " , , , , , , \n1,1,x,Steel,Part,,\n");
  EXPECT_EQ(writeInstanceTable(model, dir.path("i.txt").c_str(), {}, {}, 0, nullptr, c), 0);
  // One issue in all, so the bill of materials written before it raised none.
  ASSERT_EQ(pdf_issues().size(), 1u);
  EXPECT_EQ(pdf_issues()[0].code, 600);
  EXPECT_EQ(pdf_issues()[0].text.rfind("Template is designed for assembly data, input data is a PART\n", 0), 0u);
}

TEST(Pdf3d_tables, FilterStringsMatch) {
  struct Case {
    std::vector<std::string> strings;
    const char* logic;
    int exclude;
    int match;
  };
  // Without "or" every string has to occur in the name, which an empty list fulfils; with "or" one
  // is enough, which an empty list cannot give. The exclude flag turns the answer round: BO is
  // found in BOLT_1, so the last case gives 0.
  const Case cases[] = {
      {{}, "", 0, 1},           {{}, "or", 0, 0},          {{}, "", 1, 0},          {{}, "or", 1, 1},
      {{"BO", "LT"}, "", 0, 1}, {{"BO", "X"}, "", 0, 0},   {{"BO", "X"}, "or", 0, 1}, {{"X"}, "or", 0, 0},
      {{"BO", "X"}, "or", 1, 0},
  };
  for (const Case& c : cases) {
    Filter_settings f{c.exclude, c.logic, c.strings};
    EXPECT_EQ(filter_strings_match("BOLT_1", f, static_cast<int>(c.strings.size())), c.match)
        << c.logic << c.exclude << c.strings.size();
  }
}

TEST(Pdf3d_tables, AttributeLookupsByName) {
  Table_block t;
  // A value of 32001 characters is treated like a missing one.
  t.b.add_text(t.bolt, 0, "Huge", std::string(32001, 'x').c_str());
  t.b.add_text(t.bolt, 10000, "ATTR_COPYRIGHT_NOTICE_TEXT", "(c)\n2027");
  EXPECT_EQ(get_attribute_value_text(t.model, t.bolt, "Weight").value_or("none"), "2.5");
  EXPECT_FALSE(get_attribute_value_text(t.model, t.bolt, "Huge"));
  EXPECT_FALSE(get_attribute_value_text(t.model, -1, "Weight"));
  EXPECT_EQ(get_notice_text(t.model, t.bolt).value_or("none"), "(c) 2027");
  EXPECT_EQ(get_part_attribute(t.model, t.bolt, "Code"), "B1");
  // A missing attribute, or a null name, falls back to the part's TAG.
  EXPECT_EQ(get_part_attribute(t.model, t.bolt, "Missing"), "BOLT");
  EXPECT_EQ(get_part_attribute(t.model, t.nut, nullptr), "NUT");
  struct Case {
    const char* name;
    int detail;
  };
  // A node name may be the tag of a part or of an instance, with or without an ending such as
  // _Body or _Tess: NUT_1_Tess leads through NUT_1 to NUT. An ending with nothing before it finds
  // no part.
  for (const Case& c : {Case{"BOLT", t.bolt}, Case{"BOLT_Body", t.bolt}, Case{"NUT_1", t.nut},
                        Case{"NUT_1_Tess", t.nut}, Case{"_Wire", -1}, Case{"GEAR", -1}})
    EXPECT_EQ(detail_id_from_node_name(t.model, c.name), c.detail) << c.name;
}

}  // namespace
