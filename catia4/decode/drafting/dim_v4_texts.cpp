/*
 * Turns the texts of a version 4 annotation into sub-texts of text items on its DIMENSION2 record.
 * For each text the main loop reads the values, maps the text kind to item types, finds or creates
 * the matching items, fills one sub-text and looks its characters up in the annotation's lines to
 * choose between the primary and the dual item. Items are found again on the record by type, so
 * texts that map to one type share an item. A new item or sub-text belongs to the loop until it is
 * appended, and is freed where it is not.
 */
#include "catia4/decode/drafting/dim_v4_texts.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/drafting/annotation_parameters.h"
#include "catia4/decode/drafting/dim_v4_frames.h"
#include "catia4/decode/drafting/dim_v4_requests.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/annotation_texts.h"
#include "catia4/decode/drafting/texts.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/annotation_util.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// On failure this returns false and leaves `value` as the caller set it, so a caller can preset a
// default or ignore the result.
bool int_parameter(int model, int part, const char* key, const char* description, int& value) {
  Annotation_values p;
  if (util_dim_yrepn(model, part, key, ANN_PARAM_INT, 1, description, p) != 0) return false;
  value = p.integer(0);
  return true;
}

// The argument is unsigned because std::isprint is undefined for negative values other than EOF,
// which bytes above 127 become where char is signed.
char printable(unsigned char c) { return std::isprint(c) ? static_cast<char>(c) : ' '; }

void debug_characters(const std::string& chars) {
  for (size_t k = 0; k < chars.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(chars[k]);
    log_debug("Debug: character %i - %c %i\n", static_cast<int>(k), printable(c), static_cast<int>(c));
  }
}

std::string printable_text(const std::string& chars) {
  std::string s;
  for (char c : chars) s += printable(static_cast<unsigned char>(c));
  return s;
}

// The record's item of a text type, or null.
Gco_char_block2* item_of(DIMENSION2* d, int text_type) {
  for (int k = 0; k < d->ntext; ++k)
    if (d->text && d->text[k] && d->text[k]->text_type == text_type) return d->text[k];
  return nullptr;
}

// Both settings start at 1 and change only for a listed value, so a failed read or an unlisted
// value keeps 1; the latter is logged as unknown. new_item calls this for primary items only.
void orientation_reference(int model, int part, Gco_char_block2* t) {
  int v = 0;
  const char* name = "unknown";
  t->orientation_relative_to = 1;
  if (int_parameter(model, part, "SRFDI6  ", "dimension text directional reference", v)) {
    switch (v) {
      case 1: t->orientation_relative_to = 2, name = "screen"; break;
      case 3: t->orientation_relative_to = 3, name = "dim line"; break;
      case 4: t->orientation_relative_to = 1, name = "view"; break;
      default: break;
    }
    if (debug_at(10)) log_debug("Debug: dimension text direction reference wrt %s\n", name);
  }
  name = "unknown";
  t->text_orientation = 1;
  if (int_parameter(model, part, "SMODO6  ", "dimension text orientation mode", v)) {
    switch (v) {
      // Five modes fold into three codes: parallel and horizontal give 1, perpendicular and
      // vertical 2, angle 3. Within a pair only the log tells the modes apart.
      case 1: t->text_orientation = 1, name = "parallel"; break;
      case 2: t->text_orientation = 2, name = "perpendicular"; break;
      case 3: t->text_orientation = 1, name = "horizontal"; break;
      case 4: t->text_orientation = 2, name = "vertical"; break;
      case 5: t->text_orientation = 3, name = "angle"; break;
      default: break;
    }
    if (debug_at(10)) log_debug("Debug: dimension text orientation reference wrt %s\n", name);
  }
}

// A new item of the text type, with its parameters; null when it cannot
// be made.
Gco_char_block2* new_item(int model, int part, int text_type, const V4_text& text, bool primary) {
  // The parameters come from the text that first needs the item; later texts of the same type add
  // sub-texts but leave them alone. The codes returned in j and v are dropped, as the item already
  // holds them.
  Gco_char_block2* t = create_dimension2_text(0);
  if (t == nullptr) return nullptr;
  t->text_type = text_type;
  char j = 0, v = 0;
  dr_cat_dim_text_params_v4(model, part, t, text, j, v);
  if (primary) orientation_reference(model, part, t);
  return t;
}

