#pragma once
// Drafting aids of the second kind (object type UF_drafting_aid2_type,
// subtype 0): lines of text at an origin, in model space (the absolute XY
// plane) or, made view dependent in a member view, on its sheet, as a note
// is (uf_read_annotations.h).  An aid takes the work part's drafting
// preferences when it is made and keeps them (UF_DRF_ask_object_preferences);
// its character size is their general text size then.
//
// Read back as a note: a text item per line (UF_DRF_ask_ann_data), the
// lines 1.5 character sizes apart down from the origin; one text item of
// all its lines at its origin (UF_DRF_ask_draft_aid_text_info, text type
// 1, the general text font); its text box and rendered text as a note's in
// its kept lettering; its origin (UF_DRF_ask_origin).  It is associated
// with nothing.

#include "platform/nxopen/api/uf_types.h"

enum { UF_drafting_aid2_type = 151 };

// An aid of the work part (the layer's own, for tests and part fixtures):
// 1 to 100 lines of up to 132 bytes (no control byte) at the origin
// (finite).  A bad argument: UF_ERR_NULL_ARGUMENT or UF_ERR_BAD_VALUE,
// nothing made (*aid NULL_TAG).
int nx_create_drafting_aid2(int line_count, const char* const lines[], const double origin[3], tag_t* aid);
