#pragma once
// The partial-degeneracy repair of a model read with "pdegen": every face
// on a partly collapsed surface split until its sides collapse wholly or
// not at all.

#include "gco/model/gco_block.h"

// Runs the repair over the block; *count receives the number of faces it
// could not mend.  With `report` (the run after the read) faces it could
// not mend write "Found checking for partial degeneracies ... continuing\n"
// on the error channel and make the run end with errors (but at debug
// level 200).
void fix_partial_degeneracies(GCO_block_struct& block, int* count, bool report);
