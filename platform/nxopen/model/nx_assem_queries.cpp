// Assembly read queries over the instances, reference sets and occurrence
// trees of nx_assem.cpp.

#include <algorithm>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_assem_queries.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

// The placement of an instance or reference set: origin, then the matrix.
enum { place_instance = nx_p_first + 2, place_refset = nx_p_first + 1, members_refset = nx_p_first + 2 };

tag_t* hand_out_tags(const std::vector<tag_t>& tags) {
  if (tags.empty()) return nullptr;
  auto* out = static_cast<tag_t*>(nx_hand_out(sizeof(tag_t) * tags.size()));
  if (out) std::copy(tags.begin(), tags.end(), out);
  return out;
}

}  // namespace

int UF_ASSEM_ask_orientation(tag_t object, double origin[3], double csys_matrix[9]) {
  if (int s = nx_enter("UF_ASSEM_ask_orientation")) return s;
  if (!origin || !csys_matrix) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  const Store_object& o = *store_find(part->store, local);
  if (o.type != nx_instance && o.type != nx_refset) return UF_ERR_WRONG_CLASS;
  const std::vector<double>& v = o.properties[o.type == nx_instance ? place_instance : place_refset].reals;
  std::copy(v.begin(), v.begin() + 3, origin);
  std::copy(v.begin() + 3, v.begin() + 12, csys_matrix);
  return 0;
}

tag_t UF_ASSEM_ask_parent_of_instance(tag_t instance) {
  if (nx_enter("UF_ASSEM_ask_parent_of_instance")) return NULL_TAG;
  Nx_part* part;
  int local;
  if (nx_find_kind(instance, nx_instance, part, local) != 0) return NULL_TAG;
  return part->tag;
}

tag_t UF_ASSEM_ask_parent_component(tag_t occurrence) {
  if (nx_enter("UF_ASSEM_ask_parent_component")) return NULL_TAG;
  const auto& all = nx_occurrences().all;
  const auto it = all.find(occurrence);
  return it == all.end() ? NULL_TAG : it->second.parent;
}

int UF_ASSEM_ask_part_occs_of_inst(tag_t instance, tag_t** part_occurrences) {
  if (nx_enter("UF_ASSEM_ask_part_occs_of_inst") || !part_occurrences) return -1;
  *part_occurrences = nullptr;
  Nx_part* part;
  int local;
  if (nx_find_kind(instance, nx_instance, part, local) != 0) return -1;
  std::vector<tag_t> found;
  for (const auto& [tag, o] : nx_occurrences().all)
    if (o.instance == instance && o.prototype == NULL_TAG) found.push_back(tag);
  *part_occurrences = hand_out_tags(found);
  if (!found.empty() && !*part_occurrences) return -1;
  return static_cast<int>(found.size());
}

int UF_ASSEM_ask_ref_set_members(tag_t refset, int* count, tag_t** members) {
  if (int s = nx_enter("UF_ASSEM_ask_ref_set_members")) return s;
  if (!count || !members) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *members = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(refset, nx_refset, part, local)) return s;
  std::vector<tag_t> found;
  for (int m : store_find(part->store, local)->properties[members_refset].ints) found.push_back(nx_session_tag(*part, m));
  *members = hand_out_tags(found);
  if (!found.empty() && !*members) return UF_ERR_BAD_VALUE;
  *count = static_cast<int>(found.size());
  return 0;
}

int UF_ASSEM_set_work_part(tag_t part) {
  if (int s = nx_enter("UF_ASSEM_set_work_part")) return s;
  Nx_part* p = nx_part_of_tag(part);
  if (!p) {
    Nx_part* owner;
    int local;
    return nx_find(part, owner, local) == 0 ? UF_ERR_WRONG_CLASS : UF_ERR_BAD_TAG;
  }
  nx_session().work = p;
  return 0;
}
