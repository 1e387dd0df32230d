#pragma once
// The dimensions and geometric constraints of a sketch being completed
// (update_ug_sketch), and the services they use: the drafting preferences
// of one sketch dimension, the NX edge of a GCO EDGE among candidate
// bodies, and the tie of a new dimension's expression to the GCO
// EXPRESSION behind it.  Every entity a datum or constraint names is
// resolved into an NX object first: by its NX tag, by looking an EDGE up
// among the bodies, or by writing it through process_entity.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The NX dimension type of a GCO dimension type and sub-type: 0 for one
// not supported (*warning receives its message form, 1 linear, 2 radius /
// diameter, 3 another type).
int sketch_dimension_type(int dim_type, int sub_type, int* warning);
// The NX constraint type of a constraint kind (0 none / skipped, -1 the
// coincident kind NX infers) and its name.
int sketch_constraint_type(int kind, const char** name);

// Creates the sketch's dimensions (the character size is not read).
void create_sketch_dimensions(GCO_block_struct* block, int count, int sketch_id, tag_t sketch, int body_count,
                              const tag_t* bodies, double char_size);
// Creates the sketch's geometric constraints; the status of the last NX
// call.
int create_sketch_constraints(GCO_block_struct* block, int count, int sketch_id, tag_t sketch, int body_count,
                              const tag_t* bodies);

// The drafting preferences of one sketch dimension: 0, or -1 (the run's
// error status set).  A dimension with a first sub-text takes its height
// as the text size, one without the size given.
int apply_dimension_preferences(HEntity_definition* slots, int dimension_id, double text_size);
// The NX edge of the GCO EDGE on the first body where exactly one NX edge
// lies on it; *edge stays 0 when none.  0.
int find_ug_edge_in_bodies(GCO_block_struct* block, int edge_id, int owner_id, int body_count,
                           const tag_t* bodies, tag_t* edge);
// Gives the new dimension the name and value of the sketch's GCO
// EXPRESSION at the dimension's index; the last NX status.
int link_sketch_dimension_expression(HEntity_definition* slots, int sketch_id, tag_t sketch, int index,
                                     tag_t dimension);
