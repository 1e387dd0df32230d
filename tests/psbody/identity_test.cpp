// Identity and appearance attributes of kernel entities: the definitions,
// which entity gets which attribute with and without associativity and in
// identity-id mode, unique ids for a second kernel face of one source face,
// colours by their kind, the visual attribute lookup, and the trace lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "gco/records/topology.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/run_state.h"
#include "psbody/bodies/ps_identity.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

// Whether the saved kernel state holds an attribute of the definition on
// the owner with the integer value.
bool has_integer_attribute(int owner, int definition, int value) {
  const std::string text = kernel_save_text();
  return text.find(" attribute l2 " + std::to_string(owner) + " " + std::to_string(definition) + " i1 " +
                   std::to_string(value) + " ") != std::string::npos;
}

// Whether it holds any attribute of the definition on the owner.
bool has_attribute(int owner, int definition) {
  std::istringstream lines(kernel_save_text());
  const std::string key = " " + std::to_string(owner) + " " + std::to_string(definition) + " ";
  for (std::string line; std::getline(lines, line);)
    if (line.find(" attribute ") != std::string::npos && line.find(key) != std::string::npos) return true;
  return false;
}

class Identity : public Psbody_test {
 protected:
  void SetUp() override {
    Psbody_test::SetUp();
    cube = kernel_bodies::cube(0.1);
    ASSERT_TRUE(cube.ok()) << cube.error;
    face = block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, 0, 1, 1, 1), Slot_spec{.he_id = 101});
    second_face = block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, 0, 1, 1, 1), Slot_spec{.he_id = 101});
    const int no[2] = {-1, -1};
    edge = block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, 0, 0, no, no), Slot_spec{.he_id = 201});
    const double org[3] = {0, 0, 0};
    vertex = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, org, 0, 0, nullptr), Slot_spec{.he_id = 301});
  }
  void attach_all(int row = -1) {
    const Ps_system_attributes system = find_ps_system_attributes();
    attach_ps_face_attributes(block.block(), face, cube.faces[0], row, Ps_builder::solid, system);
    attach_ps_edge_attributes(block.block(), edge, cube.edges[0], row, Ps_builder::solid);
    attach_ps_vertex_attributes(block.block(), vertex, cube.vertices[0], Ps_builder::solid);
  }
  kernel_bodies::Made cube;
  Test_block block{8};
  int face = 0, second_face = 0, edge = 0, vertex = 0;
};

// Without associativity no identity attribute is attached, but both
// definitions are made ("VXL/HE_ID" and "JT_ENTITY_PROP").
TEST_F(Identity, no_identity_attributes_without_assoc) {
  ASSERT_EQ(define_ps_identity_attributes(), 0);
  EXPECT_GT(ps_identity_attribute_tag, 0);
  EXPECT_GT(ps_jt_property_attribute_tag, 0);
  EXPECT_NE(progress_text().find("created attr type def, tag = " + std::to_string(ps_jt_property_attribute_tag)),
            std::string::npos);
  attach_all();
  EXPECT_FALSE(has_attribute(cube.faces[0], ps_identity_attribute_tag));
  EXPECT_FALSE(has_attribute(cube.edges[0], ps_identity_attribute_tag));
  EXPECT_FALSE(has_attribute(cube.vertices[0], ps_jt_property_attribute_tag));
  // A second definition of the names is refused by the kernel silently.
  const std::string before = progress_text();
  define_ps_identity_attributes();
  EXPECT_EQ(progress_text(), before);
}

// With associativity and identity-id mode off: faces and edges get the
// identity alone, vertices the identity and the JT property.
TEST_F(Identity, assoc_gives_identities_and_the_vertex_its_jt_property) {
  run_settings.non_assoc = 0;
  define_ps_identity_attributes();
  attach_all();
  const int id = ps_identity_attribute_tag, jt = ps_jt_property_attribute_tag;
  EXPECT_TRUE(has_integer_attribute(cube.faces[0], id, 101));
  EXPECT_FALSE(has_attribute(cube.faces[0], jt));
  EXPECT_TRUE(has_integer_attribute(cube.edges[0], id, 201));
  EXPECT_FALSE(has_attribute(cube.edges[0], jt));
  EXPECT_TRUE(has_integer_attribute(cube.vertices[0], id, 301));
  EXPECT_TRUE(has_integer_attribute(cube.vertices[0], jt, 301));
}

