/*
 * Works on the display part through NX calls: it blanks reference objects, collects written
 * entities into groups by their "SET" value, and switches to a fitted model view. Grouping relies
 * on the NX tags already stored in the slots, so it has to follow the writing of the entities.
 * Problems are mostly logged and the work goes on, so a returned status describes the last call
 * and not the whole run; grouping also raises the shared run error flag.
 */
#include "nx/writer/structure/finish_part.h"

#include <cstring>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int SET_ATTRIBUTE = 11001;

// The name of the slot's first attribute of code 11001, or null.
const char* set_attribute_name(HEntity_definition* slots, int id, int& row) {
  // The row is meaningful only when a name is returned. The name points into the slot's own
  // attribute and is not the caller's to free.
  row = -1;
  if (find_attribute_index(slots, id, SET_ATTRIBUTE, &row) != 0) return nullptr;
  return slots[id].attributes->items[row].name;
}

// A stored tag may belong to another part or to an object that is no longer alive, and such an
// object is kept out of the groups. The type query serves only as a test that NX can still answer
// for the object. A failed query counts as "no".
bool in_display_part(tag_t object) {
  tag_t owner = NULL_TAG;
  if (report_uf_error("UF_OBJ_ask_owning_part", UF_OBJ_ask_owning_part(object, &owner)) != 0) return false;
  if (owner != UF_PART_ask_display_part()) return false;
  int type = 0, subtype = 0;
  if (report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(object, &type, &subtype)) != 0)
    return false;
  return UF_OBJ_ask_status(object) == UF_OBJ_ALIVE;
}

// The text is handed over by the attribute reader and freed here on both paths; the caller gets
// its own copy. A failure sets the run error flag, and the caller passes over the entity.
bool set_value(GCO_block_struct& block, int id, int row, std::string& value) {
  char* text = nullptr;
  int n = 1;
  if (get_attribute_texts(&block, id, row, &n, &text) != 0 || n < 1 || !text) {
    if (text) gco_free(text);
    log_error("Error retrieving SET name for entity %d\n", id);
    run_error_flag = 1;
    return false;
  }
  value = text;
  gco_free(text);
  return true;
}

}  // namespace

int blank_datums_and_sketches() {
  struct Kind {
    int type;
    const char* start;
    const char* done;
  };
  static const Kind kinds[] = {{197, "<FEAT> : Blanking all datum planes\n", "<FEAT> : %d datum planes blanked\n"},
                               {196, "<FEAT> : Blanking all datum axes\n", "<FEAT> : %d datum axes blanked\n"},
                               {134, "<FEAT> : Blanking all sketches\n", "<FEAT> : %d sketches blanked\n"}};
  const tag_t part = UF_PART_ask_display_part();
  int status = 0;
  for (const Kind& k : kinds) {
    log_debug(own_text, k.start);
    int count = 0;
    tag_t object = NULL_TAG;
    // NX steps from the object passed in to the next one, so the search must begin with NULL_TAG
    // for each type, and a NULL_TAG coming back marks its end. A failing call ends only the
    // current type, and its status is replaced by that of the next type.
    while ((status = UF_OBJ_cycle_objs_in_part(part, k.type, &object)) == 0 && object != NULL_TAG) {
      UF_OBJ_set_blank_status(object, UF_OBJ_BLANKED);
      ++count;
    }
    log_debug(k.done, count);
  }
  return status;
}

