#include "catia5/read/features/body_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "catia5/read/brep/axis_systems.h"
#include "catia5/read/brep/body_domains.h"
#include "catia5/read/geometry/geometry_services.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/outside_components.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/cgr_reader.h"
#include "catia5/read/visualisation/group_reading.h"
#include "catia5/read/visualisation/materials.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "gco/model/entity_header.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_gsm_transfo.h"
#include "platform/caa/features/caa_update_error.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_topology.h"
#include "frame/reports/entity_account.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

enum : int {
  arg_debug = 0,
  arg_print_info = 23,
  arg_use_parent_viz = 48,
  arg_extra_checks = 57,
  arg_read_sets = 58,
  arg_read_cgr = 62,
  arg_material_props = 67,
  arg_read_axis_line = 79,
  arg_feature_name = 87,
  arg_check_parents = 99,
  arg_scanmesh = 102,
  arg_read_utf8 = 107,
  arg_composites = 153,
  arg_output_mbd_leaf_nodes = 166,
};

const char* text(const CATUnicodeString& s) { return s.ConvertToChar(); }

bool plain_ascii(const CATUnicodeString& s) {
  for (const unsigned char c : s.utf8())
    if (c >= 0x80) return false;
  return true;
}

// The first father of the feature (not the feature itself) of a body type.
CATISpecObject_var owning_body(CATISpecObject* object) {
  CATISpecObject_var father(object ? object->GetFather() : nullptr);
  if (father) father->Release();  // GetFather's reference, now held by the handle
  while (father) {
    const CATUnicodeString type = father->GetType();
    if (type == CATUnicodeString("MechanicalTool") || type == CATUnicodeString("HybridBody")) return father;
    CATISpecObject* next = father->GetFather();
    father = CATISpecObject_var(next);
    if (next) next->Release();
  }
  return CATISpecObject_var();
}

CATUnicodeString alias_of(CATBaseUnknown* object) {
  CATVar<CATIAlias> alias{CATBaseUnknown_var(object)};
  return alias ? alias->GetAlias() : CATUnicodeString();
}

// A caught CAA error: its line on the error channel (the format takes the
// message), the progress file flushed, the message on standard output;
// the error released.
void report_caught(std::FILE* progress, const char* format, CATError* e) {
  const CATUnicodeString message = e->GetNLSMessage();
  log_error(format, text(message));
  if (progress) std::fflush(progress);
  std::printf("%s\n", text(message));
  e->Release();
}

// The update of a feature that is not up to date, under VXC_FORCE_UPDATE.
void force_update(std::FILE* progress, CATISpecObject* object, const CATUnicodeString& alias, int& error) {
  try {
    CATXHContext frame;
    if (!object->IsUpToDate() && std::getenv("VXC_FORCE_UPDATE")) {
      log_screen("   %-10s Not upto date : Attempting update\n", text(alias));
      log_info("Info: %-10s Not upto date : Attempting update\n", text(alias));
      object->Update();
      if (CATVar<CATIUpdateError> update_error{CATBaseUnknown_var(object)}; update_error) {
        const CATUnicodeString diagnostic = update_error->GetDiagnostic();
        if (!diagnostic.IsNull()) {
          log_error("Error: Update Error\n%s\n", text(diagnostic));
          std::printf("Error: Update Error\n%s\n", text(diagnostic));
        }
      }
    }
  } catch (CATError* e) {
    report_caught(progress, "Error: Updating body : %s\n", e);
    error = 1;
  }
}

// Scan data without a body of its own, read through its visualisation:
// clouds and meshes, and the translations and symmetries of them that are
// active.
bool scan_mesh_kind(CATISpecObject* object, const CATUnicodeString& type) {
  if (type == CATUnicodeString("CLDGeom") || type == CATUnicodeString("GeometricalElement3D")) return true;
  if (type != CATUnicodeString("GSMTranslate") && type != CATUnicodeString("GSMSymmetry")) return false;
  CATVar<CATIMechanicalProperties> mechanical{CATBaseUnknown_var(object)};
  return mechanical && mechanical->IsInactive() == 0;
}

}  // namespace

void warn_road_not_read_once(const char* road) {
  const std::string mark = std::string("|") + road + "|";
  if (reader_state.roads_warned.find(mark) != std::string::npos) return;
  reader_state.roads_warned += mark;
  log_warning("Warn: %s is not read yet\n", road);
}

