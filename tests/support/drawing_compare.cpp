// Field-by-field comparison of the dimension, drawing, view, text and hatch
// records, for the round trips through the .gco file.

#include <string>

#include "gco/records/drawing_records.h"
#include "tests/support/record_compare.h"

namespace {

// Field names of nested parts: "dimension2.text[0].stxt[1]." and so on.
std::string at(const std::string& name, int k) { return name + "[" + std::to_string(k) + "]"; }

// Carries a path prefix and the shared Differences through nested records, so that each mismatch
// is reported under its full name, such as "dimension2.text[0].stxt[1].radius". The record
// functions below take one by const reference and call its short methods once per field; sub opens
// a deeper level. Comparison goes on after a mismatch, except where counts, tags or null pointers
// would make the next read invalid.
class Compare {
 public:
  Compare(Differences& d, std::string prefix) : d_(d), prefix_(std::move(prefix)) {}
  // Returns an independent object with the longer prefix, reporting to the same Differences. The
  // dot is added here, so names are passed without one: "frame" under "text[0]." gives
  // "text[0].frame.".
  Compare sub(const std::string& name) const { return Compare(d_, prefix_ + name + "."); }
  // Characters and flags come through here as well, widened to a number, so 'y' against 'n' is
  // compared as 121 against 110 in ASCII.
  void n(const char* name, long long a, long long b) const { d_.number(full(name), a, b); }
  void r(const char* name, double a, double b) const { d_.real(full(name), a, b); }
  void t(const char* name, const char* a, const char* b) const { d_.text(full(name), a, b); }
  // One count serves both arrays, so callers compare the two counts first and skip this call when
  // they differ.
  void ints(const char* name, const int* a, const int* b, int count) const {
    d_.ints(full(name), a, b, count);
  }
  void reals(const char* name, const double* a, const double* b, int count) const {
    d_.reals(full(name), a, b, count);
  }
  // The count is in 16-bit words, not in mask bits. Zero or less returns before the pointers are
  // looked at, so absent masks with no bits are fine.
  void words(const char* name, const uint16_t* a, const uint16_t* b, int count) const {
    if (count <= 0 || !both(name, a, b)) return;
    // Each word gets its own indexed name, such as "layer_mask[2]". The temporary string lives
    // until the call ends, which is long enough for the pointer taken from it.
    for (int k = 0; k < count; ++k) n(at(name, k).c_str(), a[k], b[k]);
  }
  // Callers dereference both pointers after a true result, so true has to mean that neither is
  // null.
  bool both(const char* name, const void* a, const void* b) const {
    return d_.both(full(name), a, b);
  }
  // Two counted arrays of separately allocated items: same count, both
  // present, then each pair of items through `each`.
  template <class T, class F>
  void items(const char* name, T* const* a, T* const* b, int na, int nb, F each) const {
    // The count is reported under a name of its own, such as "dimension2.text count", before any
    // item is touched.
    n((std::string(name) + " count").c_str(), na, nb);
    // Unequal counts stop here because the loop indexes both arrays with na and would run past the
    // shorter one. Empty lists stop too, so their array pointers are not examined.
    if (na != nb || na <= 0 || !both(name, a, b)) return;
    for (int k = 0; k < na; ++k) {
      const std::string item = at(name, k);
      // Single places are checked as well, since an array can hold null pointers. The callback
      // gets a prefix ending in the index, so it names just the fields of its own item.
      if (both(item.c_str(), a[k], b[k])) each(sub(item), *a[k], *b[k]);
    }
  }