// Fills a sub-text the caller has allocated. Trouble with the characters is only warned about, so
// font, place and sizes are set even then.
void fill_subtext(int model, int part, Gco_dim2_stxt* s, V4_text& text, int colour) {
  const int n = static_cast<int>(text.chars.size());
  if (debug_at(10)) {
    log_debug("Debug: text string has %d chars\n", n);
    log_debug("Debug: text string is: %s\n", printable_text(text.chars).c_str());
    debug_characters(text.chars);
  }
  std::string font = text.font;
  while (!font.empty() && font.back() == ' ') font.pop_back();
  if (s->string == nullptr) {
    log_warning("Warning: string structure not allocated\n");
  } else {
    int divisor = 1;
    bool made = true;
    // Model characters go through piece_string; the others are mapped into an array allocated
    // here, one int per character. With no characters the second path allocates nothing, and that
    // does not count as a failure.
    if (text.model_chars) {
      made = piece_string(text.chars, font.c_str(), divisor, s->string);
    } else if (n > 0) {
      // Characters the decoders wrote: mapped as they are.
      s->string->gco_chars = static_cast<int*>(gco_calloc(static_cast<std::size_t>(n), sizeof(int)));
      made = s->string->gco_chars != nullptr;
      if (made) {
        map_font_chars(FONT_MAP_CATIA_CHARSET, text.chars.data(), n, -1, font.c_str(), s->string->gco_chars);
        s->string->nchars = n;
      }
    }
    if (!made) log_warning("Warning: allocating char structre\n");
  }
  s->params.font_id = -1;
  gco_annotation::set_fixed_text(s->params.font_name, sizeof s->params.font_name, font.c_str());
  if (debug_at(10)) log_debug("Debug: font name is %s\n", s->params.font_name);

  s->origin_in_use = 1;
  // Writing modes other than 1 and 2 keep the origin (0, 0).
  s->origin = Gco_xy{0, 0};
  if (text.writing_mode == 1) {
    s->origin = Gco_xy{text.linear_point[0], text.linear_point[1]};
    if (debug_at(10)) log_debug("Debug: writing is linear\n");
  } else if (text.writing_mode == 2) {
    s->origin = Gco_xy{text.circular_point[0], text.circular_point[1]};
    if (debug_at(10)) log_debug("Debug: writing is circular\n");
  }
  // An empty text, or one whose characters take no width, has width and
  // spacing 0.
  const double pitch = n > 0 ? text.length / n : 0.0;
  // The pitch is each character's share of the whole length. The gap, given as a fraction of the
  // height, is taken off to leave the character width: length 20, 10 characters, height 2.5 and
  // spacing 0.2 give pitch 2 and width 2 - 0.5 = 1.5.
  const double width = n > 0 ? pitch - text.spacing * text.height : 0.0;
  s->params.width = width;
  s->params.height = text.height;
  s->params.slant = text.slant;
  // Stored as the ratio of pitch to width, 2 / 1.5 = 1.33 in that example, so 1 means no gap. The
  // test avoids a division by a zero width.
  s->params.inter_char_spacing = width != 0 ? pitch / width : 0.0;
  s->params.colour = colour;
  s->params.text_density = 0;
  s->params.text_width = text.thickness;
  Annotation_values p;
  // The 1.2 stays unless the parameter can be read and is larger than 1e-5 in size.
  s->params.line_spacing = 1.2;
  if (util_dim_yrepn(model, part, "UPACLN  ", ANN_PARAM_DOUBLE, 1, "interline spacing", p) == 0 &&
      std::fabs(p.real(0)) > 1e-5)
    s->params.line_spacing = p.real(0);
  if (debug_at(10)) {
    log_debug("Debug: text positioning point %f %f\n", s->origin.x, s->origin.y);
    log_debug("Debug: text length %f height %f slant %f character spacing %f angle %f\n", text.length, text.height,
              text.slant, text.spacing, text.angle);
    log_debug("Debug: interline spacing %f\n", s->params.line_spacing);
    log_debug("Debug: font spacing %d mirroring %d %d direction %d\n", text.properties[0], text.properties[1],
              text.properties[2], text.properties[3]);
    log_debug("Debug: thickness %f colour code %d texture code %d\n", text.thickness, text.colour, text.texture);
  }
}

// Entry `sub_type` of the chamfer's measure table, 1 when missing.
int chamfer_value(int model, int part, const DIMENSION2* d) {
  if (d->dim_type != 6) return 1;
  Annotation_values p;
  if (util_dim_yrepn(model, part, "SMESRE  ", ANN_PARAM_INT, 8, "chanfer type", p) != 0) return 1;
  // The table is requested with 8 entries, so a sub type outside 0 to 7 falls back to 1 instead of
  // indexing past it.
  return d->sub_type >= 0 && d->sub_type < 8 ? p.integer(d->sub_type) : 1;
}

}  // namespace

