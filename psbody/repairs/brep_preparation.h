#pragma once
// The GCO-side preparation of a B-rep solid for the kernel body builders:
// swept surfaces with a corner become psurfaces and faces on closed
// surfaces are fitted to their period in the caller's block; then a
// compact copy of the solid with spare slots has its psurface faces split,
// the ranges of its other surfaces and of its edge curves widened to the
// faces and vertices, and its edges divided where their pcurves have
// corners.  The copy is handed back when anything in it was split or
// changed.

#include <vector>

#include "gco/model/gco_block.h"

struct PCURVE;
struct PSURFACE;

// Prepares the BREPSOL or OPENSOL `solid` of the block.  *changed 1 hands
// back the new block in *prepared (the solid in slot 0, num_ents the slots
// in use, n_alloc the slots made, also given in *slot_count: the block
// grows when a split needs more room than was set aside); the caller frees
// it with free_gco_block.  *changed 0 leaves *prepared empty (the caller's
// own faces then are finished in place).  0, or -1 for a face that is not
// valid ("Error: brep face[%d] (%d) is invalid\n"), a failed allocation
// ("Error in prepare brep - insufficient memory to perform split\n"), an
// entity that cannot be copied ("Error in prepare brep - unsupported type
// %d\n") or a failed division of an edge curve.
int prepare_brep(GCO_block_struct* block, int solid, int* changed, GCO_block_struct* prepared, int* slot_count);

// The pieces a psurface falls into along u and v at its interior knots of
// full multiplicity (1 for a direction without; closure counted when a
// direction has none), and those of a pcurve (one more when closed).
void psurface_piece_counts(PSURFACE* psurface, int* nu, int* nv);
void pcurve_piece_count(PCURVE* pcurve, int* count);

// A tabulated cylinder face whose generator is a pcurve with a corner gets
// the psurface of the cylinder in the surface's slot (its piece counts
// given); another one goes through process_closed_face, whose result is
// given.  A surface of revolution with a cornered pcurve profile gets its
// psurface; counts 0.  -1 when the face's surface is not of that type.
int prepare_tcylinder_surface(GCO_block_struct* block, int face, int* nu, int* nv);
int prepare_srevolution_surface(GCO_block_struct* block, int face, int* nu, int* nv);

// Widens the open directions of the face's (non-psurface) surface range to
// the box of the face's (u, v) curves where the box reaches its ends (not
// at a collapsed end).  1 when widened, 0 when not, -1 when the closure,
// the box or the setting fails.
int extend_face_surface_range(GCO_block_struct* block, int face);

// Lengthens the curves of the vertex's edges that stop short of it; a
// pcurve that would bend too much has its end pole moved onto the vertex
// instead.  The result of the last range setting (0 normally).
int extend_edge_curves_to_vertex(GCO_block_struct* block, int vertex);

// -1 when carrying the pcurve on to parameter x outside its range would
// bend it too much (its end polygon's second difference against the
// first), else 0.
int check_pcurve_extension(const PCURVE* pcurve, double x);

