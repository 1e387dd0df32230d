// Checks of single texts and sub-texts of a dimension.
#include "pmi/prep/dim2_text_checks.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "pmi/prep/dim2_chars.h"

namespace {

// A matrix with no element beyond 1e-6 counts as not given, so an all-zero orientation is the mark
// of a missing one.
bool is_set(const double m[3][3]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (std::fabs(m[r][c]) > 1e-6) return true;
  return false;
}

// An origin within 1e-5 of (0, 0) in both directions counts as not set; z plays no part. A text
// really placed at the zero point is therefore treated like one without an origin.
bool origin_set(double x, double y) { return std::fabs(x) >= 1e-5 || std::fabs(y) >= 1e-5; }

// Points on the border count as inside. The box has a meaning only while has_gdt_extents is set,
// which the caller tests first.
bool inside_box(const Dim2_check_state& st, double x, double y) {
  return x >= st.box_min.x && x <= st.box_max.x && y >= st.box_min.y && y <= st.box_max.y;
}

// The six justification characters of a text, or of its summary, by number.
char* justification_char(Gco_dim2_text_params& p, int k) {
  // The order of these six fields is shared with the tparam overload and with the word and default
  // tables below; a change in one place must be made in all four, or a repair writes the wrong
  // field.
  char* fields[6] = {&p.justification, &p.vjustification, &p.horiz_just,
                     &p.proportional,  &p.mirror,         &p.direction};
  return fields[k];
}
char* justification_char(tparam& p, int k) {
  char* fields[6] = {&p.justification, &p.vjustification, &p.horiz_just,
                     &p.proportional,  &p.mirror,         &p.direction};
  return fields[k];
}
constexpr const char* justification_words[6] = {"justification", "vjustification", "horiz_just",
                                                "proportional",  "mirror",         "direction"};
// Used for the first text only, which has no earlier text to borrow from. Index k matches
// justification_char, so a zero vjustification becomes 'b'.
constexpr char justification_defaults[6] = {'l', 'b', 'l', 'n', 'n', 'l'};

// Clears the flag together with the coordinates, so the sub-text no longer qualifies as an
// absolute candidate when the loop reaches it.
void make_relative(int gco_id, int t, int j, Gco_dim2_stxt* s, int* counter) {
  s->origin = {0.0, 0.0};
  s->origin_in_use = 0;
  report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d]->origin_in_use changed to REL",
                   gco_id, t, j);
}

