/*
 * Turns the drawings of a block into drafts with views. wr_drafting_catia walks the slots and
 * hands the drawings that pass to wr_drawing_catia, which either lets the model's start draft
 * stand for the drawing or creates a draft with a background view, and then has wr_view_catia
 * write the listed views. The table ties the steps together: a row is appended with slot and
 * number first, and its CATIA view number and data position are filled in once the view is made or
 * matched. A slot's tg_id is set when its counterpart in the model is known.
 */
#include "catia4/write/drafting/draft_pass.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "catia4/write/drafting/draft_elements.h"
#include "catia4/write/records/element_map.h"
#include "catia4/write/records/entity_selection.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/entity_header.h"
#include "gco/records/drawing_view.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Only handed out by session_drawing_views; the pass itself fills the vector that its caller
// passes in.
std::vector<Drawing_view_table> g_drawings;

// The error slot of the pass, printed by its messages: the drafting
// standard request leaves it at -1.
int g_error_slot = -1;

// The null tests must stay ahead of the usage, mask and type tests, which look into the header and
// the slot.
bool drawing_passes(const HEntity_definition& slot) {
  return slot.he_id >= 0 && slot.header != nullptr && slot.entity != nullptr && slot.header->usage != 'g' &&
         entity_in_mask(slot) && slot.header->entity_type == GCO_DRAWING;
}

// Run units of 0 count as 1, which keeps the division defined. A drawing in units of 50.8 gives
// the factor 2 with run units of 25.4, and 50.8 with run units of 0.
double drawing_factor(const DRAWING& d) {
  const double units = run_settings.units != 0 ? run_settings.units : 1.0;
  return d.units / units;
}

// The name of the draft every written model starts with (its start draft,
// whose one view is the start view).
constexpr const char* kStartDraftName = "*DRAFT";

// The tolerance is absolute near zero and relative for large values: about 1e-9 around 0, about
// 3e-9 around 1.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * (1 + std::fabs(a) + std::fabs(b)); }

// A view as a draft's frame reads back: its own view, its background view
// or the start view.  The writer makes these itself, so a drawing read from
// a written draft holds them beside its real views: they show no model
// geometry, are unturned, at scale 1, not moved, and carry the system's
// "*VU" names.
bool is_frame_view(const HEntity_definition& slot) {
  // The type is settled before the cast on the next line, since a slot's entity pointer says
  // nothing of what it points to.
  if (slot.header == nullptr || slot.entity == nullptr || slot.header->entity_type != GCO_VIEW) return false;
  const VIEW& v = *static_cast<const VIEW*>(slot.entity);
  if (v.name == nullptr || std::strncmp(v.name, "*VU", 3) != 0) return false;
  if (!is_ent_erased_in_view(slot.attributes, 0)) return false;
  // All nine terms must match the identity, so a view that is merely turned or mirrored is kept as
  // a real view.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!near(v.model_to_draw[i][j], i == j ? 1.0 : 0.0)) return false;
  // The drawing angle is compared only when draw_data is 1; otherwise it has no say in the result.
  return near(v.scale.x, 1) && near(v.scale.y, 1) && near(v.model_origin.x, 0) && near(v.model_origin.y, 0) &&
         (v.draw_data != 1 || near(v.draw_angle, 0));
}

// The drawing's views in slot order, a view listed twice twice: rows of
// (slot, number) appended to the table.
void append_view_rows(const GCO_block_struct& block, int count, const DRAWING& d, Drawing_view_table& table) {
  // Keeps the scan within both the caller's count and the block's own number of slots.
  const int limit = count < block.num_ents ? count : block.num_ents;
  int rows = 0;
  // Slots drive the outer loop, so rows follow slot order and not the order of view_ids. With ids
  // {7, 9, 7}, id 9 in slot 3 and id 7 in slot 5, the rows are for slots 3, 5, 5. A listed id
  // without a view slot adds no row, so there can be fewer rows than view_count.
  for (int s = 0; s < limit && rows < d.view_count; ++s) {
    const HEntity_definition& slot = block.gco_data[s];
    if (slot.header == nullptr || slot.entity == nullptr || slot.header->entity_type != GCO_VIEW) continue;
    for (int k = 0; k < d.view_count && rows < d.view_count; ++k)
      if (d.view_ids[k] == slot.he_id) {
        if (debug_at(20)) print_view(static_cast<const VIEW*>(slot.entity));
        // The two zeros are the CATIA view number and data position, filled in by wr_drawing_catia
        // or, through it, by wr_view_catia.
        table.push_back({s, static_cast<const VIEW*>(slot.entity)->number, 0, 0});
        ++rows;
      }
  }
}

