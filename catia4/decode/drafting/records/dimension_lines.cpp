/*
 * Computes the parts of a drawing dimension's line (main stroke, its continuation and the leader
 * strokes) as plane segments or arcs. read_dim_line_params turns layout counts into indices of
 * stored fields, build_dimension_line picks the component and places it with the points of
 * sub-record 163, and get_dimension_line then joins main strokes to a chain neighbour. Text
 * measurement and line geometry depend on each other: text_extent needs get_text_angles, which
 * needs a line. The want argument breaks that circle, because with want 0 the parameters are
 * filled without measuring text. Errors travel up as negative codes, often shifted by a constant
 * that hints at the failing step.
 */
#include "catia4/decode/drafting/records/dimension_lines.h"

#include <cmath>
#include <utility>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/decode/drafting/records/plane_vectors.h"
#include "catia4/decode/drafting/records/value_texts.h"
#include "catia4/file/element_entry.h"

namespace {
constexpr double kPi = 3.141592654;
constexpr double kHalfPi = 1.570796327;
constexpr double kTwoPi = 6.283185308;
constexpr double kTol = 1e-4;
// The single-precision constant widened to double lies slightly below kTol (about 9.9999997e-5),
// so the two are not interchangeable for values right at the limit.
constexpr double kTolSingle = static_cast<double>(1e-4f);
constexpr int kLinkKind = 122;

using namespace plane2d;

// The length of the step is a only while d is a unit vector; the angle t is in radians.
V2 offset(V2 p, double a, double t, V2 d) { return p + a * turned(d, t); }

// The read itself reports nothing; callers fetch what they need and test the view once afterwards.
V2 point(Sub_record_view& g, long at) { return {g.double_at(at), g.double_at(at + 8)}; }
V2 start_of(const Line_points& l) { return {l.start[0], l.start[1]}; }
V2 end_of(const Line_points& l) { return {l.end[0], l.end[1]}; }
V2 centre_of(const Line_points& l) { return {l.centre[0], l.centre[1]}; }

void set_segment(Line_points& out, V2 s, V2 e) {
  // The reset clears a centre left from earlier use, so set_arc must write its centre and plot
  // type after calling set_segment.
  out = Line_points{};
  out.start[0] = s.x, out.start[1] = s.y;
  out.end[0] = e.x, out.end[1] = e.y;
  out.plot_type = 1;
}
void set_arc(Line_points& out, V2 s, V2 e, V2 c) {
  set_segment(out, s, e);
  out.centre[0] = c.x, out.centre[1] = c.y;
  out.plot_type = 2;
}

// The radius of P1 about C and the half angle of the chord P1 P2; an arc
// of zero radius or a chord longer than the diameter has none.
int half_angle(V2 p1, V2 p2, V2 c, double& rho, double& alpha) {
  // The half angle is asin(half chord / radius): radius 10 and chord 10 give asin(0.5), or 30
  // degrees. It cannot exceed 90 degrees, so an arc beyond a half circle comes out as its shorter
  // counterpart; leader_main_circular corrects for that.
  rho = norm(p1 - c);
  // The negated comparison also catches a radius that is not a number.
  if (!(rho > 0) || !std::isfinite(rho)) return ANN_DEGENERATE_ARC;
  double s = norm(p2 - p1) / (2 * rho);
  // The slack accepts a diameter that rounding has pushed just over 1; the clamp below then keeps
  // asin inside its domain.
  if (!std::isfinite(s) || s > 1 + 1e-12) return ANN_DEGENERATE_ARC;
  if (s > 1) s = 1;
  alpha = std::asin(s);
  return 0;
}

bool in_record(Sub_record_view& v) { return !v.outside(); }

// The extent of the value text along the reference line, with the text at
// the angle the caller gives (or at the dimension's own text angle).
int text_extent(int element, const int* text_mode, double text_angle_real, double& e) {
  // The result is the width of the turned text box projected on the line: a text 30 wide and 5
  // high gives 30 when parallel and 5 when perpendicular. Only the difference tt - td counts.
  double wt = 0, ht = 0;
  int rc = measure_value_text(element, wt, ht);
  if (rc != 0) return rc - 40;
  double td = 0, tt = 0;
  rc = get_text_angles(element, td, tt);
  if (rc != 0) return rc - 50;
  // A caller's mode replaces the stored text angle with one relative to the line, but
  // get_text_angles must still have succeeded.
  if (text_mode != nullptr) {
    if (*text_mode == 1) tt = td;
    else if (*text_mode == 2) tt = td + kHalfPi;
    else tt = td + text_angle_real;
  }
  e = std::fabs(std::sin(tt - td)) * ht + std::fabs(std::cos(tt - td)) * wt;
  return 0;
}

int chain_position(int element, int& position) { return get_chain_member_position(element, position); }

// Start and end of the dimension line that a leader starts from: line 101
// (the stretched main component) of a chained dimension, else as stored.
int leader_base(int element, int kind, int want, Sub_record_view& g, V2& p1, V2& p2) {
  int position = 0;
  int rc = chain_position(element, position);
  if (rc != 0) return rc - 10;
  if (position != 0) {
    Dim_line line;
    // Numbers above 100 bypass the component shift in build_dimension_line, so 101 still means the
    // main component there. That component needs no leader, so this call does not come back here.
    rc = get_dimension_line(element, 101, want, line);
    if (rc != 0) return rc - 20;
    p1 = start_of(line.points);
    p2 = end_of(line.points);
    return 0;
  }
  p1 = point(g, 8);
  p2 = point(g, 24);
  // For kind 6 the leader starts at p1, so the swap selects which end it leaves from.
  if (kind == 6 && g.u8(1) != 1) std::swap(p1, p2);
  return in_record(g) ? 0 : ANN_OUTSIDE_RECORD;
}
}  // namespace