// The absolute origins of text t (its first sub-text absolute).
void check_absolute_origins(int gco_id, DIMENSION2* dim, tparam* array, int t, int* counter) {
  const Dim2_check_state& st = dim2_check_state();
  Gco_char_block2* text = dim->text[t];
  bool text_has_origin = origin_set(text->origin.x, text->origin.y);
  // Reported but not repaired here: the loop below looks for an origin in the later sub-texts. The
  // inner loop only writes debug lines.
  if (!origin_set(text->stxt[0]->origin.x, text->stxt[0]->origin.y) && dim->ntext > 1) {
    report_dim2_fixf(counter, "GCO_ID=%d, ABS ORIGIN, dim2->text[%d]->stxt[%d]->origin not set?? ",
                     gco_id, t, 0);
    for (int j = 0; j < text->nstxt; ++j)
      if (!origin_set(text->stxt[j]->origin.x, text->stxt[j]->origin.y))
        log_debug("ERROR_XXX: (gco id=%d), dim2->text[%d], abs subtext origins not set\n", gco_id,
                  t);
  }
  bool has_candidate = false;
  Gco_xy candidate{};
  int relative_up_to = 0;  // sub-texts before this one are relative already
  for (int j = 0; j < text->nstxt; ++j) {
    Gco_dim2_stxt* s = text->stxt[j];
    if (s->origin_in_use == 1 && origin_set(s->origin.x, s->origin.y)) {
      // The first sub-text with an absolute origin decides. It supplies a missing text origin, or
      // replaces one outside the extents box if it lies inside itself. If both lie outside, the
      // text keeps its origin and the case is just reported.
      if (!has_candidate) {
        has_candidate = true;
        candidate = s->origin;
        if (!text_has_origin) {
          text->origin.x = candidate.x;
          text->origin.y = candidate.y;
          text_has_origin = true;
          report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->origin not set", gco_id, t);
        } else if (st.has_gdt_extents && !inside_box(st, text->origin.x, text->origin.y)) {
          if (inside_box(st, candidate.x, candidate.y)) {
            text->origin.x = candidate.x;
            text->origin.y = candidate.y;
            report_dim2_fixf(counter,
                             "GCO_ID=%d, dim2->text[%d]->origin outside dim extents box??",
                             gco_id, t);
          } else {
            report_dim2_fixf(counter,
                             "GCO_ID=%d, (ERROR) dim2->text[%d]->origin and stxt[%d]->origin "
                             "BOTH outside dim extents box??",
                             gco_id, t, j);
          }
        }
      } else {
        if (std::fabs(s->origin.x - candidate.x) <= 1e-4 &&
            std::fabs(s->origin.y - candidate.y) <= 1e-4)
          report_dim2_fixf(counter,
                           "GCO_ID=%d, ABS ORIGIN - no change, Overwrite of "
                           "dim2->text[%d]->stxt[%d]->origin and prev stxt",
                           gco_id, t, j);
        // Later candidates never move the text any more; the running minimum serves the comparison
        // above for the sub-texts that follow.
        candidate.x = std::fmin(candidate.x, s->origin.x);
        candidate.y = std::fmin(candidate.y, s->origin.y);
      }
    }
    // Without an origin on the text there is nothing the sub-texts could be relative to, so they
    // stay as they are and the search goes on.
    if (!text_has_origin) continue;
    // The text has its origin: what was visited (all of it from the first
    // sub-text on) becomes relative.
    const int last = j == 0 ? text->nstxt - 1 : j;
    // Example: neither the text nor stxt[0] has an origin and stxt[1] is at (5, 2). At j = 1 the
    // text becomes (5, 2), sub-texts 0 and 1 become relative, and each later one is converted on
    // its own visit. If the origin is known at j = 0, all are converted at once and the loop ends.
    // Sub-texts that are relative with a zero origin already are skipped, so they do not count as
    // repairs.
    for (int k = relative_up_to; k <= last; ++k)
      if (text->stxt[k]->origin_in_use != 0 || origin_set(text->stxt[k]->origin.x,
                                                          text->stxt[k]->origin.y))
        make_relative(gco_id, t, k, text->stxt[k], counter);
    relative_up_to = last + 1;
    if (j == 0) break;
  }
  // The summary was filled from the text before this call, so it has to follow an origin changed
  // above.
  array[t].origin[0] = text->origin.x;
  array[t].origin[1] = text->origin.y;
  array[t].origin[2] = text->origin.z;
}

}  // namespace

// Must run before check_dim2_text, which adds to the character counts rather than setting them.
// The justification characters start as blanks, not 0, because 0 is the value check_text_params
// treats as invalid.
int init_text_param(tparam* array, int index) {
  tparam& p = array[index];
  p = tparam{};
  p.is_stxt = 1;
  p.tol_show = ' ';
  p.justification = p.vjustification = p.horiz_just = ' ';
  p.proportional = p.mirror = p.direction = ' ';
  return 0;
}

