// Drawings of the NX Open layer: sheets, member and section views, their
// display records, and the per-view records the drafting sources share.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"
#include "platform/store/store_checks.h"

namespace {

// Places of a drawing's own properties, after its display and name. The three reals are the two
// custom size values and the drawing scale, in that order.
enum { d_ints = 2, d_reals = 3 };
// UF_DRAW_create_drawing writes its integers as a plain list in this order, so a change here must
// be made there too. di_count is the length nx_check_drawing_values demands.
enum { di_size_state = 0, di_metric, di_english, di_units, di_projection, di_out_of_date, di_count };

// Starting values of the 17 display integers, in the order check_view_display unpacks them. The
// two -1 entries are thicknesses, where -1 is allowed beside the range 5 to 13.
const int default_display[17] = {0, 0, 1, 0, -1, 0, 1, 0, 1, 0, -1, 1, 0, 0, 0, 0, 0};

bool finite_all(const double* v, int n) { return store_finite(v, static_cast<std::size_t>(n)); }

// Tests only the size value that size_state selects; the other size values are ignored. The caller
// of UF_DRAW_create_drawing can therefore leave them unset, and that routine stores zeros in their
// place.
int check_drawing_info(const UF_DRAW_info_t& i) {
  switch (i.size_state) {
    case 0:
      if (i.size.metric_size_code < 0 || i.size.metric_size_code > 5) return UF_ERR_BAD_VALUE;
      break;
    case 1:
      if (i.size.english_size_code < 0 || i.size.english_size_code > 8) return UF_ERR_BAD_VALUE;
      break;
    case 2:
      if (!finite_all(i.size.custom_size, 2) || !(i.size.custom_size[0] > 0) || !(i.size.custom_size[1] > 0))
        return UF_ERR_BAD_VALUE;
      break;
    default: return UF_ERR_BAD_VALUE;
  }
  if (!std::isfinite(i.drawing_scale) || !(i.drawing_scale > 0)) return UF_ERR_BAD_VALUE;
  if (i.units != 1 && i.units != 2) return UF_ERR_BAD_VALUE;
  return i.projection_angle == 1 || i.projection_angle == 2 ? 0 : UF_ERR_BAD_VALUE;
}

// Expects the integers and reals to have their full lengths already, as it indexes them without a
// test. The out of date mark is not part of the public record and is not carried over.
UF_DRAW_info_t info_of(const Store_object& o) {
  const auto& n = o.properties[d_ints].ints;
  const auto& r = o.properties[d_reals].reals;
  UF_DRAW_info_t info{};
  info.size_state = n[di_size_state];
  info.size.metric_size_code = n[di_metric];
  info.size.english_size_code = n[di_english];
  info.size.custom_size[0] = r[0];
  info.size.custom_size[1] = r[1];
  info.drawing_scale = r[2];
  info.units = n[di_units];
  info.projection_angle = n[di_projection];
  return info;
}

// The sheet view name of a drawing name.
std::string sheet_name(const std::string& drawing) {
  std::string name = drawing;
  name += "@0";
  return name;
}

// A live drawing of the work part: 0 with its store tag, else the status.
int enter_drawing(const char* routine, tag_t drawing, Nx_part*& part, int& local) {
  if (int s = nx_enter(routine)) return s;
  // The part is the one the tag belongs to, which need not be the work part; UF_DRAW_open_drawing
  // makes that comparison itself.
  if (int s = nx_find_kind(drawing, nx_drawing, part, local)) return s;
  return 0;
}

// The member and sheet views of a drawing, in tag order (store tags).
std::vector<int> views_of_drawing(const Nx_part& part, int drawing, bool with_sheet) {
  std::vector<int> views;
  for (int user : store_users(part.store, drawing)) {
    const Store_object& d = *store_find(part.store, user);
    // A drawing can be used by other kinds of objects, so the type is tested before the link
    // properties are read. Link 0 is the view and link 1 its drawing.
    if (d.type != nx_view_data || d.properties[vd_links].ints[1] != drawing) continue;
    if (!with_sheet && d.properties[vd_ints].ints[vi_member] == 0) continue;
    views.push_back(d.properties[vd_links].ints[0]);
  }
  // Sorting gives the tag order and also puts repeats side by side, which std::unique needs. The
  // returned vector is a copy, so callers may remove or replace views while looping over it.
  std::sort(views.begin(), views.end());
  views.erase(std::unique(views.begin(), views.end()), views.end());
  return views;
}

// The next member number of the part: one above the highest in use.
int next_member_number(const Nx_part& part) {
  // Starting at 0 means the -1 of modelling views and the 0 of sheet views never raise the result.
  // Numbers run across the whole part, not per drawing: with -1, 0 and 3 in use the next is 4, and
  // a part without member views starts at 1.
  int high = 0;
  for (const auto& [tag, o] : part.store.objects)
    if (o.type == nx_view_data) high = std::max(high, o.properties[vd_ints].ints[vi_member]);
  return high + 1;
}

// Adds a view (a copy of `model` under the name) with its view data: the
// view's store tag, or 0 when the tags are used up.
int add_view(Nx_part& part, const Store_object& model, const std::string& name, Store_object data) {
  // The view goes in first because its view data must link to the store tag it is given. Callers
  // pass data whose link 0 is still 0, and it is filled in here.
  Store_object view = model;
  view.properties[nx_p_name].text = name;
  const tag_t tag = nx_add(part, std::move(view));
  if (tag == NULL_TAG) return 0;
  const int local = part.locals.at(tag);
  data.properties[vd_links].ints[0] = local;
  // If the data cannot be added the view is taken out again, so a failure does not leave a drawing
  // view that has no record of its drawing.
  if (nx_add(part, std::move(data)) == NULL_TAG) {
    nx_remove(part, local);
    return 0;
  }
  return local;
}

// A member view (not a sheet view) of the work part by tag: 0 with its
// part, store tag and data, else the status.
int enter_member_view(const char* routine, tag_t tag, Nx_part*& part, int& view, int& data) {
  if (int s = nx_enter_view_tag(routine, tag, part, view)) return s;
  data = nx_view_data_of(*part, view);
  // A view without data, a modelling view (-1) and a sheet view (0) all end in UF_ERR_WRONG_CLASS.
  // The data test comes first because 0 is no object to look up.
  if (!data || store_find(part->store, data)->properties[vd_ints].ints[vi_member] <= 0) return UF_ERR_WRONG_CLASS;
  return 0;
}

// The current drawing is held as a session tag, not a store tag, so it has to be converted back
// through locals before it is used in the store.
void set_current_drawing(Nx_part& part, int drawing) { part.drafting.current_drawing = nx_session_tag(part, drawing); }

}  // namespace

