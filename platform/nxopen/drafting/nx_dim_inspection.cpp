// The inspection type of a dimension (uf_drafting.h): the last property of
// the dimension object, ints {type}, which the part file keeps (a part
// file of a version before 6 has none: its dimensions open with 0).
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/core/nx_read_state.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

constexpr std::size_t kInspection = 6;  // the property of the inspection type

}  // namespace

int nx_check_dim_inspection(const Store_object& o) {
  if (o.properties.size() != kInspection + 1) return UF_ERR_BAD_VALUE;
  const std::vector<int>& v = o.properties[kInspection].ints;
  return v.size() == 1 && (v[0] == 0 || v[0] == 1) ? 0 : UF_ERR_BAD_VALUE;
}

int UF_DRF_set_dim_inspection_type(tag_t dimension, int type) {
  if (int s = nx_enter("UF_DRF_set_dim_inspection_type")) return s;
  Nx_part* part = nullptr;
  int local = 0;
  if (int s = nx_find_kind(dimension, nx_dimension, part, local)) return s;
  if (type != 0 && type != 1) return UF_ERR_BAD_VALUE;
  Store_object o = *store_find(part->store, local);
  o.properties[kInspection] = nx_ints({type});
  nx_replace(*part, local, std::move(o));
  return 0;
}

int UF_DRF_ask_dim_inspection_type(tag_t dimension, int* type) {
  if (int s = nx_enter("UF_DRF_ask_dim_inspection_type")) return s;
  Nx_part* part = nullptr;
  int local = 0;
  if (int s = nx_find_kind(dimension, nx_dimension, part, local)) return s;
  if (!type) return UF_ERR_NULL_ARGUMENT;
  const Store_object& o = *store_find(part->store, local);
  *type = o.properties[kInspection].ints[0];
  return 0;
}
