// Frames, frame graphics, leaders and the generated tolerance text.
#include "pmi/prep/dim2_frames.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_intersection.h"
#include "gco/model/gco_block.h"
#include "pmi/prep/dim2_chars.h"
#include "pmi/prep/dim2_rotation.h"
#include "pmi/prep/dim2_text_checks.h"
#include "runtime/core/gco_error.h"

namespace {

// A full turn in radians, the end angle of the arc that plain_frame draws for circular frames.
constexpr double TWO_PI = 2.0 * 3.141592653589793;
// The graphics type of an item that belongs to a frame. Its sub_type tells which geometry is
// filled: 0 is a line in dim_line, 1 an arc in dim_arc.
constexpr int FRAME_GRAPHICS = 4;
// The plus sign is 43 for both kinds of font. Plus-minus and degree have one code for each kind,
// and build_tolerance_text picks it by the font_id of the sub-text.
constexpr int PLUS = 43;
constexpr int PLUS_MINUS = 132;
constexpr int DEGREE = 130;
constexpr int UTF8_PLUS_MINUS = 177;
constexpr int UTF8_DEGREE = 176;

bool has_stxt_frame(const Gco_char_block2* text) {
  for (int j = 0; text->stxt && j < text->nstxt; ++j)
    if (text->stxt[j]->frame) return true;
  return false;
}

// What is not set here stays zero from the allocation, so the frame starts with an empty graphics
// list. The one colour given serves both the frame and its interior lines.
Gco_dim2_frame* new_stxt_frame(int type, int colour) {
  Gco_dim2_frame* f = static_cast<Gco_dim2_frame*>(gco_calloc(1, sizeof(Gco_dim2_frame)));
  if (!f) return nullptr;
  f->type = type;
  f->length = f->height = f->end_size = -1.0;
  f->colour = f->int_colour = colour;
  f->line_font = 1;
  f->line_density = 1;
  f->line_width = 0.0;
  return f;
}

// Gives the sub-text a new frame of that type (its old one goes).
void give_stxt_frame(Gco_dim2_stxt* s, int type) {
  // The new frame is made before the old one is freed, so a failed allocation leaves the sub-text
  // with the frame it had.
  Gco_dim2_frame* f = new_stxt_frame(type, s->params.colour);
  if (!f) return;
  free_dimension2_frame(&s->frame);
  s->frame = f;
}

// The item takes its line style from the frame, but its geometry is still zero: the caller fills
// dim_line or dim_arc to match sub_type before adding it.
Gco_dim_graphics* new_frame_item(const Gco_dim2_frame* frame, int sub_type) {
  Gco_dim_graphics* g = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  if (!g) return nullptr;
  g->type = FRAME_GRAPHICS;
  g->sub_type = sub_type;
  g->visible = 'y';
  g->colour = frame->colour;
  g->line_font = frame->line_font;
  g->line_density = frame->line_density;
  g->line_width = frame->line_width;
  return g;
}

// Appends a frame graphics item to the dimension and references it from
// the frame.
void add_frame_item(DIMENSION2* dim, Gco_dim2_frame* frame, Gco_dim_graphics* g) {
  // A null item is accepted, so callers can hand on the result of new_frame_item without a test of
  // their own.
  if (!g) return;
  const int index = append_item(&dim->graphics, &dim->ngraphics, g);
  if (index < 0) {
    // The dimension did not take the item, so it is still owned here and has to be freed.
    free_dim_graphics(&g);
    return;
  }
  // The frame keeps an index into dim->graphics and no pointer. That is why removing any graphics
  // item must be followed by renumber_after_removal.
  append_int(&frame->graphics, &frame->ngraphics, index);
}

void add_frame_line(DIMENSION2* dim, Gco_dim2_frame* frame, double x0, double y0, double x1,
                    double y1) {
  Gco_dim_graphics* g = new_frame_item(frame, 0);
  if (g) g->dim_graphics.dim_line = {{x0, y0}, {x1, y1}};
  add_frame_item(dim, frame, g);
}

// A closed run of frame lines through the points (x, y pairs).
void add_frame_polygon(DIMENSION2* dim, Gco_dim2_frame* frame, const std::vector<double>& xy) {
  const std::size_t n = xy.size() / 2;
  for (std::size_t k = 0; k < n; ++k) {
    // The modulo closes the run: with four points, k = 3 gives m = 0, so the last line goes back
    // to the first point.
    const std::size_t m = (k + 1) % n;
    add_frame_line(dim, frame, xy[2 * k], xy[2 * k + 1], xy[2 * m], xy[2 * m + 1]);
  }
}

// After graphics item `removed` left the list: references to later items
// move down, references to it go.
void renumber_after_removal(DIMENSION2* dim, int removed) {
  // Compacts the list in place; kept never passes i, so no unread entry is overwritten. With item
  // 5 removed, {2, 5, 7} becomes {2, 6} and the count 2.
  auto renumber = [removed](int*& list, int& count) {
    int kept = 0;
    for (int i = 0; list && i < count; ++i) {
      if (list[i] == removed) continue;
      list[kept++] = list[i] > removed ? list[i] - 1 : list[i];
    }
    count = kept;
    // A list that lost its last entry is freed and nulled, so a count of 0 does not leave an
    // allocated array behind.
    if (count == 0) gco_free_and_null(list);
  };
  for (int i = 0; dim->term_symbols && i < dim->nsymbols; ++i) {
    Gco_dim2_term_symbol* s = dim->term_symbols[i];
    renumber(s->graphics, s->ngraphics);
    if (s->assoc_graphics > removed) --s->assoc_graphics;
  }
  auto renumber_score = [removed](Gco_dim2_score* score) {
    if (score && score->graphics > removed) --score->graphics;
  };
  for (int t = 0; t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    if (text->frame) renumber(text->frame->graphics, text->frame->ngraphics);
    renumber_score(text->score);
    for (int j = 0; text->stxt && j < text->nstxt; ++j) {
      if (text->stxt[j]->frame) renumber(text->stxt[j]->frame->graphics, text->stxt[j]->frame->ngraphics);
      renumber_score(text->stxt[j]->score);
    }
  }
}

// The limit is inclusive and touches applies it to x and y separately, so (0, 0) and (0.0009,
// 0.0009) touch although they are about 0.0013 apart.
bool near(double a, double b) { return std::fabs(a - b) <= 0.001; }
bool touches(const Gco_xy& p, const Gco_xy& q) { return near(p.x, q.x) && near(p.y, q.y); }

// Callers test this before they read dim_line, since an item with another sub_type has its
// geometry elsewhere.
bool is_straight(const Gco_dim_graphics* g, int type) { return g->type == type && g->sub_type == 0; }

// The codes of an ASCII text: GCO character codes and UTF-8 bytes alike.
std::vector<int> text_codes(const std::string& text) {
  std::vector<int> codes;
  // Reading the characters as unsigned keeps a code above 127 from turning negative where plain
  // char is signed.
  for (unsigned char c : text) codes.push_back(c);
  return codes;
}

// The font decides the storage: a UTF-8 sub-text gets one byte for each code, any other gets the
// codes as integers. The codes used here reach 177 at most, so none is cut when narrowed to a
// byte.
void set_tolerance_chars(Gco_dim2_stxt* s, const std::vector<int>& codes) {
  if (s->params.font_id == UTF8_FONT_ID) {
    std::vector<unsigned char> bytes(codes.begin(), codes.end());
    set_stxt_utf8_bytes(s, bytes.data(), static_cast<int>(bytes.size()));
  } else {
    set_stxt_chars(s, codes.data(), static_cast<int>(codes.size()));
  }
}

// The value with p decimals, as the tolerance text shows it.
std::string tolerance_value(double value, int p, bool suppress) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", p, value);
  // A value within 1e-9 of zero is shown as a bare 0 whatever the precision, which also avoids a
  // minus sign in front of zeros.
  std::string text = std::fabs(value) < 1e-9 ? std::string("0") : std::string(buffer);
  // Zeros are dropped only when there is a decimal point: 0.250 becomes 0.25, while 100 with no
  // decimals keeps its zeros.
  if (suppress && text.find('.') != std::string::npos)
    while (text.size() > 1 && text.back() == '0') text.pop_back();
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------

int scale_dim2_text_to_frame(int gco_id, DIMENSION2* dim, tparam* /*array*/, double fac,
                             int* counter) {
  // Height and width take the same factor, so the characters keep their proportions. The spacing
  // values are left alone because they are multiplied by the width wherever a text length is
  // worked out. One report stands for the whole dimension, however many sub-texts were scaled.
  for (int t = 0; t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    for (int j = 0; text->stxt && j < text->nstxt; ++j) {
      text->stxt[j]->params.height *= fac;
      text->stxt[j]->params.width *= fac;
    }
  }
  report_dim2_fixf(counter, "GCO_ID=%d, dim2->text height/width adjusted to fit frame (fac=%f)",
                   gco_id, fac);
  return 0;
}

// Collects the framed texts in the shared check state and compares the length their frames state
// with the size of the frame graphics actually drawn. The framed list, frame_present and
// split_mode it leaves there steer check_dim2_text_frames, check_dim2_true_frames and
// put_dim2_frame_extents, so it has to run before them.
void check_dim2_frame_graphics(int gco_id, DIMENSION2* dim, tparam* array, int* counter) {
  Dim2_check_state& st = dim2_check_state();
  bool any_graphics = false;
  double length = 0.0;
  for (int t = 0; t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    if (!text->frame && !has_stxt_frame(text)) continue;
    st.framed.push_back(t);
    if (text->frame) {
      // Type 15 is the circle divided by a horizontal line. Mode 1 means its length and height
      // agree within 1e-4; mode 2 means they differ, and both are then replaced below by the size
      // measured from the graphics.
      if (text->frame->type == 15)
        st.split_mode = std::fabs(text->frame->length - text->frame->height) > 1e-4 ? 2 : 1;
      any_graphics |= text->frame->ngraphics > 0;
      length = text->frame->length;
    }
    for (int j = 0; text->stxt && j < text->nstxt; ++j) {
      const Gco_dim2_frame* f = text->stxt[j]->frame;
      if (!f) continue;
      any_graphics |= f->ngraphics > 0;
      // The frame of the text itself takes precedence over those of its sub-texts. With several
      // framed texts, the length left after the loop is that of the last one.
      if (!text->frame) length = f->length;
    }
  }
  if (st.framed.empty()) return;
  st.frame_present = true;

  double size = 0.0;
  // Searches from the end and stops at the first frame item it meets, so the last one drawn gives
  // the size: the diameter of an arc (radius 3.5 gives 7.0) or the horizontal extent of a line.
  for (int i = dim->ngraphics - 1; i >= 0; --i) {
    const Gco_dim_graphics* g = dim->graphics[i];
    if (g->type != FRAME_GRAPHICS) continue;
    if (g->sub_type == 1)
      size = 2.0 * g->dim_graphics.dim_arc.radius;
    else if (g->sub_type == 0)
      size = std::fabs(g->dim_graphics.dim_line.start.x - g->dim_graphics.dim_line.end.x);
    break;
  }
  if (st.split_mode == 2) {
    for (int t : st.framed)
      if (Gco_dim2_frame* f = dim->text[t]->frame) f->length = f->height = size;
    // With the length set to the measured size, the mismatch test at the end cannot fire for this
    // mode.
    length = size;
  }
  // No frame refers to any graphics, so the frame items in the dimension belong to nothing and are
  // removed; plain_frame can draw new ones later.
  if (!any_graphics) {
    // Runs backwards so that a removal does not move the items still to be visited. The references
    // are renumbered after each single removal, because the index i is valid only for the list as
    // it stands at that moment.
    for (int i = dim->ngraphics - 1; i >= 0; --i) {
      if (dim->graphics[i]->type != FRAME_GRAPHICS) continue;
      free_dim_graphics(&dim->graphics[i]);
      remove_item(dim->graphics, &dim->ngraphics, i);
      renumber_after_removal(dim, i);
      // Counts a change that is made without a report line.
      ++st.silent;
    }
  }
  // A size or length near zero means there is nothing to compare, and it also keeps the division
  // below away from zero.
  if (size > 0.001 && length > 0.001 && std::fabs(size - length) > 0.001) {
    report_dim2_fixf(counter,
                     "GCO_ID=%d, dim2->text Frame length mis-match with frame graphics (text may not fit)",
                     gco_id);
    // Text is only ever shrunk. A stated length of 8 against drawn graphics of 10 scales it by
    // 0.8; a length of 10 against 8 is reported and the text stays as it is.
    if (length / size < 1.0) scale_dim2_text_to_frame(gco_id, dim, array, length / size, counter);
  }
}

// Works in one of two ways. If the frame is drawn with lines or arcs and an end of the leader can
// be chosen, that end moves to the intersection with the frame; otherwise an end lying inside the
// rectangle of corners is shifted by half. The result is the last intersection status in the first
// way, and 0 or the number of the moved end in the second. Corners holds four x, y pairs.
int fit_leader_to_frame(DIMENSION2* dim, int leader, const double corners[8], double half) {
  Gco_dim_graphics* lg = dim->graphics[leader];
  Gco_line2d& line = lg->dim_graphics.dim_line;
  // Absolute differences keep the angle between 0 and a right angle; the direction comes back
  // through sx and sy further down.
  const double angle =
      std::atan2(std::fabs(line.end.y - line.start.y), std::fabs(line.end.x - line.start.x));
  // The first frame item decides the kind for the whole frame. It stays -1 when the dimension has
  // no frame graphics, which leads to the rectangle method.
  int kind = -1;
  for (int i = 0; i < dim->ngraphics; ++i)
    if (dim->graphics[i]->type == FRAME_GRAPHICS) {
      kind = dim->graphics[i]->sub_type;
      break;
    }

  // The leader end to move: 1 is the start, 2 the end, 0 not yet known. The searches below run in
  // order, each only while the earlier ones have left it at 0.
  int end = 0;
  bool intersect = kind == 0 || kind == 1;
  if (!intersect) {
    log_debug("INFO : unsupported frame subtype (%d)\n", kind);
    if (std::fabs(half) < 1e-5) return 0;
  } else {
    for (int i = 0; end == 0 && i < dim->ngraphics; ++i) {
      const Gco_dim_graphics* g = dim->graphics[i];
      if (!is_straight(g, 0) || g->nsymbols <= 0) continue;
      const Gco_line2d& d = g->dim_graphics.dim_line;
      if (touches(line.start, d.start) || touches(line.start, d.end) || touches(line.end, d.start) ||
          touches(line.end, d.end))
        end = 1;
    }
    // With exactly one terminator symbol, its position tells the end directly. The symbol is
    // reached through an index, so the references of the dimension must already be valid.
    if (end == 0 && lg->nsymbols == 1) {
      const Gco_dim2_term_symbol* s = dim->term_symbols[lg->term_symbols[0]];
      if (touches(s->position, line.start))
        end = 1;
      else if (touches(s->position, line.end))
        end = 2;
    }
    // Next the straight items of type 3 are tried. There is no early exit, so a later match
    // replaces an earlier one, and the second test wins if both ends touch.
    if (end == 0) {
      for (int i = 0; i < dim->ngraphics; ++i) {
        const Gco_dim_graphics* g = dim->graphics[i];
        if (!is_straight(g, 3)) continue;
        const Gco_line2d& d = g->dim_graphics.dim_line;
        if (touches(line.start, d.start) || touches(line.start, d.end)) end = 1;
        if (touches(line.end, d.start) || touches(line.end, d.end)) end = 2;
      }
    }
    if (end == 0) {
      bool others = false;
      // The last attempt needs another straight leader that this one may be joined to; without one
      // there is nothing left to match against.
      for (int i = 0; i < dim->ngraphics; ++i) others |= i != leader && is_straight(dim->graphics[i], 2);
      if (!others) {
        log_debug("INFO : leader (%d) - unable to match symbol end\n", leader);
      } else {
        log_debug("INFO : leader (%d) - unable to match symbol end, trying leader connect\n", leader);
        for (int i = 0; i < dim->ngraphics; ++i) {
          const Gco_dim_graphics* g = dim->graphics[i];
          if (i == leader || !is_straight(g, 2)) continue;
          const Gco_line2d& d = g->dim_graphics.dim_line;
          if (touches(line.start, d.start) || touches(line.start, d.end)) end = 1;
          if (touches(line.end, d.start) || touches(line.end, d.end)) end = 2;
        }
        if (end == 0) log_debug("INFO : leader (%d) - unable to select leader end\n", leader);
      }
    }
    // If no end was found, the rectangle method below takes over.
    intersect = end != 0;
  }

  if (intersect) {
    int status = 0;
    for (int i = 0; i < dim->ngraphics; ++i) {
      const Gco_dim_graphics* g = dim->graphics[i];
      if (g->type != FRAME_GRAPHICS || g->sub_type != kind) continue;
      // Built anew for each frame item, since an earlier item may already have moved an end of the
      // leader. The curves are three-dimensional, so z is 0 throughout.
      const double ends[6] = {line.start.x, line.start.y, 0.0, line.end.x, line.end.y, 0.0};
      STRING* string = create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END);
      void* curve = nullptr;
      int type = GCO_STRING;
      if (kind == 1) {
        const Gco_arc2d& a = g->dim_graphics.dim_arc;
        const double vertex[3] = {a.origin.x, a.origin.y, 0.0};
        const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        curve = create_conic(CONIC_MODE_ARC, vertex, a.radius, a.start_angle, a.end_angle, identity);
        type = GCO_CONIC;
      } else {
        const Gco_line2d& d = g->dim_graphics.dim_line;
        const double frame_ends[6] = {d.start.x, d.start.y, 0.0, d.end.x, d.end.y, 0.0};
        curve = create_string(STRING_ITEM_LINE_ADDRESS, frame_ends, STRING_ITEM_END);
      }
      int count = 0;
      double* on_leader = nullptr;
      double* on_frame = nullptr;
      // The status is -1 when either curve could not be made, and the intersection is then not
      // attempted.
      status = string && curve ? intersect_curves(string, GCO_STRING, curve, type, 0.001, &count,
                                                  &on_leader, &on_frame)
                               : -1;
      // The original ends are kept because the first point overwrites one of them, while the later
      // points are still worked out from the full leader.
      const Gco_xy from = line.start;
      const Gco_xy to = line.end;
      for (int k = 0; status == 0 && k < count; ++k) {
        // The parameter is a fraction of the leader: from (0, 0) to (10, 4), the value 0.25 gives
        // (2.5, 1).
        const Gco_xy at{from.x + on_leader[k] * (to.x - from.x), from.y + on_leader[k] * (to.y - from.y)};
        log_debug("INFO : intersection pt of leader (%d) and frame (%d) is (%f %f)\n", leader, i, at.x,
                  at.y);
        // The further points are only logged; the first one alone moves the leader.
        if (k == 0) (end == 1 ? line.start : line.end) = at;
      }
      gco_free(on_leader);
      gco_free(on_frame);
      free_string(&string);
      // The pointer is untyped, so the kind has to choose the matching release function, just as
      // it chose the constructor.
      if (kind == 1) {
        CONIC* c = static_cast<CONIC*>(curve);
        if (c) free_conic(&c);
      } else {
        STRING* s = static_cast<STRING*>(curve);
        if (s) free_string(&s);
      }
      // One arc that is hit settles the matter. With a frame made of lines, all sides are tried,
      // and the last side hit determines the final position.
      if (kind == 1 && status == 0 && count > 0) break;
    }
    if (status != 0)
      log_debug("INFO : leader (%d) overlapping frame - adjusted (end=%d, ang=%f)\n", leader, end, angle);
    return status;
  }

