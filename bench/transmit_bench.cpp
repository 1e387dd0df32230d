// Speed of transmit files: open sheets of 1,000 and 10,000 bilinear patches
// (the patch-sheet builder's) written as XT text through the tests'
// in-memory file interface and read back, beside Open CASCADE writing and
// reading the same shapes (as the checker converts the sheets) in its text
// form (BRepTools::Write) and read in its binary form (BinTools), in the
// same run.  "occt_over_ours" is Open CASCADE's time over ours (targets:
// at least 1.0 for the transmit, at least 0.5 for the receive).  Every
// receive must give back a sheet of as many faces.  (Open CASCADE's text
// read needs BRep_Builder.hxx, which does not compile against this
// machine's Open CASCADE headers: NCollection_AliasedArray.hxx is
// missing.)
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target transmit_bench && build/bench/bench/transmit_bench

#include <BRepTools.hxx>
#include <BinTools.hxx>
#include <TopoDS_Shape.hxx>
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>

#include "bench/ratio_counters.h"
#include "platform/parasolid/kernel_check.h"
#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_frustrum.h"
#include "platform/parasolid/kernel_session.h"
#include "platform/parasolid/kernel_topology.h"
#include "platform/parasolid/kernel_transmit.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/kernel/memory_frustrum.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sheet {
  int body = 0;
  TopoDS_Shape shape;
};

// A session through the in-memory interface holding the sheet.
bool make_sheet(int faces, Sheet* sheet) {
  kernel_session_start(KERNEL_STANDALONE);
  if (memory_frustrum::install() != 0) return false;
  memory_frustrum::record_calls(false);
  const int zero = 0;
  int version = 0, ifail = -1;
  STAMOD(&zero, &zero, "", &zero, &zero, &version, &ifail);
  if (ifail != 0) return false;
  const kernel_bodies::Made made = faces == 1000 ? kernel_bodies::patch_sheet(25, 40, 1.0)
                                                 : kernel_bodies::patch_sheet(100, 100, 1.0);
  if (!made.ok() || static_cast<int>(made.faces.size()) != faces) return false;
  sheet->body = made.body;
  return kernel_body_shape(made.body, &sheet->shape) == 0;
}

int transmit(int body) {
  Kernel_transmit_options options;
  return PK_PART_transmit(1, &body, "bench", &options);
}

int face_count(int body) {
  const int face_class = KERNEL_CLASS_FACE;
  int list = 0, count = 0, ifail = -1;
  IDCOEN(&body, &face_class, &list, &count, &ifail);
  return ifail == 0 ? count : -1;
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void report(benchmark::State& state, double ours, double occt) {
  set_ratio_counters(state, "occt_over_ours", {"occt_ms", occt}, {"ours_ms", ours}, 1e3);
}

void BM_transmit_vs_BRepTools(benchmark::State& state) {
  Sheet sheet;
  if (!make_sheet(static_cast<int>(state.range(0)), &sheet)) return state.SkipWithError("no sheet");
  double ours = 0, occt = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const int code = transmit(sheet.body);
    const auto t1 = Clock::now();
    std::ostringstream out;
    BRepTools::Write(sheet.shape, out);
    const auto t2 = Clock::now();
    if (code != 0 || out.str().empty()) state.SkipWithError("a write failed");
    ours += seconds(t0, t1);
    occt += seconds(t1, t2);
  }
  report(state, ours, occt);
}
BENCHMARK(BM_transmit_vs_BRepTools)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Our receive beside Open CASCADE's read of its binary form of the same
// shape.
void BM_receive_vs_BinTools(benchmark::State& state) {
  Sheet sheet;
  if (!make_sheet(static_cast<int>(state.range(0)), &sheet) || transmit(sheet.body) != 0)
    return state.SkipWithError("no sheet");
  std::ostringstream written;
  BinTools::Write(sheet.shape, written);
  const std::string occt_data = written.str();
  const int faces = face_count(sheet.body);
  double ours = 0, occt = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    int n = 0;
    int* parts = nullptr;
    const int code = PK_PART_receive("bench", &n, &parts);
    const auto t1 = Clock::now();
    std::istringstream in(occt_data);
    TopoDS_Shape read;
    BinTools::Read(read, in);
    const auto t2 = Clock::now();
    if (code != 0 || n != 1 || face_count(parts[0]) != faces || read.IsNull()) state.SkipWithError("a read failed");
    if (code == 0) {
      int ifail = -1;
      DELENT(&parts[0], &ifail);
      PK_MEMORY_free(parts);
    }
    ours += seconds(t0, t1);
    occt += seconds(t1, t2);
  }
  report(state, ours, occt);
}
BENCHMARK(BM_receive_vs_BinTools)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
