#pragma once
// The entity colour override ("entity_colour" r g b): applied slot by slot
// during the entity listing to the colour fields of the records that carry
// their own colours (DIMENSION2, VIEW, FCETSOL, FCETSOL2) and to the COLOUR
// attribute of every entity that has one.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/facet_solids.h"

// The packed colour: red * 65536 + green * 256 + blue.
int packed_colour(int red, int green, int blue);

// True while the override is active (red of the setting 0 or more).
bool entity_colour_active();

// Applies the override to one slot.  The first call validates the setting:
// a component below 0 or above 255 switches the override off for the rest
// of the run with "INFO : NO colour change applied to entities\n" and the
// values; otherwise "INFO : colour change [%d %d %d] applied to entities\n".
// Returns 0 or the result of the record or attribute update; 0 for a slot
// whose he_id is negative or an index outside the block.
int apply_entity_colour(HEntity_definition* slots, int count, int index);

// Forgets the first-call validation (for a new run in the same process).
void reset_entity_colour();

int set_dimension2_colour(DIMENSION2* dimension, int colour);
int set_view_colour(VIEW* view, int colour);
int set_fsol_facet_colour(FCETSOL* solid, int colour);
int set_fsol2_facet_colour(FCETSOL2* solid, int colour);
