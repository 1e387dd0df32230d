// .gco body writers of the annotation records: TEXT, X_HATCH, DIMENSION and
// DIMENSION2 with their sub-records.  A missing sub-record that the layout
// needs is written as a zeroed one, so that what is written loads back.

#include "gco/file/annotation_io.h"
#include "gco/records/dimension.h"
#include "gco/records/dimension2.h"
#include "gco/records/text_hatch.h"

using namespace gco_annotation;

namespace {

// Tells whether a required record is absent and turns that into a failure of -1, but leaves a code
// that is already set, so the first failure is the one reported.
bool missing(const void* record, int* status) {
  if (record) return false;
  if (*status == 0) *status = -1;
  return true;
}

// Lets a value array be absent while its count is not zero: the layout still gets one number per
// value, here 0.0.
double at(const double* values, int i) { return values ? values[i] : 0.0; }

template <class T>
const T& or_zero(const T* item) {
  // One zeroed object per type, static so that the returned reference stays valid after the call.
  // It is shared by all callers and therefore const.
  static const T zero{};
  return item ? *item : zero;
}

void put_chars_line(Body_writer& w, const Gco_char_string* line) {
  // The count is forced to 0 when the characters are absent, so that count and list agree: nchars
  // 5 with a null gco_chars writes a single 0 and not a 5 with nothing behind it.
  const int n = line && line->gco_chars ? line->nchars : 0;
  w.i(n);
  w.ints(line ? line->gco_chars : nullptr, n);
}

// ---- DIMENSION2 sub-records ------------------------------------------------

void put_value_format(Body_writer& w, const Gco_dim2_value& v) {
  // The order and the kind of each call are the file layout, here and in the writers below; moving
  // a line or changing i to c shifts everything a reader takes after it.
  w.i(v.value_show);
  w.i(v.linear_precision);
  w.i(v.toler_precision);
  w.i(v.fraction_denominator);
  w.c(v.angular_precision);
  w.c(v.decimal_separator);
  w.c(v.suppress_trailing_zeros);
  w.c(v.tolerance_show);
  w.i(v.tolerance_type);
  w.i(v.tolerance_site);
  w.s(v.units);
}

void put_appearance(Body_writer& w, const Gco_dim2_appearance& a) {
  w.i(a.standard);
  w.i(a.dual_mode_display);
  w.i(a.dual_mode_position);
  // Both formats are optional and follow their own flag. Whether dual_value is present also
  // decides how many numbers put_dimension2 writes per value.
  if (w.flag(a.first_value)) put_value_format(w, *a.first_value);
  if (w.flag(a.dual_value)) put_value_format(w, *a.dual_value);
  w.i(a.presentation_type);
  w.i(a.folded);
  w.i(a.text_pos);
  w.d(a.break_pos);
}

void put_frame(Body_writer& w, const Gco_dim2_frame& f) {
  w.i(f.type);
  w.d(f.length);
  w.d(f.height);
  w.d(f.end_size);
  w.i(f.colour);
  w.i(f.int_colour);
  w.i(f.line_font);
  w.i(f.line_density);
  w.d(f.line_width);
  // Count and list are tied to the same pointer test, so a missing list is written as an empty
  // one.
  const int n = f.graphics ? f.ngraphics : 0;
  w.i(n);
  w.ints(f.graphics, n);
}

void put_score(Body_writer& w, const Gco_dim2_score& s) {
  w.i(s.type);
  w.i(s.colour);
  w.d(s.dist);
  w.i(s.line_font);
  w.i(s.line_density);
  w.d(s.line_width);
  // Unlike the graphics of a frame, this is a single int and has no count in front.
  w.i(s.graphics);
}

void put_stxt(Body_writer& w, const Gco_dim2_stxt& t) {
  w.i(t.nline);
  // The string, frame and score are optional: the body of each follows its flag only when the
  // pointer is set.
  if (w.flag(t.string)) put_chars_line(w, t.string);
  w.i(t.origin_in_use);
  w.d(t.origin.x);
  w.d(t.origin.y);
  w.d(t.radius);
  const Gco_dim2_stxt_params& p = t.params;
  w.d(p.height);
  w.d(p.slant);
  w.d(p.width);
  w.d(p.line_spacing);
  w.d(p.inter_char_spacing);
  w.i(p.colour);
  w.i(p.font_id);
  w.s(p.font_name);
  w.i(p.text_density);
  w.d(p.text_width);
  if (w.flag(t.frame)) put_frame(w, *t.frame);
  if (w.flag(t.score)) put_score(w, *t.score);
}

void put_dim2_text(Body_writer& w, const Gco_char_block2& t) {
  w.i(t.text_type);
  w.i(t.nlines);
  // A missing stxt array is written as a count of 0, while nlines above goes out as stored. A null
  // entry inside the array becomes a zeroed body, which keeps the number of bodies equal to the
  // count.
  const int n = t.stxt ? t.nstxt : 0;
  w.i(n);
  for (int i = 0; i < n; ++i) put_stxt(w, or_zero(t.stxt[i]));
  w.d(t.origin.x);
  w.d(t.origin.y);
  w.d(t.origin.z);
  const Gco_dim2_text_params& p = t.params;
  w.c(p.justification);
  w.c(p.vjustification);
  w.c(p.horiz_just);
  w.c(p.proportional);
  w.c(p.mirror);
  w.c(p.direction);
  w.d(p.base_angle);
  for (const auto& row : t.orient)
    for (double v : row) w.d(v);
  w.i(t.orientation_relative_to);
  w.i(t.text_orientation);
  w.d(t.text_to_dim_line_dist);
  if (w.flag(t.frame)) put_frame(w, *t.frame);
  if (w.flag(t.score)) put_score(w, *t.score);
}

void put_graphics_item(Body_writer& w, const Gco_dim_graphics& g) {
  w.i(g.type);
  w.i(g.sub_type);
  const Gco_dim_geometry& geo = g.dim_graphics;
  // sub_type, written just before, selects the geometry and so the number of values that follow:
  // four doubles for 0, five for 1, one int for 2 to 4. For other values no geometry is written
  // and the visible field comes next.
  switch (g.sub_type) {
    // A line from (1, 2) to (3, 4) is written as 1, 2, 4, 3. put_dim_line uses the usual order, so
    // the two cannot share code.
    case 0:  // the end's y before its x
      w.d(geo.dim_line.start.x);
      w.d(geo.dim_line.start.y);
      w.d(geo.dim_line.end.y);
      w.d(geo.dim_line.end.x);
      break;
    case 1:
      w.d(geo.dim_arc.origin.x);
      w.d(geo.dim_arc.origin.y);
      w.d(geo.dim_arc.radius);
      w.d(geo.dim_arc.start_angle);
      w.d(geo.dim_arc.end_angle);
      break;
    case 2:
      w.i(geo.dim_conic);
      break;
    case 3:
      w.i(geo.dim_pcurve);
      break;
    case 4:
      w.i(geo.dim_fsol);
      break;
    default:
      break;
  }
  w.c(g.visible);
  w.i(g.colour);
  w.i(g.line_font);
  w.i(g.line_density);
  w.d(g.line_width);
  const int n = g.term_symbols ? g.nsymbols : 0;
  w.i(n);
  w.ints(g.term_symbols, n);
}

void put_term_symbol(Body_writer& w, const Gco_dim2_term_symbol& s) {
  w.i(s.type);
  w.i(s.sub_type);
  w.i(s.assoc_graphics);
  w.i(s.location);
  w.c(s.visible);
  w.d(s.length);
  w.d(s.diam);
  w.d(s.angle);
  w.i(s.symbol_in);
  w.i(s.colour);
  w.i(s.int_colour);
  w.i(s.line_font);
  w.i(s.line_density);
  w.d(s.line_width);
  w.d(s.position.x);
  w.d(s.position.y);
  const int n = s.graphics ? s.ngraphics : 0;
  w.i(n);
  w.ints(s.graphics, n);
}

void put_datum(Body_writer& w, const Gco_dim_datum& d) {
  w.i(d.he_id);
  w.i(d.picture);
  w.i(d.type);
  w.i(d.dim_point);
}

template <class T>
void put_items(Body_writer& w, T* const* items, int count, void (*put_item)(Body_writer&, const T&)) {
  // Writes the count and then exactly that many bodies. With count 3 and a null second entry the
  // output is 3, a body, a zeroed body, a body; skipping the null one would make the count wrong.
  // A missing array gives a count of 0.
  const int n = items ? count : 0;
  w.i(n);
  for (int i = 0; i < n; ++i) put_item(w, or_zero(items[i]));
}

// ---- DIMENSION ---------------------------------------------------------------

void put_text_slots(gco_stream* stream, Body_writer& w, Gco_char_block* const* slots, int count,
                    int* status) {
  // No count is written, so the number of slots has to follow from values already in the record.
  // Each slot therefore gets its flag, even when the whole array is absent. Once a text has
  // failed, put_text_body returns at once for the later ones.
  for (int i = 0; i < count; ++i) {
    const Gco_char_block* text = slots ? slots[i] : nullptr;
    if (w.flag(text)) put_text_body(stream, text, status);
  }
}

void put_dim_line(Body_writer& w, const Gco_dim_line& l) {
  w.c(l.visible);
  w.c(l.start_arrow);
  w.c(l.end_arrow);
  w.d(l.start.x);
  w.d(l.start.y);
  w.d(l.end.x);
  w.d(l.end.y);
}

void put_dim_arc(Body_writer& w, const Gco_dim_arc& a) {
  w.c(a.visible);
  w.c(a.start_arrow);
  w.c(a.end_arrow);
  w.d(a.origin.x);
  w.d(a.origin.y);
  w.d(a.radius);
  w.d(a.start_angle);
  w.d(a.end_angle);
}

}  // namespace

