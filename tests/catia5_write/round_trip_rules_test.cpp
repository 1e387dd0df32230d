// The rules of every round trip: a solid written without its name comes
// back under the name the write gave its datum, which the table takes from
// the write's progress file (any other name stays wrong); an annotation
// read as its semantic entity comes back without a colour (another colour
// stays wrong).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/catia5/cv5_round_trip.h"

namespace {

TEST(Cv5_trip_rules, TheDatumsOfAWriteComeFromItsSolidLines) {
  const std::string log =
      "Info: Created Solid tag 1155 gco id 31 GCO id 1028 :tag Pad.1 Alias \"Solid.1\"\n"
      "Info: Created Face tag 1010 gco id 3 GCO id 1085  Alias \"Face 3\"\n"
      "Info: Created Solid gco id 0 GCO id 0 :tag ENTITY 2 Alias \"Solid.2\"\n"
      "Info: Created Solid tag 1402 gco id 91 GCO id 1140  Alias \"Solid.3\"\n"
      "Info: Created Solid tag 1403 gco id x GCO id 1140  Alias \"Solid.4\"\n"
      "Info: Created Solid tag 1404 gco id 92 GCO id 1141  Alias \"Solid.5\n"
      "Warn: Failed creating Solid gco id 93 GCO id 1142 \n";
  const std::vector<cv5trip::Datum> datums = cv5trip::datum_names(log);
  ASSERT_EQ(datums.size(), 3u);
  const std::vector<std::vector<std::string>> expected = {
      {"31", "Pad.1", "Solid.1"}, {"0", "ENTITY 2", "Solid.2"}, {"91", "", "Solid.3"}};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(std::to_string(datums[k].gco_id), expected[k][0]);
    EXPECT_EQ(datums[k].tag, expected[k][1]);
    EXPECT_EQ(datums[k].name, expected[k][2]);
  }
  // By the gco id of the solid written, or a copy's datum by its data tag.
  EXPECT_TRUE(cv5trip::datum_named(datums, 31, "Pad.1", "Solid.1"));
  EXPECT_TRUE(cv5trip::datum_named(datums, 31, "other", "Solid.1"));
  EXPECT_FALSE(cv5trip::datum_named(datums, 31, "Pad.1", "Solid.3"));
  EXPECT_FALSE(cv5trip::datum_named(datums, 32, "Pad.1", "Solid.1"));
  EXPECT_TRUE(cv5trip::datum_named(datums, 7, "ENTITY 2", "Solid.2"));
  EXPECT_FALSE(cv5trip::datum_named(datums, 7, "ENTITY 3", "Solid.2"));
}

// Four solids renamed on a second trip: under the name the write gave the
// datum of each (by its gco id, or a copy's by its data tag), changed;
// under another name, or with no datum line, wrong.
TEST(Cv5_trip_rules, ASolidIsChangedOnlyUnderItsDatumsName) {
  struct Case {
    std::string was, now;
    cv5trip::Verdict verdict;
  };
  const std::vector<Case> cases = {
      {"Pad.1", "Solid.1", cv5trip::Verdict::changed},   // its datum's line
      {"Mirror.1", "Solid.7", cv5trip::Verdict::wrong},  // its datum is Solid.2
      {"Groove.3", "Solid.3", cv5trip::Verdict::wrong},  // no line for it
      {"Pad.7", "Solid.4", cv5trip::Verdict::changed},   // a copy's datum, by its tag
      {"Pad.8", "Solid.5", cv5trip::Verdict::wrong},     // a copy's datum of another tag
  };
  Test_block written, read;
  written.add(GCO_DESIGN, nullptr);
  read.add(GCO_DESIGN, nullptr);
  std::vector<int> ids;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const int a = add_cube_brep(written, 10.0).solid;
    const int b = add_cube_brep(read, 10.0).solid;
    written.add_text(a, 1001, "TAG", cases[k].was.c_str());
    read.add_text(b, 1001, "TAG", cases[k].now.c_str());
    set_colour_attribute(written.slots(), a, 100, 0x101010 + static_cast<int>(k));
    set_colour_attribute(read.slots(), b, 100, 0x101010 + static_cast<int>(k));
    ids.push_back(a);
  }
  std::string log = "Info: Created Solid tag 1 gco id " + std::to_string(ids[0]) + " GCO id 5 :tag Pad.1 Alias \"Solid.1\"\n" +
                    "Info: Created Solid tag 2 gco id " + std::to_string(ids[1]) + " GCO id 6 :tag Mirror.1 Alias \"Solid.2\"\n" +
                    "Info: Created Solid tag 3 gco id 0 GCO id 0 :tag Pad.7 Alias \"Solid.4\"\n" +
                    "Info: Created Solid tag 4 gco id 0 GCO id 0 :tag Pad.9 Alias \"Solid.5\"\n";
  const cv5trip::Table table =
      cv5trip::classify(written.block(), read.block(), cv5trip::second_trip_changes(), true, cv5trip::datum_names(log));
  ASSERT_EQ(table.rows.size(), cases.size()) << table.text();
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].was);
    EXPECT_EQ(table.rows[k].in_id, ids[k]);
    EXPECT_EQ(table.rows[k].verdict, cases[k].verdict) << table.text();
  }
  // Without the write's lines no rename is explained.
  const cv5trip::Table bare = cv5trip::classify(written.block(), read.block(), cv5trip::second_trip_changes(), true);
  EXPECT_EQ(bare.count(cv5trip::Verdict::wrong), static_cast<int>(cases.size())) << bare.text();
  // The first trip's table holds the same rule.
  const cv5trip::Table first =
      cv5trip::classify(written.block(), read.block(), cv5trip::form_changes(), true, cv5trip::datum_names(log));
  EXPECT_EQ(first.totals(), table.totals()) << first.text();
}

// Two notes read back, one without a colour (the rule's change), one in
// a colour of another (wrong).
TEST(Cv5_trip_rules, AnAnnotationIsChangedOnlyWhenReadWithoutAColour) {
  Test_block written, read;
  written.add(GCO_DESIGN, nullptr);
  read.add(GCO_DESIGN, nullptr);
  for (int k = 0; k < 2; ++k) {
    DIMENSION2* a = create_dimension2(0);
    DIMENSION2* b = create_dimension2(0);
    a->dim_type = b->dim_type = 9;
    const int w = written.add(GCO_DIMENSION2, a);
    const int r = read.add(GCO_DIMENSION2, b);
    set_colour_attribute(written.slots(), w, 100, 0x101010 + k);
    if (k == 1) set_colour_attribute(read.slots(), r, 100, 0x202020);
  }
  for (const auto& changes : {cv5trip::second_trip_changes(), cv5trip::form_changes()}) {
    const cv5trip::Table table = cv5trip::classify(written.block(), read.block(), changes, true);
    ASSERT_EQ(table.rows.size(), 2u) << table.text();
    EXPECT_EQ(table.rows[0].verdict, cv5trip::Verdict::changed) << table.text();
    EXPECT_EQ(table.rows[1].verdict, cv5trip::Verdict::wrong) << table.text();
  }
}

}  // namespace
