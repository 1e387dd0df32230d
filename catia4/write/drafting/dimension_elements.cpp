/*
 * Breaks one dimension into loose elements of the current view in three passes that share one flag
 * per graphics item. The terminator symbols come first, and an arrow that is made clears the flags
 * of the lines it stands for. The texts then get the same flags and clear those of the frames and
 * scores they leave out. The last pass draws the lines and arcs whose flag is still set, so the
 * order of the passes decides what is drawn twice or not at all. The first failure code is kept
 * while the passes go on.
 */
#include "catia4/write/drafting/dimension_elements.h"

#include <cmath>
#include <vector>

#include "catia4/write/drafting/arrows_2d.h"
#include "catia4/write/drafting/dim_texts.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/drafting/elements_2d.h"
#include "catia4/write/elements/entity_writers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/records/dimension2.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

// The result doubles as an index into the dimension's graphics, and as just one item is accepted
// it is 0 or -1. The symbol must refer to item 0 and sit at that line's end. The distance allowed
// grows with the line: a shaft 99 long accepts a gap of 1e-7.
int draw_arrow_shaft(const DIMENSION2& dim, const Gco_dim2_term_symbol& t) {
  if (dim.dim_type != 21 || dim.nsymbols != 1 || dim.ngraphics != 1 || !dim.graphics || !dim.graphics[0]) return -1;
  const Gco_dim_graphics& g = *dim.graphics[0];
  if (g.sub_type != 0 || t.assoc_graphics != 0) return -1;
  const Gco_line2d& l = g.dim_graphics.dim_line;
  const double reach = std::hypot(l.end.x - l.start.x, l.end.y - l.start.y);
  if (std::hypot(t.position.x - l.end.x, t.position.y - l.end.y) > 1e-9 * (1 + reach)) return -1;
  return 0;
}

bool dimension_line_left_out(const double start[2], const double end[2], double limit) {
  const double length = std::hypot(end[0] - start[0], end[1] - start[1]);
  if (length > limit) return false;
  if (length > 0) log_warning("Warning dimension line length < %f\n", limit);
  return true;
}

// A sub-type not named falls to the last code of its line, so type 1 with sub-type 9 gives 5. Type
// 3 and type 4 with sub-type 3 share code 9, and only the factor 0.25 tells them apart. The
// outputs are set even when the result is false.
bool terminator_code(int type, int sub_type, int& code, double& size_factor) {
  size_factor = 1;
  switch (type) {
    case 1: code = sub_type == 2 ? 1 : sub_type == 3 ? 2 : sub_type == 4 ? 6 : 5; return true;
    case 2: code = 12; return true;
    case 3: code = 9; size_factor = 0.25; return true;
    case 4: code = sub_type == 2 ? 7 : sub_type == 3 ? 9 : sub_type == 5 ? 10 : 8; return true;
    case 5: code = sub_type == 3 ? 4 : 3; return true;
    case 6: code = 11; return true;
    case 7: code = 12; return true;
    default: code = 0; return false;
  }
}