// ---- TEXT ---------------------------------------------------------------------

int put_text_body(gco_stream* stream, const Gco_char_block* rd, int* status) {
  // The body has no leading int of its own, which lets put_dimension embed it after a flag;
  // put_text adds that int for a TEXT record.
  if (*status != 0 || missing(rd, status)) return *status;
  Body_writer w(stream, status);
  w.i(rd->nlines);
  // When the string array is missing, nlines is still written as stored, so every line is written
  // as an empty one with a count of 0.
  for (int i = 0; i < rd->nlines; ++i) put_chars_line(w, rd->string ? &rd->string[i] : nullptr);
  w.d(rd->origin.x);
  w.d(rd->origin.y);
  w.d(rd->origin.z);
  const Gco_text_params& p = rd->params;
  w.c(p.justification);
  w.c(p.vjustification);
  w.c(p.proportional);
  w.c(p.mirror);
  w.d(p.height);
  w.d(p.thickness);
  w.d(p.slant);
  w.d(p.width);
  w.d(p.base_angle);
  w.d(p.line_spacing);
  w.d(p.inter_char_spacing);
  for (const auto& row : rd->orient)
    for (double v : row) w.d(v);
  w.i(rd->font_id);
  w.s(rd->font_name);
  return *status;
}

int put_text(gco_stream* stream, const Gco_char_block* rd, int* status) {
  if (*status != 0 || missing(rd, status)) return *status;
  Body_writer w(stream, status);
  w.i(1);
  return put_text_body(stream, rd, status);
}

