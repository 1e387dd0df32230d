// Face domains across the periods of closed surfaces, and their areas.
#include "geometry/brep/curves/domain_periods.h"

#include <algorithm>
#include <cmath>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/eval/curve_sampling.h"
#include "geometry/surface/surface_boxes.h"

namespace {

bool low_side(int code) { return code == 1 || code == 3; }
bool high_side(int code) { return code == 2 || code == 3; }

// All domains share one run of slots: with edge counts 4, 3 and 5, domain 2 starts at slot 7.
int domain_start(const FACE* face, int domain) { return sum_counts(face->nedges, domain); }

}  // namespace

// Shifts each curve by whole periods to join the one before it, changing origins only. The walk
// then answers 1 or 2 when the chain ends one period of u or v away from its start.
int align_domain_pcurves_periodic(FACE* face, int domain, int uclosed, int vclosed, int udegen,
                                  int vdegen, const double box[4]) {
  if (uclosed != 1 && vclosed != 1) return 0;
  if (!face || domain < 0 || domain >= face->ndom || !face->edgecurve) return -1;
  const int first = domain_start(face, domain), n = face->nedges[domain];
  if (n < 1) return -1;
  // A collapsed u side is a line in v, so it answers 2 for a wrap in v; a collapsed v side answers
  // 1. No curve is moved.
  if (face->edgeptr[first] < 0) return udegen > 0 ? 2 : vdegen > 0 ? 1 : 0;

  double pu = box[2] - box[0], pv = box[3] - box[1];
  const double tol_u = pu < 1e-4 ? 1e-5 : 0.2 * pu, tol_v = pv < 1e-4 ? 1e-5 : 0.2 * pv;
  // The floor keeps the divisions by the period below from dividing by zero; the tolerances are
  // taken before it, from the unchanged period.
  pu = std::max(pu, 1e-9), pv = std::max(pv, 1e-9);
  PCURVE* previous = face->edgecurve[first];
  double f[2], e[2];
  if (!uv_curve_pole(previous, 0, f) || !uv_curve_pole(previous, -1, e)) return -1;
  for (int k = 1; k < n; ++k) {
    const int i = first + k;
    PCURVE* c = face->edgecurve[i];
    if (face->edgeptr[i] < 0 || !c) continue;
    double s[2] = {0, 0}, second[2] = {0, 0}, before_last[2] = {0, 0};
    uv_curve_pole(c, 0, s);
    uv_curve_pole(previous, -2, before_last);
    const bool both_real = face->edgeptr[i] > 0 && face->edgeptr[i - 1] > 0;
    if (uclosed == 1) {
      uv_curve_pole(c, 1, second);
      const double w = e[0], G = s[0], b = e[1], D = s[1];
      const double H = std::fabs(w - G);
      // m is the number of periods in the gap, at least 1. With a period of 360, a gap of 715
      // gives 2 and, being 5 off 720, a shift by 720; a gap of 2 is 358 off 360 and shifts
      // nothing.
      const double m = H <= 1.5 * pu ? 1 : std::trunc((0.1 * pu + H) / pu);
      // On a collapsed side a gap in u has no length in space, so the sense of travel decides: u
      // has to rise along the low v side and fall along the high one. With a period of 360, a
      // previous end at 300 and a start at 40, the start moves to 400. Equal values are settled by
      // the poles next to the joint.
      if (low_side(vdegen) && std::fabs(D - box[1]) <= 0.01 && std::fabs(b - box[1]) <= 0.01 && both_real) {
        if (w > G || (w == G && second[0] <= before_last[0])) c->origin[0] += pu;
      } else if (high_side(vdegen) && std::fabs(D - box[3]) <= 0.01 && std::fabs(b - box[3]) <= 0.01 &&
                 both_real) {
        if (w < G || (w == G && second[0] >= before_last[0])) c->origin[0] -= pu;
      } else if (std::fabs(H - m * pu) < tol_u) {
        c->origin[0] += w - G > 0 ? m * pu : -m * pu;
      }
    }
    if (vclosed == 1) {
      uv_curve_pole(c, 1, second);
      const double w = e[0], G = s[0], b = e[1], D = s[1];
      const double J = std::fabs(b - D);
      const double m = J <= 1.5 * pv ? 1 : std::trunc((0.1 * pv + J) / pv);
      // The same for v, which has to fall along the low u side and rise along the high one;
      // together the four rules walk the box counterclockwise.
      if (low_side(udegen) && std::fabs(G - box[0]) <= 0.01 && std::fabs(w - box[0]) <= 0.01 && both_real) {
        if (b < D || (b == D && before_last[1] <= second[1])) c->origin[1] -= pv;
      } else if (high_side(udegen) && std::fabs(G - box[2]) <= 0.01 && std::fabs(w - box[2]) <= 0.01 &&
                 both_real) {
        if (D < b || (D == b && second[1] <= before_last[1])) c->origin[1] += pv;
      } else if (std::fabs(J - m * pv) < tol_v) {
        c->origin[1] += b - D > 0 ? m * pv : -m * pv;
      }
    }
    // Read after the shifts, so the next curve is measured against this one's final place.
    uv_curve_pole(c, -1, e);
    previous = c;
  }
  if (uclosed == 1 && std::fabs(std::fabs(f[0] - e[0]) - pu) < tol_u) return 1;
  if (vclosed == 1 && std::fabs(std::fabs(f[1] - e[1]) - pv) < tol_v) return 2;
  return 0;
}