// In identity-id mode a second kernel face of one source face gets the
// next unique id, written back into its slot; both carry the JT property;
// the identity is "XT_ENTITY_ID".
TEST_F(Identity, identity_id_mode_makes_second_uses_unique) {
  identity_id_mode = 1;
  He_id_row row;
  row.he_id = 7;
  row.nfaces = 1;
  row.faces.push_back(He_id_record{101, 0, 0, 0, {}});
  he_id_table.push_back(row);
  he_id_table.push_back(He_id_row{});  // the end of the table
  last_unique_he_id = 500;
  define_ps_identity_attributes();
  const int length = 12;
  int xt = 0, ifail = 0;
  ENDFNM(&length, "XT_ENTITY_ID", &xt, &ifail);
  EXPECT_EQ(xt, ps_identity_attribute_tag);
  const int r = find_identity_table_row(7);
  ASSERT_EQ(r, 0);
  EXPECT_EQ(find_identity_table_row(8), -1);
  const Ps_system_attributes system = find_ps_system_attributes();
  attach_ps_face_attributes(block.block(), face, cube.faces[0], r, Ps_builder::solid, system);
  attach_ps_face_attributes(block.block(), second_face, cube.faces[1], r, Ps_builder::solid, system);
  EXPECT_EQ(block[face].he_id, 101);
  EXPECT_EQ(block[second_face].he_id, 501);
  EXPECT_EQ(last_unique_he_id, 501);
  EXPECT_EQ(he_id_table[0].faces[0].ids, std::vector<int>{501});
  EXPECT_TRUE(has_integer_attribute(cube.faces[0], xt, 101));
  EXPECT_TRUE(has_integer_attribute(cube.faces[1], xt, 501));
  EXPECT_TRUE(has_integer_attribute(cube.faces[1], ps_jt_property_attribute_tag, 501));
  // Another kind is refused with its line and the id unchanged.
  EXPECT_EQ(unique_he_id(23, r, 101), 101);
  EXPECT_NE(progress_text().find("ERROR Incorrect type finding unique he_id for he_id 101"), std::string::npos);
}

// Colour kinds: a COLOUR whose first integer is 9 or 100 is an RGB colour
// and is attached; any other kind is not.  Opacity becomes translucency.
TEST_F(Identity, rgb_colours_and_translucency_on_faces) {
  const Ps_system_attributes system = find_ps_system_attributes();
  ASSERT_GT(system.colour, 0);
  for (int kind : {9, 100, 5}) {
    SCOPED_TRACE(kind);
    const int f = block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, 0, 1, 1, 1));
    block.add_ints(f, 1002, "COLOUR", {kind, 255 * 65536 + 51});
    const int target = cube.faces[kind == 9 ? 2 : kind == 100 ? 3 : 4];
    attach_ps_face_attributes(block.block(), f, target, -1, Ps_builder::solid, system);
    EXPECT_EQ(has_attribute(target, system.colour), kind != 5);
  }
  const int f = block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, 0, 1, 1, 1));
  block.add_reals(f, 99991006, "OPACITY", {64, 0.25});
  double value = 0;
  ASSERT_EQ(get_visual_attribute_real(block.block(), f, &value, 6), 0);
  EXPECT_EQ(value, 0.25);
  EXPECT_EQ(get_visual_attribute_real(block.block(), f, &value, 7), -1);
  EXPECT_EQ(get_visual_attribute_real(block.block(), f, &value, 5), -1);
  attach_ps_face_attributes(block.block(), f, cube.faces[5], -1, Ps_builder::solid, system);
  EXPECT_TRUE(has_attribute(cube.faces[5], system.translucency));
}

// The trace of a created entity: an entity-id label of 20 characters or
// more is written as an empty text.
TEST_F(Identity, created_entity_lines_and_long_labels) {
  progress_switches.write_ents = 1;
  entity_id_label = "CATIA id";
  log_ps_created_entity(5, 77, 9, 0, "plane");
  log_ps_created_entity(6, 78, 0, 0, "plane");
  log_ps_created_entity(7, 79, 3, 12, "pcurve");
  entity_id_label = "12345678901234567890";
  log_ps_created_entity(8, 80, 4, 0, "sheet body");
  const std::string text = progress_text();
  EXPECT_NE(text.find("INFO : gco id 5 CATIA id 77 Parasolids tag 9 "), std::string::npos);
  EXPECT_NE(text.find("    ent type plane"), std::string::npos);
  EXPECT_EQ(text.find("gco id 6 "), std::string::npos);
  EXPECT_NE(text.find("Error in Parasolids write on gco id 7 CATIA id 79 type pcurve"), std::string::npos);
  EXPECT_NE(text.find("INFO : gco id 8  80 Parasolids tag 4 "), std::string::npos);
}

}  // namespace
