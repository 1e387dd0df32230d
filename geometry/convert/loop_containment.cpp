/*
 * Decides which loops of a planar region enclose which others by a winding-angle test. Each loop's
 * curves are sampled into one polygon, and the first point of each other loop serves as the origin
 * the polygon is viewed from. The polygon is projected on the plane's two axes and the signed
 * angles of its steps are summed: about a full turn means the point is inside, about zero outside.
 * The curves of a loop must be listed head to tail, because the polygon simply joins their points
 * in list order.
 */
#include "geometry/convert/loop_containment.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_cache.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Xyz {
  double p[3];
};

// Gives 0 for a bad id or an empty slot, so callers branch on the type first and only then use
// slot_record, which checks nothing.
int slot_type(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->n_alloc) return 0;
  const HEntity_definition& s = block->gco_data[id];
  if (!s.header || !s.entity) return 0;
  return gco_dispatch_type(s.header->entity_type);
}

void* slot_record(GCO_block_struct* block, int id) { return block->gco_data[id].entity; }

// How many polygon points a conic gets: by its angle span for an arc or an
// ellipse, 10 for the open conics.
int conic_points(const CONIC* c) {
  if (c->type == 'a' || c->type == 'e') {
    const double m = run_settings.units > 0 ? run_settings.units : 1.0;
    const double r = std::fabs(c->hmajor);
    if (r <= 0) return 1;
    // The step shrinks with the square root of the radius, which keeps the chord's sagitta, about
    // r * step * step / 8, the same for all sizes. With m = 1 and r = 10 the step is 0.1, so a
    // full circle gets floor(62.8 + 1) = 63 points.
    const double step = std::sqrt(0.1 / (m * r));
    const double k = std::floor((c->end_angle - c->start_angle) / step + 1.0);
    return k >= 1 ? static_cast<int>(k) : 1;
  }
  if (c->type == 'h' || c->type == 'p') return 10;
  return 0;
}

// The points of one curve for the polygon of its loop (the closing point
// left out, the next curve starts there).
void append_curve_points(GCO_block_struct* block, int id, std::vector<Xyz>& out) {
  const int type = slot_type(block, id);
  if (type == GCO_CONIC) {
    auto* c = static_cast<CONIC*>(slot_record(block, id));
    const int k = conic_points(c);
    if (k < 1) return;
    const double s = (c->end_angle - c->start_angle) / (k + 1);
    std::vector<double> params(static_cast<std::size_t>(k)), pts(static_cast<std::size_t>(3 * k));
    for (int j = 0; j < k; ++j) params[static_cast<std::size_t>(j)] = c->start_angle + j * s;
    // A curve that fails to evaluate adds no points; the polygon then runs straight across its
    // gap.
    if (eval_gco_curve(block, id, k, params.data(), 0, pts.data()) != 0) return;
    for (int j = 0; j < k; ++j) out.push_back({{pts[3 * j], pts[3 * j + 1], pts[3 * j + 2]}});
  } else if (type == GCO_STRING) {
    const auto* s = static_cast<const STRING*>(slot_record(block, id));
    std::vector<Xyz> all;
    for (int i = 0; i < s->nsections; ++i)
      for (int j = 0; j < s->sections[i].npoints; ++j) {
        const GCO_XYZ& q = s->sections[i].points[j];
        all.push_back({{q.x, q.y, q.z}});
      }
    // Only the very last point goes. A point repeated where two sections meet may stay, since a
    // step of zero length adds a zero angle.
    if (!all.empty()) all.pop_back();
    out.insert(out.end(), all.begin(), all.end());
  } else if (type == GCO_PCURVE) {
    auto* p = static_cast<PCURVE*>(slot_record(block, id));
    // The cache is built on first use and stays on the pcurve, so this test can change the block's
    // records.
    if (!p->cache && build_pcurve_cache(p) != 0) return;
    for (int j = 0; j + 1 < p->cache->nsamples; ++j) {
      // Samples lie six doubles apart, and the first three are the position.
      const double* q = p->cache->sample_points + 6 * j;
      out.push_back({{q[0], q[1], q[2]}});
    }
  }
}

// The first point of a curve: a conic at its start, a string's first point,
// a pcurve cache's first point.
bool first_point(GCO_block_struct* block, int id, double out[3]) {
  const int type = slot_type(block, id);
  if (type == GCO_CONIC) {
    const double zero = 0.0;
    return eval_conic(static_cast<CONIC*>(slot_record(block, id)), 1, &zero, 1, out) == 0;
  }
  if (type == GCO_STRING) {
    const auto* s = static_cast<const STRING*>(slot_record(block, id));
    if (s->nsections < 1 || s->sections[0].npoints < 1) return false;
    out[0] = s->sections[0].points[0].x, out[1] = s->sections[0].points[0].y, out[2] = s->sections[0].points[0].z;
    return true;
  }
  if (type == GCO_PCURVE) {
    auto* p = static_cast<PCURVE*>(slot_record(block, id));
    if (!p->cache && build_pcurve_cache(p) != 0) return false;
    if (p->cache->nsamples < 1) return false;
    for (int k = 0; k < 3; ++k) out[k] = p->cache->sample_points[k];
    return true;
  }
  return false;
}

