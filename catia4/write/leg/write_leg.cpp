#include "catia4/write/leg/write_leg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/write/preparation/block_preparation.h"
#include "catia4/write/records/element_map.h"
#include "catia4/write/solids/face_writer.h"
#include "catia4/write/session/model_session.h"
#include "catia4/write/preparation/solid_preparation.h"
#include "catia4/write/records/noshow.h"
#include "catia4/write/session/ps_structure.h"
#include "catia4/write/session/session_files.h"
#include "catia4/write/session/start_elements.h"
#include "catia4/write/records/start_model.h"
#include "catia4/write/session/subpart_models.h"
#include "catia4/write/elements/validation_props.h"
#include "catia4/write/dispatch/detail_workspaces.h"
#include "catia4/write/dispatch/write_dispatch.h"
#include "catia4/write/session/write_summary.h"
#include "catia4/write/records/writer_state.h"
#include "frame/reports/entity_account.h"
#include "frame/reports/entity_listing.h"
#include "gco/access/design_units.h"
#include "geometry/brep/analysis/edge_simplification.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "model_ops/face_simplification.h"
#include "psbody/repairs/solid_small_features.h"
#include "platform/os/os_env.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "runtime/core/feature_audit.h"
#include "runtime/core/file_status.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/recovery.h"
#include "runtime/core/run_output.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "runtime/options/entity_masks.h"

namespace {

Write_counts g_counts;
// Whether the write may have kept a file: the model committed, or a sub-part
// model of a session or product structure written.
bool g_output_may_be_kept = false;

// The messages of a start model's open.
void report_start_model(int rc, const char* path) {
  // Each message is a format of its own with its line ends, the path its
  // only value (data: its control characters shown as '?'); the two
  // messages without the path leave it unused.
  const char* line;
  switch (rc) {
    case 0:
      log_option("\nUsing start part %s\n", path);
      return;
    case 1: line = "Error STARTPART %s not defined\n"; break;
    case 2: line = "Error failed to open STARTPART %s\n"; break;
    case 3: line = "Error failed to read STARTPART %s\n"; break;
    case 6: line = "Error STARTPART not valid format\n"; break;
    case 8: line = "Error STARTPART not valid option\n"; break;
    default: line = "Error reading STARTPART %s\n"; break;
  }
  log_screen(own_text, "\n");
  log_screen(line, path);
  if (progress_stream()) {
    log_error(own_text, "\n");
    log_error(line, path);
  }
  // The model is written without the start model asked for.
  run_error_flag = 1;
}

// A start model that cannot be used: its line on the screen and the
// progress file, and the run ends with errors.
void start_model_missing(const char* format, const std::string& path) {
  log_screen(format, path.c_str());
  log_error(format, path.c_str());
  run_error_flag = 1;
}

// The start model of the run: the "startpart" setting, else the one named
// by the prefix; the run goes on without one when it cannot be used.
void open_run_start_model(double units, int mvs) {
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  if (catia_model_is_open()) return;
  if (w.startpart_refused) {
    // Refused by the parser, before the progress file was open.
    const char* format = w.startpart_refused;
    log_error(own_text, "\n");
    log_error(format[0] == '\n' ? format + 1 : format, w.startpart_refused_name.c_str());
    run_error_flag = 1;
    return;
  }
  std::string path = w.startpart;
  if (path.empty() && !w.startpartprefix.empty()) {
    path = w.startpartprefix;
    path += std::fabs(units - 25.4) < 0.5 ? "_in.model" : "_mm.model";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      start_model_missing("Error STARTPART %s doesn't exist\n", path);
      return;
    }
    if (::access(path.c_str(), R_OK) != 0) {
      start_model_missing("Error User cannot read STARTPART %s\n", path);
      return;
    }
  }
  if (path.empty()) return;
  const int rc = open_start_part(path.c_str(), mvs);
  report_start_model(rc, path.c_str());
  if (rc == 6) close_start_part();
}

