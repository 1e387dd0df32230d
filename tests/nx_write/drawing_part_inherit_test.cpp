// What drawing parts take over from their master: layer statuses, the
// layer visibility file, colours, groups by member names and the objects
// marked VX_BLANKED.
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "nx/writer/services/attributes.h"
#include "nx/writer/structure/drawing_part_inherit.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/nxopen/nx_drafting_sample.h"

namespace {

// The tests build a master part, record something from it, make a second part and apply the record
// there. `new_part` also makes its part the current one, and `line`, `point` and `group` create in
// the current part, so the order of these calls decides which part an object lands in. Progress
// output is opened with error and debug messages on, because several tests check the text as well
// as the model.
class Inherit_test : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    open_progress();
    progress_switches.errors = progress_switches.debug = 1;
    ASSERT_EQ(UF_initialize(), 0);
    part = new_part("master");
  }
  tag_t new_part(const char* name) {
    tag_t p = NULL_TAG;
    EXPECT_EQ(UF_PART_new(temp_path(name).c_str(), UF_PART_METRIC, &p), 0);
    return p;
  }
  // A null name leaves the line unnamed, for objects that must not be matched by name; `y` keeps
  // lines of the same name apart in space.
  static tag_t line(const char* name, double y = 0) {
    UF_CURVE_line_t l = {{0, y, 0}, {10, y, 0}};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    if (name) {
      EXPECT_EQ(UF_OBJ_set_name(t, name), 0);
    }
    return t;
  }
  static tag_t point(const char* name) {
    const double at[3] = {1, 2, 3};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_point(at, &t), 0);
    if (name) {
      EXPECT_EQ(UF_OBJ_set_name(t, name), 0);
    }
    return t;
  }
  static tag_t group(std::vector<tag_t> members, const char* name) {
    tag_t g = NULL_TAG;
    EXPECT_EQ(UF_GROUP_create_group(members.data(), static_cast<int>(members.size()), &g), 0);
    EXPECT_EQ(UF_OBJ_set_name(g, name), 0);
    return g;
  }
  // Gives the members of the first group with this name. The result is empty both when no such
  // group exists and when the group has no members.
  static std::vector<tag_t> members_of_group(tag_t part, const char* name) {
    // The cycle starts from NULL_TAG and hands back NULL_TAG after the last group, so the tag is
    // both the cursor and the end mark.
    for (tag_t g = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_group_type, &g) == 0 && g != NULL_TAG;) {
      char n[UF_OBJ_NAME_LEN + 1] = {};
      if (UF_OBJ_ask_name(g, n) != 0 || std::string(n) != name) continue;
      tag_t* members = nullptr;
      int count = 0;
      EXPECT_EQ(UF_GROUP_ask_group_data(g, &members, &count), 0);
      // Copied out first, since the member array belongs to the caller and is freed on the next
      // line.
      std::vector<tag_t> out(members, members + count);
      UF_free(members);
      return out;
    }
    return {};
  }
  tag_t part = NULL_TAG;
};

TEST_F(Inherit_test, TheLayerVisibilityFileHidesOnlyListedLayers) {
  const std::string file = temp_path("vis.txt");
  // Only "12 0", "7 2" and "40 0" take effect, the last despite its carriage return. The comment,
  // the blank line, layers 300 and 0 outside 1 to 256, "5" without a value and the non-numeric
  // "none" leave the map at 1.
  std::ofstream(file) << "# layers to hide\n\n12 0\n300 0\n7 2\n5\nnone 0\n0 0\r\n40 0\r\n";
  int map[256];
  ASSERT_EQ(read_layer_vis_map_file(file.c_str(), map), 0);
  for (int l = 1; l <= 256; ++l) {
    const int wanted = l == 12 || l == 40 ? 0 : l == 7 ? 2 : 1;
    EXPECT_EQ(map[l - 1], wanted) << "layer " << l;
  }
  // Spoils one entry first, so the check after the missing file proves that the map is set back to
  // all 1 even when -1 is returned.
  map[3] = 0;
  EXPECT_EQ(read_layer_vis_map_file(temp_path("missing.txt").c_str(), map), -1);
  for (int l = 1; l <= 256; ++l) EXPECT_EQ(map[l - 1], 1) << "layer " << l;
  EXPECT_NE(progress_text().find("Layer number vs. visibility mapping file '"), std::string::npos);
}