// The shared per-view records.

int nx_view_name_status(const char* name) {
  // The name must not be null, as strlen reads it at once; nx_enter_named_view tests that
  // beforehand. A name that is too long gets the same status 2 as one with a control character.
  const std::size_t n = std::strlen(name);
  if (n > static_cast<std::size_t>(UF_OBJ_NAME_LEN)) return 2;
  for (std::size_t k = 0; k < n; ++k)
    if (static_cast<unsigned char>(name[k]) < 32 || name[k] == 127) return 2;
  return 0;
}

int nx_object_by_name(const Nx_part& part, const std::string& name, int kind) {
  const Nx_name_tags* named = part.names.find(name);
  if (!named) return 0;
  // One name can belong to objects of several kinds, for example a view and a drawing, so the kind
  // decides. The first match in the list is returned.
  for (tag_t t : *named) {
    const int local = part.locals.at(t);
    if (store_find(part.store, local)->type == kind) return local;
  }
  return 0;
}

int nx_view_by_name(const Nx_part& part, const std::string& name) {
  return nx_object_by_name(part, name.empty() ? part.store.settings.at("work_view").text : name, nx_view);
}

int nx_enter_named_view(const char* routine, const char* name, Nx_part*& part, int& view) {
  if (int s = nx_enter(routine)) return s;
  if (!name) return UF_ERR_NULL_ARGUMENT;
  part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The null test above has to come before this call. Callers can tell the outcomes apart: 2 for a
  // name that cannot be a view name, 1 for a valid name that no view has.
  if (int s = nx_view_name_status(name)) return s;
  view = nx_view_by_name(*part, name);
  return view ? 0 : 1;
}

int nx_enter_view_tag(const char* routine, tag_t tag, Nx_part*& part, int& view) {
  if (int s = nx_enter(routine)) return s;
  return nx_find_kind(tag, nx_view, part, view);
}

int nx_view_data_of(const Nx_part& part, int view) {
  // Being a user of the view is not enough: the data of a section view also links to its parent
  // view through vd_parent. Comparing link 0 picks the record that describes this view and not one
  // that merely refers to it.
  for (int user : store_users(part.store, view)) {
    const Store_object& o = *store_find(part.store, user);
    if (o.type == nx_view_data && o.properties[vd_links].ints[0] == view) return user;
  }
  return 0;
}

Store_object nx_new_view_data(const Nx_part& part, int view, int drawing, int member) {
  Store_object d;
  d.type = nx_view_data;
  // These ten values fill the places before vi_display in enum order: front and back 1, status 1,
  // background and crosshatch shown, the rest 0. A new entry in that enum needs a value here at
  // the same position.
  const int head[vi_display] = {member, 0, 1, 1, 0, 0, 1, 0, 1, 1};
  std::vector<int> ints(vi_count);
  std::copy(std::begin(head), std::end(head), ints.begin());
  std::copy(std::begin(default_display), std::end(default_display), ints.begin() + vi_display);
  // Scale 1 comes first and the display tolerance 0.01 last; reference point, rectangle, clipping
  // values and angle start at 0.
  double reals[vr_count] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.01};
  d.properties = {nx_new_display(part, nx_view_data), nx_text(""), nx_links({view, drawing}), nx_ints(ints),
                  nx_ints({}), nx_reals(reals, vr_count), nx_links({0})};
  return d;
}

Store_object nx_view_data_copy(const Nx_part& part, int view) {
  const int data = nx_view_data_of(part, view);
  // For a view without data the defaults carry drawing 0 and member -1, the form of a modelling
  // view. Nothing is added to the part here; a changed copy takes effect only once it is passed to
  // nx_keep_view_data.
  return data ? *store_find(part.store, data) : nx_new_view_data(part, view, 0, -1);
}

int nx_keep_view_data(Nx_part& part, int view, Store_object data) {
  // The drawing is read before the data is moved away below, as the moved object can no longer be
  // relied on.
  const int drawing = data.properties[vd_links].ints[1];
  if (const int old = nx_view_data_of(part, view)) {
    nx_replace(part, old, std::move(data));
  } else if (nx_add(part, std::move(data)) == NULL_TAG) {
    return UF_ERR_TAGS_USED_UP;
  }
  // A modelling view has drawing 0 and so marks nothing.
  if (drawing) nx_drawing_out_of_date(part, drawing);
  return 0;
}

