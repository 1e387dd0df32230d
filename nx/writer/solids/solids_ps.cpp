#include "nx/writer/solids/solids_ps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

#include "frame/sequence/run_sequence.h"
#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/solid_copies.h"
#include "nx/writer/solids/body_identities.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/geometry/surface_check.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/valprops.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "frame/reports/entity_account.h"
#include "platform/os/os_env.h"
#include "platform/os/os_file.h"
#include "platform/os/os_output.h"
#include "platform/os/os_served.h"
#include "platform/os/os_spawn.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "runtime/core/child_wait.h"
#include "runtime/core/progress.h"
#include "runtime/core/recovery.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"

std::vector<tag_t> last_imported_bodies;

namespace {

constexpr int DENSITY_ATTRIBUTE = 80002;

bool exists(const std::string& path) { return !path.empty() && ::access(path.c_str(), F_OK) == 0; }
bool is_folder(const std::string& path) {
  Os_file_info info{};
  return os_file_info(path.c_str(), &info) == 0 && info.is_directory;
}

void remove_file(const std::string& path) {
  if (!path.empty()) std::remove(path.c_str());
}

// The folder of the running program, or empty.
std::string program_folder() {
  char self[PATH_MAX + 1] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, PATH_MAX);
  if (n <= 0) return "";
  std::string path(self, static_cast<std::size_t>(n));
  const auto at = path.find_last_of('/');
  if (at == std::string::npos) return "";
  path.resize(at);
  return path.empty() ? "/" : path;
}

std::string joined(const std::string& folder, const char* name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string number_text(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
std::string int_text(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

// Split file n of a transmit base (processed: "_ge" before the suffix).
std::string split_name(const std::string& base, int n, bool processed) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, processed ? "-%2.2d_ge.xmt_txt" : "-%2.2d.xmt_txt", n);
  std::string name = base;
  name += suffix;
  return name;
}
std::string transmit_name(const std::string& base, bool processed) {
  std::string name = base;
  name += processed ? "_ge.xmt_txt" : ".xmt_txt";
  return name;
}

// The transmit files of a base as the child left them: the whole file, or
// every split file from -01 on.
std::vector<std::string> transmit_files(const std::string& base, bool processed) {
  std::vector<std::string> files;
  const std::string whole = transmit_name(base, processed);
  if (exists(whole)) {
    files.push_back(whole);
    return files;
  }
  for (int n = 1; n < 100; ++n) {
    const std::string part = split_name(base, n, processed);
    if (!exists(part)) break;
    files.push_back(part);
  }
  return files;
}

void delete_transmit_files(const std::string& base) {
  for (const bool processed : {false, true})
    for (const std::string& f : transmit_files(base, processed)) {
      remove_file(f);
      if (!processed) remove_file(kernel_check_receipt_name(f));
    }
  remove_file(kernel_check_receipt_name(transmit_name(base, false)));
}

// The name of this write for the receipts of the child's check: random,
// new for each write (end_solid_children forgets it).
std::string receipt_run;
const std::string& check_receipt_run() {
  if (receipt_run.empty()) {
    std::random_device random;
    char text[40];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", random(), random(), random(), random());
    receipt_run = text;
  }
  return receipt_run;
}

// A new unique base in VXC_TEMP_DIR: the reserved file's name.  The GCO
// to Parasolid program lower-cases the last part of the names it writes,
// so a name whose last part is not all lower case is passed over.
std::string make_temp_base() {
  const char* dir = os_getenv("VXC_TEMP_DIR");
  std::string folder = dir && dir[0] ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name;
    std::FILE* f = os_create_lower_temp_file(folder, "vxcug", &name);
    if (!f) {
      // The solids' files cannot be made there: the folder and the
      // system's reason, on the screen once for the folder.
      const char* reason = std::strerror(errno);
      static std::string reported;
      if (reported != folder) log_screen("Error - temporary file %svxcugXXXXXX not made: %s\n", folder.c_str(), reason);
      reported = folder;
      log_error("ERROR : temporary file %svxcugXXXXXX not made: %s\n", folder.c_str(), reason);
      return "";
    }
    std::fclose(f);
    bool lower = true;
    for (std::size_t i = folder.size(); i < name.size(); ++i)
      if (std::isupper(static_cast<unsigned char>(name[i]))) lower = false;
    if (lower) return name;
    std::remove(name.c_str());
  }
  return "";
}

// The temporary .gco file of the child, in the binary form (the ASCII one
// for a block of more slots than a binary file can mark): written whole
// and renamed onto its name as every output, but not synced (the write leg
// removes it once the child is done).
int put_temporary_gco(const std::string& gco, HEntity_definition* slots, int count) {
  os_output_mark_scratch(gco.c_str());
  const int form = count > GCO_BINARY_MAX_SLOTS ? GCO_FORM_ASCII : GCO_FORM_BINARY;
  const int written = put_gco(gco.c_str(), form, slots, count);
  os_output_unmark_scratch(gco.c_str());
  return written;
}

