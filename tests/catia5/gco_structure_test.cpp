// Structure, face and edge operations of the CATIA V5 legs on GCO blocks:
// entities taken out of details and nested groups (emptied groups going
// with them, a cycle of groups walked once), the last face of an open
// solid, doubled edges of face loops, groups dissolved into their details,
// an edge reversed in its faces, member usages and a face's (u, v) curves
// across the seam of a cylinder.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "catia5/utilities/gco_structure.h"
#include "catia5/utilities/leg_lists.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class Gco_structure_test : public Info_channel_test {
 protected:
  void SetUp() override {
    Info_channel_test::SetUp();
    block.add(GCO_DESIGN, create_design(-1));
  }

  int point(double x = 0.0) {
    const double xyz[3] = {x, 0.0, 0.0};
    return block.add(GCO_POINT, create_point_at(xyz));
  }
  int structure(int type, std::vector<int> members, char usage = 'g') {
    const int mode = type == GCO_DETAIL ? 2700 : 2701;
    return block.add(type, create_detail(mode, static_cast<int>(members.size()), members.data()),
                     Slot_spec{.usage = usage});
  }
  std::vector<int> members(int id) {
    const auto* d = static_cast<const DETAIL*>(block[id].entity);
    return d ? std::vector<int>(d->member_ids, d->member_ids + d->num_ents) : std::vector<int>{};
  }
  void set_members(int id, std::vector<int> ids) {
    auto* d = static_cast<DETAIL*>(block[id].entity);
    for (std::size_t k = 0; k < ids.size(); ++k) d->member_ids[k] = ids[k];
  }
  bool deleted(int id) {
    return block[id].he_id == -999 && block[id].entity == nullptr && block[id].header->entity_type == 0;
  }

  Test_block block;
};

TEST_F(Gco_structure_test, RemovedEntityTakesEmptiedGroupsWithItUpToTheirParents) {
  const int kept = point(1), gone = point(2), other = point(3);
  const int inner = structure(GCO_GROUP, {gone});
  const int outer = structure(GCO_GROUP, {inner});
  const int detail = structure(GCO_DETAIL, {outer, kept});
  const int nested = structure(GCO_GROUP, {gone});
  const int top = structure(GCO_GROUP, {other, nested}, 'n');
  EXPECT_EQ(remove_entity_from_structure(block.block(), gone), 0);
  EXPECT_EQ(members(detail), std::vector<int>{kept});
  EXPECT_EQ(members(top), std::vector<int>{other});
  for (const int id : {gone, inner, outer, nested}) EXPECT_TRUE(deleted(id)) << id;
  EXPECT_EQ(block[kept].header->entity_type, GCO_POINT);
  EXPECT_EQ(remove_entity_from_structure(block.block(), -1), -1);

  // From a group alone: the id leaves it, a group keeping members stays.
  const int a = point(4), b = point(5);
  const int group = structure(GCO_GROUP, {a, b}, 'n');
  remove_id_from_group(block.block(), a, group);
  EXPECT_EQ(members(group), std::vector<int>{b});
  EXPECT_EQ(block[a].header->entity_type, GCO_POINT);
}

TEST_F(Gco_structure_test, ACycleOfTwoGroupsIsWalkedOnceWithAWarning) {
  const int p = point(1), q = point(2);
  const int first = structure(GCO_GROUP, {0, p}, 'n');
  const int second = structure(GCO_GROUP, {first, q});
  set_members(first, {second, p});
  EXPECT_EQ(remove_entity_from_structure(block.block(), q), 0);
  EXPECT_EQ(members(first), (std::vector<int>{second, p}));
  EXPECT_EQ(members(second), std::vector<int>{first});
  EXPECT_NE(progress_text().find("Warn: Group " + std::to_string(first) + " is nested in itself - skipped\n"),
            std::string::npos);
  EXPECT_EQ(set_group_member_usage(block.block(), first, 'g'), 0);
  EXPECT_EQ(block[p].header->usage, 'g');
  EXPECT_EQ(remove_groups(block.block()), 0);
  EXPECT_EQ(block[first].he_id, -1);
  EXPECT_EQ(block[second].he_id, -1);
  EXPECT_EQ(block[p].header->usage, 'n');
}

