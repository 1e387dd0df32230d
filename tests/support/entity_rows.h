#pragma once
// One row per slot of a GCO block, as the demonstration lists a .gco file
// that the project's own reader loaded: the gco id, the source system's id,
// the entity type, the layer, the COLOUR (its packed RGB) and the TAG.
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

struct Entity_row {
  int gco_id = 0;
  int source_id = -1;
  std::string type;
  int layer = 0;
  int colour = -1;  // -1: no COLOUR
  std::string tag;  // empty: no TAG
};

// The rows of the slots that have a header, in slot order.
std::vector<Entity_row> entity_rows(const GCO_block_struct& block);

// The rows as a table under a line of column names, one line each.
std::string entity_table(const std::vector<Entity_row>& rows);
