// The dimension writer and the PMI sketch writer.
#include "catia5/write/pmi/dimensions.h"

#include "catia5/options/write_args.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/pmi/part_annotations.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/progress.h"

namespace {

constexpr int rendered_sub_type = 99;
constexpr const char* container_alias = "PMI Sketches";

bool rendered(const DIMENSION2& d) { return d.dim_type == 23 || d.dim_type == 24 || d.sub_type == rendered_sub_type; }

// "PMI Sketches" under the part's main body, or null.
CATISpecObject_var make_container(const catia5_write_args& options, const Pmi_targets& t) {
  CATISpecObject_var main_body = t.part ? t.part->GetMainTool() : CATISpecObject_var();
  if (!main_body) {
    log_error("Error: Cannot locate main tool body\n");
    return main_body;
  }
  if (!t.roots) return CATISpecObject_var();
  CATISpecObject_var made;
  if (options.get_write_arg(write_slot::geometric_set)) {
    if (FAILED(t.roots->CreateGeometricalSet(CATUnicodeString(""), main_body, made, 0))) made = CATISpecObject_var();
  } else {
    made = t.roots->CreatePRTTool(CATUnicodeString(""), main_body, 0);
  }
  if (made) {
    if (CATVar<CATIAlias> a{CATBaseUnknown_var(made.get())}) a->SetAlias(CATUnicodeString(container_alias));
  }
  return made;
}

// The entity's data tag as the feature's alias, and its display attributes.
void name_and_show(std::FILE* progress, const catia5_write_args& options, GCO_block_struct* block, int gco_id,
                   const CATISpecObject_var& feature) {
  const Data_tag_part tag = data_tag_part(block, gco_id);
  if (tag.prefix[0]) {
    if (CATVar<CATIAlias> a{CATBaseUnknown_var(feature.get())}) a->SetAlias(CATUnicodeString(tag.text.c_str()));
  }
  wr_display_attributes_CATIA5(progress, options, feature.get(), block, gco_id);
}

}  // namespace

bool dimension_as_pmi_points(const DIMENSION2& d) {
  return (d.dim_type == 9 || d.dim_type == 12) && d.sub_type != rendered_sub_type;
}

const char* dimension_type_name(int dim_type) {
  static const char* const names[] = {"undefined",
                                      "linear",
                                      "radius / diameter",
                                      "angular",
                                      "arc length",
                                      "folded",
                                      "slope",
                                      "chamfer",
                                      "thickness",
                                      "ordinate",
                                      "text",
                                      "gdt",
                                      "datum feature",
                                      "datum target",
                                      "balloon",
                                      "roughness",
                                      "weld",
                                      "assorted parts",
                                      "pattern",
                                      "centre line",
                                      "bolt circle",
                                      "point",
                                      "arrow",
                                      "section line",
                                      "rendered text/sym",
                                      "rendered dim",
                                      "splice",
                                      "weld line",
                                      "noa",
                                      "locator_designator"};
  const int index = dim_type + 1;
  return index >= 0 && index < static_cast<int>(sizeof names / sizeof names[0]) ? names[index] : "unknown";
}

bool pmi_sketch_description(const DIMENSION2& d, double s, sketch_def* sketch) {
  if (d.ntext < 1 || !d.text || !d.text[0]) return false;
  const Gco_char_block2& text = *d.text[0];
  const double o[3] = {text.origin.x, text.origin.y, text.origin.z};
  *sketch = sketch_def();
  for (int i = 0; i < 3; ++i) {
    const double* row = text.orient[i];
    sketch->origin[i] = s * (o[0] * row[0] + o[1] * row[1] + o[2] * row[2]);
    sketch->first_axis[i] = row[0];
    sketch->second_axis[i] = row[1];
  }
  for (int i = 0; i < d.ngraphics && d.graphics; ++i) {
    const Gco_dim_graphics* g = d.graphics[i];
    if (!g || (g->sub_type != 0 && g->sub_type != 1)) continue;
    sketch_elem e;
    e.kind = g->sub_type;
    e.domain = 1;
    e.colour = g->colour;
    if (g->sub_type == 0) {
      const Gco_line2d& line = g->dim_graphics.dim_line;
      e.first[0] = (line.start.x - o[0]) * s;
      e.first[1] = (line.start.y - o[1]) * s;
      e.second[0] = (line.end.x - o[0]) * s;
      e.second[1] = (line.end.y - o[1]) * s;
    } else {
      const Gco_arc2d& arc = g->dim_graphics.dim_arc;
      e.first[0] = (arc.origin.x - o[0]) * s;
      e.first[1] = (arc.origin.y - o[1]) * s;
      e.radius = arc.radius * s;
      e.minor_radius = 0;
      e.start_angle = arc.start_angle;
      e.end_angle = arc.end_angle;
    }
    e.constraint = 0;
    e.reserved = -1;
    sketch->elements.push_back(e);
  }
  return true;
}

