#pragma once
// The face curve list: one (u, v) PCURVE (u in x, v in y) in the parameter
// space of the face's surface for every use of every domain of a FACE,
// stored in the face's edgecurve list beside the use and owned by the face.
// Real edge uses get the curve of their edge in the use's direction, vertex
// loops the line along their collapsed side, and uses without an edge the
// line that closes the gap between their neighbours (or are removed when
// there is none); on a closed surface the curves are then moved by whole
// periods so that consecutive curves join across the seam.
//
// A face whose list cannot be made is marked: its he_id becomes -9999, and
// -9998 while a rebuild tries again.  The face's own id is kept aside while
// it is marked and given back when a rebuild succeeds (a caller that keeps
// and restores the id itself may go on doing so).

#include "gco/model/gco_block.h"

struct FACE;
struct PCURVE;

// Builds or replaces every curve of the face in slot `face`: a real edge
// use by create_edge_curve, else by the fit of its curve with its ends
// snapped onto collapsed corners (create_edge_curve_at_poles, within 0.01
// mm in model units, at 0.00005), else, with the "make_face_force" switch,
// by create_edge_curve once more with force_edge_fit_pass raised; vertex
// loops and uses without an edge as below, then finish_face_curvelist.  A
// use whose curve cannot be made keeps its old one (result -1); without an
// old one "Error in generation of face %d edge data\n" (or "... vertex
// loop data\n", "... degenerate edge data\n") goes onto the progress file
// itself and the face is marked.  A face that is marked, now or before,
// is not finished and gives -1; the mark stays.
int make_face_curvelist(GCO_block_struct* block, int face);

// The same at the caller's tolerance: real edge uses by
// create_edge_curve_simple (the corner fit and the forced attempt at that
// tolerance too), the three lines only when `report` is 1 (the mark does
// not depend on it).  With the "mfclt_check" switch, a finished list whose
// (u, v) box reaches beyond the surface's box by more than 1% of a period
// on any side loses every curve, "WARNING: Special mfclt check failure for
// Face gco %d\n" goes onto the progress file, and the result is -1.
int make_face_curvelist_checked(GCO_block_struct* block, int face, double tol, int report);

// Rebuilds every curve of the face in slot `face`: real edges by the
// polyline through their projected samples (fit_edge_polyline_pcurve),
// vertex loops and uses without an edge as below, then
// finish_face_curvelist.  A curve that cannot be made keeps the old one
// (result -1); without an old one "Error in generation of face %d edge
// data\n" (or "... vertex loop data\n", "... degenerate edge data\n") goes
// to the error channel and the face is marked.  An edge use that names no
// EDGE, or an edge whose curve is no curve of the block, fails the same
// way.  0; -1 when a use failed or the face is marked (then not finished),
// or when the slot holds no FACE.
int make_face_curvelist_rebuild(GCO_block_struct* block, int face);

// Drops the ids that marks of failed rebuilds keep for the faces of the
// block (of every block when null), to be given back by a rebuild that
// succeeds: for a block that is freed, so that a new block at its address
// gets none of them.
void forget_face_marks(const GCO_block_struct* block);

// The same for the uses that have no curve yet only ("Error in generation
// of face %d simple edge data\n" for a real edge); curves present stay as
// they are.
int make_face_curvelist_simple(GCO_block_struct* block, int face);

// The straight (u, v) line along the collapsed side of the surface that
// holds the vertex (within 0.001 in each coordinate), counter-clockwise in
// the box: (umin, vmax) -> (umin, vmin) for a collapsed umin side, (umax,
// vmin) -> (umax, vmax) for umax, (umin, vmin) -> (umax, vmin) for vmin and
// (umax, vmax) -> (umin, vmax) for vmax.  0 with the line in *out, or -1
// after "Error in definition of vertex loop for doubly--degenerate
// surface\n", "Error in definition of vertex loop for non-degenerate
// surface\n", "Error in evaluation of surface point\n" or "Error in
// position of vertex on degenerate surface\n" on the error channel (or
// silently for a slot that holds no VERTEX).
int create_vertex_loop_pcurve(GCO_block_struct* block, int surface, int vertex, PCURVE** out);

// The curve of the use without an edge at flat position `use` (position
// `position` of domain `domain`) of the face in slot `face`: the straight
// line from the end of the previous use's curve to the start of the next
// one's, along a collapsed side of a surface closed across it by at most
// about one period in the box's counter-clockwise sense (a lone use takes
// the whole side); when the two already meet the use is taken out of the
// face.  0, or -1 when a neighbour has no curve, the surface has not
// exactly one collapsed direction, or no side fits.
int create_degenerate_edge_pcurve(GCO_block_struct* block, int face, int domain, int position, int use);

// Moves the curves of a face on a surface closed in u or v by whole periods
// so that consecutive curves of each domain join across the seam (turning
// a domain's uses so that its loop starts at a collapsed side where that is
// plain), then moves domains that lie wholly outside the box back by one
// period, up to the first that lies inside.  Always 0.
int finish_face_curvelist(FACE* face, GCO_block_struct* block);
