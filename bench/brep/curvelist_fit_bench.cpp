// The fitted face curve lists of 1,000 B-spline edges on bicubic PSURFACE
// sheets beside Open CASCADE's ShapeConstruct_ProjectCurveOnSurface on the
// same edges at the same tolerance, in one run.  Reports occt_over_ours
// (target >= 1.0) and the largest deviation of each side's (u, v) curves
// from their edges, both measured by BRepLib_CheckCurveOnSurface.
#include <benchmark/benchmark.h>

// Open CASCADE headers that its projection header leaves out come first.
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <ShapeConstruct_ProjectCurveOnSurface.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <chrono>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/fitting_fixtures.h"
#include "tests/support/geometry/occt_curve_checks.h"
#include "tests/support/geometry/occt_surfaces.h"

namespace {

constexpr int SHEETS = 250;  // four B-spline edges each
constexpr double TOL = 0.00005;  // make_face_curvelist's own fitting tolerance
using Clock = std::chrono::steady_clock;

void free_face_curves(FACE* f) {
  for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i)
    if (f->edgecurve && f->edgecurve[i]) free_pcurve(&f->edgecurve[i]);
}

void BM_make_face_curvelist_vs_project_curve_on_surface(benchmark::State& state) {
  Test_block block;
  std::vector<int> faces;
  for (int k = 0; k < SHEETS; ++k) faces.push_back(add_bspline_patch_sheet(block).faces[0]);

  // Open CASCADE's side: the surfaces and edge curves converted once.
  struct Use {
    occt_surfaces::Occt_surface surface;
    Handle(Geom_Curve) curve;
  };
  std::vector<Use> uses;
  for (int face : faces) {
    const FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
    const occt_surfaces::Occt_surface s = occt_surfaces::to_occt(GCO_PSURFACE, block[f->surfid].entity);
    for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i) {
      const EDGE* e = brep_record<EDGE>(block.block(), f->edgeptr[i], GCO_EDGE);
      uses.push_back({s, occt_checks::to_occt_curve(block.block(), e->curvid)});
    }
  }
  std::vector<Handle(Geom2d_Curve)> projected(uses.size());

  double ours = 0, theirs = 0;
  int our_failures = 0, occt_failures = 0;
  for (auto _ : state) {
    for (int face : faces) free_face_curves(brep_record<FACE>(block.block(), face, GCO_FACE));
    auto a = Clock::now();
    for (int face : faces)
      if (make_face_curvelist(block.block(), face) != 0) ++our_failures;
    auto b = Clock::now();
    for (size_t i = 0; i < uses.size(); ++i) {
      ShapeConstruct_ProjectCurveOnSurface projection;
      projection.Init(uses[i].surface.surface, TOL);
      projected[i].Nullify();
      try {
        if (!projection.Perform(uses[i].curve, uses[i].curve->FirstParameter(), uses[i].curve->LastParameter(),
                                projected[i]))
          ++occt_failures;
      } catch (const Standard_Failure&) {
        ++occt_failures;
      }
    }
    auto c = Clock::now();
    ours += std::chrono::duration<double>(b - a).count();
    theirs += std::chrono::duration<double>(c - b).count();
  }

  // The largest deviations of the last iteration's curves.
  double our_largest = 0, occt_largest = 0;
  int unmeasured = 0;
  size_t u = 0;
  for (int face : faces) {
    const FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
    for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i, ++u) {
      const EDGE* e = brep_record<EDGE>(block.block(), f->edgeptr[i], GCO_EDGE);
      const double d =
          occt_checks::curve_on_surface_deviation(block.block(), f->surfid, e->curvid, f->direction[i], f->edgecurve[i]);
      const double o = occt_checks::occt_curve_on_surface_deviation(uses[u].curve, projected[u], uses[u].surface.surface);
      if (d < 0 || o < 0) ++unmeasured;
      our_largest = std::max(our_largest, d);
      occt_largest = std::max(occt_largest, o);
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["edges"] = static_cast<double>(uses.size());
  state.counters["ours_ms_per_1000_edges"] = ours * 1e3 / runs * 1000.0 / static_cast<double>(uses.size());
  state.counters["occt_ms_per_1000_edges"] = theirs * 1e3 / runs * 1000.0 / static_cast<double>(uses.size());
  state.counters["occt_over_ours"] = theirs / ours;
  state.counters["our_largest_deviation"] = our_largest;
  state.counters["occt_largest_deviation"] = occt_largest;
  state.counters["our_failures"] = our_failures;
  state.counters["occt_failures"] = occt_failures;
  state.counters["unmeasured"] = unmeasured;
}

BENCHMARK(BM_make_face_curvelist_vs_project_curve_on_surface)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
