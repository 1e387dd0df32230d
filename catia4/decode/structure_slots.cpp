/*
 * Appends DETAIL and DITTO records to the GCO block and handles the details afterwards: naming
 * them by TAG, attaching part information, finding them by name and moving a part's entities. The
 * usage letter in the entity header links these steps: make_detail turns its members to 'g', and
 * place_in_place moves only entities marked 'n'. Slot ids are plain indexes into the block's
 * array, so lookups scan from the start or resume from a cached position.
 */
#include "catia4/decode/structure_slots.h"

#include "gco/access/attribute_access.h"
#include "gco/access/report_data.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"

int append_structure_slot(GCO_block_struct& b, int type, void* record, char usage, const char* reader) {
  if (b.num_ents >= b.n_alloc && increase_gco_block(&b, 1000) != 0) {
    log_error("Error in memory allocation for %s read - insufficient memory\n", reader);
    // The record belongs to this function from the call on, so it is freed here on failure.
    // Anything other than GCO_DETAIL is freed as a DITTO, so no other type may be passed.
    if (type == GCO_DETAIL) {
      auto* d = static_cast<DETAIL*>(record);
      free_detail(&d);
    } else {
      auto* d = static_cast<DITTO*>(record);
      free_ditto(&d);
    }
    return -1;
  }
  const int id = b.num_ents++;
  HEntity_definition& slot = b.gco_data[id];
  // he_id counts from 1 while slots count from 0: slot 0 gets he_id 1.
  slot.he_id = id + 1;
  slot.tg_id = -1;
  slot.header = create_entity_header(600, type, 0, 'm', 'y', 'y', usage);
  slot.entity = record;
  return id;
}

int make_detail(GCO_block_struct& b, const std::vector<int>& members, const std::string& tag) {
  // Every member must be a valid slot with a header, since neither is checked here.
  for (int id : members) b.gco_data[id].header->usage = 'g';
  DETAIL* d = create_detail(2700, static_cast<int>(members.size()), members.data());
  if (!d) return -1;
  const int slot = append_structure_slot(b, GCO_DETAIL, d, 'g');
  if (slot >= 0) add_tag_attribute(b.gco_data, slot, tag.c_str());
  return slot;
}

int make_model_detail(GCO_block_struct& b, const std::vector<int>& members, const std::string& tag,
                      const std::string& real, const std::string& model_name) {
  const int slot = make_detail(b, members, tag);
  if (slot < 0) return slot;
  addReportData(real.c_str(), b.gco_data, slot);
  // A failed attribute is only logged; the detail is still returned, without that attribute.
  if (add_gco_text_attribute(b.gco_data, slot, 21101, "REFASSYNAME", real.c_str()) != 0)
    log_error("Error creating REFASSYNAME attribute for detail %s\n", tag.c_str());
  if (add_gco_text_attribute(b.gco_data, slot, 21001, "MPARTNAME", model_name.c_str()) != 0)
    log_error("Error creating MPARTNAME attribute for detail %s\n", tag.c_str());
  return slot;
}

int find_detail_by_tag(GCO_block_struct& b, const std::string& name) {
  for (int i = 0; i < b.num_ents; ++i) {
    const HEntity_definition& s = b.gco_data[i];
    if (!s.header || s.header->entity_type != GCO_DETAIL) continue;
    char* tag = get_tag_attribute(b.gco_data, i);
    // The comparison is made before the tag is released, because get_tag_attribute hands over a
    // string that has to be freed here.
    const bool same = tag && name == tag;
    gco_free(tag);
    if (same) return i;
  }
  return -1;
}

int find_detail_by_tag(GCO_block_struct& b, const std::string& name, Detail_tags& tags) {
  // A cache that has seen more slots than the block holds belongs to an earlier state, so it is
  // dropped and the scan starts over.
  if (tags.scanned > b.num_ents) tags = Detail_tags{};
  for (; tags.scanned < b.num_ents; ++tags.scanned) {
    const HEntity_definition& s = b.gco_data[tags.scanned];
    if (!s.header || s.header->entity_type != GCO_DETAIL) continue;
    char* tag = get_tag_attribute(b.gco_data, tags.scanned);
    // emplace leaves an existing key alone, so of two details with the same TAG the one in the
    // lower slot is kept.
    if (tag) tags.first.emplace(tag, tags.scanned);
    gco_free(tag);
  }
  const auto found = tags.first.find(name);
  return found == tags.first.end() ? -1 : found->second;
}

void place_in_place(GCO_block_struct& b, int from, const Gco_transform m) {
  auto standalone = [&](const HEntity_definition& s) {
    return s.header && s.entity && s.he_id >= 0 && s.header->usage == 'n';
  };
  std::vector<int> groups;
  for (int i = from; i < b.num_ents; ++i) {
    if (standalone(b.gco_data[i]) && b.gco_data[i].header->entity_type == GCO_GROUP) {
      groups.push_back(i);
      // Members of a group carry 'g' and would be passed over below. They are switched to 'n' for
      // all groups before anything moves, because a member may sit in a slot before its group.
      set_group_member_mode(b.gco_data, i, 'n');
    }
  }
  for (int i = from; i < b.num_ents; ++i) {
    const HEntity_definition& s = b.gco_data[i];
    if (!standalone(s) || s.header->entity_type == GCO_GROUP || s.header->entity_type == GCO_DETAIL) continue;
    if (transform_entity_scaled(&b, i, m) != 0) log_error("Error in detail transformation - gco id %d\n", i);
  }
  for (int g : groups) set_group_member_mode(b.gco_data, g, 'g');
}
