// The kernel session, transmit and closing report of the GCO to Parasolid
// program.
#include "parasolid/ps_session.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "parasolid/ps_frustrum.h"
#include "platform/os/os_env.h"
#include "platform/os/os_output.h"
#include "platform/os/os_process.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/file_status.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"

int ps_top_transmit_version = 269;

std::string ps_program_name() { return "gcoxt" + std::to_string((ps_top_transmit_version + 1) / 10); }

namespace {

volatile std::sig_atomic_t interrupts_seen = 0;

// The first tag of a list the kernel gave, or 0 after the message.
int first_tag(int list, const char* message) {
  int tag = 0, ifail = 0;
  const int position = 1, count = 1;
  GTTGLI(&list, &position, &count, &tag, &ifail);
  if (ifail != 0) {
    log_error(message, ifail);
    return 0;
  }
  return tag;
}

// The one body of an assembly of one instance (its instance's transform
// applied), or 0.
int single_body(int assembly) {
  int list = 0, count = 0, ifail = 0;
  int cls = KERNEL_CLASS_INSTANCE;
  IDCOEN(&assembly, &cls, &list, &count, &ifail);
  if (ifail != 0) {
    log_error("ERROR : %d in IDCOEN call for assembly instances\n", ifail);
    return 0;
  }
  if (count != 1) return 0;
  const int instance = first_tag(list, "ERROR : %d in GTTGLI call for assembly instance\n");
  if (instance == 0) return 0;
  cls = KERNEL_CLASS_BODY;
  IDCOEN(&instance, &cls, &list, &count, &ifail);
  if (ifail != 0) {
    log_error("ERROR : %d in IDCOEN call for instance bodies\n", ifail);
    return 0;
  }
  if (count != 1) return 0;
  const int body = first_tag(list, "ERROR : %d in GTTGLI call for assembly instance\n");
  if (body == 0) return 0;
  cls = KERNEL_CLASS_TRANSFORM;
  IDCOEN(&instance, &cls, &list, &count, &ifail);
  if (ifail != 0) {
    log_error("ERROR : %d in IDCOEN call for instance transform\n", ifail);
  } else if (count == 1) {
    const int transform = first_tag(list, "ERROR : %d in GTTGLI call for instance transform\n");
    if (transform != 0) {
      APPTRA(&body, &transform, &ifail);
      if (ifail != 0) log_error("ERROR : %d in APPTRA call for body transform\n", ifail);
    }
  }
  return body;
}

}  // namespace

std::string ps_transmit_key(const char* name) {
  std::string key = name ? name : "";
  // A '.' in a folder's name is no ending.
  const std::size_t dot = key.find_last_of('.');
  const std::size_t slash = key.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return key;
  const std::string tail = key.substr(dot);
  static const char* const endings[] = {".xmt_txt", ".XMT_TXT", ".xmt_bin", ".XMT_BIN", ".x_t", ".X_T", ".x_b", ".X_B"};
  for (const char* ending : endings)
    if (tail.find(ending) != std::string::npos) return key.substr(0, dot);
  return key;
}

namespace {

// The name of the run of an NX writer that started this program for one
// solid and asks for a receipt of the kernel's check beside the transmit
// file (VXC_PS_CHECK_RECEIPT, with VXC_PS_SCRATCH_OUTPUT 1); empty when
// none is asked for.
std::string check_receipt_run() {
  const char* scratch = os_getenv("VXC_PS_SCRATCH_OUTPUT");
  const char* run = os_getenv("VXC_PS_CHECK_RECEIPT");
  if (!scratch || std::strcmp(scratch, "1") != 0 || !run) return "";
  return run;
}

}  // namespace

std::string ps_transmit_file_name(const char* name) {
  std::string file = ps_transmit_key(name);
  const std::size_t slash = file.find_last_of('/');
  for (std::size_t i = slash == std::string::npos ? 0 : slash + 1; i < file.size(); ++i)
    file[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(file[i])));
  file += ".xmt_txt";
  return file;
}

namespace {

struct Transmit_message {
  int code;
  const char* text;
};
constexpr Transmit_message transmit_messages[] = {
    {530, "The Parasolid file or schema is not valid\n"},
    {565, "The Parasolid file name is not valid\n"},
    {928, "Error opening the transmit file\n"},
    {970, "Error opening,writing or closing the schema file\n"},
    {973, "Error writing or closing the Parasolid file\n"},
    {1052, "The Disk being written to is full\n"},
};

double list_real(int list, int position) {
  double value = 0;
  int ifail = 0;
  const int count = 1;
  GTRLLI(&list, &position, &count, &value, &ifail);
  return value;
}

void both(const char* text) {
  log_screen("%s", text);
  log_error("%s", text);
}

extern "C" void ps_signal_entry(int signal_number, siginfo_t* info, void*) {
  on_ps_signal(signal_number, info ? info->si_code : 0);
}

}  // namespace

