#pragma once
// Whole model reads for the benchmarks: the model at a path read as a read
// leg begins one, each time from the same state.
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

namespace c4test {

// The masks of the CATIA V4 to GCO run, the reader's masks and the B-rep
// read state reset, model 1, the default progress switches; then the model
// at `path` opened, read whole into `block` (made empty first) and closed.
// get_cat_gco's result, or -1 when the file does not open; `seconds` (when
// given) the time of the read alone.
int read_model_afresh(const std::string& path, GCO_block_struct& block, double* seconds = nullptr);

// The slots of the block whose entities are of `type`.
std::vector<int> slots_of_type(const GCO_block_struct& block, int type);

}  // namespace c4test
