/*
 * Turns the records of a dimension, or of a text with leader, into drawn lines and text offsets.
 * get_extension_line reads lengths and style with read_extension_line_params and passes them to
 * build_extension_line, which takes its points from sub-record 163. Positions in the parameter
 * areas are not fixed but summed from the layout counts, so an optional item moves the slots of
 * others. read_dim_text_offsets finds its slots in the same way and needs the finished overrun of
 * the last extension line. Codes from called functions are mostly shifted by tens, which shows the
 * step that failed.
 */
#include "catia4/decode/drafting/records/extension_lines.h"

#include <array>
#include <cmath>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/annotation_texts.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/decode/drafting/records/value_texts.h"

namespace {
constexpr double kHalfPi = 1.570796327;

struct Ext_positions {
  int et = 0, lp = 0, mp = 0, np = 0;
};
}  // namespace

int read_extension_line_params(int element, int n, Extension_params& p) {
  Dim_areas a(element);
  if (!a.ok()) return (a.error() == -5 || a.error() == -6) ? -2 : a.error();
  Dim_layout c;
  int kind = 0, subkind = 0, standard = 0;
  int rc = read_dim_header(element, c, kind, subkind, standard);
  if (rc != 0) return rc;
  const int A = standard == DIM_STD_ANSI ? 1 : 0;
  const int cf = c.cflag;
  const int e6 = kind == 6 ? c.dual : 0;
  const int lead6 = kind != 6 ? c.lead : 0;
  const int pq = (c.npre > 0 || c.nsuf > 0) ? 1 : 0;
  // et indexes the bytes B, hc the halfwords W, and dp, it, lp, mp and np the reals S. For kind 1,
  // not ANSI, with all counts 0, this gives et 47, hc 1, it 11, lp 25, mp 36 and np 31.
  int et = (c.dual & c.tol) + 6 * c.dual + 3 * c.frame + c.tol + c.lead * (3 * cf + 8) + 2 * c.nsuf + 2 * c.npre -
           (A && c.dual == 1 ? 1 : 0);
  const int dp = 2 * (c.npre + (4 - A) * c.curv + e6 + c.nsuf) + lead6 + 5 * c.dual + pq + c.frame + 4 * c.tol;
  int hc = (c.npre > 0 ? 1 : 0) + 2 * c.dual + lead6 + 2 * c.frame + c.tol + 1;
  int it = dp + 13;
  int lp = 0, mp = 0, np = 0;
  switch (kind) {
    case 1: case 2: case 3: {
      const int gp = kind == 3 ? dp + 10 : dp + 11;
      it = gp;
      if (A) {
        et += 40;
        lp = 4 * c.lead + gp + 13;
        mp = gp + 7 * c.lead + 23;
      } else {
        et += 47;
        lp = 4 * c.lead + gp + 14;
        mp = gp + 7 * c.lead + 25;
      }
      np = c.lead + lp + 6;
      break;
    }
    case 4: {
      if (a.w1 == 2) it = dp + 16, hc += 1;
      int x = 0;
      if (dim_data_mode_is_4(element, x) != 0) return -6;
      if (x) it += 6, hc += 2;
      break;
    }
    case 5:
      if (subkind == 6) it = c.dual ? dp + 19 : dp + 17, hc += 1;
      else if (a.w1 == 2) it = dp + 17, hc += 1;
      else it = dp + 14;
      break;
    case 6: it = dp + 13; break;
    case 15: it = dp + 11; break;
    default: return -4;
  }
  p.length = a.D(1);
  p.angle = 0;
  p.thickness = a.S(it);
  p.gap = a.S(c.frame + 4 * c.tol);
  p.colour = a.W(hc);
  p.texture = 1;
  p.overrun = a.S(c.frame + 4 * c.tol + 1);
  if (a.outside()) return ANN_OUTSIDE_RECORD;
  // The rest only lengthens the overrun of a dimension with cflag 1. For the others the stored
  // values are final and n has no influence.
  if (cf != 1) return 0;
  // The overrun reaches up to the text of a chained dimension.
  if (n == 1) {
    int position = 0;
    rc = get_chain_member_position(element, position);
    if (rc != 0) return rc - 40;
    if (position == 3 || position == 4) {
      Chain_display d;
      if (get_chain_display(element, d) != 0 || d.byte1 != 1) return 0;
    }
  }
  const int r1 = a.B(et), r2 = a.B(et + 2);
  double reach = 0;
  if (r1 == 2 || (r1 == 1 && c.lead == 1)) {
    if (r2 == 3) {
      // The byte before et chooses the text angle: 1 gives 0, 2 a quarter turn, anything else the
      // stored D(6).
      const int t1 = a.B(et - 1);
      const double angle = t1 == 1 ? 0.0 : (t1 == 2 ? kHalfPi : a.D(6));
      double wt = 0, ht = 0;
      rc = measure_value_text(element, wt, ht);
      if (rc != 0) return rc - 50;
      // The extent of the turned text box plus two stored distances. A text 20 wide and 5 high
      // with distances 1 and 2 reaches 23 at angle 0, but 8 at a quarter turn.
      reach = std::fabs(std::sin(angle)) * ht + std::fabs(std::cos(angle)) * wt + a.S(lp) + a.S(mp);
    } else {
      reach = a.S(np);
    }
  }
  if (a.outside()) return ANN_OUTSIDE_RECORD;
  // The overrun is only ever raised. With a lead, a measured text (r2 of 3) changes nothing, and
  // neither does a reach when the stored overrun is 0.
  if (p.overrun < reach && (c.lead == 0 || (r2 != 3 && p.overrun > 0))) p.overrun = reach;
  return 0;
}

