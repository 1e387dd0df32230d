// Iso-line cuts of a face's edge curves: crossing parameters from the
// Bezier form of each curve, trimmed at the curve's ends and filtered where
// the curve runs along the line, and the edge use, edge, 3D curve and
// partner use cut at each of them.
#include "geometry/brep/splits/iso_edge_splits.h"

#include <algorithm>
#include <cmath>

#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/closed_surface_splits.h"
#include "geometry/brep/curves/curve_param_splits.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/splits/edge_splits.h"
#include "geometry/brep/curves/face_edge_points.h"
#include "geometry/brep/splits/iso_splits.h"
#include "geometry/brep/splits/split_rollback.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The coordinate that is constant on the line: v for type 2, u otherwise. The index 1 minus this
// value is the coordinate that runs along the line.
int line_axis(int type) { return type == 2 ? 1 : 0; }

// The knot array is taken to hold npoints + degree - 1 values: with 4 points and degree 3, the
// last knot is at index 5. A missing curve or knot vector gives 0.
double knot_span(const PCURVE* c) {
  if (!c || !c->knots || c->npoints + c->degree - 1 < 1) return 0;
  return c->knots[c->npoints + c->degree - 2] - c->knots[0];
}

// The first use index of a domain.
int domain_start(const FACE* f, int domain) {
  // Uses of all domains are numbered in one sequence. With 4 and 3 uses in two domains, domain 1
  // starts at index 4.
  int first = 0;
  for (int j = 0; j < domain; ++j) first += f->nedges[j];
  return first;
}

// The domain of use `use` of the face, or -1.
int domain_of_use(const FACE* f, int use) {
  // With 4 and 3 uses, use 5 is in domain 1 and use 7 is past the end. A negative use is not
  // caught: it counts as domain 0 if there is one.
  int first = 0;
  for (int j = 0; j < f->ndom; ++j) {
    if (use < first + f->nedges[j]) return j;
    first += f->nedges[j];
  }
  return -1;
}

// The side of a line coordinate against the line: -1 below, 1 above, 0 on it
// within the band.
int side_of(double c, double x, double band) { return c < x - band ? -1 : c > x + band ? 1 : 0; }

// Takes the bounds in either order; a value equal to one of them is not between them.
bool strictly_between(double x, double a, double b) { return (a < x && x < b) || (b < x && x < a); }

// Compares with the last entry only. That is enough for a joint reported twice in a row, as the
// end of one segment and the start of the next.
void add_param(std::vector<double>& list, double t) {
  if (!list.empty() && std::fabs(list.back() - t) < 1e-8) return;
  list.push_back(t);
}

