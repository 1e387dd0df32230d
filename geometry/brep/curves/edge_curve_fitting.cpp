// The general edge-curve fitting drivers.
#include "geometry/brep/curves/edge_curve_fitting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gco/model/block_references.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/entity_dumps.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/direct_edge_curves.h"
#include "geometry/brep/curves/uv_sample_runs.h"
#include "geometry/brep/curves/uv_span_fit.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The four public fits share one driver and differ in two choices: the caller's tolerance
// (general) or fixed ones (standard), and whether any curve type or only a pcurve is accepted.
enum class Member { general, pcurve_general, standard, pcurve_standard };

int slot_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.design = true, .needs_entity = true});
}

// Both global switches must be 1 for a fit to count as forced.
bool forcing() { return run_settings.make_face_force == 1 && force_edge_fit_pass == 1; }

// The two force switches as they were when the driver was entered, put
// back whenever a fit has changed them and when the driver returns.
class Force_switches {
 public:
  Force_switches() : force_(run_settings.make_face_force), pass_(force_edge_fit_pass) {}
  ~Force_switches() { restore(); }
  Force_switches(const Force_switches&) = delete;
  Force_switches& operator=(const Force_switches&) = delete;
  void raise() {
    run_settings.make_face_force = 1;
    force_edge_fit_pass = 1;
  }
  void restore() {
    run_settings.make_face_force = force_;
    force_edge_fit_pass = pass_;
  }

 private:
  int force_, pass_;
};

// The break values of the edge curve: a pcurve's distinct knots (clipped
// to its trim range when `clip`), else the two ends of its range.
bool break_values(GCO_block_struct* block, int curve, bool clip, std::vector<double>& values) {
  values.clear();
  if (auto* c = static_cast<PCURVE*>(typed_record(block->gco_data, block->num_ents, curve, GCO_PCURVE))) {
    int count = 0;
    double* distinct = nullptr;
    if (c->form == 'n' && c->knots) {
      // Knots are stored only for form 'n', npoints + degree - 1 of them; for other forms uniform
      // ones are made from the degree and the pole count.
      get_distinct_knots(c->knots, c->npoints + c->degree - 1, c->degree, &count, &distinct);
    } else {
      int* mults = nullptr;
      uniform_knot_multiplicities(c->degree, c->npoints, &count, &distinct, &mults);
      gco_free(mults);
    }
    if (distinct && count >= 2) {
      if (clip && c->trim_flag == 1) clip_break_values_to_trim(c->extents, &count, distinct);
      values.assign(distinct, distinct + count);
    }
    gco_free(distinct);
    // Fewer than two values leave no interval to sample, and the driver gives up.
    return values.size() >= 2;
  }
  // A string runs over its segment ends 0, 1 ... m - 1 (its own parameter
  // is the segment index and the fraction along it): each segment is an
  // interval.
  if (const auto* string = static_cast<const STRING*>(typed_record(block->gco_data, block->num_ents, curve, GCO_STRING));
      string && string->nsections >= 1 && string->sections && string->sections[0].npoints > 2) {
    for (int k = 0; k < string->sections[0].npoints; ++k) values.push_back(k);
    return true;
  }
  // Conics and strings of at most two points come here and start as one single interval.
  double t0 = 0, t1 = 0;
  if (get_curve_extents(block, curve, &t0, &t1) != 0) return false;
  values = {t0, t1};
  return true;
}

// The largest distance between a curve sample and the surface point of the
// fitted (u, v) curve at the sample's place along it.
double largest_sample_deviation(GCO_block_struct* block, int surface, PCURVE* fitted, const double* params,
                                const double* samples, int count) {
  double largest = 0;
  const double t0 = params[0], t1 = params[count - 1];
  for (int i = 0; i < count; ++i) {
    // The fitted curve is evaluated by fraction, so the parameter is scaled: 3 in a range from 2
    // to 6 gives 0.25. This pairs samples rightly only while the fitted curve still runs along the
    // edge curve, so it must be measured before finish reverses it.
    const double x = t1 > t0 ? (params[i] - t0) / (t1 - t0) : 0;
    double w[3], point[3];
    if (eval_pcurve(fitted, 1, &x, 1, w) != 0 || eval_gco_surface(block, surface, 1, w, point) != 0) continue;
    const double* c = samples + 6 * i;
    largest = std::max(largest, std::sqrt((point[0] - c[0]) * (point[0] - c[0]) + (point[1] - c[1]) * (point[1] - c[1]) +
                                          (point[2] - c[2]) * (point[2] - c[2])));
  }
  return largest;
}

