#pragma once
// Applied CATIA V5 materials as attributes of a GCO entity: the name, the
// catalogue when the material has no family, the analysis values (texts of
// value and unit, and the real attribute of them all), the display values
// (colours, coefficients, opacity, shininess, texture and reflection mode)
// and, on the model's entity 0, the "MATERIAL" and "MATERIAL TYPE" of
// every analysis material read.  Every value read is also logged, so the
// progress file reads as a material report.  Missing interfaces and
// sub-objects end a step quietly; attributes added stay.
#include <cstdio>

#include "catia5/options/read_args.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_base.h"
#include "platform/caa/materials/caa_material.h"

// The real attribute codes of the isotropic, orthotropic and display
// values (named by the material's label).
constexpr int CATIA5_ISOTROPIC_VALUES = 44454;
constexpr int CATIA5_ORTHOTROPIC_VALUES = 44455;
constexpr int CATIA5_DISPLAY_VALUES = 44456;

// The material applied to a part, product or body object onto the entity.
void rd_material_CATIA5(std::FILE* progress, catia5_read_args& options, CATBaseUnknown* object,
                        GCO_block_struct* block, int gco_id);
// One material (any interface of it answering CATIMaterialFeature, such as
// its CATIAMaterial) onto the entity.
void rd_material_properties_CATIA5(std::FILE* progress, catia5_read_args& options, CATBaseUnknown* material,
                                   GCO_block_struct* block, int gco_id);
// The real value of the name: "%g", one blank and the unit added as a text
// attribute named by the value's name when the add flag is set; the value
// (0 when the material has none).
double rd_material_value_CATIA5(std::FILE* progress, int debug, int utf8, int add, GCO_block_struct* block,
                                int gco_id, const char* name, const char* unit, CATIAnalysisMaterial* analysis);
