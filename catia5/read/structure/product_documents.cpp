#include "catia5/read/structure/product_documents.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "catia5/helper_library/catia5_product.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/electrical/electrical_reader.h"
#include "catia5/read/features/body_reader.h"
#include "catia5/read/features/part_parameters.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/structure/naming.h"
#include "catia5/read/structure/product_walk.h"
#include "catia5/read/visualisation/weld_entities.h"
#include "catia5/read/visualisation/weld_search.h"
#include "platform/caa/core/caa_session.h"
#include "catia5/utilities/list_files.h"
#include "gco/model/attributes.h"
#include "platform/caa/documents/caa_document.h"
#include "runtime/core/progress.h"

namespace {

enum : int {
  arg_debug = 0,
  arg_mprops = 6,
  arg_instance_naming = 9,
  arg_detail_naming = 10,
  arg_product_type = 22,
  arg_verbose = 23,
  arg_part_parameters = 56,
  arg_read_welds = 69,
  arg_read_esplice = 73,
  arg_electrical = 74,
  arg_filter_list = 81,
  arg_auto_name = 88,
  arg_assy_report_file = 92,
  arg_selection_sets = 95,
  arg_material_prop = 67,
  arg_utf8 = 107,
  arg_product_added_properties = 125,
};

const char* source_word(int source) { return source == 1 ? "Made" : source == 2 ? "Bought" : "Unknown"; }

// The options of the product read that are not read yet, each named once.
void warn_roads_not_read(catia5_read_args& args) {
  if (const char* type = args.get_read_arg_char(arg_product_type); type && std::strcmp(type, "cgr") == 0)
    warn_road_not_read_once("The CGR copy of a product");
  if (args.get_read_arg_char(arg_product_added_properties))
    warn_road_not_read_once("The added properties of products");
  if (args.get_read_arg(arg_selection_sets)) warn_road_not_read_once("The selection sets of products");
}

// The root's identity on the DESIGN entity.
void root_identity(std::FILE* progress, catia5_read_args& args, const CATIProduct_var& root, GCO_block_struct* block) {
  CATVar<CATIPrdProperties> properties{CATBaseUnknown_var(root)};
  if (!properties || !block->gco_data) return;
  const int verbose = args.get_read_arg(arg_verbose);
  const int utf8 = args.get_read_arg(arg_utf8);
  HEntity_definition* slots = block->gco_data;
  auto text = [&](const char* name, const CATUnicodeString& value, int print) {
    if (!value.IsNull()) VXC_add_text_attribute(progress, 0, utf8, print, slots, 0, name, value);
  };
  const CATUnicodeString part_number = root->GetPartNumber();
  text("PART_NUMBER", part_number, verbose);
  if (args.get_read_arg(arg_auto_name) && !part_number.IsNull())
    set_tag_attribute(slots, 0, part_number.utf8().c_str());
  CATUnicodeString value;
  if (SUCCEEDED(properties->GetRevision(value))) {
    text("PART_VERSION", value, 0);
    text("Revision", value, verbose);
  }
  if (int source = 0; SUCCEEDED(properties->GetSource(source))) {
    VXC_add_text_attribute(progress, 0, slots, 0, "Source", source_word(source));
    if (verbose) log_info("Info: Source              : %s\n", source_word(source));
  }
  if (SUCCEEDED(properties->GetDefinition(value))) text("PART_DEFINITION", value, verbose);
  if (SUCCEEDED(properties->GetNomenclature(value))) {
    text("PART_NAME", value, 0);
    text("Nomenclature", value, verbose);
  }
  if (SUCCEEDED(properties->GetDescriptionRef(value))) text("Description_Ref", value, verbose);
  if (SUCCEEDED(properties->GetDescriptionInst(value))) text("Description_Inst", value, verbose);
  if (CATUnicodeString instance; verbose && SUCCEEDED(root->GetPrdInstanceName(instance)))
    log_info("Info: Instance Name       : %s\n", instance.ConvertToChar());
  if (args.get_read_arg(arg_part_parameters)) add_product_parameters(progress, args, root.get(), block, 0, true);
  rd_instance_attributes_CATIA5(progress, args, slots, 0, CATBaseUnknown_var(root));
}

// "instance_naming" V5: the node naming format of the CATIA V5 settings;
// "off" clears it.  A repository that cannot be read clears it too (its
// "V5" would otherwise become every ditto's name), with a warning.
void settle_instance_naming(catia5_read_args& args) {
  const char* naming = args.get_read_arg_char(arg_instance_naming);
  if (!naming) return;
  const std::string value = naming;
  if (value == "off" || value == "OFF") {
    args.set_read_arg(arg_instance_naming, "null");
    return;
  }
  if (value != "V5" && value != "v5") return;
  CATSettingRepository* repository = CATSettingRepository::GetRepository("NodeCustomize");
  CATUnicodeString format;
  if (!repository || FAILED(repository->ReadSetting("InstRefLoadFormat", &format))) {
    log_warning("Warn: Unable to read the CATIA V5 node naming setting InstRefLoadFormat: instance naming is off\n");
    args.set_read_arg(arg_instance_naming, "null");
    return;
  }
  args.set_read_arg(arg_instance_naming, format.ConvertToChar());
  log_info("INFO: Ditto Naming %s\n", format.ConvertToChar());
  if (args.get_read_arg(arg_debug) & 1) {
    auto text_line = [&](const char* name) {
      CATUnicodeString v;
      const int rc = static_cast<int>(repository->ReadSetting(name, &v));
      log_debug("DEBUG: %d %s %s\n", rc, name, v.ConvertToChar());
    };
    auto number_line = [&](const char* name) {
      int v = 0;
      const int rc = static_cast<int>(repository->ReadSetting(name, &v));
      log_debug("DEBUG: %d %s %d\n", rc, name, v);
    };
    text_line("InstRefLoadFormat");
    number_line("InstRefLoadDisplay");
    number_line("InstRefUnloadDisplay");
    number_line("PrdRefDisplay");
    text_line("InstRefUnloadFormat");
    text_line("PrdRefFormat");
    text_line("editorFormat");
  }
}

}  // namespace

