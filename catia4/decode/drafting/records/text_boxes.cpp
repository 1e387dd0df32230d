/*
 * Turns the placed text pieces of a dimension into boxes and into the lines and arcs of the frames
 * around them. place_all fetches the pieces and the text direction d; grow then extends a box from
 * one starting piece along d and its normal n, by rules that depend on the piece code.
 * build_text_mask grows a box for each text line and joins the two, while build_text_group_box
 * grows one box over a selection or reuses the mask. get_frame_segment picks the selection for a
 * frame, builds that box and cuts the outline into numbered segments. Codes from inner calls are
 * shifted by fixed amounts on the way up.
 */
#include "catia4/decode/drafting/records/text_boxes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/decode/drafting/records/plane_vectors.h"
#include "catia4/decode/drafting/records/text_placement.h"

namespace {
constexpr double kPi = 3.141592654;
constexpr int kRequestError = 1994;

using namespace plane2d;

struct Placed {
  int code = 0;
  V2 c;
  double w = 0, h = 0;
  bool dual = false;
  double thickness = 0;
  int colour = 0;
};

// Every piece of the element placed, and the direction of the first; the
// value text parameters' code comes back apart.
int place_all(int element, std::vector<Placed>& pieces, V2& d, double& s2, int& params) {
  int count = 0;
  int rc = count_dim_texts(element, count);
  if (rc != 0) return rc - 20;
  pieces.clear();
  d = {1, 0};
  for (int i = 1; i <= count; ++i) {
    Dim_piece_text t;
    rc = get_annotation_text(element, i, t);
    if (rc != 0) return rc - 30;
    // The first piece alone sets the direction; the box code treats all the others as lying along
    // it.
    if (i == 1) {
      const double a = t.angle * kPi / 180;
      d = {std::cos(a), std::sin(a)};
    }
    pieces.push_back({t.code, {t.position[0], t.position[1]}, t.width, t.height, t.dual_line != 0, t.thickness,
                      t.colour});
  }
  Value_text_params vt;
  // This code goes out through params and not through the result: place_dim_pieces hands it on,
  // while build_text_mask and build_text_group_box turn it into an error of their own.
  params = get_value_text_params(element, vt);
  s2 = vt.b;
  return 0;
}

// Pieces whose height can raise ref in grow, the height that the trailing blocks are compared
// with.
bool reference_code(int code) {
  switch (code) {
    case 1: case 7: case 8: case 11: case 15: case 16: case 101: case 117: case 201: case 217: return true;
    default: return false;
  }
}

// A box grown piece by piece.
struct Grown {
  // pf is the corner at the end of the text on the normal side, pn the opposite one, lb the length
  // along d and hb the height along n. In a box started by a single piece, every step of grow
  // keeps pf - pn equal to lb * d + hb * n, so a change to one corner needs the matching change to
  // lb or hb.
  V2 pf, pn;
  double lb = 0, hb = 0;
  bool started = false;
};

Grown grow(const std::vector<Placed>& all, const std::vector<bool>& take, V2 d, double s2, bool group) {
  // d turned a quarter turn to the left, so it points up for a text that reads to the right.
  const V2 n{-d.y, d.x};
  Grown b;
  double wu = 0, hu = 0, wl = 0, hl = 0, stack_h = 0, stack_w = 0, sv_w = 0, sv_h = 0, h401 = 0, ref = 0;
  size_t skip = SIZE_MAX;  // the denominator that started the box
  // The extra height is split between both sides, which keeps the box centred on the line: hb =
  // 3.5 and h = 5 move each side by 0.75.
  auto taller = [&](double h) {
    if (h > b.hb) {
      const double r = 0.5 * (h - b.hb);
      b.pf = b.pf + r * n, b.pn = b.pn - r * n, b.hb = h;
    }
  };
  auto wider = [&](double w) {
    if (w > b.lb) {
      const double g = 0.5 * (w - b.lb);
      b.pf = b.pf + g * d, b.pn = b.pn - g * d, b.lb = w;
    }
  };
  for (size_t k = 0; k < all.size(); ++k) {
    // take runs parallel to all and must have an entry for each piece.
    if (!take[k] || k == skip) continue;
    const Placed& p = all[k];
    // Until a piece starts the box, taken pieces are passed over and add nothing. The starting
    // piece is used up here too, so its width is not added a second time below.
    if (!b.started) {
      if (p.code == 1 || (group && (p.code == 101 || p.code == 201))) {
        b.pf = p.c + (0.5 * p.w) * d + (0.5 * p.h) * n;
        b.pn = p.c - (0.5 * p.w) * d - (0.5 * p.h) * n;
        b.lb = p.w, b.hb = p.h, b.started = true, ref = p.h;
      } else if (p.code == 401) {
        // A 401 can start the box only together with a later taken 501. The 501 gives the length,
        // both heights go into hb, and skip stops the 501 from being counted again when the loop
        // reaches it.
        for (size_t j = k + 1; j < all.size(); ++j) {
          if (!take[j] || all[j].code != 501) continue;
          const Placed& q = all[j];
          b.pf = p.c + (0.5 * q.w) * d + (0.5 * p.h) * n;
          b.pn = q.c - (0.5 * q.w) * d - (0.5 * q.h) * n;
          b.lb = q.w, b.hb = 1.25 * (p.h + q.h), b.started = true, skip = j, ref = b.hb;
          break;
        }
      }
      continue;
    }
    const double w = p.w, h = p.h;
    if (reference_code(p.code)) ref = std::max(ref, h);
    switch (p.code) {
      case 1: case 8: case 11: case 101: case 201:
        b.pf = b.pf + w * d, b.lb += w, taller(h);
        break;
      // The piece takes 2.714 times its own width, the same room that piece_offsets reserves for
      // 117 before a 101 and for 217 before a 201.
      case 117: case 217:
        b.pf = b.pf + (2.714 * w) * d, b.lb += 2.714 * w, taller(h);
        break;
      // 7 and 15 lengthen the box at its start, so pn moves back and pf stays; 8, 11 and 16
      // lengthen it at the far end.
      case 7: b.pn = b.pn - w * d, b.lb += w, taller(h); break;
      case 15: b.pn = b.pn - (s2 + w) * d, b.lb += s2 + w, taller(h); break;
      case 16: b.pf = b.pf + (s2 + w) * d, b.lb += s2 + w, taller(h); break;
      // 9 and 10 lie beyond one side of the line: the box gains three times their height on that
      // side alone, and gains length only if the piece is longer than the box so far.
      case 9: b.hb += 3 * h, b.pf = b.pf + (3 * h) * n, wider(w); break;
      case 10: b.hb += 3 * h, b.pn = b.pn - (3 * h) * n, wider(w); break;
      // 2 to 5 are only summed here. Uppers and lowers share the same stretch of the line, so
      // their block can be sized once all of them are known.
      case 2: case 4: wu += w, hu = std::max(hu, h); break;
      case 3: case 5: wl += w, hl = std::max(hl, h); break;
      // 402 and 404 restart the stack height while the codes below add to it, so the result
      // depends on the order of the pieces.
      case 402: case 404: stack_h = 1.25 * h; break;
      case 403: case 405: stack_h += 1.25 * h; break;
      case 502: case 504: stack_h += 1.25 * h, stack_w = w; break;
      case 503: case 505: stack_h += 1.25 * h, stack_w = std::max(stack_w, w); break;
      case 401: h401 = h; break;
      // Uses the height of the 401 met before it; with h401 = 3 and h = 3 the pair needs 7.5.
      case 501: sv_w = w, sv_h = 1.25 * (h401 + h); break;
      default: break;
    }
  }
  // Without a starting piece the result is an empty box with started false.
  if (!b.started) return Grown{};
  // Appends a block at the far end. Only the height above ref enlarges the box, half on each side:
  // height 5 against ref 3.5 adds 0.75 above and below, and 1.5 to hb.
  auto block = [&](double width, double height) {
    b.pf = b.pf + width * d, b.lb += width;
    if (height > ref) {
      const double r = 0.5 * (height - ref);
      b.pf = b.pf + r * n, b.pn = b.pn - r * n, b.hb += height - ref;
    }
  };
  // The block is as long as the longer of the two rows and as high as both, with a quarter added.
  if (wu > 0) block(std::max(wu, wl), 1.25 * (hu + hl));
  if (sv_w > 0 || stack_w > 0) block(sv_w + stack_w, std::max(sv_h, stack_h));
  return b;
}

// Two opposite corners and the length are enough to derive the other two, in the group order:
// upper near, lower near, lower far, upper far.
void box_corners(const Grown& b, V2 d, Text_box& box) {
  put(box.corner[0], b.pf - b.lb * d);
  put(box.corner[1], b.pn);
  put(box.corner[2], b.pn + b.lb * d);
  put(box.corner[3], b.pf);
  put(box.direction, d);
}

// Codes not listed, such as 15, 401 and 501, are taken for any bs. With bs = 1, code 1 stays while
// 2 to 5, 7 to 11, 16, 101 and 117 go; with bs = 4, code 1 goes and 101 and 201 stay.
bool taken_by_kind(int code, int bs) {
  if (code == 1) return bs != 4;
  if ((code >= 2 && code <= 5) || code == 11 || code == 16 || (code >= 402 && code <= 405) ||
      (code >= 502 && code <= 505))
    return bs != 1 && bs != 4;
  if (code >= 7 && code <= 10) return bs == 3 || bs > 4;
  if (code == 101 || code == 201) return bs >= 4;
  if (code == 117 || code == 217) return bs == 5 || bs == 6;
  return true;
}
}  // namespace

