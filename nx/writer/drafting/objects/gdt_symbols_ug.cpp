/*
 * Turns finished text rows into one NX drafting object: a GD&T symbol when the label has neither a
 * termination symbol nor a leader, a label otherwise. create_gdt_symbol_or_label_ug first settles
 * the attachment in a UF_DRF_object_t record, then the model position, which also decides the kind
 * of object, and passes both to a single create call. The attachment helpers search the slots for
 * the datum and its view and fall back to a screen attachment when the datum is missing. The
 * text-above-leader option takes no object tag, so it is set just before the label is created.
 */
#include "nx/writer/drafting/objects/gdt_symbols_ug.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gco/records/drawing_view.h"
#include "nx/writer/drafting/datums/dimension_datums.h"
#include "nx/writer/drafting/look/dimension_probes_ug.h"
#include "nx/writer/drafting/look/frame_geometry_ug.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_drawing_points.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The first pair is compared with a graphic's type and the second with its sub_type, so leader and
// frame graphics share the same form values.
enum { leader_graphic = 2, frame_graphic = 4, line_form = 0, arc_form = 1 };


// The cast to unsigned char is needed because std::toupper is undefined for negative values other
// than EOF, which a plain char can hold.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool is_leader_line(const Gco_dim_graphics* g) {
  return g && g->type == leader_graphic && g->sub_type == line_form;
}