  // Out of the frame's rectangle by half the frame length.
  if (std::fabs(half) <= 1e-4) return 0;
  // The tests are strict, so a point on the border counts as outside. Only the low corner, the
  // right x and the upper y are read, which takes the rectangle to be parallel to the axes.
  auto inside = [corners](const Gco_xy& q) {
    return q.x > corners[0] && q.x < corners[2] && q.y > corners[1] && q.y < corners[5];
  };
  const double sx = line.start.x > line.end.x + 1e-5 ? -1.0 : 1.0;
  const double sy = line.start.y > line.end.y + 1e-5 ? -1.0 : 1.0;
  int result = 0;
  if (inside(line.start)) {
    line.start.x -= std::cos(angle) * half * sx;
    line.start.y -= std::sin(angle) * half * sy;
    result = 1;
    log_debug("INFO : leader (%d) overlapping frame - adjusted (end=%d, ang=%f)\n", leader, 1, angle);
  }
  if (inside(line.end)) {
    // For a leader from (0, 0) to (10, 0) and a half of 2, an end inside the rectangle goes back
    // to (8, 0).
    line.end.x -= std::cos(angle) * half * sx;
    line.end.y -= std::sin(angle) * half * sy;
    result = 2;
    log_debug("INFO : leader (%d) overlapping frame - adjusted (end=%d, ang=%f)\n", leader, 2, angle);
  }
  return result;
}


