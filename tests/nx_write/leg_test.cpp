// The sequence of the NX write leg: the error cap and its counting, the
// range of gco ids, scaling to millimetres, the settings read from the
// environment, the names and layers of the objects, the NX status report,
// and the part file that replaces an old one only once saved.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "nx/writer/leg/dispatch.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/leg/write_leg.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/scoped_env.h"

namespace {

// A slot that fails: a hyperbola whose range is above pi.
int add_failing(Test_block& b) { return nxw::add_conic(b, 'h', {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 1, -2, 1.5); }

// Both strings run in step: character i stands for slot i + 1, since the DESIGN takes slot 0.
struct Cap_case {
  const char* layout;       // 'p' a point, 'f' a failing slot, after the DESIGN
  int cap;
  int counted;              // error_count after the leg
  const char* written;      // per slot after the DESIGN: 'w' written, '-' not
};

// GoogleTest finds PrintTo by the type of its argument and uses it to show the parameter of a
// failing row; without it the row would appear as raw bytes.
void PrintTo(const Cap_case& c, std::ostream* os) { *os << c.layout << " cap " << c.cap; }

class Cap_table : public Nx_write_test, public ::testing::WithParamInterface<Cap_case> {};

TEST_P(Cap_table, FailuresAreCountedAndThePassStopsAtTheCap) {
  const Cap_case& c = GetParam();
  Test_block b;
  nxw::add_design(b);
  for (const char* l = c.layout; *l; ++l) {
    if (*l == 'p')
      nxw::add_point(b, {1, 2, static_cast<double>(l - c.layout)});
    else
      add_failing(b);
  }
  // The cap has to be set before the leg runs, which round_trip does.
  run_settings.max_nerr = c.cap;
  nxrt::Result r;
  nxw::round_trip(b, temp_path("cap.prt"), r);
  EXPECT_EQ(nx_write.error_count, c.counted);
  EXPECT_EQ(run_error_flag, c.counted > 0 ? 1 : 0);
  std::string written;
  // A tg_id of 1 or more marks a written slot. A slot that failed and one that the pass did not
  // reach both show as '-', so the expected error count is what tells them apart.
  for (int id = 1; id < b.count(); ++id) written += b[id].tg_id >= 1 ? 'w' : '-';
  EXPECT_EQ(written, c.written);
  nxrt::close(r);
}

// Reaching the cap ends the pass one slot later, so the count can exceed the cap by one. In
// "pfffpp" with cap 3, slots 2 to 4 fail, slot 5 is still written and slot 6 is not reached. With
// cap 50 the pass goes on past failures to the last slot.
INSTANTIATE_TEST_SUITE_P(Leg, Cap_table,
                         ::testing::Values(Cap_case{"pfffpp", 3, 3, "w---w-"},   // the slot after the third failure is still examined
                                           Cap_case{"ffffp", 3, 4, "-----"},     // the fourth failure, examined last, counts too
                                           Cap_case{"pfpfpf", 3, 3, "w-w-w-"},   // the last slot's failure counts
                                           Cap_case{"ppf", 50, 1, "ww-"},        // a lone last failure counts and ends with errors
                                           Cap_case{"fpfpp", 50, 2, "-w-ww"},
                                           Cap_case{"ppp", 50, 0, "www"}));

// Both ends are inclusive gco ids, and -1 leaves an end open.
struct Range_case {
  int from, to;
  const char* written;
};

void PrintTo(const Range_case& c, std::ostream* os) { *os << c.from << ".." << c.to; }

class Range_table : public Nx_write_test, public ::testing::WithParamInterface<Range_case> {};

TEST_P(Range_table, OnlyTheRangeIsWritten) {
  const Range_case& c = GetParam();
  Test_block b;
  nxw::add_design(b);
  for (int k = 0; k < 5; ++k) nxw::add_point(b, {static_cast<double>(k), 0, 0});
  run_settings.from_id = c.from;
  run_settings.to_id = c.to;
  nxrt::Result r;
  nxw::round_trip(b, temp_path("range.prt"), r);
  std::string written;
  for (int id = 1; id < b.count(); ++id) written += b[id].tg_id >= 1 ? 'w' : '-';
  EXPECT_EQ(written, c.written);
  // Compares the slots marked as written with the points counted in the result, so a slot marked
  // without an object in the part would show up.
  EXPECT_EQ(r.type_counts[UF_point_type], static_cast<int>(std::count(written.begin(), written.end(), 'w')));
  nxrt::close(r);
}

// Points have ids 1 to 5: 2..4 writes three of them, and 3..-1 runs to the end. A reversed range
// writes nothing and is not swapped, as does one beyond the last id. The largest int as upper end
// must be compared as it stands, since adding one to it would overflow.
INSTANTIATE_TEST_SUITE_P(Leg, Range_table,
                         ::testing::Values(Range_case{-1, -1, "wwwww"}, Range_case{2, 4, "-www-"},
                                           Range_case{3, -1, "--www"}, Range_case{4, 2, "-----"},
                                           Range_case{7, 9, "-----"}, Range_case{1, 2147483647, "wwwww"}));

TEST_F(Nx_write_test, MetresAreScaledToAMillimetrePart) {
  Test_block b;
  nxw::add_design(b, 1000);
  const int id = nxw::add_point(b, {1, 2, 3});
  // The unit is set twice, in the DESIGN and in the run settings, and both hold millimetres per
  // unit: 1000 for metres, so coordinate 1 is written as 1000.
  run_settings.units = 1000;
  nxrt::Result r;
  nxw::round_trip(b, temp_path("metres.prt"), r);
  ASSERT_EQ(r.by_slot.count(id), 1u);
  double p[3];
  ASSERT_EQ(UF_CURVE_ask_point_data(r.by_slot[id].tag, p), 0);
  EXPECT_DOUBLE_EQ(p[0], 1000);
  EXPECT_DOUBLE_EQ(p[1], 2000);
  EXPECT_DOUBLE_EQ(p[2], 3000);
  int units = 0;
  ASSERT_EQ(UF_PART_ask_units(r.part, &units), 0);
  EXPECT_EQ(units, UF_PART_METRIC);
  nxrt::close(r);
}

TEST_F(Nx_write_test, InchesMakeAnInchPartUnscaled) {
  Test_block b;
  nxw::add_design(b, 25.4);
  const int id = nxw::add_point(b, {1, 2, 3});
  // 25.4 millimetres per unit selects an inch part, where coordinates keep their numbers: 3 stays
  // 3 and does not become 76.2.
  run_settings.units = 25.4;
  nxrt::Result r;
  nxw::round_trip(b, temp_path("inches.prt"), r);
  double p[3];
  ASSERT_EQ(UF_CURVE_ask_point_data(r.by_slot[id].tag, p), 0);
  EXPECT_DOUBLE_EQ(p[2], 3);
  int units = 0;
  ASSERT_EQ(UF_PART_ask_units(r.part, &units), 0);
  EXPECT_EQ(units, UF_PART_ENGLISH);
  nxrt::close(r);
}

struct Char_case {
  const char* value;  // null: unset
  int code;
};

// Streaming a null char pointer is undefined, so the unset case needs its own text.
void PrintTo(const Char_case& c, std::ostream* os) { *os << (c.value ? c.value : "(unset)"); }

class Default_char_table : public Nx_write_test, public ::testing::WithParamInterface<Char_case> {};

TEST_P(Default_char_table, TheReplacementCharacter) {
  Scoped_env env;
  // Set before round_trip, because the leg takes the replacement character from the environment
  // while it runs.
  env.assign("VX_DEFAULT_CHAR", GetParam().value);
  Test_block b;
  nxw::add_design(b);
  nxw::add_point(b, {0, 0, 0});
  nxrt::Result r;
  nxw::round_trip(b, temp_path("char.prt"), r);
  EXPECT_EQ(nx_write.replacement_char, GetParam().code);
  nxrt::close(r);
}

// A number is taken as a character code: "65" gives 'A', and "7" gives code 7, not the digit '7'.
// Text of two characters gives its first, a lone "A" gives 0, and an unset variable gives '$'.
INSTANTIATE_TEST_SUITE_P(Leg, Default_char_table,
                         ::testing::Values(Char_case{nullptr, '$'}, Char_case{"65", 'A'}, Char_case{"A", 0},
                                           Char_case{"AB", 'A'}, Char_case{"7", 7}, Char_case{"#x", '#'}));

struct Name_case {
  const char* tag;
  const char* name;
};

// The quotes make leading and trailing blanks of the tag visible in a failure message.
void PrintTo(const Name_case& c, std::ostream* os) { *os << '\'' << c.tag << '\''; }

class Name_table : public Nx_write_test, public ::testing::WithParamInterface<Name_case> {};

TEST_P(Name_table, CleanedTagNames) {
  std::string name = GetParam().tag;
  // Works in place and does more than drop trailing blanks: it also replaces characters, empties
  // some names and limits the length, as the rows below show.
  strip_trailing_blanks(name);
  EXPECT_EQ(name, GetParam().name);
}

// A leading blank empties the whole name. Inner blanks and '$' become '_', while "-_.#/" are kept.
// The 40 digits are cut to the first 30.
INSTANTIATE_TEST_SUITE_P(
    Leg, Name_table,
    ::testing::Values(Name_case{"PLAIN", "PLAIN"}, Name_case{" LEAD", ""}, Name_case{"   ", ""},
                      Name_case{"A B", "A_B"}, Name_case{"TRAIL   ", "TRAIL"}, Name_case{"$X", "_X"},
                      Name_case{"a-_.#/9", "a-_.#/9"}, Name_case{"1234567890123456789012345678901234567890",
                                                                  "123456789012345678901234567890"}));

TEST_F(Nx_write_test, ObjectsAreNamedByTagOrEntName) {
  Test_block b;
  nxw::add_design(b);
  const int named = nxw::add_point(b, {0, 0, 0});
  nxw::tag(b, named, "MY POINT");
  const int unnamed = nxw::add_point(b, {1, 0, 0});
  const int blank = nxw::add_point(b, {2, 0, 0});
  nxw::tag(b, blank, " LEADING");
  nxrt::Result r;
  nxw::round_trip(b, temp_path("names.prt"), r);
  EXPECT_EQ(r.by_slot[named].name, "MY_POINT");
  // The name is built from tg_id, which has to be read after the leg has filled it in.
  EXPECT_EQ(r.by_slot[unnamed].name, "ENT" + std::to_string(b[unnamed].tg_id));
  // A tag that cleans to nothing leaves the object without a name; the ENT name is for entities
  // without a tag.
  EXPECT_EQ(r.by_slot[blank].name, "");
  nxrt::close(r);
}

// An entity whose header says it is not shown is written blanked; the
// shown ones stay shown.
TEST_F(Nx_write_test, HiddenEntitiesAreWrittenBlanked) {
  Test_block b;
  nxw::add_design(b);
  Slot_spec hidden;
  hidden.visible = 'n';
  // The control: without a shown entity, a leg that blanked everything would pass too.
  const int shown = nxw::add_point(b, {0, 0, 0});
  const std::vector<int> ids = {
      nxw::add_point(b, {1, 0, 0}, hidden),
      nxw::add_conic(b, 'c', {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 5, 5, 0, 2, hidden),
      nxw::add_conic(b, 'e', {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 5, 3, 0, 2, hidden),
      nxw::add_string(b, {{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}}, hidden)};
  nxrt::Result r;
  ASSERT_EQ(nxw::round_trip(b, temp_path("hidden.prt"), r), 0);
  auto blanked = [&](tag_t t) {
    UF_OBJ_disp_props_t props{};
    EXPECT_EQ(UF_OBJ_ask_display_properties(t, &props), 0);
    return props.blank_status == UF_OBJ_BLANKED;
  };
  EXPECT_FALSE(blanked(r.by_slot[shown].tag));
  for (int id : ids) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(r.by_slot.count(id));
    EXPECT_TRUE(blanked(r.by_slot[id].tag));
  }
  // Every line of the string.
  int lines = 0;
  // by_slot gives one object for a slot, but a string may become several curves, so they are
  // sought by type among all objects of the part.
  for (const nxrt::Object& o : r.objects)
    if (o.type == UF_line_type || o.type == UF_spline_type) {
      ++lines;
      EXPECT_TRUE(blanked(o.tag));
    }
  // Without this the loop above would pass with no curve found at all.
  EXPECT_GE(lines, 1) << "the string's curves";
  nxrt::close(r);
}

// base is a layer to use instead of the entity's own, with -1 for none; cycle chooses how a layer
// above 256 is brought back; used is the expected result.
struct Layer_case {
  int layer, base, cycle, used;
};

void PrintTo(const Layer_case& c, std::ostream* os) { *os << "layer " << c.layer << " base " << c.base << " cycle " << c.cycle; }

class Layer_table : public Nx_write_test, public ::testing::WithParamInterface<Layer_case> {};

TEST_P(Layer_table, WorkLayerOfAGcoLayer) {
  const Layer_case& c = GetParam();
  run_settings.base_layer = c.base;
  run_settings.cycle_layer = c.cycle;
  EXPECT_EQ(ug_work_layer_of(c.layer), c.used);
}

// Without a base, 1 to 256 stay as they are. With cycle 1 the remainder by 256 is used: 257 gives
// 1, 300 gives 44, 512 gives 0, and -5 stays -5. With cycle 0 both 0 and 300 give 256. Base 7 wins
// over layer 300, and a base of 300 is itself limited to 256.
INSTANTIATE_TEST_SUITE_P(Leg, Layer_table,
                         ::testing::Values(Layer_case{1, -1, 0, 1}, Layer_case{256, -1, 1, 256},
                                           Layer_case{257, -1, 1, 1}, Layer_case{512, -1, 1, 0},
                                           Layer_case{300, -1, 1, 44}, Layer_case{-5, -1, 1, -5},
                                           Layer_case{300, -1, 0, 256}, Layer_case{0, -1, 0, 256},
                                           Layer_case{300, 7, 1, 7}, Layer_case{300, 300, 0, 256}));

TEST_F(Nx_write_test, OutOfRangeLayersAreRemappedIntoOneTo256) {
  Test_block b;
  nxw::add_design(b);
  Slot_spec spec;
  spec.layer = 300;
  const int id = nxw::add_point(b, {0, 0, 0}, spec);
  nxrt::Result r;
  nxw::round_trip(b, temp_path("layers.prt"), r);
  // The leg changes the layer in the block's own header, not just in the part, and the two must
  // agree. The exact layer is left open, since this test sets neither base nor cycle.
  EXPECT_GE(b[id].header->layer_number, 1);
  EXPECT_LE(b[id].header->layer_number, 256);
  EXPECT_EQ(r.by_slot[id].layer, b[id].header->layer_number);
  nxrt::close(r);
}

TEST_F(Nx_write_test, StatusWithoutNxTextIsLoggedWithTheFallback) {
  open_progress();
  ASSERT_EQ(UF_initialize(), 0);
  // The status is handed back unchanged, so a call can be wrapped and still tested. Status 1 has
  // no NX text and gets the fallback, 0 logs nothing, and UF_ERR_FILE is logged with the text of
  // NX.
  EXPECT_EQ(report_uf_error("uc6449", 1), 1);
  EXPECT_EQ(report_uf_error("UF_OBJ_set_color", 0), 0);
  EXPECT_EQ(report_uf_error("UF_PART_save", UF_ERR_FILE), UF_ERR_FILE);
  const std::string text = progress_text();
  EXPECT_NE(text.find("ERROR : uc6449 - Unable to obtain UF error message\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("UF_OBJ_set_color"), std::string::npos);
  EXPECT_NE(text.find("ERROR : UF_PART_save - "), std::string::npos);
  EXPECT_EQ(text.find("ERROR : UF_PART_save - Unable"), std::string::npos);
}

TEST_F(Nx_write_test, AnOldPartStaysWhenTheNewOneCannotBeSaved) {
  const std::string part = temp_path("old.prt");
  {
    // The inner block closes the stream, so the text is on disk before the leg runs.
    std::ofstream old(part);
    old << "the old part\n";
  }
  Test_block b;
  nxw::add_design(b);
  nxw::add_point(b, {0, 0, 0});
  ASSERT_EQ(UF_initialize(), 0);
  // Makes the save fail after the part has been built, the moment at which an old file could
  // already have been lost.
  nx_fault_set("UF_PART_save_as", 1, UF_ERR_FILE);
  // Called directly and not through round_trip, because the path still holds plain text afterwards
  // and there is no part to read back.
  wr_gco_block_ug(part.c_str(), *b.block());
  EXPECT_EQ(read_whole_file(part), "the old part\n");
  EXPECT_EQ(run_error_flag, 1);
  // The fault has to be off before the second leg, which must be able to save.
  nx_faults_off();
  // Saved whole, the new part replaces it.
  run_error_flag = 0;
  nxrt::Result r;
  nxw::round_trip(b, part, r);
  EXPECT_EQ(r.type_counts[UF_point_type], 1);
  nxrt::close(r);
}

TEST_F(Nx_write_test, ReadErrorStatusStandsAfterTheLeg) {
  Test_block b;
  nxw::add_design(b);
  nxw::add_point(b, {0, 0, 0});
  // Stands for an error from before the leg. The block itself writes without failure, so the flag
  // stays 1 only if the leg does not reset it.
  run_error_flag = 1;
  nxrt::Result r;
  nxw::round_trip(b, temp_path("read_error.prt"), r);
  EXPECT_EQ(run_error_flag, 1);
  nxrt::close(r);
}

TEST_F(Nx_write_test, LongOutputNamesMakeTheTopPartName) {
  // A path of more than 3469 characters, in folders of 200.
  std::string stem = temp_path("");
  // create_directory makes one level at a time, so it runs on every turn. A turn adds 201
  // characters, so the full path ends at no more than 3808, below the usual Linux limit of 4096.
  while (stem.size() < 3600) {
    stem += std::string(200, 'd');
    std::filesystem::create_directory(stem);
    stem += "/";
  }
  stem += "part";
  Test_block b;
  nxw::add_design(b);
  nxw::add_point(b, {0, 0, 0});
  const std::string part = stem + ".prt";
  nxrt::Result r;
  nxw::round_trip(b, part, r);
  // The name is the full path without ".prt", and it must come through uncut.
  EXPECT_EQ(nx_write.top_part_name, stem);
  EXPECT_EQ(r.type_counts[UF_point_type], 1);
  nxrt::close(r);
}

TEST_F(Nx_write_test, KindsWithoutCreatorAreNamedOnceWithTheirCount) {
  open_progress();
  Test_block b;
  nxw::add_design(b);
  for (int k = 0; k < 3; ++k) b.add(GCO_X_HATCH, nullptr);
  nxw::add_point(b, {0, 0, 0});
  nxrt::Result r;
  nxw::round_trip(b, temp_path("kinds.prt"), r);
  const std::string text = progress_text();
  const std::string line = "Warning: 3 GCO X_HATCH entities were not written: this version does not write them\n";
  const auto at = text.find(line);
  ASSERT_NE(at, std::string::npos) << text;
  // Searching on from just past the first hit shows that three entities give one line, not three.
  EXPECT_EQ(text.find(line, at + 1), std::string::npos);
  // An entity kind that is not written is a warning and must not turn the run into a failed one.
  EXPECT_EQ(run_error_flag, 0);
  nxrt::close(r);
}

}  // namespace
