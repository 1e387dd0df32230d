// Which entities each 3D view shows: states, dimension pairs and masks.
#include "nx/read/leg/view_visibility.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "nx/read/leg/model_views.h"
#include "nx/read/leg/read_driver.h"
#include "nx/read/pmi/records/view_vis_attrs.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_assem_queries.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_undo.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

// Works out which slots of a block each VIEW_3D shows, and stores it as per-entity view states,
// dimension and view pairs, and a bit mask on the view. read_views_of_part makes the views and has
// read_view_visible_pmi record what NX lists as visible. process_3d_view_dep_ents then stores
// hidden states and ends each view with build_view_vis_bitmask, which reads the states and pairs,
// so those must be in place first. Component parts get their masks at once; the input part's wait
// for finish_3d_view_masks. NX tags are matched to slots through he_id, or for DITTOs also through
// the negated tg_id.
tag_t nx_views_input_part = NULL_TAG;

namespace {

constexpr int VIEW_VISIBLE_PMI_CODE = 30301;

// A part occurrence: type 63, subtype 1 in NX; our layer answers subtype 0
// for its part occurrences, which are all its objects of type 63.
bool is_part_occurrence(int type, int subtype) { return type == 63 && (subtype == 1 || subtype == 0); }

// The id is not range-checked here: callers test it first, as process_3d_view_dep_ents does with
// detail_id.
int slot_type(const GCO_block_struct* block, int id) {
  return gco_slot_type(&block->gco_data[id]);
}

// Compares just the first value of an item, but goes on past items of the same code, since an
// entity holds one item per partner: a dimension paired with views 12 and 15 has two items of code
// 30301, and either id is found.
bool holds_int(HEntity_definition* slots, int id, int code, int value) {
  const ATTRIBUTES* a = slots[id].attributes;
  for (int k = 0; a && a->items && k < a->count; ++k)
    if (a->items[k].code == code && a->items[k].nvalues >= 1 && a->items[k].values && a->items[k].values[0].i == value)
      return true;
  return false;
}

// Separates "no pair recorded at all" from "paired, but not with this view". holds_int answers
// false to both, while the mask treats them differently.
bool has_code(HEntity_definition* slots, int id, int code) {
  const ATTRIBUTES* a = slots[id].attributes;
  for (int k = 0; a && a->items && k < a->count; ++k)
    if (a->items[k].code == code) return true;
  return false;
}

// "view_visible_pmi" both ways, each only once.
void pair_dimension(GCO_block_struct* block, int dimension, int view_id) {
  // Each side is tested on its own, so a pair of which one half exists is completed and a second
  // call adds nothing.
  if (!holds_int(block->gco_data, dimension, VIEW_VISIBLE_PMI_CODE, view_id))
    add_int_attribute(block, dimension, VIEW_VISIBLE_PMI_CODE, "view_visible_pmi", view_id);
  if (!holds_int(block->gco_data, view_id, VIEW_VISIBLE_PMI_CODE, dimension))
    add_int_attribute(block, view_id, VIEW_VISIBLE_PMI_CODE, "view_visible_pmi", dimension);
}

// The list must be in ascending order, or the binary search can miss tags that are there. Zero and
// negative values are refused before the cast, which would turn a negative int into a large
// unsigned tag.
bool listed(const std::vector<tag_t>& sorted, int tag) {
  return tag > 0 && std::binary_search(sorted.begin(), sorted.end(), static_cast<tag_t>(tag));
}

// The view's name (empty when NX gives none).
std::string view_name_of(tag_t view, const char* call) {
  // The buffer has one place more than the longest name and starts zeroed, so it is a terminated
  // string even if nothing is written to it.
  char name[UF_OBJ_NAME_LEN + 1] = {};
  if (report_uf_error(call, UF_OBJ_ask_name(view, name)) != 0) return std::string();
  return name;
}

// The slots of the block by source id (DITTOs also by part occurrence).
struct Slot_index {
  // Several slots may carry the same source id, so all of them are kept and find() chooses among
  // them by type.
  std::unordered_multimap<int, int> by_source;
  // The key is the positive occurrence tag: a DITTO with tg_id -5012 is stored under 5012. If two
  // DITTOs share an occurrence, emplace keeps the one of the lower slot.
  std::unordered_map<int, int> ditto_by_occurrence;
  // A snapshot of slots from .. n - 1: a slot added afterwards is not found. Slots without a
  // header are left out.
  Slot_index(const GCO_block_struct* block, int from, int n) {
    for (int g = from; g < n; ++g) {
      if (!block->gco_data[g].header) continue;
      by_source.emplace(block->gco_data[g].he_id, g);
      if (slot_type(block, g) == GCO_DITTO && block->gco_data[g].tg_id < 0)
        ditto_by_occurrence.emplace(-block->gco_data[g].tg_id, g);
    }
  }
  // The order within equal_range is unspecified, so the lowest matching slot is taken to make the
  // result repeatable; -1 when no slot has both the tag and the type.
  int find(const GCO_block_struct* block, int tag, int type) const {
    auto range = by_source.equal_range(tag);
    int best = -1;
    for (auto it = range.first; it != range.second; ++it)
      if (slot_type(block, it->second) == type && (best < 0 || it->second < best)) best = it->second;
    return best;
  }
};

// Sets the bit of slot j and of what depends on it. A DITTO hands the mask and the layer table on
// to add_ditto_view_vis; an edge also turns on its curve, whose own state and layer are not asked
// here. The caller has already decided that j is shown.
void enable_ent_in_view(GCO_block_struct* block, int j, int view_id, const char* name, unsigned char* mask, int n,
                        const std::vector<int>& table) {
  HEntity_definition* slots = block->gco_data;
  const int type = slot_type(block, j);
  log_debug("INFO : gco id %d (type %d) is ", j, type);
  log_debug("visible in view (%d) '%s'\n", view_id, name);
  log_debug("GCO id %d GCO type %d\n", j, type);
  set_view_mask_bit(mask, n, j);
  log_debug("GCO id %d (type %d) enabled in view %s \n", j, type, name);
  if (type == GCO_DITTO) {
    add_ditto_view_vis(slots, static_cast<tag_t>(slots[view_id].he_id), j, view_id, name, mask, table.data(),
                       static_cast<int>(table.size()), n);
  } else if (type == GCO_EDGE && slots[j].entity) {
    const int curve = static_cast<const EDGE*>(slots[j].entity)->curvid;
    // The mask holds n bits, so a curve id outside 0 .. n - 1 has no bit to set.
    if (curve >= 0 && curve < n) {
      set_view_mask_bit(mask, n, curve);
      if (run_settings.nx_reader.rddim_diags)
        log_debug("UG curve entity GCO id %d (for edge %d) GCO id %d enabled in view %s \n", curve, j, curve, name);
    }
  }
}

}  // namespace

