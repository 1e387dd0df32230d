#pragma once
// The working facet set of a solid sent to CATIA V4 as a facetted solid,
// and the facet primitives every face treatment uses: room for points and
// facets, polygons, triangles with their normals, quadrilaterals as one
// planar facet or two triangles, chord parameters along an edge and the
// geometric check of a new facet.

#include "gco/model/gco_block.h"

// One facet: its unit normal and its loops, each its point count followed
// by that many point indices into the set (a triangle is one loop of 3).
struct v4_facet {
  double normal[3];
  int nloops;
  int* loops;  // owned
};

// Points and facets of the solid being facetted.  `growth` is added to an
// allocation that runs out.
struct v4_facet_set {
  int npoints;
  int nfacets;
  double (*points)[3];  // owned
  v4_facet* facets;     // owned, with their loop lists
  int point_capacity;
  int facet_capacity;
  int growth;
};

// Frees the points, the facets and their loop lists and clears the set.
void free_v4_facet_set(v4_facet_set* set);
// Room for `count` more points (by the growth increment, or the request
// when larger, retrying smaller).  0, or -1 with a memory message.
int grow_point_array(v4_facet_set* set, int count);
// Room for `count` more facets, as for points.  0, or -1 with a memory
// message naming the allocation.
int grow_facet_arrays(v4_facet_set* set, int count);

// Evaluates surface `surface` at `count` (u, v) pairs, appends the points
// and writes their indices; with `grow` 1 or more it first makes room for
// them, else the room must be there.  0, or -1 after a message when the
// surface cannot be evaluated or the points do not fit.
int add_surface_points(GCO_block_struct* block, int surface, int count, const double* uv, int grow,
                       int* indices, v4_facet_set* set);
// Appends a facet of one loop of `count` points, in order for a sign of 1
// or more, else reversed, its normal `normal` times the sign; nothing for
// fewer than 3 points.  0, or -1 when the facet arrays cannot grow.
int add_polygon_facet(const int* indices, int count, const double normal[3], int sign,
                      v4_facet_set* set);
// The unit normal of the points a, b, c times `sign` into the facet; a
// triangle with a side shorter than 1e-7 gets (1, 0, 0) with a warning.
void catia_normal(v4_facet_set* set, int a, int b, int c, int sign, v4_facet* facet);
// Appends the triangle a, b, c (c, b, a for a sign below 1).  0, or -1 when
// the facet arrays cannot grow (nothing added).
int add_triangle_facet(v4_facet_set* set, int a, int b, int c, int sign);
// The quadrilateral p0 p1 p2 p3 as one planar facet, or as two triangles
// over the diagonal p1-p3.  0 or -1 as for the triangle.
int add_quad_facets(v4_facet_set* set, int p0, int p1, int p2, int p3, int sign);
// 0 when facet `index` is plane (1e-5 in an inch model, else 5e-4),
// simple and correctly oriented (its outer loop counter-clockwise about its
// normal, the others clockwise), else -1.
int check_facet_geometry(v4_facet_set* set, int index);
// params[i]: the length of the (u, v) polyline up to point i over its whole
// length (0 at the first point, 1 at the last); a polyline of no length
// gets evenly spaced parameters.
void normalised_chord_params(const double* uv, double* params, int count);
