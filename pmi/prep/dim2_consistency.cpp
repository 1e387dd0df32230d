// The dimension consistency check: the order of its steps, the extents and
// rotation of a dimension, the roles of its texts and the value checks.
#include "pmi/prep/dim2_consistency.h"

#include <cmath>

#include "gco/access/attribute_access.h"
#include "gco/records/dimension2.h"
#include "pmi/prep/dim2_chars.h"
#include "pmi/prep/dim2_check_state.h"
#include "pmi/prep/dim2_frames.h"
#include "pmi/prep/dim2_rotation.h"
#include "pmi/prep/dim2_term_symbols.h"
#include "pmi/prep/dim2_text_checks.h"
#include "pmi/prep/dim2_text_layout.h"
#include "runtime/core/progress.h"

namespace {

bool banner_written = false;

void write_banner() {
  if (banner_written) return;
  banner_written = true;
  log_info(own_text, "\n");
  log_info(own_text, "**********************************************\n");
  log_info(own_text, "* Dim consistency check - Version 20141120   *\n");
  log_info(own_text, "**********************************************\n");
  log_info(own_text, "\n");
}

// Every index of a list below `size`: else the first one that is not.
int first_outside(const int* list, int count, int size) {
  for (int k = 0; list && k < count; ++k)
    if (list[k] < 0 || list[k] >= size) return k;
  return -1;
}

bool frame_valid(int gco_id, const Gco_dim2_frame* frame, int ngraphics, int t, int j,
                 int* counter) {
  if (!frame) return true;
  const int k = first_outside(frame->graphics, frame->ngraphics, ngraphics);
  if (k < 0) return true;
  if (j < 0)
    report_dim2_fixf(counter,
                     "GCO_ID=%d, dim2->text[%d]->frame->graphics[%d] (%d) outside dim2->graphics (%d) "
                     "- invalidating dimension",
                     gco_id, t, k, frame->graphics[k], ngraphics);
  else
    report_dim2_fixf(counter,
                     "GCO_ID=%d, dim2->text[%d]->stxt[%d]->frame->graphics[%d] (%d) outside "
                     "dim2->graphics (%d) - invalidating dimension",
                     gco_id, t, j, k, frame->graphics[k], ngraphics);
  return false;
}

// Step 8: the extents attributes, and the rotation of a tilted dimension
// back into the horizontal.
void check_extents(HEntity_definition* slots, int gco_id, DIMENSION2* dim, int* counter) {
  Dim2_check_state& st = dim2_check_state();
  double min[3] = {0.0, 0.0, 0.0};
  double max[3] = {0.0, 0.0, 0.0};
  if (get_attribute_30409(slots, gco_id, min, max)) {
    st.has_dim_extents = true;
    st.box_min = {min[0], min[1], min[2]};
    st.box_max = {max[0], max[1], max[2]};
  }
  Gco_char_block2* first = dim->text[0];
  st.has_gdt_extents = get_pmi_plane_values(slots[gco_id].attributes, st.p) == 1;
  if (!st.has_gdt_extents) {
    if (!st.has_dim_extents) st.box_min = first->origin;
    return;
  }
  const double* p = st.p;
  log_debug("INFO : dim_extent pts (%f, %f), (%f, %f), (%f, %f), (%f, %f)\n", p[0], p[1], p[2], p[3],
            p[4], p[5], p[6], p[7]);
  double dx = p[2] - p[0];
  double dy = p[3] - p[1];
  if (std::fabs(dx) < 1e-4) dx = 0.0;
  if (std::fabs(dy) < 1e-4) dy = 0.0;
  // Extents of no width and no height have no direction.
  st.base_angle_calc = dx == 0.0 && dy == 0.0 ? 0.0 : std::atan(dy / dx);
  log_debug("INFO : base_angle_calc (abs) = %f (%f, %f)\n", std::fabs(st.base_angle_calc), dx, dy);
  log_debug("INFO : base_angle_calc = %f\n", st.base_angle_calc);
  if (std::fabs(st.base_angle_calc) > 0.001) {
    ++*counter;
    first->params.base_angle = st.base_angle_calc;
    st.rotated = rotate_dim2(dim, -st.base_angle_calc) == 1;
    double values[9];
    for (int k = 0; k < 8; ++k) values[k] = p[k];
    rotate_dim_extents(slots, gco_id, -st.base_angle_calc, values);
    for (int k = 0; k < 8; ++k) st.p[k] = values[k];
    log_debug("INFO : New dim_extent (rot) pts (%f, %f), (%f, %f), (%f, %f), (%f, %f)\n", p[0], p[1],
              p[2], p[3], p[4], p[5], p[6], p[7]);
    for (int t = 0; t < dim->ntext; ++t) dim->text[t]->params.base_angle = 0.0;
  }
  st.box_min = {p[0], p[1], first->origin.z};
  st.box_max = {p[4], p[5], first->origin.z};
  const Gco_xyz& lo = st.box_min;
  const Gco_xyz& hi = st.box_max;
  for (int t = 0; t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    Gco_dim2_stxt* s0 = dim2_stxt(dim, t, 0);
    if (!s0 || s0->origin_in_use != 1) continue;
    const Gco_xy& o = s0->origin;
    if (o.x < lo.x - 0.001 || o.x > hi.x || o.y < lo.y - 0.001 || o.y > hi.y) {
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[0]->origin.xy outside dim_extents",
                       gco_id, t);
      for (int j = 0; j < text->nstxt; ++j) text->stxt[j]->origin = {lo.x, lo.y};
      text->origin.x = lo.x;
      text->origin.y = lo.y;
    }
  }
  if (dim->ntext == 1) {
    const bool roughness = dim->dim_type == 14;
    for (int j = 0; j < first->nstxt; ++j) {
      Gco_dim2_stxt* s = first->stxt[j];
      set_silently(s->origin.x, 0.0);
      set_silently(s->origin.y, 0.0);
      if (!roughness) set_silently(s->origin_in_use, 1);
    }
    if (!roughness) {
      set_silently(first->origin.x, lo.x);
      set_silently(first->origin.y, lo.y);
    }
  }
}

