// The kind of a sketch (see nx_sketch_extra.h and the end of
// uf_read_sketches.h).
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_read_sketches.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_sketch_extra.h"
#include "platform/nxopen/core/nx_state.h"

int nx_sketch_subtype(const Store_object& sketch) {
  const std::vector<int>& state = sketch.properties[nx_s_state].ints;
  return state.size() > 2 ? state[2] : UF_sketch_subtype;
}

int nx_check_sketch_subtype(const std::vector<int>& state) {
  if (state.size() < 3) return 0;
  return state.size() == 3 && state[2] >= 0 && state[2] <= 2 ? 0 : UF_ERR_BAD_VALUE;
}

int nx_fixture_set_sketch_subtype(tag_t sketch, int subtype) {
  if (int s = nx_enter("nx_fixture_set_sketch_subtype")) return s;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(sketch, nx_sketch, part, local)) return s;
  if (subtype < 0 || subtype > 2) return UF_ERR_BAD_VALUE;
  Store_object o = *store_find(part->store, local);
  std::vector<int>& state = o.properties[nx_s_state].ints;
  state.resize(2);
  if (subtype != UF_sketch_subtype) state.push_back(subtype);
  nx_replace(*part, local, std::move(o));
  return 0;
}
