// Drawing the text of a drafting object through the caller's pen
// (uf_drafting_render.h) with the layer's stroke font.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_render.h"
#include "platform/nxopen/core/nx_drafting_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/core/nx_text_font.h"
#include "platform/nxopen/drafting/nx_labels.h"
#include "platform/store/store_checks.h"

namespace {

// Among the real preferences: the text angle, and each text kind's size,
// aspect ratio, gap factor and line space factor (dimension text from 32,
// general from 44).
enum { angle_at = 3, dimension_text_at = 32, general_text_at = 44 };
enum { aspect_of = 1, gap_of = 2, spacing_of = 3 };
constexpr double line_step = 1.5;  // text lines apart at the factor 1, in character sizes

bool holds_text(int kind) {
  return kind == nx_note || nx_is_label_kind(kind) || kind == nx_dimension || kind == nx_assorted_aid ||
         kind == nx_drafting_aid2 || kind == nx_id_symbol;
}

// Dimensions and assorted-parts aids draw their texts in the dimension
// text's style, every other kind in the general text's.
bool dimension_style(int kind) { return kind == nx_dimension || kind == nx_assorted_aid; }

// One pen event, planned before anything is called.
struct Event {
  enum Kind { begin, end, cfw, character, symbol, move, draw, arc };
  explicit Event(Kind k) : kind(k) {}
  Kind kind;
  double at[3] = {0, 0, 0};    // position, origin or centre
  double from[3] = {0, 0, 0};  // a draw's start
  double radius = 0, start = 0, finish = 0;
  int code = 0;
  int line = 0;
  std::string name;
};

struct Style {
  double size = 0, aspect = 0, gap = 0;
  double pitch = line_step;  // rows apart, in character sizes
  double cos_a = 1, sin_a = 0;
  double scale = 1;  // of the drafting plane (a member view's)
};

// A point of a character's ink box (x across the ink, y in sizes) into the
// plane: from the line's origin, along the text's angle.
void put_point(const double origin[2], double pen, double ink, const Style& st, double scaled, double rise, double x,
               double y, double out[3]) {
  const double u = pen + x * ink;
  const double v = (y + rise) * scaled;
  out[0] = origin[0] + st.cos_a * u - st.sin_a * v;
  out[1] = origin[1] + st.sin_a * u + st.cos_a * v;
  out[2] = 0;
}

// The events of one line.  false when the line does not read.
bool plan_line(const std::string& line, int number, const double origin[2], const Style& st,
               const double table[256][3], bool utf8, const UF_DRF_render_cfw_t& cfw, std::vector<Event>& events,
               double* length = nullptr) {
  std::vector<Nx_text_char> chars;
  if (!nx_text_line_chars(line, utf8, chars)) return false;
  Event e(Event::begin);
  e.line = number;
  events.push_back(e);
  Event c(Event::cfw);
  c.code = cfw.font;
  c.line = number;
  events.push_back(c);
  double pen = 0;
  Nx_glyph glyph;
  for (const Nx_text_char& ch : chars) {
    const double scaled = st.size * st.scale * ch.scale;  // the character's size in the plane
    const double w = scaled * st.aspect;
    double advance = 0, gap = 0, spacing = 0;
    nx_text_char_metrics(table, ch.symbol.empty() ? ch.code : 'M', &advance, &gap, &spacing);
    if (!ch.symbol.empty()) {
      advance = 1;
      gap = 0;
    }
    const double ink = w * (advance - gap);
    Event at(ch.symbol.empty() ? Event::character : Event::symbol);
    at.code = ch.code;
    at.name = ch.symbol;
    at.line = number;
    put_point(origin, pen, ink, st, scaled, ch.rise, 0, 0, at.at);
    events.push_back(at);
    if (ch.symbol.empty()) {
      nx_text_glyph(ch.code, glyph);
      for (const auto& run : glyph.polylines) {
        for (std::size_t k = 0; k + 1 < run.size(); k += 2) {
          Event p(k == 0 ? Event::move : Event::draw);
          p.line = number;
          put_point(origin, pen, ink, st, scaled, ch.rise, run[k], run[k + 1], p.at);
          if (k > 0) std::copy_n(events.back().at, 3, p.from);
          events.push_back(p);
        }
      }
      for (const auto& a : glyph.arcs) {
        Event p(Event::arc);
        p.line = number;
        // The centre a[0] across the ink, a[1] in sizes; the radius in ink
        // widths; the angles turned with the text.
        put_point(origin, pen, ink, st, scaled, ch.rise, a[0], a[1], p.at);
        p.radius = a[2] * ink;
        const double turn = std::atan2(st.sin_a, st.cos_a);
        p.start = a[3] + turn;
        p.finish = a[4] + turn;
        events.push_back(p);
      }
    }
    if (length) *length = std::fmax(*length, pen + ink);
    pen += w * (advance + st.gap * spacing);
  }
  Event done(Event::end);
  done.line = number;
  events.push_back(done);
  return true;
}

// The rows a line is drawn in: a composite frame's row break "<&80>" ends
// a row and the rest goes on one line lower.
std::vector<std::string> rows_of(const std::string& line) {
  static const std::string row_break = "<&80>";
  std::vector<std::string> rows;
  std::size_t from = 0;
  for (std::size_t at; (at = line.find(row_break, from)) != std::string::npos; from = at + row_break.size())
    rows.push_back(line.substr(from, at - from));
  rows.push_back(line.substr(from));
  return rows;
}

}  // namespace

