#include "nx/read/structure/structure_walk.h"

#include <cmath>
#include <cstring>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/entity_properties.h"
#include "nx/read/services/read_state.h"
#include "nx/read/structure/output_names.h"
#include "nx/read/structure/part_structure.h"
#include "nx/read/structure/valid_refsets.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

std::deque<Struct_walk_node> walk_nodes;
tag_t root_occurrence = NULL_TAG;

bool ref_sets_on() { return run_settings.nx_reader.ref_set != 0; }
int tag_int(tag_t t) { return static_cast<int>(t); }

double factor_of(int units) {
  if (units == -1) return nx_read_state.model_units;
  return units == UF_PART_METRIC ? 1.0 : 25.4;
}

int ask_units(tag_t part) {
  if (part == NULL_TAG) return -1;
  int units = 1;
  if (report_uf_error("UF_PART_ask_units", UF_PART_ask_units(part, &units)) != 0) return -1;
  return units;
}

int error_exit(const std::string& name, tag_t part, int status) {
  log_read("Part %s Tag %d", name.c_str(), tag_int(part));
  if (status != 0) log_read(" Error code %d, %s\n", status, uf_fail_text(status).c_str());
  else log_read("\n");
  set_read_error_flag();
  return -1;
}

const char* instance_refset_text(const HEntity_definition& s) {
  if (!s.attributes) return nullptr;
  for (int i = 0; i < s.attributes->count; ++i) {
    const ATTRIBUTE_ITEM& a = s.attributes->items[i];
    if (a.code == 445625 && a.value_type == 't' && a.nvalues > 0) return a.values[0].t;
  }
  return nullptr;
}

bool identity(const double M[9]) {
  for (int i = 0; i < 9; ++i)
    if (std::fabs(M[i] - ((i % 4 == 0) ? 1.0 : 0.0)) > 1e-6) return false;
  return true;
}

}  // namespace

std::deque<Struct_walk_node>& struct_walk_nodes() { return walk_nodes; }
void free_struct_walk() {
  walk_nodes.clear();
  root_occurrence = NULL_TAG;
}

