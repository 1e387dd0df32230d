// Face loops along the collapsed sides of their surfaces, repaired in
// parameter space.
#include "geometry/brep/curves/degenerate_side_domains.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/eval/curve_sampling.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"

namespace {

// Works on the flat use lists of a face: edgeptr, direction and edgecurve run in parallel over all
// domains, and nedges cuts them into loops, so a domain's first use is the sum of the counts
// before it. The side repair walks each loop, compares the end of one curve with the start of the
// next, snaps ends onto collapsed sides and records gaps, which insert_side_use then fills.
// Several passes may follow, each reading the poles and counts the last one left. The other
// routines fill gaps at given places, replace the curve of vertex loops or sum areas over the same
// lists.
int total_uses(const FACE* f) { return f->nedges ? sum_counts(f->nedges, f->ndom) : 0; }

// Inserts a use without edge at index `at` with the straight curve of the
// segment; the domain that holds `at` (or the last domain for an index at
// the end) grows by one.
bool insert_side_use(FACE* f, int at, const double s[4]) {
  // The total is read before anything changes, because it is both the old length for growing the
  // lists and the start of the shift.
  const int total = total_uses(f);
  PCURVE* line = nullptr;
  if (!create_uv_line_pcurve(s[0], s[1], s[2], s[3], &line)) return false;
  if (!grow_use_array(f->edgeptr, total, total + 1) || !grow_use_array(f->direction, total, total + 1) ||
      !grow_use_array(f->edgecurve, total, total + 1)) {
    // No use holds the new line yet, so it has to be freed here. The counts are still the old
    // ones, so the face reads as before.
    free_pcurve(&line);
    return false;
  }
  // Runs from the end downwards so that no entry is overwritten before it has been moved.
  for (int k = total; k > at; --k) {
    f->edgeptr[k] = f->edgeptr[k - 1];
    f->direction[k] = f->direction[k - 1];
    f->edgecurve[k] = f->edgecurve[k - 1];
  }
  f->edgeptr[at] = 0;
  f->direction[at] = 1;
  f->edgecurve[at] = line;
  // An index on a border goes to the later domain: with counts 2 and 3, index 2 is the first use
  // of the second domain, not an addition to the first.
  int domain = f->ndom - 1;
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d)
    if (at < first + f->nedges[d]) {
      domain = d;
      break;
    }
  ++f->nedges[domain];
  return true;
}

// The coordinate `axis` (0 u, 1 v) of pole `index` with the origin (a
// negative index counts from the last pole).
double pole(const PCURVE* c, int index, int axis) {
  double uv[2] = {0, 0};
  uv_curve_pole(c, index, uv);
  return uv[axis];
}
void set_pole(PCURVE* c, int index, int axis, double value) {
  const int i = index < 0 ? c->npoints + index : index;
  // Poles are stored relative to the curve's origin, so the origin is taken off the absolute
  // value. The cache is dropped because it may hold results of the old pole.
  c->poles[i][axis] = value - c->origin[axis];
  free_pcurve_cache(&c->cache);
}

