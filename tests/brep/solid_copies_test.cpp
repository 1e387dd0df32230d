// Copies of B-rep topology: every fixture face as a one-face open solid,
// into another block and into its own block when that must grow, with the
// failures that leave the target as it was; whole solids into compact
// blocks, through the .gco file.
#include "geometry/brep/topology/solid_copies.h"

#include <functional>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/link_check.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

class SolidCopiesTest : public Gcv_test {};

// One source of faces: build fills an empty block and returns the ids of what it added, and name
// labels the failures of that case through SCOPED_TRACE.
struct Fixture {
  const char* name;
  std::function<Brep_fixture_ids(Test_block&)> build;
  bool uv;  // its faces have (u, v) curves
};

// The list is built on the first call and shared afterwards, so the callers get a reference that
// stays valid for the whole run.
const std::vector<Fixture>& fixtures() {
  static const std::vector<Fixture> list = {
      {"cube", [](Test_block& b) { return add_cube_brep(b); }, true},
      {"square sheet", [](Test_block& b) { return add_square_sheet(b); }, true},
      {"capped cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b); }, false},
      {"seamed sphere", [](Test_block& b) { return add_seamed_sphere_brep(b); }, false},
      {"capped cone", [](Test_block& b) { return add_capped_cone_brep(b); }, false},
      {"torus", [](Test_block& b) { return add_torus_brep(b); }, false},
      {"collapsed psurface sheet", [](Test_block& b) { return add_collapsed_psurface_sheet(b); }, false},
  };
  return list;
}

// Takes the defaults of Brep_check_options except for uv_loops, which must be off for fixtures
// whose faces carry no (u, v) curves.
Brep_check_options open_options(bool uv) {
  Brep_check_options o;
  o.uv_loops = uv;
  return o;
}

// The uses of a face by kind: edges counted once each, vertex loops.
struct Face_counts {
  int edges = 0, loops = 0;
};
// Walks edgeptr over the uses of all domains, so nedges {4, 1} gives five entries. A negative
// entry is a vertex loop, 0 counts as neither, and a positive one is an edge. A seam appears twice
// in the list but is one edge: uses {5, 6, 5, 7} give edges 3 and loops 0.
Face_counts counts_of(const FACE* f) {
  Face_counts c;
  std::vector<int> seen;
  for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i) {
    const int use = f->edgeptr[i];
    if (use < 0) ++c.loops;
    if (use <= 0 || std::find(seen.begin(), seen.end(), use) != seen.end()) continue;
    seen.push_back(use);
    ++c.edges;
  }
  return c;
}

// Copies each face of each fixture, first into a fresh block and then into the block it came from.
// In the second case the source outlives the face loop, so the copies pile up: the cube's block
// ends with six more solids. The ids of the source faces stay usable because new entities are only
// appended.
TEST_F(SolidCopiesTest, EveryFixtureFaceBecomesASoundOneFaceSolid) {
  open_progress();
  for (const Fixture& fx : fixtures()) {
    for (bool same : {false, true}) {
      Test_block source;
      const Brep_fixture_ids ids = fx.build(source);
      for (size_t k = 0; k < ids.faces.size(); ++k) {
        SCOPED_TRACE(std::string(fx.name) + " face " + std::to_string(k) + (same ? " in its own block" : ""));
        // The own block has no spare slot: the copy must grow it.
        if (same) trim_gco_block(source.block());
        Test_block other;
        GCO_block_struct* target = same ? source.block() : other.block();
        // New entities are appended, so the old count is the id the solid must get and the lower
        // bound for the ids of all its parts.
        const int before = target->num_ents;
        int solid = -1;
        ASSERT_EQ(make_single_face_solid(source.block(), ids.faces[k], same ? 1 : 0, target, &solid), 0);
        EXPECT_EQ(solid, before);
        ASSERT_EQ(target->gco_data[solid].header->entity_type, GCO_OPENSOL);
        EXPECT_EQ(check_brep_validity(target, solid), 0);
        const auto faults = check_brep_consistency(target, solid, open_options(fx.uv));
        EXPECT_TRUE(faults.empty()) << join_faults(faults);
        // Its own entities: one edge per source edge, one vertex per loop.
        const FACE* from = brep_record<FACE>(source.block(), ids.faces[k], GCO_FACE);
        // The face sits in the slot right after its solid.
        const FACE* made = brep_record<FACE>(target, solid + 1, GCO_FACE);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(counts_of(made).edges, counts_of(from).edges);
        EXPECT_EQ(counts_of(made).loops, counts_of(from).loops);
        for (int i = 0; i < sum_counts(made->nedges, made->ndom); ++i) {
          // A zero entry names no entity and is replaced by the bound so that it passes. Any other
          // use must refer to an entity made by this copy. This matters in the own block, where an
          // id below before would mean that the new face still shares an edge with the source.
          EXPECT_GE(std::abs(made->edgeptr[i]) == 0 ? before : std::abs(made->edgeptr[i]), before);
          // Comparing index by index also requires the uses to keep the order they have in the
          // source face.
          EXPECT_EQ(made->direction[i], from->direction[i]);
        }
      }
    }
  }
  // The progress text is opened once, before the loops, so this covers the messages of every copy
  // made above.
  EXPECT_EQ(progress_text().find("#TMSG"), std::string::npos) << progress_text();
}

