#pragma once
// A block holding a record of every writable entity type, DESIGN first as
// every read leg makes it, each family's samples after it.  Its slots carry
// attributes of every value type, relations, view masks and long texts, so
// that a test through the whole model meets every part a slot can hold.

#include "tests/support/block_builder.h"

void fill_whole_model(Test_block& block);

// What loading a .gco file of the whole model changes, as documented:
// applied to a fresh fill it gives the block that the load must give.
void whole_model_load_changes(Test_block& block);
