// The nearest point of a face and the boxes of bodies and faces (see
// uf_face_queries.h).
#include <cmath>

#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_face_box.h"

// The reference point is converted to metres for the kernel and the closest point back to part
// units: at 0.001 metres to the unit, 50 goes in as 0.05. The pair in param is handed on as the
// kernel gives it, without conversion.
int UF_MODL_ask_face_parm(tag_t face, const double ref_point[3], double param[2], double face_point[3]) {
  if (int s = nx_enter("UF_MODL_ask_face_parm")) return s;
  if (!ref_point || !param || !face_point) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(face, nx_face, part, local)) return s;
  // NaN and infinity are refused before they can reach the kernel's search.
  if (!std::isfinite(ref_point[0]) || !std::isfinite(ref_point[1]) || !std::isfinite(ref_point[2]))
    return UF_ERR_BAD_VALUE;
  const double unit = nx_metres(*part);
  const int kernel_face = part->kernel_of.at(local);
  const double p[3] = {ref_point[0] * unit, ref_point[1] * unit, ref_point[2] * unit};
  double distance = 0, closest[3] = {0, 0, 0}, uv[2] = {0, 0};
  int ifail = 0;
  CLPTFA(p, &kernel_face, &distance, closest, uv, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  // Outputs are written after the kernel has succeeded, so a failed call leaves the caller's
  // arrays as they were.
  for (int q = 0; q < 3; ++q) face_point[q] = closest[q] / unit;
  param[0] = uv[0];
  param[1] = uv[1];
  return 0;
}

int UF_MODL_ask_bounding_box(tag_t object, double bounding_box[6]) {
  if (int s = nx_enter("UF_MODL_ask_bounding_box")) return s;
  if (!bounding_box) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  // nx_find does not ask for a kind, so the kind is read from the stored object; it also decides
  // which of the two kernel box routines runs.
  const Nx_kind kind = static_cast<Nx_kind>(store_find(part->store, local)->type);
  if (kind != nx_face && kind != nx_body) return UF_ERR_WRONG_CLASS;
  const int kernel = part->kernel_of.at(local);
  double box[6] = {0, 0, 0, 0, 0, 0};
  int ifail = 0;
  if (kind == nx_face)
    ENBXFA(&kernel, box, &ifail);
  else
    ENBXEN(&kernel, box, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  const double unit = nx_metres(*part);
  // All six numbers are lengths in metres, so one division serves them all.
  for (int q = 0; q < 6; ++q) bounding_box[q] = box[q] / unit;
  return 0;
}
