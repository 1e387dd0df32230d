/*
 * Attaches terminator symbols to the pieces entered by the line code, and enters the separator,
 * arc symbol, tolerance lines and fraction bars that go with the text. A symbol finds its piece by
 * position: it is projected on the graphic and accepted when it lies on it within a small
 * tolerance. The symbols already placed are remembered in g_marks across calls, so the calls for
 * one annotation must be closed by one with graphic -1. The text components share one running
 * number, which read_geometric_component splits by kind.
 */
#include "catia4/decode/drafting/dim_v4_symbols.h"

#include <cmath>
#include <vector>

#include "catia4/decode/drafting/annotation_parameters.h"
#include "catia4/decode/drafting/annotation_requests.h"
#include "catia4/decode/drafting/arrows_areas.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_projection.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kOn = 0.001;

// The symbols of the annotation part being read that are attached already.
struct Symbol_marks {
  bool made = false;
  std::vector<char> attached;
};
// The marks are not tied to a part: without the closing call, those of one annotation would hide
// symbols with the same numbers in the next.
Symbol_marks g_marks;

struct Symbol_name {
  const char* label;
  int type, sub_type;
};
// The position in the table is the symbol number, so the order must stay: 3 is the filled arrow
// (1, 3) and 8 the empty circle (4, 2).
constexpr Symbol_name kSymbols[] = {
    {"none", 0, 0},          {"arrow open", 1, 1},     {"arrow closed", 1, 2},  {"arrow filled", 1, 3},
    {"arrow clipped", 1, 4}, {"slash", 7, 0},          {"circle clipped", 4, 4}, {"circle filled", 4, 3},
    {"circle empty", 4, 2},  {"circle x", 4, 5},       {"triangle empty", 5, 2}, {"triangle filled", 5, 3},
    {"cross", 2, 0},         {"x", 6, 0},
};
constexpr int kSymbolTypes = static_cast<int>(sizeof kSymbols / sizeof kSymbols[0]);

// Distance d of P from the graphic and its place g along it (0 start, 1
// end): true when the graphic is a line or an arc that the point projects
// onto.
bool project_on_graphic(const Gco_dim_graphics& gr, const double p[2], double& d, double& g) {
  if (gr.sub_type == 0) {
    const double a[2] = {gr.dim_graphics.dim_line.start.x, gr.dim_graphics.dim_line.start.y};
    const double b[2] = {gr.dim_graphics.dim_line.end.x, gr.dim_graphics.dim_line.end.y};
    double foot[2] = {};
    point_line_deviation(a, b, p, 2, foot, &g, &d);
    return true;
  }
  if (gr.sub_type != 1) return false;
  const Gco_arc2d& arc = gr.dim_graphics.dim_arc;
  CONIC c{};
  c.record_type = 2;
  c.type = 'a';
  c.vertex = GCO_XYZ{arc.origin.x, arc.origin.y, 0};
  c.hmajor = c.hminor = arc.radius;
  c.start_angle = arc.start_angle;
  c.end_angle = arc.end_angle;
  for (int k = 0; k < 3; ++k) c.orient[k][k] = 1;
  const double point[3] = {p[0], p[1], 0};
  double foot[3] = {}, phi = 0;
  if (project_point_arc(&c, point, foot, &phi, &d) != 0) return false;
  double end = arc.end_angle;
  // A start of 6.0 and an end of 1.0 give an end of about 7.283 and a span of 1.283, so a phi of
  // 6.642 is halfway. Without the added turn the span would be negative and g would be 0.
  if (end < arc.start_angle) end += 2 * kPi;
  const double span = end - arc.start_angle;
  g = span > 0 ? (phi - arc.start_angle) / span : 0;
  return true;
}

// The length of the graphic from its start to its end point.
double graphic_reach(const Gco_dim_graphics& gr) {
  if (gr.sub_type == 0)
    return std::hypot(gr.dim_graphics.dim_line.end.x - gr.dim_graphics.dim_line.start.x,
                      gr.dim_graphics.dim_line.end.y - gr.dim_graphics.dim_line.start.y);
  const Gco_arc2d& a = gr.dim_graphics.dim_arc;
  // This is the chord, not the length along the arc: radius 10 over a quarter turn gives about
  // 14.14. When the end angle is below the start, the difference is a full turn short, which only
  // flips the sign of the sine, and fabs removes that.
  return std::fabs(2 * a.radius * std::sin(0.5 * (a.end_angle - a.start_angle)));
}

