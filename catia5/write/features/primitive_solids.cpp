// The dispatcher of solid-modelling operands.
#include "catia5/write/features/primitive_solids.h"

#include "catia5/write/features/primitive_macro.h"

#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/write/brep/face_writer.h"
#include "catia5/write/brep/open_brep_writer.h"
#include "catia5/write/features/feature_writers.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/geometry/wireframe.h"
#include "catia5/write/services/entity_flags.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "geometry/primitives/contour_fixing.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/progress.h"

Wire_targets wire_targets(const Primitive_solid_targets& t) {
  Wire_targets w;
  w.part = t.part;
  w.datums = t.datums;
  w.geometry = t.geometry;
  w.part_object = t.part_object;
  w.descendants = t.descendants;
  w.roots = t.roots;
  w.gsm = t.gsm;
  w.container = t.parameters;
  return w;
}

Face_targets face_targets(const Primitive_solid_targets& t) {
  Face_targets f;
  f.part = t.part;
  f.datums = t.datums;
  f.geometry = t.geometry;
  f.geometry_container = t.open_body;
  f.gsm = t.gsm;
  f.open_body = t.open_body;
  f.roots = t.roots;
  f.parameters = t.parameters;
  return f;
}

namespace {

// The surface or plane of the slot through the wireframe writer.
void wire(std::FILE* progress, catia5_write_args& options, int id, GCO_block_struct* block,
          const Primitive_solid_targets& t, CATISpecObject_var& result, int* error_flag) {
  CATISpecObject_var created;
  wr_gsm_points_CATIA5(progress, options, id, block, wire_targets(t), t.open_body, created, error_flag);
  result = created;
}

void open_solid(std::FILE* progress, catia5_write_args& options, int id, GCO_block_struct* block,
                const Primitive_solid_targets& t, CATISpecObject_var& result, int* error_flag) {
  const auto* solid = static_cast<const BREPSOL*>(block->gco_data[id].entity);
  if (solid && solid->nshells == 1 && solid->nfaces && solid->nfaces[0] == 1 && solid->faceid) {
    const int face = solid->faceid[0];
    if (face > 0 && face < block->num_ents && gco_slot_type(block, face) == GCO_FACE && block->gco_data[face].entity) {
      const int surface = static_cast<const FACE*>(block->gco_data[face].entity)->surfid;
      if (surface > 0 && surface < block->num_ents) {
        wire(progress, options, surface, block, t, result, error_flag);
        return;
      }
    }
  }
  wr_entity_flags flags;
  std::string name;
  int status = 0;
  wr_open_brep_CATIA5(progress, options, id, id, block, face_targets(t), result, flags, name, &status);
  if (status != 0 && error_flag) *error_flag = status;
}

void primitive(std::FILE* progress, catia5_write_args& options, int operation, int id, GCO_block_struct* block,
               const Primitive_solid_targets& t, CATISpecObject_var& result, std::string& label, int* status) {
  auto* record = static_cast<PRIMSOL*>(block->gco_data[id].entity);
  if (!record) return;
  const int type = record->prim_type;
  int slot_kind = 0;
  if (type == PSOL_SLOT && record->primitive) slot_kind = static_cast<const PSLOT*>(record->primitive)->slot_type;
  if (const char* l = primitive_label(type, slot_kind)) label = l;
  if (type == PSOL_PLANE) {
    const auto* plane = static_cast<const PLANE*>(record->primitive);
    if (!plane || !t.gsm) return;
    CATISpecObject_var made = t.gsm->CreatePlane(plane->org, plane->uvec, plane->vvec);
    if (made && t.descendants) t.descendants->Append(made);
    result = made;
    return;
  }
  const Feature_writer_row& row = feature_writer_row(type);
  if (row.on_targets) {
    const CATISpecObject_var given = result;
    int word = 0;
    row.on_targets(progress, options, operation, id, block, t, result, word);
    if (word != 0) result = given;
    if (status) *status = word;
    return;
  }
  if (!row.write) return;
  if (type == PSOL_VASE) {
    int next = block->num_ents;
    fix_primitive_contour(block, &next, id, options.get_write_arg(write_slot::debug));
  }
  Feature_factories f;
  f.part = t.part_factory;
  f.sketches = t.sketches;
  f.axis_systems = t.axis_systems;
  f.datums = t.datums;
  f.geometry = t.geometry;
  f.gsm = t.gsm;
  f.construction = t.descendants;
  int word = 0;
  result = row.write(progress, options, operation, *record, block, f, word);
  if (status) *status = word;
}

}  // namespace

const char* primitive_label(int primitive_type, int slot_kind) {
  if (primitive_type == PSOL_SLOT) {
    switch (slot_kind) {
      case 1: return "Primitive Slot Rectangular";
      case 2: return "Primitive Slot Ball End";
      case 3: return "Primitive Slot U";
      case 4: case 5: return "Primitive Slot T";
      default: return "Primitive Slot Unknown";
    }
  }
  return feature_writer_row(primitive_type).label;
}

void wr_primitive_solid_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                               GCO_block_struct* block, const Primitive_solid_targets& t,
                               CATISpecObject_var& result, std::string& label, int* error_flag, int* status) {
  if (!block || !block->gco_data || gco_id < 0 || gco_id >= block->num_ents) return;
  const bool print_info = options.get_write_arg(write_slot::print_info) != 0;
  switch (gco_slot_type(block, gco_id)) {
    case GCO_PSURFACE:
    case GCO_PLANE:
    case GCO_SPHERE:  // a split by a sphere (ours)
      label = gco_slot_type(block, gco_id) == GCO_PLANE ? "Plane" : gco_slot_type(block, gco_id) == GCO_SPHERE ? "Sphere" : "Psurface";
      wire(progress, options, gco_id, block, t, result, error_flag);
      break;
    case GCO_OPENSOL:
      label = "Skin";
      open_solid(progress, options, gco_id, block, t, result, error_flag);
      break;
    case GCO_PRIMSOL:
      primitive(progress, options, operation, gco_id, block, t, result, label, status);
      break;
    case GCO_DITTO:
      label = "Primitive macro";
      result = wr_primitive_macro_CATIA5(progress, options, gco_id, block, t);
      break;
    default:
      break;
  }
  if (!t.axis_systems || !result) return;
  CATUnicodeString alias;
  if (VXC_get_gco_data_tag(block->gco_data, gco_id, alias) != 0 || alias.GetLengthInChar() == 0)
    alias = CATUnicodeString(std::to_string(gco_id).c_str());
  if (CATVar<CATIAlias> named{CATBaseUnknown_var(result.get())}) named->SetAlias(alias);
  wr_display_attributes_CATIA5(progress, options, result.get(), block, gco_id);
  try {
    CATXHContext frame;
    if (result->Update() < 0) {
      log_error("Error: While updating Prim : %s\n", "the update failed");
      if (error_flag) *error_flag = 1;
    }
  } catch (CATError* error) {
    const std::string text = error ? error->GetNLSMessage().ConvertToChar() : "";
    if (error) error->Release();
    log_error("Error: While updating Prim : %s\n", text.c_str());
    // A primitive whose feature cannot be computed has no solid: it fails.
    if (error_flag) *error_flag = 1;
  }
  if (print_info) log_created_entity(progress, options, block, label.c_str(), result.get(), -1, gco_id);
}
