#pragma once
// The modeling (3D) views of a part as VIEW_3D entities, and what the rest
// of the read asks of views: standard names, lightweight section views,
// the object-details listing of an object, the layers the views show.
//
// Reading a view makes it the work view (uc6449, or make_displayed_view
// when that fails); nothing here puts the previous work view back.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// Makes the view the work view, writing the failure line (a printf format
// given the status and the view's name, %d then %s) before falling back on
// make_displayed_view.
void switch_work_view(tag_t view, const char* name, const char* failure_line);

// One VIEW_3D entity for every selected modeling view of the part. 0.
int read_3d_views(tag_t part, GCO_block_struct* block, int* num_ents);
// The VIEW_3D of one view in slot *num_ents, counted; its gco id, or -1
// when the view's centre, scale or matrix cannot be read or the entity
// cannot be made.  Camera, fitting and section come from fit_ug_view, the
// view's own layer flags from add_view_3d_laymask_attr.
int RD_view_3d_UG(tag_t view, const char* name, GCO_block_struct* block, int* num_ents);

// "Back", "Bottom", "Front", "Left", "Right", "Top", "Isometric" in any
// case, "Trimetric" exactly.
bool is_standard_view_name(const char* name);
// check_contents 0: 1 for a standard name.  1: 1 only for a standard name
// whose view shows no drafting object (type 25) and no dimension (26),
// neither among its visible nor its view-dependent objects.
int is_standard_view(tag_t view, const char* name, int check_contents);
// Whether the view is a lightweight section view (its listing says so).
bool is_a_section_view(tag_t view);
// 1 when the object's details listing holds the text, the rest of that
// line (after the text and one character, blanks skipped) copied into
// buffer (size bytes, cut to fit); else 0.  Outside a session of NX
// standard output is sent to /dev/null while the listing is written.
int list_object_details(tag_t object, const char* text, char* buffer, int size);
// Entry L (1 to 256) set to 1 for every layer that a view of the part
// shows by its own layer setting; the other entries untouched.  0.
int get_visible_layers_in_3d_views(tag_t part, int entries[257]);
