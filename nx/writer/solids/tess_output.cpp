#include "nx/writer/solids/tess_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/reports/entity_account.h"
#include "frame/sequence/run_sequence.h"
#include "gco/file/gco_file.h"
#include "platform/os/os_env.h"
#include "platform/os/os_file.h"
#include "platform/os/os_spawn.h"
#include "runtime/core/child_wait.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The folder above the running program's folder, or empty.
std::string program_root() {
  char self[PATH_MAX + 1] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, PATH_MAX);
  if (n <= 0) return "";
  std::string path(self, static_cast<std::size_t>(n));
  for (int up = 0; up < 2; ++up) {
    const auto at = path.find_last_of('/');
    if (at == std::string::npos) return "";
    path.resize(at);
  }
  return path.empty() ? "/" : path;
}

// The child's progress file: the run's with its last two characters "ai";
// without a progress file of the run, the JT file's name with ".lai".
std::string child_progress_name(const std::string& jt_file) {
  std::string name = progress_file_path;
  if (name.size() < 2 || !progress_stream()) {
    name = jt_file.size() > 3 ? jt_file.substr(0, jt_file.size() - 3) : jt_file;
    name += ".lai";
    return name;
  }
  name.resize(name.size() - 2);
  name += "ai";
  return name;
}

void copy_child_progress(const std::string& child) {
  std::FILE* in = std::fopen(child.c_str(), "r");
  if (!in) {
    log_error("ERROR : opening GCV->JT progress file \n");
    run_error_flag = 1;
    return;
  }
  std::FILE* out = progress_stream();
  int state = 0;  // 0 before the first run of read messages, 1 in it, 2 after
  int suppressed = 0;
  std::string line;
  int c;
  for (;;) {
    line.clear();
    while ((c = std::fgetc(in)) != EOF) {
      line.push_back(static_cast<char>(c));
      if (c == '\n') break;
    }
    if (line.empty()) break;
    // The entities the child names as not written are this run's too (the
    // child's .gco file is the block).
    account_take_child_line(line);
    // The child's read messages; an entity it names as not written is no
    // read message and is never held back.
    const bool read_message =
        line.find("gco id ") != std::string::npos && line.find(") not written : ") == std::string::npos;
    if (state < 2 && read_message) {
      state = 1;
      ++suppressed;
      continue;
    }
    if (state == 1) {
      state = 2;
      log_info("INFO : ........... %d GCO Read messages have been suppressed \n", suppressed);
    }
    if (out) std::fputs(line.c_str(), out);
  }
  std::fclose(in);
}

}  // namespace

