// A one-piece kernel solid with "check": the retries of tolerant modelling
// after vertices found off their curves, the faults a body is kept with or
// deleted for; the colour, translucency and identity attributes of the
// entities made.
#include "psbody/bodies/primitive_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/ps_identity.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"

namespace {

class PrimitiveBodyCheckTest : public Psbody_test {
 protected:
  void SetUp() override {
    Psbody_test::SetUp();
    run_settings.parasolid.nocheck = 0;
  }
};

std::vector<int> entities_of(int body, int entity_class) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&body, &entity_class, &list, &count, &ifail);
  std::vector<int> tags(static_cast<size_t>(ifail == 0 && count > 0 ? count : 0));
  const int first = 1;
  if (!tags.empty()) GTTGLI(&list, &first, &count, tags.data(), &ifail);
  return tags;
}

using psb::volume_of;

double largest_edge_tolerance(int body) {
  double largest = 0;
  for (int edge : entities_of(body, KERNEL_CLASS_EDGE)) {
    double t = 0;
    int ifail = 0;
    OUTLEN(&edge, &t, &ifail);
    if (ifail == 0) largest = std::max(largest, t);
  }
  return largest;
}

int live_bodies() {
  int n = 0;
  for (int tag = 1; tag < 3000; ++tag) {
    int types[4] = {0, 0, 0, 0}, got = 0, ifail = 0;
    const int max = 4;
    ENENTY(&tag, &max, &got, types, &ifail);
    if (ifail == 0 && got >= 2 && types[1] == KERNEL_CLASS_BODY) ++n;
  }
  return n;
}

// The values of the attribute of the definition on the owner in the saved
// kernel state: its integers and its reals, or nothing when it has none.
struct Attribute_values {
  bool found = false;
  std::vector<long> integers;
  std::vector<double> reals;
};
Attribute_values attribute_of(int owner, int definition) {
  Attribute_values a;
  std::istringstream lines(kernel_save_text());
  const std::string key = " attribute l2 " + std::to_string(owner) + " " + std::to_string(definition) + " ";
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(key);
    if (at == std::string::npos) continue;
    a.found = true;
    std::istringstream items(line.substr(at + key.size()));
    for (std::string item; items >> item;) {
      const char kind = item[0];
      if (item.size() < 2 || (kind != 'i' && kind != 'r')) break;
      const int n = std::stoi(item.substr(1));
      for (int k = 0; k < n && items >> item; ++k) {
        if (kind == 'i') a.integers.push_back(std::stol(item));
        else a.reals.push_back(std::stod(item));
      }
    }
    break;
  }
  return a;
}

// The top plane of the cube moved up by `lift`, so that the top face's four
// edges and vertices lie that far below it.
void lift_top_plane(Test_block& block, const Brep_fixture_ids& ids, double lift) {
  PLANE* p = static_cast<PLANE*>(block[ids.surfaces[1]].entity);
  ASSERT_NEAR(std::fabs(p->c), 1.0, 1e-12);
  p->d -= p->c * lift;
  p->org[2] += lift;
}

// Tolerant modelling at level 3: an injected vertex off its curve at the
// checks listed gives a retry at the next factor (2, then 3, then 4 times
// the level) each time; the lifted top gives its edges tolerances
// proportional to the factor.  After the fourth check the faults stand.
TEST_F(PrimitiveBodyCheckTest, VerticesOffTheirCurvesAreRetriedAtLargerFactors) {
  struct Case {
    std::vector<int> faulty_checks;
    int result;
    double factor;  // of the tolerance without retries
  };
  const std::vector<Case> cases = {{{}, 0, 1}, {{1}, 0, 2}, {{1, 2}, 0, 3}, {{1, 2, 3}, 0, 4}, {{1, 2, 3, 4}, -1, 0}};
  double plain = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faulty_checks.size());
    kernel_session_start(KERNEL_STANDALONE);
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    lift_top_plane(block, ids, 0.01);
    for (int call : c.faulty_checks) kernel_fault_set_return("CHCKEN finding", call, 13818, 3);
    int body = 0;
    const int result = primitive_brep_to_ps_body(block.block(), ids.solid, &body);
    kernel_faults_off();
    ASSERT_EQ(result, c.result) << progress_text();
    if (c.result != 0) {
      EXPECT_EQ(body, 0);
      EXPECT_EQ(live_bodies(), 0);
      EXPECT_NE(progress_text().find("Solid mend unsuccessful\n"), std::string::npos);
      continue;
    }
    EXPECT_NEAR(volume_of(body), 1e-6, 1e-8);
    const double t = largest_edge_tolerance(body);
    if (c.faulty_checks.empty()) {
      // 1.1 times the gap, three times, in metres.
      EXPECT_NEAR(t, 3 * 1.1 * 1e-5, 1e-8);
      plain = t;
    } else {
      EXPECT_NEAR(t, c.factor * plain, 1e-9 * c.factor);
    }
  }
}

