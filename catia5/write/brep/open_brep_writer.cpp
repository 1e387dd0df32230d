// The open B-rep writer of the CATIA V5 write leg.
#include "catia5/write/brep/open_brep_writer.h"

#include <memory>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/brep/brep_slots.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/join_updates.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/geometry/wireframe.h"
#include "catia5/write/services/entity_flags.h"
#include "catia5/write/services/feature_search.h"
#include "gco/records/brep_topology.h"
#include "model_repair/face_boundary_fixes.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_knowledge.h"
#include "psbody/repairs/brep_preparation.h"
#include "runtime/core/progress.h"

namespace {

constexpr int prepare_brep_slot = 16;       // 1 the default, "dont_prepare_brep" 0, "prepare_brep" -1
constexpr int hide_plane_slot = 18;         // "hide_construction_plane"
constexpr int update_part_slot = 23;        // -2 for "update_part"
constexpr int update_part_text_slot = 50;   // its value
constexpr int sew_mode_slot = 57;           // "sew_skins" 1 (the default) or 2 with a value, "dont_sew_skins" 0
constexpr int sew_tolerance_slot = 58;      // the "sew_skins" value (0.001)
constexpr int skins_tangency_slot = 59;
constexpr int skins_connexity_slot = 60;
constexpr int skins_angle_slot = 61;        // degrees
constexpr int surf_check_slot = 78;         // "surf_check"

constexpr double pi = 3.14159265358979323846;

std::string error_text(CATError* error) {
  std::string text = error ? error->GetNLSMessage().ConvertToChar() : "";
  if (error) error->Release();
  return text;
}

// The container of the solid's faces (the rules of the container options).
CATISpecObject_var solid_container(std::FILE* progress, const catia5_write_args& options, const Face_targets& t,
                                   GCO_block_struct* block, int gco_id, const std::string& name, int face_count) {
  const int open_bodies = options.get_write_arg(write_slot::open_bodies);
  const bool mech_body = options.get_write_arg(write_slot::geometric_set) == 0;
  const CATISpecObject_var main_body = t.part ? t.part->GetMainTool() : CATISpecObject_var();
  auto need_main_body = [&] {
    if (!main_body) log_error("Error: Cannot locate main tool body\n");
    return main_body;
  };
  if (open_bodies == 1 || (face_count == 1 && open_bodies != 2)) {
    if (t.open_body) return t.open_body;
    return brep_container(options, t.roots, need_main_body());
  }
  CATISpecObject_var container;
  if (catia5_groups_written() && t.open_body) {
    container = brep_container(options, t.roots, mech_body ? need_main_body() : t.open_body);
  } else {
    container = find_spec_object_by_name_CATIA5(progress, options, CATUnicodeString(name.c_str()), nullptr,
                                                main_body.get(), nullptr);
    if (!container) container = brep_container(options, t.roots, need_main_body());
  }
  if (container) {
    set_feature_alias(container, name);
    wr_display_attributes_CATIA5(progress, options, container.get(), block, gco_id);
  }
  return container;
}

// The join's checks in their order; false when none was asked for.  The
// message of the last update when it failed (the join then has no
// result) in *left.
bool run_join_checks(const catia5_write_args& options, const CATISpecObject_var& container, CATIGSMAssemble* join,
                     CATICkeParmFactory* parameters, double angle, int angle_kind, int print_info,
                     std::string* left) {
  bool ran = false;
  left->clear();
  if (angle > 1e-6) {
    ran = true;
    std::string error;
    try {
      CATXHContext frame;
      CATICkeParm_var sew_angle = parameters ? parameters->CreateAngle("sew_ang", angle * pi / 180) : CATICkeParm_var();
      if (sew_angle) join->SetAngularTolerance(sew_angle);
      join->SetAngularToleranceMode(angle_kind == 2 ? FALSE_CAA : TRUE_CAA);
      if (container->Update() != 0) caa_raise(E_FAIL, "CATISpecObject::Update", "the update failed");
      if (print_info) log_info("Info: Sewing faces with angular threshold %g deg\n", angle);
    } catch (CATError* e) {
      error = error_text(e);
      if (error.empty()) error = "the update failed";
    }
    if (!error.empty()) {
      log_warning("Warn: While updating with angular threshold tolerance: %s\n", error.c_str());
      join->SetAngularToleranceMode(FALSE_CAA);
      *left = guarded_update(container);
      if (!left->empty()) log_warning("Warn: While updating without angular threshold tolerance: %s\n", left->c_str());
    }
  }
  if (options.get_write_arg(skins_tangency_slot)) {
    ran = true;
    if (checked_update(container, [&](bool on) { join->SetTangencyContinuity(on ? TRUE_CAA : FALSE_CAA); },
                       "Warn: While updating and checking tangency: %s\n",
                       "Warn: While updating and not checking tangency: %s\n", left) &&
        print_info)
      log_info("Info: Sewing faces with checking of tangency\n");
  }
  if (options.get_write_arg(skins_connexity_slot)) {
    ran = true;
    if (checked_update(container, [&](bool on) { join->SetConnex(on ? TRUE_CAA : FALSE_CAA); },
                       "Warn: While updating and checking connexity: %s\n",
                       "Warn: While updating and not checking connexity: %s\n", left) &&
        print_info)
      log_info("Info: Sewing faces with checking of connexity\n");
  }
  return ran;
}

}  // namespace

