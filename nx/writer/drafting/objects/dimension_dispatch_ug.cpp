/*
 * Turns one DIMENSION2 into an NX object by trying creators from the dim2_creators table in order
 * until one leaves a tag. wr_dimension2_ug checks the slot, merges framed texts and tries a
 * crosshatch, then goes by realm: model entities through three_d_path, drawing entities through
 * drawing_path and then finish. The steps share one Dispatch, whose result, tag and last_missing
 * describe the latest attempt, so each fallback overwrites what the one before it left. The last
 * outcome is turned into the return code, and on the drawing path also into the run's error flag.
 */
#include "nx/writer/drafting/objects/dimension_dispatch_ug.h"

#include <cmath>
#include <cstring>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "nx/writer/drafting/look/dimension_probes_ug.h"
#include "nx/writer/drafting/look/frame_geometry_ug.h"
#include "nx/writer/drafting/objects/crosshatch_ug.h"
#include "nx/writer/drafting/objects/font_file_ug.h"
#include "nx/writer/drafting/views/view_visibility_ug.h"
#include "nx/writer/services/attributes.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

enum { dim_linear = 0, dim_radius = 1, dim_angular = 2, dim_arc_length = 3, dim_ordinate = 8, dim_text = 9,
       dim_gdt = 10 };
constexpr int text_value = 1;
constexpr int kNonAssociative = 25497;  // the "non_assoc" setting's value

// The match is exact and case-sensitive: "on" or "1" counts as off, just like an unset variable.
bool is_on(const char* name) {
  const char* v = os_getenv(name);
  return v && std::strcmp(v, "ON") == 0;
}
bool non_assoc_mode() { return run_settings.non_assoc != 0; }
bool qzd() { return nx_write.qzd; }

// True needs at least one sub-text and no null among them, so after it callers can use stxt[0] and
// run line_count without null checks.
bool frame_of_every_stxt(const Gco_char_block2* t) {
  if (!t || t->nstxt < 1 || !t->stxt) return false;
  for (int s = 0; s < t->nstxt; ++s)
    if (!t->stxt[s] || !t->stxt[s]->frame) return false;
  return true;
}

// The number of lines of a text: the changes of line number along its
// sub-texts, and one.
int line_count(const Gco_char_block2* t) {
  int n = 1;
  for (int s = 1; s < t->nstxt; ++s)
    if (t->stxt[s]->nline != t->stxt[s - 1]->nline) ++n;
  return n;
}

int characters_of(const Gco_dim2_stxt* s) { return s && s->string ? s->string->nchars : 0; }

enum class Special_font { none, kanji, chinese };

// One call of the dispatcher.
struct Dispatch {
  HEntity_definition* slots;
  int count;
  int index;
  DIMENSION2* dim;
  // Refers to the caller's tag, so what a creator stores here is what wr_dimension2_ug hands back.
  tag_t& tag;
  int drawing = -1;
  // Status of the latest creator, or of the colour, attribute or inspection step that ran after
  // it.
  int result = -1;
  // Filled by prepare_from_text or by an associative creator and owned here; it is freed in finish
  // on a drawing and in wr_dimension2_ug for the model.
  DIMENSION2* working = nullptr;
  int frame_adjust[3] = {0, 0, 0};
  bool label_called = false;
  bool has_colour = false;
  int colour_system = 0, colour = 0;  // of the COLOUR attribute
  // Stays -1 on paths that never count, so finish accepts an empty text only where drawing_path
  // has really counted 0.
  int non_empty = -1;  // sub-texts with characters: -1 not counted
  bool last_missing = false;  // the last creator asked for is not there yet
  int leaders = 0, frames = 0, dim_lines = 0, others = 0;

  Dispatch(HEntity_definition* s, int n, int i, tag_t& t)
      : slots(s), count(n), index(i), dim(static_cast<DIMENSION2*>(s[i].entity)), tag(t) {}

  // Both halves are needed, because a creator can report success and still leave no object.
  bool made() const { return result == 0 && tag != NULL_TAG; }

  // A missing entry fails like a creator that returned -1. A later entry that is filled clears
  // last_missing, so the flag speaks for the last attempt alone.
  int call(Dim2_creator creator) {
    last_missing = creator == nullptr;
    if (!creator) return result = -1;
    return result = creator(slots, count, index, drawing, tag);
  }
  int call(Dim2_assoc_creator creator) {
    last_missing = creator == nullptr;
    if (!creator) return result = -1;
    return result = creator(slots, count, index, drawing, tag, &working, frame_adjust);
  }