int create_groups_from_set_attribute(GCO_block_struct& block, int count) {
  HEntity_definition* slots = block.gco_data;
  const tag_t display = UF_PART_ask_display_part();
  char part_name[257] = {};
  UF_PART_ask_part_name(display, part_name);
  log_debug("INFO : Current display part = %d, '%s'\n", static_cast<int>(display), part_name);
  // One mark per slot keeps an entity from joining a second group or starting one after it has
  // been collected. A negative count gives an empty list, and the loop below does not run.
  std::vector<char> grouped(static_cast<std::size_t>(count > 0 ? count : 0), 0);
  int status = 0;
  for (int i = 0; i < count; ++i) {
    if (slots[i].tg_id <= 0 || grouped[static_cast<std::size_t>(i)]) continue;
    int row = -1;
    const char* name = set_attribute_name(slots, i, row);
    if (!name || (std::strcmp(name, "SET") != 0 && std::strcmp(name, "set") != 0)) continue;
    const tag_t first = static_cast<tag_t>(slots[i].tg_id);
    if (!in_display_part(first)) continue;
    std::string group_name;
    if (!set_value(block, i, row, group_name)) continue;
    log_debug("INFO : gco_data[%d] tg_id=%d, has attr SET name '%s'\n", i, slots[i].tg_id, group_name.c_str());
    // The first entity found with a value opens the group and only later slots are searched, as
    // earlier ones have already had their turn. If no other entity matches, a group of one is
    // still created.
    std::vector<tag_t> members = {first};
    grouped[static_cast<std::size_t>(i)] = 1;
    for (int j = i + 1; j < count; ++j) {
      if (slots[j].tg_id <= 0 || grouped[static_cast<std::size_t>(j)]) continue;
      int other_row = -1;
      const char* other = set_attribute_name(slots, j, other_row);
      if (!other || std::strcmp(other, "SET") != 0) continue;
      const tag_t object = static_cast<tag_t>(slots[j].tg_id);
      log_debug("INFO : Processing gco id %d, tg_id = %d, type = %d\n", j, slots[j].tg_id,
                slots[j].header ? slots[j].header->entity_type : 0);
      if (!in_display_part(object)) continue;
      std::string value;
      // Values are compared as stored, trailing blanks included, so "A" and "A " form two groups
      // although both are then given the name "A".
      if (!set_value(block, j, other_row, value) || value != group_name) continue;
      members.push_back(object);
      grouped[static_cast<std::size_t>(j)] = 1;
      log_debug("INFO : gco_data[%d] tg_id=%d, has attr SET name '%s'\n", j, slots[j].tg_id, value.c_str());
    }
    tag_t group = NULL_TAG;
    status = UF_GROUP_create_group(members.data(), static_cast<int>(members.size()), &group);
    // The members stay marked after a failure, so they are not tried again under a later slot. The
    // loop goes on with the next value.
    if (status != 0) {
      log_error("Error %d creating UG Group from SET name %s\n", status, group_name.c_str());
      log_error("%s\n", uf_fail_text(status).c_str());
      run_error_flag = 1;
      continue;
    }
    std::string cleaned = group_name;
    strip_trailing_blanks(cleaned);
    // A value of blanks alone leaves nothing to set, and the group then stays unnamed.
    if (!cleaned.empty()) {
      status = UF_OBJ_set_name(group, cleaned.c_str());
      if (status != 0) {
        log_error("Error %d Naming UG Group from SET name %s\n", status, group_name.c_str());
        run_error_flag = 1;
      }
    }
    log_write("UG group %s tag %d successfully created (%d ents)\n", group_name.c_str(), static_cast<int>(group),
              static_cast<int>(members.size()));
  }
  return status;
}

int update_out_of_date_drawings(tag_t part) {
  int count = 0;
  tag_t* drawings = nullptr;
  const int status = report_uf_error("UF_DRAW_ask_drawings", UF_PART_ask_drawings(part, &count, &drawings));
  // Only the count is used, so the list is released at once, ahead of both returns.
  UF_free(drawings);
  if (nx_write.debug) log_info("<INFO> - ndraw = %d\n", count);
  if (status != 0 || count == 0) return -1;
  // The layer's drawings hold no out-of-date views.
  return 0;
}

int set_default_model_view(const char* view_name) {
  // The preset 1 is the modelling state: if the query fails without filling it in, no switch is
  // attempted. State 2 is left first, because the view calls below are meant for the modelling
  // display.
  int state = 1;
  report_uf_error("UF_DRAW_ask_display_state", UF_DRAW_ask_display_state(&state));
  if (nx_write.debug) {
    log_debug("<INFO> - State = %d\n", state);
    log_debug("Current state before part save = %d\n", state);
  }
  int status = 0;
  if (state == 2 && (status = UF_DRAW_set_display_state(1)) != 0)
    log_error("Error %d from UF_DRAW_set_display_state, setting modeling state\n", status);
  // The layout and work view names are read for the debug log only; the steps below do not depend
  // on them.
  char layout[31] = {}, work[31] = {};
  if ((status = uc6466(layout, work)) != 0) log_error("Error %d from uc6466\n", status);
  if (nx_write.debug) log_debug("<INFO> - layout_name = '%s', work_name = '%s'\n", layout, work);
  if ((status = uc6449(view_name)) != 0) log_error("Error %d from uc6449, setting view to '%s'\n", status, view_name);
  // Fitting comes after the view has been placed, since it acts on the view by name. The earlier
  // steps log their failures without stopping, so the value returned is that of this call alone.
  if ((status = uc6432(view_name, 1)) != 0) log_error("Error %d from uc6432, setting auto max/min view\n", status);
  return status;
}
