// The pair matcher frame: which edges of a face give constraints, the
// cluster's growth, the floor of the tolerance and the bounded records.
#include "geometry/constraints/constraint_matchers.h"

#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/solidfix/solid_fix.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class ConstraintMatcherTest : public Gcv_test {
 protected:
  void TearDown() override {
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }
};

// One face matched alone: its record (released by the holder) and the
// cluster it grew.
struct Matched {
  SURF_CONSTRAINT_LIST record{};
  std::vector<int> members;
  Constraint_cluster cluster{};
  Matched(Test_block& block, Fix_tables& t, int f, double x = 0.001) {
    const int n = static_cast<int>(t.faces.size());
    members.assign(static_cast<std::size_t>(n), 0);
    cluster = Constraint_cluster{members.data(), 1, n};
    members[0] = f;
    record.surf_gco_id = face_surface(block.block(), t.faces[static_cast<std::size_t>(f)].face_id);
    match_surface_constraints(block.block(), t.faces[static_cast<std::size_t>(f)].face_id, x, &record,
                              t.edges.data(), t.vertices.data(), t.faces.data(), n,
                              &t.faces[static_cast<std::size_t>(f)], &cluster);
  }
  ~Matched() { free_surf_constraint_list(&record); }
  Matched(const Matched&) = delete;
  Matched& operator=(const Matched&) = delete;
};

EDGE_CHECK_REC& face_edge(Fix_tables& t, int f, int k) {
  return t.edges[static_cast<std::size_t>(t.faces[static_cast<std::size_t>(f)].edges[k])];
}
int other_surface(const EDGE_CHECK_REC& e, int surface) { return e.surface1 == surface ? e.surface2 : e.surface1; }

