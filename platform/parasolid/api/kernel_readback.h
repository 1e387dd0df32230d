#pragma once
// Curves and edges read back as B-curves and as points along them.
// Conventions as in kernel_session.h.  The lists handed out are new real
// lists (control points, dimension values each; knots, n + order values)
// and a new integer list of properties (empty: no B-curve of the kernel is
// periodic).

// The data of a B-curve exactly as it was made (KERNEL_WRONG_CLASS for
// another curve).
void OUBSPC(const int* curve, int* dimension, int* order, int* n_poles, int* control_points, int* knots,
            int* properties, int* ifail);

// The data of an SP curve exactly as it was made, and its surface
// (dimension 2, or 3 with weights; KERNEL_WRONG_CLASS for another curve).
void OUSPCU(const int* curve, int* surface, int* dimension, int* order, int* n_poles, int* control_points,
            int* knots, int* ifail);

// The data of a B-surface exactly as it was made (KERNEL_WRONG_CLASS for
// another surface): control points row after row (u along a row), the u
// and the v knots.
void OUBSPS(const int* surface, int* dimension, int* order_u, int* order_v, int* n_u, int* n_v, int* control_points,
            int* u_knots, int* v_knots, int* properties, int* ifail);

// A trimmed curve: its basis curve, the points at its two ends and their
// parameters on the basis (KERNEL_WRONG_CLASS for another curve).
void OUTRCU(const int* curve, int* basis, double start[3], double end[3], double range[2], int* ifail);

// A 3D curve over its range as a B-curve within the tolerance (at least
// the resolution): lines, circles, ellipses, B-curves and their trimmed
// pieces convert exactly (circles and ellipses rational).  A line's range
// is unbounded: KERNEL_UNBOUNDED; an SP curve or a piece of one:
// KERNEL_NOT_OFFERED.
void OUBSCU(const int* curve, const double* tolerance, int* dimension, int* order, int* n_poles,
            int* control_points, int* knots, int* properties, int* ifail);

// The piece of its curve an edge runs along as a B-curve within the
// tolerance, running the edge's way; option must be 0.  An edge whose
// geometry is on its fins: KERNEL_INVALID_SURFACE; an edge without
// geometry: KERNEL_NO_GEOMETRY; an edge on an SP curve: KERNEL_NOT_OFFERED.
void OUBSED(const int* edge, const double* tolerance, const int* option, int* dimension, int* order, int* n_poles,
            int* control_points, int* knots, int* properties, int* ifail);

// Points along a 3D curve from the point start to the point end (both on
// the curve within 1e-6 m), the ends included: no chord farther than
// chord_tolerance from the curve, no turn between neighbouring points above
// angular_tolerance (radians), no two neighbours farther apart than
// max_step.  On a closed curve (a whole circle or ellipse) the points run
// forwards from start, round through the seam when end lies before it (a
// whole turn when the two are the same); on an open curve an end before
// the start is KERNEL_START_AFTER_END.  *points is a new real list of x, y,
// z per point and *count the number of its values (three per point); more
// than KERNEL_SAMPLE_POINT_LIMIT points: KERNEL_TOO_MANY_POINTS.
void OUCOCU(const int* curve, const double start[3], const double end[3], const double* chord_tolerance,
            const double* angular_tolerance, const double* max_step, int* points, int* count, int* ifail);
