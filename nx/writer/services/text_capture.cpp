// NX-drawn text captured as strokes.
#include "nx/writer/services/text_capture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"

namespace {

constexpr int first_points = 500, first_arcs = 100;
constexpr double radians_to_degrees = 57.29577951308235;

bool debug() { return nx_write_debug(); }

template <class T>
bool grow(T*& array, int count) {
  T* grown = static_cast<T*>(gco_realloc(array, sizeof(T) * static_cast<std::size_t>(count)));
  if (!grown) return false;
  array = grown;
  return true;
}

// Room for one more point: the arrays doubled when full.
bool room_for_point(pen_data* d) {
  Pen_lines& l = d->line;
  if (l.num < l.alloc) return true;
  const int size = std::max(2 * l.num, first_points);
  if (!grow(l.loc, size) || !grow(l.pen, size)) {
    log_error("Error - no memory for the text strokes\n");
    return false;
  }
  l.alloc = size;
  return true;
}

bool room_for_arc(pen_data* d) {
  Pen_arcs& a = d->arc;
  if (a.num < a.alloc) return true;
  const int size = std::max(2 * a.num, first_arcs);
  if (!grow(a.centre, size) || !grow(a.radius, size) || !grow(a.start, size) || !grow(a.end, size)) {
    log_error("Error - no memory for the text strokes\n");
    return false;
  }
  a.alloc = size;
  return true;
}

void add_point(pen_data* d, const double p[3], int pen) {
  if (!d || !p || !room_for_point(d)) return;
  std::memcpy(d->line.loc[d->line.num], p, sizeof(double) * 3);
  d->line.pen[d->line.num++] = pen;
}

// Whether the arc from start to end (counter-clockwise) passes the angle.
bool passes(double start, double end, double angle) {
  constexpr double turn = 6.283185307179586;
  double a = angle;
  while (a < start) a += turn;
  while (a - turn >= start) a -= turn;
  return a <= end;
}

// The x range of every point and arc of the capture.
void x_range(const pen_data* d, double* low, double* high) {
  for (int k = 0; k < d->line.num; ++k) {
    *low = std::min(*low, d->line.loc[k][0]);
    *high = std::max(*high, d->line.loc[k][0]);
  }
  for (int k = 0; k < d->arc.num; ++k) {
    const double cx = d->arc.centre[k][0], r = d->arc.radius[k], s = d->arc.start[k], e = d->arc.end[k];
    for (double angle : {s, e}) {
      *low = std::min(*low, cx + r * std::cos(angle));
      *high = std::max(*high, cx + r * std::cos(angle));
    }
    if (passes(s, e, 0)) *high = std::max(*high, cx + r);
    if (passes(s, e, 3.141592653589793)) *low = std::min(*low, cx - r);
  }
}

}  // namespace

pen_data* create_pen_data() {
  auto* d = static_cast<pen_data*>(gco_calloc(1, sizeof(pen_data)));
  if (d && room_for_point(d) && room_for_arc(d)) return d;
  free_pen_data(&d);
  log_error("Error - no memory for the text strokes\n");
  return nullptr;
}

void free_pen_data(pen_data** data) {
  if (!data || !*data) return;
  pen_data* d = *data;
  gco_free(d->line.loc);
  gco_free(d->line.pen);
  gco_free(d->arc.centre);
  gco_free(d->arc.radius);
  gco_free(d->arc.start);
  gco_free(d->arc.end);
  gco_free_and_null(*data);
}

int pen_begin_line(void*) {
  if (debug()) log_debug("Begin line\n");
  return 0;
}

int pen_end_line(void*) {
  if (debug()) log_debug("End line\n");
  return 0;
}

int pen_set_to_position(const double position[3], void* user_data, int, logical* handled) {
  auto* d = static_cast<pen_data*>(user_data);
  if (debug() && position) {
    log_debug("Set to position\n");
    log_debug("%f %f %f\n", position[0], position[1], position[2]);
    if (d && d->line.num >= d->line.alloc) log_debug("re-alloc pen_data->line->loc\n");
  }
  add_point(d, position, 0);
  if (handled) *handled = false;
  return 0;
}

int pen_draw_to_position(const double position[3], const double*, int, void* user_data, logical* handled) {
  auto* d = static_cast<pen_data*>(user_data);
  if (debug() && position) {
    log_debug("Draw to position\n");
    log_debug("%f %f %f\n", position[0], position[1], position[2]);
    if (d && d->line.num >= d->line.alloc) log_debug("re-alloc pen_data->line.loc\n");
  }
  add_point(d, position, 1);
  if (handled) *handled = false;
  return 0;
}