// What the check report makes of the faults of the first check: a body
// only inside out whose volume is positive is kept; face-face
// inconsistencies alone are downgraded; one beside a crossing face loop
// fails, and the body goes.
TEST_F(PrimitiveBodyCheckTest, FaultsTheBodyIsKeptWithAndTheFaultsItIsDeletedFor) {
  struct Case {
    std::vector<std::pair<int, int>> faults;  // token, entity of its class
    int result;
    const char* line;
  };
  const std::vector<Case> cases = {
      {{{13801, 1}}, 0, "Volume ok - error ignored\n"},
      {{{13816, 1}, {13816, 2}}, 0, "Errors may be incorrect - downgraded to warning\n"},
      {{{13816, 1}, {13804, 2}}, -1, "Solid mend unsuccessful\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    kernel_session_start(KERNEL_STANDALONE);
    open_progress();
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    for (const auto& [token, entity] : c.faults) kernel_fault_set_return("CHCKEN finding", 1, token, entity);
    int body = 7;
    const int result = primitive_brep_to_ps_body(block.block(), ids.solid, &body);
    kernel_faults_off();
    EXPECT_EQ(result, c.result) << progress_text();
    EXPECT_NE(progress_text().find(c.line), std::string::npos) << progress_text();
    if (c.result == 0) {
      EXPECT_NEAR(volume_of(body), 1e-6, 1e-12);
      EXPECT_EQ(live_bodies(), 1);
    } else {
      EXPECT_EQ(body, 0);
      EXPECT_EQ(live_bodies(), 0);
    }
  }
}

// A face's RGB colour becomes the kernel's colour attribute of three reals
// from 0 to 1, its opacity the translucency 1 - opacity; with associativity
// every face, edge and vertex carries the identity of its source.
TEST_F(PrimitiveBodyCheckTest, ColourTranslucencyAndIdentitiesOfTheEntitiesMade) {
  run_settings.non_assoc = 0;
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  block.add_ints(ids.faces[2], 1002, "COLOUR", {100, 255 * 65536 + 51 * 256 + 102});
  block.add_reals(ids.faces[2], 99991006, "OPACITY", {64, 0.25});
  std::set<long> face_ids, edge_ids, vertex_ids;
  for (size_t k = 0; k < ids.faces.size(); ++k) face_ids.insert(block[ids.faces[k]].he_id = 100 + int(k));
  for (size_t k = 0; k < ids.edges.size(); ++k) edge_ids.insert(block[ids.edges[k]].he_id = 200 + int(k));
  for (size_t k = 0; k < ids.vertices.size(); ++k) vertex_ids.insert(block[ids.vertices[k]].he_id = 300 + int(k));
  int body = 0;
  ASSERT_EQ(primitive_brep_to_ps_body(block.block(), ids.solid, &body), 0) << progress_text();

  const Ps_system_attributes system = find_ps_system_attributes();
  const int colour = system.colour, translucency = system.translucency;
  ASSERT_GT(colour, 0);
  ASSERT_GT(translucency, 0);
  const int identity = ps_identity_attribute_tag;
  ASSERT_GT(identity, 0);

  std::set<long> found_faces, found_edges, found_vertices;
  int coloured = 0, translucent = 0;
  for (int face : entities_of(body, KERNEL_CLASS_FACE)) {
    const Attribute_values id = attribute_of(face, identity);
    ASSERT_TRUE(id.found) << face;
    ASSERT_EQ(id.integers.size(), 1u);
    found_faces.insert(id.integers[0]);
    const Attribute_values rgb = attribute_of(face, colour);
    const Attribute_values t = attribute_of(face, translucency);
    if (rgb.found) {
      ++coloured;
      EXPECT_EQ(id.integers[0], 102);
      ASSERT_EQ(rgb.reals.size(), 3u);
      EXPECT_DOUBLE_EQ(rgb.reals[0], 1.0);
      EXPECT_DOUBLE_EQ(rgb.reals[1], 0.2);
      EXPECT_DOUBLE_EQ(rgb.reals[2], 0.4);
    }
    if (t.found) {
      ++translucent;
      EXPECT_EQ(id.integers[0], 102);
      ASSERT_EQ(t.reals.size(), 1u);
      EXPECT_DOUBLE_EQ(t.reals[0], 0.75);
    }
  }
  EXPECT_EQ(coloured, 1);
  EXPECT_EQ(translucent, 1);
  for (int edge : entities_of(body, KERNEL_CLASS_EDGE)) {
    const Attribute_values id = attribute_of(edge, identity);
    ASSERT_EQ(id.integers.size(), 1u) << edge;
    found_edges.insert(id.integers[0]);
  }
  for (int vertex : entities_of(body, KERNEL_CLASS_VERTEX)) {
    const Attribute_values id = attribute_of(vertex, identity);
    ASSERT_EQ(id.integers.size(), 1u) << vertex;
    found_vertices.insert(id.integers[0]);
  }
  EXPECT_EQ(found_faces, face_ids);
  EXPECT_EQ(found_edges, edge_ids);
  EXPECT_EQ(found_vertices, vertex_ids);
}

// In identity-id mode two faces of one source face (one he_id) become
// kernel faces of different identities: the second takes the next unique
// id after the last one handed out.
TEST_F(PrimitiveBodyCheckTest, InIdentityIdModeADuplicatedFaceGetsTheNextUniqueId) {
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  block[ids.solid].he_id = 7;
  for (size_t k = 0; k < ids.faces.size(); ++k) block[ids.faces[k]].he_id = 100 + int(k);
  block[ids.faces[3]].he_id = 101;
  identity_id_mode = 1;
  He_id_row row;
  row.he_id = 7;
  row.nfaces = 1;
  row.faces.push_back(He_id_record{101, 0, 0, 0, {}});
  he_id_table.push_back(row);
  he_id_table.push_back(He_id_row{});
  last_unique_he_id = 500;
  int body = 0;
  ASSERT_EQ(primitive_brep_to_ps_body(block.block(), ids.solid, &body), 0) << progress_text();
  EXPECT_EQ(last_unique_he_id, 501);
  std::multiset<long> found;
  for (int face : entities_of(body, KERNEL_CLASS_FACE)) {
    const Attribute_values id = attribute_of(face, ps_identity_attribute_tag);
    ASSERT_EQ(id.integers.size(), 1u) << face;
    found.insert(id.integers[0]);
  }
  EXPECT_EQ(found, (std::multiset<long>{100, 101, 102, 104, 105, 501}));
}

}  // namespace
