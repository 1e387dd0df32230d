#include "catia5/write/leg/part_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/options/write_args.h"
#include "catia5/write/leg/macro_parts.h"
#include "catia5/utilities/list_files.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/cgr/cgr_writer.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/knowledge_parameters.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/geometry/applied_materials.h"
#include "catia5/write/leg/entity_driver.h"
#include "catia5/write/leg/part_names.h"
#include "catia5/write/leg/part_properties.h"
#include "catia5/write/pmi/annotation_views.h"
#include "catia5/write/leg/write_run.h"
#include "catia5/write/update/part_update.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_builder.h"
#include "platform/caa/geometry/caa_topology.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "frame/reports/entity_account.h"
#include "gco/records/brep_topology.h"
#include "geometry/primitives/offset_solid_block.h"
#include "model_repair/opensol_services.h"
#include "platform/os/os_file.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "runtime/core/error_capture.h"
#include "runtime/core/progress.h"
#include "runtime/core/file_status.h"
#include "runtime/core/run_state.h"

namespace {

enum : int {
  arg_debug = 0,
  arg_blank_planes = 17,
  arg_part_mode = 23,
  arg_part_number = 24,
  arg_print_info = 38,
  arg_model_size = 46,
  arg_update_file = 50,
  arg_resolution = 47,
  arg_from = 67,
  arg_to = 68,
  arg_time = 69,
  arg_create_cgr = 83,
  arg_create_empty_file = 97,
  arg_create_empty_catpart = 98,
  arg_large_memory_model = 100,
  arg_failed_faces = 119,
};

bool readable(const std::string& path) { return os_file_is_regular(path.c_str()) && access(path.c_str(), R_OK) == 0; }

void timing(const catia5_write_args& options, std::FILE* progress, const char* label) {
  if (options.get_write_arg(arg_time) >= 1) log_time_step(progress, 0, label, -1);
}

template <class T>
CATVar<T> as(CATBaseUnknown* object) {
  return CATVar<T>{CATBaseUnknown_var(object)};
}

// Removes every body of the part but "PartBody", and empties "PartBody";
// the part and "PartBody" stay, so that references to them survive.
void empty_part(const catia5_write_args& options, const CATISpecObject_var& part) {
  CATVar<CATIDescendants> children(part);
  if (!children) return;
  const int debug = options.get_write_arg(arg_debug);
  CATListValCATBaseUnknown_var list;
  children->GetDirectChildren(nullptr, list);
  auto line = [&](const CATISpecObject_var& feature) {
    log_info("Info: Deleting %s %s %s\n", feature->GetName().ConvertToChar(), feature->GetType().ConvertToChar(),
             feature->GetSuperType().ConvertToChar());
  };
  for (int i = list.Size(); i >= 1; --i) {
    CATISpecObject_var feature(list[i]);
    if (!feature) continue;
    const std::string name = feature->GetName().ConvertToChar();
    if (debug & 1) {
      log_info("Info: Found name: %s ", name.c_str());
      log_info("type: %s ", feature->GetType().ConvertToChar());
      log_info("stype: %s\n", feature->GetSuperType().ConvertToChar());
      CATVar<CATIAlias> alias(feature);
      log_info("alias: %s\n", alias ? alias->GetAlias().ConvertToChar() : "");
    }
    const bool body = feature->IsSubTypeOf("MechanicalTool") || feature->IsSubTypeOf("HybridBody");
    const bool tool = body || feature->IsSubTypeOf("GSMTool") || feature->IsSubTypeOf("CATTPSSet");
    if (!tool) continue;
    if (name != "PartBody") {
      line(feature);
      children->RemoveChild(feature);
      continue;
    }
    CATVar<CATIDescendants> inside(feature);
    CATListValCATBaseUnknown_var members;
    if (inside) inside->GetDirectChildren(nullptr, members);
    for (int j = members.Size(); j >= 1; --j) {
      CATISpecObject_var member(members[j]);
      if (!member) continue;
      line(member);
      inside->RemoveChild(member);
    }
  }
}

const char* environment_name(const char* first, const char* second, const char* fallback) {
  const char* value = std::getenv(first);
  if (!value) value = std::getenv(second);
  return value ? value : fallback;
}

std::string error_message(CATError* error) {
  std::string text = error ? error->GetNLSMessage().ConvertToChar() : "";
  if (error) error->Release();
  return text;
}

void log_factory(CATGeoFactory* factory) {
  log_info("Info: CATIA5 model size         %10g mm\n", factory->GetModelSize());
  log_info("Info: CATIA5 units              %10g m\n", factory->GetUnit());
  log_info("Info: CATIA5 infinity           %10g mm\n", factory->GetInfinite());
  log_info("Info: CATIA5 length  resolution %10g mm\n", factory->GetResolution());
  log_info("Info: CATIA5 angular resolution %10g rad\n", factory->GetAngularResolution());
  log_info("Info: CATIA5 Identical pt tol   %10g mm\n", factory->GetIdenticalPointTolerance());
}

// The model size and resolution of the options on the part's factory,
// when they are not the standard ones; the factory's values again after.
void set_model_size(const catia5_write_args& options, CATGeoFactory* factory) {
  const double size = options.get_write_arg_double(arg_model_size);
  const double resolution = options.get_write_arg_double(arg_resolution);
  const bool new_size = std::fabs(size - 100000) > 0.01, new_resolution = resolution > 1e-8;
  if (!new_size && !new_resolution) return;
  if (FAILED(factory->SetModelSize(size, new_resolution ? resolution : 0)))
    log_warning("Warn: The model size %g mm with resolution %g mm cannot be set on the part\n", size,
                new_resolution ? resolution : size / 1e8);
  log_factory(factory);
}

// Whether the first entity of the type asks for the open body.
bool needs_open_body(int type) {
  return type != 0 && type != GCO_ESPACE && type != GCO_FACE && type != GCO_BREPSOL && type != GCO_DITTO &&
         type != GCO_DIMENSION2 && type != GCO_GROUP;
}

// A geometrical set under the main body with that alias.
CATISpecObject_var new_set(CATIMechanicalRootFactory* roots, CATIPrtPart* part, const char* alias) {
  CATISpecObject_var main_body = part ? part->GetMainTool() : CATISpecObject_var();
  CATISpecObject_var set;
  if (!main_body) {
    log_error("Error: Cannot locate main tool body\n");
    return set;
  }
  if (FAILED(roots->CreateGeometricalSet(CATUnicodeString(""), main_body, set, 0)) || !set) return CATISpecObject_var();
  if (CATVar<CATIAlias> named{CATBaseUnknown_var(set.get())}) named->SetAlias(CATUnicodeString(alias));
  return set;
}

std::string text_attribute(GCO_block_struct* block, int id, const char* name) {
  char* value = VXC_get_text_attribute(block->gco_data, id, name);
  std::string text = value ? value : "";
  std::free(value);
  return text;
}

// The info file a later update of the part reads: one line per FACE whose
// surface is a PSURFACE with an INST_NAME, "%d %d %s:%s:%s\n" (the
// surface's gco id, the tag its writer left in its tg_id, the INST_NAME,
// and its DISPLAY_NAME as the surface feature's and as the surface's name).
void write_update_info_file(const char* path, GCO_block_struct* block) {
  log_info("Info: Creating VAVU info file %s\n", path);
  log_screen("########################################\n");
  log_screen("        VAVU DEVELOPEMENT CODE          \n");
  log_screen("########################################\n\n");
  std::string text;
  for (int id = 1; block && id < block->num_ents; ++id) {
    if (gco_slot_type(block, id) != GCO_FACE) continue;
    const int surface = static_cast<const FACE*>(block->gco_data[id].entity)->surfid;
    if (gco_slot_type(block, surface) != GCO_PSURFACE) continue;
    char* inst_name = VXC_get_text_attribute(block->gco_data, surface, "INST_NAME");
    if (!inst_name) continue;
    const std::string join = inst_name;
    std::free(inst_name);
    const std::string display = text_attribute(block, surface, "DISPLAY_NAME");
    const int tag = block->gco_data[surface].tg_id;
    char line[64];
    std::snprintf(line, sizeof line, "%d %d ", surface, tag);
    text += line + join + ":" + display + ":" + display + "\n";
    log_info("Info: %d %d %s:%s\n", surface, tag, join.c_str(), display.c_str());
  }
  if (os_output_write_whole(path, text.data(), text.size()) != OS_OK)
    log_error("Error: Failed to write the VAVU info file %s\n", path);
}

// The BREPSOL or OPENSOL the FACE at the id belongs to, or 0.
int solid_of_face(GCO_block_struct* block, int id) {
  if (gco_slot_type(block, id) != GCO_FACE || !block->gco_data[id].entity) return 0;
  const int solid = static_cast<const FACE*>(block->gco_data[id].entity)->solid;
  if (solid < 1 || solid >= block->num_ents || !block->gco_data[solid].header) return 0;
  const int type = block->gco_data[solid].header->entity_type;
  return type == GCO_BREPSOL || type == GCO_OPENSOL ? solid : 0;
}

// The outcome of one entity of the part's walk in the run's account: made,
// or named as not written with its writer's first error line (the
// driver's "Unprocessed entity" line for an entity no writer takes).  An
// entity whose writer failed it (the error flag, a failed member) is not
// written, whatever it made on the way.  The entities that only
// carry others (groups, dittos, expressions) and the runs that leave kinds
// out on request ("faces", debug bit 256) are not marked.
void account_entity_outcome(const Catia5_write_context& c, int id, int type, bool made, bool failed,
                            std::string first_error) {
  const catia5_write_args& options = *c.options;
  if (options.get_write_arg(write_slot::faces) || (options.get_write_arg(write_slot::debug) & 256)) return;
  switch (type) {
    case GCO_DESIGN: case GCO_DITTO: case GCO_EXPRESSION: case GCO_GROUP:
      return;
    default:
      break;
  }
  if (made && !failed) {
    account_written(id);
    return;
  }
  if (first_error.empty()) {
    // The kinds the driver has a writer for (wireframe, surfaces, composite
    // curves, dimensions, faces, open solids) failed without a line of
    // their own; the others no writer takes.
    bool has_writer = false;
    switch (type) {
      case GCO_POINT: case GCO_CONIC: case GCO_STRING: case GCO_PCURVE: case GCO_PSURFACE: case GCO_TCYLINDER:
      case GCO_SREVOLUTION: case GCO_RSURFACE: case GCO_PLANE: case GCO_CYLINDER: case GCO_CONE: case GCO_SPHERE:
      case GCO_TORUS: case GCO_CST: case GCO_COMP_CRV: case GCO_DIMENSION2: case GCO_FACE: case GCO_OPENSOL:
      case GCO_BREPSOL: case GCO_FCETSOL:
        has_writer = true;
        break;
      default:
        break;
    }
    char text[160];
    if (made)
      std::snprintf(text, sizeof text, "its writer failed for gco id %d type %s", id, gco_entity_type_name(type));
    else if (has_writer)
      std::snprintf(text, sizeof text, "its writer made nothing for gco id %d type %s", id, gco_entity_type_name(type));
    else
      std::snprintf(text, sizeof text, "Warn: Unprocessed entity gco id %d type %s", id, gco_entity_type_name(type));
    first_error = text;
  }
  account_not_written(id, first_error.c_str());
}

// A face of a solid written on its own: as a one-face open solid made at
// the end of the block (its short edges taken out, owned by the face's
// solid, erased after writing), or as the face itself when none can be
// made.
void write_face_alone(Catia5_write_context& c, int face, int solid, bool& warned) {
  if (!warned) {
    log_warning("Warn: Found face on failed opensolid will attempt to process faces individually\n"
                "      (This message is only output once)\n");
    warned = true;
  }
  GCO_block_struct* block = c.block;
  const int count = block->num_ents;
  int opensol = 0;
  c.owner_id = solid;
  if (make_single_face_opensol(block, face, &opensol) != 0) {
    c.gco_id = face;
    wr_open_bodies_and_solids_CATIA5(c);
    return;
  }
  delete_short_edges_thin_check(block, opensol, 1e-4);
  c.gco_id = opensol;
  wr_open_bodies_and_solids_CATIA5(c);
  for (int slot = count; slot < block->num_ents; ++slot) free_gco_entity(block->gco_data, slot);
  block->num_ents = count;
}

// Hides the part's reference planes.
void hide_reference_planes(std::FILE* progress, int debug, const CATISpecObject_var& part) {
  CATVar<CATIDescendants> children(part);
  CATListValCATBaseUnknown_var planes;
  if (children) children->GetDirectChildren("RefPlane", planes);
  for (int i = 1; i <= planes.Size(); ++i) wr_show_mode_CATIA5(progress, planes[i].get(), debug, 0);
}

// The saved part opened again, locked, and its one power copy
// instantiated at the destination; the opened document in place of the
// written one.
void instantiate_power_copy(Catia5_part_step& step, const std::string& file, CATDocument*& document) {
  CATDocumentServices::Remove(*document);
  document->Release();
  document = nullptr;
  if (FAILED(CATDocumentServices::Open(CATUnicodeString(file.c_str()), document)) || !document) {
    document = nullptr;
    log_error("Error: Failed to open %s again for its power copy\n", file.c_str());
    return;
  }
  CATLockDocument(*document);
  CATVar<CATIUdfFactory> udf = as<CATIUdfFactory>(document);
  CATListValCATBaseUnknown_var* copies = udf ? udf->GetPowerCopyList() : nullptr;
  if (copies && copies->Size() == 1) {
    CATVar<CATIAlias> alias{(*copies)[1]};
    log_info("Info: Found the Power Copy Set and the name of %s\n", alias ? alias->GetAlias().ConvertToChar() : "");
    CATVar<CATIUdfInstantiate> instantiate{(*copies)[1]};
    if (!instantiate) {
      if (step.progress) std::fputs(" Error in the CATIUdfInstantiate method\n", step.progress);
    } else {
      instantiate->SetDestinationPath(step.destination);
      instantiate->UseIdenticalName(TRUE_CAA);
      instantiate->Instantiate(step.destination);
      instantiate->EndInstantiate();
    }
  } else {
    log_info("Should contain a feature set\n");
  }
  delete copies;
}

// The part step's CGR output: the block as a CGR file (an existing one
// reused under VX_CATIA5_UNIQUE_CGR), reported, and opened as a document.
CATDocument* cgr_part_output(Catia5_part_step& step) {
  const std::string name = part_cgr_file_name(step.output_name);
  GCO_block_struct* block = step.block ? *step.block : nullptr;
  int status = 1;
  if (!std::getenv("VX_CATIA5_UNIQUE_CGR") || !os_file_exists(name.c_str()))
    status = write_cgr_file(step.progress, *step.options, name.c_str(), block);
  print_file_status("CATIA5 ", step.release ? step.release : "", name.c_str(), 1, status);
  if (status == 1) {
    CATDocument* document = nullptr;
    if (SUCCEEDED(CATDocumentServices::OpenDocument(CATUnicodeString(name.c_str()), document)) && document) {
      if (step.cgr_names) step.cgr_names->Append(CATUnicodeString(name.c_str()));
      return document;
    }
    log_screen("Error: Failed to open CGR file %s\n", name.c_str());
    log_error("Error: Failed to open CGR file %s\n", name.c_str());
  } else if (block && block->num_ents == 1 && block->gco_data && block->gco_data[0].header &&
             block->gco_data[0].header->entity_type == GCO_DETAIL) {
    log_screen("Warn: Didn't create empty CGR file %s\n", name.c_str());
    log_warning("Warn: Didn't create empty CGR file %s\n", name.c_str());
    return nullptr;
  } else {
    log_screen("Error: Failed to create CGR file %s\n", name.c_str());
    log_error("Error: Failed to create CGR file %s\n", name.c_str());
  }
  if (step.errors) ++*step.errors;
  return nullptr;
}

}  // namespace