// Starts the child with the mark of its transmit file as a temporary of
// this run (VXC_PS_SCRATCH_OUTPUT, in its environment only): it writes the
// file whole without a sync.  The solid's outcome is this run's to count:
// the child's account stays off the screen.
int start_gcoxt_child(const std::vector<std::string>& argv, int* child) {
  const char* held = os_getenv("VXC_PS_SCRATCH_OUTPUT");
  const std::string before = held ? held : "";
  const char* held_run = os_getenv("VXC_PS_CHECK_RECEIPT");
  const std::string before_run = held_run ? held_run : "";
  os_setenv("VXC_PS_SCRATCH_OUTPUT", "1");
  os_setenv("VXC_PS_CHECK_RECEIPT", check_receipt_run().c_str());
  const Account_by_parent by_parent;
  const int started = os_spawn_start_served(argv, child);
  os_setenv("VXC_PS_SCRATCH_OUTPUT", held ? before.c_str() : nullptr);
  os_setenv("VXC_PS_CHECK_RECEIPT", held_run ? before_run.c_str() : nullptr);
  return started;
}

void remove_base(const std::string& base) {
  if (base.empty()) return;
  std::string gco = base;
  gco += ".gco";
  remove_file(gco);
  delete_transmit_files(base);
  remove_file(base);
}

// The shared base of the non-B-rep solids of the current part.
std::string part_base;

const char* const heal_texts[] = {"Bad loop",
                                  "Dis-joint shell",
                                  "Non-manifold",
                                  "Topology error",
                                  "Unknown body fault",
                                  "Body inside out",
                                  "Self intersecting",
                                  "Degenerate geometry",
                                  "Invalid geometry",
                                  "Face-face inconsistency",
                                  "Uncategorisable face error",
                                  "Vertex not on curve (specify larger tol)",
                                  "Edge reversed",
                                  "Vertex not on surface (specify larger tol)",
                                  "Edge not on surface (specify larger tol)",
                                  "Loop inconsistent",
                                  "not G1 continuous"};
const char* heal_text(int code) { return code >= 209 && code <= 225 ? heal_texts[code - 209] : ""; }

void report_consistency(tag_t body, const char* heading) {
  int n = 0;
  int* states = nullptr;
  tag_t* tags = nullptr;
  if (report_uf_error("UF_BREP_ask_body_consistency", UF_MODL_ask_body_consistency(body, &n, &states, &tags)) != 0)
    return;
  if (n > 0) log_debug(own_text, heading);
  for (int k = 0; k < n; ++k) {
    int type = 0, subtype = 0;
    if (tags && tags[k] != NULL_TAG) UF_OBJ_ask_type_and_subtype(tags[k], &type, &subtype);
    char text[96];
    std::snprintf(text, sizeof text, "  Tag %d, type %d, stype %d", tags ? static_cast<int>(tags[k]) : 0, type,
                  subtype);
    if (run_settings.debug_level != 0) report_uf_error(text, states[k]);
  }
  if (states) UF_free(states);
  if (tags) UF_free(tags);
}

void heal_body(tag_t body) {
  report_consistency(body, "INFO : consistency issues BEFORE healing\n");
  int n = 0;
  UF_BREP_state_t* states = nullptr;
  const double tolerance = run_settings.nx_writer.heal_ug_tol / run_settings.scale;
  if (report_uf_error("UF_BREP_heal_body", UF_BREP_heal_body(body, 4, tolerance, &n, &states)) == 0) {
    log_info("INFO : UF_BREP_heal_body returns %d problem states\n", n);
    for (int k = 0; k < n; ++k) {
      log_debug("INFO: state %d code %d (%s) is ", k, states[k].state_code, heal_text(states[k].state_code));
      log_continue(own_text, (states[k].flags & 1) ? "fixed\n" : "NOT fixed\n");
    }
    if (states) UF_free(states);
  }
  report_consistency(body, "INFO : consistency issues AFTER healing\n");
}

int list_status_error(const char* format, const char* kind, int status) {
  log_error(format, kind);
  log_error("ERROR : code %d, %s\n", status, uf_fail_text(status).c_str());
  run_error_flag = 1;
  return status == 0 ? -1 : status;
}

