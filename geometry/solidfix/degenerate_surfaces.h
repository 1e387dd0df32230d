#pragma once
// The surfaces of a solid's faces brought into the forms the solid fix and
// the kernel handle best before its vertices and edges are fitted: ruled
// surfaces as psurfaces, psurfaces that are tabulated cylinders or
// surfaces of revolution as those, cylinders, cones, spheres and tori as
// surfaces of revolution; then the planes and directions of the solid's
// surfaces aligned together and plane origins moved to their faces.

#include "gco/model/gco_block.h"

struct PSURFACE;
struct RSURFACE;

// Redefines the surfaces of every face of the BREPSOL or OPENSOL in slot
// `solid` (all shells, in list order) at e = 0.1 x `tolerance` (model
// units), converting each face's surface in the order ruled surface,
// psurface (as a tabulated cylinder, else as a surface of revolution),
// analytic surface: the slot keeps its id and takes the new record and
// type, a face that had (u, v) curves gets them made again, and a face
// whose cylinder, cone or torus became a surface of revolution has the
// surface cut to its range (fix_face_surface_range).  A conversion that
// does not apply or fails leaves the surface as it was and does not count.
// Then the alignment of the solid's planes, surfaces of revolution and
// tabulated cylinders, and centre_plane_origin for every plane face.
// 0 when every alignment step succeeded, otherwise the negated number of
// the steps that failed; -1 for a slot that holds no solid, and -1 after
// "Error in allocation of surface alignment records\n" (error channel)
// when the alignment records cannot be had, the solid then unchanged.
int redefine_solid_surfaces(GCO_block_struct* block, int solid, double tolerance);

// The ruled surface as a psurface within the tolerance: both rails as
// pcurves (generator_to_pcurve_tol), the one of lower degree raised to the
// other's, the first reversed when the direction flag is 1, joined as a
// ruled psurface.  0 with the new record, or -1 (after "Error in
// conversion of ruled surface to psurface %d\n" with the joining's result
// when that fails).
int rsurf_to_psurface_tol(const RSURFACE* rsurface, double tolerance, PSURFACE** psurface);

// Cuts the surface of revolution of the face in slot `face` (a conic or
// string profile) to the face's (u, v) box, its (u, v) curves made first
// when it has none: nothing when the box lies strictly inside 0 < u < 1;
// otherwise the profile's range becomes the box's u range (a string
// profile's curves have their u mapped onto the new range) and, for a conic
// profile, the turn its v range.  0, or -1 for another surface or profile,
// curves that cannot be made or a cut that fails.
int fix_face_surface_range(GCO_block_struct* block, int face);

// Moves the origin of the face's plane to the middle of the face's (u, v)
// box when the box lies off the origin in u or in v (its width below the
// smaller of the sizes of its two ends), its (u, v) curves shifted so that
// they stay where they were on the plane.  A face on another surface, or
// one without curves, is left alone.  Always 0.
int centre_plane_origin(GCO_block_struct* block, int face);
