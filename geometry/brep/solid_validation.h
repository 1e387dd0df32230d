#pragma once
// The validation pass of a B-rep solid before it becomes a kernel body or
// is facetted: on faces of closed surfaces the edges that a loop uses twice
// go, then every face's loops are processed (process_face_vertex_loops) and
// the faces cut from it join its shell; the solid's links are set again.
// The pass is switched off for a run by VXC_VALIDATE "OFF" (exactly), read
// on every call.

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