bool is_view_object_type(int type, int subtype) {
  switch (type) {
    case 2: case 3: case 5: case 6: case 7: case 9: case 22: case 25: case 26: case 45: case 46: case 139:
    case 144: case 151: case 158: case 164: case 165: case 197: case 205: case 251:
      return true;
    case 63: return is_part_occurrence(type, subtype);
    case 70: return subtype == 0;
    default: return false;
  }
}

// Narrower than is_view_object_type: types such as 7, 22 or 45 are listed as visible but give -1
// here, so read_view_visible_pmi stores no state for them.
int nx_type_to_gco_type(int type) {
  switch (type) {
    case 2: return GCO_POINT;
    case 3: return GCO_STRING;
    case 5: case 6: return GCO_CONIC;
    case 9: return GCO_PCURVE;
    case 25: case 26: case 151: case 158: return GCO_DIMENSION2;
    case 46: case 197: return GCO_PLANE;
    case 63: return GCO_DITTO;
    case 70: return GCO_BREPSOL;
    default: return -1;
  }
}

// The list comes back unsorted and may repeat a tag; callers that search it sort it first.
// Exceptions are caught inside, so after one the list holds what was gathered up to then and the
// result is still 0.
int list_vis_objects_in_view(tag_t view, const char* name, std::vector<tag_t>* objects) {
  objects->clear();
  const char* view_name = name ? name : "";
  UF_UNDO_mark_id_t mark = 0;
  // The mark must be set before the layout and the view are touched, because the rollback at the
  // end undoes what follows it. If it cannot be set, the rollback is skipped.
  const bool marked = UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark) == 0;
  try {
    NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
    tag_t work = NULL_TAG;
    report_uf_error("UF_VIEW_ask_work_view", UF_VIEW_ask_work_view(&work));
    char work_name[UF_OBJ_NAME_LEN + 1] = {};
    if (work != NULL_TAG) UF_OBJ_ask_name(work, work_name);
    log_debug("INFO : Current work view (Tag %d) is '%s'\n", static_cast<int>(view), work_name);
    // A view is only swapped into the layout when it is not the work view already; it takes the
    // place of the present work view.
    if (part && work != view) {
      NXOpen::ModelingView* target = part->ModelingViews()->FindObject(view_name);
      NXOpen::Layout* layout = part->Layouts()->Current();
      if (target && layout) {
        char layout_name[31] = {}, current[31] = {};
        if (uc6466(layout_name, current) == 0) log_debug("INFO : Current View Layout '%s'\n", layout_name);
        layout->ReplaceView(part->ModelingViews()->WorkView(), target, false);
        log_debug("INFO : New work view (Tag %d) is '%s'\n", static_cast<int>(target->Tag()), view_name);
      }
    }
    // Fitting brings the view's content inside its window before NX is asked what is visible.
    // Clipped objects come back in an array of their own, which is freed but not read.
    if (part && part->ModelingViews()->WorkView()) part->ModelingViews()->WorkView()->Fit();
    int n_visible = 0, n_clipped = 0;
    tag_t* visible = nullptr;
    tag_t* clipped = nullptr;
    report_uf_error("UF_VIEW_ask_visible_objects",
                    UF_VIEW_ask_visible_objects(view, &n_visible, &visible, &n_clipped, &clipped));
    // NX allocates both arrays and the caller must release them with UF_free. The holders do so on
    // every way out, a thrown exception included.
    std::unique_ptr<tag_t, void (*)(tag_t*)> hold_visible(visible, [](tag_t* t) { UF_free(t); });
    std::unique_ptr<tag_t, void (*)(tag_t*)> hold_clipped(clipped, [](tag_t* t) { UF_free(t); });
    log_debug("INFO : there are %d visible objets in view '%s'\n", n_visible, view_name);
    for (int k = 0; k < n_visible && visible; ++k) {
      int type = 0, subtype = 0;
      if (UF_OBJ_ask_type_and_subtype(visible[k], &type, &subtype) != 0 || !is_view_object_type(type, subtype))
        continue;
      objects->push_back(visible[k]);
      // A body occurrence has type 70 and would never match a DITTO, so the part occurrence owning
      // it is listed too. Two visible bodies of one component add its tag twice.
      if (type == UF_solid_type && UF_ASSEM_is_occurrence(visible[k])) {
        const tag_t component = UF_ASSEM_ask_parent_component(visible[k]);
        if (component != NULL_TAG) {
          objects->push_back(component);
          log_debug("     : is a Body Occurrence - component owner tag %d, inst_tag = %d\n", static_cast<int>(component),
                    static_cast<int>(UF_ASSEM_ask_inst_of_part_occ(component)));
        }
      }
    }
    log_debug("INFO : START Cycling VIEW Dependent objects in view %d (%s)\n", static_cast<int>(view), view_name);
    // The cycle starts from NULL_TAG and continues from the object passed back in. Besides an
    // error and NULL_TAG, it ends when the same object comes twice running, which would otherwise
    // loop forever.
    tag_t object = NULL_TAG, previous = NULL_TAG;
    for (bool first = true;; first = false) {
      const int status = UF_VIEW_cycle_objects(view, UF_VIEW_DEPENDENT_OBJECTS, &object);
      report_uf_error(first ? "UF_VIEW_cycle_objects (Dependent)" : "UF_VIEW_cycle_objects (dependent)", status);
      if (status != 0 || object == NULL_TAG || object == previous) break;
      previous = object;
      int type = 0, subtype = 0;
      if (UF_OBJ_ask_type_and_subtype(object, &type, &subtype) != 0) continue;
      log_info("   View %d dependent : object %d : %d,%d", static_cast<int>(view), static_cast<int>(object), type,
               subtype);
      log_info("\n");
      if (is_view_object_type(type, subtype)) objects->push_back(object);
    }
    log_debug("INFO : END Cycling VIEW DEPENDENT object in view %d (%s)\n", static_cast<int>(view), view_name);
  } catch (const NXOpen::NXException& e) {
    std::printf("ERROR : Exception thown in 'list_vis_objects_in_view' for view tag %d Message : %s Code : %d\n",
                static_cast<int>(view), e.what(), e.ErrorCode());
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for View Tag %d\n", static_cast<int>(view));
  }
  // The fit was for the listing: the view goes back as it was.
  if (marked) {
    // Neither catch block returns, so the view is also put back after an exception.
    UF_UNDO_undo_to_mark(mark, nullptr);
    UF_UNDO_delete_mark(mark, nullptr);
  }
  return 0;
}

