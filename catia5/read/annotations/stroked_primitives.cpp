// The primitives of one custom representation of an annotation's tree as
// graphics items of its rendered DIMENSION2: lines, circle and ellipse
// arcs, polygons (outlines, rings, waves, filled triangles) and rectangles,
// each classified by the annotation's kind, then shifted line by line.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/annotations/fdt_dimension_lines.h"
#include "catia5/read/annotations/stroked_rep.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/facet_solids.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/visualisation/caa_gp.h"
#include "runtime/core/progress.h"

namespace {

// The values stored in a graphics item's type. They matter beyond display: stroked_line_shift
// selects by frame, render_text and noa, so the class chosen in a branch also decides whether the
// item moves with its text line.
enum : int { dimension = 0, extension = 1, leader = 2, symbol = 3, frame = 4, render = 11, render_text = 12, noa = 13 };
constexpr int no_flag_debug = 1;  // debug bit of the facet lines

// A null primitive is of no kind, which lets the branches test last() without checking it first.
bool is(const CATGraphicPrimitive* gp, const char* name) { return gp && gp->IsAKindOf(name); }
bool arrow_or_symbol(const CATGraphicPrimitive* gp) {
  return is(gp, "CAT2DArrowSymbolGP") || is(gp, "CAT2DSymbolGP");
}

// The box is ordered min x, max x, min y, max y, not as two corner points.
void widen(double box[4], double x, double y) {
  if (x < box[0]) box[0] = x;
  if (x > box[1]) box[1] = x;
  if (y < box[2]) box[2] = y;
  if (y > box[3]) box[3] = y;
}

// The symbol type of a symbol primitive.
int symbol_type_of(const CATGraphicPrimitive& gp) {
  const float* position = nullptr;
  const float* direction = nullptr;
  float size = 0, angle = 0;
  int type = 0, flag = 0;
  static_cast<const CAT2DSymbolGP&>(gp).Get(&position, &direction, &size, &angle, &type, &flag);
  return type;
}

// The symbols the symbol branch draws itself, so that a polygon before
// them draws nothing.
bool self_stroked(int type) {
  // This list has to stay in step with the symbol branch: a type drawn there but absent here would
  // also get the polygon's outline.
  switch (type) {
    case 1: case 2: case 14: case 15: case 16: case 17: case 18: case 20: case 21: case 23: case 25: case 30: case 32:
      return true;
    default:
      return false;
  }
}

void trace_attributes(const CATGraphicAttributeSet& a) {
  log_info("red %d green %d blue %d alpha %d ", 1, 1, 1, 1);
  log_info("Graphics Attributes Colour Type %d RGB %d %d %d\n", 253, 1, 1, 1);
  log_info("Graphics Attributes Line   Type %d Thickness   %d\n", a.GetLineType(), a.GetThickness());
  log_info("Graphics Attributes IsHidden    %d Transparent %d\n", 0, 0);
}

const std::string rule(93, '=');

// ---------------------------------------------------------------- the branches

struct Branch {
  // What one primitive's branch needs, built anew for each primitive. It holds references, so
  // changes to the state and the walk carry over to the next primitive.
  Stroked_walk& walk;
  Stroked_level& level;
  Stroked_rep_state& state;
  int i;
  int thickness, line_type;
  // The last primitive shows whether the rep ends in an arrow or symbol, which changes what the
  // shapes before it mean. The index is valid because a branch runs only when the rep has a
  // primitive.
  const CATGraphicPrimitive* last() const { return state.rep->GetGP(state.count - 1); }
  int dim_type() const { return walk.record->dim_type; }
  const std::string& name() const { return walk.type_name; }
};

// Classifies a polyline by the annotation's kind and by its position in the rep, counted from the
// front or the back, then adds its segments. A line that fits no rule stays a plain render item.
void line_branch(Branch& b, const CAT2DLineGP& line) {
  Stroked_walk& walk = b.walk;
  const std::vector<float>& points = line.points();
  int count = static_cast<int>(points.size() / 2);
  int type = render;
  const int n = b.state.count, i = b.i;
  const bool child_one = b.level.child == 1;
  // The frame drawing's lines give the frame's cells and rows.
  if (b.dim_type() == 10 && child_one && b.level.parent_cells && walk.gdt && count > 0) {
    Stroked_cells& cells = *b.level.parent_cells;
    const int rows = walk.gdt->rows;
    if (cells.cell_x.empty() && n - rows > 0) cells.cell_x.assign(static_cast<std::size_t>(n - rows), 0.0f);
    if (cells.row_y.empty() && rows + 1 > 0) cells.row_y.assign(static_cast<std::size_t>(rows + 1), 0.0f);
    if (i > n - rows - 2) {
      const int at = i - n + rows + 1;
      if (at >= 0 && at < static_cast<int>(cells.row_y.size())) cells.row_y[static_cast<std::size_t>(at)] = points[1];
    } else if (i >= 0 && i < static_cast<int>(cells.cell_x.size())) {
      cells.cell_x[static_cast<std::size_t>(i)] = points[0];
    }
  }
  // A frame's leader ends in three points at the origin.
  if (b.dim_type() == 10 && b.level.child == b.level.parent_count - 1 && i == 0 && count >= 5) {
    // At least five points are required so that two, enough for one segment, remain after the
    // three at the origin are dropped. Without the cut, the leader would run on to the origin.
    bool tail = true;
    for (int p = count - 3; p < count; ++p)
      if (!(std::fabs(points[2 * p]) < 1e-6 && std::fabs(points[2 * p + 1]) < 1e-6)) tail = false;
    if (tail) {
      count -= 3;
      type = leader;
    }
  }
  const std::string& name = b.name();
  if (name == "Simple datum") {
    if (i == 0)
      type = frame;
    else if (i == 1 || i == 2)
      type = symbol;
    else if (i == n - 3)
      type = leader;
  } else if (name == "Flag Note") {
    if (i == 0 && is(b.last(), "CAT2DArrowSymbolGP")) type = leader;
  } else if (name == "Linear" || name == "Second Linear" || name == "Dimension") {
    // The number of points counts as well as the position: two-point lines at 0 and 1 are
    // extensions and a three-point line is a symbol. In a rep of 8 primitives, a two-point line at
    // 4 is the leader.
    if ((i == 0 || i == 1) && count == 2)
      type = extension;
    else if (count == 3)
      type = symbol;
    else if (i == n - 4 && count == 2)
      type = leader;
    else
      type = dimension;
  } else if (name == "Text") {
    type = arrow_or_symbol(b.last()) ? leader : frame;
  } else if (name == "Datum Target") {
    // These positions hold only for a target whose first primitive is a circle; for others the
    // lines stay render items.
    if (is(b.state.rep->GetGP(0), "CAT2DArcCircleGP")) {
      if (i == 0 || i == 1)
        type = frame;
      else if (i == 2 || i == 3)
        type = symbol;
      else if (i == n - 4)
        type = leader;
    }
  } else if (b.dim_type() == 10 && child_one) {
    type = frame;
  }
  if (walk.options.trace()) {
    log_info("CAT2DLineGP Line %d\n", i);
    log_info("NbPoint %d Type %d\n", count, type);
    for (int p = 0; p < count; ++p) log_info("Point %d %g, %g\n", p, points[2 * p], points[2 * p + 1]);
    log_info("Ngraphics %d\n", walk.record->ngraphics);
  }
  // The set must be opened before the polyline is added, since the segments are written into set
  // depth + 1.
  if (walk.macro) walk.macro->open_set(b.level.depth + 1, b.level.depth, "Line " + std::to_string(i));
  add_stroked_polyline(walk, 1, count, points.data(), b.level.u, b.level.v, b.state.colour, b.thickness, b.line_type,
                       b.level.depth + 1, type);
  b.state.index_new(walk.record, 0);
}

void circle_branch(Branch& b, const CAT2DArcCircleGP& arc) {
  Stroked_walk& walk = b.walk;
  Stroked_layout& layout = b.state.layout;
  CATMathPoint2Df centre;
  float radius = 0, start = 0, end = 0;
  int fill = 0;
  arc.Get(centre, radius, start, end, fill);
  // The centre placed in the rep's offset (a copy: the layer's primitive
  // stays as it is).
  double cx = centre.x + b.level.u, cy = centre.y + b.level.v;
  int type = render;
  if (b.name() == "Text") type = arrow_or_symbol(b.last()) ? leader : frame;
  if (b.name() == "Datum Target" && b.i == 0) type = frame;
  // A circle that follows placed text has to follow the offset the layout gave that text. The
  // first primitive has no text before it in the rep and keeps its own centre.
  const bool placed = b.i > 0 && layout.placed && walk.record->ntext > 0;
  if (placed) {
    cx += layout.dx;
    cy += layout.dy;
    if (walk.options.trace())
      log_info("arc[%d] Origin Adjustment %g, %g nline %d prev_height %g %g \n", b.i, layout.dx, layout.dy,
               layout.nline, layout.frame_height, 0.0);
  }
  if (b.name() == "Text") {
    // Circles widen the vertical span of the text by their full radius, using the centre after the
    // adjustment.
    layout.text_y[0] = std::min(layout.text_y[0], static_cast<float>(cy - radius));
    layout.text_y[1] = std::max(layout.text_y[1], static_cast<float>(cy + radius));
  }
  if (walk.options.trace())
    log_info("arc[%d] Origin %g, %g Radius %g Start %g End %g Fill %d %s\n", b.i, cx, cy, radius, start, end, fill,
             fill ? "Filled" : "Not Filled");
  add_stroked_arc(walk, cx, cy, radius, start, end, b.state.colour, b.thickness, b.line_type, type,
                  b.level.depth + 1);
  b.state.index_new(walk.record, placed && layout.nline > 1 ? layout.nline - 1 : 0);
}

void ellipse_branch(Branch& b, const CAT2DArcEllipseGP& arc) {
  CATMathPoint2Df centre;
  float a = 0, bb = 0, s = 0, e = 0, w = 0;
  int fill = 0;
  arc.Get(centre, a, bb, s, e, w, fill);
  const double sweep = static_cast<double>(e) - s;
  // A full turn is recognised with a tolerance because the angles are single-precision radians.
  const bool closed = std::fabs(sweep - 2 * CATPI) < 1e-4;
  std::vector<float> points;
  for (int k = 0; k < 20 + (closed ? 1 : 0); ++k) {
    // For a closed ellipse k also takes the value 20, which wraps to 0, so the last point equals
    // the first exactly and the 21 points make 20 chords without a gap.
    const double t = s + (k % 20) * sweep / 20;
    const double x = a * std::cos(t), y = bb * std::sin(t);
    // The offset angle turns clockwise: with w at a quarter turn, the point (a, 0) goes to (0, -a)
    // before the centre is added.
    points.push_back(static_cast<float>(x * std::cos(w) + y * std::sin(w) + centre.x));
    points.push_back(static_cast<float>(-x * std::sin(w) + y * std::cos(w) + centre.y));
  }
  if (b.walk.options.trace()) {
    log_info("CAT2DArcEllipseGP\n");
    log_info("Origin %g, %g XRadius %g YRadius %g Start %g End %g Offset Angle %g Fill %s\n", centre.x, centre.y, a, bb,
             s, e, w, fill ? "Filled" : "Not Filled");
  }
  add_stroked_polyline(b.walk, 1, static_cast<int>(points.size() / 2), points.data(), b.level.u, b.level.v,
                       b.state.colour, b.thickness, b.line_type, b.level.depth + 1, render);
  b.state.index_new(b.walk.record, 0);
}

// Whether the outline was drawn.
bool polygon_branch(Branch& b, const CAT2DPolygonGP& polygon) {
  // The result also steers the caller: true keeps the run of placed texts going, false ends it. A
  // polygon may have added filled solids and still return false, since the result speaks of the
  // outline alone.
  Stroked_walk& walk = b.walk;
  Stroked_layout& layout = b.state.layout;
  const bool trace = walk.options.trace();
  bool wave = false;
  if (arrow_or_symbol(b.last())) {
    // Set before the early return below. The layout belongs to the rep's state, so the mark
    // outlasts this polygon.
    layout.symbol_outline = 1;
    const int type = symbol_type_of(*b.last());
    if (self_stroked(type)) return false;
    if (type == 31) wave = true;
    layout.polygon = 1;
  }
  const std::vector<float>& points = polygon.points();
  const std::vector<int>& types = polygon.group_types();
  const std::vector<int>& counts = polygon.group_counts();
  const std::vector<int>& indices = polygon.indices();
  const int n_points = static_cast<int>(points.size() / 2);
  const int groups = static_cast<int>(types.size());
  const int fill = polygon.fill();
  if (walk.macro) walk.macro->open_set(b.level.depth + 1, b.level.depth, "Polygon " + std::to_string(b.i));
  // Filled triangle groups as facetted solids.
  if (fill == 1 && groups > 0 && walk.options.fill_arrows) {
    const bool facet_macro = walk.macro && (walk.options.debug & no_flag_debug);
    // The polygon's indices start at 1, so index 1 reads points[0] and points[1]. An index out of
    // range adds nothing and returns false.
    auto vertex = [&](int index, std::vector<float>& out) {
      const int p = index - 1;
      if (p < 0 || p >= n_points) return false;
      out.push_back(points[2 * p]);
      out.push_back(points[2 * p + 1]);
      return true;
    };
    std::size_t at = 0;
    for (int g = 0; g < groups; ++g) {
      const int count = counts[static_cast<std::size_t>(g)];
      // The groups lie one after another in the index array, so once a count runs past the end, no
      // later group can be located either.
      if (at + static_cast<std::size_t>(count) > indices.size()) break;
      const int* run = indices.data() + at;
      at += static_cast<std::size_t>(count);
      if (trace) {
        for (int k = 0; k < count; ++k) log_info("%d ", run[k]);
        log_info("\n");
      }
      const int type = types[static_cast<std::size_t>(g)];
      std::vector<float> corners;
      if (type == 0 || type == 4) {
        // Every three indices of the group are a triangle.
        bool fine = true;
        // The call stands before the && so that it runs for each index. One bad index drops the
        // whole group, as the corners would no longer line up in threes.
        for (int k = 0; k < count; ++k) fine = vertex(run[k], corners) && fine;
        if (fine) add_facet_solid(walk, facet_macro, b.level.depth, b.level.u, b.level.v, b.state.colour, 1, count,
                                  corners.data());
      } else if (type == 1 || type == 5) {
        // A strip: each index after the second makes a triangle with the two before it, so 5
        // indices give 3 facets in one solid.
        bool fine = true;
        for (int k = 0; k < count; ++k) fine = vertex(run[k], corners) && fine;
        if (fine) add_facet_solid(walk, facet_macro, b.level.depth, b.level.u, b.level.v, b.state.colour, 2, count,
                                  corners.data());
      } else if (type == 2 || type == 6) {
        // A fan about its first index. When the last point lies within 0.01 of the first (the test
        // uses the square, 1e-4), it is left out so as not to make a sliver.
        int used = count;
        std::vector<float> first, end;
        if (count > 1 && vertex(run[0], first) && vertex(run[count - 1], end)) {
          const float ddx = end[0] - first[0], ddy = end[1] - first[1];
          if (ddx * ddx + ddy * ddy < 1e-4f) used = count - 1;
        }
        // Five usable indices give the triangles 0-1-2, 0-2-3 and 0-3-4, each entered as a solid
        // of its own. Fewer than three give none, and a bad index loses just the triangles that
        // use it.
        for (int k = 1; k + 1 < used; ++k) {
          std::vector<float> triangle;
          if (vertex(run[0], triangle) && vertex(run[k], triangle) && vertex(run[k + 1], triangle)) {
            if (trace) log_info("%d %d %d\n", run[0], run[k], run[k + 1]);
            add_facet_solid(walk, facet_macro, b.level.depth, b.level.u, b.level.v, b.state.colour, 1, 3,
                            triangle.data());
          }
        }
      }
    }
    b.state.index_new(walk.record, 0);
  }
  // The outline.
  std::vector<float> outline;
  // True when the polygon itself repeats its first point at the end; an outline closed by the code
  // below does not set it.
  bool closed = false;
  if (wave && n_points == 4) {
    // One sine period between the ends of a four-cornered band. The centre line joins the middles
    // of sides 0-3 and 1-2, and the swing is half of side 0-3. At m = 3, a quarter of the way, the
    // curve touches side 0-1; at m = 9 it touches side 3-2.
    const float* p = points.data();
    const double mx0 = (p[0] + p[6]) / 2.0, my0 = (p[1] + p[7]) / 2.0;
    const double mx1 = (p[2] + p[4]) / 2.0, my1 = (p[3] + p[5]) / 2.0;
    for (int m = 0; m <= 12; ++m) {
      const double sine = std::sin(m * 2 * CATPI / 12);
      outline.push_back(static_cast<float>((mx1 - mx0) * m / 12 + mx0 - sine * (p[6] - p[0]) / 2));
      outline.push_back(static_cast<float>((my1 - my0) * m / 12 + my0 - sine * (p[7] - p[1]) / 2));
    }
  } else if (n_points > 0) {
    outline = points;
    const float dx = points[2 * (n_points - 1)] - points[0], dy = points[2 * (n_points - 1) + 1] - points[1];
    if (std::fabs(dx) > 1e-5f || std::fabs(dy) > 1e-5f) {
      outline.push_back(points[0]);
      outline.push_back(points[1]);
    } else {
      closed = true;
    }
  }
  const int outline_count = static_cast<int>(outline.size() / 2);
  auto not_drawn = [&](float u, float v) {
    if (trace) log_info("Polygon not created\n");
    if (walk.macro)
      for (int m = 0; m < outline_count; ++m)
        walk.macro->point(b.level.depth + 1, m, outline[2 * m] + u, outline[2 * m + 1] + v);
  };
  // Within a run of texts, a single group of this fill with four or more points is left out. The
  // false result also ends the run.
  if (layout.run > 0 && outline_count >= 4 && (fill == 3 || fill == 4) && groups == 1) {
    not_drawn(0, 0);
    return false;
  }
  std::vector<float> drawn;
  if (b.i == 0 && b.state.count > 1 && fill == 1 && closed) {
    // Five rings about the middle fill the polygon.
    double cx = 0, cy = 0;
    // The last point repeats the first, so it is kept out of the average, which it would otherwise
    // pull towards that corner.
    for (int m = 0; m + 1 < outline_count; ++m) cx += outline[2 * m], cy += outline[2 * m + 1];
    if (outline_count > 1) cx /= outline_count - 1, cy /= outline_count - 1;
    for (int ring = 1; ring <= 5; ++ring)
      for (int m = 0; m < outline_count; ++m) {
        // Ring 1 lies a fifth of the way out from the middle and ring 5 is the outline itself. The
        // rings form one polyline, so a short segment also joins each to the next; a closed square
        // of 5 points gives 25.
        drawn.push_back(static_cast<float>(cx - (cx - outline[2 * m]) * ring / 5));
        drawn.push_back(static_cast<float>(cy - (cy - outline[2 * m + 1]) * ring / 5));
      }
    layout.symbol_outline = 1;
  } else {
    // types[0] is read only when there is exactly one group. For dim_type 10 an outline is drawn
    // only if it belongs to a symbol.
    const bool plain = groups == 0 || (groups == 1 && types[0] != 4 && types[0] != 6);
    if (!(layout.symbol_outline || (plain && b.dim_type() != 10))) {
      not_drawn(b.level.u, b.level.v);
      return false;
    }
    drawn = outline;
  }
  int type = render;
  // The order decides: a note's or text's own shape is classed with its text line even if
  // symbol_outline is set, so that it can shift with the line.
  if (b.name() == "NOA" && layout.nline > 0)
    type = noa;
  else if (b.name() == "Text" && layout.run > 0)
    type = render_text;
  else if (layout.symbol_outline)
    type = symbol;
  add_stroked_polyline(walk, 1, static_cast<int>(drawn.size() / 2), drawn.data(), b.level.u, b.level.v,
                       b.state.colour, b.thickness, b.line_type, b.level.depth + 1, type);
  b.state.index_new(walk.record, layout.run > 0 ? layout.nline - 1 : 0);
  return true;
}

void rectangle_branch(Branch& b, const CAT2DRectangleGP& rectangle) {
  CATMathPoint2Df low, high;
  int fill = 0;
  rectangle.Get(low, high, fill);
  // Four corners from the lower left, with the first repeated, so that the polyline closes.
  const float points[] = {low.x, low.y, low.x, high.y, high.x, high.y, high.x, low.y, low.x, low.y};
  if (b.walk.options.trace()) {
    log_info("CAT2DRectangleGP\n");
    log_info("BottomLeft %g, %g TopRight %g %g Fill %d\n", low.x, low.y, high.x, high.y, fill);
  }
  Stroked_layout& layout = b.state.layout;
  // For dim_type 9 the rectangle is classed with the text, which lets stroked_line_shift move its
  // sides and takes the font argument in place of the primitive's line type.
  const int type = b.dim_type() == 9 ? render_text : render;
  add_stroked_polyline(b.walk, 1, 5, points, b.level.u, b.level.v, b.state.colour, b.thickness, b.line_type,
                       b.level.depth + 1, type);
  b.state.index_new(b.walk.record, layout.run > 0 ? layout.nline - layout.placed : 0);
}

}  // namespace

