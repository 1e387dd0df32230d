#include "nx/read/structure/output_names.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

std::string part_base_name(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool ends_with_prt(const std::string& name) {
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".prt") == 0;
}

std::string map_output_name(const char* name) {
  const char* chars = os_getenv("VX_CATIA5_OUTCHARS");
  const char* rep = os_getenv("VX_CATIA5_REPCHAR");
  const char* case_ = os_getenv("VX_CATIA5_CASE");
  const char* prefix = os_getenv("VX_CATIA5_NAME_PREFIX");
  const char* max = os_getenv("VX_CATIA5_MAX_NAME_LEN");
  std::string out = prefix ? prefix : "";
  if (!name) return out;
  const bool remove = rep && std::strcmp(rep, "NULL") == 0;
  const char replacement = rep && rep[0] ? rep[0] : '-';
  for (const char* p = name; *p; ++p) {
    const char c = *p;
    if (chars && chars[0] && std::strchr(chars, c)) {
      if (!remove) out += replacement;
      continue;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    if (case_ && case_[0] == 'U' && u < 128) out += static_cast<char>(std::toupper(u));
    else if (case_ && case_[0] == 'L' && u < 128) out += static_cast<char>(std::tolower(u));
    else out += c;
  }
  if (max && max[0]) {
    const int limit = std::atoi(max);
    if (limit > 0 && static_cast<int>(out.size()) > limit)
      log_info("**** WARNING **** Length of Output name %s (%d) exceeds maximum length (%d)\n", out.c_str(),
               static_cast<int>(out.size()), limit);
  }
  return out;
}