double distance(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

// The datum view of a label found: its member view on the drawing by name,
// the record filled.  Gives the attach type (1, or 2 when no view name
// matches or the label has graphics but no leader line).
int attach_in_view(HEntity_definition* slots, int count, int index, int drawing, const DIMENSION2* dim,
                   const VIEW* gco_view, double origin_x, double origin_y, UF_DRF_object_t& record) {
  const tag_t drawing_tag = drawing >= 0 && drawing < count ? static_cast<tag_t>(slots[drawing].tg_id) : NULL_TAG;
  int n = 0;
  report_uf_error("UF_DRAW_ask_num_views", UF_DRAW_ask_num_views(drawing_tag, &n));
  tag_t* views = nullptr;
  int listed = 0;
  const int asked = report_uf_error("UF_DRAW_ask_views", UF_DRAW_ask_views(drawing_tag, &listed, &views));
  // With listed at 0 the loop below is skipped, so a failed query ends like a name that matches
  // nothing: a screen attachment, not an error return.
  if (asked != 0) {
    log_error("<ERROR> - Unable to get views for drawing tg_id = %d\n", static_cast<int>(drawing_tag));
    listed = 0;
  }
  std::string wanted = gco_view->name ? gco_view->name : "";
  sanitise_name(wanted);
  wanted = upper(wanted);
  std::string match;
  for (int v = 0; v < listed; ++v) {
    char name[UF_OBJ_NAME_LEN + 1] = {};
    if (report_uf_error("UF_OBJ_ask_name for view tag", UF_OBJ_ask_name(views[v], name)) != 0) break;
    if (nx_write_debug()) log_debug("<INFO> - view %d = '%s'\n", v, name);
    // The comparison covers just the length of wanted, so an NX name with a suffix matches too:
    // TOP is found in TOP@1. The first hit in the order of the list wins.
    if (std::string(name).compare(0, wanted.size(), wanted) == 0) {
      match = name;
      break;
    }
  }
  // match holds its own copy of the name, so the array from NX can be freed before the name is
  // used.
  UF_free(views);
  if (match.empty()) {
    log_error("Error - in finding view name for label %d\n", index);
    return UF_DRF_leader_attach_screen;
  }
  tag_t view = NULL_TAG;
  report_uf_error("calling UF_VIEW_ask_tag_of_view_name", UF_VIEW_ask_tag_of_view_name(match.c_str(), &view));
  record.object_assoc_type = UF_DRF_assoc_view_position;
  record.object_view_tag = view;
  // The position comes from the first source present: the first termination symbol, the start of
  // the first leader line, then the label origin. A label with a symbol at (40, 25) and a leader
  // line therefore attaches at (40, 25).
  if (dim->nsymbols > 0 && dim->term_symbols && dim->term_symbols[0]) {
    record.assoc_dwg_pos[0] = dim->term_symbols[0]->position.x;
    record.assoc_dwg_pos[1] = dim->term_symbols[0]->position.y;
    return UF_DRF_leader_attach_object;
  }
  for (int g = 0; g < dim->ngraphics; ++g)
    if (is_leader_line(dim->graphics[g])) {
      record.assoc_dwg_pos[0] = dim->graphics[g]->dim_graphics.dim_line.start.x;
      record.assoc_dwg_pos[1] = dim->graphics[g]->dim_graphics.dim_line.start.y;
      return UF_DRF_leader_attach_object;
    }
  if (dim->ngraphics > 0) {
    record.assoc_dwg_pos[0] = origin_x;
    record.assoc_dwg_pos[1] = origin_y;
    return UF_DRF_leader_attach_screen;
  }
  // Reached with no termination symbol and no graphics; assoc_dwg_pos then keeps what
  // UF_DRF_init_object_structure gave it.
  return UF_DRF_leader_attach_object;
}

// The attachment of the label: the attach type, or -1 when the sheet view
// of a drawing-realm datum cannot be found by name.
int attachment(HEntity_definition* slots, int count, int index, int drawing, const DIMENSION2* dim, double origin_x,
               double origin_y, UF_DRF_object_t& record) {
  UF_DRF_init_object_structure(&record);
  int attach = UF_DRF_leader_attach_screen;
  // A label that is not associative, or that has no datum, skips the whole search and stays
  // attached to the screen.
  if (dim->associative == 'y' && dim->ndatum > 0 && dim->datum && dim->datum[0]) {
    attach = UF_DRF_leader_attach_object;
    record.object_tag = static_cast<tag_t>(-1);
    const Gco_dim_datum& datum = *dim->datum[0];
    const int e0 = datum_entity_slot(slots, count, datum.he_id);
    const bool found = e0 >= 0;
    const bool object_in_drawing = found && slots[e0].header->realm == 'd';
    if (found) record.object_tag = static_cast<tag_t>(slots[e0].tg_id);
    const VIEW* datum_view = nullptr;
    // The first view whose number equals the datum's picture is kept; the test on datum_view stops
    // later matches from replacing it.
    for (int e = 0; e < count; ++e) {
      if (!datum_view && gco_slot_type(&slots[e]) == GCO_VIEW && slots[e].entity &&
          static_cast<const VIEW*>(slots[e].entity)->number == datum.picture)
        datum_view = static_cast<const VIEW*>(slots[e].entity);
    }
    if (!found) {
      log_error("Error - Cannot find datum object for UG label %d\n", index);
      attach = UF_DRF_leader_attach_screen;
    } else if (!datum_view) {
      const DRAWING* d = drawing >= 0 && drawing < count && gco_slot_type(&slots[drawing]) == GCO_DRAWING
                             ? static_cast<const DRAWING*>(slots[drawing].entity)
                             : nullptr;
      if (object_in_drawing && d) {
        // The datum lies on the drawing itself, so the view is looked up by the drawing's name in
        // upper case with @0 added: sheet1 becomes SHEET1@0. When the lookup succeeds, the attach
        // type stays at the object, with the datum's tag in the record.
        const std::string name = upper(d->name ? d->name : "") + "@0";
        tag_t view = NULL_TAG;
        if (int s = UF_VIEW_ask_tag_of_view_name(name.c_str(), &view)) {
          report_uf_error("calling UF_VIEW_ask_tag_of_view_name", s);
          run_error_flag = 1;
          return -1;
        }
      } else {
        log_error("Error - Cannot find datum view for UG label %d\n", index);
        attach = UF_DRF_leader_attach_screen;
      }
    } else {
      attach = attach_in_view(slots, count, index, drawing, dim, datum_view, origin_x, origin_y, record);
    }
  }
  // This comes after the search, so it replaces the attach type but leaves what the search put in
  // record. The -1 return above is not affected by it.
  if (nx_write.qzd && env_set("VXL_ATTACH_LABEL_TO_DWG_POS")) attach = UF_DRF_leader_attach_screen;
  if (run_settings.nx_writer.dim_diags && print_drafting_parameters(index, NULL_TAG, 0) != 0)
    log_error("Error in printing old drafting parameters\n");
  return attach;
}

}  // namespace

