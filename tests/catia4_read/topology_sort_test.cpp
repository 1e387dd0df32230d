// The topology sorts and the shell split over faces made directly in a
// block, as the face reader leaves them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "catia4/decode/brep/face_sort_helpers.h"
#include "catia4/decode/brep/topology_sort.h"
#include "gco/model/entity_header.h"
#include "gco/records/curves.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/topology.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/loose_faces.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

// Builds faces as loose entities in a Test_block, runs the skin or the volume sort on them and
// looks at what is left in the slots. A sort merges edges and vertices in place, so the tests keep
// the ids given when the faces were built and ask which of them are still live. The shell split
// and the orientation check go from face to face over shared edges, so they need a block that has
// been sorted. SetUp opens the progress output, which the tests search for messages.
class Topology_sort_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
};

bool live(Test_block& b, int id, int type) { return b[id].header && b[id].header->entity_type == type; }

int count_live(Test_block& b, const std::vector<int>& ids, int type) {
  int n = 0;
  for (int id : ids) n += live(b, id, type) ? 1 : 0;
  return n;
}

// These three casts do not look at the entity type, so the id must be known to hold that type.
// Where an entity may have been merged, the tests call live() first.
EDGE* edge(Test_block& b, int id) { return static_cast<EDGE*>(b[id].entity); }
VERTEX* vertex(Test_block& b, int id) { return static_cast<VERTEX*>(b[id].entity); }
FACE* face(Test_block& b, int id) { return static_cast<FACE*>(b[id].entity); }

// A solid record over the listed faces in the reserved slot.
void make_solid(Test_block& b, int slot, int type, const std::vector<int>& faces) {
  const int shells[1] = {static_cast<int>(faces.size())};
  b[slot].header = create_entity_header(600, type, 0, 'm', 'y', 'y', 'n');
  b[slot].entity = create_bsolid(CREATE_BSOLID_FULL, type == GCO_OPENSOL ? 1 : 0, 1, shells, faces.data());
  for (int f : faces) face(b, f)->solid = slot;
}

// The vertex of the loose ids that survived at the point.
int vertex_at(Test_block& b, const Loose_ids& ids, double x, double z) {
  // Compares x and z only, so two vertices that differ just in y are not told apart and the first
  // one is returned. live() comes first because a merged slot may have no entity to read.
  for (int v : ids.vertices)
    if (live(b, v, GCO_VERTEX) && std::abs(vertex(b, v)->org[0] - x) < 1e-9 && std::abs(vertex(b, v)->org[2] - z) < 1e-9)
      return v;
  return -1;
}

