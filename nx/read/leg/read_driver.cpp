#include "nx/read/leg/read_driver.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "frame/sequence/program_arguments.h"
#include "gco/access/report_data.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "geometry/brep/topology/read_leg_marks.h"
#include "model_ops/detail_explosion.h"
#include "nx/read/history/solid_routing.h"
#include "nx/read/leg/assembly_walk.h"
#include "nx/read/leg/entity_read_loop.h"
#include "nx/read/leg/view_visibility.h"
#include "nx/read/pmi/annotations/drafting_aid_readers.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/text/annotation_text.h"
#include "nx/read/pmi/views/drawing_objects.h"
#include "nx/read/pmi/views/drawings.h"
#include "nx/read/pmi/views/model_view_data.h"
#include "nx/read/services/entity_log.h"
#include "nx/read/services/entity_properties.h"
#include "nx/read/services/entity_selection.h"
#include "nx/read/services/feature_lists.h"
#include "nx/read/services/read_state.h"
#include "nx/read/structure/mass_properties.h"
#include "nx/read/structure/part_structure.h"
#include "nx/read/structure/structure_walk.h"
#include "nx/read/structure/valid_refsets.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/work_view_ug.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "platform/os/os_env.h"
#include "platform/os/os_file.h"
#include "platform/os/os_output.h"
#include "platform/os/os_spawn.h"
#include "runtime/core/feature_audit.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/search_paths.h"
#include "runtime/options/entity_masks.h"

