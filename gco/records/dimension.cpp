// DIMENSION record: create, free and dump.  It has no copy.  The .gco body
// writer and reader live in gco/file.

#include "gco/records/dimension.h"

#include <cstdarg>

#include "gco/model/gco_alloc.h"
#include "gco/records/annotation_util.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

using namespace gco_annotation;

namespace {

// Upper bound on the lines, arcs and datums dumped per list: a list of 25 shows items 0 to 19,
// while its logged count still says 25.
constexpr int kDumpedItems = 20;

// Serves mode -1 alone; the mode with explicit values fills the same fields from its arguments. A
// field added to the appearance needs a value in both places. The pointer is not tested, so the
// caller must have checked its allocation.
void set_default_appearance(Gco_dim_appearance* a) {
  a->standard = 0;
  a->value_show = 'y';
  a->prefix_show = a->suffix_show = a->text_show = 'n';
  a->linear_precision = 1;
  a->toler_precision = 3;
  a->angular_precision = 's';
  a->decimal_separator = '.';
  a->tolerance_show = 'y';
  set_fixed_text(a->tolerance_type, sizeof a->tolerance_type, "+-");
  a->dual_mode = 'n';
  set_fixed_text(a->first_mode, sizeof a->first_mode, "MM");
  set_fixed_text(a->second_mode, sizeof a->second_mode, "IN");
  a->arrow_type = 1;
  a->arrows_in = 'y';
  a->arrow_diam = 1.5;
  a->arrow_length = 5.0;
}

// The value arrays and text slots of a record of `nvals` values.
void allocate_values(DIMENSION* rd, bool* failed) {
  // nvals must already be set and not negative, since it sizes all these arrays. The calls share
  // one failure flag, which lets the caller test once after the last of them.
  rd->value = new_items<double>(rd->nvals, failed);
  rd->lower_tol_value = new_items<double>(rd->nvals, failed);
  rd->upper_tol_value = new_items<double>(rd->nvals, failed);
  // With nvals = 3 each of the five arrays tied to the values gets 12 slots, whereas `text` has 10
  // whatever nvals is.
  const int slots = DIMENSION_TEXTS_PER_VALUE * rd->nvals;
  rd->value_text = new_items<Gco_char_block*>(slots, failed);
  rd->upper_tol_text = new_items<Gco_char_block*>(slots, failed);
  rd->lower_tol_text = new_items<Gco_char_block*>(slots, failed);
  rd->prefix = new_items<Gco_char_block*>(slots, failed);
  rd->suffix = new_items<Gco_char_block*>(slots, failed);
  rd->text = new_items<Gco_char_block*>(DIMENSION_FURTHER_TEXTS, failed);
}

// An array of `count` items, each made with the given defaults.
template <class T>
T** default_items(int count, const T& defaults, bool* failed) {
  T** items = new_items<T*>(count, failed);
  // The loop stops at the first failure, and makes no items at all if the flag was already set by
  // an earlier allocation. Nothing is released here; create_dimension frees the whole record when
  // it sees the flag.
  for (int i = 0; items && i < count && !*failed; ++i) items[i] = dup_items(&defaults, 1, failed);
  return items;
}

// Frees the texts before the array that holds them. The count must be the one the array was made
// with, because nothing in the array marks its end.
void free_text_slots(Gco_char_block** slots, int count) {
  if (!slots) return;
  for (int i = 0; i < count; ++i) free_text(&slots[i]);
  gco_free(slots);
}

// Each item is released with a single gco_free, which fits items that own nothing further. An item
// type that gains an owned pointer needs a release function of its own, as the text slots have.
template <class T>
void free_items(T** items, int count) {
  if (!items) return;
  for (int i = 0; i < count; ++i) gco_free(items[i]);
  gco_free(items);
}

void print_text_slots(const char* name, Gco_char_block* const* slots, int count) {
  // A null slot ends the dump of this array: with slots 0, 1 and 4 filled, 0 and 1 are printed.
  for (int i = 0; slots && i < count && slots[i]; ++i) {
    log_info("<Gco_char_block>  rd->%s[%d] ====> \n", name, i);
    print_text(slots[i]);
  }
}

void print_lines(const char* name, Gco_dim_line* const* lines, int count) {
  for (int i = 0; lines && i < count && i < kDumpedItems; ++i) {
    const Gco_dim_line* l = lines[i];
    // Unlike in the text slots, a null item is passed over and the loop goes on. It still uses up
    // its index, so the printed numbers match the array positions.
    if (!l) continue;
    log_info("<char>\t rd->%s[%d]->visible = '%c'\n", name, i, l->visible);
    log_info("<char>\t rd->%s[%d]->start_arrow = '%c'\n", name, i, l->start_arrow);
    log_info("<char>\t rd->%s[%d]->end_arrow = '%c'\n", name, i, l->end_arrow);
    log_info("<double> rd->%s[%d]->start.x = %f\n", name, i, l->start.x);
    log_info("<double> rd->%s[%d]->start.y = %f\n", name, i, l->start.y);
    log_info("<double> rd->%s[%d]->end.x = %f\n", name, i, l->end.x);
    log_info("<double> rd->%s[%d]->end.y = %f\n", name, i, l->end.y);
  }
}

}  // namespace

