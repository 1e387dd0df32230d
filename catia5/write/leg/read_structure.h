#pragma once
// The part structure a CATIA V5 read leaves in a block of dittos.  Read
// with its geometrical sets as structure, a CATIA V5 part comes back as a
// ditto of the part (integer attribute "GEOMETRIC_SET" 5) whose detail
// holds a ditto of the main body (5, display name "PartBody"), which holds
// the open body's ditto (1, tag "OpenBodies" or the name the write leg
// gives its open body) beside the other sets; in a product each placed
// part's instance holds that part's ditto.  Written back as they stand,
// each of those dittos would become a part of its own placed in a product,
// and the next read would find them there with a part, main body and open
// body of their own: one level deeper on every trip.  The write leg takes
// them for what they stand for instead: their members go into the part,
// its main body and its open body.

#include "catia5/write/services/read_source.h"
#include "gco/model/gco_block.h"

enum class Read_structure_role {
  none,       // written as the other dittos are
  part,       // the read part itself
  main_body,  // the read part's main body
  open_body,  // the geometrical set the write leg keeps its wireframe in
};

// What the ditto stands for, listed in the detail of `owner_ditto` (-1: a
// top-level ditto) that stands for `owner_role`.  Only on a block the
// CATIA V5 reader filled: a part is a ditto with "GEOMETRIC_SET" 5, at the
// top level or in the detail of an instance (a ditto without the
// attribute), whose detail lists a ditto of its main body; the main body
// one with 5 and the display name "PartBody" in a part's detail; the open
// body one with 1 and the open body's name as its tag in the main body's
// detail.
Read_structure_role read_structure_role(GCO_block_struct* block, int ditto_id, int owner_ditto,
                                        Read_structure_role owner_role);

// Every such ditto gives its place to its detail's members (a top-level
// one's members become top-level entities), its own slot and its
// detail's staying in the block unlisted.  "Info: Ditto %d %s stands for
// the %s\n" for each; the number of dittos taken so.
int dissolve_read_part_structure(GCO_block_struct* block);