 private:
  // The returned pointer refers to last_ and holds until the next call of full on the same object.
  // Each method therefore builds one name and passes it on at once; two names from one object in a
  // single call would clash.
  const char* full(const char* name) const {
    last_ = prefix_ + name;
    return last_.c_str();
  }
  // A reference, so each object made by sub reports to the same collector, which must outlive them
  // all.
  Differences& d_;
  std::string prefix_;
  // Keeps the joined name alive after full returns. It is mutable because the reporting methods
  // are const and work on const references.
  mutable std::string last_;
};

// The names carry no "extents." level, so a difference in a drawing reads "drawing.min_extent.x".
void extents(const Compare& c, const Gco_extents2d& a, const Gco_extents2d& b) {
  c.r("min_extent.x", a.min_extent.x, b.min_extent.x);
  c.r("min_extent.y", a.min_extent.y, b.min_extent.y);
  c.r("max_extent.x", a.max_extent.x, b.max_extent.x);
  c.r("max_extent.y", a.max_extent.y, b.max_extent.y);
}

// Reads the three rows as nine consecutive values: element [1][2] is at flat position 1 * 3 + 2 =
// 5. Taking the arrays by reference makes the compiler reject other dimensions.
void matrix(const Compare& c, const char* name, const double (&a)[3][3], const double (&b)[3][3]) {
  c.reals(name, &a[0][0], &b[0][0], 9);
}

// Serves both a TEXT record of its own and the texts hung on a DIMENSION; the prefix in c tells
// them apart.
void text_record(const Compare& c, const Gco_char_block& a, const Gco_char_block& b) {
  c.n("record_type", a.record_type, b.record_type);
  c.n("nlines", a.nlines, b.nlines);
  // The lines are structs in one array, not separate allocations, so one pointer check covers them
  // all. The equal line count must be known first, as the loop indexes both arrays with a.nlines.
  if (a.nlines == b.nlines && a.nlines > 0 && c.both("string", a.string, b.string))
    for (int i = 0; i < a.nlines; ++i) {
      const Compare line = c.sub(at("string", i));
      line.n("nchars", a.string[i].nchars, b.string[i].nchars);
      // Characters are read from both lines up to nchars of the first, so a line of another length
      // is reported by its count alone.
      if (a.string[i].nchars == b.string[i].nchars)
        line.ints("gco_chars", a.string[i].gco_chars, b.string[i].gco_chars, a.string[i].nchars);
    }
  c.r("origin.x", a.origin.x, b.origin.x);
  c.r("origin.y", a.origin.y, b.origin.y);
  c.r("origin.z", a.origin.z, b.origin.z);
  const Gco_text_params &p = a.params, &q = b.params;
  c.n("params.justification", p.justification, q.justification);
  c.n("params.vjustification", p.vjustification, q.vjustification);
  c.n("params.proportional", p.proportional, q.proportional);
  c.n("params.mirror", p.mirror, q.mirror);
  c.r("params.height", p.height, q.height);
  c.r("params.thickness", p.thickness, q.thickness);
  c.r("params.slant", p.slant, q.slant);
  c.r("params.width", p.width, q.width);
  c.r("params.base_angle", p.base_angle, q.base_angle);
  c.r("params.line_spacing", p.line_spacing, q.line_spacing);
  c.r("params.inter_char_spacing", p.inter_char_spacing, q.inter_char_spacing);
  matrix(c, "orient", a.orient, b.orient);
  c.n("font_id", a.font_id, b.font_id);
  c.t("font_name", a.font_name, b.font_name);
}

// Used for the graphics of an X_HATCH and of a DIMENSION2 alike.
void graphics_item(const Compare& c, const Gco_dim_graphics& a, const Gco_dim_graphics& b) {
  c.n("type", a.type, b.type);
  c.n("sub_type", a.sub_type, b.sub_type);
  // sub_type tells which geometry member has meaning. With different tags the members cannot be
  // set against each other, and the mismatch has been reported just above.
  if (a.sub_type == b.sub_type) {
    const Gco_dim_geometry &g = a.dim_graphics, &h = b.dim_graphics;
    switch (a.sub_type) {
      case 0:
        c.r("dim_line.start.x", g.dim_line.start.x, h.dim_line.start.x);
        c.r("dim_line.start.y", g.dim_line.start.y, h.dim_line.start.y);
        c.r("dim_line.end.x", g.dim_line.end.x, h.dim_line.end.x);
        c.r("dim_line.end.y", g.dim_line.end.y, h.dim_line.end.y);
        break;
      case 1:
        c.r("dim_arc.origin.x", g.dim_arc.origin.x, h.dim_arc.origin.x);
        c.r("dim_arc.origin.y", g.dim_arc.origin.y, h.dim_arc.origin.y);
        c.r("dim_arc.radius", g.dim_arc.radius, h.dim_arc.radius);
        c.r("dim_arc.start_angle", g.dim_arc.start_angle, h.dim_arc.start_angle);
        c.r("dim_arc.end_angle", g.dim_arc.end_angle, h.dim_arc.end_angle);
        break;
      // All three forms are read through dim_conic, so a difference in form 3 or 4 is reported
      // under that name too.
      case 2:
      case 3:
      case 4:
        c.n("dim_conic", g.dim_conic, h.dim_conic);
        break;
      // Other forms have no geometry compared, as with the item of form 7 that build_dimension2
      // makes; the display fields below still are.
      default:
        break;
    }
  }
  c.n("visible", a.visible, b.visible);
  c.n("colour", a.colour, b.colour);
  c.n("line_font", a.line_font, b.line_font);
  c.n("line_density", a.line_density, b.line_density);
  c.r("line_width", a.line_width, b.line_width);
  c.n("nsymbols", a.nsymbols, b.nsymbols);
  // The list belongs to the item and may be empty: the builder gives two entries to form 0 and
  // none to the others.
  if (a.nsymbols == b.nsymbols) c.ints("term_symbols", a.term_symbols, b.term_symbols, a.nsymbols);
}

// Shared by DIMENSION and DIMENSION2, whose datum items have the same type.
void datum(const Compare& c, const Gco_dim_datum& a, const Gco_dim_datum& b) {
  c.n("he_id", a.he_id, b.he_id);
  c.n("picture", a.picture, b.picture);
  c.n("type", a.type, b.type);
  c.n("dim_point", a.dim_point, b.dim_point);
}

// Called for the first and the dual format of a DIMENSION2; the caller has checked that both are
// present and put the format's name in the prefix.
void value_format(const Compare& c, const Gco_dim2_value& a, const Gco_dim2_value& b) {
  c.n("value_show", a.value_show, b.value_show);
  c.n("linear_precision", a.linear_precision, b.linear_precision);
  c.n("toler_precision", a.toler_precision, b.toler_precision);
  c.n("fraction_denominator", a.fraction_denominator, b.fraction_denominator);
  c.n("angular_precision", a.angular_precision, b.angular_precision);
  c.n("decimal_separator", a.decimal_separator, b.decimal_separator);
  c.n("suppress_trailing_zeros", a.suppress_trailing_zeros, b.suppress_trailing_zeros);
  c.n("tolerance_show", a.tolerance_show, b.tolerance_show);
  c.n("tolerance_type", a.tolerance_type, b.tolerance_type);
  c.n("tolerance_site", a.tolerance_site, b.tolerance_site);
  c.t("units", a.units, b.units);
}

// Takes pointers because a frame is optional. It does its own presence check and adds the "frame."
// level, so callers pass their own c and not a sub of it.
void frame(const Compare& c, const Gco_dim2_frame* a, const Gco_dim2_frame* b) {
  if (!c.both("frame", a, b)) return;
  const Compare f = c.sub("frame");
  f.n("type", a->type, b->type);
  f.r("length", a->length, b->length);
  f.r("height", a->height, b->height);
  f.r("end_size", a->end_size, b->end_size);
  f.n("colour", a->colour, b->colour);
  f.n("int_colour", a->int_colour, b->int_colour);
  f.n("line_font", a->line_font, b->line_font);
  f.n("line_density", a->line_density, b->line_density);
  f.r("line_width", a->line_width, b->line_width);
  f.n("ngraphics", a->ngraphics, b->ngraphics);
  if (a->ngraphics == b->ngraphics) f.ints("graphics", a->graphics, b->graphics, a->ngraphics);
}

// Optional like the frame and handled the same way. Here graphics is a single number, not a list
// with a count.
void score(const Compare& c, const Gco_dim2_score* a, const Gco_dim2_score* b) {
  if (!c.both("score", a, b)) return;
  const Compare s = c.sub("score");
  s.n("type", a->type, b->type);
  s.n("colour", a->colour, b->colour);
  s.r("dist", a->dist, b->dist);
  s.n("line_font", a->line_font, b->line_font);
  s.n("line_density", a->line_density, b->line_density);
  s.r("line_width", a->line_width, b->line_width);
  s.n("graphics", a->graphics, b->graphics);
}

// A callback for items, which supplies the indexed prefix. String, frame and score can each be
// absent, and the remaining fields are compared regardless.
void stxt(const Compare& c, const Gco_dim2_stxt& a, const Gco_dim2_stxt& b) {
  c.n("nline", a.nline, b.nline);
  // A sub-text without a string is valid; build_dimension2 makes one such. The lengths must agree
  // before the characters are read.
  if (c.both("string", a.string, b.string)) {
    c.n("string.nchars", a.string->nchars, b.string->nchars);
    if (a.string->nchars == b.string->nchars)
      c.ints("string.gco_chars", a.string->gco_chars, b.string->gco_chars, a.string->nchars);
  }
  c.n("origin_in_use", a.origin_in_use, b.origin_in_use);
  c.r("origin.x", a.origin.x, b.origin.x);
  c.r("origin.y", a.origin.y, b.origin.y);
  c.r("radius", a.radius, b.radius);
  // Two short aliases per record keep the left and right side of each line in step; p belongs to a
  // and q to b.
  const Gco_dim2_stxt_params &p = a.params, &q = b.params;
  c.r("params.height", p.height, q.height);
  c.r("params.slant", p.slant, q.slant);
  c.r("params.width", p.width, q.width);
  c.r("params.line_spacing", p.line_spacing, q.line_spacing);
  c.r("params.inter_char_spacing", p.inter_char_spacing, q.inter_char_spacing);
  c.n("params.colour", p.colour, q.colour);
  c.n("params.font_id", p.font_id, q.font_id);
  c.t("params.font_name", p.font_name, q.font_name);
  c.n("params.text_density", p.text_density, q.text_density);
  c.r("params.text_width", p.text_width, q.text_width);
  frame(c, a.frame, b.frame);
  score(c, a.score, b.score);
}

// The middle level of a DIMENSION2 text: items calls it for each text, and it calls items again
// for the sub-texts, which is how names like "text[0].stxt[1].origin.x" arise.
void dim2_text(const Compare& c, const Gco_char_block2& a, const Gco_char_block2& b) {
  c.n("text_type", a.text_type, b.text_type);
  c.n("nlines", a.nlines, b.nlines);
  // The function name itself is the callback, so stxt must stay without overloads here, or its
  // type could not be deduced.
  c.items("stxt", a.stxt, b.stxt, a.nstxt, b.nstxt, stxt);
  c.r("origin.x", a.origin.x, b.origin.x);
  c.r("origin.y", a.origin.y, b.origin.y);
  c.r("origin.z", a.origin.z, b.origin.z);
  const Gco_dim2_text_params &p = a.params, &q = b.params;
  c.n("params.justification", p.justification, q.justification);
  c.n("params.vjustification", p.vjustification, q.vjustification);
  c.n("params.horiz_just", p.horiz_just, q.horiz_just);
  c.n("params.proportional", p.proportional, q.proportional);
  c.n("params.mirror", p.mirror, q.mirror);
  c.n("params.direction", p.direction, q.direction);
  c.r("params.base_angle", p.base_angle, q.base_angle);
  matrix(c, "orient", a.orient, b.orient);
  c.n("orientation_relative_to", a.orientation_relative_to, b.orientation_relative_to);
  c.n("text_orientation", a.text_orientation, b.text_orientation);
  c.r("text_to_dim_line_dist", a.text_to_dim_line_dist, b.text_to_dim_line_dist);
  // Texts and sub-texts both have a frame and a score; the prefix in c keeps
  // "text[0].frame.length" apart from "text[0].stxt[0].frame.length".
  frame(c, a.frame, b.frame);
  score(c, a.score, b.score);
}

// Called through items for each terminator symbol of a DIMENSION2. Its graphics list is read only
// when both sides give the same ngraphics.
void term_symbol(const Compare& c, const Gco_dim2_term_symbol& a, const Gco_dim2_term_symbol& b) {
  c.n("type", a.type, b.type);
  c.n("sub_type", a.sub_type, b.sub_type);
  c.n("assoc_graphics", a.assoc_graphics, b.assoc_graphics);
  c.n("location", a.location, b.location);
  c.n("visible", a.visible, b.visible);
  c.r("length", a.length, b.length);
  c.r("diam", a.diam, b.diam);
  c.r("angle", a.angle, b.angle);
  c.n("symbol_in", a.symbol_in, b.symbol_in);
  c.n("colour", a.colour, b.colour);
  c.n("int_colour", a.int_colour, b.int_colour);
  c.n("line_font", a.line_font, b.line_font);
  c.n("line_density", a.line_density, b.line_density);
  c.r("line_width", a.line_width, b.line_width);
  c.r("position.x", a.position.x, b.position.x);
  c.r("position.y", a.position.y, b.position.y);
  c.n("ngraphics", a.ngraphics, b.ngraphics);
  if (a.ngraphics == b.ngraphics) c.ints("graphics", a.graphics, b.graphics, a.ngraphics);
}

// The three characters that lines and arcs of a DIMENSION begin with.
template <class I>
void arrows(const Compare& c, const I& a, const I& b) {
  // Works for any type with these three field names; renaming one in either the line or the arc
  // record breaks the build here.
  c.n("visible", a.visible, b.visible);
  c.n("start_arrow", a.start_arrow, b.start_arrow);
  c.n("end_arrow", a.end_arrow, b.end_arrow);
}

// Used for dimension lines and extension lines alike, which share one item type.
void dim_line(const Compare& c, const Gco_dim_line& a, const Gco_dim_line& b) {
  arrows(c, a, b);
  c.r("start.x", a.start.x, b.start.x);
  c.r("start.y", a.start.y, b.start.y);
  c.r("end.x", a.end.x, b.end.x);
  c.r("end.y", a.end.y, b.end.y);
}

void dim_arc(const Compare& c, const Gco_dim_arc& a, const Gco_dim_arc& b) {
  arrows(c, a, b);
  c.r("origin.x", a.origin.x, b.origin.x);
  c.r("origin.y", a.origin.y, b.origin.y);
  c.r("radius", a.radius, b.radius);
  c.r("start_angle", a.start_angle, b.start_angle);
  c.r("end_angle", a.end_angle, b.end_angle);
}

// For arrays that may have gaps: a DIMENSION has a fixed number of places and fills just some of
// them. No count is compared here, so the caller must pass one that is valid for both arrays.
void text_slots(const Compare& c, const char* name, Gco_char_block* const* a,
                Gco_char_block* const* b, int count) {
  if (count <= 0 || !c.both(name, a, b)) return;
  for (int k = 0; k < count; ++k) {
    const std::string slot = at(name, k);
    // A text on one side and a null on the other cannot be descended into, so the record
    // comparison runs only where both places hold one.
    if (c.both(slot.c_str(), a[k], b[k])) text_record(c.sub(slot), *a[k], *b[k]);
  }
}

// The fields that both dimension records name alike.
template <class D>
void values(const Compare& c, const D& a, const D& b) {
  c.n("picture_number", a.picture_number, b.picture_number);
  c.n("nvals", a.nvals, b.nvals);
  c.r("value_factor", a.value_factor, b.value_factor);
  // Leaves before the arrays, as a.nvals is the length used for both sides. The return ends this
  // function alone, so callers test nvals again before reading further arrays of that length.
  if (a.nvals != b.nvals) return;
  c.reals("value", a.value, b.value, a.nvals);
  c.reals("lower_tol_value", a.lower_tol_value, b.lower_tol_value, a.nvals);
  c.reals("upper_tol_value", a.upper_tol_value, b.upper_tol_value, a.nvals);
}

template <class D>
void angles(const Compare& c, const D& a, const D& b) {
  // A template like values, because DIMENSION and DIMENSION2 are separate types that happen to
  // name these fields alike.
  c.r("dim_angle", a.dim_angle, b.dim_angle);
  c.r("proj_angle", a.proj_angle, b.proj_angle);
  c.n("associative", a.associative, b.associative);
}

}  // namespace

