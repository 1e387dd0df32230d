#pragma once
// The points of a body made of points (the vertices of a point feature's
// result) into GCO POINTs, with the cell's layer, the object's point
// colour and symbol, and the object's alias as their tag (the alias
// followed by ".<n>" when the body has more than one).
#include <cstdio>

#include "catia5/options/read_args.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_base.h"

class CATBody;
class CATIGeometricalElement;

// One POINT per vertex of the body that has a point, in the body's order:
// the gco id of the last, or -1 when none was made.  The layer value is
// handed to the cell layer reader as its default; the error flag is set
// to 0.  The unused arguments are kept for the callers.
int rd_body_vertices_CATIA5(std::FILE* progress, catia5_read_args& args, void* unused_context, int layer,
                            const CATBaseUnknown_var& object, void* unused_owner, CATIGeometricalElement* element,
                            void* unused_list, CATBody* body, int usage, GCO_block_struct* block, int* error);
