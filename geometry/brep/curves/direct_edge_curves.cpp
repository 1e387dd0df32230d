// Edge curves in (u, v) without a fit: plane maps, pole iso lines, iso-line
// runs and polylines.
#include "geometry/brep/curves/direct_edge_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/block_references.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/point_run_normals.h"
#include "geometry/brep/curves/uv_sample_runs.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/reverse.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool low_side(int code) { return code == 1 || code == 3; }

int slot_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.design = true, .needs_entity = true, .raw = true});
}

double distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

void swap_ends(double ends[6]) {
  for (int k = 0; k < 3; ++k) std::swap(ends[k], ends[3 + k]);
}

}  // namespace

int edge_curve_to_pcurve(GCO_block_struct* block, int surface, int curve, int direction,
                         double ends[6], PCURVE** out) {
  const PLANE* plane = brep_record<PLANE>(block, surface, GCO_PLANE);
  if (!plane || !out || !ends) return -1;
  PCURVE* converted = nullptr;
  PCURVE* source = nullptr;
  switch (slot_type(block, curve)) {
    case GCO_CONIC:
      if (conic_to_pcurve(static_cast<const CONIC*>(block->gco_data[curve].entity), &converted) != 0)
        return -1;
      source = converted;
      break;
    case GCO_STRING:
      if (string_to_pcurve(static_cast<const STRING*>(block->gco_data[curve].entity), &converted) != 0)
        return -1;
      source = converted;
      break;
    case GCO_PCURVE:
      source = static_cast<PCURVE*>(block->gco_data[curve].entity);
      break;
    default:
      log_error("Error in creation of edge curve ");
      log_error("- unsupported curve type %d\n", slot_type(block, curve));
      return -1;
  }
  const int result = pcurve_to_plane_frame(plane->org, plane->uvec, plane->vvec, source, ends, out);
  if (result == 0 && direction < 0) {
    reverse_pcurve(out);
    swap_ends(ends);
  }
  // Only a curve converted here is freed, also when the mapping failed; a PCURVE source belongs to
  // the block and leaves converted null.
  if (converted) free_pcurve(&converted);
  return result;
}

int edge_curve_pole_range(GCO_block_struct* block, int surface, int curve, int udegen, int vdegen,
                          double tol, int* found, double range[2]) {
  if (!found || !range) return -1;
  *found = 0;
  const double units = run_settings.units;
  // Units of 1 give a length tolerance of 0.1 and units of 1000 give 0.0001; settings at or beyond
  // the two limits fall back to tol.
  const double g = units > 0.0001 && units < 10000 ? 0.1 / units : tol;
  const double at[3] = {0, 0.5, 1};
  double p[9];
  if (eval_gco_curve(block, curve, 3, at, 1, p) != 0) return -1;
  const double L = distance(p, p + 3) + distance(p + 3, p + 6);
  double t0 = 0, t1 = 0;
  if (get_curve_extents(block, curve, &t0, &t1) != 0) return -1;
  double box[4];
  get_surface_extents(block, surface, &box[0], &box[1], &box[2], &box[3]);
  // Two corners are enough: each low side contains (umin, vmin) and each high side (umax, vmax),
  // and all of a collapsed side is one point in space.
  const double corners_uv[4] = {box[0], box[1], box[2], box[3]};
  double corners[6];
  if (eval_gco_surface(block, surface, 2, corners_uv, corners) != 0) return -1;

  // The foot of a corner near one end of the range: +1 at the start, +2 at
  // the end, 0 none.
  auto near_end = [&](const double* corner, double* t) {
    double foot[3], e = 0;
    if (project_point_gco_curve_tol(block, curve, corner, tol, foot, t, &e) != 0) return 0;
    if (!(t0 < *t && *t < t1)) return 0;
    // A foot farther off than tol still counts below the tolerance g if the curve is long against
    // it. With g 0.1 and a distance of 0.05 the length must exceed 1; with a distance of 0.005,
    // more than 0.5 is enough.
    if (!(e < tol || (e < g && (L > 10 * g || L > 100 * e)))) return 0;
    // Over a range from 0 to 6, a foot below 1 belongs to the start and one above 5 to the end;
    // between them it is too far inside to count.
    if ((t1 - *t) * 0.2 > *t - t0) return 1;
    if (t1 - *t < (*t - t0) * 0.2) return 2;
    return 0;
  };
  double t = 0;
  if (udegen == 1 || udegen == 3 || vdegen == 1 || vdegen == 3) {
    const int where = near_end(corners, &t);
    // near_end captures t0 and t1 by reference, so the cut made here narrows the range in which
    // the high corner is looked for next. On 0 to 6 with the low corner at 0.6, a high corner near
    // the end must lie above 5.1.
    if (where == 1) t0 = t, *found = 1;
    if (where == 2) t1 = t, *found = 1;
  }
  if (udegen == 2 || udegen == 3 || vdegen == 2 || vdegen == 3) {
    const int where = near_end(corners + 3, &t);
    if (where != 0) {
      range[0] = where == 1 ? t : t0;
      range[1] = where == 1 ? t1 : t;
      *found = 1;
      return 0;
    }
  }
  // With no corner found, range keeps what the caller put in it.
  if (*found) range[0] = t0, range[1] = t1;
  return 0;
}

