#pragma once
// The close primitive (PRIMSOL of type Close) as B-rep: the solid that one
// PSURFACE bounds once its open ends are closed by planes, prepared in a
// slot array of its own for the kernel body builder.
//
// A surface closed in one direction (a tube whose two ends are planar
// loops) becomes 25 slots:
//   0        the BREPSOL, one shell of the faces 2, 4, 6, 8
//   1, 2     the first half of the surface (PSURFACE) and its FACE
//   3, 4     the second half and its FACE
//   5, 6     the cap at the start boundary: PLANE and FACE
//   7, 8     the cap at the end boundary: PLANE and FACE
//   9 - 14   EDGEs, edge 9 + k with its curve (PCURVE) in slot 15 + k
//   15 - 20  the edge curves
//   21 - 24  VERTEXes
// A surface open in both directions is closed by planar faces through its
// corners and its planar sides (close_open_surface.h).  Every slot has a
// header after the primitive's (layer, realm, status, visible), usage 'g'
// ('n' for the BREPSOL), ids 0 and no relations or attributes; every id
// inside the records is a slot index of the result.
struct GCO_block_struct;
struct HEntity_definition;
struct PSURFACE;

// The B-rep of the close PRIMSOL `primitive`, whose PSURFACE lives in
// `block`, into the empty `out`.  The surface's ends are snapped shut and
// its boundaries moved into their planes in place.  0; -1 for a primitive
// that is not a close of a PSURFACE, or after the failing step's messages,
// with `out` freed and empty, the surface's usage set to 'n' and "Close
// surface gco id %d reset to normal\n" on the information channel.
int create_close_brep(const HEntity_definition* primitive, GCO_block_struct* block,
                      GCO_block_struct* out);

// The direction in which the surface closes, within 0.1 mm per
// coordinate: 2 when its last row lies on its first (the last row is then
// set equal to the first), else 1 when every row ends on its first pole
// (the last poles are set so), else 0.
void close_surface_closed_direction(PSURFACE* surface, int* code);

// The tube closed in `direction` (1 u, 2 v) as the 25 slots above, after
// `out`'s slots in use.  0, or -1 after the failing step's message.
int create_closed_surface_close_brep(const HEntity_definition* primitive, PSURFACE* surface,
                                     int direction, GCO_block_struct* out);

// The planes of the two end boundaries of a surface closed in `direction`
// (rows for 1, pole columns for 2): each boundary's poles are moved into
// its plane and `frames` gets per end the plane's origin (surface origin
// added) and two unit axes.  Nothing is moved unless both ends are
// planar.  0, or -1 after "Error - close surface primitive boundary is
// degenerate\n" or "... is linear\n" (each followed by "This construction
// is not supported\n") or "Error for close surface primitive - non planar
// boundary\n".
int flatten_close_boundaries(PSURFACE* surface, int direction, double frames[2][9]);

// Two copies of the surface cut in `direction` at the knot nearest the
// middle of its range (at the middle itself when it has fewer than twice
// its degree of poles that way).  0; -1 after "Error - cannot divide
// surface for close primitive\n" with the copies as they stand (null when
// they could not be made).
int split_close_surface(const PSURFACE* surface, int direction, PSURFACE** first,
                        PSURFACE** second);

// A copy of `surface` into slot `surface_slot` and its FACE into the next
// slot: sense `sense`, one loop of the four edges (an id 0 for a collapsed
// side) round its parameter box, with directions 1, 1, -1, -1 and the
// (u, v) lines (u0, v0) -> (u1, v0) -> (u1, v1) -> (u0, v1) -> (u0, v0).
// 0 or -1.
int create_close_surface_face(GCO_block_struct* out, int solid, int surface_slot,
                              const PSURFACE* surface, int sense, const int edges[4]);