int nx_text_rows(const std::string& line) { return static_cast<int>(rows_of(line).size()); }

double nx_text_row_pitch(double line_space_factor) {
  if (!std::isfinite(line_space_factor) || line_space_factor < 0) return line_step;
  return std::max(1.0, line_step * line_space_factor);
}

namespace {

// The style a drafting object's text item is drawn in: its size, the
// aspect ratio and gap factor of its kind's text, the text angle (none
// for dimensions).  0 or the status.
int style_of(tag_t drafting_object, bool dimension, const UF_DRF_draft_aid_text_info_t& item, Style& st) {
  int mpi[100];
  double mpr[70];
  if (int s = nx_drafting_object_preferences(drafting_object, mpi, mpr)) return s;
  const int kind_at = dimension ? dimension_text_at : general_text_at;
  st = Style{};
  st.size = item.size;
  st.aspect = mpr[kind_at + aspect_of];
  st.gap = mpr[kind_at + gap_of];
  // Dimensions and assorted-parts aids keep their rows 1.5 sizes apart.
  if (!dimension) st.pitch = nx_text_row_pitch(mpr[int{general_text_at} + spacing_of]);
  const double angle = dimension ? 0 : mpr[angle_at] * M_PI / 180;
  st.cos_a = std::cos(angle);
  st.sin_a = std::sin(angle);
  if (!(st.aspect > 0) || !std::isfinite(st.aspect) || !std::isfinite(st.gap) || !std::isfinite(angle))
    return UF_ERR_BAD_VALUE;
  return 0;
}

}  // namespace

int nx_measure_text_item(const Nx_part& part, tag_t object, UF_DRF_draft_aid_text_info_t& item) {
  item.length = item.height = 0;
  if (!(item.size > 0) || !std::isfinite(item.size)) return UF_ERR_BAD_VALUE;
  const std::string font = nx_font_name(part, item.text_font);
  if (font.empty()) return UF_ERR_BAD_VALUE;
  int local;
  Nx_part* owner;
  if (int s = nx_find(object, owner, local)) return s;
  Style st;
  if (int s = style_of(object, dimension_style(store_find(owner->store, local)->type), item, st)) return s;
  double table[256][3];
  nx_text_font_widths(font.c_str(), table);
  const bool utf8 = nx_session().drafting.text_mode == 1;
  const UF_DRF_render_cfw_t cfw{};
  std::vector<Event> events;
  const double origin[2] = {0, 0};
  double length = 0;
  int rows = 0;
  for (int k = 0; k < item.num_lines; ++k) {
    if (!item.text || !item.text[k]) return UF_ERR_NULL_ARGUMENT;
    for (const std::string& row : rows_of(item.text[k])) {
      if (!plan_line(row, rows++, origin, st, table, utf8, cfw, events, &length)) return UF_ERR_BAD_VALUE;
      events.clear();
    }
  }
  item.length = length;
  item.height = rows > 0 ? item.size * (1 + st.pitch * (rows - 1)) : 0;
  return 0;
}

