#pragma once
// The primitives written as exact B-rep bodies: a pyramid (PRIMSOL type 9)
// turned into a closed B-rep of its own, and a volume (type 14) that stands
// for a B-rep solid of the block, cleaned of its very short edges.  Each is
// written by the closed B-rep writer into the part's current body as a
// solid datum, which becomes the body's solid.
#include <cstdio>

#include "gco/model/gco_block.h"
#include "platform/caa/features/caa_spec.h"

class catia5_write_args;
struct Primitive_solid_targets;

// The edges shorter than this (model units) are removed from a volume's
// B-rep before it is written.
constexpr double volume_short_edge = 0.001;

// The pyramid at `gco_id`: its B-rep in a temporary block (dumped under
// "debug", freed once written), the solid datum in `current`.  A pyramid
// that cannot be converted writes "Error: Failed to convert pyramid gco id
// %d to B-rep\n" and makes nothing; a B-rep the writer does not complete
// as a solid (its status, reported there) leaves `current` as it was.
// The status word: 0 written, 1 not.
void wr_pyramid_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                       GCO_block_struct* block, const Primitive_solid_targets& targets, CATISpecObject_var& current,
                       int& status);

// The volume at `gco_id`: its B-rep solid with every edge shorter than
// volume_short_edge removed in place, then written as the pyramid's is.  A
// removal that fails writes "Error: Failed in remove of small edge\n" and
// writes nothing; so does a volume whose solid is no BREPSOL of the block
// ("Error: Volume gco id %d names no B-rep solid\n").
void remove_small_edge(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                       GCO_block_struct* block, const Primitive_solid_targets& targets, CATISpecObject_var& current,
                       int& status);

// Removes from the BREPSOL at `solid_id` every edge of its faces shorter
// than `length`; the number removed in *removed.  0 when done, -1 when a
// removal failed (the edges removed before it stay removed).
int remove_short_edges(GCO_block_struct* block, int solid_id, double length, int* removed = nullptr);