namespace {

// The build of the program: the release the session reports and the
// longest part name.
struct Read_build {
  int release = 100;
  int name_limit = 1156;
  const char* limit_name = "MAX_FSPEC_NCHARS";
};
Read_build read_build;


bool ends_with(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string with_prt(const std::string& name) { return ends_with(name, ".prt") ? name : name + ".prt"; }

bool readable(const std::string& path) {
  return os_file_is_regular(path.c_str()) == 1 && access(path.c_str(), R_OK) == 0;
}

// The work view the part showed when the read began: the default-view
// attributes name it, and the read shows it again at its end.  The views
// read on the way change the work view; where that matters the current one
// is asked of NX.
std::string work_view_name;
tag_t work_view_tag = NULL_TAG;

}  // namespace

void select_nx_read_build(int release) {
  read_build = Read_build{};
  if (release == 85) {
    read_build.release = 85;
    read_build.name_limit = 256;
    read_build.limit_name = "MAX_FSPEC_SIZE";
    nx_set_release(8, 5, 0);
  } else if (release == 90) {
    read_build.release = 90;
    nx_set_release(9, 0, 1);
  } else {
    nx_set_release(10, 0, 0);
  }
}

int nx_part_name_limit() { return read_build.name_limit; }

int ug_block_size(int estimate) {
  long factor = 1;
  if (estimate <= 99) factor = 100;
  else if (estimate <= 1999) factor = 10;
  else if (estimate <= 9999) factor = 5;
  else if (estimate <= 24999) factor = 4;
  else if (estimate < 50000) factor = 3;
  else if (estimate < 100000) factor = 2;
  const long size = factor * estimate;
  return size > 0x7fffffffL ? 0x7fffffff : static_cast<int>(size);
}

// ---------------------------------------------------------------------------
// Session.

namespace {

// The second blank-separated token of the first line of the system log
// that holds the key; -1 when none.
void read_syslog_versions(int version[3]) {
  version[0] = version[1] = version[2] = -1;
  char* file = nullptr;
  if (UF_ask_syslog_filename(&file) != 0 || !file) return;
  if (nx_read_debug()) log_debug("INFO : NX syslog '%s'\n", file);
  std::ifstream in(file);
  UF_free(file);
  const char* keys[3] = {"UGII_MAJOR_VERSION", "UGII_MINOR_VERSION", "UGII_SUBMINOR_VERSION"};
  std::string line;
  while (std::getline(in, line)) {
    for (int k = 0; k < 3; ++k) {
      if (version[k] != -1 || line.find(keys[k]) == std::string::npos) continue;
      std::istringstream words(line);
      std::string first, second;
      words >> first >> second;
      version[k] = std::atoi(second.c_str());
    }
    if (version[2] != -1) break;
  }
}

// The load-options file of the session: the file of UGII_LOAD_OPTIONS,
// else load_options.def in the current folder; empty for none.
std::string load_options_file() {
  if (const char* named = os_getenv("UGII_LOAD_OPTIONS"); named && named[0]) return named;
  if (os_file_exists("load_options.def") == 1) return "load_options.def";
  return {};
}

}  // namespace

int init_ug_session() {
  if (!run_settings.nx_reader.internal && UF_is_initialized() != 1) {
    const int status = UF_initialize();
    if (status != 0) {
      char message[133] = {};
      if (UF_get_fail_message(status, message) == 0 && message[0]) {
        log_error("Initialization failed because %s\n", message);
        log_screen("  Initialization failed because %s\n", message);
      } else {
        log_error("Initialization failed for unknown reason\n");
        log_screen("  Initialization failed for unknown reason\n");
      }
    }
  }
  if (UF_is_initialized() != 1) {
    log_error("Error initialising the UG system\n");
    return -1;
  }
  char* release = nullptr;
  if (report_uf_error("UF_get_release", UF_get_release(&release)) == 0 && release) {
    log_info("Unigraphics release %s\n", release);
    nx_read_state.release_flag = std::strstr(release, "V9.0") ? 0 : 1;
    UF_free(release);
  }
  int version[3];
  read_syslog_versions(version);
  if (version[0] >= 0 && version[1] >= 0) {
    int flag = 1;
    if (version[0] == 9 && version[1] == 0) flag = version[2] != 0 ? 1 : 0;
    nx_read_state.release_flag = flag;
    if (flag == 0) {
      const char* text = "INFO : There are PMI issues with this NX release (v%d.%d.%d), v9.0.1 or later is required)\n";
      log_debug(text, version[0], version[1], version[2]);
      log_screen(text, version[0], version[1], version[2]);
    }
  }

  const std::string options_file = load_options_file();
  bool restored = false;
  if (!options_file.empty()) {
    const int result = UF_ASSEM_restore_load_options(options_file.c_str());
    if (result == 0) {
      restored = true;
      log_info("Setting user load options from file '%s'\n", options_file.c_str());
    } else if (result == 1) {
      log_warning("Warning - The LOAD OPTIONS file %s does not exist\n", options_file.c_str());
    } else if (result == 2) {
      log_error("Error - The LOAD OPTIONS file %s is invalid\n", options_file.c_str());
    } else {
      log_error("Error %d restoring load options - %s\n", result, uf_fail_text(result).c_str());
    }
  }

  UF_ASSEM_options_t options{};
  int status = UF_ASSEM_ask_assem_options(&options);
  if (status != 0) {
    report_uf_error("UF_ASSEM_ask_assem_options", status);
    log_error("Error in asking Assembly Options - %d\n", status);
    return status;
  }
  options.load_substitution = 1;
  options.use_partial_loading = 0;
  if (run_settings.smart || !restored) {
    options.load_components = 1;
    options.load_fully = 1;
    options.load_wave_data = 1;
    options.load_substitution = 1;
  }
  if (run_settings.struct_read || run_settings.assy_script) {
    options.load_components = 1;
    options.load_fully = 0;
    options.apply_to_all_levels = 1;
    options.load_wave_data = 0;
  }
  if (run_settings.component_mode == 1) {
    options.load_components = 0;
    options.load_fully = 0;
  }
  status = UF_ASSEM_set_assem_options(&options);
  if (status != 0) {
    report_uf_error("UF_ASSEM_set_assem_options", status);
    log_error("Error in setting Assembly Options - %d\n", status);
    return status;
  }
  if (nx_read_debug() && UF_ASSEM_ask_assem_options(&options) == 0) {
    log_debug("Using load options\n");
    log_debug("assem_options.load_options = %d\n", options.load_options);
    log_debug("assem_options.load_components = %d\n", options.load_components);
    log_debug("assem_options.load_fully = %d\n", options.load_fully);
    log_debug("assem_options.apply_to_all_levels = %d\n", options.apply_to_all_levels);
    log_debug("assem_options.load_wave_data = %d\n", options.load_wave_data);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Parts.

int find_component_part(const char* component, const char* input, std::string* part_name) {
  part_name->clear();
  UF_ASSEM_options_t options{};
  int status = report_uf_error("UF_ASSEM_ask_assem_options", UF_ASSEM_ask_assem_options(&options));
  std::string directory, file;
  if (!run_settings.nx_reader.internal) {
    const std::string path = input ? input : "";
    const std::size_t cut = path.find_last_of("/\\");
    directory = cut == std::string::npos ? "" : path.substr(0, cut + 1);
    file = cut == std::string::npos ? path : path.substr(cut + 1);
    if (ends_with(file, ".prt")) file.resize(file.size() - 4);
  }
  std::vector<std::string> directories;
  if (options.load_options == 1) {
    int count = 0;
    char** folders = nullptr;
    logical* sub = nullptr;
    if (UF_ASSEM_ask_search_directories(&count, &folders, &sub) == 0) {
      for (int i = 0; i < count; ++i) {
        std::string d = folders[i];
        if (!d.empty() && d.back() != '/') d += '/';
        directories.push_back(d);
      }
      UF_free_string_array(count, folders);
      UF_free(sub);
    }
  } else if (options.load_options == 2) {
    directories.push_back("");
  } else {
    directories.push_back(directory);
  }
  if (status == 0) status = UF_ERR_FILE;
  for (const std::string& d : directories) {
    const std::string names[2] = {d + component, d + file + "_" + component};
    for (const std::string& name : names) {
      const std::string prt = with_prt(name);
      if (run_settings.nx_reader.internal) {
        if (UF_PART_is_loaded(prt.c_str()) == 1) {
          *part_name = ends_with(name, ".prt") ? name.substr(0, name.size() - 4) : name;
          return 0;
        }
        continue;
      }
      tag_t part = NULL_TAG;
      UF_PART_load_status_t load{};
      const int result = UF_PART_open_quiet(prt.c_str(), &part, &load);
      if (nx_read_debug()) {
        log_debug("retcode from UF_PART_open_quiet = %d on part '%s'\n", result, prt.c_str());
        log_debug("load status of '%s' = %d\n", prt.c_str(), load.failed);
      }
      UF_PART_free_load_status(&load);
      if (result == 0) {
        *part_name = ends_with(name, ".prt") ? name.substr(0, name.size() - 4) : name;
        UF_PART_close_all();
        return 0;
      }
      status = result;
    }
  }
  if (!run_settings.nx_reader.internal) UF_PART_close_all();
  return status;
}

int load_ug_part(const char* part_name) {
  const std::string name = part_name ? part_name : "";
  const std::string prt = with_prt(name);
  tag_t part = NULL_TAG;
  if (run_settings.nx_reader.internal) {
    const int loaded = UF_PART_is_loaded(prt.c_str());
    if (nx_read_debug()) log_debug("INFO : Part '%s' load status = %d\n", prt.c_str(), loaded);
    part = loaded == 1 ? UF_PART_ask_part_tag(prt.c_str()) : UF_PART_ask_display_part();
    if (nx_read_debug()) {
      char shown[257] = {};
      UF_PART_ask_part_name(UF_PART_ask_display_part(), shown);
      log_debug("INFO : Display Part tag = %d, \n", static_cast<int>(UF_PART_ask_display_part()));
      log_debug("INFO : partname from displayed tag %d = '%s'\n", static_cast<int>(UF_PART_ask_display_part()), shown);
    }
  } else {
    if (!readable(name) && !readable(prt)) {
      log_error("Error - part %s is not found or no read access\n", name.c_str());
      log_screen("  Error - part %s is not found or no read access\n", name.c_str());
      return -1;
    }
    if (static_cast<int>(name.size()) > read_build.name_limit) {
      log_error("Error - part %s name is too long - max length %s (%d)\n", name.c_str(), read_build.limit_name,
                read_build.name_limit);
      log_screen("  Error - part %s name is too long - max length %s (%d)\n", name.c_str(), read_build.limit_name,
                 read_build.name_limit);
      return -1;
    }
    UF_PART_load_status_t load{};
    const int status = UF_PART_open(prt.c_str(), &part, &load);
    if (status != 0) {
      const std::string message = uf_fail_text(status);
      log_screen("  %s\n", message.c_str());
      log_error("%s\n", message.c_str());
      log_screen("  Error in opening UG part - %d\n", status);
      log_error("Error in opening UG part - %d\n", status);
      // Where the part file goes wrong, as the layer found it.
      const std::string reason = nx_last_open_failure();
      if (!reason.empty()) {
        log_screen("  Error - part %s is refused: %s\n", prt.c_str(), reason.c_str());
        log_error("Error - part %s is refused: %s\n", prt.c_str(), reason.c_str());
      }
    }
    // The parts listed are those that failed to load, components too.
    if (load.failed || load.n_parts > 0) {
      if (load.n_parts <= 0) {
        log_screen("  Error loading UG part - status = failed\n");
        log_error("  Error loading UG part - status = failed\n");
      }
      for (int i = 0; i < load.n_parts; ++i) {
        const char* file = load.file_names && load.file_names[i] ? load.file_names[i] : "";
        const int code = load.statuses ? load.statuses[i] : 0;
        log_error("Error %d loading part %s\n", code, file);
        log_screen("  Error %d loading part %s\n", code, file);
        char reason[133] = {};
        if (code > 0 && UF_get_fail_message(code, reason) == 0 && reason[0]) {
          log_screen("  reason %s\n", reason);
          log_error("  reason %s\n", reason);
        }
      }
    }
    UF_PART_free_load_status(&load);
    if (status != 0) return status;
  }
  if (part == NULL_TAG) return -1;
  int units = 0;
  const int status = UF_PART_ask_units(part, &units);
  if (status == 0) {
    nx_read_state.model_units = units == UF_PART_METRIC ? 1.0 : 25.4;
    nx_read_state.part_units = nx_read_state.model_units;
    update_part_scale();
  }
  return report_uf_error("UF_PART_ask_units", status);
}

int open_ug_model(const char* part_name) {
  if (load_ug_part(part_name) == 0) return 0;
  log_screen("  Error opening the required UG model %s \n\n", part_name ? part_name : "");
  log_error("Error opening the required UG model %s \n\n", part_name ? part_name : "");
  return -1;
}

int ask_default_colours(int* customer_colour, int* creation_colour) {
  *customer_colour = 0;
  *creation_colour = 0;
  char* value = nullptr;
  int status = UF_get_customer_default("UG_objectColor", 0, &value);
  if (report_uf_error("UF_get_customer_default", status) == 0 && value) {
    log_info("INFO: Default object colour is '%s'\n", value);
    bool digits = value[0] != '\0';
    for (const char* c = value; *c; ++c)
      if (*c < '0' || *c > '9') digits = false;
    if (digits) {
      *customer_colour = std::atoi(value);
      log_info("INFO: Default customer object colour No. is %d\n", *customer_colour);
    } else {
      log_warning("Unable to set default object color no. from customer default '%s'\n", value);
    }
    UF_free(value);
  }
  int font = 0, width = 0;
  status = UF_OBJ_ask_def_cre_settings(creation_colour, &font, &width);
  if (report_uf_error("UF_OBJ_ask_def_cre_settings", status) == 0)
    log_info("INFO: Default UG create object colour No. is %d\n", *creation_colour);
  return status;
}

// ---------------------------------------------------------------------------
// Views.

void ask_work_view(std::string* name, tag_t* tag) {
  char layout[31] = {}, view[31] = {};
  if (report_uf_error("uc6466", uc6466(layout, view)) != 0) return;
  tag_t found = NULL_TAG;
  if (report_uf_error("UF_VIEW_ask_tag_of_view_name", UF_VIEW_ask_tag_of_view_name(view, &found)) != 0) return;
  if (found != NULL_TAG) {
    *name = view;
    *tag = found;
  }
}

void set_modeling_application() {
  try {
    NXOpen::Session* session = NXOpen::Session::GetSession();
    NXOpen::Part* display = session->Parts()->Display();
    (void)display;
    session->SetUndoMark(NXOpen::Session::MarkVisibilityVisible, "Enter Modeling");
  } catch (const NXOpen::NXException& e) {
    std::printf("ERROR : Exception thown in 'set_modeling_application'  Message : %s Code : %d\n", e.what(),
                e.ErrorCode());
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown setting Modeling Application \n");
  }
}

void make_displayed_view(tag_t view, const char* name) {
  const char* view_name = name ? name : "";
  try {
    std::string current_name;
    tag_t current_tag = NULL_TAG;
    ask_work_view(&current_name, &current_tag);
    log_debug("INFO : Current work view (Tag %d) is '%s'\n", static_cast<int>(current_tag), current_name.c_str());
    if (view == current_tag) return;
    char layout[31] = {}, current[31] = {};
    NXOpen::Session* session = NXOpen::Session::GetSession();
    NXOpen::Part* part = session->Parts()->Display();
    if (!part) return;
    if (uc6466(layout, current) == 0) log_debug("INFO : Current View Layout '%s'\n", layout);
    NXOpen::ModelingView* target = part->ModelingViews()->FindObject(view_name);
    if (target && uc6449(view_name) == 0) {
      ask_work_view(&current_name, &current_tag);
      log_debug("INFO : New work view (Tag %d) is '%s'\n", static_cast<int>(current_tag), current_name.c_str());
    }
  } catch (const NXOpen::NXException& e) {
    std::printf("ERROR : Exception thown in 'make_displayed_view' for tag %d Message : %s Code : %d\n",
                static_cast<int>(view), e.what(), e.ErrorCode());
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for (make displayed) View Tag %d\n", static_cast<int>(view));
  }
}

void get_view_fitting_option(int* option) {
  try {
    NXOpen::Session* session = NXOpen::Session::GetSession();
    const NXOpen::Session::UndoMarkId mark = session->SetUndoMark(NXOpen::Session::MarkVisibilityInvisible, "Start");
    *option = NXOpen::SessionOptions()->GetIntValue("UG_viewFittingOption");
    log_debug("INFO : Customer Default View Scale = %d ", *option);
    log_continue(*option == 0 ? " 'Fit'\n" : *option == 1 ? " 'Current'\n" : " 'Saved'\n");
    session->UndoToMark(mark, "");
    session->DeleteUndoMark(mark, "");
    char* text = nullptr;
    if (UF_get_customer_default("UG_viewFittingOption", 0, &text) == 0 && text) {
      log_debug("INFO : Default view fitting option = %s\n", text);
      UF_free(text);
    }
  } catch (const NXOpen::NXException& e) {
    std::printf("ERROR : Exception thown in 'get_view_fitting_option'  Message : %s Code : %d\n", e.what(),
                e.ErrorCode());
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for View  \n");
  }
}

void count_section_views(const char* part_name, int* count) {
  *count = 0;
  log_debug("2 - NX_internal = %d\n", run_settings.nx_reader.internal);
  log_debug("INFO : Cycling 3D views\n");
  const tag_t part = run_settings.nx_reader.internal ? UF_PART_ask_display_part()
                                                     : UF_PART_ask_part_tag(with_prt(part_name ? part_name : "").c_str());
  if (part == NULL_TAG) {
    if (run_settings.nx_reader.internal)
      log_info("ERROR: NULL part tag from UF_PART_ask_display_part in internal mode\n");
    else
      log_info("ERROR: NULL part tag from UF_PART_ask_part_tag for part '%s'\n", part_name ? part_name : "");
  }
  // The lightweight sections of the part's modelling views are read with
  // the 3D views, which this program does not read: none is counted.
}

// ---------------------------------------------------------------------------
// The read.

namespace {

// What a read holds from the session start to its end.
struct Read_run {
  bool session = false;  // the session was started (or joined)
  bool debug_switched = false;
  int debug_before = 0;
  std::vector<tag_t> objects;
};

// The working lists of the assembly read, emptied at the start and the end
// of a read.
void free_assembly_lists() {
  nx_solid_table().clear();
  nx_promotion_list().clear();
  extract_body_counter() = 0;
  free_feature_lists();
  free_part_structure();
  free_valid_refsets();
  free_struct_walk();
}

// The clean-up of every return after the session start: working lists
// freed, the feature audit file closed, parts closed and the session ended
// outside internal mode.
int finish_read(Read_run& run, int result) {
  run.objects.clear();
  run.objects.shrink_to_fit();
  if (os_getenv("VXL_DEBUG"))
    for (const Valid_refset& e : valid_refsets())
      log_debug("INFO : Part '%s', (Tag %d), refset '%s'\n", e.part_name.c_str(), static_cast<int>(e.part_occ),
                e.refset_name.c_str());
  free_assembly_lists();
  // The run's input name and part flag go with the run: a later read (of
  // another run, or a lone read_ug_gco) compares its parts with its own.
  set_part_structure_input("");
  nx_read_state.input_part = 1;
  if (run.session && !run_settings.nx_reader.internal && UF_is_initialized() == 1) {
    UF_PART_close_all();
    log_info("INFO : Terminating NX\n");
    UF_terminate();
  }
  close_feature_audit_file();
  if (run.debug_switched) progress_switches.debug = run.debug_before;
  return result;
}

int failed_read(Read_run& run, int result) {
  set_read_error_flag();
  return finish_read(run, result);
}

// The part's base name: directory and extension taken off.
std::string base_name_of(const std::string& path) {
  std::vector<char> copy(path.begin(), path.end());
  copy.push_back('\0');
  char *directory = nullptr, *base = nullptr, *extension = nullptr;
  if (split_file_path(copy.data(), &directory, &base, &extension) != 0 || !base) return path;
  return base;
}

// The name NX gives the part (the name the components of an assembly
// are compared with).
std::string nx_name_of(tag_t part, const std::string& fallback) {
  char name[257] = {};
  if (part != NULL_TAG && UF_PART_ask_part_name(part, name) == 0 && name[0]) return name;
  return with_prt(fallback);
}

}  // namespace

int get_ug_gco(const char* input, GCO_block_struct* block) {
  Read_run run;
  reset_nx_read_state();
  nx_read_state.internal = run_settings.nx_reader.internal;
  nx_read_state.model_units = run_settings.units > 0 ? run_settings.units : 1.0;
  free_assembly_lists();
  set_part_structure_input("");
  work_view_name.clear();
  work_view_tag = NULL_TAG;
  nx_views_input_part = NULL_TAG;
  install_annotation_text_reader();
  install_annotation_segment_readers();
  install_drafting_aid_readers();

  // 1. Options.
  if (nx_read_debug()) {
    run.debug_switched = true;
    run.debug_before = progress_switches.debug;
    progress_switches.debug = 1;
    nx_read_state.vxl_debug = 1;
  }
  // 2. Named reference sets.
  std::string ref_set_name = "None";
  if (!run_settings.nx_reader.ref_sets.empty()) {
    log_info("INFO : Named reference sets are :\n");
    for (const std::string& name : run_settings.nx_reader.ref_sets) log_info("    '%s'\n", name.c_str());
    ref_set_name = run_settings.nx_reader.ref_sets.front();
    run_settings.nx_reader.ref_set = 1;
  }
  // 3. Feature processing needs the reference-set option.
  if (run_settings.smart && !run_settings.nx_reader.ref_set) {
    log_warning("WARNING : Reference set option HAS to be on when smart\n");
    log_warning("WARNING : Reference set option is now in operation\n");
    run_settings.nx_reader.ref_set = 1;
  }
  // 4. Feature audit file; 5. session.
  open_feature_audit_file();
  // A session started before a later step of its start failed is ended
  // like any other.
  run.session = true;
  if (init_ug_session() != 0) return failed_read(run, -1);
  // Inside a session of NX the part shown at the start is the input part.
  const tag_t input_part = run_settings.nx_reader.internal ? UF_PART_ask_display_part() : NULL_TAG;

  // 6. The input name (paths keep their '/').
  const std::string input_name = input ? input : "";
  std::string part_name = input_name;

  // 7. Component selection.
  int ditto = run_settings.ditto;
  const int mode = run_settings.component_mode;
  if (mode >= 1 && mode <= 3) {
    if (run_settings.component_name == "this_part") {
      if (nx_read_debug()) log_debug("INFO - component 'this_part' recognised, using '%s'\n", input_name.c_str());
    } else {
      std::string found;
      const int status = find_component_part(run_settings.component_name.c_str(), input_name.c_str(), &found);
      if (status != 0) {
        log_error("Error - Component specified does not exist\n");
        return failed_read(run, status < 0 ? status : -1);
      }
      part_name = found;
    }
    ditto = mode == 2 ? 0 : 1;
  }
  // 8. Product structure alone.
  if (run_settings.struct_read)
    for (int c = 1; c < MASK_CLASS_COUNT; ++c) entity_masks.classes[c] = 0;

  // 9. The part, and the components that the session could not place.
  if (open_ug_model(part_name.c_str()) != 0) return failed_read(run, -1);
  if (run_settings.component_mode != 1)
    report_unread_components(run_settings.nx_reader.internal ? UF_PART_ask_display_part()
                                                            : UF_PART_ask_part_tag(with_prt(part_name).c_str()));
  // 10. Default colours.
  ask_default_colours(&nx_read_state.default_colours[0], &nx_read_state.default_colours[1]);
  // 11. Layer mask.
  if (!entity_masks.mask_file) {
    if (run_settings.nx_reader.part_layers) set_part_layer_mask();
  } else if (run_settings.nx_reader.part_layers) {
    bool any_off = false;
    for (int l = 0; l < MASK_LAYER_COUNT; ++l)
      if (!entity_masks.layers[l]) any_off = true;
    if (any_off) {
      log_warning("Warning - layer masking and 'part_layer' options both selected\n");
      log_warning("          these are mutually exclusive - 'part_layer' option disabled\n");
      run_settings.nx_reader.part_layers = 0;
    } else {
      set_part_layer_mask();
    }
  }
  // 12. Views, for PMI and 3D-view reads.
  if (run_settings.nx_reader.pmi_read != 0 || run_settings.nx_reader.read_views == 1) {
    ask_work_view(&work_view_name, &work_view_tag);
    int option = -1;
    get_view_fitting_option(&option);
    nx_view_fitting_setting = option;
    nx_views_input_part = UF_PART_ask_display_part();
  }

  // 13. Count.
  bool skip_model = false;
  int count = 0, solids = 0;
  int estimate = count_ents_ug(&run.objects, &count, &solids);
  if (nx_read_debug()) {
    log_debug("num_ents from count_ents_ug = %d\n", estimate);
    log_debug("num_sols from count_ents_ug = %d\n", solids);
  }
  // The components count as the part's objects, as NX counts its part
  // occurrences: an assembly of components alone (or a structure read,
  // whose masks leave no other object) is read too.
  if (estimate < 1) {
    const tag_t shown = UF_PART_ask_display_part();
    for (tag_t i = UF_ASSEM_cycle_inst_of_part(shown, NULL_TAG); i != NULL_TAG; i = UF_ASSEM_cycle_inst_of_part(shown, i))
      estimate = std::max(estimate, 0) + 1;
  }
  // With drafting a part without model entities still has its drawings;
  // with 3D views read it has its model views, which the model pass reads
  // (over no other object).
  const bool drafting = run_settings.draft_selection >= 1;
  const bool model_views = run_settings.nx_reader.read_views == 1;
  if (estimate < 1 && (drafting || model_views)) {
    skip_model = !model_views;
    estimate = 99;
  }
  if (estimate < 1) {
    log_error("Error in counting UG entities \n");
    return failed_read(run, estimate);
  }

  // 14. The part's tag.
  const tag_t part = run_settings.nx_reader.internal ? UF_PART_ask_display_part()
                                                     : UF_PART_ask_part_tag(with_prt(part_name).c_str());
  if (part == NULL_TAG) {
    if (run_settings.nx_reader.internal)
      log_info("ERROR: NULL part tag from UF_PART_ask_display_part in internal mode\n");
    else
      log_info("ERROR: NULL part tag from UF_PART_ask_part_tag for part '%s'\n", part_name.c_str());
    log_error("Error getting part tag\n");
    set_read_error_flag();
  } else {
    // 15. The reference sets the components use; the assembly script.
    if (run_settings.nx_reader.ref_set || run_settings.assy_script) {
      collect_valid_refsets(UF_ASSEM_ask_root_part_occ(part));
      if (run_settings.assy_script && !valid_refsets().empty()) {
        write_assy_script(assembly_script_output());
        return finish_read(run, 0);
      }
    }
    // 16. Solid survey: every cycled object adds one slot.
    int body_count = 0;
    for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_solid_type, &o) == 0 && o != NULL_TAG;) {
      int type = 0, subtype = 0;
      if (UF_OBJ_ask_type_and_subtype(o, &type, &subtype) == 0 && subtype == UF_solid_body_subtype) ++body_count;
    }
    nx_solid_table().reserve(static_cast<std::size_t>(std::max(body_count, solids)));
    if (nx_read_debug()) log_debug("<FEAT> - %d solids\n", std::max(body_count, solids));
    for (tag_t o = NULL_TAG; UF_OBJ_cycle_all(part, &o) == 0 && o != NULL_TAG;) {
      ++estimate;
      int type = 0, subtype = 0;
      UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
      if (run_settings.nx_reader.ugdiags) {
        char name[UF_OBJ_NAME_LEN + 1] = {};
        int length = 0;
        ask_object_name(o, &length, name);
        log_debug("Object %d ('%s') is type %d, subtype %d\n", static_cast<int>(o), name, type, subtype);
      }
      if (type == UF_solid_type && subtype == UF_solid_body_subtype) {
        Nx_solid_record record{o, UF_ASSEM_is_occurrence(o) ? UF_ASSEM_ask_prototype_of_occ(o) : NULL_TAG, 0};
        if (record.sol_occ != NULL_TAG && UF_OBJ_is_object_a_promotion(record.sol_occ)) {
          nx_promotion_list().push_back(record.sol_occ);
          log_debug("INFO : solid tag %d body proto %d is a promotion - may not be required\n", static_cast<int>(o),
                    static_cast<int>(record.sol_occ));
        }
        UF_OBJ_disp_props_t props{};
        if (UF_OBJ_ask_display_properties(o, &props) == 0) {
          int checked = type;
          record.required = check_ent_mask_ug(o, &checked, props.layer, 1 - props.blank_status) != 0;
          if (record.required && (props.layer < 1 || props.layer > 256)) {
            log_info("INFO : solid tag %d is NOT required (invalid layer %d)\n", static_cast<int>(o), props.layer);
            record.required = 0;
          }
        }
        const int status = UF_OBJ_ask_status(o);
        if (record.required && status != UF_OBJ_ALIVE) {
          log_info("INFO : solid tag %d has status = %d\n", static_cast<int>(o), status);
          record.required = 0;
        }
        if (nx_read_debug())
          log_debug("<FEAT> - solid tag '%d', iocc = %d, sol_occ = %d, required = %d\n", static_cast<int>(o),
                    record.sol_occ != NULL_TAG, static_cast<int>(record.sol_occ), record.required);
        nx_solid_table().push_back(record);
      }
    }
    log_debug("num_promos = %d\n", static_cast<int>(nx_promotion_list().size()));
    // 18. The bodies that promote, link or extract others.
    check_solid_table_bodies();
  }

  // 20. The block.
  const int size = ug_block_size(estimate);
  block->gco_data = nullptr;
  block->num_ents = 0;
  block->n_alloc = 0;
  block->read_leg = 5;
  grow_gco_block(block, size, 0, nullptr);
  if (block->n_alloc < size || !block->gco_data) {
    log_error("Error - unable to allocate %d GCO entities\n", size);
    return failed_read(run, -1);
  }

  // 21. DESIGN in slot 0 with the part-level attributes.
  const std::string base = base_name_of(part_name);
  HEntity_definition& design = block->gco_data[0];
  design.header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'n', 'n', 'n');
  design.entity = create_design(900, base.c_str(), 5, 0, 0, nx_read_state.model_units);
  if (!design.header || !design.entity) {
    log_error("Error - unable to create the DESIGN entity\n");
    return failed_read(run, -1);
  }
  block->num_ents = 1;
  set_gco_read_leg_code(block, 5);
  addReportData(with_prt(part_name).c_str(), block->gco_data, 0);
  char* release = nullptr;
  if (UF_get_release(&release) == 0 && release) {
    add_version_attr(block, 0, release);
    UF_free(release);
  }
  if (!work_view_name.empty()) add_def_view_attrs(work_view_name.c_str(), work_view_tag, block, 0);
  block->gco_data[0].he_id = 10;
  add_tag_attribute(block->gco_data, 0, base.c_str());
  if (part != NULL_TAG) {
    int added = 0;
    if (run_settings.mprops) nx_read::apply_detail_valprops(part, block, 0, -1, nullptr);
    if (run_settings.nx_reader.read_attrs) get_ug_part_attrs(block, 0, part, &added);
    if (run_settings.nx_reader.read_lay_cat) get_ug_layer_categories(block, 0, part, &added);
    if (run_settings.nx_reader.pmi_read == 2 || run_settings.nx_reader.pmi_read == 3)
      add_gdt_standard_attr(part, block, 0);
    if (!run_settings.nx_reader.part_layers) get_ug_layer_status(block, 0, part);
  }