// One fit of one edge use. The curve and surface are held as ids, and their records are looked up
// in the block as the steps need them.
struct Driver {
  GCO_block_struct* block;
  int surface, curve, direction;
  Member member;

  bool pcurve_member() const { return member == Member::pcurve_general || member == Member::pcurve_standard; }
  bool general() const { return member == Member::general || member == Member::pcurve_general; }

  // Writes six numbers per parameter, the point first. The pcurve members cast the slot directly,
  // which relies on run having checked the type beforehand.
  int evaluate(int n, const double* params, double* out) const {
    if (pcurve_member())
      return eval_pcurve_points(static_cast<PCURVE*>(block->gco_data[curve].entity), n, params, 0, out);
    return eval_curve_points(block, curve, n, params, 0, out);
  }

  int run(double tolerance, double ends[6], PCURVE** out);
};

// Step 14: the curve in the use's direction and the use's end points.
int finish(PCURVE* fitted, const double* samples, int count, int direction, double ends[6], PCURVE** out) {
  // The ends are read from the edge curve's samples, not from their feet on the surface, so count
  // must be the current number of samples.
  std::copy(samples, samples + 3, ends);
  std::copy(samples + 6 * (count - 1), samples + 6 * (count - 1) + 3, ends + 3);
  if (direction <= 0) {
    reverse_pcurve(&fitted);
    for (int k = 0; k < 3; ++k) std::swap(ends[k], ends[3 + k]);
  }
  *out = fitted;
  return 0;
}

template <class T>
bool make_array(T*& array, long count) {
  // At least one element is requested, so a null result means a failed allocation and not an empty
  // array.
  array = static_cast<T*>(gco_malloc(sizeof(T) * static_cast<size_t>(std::max(count, 1L))));
  return array != nullptr;
}

