// The fitted face curve lists: every edge use's (u, v) curve measured
// against its edge by Open CASCADE on the converted data, the loops closed
// in (u, v), the special box check, the report flag, uses whose curve is
// no curve, and the force switches around the forced attempt.
#include "geometry/brep/curves/face_curvelist.h"

#include <functional>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/topology/brep_slots.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/fitting_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/geometry/occt_curve_checks.h"
#include "tests/support/test_env.h"

namespace {

class FittedCurvelistTest : public Gcv_test {};

FACE* face_of(Test_block& block, int id) { return brep_record<FACE>(block.block(), id, GCO_FACE); }
int use_count(const FACE* f) { return sum_counts(f->nedges, f->ndom); }

struct Fixture {
  const char* name;
  std::function<Brep_fixture_ids(Test_block&)> build;
  bool wrapping;  // its loops run once round the surface
  int fitted;     // real edge uses whose curve is a fitted cubic
};

const std::vector<Fixture>& fixtures() {
  static const std::vector<Fixture> list = {
      {"B-spline patch", [](Test_block& b) { return add_bspline_patch_sheet(b); }, false, 4},
      {"B-spline patch reversed", [](Test_block& b) { return add_bspline_patch_sheet(b, true); }, false, 4},
      {"elliptic band", [](Test_block& b) { return add_elliptic_band_sheet(b); }, false, 2},
      {"elliptic band reversed", [](Test_block& b) { return add_elliptic_band_sheet(b, true); }, false, 2},
      {"polyline quad", [](Test_block& b) { return add_polyline_quad_sheet(b); }, false, 4},
      {"polyline quad reversed", [](Test_block& b) { return add_polyline_quad_sheet(b, true); }, false, 4},
      {"cube", [](Test_block& b) { return add_cube_brep(b); }, false, 0},
      {"capped cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b); }, false, 0},
      {"seamed sphere", [](Test_block& b) { return add_seamed_sphere_brep(b); }, false, 0},
      {"capped cone", [](Test_block& b) { return add_capped_cone_brep(b); }, true, 0},
      {"torus", [](Test_block& b) { return add_torus_brep(b); }, false, 0},
      {"psurface with a collapsed row", [](Test_block& b) { return add_collapsed_psurface_sheet(b); }, false, 0},
  };
  return list;
}

// How a list is built, and how far its curves may stray from their edges.
struct Build {
  const char* name;
  std::function<int(Test_block&, int)> make;
  double bound;
};

TEST_F(FittedCurvelistTest, EveryFittedUseLiesOnItsEdgeAndTheLoopsClose) {
  // The default fits work at 0.00005 and may double it in their later
  // attempts; the checked build at the caller's tolerance.
  const Build builds[] = {
      {"make_face_curvelist", [](Test_block& b, int f) { return make_face_curvelist(b.block(), f); }, 1e-4},
      {"checked at 1e-3", [](Test_block& b, int f) { return make_face_curvelist_checked(b.block(), f, 1e-3, 1); }, 1e-3},
      {"checked at 1e-5", [](Test_block& b, int f) { return make_face_curvelist_checked(b.block(), f, 1e-5, 1); }, 1e-5},
  };
  for (const Build& build : builds) {
    for (const Fixture& fixture : fixtures()) {
      SCOPED_TRACE(std::string(build.name) + ", " + fixture.name);
      Test_block block;
      open_progress();
      const Brep_fixture_ids ids = fixture.build(block);
      int fitted = 0;
      for (int face : ids.faces) {
        const int id = block[face].he_id;
        ASSERT_EQ(build.make(block, face), 0) << "face " << face;
        EXPECT_EQ(block[face].he_id, id);
        const FACE* f = face_of(block, face);
        for (int i = 0; i < use_count(f); ++i) {
          if (f->edgeptr[i] <= 0) continue;
          const EDGE* e = brep_record<EDGE>(block.block(), f->edgeptr[i], GCO_EDGE);
          ASSERT_NE(f->edgecurve[i], nullptr);
          if (f->edgecurve[i]->degree == 3) ++fitted;
          const double d =
              occt_checks::curve_on_surface_deviation(block.block(), f->surfid, e->curvid, f->direction[i], f->edgecurve[i]);
          EXPECT_GE(d, 0) << "face " << face << " use " << i;
          EXPECT_LE(d, build.bound) << "face " << face << " use " << i;
        }
      }
      EXPECT_EQ(fitted, fixture.fitted);
      Brep_check_options o;
      o.closed = block[ids.solid].header->entity_type == GCO_BREPSOL;
      o.wrapping_loops = fixture.wrapping;
      o.uv_tolerance = 1e-6;
      const auto faults = check_brep_consistency(block.block(), ids.solid, o);
      EXPECT_TRUE(faults.empty()) << join_faults(faults);
      EXPECT_EQ(progress_text(), "");
    }
  }
}

TEST_F(FittedCurvelistTest, TheSpecialBoxCheckDropsCurvesThatStrayBeyondTheSurfaceBox) {
  // A band across the seam of its cylinder: its loop reaches 0.7 beyond the
  // angle 2 pi, far more than 1% of the period.
  struct Case {
    const char* name;
    double a0, a1;
    int mfclt, report;
    int result;
    bool kept;
  };
  const Case cases[] = {
      {"across the seam, no check", 5.5, 7.0, 0, 1, 0, true},
      {"across the seam, checked", 5.5, 7.0, 1, 1, -1, false},
      {"across the seam, checked without report", 5.5, 7.0, 1, 0, -1, false},
      {"inside the box, checked", 0.4, 2.2, 1, 1, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    open_progress();
    run_settings.mfclt_check = k.mfclt;
    const Brep_fixture_ids ids = add_elliptic_band_sheet(block, false, k.a0, k.a1);
    const int face = ids.faces[0];
    EXPECT_EQ(make_face_curvelist_checked(block.block(), face, 1e-4, k.report), k.result);
    const FACE* f = face_of(block, face);
    for (int i = 0; i < use_count(f); ++i) EXPECT_EQ(f->edgecurve[i] != nullptr, k.kept) << "use " << i;
    const std::string warning = "WARNING: Special mfclt check failure for Face gco " + std::to_string(face) + "\n";
    EXPECT_EQ(progress_text() == warning, !k.kept) << progress_text();
    EXPECT_EQ(block[face].he_id, face);
  }
}

TEST_F(FittedCurvelistTest, AUseWhoseEdgeCurveIsNoCurveMarksTheFace) {
  // The three messages of the fitted builds go onto the progress file; the
  // checked build writes them only when asked to and marks the face either
  // way.
  struct Case {
    const char* name;
    std::function<int(Test_block&, const Brep_fixture_ids&)> curve;  // the new curvid of edge 1
    int type;  // named in the unsupported-type line
  };
  const Case cases[] = {
      {"a point", [](Test_block& b, const Brep_fixture_ids&) {
         return b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0)); }, GCO_POINT},
      {"the face's surface", [](Test_block&, const Brep_fixture_ids& ids) { return ids.surfaces[0]; }, GCO_PSURFACE},
      {"a slot without a record", [](Test_block& b, const Brep_fixture_ids&) { return b.add(GCO_PCURVE); }, 0},
      {"an id beyond the block", [](Test_block& b, const Brep_fixture_ids&) { return b.count() + 5; }, 0},
      {"a negative id", [](Test_block&, const Brep_fixture_ids&) { return -7; }, 0},
  };
  for (int report : {1, 0}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + (report ? "" : ", no report"));
      Test_block block;
      open_progress();
      const Brep_fixture_ids ids = add_bspline_patch_sheet(block);
      const int face = ids.faces[0];
      brep_record<EDGE>(block.block(), ids.edges[1], GCO_EDGE)->curvid = k.curve(block, ids);
      EXPECT_EQ(make_face_curvelist_checked(block.block(), face, 1e-4, report), -1);
      EXPECT_EQ(block[face].he_id, -9999);
      const std::string type_line =
          "Error in creation of edge curve - unsupported curve type " + std::to_string(k.type) + "\n";
      const std::string edge_line = "Error in generation of face " + std::to_string(face) + " edge data\n";
      EXPECT_NE(progress_text().find(type_line), std::string::npos) << progress_text();
      EXPECT_EQ(progress_text().find(edge_line) != std::string::npos, report == 1) << progress_text();
    }
  }
  // The same through make_face_curvelist: the line, the mark, no finish.
  Test_block block;
  open_progress();
  const Brep_fixture_ids ids = add_bspline_patch_sheet(block);
  brep_record<EDGE>(block.block(), ids.edges[1], GCO_EDGE)->curvid = ids.vertices[0];
  EXPECT_EQ(make_face_curvelist(block.block(), ids.faces[0]), -1);
  EXPECT_EQ(block[ids.faces[0]].he_id, -9999);
  EXPECT_NE(progress_text().find("Error in generation of face " + std::to_string(ids.faces[0]) + " edge data\n"),
            std::string::npos);
}

