#pragma once
// A generated CATIA V4 model of cubes in a row (one volume each, 20 mm
// apart, 10 mm wide) written to a file and read through the model read, as
// the benchmarks of the solid builders and writers measure it.
#include <string>

#include "gco/model/gco_block.h"

namespace c4test {

// Writes the model of n cubes under the path and reads it into the block
// (read leg 1, the CATIA V4 masks and reader state reset first).  0, or
// the read's failure.
int read_cube_row_model(int n, const std::string& path, GCO_block_struct& block);

}  // namespace c4test