  void count_graphics() { count_dim2_graphics_ug(dim, &leaders, &frames, &dim_lines, &others); }

  // The status of the colour call replaces result, so made() afterwards judges the colouring
  // together with the creation.
  void apply_colour() {
    if (!has_colour) return;
    int nx_colour = 0;
    get_ug_colour(colour_system, colour, nx_colour);
    result = report_uf_error("UF_OBJ_set_color", UF_OBJ_set_color(tag, nx_colour));
  }

  // Applies in QZD mode with the variable set, and only to a dimension of exactly four frame
  // graphics. The counts are local so that the members drawing_path decides by are not disturbed.
  void inspection_rule() {
    if (!(qzd() && env_set("VXL_SET_INSPECTION_DIMS"))) return;
    int l = 0, f = 0, d = 0, o = 0;
    if (count_dim2_graphics_ug(dim, &l, &f, &d, &o) == 0 && f == 4)
      result = report_uf_error("UF_DRF_set_dim_inspection_type", UF_DRF_set_dim_inspection_type(tag, 1));
  }

  // With message false the info line is left out, as when the run itself asked for non-associative
  // dimensions.
  void non_associative(bool message) {
    if (message && !non_assoc_mode())
      log_info("<INFO> - <NON ASSOC> - Creating dimension as 'Assorted Parts Dimension'\n");
    if (call(dim2_creators.non_associative) == 0 && tag != NULL_TAG) apply_colour();
  }

  void prepare_working_copy() {
    if (!dim2_creators.prepare_from_text) return;
    if (dim2_creators.prepare_from_text(slots, count, index, &working) == 0 && working && nx_write_debug())
      print_dimension2(working);
  }

  // Tries the dimension on created points and falls back to the non-associative one. With prepare
  // the working copy is filled first, since the pt_assoc creator receives it through call.
  void point_associative(bool prepare) {
    if (prepare) prepare_working_copy();
    if (call(dim2_creators.pt_assoc) == 0 && tag != NULL_TAG) {
      result = set_pt_assoc_attribute(tag);
      inspection_rule();
      apply_colour();
      return;
    }
    log_warning("<DIM_INFO> - Warning - Unable to create UG Associative Dimension %d using created points as datums\n",
                index);
    log_warning("Dimension will be created as a non-associative UG dimension\n");
    non_associative(true);
  }

  void route_associativity();
  void drawing_path();
  int three_d_path();
  int finish();
  // The creator it needed is not there yet: counted with the kinds not
  // written, no failure.
  static int not_written() {
    ++nx_write.no_creator_counts[GCO_DIMENSION2];
    return 0;
  }
};

// Picks between the associative, point-associative and non-associative creators. For example, a
// value dimension with associative 'y' whose assoc creator returns -2 becomes non-associative when
// pt_assoc is off, but gets a point-associative attempt when it is on, unless
// VXL_NO_POINT_ASSOC_DIMS is in force.
void Dispatch::route_associativity() {
  const bool value_text = has_dim_value_text(dim) == 1;
  const bool no_point = qzd() && env_set("VXL_NO_POINT_ASSOC_DIMS");
  const bool pt_assoc = run_settings.pt_assoc != 0;
  if (non_assoc_mode()) {
    non_associative(false);
    return;
  }
  // A fake dimension gets in here only in QZD mode with VXL_IGNORE_FAKE; otherwise it goes on to
  // the tests further down, even with associative 'y'.
  if (dim->associative == 'y' && (value_text || (env_set("VXL_IGNORE_FAKE") && qzd()))) {
    // Kept in a local because the fallbacks below overwrite result. A 0 without a tag is no
    // success and goes on to the fallbacks too.
    const int code = call(dim2_creators.assoc);
    if (code == 0 && tag != NULL_TAG) {
      inspection_rule();
      apply_colour();
      return;
    }
    if (code == -99) {
      log_warning("<DIM_INFO> - Warning - dims with datum objects in different views are not exported\n");
      non_associative(true);
      return;
    }
    if ((code == -2 && !pt_assoc) || no_point) {
      non_associative(true);
      return;
    }
    if (nx_write_debug() && !run_settings.nx_writer.dim_diags) print_dimension2(dim);
    log_warning("<DIM_INFO> - Warning - Unable to create UG Associative Dimension %d using supplied datum(s) (%d %d)\n",
                index, code, pt_assoc ? 1 : 0);
    if (pt_assoc) log_debug("INFO : Attempting PT ASSOC dim create\n");
    point_associative(pt_assoc);
    return;
  }
  // Not associative, or a fake dimension.
  if (dim->nvals != 0 && (value_text || !no_point)) {
    // Taken even when pt_assoc is off; the flag then only decides whether a working copy is
    // prepared first. VXL_NO_POINT_ASSOC_DIMS closes this way to fake dimensions but not to those
    // with a value text.
    log_debug("INFO : attempting PT ASSOC dim create\n");
    point_associative(pt_assoc);
    return;
  }
  // Left for dimensions without values, or fake ones barred above: points are tried if the setting
  // allows it and there are no datums to associate with.
  if ((dim->associative == 'n' || dim->ndatum == 0) && pt_assoc) {
    log_debug("INFO : Attempting PT ASSOC dim create\n");
    point_associative(true);
    return;
  }
  non_associative(true);
}

