// .gco body readers of the dimension records: DIMENSION (read whole, then
// built through its all-values mode) and DIMENSION2 (built empty first and
// filled in place), with the DIMENSION2 sub-record readers, which the
// X_HATCH reader shares for its graphics items.

#include <array>
#include <vector>

#include "gco/file/annotation_io.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension.h"
#include "gco/records/dimension2.h"
#include "gco/records/text_hatch.h"

using namespace gco_annotation;

namespace {

// Allocates `n` zeroed items into `items`; false when that fails.
template <class T>
bool allocate(T*& items, int n) {
  // The zero fill is relied on by the callers: in arrays of pointers, entries not yet reached stay
  // null, and fields a failed read skipped are 0.
  items = static_cast<T*>(gco_calloc(static_cast<std::size_t>(n), sizeof(T)));
  return items != nullptr;
}

// A count and an owned list of that many ints; the count is kept once the
// list is there (or when it stands for none).  -1 when the list cannot be
// allocated.
int read_int_list(Body_reader& r, int& count, int*& list, const char* what) {
  int n = 0;
  // A failed read does not show in the return value. It stays in the reader, whose status the
  // calling function returns at its end; -1 from here is for memory alone, and callers leave at
  // once on it.
  r.count(n, 1, what);
  if (r.ok() && n > 0) {
    if (!allocate(list, n)) return -1;
    r.ints(list, n);
  }
  // If the values fail part way the list still exists at full length, so its count is stored with
  // it. If the count itself could not be read, the caller's count is left alone.
  if (list || (r.ok() && n < 1)) count = n;
  return 0;
}

// Reads a flagged sub-record (flag 1: allocated and read by `read`).
template <class T>
int read_flagged(Body_reader& r, T*& part, int (*read)(gco_stream*, T*)) {
  // An absent part leaves the pointer as it was, so a zeroed record keeps its null there.
  if (!r.flag()) return 0;
  if (!allocate(part, 1)) return -1;
  // The sub-reader works on the same stream through a reader of its own, so its result has to be
  // handed over here or the outer one would go on unaware. The part is already attached and stays
  // with its owner after a failure.
  r.fail(read(r.stream(), part));
  return 0;
}

// Reads a counted list of separately allocated items of a DIMENSION2, each
// made by `make` and read by `read`; the array and its count are set before
// the items are read, so that a record left by a failure can be freed.
template <class T>
int read_items(Body_reader& r, int& count, T**& items, int values_per_item, const char* what,
               T* (*make)(), int (*read)(gco_stream*, T*)) {
  int n = 0;
  r.count(n, values_per_item, what);
  // A count below 1 that was read properly is kept and the array stays null; a count that could
  // not be read is not stored.
  if (!r.ok() || n < 1) {
    if (r.ok()) count = n;
    return 0;
  }
  if (!allocate(items, n)) return -1;
  count = n;
  // After a failed item the loop stops, which leaves the later entries null although the count
  // covers them. Whoever frees such a record has to expect that.
  for (int i = 0; r.ok() && i < n; ++i) {
    if (!(items[i] = make())) return -1;
    r.fail(read(r.stream(), items[i]));
  }
  return 0;
}

template <class T>
T* zeroed() {
  return static_cast<T*>(gco_calloc(1, sizeof(T)));
}

// Wraps the call because the list reader wants a maker without arguments. Texts, unlike the items
// made by zeroed, start from their create operation.
Gco_char_block2* new_text() { return create_dimension2_text(0); }

int get_datum(gco_stream* stream, Gco_dim_datum* d) {
  Body_reader r(stream);
  r.i(d->he_id);
  r.i(d->picture);
  r.i(d->type);
  r.i(d->dim_point);
  return r.status();
}

}  // namespace

// ---- DIMENSION2 sub-records ---------------------------------------------------