namespace {

// The characters of a sub-text with `n` blanks before them.
void prefix_blanks(Gco_dim2_stxt* s, int n) {
  // Used only for the character-code branch; the UTF-8 branch takes its length in bytes, which can
  // be larger than the number of characters.
  const int count = stxt_nchars(s);
  if (s->params.font_id == UTF8_FONT_ID) {
    int length = 0;
    const unsigned char* bytes = stxt_utf8_bytes(s, &length);
    // A blank is a single byte in UTF-8, so n blanks are n bytes. The old text is copied behind
    // them before the setter is called on the same sub-text.
    std::vector<unsigned char> made(static_cast<std::size_t>(n), ' ');
    if (bytes) made.insert(made.end(), bytes, bytes + length);
    set_stxt_utf8_bytes(s, made.data(), static_cast<int>(made.size()));
    return;
  }
  std::vector<int> made(static_cast<std::size_t>(n), ' ');
  const int* chars = stxt_chars(s);
  if (chars) made.insert(made.end(), chars, chars + count);
  set_stxt_chars(s, made.data(), static_cast<int>(made.size()));
}

void set_single_blank(Gco_dim2_stxt* s) {
  const int blank = ' ';
  const unsigned char byte = ' ';
  if (s->params.font_id == UTF8_FONT_ID)
    set_stxt_utf8_bytes(s, &byte, 1);
  else
    set_stxt_chars(s, &blank, 1);
}

// The second row of a composite frame with a characteristic of its own
// moves to a "Below" text of its own, appended to the dimension; true when
// it did.
bool split_composite_row(int gco_id, DIMENSION2* dim, int t, int j, int characteristic,
                         int* counter) {
  Dim2_check_state& st = dim2_check_state();
  Gco_char_block2* text = dim->text[t];
  Gco_char_block2* below = create_dimension2_text(0);
  Gco_dim2_frame* frame = copy_dim2_frame(text->frame);
  if (!frame) print_gco_error(GCO_BAD_OBJECT_TYPE, "preprocess_dim_consistency");
  // Everything from sub-text j to the end moves: with 5 sub-texts and j = 3, two of them go.
  const int moved = text->nstxt - j;
  if (below) below->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(moved, sizeof(Gco_dim2_stxt*)));
  // All allocations are checked before the dimension is touched, so a failure here leaves the text
  // as it was.
  if (!below || !frame || !below->stxt) {
    free_dimension2_text(&below);
    free_dimension2_frame(&frame);
    return false;
  }
  below->text_type = 10;
  below->params = text->params;
  std::memcpy(below->orient, text->orient, sizeof below->orient);
  below->orientation_relative_to = text->orientation_relative_to;
  below->text_orientation = text->text_orientation;
  below->text_to_dim_line_dist = text->text_to_dim_line_dist;
  below->origin = text->origin;
  // The new text owns the copied frame from here on, so the later failure path does not free the
  // frame separately.
  below->frame = frame;
  below->nlines = 1;
  // The pointers are moved and not copied. Until nstxt of the old text is cut below, both texts
  // name the same sub-texts.
  for (int k = 0; k < moved; ++k) below->stxt[k] = text->stxt[j + k];
  below->nstxt = moved;
  const int index = append_item(&dim->text, &dim->ntext, below);
  if (index < 0) {
    // The old text still owns the sub-texts at this point; with a count of 0 they are not freed
    // together with the new text.
    below->nstxt = 0;
    free_dimension2_text(&below);
    return false;
  }
  text->nstxt = j;
  --text->nlines;
  // The new text took over the old origin, so the remaining row moves up by two character heights,
  // for example by 7.0 at a height of 3.5.
  text->origin.y += 2.0 * below->stxt[0]->params.height;
  // These sub-texts were in row 2 and are now the single row of their own text.
  for (int k = 0; k < moved; ++k) below->stxt[k]->nline = 1;

