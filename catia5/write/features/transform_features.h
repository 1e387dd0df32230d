#pragma once
// The features that act on what a solid's steps have built so far rather
// than add material of their own: patterns of the feature in work
// (PRIMSOL type 28), its mirror (type 29, the one transformation written),
// and the split of the current body by a surface or plane written before
// it (CSG operations 4 "SPLIT+VE" and 5 "SPLIT-VE").
#include <cstdio>

#include "gco/model/gco_block.h"
#include "platform/caa/features/caa_spec.h"

class CATIPrtFactory;
class catia5_write_args;
struct Primitive_solid_targets;

// A pattern of the feature in `current` (replaced by the pattern).
// Rectangular (kind 1): lines from the origin along the second and third
// vectors of the feature information (their points hidden), the counts in
// the two directions, the spacings times the unit factor; its update
// guarded ("Error: While updating rectangular instance : %s\n", the pattern
// deactivated).  Circular (kind 2): the axis line from the first vector
// (the axis point, times the unit factor) along the second (its points
// hidden), one radial instance, the circular count, the angular spacing as
// stored; its update unguarded.  "Info: Created %s\n" for each line made.
// The status word 1 when nothing or nothing computed was made (another
// kind: "Error: Instance type %d not handled\n").
void wr_instance_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                        GCO_block_struct* block, const Primitive_solid_targets& targets, CATISpecObject_var& current,
                        int& status);

// A mirror of the solid so far in the plane of a mirror transformation
// (kind 4: a point, times the unit factor, and two directions), the plane
// put in the geometric set.  A rotation, translation or scale writes
// "Error: Rotation transformation not handled\n" (and the like) and makes
// nothing, as does any other kind: the handle null, the status word 1.
void wr_mirror_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                      GCO_block_struct* block, const Primitive_solid_targets& targets, CATISpecObject_var& current,
                      int& status);

// The side flag of the split for the operation: false (the side the
// element's normal points to kept) for 4, true for any other code.
inline bool split_side(int operation) { return operation != 4; }

// A split of the part's current body by the element, keeping the side of
// the operation, made the current feature in `current`.  Its update is
// guarded: a success hides the element ("debug" handed to the show mode)
// and writes "Info: Created split primitive %s\n" with the split's alias;
// a CATError writes "Error: While updating split instance : %s\n" and
// returns 1, as does an update that returns a failure ("... : the update
// failed").  A split the factory does not make (no factory, no element)
// writes "Error: Failed to create split primitive\n", leaves `current` as
// it was and returns 1: the solid is not what its source holds.  0 when
// the split was made and updated; other exceptions pass on.
int wr_split_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation, CATIPrtFactory* factory,
                    CATISpecObject_var& current, const CATISpecObject_var& element);
