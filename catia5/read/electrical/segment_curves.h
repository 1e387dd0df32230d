#pragma once
// Bundle segment curves as GCO curves: a NURBS curve of the geometry
// modeller as a PCURVE record of form 'n', its knot vector without the
// outer knots, its poles relative to the first one (the record's origin),
// a periodic curve unrolled, then the interior knot copies it can do
// without within 1e-5 removed.

#include "gco/records/pcurve.h"
#include "platform/caa/geometry/caa_geometry.h"

// The record, or null (no knot vector, or no memory).
PCURVE* elec_nurbs_to_pcurve(const CATNurbsCurve& curve);
