// The clock: the system's, or a fixed local time set by a test.
#include "platform/os/os_clock.h"

#include <algorithm>
#include <cstdio>

namespace {
bool fixed = false;
std::tm fixed_time{};
}  // namespace

void os_set_fixed_clock(const std::tm* local) {
  fixed = local != nullptr;
  if (local) fixed_time = *local;
}

int os_clock_is_fixed(std::tm* out) {
  if (fixed && out) *out = fixed_time;
  return fixed ? 1 : 0;
}

std::time_t os_time_now() {
  if (fixed) {
    std::tm copy = fixed_time;
    return std::mktime(&copy);
  }
  return std::time(nullptr);
}

void os_local_time(std::time_t moment, std::tm* out) {
  if (!out) return;
  if (!::localtime_r(&moment, out)) *out = std::tm{};
}

void os_local_now(std::tm* out) {
  if (!out) return;
  if (fixed) {
    *out = fixed_time;
    return;
  }
  os_local_time(std::time(nullptr), out);
}

std::string os_asctime(const std::tm& t) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int year = std::clamp(t.tm_year, -1900, 9999 - 1900) + 1900;
  char text[32];
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %4d\n",
                days[std::clamp(t.tm_wday, 0, 6)], months[std::clamp(t.tm_mon, 0, 11)],
                std::clamp(t.tm_mday, 1, 31), std::clamp(t.tm_hour, 0, 23),
                std::clamp(t.tm_min, 0, 59), std::clamp(t.tm_sec, 0, 60), year);
  return text;
}
