#pragma once
// Draw dittos: the content of another workspace of the model, placed in the
// plane by a scale, a rotation and a translation, exploded into ordinary
// entities; dittos nest.
#include <vector>

#include "gco/model/gco_block.h"

// The instance transform of six placement values (m00, m01, m10, m11, tx,
// ty): rows (m00, m01, 0), (m10, m11, 0), (0, 0, det / |(m00, m01)|), the
// translation (tx, ty, 0).
void dditto_instance_transform(const double placement[6], double transform[4][3]);

// Reads the draw ditto `ditto` (found while the workspace of entry pointer
// `enclosing` is walked; 0 for the master workspace) into the block behind
// its last slot, with the colour (RGB) for its uncoloured elements and the
// plane for its entities.  0, or the error of its placement or workspace,
// -1 when its walk fails, 1992 when its workspace is being exploded already
// (a ditto that places itself, directly or through others).
int RD_dditto_CATIA(int model, int ditto, int enclosing, int colour, GCO_block_struct& block,
                    std::vector<int>& gco_ids, int plane, std::vector<int>& drawings);