int UF_DRF_render_text(tag_t part_tag, tag_t drafting_object, int num_lines, char* const lines[],
                       const UF_DRF_draft_aid_text_info_t* text_item, const UF_DRF_render_callbacks_t* callbacks,
                       void* user_data) {
  if (int s = nx_enter("UF_DRF_render_text")) return s;
  if (!callbacks || !text_item || (num_lines > 0 && !lines)) return UF_ERR_NULL_ARGUMENT;
  if (num_lines < 0) return UF_ERR_BAD_VALUE;
  for (int k = 0; k < num_lines; ++k)
    if (!lines[k]) return UF_ERR_NULL_ARGUMENT;
  Nx_part* given = nx_part_of_tag(part_tag);
  if (!given) return UF_ERR_BAD_TAG;
  Nx_part* part;
  int local;
  if (int s = nx_find(drafting_object, part, local)) return s;
  if (part != given) return UF_ERR_BAD_VALUE;
  const Store_object& o = *store_find(part->store, local);
  if (!holds_text(o.type)) return UF_ERR_WRONG_CLASS;
  if (!(text_item->size > 0) || !std::isfinite(text_item->size) || !store_finite(text_item->origin, 3))
    return UF_ERR_BAD_VALUE;
  const std::string font = nx_font_name(*part, text_item->text_font);
  if (font.empty()) return UF_ERR_BAD_VALUE;

  const bool dimension = dimension_style(o.type);
  Style st;
  if (int s = style_of(drafting_object, dimension, *text_item, st)) return s;

  double table[256][3];
  nx_text_font_widths(font.c_str(), table);
  const auto& display = o.properties[nx_p_display].ints;
  UF_DRF_render_cfw_t cfw{};
  cfw.color = display.size() > nx_d_color ? display[nx_d_color] : 0;
  cfw.width = display.size() > nx_d_width ? display[nx_d_width] : 0;
  cfw.font = text_item->text_font;
  const bool utf8 = nx_session().drafting.text_mode == 1;

  // Every event first: a line that does not read calls nothing.
  std::vector<Event> events;
  // A dimension's text items lie in its drafting plane already, at their
  // own size; any other object's origin is taken into its plane.
  double first[2] = {text_item->origin[0], text_item->origin[1]};
  if (!dimension) nx_annotation_plane_point(*part, local, text_item->origin, first, &st.scale);
  int row_number = 0;
  for (int k = 0; k < num_lines; ++k)
    for (const std::string& row : rows_of(lines[k])) {
      // Each row its pitch below the one before, in the plane.
      const double step = st.pitch * text_item->size * st.scale * row_number;
      const double origin[2] = {first[0] + st.sin_a * step, first[1] - st.cos_a * step};
      if (!plan_line(row, row_number++, origin, st, table, utf8, cfw, events)) return UF_ERR_BAD_VALUE;
    }

  const UF_DRF_render_callbacks_t& cb = *callbacks;
  auto failed = [](int status) { return status != 0; };
  const double matrix[9] = {st.cos_a, st.sin_a, 0, -st.sin_a, st.cos_a, 0, 0, 0, 1};
  if (cb.push_orientation && failed(cb.push_orientation(matrix, user_data))) return UF_ERR_BAD_VALUE;
  for (const Event& e : events) {
    int status = 0;
    logical handled = false;
    switch (e.kind) {
      case Event::begin:
        if (cb.begin_line) status = cb.begin_line(user_data);
        break;
      case Event::end:
        if (cb.end_line) status = cb.end_line(user_data);
        break;
      case Event::cfw:
        if (cb.set_cfw) status = cb.set_cfw(&cfw, user_data);
        break;
      case Event::character:
        if (cb.draw_char) status = cb.draw_char(e.at, e.code, user_data);
        break;
      case Event::symbol:
        if (cb.draw_user_symbol) status = cb.draw_user_symbol(e.name.c_str(), e.at, user_data);
        break;
      case Event::move:
        if (cb.set_to_position) status = cb.set_to_position(e.at, user_data, e.line, &handled);
        break;
      case Event::draw:
        if (cb.draw_to_position) status = cb.draw_to_position(e.at, e.from, e.line, user_data, &handled);
        break;
      case Event::arc:
        if (cb.draw_arc) status = cb.draw_arc(e.at, e.radius, e.start, e.finish, user_data);
        break;
    }
    if (failed(status)) return UF_ERR_BAD_VALUE;
  }
  if (cb.pop_orientation && failed(cb.pop_orientation(user_data))) return UF_ERR_BAD_VALUE;
  return 0;
}
