// Visibility in the views of the NX Open layer: layer masks, clipping,
// erasures, view-dependent edits and objects, hidden components, the
// objects a view shows, and view names, zoom and layouts.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"
#include "platform/store/store_checks.h"

namespace {

// Widths 3 and 4 fall in the gap and are refused. The -1 that edits may carry is let through by
// uc6406 before it asks here.
bool valid_width(int w) { return (w >= 0 && w <= 2) || (w >= 5 && w <= 13); }

// Objects a view can show by themselves (faces and edges go with their
// body).
bool shown_kind(int kind) { return nx_displayable(kind) && kind != nx_face && kind != nx_edge; }

// All three sorts of record, edit, dependence and hidden component, are built here and share one
// layout. The links are view first and object second, and readers tell the two apart by that
// position. For a hidden component the object is the instance.
Store_object new_edit(const Nx_part& part, int view, int object, int what, int color, int font, int width,
                      double low, double high) {
  Store_object e;
  e.type = nx_view_edit;
  const double range[2] = {low, high};
  e.properties = {nx_new_display(part, nx_view_edit), nx_text(""), nx_links({view, object}),
                  nx_ints({what, color, font, width}), nx_reals(range, 2)};
  return e;
}

const Store_object& edit_at(const Nx_part& part, int local) { return *store_find(part.store, local); }

bool whole_erasure(const Store_object& e) {
  const auto& n = e.properties[ve_ints].ints;
  const auto& r = e.properties[ve_range].reals;
  return n[0] == ve_edit && n[2] == 0 && r[0] == 0 && r[1] == 1;
}

bool erased_in(const Nx_part& part, int object, int view) {
  for (int e : nx_edits_of(part, object)) {
    const Store_object& o = edit_at(part, e);
    if (o.properties[ve_links].ints[0] == view && whole_erasure(o)) return true;
  }
  return false;
}

// Works on the instance, not on the component occurrence, because the instance is what
// nx_hide_component links to.
bool hidden_in(const Nx_part& part, int instance, int view) {
  for (int e : nx_edits_of(part, instance)) {
    const Store_object& o = edit_at(part, e);
    if (o.properties[ve_links].ints[0] == view && o.properties[ve_ints].ints[0] == ve_hidden) return true;
  }
  return false;
}

// A live object of the part for a view routine: 0 with its store tag, 3 for
// one the routine cannot act on (another part's, an occurrence, a kind not
// shown by itself).
int view_object(const Nx_part& part, tag_t tag, int& local) {
  Nx_part* owner;
  // A tag that nx_find does not resolve may still be an occurrence: that gives 3, and only other
  // tags are reported as bad.
  if (nx_find(tag, owner, local)) return UF_ASSEM_is_occurrence(tag) ? 3 : UF_ERR_BAD_TAG;
  if (owner != &part) return 3;
  return shown_kind(store_find(part.store, local)->type) ? 0 : 3;
}

// A view without data of its own gives 0 from nx_view_data_of and does not count as a sheet view.
bool sheet_view(const Nx_part& part, int view) {
  const int data = nx_view_data_of(part, view);
  return data && store_find(part.store, data)->properties[vd_ints].ints[vi_member] == 0;
}

// Does nothing for a view that is on no drawing.
void out_of_date_of(Nx_part& part, int view) {
  if (const int drawing = nx_drawing_of_view(part, view)) nx_drawing_out_of_date(part, drawing);
}

// Adds an edit of the object in the view, in place of one of the same
// range.
int keep_edit(Nx_part& part, int view, int object, int color, int font, int width, double low, double high) {
  for (int e : nx_edits_of(part, object)) {
    const Store_object& o = edit_at(part, e);
    if (o.properties[ve_links].ints[0] != view || o.properties[ve_ints].ints[0] != ve_edit) continue;
    const auto& r = o.properties[ve_range].reals;
    if (r[0] != low || r[1] != high) continue;
    nx_replace(part, e, new_edit(part, view, object, ve_edit, color, font, width, low, high));
    out_of_date_of(part, view);
    return 0;
  }
  if (nx_add(part, new_edit(part, view, object, ve_edit, color, font, width, low, high)) == NULL_TAG)
    return UF_ERR_TAGS_USED_UP;
  out_of_date_of(part, view);
  return 0;
}

}  // namespace

