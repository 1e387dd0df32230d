// The entity read loop: GCO blocks through the NX write leg and back
// through get_ug_gco, entity by entity; the walk over the type table and
// its order; the count's limits; the block grown when full; the GD&T
// relations resolved; the listing of LIST_ENTITIES.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/curves.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "nx/read/leg/entity_read_loop.h"
#include "nx/read/leg/read_driver.h"
#include "nx/read/services/feature_lists.h"
#include "nx/read/services/read_state.h"
#include "nx/read/structure/part_structure.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/nx_read/read_leg_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/nx_read/nx_read_round_trip.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr double pi = 3.14159265358979323846;
const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

int add_design(Test_block& b) { return b.add(GCO_DESIGN, create_design(900, "TEST", 'a', 0, 0, 1.0)); }

int add_point(Test_block& b, double x, double y, double z, const Slot_spec& spec = {}) {
  return b.add(GCO_POINT, create_point(POINT_MODE_VALUES, x, y, z), spec);
}

int add_string(Test_block& b, const std::vector<std::vector<double>>& points, const Slot_spec& spec = {}) {
  STRING* s = create_string(0);
  std::vector<double> xyz;
  for (const auto& p : points) xyz.insert(xyz.end(), p.begin(), p.end());
  modify_string(&s, STRING_MODIFY_APPEND, static_cast<int>(points.size()), xyz.data());
  return b.add(GCO_STRING, s, spec);
}

int add_arc(Test_block& b, double radius, double start, double end, const Slot_spec& spec = {}) {
  double centre[3] = {1, 2, 0};
  return b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, radius, start, end, identity), spec);
}

int add_conic(Test_block& b, char form, const Slot_spec& spec = {}) {
  double centre[3] = {-3, 1, 0};
  CONIC* c = nullptr;
  if (form == 'e') c = create_conic(CONIC_MODE_ELLIPSE, centre, 0.3, 4.0, 2.0, 0.0, 4.0, identity);
  else if (form == 'h') c = create_conic(CONIC_MODE_HYPERBOLA, centre, 0.0, 2.0, 1.0, -0.8, 0.6, identity);
  else c = create_conic(CONIC_MODE_PARABOLA, centre, 0.0, 1.5, -2.0, 3.0, identity);
  return b.add(GCO_CONIC, c, spec);
}

int add_spline(Test_block& b, bool rational, bool trimmed, const Slot_spec& spec = {}) {
  const std::vector<std::vector<double>> poles = {
      {0, 0, 0, 1}, {1, 2, 0, rational ? 2.0 : 1.0}, {3, 2, 1, 1}, {4, 0, 1, rational ? 0.5 : 1.0}, {6, 1, 0, 1}};
  const std::vector<double> knots = {0, 0, 0.8, 1.4, 2, 2};
  PCURVE* c = curve_fixtures::nurbs_pcurve(2, poles, knots, {0, 0, 0}, trimmed ? 1 : 0,
                                           trimmed ? std::vector<double>{0.25, 1.75} : std::vector<double>{0, 0},
                                           rational ? 1 : 0);
  return b.add(GCO_PCURVE, c, spec);
}

int add_plane(Test_block& b, double a, double bb, double c, double d, const Slot_spec& spec = {}) {
  const double len = std::sqrt(a * a + bb * bb + c * c);
  a /= len, bb /= len, c /= len;
  double org[3] = {-d * a, -d * bb, -d * c};
  double u[3] = {bb, -a, 0};
  if (std::fabs(a) < 1e-9 && std::fabs(bb) < 1e-9) u[0] = 1, u[1] = 0;
  const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1]);
  u[0] /= ul, u[1] /= ul;
  double v[3] = {bb * u[2] - c * u[1], c * u[0] - a * u[2], a * u[1] - bb * u[0]};
  return b.add(GCO_PLANE, create_plane(2500, a, bb, c, d, org, u, v), spec);
}

class Read_loop : public Read_leg_test {
 protected:
  void TearDown() override {
    nxrd::close(r);
    Read_leg_test::TearDown();
  }
  nxrd::Result r;
};

