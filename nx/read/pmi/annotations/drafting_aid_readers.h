#pragma once
// The drafting-aid readers joined up: the rendered reader
// (drafting_aid_stroke.h) hands a "#" note or label and the PMI builder
// data to the semantic reader (drafting_aid_semantic.h), and user-defined
// symbols, 3D centerlines, custom symbols and line welds to the readers of
// drafting_aid_symbols.h, through its steps.  The NX read driver gives it
// those steps again before a part is read (whatever a caller set before).

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// Gives the rendered drafting-aid reader its default steps, every one.
void install_drafting_aid_readers();

// The reader of the drafting aids of drawing views: the semantic one.  The
// record of block slot *index (not counted; the caller makes its header
// and counts it); 0 on success.
int read_draft_aid_ug(tag_t tag, int subtype, GCO_block_struct* block, int* index);