// The crossing parameters of the curve from its Bezier form; false when the
// form cannot be had.
bool crossing_params(const PCURVE* curve, int type, double x, double w, std::vector<double>& list, double* s0,
                     double* s_end) {
  // ctrl holds 3 numbers for each control point and d + 1 points for each segment, and s the nseg
  // + 1 segment bounds. The function looks for crossings inside segments and at joints first, and
  // falls back on a coarser look at the joints only if the list is still empty.
  std::vector<double> ctrl, s;
  int nseg = 0, d = 0;
  if (pcurve_bezier_segments(curve, ctrl, s, &nseg, &d) != 0 || nseg < 1 || d < 1) return false;
  *s0 = s[0];
  *s_end = s[nseg];
  const int ax = line_axis(type);
  // Returns a reference on purpose: the joint tests below write x into ctrl, and the root search
  // reads the same array.
  auto c = [&](int m, int i) -> double& { return ctrl[static_cast<size_t>(3 * (m * (d + 1) + i) + ax)]; };
  // sigma is the side of the line the curve was last known to be on, 0 while unknown. touch says
  // that the curve has come into the band without the outcome being settled, and tstar is the
  // parameter kept for a crossing there.
  int sigma = std::fabs(c(0, 0) - x) < w ? 0 : c(0, 0) < x ? -1 : 1;
  int touch = 0;
  double tstar = s[0];
  for (int m = 0; m < nseg; ++m) {
    const size_t before = list.size();
    if (touch == 0) {
      for (int i = 0; i <= d; ++i)
        if (std::fabs(c(m, i) - x) < w) {
          // The position is that of the control point within the segment: the second point of a
          // cubic over 0 to 3 gives 1. It is an estimate, used only if the curve later turns out
          // to have changed sides.
          tstar = s[m] + (s[m + 1] - s[m]) * i / d;
          touch = 1;
          break;
        }
    }
    // A joint in the band is a crossing if the control points before and after it lie on opposite
    // sides. Its coordinate is then set to exactly x. For degree 3 and up, the fourth point is
    // tried as well, for a curve whose nearer point lies on the line.
    if (m > 0 && std::fabs(c(m, 0) - x) < w) {
      const double prev = c(m - 1, d - 1);
      if (strictly_between(x, prev, c(m, 1)) || (d >= 3 && strictly_between(x, prev, c(m, 3)))) {
        add_param(list, s[m]);
        c(m, 0) = x;
      }
    }
    // The same test at the far end of the segment. The next segment may report this joint again,
    // and add_param drops the repeat. The side is updated at once, since the curve is now known to
    // leave towards `next`.
    if (m < nseg - 1 && std::fabs(c(m, d) - x) < w) {
      const double next = c(m + 1, 1);
      if (strictly_between(x, c(m, d - 1), next) || (d >= 3 && strictly_between(x, c(m, d - 3), next))) {
        add_param(list, s[m + 1]);
        c(m, d) = x;
        touch = 0;
        sigma = next > x ? 1 : -1;
      }
    }
    std::vector<double> found;
    const double* segment = &ctrl[static_cast<size_t>(3 * m * (d + 1))];
    find_iso_crossing_params(segment, nullptr, d, 0, x, w, type, found);
    const double rise = std::fabs(c(m, d) - c(m, 0));
    // The ends lie on opposite sides and yet no root was reported, so the band may be too wide for
    // such a flat segment. It is narrowed to a twentieth of the rise: from -0.05 to 0.05 with w =
    // 0.01, the second search uses 0.005.
    if (found.empty() && (c(m, 0) - x) * (c(m, d) - x) < 0 && 0.05 * rise < w)
      find_iso_crossing_params(segment, nullptr, d, 0, x, 0.05 * rise, type, found);
    // The roots are fractions of the segment and are mapped to the curve's parameter: 0.5 in a
    // segment from 2 to 4 becomes 3.
    for (double p : found) list.push_back(s[m] + (s[m + 1] - s[m]) * p);
    // A segment that gave a crossing needs no more; the touch logic below is for segments without
    // one.
    if (list.size() != before) continue;
    const int end_side = side_of(c(m, d), x, w);
    // The curve touched the line earlier and now ends beyond it on the other side, so it must have
    // crossed; the stored touch parameter stands for the crossing.
    if (end_side != 0 && sigma != 0 && end_side == -sigma && touch == 1) {
      list.push_back(tstar);
      sigma = end_side;
      touch = 0;
      continue;
    }
    // A segment that ends in the band either starts a touch or, if one is already pending, settles
    // the side by a much finer margin of w / 100000.
    if (std::fabs(c(m, d) - x) < w) {
      if (touch == 0) {
        tstar = s[m + 1];
        touch = 1;
      } else if (c(m, d) < x - 1e-5 * w) {
        sigma = -1;
        touch = 0;
      } else if (c(m, d) > x + 1e-5 * w) {
        sigma = 1;
        touch = 0;
      }
    }
  }
  if (!list.empty()) return true;

  // No crossing found segment by segment: the curve ends or touches on the
  // line at segment joints.
  const double first = c(0, 0), last = c(nseg - 1, d);
  const double near = 0.1 * w;
  int start = -1;
  // The curve as a whole changes sides, so joints within a tenth of the band are taken as the
  // crossings. With w = 0.1, a joint has to lie within 0.01 of x.
  if (strictly_between(x, first, last) && std::fabs(first - x) > w && std::fabs(last - x) > w && nseg > 1) {
    for (int l = 1; l < nseg; ++l)
      if (std::fabs(c(l, 0) - x) < near) list.push_back(s[l]);
    return true;
  }
  // A curve that starts on the line has no side yet. It takes that of the first control point off
  // the line, looked for from the second segment on. With one segment only, or with all later
  // points on the line, there is no crossing, which is still a success.
  if (std::fabs(first - x) < near) {
    tstar = s[0];
    touch = 1;
    if (nseg == 1) return true;
    sigma = 0;
    for (int l = 1; l < nseg && sigma == 0; ++l)
      for (int i = 0; i <= d; ++i)
        if (c(l, i) != x) {
          sigma = c(l, i) < x ? -1 : 1;
          start = l;
          break;
        }
    if (start < 0) return true;
  } else {
    sigma = first < x ? -1 : 1;
    for (int l = 1; l < nseg; ++l)
      if (std::fabs(c(l, 0) - x) < near) {
        start = l;
        tstar = s[l];
        touch = 1;
        break;
      }
    if (start < 0) return true;
  }
  // Second walk, from the segment where the side or the touch was settled. A control point beyond
  // the band on the other side turns the pending touch into a crossing, and a later joint near the
  // line can start a new one.
  for (int l = start; l < nseg; ++l) {
    for (int i = 0; i <= d; ++i) {
      const int k = side_of(c(l, i), x, w);
      if (k != 0 && k == -sigma && touch == 1) {
        list.push_back(tstar);
        touch = 0;
        sigma = k;
      }
    }
    if (std::fabs(c(l, 0) - x) < near && touch == 0) {
      tstar = s[l];
      touch = 1;
    }
  }
  return true;
}