// Step 10: the roles of the texts, merged prefixes, the tolerance and the
// value text.
void check_text_roles(int gco_id, DIMENSION2* dim, int* counter) {
  Dim2_check_state& st = dim2_check_state();
  for (int t = 0; t < dim->ntext; ++t) {
    const Gco_char_block2* text = dim->text[t];
    const bool has_stxt = text->nstxt > 0;
    switch (text->text_type) {
      case 1:
      case 11:
        if (!has_stxt) break;
        st.value_text = t;
        ++st.n_value;
        ++st.n_line_texts;
        break;
      case 0:
        if (!has_stxt) break;
        st.simple_text = t;
        ++st.n_simple;
        ++st.n_line_texts;
        break;
      case 4:
      case 6:
        st.prefix_text = t;
        ++st.n_prefix;
        break;
      case 5:
      case 7:
        st.suffix_text = t;
        ++st.n_suffix;
        break;
      case 2:
        st.upper_tol_text = t;
        st.tol_flags |= 1;
        break;
      case 3:
        st.lower_tol_text = t;
        st.tol_flags |= 2;
        break;
      case 9:
        st.above_text = t;
        ++st.n_above;
        ++st.n_line_texts;
        break;
      case 10:
        st.below_text = t;
        ++st.n_below;
        ++st.n_line_texts;
        break;
      default:
        break;
    }
  }

  if (st.n_prefix > 1) {
    Gco_dim2_stxt* target = nullptr;
    for (int t = 0; t < dim->ntext; ++t) {
      const int type = dim->text[t]->text_type;
      if (type != 4 && type != 6) continue;
      Gco_dim2_stxt* s = dim2_stxt(dim, t, 0);
      if (!target) {
        target = s;
        continue;
      }
      if (!s || stxt_nchars(s) == 0 || !target) continue;
      std::vector<int> merged;
      if (const int* chars = stxt_chars(target)) merged.assign(chars, chars + stxt_nchars(target));
      merged.insert(merged.end(), stxt_chars(s), stxt_chars(s) + stxt_nchars(s));
      const int blank = ' ';
      if (set_stxt_chars(target, merged.data(), static_cast<int>(merged.size())) == 0 &&
          set_stxt_chars(s, &blank, 1) == 0)
        ++st.silent;
    }
  }

  const Gco_dim2_value* first_value = dim->appearance ? dim->appearance->first_value : nullptr;
  if (st.tol_flags == 0 && first_value && first_value->tolerance_show == 'y' &&
      first_value->tolerance_type >= 1 && first_value->tolerance_type <= 4) {
    report_dim2_fixf(counter, "GCO_ID=%d, - tolerance type is LIMIT type - assume in value", gco_id);
    st.tol_flags = 1;
  }

  if (st.value_text < 0) {
    report_dim2_fixf(counter,
                     "GCO_ID=%d, - ONE dim2->text[]->text_type should always be set to VALUE for a "
                     "true dim",
                     gco_id);
    st.value_text = st.simple_text >= 0 ? st.simple_text : 0;
    Gco_char_block2* value = dim->text[st.value_text];
    value->text_type = 1;
    const Gco_dim2_stxt* s0 = dim2_stxt(dim, st.value_text, 0);
    const double x = s0 && s0->origin_in_use == 1 ? s0->origin.x : value->origin.x;
    const double y = s0 && s0->origin_in_use == 1 ? s0->origin.y : value->origin.y;
    if (std::fabs(x) < 1e-5 && std::fabs(y) < 1e-5)
      report_dim2_fixf(counter, "GCO_ID=%d, - No origin set for dim->text[%d] - dim value", gco_id,
                       st.value_text);
  }
}

