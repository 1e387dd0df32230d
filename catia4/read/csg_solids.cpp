#include "catia4/read/csg_solids.h"

#include <cstdlib>
#include <string>

#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "catia4/read/colours_axes.h"
#include "catia4/read/element_walk.h"
#include "catia4/read/masks.h"
#include "catia4/reader/solids/csg_history.h"
#include "gco/model/attributes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

bool debug_at(int level) { return run_settings.debug_level == level; }

// The walk's bound: a model with more elements is read up to here only.
constexpr int kWalkLimit = 50000;

std::string identifier_of(int model, int element) {
  char text[512];
  int length = 0, status = 0;
  read_element_text(model, element, length, text, sizeof text, status);
  std::string id(length > 0 ? text : "");
  while (!id.empty() && id.back() == ' ') id.pop_back();
  return id;
}

}  // namespace

void read_mass_properties(int, int solid, double values[11], int& error) {
  error = 0;
  for (int i = 0; i < 11; ++i) values[i] = 0.0;
  int bytes = 0, e = 0;
  unsigned char* copy = solid > 0 ? read_element_words(record_of_element(solid), 13, 1, bytes, e) : nullptr;
  if (copy == nullptr) {
    error = 1997;
    return;
  }
  // Real 1 is not read; reals 2 to 12 follow it.
  if (bytes < 8 * 12) {
    std::free(copy);
    error = 2065;
    return;
  }
  for (int i = 0; i < 11; ++i) values[i] = read_model_double(copy + 8 * (i + 1));
  std::free(copy);
}

int read_csg_gco(int model, int count, int macro_context, int macro_ditto, std::vector<int>& gco_ids,
                 GCO_block_struct& block) {
  if (debug_at(4)) log_debug("Debug: in read_csg_gco()\n");
  if (entity_masks.classes[MASK_CSG] == 0 && run_settings.smart == 0 && run_settings.catia4_reader.csg_entity != -1)
    return 0;
  const int drafts = catia4_masks.draft_setting;
  catia4_masks.draft_setting = -1;
  const int bound = static_cast<int>(gco_ids.size());
  int cursor = 0;
  int result = 0;
  int visited = 0;
  for (; visited < count && visited < kWalkLimit; ++visited) {
    int type = 0, stype = 0, size = 0, layer = 0, show = 0, colour = 0, adjusted = 0;
    const int ier = next_entity(model, cursor, type, stype, size, layer, show, colour, adjusted);
    if (ier != 0 && ier != 14) {
      log_error("Error: CSG solids processsing - locating next entity - %d\n", ier);
      result = -1;
      break;
    }
    if (cursor < 0) break;
    const int jent = cursor;
    if (ier != 0) continue;
    const bool unread = jent > 0 && jent < bound && gco_ids[static_cast<size_t>(jent)] < 0;
    if (type == 317 && unread) type = 117;
    if ((type != 17 && type != 117) || jent <= 0) {
      if (debug_at(4)) log_debug("Debug: in read_csg_gco() type %d not reqd\n", type);
      continue;
    }
    set_csg_reading(1);
    const int solid_mask = entity_masks.classes[MASK_SOLID];
    entity_masks.classes[MASK_SOLID] = 1;
    int check_layer = layer;
    const bool accepted =
        gcheck_mask_cat(type, stype, check_layer, show) > 0 && set_test(model, jent) > 0 && tag_test(model, jent) > 0;
    entity_masks.classes[MASK_SOLID] = solid_mask;
    // A solid without history is an isolated solid: the element walk reads
    // it with its display state and texts.
    int steps = 0, steps_error = 0;
    if (accepted && unread) read_element_item_count(jent, steps, steps_error);
    if (accepted && unread && (steps > 0 || steps_error != 0)) {
      if (debug_at(4)) log_debug("Debug: in read_csg_gco() ichk==1\n");
      const int first = block.num_ents;
      int ngco = first;
      if (run_settings.catia4_reader.csg_entity == 0)
        read_csg_history(model, jent, layer, macro_context, macro_ditto, gco_ids, block, ngco);
      else if (run_settings.catia4_reader.csg_entity == -1)
        read_csg_history_as_dittos(model, jent, gco_ids, block, ngco);
      block.num_ents = ngco;
      if (ngco > first && block.gco_data[first].header != nullptr &&
          block.gco_data[first].header->entity_type == GCO_CSGSOL) {
        const std::string id = identifier_of(model, jent);
        if (run_settings.mprops != 0) {
          double mp[11];
          int error = 0;
          read_mass_properties(model, jent, mp, error);
          if (error != 0) {
            log_warning("Warning: No mass props available for solid %s catia id %d\n", id.c_str(), jent);
            run_read_warning_flag = 1;
          } else {
            ATTRIBUTES* a = create_attributes(1900, 1, 80001, 'u', "MPROPS", 'd', 5, mp[0], mp[10], mp[1], mp[2], mp[3]);
            add_and_free_attributes(block.gco_data, first, a);
            log_info("Mass props for solid %s catia id %d\n", id.c_str(), jent);
            log_info("    Volume       %g\n", mp[0]);
            log_info("    Surface Area %g\n", mp[10]);
            log_info("    X c.o.g.     %g\n", mp[1]);
            log_info("    Y c.o.g.     %g\n", mp[2]);
            log_info("    Z c.o.g.     %g\n", mp[3]);
          }
        }
        if (!id.empty()) add_tag_attribute(block.gco_data, first, id.c_str());
        int packed = colour;
        get_cat_colour(model, packed);
        add_colour_attribute(block.gco_data, first, 100, packed);
      }
    }
    set_csg_reading(0);
  }
  if (visited >= kWalkLimit && result == 0)
    log_warning("Warning: CSG solids processing stopped after %d elements\n", kWalkLimit);
  catia4_masks.draft_setting = drafts;
  return result;
}
