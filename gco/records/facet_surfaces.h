#pragma once
// Facet surfaces: the rendering form of a face, a free surface, a pipe or a
// facetted solid that the .gco file carries in its facet section after the
// last slot.  A facet surface (ogl_fsurf) holds points with their surface
// parameters and facets of point loops.  Its arrays are allocated through
// the model's allocation helper (gco_alloc.h).

// One facet: loops of indices into its record's points, the first loop the
// outer one.
struct ogl_facet {
  double normal[3];
  int nloops;
  int* loops;               // owned: per loop its count n, then n point indices
  int owner;                // gco id of the B-rep face; 0 for a facetted solid
  double* vertex_normals;   // owned, three doubles per loop index, or null
};

struct ogl_fsurf {
  int npoints;              // points in use
  int nfacets;              // facets in use
  double* points;           // owned, x, y, z per point
  double* uv;               // owned, u, v per point (null for a point pool)
  ogl_facet* facets;        // owned
  int point_capacity;
  int facet_capacity;
  int growth;               // the step by which the arrays grow
  double box_min[3];
  double box_max[3];
};

// The most points a facet surface of the facet section can index: its
// point indices are 16-bit values.
constexpr int OGL_MAX_SECTION_POINTS = 32767;
