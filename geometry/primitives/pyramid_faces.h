#pragma once
// The faces, surfaces and (u, v) edge curves of a pyramid primitive's
// B-rep: the planar base face and one side face per contour curve, swept
// from the curve to the apex.  The caller makes the solid, the edges, their
// curves and the vertices.
//
// The B-rep list of a pyramid of n contour curves has 7 n + 4 slots: 0 the
// solid, 1 the base plane, 2 the base face, 3 + 2k and 4 + 2k the surface
// and face of contour curve k, 2n + 3 + k the base edge of curve k, 3n + 3
// + k the lateral edge from the start of curve k to the apex; curves and
// vertices after them.  The ids written into the records are these slot
// numbers.  The base plane's frame is the contour frame's x and y, with y
// reversed when the contour runs clockwise about x x y, so that the contour
// runs counter-clockwise about the plane's normal.  The orientation s is +1
// when the apex lies on the positive side of the base plane, else -1.

struct FACE;
struct GCO_block_struct;
struct HEntity_definition;
struct PCURVE;
struct PRMD;
struct STRING;

// The planar base face and its plane in slots 1 and 2, then the side face
// of every contour curve in slots 3 + 2k and 4 + 2k, each with the entity
// type of its record set in the slot's header (headers the caller made).
// The contour curves are read from `block`.  0; -1 when a side face cannot
// be made (the faces made before stay in their slots).
int create_pyramid_brep_faces(const PRMD* pyramid, GCO_block_struct* block, int n, int solid_id,
                              HEntity_definition* slots);

// The base PLANE (coefficients its normal, d, origin, u axis x, v axis y or
// -y as above) and its FACE: one domain of the n base edges in contour
// order, directions 1, face direction -s; each use's (u, v) curve its
// contour curve mapped into the plane's frame (none for a curve that is no
// STRING or PCURVE).  The orientation s is returned.  0; -1 only when a
// record cannot be made.
int create_pyramid_base_face(const PRMD* pyramid, GCO_block_struct* block, int solid_id,
                             int surface_slot, const int* edge_ids, int* orientation,
                             void** surface, FACE** face);

// The side face of one contour curve: a PSURFACE of the curve's degree by
// 1 from the curve (row 0; a STRING gives its first two points) to the
// apex (row 1, the apex once per pole), its origin the curve's first point;
// the FACE on it with the four edge ids, directions 1, 1, 1, -1, face
// direction `orientation`, and (u, v) lines (u0, 0) -> (u1, 0) -> (u1, 1)
// -> (u0, 1) -> (u0, 0), u0 and u1 the first and last u knot.  -1 with
// "Unsupported curve type %d for pyramid\n" on the error channel for a
// curve that is no STRING or PCURVE, -1 when a record cannot be made.
int create_pyramid_faces(const PRMD* pyramid, const HEntity_definition* curve_slot, int solid_id,
                         int surface_slot, const int edge_ids[4], int orientation,
                         void** surface, FACE** face);