TEST_F(Gco_structure_test, LastFaceOfAnOpenSolidTakesTheSolidOutOfTheStructure) {
  const Brep_fixture_ids sheet = add_square_sheet(block);
  const int p = point();
  const int detail = structure(GCO_DETAIL, {p, sheet.solid});
  const int top = structure(GCO_GROUP, {sheet.solid, p}, 'n');
  EXPECT_EQ(remove_face_from_solid(block.block(), sheet.faces[0]), 0);
  EXPECT_EQ(members(detail), std::vector<int>{p});
  EXPECT_EQ(members(top), std::vector<int>{p});
  EXPECT_TRUE(deleted(sheet.solid));
  EXPECT_NE(progress_text().find("      face " + std::to_string(sheet.faces[0]) + " removed from open solid " +
                                 std::to_string(sheet.solid) + "\n"),
            std::string::npos);
  EXPECT_EQ(remove_face_from_solid(block.block(), sheet.faces[0]), -1);

  // A closed solid's face: it becomes an open solid and stays.
  const Brep_fixture_ids cube = add_cube_brep(block);
  EXPECT_EQ(remove_face_from_solid(block.block(), cube.faces[0]), 0);
  EXPECT_EQ(block[cube.solid].header->entity_type, GCO_OPENSOL);
  EXPECT_NE(progress_text().find("removed from solid " + std::to_string(cube.solid) + "\n"), std::string::npos);
  static_cast<FACE*>(block[cube.faces[1]].entity)->solid = p;
  EXPECT_EQ(remove_face_from_solid(block.block(), cube.faces[1]), 1);
}

// A plane face of one loop over the edges (vertex pairs) as listed by its
// uses; an edge used twice is a double link of the face.
struct Loop_sample {
  const char* name;
  std::vector<std::array<double, 3>> vertices;
  std::vector<Curved_edge> edges;
  std::vector<Curved_use> loop;
  std::vector<int> left;  // the edge indexes the loop keeps, in order
  int removed;            // the edge index removed
};

Curved_edge line(const std::vector<std::array<double, 3>>& v, int a, int b) {
  return {GCO_STRING,
          create_string(STRING_ITEM_LINE, v[a][0], v[a][1], v[a][2], v[b][0], v[b][1], v[b][2], STRING_ITEM_END), a, b};
}

Brep_fixture_ids add_loop_face(Test_block& block, const Loop_sample& s) {
  Curved_shape shape;
  shape.complet = 1;
  shape.vertices = s.vertices;
  shape.edges = s.edges;
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  shape.faces = {{GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, v), 1, {s.loop}}};
  const Brep_fixture_ids ids = add_curved_shape(block, shape);
  auto* f = static_cast<FACE*>(block[ids.faces[0]].entity);
  for (std::size_t k = 0; k < s.loop.size(); ++k) {
    const Curved_edge& e = s.edges[static_cast<std::size_t>(s.loop[k].index)];
    const auto& a = s.vertices[static_cast<std::size_t>(s.loop[k].sense > 0 ? e.start : e.end)];
    const auto& b = s.vertices[static_cast<std::size_t>(s.loop[k].sense > 0 ? e.end : e.start)];
    create_uv_line_pcurve(a[0], a[1], b[0], b[1], &f->edgecurve[k]);
  }
  return ids;
}

TEST_F(Gco_structure_test, DoubledEdgesLeaveTheirLoops) {
  const std::vector<std::array<double, 3>> v = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 3, 0}};
  const Loop_sample samples[] = {
      // a, b, b, c: the slit b from vertex 1 to 2 and back.
      {"in a row", v, {line(v, 0, 1), line(v, 1, 2), line(v, 1, 0)}, {along(0, 1), along(1, 1), along(1, -1), along(2, 1)},
       {0, 2}, 1},
      // b, c, d, b: the slit at the loop's first and last use.
      {"first and last", v, {line(v, 0, 3), line(v, 0, 1), line(v, 1, 0)},
       {along(0, -1), along(1, 1), along(2, 1), along(0, 1)}, {1, 2}, 0},
  };
  for (const Loop_sample& s : samples) {
    SCOPED_TRACE(s.name);
    Test_block own;
    const Brep_fixture_ids ids = add_loop_face(own, s);
    ASSERT_EQ(remove_adjacent_double_edges(own.block(), ids.faces[0]), 0);
    const auto* f = static_cast<const FACE*>(own[ids.faces[0]].entity);
    std::vector<int> left(f->edgeptr, f->edgeptr + f->nedges[0]), expected;
    for (const int e : s.left) expected.push_back(ids.edges[static_cast<std::size_t>(e)]);
    EXPECT_EQ(left, expected);
    EXPECT_EQ(own[ids.edges[static_cast<std::size_t>(s.removed)]].header->entity_type, 0);
  }
  EXPECT_EQ(remove_adjacent_double_edges(block.block(), point()), -1);
}

