#pragma once
// The records of the facetting.  A facet surface (ogl_fsurf) holds points
// with their surface parameters and facets of point loops; the same record
// serves a solid's facetting as the shared point pool that every edge
// string indexes.  The work records of one solid being facetted: one
// face_fsurf per face (its bounds and the parameter lists of its grid), one
// ogl_edge per edge (the point string both faces share, with its (u, v) on
// each face) and one ogl_vertex per vertex.
//
// Every array is allocated through the model's allocation helper
// (gco_alloc.h).

#include "gco/records/facet_surfaces.h"

// Clears the record: counts, capacities and growth 0, no arrays (the box is
// left as it was).  Nothing is freed.
void init_ogl_facets(ogl_fsurf* record);
// Stores the owner id in every facet of the record: 0.
int set_ogl_facet_owner(ogl_fsurf* record, int owner);
// Frees every facet's loops and vertex normals, then the facet, point and
// (u, v) arrays, nulls the three pointers and clears both counts and both
// capacities.
void free_ogl_facets(ogl_fsurf* record);

// Allocates the point array (x, y, z) and the facet array of a points
// buffer, records both capacities and the growth step and sets both counts
// to 0.  When an allocation fails, "Failure to allocate memory for points
// array\n" and "Continuing with reduced points allocation" go to the error
// channel and it tries once more with 80 per cent of both capacities; when
// that fails too, "Memory unavailable for reduced number - terminating\n"
// and -1 (no arrays left).  0 on success.
int alloc_points_array(ogl_fsurf* buffer, int point_capacity, int facet_capacity, int growth);

// One face of the solid, in face-list order.
struct face_fsurf {
  int surfid;      // gco id of the face's surface
  int surftype;    // its entity type
  int sense;       // the face's dirn; negative when reversed
  int nbounds;     // loops
  int* nedges;     // owned, edge uses per loop
  int* edges;      // owned, two per use: every use's edge id, then their edge rows
  int nuvals;      // values of the u list; 0 while no distribution is made
  int nvvals;
  double* uvals;   // owned
  double* vvals;   // owned
};

// One edge of the solid, in gco id order.
struct ogl_edge {
  int curvid;        // gco id of the edge's curve
  int npoints;       // points of the string
  int npoints2;      // the second point count, set with the string
  double* params;    // owned, the curve parameter of each point, 0 to 1
  int vertex[2];     // start and end: vertex rows, or vertex gco ids after a load
  int place[2];      // the edge's position in the first and second face's uses
  int face[2];       // face gco ids; -1 where the edge has no second face
  int face_row[2];   // the rows of the two faces in the face_fsurf array
  double end_data[10];  // uv-curve range on face 1 (start, end) and on face
                        // 2, each in the edge's direction on that face; then
                        // the string's first and last point
  int* point_ids;    // owned, the index of each point in the point pool
  double* uv;        // owned, (u, v) of every point on face 1, then on face 2
  int adjusted;      // the point count shared with its opposite edges; 0 while not set
};

// One vertex of the solid, in gco id order.
struct ogl_vertex {
  int id;            // gco id; the point-pool index once the points are mapped
  double pos[3];
  int nedges;
  int* edges;        // owned, the ogl_edge row of each edge at the vertex
  int* ends;         // owned, 0 where the vertex starts that edge, 1 where it ends it
};

// Frees every edge's parameters, point ids and (u, v) pairs, every face's
// loop counts, edge list and u and v lists (also those a failed
// distribution left behind a u count of 0); then both arrays.  Null arrays
// are skipped.
void free_ogl_face_data(face_fsurf* faces, ogl_edge* edges, int nfaces, int nedges);
// Frees the vertex rows' edge lists and the array.
void free_ogl_vertices(ogl_vertex* vertices, int nvertices);

// The working records of one solid's facetting (the point pool, the face,
// edge and vertex records and the map of the solid's face slots), freed
// together when the holder goes.
struct Ogl_facet_work {
  int* map = nullptr;
  ogl_edge* edges = nullptr;
  ogl_vertex* vertices = nullptr;
  face_fsurf* faces = nullptr;
  int nfaces = 0, nedges = 0, nvertices = 0;
  ogl_fsurf pool{};
  Ogl_facet_work() { init_ogl_facets(&pool); }
  Ogl_facet_work(const Ogl_facet_work&) = delete;
  Ogl_facet_work& operator=(const Ogl_facet_work&) = delete;
  ~Ogl_facet_work();
};

