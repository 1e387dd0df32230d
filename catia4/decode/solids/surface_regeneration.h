#pragma once
// Regeneration of a free-form surface (PSURFACE) as a bicubic B-spline with
// doubled interior knots through a grid of points of the surface it
// replaces, for the surface-based primitives under the "prim_surf" option.
// The grid is spaced by equal arc length along the four boundaries; a
// boundary that collapses to a point takes equal parameter steps.
#include <vector>

#include "gco/model/gco_block.h"

// The boundary distributions of a grid of nu x nv cells: the u values along
// v = vmin (u_lo) and v = vmax (u_hi), nu + 1 each, the v values along
// u = umin (v_lo) and u = umax (v_hi), nv + 1 each, and the four spacings
// (boundary arc length over its cell count; 0 for a collapsed boundary).
// The parameter box is that of the surface.
struct Surface_grid_boundaries {
  std::vector<double> u_lo, u_hi, v_lo, v_hi;
  double s_ulo = 0, s_uhi = 0, s_vlo = 0, s_vhi = 0;
  double umin = 0, umax = 0, vmin = 0, vmax = 0;
};

// The most cells a regeneration grid has along either direction: far more
// than a model's node asks for, and a pole count 2 (n + 1) well inside the
// 16-bit counts of the surface record.
constexpr int kMaxGridCells = 1000;

// Replaces the PSURFACE of slot `slot` by its regeneration through
// (nu + 1) x (nv + 1) grid points (nu and nv raised to at least 3): a
// bicubic of 2 (nv + 1) rows of 2 (nu + 1) poles, parameter range
// [0, nu] x [0, nv], passing through grid point (j, k) at (u, v) = (k, j).
// 0 when the surface was replaced (or kept because the new record could not
// be made); -1 with the surface unchanged when nu or nv is above
// kMaxGridCells ("Error: surface %d kept: grid of %d x %d cells exceeds %d
// x %d\n" on the error channel), the slot holds no PSURFACE, its parameter
// box has no width, or a boundary or the grid cannot be evaluated.
int regenerate_surface(GCO_block_struct& block, int slot, int nu, int nv);

// The boundary distributions of the surface of slot `slot` (a PSURFACE) for
// nu x nv cells.  0, or -1 for no PSURFACE, an empty box or a failed
// evaluation.
int util_redefine_surf(GCO_block_struct& block, int slot, int nu, int nv, Surface_grid_boundaries& b);

// The grid points, row j = 0 .. nv of nu + 1 points (three doubles each),
// row after row: point (j, k) at the crossing of the parameter lines that
// join u_lo[k] to u_hi[k] and v_lo[j] to v_hi[j].  0, or -1 when two such
// lines do not cross or a row cannot be evaluated.
int evaluate_surface_grid(GCO_block_struct& block, int slot, int nu, int nv, const Surface_grid_boundaries& b,
                          std::vector<double>& grid);

// The (2 nv + 2) x (2 nu + 2) poles (x, y, z, weight 1; row after row) of
// the bicubic through the grid, with handles along the unit tangent
// estimates scaled by a third of the spacing.  Always 0.
int grid_to_bicubic_poles(int nu, int nv, const std::vector<double>& grid, const Surface_grid_boundaries& b,
                          std::vector<double>& poles);