// One pass of the side repair over the domains: across axis A (0 for the u
// sides, 1 for the v sides), along axis L.  *again when a domain showed a
// second gap on one side; *closed_low / *closed_high when a gap was closed
// there.  False on an error.
bool side_pass(FACE* f, const double box[4], int side, int along_closed, int A, bool* again, bool* closed_low,
               bool* closed_high) {
  const int L = 1 - A;
  const double lo = box[A], hi = box[A + 2];
  const double along_lo = box[L], along_hi = box[L + 2];
  // Both tolerances shrink with small ranges: 0.001 of the range, capped at 1e-4 across and 0.001
  // along. A range of 0.05 across gives 5e-5, one of 2 gives 1e-4.
  const double dA = std::min(0.001 * (hi - lo), 1e-4);
  const double dL = std::min(0.001 * (along_hi - along_lo), 0.001);
  const double big = 0.1 * (hi - lo);
  // A period of 0 stands for an open direction, so the shifts by a period further down then change
  // nothing.
  const double period = along_closed ? along_hi - along_lo : 0;
  const bool low_degen = (side & 1) != 0, high_degen = (side & 2) != 0;
  // The sense of the along coordinate on each side as a counter-clockwise
  // loop runs it.
  const int low_sense = A == 0 ? -1 : 1, high_sense = -low_sense;

  // The sense comes from the last two poles, and in departure from the first two. Equal
  // coordinates count as -1, so a curve lying along the low side never counts as leaving it.
  auto arrival = [&](const PCURVE* c) { return pole(c, -1, A) > pole(c, -2, A) ? 1 : -1; };
  auto departure = [&](const PCURVE* c) { return pole(c, 1, A) > pole(c, 0, A) ? 1 : -1; };
  auto start_at = [&](const PCURVE* c, int axis) { return pole(c, 0, axis); };
  auto end_at = [&](const PCURVE* c, int axis) { return pole(c, -1, axis); };
  // Snaps the end of `arriving` onto a side that the senses of it and of
  // `departing` ask for.
  auto snap_end = [&](PCURVE* arriving, const PCURVE* departing) {
    const double x = end_at(arriving, A);
    if (low_degen && arrival(arriving) == -1 && departure(departing) == 1 && std::fabs(x - lo) <= dA)
      set_pole(arriving, -1, A, lo);
    else if (high_degen && arrival(arriving) == 1 && departure(departing) == -1 && std::fabs(x - hi) <= dA)
      set_pole(arriving, -1, A, hi);
  };

  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) {
    const int n = f->nedges[d];
    // A negative edgeptr marks a vertex loop, which has no neighbouring curves to compare.
    if (n < 1 || f->edgeptr[first] < 0) continue;
    bool complete = true;
    // One missing curve, or one with fewer than two poles, skips the whole domain, since the
    // senses need two poles at each end.
    for (int k = first; k < first + n; ++k)
      if (!f->edgecurve[k] || f->edgecurve[k]->npoints < 2) complete = false;
    if (!complete) continue;
    bool low_gap = false, high_gap = false, error = false;
    int low_at = 0, high_at = 0;
    double low_segment[4] = {0, 0, 0, 0}, high_segment[4] = {0, 0, 0, 0};
    // Starting with the last curve as the predecessor makes the closing gap of the loop the first
    // one looked at; its filling use goes in front of the first use.
    PCURVE* prev = f->edgecurve[first + n - 1];
    snap_end(prev, f->edgecurve[first]);
    for (int k = first; k < first + n; ++k) {
      PCURVE* cur = f->edgecurve[k];
      // The senses are taken before the start of cur is snapped, as moving that pole can change
      // its direction.
      const bool low_senses = low_degen && arrival(prev) == -1 && departure(cur) == 1;
      const bool high_senses = high_degen && arrival(prev) == 1 && departure(cur) == -1;
      if (low_senses && std::fabs(start_at(cur, A) - lo) <= dA)
        set_pole(cur, 0, A, lo);
      else if (high_senses && std::fabs(start_at(cur, A) - hi) <= dA)
        set_pole(cur, 0, A, hi);
      const double gap_along = std::fabs(start_at(cur, L) - end_at(prev, L));
      if (gap_along > dL) {
        // Gaps up to this length are not reported as errors: a fifth of the longer extent along
        // the side, at least 0.025. Extents of 0.5 and 0.1 give 0.1.
        const double min_gap = std::max(0.2 * std::max(std::fabs(end_at(prev, L) - start_at(prev, L)),
                                                       std::fabs(end_at(cur, L) - start_at(cur, L))),
                                        0.025);
        const double span_cur = std::fabs(end_at(cur, A) - start_at(cur, A));
        const double span_prev = std::fabs(end_at(prev, A) - start_at(prev, A));
        // Where the longer of the two curves crosses more than a tenth of the range, the ends may
        // differ by a hundredth of its span. With a range of 1 and spans of 0.8 and 0.3, join is
        // 0.008 instead of 1e-4. Equal spans keep dA.
        double join = dA;
        if (span_cur > big && span_cur > span_prev)
          join = 0.01 * span_cur;
        else if (span_prev > big && span_cur < span_prev)
          join = 0.01 * span_prev;
        if (std::fabs(start_at(cur, A) - end_at(prev, A)) <= join) {
          auto near_both = [&](double x) {
            return std::fabs(start_at(cur, A) - x) > dA && std::fabs(start_at(cur, A) - x) <= join &&
                   std::fabs(end_at(prev, A) - x) <= join;
          };
          if (low_degen && near_both(lo)) {
            set_pole(cur, 0, A, lo);
            set_pole(prev, -1, A, lo);
          } else if (high_degen && near_both(hi)) {
            set_pole(cur, 0, A, hi);
            set_pole(prev, -1, A, hi);
          }
        }
        // These are working copies: the step below alters what is compared, not the poles. With lo
        // = 0, hi = 1, a start at 0 and an end at 0.06 then count as meeting at the side.
        double cs = start_at(cur, A), pe = end_at(prev, A);
        if (std::fabs(cs - pe) > dA && gap_along > min_gap) {
          for (int s = 0; s < 2; ++s) {
            const bool fits = s == 0 ? low_senses : high_senses;
            const double x = s == 0 ? lo : hi;
            if (!fits) continue;
            if (std::fabs(cs - x) <= dA && std::fabs(pe - x) <= big)
              pe = cs;
            else if (std::fabs(pe - x) <= dA && std::fabs(cs - x) <= big)
              cs = pe;
            break;
          }
        }
        const double gap_across = std::fabs(cs - pe);
        if (gap_across <= dA) {
          auto record = [&](bool* seen, int* at, double segment[4], int sense) {
            // One gap per side is kept for each domain and pass; a second one asks for another
            // pass, which finds it again in the grown list.
            if (*seen) {
              *again = true;
              return;
            }
            double to = start_at(cur, L);
            const double from = end_at(prev, L);
            // Moves the target by a period when it lies against the side's sense. On the low v
            // side with a period of 6.28, from 5 to 1 becomes 5 to 7.28, a line of 2.28 across the
            // seam.
            if (sense < 0 && !(to < from)) to -= period;
            if (sense > 0 && !(to > from)) to += period;
            // Going from 6.28 to 0 with increasing u gives a target of 6.28, so both ends are one
            // point on the seam and need no line. This also keeps a line already inserted across
            // the seam from being followed by another on the next pass.
            if (std::fabs(to - from) < 1e-6) return;
            double p[2] = {0, 0}, q[2] = {0, 0};
            p[A] = end_at(prev, A), p[L] = from;
            q[A] = start_at(cur, A), q[L] = to;
            segment[0] = p[0], segment[1] = p[1], segment[2] = q[0], segment[3] = q[1];
            *seen = true;
            *at = k;
          };
          // The senses are asked again because the snaps above may have moved the poles they
          // depend on. A jump of one period that fits neither side passes as a crossing of the
          // seam.
          if (low_degen && std::fabs(start_at(cur, A) - lo) <= dA && arrival(prev) == -1 && departure(cur) == 1)
            record(&low_gap, &low_at, low_segment, low_sense);
          else if (high_degen && std::fabs(start_at(cur, A) - hi) <= dA && arrival(prev) == 1 &&
                   departure(cur) == -1)
            record(&high_gap, &high_at, high_segment, high_sense);
          else if (std::fabs(gap_along - period) > dL && gap_along > min_gap)
            error = true;
        } else if (gap_along > min_gap) {
          // Ends that also differ across the side are an error in the v pass. The u pass lets them
          // go if they are within ten across tolerances and the jump along is a period to within
          // five along tolerances.
          if (A == 1 || gap_across > 10 * dA || std::fabs(gap_along - period) > 5 * dL) error = true;
        }
      }
      prev = cur;
      // The end of cur is snapped against its successor before cur becomes the predecessor, so the
      // next round measures its gap from the snapped end. The last curve's successor is the first
      // one.
      snap_end(prev, f->edgecurve[k + 1 < first + n ? k + 1 : first]);
    }
    if (error) return false;
    if (low_gap || high_gap) {
      // The recorded gaps go in at positions of this domain; low first.
      if (low_gap && !insert_side_use(f, low_at, low_segment)) return false;
      // Both indices were recorded before any insertion. With low at 2 and high at 5 the high use
      // goes in at 6; with low at 5 and high at 2 it stays at 2. The insertions also raise
      // nedges[d], which the loop step then uses to find the next domain.
      if (high_gap && !insert_side_use(f, high_at + (low_gap && high_at > low_at ? 1 : 0), high_segment)) return false;
      if (low_gap) *closed_low = true;
      if (high_gap) *closed_high = true;
    }
  }
  return true;
}