HRESULT wr_assemble_face_bodies(CATGeoFactory* factory, CATIDatumFactory* datums, std::vector<CATBody*>& bodies) {
  auto* configuration = new CATSoftwareConfiguration;
  CATTopData data(configuration);
  CATTopAssemble* assemble = factory && datums ? CATCreateTopAssemble(factory, &data, bodies) : nullptr;
  HRESULT rc = assemble ? assemble->Run() : E_INVALIDARG;
  CATISpecObject_var datum;
  if (SUCCEEDED(rc))
    rc = assemble->GetResult() ? datums->InstanciateDatum(assemble->GetResult(), "GSMSurface", datum) : E_FAIL;
  if (FAILED(rc))
    log_error("Error: Failed to assemble the %d face bodies of the part\n", static_cast<int>(bodies.size()));
  delete assemble;
  configuration->Release();
  bodies.clear();
  return rc;
}

CATDocument* wr_3dxml_and_cgr_output(Catia5_part_step& step) {
  catia5_write_args& options = *step.options;
  const std::string type = step.document_type ? step.document_type : catia5_output_type(options);
  const char* part_number = options.get_write_arg_char(arg_part_number);
  const std::string part_name =
      step.part_name ? step.part_name : part_number ? part_number : output_base_name(step.output_name);
  if (options.get_write_arg(arg_create_cgr)) return cgr_part_output(step);
  const std::string file = part_file_name(step.output_name, type, step.part_name);
  GCO_block_struct* block = step.block ? *step.block : nullptr;
  int mode = options.get_write_arg(arg_part_mode);
  CATDocument* document = nullptr;
  bool opened = false;
  if (mode != 1) {
    if (SUCCEEDED(CATDocumentServices::Open(CATUnicodeString(file.c_str()), document)) && document) {
      opened = true;
    } else {
      document = nullptr;
      if (mode == 0 && readable(file))
        log_warning("Warn: part %s\n      exists but can't be opened check for this release of CATIA\n", file.c_str());
      mode = 1;
    }
  }
  if (opened) {
    timing(options, step.progress, "AFTER OPEN");
    if (step.power_copy) CATLockDocument(*document);
    CATVar<CATIPrtContainer> container = as<CATIPrtContainer>(document);
    CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var();
    if (part && mode == -2) {
      // The part is updated from the update file and saved; nothing of the
      // block is written into it.
      const char* update_file = options.get_write_arg_char(arg_update_file);
      if (update_file && *update_file) {
        int knot_status = 0, failed = 0;
        save_document_CATIA5(step.progress, options, document, part.get(), nullptr, file.c_str(), type.c_str(),
                             step.release ? step.release : "", update_file, block, &knot_status, &failed);
        if (failed != 0) {
          if (step.errors) *step.errors += failed;
          catia5_write_run.write_failed = 1;
        }
      }
      return document;
    }
    if (part && mode == -1 && !step.power_copy) empty_part(options, part);
  }
  const bool model_reference = step.reference_type && type == step.reference_type && type == "model";
  if (!opened && !model_reference &&
      (options.get_write_arg(arg_create_empty_catpart) || (block && block->num_ents > 1))) {
    if (FAILED(CATDocumentServices::New(type == "CATShape" ? "Shape" : "Part", document))) document = nullptr;
    timing(options, step.progress, "AFTER NEW");
  }
  if (opened && mode == 0) {
    log_info("Info: Using existing part %s\n", file.c_str());
    log_screen("\n  Using existing part %s\n", file.c_str());
  } else if (document) {
    const int result = wr_part_CATIA5(step, document, part_name.c_str(), file, type);
    if ((result != 1 || (step.errors && *step.errors != 0)) && !catia5_write_run.write_failed) {
      catia5_write_run.write_failed = 1;
      if (step.errors) *step.errors = 1;
    }
    if (step.power_copy && document) instantiate_power_copy(step, file, document);
  } else if (!options.get_write_arg(arg_create_empty_catpart)) {
    log_screen("Ignoring empty CATPart %s\n", file.c_str());
    log_info("Info: Ignoring empty CATPart %s\n", file.c_str());
  } else {
    report_catia_error(step.progress, E_FAIL, 0);
    log_screen("Error: Can not open the CATIA5 document\n");
    log_error("Error: can not open the document\n");
  }
  return document;
}

