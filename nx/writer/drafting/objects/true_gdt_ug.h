#pragma once
// True GD&T of the NX part: DIMENSION2 entities whose relations name
// toleranced faces and datums become NX GD&T on the NX faces (feature
// control frames here; size tolerances, datum identifiers, multiple
// datums, targets and display instances in gdt_size_datums_ug.h).  A
// dimension that cannot become GD&T gives its faces to the dimension
// writers as face datums.
//
// Relation codes of a GD&T dimension: 1022 toleranced feature, 1023 datum
// of the current frame, 1024 separator between the frames of a composite
// frame, 1025 one of a pattern, 1026 faces of a directed size, 1027 datum
// target of a datum feature.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

struct DIMENSION2;

// The whole step, once after the views and before the dimension pass:
// 0, or -1 when memory for the list of GD&T dimensions runs out.
int wr_true_GDT_UG(HEntity_definition* slots, int count, tag_t part);

// The two preparations of the texts: a linear size dimension (one text of
// the single character 145, no graphics, two datums) gets its text placed
// in the plane of the measured points and a dimension line between them
// (a point's foot on a face datum; of two faces, a vertex of the first and
// its foot, when every vertex of the first lies the size from the second);
// a datum feature's text (no orientation yet) the plane of its face and a
// place beside the face's outer loop.  The record changes in place; 0.
int prepare_gdt_size_text_ug(HEntity_definition* slots, int count, int gco_id);
int prepare_datum_feature_text_ug(HEntity_definition* slots, int count, int gco_id);

// The NX tolerance type of a characteristic code 5001 to 5014, -1 for
// any other.
int ug_tolerance_type(int characteristic);

// One feature control frame (composite: every following block of the
// same characteristic joins it) of the dimension at list[position],
// starting at frame *frame and text block *text (both from 1, handed back
// advanced over a composite frame).  0, or -1 when the feature or its
// type cannot be found (the faces then go to the dimension writers).
int create_gdt_fcf_ug(HEntity_definition* slots, int count, const int* list, int position, int* frame, int* text);

// The NX GD&T feature whose faces are exactly the NX faces of the n ids
// (the first id a FACE with an NX tag), or NULL_TAG.
tag_t find_gdt_feature_of_faces_ug(HEntity_definition* slots, int count, int n, const int* ids);

// The text blocks above or below the frame row of the dimension become
// appended texts of the frame: 0, or -1 when no block holds a
// characteristic symbol.
int set_fcf_appended_text_ug(const DIMENSION2* dimension, tag_t fcf);
