// Face surfaces simplified in place by the faces mode: revolutions,
// analytic surfaces, tabulated cylinders and planes; the face keeps its
// outward side; the summary lines.
#include "model_ops/face_simplification.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "math/vectors.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class Face_simplification_test : public Gcv_test {};

PSURFACE* psurface(int du, int dv, int nc, int nr, const std::vector<double>& poles,
                   const std::vector<double>& uk, const std::vector<double>& vk, short rational) {
  const double zero[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, short(du), short(dv), short(nc), short(nr),
                         poles.data(), 0.0, uk.data(), vk.data(), zero, short(0), short(0),
                         rational, short(0), short(0), short(0), short(0));
}

// A quarter of the cylinder of radius 5 about z, from z = 0 to 10: straight
// along u, a rational quadratic arc along v.  `swap` exchanges u and v, which
// turns the surface's normal over.
PSURFACE* cylinder_patch(bool swap) {
  const double w = std::sqrt(0.5);
  const double arc[3][3] = {{5, 0, 1}, {5, 5, w}, {0, 5, 1}};  // x, y, weight
  std::vector<double> poles;
  const int nr = swap ? 2 : 3, nc = swap ? 3 : 2;
  for (int r = 0; r < nr; ++r)
    for (int c = 0; c < nc; ++c) {
      const int j = swap ? c : r, z = swap ? r : c;
      poles.insert(poles.end(), {arc[j][0], arc[j][1], 10.0 * z, arc[j][2]});
    }
  return swap ? psurface(2, 1, 3, 2, poles, {0, 0, 1, 1}, {0, 1}, 1)
              : psurface(1, 2, 2, 3, poles, {0, 1}, {0, 0, 1, 1}, 1);
}

// A cubic profile in z = 0 (curved, or straight along x) extruded by 5 in z.
PSURFACE* extrusion(bool curved) {
  const double profile[4][2] = {{0, 0}, {1, curved ? 2.0 : 0.0}, {3, curved ? -1.0 : 0.0}, {4, 0}};
  std::vector<double> poles;
  for (int r = 0; r < 2; ++r)
    for (const auto& p : profile) poles.insert(poles.end(), {p[0], p[1], 5.0 * r, 1});
  return psurface(3, 1, 4, 2, poles, {0, 0, 0, 1, 1, 1}, {0, 1}, 0);
}

struct Sheet {
  Test_block block;
  int surface = 0, face = 0, solid = 0;
};

// An open solid of one face (dirn `dirn`, one domain of one use with a
// (u, v) curve) on the surface.
void make_sheet(Sheet& s, PSURFACE* surface, int dirn = 1) {
  s.surface = s.block.add(GCO_PSURFACE, surface, {.usage = 'g', .he_id = 50});
  s.block.add_ints(s.surface, 1002, "COLOUR", {2});
  FACE* face = create_face(CREATE_FACE_FULL, 0, s.surface, 1, 1, dirn);
  face->nedges[0] = 1;
  face->edgecurve[0] = curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 1});
  s.face = s.block.add(GCO_FACE, face, {.usage = 'g'});
  const int nfaces = 1;
  s.solid = s.block.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, &nfaces, &s.face));
  static_cast<FACE*>(s.block[s.face].entity)->solid = s.solid;
}

int surface_type(Sheet& s) { return s.block[s.surface].header->entity_type; }
FACE* face_of(Sheet& s) { return static_cast<FACE*>(s.block[s.face].entity); }

// The face's outward normal (dirn times the surface normal) at a point of
// the surface.
void face_normal_at(Sheet& s, const double p[3], double n[3]) {
  double eval[9], uv[2] = {0, 0};
  ASSERT_EQ(surface_point_to_uv(p, s.block.block(), s.surface, 1e-7, 0, 1, eval, uv), 0);
  ASSERT_EQ(eval_surface_normal(s.block.block(), s.surface, uv, n), 0);
  for (int k = 0; k < 3; ++k) n[k] *= face_of(s)->dirn;
}

int simplify(Sheet& s) {
  return simplify_psurfaces(s.block.slots(), s.block.count(), 1e-4, 1e-5);
}

}  // namespace

