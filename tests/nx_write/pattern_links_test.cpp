// Pattern parts whose notes become text links (triangle patterns named
// "MANU_TEXT" carrying the link in "TEXTLINK"), and migrated patterns
// placed on a drawing part's main sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "frame/reports/entity_listing.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "nx/writer/drafting/views/drawings_ug.h"
#include "nx/writer/services/write_state.h"
#include "nx/writer/structure/patterns_ug.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

struct Note {
  std::string text;
  double x, y;
};

// A pattern part file holding a point and the notes.
void make_pattern_part(const std::string& file, const std::vector<Note>& notes = {}) {
  ASSERT_EQ(UF_initialize(), 0);
  tag_t part = NULL_TAG;
  ASSERT_EQ(UF_PART_new(file.c_str(), 1, &part), 0);
  const double p[3] = {1, 1, 0};
  tag_t object = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(p, &object), 0);
  for (const Note& n : notes) {
    std::string line = n.text;
    char* lines[1] = {line.data()};
    const double origin[3] = {n.x, n.y, 0};
    ASSERT_EQ(UF_DRF_create_note(1, lines, origin, 0, &object), 0);
  }
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
}

struct Placed {
  std::string name, file, link;
  int layer = 0;
  double x = 0, y = 0;
};

// The origins of the patterns a part file holds, in file order.
std::vector<std::pair<double, double>> pattern_origins(const std::string& file) {
  std::vector<std::pair<double, double>> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string id, kind, w;
    if (!(words >> id >> kind) || kind != "pattern") continue;
    while (words >> w && w != "r13") {
    }
    double v[13] = {};
    for (double& x : v) words >> x;
    out.emplace_back(v[9], v[10]);
  }
  return out;
}

class Pattern_links : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    nx_drafting = Nx_drafting_state{};
    run_settings.draft_selection = 2;
    dir = temp_path("patterns");
    std::filesystem::create_directory(dir);
  }
  void TearDown() override {
    nx_drafting = Nx_drafting_state{};
    Nx_write_test::TearDown();
  }
  std::string in_dir(const char* name) const {
    std::string path = dir;
    path += '/';
    path += name;
    return path;
  }
  // The triangle pattern: a part file named "dreieck" as it is.
  void make_triangle() {
    make_pattern_part(in_dir("dreieck.prt"));
    std::filesystem::rename(in_dir("dreieck.prt"), in_dir("dreieck"));
  }
  // A ditto at (10, 20) of an empty detail naming the pattern part.
  int add_pattern_ditto(Test_block& b, const char* part) {
    const int detail = b.add(GCO_DETAIL, create_detail(0));
    b.add_text(detail, 21002, "EXT_PART_REF", part);
    const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 0};
    return b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, t));
  }
  // The patterns of the part, with their text links and origins.
  std::vector<Placed> patterns(tag_t part, const std::string& file) {
    std::vector<Placed> out;
    std::vector<tag_t> tags;
    for (tag_t t = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_pattern_type, &t) == 0 && t != NULL_TAG;) tags.push_back(t);
    const std::vector<std::pair<double, double>> origins = pattern_origins(file);
    EXPECT_EQ(origins.size(), tags.size());
    for (std::size_t k = 0; k < tags.size(); ++k) {
      const tag_t tag = tags[k];
      Placed p;
      char name[UF_OBJ_NAME_LEN + 1] = {}, file[257] = {};
      int dependent = 0, retrieved = 0;
      if (uc5822(tag, name, file, &dependent, &p.layer, &retrieved) != 0) continue;
      char own[UF_OBJ_NAME_LEN + 1] = {};
      UF_OBJ_ask_name(tag, own);
      p.name = own;
      p.file = file;
      UF_ATTR_value_t value{};
      if (UF_ATTR_read_value(tag, "TEXTLINK", UF_ATTR_string, &value) == 0) {
        p.link = value.value.string;
        UF_free(value.value.string);
      }
      if (k < origins.size()) std::tie(p.x, p.y) = origins[k];
      out.push_back(p);
    }
    return out;
  }
  std::vector<Placed> written() { return patterns(r.part, r.file); }
  // A new part "top" in the folder of the patterns, made the work part.
  tag_t open_top() {
    EXPECT_EQ(UF_initialize(), 0);
    tag_t part = NULL_TAG;
    EXPECT_EQ(UF_PART_new(in_dir("top.prt").c_str(), 1, &part), 0);
    return part;
  }
  std::string dir;
  nxrt::Result r;
};

// Four notes: two links, one "<W" without "@" after it, one "@" before "<W".
const std::vector<Note> title_notes = {
    {"NAME <W1@PART_NO> X", 5, 6}, {"<W2 no at", 7, 8}, {"@x <W", 1, 1}, {"<W3@OPEN", 2, 3}};

