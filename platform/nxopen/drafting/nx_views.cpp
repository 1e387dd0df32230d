// The modelling views of the NX Open layer and the display state.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/core/nx_geometry_eval.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"

namespace {

// Finds modelling views of the work part by name, reads and changes their matrix, centre, scale,
// settings and name, and switches the session's display state. The uc routines that take a view
// name first pass through enter_view, which yields the part and the view's store tag. A view is a
// store object whose properties are indexed by the v_ values here; an edit copies the object,
// changes the copy and hands it to nx_replace. The work view is recorded in the part's settings by
// name, not by tag, so a rename must update that setting too. The display state belongs to the
// session, not to a part.
enum { v_matrix = 2, v_centre = 3, v_scale = 4, v_settings = 5 };

// The store tag of the view of the name in the work part (empty: the work
// view), or 0.
int find_view(const Nx_part& part, const char* name) { return nx_view_by_name(part, name); }

// On entry of a numbered view routine: the status, else 0 with the view.
int enter_view(const char* routine, const char* name, Nx_part*& part, int& view) {
  // The checks run in a fixed order, so a missing view is reported as 1 before a caller gets to
  // test its own output pointers. The part and view may be used only after a 0 result.
  if (int s = nx_enter(routine)) return s;
  if (!name) return UF_ERR_NULL_ARGUMENT;
  part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  view = find_view(*part, name);
  return view ? 0 : 1;
}

// The view must exist, since the lookup is dereferenced unchecked; enter_view guarantees that for
// the callers here.
void set_view_property(Nx_part& part, int view, int index, Store_property value) {
  Store_object o = *store_find(part.store, view);
  o.properties[static_cast<std::size_t>(index)] = std::move(value);
  nx_replace(part, view, std::move(o));
}

// The box of the displayed objects' defining points as the view sees
// them (view X and Y): false when there is none.
bool view_box(const Nx_part& part, const double m[9], double low[2], double high[2]) {
  const auto& layers = part.store.settings.at("layers").ints;
  bool any = false;
  // Starting from the opposite extremes lets the first point set both bounds. With no point they
  // keep these values, so the caller must not use them after a false result.
  low[0] = low[1] = std::numeric_limits<double>::max();
  high[0] = high[1] = -std::numeric_limits<double>::max();
  auto add = [&](const double p[3]) {
    for (int a = 0; a < 2; ++a) {
      // The first two rows of the matrix are the view's X and Y axes, so each bound is taken on a
      // dot product with one row; depth along the third row is ignored.
      const double c = m[3 * a] * p[0] + m[3 * a + 1] * p[1] + m[3 * a + 2] * p[2];
      low[a] = std::min(low[a], c);
      high[a] = std::max(high[a], c);
    }
    any = true;
  };
  for (const auto& [tag, local] : part.locals) {
    const Store_object& o = *store_find(part.store, local);
    if (!nx_displayable(o.type)) continue;
    const auto& d = o.properties[nx_p_display].ints;
    // Layers count from 1 and the table from 0: layer 1 is read at index 0.
    if (d[nx_d_blank] || layers[d[nx_d_layer] - 1] == UF_LAYER_INACTIVE_LAYER) continue;
    const auto& r = o.properties[nx_p_first].reals;
    switch (o.type) {
      case nx_point:
      case nx_plane: add(r.data()); break;
      case nx_line:
        add(r.data());
        add(r.data() + 3);
        break;
      case nx_csys: add(o.properties[3].reals.data()); break;
      case nx_arc:
      case nx_conic:
      case nx_spline: {
        // Curves are sampled; sheets, bodies and other objects without a
        // curve of their own add nothing.
        Nx_curve c;
        if (nx_curve_of(part, local, c) != 0) break;
        for (int k = 0; k <= 32; ++k) {
          double p[3];
          // Gives 33 points with both ends included; for limits 0 to 2, k = 8 evaluates at 0.5.
          nx_curve_eval(c, c.limits[0] + (c.limits[1] - c.limits[0]) * k / 32, 0, p, nullptr);
          add(p);
        }
        break;
      }
      default: break;  // bodies, facet models, notes: no curve to sample
    }
  }
  return any;
}

}  // namespace

int UF_VIEW_ask_work_view(tag_t* view) {
  if (int s = nx_enter("UF_VIEW_ask_work_view")) return s;
  if (!view) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  *view = nx_session_tag(*part, find_view(*part, ""));
  return 0;
}

int UF_VIEW_ask_tag_of_view_name(const char* view_name, tag_t* view) {
  if (int s = nx_enter("UF_VIEW_ask_tag_of_view_name")) return s;
  if (!view_name || !view) return UF_ERR_NULL_ARGUMENT;
  *view = NULL_TAG;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const int local = find_view(*part, view_name);
  if (!local) return UF_ERR_NO_VIEW;
  *view = nx_session_tag(*part, local);
  return 0;
}

