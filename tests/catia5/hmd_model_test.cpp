// The harness model: when wires share a template, segment ends a node,
// nodes a mount frame and links a geometry; the quaternion of a rotation.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "catia5/electrical/hmd_model.h"
#include "gco/model/gco_alloc.h"
#include "tests/support/catia5/hmd_sample.h"
#include "tests/support/test_env.h"

namespace {

class Hmd_model_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    hmd_component_list_init(&components);
    hmd_topology_init(&topology);
  }
  void TearDown() override {
    hmd_topology_free(&topology);
    hmd_component_list_free(&components);
    Gcv_test::TearDown();
  }
  const char* add_wire(const char* name, const char* class_name, const char* section, double inner, double outer,
                       double density = hmd_wire_length_density) {
    return hmd_add_component(&components, name, class_name, section, inner, outer, hmd_wire_mode, density,
                             hmd_wire_bending, hmd_wire_tensile, hmd_wire_torsional);
  }
  Hmd_component_list components;
  Hmd_topology topology;
};

const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double quarter_z[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};

TEST_F(Hmd_model_test, WiresShareATemplateByClassSectionAndRadii) {
  struct Wire {
    const char* name;
    const char* class_name;
    const char* section;
    double inner, outer, density;
    const char* template_id;
  };
  const Wire wires[] = {
      {"W1", "simple", "circular", 0.0, 1.5, 0.05, "ID_WireOcc_1"},
      {"W2", "simple", "circular", 0.0, 1.5, 0.9, "ID_WireOcc_1"},  // properties are not compared
      {"W3", "simple", "circular", 0.0, 2.0, 0.05, "ID_WireOcc_2"},
      {"W4", "simple", "circular", 0.0, 1.5 + 1e-12, 0.05, "ID_WireOcc_3"},  // radii exactly
      {"W5", "simple", "oval", 0.0, 1.5, 0.05, "ID_WireOcc_4"},
      {"W6", "twisted", "circular", 0.0, 1.5, 0.05, "ID_WireOcc_5"},
      {"W7", "simple", "circular", 0.2, 1.5, 0.05, "ID_WireOcc_6"},
      {"W8", "simple", "circular", 0.0, 2.0, 0.05, "ID_WireOcc_2"},
  };
  int n = 0;
  for (const Wire& w : wires) {
    SCOPED_TRACE(w.name);
    const char* id = add_wire(w.name, w.class_name, w.section, w.inner, w.outer, w.density);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(std::string(id), "ID_Wire_" + std::to_string(++n));
    EXPECT_STREQ(components.tail->template_id, w.template_id);
    EXPECT_STREQ(components.tail->name, w.name);
  }
  EXPECT_EQ(components.count, 8);
  EXPECT_EQ(components.templates.count, 6);
  const Hmd_component_template* first = components.templates.head;
  EXPECT_STREQ(first->name, "W1");  // the first wire's name and properties stay
  EXPECT_EQ(first->length_density, 0.05);
  EXPECT_STREQ(first->mode, "effective");
  EXPECT_EQ(first->torsional_stiffness, 1.49e-6);
  EXPECT_EQ(components.head->template_id, first->id);  // the template's own text
}

TEST_F(Hmd_model_test, GeometryFilesAreListedOnce) {
  const char* a = hmd_find_geometry(&topology.geometries, "CLIP.jt", "first");
  const char* b = hmd_find_geometry(&topology.geometries, "CONN.jt", nullptr);
  const char* c = hmd_find_geometry(&topology.geometries, "CLIP.jt", "second");
  const char* d = hmd_find_geometry(&topology.geometries, nullptr, "none");
  const char* e = hmd_find_geometry(&topology.geometries, nullptr, "other");
  EXPECT_STREQ(a, "ID_Geometry_1");
  EXPECT_STREQ(b, "ID_Geometry_2");
  EXPECT_EQ(a, c);
  EXPECT_STREQ(d, "ID_Geometry_3");
  EXPECT_EQ(d, e);
  EXPECT_EQ(topology.geometries.count, 3);
  EXPECT_STREQ(topology.geometries.head->description, "first");
  EXPECT_EQ(topology.geometries.head->next->description, nullptr);
}