  // The parameters run parallel to dim->text, so the new text needs an entry at its index. Growing
  // the vector can move it: the data pointer is taken afterwards, and callers must not hold a
  // reference to an entry across this call.
  st.tparams.emplace_back();
  tparam* array = st.tparams.data();
  init_text_param(array, index);
  array[index].characteristic = characteristic;
  check_text_params(gco_id, dim, array, index, counter);
  tparam& p = array[index];
  p.origin[0] = below->origin.x;
  p.origin[1] = below->origin.y;
  p.origin[2] = below->origin.z;
  const Gco_dim2_stxt_params& first = below->stxt[0]->params;
  p.height = first.height;
  p.width = first.width;
  p.line_spacing = first.line_spacing;
  p.inter_char_spacing = first.inter_char_spacing;
  p.colour = first.colour;
  p.text_frame = 1;
  for (int k = 0; k < moved; ++k) {
    p.tot_chars += stxt_nchars(below->stxt[k]);
    p.tot_chars_actual += count_stxt_chars(gco_id, dim, index, k);
  }
  // What the new text counts is taken off the old one: 12 characters with 5 moved leave 7.
  array[t].tot_chars -= p.tot_chars;
  array[t].tot_chars_actual -= p.tot_chars_actual;
  // Registered as framed so that put_dim2_frame_extents also gives this text its extent.
  st.framed.push_back(index);
  return true;
}

