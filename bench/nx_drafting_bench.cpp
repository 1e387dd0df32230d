// Speed of drawing dimensions written as assorted-parts dimensions: parts
// of 1,000 and 10,000 linear drawing dimensions (two extension lines, the
// dimension line, two arrows and the value text each), each with a note
// beside it, in the same run.  Every dimension and note costs the same
// whatever the part already holds (the font and preference look-ups do
// not walk the part): the counter "large_over_small" of BM_assorted_parts
// is the larger part's time per dimension over the smaller one's (target:
// at most 1.5).  Every dimension and note must reach the part.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target nx_drafting_bench && build/bench/bench/nx_drafting_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/ratio_counters.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "nx/writer/drafting/objects/assorted_parts_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/drawing_dims.h"
#include "tests/support/platform/run_folder.h"

namespace {

std::string folder() { return run_folder("nx_drafting_bench"); }

int count_of(tag_t part, int type, int subtype) {
  int n = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, type, &o) == 0 && o != NULL_TAG;) {
    int t = 0, s = 0;
    UF_OBJ_ask_type_and_subtype(o, &t, &s);
    n += s == subtype;
  }
  return n;
}

// Seconds per dimension (with its note) for a part of n; -1 when one is
// lost.
double seconds_per_dimension(int n) {
  reset_run_state();
  progress_switches.screen_print = 0;
  Test_block b(n + 2);
  b.add(GCO_DESIGN, create_design(900, "BENCH", 'a', 0, 0, 1.0));
  DRAWING* sheet = create_drawing(0);
  sheet->name = gco_strdup("SHT1");
  sheet->number = 1;
  sheet->scale = 1;
  sheet->extents.min_extent = {100, 50};
  Slot_spec spec;
  spec.he_id = 1;
  const int drawing = b.add(GCO_DRAWING, sheet, spec);
  Slot_spec on;
  on.realm = 'd';
  const int first = b.count();
  for (int i = 0; i < n; ++i) {
    DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
    place_dimension2(d, 2, 150 + (i % 100) * 0.5, 100 + (i / 100) * 0.25);
    const int id = b.add(GCO_DIMENSION2, d, on);
    b[id].header->realm_id = 1;
  }
  std::string file = folder();
  file += "/dims";
  file += std::to_string(n);
  file += ".prt";
  std::remove(file.c_str());
  if (UF_is_initialized() != 1 && UF_initialize() != 0) return -1;
  tag_t part = NULL_TAG;
  if (UF_PART_new(file.c_str(), UF_PART_METRIC, &part) != 0) return -1;
  UF_DRAW_info_t info{};
  info.size_state = 2;
  info.size.custom_size[0] = 297;
  info.size.custom_size[1] = 420;
  info.drawing_scale = 1;
  info.units = 1;
  info.projection_angle = 1;
  tag_t nx_sheet = NULL_TAG;
  if (UF_DRAW_create_drawing("SHT1", &info, &nx_sheet) != 0) return -1;
  char value[] = "25.4";
  char* lines[] = {value};
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    tag_t tag = NULL_TAG;
    if (create_non_associative_dimension2_ug(b.slots(), b.count(), first + i, drawing, tag) != 0) return -1;
    const double origin[3] = {10.0 + i % 100, 10.0 + i / 100, 0};
    tag_t note = NULL_TAG;
    if (UF_DRF_create_note(1, lines, origin, 0, &note) != 0) return -1;
  }
  const auto t1 = std::chrono::steady_clock::now();
  const bool whole = count_of(part, UF_dimension_type, UF_dim_assorted_parts_subtype) == n &&
                     count_of(part, UF_drafting_entity_type, UF_draft_note_subtype) == n;
  UF_PART_close_all();
  std::remove(file.c_str());
  if (!whole) return -1;
  return std::chrono::duration<double>(t1 - t0).count() / n;
}

void BM_assorted_parts(benchmark::State& state) {
  Fastest_case small{"dimension_1000_us"}, large{"dimension_10000_us"};
  for (auto _ : state) {
    const double s = seconds_per_dimension(1000);
    const double l = seconds_per_dimension(10000);
    if (s < 0 || l < 0) state.SkipWithError("a dimension or a note was lost");
    small.add(s);
    large.add(l);
  }
  set_fastest_ratio_counters(state, "large_over_small", large, small, 1e6);
}
BENCHMARK(BM_assorted_parts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
