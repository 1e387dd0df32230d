#pragma once
// The open solid writer of the CATIA V4 writer: every shell of an OPENSOL
// becomes its face elements and, in skin mode (the setting "skins" on and
// more than one face, or one face of an open solid marked
// SINGLE_FACE_SKIN), a skin element of them.
#include "gco/model/gco_block.h"

// Writes the OPENSOL in slot `id`: for each shell its faces whose slots
// have a he_id of 0 or more (in skin mode as members with their boundary
// shown and without shading), each reported and given its colour (the open
// solid's when "face_colours" is off); then, in skin mode and when every
// face slot of the shell is valid, the skin of the faces written, on the
// open solid's layer, with its colour, hidden when the open solid is.  A
// shell in skin mode with a face slot of negative he_id gets no skin and
// "Error: failed to generate skin invalid face found\n".  0, or -1 when a
// face, a skin or a colour failed (the rest is still written).  The
// element out on success: the skin of the last shell written, else the
// last face element, else 0.
int wr_opensol_catia(GCO_block_struct& block, int id, int& element);