int print_text_params(int gco_id, const tparam* array, int ntext) {
  log_debug("INFO : Text param for gco id %d\n", gco_id);
  if (ntext > 0) {
    log_debug(own_text, "     : Tolerance info\n");
    log_debug("     :             tol_val = '%d'\n", array[0].tol_val);
    log_debug("     :            tol_show = '%c'\n", array[0].tol_show);
    log_debug("     :            tol_type = %d\n", array[0].tol_type);
  }
  for (int t = 0; t < ntext; ++t) {
    const tparam& p = array[t];
    log_debug("     : Text[%d]\n", t);
    const std::pair<const char*, int> ints[] = {
        {"is_stxt", p.is_stxt},     {"err_stxt", p.err_stxt},
        {"stxt_frame", p.stxt_frame}, {"characteristic", p.characteristic},
        {"colour", p.colour},       {"tot_chars", p.tot_chars},
        {"tot_chars_actual", p.tot_chars_actual}, {"nl_char", p.nl_char}};
    for (const auto& [name, value] : ints) log_debug("     :%20s = %d\n", name, value);
    const std::pair<const char*, double> reals[] = {{"height", p.height},
                                                    {"width", p.width},
                                                    {"line_spacing", p.line_spacing},
                                                    {"inter_char_spacing", p.inter_char_spacing}};
    for (const auto& [name, value] : reals) log_debug("     :%20s = %f\n", name, value);
    log_debug("     :%20s = %d\n", "err_text", p.err_text);
    const std::pair<const char*, char> chars[] = {
        {"justification", p.justification}, {"vjustification", p.vjustification},
        {"horiz_just", p.horiz_just},       {"proportional", p.proportional},
        {"mirror", p.mirror},               {"direction", p.direction}};
    for (const auto& [name, value] : chars) log_debug("     :%20s = '%c'\n", name, value);
    log_debug("     :%20s = %f\n", "base_angle", p.base_angle);
    log_debug("     :%20s = %f, %f, %f\n", "origin", p.origin[0], p.origin[1], p.origin[2]);
    log_debug("     :%20s = %d\n", "text_frame", p.text_frame);
  }
  return 0;
}

// Each call overwrites the sizes, spacings and colour in the summary, so after the loop in
// check_dim2_text they are those of the last sub-text checked. The colour kept this way is what
// check_dim2_text_order compares with later.
int check_stxt_params(int gco_id, DIMENSION2* dim, tparam* array, int text, int stxt,
                      int* counter) {
  Gco_dim2_stxt* s = dim2_stxt(dim, text, stxt);
  if (!s) return 0;
  tparam& tp = array[text];
  Gco_dim2_stxt_params& p = s->params;
  // The summary is filled before the repairs, so each repair of a value further down has to write
  // both the sub-text and the summary.
  tp.height = p.height;
  tp.width = p.width;
  tp.line_spacing = p.line_spacing;
  // Values outside 1.0 to 1.7 are replaced without a GCO_ID message. Exactly 1.0 passes this test
  // and is caught by the reported check at the end: 0.8 becomes 1.3 here, 1.0 becomes 1.3 there.
  if (p.inter_char_spacing < 1.0 || p.inter_char_spacing > 1.7) set_silently(p.inter_char_spacing, 1.3);
  tp.inter_char_spacing = p.inter_char_spacing;
  tp.colour = p.colour;
  // The name may fill its array without a terminator, so its length is bounded by the array and
  // the message prints a terminated copy. Longer names are cut to 15 characters plus the
  // terminator.
  const std::size_t name_length = strnlen(p.font_name, sizeof p.font_name);
  if (name_length > 15) {
    const std::string name(p.font_name, name_length);
    report_dim2_fixf(counter,
                     "GCO_ID=%d, dim2->text[%d]->stxt[%d]->params.font_name(%s) - invalid "
                     "length (max=16)",
                     gco_id, text, stxt, name.c_str());
    p.font_name[15] = '\0';
  }
  if (s->frame) ++tp.stxt_frame;
  // A missing height or width is borrowed from the first earlier text
  // without errors.
  struct Size {
    // Pointers to members let one loop treat height and width alike in both the sub-text and the
    // summary.
    double Gco_dim2_stxt_params::*field;
    double tparam::*summary;
    const char* word;
  };
  const Size sizes[] = {{&Gco_dim2_stxt_params::height, &tparam::height, "height"},
                        {&Gco_dim2_stxt_params::width, &tparam::width, "width"}};
  for (const Size& size : sizes) {
    if (p.*size.field >= 1e-6) continue;
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d] - invalid %s (%f)", gco_id, text,
                     stxt, size.word, p.*size.field);
    // The error is counted first and taken back once an earlier text lends its value. Text 0 has
    // no lender, so its error stays and stops the loop in check_dim2_text after stxt[0].
    ++tp.err_stxt;
    for (int k = 0; k < text; ++k) {
      if (array[k].err_stxt != 0) continue;
      tp.*size.summary = array[k].*size.summary;
      p.*size.field = array[k].*size.summary;
      --tp.err_stxt;
      break;
    }
  }
  if (p.line_spacing <= 1.0) {
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d] - invalid line_spacing (%f)",
                     gco_id, text, stxt, p.line_spacing);
    // A fraction is taken as the part above one line, so 0.4 becomes 1.4; zero, negative values
    // and exactly 1.0 become 1.5.
    p.line_spacing = p.line_spacing > 0.0 && p.line_spacing < 1.0 ? p.line_spacing + 1.0 : 1.5;
    tp.line_spacing = p.line_spacing;
  }
  if (p.inter_char_spacing <= 1.0) {
    report_dim2_fixf(counter,
                     "GCO_ID=%d, dim2->text[%d]->stxt[%d] - invalid inter_char_spacing (%f)",
                     gco_id, text, stxt, p.inter_char_spacing);
    p.inter_char_spacing = 1.3;
    tp.inter_char_spacing = 1.3;
  }
  return 0;
}

