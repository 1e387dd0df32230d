/*
 * Derives the small lines around a dimension's text from its placed boxes and pieces. The work is
 * done in a frame of the text direction d and its normal n, a quarter turn counter-clockwise, so
 * it holds for turned text too. The tolerance lines and fraction bars place the pieces anew on
 * each call, and the arc symbol is built on the upper tolerance line. Output lines are cleared
 * first, so a failure, or a request that matches nothing, leaves an empty line.
 */
#include "catia4/decode/drafting/records/graphic_components.h"

#include <cmath>
#include <vector>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/decode/drafting/records/plane_vectors.h"
#include "catia4/decode/drafting/records/text_boxes.h"
#include "math/vectors.h"

namespace {
constexpr int kRequestError = 1994;

using namespace plane2d;

// Resets the whole line, the centre included, so an arc must set its centre and plot type after
// this call.
void segment(Line_points& s, V2 a, V2 b) {
  s = Line_points{};
  put(s.start, a), put(s.end, b);
  s.plot_type = 1;
}

// The foot of p on the line a b and its parameter (0 at a, 1 at b).
V2 foot_on(V2 a, V2 b, V2 p, double& t, double& dist) {
  const double pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y}, pp[2] = {p.x, p.y};
  double foot[2] = {};
  point_line_deviation(pa, pb, pp, 2, foot, &t, &dist);
  return {foot[0], foot[1]};
}
}  // namespace

int build_separator_line(int element, Line_points& out) {
  out = Line_points{};
  Text_box value, dual;
  if (build_text_group_box(element, 6, 3, value) != 0) return kRequestError;
  if (build_text_group_box(element, 6, 4, dual) != 0) return kRequestError;
  const V2 d = get(dual.direction), n{-d.y, d.x};
  const V2 s = get(dual.corner[0]), e = get(dual.corner[3]);
  double t1 = 0, t2 = 0, dist1 = 0, dist2 = 0;
  const V2 f1 = foot_on(s, e, get(value.corner[1]), t1, dist1);
  const V2 f2 = foot_on(s, e, get(value.corner[2]), t2, dist2);
  // The line spans the dual edge and is lengthened where the value box overhangs it. With an edge
  // from 0 to 10 and value corners over -2 and 13, it runs from -2 to 13, half of dist2 away from
  // the edge.
  const V2 a = t1 < 0 ? f1 : s, b = t2 > 1 ? f2 : e;
  const double h = 0.5 * dist2;
  segment(out, a + h * n, b + h * n);
  return 0;
}

int build_tolerance_line(int element, int which, int line, int dual_flag, int selector, double before, double after,
                         double offset, Line_points& out) {
  out = Line_points{};
  int count = 0;
  int rc = count_dim_texts(element, count);
  if (rc != 0) return rc - 20;
  std::vector<Placed_piece> pieces;
  double d2[2] = {1, 0}, gap = 0;
  int params = 0;
  rc = place_dim_pieces(element, pieces, d2, gap, params);
  if (rc != 0) return rc;  // the count less 20, a piece less 30
  if (params != 0) return -39;
  std::vector<bool> take(pieces.size());
  bool odd = false;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const Placed_piece& p = pieces[k];
    // Only pieces of the requested line, value or dual, can enter the box.
    if (p.dual != (line == 1)) continue;
    const int c = p.code;
    const bool value = c == 1 || c == 15 || c == 401 || c == 501;
    const bool second = c == 101 || c == 201;
    const bool side = (c >= 2 && c <= 5) || c == 7 || c == 8 || c == 11 || c == 16 || (c >= 402 && c <= 405) ||
                      (c >= 502 && c <= 505);
    // The flag selects either the main value or codes 101 and 201, and side texts join only with
    // selector 3. With flag 0 and selector 2, code 1 is taken while 2 and 101 are left out.
    if (value) take[k] = dual_flag == 0;
    else if (second) take[k] = dual_flag == 1;
    else if (side) take[k] = dual_flag == 0 && selector == 3;
    else if (c == 9) take[k] = which == 2 && dual_flag == 0 && selector == 3;
    else if (c == 10) take[k] = which == 1 && dual_flag == 0 && selector == 3;
    else if (c == 117 || c == 217) take[k] = false;
    else take[k] = true, odd = true;
  }
  const Piece_box b = grow_piece_box(pieces, take, d2, gap, true);
  // A single piece of an unlisted code on the chosen line fails the call.
  if (odd) return -2;
  const V2 d = get(d2), n{-d.y, d.x};
  const V2 pn = get(b.near), pf = get(b.far);
  const double lb = b.length;
  // For near (0,0), far (20,6), d (1,0), length 20, offset 1, before 2 and after 3, the lines run
  // from x -2 to 23 at y -1, 7 and 3. The middle one ignores the offset.
  switch (which) {
    case 1: segment(out, pn - offset * n - before * d, pn + lb * d - offset * n + after * d); break;
    case 2: segment(out, pf - lb * d + offset * n - before * d, pf + offset * n + after * d); break;
    case 3:
      segment(out, 0.5 * (pn + (pf - lb * d)) - before * d, 0.5 * ((pn + lb * d) + pf) + after * d);
      break;
    default: break;
  }
  return 0;
}