// The symbol's length from the symbol length and scale parameters, or a
// twentieth of the graphic it sits on.
double symbol_length(int model, int part, const V4_symbol& s, const Gco_dim_graphics& gr) {
  // Without a length parameter a graphic with a reach of 100 gives 5, and a scale of 2 then makes
  // it 10. Symbol 0 keeps the plain twentieth, unscaled.
  double length = graphic_reach(gr) / 20;
  const double half = 0.5 * s.vertex_angle * kPi / 180;
  if (s.type >= 1) {
    // The parameter holds 13 lengths, one for each symbol number from 1, hence the index type - 1.
    Annotation_values lengths;
    if (s.type <= 13 &&
        util_dim_yrepn(model, part, "SSYLO1  ", ANN_PARAM_DOUBLE, 13, "symbol length", lengths) == 0)
      length = std::cos(half) * lengths.real(s.type - 1);
    Annotation_values scale;
    if (util_dim_yrepn(model, part, "SECHE5  ", ANN_PARAM_DOUBLE, 1, "symbol scale", scale) == 0)
      length *= scale.real(0);
  }
  return std::fabs(length);
}

}  // namespace

void v4_symbol_gco_type(int symbol, int& type, int& sub_type) {
  if (symbol < 0 || symbol >= kSymbolTypes) {
    type = sub_type = -1;
    return;
  }
  type = kSymbols[symbol].type;
  sub_type = kSymbols[symbol].sub_type;
}

void dr_cat_dim_symbols_v4(int model, int part, int kind, int symbols, int component, int graphic,
                           DIMENSION2* record, int colour) {
  if (!g_marks.made && symbols >= 0) {
    // One entry more than the count, because symbols are numbered from 1. The marks are made at
    // the first call only, so a symbol taken by one piece is not repeated on the next.
    g_marks.attached.assign(static_cast<size_t>(symbols) + 1, 0);
    g_marks.made = true;
  }
  for (int i = 1; i <= symbols && graphic >= 0; ++i) {
    V4_symbol s;
    const int rc = read_dim_symbol_v4(part, i, s);
    const bool here = rc == 0 && s.component_kind == kind && (s.component_index == 0 || s.component_index == component);
    if (!here) {
      // The value -1 in this message stands for a symbol that belongs to another component, not
      // for a failed read.
      if (debug_at(4)) log_warning("Warning: in dr_cat_dim_symbols_v4 from cygayi %d\n", rc != 0 ? rc : -1);
      continue;
    }
    if (record == nullptr || graphic >= record->ngraphics || record->graphics[graphic] == nullptr) continue;
    const Gco_dim_graphics& gr = *record->graphics[graphic];
    double d = 0, g = 0;
    if (!project_on_graphic(gr, s.position, d, g)) continue;
    const bool marked = static_cast<size_t>(i) < g_marks.attached.size() && g_marks.attached[static_cast<size_t>(i)];
    // The comparisons are written so that a NaN distance or place is rejected too.
    if (marked || !(d < kOn) || !(g > -kOn && g < 1 + kOn)) continue;

    Gco_dim2_term_symbol* t = static_cast<Gco_dim2_term_symbol*>(gco_calloc(1, sizeof(Gco_dim2_term_symbol)));
    if (t == nullptr) continue;
    v4_symbol_gco_type(s.type, t->type, t->sub_type);
    t->assoc_graphics = graphic;
    // 1 is the start of the graphic, 2 its end and 0 a place between: g 0.9995 gives 2 and g 0.5
    // gives 0.
    t->location = std::fabs(g) < kOn ? 1 : std::fabs(g - 1) < kOn ? 2 : 0;
    t->visible = 'y';
    t->length = symbol_length(model, part, s, gr);
    // The symbol reversal is asked for but never answered: symbols stay in.
    Annotation_values reversal;
    util_dim_yrepn(model, part, "USYPOS  ", ANN_PARAM_INT, 1, "symbol reversal", reversal);
    t->symbol_in = 0;
    t->colour = component_colour(model, s.colour, colour);
    t->int_colour = component_colour(model, s.internal_colour, colour);
    t->line_font = s.font;
    t->line_density = 0;
    t->line_width = s.width;
    t->position = Gco_xy{s.position[0], s.position[1]};
    t->angle = s.implant_angle;
    t->diam = std::fabs(2 * t->length * std::sin(0.5 * s.vertex_angle * kPi / 180));
    t->ngraphics = 0;
    t->graphics = nullptr;
    if (debug_at(10)) {
      log_debug("Debug: Symbol type %s\n", s.type >= 0 && s.type < kSymbolTypes ? kSymbols[s.type].label : "unknown");
      if (s.type > 0) {
        log_debug("Debug: symbol length %f\n", t->length);
        log_debug("Debug: symbol diameter %f\n", t->diam);
        log_debug("Debug: symbol colour %d\n", t->colour);
        log_debug("Debug: symbol internal colour %d\n", t->int_colour);
        log_debug("Debug: symbol font   %d\n", t->line_font);
        log_debug("Debug: symbol width  %f\n", t->line_width);
        log_debug("Debug: Symbols are %s\n", "out");
        log_debug("Debug: symbol vertex angle %f\n", s.vertex_angle);
        log_debug("Debug: symbol implant angle %f\n", s.implant_angle);
        log_debug("Debug: symbol at %f, %f\n", s.position[0], s.position[1]);
        log_debug("Debug: symbol on component %d\n", component);
      }
    }
    // Marked only when the record has taken the symbol, so one that could not be added can still
    // go on a later piece.
    if (add_term_symbol(record, t, graphic) == 0 && static_cast<size_t>(i) < g_marks.attached.size())
      g_marks.attached[static_cast<size_t>(i)] = 1;
  }
  if (graphic == -1) {
    g_marks.made = false;
    g_marks.attached.clear();
  }
}

