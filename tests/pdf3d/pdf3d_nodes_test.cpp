// Assembly geometry nodes: loose geometry wrapped into instance/part
// pairs, the nodes per view of each exploded mode with their shared
// member sets, the nodes a view hides, and the names of nodes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/prep/entity_selection.h"
#include "pdf3d/prep/geometry_nodes.h"
#include "pdf3d/prep/model_access.h"
#include "tests/support/block_builder.h"
#include "tests/support/pdf3d/pdf3d_fixtures.h"

namespace {

struct Node_block {
  Node_block() {
    b.add(GCO_DESIGN, create_design(-1));
    model.block = b.block();
    model.options = &options;
  }
  int point() { return b.add(GCO_POINT, create_point_at(std::array<double, 3>{1, 2, 3}.data())); }
  int wire() { return b.add(GCO_STRING, create_string(-1)); }
  int solid() { return b.add(GCO_FCETSOL, create_fsol(0)); }
  int part(std::vector<int> members) {
    for (int m : members) b[m].header->usage = 'g';
    const int id = b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()));
    return id;
  }
  int ditto(int detail, char usage = 'n') {
    const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    return b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, t), {.usage = usage});
  }
  // A view showing every entity of the block so far except `hidden`.
  int view(const char* name, std::initializer_list<int> hidden) {
    double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    const int id = b.add(GCO_VIEW_3D, create_view_3d(VIEW_3D_MODE_AXES, name, o, x, y));
    b.add_view_mask(id, b.count(), hidden);
    return id;
  }
  int unmasked_view(const char* name) {
    double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    return b.add(GCO_VIEW_3D, create_view_3d(VIEW_3D_MODE_AXES, name, o, x, y));
  }
  std::string name(int id) { return model_tag_text(model, id); }
  int detail_of(int ditto) { return static_cast<DITTO*>(b[ditto].entity)->detail_id; }
  std::vector<int> members(int ditto) {
    const DETAIL* d = static_cast<DETAIL*>(b[detail_of(ditto)].entity);
    return std::vector<int>(d->member_ids, d->member_ids + d->num_ents);
  }
  // The ditto named so among the new nodes, or -1.
  int node(const std::string& wanted, int from) {
    for (int id = from; id < b.count(); ++id)
      if (model_type(model, id) == GCO_DITTO && name(id) == wanted) return id;
    return -1;
  }
  Test_block b;
  Pdf_options options;
  GcoModel model;
};

TEST(Pdf3d_nodes, APartWithoutInstancesGetsNoNodesUnlessForced) {
  for (int filter : {7, 8 | 7}) {
    Node_block n;
    n.options.views_geom_filter = filter;
    n.options.no_views = 1;
    const int s = n.solid();
    const int before = n.b.count();
    EXPECT_EQ(createAnyAssyGeomNodes(n.model), 1);
    EXPECT_EQ(n.b.count() > before, filter == 15) << filter;
    EXPECT_EQ(n.b[s].header->usage, filter == 15 ? 'g' : 'n');
  }
}

TEST(Pdf3d_nodes, LooseSolidsAndAnAssemblyPartsOwnGeometryGetNodes) {
  Node_block n;
  n.options.no_views = 1;
  n.b.add_text(0, 33300005, "FILENAME", "C:\\work\\car.CATProduct");
  const int leaf = n.part({n.point()});
  const int s3 = n.solid();
  const int child = n.ditto(leaf, 'g');
  const int assembly = n.part({child, s3});
  n.b.add_text(assembly, 1001, "TAG", "FRAME");
  const int top = n.ditto(assembly);
  const int s1 = n.solid(), s2 = n.solid();
  const int first_new = n.b.count();
  createAnyAssyGeomNodes(n.model);
  const int root = n.node("car.CATProduct_assy_geom", first_new);
  ASSERT_GE(root, 0);
  EXPECT_EQ(n.members(root), (std::vector<int>{s1, s2}));
  EXPECT_EQ(n.b[s1].header->usage, 'g');
  EXPECT_EQ(n.b[s2].header->usage, 'g');
  EXPECT_EQ(n.b[n.detail_of(root)].header->usage, 'g');
  EXPECT_EQ(n.b[root].he_id, 1);
  const int frame = n.node("FRAME_assy_geom", first_new);
  ASSERT_GE(frame, 0);
  EXPECT_EQ(n.members(frame), (std::vector<int>{s3}));
  const DETAIL* a = static_cast<DETAIL*>(n.b[assembly].entity);
  EXPECT_EQ(a->member_ids[a->num_ents - 1], frame);
  EXPECT_EQ(n.model.nodes.assembly_pairs, (std::vector<int>{top, frame}));
  EXPECT_EQ(n.node("_assy_geom", first_new), -1);
}

