#include "catia5/read/features/topo_bodies.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/brep/face_colours.h"
#include "catia5/read/features/body_reader.h"
#include "catia5/read/features/parameter_tree.h"
#include "catia5/read/features/feature_tree.h"
#include "catia5/read/features/selection_sets.h"
#include "catia5/read/geometry/geometry_common.h"
#include "catia5/read/geometry/geometry_services.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/outside_components.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/cgr_reader.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "catia5/utilities/reports.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_knowledge.h"
#include "runtime/core/progress.h"

namespace {

enum : int {
  arg_debug = 0,
  arg_print_info = 23,
  arg_face_colour = 36,
  arg_face_opacity = 37,
  arg_time = 38,
  arg_extra_checks = 57,
  arg_read_cgr = 62,
  arg_view_context = 80,
  arg_parameters = 97,
  arg_check_parents = 99,
  arg_read_utf8 = 107,
  arg_body_structure = 117,
  arg_read_composite = 153,
  arg_read_sheetmetal = 154,
  arg_wash_colour = 159,
};

constexpr int mask_isol = 22;

const char* text(const CATUnicodeString& s) { return s.ConvertToChar(); }

bool is(const CATUnicodeString& s, const char* word) { return s == CATUnicodeString(word); }

CATUnicodeString alias_of(CATBaseUnknown* object) {
  CATVar<CATIAlias> alias{CATBaseUnknown_var(object)};
  return alias ? alias->GetAlias() : CATUnicodeString();
}

bool same_feature(const Caa_ref& a, const Caa_ref& b) {
  return a.kind == b.kind && a.session == b.session && a.document == b.document && a.tag == b.tag;
}

// The result's entities of usage 'n' into a DETAIL (usage 'g') and its
// DITTO, both tagged "<alias>.<n>".
void wrap_result(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int first, int shown,
                 const CATUnicodeString& alias, int number, const CATUnicodeString& display_name) {
  std::vector<int> members;
  for (int id = first; id < block->num_ents; ++id)
    if (block->gco_data[id].header && block->gco_data[id].header->usage == 'n') {
      block->gco_data[id].header->usage = 'g';
      members.push_back(id);
    }
  if (members.empty()) return;
  const int utf8 = args.get_read_arg(arg_read_utf8);
  CATUnicodeString tag = alias;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%d", number);
  tag.Append(suffix);
  VXC_Update_Gco_block(2, block);
  const int detail = block->num_ents;
  HEntity_definition& d = block->gco_data[detail];
  d = HEntity_definition{};
  d.entity = create_detail(2700, static_cast<int>(members.size()), members.data());
  d.header = create_entity_header(600, GCO_DETAIL, 0, 'm', 'y', 'y', 'g');
  d.he_id = 1;
  d.tg_id = -1;
  VXC_Increment_Gco_block_num_ents(block);
  if (char* t = VXC_add_gco_data_tag(utf8, block->gco_data, detail, tag); t && utf8) std::free(t);
  const double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int ditto = block->num_ents;
  HEntity_definition& i = block->gco_data[ditto];
  i = HEntity_definition{};
  i.entity = create_ditto(2710, detail, 1.0, transform);
  i.header = create_entity_header(600, GCO_DITTO, 0, 'm', 'y', shown ? 'y' : 'n', 'n');
  i.he_id = ditto;
  i.tg_id = -1;
  VXC_Increment_Gco_block_num_ents(block);
  if (char* t = VXC_add_gco_data_tag(utf8, block->gco_data, ditto, tag); t && utf8) std::free(t);
  VXC_add_text_attribute(progress, 0, utf8, 0, block->gco_data, ditto, "DISPLAY_NAME", display_name);
}

// The navigation walk: the children of the father (the part when null)
// that are tool bodies, each read with the body reader, walked in turn
// when it is a mechanical root.
void navigation_walk(std::FILE* progress, catia5_read_args& args, name_tag_list* selection_sets, GCO_block_struct* block,
                     CATGeoFactory* factory, CATBaseUnknown* father, const Catia5_alias_lists& lists,
                     VXC_Catia5_groups& groups, int* error_count, surface_list* cache) {
  const int debug = args.get_read_arg(arg_debug);
  const int print_info = args.get_read_arg(arg_print_info);
  const int timing = args.get_read_arg(arg_time);
  CATVar<CATINavigateObject> navigate{CATBaseUnknown_var(father)};
  CATListValCATBaseUnknown_var* children = navigate ? navigate->GetChildren() : nullptr;
  if (!children) return;
  if (timing) {
    log_info("Info: Topo body %d children\n", children->Size());
    log_time_step(progress, 0, "TOPO BODY GET CHILDREN", -1);
  }
  bool all_roots = true;
  for (int i = 1; i <= children->Size(); ++i)
    if (CATVar<CATISpecObject> c((*children)[i]); !c || !is(c->GetSuperType(), "MechanicalRoot")) all_roots = false;
  for (int i = 1; i <= children->Size(); ++i) {
    if (timing) {
      log_info("Info: Topo body %d\n", i);
      log_time_step(progress, 0, "END TOPO BODY", -1);
    }
    CATVar<CATISpecObject> child((*children)[i]);
    if (!child) continue;
    const CATUnicodeString display_name = child->GetDisplayName(), type = child->GetType(),
                           super_type = child->GetSuperType();
    const bool tool = is(type, "MechanicalTool") || is(type, "GSMTool");
    CATUnicodeString alias;
    if (tool || (debug & 4)) alias = alias_of(child.get());
    if (debug & 4) {
      std::printf("Info: Alias %-10s", text(alias));
      log_info("Info: TB Alias %-10s Display Name %-10s %s type %s super type %s\n", text(alias), text(display_name),
               text(child->GetName()), text(type), text(super_type));
      log_screen(" Display Name %-10s\n", text(display_name));
    }
    int show = 1;
    unsigned layer = 1023, colour = CATIA5_VIS_WHITE, line_colour = 0, opacity = CATIA5_VIS_OPACITY_UNSET;
    rd_vis_properties_CATIA5(progress, debug, child.get(), show, layer, colour, line_colour, opacity,
                             args.get_read_arg(arg_extra_checks), 0);
    const unsigned layer_index = layer < CATIA5_LAYER_MASK_COUNT ? layer : CATIA5_LAYER_MASK_COUNT - 1;
    const bool shown = show || (reader_state.noshow & 1), layer_on = reader_state.layer_mask[layer_index] != 0;
    if (!shown || !layer_on || !(tool || is(type, "GSMMultiSel"))) {
      if (print_info) {
        if (!shown)
          log_info("Info: Body Alias %-10s Display Name %-10s is in noshow\n", text(alias), text(display_name));
        else if (!layer_on)
          log_info("Info: Body Alias %-10s Display Name %-10s on masked layer %d\n", text(alias), text(display_name),
                   static_cast<int>(layer));
        else if (!tool)
          log_info("Info: Body Alias %-10s Display Name %-10s is not a tool body\n", text(alias), text(display_name));
      }
      continue;
    }
    if (print_info && !(debug & 4)) log_info("Info: TB Alias %-10s Display Name %-10s\n", text(alias), text(display_name));
    CATVar<CATIBodyRequest> request{CATBaseUnknown_var(child)};
    if (!request) continue;
    // A smart body is read as its feature tree; one holding a feature no
    // reader is built for, as its B-rep results.
    if (reader_state.smart && is(type, "MechanicalTool") &&
        read_smart_body_CATIA5(progress, args, Feature_read_context{selection_sets, cache, factory}, child.get(), nullptr,
                               block) == FEATURE_TREE_READ)
      continue;
    CATListValCATBaseUnknown_var results;
    request->GetResults(" ", results);
    if (debug & 4) log_info("Info: Results feature size %d\n", results.Size());
    else if (results.Size() == 0 && print_info) log_info("Info: Body has no topobodies\n");
    int solid = 0;
    if (results.Size() > 0 || !reader_state.entity_mask[mask_isol]) {
      for (int r = 1; r <= results.Size(); ++r) {
        CATVar<CATISpecObject> result(results[r]);
        if (!result) break;
        const int first = block->num_ents;
        RD_body_CATIA5(progress, args, selection_sets, cache, 0, 0, layer, opacity, Catia5_face_colours{}, block,
                       factory, result.get(), nullptr, lists.include, lists.exclude, lists.show_anyway, &solid, -1,
                       groups, CATUnicodeString(), error_count);
        if (args.get_read_arg(arg_body_structure) == 1 && block->num_ents > first)
          wrap_result(progress, args, block, first, show, alias, r, display_name);
      }
    } else if (!all_roots) {
      log_info("Info: Trying CGR read\n");
      int cgr_status = 0;
      VXC_RD_entity_as_cgr_CATIA5(progress, args, 0, colour, child.get(), block, &cgr_status);
    }
    if (is(type, "MechanicalTool") && results.Size() > 0 && !solid) {
      log_warning("Warn: Have not found a resultant solid below %s\n", text(display_name));
      log_warning("Warn: Are all necessary CATIA V5 packages installed ?\n");
      log_warning("Warn: Have you tried to read this part interactivly ?\n");
      log_warning("Warn: Contact the support of your installation\n");
      log_warning("Warn: Quoting customer number for further assistence.\n");
      std::printf("\nWarn: Have not found a resultant solid below %s\n", text(display_name));
      std::printf("Warn: Are all necessary CATIA V5 packages installed ?\n");
      std::printf("Warn: Have you tried to read this part interactivly ?\n\n");
    }
    if (is(super_type, "MechanicalRoot") && args.get_read_arg(arg_extra_checks))
      navigation_walk(progress, args, selection_sets, block, factory, child.get(), lists, groups, error_count, cache);
  }
  delete children;
}

}  // namespace

