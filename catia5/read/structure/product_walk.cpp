#include "catia5/read/structure/product_walk.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "catia5/helper_library/colours.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/electrical/electrical_reader.h"
#include "catia5/read/features/body_reader.h"
#include "catia5/read/features/part_parameters.h"
#include "catia5/read/reservations/reservation_shape.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/outside_components.h"
#include "catia5/read/state/read_log.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/cgr_reader.h"
#include "catia5/read/visualisation/materials.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "catia5/read/visualisation/weld_entities.h"
#include "catia5/read/visualisation/weld_search.h"
#include "catia5/read/structure/catia4_models.h"
#include "catia5/read/structure/cgr_shapes.h"
#include "catia5/read/structure/naming.h"
#include "catia5/read/structure/part_bodies.h"
#include "frame/reports/entity_account.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/materials/caa_material.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/search_paths.h"

namespace {

// The option slots the walk reads.
enum : int {
  arg_debug = 0,
  arg_mprops = 6,
  arg_extension = 7,
  arg_external_ref = 8,
  arg_instance_naming = 9,
  arg_detail_naming = 10,
  arg_verbose = 23,
  arg_broken_links = 47,
  arg_part_parameters = 56,
  arg_material_prop = 67,
  arg_read_views = 64,
  arg_read_welds = 69,
  arg_read_esplice = 73,
  arg_electrical = 74,
  arg_read_motion = 75,
  arg_hybrid_jt = 78,
  arg_depth = 100,
  arg_reservations = 101,
  arg_utf8 = 107,
  arg_read_manikin = 115,
  arg_opacity_zero = 120,
  arg_representation = 149,
  arg_representations = 150,
  arg_harness = 156,
};

const char* text(const CATUnicodeString& s) { return s.ConvertToChar(); }

// The text before the last "." when that "." is not the first character.
CATUnicodeString cut_at_last_point(const CATUnicodeString& name) {
  const std::string& s = name.utf8();
  const std::size_t at = s.rfind('.');
  if (at == std::string::npos || at == 0) return name;
  return CATUnicodeString::from_utf8(s.substr(0, at));
}

// The text after the last directory separator.
std::string after_separator(const std::string& path) {
  const std::size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? path : path.substr(at + 1);
}

// The base name of a path: without its directory and its extension.
std::string base_name(const std::string& path) {
  std::string copy = path;
  char *directory = nullptr, *base = nullptr, *extension = nullptr;
  if (split_file_path(copy.data(), &directory, &base, &extension) != 0 || !base) return std::string();
  return base;
}

bool readable_file(const std::string& path) {
  return !path.empty() && os_file_exists(path.c_str()) && access(path.c_str(), R_OK) == 0;
}

// The storage name of the document a product lives in, and the document
// (a new reference, or null).
CATUnicodeString document_of_product(CATIProduct* product, CATDocument** document) {
  if (document) *document = nullptr;
  if (!product) return CATUnicodeString();
  CATVar<CATILinkableObject> link{CATBaseUnknown_var(product)};
  if (!link) return CATUnicodeString();
  CATDocument* doc = link->GetDocument();
  if (!doc) return CATUnicodeString();
  const CATUnicodeString name = doc->StorageName();
  if (document)
    *document = doc;
  else
    doc->Release();
  return name;
}

void add_text(Product_walk& walk, int id, const char* name, const CATUnicodeString& value, int print = 0) {
  if (value.IsNull()) return;
  VXC_add_text_attribute(walk.progress, 0, walk.args->get_read_arg(arg_utf8), print, walk.block->gco_data, id, name,
                         value);
}

void add_tag(Product_walk& walk, int id, const CATUnicodeString& tag) {
  const int utf8 = walk.args->get_read_arg(arg_utf8);
  if (char* made = VXC_add_gco_data_tag(utf8, walk.block->gco_data, id, tag); made && utf8) std::free(made);
}

std::string tag_text(Product_walk& walk, int id) {
  CATUnicodeString tag;
  return VXC_get_gco_data_tag(walk.block->gco_data, id, tag) == 0 ? tag.utf8() : std::string();
}

const char* source_word(int source) { return source == 1 ? "Made" : source == 2 ? "Bought" : "Unknown"; }

// A DETAIL of the members in the slot num_ents (header of this walk):
// the slot, or -1 when the record could not be made.  The count is not
// raised.
int put_detail(Product_walk& walk, const std::vector<int>& members) {
  GCO_block_struct* block = walk.block;
  VXC_Update_Gco_block(1, block);
  if (block->num_ents >= block->n_alloc) return -1;
  DETAIL* detail = create_detail(2700, static_cast<int>(members.size()), members.empty() ? nullptr : members.data());
  if (!detail) return -1;
  const int slot = block->num_ents;
  HEntity_definition& s = block->gco_data[slot];
  s.header = create_entity_header(600, GCO_DETAIL, 0, 'm', 'y', 'y', 'g');
  s.entity = detail;
  s.he_id = 1;
  log_read_entity(walk.progress, walk.args->get_read_arg(arg_debug), walk.args->get_read_arg(arg_verbose), "Detail", 1,
                  slot, s);
  return slot;
}

// "REFASSYNAME" and "ALTMPARTNAME" of an external document's detail: its
// file when readable, else its printable and real paths.
void reference_file_names(Product_walk& walk, int id, const std::string& path) {
  HEntity_definition* slots = walk.block->gco_data;
  if (readable_file(path)) {
    VXC_add_text_attribute(walk.progress, 0, slots, id, "REFASSYNAME", path.c_str());
    return;
  }
  CATUnicodeString real, printable;
  if (SUCCEEDED(CATGetRealPath(CATUnicodeString::from_utf8(path), real))) add_text(walk, id, "ALTMPARTNAME", real);
  if (SUCCEEDED(CATGetPrintablePath(CATUnicodeString::from_utf8(path), printable)))
    add_text(walk, id, "REFASSYNAME", printable);
  else
    VXC_add_text_attribute(walk.progress, 0, slots, id, "REFASSYNAME", path.c_str());
}

// The file rule of a part's detail: "REFASSYNAME" and "ALTMPARTNAME" of
// an external document, and "MPARTNAME" by "extension" (2 the whole path,
// -1 the name after the last separator, else the base name).
void file_attributes(Product_walk& walk, int id, const std::string& path, bool external) {
  if (!external || path.empty()) return;
  reference_file_names(walk, id, path);
  const int extension = walk.args->get_read_arg(arg_extension);
  std::string name;
  if (extension == 2)
    name = path;
  else if (extension == -1)
    name = after_separator(path);
  else
    name = base_name(path);
  if (!name.empty()) VXC_add_text_attribute(walk.progress, 0, walk.block->gco_data, id, "MPARTNAME", name.c_str());
}

// The file rule of a sub-product's detail: as a part's for "REFASSYNAME"
// and "ALTMPARTNAME" (a readable file of a flexible one gives the
// reference's name, "_" and the detail's gco id as "ALTMPARTNAME"), and
// "MPARTNAME" by "extension": 2 the whole path, 1 (the default) the name
// after the last separator, 0 that name without its extension, -1 none.
// A flexible one's file name gets "_" and the detail's gco id before its
// ".CATProduct".
void sub_product_file_attributes(Product_walk& walk, int id, const std::string& path, bool external, bool flexible,
                                 const CATUnicodeString& ref_name) {
  if (!external || path.empty()) return;
  reference_file_names(walk, id, path);
  char suffix_text[16];
  std::snprintf(suffix_text, sizeof suffix_text, "_%d", id);
  const std::string suffix = suffix_text;
  if (flexible && readable_file(path))
    add_text(walk, id, "ALTMPARTNAME", ref_name + CATUnicodeString::from_utf8(suffix));
  std::string file = path;
  if (flexible)
    if (const std::size_t at = file.find(".CATProduct"); at != std::string::npos)
      file.replace(at, 11, suffix + ".CATProduct");
  const int extension = walk.args->get_read_arg(arg_extension);
  std::string name;
  if (extension == 2) {
    name = file;
  } else if (extension == 1 || extension == 0) {
    name = after_separator(file);
    if (const std::size_t dot = name.rfind('.'); extension == 0 && dot != std::string::npos) name.erase(dot);
  }
  if (!name.empty()) VXC_add_text_attribute(walk.progress, 0, walk.block->gco_data, id, "MPARTNAME", name.c_str());
}

// The reference's version, name, definition and description on a detail,
// each under both of its attribute names.
void add_identity_texts(Product_walk& walk, int slot, const Child_identity& who) {
  add_text(walk, slot, "PART_VERSION", who.revision);
  add_text(walk, slot, "Revision", who.revision);
  add_text(walk, slot, "PART_NAME", who.nomenclature);
  add_text(walk, slot, "Nomenclature", who.nomenclature);
  add_text(walk, slot, "PART_DEFINITION", who.definition);
  add_text(walk, slot, "Description_Ref", who.ref_description);
}

// The empty detail of a node without a document in the session.
void empty_detail(Product_walk& walk, int* id, const Child_identity& who, CATIProduct* node) {
  const int slot = put_detail(walk, {});
  if (slot < 0) return;
  *id = slot;
  add_identity_texts(walk, slot, who);
  VXC_add_text_attribute(walk.progress, 0, walk.block->gco_data, slot, "Source", source_word(who.source));
  add_tag(walk, slot, who.instance_name);
  rd_instance_attributes_CATIA5(walk.progress, *walk.args, walk.block->gco_data, slot, CATBaseUnknown_var(node));
  log_warning("Warn: Unable to read part document\n");
  log_info("Info: Created empty detail tag %s %d\n", text(who.ref_name), slot);
  VXC_Increment_Gco_block_num_ents(walk.block);
}

// The identity of a product from its properties (the values stay as they
// were for each query that fails).
void read_identity(CATIProduct* product, Child_identity& who, bool print) {
  CATVar<CATIPrdProperties> properties{CATBaseUnknown_var(product)};
  if (!properties) return;
  // One text property: kept in the identity and printed with its label.
  const auto take = [&](HRESULT (CATIPrdProperties::*get)(CATUnicodeString&), CATUnicodeString& into,
                        const char* label) {
    CATUnicodeString value;
    if (FAILED((properties.get()->*get)(value))) return;
    into = value;
    if (print) log_info("Info: %-20s: %s\n", label, text(value));
  };
  take(&CATIPrdProperties::GetRevision, who.revision, "Revision");
  int source = 0;
  if (SUCCEEDED(properties->GetSource(source))) {
    who.source = source;
    if (print) log_info("Info: Source              : %s\n", source_word(source));
  }
  take(&CATIPrdProperties::GetDefinition, who.definition, "Definition");
  take(&CATIPrdProperties::GetNomenclature, who.nomenclature, "Nomenclature");
  take(&CATIPrdProperties::GetDescriptionRef, who.ref_description, "DescriptionRef");
}

// The twelve coefficients of a ditto (the images of the X, Y and Z axes,
// then the translation) of a position.
void ditto_coefficients(const CATMathTransformation& position, double coef[12]) {
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) coef[column * 3 + row] = position.Matrix(row, column);
  const CATMathVector t = position.GetVector();
  t.GetCoord(coef + 9);
}

