/*
 * Works out where an annotation's terminator symbols stand, which way they point and how they
 * look. get_annotation_symbol first finds position and direction, from the leader records for kind
 * 15 or from the symbol entries of the geometry for other kinds, and then takes type, size and
 * colours from the terminators. In a chain of line mode 3, the symbol found by
 * get_chain_head_terminator can replace the dimension's own. That routine gives its angle in
 * radians, while the finished symbol holds degrees.
 */
#include "catia4/decode/drafting/records/annotation_symbols.h"

#include <cmath>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/annotation_texts.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/decode/drafting/records/dimension_lines.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/reader_state.h"

namespace {
constexpr double kPi = 3.141592654;
constexpr double kHalfPi = 1.570796327;
constexpr double kTwoPi = 6.283185308;
constexpr double kTol = 1e-4;
constexpr int kType98 = 98;
constexpr int kType133 = 133 - 256;
constexpr int kLinkKind = 122;

// The direction of (dx, dy) in radians, 0 to 2 pi.
double quadrant_angle(double dx, double dy) {
  // The acute angle to the x axis comes first and is then moved into its quadrant: (-1, -1) gives
  // 45 degrees, then 180 + 45 = 225. A near-vertical direction skips the division by dx.
  double a = std::fabs(dx) < kTol ? kHalfPi : std::atan(std::fabs(dy / dx));
  if (dx < -kTol) a = dy >= -kTol ? kPi - a : kPi + a;
  else if (dy < -kTol) a = kTwoPi - a;
  return a;
}

// Half-words of an entry by its size code; 0 for an unknown code.
int entry_size(int code) {
  switch (code) {
    case 0: return 4;
    case 8: return 6;
    case 12: case 256: case 512: case 768: return 8;
    case 780: return 12;
    case 1799: return 16;
    default: return 0;
  }
}

// What one leader item overrides. The flags keep an absent field apart from a stored 0, so that
// the terminator's value can stand in for it.
struct Item_fields {
  bool has_symbol = false, has_size = false, has_colours = false;
  int symbol = 0;
  double size = 0;
  int colour = 0, internal = 0;
};
}  // namespace

double direction_angle_deg(const double pa[2], const double pb[2], int reverse) {
  double a = pb[0] - pa[0], b = pb[1] - pa[1];
  if (reverse) a = -a, b = -b;
  // The arc tangent covers only -90 to 90 degrees, so the signs of a and b settle the rest. (1,
  // -1) gives -45, then 135, then 315; (-1, 0) gives 0 and is turned to 180; equal points give 90.
  double t = std::fabs(a) < kTol ? kHalfPi : std::atan(b / a);
  if (t < 0) {
    t += kPi;
    if (b < 0) t += kPi;
  } else {
    if (a < 0 && t == 0) t += kPi;
    if (b < 0) t += kPi;
  }
  return t * 180 / kPi;
}

// Tangent at p, towards q, of an arc of opening x around c. When the two directions differ by x,
// the arc does not pass the zero direction and the larger angle tells the side; otherwise the
// sense is reversed. With p at 0, q at 90 degrees and x a right angle, -90 plus half a turn gives
// 90.
double leader_symbol_angle(const double p[2], const double q[2], const double c[2], double x) {
  const double h = quadrant_angle(p[0] - c[0], p[1] - c[1]);
  const double l = quadrant_angle(q[0] - c[0], q[1] - c[1]);
  double a = 0;
  if (std::fabs(std::fabs(h - l) - x) <= kTol) a = h <= l ? h - kHalfPi : h + kHalfPi;
  else a = h > l ? h - kHalfPi : h + kHalfPi;
  a += a < kPi ? kPi : -kPi;
  return a * 180 / kPi;
}

