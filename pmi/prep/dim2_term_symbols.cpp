// Terminator symbols of dimensions: assigned to their graphics, added where
// missing.
#include "pmi/prep/dim2_term_symbols.h"

#include <cmath>
#include <vector>

#include "geometry/eval/conic_eval.h"
#include "pmi/prep/dim2_check_state.h"

namespace {

// Ties arrow symbols to the dimension graphics they terminate and creates arrows where there are
// none. check_dim2_term_symbols counts leaders (type 2) and dimension lines (type 0), then either
// matches existing symbols to graphics by position or has new ones added. Symbols live in the
// dimension's array and graphics items list them by index, so both lists must change together. The
// true_dim flag of the shared check state selects between dimension lines and leaders, and each
// correction is reported through the counter.
constexpr double PI = 3.141592653589793;

double degrees_of(double dy, double dx) { return std::atan2(dy, dx) * 180.0 / PI; }

// The tolerance holds per axis, so a point off by 0.0001 in both x and y still matches.
bool same_point(const Gco_xy& a, double x, double y) {
  return std::fabs(a.x - x) <= 1e-4 && std::fabs(a.y - y) <= 1e-4;
}

// The first text's first sub-text: its height and colour make new symbols.
const Gco_dim2_stxt* first_stxt(const DIMENSION2* dim) { return dim2_stxt(dim, 0, 0); }

// Reads every graphics entry without a null test, so the array must have no gaps.
bool referenced(const DIMENSION2* dim, int symbol) {
  for (int i = 0; i < dim->ngraphics; ++i) {
    const Gco_dim_graphics* g = dim->graphics[i];
    for (int k = 0; g->term_symbols && k < g->nsymbols; ++k)
      if (g->term_symbols[k] == symbol) return true;
  }
  return false;
}

// A new arrow at the start (location 1) or the end (2) of a line, listed by
// that line.
int add_arrow(DIMENSION2* dim, int line, int location) {
  Gco_dim_graphics* g = dim->graphics[line];
  const Gco_line2d& l = g->dim_graphics.dim_line;
  const Gco_dim2_stxt* s = first_stxt(dim);
  Gco_dim2_term_symbol* symbol =
      static_cast<Gco_dim2_term_symbol*>(gco_calloc(1, sizeof(Gco_dim2_term_symbol)));
  if (!symbol) return -1;
  symbol->type = 1;
  symbol->sub_type = 2;
  symbol->assoc_graphics = 0;
  symbol->visible = 'y';
  // Without a first sub-text there is no height to scale from and the size becomes 0; a height of
  // 3 gives an arrow of length 1.
  symbol->length = symbol->diam = s ? s->params.height / 3.0 : 0.0;
  symbol->symbol_in = 0;
  symbol->colour = symbol->int_colour = s ? s->params.colour : 0;
  symbol->line_font = 1;
  symbol->line_density = 1;
  symbol->line_width = -1.0;
  symbol->location = location;
  const double e = degrees_of(l.end.y - l.start.y, l.end.x - l.start.x);
  // The angle points from the arrow's end along the line to the other end. For a line from (0, 0)
  // to (0, 5), e is 90, so the start arrow gets 90 and the end arrow 270. The sum is not reduced
  // to a fixed range.
  symbol->angle = location == 1 ? e : e + 180.0;
  symbol->position = location == 1 ? l.start : l.end;
  const int index = append_item(&dim->term_symbols, &dim->nsymbols, symbol);
  if (index < 0 || append_int(&g->term_symbols, &g->nsymbols, index) != 0) {
    // The symbol was appended last, so lowering the count takes it out of the array before it is
    // freed; otherwise the dimension would keep a pointer to released memory.
    if (index >= 0) --dim->nsymbols;
    gco_free(symbol);
    return -1;
  }
  return 0;
}

// Measures in the plane only; the z of the text origin is ignored.
double distance(const Gco_xyz& o, const Gco_xy& p) { return std::hypot(p.x - o.x, p.y - o.y); }

// One arrow at the end of the leader farther from the text.
int arrow_away_from(DIMENSION2* dim, int leader, const Gco_xyz& origin) {
  const Gco_line2d& l = dim->graphics[leader]->dim_graphics.dim_line;
  // With the text at (0, 0) and a leader from (1, 0) to (5, 0), 1 < 5 puts the arrow at the end.
  // Equal distances choose the start.
  return add_arrow(dim, leader, distance(origin, l.start) < distance(origin, l.end) ? 2 : 1) == 0;
}

}  // namespace