// A text with a GD&T characteristic: its text frame becomes frames on its
// sub-texts.
void characteristic_frames(int gco_id, DIMENSION2* dim, int t, int* counter) {
  Dim2_check_state& st = dim2_check_state();
  Gco_char_block2* text = dim->text[t];
  const bool stxt_frames = has_stxt_frame(text);
  if (!text->frame) {
    if (!stxt_frames)
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d] has FCF characteristic but no frame",
                       gco_id, t);
    return;
  }
  if (stxt_frames) {
    report_dim2_fixf(counter,
                     "GCO_ID=%d, dim2->text[%d] has frame ref in text and stxt (make stxt only)",
                     gco_id, t);
    return;
  }
  report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d] has text frame ref - move to stxt", gco_id, t);
  int type = 0;
  // Two rows under one characteristic become type 20. The type falls back to 0 when the second row
  // is split off into a text of its own.
  if (text->nlines == 2) {
    type = 20;
    for (int j = 0; j < text->nstxt; ++j) {
      if (text->stxt[j]->nline != 2) continue;
      const int c = stxt_gdt_characteristic(gco_id, dim, t, j);
      if (c == 0) continue;
      // The second row repeats the characteristic of the first. The repeated symbol is dropped and
      // the row stays, so the type remains 20; both character counts go down by the one symbol.
      if (c == st.tparams[t].characteristic) {
        report_dim2_fixf(counter,
                         "GCO_ID=%d, dim2->text[%d]->stxt[%d] line 2 in composite FCF - duplicate "
                         "characteristic",
                         gco_id, t, j);
        free_dimension2_stxt(&text->stxt[j]);
        remove_item(text->stxt, &text->nstxt, j);
        --st.tparams[t].tot_chars;
        --st.tparams[t].tot_chars_actual;
      } else if (split_composite_row(gco_id, dim, t, j, c, counter)) {
        type = 0;
      }
      // The first characteristic found in row 2 ends the search; by now the list may have been
      // shortened, and j may no longer name the same sub-text.
      break;
    }
  } else if (text->nlines != 1) {
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->nlines = %d - (current text[]->frame->type = %d)",
                     gco_id, t, text->nlines, text->frame->type);
  }
  // Kept for put_dim2_frame_extents, which counts rows and characters differently for types 0 and
  // 20.
  st.last_frame_type = type;
  // The sub-texts get their frames first and the text frame goes afterwards, so the framing is
  // carried by the sub-texts alone.
  for (int j = 0; j < text->nstxt; ++j) give_stxt_frame(text->stxt[j], type);
  free_dimension2_frame(&text->frame);
}

// A text frame without graphics on a text without characteristic.
void plain_frame(int gco_id, DIMENSION2* dim, int t, int* counter) {
  Dim2_check_state& st = dim2_check_state();
  Gco_char_block2* text = dim->text[t];
  Gco_dim2_frame* f = text->frame;
  // Kept in the shared state because check_dim2_text_frames hands it on to fit_leader_to_frame.
  st.half = f->length / 2.0;
  const bool gdt = st.has_gdt_extents;
  const double* p = st.p;
  switch (f->type) {
    case 0:
    case 12:
      if (gdt) {
        add_frame_polygon(dim, f, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]});
        // The frame now has its own lines, and -1 says to use them. It also keeps
        // check_dim2_true_frames from dropping this frame, which it does with other types that
        // have graphics.
        f->type = -1;
      } else {
        // Without extents no rectangle can be drawn, so the frame passes to the first and last
        // sub-texts. With a single sub-text, the second call simply replaces the frame from the
        // first.
        if (text->nstxt > 0) {
          give_stxt_frame(text->stxt[0], f->type);
          give_stxt_frame(text->stxt[text->nstxt - 1], f->type);
        }
        free_dimension2_frame(&text->frame);
      }
      ++st.silent;
      break;
    case 3:
      if (gdt) {
        const double hh = st.he() / 2.0;
        // A rectangle with a point on its right side. For corners (0, 0) to (20, 8) and a height
        // of 8, the points are (0, 0), (16, 0), (20, 4), (16, 8) and (0, 8).
        add_frame_polygon(dim, f, {p[0], p[1], p[2] - hh, p[3], p[2], (p[1] + p[7]) / 2.0,
                                   p[4] - hh, p[5], p[6], p[7]});
        ++st.silent;
      }
      break;
    case 7:
    case 15:
      if (gdt) {
        const double cx = (p[0] + p[2]) / 2.0;
        const double cy = (p[1] + p[7]) / 2.0;
        Gco_dim_graphics* arc = new_frame_item(f, 1);
        // A full circle about the middle of the extents, with half the frame length as radius.
        if (arc) arc->dim_graphics.dim_arc = {{cx, cy}, st.half, 0.0, TWO_PI};
        add_frame_item(dim, f, arc);
        if (f->type == 15) {
          // The divider is the horizontal diameter. Setting the split mode makes
          // check_dim2_text_frames arrange the text in two rows afterwards.
          add_frame_line(dim, f, cx - st.half, cy, cx + st.half, cy);
          st.split_mode = 1;
        } else {
          st.circle_frame = true;
        }
        ++st.silent;
      }
      break;
    case 13:
      if (gdt) {
        std::vector<double> mid;
        // Joins the midpoints of the four sides: the rectangle (0, 0) to (20, 8) gives (10, 0),
        // (20, 4), (10, 8) and (0, 4).
        for (int k = 0; k < 4; ++k) {
          const int m = (k + 1) % 4;
          mid.push_back((p[2 * k] + p[2 * m]) / 2.0);
          mid.push_back((p[2 * k + 1] + p[2 * m + 1]) / 2.0);
        }
        add_frame_polygon(dim, f, mid);
        st.rhombus_frame = true;
        ++st.silent;
      }
      break;
    case -1:
      report_dim2_fixf(counter,
                       "GCO_ID=%d, dim2->text[%d]->frame->type = Use Graphics, but frame->ngraphics==0",
                       gco_id, t);
      // A frame that relies on its graphics and has none cannot be shown, so it is dropped.
      free_dimension2_frame(&text->frame);
      break;
    default:
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->frame->type = %d is unsupported", gco_id,
                       t, f->type);
      break;
  }
}

