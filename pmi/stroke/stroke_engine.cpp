// The stroke pass of the PMI preparation.
#include "pmi/stroke/stroke_engine.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/drawing/terminator_symbols.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "platform/os/os_env.h"
#include "pmi/prep/dim2_chars.h"
#include "pmi/prep/dim2_rotation.h"
#include "pmi/stroke/dim2_sfinish.h"
#include "pmi/stroke/dim2_text_stroke.h"
#include "pmi/stroke/tess/stroke_fonts.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int ROTATED_EXTENTS_CODE = 444446;
constexpr int LEADER = 2;
constexpr int DIMENSION_LINE = 0;

DIMENSION2* slot_dim(const HEntity_definition& slot) {
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != GCO_DIMENSION2) return nullptr;
  return static_cast<DIMENSION2*>(slot.entity);
}

bool is_line(const Gco_dim_graphics* g) {
  return g && (g->type == DIMENSION_LINE || g->type == LEADER) && g->sub_type == 0;
}

bool stroked_type(int type) {
  return (type >= 0 && type <= 3) || (type >= 8 && type <= 13) || type == 15 || type == 27 || type == 28;
}

bool append_graphics(DIMENSION2* out, Gco_dim_graphics* item) {
  auto** grown = static_cast<Gco_dim_graphics**>(
      gco_realloc(out->graphics, sizeof(Gco_dim_graphics*) * static_cast<std::size_t>(out->ngraphics + 1)));
  if (!grown) return false;
  out->graphics = grown;
  out->graphics[out->ngraphics++] = item;
  return true;
}

void print_box(double min_x, double min_y, double min_z, double max_x, double max_y, double max_z) {
  log_debug("     :                   (%f %f %f)\n", max_x, max_y, max_z);
  log_debug(own_text, "     :  -----------------+\n");
  log_debug(own_text, "     : |                 |\n");
  log_debug(own_text, "     : +-----------------\n");
  log_debug("     : (%f %f %f)\n", min_x, min_y, min_z);
}

}  // namespace

int get_rotated_dim_extents(const ATTRIBUTES* attributes, double values[9]) {
  for (int i = 0; attributes && attributes->items && i < attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = attributes->items[i];
    if (item.code != ROTATED_EXTENTS_CODE || item.value_type != 'd') continue;
    if (item.nvalues != 9 || !item.values) return 0;
    for (int k = 0; k < 9; ++k) values[k] = item.values[k].d;
    return 1;
  }
  return 0;
}

void shift_text_line_x(DIMENSION2* dim, int line, double dx) {
  if (!dim || line < 0 || line >= dim->ntext || !dim->text[line]) return;
  Gco_char_block2* t = dim->text[line];
  for (int k = 0; t->stxt && k < t->nstxt; ++k)
    if (t->stxt[k] && t->stxt[k]->origin_in_use == 1) t->stxt[k]->origin.x += dx;
}

void shift_text_origins_y(DIMENSION2* dim, int first, int line, double dy) {
  if (!dim) return;
  for (int j = 0; j < dim->ntext; ++j) {
    if (first > 0 && j != line) continue;
    Gco_char_block2* t = dim->text[j];
    for (int k = 0; t && t->stxt && k < t->nstxt; ++k)
      if (t->stxt[k] && t->stxt[k]->origin_in_use == 1) t->stxt[k]->origin.y += dy;
  }
}

void copy_dim2_datums(const DIMENSION2* dim, DIMENSION2* dim2s) {
  if (!dim || !dim2s || dim->ndatum <= 0 || !dim->datum || dim2s->ndatum > 0) return;
  auto** list = static_cast<Gco_dim_datum**>(gco_calloc(static_cast<std::size_t>(dim->ndatum), sizeof(Gco_dim_datum*)));
  if (!list) return;
  int n = 0;
  for (int k = 0; k < dim->ndatum; ++k) {
    if (!dim->datum[k]) continue;
    auto* d = static_cast<Gco_dim_datum*>(gco_malloc(sizeof(Gco_dim_datum)));
    if (!d) break;
    *d = *dim->datum[k];
    list[n++] = d;
  }
  gco_free(dim2s->datum);
  dim2s->datum = list;
  dim2s->ndatum = n;
}

