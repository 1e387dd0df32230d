#pragma once
// The read of a placed workspace belongs to the model read, which walks
// the workspaces of a model; an element decoder that places a workspace
// (the macro node of a solid history) reaches it through this entry, set
// by the model read before it walks a model.
#include <vector>

#include "gco/model/gco_block.h"

struct Workspace_reader {
  // Reads the ditto element `ditto` met in the workspace whose head entry
  // pointer is `enclosing` into the block from slot ngco on, as a space
  // ditto of the model read: 0, 1 when it made nothing, or a failure.
  int (*read_space_ditto)(int model, int ditto, int enclosing, std::vector<int>& gco_ids, GCO_block_struct& block,
                          int& ngco) = nullptr;
  // True while dittos are exploded in the read under way.
  bool (*dittos_exploded)() = nullptr;
};

void set_workspace_reader(const Workspace_reader& reader);
// The entry set last; its members are null before any model read began.
const Workspace_reader& workspace_reader();