int ps_interrupts_seen() { return interrupts_seen; }

void install_ps_signal_handlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = ps_signal_entry;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGSEGV, SIGINT, SIGILL, SIGFPE}) sigaction(s, &action, nullptr);
}

void on_ps_signal(int signal_number, int code) {
  log_screen("SIGNAL %d CODE %d caught by Parasolid signal handler \n", signal_number, code);
  log_error("SIGNAL %d CODE %d caught by Parasolid signal handler \n", signal_number, code);
  const int level = 2;
  int ifail = 0;
  KABORT(&level, &ifail);
  // Only an interrupt can be resumed: after a fault the faulting
  // instruction would run again.  A second interrupt ends the run.
  // The kernel routine running when the interrupt came stops and fails
  // (its caller reports it and the run ends with errors); between routines
  // nothing is lost, and a file then written whole is reported so.
  if (signal_number == SIGINT && interrupts_seen == 0) {
    interrupts_seen = 1;
    if (ifail != 0) {
      log_screen("Error - KABORT failure %d\n", ifail);
      log_error("Error - KABORT failure %d\n", ifail);
      run_error_flag = 1;
    }
    log_screen("Attempt to resume after system error code %d\n", signal_number);
    log_error("Attempt to resume after system error code %d\n", signal_number);
    return;
  }
  os_output_remove_pending();
  both("Attempt to restart after catastrophic error has failed\n");
  both("Program terminating\n");
  std::fflush(nullptr);
  os_exit_process(-999);
}

int open_ps_session(int* user_word) {
  const Kernel_frustrum table = ps_frustrum_table();
  PK_SESSION_register_frustrum(&table);
  const char* journal_name = os_getenv("VXC_PS_JOURNAL");
  const int journal = journal_name ? 1 : 0;
  const std::string name = journal_name ? journal_name : "/tmp/vxcpsw";
  const int length = static_cast<int>(name.size());
  const int reserved = 0;
  int version = 0, ifail = 0;
  STAMOD(&journal, &length, name.c_str(), &reserved, user_word, &version, &ifail);
  if (ifail == KERNEL_ALREADY_RUNNING) {
    int stopped = 0;
    STOMOD(&stopped);
    STAMOD(&journal, &length, name.c_str(), &reserved, user_word, &version, &ifail);
  }
  if (ifail != 0) {
    log_error("Error in open Parasolid function %d\n", ifail);
    if (ifail == KERNEL_JOURNAL_FAILED) log_error("Error in attempt to open journal file  %s.jnl_txt\n", name.c_str());
    return -1;
  }
  log_info("Parasolid version %d\n", version);
  const double real = 0.0;
  int parameter = KERNEL_PARAMETER_COMPOSITE_SURFACES, value = 1;
  SEINTP(&parameter, &value, &real, &ifail);
  if (ifail != 0) log_error("Error %d in default setting for composite surfaces\n", ifail);
  const char* roll = os_getenv("VXC_PS_ROLL_SIZE");
  const int millions = roll ? std::atoi(roll) : 0;
  value = millions >= 1 && millions <= 99 ? millions * 1000000 : 10000000;
  parameter = KERNEL_PARAMETER_ROLLBACK_SIZE;
  SEINTP(&parameter, &value, &real, &ifail);
  if (ifail != 0) log_error("Error %d in default setting for rollback file\n", ifail);
  install_ps_signal_handlers();
  // Each body found sound keeps its text for the check's receipt.
  if (!check_receipt_run().empty()) kernel_keep_sound_texts(true);
  return 0;
}