int nx_copy_view_data(Nx_part& part, int from, int to) {
  const int data = nx_view_data_of(part, from);
  // A source without data, or one placed on a drawing, is left alone and still counts as success.
  // The copy would otherwise carry a member number and a drawing link that belong to the source.
  if (!data || nx_drawing_of_view(part, from)) return 0;
  Store_object copy = *store_find(part.store, data);
  copy.properties[vd_links].ints[0] = to;
  return nx_add(part, std::move(copy)) != NULL_TAG ? 0 : UF_ERR_TAGS_USED_UP;
}

int nx_drawing_of_view(const Nx_part& part, int view) {
  const int data = nx_view_data_of(part, view);
  return data ? store_find(part.store, data)->properties[vd_links].ints[1] : 0;
}

int nx_drawing_by_name(const Nx_part& part, const std::string& name) {
  return nx_object_by_name(part, name, nx_drawing);
}

void nx_drawing_out_of_date(Nx_part& part, int drawing) {
  Store_object d = *store_find(part.store, drawing);
  // A drawing already marked is not replaced again, so repeated edits of its views cost one
  // replacement.
  if (d.properties[d_ints].ints[di_out_of_date] == 1) return;
  d.properties[d_ints].ints[di_out_of_date] = 1;
  nx_replace(part, drawing, std::move(d));
}

int nx_delete_drawing(Nx_part& part, int local) {
  // The session tag is taken while the drawing still exists, for the comparison with the current
  // drawing after the removal.
  const tag_t tag = nx_session_tag(part, local);
  const std::string& work = part.store.settings.at("work_view").text;
  // All views, the sheet view included, are compared with the work view before the first removal.
  // A refusal with UF_ERR_IN_USE therefore leaves the drawing whole instead of half deleted.
  for (int view : views_of_drawing(part, local, true))
    if (store_find(part.store, view)->properties[nx_p_name].text == work) return UF_ERR_IN_USE;
  // The views go before the drawing, because they are found through the records that link to it.
  // The list is made once when the loop starts, so the removals do not disturb it.
  for (int view : views_of_drawing(part, local, true)) nx_remove(part, view);
  nx_remove(part, local);
  // Without this the part would keep a tag of a removed drawing as current, and uc6484 would look
  // it up in locals.
  if (part.drafting.current_drawing == tag) part.drafting.current_drawing = NULL_TAG;
  return 0;
}

// Drawings.

int UF_DRAW_create_drawing(const char* name, const UF_DRAW_info_t* info, tag_t* drawing) {
  if (int s = nx_enter("UF_DRAW_create_drawing")) return s;
  if (!name || !info || !drawing) return UF_ERR_NULL_ARGUMENT;
  *drawing = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The limit is two characters short of a full name because the sheet view's name adds "@0" to
  // it.
  if (int s = nx_check_name(name, UF_OBJ_NAME_LEN - 2)) return s;
  if (int s = check_drawing_info(*info)) return s;
  // Both names must be free: a drawing "A" needs no other drawing "A" and no view "A@0".
  if (nx_drawing_by_name(*part, name) || nx_view_by_name(*part, sheet_name(name))) return UF_ERR_NAME;
  Store_object d;
  d.type = nx_drawing;
  // Size values that size_state does not select are stored as 0, whatever the caller left in them.
  // nx_check_drawing_values refuses a stored drawing with other custom sizes.
  const double reals[3] = {info->size_state == 2 ? info->size.custom_size[0] : 0,
                           info->size_state == 2 ? info->size.custom_size[1] : 0, info->drawing_scale};
  d.properties = {nx_new_display(*part, nx_drawing), nx_text(name),
                  nx_ints({info->size_state, info->size_state == 0 ? info->size.metric_size_code : 0,
                           info->size_state == 1 ? info->size.english_size_code : 0, info->units,
                           info->projection_angle, 0}),
                  nx_reals(reals, 3)};
  const tag_t tag = nx_add(*part, std::move(d));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  const int local = part->locals.at(tag);
  // The sheet view looks at the sheet from the front.
  Store_object sheet;
  sheet.type = nx_view;
  const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, centre[3] = {0, 0, 0}, scale = 1;
  // Property 2 is the view's matrix and property 3 its centre; the section view and import
  // routines below rely on these places.
  sheet.properties = {nx_new_display(*part, nx_view), nx_text(""), nx_reals(m, 9), nx_reals(centre, 3),
                      nx_reals(&scale, 1), nx_ints({1, 1, 1, 1, 1, 1})};
  // View 0 is a placeholder that add_view replaces with the real store tag, and member 0 marks
  // this as the sheet view. If adding fails the drawing is removed too, so no drawing is left
  // without its sheet view.
  if (!add_view(*part, sheet, sheet_name(name), nx_new_view_data(*part, 0, local, 0))) {
    nx_remove(*part, local);
    return UF_ERR_TAGS_USED_UP;
  }
  // Creating a drawing also makes it the current one; the caller need not open it.
  set_current_drawing(*part, local);
  *drawing = tag;
  return 0;
}

int UF_DRAW_ask_drawing_info(tag_t drawing, UF_DRAW_info_t* info) {
  Nx_part* part;
  int local;
  if (int s = enter_drawing("UF_DRAW_ask_drawing_info", drawing, part, local)) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  *info = info_of(*store_find(part->store, local));
  return 0;
}

