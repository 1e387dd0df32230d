// Companion command lines: the filter of the arguments handed on (each
// quoted by the child starter's rules, catia5/helper_library/subprocess.h).
#include "catia5/utilities/companion_line.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/os_file.h"

namespace {

bool is_one_of(const char* word, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (std::strcmp(word, w) == 0) return true;
  return false;
}

bool readable_file(const char* path) { return os_file_is_regular(path) && ::access(path, R_OK) == 0; }

}  // namespace

std::uint64_t command_options_with(Keyword_test test, int mode, int first, int end, char** argv, char** exclude,
                                   char*& config_path, char* out) {
  std::uint64_t size = 0;
  for (int i = first; i < end; ++i) {
    const char* word = argv[i];
    if (!word) continue;
    const char* next = i + 1 < end ? argv[i + 1] : nullptr;
    if (is_one_of(word, {"progress_file", "PROGRESS_FILE"}) ||
        (mode == 0 && is_one_of(word, {"confirm", "CONFIRM"})) ||
        is_one_of(word, {"template", "TEMPLATE", "3DPDF_TEMPLATE_FILE", "3dpdf_template_file", "3DPDF_TEMPLATE_DIR",
                         "3dpdf_template_dir", "REPORT", "report", "3DPDF_TEMPLATE", "3dpdf_template",
                         "3DPDF_REPORT", "3dpdf_report", "3DPDF_SAVEAS", "3dpdf_saveas", "-o", "-O",
                         "-output_file", "-OUTPUT_FILE"})) {
      ++i;
      continue;
    }
    if (is_one_of(word, {"progress_xml", "PROGRESS_XML", "3DPDF_PUBLISH_STD", "3dpdf_publish_std"})) continue;
    if (is_one_of(word, {"3DPDF_PUBLISH", "3dpdf_publish"})) {
      if (next && (is_one_of(next, {"std", "STD"}) || readable_file(next))) ++i;
      continue;
    }
    if (is_one_of(word, {"TEMPLATE_DIR", "template_dir"})) {
      i += 2;
      continue;
    }
    if (is_one_of(word, {"enable_brep", "ENABLE_BREP", "SMART", "smart"})) continue;
    if (is_one_of(word, {"VX_CFILE", "vx_cfile"})) {
      if (next) {
        std::free(config_path);
        config_path = strdup(next);
        ++i;
      }
      continue;
    }
    if (test) {
      const int taken = test(word, next);
      if (taken > 0) {
        i += taken - 1;
        continue;
      }
    }
    bool excluded = false;
    for (char** e = exclude; e && *e && !excluded; ++e) excluded = std::strcmp(word, *e) == 0;
    if (excluded) continue;
    if (out) {
      VXC_strscat(out, word);
    } else {
      // Room for the blank, the two quotes and every backslash the quoting adds.
      const std::size_t length = std::strlen(word);
      const std::size_t written = quoted_length(word);
      size += length + 3 + (written > length + 2 ? written - length - 2 : 0);
    }
  }
  return out ? 0 : size;
}