int transmit_ps_part(const char* file_name, int assembly) {
  int part = assembly;
  const int body = single_body(assembly);
  if (body != 0) {
    log_info("INFO : Single body tag %d to be filed instead of assembly tag %d\n", body, assembly);
    part = body;
  }
  const std::string key = ps_transmit_key(file_name);
  Kernel_transmit_options options;
  options.version = KERNEL_TRANSMIT_OPTIONS_VERSION;
  options.transmit_format = KERNEL_TRANSMIT_FORMAT_TEXT;
  const int psver = run_settings.parasolid.psver;
  options.transmit_version = psver >= 1 && psver <= ps_top_transmit_version ? psver : 0;
  const int result = PK_PART_transmit(1, &part, key.c_str(), &options);
  // Why a file was not written is said on the screen too.
  if (result != 0) {
    log_screen("Error in save of ParaSolids data %d\n", result);
    log_error("Error in save of ParaSolids data %d\n", result);
    if (result == KERNEL_TRANSMIT_OLD_VERSION) {
      log_screen("The Parasolid File cannot be written as version %d\n", psver);
      log_error("The Parasolid File cannot be written as version %d\n", psver);
    }
    for (const Transmit_message& m : transmit_messages)
      if (m.code == result) both(m.text);
    if (result == KERNEL_ABORTED) both("The save was interrupted\n");
    return result;
  }
  // The writer that asked for it reads the check's receipt instead of
  // checking the body of this text again; without one it checks.
  const std::string run = check_receipt_run();
  if (!run.empty()) kernel_leave_check_receipt(kernel_check_receipt_name(ps_transmit_file_name(file_name)), run);
  int ifail = 0;
  STOMOD(&ifail);
  if (ifail != 0) {
    log_error("Error in close ParaSolids function %d\n", ifail);
    return ifail;
  }
  return 0;
}

int print_assembly_mass_properties(int assembly) {
  const int n = 1, option = KERNEL_MASS_WITH_INERTIA;
  const double accuracy = 0.99;
  int area = 0, volume = 0, centre = 0, inertia = 0, ifail = 0;
  MASSPR(&n, &assembly, &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
  if (ifail != 0) {
    log_error("Error %d in mass properties calculations for assembly tag %d\n", ifail, assembly);
    if (ifail == KERNEL_MIXED_KINDS) log_error("Error 505 = Cannot process mixed types of data\n");
    return 0;
  }
  const double a = list_real(area, 1), v = list_real(volume, 1);
  double c[3], m[9];
  for (int i = 0; i < 3; ++i) c[i] = list_real(centre, i + 1);
  for (int i = 0; i < 9; ++i) m[i] = list_real(inertia, i + 1);
  if (a < 1e-4 && v < 1e-6) {
    log_info("Assembly mass properties surface area %.10f mm**2 volume %.10f mm**3\n", a * 1e6, v * 1e9);
    log_info("Assembly centre of gravity  %.10f, %.10f, %.10f (mm)\n", c[0] * 1000, c[1] * 1000, c[2] * 1000);
    for (double& x : m) x *= 1e15;
    log_info("Assembly moments of inertia  %f, %f, %f\n", m[0], m[1], m[2]);
    log_info("                             %f, %f, %f\n", m[3], m[4], m[5]);
    log_info("                             %f, %f, %f\n", m[6], m[7], m[8]);
  } else {
    log_info("Assembly mass properties surface area %.10f m**2 volume %.10f m**3\n", a, v);
    log_info("Assembly centre of gravity  %.10f, %.10f, %.10f (m)\n", c[0], c[1], c[2]);
    log_info("Assembly moments of inertia  %.10f, %.10f, %.10f\n", m[0], m[1], m[2]);
    log_info("                             %.10f, %.10f, %.10f\n", m[3], m[4], m[5]);
    log_info("                             %.10f, %.10f, %.10f\n", m[6], m[7], m[8]);
  }
  return 0;
}

void report_ps_write_outcome(const char* output_name, int instances, int last_result, int transmit_result,
                             int failed, int loop_end, int parts_filed) {
  print_solid_summary();
  if (run_error_flag != 0) log_screen(" \n  Write errors found - see progress file\n \n");
  if (loop_end < 0) {
    std::printf(" \n  Processing terminated due to file size - see progress file\n \n");
    std::fflush(stdout);
  }
  if (last_result != 0) {
    if (instances == 0) {
      both("  Failure to write entities to ParaSolids file  \n");
      both(" \n");
      return;
    }
    both("  ParaSolids write failure during part conversion\n");
    if (failed >= 100) both("  Too many errors encountered\n");
    both("  Not all of part has been converted\n");
    both(" \n");
  }
  const int psver = run_settings.parasolid.psver;
  char version[32];
  if (psver > 0) std::snprintf(version, sizeof version, "%3d.%1d", psver / 10, psver % 10);
  else std::snprintf(version, sizeof version, "%3d.%1d", (ps_top_transmit_version + 1) / 10, 0);
  int status = 1;
  if (transmit_result != 0) status = 3;
  else if (instances == 0) status = 2;
  else if (last_result != 0 || failed != 0) status = 0;
  print_file_status("Parasolid", version, output_name, parts_filed > 0 ? parts_filed : 1, status);
}
