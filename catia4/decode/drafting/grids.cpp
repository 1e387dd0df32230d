/*
 * Expands a draft's point grid or line grid into single entities at the end of the block. Both
 * readers take the same path: grid_start checks the record and finds the plane, read_grid decodes
 * the numbers, grid_room makes room for the whole grid, and add_entity fills one slot after
 * another. Room has to be made first because add_entity does not check for it. A failed entity is
 * dropped while the rest of the grid is still made, so a result of -1 can leave part of a grid in
 * the block.
 */
#include "catia4/decode/drafting/grids.h"

#include <cmath>
#include <cstdint>

#include "catia4/decode/drafting/background_planes.h"
#include "catia4/file/numbers.h"
#include "gco/model/entity_header.h"
#include "gco/records/point_conic_string.h"
#include "model_ops/transform.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

struct Grid {
  double origin[2];
  double angle1, angle2, step1, step2;
  int k0, k1, k2, k3, s0, s1;
};

// Reads a signed 16-bit number with its high byte first, whatever the host's byte order. The bytes
// 0xFF, 0xFE give -2.
int i16(const unsigned char* b, int at) { return static_cast<int16_t>((b[at] << 8) | b[at + 1]); }

// Six reals fill bytes 0 to 47 and the four counts the seventh doubleword, so at least 7 words
// must be present. grid_start has checked that before this is called.
Grid read_grid(const double* data, int words) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(data);
  Grid g{};
  g.origin[0] = file_real_to_native(b);
  g.origin[1] = file_real_to_native(b + 8);
  g.angle1 = file_real_to_native(b + 16);
  g.angle2 = file_real_to_native(b + 24);
  g.step1 = file_real_to_native(b + 32);
  g.step2 = file_real_to_native(b + 40);
  g.k0 = i16(b, 48);
  g.k1 = i16(b, 50);
  g.k2 = i16(b, 52);
  g.k3 = i16(b, 54);
  // The subdivisions lie in the eighth word, which a line grid may lack.
  g.s0 = words >= 8 ? i16(b, 56) : 0;
  g.s1 = words >= 8 ? i16(b, 58) : 0;
  return g;
}

// Where the grid's entities go. On a drawing plane `t` keeps its identity start value and is not
// applied; otherwise it is the transform of the background plane.
struct Placement {
  int plane = 0;
  bool drawing = false;
  double t[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
};

// The common start: 0 with the placement, else the result to give.
int grid_start(int model, int element, int code, int words, GCO_block_struct& block, Placement& p) {
  if (words < 7) return -1;
  const int e = entity_bpln(model, element, code, p.plane);
  // The error of the plane look-up is handed on as it is, so callers of the grid readers can get
  // values other than 0 and -1.
  if (e != 0) {
    log_error(code == 85 ? "Error: %d evaluating pointgrid bpln\n" : "Error: %d evaluating linegrid bpln\n", e);
    return e;
  }
  if (drawing_view_exists(p.plane, block.gco_data, block.num_ents) != 1) {
    log_info("This draw element is not on a required background plane\n");
    return -1;
  }
  p.drawing = is_drawing_plane(block.gco_data, block.num_ents, p.plane) == 1;
  if (!p.drawing) get_bpln_transform(model, p.plane, p.t);
  return 0;
}

// Room for `n` more entities; false (with the message) when the grid is too
// large or the block cannot grow.
bool grid_room(GCO_block_struct& block, long long n, std::vector<int>& drawings) {
  // The cap comes first: it keeps the size worked out below small and stops a damaged record from
  // asking for a huge block.
  if (n > MAX_GRID_ENTITIES) {
    log_error("Error: grid of %lld entities refused (at most %lld)\n", n, MAX_GRID_ENTITIES);
    return false;
  }
  if (block.n_alloc - block.num_ents >= n) return true;
  // Asks for twice the need, so that a following grid may fit without growing again. With 100
  // slots, 90 used and 20 wanted, it asks for 140.
  const long long wanted = static_cast<long long>(block.n_alloc) + 2 * n;
  grow_gco_block(&block, static_cast<int>(wanted), static_cast<int>(drawings.size()), drawings.data());
  // Whether the growth worked is read from the block itself.
  return block.n_alloc - block.num_ents >= n;
}

// Fills the next slot with the record and places it; false when it failed
// (the slot is emptied and not counted).
bool add_entity(GCO_block_struct& block, int element, int layer, int type, void* record, const Placement& p) {
  // The slot takes over the record, also on failure, when it is freed below. The caller must not
  // use or free it afterwards.
  HEntity_definition& s = block.gco_data[block.num_ents];
  s.entity = record;
  s.header = create_entity_header(600, type, layer, p.drawing ? 'd' : 'v', 'y', 'y', 'n');
  bool ok = record != nullptr && s.header != nullptr;
  const int id = block.num_ents;
  if (ok) {
    s.header->realm_id = p.plane;
    s.he_id = element;
    s.tg_id = 0;
    ++block.num_ents;  // the transform takes slots below the count
    if (!p.drawing) ok = transform_entity_scaled(&block, id, p.t) == 0;
    // Taking the count back makes the next entity reuse this slot, so a failure leaves no gap.
    if (!ok) --block.num_ents;
  }
  // Covers a missing record, a missing header and a failed transform alike, so only the parts that
  // exist are freed.
  if (!ok) {
    if (s.entity) free_entity_data(&s, 0);
    s.entity = nullptr;
    if (s.header) free_entity_header(&s.header);
    s.he_id = -1;
    s.tg_id = -1;
    return false;
  }
  return true;
}

}  // namespace