// The wireframe kinds through the write leg and back, paired by NX tag.
TEST_F(Read_loop, WireframeBackEntityByEntity) {
  Test_block b;
  add_design(b);
  const int named = add_point(b, 1, 2, 3);
  b.add_text(named, 1001, "TAG", "FIRST POINT", 'k');
  b.add_ints(named, 1002, "COLOUR", {1, 3}, 'k');
  add_point(b, -4, 5.5, 1e-3, Slot_spec{256});
  add_string(b, {{0, 0, 0}, {10, 0, 0}}, Slot_spec{1});
  add_string(b, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 2}});
  add_arc(b, 1.5, 0, 2 * pi);
  add_arc(b, 2.5, 5.0, 5.0 + 2 * pi - 0.5);
  add_arc(b, 0.75, 1.0, 2.0, Slot_spec{256});
  add_conic(b, 'e');
  add_conic(b, 'p');
  add_conic(b, 'h');
  add_spline(b, false, false);
  add_spline(b, true, false);
  add_spline(b, false, true);
  add_plane(b, 0, 0, 1, -4);
  add_plane(b, 1, 1, 0, 2.5);
  const int written = b.count();
  ASSERT_GT(nxrd::write_and_read(*b.block(), temp_path("wire.prt"), r), 0);
  for (const std::string& d : nxrd::compare(*b.block(), r)) ADD_FAILURE() << d;
  // Every written entity has its read entity, after the DESIGN.
  EXPECT_EQ(static_cast<int>(r.read_of.size()), written - 1);
  EXPECT_EQ(r.count, r.read.num_ents);
  EXPECT_EQ(run_read_error_flag, 0);
}