int run_gcv_jt_script(const std::string& gco_file, const std::string& jt_file) {
  const char* inst = os_getenv("VX_INST");
  const std::string root = inst ? inst : program_root();
  std::string script = root;
  script += "/bin/gcv_jt.sh";
  std::string config = root;
  config += "/etc/tessUG.config";
  if (inst) {
    log_info("INFO : Setting gcv_jt script location to : %s (from VX_INST) \n", script.c_str());
    log_info("INFO : Setting gcv_jt config file location to : %s (from VX_INST) \n", config.c_str());
  } else {
    log_warning("WARNING : VX_INST is NOT set \n");
    log_warning("WARNING : Setting gcv_jt script location to : %s \n", script.c_str());
    log_warning("WARNING : Setting gcv_jt config file location to : %s \n", config.c_str());
  }
  if (!exists(script)) {
    log_screen("ERROR : GCV->JT Script (%s) not found \n", script.c_str());
    log_error("ERROR : GCV->JT Script (%s) not found \n", script.c_str());
    log_error("ERROR : The environment variable VX_INST needs setting to the location \n");
    log_error("ERROR : of the Vantrel Installation \n");
    return -1;
  }
  std::string child = child_progress_name(jt_file);
  // No file of the run may be the script's progress file (it would be
  // written over): the script then gets a new file in the temporary folder.
  if (const char* role = run_file_role(child.c_str());
      role || os_same_file(child.c_str(), gco_file.c_str()) || os_same_file(child.c_str(), jt_file.c_str())) {
    log_warning("WARNING : Progress file for GCV->JT converter %s is the %s - a file of its own is used\n",
                child.c_str(), role ? role : "temporary GCO file");
    const char* dir = os_getenv("VXC_TEMP_DIR");
    std::string name;
    std::FILE* f = os_create_temp_file(dir && dir[0] ? dir : "/tmp", "vxcjt", &name);
    if (!f) {
      log_error("ERROR : opening GCV->JT progress file \n");
      run_error_flag = 1;
      return -1;
    }
    std::fclose(f);
    child = name;
  }
  log_info("INFO : Progress file for GCV->JT converter assumed to be %s\n", child.c_str());
  std::vector<std::string> argv = {script, gco_file, "-o", jt_file, "-z", config, "progress_file", child,
                                   "tess_output", "quiet"};
  if (run_settings.facet.soltol >= 0) {
    char value[64];
    std::snprintf(value, sizeof value, "%f", run_settings.facet.soltol);
    argv.emplace_back("sol_tol");
    argv.emplace_back(value);
  }
  if (progress_switches.debug) argv.emplace_back("debug");
  log_info("INFO : Invoking GCV->JT converter with the command :");
  for (const std::string& a : argv) log_continue(" %s", a.c_str());
  log_continue("\n");
  if (std::FILE* f = progress_stream()) std::fflush(f);
  int status = 0;
  // This run prints the account of the block, with what the child names.
  const Account_by_parent by_parent;
  const int started = start_and_wait_for_child(
      [&](int* pid) { return os_spawn_start(argv, pid); },
      [&] {
        // A run that ends while the script works: the script stopped and
        // waited for, its progress file and the temporary .gco file gone.
        std::remove(child.c_str());
        if (!os_getenv("VXC_RETAIN_GCO")) std::remove(gco_file.c_str());
      },
      &status);
  if (started != 0) {
    run_error_flag = 1;
    log_error("ERROR : GCV->JT converter cannot be invoked - system error\n");
    log_error("ERROR : This is usually caused by lack of processes ");
    log_error("ERROR : - try closing some processes and resubmit job.\n");
    return -1;
  }
  copy_child_progress(child);
  // Its lines are in the run's progress file now.
  std::remove(child.c_str());
  return status == 0 ? 0 : -1;
}

namespace {

// The modification time of a file, or -1 when there is none.
long long modified_at(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// Without a JT file of this run nothing of the block is kept: every entity
// that the child did not name already is named as not written.
int tess_output_result(const std::string& jt_file, long long before, int result) {
  const long long after = modified_at(jt_file);
  if (after < 0 || after == before) {
    const std::string reason = "JT file " + jt_file + " not written";
    account_output_not_kept(reason.c_str());
    return -1;
  }
  return result;
}

}  // namespace

int wr_tess_output(const char* output, GCO_block_struct& block) {
  std::string base = output ? output : "";
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".prt") == 0) base.resize(base.size() - 4);
  const std::string jt_file = base + ".jt";
  const long long jt_before = modified_at(jt_file);
  std::string gco_file = base + ".gcv";
  if (exists(gco_file)) {
    gco_file = base + "_jjtt.gcv";
    if (exists(gco_file)) {
      log_error("ERROR : Temporary GCO file %s already exists \n", gco_file.c_str());
      return tess_output_result(jt_file, jt_before, -1);
    }
  }
  const int screen = progress_switches.screen_print;
  progress_switches.screen_print = 0;
  const int put = put_gco(gco_file.c_str(), 1, block.gco_data, block.num_ents);
  progress_switches.screen_print = screen;
  if (put != 0) {
    log_error("ERROR : Temporary GCO file %s could not be written \n", gco_file.c_str());
    run_error_flag = 1;
    return tess_output_result(jt_file, jt_before, -1);
  }
  const int result = tess_output_result(jt_file, jt_before, run_gcv_jt_script(gco_file, jt_file));
  if (!os_getenv("VXC_RETAIN_GCO") && std::remove(gco_file.c_str()) != 0) {
    log_error("ERROR : in Deleting Temporary GCO file %s \n", gco_file.c_str());
    run_error_flag = 1;
    return -1;
  }
  return result;
}
