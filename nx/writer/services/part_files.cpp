#include "nx/writer/services/part_files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_file.h"
#include "platform/os/os_output.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_output.h"
#include "runtime/core/run_state.h"

namespace {

// The part files staged by open_top_part and not yet settled.
std::vector<std::string> staged_parts;
int settled_parts = 0;
// Every part file open_top_part made in this leg: a later part of the leg
// never replaces one (a drawing part "<top>_<id>" that a sub-part's name
// took already, two details of names that give one file).  The files are
// kept by name and by what they are on the disk, so that a new part is
// looked up once rather than compared with each earlier one (which made a
// leg of many sub-parts quadratic).  What a plain name (no link, the only
// name of its file) is on the disk changes only when its part is settled
// or dropped, and it is looked up again then.  A link, or one of several
// names of a file, may reach another file without its own changing: such
// a made name is compared afresh each time, and so is such a new name
// with every made one.
struct Parts_of_leg {
  std::vector<std::string> names;                       // made names, in order
  std::unordered_map<std::string, std::string> key_of;  // made name -> its file's key ("" when compared afresh)
  std::unordered_map<std::string, int> files;           // file key -> plain made names that have it
  std::vector<std::string> linked;                      // made names compared afresh
};
Parts_of_leg parts_of_leg;

// Takes in, or looks up again, what the made name is on the disk.
void note_part_of_leg(const std::string& file) {
  Parts_of_leg& x = parts_of_leg;
  const auto at = x.key_of.find(file);
  if (at == x.key_of.end()) {
    x.names.push_back(file);
  } else if (!at->second.empty()) {
    const auto it = x.files.find(at->second);
    if (it != x.files.end() && --it->second == 0) x.files.erase(it);
  } else {
    x.linked.erase(std::remove(x.linked.begin(), x.linked.end(), file), x.linked.end());
  }
  std::string& key = x.key_of[file];
  key.clear();
  if (os_file_has_other_names(file.c_str())) {
    x.linked.push_back(file);
    return;
  }
  key = os_identity_key(os_file_identity(file.c_str()));
  if (key.empty())
    x.linked.push_back(file);
  else
    ++x.files[key];
}

bool part_of_leg(const std::string& file) {
  const Parts_of_leg& x = parts_of_leg;
  if (x.key_of.count(file)) return true;
  auto same = [&](const std::string& made) { return os_same_file(made.c_str(), file.c_str()) != 0; };
  if (os_file_has_other_names(file.c_str())) return std::any_of(x.names.begin(), x.names.end(), same);
  const std::string key = os_identity_key(os_file_identity(file.c_str()));
  if (!key.empty() && x.files.count(key)) return true;
  return std::any_of(x.linked.begin(), x.linked.end(), same);
}

bool ends_in_prt(const std::string& name) {
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".prt") == 0;
}

bool accessible(const std::string& file) { return ::access(file.c_str(), R_OK) == 0; }

// The seed part file named for the part, or empty.
std::string seed_name(int part_kind, bool has_assembly) {
  const Nx_writer_settings& w = run_settings.nx_writer;
  std::string seed;
  if (has_assembly && !w.seed_assy.empty())
    seed = w.seed_assy;
  else if (!has_assembly && !w.seed_part.empty())
    seed = w.seed_part;
  else if (part_kind == NX_PART_MASTER && os_getenv("VX_MASTER_SEED_PART"))
    seed = os_getenv("VX_MASTER_SEED_PART");
  else if (part_kind == NX_PART_DRAWING && os_getenv("VX_DRAWING_SEED_PART"))
    seed = os_getenv("VX_DRAWING_SEED_PART");
  if (!seed.empty() && nx_write.debug) log_info("<INFO> - Seed part '%s' specified\n", seed.c_str());
  return seed;
}