// Attributes of every type and an axis system through the write leg and
// back (write_attrs_all, read_attrs).
TEST_F(Read_loop, AttributesAndAxisSystemsBack) {
  run_settings.nx_writer.write_attrs = 2;
  run_settings.nx_reader.read_attrs = 1;
  Test_block b;
  add_design(b);
  const int p = add_point(b, 1, 1, 1);
  b.add_ints(p, 0, "COUNT", {7});
  b.add_reals(p, 0, "LENGTH", {2.5});
  b.add_text(p, 0, "MATERIAL", "STEEL");
  const int q = add_string(b, {{0, 0, 0}, {0, 3, 0}}, Slot_spec{12});
  b.add_text(q, 0, "NOTE", "a line");
  const double m[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const int axes = b.add(GCO_ESPACE, create_espace(ESPACE_MODE_VALUES, "AXES", 5.0, 6.0, 7.0, 1.0, 1.0, 1.0, m));
  ASSERT_GT(nxrd::write_and_read(*b.block(), temp_path("attrs.prt"), r), 0);
  for (const std::string& d : nxrd::compare(*b.block(), r)) ADD_FAILURE() << d;
  // The attributes did reach the part, so that the comparison holds them.
  ASSERT_TRUE(r.written.by_slot.count(p));
  int count = 0;
  ASSERT_EQ(UF_ATTR_count_attributes(r.written.by_slot[p].tag, UF_ATTR_any, &count), 0);
  EXPECT_GE(count, 3);
  ASSERT_TRUE(r.read_of.count(axes));
  EXPECT_EQ(gco_dispatch_type(r.read.gco_data[r.read_of[axes]].header->entity_type), GCO_ESPACE);
}

// The read follows the type table: points, lines, arcs, conics, splines,
// planes, whatever order the part holds them in.
TEST_F(Read_loop, TheReadFollowsTheTypeTable) {
  Test_block b;
  add_design(b);
  add_plane(b, 0, 0, 1, 0);
  add_spline(b, false, false);
  add_conic(b, 'e');
  add_arc(b, 1, 0, 1);
  add_string(b, {{0, 0, 0}, {1, 0, 0}});
  add_point(b, 0, 0, 0);
  ASSERT_EQ(nxrd::write_and_read(*b.block(), temp_path("order.prt"), r), 7) << progress_text();
  const int expected[] = {GCO_DESIGN, GCO_POINT, GCO_STRING, GCO_CONIC, GCO_CONIC, GCO_PCURVE, GCO_PLANE};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(gco_dispatch_type(r.read.gco_data[i].header->entity_type), expected[i]) << i;
}

TEST_F(Read_loop, EntityMasksAndLayersLeaveObjectsOut) {
  Test_block b;
  add_design(b);
  add_point(b, 0, 0, 0, Slot_spec{3});
  add_point(b, 1, 0, 0, Slot_spec{4});
  add_string(b, {{0, 0, 0}, {1, 0, 0}}, Slot_spec{3});
  // A mask file: points off, layer 4 off.
  entity_masks.mask_file = 1;
  entity_masks.classes[MASK_POINT] = 0;
  entity_masks.layers[4] = 0;
  run_settings.nx_reader.part_layers = 0;
  ASSERT_EQ(nxrd::write_and_read(*b.block(), temp_path("masks.prt"), r), 2);
  EXPECT_EQ(gco_dispatch_type(r.read.gco_data[1].header->entity_type), GCO_STRING);
  nxrd::close(r);
  entity_masks.classes[MASK_POINT] = 1;
  ASSERT_EQ(nxrd::write_and_read(*b.block(), temp_path("masks2.prt"), r), 3);
  for (int i = 1; i < r.read.num_ents; ++i) EXPECT_EQ(r.read.gco_data[i].header->layer_number, 3);
}

TEST_F(Read_loop, ListEntitiesSummary) {
  const std::string file = point_part("listed", 4);
  const struct {
    const char* value;
    bool listed;
  } cases[] = {{"", true}, {"1", true}, {"x1", false}, {nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    Scoped_env env;
    if (c.value) env.set("LIST_ENTITIES", c.value);
    else env.unset("LIST_ENTITIES");
    const std::size_t before = progress_text().size();
    GCO_block_struct block{nullptr, 0, 0, 5};
    ASSERT_EQ(get_ug_gco(file.c_str(), &block), 5);
    free_gco_block(&block);
    const std::string text = progress_text().substr(before);
    const bool listed = text.find(" List of entities in UG part (") != std::string::npos;
    EXPECT_EQ(listed, c.listed) << text;
    if (c.listed) {
      EXPECT_NE(text.find("  Points       - 4\n"), std::string::npos) << text;
      EXPECT_EQ(text.find("  Lines        -"), std::string::npos) << text;
    }
  }
}

class Read_loop_part : public Read_leg_test {
 protected:
  // Opens the part in a session (kept for the test).
  void open(const std::string& file) {
    ASSERT_EQ(UF_initialize(), 0);
    tag_t part = NULL_TAG;
    UF_PART_load_status_t load{};
    ASSERT_EQ(UF_PART_open(file.c_str(), &part, &load), 0);
    UF_PART_free_load_status(&load);
    reset_entity_masks();
  }
};

// A count starts at the first entry of the table even after a walk that
// stopped in the middle of it.
TEST_F(Read_loop_part, EachCountStartsAtTheFirstEntry) {
  std::string file;
  new_part("walk", UF_PART_METRIC, &file);
  for (int i = 0; i < 3; ++i) {
    const double p[3] = {1.0 * i, 0, 0};
    tag_t point = NULL_TAG;
    ASSERT_EQ(UF_CURVE_create_point(p, &point), 0);
  }
  UF_CURVE_line_t line{{0, 0, 0}, {1, 1, 1}};
  tag_t l = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&line, &l), 0);
  save_and_end();
  open(file);
  // A walk stopped at the line, past the points.
  tag_t object = NULL_TAG;
  int type = 0, subtype = 0, layer = 0, shown = 0, end = 0, error = 0;
  for (int k = 0; k < 4; ++k) next_ug_entity(object, &object, &type, &subtype, &layer, &shown, &end, &error);
  EXPECT_EQ(type, UF_line_type);
  EXPECT_GT(ug_entity_walk_position(), 0);
  std::vector<tag_t> list;
  int count = 0, solids = 0;
  EXPECT_EQ(count_ents_ug(&list, &count, &solids), 4);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(ug_entity_walk_position(), 0);
  // Run to the end, the walk is back at the first entry.
  EXPECT_EQ(count_ents_ug(&list, &count, &solids), 4);
}

TEST_F(Read_loop_part, TheCountStopsAtItsLimit) {
  const std::string file = point_part("limit", 6);
  open(file);
  nx_count_limit = 5;
  std::vector<tag_t> list;
  int count = 0, solids = 0;
  EXPECT_EQ(count_ents_ug(&list, &count, &solids), -1);
  EXPECT_EQ(count, 5);
  EXPECT_NE(progress_text().find("Error - maximum number of entities exceeded \n"), std::string::npos);
  nx_count_limit = 6;
  EXPECT_EQ(count_ents_ug(&list, &count, &solids), 6);
}

