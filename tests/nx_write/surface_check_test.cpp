// The surface check: sample points off their NX faces by known amounts
// against the tolerance, the report table, split faces found through their
// GCO face's split list, and the tolerance in inch data.
#include <cmath>
#include <string>
#include <vector>

#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "nx/writer/geometry/surface_check.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/parasolid/api/kernel_check.h"
#include "psbody/geometry/ps_curves.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/scoped_env.h"

namespace {

// Sets a real kernel cube beside a GCO cube and checks sample points of the GCO faces against the
// NX faces. The set-up pairs the faces by direction and stores each NX tag in its GCO face, which
// the checks rely on to find one from the other. Tests add sample points, run the check on a body
// or a single face, and then read the tolerance, the counts or the progress text. The check's own
// state and the run settings outlive a test, so they are reset around it.
class Surface_check_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    reset_nx_write_state();
    reset_surface_check();
    progress_switches.info = progress_switches.errors = 1;
    // Values from the surrounding environment would change the tolerance or the output.
    for (const char* v : {"VXL_SURF_CHCK_TOL", "VXL_CREATE_ERR_PTS", "VXL_CREATE_FACET_PTS", "VXL_DEBUG"}) env.unset(v);
    // Parasolid works in metres, so this cube has a side of 10 in the units of the sample points.
    const kernel_bodies::Made made = kernel_bodies::cube(0.01);
    ASSERT_TRUE(made.ok()) << made.error;
    ASSERT_EQ(UF_PS_create_obj_from_ps_tag(made.body, &body), 0);
    ASSERT_EQ(UF_OBJ_set_name(body, "CUBEBODY"), 0);
    b.add(GCO_DESIGN, nullptr);
    ids = add_cube_brep(b);
    // The NX face of each GCO face: by the outward direction of its centre.
    const char* names[6] = {"BOTTOM", "TOP", "FRONT", "BACK", "ELEFT", "ERIGHT"};
    const double directions[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    uf_list_p_t list = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_faces(body, &list), 0);
    int n = 0;
    UF_MODL_ask_list_count(list, &n);
    ASSERT_EQ(n, 6);
    nx_faces.assign(6, NULL_TAG);
    for (int k = 0; k < n; ++k) {
      tag_t f = NULL_TAG;
      UF_MODL_ask_list_item(list, k, &f);
      int ps = 0;
      ASSERT_EQ(UF_PS_ask_ps_tag_of_object(f, &ps), 0);
      // The cube's centre. The nearest point on a face, less the centre and divided by half the
      // side, is that face's outward unit direction: the top's foot (0.005, 0.005, 0.01) gives (0,
      // 0, 1). Its dot product is 1 with its own direction and 0 or -1 with the others.
      const double centre[3] = {0.005, 0.005, 0.005};
      double distance = 0, foot[3], uv[2];
      int ifail = 0;
      int nearest = 0, entities = 0;
      // CLPTEN is handed a list of entities, here with this one face in it.
      ASSERT_EQ(create_ps_tag_list(&ps, 1, &entities), 0);
      CLPTEN(centre, &entities, &distance, &nearest, foot, uv, &ifail);
      ASSERT_EQ(ifail, 0);
      for (int g = 0; g < 6; ++g) {
        double dot = 0;
        for (int c = 0; c < 3; ++c) dot += (foot[c] - centre[c]) / 0.005 * directions[g][c];
        if (dot > 0.99) {
          // Stored under the GCO face's index, so nx_faces[g] and ids.faces[g] are the same side
          // of the cube.
          nx_faces[static_cast<std::size_t>(g)] = f;
          b[ids.faces[static_cast<std::size_t>(g)]].tg_id = static_cast<int>(f);
          UF_OBJ_set_name(f, names[g]);
        }
      }
    }
    UF_MODL_delete_list(&list);
    // Six faces alone do not prove the pairing; an empty place here means that a direction found
    // no face.
    for (tag_t f : nx_faces) ASSERT_NE(f, NULL_TAG);
  }
  void TearDown() override {
    reset_surface_check();
    run_settings = Run_settings{};
    Nx_geometry_test::TearDown();
  }
  // The face number follows the order of the names in SetUp, so 1 is the top and 5 the right side.
  // A failed ASSERT leaves only this helper, not the test that called it.
  void sample(int face, double x, double y, double z) {
    const double p[3] = {x, y, z};
    ASSERT_EQ(add_facet_point_attribute(b.block(), ids.faces[static_cast<std::size_t>(face)], p, 0, 0), 0);
  }
  // Keeps only the lines of the check itself, so other progress output cannot disturb the
  // comparison with the stored report.
  std::string report() {
    const std::string text = progress_text();
    std::string lines;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      // The last line may have no line end.
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      if (line.rfind("<CHCK>", 0) == 0 || line.find("<CHCK>") != std::string::npos) {
        lines += line;
        lines += '\n';
      }
      at = end + 1;
    }
    return lines;
  }

  Scoped_env env;
  tag_t body = NULL_TAG;
  Test_block b;
  Brep_fixture_ids ids;
  std::vector<tag_t> nx_faces;
};

