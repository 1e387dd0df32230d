#pragma once
// The PMI preparation of the GCO to NX programs: after the .gco file is
// loaded and before the entity listing and the write leg, every DIMENSION2
// of the block is prepared in place under the run's switches ("pp_pmi" the
// pre-process switch, "stroke_pmi" the stroke switch).  What the passes
// write goes to the debug channel.

#include "gco/model/gco_block.h"

// With the pre-process switch on, runs the preprocessing pass and, given a
// debug name, writes the block in the binary form to "<name>.pp".  With the
// stroke switch on, runs the stroke pass (every model DIMENSION2 replaced by
// its rendered copy) and, given a debug name, writes "<name>.stroked".  The
// caller calls it only when a switch is on.
void pp_and_stroke_gco_block(GCO_block_struct* block, const char* debug_name);

// The preprocessing pass: every DIMENSION2 slot in use (he_id 0 or more)
// that is not a rendered annotation (dim_type 23 or 24, sub_type -2 or 99)
// gets its sub-text origins reset, its framed texts rebuilt and the
// consistency check.  The total number of modifications.
int preprocess_dim2_entities(GCO_block_struct* block);

// Sub-texts placed "upper" become relative, those placed "lower" relative
// on the next line (the text gaining a line when it needs one).  Returns 0.
int reset_stxt_origin_use(HEntity_definition* slots, int gco_id);
// The same step under the name the CATIA V4 drafting writers give it.
inline int normalise_stxt_origins(HEntity_definition* slots, int gco_id) { return reset_stxt_origin_use(slots, gco_id); }