TEST_F(Gco_structure_test, RepeatedEdgesLeaveTheLoopAndTheCallersLists) {
  // A slit s into the square from vertex 1 to vertex 4: a, s, s back, b, c, d.
  const std::vector<std::array<double, 3>> v = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 0}};
  const Loop_sample slit{"slit",
                         v,
                         {line(v, 0, 1), line(v, 1, 2), line(v, 2, 3), line(v, 3, 0), line(v, 1, 4)},
                         {along(0, 1), along(4, 1), along(4, -1), along(1, 1), along(2, 1), along(3, 1)},
                         {0, 1, 2, 3},
                         4};
  const Brep_fixture_ids ids = add_loop_face(block, slit);
  id_bucket_lists lists;
  init_id_bucket_lists(&lists);
  add_id_to_bucket_list(&lists, 2, 77, ids.edges[4]);
  add_id_to_bucket_list(&lists, 3, 78, ids.vertices[4]);
  add_id_to_bucket_list(&lists, 3, 79, ids.vertices[1]);
  EXPECT_EQ(remove_repeated_loop_edges(block.block(), ids.faces[0], &lists), 0);
  const auto* f = static_cast<const FACE*>(block[ids.faces[0]].entity);
  EXPECT_EQ(std::vector<int>(f->edgeptr, f->edgeptr + f->nedges[0]),
            (std::vector<int>{ids.edges[0], ids.edges[1], ids.edges[2], ids.edges[3]}));
  EXPECT_EQ(block[ids.edges[4]].header->entity_type, 0);
  EXPECT_EQ(find_id_in_bucket_list(&lists, 2, 77), -1);
  EXPECT_EQ(find_id_in_bucket_list(&lists, 3, 78), -1);  // the slit's tip went with it
  EXPECT_EQ(find_id_in_bucket_list(&lists, 3, 79), ids.vertices[1]);
  free_id_bucket_lists(&lists);

  // A bridge s from the square's corner to a hole: s, e, f, g, s back, a,
  // b, c, d gives the face its outer loop and the hole's loop.
  const std::vector<std::array<double, 3>> w = {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0},
                                                {2, 2, 0}, {6, 2, 0}, {4, 6, 0}};
  const Loop_sample bridge{"bridge",
                           w,
                           {line(w, 0, 1), line(w, 1, 2), line(w, 2, 3), line(w, 3, 0), line(w, 0, 4),
                            line(w, 4, 5), line(w, 5, 6), line(w, 6, 4)},
                           {along(4, 1), along(5, 1), along(6, 1), along(7, 1), along(4, -1), along(0, 1),
                            along(1, 1), along(2, 1), along(3, 1)},
                           {},
                           4};
  Test_block own;
  const Brep_fixture_ids b = add_loop_face(own, bridge);
  EXPECT_EQ(remove_repeated_loop_edges(own.block(), b.faces[0], nullptr), 0);
  const auto* g = static_cast<const FACE*>(own[b.faces[0]].entity);
  ASSERT_EQ(g->ndom, 2);
  EXPECT_EQ(std::vector<int>(g->nedges, g->nedges + 2), (std::vector<int>{4, 3}));
  EXPECT_EQ(own[b.edges[4]].header->entity_type, 0);
  EXPECT_EQ(remove_repeated_loop_edges(own.block(), b.edges[0], nullptr), -1);
}

