#pragma once
// What the kernel's transmit targets share: every body of a part checked
// by CHCKEN, aborting on a failure code.
#include <cstdlib>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"

inline void check_part_bodies(int part) {
  const int body_class = KERNEL_CLASS_BODY;
  int list = 0, count = 0, ifail = -1;
  IDCOEN(&part, &body_class, &list, &count, &ifail);
  if (ifail != 0) std::abort();
  for (int position = 1; position <= count; ++position) {
    const int one = 1, none = 0;
    int body = 0, tokens = 0, entities = 0, positions = 0, faults = 0;
    GTTGLI(&list, &position, &one, &body, &ifail);
    CHCKEN(&body, &none, &none, &tokens, &entities, &positions, &faults, &ifail);
    if (ifail != 0) std::abort();
  }
}
