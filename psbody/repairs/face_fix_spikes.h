#pragma once
// Edge spikes taken out of the faces of a GCO B-rep solid before it goes to
// the kernel: a face edge that leaves a vertex and runs back along the edge
// before it (or after it) in the loop, so that the boundary folds onto
// itself over a strip narrower than the tolerance.  The neighbour is cut
// at the spike's tip (or removed when the spike covers it), the spike goes
// to the face across the neighbour, and the neighbour's 3D curve is made to
// end at its new vertices.

#include <vector>

#include "gco/model/gco_block.h"

// The sample points of the face edge at flat index `position`, in the
// face's direction: n parameters t0 + 0.001 D + i (D - 0.002 D) / (n - 1)
// over the edge's range [t0, t0 + D]; n = int(conic_factor x D + 2) for a
// CONIC (at least `conic_minimum`), 5 for a STRING, poles + 3 for a PCURVE,
// 10 otherwise.  0 with three reals a point in `points`, or -1.
int sample_face_edge(GCO_block_struct* block, int face, int position, double conic_factor, int conic_minimum,
                     std::vector<double>& points);

// Removes the spikes of the face one at a time (cycles while their count
// stays below the face's edge total): each edge whose width in `widths`
// (n values, FACE_EDGE_EDGE_WIDTH order) is below 1.001 x tolerance is
// reported ("#AMSG00 Face %d edge %d has edge-edge width value %f") and
// handed to fix_edge_spike, a fixed one with "#AMSG00 Solid %d Face %d Edge
// %d Edge Spike FIXED"; the widths are measured again after each cycle.
// The face's FACE_EDGE_EDGE_WIDTH rows are replaced by one of the last
// widths when some is still below the tolerance ("FACE_EDGE_EDGE_WIDTH
// added to face %d" and a "  width %f located on edge %d edge id %d" line
// for each).  Always 0.
int fix_face_all_edge_edge_width(GCO_block_struct* block, int face, int n, double* widths, double tolerance);

// Removes the spike at flat index `position` of the face along the edge
// before or after it.  A spike whose samples span less than the tolerance
// is deleted as a short edge.  0, also when it lies along neither
// neighbour and nothing changed; -1 when it has no edge or neighbours, or a
// repair fails.
int fix_edge_spike(GCO_block_struct* block, int face, int position, double tolerance);

// The spike S's tip lies inside neighbour B: B is cut at `cut` and ends at
// the tip, the piece between the tip and the corner goes, and S bounds B's
// other face there in its place.  0 or -1.
int cut_neighbour_at_spike(GCO_block_struct* block, int face, int spike, int neighbour, int corner, int tip,
                           const double cut[3], double tolerance);

// The spike S covers neighbour B end to end: B goes, S's tip is joined to
// B's far end, and S takes B's place in B's other face.  0 or -1.
int remove_spike_and_neighbour(GCO_block_struct* block, int face, int spike, int neighbour, int corner,
                               int tip, int far_end);

// Makes the edge's 3D curve run between its two vertices (a CONIC's angles,
// a STRING's two points, a PCURVE's trim range, a closed one cycled to
// start at the start vertex).  0, or -1 for a non-edge, a failed projection,
// a PCURVE vertex more than 0.2 of the knot range off the curve or another
// curve type.
int trim_edge_curve_to_vertices(GCO_block_struct* block, int edge);
