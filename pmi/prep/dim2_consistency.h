#pragma once
// The dimension consistency check: one DIMENSION2 checked against the rules
// that the NX writer and the stroke engine rely on, on a working copy that
// replaces the record when anything was repaired.  Every repair is one
// "<ERR-DIM2> : " line on the debug channel; a dimension that cannot be
// used (no text, or references from the file outside its arrays) is
// invalidated: its slot's he_id becomes -1.

#include "gco/model/gco_block.h"

struct DIMENSION2;

// The number of modifications reported (0 when nothing was changed or the
// dimension was invalidated).  The first call in the process writes the
// check's banner on the info channel.
int check_dim2_consistency(HEntity_definition* slots, int gco_id);

// 1 when every list of the dimension names only items it has: the
// terminator symbols of every graphics item, the graphics of every symbol
// and frame, and no text, sub-text, graphics item or symbol missing from
// its array.  Otherwise reports the first reference that does not hold
// (one repair counted) and gives 0.
int dim2_references_valid(int gco_id, const DIMENSION2* dim, int* counter);