// Whether this drawing is the start draft of a written model read back:
// named like it, with the start view as its one view.
bool looks_like_start_draft(const GCO_block_struct& block, int count, int drawing) {
  // The cast relies on the callers: both check that the slot holds a drawing with an entity before
  // they come here.
  const DRAWING& d = *static_cast<const DRAWING*>(block.gco_data[drawing].entity);
  if (d.name == nullptr || std::strcmp(d.name, kStartDraftName) != 0 || d.view_count != 1) return false;
  Drawing_view_table rows;
  append_view_rows(block, count, d, rows);
  // The size test guards rows[0]: the one listed id may match no view slot, which leaves the table
  // empty.
  return rows.size() == 1 && is_frame_view(block.gco_data[rows[0][0]]);
}

// The first such drawing is written into the start draft the model already
// holds, not beside it.
bool is_start_draft(const GCO_block_struct& block, int count, int drawing) {
  if (!looks_like_start_draft(block, count, drawing)) return false;
  // A second drawing of the same look finds the earlier one here and gets a draft of its own, so
  // the start draft never stands for two drawings.
  for (int s = 0; s < drawing; ++s) {
    const HEntity_definition& slot = block.gco_data[s];
    if (slot.he_id >= 0 && slot.header != nullptr && slot.entity != nullptr &&
        slot.header->entity_type == GCO_DRAWING && looks_like_start_draft(block, count, s))
      return false;
  }
  return true;
}

}  // namespace

std::vector<Drawing_view_table>& session_drawing_views() { return g_drawings; }

// A null name is treated as an empty one, so the warning has a string to print. Name "A" with
// number 12 becomes "d_12".
std::string draft_name_of(const char* name, int number) {
  const std::string given = name ? name : "";
  if (given.size() >= 2) return given.substr(0, 16);
  char text[32];
  std::snprintf(text, sizeof text, "d_%d", number);
  log_warning("Warning drawing name %s invalid < 2 characters changed to %s\n", given.c_str(), text);
  return text;
}

// The prefix counts towards the 70 characters, leaving 68 for the view's name. Number 42 without a
// name gives "f_", eight blanks and "42".
std::string layer_filter_name_of(const char* name, int number) {
  if (name != nullptr && *name != '\0') return ("f_" + std::string(name)).substr(0, 70);
  char text[32];
  std::snprintf(text, sizeof text, "f_%10d", number);
  return text;
}

// Passes zeros for scale and translation, so only the box varies with the drawing. The box is
// ordered min x, max x, min y, max y: extents of 0 to 11 by 0 to 8.5 with a factor of 25.4 give 0,
// 279.4, 0, 215.9.
int view_parms(int view_position, GCO_block_struct& block, int drawing) {
  const DRAWING& d = *static_cast<const DRAWING*>(block.gco_data[drawing].entity);
  const double f = drawing_factor(d);
  const double clip[4] = {f * d.extents.min_extent.x, f * d.extents.max_extent.x, f * d.extents.min_extent.y,
                          f * d.extents.max_extent.y};
  const int rc = modify_view_description(view_position, 0, 0, 0, clip);
  if (rc != 0) log_error(own_text, "ERROR ***** Clipping reset failed in view_parms\n");
  return rc;
}

