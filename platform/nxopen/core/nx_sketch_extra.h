#pragma once
// The layer's own: the kind of sketch a sketch object is (its subtype).
// A sketch keeps it as the optional third value of its state (status,
// open freedoms, subtype); without one it is a sketch as the sketcher
// makes it (UF_sketch_subtype).

#include <vector>

struct Store_object;

// The subtype of a sketch object: 0 a sketch of NX before version 13, 1
// the sketcher's, 2 an extracted sketch.
int nx_sketch_subtype(const Store_object& sketch);
// 0 when the state's subtype, if it has one, is one of those three and the
// state has no other value; UF_ERR_BAD_VALUE otherwise.
int nx_check_sketch_subtype(const std::vector<int>& state);