std::string feature_alias(const CATISpecObject_var& feature) {
  CATVar<CATIAlias> a{CATBaseUnknown_var(feature.get())};
  return a ? std::string(a->GetAlias().ConvertToChar()) : std::string();
}

void set_feature_alias(const CATISpecObject_var& feature, const std::string& alias) {
  if (CATVar<CATIAlias> a{CATBaseUnknown_var(feature.get())}) a->SetAlias(CATUnicodeString(alias.c_str()));
}

CATISpecObject_var brep_container(const catia5_write_args& options, CATIMechanicalRootFactory* roots,
                                  const CATISpecObject_var& father) {
  if (!roots || !father) return CATISpecObject_var();
  if (options.get_write_arg(write_slot::geometric_set) == 0) return roots->CreatePRTTool(CATUnicodeString(""), father);
  CATISpecObject_var made;
  if (FAILED(roots->CreateGeometricalSet(CATUnicodeString(""), father, made))) return CATISpecObject_var();
  return made;
}

CATISpecObject_var sew_face_features(std::FILE* progress, catia5_write_args& options, CATICkeParmFactory* parameters,
                                     CATIGSMFactory* gsm, CATIDescendants* descendants,
                                     const std::vector<CATISpecObject_var>& features, double tolerance, int sew_mode) {
  const double millimetres = capped_sewing_tolerance(tolerance) * catia5_write_unit_scale();
  CATICkeParm_var sew_tol = parameters ? parameters->CreateLength("sew_tol", millimetres) : CATICkeParm_var();
  if (options.get_write_arg(write_slot::print_info))
    log_info("Info: Sewing faces with merging distance %stolerance %g mm\n", sew_mode == 1 ? "default " : "",
             millimetres);
  CATListValCATBaseUnknown_var elements;
  for (const CATISpecObject_var& f : features) elements.Append(CATBaseUnknown_var(f.get()));
  CATISpecObject_var join;
  try {
    CATXHContext frame;
    if (gsm) join = gsm->CreateAssemble(elements, sew_tol);
  } catch (CATError* error) {
    error_text(error);
  }
  if (!join) return join;
  if (options.get_write_arg(write_slot::geometric_set))
    for (const CATISpecObject_var& f : features)
      wr_show_mode_CATIA5(progress, f.get(), options.get_write_arg(write_slot::debug), 0);
  if (descendants) descendants->Append(join);
  return join;
}

double capped_sewing_tolerance(double tolerance) {
  const double scale = catia5_write_unit_scale();
  if (tolerance * scale <= 0.1) return tolerance;
  log_warning("Warn: Sewing tolerance %g exceeds 0.1mm reset to 0.1mm\n", tolerance);
  return 0.1 / scale;
}