int make_pole_iso_pcurve(GCO_block_struct* block, int surface, int curve, int udegen, int vdegen,
                         double tol, int direction, double ends[6], PCURVE** out) {
  if (!out || !ends) return -1;
  // The u sides win when both codes are set. The line runs in u at a fixed v for dir 0, and in v
  // at a fixed u for dir 1.
  const int dir = udegen != 0 ? 0 : vdegen != 0 ? 1 : -1;
  if (dir < 0) return -1;
  const int code = dir == 0 ? udegen : vdegen;

  int found = 0;
  double range[2] = {0, 1};
  // A failure here is not fatal: the whole curve is used instead.
  if (edge_curve_pole_range(block, surface, curve, udegen, vdegen, tol, &found, range) != 0) found = 0;
  double se[6];
  const double whole[2] = {0, 1};
  // The flag tells fractions of the curve's range (1) from its own parameters (0), and range holds
  // the latter, so the two must be switched together.
  if (eval_gco_curve(block, curve, 2, found ? range : whole, found ? 0 : 1, se) != 0) return -1;
  const double* s = se;
  const double* e = se + 3;

  double box[4];
  get_surface_extents(block, surface, &box[0], &box[1], &box[2], &box[3]);
  const double corner_uv[4] = {box[0], box[1], box[2], box[3]};
  double corners[6];
  if (eval_gco_surface(block, surface, 2, corner_uv, corners) != 0) return -1;
  const double* A = corners;
  const double* B = corners + 3;
  const bool As = distance(A, s) < tol, Ae = distance(A, e) < tol;
  const bool Bs = distance(B, s) < tol, Be = distance(B, e) < tol;
  if (!As && !Ae && !Bs && !Be) return -1;

  // (u, v) of a curve point, as the collapsed coordinate x and the other y.
  auto project = [&](const double* point, double xy[2]) {
    double record[9], uv[2] = {0, 0};
    if (surface_point_to_uv(point, block, surface, 0.01 * tol, 0, 1, record, uv) != 0) return false;
    xy[0] = uv[dir], xy[1] = uv[1 - dir];
    return true;
  };
  // At a pole every y gives the same point, so projecting an end that lies there says nothing
  // about the line's y. When both ends are poles, the curve's middle supplies it.
  auto middle = [&](double xy[2]) {
    const double half = 0.5;
    double m[3];
    return eval_gco_curve(block, curve, 1, &half, 1, m) == 0 && project(m, xy);
  };
  const double xmin = box[dir], xmax = box[dir + 2];
  double from = 0, to = 0, y = 0, ps[2], pe[2], pm[2];
  // The order of the branches matters: side to side comes first, because the one-ended cases below
  // would also match such a curve and then try to take y from an end that is itself a pole.
  if (low_side(code) && As && code == 3 && Be) {
    if (!middle(pm)) return -1;
    from = xmin, to = xmax, y = pm[1];
  } else if (low_side(code) && As) {
    // A curve with both ends at the same pole has no far end to take y from.
    if (Ae || !project(e, pe)) return -1;
    from = xmin, to = pe[0], y = pe[1];
    // The start is within tol of both corners here, so the two poles nearly coincide in space and
    // distance cannot tell them apart. The middle decides: with x from 0 to 10, an end at 4 and a
    // middle at 7, the curve comes down from 10.
    if (code == 3 && Bs) {
      if (!middle(pm)) return -1;
      if (pm[0] > pe[0]) from = xmax;
    }
  } else if (low_side(code) && Ae && code == 3 && Bs) {
    if (!middle(pm)) return -1;
    from = xmax, to = xmin, y = pm[1];
  } else if (low_side(code) && Ae) {
    if (!project(s, ps)) return -1;
    from = ps[0], to = xmin, y = ps[1];
    if (code == 3 && Be) {
      if (!middle(pm)) return -1;
      if (pm[0] > ps[0]) to = xmax;
    }
  } else if ((code == 2 || code == 3) && Bs) {
    if (Be || !project(e, pe)) return -1;
    from = xmax, to = pe[0], y = pe[1];
  } else if ((code == 2 || code == 3) && Be) {
    if (!project(s, ps)) return -1;
    from = ps[0], to = xmax, y = ps[1];
  } else {
    return -1;
  }

  // The line must follow the curve; a closed curve met backwards swaps its ends.
  const double fractions[11] = {0.02, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.98};
  std::vector<double> uv(22), points(33);
  for (int k = 0; k < 11; ++k) {
    const double x = from + fractions[k] * (to - from);
    uv[2 * k + dir] = x;
    uv[2 * k + 1 - dir] = y;
  }
  if (eval_gco_surface(block, surface, 11, uv.data(), points.data()) != 0) return -1;
  double previous = 0;
  int decreasing = 0;
  for (int k = 0; k < 11; ++k) {
    double foot[3], t = 0, d = 0;
    if (project_point_gco_curve(block, curve, &points[3 * k], foot, &t, &d) != 0 || d > tol) return -1;
    if (k > 0 && t < previous) ++decreasing;
    previous = t;
  }
  // Eleven samples give ten comparisons, so 10 means the parameter fell at every step.
  if (decreasing == 10) {
    int closed = 0;
    double curve_range[2];
    if (check_curve_closed(block, curve, &closed, curve_range) == 0 && closed == 1) std::swap(from, to);
  }
  const PCURVE* line = dir == 0 ? create_uv_line_pcurve(from, y, to, y, out)
                                : create_uv_line_pcurve(y, from, y, to, out);
  if (!line) return -1;
  // The end points come from the edge curve, not from the line, and are still in the curve's own
  // sense; the reversal below turns both together.
  std::copy(s, s + 3, ends);
  std::copy(e, e + 3, ends + 3);
  if (direction < 1) {
    reverse_pcurve(out);
    swap_ends(ends);
  }
  return 0;
}