// Texts have to be checked in ascending order: later ones borrow characters from earlier summaries
// and take the base angle of text 0, including one derived here from the dimension line.
int check_text_params(int gco_id, DIMENSION2* dim, tparam* array, int text, int* counter) {
  if (!dim || !dim->text || text < 0 || text >= dim->ntext || !dim->text[text]) return 0;
  Gco_char_block2* t = dim->text[text];
  tparam& tp = array[text];
  for (int k = 0; k < 6; ++k) *justification_char(tp, k) = *justification_char(t->params, k);
  tp.base_angle = t->params.base_angle;
  // A frame without graphics, of type -1, on a text without a characteristic does not count as a
  // frame. The characteristic must be in the summary by now; check_dim2_text sets it from stxt[0]
  // beforehand.
  if (t->frame && !(t->frame->ngraphics <= 0 && t->frame->type == -1 && tp.characteristic == 0))
    tp.text_frame = 1;

  for (int k = 0; k < 6; ++k) {
    char& c = *justification_char(t->params, k);
    if (c != 0) continue;
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d] - invalid %s (%d, '%c')", gco_id, text,
                     justification_words[k], c, c);
    if (text == 0) {
      c = justification_defaults[k];
    } else {
      // Same scheme as for the sizes: the error is raised, then withdrawn when an earlier text
      // without errors supplies the character. Text 0 takes defaults and never raises err_text
      // here, so it can serve as lender.
      ++tp.err_text;
      for (int e = 0; e < text; ++e) {
        if (array[e].err_text != 0) continue;
        c = *justification_char(array[e], k);
        --tp.err_text;
        break;
      }
    }
    *justification_char(tp, k) = c;
  }

  // Later texts end here with the angle of text 0; what follows concerns the first text alone.
  if (text > 0) {
    if (std::fabs(t->params.base_angle - array[0].base_angle) > 1e-6) {
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d] - base_angle (%f) differs from text[0] (%f)",
                       gco_id, text, t->params.base_angle, array[0].base_angle);
      t->params.base_angle = array[0].base_angle;
      tp.base_angle = array[0].base_angle;
    }
    return 0;
  }
  if (dim->dim_type == 14 && t->nstxt == 7 && std::fabs(t->params.base_angle) > 1e-6)
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d] - Roughness dim2_type base_angle (%f) != 0.0 ??",
                     gco_id, text, t->params.base_angle);

  const bool measured = (dim->dim_type >= 0 && dim->dim_type <= 3) || dim->dim_type == 8;
  if (!measured || (t->text_orientation != 1 && t->text_orientation != 2)) return 0;
  if (t->orientation_relative_to != 3) {
    report_dim2_fixf(counter,
                     "GCO_ID=%d, dim2->text[%d] - Orientation_relative_to = %d, resetting to dim_line",
                     gco_id, text, t->orientation_relative_to);
    t->orientation_relative_to = 3;
  }
  const Dim2_check_state& st = dim2_check_state();
  // An angle is derived only where none is given and neither a rotation nor extents are recorded
  // in the check state; a non-zero angle is kept.
  if (std::fabs(t->params.base_angle) >= 1e-5 || st.rotated || st.has_gdt_extents) return 0;
  double angle = t->params.base_angle;
  bool found = false;
  for (int i = 0; dim->graphics && i < dim->ngraphics; ++i) {
    const Gco_dim_graphics* g = dim->graphics[i];
    // Dimension lines (type 0) and leaders (type 2) of sub_type 0 are considered. The loop does
    // not stop at a hit, so the last matching item decides the angle.
    if (!g || g->sub_type != 0 || (g->type != 0 && g->type != 2)) continue;
    const double dx = g->dim_graphics.dim_line.end.x - g->dim_graphics.dim_line.start.x;
    const double dy = g->dim_graphics.dim_line.end.y - g->dim_graphics.dim_line.start.y;
    // atan of the slope ignores the drawing direction: a line from (10, 10) to (0, 0) gives 0.785
    // just like its reverse, so the text is not turned upside down. Vertical lines are split off
    // because dx would be a zero divisor; a leader of no length leaves the angle as it was.
    if (std::fabs(dx) >= 1e-5)
      angle = std::atan(dy / dx);
    else if (g->type == 0 || std::fabs(dy) > 1e-5)
      angle = 1.5708;
    found = true;
    report_dim2_fixf(counter,
                     g->type == 0 ? "GCO_ID=%d, dim2->text[%d], dim line (graphics %d) is at angle %f"
                                  : "GCO_ID=%d, dim2->text[%d], dim leader (graphics %d) is at angle %f",
                     gco_id, text, i, angle);
  }
  if (!found) return 0;
  // Orientation 2 is a quarter turn from the line: for a horizontal line the text gets 1.5708
  // instead of 0.
  if (t->text_orientation == 2) angle += 1.5708;
  t->params.base_angle = angle;
  tp.base_angle = angle;
  return 0;
}