void stroke_copy_dim2_graphics(const DIMENSION2* dim, DIMENSION2* dim2s) {
  std::vector<int> lines, others;
  for (int k = 0; k < dim->ngraphics; ++k) {
    if (!dim->graphics[k]) continue;
    (is_line(dim->graphics[k]) ? lines : others).push_back(k);
    if (is_line(dim->graphics[k])) log_debug("INFO : Leader/Dim line[%d] = %d\n", static_cast<int>(lines.size()) - 1, k);
  }
  log_debug("     : No of dim2 graphics = %d\n", dim->ngraphics);
  log_debug("     : No of dim2 leaders/dim_lines = %d\n", static_cast<int>(lines.size()));
  for (int k : others) log_debug("INFO : graphics %d is type %d\n", k, dim->graphics[k]->type);
  for (int k : lines) {
    const Gco_dim_graphics* g = dim->graphics[k];
    log_debug("INFO : processing leader/dim_line %d (%d), igra = %d\n", k, g->type, dim2s->ngraphics);
    auto* item = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
    if (!item) break;
    item->type = g->type;
    item->sub_type = 0;
    item->dim_graphics.dim_line = g->dim_graphics.dim_line;
    item->visible = g->visible;
    item->colour = g->colour;
    item->line_font = g->line_font;
    item->line_density = g->line_density;
    item->line_width = g->line_width;
    if (!append_graphics(dim2s, item)) {
      gco_free(item);
      break;
    }
    if (g->nsymbols > 0) {
      int igra = dim2s->ngraphics;
      stroke_dim2_symbol(dim2s, &igra, dim, k);
    }
  }
  for (int k : others) {
    Gco_dim_graphics* copy = copy_dim_graphics(dim->graphics[k]);
    if (!copy) break;
    // The copy's symbol list names symbols of the source: they are stroked
    // behind it instead.
    gco_free(copy->term_symbols);
    copy->term_symbols = nullptr;
    const bool had_symbols = copy->nsymbols > 0;
    copy->nsymbols = 0;
    if (!append_graphics(dim2s, copy)) {
      free_dim_graphics(&copy);
      break;
    }
    if (had_symbols) {
      int igra = dim2s->ngraphics;
      stroke_dim2_symbol(dim2s, &igra, dim, k);
    }
  }
  log_debug(own_text, "     : Dim2s after symbol stroking\n");
  if (progress_switches.debug) print_dimension2(dim2s);
}

