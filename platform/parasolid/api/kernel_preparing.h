#pragma once
// Bodies prepared for the callers: faces and edges that close on
// themselves, and geometry simpler than it was made.  Conventions as in
// kernel_session.h.

// Splits the faces and edges of the solid or sheet body that close on
// themselves.  The layer does not split: the call succeeds (nothing to do)
// when no face lies on a surface closed in a direction (a cylinder, cone,
// sphere, torus, a whole spin) and no edge is a closed ring; otherwise
// KERNEL_SPLIT_NEEDED, the body unchanged.
void SPLTEN(const int* body, int* ifail);

// Simplifies the geometry of the body (option KERNEL_SIMPLIFY_GEOMETRY,
// else KERNEL_NOT_OFFERED): an edge on a B-curve whose control points lie
// on one straight line (within the resolution) gets the line instead, a
// face on a B-surface whose control points lie in one plane gets the plane
// (its normal the way the B-surface's was; faces whose fins carry SP
// curves keep their surface).  The B-curves and B-surfaces that nothing
// uses any more go.  *n_simplified is the number of geometry records
// replaced.
void SIMPEN(const int* body, const int* option, int* n_simplified, int* ifail);