  // 22. The model: the flat read of the selected part without dittos
  // ("components"), else the assembly walk.  Without dittos ("noditto")
  // the components are placed as copies: the assembly is walked as with
  // dittos, whose details are exploded at the end (step 26), so that every
  // entity of a component (not only its bodies) is placed.
  const std::string top_name = nx_name_of(part, part_name);
  set_part_structure_input(top_name);
  const bool explode = !ditto && mode == 0;
  if (!skip_model && part != NULL_TAG && (ditto || explode || !run_settings.nx_reader.ref_set)) {
    const tag_t root = UF_ASSEM_ask_root_part_occ(part);
    int result = 0;
    struct Walked_with_dittos {
      int before = run_settings.ditto;
      explicit Walked_with_dittos(bool on) {
        if (on) run_settings.ditto = 1;
      }
      ~Walked_with_dittos() { run_settings.ditto = before; }
    } walked(explode);
    if (run_settings.struct_read) {
      result = process_assembly_struct(root, block, "");
      if (result == 0 && !os_getenv("VX_UG_NO_REF_SET_TRANS")) apply_refset_transforms(block);
    } else {
      result = process_assembly_tag(top_name, root, part, block, ref_set_name);
    }
    if (result != 0) {
      log_error("ERROR : failure to process UG part as assembly \n");
      return failed_read(run, -1);
    }
  } else if (!skip_model && part != NULL_TAG) {
    int num_ents = block->num_ents;
    const int result = read_ug_gco(block, &num_ents, run.objects.data(), static_cast<int>(run.objects.size()),
                                   with_prt(part_name).c_str());
    block->num_ents = num_ents;
    if (result < 1) {
      log_error("  Error in reading UG database \n");
      return failed_read(run, block->num_ents);
    }
  }
  run.objects.clear();

