// Placement of the texts of a dimension.
#include "pmi/prep/dim2_text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/os/os_env.h"

namespace {

int text_lines(const DIMENSION2* dim, int t) { return t >= 0 ? dim->text[t]->nlines : 0; }

// The value text, or text 0 when there is none.
int value_or_first(const Dim2_check_state& st) { return st.value_text >= 0 ? st.value_text : 0; }

bool has_any_frame(const Gco_char_block2* text) {
  if (text->frame) return true;
  for (int j = 0; text->stxt && j < text->nstxt; ++j)
    if (text->stxt[j]->frame) return true;
  return false;
}

void set_text_origin(Gco_char_block2* text, tparam& tp, double x, double y) {
  set_silently(text->origin.x, x);
  set_silently(text->origin.y, y);
  tp.origin[0] = x;
  tp.origin[1] = y;
}

// The summary's line spacing taken from the extents height, unless the
// result is below 1.
void recompute_line_spacing(int gco_id, tparam& tp, int lines, double he, int* counter) {
  if (lines < 2 || tp.height <= 0.0) return;
  const double old = tp.line_spacing;
  const double spacing = line_spacing_for_height(he, lines, tp.height);
  if (std::fabs(spacing - old) > 0.1 * tp.height)
    report_dim2_fixf(counter, "GCO_ID=%d, line_space changed (%f %f) - check extents", gco_id, old,
                     spacing);
  if (spacing >= 1.0) tp.line_spacing = spacing;
}

double prefix_factor() {
  const char* value = os_getenv("VX_PREFIX_FAC");
  return value ? std::atof(value) : 1.05;
}

}  // namespace

double line_spacing_for_height(double height, int lines, double h) {
  return 1.0 + ((height - lines * h) / (lines - 1)) / h;
}

void check_value_line_spacing(int gco_id, DIMENSION2* dim, int* counter) {
  const Dim2_check_state& st = dim2_check_state();
  if (!st.has_gdt_extents) return;
  const int v = value_or_first(st);
  Gco_dim2_stxt* s = dim2_stxt(dim, v, 0);
  if (!s) return;
  const double h = s->params.height;
  const double ls = s->params.line_spacing;
  const double he = st.he();
  if (h <= 0.0 || he <= 0.0) return;
  if ((ls - 1.0) * h > std::fabs(he - h)) {
    report_dim2_fixf(counter, "GCO_ID=%d, - dim->text[%d] height (%f) close to dim_extents height (%f)",
                     gco_id, v, h, he);
    s->params.line_spacing = he >= h ? he / h : h / he;
  }
}

void check_dim2_line_totals(int gco_id, DIMENSION2* dim, tparam* array, int* counter) {
  const Dim2_check_state& st = dim2_check_state();
  const int value = text_lines(dim, st.value_text);
  const int above = text_lines(dim, st.above_text);
  const int below = text_lines(dim, st.below_text);
  const int prefix = text_lines(dim, st.prefix_text);
  const int suffix = text_lines(dim, st.suffix_text);
  int extra = 0;
  if (value < prefix || value < suffix) {
    report_dim2_fixf(counter,
                     "GCO_ID=%d, prefix/suffix text has nlines(%d %d) > value(%d) text - check extents",
                     gco_id, prefix, suffix, value);
    extra = std::max(prefix, suffix) - value;
  }
  const int total = extra + below + above + value;
  if (total != st.n_line_texts)
    report_dim2_fixf(counter, "GCO_ID=%d, tot_lines mis-match (%d %d) - check extents", gco_id,
                     st.n_line_texts, total);
  if (st.n_line_texts > 1 && st.value_text >= 0 && st.has_gdt_extents && st.he() > 0.0)
    recompute_line_spacing(gco_id, array[st.value_text], st.n_line_texts, st.he(), counter);
}

