/*
 * Builds a DIMENSION2 record from one dimension element and hands it over in the next free entity
 * slot. dr_cat_dim_v3 picks the distance, angle or radius builder by the element's type, frees the
 * record when the builder fails and raises the slot count only on success. The builders share a
 * V3_common: set_up_record and read_head fill it first, read_tail adds values, tolerances and
 * graphic tables, and drawing comes after. Under ANSI a dim_text_gap function moves the texts
 * inside the text table and works out the cuts in the lines, so it has to run before add_dim_texts
 * copies that table.
 */
#include "catia4/decode/drafting/dim_v3.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/drafting/arrows_areas.h"
#include "catia4/decode/drafting/background_planes.h"
#include "catia4/decode/drafting/datum_check.h"
#include "catia4/decode/drafting/dim_elements.h"
#include "catia4/decode/drafting/dim_tables.h"
#include "catia4/file/element_size.h"
#include "catia4/file/planes_views.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "gco/records/text_hatch.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
  double x, y;
};

// The symbol scan: every arrowhead, slash and circle position, and the
// values of the last one met.
struct Symbols {
  // Table order is kept, because the distance builder takes entries 2j and 2j + 1 as the two ends
  // of one value.
  std::vector<Pt> positions;
  // These values stand when the table holds no symbol. A slash or a circle leaves length as it
  // was.
  double size = 1.5, length = 4.0;
  int type = 1, sub_type = 1;
};

// Items start at word 1. The first word of each carries the kind and the length in words, itself
// included, so adding the length lands on the next item. An item that would run past the end of
// the table is passed over.
Symbols scan_symbols(const Dim_table& t) {
  Symbols s;
  for (size_t at = 1; at < t.size();) {
    const int kind = t.first_int(at), length = t.second_int(at);
    if (kind == 1 && at + 7 < t.size()) {
      const Pt b1{t.real(at + 1), t.real(at + 2)}, tip{t.real(at + 3), t.real(at + 4)}, b2{t.real(at + 5), t.real(at + 6)};
      // Size is the width of the arrow's base, and length runs from the middle of the base to the
      // tip: base points (0, 1) and (0, -1) with the tip at (4, 0) give size 2 and length 4.
      s.size = std::hypot(b1.x - b2.x, b1.y - b2.y);
      s.length = std::hypot(tip.x - (b1.x + b2.x) / 2, tip.y - (b1.y + b2.y) / 2);
      s.positions.push_back(tip);
      s.type = 1;
      s.sub_type = t.first_int(at + 7) != 0 ? 2 : 1;
    } else if (kind == 2 && at + 4 < t.size()) {
      const Pt a{t.real(at + 1), t.real(at + 2)}, b{t.real(at + 3), t.real(at + 4)};
      s.size = std::hypot(a.x - b.x, a.y - b.y);
      // A slash has no tip, so its middle is taken as the point where it sits on the line.
      s.positions.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
      s.type = 7;
      s.sub_type = 0;
    } else if (kind == 3 && at + 3 < t.size()) {
      s.size = t.real(at + 3);
      s.positions.push_back({t.real(at + 1), t.real(at + 2)});
      s.type = 4;
      s.sub_type = 3;
    }
    // A zero item is passed over; no length below 1 stalls the walk.
    at += static_cast<size_t>(length >= 1 ? length : 1);
  }
  return s;
}

// Gives a zero-filled block the shape found by scan_symbols, or returns null when memory fails.
// The angle is in degrees. Location is 1 for the start of a graphic, 2 for its end and 0 for a
// symbol at neither.
Gco_dim2_term_symbol* symbol(const Symbols& s, int location, double angle, Pt p, int colour) {
  Gco_dim2_term_symbol* t = static_cast<Gco_dim2_term_symbol*>(gco_calloc(1, sizeof(Gco_dim2_term_symbol)));
  if (t == nullptr) return nullptr;
  t->type = s.type;
  t->sub_type = s.sub_type;
  t->location = location;
  t->visible = 'y';
  t->length = 2 * s.length;
  t->diam = s.size;
  t->angle = angle;
  t->colour = colour;
  t->line_font = 1;
  t->line_width = 0.2;
  t->position = Gco_xy{p.x, p.y};
  return t;
}

// Returns the graphic's number, which callers pass to add_term_symbol to tie a terminator to this
// line. The third point stays zero because only an arc has a centre to give.
int line(DIMENSION2* d, int type, double width, int colour, Pt a, Pt b) {
  const double pts[6] = {a.x, a.y, b.x, b.y, 0, 0};
  return dr_cat_dim_grapics(type, width, colour, 1, 1, pts, d->ngraphics, d->graphics);
}

// Turns the display step into a number of decimals for kinds 0 and 4, or into an angular unit
// letter for kinds 1 to 3. Any other kind, or a record without a value block, is left untouched.
void set_precision(DIMENSION2* d, const Dim_display& display, int fallback) {
  Gco_dim2_value* v = d->appearance ? d->appearance->first_value : nullptr;
  if (v == nullptr) return;
  const int k = display.precision_kind;
  if (k == 0 || k == 4) {
    int p = fallback;
    double power = 1;
    for (int i = 2; i <= 20; ++i) {
      power *= 10.0;
      // Here power is 10 to the i - 1, so p becomes the first exponent that lifts the step above
      // 1: a step of 0.05 gives 0.5, then 5, hence 2 decimals. A step of 0 never gets there and
      // keeps the fallback.
      if (display.precision[0] * power > 1) {
        p = i - 1;
        break;
      }
    }
    v->linear_precision = v->toler_precision = p;
  } else if (k >= 1 && k <= 3) {
    v->angular_precision = k == 1 ? 'd' : k == 2 ? 'm' : 's';
  }
}

}  // namespace

namespace {

// The text frame of the ANSI layout: the model frame turned by the view
// angle.
struct Text_frame {
  double c, s;
  explicit Text_frame(double a) : c(std::cos(a)), s(std::sin(a)) {}
  // A rotation about the origin by the angle a in radians; back undoes it. Since no scale is
  // involved, lengths and parameters along a line are the same in both frames.
  Pt to(Pt p) const { return {p.x * c - p.y * s, p.y * c + p.x * s}; }
  Pt back(Pt p) const { return {p.x * c + p.y * s, p.y * c - p.x * s}; }
};

// The text entries (kinds 1 to 7) of a text table, by their first word.
std::vector<size_t> text_entries(const Dim_table& t) {
  std::vector<size_t> out;
  for (size_t at = 1; at < t.size();) {
    const int kind = t.first_int(at), length = t.second_int(at);
    // The layouts read up to word 9 of an entry, so a shorter one at the table's end is left out.
    // A text hidden by kind -9 falls outside 1 to 7 and takes no part in the layout.
    if (kind >= 1 && kind <= 7 && at + 9 < t.size()) out.push_back(at);
    at += static_cast<size_t>(length >= 1 ? length : 1);
  }
  return out;
}

// Where the line P + p d meets the line Q + q e: true with p, q and the
// meeting point.
bool meet(Pt P, Pt d, Pt Q, Pt e, double& p, double& q, Pt& X) {
  const double a[3] = {P.x, P.y, 0}, da[3] = {d.x, d.y, 0}, b[3] = {Q.x, Q.y, 0}, db[3] = {e.x, e.y, 0};
  double x[3] = {0, 0, 0};
  // Parallel lines have no single meeting point, so the callers simply skip that edge of the text
  // box. In that case p, q and X must not be used.
  if (intersect_lines_2d(a, da, b, db, &p, &q, x) != 1) return false;
  X = {x[0], x[1]};
  return true;
}

// The foot of C on the line A B and its parameter.
Pt project(Pt A, Pt B, Pt C, double& t) {
  // The foot is not held to the segment: t below 0 or above 1 says that it lies beyond A or B, and
  // the callers test for that.
  const double a[2] = {A.x, A.y}, b[2] = {B.x, B.y}, c[2] = {C.x, C.y};
  double foot[2] = {0, 0}, distance = 0;
  point_line_deviation(a, b, c, 2, foot, &t, &distance);
  return {foot[0], foot[1]};
}

}  // namespace

