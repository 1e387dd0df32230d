#pragma once
// Pipe primitives (PRIMSOL type 7) as closed B-rep of their own: a tube of
// the outer radius, and of the inner radius too when the pipe is hollow,
// along the chain of centre-line curves, cut into two halves (angles 0 to
// pi and pi to 2 pi about the section frame) per segment, closed by a cap
// plane at each end.  Along lines and arcs the halves are surfaces of
// revolution (half cylinders and torus pieces).
//
// The result is a new GCO block of (14 n + 6) c + 5 slots for n segments
// and c tubes: 0 the BREPSOL (one shell of every face), 1 and 2 the start
// cap plane and face, from 3 per tube, segment and half the side surface
// and its face, the end cap plane and face, then the (4 n + 2) c edges
// tube by tube (per tube the start section's two halves, then per segment
// its seam at angle 0, its seam at pi and the end section's two halves),
// their curves in the same order and the (2 n + 2) c vertices (two per
// station, at angles 0 and pi).  Every slot's header copies the
// primitive's layer, realm, status and visible with usage 'g' ('n' for the
// solid), he_id and tg_id 0 (the solid the primitive's he_id); the ids in
// the records are slot numbers of the block.

#include "gco/model/gco_block.h"

struct ogl_fsurf;
struct PPIPE;

// 1 when the centre line is a single STRING or CONIC, or a chain of CONICs
// alone (the surfaces of revolution); 0 otherwise.  In a chain, every
// STRING is turned into a PCURVE in the caller's block (its slot's record
// and type replaced) on the way.
int classify_pipe_centre_line(int ncurves, const int* curve_ids, GCO_block_struct* block);

// The B-rep of the pipe in slot `primitive` of `block` into `out` (an empty
// block, which the caller frees also after a failure) and *count its slot
// count.  0, or -1 after the message of the failing step.
int create_pipe_brep(GCO_block_struct* block, int primitive, GCO_block_struct* out, int* count);

// The tube radii of a pipe: the outer radius, and the inner radius when it
// lies above 0 and below the outer one.  The number of tubes.
int pipe_tube_radii(const PPIPE* pipe, double radii[2]);

// The facets of the pipe in slot `id` appended to `record` through its
// B-rep at the run's facet tolerance, owner 0 (their faces are the
// B-rep's, not the block's).  Nothing for a slot that is not in
// use or not a pipe; a pipe whose B-rep or facets cannot be made sets the
// run's error flag with "Error in conversion of pipe primitive gco id
// %d\n" or "Error in conversion of pipe primitive to facetted form gco id
// %d\n".  0.
int pipe_primitive_to_ogl(GCO_block_struct* block, int id, ogl_fsurf* record);
