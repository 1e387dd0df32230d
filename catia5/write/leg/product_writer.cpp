/*
 * Writes an assembly as a CATIA V5 product tree: it makes a root Product document, turns the
 * block's top-level dittos into placed instances, gathers the remaining top-level geometry into a
 * part of the root's own and saves the root last. The details behind the dittos are written by
 * recursion, in which a detail may become a product document, a component inside its parent, a
 * part, or a component that points at a shape file. The Catia5_product_write context is shared by
 * the whole walk and carries the reference records, the instance map, the held pointers and the
 * counters. Children come before their parent's assembly PMI and before its save, since the PMI
 * looks its carrier up among the parts already recorded. A returned product is a bare reference
 * when the mode comes back 0 and an instance already under its parent otherwise, so callers must
 * test the mode before adding it.
 */
#include "catia5/write/leg/product_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/helper_library/lookups.h"
#include "catia5/options/write_args.h"
#include "catia5/utilities/detail_names.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/geometry/applied_materials.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/leg/block_preparation.h"
#include "catia5/write/leg/part_names.h"
#include "catia5/write/leg/part_properties.h"
#include "catia5/write/leg/part_writer.h"
#include "catia5/write/leg/write_run.h"
#include "catia5/write/pmi/annotation_views.h"
#include "catia5/write/pmi/assembly_annotations.h"
#include "catia5/write/services/reference_lists.h"
#include "frame/reports/entity_account.h"
#include "gco/model/block_copy.h"
#include "gco/records/structure.h"
#include "model_ops/entity_transforms.h"
#include "model_repair/scaled_details.h"
#include "platform/os/os_file.h"
#include "runtime/core/file_status.h"
#include "runtime/core/progress.h"