// The partner use of edge `edge` for use `use` of face `face`: in another
// face its first use of the edge, in the face itself a use of the edge at
// another index than `use` and `skip`.  False when there is none.
bool find_partner(GCO_block_struct* block, int face, int edge, int use, int skip, int* partner_face,
                  int* partner_use) {
  // If both face ids of the edge are this face, as on a seam, `other` is the face itself, and the
  // two uses to leave out are skipped below.
  EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e || e->nface != 2) return false;
  const int other = e->faceid[0] == face ? e->faceid[1] : e->faceid[0];
  FACE* f = brep_record<FACE>(block, other, GCO_FACE);
  if (!f) return false;
  const int total = sum_counts(f->nedges, f->ndom);
  for (int k = 0; k < total; ++k) {
    if (f->edgeptr[k] != edge) continue;
    if (other == face && (k == use || k == skip)) continue;
    *partner_face = other;
    *partner_use = k;
    return true;
  }
  return false;
}

// The surface point of (u, v); false when it cannot be evaluated.
bool surface_point(GCO_block_struct* block, int surface, double u, double v, double out[3]) {
  const double uv[2] = {u, v};
  return eval_gco_surface(block, surface, 1, uv, out) == 0;
}

double distance3(const double a[3], const double b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The 3D tolerance of a split falling on an end of the edge: 0.001 mm.
double end_tolerance() { return run_settings.units > 1e-4 ? 0.001 / run_settings.units : 0.001; }

}  // namespace

// Leaves a sorted list without the crossings that fall on the curve's ends, which would cut off
// empty pieces; there the curve's end is moved onto the line instead. The list must be ascending,
// because split_edge_use_at_params works through it from the back.
void trim_iso_split_params(std::vector<double>& params, double a, double b, int type, double x, PCURVE** curve,
                           PCURVE* previous, PCURVE* next) {
  std::sort(params.begin(), params.end());
  // A parameter counts as an end, or as a repeat of the one before it, within 5e-6 of the range:
  // for a range from 0 to 10 that is 0.00005. The range must run upwards, or g is negative and
  // nothing matches.
  const double g = 5e-6 * (b - a);
  const int ax = line_axis(type);
  std::vector<double> kept;
  for (double t : params) {
    const bool at_start = std::fabs(t - a) < g, at_end = std::fabs(t - b) < g;
    if ((at_start || at_end) && curve && *curve) {
      const double limit = 1e-6 * knot_span(*curve);
      // Very close to the end, moving the end point is enough. Only a larger offset, still within
      // g, makes the curve be trimmed to the crossing.
      if (std::fabs(t - (at_start ? a : b)) > limit) {
        (*curve)->trim_flag = 1;
        double s0 = 0, s1 = 0;
        get_pcurve_extents(*curve, &s0, &s1);
        (*curve)->extents[0] = at_start ? t : s0;
        (*curve)->extents[1] = at_start ? s1 : t;
        trim_pcurve_entity(curve);
      }
      double uv[2] = {0, 0};
      if (uv_curve_end(*curve, at_end, uv)) {
        double point[3] = {uv[0], uv[1], 0};
        // Only the line's own coordinate is replaced, so the end moves onto the line and keeps its
        // position along it.
        point[ax] = x;
        set_pcurve_end(*curve, at_end ? 1 : 0, point);
        PCURVE* neighbour = at_end ? next : previous;
        // The neighbour's adjoining end gets the same point, or the loop would open at this joint.
        // In a loop of one use the neighbour is the curve itself and is left out.
        if (neighbour && neighbour != *curve) set_pcurve_end(neighbour, at_end ? 0 : 1, point);
      }
      continue;
    }
    if (!kept.empty() && std::fabs(t - kept.back()) < g) continue;
    kept.push_back(t);
  }
  params = kept;
}