int pen_draw_arc(const double centre[3], double radius, double start_angle, double end_angle, void* user_data) {
  auto* d = static_cast<pen_data*>(user_data);
  if (debug() && centre) {
    log_debug("Draw arc\n");
    log_debug("centre = %f %f %f\n", centre[0], centre[1], centre[2]);
    log_debug("radius = %f\n", radius);
    log_debug("start_param = %f (%f)\n", start_angle, start_angle * radians_to_degrees);
    log_debug("  end_param = %f (%f)\n", end_angle, end_angle * radians_to_degrees);
    if (d && d->arc.num >= d->arc.alloc) log_debug("re-alloc pen_data->arc.centre\n");
  }
  if (!d || !centre || !room_for_arc(d)) return 0;
  Pen_arcs& a = d->arc;
  std::memcpy(a.centre[a.num], centre, sizeof(double) * 3);
  a.radius[a.num] = radius;
  a.start[a.num] = start_angle;
  a.end[a.num] = end_angle;
  ++a.num;
  return 0;
}

int pen_draw_char(const double origin[3], int character, void*) {
  if (debug() && origin) {
    log_debug("Draw char\n");
    log_debug("origin = %f %f %f\n", origin[0], origin[1], origin[2]);
    log_debug("char = '%c'\n", static_cast<char>(character & 0xff));
  }
  return 0;
}

int pen_draw_user_symbol(const char* symbol_name, const double origin[3], void*) {
  if (debug() && origin) {
    log_debug("Draw user symbol\n");
    log_debug("%s\n", symbol_name ? symbol_name : "");
    log_debug("origin = %f %f %f\n", origin[0], origin[1], origin[2]);
  }
  return 0;
}

int pen_set_cfw(const UF_DRF_render_cfw_t* cfw, void*) {
  if (debug() && cfw) {
    log_debug("Set cfw\n");
    log_debug("color = %d\n", cfw->color);
    log_debug(" font = %d\n", cfw->font);
    log_debug("width = %d\n", cfw->width);
  }
  return 0;
}

int pen_push_orientation(const double matrix[9], void* user_data) {
  auto* d = static_cast<pen_data*>(user_data);
  if (debug()) log_debug("Push orientation\n");
  if (!matrix) return 0;
  if (d) std::memcpy(d->orient, matrix, sizeof d->orient);
  if (debug())
    for (int k = 0; k < 9; ++k) log_debug(k % 3 == 2 ? "%f\n" : "%f ", matrix[k]);
  return 0;
}

int pen_pop_orientation(void*) {
  if (debug()) log_debug("Pop orientation\n");
  return 0;
}

int pen_fill_region(int num_points, const double*, double fill_distance, void*, logical* handled) {
  if (debug()) {
    log_debug("Fill region\n");
    log_debug("num_points = %d\n", num_points);
    log_debug("fill_dist = %f\n", fill_distance);
  }
  if (handled) *handled = false;
  return 0;
}

const UF_DRF_render_callbacks_t render_callbacks = {
    pen_begin_line,       pen_end_line, pen_set_to_position,  pen_draw_to_position, pen_draw_arc,
    pen_draw_char,        nullptr,      pen_draw_user_symbol, pen_set_cfw,          pen_push_orientation,
    pen_pop_orientation,  pen_fill_region};

