#pragma once
// Trimmed faces of the NX writer: a GCO FACE that stands by itself becomes
// its base surface written as an NX sheet and trimmed by the face's edge
// curves (uf5409); when NX cannot trim with the edges' own curves (status
// 9), a second attempt trims with the face's (u, v) curves mapped onto the
// surface.  A face that fails leaves nothing in the part: the curves and
// the untrimmed sheet made for it are deleted.

#include "platform/nxopen/api/uf_types.h"

struct FACE;
struct GCO_block_struct;
struct PLANE;

// The out tag of create_ug_face_from_uv while no trim was tried.
constexpr int UG_FACE_NO_TRIM = -9999;

// 0 with the trimmed sheet's tag; otherwise -1 or the trim status (1 to 9)
// of the failed attempt, with the out tag 0.  The block is changed: a
// reversed face stays reversed, a converted SREVOLUTION or TCYLINDER stays
// a PSURFACE in its slot.
int create_ug_face(GCO_block_struct* block, int face_id, tag_t* tag);
// The bilinear B-surface of the face's plane covering a square 1.2 times
// the larger span of its (u, v) curves' poles: create_ug_bsurface's result
// (-1 when the face has no (u, v) curve).
int create_ug_planar_patch(const PLANE* plane, const FACE* face, tag_t* tag);
// The second attempt on the surface's sheet: 0 with the trimmed sheet; the
// trim status or -1 otherwise, its curves deleted.  *tag stays
// UG_FACE_NO_TRIM when no trim was tried.
int create_ug_face_from_uv(GCO_block_struct* block, int face_id, tag_t surface, int* tag);
