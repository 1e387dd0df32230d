#pragma once
// The inspector's report on the construction histories of solids: the tree
// of each solid decoded from its kind-11 sub-record, one line per primitive
// and per operation with its support letter, the parameter lines of some
// features, and in quiet mode the summary table of every evaluated solid.
#include <string>
#include <string_view>
#include <vector>

#include "catia4/inspect/model_access.h"

// One node of a decoded tree: an operand is a primitive's element address
// (positive), -m for the result of node m (from 1), or 0.
struct Csg_node {
  int code;
  long left;
  long right;
};

// The number of nodes a tree's words announce (`words` from the first,
// which counts them all).
int count_tree_nodes(const std::vector<int>& words);
// Decodes the words of a kind-11 sub-record against the pointers of the
// solid's index record: false when no node can be built.
bool decode_csg_tree(const Inspect_record& content, const Inspect_record& solid, std::vector<Csg_node>& nodes);

// Per-solid counters of the summary table.
struct Solid_counts {
  int features = 0;
  int primitives = 0;
  int booleans = 0;
  int operations = 0;
  int some = 0;
  int none = 0;
  int status = 0;  // 0: not computed
  std::string body;
};

// The evaluation of one solid: `evaluated` and `solid` are element
// addresses with their index records (the same element, or a history
// element and the solid above it).
void evaluate_solid(long evaluated, const Inspect_record& evaluated_record, long solid,
                    const Inspect_record& solid_record, Solid_counts& counts);

void com_csg(std::string_view args, int& repeat);