void check_dim2_text(int gco_id, DIMENSION2* dim, tparam* array, int text, int* counter) {
  Gco_char_block2* t = dim->text[text];
  tparam& tp = array[text];
  if (t->nstxt > 0 && t->stxt) {
    tp.is_stxt = 1;
    for (int j = 0; j < t->nstxt; ++j) {
      // Errors left on stxt[0] end the loop, so neither the counts nor the summary include the
      // later sub-texts in that case.
      if (j == 1 && tp.err_stxt != 0) {
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[0]->param errors - check stxt[1...]",
                         gco_id, text);
        break;
      }
      tp.tot_chars += stxt_nchars(t->stxt[j]);
      tp.tot_chars_actual += count_stxt_chars(gco_id, dim, text, j);
      // Taken from the first sub-text and needed before check_text_params, whose frame test reads
      // it.
      if (j == 0) tp.characteristic = stxt_gdt_characteristic(gco_id, dim, text, 0);
      check_stxt_params(gco_id, dim, array, text, j, counter);
    }
  } else {
    tp.is_stxt = 0;
    tp.err_stxt = 1;
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->nstxt = 0", gco_id, text);
  }
  // err_stxt steers the loop above; it is cleared before the text-level checks, which keep their
  // own count in err_text.
  tp.err_stxt = 0;
  check_text_params(gco_id, dim, array, text, counter);
}

// Expects every text, and every sub-text of a present list, to exist, as the pointers are not
// tested.
void check_dim2_line_counts(int gco_id, DIMENSION2* dim, int* counter) {
  for (int t = 0; t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    if (text->nlines == 0) {
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->nlines = 0, changed to 1", gco_id, t);
      text->nlines = 1;
    }
    for (int j = 0; text->stxt && j < text->nstxt; ++j) {
      Gco_dim2_stxt* s = text->stxt[j];
      if (s->nline == 0) {
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d]->nline = 0, changed to 1",
                         gco_id, t, j);
        s->nline = 1;
      }
      if (s->nline > text->nlines) {
        report_dim2_fixf(counter,
                         "GCO_ID=%d, dim2->text[%d]->stxt[%d]->nline (%d) inconsistent with nlines (%d)",
                         gco_id, t, j, s->nline, text->nlines);
        text->nlines = s->nline;
      }
    }
  }
}

