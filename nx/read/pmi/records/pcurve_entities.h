#pragma once
// Curve entities of PMI turned into pcurves in their own slot.

#include "gco/model/gco_block.h"

// Turns the slot's CONIC (exactly, rational) or STRING (degree 1 through
// its points) into a PCURVE in place: the record is replaced and the
// header's type becomes PCURVE.  1 when converted; 0 when the slot holds
// another kind or the conversion fails (the entity left as it was); -1
// when the slot has a negative source id or no header.
int convert_to_pcurve(HEntity_definition* slots, int id);
