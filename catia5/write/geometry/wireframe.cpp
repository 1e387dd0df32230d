// Points, curves, surfaces and composite curves as isolated datums.
#include "catia5/write/geometry/wireframe.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/curve_creation.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/join_updates.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/geometry/surface_creation.h"
#include "catia5/write/services/feature_search.h"
#include "gco/records/comp_crv_cst.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "model_repair/face_boundary_fixes.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_builder.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/caa/geometry/caa_topology.h"
#include "runtime/core/progress.h"

namespace {

bool groups_written = false;

constexpr double pi = 3.14159265358979323846;

std::string error_text(CATError* error) {
  std::string text = error ? error->GetNLSMessage().ConvertToChar() : "";
  if (error) error->Release();
  return text;
}

// The message of the last error of the code the layer recorded.
std::string last_error_text(HRESULT code) {
  CATError* error = CATError::CATGetLastError(code);
  const std::string text = error ? error_text(error) : std::string();
  return text.empty() ? "no datum was made" : text;
}

void flush(std::FILE* progress) {
  if (progress) std::fflush(progress);
}

// The datum kind and the name stem of an entity type, or null kinds.
struct Wire_kind {
  const char* kind = nullptr;
  const char* stem = nullptr;
};
Wire_kind wire_kind(int type) {
  switch (type) {
    case GCO_POINT: return {"Point", "Point "};
    case GCO_CONIC: return {"Curve", "Conic "};
    case GCO_STRING: return {"Curve", "Line "};
    case GCO_PCURVE: return {"Curve", "Curve "};
    case GCO_CST: return {"Curve", "CST "};
    case GCO_PLANE: return {"Plane", "Plane "};
    case GCO_PSURFACE:
    case GCO_TCYLINDER:
    case GCO_SREVOLUTION:
    case GCO_RSURFACE:
    case GCO_CYLINDER:
    case GCO_CONE:
    case GCO_SPHERE:
    case GCO_TORUS: return {"Surface", "Surface "};
    default: return {};
  }
}

std::string alias_for(GCO_block_struct* block, int gco_id, const char* stem, int debug) {
  const Data_tag_part tag = data_tag_part(block, gco_id);
  const std::string id = std::to_string(gco_id);
  if (debug & 256) return (tag.prefix[0] ? tag.text : std::string(stem)) + "_id_" + id;
  return tag.prefix[0] ? tag.text : std::string(stem) + id;
}

void set_alias(const CATBaseUnknown_var& object, const std::string& alias) {
  if (CATVar<CATIAlias> a{object}) a->SetAlias(CATUnicodeString(alias.c_str()));
}

std::string alias_of(const CATBaseUnknown_var& object) {
  CATVar<CATIAlias> a{object};
  return a ? std::string(a->GetAlias().ConvertToChar()) : std::string();
}

// A new geometrical set (or body) of the name under the father at the
// position, or null.
CATISpecObject_var new_container(CATIMechanicalRootFactory* roots, const CATISpecObject_var& father,
                                 const std::string& alias, bool geometric_set, int position) {
  if (!roots || !father) return CATISpecObject_var();
  CATISpecObject_var made;
  if (geometric_set) {
    if (FAILED(roots->CreateGeometricalSet(CATUnicodeString(""), father, made, position))) return CATISpecObject_var();
  } else {
    made = roots->CreatePRTTool(CATUnicodeString(""), father, position);
  }
  if (made && !alias.empty()) set_alias(CATBaseUnknown_var(made.get()), alias);
  return made;
}

void make_in_work(CATIPrtPart* part, const CATISpecObject_var& container) {
  if (part && container) part->SetCurrentFeature(container);
}

// The skin's validation print.
void print_mass_properties(std::FILE* progress, CATBody* body) {
  CATTopData data;
  CATDynMassProperties3D* properties = CATDynCreateMassProperties3D(&data, body);
  if (!properties) return;
  const CATMathPoint c = properties->GetCenterOfGravity();
  log_info("Info: VALIDATION PROPERTIES PRINT\n");
  log_info("Info: Wetted Area       : %-12.8g mm**2\n", properties->GetWetArea());
  log_info("Info: Centre of gravity : %-12.8g %-12.8g %-12.8g mm\n", c.GetX(), c.GetY(), c.GetZ());
  properties->Release();
  flush(progress);
}

// A GSM point or plane under the descendants (not counted).
void write_gsm_feature(std::FILE* progress, const catia5_write_args& options, int gco_id, GCO_block_struct* block,
                       const Wire_targets& targets, int type) {
  const double s = catia5_write_unit_scale();
  CATISpecObject_var made;
  const void* record = block->gco_data[gco_id].entity;
  if (targets.gsm && record) {
    CATXHContext frame;
    try {
      if (type == GCO_POINT) {
        const auto* p = static_cast<const POINT*>(record);
        const double xyz[3] = {p->x * s, p->y * s, p->z * s};
        made = targets.gsm->CreatePoint(xyz);
      } else {
        const auto* p = static_cast<const PLANE*>(record);
        const double origin[3] = {p->org[0] * s, p->org[1] * s, p->org[2] * s};
        made = targets.gsm->CreatePlane(origin, p->uvec, p->vvec);
      }
    } catch (CATError* error) {
      error_text(error);
      made = CATISpecObject_var();
    }
  }
  if (!made) {
    log_create_error(progress, block, type == GCO_POINT ? "GSM Point" : "Plane", gco_id);
    return;
  }
  if (targets.descendants) targets.descendants->Append(made);
  if (options.get_write_arg(write_slot::debug) & 64) log_info("Info: Created %s\n", alias_of(CATBaseUnknown_var(made.get())).c_str());
}

// One wire body per section of a STRING of several sections, put together
// into one body (every section kept, each its own edge), or null.  Each
// section is converted as a STRING of that section alone.
CATBody* sections_body(std::FILE* progress, catia5_write_args& options, int gco_id, GCO_block_struct* block,
                       const Wire_targets& targets, int* error_flag) {
  HEntity_definition& slot = block->gco_data[gco_id];
  auto* whole = static_cast<STRING*>(slot.entity);
  struct Restore {
    HEntity_definition& slot;
    STRING* whole;
    ~Restore() {
      slot.entity = whole;
      slot.tg_id = 0;
    }
  } restore{slot, whole};
  CATGeoFactory* factory = targets.geometry.get();
  CATTopData data;
  std::vector<CATBody*> wires;
  for (int k = 0; k < whole->nsections; ++k) {
    STRING one = *whole;
    one.nsections = 1;
    one.sections = &whole->sections[k];
    slot.entity = &one;
    slot.tg_id = 0;
    int tag = 0;
    CATGeoFactory_var f = targets.geometry;
    CATCurve* curve = convert_curve_to_canonical(progress, options, gco_id, block, f, nullptr, &tag, error_flag);
    slot.entity = whole;
    if (!curve || *error_flag != 0) return nullptr;
    CATCrvLimits limits;
    curve->GetLimits(limits);
    const int orientation = 1;
    std::unique_ptr<CATTopWire> op(CATCreateTopWire(factory, &data, 1, &curve, &limits, &orientation));
    CATBody* wire = op && SUCCEEDED(op->Run()) ? op->GetResult() : nullptr;
    if (!wire) return nullptr;
    if (wire->is_built()) wire->Completed();
    wires.push_back(wire);
  }
  std::unique_ptr<CATTopAssemble> op(CATCreateTopAssemble(factory, &data, wires));
  return op && SUCCEEDED(op->Run()) ? op->GetResult() : nullptr;
}

// The topological body of a point, curve or surface slot, or null.
CATBody* make_body(std::FILE* progress, catia5_write_args& options, int gco_id, GCO_block_struct* block,
                   const Wire_targets& targets, int type, int* error_flag) {
  CATGeoFactory* factory = targets.geometry.get();
  CATTopData data;
  int tag = 0;
  if (type == GCO_POINT) {
    const auto* p = static_cast<const POINT*>(block->gco_data[gco_id].entity);
    const double s = catia5_write_unit_scale();
    std::unique_ptr<CATTopPointOperator> op(p ? CATCreateTopPointXYZ(factory, p->x * s, p->y * s, p->z * s) : nullptr);
    CATBody* body = op && SUCCEEDED(op->Run()) ? op->GetResult() : nullptr;
    if (!body) log_create_error(progress, block, "Point", gco_id);
    return body;
  }
  if (type == GCO_STRING) {
    const auto* s = static_cast<const STRING*>(block->gco_data[gco_id].entity);
    if (s && s->nsections > 1 && s->sections) return sections_body(progress, options, gco_id, block, targets, error_flag);
  }
  if (type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE || type == GCO_CST) {
    CATGeoFactory_var f = targets.geometry;
    CATCurve* curve = convert_curve_to_canonical(progress, options, gco_id, block, f, nullptr, &tag, error_flag);
    if (!curve || *error_flag != 0) return nullptr;
    CATCrvLimits limits;
    curve->GetLimits(limits);
    const int orientation = 1;
    std::unique_ptr<CATTopWire> op(CATCreateTopWire(factory, &data, 1, &curve, &limits, &orientation));
    return op && SUCCEEDED(op->Run()) ? op->GetResult() : nullptr;
  }
  CATGeoFactory_var f = targets.geometry;
  CATSurface* surface = wr_surface_CATIA5(progress, options, nullptr, gco_id, block, f, &tag, nullptr, error_flag);
  if (!surface || *error_flag != 0) return nullptr;
  CATSurLimits limits;
  surface->GetLimits(limits);
  std::unique_ptr<CATTopSkin> op(CATCreateTopSkin(factory, &data, surface, &limits));
  CATBody* body = op && SUCCEEDED(op->Run()) ? op->GetResult() : nullptr;
  if (body && options.get_write_arg(write_slot::mprops)) {
    if (body->is_built()) body->Completed();
    print_mass_properties(progress, body);
  }
  return body;
}

}  // namespace

