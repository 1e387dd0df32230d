#pragma once
// The pieces the PMI sample parts are made of: named objects, views by
// name, a cylinder's faces, GD&T features and datums on a face, smart
// points and product-definition value items.

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_types.h"
#include "platform/nxopen/classes/nxopen_classes.h"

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
// A display instance of the object (UF_GDT_create_instance of the type, in
// the view TOP) whose text is one GD&T symbol of the one line at the
// point: the symbol, named.
int shown_symbol(int type, tag_t object, const char* line, const double at[3], const char* name, tag_t* made);
// A smart PMI object of one product attribute of the type on the face,
// named (its product definition too): the attribute of the title "<name>
// TITLE" holds the items and one value text "Line" per text; a
// coordinate note's type name is "Coordinate Note", any other's "PMI
// Attribute".
// A surface finish's symbol display string is `symbol` when given, else
// "SF:ISO_1302".
int smart_pmi(int type, const char* name, const std::vector<std::string>& texts,
              std::vector<UF_PD_value_item_t> items, tag_t face, tag_t* made, const char* symbol = nullptr);
// The PMI drafting aids on a cylinder's faces (side, top, bottom), named
// in this order: a label "SEE NOTE" at (30, 30, 0) pointing at (5, 0, 10),
// the symbol "0.1 A" of a feature control frame of the side against
// datum A (of the top), datum A's symbol "A", and the symbol "B1" of a
// rectangular target of datum B (of the bottom) at (2, 0, 0).
int drafting_aids(std::vector<tag_t>& faces, const char* const names[4], tag_t made[4]);

// A PMI region through its builder, of the type, origin (none when null),
// annotation origin and plane, with the boundary and hatch curves,
// associated with the face: the region's tag in *made (when given), named
// when a name is given; 0 or the layer's status.
int region(int type, const NXOpen::Point3d* origin, const NXOpen::Point3d& annotation_origin,
           const NXOpen::Matrix3x3& plane, const std::vector<tag_t>& boundary, const std::vector<tag_t>& hatch,
           tag_t face, const char* name, tag_t* made = nullptr);

}  // namespace nx_pmi_sample
