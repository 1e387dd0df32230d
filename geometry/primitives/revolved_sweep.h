#pragma once
// The rotational sweep (vase) primitive as closed B-rep, for the kernel
// body builder when the kernel cannot sweep the contour.
//
// Each contour solid of one domain becomes one chunk of slots: its BREPSOL,
// the surfaces with their faces, the edges, the edge curves (an edge's
// curve lies as many slots after it as the chunk has edges) and the
// vertices.  A span e - s within 0.01 of 2 pi is a full turn, built as two
// half turns of exactly pi from the contour's own position; a span over pi
// is built as two halves from s to the middle angle m and from m to e,
// closed by planar end faces; a span up to pi as one band per curve with
// planar end faces.  With a contours curves (a closed contour) a chunk
// holds:
//   full turn             14 a + 1 slots: 2 a bands, 4 a edges, 2 a vertices
//   over a half turn      17 a + 5 slots: 2 a bands, 2 end faces, 5 a edges,
//                         3 a vertices
//   up to a half turn     10 a + 5 slots: a bands, 2 end faces, 3 a edges,
//                         2 a vertices
// An open contour (closure flag 0 or less) has its free ends tested against
// the axis: an end within 0.25 mm of it (along r) lies on it and is moved
// onto it, an end off it is closed off by a disc (full turn) or by a sector
// and a closing line in the end faces (partial turns).  With f the number
// of ends off the axis:
//   full turn             7 F - 3 slots, F = 2 a + f faces
//   over a half turn      17 (a + f) + 2 slots
//   up to a half turn     10 (a + f) + 5 slots
// A band next to an end on the axis has the edge id 0 where the arc of that
// end would stand.  Every id inside the records is a slot index of the
// result; every slot has a header after the primitive's (layer, realm,
// status, visible), usage 'g' ('n' for a BREPSOL), ids 0 and no relations
// or attributes, but the BREPSOL's he_id: the primitive's plus the index of
// the contour solid for a closed contour, the primitive's for an open one.

struct GCO_block_struct;
struct HEntity_definition;
struct PRSWP;

// The B-rep of the rotational sweep PRIMSOL `primitive` (its contour closed
// so that consecutive curves meet end to start), whose contour curves live
// in `block`, into the empty `out`.  A contour solid of other than one
// domain is skipped.  0 (also with nothing built); -1 when a face or curve
// cannot be made (after the builders' messages), with `out` freed and
// empty.  The ends of an open contour found on the axis are moved onto it
// in the caller's STRING or PCURVE; a CONIC keeps its end and the solid
// takes a PCURVE of it ending on the axis.
int create_revolved_sweep_brep(const HEntity_definition* primitive, GCO_block_struct* block,
                               GCO_block_struct* out);

// (e0, e1): 1 for each of the open contour's end points P_0 and P_a that
// lies off the axis, its distance along r at least 0.25 mm in model units.
void profile_ends_on_axis(const PRSWP* sweep, const double r[3], const double p0[3],
                          const double pa[3], int* e0, int* e1);
