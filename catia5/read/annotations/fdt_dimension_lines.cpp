// The dimension-line step of the annotation reader and the classification
// of an annotation's rendered lines and arcs by the segments of its
// dimension lines and leaders.
#include "catia5/read/annotations/fdt_dimension_lines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "math/vectors.h"
#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"
#include "runtime/core/progress.h"

namespace {

// Item type of a rendered line or arc that is not classified yet. Classification overwrites it, so
// an item given another type is not matched again and the first fitting call decides.
constexpr int rendered = 11;

// Each axis is compared on its own and the bound is exclusive: a point 0.0009 off in both x and y
// still matches.
bool at(Gco_xy p, double x, double y) { return std::fabs(p.x - x) < 0.001 && std::fabs(p.y - y) < 0.001; }

}  // namespace

// Gives the type to unclassified lines whose ends are the two points, in either order. A segment
// that fits nothing changes nothing, so callers may offer several candidates for one line.
void classify_render_line(DIMENSION2* record, int type, double x0, double y0, double x1, double y1) {
  if (!record || !record->graphics) return;
  // Tells which end of the segment is the centre of an arc item of type 4: 1 for the first point,
  // 2 for the second, 0 for neither. It is looked for with dim_type 12 only.
  int f = 0;
  if (record->dim_type == 12) {
    for (int g = 0; g < record->ngraphics; ++g) {
      const Gco_dim_graphics* item = record->graphics[g];
      if (!item || item->type != 4 || item->sub_type != 1) continue;
      const Gco_xy centre = item->dim_graphics.dim_arc.origin;
      if (at(centre, x0, y0)) f = 1;
      if (at(centre, x1, y1)) f = 2;
      if (f) break;
    }
  }
  for (int g = 0; g < record->ngraphics; ++g) {
    Gco_dim_graphics* item = record->graphics[g];
    if (!item || item->type != rendered || item->sub_type != 0) continue;
    const Gco_xy s = item->dim_graphics.dim_line.start, e = item->dim_graphics.dim_line.end;
    if (at(s, x0, y0)) {
      // With the second point at such a centre the start alone decides, wherever the rendered line
      // ends. The segment (0, 0) to (10, 0) with a circle of radius 2 around (10, 0) thus matches
      // a line drawn from (0, 0) to (8, 0).
      if (f == 2 || at(e, x1, y1)) item->type = type;
    } else if (at(s, x1, y1)) {
      if (f == 1 || at(e, x0, y0)) item->type = type;
    }
  }
}

// Unlike a line, an arc is compared in one direction only: start and end angle must each fit, and
// a difference of a full turn counts as a mismatch. The same bound of 1e-5 applies to lengths and
// angles.
void classify_render_arc(DIMENSION2* record, int type, double cx, double cy, double radius, double start,
                         double end) {
  if (!record || !record->graphics) return;
  for (int g = 0; g < record->ngraphics; ++g) {
    Gco_dim_graphics* item = record->graphics[g];
    if (!item || item->type != rendered || item->sub_type != 1) continue;
    const Gco_arc2d& a = item->dim_graphics.dim_arc;
    if (std::fabs(a.radius - radius) < 1e-5 && std::fabs(a.origin.x - cx) < 1e-5 && std::fabs(a.origin.y - cy) < 1e-5 &&
        std::fabs(a.start_angle - start) < 1e-5 && std::fabs(a.end_angle - end) < 1e-5)
      item->type = type;
  }
}

// ---------------------------------------------------------------- appending

bool fdt_underline_set() { return std::getenv("VX_CATIA5_UNDERLINE") || std::getenv("VX_CATIAV5_UNDERLINE"); }

// The item is allocated before the array grows, so a failure of either leaves the record's list
// and count as they were and returns null. The record owns the item, which starts zeroed for the
// caller to fill in place.
Gco_dim_graphics* fdt_append_graphic(DIMENSION2* record) {
  auto* item = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  void* grown = item ? gco_realloc(record->graphics,
                                   sizeof(Gco_dim_graphics*) * static_cast<std::size_t>(record->ngraphics + 1))
                     : nullptr;
  if (!grown) {
    gco_free(item);
    return nullptr;
  }
  // Growing may have moved the array, so the new address is stored before the slot is written.
  record->graphics = static_cast<Gco_dim_graphics**>(grown);
  record->graphics[record->ngraphics++] = item;
  return item;
}

