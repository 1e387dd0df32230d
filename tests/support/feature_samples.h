#pragma once
// Test-only builders and comparisons of primitive solid records: a sample
// record of every primitive type with every field set to a value of its own
// (made through the type's own create with hand-written arguments), sample
// sub-records, and a deep comparison that names the first field that
// differs.

#include <string>

#include "gco/records/features.h"

// Sample sub-records; `seed` makes the values of one sample differ from
// those of another.  The caller frees them.
FEATURE_INFO* sample_feature_info(int seed, int nfaces = 3);
CONT_DEF* sample_cont_def(int seed);
FILLET_EDGE* sample_fillet_edge(int seed, int npoints);

// The primitive types that hold a primitive record (every type from 1 to 31
// but the plane of type 10 and the solid references 14 and 15).
bool has_primitive_record(int prim_type);

// A PRIMSOL of the type with a full primitive made in mode 2600 (type 10 a
// PLANE, types 14 and 15 a solid id); null for a type outside 1 to 31.
PRIMSOL* sample_psol(int prim_type);
// A PRIMSOL of the type holding the empty primitive record (mode 0); null
// for the solid references 14 and 15 and types outside 1 to 31.
PRIMSOL* empty_primitive_psol(int prim_type);

// The primitive record of the type with every field set through the
// type's create in mode 2600; a test failure is added when the create did
// not store each argument in its own field.
void* sample_primitive(int prim_type, int seed);

// A record of the type whose every field holds a value of its own, made
// directly (not through the create); free it with free_primitive_record.
void* sample_fields_record(int prim_type, int seed);
// The type's create in mode 2600 called with the fields of `record` as its
// arguments (written out by hand per type).
void* create_with_fields(int prim_type, const void* record);
// The type's create called in the given mode with no further arguments.
void* create_in_mode(int prim_type, int mode);
void free_primitive_record(int prim_type, void* record);

// Changes a record the way writing and loading it back changes it: a
// missing block or contour becomes an empty one, a null text an empty text,
// a count below 0 a count of 0, a primitive solid without its primitive (or
// of a type outside 0 to 31) an empty one of type 0.
void as_loaded(PRIMSOL* record);

struct Compare_options {
  bool null_text_is_empty = false;    // a null text equals an empty one
  bool null_block_is_empty = false;   // a null block or contour equals an empty one
};

// "" when the two records are equal field by field (deeply), else the name
// of the first field that differs.
std::string psol_difference(const PRIMSOL* a, const PRIMSOL* b,
                            Compare_options options = {});
std::string primitive_difference(int prim_type, const void* a, const void* b,
                                 Compare_options options = {});
std::string feature_info_difference(const FEATURE_INFO* a, const FEATURE_INFO* b);
std::string cont_def_difference(const CONT_DEF* a, const CONT_DEF* b);
std::string fillet_edge_difference(const FILLET_EDGE* a, const FILLET_EDGE* b);