// ---- X_HATCH ------------------------------------------------------------------

int put_dim_graphics(gco_stream* stream, const Gco_dim_graphics* item, int* status) {
  // A null item is no failure here, unlike in the record writers: it is written as a zeroed item,
  // which means sub_type 0 and a line of four zeros.
  if (*status != 0) return *status;
  Body_writer w(stream, status);
  put_graphics_item(w, or_zero(item));
  return *status;
}

int put_xhatch(gco_stream* stream, const X_HATCH* rd, int* status) {
  if (*status != 0 || missing(rd, status)) return *status;
  Body_writer w(stream, status);
  w.i(1);
  w.i(rd->record_type);
  w.i(rd->hatch_type);
  // For the boundary, entity and line lists, the count falls to 0 when the array is absent;
  // put_items does the same for the graphics.
  const int nbnds = rd->nbnd_graphics ? rd->nbnds : 0;
  w.i(nbnds);
  w.ints(rd->nbnd_graphics, nbnds);
  put_items(w, rd->graphics, rd->ngraphics, put_graphics_item);
  const int nents = rd->ent_list ? rd->nents : 0;
  w.i(nents);
  w.ints(rd->ent_list, nents);
  w.d(rd->angle);
  w.d(rd->offset);
  w.d(rd->tolerance);
  const int nlines = rd->lines ? rd->nlines : 0;
  w.i(nlines);
  for (int i = 0; i < nlines; ++i) {
    // A null line is written as four zeros, so the list keeps the length given by nlines.
    const Gco_line2d& l = or_zero(rd->lines[i]);
    w.d(l.start.x);
    w.d(l.start.y);
    w.d(l.end.x);
    w.d(l.end.y);
  }
  return *status;
}

// ---- DIMENSION2 -----------------------------------------------------------------