// The model dimension of the run (in the model's units), and the warnings
// of a start model in other units.
double model_dimension(double U) {
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  const bool smart = run_settings.smart != 0;
  double D = std::fabs(U - 25.4) < 0.5 ? (smart ? 100 : 400) : (smart ? 2540 : 10000) / U;
  double given = 0;
  int unit = 0;
  if (w.mdim && w.mdim_value > 0) {
    given = w.mdim_value;
    unit = w.mdim_unit;
  } else if (catia_model_is_open() && start_model_dimension() > 0) {
    given = start_model_dimension();
    unit = start_model_unit_code();
  }
  if (catia_model_is_open()) {
    const int code = start_model_unit_code();
    if (code == 1 && std::fabs(U - 1.0) > 1e-6) {
      log_screen(own_text, "\nWarning: Start part units of mm inconsistent with model !\n\n");
      log_warning(own_text, "\n");
      log_warning(own_text, "Warning: Start part units of mm inconsistent with model !\n\n");
    } else if (code == 2 && std::fabs(U - 25.4) > 1e-6) {
      log_screen(own_text, "\nWarning: Start part units of inch inconsistent with model !\n\n");
      log_warning(own_text, "\n");
      log_warning(own_text, "Warning: Start part units of inch inconsistent with model !\n");
      log_warning(own_text, "\n");
    }
  }
  if (given > 0) {
    D = given;
    if (unit == 1 && std::fabs(U - 1) >= 1e-7) D = given / U;
    if (unit == 2 && std::fabs(U - 25.4) >= 1e-7) D = given * 25.4 / U;
  }
  return D;
}

// The tolerances that follow from the units: the solid facetting
// tolerance and the surface optimisation tolerance when not given.
void settle_unit_tolerances(double U) {
  if (run_settings.facet.soltol <= 0) run_settings.facet.soltol = default_solid_facet_tolerance(U);
  Catia4_writer_settings& w = run_settings.catia4_writer;
  if (w.surfopt && w.surfopt_tol <= 0) w.surfopt_tol = 0.001 / U;
}

// The simplification of faces and edges ("simplify"), at its tolerance or
// 0.01 / U; the entity listing follows one that went through.
void simplify_block(GCO_block_struct& block, double U) {
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  const double tol = w.simplify_tol > 0 ? w.simplify_tol : 0.01 / U;
  if (create_simplified_face_uv_edges(block.gco_data, block.num_ents, tol) != 0 ||
      simplify_edge_curves_and_tols(&block, block.num_ents, tol) != 0) {
    log_error(own_text, "Error simplifying solid\n");
    return;
  }
  log_info(own_text, "Following simplification:-\n");
  log_screen(own_text, "  Following simplification:-\n");
  int count = block.num_ents;
  list_gco_entities(block, count);
}

// Small features below the size of VX_FIX_SMALL_FEATURES removed from the
// solids.
void fix_small_features_by_environment(GCO_block_struct& block) {
  const char* v = os_getenv("VX_FIX_SMALL_FEATURES");
  if (v == nullptr) return;
  log_info("Info: FIX_SMALL_FEATURES invoked by environment variable VX_FIX_SMALL_FEATURES = %s\n", v);
  const double size = std::atof(v);
  if (size > 0 && std::isfinite(size)) fix_small_features_of_solids(&block, size);
}

// The steps between the units and the layers: simplification, block room,
// sewing check, small features and the preparation passes.  0, -6 when the
// block cannot grow, else the preparation's result.
int prepare_model_block(GCO_block_struct& block, double U, double D, int& errors) {
  clear_edge_work_fields(block, block.num_ents);
  if (debug_at(100))
    for (int i = 0; i < block.num_ents; ++i) {
      log_info("\nInfo: GCO_ID %d\n", i);
      print_gco_data(&block.gco_data[i]);
    }
  if (preparation_skipped()) return 0;
  if (run_settings.catia4_writer.simplify) simplify_block(block, U);
  if (preparation_step_result(PREPARE_STEP_BLOCK_ROOM, make_block_room(&block)) != 0) {
    log_error(own_text, "Error in processing - insufficient memory\n");
    return -6;
  }
  sew_check_catia(&block, D);
  fix_small_features_by_environment(block);
  return prepare_block_catia(&block, &errors);
}

