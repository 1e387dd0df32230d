// The view and drawing queries of the read leg (uf_read_views.h): view
// kinds, clipping, centre, rotation, perspective and visible objects,
// member view placement and the work view's name.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"

namespace {

// Slots in Store_object::properties. Each enum belongs to one object type, so the same number
// means different things: slot 3 is a view's centre, a camera's list of views and a lightweight
// section's view. Test an object's type before using its enum.
enum { v_matrix = 2, v_centre = 3, v_scale = 4 };  // view
enum { c_values = 2, c_views = 3 };                 // camera
enum { s_view = 3 };                                // lightweight section

// The result of store_find is dereferenced without a test, so local must name an object in the
// store. The helpers here use 0 for "none"; rule that out before calling.
const Store_object& object_at(const Nx_part& part, int local) { return *store_find(part.store, local); }

// The kind of a view: its type and subtype (uf_read_views.h).
void view_kind(const Nx_part& part, int view, int& type, int& subtype) {
  const Store_object data = nx_view_data_copy(part, view);
  const auto& n = data.properties[vd_ints].ints;
  // The sign of vi_member carries the type: -1 gives a model view, 0 the drawing sheet, 2 a member
  // view. The "<= 0" tests further down rely on the same coding to accept member views alone.
  type = n[vi_member] < 0 ? UF_VIEW_MODEL_TYPE : n[vi_member] == 0 ? UF_VIEW_DRAWING_SHEET_TYPE
                                                                     : UF_VIEW_DRAWING_MEMBER_TYPE;
  subtype = n[vi_section] == 1 ? UF_VIEW_SECTION_SUBTYPE : UF_VIEW_ORDINARY_SUBTYPE;
  if (type != UF_VIEW_MODEL_TYPE) return;
  // Other kinds of object can use the view too, so the type is tested before slot s_view is read.
  // A match replaces the subtype chosen above, even the section one; sheet and member views have
  // already returned.
  for (int user : store_users(part.store, view)) {
    const Store_object& u = object_at(part, user);
    if (u.type == nx_section && u.properties[s_view].ints[0] == view) subtype = UF_VIEW_LIGHTWEIGHT_SECTION_SUBTYPE;
  }
}

// The camera applied to the view, or 0.
int camera_of(const Nx_part& part, int view) {
  // Being a user of the view is not enough: the camera must also list it in c_views. The first
  // such camera wins.
  for (int user : store_users(part.store, view)) {
    const Store_object& u = object_at(part, user);
    if (u.type != nx_camera) continue;
    const auto& views = u.properties[c_views].ints;
    if (std::find(views.begin(), views.end(), view) != views.end()) return user;
  }
  return 0;
}

// A member view on a drawing, by names (drawing empty: the current
// drawing): 0 with the part, the view and its data, else the status.
int enter_placed_view(const char* routine, const char* drawing_name, const char* view_name, Nx_part*& part,
                      int& view, int& data) {
  // The order of these tests decides which status a caller sees when several things are wrong:
  // entry, null names, no work part, then the view name ahead of the drawing name.
  if (int s = nx_enter(routine)) return s;
  if (!drawing_name || !view_name) return UF_ERR_NULL_ARGUMENT;
  part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (int s = nx_view_name_status(view_name)) return s;
  if (int s = nx_view_name_status(drawing_name)) return s;
  int drawing = 0;
  if (*drawing_name) {
    drawing = nx_drawing_by_name(*part, drawing_name);
  } else if (part->drafting.current_drawing != NULL_TAG) {
    // The current drawing is kept as a tag, while the store works with local numbers. A tag absent
    // from locals leaves drawing at 0, which ends in status 1 below.
    const auto it = part->locals.find(part->drafting.current_drawing);
    if (it != part->locals.end()) drawing = it->second;
  }
  // An empty view name has no default, unlike an empty drawing name, and gives 1.
  if (!drawing || !*view_name) return 1;
  view = nx_view_by_name(*part, view_name);
  data = view ? nx_view_data_of(*part, view) : 0;
  // Short-circuiting keeps a zero data away from object_at. The view must lie on the drawing asked
  // for, and vi_member above 0 shuts out the sheet's own view. view and data may already be set
  // when 1 is returned, so use them only after a 0.
  if (!data || nx_drawing_of_view(*part, view) != drawing ||
      object_at(*part, data).properties[vd_ints].ints[vi_member] <= 0)
    return 1;
  return 0;
}

}  // namespace

