#pragma once
// The supports of a bundle segment: each supporting product's geometry
// file linked to the segment's nearer end node.
#include <cstdio>

#include "catia5/electrical/hmd_model.h"
#include "catia5/options/read_args.h"
#include "platform/caa/core/caa_base.h"

// Lists the segment's supports on the info channel and links each one
// with a part number (its ".jt" file a geometry of the topology) to the
// node of the segment's first attachment when it lies nearer the first
// extremity, else to that of the second.  A support with an empty part
// number names no file and links nothing.
void hmd_add_segment_supports(Hmd_topology* topology, std::FILE* log, catia5_read_args& args,
                              const CATBaseUnknown_var& segment, const Hmd_segment& s);