void print_position(const char* title, const double coef[12]) {
  log_info("Info: %s position of the instance: \n", title);
  for (int i = 0; i < 3; ++i) log_info("Info: %16g %16g %16g %16g\n", coef[i], coef[i + 3], coef[i + 6], coef[9 + i]);
}

// A DITTO of the detail in the slot num_ents, the count raised: its slot,
// or -1.
int put_ditto(Product_walk& walk, int detail, const double coef[12], int level, char visible) {
  GCO_block_struct* block = walk.block;
  double placed[12];
  std::memcpy(placed, coef, sizeof placed);
  const double scale = std::sqrt(placed[0] * placed[0] + placed[1] * placed[1] + placed[2] * placed[2]);
  if (scale > 0)
    for (int i = 0; i < 9; ++i) placed[i] /= scale;
  VXC_Update_Gco_block(1, block);
  if (block->num_ents >= block->n_alloc) return -1;
  DITTO* ditto = create_ditto(2710, detail, scale, placed);
  if (!ditto) return -1;
  const int slot = block->num_ents;
  HEntity_definition& s = block->gco_data[slot];
  s.header = create_entity_header(600, GCO_DITTO, 0, 'm', 'y', visible, level == 0 ? 'n' : 'g');
  s.entity = ditto;
  s.he_id = slot;
  log_read_entity(walk.progress, walk.args->get_read_arg(arg_debug), walk.args->get_read_arg(arg_verbose), "Ditto",
                  static_cast<std::uint32_t>(slot), slot, s);
  return slot;
}

// Names a child whose document is missing or could not be read: once, on
// the error channel and in the run's account, as a read error.
void name_broken_link(const CATUnicodeString& instance_name, const std::string& path) {
  char reason[1024];
  std::snprintf(reason, sizeof reason, "Error: Broken link for instance %s: %s not found or not readable",
                instance_name.ConvertToChar(), path.empty() ? "(no file)" : path.c_str());
  log_error("%s\n", reason);
  account_not_read("Documents", path.empty() ? instance_name.ConvertToChar() : path.c_str(), reason);
  set_read_error_flag();
}

// Names an instance whose flexibility or position cannot be had: it is not
// placed (no ditto), and the walk goes on with the next child.
void name_unplaced(const CATUnicodeString& instance_name, const char* what) {
  char reason[512];
  std::snprintf(reason, sizeof reason, "Error: Failed to read the %s of instance %s: it is not placed",
                what, instance_name.ConvertToChar());
  log_error("%s\n", reason);
  account_not_read("Dittos", instance_name.ConvertToChar(), reason);
  set_read_error_flag();
}

// The colour of a part (when it has one of its own) and its material
// colours on the entity that stands for it.
void part_colours(Product_walk& walk, CATBaseUnknown* part, int id) {
  if (!part) return;
  const int debug = walk.args->get_read_arg(arg_debug);
  int show = 1;
  unsigned int layer = 0, colour = 0xFFFFFF, edge_colour = 0xFFFFFF, opacity = 256;
  rd_entity_vis_attributes_CATIA5(walk.progress, debug, part, 0, show, layer, colour, edge_colour, opacity, 0, 0);
  if (debug & 1) log_info("Info: Colour :  %d Opacity %d \n", static_cast<int>(colour), static_cast<int>(opacity));
  const bool own = rd_vis_colour_layer_show_CATIA5(walk.progress, debug, part, show, layer, colour) == 1;
  if (debug & 1) log_info("Info: Colour :  %d Opacity %d \n", static_cast<int>(colour), static_cast<int>(opacity));
  if (own) add_colour_attribute(walk.block->gco_data, id, 100, static_cast<int>(colour));
  add_material_colours(walk.block->gco_data, id, 100, opacity, 99991006, walk.args->get_read_arg_double(arg_opacity_zero));
}

// The material manager of a part's or product's automation face (its item
// "CATMatManagerVBExt"), or null.
template <class Automation>
CATVar<CATIAMaterialManager> material_manager(CATBaseUnknown* object) {
  CATVar<Automation> automation{CATBaseUnknown_var(object)};
  CATBaseUnknown* item = nullptr;
  if (!automation || FAILED(automation->GetItem(CATBSTR("CATMatManagerVBExt"), item)) || !item)
    return CATVar<CATIAMaterialManager>();
  CATVar<CATIAMaterialManager> manager{CATBaseUnknown_var::adopt(item)};
  return manager;
}

// The material applied to a part onto its detail: through the material
// manager of the part's automation face, else read from the part itself.
void part_material(Product_walk& walk, CATBaseUnknown* part, int id) {
  if (!part) return;
  CATVar<CATIAPart> automation{CATBaseUnknown_var(part)};
  const CATVar<CATIAMaterialManager> manager = material_manager<CATIAPart>(part);
  if (!manager) {
    rd_material_CATIA5(walk.progress, *walk.args, part, walk.block, id);
    return;
  }
  CATIAMaterial* material = nullptr;
  if (manager->GetMaterialOnPart(automation.get(), material) == S_OK && material) {
    rd_material_properties_CATIA5(walk.progress, *walk.args, material, walk.block, id);
    material->Release();
  }
}

// The material applied to an instance onto its ditto.
void instance_material(Product_walk& walk, CATIProduct* instance, int id) {
  CATVar<CATIAProduct> automation{CATBaseUnknown_var(instance)};
  const CATVar<CATIAMaterialManager> manager = material_manager<CATIAProduct>(instance);
  CATIAMaterial* material = nullptr;
  if (automation && manager && manager->GetMaterialOnProduct(automation.get(), material) == S_OK && material) {
    rd_material_properties_CATIA5(walk.progress, *walk.args, material, walk.block, id);
    material->Release();
  }
}

