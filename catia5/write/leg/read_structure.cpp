#include "catia5/write/leg/read_structure.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/write/leg/entity_driver.h"
#include "frame/reports/entity_account.h"
#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"

namespace {

constexpr int set_absent = -99999;  // "GEOMETRIC_SET" of a ditto without it: a product instance
constexpr int set_geometrical = 1;
constexpr int set_body = 5;
// The name the CATIA V5 layer gives every part's main body.
constexpr const char* main_body_name = "PartBody";

DITTO* ditto_at(GCO_block_struct* block, int id) {
  if (gco_slot_type(block, id) != GCO_DITTO) return nullptr;
  return static_cast<DITTO*>(block->gco_data[id].entity);
}

DETAIL* detail_of(GCO_block_struct* block, int ditto_id) {
  const DITTO* ditto = ditto_at(block, ditto_id);
  if (!ditto || gco_slot_type(block, ditto->detail_id) != GCO_DETAIL) return nullptr;
  return static_cast<DETAIL*>(block->gco_data[ditto->detail_id].entity);
}

int set_code(GCO_block_struct* block, int id) { return VXC_get_integer_attribute(block->gco_data, id, "GEOMETRIC_SET"); }

bool tag_is(GCO_block_struct* block, int id, const char* wanted) {
  char* tag = get_text_attribute(block->gco_data, id, 1001);
  const bool same = tag && std::strcmp(tag, wanted) == 0;
  gco_free(tag);
  return same;
}

bool display_name_is(GCO_block_struct* block, int id, const char* wanted) {
  char* name = VXC_get_text_attribute(block->gco_data, id, "DISPLAY_NAME");
  const bool same = name && std::strcmp(name, wanted) == 0;
  std::free(name);
  return same;
}

// A ditto of the main body in a part's detail, or of the open body in the
// main body's.
Read_structure_role body_role(GCO_block_struct* block, int id, Read_structure_role owner_role) {
  const int code = set_code(block, id);
  if (owner_role == Read_structure_role::part && code == set_body &&
      display_name_is(block, id, main_body_name))
    return Read_structure_role::main_body;
  if (owner_role == Read_structure_role::main_body && code == set_geometrical &&
      tag_is(block, id, open_body_name()))
    return Read_structure_role::open_body;
  return Read_structure_role::none;
}

const char* role_name(Read_structure_role role) {
  switch (role) {
    case Read_structure_role::part:
      return "part";
    case Read_structure_role::main_body:
      return "main body";
    case Read_structure_role::open_body:
      return "open body";
    default:
      return "";
  }
}

// The entries that take the place of `id` in the list of a ditto of
// `owner_role`: the members of what it stands for, in order, else itself.
void expand(GCO_block_struct* block, int id, int owner, Read_structure_role owner_role, std::vector<int>& out,
            int& count) {
  const Read_structure_role role = read_structure_role(block, id, owner, owner_role);
  const DETAIL* detail = role == Read_structure_role::none ? nullptr : detail_of(block, id);
  if (!detail) {
    out.push_back(id);
    return;
  }
  char* tag = get_text_attribute(block->gco_data, id, 1001);
  log_info("Info: Ditto %d %s stands for the %s\n", id, tag ? tag : "", role_name(role));
  gco_free(tag);
  ++count;
  account_written(id);  // written as what it stands for
  for (int i = 0; i < detail->num_ents; ++i) expand(block, detail->member_ids[i], id, role, out, count);
}

void set_members(DETAIL* detail, const std::vector<int>& ids) {
  int* list = static_cast<int*>(gco_calloc(ids.size() + 1, sizeof(int)));
  if (!list) return;
  for (std::size_t i = 0; i < ids.size(); ++i) list[i] = ids[i];
  gco_free(detail->member_ids);
  detail->member_ids = list;
  detail->num_ents = static_cast<int>(ids.size());
}

}  // namespace

Read_structure_role read_structure_role(GCO_block_struct* block, int ditto_id, int owner_ditto,
                                        Read_structure_role owner_role) {
  if (!block || !block->gco_data || !filled_by_catia5_read(block) || !ditto_at(block, ditto_id))
    return Read_structure_role::none;
  if (owner_role != Read_structure_role::none) return body_role(block, ditto_id, owner_role);
  // A part: at the top level, or in a product instance's detail, holding
  // its main body.
  const ENTITY_HEADER* header = block->gco_data[ditto_id].header;
  const bool part_place = owner_ditto < 0 ? header->usage == 'n'
                                          : ditto_at(block, owner_ditto) && set_code(block, owner_ditto) == set_absent;
  if (!part_place || set_code(block, ditto_id) != set_body) return Read_structure_role::none;
  const DETAIL* detail = detail_of(block, ditto_id);
  for (int i = 0; detail && i < detail->num_ents; ++i)
    if (body_role(block, detail->member_ids[i], Read_structure_role::part) == Read_structure_role::main_body)
      return Read_structure_role::part;
  return Read_structure_role::none;
}

int dissolve_read_part_structure(GCO_block_struct* block) {
  if (!block || !block->gco_data || !filled_by_catia5_read(block)) return 0;
  int count = 0;
  const int slots = block->num_ents;
  // The parts of a part read: their members become top-level entities.
  for (int id = 1; id < slots; ++id) {
    ENTITY_HEADER* header = block->gco_data[id].header;
    if (!header || header->usage != 'n' || read_structure_role(block, id, -1, Read_structure_role::none) ==
                                               Read_structure_role::none)
      continue;
    std::vector<int> members;
    expand(block, id, -1, Read_structure_role::none, members, count);
    header->usage = 'g';
    for (int member : members)
      if (ENTITY_HEADER* h = member >= 0 && member < block->num_ents ? block->gco_data[member].header : nullptr)
        h->usage = 'n';
  }
  // The parts placed by a product read's instances: their members take
  // their place in the instance's detail.
  std::set<int> done;
  for (int id = 1; id < slots; ++id) {
    DETAIL* detail = ditto_at(block, id) && set_code(block, id) == set_absent ? detail_of(block, id) : nullptr;
    if (!detail || !done.insert(ditto_at(block, id)->detail_id).second) continue;
    std::vector<int> members;
    const int before = count;
    for (int i = 0; i < detail->num_ents; ++i)
      expand(block, detail->member_ids[i], id, Read_structure_role::none, members, count);
    if (count != before) set_members(detail, members);
  }
  return count;
}
