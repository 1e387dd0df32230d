#pragma once
// The two building blocks of an edge split on a face: cutting one edge
// use's (u, v) curve in two with a new use after it, and cutting an EDGE
// entity in two at a new VERTEX.

#include "gco/model/gco_block.h"

struct FACE;

// Cuts the (u, v) curve of use `use` (counted over all domains) of domain
// `domain` of the face at parameter s and inserts the new use (the second
// piece, edge `new_edge`) after it; a reversed use meets the far end of the
// edge first, so there the first piece takes the new edge.  A use without a
// curve gets a new use without one.  0, or -1 after "Error in evaluation of
// face edge split curve\n" when a piece cannot be made.
int split_face_edge_curve(GCO_block_struct* block, int face, int domain, int use, double s, int new_edge);
// Inserts a use without a (u, v) curve after `use` of the domain: 0, or -1
// when the arrays cannot grow.
int insert_face_edge_use(FACE* face, int domain, int use, int new_edge);
// Cuts the EDGE in slot `edge` at point q: the new edge `new_edge` (curve
// `new_curve`, the old edge's faces, from the new vertex to the old end,
// with copies of the old edge's header, relations, attributes and he_id);
// the old edge now ends at the new vertex `new_vertex` (at q, edges old and
// new, with copies of the old start vertex's header, relations, attributes
// and he_id); the old end vertex names the new edge in place of the old.
// Short of memory nothing is made and the block stays as it was.
void split_edge_entity(GCO_block_struct* block, int edge, int new_curve, const double q[3], int new_edge,
                       int new_vertex);
