#pragma once
// Open solids (B-rep shells that need not close) built as kernel bodies in
// the NX session's own kernel by the body builder and made NX bodies:
// named, coloured (the solid's common face colour, else each face from
// its kernel colour attribute) and tied to their GCO faces and edges.

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The room of the kernel body buffer for a block of n slots.
int open_solid_body_room(int n);

// Writes the OPENSOL gco_id as NX bodies; first_body the first one made.
// 0, or -1 when the kernel build fails or the last NX status of the body
// pass is not 0 (the run's error status set).
int write_open_solid_ug(HEntity_definition* slots, int count, int gco_id, tag_t& first_body);

// The NX bodies the last call made, in the builder's order (for tests).
extern std::vector<tag_t> last_open_solid_bodies;
