#pragma once
// The sewing check and repair of the CATIA V4 writer ("sew_check"): a B-rep
// or open solid whose faces do not meet along their shared edges within the
// tolerance is taken apart into one open solid per face and sewn again just
// below the tolerance, the sewn bodies taking the old solid's place in the
// block.

#include <vector>

#include "gco/model/gco_block.h"

// Whether two neighbour edges whose crossings with an edge lie apart
// describe a gap at the vertex: both angles between 0.1 and 3.04 radians,
// inclusive (nearly tangent or nearly opposite edges say nothing).
bool vertex_angles_show_gap(double a1, double a2);

// Results of the checks.
constexpr int SEW_CHECK_CLEAN = 0;
constexpr int SEW_CHECK_GAP = -2;
constexpr int SEW_CHECK_FAILED = -1;
constexpr int SEW_CHECK_NO_MEMORY = 10;

// The sample parameters of an edge curve between its breakpoints, n per
// span, restricted to the range r0 .. r1 when r1 > r0 (see the check).
void edge_check_parameters(const double* breaks, int nbreaks, int per_span, double r0, double r1,
                           std::vector<double>& params);

// Samples curve `curve` over the range (its breakpoints, degree + 1 per
// span of a pcurve's distinct knots, else 10 per span of its extents; an
// empty range, r1 <= r0, takes them all), projects the points onto both
// surfaces and compares: SEW_CHECK_GAP when the squared distance of two
// projections exceeds the squared tolerance, SEW_CHECK_FAILED when the
// evaluation or a projection fails, else SEW_CHECK_CLEAN.
int check_edge_on_faces(GCO_block_struct* block, int curve, int surface1, int surface2, const double range[2],
                        double tol);

// Every edge of two faces of the solid, from its first face: near each
// vertex the crossings of the edge with the neighbour edges of its two
// faces, and along the edge the projections onto the two surfaces.
// SEW_CHECK_CLEAN, SEW_CHECK_GAP, or SEW_CHECK_FAILED for a slot that is no
// solid with a record or a neighbour edge that is not found.
int check_solid_sewing(GCO_block_struct* block, int solid, double tol);

// Checks the solid and, where it finds a gap, sews its faces again at 0.9
// times the tolerance: the sewn bodies are appended to the block and then
// the old solid is deleted with its faces, surfaces, edges and curves
// marked deleted.  A solid that cannot be sewn stays as it was ("Warning -
// solid gco id %d not sewn\n"); when a sewn body cannot be appended none
// is, the old solid stays and the result is -1.  0 when the solid passes or
// was sewn or left alone; -1 on failure.
int sew_solid_catia(GCO_block_struct* block, int solid, double tol);
