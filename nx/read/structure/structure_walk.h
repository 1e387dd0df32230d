#pragma once
// The structure read of an NX assembly ("struct_read"): no geometry, a
// DETAIL per sub-assembly part and reference set holding the dittos of its
// components, a DITTO per shown component occurrence; the correction of
// every ditto by the orientation of the reference set its component uses;
// the summary table of the walk.

#include <deque>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

struct Struct_walk_node {
  std::string part_name;
  std::string refset_name;  // empty without reference sets and for "None"
  int gco_detail_id = -1;
  int parent_units = -1;    // NX units code of the assembly it was met in
  int part_units = 1;
  std::vector<int> ditto_ids;
};
std::deque<Struct_walk_node>& struct_walk_nodes();
void free_struct_walk();

// The result of the last sub-walk (0 when none); -1 when a node cannot be
// added, the block cannot grow or a sub-walk failed.
int process_assembly_struct(tag_t part_occ, GCO_block_struct* block, const std::string& refset_name);
// Corrects every ditto by its reference set's orientation and origin: 0.
int apply_refset_transforms(GCO_block_struct* block);
void print_part_processing_summary();
