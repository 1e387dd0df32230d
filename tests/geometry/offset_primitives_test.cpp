// The offset primitive: its offset surfaces lie at their signed distance
// from the base (measured by Open CASCADE's projection onto the base), and
// the slab between them built as closed B-rep, from a psurface (open,
// closed in u, closed in v) or from a trimmed face, passes the validity
// report and the closed consistency check with the volume of the slab; the
// slot layouts; the refusals and failures that hand nothing on.
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/analytic_solids.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/primitives/offset_solids.h"
#include "geometry/primitives/offset_surfaces.h"
#include "geometry/primitives/primitive_curves.h"
#include "tests/support/block_builder.h"
#include "tests/support/closed_psurfaces.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/test_env.h"

namespace {

constexpr double PI = std::numbers::pi;
constexpr double facet_tolerance = 0.01;


struct Surface_owner {
  PSURFACE* s = nullptr;
  explicit Surface_owner(PSURFACE* surface = nullptr) : s(surface) {}
  ~Surface_owner() {
    if (s) free_psurface(&s);
  }
};

// Stored knots of `spans` Bezier spans of `degree` over 0 .. spans.
std::vector<double> span_knots(int degree, int spans) {
  std::vector<double> knots;
  for (int k = 0; k <= spans; ++k)
    for (int i = 0; i < degree; ++i) knots.push_back(k);
  return knots;
}

// A psurface of Bezier spans from nrows x ncols points (x, y, z, weight 1).
PSURFACE* span_net(int p, int q, int cu, int cv, const std::vector<double>& xyz) {
  std::vector<double> poles;
  for (size_t i = 0; i < xyz.size(); i += 3) poles.insert(poles.end(), {xyz[i], xyz[i + 1], xyz[i + 2], 1.0});
  return nurbs_nets::make_psurface('n', p, q, cu * p + 1, cv * q + 1, poles, span_knots(p, cu),
                                   span_knots(q, cv));
}

// The flat net z = 0 over [0, w] x [0, h], poles evenly spaced.
PSURFACE* flat_net(int p, int q, int cu, int cv, double w, double h) {
  const int ncols = cu * p + 1, nrows = cv * q + 1;
  std::vector<double> xyz;
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c) xyz.insert(xyz.end(), {w * c / (ncols - 1), h * r / (nrows - 1), 0.0});
  return span_net(p, q, cu, cv, xyz);
}

// The bowl z = a (x^2 + y^2) over [0, cu] x [0, cv], one biquadratic span
// per unit square: smooth across its seams.
PSURFACE* bowl_net(int cu, int cv, double a) {
  auto g = [a](int i) {  // the quadratic's Bezier coefficient of pole i
    const int k = i / 2;
    return i % 2 == 0 ? a * k * k : a * (k * k + k);
  };
  std::vector<double> xyz;
  for (int r = 0; r <= 2 * cv; ++r)
    for (int c = 0; c <= 2 * cu; ++c) xyz.insert(xyz.end(), {c / 2.0, r / 2.0, g(c) + g(r)});
  return span_net(2, 2, cu, cv, xyz);
}

// The cubic Bezier poles of an arc of radius R in the xy plane, `spans`
// spans from angle 0 to `angle` (the tangent-handle approximation).
std::vector<double> arc_poles(double R, double angle, int spans) {
  std::vector<double> xy;
  const double phi = angle / spans, k = 4.0 / 3.0 * std::tan(phi / 4);
  for (int s = 0; s < spans; ++s) {
    const double a = s * phi, b = a + phi;
    if (s == 0) xy.insert(xy.end(), {R * std::cos(a), R * std::sin(a)});
    xy.insert(xy.end(), {R * (std::cos(a) - k * std::sin(a)), R * (std::sin(a) + k * std::cos(a))});
    xy.insert(xy.end(), {R * (std::cos(b) + k * std::sin(b)), R * (std::sin(b) - k * std::cos(b))});
    xy.insert(xy.end(), {R * std::cos(b), R * std::sin(b)});
  }
  if (std::fabs(angle - 2 * PI) < 1e-12) {  // the seam exactly closed
    xy[xy.size() - 2] = xy[0];
    xy[xy.size() - 1] = xy[1];
  }
  return xy;
}

