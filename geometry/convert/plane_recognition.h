#pragma once
// PLANE records for psurfaces whose poles lie in one plane within a
// distance tolerance.  The psurface is never changed; the new plane is the
// caller's.  Each returns 0 with the plane in *plane, or -1 with *plane
// untouched when the psurface is not planar or is degenerate (a failed
// allocation inside create_plane leaves *plane null with 0).

struct PLANE;
struct PSURFACE;

// A bilinear patch (2 x 2 poles, degrees at most 1) directly; any other
// psurface through psurface_to_plane_general.
int psurface_to_plane(const PSURFACE* surface, PLANE** plane, double tolerance);
// The least-squares plane first, then the plane through three poles.
int psurface_to_plane_general(const PSURFACE* surface, PLANE** plane, double tolerance);
// The least-squares plane of the poles: its normal is the eigenvector of the
// smallest eigenvalue of the poles' scatter matrix; -1 when the poles spread
// more than 2 x tolerance across it, or when they are collinear or
// coincident (two vanishing eigenvalues).
int psurface_to_plane_fit(const PSURFACE* surface, PLANE** plane, double tolerance);

// The eigenvalues (ascending) and unit eigenvectors (rows of vectors) of a
// symmetric 3x3 matrix stored row by row, by Jacobi rotations.
void symmetric3_eigen(const double m[9], double values[3], double vectors[9]);

// The PLANE through p0, p1 and p2: normal unit((p1 - p0) x (p2 - p0)),
// origin p0, u vector unit((p2 - p0) x n) and v vector p2 - p0 as given.
// 0, or -1 for coincident or collinear points (cross products below 1e-8)
// or a failed creation.
int plane_from_three_points(const double p0[3], const double p1[3], const double p2[3],
                            PLANE** plane);