// The DETAIL of a part node: every new top-level entity from first_id on,
// with the part's identity (an empty one for a part that failed or a
// structure-only read).
void shape_detail(Product_walk& walk, int* id, Child_identity& who, CATIProduct* reference, int external,
                  const std::string& path, const CATUnicodeString& doc_type, bool failed, int first_id,
                  CATBaseUnknown* part = nullptr) {
  catia5_read_args& args = *walk.args;
  GCO_block_struct* block = walk.block;
  const int verbose = args.get_read_arg(arg_verbose);
  // The detail of the part: every new top-level entity.
  if (reader_state.component_mode == 1) return;
  std::vector<int> members;
  for (int k = first_id; k < block->num_ents; ++k) {
    HEntity_definition& s = block->gco_data[k];
    // Every live top-level entity but the part's DESIGN: an entity of
    // he_id 0 (a smart read's CSG solid) belongs to the part too.
    if (s.he_id >= 0 && s.header && s.header->usage == 'n' && s.header->entity_type != GCO_DESIGN && s.entity) {
      s.header->usage = 'g';
      members.push_back(k);
    }
  }
  if (members.empty() && !reader_state.structure_only && !failed) return;
  const int slot = put_detail(walk, members);
  if (slot < 0) return;
  *id = slot;
  HEntity_definition* slots = block->gco_data;
  if (first_id > 0 && first_id < slot && slots[first_id].header && slots[first_id].header->entity_type == GCO_DESIGN &&
      slots[first_id].attributes) {
    if (!slots[slot].attributes) slots[slot].attributes = create_attributes(0);
    modify_attributes(&slots[slot].attributes, '=', &slots[first_id].attributes);
  }
  if (args.get_read_arg(arg_material_prop)) part_material(walk, part, slot);
  if (args.get_read_arg(arg_mprops) && reference) add_inertia_attributes(args, reference, block, slot);
  // The document's root product (the reference): an empty part number
  // filled from it, its attributes and its parameters.
  if (reference) {
    if (who.ref_name.IsNull()) {
      who.ref_name = reference->GetPartNumber();
      if (verbose) log_info("Info: Part Number         : %s\n", text(who.ref_name));
      read_identity(reference, who, verbose != 0);
      if (verbose) {
        // Only shown: a reference has no instance description nor name.
        CATUnicodeString inst_description(" "), inst_name(" ");
        if (CATVar<CATIPrdProperties> properties{CATBaseUnknown_var(reference)}; properties)
          properties->GetDescriptionInst(inst_description);
        reference->GetPrdInstanceName(inst_name);
        log_info("Info: DescriptionInst     : %s\n", text(inst_description));
        log_info("Info: Instance Name       : %s\n", text(inst_name));
      }
    }
    const CATISpecObject_var root_spec{CATBaseUnknown_var(reference)};
    if (args.get_read_arg(arg_harness) || !root_spec || root_spec->GetType().utf8().rfind("Elec", 0) != 0)
      rd_instance_attributes_CATIA5(walk.progress, args, slots, slot, CATBaseUnknown_var(reference));
    add_product_parameters(walk.progress, args, reference, block, slot, false);
  }
  CATUnicodeString tag = who.ref_name;
  if (who.ref_name.IsNull())
    tag = CATUnicodeString::from_utf8(base_name(path));
  else if (doc_type.utf8() != "CATPart" && doc_type.utf8() != "CATProduct")
    tag = CATUnicodeString::from_utf8(base_name(who.ref_name.utf8()));
  add_tag(walk, slot, tag);
  if (verbose) log_info("Info: Created detail tag %s gco_id %d\n", tag_text(walk, slot).c_str(), slot);
  add_text(walk, slot, "PART_NUMBER", who.match_name);
  add_identity_texts(walk, slot, who);
  // The node's default shape name: the layer names it "Default".
  add_text(walk, slot, "SHAPE_NAME", CATUnicodeString("Default"));
  file_attributes(walk, slot, path, external != 0);
  add_text(walk, slot, "REFASSYTYPE", doc_type);
  VXC_add_text_attribute(walk.progress, 0, slots, slot, "Source", source_word(who.source));
  VXC_add_gco_file_stats(path.c_str(), slots, slot);
  VXC_Increment_Gco_block_num_ents(block);
}

// The path of a representation's file: as it stands when absolute, else
// in the folder of the reference's document.
std::string model_path(Product_walk& walk, CATIProduct* reference, const std::string& model) {
  if (model.empty() || model[0] == '/' || model[0] == '\\' || (model.size() > 1 && model[1] == ':')) return model;
  CATDocument* document = nullptr;
  document_of_product(reference, &document);
  std::string folder = document ? document->StorageName().utf8() : walk.top_name.utf8();
  if (document) document->Release();
  const std::size_t cut = folder.find_last_of("/\\");
  return cut == std::string::npos ? model : folder.substr(0, cut + 1) + model;
}

// The representation names a child is read for: the one of
// "representation" ("Default" when not set), or with "representations"
// every one its reference has ("Default" alone for none).  The layer gives
// no default shape name of its own: it is "Default".
void representation_names(Product_walk& walk, CATIProduct* reference, CATListValCATUnicodeString& names) {
  catia5_read_args& args = *walk.args;
  names.RemoveAll();
  if (!args.get_read_arg(arg_representations)) {
    const char* asked = args.get_read_arg_char(arg_representation);
    names.Append(asked && *asked ? CATUnicodeString::from_utf8(asked) : CATUnicodeString("Default"));
  } else {
    if (reference && SUCCEEDED(reference->GetShapeRepresentations(names))) {
      log_info("Info: Product has %d representations\n", names.Size());
      for (int i = 1; i <= names.Size(); ++i)
        log_info("Info: piReference representation %d : %s %s\n", i, text(names[i]),
                 names[i] == CATUnicodeString("Default") ? "(Default)" : "");
    }
    if (names.Size() == 0) names.Append(CATUnicodeString("Default"));
  }
  log_info("Info: Product has %d representations\n", names.Size());
}

// The document a shape representation of the reference names, opened in
// the session (a new reference): only a part document is one; the file is
// taken relative to the reference's document unless absolute.  S_OK with
// the document, S_FALSE (null) for a representation of another kind (a
// CATIA V4 model or a visualisation file, read from its file), or the
// failure: no such representation, or a file that does not open.
HRESULT representation_document(CATIProduct* reference, const CATUnicodeString& name, CATDocument** document) {
  *document = nullptr;
  if (!reference) return E_INVALIDARG;
  CATListValCATUnicodeString identifiers, types;
  if (const HRESULT rc = reference->GetShapeRepresentationDocIds(name, identifiers, types); FAILED(rc)) return rc;
  if (identifiers.Size() < 1 || types[1].utf8() != "CATPart") return S_FALSE;
  if (const HRESULT rc = CATDocumentServices::Open(identifiers[1], *document); FAILED(rc)) {
    *document = nullptr;
    return rc;
  }
  return *document ? S_OK : E_FAIL;
}

// Walk step B9 for one representation name: the child's document (a new
// reference, or null) and, for a representation other than "Default" when
// every representation is read, its name in square brackets after the
// instance name and the reference's name.  False when nothing is to be
// read for the name.  A reference stands for its own "Default"
// representation when it names none.
bool child_representation(Product_walk& walk, CATIProduct* reference, const CATUnicodeString& name,
                          Child_identity& who, CATDocument** document) {
  catia5_read_args& args = *walk.args;
  *document = nullptr;
  const bool several = args.get_read_arg(arg_representations) != 0;
  const CATUnicodeString default_name("Default");
  CATDocument* found = nullptr;
  CATUnicodeString asked = name;
  HRESULT rc = representation_document(reference, asked, &found);
  if (FAILED(rc) && asked != default_name) {
    if (several) return false;
    log_warning("Warn: Failed to read Representation %s\n", text(asked));
    asked = default_name;
    rc = representation_document(reference, asked, &found);
  }
  if (rc == S_OK && found)
    *document = found;
  else
    document_of_product(reference, document);
  if (several && name != default_name && SUCCEEDED(rc)) {
    who.instance_name = who.instance_name + "[" + name + "]";
    who.ref_name = who.ref_name + "[" + name + "]";
  }
  return true;
}

// The product file that stands in for a hybrid JT instance without a
// reference: in the folder of the level's document, named by the instance
// name before its last "_" with ".CATProduct".  S_OK with the opened
// document (a new reference); a failure, with its lines, when there is
// none: an instance name without "_", a name that would leave the folder
// (a directory separator or ".."), a product that would read itself, or a
// file that does not open.
HRESULT hybrid_jt_document(Product_walk& walk, const CATUnicodeString& file_name, const CATUnicodeString& product_name,
                           const CATUnicodeString& instance_name, CATDocument** document) {
  *document = nullptr;
  const std::string& file = file_name.utf8();
  const std::string& instance = instance_name.utf8();
  const std::size_t cut = instance.rfind('_');
  if (cut == std::string::npos) {
    log_warning("Warn: hybrid_jt instance %s names no product file\n", instance.c_str());
    return E_INVALIDARG;
  }
  const std::string prefix = instance.substr(0, cut);
  if (prefix.empty() || prefix.find_first_of("/\\") != std::string::npos || prefix.find("..") != std::string::npos) {
    log_warning("Warn: hybrid_jt instance %s names no product file of the assembly's folder\n", instance.c_str());
    return E_INVALIDARG;
  }
  const std::size_t slash = file.find_last_of("/\\");
  const std::string path = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + prefix +
                           ".CATProduct";
  const std::string& product = product_name.utf8();
  const std::size_t own = product.rfind('_');
  if (own != std::string::npos && own >= 1 && prefix == product.substr(0, own)) {
    log_error("Error: hybrid_jt part name %s is the same as the current CATProduct name.\n", prefix.c_str());
    log_error("       Cyclic hybrid JT assembly condition encountered please ensure V5 can find all CATParts "
              "referenced from %s\n",
              path.c_str());
    return E_FAIL;
  }
  if (walk.args->get_read_arg(arg_debug) & 4) {
    log_info("Info: Opening hybrid_jt\n");
    log_info("Info: Parent %s\n", file.c_str());
    log_info("Info: Instance %s\n", instance.c_str());
    log_info("Info: Doc %s\n", path.c_str());
  }
  if (const HRESULT rc = CATDocumentServices::Open(CATUnicodeString::from_utf8(path), *document);
      FAILED(rc) || !*document) {
    *document = nullptr;
    log_warning("Warn: Failed to locate hybrid_jt\n");
    log_warning("Warn: Parent %s\n", file.c_str());
    log_warning("Warn: Instance %s\n", instance.c_str());
    log_warning("Warn: Doc %s\n", path.c_str());
    return FAILED(rc) ? rc : E_FAIL;
  }
  return S_OK;
}