int try_iso_line_pcurve(GCO_block_struct* block, int surface, int curve, const double* feet,
                        const double* uv, int count, double tol, PCURVE** out) {
  if (count < 2 || !feet || !uv || !out) return -1;
  const int L = count - 1;
  auto U = [&](int i) { return uv[2 * i]; };
  auto V = [&](int i) { return uv[2 * i + 1]; };
  bool constant_v_failed = false;
  if (std::fabs(U(0) - U(L)) < 1e-5) {
    if (std::fabs(U(0) - U(L)) > std::fabs(V(0) - V(L))) {
      // The run closes on itself.
      if (uv_run_to_v_iso_line(block, surface, curve, feet, uv, count, tol, out) == 0) return 0;
      constant_v_failed = true;
    }
    if (uv_run_to_u_iso_line(block, surface, curve, feet, uv, count, tol, out) == 0) return 0;
    // Constant v was already tried above, and the ends agree even better in v than in u, so going
    // on would only repeat that call further down.
    if (constant_v_failed) return -1;
  } else if (std::fabs(U(0) - U(1)) < 1e-5 || std::fabs(U(L - 1) - U(L)) < 1e-5) {
    // The ends differ in u, but two neighbours agree at one of them, and their value is the
    // candidate, the start being asked first. For u values 0.3, 0.3, 0.3, 0.9 the line is tried at
    // 0.3.
    const double w = std::fabs(U(0) - U(1)) < 1e-5 ? U(1) : U(L - 1);
    PCURVE* first = nullptr;
    double first_deviation = 0;
    if (uv_run_to_iso_line_pcurve(block, surface, feet, uv, count, 1, w, tol, &first,
                                  &first_deviation) == 0) {
      // When the ends lie farther apart in u than in v, a line at constant v is a rival. The
      // smaller deviation wins, a tie keeps constant u, and the loser is freed, as only one curve
      // passes to the caller.
      if (std::fabs(U(0) - U(L)) > std::fabs(V(0) - V(L))) {
        PCURVE* second = nullptr;
        double second_deviation = 0;
        if (uv_run_to_iso_line_pcurve(block, surface, feet, uv, count, 2, V(0), tol, &second,
                                      &second_deviation) == 0) {
          if (second_deviation < first_deviation) std::swap(first, second);
          free_pcurve(&second);
        }
      }
      *out = first;
      return 0;
    }
  }
  if (std::fabs(V(0) - V(L)) < 1e-5)
    return uv_run_to_v_iso_line(block, surface, curve, feet, uv, count, tol, out);
  // A failure is final here: the second-last sample is not tried once the first two agree in v.
  if (std::fabs(V(0) - V(1)) < 1e-5)
    return uv_run_to_iso_line(block, surface, feet, uv, count, 2, V(1), tol, out) == 0 ? 0 : -1;
  if (std::fabs(V(L - 1) - V(L)) < 1e-5)
    return uv_run_to_iso_line(block, surface, feet, uv, count, 2, V(L - 1), tol, out) == 0 ? 0 : -1;
  return -1;
}