int process_side_domains(FACE* face, const double box[4], int side, int along_closed, int A, int* closed_sides) {
  if (closed_sides) *closed_sides = 0;
  if (!face) return -1;
  bool closed_low = false, closed_high = false;
  // The closed flags are kept over all passes, so a side counts once in *closed_sides however many
  // gaps it had.
  for (int pass = 0; pass < 10; ++pass) {
    bool again = false;
    if (!side_pass(face, box, side, along_closed, A, &again, &closed_low, &closed_high)) {
      log_error("Error in processing surface domain for surface id %d\n", face->surfid);
      return -1;
    }
    if (!again) break;
  }
  if (closed_sides) *closed_sides = (closed_low ? 1 : 0) + (closed_high ? 1 : 0);
  return 0;
}

int sum_domain_areas(const FACE* face, int domain, double* area, int (*measure)(PCURVE*, double*)) {
  if (!face || domain < 0 || domain >= face->ndom) return -1;
  double sum = 0;
  // On a refused domain *area is left untouched.
  const int first = sum_counts(face->nedges, domain);
  for (int k = first; k < first + face->nedges[domain]; ++k) {
    double a = 0;
    if (face->edgecurve[k] && measure(face->edgecurve[k], &a) == 0) sum += a;
  }
  *area = sum;
  return 0;
}

}  // namespace

