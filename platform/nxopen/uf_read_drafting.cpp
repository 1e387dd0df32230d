// Dimension information for the read leg (see uf_read.h).
#include "platform/nxopen/nx_state.h"
#include "platform/nxopen/uf_read.h"
#include "platform/nxopen/uf_session.h"

// Answers a dimension query with an error status and a null info pointer, and releases an info
// block through UF_free.
int UF_DRF_ask_dim_info(tag_t dimension, UF_DRF_dim_info_t** info) {
  if (int s = nx_enter("UF_DRF_ask_dim_info")) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  *info = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find(dimension, part, local)) return s;
  return UF_ERR_WRONG_CLASS;
}

int UF_DRF_free_dimension(UF_DRF_dim_info_t** info) {
  if (int s = nx_enter("UF_DRF_free_dimension")) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  const int status = UF_free(*info);
  // Cleared only after a successful free, so on failure the caller still has its pointer.
  if (status == 0) *info = nullptr;
  return status;
}
