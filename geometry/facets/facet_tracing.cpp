// Facet tracing of a face's grid triangles.
#include "geometry/facets/facet_tracing.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "gco/model/gco_alloc.h"
#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/facet_grid.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/grid_crossings.h"
#include "runtime/core/progress.h"

namespace {

// Positive when b points to the left of a, which is how the in/out tests below tell the two sides
// of a direction apart.
double cross2(const double a[2], const double b[2]) { return a[0] * b[1] - a[1] * b[0]; }
double dot2(const double a[2], const double b[2]) { return a[0] * b[0] + a[1] * b[1]; }

}  // namespace

// Tells whether direction d, leaving a boundary point, heads into the region on the left of the
// boundary, with p and n as the boundary's directions into and out of that point. 1 and 2 mean it
// does, -1 that it does not. For d = (1,0) and p = n = (0,-1), nd and pd are both 1 and the result
// is 1; with p = n = (0,1) both are -1 and so is the result.
int line_inout(const double d[2], const double p[2], const double n[2]) {
  const double nd = cross2(n, d), pd = cross2(p, d), np = cross2(n, p);
  if (nd > 1e-10) {
    if (std::fabs(pd) < 1e-10) return dot2(p, d) > 0 ? 1 : -1;
    // d is left of n here. Being left of p as well is enough, and so is a right turn from p to n
    // (np > 0), because the region then spans more than a half turn and includes what is left of
    // either direction.
    return pd > 0 || np > 0 ? 1 : -1;
  }
  if (nd >= -1e-10) {
    // d is parallel to n: running the same way it follows the boundary and counts as inside,
    // running back against n it is decided by p alone.
    if (dot2(n, d) > 0) return 1;
    return pd < 1e-10 ? -1 : 1;
  }
  if (facet_diagnostics() && pd > 0 && pd < 1e-10)
    log_warning("line_inout check - possible inconsistency %.12f\n", pd);
  // d is right of n, so only a right-turning corner with d left of p still has the region ahead.
  // It gets 2 instead of 1 because the callers treat the case differently: the region lies ahead,
  // yet the boundary leaving the point has to be followed too.
  return pd <= 1e-10 || np < 0 ? -1 : 2;
}

