// The facets of the five fixture faces (a plane, a cylinder, a sphere, a
// torus, a wavy bicubic patch with a round hole) by create_ogl_face_facets
// beside Open CASCADE's mesher on the same faces in the same run:
// BRepMesh_IncrementalMesh with the facet tolerance as its absolute
// deflection, an angle of pi / 6, serial, the face's triangulation
// removed (BRepTools::Clean) before every run.  Our time holds the whole
// driver: the face's extraction, its preparation with the rows stored and
// read back, and the facetting.  The deviations are measured outside the
// timing by the same projections onto the same Open CASCADE surfaces (the
// corners, side midpoints and a barycentric grid of every triangle).
//
// Counters per face: ours_triangles, occt_triangles, ours_seconds,
// occt_seconds (one facetting), ours_deviation, occt_deviation, tolerance.
// The summary after the rows gives the five faces together: Open CASCADE's
// time over ours (target at least 1.0) and our triangles over its
// triangles (target at most 1.1), and any face whose deviation passes the
// tolerance.
//
//   build/release/bench/facet_bench
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopoDS_Face.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/facets/face_facet_drivers.h"
#include "geometry/facets/facet_records.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/facet_solid_fixtures.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/geometry/occt_facet_checks.h"

namespace {

using facet_solids::Face_kind;

constexpr double kTolerance = 0.01;
constexpr double kPi = 3.14159265358979323846;

// The Open CASCADE face of the same geometry as the fixture face.
TopoDS_Face occt_face(Face_kind kind, Test_block& block, const facet_solids::Face_fixture& fixture) {
  const gp_Ax3 axes;
  switch (kind) {
    case Face_kind::plane:
      return BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 10, 0, 10).Face();
    case Face_kind::cylinder:
      return BRepBuilderAPI_MakeFace(new Geom_CylindricalSurface(axes, 2), 0, 2 * kPi, 0, 5, 1e-7).Face();
    case Face_kind::sphere:
      return BRepBuilderAPI_MakeFace(new Geom_SphericalSurface(axes, 3), 1e-7).Face();
    case Face_kind::torus:
      return BRepBuilderAPI_MakeFace(new Geom_ToroidalSurface(axes, 5, 1.5), 1e-7).Face();
    case Face_kind::bspline_hole:
      break;
  }
  const auto* s = static_cast<const PSURFACE*>(block[fixture.ids.surfaces[0]].entity);
  Handle(Geom_BSplineSurface) surface = nurbs_nets::to_occt(s);
  // The outer square's straight sides and the hole's four quadratics, in
  // (u, v) on the surface.
  const gp_Pnt2d c[4] = {{0.2, 0.2}, {2.8, 0.2}, {2.8, 2.8}, {0.2, 2.8}};
  BRepBuilderAPI_MakeWire outer, inner;
  for (int q = 0; q < 4; ++q) {
    const gp_Pnt2d a = c[q], b = c[(q + 1) % 4];
    Handle(Geom2d_Line) line = new Geom2d_Line(a, gp_Dir2d(b.X() - a.X(), b.Y() - a.Y()));
    outer.Add(BRepBuilderAPI_MakeEdge(line, surface, 0, a.Distance(b)).Edge());
  }
  for (const Uv_quadratic& quarter : fixture.hole) {
    TColgp_Array1OfPnt2d poles(1, 3);
    for (int k = 0; k < 3; ++k) poles(k + 1) = gp_Pnt2d(quarter.p[k][0], quarter.p[k][1]);
    Handle(Geom2d_BezierCurve) bezier = new Geom2d_BezierCurve(poles);
    inner.Add(BRepBuilderAPI_MakeEdge(bezier, surface, 0, 1).Edge());
  }
  BRepBuilderAPI_MakeFace make(surface, outer.Wire());
  make.Add(inner.Wire());
  TopoDS_Face face = make.Face();
  BRepLib::BuildCurves3d(face);
  return face;
}

struct Occt_mesh {
  int triangles = 0;
  double deviation = -1;
};