namespace {

// Steps 1, 3 and 4 of the wrap question on the curves the face holds.
int wrap_direction(GCO_block_struct* block, FACE* face, int domain) {
  int uclosed = 0, vclosed = 0, udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  if (check_surface_closed(block, face->surfid, &uclosed, &vclosed, box) != 0) return 0;
  if (uclosed != 1 && vclosed != 1) return 0;
  get_gco_surface_uv_range(block, face->surfid, &udegen, &vdegen, box);
  // This can move the face's own curves, even when the answer is 0.
  const int r = align_domain_pcurves_periodic(face, domain, uclosed, vclosed, udegen, vdegen, box);
  // A refusal (-1) is no answer, not a wrap in decreasing u.
  if (r != 1 && r != 2) return 0;
  const int first = domain_start(face, domain), n = face->nedges[domain];
  double start[2], end[2];
  const PCURVE* last = nullptr;
  for (int k = n - 1; k >= 0 && !last; --k) last = face->edgecurve[first + k];
  if (!uv_curve_pole(face->edgecurve[first], 0, start) || !uv_curve_pole(last, -1, end)) return 0;
  const int c = r - 1;
  // A chain in u from 0 to 360 gives 1, and one from 360 to 0 gives -1.
  return start[c] > end[c] ? -r : r;
}

}  // namespace

int domain_wrap_direction_of_curves(GCO_block_struct* block, int face, int domain) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || !f->edgecurve) return 0;
  return wrap_direction(block, f, domain);
}

int domain_period_wrap_direction(GCO_block_struct* block, int face, int domain) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return 0;
  int uclosed = 0, vclosed = 0;
  double box[4];
  if (check_surface_closed(block, f->surfid, &uclosed, &vclosed, box) != 0) return 0;
  // Asked before the curve list is touched, so no curves are built for an open surface.
  if (uclosed != 1 && vclosed != 1) return 0;
  bool built = false;
  if (!f->edgecurve || !f->edgecurve[0]) {
    if (make_face_curvelist_rebuild(block, face) != 0) return 0;
    f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f || !f->edgecurve) return 0;
    built = true;
  }
  const int r = wrap_direction(block, f, domain);
  // Curves built here are freed again once a wrap is found; with an answer of 0 they stay on the
  // face.
  if (r != 0 && built) {
    const int total = sum_counts(f->nedges, f->ndom);
    for (int i = 0; i < total; ++i)
      if (f->edgecurve[i]) free_pcurve(&f->edgecurve[i]);
  }
  return r;
}

int face_domain_signed_area(const FACE* face, int domain, int close, int axis, double* area) {
  if (!face || !area || domain < 0 || face->ndom < domain + 1) return -1;
  *area = 0;
  if (!face->edgecurve) return 0;
  const int first = domain_start(face, domain), n = face->nedges[domain];
  auto chord = [axis](const double* from, const double* to) {
    // Each term is twice a trapezoid, so the chords of a counterclockwise unit square add up to -2
    // for axis 1 and to 2 otherwise.
    return axis == 1 ? (to[1] + from[1]) * (to[0] - from[0]) : (to[1] - from[1]) * (to[0] + from[0]);
  };
  double sum = 0, previous_end[2] = {0, 0}, first_start[2] = {0, 0};
  bool any = false;
  for (int k = 0; k < n; ++k) {
    PCURVE* c = face->edgecurve[first + k];
    // An empty slot is bridged by the chord from the curve before it to the one after.
    if (!c) continue;
    double part = 0;
    if (pcurve_signed_area_by_axis(c, axis, &part) == 0) sum += part;
    double s[2] = {0, 0}, e[2] = {0, 0};
    uv_curve_pole(c, 0, s);
    uv_curve_pole(c, -1, e);
    if (any)
      sum += chord(previous_end, s);
    else
      first_start[0] = s[0], first_start[1] = s[1];
    previous_end[0] = e[0], previous_end[1] = e[1];
    any = true;
  }
  if (close == 1 && any) sum += chord(previous_end, first_start);
  *area = sum;
  return 0;
}
