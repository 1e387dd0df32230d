#pragma once
// A solid body read face by face (solids masked out, faces in): each face
// of a body that the solid enquiry of older parts counts as one solid
// becomes an open solid of its own through the kernel body route.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The faces of the body into the block from *used on (rd_body_faces_via_ps
// with the layer and `aux`): 0 when every face was read, -1 when a face
// failed or the faces cannot be listed; -99 when the enquiry fails or does
// not count exactly one solid (nothing is read), and for a body without
// faces.
int dr_ug_solid_faces(tag_t tag, int layer, GCO_block_struct* block, int* used, void* aux);