struct Link_case {
  const char* what;
  const char* key;  // VX_QZD_ATTR_PATTERN
  bool qzd_layer;   // QZD mode with VXL_PATTERN_LAYER 20
  std::vector<std::string> links;
  std::vector<std::pair<double, double>> at;  // their origins
};

void PrintTo(const Link_case& c, std::ostream* os) { *os << c.what; }

class Link_table : public Pattern_links, public ::testing::WithParamInterface<Link_case> {};

TEST_P(Link_table, NotesOfThePatternPartBecomeTextLinks) {
  const Link_case& c = GetParam();
  make_triangle();
  make_pattern_part(in_dir("title.prt"), title_notes);
  Scoped_env env;
  env.assign("VX_QZD_ATTR_PATTERN", c.key);
  if (c.qzd_layer) {
    env.set("VXL_PATTERN_LAYER", "20");
    run_settings.qzd = 1;
  }
  Test_block b;
  nxw::add_design(b);
  add_pattern_ditto(b, "title");
  ASSERT_EQ(nxw::round_trip(b, in_dir("top.prt"), r, false), 0);
  std::vector<std::string> links;
  std::vector<std::pair<double, double>> at;
  int titles = 0;
  for (const Placed& p : written()) {
    if (p.name == "title") {
      ++titles;
      continue;
    }
    EXPECT_EQ(p.name, "MANU_TEXT");
    EXPECT_EQ(p.file, "dreieck");
    EXPECT_EQ(p.layer, c.qzd_layer ? 20 : 256) << p.link;  // else the work layer
    links.push_back(p.link);
    at.emplace_back(p.x, p.y);
  }
  EXPECT_EQ(titles, 1);
  EXPECT_EQ(links, c.links);
  EXPECT_EQ(at, c.at);
  if (c.qzd_layer) {
    int status = 0;
    ASSERT_EQ(UF_LAYER_ask_status(20, &status), 0);
    EXPECT_EQ(status, 2);
  }
  EXPECT_EQ(run_error_flag, 0);
  nxrt::close(r);
}

// The ditto places the title at (10, 20): each triangle at its note's
// origin moved by that.
INSTANTIATE_TEST_SUITE_P(Patterns, Link_table,
                         ::testing::Values(Link_case{"the key in the path", "title", false, {"PART_NO", "OPEN"},
                                                     {{15, 26}, {12, 23}}},
                                           Link_case{"on the pattern layer", "itl", true, {"PART_NO", "OPEN"},
                                                     {{15, 26}, {12, 23}}},
                                           Link_case{"the key not in the path", "other", false, {}, {}},
                                           Link_case{"no key", nullptr, false, {}, {}}));

TEST_F(Pattern_links, WithoutTheTrianglePatternTheTitleIsPlacedAlone) {
  make_pattern_part(in_dir("title.prt"), title_notes);
  Scoped_env env;
  env.set("VX_QZD_ATTR_PATTERN", "title");
  Test_block b;
  nxw::add_design(b);
  add_pattern_ditto(b, "title");
  ASSERT_EQ(nxw::round_trip(b, in_dir("top.prt"), r, false), 0);
  const std::vector<Placed> placed = written();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].name, "title");
  nxrt::close(r);
}

TEST_F(Pattern_links, TheTextLinksJoinTheGroupFoundByName) {
  make_triangle();
  make_pattern_part(in_dir("title.prt"), title_notes);
  make_pattern_part(in_dir("frame.prt"));
  std::ofstream(in_dir("map.txt")) << "title title 0 0 1 frame 100 0\n";
  Scoped_env env;
  env.set("VX_QZD_ATTR_PATTERN", "title");
  env.set("VX_PATTERN_MAP_FILE", in_dir("map.txt"));
  env.set("VX_PATTERN_GROUP_NAME", "SHEET_PATTERNS");
  const tag_t part = open_top();
  const double p[3] = {0, 0, 0};
  tag_t point = NULL_TAG, group = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(p, &point), 0);
  ASSERT_EQ(UF_GROUP_create_group(&point, 1, &group), 0);
  ASSERT_EQ(UF_OBJ_set_name(group, "SHEET_PATTERNS"), 0);
  nx_write.qzd = true;
  Test_block b;
  nxw::add_design(b);
  const int ditto = add_pattern_ditto(b, "title");
  tag_t last = NULL_TAG;
  ASSERT_EQ(create_pattern_ditto(b.block()->gco_data, b.count(), ditto, last), 0);
  tag_t* members = nullptr;
  int n = 0;
  ASSERT_EQ(UF_GROUP_ask_group_data(group, &members, &n), 0);
  std::vector<std::string> names;
  for (int i = 1; i < n; ++i) {
    char name[UF_OBJ_NAME_LEN + 1] = {};
    UF_OBJ_ask_name(members[i], name);
    names.push_back(name);
  }
  UF_free(members);
  EXPECT_EQ(names, (std::vector<std::string>{"title", "MANU_TEXT", "MANU_TEXT", "frame"}));
  int groups = 0;
  for (tag_t t = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_group_type, &t) == 0 && t != NULL_TAG;) ++groups;
  EXPECT_EQ(groups, 1);
  // The pattern part was only loaded: the top part stays the work part.
  EXPECT_EQ(UF_PART_ask_display_part(), part);
}