CATISpecObject_var wr_pmi_sketch_CATIA5(std::FILE* progress, const catia5_write_args& options, const DIMENSION2& d,
                                        const Pmi_targets& targets, CATISpecObject_var& container, int* error_flag) {
  *error_flag = 0;
  if (!container) container = make_container(options, targets);
  if (container && targets.part) targets.part->SetCurrentFeature(container);
  sketch_def description;
  CATISpecObject_var sketch;
  if (container && pmi_sketch_description(d, catia5_write_unit_scale(), &description)) {
    std::vector<CATISpecObject_var> elements;
    sketch = wr_sketch_CATIA5(progress, options, description, targets.sketches, elements);
  }
  if (!sketch) *error_flag = 1;
  return sketch;
}

CATISpecObject_var wr_dimension_CATIA5(std::FILE* progress, const catia5_write_args& options, int gco_id,
                                       GCO_block_struct* block, const Pmi_targets& targets,
                                       CATISpecObject_var& pmi_sketches, int* error_flag) {
  const HEntity_definition* slot =
      block && block->gco_data && gco_id >= 0 && gco_id < block->num_ents ? &block->gco_data[gco_id] : nullptr;
  if (!slot || !slot->header || slot->header->entity_type != GCO_DIMENSION2 || !slot->entity) {
    log_warning("Warn: Dimension %d does not have correct type\n", gco_id);
    *error_flag = -1;
    return CATISpecObject_var();
  }
  const auto& d = *static_cast<const DIMENSION2*>(slot->entity);
  if (!rendered(d)) {
    log_warning("Warn: Dimension Type %d %s not processed\n", d.dim_type, dimension_type_name(d.dim_type));
    *error_flag = -1;
    return CATISpecObject_var();
  }
  if (d.ntext < 1 || !d.text || !d.text[0]) {
    log_warning("Warn: Dimension %d has no text to place its sketch\n", gco_id);
    *error_flag = 1;
    return CATISpecObject_var();
  }
  CATISpecObject_var sketch = wr_pmi_sketch_CATIA5(progress, options, d, targets, pmi_sketches, error_flag);
  if (sketch) name_and_show(progress, options, block, gco_id, sketch);
  return sketch;
}

int wr_pmi_texts_CATIA5(std::FILE* progress, const catia5_write_args& options, int gco_id, GCO_block_struct* block,
                        CATDocument* document, CATISpecObject_var& points, int* error_flag) {
  *error_flag = 0;
  const HEntity_definition* slot =
      block && block->gco_data && gco_id >= 0 && gco_id < block->num_ents ? &block->gco_data[gco_id] : nullptr;
  if (!slot || !slot->header || slot->header->entity_type != GCO_DIMENSION2 || !slot->entity) return 0;
  auto& d = *static_cast<DIMENSION2*>(slot->entity);
  int made = 0;
  for (int i = 0; i < d.ntext && d.text; ++i) {
    if (!d.text[i]) continue;
    const CATISpecObject_var annotation = wr_pmi_part_points_CATIA5(progress, options, block, document, d, *d.text[i],
                                                                    i, d.ntext, d.graphics, d.ngraphics, points);
    if (!annotation) {
      *error_flag = 1;
      continue;
    }
    ++made;
    // Named after the entity, in its colour and on its layer (the colour
    // given over the one of the text's first graphic).
    name_and_show(progress, options, block, gco_id, annotation);
  }
  return made;
}