void list_vis_bodies_in_view(const std::vector<tag_t>& objects, std::vector<tag_t>* bodies) {
  bodies->clear();
  for (const tag_t t : objects) {
    int type = 0, subtype = 0;
    if (UF_OBJ_ask_type_and_subtype(t, &type, &subtype) != 0 || type != UF_solid_type ||
        subtype != UF_solid_body_subtype)
      continue;
    // Occurrences are replaced by their prototypes so that the tags can be compared with the he_id
    // of BREPSOL slots. Occurrences 901 and 902 of body 300 give 300 twice, which does not disturb
    // the search.
    bodies->push_back(UF_ASSEM_is_occurrence(t) ? UF_ASSEM_ask_prototype_of_occ(t) : t);
  }
  std::sort(bodies->begin(), bodies->end());
}

// Decides each slot in a fixed order: a stored state for this view wins, then a dimension's pairs
// or layer, then the list of visible tags, which must be sorted. Whatever the source, the layer
// table has the last word.
int build_view_vis_bitmask(GCO_block_struct* block, int n, int view_id, const char* name,
                           const std::vector<tag_t>& visible) {
  HEntity_definition* slots = block->gco_data;
  const char* view_name = name ? name : "";
  std::vector<int> table;
  const ATTRIBUTE_ITEM* layers = first_attribute_item(slots, view_id, VIEW_3D_LAYMASK_CODE);
  // Taken from the presence of the item, before the default table is filled in. An item without
  // values thus still turns the layer rule on, with all 256 layers showing.
  const bool layer_rule = layers != nullptr;
  if (layers && layers->values && layers->nvalues > 0)
    for (int k = 0; k < layers->nvalues; ++k) table.push_back(layers->values[k].i);
  if (table.empty()) table.assign(256, 1);
  std::vector<unsigned char> mask = new_view_mask(n);
  log_read("\n");
  log_read(" Processing Visible Objects in View %s based on entity AND layer visibility\n", view_name);
  log_debug("All objects listed below are VISIBLE in this view\n");
  log_read("\n");
  const int size = static_cast<int>(table.size());
  for (int j = 0; j < n; ++j) {
    const ENTITY_HEADER* h = slots[j].header;
    // Only model entities flagged visible can get a bit from this loop, and below only standalone
    // ones (usage 'n') or DITTOs with usage 'g'. Members of other entities are skipped.
    if (!h || h->realm != 'm' || h->visible != 'y') continue;
    const int type = slot_type(block, j);
    if (type == GCO_VIEW_3D || type == 0) continue;
    if (!(h->usage == 'n' || (type == GCO_DITTO && h->usage == 'g'))) continue;
    // A negative answer means that no state settles the matter and the next rules are tried; 0
    // hides the entity and a positive value shows it.
    int shown = obj_3d_view_vis_rule(slots, j, view_id);
    if (shown < 0 && type == GCO_DIMENSION2) {
      // Once a dimension has any pair, the pairs alone decide: one paired only with view 12 stays
      // off in view 15, whatever its layer.
      if (has_code(slots, j, VIEW_VISIBLE_PMI_CODE)) {
        shown = holds_int(slots, j, VIEW_VISIBLE_PMI_CODE, view_id) ? 1 : 0;
      } else {
        shown = 0;
        const int layer = h->layer_number;
        if (layer_rule && layer >= 1 && layer <= size && table[layer - 1] == 1) {
          pair_dimension(block, j, view_id);
          // pair_dimension works through the block, so the slot pointer is fetched again rather
          // than trusted to be unchanged.
          slots = block->gco_data;
          shown = 1;
        }
      }
    }
    // A DITTO may be listed under its own tag or under its occurrence: with tg_id -5012 it counts
    // as shown when 5012 is in the list.
    if (shown < 0)
      shown = listed(visible, slots[j].he_id) || (type == GCO_DITTO && slots[j].tg_id <= -1 && listed(visible, -slots[j].tg_id))
                  ? 1
                  : 0;
    if (!shown) continue;
    const int layer = slots[j].header->layer_number;
    // Layers count from 1, so layer 5 reads table[4]. With 256 entries, layers 0 and 257 are out
    // of range and leave the bit off, even for an entity whose state says shown.
    if (layer < 1 || layer > size || table[layer - 1] != 1) continue;
    enable_ent_in_view(block, j, view_id, view_name, mask.data(), n, table);
  }
  // Two values go in: the number of bits n, then the mask itself. print_view_vis_bitmask reads
  // them back in that order.
  ATTRIBUTES* record =
      create_attributes(1900, 1, VIEW_VIS_BITMASK_CODE, 'k', "VIEW ENT VIS BITMASK", 'i', 2, n, mask.data());
  if (!record) {
    log_error("Error creating view attribute ENTITY VISIBILITY DATA\n");
    return 0;
  }
  // One mask per view: a later one replaces the earlier.
  ATTRIBUTES*& held = block->gco_data[view_id].attributes;
  if (held) modify_attributes(&held, 'g', VIEW_VIS_BITMASK_CODE);
  // Tested again because the removal above may have left no list: an empty one is started with
  // '=', an existing one is extended with 'c'.
  if (!held)
    modify_attributes(&held, '=', &record);
  else
    modify_attributes(&held, 'c', &record);
  free_attributes(&record);
  return 0;
}