int UF_VIEW_ask_type(tag_t view, int* type, int* subtype) {
  Nx_part* part;
  int local;
  // part and local are uninitialised until this succeeds. It also runs before the pointer test, so
  // a failed entry is reported ahead of a null argument.
  if (int s = nx_enter_view_tag("UF_VIEW_ask_type", view, part, local)) return s;
  if (!type || !subtype) return UF_ERR_NULL_ARGUMENT;
  view_kind(*part, local, *type, *subtype);
  return 0;
}

int UF_VIEW_ask_xy_clip(tag_t view, double clip[4]) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_VIEW_ask_xy_clip", view, part, local)) return s;
  if (!clip) return UF_ERR_NULL_ARGUMENT;
  const Store_object& o = object_at(*part, local);
  const double* m = o.properties[v_matrix].reals.data();
  const double* c = o.properties[v_centre].reals.data();
  const double scale = o.properties[v_scale].reals[0];
  // The centre is projected on the first two matrix rows, the view's horizontal and vertical axes.
  // The window reaches 100 / scale sideways and 75 / scale up and down. With an identity matrix,
  // centre (10, 20, 0) and scale 2, clip becomes -40, 60, -17.5, 57.5: both horizontal limits,
  // then both vertical ones.
  const double u = m[0] * c[0] + m[1] * c[1] + m[2] * c[2];
  const double v = m[3] * c[0] + m[4] * c[1] + m[5] * c[2];
  clip[0] = u - 100 / scale;
  clip[1] = u + 100 / scale;
  clip[2] = v - 75 / scale;
  clip[3] = v + 75 / scale;
  return 0;
}

int UF_VIEW_ask_Z_clip(tag_t view, int status[2], double distance[2]) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_VIEW_ask_Z_clip", view, part, local)) return s;
  if (!status || !distance) return UF_ERR_NULL_ARGUMENT;
  const Store_object d = nx_view_data_copy(*part, local);
  // Front comes first in both arrays. The distances are filled in whatever the two status values
  // are.
  status[0] = d.properties[vd_ints].ints[vi_front];
  status[1] = d.properties[vd_ints].ints[vi_back];
  distance[0] = d.properties[vd_reals].reals[vr_front];
  distance[1] = d.properties[vd_reals].reals[vr_back];
  return 0;
}

int UF_VIEW_ask_center(tag_t view, double center[3]) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_VIEW_ask_center", view, part, local)) return s;
  if (!center) return UF_ERR_NULL_ARGUMENT;
  // The centre goes out as stored, not projected on the view axes as in UF_VIEW_ask_xy_clip.
  std::copy_n(object_at(*part, local).properties[v_centre].reals.data(), 3, center);
  return 0;
}

int UF_VIEW_ask_rotation(tag_t view, double matrix[9]) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_VIEW_ask_rotation", view, part, local)) return s;
  if (!matrix) return UF_ERR_NULL_ARGUMENT;
  std::copy_n(object_at(*part, local).properties[v_matrix].reals.data(), 9, matrix);
  return 0;
}

int UF_VIEW_ask_perspective(tag_t view, int* type, double* distance) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_VIEW_ask_perspective", view, part, local)) return s;
  if (!type || !distance) return UF_ERR_NULL_ARGUMENT;
  // A view is in perspective exactly when a camera lists it; otherwise it is parallel with
  // distance 0.
  const int camera = camera_of(*part, local);
  if (!camera) {
    *type = UF_VIEW_PARALLEL;
    *distance = 0;
    return 0;
  }
  // The first six values are two points, and the distance is the length between them: (3, 4, 12)
  // and (0, 0, 0) give 13.
  const double* r = object_at(*part, camera).properties[c_values].reals.data();
  *type = UF_VIEW_PERSPECTIVE;
  *distance = std::sqrt((r[0] - r[3]) * (r[0] - r[3]) + (r[1] - r[4]) * (r[1] - r[4]) + (r[2] - r[5]) * (r[2] - r[5]));
  return 0;
}