// Like the other compare functions it takes untyped pointers and casts them unchecked, so both
// must be non-null and point to the record type that the function handles.
void compare_text(const void* a, const void* b, Differences& d) {
  text_record(Compare(d, "text."), *static_cast<const Gco_char_block*>(a),
              *static_cast<const Gco_char_block*>(b));
}

// Lists and masks are each read after their counts agree; a differing count is reported and the
// contents are passed over.
void compare_drawing(const void* pa, const void* pb, Differences& d) {
  const DRAWING& a = *static_cast<const DRAWING*>(pa);
  const DRAWING& b = *static_cast<const DRAWING*>(pb);
  const Compare c(d, "drawing.");
  c.n("record_type", a.record_type, b.record_type);
  c.t("name", a.name, b.name);
  c.n("number", a.number, b.number);
  c.r("units", a.units, b.units);
  extents(c, a.extents, b.extents);
  c.r("scale", a.scale, b.scale);
  c.n("view_count", a.view_count, b.view_count);
  if (a.view_count == b.view_count) c.ints("view_ids", a.view_ids, b.view_ids, a.view_count);
  c.n("layer_mask_count", a.layer_mask_count, b.layer_mask_count);
  // The count is in bits and mask_words turns it into words. The 256 layer bits of build_drawing
  // fill 16 words, and its 20 entity bits take two.
  if (a.layer_mask_count == b.layer_mask_count)
    c.words("layer_mask", a.layer_mask, b.layer_mask, mask_words(a.layer_mask_count));
  c.n("entity_mask_count", a.entity_mask_count, b.entity_mask_count);
  if (a.entity_mask_count == b.entity_mask_count)
    c.words("entity_mask", a.entity_mask, b.entity_mask, mask_words(a.entity_mask_count));
  c.n("creation_date", a.creation_date, b.creation_date);
  c.n("last_modification_date", a.last_modification_date, b.last_modification_date);
}

