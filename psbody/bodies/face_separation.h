#pragma once
// The faces of a solid separated for the sheet builders: every face copied
// into a block of its own as a one-face open solid with private copies of
// its surface, edges, curves and vertices, after a check of its loops.
// Three small services of the same builders: a loop corner at a crowded
// vertex given a vertex of its own, the geometry of a failed face
// collected into an error block, and a solid's sewing tolerance.

#include "gco/model/gco_block.h"
#include "psbody/bodies/ps_body_checks.h"

// 0 when the loops of the face in slot `face` are consistent: every
// positive use an EDGE that names the face, whose two vertices are VERTEX
// records that list the edge, each starting (in loop direction) where the
// use before it ended.  -1 otherwise (also for anything but a FACE), every
// fault reported on the error channel.
int check_face_edge_links(GCO_block_struct* block, int face);

// Separates the faces of the BREPSOL or OPENSOL `solid` into *out, a new
// block (the caller frees it with free_gco_block) that holds per face, from
// its first slot c: the open solid (c), the face (c + 1), the surface
// (c + 2), the curves and then the edges of its distinct edges, then its
// vertex slots (a vertex met a second time keeps an empty placeholder
// slot).  *count (also out->num_ents) is the number of slots filled by
// complete faces.  -1 for another entity or a face that fails the link
// check (nothing allocated then), or when a copy failed (the faces made
// until then stay in *out).
int separate_solid_faces(GCO_block_struct* block, int solid, GCO_block_struct* out, int* count);

// Every loop corner of the solid at block index `solid` whose vertex has
// three or more edges gets a new vertex at the same point, shared only by
// the two edges of the corner.  0, or -1 when the block cannot grow or a
// vertex cannot be made.
int split_multi_edge_vertices(GCO_block_struct* block, int solid);

// Copies the surface of the face in `slots` (marked with the colour 100,
// 65280) and the curves of its edges (16711680) into the error block, each
// on the layer *layer, which grows by one per copy.  0, or -1 for anything
// but a face or when the error block cannot grow.
int add_failed_face_to_error_block(GCO_block_struct* errors, int* layer, GCO_block_struct* block,
                                   int face);

// 1 and the first value of the entity's SEWING_TOLERANCE attribute in
// *value, else 0 (*value untouched).
int get_sewing_tolerance_attribute(GCO_block_struct* block, int id, double* value);

// separate_solid_faces for a body builder, into `out` (which owns the new
// block): -1 with "Error in separation of brep solid faces for Parasolid"
// when no face was separated; when only some were, the lines that say the
// builder goes on with them, and 0.  `filled` (when given) is the count.
int separate_faces_for_body(GCO_block_struct* block, int id, Owned_block& out, int* filled = nullptr);