int build_extension_line(int element, int n, int& line_number, double length, double overrun, double gap,
                         Line_points& line, double& thickness, int& colour) {
  line_number = n;
  line = Line_points{};
  int count = 0;
  int rc = count_ext_line_components(element, count);
  if (rc != 0) return rc - 10;
  if (n > count || n < 1) return -4;
  Sub_record_view g(element, 163);
  if (!g.ok()) return -2;
  int kind = 0, subkind = 0;
  rc = annotation_kind(element, kind, subkind);
  if (rc != 0) return rc - 20;
  auto point = [&](long at) { return std::array<double, 2>{g.double_at(at), g.double_at(at + 8)}; };

  // Kind 15 holds a table of polylines of varying size, so segment n is found by walking them from
  // the first. The last point of each is joined to the annotation's anchor.
  if (kind == 15) {
    double ax = 0, ay = 0;
    rc = get_annotation_anchor(element, ax, ay);
    if (rc != 0) return rc - 30;
    const int lines = g.hw_at(48);
    long at = 56;
    int segment = 0;
    for (int l = 0; l < lines; ++l) {
      if (!g.holds(at, 16)) return ANN_OUTSIDE_RECORD;
      const int points = g.u8(at + 8);
      // A short header takes 16 bytes and has no style, so thickness and colour keep what an
      // earlier polyline or the caller set. The long one takes 24.
      const bool short_header = g.u8(at + 11) == 8;
      if (!short_header) {
        thickness = g.real_at(at + 16);
        colour = g.hw_at(at + 20);
      }
      const long first = at + (short_header ? 16 : 24);
      if (!g.holds(first, 24L * points)) return ANN_OUTSIDE_RECORD;
      for (int k = 0; k < points; ++k) {
        const auto here = point(first + 24L * k + 8);
        // The count runs on across polylines. One with 3 points yields 3 segments: point 2 to 1,
        // point 3 to 2, then point 3 to the anchor.
        if (k > 0 && ++segment == n) {
          const auto before = point(first + 24L * (k - 1) + 8);
          line.start[0] = here[0], line.start[1] = here[1];
          line.end[0] = before[0], line.end[1] = before[1];
          return g.outside() ? ANN_OUTSIDE_RECORD : 0;
        }
        if (k == points - 1 && ++segment == n) {
          line.start[0] = here[0], line.start[1] = here[1];
          line.end[0] = ax, line.end[1] = ay;
          return g.outside() ? ANN_OUTSIDE_RECORD : 0;
        }
      }
      at = first + 24L * points;
    }
    return -4;
  }

  // The slot counts doubles by which the origins are moved. Kind 3 with byte 4 equal to 2 gives 5,
  // so o1 is read at 120 and o2 at 160 instead of 80 and 120.
  long slot = (kind == 3 || (kind == 2 && subkind == 2)) ? 2 : 0;
  if (kind != 6 && g.u8(4) == 2) slot += 3;
  const auto o1 = point(80 + 8 * slot), o2 = point(120 + 8 * slot);
  const auto p1 = point(8), p2 = point(24), centre = point(40);
  const int side = g.u8(1);
  if (g.outside()) return ANN_OUTSIDE_RECORD;
  int mode = -1;
  // Read only in the branches that need the mode, so a failure there does not stop the other
  // lines.
  auto line_mode = [&](int& m) {
    if (mode < 0) {
      const int r = get_chain_line_mode(element, mode);
      if (r != 0) {
        mode = -1;
        return r - 50;
      }
    }
    m = mode;
    return 0;
  };
  std::array<double, 2> O{}, P{}, other{};
  const bool angular = kind == 3;
  if (n != 1 || count > 1) {
    bool swap = false;
    if (angular && side != 1) {
      int m = 0;
      rc = line_mode(m);
      if (rc != 0) return rc;
      swap = m != 1 && m != 2;
    }
    const bool second = (n != 1) != swap;
    O = second ? o2 : o1;
    P = second ? p2 : p1;
    other = second ? o1 : o2;
  } else {
    int variant = 0;
    rc = dim_side_flag(element, variant);
    if (rc != 0) return rc - 30;
    int m = 0;
    rc = line_mode(m);
    if (rc != 0) return rc;
    if (m >= 1 && m <= 3) {
      int position = 0;
      rc = get_link_position(element, position);
      if (rc != 0) return rc - 40;
      // A position of 3 is lowered to 1 in mode 3, which makes this line number 2 at once. In
      // modes 1 and 2 it becomes 2, and the display byte decides.
      const int lowered = m == 3 ? position - 2 : position - 1;
      if (lowered < 2) {
        line_number = 2;
      } else {
        Chain_display d;
        if (get_chain_display(element, d) == 0 && d.byte1 == 1) line_number = 2;
      }
    }
    auto near = [](const std::array<double, 2>& a, const std::array<double, 2>& b) {
      return std::hypot(a[0] - b[0], a[1] - b[1]) < 1e-6;
    };
    // Here the line starts at o1 whatever the side, and its target is the measured point that does
    // not coincide with o1, as otherwise it would have no direction.
    if (variant == 1) {
      O = o1;
      other = o2;
      if (side == 1) P = near(p1, o1) ? p2 : p1;
      else P = near(p2, o1) ? p1 : p2;
    } else if ((side == 1 && m != 3) || (side == 2 && m == 3)) {
      O = o1, P = p1, other = o2;
    } else {
      O = o2, P = p2, other = o1;
    }
  }
  double d[2] = {P[0] - O[0], P[1] - O[1]};
  const double lambda = std::hypot(d[0], d[1]);
  // Below this limit the difference stays as it is, avoiding a division by nearly zero; the line
  // then shrinks almost to a point at O.
  if (lambda > 1e-5) d[0] /= lambda, d[1] /= lambda;
  // The length is valid from the other line's origin, so the second line makes up the difference
  // in radius. With length 50, r1 30 and r2 40 it becomes 60, and both radial lines end at radius
  // 90.
  if (angular && n == 2) {
    const double r1 = std::hypot(O[0] - centre[0], O[1] - centre[1]);
    const double r2 = std::hypot(other[0] - centre[0], other[1] - centre[1]);
    if (r1 != r2) length = length > 0 ? length + (r2 - r1) : length - (r2 - r1);
  }
  // G just passes the measured point, H follows the stored length. H never falls below G, and more
  // than twice G is dropped for G: with lambda 10 and overrun 2, length 15 gives 17, but length 30
  // gives 12.
  const double G = lambda + overrun;
  double H = std::fabs(length) + overrun;
  if (G > H) H = G;
  if (G > 0 && H / G > 2) H = G;
  line.start[0] = O[0] + gap * d[0];
  line.start[1] = O[1] + gap * d[1];
  line.end[0] = O[0] + H * d[0];
  line.end[1] = O[1] + H * d[1];
  // One test of the sum covers the four coordinates, since a NaN or infinity in one of them
  // carries through.
  if (!std::isfinite(line.start[0] + line.start[1] + line.end[0] + line.end[1])) return -29;
  return 0;
}