void offset_rotated(const double p[2], double a, double t, const double d[2], double out[2]) {
  // The result is complete before out is written, so out may be the same array as p.
  const V2 r = offset({p[0], p[1]}, a, t, {d[0], d[1]});
  out[0] = r.x;
  out[1] = r.y;
}

// Here first is the length at the end chosen by the side byte and v the overshoot, mostly for the
// other end. A negative value is not an overshoot: it replaces the stroke by a piece of that
// length.
int dim_main_linear(double first, double v, Sub_record_view& g, int kind, int subkind, int standard, int gcount,
                    Line_points& out) {
  V2 p1 = point(g, 8), p2 = point(g, 24);
  const int side = g.u8(1);
  if (!in_record(g)) return ANN_OUTSIDE_RECORD;
  const V2 u = unit(p2 - p1);
  const double w = norm(p2 - p1);
  double l1 = first;
  if (kind == 4 && subkind == 2) {
    const V2 t = p2 + v * u;
    // The original ends are kept because p2 may be overwritten before p1 is derived from it. With
    // ends 0 and 50, v 5 and first 0, ANSI gives 0 to 55, or 55 to 0 when no secondary component
    // follows; the other standards give 55 to 0.
    const V2 o1 = p1, o2 = p2;
    if (standard == DIM_STD_ANSI) {
      p2 = t;
      if (std::fabs(l1) >= kTolSingle) p1 = o2 - l1 * u;
      if (gcount == 0) std::swap(p1, p2);
    } else {
      p1 = t;
      p2 = std::fabs(l1) < kTolSingle ? o1 : o2 - l1 * u;
    }
  } else {
    if (v < 0) {
      // Only the last |v| before p2 remains: ends 0 and 100 with v -20 give 80 to 100. Clearing v
      // stops the steps below from applying it again.
      p1 = p1 + (w + v) * u;
      v = 0;
    }
    if (l1 < 0) {
      // The piece is measured forward from p1 for kind 4 subkind 4 and back from p2 otherwise,
      // where it also overrides the start just set for a negative v.
      if (kind == 4 && subkind == 4) p2 = p1 - l1 * u;
      else p1 = p2 + l1 * u;
      l1 = 0;
    }
    if (l1 == 0 && v == 0) {
    } else if (l1 == 0) {
      // Kind 4 overshoots at one end only, the one picked by the side byte; the other kinds
      // overshoot at both.
      if (kind == 4) {
        if (side == 2) p2 = p2 + v * u;
        else p1 = p1 - v * u;
      } else {
        p2 = p2 + v * u;
        p1 = p1 - v * u;
      }
    } else if (side == 1) {
      if (v > 0 && kind != 4) p2 = p2 + v * u;
      p1 = p1 - l1 * u;
    } else {
      p2 = p2 + l1 * u;
      if (kind != 4 && v > 0) p1 = p1 - v * u;
    }
  }
  set_segment(out, p1, p2);
  return 0;
}

int dim_main_circular(double first, double v, Sub_record_view& g, Line_points& out) {
  V2 p1 = point(g, 8), p2 = point(g, 24);
  const V2 c = point(g, 40);
  const int side = g.u8(1);
  if (!in_record(g)) return ANN_OUTSIDE_RECORD;
  double rho = 0, alpha = 0;
  int rc = half_angle(p1, p2, c, rho, alpha);
  if (rc != 0) return rc;
  double l1 = first;
  // A length along the arc is the angle length / radius.
  if (l1 < 0) {
    // The new start lies back from p2, so the arc keeps only its last |first| of length.
    p1 = about(p2, c, -std::fabs(l1) / rho);
    l1 = 0;
  }
  if (!(l1 == 0 && v == 0)) {
    // The start may have moved, so the chord is checked again before the ends are shifted.
    rc = half_angle(p1, p2, c, rho, alpha);
    if (rc != 0) return rc;
    const bool first_at_start = l1 != 0 && side == 1;
    const bool first_at_end = l1 != 0 && side != 1;
    // At the end named by side, first takes the place of v; the other end gets v. With radius 20,
    // side 1, first 10 and v 4, the start goes back 0.5 rad and the end forward 0.2 rad.
    if (first_at_start || v != 0) p1 = about(p1, c, -(first_at_start ? l1 : v) / rho);
    if (first_at_end || v != 0) p2 = about(p2, c, (first_at_end ? l1 : v) / rho);
  }
  set_arc(out, p1, p2, c);
  return 0;
}

int dim_secondary_linear(double x, double y, double a1, int r, double v, Sub_record_view& g, int kind, int subkind,
                         int standard, int gcount, Line_points& out) {
  Line_points main;
  // The main stroke is rebuilt with the same values so that the continuation begins exactly at its
  // extended end; x and v must match those used for component 1.
  int rc = dim_main_linear(x, v, g, kind, subkind, standard, gcount, main);
  if (rc != 0) return rc;
  const int side = g.u8(1);
  const V2 u = unit(end_of(main) - start_of(main));
  V2 s, d;
  if (side != 1 || (kind == 4 && subkind == 4)) {
    s = end_of(main);
    // With r equal to 1 the angle counts from the main stroke, otherwise from the horizontal,
    // pointing the way the stroke runs in x.
    d = r == 1 ? u : (u.x < 0 ? V2{-1, 0} : V2{1, 0});
  } else {
    s = start_of(main);
    if (r == 1) {
      // Reversing the direction and negating the angle together mirror the bend, so it stays on
      // the same side of the line as it would at the other end.
      d = -1.0 * u;
      a1 = -a1;
    } else {
      d = {-1, 0};
    }
  }
  set_segment(out, s, offset(s, y, a1, d));
  return 0;
}

