/*
 * Decides whether an edge is worth cutting at a given parameter and keeps the (u, v) curves of
 * closed surfaces tidy around such cuts. A cut too near an end is turned down, and the
 * neighbouring curves of the loop are joined at the cut point instead, unless the piece cut off
 * shrinks to a point in space. Other functions pull a cut point onto the low, middle or high line
 * and bring the two uses left by a cut back into the surface's box. Curves are changed in place
 * inside the face record, so pointers taken before a trim should be fetched again.
 */
#include "geometry/brep/splits/closed_surface_splits.h"

#include <cmath>

#include "gco/model/block_references.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

double knot_range(const PCURVE* c) {
  if (c == nullptr || c->knots == nullptr || c->npoints < 1) return 0;
  // The knot vector has npoints + degree - 1 entries, without the extra knot at each end: 4 poles
  // of degree 3 have 6 knots, the last at index 5.
  return c->knots[c->npoints + c->degree - 2] - c->knots[0];
}

// Trims the curve to start (end 0) or end (end 1) at t.
void trim_curve_end(PCURVE** c, int end, double t) {
  double s = 0, e = 0;
  // Both extents are read first, so that the end not being trimmed keeps its value.
  get_pcurve_extents(*c, &s, &e);
  (*c)->trim_flag = 1;
  (*c)->extents[0] = end == 0 ? t : s;
  (*c)->extents[1] = end == 0 ? e : t;
  trim_pcurve_entity(c);
}

double distance3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The curve's poles moved by `shift` in coordinate `axis`.
void shift_poles(PCURVE* c, int axis, double shift) {
  for (int i = 0; i < c->npoints; ++i) c->poles[i][axis] += shift;
  free_pcurve_cache(&c->cache);
}

// The period shift that brings the curve's coordinate `axis` back onto the
// box [low, high]: 0 when a pole lies strictly inside.
double period_shift(const PCURVE* c, int axis, double low, double high) {
  // One pole strictly inside is enough to leave the curve alone, and so is a curve lying wholly on
  // a box line. For a box from 0 to 10, poles from -3 to -1 give a shift of +10 and poles from 11
  // to 12 one of -10; the move is by a single period.
  const double period = high - low;
  const double e = 2.5e-6 * period;
  bool below = false, above = false;
  for (int i = 0; i < c->npoints; ++i) {
    const double q = c->poles[i][axis] + c->origin[axis];
    if (q > low + e && q < high - e) return 0;
    if (q < low - e) below = true;
    if (q > high + e) above = true;
  }
  if (below) return period;
  if (above) return -period;
  return 0;
}

}  // namespace

// Five evenly spaced points are evaluated and compared in space with the first. The inner ones
// matter because a closed curve also has coinciding ends. The curve can be long in (u, v) and
// still be degenerate, as along the pole of a sphere. Returns 1 when degenerate, 0 when not, -1
// when an evaluation fails.
int is_degenerate_curve_span(GCO_block_struct* block, int surface_id, PCURVE* curve, double t0,
                             double t1, double tol) {
  if (curve == nullptr) return -1;
  double params[5], uvw[15], uv[10], pts[15];
  for (int i = 0; i < 5; ++i) params[i] = t0 + i * (t1 - t0) / 4;
  if (eval_pcurve(curve, 5, params, 0, uvw) != 0) return -1;
  for (int i = 0; i < 5; ++i) {
    uv[2 * i] = uvw[3 * i];
    uv[2 * i + 1] = uvw[3 * i + 1];
  }
  if (eval_gco_surface(block, surface_id, 5, uv, pts) != 0) return -1;
  for (int i = 4; i >= 1; --i)
    if (distance3(pts, pts + 3 * i) > tol) return 0;
  return 1;
}

int is_degenerate_edge_curve(GCO_block_struct* block, int surface_id, PCURVE* curve, double tol) {
  if (curve == nullptr) return -1;
  double s = 0, e = 0;
  get_pcurve_extents(curve, &s, &e);
  return is_degenerate_curve_span(block, surface_id, curve, s, e, tol);
}

