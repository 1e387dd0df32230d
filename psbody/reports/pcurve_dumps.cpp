// Checks of one PCURVE for the face structure dump: breakpoint tangency,
// spikes and the structure dump.
#include "psbody/reports/pcurve_dumps.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "gco/records/pcurve.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/curve_length.h"
#include "geometry/brep/analysis/edge_tolerances.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/nurbs_eval.h"
#include "geometry/primitives/primitive_curves.h"
#include "math/knots.h"
#include "math/vectors.h"
#include "psbody/reports/psurface_checks.h"
#include "runtime/core/progress.h"

namespace {

// Picks the curve the dumps work on: a negative id takes the caller's pointer unchanged, even
// null, while id 0 and up takes the block's slot and ignores that pointer. Null comes back for a
// missing block, an id at or past num_ents, an empty slot or a record whose type is not 6, so
// callers must test the result before using it.
PCURVE* curve_of(GCO_block_struct* block, int id, PCURVE* curve) {
  if (id < 0) return curve;
  if (!block || id >= block->num_ents) return nullptr;
  auto* c = static_cast<PCURVE*>(block->gco_data[id].entity);
  return c && c->record_type == 6 ? c : nullptr;
}

// The first control point of segment s: the multiplicities of breakpoints
// 1 to s summed.
int segment_span(const std::vector<int>& mults, int s) {
  int c = 0;
  // mults[0] is left out because segment 0 starts at pole 0. With multiplicities {4, 1, 3, 4},
  // segment 1 starts at pole 1 and segment 2 at pole 1 + 3 = 4.
  for (int k = 1; k <= s; ++k) c += mults[k];
  return c;
}

// Works on a copy, so the derivative array passed in keeps its length for later use. A zero vector
// stays zero, which makes its dot products 0 in the spike test.
void unit(const double* in, double out[3]) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
  normalise_vector_or_zero(out);
}

// The point and derivative lines of one segment end.
void print_end(const double d[9]) {
  log_info("       Pnt  =  %f %f %f\n", d[0], d[1], d[2]);
  log_info("       du   =  %f %f %f\n", d[3], d[4], d[5]);
  // d is laid out as pcurve_derivatives_at fills it: point, first derivative, second derivative.
  // That is why d + 3 and d + 6 are handed on as vectors.
  const double mag = vector_length(d + 3);
  double u[3];
  unit(d + 3, u);
  // A leading asterisk marks lines worth a look in this dump, here a first derivative shorter than
  // 1e-5.
  if (mag < 1e-5) {
    log_info("*         Magnitude = %.13f, Unit dirn = %.13f %.13f %.13f\n", mag, u[0], u[1], u[2]);
  } else {
    log_info("          Magnitude = %.13f, Unit dirn = %.13f %.13f %.13f\n", mag, u[0], u[1], u[2]);
  }
  log_info("       d2u  =  %f %f %f\n", d[6], d[7], d[8]);
  double cur = 0;
  curvature_from_derivatives(d + 3, d + 6, &cur);
  const double rad = radius_of_curvature(cur);
  // A nearly straight end gives a huge radius, so above 1e11 the word replaces the number.
  if (rad > 1e11) {
    log_info("               (Cur = %f, Rad = Infinite)\n", cur);
  } else {
    log_info("               (Cur = %f, Rad = %f)\n", cur, rad);
  }
}

}  // namespace

void dump_put(const char* format, ...) {
  // The stream is fetched again on each call instead of being kept, so lines are dropped silently
  // while no progress file is open.
  std::FILE* f = progress_stream();
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
}

int dump_flush() {
  std::FILE* f = progress_stream();
  return f ? std::fflush(f) : -1;
}