// Allocates in the same order as fdt_append_graphic. Graphics refer to a symbol by the index and
// not by the pointer; on failure the index is left as the caller set it.
Gco_dim2_term_symbol* fdt_append_symbol(DIMENSION2* record, int& index) {
  auto* t = static_cast<Gco_dim2_term_symbol*>(gco_calloc(1, sizeof(Gco_dim2_term_symbol)));
  void* grown = t ? gco_realloc(record->term_symbols,
                                sizeof(Gco_dim2_term_symbol*) * static_cast<std::size_t>(record->nsymbols + 1))
                  : nullptr;
  if (!grown) {
    gco_free(t);
    return nullptr;
  }
  record->term_symbols = static_cast<Gco_dim2_term_symbol**>(grown);
  index = record->nsymbols;
  record->term_symbols[record->nsymbols++] = t;
  return t;
}

// The graphic gets its own copy of the indices. A count of zero or less succeeds and leaves the
// item untouched. When the allocation fails nsymbols is not raised, so the count does not promise
// indices that are not there.
bool fdt_graphic_symbols(Gco_dim_graphics* item, const int* indices, int count) {
  if (count <= 0) return true;
  item->term_symbols = static_cast<int*>(gco_calloc(static_cast<std::size_t>(count), sizeof(int)));
  if (!item->term_symbols) return false;
  for (int i = 0; i < count; ++i) item->term_symbols[i] = indices[i];
  item->nsymbols = count;
  return true;
}

// ---------------------------------------------------------------- the dimension line

namespace {

enum : int { arg_debug = 0, arg_utf8 = 107 };
constexpr int annotation_debug = 64;
// Host type codes, not record types: they are the rows Radius and Diameter of the type table from
// which the record's kind is taken.
constexpr int host_radius = 5, host_diameter = 9;

struct P2 {
  double x = 0, y = 0;
};
P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
P2 operator*(double s, P2 a) { return {s * a.x, s * a.y}; }
double length(P2 v) { return std::hypot(v.x, v.y); }

// The signed direction of v against (r, 0): the angle between them,
// negative below the x axis; 0 for a zero vector or radius.
double ang(P2 v, double r) {
  // With r = 2 the vector (0, 2) gives π/2 and (0, -2) gives -π/2. A vector along the negative x
  // axis gives π, as its y is not below 0.
  const double ref[3] = {r, 0, 0}, w[3] = {v.x, v.y, 0};
  const double a = vector_angle(ref, w);
  return v.y < 0 ? -a : a;
}

const char* symbol_name(int code) {
  static const char* const names[] = {"None",         "OpenArrow",   "ClosedArrow",  "FilledArrow", "Arrow",
                                      "Slash",        "Circle",      "FilledCircle", "ScoredCircle",
                                      "CircledCross", "Triangle",    "FilledTriangle", "Cross",     "XCross"};
  return code >= 0 && code <= 13 ? names[code] : "Unknown";
}

// The GCO terminator of a host dimension-line symbol: false for none.
bool symbol_type(int code, int& type, int& sub_type) {
  // Pairs of type and sub type, indexed by the host's code in the order of the names above. Row 0
  // is a filler that the range test keeps out of reach. Codes 2 and 4 give the same pair, so the
  // host's code cannot be recovered from it. When the result is false the outputs stay untouched.
  static const int rows[14][2] = {{-1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 2}, {7, 0}, {4, 0},
                                  {4, 3},  {4, 4}, {4, 5}, {5, 0}, {5, 3}, {2, 0}, {6, 0}};
  if (code < 1 || code > 13) return false;
  type = rows[code][0];
  sub_type = rows[code][1];
  return true;
}

// A negative code, or one past the end of the list, runs through without a hit and gives
// "Unknown".
const char* word(int code, std::initializer_list<const char*> words) {
  int i = 0;
  for (const char* w : words)
    if (i++ == code) return w;
  return "Unknown";
}

// The colour of a symbol in the UTF-8 form: the host's bytes reversed and
// inverted.
int symbol_colour(int host) {
  // Host bytes split as 255, 0, 0 give 255 * 65536 + 255 * 256 + 0 = 16776960.
  int rgb[3];
  split_rgb(host, rgb);
  return (255 - rgb[2]) * 65536 + (255 - rgb[1]) * 256 + (255 - rgb[0]);
}

// The graphics and symbols of one dimension line, made or classified.
struct Dim_line {
  DIMENSION2* record = nullptr;
  // True appends new items, false retypes rendered items that the record already holds. The
  // drawing code goes through the same line and arc methods in both cases.
  bool make = true;

