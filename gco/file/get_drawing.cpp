// .gco body readers of the drawing-side and text records: DRAWING, VIEW,
// ESPACE, VIEW_3D, TEXT and X_HATCH.  Each reads the values in the order of
// the record's layout, stops at the first value that cannot be read and
// builds the record through its create operation.

#include <vector>

#include "gco/file/annotation_io.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/progress.h"

using namespace gco_annotation;

// The reads run without a test after each one, because the reader stops at the first value that
// fails and r.ok() answers for the whole run before the create. *record is written only on
// success, so after -1 the caller's pointer still holds its old value.
int get_drawing(gco_stream* stream, DRAWING** record) {
  Body_reader r(stream);
  int version = 0, number = 0, view_count = 0, layer_bits = 0, entity_bits = 0;
  int created = 0, modified = 0;
  double units = 0, scale = 0;
  double e[4] = {};
  char* name = nullptr;
  std::vector<int> view_ids;
  std::vector<uint16_t> layer_mask, entity_mask;
  r.i(version);
  r.text(name);
  r.i(number);
  r.d(units);
  for (double& v : e) r.d(v);
  r.d(scale);
  r.count(view_count, 1, "view count");
  // The vector is sized only once the count has been accepted, so a rejected count never drives
  // the allocation. With no views the vector stays empty and the create gets a count of 0.
  if (r.ok() && view_count > 0) {
    view_ids.assign(static_cast<std::size_t>(view_count), 0);
    r.ints(view_ids.data(), view_count);
  }
  r.mask(layer_bits, layer_mask, false, "layer mask");
  r.mask(entity_bits, entity_mask, false, "entity mask");
  r.i(created);
  r.i(modified);
  // rd stays null both when a value could not be read and when the create fails, so one test below
  // turns either case into the message and -1. The name is freed ahead of that test, on success as
  // well.
  DRAWING* rd = nullptr;
  if (r.ok())
    rd = create_drawing(DRAWING_MODE_VALUES, name, number, units, e[0], e[1], e[2], e[3],
                        scale, view_count, view_ids.data(), layer_bits, layer_mask.data(),
                        entity_bits, entity_mask.data(), created, modified);
  gco_free(name);
  if (!rd) {
    log_error("Error in creation of drawing object\n");
    return -1;
  }
  *record = rd;
  return 0;
}

// The layout grows with the version: the values up to the entity mask belong to any version,
// version 2 adds four more and version 3 another sixteen. All of them go to one create call, whose
// mode tells which ones count.
int get_view(gco_stream* stream, VIEW** record) {
  Body_reader r(stream);
  int version = 0, number = 0, drawing_id = 0, layer_bits = 0, entity_bits = 0;
  double d10[10] = {};
  double matrix[9] = {};
  char* name = nullptr;
  std::vector<uint16_t> layer_mask, entity_mask;
  r.i(version);
  r.text(name);
  r.i(number);
  r.i(drawing_id);
  for (double& v : d10) r.d(v);
  r.d9(matrix);
  r.mask(layer_bits, layer_mask, true, "layer mask");
  r.mask(entity_bits, entity_mask, false, "entity mask");
  int draw_data = 0;
  double draw[3] = {};
  // These defaults reach the create when a record is older than version 3: -1 for the whole
  // numbers and 0.0 for the two widths. The initialiser is positional, so its order must follow
  // the members of Gco_view_parms.
  Gco_view_parms p{-1, -1, -1, -1, 0.0, -1, -1, -1, -1, 0.0, -1, -1, -1};
  int view_type = 0, parent_view = -1, section_line = -1;
  if (version >= 2) {
    r.i(draw_data);
    for (double& v : draw) r.d(v);
  }
  // This is a second test and not an else branch, because a version 3 record holds the four
  // version 2 values first and its own block after them.
  if (version >= 3) {
    r.i(p.hidden_line);
    r.i(p.hidden_line_colour);
    r.i(p.hidden_line_font);
    r.i(p.hidden_line_density);
    r.d(p.hidden_line_width);
    r.i(p.smooth_edges);
    r.i(p.smooth_edge_colour);
    r.i(p.smooth_edge_font);
    r.i(p.smooth_edge_density);
    r.d(p.smooth_edge_width);
    r.i(p.silhouettes);
    r.i(p.section_background);
    r.i(p.section_xhatch);
    r.i(view_type);
    r.i(parent_view);
    r.i(section_line);
  }
  VIEW* rd = nullptr;
  if (r.ok()) {
    // Older versions carry less; the mode says how much (1600, 1601, 1602).
    const int mode = version <= 1 ? VIEW_MODE_VALUES
                                  : version == 2 ? VIEW_MODE_DRAW_DATA : VIEW_MODE_ALL;
    // For example, a version 2 record passes its draw_data and draw values with
    // VIEW_MODE_DRAW_DATA, while hidden_line still goes along as -1.
    rd = create_view(mode, name, number, drawing_id, d10[0], d10[1], d10[2], d10[3], d10[4],
                     d10[5], d10[6], d10[7], d10[8], d10[9], matrix, layer_bits,
                     layer_mask.data(), entity_bits, entity_mask.data(), draw_data, draw[0],
                     draw[1], draw[2], p.hidden_line, p.hidden_line_colour, p.hidden_line_font,
                     p.hidden_line_density, p.hidden_line_width, p.smooth_edges,
                     p.smooth_edge_colour, p.smooth_edge_font, p.smooth_edge_density,
                     p.smooth_edge_width, p.silhouettes, p.section_background, p.section_xhatch,
                     view_type, parent_view, section_line);
  }
  gco_free(name);
  if (!rd) {
    log_error("Error in creation of view object\n");
    return -1;
  }
  *record = rd;
  return 0;
}