// A text of a split frame: two rows, the empty one a blank, spaced and
// centred on each other.
void split_frame_text(int gco_id, DIMENSION2* dim, int t, int* counter) {
  const Dim2_check_state& st = dim2_check_state();
  Gco_char_block2* text = dim->text[t];
  const tparam& p = st.tparams[t];
  if (text->nlines != 2)
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->nlines (%d) should = 2 for split frame type",
                     gco_id, t, text->nlines);
  if (text->nstxt == 1) {
    Gco_dim2_stxt* s = text->stxt[0];
    if (s->nline != 1 && s->nline != 2) {
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[0]->nline (%d) invalid", gco_id, t,
                       s->nline);
    } else {
      // The copy brings the font and style along and always becomes row 2, so that array order and
      // row order agree. If the one sub-text was itself row 2, its characters live on in the copy
      // and the original becomes the blank first row.
      Gco_dim2_stxt* copy = copy_dim2_stxt(s);
      if (copy && append_item(&text->stxt, &text->nstxt, copy) >= 0) {
        text->nlines = 2;
        if (s->nline == 1) {
          copy->nline = 2;
          set_single_blank(copy);
        } else {
          copy->nline = 2;
          s->nline = 1;
          set_single_blank(s);
        }
      } else {
        free_dimension2_stxt(&copy);
      }
    }
  } else if (text->nstxt == 2) {
    // Shifts the origin by the height over 1.8 from the first corner: at base angle 0 and height
    // 3.6, x stays on the corner and y lies 2.0 above it.
    text->origin.x = st.px(0) + std::sin(p.base_angle) * p.height / 1.8;
    text->origin.y = st.py(0) + std::cos(p.base_angle) * p.height / 1.8;
  } else {
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->nstxt (%d) with split frame type", gco_id,
                     t, text->nstxt);
  }
  for (int j = 0; j < text->nstxt; ++j) text->stxt[j]->params.line_spacing = 1.6;
  if (text->nstxt == 2) {
    const int n0 = stxt_nchars(text->stxt[0]);
    const int n1 = stxt_nchars(text->stxt[1]);
    // Half the difference goes in front of the shorter row: lengths 6 and 2 give 2 blanks. A
    // difference of 1 would give no whole blank, so it is left.
    if (std::abs(n0 - n1) > 1) {
      const int shorter = n0 < n1 ? 0 : 1;
      const int pad = std::abs(n0 - n1) / 2;
      log_debug(shorter == 1 ? "    : malloc'ing gco_chars (stxt[1]) size=(4 * %d + %d)\n"
                             : "    : malloc'ing gco_chars (stxt[0]) size=(4 * %d + %d)\n",
                stxt_nchars(text->stxt[shorter]) + pad, 1);
      prefix_blanks(text->stxt[shorter], pad);
    }
  }
  ++dim2_check_state().silent;
}

}  // namespace

void check_dim2_text_frames(int gco_id, DIMENSION2* dim, int* counter) {
  Dim2_check_state& st = dim2_check_state();
  // The count is read anew on each pass, because characteristic_frames can append a text. That
  // text is then visited too, and its copied frame moves to its sub-texts in the same way.
  for (int t = 0; t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    if (st.tparams[t].characteristic != 0) {
      characteristic_frames(gco_id, dim, t, counter);
    } else if (text->frame) {
      // Frames that already have graphics are kept as they are. Drawing comes before the leaders
      // are fitted, since fit_leader_to_frame intersects them with the frame items.
      if (text->frame->ngraphics <= 0) plain_frame(gco_id, dim, t, counter);
      if (st.has_gdt_extents)
        for (int i = 0; i < dim->ngraphics; ++i)
          if (is_straight(dim->graphics[i], 2)) fit_leader_to_frame(dim, i, st.p, st.half);
      if (st.split_mode != 0) split_frame_text(gco_id, dim, t, counter);
    }
    if (st.rhombus_frame || st.circle_frame) {
      const tparam& p = st.tparams[t];
      // Centres the text in the extents: with a corner at 0, a width of 20 and 4 characters 2 wide
      // at spacing 1, the text starts at 6 and ends at 14.
      set_silently(text->origin.x, st.px(0) + st.we() / 2.0 - p.tot_chars_actual / 2.0 * p.width -
                                       (p.inter_char_spacing - 1.0) * p.width);
      set_silently(text->origin.y, st.py(0) + st.he() / 2.0 - p.height / 2.0);
    }
  }
}