namespace {

// One side of the current cell or triangle in walking order. A grid line's number is 3 * start
// node + type: type 0 runs along v, 1 along u, 2 along the diagonal. forward is false when the
// walk runs against line_t, and dir points along the walk.
struct Side {
  int line;
  bool forward;
  int start_node, end_node;
  double dir[2];
};

// The next stop on a side. record stays -1 when nothing lies ahead, and frac is measured in
// walking direction, not as the record's line_t.
struct Found {
  int record = -1;
  double frac = 0;
  bool node_end = false;  // the node record of the side's end corner
};

// State shared by the walkers for one face. The index vectors are built once in trace_grid_facets
// and must agree with the records; sides, nsides, facet_number, normal and st.corner describe the
// cell or triangle being traced and are replaced by set_triangle.
struct Tracer {
  trace_state st;
  const face_fsurf* face;
  const face_boundary* bd;
  grid_crossings* cr;
  const facet_grid* g;
  const double* uv;
  ogl_fsurf* buffer;
  const trace_facet_sink* sink = nullptr;
  bool sink_failed = false;
  std::vector<int> loops;         // loop starts of the boundary, npoints last
  std::vector<int> loop_of;       // per boundary point
  std::vector<int> by_boundary;   // live records by (point, seg_t)
  std::vector<int> place;         // per record its index in by_boundary, -1 when removed
  std::vector<int> node_record;   // per node the first live record on it, -1
  std::vector<char> removed;
  Side sides[4];
  int nsides = 3;          // 4 when every cell is traced whole
  int facet_number = 0;
  const double* normal = nullptr;
  int depth = 0;
  bool diag = false;
};

const grid_crossing& rec(const Tracer& t, int r) { return t.cr->records[r]; }

void set_triangle(Tracer& t, int ci, int cj, bool upper) {
  const int nv = t.st.nv;
  const int n00 = ci * nv + cj, n10 = n00 + nv, n11 = n00 + nv + 1, n01 = n00 + 1;
  const grid_cell& c = t.g->cells[ci * (nv - 1) + cj];
  const double du = c.du, dv = c.dv;
  t.st.corner = n00 * 3;
  if (t.nsides == 4) {
    // The whole cell, round its four sides.
    t.st.codes[0] = 1, t.st.codes[1] = 3, t.st.codes[2] = -1, t.st.codes[3] = -3;
    t.sides[0] = {n00 * 3 + 1, true, n00, n10, {du, 0}};
    t.sides[1] = {n10 * 3, true, n10, n11, {0, dv}};
    t.sides[2] = {n01 * 3 + 1, false, n11, n01, {-du, 0}};
    t.sides[3] = {n00 * 3, false, n01, n00, {0, -dv}};
    t.facet_number = 2 * n00;
    t.normal = c.nlow;
    return;
  }
  if (!upper) {
    t.st.codes[0] = 1, t.st.codes[1] = 3, t.st.codes[2] = -2;
    t.sides[0] = {n00 * 3 + 1, true, n00, n10, {du, 0}};
    t.sides[1] = {n10 * 3, true, n10, n11, {0, dv}};
    t.sides[2] = {n00 * 3 + 2, false, n11, n00, {-du, -dv}};
  } else {
    t.st.codes[0] = 2, t.st.codes[1] = -1, t.st.codes[2] = -3;
    t.sides[0] = {n00 * 3 + 2, true, n00, n11, {du, dv}};
    t.sides[1] = {n01 * 3 + 1, false, n11, n01, {-du, 0}};
    t.sides[2] = {n00 * 3, false, n01, n00, {0, -dv}};
  }
  t.st.codes[3] = 0;
  t.facet_number = 2 * n00 + (upper ? 1 : 0);
  t.normal = upper ? c.nup : c.nlow;
}

// The first sorted record of the line, by binary search.
int first_on_line(const Tracer& t, int line) {
  // Needs st.order sorted by line number; for a line without records it gives the place where one
  // would stand, so callers must compare the number again.
  const auto& o = t.st.order;
  auto it = std::lower_bound(o.begin(), o.end(), line, [&](int r, int l) { return rec(t, r).number < l; });
  return static_cast<int>(it - o.begin());
}

// Finds the nearest record more than 1e-6 beyond x on side k. Records on nodes are passed over in
// the scan and reported only through node_record, as the side's end at fraction 1, so a corner is
// met once and by the same rule whichever line its record carries.
Found next_on_side(const Tracer& t, int k, double x) {
  const Side& s = t.sides[k];
  Found best;
  const auto& o = t.st.order;
  for (int q = first_on_line(t, s.line); q < static_cast<int>(o.size()) && rec(t, o[q]).number == s.line; ++q) {
    const grid_crossing& r = rec(t, o[q]);
    if (crossing_on_node(r)) continue;
    const double f = s.forward ? r.line_t : 1 - r.line_t;
    if (f > x + 1e-6 && (best.record < 0 || f < best.frac)) {
      best.record = o[q];
      best.frac = f;
    }
  }
  if (best.record < 0 && t.node_record[s.end_node] >= 0) {
    best.record = t.node_record[s.end_node];
    best.frac = 1;
    best.node_end = true;
  }
  return best;
}

// The snapped records stand first in the array, so the index alone decides; reordering cr->records
// would break this, which is why sorting is done on index vectors.
bool is_snapped(const Tracer& t, int r) { return r < t.cr->nsnapped; }

// Counts the loop's edges crossing the horizontal through pt on either side and asks for an odd
// number on both. The loop holds point ids that index uv.
bool point_in_loop(const Tracer& t, const std::vector<int>& loop, const double pt[2]) {
  int left = 0, right = 0;
  const int n = static_cast<int>(loop.size());
  for (int q = 0; q < n; ++q) {
    const double* a = &t.uv[2 * loop[q]];
    const double* b = &t.uv[2 * loop[(q + 1) % n]];
    // The half-open comparison counts a vertex at pt's height for one of its two edges only, and
    // skips horizontal edges, so the division below never sees equal heights.
    if ((a[1] <= pt[1]) == (b[1] <= pt[1])) continue;
    const double u = a[0] + (pt[1] - a[1]) / (b[1] - a[1]) * (b[0] - a[0]);
    (u < pt[0] ? left : right)++;
  }
  return (left % 2 == 1) && (right % 2 == 1);
}

// Hands the loops, outer one first, to the sink or stores them in the buffer. For negative sense
// the loops are reversed in place and the normal is flipped along with them, so point order and
// normal keep agreeing.
void add_facet(Tracer& t, std::vector<std::vector<int>>& loops) {
  if (loops.size() == 1 && loops[0].size() < 3) return;
  if (t.sink) {
    if (t.st.sense < 0)
      for (auto& l : loops) std::reverse(l.begin(), l.end());
    double n[3];
    for (int q = 0; q < 3; ++q) n[q] = t.normal[q] * t.st.sense;
    // The failure is only remembered; the walk goes on and trace_grid_facets returns -1 at the
    // end.
    if ((*t.sink)(loops, n) != 0) t.sink_failed = true;
    return;
  }
  if (t.buffer->nfacets >= t.buffer->facet_capacity &&
      grow_facet_arrays(t.buffer, t.buffer->growth > 0 ? t.buffer->growth : 1) != 0)
    return;
  // Each loop is stored as its point count followed by its ids: an outer loop of 4 and a hole of 3
  // take 5 + 4 = 9 ints. The facet record keeps the pointer to this list.
  std::size_t total = 0;
  for (const auto& l : loops) total += l.size() + 1;
  int* list = static_cast<int*>(gco_malloc(total * sizeof(int)));
  if (!list) return;
  int at = 0;
  for (auto& l : loops) {
    if (t.st.sense < 0) std::reverse(l.begin(), l.end());
    list[at++] = static_cast<int>(l.size());
    for (int c : l) list[at++] = c;
  }
  ogl_facet& f = t.buffer->facets[t.buffer->nfacets++];
  f = ogl_facet{};
  for (int q = 0; q < 3; ++q) f.normal[q] = t.normal[q] * t.st.sense;
  f.nloops = static_cast<int>(loops.size());
  f.loops = list;
}

// Makes a facet from the first count entries of list, adding the inner loops that lie wholly
// within it. Callers pass count - 1 when the last entry repeats the first.
void close_facet(Tracer& t, const std::vector<int>& list, std::size_t count, std::size_t room) {
  if (count + 1 > room)
    log_error("#################### Error n catids used %d, malloced %d\n", static_cast<int>(count),
              static_cast<int>(room));
  std::vector<std::vector<int>> loops;
  loops.emplace_back(list.begin(), list.begin() + static_cast<long>(count));
  const int n = t.st.npoints;
  // A cell traced whole holds every inner loop inside it, whichever of its
  // triangles the loop's points lie in.
  const bool cells = t.nsides == 4;
  // For n boundary points, assignment holds their point ids in entries 0 to n - 1, the facet
  // number each lies in from n to 2n - 1, and at 2n a value that must be 2 before triangles look
  // for inner loops.
  if ((cells || t.g->assignment[2 * n] == 2) && loops[0].size() >= 3) {
    for (std::size_t l = 1; l + 1 < t.loops.size(); ++l) {
      bool all = true;
      for (int k = t.loops[l]; k < t.loops[l + 1] && all; ++k) {
        const int f = t.g->assignment[n + k];
        // Halving makes both triangles of a cell match: 12 and 13 both give 6. The sign test is
        // needed because -1 / 2 is 0 in C++ and would match the first cell.
        all = cells ? f >= 0 && f / 2 == t.facet_number / 2 : f == t.facet_number;
      }
      if (!all) continue;
      const double* pt = &t.uv[2 * t.g->assignment[t.loops[l]]];
      // The boundary can cut one triangle into several facets, so a loop inside the triangle still
      // has to be tested against this facet's own outline.
      if (!point_in_loop(t, loops[0], pt)) continue;
      if (t.diag)
        log_info("Included inner loop facet %d from %d to %d\n", t.facet_number, t.loops[l], t.loops[l + 1] - 1);
      std::vector<int> hole;
      for (int k = t.loops[l]; k < t.loops[l + 1]; ++k) hole.push_back(t.g->assignment[k]);
      loops.push_back(hole);
    }
  }
  add_facet(t, loops);
}

int fsol_trace_facet(Tracer& t, double s, double e);
int fsol_trace_out(Tracer& t, double s, double e);

// Writes entry `count` of the facet point list and counts it.
void put(std::vector<int>& list, std::size_t& count, int catid) {
  if (count < list.size()) list[count] = catid;
  else list.push_back(catid);
  ++count;
}

// Where a record lies on the triangle's boundary: its side and fraction.
bool record_position(const Tracer& t, int r, int last_side, int* side, double* frac) {
  const grid_crossing& x = rec(t, r);
  const bool node = crossing_on_node(x);
  const int node_index = node ? crossing_node(x) : -1;
  for (int k = 0; k <= last_side && k < t.nsides; ++k) {
    const Side& s = t.sides[k];
    if (!node && x.number == s.line) {
      *side = k;
      *frac = s.forward ? x.line_t : 1 - x.line_t;
      return true;
    }
    // The start corner is reported as 0 on side 0; any other corner is reported as the end of the
    // side leading to it, not as the start of the next one.
    if (node && k == 0 && node_index == s.start_node) {
      *side = 0;
      *frac = 0;
      return true;
    }
    if (node && node_index == s.end_node) {
      *side = k;
      *frac = 1;
      return true;
    }
  }
  return false;
}

// Follows the face boundary from record a (side status b).  0 with the
// walk's place moved on, 1 when the facet was closed (the caller's walk
// ends), -1 on failure.
int fsol_trace_inbnd(Tracer& t, double e, int a, int b, std::vector<int>& list, std::size_t& count,
                     std::size_t room, int& side, double& frac) {
  const double here = side + frac;
  for (int guard = 0;; ++guard) {
    // A walk along the boundary can pass each live record about once, so more steps than that mean
    // it is circling.
    if (guard > static_cast<int>(t.by_boundary.size()) + 2) {
      log_error(own_text, "Tracing error 203\n");
      return -1;
    }
    const grid_crossing& ra = rec(t, a);
    const int la = t.loop_of[ra.point];
    // The next record along the boundary within a's loop.
    int next = -1;
    // by_boundary is ordered by point and seg_t, so the following entry is the next one met.
    // Records at the same place as a, within 1e-6 on the same segment, are skipped, or the walk
    // would not advance.
    for (int q = t.place[a] + 1; q < static_cast<int>(t.by_boundary.size()); ++q) {
      const grid_crossing& rq = rec(t, t.by_boundary[q]);
      if (t.loop_of[rq.point] != la) break;
      if (rq.point == ra.point && rq.seg_t <= ra.seg_t + 1e-6) continue;
      next = t.by_boundary[q];
      break;
    }
    bool wrapped = false;
    if (next < 0) {
      // Past the loop's last record the search resumes at the loop's first one; a loop whose only
      // live record is a has no next.
      wrapped = true;
      const int first = t.loops[la];
      auto it = std::lower_bound(t.by_boundary.begin(), t.by_boundary.end(), first,
                                 [&](int r, int p) { return rec(t, r).point < p; });
      for (; it != t.by_boundary.end() && t.loop_of[rec(t, *it).point] == la; ++it)
        if (*it != a) {
          next = *it;
          break;
        }
    }
    if (next < 0) {
      log_error(own_text, "Tracing error 203\n");
      return -1;
    }
    const grid_crossing& rn = rec(t, next);
    if (t.diag) log_info("Trace_inbnd from %f to %f, last intsect %d, next %d\n", here, e, a, next);
    // The boundary points between the two records.
    const int n = t.st.npoints;
    auto append = [&](int c) {
      if (count >= room) return false;
      put(list, count, c);
      return true;
    };
    bool ok = true;
    // Adds the points after a's up to and including next's. In a loop of points 0 to 3, going from
    // point 1 to point 3 adds 2 and 3, and going from 3 round to 1 adds 0 and 1. When wrapped on
    // one segment, the full loop is added.
    if (wrapped || rn.point != ra.point) {
      int k = ra.point;
      const int end = t.loops[la + 1], start = t.loops[la];
      for (int steps = 0; ok && steps <= end - start; ++steps) {
        k = k + 1 < end ? k + 1 : start;
        ok = append(t.g->assignment[k]);
        if (k == rn.point) break;
      }
    }
    // A record may share its id with the boundary point just added; it must not appear twice in a
    // row.
    if (ok && (count == 0 || list[count - 1] != rn.catid)) ok = append(rn.catid);
    if (!ok) {
      log_error(own_text, "Tracing error 207\n");
      return -1;
    }
    (void)n;
    // Back at the facet's first point. The repeated id is dropped, and the rest of the stretch up
    // to e is traced at once, as it may hold further facets: as outside when b is -1, otherwise as
    // a new facet starting at a.
    if (list[0] == rn.catid) {
      if (t.diag) log_info(own_text, "Inbnd closes facet\n");
      close_facet(t, list, count - 1, room);
      const int saved = t.st.current;
      int r = 0;
      if (b == -1) {
        r = fsol_trace_out(t, here, e);
      } else {
        t.st.current = rec(t, a).catid;
        r = fsol_trace_facet(t, here, e);
      }
      t.st.current = saved;
      return r < 0 ? -1 : 1;
    }
    int nside = 0;
    double nfrac = 0;
    const int last = static_cast<int>(std::floor(e));
    if (last < 0 || !record_position(t, next, last, &nside, &nfrac)) {
      log_error(own_text, "Tracing error 203\n");
      return -1;
    }
    // A snapped record may only touch the side. Unless the region goes on along the side (1), the
    // boundary itself is followed further, with the touched point kept in the list.
    if (is_snapped(t, next)) {
      const bool node_end = crossing_on_node(rn) && nfrac >= 1;
      const double* d = node_end && nside + 1 < t.nsides ? t.sides[nside + 1].dir : t.sides[nside].dir;
      const int io = line_inout(d, rn.prev, rn.next);
      if (io == -1 || io == 2) {
        if (t.diag) log_info(own_text, "Inbnd continues\n");
        a = next;
        continue;
      }
    }
    // The boundary has to come back ahead of where it left the side, since the walk round the
    // triangle only moves forward.
    if (nside + nfrac < here - 1e-9) {
      log_error(own_text, "Tracing error 205\n");
      return -1;
    }
    // The stretch of the triangle's boundary that the facet skips.
    const int saved = t.st.current;
    int r = 0;
    if (b == -1) {
      r = fsol_trace_out(t, here, nside + nfrac);
    } else {
      t.st.current = rec(t, a).catid;
      r = fsol_trace_facet(t, here, nside + nfrac);
    }
    t.st.current = saved;
    if (r < 0) return -1;
    // Landing on a corner continues at the start of the following side, which may be one past the
    // last; the caller's loop then ends.
    if (nfrac >= 0.999999) {
      side = nside + 1;
      frac = 0;
    } else {
      side = nside;
      frac = nfrac;
    }
    return 0;
  }
}

// Splits an end position so that a whole number means the end of the side before it: 2.0 gives
// side 1 and fraction 1, 2.4 gives side 2 and fraction 0.4.
void last_side_of(double e, double limit, int* last, double* end_frac) {
  *last = static_cast<int>(std::floor(e));
  *end_frac = e - *last;
  if (*end_frac < limit) {
    --*last;
    *end_frac = 1;
  }
}

// Walks from s to e inside the region, collecting the facet's points from st.current on. It leaves
// the triangle's sides where the boundary turns off and follows it with fsol_trace_inbnd. A walk
// round the full perimeter may close at its start corner; a partial one has to be closed by the
// boundary returning to its first point.
int fsol_trace_facet(Tracer& t, double s, double e) {
  if (t.diag) log_info("Trace facet from %f to %f\n", s, e);
  if (++t.depth > 64 + t.st.nrecords) {
    // Undone by hand, because the object that lowers depth on the other returns does not exist
    // yet.
    --t.depth;
    log_error(own_text, "Tracing error 206\n");
    return -1;
  }
  struct Depth {
    Tracer& t;
    ~Depth() { --t.depth; }
  } depth{t};
  // trace_grid_facet passes e = nsides - 1e-6, which falls within this tolerance; stretches
  // starting further along do not.
  const bool full = s < 1e-6 && e > t.nsides - 5e-6;
  const std::size_t room = static_cast<std::size_t>(t.st.nrecords + t.st.npoints + 4);
  // The list grows as the walk needs it, within its room.
  std::vector<int> list;
  list.reserve(16);
  std::size_t count = 0;
  put(list, count, t.st.current);
  if (e - s < 1e-6) return 0;
  int last;
  double ef;
  last_side_of(e, 1e-6, &last, &ef);
  int side = static_cast<int>(std::floor(s));
  double x = s - side;
  if (side >= t.nsides) return 0;
  while (side <= last) {
    const Found f = next_on_side(t, side, x);
    if (t.diag) log_info("trace facet next point inext %d, parameter %f\n", f.record, f.frac);
    if (f.record < 0) {
      // Nothing lies ahead on this side, so its end corner belongs to the facet and must have a
      // point id.
      const int c = t.g->node_table[2 * t.sides[side].end_node + 1];
      if (c < 0) {
        log_error(own_text, "Tracing error 208\n");
        return -1;
      }
      if (count >= room) {
        log_error(own_text, "Tracing error 206\n");
        return -1;
      }
      put(list, count, c);
      if (side == last) {
        if (full) {
          if (t.diag) log_info(own_text, "facet closed\n");
          // The corner just added is the start corner again, hence count - 1.
          close_facet(t, list, count - 1, room);
          return 0;
        }
        log_error(own_text, "Tracing facet error 204\n");
        return -1;
      }
      ++side;
      x = 0;
      continue;
    }
    // The record sits on the start corner, which already opens the list, so the facet closes
    // without adding it.
    if (side == last && f.frac > ef - 1e-6 && full) {
      if (t.diag) log_info(own_text, "facet closed\n");
      close_facet(t, list, count, room);
      return 0;
    }
    const grid_crossing& r = rec(t, f.record);
    if (count >= room) {
      log_error(own_text, "Tracing error 206\n");
      return -1;
    }
    put(list, count, r.catid);
    int status;
    if (!f.node_end) {
      status = line_inout(t.sides[side].dir, r.prev, r.next);
      if (!is_snapped(t, f.record) && status != -1 && t.diag) {
        const double* d = t.sides[side].dir;
        log_error("fsol_trace_facet inout err 1\n %f %f %f %f %f %f\n", d[0], d[1], r.prev[0], r.prev[1], r.next[0],
                  r.next[1]);
      }
      // With 2 the boundary would be followed from here. If the point is already in the list, that
      // has been done, so the walk stays on the side instead of going round again.
      if (status == 2 && std::find(list.begin(), list.begin() + static_cast<long>(count) - 1, r.catid) !=
                             list.begin() + static_cast<long>(count) - 1)
        status = 1;
      if (status == 1) {
        x = f.frac;
        continue;
      }
    } else {
      // At a corner the direction that counts is that of the side about to be entered. On the last
      // side of the stretch there is none, and the boundary is followed.
      status = side == last || side + 1 >= t.nsides ? -1 : line_inout(t.sides[side + 1].dir, r.prev, r.next);
      if (status == 1 || status == 2) {
        ++side;
        x = 1e-6;
        continue;
      }
      status = -1;
    }
    int walk_side = side;
    double walk_frac = f.frac;
    const int res = fsol_trace_inbnd(t, e, f.record, status, list, count, room, walk_side, walk_frac);
    if (res < 0) return -1;
    if (res == 1) return 0;
    side = walk_side;
    x = walk_frac;
  }
  if (full) {
    close_facet(t, list, count, room);
    return 0;
  }
  log_error(own_text, "Tracing facet error 204\n");
  return -1;
}

// Walks from s to e outside the region, adding no points, until a record leads inside. The facet
// walk started there also deals with what remains up to e, so its result is returned directly.
int fsol_trace_out(Tracer& t, double s, double e) {
  if (t.diag) log_info("Trace_out from %f to %f\n", s, e);
  if (e - s < 1e-6) return 0;
  int last;
  double ef;
  last_side_of(e, 1e-7, &last, &ef);
  int side = static_cast<int>(std::floor(s));
  double x = s - side;
  while (side <= last && side < t.nsides) {
    const Found f = next_on_side(t, side, x);
    if (t.diag) log_info("trace out i %d inext %d parameter %f\n", side, f.record, f.frac);
    if (f.record < 0) {
      ++side;
      x = 0;
      continue;
    }
    // The stretch's own end point belongs to the walk that asked for this stretch and must not
    // start another facet.
    if (side == last && f.frac >= ef - 1e-6) return 0;
    const grid_crossing& r = rec(t, f.record);
    if (!f.node_end) {
      const int io = line_inout(t.sides[side].dir, r.prev, r.next);
      if (io == -1 && !is_snapped(t, f.record) && t.diag) {
        const double* d = t.sides[side].dir;
        log_error("fsol_trace_out inout err 1\n %f %f %f %f %f %f\n", d[0], d[1], r.prev[0], r.prev[1], r.next[0],
                  r.next[1]);
      }
      if (io == 1 || io == 2) {
        const int saved = t.st.current;
        t.st.current = r.catid;
        const int res = fsol_trace_facet(t, side + f.frac, e);
        t.st.current = saved;
        return res < 0 ? -1 : 0;
      }
      x = f.frac;
      continue;
    }
    const int io = side + 1 < t.nsides ? line_inout(t.sides[side + 1].dir, r.prev, r.next) : -1;
    if (io == 1 || io == 2) {
      const int saved = t.st.current;
      t.st.current = r.catid;
      const int res = fsol_trace_facet(t, side + 1, e);
      t.st.current = saved;
      return res < 0 ? -1 : 0;
    }
    ++side;
    x = 0;
  }
  return 0;
}

// Chooses the first walker by the status of the start corner in node_table: -2 is outside, -1
// inside, and 0 or more is the index of a record on the corner, where the first side's direction
// decides.
int trace_grid_facet(Tracer& t) {
  const double e = t.nsides - 1e-6;
  const int node = t.st.corner / 3;
  const int status = t.g->node_table[2 * node];
  const int catid = t.g->node_table[2 * node + 1];
  if (status == -2) {
    if (t.diag) log_info("******* start trace out ip %d, first line type %d\n", node, t.st.corner);
    return fsol_trace_out(t, 0, e);
  }
  if (status == -1) {
    if (t.diag) log_info("******* start trace facet ip %d, first line type %d\n", node, t.st.corner);
    t.st.current = catid;
    return fsol_trace_facet(t, 0, e);
  }
  if (status < 0 || status >= t.st.nrecords) return -1;
  const grid_crossing& r = rec(t, status);
  const int io = line_inout(t.sides[0].dir, r.prev, r.next);
  if (io == 1 || io == 2) {
    t.st.current = catid;
    return fsol_trace_facet(t, 0, e);
  }
  return fsol_trace_out(t, 1e-6, e);
}

enum class Order { x_first, y_first, remove_x, remove_y, nothing };

int sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// Orders two records that share a place on a line of direction L. a gives the cosine and xs the
// sine of a direction against L, both 0 for a zero vector. With L = (1,0), X passing straight up
// and Y leaving along (1,1), both go to the same side with cosines 0 and 0.71, so X comes first.
Order coincident_order(const double L[2], const grid_crossing& X, const grid_crossing& Y) {
  auto a = [&](const double w[2]) {
    const double l = std::hypot(w[0], w[1]);
    return l > 0 ? dot2(L, w) / l : 0.0;
  };
  auto xs = [&](const double w[2]) {
    const double l = std::hypot(w[0], w[1]);
    return l > 0 ? (L[0] * w[1] - L[1] * w[0]) / l : 0.0;
  };
  const double xPX = xs(X.prev), xNX = xs(X.next), xPY = xs(Y.prev), xNY = xs(Y.next);
  const double aPX = a(X.prev), aNX = a(X.next), aPY = a(Y.prev), aNY = a(Y.next);
  auto pick = [](bool x_first) { return x_first ? Order::x_first : Order::y_first; };
  // X passes through the line instead of touching it, so Y is placed by comparing it with X's
  // branch on the side Y lies on.
  if (xPX * xNX > 0) {
    if (xNY != 0) return sign(xNX) == sign(xNY) ? pick(aNX <= aNY) : pick(-aPX <= aNY);
    if (xPY != 0) return xNX == 0 || sign(xNX) == sign(xPY) ? pick(aPY <= aPX) : pick(aNX <= -aPY);
    return Order::nothing;
  }
  if (xPY * xNY > 0) {
    if (xNX > 0 && xNY > 0) return pick(aNY <= aNX);
    if (xNX < 0 && xNY < 0) return pick(aNX <= aNY);
    if (xNX != 0) return pick(aNX <= -aPY);
    if (xPX != 0) return xNY != 0 && sign(xNY) == -sign(xPX) ? pick(-aPX <= aNY) : pick(aPY <= aPX);
    return Order::nothing;
  }
  // Neither record passes through the line. If they leave to opposite sides an order is enough;
  // otherwise one of the two may be dropped.
  if (xNX * xNY < 0) return Order::y_first;
  if (aNX <= aNY) return -aPY <= aNX ? Order::remove_x : Order::x_first;
  return aNY < -aPX ? Order::y_first : Order::remove_y;
}

// Separates coincident snapped records on one grid line.
void separate_coincident(Tracer& t) {
  auto& R = t.cr->records;
  const int ns = t.cr->nsnapped, nv = t.st.nv;
  for (int x = 0; x < ns; ++x) {
    if (t.removed[x] || crossing_on_node(R[x])) continue;
    int y = -1, found = 0;
    for (int q = x + 1; q < ns; ++q)
      if (!t.removed[q] && R[q].number == R[x].number && std::fabs(R[q].line_t - R[x].line_t) < 1.1e-6) {
        y = q;
        ++found;
      }
    // Only a pair can be ordered; three or more records at one place are left as they are.
    if (found != 1) continue;
    double L[2] = {0, 1};
    const int type = R[x].number % 3, cell = R[x].number / 3;
    if (type == 1) L[0] = 1, L[1] = 0;
    if (type == 2) {
      const int i = cell / nv, j = cell % nv;
      if (i + 1 >= t.st.nu || j + 1 >= nv) continue;
      const grid_cell& c = t.g->cells[i * (nv - 1) + j];
      const double l = std::hypot(c.du, c.dv);
      if (l <= 1e-8) continue;
      L[0] = c.du / l;
      L[1] = c.dv / l;
    }
    const Order o = coincident_order(L, R[x], R[y]);
    if (o == Order::nothing) continue;
    if (o == Order::remove_x || o == Order::remove_y) {
      t.removed[o == Order::remove_x ? x : y] = 1;
      continue;
    }
    grid_crossing& first = o == Order::x_first ? R[x] : R[y];
    grid_crossing& other = o == Order::x_first ? R[y] : R[x];
    // The shift of 1.5e-6 exceeds the 1e-6 step of next_on_side, so two records at 0.5 become
    // 0.4999985 and 0.5 and are both seen. Near the line's start the other record moves up
    // instead, because the first would come too close to 0. Both then carry one point id.
    if (first.line_t > 2.5e-6) first.line_t -= 1.5e-6;
    else other.line_t += 1.5e-6;
    first.catid = other.catid;
  }
}

}  // namespace

