#pragma once
// B-rep topology, facetted, analytic, CSG and sketch records: VERTEX, EDGE,
// FACE, BREPSOL (also OPENSOL), FCETSOL, FCETSOL2, CYLINDER, CONE, SPHERE,
// TORUS, CSGSOL, SKETCH, CONSTRAINT and EXPRESSION.
