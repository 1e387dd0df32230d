// Speed of the kernel's roll-back: rounds of "set a mark, make a face's
// geometry (a plane, four corner points, four edge lines and their pieces),
// roll back" in sessions of 1,000 and 100,000 entities.  Marks are an undo
// journal of the changes made since them, not copies of the session, so a
// round costs the same in both: the counter "large_over_small" of
// BM_mark_roll_back is the larger session's round time over the smaller
// one's in the same run (target: at most 2).  Both sessions must hold
// exactly their entities again after the rounds.
//
//
// BM_check_body: CHCKEN of an open sheet of 1,000 bilinear patches (built
// through CRTOBY, as the patch-sheet builder makes it) beside Open
// CASCADE's BRepCheck_Analyzer alone on the shape the checker converts it
// to, in the same run; "layer_over_occt" is CHCKEN's time (conversion,
// the kernel's own tests and the analyzer) over the analyzer's (target: at
// most 1.5).  Both must find the sheet clean.
//
// BM_sew_bodies: PK_BODY_sew_bodies of the 6,000 square sheets of 1,000
// separated cubes beside Open CASCADE's BRepBuilderAPI_Sewing alone on the
// faces of the same sheets converted, with the same tolerance and
// options, in the same run; "layer_over_occt" is the layer's time
// (conversion, sewing, the records rewritten, the solids turned outwards)
// over the sewing's (target: at most 1.5).  Both must give 1,000 closed
// shells.
//
// BM_subtract: 1,000 SUBBYS of a through cylinder from a cube beside Open
// CASCADE's BRepAlgoAPI_Cut alone on the same bodies converted, in the same
// run; "layer_over_occt" is the layer's time (conversion, the cut, the
// result's check and its records) over the cuts' (target: at most 3).
// Every result must be one body, and every cut's shape valid.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kernel_bench && build/bench/bench/kernel_bench

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/ratio_counters.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_sewing.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

constexpr int rounds = 20000;

// The entity lines of the saved state.
long entity_count() {
  const std::string text = kernel_save_text();
  long lines = 0;
  for (char c : text) lines += c == '\n';
  return lines - 3;  // the header, the setting and the end line
}

// A session of the given number of entities (points, and a line per ten).
void fill(int entities) {
  kernel_session_start(KERNEL_STANDALONE);
  int made = static_cast<int>(entity_count()), tag = 0, ifail = 0;
  for (int i = 0; made < entities; ++i, ++made) {
    const double p[3] = {1e-3 * (i % 1000), 1e-3 * (i / 1000 % 1000), 1e-3 * (i / 1000000)};
    if (i % 10 == 9) {
      const double d[3] = {0, 0, 1};
      CRLICU(p, d, &tag, &ifail);
    } else {
      CRCAPO(p, &tag, &ifail);
    }
  }
}

// One round: a mark, the geometry of a square face, the roll-back.
bool one_round(int k) {
  int ifail = 0, tag = 0, fails = 0;
  ROLSMK(&ifail);
  fails += ifail != 0;
  const double s = 0.01 + 1e-6 * k;
  const double corners[4][3] = {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}};
  const double normal[3] = {0, 0, 1};
  CRPLSU(corners[0], normal, &tag, &ifail);
  fails += ifail != 0;
  for (int c = 0; c < 4; ++c) {
    const double* a = corners[c];
    const double* b = corners[(c + 1) % 4];
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    int line = 0, piece = 0;
    const double start = 0, end = s;
    CRCAPO(a, &tag, &ifail);
    fails += ifail != 0;
    CRLICU(a, d, &line, &ifail);
    fails += ifail != 0;
    CRTRCU(&line, &start, &end, &piece, &ifail);
    fails += ifail != 0;
  }
  ROLBLM(&ifail);
  return fails == 0 && ifail == 0;
}

// Seconds per round in a session of the size; -1 when a round fails or the
// session does not come back to its entities.
double seconds_per_round(int entities) {
  fill(entities);
  const long before = entity_count();
  bool ok = true;
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < rounds; ++k) ok = one_round(k) && ok;
  const auto t1 = std::chrono::steady_clock::now();
  if (!ok || entity_count() != before) return -1;
  return std::chrono::duration<double>(t1 - t0).count() / rounds;
}

