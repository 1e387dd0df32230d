#pragma once
// The NX write leg: the whole GCO block written as one NX top part by a
// fixed sequence (settings and mapping files, preparation of the block,
// session, top part, the category passes under the error cap, palette,
// attributes, views, saves, the finish and the end-of-write messages).
// With "tess_output" it writes a tessellated JT file instead.
//
// A category pass counts a failure when the next slot is examined and once
// more after its last slot, so every failure counts; any counted failure
// sets the run's error status at the finish.  The error status the read
// leg left stands.

#include <string>

#include "frame/sequence/legs.h"
#include "frame/sequence/run_sequence.h"
#include "gco/model/gco_block.h"

// The result of the final close of all parts (-1 when the block could not
// be enlarged; the JT short cut's result with "tess_output").
int wr_gco_block_ug(const char* output, GCO_block_struct& block);

// The write leg of gcv_re100 and cvfil_re100: the block's units (its
// DESIGN) as the run's, then wr_gco_block_ug; its result.
class Nx_write : public Write_leg {
 public:
  int write(const std::string& output, const std::string& title, GCO_block_struct& block) override;
  // The part file (".prt" added unless the name ends in it); with
  // "tess_output" the JT file.
  std::string output_file(const std::string& output) const override;
  // The seed parts and the mapping files.
  void keep_files_read() override;
};

// The legs of the GCO to NX program: the .gco file read and this write leg,
// with the PMI preparation.
struct Gco_to_nx_legs {
  Gco_file_input input;
  Gco_file_read read;
  Nx_write write;
  Program_legs legs;
  Gco_to_nx_legs();
  Gco_to_nx_legs(const Gco_to_nx_legs&) = delete;
  Gco_to_nx_legs& operator=(const Gco_to_nx_legs&) = delete;
};