// A CATIA V4 model as a part node's shape.  A model the product tree holds
// already (the same part number and file) is not read again: *id is then
// minus its detail, which the walk places.  Otherwise the model is read
// (unless the read is structure-only and neither VX_CATIA5_NO_V4_STRUCT
// nor VX_CATIAV5_NO_V4_STRUCT is set) into a detail of its own; its file
// goes back to the walk for the product tree.
void catia4_shape(Product_walk& walk, int* id, Child_identity& who, const std::string& path,
                  CATUnicodeString* model_file) {
  catia5_read_args& args = *walk.args;
  GCO_block_struct* block = walk.block;
  const CATUnicodeString file = CATUnicodeString::from_utf8(path);
  int found_id = -1;
  Catia5_product* found = nullptr;
  if (walk.root_node && walk.root_node->find(1, who.ref_name, file, found_id, found) != -1 && found_id > 0) {
    if (args.get_read_arg(arg_verbose)) log_info("Info: Linked reference already read gco id %d\n", found_id);
    *id = -found_id;
    return;
  }
  report_line_available(walk.report, path.c_str());
  const int first_id = block->num_ents;
  bool failed = false;
  const bool no_v4_struct = std::getenv("VX_CATIA5_NO_V4_STRUCT") || std::getenv("VX_CATIAV5_NO_V4_STRUCT");
  if (!(reader_state.structure_only && !no_v4_struct) && RD_catia4_model_CATIA5(walk.progress, args, 1, path.c_str(),
                                                                                  block) != 0) {
    log_warning("Warn: Failed to read part document because its of ");
    log_info(" %s type\n", "model");
    char reason[64];
    std::snprintf(reason, sizeof reason, "Warn: Failed to read the CATIA V4 model");
    account_not_read("Details", path.c_str(), reason);
    set_read_error_flag();
    failed = true;
  }
  VXC_Update_Gco_block(2, block);
  if (model_file) *model_file = file;
  shape_detail(walk, id, who, nullptr, 1, path, CATUnicodeString("model"), failed, first_id);
}

// The linked reference of a product: a CATIA V4 model as its own "Default"
// shape, read once (the product tree remembers it by its base name and
// file) into a detail below the product's node, placed at the product's
// origin.  The ditto's gco id, or -1 (no such shape, another kind of file,
// or no detail).
int rd_linked_reference_CATIA5(Product_walk& walk, CATIProduct* product, int level, Catia5_product* node) {
  if (!product || !node) return -1;
  catia5_read_args& args = *walk.args;
  CATUnicodeString rep_path, rep_type;
  if (FAILED(product->GetShapeRepresentation("Default", rep_path, rep_type)) || rep_path.IsNull()) return -1;
  const int verbose = args.get_read_arg(arg_verbose);
  const std::string display = rep_path.utf8();
  log_info("Info: Shape Rep  : %s\n", display.c_str());
  if (verbose) log_info("Info: Linked Reference    : %s\n", display.c_str());
  const bool model_extension = display.size() > 6 && display.compare(display.size() - 6, 6, ".model") == 0;
  if (rep_type.utf8() != "model" && !(rep_type.IsNull() && model_extension)) {
    if (verbose) {
      const std::size_t dot = display.rfind('.');
      const std::string kind = !rep_type.IsNull() ? rep_type.utf8() : dot == std::string::npos ? "" : display.substr(dot + 1);
      log_info("Info: Linked reference not read as of type %s\n", kind.c_str());
    }
    return -1;
  }
  const std::string path = model_path(walk, product, display);
  Child_identity who;
  who.ref_name = who.match_name = CATUnicodeString::from_utf8(base_name(after_separator(path)));
  int id = 0;
  CATUnicodeString model_file;
  catia4_shape(walk, &id, who, path, &model_file);
  if (id > 0) {
    CATIProduct* none = nullptr;
    node->add(who.ref_name, model_file, none)->set_detail_gco_id(id);
  }
  if (id < 0) id = -id;
  GCO_block_struct* block = walk.block;
  if (id <= 0 || reader_state.component_mode == 1 || id >= block->num_ents || !block->gco_data[id].header ||
      block->gco_data[id].header->entity_type != GCO_DETAIL) {
    if (reader_state.component_mode == 0) log_error("Error: Failed to read detail\n");
    return -1;
  }
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int ditto = put_ditto(walk, id, identity, level, 'y');
  if (ditto < 0) return -1;
  add_tag(walk, ditto, rep_path);
  if (const char* naming = args.get_read_arg_char(arg_instance_naming); naming && *naming) {
    add_text(walk, ditto, "INST_NAME", rep_path, verbose);
    set_instance_name_from_format(walk.progress, args, naming, block, ditto, CATUnicodeString());
  }
  if (verbose) log_info("Info: Created ditto tag %s gco_id %d\n", tag_text(walk, ditto).c_str(), id);
  node->add_instance(rep_path, ditto);
  VXC_Increment_Gco_block_num_ents(block);
  return ditto;
}

}  // namespace

void add_product_parameters(std::FILE* progress, catia5_read_args& args, CATIProduct* product,
                            GCO_block_struct* block, int gco_id, bool own_publisher) {
  if (!product || !block || gco_id < 0) return;
  CATIParmPublisher* set = nullptr;
  if (CATVar<CATIPrdProperties> properties{CATBaseUnknown_var(product)}; properties)
    if (FAILED(properties->GetUserProperties(set, FALSE_CAA))) set = nullptr;
  const int debug = args.get_read_arg(arg_debug), utf8 = args.get_read_arg(arg_utf8);
  if (set) {
    rd_part_parameters_CATIA5(progress, debug, utf8, CATBaseUnknown_var(set), block, gco_id, 1);
    set->Release();
  } else if (own_publisher) {
    rd_part_parameters_CATIA5(progress, debug, utf8, CATBaseUnknown_var(product), block, gco_id, 1);
  }
}