TEST_F(Hmd_model_test, SegmentEndsShareANodeCloserThanATenThousandth) {
  struct Case {
    double dx;
    int nodes;
  };
  for (const Case& c : {Case{0.00005, 1}, Case{0.0002, 2}, Case{0.0, 1}, Case{0.0001, 2}}) {
    SCOPED_TRACE(c.dx);
    Hmd_node_list nodes{};
    double placement[12];
    hmd_identity_at(0, 20, 30, placement);
    const char* frame = nullptr;
    ASSERT_STREQ(hmd_add_node(&nodes, "P1", hmd_node_type, placement, &frame), "ID_Node_1");
    EXPECT_STREQ(frame, "ID_Mount_Frame_1");
    const CATMathPoint point(c.dx, 20, 30);
    const int found = hmd_find_node_at(&nodes, &point);
    if (c.nodes == 1) {
      EXPECT_EQ(found, 1);
      EXPECT_EQ(nodes.cursor, nodes.head);
    } else {
      EXPECT_EQ(found, 0);
      EXPECT_EQ(nodes.cursor, nullptr);
      hmd_identity_at(point.GetX(), point.GetY(), point.GetZ(), placement);
      EXPECT_STREQ(hmd_add_node(&nodes, "P2", hmd_node_type, placement, nullptr), "ID_Node_2");
    }
    EXPECT_EQ(nodes.count, c.nodes);
    Hmd_topology owner{};
    owner.nodes = nodes;
    hmd_topology_free(&owner);
  }
}

TEST_F(Hmd_model_test, AMissingPointIsTheOrigin) {
  double placement[12];
  hmd_identity_at(1, 0, 0, placement);
  hmd_add_node(&topology.nodes, "A", hmd_node_type, placement, nullptr);
  EXPECT_EQ(hmd_find_node_at(&topology.nodes, nullptr), 0);
  hmd_identity_at(0, 0, 0.00001, placement);
  hmd_add_node(&topology.nodes, "B", hmd_node_type, placement, nullptr);
  EXPECT_EQ(hmd_find_node_at(&topology.nodes, nullptr), 1);
  EXPECT_STREQ(topology.nodes.cursor->id, "ID_Node_2");
}

