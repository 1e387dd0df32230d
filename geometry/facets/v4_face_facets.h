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

struct face_fsurf;
struct ogl_edge;

// The directions in which edges a and b (rows of `edges`) run one after
// the other: *dir_b so that b starts where a ends in *dir_a; when that
// fails and b touches a's start instead, *dir_a is turned as well.  0, or
// -1 when the two share no end point.
int match_edge_directions(const ogl_edge* edges, int a, int b, int* dir_a, int* dir_b);

// The treatments of one face, face row `face` of `faces` (its edges rows
// of `edges`, `nedges` of them) into the facet set: 0 when done, -1 on
// failure.  The patch treatments give 1 for a face that is no such patch
// after all (unequal point counts, corners that do not close, a bad facet
// of the four-edge patch, which then takes back what it added): the face
// is one for the grid treatment.
//
// A plane face: one facet of all its loops (none for two boundary points
// or fewer).
int facet_plane_face(GCO_block_struct* block, const face_fsurf* faces, int face, const ogl_edge* edges,
                     int nedges, v4_facet_set* set);
// One loop of two edges: strips between the two edge strings, with rows of
// new points between them when they lie far apart for their spacing.
int facet_two_edge_face(GCO_block_struct* block, const face_fsurf* faces, int face,
                        const ogl_edge* edges, int nedges, v4_facet_set* set);
// One loop of three edges: rows from the third edge to the corner where the
// first two meet.
int facet_three_edge_face(GCO_block_struct* block, const face_fsurf* faces, int face,
                          const ogl_edge* edges, int nedges, v4_facet_set* set);
// One loop of four edges: rows of a blended patch from the first edge to
// the third, every facet checked.
int facet_four_edge_face(GCO_block_struct* block, const face_fsurf* faces, int face,
                         const ogl_edge* edges, int nedges, v4_facet_set* set);

// Facets every face in order, writing the facet count before each into
// `first_facets` (one per face): a plane face by facet_plane_face, a face
// of one loop of two, three or four edges as its patch.  0, or -1 at the
// first face that fails, after "Failure to create facetted definition of
// face %d surface block %d" (the faces after it are not facetted).  Any
// other face (several loops, another edge count, a patch that is none)
// goes by its grid (facet_general_face).
int create_face_facets(GCO_block_struct* block, const face_fsurf* faces, int nfaces,
                       const ogl_edge* edges, int nedges, v4_facet_set* set, int* first_facets);