void BM_mark_roll_back(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    const double s = seconds_per_round(1000);
    const double l = seconds_per_round(100000);
    if (s < 0 || l < 0) state.SkipWithError("a round failed or the session did not roll back");
    small += s;
    large += l;
  }
  set_ratio_counters(state, "large_over_small", {"round_100000_us", large}, {"round_1000_us", small}, 1e6);
}
BENCHMARK(BM_mark_roll_back)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_check_body(benchmark::State& state) {
  kernel_session_start(KERNEL_STANDALONE);
  const kernel_bodies::Made sheet = kernel_bodies::patch_sheet(25, 40, 1.0);
  TopoDS_Shape shape;
  if (!sheet.ok() || sheet.faces.size() != 1000 || kernel_body_shape(sheet.body, &shape) != 0) {
    state.SkipWithError("the patch sheet could not be made");
    return;
  }
  double layer = 0, occt = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const kernel_bodies::Check check = kernel_bodies::check(sheet.body);
    const auto t1 = std::chrono::steady_clock::now();
    const bool valid = BRepCheck_Analyzer(shape).IsValid();
    const auto t2 = std::chrono::steady_clock::now();
    if (!check.error.empty() || !check.tokens.empty() || !valid) state.SkipWithError("the checks disagree");
    layer += std::chrono::duration<double>(t1 - t0).count();
    occt += std::chrono::duration<double>(t2 - t1).count();
  }
  set_ratio_counters(state, "layer_over_occt", {"chcken_ms", layer}, {"analyzer_ms", occt}, 1e3);
}
BENCHMARK(BM_check_body)->Unit(benchmark::kMillisecond)->Iterations(5);

// The sheets of 1,000 cubes of 0.01 a row of 0.02 apart; false when one
// could not be made.
bool cube_sheet_bodies(std::vector<int>* bodies) {
  bodies->clear();
  for (int k = 0; k < 1000; ++k) {
    const kernel_bodies::Point origin = {0.02 * (k % 10), 0.02 * (k / 10 % 10), 0.02 * (k / 100)};
    for (const kernel_bodies::Made& sheet : kernel_bodies::cube_sheets(0.01, 0, origin)) {
      if (!sheet.ok()) return false;
      bodies->push_back(sheet.body);
    }
  }
  return true;
}