// Imports every transmit file into one body list and treats the bodies.
// With `receipts` (the files as the child wrote them) a body whose text
// the child's receipt beside its file says the child's kernel check found
// sound is not checked again: only a receipt of this write, in a file of
// the user's own, whose digest is that of the very text received (the
// kernel compares them); any other body is checked.
int import_bodies(const std::vector<std::string>& files, bool receipts, const char* kind, int type,
                  HEntity_definition* slots, int count, int gco_id, int colour, bool have_density, double density,
                  const std::string& tag_text, bool has_tag, tag_t& first_body) {
  uf_list_p_t list = nullptr;
  int status = UF_MODL_create_list(&list);
  if (status != 0) return list_status_error("ERROR : in Creating List of bodies for %s solid for UG\n", kind, status);
  for (const std::string& f : files) {
    std::string digest;
    if (receipts && kernel_read_check_receipt(kernel_check_receipt_name(f), check_receipt_run(), &digest))
      kernel_expect_sound_text(digest);
    status = UF_PS_import_data(f.c_str(), list);
    kernel_expect_sound_text("");
    if (status != 0) {
      list_status_error("ERROR : in Importing of %s solid for UG\n", kind, status);
      UF_MODL_delete_list(&list);
      return -1;
    }
  }
  int n = 0;
  status = UF_MODL_ask_list_count(list, &n);
  if (status != 0) {
    list_status_error("ERROR : in Counting bodies in %s solid for UG\n", kind, status);
    UF_MODL_delete_list(&list);
    return -1;
  }
  if (n == 0) {
    log_error("ERROR : No bodies imported for %s solid for UG\n", kind);
    run_error_flag = 1;
    UF_MODL_delete_list(&list);
    return -1;
  }
  std::vector<tag_t> bodies(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    status = UF_MODL_ask_list_item(list, k, &bodies[static_cast<std::size_t>(k)]);
    if (status != 0) {
      list_status_error("ERROR : in Printing bodies in %s solid for UG\n", kind, status);
      UF_MODL_delete_list(&list);
      return -1;
    }
  }
  const bool brep = type == GCO_BREPSOL;
  if (n > 1 && brep && !run_settings.nx_writer.keep_all_bodies) {
    std::vector<Imported_body> data;
    if (analyse_imported_bodies(bodies, data) == 0)
      for (const Imported_body& b : data)
        if (b.keep == 0 && UF_OBJ_delete_object(b.tag) == 0)
          log_info("INFO : Deleted (tiny + superfluous) sheet body (tag %d)\n", static_cast<int>(b.tag));
  }
  const bool identities = run_settings.surf_check || run_settings.non_assoc == 0 || run_settings.nx_writer.write_attrs;
  if (identities && brep) {
    int definition = 0;
    if (find_ps_attrib_def("VXL/HE_ID", definition) == 0) {
      GCO_block_struct block{slots, count, count, -1};
      int first = 0, last = 0;
      face_id_range(&block, gco_id, &first, &last);
      for (tag_t b : bodies) {
        if (!run_settings.nx_writer.keep_all_bodies && UF_OBJ_ask_status(b) != UF_OBJ_ALIVE) continue;
        track_body_faces_edges(b, definition, gco_id, slots, count, first, last);
        if (run_settings.surf_check) surface_check_body(b, slots, count, gco_id);
        if (run_settings.nx_writer.write_attrs) copy_face_edge_attributes(b, slots, count, first, last);
      }
    }
  }
  log_info(own_text, "INFO : The following bodies have been imported to UG:-\n");
  last_imported_bodies.clear();
  std::vector<tag_t> solids;
  int number = -1;
  for (tag_t b : bodies) {
    ++number;
    if (UF_OBJ_ask_status(b) != UF_OBJ_ALIVE) continue;
    if (first_body == NULL_TAG) first_body = b;
    last_imported_bodies.push_back(b);
    if (run_settings.parasolid.nocheck && run_settings.nx_writer.heal_ug) heal_body(b);
    if (colour >= 0) report_uf_error("UF_OBJ_set_color", UF_OBJ_set_color(b, colour));
    if (have_density) {
      const bool inch = std::fabs(run_settings.units - 25.4) <= 0.001;
      const double value = inch ? density : density * 1000;
      const int units = inch ? 1 : 3;
      int st = 0;
      uf6548(&b, &value, &units, &st);
      report_uf_error("uf6548", st);
    }
    name_imported_body(b, number, tag_text, has_tag);
    int body_type = 0;
    status = UF_MODL_ask_body_type(b, &body_type);
    if (status != 0) {
      log_error("ERROR : in getting body type in %s solid for UG\n", kind);
      log_error("ERROR : code %d, %s\n", status, uf_fail_text(status).c_str());
      run_error_flag = 1;
      UF_MODL_delete_list(&list);
      return -1;
    }
    UF_OBJ_disp_props_t props{};
    UF_OBJ_ask_display_properties(b, &props);
    const std::string ident = ask_ug_name(b);
    log_write("INFO : Body %d : Tag %d : Type %s BODY : Ident %s : Colour %d\n", number + 1, static_cast<int>(b),
              body_type == UF_MODL_SOLID_BODY ? "SOLID" : "SHEET", ident.c_str(), props.color);
    if (body_type == UF_MODL_SOLID_BODY) solids.push_back(b);
  }
  if (run_settings.mprops && !solids.empty()) compare_mass_props(slots, count, gco_id, solids);
  status = UF_MODL_delete_list(&list);
  if (status != 0) return list_status_error("ERROR : in Deleting body list in %s solid for UG\n", kind, status);
  return 0;
}

