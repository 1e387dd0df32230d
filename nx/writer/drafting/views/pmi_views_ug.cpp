/*
 * Gives the VIEW_3D entities of a part or a DETAIL their NX model views and erases from those
 * views what should not show in them. Both entry points first collect the same Pmi_scope and
 * return 0 at once when it holds no view. build_pmi_view_list makes the missing views before its
 * dimension pass, so that a dimension can also be erased from views none of its rows name.
 * set_pmi_view_layers_ug works for the whole part on the tags in tg_id and skips a view without
 * one, so the build step has to come first. A failed erasure is logged and the pass goes on.
 */
#include "nx/writer/drafting/views/pmi_views_ug.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "nx/writer/drafting/views/model_views_ug.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/work_view_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// A slot without a header gives 0, so callers can compare types without a null test of their own.
int type_of(const HEntity_definition& s) { return s.header ? gco_dispatch_type(s.header->entity_type) : 0; }

// The range tests come first because they guard the access to gco_data. num_ents is an exclusive
// bound and id 0 is not an entity: with num_ents 10, only ids 1 to 9 can be live.
bool live(const GCO_block_struct& block, int id) {
  return id > 0 && id < block.num_ents && block.gco_data[id].he_id >= 0 && block.gco_data[id].header;
}

// The entities the pass looks at: the whole part's of usage 'n', or the
// DETAIL's members.
struct Pmi_scope {
  // Gco ids in the order they were met, not NX tags; a listed entity may still have no NX object.
  std::vector<int> views, dimensions;
};

// Gathers candidate ids first and sorts them by type afterwards, so both kinds of scope share one
// filter. An id that is not a live DETAIL leaves the scope empty with result 0, which the callers
// treat as nothing to do.
int pmi_scope(GCO_block_struct& block, int detail, Pmi_scope& scope) {
  try {
    std::vector<int> ids;
    if (detail == 0) {
      ids.reserve(static_cast<std::size_t>(std::max(block.num_ents, 0)));
      for (int id = 1; id < block.num_ents; ++id)
        if (live(block, id) && block.gco_data[id].header->usage == 'n') ids.push_back(id);
    } else if (live(block, detail) && type_of(block.gco_data[detail]) == GCO_DETAIL && block.gco_data[detail].entity) {
      const DETAIL& d = *static_cast<const DETAIL*>(block.gco_data[detail].entity);
      // Members are taken whatever their usage; the 'n' test applies to the whole part only.
      if (d.member_ids && d.num_ents > 0) ids.assign(d.member_ids, d.member_ids + d.num_ents);
    }
    for (int id : ids) {
      // The ids of a DETAIL come straight from its record and may point at a dead or out-of-range
      // slot, so they are tested before use.
      if (!live(block, id)) continue;
      const int type = type_of(block.gco_data[id]);
      // A view needs its record because the name is read from it later. A dimension is listed
      // without one, since only its slot, tag and attributes are used.
      if (type == GCO_VIEW_3D && block.gco_data[id].entity) scope.views.push_back(id);
      if (type == GCO_DIMENSION2) scope.dimensions.push_back(id);
    }
  } catch (const std::bad_alloc&) {
    log_error("Error in allocation of view list for view dependent pmi\n");
    run_error_flag = 1;
    return -1;
  }
  return 0;
}

std::string view_name(tag_t view) { return ask_ug_name(view); }

// uc6400 of the dimension from the model view, its failure told.
void erase_dimension(const GCO_block_struct& block, bool whole, int id, tag_t view, bool new_view) {
  // uc6400 addresses the view by name, so the tag is turned into a name first.
  const std::string name = view_name(view);
  const tag_t object = static_cast<tag_t>(block.gco_data[id].tg_id);
  if (whole)
    log_info(new_view ? "Blank %d (he_id %d) gco_id %d (type %d) from new view %s)\n"
                      : "Blank %d (he_id %d) gco_id %d (type %d) from view %s)\n",
             static_cast<int>(object), block.gco_data[id].he_id, id, block.gco_data[id].header->entity_type, name.c_str());
  else
    log_info(new_view ? "Blank %d from new view %s\n" : "Blank %d from view %s\n", static_cast<int>(object), name.c_str());
  // A failure is only reported: the caller gets no status and carries on with the next view or
  // dimension.
  const int status = uc6400(name.c_str(), object);
  if (status == 0) return;
  log_error("Error %d erasing dimension %d from view %s\n", status, id, name.c_str());
  if (status == 1) log_info("View does not exist\n");
  if (status == 2) log_info("Invalid character in view name\n");
  if (status == 3) {
    log_info("Invalid object type  ");
    int type = 0, subtype = 0;
    if (UF_OBJ_ask_type_and_subtype(object, &type, &subtype) == 0)
      log_info(":ptype %d, stype %d\n", type, subtype);
    else
      log_info(": type not available\n");
  }
}