TEST_F(Hmd_model_test, ANewNodeTakesThePlacementAndItsFirstMountFrame) {
  const double m[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  double placement[12];
  hmd_placement(m, 4, 5, 6, placement);
  const char* frame = nullptr;
  hmd_add_node(&topology.nodes, "Splice & co", "constrained", placement, &frame);
  const Hmd_node* node = topology.nodes.head;
  EXPECT_STREQ(node->name, "Splice & co");
  EXPECT_STREQ(node->type, "constrained");
  EXPECT_EQ(node->linked_geometry_id, nullptr);
  EXPECT_EQ(node->rotation_form, 1);
  EXPECT_EQ(0, std::memcmp(node->matrix, m, sizeof m));
  EXPECT_EQ(node->position[0], 4);
  EXPECT_EQ(node->position[2], 6);
  const Hmd_mount_frame* f = node->mount_frames.head;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(frame, f->id);
  EXPECT_STREQ(f->name, "ID_Mount_Frame_1 on Splice & co");
  EXPECT_EQ(f->rotational_constraint, 4);
  EXPECT_EQ(f->longitudinal_clamping, 1);
  EXPECT_EQ(f->rotation_form, 1);
  EXPECT_EQ(0, std::memcmp(f->matrix, m, sizeof m));
  EXPECT_EQ(f->position[1], 5);

  hmd_add_node(&topology.nodes, nullptr, nullptr, placement, nullptr);
  EXPECT_EQ(topology.nodes.tail->name, nullptr);
  EXPECT_EQ(topology.nodes.tail->mount_frames.head->name, nullptr);
}

TEST_F(Hmd_model_test, MountFramesAreReusedByOrientationAlone) {
  double placement[12];
  hmd_identity_at(0, 0, 0, placement);
  const char* first = nullptr;
  hmd_add_node(&topology.nodes, "N", hmd_node_type, placement, &first);
  Hmd_node* node = topology.nodes.head;
  Hmd_mount_frame_list* frames = &node->mount_frames;

  hmd_identity_at(30, -4, 2, placement);  // same orientation, elsewhere
  EXPECT_EQ(hmd_find_mount_frame(frames, node->name, placement), first);
  const double nearly[9] = {1, 0.00009, 0, -0.00009, 1, 0, 0, 0, 0.99991};
  hmd_placement(nearly, 0, 0, 0, placement);
  EXPECT_EQ(hmd_find_mount_frame(frames, node->name, placement), first);

  hmd_placement(quarter_z, 7, 8, 9, placement);
  const char* turned = hmd_find_mount_frame(frames, node->name, placement);
  EXPECT_STREQ(turned, "ID_Mount_Frame_2");
  EXPECT_STREQ(frames->tail->name, "ID_Mount_Frame_2 on N");
  EXPECT_EQ(frames->tail->position[0], 7);
  hmd_placement(quarter_z, 0, 0, 0, placement);
  EXPECT_EQ(hmd_find_mount_frame(frames, node->name, placement), turned);

  const double off[9] = {1, 0.0001, 0, 0, 1, 0, 0, 0, 1};
  hmd_placement(off, 0, 0, 0, placement);
  EXPECT_STREQ(hmd_find_mount_frame(frames, node->name, placement), "ID_Mount_Frame_3");

  // A placement that cannot be inverted matches no mount frame.
  const double flat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  hmd_placement(flat, 0, 0, 0, placement);
  EXPECT_STREQ(hmd_find_mount_frame(frames, node->name, placement), "ID_Mount_Frame_4");
  EXPECT_STREQ(hmd_find_mount_frame(frames, node->name, placement), "ID_Mount_Frame_5");
  EXPECT_EQ(frames->count, 5);

  // Numbering restarts for every node.
  const char* other = nullptr;
  hmd_identity_at(500, 0, 0, placement);
  hmd_add_node(&topology.nodes, "M", hmd_node_type, placement, &other);
  EXPECT_STREQ(other, "ID_Mount_Frame_1");
}

TEST_F(Hmd_model_test, GeometryIsLinkedToAFreeNodeWithTheTransformedOffset) {
  double placement[12];
  hmd_identity_at(100, 50, 0, placement);
  hmd_add_node(&topology.nodes, "End", hmd_node_type, placement, nullptr);
  // R rows (0 1 0), (-1 0 0), (0 0 1); T (110, 40, 3): R (T - P) = (-10, -10, 3).
  const double coefficients[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 110, 40, 3};
  const CATMathPoint point(100, 50.00003, 0);
  EXPECT_STREQ(hmd_link_geometry_at(&topology.nodes, &point, coefficients, "ID_Geometry_1"), "ID_Node_1");
  const Hmd_node* node = topology.nodes.head;
  EXPECT_STREQ(node->linked_geometry_id, "ID_Geometry_1");
  EXPECT_EQ(node->linked_offset[0], -10);
  EXPECT_EQ(node->linked_offset[1], -10);
  EXPECT_EQ(node->linked_offset[2], 3);
  EXPECT_EQ(0, std::memcmp(node->matrix, identity, sizeof identity));  // orientation kept
  EXPECT_STREQ(node->name, "End");

  // A linked node keeps its first link; no node at the point gives none.
  EXPECT_EQ(hmd_link_geometry_at(&topology.nodes, &point, coefficients, "ID_Geometry_2"), nullptr);
  EXPECT_STREQ(node->linked_geometry_id, "ID_Geometry_1");
  const CATMathPoint elsewhere(0, 0, 0);
  EXPECT_EQ(hmd_link_geometry_at(&topology.nodes, &elsewhere, coefficients, "ID_Geometry_2"), nullptr);
}

TEST_F(Hmd_model_test, ASupportRenamesAFreeNodeAndTakesTheTransposedMatrix) {
  double placement[12];
  hmd_identity_at(1, 2, 3, placement);
  hmd_add_node(&topology.nodes, "Start", hmd_node_type, placement, nullptr);
  hmd_identity_at(9, 9, 9, placement);
  hmd_add_node(&topology.nodes, "Other", hmd_node_type, placement, nullptr);
  // R rows (0 0 1), (1 0 0), (0 1 0); T - P = (4, 5, 6): R (T - P) = (6, 4, 5).
  const double coefficients[12] = {0, 0, 1, 1, 0, 0, 0, 1, 0, 5, 7, 9};
  hmd_link_support(&topology.nodes, "ID_Node_1", "Clip.1", "ID_Geometry_1", coefficients);
  const Hmd_node* node = topology.nodes.head;
  EXPECT_STREQ(node->name, "Clip.1");
  EXPECT_STREQ(node->linked_geometry_id, "ID_Geometry_1");
  const double transposed[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  EXPECT_EQ(0, std::memcmp(node->matrix, transposed, sizeof transposed));
  EXPECT_EQ(node->linked_offset[0], 6);
  EXPECT_EQ(node->linked_offset[1], 4);
  EXPECT_EQ(node->linked_offset[2], 5);
  EXPECT_EQ(node->next->linked_geometry_id, nullptr);

  // Linked already, or no node of that id: nothing changes.
  const double other[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  hmd_link_support(&topology.nodes, "ID_Node_1", "Clip.2", "ID_Geometry_2", other);
  EXPECT_STREQ(node->name, "Clip.1");
  EXPECT_EQ(0, std::memcmp(node->matrix, transposed, sizeof transposed));
  hmd_link_support(&topology.nodes, "ID_Node_7", "Clip.3", "ID_Geometry_3", other);
  EXPECT_STREQ(node->next->name, "Other");
  // A support without name leaves the node without one.
  hmd_link_support(&topology.nodes, "ID_Node_2", nullptr, "ID_Geometry_2", other);
  EXPECT_EQ(node->next->name, nullptr);
  EXPECT_STREQ(node->next->linked_geometry_id, "ID_Geometry_2");
}

TEST_F(Hmd_model_test, AFailedAllocationAddsNothing) {
  double placement[12];
  hmd_identity_at(0, 0, 0, placement);
  const long live = gco_alloc_live();
  for (long skip = 0; skip < 10; ++skip) {
    SCOPED_TRACE(skip);
    gco_alloc_fail_after(skip);
    const char* frame = "unset";
    const char* id = hmd_add_node(&topology.nodes, "N", hmd_node_type, placement, &frame);
    gco_alloc_faults_off();
    if (id) {
      EXPECT_NE(frame, nullptr);
      break;
    }
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(gco_alloc_live(), live);
    EXPECT_EQ(topology.nodes.count, 0);
    EXPECT_EQ(topology.nodes.head, nullptr);
  }
  EXPECT_EQ(topology.nodes.count, 1);
  const long before = gco_alloc_live();
  for (long skip = 0; skip < 12; ++skip) {
    SCOPED_TRACE(skip);
    gco_alloc_fail_after(skip);
    const char* id = add_wire("W", "simple", "circular", 0, 1);
    gco_alloc_faults_off();
    if (id) break;
    EXPECT_EQ(gco_alloc_live(), before);
    EXPECT_EQ(components.count, 0);
  }
  EXPECT_EQ(components.count, 1);
  EXPECT_EQ(components.templates.count, 1);
}

// The matrix of a quaternion (x, y, z, s).
void quaternion_matrix(const double* q, double* m) {
  const double x = q[0], y = q[1], z = q[2], s = q[3];
  m[0] = 1 - 2 * (y * y + z * z);
  m[1] = 2 * (x * y - z * s);
  m[2] = 2 * (x * z + y * s);
  m[3] = 2 * (x * y + z * s);
  m[4] = 1 - 2 * (x * x + z * z);
  m[5] = 2 * (y * z - x * s);
  m[6] = 2 * (x * z - y * s);
  m[7] = 2 * (y * z + x * s);
  m[8] = 1 - 2 * (x * x + y * y);
}

void expect_round_trip(const double* m, const double* q) {
  double back[9];
  quaternion_matrix(q, back);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(back[i], m[i], 1e-12) << "entry " << i;
  EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-12);
}

TEST(Hmd_quaternion, TheNineQuarterTurnMatricesGiveTheirTableValues) {
  struct Case {
    double m[9];
    double q[4];
  };
  const Case cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1}},
      {{0, 0, 1, 1, 0, 0, 0, 1, 0}, {0.5, 0.5, 0.5, 0.5}},
      {{0, 0, -1, 1, 0, 0, 0, -1, 0}, {-0.5, -0.5, 0.5, 0.5}},
      {{0, 0, 1, -1, 0, 0, 0, -1, 0}, {-0.5, 0.5, -0.5, 0.5}},
      {{0, 0, -1, -1, 0, 0, 0, 1, 0}, {0.5, -0.5, -0.5, 0.5}},
      {{0, 1, 0, 0, 0, -1, -1, 0, 0}, {0.5, 0.5, -0.5, 0.5}},
      {{0, -1, 0, 0, 0, -1, 1, 0, 0}, {0.5, -0.5, 0.5, 0.5}},
      {{0, -1, 0, 0, 0, 1, -1, 0, 0}, {-0.5, 0.5, 0.5, 0.5}},
      {{0, 1, 0, 0, 0, 1, 1, 0, 0}, {-0.5, -0.5, -0.5, 0.5}},
  };
  for (const Case& c : cases) {
    double q[4] = {9, 9, 9, 9};
    EXPECT_EQ(hmd_matrix_to_quaternion(c.m, q), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], c.q[i]) << "component " << i;
    expect_round_trip(c.m, q);
  }
  // The same pattern with m7 = 1 is a reflection: no table row, so the
  // formula's value.
  const double reflection[9] = {0, 0, 1, -1, 0, 0, 0, 1, 0};
  double q[4];
  hmd_matrix_to_quaternion(reflection, q);
  EXPECT_EQ(q[0], 0.5);
  EXPECT_EQ(q[3], 0.5);
}