int UF_VIEW_ask_visible_objects(tag_t view, int* n_visible, tag_t** visible, int* n_clipped, tag_t** clipped) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_VIEW_ask_visible_objects", view, part, local)) return s;
  if (!n_visible || !visible || !n_clipped || !clipped) return UF_ERR_NULL_ARGUMENT;
  std::vector<int> objects;
  std::vector<tag_t> tags;
  nx_view_visible(*part, local, objects, tags);
  // objects holds local numbers, which must become session tags before they join those already in
  // tags. Sorting afterwards makes the order depend on the tags alone.
  for (int o : objects) tags.push_back(nx_session_tag(*part, o));
  std::sort(tags.begin(), tags.end());
  *n_clipped = 0;
  *clipped = nullptr;
  return nx_hand_out_tags(tags, visible, n_visible);
}

int uc6448(char view_name[UF_OBJ_NAME_LEN + 1]) {
  if (int s = nx_enter("uc6448")) return s;
  if (!view_name) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const std::string& name = part->store.settings.at("work_view").text;
  // The extra byte carries the terminating null, so an empty name still yields a valid empty
  // string.
  std::memcpy(view_name, name.c_str(), name.size() + 1);
  return 0;
}

int uc6483(const char* drawing_name, const char* view_name, double reference_point[2]) {
  Nx_part* part;
  int view, data;
  if (int s = enter_placed_view("uc6483", drawing_name, view_name, part, view, data)) return s;
  // The lookup comes first, so a view that is not on the drawing gives 1 even when the output
  // pointer is null.
  if (!reference_point) return UF_ERR_NULL_ARGUMENT;
  const auto& r = object_at(*part, data).properties[vd_reals].reals;
  reference_point[0] = r[vr_ref_x];
  reference_point[1] = r[vr_ref_y];
  return 0;
}

int uc6485(const char* drawing_name, const char* view_name, double borders[4]) {
  Nx_part* part;
  int view, data;
  if (int s = enter_placed_view("uc6485", drawing_name, view_name, part, view, data)) return s;
  if (!borders) return UF_ERR_NULL_ARGUMENT;
  const Store_object& d = object_at(*part, data);
  const auto& r = d.properties[vd_reals].reals;
  // A stored rectangle takes precedence and is copied unchanged; only without one are the borders
  // worked out from the scales.
  if (d.properties[vd_ints].ints[vi_has_rect] == 1) {
    std::copy_n(r.begin() + vr_rect, 4, borders);
    return 0;
  }
  // The view shows 100 / v_scale to each side of its centre, and vr_scale brings that to drawing
  // size. With vr_scale 1, v_scale 2 and reference point (200, 150), factor is 0.5 and the borders
  // are 150, 112.5, 250, 187.5: the low corner, then the high one, unlike the pairing in
  // UF_VIEW_ask_xy_clip.
  const double factor = r[vr_scale] / object_at(*part, view).properties[v_scale].reals[0];
  borders[0] = r[vr_ref_x] - 100 * factor;
  borders[1] = r[vr_ref_y] - 75 * factor;
  borders[2] = r[vr_ref_x] + 100 * factor;
  borders[3] = r[vr_ref_y] + 75 * factor;
  return 0;
}

int UF_DRAW_ask_view_angle(tag_t view, double* degrees) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_DRAW_ask_view_angle", view, part, local)) return s;
  if (!degrees) return UF_ERR_NULL_ARGUMENT;
  const int data = nx_view_data_of(*part, local);
  // Model and sheet views are refused here with UF_ERR_WRONG_CLASS, where the lookup by names
  // answers 1. Testing data first keeps 0 out of object_at.
  if (!data || object_at(*part, data).properties[vd_ints].ints[vi_member] <= 0) return UF_ERR_WRONG_CLASS;
  *degrees = object_at(*part, data).properties[vd_reals].reals[vr_angle];
  return 0;
}

int UF_DRAW_is_sxview(tag_t view, logical* is_section_view) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_DRAW_is_sxview", view, part, local)) return s;
  if (!is_section_view) return UF_ERR_NULL_ARGUMENT;
  int type, subtype;
  // Only the subtype counts. A model view used by a lightweight section has its own subtype and so
  // answers false.
  view_kind(*part, local, type, subtype);
  *is_section_view = subtype == UF_VIEW_SECTION_SUBTYPE;
  return 0;
}