// Follows the drawing comparison, with two additions: a layer count that may be negative and a
// block of display parameters that may be absent.
void compare_view(const void* pa, const void* pb, Differences& d) {
  const VIEW& a = *static_cast<const VIEW*>(pa);
  const VIEW& b = *static_cast<const VIEW*>(pb);
  const Compare c(d, "view.");
  c.n("record_type", a.record_type, b.record_type);
  c.t("name", a.name, b.name);
  c.n("number", a.number, b.number);
  c.n("drawing_id", a.drawing_id, b.drawing_id);
  extents(c, a.extents, b.extents);
  c.r("zmin", a.zmin, b.zmin);
  c.r("zmax", a.zmax, b.zmax);
  c.r("scale.x", a.scale.x, b.scale.x);
  c.r("scale.y", a.scale.y, b.scale.y);
  c.r("model_origin.x", a.model_origin.x, b.model_origin.x);
  c.r("model_origin.y", a.model_origin.y, b.model_origin.y);
  matrix(c, "model_to_draw", a.model_to_draw, b.model_to_draw);
  // The signed counts are compared as they stand, so -40 against 40 is a difference even though
  // both need the same number of words.
  c.n("layer_mask_count", a.layer_mask_count, b.layer_mask_count);
  // The sign is dropped only to find the mask length: -40 becomes 40 bits, held in three words.
  const int layer_bits = a.layer_mask_count < 0 ? -a.layer_mask_count : a.layer_mask_count;
  if (a.layer_mask_count == b.layer_mask_count)
    c.words("layer_mask", a.layer_mask, b.layer_mask, mask_words(layer_bits));
  c.n("entity_mask_count", a.entity_mask_count, b.entity_mask_count);
  if (a.entity_mask_count == b.entity_mask_count)
    c.words("entity_mask", a.entity_mask, b.entity_mask, mask_words(a.entity_mask_count));
  c.n("draw_data", a.draw_data, b.draw_data);
  c.r("draw_angle", a.draw_angle, b.draw_angle);
  c.r("draw_tr[0]", a.draw_tr[0], b.draw_tr[0]);
  c.r("draw_tr[1]", a.draw_tr[1], b.draw_tr[1]);
  // A view can lack display parameters, so they are read only when both views have them; the
  // fields after this block do not depend on them.
  if (c.both("parms", a.parms, b.parms)) {
    const Gco_view_parms &p = *a.parms, &q = *b.parms;
    const Compare m = c.sub("parms");
    m.n("hidden_line", p.hidden_line, q.hidden_line);
    m.n("hidden_line_colour", p.hidden_line_colour, q.hidden_line_colour);
    m.n("hidden_line_font", p.hidden_line_font, q.hidden_line_font);
    m.n("hidden_line_density", p.hidden_line_density, q.hidden_line_density);
    m.r("hidden_line_width", p.hidden_line_width, q.hidden_line_width);
    m.n("smooth_edges", p.smooth_edges, q.smooth_edges);
    m.n("smooth_edge_colour", p.smooth_edge_colour, q.smooth_edge_colour);
    m.n("smooth_edge_font", p.smooth_edge_font, q.smooth_edge_font);
    m.n("smooth_edge_density", p.smooth_edge_density, q.smooth_edge_density);
    m.r("smooth_edge_width", p.smooth_edge_width, q.smooth_edge_width);
    m.n("silhouettes", p.silhouettes, q.silhouettes);
    m.n("section_background", p.section_background, q.section_background);
    m.n("section_xhatch", p.section_xhatch, q.section_xhatch);
  }
  c.n("view_type", a.view_type, b.view_type);
  c.n("parent_view", a.parent_view, b.parent_view);
  c.n("section_line", a.section_line, b.section_line);
}