void road_left_unread(const char* road, const char* kind, const char* what) {
  warn_road_not_read_once(road);
  char reason[160];
  std::snprintf(reason, sizeof reason, "Warn: %s is not read yet", road);
  account_not_read(kind, what, reason);
  set_read_error_flag();
}

int check_gsm_transfo_axis_CATIA5(const CATBaseUnknown_var& object) {
  CATISpecObject_var spec(object);
  // A transformation of a transformation is followed to its end (a chain
  // that runs on past any real part's is taken as no axis system).
  for (int guard = 0; spec && guard < 10000; ++guard) {
    if (spec->GetSuperType() != CATUnicodeString("GSMTransfo")) return 0;
    const CATUnicodeString type = spec->GetType();
    const CATBaseUnknown_var as(spec);
    CATISpecObject_var element;
    if (type == CATUnicodeString("GSMRotate")) {
      if (CATVar<CATIGSMRotate> t(as); t) t->GetElem(element);
    } else if (type == CATUnicodeString("GSMTranslate")) {
      if (CATVar<CATIGSMTranslate> t(as); t) t->GetElem(element);
    } else if (type == CATUnicodeString("GSMSymmetry")) {
      if (CATVar<CATIGSMSymmetry> t(as); t) t->GetElem(element);
    } else if (type == CATUnicodeString("GSMAxisToAxis")) {
      if (CATVar<CATIGSMAxisToAxis> t(as); t) t->GetElem(element);
    }
    if (!element) return 0;
    if (element->GetType() == CATUnicodeString("AxisSystem")) return -1;
    spec = element;
  }
  return 0;
}

