// Knot removal of psurfaces beside Open CASCADE on the same nets in the
// same run: wavy bicubics of 20 x 20 and 60 x 60 poles, every interior knot
// inserted twice more, lose the inserted copies again through
// reduce_psurface_knot_multiplicities (ours) and through
// Geom_BSplineSurface::RemoveUKnot and RemoveVKnot, knot by knot down to
// multiplicity 1, at the same tolerance (theirs).  Each iteration works on
// a fresh copy on both sides (the copy is timed on both).  Both must end
// with the original knots.  Target: occt_over_ours >= 1.
//
//   build/bench/bench/knot_removal_bench
#include <benchmark/benchmark.h>

#include <Geom_BSplineSurface.hxx>

#include <chrono>
#include <cmath>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "model_repair/knot_removal.h"
#include "tests/support/geometry/nurbs_nets.h"

namespace {

constexpr double TOLERANCE = 1e-6;

// The net with its interior knots raised by two, as a record and as Open
// CASCADE's surface, and the original's knot counts.
struct Net {
  PSURFACE* original = nullptr;
  PSURFACE* raised = nullptr;
  Handle(Geom_BSplineSurface) occt;
};

Net make_net(int n) {
  Net net;
  net.original = nurbs_nets::wavy_surface(3, 3, n, n, false);
  net.occt = nurbs_nets::to_occt(net.original);
  for (int i = 2; i < net.occt->NbUKnots(); ++i) net.occt->IncreaseUMultiplicity(i, 3);
  for (int i = 2; i < net.occt->NbVKnots(); ++i) net.occt->IncreaseVMultiplicity(i, 3);
  // The record of the raised net, poles less the origin.
  std::vector<double> poles;
  for (int j = 1; j <= net.occt->NbVPoles(); ++j)
    for (int i = 1; i <= net.occt->NbUPoles(); ++i) {
      const gp_Pnt p = net.occt->Pole(i, j);
      poles.insert(poles.end(), {p.X() - net.original->origin[0], p.Y() - net.original->origin[1],
                                 p.Z() - net.original->origin[2], 1.0});
    }
  auto stored = [](const Handle(Geom_BSplineSurface)& s, bool u) {
    std::vector<double> full;
    const int count = u ? s->NbUKnots() : s->NbVKnots();
    for (int i = 1; i <= count; ++i)
      full.insert(full.end(), u ? s->UMultiplicity(i) : s->VMultiplicity(i), u ? s->UKnot(i) : s->VKnot(i));
    return std::vector<double>(full.begin() + 1, full.end() - 1);
  };
  net.raised = nurbs_nets::make_psurface('n', 3, 3, net.occt->NbUPoles(), net.occt->NbVPoles(), poles,
                                         stored(net.occt, true), stored(net.occt, false), 0, net.original->origin);
  return net;
}

bool same_knots(const PSURFACE* a, const PSURFACE* b) {
  if (a->ncols != b->ncols || a->nrows != b->nrows) return false;
  for (int k = 0; k < a->ncols + 2; ++k)
    if (std::fabs(a->uknots[k] - b->uknots[k]) > 1e-12) return false;
  for (int k = 0; k < a->nrows + 2; ++k)
    if (std::fabs(a->vknots[k] - b->vknots[k]) > 1e-12) return false;
  return true;
}

bool occt_back_to(const Handle(Geom_BSplineSurface)& s, const PSURFACE* original) {
  if (s->NbUPoles() != original->ncols || s->NbVPoles() != original->nrows) return false;
  for (int i = 2; i < s->NbUKnots(); ++i)
    if (s->UMultiplicity(i) != 1) return false;
  for (int i = 2; i < s->NbVKnots(); ++i)
    if (s->VMultiplicity(i) != 1) return false;
  return true;
}

void remove_occt(Handle(Geom_BSplineSurface)& s) {
  for (int i = s->NbUKnots() - 1; i >= 2; --i) s->RemoveUKnot(i, 1, TOLERANCE);
  for (int i = s->NbVKnots() - 1; i >= 2; --i) s->RemoveVKnot(i, 1, TOLERANCE);
}

void BM_knot_removal(benchmark::State& state) {
  Net net = make_net(static_cast<int>(state.range(0)));
  // Both sides are checked once before the timing.
  {
    PSURFACE* s = net.raised;
    PSURFACE* work = copy_psurface(&s);
    const bool ours = reduce_psurface_knot_multiplicities(work, TOLERANCE) == 0 && same_knots(work, net.original);
    free_psurface(&work);
    Handle(Geom_BSplineSurface) theirs = Handle(Geom_BSplineSurface)::DownCast(net.occt->Copy());
    remove_occt(theirs);
    if (!ours || !occt_back_to(theirs, net.original)) {
      state.SkipWithError("the knots did not come back");
      return;
    }
  }
  using clock = std::chrono::steady_clock;
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    PSURFACE* s = net.raised;
    PSURFACE* work = copy_psurface(&s);
    reduce_psurface_knot_multiplicities(work, TOLERANCE);
    benchmark::DoNotOptimize(work->ncols);
    free_psurface(&work);
    auto t1 = clock::now();
    Handle(Geom_BSplineSurface) copy = Handle(Geom_BSplineSurface)::DownCast(net.occt->Copy());
    remove_occt(copy);
    benchmark::DoNotOptimize(copy->NbUPoles());
    auto t2 = clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    theirs += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ours_ms"] = 1e3 * ours / static_cast<double>(state.iterations());
  state.counters["occt_ms"] = 1e3 * theirs / static_cast<double>(state.iterations());
  state.counters["occt_over_ours"] = theirs / ours;
  free_psurface(&net.original);
  free_psurface(&net.raised);
}
BENCHMARK(BM_knot_removal)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
