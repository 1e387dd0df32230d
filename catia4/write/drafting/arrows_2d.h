#pragma once
// The arrows of drafts: an arrow element (type 100) between two 2D points
// already written, in the current view with the current layer, show and
// pick (arrows carry no colour).
#include "catia4/write/drafting/draft_elements.h"

// The two values of a written 2D point, read back from the data stream:
// 0, or -2 when a read fails.
int read_2d_point(int element, double& x, double& y);

// The values of an arrow from its tip to its tail: the tail's x and y,
// the angle of the direction from the tail to the tip in [0, 2 pi), the
// distance and the size.
void arrow_geometry(const double tip[2], const double tail[2], double size, double values[5]);

// An arrow of the terminator code between two 2D points: with `tail_first`
// the first point is the tail and the second the tip, else the first is
// the tip.  0 with `element` the data position of its record, or
// DRAFT_ELEMENT_FAILED.
int write_arrow_element(int first, int second, double size, int terminator, bool tail_first, int& element);