// The variable arguments carry no type information, so a caller must pass exactly the types and
// order that the chosen mode reads; the compiler cannot check them. Running out of memory gives
// null, but an unknown mode is reported and still gives a zeroed record, which the caller has to
// free.
DIMENSION* create_dimension(int mode, ...) {
  DIMENSION* rd = static_cast<DIMENSION*>(gco_calloc(1, sizeof(DIMENSION)));
  if (!rd) {
    print_gco_error(GCO_NO_MEMORY, "create_dimension");
    return nullptr;
  }
  // The mode is narrowed before it is compared, so with 16-bit shorts 65536 is treated as mode 0.
  const short m = static_cast<short>(mode);
  if (m != -1 && m != 0 && m != DIMENSION_MODE_VALUES) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_dimension");
    return rd;
  }
  bool failed = false;
  // Each accepted mode gets an appearance, mode 0 included, where it stays the record's only
  // allocated part.
  rd->appearance = new_items<Gco_dim_appearance>(1, &failed);
  if (m == -1 && !failed) {
    va_list ap;
    va_start(ap, mode);
    const int nvals = va_arg(ap, int);
    va_end(ap);
    // A negative count becomes 0, which keeps the slot count derived from it and the later loops
    // from going below zero.
    rd->nvals = nvals > 0 ? nvals : 0;
    rd->value_factor = 1.0;
    rd->associative = 'y';
    // The appearance pointer is known to be good here because the branch is entered only while
    // `failed` is false.
    set_default_appearance(rd->appearance);
    allocate_values(rd, &failed);
  } else if (m == DIMENSION_MODE_VALUES && !failed) {
    Gco_dim_appearance& a = *rd->appearance;
    va_list ap;
    va_start(ap, mode);
    // Each va_arg consumes the next argument, so the order of these lines is the call's signature.
    // Moving one line, or reading a double as an int, would spoil every value after it.
    rd->value_factor = va_arg(ap, double);
    const int nvals = va_arg(ap, int);
    rd->nvals = nvals > 0 ? nvals : 0;
    rd->ndimline = va_arg(ap, int);
    rd->nextline = va_arg(ap, int);
    rd->ndimarc = va_arg(ap, int);
    rd->ndatum = va_arg(ap, int);
    rd->dim_type = va_arg(ap, int);
    rd->sub_type = va_arg(ap, int);
    a.standard = va_arg(ap, int);
    // A char passed through variable arguments arrives promoted to int; reading it as char would
    // be undefined, hence the cast after the read.
    a.value_show = static_cast<char>(va_arg(ap, int));
    a.prefix_show = static_cast<char>(va_arg(ap, int));
    a.suffix_show = static_cast<char>(va_arg(ap, int));
    a.text_show = static_cast<char>(va_arg(ap, int));
    a.linear_precision = va_arg(ap, int);
    a.toler_precision = va_arg(ap, int);
    a.angular_precision = static_cast<char>(va_arg(ap, int));
    a.decimal_separator = static_cast<char>(va_arg(ap, int));
    a.tolerance_show = static_cast<char>(va_arg(ap, int));
    // The size passed along is that of the 8-character field itself, so it follows the field if
    // its length is changed.
    set_fixed_text(a.tolerance_type, sizeof a.tolerance_type, va_arg(ap, const char*));
    a.dual_mode = static_cast<char>(va_arg(ap, int));
    set_fixed_text(a.first_mode, sizeof a.first_mode, va_arg(ap, const char*));
    set_fixed_text(a.second_mode, sizeof a.second_mode, va_arg(ap, const char*));
    a.arrow_type = va_arg(ap, int);
    a.arrows_in = static_cast<char>(va_arg(ap, int));
    a.arrow_diam = va_arg(ap, double);
    a.arrow_length = va_arg(ap, double);
    rd->picture_number = va_arg(ap, int);
    rd->dim_angle = va_arg(ap, double);
    rd->proj_angle = va_arg(ap, double);
    rd->associative = static_cast<char>(va_arg(ap, int));
    va_end(ap);
    allocate_values(rd, &failed);
    // The counts are limited before the arrays are made, and the record keeps the limited values
    // because free_dimension and the dump loop over them. An argument of -2 lines ends up as 0.
    if (rd->ndimline < 1) rd->ndimline = 0;
    if (rd->nextline < 1) rd->nextline = 0;
    if (rd->ndimarc < 1) rd->ndimarc = 0;
    if (rd->ndatum < 1) rd->ndatum = 0;
    // Dimension lines start visible with an arrow at both ends, extension lines visible with none.
    // The initialisers depend on the order of the members in the struct, so reordering the struct
    // would change these defaults silently.
    rd->dimline = default_items(rd->ndimline, Gco_dim_line{'y', 'y', 'y', {}, {}}, &failed);
    rd->extline = default_items(rd->nextline, Gco_dim_line{'y', 'n', 'n', {}, {}}, &failed);
    rd->dimarc = default_items(rd->ndimarc, Gco_dim_arc{'y', 'y', 'y', {}, 0, 0, 0}, &failed);
    rd->datum = default_items(rd->ndatum, Gco_dim_datum{}, &failed);
  }
  // A failed record may be only partly filled; the slot and item helpers pass over its null
  // arrays. free_dimension also clears rd, which is what makes the return below give null.
  if (failed) {
    print_gco_error(GCO_NO_MEMORY, "create_dimension");
    free_dimension(&rd);
  }
  return rd;
}

