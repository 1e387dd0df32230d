#pragma once
// The face checks of the CATIA V4 writer, the last preparation that works
// face by face: every face's surface brought into the one form the face
// element takes (a psurface of Bezier patches, or a plane) with parameters
// of sensible size, small patches collapsed, flat bilinear psurfaces made
// planes, every (u, v) boundary curve rebuilt in patch coordinates
// (patch_edge_curves.h), and edges too small to keep deleted (or, when
// their face is a sliver, the face removed).
//
// The messages of the pass go straight into the progress file.

#include <vector>

#include "gco/model/gco_block.h"

struct FACE;
struct PSURFACE;

// The conversion of a face's surface into a psurface or plane (its slot
// keeps its gco id): 0, or -1 when it fails.  Mode 0 is strict.
using Face_surface_conversion = int (*)(GCO_block_struct* block, int surface, int mode);

struct Face_check_context {
  // The model dimension D; 0 takes the writer's.
  double model_dimension = 0;
  // The surface conversion; null accepts psurfaces and planes and fails
  // every other surface.
  Face_surface_conversion convert = nullptr;
};

// Every live FACE in gco id order; each face deleted counts one error in
// *errors.  0, or -1 when a surface cannot be brought into Bezier patches
// or a face's surface is neither psurface nor plane after conversion (the
// pass stops there).  Every face of a live OPENSOL ends with usage 'g'.
int check_faces_catia(GCO_block_struct* block, int* errors, const Face_check_context& context = {});

// Collapses the u and v spans of a psurface in Bezier form whose poles all
// lie within `tolerance` of the span's first pole into their neighbours,
// and moves the face's boundary curves with the knots.
void remove_small_patches(PSURFACE* psurface, FACE* face, double tolerance);

// The control-polygon lengths of the psurface along u and v, and the u and
// v tables scaled by the least power of ten (1 to 1e10) that brings polygon
// length / (scale x table span) to 10 or below, the face's curves mapped
// with them.  0, or -1 when a table spans less than 1e-6.
int scale_psurface_parameters(PSURFACE* psurface, FACE* face, int u_count, double* u_values, int v_count,
                              double* v_values, double* u_length, double* v_length);

// The control-polygon lengths alone (the first step of the scaling).
void psurface_polygon_lengths(const PSURFACE* psurface, double* u_length, double* v_length);

// The patch tables of a B-spline psurface (form 's': ncols - degree + 1
// entries 0, 1, 2 ... as values and coordinates) or a Bezier one (form 'z':
// 0 and 1).
void get_psurface_patch_params(const PSURFACE* psurface, std::vector<double>& u_values,
                               std::vector<double>& u_coords, std::vector<double>& v_values,
                               std::vector<double>& v_coords);

// -1 when the EDGE's curve, sampled at five points of its range, stays
// within `tolerance` (first to last and each step), 0 otherwise (also for
// an id of 0 or below, or a curve that cannot be evaluated).
int edge_is_small(GCO_block_struct* block, int edge, double tolerance);
