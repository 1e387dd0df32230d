// DIMENSION2 record: create, copy and free with every sub-record it owns.
// The dump is in dimension2_print.cpp; the .gco body writer and reader live
// in gco/file.

#include "gco/records/dimension2.h"

#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/annotation_util.h"
#include "runtime/core/gco_error.h"

using namespace gco_annotation;

namespace {

// Gives the appearance together with its own copy of `first`, or null with nothing left allocated,
// so the caller has one pointer to test. dual_value stays null from the zeroed allocation. Failure
// is not reported here; create_dimension2 does that.
Gco_dim2_appearance* new_appearance(double break_pos, const Gco_dim2_value& first) {
  Gco_dim2_appearance* a =
      static_cast<Gco_dim2_appearance*>(gco_calloc(1, sizeof(Gco_dim2_appearance)));
  if (!a) return nullptr;
  a->break_pos = break_pos;
  // Unzeroed memory is enough, because the whole struct is assigned below before anything reads
  // it.
  a->first_value = static_cast<Gco_dim2_value*>(gco_malloc(sizeof(Gco_dim2_value)));
  if (!a->first_value) {
    gco_free(a);
    return nullptr;
  }
  *a->first_value = first;
  return a;
}

// Takes the pointer by reference and leaves it null. The copy helpers rely on this: after a
// failure they free the copy and then return the same variable, which by then is null. The other
// free helpers here follow the same pattern.
void free_appearance(Gco_dim2_appearance*& a) {
  if (!a) return;
  gco_free(a->first_value);
  gco_free(a->dual_value);
  gco_free_and_null(a);
}

void free_frame(Gco_dim2_frame*& frame) {
  if (!frame) return;
  gco_free(frame->graphics);
  gco_free_and_null(frame);
}

void free_string(Gco_char_string*& string) {
  if (!string) return;
  gco_free(string->gco_chars);
  gco_free_and_null(string);
}

// The string, frame and score are owned by the stxt and reachable only through it, so they go
// first.
void free_stxt(Gco_dim2_stxt*& stxt) {
  if (!stxt) return;
  free_string(stxt->string);
  free_frame(stxt->frame);
  gco_free(stxt->score);
  gco_free_and_null(stxt);
}

void free_term_symbol(Gco_dim2_term_symbol*& symbol) {
  if (!symbol) return;
  gco_free(symbol->graphics);
  gco_free_and_null(symbol);
}

// Copies an array of `n` owned items through `copy_item`; a null source slot
// stays null.  On a failed allocation or item copy *failed is set and the
// array keeps what was copied.
template <class T>
T** copy_item_array(T* const* src, int n, T* (*copy_item)(const T*), bool* failed) {
  T** made = new_items<T*>(n, failed);
  if (!made || !src) return made;
  // A failed item does not end the loop: if item 1 of 3 fails, slot 1 is null and item 2 is still
  // copied.
  for (int i = 0; i < n; ++i)
    if (src[i] && !(made[i] = copy_item(src[i]))) *failed = true;
  return made;
}

// Gives dup_items the one-argument form that copy_item_array calls. The local flag can be dropped,
// since a null result for a source that is not null is already counted as a failure there.
Gco_dim_datum* copy_datum(const Gco_dim_datum* source) {
  bool failed = false;
  return dup_items(source, 1, &failed);
}

}  // namespace

// ---------------------------------------------------------------------------
// Create