int dim_secondary_circular(double x, double y, double a1, int r, double v, Sub_record_view& g, Line_points& out) {
  Line_points arc;
  int rc = dim_main_circular(x, v, g, arc);
  if (rc != 0) return rc;
  const int side = g.u8(1);
  const V2 c = centre_of(arc);
  V2 s, d;
  if (side == 1) {
    s = start_of(arc);
    const V2 rv = s - c;
    // This tangent points out of the arc at its start and the one in the other branch points out
    // at its end. For a radius vector (10, 0) they are (0, -1) and (0, 1).
    d = r == 1 ? unit({rv.y, -rv.x}) : V2{1, 0};
  } else {
    s = end_of(arc);
    const V2 rv = s - c;
    const V2 t = unit({-rv.y, rv.x});
    d = r == 1 ? t : (t.x < 0 ? V2{-1, 0} : V2{1, 0});
  }
  set_segment(out, s, offset(s, y, a1, d));
  return 0;
}

int leader_main_linear(int element, double length, double a0, int kind, int want, Sub_record_view& g,
                       Line_points& out) {
  V2 p1, p2;
  int rc = leader_base(element, kind, want, g, p1, p2);
  if (rc != 0) return rc;
  // Side 1 mirrors the leader across the perpendicular of the line: 60 degrees becomes 120.
  if (kind != 6 && g.u8(1) == 1) a0 = kPi - a0;
  const V2 u = unit(p2 - p1);
  // A chamfer leader leaves from an end of the line, the others from its middle.
  const V2 s = kind == 6 ? p1 : 0.5 * (p1 + p2);
  set_segment(out, s, offset(s, length, a0, u));
  // The view is tested again because the side byte is read here and leader_base does not test it
  // for chained dimensions.
  return in_record(g) ? 0 : ANN_OUTSIDE_RECORD;
}

int leader_main_circular(int element, double length, double a0, int kind, double a3, int want, Sub_record_view& g,
                         Line_points& out) {
  V2 p1, p2;
  int rc = leader_base(element, kind, want, g, p1, p2);
  if (rc != 0) return rc;
  const V2 c = point(g, 40);
  const int side = g.u8(1);
  if (!in_record(g)) return ANN_OUTSIDE_RECORD;
  double rho = 0, alpha = 0;
  rc = half_angle(p1, p2, c, rho, alpha);
  if (rc != 0) return rc;
  int position = 0;
  // Above a half circle asin returned the supplement. A 270 degree arc has a chord of 1.414 radii,
  // giving 45 degrees, while its true half angle is 180 - 45 = 135.
  if (kind == 3 && chain_position(element, position) == 0 && position == 0 && a3 > kPi) alpha = kPi - alpha;
  const V2 m = about(p1, c, alpha);
  // m lies at distance rho from c, so dividing by rho gives the outward unit normal. In the next
  // line a leader angle of 90 degrees becomes a turn of 0, straight along that normal.
  const V2 n = (1.0 / rho) * (m - c);
  const double t = side == 2 ? kHalfPi - a0 : a0 - kHalfPi;
  set_segment(out, m, offset(m, length, t, n));
  return 0;
}

int leader_secondary_linear(int element, double t, double o, double a0, double a1, int r, int kind, int want,
                            Sub_record_view& g, Line_points& out) {
  Line_points main;
  int rc = leader_main_linear(element, t, a0, kind, want, g, main);
  if (rc != 0) return rc;
  const int side = g.u8(1);
  const V2 s = end_of(main);
  const V2 w = unit(end_of(main) - start_of(main));
  // The sign must be taken before the branches below rewrite a1.
  const double sign = (a0 < 0 && a1 != 0) ? -1 : 1;
  V2 d;
  if (r == 1) {
    if (a0 < 0 && a1 > 0) a1 = kPi - a1;
    if (side != 1) a0 = -a0;
    // Turning back by the leader angle recovers the direction of the dimension line for kinds
    // other than 6: the line's own direction, or its reverse for side 1, which is why a1 is
    // negated next.
    d = turned(w, a0);
    if (side == 1) a1 = -a1;
  } else {
    // A horizontal continuation on side 1 has to run towards negative x, so a zero angle becomes a
    // half turn.
    if (kind != 6 && side == 1 && a1 == 0) a1 = kPi;
    d = {1, 0};
  }
  set_segment(out, s, offset(s, o, a1, sign * d));
  return in_record(g) ? 0 : ANN_OUTSIDE_RECORD;
}

int leader_secondary_circular(int element, double t, double o, double a0, double a1, int r, double v, int kind,
                              double a3, int want, Sub_record_view& g, Line_points& out) {
  Line_points arc, main;
  // The arc is needed for its centre alone, but this call also rejects a degenerate arc before the
  // leader is built.
  int rc = dim_main_circular(0, v, g, arc);
  if (rc != 0) return rc;
  rc = leader_main_circular(element, t, a0, kind, a3, want, g, main);
  if (rc != 0) return rc;
  const V2 s = end_of(main);
  V2 d;
  if (r == 1) d = unit(start_of(main) - centre_of(arc));
  else d = (kind == 3 && a3 > kPi) ? V2{-1, 0} : V2{1, 0};
  set_segment(out, s, offset(s, o, a1, d));
  return 0;
}