void free_dimension(DIMENSION** record) {
  if (!record || !*record) return;
  DIMENSION* rd = *record;
  gco_free(rd->value);
  gco_free(rd->lower_tol_value);
  gco_free(rd->upper_tol_value);
  // The slot count is derived again from nvals, so nvals must not change unless the arrays are
  // remade: raising it from 2 to 3 would make the loops walk 12 slots in arrays of 8.
  const int slots = DIMENSION_TEXTS_PER_VALUE * rd->nvals;
  free_text_slots(rd->value_text, slots);
  free_text_slots(rd->upper_tol_text, slots);
  free_text_slots(rd->lower_tol_text, slots);
  free_text_slots(rd->prefix, slots);
  free_text_slots(rd->suffix, slots);
  free_text_slots(rd->text, DIMENSION_FURTHER_TEXTS);
  // These counts belong to the arrays in the same way; a count larger than its array would free
  // pointers read from beyond it.
  free_items(rd->dimline, rd->ndimline);
  free_items(rd->extline, rd->nextline);
  free_items(rd->dimarc, rd->ndimarc);
  free_items(rd->datum, rd->ndatum);
  gco_free(rd->appearance);
  // The record itself goes last because its counts and pointers are read up to here. The caller's
  // pointer is cleared too, so a second call returns at once.
  gco_free_and_null(*record);
}