// view_position and view_number are results: wr_drawing_catia passes columns 3 and 2 of the view's
// table row, so a successful call completes the row.
int wr_view_catia(GCO_block_struct& block, int v, int& view_position, int drawing, int& view_number) {
  HEntity_definition& slot = block.gco_data[v];
  const VIEW& view = *static_cast<const VIEW*>(slot.entity);
  const DRAWING& d = *static_cast<const DRAWING*>(block.gco_data[drawing].entity);
  const double f = drawing_factor(d);
  // create_view_catia has no parameter for the name, so it is set beforehand. It is emptied again
  // before the result is tested, so that a failed creation leaves no name behind for a later view.
  set_pending_view_name(view.name ? view.name : "");
  const double origin[3] = {0, 0, 0};
  const bool shown = slot.header->visible == 'y';
  int plane_position = 0;
  // The first two rows of the view's matrix serve as its u and v vectors. The origin stays at
  // zero; the view's own offset goes in as the translation of the description below.
  int rc = create_view_catia(origin, view.model_to_draw[0], view.model_to_draw[1], shown, view_number, view_position,
                             plane_position);
  set_pending_view_name("");
  if (rc != 0) {
    log_error("ERROR ***** failure to create background plane for view %i\n", view.number);
    return rc;
  }
  if (debug_at(20)) {
    log_debug("DEBUG: Created view %s\n", view.name ? view.name : "");
    log_debug("DEBUG: at pos  %g %g %g\n", 0.0, 0.0, 0.0);
    log_debug("DEBUG: u vec   %g %g %g\n", view.model_to_draw[0][0], view.model_to_draw[0][1], view.model_to_draw[0][2]);
    log_debug("DEBUG: v vec   %g %g %g\n", view.model_to_draw[1][0], view.model_to_draw[1][1], view.model_to_draw[1][2]);
    log_debug("DEBUG: show %d plane %d jview %d jaxis %d\n", shown ? 1 : 0, view_number, view_position,
              plane_position);
  }
  const double clip[4] = {f * view.extents.min_extent.x, f * view.extents.max_extent.x, f * view.extents.min_extent.y,
                          f * view.extents.max_extent.y};
  // The drawing factor applies to lengths, that is the translation and the box, but not to the
  // scale, which is a pure ratio and is taken from x alone.
  rc = modify_view_description(view_position, view.scale.x, f * view.model_origin.x, f * view.model_origin.y, clip);
  if (rc != 0) {
    log_error("ERROR ***** modifying description of view number %i\n", view.number);
    return rc;
  }
  if (debug_at(20)) {
    log_debug("DEBUG: scale %g angle %d\n", view.scale.x, 0);
    log_debug("DEBUG: clip %g %g %g %g\n", clip[0], clip[1], clip[2], clip[3]);
    log_debug("DEBUG: trans %g %g\n", f * view.model_origin.x, f * view.model_origin.y);
  }
  // Reached only when both creation and description succeeded, so a view that failed keeps its
  // earlier tg_id.
  slot.tg_id = map_catia_tgid(v, view_position);
  // The view's layer filter.
  int shown_layers[255];
  // Layers 0 to 254 become flags of 1 or 0, as seen from this view's slot.
  for (int layer = 0; layer < 255; ++layer) shown_layers[layer] = is_layer_visible(block.gco_data, v, layer) != 0;
  const std::string filter = layer_filter_name_of(view.name, view.number);
  int filter_position = 0;
  rc = create_layer_filter_catia(filter, shown_layers, filter_position);
  // A filter that cannot be created or applied is only logged. The view already exists by then,
  // and the function still returns 0.
  if (rc != 0) {
    log_error("ERROR %d Failed to created layer filter %s\n", rc, filter.c_str());
  } else {
    if (debug_at(20)) log_debug("DEBUG Created layer filter %s\n", filter.c_str());
    rc = apply_layer_filter(filter_position, false, view_position);
    if (rc != 0) log_error("ERROR %d Failed to apply view layer filter %s\n", rc, filter.c_str());
  }
  return 0;
}

