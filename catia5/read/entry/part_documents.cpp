#include "catia5/read/entry/part_documents.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/entry/read_documents.h"
#include "catia5/read/features/body_reader.h"
#include "catia5/read/features/part_parameters.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/materials.h"
#include "catia5/utilities/inter_part_copy.h"
#include "catia5/utilities/publications.h"
#include "catia5/utilities/reports.h"
#include "gco/model/attributes.h"
#include "gco/records/structure.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_publication.h"
#include "platform/caa/materials/caa_material.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"

namespace {

enum : int {
  arg_debug = 0,
  arg_mprops = 6,
  arg_detail_naming = 10,
  arg_product_path = 21,
  arg_product_type = 22,
  arg_verbose = 23,
  arg_publish = 29,
  arg_time = 38,
  arg_fac_to_fac = 50,
  arg_part_parameters = 56,
  arg_read_sets = 58,
  arg_pmi_level = 27,
  arg_read_captures = 63,
  arg_read_views = 64,
  arg_material_prop = 67,
  arg_auto_name = 88,
  arg_selection_sets = 95,
  arg_utf8 = 107,
  arg_remove_adds = 121,
};


const char* text(const CATUnicodeString& s) { return s.ConvertToChar(); }

void time_step(std::FILE* progress, catia5_read_args& args, const char* step) {
  if (args.get_read_arg(arg_time) > 0) log_time_step(progress, 0, step, -1);
}

// A text attribute of the part's entity, logged with "verbose" when asked.
void part_text(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int id, const char* name,
               const CATUnicodeString& value, const char* log_label) {
  const int utf8 = args.get_read_arg(arg_utf8);
  VXC_add_text_attribute(progress, 0, utf8, 0, block->gco_data, id, name, value);
  if (log_label && args.get_read_arg(arg_verbose)) log_info("Info: %-20s: %s\n", log_label, text(value));
}

void product_properties(std::FILE* progress, catia5_read_args& args, const CATIProduct_var& product,
                        GCO_block_struct* block, int id) {
  const int verbose = args.get_read_arg(arg_verbose);
  CATVar<CATIPrdProperties> properties{CATBaseUnknown_var(product)};
  if (!properties) return;
  const CATUnicodeString part_number = product->GetPartNumber();
  if (!part_number.IsNull()) part_text(progress, args, block, id, "PART_NUMBER", part_number, "Part Number");
  CATUnicodeString value;
  if (SUCCEEDED(properties->GetRevision(value))) {
    part_text(progress, args, block, id, "PART_VERSION", value, nullptr);
    part_text(progress, args, block, id, "Revision", value, "Revision");
  }
  int source = 0;
  if (FAILED(properties->GetSource(source))) source = 0;
  static const char* const sources[] = {"Unknown", "Made", "Bought"};
  const char* source_name = source >= 0 && source <= 2 ? sources[source] : sources[0];
  VXC_add_text_attribute(progress, 0, block->gco_data, id, "Source", source_name);
  if (verbose) log_info("Info: Source              : %s\n", source_name);
  if (SUCCEEDED(properties->GetDefinition(value)))
    part_text(progress, args, block, id, "PART_DEFINITION", value, "Definition");
  if (SUCCEEDED(properties->GetNomenclature(value))) {
    part_text(progress, args, block, id, "PART_NAME", value, nullptr);
    part_text(progress, args, block, id, "Nomenclature", value, "Nomenclature");
  }
  if (SUCCEEDED(properties->GetDescriptionRef(value)))
    part_text(progress, args, block, id, "Description_Ref", value, "Description Ref");
  if (SUCCEEDED(properties->GetDescriptionInst(value)))
    part_text(progress, args, block, id, "Description_Inst", value, "Description Inst");
  if (args.get_read_arg(arg_auto_name) && !part_number.IsNull())
    set_tag_attribute(block->gco_data, id, part_number.utf8().c_str());
  if (CATUnicodeString instance; verbose && SUCCEEDED(product->GetPrdInstanceName(instance)))
    log_info("Info: Instance Name       : %s\n", text(instance));
  if (args.get_read_arg(arg_part_parameters))
    rd_part_parameters_CATIA5(progress, args.get_read_arg(arg_debug), args.get_read_arg(arg_utf8),
                              CATBaseUnknown_var(product), block, id, 1);
  if (args.get_read_arg_char(arg_detail_naming)) warn_road_not_read_once("The part identity attributes");
}

// The CGR copy of the document under "product_path" (a "cgr" product type).
void cgr_copy(catia5_read_args& args, CATDocument* document) {
  const char* type = args.get_read_arg_char(arg_product_type);
  const char* path = args.get_read_arg_char(arg_product_path);
  if (!type || !path || std::strcmp(type, "cgr") != 0 || !*path) return;
  CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(path), "cgr");
  const std::string saved = std::string(path) + "." + type;
  if (std::getenv("VX_RENAME_CGR") && os_file_exists(saved.c_str())) std::rename(saved.c_str(), path);
}

// The part feature of a document's feature container, or null.
CATISpecObject_var part_of(CATIPrtContainer* container) {
  return container ? container->GetPart() : CATISpecObject_var();
}