// Builds the basis function table for the given span, then combines it with the poles and weights.
// The caller names the span instead of having it looked up from t, so a breakpoint can be
// evaluated from the segment on its left or on its right. out is cleared first and filled only
// after the evaluation succeeds, so a failure leaves nine zeros.
int pcurve_derivatives_at(PCURVE* curve, double t, int span, int order, int add_origin, double out[9]) {
  for (int i = 0; i < 9; ++i) out[i] = 0;
  if (!curve || !curve->poles || curve->degree < 1) return -1;
  if (order < 0) order = 0;
  if (order > 2) order = 2;
  const int p = curve->degree;
  const int n = curve->npoints;
  // A span uses the poles from span to span + p. With degree 3 and 7 points, spans 0 to 3 pass and
  // span 4 is refused.
  if (span < 0 || span + p >= n) return -1;
  if (curve->rational == 1) {
    bool same = true;
    // The weights are compared with the first one, not with 1, so equal weights of 2 also clear
    // the flag. The change is made in the caller's record and lasts beyond this call.
    for (int i = 1; i < n && same; ++i) same = std::fabs(curve->poles[i][3] - curve->poles[0][3]) <= 1e-8;
    if (same) curve->rational = 0;
  }
  const std::vector<double> knots = stored_pcurve_knots(curve);
  if (knots.empty()) return -1;
  // Holds degree + 1 basis values for each order from 0 up: order 2 with degree 3 needs 3 * 4 = 12
  // reals.
  std::vector<double> table((order + 1) * (p + 1));
  if (bspline_basis_derivatives(static_cast<int>(knots.size()), p, knots.data(), t, order, span, table.data()) != 0)
    return -1;
  // A stored pole is x, y, z and weight together, while the evaluator takes coordinates and
  // weights as separate arrays.
  std::vector<double> poles(3 * n), weights(n);
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) poles[3 * i + c] = curve->poles[i][c];
    weights[i] = curve->poles[i][3];
  }
  double result[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (eval_nurbs_derivatives(poles.data(), weights.data(), p, curve->rational == 1 ? 1 : 0, 3, order, table.data(),
                             span, add_origin ? curve->origin : nullptr, result) != 0) {
    return -1;
  }
  // Order 1 copies six reals here, so the second derivative keeps the zeros set at the top.
  for (int i = 0; i < 3 * (order + 1); ++i) out[i] = result[i];
  return 0;
}

int check_pcurve_breakpoint_tangency(PCURVE* curve, double tolerance) {
  if (!curve || !curve->poles) return 0;
  const int p = curve->degree;
  if (p == 1 || curve->npoints == p + 1) return 0;
  const std::vector<double> knots = stored_pcurve_knots(curve);
  if (knots.empty()) return 0;
  int count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities_tol(knots.data(), static_cast<int>(knots.size()), 1e-6, &count, &values, &mults);
  int found = 0;
  int c = 0;
  // Breakpoints 0 and count - 1 are the ends of the curve and are left out. c has to grow before
  // the multiplicity test, because a skipped breakpoint still shifts the pole index. For degree 3
  // with multiplicities {4, 1, 3, 4}, breakpoint 2 gives c = 4, the pole the curve passes through
  // there.
  for (int k = 1; k <= count - 2 && !found; ++k) {
    c += mults[k];
    if (mults[k] != p) continue;
    // The two legs compared below need poles c - 1 and c + 1.
    if (c < 1 || c + 1 >= curve->npoints) continue;
    double d1[3], d2[3];
    for (int i = 0; i < 3; ++i) {
      d1[i] = curve->poles[c][i] - curve->poles[c - 1][i];
      d2[i] = curve->poles[c + 1][i] - curve->poles[c][i];
    }
    normalise_vector_or_zero(d1);
    normalise_vector_or_zero(d2);
    const double diff[3] = {d1[0] - d2[0], d1[1] - d2[1], d1[2] - d2[2]};
    // Two unit vectors differ by 2 sin(angle / 2), close to the angle in radians when it is small.
    // A tolerance of 0.1 therefore reports turns above about 0.05 rad, or 2.9 degrees. When just
    // one leg has zero length the difference is 1.
    if (vector_length(diff) > 0.5 * tolerance) found = 1;
  }
  // A hit ends the loop through its condition rather than a return, so these arrays, which the
  // caller of knot_multiplicities_tol must free, are released in that case too.
  if (values) gco_free(values);
  if (mults) gco_free(mults);
  return found;
}

