#pragma once
// The facets of one B-rep face: the face extracted as a solid of its own
// into a small block, prepared (shared edge strings and grids kept as
// attribute rows) and facetted, at the run's facet tolerance or as the
// fine and the coarse facets of the .gco file's facet section.

#include "gco/model/gco_block.h"

struct face_fsurf;
struct ogl_fsurf;

// The facets of FACE `face_id` of a BREPSOL or OPENSOL of the block into
// `out` (cleared first; its facets owned by face_id).  A run without a
// facet tolerance gets 0.01 mm from here on.  A face record that fails
// writes "Error in creation of OGL facetted definition of face %d" " surface
// block %d\n" (or, with partial facets, "Errors in ..." and "   ...continuing
// with partial facetting performed\n") and adds nothing.  0, or -1 when the
// slot is no FACE or the face cannot be extracted or prepared.
int create_ogl_face_facets(GCO_block_struct* block, int face_id, ogl_fsurf* out);

// The same into `fine`, and into `coarse` on grids thinned to their first,
// middle and last values (lists of 4 values or fewer, and faces whose
// surface became a surface of revolution on the way, keep their grids).
// 0, or -1 when the face cannot be prepared or a record cannot grow.
int create_ogl_face_facet_levels(GCO_block_struct* block, int face_id, ogl_fsurf* fine,
                                 ogl_fsurf* coarse);

// The chord tolerance the drivers run the preparation and the facetting
// at for facets within `tol` of the surface `surface`: `tol` for planes
// and surfaces straight in one direction (tabulated cylinders, surfaces of
// revolution of a straight generator), half of it for the others, whose
// two grid directions both bend.
double face_facet_run_tolerance(GCO_block_struct* block, int surface, double tol);

// Where a triangle of `facets` (made on the grid of `face`) strays farther
// than tol from the surface at its side midpoints or its centre, splits
// the grid intervals there into as many pieces as bring the sag within
// tol (the sag falling with the square of the size).  1 when the grid was
// refined, 0 when every triangle holds, -1 when the lists cannot grow.
int refine_face_grid_for_tolerance(GCO_block_struct* block, face_fsurf* face, const ogl_fsurf* facets,
                                   double tol);

// Thins a grid list for the coarse facets: more than 4 values become the
// first, the one at n / 2 and the last.  The new count.
int thin_coarse_list(double* values, int n);
