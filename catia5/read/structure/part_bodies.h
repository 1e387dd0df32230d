#pragma once
// The part read step that the part and shape readers and the product walk
// share: the part's units, axis systems, name lists and bodies, and with
// "trim_reference_line" its infinite lines cut to the part's box; and the
// session's display scale of lengths.
#include <cstdio>

#include "catia5/options/read_args.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_base.h"
#include "platform/caa/features/caa_spec.h"

class CATDocument;
class VXC_Catia5_groups;

// Reads the part (its part feature) into the block: 0, or 1 when the part
// does not answer CATIPartRequest (nothing read).  Captures are read only
// with a non-zero capture value.
int rd_existing_part_CATIA5(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                            CATDocument* document, CATISpecObject* part, VXC_Catia5_groups& groups, int captures,
                            int* no_data);

// The display length of the session over the stored one, through a length
// parameter of the container: 1 in a millimetre session (also when it
// cannot be had).
double catia5_display_scale(CATBaseUnknown* container);

// Cuts the infinite lines (EDGEs of usage 'g' marked INFINITE whose curve
// is a STRING) from `first` on to the box of the other geometry there,
// widened by the model size / 2000.
void trim_infinite_lines(GCO_block_struct* block, int first, double model_size);

// The inertia of a part or product (CATIInertia: density, mass, centre of
// gravity, inertia matrix, principal axes and moments, volume, wet area,
// in SI units) as mass property attributes of the entity (code 444448;
// the density only when not 0), with their info lines under "verbose";
// "Warn: Failed to read Inertia" when it cannot be had.
void add_inertia_attributes(catia5_read_args& args, CATBaseUnknown* object, GCO_block_struct* block, int gco_id);

