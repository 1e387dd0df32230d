#pragma once
// Face preparations of the CATIA V4 writer: a plane's origin moved onto its
// face, a short edge that ends on its neighbour's curve taken out, and the
// (u, v) loops of faces on surfaces closed in u or v brought into one
// period.  A (u, v) edge curve's parameters are its poles plus its origin
// (the curve's offsets); these operations move loops only through the
// offsets.

#include "gco/model/gco_block.h"

// Moves the origin of the face's PLANE to the plane point at the offsets
// (s, t) of the face's first (u, v) curve (made first when missing), and
// every curve of the face by (-s, -t): each curve's poles lose its first
// pole's (u, v), which its offsets take, so that each curve starts at its
// offsets.  The face's points stay where they were.  0; -1 when the surface
// is not a PLANE, the curves cannot be made or the plane cannot be
// evaluated.
int move_plane_to_face(GCO_block_struct* block, int face);

// Takes out an edge shorter than `short_tol` one of whose vertices joins
// it to exactly one other edge, when the edge's far vertex lies within
// `distance_tol` of that other edge's curve (delete_short_edge at
// `short_tol`).  1 when the edge was taken out, else 0.
int remove_short_edge_to_neighbour(GCO_block_struct* block, int edge, double short_tol,
                                   double distance_tol);

// On a surface closed in u or v: a face whose loop runs across the seam
// goes to fix_face_seam_loops (its result); otherwise every inner loop that
// lies wholly beyond the outer loop's range in a closed direction is moved
// by the whole periods that bring it strictly inside that range (left where
// it is when it does not fit there).  0 when done or nothing was to do (an
// open surface, a face without curves); -1 when the closure cannot be asked
// or a period is below 0.001.
int check_face_domains_closed(GCO_block_struct* block, int face);

// The loops of a face that run once round a closed surface (across the
// seam in u, or in v): the face must hold one running forwards and one
// backwards, the band between them within one period (the backward loop
// moved by a period when that puts it there), and every further loop is
// moved by whole periods into the band where it fits.  The curves are made
// for the question when missing and freed again after it.  0 when done or
// nothing was to do; -1 when the closure cannot be asked, the curves cannot
// be made, a face has loops across the seam in both directions or not one
// of each sense.
int fix_face_seam_loops(GCO_block_struct* block, int face);
