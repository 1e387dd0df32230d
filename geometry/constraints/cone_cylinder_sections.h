#pragma once
// The section of a right circular cylinder or cone, given as a surface of
// revolution of a straight generator, by a plane that cuts it in a closed
// curve: a circle or an ellipse.

struct CONIC;
struct PLANE;
struct SREVOLUTION;

// Recognises the surface (tolerance 5e-5) and cuts it with the plane: a
// full-turn CONIC ('a' when its two radii agree within 1e-5, else 'e' with
// theta 0) centred on the section, its first axis along the plane's
// steepest line and its normal the plane's u x v.  0 with *conic the
// caller's; -1 for another generator, a surface that is no cylinder or
// cone, a degenerate plane frame or a section that is no ellipse
// (parabola, hyperbola).
int recognise_cone_cylinder(const SREVOLUTION* srevolution, const PLANE* plane, CONIC** conic);
