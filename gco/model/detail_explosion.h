#pragma once
// Detail explosion and ditto listing.  A block read with its product
// structure holds DETAIL entities whose members are placed by DITTO
// entities, possibly through nested dittos of further details; explosion
// turns every placement into its own set of transformed, coloured entities
// and removes the DETAIL and DITTO entities.  The ditto listing prints the
// dittos of a block grouped by detail in the entity listing.

#include "gco/model/gco_block.h"

// Gives the colour pair to the topology of a BREPSOL or OPENSOL: every face
// of every shell, each face's surface, and for every edge use above 0 the
// edge and its curve (a COLOUR attribute set, or added when there is none).
// Other types are left alone.
void colour_brep(HEntity_definition* slots, int id, const int colour[2]);

// Prints the table of the listed dittos grouped by the detail they place,
// each detail named by its TAG attribute ("BLANK", with "Error getting gco
// detail name for gco id %d\n" on the screen, when it has none), on the
// screen and the entity-list channel; a level above 1 adds each detail's
// member list.
void list_dittos(HEntity_definition* slots, const int* ditto_ids, int count, int level);
