// The B-rep fixtures written as GCO through gcv_re100 into a part and read
// back through re100_gcv mprops: the faces, edges and edge uses of the
// part's body come back (and the fixture's own where the kernel keeps its
// topology: it keeps no seam edges), the MPROPS volume and area are the
// kernel's, every face carries the tag of its NX face, and the face's name
// and colour are those the part holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "nx/read/services/drafting_placement.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_read/read_leg_fixture.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/gcoxt_fixtures.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"

namespace {

struct Topology_counts {
  int faces = 0, edges = 0, vertices = 0, edge_uses = 0;
};

// The FACE, EDGE and VERTEX slots of a block and the uses of edges its
// faces make.
Topology_counts count_topology(HEntity_definition* slots, int count) {
  Topology_counts c;
  for (int i = 1; i < count; ++i) {
    const HEntity_definition& s = slots[i];
    if (!s.header || !s.entity) continue;
    const int kind = gco_dispatch_type(s.header->entity_type);
    if (kind == GCO_EDGE) ++c.edges;
    if (kind == GCO_VERTEX) ++c.vertices;
    if (kind != GCO_FACE) continue;
    ++c.faces;
    const FACE* f = static_cast<const FACE*>(s.entity);
    int total = 0;
    for (int d = 0; d < f->ndom; ++d) total += f->nedges[d];
    for (int u = 0; u < total; ++u)
      if (f->edgeptr[u] > 0) ++c.edge_uses;
  }
  return c;
}

// The cube of side 10 with a cube of side 4 taken out of its middle: one
// BREPSOL of two shells, the void's faces pointing into it.
void add_cube_with_void(Test_block& b) {
  const std::vector<std::array<int, 2>> edges = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                                 {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  const std::vector<std::vector<int>> out = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  auto corners = [](double low, double size) {
    std::vector<std::array<double, 3>> v;
    for (int k = 0; k < 8; ++k)
      v.push_back({low + size * (k & 1), low + size * (k >> 1 & 1), low + size * (k >> 2 & 1)});
    return v;
  };
  std::vector<std::vector<int>> in;
  for (const auto& loop : out) in.emplace_back(loop.rbegin(), loop.rend());
  const Brep_fixture_ids outer = add_polyhedron_brep(b, corners(0, 10), edges, out);
  const Brep_fixture_ids inner = add_polyhedron_brep(b, corners(3, 4), edges, in);
  std::vector<int> faces = outer.faces;
  faces.insert(faces.end(), inner.faces.begin(), inner.faces.end());
  const int shells[2] = {6, 6};
  BREPSOL* both = create_bsolid(CREATE_BSOLID_FULL, 0, 2, shells, faces.data());
  BREPSOL* was = static_cast<BREPSOL*>(b[outer.solid].entity);
  b[outer.solid].entity = both;
  free_brep(&was);
  // The void's own solid no longer stands: a slot below the solid.
  b[inner.solid].header->usage = 'g';
  for (int f : inner.faces) static_cast<FACE*>(b[f].entity)->solid = outer.solid;
  for (int v : inner.vertices) static_cast<VERTEX*>(b[v].entity)->solid = outer.solid;
}

struct Fixture_row {
  const char* name;
  std::function<void(Test_block&)> build;
  bool sheet;
  // The part's body has the fixture's topology: the kernel keeps no seam
  // edges, so a closed face's seam (and a sphere's or torus's meridians)
  // are not in the part to come back.
  bool kept;
};

class Brep_round_trip : public Read_leg_test, public ::testing::WithParamInterface<int> {};

const Fixture_row rows[] = {
    {"cube", [](Test_block& b) { add_cube_brep(b, 10.0); }, false, true},
    {"cylinder", [](Test_block& b) { add_capped_cylinder_brep(b); }, false, false},
    {"cone", [](Test_block& b) { add_capped_cone_brep(b); }, false, false},
    {"sphere", [](Test_block& b) { add_seamed_sphere_brep(b); }, false, false},
    {"torus", [](Test_block& b) { add_torus_brep(b); }, false, false},
    {"void", add_cube_with_void, false, true},
    {"sheet", [](Test_block& b) { add_square_sheet(b, 10.0); }, true, true},
};

TEST_P(Brep_round_trip, FixtureComesBackThroughThePart) {
  const Fixture_row& row = rows[GetParam()];
  SCOPED_TRACE(row.name);
  const std::string dir = temp_path(std::string("rt_") + row.name);
  const std::string temp = temp_path(std::string("rt_tmp_") + row.name);
  std::filesystem::create_directory(dir);
  std::filesystem::create_directory(temp);

  Test_block in;
  row.build(in);
  // The first face named and coloured.
  int first_face = 0;
  for (int i = 1; i < in.count() && !first_face; ++i)
    if (in[i].header && gco_dispatch_type(in[i].header->entity_type) == GCO_FACE) first_face = i;
  ASSERT_GT(first_face, 0);
  ASSERT_EQ(add_tag_attribute(in.slots(), first_face, "FIRST_FACE"), 0);
  gcoxt_fixtures::set_rgb(in, first_face, 255, 0, 0);
  const Topology_counts written = count_topology(in.slots(), in.count());
  ASSERT_EQ(put_gco((dir + "/in.gco").c_str(), 1, in.slots(), in.count()), 0);

  Scoped_env env;
  env.set("VXC_LOAD_LIB", std::filesystem::path(GCOXT27_REAL_PATH).parent_path().string());
  env.set("VXC_TEMP_DIR", temp);
  for (const char* v : {"VX_INST", "VXC_PROG_FILE", "VXC_GE_PROC", "VXC_NO_DEL_PS_FILES", "VXC_RETAIN_GCO"})
    env.unset(v);
  Folder_run part = run_in_folder(GCV_RE100_PATH, dir, dir + "/s1.txt",
                                  {"in.gco", "in.prt", "mprops", "progress_file", "a.log"}, dir);
  ASSERT_EQ(part.status, 0) << part.screen << read_whole_file(dir + "/a.log");
  // The read measures at the kernel's finest, as the part is measured below.
  env.set("VX_UG_MASS_PROP_ACC", "1");
  Folder_run back = run_in_folder(RE100_GCV_PATH, dir, dir + "/s2.txt",
                                  {"in.prt", "back.gco", "mprops", "noprep", "progress_file", "b.log"}, dir);
  const std::string log = read_whole_file(dir + "/b.log");
  ASSERT_EQ(back.status, 0) << back.screen << log;

  // The part's body, its faces and what the kernel measures of it.
  ASSERT_EQ(UF_is_initialized() == 1 ? 0 : UF_initialize(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t load{};
  ASSERT_EQ(UF_PART_open((dir + "/in.prt").c_str(), &opened, &load), 0);
  UF_PART_free_load_status(&load);
  tag_t body = NULL_TAG;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(opened, UF_solid_type, &o) == 0 && o != NULL_TAG;) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
    if (subtype == UF_solid_body_subtype) body = o;
  }
  ASSERT_NE(body, NULL_TAG);
  // The body's faces and edges.
  std::vector<tag_t> faces;
  {
    uf_list_p_t list = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_faces(body, &list), 0);
    int n = 0;
    UF_MODL_ask_list_count(list, &n);
    for (int k = 0; k < n; ++k) {
      tag_t t = NULL_TAG;
      UF_MODL_ask_list_item(list, k, &t);
      faces.push_back(t);
    }
    UF_MODL_delete_list(&list);
  }
  ASSERT_FALSE(faces.empty());
  int edge_count = 0;
  {
    uf_list_p_t list = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_edges(body, &list), 0);
    UF_MODL_ask_list_count(list, &edge_count);
    UF_MODL_delete_list(&list);
  }
  const double accuracy[11] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double props[47] = {}, stats[13] = {};
  ASSERT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, row.sheet ? 2 : 1, 4, 1.0, 1, accuracy, props, stats), 0);
  const double area = props[0] * 1e6, volume = props[1] * 1e9;

  GCO_block_struct block{};
  ASSERT_GT(load_gco_file((dir + "/back.gco").c_str(), &block), 0);
  const Topology_counts read = count_topology(block.gco_data, block.num_ents);
  EXPECT_EQ(read.faces, static_cast<int>(faces.size())) << log;
  EXPECT_EQ(read.edges, edge_count);
  EXPECT_EQ(read.edge_uses, row.sheet ? edge_count : 2 * edge_count);
  if (row.kept) {
    EXPECT_EQ(read.faces, written.faces);
    EXPECT_EQ(read.edges, written.edges);
    EXPECT_EQ(read.vertices, written.vertices);
    EXPECT_EQ(read.edge_uses, written.edge_uses);
  }
  int solids = 0;
  // The part's tags are numbered from where this session stands, the
  // read's from where the program's stood: the solid carries its body's
  // tag, which gives the shift from one to the other.
  int offset = 0;
  for (int i = 1; i < block.num_ents; ++i)
    if (block.gco_data[i].header && block.gco_data[i].header->usage == 'n' &&
        (gco_dispatch_type(block.gco_data[i].header->entity_type) == GCO_BREPSOL ||
         gco_dispatch_type(block.gco_data[i].header->entity_type) == GCO_OPENSOL))
      offset = static_cast<int>(body) - block.gco_data[i].he_id;
  std::set<tag_t> seen;
  for (int i = 1; i < block.num_ents; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    if (!s.header || !s.entity) continue;
    const int kind = gco_dispatch_type(s.header->entity_type);
    if ((kind == GCO_BREPSOL || kind == GCO_OPENSOL) && s.header->usage == 'n') {
      ++solids;
      EXPECT_EQ(kind, row.sheet ? GCO_OPENSOL : GCO_BREPSOL);
      double mp[5];
      EXPECT_EQ(get_solid_mprops(block.gco_data, i, mp), 0);
      if (!row.sheet) {
        EXPECT_NEAR(mp[0], volume, 1e-6 * volume);
      }
      EXPECT_NEAR(mp[1], area, 1e-6 * area);
    }
    if (kind != GCO_FACE) continue;
    // The face's tag is its NX face's.
    const tag_t face = static_cast<tag_t>(s.he_id + offset);
    EXPECT_GT(s.he_id, 0) << i;
    EXPECT_TRUE(std::find(faces.begin(), faces.end(), face) != faces.end()) << i << " he_id " << s.he_id;
    EXPECT_TRUE(seen.insert(face).second) << i << " he_id " << s.he_id;
    char name[UF_OBJ_NAME_LEN + 1] = "";
    if (UF_OBJ_ask_name(face, name) != 0) name[0] = '\0';
    // The one face of an open solid is named after its body when it has
    // no name of its own.
    if (name[0] == '\0' && row.sheet && faces.size() == 1 && UF_OBJ_ask_name(body, name) != 0) name[0] = '\0';
    char text[UF_OBJ_NAME_LEN + 1] = "";
    if (copy_tag_attribute_text(block.gco_data, i, text, sizeof text) != 0) text[0] = '\0';
    EXPECT_STREQ(text, name) << i;
    UF_OBJ_disp_props_t disp{};
    EXPECT_EQ(UF_OBJ_ask_display_properties(face, &disp), 0);
    int colour = -1;
    for (int a = 0; s.attributes && a < s.attributes->count; ++a) {
      const ATTRIBUTE_ITEM& item = s.attributes->items[a];
      if (item.code == 1002 && item.nvalues >= 2) colour = item.values[1].i;
    }
    EXPECT_EQ(colour, dr_ug_colour(disp.color)) << i;
  }
  free_gco_block(&block);
  UF_PART_close_all();
  EXPECT_EQ(solids, 1);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Brep_round_trip, ::testing::Range(0, static_cast<int>(std::size(rows))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(rows[info.param].name); });

}  // namespace
