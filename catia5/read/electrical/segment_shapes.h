#pragma once
// The shape of a bundle segment read from its features: the points and
// planes of its ends, and its electrical curve copied edge by edge into the
// GCO block as PCURVE entities.
#include <cstdio>

#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "platform/caa/core/caa_base.h"
#include "platform/caa/geometry/caa_geometry.h"

// The coordinates of a feature whose result is a single point: 1, else 0
// (the point left as it was).
int elec_point_coordinates(const CATBaseUnknown_var& object, double point[3]);
// The axes of a feature whose result is a single planar face: rows of the
// matrix the plane's first and second direction and its normal (rows 2 and
// 3 negated at the point index 1), the position its origin: 1, else 0 (both
// left as they were).
int elec_plane_axes(const CATBaseUnknown_var& element, int index, double matrix[9], double position[3]);
// A PCURVE record of the curve: a NURBS curve as it is, any other fitted
// within 1e-5 over the limits (limits that do not rise: the curve's own) in
// the factory first.  Null with the error code 3 when the fit gives no
// curve, 1 when a modeller error is raised.
PCURVE* elec_curve_to_pcurve(std::FILE* log, CATCurve* curve, CATGeoFactory* factory, GCO_block_struct* block,
                             int& error, const CATCrvLimits& limits = CATCrvLimits());
// Adds a PCURVE entity to the block for every edge of the feature's result
// when that result is one wire.  The result is the last record made (the
// block's own, not to be freed), or null when no edge gave one.
PCURVE* elec_segment_curve_to_gco(std::FILE* log, const CATBaseUnknown_var& curve, GCO_block_struct* block);
