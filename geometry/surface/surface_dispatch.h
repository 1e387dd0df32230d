#pragma once
// Surface operations on a surface entity of a block, by the entity type of
// its slot: evaluation with and without derivatives, and the unit normal.

#include "gco/model/gco_block.h"

// Points with first derivatives (nine doubles per (u, v) pair) by the
// member evaluator of the type; its result, or -1 for a slot that holds no
// surface.
int eval_surface_points(GCO_block_struct* block, int id, int count, const double* uv,
                        double* out);
// Points only (three doubles per pair); its result, or -1 for a slot that
// holds no surface.
int eval_gco_surface(GCO_block_struct* block, int id, int count, const double* uv, double* out);

// The unit normal at (u, v), in the direction of dP/du x dP/dv.  Where one
// derivative vanishes on a collapsed side, the normal is formed from that
// derivative at two neighbouring parameter lines.  0, or -1 when no normal
// can be formed.
int eval_surface_normal(GCO_block_struct* block, int id, const double uv[2], double normal[3]);