// ---------------------------------------------------------------- the rep loop

void Stroked_rep_state::index_new(const DIMENSION2* record, int line) {
  while (static_cast<int>(line_index.size()) < record->ngraphics - start) line_index.push_back(line);
}

// Walks the primitives in order, since the layout, the run of texts and the leader rule depend on
// what came before. The kinds are tested one after another, not as alternatives. After each
// drawing step index_new brings line_index level with the items added, which the final shift
// relies on.
void stroke_custom_rep(Stroked_walk& walk, Stroked_level& level, const CAT2DCustomRep& rep) {
  Stroked_rep_state state;
  state.rep = &rep;
  state.count = rep.GetGPSize();
  // A walk without a colour draws in white.
  state.colour = walk.colour ? walk.colour : 0xFFFFFF;
  // start stays fixed as the base of line_index, so entry 0 there is graphics[start]; first marks
  // where the items a symbol may turn into leaders begin.
  state.start = state.first = walk.record->ngraphics;
  const bool trace = walk.options.trace();
  if (trace) {
    log_info("%s Size %d\n", rep.ClassName(), state.count);
    trace_attributes(rep.GetGraphicAttributeSet());
    log_info("%s\n", rule.c_str());
  }
  for (int i = 0; i < state.count; ++i) {
    if (trace) log_info("%s Child %d ", rep.ClassName(), i);
    const CATGraphicPrimitive* gp = rep.GetGP(i);
    if (!gp) {
      if (trace) log_info(" NULL\n");
      continue;
    }
    if (i == 0) state.first = walk.record->ngraphics;
    CATGraphicAttributeSet attributes;
    rep.GetGPAttribut(i, attributes);
    const int thickness = attributes.GetThickness(), line_type = attributes.GetLineType();
    if (trace) trace_attributes(attributes);
    Branch b{walk, level, state, i, thickness, line_type};
    bool text = false, kept_run = false;
    if (is(gp, "CAT2DImagePixelGP") && trace) log_info("CAT2DImagePixelGP NA\n");
    if (is(gp, "CAT2DLineGP")) line_branch(b, static_cast<const CAT2DLineGP&>(*gp));
    if (is(gp, "CAT2DAnnotationTextGP") && trace) {
      CATMathPoint2Df point;
      CATUnicodeString t;
      int anchor = 0;
      float height = 0;
      static_cast<const CAT2DAnnotationTextGP*>(gp)->Get(point, t, anchor, height);
      log_info("CAT2DAnnotationTextGP\n");
      log_info("oPoint %g, %g\n", point.x, point.y);
      log_info("oText %s\n", t.utf8().c_str());
      log_info("oAnchorpoint %d\n", anchor);
      log_info("oHeight %g\n", height);
    }
    if (is(gp, "CAT2DArcCircleGP")) circle_branch(b, static_cast<const CAT2DArcCircleGP&>(*gp));
    // The circle is excluded here so that a primitive answering to both kinds is not drawn twice.
    if (is(gp, "CAT2DArcEllipseGP") && !is(gp, "CAT2DArcCircleGP"))
      ellipse_branch(b, static_cast<const CAT2DArcEllipseGP&>(*gp));
    if (arrow_or_symbol(gp)) {
      // What the rep drew before its symbol leads to it.
      if (state.first > 0 && i > 0)
        for (int g = state.first; g < walk.record->ngraphics; ++g)
          if (walk.record->graphics[g]) walk.record->graphics[g]->type = leader;
      // Called after the retyping above, so that the symbol's own items keep the types they are
      // given.
      stroke_symbol_primitive(walk, level, state, i, *gp, thickness, line_type);
      state.index_new(walk.record, 0);
    }
    if (is(gp, "CAT2DGeometricTextGP")) {
      text = true;
      stroke_text_primitive(walk, level, state, i, *gp, thickness, line_type);
      state.index_new(walk.record, 0);
    }
    // A drawn polygon and a text's rectangle keep the run of placed texts.
    if (is(gp, "CAT2DPolygonGP")) kept_run = polygon_branch(b, static_cast<const CAT2DPolygonGP&>(*gp));
    if (is(gp, "CAT2DRectangleGP")) {
      rectangle_branch(b, static_cast<const CAT2DRectangleGP&>(*gp));
      kept_run = walk.record->dim_type == 9;
    }
    if (trace && is(gp, "CAT2DTextGP")) log_info("CAT2DTextGP NA\n");
    // Any other primitive ends the run, so a later polygon or rectangle is no longer taken as part
    // of the text.
    if (!text && !kept_run) state.layout.run = 0;
    if (trace) log_info("%s\n", rule.c_str());
  }
  // The shift waits for the end of the loop because the line count and the frame height may still
  // change with each primitive.
  stroked_line_shift(walk.record, walk.block, state.start, state.line_index, state.layout.nline,
                     state.layout.frame_height);
  if (trace && state.layout.nline > 1) log_info("Shift Y\n");
}

