// Section bodies: splits by a plane, extrusions of a profile, promotions of
// component bodies and the closest points of face surfaces.
#include "platform/nxopen/api/uf_read_sections.h"
#include "platform/nxopen/core/nx_kernel_calls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_undo.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

// Holds the face's session tag and no kernel tag, so the face is looked up afresh at each
// evaluation.
struct UF_EVALSF_s {
  tag_t face = NULL_TAG;
};

namespace {

using Vec = std::array<double, 3>;

// The plane of a split's tool: a point and unit normal (part units).
int plane_of(const Nx_part& part, tag_t tool, Vec& point, Vec& normal) {
  Nx_part* owner;
  int local;
  if (int s = nx_find(tool, owner, local)) return s;
  // The tool has to be in the part whose bodies are split.
  if (owner != &part) return UF_ERR_WRONG_CLASS;
  const Store_object* o = store_find(owner->store, local);
  const std::vector<double>* values = nullptr;
  // A datum plane feature keeps its six reals in its data, while planes and datum plane objects
  // keep them in their first own property. Faces and bodies are told apart from other wrong tools
  // by UF_ERR_NOT_SUPPORTED.
  if (o->type == nx_feature && o->properties[nx_f_kind].text == "DATUM_PLANE") values = &o->properties[nx_f_data].reals;
  else if (o->type == nx_plane || o->type == nx_datum_plane) values = &o->properties[nx_p_first].reals;
  else if (o->type == nx_face || o->type == nx_body) return UF_ERR_NOT_SUPPORTED;
  else return UF_ERR_WRONG_CLASS;
  if (values->size() < 6) return UF_ERR_BAD_VALUE;
  const double* v = values->data();
  const double l = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]);
  // Refuses a zero normal, and a NaN one too, before the division. A normal of (0,0,2) comes out
  // as (0,0,1).
  if (!(l > 0)) return UF_ERR_BAD_VALUE;
  point = {v[0], v[1], v[2]};
  normal = {v[3] / l, v[4] / l, v[5] / l};
  return 0;
}

// Splits one body: the session tags of its pieces, those in front of the
// plane first.
int split_one(Nx_part& part, tag_t body, tag_t tool, const Vec& point, const Vec& normal, std::vector<tag_t>& out) {
  // The kernel works in metres, so the point is scaled; the normal is a pure direction and is not.
  // The feature's data below keep the point in part units.
  const double m = nx_metres(part);
  const double origin[3] = {point[0] * m, point[1] * m, point[2] * m};
  std::vector<int> pieces;
  // Handed to nx_change_body, which supplies the kernel body. It leaves two orders of the same
  // bodies: pieces, front first, for the caller's result, and kept, for the part.
  auto cut = [&](int kernel, std::vector<int>& kept) -> int {
    int plane = 0, ifail = 0;
    CRPLSU(origin, normal.data(), &plane, &ifail);
    if (ifail != 0) return UF_ERR_KERNEL;
    const int bodies = nx_kernel_tag_list({kernel});
    int front = 0, back = 0;
    SECTBY(&bodies, &plane, &front, &back, &ifail);
    // The list and the plane are only needed for the cut, and are deleted before ifail is tested
    // so that a failed cut does not leave them behind.
    nx_kernel_delete(bodies);
    nx_kernel_delete(plane);
    if (ifail != 0) return UF_ERR_KERNEL;
    std::vector<int> all = nx_kernel_list_items(front);
    const std::vector<int> behind = nx_kernel_list_items(back);
    all.insert(all.end(), behind.begin(), behind.end());
    if (all.size() < 2) return UF_MODL_ERR_TOOL_OUTSIDE;  // the plane misses it
    pieces = all;
    // The body's own piece first for the part's side.
    kept = all;
    const auto own = std::find(kept.begin(), kept.end(), kernel);
    // Moves the original body to the front and keeps the order of the rest: with kernel 9, the
    // list 7 9 5 becomes 9 7 5.
    if (own != kept.end()) std::rotate(kept.begin(), own, own + 1);
    return 0;
  };
  tag_t feature = NULL_TAG;
  const std::vector<double> data = {point[0], point[1], point[2], normal[0], normal[1], normal[2]};
  if (int s = nx_change_body(part, body, tool, "SPLIT_BODY", data, cut, &feature)) return s;
  // The pieces can be turned into session tags only now, after nx_change_body has entered them in
  // the part.
  for (int piece : pieces) {
    const auto it = part.local_of.find(piece);
    if (it == part.local_of.end()) return UF_ERR_KERNEL;
    out.push_back(nx_session_tag(part, it->second));
  }
  return 0;
}