// The four sections run in order and share fields of p: section 3 replaces the x of section 1, and
// section 4 may move x into v. Sections 2 and 3 exclude each other. Their indices start from a
// base for kind and standard and grow with the optional entries present.
int read_dim_line_params(int element, int g, int f, int want, Dim_line_params& p) {
  p = Dim_line_params{};
  Dim_areas a(element);
  if (!a.ok()) return -2;
  Dim_layout c;
  int kind = 0, subkind = 0, standard = 0;
  int rc = read_dim_header(element, c, kind, subkind, standard);
  if (rc != 0) return rc;
  int components = 0;
  rc = count_dim_line_components(element, components);
  if (rc != 0) return rc - 40;
  Value_text_params vt;
  // Missing text parameters count as a zero allowance and do not fail the call.
  const double s3 = get_value_text_params(element, vt) == 0 ? vt.c : 0.0;
  p.cflag = c.cflag;
  const int cf = c.cflag;
  const int A = standard == DIM_STD_ANSI ? 1 : 0;
  const int e6 = kind == 6 ? c.dual : 0;
  const int dt = c.dual & c.tol;
  const int ad = (A == 1 && c.dual == 1) ? 1 : 0;
  const int w1 = a.w1 == 2 ? 1 : 0;
  int plot4 = -1;  // read when first needed
  // The flag is fetched once and kept. Only kind 4 asks for it, so a failed read cannot stop the
  // other kinds.
  auto plot_flag = [&](int& flag) {
    if (plot4 < 0) {
      int x = 0;
      if (dim_data_mode_is_4(element, x) != 0) return -5;
      plot4 = x;
    }
    flag = plot4;
    return 0;
  };
  double e = 0;

  // 1. End length of the main component.
  if (cf == 1 && (kind == 1 || kind == 3)) {
    // With dual and tol 1 and the other optional counts 0, kind 1 outside ANSI gets jb = 1 + 1 + 6
    // = 8 and ob = 5 + 4 = 9; without a lead that makes j = 53 and o = 39.
    const int jb = dt + 2 * (c.npre + e6 + c.nsuf + c.curv) + c.tol + 6 * c.dual + 3 * c.frame - ad;
    const int ob =
        5 * c.dual + 2 * (e6 + 4 * c.curv + 2 * c.tol + c.npre + c.nsuf) + (c.npre > 0 ? 1 : 0) + c.frame;
    int o = 0, q = 0, pp = 0;
    if (A) o = ob + 6 * c.lead + 29, q = 2 * c.lead + 6, pp = 11 * c.lead + 38;
    else o = ob + 6 * c.lead + 30, q = 6, pp = 11 * c.lead + 45;
    if (kind == 3) o -= 1;
    const int j = jb + pp;
    const int u1 = a.B(j);
    const int k = j + 3 + (u1 == 2 ? 2 : 0);
    int m = a.B(k);
    // The stored code is reduced to three cases: 1 takes the stored length, 2 measures the text,
    // and anything else leaves x at 0.
    if (m == 4) {
      m = 1;
      if (u1 == 2) o += 2 * c.lead + 3;
    } else if (c.lead == 0 || m != 3) {
      if (m == 2) m = 5;
      else if (m == 3) m = 2;
    } else {
      m = u1 == 1 ? 1 : 2;
    }
    if (want) {
      if (m == 1) {
        p.x = a.S(o);
      } else if (m == 2) {
        const int mode = a.B(j + 1);
        if (a.outside()) return ANN_OUTSIDE_RECORD;
        rc = text_extent(element, &mode, a.D(q), p.x);
        if (rc != 0) return rc;
      }
      // The negative sign tells the main stroke builders to keep a piece of this length back from
      // the second end, where a positive value would extend the line.
      p.x = -p.x;
    }
  }
  // 2. Leader components.
  if (g == 0 && f > 0 && kind != 6) {
    const int n = 2 * (c.npre + c.nsuf + 2 * c.tol + 4 * cf + 4 * c.curv - A * c.curv) + (c.npre > 0 ? 1 : 0) +
                  5 * c.dual + c.frame;
    const int oc = dt + cf + 6 * c.dual + 3 * c.frame + 2 * c.npre + 2 * c.curv + 2 * c.nsuf + c.tol - ad;
    const int pc = oc + 6 * cf;
    const int q = n + 2 * cf;
    // These are the defaults that the switch adjusts. With no optional entries, ANSI kind 1 ends
    // up with R 26, S2 28, P 37 and O 22.
    int R = n + 27 - A, S2 = q + 32 - A, P = pc - 7 * A + 44, O = oc - 7 * A + 29, U = 7, Ax = 6;
    switch (kind) {
      case 1: case 2: S2 = q + 29 - A; break;
      case 3: R = n + 26 - A, S2 = q + 28 - A; break;
      case 4: {
        P = pc - 3 * A + 42 + w1;
        O = oc - 3 * A + 27 + w1;
        if (!w1) R = n + 29 - A, S2 = q + 31 - A;
        else R = n + 32 - A, S2 = q + 34 - A;
        int flag = 0;
        if (plot_flag(flag) != 0) return -5;
        if (flag) R += 6, S2 += 6, P += 2, O += 2;
        break;
      }
      case 5:
        R = n + 30 - A, P = pc - 7 * A + 46, O = oc - 7 * A + 31;
        if (w1) R += 3, S2 += 3, P += 1, O += 1;
        if (subkind == 6) {
          Ax = 7, U = 8;
          if (w1 && c.dual == 1) R += 2, S2 += 2;
        }
        break;
      default: return -4;
    }
    if (want) {
      // R holds the length of the last leader component: the only one when f is 1, the second when
      // f is 2. Code 2 replaces it with the text extent plus the allowance s3.
      const int mv = a.B(P);
      double l = 0;
      if (mv == 2) {
        rc = text_extent(element, nullptr, 0, e);
        if (rc != 0) return rc;
        l = s3 + e;
      }
      if (f == 1) {
        p.y = mv == 2 ? l : a.S(R);
      } else {
        p.y = a.S(S2);
        p.z = mv == 2 ? l : a.S(R);
      }
    } else {
      // Any non-zero length serves here, since with want 0 the caller needs the direction of the
      // line and not its size.
      p.y = p.z = 1;
    }
    p.a0 = a.D(Ax);
    if (a.D(1) < 0) p.a0 = -p.a0;
    if (f == 2) {
      p.a1 = a.D(U);
      const int b1 = a.B(O), b2 = a.B(O + 2);
      // r selects what the angle counts from, and b1 can fix it at 0 or 90 degrees; the codes are
      // 1 and 2 for r 1, 3 and 4 for r 2. Other codes keep the stored angle.
      if (b2 == 3) {
        p.r = 1;
        if (b1 == 1) p.a1 = 0;
        else if (b1 == 2) p.a1 = kHalfPi;
      } else {
        p.r = 2;
        if (b1 == 3) p.a1 = 0;
        else if (b1 == 4) p.a1 = kHalfPi;
      }
    }
  }
  // 3. Secondary component, or the components of a chamfer.
  if (g > 0 || (kind == 6 && f > 0)) {
    const int m = dt + 2 * (c.npre + e6 + c.nsuf + c.curv) + cf + 6 * c.dual + 3 * c.frame + c.tol - ad;
    const int o = 2 * ((4 - A) * c.curv + 2 * c.tol) + c.frame;
    const int t = 2 * (e6 + 2 * cf + c.npre + c.nsuf) + ((c.npre > 0 || c.nsuf > 0) ? 1 : 0) + 5 * c.dual + o;
    int vp = o + 9, h = m + 16, u = t + 15, b = 3, l = A ? m + 18 : m + 25, Ax = 0;
    int K = 0, d5 = 0, c5 = 0, g5 = 0;
    if (A) {
      switch (kind) {
        case 1: case 2: h = m + 10; break;
        case 3: u = t + 14, h = m + 10; break;
        case 4: K = m + 20 + w1, u = t + 17 + 3 * w1; break;
        case 5: d5 = t + 18, c5 = m + 20, g5 = m + 12; break;
        case 6: Ax = m + 12, u = t + 17, l = m + 24; break;
        default: return -4;
      }
    } else {
      switch (kind) {
        case 1: case 2: u = t + 16; break;
        case 3: break;
        case 4: K = m + 23 + w1, u = w1 ? t + 21 : t + 18; break;
        case 5: d5 = t + 19, c5 = m + 27, g5 = m + 18; break;
        case 6: Ax = m + 18, u = t + 18, l = m + 31, h = m + 22; break;
        default: return -4;
      }
    }
    if (kind == 4) {
      vp = o + 12;
      int flag = 0;
      if (plot_flag(flag) != 0) return -5;
      // The flag moves the length by six entries and both selector bytes by two.
      if (flag) u += 6, l = K + 2, h = A ? K - 6 : K - 7;
      else l = K, h = A ? K - 8 : K - 9;
    } else if (kind == 5) {
      vp = o + 12, u = d5, l = c5, h = g5;
      if (w1) {
        u = d5 + 3, l = c5 + 1, h = g5 + 1;
        if (subkind == 6) {
          if (c.dual == 1) u = d5 + 5;
          b = 4;
        }
      } else if (subkind == 6) {
        b = 4;
      }
    }
    p.x = a.S(vp);
    // The negative sign makes dim_main_linear measure the stroke forward from p1 for this subkind.
    if (kind == 4 && subkind == 4) p.x = -p.x;
    if (kind == 6 && components == 1) l -= 1;
    if (!want) {
      p.y = 1;
    } else if (a.B(l) == 1) {
      p.y = a.S(u);
    } else {
      rc = text_extent(element, nullptr, 0, e);
      if (rc != 0) return rc;
      if (kind == 6) {
        p.y = s3 + e;
      } else {
        // The continuation covers the part of the distance outside the measured value, plus the
        // text. For kind 5 subkind 1, a distance of 30, a value of 40 and a text of 12 give 30 -
        // 20 + 12 = 22.
        double reach = std::fabs(a.D(1));
        if ((kind == 4 || kind == 5) && (subkind == 1 || (kind == 5 && subkind == 6))) {
          Dim_values values;
          rc = get_dim_values(element, values);
          if (rc != 0) return rc - 60;
          reach -= kind == 5 ? 0.5 * values.value[0] : values.value[0];
        }
        p.y = reach + e;
      }
    }
    // A chamfer keeps its first leader length in x, so a lone component needs the computed length
    // copied there.
    if (kind == 6 && f == 1) p.x = p.y;
    p.a0 = 0;
    p.a1 = (kind == 6 && a.B(Ax) != 5) ? 0.0 : a.D(b);
    if (a.B(h) == 3) {
      if (a.D(1) < 0) p.a1 = -p.a1;
      p.r = 1;
    } else {
      p.r = 2;
    }
  }
  // 4. Line attributes.
  {
    const int M = 3 * c.frame + c.tol + dt + 6 * c.dual + 2 * c.nsuf + 2 * c.npre - A;
    int R = (c.npre > 0 ? 1 : 0) + (kind != 6 ? c.lead : 0) + 2 * c.dual + 2 * cf + 2 * c.frame + c.tol + 5;
    const int P = c.frame + 4 * c.tol;
    const int S = 2 * (c.npre + (4 - A) * c.curv + e6 + c.nsuf) + (c.npre > 0 ? 1 : 0) + 5 * c.dual + 5 * cf + P;
    // A leader puts further entries before the thickness: six when cflag is 1, else one. Kind 6
    // has no such shift.
    const int t0 = (kind == 6 || f == 0) ? 0 : (cf == 1 ? 6 : 1);
    int V = 0;
    switch (kind) {
      case 1: case 2: V = S + 26 + t0; break;
      case 3: V = S + 25 + t0; break;
      case 4: V = S + 28 + t0; break;
      case 5: V = S + 29 + t0; break;
      case 6: V = S + 28 + t0; break;
      default: return -4;
    }
    if (!A) V += 1;
    int T = 0, K = 0, Jn = 0;
    if (kind == 4) {
      T = S + (A ? 16 : 17) + (t0 > 0 ? 1 : 0);
      K = M + (A ? 19 : 22);
      Jn = c.tol + 3 * c.frame + (A ? 4 : 6);
      if (w1) V += 3, R += 1;
      int flag = 0;
      if (plot_flag(flag) != 0) return -5;
      if (flag) T += 6, V += 6, K += 2, R += 2;
    } else if (kind == 5) {
      K = M + (A ? 19 : 26);
      Jn = c.tol + 3 * c.frame + (A ? 4 : 10);
      if (w1) {
        K += 1, R += 1, V += 3;
        if (subkind == 6 && c.dual == 1) V += 2;
      }
    }
    // Tolerances and a frame come before this field: with both counts 1 the index is 1 + 4 + 5 =
    // 10.
    p.v = a.S(P + 5);
    if ((kind == 4 || kind == 5) && subkind == 2) {
      if (kind == 4 && g > 0) Jn += A;
      const int bj = a.B(Jn);
      if (kind == 4) {
        if (g > 0 && A) {
          // The length found by section 3 serves as the overshoot here, so it must be moved to v
          // before x is replaced.
          p.v = p.x;
          p.x = bj == 1 ? a.S(P + 6) : 0.0;
        } else if (g == 0 && f == 0) {
          if (!want) p.y = 1;
          if (bj == 1) {
            if (a.B(K) == 1) {
              p.x = a.S(T);
            } else {
              // Without the text lengths the reach is the stored one alone.
              double reach = 0;
              if (want) {
                rc = text_extent(element, nullptr, 0, reach);
                if (rc != 0) return rc;
              }
              p.x = a.D(1) + reach;
            }
          }
        }
      }
    }
    p.thickness = a.S(V);
    p.colour = a.W(R);
    p.texture = 1;
  }
  // One test covers the reads above, so p must not be used when the call fails.
  return a.outside() ? ANN_OUTSIDE_RECORD : 0;
}