// The shape reader and the part reader's common opening: the CATInit
// check (1 without it) and the part's container.
int open_part(CATDocument* document, CATVar<CATIPrtContainer>& container) {
  CATInit* init = nullptr;
  if (!document || FAILED(document->QueryInterface(CATInit::interface_name(), reinterpret_cast<void**>(&init))) ||
      !init) {
    std::printf("Error: The document doesn't implement CATInit\n");
    log_error("Error: The document doesn't implement CATInit\n");
    return 1;
  }
  if (CATBaseUnknown* root = init->GetRootContainer("CATIPrtContainer")) {
    container = CATVar<CATIPrtContainer>::adopt(static_cast<CATIPrtContainer*>(root));
  }
  init->Release();
  return 0;
}


// The last entity when the reader starts: the one that carries the part.
int part_entity(GCO_block_struct* block) { return block->num_ents > 0 ? block->num_ents - 1 : 0; }

}  // namespace

int rd_catpart_CATIA5(std::FILE* progress, catia5_read_args& args, CATDocument* document, GCO_block_struct* block,
                      double* scale, int* no_data) {
  if (scale) *scale = 1.0;
  time_step(progress, args, "START GET CATPART");
  if (document) cgr_copy(args, document);
  CATVar<CATIPrtContainer> container;
  if (open_part(document, container) != 0) {
    time_step(progress, args, "END GET CATPART");
    return 1;
  }
  if (!block || !block->gco_data) return 0;
  const int id = part_entity(block);
  if (container) {
    if (std::getenv("VX_CATIA5_THUMBNAIL") && !std::getenv("VX_CATIA5_NO_THUMBNAIL"))
      warn_road_not_read_once("The part thumbnail");
    const double display_scale = catia5_display_scale(container.get());
    time_step(progress, args, "START GET DOC ROOTS");
    CATIProduct_var product;
    if (CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)}; roots)
      if (CATListValCATBaseUnknown_var* list = roots->GiveDocRoots()) {
        if (list->Size() > 0) product = CATIProduct_var((*list)[1]);
        delete list;
      }
    time_step(progress, args, "START GET PROD PROP");
    if (product) {
      product_properties(progress, args, product, block, id);
      if (args.get_read_arg(arg_mprops)) add_inertia_attributes(args, product.get(), block, id);
    }
    if (args.get_read_arg(arg_material_prop)) {
      CATDocument* catalogue = nullptr;
      if (GetCurrentMaterialCatalog(catalogue) == S_OK && catalogue) {
        const CATUnicodeString name = catalogue->StorageName();
        log_info("Info: Material Catalog : %s\n", text(name));
        VXC_add_text_attribute(progress, 0, args.get_read_arg(arg_utf8), 0, block->gco_data, id, "Material Catalog",
                               name);
        catalogue->Release();
      }
    }
    time_step(progress, args, "END GET PROD PROP");
    const CATISpecObject_var part = part_of(container.get());
    if (args.get_read_arg(arg_remove_adds)) inter_part_copy_CATIA5(container.get());
    if (scale) *scale = display_scale;
    VXC_Catia5_groups groups;
    if (part && !reader_state.structure_only) {
      if (args.get_read_arg(arg_selection_sets)) warn_road_not_read_once("The selection sets of parts");
      if (args.get_read_arg(arg_material_prop)) rd_material_CATIA5(progress, args, part.get(), block, id);
      rd_existing_part_CATIA5(progress, args, block, document, part.get(), groups, args.get_read_arg(arg_read_captures),
                              no_data);
    }
    if (args.get_read_arg(arg_fac_to_fac)) warn_road_not_read_once("The face distance check");
    time_step(progress, args, "START GET PMI");
    if ((args.get_read_arg(arg_read_views) & 1) || reader_state.entity_mask[CATIA5_MASK_TEXT])
      read_part_annotations_CATIA5(progress, args, document, block, display_scale, id, 1, 1, &groups);
    if (args.get_read_arg(arg_publish) && product) {
      CATIPrdObjectPublisher* publisher = nullptr;
      if (FAILED(product->QueryInterface(CATIPrdObjectPublisher::interface_name(),
                                         reinterpret_cast<void**>(&publisher))))
        publisher = nullptr;
      add_publications_to_gco(progress, args, publisher, block);
    }
    (void)args.get_read_arg(arg_read_sets);
  }
  time_step(progress, args, "END GET CATPART");
  return 0;
}

int rd_catshape_CATIA5(std::FILE* progress, catia5_read_args& args, CATDocument* document, GCO_block_struct* block,
                       double* scale, int* no_data) {
  if (scale) *scale = 1.0;
  time_step(progress, args, "START GET catshape");
  CATVar<CATIPrtContainer> container;
  if (open_part(document, container) != 0) return 1;
  const CATISpecObject_var part = part_of(container.get());
  if (part && block && block->gco_data && !reader_state.structure_only) {
    if (args.get_read_arg(arg_material_prop)) rd_material_CATIA5(progress, args, part.get(), block, part_entity(block));
    VXC_Catia5_groups groups;
    rd_existing_part_CATIA5(progress, args, block, document, part.get(), groups, 0, no_data);
  }
  time_step(progress, args, "END GET catshape");
  return 0;
}
