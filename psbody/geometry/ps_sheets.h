#pragma once
// Kernel surfaces of psurfaces and analytic surfaces, and sheet bodies made
// from them: a psurface of one Bezier patch becomes a sheet at once; any
// other psurface is cut into patches at its knots of full multiplicity and
// the patches are assembled with their edges and vertices through CRTOBY
// (with the shapes of surfaces closed in v, closed in u, or collapsed along
// their first u side), closed by a rubber face that is pierced afterwards.
//
// Lengths go to the kernel divided by the run's kernel scale.  A failure is
// reported on the error channel and gives -1 (the analytic body: the
// kernel's failure code), the body tag -1.

#include <vector>

#include "gco/model/gco_block.h"

struct CONE;
struct CYLINDER;
struct PSURFACE;
struct TORUS;

// The result of a patch grid that is one patch made into a sheet at once:
// the sheet body as the only patch tag and this value as the only edge.
constexpr int PS_SHEET_MADE_DIRECTLY = 15101;

// A psurface as a kernel B-surface.  0 or -1.
int psurface_to_ps(const PSURFACE* psurface, int* tag);
// A sheet body of one face on the surface.  0 or -1.
int psurface_to_ps_sheet(int surface, int* body);

// The sheet body of the PSURFACE entity `id`.  0 with its tag, or -1 with
// the tag -1.
int create_ps_sheet_patches(GCO_block_struct* block, int id, int* body);
int create_ps_sheet_vclosed(GCO_block_struct* block, int id, int* body);
int create_ps_sheet_uclosed(GCO_block_struct* block, int id, int* body);
// The side that collapses to a point: 1 u = start, 2 u = end, 3 v = start,
// 4 v = end (the surface is then rearranged so that it is its u = start
// side, its normal kept).
int create_ps_sheet_degenerate(GCO_block_struct* block, int id, int side, int uclosed, int vclosed, int* body);

// The patch grid of the psurface: B patches along u, A along v; the patch
// surfaces row by row, the edge curves (the curves along u at constant v
// row by row, then those along v at constant u row by row) and the vertex
// points row by row, a closed direction having one row or column fewer of
// them.  A single patch made into a sheet at once gives B = A = 1, the
// sheet as the only patch, PS_SHEET_MADE_DIRECTLY as the only edge and no
// vertex.  A grid curve that collapses to a point (along a collapsed side
// of a patch) is not made: its tag is 0 and, when collapsed is given, its
// entry there 1.  0 or -1.
int create_psurface_patches_ps(PSURFACE* psurface, int uclosed, int vclosed, int* B, int* A,
                               std::vector<int>* patches, std::vector<int>* edges, std::vector<int>* vertices,
                               std::vector<char>* collapsed = nullptr);

// A sheet body of the CYLINDER, CONE, SPHERE or TORUS entity `id`: 0, -1
// for another type (no message), or the kernel's failure code.
int analytic_surface_to_ps_body(GCO_block_struct* block, int id, int* body);
// The kernel surfaces of the analytic records.  0 or -1.
int cylinder_to_ps(const CYLINDER* cylinder, int* tag);
int cone_to_ps(const CONE* cone, int* tag);
int sphere_to_ps(const CYLINDER* sphere, int* tag);
int torus_to_ps(const TORUS* torus, int* tag);