DIMENSION2* create_dimension2(int mode) {
  DIMENSION2* rd = static_cast<DIMENSION2*>(gco_calloc(1, sizeof(DIMENSION2)));
  if (!rd) {
    print_gco_error(GCO_NO_MEMORY, "create_dimension2");
    return nullptr;
  }
  // Set before the mode is checked, so a record returned for a bad mode carries its type as well.
  rd->record_type = GCO_DIMENSION2;
  const short m = static_cast<short>(mode);
  if (m < -2 || m > 1) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_dimension2");
    return rd;
  }
  // Modes -2 and -1 start with dim_type 0, modes 0 and 1 with -1.
  rd->dim_type = m < 0 ? 0 : -1;
  rd->sub_type = -1;
  rd->associative = 'n';
  // Only modes 1 and -2 own an appearance: mode 1 a blank one with break_pos 0.0, mode -2 one with
  // usable defaults and break_pos 0.5. After modes 0 and -1 the pointer is null, so users of the
  // record must test it.
  if (m == 1 || m == -2) {
    Gco_dim2_value first{};
    if (m == 1) {
      first.angular_precision = first.decimal_separator = ' ';
      first.suppress_trailing_zeros = first.tolerance_show = ' ';
    } else {
      first.value_show = 1;
      first.angular_precision = 'l';
      first.decimal_separator = '.';
      first.suppress_trailing_zeros = 'y';
      first.tolerance_show = 'n';
      set_fixed_text(first.units, sizeof first.units, "MM");
    }
    rd->appearance = new_appearance(m == 1 ? 0.0 : 0.5, first);
    if (!rd->appearance) {
      print_gco_error(GCO_NO_MEMORY, "create_dimension2");
      // A plain free is enough, because the record owns nothing else at this point.
      gco_free(rd);
      return nullptr;
    }
  }
  return rd;
}

// A mode other than 0 is reported but still gives a zeroed block, without the 'y' and 'n' set
// below; null means that memory ran out. Errors carry the name create_dimension2, as they do for
// the stxt.
Gco_char_block2* create_dimension2_text(int mode) {
  Gco_char_block2* text = static_cast<Gco_char_block2*>(gco_calloc(1, sizeof(Gco_char_block2)));
  if (!text) {
    print_gco_error(GCO_NO_MEMORY, "create_dimension2");
    return nullptr;
  }
  if (mode != 0) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_dimension2");
    return text;
  }
  text->params.proportional = 'y';
  text->params.mirror = 'n';
  return text;
}

Gco_dim2_stxt* create_dimension2_stxt(int mode) {
  Gco_dim2_stxt* stxt = static_cast<Gco_dim2_stxt*>(gco_calloc(1, sizeof(Gco_dim2_stxt)));
  if (!stxt) {
    print_gco_error(GCO_NO_MEMORY, "create_dimension2");
    return nullptr;
  }
  // This early return leaves `string` null, while a stxt made with mode 0 always has one, so the
  // pointer can be relied on only after a correct mode.
  if (mode != 0) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_dimension2");
    return stxt;
  }
  stxt->string = static_cast<Gco_char_string*>(gco_calloc(1, sizeof(Gco_char_string)));
  if (!stxt->string) {
    print_gco_error(GCO_NO_MEMORY, "create_dimension2");
    gco_free(stxt);
    return nullptr;
  }
  return stxt;
}

// ---------------------------------------------------------------------------
// Copy: each helper gives a whole copy or null (null for a null source, or
// when an allocation fails, after releasing what it had made).

Gco_dim2_value* copy_dim2_value(const Gco_dim2_value* source) {
  bool failed = false;
  return dup_items(source, 1, &failed);
}

Gco_dim2_appearance* copy_dim2_appearance(const Gco_dim2_appearance* source) {
  if (!source) return nullptr;
  bool failed = false;
  // Duplicating the struct also duplicates its pointers, which at first still refer to the
  // source's values. Both are replaced straight away, before free_appearance can run; otherwise a
  // failure would free memory that belongs to the source.
  Gco_dim2_appearance* copy = dup_items(source, 1, &failed);
  if (!copy) return nullptr;
  copy->first_value = copy_dim2_value(source->first_value);
  copy->dual_value = copy_dim2_value(source->dual_value);
  // A null part counts as a failure only where the source had one; an appearance without a dual
  // value copies normally.
  if ((source->first_value && !copy->first_value) || (source->dual_value && !copy->dual_value))
    free_appearance(copy);
  return copy;
}