int process_assembly_struct(tag_t part_occ, GCO_block_struct* block, const std::string& refset_name) {
  const bool debug = nx_read_debug();
  const Nx_reader_settings& nx = run_settings.nx_reader;
  if (walk_nodes.empty() && root_occurrence == NULL_TAG) root_occurrence = part_occ;
  // 1. The current part and its children.
  Component_data here;
  ask_component_data(part_occ, &here);
  const tag_t part = UF_PART_ask_part_tag(here.part_name.c_str());
  tag_t* children = nullptr;
  int count = UF_ASSEM_ask_part_occ_children(part_occ, &children);
  if (count < 0) count = 0;
  const std::vector<tag_t> kids(children, children + count);
  UF_free(children);
  int result = 0;
  bool any_failed = false;
  // 2. Sub-walks.
  for (tag_t child : kids) {
    if (child == NULL_TAG) log_debug("NULL_TAG Part_occ tag \n");
    Component_data data;
    ask_component_data(child, &data);
    if (debug) {
      log_debug("UF_ASSEM_ask_component_data for part_occ = %d\n", tag_int(child));
      log_debug("refset_name = %s\n", data.refset_name.c_str());
      log_debug("part_name = %s, instance_name = %s\n", data.part_name.c_str(), data.instance_name.c_str());
      log_debug("Origin = %f %f %f\n", data.origin[0], data.origin[1], data.origin[2]);
    }
    if (os_file_exists(data.part_name.c_str()) != 1) {
      log_debug("Found Part %s which does not exist \n", data.part_name.c_str());
      continue;
    }
    if (ref_sets_on() && data.refset_name == "Empty") {
      log_debug("Found Part %s added using \"Empty\" Ref Set\n", data.part_name.c_str());
      continue;
    }
    std::string set = data.refset_name;
    if (!nx.force_ref_set.empty() && set != nx.force_ref_set && set != "None") {
      set = nx.force_ref_set;
      if (debug) log_debug("FORCE_REF_SET: Part name %s refset_name = %s\n", data.part_name.c_str(), set.c_str());
    }
    if (!nx.facet_ref_set.empty() && set == "FACET") {
      set = nx.facet_ref_set;
      if (debug) log_debug("FACET_REF_SET: Part name %s refset_name = %s\n", data.part_name.c_str(), set.c_str());
    }
    bool processed = false;
    for (Struct_walk_node& n : walk_nodes) {
      if (n.part_name != data.part_name) continue;
      if (!nx.single_ref_set.empty() && n.refset_name != set && !(n.refset_name.empty() && set == "None")) {
        if (debug) {
          log_debug("SINGLE REF SET: Part %s existing ref set %s new %s\n", n.part_name.c_str(), n.refset_name.c_str(),
                    nx.single_ref_set.c_str());
          log_debug("SINGLE REF SET: Part %s ref set %s\n", n.part_name.c_str(), nx.single_ref_set.c_str());
        }
        n.refset_name = nx.single_ref_set;
        processed = true;
      } else if (!ref_sets_on() || n.refset_name == set || (n.refset_name.empty() && set == "None")) {
        processed = true;
      }
      if (processed) break;
    }
    if (processed) {
      log_debug("part_name '%s' (refset '%s') already processed\n", data.part_name.c_str(), set.c_str());
      continue;
    }
    Struct_walk_node node;
    node.part_name = data.part_name;
    node.refset_name = ref_sets_on() && set != "None" ? set : "";
    node.parent_units = ask_units(part);
    log_debug("  Units of curr part %d = %d\n", tag_int(part), node.parent_units);
    const tag_t child_part = UF_PART_ask_part_tag(data.part_name.c_str());
    node.part_units = ask_units(child_part);
    log_debug("  Units of  part (tag %d, occ %d) = %d\n", tag_int(child_part), tag_int(child), node.part_units);
    walk_nodes.push_back(node);
    if (debug) {
      log_debug("Adding part_name '%s' (refset '%s') to part structure\n", data.part_name.c_str(), set.c_str());
      log_debug("<FEAT> - process_assembly_struct, part occ = %d, curr_part = %d\n", tag_int(child), tag_int(part));
    }
    const std::string child_set = walk_nodes.back().refset_name;
    result = process_assembly_struct(child, block, child_set);
    if (result != 0) {
      log_error("Error processing sub-part %s\n", data.part_name.c_str());
      result = -1;
      any_failed = true;
    }
  }
  // 3. This part.
  if (debug)
    log_debug("INFO : Begin Entity processing : Part %s Tag %d ref_set %s \n", here.part_name.c_str(), tag_int(part),
              refset_name.c_str());
  const int units = ask_units(part);
  log_debug("INFO : Units of part %d = %d\n", tag_int(part), units);
  const double part_factor = factor_of(units);
  nx_read_state.part_units = part_factor;
  update_part_scale();
  const double output_factor = nx_read_state.model_units;
  const int first = block->num_ents;
  // 4. Dittos.
  for (tag_t child : kids) {
    log_debug("INFO: cycling part %d, part occurence = %d\n", tag_int(part), tag_int(child));
    int type = 0, subtype = 0, layer = 0, shown = 1, colour = 0, font = 0, width = 0;
    if (child != NULL_TAG) check_entity_displayable(child, &type, &subtype, &layer, &shown, &colour, &font, &width);
    Component_data data;
    const int status = ask_component_data(child, &data);
    if (status != 0) {
      report_uf_error("obtaining component data for ditto\n", status);
      log_error("Error %d obtaining component data for ditto\n", status);
      break;
    }
    const bool empty_set = ref_sets_on() && data.refset_name == "Empty";
    if (shown != 1 && !(nx.read_blank && shown == 0) && !empty_set) continue;
    std::string instance_set;
    const tag_t inst = UF_ASSEM_ask_inst_of_part_occ(child);
    if (inst != NULL_TAG) {
      UF_ASSEM_ask_orientation(inst, data.origin, data.matrix);
      instance_set = data.refset_name;
    } else if (debug) {
      log_debug("Instance tag not found\n");
    }
    // The node: by part name, or with its reference set.
    const Struct_walk_node* node = nullptr;
    const bool by_name = !ref_sets_on() || !nx.single_ref_set.empty() || !nx.force_ref_set.empty();
    for (const Struct_walk_node& n : walk_nodes)
      if (n.part_name == data.part_name &&
          (by_name || n.refset_name == data.refset_name || (n.refset_name.empty() && data.refset_name == "None"))) {
        node = &n;
        break;
      }
    if (!node || node->gco_detail_id < 0) {
      if (debug) print_part_struc();
      log_error("Error obtaining detail number for ditto\n");
      log_error("Part name %s Reference Set %s\n", data.part_name.c_str(), data.refset_name.c_str());
      continue;
    }
    double transform[12];
    std::memcpy(transform, data.matrix, sizeof data.matrix);
    for (int k = 0; k < 3; ++k)
      transform[9 + k] = part_factor != output_factor ? data.origin[k] * part_factor / output_factor : data.origin[k];
    if (!reserve_gco_slots(block, block->num_ents, 1)) {
      log_error("Error realloc'ing lgco_data\n");
      return error_exit(here.part_name, part, 0);
    }
    const int at = block->num_ents;
    HEntity_definition& s = block->gco_data[at];
    s.header = create_entity_header(600, GCO_DITTO, layer, 'm', 'y', 'y', 'n');
    s.entity = create_ditto(2710, node->gco_detail_id, 1.0, transform);
    s.he_id = tag_int(child);
    s.tg_id = -1;
    block->num_ents = at + 1;
    if (colour != 0) {
      const int rgb = dr_ug_colour(colour);
      if (debug) log_debug("INFO: setting ditto colour to %d, RGB %d\n", colour, rgb);
      if (rgb >= 0) add_colour_attribute(block->gco_data, at, 100, rgb);
    }
    const std::string mapped = map_output_name(data.instance_name.c_str());
    if (!mapped.empty()) add_tag_attribute(block->gco_data, at, mapped.c_str());
    log_read("Ditto %d Part Occ %d Part name %s Colour %d Name %s\n", at, tag_int(child), data.part_name.c_str(), colour,
             mapped.c_str());
    if (inst != NULL_TAG && instance_set != "None") {
      ATTRIBUTES* a = create_attributes(1900, 1, 445625, 'u', "INSTANCEREFSETNAME", 't', 1, instance_set.c_str());
      if (a) add_and_free_attributes(block->gco_data, at, a);
    }
    for (Struct_walk_node& n : walk_nodes)
      if (&n == node) n.ditto_ids.push_back(at);
    if (debug) log_debug("<DIAGS> - ngco = %d\n", block->num_ents);
  }
  // 5. The detail of every part but the top.
  if (part_occ != root_occurrence) {
    Struct_walk_node* node = nullptr;
    for (Struct_walk_node& n : walk_nodes)
      if (n.part_name == here.part_name && (!ref_sets_on() || n.refset_name == refset_name)) {
        node = &n;
        break;
      }
    const int last = block->num_ents;
    if (debug) log_debug("using start_ngco = %d, end_ngco = %d\n", first, last);
    std::vector<int> members;
    for (int id = first; id < last; ++id) {
      HEntity_definition& s = block->gco_data[id];
      if (s.he_id >= 0 && s.header && s.header->usage == 'n') {
        members.push_back(id);
        s.header->usage = 'g';
      }
    }
    if (!reserve_gco_slots(block, block->num_ents, 1)) {
      log_error("Error realloc'ing lgco_data\n");
      return error_exit(here.part_name, part, 0);
    }
    const int at = block->num_ents;
    HEntity_definition& s = block->gco_data[at];
    s.header = create_entity_header(600, GCO_DETAIL, 0, 'm', 'y', 'y', 'g');
    s.entity = create_detail(2700, static_cast<int>(members.size()), members.data());
    s.he_id = tag_int(part);
    s.tg_id = -1;
    block->num_ents = at + 1;
    if (!nx.part_layers) get_ug_layer_status(block, at, part);
    std::string name = here.part_name;
    if (ends_with_prt(name) && name.size() > 4) name.resize(name.size() - 4);
    const std::string node_set = node ? node->refset_name : "";
    if (!node_set.empty() && nx.ref_set_part_name) name += "_" + node_set;
    name += ".prt";
    if (debug) log_debug("det_part_name = %s\n", name.c_str());
    set_detail_names(name.c_str(), part_structure_input().c_str(), block, at);
    if (!node_set.empty()) add_reference_set_attr(node_set.c_str(), block, at);
    if (node) node->gco_detail_id = at;
    log_read("Detail %d Part Tag %d Part name %s Reference Set %s\n\n", at, tag_int(part), here.part_name.c_str(),
             node_set.empty() ? "Unset" : node_set.c_str());
  }
  if (any_failed) return error_exit(here.part_name, part, 0);
  return result;
}

