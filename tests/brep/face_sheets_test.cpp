// A solid taken apart into one open solid per face: every face keeps its
// geometry and gets edges and corner vertices of its own, each sheet is
// sound, and a split that cannot be made leaves the block as it was.
#include "geometry/brep/topology/face_sheets.h"

#include <set>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/face_links.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

class FaceSheetsTest : public Gcv_test {};

int count_type(Test_block& b, int type) {
  int n = 0;
  for (int id = 0; id < b.count(); ++id)
    if (b[id].header && b[id].header->entity_type == type && b[id].entity) ++n;
  return n;
}

struct Sheet_counts {
  int sheets, edges, vertices, curves;
};

// Every open solid of the block after a split: one shell of one face that
// names it, the face's edges used by it alone and its corner vertices
// joining the two edges of their corner, the face's links and the sheet's
// consistency sound.  The number of sheets.
int expect_sound_sheets(Test_block& b, bool uv_loops) {
  int sheets = 0;
  std::set<int> edges_seen, vertices_seen;
  for (int id = 0; id < b.count(); ++id) {
    if (!b[id].header || b[id].header->entity_type != GCO_OPENSOL) continue;
    SCOPED_TRACE("sheet " + std::to_string(id));
    ++sheets;
    const auto* sheet = static_cast<const BREPSOL*>(b[id].entity);
    EXPECT_EQ(sheet->nshells, 1);
    EXPECT_EQ(sheet->nfaces[0], 1);
    const int face_id = sheet->faceid[0];
    const auto* face = static_cast<const FACE*>(b[face_id].entity);
    EXPECT_EQ(face->solid, id);
    EXPECT_EQ(check_face_links(b.block(), face_id), 0);
    Brep_check_options options;
    options.uv_loops = uv_loops;
    options.tolerance = 1e-7;
    EXPECT_EQ(join_faults(check_brep_consistency(b.block(), id, options)), "");
    for (int i = 0; i < sum_counts(face->nedges, face->ndom); ++i) {
      const int e = face->edgeptr[i];
      if (e <= 0) continue;
      EXPECT_TRUE(edges_seen.insert(e).second) << "edge " << e << " used twice";
      const auto* edge = static_cast<const EDGE*>(b[e].entity);
      EXPECT_EQ(edge->nface, 1);
      EXPECT_EQ(edge->faceid[0], face_id);
      const int start = face->direction[i] >= 1 ? edge->vertid[0] : edge->vertid[1];
      EXPECT_TRUE(vertices_seen.insert(start).second) << "vertex " << start << " at two corners";
      const auto* v = static_cast<const VERTEX*>(b[start].entity);
      EXPECT_EQ(v->ncurves, 2);
      EXPECT_EQ(v->edgelist[0], e);
      EXPECT_EQ(v->solid, id);
    }
  }
  return sheets;
}

