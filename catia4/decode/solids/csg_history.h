#pragma once
// The operation history of a CATIA V4 CSG solid into one CSGSOL entity over
// the primitives of its nodes, the splicing of nested CSGSOL operands, and
// the names of the history's operation codes.
#include <vector>

#include "gco/model/gco_block.h"

// The name of an operation code in messages and entity names ("Union",
// "Subtract" ...); the smart-solid codes 100 to 106, 108 and 109 are named
// like the codes they stand for; codes without a name give "Unknown", 21
// and 22 an empty name.
const char* csg_operation_name(int code);

// Reads the history of the CSG solid `solid` (layer `layer`) and appends its
// primitives and, after them in the slot reserved first, its CSGSOL; `count`
// is the block's entity count (advanced; block.num_ents follows it).  A
// solid without history is read as an isolated solid when the isolated-solid
// mask is on.  0, or -1 when a primitive failed or an operation is not
// supported: the solid's entities are then discarded and the count restored.
int read_csg_history(int model, int solid, int layer, int macro_context, int macro_ditto,
                     std::vector<int>& gco_ids, GCO_block_struct& block, int& count);

// The history of the CSG solid `solid` as a tree of DETAIL and DITTO
// entities: one empty DETAIL and a DITTO of it per primitive node, named by
// its type, and per step a DETAIL of its operands' dittos with a DITTO that
// later steps refer to; the last step is named by the solid's identifier.
// Returns 0.
int read_csg_history_as_dittos(int model, int solid, std::vector<int>& gco_ids, GCO_block_struct& block, int& count);

// Replaces CSGSOL operands of the boolean steps (1 to 6) of the CSGSOL
// `gco_id` by their own histories: a single primitive step by its
// primitive, a longer history spliced in before the step that uses it; each
// merged CSGSOL becomes usage 'g'.  0; -1 when memory runs out or a CSGSOL
// would be merged a second time (a history that holds itself), the record
// then unchanged.
int merge_nested_csg(int gco_id, GCO_block_struct& block);