// Component 1 is the main stroke, 2 its continuation or, without one, the leader, and 3 the
// leader's continuation. The points come from sub-record 163, the lengths and angles from
// read_dim_line_params.
int build_dimension_line(int element, int i, int want, Dim_line& line) {
  int kind = 0, subkind = 0;
  if (annotation_kind(element, kind, subkind) != 0) return -7;
  if (kind == 0 || (kind > 6 && kind != 15)) return -8;
  int standard = 0;
  if (get_dim_standard(element, standard) != 0) return -9;
  double a3 = 0;
  if (kind == 3) {
    Sub_record_view values(element, 164);
    if (!values.ok()) return -2;
    a3 = values.double_at(8);
    if (values.outside()) return ANN_OUTSIDE_RECORD;
  }
  Sub_record_view g(element, 163);
  if (!g.ok()) return -4;
  int byte8 = 0;
  if (kind == 1 || kind == 3) {
    int position = 0;
    int rc = get_chain_member_position(element, position);
    if (rc != 0) return rc - 100;
    if (position != 0) {
      Chain_display d;
      if (get_chain_display(element, d) == 0) byte8 = d.byte8;
      // In a chain with byte8 set, numbering starts after the main stroke, so a request for 1
      // yields 2. If that passes the last component, the step is undone further down and the main
      // stroke is returned after all.
      if (byte8 == 1 && i < 100) ++i;
    }
    if (i > 100) i -= 100;
  }
  // Kind 15 succeeds without writing to line, so the caller's contents stay as they were.
  if (kind == 15) return 0;
  int plot = g.u8(2);
  if (plot == 4) plot = 1;
  int gcount = 0, f = 0;
  if (kind == 6) {
    if (g.u8(69) == 2) {
      f = g.u8(5);
      if (i > f) return g.outside() ? ANN_OUTSIDE_RECORD : -6;
      // Chamfer components are numbered from 1 but use the leader branches for 2 and 3.
      ++i;
    }
  } else {
    gcount = g.u8(5) & ~1;
    // An arc stores its centre, two doubles at 40, ahead of this byte, which moves it 16 bytes
    // from 42 to 58.
    f = g.u8(4) == 2 ? g.s8(plot == 2 ? 58 : 42) : 0;
    if (i > gcount + f + 1) {
      if (byte8 != 1) return g.outside() ? ANN_OUTSIDE_RECORD : -6;
      --i;
      if (i > gcount + f + 1) return -6;
    }
  }
  if (g.outside()) return ANN_OUTSIDE_RECORD;
  Dim_line_params p;
  int rc = read_dim_line_params(element, gcount, f, want, p);
  if (rc != 0) return rc - 10;
  line.thickness = p.thickness;
  line.colour = p.colour;
  line.texture = p.texture;
  line.plot_type = plot;
  const bool arc = plot == 2;
  if (i == 1) {
    line.type = 1;
    double l1 = (f > 0 && p.cflag != 1) ? 0.0 : p.x;
    if (l1 < 0 && p.cflag == 1) {
      if (byte8 == 1) {
        l1 = 0;
      } else {
        // l1 is negative here, so subtracting a positive q1 lengthens the piece: -25 with q1 3
        // becomes -28. Unreadable offsets leave it unchanged.
        Text_offsets o;
        if (read_dim_text_offsets(element, o) == 0 && o.kind == 3) l1 -= o.q1;
      }
    }
    if (arc) {
      rc = dim_main_circular(l1, p.v, g, line.points);
      if (rc != 0) return rc - 30;
    } else {
      rc = dim_main_linear(l1, p.v, g, kind, subkind, standard, gcount, line.points);
      if (rc != 0) return rc - 20;
    }
  } else if (i == 2 && gcount > 0) {
    line.type = 2;
    if (arc) {
      rc = dim_secondary_circular(p.x, p.y, p.a1, p.r, p.v, g, line.points);
      if (rc != 0) return rc - 50;
      // Only the main stroke of an arc dimension is curved; its other components are straight.
      line.plot_type = 1;
    } else {
      rc = dim_secondary_linear(p.x, p.y, p.a1, p.r, p.v, g, kind, subkind, standard, gcount, line.points);
      if (rc != 0) return rc - 40;
    }
  } else if (i == 2) {
    line.type = kind == 6 ? 1 : 3;
    const double length = kind == 6 ? p.x : p.y;
    if (arc) {
      rc = leader_main_circular(element, length, p.a0, kind, a3, want, g, line.points);
      if (rc != 0) return rc - 70;
      line.plot_type = 1;
    } else {
      rc = leader_main_linear(element, length, p.a0, kind, want, g, line.points);
      if (rc != 0) return rc - 60;
    }
  } else if (i == 3) {
    line.type = kind == 6 ? 2 : 4;
    const double t = kind == 6 ? p.x : p.y;
    const double o = kind == 6 ? p.y : p.z;
    if (arc) {
      rc = leader_secondary_circular(element, t, o, p.a0, p.a1, p.r, p.v, kind, a3, want, g, line.points);
      if (rc != 0) return rc - 90;
      line.plot_type = 1;
    } else {
      rc = leader_secondary_linear(element, t, o, p.a0, p.a1, p.r, kind, want, g, line.points);
      if (rc != 0) return rc - 80;
    }
  } else {
    return -6;
  }
  return 0;
}

