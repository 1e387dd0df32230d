#pragma once
// The small-feature repair of every B-rep solid of a block, as the CATIA V4
// writer runs it before it writes the solids.

#include "gco/model/gco_block.h"

// For every slot with a non-negative he_id that holds a BREPSOL or OPENSOL:
// the tolerance check (check_viewer_tols, the tolerance for the sliver,
// edge and minimum widths), then the small-feature repair (fix_solid_faces)
// at the tolerance.  A failure of either for one solid makes the result -1
// and the loop goes on with the next; 0 otherwise.
int fix_small_features_of_solids(GCO_block_struct* block, double tolerance);