// Works in the text frame, where the box edges are level and upright, and writes its results back
// in the model frame. With segments, the one beside the text is shortened in place and gap stays
// as it came in; without them, gap receives the two ends of the opening between the symbol points.
// The text entries are rewritten in either case. first and second are the two symbol points,
// view_angle is in radians.
int dim_text_gap_linear(Dim_table& t, int, const double first[2], const double second[2], double gap[4],
                        int segment_count, double segments[][4], int, double view_angle) {
  const Text_frame fr(view_angle);
  const std::vector<size_t> texts = text_entries(t);
  if (texts.empty()) return 0;
  // The text box in the text frame.
  const Pt o0 = fr.to({t.real(2), t.real(3)});
  // The bounds begin at the first text's origin rather than at zero, so that a drawing far from
  // the origin does not stretch the box. L adds up the text lengths and H keeps the greatest
  // height.
  double xmin = o0.x, xmax = o0.x, ymin = o0.y, ymax = o0.y, L = 0, H = 0;
  auto widen_x = [&](double x) { xmin = std::min(xmin, x), xmax = std::max(xmax, x); };
  auto widen_y = [&](double y) { ymin = std::min(ymin, y), ymax = std::max(ymax, y); };
  for (size_t at : texts) {
    const double th = t.real(at + 5) * kPi / 180 + view_angle, n = t.first_int(at + 9), w = t.real(at + 4),
                 f = t.real(at + 7), h = t.real(at + 3);
    const Pt o = fr.to({t.real(at + 1), t.real(at + 2)});
    const double len = n * w * f;
    L += len;
    // Half a character of room is added once, for the first entry of the table only.
    if (at == 1) L += 0.5 * w * f;
    H = std::max(H, h);
    // The four corners of the turned text are taken in, the left side starting half a character
    // before the origin, so the box also holds for slanted texts.
    const double x1 = o.x - 0.5 * w * f * std::cos(th), x3 = o.x + len * std::cos(th);
    widen_x(x1), widen_x(x1 - h * std::sin(th)), widen_x(x3), widen_x(x3 - h * std::sin(th));
    const double y3 = o.y + len * std::sin(th);
    widen_y(o.y), widen_y(o.y + h * std::cos(th)), widen_y(y3), widen_y(y3 + h * std::cos(th));
  }
  const Pt C{(xmin + xmax) / 2, (ymin + ymax) / 2};
  const Pt P1 = fr.to({first[0], first[1]}), P2 = fr.to({second[0], second[1]});
  Pt T = C;
  // A first segment of almost no length counts as none, since it would give no usable direction.
  const bool segmented = segment_count > 0 && std::fabs(segments[0][2] - segments[0][0]) + std::fabs(segments[0][3] - segments[0][1]) > 0.001;
  if (segmented) {
    // The middle of the two symbol points tells on which side of the text the dimension lies, and
    // so which end of the segment has to give way.
    const Pt M{(P1.x + P2.x) / 2, (P1.y + P2.y) / 2};
    for (int i = 0; i < segment_count; ++i) {
      double* g = segments[i];
      const Pt S = fr.to({g[0], g[1]}), E = fr.to({g[2], g[3]});
      double tc = 0;
      const Pt F = project(S, E, C, tc);
      // The segment wanted is the one with the foot of the box centre inside it. A single segment
      // is taken even when the foot falls outside; with two and no match, the texts stay centred
      // where they are.
      if (!((tc > 0 && tc < 1) || segment_count == 1)) continue;
      // The same direction is kept twice: d for meeting points and the text point, D for moving
      // the segment's ends in the model frame.
      const Pt d{E.x - S.x, E.y - S.y}, D = fr.back(d);
      T = F;
      int mark = 0;
      double p = 0, q = 0;
      Pt X;
      // The segment's ends move in the model frame, the text point in the
      // text frame.
      auto set_start = [&](Pt x) { const Pt m = fr.back(x); g[0] = m.x, g[1] = m.y; };
      auto set_end = [&](Pt x) { const Pt m = fr.back(x); g[2] = m.x, g[3] = m.y; };
      // Used when the cut would leave less than a twentieth of the segment. The start goes to 0.95
      // and the text moves back by the excess: with p at 1.1 it moves by 0.15 of the segment,
      // which brings its edge to 0.95 as well.
      auto shift_start = [&](double by) {
        g[0] += 0.95 * D.x, g[1] += 0.95 * D.y;
        T = {T.x - by * d.x, T.y - by * d.y};
      };
      // The mirror case: the first twentieth of the segment is kept. With p at -0.1, by is -0.15,
      // so the text moves forward by 0.15 and its edge lands on 0.05.
      auto shift_end = [&](double by) {
        g[2] -= 0.95 * D.x, g[3] -= 0.95 * D.y;
        T = {T.x - by * d.x, T.y - by * d.y};
      };
      auto start_rule = [&] {
        if (p < 0.95) set_start(X);
        else shift_start(p - 0.95);
        mark = 1;
      };
      auto end_rule = [&] {
        if (p > 0.05) set_end(X);
        else shift_end(p - 0.05);
        mark = 2;
      };
      // The dimension lies above the box, so the cut is made 0.75 H over the text's foot and the
      // part towards the dimension is kept. A segment that climbs has its start at the text, one
      // that falls has its end there.
      if (M.y > ymax) {
        if (meet(S, d, {F.x, F.y + 0.75 * H}, {1, 0}, p, q, X)) d.y > 0 ? start_rule() : end_rule();
      } else if (M.y < ymin) {
        if (meet(S, d, {F.x, F.y - 0.75 * H}, {1, 0}, p, q, X)) d.y > 0 ? end_rule() : start_rule();
      }
      // The ends beside the box.
      auto end_side = [&] {
        // S and d still describe the uncut segment. After a cut above or below, mark is set and
        // the side edge counts only where it lies past the original end, which lengthens the line
        // out to the text. With no earlier cut the side edge trims the end or, too near the start,
        // shifts the text.
        if ((mark == 2 && p > 1) || (mark == 0 && p > 0.05)) set_end(X);
        else if (mark == 0) shift_end(p - 0.05);
      };
      auto start_side = [&] {
        if ((mark == 1 && p < 0) || (mark == 0 && p < 0.95)) set_start(X);
        else if (mark == 0) shift_start(p - 0.95);
      };
      // A text to the right of the dimension is met at its left edge, T.x - 0.5 L, and a text to
      // the left at its right edge. T is used here instead of F because an earlier rule may have
      // moved it.
      if (xmin > M.x) {
        if (meet(S, d, {T.x - 0.5 * L, T.y}, {0, 1}, p, q, X)) d.x > 0 ? end_side() : start_side();
      } else if (M.x > xmax) {
        if (meet(S, d, {T.x + 0.5 * L, T.y}, {0, 1}, p, q, X)) d.x > 0 ? start_side() : end_side();
      }
      // The texts can sit on one segment only, so the first match ends the search.
      break;
    }
  } else {
    double tc = 0;
    Pt F = project(P1, P2, C, tc);
    // A text whose foot falls outside the symbol points is brought to the middle between them.
    if (tc < 0 || tc > 1) F = {(P1.x + P2.x) / 2, (P1.y + P2.y) / 2}, tc = 0.5;
    T = F;
    // However long the text is, at least 2.5 percent of the line stays at each end, so each
    // terminator has a piece of line to sit on.
    double lo = 0.025, hi = 0.975;
    const Pt d{P2.x - P1.x, P2.y - P1.y};
    // The four box edges, each given by its middle and its full extent, so that q between -0.5 and
    // 0.5 means the line crosses within that edge.
    const Pt through[4] = {{F.x, F.y + 0.75 * H}, {F.x, F.y - 0.75 * H}, {F.x - 0.5 * L, F.y}, {F.x + 0.5 * L, F.y}};
    const Pt along[4] = {{L, 0}, {L, 0}, {0, 1.5 * H}, {0, 1.5 * H}};
    for (int k = 0; k < 4; ++k) {
      double p = 0, q = 0;
      Pt X;
      if (!meet(P1, d, through[k], along[k], p, q, X) || !(q > -0.5 && q < 0.5)) continue;
      // The crossings nearest the foot on either side become the gap. For a level line from 0 to
      // 100 with the foot at 50 and L of 20, the side edges cross at 0.4 and 0.6, so the line is
      // drawn from 0 to 40 and from 60 to 100.
      if (tc < p && p < hi) hi = p;
      else if (lo < p && p < tc) lo = p;
    }
    const Pt a = fr.back({P1.x + lo * d.x, P1.y + lo * d.y}), b = fr.back({P1.x + hi * d.x, P1.y + hi * d.y});
    gap[0] = a.x, gap[1] = a.y, gap[2] = b.x, gap[3] = b.y;
  }
  // The texts re-placed about the text point, level with the view.
  for (size_t at : texts) {
    // The entry's own slope as seen in the view. Turning the offsets back by it keeps several
    // texts in their arrangement once they stand level.
    const double th = t.real(at + 5) * kPi / 180 + view_angle;
    const Pt o = fr.to({t.real(at + 1), t.real(at + 2)});
    const double dx = o.x - C.x, dy = o.y - C.y;
    const Pt n = fr.back({T.x + dx * std::cos(th) + dy * std::sin(th), T.y - dx * std::sin(th) + dy * std::cos(th)});
    t.set_real(at + 1, n.x);
    t.set_real(at + 2, n.y);
    // Minus the view angle in the model frame reads as zero in the text frame, which makes the
    // text level in the view.
    t.set_real(at + 5, -view_angle * 180 / kPi);
  }
  return 0;
}

