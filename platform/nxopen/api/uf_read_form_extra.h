#pragma once
// Form features of kinds our writer never makes, for the feature readers'
// tests and sample parts.

#include "platform/nxopen/api/uf_types.h"

// A taper from edges: the edges (of one solid body of the work part) lie
// in one plane square to the direction, the neutral plane; each face of
// an edge that does not lie square to the direction is tapered by the
// angle (degrees) about it as UF_MODL_create_face_taper tapers faces, the
// edges staying where they are.  The feature is "TAPER" with the angle as
// UF_MODL_ask_taper_parms answers it; it keeps the edges, not the faces:
// its references are " Edge  from TAPER" per edge that is there.  Refusals
// as UF_MODL_create_face_taper's, and UF_ERR_BAD_VALUE for edges off one
// plane square to the direction, a zero direction, or edges with no face
// to taper.
int nx_create_edge_taper(const double direction[3], const char* angle, uf_list_p_t edges, tag_t* feature);