void register_result_paths_CATIA5(path_element_list* paths, CATISpecObject* result, GCO_block_struct* block, int first,
                                  Catia5_result_path& kept) {
  if (!paths || !result) return;
  CATISpecObject* father = result->GetFather();
  CATISpecObject* named = father ? father : result;
  if (!kept.held || !same_feature(kept.named, named->ref()) || kept.aliases_set != reader_state.aliases_set) {
    kept.held = false;
    kept.path.reset();
    CATPathElement* path = nullptr;
    if (SUCCEEDED(get_path_element_names(named, kept.path_name, kept.alias, path)) && path) {
      kept.path.reset(path);
      kept.alias = alias_of(named);
      kept.named = named->ref();
      kept.aliases_set = reader_state.aliases_set;
      kept.held = true;
    } else {
      delete path;
    }
  }
  if (kept.held)
    for (int id = first; id < block->num_ents; ++id)
      if (block->gco_data[id].header && block->gco_data[id].header->usage == 'n')
        add_path_element_entry(paths, kept.path_name, kept.alias, *kept.path, id);
  if (father) father->Release();
}

void RD_topo_body_CATIA5(std::FILE* progress, catia5_read_args& args, path_element_list* paths, name_tag_list* selection_sets,
                         GCO_block_struct* block, CATDocument* document, CATGeoFactory* factory, CATISpecObject* part,
                         const Catia5_alias_lists& lists, VXC_Catia5_groups& groups, int* error_count) {
  // What the fittings make is removed once the part's bodies are read.
  const Fitted_results_kept fitted_kept;
  if (!block || !part) return;
  const int part_first = block->num_ents;
  const int debug = args.get_read_arg(arg_debug);
  const int print_info = args.get_read_arg(arg_print_info);
  const int timing = args.get_read_arg(arg_time);
  const int extra_checks = args.get_read_arg(arg_extra_checks);
  const int parents = args.get_read_arg(arg_check_parents);
  if (timing >= 1) log_time_step(progress, 0, "START TOPO BODY", -1);
  if (std::getenv("VXC_NAVIGATE")) {
    surface_list cache;
    init_surface_list(&cache);
    navigation_walk(progress, args, selection_sets, block, factory, part, lists, groups, error_count, &cache);
    free_surface_list(&cache);
    if (timing >= 1) log_time_step(progress, 0, "END TOPO BODY", -1);
    return;
  }
  CATVar<CATIPartRequest> request{CATBaseUnknown_var(part)};
  if (!request) return;
  // The part's display attributes.
  int part_show = 1;
  unsigned part_layer = 1023, part_colour = CATIA5_VIS_WHITE, part_edge = 0, part_opacity = CATIA5_VIS_OPACITY_UNSET;
  rd_entity_vis_attributes_CATIA5(progress, debug, part, 0, part_show, part_layer, part_colour, part_edge,
                                  part_opacity, extra_checks, 0);
  if (debug & 1) log_info("Info: Colour :  %d Opacity %d \n", part_colour, part_opacity);
  unsigned assembly_colour = part_colour;
  if (rd_vis_colour_layer_show_CATIA5(progress, debug, part, part_show, part_layer, assembly_colour) == 1)
    part_colour = assembly_colour;
  if (debug & 1) log_info("Info: Colour :  %d Opacity %d \n", part_colour, part_opacity);
  if (args.get_read_arg(arg_read_cgr) & 8) {
    int cgr_status = 0;
    VXC_RD_entity_as_cgr_CATIA5(progress, args, 0, CGR_NO_COLOUR, part, block, &cgr_status);
    if (timing >= 1) log_time_step(progress, 0, "END TOPO BODY", -1);
    return;
  }
  // The view contexts.
  CATUnicodeString context;
  const bool unfolded_pass = args.get_read_arg(arg_read_sheetmetal) == 3;
  if (unfolded_pass) {
    CATBaseUnknown* asked = part;
    context = VXC_get_unfolded_context(asked);
  } else if (const char* view = args.get_read_arg_char(arg_view_context); view && std::string(view) == "Unfolded") {
    context = "Unfolded";
  }
  for (int pass = 0; pass < 2; ++pass) {
    surface_list cache;
    init_surface_list(&cache);
    CATListValCATBaseUnknown_var bodies;
    request->GetAllBodies(context, bodies);
    if (bodies.Size() > 0 && (debug & 4)) log_info("DEBUG: GetAllBodies %d\n", bodies.Size());
    for (int b = 1; b <= bodies.Size(); ++b) {
      CATVar<CATISpecObject> body(bodies[b]);
      if (!body) continue;
      int show = part_show;
      unsigned layer = part_layer, colour = part_colour, line_colour = 0, opacity = part_opacity;
      const CATUnicodeString display_name = body->GetDisplayName(), type = body->GetType(),
                             super_type = body->GetSuperType();
      unsigned own_colour = CATIA5_VIS_WHITE, own_opacity = CATIA5_VIS_OPACITY_UNSET;
      rd_vis_properties_CATIA5(progress, debug, body.get(), show, layer, own_colour, line_colour, own_opacity,
                               extra_checks, 0);
      colour = own_colour;
      opacity = own_opacity;
      if (args.get_read_arg(arg_wash_colour)) {
        if (part_colour != CATIA5_VIS_WHITE && own_colour == CATIA5_VIS_WHITE) colour = part_colour;
        if (part_opacity != CATIA5_VIS_OPACITY_UNSET) opacity = part_opacity;
      }
      const CATUnicodeString alias = alias_of(body.get());
      if (debug & 4) {
        if (!alias.IsNull()) std::printf("Info: Object %d Alias %-10s", b, text(alias));
        log_info("Info: TB Alias %-10s Display Name %-10s %s type %s super type %s\n      show %d layer %d colour %d "
                 "opacity %d\n",
                 text(alias), text(display_name), text(body->GetName()), text(type), text(super_type), show,
                 static_cast<int>(layer), static_cast<int>(colour), static_cast<int>(opacity));
        log_screen(" Display Name %-10s show %d\n", text(display_name), show);
      }
      bool show_anyway = false;
      if (!alias.IsNull()) {
        const bool readable = match_alias_patterns(1, parents, lists.include, body.get()) &&
                              match_alias_patterns(0, parents, lists.exclude, body.get());
        if (readable && !show && lists.show_anyway && lists.show_anyway->Size() > 0)
          show_anyway = match_alias_patterns(1, 0, lists.show_anyway, body.get()) != 0;
        if (args.get_read_arg(arg_read_composite) && is(type, "CATCompStacking")) {
          int solid = 0;
          VXC_RD_Composites_CATIA5(progress, args, block, groups, document, body.get(), alias, display_name, type,
                                   super_type, show, selection_sets, &cache, reader_state.smart, 1, layer, opacity,
                                   factory, part, solid, -1, context, error_count);
        }
        if (is(type, "CATCompStacking") || is(type, "CATCompPliesGroup") || is(type, "CATCompSequence") ||
            is(type, "CompElementGeomFeature") || is(type, "ElecBranchableC"))
          continue;
        if (std::getenv("VX_IGNORE_ALL_COMPOSITE_TYPES") &&
            (is(type, "CompLimitContourGroupFeature") || is(type, "CompLimitContourGroupsFeature") ||
             is(type, "CATCompPly") || is(type, "CATCompCore")))
          continue;
        if (!readable) continue;
      }
      if (debug & 0x8000) warn_road_not_read_once("The feature tree listing");
      const unsigned layer_index = layer < CATIA5_LAYER_MASK_COUNT ? layer : CATIA5_LAYER_MASK_COUNT - 1;
      if (!reader_state.smart &&
          !((show_anyway || show || (reader_state.noshow & 1)) && reader_state.layer_mask[layer_index]))
        continue;
      const int body_first = block->num_ents;
      CATVar<CATIBodyRequest> results_of{CATBaseUnknown_var(body)};
      if (!results_of) continue;
      // A smart body is read as its feature tree; one holding a feature no
      // reader is built for, as its B-rep results, so that no solid is lost.
      const bool smart_read =
          reader_state.smart && (is(type, "MechanicalTool") || is(type, "HybridBody")) &&
          read_smart_body_CATIA5(progress, args, Feature_read_context{selection_sets, &cache, factory}, body.get(),
                                 part, block) == FEATURE_TREE_READ;
      if (!smart_read) {
        CATListValCATBaseUnknown_var results;
        results_of->GetResults(context, results);
        if (debug & 4) log_info("Info: Results feature size %d\n", results.Size());
        else if (results.Size() == 0 && print_info) log_info("Info: Body has no topobodies\n");
        if (results.Size() == 0)
          if (CATVar<CATINavigateObject> navigate{CATBaseUnknown_var(results_of)}; navigate)
            if (CATListValCATBaseUnknown_var* children = navigate->GetChildren()) {
              for (int c = 1; c <= children->Size(); ++c) results.Append((*children)[c]);
              delete children;
            }
        if (results.Size() > 0 || !reader_state.entity_mask[mask_isol]) {
          if ((is(type, "MechanicalTool") || is(type, "HybridBody")) && (show || show_anyway) && results.Size() > 0) {
            CATVar<CATISpecObject> last(results[results.Size()]);
            if (last && !is(last->GetType(), "PRTSketch")) show = rd_vis_show_state_CATIA5(progress, debug, last.get());
          }
          Catia5_face_colours colours;
          const int face_colour = args.get_read_arg(arg_face_colour);
          if ((face_colour == 1 || args.get_read_arg(arg_face_opacity) == 1) && (show || (reader_state.noshow & 1))) {
            if (timing) log_time_step(progress, 0, "FACE COLOUR TOPO BODY", -1);
            CATBaseUnknown_var object;
            if (CATVar<CATIShapeFeatureBody> shape{CATBaseUnknown_var(body)}; shape)
              if (const CATISpecObject_var solid = shape->GetResultOUT(); solid) object = CATBaseUnknown_var(solid);
            if (!object && results.Size() == 1) object = results[1];
            if (object) VXC_get_all_face_colours(progress, args, alias.IsNull() ? display_name : alias, object, colours);
            if (timing)
              log_time_step(progress, 0, "END FACE COLOUR TOPO BODY NFACES", static_cast<int>(colours.colours.size()));
            // The face reader looks the gathered colours up under the
            // caller's "face_colour" value (1 or 3), which stays as given.
          }
          Catia5_result_path kept_path;
          for (int r = 1; r <= results.Size(); ++r) {
            CATVar<CATISpecObject> result(results[r]);
            if (!result) break;
            const CATUnicodeString result_type = result->GetType();
            if (debug & 4)
              log_info("Info: curTopoId %d curFeatId %d %s %s %s %s %s\n", b, r, text(alias), text(display_name),
                       text(result->GetName()), text(result_type), text(result->GetSuperType()));
            if (is(result_type, "CATCompPly") && !args.get_read_arg(arg_read_composite)) continue;
            const int first = block->num_ents;
            int solid = 0;
            RD_body_CATIA5(progress, args, selection_sets, &cache, reader_state.smart, show_anyway ? 1 : 0, layer,
                           opacity, colours, block, factory, result.get(), nullptr, lists.include, lists.exclude,
                           lists.show_anyway, &solid, -1, groups, context, error_count);
            register_result_paths_CATIA5(paths, result.get(), block, first, kept_path);
            if (args.get_read_arg(arg_body_structure) == 1 && block->num_ents > first)
              wrap_result(progress, args, block, first, show, alias, r, display_name);
          }
        }
      }
      if (!show)
        for (int id = body_first; id < block->num_ents; ++id) {
          ENTITY_HEADER* h = block->gco_data[id].header;
          if (h && h->entity_type != GCO_GROUP) h->visible = 'n';
        }
    }
    free_surface_list(&cache);
    if (unfolded_pass && context == CATUnicodeString("Unfolded")) {
      context = CATUnicodeString();
      continue;
    }
    break;
  }
  if (args.get_read_arg(arg_parameters)) {
    if (print_info) log_info("Info: Read Parameters\n");
    rd_parameter_tree_CATIA5(progress, args, block, nullptr, part, lists.include, lists.exclude, lists.show_anyway,
                             groups, 0, part_first, -1, -1, error_count);
  }
  if (timing >= 1) log_time_step(progress, 0, "END TOPO BODY", -1);
}