// The evaluators handed out and not yet freed. Looking a pointer up here tells whether it is live
// without reading through it.
std::set<UF_EVALSF_s*>& surface_evaluators() {
  static std::set<UF_EVALSF_s*> all;
  return all;
}

}  // namespace

// Deletes the evaluators that callers have not freed; the pointers they still hold must not be
// used afterwards.
void nx_surface_evaluators_forget() {
  for (UF_EVALSF_s* e : surface_evaluators()) delete e;
  surface_evaluators().clear();
}

int UF_MODL_split_body(int num_bodies, tag_t* bodies, tag_t tool, int* num_split_bodies, tag_t** split_bodies) {
  if (int s = nx_enter("UF_MODL_split_body")) return s;
  if (!bodies || !num_split_bodies || !split_bodies) return UF_ERR_NULL_ARGUMENT;
  *num_split_bodies = 0;
  *split_bodies = nullptr;
  if (num_bodies < 1) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  Vec point, normal;
  // Read once before any body changes, so that each body is cut by the same plane.
  if (int s = plane_of(*part, tool, point, normal)) return s;
  // Several bodies are split under a mark of the layer's own, undone when
  // one of them fails.
  UF_UNDO_mark_id_t mark = 0;
  if (num_bodies > 1)
    if (int s = nx_undo_begin(&mark)) return s;
  std::vector<tag_t> out;
  int status = 0;
  for (int k = 0; k < num_bodies && status == 0; ++k) status = split_one(*part, bodies[k], tool, point, normal, out);
  // If the second of three bodies misses the plane, the loop stops and the first body's split is
  // undone too; the outputs stay at 0 and null. A single body goes without a mark.
  if (num_bodies > 1) nx_undo_end(mark, status != 0);
  if (status != 0) return status;
  auto* handed = static_cast<tag_t*>(nx_hand_out(out.size() * sizeof(tag_t)));
  if (!handed) return UF_ERR_BAD_VALUE;
  std::copy(out.begin(), out.end(), handed);
  *num_split_bodies = static_cast<int>(out.size());
  *split_bodies = handed;
  return 0;
}

// The point has no influence on the result. The function's name is passed along because nx_enter
// is not called here.
int UF_MODL_create_extruded(uf_list_p_t objects, char* taper_angle, char* limit[2], double point[3],
                            double direction[3], UF_FEATURE_SIGN sign, uf_list_p_t* features) {
  (void)point;
  return nx_sweep_extrusion("UF_MODL_create_extruded", objects, taper_angle, limit, direction, sign, features);
}

int UF_MODL_create_promotion(tag_t body, tag_t* promotion) {
  if (int s = nx_enter("UF_MODL_create_promotion")) return s;
  if (!promotion) return UF_ERR_NULL_ARGUMENT;
  *promotion = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const Nx_occurrence_tree& tree = nx_occurrences();
  const auto it = tree.all.find(body);
  if (it == tree.all.end()) {
    // Not an occurrence: a body of a part, or no object at all.
    Nx_part* owner;
    int local;
    // A tag that is no body returns the lookup's own error; a real body that is not an occurrence
    // returns UF_ERR_BAD_VALUE.
    if (int s = nx_find_kind(body, nx_body, owner, local)) return s;
    return UF_ERR_BAD_VALUE;
  }
  if (it->second.prototype == NULL_TAG) return UF_ERR_WRONG_CLASS;  // a part occurrence
  tag_t prototype = NULL_TAG;
  double transform[4][4];
  // The occurrence must belong to the tree whose root is the work part, since its transform is
  // used to place the copy there.
  if (it->second.root != part || nx_object_occurrence(body, &prototype, transform) != 0) return UF_ERR_BAD_VALUE;
  Nx_part* source;
  int source_local, kernel;
  if (nx_body_kernel(prototype, source, source_local, kernel) != 0) return UF_ERR_WRONG_CLASS;
  if (nx_body_kind(kernel) != KERNEL_BODY_SOLID) return UF_ERR_WRONG_CLASS;
  // Only one unit factor is applied below, so both parts must have the same units.
  if (source->store.settings.at("units").ints[0] != part->store.settings.at("units").ints[0])
    return UF_ERR_NOT_SUPPORTED;
  const double m = nx_metres(*part);
  double t[16];
  // Builds the kernel's matrix row by row. The rotation has no unit, but the shift is converted to
  // metres: with m = 0.001, a shift of 25 along X becomes 0.025 in t[3].
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) t[4 * r + c] = transform[r][c];
    t[4 * r + 3] = transform[r][3] * m;
  }
  t[12] = t[13] = t[14] = 0;
  t[15] = 1;
  int copy = 0;
  if (nx_kernel_placed_copy(kernel, t, &copy) != 0) return UF_ERR_KERNEL;
  tag_t made = NULL_TAG;
  if (int s = nx_wrap_kernel_body(*part, copy, &made)) {
    nx_kernel_delete(copy);
    return s;
  }
  const int local = part->locals.at(made);
  std::vector<double> data;
  // The feature keeps the upper three rows, 12 reals, with the shift still in part units.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) data.push_back(transform[r][c]);
  *promotion = nx_add_feature(*part, "PROMOTION", {}, {}, local, store_find(part->store, local)->properties[nx_p_first + 1].ints,
                              data, {});
  return *promotion == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

