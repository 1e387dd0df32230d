#include "catia4/write/drafting/dim_texts.h"

#include <cmath>
#include <string>

#include "catia4/write/drafting/draft_text_records.h"
#include "catia4/write/drafting/draft_text_runs.h"
#include "catia4/write/drafting/draft_texts.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/element_map.h"
#include "catia4/write/drafting/elements_2d.h"
#include "gco/records/dimension2.h"
#include "pmi/prep/pmi_entry.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Frame_style {
  int colour, line_font, line_density;
  double line_width;
};

// A 2D line with the style, its failures named by `what` ("frame",
// "score").
void styled_line(const double a[2], const double b[2], const Frame_style& style, const char* what) {
  int element = 0;
  if (write_2d_line_element(a, true, b, true, element) != 0) return;
  double width = style.line_width;
  int rc = set_element_line_thickness(element, line_thickness_code(style.line_density, width));
  if (rc != 0) log_error("Error %d failed to modify %s thickness\n", rc, what);
  rc = set_element_line_type(element, map_line_font(style.line_font));
  if (rc != 0) log_error("Error %d failed to modify %s style\n", rc, what);
  rc = set_element_colour_catia(element, style.colour);
  if (rc != 0) log_error("Error %d failed to modify %s colour\n", rc, what);
}

bool special_graphism(const std::string& g) { return g == "CHR_DSFT" || g == "CHR_DSIS" || g == "CHR_DSES"; }

void clear_flag(std::vector<int>& flags, int item) {
  if (item >= 0 && static_cast<std::size_t>(item) < flags.size()) flags[static_cast<std::size_t>(item)] = 0;
}

}  // namespace

int line_thickness_code(int density, double& width) {
  switch (density) {
    case 0: return 3;
    case 1: width = 0.2; return 2;
    case 3: width = 0.1; return 1;
    default: width = 0.4; return 3;
  }
}

Text_pen start_text_pen(double x, double y) {
  Text_pen p;
  p.pen[0] = p.line_start[0] = x;
  p.pen[1] = p.line_start[1] = y;
  return p;
}

void place_text_run(Text_pen& p, bool absolute, int nline, int nlines, double D, double c, double s,
                    double at[2]) {
  if (!absolute) {
    if (p.first_run) {
      p.line_start[0] = p.pen[0] + (nlines - 1) * D * -s;
      p.line_start[1] = p.pen[1] + (nlines - 1) * D * c;
      p.pen[0] = p.line_start[0], p.pen[1] = p.line_start[1];
    } else if (nline > p.previous_line) {
      p.line_start[0] += D * s;
      p.line_start[1] -= D * c;
      p.pen[0] = p.line_start[0], p.pen[1] = p.line_start[1];
    }
    at[0] = p.pen[0], at[1] = p.pen[1];
  }
  p.first_run = false;
  p.previous_line = nline;
}

int text_justification_code(const Gco_char_block2& text, int& horizontal, int& vertical) {
  switch (text.params.justification) {
    case 'c': horizontal = 4; break;
    case 'l': horizontal = 1; break;
    case 'r': horizontal = 7; break;
    default: log_error(own_text, "Error with Horizontal justification\n");
  }
  switch (text.params.vjustification) {
    case 'b': vertical = 2; break;
    case 'm': vertical = 1; break;
    case 't': vertical = 0; break;
    default: log_error(own_text, "Error with Vertical justification\n");
  }
  return horizontal + vertical;
}

