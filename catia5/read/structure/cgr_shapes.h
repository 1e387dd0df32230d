#pragma once
// A CGR file as the shape of a product node: the file its reference's
// shape representation names (of type "cgr").  When the reference lives
// in a part document the CGR is that part's cached visualisation, and the
// part is read in its place, unless "cache_cgr" asks for the cached
// visualisations; otherwise the CGR's facets are the node's shape.
#include <cstdio>
#include <string>

#include "catia5/options/read_args.h"
#include "catia5/read/structure/assembly_report.h"
#include "gco/model/gco_block.h"

class CATIProduct;

// false: the CGR stands for the part the reference lives in, which the
// caller reads (the cache lines written: "    Cached file     : %s\n" on
// the screen, "Info: Opened Cached file %s %s\n", or in a structure-only
// read "Info: Uses Cached file %s %s\n" / "Info: Used Cached file %s %s\n"
// as the part's file can be read or not).  true: the CGR at `path` is the
// shape: its report line "Available", then, unless the read is
// structure-only, its entities appended to the block.  *failed when it
// was not read: "read_cgr" off, or a file that is missing, unreadable
// (named in the run's account, a read error of the run) or empty.
bool read_cgr_shape_CATIA5(std::FILE* progress, catia5_read_args& args, assembly_report& report,
                           const std::string& path, CATIProduct* reference, GCO_block_struct* block, bool* failed);
