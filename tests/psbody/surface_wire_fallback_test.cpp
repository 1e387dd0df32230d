// The surface and wire fallback of a face: the NX programs' assembly of a
// surface sheet and one wire body per edge, the GCO to Parasolid programs'
// sheet from the face's own topology, and the surface of a reversed face
// left as it was.
#include "psbody/bodies/surface_wire_fallback.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/surface_fixtures.h"

namespace {

using Loop = std::vector<psb::Vec>;

// An open solid of one face on the surface (the xy plane when null) whose
// domains are the closed polygons given, each edge a straight STRING.
Brep_fixture_ids add_polygon_face(Test_block& block, const std::vector<Loop>& loops, int dirn = 1,
                                  int surface_type = GCO_PLANE, void* surface = nullptr) {
  Curved_shape s;
  s.complet = 1;
  std::vector<std::vector<Curved_use>> uses;
  for (const Loop& loop : loops) {
    const int first = static_cast<int>(s.vertices.size()), n = static_cast<int>(loop.size());
    uses.emplace_back();
    for (int k = 0; k < n; ++k) {
      s.vertices.push_back(loop[static_cast<std::size_t>(k)]);
      const psb::Vec& a = loop[static_cast<std::size_t>(k)];
      const psb::Vec& b = loop[static_cast<std::size_t>((k + 1) % n)];
      s.edges.push_back({GCO_STRING, psb::string_of({{a, b}}), first + k, first + (k + 1) % n});
      uses.back().push_back(along(static_cast<int>(s.edges.size()) - 1, 1));
    }
  }
  if (!surface) {
    const double org[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    surface = create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, x, y);
  }
  s.faces.push_back({surface_type, surface, dirn, uses});
  return add_curved_shape(block, s);
}

int count_of(int entity, int entity_class) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  return ifail == 0 ? count : -1;
}

std::vector<int> tags_of(int entity, int entity_class) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  std::vector<int> tags(static_cast<std::size_t>(count > 0 ? count : 0));
  const int one = 1;
  if (count > 0) GTTGLI(&list, &one, &count, tags.data(), &ifail);
  return tags;
}

using psb::body_type;

int faults_of(int body) {
  const int none = 0;
  int tokens = 0, entities = 0, positions = 0, count = -1, ifail = 0;
  CHCKEN(&body, &none, nullptr, &tokens, &entities, &positions, &count, &ifail);
  return ifail == 0 ? count : -1;
}

const Loop square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
const Loop hole = {{3, 3, 0}, {3, 7, 0}, {7, 7, 0}, {7, 3, 0}};
const Loop unit_square_at_5 = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};

class Surface_wire_fallback : public Psbody_test {
 protected:
  void SetUp() override {
    Psbody_test::SetUp();
    saved = program_identifier[7];
  }
  void TearDown() override {
    program_identifier[7] = saved;
    Psbody_test::TearDown();
  }
  void writes(char target) { program_identifier[7] = target; }
  int carry_over(const Brep_fixture_ids& ids) {
    tag = -1;
    return create_face_surface_and_wires_ps(block.block(), ids.faces[0], &tag);
  }
  Test_block block;
  int tag = 0;
  char saved = 0;
};

// Two domains of four edges: one sheet face with both loops, made from the
// 2 * 2 + 2 * 8 + 4 = 24 entities of its description, the rubber face gone.
TEST_F(Surface_wire_fallback, ParasolidSheetFromTheFacesTopology) {
  writes('6');
  run_settings.parasolid.nocheck = 0;
  const Brep_fixture_ids ids = add_polygon_face(block, {square, hole});
  ASSERT_EQ(carry_over(ids), 0) << progress_text();
  ASSERT_GT(tag, 0);
  EXPECT_EQ(body_type(tag), KERNEL_BODY_SHEET);
  EXPECT_EQ(count_of(tag, KERNEL_CLASS_FACE), 1);
  EXPECT_EQ(count_of(tag, KERNEL_CLASS_LOOP), 2);
  EXPECT_EQ(count_of(tag, KERNEL_CLASS_EDGE), 8);
  EXPECT_EQ(count_of(tag, KERNEL_CLASS_VERTEX), 8);
  EXPECT_EQ(faults_of(tag), 0);
  run_settings.parasolid.nocheck = 1;
}

// A use without an edge cannot become an edge of the sheet: the face fails
// with its line and no body.
TEST_F(Surface_wire_fallback, ParasolidFormRefusesAnEdgeWithoutGeometry) {
  writes('6');
  const Brep_fixture_ids ids = add_polygon_face(block, {square});
  static_cast<FACE*>(block[ids.faces[0]].entity)->edgeptr[2] = 0;
  EXPECT_EQ(carry_over(ids), -1);
  EXPECT_EQ(tag, 0);
  EXPECT_NE(progress_text().find("Error - no edge geometry for edge index 2 of face " + std::to_string(ids.faces[0])),
            std::string::npos)
      << progress_text();
}

