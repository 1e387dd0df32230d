// Installation lookups, separators and the carried progress switches.
#include "catia5/helper_library/lookups.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/caa/core/caa_system.h"
#include "runtime/core/progress.h"

namespace {

int progress_globals[15] = {};

}  // namespace

int Get_KOLVANE(CATUnicodeString& out) {
  out = CATUnicodeString(VXC_PRODUCT_CODE);
  return 0;
}

int Get_LEGRUN_UI_exe(CATUnicodeString& out) {
  const char* installation = CATGetEnv("VX_INST");
  const std::string path = std::string(installation ? installation : "") + VXC_get_directory_separator() + "bin" +
                           VXC_get_directory_separator() + "legrun_UI";
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    out = CATUnicodeString::from_utf8(path);
    return 0;
  }
  out = CATUnicodeString();
  return VXC_GENERAL_FAILURE;
}

int Get_Configuration_file(const CATUnicodeString& name, CATUnicodeString& out) {
  out = CATUnicodeString();
  const char* directory = CATGetEnv("VXC_TEMP_DIR");
  if (!directory) directory = CATGetEnv("CATTemp");
  if (!directory) directory = CATGetTempDirectory();
  if (!directory || !*directory) return VXC_GENERAL_FAILURE;
  out = CATUnicodeString(directory);
  out.Append(CATUnicodeString(std::string(1, VXC_get_directory_separator()).c_str()));
  out.Append(CATUnicodeString(VXC_PRODUCT_CODE));
  out.Append(name);
  out.Append(CATUnicodeString((std::to_string(::getpid()) + ".txt").c_str()));
  return 0;
}

int VXC_find_directory_separator(const char* path) {
  if (!path) return -1;
  const char separator = CATGetOperatingSystem() == 1 ? '\\' : '/';
  for (int i = static_cast<int>(std::strlen(path)) - 1; i >= 0; --i)
    if (path[i] == separator) return i;
  return -1;
}

char VXC_get_directory_separator() { return '/'; }

void VXC_set_gco_progress_globals(int header, int footer, int list, int errors, int warnings, int info,
                                  int read_ents, int write_ents, int options, int debug, int classify,
                                  int screen_print, int last_wrote, int xml, int xml_section) {
  const int values[15] = {header, footer,   list,     errors,       warnings,   info, read_ents,  write_ents,
                          options, debug, classify, screen_print, last_wrote, xml,  xml_section};
  std::memcpy(progress_globals, values, sizeof values);
}

void VXC_get_gco_progress_globals(int& header, int& footer, int& list, int& errors, int& warnings, int& info,
                                  int& read_ents, int& write_ents, int& options, int& debug, int& classify,
                                  int& screen_print, int& last_wrote, int& xml, int& xml_section) {
  int* const outs[15] = {&header, &footer,   &list,         &errors,     &warnings, &info, &read_ents, &write_ents,
                         &options, &debug, &classify, &screen_print, &last_wrote, &xml,  &xml_section};
  for (int i = 0; i < 15; ++i) *outs[i] = progress_globals[i];
}

void VXC_take_gco_progress_globals() {
  const int* s = progress_globals;
  progress_switches.header = s[0];
  progress_switches.footer = s[1];
  progress_switches.list = s[2];
  progress_switches.errors = s[3];
  progress_switches.warnings = s[4];
  progress_switches.info = s[5];
  progress_switches.read_ents = s[6];
  progress_switches.write_ents = s[7];
  progress_switches.options = s[8];
  progress_switches.debug = s[9];
  progress_switches.classify = s[10];
  progress_switches.screen_print = s[11];
  progress_switches.xml = s[13];
}
