// Slot access shared by the model services.
#include "pdf3d/prep/model_access.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "pdf3d/base/pdf_issues.h"

HEntity_definition* model_slot(const GcoModel& model, int id) {
  const GCO_block_struct* b = model.block;
  if (!b || !b->gco_data || id < 0 || id >= b->num_ents) return nullptr;
  return &b->gco_data[id];
}

int model_type(const GcoModel& model, int id) {
  return gco_slot_type(model.block, id, {.design = true, .needs_entity = true});
}

int check_model_type(const GcoModel& model, int id, int type) {
  const bool inside = model_slot(model, id) != nullptr;
  if (inside && (type == -1 || model_type(model, id) == type)) return 1;
  char text[96];
  std::snprintf(text, sizeof text, "Unexpected GCO Data - Id [%d] is NOT TYPE [%d]", id, type);
  record_issue(600, text);
  return 0;
}

const ATTRIBUTE_ITEM* model_attribute(const GcoModel& model, int id, int code, char value_type) {
  const HEntity_definition* s = model_slot(model, id);
  if (!s || !s->attributes || !s->attributes->items) return nullptr;
  for (int i = 0; i < s->attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = s->attributes->items[i];
    if (item.code == code && (value_type == 0 || item.value_type == value_type)) return &item;
  }
  return nullptr;
}

const ATTRIBUTE_ITEM* model_named_attribute(const GcoModel& model, int id, const char* name, char value_type) {
  const HEntity_definition* s = model_slot(model, id);
  if (!s || !s->attributes || !s->attributes->items || !name) return nullptr;
  for (int i = 0; i < s->attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = s->attributes->items[i];
    if (std::strncmp(item.name, name, GCO_ATTRIBUTE_NAME_SIZE) == 0 &&
        (value_type == 0 || item.value_type == value_type))
      return &item;
  }
  return nullptr;
}

std::string model_tag_text(const GcoModel& model, int id, bool* found) {
  const ATTRIBUTE_ITEM* tag = model_attribute(model, id, 1001, 't');
  const bool has = tag && tag->nvalues > 0 && tag->values && tag->values[0].t;
  if (found) *found = has;
  return has ? tag->values[0].t : "";
}

int model_part_of(const GcoModel& model, int id) {
  const int type = model_type(model, id);
  if (type == GCO_DETAIL) return id;
  if (type != GCO_DITTO) return -1;
  const int part = static_cast<const DITTO*>(model_slot(model, id)->entity)->detail_id;
  return model_type(model, part) == GCO_DETAIL ? part : -1;
}

bool make_room_for_entity(GcoModel& model, int index) {
  GCO_block_struct* b = model.block;
  while (index >= b->n_alloc) {
    const int request = b->num_ents < 5001 ? 1000 : b->num_ents / 5;
    if (increase_gco_block(b, request) != 0) return false;
  }
  return true;
}

int append_model_entity(GcoModel& model, int type, void* record, char usage, char visible) {
  GCO_block_struct* b = model.block;
  const int id = b->num_ents;
  bool room = true;
  while (room && id >= b->n_alloc) room = increase_gco_block(b, b->n_alloc <= 5000 ? 1000 : b->n_alloc / 5) == 0;
  if (!room) {
    HEntity_definition lost{-1, -1, nullptr, nullptr, nullptr, record};
    lost.header = create_entity_header(600, type, 0, 'm', 'y', visible, usage);
    free_entity_data(&lost, 0);
    free_entity_header(&lost.header);
    return -1;
  }
  b->gco_data[id] = HEntity_definition{1, -1, create_entity_header(600, type, 0, 'm', 'y', visible, usage), nullptr,
                                       nullptr, record};
  b->num_ents = id + 1;
  return id;
}

bool model_live(const GcoModel& model, int id) {
  const HEntity_definition* s = model_slot(model, id);
  return s && s->header && s->he_id >= 0;
}

bool replace_detail_members(GcoModel& model, int detail, const std::vector<int>& members) {
  DETAIL* d = model_record<DETAIL>(model, detail, GCO_DETAIL);
  DETAIL* fresh = d ? create_detail(2700, static_cast<int>(members.size()), members.data()) : nullptr;
  if (!fresh) return false;
  std::swap(d->num_ents, fresh->num_ents);
  std::swap(d->member_ids, fresh->member_ids);
  free_detail(&fresh);
  return true;
}