// The NX form: a face on a plane gives its wire bodies alone, one edge and
// two vertices each; a face on a psurface also its surface's sheet.
TEST_F(Surface_wire_fallback, NxAssemblyOfSurfaceSheetAndWires) {
  writes('5');
  struct Case {
    const char* name;
    int surface_type;
    void* surface;
    Loop loop;
    int sheets, wires;
  };
  const std::vector<Case> cases = {
      {"plane, three edges", GCO_PLANE, nullptr, {{0, 0, 0}, {10, 0, 0}, {5, 8, 0}}, 0, 3},
      {"psurface, four edges", GCO_PSURFACE, surface_fixtures::bilinear_psurface_s(), unit_square_at_5, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Brep_fixture_ids ids = add_polygon_face(block, {c.loop}, 1, c.surface_type, c.surface);
    ASSERT_EQ(carry_over(ids), 0) << progress_text();
    int sheets = 0, wires = 0;
    for (int body : tags_of(tag, KERNEL_CLASS_BODY)) {
      if (body_type(body) == KERNEL_BODY_SHEET) ++sheets;
      if (body_type(body) != KERNEL_BODY_WIRE) continue;
      ++wires;
      EXPECT_EQ(count_of(body, KERNEL_CLASS_EDGE), 1);
      EXPECT_EQ(count_of(body, KERNEL_CLASS_VERTEX), 2);
    }
    EXPECT_EQ(sheets, c.sheets);
    EXPECT_EQ(wires, c.wires);
    EXPECT_EQ(run_error_flag, 0) << progress_text();
  }
}

// An edge whose curve cannot be made costs the rest of its domain and sets
// the run's error flag; the next domain and the assembly stand.
TEST_F(Surface_wire_fallback, NxFailureSkipsTheRestOfTheDomain) {
  writes('5');
  const Brep_fixture_ids ids = add_polygon_face(block, {square, hole});
  static_cast<EDGE*>(block[ids.edges[1]].entity)->curvid = ids.faces[0];
  ASSERT_EQ(carry_over(ids), 0);
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_NE(progress_text().find("Error in creation of curve id " + std::to_string(ids.faces[0]) + " for face"),
            std::string::npos)
      << progress_text();
  EXPECT_EQ(count_of(tag, KERNEL_CLASS_BODY), 1 + 4);
}

// A face of negative dirn reverses its surface only while the kernel
// surface is made: a face sharing the surface finds it as it was.
TEST_F(Surface_wire_fallback, ReversedFaceLeavesItsSurfaceAsItWas) {
  struct Case {
    const char* name;
    char target;
    int surface_type;
    void* surface;
    Loop loop;
  };
  const double org[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const std::vector<Case> cases = {
      {"GCO to Parasolid, plane", '6', GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, x, y),
       square},
      {"NX, psurface", '5', GCO_PSURFACE, surface_fixtures::bilinear_psurface_s(), unit_square_at_5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writes(c.target);
    const Brep_fixture_ids ids = add_polygon_face(block, {c.loop}, -1, c.surface_type, c.surface);
    const void* record = block[ids.surfaces[0]].entity;
    std::vector<double> before;
    if (c.surface_type == GCO_PLANE) {
      const auto* p = static_cast<const PLANE*>(record);
      before = {p->a, p->b, p->c, p->d, p->uvec[0], p->uvec[1], p->uvec[2], p->vvec[0], p->vvec[1], p->vvec[2]};
    } else {
      const auto* s = static_cast<const PSURFACE*>(record);
      for (int k = 0; k < 4; ++k)
        for (int m = 0; m < 3; ++m) before.push_back(s->rows[k / 2][k % 2][m]);
    }
    ASSERT_EQ(carry_over(ids), 0) << progress_text();
    record = block[ids.surfaces[0]].entity;
    std::vector<double> after;
    if (c.surface_type == GCO_PLANE) {
      const auto* p = static_cast<const PLANE*>(record);
      after = {p->a, p->b, p->c, p->d, p->uvec[0], p->uvec[1], p->uvec[2], p->vvec[0], p->vvec[1], p->vvec[2]};
    } else {
      const auto* s = static_cast<const PSURFACE*>(record);
      for (int k = 0; k < 4; ++k)
        for (int m = 0; m < 3; ++m) after.push_back(s->rows[k / 2][k % 2][m]);
    }
    EXPECT_EQ(after, before);
  }
}

}  // namespace
