// The facets behind gcv_jt80 (a part's kernel bodies as tri-strips) and
// gcv_3dpdf (its CSG and primitive solids made in the kernel and written
// as facets): the kernel's PK_BODY_make_face_facets of a sphere, a
// cylinder, a cone and a torus made in the kernel, beside Open CASCADE's
// BRepMesh_IncrementalMesh of the same solids made with its primitives
// (the same sizes and places, in metres), at the same chord and angle
// tolerances: the JT layer's defaults, 0.01 mm (a part in millimetres) and
// 0.25 rad.  Each run of ours facets a body made just before it, outside
// the timing (a body is faceted once in a translation); Open CASCADE's
// shape is cleaned of its triangulation (BRepTools::Clean) before each of
// its runs.  The shortest of the runs of each is taken.  Ours are the
// kernel's own grids of these faces (planes and surfaces of revolution
// bounded by circles about their axes); other bodies go to that mesher.
//
// Counters per solid: ours_seconds, occt_seconds, ours_over_occt (target
// at most 1), ours_triangles and occt_triangles beside it.
//
//   build/release/bench/tessellation_bench
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <vector>

#include "platform/parasolid/api/kernel_facets.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

// The JT layer's default tolerances for a part in millimetres, in the
// kernel's metres.
constexpr double chord = 0.01 * 1e-3;
constexpr double angle = 0.25;
constexpr int runs = 5;

struct Solid {
  // A fresh kernel body (0 when it cannot be made) and the same solid as
  // an Open CASCADE shape.
  std::function<int()> kernel;
  std::function<TopoDS_Shape()> occt;
};

int made(int body, int ifail) { return ifail == 0 ? body : 0; }

const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 1};
const gp_Ax2 frame(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));

Solid solid(int which) {
  switch (which) {
    case 0:
      return {[] {
                const double r = 0.05;
                int body = 0, ifail = -1;
                CRSPSO(origin, &r, &body, &ifail);
                return made(body, ifail);
              },
              [] { return BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 0.05).Shape(); }};
    case 1:
      return {[] {
                const double r = 0.03, h = 0.1;
                int body = 0, ifail = -1;
                CRCOSO(origin, up, &r, &r, &h, &body, &ifail);
                return made(body, ifail);
              },
              [] { return BRepPrimAPI_MakeCylinder(frame, 0.03, 0.1).Shape(); }};
    case 2:
      return {[] {
                const double r1 = 0.04, r2 = 0.01, h = 0.08;
                int body = 0, ifail = -1;
                CRCOSO(origin, up, &r1, &r2, &h, &body, &ifail);
                return made(body, ifail);
              },
              [] { return BRepPrimAPI_MakeCone(frame, 0.04, 0.01, 0.08).Shape(); }};
    default:
      return {[] {
                const double major = 0.06, minor = 0.015;
                int body = 0, ifail = -1;
                CRTOSO(origin, up, &major, &minor, &body, &ifail);
                return made(body, ifail);
              },
              [] { return BRepPrimAPI_MakeTorus(frame, 0.06, 0.015).Shape(); }};
  }
}

double seconds_of(const std::function<void()>& work) {
  const auto t0 = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long occt_triangles(const TopoDS_Shape& shape) {
  long n = 0;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    TopLoc_Location where;
    const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(e.Current()), where);
    if (!t.IsNull()) n += t->NbTriangles();
  }
  return n;
}

void BM_tessellate(benchmark::State& state) {
  kernel_session_start(KERNEL_STANDALONE);
  const Solid s = solid(static_cast<int>(state.range(0)));
  double ours = std::numeric_limits<double>::max(), theirs = ours;
  long ours_triangles = 0, their_triangles = 0;
  for (auto _ : state) {
    for (int k = 0; k < runs; ++k) {
      const int body = s.kernel();
      if (body == 0) {
        state.SkipWithError("the kernel body cannot be made");
        return;
      }
      std::vector<Kernel_face_facets> faces;
      int code = 0;
      ours = std::min(ours, seconds_of([&] { code = PK_BODY_make_face_facets(body, chord, angle, &faces); }));
      if (code != 0) {
        state.SkipWithError("the kernel cannot facet the body");
        return;
      }
      ours_triangles = 0;
      for (const Kernel_face_facets& f : faces) ours_triangles += static_cast<long>(f.triangles.size() / 3);
      int ifail = 0;
      DELENT(&body, &ifail);
    }
    TopoDS_Shape shape = s.occt();
    for (int k = 0; k < runs; ++k) {
      BRepTools::Clean(shape);
      theirs = std::min(theirs, seconds_of([&] {
                          BRepMesh_IncrementalMesh mesh(shape, chord, Standard_False, angle, Standard_False);
                        }));
      their_triangles = occt_triangles(shape);
    }
  }
  state.counters["ours_seconds"] = ours;
  state.counters["occt_seconds"] = theirs;
  state.counters["ours_over_occt"] = theirs > 0 ? ours / theirs : 0;
  state.counters["ours_triangles"] = static_cast<double>(ours_triangles);
  state.counters["occt_triangles"] = static_cast<double>(their_triangles);
}
BENCHMARK(BM_tessellate)
    ->ArgName("solid")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
