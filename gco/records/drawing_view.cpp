// DRAWING, VIEW and ESPACE records: create, copy, free and dump, and the
// two visibility queries that read the masks of drawings and views.  The
// .gco body writers and readers live in gco/file.

#include "gco/records/drawing_view.h"

#include <cstdarg>
#include <climits>

#include "gco/model/gco_alloc.h"
#include "platform/os/os_clock.h"
#include "gco/records/annotation_util.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

using namespace gco_annotation;

namespace {

// Serves as both the stored count and the allocation size of a default mask, so the two agree: 256
// bits fill 16 words.
constexpr int DEFAULT_MASK_BITS = 256;

// A mask of `bits` bits with every bit set.
uint16_t* full_mask(int bits, bool* failed) {
  // The bit count is rounded up to whole words and the spare bits are set as well: 20 bits take 2
  // words, which gives 32 set bits.
  const int words = mask_words(bits);
  uint16_t* mask = new_items<uint16_t>(words, failed);
  // On a failed allocation the null pointer is handed back as it is and the caller learns of it
  // through `failed`.
  if (mask)
    for (int k = 0; k < words; ++k) mask[k] = 0xffff;
  return mask;
}

// An owned copy of the words of a mask of `bits` bits; missing source words
// are zero.
uint16_t* copy_mask(const uint16_t* src, int bits, bool* failed) {
  // The caller owns the result in both branches, so a record never shares mask storage with the
  // array it was built from.
  if (src) return dup_items(src, mask_words(bits), failed);
  return new_items<uint16_t>(mask_words(bits), failed);
}

// Reads the value of bit n of a mask in the mask bit order.
int mask_bit(const uint16_t* mask, int n) {
  // Bit 20 is in byte 2, which is the low byte of word 1, and is reached by a shift of 7 - 4 = 3.
  // Bit 10 is in byte 1, the high byte of word 0, with a shift of 5. The bytes are picked by
  // arithmetic on the word, so the result does not depend on the byte order of the machine. The
  // caller must have checked n against the bit count.
  const int byte_index = n / 8;
  const uint16_t word = mask[byte_index / 2];
  const int byte = byte_index % 2 == 0 ? (word & 0xff) : (word >> 8);
  return (byte >> (7 - n % 8)) & 1;
}

// Gives every field a defined value before a caller overwrites some or none of them. create_view
// needs this for the modes that pass no display parameters, copy_view for a source that has none.
void set_not_given(Gco_view_parms* parms) {
  parms->hidden_line = parms->hidden_line_colour = parms->hidden_line_font =
      parms->hidden_line_density = -1;
  parms->hidden_line_width = 0.0;
  parms->smooth_edges = parms->smooth_edge_colour = parms->smooth_edge_font =
      parms->smooth_edge_density = -1;
  parms->smooth_edge_width = 0.0;
  parms->silhouettes = parms->section_background = parms->section_xhatch = -1;
}

// Also used on half-built records: gco_calloc zeroed the struct, so members that create_drawing
// did not reach are null here. The record itself goes last because its members are read from it.
void release_drawing(DRAWING* rd) {
  gco_free(rd->name);
  gco_free(rd->view_ids);
  gco_free(rd->layer_mask);
  gco_free(rd->entity_mask);
  gco_free(rd);
}

// Counterpart of release_drawing with the display parameters as a fourth owned member. A new owned
// pointer in VIEW has to be freed here, which covers both free_view and the failure path of
// create_view.
void release_view(VIEW* rd) {
  gco_free(rd->name);
  gco_free(rd->layer_mask);
  gco_free(rd->entity_mask);
  gco_free(rd->parms);
  gco_free(rd);
}

// `count` is printed as stored while `bits` sets how many words are listed. They differ for a view
// with a negative layer count: -256 is printed as -256, followed by 16 words. Words appear in
// decimal, so a full one reads 65535.
void print_mask(const char* label, int count, const uint16_t* mask, int bits) {
  log_info("<int>\t\t rd->%s_count = %i\n", label, count);
  log_info("<int*>\t\t rd->%s = ", label);
  if (mask)
    for (int k = 0; k < mask_words(bits); ++k) log_info("%d,", static_cast<int>(mask[k]));
  log_info("\n");
}

void print_extents(const Gco_extents2d& e) {
  log_info("<double>\t rd->extents.min_extent.x = %f\n", e.min_extent.x);
  log_info("<double>\t rd->extents.min_extent.y = %f\n", e.min_extent.y);
  log_info("<double>\t rd->extents.max_extent.x = %f\n", e.max_extent.x);
  log_info("<double>\t rd->extents.max_extent.y = %f\n", e.max_extent.y);
}

// Bounds-checked table lookup; a negative value, such as the -1 of a parameter not given, yields
// `other` instead of indexing before the table.
const char* word_of(int value, const char* const* words, int nwords, const char* other) {
  return value >= 0 && value < nwords ? words[value] : other;
}

// `off` is simply the text for 0 and `on` the text for 1, whatever they say; -1 and other values
// print as undefined.
const char* on_off_word(int value, const char* off, const char* on) {
  if (value == 0) return off;
  if (value == 1) return on;
  return "undefined";
}

// Font numbers start at 1 while the table starts at 0, hence the shift by one: 1 gives "solid" and
// 8 gives "break".
const char* font_word(int value) {
  static const char* const fonts[] = {"solid",  "dashed",      "phantom",       "centre line",
                                      "dotted", "long dashed", "dotted dashed", "break"};
  return value >= 1 && value <= 8 ? fonts[value - 1] : "unknown style";
}

// Unlike the fonts, the value indexes the table directly: 1 gives "Normal" and 3 gives "Thin".
const char* density_word(int value) {
  static const char* const densities[] = {"Specified", "Normal", "Heavy", "Thin", "undefined"};
  if (value < 1) return "unknown density";
  return word_of(value, densities, 5, "undefined");
}

void print_parms(const Gco_view_parms* p) {
  if (!p) {
    log_info("<int>\t\t rd->parms-> NULL\n");
    return;
  }
  // The sense is reversed compared with the smooth edge and silhouette flags below: here 0
  // displays the lines and 1 removes them.
  log_info("<int>\t\t rd->parms->hidden_line = %d %s\n", p->hidden_line,
           on_off_word(p->hidden_line, "display hidden lines", "remove hidden lines"));
  log_info("<int>\t\t rd->parms->hidden_line_colour = %d\n", p->hidden_line_colour);
  log_info("<int>\t\t rd->parms->hidden_line_font = %d %s\n", p->hidden_line_font,
           font_word(p->hidden_line_font));
  log_info("<int>\t\t rd->parms->hidden_line_density = %d %s\n", p->hidden_line_density,
           density_word(p->hidden_line_density));
  log_info("<double>\t rd->parms->hidden_line_width = %f\n", p->hidden_line_width);
  log_info("<int>\t\t rd->parms->smooth_edges = %d %s\n", p->smooth_edges,
           on_off_word(p->smooth_edges, "remove smooth edges", "display smooth edges"));
  log_info("<int>\t\t rd->parms->smooth_edge_colour = %d\n", p->smooth_edge_colour);
  log_info("<int>\t\t rd->parms->smooth_edge_font = %d %s\n", p->smooth_edge_font,
           font_word(p->smooth_edge_font));
  log_info("<int>\t\t rd->parms->smooth_edge_density = %d %s\n", p->smooth_edge_density,
           density_word(p->smooth_edge_density));
  log_info("<double>\t rd->parms->smooth_edge_width = %f\n", p->smooth_edge_width);
  log_info("<int>\t\t rd->parms->silhouettes = %d %s\n", p->silhouettes,
           on_off_word(p->silhouettes, "remove silhouettes", "display silhouettes"));
  log_info("<int>\t\t rd->parms->section_background = %d %s\n", p->section_background,
           on_off_word(p->section_background, "remove background", "display background"));
  log_info("<int>\t\t rd->parms->section_xhatch = %d %s\n", p->section_xhatch,
           on_off_word(p->section_xhatch, "remove cross_hatch", "display cross_hatch"));
}

}  // namespace

