#pragma once
// The knowledge parameters published under a part, product or instance as
// text attributes of the entity that stands for it.

#include <cstdio>

#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_base.h"

// Each parameter published directly under `publisher` becomes a text
// attribute (when `add` is set): its name cut to the part after
// "\Properties\", "\Eigenschaften\" or "\<VXC_CATIA5_ATTR_CHAR>\" (found
// after the first character), its shown value.  Under debug bit 4 the
// parameters and relations are listed and described.
void rd_part_parameters_CATIA5(std::FILE* progress, int debug, int utf8, const CATBaseUnknown_var& publisher,
                               GCO_block_struct* block, int gco_id, int add);
