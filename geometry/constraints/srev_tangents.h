#pragma once
// Two surfaces of revolution on axes that are not parallel, one with a
// circular-arc generator and the other with a line generator, meeting
// along a circle.

struct SREVOLUTION;

// 5 a torus-like arc surface (the arc's centre off its axis) whose
// generator circle is the cross-section of the straight one (a pipe bend
// on a straight pipe); 6 a sphere-like arc surface in a cylinder or cone on
// a perpendicular or parallel axis; 7 a sphere-like arc surface touching a
// cone on a crossing axis; 0 otherwise.  *p and *q are this surface's and
// the partner's parameter of the shared circle (the arc surface's is 0
// for 7).
int compare_srev_arc_line(const SREVOLUTION* first, const SREVOLUTION* partner, double x, double* p, double* q);
