/*
 * Copies a solid body of the work part in the kernel, wraps the copy as a body of that part and
 * records an EXTRACT_BODY feature for it, passing along the source's local id.
 */
#include "platform/nxopen/api/uf_read_routing.h"

#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/core/kernel_codes.h"

int nx_create_extract_body(tag_t body, tag_t* feature) {
  if (int s = nx_enter("nx_create_extract_body")) return s;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  Nx_part* owner;
  int local, kernel;
  if (int s = nx_body_kernel(body, owner, local, kernel)) return s;
  if (owner != part || nx_body_kind(kernel) != KERNEL_BODY_SOLID) return UF_ERR_WRONG_CLASS;
  int copy = 0, ifail = 0;
  COPYEN(&kernel, &copy, &ifail);
  if (ifail != 0 || copy == 0) return UF_ERR_KERNEL;
  tag_t made = NULL_TAG;
  // Until the wrap succeeds no part object stands for the copy, so it has to be deleted here on
  // failure or it would stay behind in the kernel.
  if (int s = nx_wrap_kernel_body(*part, copy, &made)) {
    nx_kernel_delete(copy);
    return s;
  }
  const int copy_local = part->locals.at(made);
  *feature = nx_add_feature(*part, "EXTRACT_BODY", {}, {}, copy_local,
                            store_find(part->store, copy_local)->properties[nx_p_first + 1].ints, {}, {local});
  return *feature == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}