// The side face of the cylinder lists its seam as uses 0 and 2. The copy must make one edge for
// both and enter the new face twice in that edge's face list, rather than make two edges with one
// face each.
TEST_F(SolidCopiesTest, ASeamBecomesADoubleLinkOfTheNewFace) {
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(b);
  Test_block target;
  int solid = -1;
  ASSERT_EQ(make_single_face_solid(b.block(), ids.faces[0], 0, target.block(), &solid), 0);
  const FACE* f = brep_record<FACE>(target.block(), solid + 1, GCO_FACE);
  const EDGE* seam = brep_record<EDGE>(target.block(), f->edgeptr[0], GCO_EDGE);
  ASSERT_NE(seam, nullptr);
  EXPECT_EQ(f->edgeptr[2], f->edgeptr[0]);
  EXPECT_EQ(seam->nface, 2);
  EXPECT_EQ(seam->faceid[0], solid + 1);
  EXPECT_EQ(seam->faceid[1], solid + 1);
}

TEST_F(SolidCopiesTest, RefusalsAndFaultsOfTheCopy) {
  open_progress();
  struct Case {
    const char* name;
    // Called just before the copy; the id it returns is the one handed to make_single_face_solid.
    std::function<int(Test_block&, const Brep_fixture_ids&)> face;  // breaks and names the face
    int result;
  };
  const std::vector<Case> cases = {
      {"not a face", [](Test_block&, const Brep_fixture_ids& ids) { return ids.edges[0]; }, -1},
      {"surface missing",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         // An id beyond the allocated slots, so no surface can be found under it.
         brep_record<FACE>(b.block(), ids.faces[0], GCO_FACE)->surfid = b.block()->n_alloc + 4;
         return ids.faces[0];
       },
       -1},
      {"solid not listing the face",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         brep_solid_record(b.block(), ids.solid)->faceid[0] = ids.faces[1];
         return ids.faces[0];
       },
       -2},
      {"seam used twice in one sense",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         FACE* f = brep_record<FACE>(b.block(), ids.faces[0], GCO_FACE);
         // Use 2 is the second pass along the seam, which has to run against use 0; with equal
         // senses the two uses no longer pair up.
         f->direction[2] = 1;
         return ids.faces[0];
       },
       -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages its source, so both blocks are made anew for every case.
    Test_block b, target;
    const Brep_fixture_ids ids = add_capped_cylinder_brep(b);
    const int face = c.face(b, ids);
    int solid = -1;
    EXPECT_EQ(make_single_face_solid(b.block(), face, 0, target.block(), &solid), c.result);
    // The topology fault is reported with the copied entities already in the target, and they stay
    // there. The other refusals must leave the target empty.
    if (c.result == -4) {
      EXPECT_NE(progress_text().find("Error in topology\n"), std::string::npos) << progress_text();
      EXPECT_GT(target.count(), 0);
    } else {
      EXPECT_EQ(target.count(), 0);
    }
  }
}