// Fills gaps with a start and an end angle in radians for each terminator pair, while dim_angle
// and values come in degrees. The caller must supply room for two numbers per pair. The text
// entries are levelled and moved even when there is no pair.
int dim_text_gap_angular(Dim_table& t, int symbol_count, int nvals, const double* values, double* gaps,
                         const double centre[2], double r, double dim_angle) {
  const double a0 = dim_angle * kPi / 180, two_pi = 2 * kPi;
  const int q = symbol_count / 2;
  double g = a0;
  for (int k = 0; k < q && k < nvals; ++k) {
    const double h = values[k] * kPi / 180;
    // Each gap starts closed at the middle of its value's arc. Values of 30 and 60 from angle 0
    // put them at 15 and 60 degrees, and a pair whose text changes nothing gets two arcs that
    // touch there.
    gaps[2 * k] = gaps[2 * k + 1] = g + h / 2;
    g += h;
  }
  // A thousandth of the whole angle; a smaller widening of a gap is ignored.
  const double tolerance = 0.001 * (g - a0);
  const double xc = centre[0], yc = centre[1];
  auto on_circle = [&](double c) { return Pt{xc + r * std::cos(c), yc + r * std::sin(c)}; };
  // The first of c, c + 2 pi, c - 2 pi strictly between a and b, if any.
  auto between = [&](double c, double a, double b, double& out) {
    // Angles from the edge formulas may be a full turn away from the arc's own range, so the
    // neighbouring turns are tried too. Both bounds are exclusive.
    for (double v : {c, c + two_pi, c - two_pi})
      if (v > a && v < b) {
        out = v;
        return true;
      }
    return false;
  };
  bool first = true;
  double x0 = 0, y0 = 0, th0 = 0;
  Pt K{0, 0};
  int j = 0;
  // j advances for every item walked, a skipped one included, so an item's place in the table
  // decides which value and gap it goes with.
  for (size_t at = 1; at < t.size() && j < nvals; ++j) {
    const int kind = t.first_int(at), length = t.second_int(at);
    const size_t item = at;
    at += static_cast<size_t>(length >= 1 ? length : 1);
    if (kind < 1 || kind > 7 || item + 9 >= t.size()) continue;
    const double x = t.real(item + 1), y = t.real(item + 2), h = t.real(item + 3), w = t.real(item + 4),
                 f = t.real(item + 7), n = t.first_int(item + 9);
    // The first text's origin and slope serve as reference for the rest, and they must be saved
    // before its entry is overwritten below.
    if (first) x0 = x, y0 = y, th0 = t.real(item + 5) * kPi / 180;
    // The text box, centred on the start of gap 0.
    const double phi = q > 0 ? gaps[0] : a0;
    const Pt A = on_circle(phi);
    const double l = n * w * f / 2, xL = A.x - l, xR = A.x + l, yT = A.y + 0.65 * h, yB = A.y - 0.65 * h;
    // The first text's box fixes the anchor: its left edge, half a text height below the middle.
    // Later texts are placed relative to it.
    if (first) K = {xL, A.y - 0.5 * h};
    first = false;
    const double u = a0 + values[j] * kPi / 180;
    // The opening starts as a single angle, and widen lets it grow towards a0 on one side and
    // towards u on the other, without passing either.
    double lo = phi, hi = lo;
    auto widen = [&](double c) {
      double v = 0;
      if (between(c, a0, lo, v)) lo = v;
      if (between(c, hi, u, v)) hi = v;
    };
    auto in_x = [&](double c) { const double px = on_circle(c).x; return px > xL && px < xR; };
    auto in_y = [&](double c) { const double py = on_circle(c).y; return py > yB && py < yT; };
    // Top edge.
    const double quarter_t = yT > yc ? kPi / 2 : 3 * kPi / 2, P = std::fabs(yc - yT);
    // A level edge at distance P from the centre cuts the circle only when r exceeds P, which also
    // keeps the argument of acos below 1. With r of 10 and an edge 5 above the centre, alpha is 60
    // degrees and the crossings are at 30 and 150.
    if (r > P) {
      const double alpha = std::acos(P / r), c1 = quarter_t - alpha;
      // The edge is treated as an endless line up to here; a crossing counts only if it falls
      // within the width of the box.
      if (in_x(c1)) {
        const double old = lo;
        double v = 0;
        if (between(c1, a0, lo, v)) lo = v;
        hi = between(c1, old, u, v) ? v : old;
      } else {
        hi = lo;
      }
      const double c2 = alpha + quarter_t;
      if (in_x(c2)) widen(c2);
    }
    // Bottom edge.
    const double quarter_b = yB > yc ? kPi / 2 : 3 * kPi / 2, Pb = std::fabs(yc - yB);
    if (r > Pb) {
      const double alpha = std::acos(Pb / r);
      for (double c : {quarter_b - alpha, alpha + quarter_b})
        if (in_x(c)) widen(c);
    }
    // Left and right edges.
    for (double xe : {xL, xR}) {
      const double Pe = std::fabs(xc - xe);
      if (!(r > Pe)) continue;
      const double alpha = std::acos(Pe / r);
      const bool left = xe < xc;
      // An upright edge right of the centre is crossed at plus and minus alpha, one on the left at
      // the same angles taken from 180 degrees.
      for (double c : {left ? kPi - alpha : -alpha, left ? alpha + kPi : alpha})
        if (in_y(c)) widen(c);
    }
    // The text re-placed level at the box's anchor.
    const double dx = x - x0, dy = y - y0;
    t.set_real(item + 5, 0);
    // The offset from the first text is turned back by the first text's slope, so texts written in
    // a slanted row end up in a level one.
    t.set_real(item + 1, K.x + dx * std::cos(th0) + dy * std::sin(th0));
    t.set_real(item + 2, K.y + dy * std::cos(th0) - dx * std::sin(th0));
    // Only items that have a terminator pair own a gap; writing past q would overrun the caller's
    // array.
    if (j < q) {
      if (lo < gaps[2 * j] - tolerance) gaps[2 * j] = lo;
      if (hi > gaps[2 * j + 1] + tolerance) gaps[2 * j + 1] = hi;
    }
  }
  return 0;
}

