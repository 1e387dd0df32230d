// Tapers from edges (see uf_read_form_extra.h): the faces of the edges
// tapered about the edges' plane, the feature keeping the edges.
#include "platform/nxopen/api/uf_read_form_extra.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"

namespace {

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The two ends of a kernel edge (metres): 0 or the status.
int edge_ends(int edge, double start[3], double end[3]) {
  Nx_kernel_edge e;
  if (nx_kernel_edge(edge, e) != 0) return UF_ERR_KERNEL;
  for (int i = 0; i < 3; ++i) start[i] = e.start[i], end[i] = e.end[i];
  return 0;
}

// Whether the kernel face is planar with its normal along the direction.
bool square_to(int face, const double direction[3]) {
  // A failed kernel call counts as "not square", so nx_create_edge_taper keeps that face. The &&
  // order matters: the values are read only once both calls succeeded and the surface is a plane.
  // Its normal starts at the fourth value, and the outer fabs accepts a normal along or against
  // the direction. The direction must have unit length, or the comparison with 1 means nothing.
  int surface = 0, sense = 0, ifail = 0, kind = 0, n = 0;
  double values[11];
  IDSOFF(&face, &surface, &sense, &ifail);
  if (ifail == 0) OUTSUR(&surface, &kind, &n, values, &ifail);
  return ifail == 0 && kind == KERNEL_SURFACE_PLANE && std::fabs(std::fabs(dot3(values + 3, direction)) - 1) < 1e-9;
}

}  // namespace

int nx_create_edge_taper(const double direction[3], const char* angle, uf_list_p_t edges, tag_t* feature) {
  if (int s = nx_enter("nx_create_edge_taper")) return s;
  // Cleared ahead of the argument checks, so those failures too leave a null tag behind.
  if (feature) *feature = NULL_TAG;
  if (!direction || !angle || !edges || !feature) return UF_ERR_NULL_ARGUMENT;
  // The list must be known to the session before its items are read, hence the order of the two
  // tests.
  if (!nx_session().lists.count(edges) || edges->items.empty()) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const double length = std::sqrt(dot3(direction, direction));
  // Written as a negated comparison so that a NaN length fails as well as zero; isfinite stops an
  // overflowed one. A direction (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0).
  if (!(length > 0) || !std::isfinite(length)) return UF_ERR_BAD_VALUE;
  const double d[3] = {direction[0] / length, direction[1] / length, direction[2] / length};
  const double m = nx_metres(*part);
  std::vector<double> edge_locals;
  std::vector<tag_t> faces;
  double origin[3] = {0, 0, 0}, level = 0;
  for (tag_t e : edges->items) {
    Nx_part* owner = nullptr;
    int local = 0;
    if (int s = nx_find_kind(e, nx_edge, owner, local)) return s;
    if (owner != part) return UF_ERR_WRONG_CLASS;
    const int kernel = part->kernel_of.at(local);
    double start[3], end[3];
    if (int s = edge_ends(kernel, start, end)) return s;
    // The first edge fixes the neutral plane. The level stays in kernel metres for the check
    // below, while the origin is divided into part units for the taper call.
    if (edge_locals.empty()) {
      level = dot3(start, d);
      for (int k = 0; k < 3; ++k) origin[k] = start[k] / m;
    }
    // Every edge in the neutral plane (1e-9 m).
    if (std::fabs(dot3(start, d) - level) > 1e-9 || std::fabs(dot3(end, d) - level) > 1e-9) return UF_ERR_BAD_VALUE;
    edge_locals.push_back(local);
    const int face_class = KERNEL_CLASS_FACE;
    int list = 0, count = 0, ifail = 0;
    IDCOEN(&kernel, &face_class, &list, &count, &ifail);
    if (ifail != 0) return UF_ERR_KERNEL;
    for (int f : nx_kernel_list_items(list)) {
      // Faces square to the direction are parallel to the neutral plane and are left out. For the
      // four top edges of an upright block, each edge brings the top face, skipped here, and one
      // side face, so four faces remain.
      const auto it = part->local_of.find(f);
      if (it == part->local_of.end() || square_to(f, d)) continue;
      const tag_t face = nx_session_tag(*part, it->second);
      // Several edges can share a face, which must enter the list once.
      if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
    }
  }
  if (faces.empty()) return UF_ERR_BAD_VALUE;
  uf_list_p_t list = nullptr;
  if (int s = UF_MODL_create_list(&list)) return s;
  for (tag_t f : faces) UF_MODL_put_list_item(list, f);
  const int status = UF_MODL_create_face_taper(origin, d, angle, list, feature);
  // The list is only needed for the call, so it is deleted before the status is looked at and a
  // failed taper leaves none behind.
  UF_MODL_delete_list(&list);
  if (status != 0) return status;
  // The feature keeps the edges in place of the faces: the angle, their
  // count and store tags, the neutral point and the direction.
  const int local = part->locals.at(*feature);
  // A copy is edited and handed back through nx_replace, not changed in place in the store.
  Store_object o = *store_find(part->store, local);
  std::vector<double>& data = o.properties[nx_f_data].reals;
  // Built apart because data is a reference to the list being replaced and its angle is still
  // needed. With two edges the result holds ten numbers: angle, 2, two store tags, three for the
  // point and three for the direction.
  std::vector<double> kept = {data.empty() ? 0 : data[0], static_cast<double>(edge_locals.size())};
  kept.insert(kept.end(), edge_locals.begin(), edge_locals.end());
  kept.insert(kept.end(), {origin[0], origin[1], origin[2], d[0], d[1], d[2]});
  data = kept;
  nx_replace(*part, local, std::move(o));
  return 0;
}
