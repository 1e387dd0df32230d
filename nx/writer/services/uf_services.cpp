/*
 * Wraps NX calls so that the writer works with plain return codes and readable log lines. One
 * lookup turns a status into NX's own text, and both the general reporter and the more specific
 * messages draw on it. Logon has to come first, because the other services talk to the session it
 * opens. Results go back through reference parameters, and a refused matrix also raises the run's
 * error flag.
 */
#include "nx/writer/services/uf_services.h"

#include <sys/stat.h>

#include <cstdlib>

#include "gco/model/gco_block.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

// The buffer starts zeroed, so a lookup that succeeds but writes nothing still ends in the
// fallback.
std::string uf_fail_text(int status, const char* fallback) {
  char message[133] = {};
  if (UF_get_fail_message(status, message) == 0 && message[0]) return message;
  return fallback;
}

// Since the status comes back unchanged, a call can be wrapped directly around an NX function and
// its result tested in the same statement.
int report_uf_error(const char* call, int status) {
  if (status == 0) return 0;
  const std::string text = uf_fail_text(status);
  log_error("ERROR : %s - %s\n", call ? call : "", text.c_str());
  return status;
}

int ug_logon(int& out) {
  // A session that is already initialised is kept as it is.
  if (UF_is_initialized() != 1) {
    const int status = UF_initialize();
    if (status != 0) {
      char message[133] = {};
      if (UF_get_fail_message(status, message) == 0 && message[0])
        log_error("Initialization failed because %s\n", message);
      else
        log_error("Initialization failed for unknown reason %d\n", status);
    }
  }
  // The session state decides the result here, not the status above: a failed initialisation is
  // only logged until this second query confirms it.
  if (UF_is_initialized() != 1) {
    log_error("Error initialising the UG system\n");
    return -1;
  }
  // NX allocates the release string, so it is handed back with UF_free. Failing to get it only
  // drops the log line.
  char* release = nullptr;
  if (UF_get_release(&release) == 0 && release) {
    log_info("Unigraphics release %s\n", release);
    UF_free(release);
  }
  if (run_settings.parasolid.nocheck == 0) {
    // "check": the self-intersection checks of the session's kernel off.
    const int parameter = KERNEL_PARAMETER_SELF_INTERSECTION_CHECKS, int_value = 0;
    const double real_value = 0.0;
    int ifail = 0;
    SEINTP(&parameter, &int_value, &real_value, &ifail);
    if (ifail != 0) log_error("Error %d in default setting for self-itersection checks\n", ifail);
  }
  out = 0;
  return 0;
}

// The options file is restored before the three options are cleared. In the other order the file
// could switch them on again.
int set_assy_load_options() {
  std::string file;
  // The environment variable wins over load_options.def in the current directory. Its file is not
  // tested beforehand; status 1 of the restore call reports it as missing.
  if (const char* named = os_getenv("UGII_LOAD_OPTIONS")) {
    file = named;
  } else {
    struct stat st {};
    if (::stat("load_options.def", &st) == 0) file = "load_options.def";
  }
  if (!file.empty()) {
    log_info("INFO: Reading load options file '%s'\n", file.c_str());
    // A failed restore is logged but does not end the function, which goes on with the options
    // then in force.
    const int status = UF_ASSEM_restore_load_options(file.c_str());
    if (status == 1)
      log_error("Warning - The LOAD OPTIONS file %s does not exist\n", file.c_str());
    else if (status == 2)
      log_error("Error - The LOAD OPTIONS file %s is invalid\n", file.c_str());
    else if (status != 0)
      log_error("Error %d restoring load options - %s\n", status, uf_fail_text(status).c_str());
  }
  UF_ASSEM_options_t options{};
  int status = report_uf_error("UF_ASSEM_ask_assem_options", UF_ASSEM_ask_assem_options(&options));
  if (status != 0) return status;
  if (nx_write.debug) {
    log_debug("<ASSY_OPT> - assem_options.load_components = %d\n", options.load_components);
    log_debug("<ASSY_OPT> - assem_options.load_fully = %d\n", options.load_fully);
    log_debug("<ASSY_OPT> - assem_options.load_wave_data = %d\n", options.load_wave_data);
  }
  // NX is written to only if something differs: 1, 0, 1 becomes 0, 0, 0 with one set call, while
  // 0, 0, 0 returns without a call or message.
  bool changed = false;
  for (int* value : {&options.load_components, &options.load_fully, &options.load_wave_data})
    if (*value != 0) {
      *value = 0;
      changed = true;
    }
  if (!changed) return 0;
  status = report_uf_error("UF_ASSEM_set_assem_options", UF_ASSEM_set_assem_options(&options));
  if (status != 0) return status;
  log_info("INFO: UG load options have been changed to support 'assy_close' option\n");
  return 0;
}

// rgb goes in as the wanted colour and comes out as the colour NX found. If the second call fails,
// colour_id is already set but colour_name keeps its old value.
int find_closest_colour(double rgb[3], int& colour_id, std::string& colour_name) {
  int status = report_uf_error("UF_DISP_ask_closest_color",
                               UF_DISP_ask_closest_color(UF_DISP_rgb_model, rgb, UF_DISP_CCM_EUCLIDEAN_DISTANCE,
                                                         &colour_id));
  if (status != 0) return status;
  char* name = nullptr;
  status = report_uf_error("UF_DISP_ask_color ", UF_DISP_ask_color(colour_id, UF_DISP_rgb_model, &name, rgb));
  if (status == 0 && name) colour_name = name;
  UF_free(name);
  return status;
}

// The directions are read down the columns: rows {0,-1,0}, {1,0,0}, {0,0,1} give X = (0,1,0) and Y
// = (-1,0,0). The third column is not read. Vectors that cannot form a matrix give -1 without a
// message.
int create_ug_matrix(const double orient[3][3], tag_t& matrix) {
  matrix = NULL_TAG;
  const double x[3] = {orient[0][0], orient[1][0], orient[2][0]};
  const double y[3] = {orient[0][1], orient[1][1], orient[2][1]};
  double values[9];
  if (UF_MTX3_initialize(x, y, values) != 0) return -1;
  const int status = UF_CSYS_create_matrix(values, &matrix);
  if (status != 0) {
    log_error("Error %d creating matrix - %s \n", status, uf_fail_text(status).c_str());
    run_error_flag = 1;
    matrix = NULL_TAG;
    return -1;
  }
  return 0;
}

// For type 70 the subtype decides: 3 is an edge, 2 a face, and every other value falls to the
// B-rep solid without a warning.
int map_ug_object_type(int type, int subtype) {
  switch (type) {
    case 2: return GCO_POINT;
    case 3: return GCO_STRING;
    case 5:
    case 6: return GCO_CONIC;
    case 9: return GCO_PCURVE;
    case 70: return subtype == 3 ? GCO_EDGE : subtype == 2 ? GCO_FACE : GCO_BREPSOL;
    default:
      log_warning("WARNING : Unexpected object type %d sub_type %d - cannot process \n", type, subtype);
      return 0;
  }
}

// To walk through all matches, start with NULL_TAG and pass each result back as `after`. A failing
// NX call also gives NULL_TAG, so it looks the same as the end of the list.
tag_t find_ug_object_by_name(tag_t part, const char* name, int type, tag_t after) {
  tag_t object = after;
  if (UF_OBJ_cycle_by_name_and_type(part, name, type, 1, &object) != 0) return NULL_TAG;
  return object;
}