void stroked_line_shift(DIMENSION2* record, GCO_block_struct* block, int start, const std::vector<int>& line_index,
                        int nline, float frame_height) {
  if (nline <= 1 || !record) return;
  const double h = frame_height / nline;
  for (int g = start; g < record->ngraphics; ++g) {
    const std::size_t at = static_cast<std::size_t>(g - start);
    Gco_dim_graphics* item = record->graphics[g];
    if (!item || at >= line_index.size() || line_index[at] < 1) continue;
    const double by = -line_index[at] * h;
    // The sub_type tells which member of dim_graphics is in use: 0 a line, 1 an arc, 4 the id of a
    // solid. It has to be tested before any of them is changed.
    if (item->sub_type == 1 && item->type == frame) {
      item->dim_graphics.dim_arc.origin.y += by;
    } else if (item->type == render_text || item->type == noa) {
      if (item->sub_type == 0) {
        item->dim_graphics.dim_line.start.y += by;
        item->dim_graphics.dim_line.end.y += by;
      } else if (item->sub_type == 4 && block) {
        // The item holds just an id, so the points to move are in the block's entity. The range,
        // the header and the entity type are checked before the cast to FCETSOL.
        const int id = item->dim_graphics.dim_fsol;
        if (id < 0 || id >= block->num_ents || !block->gco_data[id].header ||
            block->gco_data[id].header->entity_type != GCO_FCETSOL)
          continue;
        auto* solid = static_cast<FCETSOL*>(block->gco_data[id].entity);
        for (int p = 0; solid && p < solid->npts; ++p) solid->points[p][1] += by;
      }
    }
  }
}