// Builds the indexes over the records, then traces the grid cell by cell. It changes cr:
// coincident records may get a new line_t and point id. Returns -1 when a record's point is out of
// range, a facet array cannot be grown, a walk fails or the sink refuses a facet.
int trace_grid_facets(const face_fsurf* face, int sense, const face_boundary& bd, grid_crossings& cr,
                      const facet_grid& g, const double* uv, ogl_fsurf* buffer,
                      const trace_facet_sink* sink, bool whole_cells) {
  Tracer t;
  t.nsides = whole_cells ? 4 : 3;
  t.face = face;
  t.bd = &bd;
  t.cr = &cr;
  t.g = &g;
  t.uv = uv;
  t.buffer = buffer;
  t.sink = sink;
  t.diag = facet_diagnostics();
  t.st.sense = sense < 0 ? -1 : 1;
  t.st.nu = g.nu;
  t.st.nv = g.nv;
  t.st.nrecords = static_cast<int>(cr.records.size());
  t.st.nsnapped = cr.nsnapped;
  t.st.npoints = bd.npoints;
  const int n = bd.npoints, nrec = t.st.nrecords;
  t.loops = boundary_loop_starts(bd.markers, n);
  t.loop_of.assign(n, 0);
  for (std::size_t l = 0; l + 1 < t.loops.size(); ++l)
    for (int k = t.loops[l]; k < t.loops[l + 1]; ++k) t.loop_of[k] = static_cast<int>(l);
  t.removed.assign(nrec, 0);
  for (const grid_crossing& r : cr.records)
    if (r.point < 0 || r.point >= n) return -1;

  // Cells traced whole have no diagonals to meet.
  if (whole_cells)
    for (int r = 0; r < nrec; ++r)
      if (cr.records[r].number >= 0 && cr.records[r].number % 3 == 2) t.removed[r] = 1;
  // Has to come before the sort, since it changes line_t and marks records as removed.
  separate_coincident(t);
  for (int r = 0; r < nrec; ++r)
    if (!t.removed[r]) t.st.order.push_back(r);
  std::sort(t.st.order.begin(), t.st.order.end(), [&](int a, int b) {
    const grid_crossing &x = cr.records[a], &y = cr.records[b];
    return x.number != y.number ? x.number < y.number : x.line_t < y.line_t;
  });
  t.st.sorted = 1;
  t.by_boundary.clear();
  for (int r = 0; r < nrec; ++r)
    if (!t.removed[r]) t.by_boundary.push_back(r);
  std::sort(t.by_boundary.begin(), t.by_boundary.end(), [&](int a, int b) {
    const grid_crossing &x = cr.records[a], &y = cr.records[b];
    return x.point != y.point ? x.point < y.point : x.seg_t < y.seg_t;
  });
  // Inverse of by_boundary, letting fsol_trace_inbnd go from a record straight to its successor.
  t.place.assign(nrec, -1);
  for (std::size_t q = 0; q < t.by_boundary.size(); ++q) t.place[t.by_boundary[q]] = static_cast<int>(q);
  t.node_record.assign(static_cast<std::size_t>(g.nu) * g.nv, -1);
  for (int r = 0; r < nrec; ++r) {
    if (t.removed[r] || !crossing_on_node(cr.records[r])) continue;
    const int node = crossing_node(cr.records[r]);
    if (node >= 0 && node < g.nu * g.nv && t.node_record[node] < 0) t.node_record[node] = r;
  }

  // Starts with two facets per cell, 24 for a 5 by 4 grid; add_facet grows the arrays when cut
  // triangles yield more.
  if (!sink && grow_facet_arrays(buffer, 2 * (g.nu - 1) * (g.nv - 1)) != 0) return -1;
  int result = 0;
  for (int i = 0; i + 1 < g.nu; ++i)
    for (int j = 0; j + 1 < g.nv; ++j)
      for (int upper = 0; upper < (whole_cells ? 1 : 2); ++upper) {
        set_triangle(t, i, j, upper != 0);
        t.depth = 0;
        // A failed triangle is noted and the remaining ones are still traced, so facets can be
        // present even when -1 is returned.
        if (trace_grid_facet(t) != 0) result = -1;
      }
  return t.sink_failed ? -1 : result;
}
