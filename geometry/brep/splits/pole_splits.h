#pragma once
// Face edges split where their curves pass through a pole of the face's
// surface (the collapsed corner of a sphere-like surface), so that the
// pole becomes a vertex of the face.
#include "gco/model/gco_block.h"

// Splits every edge use of the face whose curve passes within 0.05 mm of a
// degenerate point of the face's surface from the inside of its box, away
// from its ends: the edge's curve, the edge and the partner use are cut at
// a new vertex there.  Each split takes three new slots from num_ents on,
// the block growing as needed: the new edge, the new curve (second piece),
// the new vertex.  0 (also when nothing was split), or -1 after an error
// line (splits made before it stay).
int split_degenerate_edges(GCO_block_struct* block, int face);

// 0 when the curve of use `use` of the face, at parameters either side of
// the split parameter w (range t0..t1), lies inside the surface's box and
// off its collapsed sides (box: umin, vmin, umax, vmax); else -1.
int check_pole_split_position(GCO_block_struct* block, int face, int use, double w, double t0,
                              double t1, int udegen, int vdegen, const double box[4]);

// The other use of the edge of use `use`: its face, its index and its
// domain (the index -1 when it was not found).  -1 when the use has no
// edge or the edge has not two faces, else 0.
int find_partner_edge_use(GCO_block_struct* block, int face, int use, int* other_face,
                          int* other_use, int* other_domain);