void report_signal(int signal) {
  const char* text = trapped_signal_text(signal);
  std::fputs(text, stdout);
  log_info(own_text, text);
  log_screen(own_text, " *******************************************\n");
  log_screen("***  Signal %5d Error Occured - EXITING  ***\n", signal);
  log_screen(own_text, " ******************************************* \n");
  log_error(own_text, " ******************************************* \n");
  log_error("***  Signal %5d Error Occured - EXITING  ***\n", signal);
  log_error(own_text, " ******************************************* \n");
}

// The base name of a path: after its last separator, before its last '.'.
std::string base_name_of(const char* path) {
  std::string name = path;
  const int s = last_separator_index(path);
  if (s >= 0) name.erase(0, static_cast<std::size_t>(s) + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// The name checks of session and product-structure output: a session's
// folder within the 44 characters of CATIA, the base name of a session in
// capitals and that of a product structure in lower case (the folders of
// the path keep their case).
bool check_assembly_name(std::string& path, int file_type) {
  const int s = last_separator_index(path.c_str());
  if (file_type == 2 && s > 44) {
    const std::string folder = path.substr(0, static_cast<std::size_t>(s));
    log_screen("\nError: Unable to create session file because directory\n        %s\n       exceeds CATIA limit (44 chars)\n",
               folder.c_str());
    log_error(own_text, "\n");
    log_error("Error: Unable to create session file because directory\n        %s\n       exceeds CATIA limit (44 chars)\n",
              folder.c_str());
    return false;
  }
  // The master's name goes into the session construction file: one that
  // its statements cannot hold is refused before anything is written.
  if (file_type == 2 && !session_title_fits(session_model_title(path))) {
    log_screen("\nError: Unable to create session file because the model name\n        %s\n       holds a quote or a character that is not printable\n",
               session_model_title(path).c_str());
    log_error(own_text, "\n");
    log_error("Error: Unable to create session file because the model name\n        %s\n       holds a quote or a character that is not printable\n",
              session_model_title(path).c_str());
    return false;
  }
  const std::size_t start = s < 0 ? 0 : static_cast<std::size_t>(s) + 1;
  std::size_t end = path.find_last_of('.');
  if (end == std::string::npos || end < start) end = path.size();
  for (std::size_t i = start; i < end; ++i) {
    char& c = path[i];
    if (file_type == 2 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (file_type == 5 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return true;
}

// The folder of a product structure can take its `_ps` file: false (with
// the messages of a failed open) when the name holds a file, or the `_ps`
// file is one the run may not write.
bool ps_folder_usable(const std::string& folder) {
  const std::string ps = folder + "/_ps";
  struct stat st {};
  const bool other = ::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  if (other) log_screen("Error - %s is not a folder\n", folder.c_str());
  if (other || run_output_refused(ps.c_str())) {
    log_error(own_text, "Error - failure to open _ps file for write access\n");
    log_error("File name %s\n", ps.c_str());
    return false;
  }
  return true;
}

// The sub-part models that the nested dittos of a placed detail are read
// at: each at its cumulative scale, mirrored when the composed placement
// is, as the session construction file looks them up.  `chain` holds the
// details being placed, so that a detail placing itself ends the descent.
int write_nested_subparts(const char* path, double D, GCO_block_struct& block, int detail_id,
                          const double transform[12], double scale, Subpart_counts& counts, Subpart_list& list,
                          std::vector<int>& chain) {
  if (detail_id < 0 || detail_id >= block.num_ents) return 0;
  const HEntity_definition& slot = block.gco_data[detail_id];
  if (slot.header == nullptr || slot.entity == nullptr || slot.header->entity_type != GCO_DETAIL) return 0;
  const DETAIL* detail = static_cast<const DETAIL*>(slot.entity);
  for (int placed : chain)
    if (placed == detail_id) return 0;
  chain.push_back(detail_id);
  int result = 0;
  for (int k = 0; detail->member_ids && k < detail->num_ents && result == 0; ++k) {
    const int m = detail->member_ids[k];
    if (m < 0 || m >= block.num_ents) continue;
    const HEntity_definition& member = block.gco_data[m];
    if (member.he_id < 0 || member.header == nullptr || member.entity == nullptr ||
        member.header->entity_type != GCO_DITTO)
      continue;
    const DITTO* d = static_cast<const DITTO*>(member.entity);
    double composed[12];
    compose_ditto_transform(transform, d->transform, composed, scale);
    const double cumulative = scale * d->scale;
    result = wr_detail_submodel_catia(path, "", D, block, d->detail_id, composed, cumulative, counts, list);
    if (result == 0)
      result = write_nested_subparts(path, D, block, d->detail_id, composed, cumulative, counts, list, chain);
  }
  chain.pop_back();
  return result;
}

// The sub-part model of every ditto, in block order, and those its nested
// dittos are read at, while the errors stay below the cap: 0, or the
// failure that ended the walk.
int write_subpart_models(const char* path, double D, GCO_block_struct& block, Subpart_list& list, int& errors) {
  Subpart_counts counts;
  const int cap = run_settings.max_nerr;
  reset_subpart_notice();
  int result = 0;
  for (int i = 0; i < block.num_ents; ++i) {
    if (cap != 0 && counts.errors >= cap) break;
    const HEntity_definition& slot = block.gco_data[i];
    if (slot.he_id < 0 || slot.header == nullptr || slot.entity == nullptr || slot.header->entity_type != GCO_DITTO)
      continue;
    const DITTO* d = static_cast<const DITTO*>(slot.entity);
    log_info("DITTO found GCO id %d, detail %d, scale %g\n", i, d->detail_id, d->scale);
    if (std::FILE* f = progress_stream()) std::fflush(f);
    result = wr_detail_submodel_catia(path, "", D, block, d->detail_id, d->transform, d->scale, counts, list);
    if (result == 0 && slot.header->usage == 'n') {
      std::vector<int> chain;
      result = write_nested_subparts(path, D, block, d->detail_id, d->transform, d->scale, counts, list, chain);
    }
    if (result != 0) {
      log_error(own_text, "Error creating scaled detail \n");
      break;
    }
  }
  errors = counts.errors;
  return result;
}

// The master model and the procedure files of a session, held as staged
// temporaries until the whole session is written: settled together, or
// taken away together (also when the write leaves early).  A name that
// cannot be staged is written as any output is, and its open reports it.
class Session_staging {
 public:
  void stage(const std::string& path) {
    if (os_output_stage(path.c_str()) == OS_OK) names_.push_back(path);
  }
  // Every staged name made final: 0, or -1 when one could not be (the
  // rest are taken away, and the names settled before it are removed).
  int settle() {
    int rc = 0;
    std::vector<std::string> settled;
    for (const std::string& name : names_) {
      if (rc == 0 && os_output_settle(name.c_str()) == OS_OK) {
        settled.push_back(name);
        continue;
      }
      if (rc == 0) log_error("Error: session file %s cannot be written\n", name.c_str());
      rc = -1;
      os_output_unstage(name.c_str());
    }
    if (rc != 0)
      for (const std::string& name : settled) std::remove(name.c_str());
    names_.clear();
    return rc;
  }
  void abandon() {
    for (const std::string& name : names_) os_output_unstage(name.c_str());
    names_.clear();
  }
  ~Session_staging() { abandon(); }

 private:
  std::vector<std::string> names_;
};

// The screen's word on a session (or product structure: `what`) that was
// not written whole.  Every entity of the input is then named as not
// written.
void report_session_not_written(const char* path, const char* what = "session") {
  log_screen("\nError: %s %s not written - none of its files is kept\n", what, path);
  log_error("Error: %s %s not written - none of its files is kept\n", what, path);
  const std::string reason = std::string(what) + " " + path + " not written - none of its files is kept";
  account_output_not_kept(reason.c_str());
}

// The account of a write that failed, unless the write said so already:
// with no file kept every entity is named as not written, else the account
// closes as a failed write.
void account_failed_write(const char* path, int file_type) {
  if (account_write_has_failed()) return;
  const char* what = file_type == 2 ? "session " : file_type == 5 ? "product structure " : "model ";
  const std::string name = std::string(what) + (path ? path : "");
  if (g_output_may_be_kept) account_write_failed((name + " not written whole").c_str());
  else account_output_not_kept((name + " not written").c_str());
}

}  // namespace

const Write_counts& last_write_counts() {
  g_counts.not_written = run_not_written_count();
  return g_counts;
}

int last_separator_index(const char* path) {
  if (path == nullptr) return -1;
  const char* s = std::strrchr(path, '/');
  return s ? static_cast<int>(s - path) : -1;
}

void clear_edge_work_fields(GCO_block_struct& block, int count) {
  for (int i = 0; i < count && i < block.num_ents; ++i) {
    HEntity_definition& s = block.gco_data[i];
    if (s.header && s.entity && s.header->entity_type == GCO_EDGE)
      std::memset(static_cast<EDGE*>(s.entity)->reserved, 0, sizeof(static_cast<EDGE*>(s.entity)->reserved));
  }
}

void remap_model_layers(GCO_block_struct& block) { remap_layer_numbers(block.gco_data, block.num_ents, 0, 254); }

namespace {

// The write leg once the name of a session or product structure is
// settled.
int write_catia_model_at(const char* path, const char* title, GCO_block_struct& block) {
  Catia4_writer_settings& w = run_settings.catia4_writer;
  g_counts = Write_counts{};
  reset_run_not_written_count();
  reset_writer_state();
  reset_element_map();
  open_feature_audit_file();
  struct Closing {
    bool pushed = false;
    ~Closing() {
      if (pushed) pop_recovery_context();
      close_feature_audit_file();
      os_output_discard(&writer_state().model_file);
      if (std::FILE* f = progress_stream()) std::fflush(f);
    }
  } closing;
  if (run_settings.validate)
    for (int i = 0; i < block.num_ents; ++i) block.gco_data[i].tg_id = -2;
  const std::size_t label = std::strlen(entity_id_label);
  if (label == 0 || label >= 20) entity_id_label = "original id";
  // The output's name against the limits of CATIA V4.
  const bool assembly = w.file_type == 2 || w.file_type == 5;
  if (base_name_of(path).size() > 80) {
    log_screen("\nError: file name exceeds CATIA 80 character limit\n       %s\n", path);
    log_error(own_text, "\n");
    log_error("Error: file name exceeds CATIA 80 character limit\n       %s\n", path);
    return -1;
  }
  writer_state().mvs_output = w.mvs && w.file_type != 4 && w.file_type != 2 ? 1 : 0;
  writer_state().catia_v3 = w.catia_v3 ? 1 : 0;
  writer_state().drafts = run_settings.draft_selection > 0 && !w.catia_v3 ? 1 : 0;
  if (writer_state().mvs_output && run_settings.draft_selection > 0) {
    log_screen(own_text, "\nCreation of MVS 2D is not allowed defaulting to AIX\n\n");
    log_error(own_text, "\n");
    log_error(own_text, "Creation of MVS 2D is not allowed defaulting to AIX\n\n");
    writer_state().mvs_output = 0;
  }
  // The B-rep mask says how B-rep solids go: as volumes, or with "solidm"
  // as facetted solids.
  entity_masks.classes[MASK_BREP] = w.solidm ? 0 : 1;
  if (!w.no_sigtrp) {
    push_recovery_context();
    closing.pushed = recovery_stack != nullptr;
    if (recovery_stack && sigsetjmp(recovery_stack->context, 1) != 0) {
      // Resumed by the signal handler: its record is popped and freed.
      closing.pushed = false;
      const int signal = last_trapped_signal;
      end_run_on_interrupt(signal);
      report_signal(signal);
      os_output_discard(&writer_state().model_file);
      free_session_memory();
      print_solid_summary();
      print_write_summary(title ? title : "", 0, 0, signal, g_counts.errors, g_counts.errors);
      return 1;
    }
  }
  Catia4_writer_state& s = writer_state();
  const double U = run_settings.units > 0 ? run_settings.units : 1.0;
  s.units = U;
  if (!open_validation_props(w.gvp && path != nullptr ? path : "", U)) return -1;
  open_run_start_model(U, s.mvs_output);
  if (run_settings.debug_level == 0)
    if (const char* v = os_getenv("PUTCATDEBUG")) {
      int level = std::atoi(v);
      if (level >= 20001) {
        log_debug("DEBUG put catia debug level %d\n", level);
        level -= 20000;
      }
      run_settings.debug_level = level;
    }
  const double D = model_dimension(U);
  settle_unit_tolerances(U);
  s.model_dimension = D;
  int preparation_errors = 0;
  const int prepared = prepare_model_block(block, U, D, preparation_errors);
  g_counts.errors = preparation_errors;
  if (prepared != 0) {
    // The side files go with the write that stops here.
    close_validation_props();
    take_face_check_lines();
    return prepared;
  }
  remap_model_layers(block);
  apply_noshow_file(block, w.noshow_ents);
  settle_display_settings();
  int elements = 0, errors = 0, failed = 0, close_result = -1;
  Subpart_list subparts;
  int walk_errors = 0;
  int walk_result = 0;
  // A product structure's folder: a name that holds something else, or
  // whose `_ps` file the run may not write, fails the run before any
  // sub-part is written.
  const std::string ps_folder = w.file_type == 5 ? ps_folder_name(path) : std::string();
  if (w.file_type == 5 && !ps_folder_usable(ps_folder)) return -2;
  if (assembly) {
    g_output_may_be_kept = true;
    walk_result = write_subpart_models(path, D, block, subparts, walk_errors);
    const int walk = walk_result;
    g_counts.errors = walk_errors;
    if (w.file_type == 5) {
      // The root's own geometry: the model that its node names (with
      // "struct_read" the names alone, as for the sub-parts).
      int geometry = 0;
      const std::string geometry_model = ps_geometry_model_path(ps_folder);
      if (walk == 0 && !run_settings.struct_read && ps_top_level_geometry_count(block) > 0) {
        ::mkdir(ps_folder.c_str(), 0777);
        const int rc =
            write_model_session(geometry_model.c_str(), "", D, 0, 0, block, elements, errors, failed, close_result);
        g_counts.errors += errors;
        geometry = rc != 0 || close_result != 0 ? -1 : 0;
      }
      const int ps = walk == 0 && geometry == 0 ? write_ps_structure(ps_folder.c_str(), block, subparts) : -1;
      print_solid_summary();
      if (ps == 0 && walk == 0 && geometry == 0) return 0;
      // As a session, a product structure is written whole or not at all:
      // without its `_ps` file the models this run made go again.
      remove_written_subparts();
      if (std::remove(geometry_model.c_str()) == 0)
        log_info("Info: sub-part model %s removed\n", geometry_model.c_str());
      report_session_not_written(path, "product structure");
      return -2;
    }
  }
  // A session is written whole or not at all: a sub-part that failed
  // leaves out the master and the procedures, and the sub-parts this run
  // made are taken away again.
  if (assembly && walk_result != 0) {
    remove_written_subparts();
    print_solid_summary();
    print_write_summary(title && *title ? title : base_name_of(path).c_str(), 0, walk_result, 0, walk_errors,
                        0);
    report_session_not_written(path);
    return -2;
  }
  // The master and the procedures stay temporaries until all of them are
  // written.
  Session_staging staging;
  if (assembly) {
    staging.stage(path);
    for (const std::string& name : session_procedure_paths(path)) staging.stage(name);
  }
  // A session's master is a model also when it holds none of the
  // elements: its procedures place the sub-parts into it.
  const int session = write_model_session(path, assembly ? "" : title, D, 0, assembly ? 0 : 1, block, elements,
                                          errors, failed, close_result, assembly);
  // A model is kept only when closed whole with an element in it.
  if (!assembly && session == 0 && close_result == 0 && elements > 0) g_output_may_be_kept = true;
  errors += walk_errors + preparation_errors;
  g_counts.elements = elements;
  g_counts.errors = errors;
  int session_files = 0;
  // The procedures only place a master that was written whole; without it
  // the sub-parts go again.
  const bool master_written = session == 0 && close_result == 0;
  if (master_written && assembly) {
    session_files = write_iua_files(path, block, subparts, errors);
    if (session_files == 0 && staging.settle() != 0) session_files = 1;
  }
  if (assembly && (!master_written || session_files != 0)) {
    staging.abandon();
    remove_written_subparts();
  }
  g_counts.errors = errors;
  if (assembly && master_written && session_files != 0) {
    // The master went with the session: nothing of it is written.
    print_solid_summary();
    print_write_summary(title && *title ? title : base_name_of(path).c_str(), 0, session_files, 0, errors,
                        failed);
    report_session_not_written(path);
    return -2;
  }
  if (assembly && !master_written) report_session_not_written(path);
  if (session != 0) {
    print_write_summary(title && *title ? title : base_name_of(path).c_str(), 0, session, 0, errors, failed);
    return -2;
  }
  print_solid_summary();
  const int pass = last_pass_summary().last_result;
  int summary_result = close_result > 0 ? close_result : 0;
  if (summary_result == 0 && (pass == 4 || pass == 7)) summary_result = pass;
  if (close_result >= 0 || elements > 0)
    print_write_summary(title && *title ? title : base_name_of(path).c_str(), close_result == 0 ? elements : 0,
                        summary_result, 0, errors, failed);
  if (run_settings.validate) {
    const char* check = os_getenv("KYV_CHECK");
    print_element_map(block, check);
    build_reverse_index();
    if (check != nullptr && std::strcmp(check, "DEBUG") == 0) {
      const int index = find_map_index(-1);
      std::printf("Find gco id index  %d has ntgid %d tgid 1 %d tgid 2 %d\n", index, get_map_element_count(1),
                  get_map_element(1, 0), get_map_element(1, 1));
      std::printf("Find  %d\n", find_element_gco_id(231));
      std::printf("Find  %d\n", find_element_gco_id(225));
    }
  }
  if (close_result != 0 || session_files != 0 || walk_result != 0) return -2;
  if (run_settings.surf_check && !assembly && write_face_check_file(path) != 0) return -2;
  if (write_validation_props_file() != 0) return -2;
  // A session's elements may all be its sub-parts'.
  return elements > 0 || (assembly && !subparts.empty()) ? 0 : -10;
}

}  // namespace

int write_catia_model(const char* path, const char* title, GCO_block_struct& block) {
  const int file_type = run_settings.catia4_writer.file_type;
  g_output_may_be_kept = false;
  std::string model_path = path ? path : "";
  int result = -1;
  if (file_type != 2 && file_type != 5) {
    result = write_catia_model_at(path, title, block);
  } else {
    g_counts = Write_counts{};
    if (check_assembly_name(model_path, file_type)) result = write_catia_model_at(model_path.c_str(), title, block);
  }
  if (result != 0) account_failed_write(model_path.c_str(), file_type);
  return result;
}

int Catia4_write::write(const std::string& output, const std::string& title, GCO_block_struct& block) {
  // The model is in the units of the block: its DESIGN's.
  if (const double units = block_design_units(block); units > 0) run_settings.units = units;
  set_ditto_name_length(ditto_name_length);
  const int result = write_catia_model(output.c_str(), title.c_str(), block);
  if (result != 0 || last_write_counts().errors > 0 || last_write_counts().not_written > 0) run_error_flag = 1;
  refused_ = result != 0 && run_settings.catia4_writer.file_type == 2 && subpart_model_refused();
  return result;
}
