#pragma once
// Linear and rotational sweep primitives (PRIMSOL types 8 and 6) as kernel
// bodies: the contour body of every contour solid swept along the
// direction or swung about the axis by the kernel (method 2, the scribed
// contour, then method 1, the contour made from lists), else the sweep's
// GCO B-rep built by the body builder.  An offset primitive whose psurface
// is a tabulated cylinder or a surface of revolution is made as the linear
// or rotational sweep of its annular or rectangular profile.  Lengths go
// to the kernel divided by the run's kernel scale.

#include <vector>

#include "gco/model/gco_block.h"

struct SREVOLUTION;
struct TCYLINDER;

// One body per contour solid of the sweep in slot `primitive`, in order.
// 0 with the bodies; -1 or the body builder's failure code.  Bodies of a
// failed construction are deleted.
int create_ps_linear_sweep(GCO_block_struct* block, int primitive, std::vector<int>& bodies);
int create_ps_rotational_sweep(GCO_block_struct* block, int primitive, std::vector<int>& bodies);

// The kernel sweep (swing) of one method (1 or 2) over every contour
// solid: 0 with one body each, otherwise the first failure, every body of
// the call deleted.
int sweep_contour_bodies(GCO_block_struct* block, int primitive, int method, std::vector<int>& bodies);
int swing_contour_bodies(GCO_block_struct* block, int primitive, int method, std::vector<int>& bodies);

// The offset primitive in slot `primitive` as a swept kernel body: 0 with
// it, -1 when its psurface is neither a tabulated cylinder nor a surface
// of revolution, its profile does not qualify, or the sweep fails.
int create_offset_swept_solid(GCO_block_struct* block, int primitive, int* body);
// The offset of the tabulated cylinder (surface of revolution) standing
// for the psurface, its normal along the psurface's for sense 1, against
// it for -1: 0, -1 when the surface does not qualify, else the sweep's
// result.
int offset_tcyl_to_linear_sweep(GCO_block_struct* block, int primitive, const TCYLINDER* tcylinder, int sense,
                                int* body);
int offset_srev_to_rotational_sweep(GCO_block_struct* block, int primitive, const SREVOLUTION* srevolution,
                                    int sense, int* body);