// Cuts the dimension lines around the texts and sets the texts level on the line. lines holds four
// numbers per line and must have room for capacity lines; nl is raised when a line is split and
// lowered when one is covered, so the caller has to use the returned count.
int dim_text_gap_radial(Dim_table& t, int kind, int& nl, int symbol_count, const double* positions, int capacity,
                        double* lines, double view_angle) {
  const Text_frame fr(view_angle);
  const std::vector<size_t> texts = text_entries(t);
  if (texts.empty()) return 0;
  // The match distance shrinks with the unit, as the line widths do. Units of zero or less count
  // as 1 so that the division holds.
  const double units = run_settings.units > 0 ? run_settings.units : 1, tolerance = 0.1 / units;
  double L = 0, H = 0;
  for (size_t at : texts) {
    const double w = t.real(at + 4), f = t.real(at + 7);
    L += t.first_int(at + 9) * w * f;
    if (at == 1) L += 0.5 * w * f;
    H = std::max(H, t.real(at + 3));
  }
  const size_t f0 = texts[0];
  const double pitch = t.real(f0 + 4) * t.real(f0 + 7);
  const Pt O0 = fr.to({t.real(f0 + 1), t.real(f0 + 2)});
  Pt A = O0;
  auto start_of = [&](int k) { return Pt{lines[4 * k], lines[4 * k + 1]}; };
  auto end_of = [&](int k) { return Pt{lines[4 * k + 2], lines[4 * k + 3]}; };
  int k = 0;
  // For kinds other than 1 and 4 with more than one line, the text belongs to the second line, and
  // the first is left uncut. The text point is put level with that line's start, half the text
  // length plus two characters along the way it runs.
  if (!(kind == 1 || kind == 4 || nl == 1) && nl > 1) {
    k = 1;
    const Pt S1 = fr.to(start_of(1));
    const double e = fr.to(end_of(1)).x - S1.x;
    A.y = S1.y;
    if (pitch > 0 && pitch < 10) A.x = e > 0 ? S1.x + 0.5 * L + 2 * pitch : S1.x - 0.5 * L - 2 * pitch;
  }
  // Tells whether a line's end carries a symbol; such an end must keep a piece of line.
  auto sits = [&](Pt p) {
    for (int i = 0; i < symbol_count; ++i)
      if (std::fabs(positions[2 * i] - p.x) <= tolerance && std::fabs(positions[2 * i + 1] - p.y) <= tolerance)
        return true;
    return false;
  };
  bool looked = false;
  Pt F{0, 0};
  // nl changes during the walk: a piece split off goes to the end of the table and is visited in
  // its turn. The foot F of the last line visited is the one that places the texts.
  while (k < nl) {
    const Pt s = start_of(k), e = end_of(k);
    const bool start_at = sits(s), end_at = sits(e);
    const Pt S = fr.to(s), E = fr.to(e);
    double tc = 0;
    F = project(S, E, A, tc);
    looked = true;
    const Pt d{E.x - S.x, E.y - S.y};
    // An end with a symbol keeps at least 2.5 percent of the line, while a bare end may be cut
    // away completely.
    double hi = end_at ? 0.975 : 1.0, lo = start_at ? 0.025 : 0.0;
    bool changed = false;
    const Pt through[4] = {{F.x, F.y + 0.75 * H}, {F.x, F.y - 0.75 * H}, {F.x - 0.5 * L, F.y}, {F.x + 0.5 * L, F.y}};
    const Pt along[4] = {{L, 0}, {L, 0}, {0, 1.5 * H}, {0, 1.5 * H}};
    for (int i = 0; i < 4; ++i) {
      double p = 0, q = 0;
      Pt X;
      if (!meet(S, d, through[i], along[i], p, q, X) || !(q > -0.5 && q < 0.5)) continue;
      if (tc < p && p < hi) hi = p, changed = true;
      else if (lo < p && p < tc) lo = p, changed = true;
    }
    if (changed) {
      // The parameters found in the text frame are applied to the model points directly, which
      // works because the rotation keeps proportions along the line.
      const Pt at_hi{s.x + hi * (e.x - s.x), s.y + hi * (e.y - s.y)}, at_lo{s.x + lo * (e.x - s.x), s.y + lo * (e.y - s.y)};
      // With no symbol at the start and less than a tenth of the line before the text, that short
      // piece is dropped and the line begins behind the text.
      if (!start_at && lo < 0.1) {
        if (end_at || hi <= 0.9) {
          lines[4 * k] = at_hi.x, lines[4 * k + 1] = at_hi.y;
        } else {
          // The text covers the whole line.
          for (int i = k; i + 1 < nl; ++i)
            for (int w = 0; w < 4; ++w) lines[4 * i + w] = lines[4 * (i + 1) + w];
          // The next line has moved into place k, so the walk goes on without advancing k;
          // otherwise that line would be missed.
          --nl;
          continue;
        }
      } else {
        // The rest of the line beyond the text, while the table has room.
        if ((end_at || hi <= 0.9) && nl < capacity) {
          lines[4 * nl] = at_hi.x, lines[4 * nl + 1] = at_hi.y, lines[4 * nl + 2] = e.x, lines[4 * nl + 3] = e.y;
          ++nl;
        }
        lines[4 * k + 2] = at_lo.x, lines[4 * k + 3] = at_lo.y;
      }
    }
    ++k;
  }
  // Without a line the texts keep their anchor.
  const Pt T = looked ? Pt{F.x - 0.5 * L, F.y - H * (kind == 1 || kind == 4 ? 0.75 : 0.5)} : A;
  for (size_t at : texts) {
    const double th = t.real(at + 5) * kPi / 180 + view_angle;
    const Pt o = fr.to({t.real(at + 1), t.real(at + 2)});
    // Offsets run from the first text's origin here, not from the box centre as in the linear
    // layout, so the first text lands exactly on T.
    const double dx = o.x - O0.x, dy = o.y - O0.y;
    const Pt N{T.x + dx * std::cos(th) + dy * std::sin(th), T.y - dx * std::sin(th) + dy * std::cos(th)};
    log_debug("INS LINE : X%fY%f,X%f,Y%f,X%f\n", N.x, N.y, N.x + L, N.y + H, N.x);
    const Pt m = fr.back(N);
    t.set_real(at + 1, m.x);
    t.set_real(at + 2, m.y);
    t.set_real(at + 5, -view_angle * 180 / kPi);
  }
  return 0;
}

