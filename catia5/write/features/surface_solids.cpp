// Close and offset primitives: solids of a written surface.
#include "catia5/write/features/surface_solids.h"

#include <string>

#include "catia5/options/write_args.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/brep/open_brep_writer.h"
#include "catia5/write/features/feature_writers.h"
#include "catia5/write/features/primitive_solids.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/services/entity_flags.h"
#include "gco/records/features.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/progress.h"

namespace {

// Reads the message before releasing the error, so each caught error may be passed here only once
// and must not be used afterwards. A null error gives an empty string.
std::string error_text(CATError* error) {
  std::string text = error ? error->GetNLSMessage().ConvertToChar() : "";
  if (error) error->Release();
  return text;
}

// An empty result means either that the object has no alias interface or that its alias is empty;
// callers use it to skip their "Created" line.
std::string alias_of(const CATISpecObject_var& object) {
  CATVar<CATIAlias> alias{CATBaseUnknown_var(object.get())};
  return alias ? alias->GetAlias().ConvertToChar() : "";
}

// The surface entity written into the open body: the element made, null
// for none (its line written).
CATISpecObject_var write_surface(std::FILE* progress, catia5_write_args& options, int id, GCO_block_struct* block,
                                 const Primitive_solid_targets& t, const char* kind, bool offset) {
  CATISpecObject_var surface;
  // The range test comes first because the slot is indexed right after it: with num_ents 10, ids 1
  // to 9 pass, while 0, negatives and 10 return null without a log line.
  if (id < 1 || id >= block->num_ents || !block->gco_data[id].header) return surface;
  const int type = gco_slot_type(block, id);
  if (type == GCO_DESIGN) return surface;
  // Past this test the type is one the branches below can dispatch, which lets the last branch go
  // without a type check of its own.
  if (!surface_solid_writes(type)) {
    log_warning("Warn: Unprocessed entity for %s surface gco id %d type %s\n", kind, id, gco_entity_type_name(type));
    return surface;
  }
  // A CATError thrown by a writer ends here as a null surface, so callers have one failure test.
  // Other exception types pass through.
  try {
    CATXHContext frame;
    int error_flag = 0;
    // Each writer reports failure in its own way: faces and open solids through status, the rest
    // through error_flag. All are reduced to a null surface, even if the writer had already filled
    // it in.
    if (type == GCO_FACE) {
      Face_targets f = face_targets(t);
      CATVar<CATIDescendants> failed;
      CATBody* body = nullptr;
      CATSurface* made = nullptr;
      int check = 0, status = 0;
      wr_faces_CATIA5(progress, options, 1, id, 0, block, f, "Face " + std::to_string(id), failed, surface, body,
                      &check, made, nullptr, &status);
      if (status != 0) surface = CATISpecObject_var();
    } else if (type == GCO_OPENSOL) {
      wr_entity_flags flags;
      std::string name;
      int status = 0;
      wr_open_brep_CATIA5(progress, options, id, id, block, face_targets(t), surface, flags, name, &status);
      if (status != 0) surface = CATISpecObject_var();
      if (offset && surface && !alias_of(surface).empty())
        log_info("Info: Created offset surface primitive %s\n", alias_of(surface).c_str());
    } else {
      wr_gsm_points_CATIA5(progress, options, id, block, wire_targets(t), t.open_body, surface, &error_flag);
      if (error_flag != 0) surface = CATISpecObject_var();
    }
  } catch (CATError* error) {
    log_error("Error: While processing entity gco id %d type %s : %s\n", id, gco_entity_type_name(type),
              error_text(error).c_str());
    // Only the lowest bit of debug asks for the record dump: 0x41 prints it, 0x40 does not.
    if (options.get_write_arg(write_slot::debug) & 1) {
      log_error("\nInfo: GCO_ID %d\n", id);
      print_gco_data(&block->gco_data[id]);
    }
    surface = CATISpecObject_var();
  }
  if (progress) std::fflush(progress);
  return surface;
}

// Callers cast the primitive pointer by the type they asked for, so a record is returned only when
// its prim_type matches and its primitive is not null.
const PRIMSOL* primitive_at(GCO_block_struct* block, int gco_id, int type) {
  if (!block || gco_id < 1 || gco_id >= block->num_ents || gco_slot_type(block, gco_id) != GCO_PRIMSOL) return nullptr;
  const auto* p = static_cast<const PRIMSOL*>(block->gco_data[gco_id].entity);
  return p && p->prim_type == type && p->primitive ? p : nullptr;
}

}  // namespace

