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

// Two tabulated cylinders that share a boundary ruling or touch: with
// parallel directions 4 an end of one generator on the ruling through an
// end of the other (the two end parameters), 5 a line generator touching
// an arc generator (the arc's angle and the line's parameter); with
// crossing directions, one of them flat (a line generator) and the other's
// direction in its plane, 6 when this surface is the curved one and 7 when
// it is the flat one, the curved generator's end in the plane giving its
// parameter.  Parameters in the order this, partner; 0 otherwise.
int compare_tcyls_crossing(const TCYLINDER* first, const TCYLINDER* partner, double x, double* first_param,
                           double* partner_param);

// 5 when the ruling of this surface at generator parameter `first_value`
// lies within x on the ruling of the parallel partner at `partner_value`;
// 0 otherwise.
int compare_tcyl_rulings(const TCYLINDER* first, const TCYLINDER* partner, double x, double first_value,
                         double partner_value);

// A tabulated cylinder against a surface of revolution, 0 to 7: 1 the same
// circular cylinder; 2 a circular cylinder on the axis meeting the surface
// along a parallel circle; 3 a cylinder of revolution touched along a
// ruling; 4 a flat tabulated cylinder through a ruling of a cylinder of
// revolution; 5 a sphere in a circular cylinder or a flat tabulated
// cylinder along a parallel circle; 6 a flat tabulated cylinder touching a
// cylinder of revolution at another angle; 7 a circular cylinder meeting a
// torus along a circle.  The parameters of the touching line or circle on
// each surface are written where the code defines them.
int compare_tcyl_srev(const TCYLINDER* tcyl, const SREVOLUTION* srev, double x, double* tcyl_param,
                      double* srev_param);
// Its parts: a line generator on either side.
int compare_tcyl_srev_line(const TCYLINDER* tcyl, const SREVOLUTION* srev, double x, double* tcyl_param,
                           double* srev_param);
// An arc generator of the tabulated cylinder against a curved generator.
int compare_tcyl_arc_srev(const TCYLINDER* tcyl, const SREVOLUTION* srev, double x, double* tcyl_param,
                          double* srev_param);
// A flat tabulated cylinder touching an arc-generator surface along a
// parallel circle: 5 with the circle's generator parameter.
int compare_planar_tcyl_arc_srev(const TCYLINDER* tcyl, const SREVOLUTION* srev, double x, double* srev_param);
// A flat tabulated cylinder against a cylinder of revolution at the
// distance of its radius: 4 through one of its rulings, 6 at another angle.
int compare_planar_tcyl_cylinder(const TCYLINDER* tcyl, const SREVOLUTION* srev, double x, double* tcyl_param,
                                 double* srev_param);