  // When classifying, colour and symbols are ignored and only the two points and the type count.
  // When making, a failed append drops this one item and the drawing goes on.
  void line(int type, int colour, P2 a, P2 b, const int* symbols = nullptr, int nsymbols = 0) const {
    if (!make) {
      classify_render_line(record, type, a.x, a.y, b.x, b.y);
      return;
    }
    Gco_dim_graphics* item = fdt_append_graphic(record);
    if (!item) return;
    item->type = type;
    item->sub_type = 0;
    item->dim_graphics.dim_line = {{a.x, a.y}, {b.x, b.y}};
    finish(item, colour, symbols, nsymbols);
  }
  // An arc: its geometry only for a radius above 0.
  void arc(int type, int colour, P2 c, double r, double start, double end, const int* symbols = nullptr,
           int nsymbols = 0) const {
    if (!make) {
      classify_render_arc(record, type, c.x, c.y, r, start, end);
      return;
    }
    Gco_dim_graphics* item = fdt_append_graphic(record);
    if (!item) return;
    item->type = type;
    item->sub_type = 1;
    // The angles are in radians, as ang returns them, while the terminator angles of the UTF-8
    // form are in degrees.
    if (r > 0) item->dim_graphics.dim_arc = {{c.x, c.y}, r, start, end};
    finish(item, colour, symbols, nsymbols);
  }
  // Display settings shared by lines and arcs. If the symbol indices cannot be stored, the item
  // remains as a line or arc without terminators.
  static void finish(Gco_dim_graphics* item, int colour, const int* symbols, int nsymbols) {
    item->visible = 'y';
    item->colour = colour;
    item->line_font = -1;
    item->line_density = 1;
    item->line_width = 1.0;
    fdt_graphic_symbols(item, symbols, nsymbols);
  }
};

void point_line(const char* title, const char* label, const double* p) {
  log_info("%-32s%s %f, %f\n", title, label, p[0], p[1]);
}

}  // namespace

