#pragma once
// The slots of a product structure in the GCO block, shared by the assembly
// and session readers: DETAILs and DITTOs appended, a detail found again by
// its name, the detail of a part model with the model's file and name, and
// the entities of a part moved in place where the structure is exploded.
#include <string>
#include <unordered_map>
#include <vector>

#include "gco/model/gco_block.h"
#include "model_ops/transform.h"

// Appends a DETAIL or DITTO slot (header type, layer 0, realm 'm', status
// and visibility 'y', the usage); its id, or -1 (the record freed, "Error in
// memory allocation for %s read - insufficient memory\n" with the reader's
// name) when the block cannot grow.
int append_structure_slot(GCO_block_struct& b, int type, void* record, char usage, const char* reader = "CATASM");

// A DETAIL of the members (their usage becomes 'g') named by its TAG; its
// slot or -1.
int make_detail(GCO_block_struct& b, const std::vector<int>& members, const std::string& tag);

// The DETAIL of a part model read from `real`: the model file's
// information, REFASSYNAME (21101) with the file and MPARTNAME (21001) with
// the model's name.
int make_model_detail(GCO_block_struct& b, const std::vector<int>& members, const std::string& tag,
                      const std::string& real, const std::string& model_name);

// The slot of the first DETAIL whose TAG is the name, or -1.
int find_detail_by_tag(GCO_block_struct& b, const std::string& name);

// The DETAILs of a block by their TAG, for a reader that looks names up
// while it appends slots: each lookup first takes in the slots appended
// since the last one, so a read of n parts scans the block once instead of
// once per part.  The answers are those of find_detail_by_tag as long as
// the block only grows and a DETAIL gets its TAG before the next lookup.
struct Detail_tags {
  int scanned = 0;                             // slots taken in
  std::unordered_map<std::string, int> first;  // TAG -> first DETAIL slot
};
int find_detail_by_tag(GCO_block_struct& b, const std::string& name, Detail_tags& tags);

// Moves the standalone entities from slot `from` on by the transform (the
// members of standalone groups with them).
void place_in_place(GCO_block_struct& b, int from, const Gco_transform m);