TEST_F(Gco_structure_test, GroupsDissolveIntoTheirDetailsAndTheTopLevel) {
  const Brep_fixture_ids one = add_square_sheet(block);
  const Brep_fixture_ids two = add_square_sheet(block);
  const int p = point(), q = point(1);
  const int solids = structure(GCO_GROUP, {one.solid, two.solid});
  const int detail = structure(GCO_DETAIL, {p, solids});
  const int inner = structure(GCO_GROUP, {q});
  const int top = structure(GCO_GROUP, {inner}, 'n');
  block[q].header->usage = 'g';
  EXPECT_EQ(remove_groups(block.block()), 0);
  EXPECT_EQ(members(detail), (std::vector<int>{p, one.solid, two.solid}));
  for (const int g : {solids, inner, top}) EXPECT_EQ(block[g].he_id, -1) << g;
  EXPECT_EQ(block[q].header->usage, 'n');

  // Into a list of the caller's.
  const int r = point(2);
  const int g = structure(GCO_GROUP, {r, structure(GCO_GROUP, {q, p})});
  int count = 1;
  int* list = static_cast<int*>(gco_calloc(1, sizeof(int)));
  list[0] = 99;
  EXPECT_EQ(flatten_group(block.block(), g, &list, &count), 0);
  EXPECT_EQ(std::vector<int>(list, list + count), (std::vector<int>{99, r, q, p}));
  gco_free(list);
}

TEST_F(Gco_structure_test, ReversedEdgeTurnsItsFirstUseInTheOtherFace) {
  const Brep_fixture_ids cube = add_cube_brep(block);
  const Brep_fixture_ids cylinder = add_capped_cylinder_brep(block);
  const int seam = cylinder.edges[0], side = cylinder.faces[0];
  for (const bool slots : {false, true}) {
    SCOPED_TRACE(slots ? "slots" : "block");
    auto reverse = [&](int face, int edge, int* sense) {
      auto* e = static_cast<EDGE*>(block[edge].entity);
      if (slots)
        reverse_gco_edge(face, edge, e, sense, block.slots());
      else
        reverse_gco_edge(face, edge, e, sense, block.block());
    };
    // An edge between two faces: the other face's use turns.
    const int edge = cube.edges[0];
    const auto* e = static_cast<const EDGE*>(block[edge].entity);
    const int faces[2] = {e->faceid[0], e->faceid[1]};
    const int ends[2] = {e->vertid[0], e->vertid[1]};
    auto* other = static_cast<FACE*>(block[faces[1]].entity);
    int domain = 0, position = 0, at_other = 0;
    ASSERT_EQ(find_in_edge_list(other, edge, &domain, &position, &at_other), 0);
    const int before = other->direction[at_other];
    int sense = 1;
    reverse(faces[0], edge, &sense);
    EXPECT_EQ(sense, -1);
    EXPECT_EQ(e->vertid[0], ends[1]);
    EXPECT_EQ(e->vertid[1], ends[0]);
    EXPECT_EQ(other->direction[at_other], -before);
    // No face of the edge: only the edge and the caller's sense.
    reverse(-1, edge, &sense);
    EXPECT_EQ(sense, 1);
    EXPECT_EQ(other->direction[at_other], -before);

    // Both faces alike: the first use in that same face turns.
    auto* f = static_cast<FACE*>(block[side].entity);
    const int first = f->direction[0], second = f->direction[2];
    ASSERT_EQ(f->edgeptr[0], seam);
    ASSERT_EQ(f->edgeptr[2], seam);
    reverse(side, seam, &f->direction[2]);
    EXPECT_EQ(f->direction[0], -first);
    EXPECT_EQ(f->direction[2], -second);
    reverse(side, seam, &f->direction[2]);
  }
}

TEST_F(Gco_structure_test, MemberUsageReachesNestedGroupsButNotTopology) {
  const Brep_fixture_ids sheet = add_square_sheet(block);
  const int p = point(), q = point(1);
  const int inner = structure(GCO_GROUP, {q, sheet.edges[0]}, 'n');
  const int group = structure(GCO_GROUP, {p, sheet.faces[0], inner}, 'n');
  block[sheet.faces[0]].header->usage = 'n';
  block[sheet.edges[0]].header->usage = 'n';
  EXPECT_EQ(set_group_member_usage(block.block(), group, 'g'), 0);
  EXPECT_EQ(block[p].header->usage, 'g');
  EXPECT_EQ(block[q].header->usage, 'g');
  EXPECT_EQ(block[inner].header->usage, 'n');
  EXPECT_EQ(block[sheet.faces[0]].header->usage, 'n');
  EXPECT_EQ(block[sheet.edges[0]].header->usage, 'n');
  EXPECT_EQ(set_group_member_usage(block.block(), group, 'x'), -1);
  EXPECT_EQ(set_group_member_usage(block.block(), p, 'g'), -1);
}