// The seed file to open: the name with ".prt", else under the seed folder.
std::string seed_file(std::string seed) {
  if (!ends_in_prt(seed)) seed += ".prt";
  if (accessible(seed)) return seed;
  const char* dir = os_getenv("QZD_UGII_SEED_PART");
  if (!dir) dir = os_getenv("VXL_UGII_SEED_DIR");
  if (dir) {
    std::string joined = dir;
    joined += "/";
    joined += seed;
    const bool ok = accessible(joined);
    if (nx_write.debug) log_info("<INFO> - Seed part '%s', access = %d\n", joined.c_str(), ok ? 0 : -1);
    if (ok) return joined;
  }
  return "";
}

void nx_message_line(int status, bool screen) {
  const std::string text = uf_fail_text(status);
  if (screen) log_screen("%s\n", text.c_str());
  log_error("ERROR : %s\n", text.c_str());
}

// The seed opened and saved as the part: 1 when it became the part, 0 when
// it is ignored, -1 when the save failed.
int start_from_seed(const std::string& seed, const char* given_name, int units_code, tag_t& part) {
  UF_PART_load_status_t load{};
  tag_t seed_tag = NULL_TAG;
  int status = UF_PART_open(seed.c_str(), &seed_tag, &load);
  UF_PART_free_load_status(&load);
  if (status != 0) {
    log_error("Error - can't open seed part '%s'\n", seed.c_str());
    log_error("ERROR : %s\n", uf_fail_text(status).c_str());
    log_error("ERROR : Seed part ignored\n");
    return 0;
  }
  int count = 0;
  UF_ATTR_part_attr_t* attrs = nullptr;
  report_uf_error("UF_ATTR_ask_part_attrs", UF_ATTR_ask_part_attrs(seed_tag, &count, &attrs));
  UF_free(attrs);
  int seed_units = 0;
  UF_PART_ask_units(seed_tag, &seed_units);
  if (nx_write.debug) log_info("<INFO> - Seed part units = %d, units = %d\n", seed_units, units_code);
  if (seed_units != units_code) {
    log_error("ERROR : Units mis-match between seed part '%s' and expected\n", seed.c_str());
    log_error("ERROR : Seed part ignored\n");
    status = UF_PART_close(seed_tag, 1, 1);
    if (status != 0) {
      log_error("ERROR : Error %d in closing seed part '%s' \n", status, seed.c_str());
      log_error("ERROR : %s\n", uf_fail_text(status).c_str());
    }
    return 0;
  }
  for (tag_t inst = UF_ASSEM_cycle_inst_of_part(seed_tag, NULL_TAG); inst != NULL_TAG;) {
    const tag_t next = UF_ASSEM_cycle_inst_of_part(seed_tag, inst);
    UF_ASSEM_remove_instance(inst);
    inst = next;
  }
  status = UF_PART_save_as(given_name);
  if (status != 0) {
    log_screen("Error in saving seed part '%s' as '%s' - return code %d\n", seed.c_str(), given_name, status);
    nx_message_line(status, true);
    UF_PART_close(seed_tag, 1, 1);
    return -1;
  }
  log_write("<INFO> - seed part '%s' successfully saved as '%s'\n", seed.c_str(), given_name);
  int colour = 0, font = 0, width = 0;
  report_uf_error("UF_OBJ_ask_def_cre_settings", UF_OBJ_ask_def_cre_settings(&colour, &font, &width));
  if (nx_write.debug) {
    log_info("<INFO> - Seed part default obj create settings :\n");
    log_info("<INFO> -      Colour = %d\n", colour);
    log_info("<INFO> -   Line Font = %d\n", font);
    log_info("<INFO> -      Width  = %d\n", width);
  }
  part = seed_tag;
  return 1;
}

}  // namespace