// Looks at neighbouring crossings in pairs. Where the curve only runs along the line between them,
// the first of the pair is dropped unless the direction of the stretch speaks for keeping it. The
// last parameter is never removed, so the list does not become empty.
int filter_iso_split_params(GCO_block_struct* block, int face, int use, int type, double x, double tol,
                            std::vector<double>& params) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || params.size() < 2 || use < 0 || use >= sum_counts(f->nedges, f->ndom) || f->edgeptr[use] <= 0)
    return 0;
  EDGE* e = brep_record<EDGE>(block, f->edgeptr[use], GCO_EDGE);
  PCURVE* c = f->edgecurve[use];
  if (!e || !c) return 0;
  const int ax = line_axis(type);
  const int g = e->curvid;
  double start[2] = {0, 0};
  if (!uv_curve_end(c, false, start)) return -1;
  // The side on which the curve begins decides, together with the direction, which stretches keep
  // both cuts. It is 0 if the start is in the band, and then no stretch along the line does.
  const int s0 = side_of(start[ax], x, tol);
  auto uv_at = [&](double t, double out[3]) { return eval_pcurve(c, 1, &t, 0, out) == 0; };
  auto distance_to_curve = [&](const double p[3], double tolerance, double* d) {
    double foot[3] = {0, 0, 0}, param = 0;
    return project_point_gco_curve_tol(block, g, p, tolerance, foot, &param, d) == 0;
  };
  size_t a = 0;
  while (a + 1 < params.size()) {
    const double pa = params[a], pb = params[a + 1];
    double uva[3] = {0, 0, 0}, uvb[3] = {0, 0, 0}, sa[3] = {0, 0, 0}, sb[3] = {0, 0, 0}, da = 0, db = 0;
    if (!uv_at(pb, uvb) || !uv_at(pa, uva) || !surface_point(block, f->surfid, uvb[0], uvb[1], sb) ||
        !surface_point(block, f->surfid, uva[0], uva[1], sa) || !distance_to_curve(sb, 1e-6, &db) ||
        !distance_to_curve(sa, 1e-6, &da))
      return -1;
    bool leaves = false;
    double quarter[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    // Samples at a quarter, a half and three quarters of the stretch are compared with the points
    // on the line at the same position along it. One sample clearly off the line is enough to keep
    // the first cut.
    for (int k = 1; k <= 3 && !leaves; ++k) {
      const double t = pa + k * (pb - pa) / 4;
      double uv[3] = {0, 0, 0}, on[3] = {0, 0, 0}, ak[3] = {0, 0, 0}, bk[3] = {0, 0, 0}, dk = 0;
      if (!uv_at(t, uv)) return -1;
      std::copy(uv, uv + 3, quarter[k - 1]);
      on[0] = uv[0];
      on[1] = uv[1];
      on[ax] = x;
      if (!surface_point(block, f->surfid, uv[0], uv[1], ak) || !surface_point(block, f->surfid, on[0], on[1], bk) ||
          !distance_to_curve(ak, std::max(1e-6, 0.05 * (da + db)), &dk))
        return -1;
      const double gap = distance3(ak, bk);
      // The curve has left the line only if all three hold: the gap on the surface exceeds the
      // curve's own distance from the 3D edge curve, it is over 1e-5, and the parameter distance
      // is over tol. A gap no larger than the edge's own inaccuracy proves nothing.
      if (gap > dk && gap > 1e-5 && std::fabs(uv[ax] - x) > tol) leaves = true;
    }
    if (leaves) {
      ++a;
      continue;
    }
    // Along the line: the sense of the stretch against the side the curve
    // started on.
    const double along = quarter[2][1 - ax] - quarter[0][1 - ax];
    bool keep = false;
    if (s0 != 0) {
      // For type 1, a curve that began above x and runs along the line with rising v keeps both
      // cuts, and so does one that began below and does not rise. For type 2 the signs are
      // swapped, as the roles of u and v are.
      if (type == 1)
        keep = (along > 0 && s0 == 1) || (!(along > 0) && s0 == -1);
      else
        keep = (along > 0 && s0 == -1) || (!(along > 0) && s0 == 1);
    }
    if (keep) {
      ++a;
      continue;
    }
    // The index stays put after the removal, so the former second parameter becomes the first of
    // the next pair.
    params.erase(params.begin() + static_cast<long>(a));
  }
  return 0;
}