namespace {

// Positions handed to get_write_arg and get_write_arg_char. They are not in numeric order, and for
// some of them 0 is the value that switches the behaviour on, so a test against 0 has to be read
// together with its entry here.
enum : int {
  arg_debug = 0,
  arg_use_products = 20,  // 0: on
  arg_assy_product = 21,
  arg_output_product_type = 32,
  // 0 gives a detail a product document of its own, 1 makes it a component inside its parent, and
  // 2 lets write_detail choose between the two for each detail.
  arg_catproduct = 33,
  arg_product_leaf_nodes = 56,
  arg_create_cgr = 83,
  arg_check_for_catparts = 90,
  arg_check_for_models = 91,
  arg_use_ref_name = 55,
  arg_instance_names = 115,  // 0: the names CATIA V5 gives
  arg_failed_faces = 119,    // 0: ignore_failed_faces
  arg_hybrid_parts = 106,
  arg_relative_dir = 114,
};

// The name of the root's own part: the output's base name, cut one
// character before the output's extension in capitals when it holds it.
std::string root_part_name(const char* output_name) {
  // With the base name "WHEEL_STP" and an output ending in ".stp", the extension in capitals is
  // "STP", found at 6, and the name is cut to 5 characters: "WHEEL". The character before the
  // extension goes too, whatever it is.
  std::string base = output_base_name(output_name);
  const std::string output = output_name ? output_name : "";
  const std::size_t file_start = static_cast<std::size_t>(VXC_find_directory_separator(output.c_str()) + 1);
  const std::size_t dot = output.rfind('.');
  // A dot inside a folder name, no dot at all, or a dot as the last character means there is no
  // extension to look for, and the base name stands.
  if (dot == std::string::npos || dot < file_start || dot + 1 == output.size()) return base;
  std::string extension = output.substr(dot + 1);
  for (char& ch : extension) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const std::size_t at = base.find(extension);
  // An extension found at position 0 leaves the name whole, since there is no character before it
  // to cut at and nothing would remain.
  if (at != std::string::npos && at > 0) base.resize(at - 1);
  return base;
}

bool readable(const std::string& path) { return os_file_is_regular(path.c_str()) && access(path.c_str(), R_OK) == 0; }

// Doubles as the type test: a slot of any other type gives null, so callers check the pointer
// instead of the slot type.
const DETAIL* detail_at(const GCO_block_struct* block, int id) {
  if (gco_slot_type(block, id) != GCO_DETAIL) return nullptr;
  return static_cast<const DETAIL*>(block->gco_data[id].entity);
}

const DITTO* ditto_at(const GCO_block_struct* block, int id) {
  if (gco_slot_type(block, id) != GCO_DITTO) return nullptr;
  return static_cast<const DITTO*>(block->gco_data[id].entity);
}

std::string text_of(GCO_block_struct* block, int id, const char* name) {
  // The attribute text is a C string that belongs to the caller, hence the copy and the free. A
  // negative id, a missing attribute and an empty one all come back as an empty string, and
  // callers can't tell them apart.
  char* value = id >= 0 ? VXC_get_text_attribute(block->gco_data, id, name) : nullptr;
  std::string text = value ? value : "";
  std::free(value);
  return text;
}


// Gives the handedness of a placement from the sign of its determinant: the rows (-1,0,0),
// (0,1,0), (0,0,1) have determinant -1 and give -1. A null transform is taken as the identity and
// gives 1, as does a determinant of 0.
int mirror_of(const double* transform) {
  static const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  double determinant = 1.0;
  transform_determinant(transform ? transform : identity, &determinant);
  return determinant < 0.0 ? -1 : 1;
}

// The ditto's tag, and whether it has one.
bool ditto_tag(GCO_block_struct* block, int ditto, std::string& tag) {
  CATUnicodeString text;
  if (VXC_get_gco_data_tag(block->gco_data, ditto, text) != 0) {
    // The placeholder lets callers print the tag without a check. Whoever uses it as a name must
    // look at the return value first, as place does, or instances would be called "TAG NOT SET".
    tag = "TAG NOT SET";
    return false;
  }
  tag = text.ConvertToChar();
  return true;
}

CATIProduct_var root_of(CATDocument* document) {
  CATIProduct_var root;
  CATVar<CATIDocRoots> roots_of{CATBaseUnknown_var(document)};
  if (!roots_of) return root;
  if (CATListValCATBaseUnknown_var* roots = roots_of->GiveDocRoots()) {
    // CATIA lists count from 1, so this is the first root. The list itself is the caller's to
    // delete; the product taken from it is held by the smart pointer, which stays null for a
    // document without roots.
    if (roots->Size() > 0) root = CATIProduct_var((*roots)[1]);
    delete roots;
  }
  return root;
}

void set_properties(Catia5_product_write& c, CATDocument* document, const CATIProduct_var& product,
                    const char* const* texts, int detail) {
  // The 0 goes with a reference product; the call for a placed instance in write_detail passes 1.
  // A negative detail means there are no attributes to add. Slot 0 is a valid value, used for the
  // root's DESIGN.
  wr_part_properties_CATIA5(c.progress, *c.options, document, product.get(), texts, 0,
                            detail >= 0 ? c.block->gco_data[detail].attributes : nullptr);
}

// The instance name, the debug rows and the position of a placed product.
// Places the ditto's instance and records it in the instance map, linked
// to the node of the ditto placing its parent product (-1: the root).
void place(Catia5_product_write& c, const CATIProduct_var& instance, int ditto, const double position[12],
           int placing_ditto, const CATIProduct_var& parent) {
  if (Catia5_instance_node* node = find_or_add_instance_node(ditto, &c.instances, &c.instance_index))
    node->product = instance.get();
  // A ditto at the top level comes with -1 and gets a node in the map but no parent link. Deeper
  // ones are linked through the ditto that placed their parent, which lets a search climb from a
  // part to the assemblies above it.
  if (placing_ditto >= 0) link_instance_parent(ditto, placing_ditto, parent.get(), &c.instances, &c.instance_index);
  std::string tag;
  const bool tagged = ditto_tag(c.block, ditto, tag);
  if (tagged && c.options->get_write_arg(arg_instance_names) != 0)
    instance->SetPrdInstanceName(CATUnicodeString::from_utf8(tag));
  // Debug is a set of bits: 2 prints the placement here, 1 prints the folder decisions elsewhere.
  // The four rows are the three of the matrix followed by the translation.
  if (c.options->get_write_arg(arg_debug) & 2) {
    CATUnicodeString name;
    instance->GetPrdInstanceName(name);
    log_info("Info: New reference %s\n", name.ConvertToChar());
    for (int row = 0; row < 4; ++row)
      log_info("Info: %g %g %g\n", position[row * 3], position[row * 3 + 1], position[row * 3 + 2]);
  }
  CATVar<CATIMovable> movable{CATBaseUnknown_var(instance)};
  CATMathTransformation placement;
  // The conditions run in order and stop at the first that fails. On failure the instance stays in
  // its product without the wanted position, the run is marked failed and the walk goes on with
  // the next ditto.
  if (!movable || !placement.SetCoef(position) || FAILED(movable->SetPosition(placement))) {
    log_error("Error: Instance %s of ditto %d cannot be placed\n", tag.c_str(), ditto);
    catia5_write_run.write_failed = 1;
  }
}

// The assembly PMI of a product (its DIMENSION2 members, or the root's):
// each into the part the dimension nominates or else the first part below
// the placing ditto (-1: below the top-level dittos) that the PMI part
// list names; then the annotation views of the product are hidden.  What
// is not written is named.  `direct` puts the "not processed" lines
// straight into the progress file (the root's), else through the log.
void write_assembly_pmi(Catia5_product_write& c, CATDocument* document, const CATIProduct_var& product,
                        const std::vector<int>& dimensions, int placing_ditto, bool direct) {
  // Must run after the product's dittos have been written, because the carrier part is looked up
  // in the reference records and the instance map they fill. Whatever way it ends, the dimensions
  // are accounted for: lost marks the whole list on the early exits, and the loop marks them one
  // by one.
  if (dimensions.empty()) return;
  auto say = [&](const std::string& text) {
    if (!direct) {
      log_error("%s\n", text.c_str());
    } else if (c.progress) {
      std::fprintf(c.progress, "%s\n", text.c_str());
      std::fflush(c.progress);
    }
  };
  auto lost = [&](const char* reason) {
    for (int id : dimensions) account_not_written(id, reason);
  };
  if (c.pmi_parts.empty()) {
    say("Error: Assembly PMI not processed - No parts available to create data");
    lost("assembly PMI: no parts are listed to carry it (pmi_mod_log)");
    return;
  }
  // These pointers lead into the strings of c.pmi_parts, so that list must not grow or change
  // while the names are in use.
  std::vector<char*> names;
  for (std::string& name : c.pmi_parts) names.push_back(name.data());
  int found_ditto = -1;
  Catia5_reference* found = find_listed_detail(c.references, c.block, placing_ditto, static_cast<int>(names.size()),
                                               names.data(), &found_ditto);
  if (!found) {
    say(placing_ditto < 0 ? std::string("Error: Assembly PMI not processed - No subordinate parts for Root Assembly")
                          : "Error: Assembly PMI not processed - No subordinate parts for sub assembly '" +
                                std::to_string(placing_ditto) + "'");
    lost("assembly PMI: no listed part below its product");
    return;
  }
  Assembly_pmi_targets targets;
  targets.references = c.references;
  targets.instances = c.instances;
  targets.pmi_parts = &c.pmi_parts;
  targets.found = found;
  targets.found_ditto = found_ditto;
  targets.placing_ditto = placing_ditto;
  CATVar<CATISpecObject> spec{CATBaseUnknown_var(product)};
  for (int id : dimensions) {
    int error = 0;
    // Two results are combined. A non-zero status or an error of -1 means that no part took the
    // dimension; any other non-zero error means it was made but lacks a text, which still counts
    // as not written.
    const int status = wr_assembly_pmi_CATIA5(c.progress, *c.options, document, id, c.block, targets, &error);
    if (status != 0 || error == -1)
      account_not_written(id, "assembly PMI: no part could carry it");
    else if (error != 0)
      account_not_written(id, "assembly PMI: a text of it was not made");
    else
      account_written(id);
    if (placing_ditto < 0 && spec) spec->Update();
  }
  // The product is updated again only if views were in fact hidden. An update that throws is
  // logged and its error object released, and the run is not marked as failed for it.
  if (hide_annotation_views_CATIA5(c.progress, *c.options, product.get()) && spec) {
    try {
      CATXHContext frame;
      spec->Update();
    } catch (CATError* error) {
      log_error("Error: In update following CATITPSViews hide %s\n",
                error ? error->GetNLSMessage().ConvertToChar() : "");
      if (error) error->Release();
    }
  }
}

// The part step for a detail's or the root's geometry.
CATDocument* write_part(Catia5_product_write& c, GCO_block_struct** block, const char* part_name,
                        const char* output_name, const char* const* texts, ATTRIBUTES* attributes,
                        const char* reference_type, const std::vector<int>* account_ids,
                        const std::vector<int>* placed_details = nullptr) {
  // Fields not set here keep their defaults, so a product's parts pass no writer values, power
  // copy or destination. The block travels as a pointer to the caller's pointer because the step
  // may free it and set that pointer to null; callers test it before freeing.
  Catia5_part_step step;
  step.progress = c.progress;
  step.release = c.release;
  step.options = c.options;
  step.block = block;
  step.part_name = part_name;
  step.property_texts = texts;
  step.detail_attributes = attributes;
  step.output_name = output_name;
  step.solids = c.solids;
  step.open_solids = c.open_solids;
  step.faces = c.faces;
  step.file_counter = c.file_counter;
  step.reference_type = reference_type;
  step.cgr_names = c.cgr_names;
  step.errors = c.errors;
  step.account_ids = account_ids;
  step.placed_details = placed_details;
  // A product's parts are CATParts when the output type is "3dxml": the
  // product (its archive or its CATProducts) holds them.
  if (is_3dxml_type(catia5_output_type(*c.options))) step.document_type = "CATPart";
  return wr_3dxml_and_cgr_output(step);
}

const char* common_directory() {
  const char* common = std::getenv("VX_CATIA5_COMMON_DIR");
  // The second variable is read only when the first is not set at all. A first variable that is
  // set but empty therefore means no common folder, and callers get null for it just as when
  // neither is set.
  if (!common) common = std::getenv("VX_CATIAV5_COMMON_DIR");
  return common && *common ? common : nullptr;
}

// The path made absolute, its links and ".." resolved as far as it exists.
std::filesystem::path resolved(const std::string& path) {
  // The target may not exist yet, which is why the weak form is used: it resolves the part of the
  // path that is there and tidies the rest as text. If the file system reports an error, the path
  // is tidied as text alone.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return std::filesystem::path(path).lexically_normal();
  std::filesystem::path real = std::filesystem::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : real;
}

// Compares whole path components, so "/out/asm2/x" is not within "/out/asm" although the
// characters match that far. The folder itself does not count as within, because something must be
// left over at the end. Both paths should come from resolved, as links and ".." are not treated
// here.
bool within(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a folder given with a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return p != path.end();
}

}  // namespace

bool reference_assembly_save_allowed(const std::string& path, const char* output_name) {
  // An output name without a folder stands for the current directory. One directly under the root,
  // such as "/a.CATProduct", leaves an empty folder text, which is turned into "/" before the
  // comparison. The common folder is tried only when the output's folder does not hold the target.
  if (path.empty()) return false;
  const std::filesystem::path target = resolved(path);
  std::string output = output_name ? output_name : "";
  const int separator = VXC_find_directory_separator(output.c_str());
  const std::string folder = separator >= 0 ? output.substr(0, static_cast<std::size_t>(separator)) : ".";
  if (within(target, resolved(folder.empty() ? "/" : folder))) return true;
  const char* common = common_directory();
  return common && within(target, resolved(common));
}

