/*
 * Reads the writer's switches from environment variables and turns their text into flags, numbers
 * or a mode. Nothing is cached, so each call sees the current environment, and unset variables
 * fall back to a default.
 */
#include "nx/writer/services/write_settings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "nx/writer/services/write_state.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

bool nx_write_debug() { return nx_write.debug || os_getenv("VXL_DEBUG"); }

bool env_set(const char* name) { return os_getenv(name) != nullptr; }

// Text that is no number gives 0, not the fallback; is_set tells a real setting from the default.
double env_number(const char* name, double fallback, bool* is_set) {
  const char* v = os_getenv(name);
  if (is_set) *is_set = v != nullptr;
  return v ? std::atof(v) : fallback;
}

// "0", "-2", "abc" and "inf" all give the fallback with a warning, so the result can be divided by
// if the fallback can. is_set is true even then.
double env_divisor(const char* name, double fallback, bool* is_set) {
  const char* v = os_getenv(name);
  if (is_set) *is_set = v != nullptr;
  if (!v) return fallback;
  const double d = std::atof(v);
  if (d > 0 && std::isfinite(d)) return d;
  log_warning("Warning - %s value '%s' is not above 0 - default %g used\n", name, v, fallback);
  return fallback;
}

// The first character picks the reading: a digit or sign means a number, where 1 and 2 have their
// own modes and the rest are plain. Words match by their beginning and in capitals, so "STEPS"
// counts and "on" does not.
Step_gap_fix step_gap_fix() {
  const char* fix = os_getenv("VX_UG_STEP_GAP_FIX");
  if (!fix) return Step_gap_fix::plain;
  const bool numeric = std::isdigit(static_cast<unsigned char>(fix[0])) || fix[0] == '-' || fix[0] == '+';
  if (numeric) {
    const int value = std::atoi(fix);
    return value == 1 ? Step_gap_fix::shifted : value == 2 ? Step_gap_fix::two : Step_gap_fix::plain;
  }
  return std::strncmp(fix, "ON", 2) == 0 || std::strncmp(fix, "STEP", 4) == 0 ? Step_gap_fix::shifted
                                                                                : Step_gap_fix::plain;
}