// Offset and scale have a fixed length of three, so no count guards them.
void compare_espace(const void* pa, const void* pb, Differences& d) {
  const ESPACE& a = *static_cast<const ESPACE*>(pa);
  const ESPACE& b = *static_cast<const ESPACE*>(pb);
  const Compare c(d, "espace.");
  c.n("record_type", a.record_type, b.record_type);
  c.t("name", a.name, b.name);
  c.reals("offset", a.offset, b.offset, 3);
  c.reals("scale", a.scale, b.scale, 3);
  matrix(c, "mapping", a.mapping, b.mapping);
}

// The limits and the perspective distance are compared whatever the zclip and perspective flags
// say, so a value that is lost while its flag is off still shows.
void compare_view_3d(const void* pa, const void* pb, Differences& d) {
  const VIEW_3D& a = *static_cast<const VIEW_3D*>(pa);
  const VIEW_3D& b = *static_cast<const VIEW_3D*>(pb);
  const Compare c(d, "view_3d.");
  c.n("record_type", a.record_type, b.record_type);
  c.t("name", a.name, b.name);
  c.reals("origin", a.origin, b.origin, 3);
  c.reals("xvec", a.xvec, b.xvec, 3);
  c.reals("yvec", a.yvec, b.yvec, 3);
  c.n("autofit", a.autofit, b.autofit);
  c.r("scale", a.scale, b.scale);
  c.n("zclip", a.zclip, b.zclip);
  c.r("zmin", a.zmin, b.zmin);
  c.r("zmax", a.zmax, b.zmax);
  c.n("perspective", a.perspective, b.perspective);
  c.r("pdist", a.pdist, b.pdist);
  c.r("xmin", a.xmin, b.xmin);
  c.r("xmax", a.xmax, b.xmax);
  c.r("ymin", a.ymin, b.ymin);
  c.r("ymax", a.ymax, b.ymax);
}