namespace {

// The detail's members and what they use copied into a block of their own
// (copy_detail_block), with the slot of the run's block each copy stands
// for: the source slots are numbered through their tg_id for the copy,
// which then gets the tg_ids back.
bool copy_of_members(GCO_block_struct* block, int detail_id, GCO_block_struct& copy, std::vector<int>& sources) {
  // For example, source slot 7 has tg_id 70. It is set to 7 for the copy, so if the copy lands in
  // slot 1 that slot arrives with 7; sources[1] becomes 7 and the copy's tg_id is put back to 70.
  // This relies on copy_detail_block carrying tg_id over unchanged.
  std::vector<int> tags(static_cast<std::size_t>(block->num_ents));
  for (int i = 0; i < block->num_ents; ++i) {
    tags[static_cast<std::size_t>(i)] = block->gco_data[i].tg_id;
    block->gco_data[i].tg_id = i;
  }
  const bool copied = copy_detail_block(block, detail_id, &copy) == 0;
  // The run's block gets its numbers back before the result is looked at, so a failed copy leaves
  // it as it was.
  for (int i = 0; i < block->num_ents; ++i) block->gco_data[i].tg_id = tags[static_cast<std::size_t>(i)];
  if (!copied) return false;
  // Slots without a source stay at -1. Slot 0 of the copy is among them, since the loop starts at
  // 1.
  sources.assign(static_cast<std::size_t>(copy.num_ents), -1);
  for (int k = 1; k < copy.num_ents; ++k) {
    const int source = copy.gco_data[k].tg_id;
    if (source < 0 || source >= block->num_ents) continue;
    sources[static_cast<std::size_t>(k)] = source;
    copy.gco_data[k].tg_id = tags[static_cast<std::size_t>(source)];
  }
  return true;
}

// The six property texts of a detail placed by a ditto.
struct Property_texts {
  // The pointers lead into the values beside them, so an object has to stay where it was built and
  // outlive the calls that use it; a copy would still point into the first one. The order of the
  // six is fixed by the reader of the texts: index 4, the instance's description, is the one that
  // comes from the ditto and is picked out again when an instance is placed.
  std::string values[6];
  const char* pointers[6] = {};
  Property_texts(GCO_block_struct* block, int detail, int ditto) {
    values[0] = text_of(block, detail, "PART_VERSION");
    values[1] = text_of(block, detail, "PART_NAME");
    values[2] = text_of(block, detail, "PART_DEFINITION");
    values[3] = text_of(block, detail, "Source");
    values[4] = text_of(block, ditto, "Description_Inst");
    values[5] = text_of(block, detail, "Description_Ref");
    // An empty text is passed as null, so the receiver sees "not given" instead of an empty value.
    for (int i = 0; i < 6; ++i) pointers[i] = values[i].empty() ? nullptr : values[i].c_str();
  }
};

// Saves a document; a failure is an error line and a failed write.
bool save(Catia5_product_write& c, CATDocument* document, const std::string& path, const char* format) {
  // Failure is recorded in several places: the run's flag, the count of save failures and, where
  // the caller supplied one, the error counter. The document is not released here, whatever the
  // outcome.
  const HRESULT saved = CATDocumentServices::SaveAs(*document, CATUnicodeString(path.c_str()), format);
  if (SUCCEEDED(saved)) return true;
  report_catia_error(c.progress, saved, 0);
  log_screen("Error: Save failed for %s\n", path.c_str());
  log_error("Error: Save failed for %s\n", path.c_str());
  catia5_write_run.write_failed = 1;
  ++c.save_failures;
  if (c.errors) ++*c.errors;
  return false;
}

// The common folder's product of a detail: the folder, a separator, the
// detail's file name and ".CATProduct".  With relative_dir the folder is
// taken relative to the assembly's folder ("../" once per level up to
// their common beginning) and reached from there.
std::string common_product_path(Catia5_product_write& c, const std::string& common, const std::string& file_name) {
  const std::string separator(1, static_cast<char>(VXC_get_directory_separator()));
  std::string folder = common;
  if (c.options->get_write_arg(arg_relative_dir) != 0) {
    const std::string assembly = c.output_name ? c.output_name : "";
    const int at = VXC_find_directory_separator(assembly.c_str());
    std::string prefix = at > 0 ? assembly.substr(0, static_cast<std::size_t>(at)) : "";
    const std::string assembly_folder = prefix;
    int levels = 0;
    // For the assembly "/work/jobs/a/asm.CATProduct" and the common folder "/work/lib", the prefix
    // shrinks from "/work/jobs/a" to "/work/jobs" to "/work", which is two levels. The rest is
    // "lib", the relative part "../../lib" and the folder "/work/jobs/a/../../lib". If nothing is
    // shared the prefix runs empty and the common folder is used as given.
    while (!prefix.empty() && common.compare(0, prefix.size(), prefix) != 0) {
      const int up = VXC_find_directory_separator(prefix.c_str());
      prefix = up > 0 ? prefix.substr(0, static_cast<std::size_t>(up)) : "";
      ++levels;
    }
    if (!prefix.empty()) {
      std::string relative;
      for (int i = 0; i < levels; ++i) relative += ".." + separator;
      std::string rest = common.substr(prefix.size());
      while (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) rest.erase(0, 1);
      relative += rest;
      if (c.options->get_write_arg(arg_debug) & 1) log_info("Info: Relative common dir %s\n", relative.c_str());
      folder = assembly_folder + separator + relative;
    }
  }
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder + separator + file_name + ".CATProduct";
}

// The detail's .model file: its folder, its base name in capitals (with
// its own extension unless use_ref_name) and ".model".
std::string model_path(const std::string& path, bool use_ref_name) {
  // From "/d/gear.prt" this makes "/d/GEAR.prt.model", or "/d/GEAR.model" with use_ref_name. The
  // extension keeps its case and the folder is left alone.
  const std::size_t cut = static_cast<std::size_t>(VXC_find_directory_separator(path.c_str()) + 1);
  std::string name = path.substr(cut), extension;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    extension = name.substr(dot);
    name.resize(dot);
  }
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return path.substr(0, cut) + name + (use_ref_name ? "" : extension) + ".model";
}

// An existing .model file as a new component of the parent, named and
// numbered `name`, its shape representation the file.
void add_model_component(const CATIProduct_var& parent, const std::string& file, const std::string& name,
                         bool added_line) {
  // The file is attached to the component's reference, not to the instance, as are the part
  // numbers. The component is made first, so it remains under the parent when the file can't be
  // added.
  const CATIProduct_var component = parent->AddNewProduct(CATUnicodeString::from_utf8(name));
  const CATIProduct_var reference = component ? component->GetReferenceProduct() : CATIProduct_var();
  if (added_line) log_info("Info: Added .model file %s\n", file.c_str());
  if (!reference || FAILED(reference->AddShapeRepresentation(CATUnicodeString::from_utf8(name),
                                                              CATUnicodeString::from_utf8(file), CATUnicodeString("model")))) {
    log_error("Error: The .model file %s cannot be added\n", file.c_str());
    catia5_write_run.write_failed = 1;
    return;
  }
  log_info("Info: Using existing file %s\n", file.c_str());
  reference->SetPartNumber(CATUnicodeString::from_utf8(name));
}

// Declared ahead because existing_shape_component needs it before its definition.
int kind_of_type(const std::string& type, int kind);

// A leaf of a shape type whose part step made no document: the shape file
// already on disk beside the detail's path (its base name in capitals for
// "model"), else in the common folder, as the shape representation of a
// new component of the parent; without a file the component stays
// without one.
CATIProduct_var existing_shape_component(Catia5_product_write& c, Catia5_reference& record, int detail_id,
                                         int ditto_id, const std::string& type, const std::string& path,
                                         const CATIProduct_var& parent) {
  // Null comes back only when the component or its reference can't be made. A missing file is a
  // warning, and a file that can't be attached marks the run failed, but the component is returned
  // in both cases. The caller then sets mode 1, as the component is already under the parent.
  const std::size_t cut = static_cast<std::size_t>(VXC_find_directory_separator(path.c_str()) + 1);
  const std::string product_name = path.substr(cut);
  const CATIProduct_var component = parent->AddNewProduct(CATUnicodeString::from_utf8(product_name));
  const CATIProduct_var reference = component ? component->GetReferenceProduct() : CATIProduct_var();
  if (!reference) {
    log_error("Error: Detail document addition failed for detail %s\n", path.c_str());
    catia5_write_run.write_failed = 1;
    return CATIProduct_var();
  }
  apply_material_CATIA5(c.progress, *c.options, c.block, ditto_id, nullptr, reference.get());
  std::string name = product_name;
  if (type == "model")
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  name += "." + type;
  std::string file = path.substr(0, cut) + name;
  // The file beside the detail wins over the one in the common folder. The name is cleared when a
  // place has no readable file, and an empty name below means that no representation is added.
  if (!readable(file)) {
    log_warning("Warn: Failed to locate file %s\n", file.c_str());
    file.clear();
    if (const char* common = common_directory()) {
      std::string folder = common;
      while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
      file = folder + static_cast<char>(VXC_get_directory_separator()) + name;
      if (!readable(file)) {
        log_warning("Warn: Failed to locate file %s\n", file.c_str());
        file.clear();
      }
    }
  }
  if (!file.empty()) {
    if (FAILED(reference->AddShapeRepresentation(CATUnicodeString::from_utf8(product_name + "_" + type),
                                                 CATUnicodeString::from_utf8(file), CATUnicodeString(type.c_str())))) {
      log_error("Error: No %s shape representation for %s\n", type.c_str(), file.c_str());
      catia5_write_run.write_failed = 1;
    } else {
      log_info("Info: Using existing file %s\n", file.c_str());
    }
    // The record keeps the path without ".type": "/lib/gear.cgr" is stored as "/lib/gear". A later
    // ditto of the same detail appends the type again, so storing the full name would give
    // "gear.cgr.cgr".
    set_reference_path(&record, file.substr(0, file.size() - type.size() - 1).c_str());
  }
  record.product = reference.get();
  record.kind = kind_of_type(type, record.kind);
  // The record takes a plain pointer, so the same pointer goes into c.held with it. The pairing is
  // repeated wherever a record is given a product; keep the two together, since the record is used
  // long after the local smart pointers are gone.
  c.held.emplace_back(reference.get());
  reference->SetPartNumber(CATUnicodeString::from_utf8(product_name));
  set_properties(c, nullptr, reference, nullptr, detail_id);
  return component;
}