// The users of an object include edits that name it as their view, hence the test on the second
// link. The result is sorted without repeats, and it is a list of its own, so callers can replace
// or remove edits while they walk it.
std::vector<int> nx_edits_of(const Nx_part& part, int object) {
  std::vector<int> edits;
  for (int user : store_users(part.store, object)) {
    const Store_object& o = *store_find(part.store, user);
    if (o.type == nx_view_edit && o.properties[ve_links].ints[1] == object) edits.push_back(user);
  }
  std::sort(edits.begin(), edits.end());
  edits.erase(std::unique(edits.begin(), edits.end()), edits.end());
  return edits;
}

// Returns 0 when the object depends on no view; callers test the result as a truth value.
int nx_dependent_view(const Nx_part& part, int object) {
  for (int e : nx_edits_of(part, object)) {
    const Store_object& o = edit_at(part, e);
    if (o.properties[ve_ints].ints[0] == ve_dependent) return o.properties[ve_links].ints[0];
  }
  return 0;
}

// The result holds one flag per layer, with layer 1 at index 0. Mode 2 takes the view's mask
// alone, mode 1 needs both the mask and an active layer in the part, and other modes follow the
// part alone. For a layer that is inactive in the part but set in the mask, mode 2 gives 1 and
// mode 1 gives 0.
std::vector<int> nx_view_layers(const Nx_part& part, int view) {
  const auto& status = part.store.settings.at("layers").ints;
  const Store_object data = nx_view_data_copy(part, view);
  const int mode = data.properties[vd_ints].ints[vi_mask_mode];
  const auto& mask = data.properties[vd_mask].ints;
  std::vector<int> flags(UF_LAYER_MAX_LAYER);
  for (int k = 0; k < UF_LAYER_MAX_LAYER; ++k) {
    const bool global = status[k] != UF_LAYER_INACTIVE_LAYER;
    flags[k] = mode == 2 ? mask[k] : mode == 1 ? (mask[k] && global) : global;
  }
  return flags;
}

// Fills objects with store locals in ascending order and occurrences with tags. A sheet view shows
// only what depends on it and stops before the occurrences. Other views show the independent
// objects, their own dependents and the visible occurrences of the assembly. Both lists are
// emptied first, so earlier contents are lost.
void nx_view_visible(const Nx_part& part, int view, std::vector<int>& objects, std::vector<tag_t>& occurrences) {
  objects.clear();
  occurrences.clear();
  const bool sheet = sheet_view(part, view);
  const std::vector<int> layers = nx_view_layers(part, view);
  for (const auto& [tag, local] : part.locals) {
    const Store_object& o = *store_find(part.store, local);
    if (!shown_kind(o.type)) continue;
    const int dependent = nx_dependent_view(part, local);
    if (sheet ? dependent != view : (dependent && dependent != view)) continue;
    const auto& d = o.properties[nx_p_display].ints;
    // Layers count from 1 and the flags from 0, hence the minus one.
    if (d[nx_d_blank] || !layers[d[nx_d_layer] - 1] || erased_in(part, local, view)) continue;
    objects.push_back(local);
  }
  std::sort(objects.begin(), objects.end());
  if (sheet) return;
  const auto& all = nx_occurrences().all;
  for (const auto& [tag, occ] : all) {
    // Keeps occurrences of objects below this part. Those without a prototype are the components,
    // which matter only as parents in the walk below.
    if (occ.root != &part || occ.prototype == NULL_TAG) continue;
    bool hidden = false;
    // Climbs from the direct parent towards the root and stops at the first component that hides
    // the object. Hiding or blanking a subassembly therefore hides everything beneath it, however
    // deep.
    for (tag_t up = occ.parent; up != NULL_TAG && !hidden;) {
      const auto it = all.find(up);
      if (it == all.end()) break;
      Nx_part* owner;
      int instance;
      // Hide records are kept only for instances of this part, so an instance owned by a
      // subassembly's part is passed over here and can still hide its contents by being blanked.
      if (it->second.instance != NULL_TAG && nx_find(it->second.instance, owner, instance) == 0 && owner == &part)
        hidden = hidden_in(part, instance, view);
      // A blanked component shows none of its objects.
      std::vector<int> component;
      if (!hidden && it->second.instance != NULL_TAG && nx_occurrence_display(up, component) == 0)
        hidden = component[nx_d_blank] != 0;
      up = it->second.parent;
    }
    std::vector<int> display;
    // An occurrence whose display cannot be read is left out.
    if (hidden || nx_occurrence_display(tag, display) != 0) continue;
    if (display[nx_d_blank] || !layers[display[nx_d_layer] - 1]) continue;
    occurrences.push_back(tag);
  }
}