// Chooses the line that connector b of r stands for, from the value code g and the dual code s.
// Where two connectors share one line, the first drops its length after the text and the second
// its length before it. With r 2, g 3 and s 0, connector 1 gets m 0, k 3, e2 0 and connector 2
// gets m 0, n 1, k 3, e1 0. With s 2 instead, connector 2 takes k 2 and both keep their full
// lengths. Fields not set here keep their defaults.
Connector_request frame_connector_request(int b, int r, int g, int s, double e1, double e2) {
  Connector_request q;
  q.e1 = e1, q.e2 = e2;
  switch (b) {
    case 1:
      if (g >= 2) {
        q.m = 0, q.k = g;
        if ((r == 2 && s < 2) || r == 4) q.e2 = 0;
      } else {
        q.k = s;
        if (r == 2) q.e2 = 0;
      }
      break;
    case 2:
      if (g < 2) {
        q.n = 1, q.k = s, q.e1 = 0;
      } else if (s < 2) {
        q.m = 0, q.n = 1, q.k = g, q.e1 = 0;
      } else if (r == 2) {
        q.k = s;
      } else {
        q.m = 0, q.n = 1, q.k = g, q.e1 = 0;
      }
      break;
    case 3: q.k = s, q.e2 = 0; break;
    default: q.n = 1, q.k = s, q.e1 = 0; break;
  }
  return q;
}

int read_geometric_component(int, int part, int i, V4_geometric_component& c) {
  c = V4_geometric_component{};
  int v = 0, h = 0, r = 0, texts = 0;
  double box_thickness = 0;
  int box_colour = 0;
  if (get_box_component_count(part, v, box_thickness, box_colour) != 0) return ANN_REQUEST_FAILED;
  if (get_length_component_flag(part, h) != 0) return ANN_REQUEST_FAILED;
  // The flag is used as a count below, so any nonzero value must become 1.
  h = h ? 1 : 0;
  if (count_frame_connectors(part, r) != 0) return ANN_REQUEST_FAILED;
  // Numbers run through the box, the length symbol, the connectors and then the fractions. With a
  // box, no length symbol, 2 connectors and 1 fraction, i 1 is the box, 2 and 3 are connectors 1
  // and 2, and 4 is fraction 1.
  if (i == 1 && v == 1) {
    c.thickness = box_thickness;
    c.colour = box_colour;
    return get_box_component_geometry(part, c);
  }
  if (h == 1 && i == 1 + v) return get_length_component(part, c);
  const int b = i - h - v;
  if (b >= 1 && b <= r) {
    Frame_connector_info f;
    if (get_frame_connector_info(part, f) != 0) return ANN_REQUEST_FAILED;
    Connector_request q = frame_connector_request(b, r, f.g, f.s, f.e1, f.e2);
    c.thickness = f.thickness;
    c.colour = f.colour;
    return get_frame_connector_geometry(part, q.m, q.n, q.k, q.e1, q.e2, f.x, c);
  }
  if (count_symbol_texts(part, texts) != 0) return ANN_REQUEST_FAILED;
  const int t = i - r - h - v;
  if (t < 1 || t > texts) return ANN_REQUEST_FAILED;
  return get_symbol_text_geometry(part, t, c);
}

void dr_cat_dim_geometry_v4(int model, int part, int components, DIMENSION2* record, int colour) {
  if (record == nullptr) return;
  for (int i = 1; i <= components; ++i) {
    V4_geometric_component c;
    // A component that fails, such as a connector whose code draws nothing, is left out without
    // shifting the later ones, because each call works out its place from the counts again.
    if (read_geometric_component(model, part, i, c) != 0) {
      if (debug_at(4)) log_warning("Warning: reading graphics data information %d\n", i);
      continue;
    }
    const int rgb = component_colour(model, c.colour, colour);
    dr_cat_dim_grapics(1, c.thickness, rgb, c.texture, c.geometry_type == 2 ? 2 : 1, c.geometry, record->ngraphics,
                       record->graphics);
  }
}
