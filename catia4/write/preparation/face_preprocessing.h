#pragma once
// The first two passes of the solid preparation of the CATIA V4 writer.
// The face pre-processing makes every FACE of the block self-consistent:
// full (u, v) curve lists, degenerate and closed boundaries split,
// surfaces trimmed to their faces, rational psurfaces rebuilt or split,
// analytic face surfaces turned into surfaces of revolution, and faces and
// solids that cannot be brought into shape deleted (he_id -1).  The edge
// tolerance pass cleans short edges and thin faces of solids, broken vertex
// edge lists, straight and circular pcurves and surplus knots of NURBS
// pcurves.
//
// Both read the model dimension and the units from the writer state
// (writer_state().model_dimension, writer_state().units), which the write
// leg sets before the preparation.  Messages go to the error channel unless
// stated otherwise.

#include <span>

#include "gco/model/gco_block.h"

struct PSURFACE;

// The tolerances of the two passes, from the model dimension D and the
// units factor U (millimetres per model unit).
struct Preparation_tolerances {
  double base;        // D x 1e-7
  double curve_list;  // base x 0.1
  double srev;        // base x 0.001, or 0.01 x the "surfopt" tolerance
  double edge;        // 0.001 / U
  double straight;    // edge x 0.01
  double arc;         // the "pcurve_to_arc" setting / U
};
Preparation_tolerances preparation_tolerances();

// The face pre-processing over the block (*count is its slot count and is
// brought up to date on return: splits add slots).  Each deleted face or
// solid adds one to *errors, as does each face whose degenerate-boundary
// fix fails ("Error - face %d degenerate boundaries not fixed\n").  The
// result: the sum of the surface results (degenerate-edge splits, psurface
// range rescale, surplus psurface knots) since the last face that reached
// its degenerate-boundary fix, added to that fix's result; non-zero stops
// the write.
int preprocess_faces_catia(GCO_block_struct* block, int* count, int* errors);

// The edge tolerance pass over the first `count` slots; each failure adds
// one to *errors.  Always 0.
int fix_edge_tolerances_catia(GCO_block_struct* block, int count, int* errors);

// A NURBS psurface under the face whose u (or v) range is shorter than 0.01
// but not empty gets knots spanning 0 to the longest control polygon of its
// first, middle and last row (column); a direction whose polygons all have
// length 0 is left alone.  When a direction was rescaled the face's curve
// list is rebuilt at D x 1e-8 and its result returned; otherwise 0.
int rescale_small_psurface_range(GCO_block_struct* block, int face, int surface);
// The same for a surface that several faces share: after a rescale every
// face of `faces` still on the surface has its curve list rebuilt (the
// first failing rebuild's result is returned).
int rescale_small_psurface_range(GCO_block_struct* block, std::span<const int> faces, int surface);

// The face's surface copied into a new slot at the end of the block (its
// layer, usage, ids and attributes kept) and the face moved onto the copy,
// so that a conversion cut to this face leaves the other faces' surface
// alone.  0, or -1 (the face unchanged) when the copy cannot be made.
int give_face_own_surface(GCO_block_struct* block, int face);

// A rational NURBS psurface with a pole weight below 0.66666 is split by
// knot insertion in the middle of each Bezier span (end knots of
// multiplicity equal to the degree, degree above 1) whose inner poles of
// the first or last row (for v: first or last pole of the inner rows) weigh
// less than that; *psurface then names the new record.  0, or -1 when a
// split failed (the splits before it stay; a failure in u cancels the v
// splits).
int split_rational_psurface(PSURFACE** psurface);
