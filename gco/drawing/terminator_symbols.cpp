// Terminator symbols of DIMENSION2 records stroked into lines and circles:
// one stroker per symbol family, the fill of a solid head, and the line-up
// of arrows and triangles with the leader that ends at them.  Each stroker
// gathers its items first and appends them in one step, so that a target
// that cannot grow is left as it was.
#include "gco/drawing/terminator_symbols.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {

const double kPi = 4.0 * std::atan(1.0);
// Serves as the end angle of stroked circles; it is slightly less than two pi, so the arc ends
// just before a complete turn.
constexpr double kFullCircle = 6.283;
constexpr double kCircleStep = 6.2832;  // the turn used to place cross and plus ends

// One item to be made: a line from (v0, v1) to (v2, v3), or a full circle
// around (v0, v1) of radius v2.
struct Piece {
  int form;  // 0 line, 1 arc
  // For a circle the fourth number is unused and set to 0.
  double v[3 + 1];
};

struct Point2 {
  double x, y;
};

Point2 operator+(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
Point2 operator-(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
Point2 operator*(double f, Point2 a) { return {f * a.x, f * a.y}; }
double distance(Point2 a, Point2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
Point2 polar(Point2 origin, double length, double angle) {
  return {origin.x + length * std::cos(angle), origin.y + length * std::sin(angle)};
}

using Pieces = std::vector<Piece>;

void add_line(Pieces& pieces, Point2 a, Point2 b) { pieces.push_back({0, {a.x, a.y, b.x, b.y}}); }
void add_circle(Pieces& pieces, Point2 centre, double radius) {
  pieces.push_back({1, {centre.x, centre.y, radius, 0.0}});
}

// The diagonals (or, for a plus, the axes) of a circle of `radius` around P.
void add_cross_lines(Pieces& pieces, Point2 p, double radius, double t1, double t2, double t3,
                     double t4) {
  // The t values are fractions of a turn: 0.125 is 45 degrees and 0.625 the point opposite.
  // `radius` runs from the centre to an end, so each line is twice as long.
  add_line(pieces, polar(p, radius, t1 * kCircleStep), polar(p, radius, t2 * kCircleStep));
  add_line(pieces, polar(p, radius, t3 * kCircleStep), polar(p, radius, t4 * kCircleStep));
}

void add_fill(Pieces& pieces, Point2 apex, Point2 c1, Point2 c2) {
  // Nine lines parallel to the side c1-c2, at each tenth of the way to the apex. The side itself
  // is not included, so callers that want it add it. With the apex at (0, 0), c1 (10, 2) and c2
  // (10, -2), k = 5 gives the line from (5, 1) to (5, -1).
  for (int k = 1; k <= 9; ++k)
    add_line(pieces, c1 + (k / 10.0) * (apex - c1), c2 + (k / 10.0) * (apex - c2));
}

const Gco_dim2_term_symbol* symbol_at(const DIMENSION2* source, int index) {
  // The entry itself may also be null, so callers test the result even for an index in range.
  if (!source || !source->term_symbols || index < 0 || index >= source->nsymbols) return nullptr;
  return source->term_symbols[index];
}

// The symbol a stroker works on: null (with the family's message when the
// symbol is of another kind) when it cannot be stroked by that stroker.
const Gco_dim2_term_symbol* family_symbol(const DIMENSION2* target, const int* igra,
                                          const DIMENSION2* source, int index, int type1, int type2,
                                          const char* message) {
  const Gco_dim2_term_symbol* s = symbol_at(source, index);
  if (!target || !igra || !s) return nullptr;
  // Types with a single kind pass the same number twice. Just a wrong type is logged; missing
  // arguments or a missing symbol give null without a message.
  if (s->type != type1 && s->type != type2) {
    log_info(message, s->type);
    return nullptr;
  }
  return s;
}

// Appends the pieces to the target's graphics with the symbol's line
// attributes; -1 (error 6 with `name`, the target unchanged) when the
// graphics cannot grow.
int append_pieces(DIMENSION2* target, int* igra, const Gco_dim2_term_symbol& symbol,
                  const Pieces& pieces, const char* name) {
  if (pieces.empty()) return 0;
  // A count without an array is treated as empty, so the new items then start at position 0.
  const int old = target->ngraphics > 0 && target->graphics ? target->ngraphics : 0;
  const int n = static_cast<int>(pieces.size());
  std::vector<Gco_dim_graphics*> made;
  // Every item is allocated before the array is grown. If either step fails, the items made so far
  // are freed and the target still has its old pointer and count.
  for (int i = 0; i < n; ++i) {
    auto* item = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
    if (!item) break;
    made.push_back(item);
  }
  void* grown = static_cast<int>(made.size()) == n
                    ? gco_realloc(target->graphics,
                                  static_cast<std::size_t>(old + n) * sizeof(Gco_dim_graphics*))
                    : nullptr;
  if (!grown) {
    for (Gco_dim_graphics* item : made) gco_free(item);
    print_gco_error(GCO_NO_MEMORY, name);
    return -1;
  }
  target->graphics = static_cast<Gco_dim_graphics**>(grown);
  for (int i = 0; i < n; ++i) {
    Gco_dim_graphics* item = made[i];
    const Piece& piece = pieces[i];
    // find_leader is called with type 0 or 2, so items of type 3 are not taken for a leader when a
    // later symbol is stroked.
    item->type = 3;
    item->sub_type = piece.form;
    if (piece.form == 0) {
      item->dim_graphics.dim_line = {{piece.v[0], piece.v[1]}, {piece.v[2], piece.v[3]}};
    } else {
      item->dim_graphics.dim_arc = {{piece.v[0], piece.v[1]}, piece.v[2], 0.0, kFullCircle};
    }
    item->visible = 'y';
    item->colour = symbol.colour;
    item->line_font = symbol.line_font;
    item->line_density = symbol.line_density;
    item->line_width = symbol.line_width;
    item->nsymbols = 0;
    item->term_symbols = nullptr;
    target->graphics[old + i] = item;
  }
  // The target's count and the caller's `igra` grow by the same n. The caller's value matters
  // beyond bookkeeping, as the arrow and triangle strokers use it as the limit of their leader
  // search.
  target->ngraphics = old + n;
  *igra += n;
  return 0;
}

// The leader (or dimension line) of `role` among the target's first `count`
// items whose start (end 1) or end (end 2) lies within 0.001 of P.
struct Leader {
  // Stays -1 when no leader was found; the other members are then meaningless.
  int index = -1;
  int end = 0;
  Point2 other{};   // the end that is not at P
  Point2 before{};  // the matched end as it was
};

Leader find_leader(const DIMENSION2* target, int count, int role, Point2 p) {
  Leader found;
  // The limit never exceeds the number of items present, even if the caller's count is larger.
  const int limit = count < target->ngraphics ? count : target->ngraphics;
  auto near = [&](Gco_xy q) {
    // Each coordinate is compared on its own, so the match area is a small square around P, not a
    // circle.
    return std::fabs(q.x - p.x) <= 0.001 && std::fabs(q.y - p.y) <= 0.001;
  };
  for (int i = 0; target->graphics && i < limit; ++i) {
    const Gco_dim_graphics* item = target->graphics[i];
    if (!item || item->type != role || item->sub_type != 0) continue;
    const Gco_line2d& line = item->dim_graphics.dim_line;
    // Items are tried in array order and the start before the end, so if several lines meet at P
    // the first one is taken.
    if (near(line.start)) {
      found = {i, 1, {line.end.x, line.end.y}, {line.start.x, line.start.y}};
      return found;
    }
    if (near(line.end)) {
      found = {i, 2, {line.start.x, line.start.y}, {line.end.x, line.end.y}};
      return found;
    }
  }
  return found;
}

// The leader's side of P, and its angle, with their traces.
struct Leader_direction {
  int x_dir, y_dir;
  double angle;
};

Leader_direction leader_direction(const Leader& leader, Point2 p, int symbol) {
  Leader_direction d;
  // Differences below 0.001, zero included, count as -1; the leader's other end must lie clearly
  // to the right of P, or above it for y_dir, to give 1.
  d.x_dir = leader.other.x - p.x < 0.001 ? -1 : 1;
  d.y_dir = leader.other.y - p.y < 0.001 ? -1 : 1;
  // The arctangent gives the slope but not the side, which is why the two directions are kept with
  // it. With P at (0, 0), other ends at (5, 5) and (-5, -5) both give pi/4; x_dir and y_dir are 1
  // in the first case and -1 in the second.
  d.angle = std::atan((p.y - leader.other.y) / (p.x - leader.other.x));
  log_debug("INFO : Leader angle = %f (%f), (symbol %d, ilead = %d, iend = %d)\n", d.angle,
            d.angle * 180.0 / kPi, symbol, leader.index, leader.end);
  log_debug("INFO :  Leader x-dir = %d\n", d.x_dir);
  log_debug("INFO :  Leader y-dir = %d\n", d.y_dir);
  return d;
}

// The direction rule: the change (plus or minus pi) that the angle `test`
// calls for, so that the symbol points along the leader; 0 for none.
double direction_change(double test, const Leader_direction& d) {
  // A nonzero result turns a direction that leads away from the leader's other end into one that
  // leads towards it. For pi/4 with the other end below P, y_dir is -1 and the change is -pi,
  // giving -3 pi/4, which points down and left.
  const double a = std::fabs(test);
  // Along the horizontal the y side says nothing, so angles close to 0, pi or two pi are decided
  // by x_dir, before the general cases.
  if (a < 0.0001 || std::fabs(a - 2.0 * kPi) < 0.0001) return d.x_dir == -1 ? -kPi : 0.0;
  if (std::fabs(a - kPi) < 0.0001) return d.x_dir == 1 ? -kPi : 0.0;
  if (test < 0.001) {
    if (test > -kPi) return d.y_dir == 1 ? kPi : 0.0;
    if (test > -2.0 * kPi && test <= -kPi) return d.y_dir == -1 ? kPi : 0.0;
    return 0.0;
  }
  if (test < kPi) return d.y_dir == -1 ? -kPi : 0.0;
  if (test >= kPi && test < 2.0 * kPi) return d.y_dir == 1 ? -kPi : 0.0;
  return 0.0;
}

// The length test: when the base lies further from the leader's other end
// than the leader is long, it is on the wrong side and `switched` is taken.
Point2 check_length(const Leader& leader, Point2 base, Point2 switched) {
  // For a leader from (0, 0) to (10, 0) and a symbol of length 3, a base at (3, 0) is 7 from the
  // other end and is kept. A base at (-3, 0) is 13 away, more than 10, so `switched` is returned.
  // That point is not tested itself.
  const double before = distance(leader.before, leader.other);
  const double after = distance(base, leader.other);
  log_debug("INFO : Leader length = %f (before), %f (after)\n", before, after);
  if (after > before) {
    log_debug("INFO : Wrong dir - switching\n");
    return switched;
  }
  return base;
}

void move_leader_end(DIMENSION2* target, const Leader& leader, Point2 to) {
  Gco_line2d& line = target->graphics[leader.index]->dim_graphics.dim_line;
  // A reference into the target's own line, so the assignment below changes the leader in place;
  // the far end does not move.
  Gco_xy& end = leader.end == 1 ? line.start : line.end;
  log_debug("INFO : Moving leader end (%d) from (%f %f) to (%f %f)\n", leader.end, end.x, end.y,
            to.x, to.y);
  end = {to.x, to.y};
}

void trace_head(double length, Point2 tip, Point2 p0, Point2 p1, Point2 p2) {
  log_debug("op0 = %f, p[0] =  (%f %f)\n", length, p0.x, p0.y);
  log_debug("          p[1] =  (%f %f)\n", p1.x, p1.y);
  log_debug("          p[2] =  (%f %f)\n", p2.x, p2.y);
  log_debug("        pvec   =  (%f %f)\n", p2.x - tip.x, p2.y - tip.y);
}

}  // namespace

int stroke_dim2_symbol(DIMENSION2* target, int* igra, const DIMENSION2* source, int k) {
  if (!target || !igra || !source || !source->graphics || k < 0 || k >= source->ngraphics) return 0;
  // The item itself stays where it is while the target's array grows.
  const Gco_dim_graphics* item = source->graphics[k];
  // The strokers' results are not collected: one that cannot grow the target reports it itself,
  // and the loop goes on with the next symbol.
  for (int i = 0; item && item->term_symbols && i < item->nsymbols; ++i) {
    const int index = item->term_symbols[i];
    const Gco_dim2_term_symbol* symbol = symbol_at(source, index);
    if (!symbol) continue;
    // Such a symbol already has its own graphics; stroking it would draw it a second time.
    if (symbol->ngraphics != 0) {
      log_info("INFO : Symbol %d is already graphics (ngra = %d)\n", index, symbol->ngraphics);
      continue;
    }
    switch (symbol->type) {
      case 1:
      case 13:
        stroke_dim2_arrow(target, igra, source, index);
        break;
      case 2:
        stroke_dim2_cross(target, igra, source, index);
        break;
      case 3:
      case 4:
        stroke_dim2_circle(target, igra, source, index);
        break;
      case 5:
        stroke_dim2_triangle(target, igra, source, index);
        break;
      case 8:
        stroke_dim2_plus(target, igra, source, index);
        break;
      case 9:
        stroke_dim2_square(target, igra, source, index);
        break;
      default:
        log_info("INFO : Unsupported termination symbol %d type %d for stroking\n", index,
                 symbol->type);
        break;
    }
  }
  return 0;
}

int stroke_dim2_cross(DIMENSION2* target, int* igra, const DIMENSION2* source, int index) {
  const Gco_dim2_term_symbol* s = family_symbol(target, igra, source, index, 2, 2,
                                                "INFO : Symbol type (%d) is not CROSS symbol\n");
  if (!s) return -1;
  Pieces pieces;
  // `length` is the distance from the centre to a line end, so each diagonal is twice that long.
  add_cross_lines(pieces, {s->position.x, s->position.y}, s->length, 0.125, 0.625, 0.375, 0.875);
  return append_pieces(target, igra, *s, pieces, "stroke_dim2_cross");
}

int stroke_dim2_plus(DIMENSION2* target, int* igra, const DIMENSION2* source, int index) {
  const Gco_dim2_term_symbol* s = family_symbol(target, igra, source, index, 8, 8,
                                                "INFO : Symbol type (%d) is not PLUS symbol\n");
  if (!s) return -1;
  Pieces pieces;
  add_cross_lines(pieces, {s->position.x, s->position.y}, s->length, 0.0, 0.5, 0.25, 0.75);
  return append_pieces(target, igra, *s, pieces, "stroke_dim2_plus");
}

int stroke_dim2_circle(DIMENSION2* target, int* igra, const DIMENSION2* source, int index) {
  // Types 3 and 4 are handled alike; what is drawn inside the outline depends on sub_type, not on
  // type.
  const Gco_dim2_term_symbol* s = family_symbol(target, igra, source, index, 3, 4,
                                                "INFO : Symbol type (%d) is not CIRCLE or DOT\n");
  if (!s) return -1;
  const Point2 p{s->position.x, s->position.y};
  const double r = s->diam / 2.0;
  Pieces pieces;
  add_circle(pieces, p, r);
  if (s->sub_type == 3) {
    // A filled circle is made of nine inner circles at tenths of the radius: r = 5 gives 0.5, 1.0
    // and so on up to 4.5, within the outline of 5.
    for (int k = 1; k <= 9; ++k) add_circle(pieces, p, 0.1 * k * r);
  } else if (s->sub_type == 5) {
    add_cross_lines(pieces, p, r, 0.125, 0.625, 0.375, 0.875);
  } else if (s->sub_type == 6) {
    add_circle(pieces, p, r / 2.0);
  }
  return append_pieces(target, igra, *s, pieces, "stroke_dim2_circle");
}

int stroke_dim2_square(DIMENSION2* target, int* igra, const DIMENSION2* source, int index) {
  const Gco_dim2_term_symbol* s = family_symbol(target, igra, source, index, 9, 9,
                                                "INFO : Symbol type (%d) is not SQUARE symbol\n");
  if (!s) return -1;
  const Point2 p{s->position.x, s->position.y};
  const double half = s->diam / 2.0;
  // A filled square is ten nested outlines, a plain one a single outline.
  const int n = s->sub_type == 3 ? 10 : 1;
  Pieces pieces;
  for (int j = 0; j < n; ++j) {
    // The size falls by a tenth of `half` each time: for half = 5 the values run 5, 4.5 and so on
    // down to 0.5. The first is the outline, and the innermost is not reduced to a point.
    const double h = half * (n - j) / n;
    log_debug("INFO : square dist(orig) = %f, new (%f) - (%d of %d)\n", half, h, j, n);
    add_line(pieces, p + Point2{-h, h}, p + Point2{h, h});
    add_line(pieces, p + Point2{h, h}, p + Point2{h, -h});
    add_line(pieces, p + Point2{h, -h}, p + Point2{-h, -h});
    add_line(pieces, p + Point2{-h, -h}, p + Point2{-h, h});
  }
  return append_pieces(target, igra, *s, pieces, "stroke_dim2_square");
}

int stroke_dim2_fill(DIMENSION2* target, int* igra, const double apex[2], const double c1[2],
                     const double c2[2], const DIMENSION2* source, int index) {
  // The symbol gives just the line attributes of the fill; the shape comes from the three points,
  // so no symbol type is required.
  const Gco_dim2_term_symbol* s = symbol_at(source, index);
  if (!target || !igra || !s || !apex || !c1 || !c2) return -1;
  Pieces pieces;
  add_fill(pieces, {apex[0], apex[1]}, {c1[0], c1[1]}, {c2[0], c2[1]});
  return append_pieces(target, igra, *s, pieces, "stroke_dim2_fill");
}

int stroke_dim2_arrow(DIMENSION2* target, int* igra, const DIMENSION2* source, int index) {
  const Gco_dim2_term_symbol* s = family_symbol(
      target, igra, source, index, 1, 13, "INFO : Symbol type (%d) is not ARROW/DOUBLE_ARROW\n");
  if (!s) return -1;
  const Point2 p{s->position.x, s->position.y};
  const double length = s->length;
  double a = s->angle * kPi / 180.0;
  // Selects the type of item that find_leader accepts: 0 for dim_type 0 to 3, otherwise 2.
  const int role = source->dim_type >= 0 && source->dim_type <= 3 ? 0 : 2;
  // With role 0 the base starts at P itself; otherwise it starts one head length from P, along the
  // angle as stored.
  Point2 base = role == 0 ? p : polar(p, length, a);
  Point2 tip = base;

  const Leader leader = find_leader(target, *igra, role, p);
  if (leader.index >= 0) {
    // With a leader the tip sits at P and the leader is drawn back to the base. Without one, the
    // tip stays at the base set above.
    tip = p;
    log_debug("INFO : Arrow angle  = %f (%f)\n", a, s->angle);
    const Leader_direction d = leader_direction(leader, p, index);
    // A difference is just logged; the symbol's own angle is used, and the leader settles which
    // way round it points.
    if (std::fabs(a - d.angle) > 0.0001)
      log_info("INFO : Arrow angle different to leader angle (%f) (%f)??\n", a, d.angle);
    const double change = direction_change(a, d);
    if (change != 0.0) {
      log_debug("INFO : Arrow angle adjusted from %f to %f\n", a, a + change);
      a += change;
    }
    if (role == 0 && s->symbol_in == 1)
      log_debug("INFO : Using (OUT) arrow angle = %f (%f)\n", a, a * 180.0 / kPi);
    else
      log_debug("INFO : Using arrow angle = %f (%f)\n", a, a * 180.0 / kPi);
    // `base` still comes from the unadjusted angle, the alternative from the adjusted one. With P
    // at (0, 0), the leader's other end at (-10, 0), angle 0, length 3 and role 2, the change is
    // -pi. The base (3, 0) is 13 from the other end, more than 10, so (-3, 0) is taken.
    base = check_length(leader, base, polar(p, length, a));
    move_leader_end(target, leader, base);
  }

  // The head: two sides 15 degrees off the direction, their base at L.
  const double h = 0.2617995;
  // The sides are lengthened so that the middle of the head's base lies exactly `length` from the
  // tip: for length 3 a side is about 3.106.
  const double side = length / std::cos(h);
  const Point2 p0 = polar(tip, side, a + h);
  const Point2 p1 = polar(tip, side, a - h);
  const Point2 p2 = 0.5 * (p0 + p1);
  // Counts of lines beyond the two sides, by sub_type, used just for the trace; 10 is the base
  // line plus nine fill lines. Keep it in step with the switch below.
  const int by_form[] = {0, 1, 2, 10, 1};
  const int extra = s->sub_type >= 1 && s->sub_type <= 4 ? by_form[s->sub_type] : 0;
  log_debug("INFO : ngra1,2,3 = %d %d %d\n", 2, extra, s->type == 13 ? 2 + extra : 0);
  trace_head(side, tip, p0, p1, p2);

  Pieces pieces;
  add_line(pieces, tip, p0);
  add_line(pieces, tip, p1);
  // Form 1 adds the centre line, 2 the centre line and the base, 3 the base and the fill, 4 the
  // base alone. Any other value leaves an open head of two sides.
  switch (s->sub_type) {
    case 1:
      add_line(pieces, tip, p2);
      break;
    case 2:
      add_line(pieces, tip, p2);
      add_line(pieces, p0, p1);
      break;
    case 3:
      add_line(pieces, p0, p1);
      add_fill(pieces, tip, p0, p1);
      break;
    case 4:
      add_line(pieces, p0, p1);
      break;
    default:
      break;
  }
  if (s->type == 13) {
    // The second head sits behind the first.
    const Point2 shift = p2 - tip;
    // The count is fixed before the loop because the loop itself appends to the vector.
    const std::size_t n = pieces.size();
    for (std::size_t i = 0; i < n; ++i) {
      // A copy is needed, as push_back may move the elements. Shifting all four numbers is right
      // because an arrow consists of lines; in a circle the third number is a radius.
      Piece moved = pieces[i];
      moved.v[0] += shift.x;
      moved.v[1] += shift.y;
      moved.v[2] += shift.x;
      moved.v[3] += shift.y;
      pieces.push_back(moved);
    }
  }
  return append_pieces(target, igra, *s, pieces, "stroke_dim2_arrow");
}

int stroke_dim2_triangle(DIMENSION2* target, int* igra, const DIMENSION2* source, int index) {
  const Gco_dim2_term_symbol* s =
      family_symbol(target, igra, source, index, 5, 5, "INFO : Symbol type (%d) is not TRIANGLE\n");
  if (!s) return -1;
  const Point2 p{s->position.x, s->position.y};
  const double length = s->length;
  const double theta = s->angle * kPi / 180.0;
  // `e` is the direction from the apex back to the base, opposite to the symbol's angle. With P at
  // (0, 0), angle 0 and length 2, the apex is (2, 0) and the middle of the base falls on P. An
  // arrow with a leader is the other way round, with its tip at P.
  const double e0 = (s->angle + 180.0) * kPi / 180.0;
  double e = e0;
  Point2 apex = p - length * Point2{std::cos(e0), std::sin(e0)};
  log_debug("INFO : Orig leader end (%f, %f), triangle origin set to (%f, %f)\n", p.x, p.y, apex.x,
            apex.y);

  const Leader leader = find_leader(target, *igra, 2, p);
  if (leader.index >= 0) {
    log_debug("INFO : Triangle_angle = %f (%f)\n", theta, s->angle);
    const Leader_direction d = leader_direction(leader, p, index);
    if (std::fabs(theta - d.angle) > 0.0001)
      log_info("INFO : Triangle angle different to leader angle (%f) (%f)??\n", theta, d.angle);
    // The change is worked out from the symbol's angle but applied to `e`. The two are opposite
    // directions, so half a turn reverses both.
    const double change = direction_change(theta, d);
    if (change != 0.0) {
      log_debug("INFO : Triangle angle adjusted from %f to %f\n", e, e + change);
      e += change;
    }
    log_debug("INFO : Using triangle angle = %f (%f)\n", e, e * 180.0 / kPi);
    // The alternative uses `e0`, not the adjusted `e`, because it is the first apex mirrored
    // through P. With the leader's other end at (-10, 0), the apex (2, 0) is 12 away, so (-2, 0)
    // is taken; `e` is then 0 and the base stays at P.
    apex = check_length(leader, apex, polar(p, length, e0));
    move_leader_end(target, leader, apex);
  }

  const double half = 30.0 * kPi / 180.0;
  // With 30 degrees on either side of the axis the triangle is equilateral: length 3 gives sides
  // and a base of about 3.464.
  const double side = length / std::cos(half);
  const Point2 p0 = polar(apex, side, e + half);
  const Point2 p1 = polar(apex, side, e - half);
  trace_head(side, apex, p0, p1, 0.5 * (p0 + p1));
  Pieces pieces;
  add_line(pieces, apex, p0);
  add_line(pieces, apex, p1);
  add_line(pieces, p0, p1);
  // The base is already among the pieces, so the fill adds just the nine inner lines. Sub type 3
  // also selects the filled form of the arrow, circle and square.
  if (s->sub_type == 3) add_fill(pieces, apex, p0, p1);
  return append_pieces(target, igra, *s, pieces, "stroke_dim2_triangle");
}
