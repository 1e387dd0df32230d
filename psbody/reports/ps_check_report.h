#pragma once
// Reports of what the kernel finds wrong with a body made from a GCO solid,
// related back to the GCO entities.

#include "gco/model/gco_block.h"
#include "psbody/bodies/ps_topology.h"

// After a failed creation in state 15116 (a non-manifold vertex): the
// vertex at position failing - first_vertex - 1 of the vertex list (its
// point, its edges with their faces and those faces' positions in the
// solid), then its neighbours in the list, on the error channel.
// first_vertex is the table position (0-based) of the first vertex.  Any
// other state writes nothing.  Returns 0.
int report_non_manifold_vertex(int state, int failing, int vertex_count, const int* vertex_ids, int first_vertex,
                               GCO_block_struct* block);

// One diagnosis per fault the checker found on the body (the fault lists
// of CHCKEN: tokens, entities and positions, `count` of them), related to
// the GCO faces, edges and vertices of the solid through its topology
// table.  A body only inside out is kept (its volume measured; turned the
// right way when negative); a body whose faults are all face-face
// inconsistencies or checking problems is kept with a warning.  10 when
// the body may be kept, else 0.
int report_ps_check_faults(int body, int tokens, int entities, int positions, int count, GCO_block_struct* block,
                           int solid, const Ps_topology& topology);

// With DEBUG_PRINT_FACE set: the faces of the solid whose kernel tag is the
// fault entity, with the fault position, their structure and their edges'
// tolerances and distances, on the debug channel.
void debug_print_fault_face(int entity, const double position[3], GCO_block_struct* block, int solid,
                            const Ps_topology& topology);