// The fonts of the texts: Kanji, Chinese (the rest of that text not
// looked at) or plain; a later Kanji or Chinese mark replaces an earlier.
Special_font special_font(const DIMENSION2* dim, bool* plain) {
  Special_font special = Special_font::none;
  *plain = false;
  for (int t = 0; t < dim->ntext; ++t) {
    const Gco_char_block2* text = dim->text[t];
    for (int s = 0; text && s < text->nstxt; ++s) {
      const char* font = text->stxt[s] ? text->stxt[s]->params.font_name : "";
      if (std::strncmp(font, "KAN", 3) == 0) {
        special = Special_font::kanji;
      } else if (std::strncmp(font, "chinese", 7) == 0) {
        special = Special_font::chinese;
        // Leaves only the sub-text loop; the next text is still examined and may replace the mark.
        break;
      } else {
        *plain = true;
      }
    }
  }
  return special;
}

// Chooses by font first, then by graphics, then by dimension type. Each branch either returns with
// an object or hands over to a more general creator, ending in route_associativity.
void Dispatch::drawing_path() {
  bool plain = false;
  const Special_font special = special_font(dim, &plain);
  if (special != Special_font::none) {
    call(special == Special_font::kanji ? dim2_creators.kanji_note : dim2_creators.chinese_note);
    count_graphics();
    if (leaders + frames + dim_lines + others == 0) {
      // Without graphics the note is the whole output. Setting 0 leaves finish to decide by the
      // tag, so a note that was not made is still noticed there.
      result = 0;
      return;
    }
    // The note carries only the text, so the graphics still need a dimension of their own.
    route_associativity();
    return;
  }
  // Neither special nor plain means that no sub-text was found at all, so there is nothing to make
  // a note or label from.
  if (!plain) {
    route_associativity();
    return;
  }
  count_graphics();
  bool to_label_step = false;
  // Text alone has no further fallback: if the note fails, finish reports it.
  if (dim->ngraphics == 0 && dim->nsymbols == 0) {
    call(dim2_creators.note);
    return;
  }
  if (dim->dim_type == dim_text || dim->dim_type == dim_gdt) {
    if (leaders > 1 && dim2_creators.prepare_label_leaders) dim2_creators.prepare_label_leaders(slots, index);
    if (dim->nsymbols > 0 || leaders > 0 || frames > 0) {
      label_called = true;
      if (call(dim2_creators.label) == 0 && tag != NULL_TAG) return;
      // Also reached when the label creator returned 0 without a tag, which that creator may do.
      to_label_step = true;
    } else if (dim_lines == 0 && others == 0) {
      if (call(dim2_creators.note) == 0 && tag != NULL_TAG) return;
    }
  }
  if (to_label_step) {
    if (!non_assoc_mode()) log_info("<INFO> - <NON ASSOC> - Creating label as 'Assorted Parts Dimension'\n");
    // The framed label goes before the non-associative dimension, unless VXL_USE_FRAME_GRAPHICS is
    // set or there is no frame to write.
    if (frames > 0 && !env_set("VXL_USE_FRAME_GRAPHICS") && call(dim2_creators.label_with_frame) == 0 &&
        tag != NULL_TAG) {
      apply_colour();
      return;
    }
    // Called directly and not through non_associative, because the info line is already logged and
    // a failure must still lead on to route_associativity.
    if (call(dim2_creators.non_associative) == 0 && tag != NULL_TAG) {
      apply_colour();
      return;
    }
    route_associativity();
    return;
  }
  if (tag == NULL_TAG) {
    // Counted so that finish can tell a dimension without characters, which earns a warning and 0,
    // from a real failure.
    non_empty = 0;
    for (int t = 0; t < dim->ntext; ++t)
      for (int s = 0; dim->text[t] && s < dim->text[t]->nstxt; ++s) non_empty += characters_of(dim->text[t]->stxt[s]) > 0;
  }
  route_associativity();
}