// Subtracting before the division rounds up without the overflow that adding 15 could cause near
// INT_MAX. 1 to 16 bits need one word, 17 need two, 256 need sixteen; zero and negative counts
// need none, so a signed layer count must be made positive first.
int mask_words(int bits) { return bits > 0 ? (bits - 1) / 16 + 1 : 0; }

// ---------------------------------------------------------------------------
// DRAWING

DRAWING* create_drawing(int mode, ...) {
  // Zeroed memory is what the rest relies on: mode 0 returns it almost untouched, and the failure
  // path can release members that were never set.
  DRAWING* rd = static_cast<DRAWING*>(gco_calloc(1, sizeof(DRAWING)));
  if (!rd) {
    print_gco_error(GCO_NO_MEMORY, "create_drawing");
    return nullptr;
  }
  // Set before the mode is looked at, so that even the record returned for an unknown mode carries
  // its type; free_drawing compares this field before it releases anything.
  rd->record_type = GCO_DRAWING;
  bool failed = false;
  // Only the low 16 bits of the mode select the case, so 66536 would act like 1000.
  switch (static_cast<short>(mode)) {
    case -1: {
      rd->name = gco_strdup("GCODRAWING");
      failed = !rd->name;
      rd->units = 1.0;
      rd->extents = {{0.0, 0.0}, {118.9, 84.1}};
      rd->scale = 1.0;
      rd->layer_mask_count = DEFAULT_MASK_BITS;
      // `failed` may already be true from the name, and both masks are still requested. This works
      // only as long as the allocation helpers raise the flag and do not clear it.
      rd->layer_mask = full_mask(DEFAULT_MASK_BITS, &failed);
      rd->entity_mask_count = DEFAULT_MASK_BITS;
      rd->entity_mask = full_mask(DEFAULT_MASK_BITS, &failed);
      // One clock reading fills both dates, so a new drawing starts with equal creation and
      // modification times.
      rd->creation_date = rd->last_modification_date = static_cast<int>(os_time_now());
      break;
    }
    case 0:
      break;
    case DRAWING_MODE_VALUES: {
      va_list ap;
      va_start(ap, mode);
      // Arguments carry no type information, so each va_arg must match the caller's order and type
      // exactly; an int literal passed for a double is undefined behaviour. The order here must
      // change together with the call in copy_drawing.
      const char* name = va_arg(ap, const char*);
      rd->number = va_arg(ap, int);
      rd->units = va_arg(ap, double);
      rd->extents.min_extent.x = va_arg(ap, double);
      rd->extents.min_extent.y = va_arg(ap, double);
      rd->extents.max_extent.x = va_arg(ap, double);
      rd->extents.max_extent.y = va_arg(ap, double);
      rd->scale = va_arg(ap, double);
      rd->view_count = va_arg(ap, int);
      const int* view_ids = va_arg(ap, const int*);
      const int layer_count = va_arg(ap, int);
      const uint16_t* layer_mask = va_arg(ap, const uint16_t*);
      const int entity_count = va_arg(ap, int);
      const uint16_t* entity_mask = va_arg(ap, const uint16_t*);
      rd->creation_date = va_arg(ap, int);
      rd->last_modification_date = va_arg(ap, int);
      va_end(ap);
      // A null name is legal and leaves the field null; only a failed duplication of a real name
      // counts as an error.
      if (name && !(rd->name = gco_strdup(name))) {
        log_error("DEBUG Error in malloc rd->name\n");
        failed = true;
      }
      // From here on each step runs only if the earlier ones succeeded. view_count was stored as
      // passed, even when it is zero or negative, but the list is allocated only for a positive
      // count.
      if (!failed && rd->view_count >= 1) {
        rd->view_ids = view_ids ? dup_items(view_ids, rd->view_count, &failed)
                                : new_items<int>(rd->view_count, &failed);
        if (failed) log_error("Error in malloc rd->view_ids\n");
      }
      // The count is stored together with its mask, so a count below 1 leaves 0 and null.
      // is_layer_visible then reports every layer as shown.
      if (!failed && layer_count >= 1) {
        rd->layer_mask_count = layer_count;
        rd->layer_mask = copy_mask(layer_mask, layer_count, &failed);
        if (failed) log_error("DEBUG Error in malloc rd->layer_mask\n");
      }
      if (!failed && entity_count >= 1) {
        rd->entity_mask_count = entity_count;
        rd->entity_mask = copy_mask(entity_mask, entity_count, &failed);
        if (failed) log_error("DEBUG Error in malloc rd->entity_mask\n");
      }
      break;
    }
    default:
      print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_drawing");
      return rd;
  }
  // Nothing half-built leaves the function: what was allocated is released and the caller gets
  // null.
  if (failed) {
    print_gco_error(GCO_NO_MEMORY, "create_drawing");
    release_drawing(rd);
    return nullptr;
  }
  return rd;
}