// *num_ents grows when a view has to be made, and the caller must carry it over to
// block->num_ents, which is not updated here.
int read_view_visible_pmi(tag_t part, GCO_block_struct* block, int first, int* num_ents) {
  std::vector<std::pair<int, int>> dimensions;  // (tag, gco id)
  for (int g = first; g < *num_ents; ++g)
    if (slot_type(block, g) == GCO_DIMENSION2 && block->gco_data[g].he_id > 0)
      dimensions.emplace_back(block->gco_data[g].he_id, g);
  log_debug("INFO : There are %d dimensions to check for view visibility\n", static_cast<int>(dimensions.size()));
  // Sorted by tag, then by gco id, as the lower_bound in the view loop requires.
  std::sort(dimensions.begin(), dimensions.end());
  // The views are collected first, so the cycle over the part is finished before the loop below
  // changes work views and rolls back undo marks.
  std::vector<std::pair<tag_t, std::string>> views;
  tag_t view = NULL_TAG;
  for (bool first_call = true;; first_call = false) {
    const int status = UF_OBJ_cycle_objs_in_part(part, UF_view_type, &view);
    report_uf_error(first_call ? "UF_OBJ_cycle_objs_in_part (view type)" : "UF_OBJ_cycle_objs_in_part (visible )",
                    status);
    if (status != 0 || view == NULL_TAG) break;
    const std::string name = view_name_of(view, "UF_OBJ_ask_name (for view)");
    if (!name.empty()) views.emplace_back(view, name);
  }
  for (const auto& [v, name] : views) {
    if (run_settings.nx_reader.ignore_std_views && is_standard_view(v, name.c_str(), 1)) continue;
    int type = 0, subtype = 0;
    UF_VIEW_ask_type(v, &type, &subtype);
    if (type != UF_VIEW_MODEL_TYPE) {
      log_info("INFO : View %d name %s is not model type (type %d)\n", static_cast<int>(v), name.c_str(), type);
      continue;
    }
    log_info("INFO : 3D View %d name %s, subtype %d\n", static_cast<int>(v), name.c_str(), subtype);
    int view_id = -1;
    // A VIEW_3D already made from this view is reused; only without one is a new slot created.
    // view_id can still be negative afterwards, and is tested again before each use.
    for (int g = first; g < *num_ents && view_id < 0; ++g)
      if (slot_type(block, g) == GCO_VIEW_3D && block->gco_data[g].he_id == static_cast<int>(v)) view_id = g;
    if (view_id < 0) view_id = RD_view_3d_UG(v, name.c_str(), block, num_ents);
    switch_work_view(v, name.c_str(), "Error %d from uc6449 (changing work view)\n");
    std::vector<tag_t> objects;
    list_vis_objects_in_view(v, name.c_str(), &objects);
    // Built after the view's slot exists. A VIEW_3D made later in the loop may be missing from it,
    // but no visible type maps to GCO_VIEW_3D, so it is never looked up.
    const Slot_index index(block, first, *num_ents);
    for (const tag_t object : objects) {
      int otype = 0, osub = 0;
      UF_OBJ_ask_type_and_subtype(object, &otype, &osub);
      log_debug("   View %d visible : object %d : %d,%d\n", static_cast<int>(v), static_cast<int>(object), otype, osub);
      // Gco ids are never negative, so searching for (tag, -1) lands on the first entry with that
      // tag, if there is one. For tag 812 held as (812, 40), the search stops exactly there.
      auto dim = std::lower_bound(dimensions.begin(), dimensions.end(), std::make_pair(static_cast<int>(object), -1));
      if (dim != dimensions.end() && dim->first == static_cast<int>(object)) {
        log_info("   Object %d is dimension2 : gco id %d\n", static_cast<int>(object), dim->second);
        if (view_id < 0) view_id = RD_view_3d_UG(v, name.c_str(), block, num_ents);
        if (view_id < 0) continue;
        log_info("   - View VISIBLE pmi entity %d for view %s, gco id %d\n", static_cast<int>(object), name.c_str(),
                 dim->second);
        pair_dimension(block, dim->second, view_id);
        continue;
      }
      const int gco_type = nx_type_to_gco_type(otype);
      if (gco_type <= 0 || view_id < 0) continue;
      int slot = index.find(block, static_cast<int>(object), gco_type);
      // The listing gives part occurrences, while a DITTO's he_id may be another tag, so its
      // occurrence tag is tried as well.
      if (slot < 0 && gco_type == GCO_DITTO) {
        auto it = index.ditto_by_occurrence.find(static_cast<int>(object));
        if (it != index.ditto_by_occurrence.end()) slot = it->second;
      }
      // Slot 0 is refused along with "not found"; process_3d_view_dep_ents also starts its slots
      // at 1.
      if (slot < 1 || slot >= *num_ents) continue;
      log_debug("   - View visible entity %d (type %d) for view %s, gco id %d\n", static_cast<int>(object), gco_type,
                name.c_str(), slot);
      set_obj_3d_view_vis_attr(block->gco_data, slot, view_id, v, 2);
    }
  }
  return 0;
}

