#pragma once
// Vertices of planar faces moved onto all their planes, so that the facets
// of planar faces meet at their corners without slivers or cracks.

#include "gco/model/gco_block.h"

struct ogl_edge;
struct ogl_vertex;

// Measures every vertex against the distinct planes of the faces of its
// edges and moves it (fix_vertex_to_planes) when one lies farther than
// 1.25e-4 mm.  0, or -1 when a vertex lists a negative edge row or a
// plane's normal cannot be formed ("Failure to evaluate plane data for
// vertex %f %f %f\n" " in plane %s %d\n").
int vertex_plane_data(GCO_block_struct* block, const ogl_edge* edges, int nvertices,
                      ogl_vertex* vertices);

// Moves the position onto the planes (unit normals, signed distances of the
// position): near-parallel planes merged to their mid-plane first (a warning
// when they lie more than 5e-4 mm apart), then the one plane projected
// onto, or the corner of two or three solved for.  A singular system
// leaves the position as it is.
// `normals` holds three doubles per plane; both arrays are worked in.
void fix_vertex_to_planes(double position[3], int count, double* distances, double* normals);

// X with n_k . X = d_k for the three planes, by elimination with the
// largest x component as the first pivot: 0, or -1 when singular.
int solve_three_planes(const double normals[3][3], const double distances[3], double x[3]);