// A cylinder piece of radius R, angle and height L: around in u (cubic)
// and along z in v (linear), or along z in u and around in v.
PSURFACE* cylinder_net(double R, double angle, int spans, double L, bool around_in_u) {
  const std::vector<double> xy = arc_poles(R, angle, spans);
  const int n = static_cast<int>(xy.size() / 2);
  std::vector<double> xyz;
  if (around_in_u) {
    for (double z : {0.0, L})
      for (int i = 0; i < n; ++i) xyz.insert(xyz.end(), {xy[2 * i], xy[2 * i + 1], z});
    return span_net(3, 1, spans, 1, xyz);
  }
  for (int i = 0; i < n; ++i)
    for (double z : {0.0, L}) xyz.insert(xyz.end(), {xy[2 * i], xy[2 * i + 1], z});
  return span_net(1, 3, 1, spans, xyz);
}

int add_offset(Test_block& b, int base, double d1, double d2) {
  FEATURE_INFO* info = create_feature_info(0);
  POFST* offset = create_pofst(GCO_PSOL_MODE, info, base, d1, "0", d2, "0");
  free_feature_info(&info);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_OFFSET);
  p->primitive = offset;
  Slot_spec spec;
  spec.layer = 7;
  spec.he_id = 40;
  return b.add(GCO_PRIMSOL, p, spec);
}

PLANE* xy_plane() {
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  return create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, v);
}

// A (u, v) polyline of degree 1 through the points, one span each.
PCURVE* uv_polyline(const std::vector<double>& uv) {
  std::vector<double> poles, knots;
  const int n = static_cast<int>(uv.size() / 2);
  for (int i = 0; i < n; ++i) {
    poles.insert(poles.end(), {uv[2 * i], uv[2 * i + 1], 0.0, 1.0});
    knots.push_back(i);
  }
  return nurbs_nets::make_pcurve('n', 1, poles, knots);
}

// The straight (u, v) segment as a cubic of three Bezier spans.
PCURVE* uv_cubic_three_spans(double ua, double va, double ub, double vb) {
  std::vector<double> poles;
  for (int i = 0; i <= 9; ++i)
    poles.insert(poles.end(), {ua + (ub - ua) * i / 9, va + (vb - va) * i / 9, 0.0, 1.0});
  return nurbs_nets::make_pcurve('n', 3, poles, span_knots(3, 3));
}

// A FACE on the surface slot, one domain per loop of uv curves (edge ids
// 100, 101, ...; the curves become the face's).
int add_face(Test_block& b, int surface, const std::vector<std::vector<PCURVE*>>& loops,
             char usage = 'n') {
  int total = 0;
  for (const auto& loop : loops) total += static_cast<int>(loop.size());
  FACE* face = create_face(CREATE_FACE_FULL, 0, surface, static_cast<int>(loops.size()), total, 1);
  int entry = 0;
  for (size_t d = 0; d < loops.size(); ++d) {
    face->nedges[d] = static_cast<int>(loops[d].size());
    for (PCURVE* curve : loops[d]) {
      face->edgeptr[entry] = 100 + entry;
      face->direction[entry] = 1;
      face->edgecurve[entry] = curve;
      ++entry;
    }
  }
  Slot_spec spec;
  spec.he_id = 31;
  spec.usage = usage;
  return b.add(GCO_FACE, face, spec);
}

// The loop of straight uv sides round the corners.
std::vector<PCURVE*> uv_loop(const std::vector<double>& corners) {
  std::vector<PCURVE*> loop;
  const size_t n = corners.size() / 2;
  for (size_t k = 0; k < n; ++k) {
    const size_t j = (k + 1) % n;
    loop.push_back(uv_line(corners[2 * k], corners[2 * k + 1], corners[2 * j], corners[2 * j + 1]));
  }
  return loop;
}

class OffsetPrimitivesTest : public Gcv_test {
 protected:
  std::function<std::string()> progress() {
    return [this] { return progress_text(); };
  }
};