// The order within a view matters: hidden components first, then blanked bodies and their dittos,
// and the mask last, because it is built from the states the earlier steps store.
int process_3d_view_dep_ents(GCO_block_struct* block, int first, int num_ents) {
  // Neither count may be exceeded, so the smaller one bounds the slots, the index and the mask.
  const int n = std::min(num_ents, block->num_ents);
  std::vector<int> dittos;
  for (int g = 1; g < n; ++g)
    if (slot_type(block, g) == GCO_DITTO && block->gco_data[g].he_id > 0) dittos.push_back(g);
  const Slot_index index(block, 1, n);
  for (int v = std::max(first, 0); v < n; ++v) {
    if (slot_type(block, v) != GCO_VIEW_3D || block->gco_data[v].he_id <= 0) continue;
    const tag_t view = static_cast<tag_t>(block->gco_data[v].he_id);
    const std::string name = view_name_of(view, "UF_OBJ_ask_name of view");
    if (name.empty()) continue;
    log_debug("INFO : cycling views (gco %d) itag %d, ViewName '%s'\n", v, static_cast<int>(view), name.c_str());
    switch_work_view(view, name.c_str(), "Error %d from uc6449 (changing work view to '%s' [process_3d_view_dep_ents])\n");
    // Hidden components: their DITTOs hidden in the view.
    log_debug("INFO : calling 'UF_ASSEM_ask_hidden_comps' for view tag %d\n", static_cast<int>(view));
    int count = 0;
    tag_t* components = nullptr;
    const int status = UF_ASSEM_ask_hidden_comps(view, &count, &components);
    // A failure here only costs the hidden component states: the view goes on to its bodies and
    // its mask.
    if (status != 0) {
      if (nx_read_state.vxl_debug) report_uf_error("UF_ASSEM_ask_hidden_comps", status);
    } else {
      std::unique_ptr<tag_t, void (*)(tag_t*)> held(components, [](tag_t* t) { UF_free(t); });
      log_debug("INFO : There are %d hidden conmponents in view (gco id %d, tag %d '%s'\n", count, v,
                static_cast<int>(view), name.c_str());
      for (int k = 0; k < count && components; ++k) {
        int type = 0, subtype = 0;
        UF_OBJ_ask_type_and_subtype(components[k], &type, &subtype);
        log_debug("     : comp %d  type,stype (%d %d)\n", static_cast<int>(components[k]), type, subtype);
        if (!is_part_occurrence(type, subtype)) continue;
        const int occ = static_cast<int>(components[k]);
        // Three keys are tried in turn: the occurrence tag as he_id, then as negated tg_id, and
        // last the occurrence's instance as he_id. Occurrence 5012 of instance 700 can thus reach
        // a DITTO that knows only 700. A component matching none is passed over.
        int ditto = index.find(block, occ, GCO_DITTO);
        if (ditto < 1 || ditto >= n) {
          auto it = index.ditto_by_occurrence.find(occ);
          ditto = it != index.ditto_by_occurrence.end() ? it->second : -1;
        }
        if (ditto < 1 || ditto >= n) {
          const tag_t instance = UF_ASSEM_ask_inst_of_part_occ(components[k]);
          if (instance == NULL_TAG) continue;
          log_debug("INFO : inst of part occ = %d \n", static_cast<int>(instance));
          ditto = index.find(block, static_cast<int>(instance), GCO_DITTO);
          if (ditto < 1 || ditto >= n) continue;
        }
        log_info("   - View HIDDEN entity %d (gco %d type DITTO) for view %s, gco id %d\n", occ, ditto, name.c_str(), v);
        set_obj_3d_view_vis_attr(block->gco_data, ditto, v, view, 0);
      }
    }
    std::vector<tag_t> objects;
    list_vis_objects_in_view(view, name.c_str(), &objects);
    // With nothing listed no mask is built, so a mask the view already has stays; the hidden
    // states stored above remain too.
    if (objects.empty()) continue;
    // build_view_vis_bitmask searches this list by halves and needs it sorted.
    std::sort(objects.begin(), objects.end());
    log_debug("IFO : there are %d visible objects in view %d '%s'\n", static_cast<int>(objects.size()),
              static_cast<int>(view), name.c_str());
    std::vector<tag_t> bodies;
    list_vis_bodies_in_view(objects, &bodies);
    // When the view lists no solid body at all, no body is blanked and the body states stay as
    // they are.
    if (!bodies.empty()) {
      for (int b = 0; b < n; ++b) {
        if (slot_type(block, b) != GCO_BREPSOL || block->gco_data[b].he_id <= 0) continue;
        char* tag_text = get_tag_attribute(block->gco_data, b);
        // A body whose tag text contains the view's name is exempt from blanking. The name cannot
        // be empty here, which matters because strstr finds an empty string in any text.
        const bool named = tag_text && std::strstr(tag_text, name.c_str()) != nullptr;
        if (tag_text) gco_free(tag_text);
        if (named) continue;
        // Only a body both listed and not already hidden is left alone. A listed body with state 0
        // goes on, so that the dittos placing it are hidden as well.
        if (listed(bodies, block->gco_data[b].he_id) && get_obj_3d_view_vis_state(block->gco_data, b, v) != 0)
          continue;
        log_debug("INFO : blank body gco id %d (Tag %d) in view %s\n", b, block->gco_data[b].he_id, name.c_str());
        set_obj_3d_view_vis_attr(block->gco_data, b, v, view, 0);
        // One blanked member is enough to hide a ditto: if its DETAIL holds bodies 40 and 41 and
        // only 40 is blanked, the ditto still gets state 0 in this view.
        for (const int d : dittos) {
          const DITTO* ditto = static_cast<const DITTO*>(block->gco_data[d].entity);
          // detail_id is used as an index, so it is checked for range and type before the entity
          // is read as a DETAIL.
          if (!ditto || ditto->detail_id < 0 || ditto->detail_id >= n ||
              slot_type(block, ditto->detail_id) != GCO_DETAIL)
            continue;
          const DETAIL* detail = static_cast<const DETAIL*>(block->gco_data[ditto->detail_id].entity);
          bool member = false;
          for (int m = 0; detail && detail->member_ids && m < detail->num_ents && !member; ++m)
            member = detail->member_ids[m] == b;
          if (!member) continue;
          log_debug("INFO : blank ditto gco id %d (Tag %d) (blanked body %d) in view %s\n", d, block->gco_data[d].he_id,
                    b, name.c_str());
          set_obj_3d_view_vis_attr(block->gco_data, d, v, view, 0);
        }
      }
    }
    build_view_vis_bitmask(block, n, v, name.c_str(), objects);
    if (nx_read_debug()) print_view_vis_bitmask(block, v);
  }
  return 0;
}