// ---------------------------------------------------------------- the item builders

int stroked_line_font(int line_type) {
  // Not reversible: line types 4 and 7 both give font 7. A type outside 1 to 7 gives -1.
  switch (line_type) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 6;
    case 4: return 7;
    case 5: return 3;
    case 6: return 5;
    case 7: return 7;
    default: return -1;
  }
}

// Makes one line item for each segment. Step 1 joins neighbouring points, so 4 points give 3
// lines; step 2 takes the points in separate pairs and gives 2. The offset u, v is added here, so
// callers pass the points without it.
void add_stroked_polyline(Stroked_walk& walk, int step, int count, const float* points, float u, float v, int colour,
                          int thickness, int line_type, int body, int type, int sub_type, int font) {
  if (!points || count < 2 || step < 1) return;
  DIMENSION2* record = walk.record;
  for (int k = 0; k < count - 1; k += step) {
    const float x0 = points[2 * k], y0 = points[2 * k + 1], x1 = points[2 * k + 2], y1 = points[2 * k + 3];
    // Segments without length are skipped, so fewer items than count - 1 may result. This is why
    // index_new goes by ngraphics and not by the number of points.
    if (std::fabs(x1 - x0) <= 1e-5f && std::fabs(y1 - y0) <= 1e-5f) continue;
    Gco_dim_graphics* item = fdt_append_graphic(record);
    // A failed append ends the polyline; the segments already added stay in the record.
    if (!item) return;
    item->type = type;
    item->sub_type = sub_type;
    item->dim_graphics.dim_line = {{static_cast<double>(u + x0), static_cast<double>(v + y0)},
                                   {static_cast<double>(u + x1), static_cast<double>(v + y1)}};
    item->visible = 'y';
    item->colour = colour;
    item->line_font = type == render_text ? font : stroked_line_font(line_type);
    item->line_density = 1;
    item->line_width = thickness;
    const Gco_line2d& l = item->dim_graphics.dim_line;
    widen(walk.box, l.start.x, l.start.y);
    widen(walk.box, l.end.x, l.end.y);
    // The append has already counted the new item, so its index is ngraphics - 1; that index makes
    // the point and edge names in the macro distinct.
    if (walk.macro) walk.macro->line(body, record->ngraphics - 1, l.start.x, l.start.y, l.end.x, l.end.y);
  }
  if (walk.options.trace()) log_info("\n");
}