int assign_term_symbols(DIMENSION2* dim, int* counter) {
  const bool true_dim = dim2_check_state().true_dim;
  const Gco_dim2_stxt* s = first_stxt(dim);
  int assigned = 0;
  for (int i = 0; i < dim->nsymbols; ++i) {
    Gco_dim2_term_symbol* symbol = dim->term_symbols[i];
    // Either size being near zero resets both, so length and diameter stay equal after the repair.
    if (std::fabs(symbol->length) < 1e-5 || std::fabs(symbol->diam) < 1e-5) {
      symbol->length = symbol->diam = s ? s->params.height / 3.0 : 0.0;
      report_dim2_fixf(counter, "GCO_ID=   , dim2->term_symbols[%d] - invalid length (0.0)", i);
    }
    // The first graphics item sets the colour for all symbols, whichever item they are matched to
    // later.
    if (dim->ngraphics > 0 && symbol->colour != dim->graphics[0]->colour) {
      symbol->colour = symbol->int_colour = dim->graphics[0]->colour;
      report_dim2_fixf(counter, "GCO_ID=   , dim2->term_symbols[%d]->colour different from graphic lines",
                       i);
    }
    // A symbol that a graphics item lists already is not listed a second
    // time; it still takes its place in the order of the symbols.
    const bool listed = referenced(dim, i);
    int match = -1;
    double start_angle = 0.0;
    double end_angle = 0.0;
    // The search stops at the first item with an end at the symbol, so where two lines share a
    // corner the lower index gets it.
    for (int k = 0; match < 0 && k < dim->ngraphics; ++k) {
      const Gco_dim_graphics* g = dim->graphics[k];
      // In a true dimension only items of type 0 may take a symbol, so leaders touching the same
      // point are passed over.
      if (true_dim && g->type != 0) continue;
      if (g->sub_type == 0) {
        const Gco_line2d& l = g->dim_graphics.dim_line;
        if (!same_point(symbol->position, l.start.x, l.start.y) &&
            !same_point(symbol->position, l.end.x, l.end.y))
          continue;
        start_angle = degrees_of(l.end.y - l.start.y, l.end.x - l.start.x);
        end_angle = start_angle + 180.0;
        match = k;
      } else if (g->sub_type == 1) {
        const Gco_arc2d& a = g->dim_graphics.dim_arc;
        const double centre[3] = {a.origin.x, a.origin.y, 0.0};
        // The two inner parameters lie close to the ends, so the short chord from each to its end
        // point stands in for the tangent there.
        const double params[4] = {0.0, 0.005, 0.995, 1.0};
        double flat[8];
        double solid[12];
        eval_arc_angles(centre, a.radius, a.start_angle, a.end_angle, 4, params, 2, 1, flat);
        log_debug("INFO : Arc (2d) points are (%f %f) (%f %f)    (%f %f) (%f %f)\n", flat[0], flat[1],
                  flat[2], flat[3], flat[4], flat[5], flat[6], flat[7]);
        eval_arc_angles(centre, a.radius, a.start_angle, a.end_angle, 4, params, 3, 1, solid);
        log_debug("INFO : Arc points are (%f %f) (%f %f)    (%f %f) (%f %f)\n", solid[0], solid[1],
                  solid[3], solid[4], solid[6], solid[7], solid[9], solid[10]);
        if (!same_point(symbol->position, flat[0], flat[1]) &&
            !same_point(symbol->position, flat[6], flat[7]))
          continue;
        start_angle = degrees_of(flat[1] - flat[3], flat[0] - flat[2]);
        end_angle = degrees_of(flat[7] - flat[5], flat[6] - flat[4]);
        match = k;
      } else {
        report_dim2_fixf(counter,
                         "GCO_ID=   , dim2->graphics[%d]->sub_type (%d) not yet supported for symbol "
                         "termination",
                         k, g->sub_type);
      }
    }
    // A symbol that touches no graphics end keeps its location and angle and is not counted.
    if (match < 0) continue;
    Gco_dim_graphics* g = dim->graphics[match];
    if (!listed && append_int(&g->term_symbols, &g->nsymbols, i) != 0) continue;
    // On an item of type 0 the order of assignment decides, not the end that matched: the first
    // symbol assigned in this call is location 1, later ones are 2. For a line from (0, 0) to (10,
    // 0) they get angles 0 and 180. Items of other types give location 1 every time.
    const bool at_start = g->type != 0 || assigned == 0;
    ++assigned;
    symbol->location = at_start ? 1 : 2;
    const double angle = at_start ? start_angle : end_angle;
    if (std::fabs(angle - symbol->angle) > 1e-4)
      report_dim2_fixf(counter, "GCO_ID=   , dim2->term_symbols[%d]->angle (%f) changed to %f", i,
                       symbol->angle, angle);
    symbol->angle = angle;
    report_dim2_fixf(counter, "GCO_ID=   , dim2->graphics[%d] assigned term_symbol (%d)", match, i);
  }
  return assigned;
}