// Asks for the work coordinate system first and sets it back after the creators have run, whatever
// their outcome, so that later entities start from the same one.
int Dispatch::three_d_path() {
  drawing = -1;
  tag_t wcs = NULL_TAG;
  report_uf_error("UF_CSYS_ask_wcs", UF_CSYS_ask_wcs(&wcs));
  // A text without graphics or symbols is a note, framed sub-texts too
  // (the note writes their frames, and a framed note reads back with its
  // frame on its sub-texts).
  // A Japanese or Chinese text is a note in its font, in the model as on
  // a drawing.
  if (dim->ngraphics == 0 && dim->nsymbols == 0) {
    bool plain = false;
    const Special_font special = special_font(dim, &plain);
    call(special == Special_font::kanji     ? dim2_creators.kanji_note
         : special == Special_font::chinese ? dim2_creators.chinese_note
                                            : dim2_creators.note);
    UF_CSYS_set_wcs(wcs);
    if (made()) return 0;
    if (last_missing) return not_written();
    log_error("Error Creating UG 3D note entity %d\n", index);
    if (dim->ntext == 0) log_error("Error - Only 3D text is supported and this dimension has no text\n");
    return -1;
  }
  log_debug("<INFO> - creating 3D dimension\n");
  if (dim->associative != 'n' && !non_assoc_mode() && is_3d_assoc_dim_type(slots, index) == 1) {
    if (call(dim2_creators.assoc_3d) != 0 || tag == NULL_TAG) {
      // Cleared so that a tag left by the failed attempt is not taken for the fallback's object.
      tag = NULL_TAG;
      if (call(dim2_creators.non_assoc_3d) == 0 && tag != NULL_TAG) {
        log_info("Error creating 3D associative dimension %d\n", index);
        log_info("Assorted parts dimension created successfully\n");
      }
    }
  } else {
    call(dim2_creators.non_assoc_3d);
  }
  // An object alone is not enough here: if the coordinate system cannot be set back, the entity
  // counts as failed.
  const int restored = UF_CSYS_set_wcs(wcs);
  if (restored == 0 && made()) return 0;
  if (restored == 0 && last_missing) return not_written();
  log_error("Error Creating UG 3D note entity %d\n", index);
  return -1;
}

// The order of the tests matters: an object made wins, then an empty text, then a missing creator,
// and only what is left raises the run's error flag.
int Dispatch::finish() {
  free_dimension2(&working);
  if (made()) {
    if (label_called && env_set("VX_REAPPLY_LABEL_PREFS")) reapply_label_preferences(tag);
    return 0;
  }
  if (non_empty == 0) {
    log_warning("Warning - Dimension %d is a text dim with no text\n", index);
    return 0;
  }
  if (last_missing && tag == NULL_TAG) return not_written();
  // The outcome decides the run's status: a creator that failed before a
  // later one made the object leaves it alone.
  log_error("Error - Creating UG Non-associative Dimension %d\n", index);
  run_error_flag = 1;
  return -1;
}

}  // namespace

int has_dim_value_text(const DIMENSION2* dim) {
  for (int t = 0; dim && t < dim->ntext; ++t)
    if (dim->text[t] && dim->text[t]->text_type == text_value) return 1;
  return 0;
}

int is_3d_assoc_dim_type(HEntity_definition* slots, int index) {
  const DIMENSION2* d = static_cast<const DIMENSION2*>(slots[index].entity);
  if (!d) return 0;
  switch (d->dim_type) {
    case dim_linear: return d->sub_type >= 0 && d->sub_type <= 5 ? 1 : 0;
    case dim_radius: return d->sub_type >= 0 && d->sub_type <= 14 ? 1 : 0;
    case dim_angular:
    case dim_arc_length:
    case dim_ordinate: return 1;
    default: return 0;
  }
}

