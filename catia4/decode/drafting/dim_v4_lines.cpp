/*
 * Turns dimension line and extension line components into record graphics, leaving a gap where the
 * text mask covers them. Each component is read, given its colour and passed to the store routine,
 * which asks for the four mask edges, finds where they meet the line or arc and enters what is
 * left. Entering a piece gives its index in the record, and the symbol reader uses that index to
 * attach terminators. A component that cannot be read is skipped and the others go on.
 */
#include "catia4/decode/drafting/dim_v4_lines.h"

#include <algorithm>
#include <cmath>

#include "catia4/decode/drafting/annotation_requests.h"
#include "catia4/decode/drafting/arrows_areas.h"
#include "catia4/decode/drafting/dim_v4_symbols.h"
#include "catia4/decode/drafting/records/annotation_counts.h"
#include "geometry/surface/uv_utilities.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kTwoPi = 2 * 3.14159265358979323846;

const char* dim_line_label(int kind) {
  static const char* labels[] = {"dimension main component",     "dimension secondary component",
                                 "main component of the leader", "secondary component of the leader",
                                 "underscore of a text leader",  "foreshortened segment"};
  return kind >= 1 && kind <= 6 ? labels[kind - 1] : "unknown";
}

// Kinds 1 and 2 become graphic type 0. Leader parts and the later kinds become 2, which also makes
// enter_piece look for extension line symbols on them.
int dim_line_graphic_type(int kind) { return kind <= 2 ? 0 : 2; }

// The kind symbols name the component by: 1 dimension lines, 2 extension
// lines and leaders.
int symbol_component_kind(int graphic_type) {
  return graphic_type == 0 ? V4_ON_DIMENSION_LINE : V4_ON_EXTENSION_LINE;
}

// The angle of P about C, 0 to 2 pi.
double angle_about(double px, double py, double cx, double cy) {
  const double p[3] = {px, py, 0}, c[3] = {cx, cy, 0};
  double a = 0, opposite = 0;
  point_angle_in_plane(p, c, &a, &opposite);
  return a;
}

// The direction from the first to the second point, degrees 0 to 360.
double direction_deg(const double g[6]) {
  const double p[3] = {g[2], g[3], 0}, q[3] = {g[0], g[1], 0};
  double a = 0, opposite = 0;
  point_angle_in_plane(p, q, &a, &opposite);
  return a * 360 / kTwoPi;
}

struct Store {
  int model, part, graphic_type, component;
  double thickness;
  int colour, texture, symbols;
  DIMENSION2* record;
};

// Enters one piece and, when asked, attaches the symbols that sit on it.
void enter_piece(const Store& s, int kind, const double g[6], bool attach) {
  const int index = dr_cat_dim_grapics(s.graphic_type, s.thickness, s.colour, s.texture, kind, g,
                                       s.record->ngraphics, s.record->graphics);
  // A negative index means that nothing was entered, so a symbol would have no graphic to refer
  // to. It must not be passed on either: the symbol reader takes -1 as the end of the annotation
  // and drops its marks.
  if (index < 0 || !attach) return;
  dr_cat_dim_symbols_v4(s.model, s.part, symbol_component_kind(s.graphic_type), s.symbols, s.component, index,
                        s.record, s.colour);
}

}  // namespace

int read_dim_line_component(int, int part, int i, V4_line_component& c) { return read_dim_line_v4(part, i, c); }

int read_ext_line_component(int, int part, int j, V4_line_component& c) { return read_ext_line_v4(part, j, c); }

int get_mask_info(int, int part, int& type, int& edges) {
  type = 0, edges = 0;
  int masks = 0;
  if (count_masks(annotation_address(part), masks) != 0) return ANN_REQUEST_FAILED;
  edges = masks == 1 ? 4 : 0;
  return 0;
}

