#pragma once
// The edges of the layer's edge features as their references name them,
// and (for tests and sample parts) face blends, which our writer never
// makes.
//
//   nx_fixture_face_blend "FACE_BLEND"  a blend of the radius rolling
//                                       between two sets of faces of one
//                                       solid body that meet along edges:
//                                       the kernel's constant blend of
//                                       those common edges; the faces are
//                                       its references ("face_refs  from
//                                       FACE_BLEND", first set first), the
//                                       radius its one expression;
//                                       UF_MODL_ask_blend_face_data gives
//                                       them back
// Refusals: UF_ERR_NULL_ARGUMENT, UF_ERR_NO_PART, UF_ERR_BAD_TAG,
// UF_ERR_WRONG_CLASS (a face of another body or part, not a face),
// UF_ERR_BAD_VALUE (an empty set, a face in both sets, a radius not above
// 0, an expression's fault as for the other features), UF_ERR_NOT_SUPPORTED
// (sets that share no edge: a blend across a gap is not made),
// UF_MODL_ERR_NOT_EVALUATED (a blend the kernel cannot make).  Nothing is
// changed by a refused call.

#include <vector>

#include "platform/nxopen/uf_types.h"

int nx_fixture_face_blend(const char* radius, int n_first, const tag_t first[], int n_second, const tag_t second[],
                          tag_t* feature);

// Layer-internal (uf_read_features.cpp, uf_read_sweeps.cpp).
struct Nx_part;
// The session tags of the edges the BLEND, EDGE_BLEND or CHAMFER (store tag
// local) was made on: each edge's own while it is there, else the one it
// had in the body before the feature (which it takes again while the
// feature is suppressed); edges the layer no longer knows are left out.
// Empty for features of other kinds and for chamfers made before the layer
// kept their edges.
std::vector<tag_t> nx_edge_feature_edges(const Nx_part& part, int local);
// The references' text of those edges: "blend_def edge  from BLEND" or
// " edge_refs  from CHAMFER"; null for other kinds.
const char* nx_edge_feature_reference_text(const Nx_part& part, int local);
// A FACE_BLEND's faces, first set then second, with the number of the
// first set: false for another kind.
bool nx_face_blend_faces(const Nx_part& part, int local, std::vector<tag_t>& faces, int* n_first);
