#pragma once
// The writer of the GCO to Parasolid program: a GCO block into one
// Parasolid transmit file (or several, when the model outgrows the size
// limit), and the program's write leg around it.
//
// Written: one-face open solids of psurfaces of form 'n', B-rep solids
// (one closed body, else sewn sheets) and open solids (sewn sheets),
// points and curves with `create_wire`, surfaces and faces as sheets,
// primitive and CSG solids, and details placed by their dittos, each body
// placed as an instance in one kernel assembly.  Facetted solids are named
// once at the end with their count (warning) and set the run's error flag.

#include <string>

#include "frame/sequence/legs.h"
#include "gco/model/gco_block.h"

// Writes slots from `from` (0 when not given) to `to` (inclusive; the last
// slot when not given or past it) of the block.  0 when the transmit
// succeeded; -1 when the preparation or the first session start failed;
// else the transmit's error code.
int write_ps_model(const char* output_name, GCO_block_struct* block, int count);

// The part name of a size split: "%s-%02d" below part 100, "%s-%d" from
// there on.  The writer gives it the output name without its transmit
// ending, so that "out.x_t" files its parts as "out-01.xmt_txt" ...
std::string ps_part_name(const std::string& output_name, int part);

// The size limit in bytes from VXC_PS_MAX_SIZE (millions of bytes; above
// 499, or negative, 500000000): 0 for none, also in assembly mode.
long long ps_size_limit();

// The write leg: write_ps_model on the block.
class Parasolid_write : public Write_leg {
 public:
  int write(const std::string& output, const std::string& title, GCO_block_struct& block) override;
};
