#include "nx/writer/drafting/look/appended_text_ug.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "model_ops/dimension_queries.h"
#include "nx/writer/drafting/look/text_rows_ug.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_appended.h"
#include "runtime/core/progress.h"

namespace {

enum Place { before = 0, after = 1, above = 2, below = 3, places = 4 };
const char* const place_names[places] = {"before", "after", "above", "below"};
enum { value_type = 1, before_type = 6, after_type = 7, fake_type = 11, below_type = 10 };
constexpr int diameter_sign = 131;

// The place a text is written in, or -1.
int place_of(int type) {
  switch (type) {
    case 4:
    case 6:
    case 16: return before;
    case 5:
    case 7:
    case 17: return after;
    case 9:
    case 19: return above;
    case 10:
    case 20: return below;
    default: return -1;
  }
}

// Limits count as after texts when the preferences are set.
bool sets_preferences(int type) { return place_of(type) >= 0 || type == 22 || type == 23; }

char axis_of(const DIMENSION2* d) {
  const double a = d->text[0]->params.base_angle;
  if (std::fabs(a) <= 1e-5) return 'y';
  if (std::fabs(a - 1.570796) <= 1e-5) return 'x';
  return 'n';
}

const Gco_dim2_stxt* first_stxt(const Gco_char_block2* text) {
  return text && text->nstxt > 0 ? text->stxt[0] : nullptr;
}

// The appended-text group of the dimension's own preferences from the
// sub-text.
void set_object_preferences(tag_t dimension, const Gco_dim2_stxt* s) {
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  if (report_uf_error("UF_DRF_ask_preferences", UF_DRF_ask_object_preferences(dimension, mpi, mpr, radius, diameter)))
    return;
  put_appended_lettering(s, "VXL_APP_LINE_SPACE_FAC", mpr);
  report_uf_error("UF_DRF_set_preferences", UF_DRF_set_object_preferences(dimension, mpi, mpr, radius, diameter));
}

// The rows of the four places, their row indices and slots.
struct Places {
  char rows[places][UG_TEXT_ROWS][UG_TEXT_ROW_SIZE] = {};
  int row_index[places] = {0, 0, 0, 0};
  int slot[places] = {-1, -1, -1, -1};
  int texts[places] = {0, 0, 0, 0};
  int row_count[places] = {0, 0, 0, 0};
  int used = 0;

  void take_slot(int place) {
    if (slot[place] < 0) slot[place] = used++;
  }
};

// Hands the used places to NX in slot order (with the debug listing).
void set_places(tag_t dimension, Places& p) {
  const bool debug = nx_write_debug();
  if (debug) {
    log_info("<INFO> - num_app_texts = %d\n", p.used);
    for (int place : {below, after, above, before})
      log_info("<INFO> - %s = %d, num_%s_texts = %d\n", place_names[place], p.slot[place], place_names[place],
               p.texts[place]);
  }
  if (p.used == 0) return;
  std::vector<UF_DRF_appended_text_t> records(static_cast<std::size_t>(p.used));
  std::vector<std::vector<std::string>> copies(places);
  std::vector<std::vector<char*>> pointers(places);
  for (int place = 0; place < places; ++place) {
    if (p.slot[place] < 0) continue;
    const int n = std::clamp(p.row_count[place], 0, UG_TEXT_ROWS);
    for (int r = 0; r < n; ++r) copies[place].emplace_back(p.rows[place][r]);
    for (std::string& row : copies[place]) pointers[place].push_back(row.data());
    if (debug)
      for (int r = 0; r < n; ++r)
        log_info("<INFO> %s_str[%d] = '%s', %s_text[%d] = '%s'\n", place_names[place], r, p.rows[place][r],
                 place_names[place], r, pointers[place][static_cast<std::size_t>(r)]);
    UF_DRF_appended_text_t& record = records[static_cast<std::size_t>(p.slot[place])];
    record.location = place;
    record.num_lines = n;
    record.text = pointers[place].empty() ? nullptr : pointers[place].data();
  }
  report_uf_error("UF_DRF_set_appended_text", UF_DRF_set_appended_text(dimension, p.used, records.data()));
}

// The distance across the value's line and whether a text counts as on
// the line of a text at reference height y (band: the same-line factor).
bool on_line_of(double y, const Gco_char_block2* other, double h, double band) {
  const double d = std::fabs(other->origin.y - y);
  if (d < 0.5 * h * band) return true;
  const Gco_dim2_stxt* s = first_stxt(other);
  return d < 1.5 * h && other->origin.y > y && s && s->origin_in_use == 2;
}

bool single_diameter_sign(const Gco_char_block2* text) {
  if (text->nstxt != 1 || !text->stxt[0] || !text->stxt[0]->string) return false;
  const Gco_char_string* s = text->stxt[0]->string;
  return s->nchars == 1 && s->gco_chars[0] == diameter_sign;
}

// Merges text `later` into text `first` (the one of smaller x first) and
// removes it: 0 or -1.
int merge_pair(DIMENSION2* d, int first, int later) {
  if (d->text[later]->origin.x < d->text[first]->origin.x) std::swap(d->text[first], d->text[later]);
  if (merge_dimension2_texts(d->text[first], d->text[later]) != 0) return -1;
  return remove_dimension2_text(d, later) == 0 ? 0 : -1;
}

}  // namespace