void place_dim2_texts_in_extents(int /*gco_id*/, DIMENSION2* dim, tparam* array) {
  Dim2_check_state& st = dim2_check_state();
  const int v = st.value_text;
  if (!st.has_gdt_extents || st.n_line_texts <= 0 || v < 0) return;
  if (has_any_frame(dim->text[v])) return;

  st.row_factor = 1;
  for (int t = 0; t < dim->ntext; ++t) {
    if (!has_any_frame(dim->text[t])) continue;
    st.frame_present = true;
    const int lines = dim->text[t]->nlines;
    st.row_factor = lines == 1 ? 2 : lines == 2 ? 4 : 1;
    break;
  }
  const tparam& V = array[v];
  st.line_gap = (V.line_spacing - 1.0) * V.height;
  const double g = st.line_gap;

  bool tolerance_seen = false;
  for (int t = 0; t < dim->ntext; ++t) {
    const tparam& p = array[t];
    const int type = dim->text[t]->text_type;
    const int n = p.tot_chars_actual;
    if (type == 10) {
      st.below_height = V.line_spacing * p.height;
    } else if (type == 4 || type == 6) {
      if (n < p.tot_chars) {
        const int b = n > 0 ? p.tot_chars / n : p.tot_chars;
        const double factor = std::pow(prefix_factor(), std::pow(2.0, b));
        st.prefix_width += n * p.inter_char_spacing * p.width * factor;
      } else {
        st.prefix_width += n * p.width * 0.9;
      }
    } else if ((type == 2 || type == 3) && !tolerance_seen) {
      tolerance_seen = true;
      st.tol_width = p.width * 0.9 * n;
    }
  }

  const double xv = st.box_min.x + st.prefix_width;
  const double yv = st.box_min.y + st.below_height + g;
  set_text_origin(dim->text[v], array[v], xv, yv);
  const double after_value = V.inter_char_spacing * V.width * V.tot_chars_actual + xv;

  for (int t = 0; t < dim->ntext; ++t) {
    if (t == v) continue;
    Gco_char_block2* text = dim->text[t];
    tparam& p = array[t];
    double x = 0.0;
    double y = 0.0;
    switch (text->text_type) {
      case 2:
      case 3: {
        x = after_value;
        y = yv;
        if (st.tol_flags == 2 || st.tol_flags == 3) {
          if (Gco_dim2_stxt* s = dim2_stxt(dim, t, 0)) {
            set_silently(s->params.height, s->params.height * 0.7);
            set_silently(s->params.width, s->params.width * 0.7);
            p.height = s->params.height;
            p.width = s->params.width;
          }
          if (st.tol_flags == 3 && text->text_type == 2)
            y = 0.6 * V.height + yv;
          else
            y = 0.4 * V.height + yv - p.height;
        }
        break;
      }
      case 4:
      case 6:
        x = st.box_min.x;
        y = yv;
        break;
      case 5:
      case 7:
        x = after_value + st.tol_width;
        y = yv;
        break;
      case 9:
        x = xv;
        y = st.row_factor * p.height + yv + g;
        break;
      case 10:
        x = xv;
        y = yv - st.below_height - g;
        break;
      default:
        log_debug("INFO : No origin adjustment for text[%d], type %d\n", t, text->text_type);
        continue;
    }
    set_text_origin(text, p, x, y);
    for (int j = 0; text->stxt && j < text->nstxt; ++j) {
      set_silently(text->stxt[j]->origin.x, x);
      set_silently(text->stxt[j]->origin.y, y);
    }
  }
}

void place_roughness_texts(int gco_id, DIMENSION2* dim, tparam* array, int* counter) {
  const Dim2_check_state& st = dim2_check_state();
  if (!st.has_gdt_extents || dim->dim_type != 14) return;
  for (int t = 0; t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    Gco_dim2_stxt* first = dim2_stxt(dim, t, 0);
    if (!first || first->origin_in_use != 1) continue;
    const Gco_xy o = first->origin;
    if (o.x < st.box_min.x || o.x > st.box_max.x || o.y < st.box_min.y || o.y > st.box_max.y) {
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[0]->origin.xy outside dim_extents",
                       gco_id, t);
      first->origin = {text->origin.x, text->origin.y};
    }
    if (t == 0 && text->nstxt == 7) {
      first->origin.x += (stxt_nchars(first) - 1) * array[0].width;
      text->origin.x = first->origin.x;
      array[0].origin[0] = text->origin.x;
      report_dim2_fixf(counter,
                       "GCO_ID=%d (Roughness), dim2->text[%d]->origin.x (%f) shifted to (%f)", gco_id,
                       0, st.box_min.x, text->origin.x);
      return;
    }
  }
}

