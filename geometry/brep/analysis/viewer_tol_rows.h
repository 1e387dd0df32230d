#pragma once
// The viewer tolerance check of a B-rep solid: it measures the gaps of the
// solid's edges and vertices, its edge types and lengths, the corner
// angles, sliver widths, spikes, crossings and touching loops of its faces,
// and leaves every measure on the entities as the attribute rows 5001 to
// 5101 of viewer_tolerances.h.  It first clears the rows of an earlier run,
// so it may run any number of times.
#include "gco/model/gco_block.h"

// The check of one BREPSOL or OPENSOL with the sliver width, edge-width
// and minimum-width limits (the edge-width limit above 0 also switches on
// the curve box trees that the crossing test needs).  0, or the (negative)
// sum of the results of the edge, vertex and link steps; the rows are
// written either way.  An edge whose gaps could not be measured gets no
// EDGE_TOL and no FACE_EDGE_TOL row.
int check_viewer_tols(GCO_block_struct* block, int solid, double sliver_width, double edge_width,
                      double min_width);

// Drops the width rows of the face that a sliver row makes moot, and the
// crossing, minimum-width and spike values that only the face's short
// edges make.  Returns 0.
int tidy_face_width_attributes(GCO_block_struct* block, int face, double sliver_width);

// Improves every intersecting edge of the solid whose EDGE_TOL exceeds the
// tolerance (each edge once, from its first face); with the report flag 1
// each improved edge writes "Edge %d tolerance improved from %f" and its
// new tolerance (or "**not obtained**") straight into the progress file.
// 0, or -1 when the id is not a BREPSOL or OPENSOL.
int report_edge_tol_improvement(GCO_block_struct* block, int solid, double tolerance, int report);
