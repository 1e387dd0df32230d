#pragma once
// Geometric comparisons of a tabulated cylinder with a partner tabulated
// cylinder or surface of revolution at a tangent edge: small codes naming
// the configuration found, 0 for no usable relation, with the parameter of
// the touching line or circle on each surface where one is defined.  They
// change nothing.

struct SREVOLUTION;
struct TCYLINDER;

// Two tabulated cylinders by direction and generator: for the same
// direction 1 the same generator and directrix positions, 2 the same
// generator at other positions, 3 related generators (the same conic of
// another extent or moved along its normal, collinear or parallel lines,
// pcurves of another offset), 4 unrelated generators; for opposite
// directions 3 related or identical generators, 4 unrelated ones.  0 for
// generators of different forms or directions that are neither.
int compare_tcyls(const TCYLINDER* first, const TCYLINDER* partner, double x);
