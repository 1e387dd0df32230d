#include "nx/writer/drafting/look/suffix_tolerance_ug.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "gco/model/gco_alloc.h"
#include "nx/writer/services/write_settings.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {

enum Direction { horizontal, vertical, other };
enum { value_type = 1, upper_tol = 2, lower_tol = 3, prefix_type = 4, suffix_type = 5, before_type = 6,
       after_type = 7, above_type = 9, below_type = 10, dual_upper = 13, dual_lower = 14 };
enum Sign { no_sign = 0, plus = 1, minus = 2, plus_minus = 3 };
constexpr int plus_minus_code = 132;

Direction direction_of(const DIMENSION2* d) {
  if (d->ntext <= 0 || !d->text[0]) return other;
  const double a = d->text[0]->params.base_angle;
  if (std::fabs(a) <= 1e-5) return horizontal;
  if (std::fabs(a - 1.570796) <= 1e-5) return vertical;
  return other;
}

int char_count(const Gco_dim2_stxt* s) { return s && s->string ? s->string->nchars : 0; }
int char_at(const Gco_dim2_stxt* s, int k) { return s->string->gco_chars[k]; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool has_digit(const Gco_dim2_stxt* s) {
  for (int k = 0; k < char_count(s); ++k)
    if (is_digit(char_at(s, k))) return true;
  return false;
}

// Reads one sub-text for its sign: false when it holds more than one
// separator or more than one sign (nothing is converted then).
bool read_sign(const Gco_dim2_stxt* s, int& sign) {
  int separators = 0, signs = 0;
  bool digit = false;
  for (int k = 0; k < char_count(s); ++k) {
    const int c = char_at(s, k);
    if (c == ' ') continue;
    if (is_digit(c) || c == ':') {
      digit = true;
    } else if (c == ',' || c == '.') {
      ++separators;
    } else if (c == '+' || c == '-' || c == plus_minus_code) {
      if (digit) {
        sign = no_sign;
        break;
      }
      sign = c == '+' ? plus : c == '-' ? minus : plus_minus;
      ++signs;
    } else {
      sign = no_sign;
      break;
    }
  }
  return separators <= 1 && signs <= 1;
}

// The number text of a sub-text: its characters but spaces and the
// plus-minus sign, ',' read as '.'.
std::string number_text(const Gco_dim2_stxt* s) {
  std::string text;
  for (int k = 0; k < char_count(s); ++k) {
    const int c = char_at(s, k);
    if (c == ' ' || c == plus_minus_code) continue;
    text += c == ',' ? '.' : static_cast<char>(c);
  }
  return text;
}

double number_of(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The factor in a variable, when it is set to a number above 0.
bool size_factor(const char* name, double& factor) {
  bool set = false;
  const double value = env_number(name, 0, &set);
  if (!set || !(value > 0) || !std::isfinite(value)) return false;
  factor = value;
  return true;
}

void scale_to_value(Gco_dim2_stxt* s, const Gco_dim2_stxt* value, double factor) {
  if (!s) return;
  s->params.height = factor * value->params.height;
  s->params.width = factor * value->params.width;
}

// Does the suffix lie where a tolerance would: lower characters than the
// value, or off the value's line?
bool suffix_qualifies(const DIMENSION2* d, const Gco_char_block2* suffix, const Gco_dim2_stxt* value) {
  const bool debug = nx_write_debug();
  for (int k = 0; k < suffix->nstxt; ++k)
    if (suffix->stxt[k] && suffix->stxt[k]->params.height < value->params.height) {
      if (debug) log_debug("<DIM_INFO> - Warning - multi-line suffix text\n");
      return true;
    }
  if (os_getenv("VX_ALLOW_ANY_HGT_SUFFIX")) {
    if (debug) log_debug("<DIM_INFO> - Warning - Multi-line suffix text\n");
    return true;
  }
  const Direction dir = direction_of(d);
  const double angle = d->text[0]->params.base_angle;
  for (int k = 0; k < suffix->nstxt; ++k) {
    const Gco_dim2_stxt* s = suffix->stxt[k];
    if (!s) continue;
    if (dir == horizontal && std::fabs(s->origin.y - value->origin.y) > 0.001) {
      if (debug) log_debug("<DIM_INFO> - Warning - multi-line suffix text\n");
      return true;
    }
    if (dir == vertical && std::fabs(s->origin.x - value->origin.x) > 0.001) {
      if (debug) log_debug("<DIM_INFO> - Warning - Multi-line Suffix text\n");
      return true;
    }
    if (dir == other) {
      const double dx = s->origin.x - value->origin.x, dy = s->origin.y - value->origin.y;
      const bool off = dx == 0 ? dy != 0 : std::fabs(dy / dx - std::tan(angle)) >= 1e-4;
      if (off) {
        if (debug) log_debug("<DIM_INFO> - Warning - multi-line suffix text\n");
        return true;
      }
    }
  }
  return false;
}

// A copy of the record with room for `extra` more texts, or null when
// memory runs out (nothing half made is kept).
DIMENSION2* working_copy(const DIMENSION2* record, int extra) {
  DIMENSION2* source = const_cast<DIMENSION2*>(record);
  DIMENSION2* copy = copy_dimension2(&source);
  if (!copy) return nullptr;
  bool complete = copy->ntext == record->ntext && (!record->appearance || copy->appearance) &&
                  (!record->appearance || !record->appearance->first_value || copy->appearance->first_value) &&
                  (record->nvals == 0 || (copy->upper_tol_value && copy->lower_tol_value));
  if (complete && extra > 0) {
    auto** grown = static_cast<Gco_char_block2**>(
        gco_realloc(copy->text, sizeof(Gco_char_block2*) * static_cast<std::size_t>(copy->ntext + extra)));
    if (grown) {
      for (int k = copy->ntext; k < copy->ntext + extra; ++k) grown[k] = nullptr;
      copy->text = grown;
    } else {
      complete = false;
    }
  }
  if (!complete) {
    log_error("Error - no memory for a working copy of a dimension\n");
    free_dimension2(&copy);
  }
  return copy;
}

void set_tolerances(DIMENSION2* copy, double upper, double lower, int tolerance_type) {
  if (copy->nvals > 0 && copy->upper_tol_value && copy->lower_tol_value) {
    copy->upper_tol_value[0] = upper;
    copy->lower_tol_value[0] = lower;
  }
  if (copy->appearance && copy->appearance->first_value) {
    copy->appearance->first_value->tolerance_type = tolerance_type;
    copy->appearance->first_value->tolerance_show = 'y';
  }
}

// Splits text `at` of the copy: its second sub-text moves into a new text
// of `new_type` right after it, taking the text's parameters (no frame, no
// score) and the sub-text's origin; later texts move on.  The copy has room
// for the new text.  false when memory runs out (the copy unchanged).
bool split_second_sub_text(DIMENSION2* copy, int at, int new_type) {
  Gco_char_block2* text = copy->text[at];
  Gco_char_block2* added = create_dimension2_text(0);
  if (!added) return false;
  added->stxt = static_cast<Gco_dim2_stxt**>(gco_malloc(sizeof(Gco_dim2_stxt*)));
  if (!added->stxt) {
    free_dimension2_text(&added);
    return false;
  }
  Gco_dim2_stxt* moved = text->stxt[1];
  text->stxt[1] = nullptr;
  text->nstxt = 1;
  text->nlines = 1;
  moved->nline = 1;
  added->stxt[0] = moved;
  added->nstxt = 1;
  added->nlines = 1;
  added->text_type = new_type;
  added->origin = {moved->origin.x, moved->origin.y, text->origin.z};
  added->params = text->params;
  std::copy(&text->orient[0][0], &text->orient[0][0] + 9, &added->orient[0][0]);
  added->orientation_relative_to = text->orientation_relative_to;
  added->text_orientation = text->text_orientation;
  added->text_to_dim_line_dist = text->text_to_dim_line_dist;
  for (int k = copy->ntext; k > at + 1; --k) copy->text[k] = copy->text[k - 1];
  copy->text[at + 1] = added;
  ++copy->ntext;
  return true;
}

}  // namespace

int convert_suffix_tolerance_text(const DIMENSION2* record, DIMENSION2** copy) {
  if (!record || !copy || record->ntext <= 0 || !record->text) return 0;
  const bool debug = nx_write_debug();
  // 1. Prefixes, then the value, then a suffix of one or two lines.
  int prefixes = 0, suffixes = 0, values = 0;
  for (int t = 0; t < record->ntext; ++t) {
    if (!record->text[t]) continue;
    const int type = record->text[t]->text_type;
    prefixes += type == prefix_type;
    suffixes += type == suffix_type;
    values += type == value_type;
  }
  const int p = prefixes;
  if (suffixes == 0 || values == 0 || p + 1 >= record->ntext) return 0;
  const Gco_char_block2* value_text = record->text[p];
  const Gco_char_block2* suffix = record->text[p + 1];
  if (!value_text || !suffix || value_text->text_type != value_type || suffix->text_type != suffix_type) return 0;
  if (value_text->nstxt <= 0 || !value_text->stxt[0]) return 0;
  int layout = 0;
  if (suffix->nlines == 1 && suffix->nstxt == 1) layout = 1;
  else if (suffix->nlines == 2 && suffix->nstxt == 2) layout = 2;
  else return 0;
  for (int k = 0; k < suffix->nstxt; ++k)
    if (!suffix->stxt[k]) return 0;
  const Gco_dim2_stxt* value = value_text->stxt[0];
  // 2. Does it qualify?
  if (!suffix_qualifies(record, suffix, value)) return 0;
  // 3. Digits.
  bool digits[2] = {false, false};
  for (int k = 0; k < suffix->nstxt; ++k) digits[k] = has_digit(suffix->stxt[k]);
  if (!digits[0] && !digits[1]) return 0;
  // 4. The sign.
  int sign = plus;
  for (int k = 0; k < suffix->nstxt; ++k)
    if (!read_sign(suffix->stxt[k], sign)) return 0;
  if (sign == no_sign) return 0;
  if (layout == 2 && sign == plus_minus) layout = 1;
  // 5. Number strings; one tolerance in two lines when a line lacks digits.
  std::string numbers[2];
  bool one_in_two = false;
  if (layout == 2) {
    for (int k = 0; k < 2; ++k)
      if (digits[k]) numbers[k] = number_text(suffix->stxt[k]);
    one_in_two = !digits[0] || !digits[1];
  } else {
    numbers[0] = number_text(suffix->stxt[0]);
  }
  if (debug) {
    log_debug("<DIM_INFO> - tol_type = %d, stype = %d\n", sign, layout);
    log_debug("<DIM_INFO> - sstxt[0] = '%s'\n", numbers[0].c_str());
    if (layout == 2) log_debug("<DIM_INFO> - sstxt[1] = '%s'\n", numbers[1].c_str());
  }
  double factor2 = 0, factor1 = 0;
  const bool scale2 = size_factor("VXL_SUFFIX_2LINE_TOL_HGT", factor2);
  const int at = p + 1;
  DIMENSION2* converted = nullptr;
  if (layout == 2 && !one_in_two) {
    // 6. An upper and a lower tolerance text.
    converted = working_copy(record, 1);
    if (!converted) return 0;
    const double upper = number_of(numbers[0]), lower = number_of(numbers[1]);
    if (debug) log_debug("<DIM_INFO> - upper tol = %f, lower tol = %f\n", upper, lower);
    set_tolerances(converted, upper, lower, 6);
    converted->text[at]->text_type = upper_tol;
    if (!split_second_sub_text(converted, at, lower_tol)) {
      log_error("Error - no memory for a working copy of a dimension\n");
      free_dimension2(&converted);
      return 0;
    }
    if (scale2) {
      scale_to_value(converted->text[at]->stxt[0], value, factor2);
      scale_to_value(converted->text[at + 1]->stxt[0], value, factor2);
    }
  } else if (layout == 1) {
    // 7. One line.
    converted = working_copy(record, 0);
    if (!converted) return 0;
    const double number = number_of(numbers[0]);
    Gco_char_block2* text = converted->text[at];
    if (sign == plus_minus) {
      if (debug) log_debug("<DIM_INFO> - upper tol = %f\n", number);
      set_tolerances(converted, number, number, 5);
      text->text_type = upper_tol;
      if (size_factor("VXL_SUFFIX_1LINE_TOL_HGT", factor1)) scale_to_value(text->stxt[0], value, factor1);
    } else {
      if (sign == plus) {
        set_tolerances(converted, number, 0, 7);
        text->text_type = upper_tol;
      } else {
        set_tolerances(converted, 0, number, 8);
        text->text_type = lower_tol;
      }
      if (scale2) scale_to_value(text->stxt[0], value, factor2);
    }
    if (debug) log_debug("<DIM_INFO> - suffix text converted to type %d\n", text->text_type);
    // The one-line and two-line plus-minus layouts keep every sub-text in
    // the upper tolerance text.
  } else {
    // 8. One tolerance written over two lines: a minus only.
    if (sign != minus) {
      if (debug) log_debug("<DIM_INFO> - unknow suffix type %d\n", 4);
      return 0;
    }
    converted = working_copy(record, 1);
    if (!converted) return 0;
    const double lower = number_of(digits[0] ? numbers[0] : numbers[1]);
    set_tolerances(converted, 0, lower, 6);
    converted->text[at]->text_type = lower_tol;
    if (!split_second_sub_text(converted, at, suffix_type)) {
      log_error("Error - no memory for a working copy of a dimension\n");
      free_dimension2(&converted);
      return 0;
    }
    scale_to_value(converted->text[at + 1]->stxt[0], value, 1.0);
    if (scale2) scale_to_value(converted->text[at]->stxt[0], value, factor2);
  }
  free_dimension2(copy);
  *copy = converted;
  return 0;
}

int convert_appended_text_types(DIMENSION2* record) {
  if (!record || record->ntext <= 0 || !record->text) return 0;
  const bool debug = nx_write_debug();
  // 1. Direction.
  const Direction dir = direction_of(record);
  if (dir == other) return 0;
  // 2. The main text.
  const Gco_dim2_stxt* main = nullptr;
  int main_index = -1;
  for (int t = 0; t < record->ntext && !main; ++t) {
    const Gco_char_block2* text = record->text[t];
    if (text && text->text_type == value_type && text->nstxt > 0 && text->stxt[0]) {
      main = text->stxt[0];
      main_index = t;
    }
  }
  if (main) {
    double width = main->params.width;
    if (os_getenv("VX_USE_ALL_MAIN_TEXT_WIDTH")) width *= char_count(main);
    const double height = main->params.height;
    if (debug)
      log_debug("<INFO> - main_txt_xycoord (text[%d]) = (%f,%f), width = %f, height = %f\n", main_index, main->origin.x,
                main->origin.y, width, height);
    // 3. Prefixes far across the lines go above, suffixes below.
    for (int t = 0; t < record->ntext; ++t) {
      Gco_char_block2* text = record->text[t];
      if (!text || text->nstxt <= 0 || !text->stxt[0]) continue;
      const Gco_dim2_stxt* s = text->stxt[0];
      const double across = dir == horizontal ? s->origin.y - main->origin.y : s->origin.x - main->origin.x;
      if (std::fabs(across) <= height) continue;
      if (text->text_type == prefix_type || text->text_type == before_type) {
        text->text_type = above_type;
        if (debug) log_debug("<INFO> - Prefix to Above Text mod\n");
      } else if (text->text_type == suffix_type || text->text_type == after_type) {
        text->text_type = below_type;
        if (debug)
          log_debug(dir == horizontal ? "<INFO> - Suffix to Below Text mod\n" : "<INFO> - Suffix to Below text mod\n");
      }
    }
  }
  // 4, 5. Multi-line appended texts: a warning for lines that run down,
  // and sub-texts on one line given one line number.
  int result = 0;
  for (int t = 0; t < record->ntext; ++t) {
    Gco_char_block2* text = record->text[t];
    if (!text) continue;
    const int type = text->text_type;
    if (type != prefix_type && type != suffix_type && type != before_type && type != after_type) continue;
    if (text->nlines < 2 || text->nstxt < 2) continue;
    auto across = [&](const Gco_dim2_stxt* s) { return dir == horizontal ? s->origin.y : s->origin.x; };
    for (int k = 1; k < text->nstxt; ++k)
      if (text->stxt[k] && text->stxt[k - 1] && across(text->stxt[k]) < across(text->stxt[k - 1]))
        log_warning("<DIM_INFO> - Warning - multi-line appended text - check in UG\n");
    bool kept = false;
    int current = text->stxt[0] ? text->stxt[0]->nline : 1;
    for (int k = 1; k < text->nstxt; ++k) {
      Gco_dim2_stxt* s = text->stxt[k];
      const Gco_dim2_stxt* previous = text->stxt[k - 1];
      if (!s || !previous || s->nline <= current) continue;
      if (std::fabs(across(s) - across(previous)) > 0.001) {
        current = s->nline;
      } else {
        s->nline = current;
        kept = true;
      }
    }
    if (kept) {
      int largest = 0;
      for (int k = 0; k < text->nstxt; ++k)
        if (text->stxt[k]) largest = std::max(largest, text->stxt[k]->nline);
      if (debug) log_debug("<DIAGS> - Text type '%d' - nlines changed from %d to %d\n", type, text->nlines, largest);
      text->nlines = largest;
      result = 1;
    }
  }
  return result;
}

int tolerance_text_origin(const GCO_block_struct*, const DRAWING* drawing, const DIMENSION2* record, double origin[3],
                          double* adjustment) {
  if (origin) origin[0] = 1e20, origin[1] = 1e20, origin[2] = 0;
  if (adjustment) *adjustment = 0;
  if (!record || !origin || !adjustment || !record->appearance || !record->appearance->first_value ||
      record->appearance->first_value->tolerance_show == 'n')
    return 1;
  bool factor_set = false;
  const double adjust = env_number("VXL_TOL_ADJUST_FAC", 1.0, &factor_set);
  const double size = factor_set ? env_divisor("VXL_TOL_TEXT_SIZE_FAC", 1.0) : 1.0;
  const double min_x = drawing ? drawing->extents.min_extent.x : 0, min_y = drawing ? drawing->extents.min_extent.y : 0;
  double value_height = 0, tolerance_height = 0;
  bool found = false;
  for (int t = 0; t < record->ntext; ++t) {
    const Gco_char_block2* text = record->text[t];
    if (!text || text->nstxt <= 0 || !text->stxt[0]) continue;
    const Gco_dim2_stxt* s = text->stxt[0];
    const int type = text->text_type;
    if (type == value_type) {
      value_height = s->params.height;
    } else if (type == upper_tol || type == lower_tol || type == dual_upper || type == dual_lower) {
      tolerance_height = s->params.height / size;
      const double x = (s->origin_in_use == 1 ? s->origin.x : text->origin.x) - min_x;
      const double y = (s->origin_in_use == 1 ? s->origin.y : text->origin.y) - min_y;
      origin[0] = std::min(origin[0], x);
      origin[1] = std::min(origin[1], y);
      found = true;
    }
  }
  const int type = record->appearance->first_value->tolerance_type;
  const bool beside = type == 3 || type == 4 || type == 6 || type == 7 || type == 8 || (type >= 11 && type <= 15);
  if (beside && value_height > 0 && tolerance_height > 0) *adjustment = (value_height - tolerance_height) * adjust;
  return found ? 0 : 1;
}
