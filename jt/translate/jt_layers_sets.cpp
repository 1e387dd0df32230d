// JT layers of the block's layer numbers, the group listings and checks,
// and the regrouping of a flat block by its SET attributes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "jt/structure/jt_units.h"
#include "jt/translate/jt_assembly_data.h"
#include "jt/translate/jt_tree.h"
#include "model_ops/detail_explosion.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

void reset_cadid_and_motion();

namespace {

int next_layer = 9;
int growth_counter = 0;

int kind_of(const GCO_block_struct* block, int id) {
  if (id < 0 || id >= block->num_ents || !block->gco_data[id].header) return GCO_UNKNOWN;
  return gco_dispatch_type(block->gco_data[id].header->entity_type);
}

std::string tag_text(GCO_block_struct* block, int id) {
  char* t = get_tag_attribute(block->gco_data, id);
  std::string s = t ? t : "";
  gco_free(t);
  return s;
}

}  // namespace

// ---------------------------------------------------------------- layers

void create_layers(GCO_block_struct* block) {
  std::vector<int> numbers;
  int highest = -1;
  for (int i = 0; block && i < block->num_ents; ++i) {
    const ENTITY_HEADER* h = block->gco_data[i].header;
    if (!h) continue;
    if (std::find(numbers.begin(), numbers.end(), h->layer_number) == numbers.end()) numbers.push_back(h->layer_number);
    highest = std::max(highest, h->layer_number);
  }
  log_info("There are %d different layers \n", static_cast<int>(numbers.size()));
  JtkLayerManager* manager = JtkEntityFactory::getLayerManager();
  for (const int n : numbers) {
    if (manager && manager->createLayer(n)) {
      log_info("Created Layer %d \n", n);
    } else {
      log_error("Error - layer %d could not be made (JT layer code %d)\n", n, jtk_last_error());
      ++jt_error_count;
    }
  }
  next_layer = highest + 10;
}

int next_jt_layer_number() { return next_layer; }
int take_jt_layer_number() { return next_layer++; }

void add_product_structure_layer(JtkUnitHierarchy* part, const std::string& name) {
  if (!run_settings.jt.layer_filter || !part) return;
  JtkLayerManager* manager = JtkEntityFactory::getLayerManager();
  JtkAssembly* root = jt_translation().root;
  const int number = take_jt_layer_number();
  JtkLayer* layer = manager ? manager->createLayer(number) : nullptr;
  JtkLayerFilter* filter = layer && root ? manager->createLayerFilter(JtkString(name), root) : nullptr;
  if (!layer || !filter) {
    log_error("Error - layer %d of node %s could not be made (JT layer code %d)\n", number, name.c_str(),
              jtk_last_error());
    ++jt_error_count;
    return;
  }
  log_info("Created Layer %d for Product Structure node %s\n", number, name.c_str());
  filter->add(layer);
  if (name == run_settings.jt.default_layer_filter) filter->setDefault(1);
  layer->add(part);
}

void dump_group(GCO_block_struct* block, int group, int level) {
  if (kind_of(block, group) != GCO_GROUP || level > 62) return;
  const std::string indent(static_cast<std::size_t>(4 * level), ' ');
  const DETAIL* g = static_cast<const DETAIL*>(block->gco_data[group].entity);
  const int n = g ? g->num_ents : 0;
  log_debug("%sStart  GROUP : %d containing %d entities\n", indent.c_str(), group, n);
  if (const ATTRIBUTES* a = block->gco_data[group].attributes)
    for (int i = 0; i < a->count; ++i) print_attribute_item(indent.c_str(), a->items[i]);
  for (int m = 0; m < n; ++m) {
    const int id = g->member_ids[m];
    log_debug("%s    Entity %d GCO ID %d Type %d\n", indent.c_str(), m, id, kind_of(block, id));
    if (kind_of(block, id) == GCO_GROUP && id != group) dump_group(block, id, level + 1);
  }
  log_debug("%sEnd   GROUP : %d \n", indent.c_str(), group);
}

int has_duplicate_group_names(GCO_block_struct* block) {
  std::vector<std::string> names;
  for (int i = 0; block && i < block->num_ents; ++i) {
    if (kind_of(block, i) != GCO_GROUP) continue;
    const std::string t = tag_text(block, i);
    if (t.empty() && !first_attribute_item(block->gco_data, i, 1001, 't')) continue;
    if (std::find(names.begin(), names.end(), t) != names.end()) return 1;
    names.push_back(t);
  }
  return 0;
}

// ---------------------------------------------------------------- sets

const char* get_set_attribute(GCO_block_struct* block, int slot) {
  if (!block || slot < 0 || slot >= block->num_ents || block->gco_data[slot].he_id <= 0) return nullptr;
  const ATTRIBUTES* a = block->gco_data[slot].attributes;
  for (int i = 0; a && i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    if (std::strcmp(item.name, "SET") != 0) continue;
    if (item.value_type != 't' || item.nvalues != 1 || !item.values[0].t) return nullptr;
    return item.values[0].t;
  }
  return nullptr;
}