// For kinds 6 to 11 the dual type is the primary type plus 10; kind 6 gives 11 and 21. Kind 17
// sets dual to 0 and not -1, and the item loop depends on the difference: 0 or more starts the
// line lookup, but only a value above 0 makes a dual item.
void v4_text_types(int kind, int& primary, int& dual) {
  dual = -1;
  switch (kind) {
    case 1: primary = 1; break;
    case 2: case 4: primary = 2; break;
    case 3: case 5: primary = 3; break;
    case 6: primary = 11, dual = 21; break;
    case 7: primary = 6, dual = 16; break;
    case 8: primary = 7, dual = 17; break;
    case 9: primary = 9, dual = 19; break;
    case 10: primary = 10, dual = 20; break;
    case 11: primary = 8, dual = 18; break;
    case 15: primary = 4; break;
    case 16: primary = 5; break;
    case 17: primary = 0, dual = 0; break;
    default: primary = -1; break;
  }
}

// A type without a group makes read_text_lines_v4 give up at once. Kind 7, for instance, maps to
// types 6 and 16, which have none, so its texts stay with the primary item.
int v4_text_group(int text_type) {
  switch (text_type) {
    case 0: return 0;
    case 4: return 1;
    case 5: return 2;
    case 8: return 3;
    case 9: return 4;
    case 10: return 5;
    case 26: return 6;
    case 15: return 7;
    case 18: return 8;
    case 19: return 9;
    case 20: return 10;
    case 11: return 11;
    case 21: return 12;
    default: return -1;
  }
}

int read_annotation_text_info(int model, int part, int i, V4_text& text) {
  (void)model;
  int type = 0, subtype = 0;
  if (annotation_kind(annotation_address(part), type, subtype) != 0) return ANN_REQUEST_FAILED;
  // Types 1 to 6 are read as dimension texts, 9 and 15 as text annotations. Only the first branch
  // folds the kind: 206 becomes 106 and then 6, while 100 stays 100.
  if (type >= 1 && type <= 6) {
    if (read_dim_text_v4(part, i, text) != 0) return ANN_REQUEST_FAILED;
    while (text.kind > 100) text.kind -= 100;
  } else if (type == 9 || type == 15) {
    if (read_text_annotation_text_v4(part, i, text) != 0) return ANN_REQUEST_FAILED;
  } else {
    return 1995;
  }
  const size_t n = text.chars.size();
  // Both of the last two characters must be blank: a single trailing blank stays, and of a longer
  // run only two are cut.
  if (text.font.find("KAN") != std::string::npos && n >= 2 && text.chars[n - 1] == ' ' && text.chars[n - 2] == ' ')
    text.chars.resize(n - 2);
  return 0;
}

