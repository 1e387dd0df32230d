// Title-block values from annotation texts: sequence and date values
// split, values shortened past their control sequences, titles expanded
// through the AUTOANN map, and AUTOANN notes turned into part attributes.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "nx/writer/drafting/look/title_block_ug.h"
#include "nx/writer/services/write_state.h"
#include "nx/writer/structure/drawing_part_attrs.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs taken(int n, char** titles, char** values) {
  Pairs out;
  for (int k = 0; k < n; ++k) out.emplace_back(titles[k], values[k]);
  if (n > 0) {
    free_string_array(n, titles);
    free_string_array(n, values);
  }
  return out;
}

using Title_block = Nx_write_test;

TEST_F(Title_block, SequenceValuesSplit) {
  struct Case {
    const char* value;
    Pairs pairs;
  } cases[] = {
      {"Rev. B released, seq 12", {{"QF_CDF_REVISION", "B"}, {"QF_CDF_STATUS", "RELEASED"}, {"QF_CDF_SEQUENCE", "12"}}},
      {"REV C 3", {{"QF_CDF_REVISION", "C"}, {"QF_CDF_SEQUENCE", "3"}}},  // no status
      {"WORKING 7", {{"QF_CDF_STATUS", "WORKING"}, {"QF_CDF_SEQUENCE", "7"}}},
      {"none at all", {}},
  };
  for (const Case& c : cases) {
    char** t = nullptr;
    char** v = nullptr;
    const int n = split_sequence_attribute(c.value, &t, &v);
    EXPECT_EQ(taken(n, t, v), c.pairs) << c.value;
  }
}

TEST_F(Title_block, DateValuesSplitAndConverted) {
  struct Case {
    const char* title;
    const char* value;
    int result;
    Pairs pairs;
  } cases[] = {
      {"QF_CDF_DR_DATE", "12.03.98 NAME", 3,
       {{"QF_CDF_DR_DATE_X", "1998-03-12"}, {"QF_CDF_DR_DATE", "1998-03-12"}, {"QF_CDF_DR", "NAME"}}},
      {"QF_CDF_CK_DATE", "98.03.12", 2, {{"QF_CDF_CK_DATE_X", "1998-03-12"}, {"QF_CDF_CK_DATE", "1998-03-12"}}},
      {"QF_CDF_CK_DATE", "12/03/05 SMITH", 3,
       {{"QF_CDF_CK_DATE_X", "2005-03-12"}, {"QF_CDF_CK_DATE", "2005-03-12"}, {"QF_CDF_CK", "SMITH"}}},
      {"QF_CDF_APP_DATE", "<F2>01-12-1999", 2, {{"QF_CDF_APP_DATE_X", "1999-12-01"}, {"QF_CDF_APP_DATE", "1999-12-01"}}},
      {"QF_CDF_APP_DATE", "12.03", 2, {{"QF_CDF_APP_DATE_X", "12.03"}, {"QF_CDF_APP_DATE", "12.03"}}},
      {"QF_CDF_APP_DATE", "<F2 12.03.98", -1, {}},
  };
  for (const Case& c : cases) {
    char** t = nullptr;
    char** v = nullptr;
    const int n = split_date_attribute(c.title, c.value, &t, &v);
    EXPECT_EQ(n, c.result) << c.value;
    EXPECT_EQ(taken(n > 0 ? n : 0, t, v), c.pairs) << c.value;
  }
}

TEST_F(Title_block, ValuesShortened) {
  Scoped_env env;
  struct Case {
    const char* title;
    const char* value;
    int max_len, chop;
    const char* shortened;
    int result;
  } cases[] = {
      {"T", "<C1.5>ABC", 3, 1, "ABC", 1},          // one cosmetic sequence before three letters
      {"T", "AB<F2>", 2, 1, "AB", 1},               // a trailing sequence cut
      {"T", "ABCDEF", 3, 1, "ABC", 0},
      {"T", "ABCDEF", 3, 0, "ABCDEF", 0},           // reported, not cut
      {"T", "AB   ", 2, 1, "AB", 0},                // trailing blanks
      {"QF_CDF_DOC_NUMBER", "A B C D", 4, 1, "ABCD", 0},
      {"T", "<F2>ABCDEFG", 5, 1, "ABCDE", 0},      // default font, dropped as in force, then chopped
      {"T", "<F1>12<F1>AB", 8, 1, "12<F1>AB", 1},  // a font change before figures only dropped
      {"T", "<F1>AB<F1>CD", 10, 1, "<F1>ABCD", 1}, // a change to the font in force dropped
      {"T", "<F1>A<F1>BCDEFG", 4, 1, "<F1>", 0},    // bare it does not fit: chopped
      {"T", "<F1>A<F1>BC", 3, 1, "ABC", 1},          // bare it fits
      {"T", "fits", 10, 1, "fits", 0},
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.value);
    EXPECT_EQ(shorten_attribute_value(c.title, buffer, c.max_len, c.chop), c.result) << c.value;
    EXPECT_STREQ(buffer, c.shortened) << c.value;
  }
}

