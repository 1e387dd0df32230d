#pragma once
// The coincident vertices of a facet mesh merged over a grid of cells.

// 0 when every coordinate of a and b differs by at most the tolerance,
// else -1.
int points_within_tol(const double a[3], const double b[3], double tolerance);

// map[i] becomes the index of the vertex that stands for vertex i: the
// first vertex of its group, which maps to itself.  Taken in index order,
// each vertex not yet merged takes in the later ones within the
// tolerances.  Two points within the point tolerance
// (per coordinate, points_within_tol) merge; with normals and a normal
// tolerance that is not negative their normals must be within that too.
// The points are sorted into at most 100 cells per axis, none smaller than
// the tolerance, and each point is compared with those of its own cell and
// of the neighbour cells that lie within the tolerance of it, so no pair
// within the tolerance is missed for the size of the mesh.  0 (also for
// count 0), or -1 for a negative count, a missing array or tolerance, or
// when the working lists cannot be allocated ("match_points_and_normals:
// Memory allocation error\n" on the info channel).
int match_points_and_normals(const double* points, const double* normals, int count,
                             double point_tolerance, double normal_tolerance, int* map);