// The model view of the VIEW_3D, made now when it has none: its tag (0
// when none could be had) and whether it is new.
tag_t model_view_of(GCO_block_struct& block, int id, bool& made) {
  made = false;
  int created = 0;
  // Both -1 and 0 become NULL_TAG, so callers have a single value to test. made stays false in
  // that case.
  const int tag = create_dummy_view(block, id, created);
  if (tag <= 0) return NULL_TAG;
  made = created == 1;
  return static_cast<tag_t>(tag);
}

// Each dimension visible only in the model views its rows name.
void dimension_pass(GCO_block_struct& block, bool whole, const Pmi_scope& scope) {
  // Dimensions whose erasures are finished. They were compared only with the views existing at the
  // time, so a view made later has to be cleared of them separately.
  std::vector<int> handled;
  for (int d : scope.dimensions) {
    // Without an NX object there is nothing to erase, and the views named by its rows are not made
    // on its account.
    if (block.gco_data[d].tg_id <= 0) continue;
    std::vector<tag_t> shown;
    const ATTRIBUTES* a = block.gco_data[d].attributes;
    for (int i = 0; a && i < a->count; ++i) {
      const ATTRIBUTE_ITEM& row = a->items[i];
      if (row.code != 30301 || row.nvalues < 1 || !row.values) continue;
      const int view = row.values[0].i;
      if (!live(block, view) || type_of(block.gco_data[view]) != GCO_VIEW_3D || !block.gco_data[view].entity) continue;
      bool made = false;
      const tag_t tag = model_view_of(block, view, made);
      if (tag == NULL_TAG) continue;
      // The current dimension is not yet in handled, so it stays visible in the view it has just
      // caused to be made.
      if (made)
        for (int earlier : handled) erase_dimension(block, whole, earlier, tag, true);
      shown.push_back(tag);
    }
    // What remains is erased from each view of the scope that has a tag and is not in shown. With
    // views A, B and C and rows naming only B, the dimension is erased from A and C; with no
    // usable row it is erased from all three.
    for (int view : scope.views) {
      const int tag = block.gco_data[view].tg_id;
      if (tag <= 0 || std::find(shown.begin(), shown.end(), static_cast<tag_t>(tag)) != shown.end()) continue;
      erase_dimension(block, whole, d, static_cast<tag_t>(tag), false);
    }
    handled.push_back(d);
  }
}

