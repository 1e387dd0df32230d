#pragma once
// Two kernel calls the layer's modelling makes everywhere: deleting an
// entity it made (a null tag is passed over; a failure leaves nothing to
// do) and a kernel list of tags.
#include <vector>

#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_lists.h"
#include "platform/parasolid/kernel_session.h"

inline void nx_kernel_delete(int entity) {
  int ifail = 0;
  if (entity != 0) DELENT(&entity, &ifail);
}

// A new kernel list holding the tags in order, or 0 when the kernel refuses.
inline int nx_kernel_tag_list(const std::vector<int>& tags) {
  const int type = KERNEL_LIST_TAGS, position = 1, count = static_cast<int>(tags.size());
  int list = 0, ifail = 0;
  CRLIST(&type, &list, &ifail);
  if (ifail == 0 && count > 0) PTTGLI(&list, &position, &count, tags.data(), &ifail);
  return ifail == 0 ? list : 0;
}