Gco_dim2_frame* copy_dim2_frame(const Gco_dim2_frame* source) {
  if (!source) return nullptr;
  bool failed = false;
  Gco_dim2_frame* copy = dup_items(source, 1, &failed);
  if (!copy) return nullptr;
  // Replaces the pointer taken over from the source before any release, for the same reason as in
  // the appearance copy.
  copy->graphics = dup_items(source->graphics, source->ngraphics, &failed);
  // The count follows the array, so a frame whose array is null says 0 instead of the source's
  // number.
  copy->ngraphics = copy->graphics ? source->ngraphics : 0;
  if (failed) free_frame(copy);
  return copy;
}

Gco_dim2_score* copy_dim2_score(const Gco_dim2_score* source) {
  bool failed = false;
  return dup_items(source, 1, &failed);
}

Gco_dim2_stxt* copy_dim2_stxt(const Gco_dim2_stxt* source) {
  if (!source) return nullptr;
  // Starts from zeroed memory and not from a duplicate, so each pointer in it is either null or
  // owned by the copy. That lets free_stxt run whatever step failed. A new member must be added to
  // the assignments below, or it stays zero in copies.
  Gco_dim2_stxt* copy = static_cast<Gco_dim2_stxt*>(gco_calloc(1, sizeof(Gco_dim2_stxt)));
  if (!copy) return nullptr;
  bool failed = false;
  copy->nline = source->nline;
  if (source->string) {
    copy->string = static_cast<Gco_char_string*>(gco_calloc(1, sizeof(Gco_char_string)));
    if (!copy->string) {
      failed = true;
    } else {
      copy->string->gco_chars =
          dup_items(source->string->gco_chars, source->string->nchars, &failed);
      // nchars is set only once the characters are there; for a string without characters it stays
      // 0.
      if (copy->string->gco_chars) copy->string->nchars = source->string->nchars;
    }
  }
  copy->origin_in_use = source->origin_in_use;
  copy->origin = source->origin;
  copy->radius = source->radius;
  copy->params = source->params;
  copy->frame = copy_dim2_frame(source->frame);
  copy->score = copy_dim2_score(source->score);
  // Failures are gathered up to this point so that one release covers them all. free_stxt clears
  // the variable, and the return then gives null.
  if (failed || (source->frame && !copy->frame) || (source->score && !copy->score))
    free_stxt(copy);
  return copy;
}

Gco_char_block2* copy_dim2_text(const Gco_char_block2* source) {
  if (!source) return nullptr;
  Gco_char_block2* copy = static_cast<Gco_char_block2*>(gco_calloc(1, sizeof(Gco_char_block2)));
  if (!copy) return nullptr;
  bool failed = false;
  copy->text_type = source->text_type;
  copy->nlines = source->nlines;
  if (source->nstxt > 0 && source->stxt) {
    copy->stxt = copy_item_array(source->stxt, source->nstxt, copy_dim2_stxt, &failed);
    // Has to be set before the failure check below, because free_dimension2_text uses the copy's
    // own nstxt to find the items to free.
    copy->nstxt = copy->stxt ? source->nstxt : 0;
  }
  copy->origin = source->origin;
  copy->params = source->params;
  // orient is an array and cannot be assigned as a whole, unlike the structs around it.
  std::memcpy(copy->orient, source->orient, sizeof copy->orient);
  copy->orientation_relative_to = source->orientation_relative_to;
  copy->text_orientation = source->text_orientation;
  copy->text_to_dim_line_dist = source->text_to_dim_line_dist;
  copy->frame = copy_dim2_frame(source->frame);
  copy->score = copy_dim2_score(source->score);
  if (failed || (source->frame && !copy->frame) || (source->score && !copy->score))
    free_dimension2_text(&copy);
  return copy;
}