int place_dim_pieces(int element, std::vector<Placed_piece>& out, double direction[2], double& gap, int& params) {
  std::vector<Placed> pieces;
  V2 d;
  out.clear();
  // place_all sets gap and params last, so on failure they keep what the caller had in them, and
  // out stays empty.
  int rc = place_all(element, pieces, d, gap, params);
  put(direction, d);
  if (rc != 0) return rc;
  for (const Placed& p : pieces)
    out.push_back({p.code, {p.c.x, p.c.y}, p.w, p.h, p.dual, p.thickness, p.colour});
  return 0;
}

Piece_box grow_piece_box(const std::vector<Placed_piece>& pieces, const std::vector<bool>& take,
                         const double direction[2], double gap, bool group) {
  std::vector<Placed> all;
  for (const Placed_piece& p : pieces)
    all.push_back({p.code, get(p.centre), p.width, p.height, p.dual, p.thickness, p.colour});
  const Grown g = grow(all, take, get(direction), gap, group);
  Piece_box b;
  put(b.far, g.pf);
  put(b.near, g.pn);
  b.length = g.lb;
  b.height = g.hb;
  b.started = g.started;
  return b;
}

int build_text_mask(int element, Text_box& mask) {
  mask = Text_box{};
  std::vector<Placed> pieces;
  V2 d;
  double s2 = 0;
  int params = 0;
  int rc = place_all(element, pieces, d, s2, params);
  if (rc != 0) return rc;
  if (params != 0) return -39;
  std::vector<bool> first(pieces.size()), second(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) first[k] = !pieces[k].dual, second[k] = pieces[k].dual;
  // One box per text line. With group false a 101 or 201 cannot start a box, so a line needs a 1,
  // or a 401 with its 501.
  const Grown one = grow(pieces, first, d, s2, false);
  const Grown two = grow(pieces, second, d, s2, false);
  put(mask.direction, d);
  // A zero length also covers a second line that never started a box; the mask is then the first
  // box alone, its corners running upper near, upper far, lower far, lower near.
  if (two.lb <= 0) {
    put(mask.corner[0], one.pf - one.lb * d);
    put(mask.corner[1], one.pf);
    put(mask.corner[2], one.pn + one.lb * d);
    put(mask.corner[3], one.pn);
  } else {
    // The lower side on the dual line's, the upper on line 1's; along d
    // from the first start to the last end.
    const V2 base = two.pn;
    V2 far = base, near = base;
    double tfar = 0, tnear = 0;
    // Projects the other corners onto the line through base along d and keeps the two extremes,
    // base itself counting as 0. Values of 40, -5 and 50 put far at 50 and near at -5, so the mask
    // covers the longer reach of both lines at either end.
    for (V2 p : {two.pf, one.pn, one.pf}) {
      const double t = dot(p - base, d);
      const V2 foot = base + t * d;
      if (t > tfar) tfar = t, far = foot;
      if (t < tnear) tnear = t, near = foot;
    }
    const V2 top = one.pf;
    // The same two ends, carried square to d onto the line through the top of the first box.
    const V2 upper_near = top + dot(near - top, d) * d;
    const V2 upper_far = top + dot(far - top, d) * d;
    put(mask.corner[0], upper_near);
    put(mask.corner[1], upper_far);
    put(mask.corner[2], far);
    put(mask.corner[3], near);
  }
  V2 c{0, 0};
  for (auto& k : mask.corner) c = c + 0.25 * get(k);
  put(mask.centre, c);
  return 0;
}