// A face on a cylinder whose loop straddles the seam: the rectangle of
// heights 1 to 3 and angles -0.5 to 0.5, counter-clockwise in (u, v), with
// its first curve one period up.
TEST_F(Gco_structure_test, CurvesAcrossTheSeamComeIntoOneBandAndStillMeetTheirEdges) {
  const double axis_x[3] = {1, 0, 0}, axis_z[3] = {0, 0, 1}, centre[3] = {0, 0, 0};
  const int surface = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, centre, axis_x, axis_z));
  const double uv[4][2] = {{1, -0.5}, {3, -0.5}, {3, 0.5}, {1, 0.5}};
  double corners[12];
  const double pairs[8] = {uv[0][0], uv[0][1], uv[1][0], uv[1][1], uv[2][0], uv[2][1], uv[3][0], uv[3][1]};
  ASSERT_EQ(eval_gco_surface(block.block(), surface, 4, pairs, corners), 0);
  std::vector<std::array<double, 3>> v;
  for (int k = 0; k < 4; ++k) v.push_back({corners[3 * k], corners[3 * k + 1], corners[3 * k + 2]});
  Curved_shape shape;
  shape.complet = 1;
  shape.vertices = v;
  shape.edges = {line(v, 0, 1), line(v, 1, 2), line(v, 2, 3), line(v, 3, 0)};
  shape.faces = {{GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, centre, axis_x, axis_z), 1,
                  {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}}}};
  const Brep_fixture_ids ids = add_curved_shape(block, shape);
  auto* f = static_cast<FACE*>(block[ids.faces[0]].entity);
  for (int k = 0; k < 4; ++k) {
    const double lift = k == 0 ? 2 * kPi : 0.0;
    create_uv_line_pcurve(uv[k][0], uv[k][1] + lift, uv[(k + 1) % 4][0], uv[(k + 1) % 4][1] + lift,
                          &f->edgecurve[k]);
  }
  ASSERT_EQ(build_face_2d_edges(block.block(), ids.faces[0]), 0);
  double previous_end[2] = {0, 0};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    double ends[6];
    ASSERT_EQ(get_pcurve_end_points(f->edgecurve[k], ends), 0);
    EXPECT_NEAR(ends[0], uv[k][0], 1e-9);
    EXPECT_NEAR(ends[1], uv[k][1], 1e-9);  // the band of the other three
    if (k > 0) {
      EXPECT_NEAR(std::hypot(ends[0] - previous_end[0], ends[1] - previous_end[1]), 0.0, 1e-9);
    }
    previous_end[0] = ends[3];
    previous_end[1] = ends[4];
    // The curve's ends on the surface are its edge's, in the use's sense.
    EXPECT_EQ(f->direction[k], 1);
    const double two[4] = {ends[0], ends[1], ends[3], ends[4]};
    double on_surface[6], edge_ends[6];
    ASSERT_EQ(eval_gco_surface(block.block(), ids.surfaces[0], 2, two, on_surface), 0);
    ASSERT_EQ(eval_gco_curve_ends(block.block(), ids.curves[static_cast<std::size_t>(k)], edge_ends), 0);
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(on_surface[c], edge_ends[c], 1e-9);
  }
  // A use turned against its curve gets its sense back, an edge whose
  // vertices run against its curve gets them swapped, and a face without
  // (u, v) curves is refused.
  f->direction[1] = -1;
  auto* e = static_cast<EDGE*>(block[ids.edges[2]].entity);
  std::swap(e->vertid[0], e->vertid[1]);
  ASSERT_EQ(build_face_2d_edges(block.block(), ids.faces[0]), 0);
  EXPECT_EQ(f->direction[1], 1);
  EXPECT_EQ(e->vertid[0], ids.vertices[2]);
  EXPECT_EQ(e->vertid[1], ids.vertices[3]);
  const Brep_fixture_ids bare = add_capped_cylinder_brep(block);
  EXPECT_EQ(build_face_2d_edges(block.block(), bare.faces[0]), -1);
  EXPECT_EQ(build_face_2d_edges(block.block(), surface), -1);
}

}  // namespace
