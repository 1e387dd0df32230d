#pragma once
// The kernel bodies of the contour of a sweep primitive: a planar sheet of
// one face bounded by the contour's curves, which the kernel then sweeps or
// swings (swept_solids.h).  Method 1 makes the topology whole from lists
// and attaches the curves, points and plane; method 2 scribes the curves
// one after the other onto a minimum body and attaches the plane to the
// face the chain closes.  A vase profile (a rotational sweep's contour
// open against the axis) is first closed by lines to and along the axis.
// The plane's sense puts the outer loop anticlockwise about the face's
// normal.  Every routine returns 0 with the body, or -1 (or the kernel's
// code where said) with nothing it made left in the kernel.  Lengths go
// to the kernel divided by the run's kernel scale.

#include <array>
#include <vector>

#include "gco/model/gco_block.h"

struct CONT_SOL;

// Method 1 for linear sweeps: every domain's curves, in order.
int create_contour_face_body(const CONT_SOL* contour, GCO_block_struct* block, const double frame[9], int* body);
// Method 2 for linear sweeps: a contour of one domain only.  Faults the
// kernel's check finds fail it ("%d CHCKEN Error(s) on prism face , 1st is
// %d\n").
int create_contour_rubber_face(const CONT_SOL* contour, GCO_block_struct* block, const double frame[9], int* body);
// Method 1 for rotational sweeps: an open profile (closure flag 0) closed
// against the axis first.
int create_vase_face_body(const CONT_SOL* contour, const double axis_point[3], const double axis_direction[3],
                          GCO_block_struct* block, const double frame[9], int* body);
// Method 2 for rotational sweeps (one domain): an open profile swung a
// whole turn stays a wire; faults of the check fail it ("vase face has %d
// errors\n").
int create_vase_rubber_face(const CONT_SOL* contour, double span, const double axis_point[3],
                            const double axis_direction[3], GCO_block_struct* block, const double frame[9],
                            int* body);

// The kernel curves of the contour curves and the kernel points of their
// start points.  0 or -1 after "Error in creation of curve id %d for
// contour face\n", "Error in evaluation of vertex for curve id %d for
// contour face\n" or "Error in creation of vertex for curve id %d for
// contour face\n" (what was made is deleted).
int create_contour_ps_curves(int count, const int* ids, GCO_block_struct* block, std::vector<int>& curves,
                             std::vector<int>& points);
// The sheet of one face from lists: `domains` gives the curve count of
// each loop, the curves and points are those of create_contour_ps_curves;
// the plane goes onto the face with the sense (1 along its normal, 0
// against).  With the check option on, a body the check finds faults in
// fails ("Contour face creation - CHCKEN gives error %d\n" or "...
// gives %d errors \n").  The curves and points stay the caller's on
// failure.
int build_contour_face_body(const std::vector<int>& domains, const std::vector<int>& curves,
                            const std::vector<int>& points, const double frame[9], int sense, int* body);
// A minimum body with the curves scribed on: 0, or -1 after "Error in
// creation of contour body\n".
int create_contour_wire(int count, const int* ids, GCO_block_struct* block, int* body);
// Scribes the curves in order onto the body: the last SCRIBE failure code;
// -1 after "Error - contour self intersects\n" (codes 942 and 943).
int scribe_contour_curves(int body, int count, const int* ids, GCO_block_struct* block);
// Closes the open profile on the wire by lines to the axis and along it;
// with `ends`, the profile's last point and the feet of its last and first
// points on the axis, in that order.
int close_vase_profile(int count, const int* ids, const double axis_point[3], const double axis_direction[3],
                       GCO_block_struct* block, int body, std::vector<std::array<double, 3>>* ends = nullptr);

// Kernel curves of contour curves, sense 1 along the curve: a pcurve that
// is an arc (within 0.01 mm) as a circle, otherwise as gco_curve_to_ps.
int contour_curve_to_ps(HEntity_definition* curve, int sense, const char** kind, int* tag);
// For scribing: straight pcurves and conics of a huge radius as lines,
// pcurves that are arcs (within 1e-4 mm) as circles.
int scribe_curve_to_ps(HEntity_definition* curve, int sense, const char** kind, int* tag);
