// The translation of a prepared GCO block into a JT tree and its export:
// the root node and its names, the product structure of the dittos, the
// parts, the exporter's settings that depend on the data, and the export
// with its callbacks and messages.
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "jt/config/gco_config_options.h"
#include "jt/structure/gumid_material_map.h"
#include "jt/structure/jt_file_helpers.h"
#include "jt/structure/jt_units.h"
#include "jt/pmi/jt_pmi.h"
#include "jt/translate/jt_assembly_data.h"
#include "jt/translate/jt_detail_naming.h"
#include "jt/translate/jt_part_script.h"
#include "jt/translate/jt_plmxml.h"
#include "jt/translate/jt_preparation.h"
#include "jt/translate/jt_step_bom.h"
#include "jt/translate/jt_sub_parts.h"
#include "jt/translate/jt_solid_ids.h"
#include "jt/translate/jt_tree.h"
#include "frame/reports/entity_account.h"
#include "frame/reports/entity_listing.h"
#include "model_ops/detail_explosion.h"
#include "model_repair/scaled_details.h"
#include "runtime/core/file_status.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_account.h"
#include "runtime/core/run_state.h"
#include "runtime/core/search_paths.h"
#include "runtime/core/solid_summary.h"

namespace {

Jt_translation_state state;

int type_of(const GCO_block_struct* block, int i) {
  const HEntity_definition& s = block->gco_data[i];
  return s.header ? gco_dispatch_type(s.header->entity_type) : 0;
}

// Marks every DETAIL as an original sub-assembly or leaf.
void mark_details(GCO_block_struct* block) {
  for (int i = 0; i < block->num_ents; ++i) {
    if (block->gco_data[i].he_id < 0 || !block->gco_data[i].header) continue;
    const int type = type_of(block, i);
    if (type == GCO_GROUP) state.groups_present = 1;
    if (type != GCO_DETAIL) continue;
    state.details_present = 1;
    const DETAIL* d = static_cast<const DETAIL*>(block->gco_data[i].entity);
    bool sub = false;
    for (int m = 0; d && m < d->num_ents; ++m) {
      const int id = d->member_ids[m];
      if (id >= 0 && id < block->num_ents && type_of(block, id) == GCO_DITTO) sub = true;
    }
    add_int_attribute(block, i, 46666, sub ? "ORIGINAL_SUBASSY" : "ORIGINAL_LEAF", 1);
  }
}

std::string tag_of_design(GCO_block_struct* block) {
  if (block->num_ents < 1) return "";
  char* tag = get_tag_attribute(block->gco_data, 0);
  std::string text = tag ? tag : "";
  gco_free(tag);
  return text;
}

// The output name without its extension, and the side file's name: for
// the STEP bill of materials ".xml" or ".stpxz" kept, else ".stpx"; for PLM
// XML ".xml" kept, else ".plmxml".
std::string side_output_name(const std::string& output, std::string& stem) {
  const std::size_t slash = output.find_last_of('/');
  const std::size_t dot = output.rfind('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  stem = has_extension ? output.substr(0, dot) : output;
  const std::string extension = has_extension ? output.substr(dot) : "";
  const bool xml = strings_equal_nocase(extension.c_str(), ".xml") == 0;
  if (run_settings.jt.write_stepbom)
    return stem + (xml || strings_equal_nocase(extension.c_str(), ".stpxz") == 0 ? extension : ".stpx");
  return stem + (xml ? extension : ".plmxml");
}

// The PLM XML document or the STEP bill of materials of the block.
void write_structure_side_output(GCO_block_struct* block, const std::string& output, int structure) {
  Jt_writer_settings& J = run_settings.jt;
  std::string stem;
  const std::string file = side_output_name(output, stem);
  set_plmxml_part_names(block, 0, stem, structure);
  // The side file stands beside the JT files, whose folder the export makes.
  const std::size_t slash = file.find_last_of('/');
  if (slash != std::string::npos && slash > 0) ensure_directory(file.substr(0, slash).c_str());
  if (J.plmxml_prop_map_file.empty()) {
    if (const char* inst = std::getenv("VX_INST")) J.plmxml_prop_map_file = std::string(inst) + "/data/jt/plmxml_property_mapping.txt";
  }
  if (J.write_stepbom) {
    if (run_step_converter(block, file.c_str()) != 1) ++jt_error_count;
  } else {
    write_plmxml(block, file.c_str(), true);
  }
}

}  // namespace

Jt_translation_state& jt_translation() { return state; }

void reset_jt_translation() {
  reset_jt_config_settings();
  reset_jt_properties();
  reset_plmxml_output();
  reset_put_sub_part();
  reset_put_part_script();
  reset_jt_node_names();
  reset_jt_name_check();
  reset_external_detail_naming();
  set_run_gumid_map(nullptr);
  reset_jt_assembly_data();
  reset_jt_pmi();
  state = {};
}

int check_expand_part(GCO_block_struct* block, JtkConfig* config, JtkCADExporter* exporter) {
  Jt_writer_settings& J = run_settings.jt;
  if (!J.expand_part) return 0;
  for (int i = 0; i < block->num_ents; ++i)
    if (block->gco_data[i].he_id >= 0 && type_of(block, i) == GCO_DITTO) {
      log_info("Ignore 'expand_part' option, this is an assembly !\n");
      J.expand_part = 0;
      return 0;
    }
  log_info("Accept 'expand_part' option, this is a part\n");
  jt_config.collapse_hierarchy = -1;
  set_output_unit_code(block);
  PutSubPart* sub = getPutSubPart(0);
  if (!sub) return 0;
  if (!J.ext_detail_naming.empty() && !J.is_sub_part && block->num_ents > 0) {
    char* part = get_text_attribute(block->gco_data, 0, 21001);
    const char* mapped =
        part ? lookup_external_detail_name(get_external_detail_naming(J.ext_detail_naming.c_str()), part) : nullptr;
    if (mapped) sub->renameRoot(mapped);
    gco_free(part);
  }
  sub->process(block, exporter, config);
  return 1;
}

void set_root_output_path(JtkConfig* config, JtkCADExporter* exporter, const std::string& output) {
  JtNameCheck* check = getJtNameCheck(1);
  int update = 0, sanitise = 0;
  if (exporter && config) {
    update = exporter->testOption(JtkUPDATE_CHANGED_PARTS) == 1;
    sanitise = exporter->testOption(JtkNAME_SANITIZE) == 1;
    state.names_sanitised = sanitise;
    if (run_settings.jt.verbose) {
      log_debug("Name Sanitize       : %s\n", sanitise ? "ON" : "OFF");
      log_debug("Update Change Parts : %s\n", update ? "ON" : "OFF");
    }
    if (sanitise && run_settings.jt.assy_only && exporter->fileFormat() != JtkCUSTOM) {
      log_warning("Setting JtkCUSTOM mode, required to write sanitized JT names\n");
      exporter->setExportOption(JtkCUSTOM);
    }
    setUpSanitize(check, sanitise);
    if (update)
      exporter->setExportOption(49);
    else
      disableUpdateCheck(check);
  }
  state.root_output_path.clear();
  const Jt_path_parts s = split_jt_path(output);
  if (!s.has_base) return;
  std::string name = s.base;
  if (s.has_extension && strings_equal_nocase(s.extension.c_str(), "jt") != 0) name += "." + s.extension;
  if (state.names_sanitised) state.root_name_sanitised = sanitize_node_name(name);
  std::string directory = ".";
  if (s.has_directory) {
    directory = s.directory;
  } else if (!jt_config.common_output_directory.empty()) {
    directory = jt_config.common_output_directory;
    log_info("Using CommonDir path [%s]\n", directory.c_str());
  }
  state.root_output_path = directory + "/" + name + ".jt";
}

int check_external_detail_naming(JtkConfig* config, JtkCADExporter* exporter) {
  const Jt_writer_settings& J = run_settings.jt;
  if (J.ext_detail_naming.empty()) return 1;
  ExternalDetailNaming* naming = get_external_detail_naming(J.ext_detail_naming.c_str());
  if (naming_entry_count(naming) == 0) {
    ++jt_error_count;
    log_screen("Error : External Detail Naming file is not valid\n");
    log_error("Error : External Detail Naming file is not valid\n");
    return 0;
  }
  if (J.hybrid_jt && config && exporter) {
    const int format = exporter->fileFormat();
    if (format == JtkPER_PART) {
      exporter->setExportOption(JtkCUSTOM);
      naming->per_part = 1;
    } else if (format == JtkFULL_SHATTER) {
      exporter->setExportOption(JtkCUSTOM);
      naming->full_shatter = 1;
    }
  }
  return 1;
}

int apply_collapse_hierarchy(GCO_block_struct* block) {
  const int mode = jt_config.collapse_hierarchy;
  if (mode == 2) {
    const int result = explode_sets(block);
    jt_config.collapse_hierarchy = -1;
    return result;
  }
  if (mode == 3 || mode == 5) explode_details(block);
  return 0;
}

void report_no_export() {
  log_screen("Translation Complete...\n      No export required\n");
  log_continue("Translation Complete...\n      No export required\n");
}

void report_product_attributes(GCO_block_struct* block) {
  log_debug("START DETAIL/DITTO/DESIGN ATTR REPORT ---------------------------\n");
  const std::string dashes = std::string(65, '-') + "\n";
  for (int i = 0; i < block->num_ents; ++i) {
    const ATTRIBUTES* a = block->gco_data[i].attributes;
    const int type = type_of(block, i);
    if (!a || (type != GCO_DETAIL && type != GCO_DITTO && type != GCO_DESIGN)) continue;
    const char* word = type == GCO_DETAIL ? "DETAIL" : type == GCO_DITTO ? "DITTO " : "DESIGN";
    log_debug(own_text, dashes.c_str());
    for (int r = 0; r < a->count; ++r) {
      const ATTRIBUTE_ITEM& item = a->items[r];
      const char* format = std::strcmp(item.name, "MPARTNAME") == 0     ? "%s MPARTNAME   : %s\n"
                           : std::strcmp(item.name, "REFASSYNAME") == 0 ? "%s REFASSYNAME : %s\n"
                           : std::strcmp(item.name, "TAG") == 0         ? "%s TAG         : %s\n"
                           : std::strcmp(item.name, "MTIME") == 0       ? "%s MTIME       : %s\n"
                                                                        : nullptr;
      if (format) log_debug(format, word, format_attribute_value(item).c_str());
    }
  }
  log_debug(own_text, dashes.c_str());
}

int part_export_pre_callback(JtkCADExporter*, JtkPart* part) {
  const JtkString name = part->name();
  if (!name.isUTF8Encoded()) log_info("Name of part is NOT UTF8 encoded \n");
  log_debug("PRE CALLBACK CALLED FOR [%s]\n", name.getString());
  if (run_settings.jt.hybrid_jt && state.part_table2 && state.part_table2->exists(name)) {
    log_debug("PRE CALLBACK Process as External Ref (Skip) [%s]\n", name.getString());
    return JtkSKIP_PART;
  }
  if (run_settings.jt.empty_parts) return JtkEXPORT_PART;
  JtkBrep* brep = nullptr;
  part->getBrep(brep);
  // Kernel bodies are faceted at export: they are the part's content too.
  int bodies = 0;
  part->numXtBodies(bodies);
  if (brep || bodies > 0) {
    const int counts[7] = {part->numPolyShapes(0) + (bodies > 0 ? bodies : 0),
                           brep ? brep->numChildren(JtkPOLYGONSET) : 0,
                           brep ? brep->numChildren(JtkLINESTRIPSET) : 0,
                           brep ? brep->numChildren(JtkPOINTSET) : 0,
                           brep ? brep->numChildren(JtkFACE) : 0,
                           brep ? brep->numChildren(JtkREGION) : 0,
                           brep ? brep->numChildren(JtkWIRE) : 0};
    const char* lines[7] = {"JT PART POLY SHAPES     %d\n", "JT PART JtkPOLYGONSET   %d\n",
                            "JT PART JtkLINESTRIPSET %d\n", "JT PART JtkPOINTSET     %d\n",
                            "JT PART JtkFACE         %d\n", "JT PART JtkREGION       %d\n",
                            "JT PART JtkWIRE         %d\n"};
    bool any = false;
    for (int i = 0; i < 7; ++i) {
      log_debug(lines[i], counts[i]);
      if (counts[i] > 0) any = true;
    }
    if (any) return JtkEXPORT_PART;
  }
  log_debug("omit empty part %s\n", name.getString());
  return JtkSKIP_PART;
}

int part_export_post_callback(JtkCADExporter*, JtkPart* part) {
  const JtkString name = part->name();
  if (!name.isUTF8Encoded()) log_info("Name of part is NOT UTF8 encoded \n");
  log_debug("POST CALLBACK CALLED FOR [%s]\n", name.getString());
  return JtkEXPORT_PART;
}

void export_jt_files(JtkCADExporter* exporter, JtkConfig*, JtkHierarchy* root) {
  const int which = exporter->getExportOption(JtkWHICH_FILES_MASK);
  const char* message = which == JtkASSEMBLY_ONLY ? "Translation Complete...\n      Exporting Assembly to JT Files\n"
                        : which == JtkPARTS_ONLY  ? "Translation Complete...\n      Exporting Parts to JT Files\n"
                                                  : "Translation Complete...\n      Exporting Parts and Assembly to JT Files\n";
  log_screen(own_text, message);
  log_continue(own_text, message);
  if (state.post_callback) exporter->setPartExportPostCallback(part_export_post_callback);
  if (run_settings.jt.hybrid_jt || !run_settings.jt.empty_parts)
    exporter->setPartExportPreCallback(part_export_pre_callback);
  if (exporter->exportJt(root) != Jtk_OK) {
    ++jt_error_count;
    log_screen("Error : JT Exporter failed\n");
    log_error("JT Exporter failed\n");
    const std::string& why = jtk_export_message();
    if (!why.empty()) log_error("%s\n", why.c_str());
    account_write_failed("the JT export failed");
  }
  // What the files hold in the JT layer's own tables, which readers of the
  // JT reference pass over, and what the reference's elements leave out,
  // is named.
  for (const std::string& line : jtk_export_own_forms()) log_info("JT export: %s\n", line.c_str());
  if (jt_error_count != 0) log_screen("\nWrite Errors found - See progress File\n\n");
  log_screen("Export Complete...\n");
  log_continue("Export Complete...\n");
  if (!state.root_output_path.empty()) {
    struct stat s {};
    const bool exists = stat(state.root_output_path.c_str(), &s) == 0;
    if (!exists) {
      ++jt_error_count;
      account_write_failed(("root JT file " + state.root_output_path + " not created").c_str());
    }
    const char* format = exists ? (state.root_name_sanitised ? "\nRoot Output JT File (sanitized) ...\n      %s\n"
                                                             : "\nRoot Output JT File ...\n      %s\n")
                                : (state.root_name_sanitised ? "\nRoot Output JT File Not Created (sanitized) ...\n      %s\n"
                                                             : "\nRoot Output JT File Not Created ...\n      %s\n");
    log_screen(format, state.root_output_path.c_str());
    log_continue(format, state.root_output_path.c_str());
  } else {
    log_screen("WARNING : Root Output JT File Name Not known !\n");
    log_warning("Root Output JT File Name Not known !\n");
    if (jt_error_count < 1) jt_error_count = 1;
  }
  std::fflush(stdout);
  if (std::FILE* f = progress_stream()) std::fflush(f);
}

int translate_gco_to_jt(GCO_block_struct* block, const std::string& output, JtkConfig* config,
                        JtkCADExporter* exporter) {
  Jt_writer_settings& J = run_settings.jt;
  state = {};
  state.post_callback = (J.catia5 || J.solidworks2013) && jt_config.post_callback;
  int result = 0;
  // 1: the structure option and the block as the writers see it.
  state.structure = exporter ? exporter->getExportOption(JtkSTRUCTURE_MASK) : JtkPER_PART;
  state.ug_shatter = state.structure == JtkUG_SHATTER;
  state.jt_version = exporter ? exporter->getExportOption(JtkVERSION_MASK) : 12;
  reset_jt_pmi();
  state.block = block;
  state.num_ents = block->num_ents;
  // 2: expand part.
  if (check_expand_part(block, config, exporter) == 1) return 1;
  // 3: the GUMID material map, then the details marked.
  if (!J.gumid_xml_file.empty()) {
    set_run_gumid_map(new GumidMaterialMap(J.gumid_xml_file.c_str(), "CATIA V5"));
    ParseGumidXml(*run_gumid_map());
  }
  // 3: details marked as original sub-assemblies or leaves.
  mark_details(block);
  if (state.groups_present && progress_switches.debug)
    for (int i = 0; i < block->num_ents; ++i)
      if (block->gco_data[i].he_id >= 0 && type_of(block, i) == GCO_GROUP) dump_group(block, i, 1);
  if (state.groups_present) {
    // Groups become sub-nodes of their own: layers need them, and so do
    // groups of one name, which would otherwise share one JT file.
    if (J.layer_filter || (has_duplicate_group_names(block) && state.structure != JtkMONOLITHIC)) J.subnode = 1;
    convert_groups_to_details(block);
  }
  // 4: open solids of one name merged, and the block listed again.
  if (J.acis_input && merge_open_solids_by_tag(block)) {
    int count = block->num_ents;
    list_gco_entities(*block, count);
  }
  // 5: names and the external detail naming.
  set_root_output_path(config, exporter, output);
  if (!check_external_detail_naming(config, exporter)) return 0;
  // 6: the tables of the product structure.
  Jt_tree_context context;
  context.block = block;
  context.read_leg = static_cast<char>(block->read_leg);
  context.part_table = JtkEntityFactory::createPartTable();
  context.entity_table = JtkEntityFactory::createEntityTable();
  context.config = config;
  context.exporter = exporter;
  context.ug_shatter_refs = state.ug_shatter;
  if (context.part_table) context.part_table->ref();
  if (context.entity_table) context.entity_table->ref();
  // 7: identity ids on kernel entities for associative dimensions and for
  // model views
  reset_he_id_table();
  clear_solid_results();
  // (the design groups of model views name the faces and edges of kernel
  // bodies by them).
  if (J.brep_mode == 2) {
    bool ids = run_settings.non_assoc == 0;
    for (int i = 0; i < block->num_ents && !ids; ++i) {
      const int type = block->gco_data[i].he_id >= 0 ? type_of(block, i) : 0;
      ids = type == GCO_DIMENSION2 || (J.modelviews && type == GCO_VIEW_3D);
    }
    identity_id_mode = ids ? 1 : 0;
  }
  // 8: export directory and root file name.
  const Jt_path_parts s = split_jt_path(output);
  const std::string export_directory = s.has_directory                              ? s.directory
                                       : !jt_config.common_output_directory.empty() ? jt_config.common_output_directory
                                                                                    : "./";
  std::string root_file = s.base;
  if (s.has_extension && s.extension != "jt") root_file += "." + s.extension;
  context.export_path = export_directory;
  context.base_name = s.base;
  // 9 and 10: the root node.
  const std::string tag = tag_of_design(block);
  JtkAssembly* root = nullptr;
  if (!tag.empty() && J.name_root_node && !J.write_plmxml && !J.write_stepbom) {
    root = JtkEntityFactory::createAssembly(JtkString(tag), 0, -1);
    if (root) root->setJtFilename(JtkString(root_file + ".jt"));
    if (!state.root_output_path.empty() &&
        (state.structure == JtkPER_PART || state.structure == JtkFULL_SHATTER || state.structure == JtkMONOLITHIC)) {
      const Jt_path_parts old = split_jt_path(state.root_output_path);
      std::string name = tag;
      if (state.names_sanitised) state.root_name_sanitised = sanitize_node_name(name);
      state.root_output_path = old.directory + "/" + name + "." + old.extension;
      if (root) root->setJtFilename(JtkString(name + ".jt"));
    }
  } else {
    root = JtkEntityFactory::createAssembly(JtkString(root_file.empty() ? "root" : root_file), 0, -1);
  }
  if (!root) {
    log_error("Error - the root JT node could not be made (JT layer code %d)\n", jtk_last_error());
    ++jt_error_count;
    if (context.part_table) context.part_table->unref();
    if (context.entity_table) context.entity_table->unref();
    return 0;
  }
  root->ref();
  state.root = root;
  if (J.assy_only || J.hybrid_jt) root->setJtFilename(JtkString(root_file + ".jt"));
  // 11: the root's name from the naming table, and units.
  rename_root_node(block, root);
  const int unit_code = set_output_unit_code(block);
  root->setUnits(unit_code);
  if (J.brep_mode == 2) JtkXTEntityFactory::setUnits(5);
  // 12: the debug report of the product attributes.
  report_product_attributes(block);
  // 13: scaled dittos, each its own scaled copy of its detail, before the
  // fix-up when nothing is collapsed, else after it.
  int fix_failures = 0;
  auto resolve = [&] {
    if (J.disable_scale_mirror) return;
    std::vector<std::pair<int, int>> copies;
    if (resolve_scaled_dittos(block, &copies) != 0) {
      log_error("Error - scaled dittos could not be resolved\n");
      ++jt_error_count;
    }
    account_copies(block->gco_data, copies);
  };
  if (jt_config.collapse_hierarchy == 0) {
    resolve();
    FixGcoDataLite(block, fix_failures);
  } else {
    FixGcoDataLite(block, fix_failures);
    resolve();
  }
  // 14: facetted solids as B-rep.
  if (J.remove_fsol) convert_fsol_to_brep(block, block->num_ents, -1);
  // 15: output units.
  const int scaled = scale_to_output_units(block);
  // The bodies' mass lines in the unit of the nodes' mass properties.
  if (run_settings.mprops) {
    const double output = run_settings.jt.output_units > 0 ? run_settings.jt.output_units : run_settings.units;
    run_settings.mprops_report_mm = jt_mass_unit(output);
    run_settings.mprops_report_symbol = jt_unit_symbol(run_settings.mprops_report_mm);
  }
  if (scaled != 0) {
    if (context.part_table) context.part_table->unref();
    if (context.entity_table) context.entity_table->unref();
    root->unref();
    state.root = nullptr;
    return scaled;
  }
  // 16: the model box.
  compute_model_extents(block->gco_data, block->num_ents, 'm', 0, state.model_extents);
  if (run_settings.tess_output) set_tessellated_solid_types(block, 0);
  // 17 and 18.
  if (!root->name().isUTF8Encoded()) log_info("Name of root node is NOT UTF8 encoded \n");
  if (J.split_master_geom > 0) split_master_geom(block, root->name().getString(), J.split_master_geom);
  const int explosion = apply_collapse_hierarchy(block);
  (void)explosion;
  context.nodes = {};
  state.num_ents = block->num_ents;
  state.part_table2 = JtkEntityFactory::createPartTable();
  if (state.part_table2) state.part_table2->ref();
  // 19.
  set_up_solid_id_table(block);
  if (J.layer_filter) create_layers(block);
  // The CADID texts start at the DESIGN with the root node.
  set_cadid_directory(export_directory);
  if (J.create_cadid && block->num_ents > 0 && type_of(block, 0) == GCO_DESIGN)
    write_cadid_map(block, 0, context.cadid_reference, context.cadid_names, false, root);
  // 20: the product structure of the top-level dittos.
  for (int i = 0; i < block->num_ents; ++i) {
    HEntity_definition& slot = block->gco_data[i];
    if (slot.he_id < 0 || !slot.header) continue;
    const int type = type_of(block, i);
    if (type == GCO_DITTO && slot.header->usage == 'n') {
      result = add_ditto_node(context, i, root);
      state.assembly = 1;
    } else if (type == GCO_DESIGN && slot.header->usage == 'n' && slot.attributes) {
      read_attribute_map_file(block, i, root);
      state.mtime = get_mtime_value(block->gco_data, i);
    }
  }
  // 21: the block's own geometry.
  int status = 0;
  const bool export_tree = add_top_geometry_part(block, root, state.mtime, status);
  finish_cadid_map();
  // The selection sets, each a design group of the root.
  write_selection_set_groups(root);
  if (std::FILE* f = progress_stream()) std::fflush(f);
  if (run_settings.tess_output) set_tessellated_solid_types(block, 1);
  // 22.
  if (!export_tree) {
    report_no_export();
  } else if (config && exporter) {
    // 23.
    export_motion_data(root, export_directory);
    log_debug("JT Export Path [%s]\n", export_directory.c_str());
    exporter->setExportPath(JtkString(export_directory));
    if (J.subnode && (state.structure == JtkPER_PART || state.structure == JtkFULL_SHATTER)) {
      exporter->setExportOption(JtkCUSTOM);
      if (s.has_base) root->setJtFilename(JtkString(s.base + (s.has_extension ? "." + s.extension : "")));
      if (!state.details_present) {
        read_sub_assembly_node(root);
        if (run_settings.mprops) add_mass_properties_jt(root, block, 0);
      }
    }
    if (state.assembly && exporter->testOption(JtkSINGLE_PART_NO_ASSM) == 1) {
      log_info("singlePartNoAssm disabled for assemblies\n");
      exporter->setExportOption(JtkSINGLE_PART_NO_ASSM_OFF);
    }
    if (J.libra) exporter->setExportOption(60);
    log_debug("JT File Version [%d]\n", exporter->getExportOption(JtkVERSION_MASK));
    const bool parts_only = J.plmxml_only || J.write_stepbom;
    if (J.write_plmxml || J.write_stepbom) {
      if (!J.plmxml_only && !J.write_stepbom && state.structure == JtkMONOLITHIC) {
        log_warning("The option to write a PLMXML file is not available for MONOLITHIC JT Files\n");
        log_screen("  The option to write a PLMXML file is not available for MONOLITHIC JT Files\n");
      } else {
        // The STEP bill of materials refers to the part files: they are
        // written before it.
        if (J.write_stepbom) export_part_nodes(root, export_directory, config, exporter);
        write_structure_side_output(block, output, state.structure);
        if (parts_only && !J.write_stepbom) export_part_nodes(root, export_directory, config, exporter);
      }
    }
    if (block->num_ents > 0) {
      log_info("Free off GCO block [%d] entities BEFORE export ...\n", block->num_ents);
      free_gco_block(block);
    }
    if (!parts_only) export_jt_files(exporter, config, root);
    save_pending_plmxml();
    if (J.brep_mode == 2) {
      const int info = progress_switches.info;
      progress_switches.info = 1;
      print_solid_summary();
      progress_switches.info = info;
    }
    if (!parts_only && !progress_append) {
      // The box says what the exit will: a run with an error line or a
      // raised error flag (a CSG null operation) ends 1, so its file is
      // incomplete.
      const bool whole = jt_error_count <= 0 && run_error_flag == 0 && progress_error_lines() == 0;
      print_file_status("JT", "", state.root_output_path.c_str(), 1, whole ? 1 : 0);
    }
  }
  if (context.part_table) context.part_table->unref();
  if (context.entity_table) context.entity_table->unref();
  if (state.part_table2) state.part_table2->unref(), state.part_table2 = nullptr;
  root->unref();
  state.root = nullptr;
  state.block = nullptr;
  return export_tree ? 1 : result;
}