void check_dim2_true_frames(int gco_id, DIMENSION2* dim, int* counter) {
  Dim2_check_state& st = dim2_check_state();
  if (st.frame_present && dim->dim_type >= 0 && dim->dim_type <= 2) {
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->dim_type = %d, but has frame ref in text - check validity",
                     gco_id, dim->dim_type);
    // For dimension types 0 to 2, all sub-text frames go, but a text frame goes only if it has
    // graphics and a type other than -1.
    for (int t = 0; t < dim->ntext; ++t) {
      Gco_char_block2* text = dim->text[t];
      if (text->frame && text->frame->ngraphics > 0 && text->frame->type != -1)
        free_dimension2_frame(&text->frame);
      for (int j = 0; text->stxt && j < text->nstxt; ++j) free_dimension2_frame(&text->stxt[j]->frame);
    }
  }
  const tparam& first = st.tparams[0];
  // Goes on only if a tolerance is to be shown and no text was recognised as carrying it; in other
  // cases the dimension needs no generated text.
  if (first.tol_show != 'y' || first.tol_val != 1 || st.tol_flags != 0) return;
  report_dim2_fixf(counter, "GCO_ID=%d, dim2->dim_type = %d, tolerance set, but no tol stxt", gco_id,
                   dim->dim_type);
  const Gco_char_block2* zero = dim->text[0];
  Gco_char_block2* tol = create_dimension2_text(0);
  // The first sub-text of the first text serves as the pattern for font and style; its characters
  // are replaced in build_tolerance_text.
  Gco_dim2_stxt* s = copy_dim2_stxt(dim2_stxt(dim, 0, 0));
  if (!tol || !s || append_item(&tol->stxt, &tol->nstxt, s) < 0) {
    // The sub-text did not get into the new text, so the two are freed separately. After a
    // successful append, freeing the text is enough.
    free_dimension2_stxt(&s);
    free_dimension2_text(&tol);
    return;
  }
  tol->text_type = 2;
  tol->nlines = 1;
  tol->params = zero->params;
  std::memcpy(tol->orient, zero->orient, sizeof tol->orient);
  tol->orientation_relative_to = zero->orientation_relative_to;
  tol->text_orientation = zero->text_orientation;
  tol->text_to_dim_line_dist = zero->text_to_dim_line_dist;
  // The tolerance is written at three quarters of the value's size, so a height of 4 becomes 3.
  s->params.height *= 0.75;
  s->params.width *= 0.75;
  const int index = append_item(&dim->text, &dim->ntext, tol);
  if (index < 0) {
    free_dimension2_text(&tol);
    return;
  }
  // Growing the vector can move it, so data() is fetched again and the reference `first` must not
  // be used from here on. The characters are built before the new text is checked.
  st.tparams.emplace_back();
  build_tolerance_text(dim, st.tparams.data(), counter);
  init_text_param(st.tparams.data(), index);
  check_dim2_text(gco_id, dim, st.tparams.data(), index, counter);
}

// Fills the last text of the dimension, so it must be called right after the new text was
// appended. It returns 0 on every path, and it changes nothing if the value, the limits or the
// sub-text are missing.
int build_tolerance_text(DIMENSION2* dim, tparam* array, int* /*counter*/) {
  const Dim2_check_state& st = dim2_check_state();
  if (!dim || dim->ntext < 1) return 0;
  const int ti = dim->ntext - 1;
  Gco_char_block2* T = dim->text[ti];
  Gco_dim2_value* fv = dim->appearance ? dim->appearance->first_value : nullptr;
  Gco_dim2_stxt* s0 = dim2_stxt(dim, ti, 0);
  if (!fv || !s0 || dim->nvals < 1 || !dim->lower_tol_value || !dim->upper_tol_value) return 0;
  const char zeros = fv->suppress_trailing_zeros;
  // A blank setting counts as yes here.
  const bool suppress = zeros == ' ' || zeros == 'y';
  const char separator = fv->decimal_separator == ',' ? ',' : '.';
  const bool utf8 = s0->params.font_id == UTF8_FONT_ID;
  // The length limit keeps the comparison inside the units field even if that has no terminating
  // zero.
  const bool degrees = dim->dim_type == 2 && std::strncmp(fv->units, "DEGREES", sizeof fv->units) == 0;

  // Placed after the value text (or the text furthest out).
  T->origin = dim->text[0]->origin;
  // The value text is the preferred neighbour, but never the new text itself.
  int ref = st.value_text >= 0 && st.value_text < ti ? st.value_text : -1;
  if (ref < 0 && st.suffix_text >= 0) {
    log_debug("ERROR: inserting tolerance text[%d] origin\n", ti);
  } else {
    if (ref < 0) {
      ref = 0;
      for (int t = 1; t < ti; ++t) {
        const Gco_xyz& o = dim->text[t]->origin;
        const Gco_xyz& r = dim->text[ref]->origin;
        // A text must lie more than 0.01 further out in x or y to take over, so of texts at nearly
        // the same place the earlier one stays.
        if (o.x > r.x + 0.01 || o.y > r.y + 0.01) ref = t;
      }
    }
    int chars = 0;
    for (int j = 0; j < dim->text[ref]->nstxt; ++j) chars += count_stxt_chars(st.gco_id, dim, ref, j);
    const Gco_dim2_stxt* r0 = dim2_stxt(dim, ref, 0);
    // The length of the reference text along the base angle: 5 characters 2 wide at spacing 1.2
    // give a step of 12.
    const double step = r0 ? chars * r0->params.width * r0->params.inter_char_spacing : 0.0;
    const double ba = T->params.base_angle;
    T->origin.x = dim->text[ref]->origin.x + std::cos(ba) * step;
    T->origin.y = dim->text[ref]->origin.y + std::sin(ba) * step;
  }

  int precision = fv->toler_precision;
  // A negative precision would make printf fall back to six decimals, and it would also distort
  // the power of ten used below.
  if (precision < 0) precision = 0;
  if (precision > TOLERANCE_PRECISION_LIMIT) precision = TOLERANCE_PRECISION_LIMIT;
  const double lower = dim->lower_tol_value[0];
  const double upper = dim->upper_tol_value[0];
  std::string up = tolerance_value(upper, precision, suppress);
  std::string low = tolerance_value(lower, precision, suppress);

  const double ba = T->params.base_angle;
  if (st.suffix_text >= 0 && st.suffix_text < ti) {
    // The suffix moves behind the tolerance; the extra character leaves room for the sign in front
    // of the number.
    const double step = (up.size() + 1.0) * s0->params.width * s0->params.inter_char_spacing;
    Gco_char_block2* suffix = dim->text[st.suffix_text];
    suffix->origin.x = T->origin.x + std::cos(ba) * step;
    suffix->origin.y = T->origin.y + std::sin(ba) * step;
  }

  const int plus_minus = utf8 ? UTF8_PLUS_MINUS : PLUS_MINUS;
  const int degree = utf8 ? UTF8_DEGREE : DEGREE;
  // The value as shown; `signed_value` gives it a plus sign when it is
  // positive (it starts with a digit and is not zero).
  auto shown = [&](std::string value, double number, bool signed_value) {
    if (separator == ',')
      for (char& c : value)
        if (c == '.') c = ',';
    std::vector<int> codes;
    const bool digit = !value.empty() && value[0] >= '0' && value[0] <= '9';
    // Negative values bring their own minus sign and zero gets no sign, so 0.2 is shown as +0.2,
    // -0.1 as -0.1 and zero as 0.
    if (signed_value && digit && std::fabs(number) >= 1e-9) codes.push_back(PLUS);
    for (int c : text_codes(value)) codes.push_back(c);
    if (degrees) codes.push_back(degree);
    return codes;
  };

  // The magnitudes are compared in units of the last decimal shown. With precision 2, limits of
  // 0.25 and -0.10 differ by 15 units and get two rows; 0.250 and -0.255 differ by half a unit and
  // share one plus-minus value.
  if (std::fabs(std::fabs(upper) - std::fabs(lower)) * std::pow(10.0, precision) > 1.0) {
    log_debug("INFO : Upper/Lower tols differ (%f, %f) - tolerance type needs changing?\n", lower,
              upper);
    fv->tolerance_type = 6;
    array[0].tol_type = 5;
    Gco_dim2_stxt* second = copy_dim2_stxt(s0);
    if (!second || append_item(&T->stxt, &T->nstxt, second) < 0) {
      free_dimension2_stxt(&second);
      return 0;
    }
    // The upper limit stays in the row of the first sub-text and the lower one goes to the row
    // after it.
    second->nline = s0->nline + 1;
    T->nlines = 2;
    set_tolerance_chars(s0, shown(up, upper, true));
    set_tolerance_chars(second, shown(low, lower, true));
  } else {
    std::string value = up;
    // A leading minus is dropped because the plus-minus sign replaces it: -0.1 is shown as 0.1
    // behind that sign.
    if (!value.empty() && !(value[0] >= '0' && value[0] <= '9')) value.erase(0, 1);
    std::vector<int> codes = {plus_minus};
    for (int c : shown(value, upper, false)) codes.push_back(c);
    set_tolerance_chars(s0, codes);
  }
  return 0;
}

