#pragma once
// Test-only measure of a face's (u, v) edge curve against its edge, by Open
// CASCADE on converted data: the edge's curve (CONIC, STRING or PCURVE of
// the block) as a Geom_Curve, the face surface as a Geom_Surface
// (occt_surfaces), the (u, v) curve as a Geom2d_BSplineCurve in Open
// CASCADE's parameters of that surface; the (u, v) curve is put on the edge
// curve's parameter (Approx_SameParameter, which moves no point of it) and
// BRepLib_CheckCurveOnSurface gives the largest distance between the edge
// curve and the surface image of the (u, v) curve.

#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>

#include "gco/model/gco_block.h"
#include "tests/support/geometry/occt_surfaces.h"

struct PCURVE;

namespace occt_checks {

// The curve entity (CONIC of form 'a' or 'e', STRING of one section, PCURVE)
// over its own range, trimmed to a pcurve's trim range; null for anything
// else.
Handle(Geom_Curve) to_occt_curve(GCO_block_struct* block, int curve);

// The (u, v) pcurve (origin added) as a curve in Open CASCADE's (U, V) of
// the surface; null when it has no poles.
Handle(Geom2d_BSplineCurve) to_occt_uv_curve(const PCURVE* uv, const occt_surfaces::Occt_surface& surface);

// The largest distance between the edge curve `curve`, run in the use's
// direction (<= 0 against it), and the image on surface `surface` of the
// use's (u, v) curve; -1 when a conversion or the reparametrisation fails.
double curve_on_surface_deviation(GCO_block_struct* block, int surface, int curve, int direction,
                                  const PCURVE* uv);

// The same measure for curves already in Open CASCADE's terms: the edge
// curve c3 over its own range and the (u, v) curve c2 over the same range
// (in the surface's (U, V)); -1 when the reparametrisation fails.
double occt_curve_on_surface_deviation(const Handle(Geom_Curve)& c3, const Handle(Geom2d_Curve)& c2,
                                       const Handle(Geom_Surface)& surface);

}  // namespace occt_checks
