#pragma once
// The surface check of faces read from the kernel (surf_check): each new
// FACE is facetted, a sample of its facet points is moved onto the exact
// kernel face where it lies off it and stored on the face as "FACET_POINT"
// items (x, y, z, u, v); each edge is discretised, its points moved onto
// the kernel edge and stored as one "FACET_POINT" item of the edge.  The
// facetting tolerance of the run (run_settings.facet.soltol) is fixed here
// at the first face when no option set it.

#include "gco/model/gco_block.h"

struct ogl_fsurf;

// The check of one face (its he_id the kernel face tag): the result of
// surf_check_face_points (0 when the face has no facet points).
int surf_check_face(GCO_block_struct* block, int face);
// The facet points of the face compared and stored: 0, a kernel code left
// by the last projection, or -1 when the attributes cannot be added.
int surf_check_face_points(GCO_block_struct* block, int face, const ogl_fsurf* points);
// The edge (its he_id the kernel edge tag) discretised and moved onto the
// kernel edge: -1 when the curve cannot be discretised, else 0.
int surf_check_edge_points(GCO_block_struct* block, int edge);

// The facetting tolerance of the run, fixed at its first use.
double surf_check_facet_tolerance();