int UF_DRAW_ask_drawings(int* count, tag_t** drawings) {
  if (int s = nx_enter("UF_DRAW_ask_drawings")) return s;
  if (!count || !drawings) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *drawings = nullptr;
  // The outputs are already cleared here, so without a work part the caller still sees a count of
  // 0 and a null list.
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  std::vector<int> found;
  for (const auto& [tag, local] : part->locals)
    if (store_find(part->store, local)->type == nx_drawing) found.push_back(local);
  return nx_hand_out_session_tags(*part, found, drawings, count);
}

int UF_DRAW_ask_current_drawing(tag_t* drawing) {
  if (int s = nx_enter("UF_DRAW_ask_current_drawing")) return s;
  if (!drawing) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  *drawing = part->drafting.current_drawing;
  return 0;
}

int UF_DRAW_open_drawing(tag_t drawing) {
  Nx_part* part;
  int local;
  if (int s = enter_drawing("UF_DRAW_open_drawing", drawing, part, local)) return s;
  // The tag may name a drawing of another part. The current drawing is kept per part, and this
  // routine changes it for the work part alone.
  if (part != nx_work()) return UF_ERR_BAD_TAG;
  set_current_drawing(*part, local);
  return 0;
}

int uc6494(const char* drawing_name) {
  if (int s = nx_enter("uc6494")) return s;
  if (!drawing_name) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // An empty name opens nothing. It asks whether a drawing is current: 0 if so, 1 if not.
  if (!*drawing_name) return part->drafting.current_drawing != NULL_TAG ? 0 : 1;
  const int local = nx_drawing_by_name(*part, drawing_name);
  if (!local) return 1;
  set_current_drawing(*part, local);
  return 0;
}

int UF_DRAW_rename_drawing(tag_t drawing, const char* new_name) {
  Nx_part* part;
  int local;
  if (int s = enter_drawing("UF_DRAW_rename_drawing", drawing, part, local)) return s;
  if (!new_name) return UF_ERR_NULL_ARGUMENT;
  if (int s = nx_check_name(new_name, UF_OBJ_NAME_LEN - 2)) return s;
  Store_object d = *store_find(part->store, local);
  const std::string old_name = d.properties[nx_p_name].text;
  // Renaming to the same name must end here, since the clash test below would find the drawing
  // itself and report UF_ERR_NAME.
  if (old_name == new_name) return 0;
  if (nx_drawing_by_name(*part, new_name) || nx_view_by_name(*part, sheet_name(new_name))) return UF_ERR_NAME;
  for (int view : views_of_drawing(*part, local, true)) {
    Store_object v = *store_find(part->store, view);
    // Only the sheet view is named after the drawing. Renaming "A" to "B" turns "A@0" into "B@0",
    // while a member view such as "TOP@3" keeps its name.
    if (v.properties[nx_p_name].text != sheet_name(old_name)) continue;
    v.properties[nx_p_name].text = sheet_name(new_name);
    nx_replace(*part, view, std::move(v));
  }
  d.properties[nx_p_name].text = new_name;
  nx_replace(*part, local, std::move(d));
  return 0;
}

int UF_DRAW_ask_views(tag_t drawing, int* count, tag_t** views) {
  Nx_part* part;
  int local;
  if (int s = enter_drawing("UF_DRAW_ask_views", drawing, part, local)) return s;
  if (!count || !views) return UF_ERR_NULL_ARGUMENT;
  // The sheet view is left out of the list; UF_DRAW_ask_view_of_drawing returns it.
  return nx_hand_out_session_tags(*part, views_of_drawing(*part, local, false), views, count);
}

int UF_DRAW_ask_view_of_drawing(tag_t drawing, tag_t* view) {
  Nx_part* part;
  int local;
  if (int s = enter_drawing("UF_DRAW_ask_view_of_drawing", drawing, part, local)) return s;
  if (!view) return UF_ERR_NULL_ARGUMENT;
  *view = NULL_TAG;
  // Each view listed was found through its view data, so the lookup of that data cannot come back
  // as 0 here.
  for (int v : views_of_drawing(*part, local, true))
    if (store_find(part->store, nx_view_data_of(*part, v))->properties[vd_ints].ints[vi_member] == 0)
      *view = nx_session_tag(*part, v);
  return *view != NULL_TAG ? 0 : UF_ERR_NO_VIEW;
}

int UF_DRAW_is_object_out_of_date(tag_t drawing, logical* out_of_date) {
  Nx_part* part;
  int local;
  if (int s = enter_drawing("UF_DRAW_is_object_out_of_date", drawing, part, local)) return s;
  if (!out_of_date) return UF_ERR_NULL_ARGUMENT;
  *out_of_date = store_find(part->store, local)->properties[d_ints].ints[di_out_of_date] == 1;
  return 0;
}

int UF_DRF_update_views(const char* drawing_name, int view_count, const char* view_names) {
  if (int s = nx_enter("UF_DRF_update_views")) return s;
  if (!drawing_name) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const int local = nx_drawing_by_name(*part, drawing_name);
  if (!local) return UF_ERR_NO_DRAWING;
  // A view count of 0 stands for the whole drawing. A list of views is refused, with a separate
  // status when the names are missing as well.
  if (view_count != 0) return view_names ? UF_ERR_NOT_SUPPORTED : UF_ERR_NULL_ARGUMENT;
  Store_object d = *store_find(part->store, local);
  // The update consists of clearing the drawing's mark; the views and their data are not changed.
  d.properties[d_ints].ints[di_out_of_date] = 0;
  nx_replace(*part, local, std::move(d));
  return 0;
}