// Acts only while display_state is 2, the part is the work part and a drawing is current. A new
// object of a shown kind then becomes dependent on the view named after the drawing: drawing SHT1
// gives SHT1@0. If there is no such view the object stays independent.
void nx_drafting_created(Nx_part& part, int local) {
  if (nx_session().display_state != 2 || &part != nx_work() || part.drafting.current_drawing == NULL_TAG) return;
  if (!shown_kind(store_find(part.store, local)->type)) return;
  std::string sheet = store_find(part.store, part.locals.at(part.drafting.current_drawing))->properties[nx_p_name].text;
  sheet += "@0";
  if (const int view = nx_view_by_name(part, sheet)) nx_make_view_dependent(part, view, local);
}

int uc6400(const char* view_name, tag_t object) {
  Nx_part* part;
  int view, local;
  if (int s = nx_enter_named_view("uc6400", view_name, part, view)) return s;
  if (int s = view_object(*part, object, local)) return s;
  // Already erased, so nothing is written and the drawing is not put out of date again.
  if (erased_in(*part, local, view)) return 0;
  // Font 0 over the full range is the form whole_erasure looks for; color and width stay at -1.
  return keep_edit(*part, view, local, -1, 0, -1, 0, 1);
}

int uc6402(const char* view_name, tag_t object) {
  Nx_part* part;
  int view, local;
  if (int s = nx_enter_named_view("uc6402", view_name, part, view)) return s;
  if (int s = view_object(*part, object, local)) return s;
  return nx_make_view_dependent(*part, view, local);
}

// An object depends on one view at a time, so the old record goes before the new one is added.
// Asking for the view it already has changes nothing. With new_in_modelling_view set, no drawing
// is put out of date; otherwise both the view it left and the one it joined pass the change on to
// their drawings.
int nx_make_view_dependent(Nx_part& part, int view, int local, bool new_in_modelling_view) {
  Nx_part* p = &part;
  const int was = nx_dependent_view(*p, local);
  if (was == view) return 0;
  for (int e : nx_edits_of(*p, local))
    if (edit_at(*p, e).properties[ve_ints].ints[0] == ve_dependent) nx_remove(*p, e);
  if (nx_add(*p, new_edit(*p, view, local, ve_dependent, -1, -1, -1, 0, 1)) == NULL_TAG)
    return UF_ERR_TAGS_USED_UP;
  if (new_in_modelling_view) return 0;
  if (was) out_of_date_of(*p, was);
  out_of_date_of(*p, view);
  return 0;
}

int uc6406(const char* view_name, tag_t object, const double range[2], int color, int font, int width) {
  Nx_part* part;
  int view, local;
  if (int s = nx_enter_named_view("uc6406", view_name, part, view)) return s;
  if (!range) return UF_ERR_NULL_ARGUMENT;
  Nx_part* owner;
  // Does its own lookup instead of calling view_object, because edges can be edited here although
  // they are not shown by themselves.
  if (nx_find(object, owner, local)) return UF_ASSEM_is_occurrence(object) ? 3 : UF_ERR_BAD_TAG;
  const int kind = store_find(owner->store, local)->type;
  const bool curve = kind == nx_line || kind == nx_arc || kind == nx_conic || kind == nx_spline || kind == nx_edge;
  if (owner != part || (!curve && kind != nx_body)) return 3;
  // Needs 0 <= low < high <= 1, so 0.25 to 0.75 passes and 0.5 to 0.5 is refused as empty.
  if (!store_finite(range, 2) || !(range[0] >= 0) || !(range[0] < range[1]) || !(range[1] <= 1))
    return UF_ERR_BAD_VALUE;
  if (kind == nx_body && (range[0] != 0 || range[1] != 1)) return UF_ERR_BAD_VALUE;  // a body has no range
  // -1 is accepted for color, font and width alike and is stored as it is. Zero differs between
  // them: it is refused as a color but valid as a font and as a width.
  if (color != -1 && (color < 1 || color > UF_DISP_MAX_COLOR)) return UF_ERR_BAD_VALUE;
  if (font != -1 && (font < 0 || font > UF_OBJ_MAX_FONT)) return UF_ERR_BAD_VALUE;
  if (width != -1 && !valid_width(width)) return UF_ERR_BAD_VALUE;
  return keep_edit(*part, view, local, color, font, width, range[0], range[1]);
}