int wr_drawing_catia(int drawing, GCO_block_struct& block, int count, Drawing_view_table& table) {
  // Cleared before the checks, so a drawing turned down early leaves an empty table and not the
  // rows of another one.
  table.clear();
  g_error_slot = -1;
  HEntity_definition* slots = block.gco_data;
  // The index range is tested first because the remaining tests read the slot at that index.
  if (drawing < 0 || drawing >= block.num_ents || slots[drawing].header == nullptr ||
      slots[drawing].entity == nullptr || slots[drawing].header->entity_type != GCO_DRAWING ||
      slots[drawing].he_id < 0) {
    log_error("Error %d invalid drawing id, id was %i\n", g_error_slot, drawing);
    run_error_flag = 1;
    return DRAWING_INVALID;
  }
  const DRAWING& d = *static_cast<const DRAWING*>(slots[drawing].entity);
  log_info("Drawing id %i %s found\n", drawing, d.name ? d.name : "");
  if (debug_at(20)) print_drawing(&d);
  // The views must not be empty, since front() on an empty list is undefined.
  if (!writer_state().views.empty() && is_start_draft(block, count, drawing)) {
    // The start draft and its view stand for the drawing and its view.
    const Model_view start = writer_state().views.front();
    slots[drawing].tg_id = map_catia_tgid(drawing, start.data_position);
    if (run_settings.validate) add_map_element(slots[drawing].tg_id, start.data_position);
    // Row 0 has to go in before the views are appended: the code below and the readers of the
    // table count on views starting at row 1.
    table.push_back({drawing, d.number, start.number, start.data_position});
    append_view_rows(block, count, d, table);
    // Row 1 is sure to exist, because is_start_draft holds only for a drawing whose single view
    // was found in the block. The same test demands a view name, so the log line can print it
    // unchecked.
    table[1][2] = start.number;
    table[1][3] = start.data_position;
    slots[table[1][0]].tg_id = map_catia_tgid(table[1][0], start.data_position);
    log_info("Drawing View %i gco id %d %s id is %d bpln %d\n", 1, table[1][0],
             static_cast<const VIEW*>(slots[table[1][0]].entity)->name, table[1][1], table[1][2]);
    log_info("View create process found %i views\n", 1);
    return 0;
  }
  const std::string name = draft_name_of(d.name, d.number);
  int draft_position = 0, own_view = 0;
  if (create_draft_catia(name, draft_position, own_view) != 0) {
    log_error("Error %d failure to create draft %s\n", g_error_slot, name.c_str());
    run_error_flag = 1;
    return DRAFT_NOT_CREATED;
  }
  // The drawing is mapped to the draft's own view, while the map elements added for validation tie
  // the same id to the draft and, further down, to the background view.
  slots[drawing].tg_id = map_catia_tgid(drawing, own_view);
  if (run_settings.validate) add_map_element(slots[drawing].tg_id, draft_position);
  const double origin[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  int background_number = 0, background = 0, plane = 0;
  // The background view is unturned at the origin and created as not shown. Its number and
  // position become row 0 of the table.
  if (create_view_catia(origin, u, v, false, background_number, background, plane) != 0) {
    log_error("Error %d failure to create draft view %i\n", g_error_slot, background);
    run_error_flag = 1;
    return DRAFT_VIEW_NOT_CREATED;
  }
  if (set_current_view_catia(background) != 0) {
    log_error("Error %d view reset to draft view failed\n", g_error_slot);
    run_error_flag = 1;
    return DRAFT_VIEW_NOT_CURRENT;
  }
  if (run_settings.validate) add_map_element(slots[drawing].tg_id, background);
  table.push_back({drawing, d.number, background_number, background});
  append_view_rows(block, count, d, table);
  // A drawing read from a written draft begins with the draft's own view
  // and its background view: they stand for the two just made.
  std::size_t first_written = 1;
  // Three rows mean row 0 and at least two views. Both of the first two views must look like frame
  // views; if only one does, neither is matched and both are written as ordinary views.
  if (table.size() >= 3 && is_frame_view(slots[table[1][0]]) && is_frame_view(slots[table[2][0]])) {
    const Catia4_writer_state& state = writer_state();
    // create_draft_catia returns only the position of the own view, so its number is looked up
    // among the writer's views; it stays 0 if no view has that position.
    int own_number = 0;
    for (const Model_view& m : state.views)
      if (m.data_position == own_view) own_number = m.number;
    table[1][2] = own_number;
    table[1][3] = own_view;
    table[2][2] = background_number;
    table[2][3] = background;
    for (int r = 1; r <= 2; ++r) slots[table[r][0]].tg_id = map_catia_tgid(table[r][0], table[r][3]);
    // Rows 1 and 2 are now complete, and the loop below only logs them. Writing them too would put
    // a second pair of frame views into the draft.
    first_written = 3;
  }
  if (view_parms(background, block, drawing) != 0) {
    log_error("Error %d unable to reset draft view parameters\n", g_error_slot);
    run_error_flag = 1;
    return DRAFT_VIEW_NOT_RESET;
  }
  for (std::size_t r = 1; r < table.size(); ++r) {
    // A reference, so that wr_view_catia fills the number and position straight into the table.
    // The table must not grow inside this loop, or the reference would dangle.
    Drawing_view_row& row = table[r];
    if (r < first_written) {
      log_info("Drawing View %i gco id %d %s id is %d bpln %d\n", static_cast<int>(r), row[0],
               static_cast<const VIEW*>(slots[row[0]].entity)->name, row[1], row[2]);
      continue;
    }
    const VIEW& view = *static_cast<const VIEW*>(slots[row[0]].entity);
    if (wr_view_catia(block, row[0], row[3], drawing, row[2]) != 0) {
      log_error("Error %d unable to create view number %i\n", g_error_slot, view.number);
      // Drops the failed row and those after it, which have no view yet. A failure at row 4 leaves
      // rows 0 to 3.
      table.resize(r);
      run_error_flag = 1;
      return VIEW_NOT_CREATED;
    }
    log_info("Drawing View %i gco id %d %s id is %d bpln %d\n", static_cast<int>(r), row[0],
             view.name ? view.name : "", view.number, row[2]);
  }
  log_info("View create process found %i views\n", static_cast<int>(table.size()) - 1);
  return 0;
}

// A failed drawing does not stop the pass, and its table is kept, empty or shortened as it may be.
// The result of a later drawing replaces an earlier failure, which then shows only in
// run_error_flag.
int wr_drafting_catia(GCO_block_struct& block, int count, std::vector<Drawing_view_table>& drawings) {
  drawings.clear();
  int result = 0;
  const int limit = count < block.num_ents ? count : block.num_ents;
  for (int i = 0; i < limit; ++i) {
    if (!drawing_passes(block.gco_data[i])) continue;
    Drawing_view_table table;
    result = wr_drawing_catia(i, block, count, table);
    drawings.push_back(std::move(table));
  }
  if (debug_at(4)) log_debug(own_text, "DEBUG put draft complete\n");
  return result;
}