int put_dimension2(gco_stream* stream, const DIMENSION2* rd, int* status) {
  if (*status != 0 || missing(rd, status)) return *status;
  Body_writer w(stream, status);
  w.i(8);
  w.i(rd->dim_type);
  w.i(rd->sub_type);
  if (w.flag(rd->appearance)) put_appearance(w, *rd->appearance);
  w.i(rd->picture_number);
  // A negative count is written as 0, so the number in the file matches the number of passes
  // through the loop below.
  const int nvals = rd->nvals > 0 ? rd->nvals : 0;
  w.i(nvals);
  w.d(rd->value_factor);
  // Must be the same condition under which put_appearance writes the dual format.
  const bool dual = rd->appearance && rd->appearance->dual_value;
  // The numbers are grouped by value: value, lower and upper tolerance, then the two dual
  // tolerances if there are any. Two values give 6 doubles, or 10 with dual.
  for (int i = 0; i < nvals; ++i) {
    w.d(at(rd->value, i));
    w.d(at(rd->lower_tol_value, i));
    w.d(at(rd->upper_tol_value, i));
    if (dual) {
      w.d(at(rd->dual_lower_tol_value, i));
      w.d(at(rd->dual_upper_tol_value, i));
    }
  }
  put_items(w, rd->text, rd->ntext, put_dim2_text);
  w.d(rd->dim_angle);
  w.d(rd->proj_angle);
  w.c(rd->associative);
  put_items(w, rd->graphics, rd->ngraphics, put_graphics_item);
  put_items(w, rd->term_symbols, rd->nsymbols, put_term_symbol);
  put_items(w, rd->datum, rd->ndatum, put_datum);
  return *status;
}

// ---- DIMENSION --------------------------------------------------------------------

int put_dimension(gco_stream* stream, const DIMENSION* rd, int* status) {
  if (*status != 0 || missing(rd, status)) return *status;
  Body_writer w(stream, status);
  // The appearance has no flag in this layout, unlike in DIMENSION2, so its fields have to be
  // written even when it is absent; the zeroed one stands in.
  const Gco_dim_appearance& a = or_zero(rd->appearance);
  w.i(1);
  w.i(rd->dim_type);
  w.i(rd->sub_type);
  w.i(a.standard);
  w.c(a.value_show);
  w.c(a.prefix_show);
  w.c(a.suffix_show);
  w.c(a.text_show);
  w.i(a.linear_precision);
  w.i(a.toler_precision);
  w.c(a.angular_precision);
  w.c(a.decimal_separator);
  w.c(a.tolerance_show);
  w.s(a.tolerance_type);
  w.c(a.dual_mode);
  w.s(a.first_mode);
  w.s(a.second_mode);
  w.i(a.arrow_type);
  w.c(a.arrows_in);
  w.d(a.arrow_diam);
  w.d(a.arrow_length);
  w.i(rd->picture_number);
  const int nvals = rd->nvals > 0 ? rd->nvals : 0;
  w.i(nvals);
  w.d(rd->value_factor);
  // The arrays are written one after the other, with upper tolerances before lower ones;
  // DIMENSION2 interleaves them per value and puts the lower first. Two values give v0 v1 u0 u1 l0
  // l1.
  for (int i = 0; i < nvals; ++i) w.d(at(rd->value, i));
  for (int i = 0; i < nvals; ++i) w.d(at(rd->upper_tol_value, i));
  for (int i = 0; i < nvals; ++i) w.d(at(rd->lower_tol_value, i));
  // The slot count follows from the nvals already written, not from the raw field, so a negative
  // rd->nvals gives no slots. The last group of texts has a fixed number of slots and is written
  // even when nvals is 0.
  const int slots = DIMENSION_TEXTS_PER_VALUE * nvals;
  put_text_slots(stream, w, rd->value_text, slots, status);
  put_text_slots(stream, w, rd->upper_tol_text, slots, status);
  put_text_slots(stream, w, rd->lower_tol_text, slots, status);
  put_text_slots(stream, w, rd->prefix, slots, status);
  put_text_slots(stream, w, rd->suffix, slots, status);
  put_text_slots(stream, w, rd->text, DIMENSION_FURTHER_TEXTS, status);
  w.d(rd->dim_angle);
  w.d(rd->proj_angle);
  w.c(rd->associative);
  put_items(w, rd->dimline, rd->ndimline, put_dim_line);
  put_items(w, rd->extline, rd->nextline, put_dim_line);
  put_items(w, rd->dimarc, rd->ndimarc, put_dim_arc);
  put_items(w, rd->datum, rd->ndatum, put_datum);
  return *status;
}
