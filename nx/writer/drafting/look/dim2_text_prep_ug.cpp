// The settling of a DIMENSION2's texts before an NX dimension, label or
// note is made from it.  A dimension whose values are scaled is refused; a
// fake text (type 11, or 21 for a dual) that reads as the dimension's own
// value becomes its value text when VXL_IGNORE_FAKE is set, with the keyed
// tolerance texts taken over into the tolerance values; a value text that
// begins with words becomes a prefix or a suffix; the tolerance texts get
// their height from the main text when the variables ask for it.
#include "nx/writer/drafting/look/dim2_text_prep_ug.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "nx/writer/drafting/look/dim2_text_values_ug.h"
#include "nx/writer/services/write_settings.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {

enum { dim_radius = 1, dim_angular = 2, dim_text = 9, dim_gdt = 10, dim_undefined = -1 };
enum {
  text_value = 1,
  text_upper_tol = 2,
  text_lower_tol = 3,
  text_prefix = 4,
  text_suffix = 5,
  text_fake = 11,
  text_dual_fake = 21
};
constexpr int diameter_sign = 131;
constexpr int plus_minus = 132;
// 1e-7 with room for the rounding of a decimal factor (1.0000001 is a
// little more than 1 + 1e-7 as a double).
constexpr double value_factor_tolerance = 1e-7 + 1e-13;
constexpr double value_tolerance = 1e-4;
constexpr double tol_tolerance = 1e-5;
constexpr std::size_t keyed_value_size = 100;  // 99 characters and the end

bool is_fake(const Gco_char_block2* t) { return t && (t->text_type == text_fake || t->text_type == text_dual_fake); }
bool is_tolerance(const Gco_char_block2* t) {
  return t && (t->text_type == text_upper_tol || t->text_type == text_lower_tol);
}

const Gco_char_string* first_string(const Gco_char_block2* t) {
  if (!t || t->nstxt < 1 || !t->stxt || !t->stxt[0]) return nullptr;
  return t->stxt[0]->string;
}
Gco_dim2_stxt* first_stxt(const Gco_char_block2* t) {
  return t && t->nstxt > 0 && t->stxt ? t->stxt[0] : nullptr;
}

// The characters of a GCO line as bytes, a ',' read as '.'; with clean set
// without spaces and plus-minus signs.
std::string line_bytes(const Gco_char_string* line, bool clean) {
  std::string s;
  if (!line || !line->gco_chars) return s;
  for (int i = 0; i < line->nchars; ++i) {
    const int c = line->gco_chars[i];
    if (clean && (c == ' ' || c == plus_minus)) continue;
    s += c == ',' ? '.' : static_cast<char>(c);
  }
  return s;
}

// A number as the C library reads one from the start of a text (leading
// blanks and a '+' taken): false when none is there.
bool read_number(std::string_view s, double& value) {
  std::size_t at = 0;
  while (at < s.size() && (s[at] == ' ' || (s[at] >= '\t' && s[at] <= '\r'))) ++at;
  if (at < s.size() && s[at] == '+' && (at + 1 >= s.size() || s[at + 1] != '-')) ++at;
  const char* first = s.data() + at;
  const auto [end, error] = std::from_chars(first, s.data() + s.size(), value);
  return error == std::errc() && end != first;
}

// The value rounded to the decimals of the first value format (in degrees
// for an angular dimension).
double rounded_value(const DIMENSION2* dim, int precision) {
  double v = dim->nvals > 0 && dim->value ? dim->value[0] : 0;
  if (dim->dim_type == dim_angular) v *= 180 / (4 * std::atan(1.0));
  if (precision < 0) precision = 0;
  if (precision > 17) precision = 17;
  char buffer[400];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, precision);
  double r = v;
  if (error == std::errc()) std::from_chars(buffer, end, r);
  return r;
}

Gco_dim2_value* first_format(const DIMENSION2* dim) {
  return dim->appearance ? dim->appearance->first_value : nullptr;
}

