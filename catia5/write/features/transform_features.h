#pragma once
// The features that act on what a solid's steps have built so far rather
// than add material of their own: the split of the current body by a
// surface or plane written before it (CSG operations 4 "SPLIT+VE" and 5
// "SPLIT-VE").
#include <cstdio>

#include "platform/caa/features/caa_spec.h"

class CATIPrtFactory;
class catia5_write_args;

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