enum Builder { open_net, u_closed, v_closed, face_base };

int build(Builder builder, Test_block& b, int primitive, List& list) {
  switch (builder) {
    case open_net: return offset_brep_psurface_open(&b[primitive], b.block(), &list.block);
    case u_closed: return offset_brep_psurface_uclosed(&b[primitive], b.block(), &list.block);
    case v_closed: return offset_brep_psurface_vclosed(&b[primitive], b.block(), &list.block);
    case face_base: return offset_brep_face(&b[primitive], b.block(), 5e-6, &list.block);
  }
  return -1;
}

int count_type(const List& list, int type) {
  int n = 0;
  for (int id = 0; id < list.block.num_ents; ++id) n += list.type(id) == type;
  return n;
}

// The signed distance of the point from the base, by Open CASCADE's
// projection: positive on the side of dP/du x dP/dv.
double signed_distance(const Handle(Geom_BSplineSurface) & base, const gp_Pnt& point) {
  GeomAPI_ProjectPointOnSurf projection(point, base);
  if (projection.NbPoints() < 1) return NAN;
  double U = 0, V = 0;
  projection.LowerDistanceParameters(U, V);
  gp_Pnt foot;
  gp_Vec du, dv;
  base->D1(U, V, foot, du, dv);
  const gp_Vec normal = du.Crossed(dv);
  const double distance = projection.LowerDistance();
  return gp_Vec(foot, point).Dot(normal) >= 0 ? distance : -distance;
}

}  // namespace

// ---- offset surfaces ---------------------------------------------------------

TEST_F(OffsetPrimitivesTest, OffsetSurfacesLieAtTheirSignedDistanceFromTheBase) {
  open_progress();
  struct Row {
    const char* what;
    PSURFACE* (*make)();
    double d1, d2, tolerance;
  };
  const std::vector<Row> rows = {
      {"flat net of 2 x 2 biquadratic spans", [] { return flat_net(2, 2, 2, 2, 3, 2); }, -1.5, 0.75,
       1e-9},
      {"bowl of 3 x 2 biquadratic spans", [] { return bowl_net(3, 2, 0.05); }, -1.5, 0.75, 1e-4},
      {"cylinder piece of 4 cubic spans in u", [] { return cylinder_net(10, PI / 2, 4, 4, true); },
       -1, 2, 1e-5},
      {"cylinder piece of 4 cubic spans in v", [] { return cylinder_net(10, PI / 2, 4, 4, false); },
       0.5, -2, 1e-5},
  };
  for (const Row& row : rows) {
    Surface_owner base(row.make());
    const Handle(Geom_BSplineSurface) reference = nurbs_nets::to_occt(base.s);
    PSURFACE* made[2] = {nullptr, nullptr};
    ASSERT_EQ(offset_psurface_pair(base.s, row.d1, row.d2, &made[0], &made[1]), 0) << row.what;
    Surface_owner first(made[0]), second(made[1]);
    const double u1 = base.s->uknots[base.s->ncols + base.s->degree_u - 2];
    const double v1 = base.s->vknots[base.s->nrows + base.s->degree_v - 2];
    double worst = 0;
    for (int s = 0; s < 2; ++s) {
      const double d = s == 0 ? row.d1 : row.d2;
      // Every eighth of a span, the seams among them.
      for (int i = 0; i <= 8 * static_cast<int>(v1); ++i)
        for (int j = 0; j <= 8 * static_cast<int>(u1); ++j) {
          const double uv[2] = {j / 8.0, i / 8.0};
          double p[3];
          ASSERT_EQ(eval_psurface_point(made[s], 1, uv, p), 0);
          const double e = std::fabs(signed_distance(reference, gp_Pnt(p[0], p[1], p[2])) - d);
          worst = std::max(worst, e);
        }
    }
    EXPECT_LT(worst, row.tolerance) << row.what;
  }
}