// The result is 0 on every path, for a null record as well, and so tells the caller nothing about
// what was written.
int print_dimension(const DIMENSION* rd) {
  if (!rd) return 0;
  static const Gco_dim_appearance kNone{};
  // A record without an appearance is dumped with zero numbers and empty texts, so the dump keeps
  // the same lines and nothing below has to test the pointer.
  const Gco_dim_appearance& a = rd->appearance ? *rd->appearance : kNone;
  log_info("----------- GCO DIMENSION OBJECT STRUCTURE -----------\n");
  log_info("<int>\t rd->dim_type = %d\n", rd->dim_type);
  log_info("<int>\t rd->sub_type = %d\n", rd->sub_type);
  log_info("<int>\t rd->appearance->standard = %d\n", a.standard);
  log_info("<char>\t rd->appearance->value_show = '%c'\n", a.value_show);
  log_info("<char>\t rd->appearance->prefix_show = '%c'\n", a.prefix_show);
  log_info("<char>\t rd->appearance->suffix_show = '%c'\n", a.suffix_show);
  log_info("<char>\t rd->appearance->text_show = '%c'\n", a.text_show);
  log_info("<int>\t rd->appearance->linear_precision = %d\n", a.linear_precision);
  log_info("<int>\t rd->appearance->toler_precision = %d\n", a.toler_precision);
  log_info("<char>\t rd->appearance->angular_precision = '%c'\n", a.angular_precision);
  log_info("<char>\t rd->appearance->decimal_separator = '%c'\n", a.decimal_separator);
  log_info("<char>\t rd->appearance->tolerance_show = '%c'\n", a.tolerance_show);
  log_info("<char*>\t rd->appearance->tolerance_type = '%s'\n", a.tolerance_type);
  log_info("<char>\t rd->appearance->dual_mode = '%c'\n", a.dual_mode);
  log_info("<char*>\t rd->appearance->first_mode = '%s'\n", a.first_mode);
  log_info("<char*>\t rd->appearance->second_mode = '%s'\n", a.second_mode);
  log_info("<int>\t rd->appearance->arrow_type = %d\n", a.arrow_type);
  log_info("<char>\t rd->appearance->arrows_in = '%c'\n", a.arrows_in);
  log_info("<double> rd->appearance->arrow_diam = %f\n", a.arrow_diam);
  log_info("<double> rd->appearance->arrow_length = %f\n", a.arrow_length);
  log_info("<int>\t rd->picture_number = %d\n", rd->picture_number);
  log_info("<double> rd->value_factor= %f\n", rd->value_factor);
  log_info("<int>\t rd->nvals = %d\n", rd->nvals);
  // Values and texts are not held to kDumpedItems; the full nvals is walked here.
  for (int i = 0; i < rd->nvals; ++i)
    print_value_lines(i, rd->value, rd->lower_tol_value, rd->upper_tol_value);
  const int slots = DIMENSION_TEXTS_PER_VALUE * rd->nvals;
  print_text_slots("value_text", rd->value_text, slots);
  print_text_slots("upper_tol_text", rd->upper_tol_text, slots);
  print_text_slots("lower_tol_text", rd->lower_tol_text, slots);
  print_text_slots("prefix", rd->prefix, slots);
  print_text_slots("suffix", rd->suffix, slots);
  print_text_slots("text", rd->text, DIMENSION_FURTHER_TEXTS);
  log_info("<double> rd->dim_angle = %f\n", rd->dim_angle);
  log_info("<double> rd->proj_angle = %f\n", rd->proj_angle);
  log_info("<char>\t rd->associative = '%c'\n", rd->associative);
  log_info("<int>\t rd->ndimline = %d\n", rd->ndimline);
  print_lines("dimline", rd->dimline, rd->ndimline);
  log_info("<int>\t rd->nextline = %d\n", rd->nextline);
  print_lines("extline", rd->extline, rd->nextline);
  log_info("<int>\t rd->ndimarc = %d\n", rd->ndimarc);
  // Follows the rules of print_lines: a null array shows only its count, null items are skipped,
  // and items from index 20 on are left out.
  for (int i = 0; rd->dimarc && i < rd->ndimarc && i < kDumpedItems; ++i) {
    const Gco_dim_arc* c = rd->dimarc[i];
    if (!c) continue;
    log_info("<char>\t rd->dimarc[%d]->visible = '%c'\n", i, c->visible);
    log_info("<char>\t rd->dimarc[%d]->start_arrow = '%c'\n", i, c->start_arrow);
    log_info("<char>\t rd->dimarc[%d]->end_arrow = '%c'\n", i, c->end_arrow);
    log_info("<double> rd->dimarc[%d]->origin.x = %f\n", i, c->origin.x);
    log_info("<double> rd->dimarc[%d]->origin.y = %f\n", i, c->origin.y);
    log_info("<double> rd->dimarc[%d]->radius = %f\n", i, c->radius);
    log_info("<double> rd->dimarc[%d]->start_angle = %f\n", i, c->start_angle);
    log_info("<double> rd->dimarc[%d]->end_angle = %f\n", i, c->end_angle);
  }
  log_info("<int>\t rd->ndatum = %d\n", rd->ndatum);
  for (int i = 0; rd->datum && i < rd->ndatum && i < kDumpedItems; ++i) {
    const Gco_dim_datum* d = rd->datum[i];
    if (!d) continue;
    log_info("<int>\t rd->datum[%d]->he_id = %d\n", i, d->he_id);
    log_info("<int>\t rd->datum[%d]->picture = %d\n", i, d->picture);
    log_info("<int>\t rd->datum[%d]->type = %d\n", i, d->type);
    log_info("<int>\t rd->datum[%d]->dim_point = %d\n", i, d->dim_point);
  }
  log_info("---------------------- END ---------------------------\n");
  return 0;
}
