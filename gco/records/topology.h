#pragma once
// B-rep topology, facetted, analytic, CSG and sketch records: VERTEX, EDGE,
// FACE, BREPSOL (also OPENSOL), FCETSOL, FCETSOL2, CYLINDER, CONE, SPHERE,
// TORUS, CSGSOL, SKETCH, CONSTRAINT and EXPRESSION.

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "gco/records/sketch_records.h"