TEST_F(Face_simplification_test, CylinderPatchByMode) {
  const double p[3] = {5 * std::sqrt(0.5), 5 * std::sqrt(0.5), 4};
  for (bool swap : {false, true}) {
    for (int mode : {0, 1, 3}) {
      SCOPED_TRACE(std::string(swap ? "swapped, " : "") + "mode " + std::to_string(mode));
      run_settings.simplify_faces = mode;
      Sheet s;
      make_sheet(s, cylinder_patch(swap));
      double before[3], after[3];
      face_normal_at(s, p, before);
      EXPECT_EQ(simplify(s), 1);
      // Mode 1 gives the analytic cylinder, the others a revolution.
      EXPECT_EQ(surface_type(s), mode == 1 ? GCO_CYLINDER : GCO_SREVOLUTION);
      face_normal_at(s, p, after);
      EXPECT_GT(vector_dot(before, after), 0.999);  // the same side outwards
      // The slot keeps its he_id, usage and attributes; the stale (u, v)
      // curve is released.
      EXPECT_EQ(s.block[s.surface].he_id, 50);
      EXPECT_EQ(s.block[s.surface].header->usage, 'g');
      ASSERT_NE(s.block[s.surface].attributes, nullptr);
      EXPECT_EQ(face_of(s)->edgecurve[0], nullptr);
      // A second pass finds nothing more to do.
      EXPECT_EQ(simplify(s), 0);
    }
  }
}

TEST_F(Face_simplification_test, SurfaceOfRevolutionBecomesAnalyticInModeOneOnly) {
  run_settings.simplify_faces = 3;
  Sheet s;
  make_sheet(s, cylinder_patch(false));
  ASSERT_EQ(simplify(s), 1);
  ASSERT_EQ(surface_type(s), GCO_SREVOLUTION);
  EXPECT_EQ(simplify(s), 0);
  run_settings.simplify_faces = 2;
  EXPECT_EQ(simplify(s), 0);
  run_settings.simplify_faces = 1;
  EXPECT_EQ(simplify(s), 1);
  EXPECT_EQ(surface_type(s), GCO_CYLINDER);
}

TEST_F(Face_simplification_test, ExtrusionsInModeTwo) {
  run_settings.simplify_faces = 2;
  for (bool curved : {false, true}) {
    SCOPED_TRACE(curved ? "curved profile" : "straight profile");
    Sheet s;
    make_sheet(s, extrusion(curved));
    EXPECT_EQ(simplify(s), 1);
    EXPECT_EQ(surface_type(s), curved ? GCO_TCYLINDER : GCO_PLANE);
  }
  // Other modes leave an extrusion alone.
  for (int mode : {0, 1, 3}) {
    run_settings.simplify_faces = mode;
    Sheet s;
    make_sheet(s, extrusion(true));
    EXPECT_EQ(simplify(s), 0);
    EXPECT_EQ(surface_type(s), GCO_PSURFACE);
    EXPECT_NE(face_of(s)->edgecurve[0], nullptr);
  }
}

TEST_F(Face_simplification_test, SummaryLines) {
  open_progress();
  run_settings.simplify_diags = 1;
  run_settings.simplify_faces = 1;
  Sheet s;
  make_sheet(s, cylinder_patch(false));
  // A solid with a negative he_id is not visited.
  Sheet hidden;
  make_sheet(hidden, cylinder_patch(false));
  hidden.block[hidden.solid].he_id = -1;
  EXPECT_EQ(simplify(hidden), 0);
  ASSERT_EQ(simplify(s), 1);
  const std::string id = std::to_string(s.surface);
  EXPECT_EQ(progress_text(),
            "SIMP : Summary :-\n"
            "SIMP : Psurf entity " + id + " changed to surface type Cylinder\n"
            "SIMP : Summary :-\n"
            "SIMP : 1 Psurfs out of 1 simplified ....\n"
            "SIMP : .... to 0 Srevs, 1 Cylinders, 0 Cones, 0 Spheres and 0 Tori\n"
            "SIMP : 1 Entities successfully simplified \n");
}
