#pragma once
// The product structure of a CATIA V4 assembly file into a GCO block: every
// sub-assembly and every model becomes a DETAIL (read once, found again by
// its product name), every occurrence a DITTO that places it.  Names found
// in a file are looked for through the search path and read only where
// product_paths allows; a file already being read, one nested too deep or
// one not found leaves an empty DETAIL named after its product.
#include <functional>
#include <string>
#include <vector>

#include "catia4/read/product_paths.h"
#include "gco/model/gco_block.h"

// Reads the model file at the path, appending its entities to the block;
// the ids of the standalone entities it appended go to added.  0, or
// non-zero when the model could not be read.
using Assembly_model_reader =
    std::function<int(const std::string& path, GCO_block_struct& block, std::vector<int>& added)>;

struct Assembly_read_options {
  std::vector<std::string> search_path;
  bool explode = false;           // "offditto"
  bool only_search_path = false;  // "only_use_search_path"
  bool struct_read = false;       // "struct_read": models located, not read
  bool add_refassyname = false;   // "add_refassyname": models located (and opened)
  // "component" 1, "components" 2, "subassy" 3 with the component's product
  // name; 0 the whole structure.
  int component_mode = 0;
  std::string component;
  Assembly_model_reader read_model;
};

// The options of the run: the switches of the command line, the search path
// of VX_CATIA_SEARCH_PATH and the program's model reader.
Assembly_read_options assembly_options_of_run();

// Reads the assembly at the path into the block (slots appended).  0 when
// the top-level file was read (failures further down are reported and
// leave empty details), -1 when it could not be read at all.
int read_catasm_assembly(const std::string& path, GCO_block_struct& block, const Assembly_read_options& options);