int apply_refset_transforms(GCO_block_struct* block) {
  const bool debug = nx_read_debug();
  if (debug) {
    log_debug("POST PROCESSING dittos for reference set transforms \n");
    print_part_processing_summary();
  }
  if (run_settings.struct_read) UF_PART_close_all();
  UF_ASSEM_options_t options{};
  int status = UF_ASSEM_ask_assem_options(&options);
  if (status != 0) {
    report_uf_error("UF_ASSEM_ask_assem_options", status);
    log_error("Error in asking Assembly Options - %d\n", status);
  } else {
    options.load_components = 0;
    options.load_fully = 0;
    status = UF_ASSEM_set_assem_options(&options);
    if (status != 0) {
      report_uf_error("UF_ASSEM_set_assem_options", status);
      log_error("Error in setting Assembly Options - %d\n", status);
    }
  }
  auto set_of = [&](const Struct_walk_node& n, int ditto) {
    const char* own = instance_refset_text(block->gco_data[ditto]);
    return std::string(own ? own : n.refset_name);
  };
  for (const Struct_walk_node& n : walk_nodes) {
    bool any = false;
    for (int d : n.ditto_ids) {
      const std::string s = set_of(n, d);
      if (!s.empty() && s != "Empty") any = true;
    }
    if (!any) continue;
    tag_t part = NULL_TAG;
    const int loaded = UF_PART_is_loaded(n.part_name.c_str());
    log_debug("INFO : part '%s' is_loaded = %d\n", n.part_name.c_str(), loaded);
    if (loaded == 1) {
      part = UF_PART_ask_part_tag(n.part_name.c_str());
    } else {
      UF_PART_load_status_t load{};
      report_uf_error("UF_PART_open", UF_PART_open(n.part_name.c_str(), &part, &load));
      UF_PART_free_load_status(&load);
    }
    if (part == NULL_TAG) {
      report_uf_error("Opening part", UF_ERR_BAD_TAG);
      log_error("ERROR : Opening part %s\n", n.part_name.c_str());
      continue;
    }
    const tag_t shown = UF_PART_ask_display_part();
    log_debug("INFO : disp_part = %d, part_tag_ins = %d\n", tag_int(shown), tag_int(part));
    if (shown != part) report_uf_error("UF_PART_set_display_part A", UF_PART_set_display_part(part));
    const double parent_factor = factor_of(n.parent_units);
    const double part_factor = factor_of(n.part_units);
    for (int d : n.ditto_ids) {
      const std::string s = set_of(n, d);
      if (s.empty() || s == "Empty") continue;
      const tag_t refset = ask_ref_set_tag(s.c_str());
      if (refset == NULL_TAG) continue;
      double o[3], M[9];
      status = UF_ASSEM_ask_orientation(refset, o, M);
      if (status != 0) {
        log_error("Error %d obtaining transform data for ref set\n", status);
        continue;
      }
      const double length = std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
      if (debug) {
        log_debug("Refset '%s'\n", s.c_str());
        log_debug("Ref Origin = %f %f %f\n", o[0], o[1], o[2]);
        if (identity(M)) log_debug("Refset rotation is NULL\n");
        log_debug("Refset translation magnitude is %f\n", length);
      }
      if (identity(M) && length <= parent_factor * 1e-5) continue;
      DITTO* ditto = static_cast<DITTO*>(block->gco_data[d].entity);
      if (!ditto) continue;
      double C[9], t[3] = {0, 0, 0};
      std::memcpy(C, ditto->transform, sizeof C);
      // The displacement in the parent's units, scaled like the origin.
      double scaled[3] = {o[0], o[1], o[2]};
      if (part_factor != parent_factor)
        for (double& v : scaled) v *= parent_factor / nx_read_state.model_units;
      apply_refset_orientation(scaled, M, C, t);
      std::memcpy(ditto->transform, C, sizeof C);
      for (int k = 0; k < 3; ++k) ditto->transform[9 + k] += t[k];
    }
    if (run_settings.struct_read) UF_PART_close(part, 0, 1);
  }
  return 0;
}

void print_part_processing_summary() {
  if (walk_nodes.empty()) return;
  const char* rule = "|----------------------------------------------------------------------------------------------|\n";
  log_info("\n");
  log_info("%s", rule);
  log_info("|     Part Processing Summary                                                                  |\n");
  log_info("%s", rule);
  log_info("| Ditto id | Detail id | UG Part File Name                   | Reference Set Name              |\n");
  for (const Struct_walk_node& n : walk_nodes) {
    log_info("%s", rule);
    const std::string base = part_base_name(n.part_name);
    if (n.ditto_ids.empty()) {
      log_info("| NO DITTO |%7d    | %-36s| %-32s|\n", n.gco_detail_id, base.c_str(), n.refset_name.c_str());
      continue;
    }
    log_info("|%7d   |%7d    | %-36s| %-32s|\n", n.ditto_ids[0], n.gco_detail_id, base.c_str(), n.refset_name.c_str());
    for (std::size_t k = 1; k < n.ditto_ids.size(); ++k)
      log_info("|%7d   |           |                                     |                                 |\n", n.ditto_ids[k]);
  }
  log_info("%s", rule);
  log_info("\n");
}
