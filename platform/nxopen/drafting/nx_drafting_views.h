#pragma once
// The per-view records of drafting, shared by the drafting sources of the
// NX Open layer (not for callers): a view's view_data object (see the part
// file's header comment) and the lookups of views and drawings by name.

#include <string>
#include <vector>

#include "platform/nxopen/core/nx_state.h"

// The properties of a view_data object and the places of its integers and
// reals.
enum { vd_links = 2, vd_ints = 3, vd_mask = 4, vd_reals = 5, vd_parent = 6 };
enum {
  vi_member = 0, vi_mask_mode, vi_front, vi_back, vi_section, vi_auto_update, vi_status, vi_has_rect,
  vi_background, vi_crosshatch, vi_display, vi_count = vi_display + 17
};
enum {
  vr_scale = 0, vr_ref_x, vr_ref_y, vr_rect, vr_front = vr_rect + 4, vr_back, vr_angle, vr_tolerance, vr_count
};
// The properties of a view_edit object; its kinds.
enum { ve_links = 2, ve_ints = 3, ve_range = 4 };
enum { ve_edit = 1, ve_dependent = 2, ve_hidden = 3 };

// The status of a view name for the numbered routines: 0, 2 for a
// character a view name cannot hold.
int nx_view_name_status(const char* name);
// The store tag of the object of the kind and name in the part, or 0.
int nx_object_by_name(const Nx_part& part, const std::string& name, int kind);
// The store tag of the view of the name in the part (empty: the work view),
// or 0.
int nx_view_by_name(const Nx_part& part, const std::string& name);
// On entry of a numbered routine taking a view name: its status, else 0
// with the work part and the view.
int nx_enter_named_view(const char* routine, const char* name, Nx_part*& part, int& view);
// On entry of a routine taking a view tag: its status, else 0 with the
// part and the view's store tag.
int nx_enter_view_tag(const char* routine, tag_t tag, Nx_part*& part, int& view);
// The view_data of a view (0: none, a modelling view with no drafting
// settings), and a copy of it or of the defaults a modelling view has.
int nx_view_data_of(const Nx_part& part, int view);
Store_object nx_view_data_copy(const Nx_part& part, int view);
// Keeps the view's data (added when the view had none); a member view's
// drawing becomes out of date.
int nx_keep_view_data(Nx_part& part, int view, Store_object data);
// Fresh view data of a view on a drawing (0: a modelling view).
Store_object nx_new_view_data(const Nx_part& part, int view, int drawing, int member);
// A member or sheet view's drawing (store tag), or 0.
int nx_drawing_of_view(const Nx_part& part, int view);
// The drawing of the name in the part, or 0.
int nx_drawing_by_name(const Nx_part& part, const std::string& name);
// Marks a drawing out of date.
void nx_drawing_out_of_date(Nx_part& part, int drawing);
// The view_edit objects of an object (in tag order).
std::vector<int> nx_edits_of(const Nx_part& part, int object);
// The view an object is view dependent in, or 0.
int nx_dependent_view(const Nx_part& part, int object);
// The layer flags a view shows (256, 1 visible).
std::vector<int> nx_view_layers(const Nx_part& part, int view);
// Makes the object (store tag) view dependent in the view, out of any
// other; the drawings of both views go out of date.  A new object made in
// a modelling view (no drawing's member) passes `new_in_modelling_view`:
// there is no drawing to mark, and finding none would walk every object
// already dependent in that view.
int nx_make_view_dependent(Nx_part& part, int view, int object, bool new_in_modelling_view = false);
// Gives a copy of a view (uc6450) the modelling view's drafting settings.
int nx_copy_view_data(Nx_part& part, int from, int to);
// Hides a component (a part occurrence of an instance of the part) in the
// view: 0, or the status.
int nx_hide_component(Nx_part& part, int view, tag_t component);

// A lightweight section's reals (the part file's form): 6 (one clipping
// plane, the older form) or nx_section_full: plane 1's origin and unit
// normal, type, clip type, cap colour, the three thicknesses, planes 2
// and 3 (origin, unit normal).  0, or UF_ERR_BAD_VALUE for values out of
// range (nxopen_classes.h).
enum { nx_section_full = 26 };
int nx_check_section_values(const std::vector<double>& values);
