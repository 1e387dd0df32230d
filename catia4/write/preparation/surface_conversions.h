#pragma once
// The conversions the writer's preparation makes before CATIA V4 sees a
// solid or a surface: every surface kind CATIA V4 does not take directly
// as a psurface, the analytic surface under a face as a surface of
// revolution cut to the face, and a B-rep solid as a facetted solid of at
// most 32767 points and facets, its facetting tolerance raised step by step
// while the result is too large.

#include <functional>

#include "gco/model/gco_block.h"

// Modes of surface_to_psurface_catia.
constexpr int SURFACE_CONVERT_STRICT = 0;    // anything else is deleted with an error
constexpr int SURFACE_CONVERT_TOLERANT = 1;  // anything else is left alone

// The surface in slot `id` as a psurface in place: a tabulated cylinder, a
// surface of revolution and a ruled surface exactly or, with "surfopt", at
// its tolerance; a cylinder, cone, sphere or torus through a surface of
// revolution.  The slot keeps its ids and header, its record is replaced
// and its type becomes PSURFACE.  PSURFACE and PLANE give 0 unchanged; any
// other type 0 in the tolerant mode, and in the strict mode the slot is
// deleted with "Error: surface type %d not supported - gco id %d\n" and -1.
// A failed conversion leaves the slot as it was, writes "Error in <kind>
// conversion - gco id %d\n" and gives -1.
int surface_to_psurface_catia(GCO_block_struct* block, int id, int mode);

// The face's CYLINDER, CONE, SPHERE or TORUS replaced by a surface of
// revolution whose profile is cut to the face, with the face's boundary
// curves in the new parameters.  0 (also for a face on any other surface),
// or the conversion's non-zero result after "Error in %s conversion - gco
// id %d\n" (the kind and the surface's id).
int convert_analytic_face_surface(GCO_block_struct* block, int face);

// What a test may change in an attempt of brep_to_facetted_solid: after
// the estimate, the point and facet counts the size test reads; after the
// facets are built, the counts the topology decision reads and the check's
// result.  Null functions change nothing.
struct Facetting_probe {
  std::function<void(double tol, int* points, int* facets)> estimate;
  std::function<void(double tol, int* points, int* facets, int* topology)> topology;
};

// Maximum tolerance value that stands for none.
constexpr double FACET_NO_MAXIMUM = -1.0;

// The BREPSOL or OPENSOL in slot `solid` as an FCETSOL in the same slot
// (ids, header, relations and attributes kept): every face facetted at
// `tol`, the contour count of the first facet of each face stored negated.
// A result too large (200000 points or 100000 facets estimated, or a
// closed solid over 32767 points or facets failing its topology check) is
// tried again at a coarser tolerance, up to five attempts, as long as the
// tolerance stays below `maxtol` (FACET_NO_MAXIMUM: no retry); each raise is
// announced with "  sol_tol increased to %f\n".  0, or -1 with the slot as
// it was.
int brep_to_facetted_solid(GCO_block_struct* block, int solid, double tol, double maxtol,
                           const Facetting_probe* probe = nullptr);
