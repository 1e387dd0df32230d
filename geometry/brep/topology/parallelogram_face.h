#pragma once
// The PLANE and four-sided FACE of one flat side spanned by two directions
// from a corner, with the face's (u, v) edge curves.  The caller makes the
// edges, their curves and the vertices and puts the two records in slots.

struct FACE;
struct PLANE;

// corner O, unit directions u and v, side lengths l1 along u and l2 along
// v.  The PLANE has coefficients n = u x v (not normalised), d = -(O . n),
// org O, uvec u and vvec the unit in-plane direction perpendicular to u.
// The FACE (solid, surfid, dirn as given) has one domain of the four edges
// in loop order with directions 1, 1, -1, -1 and degree-1 (u, v) curves
// running counter-clockwise round the parallelogram: (0, 0), (l1, 0),
// (l1 + l2 cos, l2 sin), (l2 cos, l2 sin), where cos and sin are those of
// the angle from u to v.  0; -1 with nothing made when u and v are nearly
// parallel (|u x v|^2 below 1e-7: the "  Degenerate plane defined" lines
// on the error channel) or a record cannot be made.
int create_parallelogram_face(const double corner[3], const double u[3], const double v[3],
                              double l1, double l2, int solid, int surfid, const int edges[4],
                              int dirn, PLANE** plane, FACE** face);
