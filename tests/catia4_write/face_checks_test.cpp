// The face checks of the CATIA V4 writer: flat bilinear psurfaces made
// planes, small patches collapsed, parameters scaled, the minimum patch
// width note, and small edges and sliver faces taken out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/write/preparation/face_checks.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/identity.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/prep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/primitive_fixtures.h"
#include "tests/support/test_env.h"

namespace {

using primitive_fixtures::Pole_grid;
using primitive_fixtures::psurface_of;

constexpr double kModel = 1e4;  // model dimension: base tolerance 1e-3

// A grid of ncols x nrows poles at (x(c), y(r), z(c, r)) with clamped
// knots of the degrees (Bezier form when (count - 1) is a multiple of the
// degree).
template <class X, class Y, class Z>
PSURFACE* grid_surface(int ncols, int nrows, int du, int dv, X x, Y y, Z z) {
  Pole_grid g;
  g.du = du, g.dv = dv, g.ncols = ncols, g.nrows = nrows;
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c) g.poles.push_back({x(c), y(r), z(c, r), 1});
  // d copies of each patch boundary 0, 1, ... (n - 1) / d.
  auto knots = [](int n, int d) {
    std::vector<double> k;
    for (int i = 0; i < n + d - 1; ++i) k.push_back(i / d);
    return k;
  };
  g.uknots = knots(ncols, du);
  g.vknots = knots(nrows, dv);
  return psurface_of(g);
}

std::array<double, 4> full_box(const PSURFACE* s) {
  return {s->uknots[0], s->vknots[0], s->uknots[s->ncols + s->degree_u - 2], s->vknots[s->nrows + s->degree_v - 2]};
}

class CatiaFaceChecks : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
  int run(Test_block& block, int* errors) {
    Face_check_context context;
    context.model_dimension = kModel;
    return check_faces_catia(block.block(), errors, context);
  }
  static FACE* face(Test_block& block, int id) { return static_cast<FACE*>(block[id].entity); }
  static int type(Test_block& block, int id) { return gco_dispatch_type(block[id].header->entity_type); }
  // Every curve of the face piecewise Bezier of form 'n' with its points in
  // [0, nu] x [0, nv] (nu below 0: anywhere, as on a plane).
  static void expect_patch_curves(FACE* f, double nu, double nv) {
    int total = 0;
    for (int d = 0; d < f->ndom; ++d) total += f->nedges[d];
    for (int e = 0; e < total; ++e) {
      const PCURVE* c = f->edgecurve[e];
      ASSERT_NE(c, nullptr) << e;
      EXPECT_EQ(c->form, 'n');
      EXPECT_EQ((c->npoints - 1) % c->degree, 0) << e;
      for (int i = 0; nu >= 0 && i < c->npoints; ++i) {
        EXPECT_GE(c->poles[i][0] + c->origin[0], -1e-9) << e;
        EXPECT_LE(c->poles[i][0] + c->origin[0], nu + 1e-9) << e;
        EXPECT_GE(c->poles[i][1] + c->origin[1], -1e-9) << e;
        EXPECT_LE(c->poles[i][1] + c->origin[1], nv + 1e-9) << e;
      }
    }
  }
};

struct Plane_case {
  int plane_create;
  int surface_type;
};
class CatiaFaceChecksPlane : public CatiaFaceChecks, public ::testing::WithParamInterface<Plane_case> {};

TEST_P(CatiaFaceChecksPlane, FlatBilinearPsurface) {
  run_settings.catia4_writer.plane_create = GetParam().plane_create;
  Test_block block;
  PSURFACE* s = grid_surface(
      2, 2, 1, 1, [](int c) { return 10.0 * c; }, [](int r) { return 10.0 * r; }, [](int, int) { return 3.0; });
  const auto ids = prep_fixtures::add_psurface_patch(block, s, {0, 0, 1, 1});
  int errors = 0;
  ASSERT_EQ(run(block, &errors), 0);
  EXPECT_EQ(errors, 0);
  ASSERT_NE(block[ids.faces[0]].entity, nullptr);
  EXPECT_EQ(type(block, ids.surfaces[0]), GetParam().surface_type);
  const double extent = GetParam().surface_type == GCO_PLANE ? 10.0 : 1.0;
  expect_patch_curves(face(block, ids.faces[0]), extent + 1e-6, extent + 1e-6);
  EXPECT_EQ(block[ids.faces[0]].header->usage, 'g');
}