// The match is exact, including case. A type that isn't listed, the empty one among them, leaves
// the kind as it was passed in.
int kind_of_type(const std::string& type, int kind) {
  if (type == "jt") return CATIA5_REFERENCE_JT;
  if (type == "cgr") return CATIA5_REFERENCE_SHAPE;
  if (type == "model") return CATIA5_REFERENCE_MODEL;
  if (type == "CATPart") return CATIA5_REFERENCE_CATPART;
  if (type == "CATProduct") return CATIA5_REFERENCE_CATPRODUCT;
  return kind;
}

// Hybrid mode: the reference assembly or shape file the detail names is
// used as it is.  A shape file (jt, cgr, model) becomes a component with
// that shape representation, already under the parent (mode 1 back); any
// other type is the product opened from REFASSYNAME (else the product
// path), or a new product saved there.  A new product goes to REFASSYNAME
// only inside the output's or the common folder; elsewhere to the product
// path, with a warning.
CATIProduct_var write_hybrid_detail(Catia5_product_write& c, Catia5_reference& record, int detail_id,
                                    std::string reference_type, const std::string& refassyname,
                                    const std::string& file_name, const std::string& product_path,
                                    const CATIProduct_var& parent, int& mode) {
  const CATUnicodeString name = CATUnicodeString::from_utf8(file_name);
  if (reference_type == "jt" || reference_type == "cgr" || reference_type == "model") {
    const CATIProduct_var component = parent->AddNewProduct(name);
    const CATIProduct_var reference = component ? component->GetReferenceProduct() : CATIProduct_var();
    if (!reference) {
      log_error("Error: Detail document addition failed for detail %s\n", product_path.c_str());
      return CATIProduct_var();
    }
    // REFASSYNAME is preferred. Without it the detail's own file is used if check_for_catparts is
    // on and the file is readable. With neither, the component is made and numbered but has no
    // shape.
    std::string file = refassyname;
    const std::string own = std::string(record.path ? record.path : "") + "." + reference_type;
    if (file.empty() && c.options->get_write_arg(arg_check_for_catparts) && record.path && readable(own)) file = own;
    if (!file.empty())
      reference->AddShapeRepresentation(CATUnicodeString::from_utf8(file_name + "_" + reference_type),
                                        CATUnicodeString::from_utf8(file), CATUnicodeString(reference_type.c_str()));
    record.product = reference.get();
    record.kind = kind_of_type(reference_type, record.kind);
    c.held.emplace_back(reference.get());
    reference->SetPartNumber(name);
    set_properties(c, nullptr, reference, nullptr, detail_id);
    mode = 1;
    return component;
  }
  CATDocument* document = nullptr;
  const std::string source = refassyname.empty() ? product_path : refassyname;
  // The first choice is to open what is there; a new product is made only if that fails. An opened
  // document is not saved again here, although its part number and properties are set in the
  // session.
  if (FAILED(CATDocumentServices::Open(CATUnicodeString::from_utf8(source), document)) || !document) {
    document = nullptr;
    if (FAILED(CATDocumentServices::New("Product", document)) || !document) {
      log_error("Error: Creating new Detail document\n");
      document = nullptr;
    } else {
      bool saved = false;
      if (!refassyname.empty()) {
        if (reference_assembly_save_allowed(refassyname, c.output_name))
          saved = SUCCEEDED(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(refassyname)));
        else
          log_warning("Warn: Reference assembly %s is outside the output's and the common folder: the detail is "
                      "saved to %s\n",
                      refassyname.c_str(), product_path.c_str());
      }
      // Reached unsaved in three cases: no reference assembly was named, its folder was refused,
      // or saving there failed. All three fall back to the product path, and only a failure there
      // gives the detail up.
      if (!saved) {
        const HRESULT result = CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(product_path));
        saved = SUCCEEDED(result);
        // Without a type the record's kind would stay unchanged in kind_of_type. Once the new
        // product is on disk at the product path it is known to be a CATProduct.
        if (saved && reference_type.empty()) reference_type = "CATProduct";
        if (!saved) report_catia_error(c.progress, result, 0);
      }
      if (!saved) {
        if (!refassyname.empty())
          log_error("Error: Detail document addition failed for reference assembly %s\n", refassyname.c_str());
        else
          log_error("Error: Detail document addition failed for detail %s\n", product_path.c_str());
        catia5_write_run.write_failed = 1;
        document->Release();
        document = nullptr;
      }
    }
  }
  if (!document) return CATIProduct_var();
  const CATIProduct_var product = root_of(document);
  CATIProduct_var result;
  if (product) {
    record.product = product.get();
    record.kind = kind_of_type(reference_type, record.kind);
    c.held.emplace_back(product.get());
    // The document is held before the local reference is released below, so it stays open while
    // the parent still refers to its product.
    c.held.emplace_back(document);
    product->SetPartNumber(name);
    set_properties(c, document, product, nullptr, detail_id);
    // In mode 0 the caller adds the instance itself; in the other modes the instance is made here
    // and must not be added a second time.
    result = mode == 0 ? product : parent->AddProduct(product);
  }
  document->Release();
  return result;
}

}  // namespace

void instance_position(const double transform[12], int parent_mirror, int child_mirror, double parent_scale,
                       double units, double out[12]) {
  // Geometry is written multiplied by mirror and scale, so a child's stored point is its mirror
  // times its total scale times the true one. Putting that into the parent's placement leaves the
  // matrix times both mirrors, and the translation times the parent's mirror and scale. In three
  // dimensions a factor of -1 flips the determinant, so a mirrored child under an unmirrored
  // parent gets a proper rotation.
  const double turn = static_cast<double>(parent_mirror * child_mirror);
  // The ditto's rows are the images of the axes, the columns of the
  // position's matrix, whose coefficients go row by row.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) out[row * 3 + column] = transform[column * 3 + row] * turn;
  // A quarter turn with x going to (0,1,0) and y to (-1,0,0) gives the output rows (0,-1,0),
  // (1,0,0), (0,0,1). A translation of 10 along x under a mirrored parent of scale 2, with a unit
  // factor of 1, becomes -20.
  for (int i = 9; i < 12; ++i) out[i] = transform[i] * parent_scale * parent_mirror * units;
}