// Failure and absence are kept apart: the request returns 0 with `valid` 0 when there are no mask
// edges or k is outside 1 to 4, so callers must test both.
int get_mask_edge(int model, int part, int k, int& valid, double edge[4]) {
  valid = 0;
  int type = 0, edges = 0;
  if (get_mask_info(model, part, type, edges) != 0) return ANN_REQUEST_FAILED;
  if (edges != 4 || k < 1 || k > 4) return 0;
  Text_box box;
  if (get_text_box(part, box) != 0) return ANN_REQUEST_FAILED;
  // The margin is divided by the run's units, with 1 used for a setting of zero or less; units of
  // 25.4 give a margin of about 0.0787.
  const double units = run_settings.units > 0 ? run_settings.units : 1;
  if (enlarge_text_box(2 / units, box.direction, box.corner) != 0) return ANN_REQUEST_FAILED;
  const double* a = box.corner[k - 1];
  const double* b = box.corner[k % 4];
  edge[0] = a[0], edge[1] = a[1], edge[2] = b[0], edge[3] = b[1];
  valid = 1;
  return 0;
}

void dr_cat_dim_store_lines_v4(int model, int part, int graphic_type, int component, double thickness, int colour,
                               int texture, int geometry_type, double geometry[6], int masks, int symbols,
                               bool symbols_allowed, DIMENSION2* record) {
  if (record == nullptr) return;
  const Store s{model, part, graphic_type, component, thickness, colour, texture, symbols, record};
  const bool arc = geometry_type == 2;
  double a0 = 0, a1 = 0, low = 0, high = 0;
  if (arc) {
    a0 = angle_about(geometry[0], geometry[1], geometry[4], geometry[5]);
    a1 = angle_about(geometry[2], geometry[3], geometry[4], geometry[5]);
    // The arc is taken to run with increasing angle, so an end below the start is moved on by a
    // full turn: 350 to 20 degrees becomes 350 to 380.
    if (a0 > a1) a1 += kTwoPi;
    // Low starts at the arc's end and high at its start, so the first corner inside the arc
    // replaces both. For an arc from 350 to 380 degrees, corners at 355 and 5 become 355 and 365,
    // which is the stretch to leave out.
    low = a1, high = a0;
  }
  // The crossings of a line with the mask's edges: the point and its place
  // t along the line (0 start, 1 end).
  double hit_t[4] = {}, hit[4][2] = {};
  int hits = 0;
  bool corners = false;
  if (masks >= 1) {
    int type = 0, edges = 0;
    const int rc = get_mask_info(model, part, type, edges);
    if (rc != 0) {
      if (debug_at(4)) log_error("Error: in dr_cat_dim_store_lines_v4 from cygami - %i\n", rc);
    } else if (edges == 4) {
      for (int k = 1; k <= 4; ++k) {
        int valid = 0;
        double e[4] = {};
        const int erc = get_mask_edge(model, part, k, valid, e);
        if (erc != 0) {
          if (debug_at(4)) log_error("Error: in dr_cat_dim_store_lines_v4 from cygamg - %i\n", erc);
          break;
        }
        if (!valid) break;
        if (arc) {
          // Corner angles are taken on the arc's own turn from its start,
          // so that an arc over angle 0 is cut where the mask lies.
          double alpha = angle_about(e[0], e[1], geometry[4], geometry[5]);
          if (alpha < a0) alpha += kTwoPi;
          low = std::min(low, alpha);
          high = std::max(high, alpha);
          corners = true;
        } else {
          const double p1[3] = {geometry[0], geometry[1], 0};
          const double d1[3] = {geometry[2] - geometry[0], geometry[3] - geometry[1], 0};
          const double p2[3] = {e[0], e[1], 0}, d2[3] = {e[2] - e[0], e[3] - e[1], 0};
          double t1 = 0, t2 = 0, point[3] = {};
          // Only t2, the place along the mask edge, is limited here. t1 may fall outside the line
          // and is judged further down, when both crossings are known.
          if (intersect_lines_2d(p1, d1, p2, d2, &t1, &t2, point) == 1 && t2 >= 0 && t2 <= 1) {
            hit_t[hits] = t1;
            hit[hits][0] = point[0], hit[hits][1] = point[1];
            ++hits;
          }
        }
      }
    }
  }
  if (debug_at(10)) {
    if (masks == 0) log_debug("Debug: no mask present\n");
    else log_debug("Debug: mask is of type %i\n", 0);
  }
  if (geometry_type == 3) {
    if (debug_at(4)) log_debug("Debug: curvilinear lines not handled\n");
    return;
  }
  if (!arc) {
    // n is the crossing nearer the start and f the farther one. A line from (0,0) to (10,0)
    // crossed at x 4 and 6 has them at 0.4 and 0.6, and the pieces are (0,0) to (4,0) and (10,0)
    // to (6,0). Both run from an outer end towards the mask.
    const int n = hit_t[0] < hit_t[1] ? 0 : 1, f = 1 - n;
    // A line whose crossings both lie beyond one of its ends passes by the
    // mask: it is entered whole.
    if (hits == 2 && hit_t[n] < 1 && hit_t[f] > 0) {
      if (hit_t[n] > 0) {
        const double piece[6] = {geometry[0], geometry[1], hit[n][0], hit[n][1], 0, 0};
        enter_piece(s, 1, piece, true);
      }
      if (hit_t[f] < 1) {
        const double piece[6] = {geometry[2], geometry[3], hit[f][0], hit[f][1], 0, 0};
        enter_piece(s, 1, piece, true);
      }
    } else {
      enter_piece(s, 1, geometry, symbols_allowed);
    }
    return;
  }
  // If low is still the arc's end, no corner fell before it and the arc is entered whole by the
  // other branch.
  if (corners && std::fabs(a1 - low) > 1e-4) {
    const double cx = geometry[4], cy = geometry[5];
    const double r = std::hypot(geometry[0] - cx, geometry[1] - cy);
    const double lo = low > kTwoPi ? low - kTwoPi : low;
    double first[6];
    std::copy(geometry, geometry + 6, first);
    first[2] = cx + r * std::cos(lo), first[3] = cy + r * std::sin(lo);
    enter_piece(s, 2, first, symbols_allowed);
    // The second piece runs from the far side of the mask to the end; a
    // mask over the arc's end leaves none.
    if (high < a1 - 1e-4) {
      const double hi = high > kTwoPi ? high - kTwoPi : high;
      // This writes to the caller's array, so after the return the component starts at the far
      // side of the mask. The first piece is therefore built in its own copy before this point.
      geometry[0] = cx + r * std::cos(hi), geometry[1] = cy + r * std::sin(hi);
      enter_piece(s, 2, geometry, symbols_allowed);
    }
  } else {
    enter_piece(s, 2, geometry, symbols_allowed);
  }
}