TEST_F(OffsetPrimitivesTest, ASmallDistanceGivesACopyAndTheBaseIsNeverChanged) {
  open_progress();
  // A biquadratic cap whose first row collapses to the apex (0, 0, 1).
  std::vector<double> xyz;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const double radius = r, a = 0.5 * c;
      xyz.insert(xyz.end(), {radius * std::cos(a), radius * std::sin(a), 1.0 - 0.3 * r});
    }
  for (const bool collapsed : {false, true}) {
    Surface_owner base(collapsed ? span_net(2, 2, 1, 1, xyz) : bowl_net(2, 2, 0.05));
    const std::vector<double> before(&base.s->rows[0][0][0],
                                     &base.s->rows[0][0][0] + 4 * base.s->ncols * base.s->nrows);
    PSURFACE* made[2] = {nullptr, nullptr};
    ASSERT_EQ(offset_psurface_pair(base.s, 0.0005, 0.5, &made[0], &made[1]), 0);
    Surface_owner first(made[0]), second(made[1]);
    const std::vector<double> after(&base.s->rows[0][0][0],
                                    &base.s->rows[0][0][0] + 4 * base.s->ncols * base.s->nrows);
    EXPECT_EQ(after, before) << "the base's poles";
    const std::vector<double> copied(&made[0]->rows[0][0][0],
                                     &made[0]->rows[0][0][0] + 4 * base.s->ncols * base.s->nrows);
    EXPECT_EQ(copied, before) << "the first surface is the base";
    EXPECT_EQ(nurbs_nets::surface_knots(made[1], 1), nurbs_nets::surface_knots(base.s, 1));
    EXPECT_EQ(nurbs_nets::surface_knots(made[1], 2), nurbs_nets::surface_knots(base.s, 2));
    double moved = 0;
    for (int k = 0; k < 3; ++k)
      moved = std::max(moved, std::fabs(made[1]->rows[1][1][k] + made[1]->origin[k] -
                                        base.s->rows[1][1][k] - base.s->origin[k]));
    EXPECT_GT(moved, 0.1) << "the second surface is re-fitted";
    if (collapsed) {
      // The apex row is one point again on the offset surface.
      for (int c = 1; c < 3; ++c)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(made[1]->rows[0][c][k], made[1]->rows[0][0][k]);
    }
  }
}