namespace {

// Room for the two slots of the next set: 2000 more every 1000 sets.
bool grow_for_set(GCO_block_struct* block) {
  bool ok = true;
  if (growth_counter == 0) ok = increase_gco_block(block, 2000) == 0;
  growth_counter = (growth_counter + 1) % 1000;
  while (ok && block->num_ents + 2 > block->n_alloc) ok = increase_gco_block(block, 2) == 0;
  if (!ok) {
    log_error("Increase block size failed\n");
    ++jt_error_count;
  }
  return ok;
}

bool append_member(DETAIL* d, int id) {
  int* grown = static_cast<int*>(gco_realloc(d->member_ids, sizeof(int) * (d->num_ents + 1)));
  if (!grown) return false;
  d->member_ids = grown;
  d->member_ids[d->num_ents++] = id;
  return true;
}

void gather_set_members(GCO_block_struct* block, int c0, int detail, const std::string& name) {
  HEntity_definition* slots = block->gco_data;
  DETAIL* d = static_cast<DETAIL*>(slots[detail].entity);
  for (int j = 0; j < c0; ++j) {
    if (!slots[j].header || slots[j].header->usage != 'n') continue;
    const char* set = get_set_attribute(block, j);
    if (!(set ? name == set : name == "detailSet")) continue;
    const int type = kind_of(block, j);
    if (type == GCO_DESIGN) continue;
    if (!append_member(d, j)) {
      log_error("Error - gco id %d could not join the detail of set %s\n", j, name.c_str());
      ++jt_error_count;
      continue;
    }
    slots[j].header->usage = 'g';
    if (type == GCO_DITTO) {
      const int placed = static_cast<const DITTO*>(slots[j].entity)->detail_id;
      if (kind_of(block, placed) == GCO_DETAIL) slots[placed].header->usage = 'g';
    }
  }
}

bool add_set_detail(GCO_block_struct* block, int c0, const std::string& name) {
  if (!grow_for_set(block)) return false;
  const int a = block->num_ents;
  HEntity_definition* slots = block->gco_data;
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  slots[a].entity = create_detail(0);
  slots[a].header = create_entity_header(600, GCO_DETAIL, 0, 'm', 'y', 'y', 'g');
  slots[a + 1].entity = create_ditto(2710, a, 1.0, identity);
  slots[a + 1].header = create_entity_header(600, GCO_DITTO, 0, 'm', 'y', 'y', 'n');
  for (const int s : {a, a + 1}) {
    slots[s].he_id = 1;
    slots[s].tg_id = -1;
  }
  block->num_ents = a + 2;
  if (!slots[a].entity || !slots[a].header || !slots[a + 1].entity || !slots[a + 1].header) {
    log_error("Error - the detail of set %s could not be made\n", name.c_str());
    ++jt_error_count;
    for (const int s : {a, a + 1}) slots[s].he_id = -1;
    return false;
  }
  for (const int s : {a, a + 1}) {
    add_gco_text_attribute(slots, s, 11001, "SET", name.c_str());
    add_gco_text_attribute(slots, s, 21001, "MPARTNAME", name.c_str());
    if (!first_attribute_item(slots, s, 1001)) add_tag_attribute(slots, s, name.c_str());
  }
  gather_set_members(block, c0, a, name);
  slots[a].header->usage = 'n';
  slots[a + 1].header->usage = 'n';
  return true;
}

}  // namespace

int explode_sets(GCO_block_struct* block) {
  if (!block) return 0;
  std::vector<std::string> names;
  for (int i = 0; i < block->num_ents; ++i) {
    if (!block->gco_data[i].header) continue;
    const char* set = get_set_attribute(block, i);
    if (set && std::find(names.begin(), names.end(), set) == names.end()) names.emplace_back(set);
  }
  if (names.empty()) return 0;
  const int c0 = block->num_ents;
  bool complete = true;
  for (const std::string& name : names) {
    log_debug("Adding GCO DITTO for SET [%s]\n", name.c_str());
    if (!add_set_detail(block, c0, name)) {
      complete = false;
      break;
    }
  }
  int result = 0;
  for (int i = c0; i < block->num_ents; ++i) {
    const HEntity_definition& s = block->gco_data[i];
    if (s.he_id < 0 || kind_of(block, i) != GCO_DITTO || s.header->usage != 'n') continue;
    const int detail = static_cast<const DITTO*>(s.entity)->detail_id;
    if (process_details(block, detail) != 0) {
      log_error("in explosion of detail id %d\n", detail);
      result = -1;
    } else if (result != -1) {
      result = 1;
    }
  }
  return complete ? result : -1;
}

void reset_jt_assembly_data() {
  reset_cadid_and_motion();
  next_layer = 9;
  growth_counter = 0;
}