TEST_F(Inherit_test, HiddenLayersGoInEveryDrawingOnceOneChanged) {
  const UF_DRAW_info_t info = nx_custom_sheet_info();
  tag_t d1 = NULL_TAG, d2 = NULL_TAG;
  ASSERT_EQ(UF_DRAW_create_drawing("D1", &info, &d1), 0);
  ASSERT_EQ(UF_DRAW_create_drawing("D2", &info, &d2), 0);
  int flags[256];
  std::fill(flags, flags + 256, 1);
  flags[11] = 0;  // layer 12 already hidden in D2
  // Stores D2 with mode 1. The function under test writes mode 2, so the mode read back tells
  // whether D2 was written, even though its layer 12 flag does not change.
  ASSERT_EQ(uc6447("D2@0", 1, flags), 0);
  int map[256];
  std::fill(map, map + 256, 1);
  map[11] = 0;
  ASSERT_EQ(apply_layer_vis_to_drawings(map), 0);
  // D1 hides layer 12 and is written; D2 changes nothing but is written
  // too, once a drawing before it changed.
  for (const char* v : {"D1@0", "D2@0"}) {
    int mode = -1, now[256];
    ASSERT_EQ(uc6446(v, &mode, now), 0);
    EXPECT_EQ(mode, 2) << v;
    EXPECT_EQ(now[11], 0) << v;
    EXPECT_EQ(now[10], 1) << v;
  }
  // A map without zeros writes nothing.
  std::fill(map, map + 256, 1);
  // Puts D2 back to mode 1; finding it still 1 afterwards shows that the drawing was left alone.
  ASSERT_EQ(uc6447("D2@0", 1, flags), 0);
  ASSERT_EQ(apply_layer_vis_to_drawings(map), 0);
  int mode = -1, now[256];
  ASSERT_EQ(uc6446("D2@0", &mode, now), 0);
  EXPECT_EQ(mode, 1);
}

TEST_F(Inherit_test, LayerStatusesAndTheWorkLayerComeBack) {
  int saved[256];
  ASSERT_EQ(UF_LAYER_set_status(30, UF_LAYER_WORK_LAYER), 0);
  ASSERT_EQ(UF_LAYER_set_status(31, UF_LAYER_INACTIVE_LAYER), 0);
  ASSERT_EQ(save_layer_status(saved), 0);
  EXPECT_EQ(saved[29], UF_LAYER_WORK_LAYER);
  // The new part has its own layer table, so the statuses checked below can only come from
  // `saved`.
  new_part("drawing");
  ASSERT_EQ(restore_layer_status(saved), 0);
  int work = 0, status = 0;
  ASSERT_EQ(UF_LAYER_ask_work_layer(&work), 0);
  EXPECT_EQ(work, 30);
  ASSERT_EQ(UF_LAYER_ask_status(31, &status), 0);
  EXPECT_EQ(status, UF_LAYER_INACTIVE_LAYER);
  // No layer of status 1: layer 1 becomes the work layer.
  for (int& s : saved) s = s == UF_LAYER_WORK_LAYER ? UF_LAYER_ACTIVE_LAYER : s;
  new_part("other");
  // Moves the work layer to 9, so that finding 1 later is the effect of the restore and not the
  // state the part started in.
  ASSERT_EQ(UF_LAYER_set_status(9, UF_LAYER_WORK_LAYER), 0);
  // The statuses go as recorded: the layer refuses a table without a work
  // layer, and its status is the answer.
  EXPECT_NE(restore_layer_status(saved), 0);
  ASSERT_EQ(UF_LAYER_ask_work_layer(&work), 0);
  EXPECT_EQ(work, 1);
}

