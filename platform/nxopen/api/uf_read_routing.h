#pragma once
// Bodies that copy another body of the same part, as the solid routing of
// a feature read meets them: the "EXTRACT_BODY" feature.

#include "platform/nxopen/api/uf_types.h"

// A new solid body of the work part that is a copy of the solid body as it
// is now (its features so far), with its "EXTRACT_BODY" feature; the
// feature answers the source body as its "Tool Body" reference and keeps
// it when the part is saved.  Refusals: UF_ERR_NULL_ARGUMENT, UF_ERR_NO_PART,
// UF_ERR_BAD_TAG, UF_ERR_WRONG_CLASS (not a solid body of the work part),
// UF_ERR_KERNEL (the copy failed), UF_ERR_TAGS_USED_UP.
int nx_create_extract_body(tag_t body, tag_t* feature);