int Driver::run(double tolerance, double ends[6], PCURVE** out) {
  if (!block || !block->gco_data || !ends || !out) return -1;
  const int curve_type = slot_type(block, curve);
  if (curve_type == 0 || (pcurve_member() && curve_type != GCO_PCURVE)) return -1;
  const double units = run_settings.units;
  double tol = 0, projection = 0, z = 0, iso = 0;
  if (general()) {
    tol = tolerance;
    if (member == Member::general && curve_type == GCO_CONIC) {
      const auto* conic = static_cast<const CONIC*>(block->gco_data[curve].entity);
      // Keeps the tolerance small against the curve itself: with hmajor 0.002 a tolerance of 0.001
      // drops to 0.0002.
      if (conic->type == 'a' && conic->hmajor > 0) tol = std::min(tol, 0.1 * conic->hmajor);
    }
    projection = 0.05 * tol;
    z = 0.2 * tol;
    iso = tol;
  } else {
    tol = 0.00005;
    // Two of the fixed distances are divided by the units setting, this one and p_tol; with units
    // 0.001 this one becomes 0.005. A setting of 0 or less leaves them undivided.
    projection = units > 0 ? 0.000005 / units : 0.000005;
    z = 0.00001;
    iso = 0.00005;
  }
  double p_tol = units > 0 ? 0.001 / units : 0.001;
  const int surface_type = slot_type(block, surface);
  const bool plane = surface_type == GCO_PLANE;

  // 1. The plane map.
  if (plane && edge_curve_to_pcurve(block, surface, curve, direction, ends, out) == 0) return 0;
  // 2. The pole iso line.
  int udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  if (member == Member::general)
    get_gco_surface_uv_range_tol(block, surface, 0.001, &udegen, &vdegen, box);
  else
    get_gco_surface_uv_range(block, surface, &udegen, &vdegen, box);
  const bool degenerate = udegen != 0 || vdegen != 0;
  if ((udegen >= 1 || vdegen >= 1) &&
      make_pole_iso_pcurve(block, surface, curve, udegen, vdegen, p_tol, direction, ends, out) == 0)
    return 0;
  // 3. Closure and the box of every later step.
  int uclosed = 0, vclosed = 0;
  // Unlike in fit_edge_curve, a failed closure test ends the fit here.
  if (check_surface_closed(block, surface, &uclosed, &vclosed, box) != 0) return -1;
  if (surface_type == GCO_PSURFACE) {
    auto* s = static_cast<PSURFACE*>(block->gco_data[surface].entity);
    // The closure found is written into the surface's own record, so it outlasts this call.
    s->uclosed = static_cast<short>(uclosed);
    s->vclosed = static_cast<short>(vclosed);
  }
  const bool closed = uclosed == 1 || vclosed == 1;

  // 4, 5. Break lines and break values.
  General_fit_arrays a{};
  // Both structs are zeroed before the release object exists, so a return at any later point, even
  // halfway through the allocations, frees just what has been allocated.
  surface_break_lines lines{};
  struct Release {
    General_fit_arrays* a;
    surface_break_lines* lines;
    ~Release() { free_general_fit_arrays(a, lines); }
  } release{&a, &lines};
  collect_surface_break_lines(block, surface, &lines);
  std::vector<double> values;
  if (!break_values(block, curve, pcurve_member(), values)) return -1;
  int n = static_cast<int>(values.size());

  // 6. The work arrays, once for the whole call.
  const int m = n < 26 ? 256 : 6400 / n + 1;
  // The arrays are sized once for all refinement. Two break values give m = 256, hence room for
  // 512 break values and 256 * 5 = 1280 samples; the refinement bound further down is then 256
  // break values, or at most 4 * 256 - 3 samples.
  const long samples = static_cast<long>(m) * (4 * n - 3), nbreaks = static_cast<long>(n) * m;
  const long first_count = 4L * (n - 1) + 1;
  if (!make_array(a.breaks, nbreaks) || !make_array(a.flags, nbreaks) || !make_array(a.params, samples) ||
      !make_array(a.curve_samples, 6 * samples) || !make_array(a.surface_data, 9 * samples) ||
      !make_array(a.uv, 2 * samples) || !make_array(a.tangents, 2 * samples) || !make_array(a.feet, 3 * samples) ||
      !make_array(a.saved_points, 3 * first_count) || !make_array(a.saved_feet, 3 * first_count) ||
      !make_array(a.saved_uv, 2 * first_count) || !make_array(a.scratch_breaks, nbreaks) ||
      !make_array(a.scratch_params, samples) || !make_array(a.scratch_curve_samples, 6 * samples) ||
      !make_array(a.scratch_surface_data, 9 * samples) || !make_array(a.scratch_uv, 2 * samples)) {
    log_error("could not allocate enough memory\n");
    return -1;
  }
  std::copy(values.begin(), values.end(), a.breaks);
  // These views share the arrays' memory and carry their capacities; refine_fit_samples works
  // through them, so the arrays must not be reallocated while the attempts run.
  Fit_sample_arrays run{a.breaks, a.flags, a.params, a.curve_samples, a.surface_data, a.uv,
                        static_cast<int>(nbreaks), static_cast<int>(samples)};
  Fit_sample_arrays scratch{a.scratch_breaks, nullptr, a.scratch_params, a.scratch_curve_samples,
                            a.scratch_surface_data, a.scratch_uv, static_cast<int>(nbreaks), static_cast<int>(samples)};

  // 7. The samples at quarter steps.
  int Q = 4 * (n - 1) + 1;
  // Each interval contributes its start and three inner points; the last break value is added
  // after the loop. Break values 0, 1, 3 give 0, 0.25, 0.5, 0.75, 1, 1.5, 2, 2.5, 3, so Q is 9.
  for (int k = 0; k + 1 < n; ++k)
    for (int j = 0; j < 4; ++j) a.params[4 * k + j] = a.breaks[k] + 0.25 * j * (a.breaks[k + 1] - a.breaks[k]);
  a.params[Q - 1] = a.breaks[n - 1];
  if (evaluate(Q, a.params, a.curve_samples) != 0) return -1;
  // 8. Onto the surface.
  for (int i = 0; i < Q; ++i) std::copy(a.curve_samples + 6 * i, a.curve_samples + 6 * i + 3, a.saved_points + 3 * i);
  if (project_points_to_surface(a.saved_points, Q, block, surface, projection, a.surface_data, a.uv) != 0) return -1;
  // 9. Across the seams and onto the box sides.
  if (closed) unwrap_periodic_uv(a.uv, Q, uclosed, vclosed, box);
  // Snapping follows the unwrapping, which can still carry a sample from one side of the box to
  // the other.
  if (!plane) snap_uv_run_to_boundaries(a.uv, a.surface_data, Q, z, box);
  // An end where a boundary shrinks to a point without a collapsed side.
  if (!plane && !degenerate) settle_run_ends_at_collapsed_points(a.uv, a.surface_data, Q);
  // 10. The run as it stands, for the dump.
  const int saved_count = Q;
  // A sample's surface data is nine numbers, the foot first. The feet serve the iso line test
  // below; the saved copies keep this first run, because refinement overwrites the working arrays.
  for (int i = 0; i < Q; ++i) std::copy(a.surface_data + 9 * i, a.surface_data + 9 * i + 3, a.feet + 3 * i);
  std::copy(a.feet, a.feet + 3 * Q, a.saved_feet);
  std::copy(a.uv, a.uv + 2 * Q, a.saved_uv);
  // 11. The iso line through the run.
  PCURVE* fitted = nullptr;
  if (try_iso_line_pcurve(block, surface, curve, a.feet, a.uv, Q, iso, &fitted) == 0)
    return finish(fitted, a.curve_samples, Q, direction, ends, out);

  // 12. The attempts.
  Force_switches switches;
  const int n_initial = n;
  // The limit on break values comes from the count at the start and does not grow with n.
  const long bound = static_cast<long>(n_initial - 1) * m;
  // State carried between attempts: gap goes to 1 at some point and stays there, c1 counts
  // successive attempts with exactly one bad interval, and split is handed to the refinement.
  int gap = 0, c1 = 0, split = 4;
  // Room for five (u, v) pairs from each end of the run.
  double saved_ends[20] = {};
  auto forced_warning = [&](PCURVE* made, double at_tol) {
    // A forced fit is accepted whatever its deviation; the measurement only decides whether a
    // warning is logged.
    const double d = largest_sample_deviation(block, surface, made, a.params, a.curve_samples, Q);
    if (d > at_tol) log_warning("Warning - forced fit of edge curve %d, largest deviation %f\n", curve, d);
  };
  for (int k = 0; k < 12; ++k) {
    // The doubled tolerance stays for all later attempts: 0.00005 becomes 0.0001 here, and 0.001
    // if the tenfold step at k = 6 applies as well.
    if (k == 4) tol *= 2;
    // The first run has been unwrapped above; later rounds hold refined samples that need it
    // again.
    if (k > 0 && closed) unwrap_periodic_uv(a.uv, Q, uclosed, vclosed, box);
    if (!plane) snap_uv_run_to_boundaries(a.uv, a.surface_data, Q, z, box);
    if (compute_uv_tangents(a.curve_samples, a.surface_data, a.uv, a.params, Q, udegen, vdegen, box,
                            a.tangents) != 0)
      return -1;
    if (degenerate) {
      // The ends are saved before they are settled on the collapsed side, so that refinement can
      // start from the unsettled values. Above 10 samples the two groups of five cannot overlap.
      if (Q > 10) {
        std::copy(a.uv, a.uv + 10, saved_ends);
        std::copy(a.uv + 2 * (Q - 5), a.uv + 2 * Q, saved_ends + 10);
      }
      settle_uv_run_pole_ends(a.uv, a.tangents, Q, z, udegen, vdegen, box);
    }
    // From the tenth attempt on, a fit is forced when at least three attempts in a row have failed
    // in just one interval.
    if (k > 8 && c1 > 2) switches.raise();
    // Read before the switches are restored, since afterwards it would no longer tell whether this
    // fit was forced. It is also true when the caller had both switches on already.
    const bool forced = forcing();
    const int fit = k <= 4 ? fit_uv_cubic_spans(a.uv, a.tangents, a.surface_data, a.curve_samples, a.params, Q, 4,
                                                tol, gap, k, &fitted, a.flags)
                           : fit_uv_cubic_spans_measured(block, surface, curve, a.uv, a.tangents, a.surface_data,
                                                         a.curve_samples, a.params, Q, 4, tol, gap, k, &fitted,
                                                         a.flags);
    switches.restore();
    if (fit == 0) {
      if (forced) forced_warning(fitted, tol);
      return finish(fitted, a.curve_samples, Q, direction, ends, out);
    }
    if (k == 5 && degenerate) {
      // A second try at the pole iso line with ten times the distance: 0.01 instead of 0.001 when
      // units is 1.
      p_tol *= 10;
      if (make_pole_iso_pcurve(block, surface, curve, udegen, vdegen, p_tol, direction, ends, &fitted) == 0) {
        // Turned back: the finish turns it into the use's direction again.
        if (direction < 1) reverse_pcurve(&fitted);
        return finish(fitted, a.curve_samples, Q, direction, ends, out);
      }
    }
    // n break values bound n - 1 intervals, and a non-zero flag marks one that failed.
    int nbad = 0;
    for (int i = 0; i + 1 < n; ++i)
      if (a.flags[i] != 0) ++nbad;
    c1 = nbad == 1 ? c1 + 1 : 0;
    if (k == 5 || (k == 3 && degenerate)) gap = 1;
    // Applies when only the collapsed ends can still be failing: two bad intervals with both sides
    // of a direction collapsed, or one with any collapsed side. The run must already have at least
    // ten intervals.
    const bool boundary =
        k >= 2 && n >= 11 && ((nbad == 2 && (udegen == 3 || vdegen == 3)) || (nbad == 1 && degenerate));
    if (boundary) {
      if (count_uv_boundary_hits(a.uv, Q, nbad, a.flags, n, 0.001, udegen, vdegen, box) == 0) {
        switches.raise();
        // The refit takes the unmeasured span fit at any attempt, also after k = 4, with the
        // switches raised just for this call.
        const int refit = fit_uv_cubic_spans(a.uv, a.tangents, a.surface_data, a.curve_samples, a.params, Q, 4, tol,
                                             gap, k, &fitted, a.flags);
        switches.restore();
        if (refit == 0) {
          forced_warning(fitted, tol);
          return finish(fitted, a.curve_samples, Q, direction, ends, out);
        }
      }
    } else if (k == 6 && degenerate &&
               count_uv_boundary_hits(a.uv, Q, nbad, a.flags, n, 0.001, udegen, vdegen, box) == 0) {
      tol *= 10;
    }
    if (k < 11 && n + nbad < bound) {
      // Cutting an interval in four adds three break values, so 4 is chosen only while three more
      // per bad interval stay under the bound. From k = 3 on the last choice is kept.
      if (k <= 2) split = n + 3 * nbad < bound ? 4 : 1;
      // Q has not changed since the ends were saved, so they go back to the same places; this must
      // happen before the refinement changes n and Q.
      if (degenerate && Q > 10) {
        std::copy(saved_ends, saved_ends + 10, a.uv);
        std::copy(saved_ends + 10, saved_ends + 20, a.uv + 2 * (Q - 5));
      }
      if (refine_fit_samples(block, surface, curve, k, split, &n, 4, run, &lines, scratch) != 0) return -1;
      // The refinement has updated n, and Q must follow to keep four steps per interval for the
      // next attempt.
      Q = 4 * n - 3;
      continue;
    }
    // Reached after the last attempt or once the bound is hit. Only this member has a forced fit
    // as a last resort; the others go straight to the dump and -1.
    if (member == Member::pcurve_standard &&
        fit_edge_uv_curve_forced(block, surface, curve, a.uv, a.tangents, a.surface_data, a.curve_samples, a.params,
                                 Q, 4, tol, gap, k, &fitted, a.flags) == 0) {
      forced_warning(fitted, tol);
      return finish(fitted, a.curve_samples, Q, direction, ends, out);
    }
    break;
  }
  if (saved_count > 0)
    dump_fit_failure(block, surface, curve, a.saved_points, a.saved_feet, a.saved_uv, saved_count);
  return -1;
}

}  // namespace