void rd_shape_reps_CATIA5(Product_walk& walk, int external, int* id, CATIProduct* product, CATIProduct* reference,
                          Child_identity who, const CATUnicodeString& representation, CATUnicodeString* model_file) {
  catia5_read_args& args = *walk.args;
  GCO_block_struct* block = walk.block;
  const int debug = args.get_read_arg(arg_debug);
  *id = 0;
  VXC_Update_Gco_block(1000, block);
  if (reader_state.structure_only && std::getenv("ZRM_NEW_SR"))
    warn_road_not_read_once("The sub-model details of a structure-only read (ZRM_NEW_SR)");

  // The node's default shape representation (the layer names it
  // "Default") and, under debug bit 1, its name, mode and documents.
  const CATUnicodeString shape_name("Default");
  if (debug & 1) {
    log_info("    Default Rep name      : %s\n", text(shape_name));
    int mode = -1;
    if (SUCCEEDED(product->GetShapeRepresentationMode(shape_name, mode))) {
      log_info("    Default Rep name      : %s\n", text(shape_name));
      static const char* const modes[] = {"Default", "Visualization", "Design"};
      if (mode >= 0 && mode <= 2) log_info("    Default Rep mode      : %s\n", modes[mode]);
      CATListValCATUnicodeString identifiers, types;
      if (SUCCEEDED(product->GetShapeRepresentationDocIds(shape_name, identifiers, types)))
        for (int i = 1; i <= identifiers.Size(); ++i)
          log_info("    Shape name %d    : %s %s\n", i, text(shape_name), text(identifiers[i]));
    }
  }

  // The node's link in the session and its document.
  CATILinkableObject* node_link = nullptr;
  if (CATVar<CATIProductInSession> in_session{CATBaseUnknown_var(product)}; in_session)
    in_session->GetLinkable(node_link);
  CATDocument* node_document = node_link ? node_link->GetDocument() : nullptr;
  if (node_link) node_link->Release();

  CATDocument* document = nullptr;
  if (!reference) {
    document = node_document;
    node_document = nullptr;
    if (!document) {
      empty_detail(walk, id, who, product);
      return;
    }
  } else {
    CATUnicodeString name = representation.IsNull() ? CATUnicodeString("Default") : representation;
    CATUnicodeString rep_path, rep_type;
    if (FAILED(reference->GetShapeRepresentation(name, rep_path, rep_type)) && name != CATUnicodeString("Default") &&
        !args.get_read_arg(arg_representations)) {
      log_warning("Warn: Failed to read named representation %s\n", text(name));
      name = CATUnicodeString("Default");
      reference->GetShapeRepresentation(name, rep_path, rep_type);
    }
    // A CATIA V4 model as the shape: read once, by the CATIA V4 reader.
    if (const std::string model = rep_path.utf8();
        !model.empty() && (rep_type.utf8() == "model" ||
                           (rep_type.IsNull() && model.size() > 6 && model.compare(model.size() - 6, 6, ".model") == 0))) {
      if (node_document) node_document->Release();
      catia4_shape(walk, id, who, model_path(walk, reference, model), model_file);
      return;
    }
    // A CGR as the shape, unless it is the cached visualisation of the
    // part the reference lives in (that part is then read).
    if (rep_type.utf8() == "cgr" && !rep_path.IsNull()) {
      const std::string cgr = model_path(walk, reference, rep_path.utf8());
      const int first_id = block->num_ents;
      bool failed = false;
      if (read_cgr_shape_CATIA5(walk.progress, args, walk.report, cgr, reference, block, &failed)) {
        if (node_document) node_document->Release();
        who.ref_name = CATUnicodeString::from_utf8(cgr);
        shape_detail(walk, id, who, nullptr, 1, cgr, CATUnicodeString("cgr"), failed, first_id);
        return;
      }
      external = 1;
    }
    // A part document named by the representation is the shape; for any
    // other (a visualisation file) the reference's own document is.
    if (representation_document(reference, name, &document) != S_OK || !document)
      document_of_product(reference, &document);
    if (document && !walk.top_name.IsNull() && document->StorageName() == walk.top_name) {
      if (node_document) {
        document->Release();
        document = node_document;
        node_document = nullptr;
      } else {
        log_warning("Warn: Check part number %s\n", text(who.ref_name));
      }
    }
  }
  if (node_document) node_document->Release();
  if (!document) return;

  const int first_id = block->num_ents;
  std::string path = document->StorageName().utf8();
  log_info("Info: Part                : %s\n", path.c_str());
  CATUnicodeString identifier, doc_type;
  if (CATIDocId* doc_id = nullptr; SUCCEEDED(document->GetDocId(&doc_id)) && doc_id) {
    const bool have_identifier = SUCCEEDED(doc_id->GetIdentifier(identifier));
    const bool have_type = SUCCEEDED(doc_id->GetType(doc_type));
    if ((debug & 4) && have_identifier) log_info("Info: Identifier          : %s\n", text(identifier));
    if ((debug & 4) && have_type) log_info("Info: Doc Type            : %s\n", text(doc_type));
    doc_id->Release();
  }
  if (CATIDocEnvironment* environment = nullptr;
      (debug & 4) && SUCCEEDED(document->GetDocEnvironment(&environment)) && environment) {
    CATUnicodeString name, display;
    if (SUCCEEDED(environment->GetEnvironmentName(name))) log_info("Info: Env Name            : %s\n", text(name));
    if (SUCCEEDED(environment->GetDisplayName(display))) log_info("Info: Disp Name           : %s\n", text(display));
    environment->Release();
  }

  bool failed = false, catia4_model = false;
  CATISpecObject_var part_feature;
  CATInit* init = nullptr;
  if (SUCCEEDED(document->QueryInterface(CATInit::interface_name(), reinterpret_cast<void**>(&init))) && init) {
    CATBaseUnknown* root = init->GetRootContainer("CATIPrtContainer");
    init->Release();
    if (root) {
      // A part.
      CATVar<CATIPrtContainer> container = CATVar<CATIPrtContainer>::adopt(static_cast<CATIPrtContainer*>(root));
      report_line_available(walk.report, path.c_str());
      const bool has_factory = static_cast<bool>(CATVar<CATICkeParmFactory>{CATBaseUnknown_var(container.get())});
      if (has_factory) {
        const double display_scale = catia5_display_scale(container.get());
        const CATISpecObject_var part = container->GetPart();
        part_feature = part;
        if (part && !reader_state.structure_only && walk.selection_state != 0) {
          HEntity_definition& s = block->gco_data[first_id];
          s.header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'n', 'n', 'n');
          s.entity = create_design(900, identifier.ConvertToChar(), 6, 0, 0, 1.0);
          VXC_add_gco_file_stats(identifier.ConvertToChar(), block->gco_data, first_id);
          part_colours(walk, part.get(), first_id);
          VXC_Increment_Gco_block_num_ents(block);
          VXC_Catia5_groups groups;
          rd_existing_part_CATIA5(walk.progress, args, block, document, part.get(), groups, 0, walk.no_data);
          // The part's 3D annotations, members of its detail like its
          // geometry.
          if ((args.get_read_arg(arg_read_views) & 1) || reader_state.entity_mask[CATIA5_MASK_TEXT])
            read_part_annotations_CATIA5(walk.progress, args, document, block, display_scale, first_id, 0, 0,
                                         &groups);
          if (block->num_ents - first_id <= 1) {
            log_warning("Warn: Part was empty\n");
            failed = true;
          }
        } else if (!part) {
          log_error("Error: Opened but failed to read part document %s", path.c_str());
          failed = true;
        }
        if (walk.local_scale) *walk.local_scale = display_scale;
      }
    } else {
      // Another kind: a CGR, a CATIA V4 model or another document.
      const std::string type = doc_type.utf8();
      const bool model_extension = type.empty() && path.size() > 6 && path.compare(path.size() - 6, 6, ".model") == 0;
      if (type == "model" || model_extension) {
        catia4_model = true;
      } else {
        if (type == "cgr") {
          warn_road_not_read_once("A CGR document as the shape of a product node");
          set_read_error_flag();
        }
        log_warning("Warn: Failed to read part document because its of ");
        if (!type.empty())
          log_info(" %s type\n", type.c_str());
        else
          log_info("unknown type\n      %s\n", path.c_str());
        failed = true;
      }
    }
  }
  document->Release();
  if (catia4_model) {
    catia4_shape(walk, id, who, path, model_file);
    return;
  }

  shape_detail(walk, id, who, reference, external, path, doc_type, failed, first_id, part_feature.get());
}