// Runs the user's processor on the transmit files: the processed names
// when it succeeded, else the files as they were.  A run that ends while the
// processor works stops it and runs `on_end` (start_and_wait_for_child).
std::vector<std::string> run_user_processor(const char* processor, const std::string& base, const char* kind,
                                            const std::vector<std::string>& files,
                                            const std::function<void()>& on_end) {
  log_info("INFO : User Supplied ParaSolid Processor is :-%s\n", processor);
  if (files.empty()) {
    const std::string first = split_name(base, 1, false);
    log_error("ERROR : locating split PS file (%s) for pre-processing\n", first.c_str());
    run_error_flag = 1;
    return files;
  }
  const bool split = !exists(transmit_name(base, false));
  std::vector<std::string> processed;
  bool ok = true;
  for (std::size_t k = 0; k < files.size() && ok; ++k) {
    const std::string out = split ? split_name(base, static_cast<int>(k) + 1, true) : transmit_name(base, true);
    const std::vector<std::string> argv = {processor, files[k], out};
    log_info("INFO : Invoking User Supplied Processor with the command : %s %s %s\n", processor, files[k].c_str(),
             out.c_str());
    int code = 0;
    if (start_and_wait_for_child([&](int* child) { return os_spawn_start(argv, child); }, on_end, &code) != 0) {
      log_error("ERROR : User Supplied Processor cannot be invoked - system error\n");
      run_error_flag = 1;
      ok = false;
      break;
    }
    if (code != 0) {
      log_error("ERROR : %d in User Supplied Processor for %s solid \n", code, kind);
      run_error_flag = 1;
      ok = false;
      break;
    }
    processed.push_back(out);
  }
  if (!ok) return files;
  log_info("INFO : User Supplied Processor successfully invoked \n");
  log_info("INFO : User processed ParaSolid file will be imported to UG\n");
  return processed;
}

// The child program's path (logged), empty when no folder gives one.
std::string gcoxt_program(std::string& file_name) {
  char name[32];
  std::snprintf(name, sizeof name, "gcoxt%2d", nx_build.psver / 10);
  file_name = name;
  if (const char* lib = os_getenv("VXC_LOAD_LIB")) {
    const std::string path = joined(lib, name);
    log_info("INFO : Setting GCOXT executable location to : %s (from VXC_LOAD_LIB) \n", path.c_str());
    return path;
  }
  if (const char* inst = os_getenv("VX_INST")) {
    const std::string path = joined(joined(inst, "bin"), name);
    log_info("INFO : Setting GCOXT executable location to : %s (from VX_INST) \n", path.c_str());
    return path;
  }
  const std::string path = joined(program_folder(), name);
  log_warning("WARNING : Neither VXC_LOAD_LIB nor VX_INST is set \n");
  log_warning("WARNING : Setting GCOXT executable location to : %s \n", path.c_str());
  return path;
}

void report_schema_folder() {
  std::string folder;
  if (const char* schema = os_getenv("P_SCHEMA")) {
    folder = schema;
    log_info("INFO : Setting Parasolid schema files location to : %s (from P_SCHEMA) \n", folder.c_str());
  } else if (const char* inst = os_getenv("VX_INST")) {
    folder = joined(inst, "ps_schema");
    log_info("INFO : Setting Parasolid schema files location to : %s (from VX_INST) \n", folder.c_str());
  } else {
    std::string root = program_folder();
    const auto at = root.find_last_of('/');
    if (at != std::string::npos) root.resize(at);
    folder = joined(root, "ps_schema");
    log_warning("WARNING : Neither P_SCHEMA nor VX_INST is set \n");
    log_warning("WARNING : Setting Parasolid schema files location to : %s \n", folder.c_str());
  }
  if (!is_folder(folder)) {
    log_warning("WARNING : PARASOLID schema directory %s not found \n", folder.c_str());
    log_warning("WARNING : The environment variable P_SCHEMA needs setting to a valid Parasolid schema directory\n");
    log_warning("WARNING : This may cause GCO-PS to return error code 530 or 970\n");
  }
}

// A file's text read whole, handed out as lines of at most 255 characters
// (the longer ones come in pieces).
class Pieces {
 public:
  explicit Pieces(std::FILE* in) {
    char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text_.append(chunk, n);
  }
  bool next(std::string& line) {
    std::size_t end = std::min(text_.size(), at_ + 255);
    const std::size_t newline = text_.find('\n', at_);
    if (newline < end) end = newline + 1;
    line.assign(text_, at_, end - at_);
    at_ = end;
    return !line.empty();
  }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

int int_at(const std::string& line, std::size_t column) {
  if (column >= line.size()) return -1;
  int value = -1;
  if (std::sscanf(line.c_str() + column, "%d", &value) != 1) return -1;
  return value;
}

}  // namespace