int fit_edge_curve_general(GCO_block_struct* block, int surface, int curve, int direction, double tol,
                           double ends[6], PCURVE** out) {
  return Driver{block, surface, curve, direction, Member::general}.run(tol, ends, out);
}

int fit_edge_pcurve_general(GCO_block_struct* block, int surface, int curve, int direction, double tol,
                            double ends[6], PCURVE** out) {
  return Driver{block, surface, curve, direction, Member::pcurve_general}.run(tol, ends, out);
}

int fit_edge_curve_default(GCO_block_struct* block, int surface, int curve, int direction,
                           double ends[6], PCURVE** out) {
  // The standard members do not read the tolerance, so the 0 has no effect.
  return Driver{block, surface, curve, direction, Member::standard}.run(0, ends, out);
}

int fit_edge_pcurve_default(GCO_block_struct* block, int surface, int curve, int direction,
                            double ends[6], PCURVE** out) {
  return Driver{block, surface, curve, direction, Member::pcurve_standard}.run(0, ends, out);
}

// Either argument may be null, and the arrays are nulled as they are freed. A new array in
// General_fit_arrays must be added here too, because the driver frees its arrays through this
// function alone.
void free_general_fit_arrays(General_fit_arrays* a, surface_break_lines* lines) {
  if (a) {
    gco_free_and_null(a->breaks);
    gco_free_and_null(a->flags);
    gco_free_and_null(a->params);
    gco_free_and_null(a->curve_samples);
    gco_free_and_null(a->surface_data);
    gco_free_and_null(a->uv);
    gco_free_and_null(a->tangents);
    gco_free_and_null(a->feet);
    gco_free_and_null(a->saved_points);
    gco_free_and_null(a->saved_feet);
    gco_free_and_null(a->saved_uv);
    gco_free_and_null(a->scratch_breaks);
    gco_free_and_null(a->scratch_params);
    gco_free_and_null(a->scratch_curve_samples);
    gco_free_and_null(a->scratch_surface_data);
    gco_free_and_null(a->scratch_uv);
  }
  if (lines) free_fit_record_arrays(lines);
}