TEST_F(Title_block, TitlesExpandThroughTheirSourceName) {
  Nx_attr_map table;
  table.from = {"SRC1", "Not_available", "SRC1", "SRC2"};
  table.to = {"T1", "T3", "T2", "T4"};
  table.max_len = {10, 10, 10, 10};
  table.is_date = {0, 0, 0, 1};
  struct Case {
    const char* title;
    std::vector<std::string> titles;
  } cases[] = {{"T1", {"T1", "T2"}}, {"T2", {"T1", "T2"}}, {"T3", {"T3"}}, {"T4", {"T4"}}, {"OTHER", {"OTHER"}}};
  for (const Case& c : cases) {
    char** out = nullptr;
    const int n = map_attribute_titles(table, c.title, &out);
    std::vector<std::string> got(out, out + (n > 0 ? n : 0));
    free_string_array(n, out);
    EXPECT_EQ(got, c.titles) << c.title;
  }
  nx_write.maps.autoann_map = table;
  EXPECT_EQ(is_date_attribute("T4"), 1);
  EXPECT_EQ(is_date_attribute("T1"), 0);
  EXPECT_EQ(get_attribute_max_length("T2"), 10);
  EXPECT_EQ(get_attribute_max_length("none"), 0);
}

TEST_F(Title_block, AutoannNotesBecomePartAttributes) {
  open_progress();
  ASSERT_EQ(UF_initialize(), 0);
  tag_t part = NULL_TAG;
  ASSERT_EQ(UF_PART_new(temp_path("title.prt").c_str(), UF_PART_METRIC, &part), 0);
  nx_write.maps.autoann_map.from = {"NOTE", "NOTE", "NOTE2"};
  nx_write.maps.autoann_map.to = {"QF_CDF_TITLE0", "QF_CDF_ALT0", "QF_CDF_TITLE1"};
  nx_write.maps.autoann_map.max_len = {40, 40, 40};
  nx_write.maps.autoann_map.is_date = {0, 0, 0};
  std::string l1 = "FIRST LINE", l2 = "SECOND LINE";
  char* lines[2] = {l1.data(), l2.data()};
  const double origin[3] = {10, 10, 0};
  tag_t note = NULL_TAG, other = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(2, lines, origin, 0, &note), 0);
  ASSERT_EQ(UF_DRF_create_note(1, lines, origin, 0, &other), 0);
  UF_ATTR_value_t v{};
  v.type = UF_ATTR_string;
  v.value.string = const_cast<char*>("QF_CDF_TITLE0");
  ASSERT_EQ(UF_ATTR_assign(note, "AUTOANN", v), 0);
  std::vector<tag_t> tags = {other, note};
  Nx_part_attr_list list;
  EXPECT_EQ(check_for_autoann_ent_props(part, tags, list), 0);
  // The first line under the title and its twin, the second under the
  // title ending in 1; the note gone from the part and the list.
  std::vector<std::pair<std::string, std::string>> got;
  for (const Nx_part_attr& a : list) got.emplace_back(a.title, a.value);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {"QF_CDF_TITLE0", "FIRST LINE"}, {"QF_CDF_ALT0", "FIRST LINE"}, {"QF_CDF_TITLE1", "SECOND LINE"}}));
  EXPECT_EQ(tags, std::vector<tag_t>{other});
  int type = 0, subtype = 0;
  EXPECT_NE(UF_OBJ_ask_type_and_subtype(note, &type, &subtype), 0);
  UF_ATTR_value_t read{};
  ASSERT_EQ(UF_ATTR_read_value(part, "QF_CDF_TITLE1", UF_ATTR_string, &read), 0);
  EXPECT_STREQ(read.value.string, "SECOND LINE");
  UF_free(read.value.string);
}

}  // namespace