int uc6430(const char* view_name, double center[3], double* scale) {
  Nx_part* part;
  int view;
  if (int s = enter_view("uc6430", view_name, part, view)) return s;
  if (!center || !scale) return UF_ERR_NULL_ARGUMENT;
  const Store_object& o = *store_find(part->store, view);
  std::copy_n(o.properties[v_centre].reals.data(), 3, center);
  *scale = o.properties[v_scale].reals[0];
  return 0;
}

int uc6431(const char* view_name, const double center[3], double scale) {
  Nx_part* part;
  int view;
  if (int s = enter_view("uc6431", view_name, part, view)) return s;
  if (!center) return UF_ERR_NULL_ARGUMENT;
  // Writing the test as !(scale > 0) rejects NaN along with zero and negative scales.
  if (!std::isfinite(center[0]) || !std::isfinite(center[1]) || !std::isfinite(center[2]) || !(scale > 0) ||
      !std::isfinite(scale))
    return UF_ERR_BAD_VALUE;
  // Centre and scale change on one copy, so a single replace stores them together.
  Store_object o = *store_find(part->store, view);
  o.properties[v_centre] = nx_reals(center, 3);
  o.properties[v_scale] = nx_reals(&scale, 1);
  nx_replace(*part, view, std::move(o));
  return 0;
}

int uc6432(const char* view_name, int option) {
  Nx_part* part;
  int view;
  if (int s = enter_view("uc6432", view_name, part, view)) return s;
  if (option != 1) return UF_ERR_BAD_VALUE;
  const Store_object& o = *store_find(part->store, view);
  const double* m = o.properties[v_matrix].reals.data();
  double low[2], high[2];
  if (!view_box(*part, m, low, high)) return 0;  // nothing to fit: the view stays
  const double u = (low[0] + high[0]) / 2, v = (low[1] + high[1]) / 2;
  double centre[3];
  // Turns the box's middle back from view axes to part coordinates as u times the X row plus v
  // times the Y row. Nothing is added along the third row, so the centre has no depth component.
  for (int q = 0; q < 3; ++q) centre[q] = u * m[q] + v * m[3 + q];
  const double w = high[0] - low[0], h = high[1] - low[1];
  // The tighter direction decides: a box 100 wide and 50 high gives min(200 / 100, 150 / 50) = 2.
  // A direction without extent gives HUGE_VAL and leaves the choice to the other one.
  double scale = std::min(w > 0 ? 200 / w : HUGE_VAL, h > 0 ? 150 / h : HUGE_VAL);
  // A single point has no extent either way, which leaves an infinite scale; 1 is used instead.
  if (!std::isfinite(scale)) scale = 1;
  Store_object moved = o;
  moved.properties[v_centre] = nx_reals(centre, 3);
  moved.properties[v_scale] = nx_reals(&scale, 1);
  nx_replace(*part, view, std::move(moved));
  return 0;
}

int uc6433(const char* view_name, double matrix[9]) {
  Nx_part* part;
  int view;
  if (int s = enter_view("uc6433", view_name, part, view)) return s;
  if (!matrix) return UF_ERR_NULL_ARGUMENT;
  std::copy_n(store_find(part->store, view)->properties[v_matrix].reals.data(), 9, matrix);
  return 0;
}

// Option 4 builds the matrix from two vectors in values, option 1 copies it from an existing
// matrix object. The matrix is complete in m before the view is touched, so a failure leaves the
// view as it was; centre and scale are not changed in either case.
int uc6434(const char* view_name, int option, tag_t matrix, const double values[6]) {
  Nx_part* part;
  int view;
  if (int s = enter_view("uc6434", view_name, part, view)) return s;
  double m[9];
  if (option == 4) {
    if (!values) return UF_ERR_NULL_ARGUMENT;
    if (int s = UF_MTX3_initialize(values, values + 3, m)) return s;
  } else if (option == 1) {
    Nx_part* owner;
    int local;
    if (int s = nx_find_kind(matrix, nx_matrix, owner, local)) return s;
    // The matrix is read from the part that owns it, which need not be the work part.
    std::copy_n(store_find(owner->store, local)->properties[nx_p_first].reals.data(), 9, m);
  } else {
    return UF_ERR_BAD_VALUE;
  }
  set_view_property(*part, view, v_matrix, nx_reals(m, 9));
  return 0;
}