TEST_F(SolidCopiesTest, AFailurePartWayLeavesTheTargetAsItWas) {
  // Into its own block: the torus face with its two seams.
  Test_block* b = nullptr;
  // A twin built by the same steps and never passed to the copy; it stands for the state the
  // source must still have after a failed attempt.
  Test_block* untouched = nullptr;
  Brep_fixture_ids ids;
  int solid = -1;
  expect_allocation_failures_reported(
      "make_single_face_solid",
      {.prepare =
           [&] {
             b = new Test_block(64);
             untouched = new Test_block(64);
             ids = add_torus_brep(*b);
             add_torus_brep(*untouched);
           },
       .attempt = [&] { return make_single_face_solid(b->block(), ids.faces[0], 1, b->block(), &solid) == 0; },
       .release =
           [&] {
             delete b;
             delete untouched;
             b = untouched = nullptr;
           },
       .input_differences = [&]() -> std::string {
         // The copy writes into its own source here, so comparing the whole block with the twin
         // shows leftover entities as well as changed records. An empty string means no
         // difference.
         Differences d;
         compare_blocks(*b->block(), *untouched->block(), d);
         return d.joined();
       }});
}

// The sheet goes in first so that the cube does not start at id 0. The copy then has to renumber
// every reference, and the sheet's entities are there to be left out.
TEST_F(SolidCopiesTest, CopyBrepBlockIsCompactAndDropsForeignEdges) {
  Test_block b;
  const Brep_fixture_ids sheet = add_square_sheet(b);
  const Brep_fixture_ids cube = add_cube_brep(b);
  // A vertex of the cube that also lists an edge of the sheet, and a
  // curve without he_id.
  VERTEX* v = brep_record<VERTEX>(b.block(), cube.vertices[3], GCO_VERTEX);
  std::vector<int> listed(v->edgelist, v->edgelist + v->ncurves);
  // The foreign edge goes in at index 1, between edges of the cube, so dropping it has to close a
  // gap and not just shorten the list.
  listed.insert(listed.begin() + 1, sheet.edges[2]);
  gco_free_and_null(v->edgelist);
  // The record owns its list, so the new one comes from the gco allocator like the one it
  // replaces, and ncurves must be set to the new length.
  v->edgelist = static_cast<int*>(gco_calloc(listed.size(), sizeof(int)));
  std::copy(listed.begin(), listed.end(), v->edgelist);
  v->ncurves = static_cast<int>(listed.size());
  b[cube.curves[5]].he_id = -1;

  GCO_block_struct out{nullptr, 0, 0, 0};
  ASSERT_EQ(copy_brep_block(b.block(), cube.solid, &out), 0);
  Test_block fresh;
  add_cube_brep(fresh);
  // Faces, surfaces, edges, curves and vertices of a cube, 44 in all. With the solid in slot 0 the
  // copy holds 45 entities and has room for 90.
  const int n = 6 + 6 + 12 + 12 + 8;
  EXPECT_EQ(out.num_ents, n + 1);
  EXPECT_EQ(out.n_alloc, 2 * (n + 1));
  EXPECT_EQ(out.read_leg, -1);
  ASSERT_EQ(out.gco_data[0].header->entity_type, GCO_BREPSOL);
  EXPECT_EQ(out.gco_data[0].he_id, b[cube.solid].he_id);
  // Every copied entity in the order of its old id, he_id 0 for the one
  // without; the vertex lists hold only the cube's edges.
  int next = 1;
  for (int id = 0; id < b.count(); ++id) {
    // The cube fills consecutive slots from its solid on, so its parts are the ids solid + 1 to
    // solid + 44.
    const bool of_cube = id != cube.solid && id >= cube.solid && id < cube.solid + n + 1;
    if (!of_cube) continue;
    SCOPED_TRACE(id);
    // Stops the test before the next lines index past the end of the copy.
    ASSERT_LT(next, out.num_ents);
    EXPECT_EQ(out.gco_data[next].header->entity_type, b[id].header->entity_type);
    EXPECT_EQ(out.gco_data[next].he_id, id == cube.curves[5] ? 0 : b[id].he_id);
    ++next;
  }
  // With the solid first and no gaps, an old id less the solid's id is the new one: a part at
  // solid + 7 lands in slot 7. The cube in the fresh block has the same numbering, so its vertex
  // list is the expected one.
  const int shift = cube.solid;
  const VERTEX* copied = brep_record<VERTEX>(&out, cube.vertices[3] - shift, GCO_VERTEX);
  ASSERT_NE(copied, nullptr);
  const VERTEX* plain = brep_record<VERTEX>(fresh.block(), cube.vertices[3] - shift, GCO_VERTEX);
  EXPECT_EQ(std::vector<int>(copied->edgelist, copied->edgelist + copied->ncurves),
            std::vector<int>(plain->edgelist, plain->edgelist + plain->ncurves));
  open_progress();
  EXPECT_EQ(check_brep_validity(&out, 0), 0) << progress_text();
  const auto faults = check_brep_consistency(&out, 0, 1e-9, 1e-9);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);

  GCO_block_struct loaded{nullptr, 0, 0, 0};
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    SCOPED_TRACE(form);
    expect_block_reloads(out, form, temp_path("copy.gco"), loaded);
  }
  free_gco_block(&loaded);
  free_gco_block(&out);
}

