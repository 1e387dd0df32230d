#pragma once
// The axis systems of a CATIA V5 part into GCO coordinate spaces (ESPACE):
// one per shown, orthogonal axis system, named by its alias (its display
// name without one), offset at its origin, scale 1, its three axes as the
// mapping's rows; the third axis is first x second for a right-handed
// system (or one converted with "axis_system_right_handed"), second x
// first for a left-handed one.
#include <cstdio>

#include "catia5/options/read_args.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"

class VXC_Catia5_groups;

// Reads the axis systems of the manager (an object answering
// CATIMf3DAxisSystemManager: a part, or an axis system itself).  A hidden
// one is read only with bit 8 of the hidden-data switch; one that is not
// orthogonal gives nothing; a CATError while one is read is reported
// ("Error: While updating axis : %s\n" with "print_info") and it gives
// nothing.  The groups, their context and the error flag are handed to
// the group reader.
void RD_axis_system_CATIA5(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                           const CATBaseUnknown_var& manager, VXC_Catia5_groups& groups, CATUnicodeString context,
                           int* error);