int dim2_text_has_frame(const Gco_char_block2* text) {
  if (!text) return 0;
  if (text->frame) return 1;
  for (int k = 0; k < text->nstxt; ++k)
    if (text->stxt[k] && text->stxt[k]->frame) return 1;
  return 0;
}

int merge_dimension2_texts(Gco_char_block2* a, Gco_char_block2* b) {
  if (!a || !b || a == b) return 0;
  if (a->nstxt == 1 && b->nstxt == 1 && a->stxt[0] && b->stxt[0]) {
    Gco_dim2_stxt* s = a->stxt[0];
    const Gco_dim2_stxt* t = b->stxt[0];
    const Gco_dim2_stxt_params& p = s->params;
    const Gco_dim2_stxt_params& q = t->params;
    const bool alike = std::fabs(p.height - q.height) <= 0.1 * std::fabs(p.height) &&
                       std::fabs(p.width - q.width) <= 0.1 * std::fabs(p.width) &&
                       std::strncmp(p.font_name, q.font_name, sizeof p.font_name) == 0;
    if (alike) {
      const int na = s->string ? s->string->nchars : 0, nb = t->string ? t->string->nchars : 0;
      if (nb == 0) return 0;
      Gco_char_string* string = s->string;
      if (!string) {
        string = static_cast<Gco_char_string*>(gco_calloc(1, sizeof(Gco_char_string)));
        if (!string) return -1;
      }
      int* chars = static_cast<int*>(gco_malloc(sizeof(int) * static_cast<std::size_t>(na + nb)));
      if (!chars) {
        if (!s->string) gco_free(string);
        return -1;
      }
      if (na) std::memcpy(chars, string->gco_chars, sizeof(int) * static_cast<std::size_t>(na));
      std::memcpy(chars + na, t->string->gco_chars, sizeof(int) * static_cast<std::size_t>(nb));
      gco_free_and_null(string->gco_chars);
      string->gco_chars = chars;
      string->nchars = na + nb;
      s->string = string;
      return 0;
    }
  }
  if (b->nstxt <= 0) return 0;
  const int n = a->nstxt + b->nstxt;
  auto** joined = static_cast<Gco_dim2_stxt**>(gco_malloc(sizeof(Gco_dim2_stxt*) * static_cast<std::size_t>(n)));
  if (!joined) return -1;
  for (int k = 0; k < a->nstxt; ++k) joined[k] = a->stxt[k];
  for (int k = 0; k < b->nstxt; ++k) {
    joined[a->nstxt + k] = b->stxt[k];
    b->stxt[k] = nullptr;
  }
  gco_free_and_null(a->stxt);
  a->stxt = joined;
  a->nstxt = n;
  a->nlines = std::max(a->nlines, b->nlines);
  b->nstxt = 0;
  return 0;
}