void check_dim2_text_origins(int gco_id, DIMENSION2* dim, tparam* array, int* counter) {
  const Dim2_check_state& st = dim2_check_state();
  if (st.has_gdt_extents && st.true_dim && st.prefix_text < 0) {
    log_debug(own_text, "INFO : Dim   extents supplied :-\n");
    log_debug("     :                   (%f %f %f)\n", st.box_max.x, st.box_max.y, st.box_max.z);
    log_debug(own_text, "     :  -----------------+\n");
    log_debug(own_text, "     : |                 |\n");
    log_debug(own_text, "     : +-----------------\n");
    log_debug("     : (%f %f %f)\n", st.box_min.x, st.box_min.y, st.box_min.z);
    double xmin = 0.0;
    double ymin = 0.0;
    for (int t = 0; t < dim->ntext; ++t) {
      const Gco_xyz& o = dim->text[t]->origin;
      log_debug("INFO : dim2->text[%d]->origin = (%f %f %f)\n", t, o.x, o.y, o.z);
      const double dx = o.x - st.box_min.x;
      const double dy = o.y - st.box_min.y;
      xmin = t == 0 ? dx : std::min(xmin, dx);
      ymin = t == 0 ? dy : std::min(ymin, dy);
    }
    const double limit = 1.1 * array[0].width;
    if (dim->ntext > 0 && (std::fabs(xmin) > limit || std::fabs(ymin) > limit)) {
      report_dim2_fixf(counter,
                       "GCO_ID=%d, text[] origin inconsistent with frame extents (xmin=%f, ymin=%f)",
                       gco_id, xmin, ymin);
      for (int t = 0; t < dim->ntext; ++t) {
        dim->text[t]->origin.x = st.box_min.x;
        dim->text[t]->origin.y = st.box_min.y;
        array[t].origin[0] = st.box_min.x;
        array[t].origin[1] = st.box_min.y;
      }
    }
  }
  if (dim->ntext <= 1) return;
  const int ref = value_or_first(st);
  for (int t = 0; t < dim->ntext; ++t) {
    const Gco_xyz& o = dim->text[t]->origin;
    log_debug("INFO : dim2->text[%d]->origin = (%f %f %f)\n", t, o.x, o.y, o.z);
    log_debug("INFO :     tparam[%d]->origin = (%f %f %f)\n", t, array[t].origin[0],
              array[t].origin[1], array[t].origin[2]);
  }
  const tparam& first = array[0];
  for (int t = 0; t < dim->ntext; ++t) {
    if (t == ref) continue;
    Gco_char_block2* text = dim->text[t];
    const Gco_xyz& r = dim->text[ref]->origin;
    tparam& p = array[t];
    if (std::fabs(text->origin.z - r.z) > 1e-5) {
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->origin.z not same as text[use_val]",
                       gco_id, t);
      text->origin.z = r.z;
    }
    if (std::fabs(text->origin.x - r.x) <= 1e-5 && std::fabs(text->origin.y - r.y) <= 1e-5) {
      report_dim2_fixf(counter,
                       "GCO_ID=%d, dim2->text[%d]->origin.xy same as text[use_val] - overlapping text",
                       gco_id, t);
      const double ba = p.base_angle;
      const int type = text->text_type;
      if (type == 4 || type == 6) {
        text->origin = r;
        const double shift = p.inter_char_spacing * p.width * p.tot_chars_actual;
        for (int k = 0; k < dim->ntext; ++k) {
          if (k == t) continue;
          dim->text[k]->origin.x += shift;
          array[k].origin[0] = dim->text[k]->origin.x;
        }
      } else if (type == 9) {
        text->origin.x -= std::sin(ba) * p.line_spacing * p.height;
        text->origin.y +=
            std::cos(ba) * (st.frame_present ? 2.0 * p.height : p.line_spacing * p.height);
      } else if (type == 2 || type == 3 || type == 5 || type == 7) {
        const double along = first.width * first.inter_char_spacing * first.tot_chars_actual;
        text->origin.x += std::cos(ba) * along;
        text->origin.y += std::sin(ba) * along;
        if (type == 2 || type == 3) {
          double h = p.height * 0.75;
          double w = p.width * 0.75;
          Gco_dim2_stxt* s0 = dim2_stxt(dim, t, 0);
          if (text->nstxt == 1 && s0) {
            const int* chars = stxt_chars(s0);
            if (chars && chars[0] == 132) {
              text->origin.y += std::cos(ba) * 0.2 * h;
            } else {
              h *= 0.8;
              w *= 0.8;
              text->origin.y += std::cos(ba) * (type == 2 ? 1.2 * h : -0.2 * h);
            }
            s0->params.height = h;
            s0->params.width = w;
          } else if (text->nstxt == 2) {
            h *= 0.8;
            w *= 0.8;
            text->origin.y -= std::cos(ba) * 0.2 * h;
            for (int j = 0; j < 2; ++j) {
              text->stxt[j]->params.height = h;
              text->stxt[j]->params.width = w;
            }
          }
          p.height = h;
          p.width = w;
        }
      } else {
        // Insert texts and any other type: one line down.
        text->origin.x += std::sin(ba) * p.line_spacing * p.height;
        text->origin.y -= std::cos(ba) * p.line_spacing * p.height;
      }
    }
    p.origin[0] = text->origin.x;
    p.origin[1] = text->origin.y;
    p.origin[2] = text->origin.z;
  }
}

void fit_single_text_height(int gco_id, DIMENSION2* dim, tparam* array, int* counter) {
  const Dim2_check_state& st = dim2_check_state();
  if (st.true_dim || dim->dim_type == 14 || dim->ntext < 1 || dim->text[0]->nlines <= 1 ||
      !st.has_gdt_extents || st.he() <= 0.0)
    return;
  const int lines = dim->text[0]->nlines;
  tparam& p = array[0];
  const double he = st.he();
  if (dim->ntext == 1 && he < lines * p.height) {
    report_dim2_fixf(counter, "GCO_ID=%d, text height (%f x %d) inconsistent with dim extents (%f)",
                     gco_id, p.height, lines, he);
    const double h = he / ((p.line_spacing - 1.0) * (lines - 1) + lines);
    report_dim2_fixf(counter, "GCO_ID=%d, text height changed from (%f) to (%f)", gco_id, p.height, h);
    Gco_char_block2* text = dim->text[0];
    for (int j = 0; text->stxt && j < text->nstxt; ++j) {
      text->stxt[j]->params.height = h;
      text->stxt[j]->params.width = h;
    }
    p.height = h;
    p.width = h;
  }
  recompute_line_spacing(gco_id, p, lines, he, counter);
}