const char* solid_kind_word(int type) {
  switch (type) {
    case GCO_BREPSOL: return "B-Rep";
    case GCO_FCETSOL: return "Facetted";
    case GCO_PRIMSOL: return "Primitive";
    case GCO_CSGSOL: return "CSG";
    default: return nullptr;
  }
}

const char* ps_exit_code_text(int code) {
  switch (code) {
    case 1: return "Write errors";
    case 3: return "Number of Arguments is not 3";
    case 4: return "No applicable entities found";
    case 17:
    case 529: return "SAVMOD - already_saved error";
    case 18:
    case 530: return "SAVMOD - key_in_use error";
    case 28:
    case 1052: return "SAVMOD - disc_full error";
    case 136:
    case 904: return "SAVMOD - modified_sub_part error";
    case 137:
    case 905: return "SAVMOD - part_not_isolated error";
    case 160:
    case 928: return "SAVMOD - cant_open_file error";
    case 163:
    case 931: return "STOMOD - modeller_not_started error";
    case 202:
    case 970: return "SAVMOD - schema_access_error";
    case 205:
    case 973: return "SAVMOD - file_access_error";
    case 255:
    case -1: return "Vantrel Processing failure";
    default: return "Unidentified error";
  }
}

int report_ps_exit_code(int code) {
  if (code <= 0) return 0;
  return log_error("%s number %d in GCOXT for solid conversion\n", ps_exit_code_text(code), code);
}

int find_ps_attrib_def(const char* name, int& definition) {
  const int length = static_cast<int>(std::strlen(name));
  int found = 0, ifail = 0;
  ENDFNM(&length, name, &found, &ifail);
  if (ifail != 0) {
    log_error("Error %d attempting to get '%s' attribute type tag\n", ifail, name);
    found = 0;
  }
  if (found != 0) {
    log_info("NOTE. '%s' attributes are preserved\n", name);
    definition = found;
    return 0;
  }
  log_warning("Warning - '%s' attributes have NOT been preserved\n", name);
  return -1;
}

std::vector<std::string> gcoxt_argument_tail(int from_to) {
  const Parasolid_settings& p = run_settings.parasolid;
  std::vector<std::string> a;
  a.emplace_back(p.nocheck ? "nocheck" : "check");
  if (p.filefail) a.emplace_back("filefail");
  if (p.csg_prep) {
    a.emplace_back("csg_prep");
    a.push_back(number_text("%f", p.csg_prep_tol > 0 ? p.csg_prep_tol : -1.0));
  }
  if (p.csg_shift != -1 && p.csg_shift != 0) {
    a.emplace_back("csg_shift");
    a.push_back(number_text("%f", p.csg_shift));
  }
  if (p.heal || p.simplify) {
    a.emplace_back("heal");
    const double value = p.heal ? p.heal_tol : p.simplify_tol;
    if (value >= 0) a.push_back(number_text("%f", value));
  }
  if (p.pstolmodel != 0) {
    a.emplace_back("pstolmodel");
    a.push_back(int_text(p.pstolmodel));
  } else {
    a.emplace_back("nopstolmodel");
  }
  if (p.split_brep) a.emplace_back("split_brep");
  a.emplace_back(p.no_brep_prep ? "no_brep_prep" : "brep_prep");
  if (p.create_osol_topol) a.emplace_back("create_osol_topol");
  if (p.sew_increm == 0 || p.sew_increm == 1) {
    a.emplace_back("no_sew_increm");
  } else if (p.sew_increm > 1) {
    a.emplace_back("sew_increm");
    a.push_back(int_text(p.sew_increm));
  }
  if (p.csgfix) a.emplace_back("csgfix");
  if (from_to >= 0) {
    a.emplace_back("from");
    a.push_back(int_text(from_to));
    a.emplace_back("to");
    a.push_back(int_text(from_to));
  }
  a.emplace_back("psver");
  a.push_back(int_text(nx_build.psver));
  if (p.nosew) {
    a.emplace_back("nosew");
  } else {
    a.emplace_back("pssew");
    if (p.pssew_tol > 0) a.push_back(number_text("%f", p.pssew_tol));
  }
  if (p.pssimp) a.emplace_back("pssimp");
  if (p.pstrim) a.emplace_back("pstrim");
  if (!p.mergen) a.emplace_back("nomergen");
  if (run_settings.non_assoc == 0) a.emplace_back("assoc");
  if (run_settings.mprops) a.emplace_back("mprops");
  if (p.create_wire) a.emplace_back("create_wire");
  if (!p.fsol_fix) a.emplace_back("no_fsol_fix");
  if (p.ps_fix_small) a.emplace_back("ps_fix_small");
  if (p.ps_fix_osol) a.emplace_back("ps_fix_osol");
  a.emplace_back(p.fix_degen ? "fix_degen" : "no_fix_degen");
  if (p.face_edge_tol > 0) {
    a.emplace_back("face_edge_tol");
    a.push_back(number_text("%f", p.face_edge_tol));
  } else {
    a.emplace_back("no_face_edge_tol");
  }
  if (progress_switches.xml) a.emplace_back("progress_xml");
  a.emplace_back(p.fix_pdegen ? "fix_pdegen" : "no_fix_pdegen");
  return a;
}