int get_dimension_line(int element, int i, int want, Dim_line& line) {
  int rc = build_dimension_line(element, i, want, line);
  if (rc != 0) return rc - 10;
  if (line.type != 1) return 0;
  int position = 0;
  rc = get_chain_member_position(element, position);
  if (rc != 0) return rc - 20;
  if (position != 2 && position != 3) return 0;
  const int entry = read_data_pointer(element);
  if (entry <= 0) return -2;
  const int reference = find_pointer_of_kind(entry, kLinkKind, 1);
  if (reference < 0) return -3;
  const int companion = read_index_pointer_full(reference);
  if (companion <= 0) return -4;
  Dim_line other;
  // The neighbour is built without its own chain adjustment, so the call does not walk along the
  // chain.
  rc = build_dimension_line(companion, i, want, other);
  if (rc != 0) return rc - 10;
  Line_points& l = line.points;
  const Line_points& m = other.points;
  // Where both strokes share a start, this one begins at the neighbour's far end instead: 0 to 50
  // beside 0 to 20 becomes 20 to 50. The else branch does the same for shared ends; without a
  // match nothing moves.
  if (std::fabs(l.start[0] - m.start[0]) < kTol && std::fabs(l.start[1] - m.start[1]) < kTol) {
    l.start[0] = m.end[0], l.start[1] = m.end[1];
  } else if (std::fabs(l.end[0] - m.end[0]) < kTol && std::fabs(l.end[1] - m.end[1]) < kTol) {
    l.end[0] = m.start[0], l.end[1] = m.start[1];
  }
  return 0;
}

