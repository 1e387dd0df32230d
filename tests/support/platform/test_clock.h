#pragma once
// Test helpers for the platform clock: a local time made from its fields,
// and a scope during which the clock is fixed at one.

#include <ctime>

// The local time year-month-day hour:minute:second, weekday 0 (Sunday) to 6.
std::tm test_local_time(int year, int month, int day, int hour, int minute, int second, int weekday);

// Fixes the platform clock for the length of a scope.
class Fixed_clock {
 public:
  explicit Fixed_clock(const std::tm& local);
  ~Fixed_clock();
  Fixed_clock(const Fixed_clock&) = delete;
  Fixed_clock& operator=(const Fixed_clock&) = delete;
};
