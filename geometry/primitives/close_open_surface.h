#pragma once
// The close primitive of a surface open in both directions: the surface
// face, a base of one or two triangular planes through its corners, and a
// planar side cap for each boundary that is a planar curve.
//
// Boundaries in loop order: 0 the first row, 1 the last pole column, 2 the
// last row, 3 the first pole column (0 and 1 run with their parameter, 2
// and 3 against it).  Each is a planar curve (code 0), a straight line (1)
// or collapsed to a point (2).  With p planar and z collapsed boundaries
// the slots, after the ones in use, are:
//   0                the BREPSOL
//   1, 2             the surface copy (PSURFACE) and its FACE
//   3, 4             the first base PLANE and FACE
//   5, 6             the second base PLANE and FACE (z = 0 only)
//   next 2 p         PLANE and FACE of each side cap, in boundary order
//   next 4 - z       an EDGE per boundary that is not collapsed
//   next p           a chord EDGE per planar boundary
//   next 1           the diagonal EDGE of the two base triangles (z = 0)
//   next (as many)   the curves of these edges, in the same order
//   last 4 - z       a corner VERTEX per boundary that is not collapsed, at
//                    its start
// (4 p + 21 slots with z = 0, 4 p + 14 with z = 1).  The base edge of a
// boundary is its chord when it is planar, the boundary's own edge when it
// is straight.
struct GCO_block_struct;
struct HEntity_definition;
struct PSURFACE;

// The close of the open `surface` as the slots above, after `out`'s slots
// in use.  Its boundaries are moved onto their lines and planes in place
// (nothing is moved when one cannot be classified).  0, or -1 after the
// failing step's messages.
int create_open_surface_close_brep(const HEntity_definition* primitive, PSURFACE* surface,
                                   GCO_block_struct* out);

// The codes of the four boundaries (tolerance 0.001) and, for each planar
// one, its frame: first pole (surface origin added), unit chord direction,
// unit in-plane perpendicular towards the curve.  A collapsed boundary's
// poles are set to its first, a straight one's moved onto its chord, a
// planar one's into its plane.  -1, with the surface untouched, after
// "Error for close surface primitive - non planar boundary\n", or after
// "Error - close surface primitive boundary is a closed loop\n" and "This
// construction is not supported\n" for a boundary whose ends meet while
// its inner poles do not.
int classify_close_boundaries(PSURFACE* surface, int codes[4], double frames[4][9]);

// Whether `count` points (x, y, z each) lie within `tolerance` of the
// plane through the line (origin, unit direction) and the point `farthest`:
// `axis` gets the unit perpendicular of the line towards that point and
// `in_plane` each point's offset along it (0 at the two ends).  1 when they
// do, 0 when one does not, -1 when the point lies within 0.001 of the line
// or the normal cannot be made.  `params` (the points' distances along the
// line) are not read.
int boundary_plane_fit(const double* points, int count, double tolerance, const double origin[3],
                       const double direction[3], const double* params, int farthest,
                       double axis[3], double* in_plane);

// The sense of the surface face (+1 along the surface normal): from the
// poles at the first corner of the first planar boundary (its chord lies
// towards the base); when no boundary is planar, from the surface normal at
// the middle of the parameter box and the side of the surface the base
// lies on.
void close_surface_face_sense(const PSURFACE* surface, const int codes[4], int* sense);