// Follows the second links to the head and reads its terminator. Symbol -1 with status 0 means
// that the head sets none, and the caller then keeps the dimension's own.
int get_chain_head_terminator(int element, int& symbol, int& symbol_class, double& angle) {
  symbol = -1, symbol_class = 0, angle = 0;
  if (element < 0) return -7;
  int entry = read_data_pointer(element);
  if (entry < 0 || get_element_type_at(entry) != kType133) return -7;
  const int bound = get_element_word_limit();
  int steps = 0;
  while (get_element_type_at(entry) == kType133) {
    if (++steps > bound) return -4;
    entry = find_pointer_of_kind(entry, kLinkKind, 2);
    if (entry < 0) return -3;
  }
  if (get_element_type_at(entry) != kType98) return -4;
  const int data = read_index_pointer_full(entry);
  if (data <= 0) return -5;
  int head = 0;
  {
    Sub_record_view r(data, 167);
    if (!r.ok()) return -6;
    if (r.u8(30) == 2) {
      head = r.u8(29);
      if (head == 0 && r.u8(31) == 128) head = 1;
    } else {
      head = -1;
    }
    if (r.outside()) return ANN_OUTSIDE_RECORD;
  }
  int standard = 0;
  if (get_dim_standard(data, standard) != 0) return -8;
  if (head < 0) return 0;
  // ANSI symbols open by 18 degrees, others by 30; the standard was read from the head's record,
  // not from the element's.
  const double opening = standard == DIM_STD_ANSI ? kPi / 10 : kPi / 6;
  if (head == 0) symbol = 0, symbol_class = 0, angle = 0;
  else if (head == 1 || head == 12 || head == 13) symbol = head, symbol_class = 2, angle = opening;
  else if (head >= 2 && head <= 4) symbol = head, symbol_class = 3, angle = opening;
  else if (head == 5) symbol = 5, symbol_class = 1, angle = kPi / 4;
  else if (head >= 6 && head <= 8) symbol = head, symbol_class = 1, angle = 0;
  else if (head >= 9 && head <= 11) symbol = head, symbol_class = 3, angle = 0;
  else symbol = 1, symbol_class = 2, angle = kPi / 6;
  return 0;
}