// Plain int lists need an equal count before ints is called, while items does that test itself for
// the graphics and the lines.
void compare_xhatch(const void* pa, const void* pb, Differences& d) {
  const X_HATCH& a = *static_cast<const X_HATCH*>(pa);
  const X_HATCH& b = *static_cast<const X_HATCH*>(pb);
  const Compare c(d, "xhatch.");
  c.n("record_type", a.record_type, b.record_type);
  c.n("hatch_type", a.hatch_type, b.hatch_type);
  c.n("nbnds", a.nbnds, b.nbnds);
  if (a.nbnds == b.nbnds) c.ints("nbnd_graphics", a.nbnd_graphics, b.nbnd_graphics, a.nbnds);
  c.items("graphics", a.graphics, b.graphics, a.ngraphics, b.ngraphics, graphics_item);
  c.n("nents", a.nents, b.nents);
  if (a.nents == b.nents) c.ints("ent_list", a.ent_list, b.ent_list, a.nents);
  c.r("angle", a.angle, b.angle);
  c.r("offset", a.offset, b.offset);
  c.r("tolerance", a.tolerance, b.tolerance);
  // The lines have no arrow fields, unlike those of a DIMENSION, so dim_line does not fit and a
  // small callback compares the end points.
  c.items("lines", a.lines, b.lines, a.nlines, b.nlines,
          [](const Compare& l, const Gco_line2d& x, const Gco_line2d& y) {
            l.r("start.x", x.start.x, y.start.x);
            l.r("start.y", x.start.y, y.start.y);
            l.r("end.x", x.end.x, y.end.x);
            l.r("end.y", x.end.y, y.end.y);
          });
}

