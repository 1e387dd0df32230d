// User attributes of CATIA V4 elements: the attribute table in the model's
// project record or in the project site file, the four kinds of values an
// element carries, and the user attributes the model read stores for them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "catia4/decode/user_attributes.h"
#include "catia4/read/model_read.h"
#include "gco/model/attributes.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_attribute_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"

namespace {

using c4test::Attribute_definitions;
using c4test::Form;
using c4test::Model_builder;

// The user attributes (code 44444) of a slot: name to value as text.
std::map<std::string, std::string> user_attributes(const HEntity_definition& slot) {
  std::map<std::string, std::string> out;
  if (!slot.attributes) return out;
  for (int i = 0; i < slot.attributes->count; ++i) {
    const ATTRIBUTE_ITEM& a = slot.attributes->items[i];
    if (a.code != 44444) continue;
    EXPECT_EQ(a.class_, 'u');
    std::string v;
    // The letter in front keeps the value types apart: the integer 2 becomes "i2" and the real 2.5
    // becomes "d2.500000", as std::to_string prints six decimals. A null text reads as empty.
    if (a.value_type == 't') v = a.values[0].t ? a.values[0].t : "";
    if (a.value_type == 'i') v = "i" + std::to_string(a.values[0].i);
    if (a.value_type == 'd') v = "d" + std::to_string(a.values[0].d);
    // A name that occurs twice keeps its later value, so comparing the map does not show
    // duplicates.
    out[a.name] = v;
  }
  return out;
}

c4test::Attribute_definition def(int number, const std::string& ident, const std::string& value,
                                 const std::vector<std::string>& lines = {}, const std::string& unit = "") {
  c4test::Attribute_definition d;
  d.number = number;
  d.ident = ident;
  d.value = value;
  d.lines = lines;
  d.unit = unit;
  return d;
}

// Elements refer to a definition by its number: 11 and 12 are discrete, 21 to 23 numeric, 31 and
// 32 alphanumeric, 41 binary. FINISH has two lines and GRADE none, which covers NBVAL for 2 and
// for 0.
Attribute_definitions sample_table() {
  Attribute_definitions t;
  t.discrete.push_back(def(11, "FINISH", "PAINTED", {"RED PRIMER", "TWO COATS"}));
  t.discrete.push_back(def(12, "GRADE", "A", {}));
  t.numeric.push_back(def(21, "MASS", "PART MASS", {}, "KG"));
  t.numeric.push_back(def(22, "LENGTH", "OVERALL", {}, "MM"));
  t.numeric.push_back(def(23, "COST", "UNIT COST", {}, "EUR"));
  t.alphanumeric.push_back(def(31, "SUPPLIER", "WHO MAKES IT"));
  t.alphanumeric.push_back(def(32, "NOTE", "REMARK"));
  t.binary.push_back(def(41, "BLOB", "RAW DATA"));
  return t;
}

// Runs its tests once for each model form. The read settings and the attribute table outlive a
// test, so SetUp brings them to a known state and TearDown clears them again.
class User_attributes_test : public Catia4_model_read_test, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    open_progress();
    reset_attribute_table();
    run_settings.catia4_reader.read_attr = 1;
    run_settings.catia4_reader.props_file.clear();
    set_model_form_mvs(GetParam() == Form::mvs ? 1 : 0);
  }
  void TearDown() override {
    // read() hands out a reference into this block, so the block is freed only here, after the
    // test body has ended.
    free_gco_block(&block_);
    reset_attribute_table();
    run_settings.catia4_reader.read_attr = 0;
    run_settings.catia4_reader.props_file.clear();
    Catia4_model_read_test::TearDown();
  }
  // A point with the values of every kind, and a table in the model or not.
  Model_builder model(bool table_in_model) {
    Model_builder b(GetParam());
    point_ = b.add_point(1, 2, 3, "*PT1");
    auto& subs = b.element(point_).subs;
    subs.push_back(c4test::discrete_values({11, 12}));
    // The third number selects a way to write "no value": 1 stores both halves as 0 and 2 stores
    // both as -1. Either one is read back as 0.
    subs.push_back(c4test::numeric_values({{21, 2.5}, {22, 0, 1}, {23, 0, 2}}));
    subs.push_back(c4test::alphanumeric_values({{31, "ACME WORKS"}, {32, ""}}));
    subs.push_back(c4test::binary_values({41, 99}));
    if (table_in_model) c4test::add_project_element(b, sample_table());
    return b;
  }
  // Writes the model to a file, opens it, converts it into block_ and returns the slot of the
  // first point found. Failures are recorded with EXPECT because ASSERT can only be used in a
  // function that returns void.
  const HEntity_definition& read(const Model_builder& b) {
    const std::string path = temp_path("part.model");
    EXPECT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    EXPECT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
    EXPECT_EQ(get_cat_gco(block_), 0);
    finish_model_read(path.c_str());
    for (int i = 1; i < block_.num_ents; ++i)
      if (block_.gco_data[i].header && block_.gco_data[i].header->entity_type == GCO_POINT) return block_.gco_data[i];
    ADD_FAILURE() << "no point";
    return block_.gco_data[0];
  }

  // The point's index in the builder, not its slot in block_.
  int point_ = -1;
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