void clip_break_values_to_trim(const double trim[2], int* count, double* b) {
  if (!trim || !count || !b || *count < 2) return;
  int n = *count;
  // An inner break closer than this to a trim value gives way to it, so no sliver interval is
  // left. With breaks 0, 1, 2, 3 and a trim from 1.5 to 2.5, the start step leaves 1.5, 2, 3 and
  // the end step 1.5, 2, 2.5.
  const double e = 1e-7 * (b[n - 1] - b[0]);
  const double t0 = trim[0], t1 = trim[1];
  if (t0 < b[0] + e && t1 > b[n - 1] - e) return;
  if (t0 > b[0] + e) {
    int i = 1;
    while (i < n && !(b[i] > t0 + e)) ++i;
    b[0] = t0;
    const int removed = i - 1;
    for (int k = i; k < n; ++k) b[k - removed] = b[k];
    n -= removed;
  }
  if (t1 < b[n - 1] - e) {
    int i = 1;
    while (i < n && !(b[i] > t1 - e)) ++i;
    if (i < n) {
      b[i] = t1;
      n = i + 1;
    }
  }
  *count = n;
}

namespace {

// The break values of the edge curve: a pcurve's distinct knots clipped to
// its trim range, else whole-number steps of its parameter range.  False
// when the curve has no range.
bool break_values(GCO_block_struct* block, int curve, std::vector<double>& values) {
  values.clear();
  if (const PCURVE* c = brep_record<PCURVE>(block, curve, GCO_PCURVE); c && c->knots) {
    // The knot list has no extra knot at either end: a cubic with 4 poles has 6 knots.
    const int n = c->npoints + c->degree - 1;
    if (n >= 2) {
      int count = 0;
      double* distinct = nullptr;
      get_distinct_knots(c->knots, n, c->degree, &count, &distinct);
      if (distinct && count >= 2) {
        if (c->trim_flag == 1) clip_break_values_to_trim(c->extents, &count, distinct);
        values.assign(distinct, distinct + count);
      }
      gco_free(distinct);
      if (values.size() >= 2) return true;
    }
  }
  // A string runs over its segment ends 0, 1 ... m - 1 (its own parameter
  // is the segment index and the fraction along it): each segment is an
  // interval.
  if (const auto* string = static_cast<const STRING*>(typed_record(block->gco_data, block->num_ents, curve, GCO_STRING));
      string && string->nsections >= 1 && string->sections && string->sections[0].npoints > 2) {
    for (int k = 0; k < string->sections[0].npoints; ++k) values.push_back(k);
    return true;
  }
  double c0 = 0, c1 = 0;
  if (get_curve_extents(block, curve, &c0, &c1) != 0) return false;
  // Unit steps over the range, at least one; a range of no finite size, or
  // of more steps than an int holds, takes at most 2^20.
  const double steps = c1 + 0.99999 - c0;
  // A range from 0 to 2.5 gives 3 steps of about 0.8333, and one from 0 to 2 gives 2. The 0.99999
  // rounds up, but an excess below 0.00001 adds no step.
  const int d = steps >= 1 ? static_cast<int>(std::min(steps, 1048576.0)) : 1;
  for (int k = 0; k <= d; ++k) values.push_back(c0 + k * (c1 - c0) / d);
  return true;
}

}  // namespace