// Combines the shared helpers with the parts peculiar to this record: text places with gaps, and
// lines and arcs with arrows.
void compare_dimension(const void* pa, const void* pb, Differences& d) {
  const DIMENSION& a = *static_cast<const DIMENSION*>(pa);
  const DIMENSION& b = *static_cast<const DIMENSION*>(pb);
  const Compare c(d, "dimension.");
  c.n("record_type", a.record_type, b.record_type);
  c.n("dim_type", a.dim_type, b.dim_type);
  c.n("sub_type", a.sub_type, b.sub_type);
  if (c.both("appearance", a.appearance, b.appearance)) {
    const Gco_dim_appearance &p = *a.appearance, &q = *b.appearance;
    const Compare m = c.sub("appearance");
    m.n("standard", p.standard, q.standard);
    m.n("value_show", p.value_show, q.value_show);
    m.n("prefix_show", p.prefix_show, q.prefix_show);
    m.n("suffix_show", p.suffix_show, q.suffix_show);
    m.n("text_show", p.text_show, q.text_show);
    m.n("linear_precision", p.linear_precision, q.linear_precision);
    m.n("toler_precision", p.toler_precision, q.toler_precision);
    m.n("angular_precision", p.angular_precision, q.angular_precision);
    m.n("decimal_separator", p.decimal_separator, q.decimal_separator);
    m.n("tolerance_show", p.tolerance_show, q.tolerance_show);
    m.t("tolerance_type", p.tolerance_type, q.tolerance_type);
    m.n("dual_mode", p.dual_mode, q.dual_mode);
    m.t("first_mode", p.first_mode, q.first_mode);
    m.t("second_mode", p.second_mode, q.second_mode);
    m.n("arrow_type", p.arrow_type, q.arrow_type);
    m.n("arrows_in", p.arrows_in, q.arrows_in);
    m.r("arrow_diam", p.arrow_diam, q.arrow_diam);
    m.r("arrow_length", p.arrow_length, q.arrow_length);
  }
  values(c, a, b);
  // values has already reported a differing nvals. The test is repeated because the length of the
  // five text arrays below depends on it.
  if (a.nvals == b.nvals) {
    // Each value owns a fixed group of text places, so the arrays grow with nvals; two values give
    // twice DIMENSION_TEXTS_PER_VALUE places.
    const int slots = DIMENSION_TEXTS_PER_VALUE * a.nvals;
    text_slots(c, "value_text", a.value_text, b.value_text, slots);
    text_slots(c, "upper_tol_text", a.upper_tol_text, b.upper_tol_text, slots);
    text_slots(c, "lower_tol_text", a.lower_tol_text, b.lower_tol_text, slots);
    text_slots(c, "prefix", a.prefix, b.prefix, slots);
    text_slots(c, "suffix", a.suffix, b.suffix, slots);
  }
  // The further texts have a fixed number of places that does not depend on nvals, so they are
  // compared even when the value counts differ.
  text_slots(c, "text", a.text, b.text, DIMENSION_FURTHER_TEXTS);
  angles(c, a, b);
  c.items("dimline", a.dimline, b.dimline, a.ndimline, b.ndimline, dim_line);
  c.items("extline", a.extline, b.extline, a.nextline, b.nextline, dim_line);
  c.items("dimarc", a.dimarc, b.dimarc, a.ndimarc, b.ndimarc, dim_arc);
  c.items("datum", a.datum, b.datum, a.ndatum, b.ndatum, datum);
}