TEST_F(OffsetPrimitivesTest, APlaneMovesAlongItsNormal) {
  const double org[3] = {1, 2, 3}, u[3] = {1, 0, 0}, v[3] = {0, 0.6, 0.8};
  PLANE* base = create_plane(PLANE_MODE_VALUES, 0.0, -0.8, 0.6, 0.0, org, u, v);
  base->d = -(0.0 * 1 - 0.8 * 2 + 0.6 * 3);
  PLANE *first = nullptr, *second = nullptr;
  ASSERT_EQ(offset_plane_pair(base, 0.0005, -2, &first, &second), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(first->org[k], base->org[k]);
  EXPECT_EQ(first->d, base->d);
  const double n[3] = {0, -0.8, 0.6};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(second->org[k], base->org[k] - 2 * n[k], 1e-12);
  EXPECT_NEAR(second->d, base->d + 2, 1e-12);
  free_plane(&first);
  free_plane(&second);
  free_plane(&base);
}

TEST_F(OffsetPrimitivesTest, ASingularSpanMatrixIsReportedWithBothMatrices) {
  open_progress();
  // The last u span has no width: its samples coincide.
  Surface_owner flat(flat_net(2, 1, 2, 1, 2, 1));
  flat.s->uknots[4] = flat.s->uknots[5] = flat.s->uknots[2];
  PSURFACE *first = nullptr, *second = nullptr;
  EXPECT_EQ(offset_psurface_pair(flat.s, 1, 2, &first, &second), -1);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  const std::string text = progress_text();
  const size_t failed = text.find("Offset surface primitive matrix inversion failed\n");
  const size_t input = text.find("input mat\n");
  const size_t output = text.find("output mat\n");
  ASSERT_NE(failed, std::string::npos) << text;
  ASSERT_NE(input, std::string::npos);
  ASSERT_NE(output, std::string::npos);
  EXPECT_LT(failed, input);
  EXPECT_LT(input, output);
  // Three rows of three values after each title, the first and second alike.
  EXPECT_NE(text.find("input mat\n 1.000000 0.000000 0.000000 \n 1.000000 0.000000 0.000000 \n"),
            std::string::npos)
      << text;

  // Through the solid builder: the base is named and marked unused.
  Test_block b;
  Slot_spec unused;
  unused.usage = 'g';
  const int base = b.add(GCO_PSURFACE, copy_psurface(&flat.s), unused);
  const int id = add_offset(b, base, 1, 2);
  List list;
  EXPECT_EQ(offset_brep_psurface_open(&b[id], b.block(), &list.block), -1);
  EXPECT_EQ(list.block.num_ents, 0);
  EXPECT_NE(progress_text().find("Surface gco id " + std::to_string(base) + "\n"),
            std::string::npos);
  EXPECT_EQ(b[base].header->usage, 'n');

  // A face on it: the face is named on the information channel.
  const int surface = b.add(GCO_PSURFACE, copy_psurface(&flat.s));
  const int face = add_face(b, surface, {uv_loop({0, 0, 1, 0, 1, 1, 0, 1})}, 'g');
  const int on_face = add_offset(b, face, 1, 2);
  List face_list;
  EXPECT_EQ(offset_brep_face(&b[on_face], b.block(), 5e-6, &face_list.block), -1);
  EXPECT_EQ(face_list.block.num_ents, 0);
  EXPECT_NE(progress_text().find("Surface gco id " + std::to_string(face) + "\n"),
            std::string::npos)
      << progress_text();
  EXPECT_EQ(b[face].header->usage, 'n');
}

// ---- the solids ---------------------------------------------------------------

TEST_F(OffsetPrimitivesTest, OffsetSolidsHaveTheVolumeOfTheirSlab) {
  open_progress();
  struct Row {
    const char* what;
    Builder builder;
    int base;  // 0 flat 3 x 2 net, 1 form 's' bilinear unit square, 2 cylinder piece around
               // in u, 3 tube closed in u, 4 tube closed in v, 5 plane face with a hole,
               // 6 flat psurface face with a three-span edge and a hole, 7 plane face with an
               // edge of a 0.002 span
    double d1, d2, volume;
  };
  const double R = 10, L = 4, r = 5, h = 3;
  const std::vector<Row> rows = {
      {"flat psurface, A (d2 - d1)", open_net, 0, 0.5, 1.75, 6 * 1.25},
      {"flat psurface across the base", open_net, 0, -1, 0.5, 6 * 1.5},
      {"flat psurface, first distance 0.0005 (the base)", open_net, 0, 0.0005, 2, 6 * 2},
      {"form 's' bilinear square", open_net, 1, 0.25, 1, 0.75},
      {"cylinder piece", open_net, 2, -1, 2,
       (PI / 2) * ((R + 2) * (R + 2) - (R - 1) * (R - 1)) * L / 2},
      {"tube closed in u", u_closed, 3, 0.5, 1.5,
       PI * ((r + 1.5) * (r + 1.5) - (r + 0.5) * (r + 0.5)) * h},
      {"tube closed in v (normal inwards)", v_closed, 4, 0.5, 1.5,
       PI * ((r - 0.5) * (r - 0.5) - (r - 1.5) * (r - 1.5)) * h},
      {"plane face with a hole", face_base, 5, 0.25, 1.25, 11 * 1.0},
      {"psurface face with a three-span edge and a hole", face_base, 6, -0.5, 1, 4.5 * 1.5},
      {"plane face with an edge of a 0.002 span", face_base, 7, 0.5, 2.5, 12 * 2.0},
  };
  for (const Row& row : rows) {
    Test_block b;
    int base = 0;
    switch (row.base) {
      case 0: base = b.add(GCO_PSURFACE, flat_net(2, 2, 2, 2, 3, 2)); break;
      case 1:
        base = b.add(GCO_PSURFACE,
                     nurbs_nets::make_psurface('s', 1, 1, 2, 2,
                                               {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1}));
        break;
      case 2: base = b.add(GCO_PSURFACE, cylinder_net(R, PI / 2, 4, L, true)); break;
      case 3: base = b.add(GCO_PSURFACE, cylinder_net(r, 2 * PI, 8, h, true)); break;
      case 4: base = b.add(GCO_PSURFACE, cylinder_net(r, 2 * PI, 8, h, false)); break;
      case 5: {
        const int plane = b.add(GCO_PLANE, xy_plane());
        base = add_face(b, plane, {uv_loop({0, 0, 4, 0, 4, 3, 0, 3}), uv_loop({1, 1, 1, 2, 2, 2, 2, 1})});
        break;
      }
      case 6: {
        // A flat 3 x 2 psurface (u and v 0 .. 2); the face [0, 2] x [0, 2]
        // is 3 x 2, less a hole of a quarter of that.
        const int surface = b.add(GCO_PSURFACE, flat_net(2, 2, 2, 2, 3, 2));
        std::vector<PCURVE*> outer = {uv_cubic_three_spans(0, 0, 2, 0), uv_line(2, 0, 2, 2),
                                      uv_line(2, 2, 0, 2), uv_line(0, 2, 0, 0)};
        base = add_face(b, surface, {outer, uv_loop({0.5, 0.5, 0.5, 1.5, 1.5, 1.5, 1.5, 0.5})});
        // x = 1.5 u, y = v: area 6 less the hole's 1.5
        break;
      }
      case 7: {
        const int plane = b.add(GCO_PLANE, xy_plane());
        std::vector<PCURVE*> loop = {uv_polyline({0, 0, 2, 0, 2.002, 0, 4, 0}), uv_line(4, 0, 4, 3),
                                     uv_line(4, 3, 0, 3), uv_line(0, 3, 0, 0)};
        base = add_face(b, plane, {loop});
        break;
      }
    }
    const int id = add_offset(b, base, row.d1, row.d2);
    List list;
    ASSERT_EQ(build(row.builder, b, id, list), 0) << row.what << "\n" << progress_text();
    ASSERT_EQ(brep_solid_slots(&list.block), std::vector<int>{0}) << row.what;
    expect_primitive_solid(&list.block, 0, row.volume, facet_tolerance, progress(), row.what);
  }
}

TEST_F(OffsetPrimitivesTest, SlotLayoutsFollowTheSpansAndTheBoundaryPieces) {
  open_progress();
  struct Row {
    const char* what;
    Builder builder;
    int base;  // 0 one bicubic patch, 1 tube closed in v of 2 x 3 spans, 2 plane face of four
               // lines, 3 plane face with a three-span cubic side, 4 plane face with an edge
               // of a 0.002 span
    int slots, faces, edges, vertices;
  };
  const std::vector<Row> rows = {
      {"one bicubic patch", open_net, 0, 45, 6, 12, 8},
      {"closed in v, 2 x 3 spans", v_closed, 1, 127, 18, 36, 18},
      {"plane face of four lines", face_base, 2, 45, 6, 12, 8},
      {"plane face, one side a cubic of three spans", face_base, 3, 65, 8, 18, 12},
      {"plane face, a 0.002 span dropped", face_base, 4, 55, 7, 15, 10},
  };
  for (const Row& row : rows) {
    Test_block b;
    int base = 0;
    if (row.base == 0) {
      std::vector<double> xyz;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) xyz.insert(xyz.end(), {double(c), double(r), 0.1 * ((r * c) % 3)});
      base = b.add(GCO_PSURFACE, span_net(3, 3, 1, 1, xyz));
    } else if (row.base == 1) {
      // Around in v (three cubic spans), along z in u (two linear spans).
      const std::vector<double> xy = arc_poles(5, 2 * PI, 3);
      std::vector<double> xyz;
      for (size_t i = 0; i < xy.size() / 2; ++i)
        for (double z : {0.0, 1.0, 2.0}) xyz.insert(xyz.end(), {xy[2 * i], xy[2 * i + 1], z});
      base = b.add(GCO_PSURFACE, span_net(1, 3, 2, 3, xyz));
    } else {
      const int plane = b.add(GCO_PLANE, xy_plane());
      std::vector<PCURVE*> loop = uv_loop({0, 0, 4, 0, 4, 3, 0, 3});
      if (row.base > 2) {
        free_pcurve(&loop[0]);
        loop[0] = row.base == 3 ? uv_cubic_three_spans(0, 0, 4, 0)
                                : uv_polyline({0, 0, 2, 0, 2.002, 0, 4, 0});
      }
      base = add_face(b, plane, {loop});
    }
    const int id = add_offset(b, base, 0.5, 1.5);
    List list;
    ASSERT_EQ(build(row.builder, b, id, list), 0) << row.what;
    EXPECT_EQ(list.block.num_ents, row.slots) << row.what;
    EXPECT_EQ(count_type(list, GCO_FACE), row.faces) << row.what;
    EXPECT_EQ(count_type(list, GCO_EDGE), row.edges) << row.what;
    EXPECT_EQ(count_type(list, GCO_VERTEX), row.vertices) << row.what;
    // Every slot filled, its header after the primitive's.
    for (int s = 0; s < list.block.num_ents; ++s) {
      ASSERT_NE(list.block.gco_data[s].entity, nullptr) << row.what << " slot " << s;
      EXPECT_EQ(list.block.gco_data[s].header->layer_number, 7) << row.what;
      EXPECT_EQ(list.block.gco_data[s].header->usage, s == 0 ? 'n' : 'g') << row.what;
    }
    if (row.builder == face_base) {
      EXPECT_EQ(list.type(1), GCO_PLANE);
      EXPECT_EQ(list.block.gco_data[1].he_id, b[static_cast<FACE*>(b[base].entity)->surfid].he_id);
      EXPECT_EQ(list.block.gco_data[2].he_id, 31);
      EXPECT_EQ(list.block.gco_data[4].he_id, 31);
      EXPECT_EQ(list.block.gco_data[5].he_id, 0);
    }
    if (row.builder == v_closed) {
      // The seam is exact: the last v span's patches end on the first
      // span's start row, on both offset surfaces.
      for (int s = 0; s < 2; ++s) {
        const int first_patch = 1 + 2 * (6 * s);            // v span 0, u span 0
        const int last_patch = 1 + 2 * (6 * s + 2 * 2);     // v span 2, u span 0
        const PSURFACE* a = list.rec<PSURFACE>(first_patch);
        const PSURFACE* z = list.rec<PSURFACE>(last_patch);
        for (int c = 0; c < a->ncols; ++c)
          for (int k = 0; k < 3; ++k)
            EXPECT_EQ(z->rows[z->nrows - 1][c][k] + z->origin[k], a->rows[0][c][k] + a->origin[k]);
      }
    }
    // Patch faces of the first surface face against it, of the second along.
    EXPECT_EQ(list.rec<FACE>(2)->dirn, -1) << row.what;
  }
}