void dr_cat_dim_lines_v4(int model, int part, int dim_lines, int ext_lines, int symbols, int masks,
                         DIMENSION2* record, int colour, int type) {
  if (record == nullptr) return;
  V4_line_component c;
  c.thickness = 0.2;
  for (int i = 1; i <= dim_lines; ++i) {
    V4_line_component read = c;
    const int rc = read_dim_line_component(model, part, i, read);
    if (rc != 0) {
      if (debug_at(4)) log_error("Error: in dr_cat_dim_lines_v4 from cygadk - %i\n", rc);
      continue;
    }
    c = read;
    const int rgb = component_colour(model, c.colour, colour);
    if (debug_at(10)) log_debug("Debug: Dimension line %d type is %s\n", i, dim_line_label(c.kind));
    dr_cat_dim_store_lines_v4(model, part, dim_line_graphic_type(c.kind), i, c.thickness, rgb, c.texture,
                              c.geometry_type, c.geometry, masks, symbols, type < 9, record);
    // Set on each pass, so the last component read decides the angle. It comes after the store
    // call, so for an arc cut in two it is measured from the new start point.
    record->dim_angle = direction_deg(c.geometry);
  }
  // Types 9 to 15 with pt_assoc set give extension lines the graphic type that leaders have. Types
  // 1 and 2 both select extension line symbols, so the choice does not affect which symbols match.
  const int ext_type = run_settings.pt_assoc && type >= 9 && type <= 15 ? 2 : 1;
  for (int j = 1; j <= ext_lines; ++j) {
    V4_line_component read = c;
    if (read_ext_line_component(model, part, j, read) != 0) {
      if (debug_at(4)) log_warning("Warning: reading extension line information %d\n", j);
      continue;
    }
    c = read;
    const int rgb = component_colour(model, c.colour, colour);
    if (debug_at(10)) log_debug("Debug: Extension line component %d line %d\n", j, c.kind);
    dr_cat_dim_store_lines_v4(model, part, ext_type, j, c.thickness, rgb, c.texture, c.geometry_type, c.geometry,
                              masks, symbols, type < 9, record);
    // Only component 1 sets this angle; if it cannot be read, proj_angle is left as it was.
    if (j == 1) record->proj_angle = direction_deg(c.geometry);
  }
}