namespace {

// The product of one detail (wr_detail_CATIA5 below).
CATIProduct_var write_detail(Catia5_product_write& c, int detail_id, int ditto_id, const double* transform,
                             double scale, const CATIProduct_var& parent, int& mode, Catia5_reference*& reference,
                             int parent_detail, int depth, bool reused) {
  // Works in stages: settle names and paths, reuse a reference already written, copy and scale the
  // geometry, then write by one of three routes (hybrid, product, leaf). The reuse tests come
  // before the copy so that repeated dittos don't pay for it. Null means the detail gave nothing
  // to place; otherwise mode tells the caller whether an instance is still to be added.
  catia5_write_args& options = *c.options;
  GCO_block_struct* block = c.block;
  reference = nullptr;
  const DETAIL* detail = detail_at(block, detail_id);
  if (!detail) return CATIProduct_var();
  const int debug = options.get_write_arg(arg_debug);
  std::string output_type = catia5_output_type(options);
  if (is_3dxml_type(output_type)) output_type = "CATPart";
  const int mirror = mirror_of(transform);
  const std::string refassyname = text_of(block, detail_id, "REFASSYNAME");
  const std::string refassytype = text_of(block, detail_id, "REFASSYTYPE");
  log_info("Info: REFASSYNAME %s\n", refassyname.c_str());
  log_info("Info: REFASSYTYPE %s\n", refassytype.c_str());
  int dittos = 0;
  for (int i = 0; i < detail->num_ents; ++i)
    if (ditto_at(block, detail->member_ids[i])) ++dittos;
  const bool hybrid = options.get_write_arg(arg_hybrid_parts) != 0;
  // A detail with dittos takes its REFASSYTYPE even when that is empty. A leaf takes it only in
  // hybrid mode and when it is given; any other leaf takes the output type.
  const std::string reference_type = dittos > 0 || (hybrid && !refassytype.empty()) ? refassytype : output_type;
  std::string path;
  Catia5_reference* record =
      set_detail_naming_attributes(options, parent_detail, CATUnicodeString(reference_type.c_str()), c.output_name,
                                   block, detail_id, mirror, scale, debug, path, &c.references);
  reference = record;
  // Such a detail gives no product, and neither its members nor its geometry are visited. The
  // caller gets null: a parent detail skips the ditto, and the root accounts it as not written.
  if (has_attribute_code(block, detail_id, 21002) && !has_attribute_code(block, detail_id, 21003) &&
      (reference_type.empty() || reference_type == "CATProduct")) {
    log_info("Info: Detail %d %s\nInfo: contains %d entities\n", detail_id, path.c_str(), detail->num_ents);
    return CATIProduct_var();
  }
  const std::size_t cut = static_cast<std::size_t>(VXC_find_directory_separator(path.c_str()) + 1);
  const std::string file_name = path.substr(cut);
  // VX_CATIA5_AAC: the text a sub-assembly's product name takes (and,
  // under check_for_catparts, its product file too, when the detail's
  // CATPart exists).
  std::string extension;
  std::string product_path = path + ".CATProduct";
  const char* aac = std::getenv("VX_CATIA5_AAC");
  // With the file name "gear" and the text "_ASM": when check_for_catparts is off, the product is
  // named "gear_ASM" but its file stays "gear.CATProduct". When it is on and "gear.CATPart" is
  // readable, the file becomes "gear_ASM.CATProduct" too. When it is on without such a part,
  // nothing is added.
  if (dittos > 0 && aac && *aac) {
    if (options.get_write_arg(arg_check_for_catparts) == 0) {
      extension = aac;
    } else if (const std::string detail_part = path + ".CATPart"; readable(detail_part)) {
      log_info("%s exists adding name extension to %s\n", detail_part.c_str(), path.c_str());
      extension = aac;
      product_path = path + extension + ".CATProduct";
    } else {
      log_info("%s does not exist\n", detail_part.c_str());
    }
  }
  log_info("Info: OUTPUT_TYPE %s\n", output_type.c_str());
  const char* common = common_directory();
  std::string reference_assembly = refassyname;
  bool product_by_reference = false;
  if (common && options.get_write_arg(arg_use_products) == 0 && reference_type != "EIRNODE") {
    if (debug & 1) log_info("Common dir set and not EIR Node\n");
    const std::string common_product = common_product_path(c, common, file_name + extension);
    // A leaf naming a reference assembly relative to the detail's folder.
    const std::string up = std::string("..") + static_cast<char>(VXC_get_directory_separator());
    if (dittos == 0 && reference_type == "CATProduct" && reference_assembly.find(up) != std::string::npos) {
      std::string folder = cut > 0 ? path.substr(0, cut - 1) : std::string();
      if (debug & 1)
        log_info("Leaf node but ref_type CATProduct rel dir %s\nREFASSYNAME %s\n", folder.c_str(),
                 reference_assembly.c_str());
      // Each "../" removed from the name takes one folder off the detail's own. For a detail in
      // "/p/q/sub" naming "../../lib/x.CATProduct", the folder goes to "/p/q" and then "/p", and
      // the result is "/p/lib/x.CATProduct".
      for (std::size_t at = reference_assembly.find(up); at != std::string::npos; at = reference_assembly.find(up)) {
        reference_assembly.erase(at, up.size());
        const int last = VXC_find_directory_separator(folder.c_str());
        folder = last > 0 ? folder.substr(0, static_cast<std::size_t>(last)) : std::string();
      }
      reference_assembly = folder + up.back() + reference_assembly;
      if (debug & 1) log_info("Leaf node but ref_type CATProduct\nREFASSYNAME %s\n", reference_assembly.c_str());
      if (readable(reference_assembly)) {
        product_path = reference_assembly;
        // Sends a leaf down the product route below, where the product path now names the
        // reference assembly and is opened as it stands.
        product_by_reference = true;
      } else if (debug & 1) {
        log_info(os_file_exists(reference_assembly.c_str()) ? "REFASSYNAME %s can't read\n"
                                                             : "REFASSYNAME %s doesn't exist\n",
                 reference_assembly.c_str());
      }
    }
    // A product at the detail's own path has priority. The common folder's one replaces it only if
    // it is readable, so a new product is not directed into the common folder from here.
    if (!readable(product_path) && readable(common_product)) product_path = common_product;
  }
  const std::string product_name = file_name + extension;
  if (!extension.empty()) log_info("adding name extension to %s\n", product_name.c_str());
  // Map mode decides per detail: its own .CATProduct for a detail named
  // after a reference assembly, a component for any other.
  int own_mode = options.get_write_arg(arg_catproduct);
  if (own_mode == 2) {
    own_mode = refassyname.empty() ? 1 : 0;
    if (!refassyname.empty()) log_info("Info: REFASSYNAME %s\n", refassyname.c_str());
  }
  // Tested this late because the paths worked out above go into the message. The code below uses
  // the record without further checks.
  if (!record) {
    log_error("Error: Failed on part %s\n", product_path.c_str());
    return CATIProduct_var();
  }
  // A reference written before at this scale: a shape component gets an
  // instance of its reference here.
  const bool shape_kind = record->kind == CATIA5_REFERENCE_SHAPE || record->kind == CATIA5_REFERENCE_JT ||
                          record->kind == CATIA5_REFERENCE_MODEL;
  if (record->product && shape_kind) {
    mode = 1;
    // A further ditto under the same parent, told by `reused`, skips this and gets an instance of
    // the recorded reference. The file name is the record's path plus the type, which is why the
    // record stores the path without one.
    if (own_mode == 0 && !reused && record->path) {
      // First under this parent: a component of its own carrying the file.
      const CATIProduct_var component = parent->AddNewProduct(CATUnicodeString::from_utf8(product_name));
      const CATIProduct_var own = component ? component->GetReferenceProduct() : CATIProduct_var();
      const std::string file = std::string(record->path) + "." + reference_type;
      if (!own || FAILED(own->AddShapeRepresentation(CATUnicodeString::from_utf8(file_name + "_" + reference_type),
                                                     CATUnicodeString::from_utf8(file),
                                                     CATUnicodeString(reference_type.c_str())))) {
        log_error("Error: No %s shape representation for %s\n", reference_type.c_str(), file.c_str());
        catia5_write_run.write_failed = 1;
      }
      if (own) {
        own->SetPartNumber(CATUnicodeString::from_utf8(product_name));
        c.held.emplace_back(own.get());
      }
      return component;
    }
    return parent->AddProduct(CATIProduct_var(CATBaseUnknown_var(record->product)));
  }
  // In component mode a reference of kind CATPRODUCT is not reused: a component lives inside the
  // parent that holds it, so the detail is written again below as a new component. A reference of
  // kind CATPART is a document on its own and can be instanced under any parent.
  if (record->product && (own_mode == 0 || record->kind == CATIA5_REFERENCE_CATPART)) {
    mode = own_mode;
    CATIProduct_var written(CATBaseUnknown_var(record->product));
    if (own_mode == 0) return written;
    return parent->AddProduct(written);
  }
  mode = own_mode;
  Property_texts texts(block, detail_id, ditto_id);
  log_info("Info:        : contains %d entities %d dittos\n", detail->num_ents - dittos, dittos);
  // The detail's geometry, scaled by the accumulated scale (and mirrored).
  GCO_block_struct copy{};
  // The part step may free the copy and null this pointer, so the final release goes through it.
  // The early returns in the product branch free the copy directly, which holds because no part
  // step has run by then.
  GCO_block_struct* geometry = &copy;
  std::vector<int> account_ids;
  bool copied = copy_of_members(block, detail_id, copy, account_ids);
  if (!copied) {
    log_error("Error:Copying detail to gco block\n");
  } else {
    copy.read_leg = block->read_leg;
    // A mirrored detail at scale 2 gives -2: its points are doubled and reflected through the
    // origin. instance_position counts on the geometry having this sign and size. A factor within
    // 1e-7 of 1 is left alone to spare the transformation.
    const double factor = mirror * scale;
    if (std::fabs(factor - 1.0) > 1e-7) {
      const double scaling[4][3] = {{factor, 0, 0}, {0, factor, 0}, {0, 0, factor}, {0, 0, 0}};
      if (transform_entities(&copy, 1, copy.num_ents, scaling) != 0) {
        log_error("Error:scaling detail\n");
        copied = false;
      }
    }
  }
  CATIProduct_var result;
  // A leaf counts as a product too when it was resolved to a reference assembly, when
  // product_leaf_nodes is set or when its type is CATProduct. Hybrid mode is tested first and
  // overrides this choice.
  const bool product_detail = dittos > 0 || product_by_reference ||
                              options.get_write_arg(arg_product_leaf_nodes) != 0 || reference_type == "CATProduct";
  if (!copied) {
    // No document for the detail.
  } else if (hybrid) {
    result = write_hybrid_detail(c, *record, detail_id, reference_type, reference_assembly, product_name, product_path,
                                 parent, mode);
  } else if (product_detail) {
    CATDocument* document = nullptr;
    CATIProduct_var product;
    bool existing = false;
    if (options.get_write_arg(arg_use_products) == 0) {
      const HRESULT opened = CATDocumentServices::Open(CATUnicodeString(product_path.c_str()), document);
      if (SUCCEEDED(opened) && document) {
        existing = true;
      } else {
        document = nullptr;
        // A file that is there but won't open is reported; one that doesn't exist is the normal
        // case and passes without a message. Either way a new product is made below.
        if (readable(product_path)) {
          report_catia_error(c.progress, opened, 0);
          log_error("Error: Detail document addition failed for %s\n", product_path.c_str());
        }
      }
    }
    // An existing product stands for the whole detail: its members are not walked and no geometry
    // is written.
    if (existing) {
      product = root_of(document);
      if (product) {
        record->product = product.get();
        // The kind is CATPART although this is a product. That makes the reuse test above give
        // later dittos an instance of it in component mode too, and keeps place_top from adding
        // the detail's material to the instance.
        record->kind = CATIA5_REFERENCE_CATPART;
        c.held.emplace_back(product.get());
        c.held.emplace_back(document);
        product->SetPartNumber(CATUnicodeString::from_utf8(product_name));
        set_properties(c, document, product, texts.pointers, detail_id);
        result = own_mode == 0 ? product : parent->AddProduct(product);
        ++c.parts;
        log_info("Info: Using existing product %s\n", product_path.c_str());
        log_screen("\n  Using existing product %s\n", product_path.c_str());
      }
      document->Release();
      free_gco_block(&copy);
      return result;
    }
    CATIProduct_var instance;
    // In component mode no document comes about: the instance is made under the parent at once and
    // its reference is filled below. The document pointer stays null, which the later steps allow
    // for.
    if (own_mode == 0) {
      if (SUCCEEDED(CATDocumentServices::New("Product", document)) && document) product = root_of(document);
    } else {
      instance = parent->AddNewProduct(CATUnicodeString::from_utf8(product_name));
      if (instance) product = instance->GetReferenceProduct();
    }
    if (!product) {
      report_catia_error(c.progress, E_FAIL, 0);
      log_error("Error: Detail document creation failed\n");
      catia5_write_run.write_failed = 1;
      if (document) document->Release();
      free_gco_block(&copy);
      return result;
    }
    record->product = product.get();
    record->kind = CATIA5_REFERENCE_CATPRODUCT;
    c.held.emplace_back(product.get());
    if (document) c.held.emplace_back(document);
    product->SetPartNumber(CATUnicodeString::from_utf8(product_name));
    set_properties(c, document, product, texts.pointers, detail_id);
    // The ditto's material comes first; the detail's is tried when the ditto's call returns 0.
    if (apply_material_CATIA5(c.progress, options, block, ditto_id, nullptr, product.get()) == 0)
      apply_material_CATIA5(c.progress, options, block, detail_id, nullptr, product.get());
    log_info("\nInfo: DETAIL gco id %d - num_ents %d\n", detail_id, detail->num_ents);
    bool geometry_members = false;
    std::vector<int> pmi_members;      // its DIMENSION2 members: assembly PMI
    std::vector<int> written_members;  // the details this product's dittos had written
    for (int i = 0; i < detail->num_ents; ++i) {
      const int member = detail->member_ids[i];
      const int type = gco_slot_type(block, member);
      log_info("\nInfo: DETAIL Ent %d %d gco id %d type %d \n", i, detail->num_ents, member, type);
      if (type == GCO_DITTO) {
        const DITTO* ditto = ditto_at(block, member);
        std::string tag;
        ditto_tag(block, member, tag);
        log_info("\nInfo: DITTO found gco id %d %s, detail gco id %d , scale %g\n", member, tag.c_str(),
                 ditto->detail_id, ditto->scale);
        // Passed by reference and set afresh for each member, because the call may change it, for
        // instance to 1 when the member became a shape component.
        int member_mode = own_mode;
        Catia5_reference* member_record = nullptr;
        // Looks only at what this product has written so far, not at the whole run: a shape detail
        // seen for the first time under a new parent may need a component of its own there.
        const bool member_reused =
            std::find(written_members.begin(), written_members.end(), ditto->detail_id) != written_members.end();
        // Scales multiply on the way down: a ditto of scale 0.5 inside a detail at 2 writes its
        // detail at 1. The mirror is not accumulated; it is taken from the ditto's own transform.
        const CATIProduct_var made =
            wr_detail_CATIA5(c, ditto->detail_id, member, ditto->transform, scale * ditto->scale, product,
                             member_mode, member_record, detail_id, depth + 1, member_reused);
        if (!made) continue;
        written_members.push_back(ditto->detail_id);
        CATIProduct_var placed = member_mode == 0 ? product->AddProduct(made) : made;
        if (!placed) {
          log_error("Error: No instance of detail %d under %s\n", ditto->detail_id, file_name.c_str());
          catia5_write_run.write_failed = 1;
          continue;
        }
        if (member_mode == 0) {
          // Here the reference and its instance are separate steps, so the instance's description
          // is set once the instance exists. The other five texts are withheld because they belong
          // to the reference.
          const Property_texts own(block, ditto->detail_id, member);
          const char* instance_texts[6] = {nullptr, nullptr, nullptr, nullptr, own.pointers[4], nullptr};
          wr_part_properties_CATIA5(c.progress, options, nullptr, placed.get(), instance_texts, 1, nullptr);
        }
        double position[12];
        instance_position(ditto->transform, mirror, mirror_of(ditto->transform), scale, catia5_write_unit_scale(),
                          position);
        place(c, placed, member, position, ditto_id, product);
      } else if (type == GCO_DIMENSION2) {
        pmi_members.push_back(member);
      } else if (type != GCO_DESIGN && type != 0) {
        // Whatever is neither a ditto, PMI, a DESIGN nor an empty slot is geometry. It is not
        // written in this loop; the part step later writes the detail's copied geometry in one go.
        geometry_members = true;
      }
    }
    // Comes after the loop so that the parts below this product are recorded, and before the save
    // so that the changes get into the file.
    write_assembly_pmi(c, document, product, pmi_members, ditto_id, false);
    const std::string part_path = path + ".CATPart";
    // A detail without geometry of its own still runs the part step when its CATPart is already on
    // disk.
    if (!geometry_members && options.get_write_arg(arg_check_for_catparts) && readable(part_path))
      geometry_members = true;
    int status = 1;
    if (geometry_members && (output_type != "cgr" || options.get_write_arg(arg_create_cgr))) {
      log_info("Info: Opening a CATPart for geometry of current detail and scale\n");
      std::string part_name;
      // Takes the first free number: if "gear.1" is already recorded at this scale, the part
      // becomes "gear.2".
      for (int n = 1;; ++n) {
        part_name = file_name + "." + std::to_string(n);
        int clash = 0;
        Catia5_reference* found = nullptr;
        if (!is_model_or_cgr_name(-1, "", part_name.c_str(), -1, scale, &clash, &found, c.references)) break;
      }
      Catia5_reference* cursor = nullptr;
      // The name is recorded before the part is written, which reserves it for later searches. The
      // product is filled in through the cursor once the part exists.
      add_reference_record(-1, "", &c.references, &cursor, detail_id, part_name.c_str(), path.c_str(), scale,
                           CATIA5_REFERENCE_CATPART);
      const std::string part_output = path.substr(0, cut) + part_name;
      CATDocument* part = write_part(c, &geometry, part_name.c_str(), part_output.c_str(), texts.pointers,
                                     block->gco_data[detail_id].attributes, nullptr, &account_ids);
      if (!part) {
        log_error("Error: Failed to create detail part\n");
        status = 0;
      } else {
        ++c.parts;
        const CATIProduct_var part_root = root_of(part);
        // No position is set: the copied geometry already has this product's scale and mirror, so
        // it belongs at the product's own origin.
        if (!part_root || !product->AddProduct(part_root)) {
          log_error("Error: Failed to create detail part\n");
          status = 0;
        }
        if (cursor) cursor->product = part_root.get();
        c.held.emplace_back(part_root.get());
        c.held.emplace_back(part);
        part->Release();
      }
    }
    if (options.get_write_arg(arg_check_for_models) != 0) {
      const std::string model = model_path(path, options.get_write_arg(arg_use_ref_name) != 0);
      if (readable(model))
        add_model_component(parent, model, model.substr(cut, model.size() - cut - 6) + ".model", true);
      else
        log_info("Info: Unable to locate .model file %s\n", model.c_str());
    }
    ++c.parts;
    if (own_mode == 0) {
      // Saved last, after members, PMI and geometry part are in place. The printed status is 0 if
      // the geometry part failed, even though the product itself was saved. c.held keeps product
      // and document after the release.
      if (save(c, document, product_path, nullptr)) {
        print_file_status("CATIA5 ", c.release, product_path.c_str(), 1, status);
        if (c.file_counter) ++*c.file_counter;
      }
      document->Release();
      result = product;
    } else {
      result = instance;
    }
  } else {
    // A leaf: a part document of the detail's geometry.
    CATDocument* part = write_part(c, &geometry, file_name.c_str(), path.c_str(), texts.pointers,
                                   block->gco_data[detail_id].attributes, reference_type.c_str(), &account_ids);
    if (part && output_type != "CATPart") {
      // Another document type: a component of the parent carrying the
      // written file as its shape representation.
      const CATIProduct_var component = parent->AddNewProduct(CATUnicodeString::from_utf8(file_name));
      const CATIProduct_var reference = component ? component->GetReferenceProduct() : CATIProduct_var();
      // The name the document was stored under is taken first, since the part step may have picked
      // a numbered file; the computed name serves when the document has none.
      std::string file = part->StorageName().utf8();
      if (file.empty()) file = part_file_name(path.c_str(), output_type, file_name.c_str());
      if (reference) {
        reference->SetPartNumber(CATUnicodeString::from_utf8(file_name));
        if (!readable(file)) log_info("Info: Unable to locate .%s file %s\n", output_type.c_str(), file.c_str());
        if (FAILED(reference->AddShapeRepresentation(CATUnicodeString::from_utf8(file_name + "_" + output_type),
                                                     CATUnicodeString::from_utf8(file),
                                                     CATUnicodeString(output_type.c_str())))) {
          log_error("Error: No %s shape representation for %s\n", output_type.c_str(), file.c_str());
          catia5_write_run.write_failed = 1;
        }
        if (apply_material_CATIA5(c.progress, options, block, ditto_id, nullptr, reference.get()) == 0)
          apply_material_CATIA5(c.progress, options, block, detail_id, nullptr, reference.get());
        record->product = reference.get();
        record->kind = CATIA5_REFERENCE_SHAPE;
        c.held.emplace_back(reference.get());
        ++c.parts;
        // The component was made under the parent, so the caller must not add it again, whatever
        // mode was asked for. The document itself can be released without being held, as the
        // component refers to the file on disk.
        mode = 1;
        result = component;
      }
      part->Release();
    } else if (part) {
      const CATIProduct_var part_root = root_of(part);
      if (part_root) {
        record->product = part_root.get();
        record->kind = CATIA5_REFERENCE_CATPART;
        c.held.emplace_back(part_root.get());
        c.held.emplace_back(part);
        part_root->SetPartNumber(CATUnicodeString::from_utf8(file_name));
        apply_material_CATIA5(c.progress, options, block, ditto_id, nullptr, part_root.get());
        ++c.parts;
        result = own_mode == 0 ? part_root : parent->AddProduct(part_root);
      }
      part->Release();
    } else if (output_type == "jt" || output_type == "cgr" || output_type == "model") {
      result = existing_shape_component(c, *record, detail_id, ditto_id, output_type, path, parent);
      if (result) mode = 1;
    } else {
      log_error("Error: Failed to create detail part %s\n", path.c_str());
    }
  }
  // Null when the part step has already freed the copy. This also covers a copy that failed half
  // way.
  if (geometry) free_gco_block(geometry);
  return result;
}

}  // namespace