int read_views_of_part(tag_t part, GCO_block_struct* block, int first) {
  if (run_settings.nx_reader.read_views != 1 || part == NULL_TAG) return 0;
  // The input part is the one the read opened (else the one displayed);
  // the others are components.
  const bool input = part == (nx_views_input_part != NULL_TAG ? nx_views_input_part : UF_PART_ask_display_part());
  if (!input && !run_settings.nx_reader.read_assy_pmi) return 0;
  int num_ents = block->num_ents;
  // Taken before the views are read, so that for a component part only slots added from here on
  // are searched for views to mask.
  const int views_from = num_ents;
  read_3d_views(part, block, &num_ents);
  // The new slots may show up in either count; taking the larger means that the block never
  // shrinks.
  block->num_ents = std::max(block->num_ents, num_ents);
  num_ents = block->num_ents;
  read_view_visible_pmi(part, block, first, &num_ents);
  block->num_ents = std::max(block->num_ents, num_ents);
  // The input part is left out here because its masks are made after the whole read, when the
  // block has all its slots.
  if (!input) process_3d_view_dep_ents(block, views_from, block->num_ents);
  return 0;
}

void print_view_vis_bitmask(GCO_block_struct* block, int view_id) {
  const ATTRIBUTES* a = block->gco_data[view_id].attributes;
  const char* name = slot_type(block, view_id) == GCO_VIEW_3D && block->gco_data[view_id].entity
                         ? static_cast<const VIEW_3D*>(block->gco_data[view_id].entity)->name
                         : "";
  for (int k = 0; a && a->items && k < a->count; ++k) {
    const ATTRIBUTE_ITEM& item = a->items[k];
    if (item.code != VIEW_VIS_BITMASK_CODE || item.nvalues < 2 || !item.values || !item.values[1].mask) continue;
    const int bits = item.values[0].i;
    const unsigned char* mask = item.values[1].mask;
    log_debug("View ent vis bitmask (nbits = %d) for view %d '%s'\n", bits, view_id, name ? name : "");
    // Rounded up to whole bytes: 70 bits take 9 bytes, printed as one row of eight and one row of
    // one.
    const int bytes = (bits + 7) / 8;
    for (int b = 0; b < bytes; b += 8) {
      for (int c = b; c < bytes && c < b + 8; ++c) {
        int bit[8];
        for (int i = 0; i < 8; ++i) bit[i] = (mask[c] >> (7 - i)) & 1;
        log_debug("%5d %d%d%d%d%d%d%d%d ", 8 * c, bit[0], bit[1], bit[2], bit[3], bit[4], bit[5], bit[6], bit[7]);
      }
      log_debug("\n");
    }
  }
}

