/*
 * Fills the values and the appearance of a DIMENSION2 from the parameters of a version 4
 * annotation element. The values come first, because the dual tolerance arrays take their length
 * from them; the standard and the foreshortening follow. Nothing is reported to the caller: a
 * parameter that cannot be read falls back to a default, and a failed allocation leaves its part
 * out with a warning.
 */
#include "catia4/decode/drafting/dim_v4_appearance.h"

#include <cmath>
#include <cstring>
#include <string>

#include "catia4/decode/drafting/annotation_parameters.h"
#include "catia4/decode/drafting/annotation_requests.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/file/input_kind.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/annotation_util.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Drafting angles are radians in single precision.
constexpr double kDegrees = 180 / 3.1415927410125732;

// Null on failure, which callers must test; released with gco_free_and_null.
double* value_array(int n) { return static_cast<double*>(gco_calloc(static_cast<std::size_t>(n), sizeof(double))); }

// The values and tolerances of sub-record 164 (angles in degrees).  A
// failed read or allocation leaves the record without values.
void read_values(int element, DIMENSION2* d) {
  const int address = annotation_address(element);
  Dim_values v;
  if (get_dim_values(address, v) != 0) {
    log_warning("Warning: reading values of dimension %d\n", element);
    return;
  }
  // An element without values is no error: the record stays as it was, so a later part of a ring
  // can still supply them.
  if (v.count <= 0) return;
  int kind = 0, subkind = 0;
  annotation_kind(address, kind, subkind);
  d->value = value_array(v.count);
  d->lower_tol_value = value_array(v.count);
  d->upper_tol_value = value_array(v.count);
  // All three arrays or none. The count is set only after this test, so nvals above 0 means that
  // each array exists with that length.
  if (!d->value || !d->lower_tol_value || !d->upper_tol_value) {
    gco_free_and_null(d->value);
    gco_free_and_null(d->lower_tol_value);
    gco_free_and_null(d->upper_tol_value);
    log_warning("Warning: allocating dimension values memory\n");
    return;
  }
  d->nvals = v.count;
  for (int i = 0; i < v.count; ++i) {
    // Kind 3 converts every value, kind 6 goes by the format of each one, so a distance beside an
    // angle keeps its size. The factor divides by pi in single precision to match the stored
    // angles: 0.7853982 becomes 45. Tolerances take the same factor as their value.
    const bool angle = kind == 3 || (kind == 6 && is_angular_format(v.format[i]));
    const double f = angle ? kDegrees : 1.0;
    d->value[i] = v.value[i] * f;
    d->upper_tol_value[i] = v.upper[i] * f;
    d->lower_tol_value[i] = v.lower[i] * f;
  }
}

// A dual value with its starting settings, or null when there is no memory; the record's
// appearance keeps it.
Gco_dim2_value* new_dual_value() {
  Gco_dim2_value* v = static_cast<Gco_dim2_value*>(gco_calloc(1, sizeof(Gco_dim2_value)));
  if (!v) return nullptr;
  v->value_show = 1;
  v->linear_precision = 1;
  v->toler_precision = 1;
  v->fraction_denominator = 1;
  v->angular_precision = 'd';
  v->decimal_separator = '.';
  v->suppress_trailing_zeros = 'n';
  v->tolerance_show = 'n';
  v->tolerance_type = 0;
  v->tolerance_site = 1;
  gco_annotation::set_fixed_text(v->units, sizeof v->units, "MM");
  return v;
}