int build_arc_symbol(int element, double& thickness, int& colour, int& plot_type, Line_points& out) {
  thickness = 0, colour = 0, plot_type = 0;
  out = Line_points{};
  Leader_params lp;
  int rc = get_leader_params(element, lp);
  if (rc != 0) return rc - 10;
  thickness = lp.line_real;
  colour = lp.line_half;
  const double r1 = lp.real[0], r2 = lp.real[1], s1 = lp.size[0], s2 = lp.size[1];
  Line_points side;
  // The upper edge of the main value without its side texts, with no offset or extension, so that
  // the arc is centred on the number itself.
  rc = build_tolerance_line(element, 2, 0, 0, 2, 0, 0, 0, side);
  if (rc != 0) return rc - 20;
  const V2 a = get(side.start), b = get(side.end);
  const V2 u = unit(b - a), m{-u.y, u.x};
  const double g = norm(b - a);
  V2 p = a + r2 * m, q = b + r2 * m;
  const V2 mid = 0.5 * (p + q);
  // The width is kept between s1 and s2 about the same midpoint: with limits 5 and 20, a text 30
  // wide gets 20 and one 3 wide gets 5.
  double length = g;
  if (g > s2) length = s2;
  else if (g < s1) length = s1;
  p = mid - (0.5 * length) * u;
  q = mid + (0.5 * length) * u;
  const V2 apex = mid + r1 * m;
  const V2 half = 0.5 * (apex + q), chord = q - apex;
  // The centre is where the axis through the apex meets the perpendicular bisector of the chord
  // from apex to q. With half width 4 and r1 2 it lies 3 below the midpoint, at radius 5 from p, q
  // and the apex. If r1 is 0 the two lines are parallel and there is no centre.
  const double p1[3] = {apex.x, apex.y, 0}, d1[3] = {-m.x, -m.y, 0};
  const double p2[3] = {half.x, half.y, 0}, d2[3] = {-chord.y, chord.x, 0};
  double t1 = 0, t2 = 0, centre[3] = {};
  const int hit = intersect_lines_2d(p1, d1, p2, d2, &t1, &t2, centre);
  if (hit != 1) return hit - 30;
  segment(out, q, p);
  out.centre[0] = centre[0], out.centre[1] = centre[1];
  out.plot_type = 2;
  plot_type = 2;
  return 0;
}

int build_fraction_bar(int element, int bar, double& thickness, int& colour, Line_points& out) {
  thickness = 0, colour = 0;
  out = Line_points{};
  int count = 0;
  int rc = count_dim_texts(element, count);
  if (rc != 0) return rc - 10;
  // No texts counts as success with an empty line, as does a bar number beyond the last matching
  // piece.
  if (count == 0) return 0;
  std::vector<Placed_piece> pieces;
  double d2[2] = {1, 0}, gap = 0;
  int params = 0;
  rc = place_dim_pieces(element, pieces, d2, gap, params);
  if (rc != 0) return rc + 10;  // a piece's code less 20
  int seen = 0;
  for (const Placed_piece& p : pieces) {
    if (p.code < 501 || p.code > 505) continue;
    if (++seen != bar) continue;
    const V2 c = get(p.centre), d = get(d2), n{-d.y, d.x};
    // The height of the bar above the piece's centre: for a piece 4 high, 3 with code 501 and 2.5
    // with 502 to 505.
    const double k = (p.code == 501 ? 0.75 : 0.625) * p.height;
    segment(out, c - (0.5 * p.width) * d + k * n, c + (0.5 * p.width) * d + k * n);
    thickness = p.thickness;
    colour = p.colour;
    break;
  }
  return 0;
}