TEST_F(Inherit_test, TheColourTableKeepsWhatWasReadBeforeAFailure) {
  const double mine[3] = {0.25, 0.5, 0.75};
  ASSERT_EQ(UF_DISP_set_color(5, UF_DISP_rgb_model, "MINE", mine), 0);
  std::vector<Nx_colour_entry> table;
  ASSERT_EQ(read_master_colour_table(table), 0);
  // One entry for each colour, counted from 1, so colour 5 sits at index 4.
  ASSERT_EQ(table.size(), static_cast<std::size_t>(UF_DISP_MAX_COLOR));
  EXPECT_EQ(table[4].index, 5);
  EXPECT_EQ(table[4].name, "MINE");
  new_part("drawing");
  ASSERT_EQ(set_colour_table(table), 0);
  char* name = nullptr;
  double values[3];
  ASSERT_EQ(UF_DISP_ask_color(5, UF_DISP_rgb_model, &name, values), 0);
  EXPECT_STREQ(name, "MINE");
  UF_free(name);
  EXPECT_EQ(values[1], 0.5);
  // The tenth colour query fails: the error is returned and the nine colours read before it stay.
  // The size of 9 also shows that the earlier full table was replaced, not added to.
  nx_fault_set("UF_DISP_ask_color", 10, UF_ERR_BAD_VALUE);
  EXPECT_EQ(read_master_colour_table(table), UF_ERR_BAD_VALUE);
  EXPECT_EQ(table.size(), 9u);
  // When the colour count itself cannot be read, the answer is 1 and not the routine's own error
  // code.
  nx_fault_set("UF_DISP_ask_color_count", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(read_master_colour_table(table), 1);
}

TEST_F(Inherit_test, GroupsAreRebuiltByMemberNamesUpToTheirMasterSize) {
  const tag_t bolt = line("BOLT1"), nut = point("NUT");
  // BOLT1 belongs to both groups, so one copy in the drawing part has to be put into G1 and G2
  // alike.
  group({bolt, nut}, "G1");
  group({bolt}, "G2");
  group({}, "EMPTY");
  std::vector<Nx_group_record> records;
  ASSERT_EQ(list_groups(part, records), 0);
  ASSERT_EQ(records.size(), 2u) << "a group without members is not kept";
  EXPECT_EQ(records[0].name, "G1");
  EXPECT_EQ(records[0].object_names, (std::vector<std::string>{"BOLT1", "NUT"}));
  EXPECT_EQ(records[1].members, std::vector<tag_t>{bolt});
  const tag_t drawing_part = new_part("drawing");
  const tag_t bolt_copy = line("BOLT1"), nut_copy = point("NUT");
  // G1 recorded a single BOLT1 and `bolt_copy` fills that place, so this second line of the same
  // name is left out and reported as extra.
  line("BOLT1", 5);  // one more than the groups hold
  line(nullptr, 9);
  open_progress();
  ASSERT_EQ(regroup_objects(drawing_part, records), 0);
  EXPECT_EQ(members_of_group(drawing_part, "G1"), (std::vector<tag_t>{bolt_copy, nut_copy}));
  EXPECT_EQ(members_of_group(drawing_part, "G2"), std::vector<tag_t>{bolt_copy});
  EXPECT_NE(progress_text().find("<INFO> - Error - extra group objects found, group 'G1', ent 'BOLT1'"),
            std::string::npos)
      << progress_text();
  // With no records there is nothing to rebuild, and that counts as success.
  EXPECT_EQ(regroup_objects(drawing_part, {}), 0);
  // Rebuilt again where the groups came along (as an export brings them):
  // the part keeps one group of each name, its members once.
  ASSERT_EQ(regroup_objects(drawing_part, records), 0);
  int g1 = 0;
  for (tag_t g = NULL_TAG; UF_OBJ_cycle_objs_in_part(drawing_part, UF_group_type, &g) == 0 && g != NULL_TAG;) {
    char n[UF_OBJ_NAME_LEN + 1] = {};
    // Adds 1 only for a group whose name could be read and equals "G1"; an unnamed group adds 0.
    g1 += UF_OBJ_ask_name(g, n) == 0 && std::string(n) == "G1";
  }
  EXPECT_EQ(g1, 1);
  EXPECT_EQ(members_of_group(drawing_part, "G1"), (std::vector<tag_t>{bolt_copy, nut_copy}));
}

TEST_F(Inherit_test, MarkedObjectsAreBlankedByKind) {
  const tag_t marked_point = point("P1"), plain_point = point(nullptr), marked_line = line(nullptr);
  const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
  tag_t plane = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_plane(origin, normal, &plane), 0);
  // `plain_point` is deliberately left unmarked, to show that blanking follows the attribute and
  // not the kind of object.
  for (tag_t t : {marked_point, marked_line, plane}) ASSERT_EQ(set_blanked_attribute(t), 0);
  nx_write.debug = true;
  progress_switches.write_ents = 1;
  open_progress();
  ASSERT_EQ(blank_marked_objects(part), 0);
  struct Case {
    tag_t object;
    int blank;
  };
  for (const Case& c : {Case{marked_point, 1}, Case{plain_point, 0}, Case{marked_line, 1}, Case{plane, 1}}) {
    UF_OBJ_disp_props_t props{};
    ASSERT_EQ(UF_OBJ_ask_display_properties(c.object, &props), 0);
    EXPECT_EQ(props.blank_status, c.blank) << c.object;
  }
  const std::string text = progress_text();
  // The named point is reported by its name, while the unnamed line is reported by its kind and
  // tag.
  EXPECT_NE(text.find("name 'P1' blanked (irc = 0)"), std::string::npos) << text;
  EXPECT_NE(text.find("Line tag "), std::string::npos) << text;
}