namespace {

// A frame box: minimum and maximum corner.
struct Frame_box {
  double min[3];
  double max[3];
};

// The fitting of framed line `line` of the working copy into box `b`.
struct Fit_state {
  double aspect = -1.0;  // width over height, once recorded
  double last_dx = 0.0;
  bool have_dx = false;
  double last_width = 0.0;
};

int fit_tries() {
  const char* env = os_getenv("VX_FIT_MAX_TRIES");
  const int n = env ? std::atoi(env) : 2;
  return n < 1 || n > 5 ? 2 : n;
}

double fit_factor() {
  const char* env = os_getenv("VX_FRAME_FIT_FAC");
  return env ? std::atof(env) : 0.5;
}

void fit_framed_line(DIMENSION2* q, const ATTRIBUTES* attributes, int j, int line, const Frame_box& b, int kind,
                     double gap, double frame_height, Fit_state& st, DIMENSION2* out, int leader) {
  Gco_char_block2* t = q->text[line];
  if (!t || !t->stxt || t->nstxt <= 0 || !t->stxt[0]) return;
  log_debug("INFO : Processing Frame on text line %d\n", line);
  log_debug(own_text, "INFO : Frame extents supplied :-\n");
  print_box(b.min[0], b.min[1], b.min[2], b.max[0], b.max[1], b.max[2]);
  const int max_tries = fit_tries();
  const double fac = fit_factor();
  double max_x_seen = 0.0;
  for (int tries = 1; tries <= max_tries; ++tries) {
    Gco_dim2_stxt* s0 = t->stxt[0];
    const int before_use = s0->origin_in_use;
    const double before_x = s0->origin.x;
    Gco_xy mn{1e20, 1e20}, mx{-1e20, -1e20};
    measure_dim2_text_line(q, attributes, line, {b.min[0], b.min[1]}, {b.max[0], b.max[1]}, &mn, &mx);
    max_x_seen = mx.x;
    log_debug("INFO : Stroked extents returned after %d tries :-\n", tries);
    log_debug("     : Before - org_in_use = %d, stxt[0].x = %f\n", before_use, before_x);
    log_debug("     : After  - org_in_use = %d, stxt[0].x = %f\n\n", s0->origin_in_use, s0->origin.x);
    print_box(mn.x, mn.y, 0.0, mx.x, mx.y, 0.0);
    log_debug("     : Max stroke height = %f (frame height = %f)\n", mx.y - mn.y, frame_height);
    bool skip_width = false;
    if (gap / 2.0 > mn.y - b.min[1]) {
      for (int k = 0; k < t->nstxt; ++k)
        if (t->stxt[k])
          log_debug("     : text[%d]->stxt[%d]->origin.[xy] = (%f %f)\n", line, k, t->stxt[k]->origin.x, t->stxt[k]->origin.y);
      if (tries == 1 && before_use == 0) {
        double dy = gap - (mn.y - b.min[1]);
        if (dy > frame_height - (mx.y - mn.y)) dy = frame_height - (mx.y - mn.y);
        log_debug("     : Text origin y_min adjusted by %f (tries = %d)\n", dy, tries);
        shift_text_origins_y(q, j, line, dy);
        if (kind == 1) {
          tries = 2;
          skip_width = true;
        }
      }
    }
    if (skip_width) continue;
    const double dx = mx.x - b.max[0];
    log_debug("INFO : x-diff (top right) = %f\n", dx);
    log_debug("INFO : x-diff (bottom left) = %f\n", mn.x - b.min[0]);
    const double width = s0->params.width;
    if (std::fabs(dx) < fac * width) {
      log_debug("INFO : Width within bounds after %d tries\n", tries);
      break;
    }
    if (st.have_dx && ((dx > 0) != (st.last_dx > 0))) {
      log_debug("INFO : Stopping fitting iteration after sign change (%f %f)\n", st.last_dx, dx);
      if (dx > 0) {
        log_debug(own_text, "INFO : sign change - accept previous result\n");
        log_debug("     : current height = %f, width = %f (last_width = %f), aspect = %f\n", s0->params.height, width,
                  st.last_width, st.aspect);
        for (int k = 0; k < t->nstxt; ++k)
          if (t->stxt[k]) t->stxt[k]->params.width = st.last_width;
      }
      break;
    }
    if (tries == max_tries) {
      log_debug("INFO : Stopping fitting iteration after max (%d) tries\n", max_tries);
      break;
    }
    if (st.aspect < 0.0 && s0->params.height != 0.0) {
      st.aspect = width / s0->params.height;
      log_debug("INFO : original text width = %f\n", width);
    }
    if (tries == 1 && before_use == 0 && dx <= 0 && mn.x <= b.min[0] && kind == 2) {
      const double left = std::fabs(mn.x - b.min[0]);
      if (std::fabs(dx) > left + width) {
        const double shift = (std::fabs(dx) - left) / 2.0;
        log_debug("     : Text[%d] origin x_min adjusted by %f (tries = %d)\n", line, shift, tries);
        shift_text_line_x(q, line, shift);
        break;
      }
      continue;
    }
    st.aspect *= dx > 0 ? 0.9 : 1.1;
    st.last_width = width;
    for (int k = 0; k < t->nstxt; ++k)
      if (t->stxt[k]) t->stxt[k]->params.width = st.aspect * t->stxt[k]->params.height;
    log_debug("INFO : Adjusted text width = %f\n", st.aspect * s0->params.height);
    st.last_dx = dx;
    st.have_dx = true;
  }
  if (kind == 1 && j == 0 && leader >= 0 && out) {
    Gco_line2d& l = out->graphics[leader]->dim_graphics.dim_line;
    const double target = t->stxt[0]->params.width / 2.0 + max_x_seen;
    Gco_xy* end = std::fabs(l.start.x - b.max[0]) < 0.01 ? &l.start : std::fabs(l.end.x - b.max[0]) < 0.01 ? &l.end : nullptr;
    if (end && std::fabs(end->x - target) > 0.01) {
      log_debug("Leader x coord adjusted from %f to %f, to fit frame\n", end->x, target);
      end->x = target;
    }
  }
}

bool has_chars(const DIMENSION2* dim, int gco_id) {
  return dim->ntext > 0 && dim->text && dim->text[0] && dim->text[0]->nstxt > 0 && dim->text[0]->stxt &&
         dim->text[0]->stxt[0] && count_stxt_chars(gco_id, dim, 0, 0) > 0;
}

}  // namespace

