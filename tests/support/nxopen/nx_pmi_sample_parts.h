#pragma once
// The pieces the PMI sample parts are made of: named objects, views by
// name, a cylinder's faces, GD&T features and datums on a face, smart
// points and product-definition value items.

#include <vector>

#include "platform/nxopen/uf_gdt.h"
#include "platform/nxopen/uf_pd.h"
#include "platform/nxopen/uf_types.h"

namespace nx_pmi_sample {

// Names the object the call made (read after the call): the call's status,
// or the naming's.
int named(int status, const tag_t* object, const char* name);
// The tag of the work part's view of that name (NULL_TAG when none).
tag_t view_tag(const char* name);
// The faces of a cylinder of radius 5 and height 20 on the Z axis: the
// side, then the two ends.
int cylinder_faces(std::vector<tag_t>& faces);
// A GD&T feature of the one face under the name.
UF_GDT_feature_t feature_on(tag_t* face, const char* name);
// A datum identifier of the label on the face.
int datum(tag_t* face, const char* label, tag_t* tag);
// A smart point of three scalars under the parent.
int smart_point(tag_t parent, double x, double y, double z, tag_t* point);
// A product-definition value item (the texts are not copied).
UF_PD_value_item_t item(int value_type, const char* title, int i, double r, const char* text);

}  // namespace nx_pmi_sample