// Deep copy: create_drawing duplicates the name, the view list and both masks, so source and copy
// can be freed independently and in either order.
DRAWING* copy_drawing(DRAWING** source) {
  if (check_gco_pointer(GCO_DRAWING, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_drawing");
    return nullptr;
  }
  const DRAWING* s = *source;
  // Every field goes through the all-values mode, a nameless record too.
  DRAWING* copy = create_drawing(
      DRAWING_MODE_VALUES, s->name, s->number, s->units, s->extents.min_extent.x,
      s->extents.min_extent.y, s->extents.max_extent.x, s->extents.max_extent.y, s->scale,
      s->view_count, s->view_ids, s->layer_mask_count, s->layer_mask, s->entity_mask_count,
      s->entity_mask, s->creation_date, s->last_modification_date);
  if (check_gco_pointer(GCO_DRAWING, &copy) != 0) print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_drawing");
  // Returned whether or not the check above complained; it is null when create_drawing ran out of
  // memory.
  return copy;
}

// Takes the address of the caller's pointer so that it can be nulled after the release. Other
// pointers to the same record are left dangling.
void free_drawing(DRAWING** record) {
  if (check_gco_pointer(GCO_DRAWING, record) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_drawing");
    return;
  }
  // A record that passed the check but carries another type number is left alone without a
  // message, and the caller's pointer stays set.
  if ((*record)->record_type != GCO_DRAWING) return;
  release_drawing(*record);
  *record = nullptr;
}

// The result is 0 in every case, for a null record too, so it says nothing about whether anything
// was printed.
int print_drawing(const DRAWING* rd) {
  if (!rd) return 0;
  log_info("----------- GCO DRAWING OBJECT STRUCTURE -----------\n");
  log_info("<char*>\t\t rd->name = %s\n", shown(rd->name));
  log_info("<int>\t\t rd->number = %d\n", rd->number);
  log_info("<double>\t rd->units = %f\n", rd->units);
  print_extents(rd->extents);
  log_info("<double>\t rd->scale = %f\n", rd->scale);
  log_info("<int>\t\t rd->view_count = %i\n", rd->view_count);
  if (rd->view_ids)
    for (int i = 0; i < rd->view_count; ++i)
      log_info("<int>\t\t rd->view_ids[%d] = %d\n", i, rd->view_ids[i]);
  print_mask("layer_mask", rd->layer_mask_count, rd->layer_mask, rd->layer_mask_count);
  print_mask("entity_mask", rd->entity_mask_count, rd->entity_mask, rd->entity_mask_count);
  log_info("<int>\t\t  rd->creation_date = %d\n", rd->creation_date);
  log_info("<int>\t\t  rd->last_modification_date = %d\n", rd->last_modification_date);
  log_info("---------------------- END ---------------------------\n");
  return 0;
}

// ---------------------------------------------------------------------------
// VIEW

VIEW* create_view(int mode, ...) {
  VIEW* rd = static_cast<VIEW*>(gco_calloc(1, sizeof(VIEW)));
  if (!rd) {
    print_gco_error(GCO_NO_MEMORY, "create_view");
    return nullptr;
  }
  rd->record_type = GCO_VIEW;
  const short m = static_cast<short>(mode);
  // The three value modes are consecutive and each extends the argument list of the one before,
  // which is why a range test here and `>=` tests below are enough. A new mode in this range must
  // keep that prefix property.
  if (m != -1 && m != 0 && (m < VIEW_MODE_VALUES || m > VIEW_MODE_ALL)) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_view");
    return rd;
  }
  bool failed = false;
  // Done before the modes part, so an empty view also has a usable mapping. The two -1 values must
  // be written explicitly because the zero left by gco_calloc does not mean "none".
  set_identity(rd->model_to_draw);
  rd->parent_view = -1;
  rd->section_line = -1;
  if (m == -1) {
    rd->name = gco_strdup("GCOVIEW");
    failed = !rd->name;
    rd->extents = {{0.0, 0.0}, {84.1, 118.9}};
    rd->zmin = -10000.0;
    rd->zmax = 10000.0;
    rd->scale = {1.0, 1.0};
    rd->layer_mask_count = DEFAULT_MASK_BITS;
    rd->layer_mask = full_mask(DEFAULT_MASK_BITS, &failed);
    rd->entity_mask_count = DEFAULT_MASK_BITS;
    rd->entity_mask = full_mask(DEFAULT_MASK_BITS, &failed);
  } else if (m >= VIEW_MODE_VALUES) {
    va_list ap;
    va_start(ap, mode);
    const char* name = va_arg(ap, const char*);
    rd->number = va_arg(ap, int);
    rd->drawing_id = va_arg(ap, int);
    rd->extents.min_extent.x = va_arg(ap, double);
    rd->extents.min_extent.y = va_arg(ap, double);
    rd->extents.max_extent.x = va_arg(ap, double);
    rd->extents.max_extent.y = va_arg(ap, double);
    rd->zmin = va_arg(ap, double);
    rd->zmax = va_arg(ap, double);
    rd->scale.x = va_arg(ap, double);
    rd->scale.y = va_arg(ap, double);
    rd->model_origin.x = va_arg(ap, double);
    rd->model_origin.y = va_arg(ap, double);
    const double* matrix = va_arg(ap, const double*);
    const int layer_count = va_arg(ap, int);
    const uint16_t* layer_mask = va_arg(ap, const uint16_t*);
    const int entity_count = va_arg(ap, int);
    const uint16_t* entity_mask = va_arg(ap, const uint16_t*);
    // Collected in a local because the arguments have to be read in sequence, before anything is
    // allocated. Modes 1600 and 1601 keep the not-given values.
    Gco_view_parms parms;
    set_not_given(&parms);
    // True for modes 1601 and 1602. In mode 1600 draw_data stays 0, which marks the angle and
    // translation as not valid.
    if (m >= VIEW_MODE_DRAW_DATA) {
      rd->draw_data = va_arg(ap, int);
      rd->draw_angle = va_arg(ap, double);
      rd->draw_tr[0] = va_arg(ap, double);
      rd->draw_tr[1] = va_arg(ap, double);
    }
    if (m == VIEW_MODE_ALL) {
      parms.hidden_line = va_arg(ap, int);
      parms.hidden_line_colour = va_arg(ap, int);
      parms.hidden_line_font = va_arg(ap, int);
      parms.hidden_line_density = va_arg(ap, int);
      parms.hidden_line_width = va_arg(ap, double);
      parms.smooth_edges = va_arg(ap, int);
      parms.smooth_edge_colour = va_arg(ap, int);
      parms.smooth_edge_font = va_arg(ap, int);
      parms.smooth_edge_density = va_arg(ap, int);
      parms.smooth_edge_width = va_arg(ap, double);
      parms.silhouettes = va_arg(ap, int);
      parms.section_background = va_arg(ap, int);
      parms.section_xhatch = va_arg(ap, int);
      rd->view_type = va_arg(ap, int);
      rd->parent_view = va_arg(ap, int);
      rd->section_line = va_arg(ap, int);
    }
    va_end(ap);
    // A null matrix keeps the identity set above. Nine values are taken row by row: k = 5 goes to
    // row 1, column 2.
    if (matrix)
      for (int k = 0; k < 9; ++k) rd->model_to_draw[k / 3][k % 3] = matrix[k];
    if (name && !(rd->name = gco_strdup(name))) failed = true;
    // A negative count keeps its sign; one without a magnitude gives no mask.
    const int layer_bits = layer_count == INT_MIN ? 0 : layer_count < 0 ? -layer_count : layer_count;
    // A count of -256 allocates 256 bits, or 16 words, and is stored as -256. That sign makes
    // is_layer_visible treat every layer as shown while the bits are kept.
    if (!failed && layer_bits >= 1) {
      rd->layer_mask_count = layer_count;
      rd->layer_mask = copy_mask(layer_mask, layer_bits, &failed);
    }
    // Signs have no special meaning for entity masks: a count below 1 leaves 0 and null.
    if (!failed && entity_count >= 1) {
      rd->entity_mask_count = entity_count;
      rd->entity_mask = copy_mask(entity_mask, entity_count, &failed);
    }
    if (!failed) {
      // Every value mode attaches a parameter block, even when nothing in it was given; modes -1
      // and 0 leave the pointer null. Plain gco_malloc is enough since the whole struct is
      // assigned next.
      rd->parms = static_cast<Gco_view_parms*>(gco_malloc(sizeof(Gco_view_parms)));
      if (rd->parms)
        *rd->parms = parms;
      else
        failed = true;
    }
  }
  if (failed) {
    print_gco_error(GCO_NO_MEMORY, "create_view");
    release_view(rd);
    return nullptr;
  }
  return rd;
}