// The deepest of the records: appearance holds value formats, and texts hold sub-texts with frames
// and scores. Each level passes a longer prefix down, so a single report pins the exact field.
void compare_dimension2(const void* pa, const void* pb, Differences& d) {
  const DIMENSION2& a = *static_cast<const DIMENSION2*>(pa);
  const DIMENSION2& b = *static_cast<const DIMENSION2*>(pb);
  const Compare c(d, "dimension2.");
  c.n("record_type", a.record_type, b.record_type);
  c.n("dim_type", a.dim_type, b.dim_type);
  c.n("sub_type", a.sub_type, b.sub_type);
  if (c.both("appearance", a.appearance, b.appearance)) {
    const Gco_dim2_appearance &p = *a.appearance, &q = *b.appearance;
    const Compare m = c.sub("appearance");
    m.n("standard", p.standard, q.standard);
    m.n("dual_mode_display", p.dual_mode_display, q.dual_mode_display);
    m.n("dual_mode_position", p.dual_mode_position, q.dual_mode_position);
    // Checked through m, so the name reads "dimension2.appearance.first_value"; the sub call then
    // adds the level for its fields.
    if (m.both("first_value", p.first_value, q.first_value))
      value_format(m.sub("first_value"), *p.first_value, *q.first_value);
    if (m.both("dual_value", p.dual_value, q.dual_value))
      value_format(m.sub("dual_value"), *p.dual_value, *q.dual_value);
    m.n("presentation_type", p.presentation_type, q.presentation_type);
    m.n("folded", p.folded, q.folded);
    m.n("text_pos", p.text_pos, q.text_pos);
    m.r("break_pos", p.break_pos, q.break_pos);
  }
  values(c, a, b);
  // The dual tolerances exist in this record alone, so values does not cover them; they share its
  // nvals and need the same test.
  if (a.nvals == b.nvals) {
    c.reals("dual_lower_tol_value", a.dual_lower_tol_value, b.dual_lower_tol_value, a.nvals);
    c.reals("dual_upper_tol_value", a.dual_upper_tol_value, b.dual_upper_tol_value, a.nvals);
  }
  c.items("text", a.text, b.text, a.ntext, b.ntext, dim2_text);
  angles(c, a, b);
  // Each item is compared by its place in the list, so the same graphics in another order are
  // reported as differences.
  c.items("graphics", a.graphics, b.graphics, a.ngraphics, b.ngraphics, graphics_item);
  c.items("term_symbols", a.term_symbols, b.term_symbols, a.nsymbols, b.nsymbols, term_symbol);
  c.items("datum", a.datum, b.datum, a.ndatum, b.ndatum, datum);
}