int UF_EVALSF_initialize(tag_t face, UF_EVALSF_p_t* evaluator) {
  if (int s = nx_enter("UF_EVALSF_initialize")) return s;
  if (!evaluator) return UF_ERR_NULL_ARGUMENT;
  *evaluator = nullptr;
  Nx_part* part;
  int local;
  // The face is checked before anything is allocated, so a wrong tag leaves no evaluator behind. A
  // successful one lives until UF_EVALSF_free or nx_surface_evaluators_forget.
  if (int s = nx_find_kind(face, nx_face, part, local)) return s;
  auto* e = new UF_EVALSF_s;
  e->face = face;
  surface_evaluators().insert(e);
  *evaluator = e;
  return 0;
}

int UF_EVALSF_find_closest_point(const UF_EVALSF_p_t evaluator, const double point[3], UF_EVALSF_pos3_p_t srf_pos) {
  if (int s = nx_enter("UF_EVALSF_find_closest_point")) return s;
  if (!evaluator || !point || !srf_pos) return UF_ERR_NULL_ARGUMENT;
  // Tested before evaluator->face is read, so a pointer not in the set is refused without being
  // followed.
  if (!surface_evaluators().count(evaluator)) return UF_ERR_BAD_VALUE;
  if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) return UF_ERR_BAD_VALUE;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(evaluator->face, nx_face, part, local)) return s;
  const double m = nx_metres(*part);
  const int face = part->kernel_of.at(local);
  int surface = 0, sense = 0, ifail = 0;
  // The search runs on the surface beneath the face and not on the face itself, so the closest
  // point may lie outside the face's edges.
  IDSOFF(&face, &surface, &sense, &ifail);
  if (ifail != 0 || surface == 0) return UF_ERR_KERNEL;
  const int list = nx_kernel_tag_list({surface});
  if (list == 0) return UF_ERR_KERNEL;
  const double p[3] = {point[0] * m, point[1] * m, point[2] * m};
  double distance = 0, closest[3], uv[2];
  int nearest = 0;
  CLPTEN(p, &list, &distance, &nearest, closest, uv, &ifail);
  nx_kernel_delete(list);
  nx_kernel_delete(nearest);
  if (ifail != 0) return UF_ERR_KERNEL;
  // Distance and point go back from metres to part units; u and v are surface parameters and stay
  // as they are.
  srf_pos->distance = distance / m;
  srf_pos->uv[0] = uv[0];
  srf_pos->uv[1] = uv[1];
  for (int c = 0; c < 3; ++c) srf_pos->pnt3[c] = closest[c] / m;
  return 0;
}

int UF_EVALSF_free(UF_EVALSF_p_t* evaluator) {
  if (int s = nx_enter("UF_EVALSF_free")) return s;
  if (!evaluator) return UF_ERR_NULL_ARGUMENT;
  if (!*evaluator) return 0;
  // Leaving the set comes first, so a pointer that is not in it is never deleted. The caller's
  // pointer is then cleared, which makes a second call with it return 0.
  if (!surface_evaluators().erase(*evaluator)) return UF_ERR_BAD_VALUE;
  delete *evaluator;
  *evaluator = nullptr;
  return 0;
}