// The gaps on a u side run along v, which is why the closure of v, not of u, decides the period.
int process_surface_domain_u(FACE* face, const double box[4], int side, int v_closed, int* closed_sides) {
  return process_side_domains(face, box, side, v_closed, 0, closed_sides);
}

int process_surface_domain_v(FACE* face, const double box[4], int side, int u_closed, int* closed_sides) {
  return process_side_domains(face, box, side, u_closed, 1, closed_sides);
}

int add_face_degenerate_sides(FACE* face, int u_code, int v_code, GCO_block_struct* block, int* /*next*/) {
  if (!face || !block) return -1;
  const int before = total_uses(face);
  for (int k = 0; k < before; ++k)
    if (face->edgecurve[k] == nullptr) return 0;
  if (u_code == 0 && v_code == 0) return 0;
  int uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0};
  if (check_surface_closed(block, face->surfid, &uclosed, &vclosed, box) != 0) return -1;
  int udegen = 0, vdegen = 0;
  get_gco_surface_uv_range(block, face->surfid, &udegen, &vdegen, box);
  int sides = 0;
  // The u sides go first, so the v repair already sees the uses added for them. If the v repair
  // fails, those uses stay in the face.
  if (u_code != 0 && process_surface_domain_u(face, box, u_code, vclosed, &sides) != 0) return -1;
  if (v_code != 0 && process_surface_domain_v(face, box, v_code, uclosed, &sides) != 0) return -1;
  return total_uses(face) - before;
}

int insert_degenerate_side_uses(FACE* face, int low, int high, int low_at, int high_at, const double low_segment[4],
                                const double high_segment[4]) {
  if (!face) return -1;
  if (low && !insert_side_use(face, low_at, low_segment)) return -1;
  // high_at refers to the lists before the low use went in: low 1 and high 3 put the high use at
  // 4. Equal indices leave the high use in front of the low one.
  if (high && low && high_at > low_at) ++high_at;
  if (high && !insert_side_use(face, high_at, high_segment)) return -1;
  return 0;
}

