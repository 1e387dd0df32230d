#pragma once
// The feature nodes of the solid being read (one per fillet or chamfer
// primitive, with its values) and the record readers of thickness elements.
#include <vector>

// One fillet or chamfer primitive of the current solid.
struct feature_node {
  int kind = 0;  // 1 fillet, 2 chamfer
  int slot = 0;  // gco id of the feature's PRIMSOL
  int count = 0; // radii of a fillet, constraints of a chamfer
  std::vector<double> radii;           // fillet
  std::vector<double> first_values;    // chamfer: offset 1
  std::vector<double> second_values;   // chamfer: offset 2
  std::vector<double> angles;          // chamfer: offset angle
  std::vector<int> numbers;            // the number values
  std::vector<int> edges;              // the edge values
};

// Appends a node to the current solid's list and gives it.
feature_node& append_feature_node(int kind, int slot);
// The node of the PRIMSOL `slot`, or null after "ERROR  : fillet/chamfer not
// found \n".
feature_node* find_feature_node(int slot);
// Empties the list (around each solid).
void free_feature_nodes();

// The number of constraints of a thickness element (the second half of
// word 6 of its kind-14 record): error 1 and n = 0 when the record
// cannot be read.
void girsec(int model, int element, int& n, int& error);
// The propagation value and one offset per constraint of a thickness
// element; stack numbers: the first is -1 and so are the others (none is
// named by the record).  Error 1 when the record cannot be read, holds fewer
// offsets than its count, or its count is not n (the offsets then zero).
void girseg(int model, int element, int n, int& propagation, double* offsets, int* stacks, int& error);