CATIProduct_var wr_detail_CATIA5(Catia5_product_write& c, int detail_id, int ditto_id, const double* transform,
                                 double scale, const CATIProduct_var& parent, int& mode,
                                 Catia5_reference*& reference, int parent_detail, int depth, bool reused) {
  // Both the root and the nested dittos come through here, so the list of placed details covers
  // every depth. A detail is entered once however many dittos place it, and one that gave no
  // product is not entered, which leaves it to the root's own part.
  CATIProduct_var made =
      write_detail(c, detail_id, ditto_id, transform, scale, parent, mode, reference, parent_detail, depth, reused);
  if (made && std::find(c.placed_details.begin(), c.placed_details.end(), detail_id) == c.placed_details.end())
    c.placed_details.push_back(detail_id);
  return made;
}

CATDocument* wr_product_CATIA5(Catia5_product_write& c) {
  catia5_write_args& options = *c.options;
  GCO_block_struct* block = c.block;
  const std::string output_type = catia5_output_type(options);
  if (const char* common = common_directory()) log_info("Info: Common dir set %s\n", common);
  const char* product_type = options.get_write_arg_char(arg_output_product_type);
  const bool as_3dxml = product_type && std::strcmp(product_type, "3dxml") == 0;
  // The write entry resolved the block's scaled and mirrored dittos
  // already; a block resolved finds nothing more to do.
  std::vector<std::pair<int, int>> copies;
  if (resolve_scaled_dittos(block, &copies) != 0) log_error("Error: During removal of mirror and scaled details\n");
  // Lets the account tie the details made while resolving the dittos to the slots they were copied
  // from. It has to follow the resolving, which fills the pairs.
  account_copies(block->gco_data, copies);
  // The parts that may carry assembly PMI; the instance map lives for this
  // write.
  char** listed = nullptr;
  const int nlisted = read_name_list_file(c.progress, options, &listed);
  // The names are copied into the context so that the C list can be freed at once with the count
  // it was read with.
  c.pmi_parts.assign(listed, listed + nlisted);
  free_name_list(listed, nlisted);
  // Frees the instance map on every way out, including the early return when no root document can
  // be made.
  struct Map_guard {
    Catia5_product_write& c;
    ~Map_guard() { free_instance_map(&c.instances, &c.instance_index); }
  } map_guard{c};
  const Catia5_root_names names = product_root_names(c.output_name, as_3dxml);
  CATDocument* document = nullptr;
  if (FAILED(CATDocumentServices::New("Product", document)) || !document) {
    log_screen("ERROR: Product document Creation Failed\n");
    log_error("Error: Product document Creation Failed\n");
    // The one failure that ends the write. Later ones are logged and mark the run, and the walk
    // goes on to save what could be made.
    catia5_write_run.write_failed = 1;
    return nullptr;
  }
  const CATIProduct_var root = root_of(document);
  if (gco_slot_type(block, 0) == GCO_DESIGN) set_properties(c, document, root, nullptr, 0);
  const int assy_product = options.get_write_arg(arg_assy_product);
  const bool sub_product = assy_product > 0 && detail_at(block, assy_product) != nullptr;
  bool root_geometry = false;
  std::vector<int> written;  // the details the root's dittos had written
  // Does for the root what the member loop of write_detail does for a product, with two
  // differences: a ditto that can't be placed is accounted with its reason, and a material can be
  // put on the instance.
  auto place_top = [&](int ditto_id, int parent_detail) {
    const DITTO* ditto = ditto_at(block, ditto_id);
    if (!ditto) return;
    std::string tag;
    ditto_tag(block, ditto_id, tag);
    if (c.progress)
      std::fprintf(c.progress, "\nInfo: DITTO found gco id %d %s, detail gco id %d , scale %g\n", ditto_id,
                   tag.c_str(), ditto->detail_id, ditto->scale);
    int mode = options.get_write_arg(arg_catproduct);
    Catia5_reference* record = nullptr;
    const bool reused = std::find(written.begin(), written.end(), ditto->detail_id) != written.end();
    const CATIProduct_var made = wr_detail_CATIA5(c, ditto->detail_id, ditto_id, ditto->transform, ditto->scale,
                                                  root, mode, record, parent_detail, 0, reused);
    if (!made) {
      account_not_written(ditto_id, "its detail gives no CATIA V5 product");
      return;
    }
    written.push_back(ditto->detail_id);
    const CATIProduct_var instance = mode == 0 ? root->AddProduct(made) : made;
    if (!instance) {
      log_error("Error: No instance of detail %d under the root\n", ditto->detail_id);
      account_not_written(ditto_id, "no instance of its detail could be made");
      catia5_write_run.write_failed = 1;
      return;
    }
    // The detail's material is a second choice, used when the ditto has none and the reference is
    // not of kind CATPART. With a chosen sub-product no material is applied at this point.
    if (!sub_product && apply_material_CATIA5(c.progress, options, block, ditto_id, nullptr, instance.get()) == 0 &&
        (!record || record->kind != CATIA5_REFERENCE_CATPART))
      apply_material_CATIA5(c.progress, options, block, ditto->detail_id, nullptr, instance.get());
    double position[12];
    // The root is neither mirrored nor scaled, so the parent's factors are 1 and only the child's
    // own mirror can turn the matrix.
    instance_position(ditto->transform, 1, mirror_of(ditto->transform), 1.0, catia5_write_unit_scale(), position);
    place(c, instance, ditto_id, position, -1, root);
  };
  // With a chosen detail its dittos become the top level. Its other members are passed over, so
  // neither root geometry nor root PMI is gathered on this path.
  if (sub_product) {
    const DETAIL* detail = detail_at(block, assy_product);
    log_info("\nInfo: DETAIL %s gco id %d - num_ents %d\n", c.output_name, -1, detail->num_ents);
    for (int i = 0; i < detail->num_ents; ++i) {
      const int member = detail->member_ids[i];
      log_info("\nInfo: DETAIL Ent %d %d gco id %d\n", i, detail->num_ents, member);
      if (ditto_at(block, member)) place_top(member, assy_product);
    }
  } else {
    const bool ignore_failed = options.get_write_arg(arg_failed_faces) == 0;
    std::vector<int> root_pmi;  // the root's own DIMENSION2: assembly PMI
    for (int id = 0; id < block->num_ents; ++id) {
      const HEntity_definition& slot = block->gco_data[id];
      // Takes only slots with usage 'n', the top-level ones; the members of details are reached
      // through their dittos instead.
      if (!slot.header || slot.header->usage != 'n') continue;
      const int type = slot.header->entity_type;
      if (type == GCO_DITTO) {
        place_top(id, -1);
      } else if (type == GCO_DIMENSION2) {
        root_pmi.push_back(id);
      } else if (type != GCO_DESIGN && type != 0 && (!ignore_failed || slot.he_id >= 0)) {
        root_geometry = true;
      }
    }
    write_assembly_pmi(c, document, root, root_pmi, -1, true);
  }
  if (root_geometry || (options.get_write_arg(arg_check_for_catparts) && readable(names.part_file))) {
    log_info("Info: Any DITTOs found in current detail are now processed\n");
    log_info("Info: Opening a new part for current detail and scale\n");
    // This must follow the dittos, because the list of placed details tells the part step what is
    // already written. No account ids are given, as this is the run's own block and its slots are
    // the account's.
    GCO_block_struct* whole = block;
    // The root's own geometry: the block's top-level entities beside the
    // dittos (the part step writes nothing for a DITTO and passes over
    // the details the dittos had written).  Written to the root's stem +
    // ".CATPart" (its output name's dots made '_' as the product's).
    CATDocument* part = write_part(c, &whole, nullptr, names.stem.c_str(), nullptr, nullptr, nullptr, nullptr,
                                   &c.placed_details);
    // Repeats the choice made in write_part, so that the document returned is treated as the type
    // it was written as.
    const std::string part_type = is_3dxml_type(output_type) ? "CATPart" : output_type;
    const CATUnicodeString part_name = CATUnicodeString::from_utf8(root_part_name(c.output_name));
    if (part && part_type == "CATPart") {
      const CATIProduct_var part_root = root_of(part);
      const CATIProduct_var instance = part_root ? root->AddProduct(part_root) : CATIProduct_var();
      if (instance) {
        instance->SetPrdInstanceName(part_name);
      } else {
        log_error("Error: No instance of the root's own part\n");
        catia5_write_run.write_failed = 1;
      }
    } else if (part) {
      // Another document type: a component of the root carrying the
      // written file as its shape representation.
      const CATIProduct_var component = root->AddNewProduct(part_name);
      const CATIProduct_var reference = component ? component->GetReferenceProduct() : CATIProduct_var();
      const std::string file = part->StorageName().utf8();
      if (reference) reference->SetPartNumber(part_name);
      if (!reference || FAILED(reference->AddShapeRepresentation(part_name, CATUnicodeString::from_utf8(file),
                                                                 CATUnicodeString(part_type.c_str())))) {
        log_error("Error: No %s shape representation for %s\n", part_type.c_str(), file.c_str());
        catia5_write_run.write_failed = 1;
      }
    }
    if (part) part->Release();
  }
  if (options.get_write_arg(arg_check_for_models) != 0 && readable(names.model_file)) {
    // The 6 is the length of ".model": for "/out/GEAR.model" the cut is 5 and the size 15, which
    // leaves 4 characters, "GEAR".
    const std::size_t cut = static_cast<std::size_t>(VXC_find_directory_separator(names.model_file.c_str()) + 1);
    add_model_component(root, names.model_file, names.model_file.substr(cut, names.model_file.size() - cut - 6),
                        false);
  }
  root->SetPartNumber(CATUnicodeString::from_utf8(names.base_name));
  // The root goes last because its file refers to everything added above. A failed save is printed
  // with status 3 and leaves the file counter alone.
  const bool saved = save(c, document, names.product_file, as_3dxml ? "3dxml" : nullptr);
  if (saved && c.file_counter) ++*c.file_counter;
  print_file_status("CATIA5 ", c.release, names.product_file.c_str(), c.file_counter ? *c.file_counter : 1,
                    saved ? 1 : 3);
  // Returned unreleased, also after a failed save, so the reference from New passes to the caller.
  // Null means that no root document could be made; success has to be read from the run's flag and
  // the counters.
  return document;
}