// Edges of the cube's first face made tangent: one constraint per partner
// surface, none for a seam, and the partner faces in the cluster.
TEST_F(ConstraintMatcherTest, OneConstraintPerPartnerAndNoneForASeam) {
  enum class Setup { one_tangent, two_to_one_partner, seam, partner_outside_list };
  struct Case {
    const char* name;
    Setup setup;
    int constraints;
    int cluster;
  };
  const Case cases[] = {
      {"one tangent edge", Setup::one_tangent, 1, 2},
      {"two tangent edges to one partner", Setup::two_to_one_partner, 1, 2},
      {"a seam", Setup::seam, 0, 1},
      {"a partner with no face in the list", Setup::partner_outside_list, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    Fix_tables t;
    ASSERT_EQ(build_fix_tables(block.block(), ids.solid, &t), 0);
    const int own = face_surface(block.block(), t.faces[0].face_id);
    EDGE_CHECK_REC& first = face_edge(t, 0, 0);
    EDGE_CHECK_REC& second = face_edge(t, 0, 1);
    first.type = EDGE_TANGENT;
    const int partner = other_surface(first, own);
    if (c.setup == Setup::two_to_one_partner) {
      second.type = EDGE_TANGENT;
      (second.surface1 == own ? second.surface2 : second.surface1) = partner;
    }
    if (c.setup == Setup::seam) (first.surface1 == own ? first.surface2 : first.surface1) = own;
    if (c.setup == Setup::partner_outside_list) {
      for (FACE_CHECK_REC& f : t.faces)
        if (face_surface(block.block(), f.face_id) == partner) f.face_id = t.faces[0].face_id;
    }
    Matched m(block, t, 0);
    EXPECT_EQ(m.record.fconstraint, c.constraints);
    EXPECT_EQ(m.record.nconstraint, c.constraints);
    EXPECT_EQ(m.record.pconstraint, 0);
    EXPECT_EQ(m.cluster.length, c.cluster);
    if (c.constraints == 1) {
      EXPECT_EQ(m.record.constraints[0].surf_gco_id, partner);
      EXPECT_EQ(m.record.constraints[0].face_id, c.setup == Setup::partner_outside_list ? -1 : m.members[1]);
    }
  }
}

// A near-tangent edge between a psurface and a plane: the plane's matcher
// takes it only when it runs along a boundary of the psurface, the
// psurface's matcher also when its own form is a boundary.
TEST_F(ConstraintMatcherTest, NearTangentEdgesQualifyAlongAPsurfaceBoundary) {
  struct Case {
    const char* name;
    bool psurface_face;
    int psurface_form;
    int constraints;
    int type;
  };
  const Case cases[] = {
      {"plane, psurface boundary", false, FORM_V_MIN, 1, 7},
      {"plane, psurface interior line", false, FORM_V_ISO, 0, 0},
      {"psurface, own boundary", true, FORM_V_MIN, 1, 7},
      {"psurface, own interior line", true, FORM_V_ISO, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = add_psurface_beside_plane(block);
    Fix_tables t;
    ASSERT_EQ(build_fix_tables(block.block(), ids.solid, &t), 0);
    const int f = c.psurface_face ? 0 : 1;
    ASSERT_EQ(surface_entity_type(block.block(), face_surface(block.block(), t.faces[0].face_id)), GCO_PSURFACE);
    EDGE_CHECK_REC& e = face_edge(t, 0, 0);
    e.type = EDGE_NEARLY_TANGENT;
    (e.surface1 == ids.surfaces[0] ? e.form1 : e.form2) = c.psurface_form;
    Matched m(block, t, f);
    ASSERT_EQ(m.record.nconstraint, c.constraints);
    if (c.constraints == 0) continue;
    EXPECT_EQ(m.record.constraints[0].type, c.type);
    EXPECT_EQ(m.record.constraints[0].iso_type, c.psurface_form);
    EXPECT_EQ(m.record.pconstraint, 0);
  }
}

TEST_F(ConstraintMatcherTest, TheFixToleranceIsFlooredInModelUnits) {
  struct Case {
    double units, x, floored;
  };
  for (const Case& c : {Case{1, 1e-6, 1e-4}, Case{25.4, 1e-6, 1e-4 / 25.4}, Case{25.4, 1e-3, 1e-3},
                        Case{0, 1e-6, 1e-4}, Case{-1, 1e-6, 1e-4}}) {
    SCOPED_TRACE(c.units);
    run_settings.units = c.units;
    EXPECT_DOUBLE_EQ(floored_fix_tolerance(c.x), c.floored);
  }
}

// The pyramid's apex has four curves: the side faces count it once each
// (it starts one of their edges), the base not at all; its vertex
// constraint is made once although two edges of a side reach it.
TEST_F(ConstraintMatcherTest, CrowdedVerticesAreCountedAndConstrainedOnce) {
  Test_block block;
  const Brep_fixture_ids ids = add_skewed_pyramid_brep(block);
  Fix_tables t;
  ASSERT_EQ(build_fix_tables(block.block(), ids.solid, &t), 0);
  int count = -1, sum = -1;
  count_multi_curve_vertices(block.block(), ids.faces[0], &count, &sum);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sum, 0);
  count_multi_curve_vertices(block.block(), ids.faces[1], &count, &sum);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(sum, 2);
  Matched m(block, t, 1);
  ASSERT_EQ(m.record.nconstraint, 1);
  EXPECT_EQ(m.record.fconstraint, 0);
  EXPECT_EQ(m.record.pconstraint, 1);
  const SURF_CONSTRAINT& v = m.record.constraints[0];
  EXPECT_EQ(v.type, VERTEX_CONSTRAINT_NEW);
  ASSERT_GE(v.face_id, 0);
  EXPECT_EQ(v.surf_gco_id, t.vertices[static_cast<std::size_t>(v.face_id)].vertex_id);
  EXPECT_EQ(v.surf_gco_id, ids.vertices[4]);
  EXPECT_EQ(m.cluster.length, 4);
}

// The partner face of each edge entry of a side and the edge's position
// in that face's curve lists.
TEST_F(ConstraintMatcherTest, TheEdgePartnerFaceAndItsPosition) {
  Test_block block;
  const Brep_fixture_ids ids = add_skewed_pyramid_brep(block);
  const auto* side = static_cast<const FACE*>(block[ids.faces[1]].entity);
  for (int k = 0; k < side->nedges[0]; ++k) {
    SCOPED_TRACE(k);
    int partner = -1, position = -2;
    ASSERT_EQ(find_edge_partner_face(block.block(), ids.faces[1], k, &partner, &position), 0);
    const auto* edge = static_cast<const EDGE*>(block[side->edgeptr[k]].entity);
    EXPECT_EQ(partner, edge->faceid[0] == ids.faces[1] ? edge->faceid[1] : edge->faceid[0]);
    const auto* other = static_cast<const FACE*>(block[partner].entity);
    ASSERT_GE(position, 0);
    EXPECT_EQ(other->edgeptr[position], side->edgeptr[k]);
  }
  int partner = -1, position = -1;
  EXPECT_EQ(find_edge_partner_face(block.block(), ids.faces[1], side->nedges[0], &partner, &position), -1);
}

// A full record refuses the next constraint with an error line.
TEST_F(ConstraintMatcherTest, AFullRecordRefusesAnotherConstraint) {
  open_progress();
  SURF_CONSTRAINT_LIST r{};
  r.surf_gco_id = 12;
  ASSERT_EQ(alloc_surf_constraint_list(&r, 2), 0);
  EXPECT_NE(append_surf_constraint(&r), nullptr);
  EXPECT_NE(append_surf_constraint(&r), nullptr);
  EXPECT_EQ(append_surf_constraint(&r), nullptr);
  EXPECT_EQ(r.nconstraint, 2);
  EXPECT_NE(progress_text().find("Constraint room of surface 12 exceeded"), std::string::npos);
  free_surf_constraint_list(&r);
}

}  // namespace

namespace {

// The first quarter of the quartered cylinder: its neighbour in the band
// is the same surface over the next angles (2), the quarter above the
// identical surface (1), each with the edge's iso values; the two ring
// vertices between the bands, where four quarters meet, give vertex
// constraints.
TEST_F(ConstraintMatcherTest, QuartersTakeTheCodesOfTheirComparison) {
  Test_block block;
  const Brep_fixture_ids ids = add_quartered_cylinder_brep(block, 0);
  Fix_tables t;
  ASSERT_EQ(build_fix_tables(block.block(), ids.solid, &t), 0);
  Matched m(block, t, 0);
  struct Want {
    int face, type;
  };
  const Want wants[] = {{1, 2}, {4, 1}, {3, 2}};
  ASSERT_EQ(m.record.fconstraint, 3);
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const SURF_CONSTRAINT& c = m.record.constraints[j];
    EXPECT_EQ(c.surf_gco_id, ids.surfaces[static_cast<std::size_t>(wants[j].face)]);
    EXPECT_EQ(c.type, wants[j].type);
    const EDGE_CHECK_REC& e = face_edge(t, 0, j + 1);
    const bool first = e.surface1 == ids.surfaces[0];
    EXPECT_EQ(c.iso_type, iso_direction(first ? e.form1 : e.form2));
    EXPECT_EQ(c.value1, first ? e.iso_param1 : e.iso_param2);
    EXPECT_EQ(c.value2, first ? e.iso_param2 : e.iso_param1);
  }
  EXPECT_EQ(m.record.pconstraint, 2);
}

}  // namespace
