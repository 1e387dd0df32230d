// Saving and loading the layer's state (see os_state.h for the form).
#include "platform/os/os_state.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/os_clock.h"
#include "platform/os/os_errors.h"

int os_save_state(const char* path) {
  if (!path) return OS_ERR_NULL_ARGUMENT;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return OS_ERR_FAILED;
  out << "platform_os 1\n";
  std::tm t;
  if (os_clock_is_fixed(&t)) {
    out << "clock fixed " << t.tm_year + 1900 << ' ' << t.tm_mon + 1 << ' ' << t.tm_mday << ' '
        << t.tm_hour << ' ' << t.tm_min << ' ' << t.tm_sec << ' ' << t.tm_wday << ' '
        << t.tm_yday << ' ' << t.tm_isdst << '\n';
  } else {
    out << "clock system\n";
  }
  out.flush();
  return out ? OS_OK : OS_ERR_FAILED;
}

int os_load_state(const char* path) {
  if (!path) return OS_ERR_NULL_ARGUMENT;
  std::ifstream in(path, std::ios::binary);
  if (!in) return OS_ERR_NOT_FOUND;
  std::string line;
  if (!std::getline(in, line) || line != "platform_os 1") return OS_ERR_BAD_STATE_FILE;
  if (!std::getline(in, line)) return OS_ERR_BAD_STATE_FILE;
  if (line == "clock system") {
    os_set_fixed_clock(nullptr);
    return OS_OK;
  }
  std::istringstream words(line);
  std::string clock, mode;
  std::tm t{};
  int year = 0, month = 0;
  words >> clock >> mode >> year >> month >> t.tm_mday >> t.tm_hour >> t.tm_min >> t.tm_sec >>
      t.tm_wday >> t.tm_yday >> t.tm_isdst;
  std::string rest;
  if (!words || (words >> rest) || clock != "clock" || mode != "fixed") return OS_ERR_BAD_STATE_FILE;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || t.tm_mday < 1 || t.tm_mday > 31 ||
      t.tm_hour < 0 || t.tm_hour > 23 || t.tm_min < 0 || t.tm_min > 59 || t.tm_sec < 0 ||
      t.tm_sec > 60 || t.tm_wday < 0 || t.tm_wday > 6 || t.tm_yday < 0 || t.tm_yday > 365)
    return OS_ERR_BAD_STATE_FILE;
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  os_set_fixed_clock(&t);
  return OS_OK;
}

std::string os_state_quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}