// Returns 1 when the edge is to be split, 0 when it is not, in which case the loop has been joined
// at p, and -1 on failure. a is the parameter on the face's edge curve k, b the one on the curve
// g; g below 0 means there is no such curve.
int check_edge_split_param(GCO_block_struct* block, int face, int domain, int k, double a, int g,
                           double b, double tol, const double p[3]) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (f == nullptr || domain < 0 || domain >= f->ndom) return -1;
  const int total = sum_counts(f->nedges, f->ndom);
  if (k < 0 || k >= total) return -1;
  int result = 1;
  double s = 0, e = 0, m = 0;
  if (g >= 0) {
    if (PCURVE* gc = brep_record<PCURVE>(block, g, GCO_PCURVE)) {
      get_pcurve_extents(gc, &s, &e);
      // Within d of an end the cut is at the end; from d to 100 d the case is open and marked 2,
      // to be settled by distance in space. A knot range of 10 gives limits of 0.00001 and 0.001.
      const double d = 1e-6 * knot_range(gc);
      const double l = std::fabs(b - s), r = std::fabs(b - e);
      if (l < d || r < d) {
        result = 0;
      } else if (l < 100 * d || r < 100 * d) {
        m = l < 100 * d ? s : e;
        result = 2;
      }
    } else if (get_curve_extents(block, g, &s, &e) != 0) {
      return -1;
    }
    if (b < s || b > e) return -1;
  }
  // This second test runs on the edge curve and can overwrite what the curve g gave.
  PCURVE* c = f->edgecurve[k];
  const bool forward = f->direction[k] >= 1;
  double cs = 0, ce = 0, d = 0;
  if (c != nullptr) {
    get_pcurve_extents(c, &cs, &ce);
    d = 1e-6 * knot_range(c);
    const double l = std::fabs(a - cs), r = std::fabs(a - ce);
    if (l < d || r < d) {
      result = 0;
    } else if (l < 100 * d || r < 100 * d) {
      const bool at_start = l < 100 * d;
      if (g >= 0) {
        // The start of the edge curve matches the start of g when the use runs forward, and the
        // end of g when it runs backward.
        m = at_start == forward ? s : e;
        result = 2;
      }
    }
  }
  if (result == 2) {
    double pm[3], pb[3];
    if (eval_gco_curve(block, g, 1, &m, 0, pm) != 0 || eval_gco_curve(block, g, 1, &b, 0, pb) != 0) return -1;
    result = distance3(pm, pb) < 2.2 * tol ? 0 : 1;
  }
  if (result == 1) return 1;
  if (c == nullptr) return 0;
  if (degenerate_split_mode != 0) {
    const double dtol = run_settings.units > 1e-4 ? 0.01 / run_settings.units : 0.01;
    // The edge curve end that meets the geometry end nearer to b.
    const bool near_start = g >= 0 ? std::fabs(b - s) <= std::fabs(b - e)
                                   : (std::fabs(a - cs) <= std::fabs(a - ce)) == forward;
    // Picks the short piece that the cut would take off, from the split to the nearer end. Near
    // the start of a forward use it runs from cs to a. If that piece is a single point in space,
    // the split is made after all.
    const bool upper = near_start ? !forward : forward;
    const double t0 = upper ? a : cs, t1 = upper ? ce : a;
    if (is_degenerate_curve_span(block, f->surfid, c, t0, t1, dtol) == 1) return 1;
  }
  // No split: the loop is joined at the split point.
  int first = 0;
  for (int j = 0; j < domain; ++j) first += f->nedges[j];
  const int count = f->nedges[domain];
  const bool at_start = std::fabs(a - ce) > std::fabs(a - cs);
  int neighbour = 0;
  if (at_start) {
    // Neighbours wrap round inside the domain, so the first use is preceded by the domain's last
    // one.
    neighbour = k == first ? first + count - 1 : k - 1;
    if (std::fabs(a - cs) > d) trim_curve_end(&f->edgecurve[k], 0, a);
    set_pcurve_end(f->edgecurve[k], 0, p);
  } else {
    neighbour = k == first + count - 1 ? first : k + 1;
    if (std::fabs(a - ce) > d) trim_curve_end(&f->edgecurve[k], 1, a);
    set_pcurve_end(f->edgecurve[k], 1, p);
  }
  // A loop of one edge is its own neighbour, and its other end stays as it is.
  if (neighbour == k || f->edgecurve[neighbour] == nullptr) return 0;
  // A reference to the record's own pointer, so that a curve replaced by the trim lands in the
  // face.
  PCURVE*& n = f->edgecurve[neighbour];
  double ns = 0, ne = 0;
  get_pcurve_extents(n, &ns, &ne);
  const double dn = 1e-6 * knot_range(n);
  double foot[3], q = 0, dist = 0;
  if (project_point_to_pcurve_near(n, p, dn / 100, foot, &q, &dist) == 0) {
    if (at_start) {
      const double r = std::fabs(q - ne);
      // The neighbour is cut back to the foot of p only if that takes off a small part. On a curve
      // from 0 to 10 a foot at 9.5 is used (0.5 is below 0.95), one at 9 is not.
      if (dn < r && r < 0.1 * std::fabs(q - ns)) trim_curve_end(&n, 1, q);
    } else {
      const double l = std::fabs(q - ns);
      if (dn < l && l < 0.1 * std::fabs(q - ne)) trim_curve_end(&n, 0, q);
    }
  }
  set_pcurve_end(n, at_start ? 1 : 0, p);
  return 0;
}