void check_pcurve_spikes(GCO_block_struct* block, int id, PCURVE* given) {
  PCURVE* curve = curve_of(block, id, given);
  if (!curve) return;
  const std::vector<double> knots = stored_pcurve_knots(curve);
  const Knot_passes kp = knot_tightening_passes(knots.data(), static_cast<int>(knots.size()), curve->degree, true);
  if (!kp.valid) {
    dump_put("*  Curve has invalid knot vector, cannot check for spikes\n");
    dump_put("\n");
    if (curve->form == 'n') {
      dump_put("Knots ");
      for (size_t i = 0; i < knots.size(); ++i) {
        dump_put(" %.13f", knots[i]);
        // Breaks the line after each fifth knot and after the last: 12 knots print as rows of 5, 5
        // and 2.
        if ((i + 1) % 5 == 0 || i + 1 == knots.size()) dump_put(" \n");
      }
    }
    return;
  }
  const int segments = static_cast<int>(kp.values.size()) - 1;
  for (int s = 0; s < segments; ++s) {
    const int span = segment_span(kp.mults, s);
    double a[9], b[9];
    // Both ends are evaluated on this segment's own span, so the tangent at the end breakpoint is
    // the one reached from inside the segment. At a corner the next span would give another
    // direction.
    if (pcurve_derivatives_at(curve, kp.values[s], span, 2, 1, a) != 0 ||
        pcurve_derivatives_at(curve, kp.values[s + 1], span, 2, 1, b) != 0) {
      dump_put("Error obtaining derivative data\n");
      return;
    }
    const double chord_in[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    double chord[3], t0[3], t1[3];
    unit(chord_in, chord);
    unit(a + 3, t0);
    unit(b + 3, t1);
    // A negative dot product means more than 90 degrees between tangent and chord, and the 1e-5
    // lets perpendicular ends through. A segment that returns to its start has a zero chord, so
    // both products are 0 and it is not reported.
    if (vector_dot(chord, t0) + 1e-5 < 0 || vector_dot(chord, t1) + 1e-5 < 0) {
      dump_put("*    Potential spike in segment [%d]\n", s);
    }
  }
  dump_flush();
}

void dump_pcurve_structure(GCO_block_struct* block, int id, PCURVE* given, double tolerance) {
  log_info("----------- GCO PCURVE OBJECT STRUCTURE -----------\n");
  if (id >= 0) log_info("     Gco id of Pcurve = %d\n", id);
  PCURVE* curve = curve_of(block, id, given);
  if (!curve) return;
  log_info("     Pcurve degree    = %d\n", curve->degree);
  log_info("     # of control pts = %d\n", curve->npoints);
  const std::vector<double> knots = stored_pcurve_knots(curve);
  const Knot_passes kp = knot_tightening_passes(knots.data(), static_cast<int>(knots.size()), curve->degree, true);
  if (kp.low_end) log_info("*      Multiplicity < deg found at one end of knot vector\n");
  // The tolerances are relative to the knot range and are multiplied by it to print in parameter
  // units: range 4 with 1e-6 prints 0.000004.
  for (double t : kp.excess_tolerances) {
    log_info("* Multiplicity > deg found. Tightening knot tol to %.15f\n", kp.range * t);
  }
  if (!kp.valid) {
    log_info("*      Possible invalid knot vector. Terminating dump.\n");
    log_info("         Tolerance checked to = %.15f\n", kp.range * kp.tolerance);
    log_info("     \n");
    if (curve->form == 'n') {
      log_info("     Knots");
      for (size_t i = 0; i < knots.size(); ++i) {
        log_info("      %.13f", knots[i]);
        if ((i + 1) % 5 == 0 || i + 1 == knots.size()) log_info(" \n");
      }
    }
    log_info("-------------------------------------------------\n");
    return;
  }
  const int segments = static_cast<int>(kp.values.size()) - 1;
  const double first = kp.values.front();
  const double last = kp.values.back();
  log_info("     Knot vector OK with tol %.15f\n", kp.range * kp.tolerance);
  log_info("     # of segments    = %d\n", segments);
  log_info("     Pcurve org       = %.13f, %.13f, %.13f\n", curve->origin[0], curve->origin[1], curve->origin[2]);
  log_info("     Start param      = %.13f\n", first);
  log_info("     End param        = %.13f (Diff = %.13f)\n", last, last - first);
  if (curve->trim_flag == 1) {
    log_info("     Trimflag is set:\n");
    log_info("       Extents are [%.13f, %.13f] (Diff = %.13f)\n", curve->extents[0], curve->extents[1],
             curve->extents[1] - curve->extents[0]);
  }
  // Printed ahead of the segment loop, where pcurve_derivatives_at may clear the rational flag.
  // Moved below the loop, this line could give a different answer.
  log_info(curve->rational == 1 ? "     Pcurve is rational\n" : "     Pcurve is NOT rational\n");
  if (segments > 1) {
    bool all = true;
    // The interior breakpoints are 1 to segments - 1, each compared with the first of them.
    // Multiplicities {4, 2, 2, 4} print ALL = 2; with two segments there is one interior
    // breakpoint and the loop does not run.
    for (int k = 2; k <= segments - 1; ++k) all = all && kp.mults[k] == kp.mults[1];
    if (all) {
      log_info("     Intermediate knot mults are ALL = %d\n", kp.mults[1]);
    } else {
      log_info("     Intermediate knot mults are MIXED\n");
    }
  }
  for (int s = 0; s < segments; ++s) {
    const int span = segment_span(kp.mults, s);
    double a[9], b[9];
    if (pcurve_derivatives_at(curve, kp.values[s], span, 2, 1, a) != 0 ||
        pcurve_derivatives_at(curve, kp.values[s + 1], span, 2, 1, b) != 0) {
      log_info("     Error obtaining derivative data\n");
      return;
    }
    const double s0 = kp.values[s], s1 = kp.values[s + 1];
    log_info("     Segment %d\n", s);
    log_info("      Param range [%.13f, %.13f]  Diff = %.13f\n", s0, s1, s1 - s0);
    // For a curve from 0 to 4, a segment starting at 1 prints 25 per cent.
    log_info("       %.13f is %f per cent along param range\n", s0, (s0 - first) * 100 / (last - first));
    log_info("      Start:\n");
    print_end(a);
    log_info("      End:\n");
    print_end(b);
    // This is the multiplicity of the breakpoint that ends the segment, so the last segment shows
    // that of the curve's end.
    log_info("       Mult =  %d\n", kp.mults[s + 1]);
    const double range[2] = {s0, s1};
    double length = 0;
    if (pcurve_arc_length(curve, range, &length) != 0) {
      log_info("*      UNABLE TO CALC SEGMENT LENGTH\n");
    } else {
      if (length <= tolerance) {
        log_info("*     Segment length =  %.13f\n", length);
      } else {
        log_info("      Segment length =  %.13f\n", length);
      }
      // The mean speed along the segment: a length of 6 over a parameter range of 2 gives 3.
      log_info("      Length per unit param for segment = %.13f\n", length / (s1 - s0));
    }
    log_info("      Control points affecting this segment:\n");
    // Degree + 1 poles starting at span shape the segment. They are stored relative to the origin,
    // which is added so that they compare directly with the end points above, evaluated with
    // add_origin set.
    for (int i = span; i <= span + curve->degree && i < curve->npoints; ++i) {
      const double* q = curve->poles[i];
      const double x = q[0] + curve->origin[0], y = q[1] + curve->origin[1], z = q[2] + curve->origin[2];
      if (q[3] <= 0) {
        log_info("*      Index [%d] (%f %f %f %f)\n", i, x, y, z, q[3]);
      } else {
        log_info("       Index [%d] (%f %f %f %f)\n", i, x, y, z, q[3]);
      }
    }
  }
  double total = 0;
  // Computed for the whole curve rather than summed from the segments, so a segment whose length
  // failed does not prevent a total.
  if (pcurve_length(curve, &total) != 0) {
    log_info("*      UNABLE TO CALC TOTAL CURVE LENGTH\n");
  } else {
    if (total <= tolerance) {
      log_info("*    Total curve length =  %.13f\n", total);
    } else {
      log_info("     Total curve length =  %.13f\n", total);
    }
    log_info("     Length per unit param for curve = %.13f\n", total / (last - first));
  }
  log_info("     \n");
  if (curve->form == 'n') {
    log_info("     Knots");
    for (size_t i = 0; i < knots.size(); ++i) {
      log_info("      %f", knots[i]);
      if ((i + 1) % 8 == 0 || i + 1 == knots.size()) log_info(" \n");
    }
  }
  log_info("-------------------------------------------------\n");
  dump_flush();
}