// Copies each visible text entry into a new text of the record. A text that cannot be allocated is
// logged and skipped, and the rest are still added, so the result is 0 in either case.
int add_dim_texts(DIMENSION2* d, int colour, const Dim_table& t) {
  for (size_t at = 1; at < t.size();) {
    const int kind = t.first_int(at), length = t.second_int(at);
    const size_t item = at;
    at += static_cast<size_t>(length >= 1 ? length : 1);
    if (kind < 1 || kind > 7 || item + 9 >= t.size()) continue;
    const int n = std::max(0, t.first_int(item + 9));
    // Characters are packed eight to a word from word 10 on, so 17 characters need 3 words. An
    // entry whose characters would run past the table is dropped.
    if (item + 10 + static_cast<size_t>((n + 7) / 8) > t.size()) continue;
    Gco_char_block2* text = create_dimension2_text(0);
    Gco_dim2_stxt* s = text ? create_dimension2_stxt(0) : nullptr;
    Gco_dim2_stxt** list = s ? static_cast<Gco_dim2_stxt**>(gco_malloc(sizeof(Gco_dim2_stxt*))) : nullptr;
    // Each allocation depends on the one before, so a single test of texts covers all four. The
    // grown list replaces d->text only on success, which leaves the old list valid after a
    // failure.
    Gco_char_block2** texts =
        list ? static_cast<Gco_char_block2**>(gco_realloc(d->text, static_cast<size_t>(d->ntext + 1) * sizeof(Gco_char_block2*)))
             : nullptr;
    if (texts == nullptr) {
      log_warning("Warning: mallocing memory for text\n");
      gco_free(list);
      if (s) {
        // The string block is hung on the text so that freeing the text takes both. If even that
        // small list cannot be had, the string block is freed by hand.
        text->stxt = static_cast<Gco_dim2_stxt**>(gco_malloc(sizeof(Gco_dim2_stxt*)));
        if (text->stxt) text->stxt[0] = s, text->nstxt = 1;
        else gco_free(s->string), gco_free(s);
      }
      free_dimension2_text(&text);
      continue;
    }
    d->text = texts;
    // Maps the table's text kind to the record's text type; kinds 3 and 4 share type 3.
    static const int kTypes[8] = {0, 1, 2, 3, 3, 4, 5, 0};
    text->text_type = kTypes[kind];
    text->nlines = 1;
    const double x = t.real(item + 1), y = t.real(item + 2);
    text->origin = Gco_xyz{x, y, 0};
    text->params = Gco_dim2_text_params{'l', 'b', 'l', 'n', 'n', 'l', t.real(item + 5) * kPi / 180};
    // The base angle was converted to radians just above, and the matrix is the rotation by it
    // about the z axis.
    const double a = text->params.base_angle;
    const double orient[3][3] = {{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}};
    std::memcpy(text->orient, orient, sizeof orient);
    text->orientation_relative_to = 1;
    text->text_orientation = 3;
    s->nline = 0;
    s->origin_in_use = 0;
    s->origin = run_settings.pt_assoc ? Gco_xy{x, y} : Gco_xy{0, 0};
    s->params.height = t.real(item + 3);
    s->params.slant = t.real(item + 6) * kPi / 180;
    s->params.width = t.real(item + 4);
    s->params.line_spacing = 1.5;
    s->params.inter_char_spacing = t.real(item + 7);
    s->params.colour = colour;
    s->params.font_id = 0;
    const double font_word = t.real(item + 8);
    char font[8];
    // The font word is a number slot that holds characters, so its bytes are copied out unchanged;
    // the first four are the name and need a closing zero.
    std::memcpy(font, &font_word, 8);
    std::memcpy(s->params.font_name, font, 4);
    s->params.font_name[4] = '\0';
    s->params.text_width = 0.2;
    if (n > 0 && s->string) {
      s->string->gco_chars = static_cast<int*>(gco_calloc(static_cast<size_t>(n), sizeof(int)));
      // Without memory for the characters the text is still added, with its character count not
      // set here.
      if (s->string->gco_chars) {
        s->string->nchars = n;
        for (int g = 0; 8 * g < n; ++g) {
          const double w = t.real(item + 10 + static_cast<size_t>(g));
          unsigned char chars[8];
          std::memcpy(chars, &w, 8);
          // The last word may be only partly filled: 17 characters are read as 8, 8 and 1.
          const int m = std::min(8, n - 8 * g);
          if (std::strncmp(s->params.font_name, "KANK", 4) == 0 || std::strncmp(s->params.font_name, "KANJ", 4) == 0)
            convert_v4_double_byte_text(chars, m);
          map_font_chars(FONT_MAP_CATIA_CHARSET, reinterpret_cast<const char*>(chars), m, -1, s->params.font_name,
                         s->string->gco_chars + 8 * g);
        }
      }
    }
    list[0] = s;
    text->stxt = list;
    text->nstxt = 1;
    // The count goes up only after the text is complete, so the list never shows a half-built
    // entry.
    d->text[d->ntext++] = text;
  }
  return 0;
}