int build_text_group_box(int element, int bs, int cs, Text_box& box) {
  box = Text_box{};
  // These selectors mean the whole text, so the mask serves as the box.
  if (cs == 1 || (cs == 0 && (bs == 5 || bs == 6))) {
    Text_box mask;
    int rc = build_text_mask(element, mask);
    if (rc != 0) return rc - 50;
    box = mask;
    // The mask lists its corners in the other rotation. Swapping 1 and 3 gives the group order
    // that grow_box expects in mode 1; without it these two corners would move inwards.
    std::swap(box.corner[1][0], box.corner[3][0]);
    std::swap(box.corner[1][1], box.corner[3][1]);
  } else {
    std::vector<Placed> pieces;
    V2 d;
    double s2 = 0;
    int params = 0;
    int rc = place_all(element, pieces, d, s2, params);
    if (rc != 0) return rc;
    if (params != 0) return params - 40;
    std::vector<bool> take(pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
      // 0 takes both lines, 3 the first and 4 the dual one. A cs of 2 takes nothing here, so
      // get_frame_segment replaces it for each frame before it calls.
      const bool line = cs == 0 || (cs == 3 && !pieces[k].dual) || (cs == 4 && pieces[k].dual);
      take[k] = line && taken_by_kind(pieces[k].code, bs);
    }
    box_corners(grow(pieces, take, d, s2, true), d, box);
  }
  // x comes from one diagonal and y from the other; the corners form a parallelogram, whose
  // diagonals share their midpoint.
  box.centre[0] = 0.5 * (box.corner[0][0] + box.corner[2][0]);
  box.centre[1] = 0.5 * (box.corner[3][1] + box.corner[1][1]);
  return 0;
}

