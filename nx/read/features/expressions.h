#pragma once
// The expressions of the display part as EXPRESSION entities: each one's
// text as NX gives it ("name=formula"), its value and the open limits
// -1e20 and 1e20.

#include "gco/model/gco_block.h"

// Puts one EXPRESSION per expression of the display part at the slots
// from *num_ents on (the block grown when full), in NX's order, each with
// the expression's tag as its source id; *num_ents grows by one for each.
// 0, the last NX status (a failed query ends the read; what was made
// before it stays), or -1 when an entity cannot be stored.
int get_ug_expressions(GCO_block_struct* block, int* num_ents);