int RD_body_CATIA5(std::FILE* progress, catia5_read_args& args, name_tag_list* selection_sets, surface_list* cache, int force,
                   int hidden_allowed, unsigned default_layer, unsigned opacity_override,
                   const Catia5_face_colours& colours, GCO_block_struct* block, CATGeoFactory* factory,
                   CATISpecObject* object, CATIPrtPart*, const CATListValCATUnicodeString* include,
                   const CATListValCATUnicodeString* exclude, const CATListValCATUnicodeString* show_anyway,
                   int* solid_flag, int entity_id, VXC_Catia5_groups& groups, CATUnicodeString context,
                   int* error_count) {
  // The type words the body is told by, made once.
  static const CATUnicodeString solid_type("Solid");
  static const CATUnicodeString gsm_transfo("GSMTransfo");
  static const CATUnicodeString gsm_axis_line("GSMAxisLine");
  static const CATUnicodeString gsm_axis_explicit("GSMAxisExplicit");
  static const CATUnicodeString axis_system_type("AxisSystem");
  static const CATUnicodeString gsm_assemble("GSMAssemble");
  static const CATUnicodeString comp_zone("CompZoneFeature");
  static const CATUnicodeString backup_geometry("FeatureBackUpGeoElem3D");
  if (!object || !block) return -1;
  // The body's time is read only for its timing line.
  const bool timed = std::getenv("VXC_DEBUG_TIME") != nullptr;
  const std::clock_t started = timed ? std::clock() : 0;
  const int debug = args.get_read_arg(arg_debug);
  const int print_info = args.get_read_arg(arg_print_info);
  const int utf8 = args.get_read_arg(arg_read_utf8);
  const int extra_checks = args.get_read_arg(arg_extra_checks);
  // Naming.
  CATUnicodeString alias;
  CATVar<CATIAlias> alias_interface{CATBaseUnknown_var(object)};
  if (alias_interface) {
    alias = alias_interface->GetAlias();
    if (debug & 4) std::printf("Debug: Alias %-15s", text(alias));
  }
  CATUnicodeString display_name = object->GetDisplayName();
  CATUnicodeString owner_display_name = display_name;
  CATUnicodeString type = object->GetType(), super_type = object->GetSuperType();
  if (args.get_read_arg(arg_feature_name) && !alias.IsNull()) {
    if (type == solid_type) {
      if (const CATISpecObject_var owner = owning_body(object); owner) {
        owner_display_name = owner->GetDisplayName();
        alias = alias_of(owner.get());
        if (debug & 4) log_debug("Debug: Father Alias %-10s", text(alias));
        if (alias_interface) alias_interface->SetAlias(alias), ++reader_state.aliases_set;
      }
    }
    display_name = alias;
  }
  if (type == solid_type && solid_flag) *solid_flag = 1;
  if (debug & 4) {
    std::printf("%s", text(object->GetName()));
    log_info("Debug: SB Alias %-10s Display Name %-10s %s type %s super type %s\n", text(alias), text(display_name),
             text(object->GetName()), text(type), text(super_type));
    log_screen(" Display Name %-10s\n", text(display_name));
  }
  if (debug & 0x8000) warn_road_not_read_once("The feature tree listing");
  if (CATVar<CATIMechanicalProperties> mechanical{CATBaseUnknown_var(object)}; mechanical && mechanical->IsInactive())
    log_info("Info: Inactive\n");
  // Display attributes.
  int show = 1;
  unsigned layer = 1023, colour = CATIA5_VIS_WHITE, edge_colour = 0, opacity = CATIA5_VIS_OPACITY_UNSET;
  if (const int parent = args.get_read_arg(arg_use_parent_viz); parent)
    rd_entity_vis_attributes_CATIA5(progress, debug, object, parent, show, layer, colour, edge_colour, opacity,
                                    extra_checks, 0);
  else
    rd_vis_properties_CATIA5(progress, debug, object, show, layer, colour, edge_colour, opacity, extra_checks, 0);
  if (opacity_override != CATIA5_VIS_OPACITY_UNSET) opacity = opacity_override;
  if (layer == 1023 && default_layer != 1023) layer = default_layer;
  // Type rules.
  int rule = 0;
  if (super_type == gsm_transfo) rule = check_gsm_transfo_axis_CATIA5(CATBaseUnknown_var(object));
  if (type == gsm_axis_line || type == gsm_axis_explicit)
    rule = args.get_read_arg(arg_read_axis_line) ? 0 : -1;
  // Alias patterns.
  bool passed = true;
  if (args.get_read_arg(arg_output_mbd_leaf_nodes) && !alias.IsNull()) {
    const int parents = args.get_read_arg(arg_check_parents);
    passed = match_alias_patterns(1, parents, include, object) && match_alias_patterns(0, parents, exclude, object);
    if (passed && !show && show_anyway && show_anyway->Size() > 0)
      hidden_allowed = match_alias_patterns(1, 0, show_anyway, object) ? 1 : 0;
  }
  const unsigned layer_index = layer < CATIA5_LAYER_MASK_COUNT ? layer : CATIA5_LAYER_MASK_COUNT - 1;
  const bool layer_on = reader_state.layer_mask[layer_index] != 0;
  const bool shown_enough = hidden_allowed || show || (reader_state.noshow & 1);
  int result = -1;
  if (rule != 0 || !passed || !(force || (shown_enough && layer_on))) {
    if (rule == -1) {
      if (print_info && (debug & 4))
        log_info("Info: Body Alias %-10s Display Name %-10s not read as type %s\n", text(alias), text(display_name),
                 text(type));
    } else if (print_info && passed) {
      if (!shown_enough)
        log_info("Info: Body Alias %-10s Display Name %-10s is in noshow\n", text(alias), text(display_name));
      else if (!layer_on)
        log_info("Info: Body Alias %-10s Display Name %-10s on masked layer %d\n", text(alias), text(display_name),
                 static_cast<int>(layer));
    }
  } else {
    if (print_info && !(debug & 4))
      log_info("Info: SB Alias %-10s Display Name %-10s\n", text(alias), text(display_name));
    const int first = block->num_ents;
    int local_error = 0;
    bool axis_system = false;
    if (type == axis_system_type) {
      axis_system = true;
      if (reader_state.entity_mask[CATIA5_MASK_AXIS])
        if (CATVar<CATIMf3DAxisSystemManager> manager{CATBaseUnknown_var(object)}; manager)
          RD_axis_system_CATIA5(progress, args, block, CATBaseUnknown_var(object), groups, context, &local_error);
    } else {
      // The CGR road: the object's visualisation as facetted solids, the
      // last entity made the result.
      const auto cgr_road = [&](unsigned int cgr_colour) {
        const int before = block->num_ents;
        VXC_RD_entity_as_cgr_CATIA5(progress, args, 0, cgr_colour, object, block, &local_error);
        if (block->num_ents > before && result < 0) result = block->num_ents - 1;
      };
      force_update(progress, object, alias, local_error);
      CATVar<CATIGeometricalElement> element{CATBaseUnknown_var(object)};
      if (element) {
        if (solid_flag) *solid_flag = 1;
        CATBody* body = element->GetBodyResult();
        if (args.get_read_arg(arg_read_cgr) & 4) {
          cgr_road(colour);
        } else if (body) {
          if (!CATBodyIsManifold(*body)) log_warning("Warn: Body is non manifold\n");
          try {
            CATXHContext frame;
            if (!reader_state.effective_groups && !alias.IsNull() && (plain_ascii(alias) || utf8))
              display_name = alias;
            double merging = -1.0, angle = -1.0;
            char angle_flag = 0;
            if (type == gsm_assemble)
              if (CATVar<CATIGSMAssemble> join{CATBaseUnknown_var(object)}; join) {
                merging = join->GetMergingDistance();
                CATBoolean active = FALSE_CAA;
                double degrees = -1.0;
                if (SUCCEEDED(join->GetAngularThreshold(active, degrees)) && degrees > 0) {
                  angle_flag = active ? 1 : 0;
                  angle = degrees * std::acos(-1.0) / 180.0;
                }
              }
            const Catia5_body_names names{owner_display_name, display_name, alias, type, super_type};
            result = RD_body_domains_CATIA5(progress, args, selection_sets, cache, static_cast<int>(colour),
                                            static_cast<int>(edge_colour), colours, show, static_cast<int>(layer),
                                            static_cast<int>(opacity), factory, element.get(), object, body, names,
                                            merging, angle, angle_flag, block, entity_id, groups, &local_error);
            if (args.get_read_arg(arg_material_props) && result >= 0)
              if (const CATISpecObject_var owner = owning_body(object); owner) {
                if (debug & 4) std::printf("Debug: Father Alias %-10s", text(alias_of(owner.get())));
                rd_material_CATIA5(progress, args, owner.get(), block, result);
              }
          } catch (CATError* e) {
            report_caught(progress, "Error: Converting body : %s\n", e);
            local_error = 1;
          }
        } else if ((args.get_read_arg(arg_scanmesh) & 1) && scan_mesh_kind(object, type)) {
          cgr_road(colour);
        } else {
          log_warning("Warning: Failed to get resultant body for object\n");
        }
        delete body;
      } else if (args.get_read_arg(arg_composites) && type == comp_zone) {
        cgr_road(colours.colours.empty() ? CGR_NO_COLOUR : static_cast<unsigned int>(colours.colours[0]));
      } else {
        if (!reader_state.effective_groups && !alias.IsNull() && (plain_ascii(alias) || utf8)) display_name = alias;
        if (debug & 4) log_warning("Warn: Unable to get GeometricalElement for %s\n", text(display_name));
      }
    }
    if (local_error && error_count) ++*error_count;
    if (!axis_system && block->num_ents > first && result >= 0) {
      if (!show)
        for (int id = first; id < block->num_ents; ++id)
          if (block->gco_data[id].header) block->gco_data[id].header->visible = 'n';
      if (VXC_mbd_extension() != 0 && type == backup_geometry)
        log_warning("Warn: CENIT Data located but not running within CENIT enriched CATIA V5 Enviroment\n");
      int group_error = 0;
      if (reader_state.effective_groups)
        RD_group_CATIA5(progress, args, object, first, block, groups, context, &group_error);
      else if (args.get_read_arg(arg_read_sets))
        RD_group_name_CATIA5(progress, args, object, first, block, groups, &group_error);
    }
  }
  if (const char* timing = timed ? std::getenv("VXC_DEBUG_TIME") : nullptr) {
    const std::string value = timing;
    if (value == "specbody")
      log_info("Info: SpecBody Alias %-10s time: %d milli seconds\n", text(alias),
               static_cast<int>((std::clock() - started) * 1000 / CLOCKS_PER_SEC));
    else if (value.rfind("memory", 0) == 0)
      std::printf("Alias %s `%s`\n", text(alias), value.size() > 7 ? value.c_str() + 7 : "");
  }
  return result;
}

int VXC_RD_SpecBody_CATIA5_wrapper(std::FILE* progress, catia5_read_args& args, void*& selection_sets, void*& cache,
                                   int force, int hidden_allowed, unsigned default_layer, unsigned opacity_override,
                                   const Catia5_face_colours& colours, GCO_block_struct* block, CATGeoFactory* factory,
                                   CATISpecObject* object, CATIPrtPart* part, int& solid_flag, int entity_id,
                                   VXC_Catia5_groups& groups, CATUnicodeString context, int* error_count) {
  const CATListValCATUnicodeString none;
  return RD_body_CATIA5(progress, args, static_cast<name_tag_list*>(selection_sets), static_cast<surface_list*>(cache), force, hidden_allowed,
                        default_layer, opacity_override, colours, block, factory, object, part, &none, &none, &none,
                        &solid_flag, entity_id, groups, std::move(context), error_count);
}
