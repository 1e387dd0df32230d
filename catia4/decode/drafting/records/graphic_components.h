#pragma once
// The small graphics that go with the text of a CATIA V4 dimension: the
// separator between the value line and the dual line, the arc symbol over
// a curvilinear length, the tolerance lines and the fraction bars.  Each
// is derived from the placed text pieces.  0 or a negative code (1994 for
// the separator line).
#include "catia4/decode/drafting/records/extension_lines.h"

int build_separator_line(int element, Line_points& line);
int build_arc_symbol(int element, double& thickness, int& colour, int& plot_type, Line_points& line);
// which: 1 below, 2 above, 3 middle; line: 0 value line, 1 dual line.
int build_tolerance_line(int element, int which, int line, int dual_flag, int selector, double before, double after,
                         double offset, Line_points& out);
// Bar `bar` (from 1), one for each piece of codes 501 to 505.
int build_fraction_bar(int element, int bar, double& thickness, int& colour, Line_points& line);