TEST(Pdf3d_nodes, ViewsShowingTheSameEntitiesShareOneDetail) {
  Node_block n;
  n.options.views_geom_exploded = 0;
  const int part = n.part({n.point()});
  const int instance = n.ditto(part);
  const int l1 = n.point(), l2 = n.point();
  n.b.add_empty();
  const int l3 = n.point();
  const int v1 = n.view("V1", {l3, instance});
  const int v2 = n.view("V2", {l3});
  const int v3 = n.view("V3", {l1, l2});
  const int v4 = n.unmasked_view("V4");
  const int first_new = n.b.count();
  createAnyAssyGeomNodes(n.model);
  const int n1 = n.node("V1_geom", first_new), n2 = n.node("V2_geom", first_new), n3 = n.node("V3_geom", first_new);
  const int all = n.node("all_geom", first_new);
  ASSERT_TRUE(n1 > 0 && n2 > 0 && n3 > 0 && all > 0);
  EXPECT_EQ(n.node("V4_geom", first_new), -1);
  EXPECT_EQ(n.detail_of(n1), n.detail_of(n2));
  EXPECT_NE(n.detail_of(n3), n.detail_of(n1));
  EXPECT_EQ(n.members(n1), (std::vector<int>{l1, l2}));
  EXPECT_EQ(n.members(n3), (std::vector<int>{l3}));  // the empty slot shifts no bit
  EXPECT_EQ(n.members(all), (std::vector<int>{l1, l2, l3}));
  EXPECT_EQ(n.model.nodes.views_without_visibility, (std::vector<int>{v4}));
  const int root = n.node("root_assy_geom", first_new);
  ASSERT_GT(root, 0);
  EXPECT_EQ(n.members(root), (std::vector<int>{n1, n2, n3, all}));
  EXPECT_EQ(n.b[l1].header->usage, 'g');
  std::vector<int> hidden;
  EXPECT_EQ(hide_geometry_components(n.model, v1, hidden), 4);
  EXPECT_EQ(hidden, (std::vector<int>{instance, n2, n3, all}));
  hidden.clear();
  hide_geometry_components(n.model, v3, hidden);
  EXPECT_EQ(hidden, (std::vector<int>{n1, n2, all}));
  (void)v2;
}

TEST(Pdf3d_nodes, ExplodedModesHideOtherViewsNodesAndHiddenEntities) {
  struct Case {
    int mode;
    std::vector<std::string> nodes;   // the nodes made, in order
    std::vector<std::string> hidden;  // what the first view hides
  };
  const Case cases[] = {
      {1, {"3DGeom-1", "Wireframe-2", "Wireframe-3", "Point-4", "root_assy_geom"}, {"Wireframe-3", "Point-4"}},
      {2, {"3DGeom-1", "Point-4", "V1_wireframe", "V2_wireframe", "all_wireframe", "root_assy_geom"},
       {"Point-4", "V2_wireframe", "all_wireframe"}},
      {3, {"3DGeom-1", "V1_wireframe", "V2_wireframe", "all_wireframe", "root_assy_geom"},
       {"V2_wireframe", "all_wireframe"}},
  };
  for (const Case& c : cases) {
    Node_block n;
    n.options.views_geom_exploded = c.mode;
    const int s = n.solid(), w1 = n.wire(), w2 = n.wire(), p = n.point();
    const int part = n.part({n.point()});
    n.ditto(part);
    const int v1 = n.view("V1", {w2, p});
    n.view("V2", {s, w1});
    const int first_new = n.b.count();
    createAnyAssyGeomNodes(n.model);
    std::vector<std::string> made;
    for (int id = first_new; id < n.b.count(); ++id)
      if (model_type(n.model, id) == GCO_DITTO) made.push_back(n.name(id));
    EXPECT_EQ(made, c.nodes) << c.mode;
    std::vector<int> hidden;
    hide_geometry_components(n.model, v1, hidden);
    std::vector<std::string> names;
    for (int id : hidden) names.push_back(n.name(id));
    EXPECT_EQ(names, c.hidden) << c.mode;
  }
}

TEST(Pdf3d_nodes, RootAndNodeNames) {
  struct Case {
    const char* file_name;  // FILENAME of the DESIGN, or null
    const char* gco_path;
    const char* root;
  };
  const Case cases[] = {
      {"C:\\models\\engine.CATProduct", "", "engine.CATProduct_assy_geom"},
      {"/data/pump.prt", "x.gco", "pump.prt_assy_geom"},
      {"C:\\models\\a", "", "C:\\models\\a_assy_geom"},
      {nullptr, "/tmp/gear.box.gco", "gear_assy_geom"},
      {nullptr, "", "root_assy_geom"},
  };
  for (const Case& c : cases) {
    Node_block n;
    if (c.file_name) n.b.add_text(0, 33300005, "FILENAME", c.file_name);
    n.model.gco_path = c.gco_path;
    EXPECT_EQ(root_node_name(n.model), c.root);
  }
  Node_block n;
  const int p = n.point(), w = n.wire(), s = n.solid();
  const int d = n.part({});
  EXPECT_EQ(geometry_node_name(n.model, p), "Point-1");
  EXPECT_EQ(geometry_node_name(n.model, w), "Wireframe-2");
  EXPECT_EQ(geometry_node_name(n.model, s), "3DGeom-3");
  EXPECT_EQ(geometry_node_name(n.model, d), "Geom-4");
  EXPECT_EQ(geometry_node_name(n.model, 99), "Node-99");
  EXPECT_EQ(node_display_name(n.model, d), "node-4");
  std::string name;
  EXPECT_FALSE(design_file_name(n.model, name, true));
  ASSERT_TRUE(design_file_name(n.model, name, false));
  EXPECT_EQ(name, "Unknown");
}