int stroke_dim2(HEntity_definition* slots, int id) {
  HEntity_definition& slot = slots[id];
  DIMENSION2* dim = slot_dim(slot);
  if (!dim) {
    log_error("INFO : entity id (%d) is not a dimension type (type = %d)\n", id,
              slot.header ? slot.header->entity_type : -1);
    return -1;
  }
  const ATTRIBUTES* attributes = slot.attributes;
  if (!dim->appearance) dim->appearance = static_cast<Gco_dim2_appearance*>(gco_calloc(1, sizeof(Gco_dim2_appearance)));

  // Framed lines.
  std::vector<int> framed;
  int kind = 0;
  for (int t = 0; t < dim->ntext; ++t) {
    const Gco_char_block2* text = dim->text[t];
    if (!text) continue;
    bool f = text->frame != nullptr;
    for (int k = 0; !f && text->stxt && k < text->nstxt; ++k) f = text->stxt[k] && text->stxt[k]->frame;
    if (!f) continue;
    framed.push_back(t);
    kind = text->frame ? 2 : 1;
  }

  std::vector<Frame_box> boxes;
  bool supplied = false, turn_back = false;
  double angle = 0.0, gap = 0.0, frame_height = 0.0;
  const bool chars = has_chars(dim, id);
  if (chars) {
    int nboxes = 0;
    double* values = nullptr;
    double gdt[8];
    const bool have_gdt = gdt_extent_values(attributes, gdt) == 1;
    double rotated[9];
    const bool have_rotated = get_rotated_dim_extents(attributes, rotated) == 1;
    if (get_extent_boxes(slots, id, &nboxes, &values) == 1 && nboxes > 0) {
      supplied = true;
      for (int k = 0; k < nboxes; ++k)
        boxes.push_back({{values[6 * k], values[6 * k + 1], values[6 * k + 2]}, {values[6 * k + 3], values[6 * k + 4], values[6 * k + 5]}});
    } else if (have_gdt) {
      double corners[8];
      for (int k = 0; k < 8; ++k) corners[k] = have_rotated ? rotated[k] : gdt[k];
      const double z = dim->text[0]->origin.z;
      boxes.push_back({{corners[0], corners[1], z}, {corners[6], corners[7], z}});
      supplied = !framed.empty() && dim->ntext == 1;
      if (have_rotated) {
        angle = rotated[8];
        turn_back = true;
      }
    } else {
      boxes.push_back({{0, 0, 0}, {0, 0, 0}});
    }
    gco_free(values);
    const double base = dim->text[0]->params.base_angle;
    if (std::fabs(base) > 0.0001 && have_rotated) {
      log_error(own_text, "ERROR: non zero dim2 base angle, but rotated dim attrs exist\n");
      angle = rotated[8];
    } else if (!have_rotated) {
      turn_back = rotate_dim2(dim, -base) == 1;
      angle = -base;
      if (progress_switches.debug) print_dimension2(dim);
      if (have_gdt) {
        double v[9];
        for (int k = 0; k < 8; ++k) v[k] = gdt[k];
        v[8] = 0.0;
        if (rotate_dim_extents(slots, id, -base, v) == 0) {
          const double z = dim->text[0]->origin.z;
          boxes[0] = {{v[0], v[1], z}, {v[6], v[7], z}};
        }
      }
    }
    if (supplied && framed.size() == 1 && kind == 1) {
      Gco_char_block2* t = dim->text[framed[0]];
      t->origin = {boxes[0].min[0], boxes[0].min[1], boxes[0].min[2]};
    }
    frame_height = boxes[0].max[1] - boxes[0].min[1];
    Gco_dim2_stxt* s0 = dim->text[0]->stxt[0];
    double ics = s0->params.inter_char_spacing;
    if (ics < 1.2 || ics > 1.7) {
      log_debug("INFO : Adjusting inter char spacing from %f to 1.3\n", ics);
      ics = 1.3;
    }
    double ls = s0->params.line_spacing;
    if (ls <= 1.0) ls = 1.5;
    gap = (ls - 1.0) * s0->params.height;
    for (int t = 0; t < dim->ntext; ++t)
      for (int k = 0; dim->text[t] && dim->text[t]->stxt && k < dim->text[t]->nstxt; ++k)
        if (dim->text[t]->stxt[k]) {
          dim->text[t]->stxt[k]->params.inter_char_spacing = ics;
          dim->text[t]->stxt[k]->params.line_spacing = ls;
        }
  }

  log_debug(own_text, "creating dummy text\n");
  DIMENSION2* out = nullptr;
  create_blank_rendered_dim2(&out, dim);
  if (!out) return -1;
  log_debug(own_text, "calling stroke_copy_dim2_graphics\n");
  stroke_copy_dim2_graphics(dim, out);
  copy_dim2_datums(dim, out);
  log_debug(own_text, "calling copy_dimension2\n");
  DIMENSION2* q = copy_dimension2(&dim);
  if (!q) {
    free_dimension2(&out);
    return -1;
  }
  clear_empty_stxt_lists(q);
  log_debug(own_text, "Dim copy :\n");
  if (progress_switches.debug) print_dimension2(q);

  if (chars) {
    if (supplied) {
      int leader = -1;
      for (int g = 0; !framed.empty() && g < out->ngraphics && leader < 0; ++g) {
        const Gco_dim_graphics* item = out->graphics[g];
        if (item->type == LEADER && item->sub_type == 0 &&
            (std::fabs(item->dim_graphics.dim_line.start.x - boxes[0].max[0]) < 0.001 ||
             std::fabs(item->dim_graphics.dim_line.end.x - boxes[0].max[0]) < 0.001))
          leader = g;
      }
      Fit_state st;
      for (std::size_t f = 0; f < framed.size() && f < boxes.size(); ++f)
        fit_framed_line(q, attributes, static_cast<int>(f), framed[f], boxes[f], kind, gap, frame_height, st, out, leader);
      for (int t = 0; t < q->ntext; ++t) {
        log_debug(own_text, "Processing dim2_copy (absolute)\n");
        if (t == 0 && progress_switches.debug) print_dimension2(q);
        log_debug("INFO : text[%d]\n", t);
        stroke_dim2_text(q, out, attributes, t);
      }
    } else {
      for (int t = 0; t < dim->ntext; ++t) stroke_dim2_text(dim, out, attributes, t);
    }
  }
  finish_rendered_dim2(out, turn_back, angle);
  free_dimension2(&q);
  free_dimension2(&dim);
  slot.entity = out;
  return 0;
}

