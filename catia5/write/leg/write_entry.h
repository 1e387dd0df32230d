#pragma once
// The one write entry of the CATIA V5 leg: resets the run state, takes the
// progress switches over from the helper library, chooses the writer by the
// block's content, opens or reuses the session "SampleSession", writes the
// part, prints the result tables and ends the progress file.
#include <cstdio>
#include <functional>

#include "catia5/options/write_args.h"
#include "gco/model/gco_block.h"

// A block of facetted solids only, and with "create_cgr" a block without
// top-level instances, is written as one CGR file (cgr_output.h) named
// after the output with ".cgr", without a session.
//
// A block with top-level instances is written as a product
// (product_writer.h): part_per_solid makes every top-level solid an
// instance of a part of its own first, off_ditto explodes the structure
// into one part instead.
//
// Results: 0 success (also for CGR output, whose outcome is the status
// line, a file not fully written counting one error); -1 a part, a
// product or a save failed; 4 the session exists already, the explosion
// failed, or a part is asked for as 3DXML (this leg writes no B-rep solid
// into a part yet); with assy_product 0 the assembly command file is
// written and run first; 5 the session could not be created.  `errors` holds the front end's read
// errors on entry and keeps them; writing errors are added.  The progress
// file is closed and `progress` set to null, unless `output_name` is null
// (then nothing is written and the result is 0).  `before_end`, when
// given, runs with the result just before the progress file ends (its
// write-leg element still open), so that what the caller reports of the
// write (the account of the entities) goes into the file before its end
// line.
int VXC_put_CATIA5_gco_block(std::FILE*& progress, long long start_time, catia5_write_args& options,
                             const char* release, double units, double solid_tolerance, double edge_tolerance,
                             const char* id_label, const char* output_name, int concat_assy, int smart,
                             GCO_block_struct* block, int& errors, int new_session,
                             const std::function<void(int result)>& before_end = {});