int get_dim2_value(gco_stream* stream, Gco_dim2_value* v) {
  Body_reader r(stream);
  r.i(v->value_show);
  r.i(v->linear_precision);
  r.i(v->toler_precision);
  r.i(v->fraction_denominator);
  r.c(v->angular_precision);
  r.c(v->decimal_separator);
  r.c(v->suppress_trailing_zeros);
  r.c(v->tolerance_show);
  r.i(v->tolerance_type);
  r.i(v->tolerance_site);
  // The width is taken from the field, so units must remain an array; with a pointer, sizeof would
  // give the size of the pointer.
  r.fixed(v->units, sizeof v->units);
  return r.status();
}

int get_dim2_appearance(gco_stream* stream, Gco_dim2_appearance* a) {
  Body_reader r(stream);
  r.i(a->standard);
  r.i(a->dual_mode_display);
  r.i(a->dual_mode_position);
  // The two value blocks share one layout, and each has its own flag. Whether the second is
  // present matters later, as it decides how many tolerances the dimension stores per value.
  if (read_flagged(r, a->first_value, get_dim2_value) != 0) return -1;
  if (read_flagged(r, a->dual_value, get_dim2_value) != 0) return -1;
  r.i(a->presentation_type);
  r.i(a->folded);
  r.i(a->text_pos);
  r.d(a->break_pos);
  return r.status();
}

int get_dim2_frame(gco_stream* stream, Gco_dim2_frame* f) {
  Body_reader r(stream);
  r.i(f->type);
  r.d(f->length);
  r.d(f->height);
  r.d(f->end_size);
  r.i(f->colour);
  r.i(f->int_colour);
  r.i(f->line_font);
  r.i(f->line_density);
  r.d(f->line_width);
  if (read_int_list(r, f->ngraphics, f->graphics, "frame graphics count") != 0) return -1;
  return r.status();
}

int get_dim2_score(gco_stream* stream, Gco_dim2_score* s) {
  Body_reader r(stream);
  r.i(s->type);
  r.i(s->colour);
  r.d(s->dist);
  r.i(s->line_font);
  r.i(s->line_density);
  r.d(s->line_width);
  r.i(s->graphics);
  return r.status();
}

int get_dim2_stxt(gco_stream* stream, Gco_dim2_stxt* t) {
  Body_reader r(stream);
  r.i(t->nline);
  if (r.flag()) {
    // A sub-text may arrive with a string already made, which is then reused. Allocating without
    // the test would lose the old one.
    if (!t->string && !allocate(t->string, 1)) return -1;
    if (read_int_list(r, t->string->nchars, t->string->gco_chars, "sub-text character count") != 0)
      return -1;
  } else if (t->string) {
    // Without the flag, a string the sub-text came with is removed, so that the record matches the
    // body. The characters go first, since they are reached through the string.
    gco_free(t->string->gco_chars);
    gco_free_and_null(t->string);
  }
  r.i(t->origin_in_use);
  r.d(t->origin.x);
  r.d(t->origin.y);
  r.d(t->radius);
  Gco_dim2_stxt_params& p = t->params;
  r.d(p.height);
  r.d(p.slant);
  r.d(p.width);
  r.d(p.line_spacing);
  r.d(p.inter_char_spacing);
  r.i(p.colour);
  r.i(p.font_id);
  r.fixed(p.font_name, sizeof p.font_name);
  r.i(p.text_density);
  r.d(p.text_width);
  // Frame and score are read by the same functions as those of a whole text, so a change to either
  // layout affects both levels.
  if (read_flagged(r, t->frame, get_dim2_frame) != 0) return -1;
  if (read_flagged(r, t->score, get_dim2_score) != 0) return -1;
  return r.status();
}

namespace {
Gco_dim2_stxt* new_stxt() { return create_dimension2_stxt(0); }
}  // namespace