void dual_mode(int model, int element, DIMENSION2* d) {
  Gco_dim2_appearance* a = d->appearance;
  Annotation_values p;
  // A failed read counts as mode 0, and anything but 2 switches the dual display off.
  const int mode = util_dim_yrepn(model, element, "UFDUAL  ", ANN_PARAM_INT, 1, "dual mode", p) == 0 ? p.integer(0) : 0;
  if (mode != 2) {
    a->dual_mode_display = 0;
    a->dual_mode_position = 0;
    if (mode == 1 && debug_at(10)) log_debug("Debug: no dual value\n");
    return;
  }
  a->dual_mode_display = 1;
  if (debug_at(10)) log_debug("Debug: dual value\n");
  // One that is already there, for example from an earlier part of a ring, is kept with its
  // settings.
  if (a->dual_value == nullptr) a->dual_value = new_dual_value();
  if (a->dual_value == nullptr) {
    log_warning("Warning: allocating dual appearance memory\n");
    return;
  }
  // Needs nvals from read_values. Without values the dual value stands alone, with no tolerance
  // arrays.
  if (d->nvals > 0 && d->dual_lower_tol_value == nullptr && d->dual_upper_tol_value == nullptr) {
    d->dual_lower_tol_value = value_array(d->nvals);
    d->dual_upper_tol_value = value_array(d->nvals);
    if (!d->dual_lower_tol_value || !d->dual_upper_tol_value) {
      // Without both arrays the dual value cannot be written: dropped.
      gco_free_and_null(d->dual_lower_tol_value);
      gco_free_and_null(d->dual_upper_tol_value);
      gco_free_and_null(a->dual_value);
      log_warning("Warning: allocating dual appearance memory\n");
    }
  }
}

// An unreadable parameter gives 0, the same as ISO, while a name not in the list leaves the
// standard already in the record.
void standard(int model, int element, Gco_dim2_appearance* a) {
  Annotation_values p;
  if (util_dim_yrepn(model, element, "UNMSTD  ", ANN_PARAM_STRING, 1, "dimension standard", p) != 0) {
    a->standard = 0;
    return;
  }
  // The names are compared whole, so trailing blanks must go first: "DIN " would match nothing,
  // "DIN" gives 4.
  std::string name = p.text(0);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (debug_at(10)) log_debug("Debug: standard: %s\n", name.c_str());
  if (name == "ISO") a->standard = 0;
  else if (name == "JIS") a->standard = 1;
  else if (name == "ANSI") a->standard = 2;
  else if (name == "DIN") a->standard = 4;
  else if (name == "ASME") a->standard = 5;
}

}  // namespace

// Does nothing for a record without an appearance. In a ring it runs once per part: the values
// stay those of the first part that has them, while the foreshortening settings are replaced each
// time.
void dr_cat_dim_appearance_v4(int model, int element, DIMENSION2* d) {
  if (d == nullptr || d->appearance == nullptr) return;
  Gco_dim2_appearance* a = d->appearance;
  if (d->nvals == 0 && d->value == nullptr) read_values(element, d);
  // A model unit within 0.001 of 1 is written as MM, so 1.0005 still is; any other, such as 25.4,
  // becomes IN.
  if (run_settings.pt_assoc && a->first_value)
    gco_annotation::set_fixed_text(a->first_value->units, sizeof a->first_value->units,
                   std::fabs(catia_model_units() - 1) < 0.001 ? "MM" : "IN");
  dual_mode(model, element, d);
  standard(model, element, a);
  // The value display and the foreshortening are asked for but never
  // answered: their defaults hold.  A dimension is not foreshortened unless
  // it says so.
  Annotation_values p;
  util_dim_yrepn(model, element, "UPRCFA  ", ANN_PARAM_INT, 6, "value show", p);
  util_dim_yrepn(model, element, "SPRLDU  ", ANN_PARAM_INT, 1, "value position", p);
  // The queries share p, so a value is taken from it only when its own query returned 0; otherwise
  // the defaults are 0, 0.5 for the break position and 0 for the text position.
  a->folded = util_dim_yrepn(model, element, "STRPAR  ", ANN_PARAM_INT, 1, "foreshortened", p) == 0 ? p.integer(0) : 0;
  a->break_pos = util_dim_yrepn(model, element, "SRAPLN  ", ANN_PARAM_DOUBLE, 1, "foreshortened break position", p) == 0
                     ? p.real(0)
                     : 0.5;
  a->text_pos =
      util_dim_yrepn(model, element, "SECRPC  ", ANN_PARAM_INT, 1, "foreshortened text position", p) == 0 ? p.integer(0)
                                                                                                            : 0;
}