int wr_dim_catia(GCO_block_struct& block, int gco_id, double scale) {
  if (!block.gco_data || gco_id < 0 || gco_id >= block.num_ents) return 0;
  HEntity_definition& slot = block.gco_data[gco_id];
  DIMENSION2* dim = static_cast<DIMENSION2*>(slot.entity);
  if (!slot.header || !dim) return 0;
  const Catia4_writer_settings& settings = run_settings.catia4_writer;
  // A draw_layer from 0 to 254 overrides the slot's own layer; with any other setting the slot's
  // layer is used, and one above 255 becomes 0.
  int layer = settings.draw_layer >= 0 && settings.draw_layer <= 254 ? settings.draw_layer : slot.header->layer_number;
  if (layer > 255) layer = 0;
  // A refused layer leaves the current one (the texts then write nothing).
  set_current_layer(layer);
  int status = 0;
  auto fail = [&](int rc) {
    if (status == 0 && rc != 0) status = rc;
  };
  // 1 means still to be drawn. A negative count gives an empty list instead of a huge size after
  // the cast.
  std::vector<int> flags(static_cast<std::size_t>(dim->ngraphics > 0 ? dim->ngraphics : 0), 1);
  const double unit = writer_state().units;
  for (int k = 0; dim->term_symbols && k < dim->nsymbols; ++k) {
    const Gco_dim2_term_symbol* t = dim->term_symbols[k];
    int code = 0;
    double factor = 1;
    // Skipped before any flag is cleared, so the lines tied to a symbol without an arrow form can
    // still be drawn by the last pass.
    if (!t || !terminator_code(t->type, t->sub_type, code, factor)) continue;
    const double a = t->angle * kPi / 180;
    const double A[2] = {t->position.x, t->position.y};
    double B[2] = {A[0] + t->length * std::cos(a), A[1] + t->length * std::sin(a)};
    // A draw arrow goes back as the one arrow element it came from: its
    // tail at the start of its shaft, the shaft's length on the sheet (the
    // view's scale times its length in the view).
    const int shaft = draw_arrow_shaft(*dim, *t);
    if (shaft >= 0) {
      const Gco_line2d& l = dim->graphics[shaft]->dim_graphics.dim_line;
      // With the tip at (10, 0), the shaft's start at (0, 0) and scale 0.5, the tail lands at (5,
      // 0).
      B[0] = A[0] + scale * (l.start.x - A[0]);
      B[1] = A[1] + scale * (l.start.y - A[1]);
    }
    int points[2] = {0, 0};
    bool made = true;
    for (int p = 0; p < 2 && made; ++p) {
      const double* at = p == 0 ? A : B;
      const int rc = write_2d_point_element(at[0], at[1], points[p]);
      if (rc != 0) {
        log_error(p == 0 ? "cidpt1 error - error code %i\n" : "cidpt2 error - error code %i\n", rc);
        fail(rc);
        made = false;
      } else if (set_element_show_state(points[p], 0) != 0) {
        log_warning(own_text, "Warning failed to noshow dim point\n");
      }
    }
    if (!made) continue;
    // The size scales the arrow head, whose length at size 1 is
    // kArrowHeadLength on the sheet.
    double size = factor * scale * t->length / kArrowHeadLength;
    // A symbol of length 10 with factor 0.25 in a view of scale 0.5 has size 0.25 here, before the
    // unit is applied.
    if (settings.kyv_options) size *= unit;
    int arrow = 0;
    const int rc = write_arrow_element(points[1], points[0], size, code, true, arrow);
    if (rc != 0) {
      log_error(own_text, "Error create arrow/dimension failed\n");
      fail(rc);
      continue;
    }
    const int colour_rc = set_element_colour_catia(arrow, t->colour);
    if (colour_rc != 0) {
      log_error(own_text, "Error failed to modify symbol colour\n");
      fail(colour_rc);
    }
    if (t->visible == 'n' && set_element_show_state(arrow, 0) != 0)
      log_warning(own_text, "Warning failed to noshow dim point\n");
    // Reached only once the arrow exists: a symbol whose points or arrow failed leaves its
    // graphics to the last pass. Indices outside the record's graphics are ignored.
    for (int g = 0; t->graphics && g < t->ngraphics; ++g)
      if (t->graphics[g] >= 0 && t->graphics[g] < static_cast<int>(flags.size()))
        flags[static_cast<std::size_t>(t->graphics[g])] = 0;
    if (shaft >= 0) flags[static_cast<std::size_t>(shaft)] = 0;
  }
  // Has to stand between the two loops, because it clears flags that the loop below reads.
  fail(wr_dim_text_catia(block, gco_id, flags, scale));
  for (int g = 0; dim->graphics && g < dim->ngraphics; ++g) {
    const Gco_dim_graphics* item = dim->graphics[g];
    if (!item || flags[static_cast<std::size_t>(g)] == 0) continue;
    int element = 0;
    if (item->sub_type == 0) {
      const Gco_line2d& l = item->dim_graphics.dim_line;
      const double s[2] = {l.start.x, l.start.y}, e[2] = {l.end.x, l.end.y};
      const double limit = 0.001 / unit;
      if (dimension_line_left_out(s, e, limit)) continue;
      const int rc = write_2d_line_element(s, true, e, true, element);
      if (rc != 0) {
        log_error(own_text, "Error create dimension line failed\n");
        fail(rc);
        continue;
      }
    } else if (item->sub_type == 1) {
      const Gco_arc2d& c = item->dim_graphics.dim_arc;
      const double start = c.start_angle * 180 / kPi;
      double end = c.end_angle * 180 / kPi;
      // Keeps the end from lying below the start: an arc from 270 to 90 degrees is written as 270
      // to 450.
      if (start > end) end += 360;
      const int rc = write_2d_arc_element(c.origin.x, c.origin.y, c.radius, start, end, element);
      if (rc != 0) {
        log_error(own_text, "Error create dimension arc failed\n");
        fail(rc);
        continue;
      }
    } else {
      continue;
    }
    if (item->visible == 'n' && set_element_show_state(element, 0) != 0)
      log_warning(own_text, "Warning failed to noshow dim point\n");
    double width = item->line_width;
    int rc = set_element_line_thickness(element, line_thickness_code(item->line_density, width));
    // From here a failed attribute is recorded but the element stays, and the remaining attributes
    // are still set.
    if (rc != 0) {
      log_error("Error %d failed to modify line thickness\n", rc);
      fail(rc);
    }
    rc = set_element_line_type(element, map_line_font(item->line_font));
    if (rc != 0) {
      log_error("Error %d failed to modify line style\n", rc);
      fail(rc);
    }
    rc = set_element_colour_catia(element, item->colour);
    if (rc != 0) {
      log_error("Error %d failed to modify line colour\n", rc);
      fail(rc);
    }
  }
  report_entity_catia(gco_id, slot.he_id, -1, status, "dimension");
  return status;
}