CATBody* wr_open_brep_CATIA5(std::FILE* progress, catia5_write_args& options, int gco_id, int owner_id,
                             GCO_block_struct* block, const Face_targets& t, CATISpecObject_var& result,
                             wr_entity_flags& flags, std::string& name, int* status) {
  const int time = options.get_write_arg(write_slot::time);
  const int debug = options.get_write_arg(write_slot::debug);
  const int print_info = options.get_write_arg(write_slot::print_info);
  if (time >= 2) log_time_step(progress, 0, "OPENBREP BEGIN", -1);
  if (!block || !block->gco_data || gco_id < 0 || gco_id >= block->num_ents || !block->gco_data[gco_id].header ||
      block->gco_data[gco_id].header->entity_type != GCO_OPENSOL || !block->gco_data[gco_id].entity)
    return nullptr;
  // The tolerances: the options', or with the default sewing the solid's own.
  const int sew_mode = options.get_write_arg(sew_mode_slot);
  double tolerance = options.get_write_arg_double(sew_tolerance_slot);
  double angle = options.get_write_arg_double(skins_angle_slot);
  int angle_kind = 0;
  if (sew_mode == 1) {
    int found = 0;
    const double stored = VXC_get_double_attribute(block->gco_data, gco_id, "SEWING_TOLERANCE", &found);
    if (found) tolerance = stored;
    double radians = 0;
    angle_kind = get_angle_tolerance(block->gco_data, gco_id, &radians);
    if (angle_kind != 0) angle = radians * 180 / pi;
  }
  const int original_faces = VXC_get_integer_attribute(block->gco_data, gco_id, "ORIG_FACE_COUNT");
  CATUnicodeString tag;
  name = VXC_get_gco_data_tag(block->gco_data, gco_id, tag) == 0 ? std::string(tag.ConvertToChar())
                                                                  : "OpenSolid " + std::to_string(owner_id);
  const CATISpecObject_var container =
      solid_container(progress, options, t, block, gco_id, name, original_faces);
  CATVar<CATIDescendants> descendants{CATBaseUnknown_var(container.get())};
  *status = 0;
  if (time >= 2) log_time_step(progress, 0, "OPENBREP PREPARE", -1);
  const int entry = flags.add_entry(block->gco_data[gco_id].he_id);
  // The prepared copy, when the options ask for one and it changed.
  GCO_block_struct prepared{};
  int changed = 0;
  GCO_block_struct* written = block;
  int solid_id = gco_id;
  if (options.get_write_arg(prepare_brep_slot) < 0) {
    try {
      CATXHContext frame;
      int slots = 0;
      if (prepare_brep(block, gco_id, &changed, &prepared, &slots) != 0) {
        if (progress) std::fprintf(progress, "Error: in preparation of brep solid id %d\n", owner_id);
        *status = 6;
        changed = 0;
      } else if (changed) {
        written = &prepared;
        solid_id = 0;
      }
    } catch (CATError* error) {
      log_error("Error: Failed Prepare %s\n", error_text(error).c_str());
    }
    if (time >= 2) log_time_step(progress, 0, "OPENBREP AFTER PREP", -1);
  }
  const auto* record = static_cast<const BREPSOL*>(written->gco_data[solid_id].entity);
  // The faces.
  Face_targets faces = t;
  faces.open_body = container;
  faces.descendants = descendants.get();
  CATVar<CATIDescendants> failed_set;
  std::vector<CATISpecObject_var> features;
  std::vector<int> made;
  int attempted = 0, check_sum = 0, check_product = 1;
  CATBody* last = nullptr;
  for (int shell = 0, at = 0; record->nfaces && record->faceid && shell < record->nshells; ++shell) {
    for (int k = 0; k < record->nfaces[shell]; ++k, ++at, ++attempted) {
      const int face_id = record->faceid[at];
      int check = 1;
      try {
        CATXHContext frame;
        const int display = gco_id == owner_id ? 0
                            : face_id >= 0 && face_id < written->num_ents ? written->gco_data[face_id].he_id
                                                                         : 0;
        CATBody* body = nullptr;
        CATSurface* surface = nullptr;
        Created_geometry_list list;
        last = wr_faces_CATIA5(progress, options, 1, face_id, display, written, faces, name, failed_set, result, body,
                               &check, surface, &list, status);
        // A face datum without a result is no face made.
        CATVar<CATIGeometricalElement> element{CATBaseUnknown_var(result.get())};
        std::unique_ptr<CATBody> held(last && element ? element->GetBodyResult() : nullptr);
        if (last && !held) last = nullptr;
        if (last) {
          made.push_back(face_id);
          features.push_back(result);
        } else {
          log_create_error(progress, written, "Open Face", face_id);
        }
      } catch (CATError* error) {
        log_create_error(progress, written, "Open Face", face_id);
        log_info("       %s\n", error_text(error).c_str());
        *status = 4;
      }
      check_sum += check;
      check_product *= check;
      if (time >= 2 && at > 0 && at % 500 == 0) log_time_step(progress, 0, "OPENBREP FACE", at);
    }
  }
  const int created = static_cast<int>(made.size());
  if (time >= 2) log_time_step(progress, 0, "OPENBREP AFTER FACE", attempted);
  const bool all_made = created == attempted;
  if (!all_made) *status = 1;
  bool sewn = true;  // no join, or a join with its result
  // The sewing.
  CATVar<CATICkeParmFactory> parameters{CATBaseUnknown_var(t.parameters)};
  if (all_made && features.size() > 1 && sew_mode != 0 && tolerance > 1e-8) {
    const CATISpecObject_var join = sew_face_features(progress, options, parameters.get(), t.gsm,
                                                      descendants.get(), features, tolerance, sew_mode);
    if (!join) {
      log_create_error(progress, written, "GSM Assemble", owner_id);
    } else {
      result = join;
      if (options.get_write_arg(write_slot::face_colour) != -1) {
        wr_display_attributes_CATIA5(progress, options, join.get(), written, solid_id);
        wr_solid_colours_CATIA5(progress, options, join.get(), nullptr, written, solid_id, record);
      }
      wr_layer_CATIA5(progress, options, join.get(), written, solid_id);
      set_feature_alias(join, name);
      if (print_info) log_info("Info: Created %s\n", feature_alias(join).c_str());
      CATVar<CATIGSMAssemble> assemble{CATBaseUnknown_var(join.get())};
      std::string left;
      if (!assemble || !run_join_checks(options, container, assemble.get(), parameters.get(), angle, angle_kind,
                                        print_info, &left)) {
        left = guarded_update(container);
        if (!left.empty()) log_warning("Warn: While updating open solid: %s\n", left.c_str());
      }
      if (!left.empty()) {
        // A join without a result leaves the container, and the faces it
        // hid stand for the solid again: the solid is not translated.
        sewn = false;
        *status = 1;
        log_error("Error: Open solid gco id %d is not sewn: its %d faces stay apart\n", owner_id, created);
        if (descendants) descendants->RemoveChild(join);
        if (options.get_write_arg(write_slot::geometric_set))
          for (const CATISpecObject_var& f : features) wr_show_mode_CATIA5(progress, f.get(), debug, 1);
      }
      const char* update_text = options.get_write_arg_char(update_part_text_slot);
      if (options.get_write_arg(update_part_slot) == -2 && (!update_text || !*update_text)) {
        const std::string shown = join->GetDisplayName().ConvertToChar();
        for (int face_id : made) {
          const auto* face = brep_record<FACE>(written, face_id);
          if (face) VXC_add_text_attribute(progress, 0, written->gco_data, face->surfid, "INST_NAME", shown.c_str());
        }
      }
    }
  } else if (features.size() == 1) {
    result = features[0];
    set_feature_alias(result, name);
    if (debug & 64) log_info("Info: Created %s\n", name.c_str());
    if (options.get_write_arg(hide_plane_slot) && record->nfaces[0] > 0) {
      const auto* face = brep_record<FACE>(written, record->faceid[0]);
      if (face && brep_slot_type(written, face->surfid) == GCO_PLANE) wr_show_mode_CATIA5(progress, result.get(), debug, 0);
    }
  } else {
    log_warning("Warn: Didn't create assemble as only %d from %d face created\n", created, attempted);
  }
  if (all_made && sewn) flags.set_flag_1(entry);
  if (result) name = result->GetDisplayName().ConvertToChar();
  flags.add_name(CATUnicodeString(name.c_str()));
  if (options.get_write_arg(surf_check_slot)) {
    flags.set_flag_32(entry);
    if (check_product != 0) {
      flags.set_flag_64(entry);
    } else {
      log_warning("Warn: Solid id %d %s fails surface checks\n", owner_id, name.c_str());
      *status = 1;
    }
    flags.set_value_c(entry, check_sum);
  }
  descendants = CATVar<CATIDescendants>();
  if (time >= 2) log_time_step(progress, 0, "OPENBREP AFTER", -1);
  if (changed) free_gco_block(&prepared);
  flags.set_value_a(entry, attempted);
  flags.set_value_b(entry, created);
  return last;
}
