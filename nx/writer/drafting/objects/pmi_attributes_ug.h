#pragma once
// The check of a made model-realm dimension against the PMI recorded when
// it was read from its source: the object read back into GCO form, its
// graphics length and centre compared; the recorded polyline attributes
// copied onto it; debug points at its centre and extents.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// Reads the drafting object of tag (object kind 7: an assorted-parts
// object) into the record of slot *index of the block: 0 when the record
// was set.  The read leg installs it; without one nothing is read back.
using Pmi_readback = int (*)(tag_t tag, int kind, GCO_block_struct* block, int* index);
void set_pmi_readback_ug(Pmi_readback reader);

// Whether a new length differs from the recorded one by more than a
// thousandth of it.
bool pmi_length_differs(double recorded, double fresh);
// 0, or the failure status of the read-back or of the length computation
// (reported; the dimension stays).
int validate_pmi_graphics_ug(tag_t tag, double length, const double cog[3]);
// With the pmi_attr option: the recorded length and centre checked, the
// unicode text reported and the polyline attributes copied; then, with
// VX_PLOT_DIM_EXTENT_PTS, the extent points.
void pmi_check_ug(HEntity_definition* slots, int count, int index, tag_t tag);
