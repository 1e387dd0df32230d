#pragma once
// Surface parameter ranges fitted to the faces that use them: the range
// setters by surface type, and the face-level operations built on them,
// which trim a surface to its face, widen it to the face's edge curves, or
// double a closed psurface across its seam so that a face straddling the
// seam has a continuous range.  The face's (u, v) curves keep naming the
// same surface points through each of them.

#include "gco/model/gco_block.h"

struct FACE;
struct GENERATOR;
struct PSURFACE;
struct RSURFACE;
struct SREVOLUTION;
struct TCYLINDER;

// The range setters of the surface entity `id`: a psurface through the
// psurface trims (trim: knots shifted to start at 0; set: knot values
// kept), a tabulated cylinder, a surface of revolution or a ruled surface
// (u only) through its own setter below; a plane or an analytic surface is
// left as it is (0); any other entity -1.
int trim_gco_surface_u(GCO_block_struct* block, int id, double low, double high);
int trim_gco_surface_v(GCO_block_struct* block, int id, double low, double high);
int set_gco_surface_u_range(GCO_block_struct* block, int id, double low, double high);
int set_gco_surface_v_range(GCO_block_struct* block, int id, double low, double high);

// The generator's range set (set_curve_record_range); the surface's cached
// data is dropped on success.  0 or -1.
int srev_set_u_range(SREVOLUTION* srevolution, double low, double high);
int tcyl_set_u_range(TCYLINDER* tcylinder, double low, double high);
// Both rails set to the same fractions of their ranges: the sum of the two
// results, or -1 when a rail's range cannot be found.
int rsurf_set_u_range(RSURFACE* rsurface, double low, double high);
// The angles become low and high; the cached data is dropped.  0.
int srev_set_v_range(SREVOLUTION* srevolution, double low, double high);
// The bounds become low and high, the directrix's points moving along
// their line so that every (u, v) keeps its point.  -1 with "  Tcyl
// unsupported directrix definition nsegs %d nlocs %d\n" for a directrix
// that is not one two-point string section.
int tcyl_set_v_range(TCYLINDER* tcylinder, double low, double high);
// A conic's angles; a pcurve cut to (low, high) keeping its knot values; a
// string's two points at low and high (normalised) as its new points.  0,
// or -1 for another curve type or a failed cut.
int set_curve_record_range(GENERATOR* generator, double low, double high);

// 1 when the last trim_face_surface trimmed a direction.
int surface_trimmed();

// Trims the face's surface in each direction the face covers less than 90
// per cent of (a closed direction only when the face does not straddle its
// seam; a face one period off is first moved onto the range), keeping its
// parameterisation; a face without boundaries (a whole sphere or torus)
// covers its surface and is left.  0 or -1.
int trim_face_surface(GCO_block_struct* block, int face);
// Widens each open direction of the face's surface by 5e-5 of the face's
// span beyond the face's (u, v) box where the face reaches past it, except
// at a collapsed end.  0 or -1.
int extend_gco_surface_range(GCO_block_struct* block, int face);
// For a face on a closed psurface that crosses the end (or the start) of a
// closed direction while covering less than 90 per cent of it: the surface
// doubled on that side.  0 or -1.
int mark_psurface_closed(GCO_block_struct* block, int face);
// Appends one period to the closed direction (1 u, 2 v) above (side 1) or
// prepends it below (side -1): every row of n poles becomes its n poles and
// its poles 2 to n again, the knots the period higher or lower.  -1 for an
// open direction or a failed allocation (the surface unchanged).
int double_closed_psurface(PSURFACE* psurface, int direction, int side);
// Maps the (u, v) curves of the face from box `from` to box `to` (u min, v
// min, u max, v max) in u (mode 1), v (2) or both (3).  -1 when a mapped
// side of `from` is shorter than 1e-6.
int rescale_face_curves_uv(FACE* face, int mode, const double from[4], const double to[4]);
