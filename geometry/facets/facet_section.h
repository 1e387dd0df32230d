#pragma once
// The facet section of a block: the facetted entities found (free
// surfaces, the faces of B-rep and open solids, facetted solids, pipe
// primitives), numbered as facet units, and a fine and a coarse facet
// surface made for each, unit k owning records 2k (fine) and 2k + 1
// (coarse).  The write leg builds the section and hands it to the .gco
// writer.

#include "gco/model/gco_block.h"

struct ogl_fsurf;

// Numbers the units and fills their records.  Every slot's tg_id is set to
// -1 first; after the call it holds the slot's first unit, -1 when it got
// none, -2 for a DETAIL whose members were numbered.  On success *records
// holds 2N records (free_ogl_fsurfs frees them) and *count is 2N; -1 after
// "Error - cannot allocate ogl_fsurfs array\n" or "Error - cannot allocate
// ogl_fsurfs block\n".  The facetted entities themselves are left as they
// were.
int build_ogl_fsurfs(GCO_block_struct* block, ogl_fsurf*** records, int* count);

// Numbers the units from the slots' tg_id marks (which the caller sets to
// -1 first): slots in use of realm 'm' and usage 'n' (a detail's members
// of realm 'm' whatever their usage): a free surface, a facetted solid or
// a pipe one unit, a B-rep or open solid one per face; a DITTO numbers the
// members of its DETAIL at its first instance only ("Error - non unit
// scale %f\n" for a scale off 1 by more than 1e-7; its members are still
// numbered).  The number of units.
int count_ogl_fsurfs(GCO_block_struct* block);

// Fills the fine and coarse record of every numbered unit: free surfaces
// and pipes at the run's facet tolerance and at ten times it, the faces of
// solids at two levels of their parameter lists (their facets owned by the
// face), facetted solids triangulated into the fine record, their coarse
// record left empty.  A record of more points than the section can index
// is facetted again at twice the tolerance until it fits, with a warning;
// a facetted solid that does not fit is left empty with an error.
// Failures are reported per unit and the walk goes on.  0.
int fill_ogl_fsurfs(GCO_block_struct* block, ogl_fsurf** records, int count);

// Frees the records made by build_ogl_fsurfs and the array.
void free_ogl_fsurfs(ogl_fsurf** records, int count);