int uc6444(const char* view_name, int* s1, int* s2, int* s3, int* s4, int* s5, int* s6) {
  Nx_part* part;
  int view;
  if (int s = enter_view("uc6444", view_name, part, view)) return s;
  int* out[6] = {s1, s2, s3, s4, s5, s6};
  // Every pointer is tested before the first write, so a null one leaves all outputs untouched.
  for (int* p : out)
    if (!p) return UF_ERR_NULL_ARGUMENT;
  const auto& settings = store_find(part->store, view)->properties[v_settings].ints;
  for (int k = 0; k < 6; ++k) *out[k] = settings[k];
  return 0;
}

int uc6445(const char* view_name, int s1, int s2, int s3, int s4, int s5, int s6) {
  Nx_part* part;
  int view;
  if (int s = enter_view("uc6445", view_name, part, view)) return s;
  const int settings[6] = {s1, s2, s3, s4, s5, s6};
  // The six values are checked as one set before any is stored, in the same order in which uc6444
  // returns them.
  if (int s = nx_check_view_settings(settings)) return s;
  set_view_property(*part, view, v_settings, nx_ints({s1, s2, s3, s4, s5, s6}));
  return 0;
}

int uc6449(const char* view_name) {
  Nx_part* part;
  int view;
  if (int s = enter_view("uc6449", view_name, part, view)) return s;
  // Stores the found view's own name rather than the argument, because an empty argument means the
  // current work view and must not itself become the setting.
  part->store.settings["work_view"] = nx_text(store_find(part->store, view)->properties[nx_p_name].text);
  part->modified = true;
  return 0;
}

// With keep set, the view stays as it is and a copy is added under the new name; otherwise the
// view itself is renamed. An empty new name succeeds without changing anything.
int uc6450(const char* view_name, const char* new_name, int keep, int restore) {
  Nx_part* part;
  int view;
  if (int s = enter_view("uc6450", view_name, part, view)) return s;
  if (!new_name) return UF_ERR_NULL_ARGUMENT;
  if ((keep != 0 && keep != 1) || (restore != 0 && restore != 1)) return UF_ERR_BAD_VALUE;
  if (!*new_name) return 0;  // saved in place: views hold no unsaved state
  if (nx_drawing_of_view(*part, view)) return UF_ERR_WRONG_CLASS;  // a drawing's views keep their names
  if (int s = nx_check_name(new_name, UF_OBJ_NAME_LEN)) return s;
  // Views are looked up by name, so a name that already finds a view is refused.
  if (find_view(*part, new_name)) return UF_ERR_NAME;
  Store_object o = *store_find(part->store, view);
  // Taken before the name is overwritten; the work view test at the end needs it.
  const std::string old_name = o.properties[nx_p_name].text;
  o.properties[nx_p_name].text = new_name;
  if (keep) {
    const tag_t copy = nx_add(*part, std::move(o));
    if (copy == NULL_TAG) return UF_ERR_TAGS_USED_UP;
    // nx_add returns a session tag, while the view data is addressed by store tag, hence the
    // lookup in locals.
    return nx_copy_view_data(*part, view, part->locals.at(copy));
  }
  nx_replace(*part, view, std::move(o));
  // If the work view "A" becomes "B", the setting must follow, or it would still name "A", which
  // this view no longer carries.
  if (part->store.settings.at("work_view").text == old_name) part->store.settings["work_view"] = nx_text(new_name);
  return 0;
}

int uc6466(char layout_name[31], char work_view_name[31]) {
  if (int s = nx_enter("uc6466")) return s;
  if (!layout_name || !work_view_name) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const std::string& layout = part->store.settings.at("layout").text;
  const std::string& work = part->store.settings.at("work_view").text;
  std::memcpy(layout_name, layout.c_str(), layout.size() + 1);
  std::memcpy(work_view_name, work.c_str(), work.size() + 1);
  return 0;
}

// State 2 needs at least one drawing in the work part. A failed check returns before the session's
// state is changed.
int UF_DRAW_set_display_state(int state) {
  if (int s = nx_enter("UF_DRAW_set_display_state")) return s;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (state != 1 && state != 2) return UF_ERR_BAD_VALUE;
  if (state == 2) {
    tag_t drawing = NULL_TAG;
    UF_OBJ_cycle_objs_in_part(part->tag, UF_drawing_type, &drawing);
    if (drawing == NULL_TAG) return UF_ERR_NO_DRAWING;
    // The first drawing found becomes current only when none is; a drawing that is already current
    // is kept.
    if (nx_work()->drafting.current_drawing == NULL_TAG) nx_work()->drafting.current_drawing = drawing;
  }
  nx_session().display_state = state;
  return 0;
}

int UF_DRAW_ask_display_state(int* state) {
  if (int s = nx_enter("UF_DRAW_ask_display_state")) return s;
  if (!state) return UF_ERR_NULL_ARGUMENT;
  *state = nx_session().display_state;
  return 0;
}