// The angles are in radians in the item and are turned into degrees for the macro, pi becoming
// 180. The centre must already include the rep's offset, as none is added here.
void add_stroked_arc(Stroked_walk& walk, double cx, double cy, double radius, double start, double end, int colour,
                     int thickness, int line_type, int type, int body) {
  Gco_dim_graphics* item = fdt_append_graphic(walk.record);
  if (!item) return;
  item->type = type;
  item->sub_type = 1;
  item->visible = 'y';
  item->colour = colour;
  item->line_font = stroked_line_font(line_type);
  item->line_density = 1;
  item->line_width = thickness;
  item->dim_graphics.dim_arc = {{cx, cy}, radius, start, end};
  // The box takes in the whole circle even for a partial arc, so it may be larger than what is
  // drawn.
  widen(walk.box, cx - radius, cy - radius);
  widen(walk.box, cx + radius, cy + radius);
  if (walk.macro) walk.macro->arc(body, cx, cy, radius, start * CATRadianToDegree, end * CATRadianToDegree);
}

// Fills one triangle. loops holds the number of corners followed by their indices, counted from 0,
// hence four integers. The normal is +z because the solids lie flat at z = 0. On false the caller
// has to free the solid.
bool stroked_facet(Facet& f, int a, int b, int c, int colour) {
  f.loops = static_cast<int*>(gco_calloc(4, sizeof(int)));
  if (!f.loops) return false;
  f.loops[0] = 3;
  f.loops[1] = a, f.loops[2] = b, f.loops[3] = c;
  f.ndom = 1;
  f.normal[0] = 0, f.normal[1] = 0, f.normal[2] = 1;
  // The colour is cut to its low 24 bits so that it cannot disturb the flag joined to it.
  f.colour = NEW_FACET_COLOUR | (colour & 0xFFFFFF);
  return true;
}

