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

// Writes a model of n cubes in a row (one volume each, 20 mm apart, 10 mm
// wide) under the path: false when the file cannot be written.
bool write_cube_row_model(int n, const std::string& path);
// The same model written and read into the block as read_model_afresh
// does: 0, or -1 / the read's failure.
int read_cube_row_model(int n, const std::string& path, GCO_block_struct& block);

// The slots of the block whose entities are of `type`.
std::vector<int> slots_of_type(const GCO_block_struct& block, int type);

}  // namespace c4test