// A block that is full grows for the objects left; a growth that fails
// stops the read with the limit message and an error.
TEST_F(Read_loop_part, AFullBlockGrows) {
  const std::string file = point_part("grow", 40);
  open(file);
  std::vector<tag_t> list;
  int count = 0, solids = 0;
  ASSERT_EQ(count_ents_ug(&list, &count, &solids), 40);
  GCO_block_struct block{nullptr, 0, 0, 5};
  grow_gco_block(&block, 3, 0, nullptr);
  int n = 1;
  EXPECT_EQ(read_ug_gco(&block, &n, list.data(), count, "grow.prt"), 41);
  EXPECT_EQ(block.num_ents, 41);
  EXPECT_GE(block.n_alloc, 41);
  for (int i = 1; i < 41; ++i) EXPECT_EQ(gco_dispatch_type(block.gco_data[i].header->entity_type), GCO_POINT);
  EXPECT_EQ(run_read_error_flag, 0);
  free_gco_block(&block);

  grow_gco_block(&block, 3, 0, nullptr);
  n = 1;
  gco_alloc_fail_after(0, 1000000);
  const int got = read_ug_gco(&block, &n, list.data(), count, "grow.prt");
  gco_alloc_faults_off();
  EXPECT_LT(got, 41);
  EXPECT_NE(progress_text().find("Error - limitting number of entity reads for this part reached\n"),
            std::string::npos);
  EXPECT_EQ(progress_text().find("Please contact"), std::string::npos);
  EXPECT_EQ(run_read_error_flag, 1);
  free_gco_block(&block);
}

// GD&T features are no displayed objects: their colour 0 is no colour of
// their own. The read asks no colour for them (no error line, no error
// flag), and every object of the part read keeps its colour.
TEST_F(Read_loop_part, GdtFeaturesAskNoColour) {
  open(std::string(GCV_TEST_DATA_DIR) + "/nxopen/pmi/objects.prt");
  tag_t part = UF_PART_ask_display_part();
  int features = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, 251, &o) == 0 && o != NULL_TAG;) ++features;
  ASSERT_GT(features, 0);
  std::vector<tag_t> list;
  int count = 0, solids = 0;
  ASSERT_GT(count_ents_ug(&list, &count, &solids), 0);
  int listed = 0;
  for (int k = 0; k < count; ++k) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(list[static_cast<std::size_t>(k)], &type, &subtype);
    if (type == 251) ++listed;
  }
  ASSERT_EQ(listed, features);
  GCO_block_struct block{nullptr, 0, 0, 5};
  grow_gco_block(&block, 3, 0, nullptr);
  int n = 1;
  const int end = read_ug_gco(&block, &n, list.data(), count, "objects.prt");
  ASSERT_GT(end, 1) << progress_text();
  const std::string text = progress_text();
  EXPECT_EQ(text.find("Asking Colour"), std::string::npos) << text;
  EXPECT_EQ(run_read_error_flag, 0);
  int curves = 0;
  for (int i = 1; i < block.num_ents; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    if (!s.header || !s.entity || s.header->usage != 'n') continue;
    const int kind = gco_dispatch_type(s.header->entity_type);
    if (kind == GCO_STRING || kind == GCO_CONIC) ++curves;
    int index = -1;
    EXPECT_EQ(find_attribute_index(block.gco_data, i, 1002, &index), 0) << i << " kind " << kind;  // COLOUR
  }
  EXPECT_GT(curves, 0);
  free_gco_block(&block);
}

