#pragma once
// The features of faces, as the body readers ask them: the features that
// made a face, a feature's kind, the master of an instance and the boolean
// a feature made.
#include "platform/nxopen/uf_types.h"

// The boolean a feature made with its body (UF_MODL_ask_feature_boolean;
// the values chosen).
enum { UF_MODL_BOOLEAN_NONE = 0, UF_MODL_BOOLEAN_UNITE = 1, UF_MODL_BOOLEAN_SUBTRACT = 2, UF_MODL_BOOLEAN_INTERSECT = 3 };

// A new list (UF_MODL_delete_list) of the live features whose faces hold
// the face, in feature-list order; an object that is no face:
// UF_ERR_WRONG_CLASS.
int UF_MODL_ask_face_feats(tag_t face, uf_list_p_t* features);
// The kind of a feature ("BLOCK", "CYLINDER", ...; handed out, UF_free).
int UF_MODL_ask_feat_type(tag_t feature, char** type);
// The feature an "INSTANCE" feature copies (its first parent);
// UF_ERR_WRONG_CLASS for a feature of another kind or one without parent.
int UF_MODL_ask_master(tag_t instance, tag_t* master);
// The boolean the feature made when it became the tool of its body.
int UF_MODL_ask_feature_boolean(tag_t feature, int* boolean);
