#pragma once
// The curves and surfaces of a B-rep block brought into forms a kernel
// takes well before the block is handed to it: explicit knot vectors,
// straight pcurves as lines, no ruled surfaces, flat bilinear patches as
// planes, exact points where faces collapse, no tiny end patches, surface
// ranges that cover their faces and generator arcs of revolved faces no
// wider than half a turn.  The block may be the model's or a primitive's
// temporary B-rep; face splits append slots to it (it grows).  Slots with
// a negative he_id are left alone by every pass.  Tolerances are in
// millimetres, divided by the run's units.
#include <vector>

struct CONIC;
struct GCO_block_struct;
struct GENERATOR;
struct PCURVE;
struct PSURFACE;
struct RSURFACE;
struct SREVOLUTION;

// prepare_curves_for_ps, prepare_solids_for_ps and
// avoid_small_surface_patches in turn.  0; the first non-zero result of a
// pass after "ERROR : while processing curves for Parasolid\n" (solids,
// faces) on the error channel.
int prepare_entities_for_ps(GCO_block_struct* block);

// For every face of every BREPSOL and OPENSOL: the PCURVE generator of a
// surface of revolution or tabulated cylinder gets explicit knots (form
// 'n', range 0 to its last knot) and its negative weights refined; a
// PCURVE edge curve whose inner poles lie on its chord within 1e-5 mm
// becomes the two-point STRING of its ends, any other gets explicit knots
// and its negative weights refined.  Always 0.
int prepare_curves_for_ps(GCO_block_struct* block);

// For every face of every BREPSOL: a ruled surface becomes a PSURFACE; a
// surface closed in a direction and collapsed at a side gets its vertex
// loops (fix_degenerate_surface_vertex_loops; a failure writes "Error
// checking degenerate surface id %d for vertex loop\n", sets the run's
// error flag and the pass goes on); a flat 2 x 2 PSURFACE (1e-6 mm)
// becomes its PLANE; a face on a surface of revolution whose conic
// generator sweeps more than pi is split at its middle angle, the new faces
// joining their shell after its own faces.  0, or -1 when the surface-check
// data of a split face cannot be shared out.
int prepare_solids_for_ps(GCO_block_struct* block);

// Tolerance 0.001 mm: a face's ruled surface becomes a PSURFACE; a NURBS
// psurface loses its end spans that are small patches ("Surface %s %d has
// been " and "modified to avoid small patches\n" on the info channel, the
// entity-id label and the surface's he_id); a face on a surface of
// revolution has its generator snapped to the axis and its ranges fitted
// to the face, one on a tabulated cylinder its ranges; then every surface
// of revolution has its generator ends snapped.  Always 0.
int avoid_small_surface_patches(GCO_block_struct* block);

// process_split_face of the face at `parameter` in `direction` (1 u, 2 v):
// when the split succeeds the ids of the new faces in `ids` and their count
// in *new_count (else nothing and 0).  The split's result.
int get_int_list_copy(GCO_block_struct* block, int face, int direction, double parameter,
                      int* new_count, std::vector<int>& ids);

// A rational PCURVE with a negative weight gets one knot at the middle of
// every span between its distinct knots.  0 (also when nothing is to do);
// -1 with the curve unchanged when an insertion fails.
int refine_negative_weight_pcurve(PCURVE* pcurve);

// The ruled surface between its rails as a PSURFACE: the rails as pcurves
// (the second first), the first reversed when the direction flag is 1,
// joined by ruled_psurface_from_pcurves.  0, or -1 (after "Error in
// conversion of ruled surface to psurface %d\n" with the joining's result
// when that fails).
int rsurface_to_psurface(const RSURFACE* rsurface, PSURFACE** psurface);

// A rail as a PCURVE: a CONIC by arc_to_rational_pcurve, a STRING by
// string_to_pcurve, a PCURVE copied with explicit knots (form 'n',
// untrimmed, range its knots, flags cleared).  0, or -1 for another type.
int rsurface_rail_to_pcurve(const GENERATOR* rail, PCURVE** pcurve);

// An arc or ellipse of at most 3.14 rad as one rational cubic over its
// angles: the ends, inner poles 2 r sin(phi) / (1 + 2 cos(phi)) along the
// end tangents (phi half the sweep; the semi-axes for an ellipse), inner
// weights (1 + 2 cos(phi)) / 3: the raised rational quadratic, exact on
// the conic.  Wider arcs, parabolas and hyperbolas by conic_to_pcurve.  0
// or -1.
int arc_to_rational_pcurve(const CONIC* conic, PCURVE** pcurve);

// The vertex loops of a face on a surface closed in a direction and
// collapsed at a side: its (u, v) curves made when it has none (and freed
// again after), its edges split at the collapsed points (surfaces of
// revolution of a conic, spheres, psurfaces), its curve list finished and
// the collapsed u side (v closed) or v side (u closed) given its vertex
// loop.  The result of the last step taken; 0 when nothing is to do.
int fix_degenerate_surface_vertex_loops(GCO_block_struct* block, int face, int uclosed,
                                        int vclosed, int udegen, int vdegen);

// Cuts each end span of the NURBS psurface, rows first, then columns, that
// is a small patch: its boundary poles within the tolerance (scaled by the
// span's share of the two end spans) of the next row's, the surface within
// the tolerance of the end's start point over that span at every distinct
// knot across, and the surface not collapsed as a whole.
void trim_small_end_patches(PSURFACE* psurface, double tolerance);

// The ends of the generator of the face's surface of revolution that lie
// within the tolerance of the axis moved onto it; when neither was and the
// generator's chord crosses the axis inside, the profile range set to the
// face's u range.  0, or -1 when the generator cannot be evaluated.
int snap_srev_generator_to_axis(GCO_block_struct* block, int face, double tolerance);

// The generator's ends (a STRING's first and last points, an untrimmed
// PCURVE's first and last poles) within the tolerance of the axis moved
// exactly onto it.  0, or -1 after "Error in evaluation of srev generator
// curve\n".
int snap_srev_generator_ends(SREVOLUTION* srevolution, double tolerance);

// The surface's ranges widened to cover the face's (u, v) box with a margin
// of 5e-5 of its size (within one period where the surface is closed).  1
// when a range changed, 0 when none did, -1 when the face has no (u, v)
// box or a range cannot be set.
int fit_srev_range_to_face(GCO_block_struct* block, int face);
int fit_tcyl_range_to_face(GCO_block_struct* block, int face);