int uc6409(tag_t object, int* status, char view_name[UF_OBJ_NAME_LEN + 1]) {
  if (int s = nx_enter("uc6409")) return s;
  if (!status || !view_name) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) {
    // An occurrence is of the assembly's model space: only an object of
    // the part that holds the view is dependent in it.
    if (!UF_ASSEM_is_occurrence(object)) return s;
    *status = 0;
    view_name[0] = '\0';
    return 0;
  }
  // The lookup is in the part that owns the object, which need not be the work part.
  const int view = nx_dependent_view(*part, local);
  *status = view ? 1 : 0;
  const std::string name = view ? store_find(part->store, view)->properties[nx_p_name].text : "";
  // Copies the terminator too, so an object without a dependent view gives an empty string with
  // status 0.
  std::memcpy(view_name, name.c_str(), name.size() + 1);
  return 0;
}

int uc6436(const char* view_name, int status[2], double distance[2]) {
  Nx_part* part;
  int view;
  if (int s = nx_enter_named_view("uc6436", view_name, part, view)) return s;
  if (!status || !distance) return UF_ERR_NULL_ARGUMENT;
  const Store_object d = nx_view_data_copy(*part, view);
  status[0] = d.properties[vd_ints].ints[vi_front];
  status[1] = d.properties[vd_ints].ints[vi_back];
  distance[0] = d.properties[vd_reals].reals[vr_front];
  distance[1] = d.properties[vd_reals].reals[vr_back];
  return 0;
}

// The distances are compared only when both statuses are 2: front 5 with back 10 gives 31, while
// front 10 with back 5, or two equal distances, passes. Both distances must be finite whatever the
// statuses.
int nx_check_clipping(const int status[2], const double distance[2]) {
  for (int k = 0; k < 2; ++k)
    if (status[k] < 1 || status[k] > 3 || !std::isfinite(distance[k])) return UF_ERR_BAD_VALUE;
  return status[0] == 2 && status[1] == 2 && distance[0] < distance[1] ? 31 : 0;
}

int uc6437(const char* view_name, const int status[2], const double distance[2]) {
  Nx_part* part;
  int view;
  if (int s = nx_enter_named_view("uc6437", view_name, part, view)) return s;
  if (!status || !distance) return UF_ERR_NULL_ARGUMENT;
  if (int s = nx_check_clipping(status, distance)) return s;
  // Changes a copy of the whole view data and keeps it again, so the settings not named here, such
  // as the layer mask, carry over.
  Store_object d = nx_view_data_copy(*part, view);
  d.properties[vd_ints].ints[vi_front] = status[0];
  d.properties[vd_ints].ints[vi_back] = status[1];
  d.properties[vd_reals].reals[vr_front] = distance[0];
  d.properties[vd_reals].reals[vr_back] = distance[1];
  return nx_keep_view_data(*part, view, std::move(d));
}

int uc6446(const char* view_name, int* mode, int flags[UF_LAYER_MAX_LAYER]) {
  Nx_part* part;
  int view;
  if (int s = nx_enter_named_view("uc6446", view_name, part, view)) return s;
  if (!mode || !flags) return UF_ERR_NULL_ARGUMENT;
  *mode = nx_view_data_copy(*part, view).properties[vd_ints].ints[vi_mask_mode];
  // Gives the layers as they take effect, not the stored mask: in mode 1 a layer set in the mask
  // but inactive in the part reads 0.
  const std::vector<int> shown = nx_view_layers(*part, view);
  std::copy(shown.begin(), shown.end(), flags);
  return 0;
}

