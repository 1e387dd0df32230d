#pragma once
// The linear sweep (prism) primitive as closed B-rep, for the kernel body
// builder when the kernel's own sweep of the contour fails.
//
// Each contour solid becomes one BREPSOL of 10 N + 5 slots, N the count of
// its segments: the contour curves are cut into single-span PCURVE
// segments (a STRING gives one per pair of consecutive points, a PCURVE
// one per knot span), and every segment sweeps one lateral face between
// the start and the end cap.  Numbered from the solid's own slot R (0 for
// the first contour solid, the slot after the previous solid's for the
// next):
//   R                 the BREPSOL, one shell of N + 2 faces
//   R + 1, R + 2      the start-cap PLANE and FACE
//   R + 3, R + 4      the end-cap PLANE and FACE
//   R + 5 + 2k, + 6   the lateral surface (a TCYLINDER when the limits are
//                     distances along the direction, else a ruled PSURFACE
//                     between the limit planes) and FACE of segment k
//   R + 2N + 5 + k    the start-cap EDGE of segment k
//   R + 3N + 5 + k    the end-cap EDGE of segment k
//   R + 4N + 5 + k    the lateral EDGE at the start of segment k
//   R + 5N + 5 + k    the curve of start-cap edge k (PCURVE)
//   R + 6N + 5 + k    the curve of end-cap edge k (PCURVE)
//   R + 7N + 5 + k    the curve of lateral edge k (two-point STRING)
//   R + 8N + 5 + k    the start VERTEX of segment k
//   R + 9N + 5 + k    the end VERTEX of segment k
// Every id inside the records is a slot index of the result; the solid of
// the faces and vertices is R.  "Next" and "previous" segments run within
// one contour domain and wrap round it.  Every slot has a header after the
// primitive's (layer, realm, status, visible), usage 'g' ('n' for the
// BREPSOL), ids 0 and no relations or attributes.
#include <vector>

struct GCO_block_struct;
struct HEntity_definition;
struct PCURVE;
struct PLSWP;

// The B-rep of the linear sweep PRIMSOL `primitive`, whose contour curves
// live in `block`, into the empty `out`.  0 (an empty contour definition
// gives 0 with `out` left empty); -1 after the failing step's messages,
// with `out` freed and empty.
int create_swept_brep(const HEntity_definition* primitive, GCO_block_struct* block,
                      GCO_block_struct* out);

// The single-span segments of `count` contour curves: per STRING one
// degree-1 segment per pair of consecutive points of each section, per
// PCURVE (trimmed to its range first when it is flagged so) one per knot
// span, close knots merged (a rational span fitted by a polynomial one).
// Each segment is a new PCURVE of the span's degree, degree + 1 poles of
// weight 1, knots of degree zeros and degree ones, origin the curve's.
// `per_curve` gets the segment count of each curve.  0; -1 for a curve
// that is neither STRING nor PCURVE ("Error - unsupported curve for split
// contour" and " - type %d\n") or one that cannot be trimmed, with the
// segments made so far freed.
int split_contour_to_segments(int count, const int* curve_ids, GCO_block_struct* block,
                              std::vector<PCURVE*>& segments, std::vector<int>& per_curve);

// Moves `count` points (x, y, z each) along the unit `direction` into the
// plane through `origin` spanned by the two axes.  0; -1 with a message
// when the axes span no plane or the direction runs parallel to it.
int project_onto_limit_plane(double* points, int count, const double direction[3],
                             const double origin[3], const double first_axis[3],
                             const double second_axis[3]);

// The cap edge curve: every pole of the segment moved along the direction
// into the frame's plane (origin, first axis, second axis), weights, knots,
// range and form kept, re-based on its first pole.  0; -1 as
// project_onto_limit_plane or when the record cannot be made.
int project_pcurve_on_plane(const PCURVE* segment, const double frame[9],
                            const double direction[3], PCURVE** out);

// The segment in the (u, v) frame of a cap plane: its poles projected along
// the direction into the plane and written (u, v, 0) by the plane's own
// axes.  0 or -1.
int cap_face_uv_curve(const PCURVE* segment, const double direction[3], const double origin[3],
                      const double first_axis[3], const double second_axis[3], PCURVE** out);