  // 23. Drafting: the drawings, then the pattern parts met in them.
  if (drafting && part != NULL_TAG) {
    pattern_records().clear();
    section_view_marks().clear();
    if (read_drawings(block) != 0) {
      log_error("  Error in reading 2D drafting UG entities \n");
      return failed_read(run, block->num_ents);
    }
    if (!pattern_records().empty() &&
        read_pattern_parts(block->n_alloc, block, pattern_records(), nx_name_of(part, part_name)) != 0) {
      log_error("  Error in processing UG patterns \n");
      return failed_read(run, block->num_ents);
    }
  }

  // 24. 3D views.
  finish_3d_view_masks(block);

  // 25. Inside a session of NX with PMI or views read (both change the
  // work view): the input part displayed again and the work view it had
  // shown again.
  const bool views_read = run_settings.nx_reader.pmi_read != 0 || run_settings.nx_reader.read_views == 1;
  if (run_settings.nx_reader.internal && views_read) {
    report_uf_error("UF_PART_set_display_part to input part", UF_PART_set_display_part(input_part));
    if (!work_view_name.empty() && show_view_in_layout(work_view_name.c_str()) == 0)
      log_debug("INFO : Set view back to default '%s'\n", work_view_name.c_str());
  }

  // 26. Details and dittos expanded when dittos are not wanted.
  if ((explode || (!ditto && !run_settings.nx_reader.ref_set)) && explode_details(block) != 0) {
    log_error("ERROR : failure to explode structure \n");
    return failed_read(run, -1);
  }
  return finish_read(run, block->num_ents);
}

