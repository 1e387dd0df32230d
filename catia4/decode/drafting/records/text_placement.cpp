/*
 * Works out where one text piece of a dimension stands: its centre, angle and display values.
 * get_annotation_text gathers the text block, the reference line and the settings, then chooses an
 * anchor pa and a direction d in one of four ways. From there it steps across to the side the text
 * stands on, aligns the text line, and adds the piece's own offsets from piece_offsets, which
 * draws its width sums from Line_sums. Everything is rebuilt on each call, so count_placed_texts
 * repeats the work for every piece.
 */
#include "catia4/decode/drafting/records/text_placement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/decode/drafting/records/dimension_lines.h"
#include "catia4/decode/drafting/records/plane_vectors.h"
#include "catia4/decode/drafting/records/value_texts.h"

namespace {
constexpr double kPi = 3.141592654;
constexpr double kTwoPi = 6.283185308;
constexpr double kTol = 1e-4;

using namespace plane2d;

double full_turn(double a) {
  // Angles close to zero become exactly 0, so that a tiny negative one does not wrap to almost a
  // full turn.
  if (std::fabs(a) < kTol) return 0;
  // floor also lifts negative angles: -1.5708 becomes 4.7124. The test below catches a result
  // rounded up to the full turn.
  a -= kTwoPi * std::floor(a / kTwoPi);
  return a >= kTwoPi ? a - kTwoPi : a;
}
// A text never reads downwards or from right to left.
bool must_turn(V2 d) { return (std::fabs(d.x) < kTol && d.y < 0) || d.x < -kTol; }

// 101 and 117 belong to the first line even when they come after dual_start.
bool on_dual_line(const Dim_text_block& b, size_t j) {
  const int code = b.pieces[j].code;
  return static_cast<int>(j) >= b.dual_start && code != 101 && code != 117;
}

// Sums over the pieces of one line.
struct Line_sums {
  // Held by reference, so the block must outlive the sums.
  const Dim_text_block& b;
  bool dual;
  double s2;
  bool mine(size_t j) const { return on_dual_line(b, j) == dual; }
  // before limits the sum to pieces ahead of that index; the default takes the whole line.
  double widths(std::initializer_list<int> codes, size_t before = SIZE_MAX) const {
    double s = 0;
    for (size_t j = 0; j < b.pieces.size() && j < before; ++j)
      if (mine(j) && std::find(codes.begin(), codes.end(), b.pieces[j].code) != codes.end()) s += b.pieces[j].width;
    return s;
  }
  // s2 + width for each piece of the codes.
  double gapped(std::initializer_list<int> codes) const {
    double s = 0;
    for (size_t j = 0; j < b.pieces.size(); ++j)
      if (mine(j) && std::find(codes.begin(), codes.end(), b.pieces[j].code) != codes.end())
        s += s2 + b.pieces[j].width;
    return s;
  }
  double first_height(int code) const {
    for (size_t j = 0; j < b.pieces.size(); ++j)
      if (mine(j) && b.pieces[j].code == code) return b.pieces[j].height;
    return 0;
  }
  // 2 to 5 share the same stretch behind the value, so the room they need is the widest of the
  // four sums: widths 6 and 8 need 8, not 14.
  double tmax() const {
    double m = 0;
    for (int t = 2; t <= 5; ++t) m = std::max(m, widths({t, t + 500}));
    return m;
  }
};

// Offsets along (a) and across (o) the line of piece k; false when the
// piece cannot be placed.
bool piece_offsets(const Dim_text_block& b, size_t k, bool dual, double s2, double h1, double h2, double mark,
                   double& a, double& o) {
  const Line_sums L{b, dual, s2};
  const Joined_piece& p = b.pieces[k];
  const int code = p.code;
  const double w = p.width, h = p.height;
  const double hl = dual ? h2 : h1;
  // Code 7 keeps these zeros, as it opens the line.
  a = o = 0;
  // 401 is left out because it stands over its 501 and takes no width of its own.
  const double values_before = L.widths({1, 501}, k);
  if (code == 1 || code == 11 || code == 401 || code == 501) {
    // a is where the piece starts; the caller adds half the width to reach its centre. 7 and 15
    // stand before the value, so their room comes first.
    a = values_before + L.widths({7}) + (dual ? 0 : L.gapped({15}));
    o = code == 401 ? 0.75 * h : code == 501 ? -0.75 * h : mark;
  } else if ((code >= 2 && code <= 5) || (code >= 402 && code <= 405) || (code >= 502 && code <= 505)) {
    // Folds the stacked codes onto 2 to 5: 402 and 502 both give 2, and 505 gives 5.
    const int t = code > 100 ? ((code - 101) % 100) + 1 : code;
    a = L.widths({1, 501, t, t + 500}, k) + L.widths({7, 11}) + (dual ? 0 : L.gapped({15}));
    double f = 0.75;
    // The stacked codes form four rows: 402 at +2 heights, 502 at +0.75, 403 at -0.75 and 503 at
    // -2, with 404, 504, 405 and 505 likewise.
    if (code == 402 || code == 404 || code == 503 || code == 505) {
      f = 2.0;
    } else if (code >= 2 && code <= 5) {
      // Looks at the next piece with a different code. If it is this code's own stack, the piece
      // moves to 1.375 heights, midway between the rows at 0.75 and 2.
      for (size_t j = k + 1; j < b.pieces.size(); ++j) {
        if (b.pieces[j].code == code) continue;
        if (b.pieces[j].code == code + 400) f = 1.375;
        break;
      }
    }
    const bool up = code == 2 || code == 4 || code == 402 || code == 404 || code == 502 || code == 504;
    o = (up ? f : -f) * h + mark;
  } else if (code == 7) {
  } else if (code == 8) {
    a = values_before + L.widths({7, 11}) + (dual ? 0 : L.gapped({15, 16})) + L.tmax();
  } else if (code == 9 || code == 10) {
    // Centres the piece on the values: with values 10 wide and w = 4 it starts at 3, which puts
    // its centre at 5.
    a = 0.5 * (values_before - w) + L.widths({7}) + (dual ? 0 : L.gapped({15}));
    // The 1.5 heights answer the shift that get_annotation_text gives the whole line for a 10; the
    // branch below does the same for a 9.
    if (code == 9) o = h + 0.5 * hl - 1.5 * L.first_height(10);
    else o = -(h + 0.5 * hl) + 1.5 * L.first_height(9);
  } else if (code == 15 && !dual) {
    a = L.widths({7});
  } else if (code == 16 && !dual) {
    a = s2 + values_before + L.widths({7, 11}) + L.gapped({15}) + L.tmax();
  } else if (code == 101) {
    // 101 follows everything else of the first line, so all those widths and gaps come before it.
    a = L.widths({1}, k) + L.widths({7, 8, 11}) + L.gapped({15, 16}) + L.widths({101}, k) + 2.714 * L.widths({117}) +
        L.tmax();
    o = mark;
  } else if (code == 117) {
    a = 0.857 * w + L.widths({1, 7, 8, 11}) + L.gapped({15, 16}) + L.tmax();
  } else if (code == 201 && dual) {
    a = L.widths({1, 201}, k) + L.widths({7, 8, 11}) + 2.714 * L.widths({217}) + L.tmax();
    o = mark;
  } else if (code == 217 && dual) {
    a = 0.857 * w + L.widths({1, 7, 8, 11}) + L.tmax();
  } else {
    // Also reached by 15 and 16 on the dual line and by 201 and 217 on the first; the caller
    // returns -2.
    return false;
  }
  return true;
}
}  // namespace