int get_dim2_text(gco_stream* stream, Gco_char_block2* t) {
  Body_reader r(stream);
  r.i(t->text_type);
  r.i(t->nlines);
  // Sub-texts stand between the line count and the origin, each with its own string, frame and
  // score. The return of -1 covers lack of memory; a bad sub-text is carried in the reader.
  if (read_items(r, t->nstxt, t->stxt, 20, "sub-text count", new_stxt, get_dim2_stxt) != 0)
    return -1;
  r.d(t->origin.x);
  r.d(t->origin.y);
  r.d(t->origin.z);
  Gco_dim2_text_params& p = t->params;
  r.c(p.justification);
  r.c(p.vjustification);
  r.c(p.horiz_just);
  r.c(p.proportional);
  r.c(p.mirror);
  r.c(p.direction);
  r.d(p.base_angle);
  // Nine doubles are stored starting at the first element, which works because a 3 x 3 array lies
  // in memory row after row.
  r.d9(&t->orient[0][0]);
  r.i(t->orientation_relative_to);
  r.i(t->text_orientation);
  r.d(t->text_to_dim_line_dist);
  if (read_flagged(r, t->frame, get_dim2_frame) != 0) return -1;
  if (read_flagged(r, t->score, get_dim2_score) != 0) return -1;
  return r.status();
}

int get_dim_graphics(gco_stream* stream, Gco_dim_graphics* g) {
  Body_reader r(stream);
  r.i(g->type);
  r.i(g->sub_type);
  Gco_dim_geometry& geo = g->dim_graphics;
  // The sub-type chooses how many values follow: four for a line, five for an arc, one int for
  // sub-types 2 to 4. It is not consulted after a failed read, and any other sub-type takes no
  // geometry and goes straight on to the display fields.
  if (r.ok()) switch (g->sub_type) {
      case 0:  // written with the end's y before its x
        r.d(geo.dim_line.start.x);
        r.d(geo.dim_line.start.y);
        r.d(geo.dim_line.end.y);
        r.d(geo.dim_line.end.x);
        break;
      case 1:
        r.d(geo.dim_arc.origin.x);
        r.d(geo.dim_arc.origin.y);
        r.d(geo.dim_arc.radius);
        r.d(geo.dim_arc.start_angle);
        r.d(geo.dim_arc.end_angle);
        break;
      case 2:
        r.i(geo.dim_conic);
        break;
      case 3:
        r.i(geo.dim_pcurve);
        break;
      case 4:
        r.i(geo.dim_fsol);
        break;
      default:
        break;
    }
  r.c(g->visible);
  r.i(g->colour);
  r.i(g->line_font);
  r.i(g->line_density);
  r.d(g->line_width);
  if (read_int_list(r, g->nsymbols, g->term_symbols, "terminator symbol list count") != 0) return -1;
  return r.status();
}

int get_dim2_term_symbol(gco_stream* stream, Gco_dim2_term_symbol* s) {
  Body_reader r(stream);
  r.i(s->type);
  r.i(s->sub_type);
  r.i(s->assoc_graphics);
  r.i(s->location);
  r.c(s->visible);
  r.d(s->length);
  r.d(s->diam);
  r.d(s->angle);
  r.i(s->symbol_in);
  r.i(s->colour);
  r.i(s->int_colour);
  r.i(s->line_font);
  r.i(s->line_density);
  r.d(s->line_width);
  r.d(s->position.x);
  r.d(s->position.y);
  // The list comes last in the body, after the 16 single values. With its count that makes 17, the
  // least size per symbol that the dimension's reader checks against.
  if (read_int_list(r, s->ngraphics, s->graphics, "symbol graphics count") != 0) return -1;
  return r.status();
}

// ---- DIMENSION2 -------------------------------------------------------------------

