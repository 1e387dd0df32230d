#pragma once
// The solid fix driver: heals the edges and vertices of one B-rep solid
// before a kernel body is made from it.  Until the healing of whole solids
// is built the driver refuses every solid, so that its callers report the
// failed heal and go on with the solid as it is.

#include "gco/model/gco_block.h"

// Heals the solid in slot `solid` with the tolerance and the minimum
// tolerance (model units).  0 when the solid was healed; -1 when it was
// not (for now always, the solid left unchanged).
int fix_solid(GCO_block_struct* block, int solid, double tolerance, double min_tolerance);