// ---------------------------------------------------------------------------
// The legs of the NX to GCO program.

int Nx_part_input::test(const std::string& input) {
  if (!input.empty() && (readable(input) || readable(with_prt(input)))) return 1;
  log_error("Error - part %s is not found or no read access\n", input.c_str());
  log_screen("  Error - part %s is not found or no read access\n", input.c_str());
  return 0;
}

namespace {

// The part file of every component below the part occurrence, as the
// session loaded it (each file once).
void component_parts(tag_t occurrence, std::set<std::string>& found) {
  tag_t* children = nullptr;
  const int count = UF_ASSEM_ask_part_occ_children(occurrence, &children);
  for (int i = 0; i < count; ++i) {
    Component_data data;
    if (ask_component_data(children[i], &data) == 0) found.insert(data.part_name);
    component_parts(children[i], found);
  }
  UF_free(children);
}

// The pattern part of every pattern of the part's drawings, found as the
// read of the drawings finds it.
void pattern_parts(tag_t part, const std::string& part_file, std::set<std::string>& found) {
  for (tag_t pattern = NULL_TAG;
       UF_OBJ_cycle_objs_in_part(part, UF_pattern_type, &pattern) == 0 && pattern != NULL_TAG;) {
    char name[UF_OBJ_NAME_LEN + 1] = {}, file[257] = {};
    int view_dependent = 0, layer = 0, status = 0;
    if (uc5822(pattern, name, file, &view_dependent, &layer, &status) != 0) continue;
    const std::string path = pattern_part_file(pattern_part_name(file), part_file);
    if (!path.empty()) found.insert(path);
  }
}

// The part files the read of the input will open besides the input: the
// component the keywords select and every component the session loads with
// the part (also one that fails to load but is there), each ended by a
// null character, then, after an empty name, the pattern parts of its
// drawings when they are read.  Run in a session of its own, silent.
std::string part_files_read(const std::string& input) {
  const Silent_look_ahead quiet;
  std::set<std::string> found, patterns;
  if (init_ug_session() == 0) {
    std::string part_name = input;
    const int mode = run_settings.component_mode;
    std::string selected;
    if (mode >= 1 && mode <= 3 && run_settings.component_name != "this_part" &&
        find_component_part(run_settings.component_name.c_str(), input.c_str(), &selected) == 0) {
      part_name = selected;
      found.insert(with_prt(selected));
    }
    tag_t part = NULL_TAG;
    UF_PART_load_status_t load{};
    UF_PART_open(with_prt(part_name).c_str(), &part, &load);
    for (int i = 0; i < load.n_parts; ++i)
      if (load.file_names && load.file_names[i] && os_file_exists(load.file_names[i]) == 1)
        found.insert(load.file_names[i]);
    UF_PART_free_load_status(&load);
    if (part != NULL_TAG) component_parts(UF_ASSEM_ask_root_part_occ(part), found);
    if (part != NULL_TAG && run_settings.draft_selection >= 1) pattern_parts(part, with_prt(part_name), patterns);
  }
  std::string names;
  for (const std::string& f : found) {
    names += f;
    names += '\0';
  }
  names += '\0';
  for (const std::string& f : patterns) {
    names += f;
    names += '\0';
  }
  return names;
}

}  // namespace

