// The value, tolerances and sub-type of a DIMENSION2 read from its texts
// and graphics, for the working copy the point-associative attempt takes;
// and the readers of numbers in GCO and NX dimension texts.  It changes
// no record of the block: what it learns goes into the working copy.
#include "nx/writer/drafting/look/dim2_text_values_ug.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"

namespace {

enum { dim_linear = 0, dim_angular = 2 };
enum { text_value = 1, text_upper_tol = 2, text_lower_tol = 3 };
enum { graphic_dim_line = 0, graphic_extension_line = 1, form_line = 0 };
constexpr int plus_minus = 132;
constexpr double tol_zero = 1e-8;
constexpr double axis_tolerance = 0.001;

bool is_digit(int c) { return (c >= '0' && c <= '9') || c == ':'; }
bool is_separator(int c) { return c == ',' || c == '.'; }
bool is_sign(int c) { return c == '+' || c == '-'; }
// '+', ',', '-', '.', the digits and ':' (43 to 58 but '/').
bool is_number_char(int c) { return c >= '+' && c <= ':' && c != '/'; }

// A decimal number at the start of s, as the C library's reader takes it
// (an optional sign, digits, a point, an exponent) but always with the
// decimal point: the characters it took, 0 when none.
std::size_t read_decimal(std::string_view s, double& value) {
  std::size_t skip = 0;
  if (!s.empty() && s[0] == '+' && (s.size() < 2 || (s[1] != '-' && s[1] != '+'))) skip = 1;
  double v = 0;
  const char* first = s.data() + skip;
  const auto [end, error] = std::from_chars(first, s.data() + s.size(), v);
  if (error != std::errc() || end == first) return 0;
  value = v;
  return static_cast<std::size_t>(end - s.data());
}

const Gco_char_string* first_string(const Gco_char_block2* text) {
  if (!text || text->nstxt < 1 || !text->stxt || !text->stxt[0]) return nullptr;
  return text->stxt[0]->string;
}

// The number characters of a GCO text line as the value and tolerance
// readers take them: from the first number character on (those before it
// skipped) to the first other character, a ',' copied as '.'; a second
// separator or sign ends it with a trace.  With tolerance set the
// plus-minus sign counts as a sign, though it is no part of the number.
struct Scanned_number {
  std::string text;
  int separators = 0;
  int signs = 0;
  bool has_digit = false;
};

Scanned_number scan_number(const Gco_char_string* line, bool tolerance) {
  Scanned_number n;
  if (!line || !line->gco_chars) return n;
  bool started = false;
  for (int i = 0; i < line->nchars; ++i) {
    const int c = line->gco_chars[i];
    const bool pm = tolerance && c == plus_minus;
    if (!is_number_char(c) && !pm) {
      if (started) break;
      continue;
    }
    if (is_separator(c)) ++n.separators;
    if (is_sign(c) || pm) ++n.signs;
    if (n.separators > 1 || n.signs > 1) {
      log_debug("DEBUG : multiple signs/separators in text value (nsep=%d,nsign=%d)\n", n.separators, n.signs);
      break;
    }
    if (pm) {
      if (started) break;
      continue;
    }
    started = true;
    n.text += c == ',' ? '.' : static_cast<char>(c);
    if (c >= '0' && c <= '9') n.has_digit = true;
  }
  return n;
}

// The digits after the last '.' of a number with a separator, else 0.
int decimal_places(const Scanned_number& n) {
  if (n.separators == 0) return 0;
  const std::size_t point = n.text.rfind('.');
  if (point == std::string::npos) return 0;
  int digits = 0;
  for (std::size_t i = point + 1; i < n.text.size(); ++i)
    if (n.text[i] >= '0' && n.text[i] <= '9') ++digits;
  return digits;
}

Gco_dim2_value* first_value(DIMENSION2* dim) { return dim->appearance ? dim->appearance->first_value : nullptr; }

// One value with its tolerances (and dual tolerances where the record has
// a dual format): false, reported, when memory runs out (the record as it
// was).
bool set_one_value(DIMENSION2* dim, double value) {
  const bool dual = dim->appearance && dim->appearance->dual_value;
  double* arrays[5] = {};
  const int narrays = dual ? 5 : 3;
  for (int i = 0; i < narrays; ++i) {
    arrays[i] = static_cast<double*>(gco_calloc(1, sizeof(double)));
    if (!arrays[i]) {
      for (int j = 0; j < i; ++j) gco_free(arrays[j]);
      log_error("Error - out of memory setting the value of a dimension from its text\n");
      return false;
    }
  }
  gco_free_and_null(dim->value);
  gco_free_and_null(dim->lower_tol_value);
  gco_free_and_null(dim->upper_tol_value);
  gco_free_and_null(dim->dual_lower_tol_value);
  gco_free_and_null(dim->dual_upper_tol_value);
  dim->value = arrays[0];
  dim->lower_tol_value = arrays[1];
  dim->upper_tol_value = arrays[2];
  if (dual) {
    dim->dual_lower_tol_value = arrays[3];
    dim->dual_upper_tol_value = arrays[4];
  }
  dim->nvals = 1;
  dim->value[0] = value;
  dim->value_factor = 1.0;
  dim->lower_tol_value[0] = -1.0;
  dim->upper_tol_value[0] = 1.0;
  return true;
}

// The horizontal (0) or vertical (1) sub-type the first line graphic of a
// linear dimension gives, or -1 when none does.
int sub_type_from_graphics(const DIMENSION2* dim) {
  if (!dim->graphics) return -1;
  for (int i = 0; i < dim->ngraphics; ++i) {
    const Gco_dim_graphics* g = dim->graphics[i];
    if (!g || g->sub_type != form_line || (g->type != graphic_dim_line && g->type != graphic_extension_line))
      continue;
    const Gco_line2d& l = g->dim_graphics.dim_line;
    const bool x_same = std::fabs(l.start.x - l.end.x) < axis_tolerance;
    const bool y_same = std::fabs(l.start.y - l.end.y) < axis_tolerance;
    if (g->type == graphic_dim_line) return x_same ? 1 : y_same ? 0 : -1;
    return x_same ? 0 : y_same ? 1 : -1;
  }
  return -1;
}

// The working copy being built: the base until a change asks for a copy.
struct Working_copy {
  DIMENSION2* base;
  DIMENSION2* copy = nullptr;