namespace {

// Serves both the ask and the set routines: a null set pointer means read into ask, otherwise the
// value behind set is stored. The index is a place among the view data integers.
int view_flag(const char* routine, tag_t view, int index, logical* ask, const logical* set) {
  Nx_part* part;
  int local, data;
  if (int s = enter_member_view(routine, view, part, local, data)) return s;
  if (!set) {
    if (!ask) return UF_ERR_NULL_ARGUMENT;
    *ask = store_find(part->store, data)->properties[vd_ints].ints[index] == 1;
    return 0;
  }
  if (*set != 0 && *set != 1) return UF_ERR_BAD_VALUE;
  Store_object d = *store_find(part->store, data);
  d.properties[vd_ints].ints[index] = *set ? 1 : 0;
  // Replaces the data directly instead of through nx_keep_view_data, so changing a flag does not
  // put the drawing out of date.
  nx_replace(*part, data, std::move(d));
  return 0;
}

}  // namespace

int UF_DRAW_ask_auto_update(tag_t view, logical* auto_update) {
  return view_flag("UF_DRAW_ask_auto_update", view, vi_auto_update, auto_update, nullptr);
}

int UF_DRAW_set_auto_update(tag_t view, logical auto_update) {
  return view_flag("UF_DRAW_set_auto_update", view, vi_auto_update, nullptr, &auto_update);
}

// Member views.

void UF_DRAW_initialize_view_info(UF_DRAW_view_info_t* info) {
  if (!info) return;
  *info = {1, NULL_TAG, 1.0, false, false, false};
}

int UF_DRAW_import_view_nocheck(tag_t drawing, tag_t view, const double reference_point[2],
                                const UF_DRAW_view_info_t* info) {
  Nx_part* part;
  int dwg;
  if (int s = enter_drawing("UF_DRAW_import_view_nocheck", drawing, part, dwg)) return s;
  if (!reference_point || !info) return UF_ERR_NULL_ARGUMENT;
  Nx_part* owner;
  int model;
  if (int s = nx_find_kind(view, nx_view, owner, model)) return s;
  // View data links view and drawing by store tags, which have meaning within one part, so both
  // must belong to the same part.
  if (owner != part) return UF_ERR_BAD_TAG;
  if (nx_drawing_of_view(*part, model)) return UF_ERR_WRONG_CLASS;  // a member view is no modelling view
  if (!finite_all(reference_point, 2) || !std::isfinite(info->view_scale) || !(info->view_scale > 0) ||
      (info->view_status != 1 && info->view_status != 2))
    return UF_ERR_BAD_VALUE;
  for (logical flag : {info->use_ref_pt, info->inherit_boundary, info->model_name})
    if (flag != 0 && flag != 1) return UF_ERR_BAD_VALUE;
  if (info->anchor_point != NULL_TAG) {
    Nx_part* p;
    int point;
    if (int s = nx_find_kind(info->anchor_point, nx_point, p, point)) return s;
  }
  // The number becomes part of the name: importing "TOP" when the highest member is 2 gives
  // "TOP@3". A modelling view name that is valid alone can still fail the length check below once
  // the suffix is added.
  const int member = next_member_number(*part);
  std::string name = store_find(part->store, model)->properties[nx_p_name].text;
  name += '@';
  name += std::to_string(member);
  if (nx_check_name(name, UF_OBJ_NAME_LEN)) return UF_ERR_NAME;
  if (nx_view_by_name(*part, name)) return UF_ERR_NAME;
  // The member view takes the modelling view's mask and clipping.
  Store_object data = nx_view_data_copy(*part, model);
  // Link 1 now names the drawing and link 0 waits for add_view. The member number set below
  // replaces the -1 of the modelling view, which makes the copied data that of a member view.
  data.properties[vd_links] = nx_links({0, dwg});
  auto& ints = data.properties[vd_ints].ints;
  ints[vi_member] = member;
  ints[vi_status] = info->view_status;
  auto& reals = data.properties[vd_reals].reals;
  reals[vr_scale] = info->view_scale;
  reals[vr_ref_x] = reference_point[0];
  reals[vr_ref_y] = reference_point[1];
  // With the saved reference point the reference point places the view's
  // model reference point, the absolute origin: the member view is centred
  // there.
  Store_object copy = *store_find(part->store, model);
  if (info->use_ref_pt) copy.properties[3].reals.assign(3, 0.0);
  if (!add_view(*part, copy, name, std::move(data))) return UF_ERR_TAGS_USED_UP;
  nx_drawing_out_of_date(*part, dwg);
  return 0;
}

int UF_DRAW_define_view_manual_rect(tag_t view, const double rectangle[4]) {
  Nx_part* part;
  int local, data;
  if (int s = enter_member_view("UF_DRAW_define_view_manual_rect", view, part, local, data)) return s;
  if (!rectangle) return UF_ERR_NULL_ARGUMENT;
  // The first corner must lie strictly below the second in both directions: {0, 0, 100, 50}
  // passes, {0, 0, 0, 50} does not. Comparisons with NaN are not relied on, as the values are
  // tested to be finite first.
  if (!finite_all(rectangle, 4) || !(rectangle[0] < rectangle[2]) || !(rectangle[1] < rectangle[3]))
    return UF_ERR_BAD_VALUE;
  Store_object d = *store_find(part->store, data);
  // The flag and the four reals belong together; a rectangle of zeros without the flag is just the
  // default.
  d.properties[vd_ints].ints[vi_has_rect] = 1;
  std::copy_n(rectangle, 4, d.properties[vd_reals].reals.begin() + vr_rect);
  // Stored through nx_keep_view_data so that the drawing goes out of date.
  return nx_keep_view_data(*part, local, std::move(d));
}