int process_vertex_loop_domains(GCO_block_struct* block, FACE* face, const double box[4], int direction) {
  if (!face) return -1;
  const double umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
  for (int d = 0, first = 0; d < face->ndom; first += face->nedges[d], ++d) {
    if (face->nedges[d] != 1 || face->edgeptr[first] >= 0) continue;
    // One corner per side is enough, as a collapsed side is a single point in space: (umin, vmin)
    // lies on both low sides and (umax, vmax) on both high ones.
    const double corners[4] = {umin, vmin, umax, vmax};
    double points[6] = {0, 0, 0, 0, 0, 0};
    const VERTEX* v = brep_record<VERTEX>(block, -face->edgeptr[first], GCO_VERTEX);
    if (!v || eval_gco_surface(block, face->surfid, 2, corners, points) != 0) {
      log_error("Error in processing vertex loop domain surface id %d\n", face->surfid);
      return -1;
    }
    auto squared = [&](const double* p) {
      return (p[0] - v->org[0]) * (p[0] - v->org[0]) + (p[1] - v->org[1]) * (p[1] - v->org[1]) +
             (p[2] - v->org[2]) * (p[2] - v->org[2]);
    };
    const double low_distance = squared(points), high_distance = squared(points + 3);
    bool low = low_distance < high_distance;
    // Squared distances of 1.0 and 1.05 are too close to decide by (0.1025 > 0.05), so the first
    // pole of the old curve chooses the side; 1.0 and 1.2 (0.11 < 0.2) are decided by distance.
    if ((low_distance + high_distance) * 0.05 > std::fabs(low_distance - high_distance) && face->edgecurve[first]) {
      const int axis = direction == 2 ? 1 : 0;
      const double x = pole(face->edgecurve[first], 0, axis);
      low = std::fabs(x - box[axis]) < std::fabs(x - box[axis + 2]);
    }
    PCURVE* line = nullptr;
    if (direction == 2)
      low ? create_uv_line_pcurve(umin, vmin, umax, vmin, &line) : create_uv_line_pcurve(umax, vmax, umin, vmax, &line);
    else
      low ? create_uv_line_pcurve(umin, vmax, umin, vmin, &line) : create_uv_line_pcurve(umax, vmin, umax, vmax, &line);
    if (!line) return -1;
    // The old curve is freed once its replacement exists, so a loop whose line cannot be made
    // keeps the curve it had.
    if (face->edgecurve[first]) free_pcurve(&face->edgecurve[first]);
    face->edgecurve[first] = line;
  }
  return 0;
}

int add_single_edge_domain_sides(FACE* face, const double box[4]) {
  if (!face || face->ndom != 1 || face->nedges[0] != 2 || face->edgeptr[0] != face->edgeptr[1] ||
      !face->edgecurve[0] || !face->edgecurve[1])
    return -1;
  const double umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
  // A curve end counts as on a side within a hundredth of the v range, 0.02 for v from 0 to 2.
  const double e = 0.01 * (vmax - vmin);
  const PCURVE* c0 = face->edgecurve[0];
  const PCURVE* c1 = face->edgecurve[1];
  auto near = [&](double v, double side) { return std::fabs(v - side) <= e; };
  auto gap = [&](const PCURVE* starting, const PCURVE* ending) {
    const double s = pole(starting, 0, 1), t = pole(ending, -1, 1);
    if (near(s, vmin) && near(t, vmin)) return 1;
    if (near(s, vmax) && near(t, vmax)) return 2;
    return 0;
  };
  // Both gaps are found before any insertion, while uses 0 and 1 are still the two seam curves.
  const int before = gap(c0, c1), after = gap(c1, c0);
  const double low[4] = {umin, vmin, umax, vmin}, high[4] = {umax, vmax, umin, vmax};
  // Index 1 is filled before index 0 so that the first insertion does not shift the second. A seam
  // going up at umax and down at umin ends as bottom line, up, top line, down.
  if (after != 0 && !insert_side_use(face, 1, after == 1 ? low : high)) return -1;
  if (before != 0 && !insert_side_use(face, 0, before == 1 ? low : high)) return -1;
  return 0;
}

int domain_signed_area(const FACE* face, int domain, double* area) {
  return sum_domain_areas(face, domain, area, pcurve_signed_area);
}

int domain_signed_area_v(const FACE* face, int domain, double* area) {
  return sum_domain_areas(face, domain, area, pcurve_signed_area_v);
}

int pcurve_signed_area_v(PCURVE* curve, double* area) { return pcurve_signed_area_by_axis(curve, 2, area); }
