#pragma once
// Face repairs made before the faces of a solid become kernel sheets:
// neighbouring faces on one plane merged, psurfaces that pinch to a point
// along an interior knot line (bow ties) trimmed to the half that holds
// their face, a closed psurface trimmed to its face, and the 3D edge curve
// ends at a face's corners moved onto nearby knot lines of full
// multiplicity of its surface.

#include <vector>

#include "gco/model/gco_block.h"

struct PSURFACE;

// The knot lines of full multiplicity of a surface (interior knots that
// occur as often as the degree) with its range ends, per direction, in
// ascending order, and its closure.
struct Knot_lines {
  int uclosed = 0;
  int vclosed = 0;
  std::vector<double> u;
  std::vector<double> v;
};

// The lines of a psurface in u and v, of a surface of revolution or a
// tabulated cylinder in u from its swept pcurve (v its range ends alone);
// another surface has its range ends alone.  0, or -1 for a slot that holds
// no surface.
int surface_full_knot_lines(GCO_block_struct* block, int surface, Knot_lines* lines);

// Double edges, empty domains and faces left without domains taken out of
// the face in slot `id` (and its solid).  0, or -1 when a repair failed.
int repair_solid_topology(GCO_block_struct* block, int id);

// Every face of the solid on a PLANE merged with its neighbours across the
// edges of its outer loop that lie on a plane of the same normal (a
// neighbour of the opposite normal is turned over first).  0, also for
// anything that is no BREPSOL or OPENSOL.
int merge_adjacent_planar_faces(GCO_block_struct* block, int solid);

// The edge's second face absorbed into its first across the edge: the
// outer loops joined, the second face's inner loops added, the edge and the
// second face deleted.  0, or -1 when the edge is no EDGE of two faces, does
// not lie in both outer loops, or memory runs short.
int merge_faces_across_edge(GCO_block_struct* block, int edge);

// Every psurface face of the solid whose surface pinches along a knot line
// outside the face: the surface trimmed there to the face's side.  0.
int trim_bow_tie_surfaces(GCO_block_struct* block, int solid);

// The knot at which a psurface pinches: in u the first interior knot whose
// pole column collapses (within tol) while a later one does not, else in v
// the first interior knot whose pole row collapses together with the rows
// of every later interior knot.  *uflag or *vflag 1 with *knot, else both 0.
void find_bow_tie_knot(const PSURFACE* psurface, double tol, int* uflag, int* vflag, double* knot);

// A face on a psurface closed in u or v: its surface trimmed to the face's
// edges, reported on the info channel.  0.
int trim_closed_face_surface(GCO_block_struct* block, int face);

// The ends of the 3D edge curves at each corner of the face moved onto the
// surface point of the knot lines of full multiplicity next to the corner
// (within tol of the corner's vertex point).  0, or -1 when the knot lines
// or a curve's ends cannot be had or an end cannot be moved.
int snap_face_corners_to_knot_lines(GCO_block_struct* block, int face, double tol);