// Each corner moves m along d and m along n, away from the middle, so every side shifts by m. With
// d = (1, 0) and m = 2, corner 0 at (0, 5) goes to (-2, 7). The mode must match the corner order,
// since 1 and 3 change places between group box and mask.
int grow_box(double m, const double direction[2], int mode, double corner[4][2]) {
  const V2 d = get(direction), n{-d.y, d.x};
  put(corner[0], get(corner[0]) + m * (n - d));
  put(corner[2], get(corner[2]) + m * (d - n));
  if (mode == 1) {
    put(corner[1], get(corner[1]) - m * (d + n));
    put(corner[3], get(corner[3]) + m * (d + n));
  } else if (mode == 2) {
    put(corner[1], get(corner[1]) + m * (d + n));
    put(corner[3], get(corner[3]) - m * (d + n));
  }
  return 0;
}

namespace {
// Kind and segment count of a frame code; false for a code without a frame.
bool frame_kind(int code, int& kind, int& segments) {
  // A code without a frame leaves kind and segments untouched, which get_frame_header relies on.
  if (code == 1 || code == 11) kind = 1, segments = 4;
  else if (code == 2 || code == 12) kind = 2, segments = 5;
  else if (code == 3 || code == 13) kind = 3, segments = 4;
  else if (code == 4 || (code >= 14 && code <= 18)) kind = 4, segments = 1;
  else if (code == 19 || code == 20) kind = 6, segments = 3;
  else if (code == 21) kind = 7, segments = 4;
  else return false;
  return true;
}

void segment(Line_points& s, V2 a, V2 b) {
  s = Line_points{};
  put(s.start, a), put(s.end, b);
  s.plot_type = 1;
}
// Equal start and end points stand for a full circle, as get_frame_segment uses them for codes 4
// and 14 to 18.
void arc(Line_points& s, V2 a, V2 b, V2 c) {
  segment(s, a, b);
  put(s.centre, c);
  s.plot_type = 2;
}

// The selectors of a chamfer's frame fn.
void chamfer_selectors(int byte, int fn, int& bs, int& cs) {
  // Rewrites the stored selectors in place for one frame, so each call must start from the stored
  // pair again. With bs = 3 and cs = 2, frames 1 to 4 become (4, 3), (3, 3), (4, 4) and (3, 4):
  // two selections on each text line.
  if (byte == 1) {
    switch (fn) {
      case 1:
        if (cs == 2) cs = 3;
        if (bs == 2) bs = 6;
        else if (bs == 3) bs = cs == 1 ? 5 : 4;
        break;
      case 2:
        if (bs == 3) {
          if (cs == 2) cs = 3;
        } else if (cs != 2) {
          bs = 4;
        } else {
          cs = 4;
          if (bs == 2) bs = 6;
        }
        break;
      case 3:
        if (bs != 3) {
          if (cs != 2) bs = 3;
          else bs = 4, cs = 3;
        } else {
          bs = 4, cs = 4;  // as frame 5
        }
        break;
      case 4:
        if (bs != 3) bs = 3, cs = 3;
        else cs = 4;
        break;
      case 5: bs = 4, cs = 4; break;
      case 6: bs = 3, cs = 4; break;
      default: break;
    }
  } else if (byte == 2) {
    // Here the stored pair (2, 2) gives (6, 3), (5, 3), (6, 4) and (5, 4) for frames 1 to 4, while
    // (3, 2) needs just two frames, (5, 3) and (5, 4).
    switch (fn) {
      case 1:
        bs = bs == 2 ? 6 : 5;
        if (cs == 2) cs = 3;
        break;
      case 2:
        if (bs != 3) {
          if (bs == 2) bs = 5;
          if (cs == 2) cs = 3;
        } else {
          bs = 5, cs = 4;
        }
        break;
      case 3: bs = bs == 1 ? 5 : 6, cs = 4; break;
      case 4:
        cs = 4;
        if (bs == 2) bs = 5;
        break;
      default: break;
    }
  }
}
}  // namespace