int settle_part_file(const char* part_name, bool keep) {
  const std::string file = nx_part_file_name(part_name ? part_name : "");
  const auto listed = std::find(staged_parts.begin(), staged_parts.end(), file);
  if (listed == staged_parts.end()) return 0;
  staged_parts.erase(listed);
  // The part's file is now another one (or none): a made part's name is
  // looked up again.
  const bool made = parts_of_leg.key_of.count(file) != 0;
  if (!keep) {
    os_output_unstage(file.c_str());
    if (made) note_part_of_leg(file);
    return 0;
  }
  const int settled = os_output_settle(file.c_str());
  if (made) note_part_of_leg(file);
  if (settled == OS_OK) {
    ++settled_parts;
    return 0;
  }
  log_screen("Error in saving part file %s - the part is not written\n", file.c_str());
  log_error("ERROR : Error in saving part file %s - the part is not written\n", file.c_str());
  return -1;
}

void keep_seed_parts() {
  const Nx_writer_settings& w = run_settings.nx_writer;
  std::vector<std::string> seeds = {w.seed_part, w.seed_assy};
  for (const char* variable : {"VX_MASTER_SEED_PART", "VX_DRAWING_SEED_PART"})
    if (const char* seed = os_getenv(variable)) seeds.emplace_back(seed);
  for (const std::string& seed : seeds) {
    if (seed.empty()) continue;
    const std::string found = seed_file(seed);
    os_output_keep(found.empty() ? nx_part_file_name(seed).c_str() : found.c_str(), "seed part");
  }
}

std::string component_file_of(tag_t holder, const std::string& component) {
  if (component.empty() || component[0] == '/') return component;
  char name[257] = {};
  if (UF_PART_ask_part_name(holder, name) != 0) return component;
  const std::string holder_file = name;
  const std::size_t slash = holder_file.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : holder_file.substr(0, slash + 1);
  if (folder.empty()) return component;
  if (folder[0] != '/' && component.compare(0, folder.size(), folder) == 0) return component.substr(folder.size());
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(component, error);
  return error ? component : whole.lexically_normal().string();
}

int settled_part_files() { return settled_parts; }

void discard_unsettled_parts() {
  while (!staged_parts.empty()) settle_part_file(staged_parts.back().c_str(), false);
  parts_of_leg = Parts_of_leg{};
}

std::string nx_part_file_name(const std::string& part_name) {
  return ends_in_prt(part_name) ? part_name : part_name + ".prt";
}

