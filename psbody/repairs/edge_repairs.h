#pragma once
// Edge repairs made before a kernel body is built: collapsed end spans cut
// off pcurves, folded vertices (two edges that run back onto each other)
// opened, and the missing (u, v) data of a face whose curve list could not
// be made generated.

#include "gco/model/gco_block.h"

struct FACE;
struct PCURVE;

// Cuts collapsed first and last spans off a pcurve of form 'n' (at most
// degree passes, each while more than degree + 1 poles are left): the span
// measure below tol removes the second pole from that end and the knot at
// place degree from that end.  1 when poles were removed, 0 when none (or
// another form), -1 for no pcurve.
int trim_degenerate_pcurve_ends(PCURVE* pcurve, double tol);

// Curve A at the parameter and its point projected onto curve B, each with
// its first derivative: the signed cosine of the two tangents (times both
// senses), the gap between the two points and the parameter on B.  0, or -1
// when an evaluation fails or a tangent is too short.
int eval_edge_pair_at_param(GCO_block_struct* block, int curve_a, int curve_b, double t, int sense_a, int sense_b,
                            double point_a[3], double tangent_a[3], double point_b[3], double tangent_b[3],
                            double* cosine, double* gap, double* t_b);

// At a vertex of exactly two edges whose curves fold back onto each other
// in the face, moves the vertex to where they part and trims both curves
// to it.  -1 when the slot is no VERTEX, no use of the face reaches it, an
// edge id is missing or an evaluation fails; 0 when nothing changed; else
// the sum of the two trims' results.
int fix_folded_vertex(GCO_block_struct* block, int face, int vertex);

// The (u, v) curve of an edge curve on a surface, in the direction of the
// use (<= 0 against the curve): 0 with the new curve in *out.
int fit_edge_pcurve_on_surface(GCO_block_struct* block, int surface, int curve, int direction, PCURVE** out);
// The (u, v) data of the use without an edge at position `position` of
// domain `domain` (flat index `entry`) of the face in slot `face_slot`.
// 0 on success.
int make_degenerate_edge_data(GCO_block_struct* block, FACE* face, int face_slot, int domain, int position,
                              int entry);

// Generates the missing (u, v) curves of the face's real edge uses and the
// data of its uses without an edge, then finishes its curve list.  A face
// whose generation fails is marked (face_edge_data_failed); its he_id is
// left as it is.  0, or -1 when some use failed.
int generate_face_edge_data(GCO_block_struct* block, int face);
// Whether the last generation for the face in the block failed (1), a
// failed face is being worked on again (2), or neither (0).
int face_edge_data_failed(const GCO_block_struct* block, int face);
// Forgets every mark of the block (a caller about to free it).
void clear_face_edge_data_marks(const GCO_block_struct* block);
