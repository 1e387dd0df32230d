/*
 * Cuts a 2D curve's parameter range into visible and hidden pieces and gives its written element a
 * line type and thickness, both from the same display rows. split_by_view_visibility uses the rows
 * with font 0 and walks them in stored order, keeping the end of the last hidden part so that gaps
 * become visible pieces. set_2d_line_display_catia uses the first row with another font. Neither
 * keeps state between calls.
 */
#include "catia4/write/drafting/visibility_2d.h"

#include <cmath>

#include "catia4/write/elements/element_layer.h"
#include "catia4/write/elements/entity_writers.h"
#include "gco/model/attributes.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// A display row of the entity.
struct Display_row {
  int view = 0;
  // The segment is kept beside the combined value because the spline case must know whether a
  // limit lies past the first segment.
  int start_segment = 0, end_segment = 0;
  double start = 0, end = 0;
  int font = 0, thickness = 0;
};

std::vector<Display_row> display_rows(const HEntity_definition& slot) {
  std::vector<Display_row> rows;
  const ATTRIBUTES* a = slot.attributes;
  for (int i = 0; a && a->items && i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    if (item.code != 2) continue;
    // A malformed row is reported and skipped; the rows after it still count.
    if (item.value_type != 'i' || item.nvalues < 8 || item.values == nullptr) {
      log_error("Error retrieving ENT_VIS_ATTR for gco entity %d\n", slot.he_id);
      continue;
    }
    Display_row r;
    r.view = item.values[0].i;
    r.start_segment = item.values[1].i;
    r.start = item.values[1].i + item.values[2].d;
    r.end_segment = item.values[3].i;
    r.end = item.values[3].i + item.values[4].d;
    r.font = item.values[5].i;
    r.thickness = item.values[6].i;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

void append_vis_piece(std::vector<Vis_piece>& pieces, int hidden, double start, double end) {
  pieces.push_back(Vis_piece{hidden, start, end});
}

void split_by_view_visibility(int view_number, const GCO_block_struct& block, int id, std::vector<Vis_piece>& pieces) {
  pieces.clear();
  const HEntity_definition& slot = block.gco_data[id];
  const int type = slot.header->entity_type;
  // b is the start of the range and a its end, in that odd order throughout; 0 to 1 is what a
  // string keeps.
  double b = 0, a = 1;
  int spans = 1;
  bool spline = false;
  if (type == GCO_CONIC) {
    const CONIC* c = static_cast<const CONIC*>(slot.entity);
    b = c->start_angle;
    a = c->end_angle;
    if (debug_at(20)) log_debug("DEBUG 2D %s start %g end %g limit %g %g\n", conic_form_name(c->type), b, a, b, a);
  } else if (type == GCO_PCURVE) {
    const PCURVE* c = static_cast<const PCURVE*>(slot.entity);
    if (c->trim_flag == 1) {
      b = c->extents[0];
      a = c->extents[1];
    } else if (c->knots != nullptr) {
      b = c->knots[0];
      a = c->knots[c->npoints + c->degree - 2];
    } else {
      // Forms 's' and 'z' hold their uniform knots implicitly.
      b = 0;
      a = c->form == 's' ? c->npoints - c->degree : 1;
    }
    if (c->form == 's') {
      spline = true;
      // 7 points with degree 4 give 6 / 3 = 2 spans; a degree of 1 would divide by zero and counts
      // as one span.
      spans = c->degree > 1 ? (c->npoints - 1) / (c->degree - 1) : 1;
    }
    if (debug_at(20)) log_debug("DEBUG 2D start %g end %g limit %g %g\n", b, a, b, a);
  }
  const bool curve = type == GCO_CONIC || type == GCO_PCURVE;
  int used = 0, seen = 0;
  double c = 1.0;
  bool whole_hidden = false, whole_visible = false;
  for (const Display_row& row : display_rows(slot)) {
    // The view number must match exactly: here -1 is a number like any other and does not stand
    // for all views.
    if (row.view != view_number || row.font != 0) continue;
    if (debug_at(20))
      log_debug("DEBUG 2D gco id %d type %d view %d seg %d start %g seg %d end %g font %d thick %d col %d\n", id, type,
                row.view, row.start_segment, row.start - row.start_segment, row.end_segment,
                row.end - row.end_segment, row.font, row.thickness, 0);
    const bool first = seen++ == 0;
    double e = row.start, f = row.end;
    // Limits within 1e-5 of an end are moved onto it, so that rounding leaves no sliver piece.
    if (std::fabs(b - e) < 1e-5) e = b;
    if (std::fabs(a - f) < 1e-5) f = a;
    const bool split_spline = spline && spans > 1 && first;
    if (split_spline) {
      // On the first row of a spline with several spans, a limit past segment 0 is lowered by one:
      // segment 1 with parameter 0.25 goes from 1.25 to 0.25.
      if (row.start_segment > 0) e -= 1;
      if (row.end_segment > 0) f -= 1;
      if (std::fabs(e) < 1e-4 && std::fabs(1 - f) < 1e-4) {
        whole_hidden = true;
        break;
      }
    }
    if (b >= e && f >= a) {
      whole_hidden = true;
      break;
    }
    // A range that starts at or beyond the end hides nothing more.
    if (e >= a) {
      if (!curve && first) whole_visible = true;
      break;
    }
    // A conic row of 0 to 0 hides nothing. It is counted and the next visible piece starts at the
    // beginning again, so on its own it leaves the whole range visible.
    if (type == GCO_CONIC && std::fabs(e) < 1e-5 && std::fabs(f) < 1e-5) {
      ++used;
      c = b;
      continue;
    }
    if (b >= e && b >= f) {
      ++used;
      c = b;
      continue;
    }
    // Before any counted row the gap starts at the range's start, afterwards at the end of the
    // last row. Range 0 to 1 with a row 0.25 to 0.5 gives visible 0 to 0.25, hidden to 0.5 and, at
    // the end, visible to 1.
    if (used == 0 && e > b) append_vis_piece(pieces, 0, b, e);
    else if (used > 0 && e > c) append_vis_piece(pieces, 0, c, e);
    // A range past the end is hidden up to the end.
    append_vis_piece(pieces, 1, e, std::fmin(f, a));
    // Not limited to the range: a row that runs past the end makes c exceed a, and no closing
    // visible piece follows.
    c = f;
    if (split_spline && row.end_segment > 0) c += 1;
    ++used;
  }
  if (whole_hidden) {
    // A later row can hide the whole curve, so pieces already gathered are dropped.
    pieces.clear();
    append_vis_piece(pieces, 1, b, a);
  } else if (used == 0 || whole_visible) {
    pieces.clear();
    append_vis_piece(pieces, 0, b, a);
  } else if (c < a) {
    append_vis_piece(pieces, 0, c, a);
  }
  if (debug_at(20))
    for (const Vis_piece& p : pieces)
      log_debug(std::fabs(p.end - p.start) < 0.001 ? "DEBUG 2D vis %s start %g end %g ***********\n"
                                                    : "DEBUG 2D vis %s start %g end %g\n",
                p.hidden ? "HID" : "VIS", p.start, p.end);
}

int set_2d_line_display_catia(int element, const GCO_block_struct& block, int id) {
  for (const Display_row& row : display_rows(block.gco_data[id])) {
    if (row.font == 0) continue;
    const int t = row.thickness;
    // Row thickness 1 gives class 1, 3 and 4 give 3, 5 and 6 give 4, 7 and 8 give 5, more gives 6;
    // 2, zero and negative values give 2.
    const int thickness = t == 1 ? 1 : t <= 2 ? 2 : t <= 4 ? 3 : t <= 6 ? 4 : t <= 8 ? 5 : 6;
    int result = set_element_line_type(element, map_line_font(row.font));
    if (result != 0) log_error(own_text, "ERROR failure to modify line style\n");
    // Tried even when the line type failed; if both fail, the thickness code is the one returned.
    const int rc = set_element_line_thickness(element, thickness);
    if (rc != 0) {
      log_error(own_text, "ERROR failure to modify line thickness\n");
      result = rc;
    }
    return result;
  }
  return 0;
}