int get_draft_aid_text_size(tag_t tag, double* width, double* height) {
  const tag_t part = UF_PART_ask_display_part();
  int type = 0, subtype = 0;
  UF_OBJ_ask_type_and_subtype(tag, &type, &subtype);
  log_debug("INFO : draft aid tag %d, type %d, subtype %d\n", static_cast<int>(tag), type, subtype);
  int count = 0;
  UF_DRF_draft_aid_text_info_t* info = nullptr;
  if (report_uf_error("calling UF_DRF_ask_draft_aid_text_info", UF_DRF_ask_draft_aid_text_info(tag, &count, &info)) !=
          0 ||
      count < 1 || !info) {
    log_error("Error - unsupported draft aid text type %d, %d\n", type, subtype);
    if (info) UF_DRF_free_text(count, &info);
    return -1;
  }
  pen_data* d = create_pen_data();
  if (!d) {
    UF_DRF_free_text(count, &info);
    return -1;
  }
  const UF_DRF_draft_aid_text_info_t& item = info[0];
  log_debug("INFO :   Text %d, num_lines of text = %d, org (%f %f %f), type = %d\n", 0, item.num_lines,
            item.origin[0], item.origin[1], item.origin[2], item.text_type);
  char** lines = item.num_lines > 0 ? copy_text_item_lines(item, 1) : nullptr;
  if (lines) {
    log_debug("INFO :    Line %d, text = '%s' (len=%d)\n", 0, lines[0], static_cast<int>(std::strlen(lines[0])));
    log_debug("INFO : Start render info >>>>\n");
    report_uf_error("UF_DRF_render_text", UF_DRF_render_text(part, tag, 1, lines, &item, &render_callbacks, d));
    log_debug("INFO : End render info >>>>\n");
    UF_free_string_array(1, lines);
  }
  UF_DRF_free_text(count, &info);
  log_debug("INFO :  No of points stored = %d, (alloc'd = %d)\n", d->line.num, d->line.alloc);
  for (int k = 0; k < d->line.num; ++k)
    log_debug("    loc[%d] = %f %f %f, (Pen = %d)\n", k, d->line.loc[k][0], d->line.loc[k][1], d->line.loc[k][2],
              d->line.pen[k]);
  log_debug("INFO :  No of arcs stored = %d, (alloc'd = %d)\n", d->arc.num, d->arc.alloc);
  double x0 = 1000000, x1 = -1000000, y0 = 1000000, y1 = -1000000;
  for (int k = 0; k < d->line.num; ++k) {
    x0 = std::min(x0, d->line.loc[k][0]), x1 = std::max(x1, d->line.loc[k][0]);
    y0 = std::min(y0, d->line.loc[k][1]), y1 = std::max(y1, d->line.loc[k][1]);
  }
  free_pen_data(&d);
  if (!(x1 > x0 && y1 > y0)) return -1;
  *width = x1 - x0;
  *height = y1 - y0;
  return 0;
}

int measure_draft_aid_text_width(tag_t tag, double* width) {
  int count = 0;
  UF_DRF_draft_aid_text_info_t* info = nullptr;
  if (report_uf_error("UF_DRF_ask_draft_aid_text_info", UF_DRF_ask_draft_aid_text_info(tag, &count, &info)) != 0 ||
      count < 1 || !info) {
    if (info) UF_DRF_free_text(count, &info);
    return 0;
  }
  pen_data* d = create_pen_data();
  if (!d) {
    UF_DRF_free_text(count, &info);
    return 0;
  }
  const tag_t part = UF_PART_ask_display_part();
  int mpi[100];
  double mpr[70] = {};
  char r[27], dia[27];
  const bool prefs = UF_DRF_ask_object_preferences(tag, mpi, mpr, r, dia) == 0;
  for (int t = 0; t < count; ++t) {
    const UF_DRF_draft_aid_text_info_t& item = info[t];
    if (char** lines = copy_text_item_lines(item, item.num_lines)) {
      report_uf_error("UF_DRF_render_text",
                      UF_DRF_render_text(part, tag, item.num_lines, lines, &item, &render_callbacks, d));
      UF_free_string_array(item.num_lines, lines);
    }
    double low = 1000000, high = -1000000;
    x_range(d, &low, &high);
    // A text of blanks draws nothing: it has no width.
    *width = high >= low ? high - low : 0;
    const char* first = item.num_lines > 0 && item.text && item.text[0] ? item.text[0] : "";
    log_info("### %s Numchars %d height %f aspect_ratio %f gap %f size %f width %f\n", first,
             static_cast<int>(std::strlen(first)), item.size, prefs ? mpr[45] : 0.0, prefs ? mpr[46] : 0.0, item.size,
             *width);
  }
  UF_DRF_free_text(count, &info);
  free_pen_data(&d);
  return 0;
}

char** copy_text_item_lines(const UF_DRF_draft_aid_text_info_t& item, int count, int spare) {
  if (count < 1 || spare < 0) return nullptr;
  int error = 0;
  auto** lines = static_cast<char**>(UF_allocate_memory(sizeof(char*) * static_cast<unsigned>(count), &error));
  if (!lines) return nullptr;
  for (int k = 0; k < count; ++k) {
    const char* from = item.text && item.text[k] ? item.text[k] : "";
    const std::size_t n = std::strlen(from);
    const std::size_t size = n + 1 + static_cast<std::size_t>(spare);
    lines[k] = static_cast<char*>(UF_allocate_memory(static_cast<unsigned>(size), &error));
    if (!lines[k]) {
      UF_free_string_array(k, lines);
      return nullptr;
    }
    std::memcpy(lines[k], from, n + 1);
  }
  return lines;
}
