#pragma once
// The frames drawn around the texts of a version 4 annotation: a frame
// sub-record for one sub-text or one text item, its outline entered as
// graphics of the DIMENSION2 record.
#include "gco/records/dimension2.h"

// The frame of the text `owner` (its index, or -1 for a whole text item)
// from the first `frames` frame records of the part (CATIA id): the last
// matching record's frame, or null.  Frames of earlier matching records
// are freed; their outline graphics stay in the record.
Gco_dim2_frame* dr_cat_text_frame_v4(int model, int part, int frames, int owner, DIMENSION2* record, int colour);

// The GCO frame type of an annotation frame kind (-1 for none known).
int v4_frame_type(int kind);