void put_dim2_frame_extents(HEntity_definition* slots, int gco_id, DIMENSION2* dim) {
  Dim2_check_state& st = dim2_check_state();
  if (st.has_gdt_extents && !st.has_dim_extents && !st.framed.empty() && dim->ntext > 1 &&
      (st.last_frame_type == 0 || st.last_frame_type == 20)) {
    for (std::size_t k = 0; k < st.framed.size(); ++k) {
      const int t = st.framed[k];
      const tparam& p = st.tparams[t];
      Gco_xyz low{p.origin[0], p.origin[1], p.origin[2]};
      // The first framed text reaches up to the corner of the overall box; for the later ones the
      // high corner is worked out from their own characters.
      Gco_xyz high = st.box_max;
      if (k > 0) {
        const Gco_char_block2* text = dim->text[t];
        double n = p.tot_chars_actual;
        double a = text->nstxt;
        double rows = 2.0;
        // In a composite frame only the sub-texts of the first row count towards the width, while
        // the height covers both rows.
        if (st.last_frame_type == 20) {
          n = a = 0.0;
          for (int j = 0; j < text->nstxt; ++j) {
            if (text->stxt[j]->nline != 1) continue;
            n += count_stxt_chars(gco_id, dim, t, j);
            a += 1.0;
          }
          rows = 4.0;
        }
        // Each counted sub-text adds one character width of margin. With 10 characters in 2
        // sub-texts, width 2, spacing 1, height 3 and origin (5, 1), the high corner of a type 0
        // frame is (29, 7).
        high = {n * p.width * p.inter_char_spacing + p.origin[0] + a * p.width,
                rows * p.height + p.origin[1], p.origin[2]};
      }
      log_debug("INFO : Current frame extent attrs (%f, %f %f), (%f, %f %f) base_angle = %f\n", low.x,
                low.y, low.z, high.x, high.y, high.z, st.base_angle_calc);
      // Both corners are turned by the base angle in the plane and z is left as it is; an angle of
      // 0.001 or less is treated as none.
      if (std::fabs(st.base_angle_calc) > 0.001) {
        double m[9];
        rotation_matrix_z(st.base_angle_calc, m);
        Gco_xy a{low.x, low.y};
        Gco_xy b{high.x, high.y};
        apply_rotation(m, &a);
        apply_rotation(m, &b);
        low.x = a.x;
        low.y = a.y;
        high.x = b.x;
        high.y = b.y;
      }
      log_debug("INFO : Adding frame extent attrs (%f, %f %f), (%f, %f %f)\n", low.x, low.y, low.z,
                high.x, high.y, high.z);
      if (!st.true_dim) put_frame_extent_attr(slots, gco_id, &low, &high);
    }
  }
  const double g = st.line_gap;
  if (st.frame_present && std::fabs(g) > 0.001) {
    for (int t : st.framed) {
      const Gco_dim2_stxt* s = dim2_stxt(dim, t, 0);
      if (!s || s->params.font_id == UTF8_FONT_ID) continue;
      // The texts move down by the line gap only after the extents were written, so those refer to
      // the origins before the move. The parameters follow at once to stay in step with the text.
      set_silently(dim->text[t]->origin.y, dim->text[t]->origin.y - g);
      st.tparams[t].origin[1] = dim->text[t]->origin.y;
    }
  }
}