TEST_F(Inherit_test, PatternsRegroupByNameAndManuTextIsBlankedOnlyInQzdMode) {
  tag_t symbol = NULL_TAG;
  // The pattern's source part must be saved to disk and closed before it can be placed by file
  // name. The master is then displayed again, so that the placements go into it.
  ASSERT_EQ(UF_PART_new(temp_path("MANU_TEXT.prt").c_str(), UF_PART_METRIC, &symbol), 0);
  point(nullptr);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close(symbol, 0, 1), 0);
  ASSERT_EQ(UF_PART_set_display_part(part), 0);
  auto place = [](double x) {
    // An identity rotation followed by the position (x, 0, 0), so the placements differ only along
    // x.
    const std::array<double, 13> at = {1, 0, 0, 0, 1, 0, 0, 0, 1, x, 0, 0, 1};
    tag_t p = NULL_TAG;
    EXPECT_EQ(uc5823("MANU_TEXT.prt", nullptr, 1, at.data(), &p), 0);
    return p;
  };
  group({place(0), place(10)}, "TEXTS");
  std::vector<Nx_group_record> records;
  ASSERT_EQ(list_groups(part, records), 0);
  ASSERT_EQ(records.size(), 1u);
  // Both placements share one name, which is recorded once, while `members` keeps both tags. The
  // member count, not the name count, limits the rebuilt group.
  EXPECT_EQ(records[0].pattern_names, std::vector<std::string>{"MANU_TEXT"}) << "each name once";
  EXPECT_EQ(records[0].members.size(), 2u);
  for (const bool qzd : {false, true}) {
    const tag_t drawing_part = new_part(qzd ? "qzd" : "plain");
    // Three placements compete for a group of two: the first two are taken and the third is left
    // over. That one is blanked when `qzd` is set and stays visible otherwise.
    const tag_t first = place(0), second = place(5), third = place(9);
    nx_write.qzd = qzd;
    ASSERT_EQ(regroup_objects(drawing_part, records), 0);
    EXPECT_EQ(members_of_group(drawing_part, "TEXTS"), (std::vector<tag_t>{first, second})) << "at the master's size";
    UF_OBJ_disp_props_t props{};
    ASSERT_EQ(UF_OBJ_ask_display_properties(third, &props), 0);
    EXPECT_EQ(props.blank_status, qzd ? 1 : 0) << qzd;
  }
}

}  // namespace