int uc6447(const char* view_name, int mode, const int flags[UF_LAYER_MAX_LAYER]) {
  Nx_part* part;
  int view;
  if (int s = nx_enter_named_view("uc6447", view_name, part, view)) return s;
  if (!flags) return UF_ERR_NULL_ARGUMENT;
  if (mode != 1 && mode != 2) return UF_ERR_BAD_VALUE;
  // Every flag is checked before the data is touched, so a bad one leaves the old mask and mode in
  // force. The mask is stored at full length because nx_view_layers indexes it for each layer.
  for (int k = 0; k < UF_LAYER_MAX_LAYER; ++k)
    if (flags[k] != 0 && flags[k] != 1) return UF_ERR_BAD_VALUE;
  Store_object d = nx_view_data_copy(*part, view);
  d.properties[vd_ints].ints[vi_mask_mode] = mode;
  d.properties[vd_mask] = nx_ints(std::vector<int>(flags, flags + UF_LAYER_MAX_LAYER));
  return nx_keep_view_data(*part, view, std::move(d));
}

namespace {

// Keeps no state between calls: the list is built anew each time and the caller's tag marks the
// place.
int cycle_view(const Nx_part& part, int view, int option, tag_t* object) {
  if (option < UF_VIEW_VISIBLE_OBJECTS || option > UF_VIEW_MODIFIED_OBJECTS) return UF_ERR_BAD_VALUE;
  std::vector<tag_t> tags;
  if (option == UF_VIEW_VISIBLE_OBJECTS) {
    std::vector<int> objects;
    // Must run before the objects are pushed, because it empties tags and fills it with the
    // occurrences; the part's own objects then join them.
    nx_view_visible(part, view, objects, tags);
    for (int local : objects) tags.push_back(nx_session_tag(part, local));
  } else if (option == UF_VIEW_ERASED_OBJECTS || option == UF_VIEW_MODIFIED_OBJECTS) {
    for (int user : store_users(part.store, view)) {
      const Store_object& e = edit_at(part, user);
      if (e.type != nx_view_edit || e.properties[ve_links].ints[0] != view || e.properties[ve_ints].ints[0] != ve_edit)
        continue;
      // Splits the view's edits in two: full erasures for one option, the others for the other. An
      // object with a full erasure and also an edit over part of its range appears under both.
      if (whole_erasure(e) == (option == UF_VIEW_ERASED_OBJECTS))
        tags.push_back(nx_session_tag(part, e.properties[ve_links].ints[1]));
    }
    std::sort(tags.begin(), tags.end());
    // An object with edits over several ranges was pushed once for each of them.
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  } else {
    for (const auto& [tag, local] : part.locals)
      if (nx_dependent_view(part, local) == view) tags.push_back(tag);
  }
  std::sort(tags.begin(), tags.end());
  // Takes the first tag greater than the one given: with 5, 9 and 12 in the list, 9 leads to 12
  // and 12 to NULL_TAG. The given tag need not be in the list, so a walk goes on even if that
  // object has since dropped out of it.
  const auto next = std::upper_bound(tags.begin(), tags.end(), *object);
  *object = next == tags.end() ? NULL_TAG : *next;
  return 0;
}

}  // namespace

int UF_VIEW_cycle_objects(tag_t view, int option, tag_t* object) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_VIEW_cycle_objects", view, part, local)) return s;
  if (!object) return UF_ERR_NULL_ARGUMENT;
  return cycle_view(*part, local, option, object);
}

int uc6457(const char* view_name, int option, tag_t* object) {
  Nx_part* part;
  int view;
  if (int s = nx_enter_named_view("uc6457", view_name, part, view)) return s;
  if (!object) return UF_ERR_NULL_ARGUMENT;
  return cycle_view(*part, view, option, object);
}

