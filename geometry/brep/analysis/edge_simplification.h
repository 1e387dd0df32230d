#pragma once
// Edge-level services of the preparation of B-rep solids for a kernel and
// of the model analysis: the tolerance of an edge and its improvement, the
// simplification of edge pcurves into lines and arcs, and whether a shell
// of a solid points outwards.
#include "gco/model/gco_block.h"

// Whether shell `shell` of the BREPSOL points outwards, by the vote of its
// extreme vertices in x, y and z (the face normal at each, along that
// axis).  0 with *vote +1 (outwards) or -1 (inwards); -1 with *vote 0 when
// the vote is even, the slot is not a closed BREPSOL or the shell index is
// out of range.
int shell_orientation_vote(GCO_block_struct* block, int solid, int shell, int* vote);

// The larger of the edge curve's gaps to the surfaces of its faces, over
// its range between its vertices.  0, or -1 when it cannot be measured.
int get_edge_tolerance(GCO_block_struct* block, int edge, double* tolerance);

// Tightens an edge of two faces: the exact conic of a plane with a surface
// of revolution or a tabulated cylinder in place of its curve, else its
// curve refitted onto both surfaces; then each vertex of two edges moved
// onto both surfaces, any other re-fitted to its edge curves.  0; -1 for an
// edge without two faces; the refit's error.
int improve_edge_tolerance(GCO_block_struct* block, int edge, double tolerance);

// What the edge simplification of a solid did.
struct Edge_simplification_counts {
  int visited = 0;  // edge pcurves looked at
  int lines = 0;
  int arcs = 0;
};

// The edge part of the simplification of one solid: its tolerance rows
// measured again at a tenth of t, its intersecting edges above that
// tolerance improved, then every edge pcurve (each edge once, from its
// first face) that is straight within t replaced by a two-point STRING and
// every one that is a circular arc within t (of radius below 100000 mm) by
// the CONIC, in the same slot.  With `report`, "SIMP : " lines name each
// change.  0, or -1 when the rows could not be measured (nothing
// replaced).
int simplify_solid_edge_curves(GCO_block_struct* block, int solid, double t, bool report,
                               Edge_simplification_counts* counts);

// The edge simplification of every BREPSOL and OPENSOL among the first
// `count` slots at t.  0, or -1 when a solid's rows could not be measured
// (the later solids are then not visited).
int simplify_edge_curves_and_tols(GCO_block_struct* block, int count, double t);