void dump_fit_failure(GCO_block_struct* block, int surface, int curve, const double* points,
                      const double* feet, const double* uv, int count) {
  const char* debug = os_getenv("DEBUG_FIX_SOLID");
  // The comparison is case-sensitive: only an unset variable or exactly "OFF" keeps the dump
  // quiet.
  if (!debug || std::strcmp(debug, "OFF") == 0 || !points || !feet || !uv) return;
  log_info("UV\n");
  for (int i = 0; i < count; ++i) log_info("X %f Y %f,\n", uv[2 * i], uv[2 * i + 1]);
  // Stays zero for a surface that is no PSURFACE, whose points are then printed in absolute
  // coordinates.
  double origin[3] = {0, 0, 0};
  if (const auto* s = static_cast<const PSURFACE*>(
          typed_record(block->gco_data, block->num_ents, surface, GCO_PSURFACE)))
    std::copy(s->origin, s->origin + 3, origin);
  log_info("Curve and surface normal points relative to surface origin\n");
  for (int i = 0; i < count; ++i) {
    const double* p = points + 3 * i;
    const double* f = feet + 3 * i;
    log_info("X %f Y %f Z %f,   X %f Y %f Z %f,\n", p[0] - origin[0], p[1] - origin[1], p[2] - origin[2],
             f[0] - origin[0], f[1] - origin[1], f[2] - origin[2]);
  }
  log_info("Surface %d\n", surface);
  print_gco_surface(block->gco_data, surface);
  log_info("Curve %d\n", curve);
  print_gco_curve(block->gco_data, curve);
}
