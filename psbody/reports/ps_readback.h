#pragma once
// Kernel edges and curves read back into GCO entities: an edge becomes an
// EDGE with its curve and VERTEX entities, a kernel curve a STRING, CONIC
// or PCURVE.  Entities are appended to the caller's read-back block at its
// next free slot (*next, advanced by every operation; the block grows as
// needed); entities read before are looked for from the slot `first` on and
// found again instead of being read twice.
//
// Lengths read from the kernel are multiplied by the run's kernel scale;
// the parameters of SP curves are not.  Trace lines go to the read channel
// with the NX reader's read_diags switch.  Every failure is reported and
// gives -1 (a few the kernel's failure code).

#include <vector>

#include "gco/model/gco_block.h"

struct PCURVE;

// The B-spline read tolerance of edges: surf_tol when above 0, else 1e-6.
double ps_bspline_read_tolerance();

int rd_edge_ps(int edge, GCO_block_struct* block, int* next, int first, int* gco_id);
// On entry *point is the edge curve's end; on return the vertex position.
int rd_vert_ps(int vertex, int edge_gco_id, GCO_block_struct* block, int* next, int first, double point[3],
               int* gco_id);
// The curve of the tag by its kernel type, as the entity at *next.
int rd_curve(int curve, GCO_block_struct* block, int* next);
int rd_line(int curve, const double root[3], const double direction[3], GCO_block_struct* block, int* next);
int rd_circle(int curve, const double centre[3], GCO_block_struct* block, int* next);
int rd_ellipse(int curve, const double centre[3], const double major[3], const double minor[3], double major_radius,
               double minor_radius, GCO_block_struct* block, int* next);
int rd_bcurve(int curve, GCO_block_struct* block, int* next);
int rd_spcurve(int curve, GCO_block_struct* block, int* next);
int rd_trcurve(int curve, GCO_block_struct* block, int* next);
// The curve of an edge as a B-spline (OUBSED), through its fins when its
// geometry lies on them, else from its own curve.
int rd_edge_curve_ps(int edge, GCO_block_struct* block, int* next, int first);
int rd_fin_curve_ps(int edge, GCO_block_struct* block, int* next, int first);
int rd_create_curve_ps(int edge, GCO_block_struct* block, int* next, int first);

// Cuts the curve entity to the stretch between the two points (an arc or
// ellipse across its seam, another curve turned when they come the other
// way).  0 or -1.
int trim_intersection_curve(GCO_block_struct* block, int curve, const double start[3], const double end[3],
                            int edge);
// A cubic PCURVE through the points (three values each) within tol, with
// two poles per kept point.  0, or -1 with *out unset.
int fit_cubic_through_points(const double* points, int count, double tol, PCURVE** out);
// The trace line of a read entity.
void log_ps_entity(int gco_id, const char* kind, int tag);

// A periodic B-curve's data unwrapped: the first order - 1 control points
// again at the end, and order - 1 knots more at each end of the n + 1 knots,
// continued by the period.
void unwrap_periodic_bcurve(std::vector<double>& control_points, int dimension, int* n_poles, int order,
                            std::vector<double>& knots);
// Whether a kernel curve's interval differs from the knot range by more
// than 1e-6 of the range at either end (the read curve is then trimmed to
// the interval).
bool ps_interval_trims(const double knot_range[2], const double interval[2]);