// Runs after check_dim2_text has filled the summaries, because it reads their characteristic and
// colour. The steps depend on their order: sorting settles which sub-text is first, numbering
// settles the lines, and the line count and origins build on both.
void check_dim2_text_order(int gco_id, DIMENSION2* dim, tparam* array, int* counter) {
  Dim2_check_state& st = dim2_check_state();
  int reference = -1;
  for (int t = 0; t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    if (text->nstxt < 1 || !text->stxt) continue;
    const int n = text->nstxt;

    // 1. Orientation.
    if (is_set(text->orient)) {
      if (reference < 0 && t > 0) {
        // No earlier text had an orientation, so all of them receive this one, and text 0 can then
        // serve as the reference.
        for (int e = 0; e < t; ++e) std::memcpy(dim->text[e]->orient, text->orient, sizeof text->orient);
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[0]->orient not set", gco_id);
        reference = 0;
      } else if (reference < 0) {
        reference = t;
      }
    } else {
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->orient not set", gco_id, t);
      // Without a reference yet the text is just reported; the first oriented text after it fills
      // it in. If no text has an orientation, the matrices stay zero.
      if (reference >= 0)
        std::memcpy(text->orient, dim->text[reference]->orient, sizeof text->orient);
    }

    // 2. Sub-text order by line.
    if (array[t].characteristic == 0) {
      for (long long guard = 0; guard < static_cast<long long>(n) * n + 1; ++guard) {
        int j = 1;
        while (j < n && text->stxt[j]->nline >= text->stxt[0]->nline) ++j;
        if (j >= n) break;
        report_dim2_fixf(counter,
                         "GCO_ID=%d, dim2->text[%d]->stxt[%d]->nline < prev stxt (should be in "
                         "ascending order)",
                         gco_id, t, j);
        std::swap(text->stxt[j], text->stxt[j - 1]);
      }
    }

    // 3. Consecutive lines.
    bool zero_found = false;
    int previous = 0;
    for (int j = 0; j < n; ++j) {
      Gco_dim2_stxt* s = text->stxt[j];
      if (zero_found) ++s->nline;
      if (s->nline == 0) {
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d]->nline = 0, setting to 1",
                         gco_id, t, j);
        s->nline = 1;
        zero_found = true;
      }
      if (j > 0) {
        const int step = s->nline - previous;
        if (step != 0 && step != 1) {
          report_dim2_fixf(counter,
                           "GCO_ID=%d, dim2->text[%d]->stxt[%d]->nline not consecutive with prev stxt[%d]",
                           gco_id, t, j, j - 1);
          // A gap is closed against the already corrected predecessor, so 1, 4, 5 becomes 1, 2, 3.
          // A step backwards is reported and keeps its number here.
          if (step > 1) s->nline = previous + 1;
        }
      }
      previous = s->nline;
    }

    // 4. Line numbers, origins and colours against the first sub-text.
    Gco_dim2_stxt* first = text->stxt[0];
    if (t > 0) {
      const int colour = array[0].colour;
      if (first->params.colour != colour) {
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d]->colour change from text[0]??",
                         gco_id, t, 0);
        first->params.colour = colour;
      }
      if (first->nline == 0) {
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d]->nline = 0", gco_id, t, 0);
        first->nline = 1;
      }
    }
    for (int j = 1; j < n; ++j) {
      Gco_dim2_stxt* s = text->stxt[j];
      if (s->nline == 0) {
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d]->nline = 0", gco_id, t, j);
        s->nline = 1;
      }
      // Keeps every line at or after that of the first sub-text, so the span computed below does
      // not start too late.
      if (s->nline < first->nline) {
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d]->nline < previous", gco_id, t, j);
        s->nline = first->nline;
      }
      if (s->origin_in_use != first->origin_in_use)
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d]->origin_in_use change", gco_id,
                         t, j);
      if (s->params.colour != array[t].colour) {
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d]->colour change from prev??",
                         gco_id, t, j);
        s->params.colour = array[t].colour;
      }
    }

    // 5. Line count.
    if (n == 1) {
      if (text->nlines < first->nline)
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[0]->nline inconsistent with nlines",
                         gco_id, t);
    } else {
      const int lines = text->stxt[n - 1]->nline - first->nline + 1;
      if (text->nlines != lines) {
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[]->nline inconsistent with nlines",
                         gco_id, t);
        text->nlines = lines;
      }
    }

    // 6, 7. Origins.
    array[t].origin[0] = text->origin.x;
    array[t].origin[1] = text->origin.y;
    array[t].origin[2] = text->origin.z;
    // The first sub-text decides for the whole text. The summary origin set above stands unless
    // this call replaces it.
    if (first->origin_in_use == 1) check_absolute_origins(gco_id, dim, array, t, counter);

    // 8. Characters.
    for (int j = 0; j < n; ++j) {
      Gco_dim2_stxt* s = text->stxt[j];
      // Texts in the UTF-8 font are passed over: their codes are neither shifted nor counted as
      // breaks, and split_stxt_at_newlines skips them too.
      if (s->params.font_id == UTF8_FONT_ID) continue;
      int* chars = stxt_chars(s);
      for (int c = 0; c < stxt_nchars(s); ++c) {
        // A negative code is a byte above 127 read as signed: -28 becomes 228. The shift comes
        // first so that the break test sees the corrected code.
        if (chars[c] < 0) {
          report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d]->string->gco_chars[%d] < 0",
                           gco_id, t, j, c);
          chars[c] += 256;
        }
        if (chars[c] == 10 || chars[c] == 13) {
          // Counted per text and over all texts; each 10 and each 13 counts, so a pair of them
          // counts twice.
          ++array[t].nl_char;
          ++st.line_breaks;
        }
      }
    }
  }
}