std::string gcoxt_progress_name() {
  if (const char* own = os_getenv("VXC_PROG_FILE")) {
    if (std::strcmp(own, "/dev/null") == 0) return own;
    std::string name = own;
    name += "a6";
    log_info("INFO : Progress file for GCO->PS converter set to %s\n", name.c_str());
    return name;
  }
  // The run's default progress file is a fixed name in the shared
  // temporary folder: a name derived from it could be taken by anyone, so
  // the child then gets a unique one beside the temporary .gco file.
  if (progress_path_fixed) return "";
  std::string name = progress_file_path;
  if (name.size() < 2) return "";
  name.resize(name.size() - 2);
  name += "a6";
  log_info("INFO : Progress file for GCO->PS converter assumed to be %s\n", name.c_str());
  return name;
}

Gcoxt_progress copy_gcoxt_progress(const std::string& path, const char* kind, bool xml) {
  Gcoxt_progress r;
  std::FILE* in = path.empty() ? nullptr : std::fopen(path.c_str(), "r");
  if (!in) {
    log_error("ERROR : opening GCO->PS progress file for %s solid \n", kind);
    run_error_flag = 1;
    return r;
  }
  r.opened = true;
  Pieces pieces(in);
  std::fclose(in);
  std::FILE* out = progress_stream();
  auto copy = [&](const std::string& line) {
    if (out) std::fputs(line.c_str(), out);
  };
  int state = 0;  // 0 before the child's read lines, 1 in them, 2 after
  std::string line;
  while (pieces.next(line)) {
    if (xml && line.find("xml version") != std::string::npos) continue;
    if (state < 2 && line.find("gco id ") != std::string::npos) {
      state = 1;
      ++r.suppressed;
      continue;
    }
    if (state == 1) {
      state = 2;
      if (xml)
        log_info("INFO : %d GCO Read messages have been suppressed \n", r.suppressed);
      else
        log_info("INFO : ........... %d GCO Read messages have been suppressed \n", r.suppressed);
    }
    if (xml) {
      const auto root = line.find("vx_progress");
      const auto close = line.find_last_of('>');
      if (root != std::string::npos && close != std::string::npos && close != 0 &&
          line.find("vx_progress_sub") == std::string::npos) {
        line.resize(close);
        line += "_sub>\n";
      }
      copy(line);
      if (line.find("<Solid_Processing_Summary") != std::string::npos) {
        const std::size_t columns[3] = {53, 54, 50};
        int* fields[3] = {&r.processed, &r.successes, &r.failures};
        for (int k = 0; k < 3 && pieces.next(line); ++k) {
          copy(line);
          *fields[k] = int_at(line, columns[k]);
        }
      }
      continue;
    }
    copy(line);
    if (line.find("ParaSolids file created") != std::string::npos) r.file_created = true;
    if (line.find("Solid Processing Summary") != std::string::npos) {
      for (int k = 0; k < 4 && pieces.next(line); ++k) {
        copy(line);
        if (k == 3) {
          r.processed = int_at(line, 1);
          r.successes = int_at(line, 16);
          r.failures = int_at(line, 35);
        }
      }
      if (r.failures > 0)
        for (int k = 0; k < 4 && pieces.next(line); ++k) {
          copy(line);
          if (k == 3) {
            r.faces_ok = int_at(line, 16);
            r.faces_failed = int_at(line, 35);
          }
        }
    }
  }
  if (out) std::fflush(out);
  return r;
}

namespace {

// Whether the child's progress file stays after its lines were copied:
// "/dev/null", and with VXC_NO_DEL_PS_FILES a file of the run's own.
bool child_progress_kept(const std::string& name, bool own) {
  if (name.empty() || name == "/dev/null") return true;
  return own && os_getenv("VXC_NO_DEL_PS_FILES") != nullptr;
}

}  // namespace

const std::string& shared_solid_base() { return part_base; }

bool solid_tag_name(HEntity_definition* slots, int gco_id, std::string& text) {
  char* t = get_tag_attribute(slots, gco_id);
  if (!t) return false;
  text = t;
  gco_free(t);
  strip_trailing_blanks(text);
  return true;
}

void name_imported_body(tag_t body, int number, const std::string& tag_text, bool has_tag) {
  if (!has_tag) {
    set_ent_name(body);
    return;
  }
  const std::string name = number > 0 ? numbered_ug_name(tag_text, number, 128) : tag_text;
  if (name.empty() || UF_OBJ_set_name(body, name.c_str()) != 0) set_ent_name(body);
}