int shift_split_edge_curves(GCO_block_struct* block, int face, int k) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  int uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0};
  if (f == nullptr || check_surface_closed(block, f->surfid, &uclosed, &vclosed, box) != 0) {
    log_error(own_text, "Error in check for closed surface for edge split\n");
    return -1;
  }
  if (uclosed != 1 && vclosed != 1) return 0;
  const int total = sum_counts(f->nedges, f->ndom);
  // A cut leaves its two pieces at uses k and k + 1; an index outside the face is skipped.
  for (int use = k; use <= k + 1; ++use) {
    if (use < 0 || use >= total) continue;
    PCURVE* c = f->edgecurve[use];
    if (c == nullptr || c->poles == nullptr) continue;
    for (int axis = 0; axis < 2; ++axis) {
      if ((axis == 0 ? uclosed : vclosed) != 1) continue;
      const double shift = period_shift(c, axis, box[axis], box[axis + 2]);
      if (shift != 0) shift_poles(c, axis, shift);
    }
  }
  return 0;
}

double snap_uv_to_line(double point[6], int direction, const Split_lines lines) {
  const int i = direction == 2 ? 1 : 0;
  // Only the coordinate across the lines is changed. With lines from 0 to 10, a point within
  // 0.0001 of one is moved onto it.
  const double e = 1e-5 * (lines[2][i] - lines[0][i]);
  const double d0 = std::fabs(point[i] - lines[0][i]);
  if (d0 < e) {
    point[i] = lines[0][i];
    return d0;
  }
  const double d1 = std::fabs(point[i] - lines[1][i]);
  if (d1 < e)
    point[i] = lines[1][i];
  else if (std::fabs(point[i] - lines[2][i]) < e)
    point[i] = lines[2][i];
  return d1;
}

void snap_split_point_to_line(PCURVE* curve, double* t, double point[6], int direction,
                              const Split_lines lines) {
  const int i = direction == 2 ? 1 : 0, o = 1 - i;
  const double extent = lines[2][i] - lines[0][i];
  const double e = 5e-6 * extent;
  // A point already on a line is just rounded onto it, and the parameter stays.
  for (int l = 0; l < 3; ++l)
    if (std::fabs(point[i] - lines[l][i]) < e) {
      point[i] = lines[l][i];
      return;
    }
  int line = -1;
  for (int l = 0; l < 3 && line < 0; ++l)
    if (std::fabs(point[i] - lines[l][i]) < 0.1 * extent) line = l;
  if (line < 0 || curve == nullptr) return;
  const double target = lines[line][i];
  const double du = point[3 + i], dv = point[3 + o];
  // A curve that runs almost along the line, or does not move across it, gives no usable step
  // towards it.
  if (std::fabs(dv) > 100 * std::fabs(du) || du == 0) return;
  const double start = std::fabs(point[i] - target);
  // Newton's step from the derivative: at 4.8 with target 5 and a derivative of 2, the parameter
  // grows by 0.1.
  double current = *t + (target - point[i]) / du;
  double out[6];
  for (int iteration = 1; iteration <= 5; ++iteration) {
    if (eval_pcurve_points(curve, 1, &current, 0, out) != 0) return;
    const double gap = std::fabs(out[i] - target);
    if (gap < e) {
      *t = current;
      point[0] = out[0];
      point[1] = out[1];
      return;
    }
    // A step that brought no gain, or a derivative near zero, sends the search halfway back to the
    // starting parameter.
    const double next = gap < start && std::fabs(out[3 + i]) > 1e-5 ? current + (target - out[i]) / out[3 + i]
                                                                    : 0.5 * (current + *t);
    if (iteration == 5) {
      // After the fifth try the result is taken only if it came nearer to the line; otherwise
      // parameter and point keep the values passed in.
      if (gap < start) {
        *t = next;
        point[0] = out[0];
        point[1] = out[1];
      }
      return;
    }
    current = next;
  }
}