// The fake texts, step by step; -1 on a refusal, else 0 (nothing chosen)
// or 1 (a fake text became the value), with chosen its index.
int resolve_fake_texts(DIMENSION2* dim, int& chosen) {
  const bool debug = nx_write_debug();
  Gco_dim2_value* format = first_format(dim);
  const double rounded = rounded_value(dim, format ? format->linear_precision : 0);
  if (debug) log_debug("<DIM_INFO> - Orig dim value = %f\n", rounded);

  int fakes = 0;
  int keyed_text = -1;
  std::string keyed, named;
  bool named_set = false;
  for (int i = 0; i < dim->ntext; ++i) {
    const Gco_char_block2* t = dim->text[i];
    if (!is_fake(t)) continue;
    ++fakes;
    if (is_numeric_dim_text(t) == 1) {
      if (!first_stxt(t)) return -1;
      keyed = line_bytes(first_string(t), false);
      keyed_text = i;
      break;
    }
    if (!named_set) {
      named = line_bytes(first_string(t), false);
      named_set = true;
    }
  }
  if (fakes == 0) return 0;
  double keyed_value = 0;
  // A keyed text too long for a value, or one without a number, is no value.
  if (keyed_text < 0 || keyed.size() >= keyed_value_size || !read_number(keyed, keyed_value)) {
    if (debug)
      log_debug("<DIM_INFO> - User keyed string '%s' is not a valid dimension value\n",
                (keyed_text < 0 ? named : keyed).c_str());
    return -1;
  }
  if (debug) log_debug("<DIM_INFO> - string dim ('%s') value = %f\n", keyed.c_str(), keyed_value);
  if (std::fabs(keyed_value - rounded) > value_tolerance) {
    if (debug)
      log_debug("<DIM_INFO> - Error - User keyed string '%s' value '%f' does not match dim value '%f'\n",
                keyed.c_str(), keyed_value, rounded);
    return -1;
  }

  const bool values = dim->nvals > 0 && dim->upper_tol_value && dim->lower_tol_value;
  int result = 0;
  chosen = -1;
  for (int i = 0; i < dim->ntext; ++i) {
    Gco_char_block2* t = dim->text[i];
    if (!t) continue;
    if (is_tolerance(t)) {
      const bool upper = t->text_type == text_upper_tol;
      const std::string keyed_tol = line_bytes(first_string(t), true);
      double number = 0;
      if (!read_number(keyed_tol, number)) {
        revert_fake_text_ug(dim, chosen);
        return -1;
      }
      double* tol = values ? (upper ? &dim->upper_tol_value[0] : &dim->lower_tol_value[0]) : nullptr;
      if (std::fabs(number - (tol ? *tol : 0)) > tol_tolerance) {
        if (debug) {
          if (upper) {
            log_debug("<DIM_INFO> - Warning - Upper tol text '%s' does not match dim upper tol value '%f'\n",
                      keyed_tol.c_str(), tol ? *tol : 0);
            log_debug("<DIM_INFO> - dim upper tol value reset to match user keyed text\n");
          } else {
            log_debug("<DIM_INFO> - Warning - lower tol text '%s' does not match dim lower tol value '%f'\n",
                      keyed_tol.c_str(), tol ? *tol : 0);
            log_debug("<DIM_INFO> - dim lower tol value reset to match user keyed text\n");
          }
        }
        if (tol) *tol = number;
        if (format) format->tolerance_type = 6;  // (+TOL / -TOL)
      }
    } else if (is_fake(t)) {
      if (is_numeric_dim_text(t) == 1) {
        if (chosen < 0) {
          t->text_type = text_value;
          chosen = i;
          result = 1;
        } else {
          t->text_type = text_suffix;
        }
      } else if (chosen < 0) {
        log_info("<INFO> - Non-value text implies truely FAKE\n");
        return -1;
      } else {
        t->text_type = text_suffix;
      }
    }
  }
  if (chosen >= 0 && debug) log_debug("<INFO> - FAKE text reverted to type\n");
  return result;
}