int create_gdt_symbol_or_label_ug(HEntity_definition* slots, int count, int index, char (*rows)[UG_TEXT_ROW_SIZE],
                                  int nrows, double origin_x, double origin_y, double origin_z, double offset_x,
                                  double offset_y, int drawing, tag_t& tag) {
  tag = NULL_TAG;
  const DIMENSION2* dim = slots && index >= 0 && index < count ? static_cast<const DIMENSION2*>(slots[index].entity)
                                                               : nullptr;
  if (!dim || !rows || nrows < 1) {
    log_error("Error : Failure creating GCO Text \n");
    run_error_flag = 1;
    return -1;
  }
  UF_DRF_object_t record;
  const int attach = attachment(slots, count, index, drawing, dim, origin_x, origin_y, record);
  if (attach < 0) return -1;
  const bool debug = nx_write_debug();
  // NX gets the origin with the offset taken off, while origin_x and origin_y stay as passed,
  // because the test on the leader ends below compares them with graphics coordinates that still
  // include the offset.
  const double origin[3] = {origin_x - offset_x, origin_y - offset_y, origin_z};
  double model[3] = {origin[0], origin[1], 0};
  bool label = true;
  if (dim->nsymbols > 0 && dim->term_symbols && dim->term_symbols[0]) {
    model[0] = dim->term_symbols[0]->position.x - offset_x;
    model[1] = dim->term_symbols[0]->position.y - offset_y;
  } else if (dim->ngraphics > 0 && is_leader_line(dim->graphics[0])) {
    const Gco_line2d& l = dim->graphics[0]->dim_graphics.dim_line;
    // The end farther from the label origin is taken as the tip of the leader. With the origin at
    // (0, 0), a start at (10, 0) and an end at (2, 0), 10 > 2 picks the start; equal distances
    // pick the end.
    const bool start = distance(l.start.x, l.start.y, origin_x, origin_y) > distance(l.end.x, l.end.y, origin_x, origin_y);
    model[0] = (start ? l.start.x : l.end.x) - offset_x;
    model[1] = (start ? l.start.y : l.end.y) - offset_y;
  } else {
    int leaders = 0, frames = 0, dim_lines = 0, others = 0;
    // The first graphic is no leader line, yet leaders may still be counted. The object is then a
    // label whose model position stays at its origin; with no leaders it becomes a GD&T symbol.
    count_dim2_graphics_ug(dim, &leaders, &frames, &dim_lines, &others);
    if (leaders > 0)
      log_warning("Warning - leader graphics type (%d) unsupported\n", dim->graphics[0] ? dim->graphics[0]->type : -1);
    else
      label = false;
  }
  if (debug) {
    int option = 0;
    report_uf_error("UF_DRF_ask_text_above_leader", UF_DRF_ask_text_above_leader(&option));
    log_debug("<DIM_INFO> - text above leader option = %d\n", option);
  }
  // These are pointers into the caller's rows, not copies, so rows must stay in place until the
  // create call returns.
  std::vector<char*> lines;
  for (int r = 0; r < nrows; ++r) lines.push_back(rows[r]);
  const char* routine = label ? "UF_DRF_create_label" : "UF_DRF_create_gdt_symbol";
  int status = 0;
  if (!label) {
    if (debug) {
      log_debug("<DIM_INFO> - GDT info :\n");
      log_debug("<DIM_INFO> - originx = %f, originy = %f\n", origin_x, origin_y);
      log_debug("<DIM_INFO> - model_pos[0] = %f, model_pos[1] = %f\n", model[0], model[1]);
      log_debug("<DIM_INFO> - origin[0], [1] = %f %f\n", origin[0], origin[1]);
    }
    status = UF_DRF_create_gdt_symbol(nrows, lines.data(), origin, UF_DRF_no_leader, attach, &record, model, 0, &tag);
  } else {
    if (debug) {
      log_debug("<DIM_INFO> - Label info :\n");
      log_debug("<DIM_INFO> - originx = %f, originy = %f\n", origin_x, origin_y);
      log_debug("<DIM_INFO> - model_pos[0] = %f, model_pos[1] = %f\n", model[0], model[1]);
      log_debug("<DIM_INFO> - leader_attach_type = %d\n", attach);
      log_debug("<DIM_INFO> - origin[0], [1] = %f %f\n", origin[0], origin[1]);
    }
    // Without qzd the option is forced to 0, so a value from an earlier label cannot carry over.
    // With qzd, where set_text_above_leader_ug finds nothing to set, the value in force stays.
    if (nx_write.qzd)
      set_text_above_leader_ug(dim);
    else
      report_uf_error("UF_DRF_set_text_above_leader", UF_DRF_set_text_above_leader(0));
    status = UF_DRF_create_label(nrows, lines.data(), origin, attach, &record, model, &tag);
  }
  report_uf_error(routine, status);
  // A failed status clears the tag, so the one test below catches both a failure and a call that
  // reports success without giving an object.
  if (status != 0) tag = NULL_TAG;
  if (tag == NULL_TAG) {
    // The dispatcher makes the assorted-parts dimension next; its outcome
    // sets the run's status.
    log_error("Error : Failure creating GCO Text \n");
    return -1;
  }
  if (drawing < 0) {
    if (int s = uc6401("", tag)) {
      log_error("Error %d removing view dependency from UG entity %d \n", s, static_cast<int>(tag));
      run_error_flag = 1;
      return -1;
    }
  }
  if (debug) {
    log_debug("<DIM_INFO> - drafting parameters of created label\n");
    print_drafting_parameters(index, tag, 0);
  }
  return 0;
}