TEST_F(Surface_check_test, PointsOffTheirFacesAreReported) {
  sample(1, 2, 3, 10);         // on the face
  sample(1, 4, 4, 10.00005);   // within 0.0001
  sample(1, 5, 5, 10.5);       // 0.5 off
  sample(1, 5, 5, 10.5);       // the same again: one row
  sample(5, 10.25, 1, 2);      // 0.25 off
  sample(0, 1, 1, -0.001);     // 0.001 off
  ASSERT_EQ(surface_check_body(body, b.slots(), b.count(), ids.solid), 0);
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/nx_write/surface_check.txt", report());
  // With neither option nor variable set, the default holds: the point 0.00005 off passes and the
  // one 0.001 off is an error.
  EXPECT_DOUBLE_EQ(surface_check_tolerance(), 0.0001);
}

TEST_F(Surface_check_test, ABodyWithoutErrorsGetsTheOkBox) {
  sample(1, 2, 3, 10);
  sample(4, 0, 5, 5);
  ASSERT_EQ(surface_check_body(body, b.slots(), b.count(), ids.solid), 0);
  EXPECT_NE(progress_text().find("<CHCK>|                  Surface Checking OK for body '  CUBEBODY'     |\n"),
            std::string::npos);
  EXPECT_EQ(progress_text().find("Surface Checking Errors"), std::string::npos);
}

TEST_F(Surface_check_test, ASplitFaceIsFoundThroughItsSplitList) {
  // The NX face of the top is listed as a piece of the bottom GCO face.
  b[ids.faces[1]].tg_id = -1;
  // A point on the top counts for the bottom GCO face, which both faces
  // make (the split list lives beside the face's sample points).
  sample(0, 3, 3, 10);
  ASSERT_EQ(add_face_split_list(b.block(), ids.faces[0], static_cast<int>(nx_faces[1])), 0);
  int gco_face = -1;
  std::vector<tag_t> faces;
  ASSERT_EQ(find_gco_face_for_ug_face(b.slots(), b.count(), 0, b.count() - 1, nx_faces[1], gco_face, faces), 1);
  EXPECT_EQ(gco_face, ids.faces[0]);
  // The list holds the split pieces and then the face asked for. The top is both, so it appears
  // twice.
  EXPECT_EQ(faces, (std::vector<tag_t>{nx_faces[1], nx_faces[1]}));
  EXPECT_EQ(find_gco_face_for_ug_face(b.slots(), b.count(), 0, b.count() - 1, nx_faces[0], gco_face, faces), 1);
  // The second call replaces the list instead of adding to it. The bottom is found by its own tag
  // and still brings the top along as a piece.
  EXPECT_EQ(faces, (std::vector<tag_t>{nx_faces[1], nx_faces[0]}));
  int failed = 0;
  Surface_check_errors errors;
  // The sample at z 10 is 10 away from the bottom but lies on the top, so it passes only because
  // all the listed faces are measured.
  EXPECT_EQ(surface_check_face(b.slots(), b.count(), ids.faces[0], faces, nx_faces[0], failed, errors), 1);
  EXPECT_EQ(failed, 0);
}

TEST_F(Surface_check_test, TheToleranceComesFromTheOptionTheEnvironmentOrTheDefault) {
  // An option other than 0 wins over the variable, and the variable over the default. The default
  // is divided by the units, so inch data gets 0.0001 / 25.4, printed as 0.0000039370.
  struct Case {
    double option;
    const char* env;
    double units;
    double tolerance;
    const char* line;
  } cases[] = {{0, nullptr, 1, 0.0001, "Default Surface Offset Tolerance      : 0.0001000000"},
               {0, nullptr, 25.4, 0.0001 / 25.4, "Default Surface Offset Tolerance      : 0.0000039370"},
               {0, "0.002", 1, 0.002, "User Surface Offset Tolerance Setting : 0.0020000000"},
               {0.5, "0.002", 1, 0.5, "User Surface Offset Tolerance Setting : 0.5000000000"}};
  for (const Case& c : cases) {
    // A tolerance settled in the case before must not carry over into this one.
    reset_surface_check();
    run_settings.surf_check_tol = c.option;
    run_settings.units = c.units;
    env.assign("VXL_SURF_CHCK_TOL", c.env);
    int failed = 0;
    Surface_check_errors errors;
    // No sample points were added; the call is made for the tolerance it settles and prints, so
    // its result is not looked at.
    surface_check_face(b.slots(), b.count(), ids.faces[1], {nx_faces[1]}, nx_faces[1], failed, errors);
    EXPECT_DOUBLE_EQ(surface_check_tolerance(), c.tolerance) << c.line;
    EXPECT_NE(progress_text().find(c.line), std::string::npos) << c.line;
  }
}

}  // namespace
