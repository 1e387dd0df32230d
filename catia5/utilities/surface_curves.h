#pragma once
// Curves in the parameters of GCO surfaces: the straight uv curve between
// two points, a uv curve carried onto its surface as a 3D curve, and the
// test for a NURBS surface whose first and last iso-curves of a direction
// meet (quasi-cyclic).

struct GCO_block_struct;
struct PCURVE;
struct PSURFACE;

// A two-pole degree-1 PCURVE (form 'n', knots 0 and 1) from (u0, v0) to
// (u1, v1), or null.
PCURVE* create_line_pcurve(const double start[2], const double end[2]);

// The uv curve on the surface as a 3D curve within the tolerance: a
// two-point STRING where its points lie on a line, else a cubic PCURVE
// through points and tangents of the curve on the surface, in the uv
// curve's parameter (spans halved until every span's middle lies within
// the tolerance).  *type receives GCO_STRING or GCO_PCURVE and
// *curve the record.  0 with a curve, 1 with none (a curve that evaluates
// to one point), -1 when the surface or the uv curve cannot be evaluated.
int pcurve_to_surface_curve(GCO_block_struct* block, int surface_id, PCURVE* uv, double tolerance, int* type,
                            void** curve);

// Whether a surface of form 'n' closes on itself within the tolerance
// although not flagged closed: *flag 1 when its first and last pole columns
// meet (every row's first and last pole within the tolerance) and uclosed
// is 0, else 2 when its first and last rows meet and vclosed is 0, else 0.
// The work area is not used.  Always 0.
int check_quasi_cyclic_psurface(PSURFACE* surface, double tolerance, int* flag, void* work);
