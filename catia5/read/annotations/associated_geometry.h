#pragma once
// The geometry a 3D annotation points at, recorded on the annotation's
// entity: its "AT-TYPE" list of kinds and persistent tags and, with group
// reading on, a datum item of its DIMENSION2 naming the geometry's entity.

#include <cstdio>

#include "gco/model/gco_block.h"

class catia5_read_args;

// `entry` is the kind and the tag as "VERTEX,%d", "EDGE,%d" or "FACE,%d".
// An entry equal to the whole list is not added again.  The datum item
// names the geometry, its kind (23, 24, 25; 0 unknown) and the solid (or,
// for free wireframe, the curve) that owns it; -1 when none is found.
// A geometry id below 0 (a cell the block does not hold) adds the entry
// to the list and no datum item.
void add_associated_geometry_attribute(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                       int annotation, int geometry, int tag, char* entry);
