#pragma once
// Whether a datum of a distance dimension is touched by the dimension, and
// at which of its points.
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"

// The datum's dim_point: 0 all vertices (a touched point, or a string
// touched at both ends), 1 end 1, 2 end 2, -1 not touched or not usable.
int check_datum_dim_catia(int model, int element, int count, const HEntity_definition* slots, int datum, int plane,
                          const DIMENSION2* record);