int get_frame_header(int element, Frame_header& h, int& error) {
  // The caller's kind survives the reset and stays in place when the frame code is not known.
  const int kind = h.kind;
  h = Frame_header{};
  h.kind = kind;
  error = 0;
  Frame_params f;
  // The failure is reported through error, while the function result stays 0; callers have to test
  // error.
  if (get_frame_params(element, f) != 0) return error = kRequestError, 0;
  h.thickness = f.frame_real;
  h.contour_colour = f.half[0];
  h.interior_colour = f.half[1];
  frame_kind(f.frame_byte, h.kind, h.segments);
  return 0;
}

int get_frame_segment(int element, int fn, int j, Line_points& s, int& error) {
  s = Line_points{};
  s.plot_type = 1;
  error = 0;
  Frame_params f;
  if (get_frame_params(element, f) != 0) return error = kRequestError, 0;
  const int code = f.frame_byte;
  const int bs0 = f.frame_kind, cs0 = f.dual_frame_kind, chamfer = f.chamfer_frame_kind;
  int bs = bs0, cs = cs0;
  if (chamfer == 1 || chamfer == 2) chamfer_selectors(chamfer, fn, bs, cs);
  else if (cs == 2) cs = fn == 1 ? 3 : 4;
  Text_box box;
  if (build_text_group_box(element, bs, cs, box) != 0) return error = kRequestError, 0;
  double margin = f.frame_real;
  // These codes replace the stored margin with a fixed one. Codes from 14 up are drawn at fixed
  // sizes round the centre and do not use it.
  if (code >= 1 && code <= 3) margin = 2;
  else if (code == 4) margin = 0.8;
  else if (code >= 11 && code <= 13) margin = 1;
  if (bs == 6) margin += 2;
  const V2 d = get(box.direction), n{-d.y, d.x};
  const V2 m = get(box.centre);
  // Tested on the stored selectors bs0 and cs0, because bs and cs may have been rewritten for this
  // frame.
  const bool point = (code == 2 || code == 3 || code == 12 || code == 13) && chamfer == 1 &&
                     (((bs0 == 1 || bs0 == 2) && (((cs0 == 3 || cs0 == 4) && fn == 3) ||
                                                  (cs0 == 2 && (fn == 4 || fn == 6)))) ||
                      (bs0 == 3 && (((cs0 == 3 || cs0 == 4) && fn == 2) || (cs0 == 2 && (fn == 2 || fn == 4)))));
  auto c = [&](int k) { return get(box.corner[k]); };
  // Pulls the far side back by 5, the length of the tip in codes 2 and 12, so that the tip ends
  // where that side was.
  auto back = [&]() {
    put(box.corner[2], c(2) - 5.0 * d);
    put(box.corner[3], c(3) - 5.0 * d);
  };
  switch (code) {
    case 1: case 11: {
      grow_box(margin, box.direction, 1, box.corner);
      // j % 4 closes the outline: j = 4 joins corner 3 to corner 0. A j out of range leaves the
      // blank segment and still returns 0.
      if (j >= 1 && j <= 4) segment(s, c(j - 1), c(j % 4));
      break;
    }
    case 2: case 12: {
      grow_box(margin, box.direction, 1, box.corner);
      if (point) back();
      const V2 tip = 0.5 * (c(2) + c(3)) + 5.0 * d;
      switch (j) {
        case 1: segment(s, c(0), c(1)); break;
        case 2: segment(s, c(1), c(2)); break;
        case 3: segment(s, c(2), tip); break;
        case 4: segment(s, tip, c(3)); break;
        case 5: segment(s, c(3), c(0)); break;
        default: break;
      }
      break;
    }
    case 3: case 13: {
      if (point) back();
      grow_box(margin, box.direction, 1, box.corner);
      switch (j) {
        // Centred on the middle of the side, so the radius is half the height of the grown box.
        case 1: arc(s, c(0), c(1), 0.5 * (c(0) + c(1))); break;
        case 2: segment(s, c(1), c(2)); break;
        case 3: arc(s, c(2), c(3), 0.5 * (c(2) + c(3))); break;
        case 4: segment(s, c(3), c(0)); break;
        default: break;
      }
      break;
    }
    case 4: {
      grow_box(margin, box.direction, 1, box.corner);
      // The circle passes through the corners of the grown box. m was read before growing, but
      // opposite corners move by opposite steps, so the centre holds. The radius is rounded to
      // single precision.
      const double rho = static_cast<double>(static_cast<float>(norm(c(0) - m)));
      arc(s, m + rho * d, m + rho * d, m);
      break;
    }
    case 14: case 15: case 16: case 17: case 18: {
      static const double radius[5] = {3.5, 5, 7, 10, 12.5};
      // The radius depends on the code alone, whatever the text size: 16 gives 7. The start lies
      // on the x axis and not along d.
      const V2 p = m + V2{radius[code - 14], 0};
      arc(s, p, p, m);
      break;
    }
    case 19: case 20: {
      const double a = code == 19 ? 3.5 : 5;
      // Half the base of an equilateral triangle whose sides lie a from the centre: its height is
      // 3a, so a = 3.5 gives 10.5 / tan 60° = 6.06.
      const double e = 3 * a / std::tan(1.0471975513333334);
      const V2 apex = m + (2 * a) * n, left = m - e * d - a * n, right = m + e * d - a * n;
      if (j == 1) segment(s, apex, left);
      else if (j == 2) segment(s, left, right);
      else if (j == 3) segment(s, right, apex);
      break;
    }
    case 21: {
      const double k = 4.95;
      // The first point is repeated at the end, so segment 4 closes the square.
      const V2 p[5] = {m + k * n, m - k * d, m - k * n, m + k * d, m + k * n};
      if (j >= 1 && j <= 4) segment(s, p[j - 1], p[j]);
      break;
    }
    default: break;
  }
  return 0;
}