// The value and tolerance checks of a true dimension's first text.
void check_value(int gco_id, DIMENSION2* dim, tparam& first, int* counter) {
  if (dim->nvals > 0)
    first.tol_val = 1;
  else
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->nvals = 0 (should always be set for a true dim)",
                     gco_id);
  if (!dim->appearance) {
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->dim_type = %d, has NO appearance structure", gco_id,
                     dim->dim_type);
    return;
  }
  Gco_dim2_value* v = dim->appearance->first_value;
  if (!v) {
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->dim_type = %d, has NO appearance->first_value structure",
                     gco_id, dim->dim_type);
    return;
  }
  first.tol_show = v->tolerance_show;
  if (first.tol_show == 'y' && first.tol_val != 1) {
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->dim_type = %d, tolerance_show=y, but no tol_values",
                     gco_id, dim->dim_type);
  } else if (first.tol_show != 'y' && first.tol_show != 'n') {
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->dim_type = %d, tolerance_show '%d' invalid", gco_id,
                     dim->dim_type, first.tol_show);
    if (dim->nvals > 0) v->tolerance_show = first.tol_show = 'y';
  }
  if (first.tol_show == 'y' && first.tol_val == 1) {
    first.tol_type = v->tolerance_type;
    if (first.tol_type < 1 || first.tol_type > 15) {
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->dim_type = %d, tolerance_type=%d (invalid type)",
                       gco_id, dim->dim_type, first.tol_type);
      v->tolerance_type = first.tol_type = 5;
    }
  }
}

}  // namespace

int dim2_references_valid(int gco_id, const DIMENSION2* dim, int* counter) {
  const char* tail = " - invalidating dimension";
  for (int t = 0; t < dim->ntext; ++t) {
    const Gco_char_block2* text = dim->text[t];
    if (!text) {
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d] missing%s", gco_id, t, tail);
      return 0;
    }
    if (!frame_valid(gco_id, text->frame, dim->ngraphics, t, -1, counter)) return 0;
    for (int j = 0; j < text->nstxt; ++j) {
      if (!text->stxt[j]) {
        report_dim2_fixf(counter, "GCO_ID=%d, dim2->text[%d]->stxt[%d] missing%s", gco_id, t, j, tail);
        return 0;
      }
      if (!frame_valid(gco_id, text->stxt[j]->frame, dim->ngraphics, t, j, counter)) return 0;
    }
  }
  for (int i = 0; i < dim->ngraphics; ++i) {
    const Gco_dim_graphics* g = dim->graphics[i];
    if (!g) {
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->graphics[%d] missing%s", gco_id, i, tail);
      return 0;
    }
    const int k = first_outside(g->term_symbols, g->nsymbols, dim->nsymbols);
    if (k >= 0) {
      report_dim2_fixf(counter,
                       "GCO_ID=%d, dim2->graphics[%d]->term_symbols[%d] (%d) outside "
                       "dim2->term_symbols (%d)%s",
                       gco_id, i, k, g->term_symbols[k], dim->nsymbols, tail);
      return 0;
    }
  }
  for (int i = 0; i < dim->nsymbols; ++i) {
    const Gco_dim2_term_symbol* s = dim->term_symbols[i];
    if (!s) {
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->term_symbols[%d] missing%s", gco_id, i, tail);
      return 0;
    }
    const int k = first_outside(s->graphics, s->ngraphics, dim->ngraphics);
    if (k >= 0) {
      report_dim2_fixf(counter,
                       "GCO_ID=%d, dim2->term_symbols[%d]->graphics[%d] (%d) outside dim2->graphics (%d)%s",
                       gco_id, i, k, s->graphics[k], dim->ngraphics, tail);
      return 0;
    }
  }
  return 1;
}