// Takes over the solid: it is stored in the block, or freed when no graphics item can be made.
// After -1 the caller must not use its pointer again.
int stroked_enter_solid(Stroked_walk& walk, FCETSOL* solid, int type, int colour) {
  Gco_dim_graphics* item = fdt_append_graphic(walk.record);
  if (!item) {
    free_fsol(&solid);
    return -1;
  }
  GCO_block_struct* block = walk.block;
  // Growing comes before the slot is taken, since a reference into gco_data would not survive the
  // array being moved.
  if (block->num_ents >= block->n_alloc) VXC_Update_Gco_block(1, block);
  const int id = block->num_ents;
  HEntity_definition& slot = block->gco_data[id];
  slot.header = create_entity_header(600, GCO_FCETSOL, 0, 'm', 'y', 'y', 'g');
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.entity = solid;
  slot.tg_id = 0;
  item->type = type;
  item->sub_type = 4;
  item->visible = 'y';
  item->line_font = 1;
  item->line_density = 1;
  item->line_width = 1.0;
  item->colour = colour;
  // The item refers to the solid by its block id; stroked_line_shift follows this id to move the
  // points.
  item->dim_graphics.dim_fsol = id;
  // Counted from 1, as the item has already been added: the solid of the third graphics item gets
  // 3.
  slot.he_id = walk.record->ngraphics;
  // The count goes up after the slot is filled, and the id returned is the count before it.
  VXC_Increment_Gco_block_num_ents(block);
  return id;
}