namespace {

// The steps of a part's new detail: the harness attributes of an
// "ElecWireLight" part, and the naming of a broken link whose reference
// gave no part number (the instance's name, the link file "broken_link").
bool part_detail_steps(Product_walk& walk, const CATIProduct_var& child, int id, Child_identity& who,
                       const CATUnicodeString& type) {
  catia5_read_args& args = *walk.args;
  const int verbose = args.get_read_arg(arg_verbose);
  if (args.get_read_arg(arg_part_parameters) && args.get_read_arg(arg_harness) && type.utf8() == "ElecWireLight") {
    if (verbose) log_info("Info: Read VXC_RD_Harness_attribute\n");
    CATISpecObject_var spec{CATBaseUnknown_var(child)};
    CATISpecObject* object = spec.get();
    std::FILE* progress = walk.progress;
    VXC_RD_Harness_attribute(progress, args, walk.block, id, object);
  }
  if (who.ref_name.IsNull()) who.ref_name = child->GetPartNumber();
  if (who.ref_name.IsNull()) {
    who.ref_name = who.instance_name;
    if (verbose) {
      log_screen("Info: Alias               : broken link\n");
      log_info("Info: Created detail for broken link ditto %s gco_id %d\n", text(who.instance_name), id);
      CATISpecObject_var spec{CATBaseUnknown_var(child)};
      log_info("Info: Node type %s super_type %s\n", spec ? text(spec->GetType()) : "",
               spec ? text(spec->GetSuperType()) : "");
    }
    return true;
  }
  return false;
}

// An arrangement or manikin object under `parent` (a child whose spec
// object is of one of the arrangement types): read as a reservation shape
// (a manikin as its visualisation with "read_manikin"), its new entities
// gathered into a DETAIL placed by a DITTO at the object's position.  The
// ditto's slot, or -1 when nothing was made.
int arrangement_object(Product_walk& walk, CATIProduct* parent, const CATIProduct_var& child, CATISpecObject* spec,
                       const Child_identity& who, const CATUnicodeString& type, int level, int k) {
  catia5_read_args& args = *walk.args;
  GCO_block_struct* block = walk.block;
  const int debug = args.get_read_arg(arg_debug);
  const int verbose = args.get_read_arg(arg_verbose);
  // The display states of the parent and of the object.
  auto display = [&](CATBaseUnknown* object, int& show, unsigned int& colour, unsigned int& opacity) {
    int shown = 1;
    unsigned int layer = 0, edge_colour = 0;
    colour = 0xFFFFFF;
    opacity = 256;
    show = 1;
    rd_entity_vis_attributes_CATIA5(walk.progress, debug, object, 0, shown, layer, colour, edge_colour, opacity, 0, 1);
    if (debug & 1) log_info("Info: Colour :  %d Opacity %d \n", colour, opacity);
    const bool own = rd_vis_colour_layer_show_CATIA5(walk.progress, debug, object, show, layer, colour) == 1;
    if (debug & 1) log_info("Info: Colour :  %d Opacity %d \n", colour, opacity);
    return own;
  };
  int parent_show = 1, show = 1;
  unsigned int parent_colour = 0, parent_opacity = 0, colour = 0, opacity = 0;
  // A root product has no display state of its own.
  if (CATVar<CATIVisProperties> shown{CATBaseUnknown_var(parent)}; shown)
    display(parent, parent_show, parent_colour, parent_opacity);
  else
    parent_colour = 0xFFFFFF, parent_opacity = 256;
  const bool own_colour = display(child.get(), show, colour, opacity);
  if (parent_show ? !show : (show || (reader_state.noshow & 2) == 0)) return -1;
  if (colour == 0xFFFFFF) colour = parent_colour;
  if (opacity == 256) opacity = parent_opacity;
  if (opacity > 255) opacity = 255;
  if (debug & 1) {
    log_info("Info: Ditto           : %d.%d\n", level, k);
    log_info("Info: Refer           : %s\n", text(who.ref_name));
    log_info("Info: Inst            : %s\n", text(who.instance_name));
    log_info("Info: PrdInstanceName : %s\n", text(who.instance_name));
    log_info("Info: Colour :  %d Opacity %d \n", colour, opacity);
  }
  VXC_Update_Gco_block(VXC_GCO_BLOCK_INCREMENT, block);
  const int first = block->num_ents;
  if (args.get_read_arg(arg_read_manikin) && type == CATUnicodeString("SWKManikin")) {
    VXC_RD_entity_as_cgr_CATIA5(walk.progress, args, 0, colour, spec, block, walk.no_data);
  } else {
    // The read's global length scale.
    const double scale = reader_state.global_scale > 0 ? reader_state.global_scale : 1.0;
    const int result = RD_Reservation_Shape_CATIA5(walk.progress, args, spec, colour, opacity, scale, block);
    // A failed reservation marks the read; a good one clears no earlier mark.
    if (result != 0 && walk.no_data) *walk.no_data = result;
  }
  if (block->num_ents <= first) return -1;
  std::vector<int> members;
  for (int id = first; id < block->num_ents; ++id) {
    ENTITY_HEADER* h = block->gco_data[id].header;
    if (h && h->usage == 'n' && h->entity_type != 0) {
      members.push_back(id);
      h->usage = 'g';
    }
  }
  const int detail = put_detail(walk, members);
  if (detail < 0) return -1;
  VXC_Increment_Gco_block_num_ents(block);
  add_tag(walk, detail, who.ref_name);
  if (verbose) log_info("Info: Created detail tag %s gco_id %d\n", tag_text(walk, detail).c_str(), detail);
  add_text(walk, detail, "MPARTNAME", who.instance_name);
  CATVar<CATIMovable> movable{CATBaseUnknown_var(child)};
  if (!movable) return -1;
  double coef[12];
  ditto_coefficients(movable->GetPosition(), coef);
  if (debug & 4) print_position("Relative", coef);
  const int ditto = put_ditto(walk, detail, coef, level, show ? 'y' : 'n');
  if (ditto < 0) return -1;
  if (!args.get_read_arg(arg_material_prop)) {
    if (own_colour) add_colour_attribute(block->gco_data, ditto, 100, static_cast<int>(colour));
    add_material_colours(block->gco_data, ditto, 100, opacity, 99991006, args.get_read_arg_double(arg_opacity_zero));
  }
  add_tag(walk, ditto, who.instance_name);
  if (const char* naming = args.get_read_arg_char(arg_instance_naming); naming && *naming) {
    add_text(walk, ditto, "INST_NAME", who.instance_name, verbose);
    set_instance_name_from_format(walk.progress, args, naming, block, ditto, CATUnicodeString());
  }
  if (verbose) log_info("Info: Created ditto tag %s gco_id %d\n", tag_text(walk, ditto).c_str(), ditto);
  VXC_Increment_Gco_block_num_ents(block);
  return ditto;
}

}  // namespace