// i counts from 1. A failure can leave s partly filled, so its fields hold only when the status is
// 0.
int get_annotation_symbol(int element, int i, Annotation_symbol& s) {
  s = Annotation_symbol{};
  Sub_record_view g(element, 163);
  if (!g.ok()) return -2;
  int kind = 0, subkind = 0;
  if (annotation_kind(element, kind, subkind) != 0) return -6;
  int variant = 0;
  int rc = dim_side_flag(element, variant);
  if (rc != 0) return rc - 10;
  int position = 0;
  rc = get_chain_member_position(element, position);
  if (rc != 0) return rc - 20;
  const bool arc_kind = kind == 3 || (kind == 2 && subkind == 2);
  int entry_type = 0;
  Item_fields item;
  if (kind == 15) {
    double ax = 0, ay = 0;
    rc = get_annotation_anchor(element, ax, ay);
    if (rc != 0) return rc;
    const int records = g.hw(24);
    double current[2] = {ax, ay}, at[2] = {ax, ay};
    long p = 56;
    int total = 0, with_points = 0;
    for (int r = 0; r < records; ++r) {
      // Records are measured by the same rule as in leader_entry_total. Those after symbol i are
      // walked too, because the terminator items start where the last record ends.
      if (!g.holds(p, 16)) return ANN_OUTSIDE_RECORD;
      const int f = g.u8(p + 8);
      const bool longer = g.u8(p + 11) != 8;
      const long points = p + (longer ? 24 : 16);
      const long next = points + 24L * f;
      if (!g.holds(p, next - p)) return ANN_OUTSIDE_RECORD;
      // Symbol i stands on the i-th record with points; a record without
      // points adds no symbol point.
      if (f > 0 && with_points++ < i) {
        const double first[2] = {g.double_at(points + 8), g.double_at(points + 16)};
        // With one point the symbol stands on it and points to the anchor. With more it stands on
        // the anchor, or on the first point of an earlier record, and points to this record's
        // first point.
        if (f == 1) {
          at[0] = first[0], at[1] = first[1];
          current[0] = ax, current[1] = ay;
        } else {
          at[0] = current[0], at[1] = current[1];
          current[0] = first[0], current[1] = first[1];
        }
      }
      total += f;
      p = next;
    }
    s.position[0] = at[0], s.position[1] = at[1];
    s.implant_angle = direction_angle_deg(at, current, 0);
    s.carrier = 2;
    s.count = total;
    // The leader terminator items, up to item i.
    if (!g.holds(p, 2)) return ANN_OUTSIDE_RECORD;
    const int items = g.hw_at(p);
    long q = p + 8;
    // Items before i are parsed only for their length: a 4-byte head, optional 4-byte fields in
    // fixed order and 4 closing bytes, so f2 = 8 with f1 = 3 takes 4 + 12 + 4 = 20. With fewer
    // than i items, item stays empty.
    for (int k = 1; k <= items && k <= i; ++k) {
      if (!g.holds(q, 4)) return ANN_OUTSIDE_RECORD;
      const int f1 = g.u8(q + 2), f2 = g.u8(q + 3);
      long r = q + 4;
      Item_fields here;
      if (f2 & 4) r += 4;
      if (f2 & 8) here.has_symbol = true, here.symbol = g.u8(r + 1), r += 4;
      if (f1 & 1) here.has_size = true, here.size = g.real_at(r), r += 4;
      if (f1 & 2) here.has_colours = true, here.colour = g.hw_at(r), here.internal = g.hw_at(r + 2), r += 4;
      if (g.outside()) return ANN_OUTSIDE_RECORD;
      if (k == i) item = here;
      q = r + 4;
    }
    if (g.outside()) return ANN_OUTSIDE_RECORD;
  } else {
    double x = 0;
    if (kind == 3) {
      Sub_record_view values(element, 164);
      if (!values.ok()) return -2;
      x = values.double_at(8);
      if (values.outside()) return ANN_OUTSIDE_RECORD;
    }
    // The same half-word as in count_dim_symbols, with the shift of 8 for arc kinds already in the
    // base: 68 + 8 = 76.
    long f = arc_kind ? (variant == 1 ? 56 : 76) : (variant == 1 ? 48 : 68);
    if (kind != 6 && g.u8(4) == 2) f += 12;
    if ((kind == 4 || kind == 5) && subkind == 2) f += variant == 1 ? 8 : 16;
    if (kind == 4) {
      int plot = 0;
      rc = dim_data_mode_is_4(element, plot);
      if (rc != 0) return rc - 30;
      if (plot) f += 8;
    }
    const int count = g.hw(f);
    if (g.outside()) return ANN_OUTSIDE_RECORD;
    if (count <= 0) return -8;
    // An i beyond the count gives the last entry, one below 1 the first. Entries differ in size,
    // so the earlier ones have to be stepped over.
    const int wanted = i > count ? count : i;
    long e = f + 4;
    for (int k = 1; k < wanted; ++k) {
      const int size = entry_size(g.hw(e + 1));
      if (g.outside()) return ANN_OUTSIDE_RECORD;
      if (size == 0) return -7;
      e += size;
    }
    entry_type = g.hw(e);
    const double p1[2] = {g.double_at(8), g.double_at(16)}, p2[2] = {g.double_at(24), g.double_at(32)};
    const double c[2] = {g.double_at(40), g.double_at(48)};
    const int side = g.u8(1);
    if (g.outside()) return ANN_OUTSIDE_RECORD;
    int mode = 0;
    rc = get_chain_line_mode(element, mode);
    if (rc != 0) return rc - 60;
    // Kind 3 outside line modes 1 and 2 exchanges the ends unless byte 1 is 1: entry 257 then
    // stands on p2 and 258 on p1.
    const bool swap = kind == 3 && mode != 1 && mode != 2 && side != 1;
    const double* sym = p1;
    const double* other = p2;
    switch (entry_type) {
      case 257: case 769: case 258: {
        const bool at_first = (entry_type != 258) != swap;
        sym = at_first ? p1 : p2;
        other = at_first ? p2 : p1;
        s.implant_angle = arc_kind ? leader_symbol_angle(sym, other, c, x) : direction_angle_deg(sym, other, 0);
        s.carrier = 1, s.count = 1;
        break;
      }
      case 1025: case 1026: {
        // Entry 1025 stands on p1 when byte 1 is 1 and on p2 otherwise, 1026 the other way round.
        // For straight kinds the direction is reversed, so it points away from the other end.
        const bool at_first = (entry_type == 1025) == (side == 1);
        sym = at_first ? p1 : p2;
        other = at_first ? p2 : p1;
        s.implant_angle = arc_kind ? leader_symbol_angle(sym, other, c, x) : direction_angle_deg(sym, other, 1);
        s.carrier = 1, s.count = 1;
        break;
      }
      case 1283: {
        int byte8 = 0;
        if (position > 0) {
          Chain_display cd;
          rc = get_chain_display(element, cd);
          if (rc != 0) return rc - 90;
          byte8 = cd.byte8;
        }
        Dim_line line;
        rc = build_dimension_line(element, (position > 0 && byte8 == 1) ? 1 : 2, 1, line);
        if (rc != 0) return rc - 40;
        s.position[0] = line.points.start[0], s.position[1] = line.points.start[1];
        s.implant_angle = direction_angle_deg(line.points.start, line.points.end, 0);
        s.carrier = 2, s.count = 2;
        // Keeps the position just taken from the dimension line; the assignment after the switch
        // would otherwise replace it with an end point.
        sym = nullptr;
        break;
      }
      default: return -8;
    }
    if (sym != nullptr) s.position[0] = sym[0], s.position[1] = sym[1];
  }
  Dim_terminators t;
  rc = get_dim_terminators(element, t);
  if (rc != 0) {
    // Without terminators the placement already found is withdrawn.
    s.position[0] = s.position[1] = 0;
    s.implant_angle = s.vertex_angle = 0;
    s.carrier = s.count = 0;
    return rc - 50;
  }
  if ((entry_type == 257 || entry_type == 258) && position > 0) {
    int mode = 0;
    rc = get_chain_line_mode(element, mode);
    if (rc != 0) return rc - 60;
    if (mode == 3) {
      int head = -1, head_class = 0;
      double head_angle = 0;
      rc = get_chain_head_terminator(element, head, head_class, head_angle);
      if (rc != 0) return rc - 70;
      if (head >= 0) {
        int link = 0;
        rc = get_link_position(element, link);
        if (rc != 0) return rc - 80;
        // At place 1 the head's terminator applies to entry 258, at place 3 to entry 257 and at
        // place 2 to both. Only slot 0 is replaced, the one these entries read below.
        if ((entry_type == 258 && link == 1) || (entry_type == 257 && link == 3) || link == 2) {
          t.symbol[0] = head;
          t.symbol_class[0] = head_class;
          t.vertex_angle = head_angle;
        }
      }
    }
  }
  s.vertex_angle = t.vertex_angle * 180 / kPi;
  s.width = t.width;
  s.colour = t.symbol_colour;
  s.internal_colour = t.internal_colour;
  s.font = t.font;
  const int which = (entry_type == 1025 || entry_type == 1026) ? 2 : entry_type == 1283 ? 1 : 0;
  s.type = t.symbol[which];
  s.symbol_class = t.symbol_class[which];
  if (kind == 15) {
    s.vertex_angle = 0;
    // Fields carried by the leader item win over the terminator's. Leaders leave entry_type at 0,
    // so their defaults come from slot 0.
    s.type = item.has_symbol ? item.symbol : t.symbol[0];
    s.symbol_class = t.symbol_class[0];
    if (item.has_colours) s.colour = item.colour, s.internal_colour = item.internal;
    if (item.has_size) s.width = item.size;
  }
  return 0;
}
