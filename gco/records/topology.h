#pragma once
// B-rep topology, facetted, analytic, CSG and sketch records: VERTEX, EDGE,
// FACE, BREPSOL (also OPENSOL), FCETSOL, FCETSOL2, CYLINDER, CONE, SPHERE,
// TORUS, CSGSOL, SKETCH, CONSTRAINT and EXPRESSION.

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "gco/records/sketch_records.h"

// Whether a record of the family holds what its .gco body reader needs (the
// .gco writer drops a slot whose record would not load back): an edge of at
// most two faces, facet loops and face groups within their counts, analytic
// axes that can be made orthonormal, constraint geometries all present.
bool topology_record_loadable(int type, const void* record);