int dr_cat_dpg(int model, int element, int words, const double* data, int layer, GCO_block_struct& block,
               std::vector<int>& drawings) {
  Placement p;
  const int start = grid_start(model, element, 85, words, block, p);
  if (start != 0) return start;
  const Grid g = read_grid(data, words);
  if (debug_at(25))
    log_debug("Debug: in dr_cat_dpg orig %f,%f , step %f,%f\n", g.origin[0], g.origin[1], g.step1, g.step2);
  // A subdivision count of 1 cuts each step into 2 parts. A record of 7 words has counts of 0,
  // giving D = E = 1 and no extra points.
  const long long D = g.s0 + 1LL, E = g.s1 + 1LL;
  // D and E divide the steps below; a count of -1 would make them 0.
  if (D < 1 || E < 1) return -1;
  const double xs[2] = {std::cos(g.angle1) * g.step1 / D, std::sin(g.angle1) * g.step1 / D};
  const double ys[2] = {std::cos(g.angle2) * g.step2 / E, std::sin(g.angle2) * g.step2 / E};
  // D small steps make one full step, so the first point is moved by whole steps k0 and k1 and
  // does not depend on the subdivision.
  const double p1[2] = {g.origin[0] - D * g.k0 * xs[0] - E * g.k1 * ys[0],
                        g.origin[1] - D * g.k0 * xs[1] - E * g.k1 * ys[1]};
  // The number of intervals, one less than the number of points. With k0 = 0, k2 = 3 and D = 2
  // there are 6 intervals and 7 points. The 64-bit type holds the product of both directions for
  // any 16-bit counts, so the cap test sees the true size.
  const long long NX = (static_cast<long long>(g.k2) - g.k0) * D, NY = (static_cast<long long>(g.k3) - g.k1) * E;
  // A range that runs backwards is an empty grid and not an error.
  if (NX < 0 || NY < 0) return 0;
  if (!grid_room(block, (NX + 1) * (NY + 1), drawings)) return -1;
  int result = 0;
  for (long long i = 0; i <= NX; ++i)
    for (long long j = 0; j <= NY; ++j) {
      // Each point is worked out from the first one and not from its neighbour, so rounding does
      // not add up across a large grid.
      const double q[3] = {p1[0] + i * xs[0] + j * ys[0], p1[1] + i * xs[1] + j * ys[1], 0};
      if (debug_at(4)) log_debug("Debug: grid point %f %f\n", q[0], q[1]);
      if (!add_entity(block, element, layer, GCO_POINT, create_point(POINT_MODE_ADDRESS, q), p)) {
        log_error("Error: processing draw point in grid\n");
        result = -1;
      }
    }
  return result;
}

int dr_cat_dlg(int model, int element, int words, const double* data, int layer, GCO_block_struct& block,
               std::vector<int>& drawings) {
  Placement p;
  const int start = grid_start(model, element, 92, words, block, p);
  if (start != 0) return start;
  const Grid g = read_grid(data, words);
  if (debug_at(25))
    log_debug("Debug: in dr_cat_dlg orig %f,%f , step %f,%f\n", g.origin[0], g.origin[1], g.step1, g.step2);
  // Full step vectors: this reader does not use the subdivision counts.
  const double xv[2] = {std::cos(g.angle1) * g.step1, std::sin(g.angle1) * g.step1};
  const double yv[2] = {std::cos(g.angle2) * g.step2, std::sin(g.angle2) * g.step2};
  const double p1[2] = {g.origin[0] - g.k0 * xv[0] - g.k1 * yv[0], g.origin[1] - g.k0 * xv[1] - g.k1 * yv[1]};
  // Here the counts are added: k0 steps lie before the origin and k2 behind it. With k0 = 1 and k2
  // = 2 the grid runs from one step before to two steps behind, which gives 3 intervals and 4
  // lines.
  const long long NX = static_cast<long long>(g.k0) + g.k2, NY = static_cast<long long>(g.k1) + g.k3;
  if (NX < 0 || NY < 0) return 0;
  // The block grows by the lines made.
  if (!grid_room(block, NX + NY + 2, drawings)) return -1;
  int result = 0;
  auto line = [&](const double a[2], const double b[2]) {
    const double pts[6] = {a[0], a[1], 0, b[0], b[1], 0};
    if (debug_at(4)) log_debug("Debug: grid line %f %f\n", a[0], a[1]);
    if (!add_entity(block, element, layer, GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, pts, STRING_ITEM_END),
                    p)) {
      log_error("Error: processing draw line in grid\n");
      result = -1;
    }
  };
  // These lines are spaced along the first direction and run the full length of the second; the
  // next loop does the reverse.
  for (long long i = 0; i <= NX; ++i) {
    const double a[2] = {p1[0] + i * xv[0], p1[1] + i * xv[1]};
    const double b[2] = {a[0] + NY * yv[0], a[1] + NY * yv[1]};
    line(a, b);
  }
  for (long long j = 0; j <= NY; ++j) {
    const double a[2] = {p1[0] + j * yv[0], p1[1] + j * yv[1]};
    const double b[2] = {a[0] + NX * xv[0], a[1] + NX * xv[1]};
    line(a, b);
  }
  return result;
}