int get_dimension2(gco_stream* stream, DIMENSION2** record) {
  Body_reader r(stream);
  int version = 0;
  r.i(version);
  // Up to this point nothing has been made and the caller's pointer is untouched. From the next
  // step on, the record is handed over before it is filled, so after a later failure the caller
  // holds a partly read record.
  if (!r.ok()) return r.status();
  DIMENSION2* rd = create_dimension2(0);
  if (!rd) return -1;
  *record = rd;
  r.i(rd->dim_type);
  r.i(rd->sub_type);
  if (read_flagged(r, rd->appearance, get_dim2_appearance) != 0) return -1;
  r.i(rd->picture_number);
  // Known only once the appearance has been read, which is why that part must come before the
  // values. It holds only if both the appearance and its dual block are present.
  const bool dual = rd->appearance && rd->appearance->dual_value;
  int nvals = 0;
  // A value takes three doubles, or five with dual tolerances. With 10 values that means at least
  // 30 or 50 doubles must remain.
  r.count(nvals, dual ? 5 : 3, "dimension value count");
  // Bodies of a version below 8 have no such field, so the record keeps the factor it was created
  // with. The field stands between the count and the values, and reading it in an older body would
  // shift all that follows.
  if (version >= 8) r.d(rd->value_factor);
  if (r.ok() && nvals > 0) {
    if (!allocate(rd->value, nvals) || !allocate(rd->lower_tol_value, nvals) ||
        !allocate(rd->upper_tol_value, nvals) ||
        (dual && (!allocate(rd->dual_lower_tol_value, nvals) ||
                  !allocate(rd->dual_upper_tol_value, nvals))))
      return -1;
    // The count is set once all arrays exist, so it never covers an array that could not be
    // allocated.
    rd->nvals = nvals;
    for (int i = 0; r.ok() && i < nvals; ++i) {
      // The values are interleaved, all numbers of one entry together and the lower tolerance
      // ahead of the upper one. The DIMENSION body is laid out differently, with whole lists in
      // turn.
      r.d(rd->value[i]);
      r.d(rd->lower_tol_value[i]);
      r.d(rd->upper_tol_value[i]);
      if (dual) {
        r.d(rd->dual_lower_tol_value[i]);
        r.d(rd->dual_upper_tol_value[i]);
      }
    }
  } else if (r.ok()) {
    rd->nvals = nvals;
  }
  if (read_items(r, rd->ntext, rd->text, 30, "dimension text count", new_text, get_dim2_text) != 0)
    return -1;
  r.d(rd->dim_angle);
  r.d(rd->proj_angle);
  r.c(rd->associative);
  // The three lists differ in how items are made and read but share their handling. The sizes 8,
  // 17 and 4 are the fewest values an item can take; for a datum they are its four ints.
  if (read_items(r, rd->ngraphics, rd->graphics, 8, "dimension graphics count",
                 zeroed<Gco_dim_graphics>, get_dim_graphics) != 0 ||
      read_items(r, rd->nsymbols, rd->term_symbols, 17, "terminator symbol count",
                 zeroed<Gco_dim2_term_symbol>, get_dim2_term_symbol) != 0 ||
      read_items(r, rd->ndatum, rd->datum, 4, "datum count", zeroed<Gco_dim_datum>, get_datum) != 0)
    return -1;
  return r.status();
}

// ---- DIMENSION ----------------------------------------------------------------------

namespace {

// What a DIMENSION body holds, read before the record is built.
struct Dimension_read {
  int dim_type = 0, sub_type = 0, picture_number = 0, nvals = 0;
  Gco_dim_appearance a{};
  double value_factor = 0, dim_angle = 0, proj_angle = 0;
  char associative = 0;
  std::vector<double> value, upper, lower;
  // value_text, upper_tol_text, lower_tol_text, prefix, suffix, text
  std::array<std::vector<Gco_char_block*>, 6> texts;
  std::vector<Gco_dim_line> dimline, extline;
  std::vector<Gco_dim_arc> dimarc;
  std::vector<Gco_dim_datum> datum;