int get_espace(gco_stream* stream, ESPACE** record) {
  Body_reader r(stream);
  int version = 0;
  char* name = nullptr;
  double offset[3] = {}, scale[3] = {}, mapping[9] = {};
  r.i(version);
  r.text(name);
  r.d3(offset);
  r.d3(scale);
  r.d9(mapping);
  // A failed read gives back the reader's own status without a message from here, whereas a failed
  // create logs and gives -1. The name may already have been read, so it is freed on this path
  // too.
  if (!r.ok()) {
    gco_free(name);
    return r.status();
  }
  ESPACE* rd = create_espace(ESPACE_MODE_VALUES, name, offset[0], offset[1], offset[2], scale[0],
                             scale[1], scale[2], mapping);
  gco_free(name);
  if (!rd) {
    log_error("Error in creation of espace object\n");
    return -1;
  }
  *record = rd;
  return 0;
}

int get_view_3d(gco_stream* stream, VIEW_3D** record) {
  Body_reader r(stream);
  int version = 0, autofit = 0, zclip = 0, perspective = 0;
  char* name = nullptr;
  double origin[3] = {}, xvec[3] = {}, yvec[3] = {};
  double scale = 0, zmin = 0, zmax = 0, pdist = 0;
  // Records below version 4 carry no window, so these limits of -1000 to 1000 on both axes go to
  // the create unchanged.
  double window[4] = {-1000.0, 1000.0, -1000.0, 1000.0};
  r.i(version);
  r.text(name);
  r.d3(origin);
  r.d3(xvec);
  r.d3(yvec);
  r.i(autofit);
  r.d(scale);
  r.i(zclip);
  r.d(zmin);
  r.d(zmax);
  r.i(perspective);
  r.d(pdist);
  if (version >= 4)
    for (double& v : window) r.d(v);
  if (!r.ok()) {
    gco_free(name);
    return -1;
  }
  VIEW_3D* rd = create_view_3d(VIEW_3D_MODE_ALL, name, origin, xvec, yvec, autofit, scale, zclip,
                               zmin, zmax, perspective, pdist, window[0], window[1], window[2],
                               window[3]);
  gco_free(name);
  if (!rd) {
    log_error("Error in creation of view_3d object\n");
    return -1;
  }
  *record = rd;
  return 0;
}

// ---- TEXT ---------------------------------------------------------------------

int get_text_body(gco_stream* stream, Gco_char_block** record) {
  // The file holds the text lines ahead of the origin, font and other values that create_text
  // needs. The lines are therefore kept in vectors first and copied into the record once it
  // exists.
  Body_reader r(stream);
  int nlines = 0;
  r.count(nlines, 1, "text line count");
  std::vector<std::vector<int>> lines;
  // A failed read ends the loop with fewer vectors than nlines. The copy loop further down still
  // indexes within bounds, because rd is then null and that loop is not reached.
  for (int i = 0; r.ok() && i < nlines; ++i) {
    int nchars = 0;
    r.count(nchars, 1, "text character count");
    lines.emplace_back(static_cast<std::size_t>(nchars > 0 ? nchars : 0), 0);
    r.ints(lines.back().data(), nchars);
  }
  double origin[3] = {}, values[7] = {}, orient[9] = {};
  char chars[4] = {};
  int font_id = 0;
  char font_name[20] = {};
  r.d3(origin);
  for (char& c : chars) r.c(c);
  for (double& v : values) r.d(v);
  r.d9(orient);
  r.i(font_id);
  r.fixed(font_name, sizeof font_name);
  Gco_char_block* rd = nullptr;
  if (r.ok())
    rd = create_text(TEXT_MODE_VALUES, nlines, origin[0], origin[1], origin[2], chars[0],
                     chars[1], chars[2], chars[3], values[0], values[1], values[2], values[3],
                     values[4], values[5], values[6], font_id, font_name);
  bool failed = !rd;
  if (rd && nlines > 0) {
    // The zeroed array gives lines not yet filled a null gco_chars and an nchars of 0, so
    // free_text can be handed a half-built record when a later allocation fails.
    rd->string = static_cast<Gco_char_string*>(
        gco_calloc(static_cast<std::size_t>(nlines), sizeof(Gco_char_string)));
    failed = !rd->string;
    for (int i = 0; !failed && i < nlines; ++i) {
      const std::vector<int>& line = lines[static_cast<std::size_t>(i)];
      // An empty line keeps its zeroed entry, so nchars 0 goes with a null gco_chars.
      if (line.empty()) continue;
      rd->string[i].gco_chars = static_cast<int*>(gco_malloc(sizeof(int) * line.size()));
      if (!rd->string[i].gco_chars) {
        failed = true;
        break;
      }
      rd->string[i].nchars = static_cast<int>(line.size());
      for (std::size_t k = 0; k < line.size(); ++k) rd->string[i].gco_chars[k] = line[k];
    }
  }
  // The nine values are stored row by row: k = 5 goes to orient[1][2].
  if (rd && !failed)
    for (int k = 0; k < 9; ++k) rd->orient[k / 3][k % 3] = orient[k];
  if (failed) {
    free_text(&rd);
    log_error("Error in creation of text object\n");
    return -1;
  }
  *record = rd;
  return 0;
}

