#pragma once
// The volume, skin and face passes of the model read: each walks the whole
// model, reads the unread elements of its kind that the masks let through
// into B-rep solids, and gives the entities made their TAG, COLOUR and
// visibility record.

#include <cstddef>
#include <vector>

#include "gco/model/gco_block.h"

// 0, -1 (a reader gave -5000), or -2 (walk error).
int read_cat_volumes(int model, std::vector<int>& gco_ids, GCO_block_struct& block, std::vector<int>& drawings);
int read_cat_skins(int model, std::vector<int>& gco_ids, GCO_block_struct& block, std::vector<int>& drawings);
int read_fac_gco_block(int model, std::vector<int>& gco_ids, GCO_block_struct& block, std::vector<int>& drawings);

// An element of the model's walk: its id and what its entry says.
struct Walked_element {
  int jent, type, stype, size, layer, show, colour, adjusted;
};

struct Shared_walk_steps;

// A walk of the model in the read of `block`: next() moves `cursor` on to
// the next element as next_entity does (0, or the walk's error), with the
// drafting types left out when `drafts_off`.  Where a Shared_element_walk
// of this read lives and the walk has the same types, the steps another
// walk of it has taken are taken from it.
class Model_walk {
 public:
  Model_walk(int model, const std::vector<int>& gco_ids, const GCO_block_struct& block, bool drafts_off);
  int next(int& cursor, Walked_element& f);

 private:
  int model_;
  bool drafts_off_;
  Shared_walk_steps* shared_ = nullptr;
  std::size_t index_ = 0;
};

// While one lives, the passes of the read of `block` (with these element
// slots, `gco_ids`) from `model` share one walk of the model without
// drafting types: each element is found and decoded once for all of them.
// The walk is the same whatever the passes read, so it holds only where
// nothing else limits it (not for the solid parts of one element).
class Shared_element_walk {
 public:
  Shared_element_walk(int model, const std::vector<int>& gco_ids, const GCO_block_struct& block);
  ~Shared_element_walk();
  Shared_element_walk(const Shared_element_walk&) = delete;
  Shared_element_walk& operator=(const Shared_element_walk&) = delete;

 private:
  Shared_walk_steps* outer_;
};

// While one lives, every walk takes its own steps: the passes over a
// detail's workspace, whose walk is not the model's.
class Unshared_element_walk {
 public:
  Unshared_element_walk();
  ~Unshared_element_walk();
  Unshared_element_walk(const Unshared_element_walk&) = delete;
  Unshared_element_walk& operator=(const Unshared_element_walk&) = delete;

 private:
  Shared_walk_steps* outer_;
};

// The face pass of a detail's own slot array, which it never grows: 0, -1
// or -2 (every walk error).
int read_cat_faces_in_detail(int model, int limit, std::vector<int>& gco_ids, GCO_block_struct& block);
