#pragma once
// Sampled measures of a curve's projection on the xy plane, used to tell the
// orientation of parameter-space loops.

struct PCURVE;

// Samples the curve at 3 npoints + 2 parameters (500 when npoints is 167 or
// more), evenly spaced over its range (the extents when trim_flag is 1, else
// the first and the last knot; 0 to npoints - degree or 0 to 1 for a curve
// without knots of form 's' or 'z'), and sums over consecutive samples
// (x, y), (x', y'): mode 1 (y' + y)(x' - x), mode 2 (y' - y)(x' + x).
// Writes the sum and returns 0, or -1 when the evaluation fails.
int sample_curve_points(PCURVE* curve, int mode, double* out);

// Twice the signed area between the curve's projection on the xy plane and
// the x axis, summed over sampled points; the sampling's result (0, or -1
// when the evaluation fails).
int pcurve_signed_area(PCURVE* curve, double* area);
// Twice the signed area between the curve and the u axis (axis 1, as
// pcurve_signed_area) or the v axis (axis 2); -1 for another axis or when
// the evaluation fails.
int pcurve_signed_area_by_axis(PCURVE* curve, int axis, double* area);
