#pragma once
// Copies of B-rep topology: a whole solid into a compact block of its own,
// and one face of a solid as an open solid of that face alone.
#include "gco/model/gco_block.h"

// Copies the BREPSOL or OPENSOL `solid` with every entity it uses (faces,
// their surfaces, edges, the edges' curves and vertices, vertex-loop
// vertices) into `out`: slot 0 the solid, then the entities in the order
// of their ids, renumbered from 1.  he_id is kept when above 0 (else 0),
// tg_id, header, relations and attributes are copied; copied vertices list
// only the copied edges and have solid 0, copied faces solid 0.  out gets
// num_ents n + 1 in 2 (n + 1) slots and read_leg -1.  0; -1 (out left as
// it was) for a slot that is no solid, or an entity of a type the copy
// does not take ("Error in copy brep block - unsupported type %d\n"), or
// when a record cannot be made.  The source is not changed.
int copy_brep_block(GCO_block_struct* block, int solid, GCO_block_struct* out);

// Copies face `face` of its BREPSOL or OPENSOL into a new OPENSOL of that
// face alone, appended to `target` (the source block itself when `same` is
// 1) from its first free slot s: s the OPENSOL, s + 1 the face, s + 2 its
// surface, then per use in order a new edge and its curve or a vertex-loop
// vertex, then the vertices made for the loops.  Its edges are free edges
// of the face, except seams, which the face uses twice (a double link).
// The result passes through check_brep_validity.  0 with *solid_id set and
// num_ents advanced; -1 when the slot is not a FACE or the face, its
// surface, or a used edge, curve or vertex is missing or of the wrong
// type; -2 when the face's solid is not a BREPSOL or OPENSOL listing it;
// -3 when the target cannot grow ("Error in processing - insufficient
// memory\n") or a record or header cannot be copied; -4 after "Error in
// topology\n" when the link check finds faults (the solid stays, counted
// in num_ents).  On an earlier failure the slots made are emptied again
// and num_ents is as it was.
int make_single_face_solid(GCO_block_struct* source, int face, int same, GCO_block_struct* target,
                           int* solid_id);
// The name the facetting and the open-solid services use for the same copy
// (mode 1: into the source block itself).
inline int build_brep_topology(GCO_block_struct* source, int face, int mode, GCO_block_struct* target,
                               int* solid_id) {
  return make_single_face_solid(source, face, mode, target, solid_id);
}