int get_text_reference_line(int element, int want, int& plot_type, Line_points& line) {
  int kind = 0, subkind = 0;
  int rc = annotation_kind(element, kind, subkind);
  if (rc != 0) return rc - 10;
  int position = 0;
  int byte3 = 1;
  if (kind == 1 || kind == 3) {
    rc = get_chain_member_position(element, position);
    if (rc != 0) return rc - 20;
    if (position != 0) {
      Chain_display d;
      // An unreadable display record falls back to 1, which selects the dimension line rather than
      // an extension line.
      byte3 = get_chain_display(element, d) == 0 ? d.byte3 : 1;
    }
  }
  if (position != 0 && byte3 != 1 && byte3 != 3) {
    int count = 0;
    rc = count_ext_line_components(element, count);
    if (rc != 0) return rc - 50;
    int side = 2;
    {
      Sub_record_view g(element, 163);
      if (g.ok()) side = g.u8(1);
    }
    // The text refers to the first extension component in these two cases and otherwise to the
    // last one.
    const int n = ((position == 4 && side == 2) || (count == 2 && side == 1)) ? 1 : count;
    int number = 0, colour = 0, texture = 0;
    double thickness = 0;
    rc = get_extension_line(element, n, number, thickness, colour, texture, line);
    if (rc != 0) return rc - 60;
    plot_type = line.plot_type;
    return 0;
  }
  int m = 0;
  rc = count_dim_line_components(element, m);
  if (rc != 0) return rc - 30;
  Dim_line d;
  // The last component is the one the text refers to, whether main stroke, continuation or leader.
  rc = get_dimension_line(element, m, want, d);
  if (rc != 0) return rc - 40;
  line = d.points;
  plot_type = d.plot_type;
  return 0;
}