void start_solid_part() { part_base.clear(); }

void finish_solid_part() {
  if (!part_base.empty() && !os_getenv("VXC_NO_DEL_PS_FILES")) remove_base(part_base);
  part_base.clear();
}

void end_solid_children() {
  os_end_served_programs();
  receipt_run.clear();
}

int write_solid_ps_ug(HEntity_definition* slots, int count, int gco_id, tag_t& first_body) {
  first_body = NULL_TAG;
  last_imported_bodies.clear();
  HEntity_definition& slot = slots[gco_id];
  const int type = slot.header ? gco_dispatch_type(slot.header->entity_type) : -1;
  const char* kind = solid_kind_word(type);
  if (!kind) {
    log_error("ERROR : Invalid Solid type found -- %d\n", type);
    run_error_flag = 1;
    return -1;
  }
  const bool brep = type == GCO_BREPSOL;

  // Colour and density.
  int colour = -1;
  bool have_density = false;
  double density = 0;
  if (brep) {
    int system = -1, value = -1;
    get_solid_face_colour(slots, count, gco_id, system, value);
    if (value != -1) get_ug_colour(system, value, colour);
    int row = 0;
    if (find_attribute_index(slots, gco_id, DENSITY_ATTRIBUTE, &row) == 0) {
      int n = 1;
      double d[1] = {0};
      if (get_attribute_reals(slots, gco_id, row, &n, d) == 0 && n == 1) {
        have_density = true;
        density = d[0];
      }
    }
  } else {
    int system = 0, value = 0;
    if (get_colour_attribute(slots, gco_id, &system, &value) == 0) colour = value;
  }

  // Name.
  std::string tag_text;
  const bool has_tag = solid_tag_name(slots, gco_id, tag_text);

  if (brep && (run_settings.surf_check || run_settings.non_assoc == 0 || run_settings.nx_writer.write_attrs) &&
      nx_write.debug) {
    GCO_block_struct block{slots, count, count, -1};
    int first = 0, last = 0;
    face_id_range(&block, gco_id, &first, &last);
    log_debug("<SURF_CHCK> - gco solid %d ranges (%d - %d)\n", gco_id, first, last);
  }

  // The temporary .gco file.
  std::string base;
  if (brep) {
    GCO_block_struct source{slots, count, count, -1};
    GCO_block_struct copy{nullptr, 0, 0, 0};
    if (copy_brep_block(&source, gco_id, &copy) != 0) {
      log_error("ERROR : in copying of brep solid for UG\n");
      run_error_flag = 1;
      return -1;
    }
    base = make_temp_base();
    std::string gco = base;
    gco += ".gco";
    const int written = base.empty() ? -1 : put_temporary_gco(gco, copy.gco_data, copy.num_ents);
    if (free_gco_block(&copy) != 0) log_error("ERROR : in freeing brep solid block for UG \n");
    if (written != 0) {
      log_error("ERROR : in filing of brep solid for UG in GCO format\n");
      run_error_flag = 1;
      remove_base(base);
      return -1;
    }
  } else if (!part_base.empty()) {
    base = part_base;
  } else {
    base = make_temp_base();
    std::string gco = base;
    gco += ".gco";
    if (base.empty() || put_temporary_gco(gco, slots, count) != 0) {
      log_error("ERROR : in filing of %s solid for UG in GCO format\n", kind);
      run_error_flag = 1;
      remove_base(base);
      return -1;
    }
    part_base = base;
  }
  std::string gco_file = base;
  gco_file += ".gco";
  bool keep_gco = false;
  const bool keep_files = os_getenv("VXC_NO_DEL_PS_FILES") != nullptr;
  std::string child_progress;
  bool own_child_progress = false;
  auto clean_up = [&](int status) {
    if (!keep_files) {
      delete_transmit_files(base);
      if (own_child_progress) remove_file(child_progress);
    }
    if (brep) {
      if (!keep_files && !os_getenv("VXC_RETAIN_GCO") && !keep_gco) {
        if (std::remove(gco_file.c_str()) != 0) {
          log_error("ERROR : in Deleting Temporary GCO file in %s solid for UG\n", kind);
          run_error_flag = 1;
        }
        remove_file(base);
      }
    }
    if (status != 0) run_error_flag = 1;
    return status == 0 ? 0 : -1;
  };

  // The program and the schema folder.
  std::string file_name;
  const std::string program = gcoxt_program(file_name);
  if (!exists(program)) {
    log_screen("ERROR : GCO->PS Converter (%s) not found \n", program.c_str());
    log_error("ERROR : GCO->PS Converter (%s) not found \n", program.c_str());
    log_error("ERROR : The environment variable VXC_LOAD_LIB needs setting to the location \n");
    log_error("ERROR : of the %s executable, for example  /opt/vantrel/bin \n", file_name.c_str());
    return clean_up(-1);
  }
  report_schema_folder();
  child_progress = gcoxt_progress_name();
  // The child's progress file may be no file of the run (its input, its
  // output, its own progress file ...): the child would write over it.
  if (!child_progress.empty() && child_progress != "/dev/null") {
    const std::string top_part = nx_write.top_part_name + ".prt";
    const Os_file_identity progress_identity = os_file_identity(child_progress.c_str());
    const char* role = run_file_role(progress_identity);
    if (!role && !nx_write.top_part_name.empty() &&
        os_same_identity(progress_identity, os_file_identity(top_part.c_str())))
      role = "output file";
    if (!role && os_same_identity(progress_identity, os_file_identity(gco_file.c_str()))) role = "temporary GCO file";
    if (role) {
      log_warning("WARNING : Progress file for GCO->PS converter %s is the %s - a file of its own is used\n",
                  child_progress.c_str(), role);
      child_progress.clear();
    } else if (struct stat there {}; ::lstat(child_progress.c_str(), &there) == 0) {
      // A file of that name is the user's: the child would write over it,
      // and its removal afterwards would take it away.
      log_warning("WARNING : Progress file for GCO->PS converter %s exists already - a file of its own is used\n",
                  child_progress.c_str());
      child_progress.clear();
    }
  }
  if (child_progress.empty()) {
    child_progress = base;
    child_progress += ".a6";
    own_child_progress = true;
  }

  std::vector<std::string> argv = {program, gco_file, base, "progress_file", child_progress};
  for (std::string& a : gcoxt_argument_tail(brep ? -1 : gco_id)) argv.push_back(std::move(a));
  log_info(own_text, "INFO : Invoking GCO->PS converter with the command :");
  if (progress_switches.xml) {
    // Each argument an element of its own.
    for (const std::string& a : argv) log_continue(" %s", a.c_str());
    log_continue("\n");
  } else {
    // The same characters in one write.
    std::string words;
    for (const std::string& a : argv) {
      words += ' ';
      words += a;
    }
    log_continue("%s\n", words.c_str());
  }
  if (progress_stream()) std::fflush(progress_stream());

  int code = 0;
  const int started = start_and_wait_for_child(
      [&](int* child) { return start_gcoxt_child(argv, child); },
      [&] {
        // A run that ends while the child works: the child stopped and
        // waited for, its files and the part's shared ones gone.
        clean_up(-1);
        if (!child_progress_kept(child_progress, own_child_progress)) remove_file(child_progress);
        finish_solid_part();
      },
      &code);
  if (started != 0) {
    log_error("ERROR : GCO->PS converter cannot be invoked - system error\n");
    log_error("ERROR : This is usually caused by lack of processes ");
    log_error("ERROR : - try closing some processes and resubmit job.\n");
    return clean_up(-1);
  }
  if (code > 0) {
    run_error_flag = 1;
    report_ps_exit_code(code);
  }
  const Gcoxt_progress progress =
      std::strcmp(child_progress.c_str(), "/dev/null") == 0 ? Gcoxt_progress{}
                                                            : copy_gcoxt_progress(child_progress, kind, progress_switches.xml);
  // Its lines are in the run's progress file now.
  if (!child_progress_kept(child_progress, own_child_progress)) remove_file(child_progress);

  const bool created = progress.file_created || code == 0 || code == 1;
  if (brep) {
    Brep_solid_result record{0, gco_id, 0, 0, slot.he_id};
    if (!(progress.processed == 1 && progress.successes + progress.failures == 1)) {
      log_warning("WARNING : Solid Summary not obtained from GCO-PS conversion\n");
      log_warning("WARNING : No of BSolids = %d No of successes = %d No failed %d \n", progress.processed,
                  progress.successes, progress.failures);
      if (os_getenv("DEBUG_FIX_SOLID")) keep_gco = true;
    }
    if (progress.failures == 0 && created) record.success = 1;
    record.faces_ok = progress.faces_ok;
    record.faces_failed = progress.faces_failed;
    add_brep_solid_result(record);
  }
  if (!created) return clean_up(code == 0 ? -1 : code);

  std::vector<std::string> files = transmit_files(base, false);
  const char* processor = os_getenv("VXC_GE_PROC");
  if (processor) files = run_user_processor(processor, base, kind, files, [&] {
      clean_up(-1);
      finish_solid_part();
    });
  if (files.empty()) {
    const std::string first = split_name(base, 1, false);
    log_error("ERROR : locating split PS file (%s) to import into UG\n", first.c_str());
    return clean_up(-1);
  }
  if (files.front().find("-01") != std::string::npos)
    for (const std::string& f : files) log_info("INFO : ParaSolid split file (%s) will be imported to UG\n", f.c_str());
  const int imported = import_bodies(files, !processor, kind, type, slots, count, gco_id, colour, have_density, density, tag_text,
                                     has_tag, first_body);
  return clean_up(imported);
}
