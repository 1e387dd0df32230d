#pragma once
// What every reader of an NX object asks first: whether the object is shown
// and in which layer, colour, font and width (check_entity_displayable),
// and the packed RGB value of an NX colour number (dr_ug_colour).  The
// placement and annotation data of drafting objects follow with the
// drafting readers.

#include "platform/nxopen/uf_types.h"

// Type and subtype of the object; for an object NX does not display, every
// other output 0 ("INFO : Component %d is blanked\n" for a component).
// Otherwise layer, shown (1 unless blanked), colour, font and line width;
// an unblanked object on a layer outside 1 to 256, or not alive, is not
// shown.  A component in either default colour of the session has colour 0.
void check_entity_displayable(tag_t tag, int* type, int* subtype, int* layer, int* shown, int* colour,
                              int* font, int* width);

// red x 65536 + green x 256 + blue, each of NX's components (0 to 1) times
// 255 truncated; -1 with "Error %d Asking Colour %d - %s\n" when NX cannot
// give the colour.
int dr_ug_colour(int colour);