// The plain name holds the value text of the definition. The further entries depend on the kind:
// discrete adds NBVAL and one VALUE n for each line, numeric adds UNIT and VALUE, alphanumeric
// adds VALUE, and binary adds nothing.
const std::map<std::string, std::string> kExpected = {
    {"FINISH", "PAINTED"},
    {"FINISH : NBVAL", "i2"},
    {"FINISH : VALUE 1", "RED PRIMER"},
    {"FINISH : VALUE 2", "TWO COATS"},
    {"GRADE", "A"},
    {"GRADE : NBVAL", "i0"},
    {"MASS", "PART MASS"},
    {"MASS : UNIT", "KG"},
    {"MASS : VALUE", "d2.500000"},
    {"LENGTH", "OVERALL"},
    {"LENGTH : UNIT", "MM"},
    {"LENGTH : VALUE", "d0.000000"},  // "no value": both halves 0
    {"COST", "UNIT COST"},
    {"COST : UNIT", "EUR"},
    {"COST : VALUE", "d0.000000"},  // both halves -1
    {"SUPPLIER", "WHO MAKES IT"},
    {"SUPPLIER : VALUE", "ACME WORKS"},
    {"NOTE", "REMARK"},  // an empty value adds no VALUE
    {"BLOB", "RAW DATA"},  // 99 has no definition
};

TEST_P(User_attributes_test, TheTableInTheModel) {
  const HEntity_definition& point = read(model(true));
  // Compares the whole map, so an attribute too many fails just as a missing one does.
  EXPECT_EQ(user_attributes(point), kExpected);
  const std::string log = progress_text();
  EXPECT_NE(log.find("Info: 2 Discrete values\n"), std::string::npos);
  EXPECT_NE(log.find("Info: Discrete Comment 2 TWO COATS\n"), std::string::npos);
  EXPECT_NE(log.find("Info: 3 Numeric values\n"), std::string::npos);
  EXPECT_NE(log.find("Info: Binary Ident BLOB\n"), std::string::npos);
}

TEST_P(User_attributes_test, TheTableInTheSiteFile) {
  const std::string site = temp_path(".Attribute.project");
  // Written from the same table and in the same form as the model, so the attributes must come out
  // equal although the model has no project element.
  ASSERT_TRUE(c4test::write_file(site, c4test::attribute_site_file(sample_table(), GetParam())));
  run_settings.catia4_reader.props_file = site;
  const HEntity_definition& point = read(model(false));
  EXPECT_EQ(user_attributes(point), kExpected);
  EXPECT_NE(progress_text().find("Getting attribute map from defined project site .Attribute.project file\n" + site),
            std::string::npos);
}

TEST_P(User_attributes_test, NoTableSwitchesTheReadOff) {
  const HEntity_definition& point = read(model(false));
  EXPECT_TRUE(user_attributes(point).empty());
  // SetUp set this to 1, so the 0 shows that the read itself switched it off.
  EXPECT_EQ(run_settings.catia4_reader.read_attr, 0);
  EXPECT_NE(progress_text().find("and no project site file .Attribute.project defined"), std::string::npos);
}

// The last argument names the runs, so a failure shows aix or mvs in place of an index.
INSTANTIATE_TEST_SUITE_P(Forms, User_attributes_test, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

// A name of 100 characters is cut; a table whose counts run past its data
// is refused with a message.
TEST(User_attribute_names, LongNamesAndBadTables) {
  // Starts with a null attribute list, so the first add that has something to store must create
  // it.
  HEntity_definition slot{-1, -1, nullptr, nullptr, nullptr, nullptr};
  const std::string name(100, 'N');
  EXPECT_EQ(add_text_user_attribute(&slot, 0, name.c_str(), "v"), 0);
  EXPECT_EQ(add_integer_user_attribute(&slot, 0, nullptr, 1), 0);  // no name: nothing
  EXPECT_EQ(add_text_user_attribute(&slot, 0, "x", nullptr), 0);   // no value: nothing
  ASSERT_NE(slot.attributes, nullptr);
  // One item after three calls that returned 0: a missing name or value is no error, but it adds
  // nothing.
  ASSERT_EQ(slot.attributes->count, 1);
  EXPECT_EQ(std::string(slot.attributes->items[0].name), name.substr(0, 79));
  // The slot is a local variable outside a block, so its list is freed by hand.
  free_attributes(&slot.attributes);
}

// Has no form parameter, so its test runs once, and it leaves the attribute settings to the test
// body.
class User_attribute_tables : public Catia4_model_read_test {};

TEST_F(User_attribute_tables, CountsPastTheTableAreRefused) {
  open_progress();
  reset_attribute_table();
  run_settings.catia4_reader.read_attr = 1;
  Attribute_definitions t = sample_table();
  t.discrete[0].line_count = 2;
  std::vector<unsigned char> site = c4test::attribute_site_file(t, Form::aix);
  // Changes the count in the finished file, while the table still holds only the two discrete
  // definitions of sample_table().
  site[440 + 3] = 0x7F;  // 127 discrete definitions
  const std::string path = temp_path(".Attribute.project");
  ASSERT_TRUE(c4test::write_file(path, site));
  run_settings.catia4_reader.props_file = path;
  Model_builder b;
  const int p = b.add_point(1, 2, 3);
  b.element(p).subs.push_back(c4test::discrete_values({11}));
  ASSERT_TRUE(c4test::write_file(temp_path("m.model"), c4test::File_builder().add(b).build()));
  char title[81] = {};
  ASSERT_EQ(open_catia_model(title, temp_path("m.model").c_str(), nullptr, 0), 0);
  GCO_block_struct block{nullptr, 0, 0, 1};
  // A refused table costs the attributes but not the model: the conversion still returns 0.
  EXPECT_EQ(get_cat_gco(block), 0);
  finish_model_read(nullptr);
  EXPECT_NE(progress_text().find("Error: attribute table counts do not fit the table\n"), std::string::npos);
  EXPECT_NE(progress_text().find("Error: Failed to read attribute table\n"), std::string::npos);
  EXPECT_EQ(run_settings.catia4_reader.read_attr, 0);
  free_gco_block(&block);
  reset_attribute_table();
  run_settings.catia4_reader.props_file.clear();
}

}  // namespace