  explicit Working_copy(DIMENSION2* b) : base(b) {}
  ~Working_copy() { free_dimension2(&copy); }
  Working_copy(const Working_copy&) = delete;
  Working_copy& operator=(const Working_copy&) = delete;

  DIMENSION2* get() {
    if (!copy) copy = copy_dimension2(&base);
    return copy;
  }
  DIMENSION2* release() {
    DIMENSION2* c = copy;
    copy = nullptr;
    return c;
  }
};

// The value of the dimension's first value text into the copy: 0, or -1
// when the text holds no number (or memory runs out).
int value_from_text(Working_copy& w, const Gco_char_block2* text) {
  if (!text || text->nstxt < 1 || !text->stxt) return -1;
  const Scanned_number n = scan_number(first_string(text), false);
  double value = 0;
  if (!n.has_digit || read_decimal(n.text, value) == 0) return -1;
  const int decimals = decimal_places(n);
  if (n.separators > 0) log_debug("DEBUG : No of dec chars in value text = %d\n", decimals);
  const Gco_dim2_value* base_format = first_value(w.base);
  log_debug("DEBUG : Linear precision specified = %d\n", base_format ? base_format->linear_precision : 0);
  if (w.base->dim_type == dim_angular) value *= 4 * std::atan(1.0) / 180;
  log_debug("DEBUG : Dim value extracted from text = %f\n", value);
  DIMENSION2* copy = w.get();
  if (!copy || !set_one_value(copy, value)) return -1;
  if (Gco_dim2_value* format = first_value(copy); format && decimals > format->linear_precision)
    format->linear_precision = decimals;
  const int type = tol_type_from_text(copy);
  log_debug("DEBUG : Dim tol type = %d\n", type);
  if (Gco_dim2_value* format = first_value(copy); format && type != 0) {
    format->tolerance_type = type;
    format->tolerance_site = 2;  // "After"
  }
  return 0;
}

bool has_values(const DIMENSION2* dim) { return dim->nvals > 0 && dim->value; }

const Gco_char_block2* first_value_text(const DIMENSION2* dim) {
  if (!dim->text) return nullptr;
  for (int i = 0; i < dim->ntext; ++i)
    if (dim->text[i] && dim->text[i]->text_type == text_value) return dim->text[i];
  return nullptr;
}

}  // namespace