bool catia5_groups_written() { return groups_written; }
void set_catia5_groups_written(bool written) { groups_written = written; }

CATBody* wr_gsm_points_CATIA5(std::FILE* progress, catia5_write_args& options, int gco_id, GCO_block_struct* block,
                              const Wire_targets& targets, CATISpecObject_var target, CATISpecObject_var& created,
                              int* error_flag) {
  created = CATISpecObject_var();
  if (!block || !block->gco_data || gco_id < 0 || gco_id >= block->num_ents || !block->gco_data[gco_id].header)
    return nullptr;
  HEntity_definition& slot = block->gco_data[gco_id];
  const int debug = options.get_write_arg(write_slot::debug);
  if (options.get_write_arg(write_slot::group_wire) == 2) {
    const std::string name = "Layer  " + std::to_string(slot.header->layer_number);
    CATISpecObject_var found =
        find_spec_object_by_name_CATIA5(progress, options, CATUnicodeString(name.c_str()), nullptr, targets.part, nullptr);
    if (found) {
      target = found;
    } else if (!target) {
      log_error("Error: Cannot locate GSM tool body\n");
    } else if (CATISpecObject_var made = new_container(targets.roots, target, name, true, 0)) {
      target = made;
    }
  }
  make_in_work(targets.part, target);
  slot.tg_id = 0;
  const int type = gco_slot_type(block, gco_id, {.design = true});
  const Wire_kind kind = wire_kind(type);
  if (!kind.kind || !slot.entity) return nullptr;
  if ((type == GCO_POINT || type == GCO_PLANE) && options.get_write_arg(write_slot::create_gsm)) {
    write_gsm_feature(progress, options, gco_id, block, targets, type);
    return nullptr;
  }
  CATBody* body = make_body(progress, options, gco_id, block, targets, type, error_flag);
  if (!body || *error_flag != 0) return nullptr;
  try {
    CATXHContext frame;
    if (body->is_built()) body->Completed();
    CATISpecObject_var datum;
    if (!targets.datums) caa_raise(E_FAIL, "CATIDatumFactory::InstanciateDatum", "no datum factory");
    if (const HRESULT rc = targets.datums->InstanciateDatum(body, kind.kind, datum); FAILED(rc) || !datum)
      caa_raise(FAILED(rc) ? rc : E_FAIL, "CATIDatumFactory::InstanciateDatum", last_error_text(rc));
    created = datum;
    set_alias(CATBaseUnknown_var(datum.get()), alias_for(block, gco_id, kind.stem, debug));
    wr_display_attributes_CATIA5(progress, options, datum.get(), block, gco_id);
    try {
      CATXHContext inner;
      if (datum->Update() != 0) caa_raise(E_FAIL, "CATISpecObject::Update", "the wire does not update");
    } catch (CATError* error) {
      log_error("Error: While updating wire : %s\n", error_text(error).c_str());
      if (CATVar<CATIMechanicalProperties> properties{CATBaseUnknown_var(datum)}) {
        log_info("Info: Deactivating\n");
        properties->InActivate();
      }
    }
    if (options.get_write_arg(write_slot::print_info))
      log_created_entity(progress, options, block, kind.kind, datum.get(), static_cast<int>(body->GetPersistentTag()),
                         gco_id);
  } catch (CATError* error) {
    const Data_tag_part tag = data_tag_part(block, gco_id);
    log_error("Error: Creating wire body gco id %d %s%s : %s\n", gco_id, tag.prefix, tag.text.c_str(),
              error_text(error).c_str());
    *error_flag = 4;
  }
  return body;
}