int add_dim2_term_symbols(DIMENSION2* dim, int* counter) {
  // Adding is meant for a dimension with no symbols at all; any existing one makes the call return
  // -1 with nothing changed.
  if (dim->nsymbols > 0) {
    report_dim2_fixf(counter, "GCO_ID=   , expecting dim2->nsymbols = 0 (%d) ", dim->nsymbols);
    return -1;
  }
  int added = 0;
  if (dim2_check_state().true_dim) {
    for (int k = 0; k < dim->ngraphics; ++k) {
      const Gco_dim_graphics* g = dim->graphics[k];
      if (g->type != 0) continue;
      if (g->sub_type != 0) {
        report_dim2_fixf(counter,
                         "GCO_ID=   , dim2->graphics[%d]->sub_type (%d) not yet supported for symbol "
                         "termination",
                         k, g->sub_type);
        continue;
      }
      if (add_arrow(dim, k, 1) == 0) ++added;
      // A dim_type of 1 gets a single arrow, at the start of each line; other types get one at
      // both ends.
      if (dim->dim_type != 1 && add_arrow(dim, k, 2) == 0) ++added;
    }
    return added;
  }

  std::vector<int> leaders;
  for (int k = 0; k < dim->ngraphics; ++k)
    if (dim->graphics[k]->type == 2 && dim->graphics[k]->sub_type == 0) leaders.push_back(k);
  if (leaders.empty()) {
    report_dim2_fixf(counter, "GCO_ID=   , dim2->graphics contains no leaders - no symbols added");
    return 0;
  }
  // Leaders are judged by their distance from the first text, which must exist when this branch is
  // reached.
  const Gco_xyz origin = dim->text[0]->origin;
  auto ends = [&](int leader, double& at_start, double& at_end) {
    const Gco_line2d& l = dim->graphics[leader]->dim_graphics.dim_line;
    at_start = distance(origin, l.start);
    at_end = distance(origin, l.end);
  };
  if (leaders.size() == 1) {
    double ds = 0.0;
    double de = 0.0;
    ends(leaders[0], ds, de);
    log_debug("INFO : nleaders = %d, dists = %f, diste = %f\n", 1, ds, de);
    return arrow_away_from(dim, leaders[0], origin) ? 1 : 0;
  }

  // Several leaders: one chain from the text, or one arrow each.
  auto chain = [&]() {
    const Gco_line2d& first = dim->graphics[leaders.front()]->dim_graphics.dim_line;
    const Gco_line2d& last = dim->graphics[leaders.back()]->dim_graphics.dim_line;
    // Assumes the leaders are stored in chain order, so the outer ends are the start of the first
    // and the end of the last. With the text at (0, 0) and leaders (1, 0)-(5, 0) and (5, 0)-(9,
    // 3), 1 < 9.49 puts the arrow at (9, 3).
    if (distance(origin, first.start) < distance(origin, last.end))
      return add_arrow(dim, leaders.back(), 2) == 0 ? 1 : 0;
    return add_arrow(dim, leaders.front(), 1) == 0 ? 1 : 0;
  };
  auto each = [&]() {
    int made = 0;
    for (int leader : leaders) made += arrow_away_from(dim, leader, origin) ? 1 : 0;
    return made;
  };
  // Distances cannot be negative, so -1 marks that no leader has been measured yet.
  double smallest = -1.0;
  int at_text = 0;
  for (int leader : leaders) {
    double ds = 0.0;
    double de = 0.0;
    ends(leader, ds, de);
    log_debug("INFO : leader = %d, dists = %f, diste = %f\n", leader, ds, de);
    const double m = std::fmin(ds, de);
    if (smallest < 0.0 || m < smallest) smallest = m;
    if (ds < 0.01 || de < 0.01) ++at_text;
  }
  // One leader touching the text, within 0.01, means the others continue from it and share one
  // arrow. Several touching it are separate leaders with an arrow each.
  if (at_text == 1) return chain();
  if (at_text > 1) return each();
  // When no leader touches the text, the closest distance takes the place of contact. Nearer ends
  // at 2.0 and 6.0 give one nearest leader and a chain; 2.0 and 2.005 give two and an arrow each.
  int nearest = 0;
  for (int leader : leaders) {
    double ds = 0.0;
    double de = 0.0;
    ends(leader, ds, de);
    log_debug("INFO : leader = %d, dists = %f, diste = %f\n", leader, ds, de);
    if (std::fabs(ds - smallest) < 0.01 || std::fabs(de - smallest) < 0.01) ++nearest;
  }
  (void)added;
  return nearest == 1 ? chain() : each();
}