int RD_product_CATIA5(Product_walk& walk, CATIProduct* product, CATListValCATBaseUnknown_var* children, int level,
                      int document_depth, const CATUnicodeString& file_name, CATUnicodeString product_name,
                      CATDocument* level_document, Catia5_product* node, int external,
                      const CATUnicodeString& instance_name) {
  catia5_read_args& args = *walk.args;
  GCO_block_struct* block = walk.block;
  const int debug = args.get_read_arg(arg_debug);
  const int verbose = args.get_read_arg(arg_verbose);
  const int broken_links = args.get_read_arg(arg_broken_links);
  const int external_ref = args.get_read_arg(arg_external_ref);
  const int depth = args.get_read_arg(arg_depth);
  const char* instance_naming = args.get_read_arg_char(arg_instance_naming);
  if (instance_naming && !*instance_naming) instance_naming = nullptr;
  const char* detail_naming = args.get_read_arg_char(arg_detail_naming);
  if (detail_naming && !*detail_naming) detail_naming = nullptr;
  const bool product_nodes = std::getenv("VXC_PRODUCT_NODES") != nullptr;
  const bool product_internal = std::getenv("VXC_PRODUCT_INTERNAL") != nullptr;
  const bool timing = std::getenv("VXC_DEBUG_TIME") != nullptr;
  const std::time_t start = std::time(nullptr);
  if (level == 0) walk.top_name = file_name;
  const bool several_representations = args.get_read_arg(arg_representations) != 0;
  if (args.get_read_arg(arg_read_motion)) warn_road_not_read_once("Motion replay");

  int n = children ? children->Size() : 0;
  std::vector<int> members(static_cast<std::size_t>(n) + 1, -1);
  if (block->n_alloc - block->num_ents < 1000) VXC_Update_Gco_block(1000, block);

  // A sub-product without a reference, or an external one not to be read.
  bool broken = false;
  if (level > 0 && !broken_links) {
    if (product_name.IsNull()) {
      broken = true;
      if (external == 0 && external_ref == 0) log_warning("Warn: Broken link for instance %s\n", text(instance_name));
    } else if (external == 1 && external_ref == 0) {
      broken = true;
    }
    if (broken) {
      if (debug & 4) log_screen("Warning: Broken link for instance %s\n", text(instance_name));
      n = 0;
      product_name = cut_at_last_point(instance_name);
    }
  }

  // The welds of a loaded component, made after its children.
  VXC_Catia5_welds welds;
  if (level > 0 && !broken && args.get_read_arg(arg_read_welds))
    find_welds_in_product(walk.progress, args, CATIProduct_var(product), 0, welds);

  bool failed = false;
  const bool within_depth = depth == -1 || document_depth < depth;
  if (within_depth) {
    for (int k = 1; k <= n; ++k) {
      CATIProduct_var child((*children)[k]);
      if (!child) continue;
      Child_identity kept;
      kept.ref_name = kept.match_name = child->GetPartNumber();
      if (FAILED(child->GetPrdInstanceName(kept.instance_name))) {
        log_error("Error: Failed to get child info for node %d\n", k);
        continue;
      }
      if (broken_links && kept.ref_name.IsNull()) kept.ref_name = cut_at_last_point(kept.instance_name);

      // The type of the child's spec object.
      CATUnicodeString child_type, child_super_type, alias;
      if (CATVar<CATIAlias> named{CATBaseUnknown_var(child)}; named) alias = named->GetAlias();
      if (CATISpecObject_var spec{CATBaseUnknown_var(child)}; spec) {
        child_type = spec->GetType();
        child_super_type = spec->GetSuperType();
        if (debug & 4) {
          log_info("Info: Node type %s super_type %s name %s display name %s alias %s\n", text(child_type),
                   text(child_super_type), text(spec->GetName()), text(spec->GetDisplayName()), text(alias));
          std::printf("\n");
        }
      }

      // Arrangement and manikin objects are read as such, or not at all.
      if (child_type == CATUnicodeString("ArrPathway") || child_type == CATUnicodeString("ArrBox") ||
          child_type == CATUnicodeString("ArrRun") || child_type == CATUnicodeString("SWKManikin")) {
        if (args.get_read_arg(arg_reservations) > 0 || args.get_read_arg(arg_read_manikin)) {
          CATVar<CATISpecObject> spec{CATBaseUnknown_var(child)};
          members[static_cast<std::size_t>(k - 1)] =
              arrangement_object(walk, product, child, spec.get(), kept, child_type, level, k);
        }
        continue;
      }

      // The child is read once per representation name.
      const CATIProduct_var reference = child->GetReferenceProduct();
      CATListValCATUnicodeString representations;
      representation_names(walk, reference.get(), representations);
      for (int r = 1; r <= representations.Size(); ++r) {
        const CATUnicodeString& representation = representations[r];
        log_info("Info: Representation %-4d : %s %s\n", r, text(representation),
                 representation == CATUnicodeString("Default") ? "(Default)" : "");
        Child_identity who = kept;
        int child_external = 0;
        bool child_broken = false;
        CATUnicodeString child_file = file_name;

        // The document behind the child.
        CATDocument* child_document = nullptr;
        CATDocument* hybrid_document = nullptr;
        CATIProduct_var stand_in;
        std::string missing;
        if (reference) {
          if (!child_representation(walk, reference.get(), representation, who, &child_document)) continue;
          const CATUnicodeString stored = child_document ? child_document->StorageName() : CATUnicodeString();
          if (!stored.IsNull() && stored != file_name) {
            child_file = stored;
            child_external = 1;
          }
        } else if (args.get_read_arg(arg_hybrid_jt) &&
                   hybrid_jt_document(walk, file_name, product_name, who.instance_name, &child_document) == S_OK) {
          // The product file of the hybrid JT instance stands in for it.
          hybrid_document = child_document;
          child_file = child_document->StorageName();
          child_external = 1;
          if (CATVar<CATIDocRoots> roots{CATBaseUnknown_var(child_document)}; roots)
            if (CATListValCATBaseUnknown_var* list = roots->GiveDocRoots()) {
              if (list->Size() > 0) stand_in = CATIProduct_var((*list)[1]);
              delete list;
            }
          if (stand_in) who.ref_name = who.match_name = stand_in->GetPartNumber();
        } else {
          child_broken = true;
          CATUnicodeString link_path;
          if (CATVar<CATIProductInSession> in_session{CATBaseUnknown_var(child)}; in_session)
            in_session->GetLinkPath(link_path);
          missing = link_path.utf8();
        }
        // What holds the child's shape and children: its reference, or the
        // stand-in of a hybrid JT instance.
        const CATIProduct_var shape = stand_in ? stand_in : reference;
        const int count = (stand_in ? stand_in : child)->GetChildrenCount();

        // The filter list chooses among the root's children.
        bool selected = true;
        if (level == 0 && walk.filter_list.Size() > 0) {
          selected = false;
          for (int f = 1; f <= walk.filter_list.Size() && !selected; ++f)
            selected = who.match_name.utf8().rfind(walk.filter_list[f].utf8(), 0) == 0;
        }
        // Its show state and colour of its own; a hidden child is read only
        // with the noshow bit of hidden structure.
        int show = 1;
        unsigned int layer = 0, colour = 0, opacity = 256;
        {
          int shown = 1;
          unsigned int edge_colour = 0;
          rd_entity_vis_attributes_CATIA5(walk.progress, debug, child.get(), 0, shown, layer, colour, edge_colour,
                                          opacity, 0, 1);
        }
        const bool own_colour =
            rd_vis_colour_layer_show_CATIA5(walk.progress, debug, child.get(), show, layer, colour) == 1;
        const bool hidden_structure = (reader_state.noshow & 2) != 0;
        if (!selected || (!show && !hidden_structure)) {
          if (!show && !hidden_structure) {
            report_line_hidden(walk.report, text(child_file));
            members[static_cast<std::size_t>(k - 1)] = -2;
            log_info("Info: Ditto               : %d.%d Not in show\n", level, k);
            log_info("Info: Refer : %s\n", text(who.ref_name));
            log_info("Info: Inst  : %s\n", text(who.instance_name));
            log_info("Info: Path  : %s\n", text(child_file));
            log_screen("    Sub Model Hidden: %s(%s) %s\n", text(who.ref_name), text(who.instance_name),
                       text(child_file));
          }
          if (child_document) child_document->Release();
          continue;
        }

        // A broken link read (not one left out or hidden) is a read error.
        if (child_broken) name_broken_link(who.instance_name, missing);
        if (!who.ref_name.IsNull()) {
          if (child_document)
            log_screen("    Sub Model       : %s(%s) %s\n", text(who.ref_name), text(who.instance_name),
                       text(child_file));
          else {
            log_screen("    Sub Model       : %s(%s) External Reference NOT Found\n", text(who.ref_name),
                       text(who.instance_name));
            report_line_not_found(walk.report, text(who.ref_name));
          }
        }
        if (verbose) {
          log_info("Info: Ditto               : %d.%d\n", level, k);
          log_info("Info: Refer               : %s\n", text(who.ref_name));
          log_info("Info: Inst                : %s\n", text(who.instance_name));
          log_info("Info: File                : %s\n", text(child_file));
          log_info("Info: IsReference         : %s\n", reference && reference.get() == child.get() ? "yes" : "no");
          if (child_external) log_info("Info:                     : External Reference found\n");
          if (!alias.IsNull()) {
            log_info("Info: Alias               : %s\n", text(alias));
            log_screen("Info: Alias               : %s\n", text(alias));
          }
        }
        // The child's properties.
        CATUnicodeString description_inst;
        if (CATVar<CATIPrdProperties> properties{CATBaseUnknown_var(child)}; properties) {
          if (verbose) log_info("Info: Part Number         : %s\n", text(who.match_name));
          read_identity(child.get(), who, verbose != 0);
          if (CATUnicodeString value; SUCCEEDED(properties->GetDescriptionInst(value))) {
            description_inst = value;
            if (verbose) log_info("Info: DescriptionInst     : %s\n", text(value));
          }
          if (verbose) log_info("Info: Instance Name       : %s\n", text(who.instance_name));
        }
        if (detail_naming) {
          const std::string naming = detail_naming;
          if (!who.nomenclature.IsNull() && (naming == "nomenclature" || naming == "nomenclature-definition"))
            who.ref_name = who.nomenclature;
          const std::string& match = who.match_name.utf8();
          const std::string& definition = who.definition.utf8();
          if (!definition.empty() && (naming == "nomenclature-definition" || naming == "part_number-definition") &&
              match.size() >= definition.size() && match.compare(match.size() - definition.size(), std::string::npos, definition) == 0)
            who.match_name = CATUnicodeString::from_utf8(match.substr(0, match.size() - definition.size()));
        }

        CATVar<CATIBlockMovable> block_movable{CATBaseUnknown_var(child)};
        CATBoolean flexible = FALSE_CAA;
        if (!block_movable || FAILED(block_movable->IsFlexible(flexible))) {
          name_unplaced(who.instance_name, "flexibility");
          if (child_document) child_document->Release();
          continue;
        }
        if (flexible && verbose) log_info("Info: Is Flexible         : True\n");

        // A component selection: the first child met whose part number is
        // the one asked for is read, with everything below it.
        const int mode = reader_state.component_mode;
        bool matched = false;
        if (walk.selection_state == 0 && mode >= 1 && mode <= 3 &&
            who.ref_name.Compare(CATUnicodeString::from_utf8(reader_state.component_name)) != 0) {
          matched = true;
          walk.selection_state = 1;
        }
        // The levels above a component of "components" or "subassy" make no
        // detail, so that no ditto of theirs places it: its own ditto stands
        // at the top of the block at its absolute position.
        const bool placed_alone = matched && mode != 1 && level > 0;

        // A reference read before.
        int id = -1;
        int found_result = -1;
        Catia5_product* child_node = nullptr;
        // While a component selection searches, a reference read before is
        // walked again rather than placed: only the components are placed.
        const bool lookup = walk.selection_state != 0 &&
                            (child_external || (!product_internal && !reader_state.structure_only)) && !flexible &&
                            !args.get_read_arg(arg_read_motion) &&
                            !(product_nodes && child_file.utf8().find(".CATProduct") != std::string::npos);
        if (lookup) {
          int found_id = -1;
          found_result = walk.root_node->find(1, who.ref_name, child_file, found_id, child_node);
          if (debug & 4)
            log_info("Info: Found %d %s %s %d\n", found_result, text(who.ref_name), text(child_file), found_id);
          if (found_result == 2) id = found_id;
          if (found_result != 2) child_node = nullptr;
        }

        CATVar<CATIMovable> movable{CATBaseUnknown_var(child)};
        if (!movable) {
          if (matched) walk.selection_state = mode == 1 ? 2 : 0;
          name_unplaced(who.instance_name, "position");
          if (child_document) child_document->Release();
          continue;
        }
        double coef[12];
        if (debug & 4) {
          ditto_coefficients(movable->GetAbsPosition(), coef);
          print_position("Absolute", coef);
        }
        ditto_coefficients(movable->GetPosition(), coef);
        if (debug & 4) print_position("Relative", coef);
        if (placed_alone) ditto_coefficients(movable->GetAbsPosition(), coef);

        CATIProduct* child_product = child.get();
        if (found_result != 2) {
          CATUnicodeString link_file =
              child_broken ? CATUnicodeString("broken_link") : child_external ? child_file : CATUnicodeString();
          if (count == 0) {
            // A part.
            CATUnicodeString model_file;
            if (walk.selection_state < 2)
              rd_shape_reps_CATIA5(walk, child_external, &id, child_product, shape.get(), who, representation,
                                   &model_file);
            if (id < 0) {
              // A CATIA V4 model read for an earlier node: its detail placed again.
              id = -id;
            } else if (id > 0) {
              if (part_detail_steps(walk, child, id, who, child_type)) link_file = CATUnicodeString("broken_link");
              child_node = node->add(who.ref_name, model_file.IsNull() ? link_file : model_file, child_product);
              child_node->set_detail_gco_id(id);
            }
          } else if (!(matched && mode == 1)) {
            // A sub-product (the one component of "component" is not walked).
            if (show)
              report_line_available(walk.report, text(child_file));
            else
              report_line_hidden(walk.report, text(child_file));
            if (debug & 4) log_info("Info: Number of direct sub children under level %d = %d\n", level, count);
            CATListValCATBaseUnknown_var* grand_children = (stand_in ? stand_in : child)->GetChildren("CATIProduct");
            if (grand_children) {
              child_node = node->add(who.ref_name, child_external ? child_file : CATUnicodeString(), child_product);
              id = RD_product_CATIA5(walk, stand_in ? stand_in.get() : child_product, grand_children, level + 1,
                                     document_depth + child_external,
                                     child_file, who.ref_name, child_document, child_node, child_external,
                                     who.instance_name);
              delete grand_children;
              if (id >= 0) {
                child_node->set_detail_gco_id(id);
                add_text(walk, id, "PART_NUMBER", who.ref_name);
                add_identity_texts(walk, id, who);
                if (flexible) add_text(walk, id, "FLEXIBLE", child_file);
                sub_product_file_attributes(walk, id, child_file.utf8(), child_external != 0, flexible, who.ref_name);
                VXC_add_text_attribute(walk.progress, 0, block->gco_data, id, "Source", source_word(who.source));
                if (child_document) add_product_parameters(walk.progress, args, shape.get(), block, id, false);
              }
            }
          }
        }
        if (walk.selection_state == 1 && mode == 1) walk.selection_state = 2;
        // A hybrid JT document opened here may be ended again.
        if (hybrid_document && std::getenv("VX_REMOVE_HYBRID_XML")) {
          stand_in = CATIProduct_var();
          CATDocumentServices::Remove(*hybrid_document);
        }
        if (child_document) child_document->Release();
        if (detail_naming && id > 0) set_detail_name_from_attributes(walk.progress, args, detail_naming, block, id);

        // The ditto: only of a detail (a slot above 0 that holds one).
        int member = -1;
        if (id > 0 && id < block->num_ents && block->gco_data[id].header &&
            block->gco_data[id].header->entity_type == GCO_DETAIL) {
          if (reader_state.component_mode != 1) {
            const int ditto = put_ditto(walk, id, coef, placed_alone ? 0 : level, show ? 'y' : 'n');
            if (ditto > 0) {
              if (own_colour) add_colour_attribute(block->gco_data, ditto, 100, static_cast<int>(colour));
              add_material_colours(block->gco_data, ditto, 100, opacity, 99991006,
                                   args.get_read_arg_double(arg_opacity_zero));
              add_tag(walk, ditto, who.instance_name);
              if (several_representations) add_text(walk, ditto, "REPRESENTATION", representation, verbose);
              if (instance_naming) {
                add_text(walk, ditto, "INST_NAME", who.instance_name, verbose);
                set_instance_name_from_format(
                    walk.progress, args, instance_naming, block, ditto,
                    child_external ? CATUnicodeString()
                                   : CATUnicodeString::from_utf8(after_separator(child_file.utf8())));
              }
              if (!description_inst.IsNull() && description_inst != CATUnicodeString(" "))
                add_text(walk, ditto, "Description_Inst", description_inst);
              if (verbose) log_info("Info: Created ditto tag %s gco_id %d\n", tag_text(walk, ditto).c_str(), id);
              if (args.get_read_arg(arg_material_prop)) instance_material(walk, child.get(), ditto);
              if (args.get_read_arg(arg_mprops)) add_inertia_attributes(args, child.get(), block, ditto);
              if (args.get_read_arg(arg_harness) || child_type.utf8().rfind("Elec", 0) != 0)
                rd_instance_attributes_CATIA5(walk.progress, args, block->gco_data, ditto, CATBaseUnknown_var(child));
              if (child_node) child_node->add_instance(who.instance_name, ditto);
              VXC_Increment_Gco_block_num_ents(block);
              member = ditto;
            }
          }
        } else if (reader_state.component_mode == 0) {
          // Nothing to place (no detail, or a gco id that holds none, such as
          // the DESIGN's 0): the instance is named once as not read.
          log_error("Error: Failed to read detail\n");
          char reason[512];
          std::snprintf(reason, sizeof reason, "Error: Failed to read detail of instance %s",
                        who.instance_name.ConvertToChar());
          account_not_read("Dittos", who.instance_name.ConvertToChar(), reason);
          set_read_error_flag();
          failed = true;
        }
        members[static_cast<std::size_t>(k - 1)] = member;
        // A component of "components" or "subassy" read: the search goes on.
        if (matched && mode != 1) {
          walk.selection_state = 0;
          break;
        }
      }
    }
  }

  // The product's own shape, a CATIA V4 model, placed after its children.
  if (within_depth) {
    const int linked = rd_linked_reference_CATIA5(walk, product, level, node);
    if (linked >= 0) {
      members.resize(static_cast<std::size_t>(n) + 1);
      members[static_cast<std::size_t>(n)] = linked;
      ++n;
    }
  }

  // The electrical objects of this level's document, members of its
  // detail (the root's document is read by the product document reader).
  if (within_depth && level_document && args.get_read_arg(arg_read_esplice)) {
    // The readers append to a list they are given.
    int count = 0;
    int* ids = static_cast<int*>(std::malloc(sizeof(int)));
    const int hidden = reader_state.noshow & 1;
    const int usage = level > 0 ? 'g' : 'n';
    const int utf8 = args.get_read_arg(arg_utf8);
    VXC_RD_electrical_CATIA5(walk.progress, debug, verbose, utf8, level_document, hidden, usage, block, count, ids);
    if (args.get_read_arg(arg_electrical))
      VXC_RD_electrical_attributes_CATIA5(walk.progress, debug, verbose, utf8, level_document, hidden, usage, block,
                                          count, ids);
    members.resize(static_cast<std::size_t>(n));
    for (int i = 0; ids && i < count; ++i) members.push_back(ids[i]);
    n = static_cast<int>(members.size());
    members.push_back(-1);
    std::free(ids);
  }

  // The detail of this product.
  int result = -1;
  if (level > 0 && (walk.selection_state == 1 || reader_state.structure_only)) {
    std::vector<int> kept;
    int hidden = 0;
    for (int k = 0; k < n; ++k) {
      if (members[static_cast<std::size_t>(k)] >= 0) kept.push_back(members[static_cast<std::size_t>(k)]);
      if (members[static_cast<std::size_t>(k)] == -2) ++hidden;
    }
    if (static_cast<int>(kept.size()) + hidden != n && within_depth) {
      log_screen("  Error: Whilst reading children\n");
      log_error("Error: Whilst reading children\n");
    }
    // The welds join the members as geometry of the detail.
    std::vector<int> detail_members = kept;
    if (has_positive_count(welds)) {
      int* ids = nullptr;
      const int made = wr_weld_to_gco(welds, walk.progress, args, block, &ids);
      for (int k = 0; k < made; ++k) {
        detail_members.push_back(ids[k]);
        if (ENTITY_HEADER* header = block->gco_data[ids[k]].header) header->usage = 'g';
      }
      std::free(ids);
    }
    welds.free_welds();
    if (!detail_members.empty() || broken || (depth != -1 && document_depth == depth)) {
      const int slot = put_detail(walk, detail_members);
      if (slot > 0) {
        // The file statistics of the level's document (the product's name
        // is never looked up as a file).
        if (!broken && readable_file(file_name.utf8()))
          VXC_add_gco_file_stats(file_name.ConvertToChar(), block->gco_data, slot);
        const std::string base = after_separator(product_name.utf8());
        int found_id = -1;
        Catia5_product* found = nullptr;
        CATUnicodeString name = CATUnicodeString::from_utf8(base);
        if (node->find(0, name, file_name, found_id, found) == 1 && found_id != -1) {
          VXC_add_text_attribute(walk.progress, 0, block->gco_data, slot, "ORIGDETNAME", base.c_str());
          char suffix[16];
          std::snprintf(suffix, sizeof suffix, ".%-d", slot);
          name = CATUnicodeString::from_utf8(base + suffix);
          node->modify_det_name(name);
        }
        add_tag(walk, slot, name);
        if (verbose)
          log_info("Info: Created detail tag %s gco_id %d name %s\n", base.c_str(), slot, tag_text(walk, slot).c_str());
        VXC_Increment_Gco_block_num_ents(block);
        result = slot;
      }
    }
  } else if (debug & 4) {
    walk.root_node->print(0);
  }
  if (failed && walk.no_data) *walk.no_data = 1;
  if (timing) log_info("DETAIL LEVEL %d TIME: %d seconds\n", level, static_cast<int>(std::time(nullptr) - start));
  return result;
}
