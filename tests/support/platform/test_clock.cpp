// The platform clock fixed for tests.
#include "tests/support/platform/test_clock.h"

#include "platform/os/os_clock.h"

std::tm test_local_time(int year, int month, int day, int hour, int minute, int second, int weekday) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_wday = weekday;
  t.tm_isdst = -1;
  return t;
}

Fixed_clock::Fixed_clock(const std::tm& local) { os_set_fixed_clock(&local); }
Fixed_clock::~Fixed_clock() { os_set_fixed_clock(nullptr); }
