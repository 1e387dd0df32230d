/*
 * Reads the line graphics and text origins of a DIMENSION2 to find where its frame lines,
 * separators and text rows lie, and gives or takes away the frames of its texts by a rectangle
 * test. The small helpers return null for a missing or out-of-range entry, so the loops skip gaps
 * in the record. Counting, extent and text positions leave the dimension as it was, while
 * mark_text_items_in_frame replaces text frames and collect_frame_lines may reorder line ends in
 * place. Results go out through pointers, most of them optional, and nx_write.debug affects
 * logging only.
 */
#include "nx/writer/drafting/look/frame_geometry_ug.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "math/vectors.h"
#include "nx/writer/services/write_state.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {

enum { graphics_dimension = 0, graphics_leader = 2, graphics_frame = 4, graphics_separator = 6 };
// The sub type for which dim_line is read; each function here tests it before touching those
// coordinates.
enum { form_line = 0 };

// Also rejects a line with no length: from (0, 0) to (0, 5e-7) both differences are below 1e-6, so
// it is not counted.
bool straight(const Gco_dim_graphics* g) {
  if (g->sub_type != form_line) return false;
  const Gco_line2d& l = g->dim_graphics.dim_line;
  return std::fabs(l.end.x - l.start.x) >= 1e-6 || std::fabs(l.end.y - l.start.y) >= 1e-6;
}

const Gco_dim_graphics* graphic(const DIMENSION2* dim, int k) {
  return dim->graphics && k < dim->ngraphics ? dim->graphics[k] : nullptr;
}

Gco_dim2_stxt* stxt_of(const Gco_char_block2* t, int k) { return t->stxt && k < t->nstxt ? t->stxt[k] : nullptr; }

// Checks for a negative index too, because k can come from a caller's list and not just from a
// loop starting at 0.
Gco_char_block2* text_of(const DIMENSION2* dim, int k) {
  return dim->text && k >= 0 && k < dim->ntext ? dim->text[k] : nullptr;
}

// Keeps the first of several nearly equal values and leaves the list in order of arrival, so a
// caller that needs sorted positions must sort them itself.
void add_position(std::vector<double>& list, double v) {
  for (double p : list)
    if (std::fabs(p - v) < FRAME_LINE_SAME) return;
  list.push_back(v);
}

bool frame_with_graphics(const Gco_dim2_frame* f) { return f && f->ngraphics > 0; }

}  // namespace

int count_dim2_graphics_ug(const DIMENSION2* dim, int* leaders, int* frames, int* dim_lines, int* others) {
  int n_leaders = 0, n_frames = 0, n_dim = 0, n_others = 0;
  const int n = dim && dim->graphics ? dim->ngraphics : 0;
  for (int k = 0; k < n; ++k) {
    const Gco_dim_graphics* g = graphic(dim, k);
    if (!g) continue;
    if (g->type == graphics_dimension || g->type == graphics_leader) {
      // A dimension or leader entry that is not a line, or has no length, is left out of all four
      // counts, so their sum can be less than ngraphics.
      if (straight(g)) ++(g->type == graphics_leader ? n_leaders : n_dim);
    } else if ((g->type == graphics_frame || g->type == graphics_separator) && g->sub_type == form_line) {
      // Separators are counted together with frame lines; either type in another form goes to the
      // others.
      ++n_frames;
    } else {
      ++n_others;
    }
  }
  if (nx_write.debug) {
    log_debug("<DIM_INFO> - Dim ngraphics = %d\n", n);
    log_debug("<DIM_INFO> -  Num Leaders = %d, frames = %d, others = %d\n", n_leaders, n_frames, n_others);
  }
  if (leaders) *leaders = n_leaders;
  if (frames) *frames = n_frames;
  if (dim_lines) *dim_lines = n_dim;
  if (others) *others = n_others;
  return 0;
}

