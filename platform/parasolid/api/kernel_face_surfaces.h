#pragma once
// The surfaces of faces as B-surfaces, parameter boxes and the parameters
// of points on surfaces.  Conventions as in kernel_session.h.
//
// OUBSFA and OUBSSU hand back new lists as OUBSPS does (control points row
// after row, u along a row; dimension 4 when rational, the weight last),
// with the property list holding KERNEL_PERIODIC_U and KERNEL_PERIODIC_V
// for the directions in which the B-surface is periodic.  A periodic
// direction of n_u control points has n_u + 1 knots: one period of the
// knot sequence, the first knot at its first place (the control points are
// the n_u distinct ones; the period is the last knot less the first).  An
// open direction has n + order knots.  Before either hands back a
// B-surface it checks it against the surface it stands for at a grid of
// points each way (every point of each within the tolerance of the
// other); one beyond the tolerance is KERNEL_NO_BSPLINE, not a result.

// A face's surface as a B-surface trimmed to the face: over the box its
// boundary spans in the surface's parameters (not the box of its parameter
// curves' control points), within the tolerance (at least the resolution), its normal along the
// face's normal: u and v follow the surface's, and a direction is periodic
// when the face goes all round a periodic direction of its surface (a
// cylinder's side between two circles, a whole sphere or torus).  A face
// on a plane: KERNEL_INVALID_SURFACE (914; its own surface is the one to
// read); a surface the conversion cannot make a B-surface of within the
// tolerance: KERNEL_NO_BSPLINE (993); a face without a surface:
// KERNEL_NO_GEOMETRY; bodies as for ENPBEN.
void OUBSFA(const int* face, const double* tolerance, int* dimension, int* order_u, int* order_v, int* n_u, int* n_v,
            int* control_points, int* u_knots, int* v_knots, int* properties, int* ifail);

// A surface over a parameter box (as PK_SURF_ask_uvbox gives it: u low, v
// low, u high, v high, in the surface's own parameters; rising, inside the
// surface's bounded ranges, else KERNEL_OUTSIDE_RANGE) as an open
// B-surface within the tolerance, u and v the surface's (its normal du x dv
// is the surface's but on a spun surface, whose normal is dv x du).
// KERNEL_NO_BSPLINE as for OUBSFA.
void OUBSSU(const int* surface, const double box[4], const double* tolerance, int* dimension, int* order_u,
            int* order_v, int* n_u, int* n_v, int* control_points, int* u_knots, int* v_knots, int* properties,
            int* ifail);

// The parameters of a point on a surface (within 1e-6 m of it, else
// KERNEL_NOT_ON_GEOMETRY), in the surface's own parameters: uv[0] u, uv[1] v.
void ENPAPS(const int* surface, const double point[3], double uv[2], int* ifail);

// The parameter box of a face on its surface (u low, v low, u high, v
// high, the surface's own parameters): the box its boundary spans, as
// ENPBEN finds it.  Bodies as for
// ENPBEN; a face without a surface: KERNEL_NO_GEOMETRY.
int PK_FACE_find_uvbox(int face, double uvbox[4]);
// The parameter box of a surface, in the same layout: KERNEL_UNBOUNDED
// when a direction of it is unbounded (a plane; a cylinder or cone along
// its axis; a swept surface of an unbounded line).
int PK_SURF_ask_uvbox(int surface, double uvbox[4]);
