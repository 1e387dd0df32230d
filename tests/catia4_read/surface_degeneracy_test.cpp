// Partially degenerate B-spline surfaces of faces: collapsed end spans and
// corners marked with PDEGEN.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/decode/faces/surface_degeneracy.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/psurface_eval.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class Surface_degeneracy_test : public Gcv_test {
 protected:
  Surface_degeneracy_test() { block.add_empty(); }
  // Two columns (degree 1) of `rows` rows (degree 3); row j of column c at
  // (c, j, 0) except where `collapse` moves it onto row 0.
  int surface(int rows, bool first_column, bool second_column, char form = 'n') {
    std::vector<double> poles;
    for (int j = 0; j < rows; ++j)
      for (int c = 0; c < 2; ++c) {
        const bool onto_first = j <= 3 && ((c == 0 && first_column) || (c == 1 && second_column));
        poles.insert(poles.end(), {double(c), onto_first ? 0.0 : double(j), 0, 1});
      }
    std::vector<double> vk;
    const int nvk = rows + 3 - 1;
    for (int k = 0; k < nvk; ++k) vk.push_back(k < 3 ? 0.0 : (k >= nvk - 3 ? rows - 3.0 : k - 2.0));
    const double uk[2] = {0, 1}, origin[3] = {0, 0, 0};
    PSURFACE* s = form == 'n' ? create_psurface(PSURFACE_MODE_NURBS, 1, 3, 2, rows, poles.data(), 0.0, uk, vk.data(),
                                                origin, 0, 0, 0, 0, 0, 0, 0)
                              : create_psurface(PSURFACE_MODE_BSPLINE, 1, 3, 2, rows, poles.data(), 0.0);
    return block.add(GCO_PSURFACE, s);
  }
  int face_on(int surface) { return block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, surface, 0, 0, 1)); }
  int pdegen_of(int id) {
    const ATTRIBUTES* a = block[id].attributes;
    if (a == nullptr) return -1;
    for (int k = 0; k < a->count; ++k)
      if (a->items[k].code == 200108) return a->items[k].values[0].i;
    return -1;
  }
  Test_block block{16};
};

TEST_F(Surface_degeneracy_test, CollapsedSpansAreTrimmedOffAndCornersMarked) {
  struct Case {
    const char* name;
    int rows;
    bool first, second;
    char form;
    int pdegen;      // -1 none
    int status;      // run_status afterwards
    int rows_after;  // nrows afterwards
  };
  const Case cases[] = {
      // The first four rows are one row: the span is trimmed off, not an
      // error.
      {"collapsed span", 6, true, true, 'n', -1, 0, 5},
      // Only the first column collapses over the first span: a corner, left
      // to the repair after the read, which alone decides the run's status.
      {"collapsed corner", 6, true, false, 'n', 6, 0, 6},
      // numV = dv + 1: no row checks.
      {"one span", 4, true, false, 'n', -1, 0, 4},
      {"no collapse", 6, false, false, 'n', -1, 0, 6},
      {"form s", 6, true, false, 's', -1, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_status = 0;
    open_progress();
    const int s = surface(c.rows, c.first, c.second, c.form);
    PSURFACE* source = static_cast<PSURFACE*>(block[s].entity);
    PSURFACE* before = copy_psurface(&source);
    const int f = face_on(s);
    fix_face_surface_degeneracy(*block.block(), f, 0.001);
    EXPECT_EQ(pdegen_of(s), c.pdegen);
    EXPECT_EQ(run_status, c.status);
    const auto* after = static_cast<PSURFACE*>(block[s].entity);
    EXPECT_EQ(after->nrows, c.rows_after);
    EXPECT_EQ(after->pdegen, 0);
    const bool trimmed = c.rows_after < c.rows;
    EXPECT_EQ(progress_text().find("Surface degenerate rows have been removed\n") != std::string::npos, trimmed)
        << progress_text();
    if (trimmed) {
      // What is left is the old surface from the first span's end on.
      EXPECT_DOUBLE_EQ(after->vknots[0], 1.0);
      for (double u : {0.0, 0.5, 1.0})
        for (double v : {1.0, 1.5, 2.25, 3.0}) {
          const double uv[2] = {u, v};
          double was[3], is[3];
          ASSERT_EQ(eval_psurface_point(before, 1, uv, was), 0);
          ASSERT_EQ(eval_psurface_point(static_cast<PSURFACE*>(block[s].entity), 1, uv, is), 0);
          for (int k = 0; k < 3; ++k) EXPECT_NEAR(is[k], was[k], 1e-12) << u << " " << v;
        }
    }
    free_psurface(&before);
  }
  run_status = 0;
}

TEST_F(Surface_degeneracy_test, AFaceWhoseCurvesCannotBeMadeAgainOnTheTrimmedSurfaceIsReported) {
  // The face's one use has a (u, v) curve, but its edge's curve is a point:
  // the list cannot be made on the trimmed surface.  A face without (u, v)
  // curves is not rebuilt and reports nothing.
  for (bool curves : {true, false}) {
    SCOPED_TRACE(curves ? "with (u, v) curves" : "without");
    run_status = 0;
    open_progress();
    const int s = surface(6, true, true);
    const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.5, 2.0, 0.0));
    FACE* face = create_face(CREATE_FACE_FULL, 0, s, 1, 1, 1);
    face->nedges[0] = 1;
    const int f = block.add(GCO_FACE, face);
    const int faces[2] = {f, -1}, vertices[2] = {0, 0};
    face->edgeptr[0] = block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, point, 1, faces, vertices));
    if (curves) face->edgecurve[0] = curve_fixtures::nurbs_pcurve(1, {{0, 1, 0, 1}, {1, 1, 0, 1}}, {0, 1});
    fix_face_surface_degeneracy(*block.block(), f, 0.001);
    EXPECT_NE(progress_text().find("Surface degenerate rows have been removed\n"), std::string::npos);
    EXPECT_EQ(progress_text().find("Error in reprocessing edge curves have surface fix\n") != std::string::npos, curves)
        << progress_text();
  }
  run_status = 0;
}

TEST_F(Surface_degeneracy_test, AnExistingMarkKeepsItsValueAndAPlaneIsLeftAlone) {
  const int s = surface(6, true, false);
  block.add_ints(s, 200108, "PDEGEN", {5});
  fix_face_surface_degeneracy(*block.block(), face_on(s), 0.001);
  EXPECT_EQ(pdegen_of(s), 5);
  EXPECT_EQ(block[s].attributes->count, 1);
  run_status = 0;
  const double o[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  const int p = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, u, v));
  fix_face_surface_degeneracy(*block.block(), face_on(p), 0.001);
  EXPECT_EQ(block[p].attributes, nullptr);
}

}  // namespace
