#pragma once
// The validity report of a B-rep built for a primitive before it goes to
// the kernel: every broken link between solid, faces, edges and vertices,
// and every vertex farther than a distance tolerance from the curves and
// surfaces that meet at it, each as one line on the error channel.  It
// changes nothing.

struct GCO_block_struct;

// Walks the BREPSOL in slot `solid`: its faces shell by shell (numbered
// across the solid from 0), the edge ids above 0 of each face's domains
// (numbered across the face from 0), their face links and usage and the
// positions of their two vertices.  The largest distance found is written
// in "Maximum distance error found was %f\n" when it exceeds the
// tolerance.  0 when nothing was found, -1 otherwise (also for a slot
// that is no BREPSOL).
int check_brep_validity_tol(GCO_block_struct* block, int solid, double tolerance);
// check_brep_validity_tol at sqrt(1e-7).
int check_brep_validity_default(GCO_block_struct* block, int solid);

// The vertex at one end of an edge used by a face: 1 not a VERTEX, 2 its
// edge list lacks the edge, 3 it belongs to another solid, 4 the edge's
// curve ends farther than the tolerance from it, 5 the face's (u, v) curve
// of the use (at position `use` of the face's lists) ends off it on the
// surface, 6 it lies off the surface itself; *distance holds the distance
// for 4 to 6.  0 when the vertex is good; a use without a (u, v) curve, or
// one that cannot be evaluated, is not judged.
int check_vertex_position(GCO_block_struct* block, int vertex, int edge, int face, int solid,
                          double tolerance, int use, double* distance);