int uc6484(const char* drawing_name, const char* view_name, const double reference_point[2]) {
  Nx_part* part;
  int view;
  if (int s = nx_enter_named_view("uc6484", view_name, part, view)) return s;
  if (!drawing_name || !reference_point) return UF_ERR_NULL_ARGUMENT;
  // An empty drawing name means the current drawing, whose session tag is turned into a store tag
  // through locals. With no current drawing the result is 0, which ends in status 1 like an
  // unknown name.
  const int wanted = *drawing_name ? nx_drawing_by_name(*part, drawing_name)
                                   : (part->drafting.current_drawing != NULL_TAG
                                          ? part->locals.at(part->drafting.current_drawing)
                                          : 0);
  if (!wanted) return 1;
  const int data = nx_view_data_of(*part, view);
  // The data test must stay first, because the member test looks the data up without a check of
  // its own. A modelling view, a sheet view and a view of another drawing all give 1.
  if (!data || nx_drawing_of_view(*part, view) != wanted ||
      store_find(part->store, data)->properties[vd_ints].ints[vi_member] <= 0)
    return 1;  // no such view on that drawing
  if (!finite_all(reference_point, 2)) return UF_ERR_BAD_VALUE;
  Store_object d = *store_find(part->store, data);
  d.properties[vd_reals].reals[vr_ref_x] = reference_point[0];
  d.properties[vd_reals].reals[vr_ref_y] = reference_point[1];
  return nx_keep_view_data(*part, view, std::move(d));
}

int UF_DRAW_set_view_angle(tag_t view, double degrees) {
  Nx_part* part;
  int local, data;
  if (int s = enter_member_view("UF_DRAW_set_view_angle", view, part, local, data)) return s;
  if (!std::isfinite(degrees)) return UF_ERR_BAD_VALUE;
  Store_object d = *store_find(part->store, data);
  d.properties[vd_reals].reals[vr_angle] = degrees;
  return nx_keep_view_data(*part, local, std::move(d));
}

int uc6442(const char* view_name, double* drawing_scale) {
  Nx_part* part;
  int view;
  if (int s = nx_enter_named_view("uc6442", view_name, part, view)) return s;
  // A modelling view without view data reports the default scale of 1, and asking does not add
  // data to it.
  if (!drawing_scale) return UF_ERR_NULL_ARGUMENT;
  *drawing_scale = nx_view_data_copy(*part, view).properties[vd_reals].reals[vr_scale];
  return 0;
}

int uc6443(const char* view_name, double drawing_scale) {
  Nx_part* part;
  int view;
  if (int s = nx_enter_named_view("uc6443", view_name, part, view)) return s;
  if (!std::isfinite(drawing_scale) || !(drawing_scale > 0)) return UF_ERR_BAD_VALUE;
  // Only member number 0 is refused, so modelling views (-1) pass as well as member views. A
  // modelling view without data gets its first record below, holding the defaults and this scale.
  if (nx_view_data_copy(*part, view).properties[vd_ints].ints[vi_member] == 0) return 3;  // a sheet view
  Store_object d = nx_view_data_copy(*part, view);
  d.properties[vd_reals].reals[vr_scale] = drawing_scale;
  return nx_keep_view_data(*part, view, std::move(d));
}

// Section views.

void UF_DRF_init_object_structure(UF_DRF_object_t* object) {
  if (object) *object = {0, NULL_TAG, NULL_TAG, 0, {0, 0, 0}, NULL_TAG};
}

