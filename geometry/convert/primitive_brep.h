#pragma once
// Primitive solids and surfaces as B-rep: the closed B-rep of a block
// (parallelepiped) or a pyramid primitive in a new small list of slots for
// the body builder, and the one-face open solid of a surface appended to
// its block.
//
// The block and pyramid lists are new GCO blocks: every slot has a header
// of its type with the primitive's layer, realm, status and visible, usage
// 'g' (the solid in slot 0 'n'), and the primitive slot's he_id and tg_id;
// the ids inside the records are slot numbers of the list.  The caller
// frees the list (free_gco_block), also after a failure, when it holds
// what was made before the failing step.

struct GCO_block_struct;
struct HEntity_definition;

// The B-rep of a block primitive (PRIMSOL type 2) in 45 slots: 0 the
// BREPSOL, 1, 3 .. 11 the six planes, 2, 4 .. 12 their faces, 13 to 24 the
// edges, 25 to 36 their two-point strings, 37 to 44 the vertices at the
// corners O, O + A x, O + B y, O + C z, O + A x + B y, O + B y + C z, O + A
// x + C z, O + A x + B y + C z.  Every face has dirn -1 when the edge
// directions are left-handed ((x x y) . z < 0), else 1.  `out` must be an
// empty block.  0; -1 for a slot that is no block primitive or when a face
// cannot be made.
int block_to_bsolid(const HEntity_definition* primitive, GCO_block_struct* out);

// The B-rep of a pyramid primitive (PRIMSOL type 9) of n base curves (gco
// ids in `block`, STRINGs or PCURVEs in loop order) in 7 n + 4 slots: 0 the
// BREPSOL, 1 and 2 the base plane and face, 2k + 3 and 2k + 4 the side
// surface and face of curve k, then the n base edges, the n lateral edges
// (base vertex k to the apex), the base edge curves (copies of the base
// curves), the lateral edge curves (two-point strings), the apex vertex and
// the n base vertices at the curves' start points.  0; -1 for a slot that
// is no pyramid primitive, a base curve that cannot be evaluated or copied,
// or when the faces cannot be made.
int pyramid_to_bsolid(const HEntity_definition* primitive, GCO_block_struct* block,
                      GCO_block_struct* out);

// The one-face open solid (OPENSOL) of surface `surface_id` over its whole
// parameter box, appended from *next_free on (the block grows when it lacks
// room; *next_free and num_ents advance).  A surface closed in u or v goes
// to create_brep_topology.  Otherwise the sides v = start, u = end, v = end,
// u = start become the boundary curves, a collapsed side (or one shorter
// than 0.001) none; then come the edges, the vertices, the solid and the
// face.  Every new slot takes the surface's he_id and tg_id, the solid
// copies of its attributes and relations, and the surface becomes
// subordinate (usage 'g').  0 with the solid's id in *solid_id; -1 when a
// side or a record cannot be made (the slots made before stay).
int surface_to_brep_solid(GCO_block_struct* block, int surface_id, int* solid_id,
                          int* next_free);