int open_top_part(const char* part_name, int part_kind, int units_code, bool has_assembly, tag_t& part) {
  part = NULL_TAG;
  const std::string file = nx_part_file_name(part_name ? part_name : "");
  if (nx_write.debug) log_info("INFO : File name '%s'\n", file.c_str());
  const double u = run_settings.units;
  int units = 0;
  if (units_code == NX_UNITS_INCH || std::fabs(u - 25.4) <= 0.01)
    units = NX_UNITS_INCH;
  else if (units_code == NX_UNITS_MM || std::fabs(u - 1) <= 0.01)
    units = NX_UNITS_MM;
  else {
    log_screen("Error in part units - only Metric or English supported by UG\n");
    log_error("ERROR : Error in part units - only Metric or English supported by UG\n");
    return -1;
  }
  // A file the run reads, or its progress file, is never replaced; nor is
  // a part this leg wrote before.
  if (run_output_refused(file.c_str())) return -1;
  if (part_of_leg(file)) {
    log_screen("Error in creation of new part (%s) for UG - a part of that file was written before in this run\n",
               file.c_str());
    log_error("ERROR : Error in creation of new part (%s) for UG - a part of that file was written before in this "
              "run\n",
              file.c_str());
    return -1;
  }
  const bool replaces = accessible(file) || ::access(file.c_str(), F_OK) == 0;
  if (replaces) log_warning("WARNING : Deleting Existing UG part file %s \n", file.c_str());
  // Every save of the part goes to a temporary beside its file, which
  // replaces the file only when the part is settled (settle_part_file).
  if (os_output_stage(file.c_str()) != OS_OK) {
    log_screen("Error in creation of new part (%s) for UG - its file cannot be written\n", file.c_str());
    log_error("ERROR : Error in creation of new part (%s) for UG - its file cannot be written\n", file.c_str());
    return -1;
  }
  staged_parts.push_back(file);
  auto fail = [&]() {
    settle_part_file(file.c_str(), false);
    return -1;
  };

  const std::string seed = seed_name(part_kind, has_assembly);
  const std::string seed_path = seed.empty() ? "" : seed_file(seed);
  int from_seed = 0;
  if (!seed_path.empty()) {
    from_seed = start_from_seed(seed_path, part_name, units, part);
    if (from_seed < 0) return fail();
  }
  const char* save_message = "Error in save of part for UG - return code %d\n";
  if (from_seed == 0) {
    // A new part beside the old file: the old file stays until the part
    // is settled.
    std::string made = file;
    if (replaces) {
      made = file.substr(0, file.size() - 4);
      made += "_new";
      made += std::to_string(static_cast<long>(::getpid()));
      made += ".prt";
    }
    const int status = UF_PART_new(made.c_str(), units, &part);
    if (status != 0) {
      // The name the part was made under: the file's own, or the new
      // part's beside the file it is to replace.
      log_screen("Error in creation of new part (%s) for UG - return code %d\n", made.c_str(), status);
      nx_message_line(status, true);
      return fail();
    }
    save_message = "Error in save of new part for UG - return code %d\n";
  }
  int status = from_seed ? UF_PART_save() : UF_PART_save_as(file.c_str());
  if (status != 0) {
    log_screen(save_message, status);
    nx_message_line(status, true);
    UF_PART_close(part, 1, 1);
    part = NULL_TAG;
    return fail();
  }
  status = UF_PART_close(part, 1, 1);
  if (status != 0) {
    log_error("ERROR : Error %d in closing a new part in Unigraphics system\n", status);
    log_error("ERROR : %s\n", uf_fail_text(status).c_str());
    return fail();
  }
  UF_PART_load_status_t load{};
  status = UF_PART_open(file.c_str(), &part, &load);
  UF_PART_free_load_status(&load);
  if (status != 0) {
    log_error("ERROR : Error %d in re-opening a new part in Unigraphics system\n", status);
    log_error("ERROR : %s\n", uf_fail_text(status).c_str());
    return fail();
  }
  log_write("INFO : Part %s successfully opened - Part tag %d \n", file.c_str(), static_cast<int>(part));
  note_part_of_leg(file);
  UF_DISP_system_params_t params{};
  status = UF_DISP_ask_system_parameters(&params);
  if (status != 0) {
    log_error("ERROR : Error %d in asking system parameters in Unigraphics system\n", status);
    log_error("ERROR : %s\n", uf_fail_text(status).c_str());
    return fail();
  }
  if (params.member[18] == 1) {
    params.member[18] = 2;
    status = UF_DISP_set_system_parameters(&params);
    if (status != 0) {
      log_error("ERROR : Error %d in setting system parameters in Unigraphics system\n", status);
      log_error("ERROR : %s\n", uf_fail_text(status).c_str());
      return fail();
    }
  }
  const double wanted = units == NX_UNITS_MM ? 1.001e-05 : 3.94e-07;
  double tolerance = 0;
  status = UF_MODL_ask_distance_tolerance(&tolerance);
  if (status == 0) {
    nx_write.saved_distance_tolerance = tolerance;
    if (tolerance > wanted) status = UF_MODL_set_distance_tolerance(wanted);
  }
  if (status != 0) {
    log_error("ERROR : Error %d in setting distance tolerance in Unigraphics system\n", status);
    log_error("ERROR : %s\n", uf_fail_text(status).c_str());
    return fail();
  }
  return 0;
}

int next_free_drawing_id(const std::vector<Nx_drawing_id>& table) {
  for (int id = 1;; ++id) {
    bool held = false;
    for (const Nx_drawing_id& e : table) held = held || e.id == id;
    if (!held) return id;
  }
}