// Compares each fully framed text with every later one and joins pairs whose origins lie close
// enough. Sub-texts are moved, not copied, so each must end up with exactly one owner.
int merge_dim2_frames(DIMENSION2* dim) {
  bool merged = false;
  for (int i = 0; i < dim->ntext; ++i) {
    if (!frame_of_every_stxt(dim->text[i])) continue;
    for (int l = i + 1; l < dim->ntext; ++l) {
      // Read again on each turn, because a merge may have put the other text at position i and
      // given it more lines.
      Gco_char_block2* a = dim->text[i];
      Gco_char_block2* b = dim->text[l];
      if (!frame_of_every_stxt(b)) continue;
      const int lines = line_count(a);
      const Gco_dim2_stxt_params& first = b->stxt[0]->params;
      // The horizontal limit is the width of b's first sub-text, the vertical one 2.5 heights for
      // each line of a. With height 4 and two lines in a, origins less than 20 apart vertically
      // qualify.
      if (!(std::fabs(a->origin.x - b->origin.x) < first.width &&
            std::fabs(a->origin.y - b->origin.y) < first.height * 2.5 * lines))
        continue;
      // The joined sub-text list first, so that running out of memory
      // leaves the record as it was.
      Gco_char_block2* upper = b->origin.y > a->origin.y ? b : a;
      Gco_char_block2* lower = upper == a ? b : a;
      const int n = upper->nstxt + lower->nstxt;
      auto* joined = static_cast<Gco_dim2_stxt**>(gco_malloc(sizeof(Gco_dim2_stxt*) * static_cast<std::size_t>(n)));
      if (!joined) {
        log_error("Error - out of memory merging frames %d and %d of a dimension\n", i, l);
        return -1;
      }
      log_info("Merge frame %d and %d for dim2\n", i, l);
      if (!merged) print_dimension2(dim);
      merged = true;
      const int upper_lines = line_count(upper);
      int highest = 0;
      for (int s = 0; s < upper->nstxt; ++s) {
        joined[s] = upper->stxt[s];
        if (joined[s]->nline > highest) highest = joined[s]->nline;
      }
      for (int s = 0; s < lower->nstxt; ++s) {
        Gco_dim2_stxt* moved = lower->stxt[s];
        moved->nline += upper_lines;
        if (moved->nline > highest) highest = moved->nline;
        joined[upper->nstxt + s] = moved;
      }
      // Position i holds the upper text, at the lower one's height.
      upper->origin.y = lower->origin.y;
      // Frees just the old pointer array; the sub-texts live on in joined.
      gco_free(upper->stxt);
      upper->stxt = joined;
      upper->nstxt = n;
      if (highest > upper->nlines) upper->nlines = highest;
      dim->text[i] = upper;
      gco_free(lower->stxt);
      // Emptied before the text is freed, so that free_dimension2_text cannot reach the sub-texts
      // that upper now owns.
      lower->stxt = nullptr;
      lower->nstxt = 0;
      free_dimension2_text(&lower);
      // Closes the gap at l. If the upper text stood there, this also removes its second entry,
      // and the cleared last place leaves no stale pointer behind.
      for (int k = l; k + 1 < dim->ntext; ++k) dim->text[k] = dim->text[k + 1];
      --dim->ntext;
      dim->text[dim->ntext] = nullptr;
      --l;  // the text now at l is the next one
    }
  }
  if (merged) print_dimension2(dim);
  return 0;
}

int set_pt_assoc_attribute(tag_t tag) {
  UF_ATTR_value_t value{};
  // The attribute carries no value; its presence on the object is the mark.
  value.type = UF_ATTR_null;
  const int status = UF_ATTR_assign(tag, "VX_PT_ASSOC", value);
  if (status != 0) report_uf_error("UF_ATTR_assign for pt_assoc ", status);
  else if (nx_write_debug()) log_debug("<ATTR> - pt_assoc attr successfully assigned\n");
  return status;
}