int read_text_orientation(int element, Text_orientation& o) {
  o = Text_orientation{};
  Dim_areas a(element);
  if (!a.ok()) return -2;
  Dim_layout c;
  int kind = 0, subkind = 0, standard = 0;
  int rc = read_dim_header(element, c, kind, subkind, standard);
  if (rc != 0) return rc;
  if (kind < 1 || kind > 6) return -4;
  const bool ansi = standard == DIM_STD_ANSI;
  const int e6 = kind == 6 ? c.dual : 0;
  const int r0 = (c.dual & c.tol) + 2 * (e6 + c.npre + c.nsuf + c.curv) + c.tol + 6 * c.dual + 3 * c.frame + c.cflag;
  const int r0a = r0 - (c.dual == 1 ? 1 : 0);
  const int w1 = a.w1 == 2 ? 1 : 0;
  int t = 0;
  switch (kind) {
    // With dual and tol 1 and nothing else present, r0 is 8 and r0a is 7, so the mode byte is at
    // 15 for ANSI and 22 otherwise.
    case 1: case 2: case 3: t = ansi ? r0a + 8 : r0 + 14; break;
    case 4: t = ansi ? r0a + 10 + w1 : r0 + 12 + w1; break;
    case 5:
      if (subkind == 6) t = ansi ? r0a + 11 : r0 + 17;
      else t = ansi ? r0a + 10 + w1 : r0 + 16 + w1;
      break;
    default: t = ansi ? r0a + 14 : r0 + 20; break;
  }
  if (kind == 4) {
    int flag = 0;
    if (dim_data_mode_is_4(element, flag) != 0) return -6;
    if (flag) t += 2;
  }
  o.mode = a.B(t);
  o.reference = a.B(t + 4);
  o.angle = (kind == 5 && subkind == 6) ? a.D(6) : a.D(5);
  return a.outside() ? ANN_OUTSIDE_RECORD : 0;
}

int get_text_angles(int element, double& line_angle, double& text_angle) {
  line_angle = 0;
  text_angle = 0;
  Text_orientation o;
  int rc = read_text_orientation(element, o);
  if (rc != 0) return rc - 10;
  int plot = 1;
  Line_points l;
  // Passing want 0 is essential: with 1, the parameters could call text_extent, which calls this
  // function again.
  rc = get_text_reference_line(element, 0, plot, l);
  if (rc != 0) return rc - 20;
  const V2 p1 = start_of(l), p2 = end_of(l);
  double td = 0;
  if (plot == 2) {
    double rho = 0, alpha = 0;
    rc = half_angle(p1, p2, centre_of(l), rho, alpha);
    if (rc != 0) return rc - 20;
    const V2 v = turned(p1 - centre_of(l), alpha);
    // This is the tangent at the arc's middle, found from the radius vector: (0, 10) at the top
    // gives 0, and (10, 0) at the right gives -90 degrees, wrapped to 270 below.
    td = std::atan2(-v.x, v.y);
  } else {
    V2 v = p2 - p1;
    const double dx = p1.x - p2.x, dy = p1.y - p2.y;
    // A line running left, or straight down, is reversed so that text along it reads rightwards or
    // upwards: from (50, 0) to (0, 0) gives 0 and not 180 degrees.
    if (dx > kTol || (std::fabs(dx) < kTol && dy > kTol)) v = -1.0 * v;
    td = std::atan2(v.y, v.x);
  }
  // Without the snap to 0, a tiny negative angle would wrap to almost a full turn.
  if (std::fabs(td) < kTol) td = 0;
  else td = td - kTwoPi * std::floor(td / kTwoPi);
  if (td >= kTwoPi) td -= kTwoPi;
  line_angle = td;
  // Reference 3 counts the text angle from the line, any other value from the horizontal. Unknown
  // modes give 0 whatever the reference.
  const double base = o.reference == 3 ? td : 0.0;
  switch (o.mode) {
    case 1: case 3: text_angle = base; break;
    case 2: case 4: text_angle = base + kHalfPi; break;
    case 5: text_angle = base + o.angle; break;
    default: text_angle = 0; break;
  }
  return 0;
}