// Compares the leader's end with a point of the frame, across the text direction, and sets option
// 7 or 3 accordingly. Slanted text, or a missing leader, frame or text, leaves the option
// untouched.
int set_text_above_leader_ug(const DIMENSION2* dim) {
  if (nx_write.qzd) {
    // The variable beats the computed option and is read before dim is checked, so it applies even
    // with a null dim. std::atoi turns text that is no number into 0.
    if (const char* v = os_getenv("VX_TEXT_LEADER"))
      return report_uf_error("UF_DRF_set_text_above_leader", UF_DRF_set_text_above_leader(std::atoi(v)));
  }
  if (!dim || dim->ngraphics < 1 || !dim->graphics) return 0;
  int leaders = 0, frames = 0, dim_lines = 0, others = 0;
  count_dim2_graphics_ug(dim, &leaders, &frames, &dim_lines, &others);
  if (leaders < 1 || frames < 1 || dim->ntext < 1 || !dim->text || !dim->text[0]) return 0;
  const double angle = dim->text[0]->params.base_angle;
  char axis = 'n';
  // The angle is in radians. Near 0 the text is level and the comparison is made in y; near a
  // quarter turn (1.570796) it is made in x. Any other angle, a half turn included, gives no axis.
  if (std::fabs(angle) < 1e-5) axis = 'y';
  else if (std::fabs(angle - 1.570796) < 1e-5) axis = 'x';
  if (axis == 'n') return 0;
  bool have_leader = false, have_frame = false;
  double leader_end[2] = {0, 0}, frame_point[2] = {0, 0};
  for (int g = 0; g < dim->ngraphics; ++g) {
    const Gco_dim_graphics* item = dim->graphics[g];
    if (!item) continue;
    // This looks at the graphic at index leaders - 1 alone, which is the last leader when the
    // leaders stand first in the array: with 2 leaders, graphics[1].
    if (is_leader_line(item) && g + 1 == leaders) {
      leader_end[0] = item->dim_graphics.dim_line.end.x;
      leader_end[1] = item->dim_graphics.dim_line.end.y;
      have_leader = true;
    }
    // Each frame graphic overwrites frame_point, so the last one counts: the midpoint of a line or
    // the origin of an arc.
    if (item->type == frame_graphic) {
      if (item->sub_type == line_form) {
        const Gco_line2d& l = item->dim_graphics.dim_line;
        frame_point[0] = (l.start.x + l.end.x) / 2;
        frame_point[1] = (l.start.y + l.end.y) / 2;
        have_frame = true;
      } else if (item->sub_type == arc_form) {
        frame_point[0] = item->dim_graphics.dim_arc.origin.x;
        frame_point[1] = item->dim_graphics.dim_arc.origin.y;
        have_frame = true;
      }
    }
  }
  // No leader end to compare (the graphic at that position is no leader
  // line), or no frame point: nothing is set.
  if (!have_leader || !have_frame) return 0;
  const int across = axis == 'y' ? 1 : 0;
  // With level text, a leader end at y = 12 against a frame point at y = 10 gives 7, and an end at
  // y = 8 gives 3. Equal coordinates give 7.
  const int option = leader_end[across] >= frame_point[across] ? 7 : 3;
  if (nx_write_debug()) log_debug("<DIM_INFO> - Text leader set to  %d\n", option);
  return report_uf_error("UF_DRF_set_text_above_leader", UF_DRF_set_text_above_leader(option));
}