int get_extension_line(int element, int n, int& line_number, double& thickness, int& colour, int& texture,
                       Line_points& line) {
  line.plot_type = 1;
  int kind = 0, subkind = 0;
  if (annotation_kind(element, kind, subkind) != 0) return -10;
  Extension_params p;
  int rc = read_extension_line_params(element, n, p);
  if (rc != 0) return rc - 20;
  texture = p.texture;
  thickness = p.thickness;
  colour = p.colour;
  // Thickness and colour go in as defaults, which a kind 15 polyline may replace. Any failure in
  // here comes back as -29, whatever its own code.
  rc = build_extension_line(element, n, line_number, p.length, p.overrun, p.gap, line, thickness, colour);
  line.plot_type = 1;
  return rc != 0 ? -29 : 0;
}

int read_dim_text_offsets(int element, Text_offsets& o) {
  Dim_areas a(element);
  if (!a.ok()) return -2;
  Dim_layout c;
  int rc = get_dim_layout_counts(element, c);
  if (rc != 0) return rc - 10;
  if (c.cflag == 0) return -3;
  int kind = 0, subkind = 0;
  rc = annotation_kind(element, kind, subkind);
  if (rc != 0) return rc - 20;
  if (kind != 1 && kind != 3) return -4;
  int standard = 0;
  rc = get_dim_standard(element, standard);
  if (rc != 0) return rc - 30;
  const bool ansi = standard == DIM_STD_ANSI;
  // The byte base of read_extension_line_params with cflag 1, where the lead counts 3 + 8 = 11.
  // Thus ba is its et - 1 and bs its et + 2, and the two functions must change together.
  const int kv = 11 * c.lead + (c.tol > 0 && c.dual > 0 ? 1 : 0) + 6 * c.dual + 3 * c.frame + 2 * c.nsuf + 2 * c.npre +
                 c.tol - (ansi && c.dual == 1 ? 1 : 0);
  const int ka = c.frame + 2 * c.nsuf + 2 * c.npre + (c.npre > 0 || c.nsuf > 0 ? 1 : 0) + 5 * c.lead + 5 * c.dual +
                 4 * c.tol - (kind == 3 ? 1 : 0);
  const int kt = 3 * c.lead + ka;
  int bk, bt, ba, bs, A, sa, sb, sc = 0;
  if (ansi) {
    bk = kv + 38, bt = kv + 41, ba = kv + 39, bs = kv + 42;
    A = ka + 22, sa = ka + 24, sb = kt + 36;
  } else {
    bk = kv + 45, bt = kv + 48, ba = kv + 46, bs = kv + 49;
    A = ka + 23, sa = ka + 25, sb = kt + 38, sc = kt + 35;
  }
  const int placement = a.B(bk);
  if (placement == 2) {
    if (a.B(bs) == 3) {
      int m = 0;
      rc = count_ext_line_components(element, m);
      if (rc != 0) return rc - 40;
      Extension_params p;
      rc = read_extension_line_params(element, m, p);
      if (rc != 0) return rc - 50;
      o.kind = 1;
      // The overrun taken off is the one already stretched to the text, so q1 can be negative: a
      // stored 2 with overrun 23 gives -21.
      o.q1 = a.S(sa) - p.overrun;
    } else {
      o.kind = 2;
      o.q1 = a.S(A + 3);
    }
    o.q2 = ansi ? 0.0 : a.S(sc);
  } else {
    if (a.B(bt) == 3) o.kind = 3, o.q1 = a.S(A);
    else o.kind = 4, o.q1 = a.S(A + 1);
    o.q2 = a.S(sb);
  }
  const int b = a.B(ba);
  o.angle = b == 2 ? kHalfPi : (b == 3 ? a.D(6) : 0.0);
  // A lead overrides kind 3 or 4 but keeps the q1 and q2 read for it.
  if (placement != 2 && c.lead == 1) o.kind = 5;
  return a.outside() ? ANN_OUTSIDE_RECORD : 0;
}
