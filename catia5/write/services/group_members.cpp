#include "catia5/write/services/group_members.h"

#include <cstddef>

#include "gco/records/structure.h"

std::vector<char> slots_carried_by_groups(GCO_block_struct* block, const std::function<bool(int)>& walked) {
  const int count = block && block->gco_data ? block->num_ents : 0;
  std::vector<char> carried(static_cast<std::size_t>(count), 0);
  std::vector<char> seen(carried.size(), 0);
  for (int root = 0; root < count; ++root) {
    // A group another walked group carries is walked by that one; of
    // groups that list each other the first stands alone.
    if (carried[root] || gco_slot_type(block, root) != GCO_GROUP || !walked(root)) continue;
    std::vector<int> pending{root};
    while (!pending.empty()) {
      const int group_id = pending.back();
      pending.pop_back();
      if (seen[group_id]) continue;
      seen[group_id] = 1;
      const auto* group = static_cast<const DETAIL*>(block->gco_data[group_id].entity);
      for (int i = 0; group && group->member_ids && i < group->num_ents; ++i) {
        const int member = group->member_ids[i];
        if (member < 0 || member >= count || member == group_id || member == root) continue;
        carried[member] = 1;
        if (gco_slot_type(block, member) == GCO_GROUP) pending.push_back(member);
      }
    }
  }
  return carried;
}
