#pragma once
// An open solid made as one kernel sheet body with its topology, the way
// closed solids are made: tolerances measured, the topology made in one
// call (its boundary rings closed and opened again), geometry attached,
// tolerances applied, the body checked.  The open-solid driver falls back
// to making it face by face when this fails.

#include "gco/model/gco_block.h"

// The OPENSOL in slot `solid` as one sheet body: 0 with its tag in *body
// when the body stands (accepted by the check, or made without checking),
// else -1 with every kernel entity it made deleted.
int create_open_solid_topol_ps(GCO_block_struct* block, int solid, int* body);
