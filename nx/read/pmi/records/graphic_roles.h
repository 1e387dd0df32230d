#pragma once
// The roles of a dim2's graphics after reading: the order of its graphics
// by role and the colours, fonts and densities of its first two arrows.

#include "gco/records/dimension2.h"

// Stable reorder of the graphics: every dimension line (type 0) first,
// then every leader (type 2), then all others.  The graphics indices that
// terminator symbols, frames and scores hold follow their graphics.
void order_dim2_graphics(DIMENSION2* dim2);

// Symbol 0 (when there is one) takes integer preferences 53 to 55, symbol
// 1 (when there are two or more) 56 to 58: colour and interior colour the
// packed RGB of the NX colour number, line font the preference when it
// lies in 2 to 7 (else 1), line density the preference when it is 2 or 3
// (else 1).
void set_dim2_arrow_attrs(DIMENSION2* dim2, const int* mpi);
