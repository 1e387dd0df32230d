#pragma once
// Which loop of a planar contour lies inside which.  Each loop is turned
// into a polygon of points on its curves (CONIC, STRING, PCURVE); the first
// point of every other loop is tested against it by the winding angle of
// the polygon about that point, measured in the plane's u and v directions.

struct GCO_block_struct;
struct PLANE;

// enclosing[k] (nloops entries) becomes the index of the loop that encloses
// loop k, or -1 (a later enclosing loop overwrites an earlier one).  Loop k
// holds curves_per_loop[k] gco ids, taken in turn from curve_ids.  A conic
// arc or ellipse gets points by its angle span against the run's
// millimetres per unit, a parabola or hyperbola 10, a string its points, a
// pcurve its evaluation cache's points (the cache is built when missing).
// A trace of 1 or more writes every step on the debug channel.  Always 0.
int find_loop_containment(int nloops, int* enclosing, const int* curves_per_loop, const int* curve_ids,
                          const PLANE* plane, GCO_block_struct* block, int trace);
