// Detail explosion (placing every detail by each of its dittos, nested
// placements flattened from the inside out) and the ditto listing.  A
// detail that places itself, directly or through others, is not placed
// again: the ditto that would do it is reported and dropped.
#include "model_ops/detail_explosion.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "model_ops/drawing_space.h"
#include "gco/model/block_copy.h"
#include "gco/model/gco_alloc.h"
#include "model_ops/transform.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/message_format.h"
#include "runtime/core/progress.h"

namespace {

int slot_type(const HEntity_definition& slot) {
  return gco_slot_type(&slot, Slot_type_rules{.missing = GCO_UNKNOWN});
}

// The record of a slot of that type below `count`; null otherwise.
template <class T>
T* record_of(HEntity_definition* slots, int count, int id, int type) {
  if (!slots || id < 0 || id >= count || !slots[id].header || !slots[id].entity ||
      slot_type(slots[id]) != type)
    return nullptr;
  return static_cast<T*>(slots[id].entity);
}

void colour_topology(HEntity_definition* slots, int count, int id, const int colour[2]) {
  const int type = id >= 0 && id < count ? slot_type(slots[id]) : GCO_UNKNOWN;
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return;
  const BREPSOL* brep = static_cast<const BREPSOL*>(slots[id].entity);
  if (!brep) return;
  auto give = [&](int target) {
    if (target >= 0 && target < count && slots[target].header)
      set_colour_attribute(slots, target, colour[0], colour[1]);
  };
  const int faces = sum_counts(brep->nfaces, brep->nshells);
  for (int f = 0; brep->faceid && f < faces; ++f) {
    const int face_id = brep->faceid[f];
    give(face_id);
    const FACE* face = record_of<FACE>(slots, count, face_id, GCO_FACE);
    if (!face) continue;
    give(face->surfid);
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int u = 0; face->edgeptr && u < uses; ++u) {
      const int edge_id = face->edgeptr[u];
      if (edge_id <= 0) continue;
      give(edge_id);
      const EDGE* edge = record_of<EDGE>(slots, count, edge_id, GCO_EDGE);
      if (edge) give(edge->curvid);
    }
  }
}