// Takes the parameters from the highest down. After each cut the lower piece stays at `use`, and
// the cuts still to come all lie on it. Each round finds the split point, cuts this face's curve,
// then the 3D curve, the partner's use and last the edge itself.
int split_edge_use_at_params(GCO_block_struct* block, int face, const std::vector<double>& params_in, int domain,
                             int use, int type, double x, int* added) {
  if (added) *added = 0;
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || use < 0 || use >= sum_counts(f->nedges, f->ndom) || domain < 0 || domain >= f->ndom) return -1;
  const int ax = line_axis(type);
  const int edge = f->edgeptr[use];
  EDGE* e0 = edge > 0 ? brep_record<EDGE>(block, edge, GCO_EDGE) : nullptr;
  // These are the existing records a split may change: the face, the edge with its curve and
  // vertices, and the edge's faces. They must be saved before the first change, since `fail`
  // restores the block from this snapshot.
  std::vector<int> touched{face};
  if (e0) {
    touched.insert(touched.end(), {edge, e0->curvid, e0->vertid[0], e0->vertid[1]});
    for (int k = 0; k < e0->nface && k < 2; ++k) touched.push_back(e0->faceid[k]);
  }
  Slot_snapshot snapshot;
  if (take_slot_snapshot(block, touched, snapshot) != 0) {
    log_error("Failure in splitting of face edge\n");
    return -1;
  }
  auto fail = [&](const char* message) {
    log_error(own_text, message);
    restore_slot_snapshot(block, snapshot);
    if (added) *added = 0;
    return -1;
  };

  // A working copy, because the parameters still to come are shifted after each cut.
  std::vector<double> params = params_in;
  int count = 0;
  for (size_t n = params.size(); n-- > 0;) {
    f = brep_record<FACE>(block, face, GCO_FACE);
    PCURVE* c = f->edgecurve[use];
    const double t = params[n];
    double range0 = 0, range1 = 0;
    if (c) get_pcurve_extents(c, &range0, &range1);
    (void)range1;

    double point[3] = {0, 0, 0};
    if (c) {
      double pd[6] = {0, 0, 0, 0, 0, 0};
      if (eval_pcurve_points(c, 1, &t, 0, pd) != 0) return fail("Error in evaluation of edge curve split point\n");
      point[0] = pd[0];
      point[1] = pd[1];
    }
    // The evaluated point is put exactly on the line, so that the pieces of different edges cut at
    // the same line agree in this coordinate.
    point[ax] = x;
    point[2] = 0;

    EDGE* e = edge > 0 ? brep_record<EDGE>(block, edge, GCO_EDGE) : nullptr;
    double vertex[3] = {0, 0, 0};
    double cparam = 0;
    int geometry = -1;
    if (e) {
      geometry = e->curvid;
      double s[3] = {0, 0, 0};
      if (!surface_point(block, f->surfid, point[0], point[1], s))
        return fail("Error in evaluation of edge curve surface point\n");
      double foot[3] = {0, 0, 0}, dist = 0;
      if (project_point_gco_curve_tol(block, geometry, s, 1e-9, foot, &cparam, &dist) != 0)
        return fail("Error in evaluation of geometry curve split point\n");
      std::copy(s, s + 3, vertex);
      PSURFACE* ps = brep_record<PSURFACE>(block, f->surfid, GCO_PSURFACE);
      double ev[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
      const double uv[2] = {point[0], point[1]};
      // If the surface point is off the 3D curve, the split point is moved along the line towards
      // the curve. Where the surface has no usable normal there, the foot on the curve becomes the
      // vertex.
      if (dist > 1e-9 && ps && eval_psurface_points(ps, 1, uv, ev) == 0) {
        double normal[3] = {0, 0, 0};
        if (cross_product_tol(ev + 3, ev + 6, normal, 1e-7) != 0) {
          std::copy(foot, foot + 3, vertex);
        } else {
          const double* dline = type == 1 ? ev + 6 : ev + 3;
          double r[3] = {foot[0] - s[0], foot[1] - s[1], foot[2] - s[2]};
          const double rn = r[0] * normal[0] + r[1] * normal[1] + r[2] * normal[2];
          for (int i = 0; i < 3; ++i) r[i] -= rn * normal[i];
          const double rd = r[0] * dline[0] + r[1] * dline[1] + r[2] * dline[2];
          const double dd = dline[0] * dline[0] + dline[1] * dline[1] + dline[2] * dline[2];
          // g is the step along the line in parameter units, the offset r projected onto the
          // line's derivative. With a derivative of length 2 and an offset of 0.01 along it, g is
          // 0.005. A vanishing derivative or a step longer than 10 gives 0, which means no move.
          const double g = dd < 1e-11 || dd < 0.1 * std::fabs(rd) ? 0 : rd / dd;
          const double moved[3] = {s[0] + g * dline[0], s[1] + g * dline[1], s[2] + g * dline[2]};
          double foot2[3] = {0, 0, 0}, c2 = 0, d2 = 0;
          // The step is a linear estimate, so it is taken only if the moved point really lies
          // nearer to the curve. Vertex, curve parameter and (u, v) point then change together and
          // stay in agreement.
          if (g != 0 && project_point_gco_curve_tol(block, geometry, moved, 1e-9, foot2, &c2, &d2) == 0 && d2 < dist) {
            std::copy(moved, moved + 3, vertex);
            cparam = c2;
            point[1 - ax] += g;
          }
        }
      }
    }

    const int check = check_edge_split_param(block, face, domain, use, t, geometry, cparam, end_tolerance(), point);
    if (check < 0) return fail("Failure in edge split parameter check\n");
    // A cut or trimmed (u, v) curve begins its knots at 0 again: the
    // parameters still to come move with it.
    auto follow_own_curve = [&]() {
      FACE* now = brep_record<FACE>(block, face, GCO_FACE);
      if (!c || !now || !now->edgecurve[use]) return;
      double start = 0, end = 0;
      get_pcurve_extents(now->edgecurve[use], &start, &end);
      // If a curve from 2 to 8 is cut at 6 and its first piece now runs from 0 to 4, a pending
      // parameter 4 becomes 2. Only entries below n are still to come.
      for (size_t k = 0; k < n; ++k) params[k] += start - range0;
    };
    // No cut is needed here, but the check may have trimmed the curve, so the pending parameters
    // still have to follow it.
    if (check == 0) {
      follow_own_curve();
      continue;
    }

    // Three slots are reserved in a fixed order: N for the new edge, N + 1 for the new vertex and
    // N + 2 for the second half of the 3D curve.
    const int N = block->num_ents;
    if (N + 3 > block->n_alloc && increase_gco_block(block, 3) != 0)
      return fail("Failure in splitting of face edge\n");
    block->num_ents = N + 3;
    for (int id = N; id < N + 3; ++id) {
      block->gco_data[id].he_id = -1;
      block->gco_data[id].tg_id = -1;
    }
    // A use without an edge (a gap at a collapsed side) is cut into two such
    // uses.
    if (split_face_edge_curve(block, face, domain, use, t, e ? N : edge) != 0)
      return fail("Failure in splitting of face edge\n");
    f = brep_record<FACE>(block, face, GCO_FACE);
    // Both pieces get the same point at the cut, so the loop stays closed there.
    if (f->edgecurve[use]) set_pcurve_end(f->edgecurve[use], 1, point);
    if (f->edgecurve[use + 1]) set_pcurve_end(f->edgecurve[use + 1], 0, point);
    // Counts cuts of the use, including those below that leave the edge itself whole, because the
    // caller needs the number of uses added.
    ++count;

    bool split_edge = e != nullptr;
    if (e && degenerate_split_mode != 0) {
      double g0 = 0, g1 = 0;
      get_curve_extents(block, geometry, &g0, &g1);
      const double limit = 1e-6 * std::fabs(g1 - g0);
      const bool near_start = std::fabs(cparam - g0) < limit, near_end = std::fabs(g1 - cparam) < limit;
      auto degenerate_piece = [&](int piece) {
        return f->edgecurve[piece] ? is_degenerate_edge_curve(block, f->surfid, f->edgecurve[piece], 0.01) : -1;
      };
      // The argument is the collapsed piece, which becomes a use without an edge. The other piece
      // keeps the whole edge, so the edge and its 3D curve are not split.
      auto keep_edge_on = [&](int collapsed) {
        f->edgeptr[collapsed] = 0;
        f->edgeptr[collapsed == use ? use + 1 : use] = edge;
        split_edge = false;
      };
      if (near_start || near_end) {
        const bool forward = f->direction[use] >= 1;
        // Finds the piece next to the near end of the 3D curve. For a forward use the curve's
        // start belongs to the first piece; for a reversed one it belongs to the second.
        const int short_use = near_start == forward ? use : use + 1;
        const int degenerate = degenerate_piece(short_use);
        if (degenerate == 1)
          keep_edge_on(short_use);
        else if (degenerate != 0)
          split_edge = false;
      } else {
        // Where the edge's curve stands still along a collapsed stretch the
        // split point projects anywhere on that stretch: a piece that
        // collapses on the surface is a use without edge all the same.
        const int first = degenerate_piece(use), second = degenerate_piece(use + 1);
        if (first == 1 && second == 0)
          keep_edge_on(use);
        else if (second == 1 && first == 0)
          keep_edge_on(use + 1);
      }
    }
    if (!split_edge) {
      // Nothing was put into the three reserved slots, so they are given back by resetting the
      // count.
      block->num_ents = N;
      follow_own_curve();
      continue;
    }
    if (split_gco_curve_at_param(block, geometry, N + 2, cparam) != 0)
      return fail("Failure in splitting of edge geometry curve\n");
    PCURVE* g_first = brep_record<PCURVE>(block, geometry, GCO_PCURVE);
    PCURVE* g_second = brep_record<PCURVE>(block, N + 2, GCO_PCURVE);
    if (g_first && g_second) {
      // The halves are made to end exactly at the new vertex. What was cached for the old shape is
      // freed first.
      free_pcurve_cache(&g_first->cache);
      free_pcurve_cache(&g_second->cache);
      set_pcurve_end(g_first, 1, vertex);
      set_pcurve_end(g_second, 0, vertex);
    }
    int partner_face = -1, partner_use = -1;
    // The other use of the edge has to be cut too, or it would still name the edge as if it had
    // its full length.
    if (e->nface == 2 && find_partner(block, face, edge, use, use + 1, &partner_face, &partner_use)) {
      FACE* pf = brep_record<FACE>(block, partner_face, GCO_FACE);
      const int pdomain = domain_of_use(pf, partner_use);
      if (pf->edgecurve[partner_use]) {
        double s2 = 0;
        // The partner's curve has its own parameters, so the cut is found there from the 3D vertex
        // and not from t.
        if (eval_face_edge_points(block, pf->surfid, pf->edgecurve[partner_use], vertex, &s2) != 0)
          return fail("Failure in splitting of seam edge next edge\n");
        if (split_face_edge_curve(block, partner_face, pdomain, partner_use, s2, N) != 0)
          return fail("Failure in splitting of seam edge face\n");
        if (shift_split_edge_curves(block, partner_face, partner_use) != 0)
          return fail("Failure in splitting of seam edge face\n");
      } else if (insert_face_edge_use(pf, pdomain, partner_use, N) != 0) {
        return fail("Failure in splitting of seam edge face\n");
      }
      // On a seam the extra partner use goes into the same list. If it lies before this use, all
      // later indices move up by one: with the partner at 2, use 5 becomes 6.
      if (partner_face == face && partner_use < use) ++use;
    }
    // The edge is split after both faces have their new uses and the curve its second half. The
    // call gives no status, so the slots are checked for the records they should now hold.
    split_edge_entity(block, edge, N + 2, vertex, N, N + 1);
    if (!brep_record<EDGE>(block, N, GCO_EDGE) || !brep_record<VERTEX>(block, N + 1, GCO_VERTEX)) {
      // A record whose header could not be copied is freed by its type here:
      // the roll-back frees slots by their headers.
      HEntity_definition& new_edge = block->gco_data[N];
      HEntity_definition& new_vertex = block->gco_data[N + 1];
      if (!new_edge.header && new_edge.entity) {
        void* record = new_edge.entity;
        free_record_by_type(GCO_EDGE, &record);
        new_edge.entity = nullptr;
      }
      if (!new_vertex.header && new_vertex.entity) {
        auto* v = static_cast<VERTEX*>(new_vertex.entity);
        free_vertex(&v);
        new_vertex.entity = nullptr;
      }
      return fail("Failure in splitting of face edge\n");
    }
    follow_own_curve();
  }
  release_slot_snapshot(snapshot);
  if (added) *added = count;
  return 0;
}