TEST_F(OffsetPrimitivesTest, RefusedBasesLeaveTheCallersBlockAsItIs) {
  open_progress();
  struct Row {
    const char* what;
    Builder builder;
    int base;  // 0 surface closed in u and v, 1 simple interior knots, 2 face on a cylinder,
               // 3 a plane as the base, 4 face on a psurface of simple interior knots
    const char* message;
  };
  const std::vector<Row> rows = {
      {"closed in both directions", v_closed, 0,
       "Error - cannot create offset solid from a surface closed in both directions\n"},
      {"closed in both directions, open builder", open_net, 0,
       "Error - cannot create offset solid from a surface closed in both directions\n"},
      {"not whole Bezier spans", open_net, 1,
       "Error - offset surface is not made of whole Bezier spans\n"},
      {"face on a cylinder", face_base, 2,
       "Error - cannot create offset solid from a face on surface type 31\n"},
      {"a plane as the psurface base", open_net, 3, "Error - cannot create offset solid from type 22\n"},
      {"face on a psurface of simple knots", face_base, 4,
       "Error - offset surface is not made of whole Bezier spans\n"},
  };
  Slot_spec unused;
  unused.usage = 'g';
  for (const Row& row : rows) {
    Test_block b;
    int base = 0, surface = -1;
    switch (row.base) {
      case 0: base = b.add(GCO_PSURFACE, closed_psurfaces::square_ring(), unused); break;
      case 1: base = b.add(GCO_PSURFACE, nurbs_nets::wavy_surface(3, 3, 7, 7, false), unused); break;
      case 2: {
        surface = b.add(GCO_CYLINDER, create_cylinder(-1));
        base = add_face(b, surface, {uv_loop({0, 0, 1, 0, 1, 1, 0, 1})}, 'g');
        break;
      }
      case 3: base = b.add(GCO_PLANE, xy_plane(), unused); break;
      case 4:
        surface = b.add(GCO_PSURFACE, nurbs_nets::wavy_surface(3, 3, 7, 7, false));
        base = add_face(b, surface, {uv_loop({0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1, 0.9})}, 'g');
        break;
    }
    const int id = add_offset(b, base, 0.5, 1.5);
    const int poles_slot = row.base == 1 || row.base == 0 ? base : surface;
    std::vector<double> before;
    if (poles_slot >= 0 && b[poles_slot].header->entity_type == GCO_PSURFACE) {
      const PSURFACE* s = static_cast<const PSURFACE*>(b[poles_slot].entity);
      before.assign(&s->rows[0][0][0], &s->rows[0][0][0] + 4 * s->ncols * s->nrows);
    }
    const std::string earlier = progress_text();
    List list;
    EXPECT_EQ(build(row.builder, b, id, list), -1) << row.what;
    EXPECT_EQ(list.block.num_ents, 0) << row.what;
    const std::string lines = progress_text().substr(earlier.size());
    EXPECT_NE(lines.find(row.message), std::string::npos) << row.what << ":\n" << lines;
    EXPECT_EQ(lines.find("Surface gco id"), std::string::npos) << row.what;
    EXPECT_EQ(b[base].header->usage, 'g') << row.what;
    if (!before.empty()) {
      const PSURFACE* s = static_cast<const PSURFACE*>(b[poles_slot].entity);
      EXPECT_EQ(std::vector<double>(&s->rows[0][0][0], &s->rows[0][0][0] + 4 * s->ncols * s->nrows),
                before)
          << row.what;
      EXPECT_EQ(s->pdegen, 0) << row.what;
    }
  }
}

