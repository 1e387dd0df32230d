#pragma once
// The sweep direction of a prism lined up with its contour plane.

// When the direction (unit) lies within 0.999 of the contour plane's
// normal (X axis cross Y axis, either sense) it is turned onto the normal
// and the two limits are scaled by the cosine between them, so that the
// prism keeps its height over the contour plane and its volume; when the
// start limit then exceeds the end limit the limits, and the two limit
// planes (nine doubles each), are exchanged.  A direction farther from the
// normal is left as it is.  0.
int orient_prism_sweep(const double contour_plane[9], double limit_plane1[9], double limit_plane2[9],
                       double direction[3], double limits[2]);