TEST(Pdf3d_nodes, OccurrencesCountEveryInstancePath) {
  Test_block b;
  const Pdf3d_assembly_ids ids = build_pdf3d_assembly(b);
  GcoModel model;
  model.block = b.block();
  EXPECT_EQ(count_detail_occurrences(model, ids.leaf), 2);
  EXPECT_EQ(count_detail_occurrences(model, ids.sub), 1);
  EXPECT_EQ(is_leaf_node(model, ids.leaf_1), 1);
  EXPECT_EQ(is_leaf_node(model, ids.sub_1), 0);
}

}  // namespace

namespace {

// The selections of the PRC writer's current part and of the model.
TEST(Pdf3d_selection, PartMembersByKindAndModelLevelIds) {
  Node_block n;
  const int s = n.solid(), w = n.wire(), hidden = n.wire(), p = n.point();
  const int b = n.b.add(GCO_BREPSOL, create_bsolid(0));
  n.b[hidden].header->visible = 'n';
  const int part = n.part({s, w, hidden, p, b});
  const int instance = n.ditto(part);
  const int loose = n.wire();
  std::vector<int> list;
  EXPECT_EQ(list_part_points(n.model, list), 0);  // no current part
  for (int current : {part, instance}) {
    n.model.current_id = current;
    list.clear();
    EXPECT_EQ(list_part_facetted_solids(n.model, list), 1);
    EXPECT_EQ(list, (std::vector<int>{s}));
    list.clear();
    EXPECT_EQ(list_part_solids(n.model, list), 1);
    EXPECT_EQ(list, (std::vector<int>{b}));
    list.clear();
    EXPECT_EQ(list_part_points(n.model, list), 1);
    list.clear();
    EXPECT_EQ(list_part_wireframe(n.model, list), 1);
    EXPECT_EQ(list, (std::vector<int>{w}));
  }
  n.options.invisible = 1;
  list.clear();
  EXPECT_EQ(list_part_wireframe(n.model, list), 2);
  list.clear();
  EXPECT_EQ(list_model_wireframe(n.model, list), 1);
  EXPECT_EQ(list, (std::vector<int>{loose}));
  // Part 0 on a block whose slot 0 is the DESIGN selects at model level.
  list.clear();
  EXPECT_EQ(getNamedTypeIds(n.model, list, 0, GCO_DITTO), 1);
  EXPECT_EQ(list, (std::vector<int>{instance}));
  // A member with a negative he_id is kept at part level, never at model level.
  n.b[w].he_id = -1;
  list.clear();
  getNamedTypeIds(n.model, list, part, GCO_STRING);
  EXPECT_EQ(list, (std::vector<int>{w, hidden}));
  n.b[loose].he_id = -1;
  list.clear();
  EXPECT_EQ(getNamedTypeIds(n.model, list, -1, GCO_STRING), 0);
  EXPECT_EQ(find_owning_detail(n.model, p), part);
  EXPECT_EQ(find_owning_detail(n.model, loose), -1);
  EXPECT_EQ(find_owning_detail(n.model, 999), -1);
}

TEST(Pdf3d_selection, DittoClosureTakesEachSubInstanceOnce) {
  Node_block n;
  const int leaf = n.part({n.point()});
  const int a = n.ditto(leaf, 'g'), b = n.ditto(leaf, 'g');
  const int sub = n.part({a, b});
  const int s1 = n.ditto(sub, 'g'), s2 = n.ditto(sub, 'g');
  const int top_part = n.part({s1, s2});
  const int top = n.ditto(top_part);
  std::vector<int> list;
  EXPECT_EQ(collect_ditto_closure(n.model, top, list), 5);
  EXPECT_EQ(list, (std::vector<int>{top, s1, a, b, s2}));
  std::vector<int> children;
  EXPECT_EQ(list_child_dittos(n.model, top, children), 1);
  EXPECT_EQ(children, (std::vector<int>{s1, s2}));
}

TEST(Pdf3d_selection, PointAttributesAfterAPosition) {
  Node_block n;
  const int p = n.point();
  n.b.add_reals(p, 241103, "FACET_POINT", {1, 2, 3});
  n.b.add_text(p, 0, "NOTE", "x");
  n.b.add_reals(p, 241103, "FACET_POINT", {4, 5, 6});
  double at[3];
  ASSERT_EQ(get_point_attribute(n.model, p, 0, at), 1);
  EXPECT_EQ(at[0], 1);
  ASSERT_EQ(get_point_attribute(n.model, p, 1, at), 1);
  EXPECT_EQ(at[0], 4);
  EXPECT_EQ(get_point_attribute(n.model, p, 2, at), 0);
}

}  // namespace