void BM_sew_bodies(benchmark::State& state) {
  constexpr double tolerance = 1e-5;
  double layer = 0, occt = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kernel_session_start(KERNEL_STANDALONE);
    std::vector<int> bodies;
    if (!cube_sheet_bodies(&bodies)) {
      state.SkipWithError("the sheets could not be made");
      return;
    }
    TopoDS_Builder builder;
    TopoDS_Compound faces;
    builder.MakeCompound(faces);
    for (int body : bodies) {
      TopoDS_Shape shape;
      if (kernel_body_shape(body, &shape) != 0) {
        state.SkipWithError("a sheet could not be converted");
        return;
      }
      for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) builder.Add(faces, it.Current());
    }
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const Kernel_sew_options options;
    int n_sewn = 0, n_unsewn = 0, n_problems = 0;
    int* sewn = nullptr;
    int* unsewn = nullptr;
    Kernel_sew_problem* problems = nullptr;
    const int code = PK_BODY_sew_bodies(static_cast<int>(bodies.size()), bodies.data(), tolerance, &options, &n_sewn,
                                        &sewn, &n_unsewn, &unsewn, &n_problems, &problems);
    const auto t1 = std::chrono::steady_clock::now();
    // The sewing and its result are released inside the timing, as the
    // layer releases its own.
    int shells = 0, free_edges = 0;
    {
      BRepBuilderAPI_Sewing sewing(tolerance, Standard_True, Standard_True, Standard_False, Standard_False);
      sewing.Load(faces);
      sewing.Perform();
      free_edges = sewing.NbFreeEdges();
      for (TopExp_Explorer it(sewing.SewedShape(), TopAbs_SHELL); it.More(); it.Next()) ++shells;
    }
    const auto t2 = std::chrono::steady_clock::now();
    int solids = 0;
    for (int i = 0; code == 0 && i < n_sewn; ++i) {
      int type = 0, ifail = 0;
      ENBYTY(&sewn[i], &type, &ifail);
      solids += ifail == 0 && type == KERNEL_BODY_SOLID;
    }
    if (code != 0 || solids != 1000 || n_unsewn != 0 || n_problems != 0 || free_edges != 0 || shells != 1000)
      state.SkipWithError("the sewings disagree");
    PK_MEMORY_free(sewn);
    PK_MEMORY_free(unsewn);
    PK_MEMORY_free(problems);
    layer += std::chrono::duration<double>(t1 - t0).count();
    occt += std::chrono::duration<double>(t2 - t1).count();
  }
  set_ratio_counters(state, "layer_over_occt", {"sew_ms", layer}, {"occt_sewing_ms", occt}, 1e3);
}
BENCHMARK(BM_sew_bodies)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_subtract(benchmark::State& state) {
  constexpr int count = 1000;
  double layer = 0, occt = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kernel_session_start(KERNEL_STANDALONE);
    std::vector<int> cubes, lists;
    std::vector<TopoDS_Shape> cube_shapes, cylinder_shapes;
    for (int k = 0; k < count; ++k) {
      const kernel_bodies::Point origin = {0.02 * (k % 10), 0.02 * (k / 10 % 10), 0.02 * (k / 100)};
      const kernel_bodies::Made cube =
          kernel_bodies::polyhedron(kernel_bodies::cube_points(0.01, origin), kernel_bodies::cube_faces(),
                                    KERNEL_CREATE_SOLID);
      const double base[3] = {origin[0] + 0.005, origin[1] + 0.005, origin[2] - 0.005}, axis[3] = {0, 0, 1};
      const double radius = 0.003, height = 0.02;
      int cylinder = 0, list = 0, ifail = -1;
      CRCYSO(base, axis, &radius, &height, &cylinder, &ifail);
      TopoDS_Shape cube_shape, cylinder_shape;
      if (!cube.ok() || ifail != 0 || kernel_body_shape(cube.body, &cube_shape) != 0 ||
          kernel_body_shape(cylinder, &cylinder_shape) != 0) {
        state.SkipWithError("the bodies could not be made");
        return;
      }
      const int type = KERNEL_LIST_TAGS, position = 1, one = 1;
      CRLIST(&type, &list, &ifail);
      PTTGLI(&list, &position, &one, &cylinder, &ifail);
      cubes.push_back(cube.body);
      lists.push_back(list);
      cube_shapes.push_back(cube_shape);
      cylinder_shapes.push_back(cylinder_shape);
    }
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    int single = 0;
    for (int k = 0; k < count; ++k) {
      int n = 0, results = 0, ifail = -1;
      SUBBYS(&cubes[k], &lists[k], &n, &results, &ifail);
      single += ifail == 0 && n == 1;
    }
    const auto t1 = std::chrono::steady_clock::now();
    std::vector<TopoDS_Shape> cut_shapes;
    for (int k = 0; k < count; ++k) {
      BRepAlgoAPI_Cut cut(cube_shapes[k], cylinder_shapes[k]);
      if (cut.IsDone()) cut_shapes.push_back(cut.Shape());
    }
    const auto t2 = std::chrono::steady_clock::now();
    int valid = 0;
    for (const TopoDS_Shape& shape : cut_shapes) valid += !shape.IsNull() && BRepCheck_Analyzer(shape).IsValid();
    if (single != count || valid != count) state.SkipWithError("the subtractions disagree");
    layer += std::chrono::duration<double>(t1 - t0).count();
    occt += std::chrono::duration<double>(t2 - t1).count();
  }
  set_ratio_counters(state, "layer_over_occt", {"subbys_ms", layer}, {"occt_cut_ms", occt}, 1e3);
}
BENCHMARK(BM_subtract)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