// Writes one line of the ditto table on the screen and the entity list;
// the names in it are shown with their control characters replaced.
void table_line(const char* format, ...) GCV_PRINTF(1, 2);
void table_line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text;
  format_message(text, format, args, Argument_texts::shown);
  va_end(args);
  log_screen(own_text, text.c_str());
  log_list(own_text, text.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Placement.

namespace {

// The placement of a ditto: its axis rows times its scale, its translation
// row as it is; with it the values that travel with a transform.
struct Placement {
  Gco_transform m{};
  Gco_transform unit{};
  double scale = 0.0;
  double det = 0.0;
  bool usable = false;  // false when the axes have no length
};

Placement placement_of(const DITTO& ditto) {
  Placement p;
  for (int k = 0; k < 12; ++k)
    p.m[k / 3][k % 3] = k < 9 ? ditto.transform[k] * ditto.scale : ditto.transform[k];
  p.usable = derive_transform_values(p.m, p.unit, &p.scale, &p.det) == 0;
  return p;
}

Placement placement_from(const Gco_transform m) {
  Placement p;
  std::memcpy(p.m, m, sizeof p.m);
  p.usable = derive_transform_values(p.m, p.unit, &p.scale, &p.det) == 0;
  return p;
}

bool live(const HEntity_definition& slot) { return slot.header && slot.he_id >= 0 && slot.entity; }

// Another DITTO than `placing` names the detail.
bool detail_shared(const GCO_block_struct* block, int detail, int placing) {
  for (int i = 0; i < block->num_ents; ++i) {
    if (i == placing || slot_type(block->gco_data[i]) != GCO_DITTO) continue;
    const DITTO* d = static_cast<const DITTO*>(block->gco_data[i].entity);
    if (d && d->detail_id == detail) return true;
  }
  return false;
}

// The ditto's colour, when it has one.
bool ditto_colour(GCO_block_struct* block, int ditto, int colour[2]) {
  return get_colour_attribute(block->gco_data, ditto, &colour[0], &colour[1]) == 0;
}

// Gives the colour to an entity and, for a B-rep solid, to its topology.
void give_colour(GCO_block_struct* block, int id, const int colour[2]) {
  if (id < 0 || id >= block->num_ents || !block->gco_data[id].header) return;
  set_colour_attribute(block->gco_data, id, colour[0], colour[1]);
  colour_topology(block->gco_data, block->num_ents, id, colour);
}

DETAIL* detail_record(GCO_block_struct* block, int id) {
  return record_of<DETAIL>(block->gco_data, block->num_ents, id, GCO_DETAIL);
}

// The details being flattened, innermost last, to tell a detail that places
// itself.
using Detail_path = std::vector<int>;

int flatten(GCO_block_struct* block, int detail_id, Detail_path& path);

// The texts of the two failures of placing a copy of a detail.
struct Copy_words {
  const char* not_made;
  const char* not_appended;
};

// Places a copy of the detail: made into a block of its own, transformed,
// given colour when the ditto has one, and appended to the block.  0, or -1
// when the copy could not be made or appended (reported with the words).
int append_placed_copy(GCO_block_struct* block, int detail_id, const Placement& place,
                       const int* colour, const Copy_words& words) {
  GCO_block_struct copy{};
  if (copy_detail_block(block, detail_id, &copy) != 0) {
    log_error(words.not_made, detail_id);
    free_gco_block(&copy);
    return -1;
  }
  transform_block(&copy, place.m);
  for (int j = 0; colour && j < copy.num_ents; ++j) {
    const ENTITY_HEADER* header = copy.gco_data[j].header;
    if (!header || header->usage != 'n') continue;
    set_colour_attribute(copy.gco_data, j, colour[0], colour[1]);
    colour_topology(copy.gco_data, copy.num_ents, j, colour);
  }
  const int result = copy_gco_block(&copy, block);
  if (result != 0) log_error(words.not_appended, detail_id);
  free_gco_block(&copy);
  return result == 0 ? 0 : -1;
}

// Places nested ditto `ditto_id` (of detail `nested`) into the member list:
// the placed entities are appended to `members`.  -1 when the placement
// failed (reported), so that the explosion does not report success.
int place_nested(GCO_block_struct* block, int ditto_id, int nested, std::vector<int>& members) {
  const DITTO* ditto = static_cast<const DITTO*>(block->gco_data[ditto_id].entity);
  int colour[2];
  const bool coloured = ditto_colour(block, ditto_id, colour);
  const Placement place = placement_of(*ditto);
  if (detail_shared(block, nested, ditto_id)) {
    static const Copy_words words = {"Error in processing of detail - gco id %d\n",
                                     "Error in copying detail - gco id %d\n"};
    const int before = block->num_ents;
    if (append_placed_copy(block, nested, place, coloured ? colour : nullptr, words) != 0)
      return -1;
    for (int j = before; j < block->num_ents; ++j) {
      ENTITY_HEADER* header = block->gco_data[j].header;
      if (!header || header->usage != 'n') continue;
      members.push_back(j);
      header->usage = 'g';
    }
    return 0;
  }
  int result = 0;
  if (transform_detail(block, nested, place.m) != 0) {
    log_error("Error in detail transformation - gco id %d\n", nested);
    result = -1;
  }
  const DETAIL* detail = detail_record(block, nested);
  if (!detail) return result;
  for (int m = 0; detail->member_ids && m < detail->num_ents; ++m) {
    members.push_back(detail->member_ids[m]);
    if (coloured) give_colour(block, detail->member_ids[m], colour);
  }
  free_gco_entity(block->gco_data, nested);
  return result;
}

int flatten(GCO_block_struct* block, int detail_id, Detail_path& path) {
  DETAIL* detail = detail_record(block, detail_id);
  if (!detail) return 0;
  path.push_back(detail_id);
  int result = 0;
  std::vector<int> members;
  bool nested_met = false;
  // The member list is read by index: flattening a nested detail may grow
  // the block but leaves this record in place.
  for (int m = 0; detail->member_ids && m < detail->num_ents; ++m) {
    const int member = detail->member_ids[m];
    const DITTO* ditto = record_of<DITTO>(block->gco_data, block->num_ents, member, GCO_DITTO);
    if (member < 0 || member >= block->num_ents ||
        slot_type(block->gco_data[member]) != GCO_DITTO) {
      members.push_back(member);
      continue;
    }
    nested_met = true;
    if (ditto) {
      const int nested = ditto->detail_id;
      if (std::find(path.begin(), path.end(), nested) != path.end()) {
        log_error("Error - detail id %d placed within itself by ditto id %d - not exploded\n",
                  nested, member);
        result = -1;
      } else {
        if (flatten(block, nested, path) != 0) result = -1;
        if (place_nested(block, member, nested, members) != 0) result = -1;
      }
    }
    free_gco_entity(block->gco_data, member);
  }
  path.pop_back();
  if (!nested_met && static_cast<int>(members.size()) == detail->num_ents) return result;
  int* list = static_cast<int*>(gco_malloc(sizeof(int) * (members.empty() ? 1 : members.size())));
  if (!list) return -1;
  std::copy(members.begin(), members.end(), list);
  gco_free(detail->member_ids);
  detail->member_ids = list;
  detail->num_ents = static_cast<int>(members.size());
  return result;
}

}  // namespace

int process_details(GCO_block_struct* block, int detail_id) {
  if (!block || !block->gco_data) return 0;
  Detail_path path;
  return flatten(block, detail_id, path);
}

int transform_block(GCO_block_struct* block, const Gco_transform placement) {
  if (!block || !block->gco_data) return -1;
  const Placement p = placement_from(placement);
  if (!p.usable) return -1;
  HEntity_definition* slots = block->gco_data;
  // Members of standalone groups are moved with the standalone entities.
  std::vector<int> groups;
  for (int i = 0; i < block->num_ents; ++i) {
    if (!live(slots[i]) || slot_type(slots[i]) != GCO_GROUP || slots[i].header->usage != 'n')
      continue;
    groups.push_back(i);
    set_group_member_mode(slots, i, 'n');
  }
  int sum = 0;
  for (int i = 0; i < block->num_ents; ++i) {
    if (!live(slots[i]) || slots[i].header->usage != 'n' || slot_type(slots[i]) == GCO_GROUP)
      continue;
    sum += transform_gco_entity(block, i, p.m, p.unit, p.scale, p.det);
  }
  for (int g : groups) set_group_member_mode(block->gco_data, g, 'g');
  return sum;
}

int transform_detail(GCO_block_struct* block, int detail_id, const Gco_transform placement) {
  if (!block || !block->gco_data || detail_id < 0 || detail_id >= block->num_ents ||
      !block->gco_data[detail_id].header || slot_type(block->gco_data[detail_id]) != GCO_DETAIL)
    return -1;
  const Placement p = placement_from(placement);
  if (!p.usable) return -1;
  const DETAIL* detail = detail_record(block, detail_id);
  if (!detail || !detail->member_ids) return 0;
  int sum = 0;
  bool groups = false;
  for (int m = 0; m < detail->num_ents; ++m) {
    const int member = detail->member_ids[m];
    const bool group =
        member >= 0 && member < block->num_ents && slot_type(block->gco_data[member]) == GCO_GROUP;
    groups = groups || group;
    sum += group ? transform_group_members(block, member, p.m)
                 : transform_gco_entity(block, member, p.m, p.unit, p.scale, p.det);
  }
  for (int m = 0; groups && m < detail->num_ents; ++m) {
    const int member = detail->member_ids[m];
    if (member >= 0 && member < block->num_ents && slot_type(block->gco_data[member]) == GCO_GROUP)
      sum += restore_group_member_marks(block->gco_data, member);
  }
  return sum;
}

int explode_details(GCO_block_struct* block, std::vector<int>* sources) {
  if (!block) return -1;
  // While the explosion runs every slot carries its own index as its target
  // id, which copies and the compaction carry along.
  const int before = block->num_ents;
  std::vector<int> saved_targets;
  if (sources) {
    sources->clear();
    saved_targets.reserve(static_cast<std::size_t>(before > 0 ? before : 0));
    for (int i = 0; i < before; ++i) {
      saved_targets.push_back(block->gco_data[i].tg_id);
      block->gco_data[i].tg_id = i;
    }
  }
  // Each slot's source, and the target ids put back.
  const auto settle = [&] {
    if (!sources) return;
    sources->assign(static_cast<std::size_t>(block->num_ents > 0 ? block->num_ents : 0), -1);
    for (int k = 0; k < block->num_ents; ++k) {
      const int source = block->gco_data[k].tg_id;
      if (source < 0 || source >= before) continue;
      (*sources)[static_cast<std::size_t>(k)] = source;
      block->gco_data[k].tg_id = saved_targets[static_cast<std::size_t>(source)];
    }
  };
  GCO_block_struct target{nullptr, 0, 0, block->read_leg};
  bool failed = false;
  const int walked = block->num_ents;
  for (int i = 0; i < walked; ++i) {
    const HEntity_definition& slot = block->gco_data[i];
    if (slot_type(slot) != GCO_DITTO || slot.header->usage != 'n' || !slot.entity) continue;
    // The record stays in place while the block grows.
    const DITTO* ditto = static_cast<const DITTO*>(slot.entity);
    const int detail_id = ditto->detail_id;
    if (process_details(block, detail_id) != 0) {
      log_error("Error in explosion of detail id %d\n", detail_id);
      failed = true;
    }
    // A ditto that is a member of the detail it places was dropped there.
    if (block->gco_data[i].entity != ditto) continue;
    int colour[2];
    const bool coloured = ditto_colour(block, i, colour);
    const Placement place = placement_of(*ditto);
    if (detail_shared(block, detail_id, i)) {
      static const Copy_words words = {"Error in processing copy of detail - gco id %d\n",
                                       "Error in return copy detail - gco id %d\n"};
      if (append_placed_copy(block, detail_id, place, coloured ? colour : nullptr, words) != 0)
        failed = true;
      free_gco_entity(block->gco_data, i);
      continue;
    }
    if (transform_detail(block, detail_id, place.m) != 0) {
      log_error("Error in detail transformation - gco id %d\n", detail_id);
      failed = true;
    }
    if (const DETAIL* detail = detail_record(block, detail_id)) {
      for (int m = 0; detail->member_ids && m < detail->num_ents; ++m) {
        const int member = detail->member_ids[m];
        if (member < 0 || member >= block->num_ents || !block->gco_data[member].header) continue;
        block->gco_data[member].header->usage = 'n';
        if (coloured) give_colour(block, member, colour);
      }
      free_gco_entity(block->gco_data, detail_id);
    }
    free_gco_entity(block->gco_data, i);
  }
  // Compaction: only live slots are carried, every id renumbered.
  if (move_gco_block(block, &target) != 0) {
    free_gco_block(&target);
    settle();
    return -1;
  }
  free_gco_block(block);
  block->gco_data = target.gco_data;
  block->num_ents = target.num_ents;
  block->n_alloc = target.n_alloc;
  settle();
  return failed ? -1 : 0;
}

void colour_brep(HEntity_definition* slots, int id, const int colour[2]) {
  if (!slots || !colour) return;
  colour_topology(slots, INT_MAX, id, colour);
}

void list_dittos(HEntity_definition* slots, const int* ditto_ids, int count, int level) {
  struct Group {
    int detail;
    std::string name;
    int dittos;
    int subordinate;
  };
  std::deque<Group> groups;  // each new group goes to the head
  bool any_subordinate = false;
  for (int k = 0; slots && ditto_ids && k < count; ++k) {
    const int id = ditto_ids[k];
    const DITTO* ditto = record_of<DITTO>(slots, INT_MAX, id, GCO_DITTO);
    if (!ditto) continue;
    Group* group = nullptr;
    for (Group& g : groups)
      if (g.detail == ditto->detail_id) group = &g;
    if (!group) {
      char* tag = ditto->detail_id >= 0 ? get_tag_attribute(slots, ditto->detail_id) : nullptr;
      if (!tag) log_screen("Error getting gco detail name for gco id %d\n", ditto->detail_id);
      groups.push_front({ditto->detail_id, tag ? tag : "BLANK", 0, 0});
      gco_free(tag);
      group = &groups.front();
    }
    ++group->dittos;
    if (slots[id].header->usage == 'g') {
      ++group->subordinate;
      any_subordinate = true;
    }
  }
  table_line("      +----------------------------------+\n");
  for (const Group& g : groups) {
    if (!any_subordinate)
      table_line("        %-7d Dittos  -  Detail '%s'\n", g.dittos, g.name.c_str());
    else if (g.subordinate > 0)
      table_line("        %-7d (%-3d sub) Dittos  -  Detail '%s'\n", g.dittos, g.subordinate,
                 g.name.c_str());
    else
      table_line("        %-7d           Dittos  -  Detail '%s'\n", g.dittos, g.name.c_str());
  }
  if (level > 1) {
    for (const Group& g : groups) {
      table_line("\n          Detail '%s' -\n", g.name.c_str());
      const DETAIL* detail = record_of<DETAIL>(slots, INT_MAX, g.detail, GCO_DETAIL);
      if (!detail) continue;
      table_line("----------- GCO DETAIL OBJECT STRUCTURE -----------\n");
      table_line("Info: num_ents %d\n", detail->num_ents);
      for (int m = 0; detail->member_ids && m < detail->num_ents; ++m) {
        table_line("\nInfo: ");
        table_line("%d ", detail->member_ids[m]);
      }
      table_line("\n");
    }
  }
  table_line("      +----------------------------------+\n");
}
