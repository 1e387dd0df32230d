#pragma once
// The parameters of the features that change a whole body or its faces:
// taper, hollow, face offset, thickened sheet, patch and scale, as the
// feature-history readers ask them.  Texts are handed out (UF_free): with
// edit 1, and where a routine has no edit flag, the expression strings
// ("p3=2.5"); with edit 0 the values ("%.16g").  Other edit values:
// UF_ERR_BAD_VALUE; a feature of another kind: UF_ERR_WRONG_CLASS.

#include "platform/nxopen/api/uf_types.h"

// A face taper's angle (degrees).
int UF_MODL_ask_taper_parms(tag_t feature, int edit, char** angle);
// A hollow's thickness.
int UF_MODL_ask_hollow_parms(tag_t feature, int edit, char** thickness);
// A hollow: type 1 (faces taken away), the part's distance tolerance, the
// thickness as an expression string, and its pierced, boundary and offset
// faces with one thickness per offset face.  The faces taken away are gone
// from the body and the layer keeps no record of them, and it makes no
// boundary or offset faces: the three counts are 0, the arrays null.
int UF_MODL_ask_hollow_data(tag_t feature, int* type, double* tolerance, char** thickness, int* n_pierced_faces,
                            tag_t** pierced_faces, int* n_boundary_faces, tag_t** boundary_faces,
                            int* n_offset_faces, tag_t** offset_faces, char*** offset_thickness);
// A face offset's distance.
int UF_MODL_ask_offset_parms(tag_t feature, int edit, char** distance);
// A thickened sheet: the sheet body it was made from (kept while the
// feature uses it) and its two offsets as expression strings.
int UF_MODL_ask_thicken_sheet_parms(tag_t feature, tag_t* sheet_body, char** first_offset, char** second_offset);
// A face subdivided by projected curves (nx_create_subdivide_face): the
// face (NULL_TAG when gone), the curves (handed out), their number, the
// projection type (1 along the face's normal) and the vector, here the
// face's unit normal; another kind: UF_ERR_WRONG_CLASS.
int UF_MODL_ask_subdiv_face_parms(tag_t feature, tag_t* face, tag_t** curves, int* n_curves, int* projection_type,
                                  double projection_vector[3]);
// A patch: the body it patched, the tool sheet and the reverse flag (1:
// the solid's material in front of the sheet).
int UF_MODL_ask_patch_body_parms(tag_t feature, tag_t* target, tag_t* tool, int* reverse);
// A scale: type 0 (uniform), the point object it scales about, the
// direction and coordinate-system objects (NULL_TAG: the layer makes
// uniform scales only), and the factors (the first the factor's expression
// string, the other two null).  A scale about the absolute origin has no
// point object (NULL_TAG); one about another point (the WCS origin when
// it was away from the absolute origin) keeps it as its point object
// (uf_read_shells.h); in a part saved before the layer kept it:
// UF_ERR_NOT_SUPPORTED.
int UF_MODL_ask_scale(tag_t feature, int* type, tag_t* point, tag_t* direction, tag_t* csys, char* factors[3]);