  // Frees the texts still held here, for instance when no record could be built. Texts passed on
  // to a record have their slots set to null first, so they are not freed twice.
  ~Dimension_read() {
    for (auto& slots : texts)
      for (Gco_char_block*& t : slots) free_text(&t);
  }
};

void read_line(Body_reader& r, Gco_dim_line& l) {
  r.c(l.visible);
  r.c(l.start_arrow);
  r.c(l.end_arrow);
  r.d(l.start.x);
  r.d(l.start.y);
  r.d(l.end.x);
  r.d(l.end.y);
}

void read_arc(Body_reader& r, Gco_dim_arc& a) {
  r.c(a.visible);
  r.c(a.start_arrow);
  r.c(a.end_arrow);
  r.d(a.origin.x);
  r.d(a.origin.y);
  r.d(a.radius);
  r.d(a.start_angle);
  r.d(a.end_angle);
}

// Reads the same four fields as get_datum, but into an item held by value and through the caller's
// reader. The two must be kept in step.
void read_datum(Body_reader& r, Gco_dim_datum& d) {
  r.i(d.he_id);
  r.i(d.picture);
  r.i(d.type);
  r.i(d.dim_point);
}

// A counted list of items; items not read keep the defaults of a new record.
template <class T>
void read_list(Body_reader& r, std::vector<T>& items, int values_per_item, const char* what,
               const T& defaults, void (*read)(Body_reader&, T&)) {
  int n = 0;
  r.count(n, values_per_item, what);
  if (!r.ok() || n < 1) return;
  // The list takes its full length at once, filled with defaults. If the third of five items
  // fails, the last two are plain defaults and the record still gets five.
  items.assign(static_cast<std::size_t>(n), defaults);
  for (T& item : items)
    if (r.ok()) read(r, item);
}

// Moves what was read into a record made by the all-values mode.
template <class T>
void install(T** items, const std::vector<T>& read) {
  // The record was made with counts taken from these same lists, so the index stays inside its
  // arrays. An array the record does not have is passed over.
  for (std::size_t i = 0; items && i < read.size(); ++i) *items[i] = read[i];
}

}  // namespace