int prepare_dim2_from_text(HEntity_definition* slots, int count, int index, DIMENSION2** working) {
  if (!slots || !working || index < 0 || index >= count || gco_slot_type(&slots[index]) != GCO_DIMENSION2 ||
      !slots[index].entity)
    return -1;
  Working_copy w(*working ? *working : static_cast<DIMENSION2*>(slots[index].entity));
  if (!has_values(w.base)) {
    if (const Gco_char_block2* text = first_value_text(w.base); text && value_from_text(w, text) != 0) return -1;
  }
  if (w.base->dim_type == dim_linear && static_cast<unsigned>(w.base->sub_type) > 1) {
    if (const int sub_type = sub_type_from_graphics(w.base); sub_type >= 0) {
      DIMENSION2* copy = w.get();
      if (!copy) return -1;
      log_debug("DEBUG : Dim subtype changed from %d to type %d\n", copy->sub_type, sub_type);
      copy->sub_type = sub_type;
    }
  }
  if (!w.get()) return -1;
  // The copy replaces an earlier working copy, freed with all it owns: the
  // caller holds only the pointer it gave, which now names the new copy.
  if (*working) free_dimension2(working);
  *working = w.release();
  return 0;
}

int tol_type_from_text(DIMENSION2* dim) {
  if (!dim || !dim->text) return 0;
  int upper = 0, lower = 0;
  for (int i = 0; i < dim->ntext; ++i) {
    if (!dim->text[i]) continue;
    if (dim->text[i]->text_type == text_upper_tol) ++upper;
    if (dim->text[i]->text_type == text_lower_tol) ++lower;
  }
  int total = upper + lower;
  log_debug("DEBUG : ntol = %d, ltol = %d, utol = %d\n", total, lower, upper);
  if (total == 0 || total > 2) return 0;
  Gco_dim2_value* format = first_value(dim);
  const bool values = dim->nvals > 0 && dim->lower_tol_value && dim->upper_tol_value;
  int result = 0;
  double upper_number = 0, lower_number = 0;
  for (int i = 0; i < dim->ntext; ++i) {
    const Gco_char_block2* text = dim->text[i];
    if (!text || (text->text_type != text_upper_tol && text->text_type != text_lower_tol)) continue;
    const bool is_upper = text->text_type == text_upper_tol;
    const int sign = tol_text_sign_class(text);
    if (sign == 0) {
      log_debug("DEBUG : invalid tolerance text - ignoring text type %d\n", text->text_type);
      --(is_upper ? upper : lower);
      if (--total == 0) return result;
      continue;
    }
    if (is_upper && sign == 3) result = 5;
    double number = 0;
    int decimals = 0;
    if (tol_value_from_text(text, &number, &decimals) != 0) return result;
    if (format) format->toler_precision = decimals;
    if (is_upper) {
      upper_number = number;
      if (values) dim->upper_tol_value[0] = number;
      if (values && sign == 3) dim->lower_tol_value[0] = number;
    } else {
      lower_number = number;
      if (values) dim->lower_tol_value[0] = number;
    }
  }
  if (result == 5) return result;
  if (upper == 1 && lower == 1) {
    if (std::fabs(upper_number) > tol_zero && std::fabs(lower_number) > tol_zero) return 6;
    return std::fabs(lower_number) < tol_zero ? 7 : 8;
  }
  if (lower > 0 && std::fabs(lower_number) > tol_zero) return 8;
  if (upper > 0 && std::fabs(upper_number) > tol_zero) return 7;
  return 0;
}