int fit_edge_polyline_pcurve(GCO_block_struct* block, int surface, int curve, int direction,
                             double ends[6], PCURVE** out) {
  if (!out || !ends) return -1;
  int uclosed = 0, vclosed = 0, udegen = 0, vdegen = 0;
  double closed_box[4], box[4];
  if (check_surface_closed(block, surface, &uclosed, &vclosed, closed_box) != 0) return -1;
  std::copy(closed_box, closed_box + 4, box);
  get_gco_surface_uv_range(block, surface, &udegen, &vdegen, box);

  std::vector<double> breaks;
  if (!break_values(block, curve, breaks)) return -1;
  const int n = static_cast<int>(breaks.size());
  // Four samples for each interval and one for the last break: 3 breaks give 9. The limit on count
  // admits up to 8192 breaks.
  const int count = 4 * n - 3;
  if (count > 32767) return -1;
  std::vector<double> params;
  params.reserve(count);
  for (int k = 0; k + 1 < n; ++k)
    for (int j = 0; j < 4; ++j) params.push_back(breaks[k] + 0.25 * j * (breaks[k + 1] - breaks[k]));
  params.push_back(breaks[n - 1]);
  std::vector<double> samples(6 * count), points(3 * count), data(9 * count), uv(2 * count);
  if (eval_curve_points(block, curve, count, params.data(), 0, samples.data()) != 0) return -1;
  for (int i = 0; i < count; ++i) std::copy(&samples[6 * i], &samples[6 * i] + 3, &points[3 * i]);

  // The tolerance shrinks with small curves: a conic with hmajor 0.0005 is inverted to 5e-7
  // instead of 1e-6.
  double g = 0.000001;
  if (slot_type(block, curve) == GCO_CONIC)
    g = std::min(0.001 * static_cast<const CONIC*>(block->gco_data[curve].entity)->hmajor, g);
  else if (slot_type(block, curve) == GCO_STRING)
    g = std::min(0.001 * distance(&points[0], &points[3 * (count - 1)]), g);
  // A closed string (or an arc without radius) has no length to scale by:
  // an inversion to a tolerance of 0 never ends.
  if (!(g > 0)) g = 0.000001;
  if (project_points_to_surface(points.data(), count, block, surface, g, data.data(), uv.data()) != 0)
    return -1;
  // The samples become neighbouring poles of one polyline, so a seam jump has to go first: u
  // stepping from 6.2 to 0.1 on a period of 6.28 would draw a line back across the whole surface.
  if (uclosed == 1 || vclosed == 1) unwrap_periodic_uv(uv.data(), count, uclosed, vclosed, box);
  if ((udegen != 0 || vdegen != 0) &&
      settle_polyline_pole_ends(uv.data(), count, g, udegen, vdegen, box) != 0)
    return -1;

  std::vector<double> poles(4 * count), knots(count);
  for (int i = 0; i < count; ++i) {
    poles[4 * i] = uv[2 * i];
    poles[4 * i + 1] = uv[2 * i + 1];
    poles[4 * i + 2] = 0;
    poles[4 * i + 3] = 1;
    // Knot i belongs to sample i, so break k of the edge curve sits at parameter 4k. A degree-1
    // curve takes as many knots as poles.
    knots[i] = i;
  }
  const double origin[3] = {0, 0, 0}, extents[2] = {0, static_cast<double>(count - 1)};
  *out = create_pcurve(PCURVE_MODE_NURBS, 1, count, poles.data(), knots.data(), origin, 0, extents, 0, 0,
                       0, 1, 0);
  if (!*out) return -1;
  std::copy(&points[0], &points[3], ends);
  std::copy(&points[3 * (count - 1)], &points[3 * count], ends + 3);
  if (direction <= 0) {
    reverse_pcurve(out);
    swap_ends(ends);
  }
  return 0;
}
