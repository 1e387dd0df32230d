#pragma once
// The clock of the platform and the C library's fixed 24-character time
// text.  Tests fix the clock so that golden texts hold a known time.

#include <ctime>
#include <string>

// The current time in seconds since 1970 (from the fixed local time when
// the clock is fixed).
std::time_t os_time_now();

// The current local time (the fixed one when the clock is fixed).
void os_local_now(std::tm* out);

// The local time of a moment.
void os_local_time(std::time_t moment, std::tm* out);

// Fixes the clock at a local time; null returns to the system clock.
void os_set_fixed_clock(const std::tm* local);
// 1 when the clock is fixed (and the fixed time in *out when out is set).
int os_clock_is_fixed(std::tm* out);

// The asctime form of a time, "Sun Sep 16 01:03:52 1973\n": English day and
// month names whatever the locale, 25 characters with the newline.  Fields
// out of their ranges are clamped so that the text keeps that form.
std::string os_asctime(const std::tm& time);