void check_dim2_term_symbols(int gco_id, DIMENSION2* dim, int referenced_count, int* counter) {
  const Dim2_check_state& st = dim2_check_state();
  (void)gco_id;
  int leaders = 0;
  int lines = 0;
  for (int k = 0; k < dim->ngraphics; ++k) {
    leaders += dim->graphics[k]->type == 2;
    lines += dim->graphics[k]->type == 0;
  }
  bool inside_only = false;  // step straight to the symbols of annotations
  bool has_symbols = dim->nsymbols > 0;
  // Fewer references than symbols means some symbol is not listed by a graphics item. Without
  // leaders, a dimension that is not a true one skips the matching, and so does a true one without
  // dimension lines.
  if (referenced_count < dim->nsymbols) {
    if (leaders == 0 && !st.true_dim) {
      inside_only = true;
    } else if (!(leaders == 0 && st.true_dim && lines == 0)) {
      for (int i = 0; i < dim->nsymbols; ++i) {
        const Gco_xy& p = dim->term_symbols[i]->position;
        // A position at the origin is only reported; the symbol still goes through the matching
        // below.
        if (std::fabs(p.x) < 1e-5 && std::fabs(p.y) < 1e-5)
          report_dim2_fixf(counter, "GCO_ID=%d, dim2->term_symbols[%d].origin is not set", gco_id, i);
      }
      assign_term_symbols(dim, counter);
    }
  }
  if (!inside_only) {
    if (leaders == 0) {
      if (!st.true_dim) inside_only = true;
      // With neither leaders nor dimension lines there is nothing to carry an arrow, so symbols
      // are treated as present and none are added.
      if (lines == 0) has_symbols = true;
    }
    if (!inside_only && !has_symbols) {
      report_dim2_fixf(counter, "GCO_ID=%d, dim2 has leader/dim_lines, but no symbols (arrows)", gco_id);
      add_dim2_term_symbols(dim, counter);
    }
    // inside_only is set only when true_dim is false, so every true dimension leaves here and
    // keeps its symbol_in values.
    if (st.true_dim) return;
  }
  // Runs over all symbols, including arrows just added, whose symbol_in is already 0 and which are
  // therefore passed over.
  for (int i = 0; i < dim->nsymbols; ++i) {
    Gco_dim2_term_symbol* symbol = dim->term_symbols[i];
    if (symbol->symbol_in != 1) continue;
    symbol->symbol_in = 0;
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->term_symbols[%d].symbol_in for (non-dim) changed to IN",
                     gco_id, i);
  }
}
