#pragma once
// The features of faces, as the body readers ask them: the features that
// made a face.  A feature's type, the master of a repeated feature and the
// boolean a feature made are the feature queries of uf_read_features.h.
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_types.h"

// A new list (UF_MODL_delete_list) of the live features whose faces hold
// the face, in feature-list order; an object that is no face:
// UF_ERR_WRONG_CLASS.
int UF_MODL_ask_face_feats(tag_t face, uf_list_p_t* features);
