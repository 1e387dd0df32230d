#pragma once
// The history tree of a smart solid: each step of the solid's history and
// each operand linked to the local solid element that holds its result,
// kept in a process-wide store keyed by the workspace being read, and the
// boxed print of a history table.
#include <vector>

#include "catia4/file/element_record.h"

// One entry of the store.
struct Solide_tree_entry {
  int key = 0;                     // the workspace key (get_current_element_address)
  std::vector<int> step_links;     // 5n + 2 integers: 3k result, 3k+1 / 3k+2 operands
  std::vector<int> operand_links;  // triples (operand, local solid, table position)
  int link_count = 0;
};

// Builds or rebuilds the store entry of the current workspace for the
// solid (its element id) and hands out its step links (borrowed: valid
// until the next read for the same key or free_solide_tree).
// history_current: 0 when the solid has a kind-202 record, 1 when it has
// none, unchanged when that read fails otherwise.  Error 2001 when the
// solid is not a smart solid; otherwise the result of the last history
// read.
void read_solide_tree(int model, int solid, int*& step_links, int& history_current, int& error);
// Frees every entry; safe on an empty store.
void free_solide_tree();
// The store entry of a workspace key, or null.
const Solide_tree_entry* find_solide_tree(int key);

// Prints the history table as a boxed table on the progress file (info
// channel); step_links may be null (link columns blank).
void print_solide_tree(int model, int solid, int n, const Item_triple* table, const int* step_links);

// Where an interactive modeller would answer: a primitive has no
// identifier (length 0) and is not suppressed; errors 0.
void zero_two_outputs(int model, int solid, int primitive, int& length, char* text, int& error);
void zero_two_flags(int model, int primitive, int& suppressed, int& error);
