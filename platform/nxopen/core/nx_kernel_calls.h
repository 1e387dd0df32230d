#pragma once
// Kernel calls the layer's modelling makes everywhere: deleting an entity
// it made (a null tag is passed over; a failure leaves nothing to do), a
// kernel list of tags, a body's copy moved by a transform, and an edge's
// curve with its ends.
#include <vector>

#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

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

// A copy of the kernel body moved by the 4 x 4 transform (row after row,
// metres; none: where it is): 0 with its tag in *copy, or the kernel's
// failure code with nothing made (*copy 0).
inline int nx_kernel_placed_copy(int body, const double* matrix, int* copy) {
  int ifail = 0, transform = 0;
  COPYEN(&body, copy, &ifail);
  if (ifail != 0) {
    *copy = 0;
    return ifail;
  }
  if (!matrix) return 0;
  CRETFM(matrix, &transform, &ifail);
  if (ifail == 0) APPTRA(copy, &transform, &ifail);
  nx_kernel_delete(transform);
  if (ifail != 0) {
    nx_kernel_delete(*copy);
    *copy = 0;
  }
  return ifail;
}

// An edge's curve, the curve's kind, the edge's ends with their
// parameters along the curve, and its sense along it.
struct Nx_kernel_edge {
  int curve = 0, kind = 0, sense = 1;
  double start[3] = {}, end[3] = {};
  double t_start = 0, t_end = 0;
};

// The edge's curve and ends: 0, or the kernel's failure code.
inline int nx_kernel_edge(int edge, Nx_kernel_edge& e) {
  int ifail = 0;
  IDCOFE(&edge, &e.curve, &ifail);
  if (ifail != 0) return ifail;
  const int which = 1;
  OUGEEF(&edge, &which, &e.curve, &e.kind, e.start, &e.t_start, e.end, &e.t_end, &e.sense, &ifail);
  return ifail;
}