int tol_value_from_text(const Gco_char_block2* text, double* value, int* decimals) {
  const Scanned_number n = scan_number(first_string(text), true);
  double number = 0;
  if (!n.has_digit || read_decimal(n.text, number) == 0) return -1;
  const int places = decimal_places(n);
  if (n.separators > 0) log_debug("DEBUG : No of dec chars in tol text = %d\n", places);
  log_debug("DEBUG : tol value extracted from text = %f\n", number);
  if (value) *value = number;
  if (decimals) *decimals = places;
  return 0;
}

int tol_text_sign_class(const Gco_char_block2* text) {
  if (!text || text->nstxt < 1 || !text->stxt) return -1;
  int sign_class = -1;
  bool started = false;
  int separators = 0;
  for (int s = 0; s < text->nstxt && sign_class != 0; ++s) {
    const Gco_char_string* line = text->stxt[s] ? text->stxt[s]->string : nullptr;
    if (!line || !line->gco_chars) continue;
    for (int i = 0; i < line->nchars && sign_class != 0; ++i) {
      const int c = line->gco_chars[i];
      if (c == 0 || c == ' ') continue;
      if (is_digit(c)) {
        started = true;
        if (sign_class < 0) sign_class = 2;
      } else if (is_separator(c)) {
        if (++separators > 1) sign_class = 0;
      } else if (is_sign(c) || c == plus_minus) {
        if (started) sign_class = 0;
        else sign_class = c == '+' ? 2 : c == '-' ? 1 : 3;
      } else {
        sign_class = 0;
      }
    }
  }
  return sign_class;
}

int is_numeric_dim_text(const Gco_char_block2* text) {
  if (!text || text->nstxt < 1 || !text->stxt) return 1;
  bool digit_seen = false;
  int separators = 0;
  for (int s = 0; s < text->nstxt; ++s) {
    const Gco_char_string* line = text->stxt[s] ? text->stxt[s]->string : nullptr;
    if (!line || !line->gco_chars) continue;
    for (int i = 0; i < line->nchars; ++i) {
      const int c = line->gco_chars[i];
      if (is_digit(c)) digit_seen = true;
      else if (is_separator(c)) {
        if (++separators > 1) return 0;
      } else if (is_sign(c)) {
        if (digit_seen) return 0;
      } else if (c != ' ') {
        return 0;
      }
    }
  }
  return 1;
}

int parse_dim_text_value(const char* text, double* value) {
  if (!text || !value) return -1;
  // A copy with its first two ',' as '.': the caller's text stays as it is.
  std::string s = text;
  for (int commas = 0, i = 0; commas < 2 && i < static_cast<int>(s.size()); ++i)
    if (s[static_cast<std::size_t>(i)] == ',') {
      s[static_cast<std::size_t>(i)] = '.';
      ++commas;
    }
  const auto starts_number = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
  const std::string_view v = s;
  double first = 0, second = 0;
  bool has_first = false, has_second = false, range = false;
  std::size_t at = 0;
  while (at < v.size() && !starts_number(v[at])) ++at;
  if (at < v.size()) {
    const std::size_t used = read_decimal(v.substr(at), first);
    has_first = used > 0;
    at += used > 0 ? used : 1;
    for (; at < v.size(); ++at) {
      if (v[at] == '-' || v[at] == '!') range = true;
      if (starts_number(v[at])) {
        has_second = read_decimal(v.substr(at), second) > 0;
        break;
      }
    }
  }
  if (has_first && first > 0) {
    if (has_second && second > 0) {
      const double apart = std::fabs(first - second);
      if (range || apart < 0.2 || apart < 0.01 * first) {
        *value = (first + second) / 2;
        return 0;
      }
    }
    *value = first;
    return 0;
  }
  // No positive number where one begins: the whole text, read as the C
  // library reads a number (leading blanks skipped).
  std::size_t lead = 0;
  while (lead < v.size() && (v[lead] == ' ' || (v[lead] >= '\t' && v[lead] <= '\r'))) ++lead;
  double whole = 0;
  if (read_decimal(v.substr(lead), whole) == 0) return -1;
  *value = whole;
  return 0;
}
