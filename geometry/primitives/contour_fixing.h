#pragma once
// The profile and guide curves of swept primitives tidied in the caller's
// block before features are made from them: B-spline curves that are lines
// or arcs become STRINGs and CONICs, small gaps between consecutive curves
// close, a nearly closed profile closes, and the open profile of a Vase is
// closed against its axis by added lines.  A prism's sweep direction is
// turned to the side of its profile plane's normal.
//
// Lengths are millimetres in model units (divided by the run's millimetres
// per unit): conversion tolerance 1e-4, smallest gap closed 1e-8, largest
// gap closed on a Vase profile and largest closing gap 0.1, axis distance
// 1e-4.  Arcs of 0.5 degree or less stay B-splines.  With the debug flag 1
// every change is written on the debug channel as a "<FEAT> : " line; the
// numbers after "curve" are the curve's position in its list (from 0), its
// gco id and its he_id, solids and domains are counted from 0.

struct GCO_block_struct;

// The contour of the PRIMSOL `primitive_id`, a Vase (6), Prism (8) or
// guided sweep (27); other slots are left alone.  For every domain of every
// contour solid: curve conversion, gap closing (on a Vase only gaps below
// 0.1), closing of the profile's ends when they lie within 0.1; then on a
// Vase whose profile ends lie farther apart, the lines from the end E to
// its foot on the axis (when E is off the axis), along the axis, and from
// the start's foot to the start S (when S is off the axis) are added in new
// slots, from *next_free on (from the block's count when *next_free lies
// below it), and appended to the domain with the value 0 and the text
// "0.0".  The block is grown beforehand for three lines per domain; when it
// cannot be, "ERROR : unable to extend storage - no memory\n" is written on
// the error channel and nothing changes.  0; -1 when the block cannot be
// grown, or when an added line cannot be made (the error written; the
// lines of that domain are not added and the domains after it are left as
// they are).
int fix_primitive_contour(GCO_block_struct* block, int* next_free, int primitive_id, int debug);

// The guide curves of the guided sweep (PRIMSOL type 27) `primitive_id`:
// curve conversion, gap closing and the closing of nearly closed ends, as
// for a profile; nothing is added, so `next_free` is not changed.  Other
// slots are left alone.  0.
int fix_guide_curves(GCO_block_struct* block, int next_free, int primitive_id, int debug);

// With N the unit normal (first axis x second axis) of the contour frame
// (origin, first axis, second axis) and d = direction . N: when |d| is at
// least 0.999 the direction is reversed when d < 0 and both values are
// divided by d; then, when the start value exceeds the end value, the
// values change places and so do the start and end frames.  A direction
// farther from the normal, or a frame without a normal, changes nothing.
// 0.
int align_sweep_to_contour_normal(const double contour_frame[9], double start_frame[9],
                                  double end_frame[9], double direction[3], double* start,
                                  double* end);