// GD&T relations and datum references name NX objects: they become the
// gco ids of the slots read from them; one that no slot carries is dropped.
TEST_F(Read_loop_part, GdtRelationsAndDatumsResolved) {
  Test_block b;
  add_design(b);
  const int point = add_point(b, 0, 0, 0, Slot_spec{1, 'm', 'n', 'y', 'y', 501});
  b.add(GCO_FACE, nullptr, Slot_spec{1, 'm', 'n', 'y', 'y', 502});
  DIMENSION2* d = create_dimension2(0);
  d->ndatum = 3;
  d->datum = static_cast<Gco_dim_datum**>(gco_calloc(3, sizeof(Gco_dim_datum*)));
  const int datum_tags[3] = {502, 999, 501};
  for (int k = 0; k < 3; ++k) {
    d->datum[k] = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
    d->datum[k]->he_id = datum_tags[k];
  }
  const int dim = b.add(GCO_DIMENSION2, d, Slot_spec{1, 'm', 'n', 'y', 'y', 700});
  b.set_relations(dim, {{'r', 1022, 501}, {'r', 1026, 888}, {'r', 5, 77}});
  run_settings.nx_reader.pmi_read = 1;
  resolve_gdt_relations_from(b.block(), 1);
  const RELATIONS* rel = b[dim].relations;
  ASSERT_EQ(rel->count, 2);
  EXPECT_EQ(rel->items[0].id, point);
  EXPECT_EQ(rel->items[1].code, 5);
  EXPECT_EQ(rel->items[1].id, 77);
  ASSERT_EQ(d->ndatum, 2);
  EXPECT_EQ(d->datum[0]->he_id, 2);
  EXPECT_EQ(d->datum[1]->he_id, point);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error - Cannot find GD+T Relationship - UG tag 888\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Error - No associativity found for datum id (UG tag 999"), std::string::npos) << text;
  EXPECT_EQ(run_read_error_flag, 1);
  // The face datum is marked on the dimension.
  int index = -1;
  EXPECT_EQ(find_attribute_index(b.slots(), dim, 8884, &index), 0);
}

TEST_F(Read_loop_part, FeatureRoutesOfBodies) {
  Feature_process_list records[3] = {};
  records[0] = Feature_process_list{-11, 5, nullptr, {}, 0, 0, 0, 1, 1, 0, 0, 0, 0, &records[1]};
  records[1] = Feature_process_list{12, 2, nullptr, {}, 0, 0, 0, 1, 1, 0, 1, 0, 0, &records[2]};
  records[2] = Feature_process_list{13, 4, nullptr, {}, 0, 0, 0, 0, 0, 2, 0, 1, 0, nullptr};
  EXPECT_EQ(feature_route_of_body(11, records), 1);   // 5 - 1 - 1 features left
  EXPECT_EQ(feature_route_of_body(12, records), 0);   // nothing left
  EXPECT_EQ(feature_route_of_body(13, records), 0);   // unsupported referenced features
  EXPECT_EQ(feature_route_of_body(14, records), -1);  // no record
  int status = 9;
  EXPECT_EQ(feature_status_of_body(12, &status, records), -2);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(feature_status_of_body(13, &status, records), -1);
  EXPECT_EQ(feature_status_of_body(11, &status, records), 0);
  mark_feature_failed(13, records);
  EXPECT_EQ(records[2].status, -99);
  tag_t* tags = nullptr;
  int count = 0, capacity = 0;
  for (int i = 0; i < 150; ++i) ASSERT_EQ(append_tag(static_cast<tag_t>(i + 1), &tags, &count, &capacity), 0);
  EXPECT_EQ(count, 150);
  EXPECT_EQ(capacity, 200);
  EXPECT_EQ(tags[149], 150u);
  gco_free(tags);
}

}  // namespace

namespace {

// A body read for a component part is recorded in the part structure:
// the node of its reference set takes the body and the slots it filled; a
// body of the run's own part is not taken by the node.
TEST_F(Read_loop_part, ABodyOfAComponentPartIsRecordedInThePartStructure) {
  std::string file;
  new_part("holder", UF_PART_METRIC, &file);
  const double corner[3] = {0, 0, 0};
  char a[] = "1", b[] = "2", c[] = "3";
  char* lengths[3] = {a, b, c};
  tag_t feature = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &feature), 0);
  save_and_end();
  open(file);
  std::vector<tag_t> list;
  int count = 0, solids = 0;
  ASSERT_GT(count_ents_ug(&list, &count, &solids), 0);
  ASSERT_EQ(solids, 1);
  for (const bool own_part : {false, true}) {
    SCOPED_TRACE(own_part ? "the run's part" : "a component part");
    free_part_structure();
    set_part_structure_input(own_part ? "holder.prt" : "top.prt");
    // The walk's node of the part, used whole.
    part_structure().push_back(Part_struct_node{"holder.prt", "None", -1, -1, -1, -1});
    GCO_block_struct block{nullptr, 0, 0, 5};
    grow_gco_block(&block, 50, 0, nullptr);
    int n = 1;
    const int end = read_ug_gco(&block, &n, list.data(), count, "holder.prt");
    ASSERT_GT(end, 1) << progress_text();
    int solid = -1;
    for (int i = 1; i < block.num_ents; ++i)
      if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_BREPSOL) solid = i;
    ASSERT_GT(solid, 0);
    const Part_struct_node& node = part_structure().front();
    EXPECT_EQ(part_structure().size(), 1u);
    // The node of the body's set (a body in none: "None") holds its slots
    // either way; only a component's body is the node's.
    EXPECT_EQ(node.body_tag, own_part ? -1 : block.gco_data[solid].he_id);
    EXPECT_EQ(node.start_ngco, 1);
    EXPECT_EQ(node.end_ngco, block.num_ents);
    EXPECT_LE(node.start_ngco, solid);
    free_gco_block(&block);
  }
  free_part_structure();
  set_part_structure_input("");
}

}  // namespace