// The rotation about the unit axis by the angle, row by row.
void axis_rotation(double ax, double ay, double az, double angle, double* m) {
  const double n = std::sqrt(ax * ax + ay * ay + az * az);
  const double h = angle / 2;
  const double q[4] = {ax / n * std::sin(h), ay / n * std::sin(h), az / n * std::sin(h), std::cos(h)};
  quaternion_matrix(q, m);
}

TEST(Hmd_quaternion, EveryGeneralBranchGivesTheRotationBack) {
  const double pi = std::acos(-1.0);
  struct Case {
    const char* branch;
    double ax, ay, az, angle;
  };
  const Case cases[] = {
      {"trace", 1, 2, 3, 0.7},
      {"trace", 0, 0, 1, pi / 2},  // a quarter turn about z is no table row
      {"trace, near the table row", 1, 1, 1, 2 * pi / 3 + 1e-15},
      {"first diagonal", 1, 0.1, 0.2, pi},
      {"first diagonal", 1, 0.3, -0.2, pi - 1e-9},
      {"second diagonal", 0.1, 1, 0.2, pi},
      {"second diagonal", -0.2, 1, 0.3, pi},
      {"third diagonal", 0.1, 0.2, 1, pi},
      {"third diagonal, x and y equal", 0, 0, 1, pi},
      {"third diagonal, all equal", 1, 1, 1, pi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.branch);
    double m[9], q[4];
    axis_rotation(c.ax, c.ay, c.az, c.angle, m);
    hmd_matrix_to_quaternion(m, q);
    expect_round_trip(m, q);
  }
  // A table row up to floating-point error goes through the formula.
  double m[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0}, q[4];
  m[2] = 1 - 1e-16;
  hmd_matrix_to_quaternion(m, q);
  EXPECT_NE(q[1], 0.5);
  EXPECT_NEAR(q[1], 0.5, 1e-15);
}

}  // namespace