namespace {

// What the common steps read for one dimension element.
struct V3_common {
  // Drawing units; the line widths and match distances are divided by it.
  double units = 1;
  Catia4_dimension_data g{};
  Dim_display display;
  Dim_tables tables;
  // Filled by read_tail from the symbol table, so it holds just the defaults before that call.
  Symbols sym;
};

// Standard 1 of the display data selects the ANSI layout with wider lines and text gaps; the
// record stores it as 2.
bool is_ansi(const V3_common& c) { return c.display.standard == 1; }

// C1: the record's kind and first value.
void set_up_record(DIMENSION2* d, int dim_type, int sub_type, V3_common& c) {
  c.units = run_settings.units > 0 ? run_settings.units : 1;
  d->dim_type = dim_type;
  d->sub_type = sub_type;
  d->associative = 'y';
  d->proj_angle = 0;
  Gco_dim2_value* v = d->appearance ? d->appearance->first_value : nullptr;
  // The value block may be absent, and this test is repeated wherever the block is used.
  if (v) {
    v->value_show = 1;
    std::strcpy(v->units, "MM");
    v->decimal_separator = '.';
    v->tolerance_show = 'n';
  }
  if (d->appearance) d->appearance->dual_mode_display = 0;
}

// C2, C3: general and display data.  0, or -1 when a reader failed.
int read_head(int model, int element, DIMENSION2* d, V3_common& c) {
  // Must run before read_tail, which sizes its arrays by nvals and looks at the tolerance flags
  // and the standard read here.
  int status = 0;
  cirdig(model, element, c.g, status);
  if (status != 0) {
    log_error("Error: reading annotation data\n");
    return -1;
  }
  d->nvals = c.g.nbval;
  if (debug_at(4))
    log_debug("Debug: cirdig - jent %d ityp %d nvals %d nbtxt %d ndatum %d nbwit %d iwitns %d itolm %d %d\n", element,
              c.g.ityp, c.g.nbval, c.g.nbtxt, c.g.nbpar, c.g.nbwit, c.g.iwitns, c.g.itolm[0], c.g.itolm[1]);
  cirdis(model, element, c.display, status);
  if (status != 0) {
    log_error("Error: reading annotation data\n");
    return -1;
  }
  if (debug_at(4))
    log_debug("Debug: cirdis - jent %d istand %d ifram %d preci %f %f itprec %d unit %f %f\n", element,
              c.display.standard, c.display.frame, c.display.precision[0], c.display.precision[1],
              c.display.precision_kind, c.display.units[0], c.display.units[1]);
  d->value_factor = c.display.units[0];
  return 0;
}

// C5: the datums found among the slots made so far.  `type_of` gives the
// datum type of the slot found, or 0 when that entity cannot be a datum of
// the dimension (it is then dropped as not found).
template <class Type_of>
std::vector<Gco_dim_datum> find_datums(int model, int element, int count, int n, const HEntity_definition* slots,
                                       int plane, Type_of type_of, bool angle_form = false) {
  std::vector<Gco_dim_datum> datums;
  // Datum numbers count from 1. Slots are matched by entity id, so only entities already converted
  // can be found; a datum that is not found is logged and left out without failing the dimension.
  for (int i = 1; i <= count; ++i) {
    int id = 0, st = 0;
    cirdie(model, element, i, id, st);
    int type = 0;
    // The scan stops at the first slot that gives a type. One with the right id but type 0 does
    // not end it.
    for (int s = 0; st == 0 && s < n && type == 0; ++s)
      if (slots[s].he_id == id) type = type_of(slots[s]);
    if (type != 0) {
      datums.push_back(Gco_dim_datum{id, plane, type, 0});
      if (debug_at(4)) {
        if (angle_form) log_debug("Debug: cirdie found datum[%d] = %d\n", i, id);
        else log_debug("Debug: cirdie found jpar[%d] = %d\n", i, id);
      }
    } else {
      log_warning("Warning: Dimension datum CATIA id %d not accessable in GCO\n", id);
    }
  }
  return datums;
}

// The datums as the record's list; a dimension without any is not
// associative.
void store_datums(DIMENSION2* d, const std::vector<Gco_dim_datum>& datums) {
  if (!datums.empty()) {
    d->datum = static_cast<Gco_dim_datum**>(gco_calloc(datums.size(), sizeof(Gco_dim_datum*)));
    for (size_t k = 0; d->datum && k < datums.size(); ++k) {
      d->datum[k] = static_cast<Gco_dim_datum*>(gco_malloc(sizeof(Gco_dim_datum)));
      if (d->datum[k] == nullptr) break;
      *d->datum[k] = datums[k];
      // Raised entry by entry, so a failed allocation leaves a shorter list that is still
      // consistent.
      d->ndatum = static_cast<int>(k) + 1;
    }
  }
  if (d->ndatum == 0) d->associative = 'n';
}

// C6 to C10, C12, C13: values, tolerances and the graphic tables.  A value
// or tolerance that cannot be read fails the dimension.  0 or -1.
int read_tail(int model, int element, int plane, DIMENSION2* d, V3_common& c) {
  int status = 0;
  Gco_dim2_value* v = d->appearance ? d->appearance->first_value : nullptr;
  if (d->nvals > 0) {
    // Zero-filled, so the limits read as 0 when the element has no tolerance. After a failure the
    // arrays stay attached to d, which dr_cat_dim_v3 frees on a nonzero result.
    d->value = static_cast<double*>(gco_calloc(static_cast<size_t>(d->nvals), sizeof(double)));
    d->lower_tol_value = static_cast<double*>(gco_calloc(static_cast<size_t>(d->nvals), sizeof(double)));
    d->upper_tol_value = static_cast<double*>(gco_calloc(static_cast<size_t>(d->nvals), sizeof(double)));
    if (!d->value || !d->lower_tol_value || !d->upper_tol_value) return -1;
  }
  for (int i = 1; i <= d->nvals; ++i) {
    cirdiv(model, element, i, d->value[i - 1], status);
    if (status != 0) {
      log_error("Error: reading annotation data\n");
      return -1;
    }
    if (debug_at(4)) log_debug("Debug: cirdiv - jent %d i %d value[%d] %f\n", element, i, i - 1, d->value[i - 1]);
  }
  if (c.g.itolm[0] != 0 && v) {
    v->tolerance_show = 'y';
    // Tolerance code 1 becomes type 5 and code 2 becomes type 4; any other nonzero code keeps the
    // type the value block already has.
    v->tolerance_type = c.g.itolm[0] == 1 ? 5 : c.g.itolm[0] == 2 ? 4 : v->tolerance_type;
    for (int i = 1; i <= d->nvals; ++i) {
      cirdit(model, element, i, d->lower_tol_value[i - 1], d->upper_tol_value[i - 1], status);
      if (status != 0) {
        log_error("Error: reading annotation data\n");
        return -1;
      }
    }
  }
  Dim_table_sizes sizes;
  cirdgl(model, element, sizes, status);
  if (status != 0) {
    log_error("Error: reading annotation data\n");
    return -1;
  }
  cirdgv(model, element, c.tables, status);
  if (status != 0) {
    log_error("Error: reading annotation tables\n");
    return -1;
  }
  if (d->appearance) d->appearance->standard = is_ansi(c) ? 2 : 0;
  // Has to follow cirdgv, which fills the symbol table scanned here.
  c.sym = scan_symbols(c.tables.tbsmb);
  d->picture_number = plane;
  return 0;
}

// The view angle of the ANSI layout: the draw angle of the view of the
// plane in the view realm, else 0.
double view_angle(char realm, int plane, int n, const HEntity_definition* slots) {
  // The result is in radians, unlike dim_angle. A plane outside the view realm, or without a
  // matching view among the slots, is laid out unturned.
  if (realm != 'v') return 0;
  for (int i = 0; i < n; ++i)
    if (slots[i].header && slots[i].header->entity_type == GCO_VIEW && slots[i].entity &&
        static_cast<const VIEW*>(slots[i].entity)->number == plane)
      return static_cast<const VIEW*>(slots[i].entity)->draw_angle;
  return 0;
}

// C15: the witness lines.
void witness_lines(DIMENSION2* d, const V3_common& c, int colour, double view_angle = 0, bool report = false) {
  const Dim_table& w = c.tables.tbwit;
  for (size_t at = 1; at + 4 < w.size();) {
    const int length = w.second_int(at);
    // Two end points take four words after the first, so a line item shorter than 5 words is
    // skipped. Witness lines go in as graphic type 1, dimension lines as type 0.
    if (w.first_int(at) == 1 && length >= 5) {
      const Pt a{w.real(at + 1), w.real(at + 2)}, b{w.real(at + 3), w.real(at + 4)};
      line(d, 1, 0.2 / c.units, colour, a, b);
      if (report)
        log_info("X%fY%f\n", b.x * std::cos(view_angle) - b.y * std::sin(view_angle),
                 b.x * std::sin(view_angle) + b.y * std::cos(view_angle));
    }
    at += static_cast<size_t>(length >= 1 ? length : 1);
  }
}

}  // namespace