INSTANTIATE_TEST_SUITE_P(Cases, CatiaFaceChecksPlane,
                         ::testing::Values(Plane_case{1, GCO_PLANE}, Plane_case{0, GCO_PSURFACE}));

struct Tuvrik_case {
  const char* name;
  int ncols, nrows, du, dv;
  bool note;
};
void PrintTo(const Tuvrik_case& c, std::ostream* os) { *os << c.name; }
class CatiaFaceChecksTuvrik : public CatiaFaceChecks, public ::testing::WithParamInterface<Tuvrik_case> {};

TEST_P(CatiaFaceChecksTuvrik, MinimumPatchWidthNote) {
  const Tuvrik_case& c = GetParam();
  run_settings.catia4_writer.tuvrik_min = 0.5;
  Test_block block;
  PSURFACE* s = grid_surface(
      c.ncols, c.nrows, c.du, c.dv, [&](int k) { return 10.0 * k / (c.ncols - 1); },
      [&](int r) { return 10.0 * r / (c.nrows - 1); }, [](int k, int r) { return 0.5 * k * r + 0.2 * r * r; });
  const auto ids = prep_fixtures::add_psurface_patch(block, s, full_box(s));
  int errors = 0;
  ASSERT_EQ(run(block, &errors), 0);
  EXPECT_EQ(errors, 0);
  std::string line = "Tuvrik surface approximation may take place on surface with gco id ";
  line += std::to_string(ids.surfaces[0]);
  line += "\n";
  EXPECT_EQ(progress_text().find(line) != std::string::npos, c.note) << progress_text();
  EXPECT_EQ(type(block, ids.surfaces[0]), GCO_PSURFACE);
}

