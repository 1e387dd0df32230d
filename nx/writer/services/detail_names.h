#pragma once
// Unique detail names: part and component names are made from the names
// (TAG texts) of the details, so every detail gets one and no two share
// it.  An unnamed detail is named from a prefix and its gco id
// ("Inst::4"); duplicates get the suffixes "::1", "::2", ... (more colons
// when a later detail's name already begins with the base).
//
// While it runs the routine borrows he_id (the TAG row of a detail, -1 for
// none) and tg_id (the next detail of the chain, -1 after the last) of the
// slots; both are put back on every path, also when it fails.

#include <cstddef>
#include <string>

#include "gco/model/gco_block.h"

// 0; -1 when memory runs out or no prefix can be found (the names made up
// to then stay, the slots' ids are restored).
int make_detail_names_unique(GCO_block_struct& block);

// Walks the borrowed chain from the detail after `detail`: for every named
// detail whose name begins with text, -1 when text already holds `limit`
// characters or more, else one ':' is appended.  0 at the chain's end.
int check_name_prefix(GCO_block_struct& block, int detail, std::string& text, std::size_t limit);