// A solid whose slot comes after its entities, far into a block of other
// solids, is copied as the same compact block as the solid that owns them.
TEST_F(SolidCopiesTest, CopyBrepBlockTakesEntitiesBelowTheSolidsSlot) {
  Test_block b;
  add_cube_brep(b);
  const Brep_fixture_ids cube = add_cube_brep(b, 5.0);
  add_cube_brep(b);
  const int shells[1] = {6};
  // The late solid has one shell of six faces and lists the faces of the middle cube, so
  // everything it refers to has a lower id than its own.
  const int late = b.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 0, 1, shells, cube.faces.data()));
  GCO_block_struct own{nullptr, 0, 0, 0}, copied{nullptr, 0, 0, 0};
  ASSERT_EQ(copy_brep_block(b.block(), cube.solid, &own), 0);
  ASSERT_EQ(copy_brep_block(b.block(), late, &copied), 0);
  EXPECT_EQ(copied.num_ents, 6 + 6 + 12 + 12 + 8 + 1);
  EXPECT_EQ(copied.num_ents, own.num_ents);
  // Bounded by both counts, because a mismatch reported above does not stop the test.
  for (int id = 0; id < own.num_ents && id < copied.num_ents; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(copied.gco_data[id].header->entity_type, own.gco_data[id].header->entity_type);
  }
  open_progress();
  const auto faults = check_brep_consistency(&copied, 0, 1e-9, 1e-9);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
  free_gco_block(&own);
  free_gco_block(&copied);
}

TEST_F(SolidCopiesTest, CopyBrepBlockRefusesWhatItCannotCopy) {
  open_progress();
  Test_block b;
  const Brep_fixture_ids cube = add_cube_brep(b);
  const double at[3] = {0, 0, 0};
  const int point = b.add(GCO_POINT, create_point_at(at));
  // The surface reference of one face now leads to a point, a type the copy does not take.
  brep_record<FACE>(b.block(), cube.faces[2], GCO_FACE)->surfid = point;
  // The nonzero counts make a write visible: after the refusal num_ents must still be 5.
  GCO_block_struct out{nullptr, 5, 7, 9};
  EXPECT_EQ(copy_brep_block(b.block(), cube.solid, &out), -1);
  EXPECT_EQ(out.gco_data, nullptr);
  EXPECT_EQ(out.num_ents, 5);
  EXPECT_NE(progress_text().find(std::string("Error in copy brep block - unsupported type ") +
                                 std::to_string(GCO_POINT) + "\n"),
            std::string::npos)
      << progress_text();
  // A face id in place of a solid's is refused as well.
  EXPECT_EQ(copy_brep_block(b.block(), cube.faces[0], &out), -1);
}

TEST_F(SolidCopiesTest, CopyBrepBlockFailsWholeWhenMemoryRunsOut) {
  Test_block* b = nullptr;
  Brep_fixture_ids ids;
  GCO_block_struct out{nullptr, 0, 0, 0};
  expect_allocation_failures_reported(
      "copy_brep_block",
      {.prepare =
           [&] {
             b = new Test_block(64);
             ids = add_capped_cylinder_brep(*b);
           },
       .attempt = [&] { return copy_brep_block(b->block(), ids.solid, &out) == 0; },
       .release =
           [&] {
             // An attempt that succeeds fills out, so it is freed and emptied here for the next
             // one to start from an empty block.
             free_gco_block(&out);
             out = GCO_block_struct{nullptr, 0, 0, 0};
             delete b;
             b = nullptr;
           },
       .input_differences = [&]() -> std::string {
         // The check looks at the output block: after a failed attempt it must hold no data and
         // count no entities, so a partly built copy may not be handed over.
         return out.gco_data == nullptr && out.num_ents == 0 ? "" : "the output block was filled";
       }});
}

}  // namespace