// Builds one solid from n points, in mode 1 as separate triangles and in mode 2 as a strip.
// Nothing is entered in the block until points and facets are complete, so a failure on the way
// leaves no half-made entity.
void add_facet_solid(Stroked_walk& walk, bool macro, int depth, float u, float v, int colour, int mode, int n,
                     const float* points) {
  if (n < 1 || !points) {
    log_info("Info: No FSOL data\n");
    return;
  }
  // In mode 1, 7 points give 2 facets and the last point is unused; in mode 2 they give 5. Too few
  // points for a facet make no solid.
  const int facets = mode == 1 ? n / 3 : n - 2;
  if (facets < 1) return;
  FCETSOL* solid = create_fsol(CREATE_FSOL_FULL, n, facets);
  if (!solid || !solid->points || !solid->facets) {
    free_fsol(&solid);
    return;
  }
  for (int j = 0; j < n; ++j) {
    solid->points[j][0] = u + points[2 * j];
    solid->points[j][1] = v + points[2 * j + 1];
    solid->points[j][2] = 0;
  }
  for (int k = 0; k < facets; ++k) {
    // Mode 1 starts each facet at a fresh triple, 0-1-2 then 3-4-5; mode 2 moves on by one point,
    // 0-1-2 then 1-2-3.
    const int first = mode == 1 ? 3 * k : k;
    if (!stroked_facet(solid->facets[k], first, first + 1, first + 2, colour)) {
      free_fsol(&solid);
      return;
    }
  }
  // From here the block owns the solid. The pointer is still used below, but only to read the
  // points and facets.
  const int id = stroked_enter_solid(walk, solid, symbol, colour);
  if (id < 0) return;
  if (walk.options.debug & no_flag_debug) {
    for (int j = 0; j < n; ++j)
      log_info("Info: Vertex %d %g, %g, %g\n", j, solid->points[j][0], solid->points[j][1], solid->points[j][2]);
    for (int k = 0; k < facets; ++k)
      log_info("Info: Facet %d %d %d %d\n", k, solid->facets[k].loops[1], solid->facets[k].loops[2],
               solid->facets[k].loops[3]);
  }
  if (macro && walk.macro) {
    // All vertices are written before the facets, whose edges look them up by the names made from
    // id and j.
    for (int j = 0; j < n; ++j) walk.macro->vertex(depth, id, j, solid->points[j][0], solid->points[j][1]);
    for (int k = 0; k < facets; ++k)
      walk.macro->facet(depth, id, k, solid->facets[k].loops[1], solid->facets[k].loops[2], solid->facets[k].loops[3]);
  }
}