// Deep copy through the fullest mode, so name, masks and display parameters are not shared with
// the source. The argument list has to follow the reading order in create_view.
VIEW* copy_view(VIEW** source) {
  if (check_gco_pointer(GCO_VIEW, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_view");
    return nullptr;
  }
  const VIEW* s = *source;
  // A view without display parameters passes the not-given values and its
  // copy is left without them too.
  Gco_view_parms p;
  set_not_given(&p);
  if (s->parms) p = *s->parms;
  VIEW* copy = create_view(
      VIEW_MODE_ALL, s->name, s->number, s->drawing_id, s->extents.min_extent.x,
      s->extents.min_extent.y, s->extents.max_extent.x, s->extents.max_extent.y, s->zmin,
      s->zmax, s->scale.x, s->scale.y, s->model_origin.x, s->model_origin.y,
      &s->model_to_draw[0][0], s->layer_mask_count, s->layer_mask, s->entity_mask_count,
      s->entity_mask, s->draw_data, s->draw_angle, s->draw_tr[0], s->draw_tr[1], p.hidden_line,
      p.hidden_line_colour, p.hidden_line_font, p.hidden_line_density, p.hidden_line_width,
      p.smooth_edges, p.smooth_edge_colour, p.smooth_edge_font, p.smooth_edge_density,
      p.smooth_edge_width, p.silhouettes, p.section_background, p.section_xhatch, s->view_type,
      s->parent_view, s->section_line);
  // Must come before the last step, which dereferences the copy.
  if (check_gco_pointer(GCO_VIEW, &copy) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_view");
    return nullptr;
  }
  // Mode 1602 allocates a block whatever the values are; dropping it keeps "no parameters"
  // distinct from "all not given", a difference that print_parms shows.
  if (!s->parms) gco_free_and_null(copy->parms);
  return copy;
}

// Same contract as free_drawing: the pointer is nulled only after a release, and a record with
// another type number is skipped silently.
void free_view(VIEW** record) {
  if (check_gco_pointer(GCO_VIEW, record) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_view");
    return;
  }
  if ((*record)->record_type != GCO_VIEW) return;
  release_view(*record);
  *record = nullptr;
}

int print_view(const VIEW* rd) {
  if (!rd) return 0;
  static const char* const view_types[] = {"normal", "section", "detail"};
  log_info("----------- GCO VIEW OBJECT STRUCTURE -----------\n");
  log_info("<char*>\t\t rd->name = %s\n", shown(rd->name));
  log_info("<int>\t\t rd->number = %d\n", rd->number);
  log_info("<int>\t\t rd->drawing_id= %d\n", rd->drawing_id);
  print_extents(rd->extents);
  log_info("<double>\t rd->zmin = %f\n", rd->zmin);
  log_info("<double>\t rd->zmax = %f\n", rd->zmax);
  log_info("<double>\t rd->scale.x = %f\n", rd->scale.x);
  log_info("<double>\t rd->scale.y = %f\n", rd->scale.y);
  log_info("<double>\t rd->model_origin.x = %f\n", rd->model_origin.x);
  log_info("<double>\t rd->model_origin.y = %f\n", rd->model_origin.y);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      log_info("<double>\t rd->model_to_draw[%d][%d] = %f\n", r, c, rd->model_to_draw[r][c]);
  // The sign only marks that all layers are shown; the stored words follow from the magnitude, and
  // mask_words would give 0 for a negative count.
  const int layer_bits = rd->layer_mask_count < 0 ? -rd->layer_mask_count : rd->layer_mask_count;
  print_mask("layer_mask", rd->layer_mask_count, rd->layer_mask, layer_bits);
  print_mask("entity_mask", rd->entity_mask_count, rd->entity_mask, rd->entity_mask_count);
  log_info("<int>\t\t rd->draw_data = %d\n", rd->draw_data);
  log_info("<double>\t rd->draw_angle = %f\n", rd->draw_angle);
  log_info("<double>\t rd->draw_tr[0] = %f\n", rd->draw_tr[0]);
  log_info("<double>\t rd->draw_tr[1] = %f\n", rd->draw_tr[1]);
  print_parms(rd->parms);
  log_info("<int>\t\t rd->view_type = %d %s\n", rd->view_type,
           word_of(rd->view_type, view_types, 3, "unknown"));
  log_info("<int>\t\t rd->parent_view = %d\n", rd->parent_view);
  log_info("<int>\t\t rd->section_line = %d\n", rd->section_line);
  log_info("---------------------- END ---------------------------\n");
  return 0;
}

// ---------------------------------------------------------------------------
// ESPACE

ESPACE* create_espace(int mode, ...) {
  ESPACE* rd = static_cast<ESPACE*>(gco_calloc(1, sizeof(ESPACE)));
  if (!rd) {
    print_gco_error(GCO_NO_MEMORY, "create_espace");
    return nullptr;
  }
  rd->record_type = GCO_ESPACE;
  const short m = static_cast<short>(mode);
  if (m != -1 && m != 0 && m != ESPACE_MODE_VALUES) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_espace");
    return rd;
  }
  // Applies to mode 0 as well, whose scale however stays at zero; only mode -1 sets the scale
  // factors to 1.
  set_identity(rd->mapping);
  // Both naming modes only choose the source text here, so the duplication and its failure are
  // handled once, below. A null name passes through and stays null.
  const char* name = nullptr;
  if (m == -1) {
    name = "GCOESPACE";
    rd->scale[0] = rd->scale[1] = rd->scale[2] = 1.0;
  } else if (m == ESPACE_MODE_VALUES) {
    va_list ap;
    va_start(ap, mode);
    name = va_arg(ap, const char*);
    // The references visit the array in index order, so the arguments arrive as x, y, z.
    for (double& v : rd->offset) v = va_arg(ap, double);
    for (double& v : rd->scale) v = va_arg(ap, double);
    const double* mapping = va_arg(ap, const double*);
    va_end(ap);
    if (mapping)
      for (int k = 0; k < 9; ++k) rd->mapping[k / 3][k % 3] = mapping[k];
  }
  if (name && !(rd->name = gco_strdup(name))) {
    print_gco_error(GCO_NO_MEMORY, "create_espace");
    // The name is the only owned member and is null at this point, so freeing the record alone
    // leaks nothing.
    gco_free(rd);
    return nullptr;
  }
  return rd;
}