int get_annotation_text(int element, int i, Dim_piece_text& text) {
  text = Dim_piece_text{};
  Dim_text_block block;
  int rc = build_dim_text_block(element, block);
  if (rc != 0) return rc - 10;
  int plot = 1;
  Line_points ref;
  rc = get_text_reference_line(element, 1, plot, ref);
  if (rc != 0) return rc - 20;
  const V2 p1{ref.start[0], ref.start[1]}, p2{ref.end[0], ref.end[1]}, centre{ref.centre[0], ref.centre[1]};
  const double theta0 = std::atan2(p2.y - p1.y, p2.x - p1.x);
  Value_text_params vt;
  if (get_value_text_params(element, vt) != 0) return -29;
  double s1 = vt.a;
  const double s2 = vt.b, s3 = vt.c;
  int standard = 0;
  rc = get_dim_standard(element, standard);
  if (rc != 0) return rc - 40;
  const bool ansi = standard == DIM_STD_ANSI;
  const int n = static_cast<int>(block.pieces.size());
  const bool has_dual = block.dual_start < n;
  if (ansi && has_dual) s1 = 2.0;
  int sep_half = 0, sep_flag = 0;
  double sep_real = 0;
  rc = get_separator_line_params(element, sep_half, sep_real, sep_flag);
  if (rc != 0) return rc - 50;
  double td = 0, tt = 0;
  rc = get_text_angles(element, td, tt);
  if (rc != 0) return rc - 60;
  // Outside ANSI the angle of the reference line wins. tt moves by the same amount, so the tilt of
  // the text against the line is kept: td = 0.1, tt = 0.3 and theta0 = 0.5 give tt = 0.7.
  if (!ansi && std::fabs(td - theta0) > kTol) {
    tt = tt - td + theta0;
    td = theta0;
  }
  int kind = 0, subkind = 0;
  rc = annotation_kind(element, kind, subkind);
  if (rc != 0) return rc - 70;
  // i counts from 1. It is checked after the queries above, so their errors come back first.
  if (i < 1 || i > n) return -80;

  // The piece itself.
  const size_t k = static_cast<size_t>(i - 1);
  const Joined_piece& piece = block.pieces[k];
  size_t from = 0;
  // Pieces store lengths only, so the start is the sum of the lengths before it. It is capped at
  // the text size because substr throws for a start beyond the end.
  for (size_t j = 0; j < k; ++j) from += static_cast<size_t>(std::max(0, block.pieces[j].length));
  if (from > block.text.size()) from = block.text.size();
  text.code = piece.code;
  text.chars = block.text.substr(from, static_cast<size_t>(std::max(0, piece.length)));
  text.count = static_cast<int>(text.chars.size());
  {
    const int formats[6] = {-1, -1, -1, -1, -1, -1};
    std::string names[6];
    get_display_format_names(piece.text_code, formats, text.font, names);
  }
  text.width = piece.width;
  text.height = piece.height;
  const unsigned char first = text.chars.empty() ? 0 : static_cast<unsigned char>(text.chars[0]);
  // A marked piece is raised by a fifth of its height where piece_offsets applies the mark: 0.7
  // for a height of 3.5.
  const bool marked = first == 239 || first == 39 || first == 34;
  const bool dual = on_dual_line(block, k);
  text.dual_line = dual ? 1 : 0;
  text.thickness = sep_real;
  text.colour = sep_half;
  text.texture = sep_flag;

  int position = 0;
  rc = get_chain_member_position(element, position);
  if (rc != 0) return rc - 20;
  const bool linked = position != 0;
  int byte3 = 0;
  if (linked) {
    Chain_display cd;
    // A failed read is no error here: byte3 stays 0, and missing offsets below just rule out ways
    // 1 and 3.
    if (get_chain_display(element, cd) == 0) byte3 = cd.byte3;
  }
  Text_offsets offs;
  const bool offsets = linked && read_dim_text_offsets(element, offs) == 0;
  const double wm = std::max(block.line_width[0], block.line_width[1]);
  const double h1 = block.above, h2 = block.below;
  const double hg = dual ? h2 : h1;
  double delta = tt - td;
  V2 pa, d, nn, nu, radial, line_dir;
  int way = 0;
  // The first way that fits is used: an arc with stored offsets, an arc without them, a straight
  // member of a chain with offsets, and everything else. Each must leave pa, d and nn set. radial
  // or line_dir is also needed further down when kind is 6, which way 3 never has.
  if (plot == 2 && offsets) {
    way = 1;
    tt = offs.angle;
    const double rho = norm(p2 - centre);
    if (!(rho > 0)) return ANN_DEGENERATE_ARC;
    // Dividing by the radius turns a length along the arc into an angle: q1 = 10 on a radius of 50
    // is 0.2 radians.
    const V2 q = about(p2, centre, -offs.q1 / rho);
    const V2 u = unit(q - centre);
    radial = u;
    const V2 tau{u.y, -u.x};
    td = std::atan2(tau.y, tau.x);
    const double x = tt + td;
    d = {std::cos(x), std::sin(x)};
    nn = {-std::sin(x), std::cos(x)};
    const bool turn = must_turn(d);
    const double st = std::fabs(std::sin(tt));
    // A text about to be turned drops the tilt and uses the reversed normal; d itself is turned
    // further down, together with nn and nu.
    const V2 tilt = turn ? V2{} : (st * hg) * tau;
    const V2 nsum = turn ? -1.0 * nn : nn;
    pa = q + tilt + (st * offs.q2 + 0.5 * wm) * d - (st * offs.q2) * nsum;
  } else if (plot == 2) {
    way = 2;
    Sub_record_view g(element, 163);
    if (!g.ok()) return -4;
    const double rho = norm(p1 - centre);
    if (!(rho > 0)) return ANN_DEGENERATE_ARC;
    double alpha = 0;
    // alpha is half the opening of the arc, so turning p1 by it gives the middle. Kind 3 halves a
    // stored value; the others use the chord: 50 on a radius of 50 gives s = 0.5 and alpha =
    // 0.5236. Taken from the chord, an arc counts as at most half a turn.
    if (kind == 3) {
      Sub_record_view values(element, 164);
      if (!values.ok()) return -3;
      alpha = 0.5 * values.double_at(8);
      if (values.outside()) return ANN_OUTSIDE_RECORD;
    } else {
      const double s = norm(p2 - p1) / (2 * rho);
      // Rounding may push s slightly above 1 for a half circle; that much is clamped below, more
      // is refused.
      if (s > 1 + 1e-12) return ANN_DEGENERATE_ARC;
      alpha = std::asin(std::min(1.0, s));
    }
    pa = about(p1, centre, alpha);
    const V2 u = (1.0 / rho) * (pa - centre);
    radial = u;
    int mode = 0;
    if (!linked) {
      rc = get_chain_line_mode(element, mode);
      if (rc != 0) return rc - 80;
    }
    // The angle of the tangent at pa plus the tilt of the text; the ANSI cases named here stay
    // horizontal.
    const double x = (ansi && (linked || mode >= 1)) ? 0.0 : delta + std::atan2(-u.x, u.y);
    d = {std::cos(x), std::sin(x)};
    nn = {-std::sin(x), std::cos(x)};
  } else if (linked && (kind == 1 || kind == 3) && byte3 != 3 && offsets) {
    way = 3;
    // The stored offsets set the distance from the line here, so the general gap is dropped.
    s1 = 0;
    const V2 u = unit(p2 - p1);
    const V2 nu0{-u.y, u.x};
    td = std::atan2(u.y, u.x);
    const double t0 = offs.angle;
    const double x = full_turn(t0 + td);
    d = {std::cos(x), std::sin(x)};
    nn = {-std::sin(x), std::cos(x)};
    if (byte3 == 1) {
      pa = p2 - (std::fabs(std::cos(t0)) * 0.5 * wm + offs.q1) * u;
      if (!has_dual) pa = pa + (std::fabs(std::sin(t0)) * 0.5 * wm + offs.q2) * nu0;
      if (must_turn(d)) d = -1.0 * d;
      // Half a turn to a full turn, with both bounds lowered by 1e-4: an angle just below pi
      // counts as pi, and one just below the full turn as 0.
      if (t0 >= 3.141492654 && t0 < 6.283085308) nn = -1.0 * nn;
    } else {
      if (must_turn(d)) d = -1.0 * d, nn = -1.0 * nn;
      // Half the extent of the tilted text along the line, so the text clears p2 by q1: with wm =
      // 20 and hg = 4 it is 10 for a parallel text and 2 for an upright one.
      const double e = offs.q1 + 0.5 * (std::fabs(std::cos(t0)) * wm + std::fabs(std::sin(t0)) * hg);
      pa = p2 + e * u;
      if (!has_dual && !ansi) pa = pa - (0.5 * hg - offs.q2) * nn;
    }
  } else {
    way = 4;
    const V2 u0 = unit(p2 - p1);
    pa = 0.5 * (p1 + p2) + (vt.line_byte == 1 ? s3 : 0.5 * s3) * u0;
    V2 u = u0;
    const double dx = p1.x - p2.x, dy = p1.y - p2.y;
    // line_dir points right, or up on a vertical line, whichever way the ends are stored. The
    // shifts of pa keep using u0, which runs from p1 to p2.
    if (dx > kTol || (std::fabs(dx) < kTol && dy > kTol)) u = -1.0 * u;
    line_dir = u;
    const double x = full_turn(tt);
    d = {std::cos(x), std::sin(x)};
    nn = {-std::sin(x), std::cos(x)};
    if (must_turn(d)) d = -1.0 * d, nn = -1.0 * nn;
    Sub_record_view g(element, 163);
    if (!g.ok()) return -4;
    const int leader = g.u8(kind == 6 ? 69 : 4);
    if (g.outside()) return ANN_OUTSIDE_RECORD;
    if (standard == 1 || (ansi && leader == 2)) {
      // A text longer than its line moves towards p2 by half the excess, so it sticks out at one
      // end and not at both: 30 on a line of 20 moves by 5.
      const double excess = wm * std::cos(tt - td) - norm(p2 - p1);
      if (excess > 0) pa = pa + (0.5 * excess) * u0;
    }
  }
  // 4. The side of the line the text stands on.
  nu = nn;
  // nu is the side to step towards and nn the normal of the text. They differ here because the
  // step follows the line even when the text is tilted.
  if (kind == 6 && standard == 1) nu = way == 4 ? V2{-line_dir.y, line_dir.x} : radial;
  // All three turn together; turning d alone would put the text on the wrong side. Ways 3 and 4
  // have already turned theirs, so this acts on ways 1 and 2.
  if (must_turn(d)) d = -1.0 * d, nn = -1.0 * nn, nu = -1.0 * nu;
  double ab = s1;
  for (size_t j = 0; j < block.pieces.size(); ++j) {
    // Only pieces on the same text line shift it. The signs are reversed for the dual line because
    // its distance is measured against nu.
    if (on_dual_line(block, j) != dual) continue;
    const double step = 1.5 * block.pieces[j].height;
    if (block.pieces[j].code == 10) ab += dual ? -step : step;
    if (block.pieces[j].code == 9) ab -= dual ? -step : step;
  }
  delta = tt - td;
  const double w1 = block.line_width[0], w2 = block.line_width[1];
  V2 p;
  if (!dual) {
    const bool linked_more = linked && has_dual && (byte3 == 1 || (kind == 1 && byte3 == 2));
    if (!ansi) {
      if (kind == 6) {
        // Half the extent of the tilted line across the reference line, plus the gap: h1 = 4 and
        // w1 = 20 give 2 when parallel and 10 when square to it.
        p = pa + (std::fabs(std::cos(delta)) * 0.5 * h1 + ab + std::fabs(std::sin(delta)) * 0.5 * w1) * nu;
      } else {
        p = pa + (0.5 * h1 + ab) * nu;
        if (linked_more) p = p + (0.5 * h1) * nu;
      }
    } else {
      p = pa + ab * nu;
      if (linked_more) p = p + (0.5 * h1) * nu;
      if (has_dual) p = p + (0.5 * h1) * nu;
    }
  } else {
    const bool linked_more = linked && byte3 != 3;
    if (!ansi && kind == 6) {
      p = pa - (std::fabs(std::cos(delta)) * 0.5 * h2 + ab + std::fabs(std::sin(delta)) * 0.5 * w2) * nu;
    } else {
      p = pa - (0.5 * h2 + ab) * nu;
      if (linked_more) p = p - (0.5 * h2) * nu;
    }
  }
  // 5. Line alignment.
  const double wl = dual ? w2 : w1;
  Dual_separator sep;
  // If the read fails, the lines are centred.
  const int align = get_dual_separator(element, sep) == 0 ? sep.byte : 2;
  V2 base;
  // base is the start of this text line. With wm = 30 and wl = 20 it lies 15 before p when starts
  // are aligned, 5 when ends are aligned and 10 when centred.
  if (align == 1) base = p - (0.5 * wm) * d;
  else if (align == 3) base = p + (0.5 * wm - wl) * d;
  else base = p - (0.5 * wl) * d;
  // 6, 7. The piece along and across its line.
  double a = 0, o = 0;
  if (!piece_offsets(block, k, dual, s2, h1, h2, marked ? 0.2 * piece.height : 0.0, a, o)) return -2;
  if ((dual && piece.code >= 7 && piece.code <= 11) || (!dual && piece.code == 11)) {
    text.thickness = ansi ? 0.8128 : 0.2;
    text.colour = 0;
  }
  double wc = piece.width;
  // A piece directly before its partner is centred on the partner's width, so both share a centre:
  // widths 3 and 5 both use 2.5.
  if (piece.code >= 401 && piece.code <= 405 && k + 1 < block.pieces.size() &&
      block.pieces[k + 1].code == piece.code + 100)
    wc = block.pieces[k + 1].width;
  const V2 c = base + (a + 0.5 * wc) * d + o * nn;
  text.position[0] = c.x;
  text.position[1] = c.y;
  // 8. The angle in degrees.
  double deg = std::atan2(d.y, d.x) * 180 / kPi;
  // must_turn lets directions a hair below horizontal pass; they are set to 0 here, or they would
  // come out just under 360.
  if (std::fabs(deg) < kTol) deg = 0;
  deg = std::fmod(deg, 360.0);
  if (deg < 0) deg += 360;
  text.angle = deg;
  return 0;
}

int count_placed_texts(int element, int& count) {
  count = 0;
  int n = 0;
  int rc = count_dim_texts(element, n);
  if (rc != 0) return rc - 10;
  for (int i = 1; i <= n; ++i) {
    Dim_piece_text t;
    rc = get_annotation_text(element, i, t);
    if (rc != 0) return rc - 20;
    // Only 501 to 505 count. If a piece fails, count keeps the number found so far.
    if (t.code >= 501 && t.code <= 505) ++count;
  }
  return 0;
}