int RD_product_document_CATIA5(std::FILE* progress, catia5_read_args& args, CATDocument* document,
                               GCO_block_struct* block, double* scale, int* no_data) {
  if (scale) *scale = 1.0;
  if (!document || !block) return 3;
  warn_roads_not_read(args);
  settle_instance_naming(args);
  Product_walk walk;
  walk.progress = progress;
  walk.args = &args;
  walk.root_document = document;
  walk.block = block;
  walk.local_scale = scale;
  walk.no_data = no_data;
  // A component selection searches (0) until its component is met; a
  // structure-only read makes its details all the same.
  walk.selection_state = reader_state.component_mode != 0 || reader_state.structure_only ? 0 : 1;
  read_attribute_filter_list("Filter List", args.get_read_arg_char(arg_filter_list), walk.filter_list);
  open_assembly_report(walk.report, args.get_read_arg_char(arg_assy_report_file));

  int result = 3;
  CATIProduct_var root;
  if (CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)}; roots)
    if (CATListValCATBaseUnknown_var* list = roots->GiveDocRoots()) {
      if (list->Size() > 0) root = CATIProduct_var((*list)[1]);
      delete list;
    }
  if (root) {
    root_identity(progress, args, root, block);
    if (const char* naming = args.get_read_arg_char(arg_detail_naming); naming && *naming)
      set_detail_name_from_attributes(progress, args, naming, block, 0);
    CATUnicodeString file_name;
    if (CATVar<CATILinkableObject> link{CATBaseUnknown_var(root)}; link)
      if (CATDocument* own = link->GetDocument()) {
        file_name = own->StorageName();
        own->Release();
      }
    // The root's welds: its report named after its document, else after
    // its part number; their entities come after the walk's, at the top of
    // the block as the root's dittos are.
    VXC_Catia5_welds welds;
    if (args.get_read_arg(arg_read_welds)) {
      find_welds_in_product(progress, args, root, 1, welds.clear());
      if (!has_positive_count(welds)) find_welds_in_product(progress, args, root, 0, welds);
    }
    // The document's internal splices, before the walk.
    const int hidden = reader_state.noshow & 1;
    auto electrical_ids = [](int*& ids) {
      std::free(ids);
      ids = nullptr;
    };
    if (args.get_read_arg(arg_read_esplice)) {
      int count = 0;
      int* ids = nullptr;
      VXC_RD_electrical_CATIA5(progress, args.get_read_arg(arg_debug), args.get_read_arg(arg_verbose),
                               args.get_read_arg(arg_utf8), document, hidden, 'n', block, count, ids);
      electrical_ids(ids);
    }
    if (args.get_read_arg(arg_debug) & 4) log_info("Info: File       : %s\n", file_name.ConvertToChar());
    CATListValCATBaseUnknown_var* children = root->GetChildren("CATIProduct");
    if (args.get_read_arg(arg_debug) & 4)
      log_info("Info: Number of direct children under the root = %d\n", children ? children->Size() : 0);
    Catia5_product tree;
    tree.set(file_name);
    walk.root_node = &tree;
    RD_product_CATIA5(walk, root.get(), children, 0, 0, file_name, CATUnicodeString(), nullptr, &tree, 1,
                      CATUnicodeString());
    delete children;
    // The bundles' attributes on the groups the walk made, and the harness
    // network's definition file.
    if (!reader_state.structure_only && args.get_read_arg(arg_electrical)) {
      int count = 0;
      int* ids = nullptr;
      if (args.get_read_arg(arg_read_esplice))
        VXC_RD_electrical_attributes_CATIA5(progress, args.get_read_arg(arg_debug), args.get_read_arg(arg_verbose),
                                            args.get_read_arg(arg_utf8), document, hidden, 'n', block, count, ids);
      VXC_RD_electrical_network_CATIA5(progress, args, document, hidden, 'n', block, tree, count, ids);
      electrical_ids(ids);
    }
    if (has_positive_count(welds)) {
      int* ids = nullptr;
      wr_weld_to_gco(welds, progress, args, block, &ids);
      std::free(ids);
    }
    welds.free_welds();
    result = 0;
  }
  close_assembly_report(walk.report);
  return result;
}