bool surface_solid_writes(int type) {
  switch (type) {
    case GCO_POINT: case GCO_CONIC: case GCO_STRING: case GCO_PCURVE: case GCO_PSURFACE: case GCO_TCYLINDER:
    case GCO_SREVOLUTION: case GCO_RSURFACE: case GCO_PLANE: case GCO_CYLINDER: case GCO_CONE: case GCO_SPHERE:
    case GCO_TORUS: case GCO_CST: case GCO_FACE: case GCO_OPENSOL:
      return true;
    default:
      return false;
  }
}

void wr_offset_closed_surface_CATIA5(std::FILE* progress, catia5_write_args& options, int, int gco_id,
                                     GCO_block_struct* block, const Primitive_solid_targets& t,
                                     CATISpecObject_var& current, int& status) {
  // Failure is assumed from the start; every early return leaves 1, and only the last line clears
  // it.
  status = 1;
  const PRIMSOL* p = primitive_at(block, gco_id, PSOL_CLOSE);
  if (!p || !t.part || !t.part_factory) return;
  const CATISpecObject_var before = t.part->GetCurrentFeature();
  const int surface_id = static_cast<const PCLOS*>(p->primitive)->surface_id;
  const CATISpecObject_var surface = write_surface(progress, options, surface_id, block, t, "closed", false);
  if (!surface) return;
  // The surface is written to the open body, which may move the current feature, so the saved one
  // is put back before the close feature is created.
  if (before) t.part->SetCurrentFeature(before);
  const CATISpecObject_var closed = t.part_factory->CreateCloseSurface(surface);
  if (!closed) {
    log_error("Error: Failed to create close surface gco id %d\n", gco_id);
    return;
  }
  // Handed out before the update, so after a failed update the caller has status 1 together with a
  // non-null current.
  current = closed;
  // Only a positive result counts as updated. Zero gets its error line here; a negative one
  // returns without a further line.
  const int updated = update_feature_guarded(closed, {"Error: While updating : %s\n", "", true});
  if (updated == 0) log_error("Error: While updating : %s\n", "the update failed");
  if (updated <= 0) return;
  // The source surface's show mode is set to 0 only once the solid is computed; after a failure it
  // is left alone.
  wr_show_mode_CATIA5(progress, surface.get(), options.get_write_arg(write_slot::debug), 0);
  status = 0;
}

// Follows the same order as the close writer, but runs creation and update under its own catch, so
// a CATError leaves status at 1.
void wr_offset_surface_CATIA5(std::FILE* progress, catia5_write_args& options, int, int gco_id,
                              GCO_block_struct* block, const Primitive_solid_targets& t, CATISpecObject_var& current,
                              int& status) {
  status = 1;
  const PRIMSOL* p = primitive_at(block, gco_id, PSOL_OFFSET);
  if (!p || !t.part || !t.part_factory) return;
  const auto* r = static_cast<const POFST*>(p->primitive);
  const CATISpecObject_var before = t.part->GetCurrentFeature();
  const CATISpecObject_var surface = write_surface(progress, options, r->surface_id, block, t, "offset", true);
  if (!surface) return;
  const double units = feature_unit_factor();
  try {
    CATXHContext frame;
    if (before) t.part->SetCurrentFeature(before);
    // The second offset changes sign: with a factor of 10, offset1 0.2 and offset2 -0.3 are passed
    // as 2 and 3.
    const CATISpecObject_var thick = t.part_factory->CreateThickSurface(surface, 0, r->offset1 * units, -(r->offset2 * units));
    if (!thick) {
      log_error("Error: Failed to create offset surface gco id %d\n", gco_id);
      return;
    }
    current = thick;
    if (thick->Update() < 0) {
      log_error("Error: While updating offset surface instance : %s\n", "the update failed");
      return;
    }
    wr_show_mode_CATIA5(progress, surface.get(), options.get_write_arg(write_slot::debug), 0);
    if (!alias_of(thick).empty()) log_info("Info: Created offset surface primitive %s\n", alias_of(thick).c_str());
    status = 0;
  } catch (CATError* error) {
    log_error("Error: While updating offset surface instance : %s\n", error_text(error).c_str());
  }
}