int get_dimension(gco_stream* stream, DIMENSION** record) {
  Body_reader r(stream);
  Dimension_read in;
  Gco_dim_appearance& a = in.a;
  int version = 0;
  r.i(version);
  r.i(in.dim_type);
  r.i(in.sub_type);
  r.i(a.standard);
  r.c(a.value_show);
  r.c(a.prefix_show);
  r.c(a.suffix_show);
  r.c(a.text_show);
  r.i(a.linear_precision);
  r.i(a.toler_precision);
  r.c(a.angular_precision);
  r.c(a.decimal_separator);
  r.c(a.tolerance_show);
  r.fixed(a.tolerance_type, sizeof a.tolerance_type);
  r.c(a.dual_mode);
  r.fixed(a.first_mode, sizeof a.first_mode);
  r.fixed(a.second_mode, sizeof a.second_mode);
  r.i(a.arrow_type);
  r.c(a.arrows_in);
  r.d(a.arrow_diam);
  r.d(a.arrow_length);
  r.i(in.picture_number);
  // The limit is divided because the text lists hold DIMENSION_TEXTS_PER_VALUE slots for each
  // value; this keeps those products within kMaxReadItems as well.
  r.count(in.nvals, 23, "dimension value count", kMaxReadItems / DIMENSION_TEXTS_PER_VALUE);
  // After a failed read, or a count below 1, the number of values becomes 0. The lists below are
  // sized from it and the record is built even then, so a doubtful count must not get through.
  const int nvals = r.ok() && in.nvals > 0 ? in.nvals : 0;
  in.nvals = nvals;
  r.d(in.value_factor);
  // Three whole lists in turn, all values, then all upper and then all lower tolerances. The order
  // in the braces is the order in the file.
  for (std::vector<double>* values : {&in.value, &in.upper, &in.lower}) {
    values->assign(static_cast<std::size_t>(nvals), 0.0);
    for (double& v : *values) r.d(v);
  }
  for (std::size_t k = 0; k < in.texts.size(); ++k) {
    // The first five lists grow with the number of values, while the last has a fixed number of
    // slots. With no values at all, only those fixed slots are read.
    const int slots = k < 5 ? DIMENSION_TEXTS_PER_VALUE * nvals : DIMENSION_FURTHER_TEXTS;
    in.texts[k].assign(static_cast<std::size_t>(slots), nullptr);
    for (Gco_char_block*& slot : in.texts[k]) {
      int flag = 0;
      r.i(flag);
      // A flag of 0 means that no text follows, and the slot stays null. The text is read from the
      // stream directly, so its result is handed to the reader to stop what comes after.
      if (r.ok() && flag != 0) r.fail(get_text_body(stream, &slot));
    }
  }
  r.d(in.dim_angle);
  r.d(in.proj_angle);
  r.c(in.associative);
  // Seven values per line are three letters and four coordinates. The defaults for lines not
  // reached show both arrows, while those of the extension lines below show none.
  read_list(r, in.dimline, 7, "dimension line count", Gco_dim_line{'y', 'y', 'y', {}, {}},
            read_line);
  read_list(r, in.extline, 7, "extension line count", Gco_dim_line{'y', 'n', 'n', {}, {}},
            read_line);
  read_list(r, in.dimarc, 8, "dimension arc count", Gco_dim_arc{'y', 'y', 'y', {}, 0, 0, 0},
            read_arc);
  read_list(r, in.datum, 4, "datum count", Gco_dim_datum{}, read_datum);
  const int status = r.status();

  // The record is built from what was read, also after a failure.
  DIMENSION* rd = create_dimension(
      DIMENSION_MODE_VALUES, in.value_factor, nvals, static_cast<int>(in.dimline.size()),
      static_cast<int>(in.extline.size()), static_cast<int>(in.dimarc.size()),
      static_cast<int>(in.datum.size()), in.dim_type, in.sub_type, a.standard, a.value_show,
      a.prefix_show, a.suffix_show, a.text_show, a.linear_precision, a.toler_precision,
      a.angular_precision, a.decimal_separator, a.tolerance_show, a.tolerance_type, a.dual_mode,
      a.first_mode, a.second_mode, a.arrow_type, a.arrows_in, a.arrow_diam, a.arrow_length,
      in.picture_number, in.dim_angle, in.proj_angle, in.associative);
  // Without a record the caller's pointer is not set, and the texts read so far are freed when the
  // local structure goes out of scope.
  if (!rd) return -1;
  for (int i = 0; i < nvals; ++i) {
    rd->value[i] = in.value[static_cast<std::size_t>(i)];
    rd->upper_tol_value[i] = in.upper[static_cast<std::size_t>(i)];
    rd->lower_tol_value[i] = in.lower[static_cast<std::size_t>(i)];
  }
  // The order must match that of the six lists filled above, since they are paired by index alone.
  // A swap would put prefixes where suffixes belong without any error.
  Gco_char_block** const slots[6] = {rd->value_text, rd->upper_tol_text, rd->lower_tol_text,
                                     rd->prefix,     rd->suffix,         rd->text};
  for (std::size_t k = 0; k < in.texts.size(); ++k)
    for (std::size_t i = 0; i < in.texts[k].size(); ++i) {
      slots[k][i] = in.texts[k][i];
      // Ownership of the text has passed to the record, so the slot is cleared before the local
      // structure is destroyed.
      in.texts[k][i] = nullptr;
    }
  install(rd->dimline, in.dimline);
  install(rd->extline, in.extline);
  install(rd->dimarc, in.dimarc);
  install(rd->datum, in.datum);
  *record = rd;
  // The status of the reading, not of the building: the caller may receive an error together with
  // a record, and then owns that record all the same.
  return status;
}