int report_exploded_views(GCO_block_struct* block, int first) {
  std::vector<int> dittos;
  std::vector<std::string> names;
  for (int g = 1; g < block->num_ents; ++g) {
    if (slot_type(block, g) != GCO_DITTO || block->gco_data[g].he_id <= 0) continue;
    dittos.push_back(g);
    char* text = get_tag_attribute(block->gco_data, g);
    // An entry is added even without text, because names[k] must belong to dittos[k].
    names.emplace_back(text ? text : "");
    if (text) gco_free(text);
  }
  if (dittos.empty()) return 0;
  log_debug("INFO : there are %d dittos\n", static_cast<int>(dittos.size()));
  int status = 0;
  for (int v = std::max(first, 1); v < block->num_ents; ++v) {
    if (slot_type(block, v) != GCO_VIEW_3D) continue;
    const tag_t view = static_cast<tag_t>(block->gco_data[v].he_id);
    tag_t explosion = NULL_TAG;
    status = UF_ASSEM_ask_view_explosion(view, &explosion);
    report_uf_error("UF_ASSEM_ask_view_explosion", status);
    if (status != 0 || explosion == NULL_TAG) continue;
    log_debug("INFO : View (tag %d) '%s' gco id %d is exploded\n", static_cast<int>(view),
              view_name_of(view, "UF_OBJ_ask_name of view").c_str(), v);
    for (std::size_t k = 0; k < dittos.size(); ++k) {
      const int d = dittos[k];
      const tag_t instance = static_cast<tag_t>(block->gco_data[d].he_id);
      // The he_id is used as an instance tag, so it must still be alive in NX before its
      // occurrences are asked for.
      if (UF_OBJ_ask_status(instance) != UF_OBJ_ALIVE) continue;
      tag_t* occurrences = nullptr;
      const int count = UF_ASSEM_ask_part_occs_of_inst(instance, &occurrences);
      std::unique_ptr<tag_t, void (*)(tag_t*)> held(occurrences, [](tag_t* t) { UF_free(t); });
      for (int o = 0; o < count && occurrences; ++o) {
        const tag_t occ = occurrences[o];
        // An instance can have several occurrences, but a DITTO stands for one: with tg_id -5012,
        // occurrence 5012 is reported and 5040 of the same instance is passed over.
        if (static_cast<int>(occ) != -block->gco_data[d].tg_id) {
          log_debug("INFO : part occ %d (of inst %d) does not match gco (%d)\n", static_cast<int>(occ),
                    static_cast<int>(instance), d);
          continue;
        }
        int type = 0, subtype = 0;
        UF_OBJ_ask_type_and_subtype(occ, &type, &subtype);
        if (!is_part_occurrence(type, subtype)) {
          log_debug("INFO :  part occ %d is type, stype (%d, %d)\n", static_cast<int>(occ), type, subtype);
          continue;
        }
        logical exploded = false;
        double transform[4][4] = {};
        status = UF_ASSEM_ask_comp_explosion(explosion, occ, &exploded, transform);
        report_uf_error("UF_ASSEM_ask_comp_explosion", status);
        if (status != 0 || !exploded) continue;
        log_debug("Exploded transform matrix (inst %d, part_occ %d", static_cast<int>(instance), static_cast<int>(occ));
        if (!names[k].empty()) log_debug(" '%s'", names[k].c_str());
        log_debug(" =\n");
        for (const auto& row : transform) log_debug("  %f  %f  %f  %f\n", row[0], row[1], row[2], row[3]);
      }
    }
  }
  return status;
}

int finish_3d_view_masks(GCO_block_struct* block) {
  if (run_settings.nx_reader.read_views != 1) return 0;
  for (int g = 1; g < block->num_ents; ++g)
    if (slot_type(block, g) == GCO_VIEW_3D && block->gco_data[g].header->usage == 'n') {
      // One call covers every view from g to the end, hence the return after the first match:
      // going on would build the later masks again.
      process_3d_view_dep_ents(block, g, block->num_ents);
      if (run_settings.nx_reader.read_exploded_views) report_exploded_views(block, g);
      return 0;
    }
  return 0;
}