// Draws one line per value between a pair of symbols, and the parts of the table's line that reach
// beyond the first pair as separate extensions. A nonzero return leaves d half filled for the
// caller to free.
int dr_cat_dim_distance(int model, int element, int plane, char realm, int colour, int n, HEntity_definition* slots,
                        DIMENSION2* d) {
  V3_common c;
  set_up_record(d, 0, 4, c);
  Gco_dim2_value* v = d->appearance ? d->appearance->first_value : nullptr;
  if (v && run_settings.pt_assoc && std::fabs(c.units - 1) >= 0.001) std::strcpy(v->units, "IN");
  if (read_head(model, element, d, c) != 0) return -1;
  int status = 0;
  double point[2];
  cirddl(model, element, point, d->dim_angle, d->proj_angle, status);
  if (status != 0) {
    log_error("Error: reading annotation data\n");
    return -1;
  }
  const std::vector<Gco_dim_datum> datums =
      find_datums(model, element, c.g.nbpar, n, slots, plane, [](const HEntity_definition&) { return 2; });
  if (read_tail(model, element, plane, d, c) != 0) return -1;
  set_precision(d, c.display, 4);
  const Symbols& sym = c.sym;
  Dim_tables& tables = c.tables;
  // Dimension lines with their terminators.
  const double width = (is_ansi(c) ? 0.2 : 0.1) / c.units;
  const int m = static_cast<int>(sym.positions.size());
  std::vector<std::pair<Pt, Pt>> extensions;
  // The first line item must be complete, as words 2 to 5 hold its end points.
  if (m >= 2 && tables.tbldl.count() >= 1 && tables.tbldl.size() >= 6) {
    const Pt S{tables.tbldl.real(2), tables.tbldl.real(3)}, E{tables.tbldl.real(4), tables.tbldl.real(5)};
    const double dx = E.x - S.x, dy = E.y - S.y, l2 = dx * dx + dy * dy;
    auto project = [&](Pt p, double& t) {
      // The position along the line, 0 at S and 1 at E. A line of no length would divide by zero
      // and gets 0.
      t = l2 > 0 ? ((p.x - S.x) * dx + (p.y - S.y) * dy) / l2 : 0;
      return Pt{S.x + t * dx, S.y + t * dy};
    };
    double t1 = 0, t2 = 0;
    Pt F1 = project(sym.positions[0], t1), F2 = project(sym.positions[1], t2);
    // Symbols may be listed against the line's direction. After the swap the first foot is the one
    // nearer S, which the two tests below rely on.
    if (t1 > t2) {
      std::swap(t1, t2);
      std::swap(F1, F2);
    }
    // Only a stretch longer than a twentieth of the line counts as an extension. On a line from 0
    // to 100, symbols at 20 and 70 give 0 to 20 and 70 to 100, while symbols at 3 and 98 give
    // none.
    if (t1 > 0.05) extensions.push_back({S, F1});
    if (t2 < 0.95) extensions.push_back({F2, E});
  }
  // Under ANSI the texts are laid out on the dimension line, which gets a
  // gap where the text box crosses it.
  double segments[2][4] = {};
  for (size_t k = 0; k < extensions.size(); ++k)
    segments[k][0] = extensions[k].first.x, segments[k][1] = extensions[k].first.y,
    segments[k][2] = extensions[k].second.x, segments[k][3] = extensions[k].second.y;
  double gap[4] = {0, 0, 0, 0};
  const bool ansi = is_ansi(c) && m >= 2;
  if (ansi) {
    const double p1[2] = {sym.positions[0].x, sym.positions[0].y}, p2[2] = {sym.positions[1].x, sym.positions[1].y};
    dim_text_gap_linear(tables.tbtxt, d->nvals, p1, p2, gap, static_cast<int>(extensions.size()), segments, m,
                        view_angle(realm, plane, n, slots));
    for (size_t k = 0; k < extensions.size(); ++k)
      extensions[k] = {{segments[k][0], segments[k][1]}, {segments[k][2], segments[k][3]}};
  }
  // Comes after the layout, which changes the text positions in this table.
  add_dim_texts(d, colour, tables.tbtxt);
  if (m < 2) {
    // Without two symbol positions the line comes from the table, without
    // terminators.
    if (tables.tbldl.count() >= 1 && tables.tbldl.size() >= 6)
      line(d, 0, width, colour, {tables.tbldl.real(2), tables.tbldl.real(3)}, {tables.tbldl.real(4), tables.tbldl.real(5)});
  } else {
    for (int j = 0; j < d->nvals; ++j) {
      // When there are more values than pairs, the last pair is used again: with 4 symbols and 3
      // values, p runs 0, 2, 2.
      const int p = std::min(2 * j, m - 2);
      const Pt P1 = sym.positions[static_cast<size_t>(p)], P2 = sym.positions[static_cast<size_t>(p + 1)];
      if (ansi && extensions.empty() && p == 0) {
        // The gap is made for the first pair only.
        const int g1 = line(d, 0, width, colour, P1, {gap[0], gap[1]});
        // The opening splits the line into two graphics, so each terminator is tied to the half it
        // sits on. The end symbol is turned half a turn to face the other way.
        add_term_symbol(d, symbol(sym, 1, d->dim_angle, P1, colour), g1);
        const int g2 = line(d, 0, width, colour, {gap[2], gap[3]}, P2);
        add_term_symbol(d, symbol(sym, 2, d->dim_angle - 180, P2, colour), g2);
        continue;
      }
      const int gi = line(d, 0, width, colour, P1, P2);
      add_term_symbol(d, symbol(sym, 1, d->dim_angle, P1, colour), gi);
      add_term_symbol(d, symbol(sym, 2, d->dim_angle - 180, P2, colour), gi);
    }
  }
  // The layout may have trimmed an extension to nothing, so those of almost no length are not
  // drawn.
  for (const auto& e : extensions)
    if (std::fabs(e.second.x - e.first.x) + std::fabs(e.second.y - e.first.y) > 0.001)
      line(d, 0, 0.2 / c.units, colour, e.first, e.second);
  witness_lines(d, c, colour);
  // The datums the dimension touches.
  std::vector<Gco_dim_datum> kept;
  for (const Gco_dim_datum& datum : datums) {
    // A negative result drops the datum; any other is stored with it. The check is handed d with
    // its lines already drawn, so it stays behind the drawing steps.
    const int r = check_datum_dim_catia(model, element, n, slots, datum.he_id, plane, d);
    if (r >= 0) kept.push_back(Gco_dim_datum{datum.he_id, plane, 2, r});
  }
  // A dimension that touches none of its datums is not associative.
  store_datums(d, kept);
  return 0;
}

// Draws the arcs from the centre, radius and values alone. The scanned symbols decide only how
// many arcs there are and what the terminators look like, not where these go.
int dr_cat_dim_angle(int model, int element, int plane, char realm, int colour, int n, HEntity_definition* slots,
                     DIMENSION2* d) {
  (void)realm;
  V3_common c;
  set_up_record(d, 2, -1, c);
  if (read_head(model, element, d, c) != 0) return -1;
  int status = 0;
  double centre[2] = {0, 0}, radius = 0;
  cirdan(model, element, centre, d->dim_angle, radius, status);
  if (status != 0) {
    log_error("Error: reading annotation data\n");
    return -1;
  }
  if (debug_at(4))
    log_debug("Debug: cirdan - jent %d dimpt %f %f dim->dim_angle %f dimrad %f\n", element, centre[0], centre[1],
              d->dim_angle, radius);
  // An arc datum is a conic, a line datum a string; any other entity cannot
  // be a datum of the angle and is left out.
  store_datums(d, find_datums(
                      model, element, c.g.nbpar, n, slots, plane,
                      [](const HEntity_definition& s) {
                        const int type = s.header ? s.header->entity_type : 0;
                        return type == GCO_CONIC ? 5 : type == GCO_STRING ? 3 : 0;
                      },
                      true));
  if (read_tail(model, element, plane, d, c) != 0) return -1;
  Gco_dim2_value* v = d->appearance ? d->appearance->first_value : nullptr;
  if (v) {
    // Set before set_precision, which replaces it for kinds 1 to 3.
    v->angular_precision = 'l';
    set_precision(d, c.display, 1);
    const int k = c.display.precision_kind;
    // A step this small would ask for many decimals, a step of 0.000002 for 6 of them, so a single
    // decimal is used.
    if ((k == 0 || k == 4) && c.display.precision[0] < 1e-5) v->linear_precision = v->toler_precision = 1;
    if (k >= 1 && k <= 3) v->linear_precision = 0;
    if (debug_at(4))
      log_debug("Debug: inear_precision %d,angular_precision '%c'\n", v->linear_precision, v->angular_precision);
  }
  const Symbols& sym = c.sym;
  // One arc per pair of terminators, each spanning one value from where the
  // one before ends; under ANSI with a gap where its text box crosses it.
  const int q = static_cast<int>(sym.positions.size()) / 2;
  // At least one pair of entries is allocated, so the array is never empty.
  std::vector<double> gaps(2 * static_cast<size_t>(std::max(q, 1)), 0.0);
  if (is_ansi(c))
    dim_text_gap_angular(c.tables.tbtxt, static_cast<int>(sym.positions.size()), d->nvals, d->value, gaps.data(), centre,
                         radius, d->dim_angle);
  add_dim_texts(d, colour, c.tables.tbtxt);
  const double width = (is_ansi(c) ? 0.2 : 0.1) / c.units;
  auto at = [&](double angle) {
    return Pt{centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle)};
  };
  // The fifth argument is 2 for an arc and 1 for a straight line, and the third point carries the
  // centre.
  auto arc = [&](double from, double to) {
    const Pt a = at(from), b = at(to);
    const double pts[6] = {a.x, a.y, b.x, b.y, centre[0], centre[1]};
    return dr_cat_dim_grapics(0, width, colour, 1, 2, pts, d->ngraphics, d->graphics);
  };
  double alpha = d->dim_angle * kPi / 180;
  for (int k = 0; k < q && k < d->nvals; ++k) {
    // Values are in degrees and follow on from each other: from angle 0, values of 30 and 60 give
    // arcs from 0 to 30 and from 30 to 90.
    const double beta = alpha + d->value[k] * kPi / 180;
    // A quarter turn from the radius makes the symbol tangent to the arc, forward at its start and
    // backward at its end.
    Gco_dim2_term_symbol* start = symbol(sym, 1, (alpha + kPi / 2) * 180 / kPi, at(alpha), colour);
    Gco_dim2_term_symbol* end = symbol(sym, 2, (beta - kPi / 2) * 180 / kPi, at(beta), colour);
    if (is_ansi(c)) {
      // Two arcs leave the text's gap open between them, each carrying one terminator. A closed
      // gap makes them meet.
      add_term_symbol(d, start, arc(alpha, gaps[2 * static_cast<size_t>(k)]));
      add_term_symbol(d, end, arc(gaps[2 * static_cast<size_t>(k) + 1], beta));
    } else {
      const int gi = arc(alpha, beta);
      add_term_symbol(d, start, gi);
      add_term_symbol(d, end, gi);
    }
    alpha = beta;
  }
  witness_lines(d, c, colour);
  return 0;
}

