// The facet units of a block and their records: numbering (solids one unit
// per face, a detail numbered once however many dittos place it, the
// usage rules at top level and in a detail, non-unit scales reported),
// the fine and coarse records of free surfaces and facetted solids, and a
// facetted solid past the section's reach left empty.
#include "geometry/facets/facet_section.h"

#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/facet_solid_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/feature_samples.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class FacetSectionBuildTest : public Gcv_test {};

const Slot_spec geometry_slot{0, 'm', 'g'};

// A BREPSOL of shells of the face counts; its faces are plain slot ids.
int add_shells(Test_block& b, std::vector<int> nfaces, const Slot_spec& spec = {}) {
  std::vector<int> ids;
  for (int n : nfaces)
    for (int k = 0; k < n; ++k) ids.push_back(100 + static_cast<int>(ids.size()));
  return b.add(GCO_BREPSOL,
               create_bsolid(2400, 0, static_cast<int>(nfaces.size()), nfaces.data(), ids.data()), spec);
}

// A facetted solid of one square facet (points 0 to 3) and n - 4 more
// points.
FCETSOL* square_fsol(int n = 4) {
  FCETSOL* s = create_fsol(CREATE_FSOL_FULL, n, 1);
  for (int p = 0; p < n; ++p) {
    s->points[p][0] = p == 1 || p == 2 ? 1 : 0;
    s->points[p][1] = p >= 2 && p < 4 ? 1 : 0;
    s->points[p][2] = p >= 4 ? p : 0;
  }
  Facet& f = s->facets[0];
  f.normal[2] = 1;
  f.ndom = 1;
  f.loops = static_cast<int*>(gco_malloc(5 * sizeof(int)));
  const int loop[5] = {4, 0, 1, 2, 3};
  for (int q = 0; q < 5; ++q) f.loops[q] = loop[q];
  return s;
}

int add_ditto(Test_block& b, int detail, double scale, const Slot_spec& spec = {}) {
  const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  return b.add(GCO_DITTO, create_ditto(2710, detail, scale, t), spec);
}

int add_detail(Test_block& b, std::vector<int> members) {
  return b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()), geometry_slot);
}

void reset_marks(Test_block& b) {
  for (int id = 0; id < b.count(); ++id) b[id].tg_id = -1;
}