int check_dim2_consistency(HEntity_definition* slots, int gco_id) {
  write_banner();
  reset_dim2_check_state(gco_id);
  Dim2_check_state& st = dim2_check_state();
  int* counter = &st.counter;
  if (!slots || gco_id < 0) return 0;
  HEntity_definition& slot = slots[gco_id];
  DIMENSION2* record = static_cast<DIMENSION2*>(slot.entity);
  if (!record) return 0;

  // 3. A record without appearance gets the default one.
  if (!record->appearance)
    record->appearance =
        static_cast<Gco_dim2_appearance*>(gco_calloc(1, sizeof(Gco_dim2_appearance)));

  // 4, 5. The working copy; a dimension without texts cannot be used.
  DIMENSION2* dim = copy_dimension2(&record);
  if (!dim) return 0;
  clear_empty_stxt_lists(dim);
  if (dim->ntext < 1) {
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->ntext = %d - invalidating dimension", gco_id,
                     dim->ntext);
    slot.he_id = -1;
    free_dimension2(&dim);
    return 0;
  }
  if (!dim2_references_valid(gco_id, dim, counter)) {
    slot.he_id = -1;
    free_dimension2(&dim);
    return 0;
  }

  // 6, 7. Counts and the graphics census.
  st.true_dim = (dim->dim_type >= 0 && dim->dim_type <= 3) || dim->dim_type == 10;
  if (record->ngraphics < 0) report_dim2_fixf(counter, "GCO_ID=%d, dim2->ngraphics < 0", gco_id);
  if (record->nsymbols < 0) report_dim2_fixf(counter, "GCO_ID=%d, dim2->nsymbols < 0", gco_id);
  int referenced = 0;
  for (int i = 0; i < dim->ngraphics; ++i) referenced += dim->graphics[i]->nsymbols;
  if (dim->nsymbols != referenced)
    report_dim2_fixf(counter, "GCO_ID=%d, dim2->nsymbols (%d) different from dim2 graphics symbols (%d)",
                     gco_id, dim->nsymbols, referenced);

  check_extents(slots, gco_id, dim, counter);                   // 8
  check_dim2_term_symbols(gco_id, dim, referenced, counter);    // 9
  const int type = dim->dim_type;
  if (type == 0 || type == 1 || type == 2 || type == 10) check_text_roles(gco_id, dim, counter);  // 10
  check_value_line_spacing(gco_id, dim, counter);  // 11

  // 12. The text checks.
  st.tparams.assign(static_cast<std::size_t>(dim->ntext), tparam{});
  for (int t = 0; t < dim->ntext; ++t) {
    init_text_param(st.tparams.data(), t);
    if (st.true_dim && t == 0) check_value(gco_id, dim, st.tparams[0], counter);
    check_dim2_text(gco_id, dim, st.tparams.data(), t, counter);
  }
  check_dim2_line_counts(gco_id, dim, counter);                               // 13
  check_dim2_line_totals(gco_id, dim, st.tparams.data(), counter);            // 14
  place_dim2_texts_in_extents(gco_id, dim, st.tparams.data());                // 15
  check_dim2_frame_graphics(gco_id, dim, st.tparams.data(), counter);         // 16
  place_roughness_texts(gco_id, dim, st.tparams.data(), counter);             // 17
  check_dim2_text_order(gco_id, dim, st.tparams.data(), counter);             // 18
  check_dim2_text_origins(gco_id, dim, st.tparams.data(), counter);           // 19
  for (int t = 0; st.line_breaks > 0 && t < dim->ntext; ++t)                  // 20
    if (st.tparams[t].nl_char > 0) split_stxt_at_newlines(gco_id, dim, st.tparams.data(), t);
  fit_single_text_height(gco_id, dim, st.tparams.data(), counter);            // 21
  check_dim2_text_frames(gco_id, dim, counter);                               // 22
  check_dim2_true_frames(gco_id, dim, counter);                               // 23

  // 24. Graphics in the colour of the first text.
  bool recoloured = false;
  for (int i = 0; i < dim->ngraphics; ++i) {
    Gco_dim_graphics* g = dim->graphics[i];
    const int colour = st.tparams[0].colour;
    if (g->colour == colour) continue;
    if (!recoloured)
      report_dim2_fixf(counter, "GCO_ID=%d, dim2->graphics->colour (%d) different from text colour (%d) ??",
                       gco_id, g->colour, colour);
    else
      ++st.silent;
    recoloured = true;
    g->colour = colour;
  }
  put_dim2_frame_extents(slots, gco_id, dim);  // 25

  // 26. The copy replaces the record when anything was changed.
  print_text_params(gco_id, st.tparams.data(), static_cast<int>(st.tparams.size()));
  log_debug(own_text, "     : free'ing tparam\n");
  st.tparams.clear();
  if (st.counter > 0 || st.silent > 0) {
    log_debug(own_text, "     : free'ing dimension2\n");
    free_dimension2(&record);
    log_debug(own_text, "     : dimension2 reset to dim2\n");
    slot.entity = dim;
  } else {
    free_dimension2(&dim);
  }
  return st.counter;
}