TEST_F(OffsetPrimitivesTest, BoundaryEndsNearTheParameterBoxAreSnappedOntoIt) {
  open_progress();
  // u and v 0 .. 2: the right side ends 0.00005 of the width short of u = 2
  // (snapped), the top 0.0005 of the height short of v = 2 (kept).
  Test_block b;
  const int surface = b.add(GCO_PSURFACE, flat_net(2, 2, 2, 2, 3, 2));
  const double u = 2 - 0.0001, v = 2 - 0.001;
  const int face = add_face(b, surface, {uv_loop({0, 0, u, 0, u, v, 0, v})});
  const int id = add_offset(b, face, 0.5, 1.5);
  List list;
  ASSERT_EQ(offset_brep_face(&b[id], b.block(), 5e-6, &list.block), 0) << progress_text();
  for (int slot : {2, 4}) {
    const FACE* offset_face = list.rec<FACE>(slot);
    ASSERT_EQ(offset_face->nedges[0], 4);
    const PCURVE* bottom = offset_face->edgecurve[0];
    const PCURVE* right = offset_face->edgecurve[1];
    EXPECT_EQ(bottom->poles[1][0] + bottom->origin[0], 2.0);
    EXPECT_EQ(right->poles[0][0] + right->origin[0], 2.0);
    EXPECT_EQ(right->poles[1][0] + right->origin[0], 2.0);
    EXPECT_EQ(right->poles[1][1] + right->origin[1], v);
  }
  // The caller's face keeps its curves.
  const FACE* base = static_cast<const FACE*>(b[face].entity);
  EXPECT_EQ(base->edgecurve[1]->poles[0][0] + base->edgecurve[1]->origin[0], u);
  // x = 1.5 u, y = v: the slab is 3 by 1.999 by 1.
  expect_primitive_solid(&list.block, 0, 3.0 * v, facet_tolerance, progress(),
                         "snapped face");
}
