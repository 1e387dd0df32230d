#pragma once
// The Open CASCADE objects of the kernel's records, shared by the layer's
// *_occt.cpp sources (the only sources that include this header).

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_Pnt2d.hxx>

#include "platform/store/store.h"

// A 3D curve record (a trimmed curve: its basis) as a Geom curve; null for
// an SP curve or no curve.
Handle(Geom_Curve) occt_curve_of(const Store& store, int tag);
// A surface record as a Geom surface; null for no surface.
Handle(Geom_Surface) occt_surface_of(const Store& store, int tag);
// The kernel's (u, v) of a surface as Open CASCADE's, and back.
gp_Pnt2d occt_uv(const Store_object& surface, double u, double v);
gp_Pnt2d kernel_uv(const Store_object& surface, double u, double v);
// A B-curve record of an Open CASCADE B-curve (periodic ones made
// non-periodic).
Store_object occt_bcurve_record(const Handle(Geom_BSplineCurve)& curve);
