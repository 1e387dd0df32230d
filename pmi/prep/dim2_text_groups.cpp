// Rebuilding of framed texts into one text per frame group.
#include "pmi/prep/dim2_text_groups.h"

#include <cstring>
#include <vector>

#include "gco/records/dimension2.h"
#include "pmi/prep/dim2_check_state.h"
#include "runtime/core/progress.h"

namespace {

// Frame types 0 and 12 are plain frames (1) and type 20 is a composite frame (2). A sub-text with
// another frame type is grouped as if it had none.
int frame_kind(const Gco_dim2_stxt* s) {
  if (!s || !s->frame) return 0;
  if (s->frame->type == 0 || s->frame->type == 12) return 1;
  if (s->frame->type == 20) return 2;
  return 0;
}

// A run of neighbouring sub-texts of one kind; first and last are both inclusive, and lines is
// filled in once the run is complete.
struct Group {
  int first;
  int last;
  int kind;
  int lines;
};

// The extra gap above a group of this kind: s for a frame, h for a
// composite frame.
double kind_gap(int kind, double h, double s) { return kind == 1 ? s : kind == 2 ? h : 0.0; }

// Copies everything but the texts into records of its own, so the old dimension can be freed
// afterwards. On false the target is partly filled, and the caller frees it as a whole.
bool copy_record_parts(const DIMENSION2* from, DIMENSION2* to) {
  to->dim_type = from->dim_type;
  to->sub_type = from->sub_type;
  if (from->appearance && !(to->appearance = copy_dim2_appearance(from->appearance))) return false;
  to->dim_angle = from->dim_angle;
  to->proj_angle = from->proj_angle;
  to->associative = from->associative;
  for (int i = 0; from->graphics && i < from->ngraphics; ++i) {
    Gco_dim_graphics* g = copy_dim_graphics(from->graphics[i]);
    if (!g || append_item(&to->graphics, &to->ngraphics, g) < 0) {
      free_dim_graphics(&g);
      return false;
    }
  }
  for (int i = 0; from->term_symbols && i < from->nsymbols; ++i) {
    Gco_dim2_term_symbol* s = copy_dim2_term_symbol(from->term_symbols[i]);
    if (!s) return false;
    // Only an appended item belongs to the target; one that could not be appended must be released
    // here, its graphics list before the record itself.
    if (append_item(&to->term_symbols, &to->nsymbols, s) < 0) {
      gco_free(s->graphics);
      gco_free(s);
      return false;
    }
  }
  for (int i = 0; from->datum && i < from->ndatum; ++i) {
    if (!from->datum[i]) return false;
    Gco_dim_datum* d = static_cast<Gco_dim_datum*>(gco_malloc(sizeof(Gco_dim_datum)));
    if (!d) return false;
    *d = *from->datum[i];
    if (append_item(&to->datum, &to->ndatum, d) < 0) {
      gco_free(d);
      return false;
    }
  }
  return true;
}

}  // namespace