int UF_VIEW_ask_vde_data(tag_t object, int* count, UF_VIEW_vde_data_t** data) {
  if (int s = nx_enter("UF_VIEW_ask_vde_data")) return s;
  if (!count || !data) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *data = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  std::vector<UF_VIEW_vde_data_t> edits;
  for (int e : nx_edits_of(*part, local)) {
    const Store_object& o = edit_at(*part, e);
    const auto& n = o.properties[ve_ints].ints;
    // Erasures are edits and are reported, with font 0; dependence and hidden records are not.
    if (n[0] != ve_edit) continue;
    const auto& r = o.properties[ve_range].reals;
    edits.push_back({nx_session_tag(*part, o.properties[ve_links].ints[0]), r[0], r[1], n[1], n[2], n[3]});
  }
  // No edits is a success, with the count at 0 and the pointer null as set above.
  if (edits.empty()) return 0;
  *data = static_cast<UF_VIEW_vde_data_t*>(nx_hand_out(edits.size() * sizeof(UF_VIEW_vde_data_t)));
  if (!*data) return UF_ERR_BAD_VALUE;
  std::copy(edits.begin(), edits.end(), *data);
  *count = static_cast<int>(edits.size());
  return 0;
}

// Hides a component (a part occurrence of an instance of the part) in the
// view: 0, or the status (the object interface's hide-component builder).
int nx_hide_component(Nx_part& part, int view, tag_t component) {
  const auto& occurrences = nx_occurrences().all;
  // A component is an occurrence with an instance and no prototype; an occurrence of an object has
  // a prototype and is refused.
  const auto it = occurrences.find(component);
  if (it == occurrences.end() || it->second.instance == NULL_TAG || it->second.prototype != NULL_TAG)
    return UF_ERR_WRONG_CLASS;
  Nx_part* owner;
  int instance;
  // Only instances held by this part can be hidden. A component deeper in the assembly, whose
  // instance lies in a subassembly's part, gives UF_ERR_WRONG_CLASS.
  if (nx_find(it->second.instance, owner, instance) || owner != &part) return UF_ERR_WRONG_CLASS;
  if (hidden_in(part, instance, view)) return 0;
  if (nx_add(part, new_edit(part, view, instance, ve_hidden, -1, -1, -1, 0, 1)) == NULL_TAG)
    return UF_ERR_TAGS_USED_UP;
  out_of_date_of(part, view);
  return 0;
}

// View names, deletion and zoom.

int UF_VIEW_rename(tag_t view, const char* new_name) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_VIEW_rename", view, part, local)) return s;
  if (!new_name) return UF_ERR_NULL_ARGUMENT;
  // A view that belongs to a drawing cannot be renamed here.
  if (nx_drawing_of_view(*part, local)) return UF_ERR_WRONG_CLASS;
  if (int s = nx_check_name(new_name, UF_OBJ_NAME_LEN)) return s;
  Store_object o = *store_find(part->store, local);
  const std::string old_name = o.properties[nx_p_name].text;
  // Must come before the search by name, which would find the view itself and report its own name
  // as taken.
  if (old_name == new_name) return 0;
  if (nx_view_by_name(*part, new_name)) return UF_ERR_NAME;
  o.properties[nx_p_name].text = new_name;
  nx_replace(*part, local, std::move(o));
  // The work view is kept by name, so the setting has to follow the rename or it would name a view
  // that is gone. Layouts and cameras link to the view itself and need no change.
  if (part->store.settings.at("work_view").text == old_name) part->store.settings["work_view"] = nx_text(new_name);
  return 0;
}

namespace {

// Deletes a modelling view that is not the work view, with its data and
// edits; the layouts that show it show the work view in its place, the
// cameras applied to it forget it.
int delete_view(Nx_part& part, int local) {
  if (nx_drawing_of_view(part, local)) return UF_ERR_WRONG_CLASS;
  // An empty name stands for the work view, as uc6454 also has it.
  const int work = nx_view_by_name(part, "");
  if (local == work) return UF_ERR_IN_USE;
  const std::vector<int> users = store_users(part.store, local);
  for (int user : users) {
    // Looked up afresh on each turn, since the replacements below change the store.
    const Store_object* u = store_find(part.store, user);
    if (!u || (u->type != nx_camera && u->type != nx_layout)) continue;
    Store_object o = *u;
    // The list of views is property 3 of a camera and property 2 of a layout.
    auto& views = o.properties[u->type == nx_camera ? 3 : 2].ints;
    if (u->type == nx_camera) views.erase(std::remove(views.begin(), views.end(), local), views.end());
    else std::replace(views.begin(), views.end(), local, work);
    nx_replace(part, user, std::move(o));
  }
  // Goes last, once no layout or camera links to the view any more.
  nx_remove(part, local);
  return 0;
}

}  // namespace