int wr_dimension2_ug(HEntity_definition* slots, int count, int index, tag_t& tag_out) {
  tag_out = NULL_TAG;
  // The range is tested first, since the slot is read right after it in the same condition.
  if (index < 0 || index >= count || gco_slot_type(&slots[index]) != GCO_DIMENSION2 || !slots[index].entity) {
    log_error("Error - Dimension %d does not have correct type\n", index);
    run_error_flag = 1;
    return -1;
  }
  if (is_on("VX_CREATE_ABC_FONT_FILE")) {
    // The font measuring mode in place of this entity; the run ends after
    // it, its printed table its product.
    nx_write.run_ended = true;
    return write_font_file(slots, count, index);
  }
  // Written to the run's settings and not to this Dispatch, so it is not confined to the present
  // entity.
  if (is_on("VX_UG_CREATE_NON_ASSOCIATIVE")) run_settings.non_assoc = kNonAssociative;
  Dispatch d(slots, count, index, tag_out);
  int first = 0, second = 0;
  d.has_colour = get_colour_attribute(slots, index, &first, &second) == 0;
  d.colour_system = first;
  d.colour = second;
  if (run_settings.nx_writer.dim_diags) print_dimension2(d.dim);
  // Must come before the creators and the graphics counts, which then see the joined texts.
  merge_dim2_frames(d.dim);
  // A cross hatching read from NX with its boundary curves is a crosshatch
  // again.
  if (create_pattern_crosshatch_ug(slots, count, index, &tag_out) == 0) return 0;
  // The crosshatch attempt was given the same tag, so anything it left is dropped before the
  // creators run.
  tag_out = NULL_TAG;
  if (slots[index].header->realm == 'm') {
    const int r = d.three_d_path();
    free_dimension2(&d.working);
    return r;
  }
  // Sets the drawing index the creators receive; no working copy exists yet, so returning here
  // leaves nothing to free.
  if (open_drawing_of_entity_ug(slots, count, index, d.drawing) != 0) return -1;
  d.drawing_path();
  return d.finish();
}

void set_qzd_dimension_colour(HEntity_definition* slots, int index, tag_t tag) {
  const DIMENSION2* d = static_cast<const DIMENSION2*>(slots[index].entity);
  if (!d || tag == NULL_TAG) return;
  int first = 0, second = 0;
  // Stays -1 without a colour attribute, and -1 at the end means the object keeps its colour.
  int gco_colour = -1;
  if (get_colour_attribute(slots, index, &first, &second) == 0) get_ug_colour(first, second, gco_colour);
  int type = 0, subtype = 0;
  int colour = -1;
  if (d->dim_type != dim_text) {
    if (report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(tag, &type, &subtype)) != 0) return;
    if (nx_write_debug()) log_debug("INFO : Dimension type %d, stype %d\n", type, subtype);
    if (type != UF_dimension_type) return;  // drafting entities keep the colour they were made with
    // Entry 0 is for assorted parts, 1 for associative and 2 for point-associative dimensions.
    // Assorted parts come first, so VX_RETAIN_DIM_COLOUR has no effect on them.
    if (subtype == UF_dim_assorted_parts_subtype) colour = nx_write.dim_colour_ids[0];
    else if (env_set("VX_RETAIN_DIM_COLOUR")) colour = gco_colour;
    else colour = is_pt_assoc_dim(tag) ? nx_write.dim_colour_ids[2] : nx_write.dim_colour_ids[1];
  } else {
    // Text dimensions are left alone unless this is set; then one made as assorted parts gets
    // entry 0 and others the colour of their attribute.
    if (!env_set("VX_SET_LABEL_ASSORTED_GREEN")) return;
    UF_OBJ_ask_type_and_subtype(tag, &type, &subtype);
    colour = type == UF_dimension_type && subtype == UF_dim_assorted_parts_subtype ? nx_write.dim_colour_ids[0]
                                                                                 : gco_colour;
  }
  if (colour != -1) report_uf_error("UF_OBJ_set_color", UF_OBJ_set_color(tag, colour));
}

// Failures of the three creation widths are only reported; the returned status comes from the
// preferences.
int set_dim_create_width(int width) {
  report_uf_error("UF_OBJ_set_create_width (UF_dimension_type)", UF_OBJ_set_cre_width(UF_dimension_type, -1, 0, width));
  report_uf_error("UF_OBJ_set_create_width (UF_dimension_type, horiz subtype)",
                  UF_OBJ_set_cre_width(UF_dimension_type, 1, 0, width));
  report_uf_error("UF_OBJ_set_create_width (UF_drafting_entity_type)",
                  UF_OBJ_set_cre_width(UF_drafting_entity_type, 7, 0, width));
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  // Read first because the set call takes the whole arrays: without this, every entry not changed
  // below would be written back as zero.
  int status = report_uf_error("UF_DRF_ask_preferences", UF_DRF_ask_preferences(mpi, mpr, radius, diameter));
  if (status != 0) return status;
  // The preference entries hold the width plus one, so width 0 is stored as 1 and width 2 as 3.
  for (int entry : {43, 46, 49, 52, 55, 58, 80, 83, 86, 89}) mpi[entry] = width + 1;
  status = report_uf_error("UF_DRF_set_preferences", UF_DRF_set_preferences(mpi, mpr, radius, diameter));
  if (nx_write_debug()) log_info("<INFO> - Dim2 width set to %d\n", width);
  return status;
}