int classify_appended_texts(DIMENSION2* d) {
  if (!d || d->ntext <= 1 || !d->text) return 0;
  // 1. The reference: the first value text with sub-texts.
  const Gco_char_block2* reference = nullptr;
  for (int t = 0; t < d->ntext && !reference; ++t)
    if (d->text[t] && d->text[t]->text_type == value_type && first_stxt(d->text[t])) reference = d->text[t];
  if (!reference) return 0;
  const double x = reference->origin.x;
  double y = reference->origin.y;
  const double h = reference->stxt[0]->params.height;
  double band = 1;
  const Gco_dim2_value* v = d->appearance ? d->appearance->first_value : nullptr;
  if (reference->nstxt > 1 && v && (v->tolerance_type == 3 || v->tolerance_type == 4)) {
    y -= h;
    band = 2;
  }
  // 2. Retyping by position.
  for (int t = 0; t < d->ntext; ++t) {
    Gco_char_block2* text = d->text[t];
    if (!text || text == reference || !first_stxt(text)) continue;
    const int type = text->text_type;
    if (type == 1 || type == 2 || type == 3 || type == 22 || type == 23) continue;
    if (on_line_of(y, text, h, band)) {
      if (text->origin.x < x) text->text_type = single_diameter_sign(text) ? fake_type : before_type;
      else if (text->origin.x > x) text->text_type = after_type;
    } else if (text->origin.y < y - h) {
      text->text_type = below_type;
    }
  }
  // 3. Merging.
  for (int t = 0; t < d->ntext; ++t) {
    const int type = d->text[t] ? d->text[t]->text_type : 0;
    if (type == before_type || type == after_type) {
      for (int u = t + 1; u < d->ntext;) {
        if (d->text[u] && d->text[u]->text_type == type) {
          if (merge_pair(d, t, u) != 0) return -1;
        } else {
          ++u;
        }
      }
    } else if (type == below_type) {
      for (;;) {
        const Gco_char_block2* text = d->text[t];
        int nearest = -1;
        double distance = 0;
        for (int u = t + 1; u < d->ntext; ++u) {
          const Gco_char_block2* other = d->text[u];
          if (!other || other->text_type != below_type || !on_line_of(text->origin.y, other, h, 1)) continue;
          const double dx = std::fabs(other->origin.x - text->origin.x);
          if (nearest < 0 || dx < distance) nearest = u, distance = dx;
        }
        if (nearest < 0) break;
        if (merge_dimension2_texts(d->text[t], d->text[nearest]) != 0) return -1;
        remove_dimension2_text(d, nearest);
      }
    }
  }
  return 0;
}

