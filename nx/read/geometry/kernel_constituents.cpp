/*
 * Has the kernel list an entity's constituents, copies the tags into the caller's vector and
 * deletes the list again.
 */
#include "nx/read/geometry/kernel_constituents.h"

#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

int ps_constituents(int entity, int entity_class, std::vector<int>& tags, int* count_code) {
  tags.clear();
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  if (count_code) *count_code = ifail;
  if (ifail != 0) return ifail;
  if (count > 0) {
    tags.resize(static_cast<std::size_t>(count));
    const int first = 1;
    GTTGLI(&list, &first, &count, tags.data(), &ifail);
    if (ifail != 0) tags.clear();
  }
  // DELENT has its own code, so the copy's ifail is still what is returned.
  int dead = 0;
  DELENT(&list, &dead);
  return ifail;
}
