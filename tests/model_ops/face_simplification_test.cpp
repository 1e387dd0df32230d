// Face surfaces simplified in place by the faces mode: revolutions,
// analytic surfaces, tabulated cylinders and planes; the face keeps its
// outward side; the summary lines.
#include "model_ops/face_simplification.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/point_conic_string.h"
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
  int surface = 0, face = 0, solid = 0, curve = 0;
};

// An open solid of one face (dirn `dirn`, one domain of one use) on the
// surface; the use is the edge along the straight line from `from` to
// `to`, which lies on the surface, with a (u, v) curve that is not its own
// (the build leaves it to the pass).  Without a line the use has no edge
// and no curve.
void make_sheet(Sheet& s, PSURFACE* surface, int dirn = 1, const std::vector<double>& from = {},
                const std::vector<double>& to = {}) {
  s.surface = s.block.add(GCO_PSURFACE, surface, {.usage = 'g', .he_id = 50});
  s.block.add_ints(s.surface, 1002, "COLOUR", {2});
  FACE* face = create_face(CREATE_FACE_FULL, 0, s.surface, 1, 1, dirn);
  face->nedges[0] = 1;
  s.face = s.block.add(GCO_FACE, face, {.usage = 'g'});
  if (!from.empty()) {
    const double points[6] = {from[0], from[1], from[2], to[0], to[1], to[2]};
    s.curve = s.block.add(GCO_STRING, create_string(301, 2, points, 304));
    const int faces[2] = {s.face, -1}, vertices[2] = {0, 0};
    face->edgeptr[0] = s.block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, s.curve, 1, faces, vertices));
    face->edgecurve[0] = curve_fixtures::nurbs_pcurve(1, {{0, 0.5, 0, 1}, {1, 0.5, 0, 1}}, {0, 1});
  }
  const int nfaces = 1;
  s.solid = s.block.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, &nfaces, &s.face));
  static_cast<FACE*>(s.block[s.face].entity)->solid = s.solid;
}

// The line on the cylinder patch along its first straight side.
const std::vector<double> kPatchFrom = {5, 0, 0}, kPatchTo = {5, 0, 10};

// The largest distance of the surface points at the poles of the face's
// (u, v) curve from the sheet's line.
double curve_off_line(Sheet& s) {
  const PCURVE* c = static_cast<FACE*>(s.block[s.face].entity)->edgecurve[0];
  if (!c) return HUGE_VAL;
  const auto* line = static_cast<const STRING*>(s.block[s.curve].entity);
  const GCO_XYZ& a = line->sections[0].points[0];
  const GCO_XYZ& b = line->sections[0].points[1];
  const double A[3] = {a.x, a.y, a.z}, B[3] = {b.x, b.y, b.z};
  double largest = 0;
  for (int k = 0; k < c->npoints; ++k) {
    const double uv[2] = {c->poles[k][0] + c->origin[0], c->poles[k][1] + c->origin[1]};
    double P[3], foot[3], t = 0, d = 0;
    if (eval_gco_surface(s.block.block(), s.surface, 1, uv, P) != 0) return HUGE_VAL;
    point_line_deviation(A, B, P, 3, foot, &t, &d);
    largest = std::max(largest, d);
  }
  return largest;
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
      make_sheet(s, cylinder_patch(swap), 1, kPatchFrom, kPatchTo);
      ASSERT_GT(curve_off_line(s), 1);  // the curve is not the line's yet
      double before[3], after[3];
      face_normal_at(s, p, before);
      EXPECT_EQ(simplify(s), 1);
      // Mode 1 gives the analytic cylinder, the others a revolution.
      EXPECT_EQ(surface_type(s), mode == 1 ? GCO_CYLINDER : GCO_SREVOLUTION);
      face_normal_at(s, p, after);
      EXPECT_GT(vector_dot(before, after), 0.999);  // the same side outwards
      // The slot keeps its he_id, usage and attributes; the face's (u, v)
      // curve is made again in the new surface's parameters.
      EXPECT_EQ(s.block[s.surface].he_id, 50);
      EXPECT_EQ(s.block[s.surface].header->usage, 'g');
      ASSERT_NE(s.block[s.surface].attributes, nullptr);
      EXPECT_LT(curve_off_line(s), 1e-6);
      EXPECT_EQ(s.block[s.face].he_id, s.face);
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
    make_sheet(s, extrusion(true), 1, {0, 0, 0}, {0, 0, 5});
    EXPECT_EQ(simplify(s), 0);
    EXPECT_EQ(surface_type(s), GCO_PSURFACE);
    EXPECT_GT(curve_off_line(s), 1);  // left as it was
  }
}

TEST_F(Face_simplification_test, SummaryLines) {
  open_progress();
  run_settings.simplify_diags = 1;
  run_settings.simplify_faces = 1;
  Sheet s;
  make_sheet(s, cylinder_patch(false), 1, kPatchFrom, kPatchTo);
  // A solid with a negative he_id is not visited.
  Sheet hidden;
  make_sheet(hidden, cylinder_patch(false), 1, kPatchFrom, kPatchTo);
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