void assign_ids_by_name(std::vector<Nx_drawing_id>& table, const std::string& given_prefix,
                        const std::vector<Dwg_prefix_entry>* prefix_map) {
  std::string prefix = given_prefix;
  std::string aux;
  if (const char* a = os_getenv("VX_AUX_DWG_PREFIX")) aux = a;
  std::string aux_upper = aux;
  for (char& c : aux_upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (Nx_drawing_id& e : table) {
    if (e.name.empty() || e.name[0] != 'D') continue;
    std::size_t k = 1;
    int id = 0;
    while (k < e.name.size() && std::isdigit(static_cast<unsigned char>(e.name[k])) && id < 100000000)
      id = id * 10 + (e.name[k++] - '0');
    e.id = id;
    if (k < e.name.size()) {
      if (nx_write.debug) log_info("<INFO> - Non-digit in dwg name '%s'\n", e.name.c_str());
      if (table.size() == 1) e.id = 1;
    }
  }
  int counter = 0;
  char digits[16];
  if (!aux.empty())
    for (Nx_drawing_id& e : table)
      if (e.id == -1 && e.name.compare(0, aux_upper.size(), aux_upper) == 0) {
        e.id = counter;
        std::snprintf(digits, sizeof digits, "%02d", counter++);
        e.id_text = aux + digits;
      }
  for (Nx_drawing_id& e : table)
    if (e.id == -1) e.id = next_free_drawing_id(table);
  for (Nx_drawing_id& e : table) {
    // With a map the prefix text follows each drawing's name.
    if (prefix_map) map_drawing_prefix_ug(e.name.c_str(), prefix_map, prefix);
    if (e.id_text.empty()) {
      std::snprintf(digits, sizeof digits, "%02d", e.id);
      e.id_text = prefix + digits;
    }
  }
  if (nx_write.debug) {
    log_info("<INFO> - Drawing ids assigned :-\n");
    for (const Nx_drawing_id& e : table) log_info("<INFO> - '%s' ==> '%s'\n", e.name.c_str(), e.id_text.c_str());
  }
}

namespace {

// The drawings of the part in NX cycle order, with their names.
int cycle_drawings(tag_t part, std::vector<Nx_drawing_id>& table) {
  table.clear();
  int status = 0;
  tag_t drawing = NULL_TAG;
  const char* call = "UF_OBJ_cycle_objs_in_part - first dwg count";
  while ((status = report_uf_error(call, UF_OBJ_cycle_objs_in_part(part, UF_drawing_type, &drawing))) == 0 &&
         drawing != NULL_TAG) {
    call = "UF_OBJ_cycle_objs_in_part";
    Nx_drawing_id e;
    e.tag = drawing;
    char name[UF_OBJ_NAME_LEN + 1] = {};
    if (report_uf_error("UF_OBJ_ask_name of dwg", UF_OBJ_ask_name(drawing, name)) == 0) e.name = name;
    table.push_back(e);
  }
  return status;
}

}  // namespace

int assign_drawing_ids(tag_t part, std::vector<Nx_drawing_id>& table, const std::string& prefix,
                       const std::vector<Dwg_prefix_entry>* prefix_map) {
  const int status = cycle_drawings(part, table);
  assign_ids_by_name(table, prefix, prefix_map);
  return status;
}

int read_drawing_ids(tag_t part, std::vector<Nx_drawing_id>& table, const std::string& prefix) {
  const int status = cycle_drawings(part, table);
  for (Nx_drawing_id& e : table) {
    e.id = -1;
    e.id_text = prefix;
  }
  if (nx_write.debug) {
    log_info("<INFO> - Drawing ids read :-\n");
    for (const Nx_drawing_id& e : table) log_info("<INFO> - '%s'\n", e.name.c_str());
  }
  return status;
}