Gco_dim_graphics* copy_dim_graphics(const Gco_dim_graphics* source) {
  if (!source) return nullptr;
  Gco_dim_graphics* copy =
      static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  if (!copy) return nullptr;
  copy->type = source->type;
  copy->sub_type = source->sub_type;
  // Only the member selected by sub_type is copied; for values outside 0 to 4 the shape keeps the
  // zeros of the allocation. A new shape needs a case here, or its copies come out empty.
  switch (source->sub_type) {
    case 0:
      copy->dim_graphics.dim_line = source->dim_graphics.dim_line;
      break;
    case 1:
      copy->dim_graphics.dim_arc = source->dim_graphics.dim_arc;
      break;
    case 2:
      copy->dim_graphics.dim_conic = source->dim_graphics.dim_conic;
      break;
    case 3:
      copy->dim_graphics.dim_pcurve = source->dim_graphics.dim_pcurve;
      break;
    case 4:
      copy->dim_graphics.dim_fsol = source->dim_graphics.dim_fsol;
      break;
    default:
      break;
  }
  copy->visible = source->visible;
  copy->colour = source->colour;
  copy->line_font = source->line_font;
  copy->line_density = source->line_density;
  copy->line_width = source->line_width;
  bool failed = false;
  copy->term_symbols = dup_items(source->term_symbols, source->nsymbols, &failed);
  if (failed) {
    free_dim_graphics(&copy);
    return nullptr;
  }
  // The symbol count is taken over only with an array behind it, so nsymbols above 0 implies that
  // term_symbols is not null.
  copy->nsymbols = copy->term_symbols ? source->nsymbols : 0;
  return copy;
}

Gco_dim2_term_symbol* copy_dim2_term_symbol(const Gco_dim2_term_symbol* source) {
  if (!source) return nullptr;
  bool failed = false;
  Gco_dim2_term_symbol* copy = dup_items(source, 1, &failed);
  if (!copy) return nullptr;
  // The duplicated struct still shares its graphics pointer with the source until this line, so it
  // must come before any call of free_term_symbol.
  copy->graphics = dup_items(source->graphics, source->ngraphics, &failed);
  if (failed) {
    free_term_symbol(copy);
    return nullptr;
  }
  copy->ngraphics = copy->graphics ? source->ngraphics : 0;
  return copy;
}

// The source is only read, although it is passed as a pointer to a pointer. Unlike the helpers
// above, which give a whole copy or null, this returns the record even when parts of it are
// missing, so a result that is not null does not prove a complete copy.
DIMENSION2* copy_dimension2(DIMENSION2** source) {
  const DIMENSION2* s = source ? *source : nullptr;
  if (!s) return nullptr;
  // Mode 0 creates no appearance. With mode 1 or -2 the assignment below would overwrite an
  // allocated one and leak it.
  DIMENSION2* copy = create_dimension2(0);
  if (!copy) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_dimension2");
    return nullptr;
  }
  // A part whose copy fails is left out of the copy and reported.
  bool failed = false;
  copy->dim_type = s->dim_type;
  copy->sub_type = s->sub_type;
  copy->appearance = copy_dim2_appearance(s->appearance);
  if (s->appearance && !copy->appearance) failed = true;
  copy->picture_number = s->picture_number;
  copy->value_factor = s->value_factor;
  if (s->nvals > 0) {
    // nvals is kept even if one of the arrays cannot be copied, so each value array has to be
    // tested for null on its own.
    copy->nvals = s->nvals;
    copy->value = dup_items(s->value, s->nvals, &failed);
    copy->lower_tol_value = dup_items(s->lower_tol_value, s->nvals, &failed);
    copy->upper_tol_value = dup_items(s->upper_tol_value, s->nvals, &failed);
    // The dual tolerances are tied to the dual value: if the copy has none, they stay null and
    // this is not counted as a failure.
    if (copy->appearance && copy->appearance->dual_value) {
      copy->dual_lower_tol_value = dup_items(s->dual_lower_tol_value, s->nvals, &failed);
      copy->dual_upper_tol_value = dup_items(s->dual_upper_tol_value, s->nvals, &failed);
    }
  }
  if (s->ntext > 0 && s->text) {
    copy->text = copy_item_array(s->text, s->ntext, copy_dim2_text, &failed);
    // If the array itself cannot be made, the count stays 0. If only an item fails, the count is
    // kept and its slot is null: 3 texts with the second failed give ntext 3 and a null at index
    // 1.
    copy->ntext = copy->text ? s->ntext : 0;
  }
  copy->dim_angle = s->dim_angle;
  copy->proj_angle = s->proj_angle;
  copy->associative = s->associative;
  if (s->ngraphics > 0 && s->graphics) {
    copy->graphics = copy_item_array(s->graphics, s->ngraphics, copy_dim_graphics, &failed);
    copy->ngraphics = copy->graphics ? s->ngraphics : 0;
  }
  if (s->nsymbols > 0 && s->term_symbols) {
    copy->term_symbols =
        copy_item_array(s->term_symbols, s->nsymbols, copy_dim2_term_symbol, &failed);
    copy->nsymbols = copy->term_symbols ? s->nsymbols : 0;
  }
  if (s->ndatum > 0 && s->datum) {
    copy->datum = copy_item_array(s->datum, s->ndatum, copy_datum, &failed);
    copy->ndatum = copy->datum ? s->ndatum : 0;
  }
  // Reported once at the end, however many parts failed.
  if (failed) print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_dimension2");
  return copy;
}