// A failure stops the walk with -1. The use being cut is rolled back by its own snapshot, while
// cuts made on earlier uses stay.
int split_face_edges_at_iso(GCO_block_struct* block, int face, int type, double x, double w) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  for (int domain = 0; domain < f->ndom; ++domain) {
    for (int use = domain_start(f, domain); use < domain_start(f, domain) + f->nedges[domain]; ++use) {
      f = brep_record<FACE>(block, face, GCO_FACE);
      PCURVE* c = f->edgecurve[use];
      if (!c) continue;
      snap_pcurve_to_iso(c, x, 4 * w, type);
      int crosses = 0;
      pcurve_crosses_iso(c, x, type, &crosses);
      // This quick test spares the Bezier conversion for curves that do not reach the line. It
      // comes after the snap, which may have moved points onto the line.
      if (!crosses) continue;
      std::vector<double> list;
      double s0 = 0, s1 = 0;
      if (!crossing_params(c, type, x, w, list, &s0, &s1) || list.empty()) continue;
      const int first = domain_start(f, domain), n = f->nedges[domain];
      // The neighbours wrap around within the domain: with 3 uses starting at index 4, the one
      // before use 4 is use 6.
      PCURVE* previous = f->edgecurve[use == first ? first + n - 1 : use - 1];
      PCURVE* next = f->edgecurve[use == first + n - 1 ? first : use + 1];
      trim_iso_split_params(list, s0, s1, type, x, &f->edgecurve[use], previous, next);
      // The count is taken before the filter, to tell afterwards whether a crossing was dropped.
      const size_t trimmed = list.size();
      if (list.size() >= 2 && filter_iso_split_params(block, face, use, type, x, 4 * w, list) != 0) return -1;
      int added = 0;
      if (!list.empty() && split_edge_use_at_params(block, face, list, domain, use, type, x, &added) != 0)
        return -1;
      f = brep_record<FACE>(block, face, GCO_FACE);
      // Fewer cuts than crossings means that a piece may run along the line instead of crossing
      // it, and the pieces are clamped to it. With 3 crossings and 2 cuts this applies; with 3
      // cuts it does not.
      if (added >= 1 && static_cast<size_t>(added) < trimmed) clamp_split_pieces(f, use, added, type, x, w);
      // The count of cuts is also the number of extra pieces of this use. For an edge shared with
      // another face, two cuts at use 3 leave pieces 3, 4 and 5, and the walk goes on at 6.
      use += added;
    }
  }
  return 0;
}
