#pragma once
// Boxes of curve entities for the CATIA V4 write path: a box is six
// doubles, minimum x, y, z then maximum x, y, z, that the caller starts and
// these widen.

#include "gco/model/gco_block.h"

struct PCURVE;

// How a PCURVE widens the box: by points along the curve, or by its poles
// (a box that holds the whole curve).
enum class Pcurve_box { sampled, poles };

// By the slot's type: a CONIC by conic_extents, a STRING by
// string_extents, a PCURVE by sampled_pcurve_extents (or pcurve_extents
// for the pole box); any other slot (or one without a record) sets the box
// to minimum (1, 1, 1) and maximum (-1, -1, -1).
void curve_extents(const HEntity_definition* slot, double box[6], Pcurve_box pcurve = Pcurve_box::sampled);
// The points of the pcurve at the 251 parameters 0, 0.004 ... 1 of its
// range; when it cannot be evaluated, its poles with the origin added.
void sampled_pcurve_extents(PCURVE* curve, double box[6]);
