#pragma once
// Curve and surface records: POINT, CONIC, STRING, PCURVE, COMP_CRV, CST,
// PSURFACE, PLANE, TCYLINDER, SREVOLUTION, RSURFACE and the GENERATOR
// sub-record, with their .gco body writers and readers.

#include "gco/file/curve_bodies.h"
#include "gco/model/gco_block.h"
#include "gco/records/comp_crv_cst.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