// ---------------------------------------------------------------------------
// Free

void free_dim_graphics(Gco_dim_graphics** item) {
  if (!item || !*item) return;
  gco_free((*item)->term_symbols);
  gco_free_and_null(*item);
}

void free_dimension2_stxt(Gco_dim2_stxt** stxt) {
  if (stxt) free_stxt(*stxt);
}

void free_dimension2_frame(Gco_dim2_frame** frame) {
  if (frame) free_frame(*frame);
}

void free_dimension2_text(Gco_char_block2** text) {
  if (!text || !*text) return;
  Gco_char_block2* t = *text;
  if (t->stxt) {
    // Null slots, such as a failed item copy leaves behind, are passed over by free_stxt, so no
    // test is needed in the loop.
    for (int i = 0; i < t->nstxt; ++i) free_stxt(t->stxt[i]);
    gco_free(t->stxt);
  }
  free_frame(t->frame);
  gco_free(t->score);
  gco_free_and_null(*text);
}

// Accepts partly filled records: each list is walked only if its array exists, and null items
// inside are passed over by their free functions. An owned member added to the record must be
// released here and copied in copy_dimension2, or it will leak or be shared.
void free_dimension2(DIMENSION2** record) {
  if (!record || !*record) return;
  DIMENSION2* rd = *record;
  free_appearance(rd->appearance);
  gco_free(rd->value);
  gco_free(rd->lower_tol_value);
  gco_free(rd->upper_tol_value);
  gco_free(rd->dual_lower_tol_value);
  gco_free(rd->dual_upper_tol_value);
  if (rd->text) {
    for (int i = 0; i < rd->ntext; ++i) free_dimension2_text(&rd->text[i]);
    gco_free(rd->text);
  }
  if (rd->graphics) {
    for (int i = 0; i < rd->ngraphics; ++i) free_dim_graphics(&rd->graphics[i]);
    gco_free(rd->graphics);
  }
  if (rd->term_symbols) {
    for (int i = 0; i < rd->nsymbols; ++i) free_term_symbol(rd->term_symbols[i]);
    gco_free(rd->term_symbols);
  }
  if (rd->datum) {
    // Datums are released with one plain free each, matching copy_datum, which duplicates them as
    // flat structs.
    for (int i = 0; i < rd->ndatum; ++i) gco_free(rd->datum[i]);
    gco_free(rd->datum);
  }
  gco_free_and_null(*record);
}