TEST_F(FaceSheetsTest, SolidsSplitIntoSoundSheets) {
  struct Case {
    const char* name;
    Brep_fixture_ids (*build)(Test_block&);
    bool uv_loops;
    Sheet_counts expected;
  };
  const Case cases[] = {
      // Twelve edges copied with their curves, eight vertices at three
      // corners each.
      {"cube", [](Test_block& b) { return add_cube_brep(b); }, true, {6, 24, 24, 12}},
      // The seam is used twice by the side face: copied once, each use
      // keeps one; the seam's ends are corners of the side face twice and of
      // a cap once.
      {"capped cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b); }, false,
       {3, 6, 6, 3}},
      // The same with each circle listed once at its vertex, as a vertex
      // that counts its edges rather than their ends holds it: the corners
      // are counted, not the edge ends.
      {"capped cylinder, edges listed once", [](Test_block& b) {
         const Brep_fixture_ids ids = add_capped_cylinder_brep(b);
         for (int v : ids.vertices) {
           auto* vertex = static_cast<VERTEX*>(b[v].entity);
           int kept = 0;
           for (int i = 0; i < vertex->ncurves; ++i) {
             bool seen = false;
             for (int j = 0; j < kept; ++j) seen = seen || vertex->edgelist[j] == vertex->edgelist[i];
             if (!seen) vertex->edgelist[kept++] = vertex->edgelist[i];
           }
           vertex->ncurves = kept;
         }
         return ids;
       }, false, {3, 6, 6, 3}},
      // One face alone: nothing is copied.
      {"square sheet", [](Test_block& b) { return add_square_sheet(b); }, true, {1, 4, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b(16);
    const Brep_fixture_ids ids = c.build(b);
    const int before = b.count();
    const int curves_before = count_type(b, GCO_CONIC) + count_type(b, GCO_STRING);
    ASSERT_EQ(split_solid_into_face_sheets(b.block(), ids.solid), 0);
    EXPECT_EQ(b[ids.solid].header->entity_type, GCO_OPENSOL);
    EXPECT_EQ(expect_sound_sheets(b, c.uv_loops), c.expected.sheets);
    EXPECT_EQ(count_type(b, GCO_EDGE), c.expected.edges);
    EXPECT_EQ(count_type(b, GCO_VERTEX), c.expected.vertices);
    EXPECT_EQ(count_type(b, GCO_CONIC) + count_type(b, GCO_STRING) - curves_before,
              c.expected.curves);
    EXPECT_EQ(b.count() - before, c.expected.sheets - 1 + 2 * c.expected.curves +
                                      c.expected.vertices - static_cast<int>(ids.vertices.size()));
    // Each face keeps its surface; the first stays with the solid.
    for (std::size_t f = 0; f < ids.faces.size(); ++f) {
      const auto* face = static_cast<const FACE*>(b[ids.faces[f]].entity);
      EXPECT_EQ(face->surfid, ids.surfaces[f]);
      if (f == 0) {
        EXPECT_EQ(face->solid, ids.solid);
      }
      EXPECT_EQ(b[face->solid].he_id, f == 0 ? b[ids.solid].he_id : b[ids.faces[f]].he_id);
    }
  }
}

// Every copied curve is its edge's curve, and every vertex copy sits where
// its vertex sat.
TEST_F(FaceSheetsTest, CopiesKeepTheGeometry) {
  Test_block b(16);
  const Brep_fixture_ids ids = add_cube_brep(b, 4.0);
  ASSERT_EQ(split_solid_into_face_sheets(b.block(), ids.solid), 0);
  Differences d;
  for (int e : ids.edges) {
    const int copy = b[e].tg_id;
    ASSERT_GT(copy, ids.solid);
    const auto* original = static_cast<const EDGE*>(b[e].entity);
    const auto* copied = static_cast<const EDGE*>(b[copy].entity);
    ASSERT_NE(copied->curvid, original->curvid);
    EXPECT_EQ(b[copied->curvid].header->entity_type, b[original->curvid].header->entity_type);
    compare_records(b[original->curvid].header->entity_type, b[original->curvid].entity,
                    b[copied->curvid].entity, d);
    EXPECT_EQ(b[copy].he_id, b[e].he_id);
  }
  EXPECT_TRUE(d.empty()) << d.joined();
  std::set<std::vector<double>> corners;
  for (int id = 0; id < b.count(); ++id) {
    if (!b[id].header || b[id].header->entity_type != GCO_VERTEX) continue;
    const auto* v = static_cast<const VERTEX*>(b[id].entity);
    corners.insert({v->org[0], v->org[1], v->org[2]});
  }
  EXPECT_EQ(corners.size(), 8u) << "the 24 corner vertices stand at the cube's 8 corners";
}

// A solid primitive and a face whose edge does not list it: refused before
// anything is made, the block as it was.
TEST_F(FaceSheetsTest, RefusalsLeaveTheBlockAlone) {
  struct Case {
    const char* name;
    int expected;
    void (*spoil)(Test_block&, const Brep_fixture_ids&);
  };
  const Case cases[] = {
      {"primitive solid", -1,
       [](Test_block& b, const Brep_fixture_ids& ids) {
         b[ids.solid].header->entity_type = GCO_PRIMSOL;
       }},
      {"edge without its face", -2,
       [](Test_block& b, const Brep_fixture_ids& ids) {
         static_cast<EDGE*>(b[ids.edges[5]].entity)->faceid[1] = ids.faces[0];
         static_cast<EDGE*>(b[ids.edges[5]].entity)->faceid[0] = ids.faces[0];
       }},
      {"loop not joined", -2,
       [](Test_block& b, const Brep_fixture_ids& ids) {
         auto* f = static_cast<FACE*>(b[ids.faces[3]].entity);
         std::swap(f->edgeptr[0], f->edgeptr[1]);
         std::swap(f->direction[0], f->direction[1]);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b(16), untouched(16);
    const Brep_fixture_ids ids = add_cube_brep(b);
    add_cube_brep(untouched);
    c.spoil(b, ids);
    c.spoil(untouched, ids);
    for (int id = 0; id < b.count(); ++id) b[id].tg_id = untouched[id].tg_id = 1000 + id;
    EXPECT_EQ(split_solid_into_face_sheets(b.block(), ids.solid), c.expected);
    Differences d;
    compare_blocks(*untouched.block(), *b.block(), d);
    EXPECT_TRUE(d.empty()) << d.joined();
    // The solid's record is a BREPSOL's: freed as one.
    b[ids.solid].header->entity_type = untouched[ids.solid].header->entity_type = GCO_BREPSOL;
  }
}

// Every allocation of a split failed in turn: the block equals the one
// before, tg_ids included, whatever step met the failure.
TEST_F(FaceSheetsTest, AFailedSplitPutsTheBlockBack) {
  for (bool cylinder : {false, true}) {
    SCOPED_TRACE(cylinder ? "capped cylinder" : "cube");
    Test_block* b = nullptr;
    Test_block* untouched = nullptr;
    Brep_fixture_ids ids;
    auto build = [cylinder](Test_block& t) {
      const Brep_fixture_ids made = cylinder ? add_capped_cylinder_brep(t) : add_cube_brep(t);
      for (int id = 0; id < t.count(); ++id) t[id].tg_id = 500 + id;
      return made;
    };
    expect_allocation_failures_reported(
        "split_solid_into_face_sheets",
        {.prepare =
             [&] {
               b = new Test_block(16);
               untouched = new Test_block(16);
               ids = build(*b);
               build(*untouched);
             },
         .attempt = [&] { return split_solid_into_face_sheets(b->block(), ids.solid) == 0; },
         .release =
             [&] {
               delete b;
               delete untouched;
               b = untouched = nullptr;
             },
         .input_differences = [&]() -> std::string {
           Differences d;
           compare_blocks(*b->block(), *untouched->block(), d);
           return d.joined();
         }});
  }
}

}  // namespace