int UF_DRAW_create_simple_sxview(tag_t drawing, double scale, const double line_direction[3],
                                 const double arrow_direction[3], tag_t parent_view,
                                 const UF_DRF_object_t* section_line, const double reference_point[2],
                                 tag_t* section_view) {
  Nx_part* part;
  int dwg;
  if (int s = enter_drawing("UF_DRAW_create_simple_sxview", drawing, part, dwg)) return s;
  if (!line_direction || !arrow_direction || !section_line || !reference_point || !section_view)
    return UF_ERR_NULL_ARGUMENT;
  *section_view = NULL_TAG;
  Nx_part* owner;
  int parent;
  if (int s = nx_find_kind(parent_view, nx_view, owner, parent)) return s;
  if (owner != part) return UF_ERR_BAD_TAG;
  const int parent_data = nx_view_data_of(*part, parent);
  if (!parent_data || nx_drawing_of_view(*part, parent) != dwg ||
      store_find(part->store, parent_data)->properties[vd_ints].ints[vi_member] <= 0)
    return UF_ERR_WRONG_CLASS;  // the parent is a member view of this drawing
  if (section_line->object_assoc_type != 5) return UF_ERR_BAD_VALUE;
  if (!std::isfinite(scale) || !(scale > 0) || !finite_all(line_direction, 3) || !finite_all(arrow_direction, 3) ||
      !finite_all(reference_point, 2) || !finite_all(section_line->assoc_dwg_pos, 3))
    return UF_ERR_BAD_VALUE;
  // Sheet directions: the line's unit direction u, and the arrow's part
  // across it, w.
  const double ul = std::hypot(line_direction[0], line_direction[1]);
  if (!(ul > 1e-12) || std::fabs(line_direction[2]) > 1e-9 || std::fabs(arrow_direction[2]) > 1e-9)
    return UF_ERR_BAD_VALUE;
  const double u[2] = {line_direction[0] / ul, line_direction[1] / ul};
  // Takes away the arrow's share along the line and keeps what runs across it. For line {2, 0, 0}
  // and arrow {1, 1, 0}, u is {1, 0}, along is 1 and w is {0, 1}.
  const double along = arrow_direction[0] * u[0] + arrow_direction[1] * u[1];
  double w[2] = {arrow_direction[0] - along * u[0], arrow_direction[1] - along * u[1]};
  const double wl = std::hypot(w[0], w[1]);
  if (!(wl > 1e-9)) return UF_ERR_BAD_VALUE;  // the arrow runs along the line
  w[0] /= wl;
  w[1] /= wl;
  // In model space, through the parent view's X and Y axes: the section
  // view's X axis along the line, its Z axis against the arrow (it looks
  // along the arrow), Y = Z x X; the parent's Z axis lies in the section.
  const Store_object& pv = *store_find(part->store, parent);
  const double* pm = pv.properties[2].reals.data();
  double m[9];
  // The first three values of each matrix are its X axis, the next three Y, the last three Z. With
  // an identity parent, u {1, 0} and w {0, 1}, X is {1, 0, 0} and Z is {0, -1, 0}.
  for (int q = 0; q < 3; ++q) {
    m[q] = u[0] * pm[q] + u[1] * pm[3 + q];
    m[6 + q] = -(w[0] * pm[q] + w[1] * pm[3 + q]);
  }
  // The cross product needs X and Z from the loop above. In the same example Y becomes {0, 0, 1},
  // the parent's Z axis. No scaling follows, since X and Z are already unit and perpendicular if
  // the parent's axes are.
  m[3] = m[7] * m[2] - m[8] * m[1];
  m[4] = m[8] * m[0] - m[6] * m[2];
  m[5] = m[6] * m[1] - m[7] * m[0];
  // Section views share the member numbers of imported views: after "TOP@3" the next section view
  // is "SX@4".
  const int member = next_member_number(*part);
  std::string name = "SX@";
  name += std::to_string(member);
  if (nx_view_by_name(*part, name)) return UF_ERR_NAME;
  // Copies the parent for its centre and other properties; the matrix is replaced here and the
  // name in add_view.
  Store_object view = pv;
  view.properties[2] = nx_reals(m, 9);
  // Starts from the defaults, not from the parent's data, so the parent's mask, clipping and
  // display settings are not taken over. An imported view does inherit them from its modelling
  // view.
  Store_object data = nx_new_view_data(*part, 0, dwg, member);
  data.properties[vd_ints].ints[vi_section] = 1;
  data.properties[vd_reals].reals[vr_scale] = scale;
  data.properties[vd_reals].reals[vr_ref_x] = reference_point[0];
  data.properties[vd_reals].reals[vr_ref_y] = reference_point[1];
  data.properties[vd_parent] = nx_links({parent});
  const int local = add_view(*part, view, name, std::move(data));
  if (!local) return UF_ERR_TAGS_USED_UP;
  // The section line joins the parent to the new view, so the view must be in the part before it
  // is made. If making the line fails, the view is removed again and the line's status is
  // returned.
  if (int s = nx_make_simple_sxline(*part, parent, local, section_line->assoc_dwg_pos, u, w)) {
    nx_remove(*part, local);
    return s;
  }
  nx_drawing_out_of_date(*part, dwg);
  *section_view = nx_session_tag(*part, local);
  return 0;
}

// Display records.

namespace {

// Both bounds are included.
bool in(int v, int low, int high) { return v >= low && v <= high; }

// Used for values from a caller and, through nx_check_view_display_values, for stored ones, so
// both obey the same ranges. v must hold 17 integers in the order unpacked below.
int check_view_display(const int* v, double tolerance) {
  // The order of the record: see uf_drafting.h.
  const int hidden_line = v[0], hl_color = v[1], hl_font = v[2], hl_width = v[3], hl_thick = v[4], ehe = v[5],
            smooth = v[6], se_color = v[7], se_font = v[8], se_width = v[9], se_thick = v[10], sil = v[11],
            extracted = v[12], vl_color = v[13], vl_font = v[14], vl_width = v[15], vl = v[16];
  for (int flag : {hidden_line, ehe, smooth, sil, extracted, vl})
    if (!in(flag, 0, 1)) return UF_ERR_BAD_VALUE;
  for (int color : {hl_color, se_color, vl_color})
    if (!in(color, 0, UF_DISP_MAX_COLOR)) return UF_ERR_BAD_VALUE;
  for (int font : {hl_font, se_font, vl_font})
    if (!in(font, 0, UF_OBJ_MAX_FONT)) return UF_ERR_BAD_VALUE;
  for (int width : {hl_width, se_width, vl_width})
    if (!in(width, 0, 2)) return UF_ERR_BAD_VALUE;
  // A thickness is either -1 or 5 to 13; 0 and 4 are refused.
  for (int thick : {hl_thick, se_thick})
    if (thick != -1 && !in(thick, 5, 13)) return UF_ERR_BAD_VALUE;
  return std::isfinite(tolerance) && tolerance > 0 ? 0 : UF_ERR_BAD_VALUE;
}

void to_record(const Store_object& d, UF_DRAW_view_display_t& r) {
  // The record holds the tolerance between the eleventh and twelfth integers, while view data
  // keeps it among the reals. The initialiser must follow the record's field order, so v[11] comes
  // after the tolerance.
  const int* v = d.properties[vd_ints].ints.data() + vi_display;
  r = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10],
       d.properties[vd_reals].reals[vr_tolerance], v[11], v[12], v[13], v[14], v[15], v[16]};
}

}  // namespace