int stroke_dim2_entities(GCO_block_struct* block) {
  if (!block || !block->gco_data) return 0;
  prepare_sfinish_texts(block);
  load_stroke_font_data(block);
  HEntity_definition* slots = block->gco_data;
  for (int id = 0; id < block->num_ents; ++id) {
    HEntity_definition& slot = slots[id];
    DIMENSION2* dim = slot_dim(slot);
    if (slot.he_id < 0 || !dim || slot.header->realm != 'm' || is_blank_rendered_dim2(dim)) continue;
    log_debug("INFO : Stroking dim2 id %d, type = %d\n", id, dim->dim_type);
    const int picture = dim->picture_number;
    int result = -1;
    if (stroked_type(dim->dim_type))
      result = stroke_dim2(slots, id);
    else if (dim->dim_type == ROUGHNESS_DIM_TYPE)
      result = stroke_dim2_sfinish(slots, id);
    if (DIMENSION2* now = slot_dim(slot)) now->picture_number = picture;
    if (result != 0) {
      log_info("INFO : Error stroking dim2 id %d\n", id);
    } else {
      log_debug("INFO : dim2 id %d stroked\n", id);
      if (progress_switches.debug) print_dimension2(slot_dim(slot));
    }
  }
  return 0;
}

int run_stroke_engine(GCO_block_struct* block) {
  if (!block) {
    log_debug(own_text, "Stroke Engine : Null GCO Block\n");
    return 0;
  }
  log_debug("INFO : Gco file contains %d entities\n", block->num_ents);
  if (block->num_ents <= 0) {
    log_debug(own_text, "Stroke Engine : No entities found\n");
    return 0;
  }
  bool counted = false;
  for (int id = 0; id < block->num_ents && block->gco_data; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    const DIMENSION2* dim = slot_dim(slot);
    if (!dim || slot.header->realm != 'm') continue;
    counted = true;
    if (dim2_has_stroke_font_text(dim) == 1) break;
  }
  if (!counted) return 0;
  Stroke_font_state& fonts = stroke_font_state();
  if (!fonts.map_file && !run_settings.map_font_stroked.empty())
    set_stroked_font_map_path(run_settings.map_font_stroked.c_str());
  if (!fonts.map_file) set_stroked_font_map_file(&fonts.map_file);
  stroke_dim2_entities(block);
  if (fonts.nfonts > 0) free_stroke_font_data(&fonts.files, &fonts.nfontFiles, &fonts.fonts, &fonts.nfonts);
  return 1;
}

void finish_rendered_dim2(DIMENSION2* out, bool turn_back, double angle) {
  if (turn_back) {
    rotate_dim2_graphics(out, 0, -angle);
    rotate_dim2_symbols(out, 0, -angle);
  }
  for (int t = 0; out->text && t < out->ntext; ++t) {
    Gco_char_block2* text = out->text[t];
    if (!text) continue;
    text->origin.x = text->origin.y = 0.0;
    for (int k = 0; text->stxt && k < text->nstxt; ++k)
      if (text->stxt[k]) text->stxt[k]->origin = {0.0, 0.0};
  }
}