TEST_F(Topology_sort_test, SkinSortOfASplitCylinderMergesTheSeamsOnly) {
  Test_block b;
  b.add_empty();
  // The solid's slot is taken before the faces exist, so that they can be built with its id;
  // make_solid fills it at the end.
  const int solid = b.add_empty();
  const Loose_ids ids = add_split_cylinder(b, solid, false);
  ASSERT_EQ(util_skin_sort(2, ids.faces.data(), *b.block(), b.count()), 0) << progress_text();
  // Eight edges of their own: the two seams merge, the four arcs stay.
  EXPECT_EQ(count_live(b, ids.edges, GCO_EDGE), 6);
  int seams = 0, boundaries = 0;
  for (int e : ids.edges) {
    // A merged edge leaves its slot in place, so the other ids stay valid. The slot loses its
    // entity and he_id gets the mark -24, where a merged vertex gets -23.
    if (!live(b, e, GCO_EDGE)) {
      EXPECT_EQ(b[e].he_id, -24);
      EXPECT_EQ(b[e].entity, nullptr);
      continue;
    }
    const int curve = edge(b, e)->curvid;
    // Entries 4 and 5 of the curve list are the seam lines, used by both halves; an edge on
    // another curve is an arc.
    if (curve == ids.curves[4] || curve == ids.curves[5]) {
      ++seams;
      EXPECT_EQ(edge(b, e)->nface, 2);
      // A count of 2 alone would not prove a merge across the seam, since one face could be listed
      // twice.
      EXPECT_NE(edge(b, e)->faceid[0], edge(b, e)->faceid[1]);
    } else {
      ++boundaries;
      EXPECT_EQ(edge(b, e)->nface, 1);
    }
  }
  EXPECT_EQ(seams, 2);
  EXPECT_EQ(boundaries, 4);
  // Eight corner vertices become four, each with its seam and two arcs.
  EXPECT_EQ(count_live(b, ids.vertices, GCO_VERTEX), 4);
  for (int v : ids.vertices) {
    if (!live(b, v, GCO_VERTEX)) {
      EXPECT_EQ(b[v].he_id, -23);
      continue;
    }
    EXPECT_EQ(vertex(b, v)->ncurves, 3);
  }
  make_solid(b, solid, GCO_OPENSOL, ids.faces);
  {
    const auto faults = check_brep_consistency(b.block(), solid);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

TEST_F(Topology_sort_test, VolumeSortOfACappedCylinderSharesEveryEdgeAndWithdrawsTheMergedElements) {
  Test_block b;
  b.add_empty();
  const int solid = b.add_empty();
  const Loose_ids ids = add_split_cylinder(b, solid, true);
  // Leads from an element number to the id of its block slot; -1 means that the element has no
  // slot.
  std::vector<int> gco_ids(200, -1);
  // Each edge stands for an element of its own.
  for (size_t i = 0; i < ids.edges.size(); ++i) {
    b[ids.edges[i]].he_id = 100 + static_cast<int>(i);
    gco_ids[100 + i] = ids.edges[i];
  }
  ASSERT_EQ(sort_volume_topology(4, ids.faces.data(), *b.block(), b.count(), gco_ids), 0) << progress_text();
  // Twelve edges go in, four from each side half and two from each cap. Each pairs with one other,
  // and 12 / 2 = 6.
  EXPECT_EQ(count_live(b, ids.edges, GCO_EDGE), 6);
  for (size_t i = 0; i < ids.edges.size(); ++i) {
    const int e = ids.edges[i];
    if (live(b, e, GCO_EDGE)) {
      EXPECT_EQ(edge(b, e)->nface, 2);
      EXPECT_EQ(gco_ids[100 + i], e);
    } else {
      // The element of a merged edge loses its entry; it is not sent on to the edge that survived.
      EXPECT_EQ(gco_ids[100 + i], -1);
    }
  }
  EXPECT_EQ(count_live(b, ids.vertices, GCO_VERTEX), 4);
  const int p0 = vertex_at(b, ids, 1, 0);
  ASSERT_GT(p0, 0);
  EXPECT_EQ(vertex(b, p0)->ncurves, 3);

  int nshells = 0;
  std::vector<int> counts;
  for (int f : ids.faces) face(b, f)->dirn = 1;  // the walk sets them again
  // The walk takes the first face's dirn as given. With -1 here and 1 preset on the others, a face
  // that ends at -1 must have been set by the walk.
  face(b, ids.faces[0])->dirn = -1;
  // Runs after the sort because each face had edges of its own before it, and the walk would have
  // found no way from one face to the next.
  ASSERT_EQ(split_volume_shells(4, ids.faces.data(), *b.block(), b.count(), nshells, counts), 0) << progress_text();
  EXPECT_EQ(nshells, 1);
  EXPECT_EQ(counts, std::vector<int>{4});
  // From the first face's dirn every other face gets the one that makes
  // each shared edge run in opposite senses: the caps lie on planes of
  // normal +z, so only the bottom one is reversed.
  EXPECT_EQ(face(b, ids.faces[0])->dirn, -1);
  EXPECT_EQ(face(b, ids.faces[1])->dirn, -1);
  EXPECT_EQ(face(b, ids.faces[2])->dirn, -1);
  EXPECT_EQ(face(b, ids.faces[3])->dirn, 1);
  make_solid(b, solid, GCO_BREPSOL, ids.faces);
  {
    const auto faults = check_brep_consistency(b.block(), solid);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

TEST_F(Topology_sort_test, AClosedEdgeAloneAtItsVertexIsListedTwice) {
  Test_block b;
  b.add_empty();
  const double centre[3] = {0, 0, 0}, id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int circle = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 1.0, 0.0, 2 * std::acos(-1.0), id));
  const Loose_ids ids = add_loose_faces(b, 0, {{1, 0, 0}}, {{circle, 0, 0}}, {{0, 1, {{{0, 1}}}}});
  ASSERT_EQ(util_skin_sort(1, ids.faces.data(), *b.block(), b.count()), 0) << progress_text();
  ASSERT_EQ(ids.vertices.size(), 1u);
  const VERTEX* v = vertex(b, ids.vertices[0]);
  // ncurves counts the edge ends at the vertex: one circle with both its ends here gives 2.
  ASSERT_EQ(v->ncurves, 2);
  EXPECT_EQ(v->edgelist[0], ids.edges[0]);
  EXPECT_EQ(v->edgelist[1], ids.edges[0]);
}

// Failures found on the edges leave every slot as it was.
struct Failure_case {
  const char* name;
  bool volume;
  bool merge_edges;
  // Called twice for a case, on two blocks, so it must build the same contents each time; the
  // second block is the reference for the comparison.
  std::function<Loose_ids(Test_block&)> build;
  const char* message;
};

// The two side faces already use curve 4 once each. One more face with an edge on that curve makes
// three uses, and an edge can be shared by two faces at most.
Loose_ids cylinder_with_third_seam_use(Test_block& b) {
  Loose_ids ids = add_split_cylinder(b, 0, false);
  const Loose_ids extra = add_loose_faces(b, 0, {{1, 0, 0}, {1, 0, 2}}, {{ids.curves[4], 0, 1}}, {{0, 1, {{{0, 1}}}}});
  ids.faces.push_back(extra.faces[0]);
  return ids;
}

TEST_F(Topology_sort_test, SortFailuresLeaveTheBlockIntact) {
  const std::vector<Failure_case> cases = {
      {"curve of three edges, skin", false, false, cylinder_with_third_seam_use, " more than 2 edges\n"},
      {"curve of three edges, volume", true, false, cylinder_with_third_seam_use, " more than 2 edges\n"},
      {"single-use curve", true, false, [](Test_block& b) { return add_split_cylinder(b, 0, false); },
       " of a volume\n"},
      {"single-use curve, merge_edges without a twin", true, true,
       [](Test_block& b) { return add_split_cylinder(b, 0, false); }, " of a volume\n"},
  };
  for (const Failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set in each round, also to 0, because run_settings is global and would carry the choice of
    // the case before.
    run_settings.catia4_reader.merge_edges = c.merge_edges ? 1 : 0;
    Test_block sorted, fresh;
    sorted.add_empty();
    fresh.add_empty();
    const Loose_ids ids = c.build(sorted);
    c.build(fresh);
    std::vector<int> gco_ids(10, -1);
    const int n = static_cast<int>(ids.faces.size());
    const int rc = c.volume ? sort_volume_topology(n, ids.faces.data(), *sorted.block(), sorted.count(), gco_ids)
                            : util_skin_sort(n, ids.faces.data(), *sorted.block(), sorted.count());
    EXPECT_EQ(rc, -1);
    EXPECT_NE(progress_text().find(c.message), std::string::npos) << progress_text();
    EXPECT_NE(progress_text().find("Error: Invalid solid\n"), std::string::npos);
    Differences d;
    // In the three-use cases the other seam has a proper pair that could have been merged before
    // the fault was met. Comparing whole blocks shows that the sort finds the fault before it
    // changes a slot.
    compare_blocks(*sorted.block(), *fresh.block(), d);
    EXPECT_TRUE(d.empty()) << d.joined();
  }
}

TEST_F(Topology_sort_test, MergeEdgesPairsSingleUseCurvesThatAreIdentical) {
  run_settings.catia4_reader.merge_edges = 1;
  Test_block b;
  b.add_empty();
  const Loose_ids ids = add_split_cylinder(b, 0, true);
  // The top cap gets arcs of its own, equal to the side faces' top arcs.
  FACE* top = face(b, ids.faces[3]);
  for (int k = 0; k < 2; ++k) {
    const int old_edge = top->edgeptr[k];
    // The slot holds a pointer of a general type, so its address is cast to the CONIC** that
    // copy_conic takes. The copy gets a new id, so the sort cannot match it to the side face's arc
    // by id.
    CONIC* copy = copy_conic(reinterpret_cast<CONIC**>(&b[edge(b, old_edge)->curvid].entity));
    edge(b, old_edge)->curvid = b.add(GCO_CONIC, copy);
  }
  std::vector<int> gco_ids(10, -1);
  ASSERT_EQ(sort_volume_topology(4, ids.faces.data(), *b.block(), b.count(), gco_ids), 0) << progress_text();
  // Four pairs, the seams and the bottom arcs, share a curve id; the two pairs of top arcs are
  // found by their geometry.
  EXPECT_EQ(count_live(b, ids.edges, GCO_EDGE), 6);
  EXPECT_NE(progress_text().find("Warning: Merged edges (ids "), std::string::npos) << progress_text();
  EXPECT_NE(progress_text().find("         as they reference identical curves (ids "), std::string::npos);
  EXPECT_EQ(count_live(b, ids.vertices, GCO_VERTEX), 4);
}

TEST_F(Topology_sort_test, ShellsSplitOnlyWhenListedOneAfterTheOther) {
  Test_block b;
  b.add_empty();
  // The cubes, of sizes 10 and 5, stand 20 apart in x, so they share no edge and no vertex.
  const double a[3] = {0, 0, 0}, c[3] = {20, 0, 0};
  const Loose_ids one = add_loose_cube(b, 0, a, 10);
  const Loose_ids two = add_loose_cube(b, 0, c, 5);
  std::vector<int> faces = one.faces;
  faces.insert(faces.end(), two.faces.begin(), two.faces.end());
  std::vector<int> gco_ids(10, -1);
  ASSERT_EQ(sort_volume_topology(12, faces.data(), *b.block(), b.count(), gco_ids), 0) << progress_text();
  EXPECT_EQ(count_live(b, one.edges, GCO_EDGE) + count_live(b, two.edges, GCO_EDGE), 24);
  EXPECT_EQ(count_live(b, one.vertices, GCO_VERTEX) + count_live(b, two.vertices, GCO_VERTEX), 16);
  int nshells = 0;
  std::vector<int> counts;
  ASSERT_EQ(split_volume_shells(12, faces.data(), *b.block(), b.count(), nshells, counts), 0);
  EXPECT_EQ(nshells, 2);
  // A count tells how many faces in a row make up a shell: places 0 to 5, then 6 to 11.
  EXPECT_EQ(counts, (std::vector<int>{6, 6}));
  for (int f : faces) EXPECT_EQ(face(b, f)->dirn, 1);
  std::swap(faces[5], faces[6]);  // a face of the second shell among the first's
  // The first shell would now need places 0 to 4 and 6, which a count cannot express.
  EXPECT_EQ(split_volume_shells(12, faces.data(), *b.block(), b.count(), nshells, counts), -1);
}

TEST_F(Topology_sort_test, TheOrientationWalkReportsFacesUsingASharedEdgeInOneSense) {
  Test_block b;
  b.add_empty();
  const double a[3] = {0, 0, 0};
  const Loose_ids cube = add_loose_cube(b, 0, a, 10);
  std::vector<int> gco_ids(10, -1);
  ASSERT_EQ(sort_volume_topology(6, cube.faces.data(), *b.block(), b.count(), gco_ids), 0);
  // Turning a whole loop is a reversal of the face; one use turned alone
  // makes that edge run in one sense in both its faces.
  FACE* f = face(b, cube.faces[1]);
  // With its four uses turned, the face agrees with its neighbours once its dirn is -1, so the
  // walk can still succeed.
  for (int k = 0; k < 4; ++k) f->direction[k] = -f->direction[k];
  EXPECT_EQ(check_face_sort_topology(6, cube.faces[0], *b.block(), b.count()), 0);
  EXPECT_EQ(f->dirn, -1);
  // Use 0 is back in its first sense while uses 1 to 3 stay turned. A dirn of -1 suits those three
  // and a dirn of 1 suits only use 0, so neither satisfies the whole loop.
  f->direction[0] = -f->direction[0];
  EXPECT_EQ(check_face_sort_topology(6, cube.faces[0], *b.block(), b.count()), -1);
  EXPECT_NE(progress_text().find("Topology error in face sort - faces"), std::string::npos) << progress_text();
  EXPECT_NE(progress_text().find("dirn "), std::string::npos);
}

}  // namespace