// The face's triangulation as the shape file form writes it: after
// "Triangulations" the count, then per triangulation its node and
// triangle counts, whether it has (u, v) nodes (and normals), its
// deflection, the nodes, the (u, v) nodes and the triangles.
Occt_mesh measure_occt(const TopoDS_Face& face) {
  Occt_mesh m;
  std::ostringstream out;
  BRepTools::Write(face, out);
  const std::string text = out.str();
  const std::size_t at = text.find("\nTriangulations ");
  if (at == std::string::npos) return m;
  std::istringstream in(text.substr(at + 1));
  std::string word;
  int count = 0;
  in >> word >> count;
  if (count < 1) return m;
  std::string header;
  std::getline(in, header);
  std::getline(in, header);
  std::istringstream h(header);
  std::vector<double> fields;
  for (double x; h >> x;) fields.push_back(x);
  if (fields.size() < 4) return m;
  const int nodes = static_cast<int>(fields[0]), triangles = static_cast<int>(fields[1]);
  const bool has_uv = fields[2] != 0;
  std::vector<double> points(3 * static_cast<std::size_t>(nodes)), uv;
  for (double& x : points) in >> x;
  if (has_uv) {
    uv.resize(2 * static_cast<std::size_t>(nodes));
    for (double& x : uv) in >> x;
  }
  std::vector<int> corners(3 * static_cast<std::size_t>(triangles));
  for (int& c : corners) {
    in >> c;
    --c;
  }
  if (!in) return m;
  m.triangles = triangles;
  const Handle(Geom_Surface) surface = BRepAdaptor_Surface(face).Surface().Surface();
  m.deviation = occt_checks::triangle_surface_deviation(surface, points, corners, uv);
  return m;
}

void BM_facet(benchmark::State& state, Face_kind kind) {
  Test_block block;
  const facet_solids::Face_fixture fixture = facet_solids::add_facet_face(block, kind);
  const TopoDS_Face face = occt_face(kind, block, fixture);
  if (face.IsNull()) {
    state.SkipWithError("no Open CASCADE face");
    return;
  }
  run_settings.facet.soltol = kTolerance;
  double ours = 0, theirs = 0;
  int ours_triangles = 0;
  ogl_fsurf last{};
  init_ogl_facets(&last);
  for (auto _ : state) {
    ogl_fsurf out{};
    const auto t0 = std::chrono::steady_clock::now();
    const int r = create_ogl_face_facets(block.block(), fixture.face, &out);
    const auto t1 = std::chrono::steady_clock::now();
    BRepTools::Clean(face);
    const auto t2 = std::chrono::steady_clock::now();
    BRepMesh_IncrementalMesh mesh(face, kTolerance, Standard_False, kPi / 6, Standard_False);
    const auto t3 = std::chrono::steady_clock::now();
    if (r != 0) {
      state.SkipWithError("create_ogl_face_facets failed");
      free_ogl_facets(&out);
      break;
    }
    ours += std::chrono::duration<double>(t1 - t0).count();
    theirs += std::chrono::duration<double>(t3 - t2).count();
    ours_triangles = out.nfacets;
    free_ogl_facets(&last);
    last = out;
    state.SetIterationTime(std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count());
  }
  const double n = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
  const Occt_mesh occt = measure_occt(face);
  const int surface = static_cast<const FACE*>(block[fixture.face].entity)->surfid;
  state.counters["ours_triangles"] = ours_triangles;
  state.counters["occt_triangles"] = occt.triangles;
  state.counters["ours_seconds"] = ours / n;
  state.counters["occt_seconds"] = theirs / n;
  state.counters["ours_deviation"] = occt_checks::facet_surface_deviation(block.block(), surface, last);
  state.counters["occt_deviation"] = occt.deviation;
  state.counters["tolerance"] = kTolerance;
  free_ogl_facets(&last);
}

class Facet_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      rows_[run.run_name.str()] = run.counters;
    }
    ConsoleReporter::ReportRuns(reports);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double ours = 0, theirs = 0, ours_t = 0, theirs_t = 0;
    std::printf("\n%-20s %10s %10s %12s %12s %10s %10s\n", "face", "ours_tri", "occt_tri", "ours_s", "occt_s",
                "ours_dev", "occt_dev");
    for (auto& [name, c] : rows_) {
      ours += c["ours_seconds"].value;
      theirs += c["occt_seconds"].value;
      ours_t += c["ours_triangles"].value;
      theirs_t += c["occt_triangles"].value;
      std::printf("%-20s %10.0f %10.0f %12.6f %12.6f %10.5f %10.5f%s\n", name.c_str(), c["ours_triangles"].value,
                  c["occt_triangles"].value, c["ours_seconds"].value, c["occt_seconds"].value,
                  c["ours_deviation"].value, c["occt_deviation"].value,
                  c["ours_deviation"].value > c["tolerance"].value ? "  beyond the tolerance" : "");
    }
    std::printf("\nfaces together: occt time over ours %.3f (target >= 1.0), our triangles over occt's %.3f (target <= 1.1)\n",
                ours > 0 ? theirs / ours : 0.0, theirs_t > 0 ? ours_t / theirs_t : 0.0);
  }

 private:
  std::map<std::string, benchmark::UserCounters> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  for (Face_kind kind : facet_solids::face_kinds())
    benchmark::RegisterBenchmark((std::string("facet/") + facet_solids::face_kind_name(kind)).c_str(), BM_facet, kind)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  Facet_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
