#pragma once
// The profile of a swept feature as GCO curves: NX profile and guide curves
// read into the block (curves already there reused), put end to end, split
// into closed loops (domains), framed in their plane, moved along the sweep
// direction, and cut down to the loop that bounds a picked region point.
//
// A contour frame is nine reals: origin, first axis, second axis.
// Tolerances given in millimetres are scaled by the millimetres per model
// unit of the read.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// Reads the NX tags into the block from *next_id on, or finds them in it.
// *ids is allocated (gco_malloc, owned by the caller, null for a count of
// 0) with *nids gco ids in tag order.  A dead profile edge is replaced in
// tags[] by its alive successor.  0 when every tag gave a curve; otherwise
// minus the number of tags that gave none.
int rd_profile_curves(GCO_block_struct* block, int* next_id, int ntags, tag_t* tags, int* nids, int** ids);

// Puts a closed contour's curves into end-to-end order (ids reordered in
// place).  0, or -1 when the list is empty or a check stops early.
int order_contour_curves(GCO_block_struct* block, int* ids, int count);

// Splits an ordered list into runs of curves that meet end to end
// (coordinates within 0.01).  *sizes is allocated (gco_malloc, owned by the
// caller) with one count per domain; the result is the number of domains
// (0 for an empty list, *sizes then null).
int split_curve_domains(GCO_block_struct* block, const int* ids, int count, int** sizes);

// The frame of a plane through three points sampled on the curves.  0, or
// the plane construction's failure when three attempts give no plane (the
// frame then untouched).
int contour_plane_from_curves(GCO_block_struct* block, const int* ids, int count, double frame[9]);

// The middle of the curve (normalised parameter 0.5) moved by distance
// along direction, and the vector from the middle to the curve's end.  0,
// or -1 when the curve cannot be evaluated.
int offset_profile_point(GCO_block_struct* block, int id, const double direction[3], double distance, double point[3],
                         double vector[3]);

// out = frame with its origin moved by distance along direction.  0.
int offset_contour_plane(const double frame[9], double distance, const double direction[3], double out[9]);

// The distance between a curve's start (ends[0..2]) and end (ends[3..5]),
// written to *distance and returned.
double curve_end_gap(const double ends[6], double* distance);

// The loop of profile curve pieces around the region point, in the plane
// of the frame: trimmed copies of the curves used, made at *next_id on, in
// *out (gco_malloc, owned by the caller) with *nout ids.  0; -1 (or the
// failed curve transformation's status) leaves the profile curves as they
// were and makes no output list.
int select_region_curves(const double frame[9], const double region_point[3], GCO_block_struct* block, int* next_id,
                         int count, const int* ids, int* nout, int** out);