void Nx_part_input::keep_files_read(const std::string& input) {
  // The part is opened with ".prt" appended.
  const std::string prt = with_prt(input);
  if (prt != input) os_output_keep(prt.c_str(), "input file");
  const std::string options = load_options_file();
  if (!options.empty()) os_output_keep(options.c_str(), "load options file");
  // Inside a running session the parts are the session's own.
  if (run_settings.nx_reader.internal || UF_is_initialized() == 1) return;
  // The part is opened in a copy of the process, whose session (its tags
  // among its state) never reaches the read's.
  std::string names;
  if (os_run_apart([&input] { return part_files_read(input); }, &names) != 0) return;
  const char* role = "component part";
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find('\0', at);
    if (end == std::string::npos) break;
    if (end == at)
      role = "pattern part";
    else
      os_output_keep(names.substr(at, end - at).c_str(), role);
    at = end + 1;
  }
}

int Nx_part_read::read(const std::string& input, int kind, GCO_block_struct& block) {
  (void)kind;
  const int count = get_ug_gco(input.c_str(), &block);
  return count > 0 ? 0 : -1;
}

Nx_to_gco_legs::Nx_to_gco_legs() {
  legs.input = &input;
  legs.read = &read;
  legs.pmi_pass = pmi_preparation_pass;
}