// Returns 1 when the slot holds a new record, else 0 with the old one in place. After a 1,
// pointers into the old dimension are dead and must be read again from the slot.
int rebuild_dim2_text_groups(HEntity_definition* slots, int gco_id) {
  if (!slots || gco_id < 0) return 0;
  DIMENSION2* old = static_cast<DIMENSION2*>(slots[gco_id].entity);
  if (!old || old->ntext != 1 || !old->text || !old->text[0]) return 0;
  const Gco_char_block2* text = old->text[0];
  if (text->nstxt <= 1 || text->nlines <= 1 || !text->stxt) return 0;
  for (int j = 0; j < text->nstxt; ++j)
    if (!text->stxt[j]) return 0;

  std::vector<int> kinds(text->nstxt);
  bool framed = false;
  bool unframed = false;
  for (int j = 0; j < text->nstxt; ++j) {
    kinds[j] = frame_kind(text->stxt[j]);
    (kinds[j] ? framed : unframed) = true;
  }
  // Texts that are framed throughout or not at all need no splitting.
  if (!framed || !unframed) return 0;

  std::vector<Group> groups;
  for (int j = 0; j < text->nstxt; ++j) {
    if (j == 0)
      log_debug("     : stxt 0, line_no = %d, has_frame = %d\n", text->stxt[j]->nline, kinds[j]);
    else
      log_debug("     : stxt %d, line_no = %d, has_frame = %d\n", j, text->stxt[j]->nline,
                kinds[j]);
    // A change of kind opens a new group, so kinds 0, 1, 1, 2 give the groups 0-0, 1-2 and 3-3.
    if (groups.empty() || groups.back().kind != kinds[j]) groups.push_back({j, j, kinds[j], 0});
    groups.back().last = j;
  }
  if (groups.size() == 1) return 0;
  for (Group& g : groups) g.lines = text->stxt[g.last]->nline - text->stxt[g.first]->nline + 1;
  log_debug("INFO : Creating %d text from %d stxt\n", static_cast<int>(groups.size()),
            text->nstxt);

  const Gco_dim2_stxt_params& p = text->stxt[0]->params;
  const double h = p.height;
  // s is the clear gap between two lines: height 4 with spacing 1.5 gives 2. A spacing of 1.0 or
  // less falls back to half the height.
  const double s = p.line_spacing > 1.0 ? (p.line_spacing - 1.0) * h : 0.5 * h;
  double total = text->nlines * h + (text->nlines - 1) * s;
  for (std::size_t m = 0; m + 1 < groups.size(); ++m) total += kind_gap(groups[m].kind, h, s);

  std::vector<double> offsets(groups.size(), 0.0);
  double used = 0.0;
  for (std::size_t m = 0; m + 1 < groups.size(); ++m) {
    const Group& g = groups[m];
    // Offsets are measured up from the old origin, where the last group stays at 0. With h = 4, s
    // = 2, a framed line above two plain ones: total = 3*4 + 2*2 + 2 = 18, and the first group
    // gets 18 - 0 - 4 - 2 = 12. The two lower lines fill 0 to 10, leaving a gap of 2.
    offsets[m] = total - used - (g.lines * h + (g.lines - 1) * s) - kind_gap(g.kind, h, s);
    log_debug("     : stext %d contains %d lines\n", static_cast<int>(m), g.lines);
    used = total - offsets[m];
  }

  DIMENSION2* made = create_dimension2(0);
  if (!made) return 0;
  bool ok = copy_record_parts(old, made);
  for (std::size_t m = 0; ok && m < groups.size(); ++m) {
    const Group& g = groups[m];
    log_debug("     : Text %d from stxt %d to %d\n", static_cast<int>(m), g.first, g.last);
    Gco_char_block2* t = create_dimension2_text(0);
    if (!t) {
      ok = false;
      break;
    }
    const int first_line = text->stxt[g.first]->nline;
    for (int j = g.first; ok && j <= g.last; ++j) {
      Gco_dim2_stxt* c = copy_dim2_stxt(text->stxt[j]);
      if (!c || append_item(&t->stxt, &t->nstxt, c) < 0) {
        free_dimension2_stxt(&c);
        ok = false;
        break;
      }
      c->nline = c->nline - first_line + 1;
    }
    t->nlines = g.lines;
    t->origin = text->origin;
    t->origin.y += offsets[m];
    t->params = text->params;
    std::memcpy(t->orient, text->orient, sizeof t->orient);
    t->orientation_relative_to = text->orientation_relative_to;
    t->text_orientation = text->text_orientation;
    t->text_to_dim_line_dist = text->text_to_dim_line_dist;
    // Also reached after a failed sub-text copy: t is not in the new record yet, so it is freed
    // separately from it.
    if (!ok || append_item(&made->text, &made->ntext, t) < 0) {
      free_dimension2_text(&t);
      ok = false;
    }
  }
  if (!ok) {
    free_dimension2(&made);
    return 0;
  }
  // The old record goes only after the new one is complete, because text points into it and any
  // failure before this must leave the slot usable.
  free_dimension2(&old);
  slots[gco_id].entity = made;
  return 1;
}
