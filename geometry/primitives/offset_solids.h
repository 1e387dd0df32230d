#pragma once
// The offset primitive (PRIMSOL of type Offset, record POFST) as closed
// B-rep: the slab between the base moved by the first and by the second
// offset distance (offset_surfaces.h), the first distance the smaller.
// Every slot of the result has a header after the primitive's (layer,
// realm, status, visible), usage 'g' ('n' for the BREPSOL in slot 0), ids
// 0 and no relations or attributes; every id inside its records is a slot
// index of the result, and the faces and vertices belong to slot 0.
//
// Psurface base of cu x cv Bezier spans (F faces, then 2 F edges, their
// curves and the vertices):
//   0                    the BREPSOL, one shell of F faces 2, 4, ... 2 F
//   2f + 1, 2f + 2       the PSURFACE and FACE of face f: the patches of the
//                        first offset surface (v span outer, u span inner;
//                        sense -1), those of the second (sense +1), then the
//                        ruled side faces along each open boundary: start
//                        and end row (one per u span), start and end column
//                        (one per v span)
//   2F + 1 + e           edge e: along u of the first surface (corner row
//                        outer), along v (v span outer), the same of the
//                        second surface, then the edges joining the two
//                        surfaces at the boundary corners
//   4F + 1 + e           the curve of edge e (PCURVE, or a two-point STRING
//                        for a joining edge)
//   6F + 1 + k           the vertices: the patch corners of the first
//                        surface (corner row outer), then of the second
// A direction in which the base is closed has no side faces and no last
// corner row (column): its seam is made exact on both offset surfaces.
// Open: 14 (cu cv + cu + cv) + 3 slots; closed in v: 14 (cu + 1) cv + 1;
// closed in u: 14 cu (cv + 1) + 1.
//
// Face base, i the number of its boundary pieces with an edge once its uv
// curves are cut into Bezier pieces (10 i + 5 slots):
//   0             the BREPSOL, one shell of i + 2 faces
//   1, 2          the first offset surface (PSURFACE or PLANE) and its FACE
//                 (sense -1); 3, 4 the second and its FACE (sense +1); the
//                 surfaces carry the he_id of the base face's surface slot,
//                 the faces that of the base face
//   5 + 2n, + 6   the ruled side PSURFACE and FACE of piece n
//   2i + 5 + n    the edge of piece n on the first offset face
//   3i + 5 + n    its edge on the second offset face
//   4i + 5 + n    the edge joining the two faces at the start of piece n
//   e + 3i        the curve of edge slot e
//   8i + 5 + n    the vertex at the start of piece n on the first surface
//   9i + 5 + n    the same on the second surface

struct GCO_block_struct;
struct HEntity_definition;

// The B-rep of the offset PRIMSOL `primitive`, whose base psurface lives in
// `block`, into the empty `out`, for a base closed in v, closed in u (and
// not in v) or open.  0; -1 with `out` empty after:
// - "Error - cannot create offset solid from type %d\n" for a base that is
//   no psurface;
// - "Error - cannot create offset solid from a surface closed in both
//   directions\n" (its side faces would coincide);
// - "Error - offset surface is not made of whole Bezier spans\n";
//   in these cases the caller's block is left as it is;
// - a failed offset surface: its message, then "Surface gco id %d\n" with
//   the base's id, and the base's header gets usage 'n'.
int offset_brep_psurface_vclosed(const HEntity_definition* primitive, GCO_block_struct* block,
                                 GCO_block_struct* out);
int offset_brep_psurface_uclosed(const HEntity_definition* primitive, GCO_block_struct* block,
                                 GCO_block_struct* out);
int offset_brep_psurface_open(const HEntity_definition* primitive, GCO_block_struct* block,
                              GCO_block_struct* out);

// The B-rep of the offset PRIMSOL `primitive` whose base is a FACE of
// `block` on a PSURFACE or a PLANE, into the empty `out`; `tolerance` is
// the one within which the boundary curves are mapped onto the offset
// surfaces.  The boundary uv curves are worked on as copies: their end
// poles snapped onto the surface's parameter box (within 0.0001 of its
// width or height), Bezier spans whose ends lie less than 0.003 apart on
// the surface dropped, and each cut at its full-multiplicity knots.  0; -1
// with `out` empty after:
// - "Error - cannot create offset solid from type %d\n" for a base that is
//   no face, "Error - cannot create offset solid from a face on surface
//   type %d\n" for a face on another surface, "Error - offset face has no
//   boundary edges\n", or the message of a boundary curve that cannot be
//   cut, the whole-span refusal as above (the caller's block left as it
//   is);
// - a failed offset surface: its message, then "Surface gco id %d\n" on the
//   information channel with the face's id, and the face's header gets
//   usage 'n';
// - "Error in creation of offset face solid edge curve\n" for a boundary
//   curve that cannot be mapped onto an offset surface;
// - a failed side surface: "Error in offset face solid curves - non-equal
//   degree\n", "Error in rationalisation of offset face solid curve knot
//   vectors\n", "Error in rationalisation of offset face solid curve pole
//   points\n" or "Error in creation of offset face solid ruled surface
//   definition\n".
int offset_brep_face(const HEntity_definition* primitive, GCO_block_struct* block, double tolerance,
                     GCO_block_struct* out);