int set_framed_appended_text_ug(tag_t dimension_tag, const DIMENSION2* d, int frame_kind, int frame_lines) {
  if (!d || d->ntext <= 0 || !d->text || !d->text[0]) return 0;
  const bool debug = nx_write_debug();
  // 1. Axis.
  ug_framed_rows.last_line = 0;
  const char axis = axis_of(d);
  if (axis == 'n') {
    log_error("Error - only horiz/vertical appended text supported\n");
    return -99;
  }
  // 2. Frame font, counts, preferences.
  Places p;
  int first_framed[places] = {-1, -1, -1, -1}, last_framed[places] = {-1, -1, -1, -1};
  const Gco_dim2_stxt* s0 = first_stxt(d->text[0]);
  bool font_set = false;
  int frame_font = s0 ? s0->params.font_id : 0;
  if (nx_write.qzd) {
    const double font = env_number("VX_DEFAULT_FRAME_FONT_ID", 0, &font_set);
    if (font_set) frame_font = static_cast<int>(font);
  }
  ug_framed_rows.last_font = frame_font;
  bool preferences_set = false;
  for (int t = 0; t < d->ntext; ++t) {
    const Gco_char_block2* text = d->text[t];
    if (!text) continue;
    const int place = place_of(text->text_type);
    if (place >= 0) {
      ++p.texts[place];
      if (dim2_text_has_frame(text)) {
        if (first_framed[place] < 0) first_framed[place] = t;
        last_framed[place] = t;
      }
    }
    if (!preferences_set && sets_preferences(text->text_type) && first_stxt(text)) {
      set_object_preferences(dimension_tag, first_stxt(text));
      preferences_set = true;
    }
  }
  if (debug)
    for (int place = 0; place < places; ++place)
      if (first_framed[place] >= 0)
        log_debug("<DEBUG> - %s texts framed from text[%d] to text[%d]\n", place_names[place], first_framed[place],
                  last_framed[place]);
  // 3, 4. The rows, place by place.
  ug_framed_rows.previous_type = d->text[0]->text_type;
  int frame_open = 0, frame_lines_passed = 0;
  bool started[places] = {false, false, false, false};
  for (int t = 0; t < d->ntext; ++t) {
    const Gco_char_block2* text = d->text[t];
    if (!text || !first_stxt(text)) continue;
    const int place = place_of(text->text_type);
    if (place < 0) continue;
    if (!started[place]) {
      ug_framed_rows.last_line = axis == 'x' ? text->stxt[0]->origin.x : text->stxt[0]->origin.y;
      started[place] = true;
    }
    wr_framed_text_rows_ug(axis, &p.row_index[place], UG_TEXT_ROWS, text, t, p.rows[place], frame_kind, frame_lines,
                           &frame_open, &frame_lines_passed);
    p.take_slot(place);
  }
  // 5. A place's rows run to its row index; a writer that stopped at the
  // end of the rows leaves the index past the last one.
  for (int place = 0; place < places; ++place) p.row_count[place] = std::min(p.row_index[place] + 1, UG_TEXT_ROWS);
  // 6, 7.
  set_places(dimension_tag, p);
  return 0;
}

int set_appended_text_ug(tag_t dimension_tag, DIMENSION2* d) {
  if (!d || d->ntext <= 0 || !d->text || !d->text[0]) return 0;
  // 1, 2. Axis; the texts sorted and merged.
  const char axis = axis_of(d);
  classify_appended_texts(d);
  // 3. The plain writer's start, counts, preferences.
  Places p;
  const Gco_dim2_stxt* s0 = first_stxt(d->text[0]);
  if (s0) {
    ug_plain_rows.last_x = s0->origin.x;
    ug_plain_rows.last_y = s0->origin.y;
  }
  ug_plain_rows.reference_font = nx_write.qzd ? 17 : s0 ? s0->params.font_id : 0;
  bool preferences_set = false;
  for (int t = 0; t < d->ntext; ++t) {
    const Gco_char_block2* text = d->text[t];
    if (!text) continue;
    const int place = place_of(text->text_type);
    if (place >= 0) ++p.texts[place];
    if (!preferences_set && sets_preferences(text->text_type) && first_stxt(text)) {
      set_object_preferences(dimension_tag, first_stxt(text));
      preferences_set = true;
    }
  }
  // 4, 5. The rows.
  for (int t = 0; t < d->ntext; ++t) {
    const Gco_char_block2* text = d->text[t];
    if (!text) continue;
    const int place = place_of(text->text_type);
    if (place < 0) continue;
    const int was = p.row_index[place];
    wr_text_rows_ug(axis, &p.row_index[place], UG_TEXT_ROWS, text, p.rows[place]);
    if (p.row_index[place] != was) p.take_slot(place);
  }
  // 6, 7.
  for (int place = 0; place < places; ++place) p.row_count[place] = p.row_index[place];
  set_places(dimension_tag, p);
  return 0;
}
