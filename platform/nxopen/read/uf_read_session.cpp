// The release and system log of the session, memory for callers and
// string arrays.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/os/os_env.h"
#include "platform/os/os_file.h"

namespace {

// The release chosen before the session starts (kept across sessions).
struct Release {
  int version[3] = {10, 0, 0};
};
Release& chosen_release() {
  static Release release;
  return release;
}

std::string release_text(const int v[3]) {
  char text[32];
  std::snprintf(text, sizeof text, "V%d.%d", v[0], v[1]);
  return text;
}

std::string temporary_folder() {
  const char* tmp = os_getenv("TMPDIR");
  std::string folder = tmp && *tmp ? tmp : os_default_temp_dir();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

int nx_set_release(int major, int minor, int subminor) {
  if (nx_session().initialized) return UF_ERR_SESSION_RUNNING;
  const bool known = (major == 10 && minor == 0 && subminor == 0) || (major == 9 && minor == 0 && (subminor == 0 || subminor == 1)) ||
                     (major == 8 && minor == 5 && subminor == 0);
  if (!known) return UF_ERR_BAD_VALUE;
  chosen_release().version[0] = major;
  chosen_release().version[1] = minor;
  chosen_release().version[2] = subminor;
  return 0;
}

int nx_read_session_start() {
  Nx_read_session& r = nx_session().read;
  for (int k = 0; k < 3; ++k) r.version[k] = chosen_release().version[k];
  r.release = release_text(r.version);
  // A new file of a unique name that only this user reads: never one that
  // exists already.
  std::string name;
  std::FILE* log = os_create_temp_file(temporary_folder(), "nx_syslog_", &name);
  if (!log) return UF_ERR_FILE;
  const std::string text = "NX Open layer system log\nNX release " + r.release + "\nUGII_MAJOR_VERSION " +
                           std::to_string(r.version[0]) + "\nUGII_MINOR_VERSION " + std::to_string(r.version[1]) +
                           "\nUGII_SUBMINOR_VERSION " + std::to_string(r.version[2]) + "\n";
  const bool written = std::fwrite(text.data(), 1, text.size(), log) == text.size();
  if (std::fclose(log) != 0 || !written) {
    std::remove(name.c_str());
    return UF_ERR_FILE;
  }
  r.syslog = name;
  return 0;
}

void nx_read_session_end() {
  Nx_read_session& r = nx_session().read;
  if (!r.syslog.empty()) std::remove(r.syslog.c_str());
  r.syslog.clear();
}

int UF_ask_syslog_filename(char** file_name) {
  if (int s = nx_enter("UF_ask_syslog_filename")) return s;
  if (!file_name) return UF_ERR_NULL_ARGUMENT;
  *file_name = nx_hand_out_text(nx_session().read.syslog);
  return *file_name ? 0 : UF_ERR_BAD_VALUE;
}

void* UF_allocate_memory(unsigned int bytes, int* error) {
  int status = nx_enter("UF_allocate_memory");
  void* memory = nullptr;
  if (status == 0) {
    memory = bytes == 0 ? nullptr : nx_hand_out(bytes);
    if (!memory) status = UF_ERR_BAD_VALUE;
  }
  if (error) *error = status;
  return memory;
}

int UF_free_string_array(int count, char** strings) {
  if (int s = nx_enter("UF_free_string_array")) return s;
  if (!strings) return 0;
  if (count < 0) return UF_ERR_BAD_VALUE;
  // Every pointer is checked before any is freed.
  const auto& handed = nx_session().handed_out;
  if (!handed.count(strings)) return UF_ERR_NOT_HANDED_OUT;
  for (int k = 0; k < count; ++k)
    if (strings[k] && !handed.count(strings[k])) return UF_ERR_NOT_HANDED_OUT;
  for (int k = 0; k < count; ++k) UF_free(strings[k]);
  return UF_free(strings);
}
