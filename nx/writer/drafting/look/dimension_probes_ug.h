#pragma once
// Small operations the dimension, label and note creators share: the
// appended texts and graphics-drawn frames of a GCO dimension, single NX
// drafting preferences of the part or of a created object read or
// toggled, an object's preferences regenerated, and every drafting
// preference listed by name.  NX statuses go through report_uf_error.

#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// The texts of types 4 to 7, 9 and 10 (prefix, suffix, before, after,
// above, below).
int count_appended_texts(const DIMENSION2* dim);
// The sub-text frames and text frames of type -1 (drawn by graphics).
int count_graphic_frames(const DIMENSION2* dim);

// "Radius Dimension Display- To Arc Centre" (1 yes, 2 no): of the part's
// preferences with tag 0 (set back unchanged under debug); of the object
// otherwise, first set to value when that is 1 or 2 and differs.  The
// value, or -1 when an NX call fails.
int apply_radius_to_centre_pref(tag_t tag, int value);
// "Text Angle (Degrees)" of the part (tag 0) or of the object: 0 or -1.
int ask_text_angle_pref(tag_t tag, double* angle);
// The object's preferences read and set again: 0, or -1 (the error
// written, the run's error flag raised) when the set fails.
int regenerate_dim_preferences(tag_t tag);
// A label's drafting preferences read and set again (its leader side
// written under debug): 0 or -1.
int reapply_label_preferences(tag_t tag);
// The object's "Extension Line Display" switched to 4 ("No Extension
// Lines") and back when below 4; with tag 0 the part's preferences are
// only read.  0, or -1 when an NX call fails.
int toggle_extension_line_display(tag_t tag);
// Lists the 95 integer and 52 real drafting preferences of the object (the
// part's with tag 0) by name, integer codes with their value names, on the
// screen (to_screen 1) or the info channel: 0, or -1 when the part's
// preferences cannot be read (the error written for dimension dim_id, the
// run's error flag raised).
int print_drafting_parameters(int dim_id, tag_t tag, int to_screen);

// The names of the listing, by 0-based entry.
constexpr int DRAFTING_MPI_LISTED = 95;
constexpr int DRAFTING_MPR_LISTED = 52;
const char* drafting_mpi_name(int entry);
const char* drafting_mpr_name(int entry);