TEST_F(FacetSectionBuildTest, UnitsAreNumbered) {
  open_progress();
  struct Case {
    const char* name;
    std::function<void(Test_block&)> build;
    int units;
    std::vector<std::pair<int, int>> marks;  // (slot, tg_id)
    const char* screen;                       // the screen's line, or null
    bool on_error_channel;                    // the line also in the progress file
  };
  const std::vector<Case> cases = {
      {"two shells of 3 and 2 faces",
       [](Test_block& b) { add_shells(b, {3, 2}); },
       5, {{0, 0}}, nullptr, false},
      {"solids and surfaces in id order",
       [](Test_block& b) {
         b.add(GCO_TCYLINDER, surface_fixtures::pcurve_tcylinder());
         add_shells(b, {2});
         b.add(GCO_FCETSOL, square_fsol());
       },
       4, {{0, 0}, {1, 1}, {2, 3}}, nullptr, false},
      {"a detail under three dittos is numbered once",
       [](Test_block& b) {
         const int s = b.add(GCO_FCETSOL, square_fsol(), geometry_slot);
         const int solid = add_shells(b, {2}, geometry_slot);
         const int d = add_detail(b, {s, solid});
         for (int k = 0; k < 3; ++k) add_ditto(b, d, 1.0);
       },
       3, {{0, 0}, {1, 1}, {2, -2}, {3, -1}, {5, -1}}, nullptr, false},
      {"a scale within 1e-7 is silent",
       [](Test_block& b) {
         const int s = b.add(GCO_FCETSOL, square_fsol(), geometry_slot);
         add_ditto(b, add_detail(b, {s}), 1.00000005);
       },
       1, {{0, 0}}, nullptr, false},
      {"scale 2 is reported and its detail numbered",
       [](Test_block& b) {
         const int s = b.add(GCO_FCETSOL, square_fsol(), geometry_slot);
         add_ditto(b, add_detail(b, {s}), 2);
       },
       1, {{0, 0}}, "Error - non unit scale 2.000000\n", false},
      {"a nested ditto's detail is numbered too",
       [](Test_block& b) {
         const int s = b.add(GCO_FCETSOL, square_fsol(), geometry_slot);
         const int inner = add_detail(b, {s});
         const int nested = add_ditto(b, inner, 3, geometry_slot);
         add_ditto(b, add_detail(b, {nested}), 1);
       },
       1, {{0, 0}, {1, -2}}, "Error - non unit scale 3.000000\n", true},
      {"usage other than 'n' at top level gives no unit",
       [](Test_block& b) {
         b.add(GCO_FCETSOL, square_fsol(), geometry_slot);
         b.add(GCO_TCYLINDER, surface_fixtures::pcurve_tcylinder(), {0, 'd', 'n'});
         b.add(GCO_FCETSOL, square_fsol(), {0, 'm', 'n', 'y', 'y', -1});
       },
       0, {{0, -1}, {1, -1}, {2, -1}}, nullptr, false},
      {"a primitive that is no pipe gives no unit",
       [](Test_block& b) {
         b.add(GCO_PRIMSOL, sample_psol(PSOL_CYLINDER));
         b.add(GCO_PRIMSOL, sample_psol(PSOL_PIPE));
       },
       1, {{0, -1}, {1, 0}}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    c.build(b);
    const std::size_t before = progress_text().size();
    reset_marks(b);
    Stdout_capture screen;
    EXPECT_EQ(count_ogl_fsurfs(b.block()), c.units);
    const std::string shown = screen.text();
    for (auto [slot, mark] : c.marks) EXPECT_EQ(b[slot].tg_id, mark) << "slot " << slot;
    const std::string said = progress_text().substr(before);
    if (c.screen) {
      EXPECT_NE(shown.find(c.screen), std::string::npos) << shown;
      EXPECT_EQ(said.find(c.screen) != std::string::npos, c.on_error_channel) << said;
    } else {
      EXPECT_EQ(shown.find("non unit scale"), std::string::npos) << shown;
    }
  }
}

TEST_F(FacetSectionBuildTest, RecordsOfSurfacesAndFacettedSolids) {
  open_progress();
  set_facet_tolerance(0.01);
  Test_block b;
  const int cyl = b.add(GCO_TCYLINDER, surface_fixtures::pcurve_tcylinder());
  const int fsol = b.add(GCO_FCETSOL, square_fsol());
  ogl_fsurf** records = nullptr;
  int count = 0;
  ASSERT_EQ(build_ogl_fsurfs(b.block(), &records, &count), 0);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(b[cyl].tg_id, 0);
  EXPECT_EQ(b[fsol].tg_id, 1);
  // The surface at the tolerance and at ten times it.
  EXPECT_GT(records[0]->nfacets, records[1]->nfacets);
  EXPECT_GT(records[1]->nfacets, 0);
  // The solid's square as two triangles; no coarse form.
  EXPECT_EQ(records[2]->npoints, 4);
  EXPECT_EQ(records[2]->nfacets, 2);
  EXPECT_EQ(records[3]->npoints, 0);
  EXPECT_EQ(records[3]->nfacets, 0);
  // The block keeps the solid's own facet.
  const FCETSOL* kept = static_cast<const FCETSOL*>(b[fsol].entity);
  EXPECT_EQ(kept->nfac, 1);
  EXPECT_EQ(kept->facets[0].loops[0], 4);
  free_ogl_fsurfs(records, count);
}

TEST_F(FacetSectionBuildTest, EmptyBlockGivesNoRecords) {
  Test_block b;
  b.add(GCO_POINT);
  ogl_fsurf** records = nullptr;
  int count = -1;
  ASSERT_EQ(build_ogl_fsurfs(b.block(), &records, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_NE(records, nullptr);
  free_ogl_fsurfs(records, count);
}

// A facetted solid whose points the section's indices cannot reach is
// written empty and named.
TEST_F(FacetSectionBuildTest, FacettedSolidPastTheReachIsLeftEmpty) {
  open_progress();
  Test_block b;
  b.add(GCO_FCETSOL, square_fsol(OGL_MAX_SECTION_POINTS));
  b.add(GCO_FCETSOL, square_fsol(OGL_MAX_SECTION_POINTS + 1));
  ogl_fsurf** records = nullptr;
  int count = 0;
  ASSERT_EQ(build_ogl_fsurfs(b.block(), &records, &count), 0);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(records[0]->npoints, OGL_MAX_SECTION_POINTS);
  EXPECT_EQ(records[0]->nfacets, 2);
  EXPECT_EQ(records[2]->npoints, 0);
  EXPECT_EQ(records[2]->nfacets, 0);
  EXPECT_EQ(records[2]->points, nullptr);
  EXPECT_NE(progress_text().find("Error - facetted solid orig id 1 of 32768 points written without facets"),
            std::string::npos)
      << progress_text();
  free_ogl_fsurfs(records, count);
}

// The faces of a solid of two shells: face j of the face list fills
// records 2j and 2j + 1, every facet owned by its face.
TEST_F(FacetSectionBuildTest, SolidFacesFillTheirRecordsWithTheirOwners) {
  open_progress();
  set_facet_tolerance(0.05);
  Test_block b;
  const Brep_fixture_ids cube = add_cube_brep(b);
  // The cube's first five faces as shells of 3 and 2.
  const int nfaces[2] = {3, 2};
  BREPSOL* shells = create_bsolid(CREATE_BSOLID_FULL, 0, 2, nfaces, cube.faces.data());
  free_record_by_type(GCO_BREPSOL, &b[cube.solid].entity);
  b[cube.solid].entity = shells;
  ogl_fsurf** records = nullptr;
  int count = 0;
  ASSERT_EQ(build_ogl_fsurfs(b.block(), &records, &count), 0);
  ASSERT_EQ(count, 10);
  for (int j = 0; j < 5; ++j) {
    SCOPED_TRACE(j);
    for (int level = 0; level < 2; ++level) {
      const ogl_fsurf* r = records[2 * j + level];
      ASSERT_GT(r->nfacets, 0);
      for (int k = 0; k < r->nfacets; ++k) ASSERT_EQ(r->facets[k].owner, cube.faces[j]);
    }
  }
  EXPECT_EQ(progress_text().find("Error"), std::string::npos) << progress_text();
  free_ogl_fsurfs(records, count);
}

// A face whose facets pass the section's reach is facetted again at twice
// the tolerance until they fit, and says so.
TEST_F(FacetSectionBuildTest, FaceRecordPastTheReachIsFacettedCoarser) {
  open_progress();
  set_facet_tolerance(0.0006);
  Test_block b;
  const int face = facet_solids::add_facet_face(b, facet_solids::Face_kind::torus).face;
  ogl_fsurf** records = nullptr;
  int count = 0;
  ASSERT_EQ(build_ogl_fsurfs(b.block(), &records, &count), 0);
  ASSERT_EQ(count, 2);
  const std::string log = progress_text();
  EXPECT_NE(log.find("Warning - facet data of face orig id " + std::to_string(b[face].he_id) +
                     " over 32767 points - facetted again at tolerance 0.0012\n"),
            std::string::npos)
      << log;
  EXPECT_GT(records[0]->npoints, 10000);
  EXPECT_LE(records[0]->npoints, OGL_MAX_SECTION_POINTS);
  EXPECT_GT(records[0]->nfacets, 0);
  for (int k = 0; k < records[0]->nfacets; ++k)
    for (int q = 1; q <= 3; ++q) ASSERT_LT(records[0]->facets[k].loops[q], records[0]->npoints);
  free_ogl_fsurfs(records, count);
}

}  // namespace