int UF_VIEW_delete(tag_t view) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_VIEW_delete", view, part, local)) return s;
  return delete_view(*part, local);
}

int uc6454(const char* view_name) {
  Nx_part* part;
  int view;
  if (int s = nx_enter_named_view("uc6454", view_name, part, view)) return s;
  if (!*view_name) return UF_ERR_IN_USE;  // the work view
  return delete_view(*part, view);
}

int UF_VIEW_ask_zoom_scale(tag_t view, double* scale) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_VIEW_ask_zoom_scale", view, part, local)) return s;
  if (!scale) return UF_ERR_NULL_ARGUMENT;
  *scale = store_find(part->store, local)->properties[4].reals[0];
  return 0;
}

int UF_VIEW_zoom_view(tag_t view, double factor) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_VIEW_zoom_view", view, part, local)) return s;
  const double scale = store_find(part->store, local)->properties[4].reals[0] * factor;
  // The product is checked as well as the factor, because two valid numbers can overflow to
  // infinity or shrink to zero. The new scale is old times factor, so 2 with factor 0.5 gives 1.
  if (!std::isfinite(factor) || !(factor > 0) || !std::isfinite(scale) || !(scale > 0)) return UF_ERR_BAD_VALUE;
  Store_object o = *store_find(part->store, local);
  o.properties[4] = nx_reals(&scale, 1);
  nx_replace(*part, local, std::move(o));
  out_of_date_of(*part, local);
  return 0;
}

int UF_VIEW_update_view(tag_t view) {
  Nx_part* part;
  int local;
  return nx_enter_view_tag("UF_VIEW_update_view", view, part, local);
}

// Layouts.

namespace {

int layout_by_name(const Nx_part& part, const std::string& name) { return nx_object_by_name(part, name, nx_layout); }

}  // namespace

int uc6460(const char* layout_name, int arrangement, const char* view_names, int option, double scale) {
  if (int s = nx_enter("uc6460")) return s;
  if (!layout_name || !view_names) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (int s = nx_check_name(layout_name, UF_OBJ_NAME_LEN)) return s;
  // L1 is the built-in layout that uc6468 accepts without a stored object, so its name counts as
  // taken.
  if (std::strcmp(layout_name, "L1") == 0 || layout_by_name(*part, layout_name)) return 14;
  if (arrangement != 1 || option != 1) return UF_ERR_NOT_SUPPORTED;
  if (!std::isfinite(scale) || !(scale > 0)) return UF_ERR_BAD_VALUE;
  if (int s = nx_view_name_status(view_names)) return s;
  const int view = nx_view_by_name(*part, view_names);
  // Status 1 covers an unknown view, the empty name that stands for the work view, and a view on a
  // drawing.
  if (!view || !*view_names || nx_drawing_of_view(*part, view)) return 1;
  Store_object layout;
  layout.type = nx_layout;
  layout.properties = {nx_new_display(*part, nx_layout), nx_text(layout_name), nx_links({view}),
                       nx_ints({arrangement, option}), nx_reals(&scale, 1)};
  return nx_add(*part, std::move(layout)) != NULL_TAG ? 0 : UF_ERR_TAGS_USED_UP;
}

int uc6468(const char* layout_name, int option, double scale) {
  if (int s = nx_enter("uc6468")) return s;
  if (!layout_name) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (option != 1) return UF_ERR_NOT_SUPPORTED;
  if (!std::isfinite(scale) || !(scale > 0)) return UF_ERR_BAD_VALUE;
  const bool standard = std::strcmp(layout_name, "L1") == 0;
  // Zero here means the built-in layout; a stored name that is not found also gives zero and is
  // refused just below.
  const int layout = standard ? 0 : layout_by_name(*part, layout_name);
  if (!standard && !layout) return 1;
  part->store.settings["layout"] = nx_text(layout_name);
  // A stored layout makes its first view the work view, while L1 leaves the work view as it was.
  if (layout) {
    const int first = store_find(part->store, layout)->properties[2].ints[0];
    part->store.settings["work_view"] = nx_text(store_find(part->store, first)->properties[nx_p_name].text);
  }
  // The settings were written straight into the store, so the part is marked as changed here.
  part->modified = true;
  return 0;
}
