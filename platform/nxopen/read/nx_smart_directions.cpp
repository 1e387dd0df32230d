// Smart directions (uf_read_sweeps.h): a direction kept as given, made
// on a parent object of the part, kept in the part's store after the
// common two properties:
//   smart_direction  l1 parent; i1 update (0 or 1); r3 the direction
#include <cmath>

#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/store/store_checks.h"

namespace {

enum { p_links = nx_p_first, p_ints, p_reals };

bool good_direction(const double* d) {
  return store_finite(d, 3) && std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) > 0;
}

}  // namespace

int nx_check_smart_direction(const Store& store, const Store_object& o) {
  if (o.properties.size() != 5) return UF_ERR_BAD_VALUE;
  const auto& links = o.properties[p_links].ints;
  const auto& ints = o.properties[p_ints].ints;
  const auto& reals = o.properties[p_reals].reals;
  if (links.size() != 1 || !store_find(store, links[0]) || ints.size() != 1 || (ints[0] != 0 && ints[0] != 1) ||
      reals.size() != 3 || !good_direction(reals.data()))
    return UF_ERR_BAD_VALUE;
  return 0;
}

int nx_smart_direction_vector(const Nx_part& part, int local, double vector[3]) {
  const Store_object* o = store_find(part.store, local);
  if (!o || o->type != nx_smart_direction) return UF_ERR_WRONG_CLASS;
  for (int k = 0; k < 3; ++k) vector[k] = o->properties[p_reals].reals[static_cast<std::size_t>(k)];
  return 0;
}

int UF_SO_create_dirr_doubles(tag_t object_in_part, int update, const double direction[3], tag_t* dirr) {
  if (int s = nx_enter("UF_SO_create_dirr_doubles")) return s;
  if (!direction || !dirr) return UF_ERR_NULL_ARGUMENT;
  *dirr = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = nx_find(object_in_part, part, local)) return s;
  if (part != nx_work()) return UF_ERR_BAD_VALUE;
  if ((update != 0 && update != 1) || !good_direction(direction)) return UF_ERR_BAD_VALUE;
  Store_object o;
  o.type = nx_smart_direction;
  o.properties = {nx_new_display(*part, nx_smart_direction), nx_text(""), nx_links({local}), nx_ints({update}),
                  nx_reals(direction, 3)};
  const tag_t made = nx_add(*part, std::move(o));
  if (made == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  part->modified = true;
  *dirr = made;
  return 0;
}