int dr_cat_dim_radius(int model, int element, int plane, char realm, int colour, int n, HEntity_definition* slots,
                      DIMENSION2* d) {
  V3_common c;
  set_up_record(d, 1, -1, c);
  if (read_head(model, element, d, c) != 0) return -1;
  // Any standard other than ANSI is treated as 0 from here on.
  if (c.display.standard != 1) c.display.standard = 0;
  if (d->appearance) d->appearance->standard = is_ansi(c) ? 2 : 0;
  int status = 0, kind = 0, circle = 0;
  double point[2] = {0, 0}, first = 0, second = 0, second_angle = 0;
  cirdrd(model, element, kind, circle, point, d->dim_angle, first, second, second_angle, status);
  if (status != 0) {
    log_error("Error: reading annotation data\n");
    return -1;
  }
  if (debug_at(4))
    log_debug("Debug: cirdrd - jent %d ityprd %d icir %d dimpt %f %f dim->dim_angle %f xlen1 %f xlen2 %f ang2 %f ier %d\n",
              element, kind, circle, point[0], point[1], d->dim_angle, first, second, second_angle, status);
  static const int kSubTypes[7] = {-1, 3, 1, 1, 2, 0, 0};
  static const int kSymbolIn[7] = {0, 0, 1, 1, 0, 1, 1};
  // Kinds outside 1 to 6 fall back to entry 0 of both tables, which keeps the sub type at -1.
  const int k = kind >= 1 && kind <= 6 ? kind : 0;
  d->sub_type = kSubTypes[k];
  store_datums(d, find_datums(model, element, c.g.nbpar, n, slots, plane, [](const HEntity_definition&) { return 5; }));
  if (read_tail(model, element, plane, d, c) != 0) return -1;
  set_precision(d, c.display, 4);
  const Symbols& sym = c.sym;
  // The lines of the table; under ANSI with room for the pieces the text
  // layout splits off.
  const Dim_table& table = c.tables.tbldl;
  std::vector<double> lines;
  int nl = 0;
  // Stops at the item count or at the end of the table's words, whichever comes first, so nl
  // always matches the number of lines copied.
  for (size_t at = 1; at + 4 < table.size() && nl < table.count(); ++nl) {
    const int length = table.second_int(at);
    for (size_t w = 1; w <= 4; ++w) lines.push_back(table.real(at + w));
    at += static_cast<size_t>(length >= 1 ? length : 1);
  }
  double a = 0;
  if (is_ansi(c)) {
    a = view_angle(realm, plane, n, slots);
    // Twice the line count leaves room for each original line to be split once. The layout does
    // not grow the array itself, so the resize must come first.
    const int capacity = 2 * nl;
    lines.resize(4 * static_cast<size_t>(capacity), 0.0);
    std::vector<double> positions;
    for (const Pt& p : sym.positions) positions.push_back(p.x), positions.push_back(p.y);
    dim_text_gap_radial(c.tables.tbtxt, kind, nl, static_cast<int>(sym.positions.size()), positions.data(), capacity,
                        lines.data(), a);
  }
  add_dim_texts(d, colour, c.tables.tbtxt);
  // Every line with a terminator at each of its ends that carries a symbol;
  // the other symbols stay where they were drawn.
  const double width = (is_ansi(c) ? 0.2 : 0.1) / c.units, tolerance = 0.1 / c.units;
  auto near = [&](Pt p, Pt e) { return std::fabs(p.x - e.x) <= tolerance && std::fabs(p.y - e.y) <= tolerance; };
  for (int r = 0; r < nl; ++r) {
    const size_t w = 4 * static_cast<size_t>(r);
    const Pt s{lines[w], lines[w + 1]}, e{lines[w + 2], lines[w + 3]};
    const int gi = line(d, 0, width, colour, s, e);
    for (const Pt& p : sym.positions) {
      Gco_dim2_term_symbol* t = nullptr;
      // The start is tested first, so on a line shorter than the tolerance the symbol goes to the
      // start. A matched symbol is moved exactly onto the line's end.
      if (near(p, s)) {
        t = symbol(sym, 1, d->dim_angle + 180, s, colour);
        log_info("ANS POINT : X%fY%f\n", s.x, s.y);
      } else if (near(p, e)) {
        t = symbol(sym, 2, d->dim_angle, e, colour);
        log_info("ANS POINT : X%fY%f\n", e.x, e.y);
      } else {
        t = symbol(sym, 0, d->dim_angle + 180, p, colour);
      }
      if (t) t->symbol_in = kSymbolIn[k];
      add_term_symbol(d, t, gi);
    }
  }
  witness_lines(d, c, colour, a, true);
  return 0;
}

// slots must have room for one entry beyond count, since the new dimension goes into slots[count].
// On failure count stays as it was and the record is freed.
int dr_cat_dim_v3(int model, int element, int layer, char usage, int plane, int colour, int& count,
                  HEntity_definition* slots) {
  const int n = count;
  int error = 0;
  cicbpl(model, plane, error);
  // A background plane that fails to load is only logged; the status is overwritten by the next
  // read.
  if (error != 0 && debug_at(4)) log_debug("Debug: cicbpl - bpln %d ier %d\n", plane, error);
  Catia4_dimension_data g{};
  cirdig(model, element, g, error);
  if (debug_at(4))
    log_debug("Debug: cirdig - jdim %d ityp %d nbval %d nbtxt %d", element, g.ityp, g.nbval, g.nbtxt);
  if (error != 0) return error;
  DIMENSION2* d = create_dimension2(-2);
  if (d == nullptr) return -1;
  // The realm decides whether the layouts look up a view's draw angle: they do so for 'v', while a
  // drawing plane is laid out unturned.
  const char realm = is_drawing_plane(slots, n, plane) ? 'd' : 'v';
  // Stays -1 for a dimension type other than 1, 4 and 5, so such an element ends in the clean-up
  // below.
  int rc = -1;
  if (g.ityp == 1) {
    if (debug_at(4)) log_debug("Debug: DISTANCE dimension\n");
    rc = dr_cat_dim_distance(model, element, plane, realm, colour, n, slots, d);
  } else if (g.ityp == 4) {
    if (debug_at(4)) log_debug("Debug: ANGLE dimension.\n");
    rc = dr_cat_dim_angle(model, element, plane, realm, colour, n, slots, d);
  } else if (g.ityp == 5) {
    if (debug_at(4)) log_debug("Debug: RADIUS/DIAMETER dimension.\n");
    rc = dr_cat_dim_radius(model, element, plane, realm, colour, n, slots, d);
  }
  if (rc != 0) {
    free_dimension2(&d);
    return rc;
  }
  HEntity_definition& s = slots[n];
  s.header = create_entity_header(600, GCO_DIMENSION2, layer, realm, 'y', 'y', usage);
  if (s.header == nullptr) {
    free_dimension2(&d);
    return -1;
  }
  s.header->realm_id = plane;
  // From here the slot holds the record, and it must not be freed separately.
  s.entity = d;
  s.he_id = element;
  s.tg_id = 0;
  // Raised last, so that callers never count a slot without header and entity.
  count = n + 1;
  return 0;
}