TEST_F(FittedCurvelistTest, AFaceMarkedBeforeStaysMarkedAndAFailedUseKeepsItsOldCurve) {
  Test_block block;
  open_progress();
  const Brep_fixture_ids ids = add_polyline_quad_sheet(block);
  const int face = ids.faces[0];
  ASSERT_EQ(make_face_curvelist(block.block(), face), 0);
  FACE* f = face_of(block, face);
  const PCURVE* old = f->edgecurve[2];
  // A use that fails now keeps its curve, quietly: -1, no mark.
  brep_record<EDGE>(block.block(), ids.edges[2], GCO_EDGE)->curvid = ids.surfaces[0];
  EXPECT_EQ(make_face_curvelist(block.block(), face), -1);
  EXPECT_EQ(f->edgecurve[2], old);
  EXPECT_EQ(block[face].he_id, face);
  EXPECT_EQ(progress_text().find("Error in generation of face"), std::string::npos);
  // A face that came marked is built, not finished, and stays marked.
  brep_record<EDGE>(block.block(), ids.edges[2], GCO_EDGE)->curvid = ids.curves[2];
  block[face].he_id = -9999;
  EXPECT_EQ(make_face_curvelist(block.block(), face), -1);
  EXPECT_EQ(make_face_curvelist_checked(block.block(), face, 1e-4, 1), -1);
  EXPECT_EQ(block[face].he_id, -9999);
}

TEST_F(FittedCurvelistTest, TheForcedAttemptLowersItsSwitchWhateverComesOfIt) {
  // With "make_face_force" a use that fails every method is tried once more
  // with force_edge_fit_pass raised; the switch is down again afterwards,
  // and the command-line switch is left as it was.
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "the use fails" : "the list is made");
    Test_block block;
    open_progress();
    run_settings.make_face_force = 1;
    const Brep_fixture_ids ids = add_elliptic_band_sheet(block);
    if (failing) brep_record<EDGE>(block.block(), ids.edges[1], GCO_EDGE)->curvid = ids.surfaces[0];
    EXPECT_EQ(make_face_curvelist(block.block(), ids.faces[0]), failing ? -1 : 0);
    EXPECT_EQ(force_edge_fit_pass, 0);
    EXPECT_EQ(run_settings.make_face_force, 1);
  }
}

}  // namespace
