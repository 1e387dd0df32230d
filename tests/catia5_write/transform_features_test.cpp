// Patterns and mirrors of the solid so far: a block less a cylinder
// patterned along a line and about an axis (millimetres and inches); a
// block mirrored; the
// transformations it does not write named; the NX samples through
// gcv_cv5.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "catia5/read/visualisation/vis_properties.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/leg/entity_driver.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "platform/caa/features/caa_dressup.h"
#include "runtime/core/run_state.h"
#include "tests/catia5_write/primitive_fixture.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

// Drives histories with patterns and mirrors through the writer and checks what comes out by
// volume, by the arguments of the created features and by the progress text. The in-process tests
// build a block of records, join its primitives into one solid and pass that solid's id to the
// entity driver, with lengths divided by the unit factor so that the same millimetre results hold
// at every scale. The last test instead runs the converter as a program on kept samples and
// compares the solids reported for the part with the mass properties stored in the input. The unit
// scale and the run settings outlive a single test, so code that changes them has to put them
// back.
constexpr double pi = std::numbers::pi;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Takes the first printed volume in the text, so the text must hold the output of one write only.
// With no such line it returns -1, which no real volume can equal and which therefore fails the
// caller's comparison.
double printed_volume(const std::string& text) {
  std::smatch m;
  const std::regex printed("Info: Total volume      : (\\S+) +mm\\*\\*3\n");
  return std::regex_search(text, m, printed) ? std::stod(m[1]) : -1;
}

class Transforms : public Write_part_test {
 protected:
  void TearDown() override {
    // The scale is not part of the fixture, so without this reset the 25.4 of an inch case would
    // carry over into the next test.
    set_catia5_write_unit_scale(1);
    Write_part_test::TearDown();
  }
  // The history through the entity driver: its error flag; the progress
  // it wrote in `text`.
  int write(Test_block& block, int id, std::string& text) {
    // The progress text grows over the whole test. Remembering its length first lets the caller
    // see just what this write added, which matters where one test writes several solids and looks
    // for the same message each time.
    const std::size_t before = progress_text().size();
    Catia5_write_context c = driver_context(block, id);
    wr_open_bodies_and_solids_CATIA5(c);
    text = progress_text().substr(before);
    return c.error_flag;
  }
  // A 100 x 100 x 10 block less a cylinder of radius 5 at (x, y), then a
  // pattern of the cylinder; lengths in mm stored in units of `units`.
  void pattern_case(double units, bool circular);
};