// Reads the line's data, derives the geometry, and draws at the end through Dim_line. Terminators
// are appended before the graphics because these refer to them by index. The unnamed parameters
// are not used: reference and orientation are read from the line itself. A non-zero classify takes
// effect in the UTF-8 form only; the 8-bit form makes its items in any case.
void VXC_RD_CATIA5_FDT_dimension_line(std::FILE* progress, catia5_read_args& args, void* dimension, void* line,
                                      int, int, double, double* centre, double* edge, void* record_in,
                                      int classify) {
  auto* record = static_cast<DIMENSION2*>(record_in);
  const auto* handle = static_cast<const CATBaseUnknown_var*>(line);
  // A dimension without its line has nothing to draw (the host would
  // raise its empty-handle error).
  if (!record || !dimension || !handle || !*handle) return;
  const int debug = args.get_read_arg(arg_debug);
  const bool trace = (debug & annotation_debug) != 0;
  const bool utf8 = args.get_read_arg(arg_utf8) != 0;
  // The first text block supplies the origin that is added to the host's points, so it must be
  // placed before this runs. Without a text the origin is (0, 0).
  Gco_char_block2* text = record->ntext > 0 && record->text ? record->text[0] : nullptr;
  const P2 origin = text ? P2{text->origin.x, text->origin.y} : P2{};
  const P2 T = centre ? P2{centre[0], centre[1]} : P2{};
  const P2 V = edge ? P2{edge[0], edge[1]} : P2{};

  // 1-2: the type, the symbol size and the graphic values.
  int host_type = -1;
  double S = 0;
  if (utf8) {
    host_type = VXC_read_fdt_dimension_type(dimension);
    // Terminators are sized from the text, so its height must be set by now: a height of 5 gives
    // the length 2.5 and the diameter 1.25. Without a text the size stays 0.
    if (text && text->nstxt > 0 && text->stxt && text->stxt[0]) S = 0.5 * text->stxt[0]->params.height;
  }
  int colour = 0, colour1 = 0, colour2 = 0, in_out = 0;
  double thickness = 0, thickness1 = 0, thickness2 = 0;
  VXC_read_fdt_dimension_line_grapics_parameters(line, colour, thickness);
  VXC_read_fdt_dimension_line_symbol_grapics_parameters(line, colour1, thickness1, colour2, thickness2, in_out);
  // 3-4: the representation and the end point towards the text.
  int representation = VXC_read_fdt_dimension_line_representation(line);
  // Kept for the trace, because an arc may reset representation below.
  const int representation_read = representation;
  // Above 0 for the leader representations 1 and 3, and raised by a secondary part in the UTF-8
  // form. Arcs alone test it, to fall back to representation 0.
  int K = representation == 1 || representation == 3 ? 1 : 0;
  double u[3] = {0, 0, 0};
  int L = VXC_read_fdt_dim_line_end_point(line, u);
  P2 U{u[0], u[1]};
  // An L of 0 means no leader is drawn. With 1 the end point is relative to the text origin; with
  // another value it is taken as it stands.
  if (L == 1) U = U + origin;
  // 5: the text's orientation.
  const int reference = VXC_read_fdt_dimension_line_orientation_reference(line);
  const int orientation = VXC_read_fdt_dimension_line_orientation(line);
  if (text) {
    // Codes outside 0 to 2 leave the block as it is. References 0, 1, 2 become 2, 1, 3, whereas
    // orientations just go up by one.
    if (reference >= 0 && reference <= 2) text->orientation_relative_to = reference == 0 ? 2 : reference == 1 ? 1 : 3;
    if (orientation >= 0 && orientation <= 2) text->text_orientation = orientation + 1;
  }
  // 6-7: trace values and the secondary part.
  const int symbol_mode = VXC_read_fdt_dimension_line_symbol_mode(line);
  const double line_angle = VXC_read_fdt_dimension_line_angle(line);
  int direction_kind = 0;
  double direction[3] = {0, 0, 0};
  VXC_read_fdt_dimension_line_direction(line, direction_kind, direction);
  double overrun = 0;
  int side = 0;
  VXC_read_fdt_dimension_line_secondary_part_infos(line, overrun, side);
  if (utf8 && side != 0) ++K;
  // 8: the points.
  double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0}, pc[3] = {0, 0, 0}, pm[3] = {0, 0, 0};
  if (utf8)
    VXC_read_fdt_dimension_line_points(line, p1, p2, pc, pm);
  else
    VXC_read_fdt_dimension_line_points(line, p1, p2, pc);
  // The second point is called P2_ because P2 is the type. Both points are moved to the text
  // origin here, so later steps can mix them with U and the extension points.
  const P2 P1 = P2{p1[0], p1[1]} + origin, P2_ = P2{p2[0], p2[1]} + origin;
  // Still relative to the text origin; the arc branch adds it, and straight dimensions do not draw
  // with this point.
  P2 C{pc[0], pc[1]};
  // The 8-bit form reads no middle point, which leaves M at the bare origin; only the UTF-8 trace
  // looks at it.
  const P2 M = P2{pm[0], pm[1]} + origin;
  const P2 mid = 0.5 * (P1 + P2_);
  const P2 d = P2_ - P1;
  // 9: arcs of angular and arc-length dimensions, and the symbol angles.
  bool arc = false;
  double R = 0, a = 0, b = 0, a1 = 0, a2 = 0;
  if (record->dim_type == 2 || record->dim_type == 3) {
    // For an arc, an end point of exactly (0, 0) counts as none, so no leader is drawn.
    if (U.x == 0.0 && U.y == 0.0) L = 0;
    if (K > 0) {
      --K;
      representation = 0;
    }
    arc = true;
    C = C + origin;
    // The radius comes from P1 alone; the second point contributes just its direction to the arc.
    R = length(P1 - C);
    a = ang(P1 - C, R);
    b = ang(P2_ - C, R);
    if (utf8) {
      if (trace) {
        const P2 v1 = P1 - C, vm = M - C, v2 = P2_ - C;
        const double w1[3] = {v1.x, v1.y, 0}, w2[3] = {v2.x, v2.y, 0}, wm[3] = {vm.x, vm.y, 0}, x[3] = {R, 0, 0};
        log_info("  Vec1 %g, %g, %g\n", v1.x, v1.y, 0.0);
        log_info("  Angle Start   %g\n", vector_angle(x, w1) * CATRadianToDegree);
        log_info("  VecM %g, %g, %g\n", vm.x, vm.y, 0.0);
        log_info("  Angle Middle  %g\n", vector_angle(x, wm) * CATRadianToDegree);
        log_info("  Vec2 %g, %g, %g\n", v2.x, v2.y, 0.0);
        log_info("  Angle End     %g\n", vector_angle(x, w2) * CATRadianToDegree);
        log_info("  Angle Between %g\n", vector_angle(w1, w2) * CATRadianToDegree);
      }
      // Keeps the end angle from lying below the start: from 170 to -170 degrees the end becomes
      // 190, and the arc spans 20 degrees across the negative x axis.
      if (a > b) b += CAT2PI;
      // Terminator directions in degrees, tangent to the arc and pointing into it from either end:
      // an arc from 0 to 90 gives 90 at its start and 0 at its end.
      a1 = a * CATRadianToDegree + 90;
      a2 = b * CATRadianToDegree - 90;
      if (trace) {
        const P2 v1 = P1 - C, v2 = P2_ - C;
        log_info("  Angles Start %g, Mid %g, End %g\n", a * CATRadianToDegree, ang(M - C, R) * CATRadianToDegree,
                 b * CATRadianToDegree);
        log_info("  Ext Angles   %g, %g\n", std::atan2(v1.y, v1.x) * CATRadianToDegree,
                 std::atan2(v2.y, v2.x) * CATRadianToDegree);
        log_info("  Final Angles %g, %g\n", a1, a2);
      }
    }
  } else if (utf8) {
    // Two points that coincide give the angle 0.
    a1 = d.x == 0.0 && d.y == 0.0 ? 0.0 : std::atan(d.y / d.x) * CATRadianToDegree;
    // The second terminator points the opposite way: the direction (3, 3) gives 45 and -135. For a
    // vertical line the division above yields an infinity, which atan turns into 90 or -90.
    a2 = a1 - 180;
  }
  // 10: the leader's angle and length.
  double leader_angle = 0, LL = 0;
  if (utf8) {
    VXC_read_fdt_dimension_line_leader_angle(line, leader_angle);
    VXC_read_fdt_dimension_line_leader_length(line, LL);
  }
  const bool make = !(utf8 && classify != 0);
  // 11: the terminator symbols.
  int s1 = 0, s2 = 0, symbol_count = 0, till_mode = 0;
  unsigned char till_flag = 0;
  double shift = 0;
  int index1 = -1, index2 = -1;
  // Classifying adds no terminators: both indices stay -1, and the drawing calls below then pass
  // no symbols.
  if (make) {
    VXC_read_fdt_dimension_line_symbols(line, s1, s2);
    const int codes[2] = {s1, s2};
    const P2 at[2] = {P1, P2_};
    for (int k = 0; k < 2; ++k) {
      int type = 0, sub_type = 0, index = -1;
      // An end without a terminator keeps the index -1, and the other end is still handled.
      if (!symbol_type(codes[k], type, sub_type)) continue;
      Gco_dim2_term_symbol* t = fdt_append_symbol(record, index);
      if (!t) continue;
      (k == 0 ? index1 : index2) = index;
      t->type = type;
      t->sub_type = sub_type;
      t->visible = 'y';
      t->line_font = 1;
      t->position = {at[k].x, at[k].y};
      if (utf8) {
        t->location = 1;
        t->length = S;
        t->diam = S / 2;
        t->angle = k == 0 ? a1 : a2;
        // Codes 0 and 1 store 0 at both ends. Code 3 stores 0 at the first end and 1 at the
        // second, code 4 the reverse, and any other code 1 at both.
        t->symbol_in = k == 0 ? (in_out == 0 || in_out == 1 || in_out == 3 ? 0 : 1)
                              : (in_out == 0 || in_out == 1 || in_out == 4 ? 0 : 1);
        t->colour = symbol_colour(k == 0 ? colour1 : colour2);
        t->line_density = 1;
        t->line_width = k == 0 ? thickness1 : thickness2;
      }
    }
    VXC_read_fdt_dimension_line_number_of_symbols(line, symbol_count);
    VXC_read_fdt_dimension_line_till_center_mode(line, till_mode, till_flag);
    VXC_read_fdt_dimension_line_positioning_info(line, shift, 2);
    if (!utf8) {
      VXC_read_fdt_dimension_line_leader_angle(line, leader_angle);
      VXC_read_fdt_dimension_line_leader_length(line, LL);
    }
  }
  // 12: the extension lines.
  int ext_colour = 0, visible1 = 0, visible2 = 0;
  double ext_thickness = 0, g1 = 0, g2 = 0, o1 = 0, o2 = 0;
  double e1[3] = {0, 0, 0}, e2[3] = {0, 0, 0}, ec[3] = {0, 0, 0};
  VXC_read_fdt_extension_line(dimension, ext_colour, ext_thickness, g1, g2, o1, o2, visible1, visible2, e1, e2, ec);
  // The extension lines start at these two points and run to P1 and P2_ on the dimension line.
  const P2 E1 = P2{e1[0], e1[1]} + origin, E2 = P2{e2[0], e2[1]} + origin;
  if (trace) {
    const char* title = "  Extension Line :";
    log_info("%-32s%s%d\n", title, "Colour = ", ext_colour);
    log_info("%-32s%s%f\n", "  ", "Thickness = ", ext_thickness);
    log_info("%-32s%s%f and %f\n", "  ", "Gaps = ", g1, g2);
    log_info("%-32s%s%f and %f\n", "  ", "Overuns = ", o1, o2);
    log_info("%-32s%s%d and %d\n", "  ", "Visibility = ", visible1, visible2);
    const double q1[2] = {E1.x, E1.y}, q2[2] = {E2.x, E2.y};
    point_line("  ", utf8 ? "Points Ldr 1  = " : "Points 1 = ", q1);
    point_line("  ", utf8 ? "Points Ldr 2  = " : "Points 2 = ", q2);
    point_line("  ", "Points Centre = ", ec);
  }
  // 13: whether the extension lines are drawn.
  bool X = !(utf8 && (host_type == host_diameter || host_type == host_radius));
  // The lines are given up here only if both have no length; a single one without length is dealt
  // with when it is drawn.
  if (std::fabs(P1.x - E1.x) < 1e-5 && std::fabs(P1.y - E1.y) < 1e-5 && std::fabs(P2_.x - E2.x) < 1e-5 &&
      std::fabs(P2_.y - E2.y) < 1e-5)
    X = false;
  if (utf8 && arc && X) {
    const P2 ends[2] = {E1, E2}, on[2] = {P1, P2_};
    int* shown[2] = {&visible1, &visible2};
    for (int k = 0; k < 2; ++k) {
      const double c[2] = {C.x, C.y}, e[2] = {ends[k].x, ends[k].y}, p[2] = {on[k].x, on[k].y};
      double foot[2], t = 0, distance = 0;
      point_line_deviation(c, e, p, 2, foot, &t, &distance);
      // Hides an extension line whose start lies beyond the dimension arc as seen from the centre.
      // With C (0, 0), the start at (10, 0) and the arc point at (6, 0), t is 0.6 and the line is
      // dropped; an arc point at (12, 0) gives 1.2 and it stays.
      if (t > -0.0005 && t < 1.0) {
        *shown[k] = 0;
        if (trace && progress) std::fprintf(progress, "Info: Ext line %d Not processed %g, %g\n", k + 1, t, distance);
      }
    }
  }

  // 14: the items, made or classified.
  const Dim_line out{record, make};
  // One of the two environment variables must exist; its value does not matter, so even an empty
  // one counts.
  const bool underlined = utf8 && side != 0 && fdt_underline_set();
  int line_symbols[2], nline_symbols = 0;
  // Packed without gaps: with only a second terminator its index moves to place 0 and the count is
  // 1.
  if (index1 >= 0) line_symbols[nline_symbols++] = index1;
  if (index2 >= 0) line_symbols[nline_symbols++] = index2;
  if (!underlined) {
    // The 8-bit form passes a count of 0, so its graphic names no terminators although the record
    // holds them.
    if (arc)
      out.arc(0, colour, C, R, a, b, line_symbols, utf8 ? nline_symbols : 0);
    else
      out.line(0, colour, P1, P2_, line_symbols, utf8 ? nline_symbols : 0);
  } else {
    // The line becomes two pieces leading away from the measured points: one to the text centre T,
    // the other extended outward by twice the distance. With P1 (0, 0), P2_ (10, 0) and side 1,
    // the first piece ends at (-20, 0) and the second at T.
    const P2 end1 = side == 2 ? T : P1 - 2 * d, end2 = side == 1 ? T : P2_ + 2 * d;
    if (arc) {
      // The arc is drawn twice over the same angles, each copy carrying at most one terminator;
      // the extended ends above serve straight lines only.
      out.arc(0, colour, C, R, a, b, &index1, index1 >= 0 ? 1 : 0);
      out.arc(0, colour, C, R, a, b, &index2, index2 >= 0 ? 1 : 0);
    } else {
      out.line(0, colour, P1, end1, &index1, index1 >= 0 ? 1 : 0);
      out.line(0, colour, P2_, end2, &index2, index2 >= 0 ? 1 : 0);
    }
  }
  if (X) {
    const P2 from[2] = {E1, E2}, to[2] = {P1, P2_};
    const double gaps[2] = {g1, g2}, overruns[2] = {o1, o2};
    const int shown[2] = {visible1, visible2};
    for (int k = 0; k < 2; ++k) {
      if (shown[k] == 0) continue;
      const P2 v = to[k] - from[k];
      const double n = length(v);
      // Without a length there is no direction along which to apply gap or overrun, and the
      // division below would be by zero, so the two points are passed on unchanged.
      if (n == 0.0) {
        out.line(1, colour, from[k], to[k]);
        continue;
      }
      const P2 e = (1.0 / n) * v;
      // The gap shortens the start and the overrun lengthens the end: from (0, 0) to (0, 10) with
      // gap 1 and overrun 2 the line runs from (0, 1) to (0, 12).
      out.line(1, colour, from[k] + gaps[k] * e, to[k] + overruns[k] * e);
    }
  }
  if (L) {
    if (!arc && (representation == 0 || representation == 2)) {
      // Representation 2 starts at the middle whatever the side is. Representation 0 starts at the
      // end its side names, and at the middle without one.
      const P2 start = representation == 2 ? mid : side == 1 ? P1 : side == 2 ? P2_ : mid;
      if (make) {
        out.line(2, ext_colour, start, U);
      } else {
        // The start that the rendering used is not settled here, so all three are offered; those
        // that fit no rendered line have no effect.
        out.line(2, ext_colour, P1, U);
        out.line(2, ext_colour, P2_, U);
        out.line(2, ext_colour, mid, U);
      }
    } else if (!arc && (representation == 1 || representation == 3)) {
      // The break point: where the dimension line meets the text's edge
      // through U, else U's foot on the dimension line.
      const double q1[3] = {P1.x, P1.y, 0}, dd[3] = {d.x, d.y, 0}, qu[3] = {U.x, U.y, 0}, vv[3] = {V.x, V.y, 0};
      double t1 = 0, t2 = 0, q[3] = {0, 0, 0};
      P2 Q;
      const int met = intersect_lines_2d(q1, dd, qu, vv, &t1, &t2, q);
      Q = {q[0], q[1]};
      // Nearly parallel lines can meet very far away, so a meeting point more than 300 from U is
      // refused just like a missing one. With P1 (0, 0), P2_ (10, 0) and U (4, 3) the foot is (4,
      // 0).
      if (!met || length(U - Q) > 300) {
        const double a2d[2] = {P1.x, P1.y}, b2d[2] = {P2_.x, P2_.y}, u2d[2] = {U.x, U.y};
        double foot[2] = {0, 0}, t = 0, distance = 0;
        point_line_deviation(a2d, b2d, u2d, 2, foot, &t, &distance);
        Q = {foot[0], foot[1]};
      }
      double w[3] = {U.x - Q.x, U.y - Q.y, 0};
      normalise_vector(w);
      // Continues the direction from Q to U by the leader length: Q (0, 0), U (0, 4) and a length
      // of 3 give (0, 7).
      const P2 far = U + LL * P2{w[0], w[1]};
      if (make) {
        if (representation == 1) {
          // With a side given, the leader follows the dimension line from that end to Q and turns
          // there towards U. Without one it goes from the middle to U directly, and the piece from
          // Q to U is added as well.
          if (side == 1)
            out.line(2, ext_colour, P1, Q);
          else if (side == 2)
            out.line(2, ext_colour, P2_, Q);
          else
            out.line(2, ext_colour, mid, U);
          out.line(2, ext_colour, Q, U);
        } else {
          // Representation 3 does not turn at Q; it goes to U and runs on from there by the leader
          // length.
          out.line(2, ext_colour, mid, U);
          out.line(2, ext_colour, U, far);
        }
      } else {
        // Offers the candidate pieces of both representations and of each side, since this pass
        // does not choose between them.
        out.line(2, ext_colour, P1, Q);
        out.line(2, ext_colour, P2_, Q);
        out.line(2, ext_colour, mid, U);
        out.line(2, ext_colour, Q, U);
        out.line(2, ext_colour, U, far);
      }
    } else if (arc && representation == 0) {
      // The leader of an arc extends it on the side nearer to U. Near P1 it runs from U to P1 with
      // U's distance from the centre as radius; otherwise, also when both are equally far, it runs
      // from P2_ to U with P2_'s distance.
      if (length(U - P2_) > length(U - P1)) {
        const double r = length(U - C);
        out.arc(2, ext_colour, C, r, ang(U - C, r), ang(P1 - C, r));
      } else {
        const double r = length(P2_ - C);
        out.arc(2, ext_colour, C, r, ang(P2_ - C, r), ang(U - C, r));
      }
    }
  }

  // 15: the trace of what was made.
  if (trace && make) {
    const char* title = "  Dimension Line :";
    log_info("%-32s%s%d\n", title, "Colour = ", colour);
    log_info("%-32s%s%f\n", "  ", "Thickness = ", thickness);
    log_info("%-32s%s%d\n", "  ", "Symbol Colour 1 = ", colour1);
    log_info("%-32s%s%f\n", "  ", "Symbol Thickness 1 = ", thickness1);
    log_info("%-32s%s%d\n", "  ", "Symbol Colour 2 = ", colour2);
    log_info("%-32s%s%f\n", "  ", "Symbol Thickness 2 = ", thickness2);
    log_info("%-32s%s%s\n", "  ", "Representation = ",
             word(representation_read, {"DimLine1Part", "DimLine2Parts", "DimLeader1Part", "DimLeader2Parts"}));
    log_info("%-32s%s%s\n", "  ", "Dim Line Orientation Ref = ", word(reference, {"Screen", "View", "DimLine"}));
    log_info("%-32s%s%s\n", "  ", "Dim Line Orientation = ", word(orientation, {"Horizontal", "Vertical", "FixedAngle"}));
    log_info("%-32s%s%s\n", "  ", "Symbol 1 = ", symbol_name(s1));
    log_info("%-32s%s%s\n", "  ", "Symbol 2 = ", symbol_name(s2));
    log_info("%-32s%s%s\n", "  ", "Symbol Mode = ", word(symbol_mode, {"Auto", "In", "Out"}));
    log_info("%-32s%s%f\n", "  ", "Angle = ", line_angle);
    log_info("%-32s%s%s\n", "  ", "Direction Rep = ",
             word(direction_kind, {"Undefined", "Horizontal", "Vertical", "Auto", "UserDefined", "True"}));
    point_line("  ", "Direction = ", direction);
    log_info("%-32s%soverun = %f side = %d\n", "  ", "Sec Info = ", overrun, side);
    const double q1[2] = {P1.x, P1.y}, q2[2] = {P2_.x, P2_.y}, qc[2] = {C.x, C.y};
    point_line("  ", "Points 1 = ", q1);
    point_line("  ", "Points 2 = ", q2);
    point_line("  ", "Points Centre = ", qc);
    log_info("%-32s%s%d\n", "  ", "Number of Symbols = ", symbol_count);
    log_info("%-32s%smode = %s vis = %d\n", "  ", "Till Centre - ", word(till_mode, {"Auto", "Yes", "No"}),
             static_cast<int>(till_flag));
    log_info("%-32s%s%f\n", "  ", "Leader Angle = ", leader_angle);
    log_info("%-32s%s%f\n", "  ", "Leader Length = ", LL);
    log_info("%-32s%sShift = %f - Domain = %s - Mode = %s\n", "  ", "Positioning ", shift, "Undef",
             word(0, {"NoAssociativity", "First Element", "Second Element", "Both"}));
  }
}
