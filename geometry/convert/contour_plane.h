#pragma once
// The centre of a primitive's contour on its plane and the flattening of
// the contour's curves into that plane, for the contour of a PRIMSOL and
// for a free list of curve gco ids with a given plane.  A plane is nine
// reals: origin, u vector, v vector; its normal is unit(u x v).
//
// The start point of a curve: a CONIC at normalised parameter 0, a STRING
// its first point, a PCURVE its first pole plus its origin.

struct CONT_DEF;
struct GCO_block_struct;
struct PCURVE;
struct PLANE;
struct STRING;

// The mean of the start points of the curves, projected onto the plane,
// and the largest distance from it to a start point.  0, or -1 when a curve
// is of another type ("Error in curve point calc for type %d\n" on the
// error channel; the centre is then not to be used), when there is no
// curve at all, or when the plane's u and v are parallel.  The contour of
// a PRIMSOL is that of its primitive record with the contour's plane; a
// pyramid's is its list of base curves on its base plane; a primitive
// without a contour gives -1.
int primitive_contour_centre(GCO_block_struct* block, int psol_id, double centre[3],
                             double* largest);
int curve_list_centre(GCO_block_struct* block, int count, const int* curve_ids,
                      const double plane[9], double centre[3], double* largest);
int contour_centre(GCO_block_struct* block, const CONT_DEF* contour, const double plane[9],
                   double centre[3], double* largest);

// Every STRING and PCURVE of the contour moved into the plane; a CONIC
// counts -1 ("Error in projection of conic\n"), another type too ("Error in
// projection of curce type %d\n").  0, or the sum of the failures; -1 when
// the plane's u and v are parallel (nothing changed) or the PRIMSOL has no
// contour.
int primitive_contour_to_plane(GCO_block_struct* block, int psol_id);
int contour_to_plane(GCO_block_struct* block, const CONT_DEF* contour, const double plane[9]);
int curve_list_to_plane(GCO_block_struct* block, int count, const int* curve_ids,
                        const double plane[9]);

// Each point (pole) moved along the plane's normal unit(uvec x vvec) into
// the plane; a pcurve's origin is projected too, its poles stay relative to
// it and its derived data is dropped.  0, or -1 for a degenerate plane.
int project_string_to_plane(STRING* string, const PLANE* plane);
int project_pcurve_to_plane(PCURVE* pcurve, const PLANE* plane);
