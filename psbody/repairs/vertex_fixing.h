#pragma once
// The vertex fixing that every kernel body builder runs on the GCO solid
// before its topology is made: degenerate end spans trimmed off the edges'
// pcurves, and each vertex brought onto its curves and freed of folds.

#include "gco/model/gco_block.h"

// For every edge that runs with its face (or has one face only): with
// "fix_degen", its pcurve and the pcurves of the edges at its vertices
// trimmed of collapsed end spans (each curve once, its slot's tg_id
// marked -2); each vertex whose first edge it is checked on its curves and
// its fold fixed.  Always 0.
int fix_vertices_for_ps(GCO_block_struct* block, int solid);