void Transforms::pattern_case(double units, bool circular) {
  set_catia5_write_unit_scale(units);
  // Stored length times units gives millimetres: at 25.4 the radius 5 is stored as about 0.19685
  // and comes back as 5. Every length below needs this factor; counts, angles and unit vectors
  // must not have it.
  const double k = 1 / units;
  Test_block block;
  block.add(GCO_DESIGN);
  const int box = add_box(block, -50 * k, -50 * k, 0, 100 * k, 100 * k, 10 * k);
  // The cylinder runs from z = -1 to 11, past both faces of the block at 0 and 10, so each hole
  // goes right through and removes exactly pi x 25 x 10. It stands 30 from the centre.
  const double base[3] = {circular ? 30 * k : 0, circular ? 0 : -30 * k, -1 * k};
  const double top[3] = {base[0], base[1], 11 * k}, ez[3] = {0, 0, 1}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
  const double zero[3] = {0, 0, 0}, mx[3] = {-1, 0, 0};
  FEATURE_INFO* info = feature_info_of(base, ez, ex);
  const int cylinder = block.add(
      GCO_PRIMSOL, primitive_of(PSOL_CYLINDER, create_prot(GCO_PSOL_MODE, info, base, top, 0, "0", 5 * k, "5", 12 * k, "12")),
      {0, 'm', 'g'});
  // The same variable carries the pattern's frame next, so the cylinder's is released first.
  free_feature_info(&info);
  info = circular ? feature_info_of(zero, ez, ex) : feature_info_of(zero, ey, mx);
  // Six copies at 60 degrees fill the circle; on radius 30 their centres lie 30 apart. The three
  // copies in a row lie 20 apart. Both exceed the diameter of 10, so the holes never overlap and
  // the volume is a plain multiple of one hole.
  PINST* record = circular ? create_pinst(GCO_PSOL_MODE, info, 2, 6, "6", 0, "", 0, "", 0, "", 60, "60", 0, "", 0, "")
                           : create_pinst(GCO_PSOL_MODE, info, 1, 0, "", 3, "3", 1, "1", 0, "", 0, "", 20 * k, "20",
                                          0, "");
  free_feature_info(&info);
  const int pattern = block.add(GCO_PRIMSOL, primitive_of(PSOL_INSTANCE, record), {0, 'm', 'g'});
  // The second operation names the cylinder again, not the result of the first: it is the cut that
  // is repeated, not the block.
  const int id = add_csg(block, {{3, box, cylinder}, {107, cylinder, pattern}});
  std::string text;
  EXPECT_EQ(write(block, id, text), 0) << text;
  const double holes = circular ? 6 : 3;
  // Three holes leave about 97643.8 and six about 95287.6. The count includes the original
  // cylinder, and the tolerance of 0.1 is far below one hole's 785.4, so a missing copy cannot
  // pass.
  EXPECT_NEAR(printed_volume(text), 100000 - holes * pi * 25 * 10, 1e-6 * 100000) << text;
  EXPECT_TRUE(has(text, circular ? "Info: Created circular instance primitive " : "Info: Created rectangular instance primitive "))
      << text;
  // The spacing in millimetres, the angle as stored.
  const auto patterns = features_under(part_object_, circular ? "CircPattern" : "RectPattern");
  ASSERT_FALSE(patterns.empty());
  std::string arguments;
  ASSERT_TRUE(caa_dressup_arguments(patterns.back(), arguments));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(arguments, m, std::regex("values=([^, ]+),([^, ]+)"))) << arguments;
  // The rectangular spacing is the first value and the circular angle the second. In inches the
  // spacing is stored as 0.787 and must be scaled back to 20, while an angle wrongly scaled would
  // read 1524 instead of 60.
  EXPECT_NEAR(std::stod(circular ? m[2] : m[1]), circular ? 60 : 20, 1e-9) << arguments;
}

TEST_F(Transforms, a_rectangular_pattern_in_millimetres) { pattern_case(1, false); }
TEST_F(Transforms, a_rectangular_pattern_in_inches) { pattern_case(25.4, false); }
TEST_F(Transforms, a_circular_pattern_in_millimetres) { pattern_case(1, true); }
TEST_F(Transforms, a_circular_pattern_in_inches) { pattern_case(25.4, true); }