// The layer mask, the erasures and (debug) the visible objects of one
// model view of the whole part.
int model_view_layers(GCO_block_struct& block, int id) {
  const tag_t view = static_cast<tag_t>(block.gco_data[id].tg_id);
  const std::string name = view_name(view);
  tag_t work = NULL_TAG;
  const int asked = UF_VIEW_ask_work_view(&work);
  // The view is made the work view unless it already is. If the work view cannot be asked, status
  // becomes -1 and uc6449 is passed over for set_work_view, which also serves as the fallback when
  // uc6449 fails.
  if (!name.empty() && (asked != 0 || work != view)) {
    const int status = asked == 0 ? uc6449(name.c_str()) : -1;
    if (status > 0) log_debug("Error %d from uc6449 (changing work view)\n", status);
    if (status != 0) set_work_view(view, name.c_str());
  }
  std::vector<int> layers;
  try {
    layers = view_3d_layer_list(block, id);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // Zero-filled, so a list shorter than the array leaves the remaining layers at 0: values 1, 0, 1
  // set the first three flags and the other 253 stay 0. A longer list is cut at the array's size.
  int flags[UF_LAYER_MAX_LAYER] = {};
  if (!layers.empty()) {
    std::copy_n(layers.begin(), std::min<std::size_t>(layers.size(), UF_LAYER_MAX_LAYER), flags);
    if (const int status = uc6447(name.c_str(), 2, flags))
      log_debug("Error %d setting laymask vis on view '%s'\n", status, name.c_str());
    else
      log_debug("laymask vis set OK on view '%s'\n", name.c_str());
  } else {
    std::fill_n(flags, UF_LAYER_MAX_LAYER, 1);
    if (const int status = uc6447(name.c_str(), 1, flags))
      log_debug("Error %d setting GLOBAL laymask vis on view '%s'\n", status, name.c_str());
    else
      log_debug("GLOBAL laymask vis set OK on view '%s'\n", name.c_str());
  }
  const ATTRIBUTES* a = block.gco_data[id].attributes;
  for (int i = 0; a && i < a->count; ++i) {
    const ATTRIBUTE_ITEM& row = a->items[i];
    if (row.code != 1 || row.nvalues < 2 || !row.values) continue;
    // The first value is an exclusive upper bound for the ids, limited to the block: 50 with
    // num_ents 30 tests ids 1 to 29.
    const int bits = row.values[0].i;
    for (int e = 1; e < std::min(bits, block.num_ents); ++e) {
      const HEntity_definition& s = block.gco_data[e];
      // Views and drawings are no members of a model view to erase (a
      // read gives a drawing as erased in the model views).
      if (!live(block, e) || s.header->usage != 'n' || s.tg_id <= 0 || type_of(s) == GCO_VIEW_3D ||
          type_of(s) == GCO_VIEW || type_of(s) == GCO_DRAWING || !is_ent_erased_in_view(a, e))
        continue;
      const tag_t object = static_cast<tag_t>(s.tg_id);
      log_info("Blank gco id %d (tag %d), type %d from view %s\n", e, s.tg_id, s.header->entity_type, name.c_str());
      const int status = uc6400(name.c_str(), object);
      if (status == 0) continue;
      int type = -1, subtype = -1;
      // The types are for the message below and for the component test; -1 marks them as unknown
      // after a failed query.
      if (UF_OBJ_ask_type_and_subtype(object, &type, &subtype) != 0) type = subtype = -1;
      // A DITTO that is an NX component gets hide_component when uc6400 refuses it. The error is
      // still logged, and the function's result stays 0.
      if (type_of(s) == GCO_DITTO && type == UF_component_type) hide_component(object);
      log_error("ERROR %d erasing gco ent %d (tag %d, he_id = %d), type %d (%d %d) from view '%s'\n", status, e,
                s.tg_id, s.he_id, s.header->entity_type, type, subtype, name.c_str());
    }
  }
  return 0;
}

void list_visible_objects(int id, tag_t view) {
  const std::string name = view_name(view);
  log_info("INFO : START Cycling VISIBLE object in view %d (%s)\n", id, name.c_str());
  // NULL_TAG starts the cycle, and each call takes the previous object to find the next. NULL_TAG
  // coming back ends the list; an error ends it too, or the loop would not stop.
  tag_t object = NULL_TAG;
  for (int n = 1;; ++n) {
    if (report_uf_error("UF_VIEW_cycle_objects (Visible)", UF_VIEW_cycle_objects(view, UF_VIEW_VISIBLE_OBJECTS, &object)) != 0 ||
        object == NULL_TAG)
      break;
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(object, &type, &subtype);
    log_debug("   View %d visible : object %d : %d,%d", id, n, type, subtype);
  }
}

}  // namespace

int build_pmi_view_list(GCO_block_struct& block, int detail) {
  Pmi_scope scope;
  if (pmi_scope(block, detail, scope) != 0) return -1;
  if (scope.views.empty()) return 0;
  for (int id : scope.views) {
    // A view that already has a tag is left as it is, so running this again does not make it
    // twice.
    if (block.gco_data[id].tg_id > 0) continue;
    int created = 0;
    if (create_dummy_view(block, id, created) > 0)
      log_info("INFO : 3D View '%s' created\n", static_cast<const VIEW_3D*>(block.gco_data[id].entity)->name);
  }
  dimension_pass(block, detail == 0, scope);
  return 0;
}

int set_pmi_view_layers_ug(GCO_block_struct& block, int detail) {
  Pmi_scope scope;
  if (pmi_scope(block, detail, scope) != 0) return -1;
  if (scope.views.empty()) return 0;
  // For a DETAIL only the dimensions are treated; the layer masks and the code-1 erasures belong
  // to the whole part. The false argument changes nothing but the wording of the log.
  if (detail != 0) {
    dimension_pass(block, false, scope);
    return 0;
  }
  int last = 0;
  for (int id : scope.views) {
    // Views without attributes are passed over entirely, so they do not get the all-layers mask
    // either.
    if (block.gco_data[id].tg_id <= 0 || !block.gco_data[id].attributes) continue;
    if (model_view_layers(block, id) != 0) return -1;
    // Remembers the last view treated, the only one whose visible objects are listed in debug
    // mode.
    last = id;
  }
  if (last && progress_switches.debug) list_visible_objects(last, static_cast<tag_t>(block.gco_data[last].tg_id));
  return 0;
}
