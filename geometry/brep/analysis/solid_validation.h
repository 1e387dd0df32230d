#pragma once
// The validation pass of a B-rep solid before it becomes a kernel body or
// is facetted: on faces of closed surfaces the edges that a loop uses twice
// go, then every face's loops are processed (process_face_vertex_loops) and
// the faces cut from it join its shell; the solid's links are set again.
// The pass is switched off for a run by VXC_VALIDATE "OFF" (exactly), read
// on every call.

#include <vector>

#include "gco/model/gco_block.h"

// Validates the BREPSOL or OPENSOL in slot `solid`.  A face whose
// references do not hold (surface, edges or vertices outside the block or
// of another type) or whose processing fails is put back as it was before
// its processing and taken out of the solid (delete_face_from_solid), the
// solid then being an OPENSOL; the pass stops there with that face's
// result.  0 when every face was processed; -1 when the block cannot grow
// ("Memory allocation failure in validate process\n", "Error processing
// solid gco id %d\n"), a surface-check copy fails or the slot holds no
// solid.
int validate_solids(GCO_block_struct* block, int solid);

// The lowest slot id among the solid, its faces, their surfaces, edges,
// edge curves and vertices and the vertices of vertex loops; the solid's
// own id when it has no shells; -1 when the slot holds no solid.
int lowest_solid_entity_id(GCO_block_struct* block, int solid);

// An estimate of the faces and slots that cutting the solid's faces at the
// seam and middle lines will add.  0, or -1 when the slot holds no solid;
// both outputs are 0 first.
int estimate_seam_split_counts(GCO_block_struct* block, int solid, int* new_faces, int* new_entities);

// Whether slot `face` holds a FACE whose own lists and the slots they name
// hold: a surface, an EDGE with two VERTEX ends for every use above 0, a
// VERTEX for every use below 0.
bool face_references_hold(GCO_block_struct* block, int face);

// How join_new_solid_faces links the solid's faces.
struct Solid_face_links {
  bool keep_curve_usage = false;          // the edges' curves keep their usage
  bool invalidate_loop_vertices = false;  // only vertex-loop entries naming a
                                          // VERTEX are emptied, that vertex
                                          // then invalid (he_id -1); else
                                          // every entry below 1 is emptied
};

// The faces cut from the solid's faces, one list per shell, joined to their
// shells after each shell's own faces (only ids from 1 below `limit` that
// hold a FACE), then every face of the solid linked to it: the face's and
// its edges' vertices' solid, usage 'g' for its surface and its edges'
// curves; loop entries naming no slot of the block are passed over.  0, or
// -1 when the slot holds no solid or the face list cannot be made.
int join_new_solid_faces(GCO_block_struct* block, int solid, const std::vector<std::vector<int>>& shell_new, int limit,
                         const Solid_face_links& links);