// Words before the value: the first value text that begins with one
// becomes a prefix (at or before the value position) or a suffix.  The
// value position through position (-1: none), 1 when a text changed.
int words_before_value(DIMENSION2* dim, int chosen, int& position) {
  position = chosen;
  for (int i = 0; i < dim->ntext; ++i) {
    Gco_char_block2* t = dim->text[i];
    if (!t || t->text_type != text_value) continue;
    if (position < 0) position = i;
    const Gco_char_string* line = first_string(t);
    if (t->nlines < 1 || !line || line->nchars < 1 || !line->gco_chars) continue;
    const int c = line->gco_chars[0];
    if (c == ' ' || c == '+' || c == ',' || c == '-' || c == '.' || (c >= '0' && c <= ':')) continue;
    if (dim->dim_type == dim_radius && (c == 'R' || c == diameter_sign)) return 0;
    t->text_type = i <= position ? text_prefix : text_suffix;
    if (const char* adjust = os_getenv("VXL_ADJUST_PREFIX_ORIGIN")) {
      Gco_dim2_stxt* origin_of = first_stxt(dim->text[0]);
      const Gco_dim2_stxt* handled = first_stxt(t);
      if (origin_of && handled) {
        const bool debug = nx_write_debug();
        const double step = std::atof(adjust) * handled->params.height;
        const double angle = dim->text[0]->params.base_angle;
        if (debug)
          log_debug("<DIM_INFO> - dim txt origin before change = %f %f\n", origin_of->origin.x, origin_of->origin.y);
        origin_of->origin.x -= step * std::cos(angle);
        origin_of->origin.y -= step * std::sin(angle);
        if (debug) log_debug("<DIM_INFO> - dim origin changed to %f %f\n", origin_of->origin.x, origin_of->origin.y);
      }
    }
    return 1;
  }
  return 0;
}

// The tolerance texts' height and width as a factor of the main text's.
void scale_tolerance_heights(DIMENSION2* dim) {
  const Gco_dim2_value* format = first_format(dim);
  if (!format || format->tolerance_show != 'y') return;
  bool one_set = false, two_set = false;
  const double one_line = env_number("VXL_SUFFIX_1LINE_TOL_HGT", 1.0, &one_set);
  const double two_line = env_number("VXL_SUFFIX_2LINE_TOL_HGT", 1.0, &two_set);
  if (!one_set && !two_set) return;
  bool any = false;
  for (int i = 0; i < dim->ntext && !any; ++i) any = is_tolerance(dim->text[i]);
  const Gco_dim2_stxt* main = dim->ntext > 0 ? first_stxt(dim->text[0]) : nullptr;
  if (!any || !main) return;
  const double factor = format->tolerance_type == 5 ? one_line : two_line;  // 5: (+-TOL)
  for (int i = 0; i < dim->ntext; ++i) {
    if (!is_tolerance(dim->text[i])) continue;
    Gco_dim2_stxt* s = first_stxt(dim->text[i]);
    if (!s) continue;
    s->params.height = factor * main->params.height;
    s->params.width = factor * main->params.width;
    if (nx_write_debug())
      log_debug("<INFO> - tolerance height factor adjusted as factor of main text height (factor = %f)\n", factor);
  }
}

}  // namespace

void revert_fake_text_ug(DIMENSION2* dim, int text_index) {
  if (!dim || !dim->text || text_index < 0 || text_index >= dim->ntext || !dim->text[text_index]) return;
  dim->text[text_index]->text_type = text_fake;
}

int preprocess_dim2_text_ug(DIMENSION2* dim) {
  if (!dim) return -1;
  if (std::fabs(dim->value_factor - 1.0) > value_factor_tolerance && !env_set("VXL_IGNORE_VALUE_FACTOR")) {
    if (nx_write_debug()) log_debug("<DIM_INFO> - Warning - dim has value factor = '%f'\n", dim->value_factor);
    return -1;
  }
  const int ntext = dim->text ? dim->ntext : 0;
  if (dim->dim_type == dim_text || dim->dim_type == dim_gdt || dim->dim_type == dim_undefined) {
    int changed = 0;
    for (int i = 0; i < ntext; ++i)
      if (is_fake(dim->text[i])) {
        dim->text[i]->text_type = text_value;
        changed = 1;
      }
    return changed ? -1 : 0;
  }
  int chosen = -1;
  int result = 0;
  if (env_set("VXL_IGNORE_FAKE") && ntext > 0) {
    result = resolve_fake_texts(dim, chosen);
    if (result < 0) return -1;
  }
  int position = -1;
  if (ntext > 0 && words_before_value(dim, chosen, position) == 1) result = 1;
  if (position < 0) return -1;
  scale_tolerance_heights(dim);
  return result;
}