// Returns 0 when at least one matching line was found, else 1 with all extents set to 0. Only
// form_line can match, so any other sub_type gives 1.
int dim2_graphics_extent(const DIMENSION2* dim, double* x_min, double* y_min, double* x_max, double* y_max,
                         int graphics_type, int sub_type) {
  double lo[2] = {100000, 100000}, hi[2] = {0, 0};
  bool any = false;
  const int n = dim && dim->graphics ? dim->ngraphics : 0;
  for (int k = 0; k < n; ++k) {
    const Gco_dim_graphics* g = graphic(dim, k);
    if (!g || g->type != graphics_type || g->sub_type != sub_type || sub_type != form_line) continue;
    const Gco_line2d& l = g->dim_graphics.dim_line;
    any = true;
    lo[0] = std::min({lo[0], l.start.x, l.end.x});
    lo[1] = std::min({lo[1], l.start.y, l.end.y});
    hi[0] = std::max({hi[0], l.start.x, l.end.x});
    hi[1] = std::max({hi[1], l.start.y, l.end.y});
  }
  if (!any) lo[0] = lo[1] = hi[0] = hi[1] = 0;
  if (x_min) *x_min = lo[0];
  if (y_min) *y_min = lo[1];
  if (x_max) *x_max = hi[0];
  if (y_max) *y_max = hi[1];
  return any ? 0 : 1;
}

// The caller owns the returned frame. Null comes back for a null frame or when the frame itself
// cannot be allocated; if only the index array fails, the result is a frame with ngraphics 0.
Gco_dim2_frame* preprocess_dim_frames(const Gco_dim2_frame* frame) {
  if (!frame) return nullptr;
  auto* copy = static_cast<Gco_dim2_frame*>(gco_calloc(1, sizeof(Gco_dim2_frame)));
  if (!copy) {
    log_error("Error from malloc (frame_copy)\n");
    print_gco_error(1, "preprocess_dim_frames");
    return nullptr;
  }
  *copy = *frame;
  // The structure assignment also copied the array pointer. Clearing it keeps two frames from
  // owning one array, and leaves pointer and count consistent if the next allocation fails.
  copy->graphics = nullptr;
  copy->ngraphics = 0;
  if (frame->ngraphics > 0 && frame->graphics) {
    copy->graphics = static_cast<int*>(gco_calloc(static_cast<std::size_t>(frame->ngraphics), sizeof(int)));
    if (!copy->graphics) {
      log_error("Error from malloc (frame->graphics)\n");
      print_gco_error(1, "preprocess_dim_frames");
      return copy;
    }
    std::memcpy(copy->graphics, frame->graphics, static_cast<std::size_t>(frame->ngraphics) * sizeof(int));
    copy->ngraphics = frame->ngraphics;
  }
  return copy;
}

// The rectangle's edges count as inside, and one sub-text origin within it is enough for the whole
// text. The counters and indexes are updated, not reset, so the caller must set them beforehand
// and can accumulate over several calls.
int mark_text_items_in_frame(DIMENSION2* dim, const Gco_dim2_frame* templ, const int* texts, int count,
                             double x_min, double y_min, double x_max, double y_max, int* framed_count,
                             int* any_within, int* first_text, int* last_text, int* first_stxt, int* last_stxt,
                             const char* label) {
  const char* name = label ? label : "";
  for (int i = 0; i < count && texts && dim; ++i) {
    const int t = texts[i];
    Gco_char_block2* text = text_of(dim, t);
    if (t < 0 || !text) continue;
    bool within = false;
    for (int s = 0; s < text->nstxt; ++s) {
      const Gco_dim2_stxt* st = stxt_of(text, s);
      if (!st) continue;
      if (st->origin.x >= x_min && st->origin.x <= x_max && st->origin.y >= y_min && st->origin.y <= y_max) {
        if (nx_write.debug) log_debug("<DEBUG> - %s text[%d], stxt[%d] is within frame\n", name, t, s);
        // Only a negative *first_text is replaced, so it has to start at, say, -1; the first hit
        // then stays while last_text and last_stxt follow every later one.
        if (first_text && *first_text < 0) {
          *first_text = t;
          if (first_stxt) *first_stxt = s;
        }
        if (last_text) *last_text = t;
        if (last_stxt) *last_stxt = s;
        within = true;
      }
    }
    if (within) {
      if (any_within) *any_within = 1;
      // A text that already has a frame with graphics keeps it and is not counted again.
      if (!frame_with_graphics(text->frame) && templ) {
        // The copy is made before the old frame is freed, so a failed allocation leaves the text
        // unchanged.
        if (Gco_dim2_frame* copy = preprocess_dim_frames(templ)) {
          free_dimension2_frame(&text->frame);
          text->frame = copy;
          if (nx_write.debug) log_debug("<DEBUG> - adding frame to %s text[%d]\n", name, t);
          if (framed_count) ++*framed_count;
        }
      }
    } else {
      if (nx_write.debug) log_debug("<DEBUG> - %s text[%d] is outside frame\n", name, t);
      if (frame_with_graphics(text->frame)) {
        free_dimension2_frame(&text->frame);
        if (framed_count) --*framed_count;
      }
    }
  }
  return 0;
}