// The signed angle of one step about the origin of (u, v).
double step_angle(double u1, double v1, double u2, double v2) {
  const double a1 = std::atan2(v1, u1);
  const double d = std::atan2(v2, u2) - a1;
  // Both signs flip, so the step joins opposite quadrants and may pass the origin on either side;
  // the cross product tells which. From (1, 2) to (-2, -1) it is 3, counterclockwise: d is about
  // -217 degrees and becomes +143.
  if (u1 * u2 < 0 && v1 * v2 < 0) {
    if (v2 * u1 - v1 * u2 > 0) return v1 <= 0 ? std::fabs(d) : std::fabs(d + 2 * kPi);
    return -(v1 >= 0 ? std::fabs(d) : std::fabs(d - 2 * kPi));
  }
  // atan2 jumps between pi and -pi on the negative u axis, so a step across it is corrected by a
  // full turn. From (-1, 1) to (-1, -1), d = -135 - 135 = -270 degrees becomes +90.
  if (u2 < 0 && v2 < 0 && a1 > 0) return d + 2 * kPi;
  if (u2 < 0 && v2 >= 0 && a1 < 0) return d - 2 * kPi;
  return d;
}

}  // namespace

int find_loop_containment(int nloops, int* enclosing, const int* curves_per_loop, const int* curve_ids,
                          const PLANE* plane, GCO_block_struct* block, int trace) {
  if (nloops < 1 || !enclosing) return 0;
  // Set before the remaining arguments are checked, so an early return still leaves every loop
  // marked as not enclosed.
  for (int k = 0; k < nloops; ++k) enclosing[k] = -1;
  if (!curves_per_loop || !curve_ids || !plane || !block) return 0;
  std::vector<int> start(static_cast<std::size_t>(nloops) + 1, 0);
  // Running offsets into the flat curve_ids list: counts 4 and 1 give 0, 4, 5. A negative count is
  // taken as an empty loop.
  for (int k = 0; k < nloops; ++k) start[k + 1] = start[k] + (curves_per_loop[k] > 0 ? curves_per_loop[k] : 0);
  const double* uvec = plane->uvec;
  const double* vvec = plane->vvec;
  for (int i = 0; i < nloops; ++i) {
    std::vector<Xyz> polygon;
    for (int c = start[i]; c < start[i + 1]; ++c) append_curve_points(block, curve_ids[c], polygon);
    if (trace >= 1) log_debug("ncdata_pts[%d] = %f\n", i, static_cast<double>(polygon.size()));
    if (polygon.empty()) continue;
    for (int j = 0; j < nloops; ++j) {
      // An empty loop has no first curve; without this test the id read would belong to the next
      // loop or lie past the list.
      if (j == i || start[j] == start[j + 1]) continue;
      double org[3];
      if (!first_point(block, curve_ids[start[j]], org)) continue;
      if (trace >= 1) {
        for (int k = 0; k < 3; ++k) log_debug("org[%d]        = %f\n", k, org[k]);
        for (int k = 0; k < 3; ++k) log_debug("uvec[%d]       = %f\n", k, uvec[k]);
        for (int k = 0; k < 3; ++k) log_debug("vvec[%d]       = %f\n", k, vvec[k]);
        log_debug("u1\tu2\tv1\tv2\tangA\tangB\tsumAng\n");
      }
      auto project = [&](const Xyz& q, double* u, double* v) {
        const double d[3] = {q.p[0] - org[0], q.p[1] - org[1], q.p[2] - org[2]};
        *u = d[0] * uvec[0] + d[1] * uvec[1] + d[2] * uvec[2];
        *v = d[0] * vvec[0] + d[1] * vvec[1] + d[2] * vvec[2];
      };
      double sum = 0;
      double u1 = 0, v1 = 0;
      project(polygon[0], &u1, &v1);
      const std::size_t n = polygon.size();
      // The index wraps at k = n to add the closing step back to the first point; without it the
      // sum would fall short of a full turn.
      for (std::size_t k = 1; k <= n; ++k) {
        double u2 = 0, v2 = 0;
        project(polygon[k % n], &u2, &v2);
        sum += step_angle(u1, v1, u2, v2);
        if (trace >= 1) {
          const double a = std::atan2(v1, u1), b = std::atan2(v2, u2);
          log_debug("u1, v1         = %f %f\n", u1, v1);
          log_debug("u2, v2         = %f %f\n", u2, v2);
          if (k < n) log_debug("%f\t%f\t%f\t%f\t%f\t%f\t%f\n", u1, u2, v1, v2, a, b, sum);
          else log_debug("angA: %f, angB: %f, angB - angA: %f, sumAng: %f\n", a, b, b - a, sum);
        }
        u1 = u2, v1 = v2;
      }
      // The sum is near 2 pi or -2 pi inside and near 0 outside, so pi separates the cases
      // whichever way the loop runs. When several loops enclose j, the one with the highest index
      // stays.
      if (std::fabs(sum) > kPi) enclosing[j] = i;
    }
  }
  return 0;
}