// A mirror of a 10 mm block in the plane x = 10 (in inches too) doubles
// it; the other transformations are named and fail the solid.
TEST_F(Transforms, mirrors_are_written_and_the_other_transformations_named) {
  struct Row {
    int kind;
    double units;
    double volume;  // -1: fails
    const char* line;
  };
  // Kinds 1 to 3 have a message of their own; 7 stands for a kind without one, whose message
  // carries the number.
  const Row rows[] = {
      {4, 1, 2000, "Info: Created mirror primitive "},
      {4, 25.4, 2000, "Info: Created mirror primitive "},
      {1, 1, -1, "Error: Rotation transformation not handled\n"},
      {2, 1, -1, "Error: Translation transformation not handled\n"},
      {3, 1, -1, "Error: Scale transformation not handled\n"},
      {7, 1, -1, "Error: Transformation type 7 not handled\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    set_catia5_write_unit_scale(row.units);
    const double k = 1 / row.units;
    Test_block block;
    block.add(GCO_DESIGN);
    // The block spans x = 0 to 10 and so touches the mirror plane. Its image shares only that
    // face, which makes the joined volume exactly twice 1000.
    const int box = add_box(block, 0, 30 * k, 0, 10 * k, 10 * k, 10 * k);
    const double matrix[12] = {10 * k, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const double zero[3] = {0, 0, 0}, ez[3] = {0, 0, 1}, ex[3] = {1, 0, 0};
    FEATURE_INFO* info = feature_info_of(zero, ez, ex);
    const int transform = block.add(
        GCO_PRIMSOL, primitive_of(PSOL_TRANSFORM, create_ptransf(GCO_PSOL_MODE, info, row.kind, 1, "", 1, "", matrix)),
        {0, 'm', 'g'});
    free_feature_info(&info);
    const int id = add_csg(block, {{30, box, transform}});
    std::string text;
    const int flag = write(block, id, text);
    // Checked before the rows part, since both written and refused kinds must name themselves.
    EXPECT_TRUE(has(text, row.line)) << text;
    if (row.volume < 0) {
      EXPECT_EQ(flag, 1) << text;
      EXPECT_TRUE(has(text, "type CSGSOL: its history failed: ")) << text;
      continue;
    }
    EXPECT_EQ(flag, 0) << text;
    EXPECT_NEAR(printed_volume(text), row.volume, 1e-6 * row.volume) << text;
  }
}

// A history that fails after its first operand was made (the block's pad
// in a body of its own) leaves nothing of itself: the part's features and
// the one in work as they were, the solid named as not written, and no
// solid read back from the part.
TEST_F(Transforms, a_failed_history_leaves_nothing_in_the_part) {
  // Tags in the order of the features, so that comparing two lists shows a feature added, removed,
  // replaced or moved.
  const auto tags = [&] {
    std::vector<int> out;
    for (const CATISpecObject_var& f : features_under(part_object_)) out.push_back(f->ref().tag);
    return out;
  };
  const int kinds[] = {1, 2, 3, 7};
  for (const int kind : kinds) {
    SCOPED_TRACE(kind);
    Test_block block;
    block.add(GCO_DESIGN);
    const int box = add_box(block, 0, 30, 0, 10, 10, 10);
    const double matrix[12] = {10, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const double zero[3] = {0, 0, 0}, ez[3] = {0, 0, 1}, ex[3] = {1, 0, 0};
    FEATURE_INFO* info = feature_info_of(zero, ez, ex);
    const int transform = block.add(
        GCO_PRIMSOL, primitive_of(PSOL_TRANSFORM, create_ptransf(GCO_PSOL_MODE, info, kind, 1, "", 1, "", matrix)),
        {0, 'm', 'g'});
    free_feature_info(&info);
    const int id = add_csg(block, {{30, box, transform}});
    const std::vector<int> before = tags();
    const CATISpecObject_var in_work = part_->GetCurrentFeature();
    ASSERT_TRUE(in_work);
    std::string text;
    EXPECT_EQ(write(block, id, text), 1) << text;
    // Proves that something had been made before the failure; without it the checks below would
    // hold trivially. All rounds share one part, so expecting Pad.1 each time also requires that a
    // failed round does not use up the number.
    EXPECT_TRUE(has(text, "Info: Created cuboid primitive Pad.1\n")) << text;
    EXPECT_TRUE(has(text, "type CSGSOL: its history failed: ")) << text;
    EXPECT_EQ(tags(), before) << text;
    EXPECT_TRUE(features_under(part_object_, "Pad").empty()) << text;
    // The body made for the pad must go as well as the pad itself, leaving the single one.
    EXPECT_EQ(features_under(part_object_, "MechanicalTool").size(), 1U) << text;
    const CATISpecObject_var now = part_->GetCurrentFeature();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->ref().tag, in_work->ref().tag) << text;
  }
  // Read once after all four failures, so anything left by any round would be counted.
  GCO_block_struct read{};
  read_part_back(&read, "failed.CATPart");
  int solids = 0;
  for (int id = 0; id < read.num_ents; ++id) {
    const int type = read.gco_data[id].header ? read.gco_data[id].header->entity_type : 0;
    solids += type == GCO_BREPSOL || type == GCO_CSGSOL || type == GCO_PRIMSOL;
  }
  free_gco_block(&read);
  EXPECT_EQ(solids, 0);
}

// The NX samples: the mirrored block and the patterned holes each a body
// of their MPROPS, the patterns' points hidden and lines shown, the
// translated block named.
class Transforms_file : public Gcv_test {};

TEST_F(Transforms_file, the_nx_mirror_and_patterns_are_their_mass_properties) {
  struct Sample {
    const char* file;
    std::vector<const char*> tags;
  };
  const Sample samples[] = {{"csg_transforms.gco", {"MIRRORED"}}, {"csg_sweeps.gco", {"CIRCULAR_HOLES", "LINEAR_HOLES"}}};
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.file);
    Temp_folder folder;
    const std::string gco = std::string(GCV_TEST_DATA_DIR) + "/nx/" + sample.file;
    const std::string part = folder.path("t.CATPart"), log = folder.path("t.log");
    run_program({GCV_CV5, gco, part}, {{{"VXC_PROG_FILE", log}}, folder.path(), ""});
    const std::string progress = read_whole_file(log);
    if (std::string(sample.file) == "csg_transforms.gco") {
      EXPECT_TRUE(has(progress, "type CSGSOL: TRANSLATED: its history failed: ")) << progress;
    }
    GCO_block_struct read{};
    // The units are a global setting; whatever loading the sample does to them is undone, so the
    // rest of the run is unaffected.
    const double kept_units = run_settings.units;
    ASSERT_GT(load_gco_file(gco.c_str(), &read), 0);
    run_settings.units = kept_units;
    std::vector<std::vector<double>> want;
    for (int id = 1; id < read.num_ents; ++id) {
      CATUnicodeString tag;
      double m[5];
      // Slots that are not such solids, have no tag or have no mass properties are passed over, so
      // a wanted solid lacking its properties goes missing here and is caught by the size check
      // below.
      if (gco_slot_type(&read, id) != GCO_CSGSOL || VXC_get_gco_data_tag(read.gco_data, id, tag) != 0 ||
          get_solid_mprops(read.gco_data, id, m) != 0)
        continue;
      for (const char* t : sample.tags)
        if (tag.ConvertToChar() == std::string(t)) want.push_back({m[0], m[1], m[2], m[3], m[4]});
    }
    free_gco_block(&read);
    // Without this a tag not found in the sample would merely shorten the list, and the comparison
    // would pass with less to compare.
    ASSERT_EQ(want.size(), sample.tags.size());
    const Program_run report = run_program({CAA_DOC_REPORT, part});
    ASSERT_EQ(report.status, 0) << report.err;
    std::vector<std::vector<double>> solids;
    const std::regex row("solid \\S+ volume (\\S+) area (\\S+) centre (\\S+) (\\S+) (\\S+)\n");
    for (auto it = std::sregex_iterator(report.out.begin(), report.out.end(), row); it != std::sregex_iterator(); ++it)
      solids.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                        std::stod((*it)[5])});
    // The patterns' construction in the geometric set: the points (two
    // about the axis, three for the two lines) hidden, the lines shown.
    if (std::string(sample.file) == "csg_sweeps.gco") {
      const auto count = [&](const char* pattern) {
        const std::regex line(pattern);
        return std::distance(std::sregex_iterator(report.out.begin(), report.out.end(), line), std::sregex_iterator());
      };
      // The three lines counted below are the axis and the two pattern directions.
      EXPECT_EQ(count("object GSMPoint [^\n]* show 0 father Geometrical Set"), 5) << report.out;
      EXPECT_EQ(count("object GSMPoint [^\n]* show 1 "), 0) << report.out;
      EXPECT_EQ(count("object GSMLine [^\n]* show 1 father Geometrical Set"), 3) << report.out;
    }
    for (const auto& m : want) {
      // The solids may be reported in any order, and further ones are ignored. All five values
      // must fit the same solid. The tolerance is relative but never below 1e-6, so a centre
      // coordinate of 0 can still match, while a volume of 2000 may differ by 0.002.
      const bool found = std::any_of(solids.begin(), solids.end(), [&](const std::vector<double>& s) {
        for (std::size_t q = 0; q < 5; ++q)
          if (std::fabs(s[q] - m[q]) > 1e-6 * std::max(1.0, std::fabs(m[q]))) return false;
        return true;
      });
      EXPECT_TRUE(found) << "volume " << m[0] << "\n" << report.out;
    }
  }
}

}  // namespace