int wr_dim_text_catia(GCO_block_struct& block, int gco_id, std::vector<int>& graphics_written, double) {
  if (!block.gco_data || gco_id < 0 || gco_id >= block.num_ents) return 0;
  HEntity_definition& slot = block.gco_data[gco_id];
  DIMENSION2* dim = static_cast<DIMENSION2*>(slot.entity);
  if (!slot.header || !dim || !dim->text) return 0;
  normalise_stxt_origins(block.gco_data, gco_id);
  const Catia4_writer_settings& settings = run_settings.catia4_writer;
  int layer = settings.draw_layer >= 0 && settings.draw_layer <= 254 ? settings.draw_layer : slot.header->layer_number;
  if (layer > 255) layer = 0;
  if (set_current_layer(layer) != 0) return 0;
  const std::vector<std::string>& fonts = catia_text_fonts();
  Text_element_style style;
  style.writing_rule = settings.draw_wr;
  int horizontal = 1, vertical = 2;  // the start code 3
  bool ended = false;
  int status = 0;
  auto fail = [&](int rc) {
    if (status == 0) status = rc;
  };
  for (int t = 0; !ended && t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    if (!text || text->nlines <= 0) continue;
    if (text->params.mirror == 'b') {
      style.writing_rule = 1;
      text->params.base_angle += kPi;
    }
    style.justification = text_justification_code(*text, horizontal, vertical);
    const double theta = text->params.base_angle;
    const double c = std::cos(theta), s = std::sin(theta);
    Text_pen tp = start_text_pen(text->origin.x, text->origin.y);
    int last_element = 0;
    for (int j = 0; !ended && text->stxt && j < text->nstxt; ++j) {
      Gco_dim2_stxt* sub = text->stxt[j];
      if (!sub) continue;
      const Gco_dim2_stxt_params& p = sub->params;
      std::vector<uint32_t> codes;
      for (int k = 0; sub->string && sub->string->gco_chars && k < sub->string->nchars; ++k)
        codes.push_back(static_cast<uint32_t>(sub->string->gco_chars[k]));
      std::string font_name(p.font_name, strnlen(p.font_name, sizeof p.font_name));
      std::vector<Text_run> runs = cut_text_runs(codes, font_name, p.width, p.inter_char_spacing, fonts,
                                                 catia_font_character);
      // Characters no font holds are blanks in the record too.
      for (std::size_t k = 0; sub->string && sub->string->gco_chars && k < codes.size(); ++k)
        sub->string->gco_chars[k] = static_cast<int>(codes[k]);
      const bool absolute = sub->origin_in_use == 1;
      for (const Text_run& run : runs) {
        const double D = sub->frame ? ((p.line_spacing - 1) * 1.5 + 1) * p.height : p.line_spacing * p.height;
        double at[2] = {sub->origin.x, sub->origin.y};
        place_text_run(tp, absolute, sub->nline, text->nlines, D, c, s, at);
        const Text_font font = lookup_font(run.graphism, p.font_id);
        style.font_kind = font.kind;
        style.font_extra = font.factors[2];
        int element = 0;
        const bool written = write_text_element(style, theta * 180 / kPi, at[0], at[1],
                                                static_cast<int>(run.chars.size()), run.chars.data(), element) == 0;
        if (!written) {
          log_error(own_text, "Error text create failed\n");
          fail(TEXT_ELEMENT_FAILED);
        } else slot.tg_id = map_catia_tgid(gco_id, element), last_element = element;
        if (!absolute) tp.pen[0] += run.width * c, tp.pen[1] += run.width * s;
        if (written) {
          if (settings.debug_level == 20) log_debug("DEBUG Colour = %i\n", p.colour);
          const int rc = set_element_colour_catia(element, p.colour);
          if (rc != 0) {
            log_error("Error %d failed to set text colour\n", rc);
            fail(rc);
          }
        }
        if (sub->frame) {
          const Gco_dim2_frame& f = *sub->frame;
          if (f.ngraphics == 0) {
            const double u[2] = {c, s}, v[2] = {-s, c};
            const double back = (p.inter_char_spacing - 1) * p.width, down = (p.line_spacing - 1) * p.height;
            const double P0[2] = {at[0] - back * u[0] - down * v[0], at[1] - back * u[1] - down * v[1]};
            const double P1[2] = {P0[0] + run.width * u[0], P0[1] + run.width * u[1]};
            const double P2[2] = {P1[0] + D * v[0], P1[1] + D * v[1]};
            const double P3[2] = {P0[0] + D * v[0], P0[1] + D * v[1]};
            const Frame_style fs{f.colour, f.line_font, f.line_density, f.line_width};
            styled_line(P0, P1, fs, "frame");
            styled_line(P1, P2, fs, "frame");
            styled_line(P2, P3, fs, "frame");
            styled_line(P3, P0, fs, "frame");
          } else {
            for (int g = 0; f.graphics && g < f.ngraphics; ++g) clear_flag(graphics_written, f.graphics[g]);
          }
        }
        if (!codes.empty() && sub->score && sub->score->type != -1) {
          const Gco_dim2_score& sc = *sub->score;
          if (sc.graphics == -1) {
            const double back = (p.inter_char_spacing - 1) * p.width / 2, down = (p.line_spacing - 1) * p.height / 2;
            const double w = sc.type == 0 ? 0 : (sc.type == 1 ? 0.5 : 1);
            const double Q0[2] = {at[0] - back * c + down * s + w * D * -s, at[1] - back * s - down * c + w * D * c};
            const double Q1[2] = {Q0[0] + run.width * c, Q0[1] + run.width * s};
            styled_line(Q0, Q1, Frame_style{sc.colour, sc.line_font, sc.line_density, sc.line_width}, "score");
          } else {
            clear_flag(graphics_written, sc.graphics);
          }
        }
        if (!written) continue;
        if (amend_text_factors(element, p.height, p.width, font.factors) != 0) {
          log_error(own_text, "Error Dependant graphism text amend failed\n");
          fail(TEXT_ELEMENT_FAILED);
        }
        // A text's sizes are those on the sheet, in a view too (as the
        // reader gives them): the view's scale does not change them.
        const double H = p.height * (special_graphism(run.graphism) && sub->frame ? 0.75 : 1);
        if (amend_text_height_and_font(element, run.graphism, p.font_id, H) != 0) {
          log_error(own_text, "Error text amend failed\n");
          fail(TEXT_ELEMENT_FAILED);
          ended = true;
          break;
        }
      }
    }
    if (!ended && slot.header->visible == 'n' && last_element > 0) {
      const int rc = set_element_show_state(last_element, 0);
      if (rc != 0) {
        log_warning(own_text, "Warning failed to noshow entity\n");
        fail(rc);
        ended = true;
      }
    }
  }
  return status;
}
