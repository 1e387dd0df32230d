#pragma once
// Curve and surface records: POINT, CONIC, STRING, PCURVE, COMP_CRV, CST,
// PSURFACE, PLANE, TCYLINDER, SREVOLUTION, RSURFACE and the GENERATOR
// sub-record.

#include "gco/records/pcurve.h"