INSTANTIATE_TEST_SUITE_P(Cases, CatiaFaceChecksTuvrik,
                         ::testing::Values(Tuvrik_case{"two_by_seven", 2, 7, 1, 3, true},
                                           Tuvrik_case{"two_by_two", 2, 2, 1, 1, false},
                                           Tuvrik_case{"four_by_five", 4, 5, 3, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three cubic patches along u whose middle one lies within 0.002 of its
// first pole column.
PSURFACE* small_middle_column() {
  return grid_surface(
      10, 2, 3, 1,
      [](int c) {
        const double x[10] = {0, 1, 2, 3, 3.0005, 3.001, 3.0015, 4, 5, 6};
        return x[c];
      },
      [](int r) { return 5.0 * r; }, [](int, int) { return 0.0; });
}

TEST_F(CatiaFaceChecks, SmallPatchMessage) {
  Test_block block;
  const auto ids = prep_fixtures::add_psurface_patch(block, small_middle_column(), {0, 0, 3, 1});
  int errors = 0;
  ASSERT_EQ(run(block, &errors), 0);
  EXPECT_EQ(errors, 0);
  std::string line = "Surface ";
  line += entity_id_label ? entity_id_label : "";
  line += " ";
  line += std::to_string(block[ids.surfaces[0]].he_id);
  line += " has been modified to avoid small patches\n";
  EXPECT_NE(progress_text().find(line), std::string::npos) << progress_text();
  EXPECT_NE(progress_text().find("modified to avoid small patches\n"), std::string::npos) << progress_text();
  const PSURFACE* ps = static_cast<const PSURFACE*>(block[ids.surfaces[0]].entity);
  EXPECT_EQ(ps->ncols, 7);
  expect_patch_curves(face(block, ids.faces[0]), 2, 1);
}

struct Scale_case {
  double u_span, u_length, expected_u;
};
class CatiaFaceChecksScale : public CatiaFaceChecks, public ::testing::WithParamInterface<Scale_case> {};

TEST_P(CatiaFaceChecksScale, ScalesByPowersOfTen) {
  const Scale_case& c = GetParam();
  PSURFACE* s = grid_surface(
      2, 2, 1, 1, [&](int k) { return c.u_length * k; }, [](int r) { return 5.0 * r; }, [](int, int) { return 0.0; });
  s->uknots[1] = c.u_span;
  Test_block block;
  const auto ids = prep_fixtures::add_psurface_patch(block, s, {0, 0, c.u_span, 1});
  FACE* f = face(block, ids.faces[0]);
  std::vector<double> u = {0, c.u_span}, v = {0, 1};
  double lu = 0, lv = 0;
  EXPECT_EQ(scale_psurface_parameters(s, f, 2, u.data(), 2, v.data(), &lu, &lv), 0);
  EXPECT_DOUBLE_EQ(lu, c.u_length);
  EXPECT_DOUBLE_EQ(lv, 5.0);
  EXPECT_NEAR(u[1], c.u_span * c.expected_u, 1e-12 * c.u_span * c.expected_u);
  EXPECT_EQ(v[1], 1.0);
  // The curves follow the table: u 0 .. span becomes 0 .. span x scale.
  double top = 0;
  for (int e = 0; e < f->nedges[0]; ++e)
    for (int i = 0; i < f->edgecurve[e]->npoints; ++i)
      top = std::max(top, f->edgecurve[e]->poles[i][0] + f->edgecurve[e]->origin[0]);
  EXPECT_NEAR(top, u[1], 1e-9 * u[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, CatiaFaceChecksScale,
                         ::testing::Values(Scale_case{0.001, 150, 1e5}, Scale_case{0.001, 15, 1e4},
                                           Scale_case{1, 5, 1}, Scale_case{1, 1e12, 1e10}));

}  // namespace

namespace {

// A line as a degree-1 pcurve.
PCURVE* line3(std::array<double, 3> a, std::array<double, 3> b) {
  const double length = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
  return curve_fixtures::nurbs_pcurve(1, {{a[0], a[1], a[2], 1}, {b[0], b[1], b[2], 1}}, {0, length});
}

// A sheet of one polygon face (z = 0) on a flat bilinear psurface of
// poles 10 apart at the knots given (by default two patches along u: x =
// 2.5 u, u 0 .. 8, knots 0, 4, 8, and y = 2.5 v, v 0 .. 4); the face's
// (u, v) curves are left to the face checks.
Brep_fixture_ids add_polygon_sheet(Test_block& block, const std::vector<std::array<double, 3>>& corners,
                                   const std::vector<double>& uknots = {0, 4, 8},
                                   const std::vector<double>& vknots = {0, 4}) {
  Pole_grid g;
  g.du = 1, g.dv = 1, g.ncols = static_cast<int>(uknots.size()), g.nrows = static_cast<int>(vknots.size());
  for (int r = 0; r < g.nrows; ++r)
    for (int c = 0; c < g.ncols; ++c) g.poles.push_back({10.0 * c, 10.0 * r, 0, 1});
  g.uknots = uknots;
  g.vknots = vknots;
  Curved_shape shape;
  shape.complet = 1;
  shape.vertices = corners;
  const int n = static_cast<int>(corners.size());
  std::vector<Curved_use> loop;
  for (int k = 0; k < n; ++k) {
    shape.edges.push_back({GCO_PCURVE, line3(corners[k], corners[(k + 1) % n]), k, (k + 1) % n});
    loop.push_back(along(k, 1));
  }
  shape.faces.push_back({GCO_PSURFACE, psurface_of(g), 1, {loop}});
  return add_curved_shape(block, shape);
}

TEST_F(CatiaFaceChecks, ShortEdgeDeletedAndItsEntryExaminedAgain) {
  // The edge C D of 0.0014 straddles the patch boundary x = 10: its two
  // pieces lie below the base tolerance 0.001; with a minimum patch width
  // the first goes and the one left is too small, so the edge is deleted
  // (it is below twice the base tolerance) and the edge after it takes its
  // entry.
  run_settings.catia4_writer.tuvrik_min = 0.5;
  Test_block block;
  const auto ids = add_polygon_sheet(block, {{2, 2, 0}, {18, 2, 0}, {10.0007, 8, 0}, {9.9993, 8, 0}, {2, 8, 0}});
  int errors = 0;
  ASSERT_EQ(run(block, &errors), 0);
  EXPECT_EQ(errors, 0);
  ASSERT_NE(block[ids.faces[0]].entity, nullptr);
  FACE* f = face(block, ids.faces[0]);
  ASSERT_EQ(f->ndom, 1);
  EXPECT_EQ(f->nedges[0], 4);
  for (int e = 0; e < f->nedges[0]; ++e) EXPECT_NE(f->edgeptr[e], ids.edges[2]) << e;
  EXPECT_EQ(block[ids.edges[2]].entity, nullptr);
  // Every entry left, the one after the deleted edge too, in patch
  // coordinates (u 0 .. 2, not the surface's 0 .. 8).
  expect_patch_curves(f, 2, 1);
  EXPECT_EQ(progress_text().find("Warning cannot remove small"), std::string::npos) << progress_text();
  EXPECT_EQ(progress_text().find("Small edge deletion leads"), std::string::npos);
}

// Three faces of a sheet on one flat psurface (x = 10 u, y = 10 v): a
// strip F of 6 by 0.0009 between two wide faces below and above it.  Its
// end B C is an arc 0.0009 across bulging 0.003 out: its pieces merge into
// one segment below the base tolerance, the edge is longer than the edge
// deletion takes and both its vertices join two more edges, so only the
// sliver removal can take it.
Brep_fixture_ids add_sliver_sheet(Test_block& block) {
  Pole_grid g;
  g.du = 1, g.dv = 1, g.ncols = 3, g.nrows = 3;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g.poles.push_back({10.0 * c, 10.0 * r, 0, 1});
  g.uknots = {0, 1, 2};
  g.vknots = {0, 1, 2};
  const double w = 0.0009;
  Curved_shape shape;
  shape.complet = 1;
  //                 A        B        C            D            E       H       G       K
  shape.vertices = {{2, 5, 0}, {8, 5, 0}, {8, 5 + w, 0}, {2, 5 + w, 0}, {8, 1, 0}, {2, 1, 0}, {8, 9, 0}, {2, 9, 0}};
  enum { A, B, C, D, E, H, G, K };
  auto edge = [&](int a, int b) {
    shape.edges.push_back({GCO_PCURVE, line3(shape.vertices[a], shape.vertices[b]), a, b});
    return static_cast<int>(shape.edges.size()) - 1;
  };
  const int ab = edge(A, B);
  shape.edges.push_back({GCO_PCURVE,
                         curve_fixtures::nurbs_pcurve(2, {{8, 5, 0, 1}, {8.006, 5 + w / 2, 0, 1}, {8, 5 + w, 0, 1}},
                                                      {0, 0, 1, 1}),
                         B, C});
  const int bc = static_cast<int>(shape.edges.size()) - 1;
  const int cd = edge(C, D), da = edge(D, A), ah = edge(A, H), he = edge(H, E), eb = edge(E, B);
  const int cg = edge(C, G), gk = edge(G, K), kd = edge(K, D);
  shape.faces.push_back({GCO_PSURFACE, psurface_of(g), 1, {{along(ab, 1), along(bc, 1), along(cd, 1), along(da, 1)}}});
  shape.faces.push_back({GCO_PSURFACE, psurface_of(g), 1, {{along(ah, 1), along(he, 1), along(eb, 1), along(ab, -1)}}});
  shape.faces.push_back({GCO_PSURFACE, psurface_of(g), 1, {{along(cd, -1), along(cg, 1), along(gk, 1), along(kd, 1)}}});
  return add_curved_shape(block, shape);
}

TEST_F(CatiaFaceChecks, SliverFaceRemoved) {
  Test_block block;
  const auto ids = add_sliver_sheet(block);
  const int sliver_he = block[ids.faces[0]].he_id;
  int errors = 0;
  ASSERT_EQ(run(block, &errors), 0);
  std::string line = "Sliver face gco id ";
  line += std::to_string(ids.faces[0]);
  line += " ";
  line += entity_id_label ? entity_id_label : "";
  line += " ";
  line += std::to_string(sliver_he);
  line += " removed\n";
  EXPECT_NE(progress_text().find(line), std::string::npos) << progress_text();
  EXPECT_EQ(progress_text().find("Warning cannot remove small"), std::string::npos);
  EXPECT_EQ(block[ids.faces[0]].entity, nullptr);
  // The faces beside it stay, on patch curves.
  for (int k : {1, 2}) {
    ASSERT_NE(block[ids.faces[k]].entity, nullptr) << k;
    expect_patch_curves(face(block, ids.faces[k]), 2, 2);
  }
}

}  // namespace

namespace {

// The surface conversion of the pass: the face's slot as it is (0), a
// failure (-1), or 0 with the surface left a kind the face cannot take.
int convert_nothing(GCO_block_struct*, int, int) { return 0; }
int convert_fails(GCO_block_struct*, int, int) { return -1; }

struct Conversion_case {
  const char* name;
  Face_surface_conversion convert;
  int result;
  int errors;
  bool face_kept;
};
void PrintTo(const Conversion_case& c, std::ostream* os) { *os << c.name; }
class CatiaFaceChecksConversion : public CatiaFaceChecks, public ::testing::WithParamInterface<Conversion_case> {};

TEST_P(CatiaFaceChecksConversion, FaceOnACylinder) {
  const Conversion_case& c = GetParam();
  Test_block block;
  const auto ids = add_capped_cylinder_brep(block);
  int errors = 0;
  Face_check_context context;
  context.model_dimension = kModel;
  context.convert = c.convert;
  EXPECT_EQ(check_faces_catia(block.block(), &errors, context), c.result);
  EXPECT_EQ(errors, c.errors);
  EXPECT_EQ(block[ids.faces[0]].entity != nullptr, c.face_kept);
  if (c.result == 0) {
    // The caps after the deleted side: planes, their curves rebuilt.
    for (int k : {1, 2}) {
      ASSERT_NE(block[ids.faces[k]].entity, nullptr);
      EXPECT_EQ(type(block, ids.surfaces[k]), GCO_PLANE);
      expect_patch_curves(face(block, ids.faces[k]), -1, -1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatiaFaceChecksConversion,
    ::testing::Values(Conversion_case{"no_converter_deletes_the_face", nullptr, 0, 1, false},
                      Conversion_case{"failed_conversion_deletes_the_face", convert_fails, 0, 1, false},
                      Conversion_case{"surface_left_unconvertible_stops", convert_nothing, -1, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Three cubic patches along one direction of a flat psurface (the other
// direction linear, 5 long) with the poles of patch `small` (0, 1, 2)
// within 0.0015 of the patch's first pole line.
struct Span_case {
  const char* name;
  bool along_v;
  int small;
};
void PrintTo(const Span_case& c, std::ostream* os) { *os << c.name; }
class CatiaFaceChecksSpans : public CatiaFaceChecks, public ::testing::WithParamInterface<Span_case> {};

TEST_P(CatiaFaceChecksSpans, SmallSpanCollapses) {
  const Span_case& c = GetParam();
  std::vector<double> x;
  double at = 0;
  for (int k = 0; k < 10; ++k) {
    x.push_back(at);
    at += k / 3 == c.small ? 0.0005 : 1.0;
  }
  PSURFACE* s = c.along_v ? grid_surface(
                                2, 10, 1, 3, [](int k) { return 5.0 * k; }, [&](int r) { return x[r]; },
                                [](int, int) { return 0.0; })
                          : grid_surface(
                                10, 2, 3, 1, [&](int k) { return x[k]; }, [](int r) { return 5.0 * r; },
                                [](int, int) { return 0.0; });
  Test_block block;
  const auto ids = prep_fixtures::add_psurface_patch(block, s, c.along_v ? std::array<double, 4>{0, 0, 1, 3}
                                                                         : std::array<double, 4>{0, 0, 3, 1});
  FACE* f = face(block, ids.faces[0]);
  // The bottom (right) curve with a pole inside the small span.
  const int across = c.along_v ? 1 : 0;
  free_pcurve(&f->edgecurve[across]);
  const double mid = c.small + 0.5;
  f->edgecurve[across] =
      c.along_v ? curve_fixtures::nurbs_pcurve(1, {{1, 0, 0, 1}, {1, mid, 0, 1}, {1, 3, 0, 1}}, {0, 1, 2})
                : curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {mid, 0, 0, 1}, {3, 0, 0, 1}}, {0, 1, 2});
  auto ends = [&](std::vector<double>& out) {
    out.clear();
    for (int e = 0; e < f->nedges[0]; ++e) {
      const PCURVE* cv = f->edgecurve[e];
      for (int i : {0, cv->npoints - 1}) {
        const double uv[2] = {cv->poles[i][0] + cv->origin[0], cv->poles[i][1] + cv->origin[1]};
        double p[3];
        ASSERT_EQ(eval_gco_surface(block.block(), ids.surfaces[0], 1, uv, p), 0);
        out.insert(out.end(), p, p + 3);
      }
    }
  };
  std::vector<double> before, after;
  ends(before);
  remove_small_patches(static_cast<PSURFACE*>(block[ids.surfaces[0]].entity), f, 0.002);
  const PSURFACE* ps = static_cast<const PSURFACE*>(block[ids.surfaces[0]].entity);
  EXPECT_EQ(c.along_v ? ps->nrows : ps->ncols, 7);
  EXPECT_EQ(c.along_v ? ps->ncols : ps->nrows, 2);
  // Two patches left, numbered as before.
  const double* knots = c.along_v ? ps->vknots : ps->uknots;
  const double want[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(knots[i], want[i]) << i;
  // A pole inside the span goes to its start, one beyond it moves down.
  EXPECT_EQ(f->edgecurve[across]->poles[1][across], double(c.small));
  EXPECT_EQ(f->edgecurve[across]->poles[2][across], 2.0);
  // The curves' ends stay where they were.
  ends(after);
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-9) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, CatiaFaceChecksSpans,
                         ::testing::Values(Span_case{"first_u", false, 0},
                                           Span_case{"middle_u", false, 1},
                                           Span_case{"last_u", false, 2},
                                           Span_case{"first_v", true, 0},
                                           Span_case{"middle_v", true, 1},
                                           Span_case{"last_v", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatiaFaceChecks, PlaneFarOutsideIsMovedToItsFace) {
  Test_block block;
  const auto ids = add_cube_brep(block);
  PLANE* plane = static_cast<PLANE*>(block[ids.surfaces[0]].entity);
  // The same plane with its origin moved far along it, the face's (u, v)
  // curves moved back so that the face stays where it is.
  for (int k = 0; k < 3; ++k) plane->org[k] += 2 * kModel * plane->uvec[k];
  FACE* f = face(block, ids.faces[0]);
  for (int e = 0; e < f->nedges[0]; ++e) f->edgecurve[e]->origin[0] -= 2 * kModel;
  int errors = 0;
  ASSERT_EQ(run(block, &errors), 0);
  EXPECT_EQ(errors, 0);
  std::string line = "Warn: Found face gco id ";
  line += std::to_string(ids.faces[0]);
  line += " on invalid plane gco id ";
  line += std::to_string(ids.surfaces[0]);
  line += "\n      Moving plane to face\n";
  EXPECT_NE(progress_text().find(line), std::string::npos) << progress_text();
  for (int k = 0; k < 3; ++k) EXPECT_LE(std::fabs(plane->org[k]), 10.0 + 1e-9) << k;
  EXPECT_EQ(progress_text().find("Warn: Found face gco id " + std::to_string(ids.faces[1]) + " "), std::string::npos);
}

}  // namespace
