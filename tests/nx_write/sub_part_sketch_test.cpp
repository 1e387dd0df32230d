// A sub-part holding a sketch: the detail's SKETCH is made in the detail's
// own part, before its other entities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/records/sketch_records.h"
#include "gco/records/structure.h"
#include "nx/writer/structure/sub_parts.h"
#include "nx/writer/leg/write_leg.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_write/nx_write_fixture.h"

namespace {

// Builds a detail of four lines and a sketch over them, writes the assembly, and looks in the
// written parts for the sketch and the lines. The fixture clears the sub-part state around each
// test and opens the progress output, which is shown if the sketch count is wrong. A helper
// collects the sketch names and the line count of one part file, and the test calls it for the
// sub-part and then for the top part.
class Sub_part_sketch_test : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    reset_sub_parts();
    open_progress();
  }
  void TearDown() override {
    reset_sub_parts();
    Nx_write_test::TearDown();
  }
};

// The sketches and the lines of a part file, after opening it.
std::pair<std::vector<std::string>, int> sketches_in(const std::string& file) {
  std::vector<std::string> names;
  int lines = 0;
  if (UF_is_initialized() != 1) UF_initialize();
  // A part that is still loaded is read as it stands; only one that is not gets opened from its
  // file.
  tag_t part = UF_PART_ask_part_tag(file.c_str());
  if (part == NULL_TAG) {
    UF_PART_load_status_t load{};
    const int rc = UF_PART_open(file.c_str(), &part, &load);
    UF_PART_free_load_status(&load);
    // A line count of -1 tells a part that did not open from one without lines.
    if (rc != 0) return {names, -1};
  }
  tag_t object = NULL_TAG;
  // The cycle starts from NULL_TAG and gives NULL_TAG again after the last object, so both the
  // return code and the tag end the loop.
  while (UF_OBJ_cycle_objs_in_part(part, UF_sketch_type, &object) == 0 && object != NULL_TAG) {
    char name[UF_OBJ_NAME_LEN + 1] = {};
    UF_OBJ_ask_name(object, name);
    names.emplace_back(name);
  }
  // The second cycle must start from NULL_TAG too, however the first one ended.
  object = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part, UF_line_type, &object) == 0 && object != NULL_TAG) ++lines;
  return {names, lines};
}

}  // namespace

TEST_F(Sub_part_sketch_test, TheDetailsSketchIsMadeInItsPart) {
  Test_block b;
  nxw::add_design(b);
  const Slot_spec member{0, 'm', 'g'};
  // The first corner is repeated at the end, so side k runs from c[k] to c[k + 1] and the fourth
  // side closes the 20 by 10 rectangle.
  const nxw::Vec3 c[5] = {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  std::vector<int> sides, members;
  for (int k = 0; k < 4; ++k) sides.push_back(nxw::add_string(b, {{c[k], c[k + 1]}}, member));
  const double plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int sketch = b.add(GCO_SKETCH,
                           create_sketch(CREATE_SKETCH_FULL, plane, 0, nullptr, 4, sides.data(), 0, nullptr, nullptr, 0,
                                         nullptr),
                           member);
  nxw::tag(b, sketch, "PROFILE");
  // The sketch refers to the sides and comes after them in the member list, so the detail holds
  // both the lines and the sketch that uses them.
  members = sides;
  members.push_back(sketch);
  const int detail = b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()), member);
  nxw::tag(b, detail, "BRACKET");
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, identity));
  wr_gco_block_ug(temp_path("assy.prt").c_str(), *b.block());
  ASSERT_EQ(nx_subpart_list.size(), 1u);
  const auto [names, lines] = sketches_in(temp_path("BRACKET.prt"));
  ASSERT_EQ(names.size(), 1u) << progress_text();
  EXPECT_EQ(names[0], "PROFILE");
  // Further lines in the part do not fail the test; fewer than the four sides do.
  EXPECT_GE(lines, 4);
  // The top part has no sketch of its own.
  EXPECT_TRUE(sketches_in(temp_path("assy.prt")).first.empty());
  UF_PART_close_all();
}