void dr_cat_dim_text_params_v4(int model, int part, Gco_char_block2* t, const V4_text& text, char& justification,
                               char& vjustification) {
  Gco_dim2_text_params& p = t->params;
  p.justification = 'c';
  p.vjustification = 'm';
  // Centre and middle are the defaults; the part's own value is asked for only when the validate
  // setting is on.
  if (run_settings.validate) {
    int v = 0;
    if (int_parameter(model, part, "SPTACT  ", "justification", v)) {
      if (v >= 1 && v <= 9) {
        // Codes 1 to 9 fill a three by three grid: 1 to 3 left, 4 to 6 centre, 7 to 9 right, each
        // in the order top, middle, bottom. Code 8 gives 'r', and (8 - 1) % 3 = 1 gives 'm'.
        p.justification = v <= 3 ? 'l' : v <= 6 ? 'c' : 'r';
        p.vjustification = (v - 1) % 3 == 0 ? 't' : (v - 1) % 3 == 1 ? 'm' : 'b';
      }
    }
  }
  int unused = 0;
  int_parameter(model, part, "SJUSTE  ", "writing justification", unused);
  p.horiz_just = 'l';
  p.proportional = text.properties[0] == 2 ? 1 : 0;
  const bool horizontal = text.properties[1] != 1, vertical = text.properties[2] != 1;
  // A property of 1 switches mirroring off for its direction; the two flags combine into one
  // letter, 'b' when both are on and 'n' when neither is.
  p.mirror = horizontal && vertical ? 'b' : horizontal ? 'x' : vertical ? 'y' : 'n';
  p.direction = text.properties[3] == 1 ? 'l' : 'r';
  double a = text.angle;
  int rule = 0;
  // The item's text_type has to be set before this call, as new_item does, because the writing
  // rule is applied to type 0 only.
  if (t->text_type == 0 && int_parameter(model, part, "SECRIT  ", "writing justification", rule)) {
    // Rule 2 turns text that would read upside down by 180 degrees: 135 becomes 315 and 200
    // becomes 20. The limits are uneven on purpose of the tests: 90 stays, while 270 becomes 90.
    if (rule == 2) {
      if (a > 90 && a <= 180) a += 180;
      else if (a > 180 && a <= 270) a -= 180;
    } else if (rule == 3 && debug_at(10)) {
      log_warning("WARNING text writing rule geometrical mode not handled\n");
    }
  }
  // The matrix is built from the angle after the turn above, so it agrees with base_angle. An
  // angle of 90 degrees gives about (0, -1, 0), (1, 0, 0), (0, 0, 1).
  p.base_angle = a * kPi / 180;
  const double c = std::cos(p.base_angle), s = std::sin(p.base_angle);
  const double orient[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
  std::memcpy(t->orient, orient, sizeof orient);
  justification = p.justification;
  vjustification = p.vjustification;
}

// The search goes on after a match, so a later match overwrites the line number and score of an
// earlier one. The result is true once the characters match, even if the details cannot be read or
// `stxt` is null.
bool read_text_lines_v4(int model, int part, int text_type, const std::string& chars, Gco_dim2_stxt* stxt,
                        int chamfer, int colour, int& lines) {
  (void)chamfer;  // the line count does not depend on it
  const int group = v4_text_group(text_type);
  // `lines` is left untouched on this exit, so the caller keeps its earlier count.
  if (group < 0) return false;
  int count = 0;
  const int rc = req_text_line_count(part, group, count);
  if (rc != 0) {
    log_warning("Warning: reading no. line of text %d\n", rc);
    // When the count cannot be read, one line is assumed and the lookup is still tried.
    count = 1;
  }
  if (debug_at(10)) log_debug("Debug: Number of lines %d\n", count);
  lines = count;
  bool found = false;
  for (int l = 1; l <= count; ++l) {
    int subtexts = 0;
    if (req_subtext_count(part, l, subtexts) != 0) {
      log_warning("Warning: reading no. sub texts on line %d\n", l);
      break;
    }
    if (debug_at(10)) log_debug("Debug: Line %d has %d sub texts\n", l, subtexts);
    for (int j = 1; j <= subtexts; ++j) {
      int state = 0, b = 0, c = 0;
      if (req_subtext_info(part, j, state, b, c) != 0 || state != 1) continue;
      std::string text;
      int length = 0;
      if (req_subtext_string(part, group, l, text, length) != 0) {
        if (debug_at(10)) log_warning("Warning: reading sub text %d on line %d\n", j, l);
        break;
      }
      if (debug_at(10)) {
        log_debug("Debug: Line %d Sub text %d\n", l, j);
        log_debug("Debug: text string has %i characters\n", static_cast<int>(text.size()));
        log_debug("Debug: sub text string is: %s\n", printable_text(text).c_str());
        debug_characters(text);
      }
      if (text != chars) continue;
      found = true;
      Text_params p;
      if (req_subtext_details(part, group, l, p) != 0) {
        if (debug_at(10)) log_warning("Warning: reading sub text details %d\n", j);
        continue;
      }
      if (stxt == nullptr) continue;
      stxt->nline = l;
      // The details: score kind in the last fixed value, the score's colour
      // and width in the third colour and real.
      const int kind = p.fixed[3];
      // The score of an earlier match is released first, so a second match neither leaks it nor
      // leaves it standing when the new kind is 0.
      gco_free_and_null(stxt->score);
      if (kind == 0) continue;
      Gco_dim2_score* score = static_cast<Gco_dim2_score*>(gco_calloc(1, sizeof(Gco_dim2_score)));
      if (score == nullptr) continue;
      // Kinds 2, 3 and 4 become 0, 1 and 2; any other kind except 0, which has left the loop body
      // above, becomes -1.
      score->type = kind == 2 ? 0 : kind == 3 ? 1 : kind == 4 ? 2 : -1;
      score->colour = component_colour(model, p.colour[2], colour);
      score->line_font = 1;
      score->line_density = 0;
      score->line_width = p.real[2];
      score->graphics = -1;
      score->dist = 0;
      // Kind 3 keeps the distance 0; the others take the parameter, or 1 when it cannot be read.
      if (kind != 3) {
        Annotation_values d;
        score->dist = util_dim_yrepn(model, part, "ISTDIS  ", ANN_PARAM_DOUBLE, 1, "score position", d) == 0
                          ? d.real(0)
                          : 1;
      }
      stxt->score = score;
    }
  }
  return found;
}

void dr_cat_dim_text_items_v4(int model, int part, int texts, int frames, DIMENSION2* d, HEntity_definition* slots,
                              int colour) {
  (void)slots;
  if (d == nullptr) return;
  // Declared outside the loop, so a text that makes no lookup, or whose types have no group, takes
  // the line count left by an earlier text, or 1 if there was none.
  int remembered = 1;
  for (int i = 1; i <= texts; ++i) {
    V4_text text;
    text.font = "       ";
    if (read_annotation_text_info(model, part, i, text) != 0) {
      log_warning("Warning: reading annotation text %d information\n", i);
      continue;
    }
    const int text_colour = component_colour(model, text.colour, colour);
    int primary_type = -1, dual_type = -1;
    v4_text_types(text.kind, primary_type, dual_type);

    Gco_char_block2* primary = item_of(d, primary_type);
    // new_primary and new_dual mark the items made in this pass. Only those may be freed here,
    // since an item that was found belongs to the record.
    const bool new_primary = primary == nullptr;
    if (new_primary) {
      primary = new_item(model, part, primary_type, text, true);
      if (primary == nullptr) {
        log_warning("Warning: mallocing memory for text\n");
        continue;
      }
    }
    Gco_char_block2* dual = nullptr;
    bool new_dual = false;
    if (dual_type > 0) {
      dual = item_of(d, dual_type);
      new_dual = dual == nullptr;
      if (new_dual) dual = new_item(model, part, dual_type, text, false);
      if (dual == nullptr) {
        log_warning("Warning: mallocing memory for dual text\n");
        if (new_primary) free_dimension2_text(&primary);
        continue;
      }
    }
    Gco_dim2_stxt* s = create_dimension2_stxt(0);
    if (s == nullptr) {
      log_warning("Warning: allocating sub text structure\n");
      if (new_primary) free_dimension2_text(&primary);
      if (new_dual) free_dimension2_text(&dual);
      continue;
    }
    fill_subtext(model, part, s, text, text_colour);
    s->frame = dr_cat_text_frame_v4(model, part, frames, i, d, text_colour);

    Gco_char_block2* chosen = primary;
    if (dual_type >= 0) {
      const int f = chamfer_value(model, part, d);
      // The primary lines are searched first and the dual lines only without a match there. A text
      // found in neither stays with the primary item.
      const bool found = read_text_lines_v4(model, part, primary_type, text.chars, s, f, colour, remembered);
      if (!found && dual_type > 0 && read_text_lines_v4(model, part, dual_type, text.chars, s, f, colour, remembered))
        chosen = dual;
    }
    // Worked out before the frees below, which are handed the very pointers compared here.
    const bool chosen_new = chosen == primary ? new_primary : new_dual;
    if (chosen != primary && new_primary) free_dimension2_text(&primary);
    if (chosen != dual && new_dual) free_dimension2_text(&dual);

    if (!append_stxt(chosen, s)) {
      log_warning("Warning: allocating sub text pointers\n");
      free_dimension2_stxt(&s);
    }
    chosen->nlines = remembered;
    // An item that was already on the record must not be appended again, or it would be listed
    // twice.
    if (!chosen_new) continue;
    if (!append_text(d, chosen)) {
      log_warning("Warning: allocating text pointers\n");
      free_dimension2_text(&chosen);
      continue;
    }
    // The item's own frame is requested with -1 in place of the text number, once, when the item
    // is new.
    chosen->frame = dr_cat_text_frame_v4(model, part, frames, -1, d, text_colour);
    if (d->appearance) {
      const int t = chosen->text_type;
      if ((t == 2 || t == 3) && d->appearance->first_value) d->appearance->first_value->tolerance_show = 'y';
      if ((t == 13 || t == 14) && d->appearance->dual_value) d->appearance->dual_value->tolerance_show = 'y';
    }
  }
  // With pt_assoc on, each item takes the origin of its first sub-text. An item can be without
  // sub-texts when appending one failed, hence the checks.
  if (!run_settings.pt_assoc) return;
  for (int k = 0; k < d->ntext; ++k) {
    Gco_char_block2* t = d->text ? d->text[k] : nullptr;
    if (t == nullptr || t->nstxt < 1 || t->stxt == nullptr || t->stxt[0] == nullptr) continue;
    t->origin.x = t->stxt[0]->origin.x;
    t->origin.y = t->stxt[0]->origin.y;
  }
}