int split_stxt_at_newlines(int /*gco_id*/, DIMENSION2* dim, tparam* /*array*/, int text) {
  if (!dim || text < 0 || text >= dim->ntext) return 0;
  Gco_char_block2* t = dim->text[text];
  for (int j = 0; t->stxt && j < t->nstxt; ++j) {
    Gco_dim2_stxt* s = t->stxt[j];
    if (s->params.font_id == UTF8_FONT_ID) continue;
    const int n = stxt_nchars(s);
    const int* chars = stxt_chars(s);
    int k = 0;
    while (k < n && chars[k] != 10 && chars[k] != 13) ++k;
    if (k >= n) continue;
    // The copy carries over the parameters of the sub-text, so the remainder differs from it in
    // characters and line number.
    Gco_dim2_stxt* next = copy_dim2_stxt(s);
    if (!next) return 0;
    const int blank = ' ';
    const bool last = k == n - 1;
    // The remainder is set while s still has its full string, since chars points into it. Until
    // append_item succeeds the list does not hold the new sub-text, so it is freed here on
    // failure.
    if (set_stxt_chars(next, last ? &blank : chars + k + 1, last ? 1 : n - k - 1) != 0 ||
        append_item(&t->stxt, &t->nstxt, next) < 0) {
      free_dimension2_stxt(&next);
      return 0;
    }
    // The new sub-text goes right after j; the later ones move up a line.
    for (int m = t->nstxt - 1; m > j + 1; --m) {
      t->stxt[m] = t->stxt[m - 1];
      ++t->stxt[m]->nline;
    }
    t->stxt[j + 1] = next;
    next->nline = s->nline + 1;
    ++t->nlines;
    // set_stxt_chars copies before it frees: the characters before the
    // break are still there.
    if (set_stxt_chars(s, k == 0 ? &blank : s->string->gco_chars, k == 0 ? 1 : k) != 0) return 0;
    // Such a split is counted in the check state, as it writes no GCO_ID message.
    ++dim2_check_state().silent;
  }
  return 0;
}
