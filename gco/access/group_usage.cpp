// The usage of group members: marks every member of a GROUP, and of the
// groups nested in it, as standalone ('n') or subordinate ('g').
#include <cstdlib>
#include <vector>

#include "gco/records/structure.h"
#include "gco/access/attribute_access.h"

namespace {
// `path` holds the groups being walked, so that a group nested in itself is
// not walked again.
int set_members(HEntity_definition* slots, int id, char mode, bool solids_off,
                std::vector<int>& path) {
  const HEntity_definition& slot = slots[id];
  if (!slot.header || !slot.entity || gco_dispatch_type(slot.header->entity_type) != GCO_GROUP)
    return -1;
  if (mode != 'n' && mode != 'g') return -1;
  path.push_back(id);
  const DETAIL* group = static_cast<const DETAIL*>(slot.entity);
  int sum = 0;
  for (int m = 0; group->member_ids && m < group->num_ents; ++m) {
    const int member = group->member_ids[m];
    if (member < 0 || !slots[member].header) continue;
    ENTITY_HEADER* header = slots[member].header;
    const int type = gco_dispatch_type(header->entity_type);
    if (type == GCO_GROUP) {
      bool walking = false;
      for (int g : path) walking = walking || g == member;
      if (!walking) sum += set_members(slots, member, mode, solids_off, path);
      continue;
    }
    if (type == GCO_VERTEX || type == GCO_EDGE || type == GCO_FACE) continue;
    if (solids_off && (type == GCO_BREPSOL || type == GCO_OPENSOL)) continue;
    header->usage = mode;
  }
  path.pop_back();
  return sum;
}
}  // namespace

int set_group_member_mode(HEntity_definition* slots, int id, char mode) {
  const bool solids_off = std::getenv("VX_TGROUP_OFF") != nullptr;
  if (!slots || id < 0) return -1;
  std::vector<int> path;
  return set_members(slots, id, mode, solids_off, path);
}
