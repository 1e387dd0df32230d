// The face checks over whole solids: every rebuilt edge curve is piecewise
// Bezier with each segment inside one patch cell, its joints near a patch
// boundary exactly on it, and its image on the surface follows the 3D edge
// within the model tolerance (measured against a dense polyline of the
// edge, not through the projection the rebuild used).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "catia4/write/preparation/face_checks.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/convert/swept_to_psurface.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kModel = 1e4;
constexpr double kTolerance = kModel * 1e-7;

struct Solid_case {
  const char* name;
  std::function<Brep_fixture_ids(Test_block&)> build;
};
void PrintTo(const Solid_case& c, std::ostream* os) { *os << c.name; }

// The analytic surfaces of the solid as psurfaces through full-turn
// surfaces of revolution, as the preparation leaves them.
void analytic_surfaces_to_psurfaces(Test_block& block, const Brep_fixture_ids& ids) {
  for (int s : ids.surfaces) {
    const int type = gco_dispatch_type(block[s].header->entity_type);
    SREVOLUTION* srev = nullptr;
    int rc = 0;
    if (type == GCO_CYLINDER) {
      rc = cylinder_to_srev(static_cast<const CYLINDER*>(block[s].entity), &srev);
    } else if (type == GCO_SPHERE) {
      rc = sphere_to_srev(static_cast<const SPHERE*>(block[s].entity), &srev);
    } else if (type == GCO_TORUS) {
      rc = torus_to_srev(static_cast<const TORUS*>(block[s].entity), &srev);
    } else {
      continue;
    }
    ASSERT_EQ(rc, 0);
    PSURFACE* ps = nullptr;
    ASSERT_EQ(srev_to_psurface(srev, &ps), 0);
    free_srevolution(&srev);
    free_entity_data(block.slots(), s);
    block[s].entity = ps;
    block[s].header->entity_type = GCO_PSURFACE;
  }
}

// The distance of p from the polyline through the points.
double polyline_distance(const std::vector<double>& line, const double p[3]) {
  double best = 1e300;
  for (std::size_t i = 0; i + 3 < line.size(); i += 3) {
    const double* a = &line[i];
    const double* b = &line[i + 3];
    double ab[3], ap[3];
    double len2 = 0, dot = 0;
    for (int k = 0; k < 3; ++k) {
      ab[k] = b[k] - a[k];
      ap[k] = p[k] - a[k];
      len2 += ab[k] * ab[k];
      dot += ab[k] * ap[k];
    }
    const double t = len2 > 0 ? std::clamp(dot / len2, 0.0, 1.0) : 0.0;
    double d2 = 0;
    for (int k = 0; k < 3; ++k) d2 += (ap[k] - t * ab[k]) * (ap[k] - t * ab[k]);
    best = std::min(best, std::sqrt(d2));
  }
  return best;
}

class CatiaEdgeFixingProperty : public Gcv_test, public ::testing::WithParamInterface<Solid_case> {};

TEST_P(CatiaEdgeFixingProperty, RebuiltCurvesFollowTheEdges) {
  open_progress();
  Test_block block;
  const Brep_fixture_ids ids = GetParam().build(block);
  analytic_surfaces_to_psurfaces(block, ids);
  int errors = 0;
  Face_check_context context;
  context.model_dimension = kModel;
  ASSERT_EQ(check_faces_catia(block.block(), &errors, context), 0) << progress_text();
  EXPECT_EQ(errors, 0) << progress_text();
  int checked = 0;
  for (int face_id : ids.faces) {
    ASSERT_NE(block[face_id].entity, nullptr) << face_id;
    const FACE* f = static_cast<const FACE*>(block[face_id].entity);
    const int surface = f->surfid;
    int total = 0;
    for (int d = 0; d < f->ndom; ++d) total += f->nedges[d];
    for (int e = 0; e < total; ++e) {
      const PCURVE* c = f->edgecurve[e];
      ASSERT_NE(c, nullptr);
      SCOPED_TRACE("face " + std::to_string(face_id) + " use " + std::to_string(e));
      const int d = c->degree;
      ASSERT_GE(d, 1);
      ASSERT_EQ((c->npoints - 1) % d, 0);
      // Piecewise Bezier: every knot group of the degree holds one value.
      for (int g = 0; g * d < c->npoints + d - 1; ++g)
        for (int k = 1; k < d; ++k) EXPECT_EQ(c->knots[g * d + k], c->knots[g * d]);
      auto U = [&](int i) { return c->poles[i][0] + c->origin[0]; };
      auto V = [&](int i) { return c->poles[i][1] + c->origin[1]; };
      // A plane is one unbounded patch: its cells say nothing.
      const bool plane = gco_dispatch_type(block[surface].header->entity_type) == GCO_PLANE;
      for (int s = 0; !plane && s + d < c->npoints; s += d) {
        // One patch cell holds the segment's control polygon.
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (int i = s; i <= s + d; ++i) {
          lo[0] = std::min(lo[0], U(i)), hi[0] = std::max(hi[0], U(i));
          lo[1] = std::min(lo[1], V(i)), hi[1] = std::max(hi[1], V(i));
        }
        for (int k = 0; k < 2; ++k) EXPECT_LE(hi[k], std::floor(lo[k] + 1e-9) + 1 + 1e-9) << "segment " << s;
      }
      // Joints near a boundary lie on it (a plane's coordinates are its
      // parameters: no boundaries).
      for (int i = 0; !plane && i < c->npoints; i += d)
        for (double x : {U(i), V(i)}) {
          const double r = std::round(x);
          if (std::fabs(x - r) < 1e-7) {
            EXPECT_EQ(x, r) << "joint " << i;
          }
        }
      if (f->edgeptr[e] <= 0) continue;
      // The image on the surface within the model tolerance of the edge.
      const EDGE* edge = static_cast<const EDGE*>(block[f->edgeptr[e]].entity);
      ASSERT_NE(edge, nullptr);
      std::vector<double> params(4001), line(3 * params.size());
      for (std::size_t i = 0; i < params.size(); ++i) params[i] = double(i) / (params.size() - 1);
      ASSERT_EQ(eval_gco_curve(block.block(), edge->curvid, static_cast<int>(params.size()), params.data(), 1,
                               line.data()),
                0);
      const double t0 = c->knots[0], t1 = c->knots[c->npoints + d - 2];
      double worst = 0;
      for (int i = 0; i <= 200; ++i) {
        const double t = t0 + (t1 - t0) * i / 200.0;
        PCURVE* copy = const_cast<PCURVE*>(c);
        double out6[6];
        ASSERT_EQ(eval_curve_points(copy, GCO_PCURVE, 1, &t, 0, out6), 0);
        const double uv[2] = {out6[0], out6[1]};
        double p[3];
        ASSERT_EQ(eval_gco_surface(block.block(), surface, 1, uv, p), 0);
        worst = std::max(worst, polyline_distance(line, p));
      }
      EXPECT_LE(worst, kTolerance);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, CatiaEdgeFixingProperty,
    ::testing::Values(Solid_case{"cube", [](Test_block& b) { return add_cube_brep(b); }},
                      Solid_case{"capped_cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b); }},
                      Solid_case{"seamed_sphere", [](Test_block& b) { return add_seamed_sphere_brep(b); }},
                      Solid_case{"torus", [](Test_block& b) { return add_torus_brep(b); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