int wr_part_CATIA5(Catia5_part_step& step, CATDocument*& document, const char* part_name,
                   const std::string& file_name, const std::string& output_type) {
  catia5_write_args& options = *step.options;
  std::FILE* progress = step.progress;
  int errors_here = 0;
  // "Error: The document <what>" on the screen, "Error: the document
  // <what>" on the error channel; the part is not written.
  auto fail = [&](const char* what) {
    log_screen("Error: The document %s\n", what);
    log_error("Error: the document %s\n", what);
    if (step.errors) ++*step.errors;
    return 0;
  };
  CATVar<CATInit> init = as<CATInit>(document);
  if (!init)
    return fail("doesn't implement CATInit");
  timing(options, progress, "AFTER INIT");
  CATBaseUnknown* root = init->GetRootContainer("CATIPrtContainer");
  CATVar<CATIPrtContainer> container = as<CATIPrtContainer>(root);
  if (root) root->Release();
  if (!container)
    return fail("has no part container");
  timing(options, progress, "AFTER PRDCONT");
  // The user feature the written features go to under a power copy.
  CATISpecObject_var user_feature;
  std::string user_feature_error;
  if (step.power_copy) {
    CATVar<CATIUdfFactory> udf = as<CATIUdfFactory>(document);
    const HRESULT found =
        udf ? udf->GetUserFeature(CATUnicodeString("CAAUserFeatureSample"), user_feature) : E_NOINTERFACE;
    if (FAILED(found) || !user_feature) {
      CATError* error = CATError::CATGetLastError(found);
      user_feature_error = error ? error_message(error) : "no user feature CAAUserFeatureSample";
    }
  }
  CATVar<CATIGSMFactory> gsm = as<CATIGSMFactory>(document);
  timing(options, progress, "AFTER CATIGSMFactory");
  CATVar<CATIDatumFactory> datums = as<CATIDatumFactory>(document);
  CATISpecObject_var part_object = container->GetPart();
  CATVar<CATIPrtPart> part(part_object);
  CATIProduct_var product;
  if (CATVar<CATIDocRoots> roots_of = as<CATIDocRoots>(document)) {
    if (CATListValCATBaseUnknown_var* roots = roots_of->GiveDocRoots()) {
      if (roots->Size() > 0) product = CATIProduct_var((*roots)[1]);
      delete roots;
    }
  }
  CATVar<CATIMechanicalRootFactory> roots = as<CATIMechanicalRootFactory>(document);
  timing(options, progress, "AFTER CATIMechanicalRootFactory_var");
  if (!part || !gsm || !datums || !roots)
    return fail("is not a part");

  GCO_block_struct* block = step.block ? *step.block : nullptr;
  Catia5_write_context c;
  c.progress = progress;
  c.options = &options;
  c.block = block;
  c.pass_through[0] = step.writer_values[0];
  c.pass_through[1] = step.writer_values[1];
  c.document = document;
  c.part = part.get();
  c.part_container = container.get();
  c.datum_factory = datums.get();
  c.part_object = part_object.get();
  c.gsm_factory = gsm.get();
  c.root_factory = roots.get();
  c.root_product = product.get();
  c.open_solids = step.open_solids;
  c.solids = step.solids;
  c.detail_parts = macro_detail_parts(step, block);
  std::vector<CATBody*> bodies;
  c.body_list = &bodies;
  c.attribute_filter = default_parameter_filter();
  if (options.get_write_arg(write_slot::parameters)) {
    CATListValCATUnicodeString filter;
    read_parameter_filter_list(options.get_write_arg_char(write_slot::parameter_filter), filter);
    for (int i = 1; i <= filter.Size(); ++i) c.attribute_filter.push_back(filter[i].ConvertToChar());
    if (block)
      wr_relations_and_parameters_CATIA5(progress, options, c.attribute_filter, 0, block, container.get(),
                                         part_object.get());
  }
  c.geometry_factory = CATGeoFactory_var(container->GetGeometricContainer());
  timing(options, progress, "AFTER CATGeoFactory_var");
  if (options.get_write_arg(arg_print_info) && c.geometry_factory) log_factory(c.geometry_factory.get());
  if (c.geometry_factory) set_model_size(options, c.geometry_factory.get());

  // The material the DESIGN or DETAIL names, on the part.
  const int first_type = block && block->gco_data && block->num_ents > 0 && block->gco_data[0].header
                             ? block->gco_data[0].header->entity_type
                             : 0;
  if (first_type == GCO_DESIGN || first_type == GCO_DETAIL)
    apply_material_CATIA5(progress, options, block, 0, part.get(), nullptr);
  const char* open_body_name = environment_name("VX_CATIA5_OPENBODIES", "VX_CATIAV5_OPENBODIES", "OpenBodies");
  const char* wire_set_name = environment_name("VX_CATIA5_WIRESET", "VX_CATIAV5_WIRESET", "WireBodies");
  (void)open_body_name;  // the entity driver names the open body it makes from the same variables
  const int debug = options.get_write_arg(arg_debug);
  const bool wire_sets = options.get_write_arg(write_slot::group_wire) != 0;
  int result = 1, written = 0;
  timing(options, progress, "BEFORE LOOP");
  const int count = block ? block->num_ents : 0;
  const int from = std::max(0, options.get_write_arg(arg_from));
  const int to = options.get_write_arg(arg_to);
  const int end = to < 0 || to < from || to >= count ? count : to + 1;
  timing(options, progress, "BEFORE Loop");
  const bool down = block && block->read_leg == 0;
  const bool failed_faces = options.get_write_arg(arg_failed_faces) != 0;
  bool warned_faces = false;
  int member_refusals = 0;  // members of the group just written named not written
  // A copy of a detail's members is accounted on the members it copies.
  const auto account_of = [&](int id) {
    if (step.account_ids) return id < static_cast<int>(step.account_ids->size()) ? (*step.account_ids)[id] : -1;
    return account_is_open() && !account_of_slots(block->gco_data) ? -1 : id;
  };
  // The members of groups are written by their groups, once, into the
  // groups' sets; the group writer takes each one's account entry.
  const std::vector<char> carried = group_carried_slots(options, block);
  std::vector<char> group_written(carried.size(), 0);
  c.group_written = &group_written;
  c.account_member = [&](int id, int type, bool made, bool failed, const std::string& first_error) {
    if (const int account_id = account_of(id); account_id >= 0) {
      account_entity_outcome(c, account_id, type, made, failed, first_error);
      if (!failed && account_slot_not_written(account_id)) ++member_refusals;
    }
  };
  for (int k = 0; k < end - from; ++k) {
    const int id = down ? end - 1 - k : from + k;
    if (id < 0 || !block->gco_data || block->gco_data[id].he_id < 0) continue;
    if (carried[id]) continue;
    // A face of a failed solid is written under failed_faces whatever its usage.
    const int solid = solid_of_face(block, id);
    const bool of_failed = failed_faces && solid != 0 && block->gco_data[solid].he_id < 0;
    if (!of_failed && !walk_writes_slot(options, block, id)) continue;
    const int type = gco_slot_type(block, id);
    if (type == GCO_DETAIL && step.placed_details &&
        std::find(step.placed_details->begin(), step.placed_details->end(), id) != step.placed_details->end()) {
      // Its members are written in the parts of the dittos placing it.
      ++written;
      if (const int account_id = account_of(id); account_id >= 0) account_written(account_id);
      continue;
    }
    if (!c.open_body && needs_open_body(type)) c.open_body = make_open_body(c);
    if (wire_sets && !c.wire_body) c.wire_body = new_set(roots.get(), part.get(), wire_set_name);
    c.gco_id = c.owner_id = id;
    c.depth = 0;
    c.error_flag = 0;
    const int made_before = c.created_count;
    begin_error_capture();
    if (solid != 0)
      write_face_alone(c, id, solid, warned_faces);
    else
      wr_open_bodies_and_solids_CATIA5(c);
    const std::string first_error = end_error_capture();
    ++written;
    // The entity in the run's account: an entity its writer did not make
    // (failed, refused or passed over) is named and fails the part, so
    // that the part is reported incomplete and the run ends so.
    const int account_id = account_of(id);
    const bool failed = c.error_flag != 0 || c.error_count != 0 || member_refusals != 0;
    member_refusals = 0;
    if (account_id >= 0) account_entity_outcome(c, account_id, type, c.created_count > made_before, failed, first_error);
    if (failed || (account_id >= 0 && account_slot_not_written(account_id))) {
      ++errors_here;
      result = 0;
    }
    c.error_count = 0;
  }
  if (options.get_write_arg(write_slot::assemble) == 1 && options.get_write_arg(write_slot::faces) && !bodies.empty())
    wr_assemble_face_bodies(c.geometry_factory.get(), datums.get(), bodies);
  timing(options, progress, "AFTER Loop");
  // The views of the part's annotation sets, its own and any it had, hidden.
  hide_part_annotation_views_CATIA5(progress, options, part_object.get());
  timing(options, progress, "AFTER LOOP");
  if (product) {
    if (part_name) product->SetPartNumber(CATUnicodeString(part_name));
    ATTRIBUTES* attributes = step.detail_attributes;
    if (!attributes && block && block->gco_data && block->num_ents > 0) attributes = block->gco_data[0].attributes;
    wr_part_properties_CATIA5(progress, options, document, product.get(), step.property_texts, 0, attributes);
  }

  // An update that fails without raising its error fails the part too.
  if (const std::string update_error = update_part_CATIA5(part_object.get()); !update_error.empty()) {
    log_error("Error: While updating : %s\n", update_error.c_str());
    result = 0;
    ++errors_here;
    catia5_write_run.write_failed = 1;
  }
  const char* update_file = options.get_write_arg_char(arg_update_file);
  if (update_file && *update_file) write_update_info_file(update_file, block);
  if (options.get_write_arg(arg_blank_planes)) hide_reference_planes(progress, debug, part_object);
  // The layer's parts hold no user feature to take the written features.
  if (step.power_copy && !user_feature_error.empty()) log_error("Error: %s\n", user_feature_error.c_str());

  if (block && (options.get_write_arg(arg_large_memory_model) || block->num_ents > 300000)) {
    timing(options, progress, "BEFORE FREE");
    log_info("Info: Freeing memory\n");
    free_gco_block(block);
    *step.block = nullptr;
  }
  timing(options, progress, "BEFORE SAVE");
  try {
    CATXHContext frame;
    const HRESULT saved = CATDocumentServices::SaveAs(*document, CATUnicodeString(file_name.c_str()),
                                                      output_type.c_str());
    if (FAILED(saved)) {
      log_error("Error: %d Failed saving %s %s\n", static_cast<int>(saved), output_type.c_str(), file_name.c_str());
      // A part that was not saved is a write error, whatever the session
      // says about it.
      ++errors_here;
      catia5_write_run.write_failed = 1;
      // A file that could not be written holds none of the part's data.
      if (saved == E_OUTOFMEMORY || saved == E_FAIL || saved == CAA_E_WRITE) {
        log_screen("\n");
        result = 3;
      } else {
        result = 0;
      }
    }
  } catch (CATError* error) {
    log_error("Error: While saving CATPart %s: %s\n", file_name.c_str(), error_message(error).c_str());
    ++errors_here;
    catia5_write_run.write_failed = 1;
    result = 3;
  }
  if (result != 3 && (written == 0 || (!step.part_name && step.solids &&
                                       step.solids->count_successful() != step.solids->count())))
    result = 0;
  timing(options, progress, "AFTER SAVE");
  if (options.get_write_arg(arg_create_empty_file) && result == 0 && count <= 1) {
    result = 1;
    run_read_error_flag = 0;
  }
  print_file_status("CATIA5 ", step.release ? step.release : "", file_name.c_str(), 1, result);
  if (step.file_counter) ++*step.file_counter;
  if (step.errors) *step.errors += errors_here;
  if (result == 1 && output_type != "CATPart" && output_type != "3dxml") {
    CATDocument* reopened = nullptr;
    if (FAILED(CATDocumentServices::OpenDocument(CATUnicodeString(file_name.c_str()), reopened)) || !reopened) {
      log_screen("Error: Failed to part file %s\n", file_name.c_str());
      log_error("Error: Failed to part file %s\n", file_name.c_str());
    } else if (reopened != document) {
      if (output_type != "cgr") CATDocumentServices::Remove(*document);
      document->Release();
      document = reopened;
    } else {
      reopened->Release();
    }
  }
  return result;
}