namespace {

std::string display_name(const CATISpecObject_var& feature) {
  return feature ? std::string(feature->GetDisplayName().ConvertToChar()) : std::string();
}

}  // namespace

CATBody* wr_comp_curve_CATIA5(std::FILE* progress, catia5_write_args& options, int gco_id, GCO_block_struct* block,
                              const Wire_targets& targets, const CATISpecObject_var& open_body,
                              CATISpecObject_var& created, std::string& name, int* error_flag) {
  created = CATISpecObject_var();
  const int time = options.get_write_arg(write_slot::time);
  if (time > 1) log_time_step(progress, 0, "OPENCCRV BEGIN", gco_id);
  if (!block || !block->gco_data || gco_id < 0 || gco_id >= block->num_ents || !block->gco_data[gco_id].entity) return nullptr;
  const auto* record = static_cast<const COMP_CRV*>(block->gco_data[gco_id].entity);
  const int debug = options.get_write_arg(write_slot::debug);
  const int print_info = options.get_write_arg(write_slot::print_info);
  const double scale = catia5_write_unit_scale();
  // The sewing distance (model units) and angle (degrees).
  const int sewing = options.get_write_arg(write_slot::sew_ccrvs);
  double distance = options.get_write_arg_double(write_slot::sew_distance);
  double angle = options.get_write_arg_double(write_slot::ccrvs_angle);
  if (sewing == 1) {
    distance = record->tolerance;
    double radians = 0;
    if (get_angle_tolerance(block->gco_data, gco_id, &radians) != 0) angle = radians * 180 / pi;
  }
  const Data_tag_part tag = data_tag_part(block, gco_id);
  name = tag.prefix[0] ? tag.text : "CompCrv " + std::to_string(gco_id);
  // The container.
  const int open_bodies = options.get_write_arg(write_slot::open_bodies);
  const bool geometric_set = options.get_write_arg(write_slot::geometric_set) != 0;
  CATISpecObject_var main_body = targets.part ? targets.part->GetMainTool() : CATISpecObject_var();
  CATISpecObject_var container;
  if (open_bodies == 1 || (record->ncurves == 1 && open_bodies != 2)) {
    container = open_body;
    if (!container) {
      if (!main_body) log_error("Error: Cannot locate main tool body\n");
      container = new_container(targets.roots, main_body, "", geometric_set, 0);
    }
  } else {
    const bool inside = catia5_groups_written() && open_body;
    if (!inside && !main_body) log_error("Error: Cannot locate main tool body\n");
    container = new_container(targets.roots, inside ? open_body : main_body, name, geometric_set, 0);
  }
  make_in_work(targets.part, container);
  // The members.
  *error_flag = 0;
  CATVar<CATIDescendants> descendants{CATBaseUnknown_var(container.get())};
  Wire_targets members = targets;
  members.descendants = descendants.get();
  std::vector<CATISpecObject_var> features;
  CATBody* last = nullptr;
  bool all = true;
  for (int i = 0; i < record->ncurves; ++i) {
    const int member = record->curve_ids[i];
    CATISpecObject_var feature;
    int flag = 0;
    CATBody* body = wr_gsm_points_CATIA5(progress, options, member, block, members, container, feature, &flag);
    if (!body || !feature) {
      log_create_error(progress, block, "Comp Crv", member);
      all = false;
      continue;
    }
    last = body;
    features.push_back(feature);
  }
  if (all && features.size() >= 2 && sewing != 0 && distance > 1e-8) {
    CATVar<CATICkeParmFactory> parameters{CATBaseUnknown_var(targets.container)};
    CATICkeParm_var length = parameters ? parameters->CreateLength("length", distance * scale) : CATICkeParm_var();
    if (print_info)
      log_info("Info: Sewing curves with merging distance %stolerance %g mm\n", sewing == 1 ? "default " : "", distance);
    CATListValCATBaseUnknown_var elements;
    for (const CATISpecObject_var& f : features) elements.Append(CATBaseUnknown_var(f.get()));
    CATISpecObject_var join = targets.gsm ? targets.gsm->CreateAssemble(elements, length) : CATISpecObject_var();
    if (!join) {
      log_create_error(progress, block, "GSM Assemble", gco_id);
    } else {
      if (geometric_set)
        for (const CATISpecObject_var& f : features) wr_show_mode_CATIA5(progress, f.get(), debug, 0);
      if (descendants) descendants->Append(join);
      CATVar<CATIGSMAssemble> assemble{CATBaseUnknown_var(join.get())};
      if (angle > 1e-6 && assemble) {
        std::string error;
        try {
          CATXHContext frame;
          if (parameters) {
            CATICkeParm_var sew_angle = parameters->CreateAngle("sew_ang", angle * pi / 180);
            if (sew_angle) assemble->SetAngularTolerance(sew_angle);
          }
          assemble->SetAngularToleranceMode(TRUE_CAA);
          if (container->Update() != 0) caa_raise(E_FAIL, "CATISpecObject::Update", "the update failed");
          if (print_info) log_info("Info: Sewing curves with angular threshold %g deg\n", angle);
        } catch (CATError* e) {
          error = error_text(e);
        }
        if (!error.empty()) {
          log_warning("Warn: While updating with angular threshold tolerance: %s\n", error.c_str());
          assemble->SetAngularToleranceMode(FALSE_CAA);
          error = guarded_update(container);
          if (!error.empty()) log_warning("Warn: While updating without angular threshold tolerance: %s\n", error.c_str());
        }
      }
      if (options.get_write_arg(write_slot::ccrvs_tangency) && assemble) {
        if (print_info) log_info("Info: Sewing curves with checking of tangency\n");
        checked_update(container, [&](bool on) { assemble->SetTangencyContinuity(on ? TRUE_CAA : FALSE_CAA); },
                       "Warn: While updating and checking tangency: %s\n",
                       "Warn: While updating and not checking tangency: %s\n");
      }
      if (options.get_write_arg(write_slot::ccrvs_connexity) && assemble) {
        if (print_info) log_info("Info: Sewing curves with checking of connexity\n");
        checked_update(container, [&](bool on) { assemble->SetConnex(on ? TRUE_CAA : FALSE_CAA); },
                       "Warn: While updating and checking connexity: %s\n",
                       "Warn: While updating and not checking connexity: %s\n");
      }
      created = join;
      set_alias(CATBaseUnknown_var(join.get()), name);
      // The join shows the composite's colour and layer, as a single
      // curve shows its own.
      wr_display_attributes_CATIA5(progress, options, join.get(), block, gco_id);
      if (print_info) log_info("Info: Created %s\n", alias_of(CATBaseUnknown_var(join.get())).c_str());
      name = display_name(join);
    }
  } else if (features.size() == 1) {
    created = features[0];
    name = alias_of(CATBaseUnknown_var(created.get()));
    if (debug & 64) log_info("Info: Created %s\n", name.c_str());
  }
  if (time > 1) log_time_step(progress, 0, "OPENCCRV AFTER", gco_id);
  return last;
}