ESPACE* copy_espace(ESPACE** source) {
  if (check_gco_pointer(GCO_ESPACE, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_espace");
    return nullptr;
  }
  const ESPACE* s = *source;
  // The mapping goes as a pointer to its first element; the nine doubles lie row by row, the order
  // in which create_espace reads them back.
  ESPACE* copy = create_espace(ESPACE_MODE_VALUES, s->name, s->offset[0], s->offset[1],
                               s->offset[2], s->scale[0], s->scale[1], s->scale[2],
                               &s->mapping[0][0]);
  if (check_gco_pointer(GCO_ESPACE, &copy) != 0) print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_espace");
  return copy;
}

void free_espace(ESPACE** record) {
  if (check_gco_pointer(GCO_ESPACE, record) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_espace");
    return;
  }
  // The name has to go first, since it is reached through the record.
  gco_free((*record)->name);
  gco_free(*record);
  *record = nullptr;
}

int print_espace(const ESPACE* rd) {
  if (!rd) return 0;
  log_info("----------- GCO ESPACE OBJECT STRUCTURE -----------\n");
  log_info("<char *>\tespace->name\t\t= %s\n", shown(rd->name));
  log_info("<Vector>\tespace->offset\t\t= %g, %g, %g\n", rd->offset[0], rd->offset[1],
           rd->offset[2]);
  log_info("<Scale>\tespace->scale\t\t= %g, %g, %g\n", rd->scale[0], rd->scale[1], rd->scale[2]);
  for (int r = 0; r < 3; ++r)
    log_info("<Mat3x3>\tespace->mapping[%d]\t= %g, %g, %g\n", r, rd->mapping[r][0],
             rd->mapping[r][1], rd->mapping[r][2]);
  log_info("---------------------------------------------------\n");
  return 0;
}

// ---------------------------------------------------------------------------
// Visibility queries

int is_layer_visible(HEntity_definition* slots, int id, int layer) {
  // Only negative ids are rejected; the table comes without a length, so the caller must pass an
  // id inside it. An empty slot gives GCO_UNKNOWN and ends in the error branch.
  const ENTITY_HEADER* header = slots && id >= 0 ? slots[id].header : nullptr;
  const int type = header ? gco_dispatch_type(header->entity_type) : GCO_UNKNOWN;
  int count = 0;
  const uint16_t* mask = nullptr;
  if (type == GCO_VIEW) {
    // A slot of the right type but without an entity leaves count 0 and mask null, which ends as
    // visible rather than as an error.
    if (const VIEW* view = static_cast<const VIEW*>(slots[id].entity)) {
      count = view->layer_mask_count;
      mask = view->layer_mask;
    }
  } else if (type == GCO_DRAWING) {
    if (const DRAWING* drawing = static_cast<const DRAWING*>(slots[id].entity)) {
      count = drawing->layer_mask_count;
      mask = drawing->layer_mask;
    }
  } else {
    log_error("Error - wrong GCO type for layer visibility check\n");
    return -1;
  }
  // Visible is the default for whatever the mask does not cover. A negative count lands here for
  // every layer because no layer from 0 up is below it; with 256 bits, layer 255 is looked up and
  // layer 256 is simply shown.
  if (layer < 0 || layer >= count || !mask) return 1;
  return mask_bit(mask, layer);
}

// Scans the attribute items for erase masks and answers 0 when there are no attributes, the id is
// negative or no item qualifies.
int is_ent_erased_in_view(const ATTRIBUTES* view_attributes, int gco_id) {
  if (!view_attributes || !view_attributes->items || gco_id < 0) return 0;
  int erased = 0;
  for (int i = 0; i < view_attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = view_attributes->items[i];
    // A usable item has code 1 and two values: the bit count first, then the mask. Anything else
    // is passed over.
    if (item.code != 1 || item.nvalues < 2 || !item.values || !item.values[1].mask) continue;
    const int nbits = item.values[0].i;
    if (nbits < 0) continue;
    const int n = gco_id > nbits ? nbits : gco_id;
    const unsigned char byte = item.values[1].mask[n / 8];
    // A clear bit means erased, so the test is inverted. Id 10 is looked up in byte 1 with a shift
    // of 5. This mask is indexed by bytes, so the low and high byte choice of mask_bit is not
    // needed. The scan goes on after a hit, so the last usable item decides.
    erased = ((byte >> (7 - n % 8)) & 1) == 0 ? 1 : 0;
  }
  return erased;
}