// Gives the distinct origin coordinates of the selected texts, in text order and unsorted. Any
// axis other than 'x' means y, and a null or unknown selector selects nothing, giving count 0.
int collect_text_line_positions(const DIMENSION2* dim, char axis, int* count, std::vector<double>& positions,
                                const char* selector) {
  positions.clear();
  auto selected = [&](int type) {
    if (!selector) return false;
    if (std::strcmp(selector, "value") == 0) return type == 1;
    if (std::strcmp(selector, "before") == 0) return type == 4 || type == 6 || type == 9;
    if (std::strcmp(selector, "after") == 0) return type == 5 || type == 7 || type == 10;
    return false;
  };
  for (int t = 0; dim && t < dim->ntext; ++t) {
    const Gco_char_block2* text = text_of(dim, t);
    if (!text || !selected(text->text_type)) continue;
    for (int s = 0; s < text->nstxt; ++s)
      if (const Gco_dim2_stxt* st = stxt_of(text, s)) add_position(positions, axis == 'x' ? st->origin.x : st->origin.y);
  }
  if (count) *count = static_cast<int>(positions.size());
  return 0;
}

// For axis 'x' the across values are x and the along values y; any other axis swaps them. The
// minimum and maximum arguments are widened from the values passed in, so the caller must
// initialise them.
int collect_frame_lines(DIMENSION2* dim, char axis, std::vector<double>& line_positions, int* line_count,
                        Frame_separators& separators, int* separator_count, double* along_min, double* along_max,
                        double* min_separator, double* max_separator) {
  line_positions.clear();
  separators = {};
  const int n = dim && dim->graphics ? dim->ngraphics : 0;
  for (int k = 0; k < n; ++k) {
    Gco_dim_graphics* g = dim->graphics[k];
    if (!g || g->type != graphics_frame || g->sub_type != form_line) continue;
    Gco_line2d& l = g->dim_graphics.dim_line;
    // These are references into the dimension, so the swap below changes the stored line. It makes
    // start the smaller end, which keeps separator lengths from being negative.
    double& start_across = axis == 'x' ? l.start.x : l.start.y;
    double& end_across = axis == 'x' ? l.end.x : l.end.y;
    const double start_along = axis == 'x' ? l.start.y : l.start.x;
    const double end_along = axis == 'x' ? l.end.y : l.end.x;
    if (start_across > end_across) std::swap(start_across, end_across);
    if (line_positions.empty()) {
      line_positions.push_back(start_across);
      if (std::fabs(end_across - start_across) > FRAME_LINE_SAME) line_positions.push_back(end_across);
    }
    if (along_min) *along_min = std::min({*along_min, start_along, end_along});
    if (along_max) *along_max = std::max({*along_max, start_along, end_along});
    // A line at constant along value is a separator. With axis 'x', (30, 5) to (0, 5) has its x
    // values swapped to 0 and 30, giving length 30 at position 5, and both 0 and 30 are offered as
    // line positions.
    if (std::fabs(start_along - end_along) < FRAME_SEPARATOR_TOL) {
      const double length = end_across - start_across;
      separators.graphics.push_back(k);
      separators.lengths.push_back(length);
      separators.positions.push_back(start_along);
      if (min_separator) *min_separator = std::min(*min_separator, length);
      if (max_separator) *max_separator = std::max(*max_separator, length);
    }
    add_position(line_positions, start_across);
    add_position(line_positions, end_across);
  }
  // Only the line positions are sorted. The three separator lists stay in graphics order, since
  // entry i of each describes the same line.
  if (!line_positions.empty()) sort_doubles(line_positions.data(), static_cast<int>(line_positions.size()));
  if (line_count) *line_count = static_cast<int>(line_positions.size());
  if (separator_count) *separator_count = static_cast<int>(separators.graphics.size());
  return 0;
}