// The integers and reals must already have their full lengths: 17 integers are read from
// vi_display on without a size test.
int nx_check_view_display_values(const Store_object& data) {
  return check_view_display(data.properties[vd_ints].ints.data() + vi_display,
                            data.properties[vd_reals].reals[vr_tolerance]);
}

int UF_DRAW_ask_view_display(tag_t view, UF_DRAW_view_display_t* display) {
  Nx_part* part;
  int local, data;
  if (int s = enter_member_view("UF_DRAW_ask_view_display", view, part, local, data)) return s;
  if (!display) return UF_ERR_NULL_ARGUMENT;
  to_record(*store_find(part->store, data), *display);
  return 0;
}

int UF_DRAW_set_view_display(tag_t view, const UF_DRAW_view_display_t* display) {
  Nx_part* part;
  int local, data;
  if (int s = enter_member_view("UF_DRAW_set_view_display", view, part, local, data)) return s;
  if (!display) return UF_ERR_NULL_ARGUMENT;
  const UF_DRAW_view_display_t& r = *display;
  // The reverse of to_record: gathers the fields in stored order, leaving the tolerance aside. The
  // order must match check_view_display, or values would be tested against the wrong ranges.
  const int v[17] = {r.hidden_line, r.hidden_line_color, r.hidden_line_font, r.hidden_line_width,
                     r.hidden_line_thickness, r.edge_hiding_edge, r.smooth, r.smooth_edge_color,
                     r.smooth_edge_font, r.smooth_edge_width, r.smooth_edge_thickness, r.silhouettes,
                     r.extracted_edges, r.visible_line_color, r.visible_line_font, r.visible_line_width,
                     r.visible_lines};
  // Checked before anything is copied, so one bad value leaves the whole stored record as it was.
  if (int s = check_view_display(v, r.tolerance)) return s;
  Store_object d = *store_find(part->store, data);
  std::copy_n(v, 17, d.properties[vd_ints].ints.begin() + vi_display);
  d.properties[vd_reals].reals[vr_tolerance] = r.tolerance;
  return nx_keep_view_data(*part, local, std::move(d));
}

namespace {

int enter_section_view(const char* routine, tag_t view, Nx_part*& part, int& local, int& data) {
  if (int s = enter_member_view(routine, view, part, local, data)) return s;
  // Any member view that is not a section view gets UF_ERR_WRONG_CLASS. The data tag is usable
  // here because enter_member_view has refused views without data.
  return store_find(part->store, data)->properties[vd_ints].ints[vi_section] == 1 ? 0 : UF_ERR_WRONG_CLASS;
}

}  // namespace

int UF_DRAW_ask_sxview_display(tag_t view, UF_DRAW_sxview_display_t* display) {
  Nx_part* part;
  int local, data;
  if (int s = enter_section_view("UF_DRAW_ask_sxview_display", view, part, local, data)) return s;
  if (!display) return UF_ERR_NULL_ARGUMENT;
  const auto& n = store_find(part->store, data)->properties[vd_ints].ints;
  display->show_background = n[vi_background] == 1;
  display->show_crosshatch = n[vi_crosshatch] == 1;
  return 0;
}

int UF_DRAW_set_sxview_display(tag_t view, const UF_DRAW_sxview_display_t* display) {
  Nx_part* part;
  int local, data;
  if (int s = enter_section_view("UF_DRAW_set_sxview_display", view, part, local, data)) return s;
  if (!display) return UF_ERR_NULL_ARGUMENT;
  // The flags are stored as given and read back by comparing with 1, so any other value would
  // later show as off.
  if (!in(display->show_background, 0, 1) || !in(display->show_crosshatch, 0, 1)) return UF_ERR_BAD_VALUE;
  Store_object d = *store_find(part->store, data);
  d.properties[vd_ints].ints[vi_background] = display->show_background;
  d.properties[vd_ints].ints[vi_crosshatch] = display->show_crosshatch;
  return nx_keep_view_data(*part, local, std::move(d));
}

// The values of a drawing and of view data (the part file's loader).
int nx_check_drawing_values(const Store_object& o) {
  // The sizes are tested first because info_of and the mark below index these arrays directly.
  if (o.properties[d_ints].ints.size() != di_count || o.properties[d_reals].reals.size() != 3)
    return UF_ERR_BAD_VALUE;
  UF_DRAW_info_t info = info_of(o);
  const int out = o.properties[d_ints].ints[di_out_of_date];
  if (out != 0 && out != 1) return UF_ERR_BAD_VALUE;
  // check_drawing_info does not look at the custom size unless size_state is 2, so leftover values
  // are refused here. This matches UF_DRAW_create_drawing, which stores zeros in that case.
  if (info.size_state != 2 && (info.size.custom_size[0] != 0 || info.size.custom_size[1] != 0)) return UF_ERR_BAD_VALUE;
  // The remaining values must meet the same ranges as those given to UF_DRAW_create_drawing.
  return check_drawing_info(info);
}
