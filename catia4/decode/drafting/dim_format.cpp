/*
 * Turns a dimension value into text, either as a decimal number or as degrees, minutes and
 * seconds. The value is converted for the secondary unit first, then rounded, and only then split
 * or stripped of zeros, so that carries and dropped digits follow the rounded figure. The decimal
 * mark is state shared by all calls and must be set before formatting.
 */
#include "catia4/decode/drafting/dim_format.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "gco/model/gco_alloc.h"
#include "runtime/core/run_state.h"

namespace {

int g_decimal_mark = 1;

constexpr char kDegree = static_cast<char>(239);

// Halves go towards minus infinity: -2.5 gives -3, 2.5 gives 2.
double round_half_down(double x) { return std::ceil(x - 0.5) + 0.0; }  // no negative zero

// Counts the digits before the decimal point; 0 has one.
int digits_of(double whole) {
  int n = 1;
  for (double v = std::fabs(whole); v >= 10; v = std::floor(v / 10)) ++n;
  return n;
}

int minute_width(double v) { return v == 0 ? 1 : 2; }

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
  char buffer[512];
  va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  // vsnprintf returns the full length even when it had to cut the text, so the length is held to
  // what the buffer contains.
  return std::string(buffer, n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1) : 0);
}

}  // namespace

void set_dim_decimal_mark(int mark) { g_decimal_mark = mark; }
int dim_decimal_mark() { return g_decimal_mark; }

int format_dim_number(int kind, double value, int precision, int unit, int mode, int& length, char** text) {
  if (text) *text = nullptr;
  if (unit == 2) {
    const double units = run_settings.units;
    if (units == 25.4) value *= 25.4;
    else if (units == 1) value /= 25.4;
  }
  std::string out;
  if (precision >= 0) {
    // Values beyond what a double holds in whole numbers keep 15 digits.
    const int p = std::min(precision, 15);
    // The sign is dropped but still decides a tie: without decimals 2.5 gives 2 and -2.5 gives 3.
    double r = std::fabs(round_half_down(value * std::pow(10.0, p)));
    int w = p;
    // 12.5 with precision 3 starts as 12500 and ends as 125 with w = 1, shown as 12.5. Zero loses
    // all its decimals.
    while (w > 0 && std::fmod(r, 10.0) == 0) {
      r /= 10;
      --w;
    }
    const double shown = r / std::pow(10.0, w);
    std::string format = formatted("%%%d.%df", 1, w);
    out = formatted(format.c_str(), shown);
    if (w > 0 && g_decimal_mark == 2) {
      const size_t dot = out.find('.');
      if (dot != std::string::npos) out[dot] = ',';
    }
    if (kind == 4) out += kDegree;
  } else {
    const double a = std::fabs(value);
    double D = std::floor(a);
    const double minutes = (a - D) * 60;
    double M, S = 0;
    const bool seconds = precision != -2;
    if (!seconds) {
      M = round_half_down(minutes);
    } else {
      // Rounding can carry twice, so seconds are settled before minutes: 29.9999 has 59 minutes
      // and 59.64 seconds, which round to 60, and becomes 30 degrees, 0 minutes, 0 seconds.
      M = std::floor(minutes);
      S = round_half_down((minutes - M) * 60);
      if (S >= 60) {  // 59.7 seconds are a minute more
        S -= 60;
        M += 1;
      }
    }
    if (M >= 60) {  // 59.7 minutes are a degree more
      M -= 60;
      D += 1;
    }
    if (!seconds) {
      const std::string format = formatted("%%0%d.0f%%c%%0%d.0f%%c", digits_of(D), minute_width(M));
      out = formatted(format.c_str(), D, static_cast<int>(static_cast<unsigned char>(kDegree)), M, '\'');
    } else {
      // The widths depend on the rounded parts, so the format is built first: 12 degrees, 5
      // minutes and 0 seconds print as 12, 05 and 0.
      const std::string format = formatted("%%0%d.0f%%c%%0%d.0f%%c%%0%d.0f%%c", digits_of(D), minute_width(M),
                                           minute_width(S));
      out = formatted(format.c_str(), D, static_cast<int>(static_cast<unsigned char>(kDegree)), M, '\'', S, '"');
    }
  }
  // Set in either mode, so a caller can ask for the length alone; the closing zero is not counted.
  length = static_cast<int>(out.size());
  if (mode != 1 || text == nullptr) return 0;
  char* t = static_cast<char*>(gco_malloc(out.size() + 1));
  if (t == nullptr) return -1;
  std::memcpy(t, out.data(), out.size());
  t[out.size()] = '\0';
  *text = t;
  return 0;
}

int format_dim_value(int kind, double value, int precision, int unit, int mode, int& length, char** text) {
  return format_dim_number(kind, value, precision, unit, mode, length, text);
}