TEST_F(Pattern_links, TheTrianglesLayerIsMadeActive) {
  struct Case {
    int layer;     // the pattern layer (0: none)
    int on;        // the triangle's layer
  };
  make_triangle();
  open_top();
  ASSERT_EQ(UF_LAYER_set_status(20, 4), 0);
  for (const Case c : {Case{20, 20}, Case{0, 1}}) {
    const double at[3] = {3, 4, 0};
    ASSERT_EQ(create_triangle_pattern("", at, c.layer, NULL_TAG, "L1"), 0) << c.layer;
    tag_t triangle = NULL_TAG;
    ASSERT_EQ(UF_OBJ_cycle_by_name_and_type(UF_PART_ask_display_part(), "MANU_TEXT", UF_pattern_type, 0, &triangle), 0);
    char name[UF_OBJ_NAME_LEN + 1] = {}, file[257] = {};
    int dependent = 0, layer = 0, retrieved = 0;
    ASSERT_EQ(uc5822(triangle, name, file, &dependent, &layer, &retrieved), 0);
    EXPECT_EQ(layer, c.on) << c.layer;
    ASSERT_EQ(UF_OBJ_delete_object(triangle), 0);
  }
  int status = 0;
  ASSERT_EQ(UF_LAYER_ask_status(20, &status), 0);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(run_error_flag, 0);
}

// --- Migrated patterns ----------------------------------------------------------

struct Migrated_case {
  const char* what;
  int surfaces;      // surface_solid_count of the listing
  const char* map;   // the mapping file's lines
  int result;
  std::vector<std::string> names;
  std::vector<std::pair<double, double>> at;
};

void PrintTo(const Migrated_case& c, std::ostream* os) { *os << c.what; }

class Migrated_table : public Pattern_links, public ::testing::WithParamInterface<Migrated_case> {
 protected:
  void SetUp() override {
    Pattern_links::SetUp();
    saved_count = surface_solid_count;
  }
  void TearDown() override {
    surface_solid_count = saved_count;
    Pattern_links::TearDown();
  }
  int saved_count = 0;
};

TEST_P(Migrated_table, MigratedPatternsOnTheSheet) {
  const Migrated_case& c = GetParam();
  for (const char* f : {"migrated.prt", "migrated_3d.prt", "border.prt", "stamp.prt", "solid3d.prt"})
    make_pattern_part(in_dir(f));
  std::ofstream(in_dir("migrate.map")) << c.map;
  surface_solid_count = c.surfaces;
  Scoped_env env;
  env.set("VXL_PATTERN_LAYER", "30");
  const tag_t part = open_top();
  UF_DRAW_info_t info{};
  info.size_state = 0;
  info.size.metric_size_code = 4;
  info.drawing_scale = 1;
  info.units = 1;
  info.projection_angle = 1;
  tag_t sheet = NULL_TAG, other = NULL_TAG;
  ASSERT_EQ(UF_DRAW_create_drawing("SHT1", &info, &sheet), 0);
  ASSERT_EQ(UF_DRAW_create_drawing("SHT2", &info, &other), 0);
  EXPECT_EQ(retrieve_migrated_patterns(in_dir("migrate.map").c_str(), sheet), c.result);
  tag_t current = NULL_TAG;
  ASSERT_EQ(UF_DRAW_ask_current_drawing(&current), 0);
  EXPECT_EQ(current, sheet);
  ASSERT_EQ(UF_PART_save(), 0);
  std::vector<std::string> names;
  std::vector<std::pair<double, double>> at;
  for (const Placed& p : patterns(part, in_dir("top.prt"))) {
    names.push_back(p.name);
    at.emplace_back(p.x, p.y);
    EXPECT_EQ(p.layer, 30) << p.name;
  }
  EXPECT_EQ(names, c.names);
  EXPECT_EQ(at, c.at);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Migrated_table,
    ::testing::Values(
        Migrated_case{"2D: the key migrated", 0, "migrated_3d solid3d 1 1\nmigrated border 0 0 1 stamp 150 10\n", 0,
                      {"border", "stamp"}, {{0, 0}, {150, 10}}},
        Migrated_case{"3D: the key migrated_3d", 2, "migrated border 0 0\nmigrated_3d solid3d 1 1\n", 0,
                      {"solid3d"}, {{1, 1}}},
        Migrated_case{"no line: the key itself", 0, "other border\n", 0, {"migrated"}, {{0, 0}}},
        Migrated_case{"a missing pattern part", 0, "migrated nowhere 0 0\n", -1, {}, {}},
        Migrated_case{"a name refused as a path", 0, "migrated ../border 0 0\n", -1, {}, {}}));

}  // namespace