int get_text(gco_stream* stream, Gco_char_block** record) {
  int version = 0;
  // The version precedes the body and does not affect it: get_text_body takes no version and reads
  // one layout for all of them.
  const int r = get_int(stream, &version);
  if (r != 0) {
    log_error("Error in creation of text object\n");
    return -1;
  }
  return get_text_body(stream, record);
}

// ---- X_HATCH ------------------------------------------------------------------

int get_xhatch(gco_stream* stream, X_HATCH** record) {
  Body_reader r(stream);
  int version = 0;
  r.i(version);
  if (!r.ok()) return r.status();
  // Unlike the other readers here, this one creates the record before reading the body and hands
  // it over at once. When a later step fails, the caller already holds the partly filled record
  // along with the error status.
  X_HATCH* rd = create_xhatch(0);
  if (!rd) {
    log_error("Error in creation of xhatch object\n");
    return -1;
  }
  *record = rd;
  // The record is filled in place; what is not read stays empty.
  r.i(rd->record_type);
  r.i(rd->hatch_type);
  int n = 0;
  r.count(n, 1, "hatch boundary count");
  if (r.ok() && n > 0) {
    // The count is stored only after its array exists, so a non-zero nbnds implies a non-null
    // nbnd_graphics. The graphics, entity and line lists below keep the same order.
    if (!(rd->nbnd_graphics = static_cast<int*>(gco_calloc(static_cast<std::size_t>(n), sizeof(int)))))
      return -1;
    rd->nbnds = n;
    r.ints(rd->nbnd_graphics, n);
  } else if (r.ok()) {
    rd->nbnds = n;
  }
  n = 0;
  r.count(n, 8, "hatch graphics count");
  if (r.ok() && n > 0) {
    rd->graphics = static_cast<Gco_dim_graphics**>(
        gco_calloc(static_cast<std::size_t>(n), sizeof(Gco_dim_graphics*)));
    if (!rd->graphics) return -1;
    rd->ngraphics = n;
    // ngraphics is already n while the pointers are filled one at a time. After a failure the
    // entries not reached are null, which code that walks the array has to expect.
    for (int i = 0; r.ok() && i < n; ++i) {
      rd->graphics[i] = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
      if (!rd->graphics[i]) return -1;
      r.fail(get_dim_graphics(stream, rd->graphics[i]));
    }
  } else if (r.ok()) {
    rd->ngraphics = n;
  }
  n = 0;
  r.count(n, 1, "hatch entity count");
  if (r.ok() && n > 0) {
    if (!(rd->ent_list = static_cast<int*>(gco_calloc(static_cast<std::size_t>(n), sizeof(int)))))
      return -1;
    rd->nents = n;
    r.ints(rd->ent_list, n);
  } else if (r.ok()) {
    rd->nents = n;
  }
  r.d(rd->angle);
  r.d(rd->offset);
  r.d(rd->tolerance);
  n = 0;
  // A line takes four values, the x and y of its start and end, so a count of 3 needs at least 12
  // more values in the file.
  r.count(n, 4, "hatch line count");
  if (r.ok() && n > 0) {
    rd->lines = static_cast<Gco_line2d**>(gco_calloc(static_cast<std::size_t>(n), sizeof(Gco_line2d*)));
    if (!rd->lines) return -1;
    rd->nlines = n;
    for (int i = 0; r.ok() && i < n; ++i) {
      Gco_line2d* line = static_cast<Gco_line2d*>(gco_calloc(1, sizeof(Gco_line2d)));
      // The line is stored in the record before its coordinates are read, so a failed read leaves
      // it owned by the record and not lost.
      if (!(rd->lines[i] = line)) return -1;
      r.d(line->start.x);
      r.d(line->start.y);
      r.d(line->end.x);
      r.d(line->end.y);
    }
  } else if (r.ok()) {
    rd->nlines = n;
  }
  return r.status();
}
