/*
 * Refits the spacing and width of the sub-texts of a dimension so that their length, measured with
 * font width tables, matches the length their own parameters ask for. fit_dim2_text_gaps_ug walks
 * the sub-texts and loads a width table when the font changes; fit_one compares the wanted length
 * with the sums of char_sums and shares the difference between gaps and width. The first sub-text
 * that reaches the length tests becomes the reference for evening out spacings.
 */
#include "nx/writer/drafting/look/text_gaps_ug.h"

#include <cmath>
#include <cstring>
#include <string>

#include "nx/writer/drafting/look/text_fonts_ug.h"
#include "platform/os/os_env.h"

namespace {

// The gap mode of VX_UG_STEP_GAP_FIX: 0 not set, 2 exactly "STEP", 1 any
// other value.
int gap_mode() {
  const char* v = os_getenv("VX_UG_STEP_GAP_FIX");
  if (!v) return 0;
  return std::strcmp(v, "STEP") == 0 ? 2 : 1;
}

// The spacing that the gap code turns into the NX gap factor t.
double encoded_spacing(double t, int mode) { return mode == 0 ? t * 1.333 : t * 0.1 + 1; }

// width_factor multiplies the width that fit_one leaves in the sub-text, which mode 2 has already
// changed.
struct Fitted {
  bool length_tests = false;  // the fitting reached the length tests
  double spacing = 0, width_factor = 1;
};

// The drawn extent T and the spacing P of the characters at size w.
void char_sums(const Gco_dim2_stxt* s, const double table[256][3], double w, double* T, double* P) {
  // n characters have only n - 1 places between them, so the gap and spacing of the last one are
  // taken off again.
  double t = 0, p = 0, last_gap = 0, last_spacing = 0;
  const int n = s->string->nchars;
  for (int i = 0; i < n; ++i) {
    double a = 0, sp = 0, g = 0;
    text_char_widths(s->string->gco_chars[i], table, w, &a, &sp, &g);
    t += a;
    p += sp;
    last_gap = g;
    last_spacing = sp;
  }
  *T = t - last_gap;
  *P = p - last_spacing;
}

// The new spacing and width factor of one sub-text; false when its
// characters have no advance in the table (nothing to scale by).
bool fit_one(Gco_dim2_stxt* s, const double table[256][3], int mode, bool several_texts, Fitted& out) {
  const int n = s->string->nchars;
  double w = s->params.width;
  const double sp = s->params.inter_char_spacing;
  // Three characters of width 2 with spacing 1.5 give 6 + 2 * 2 * 0.5 = 8.
  const double L = n * w + (n - 1) * w * (sp - 1);
  double T = 0, P = 0;
  char_sums(s, table, w, &T, &P);
  // Written as a negation so that a NaN sum is refused too.
  if (!(P + T > 0)) return false;
  double t = 0;
  if (mode == 1) {
    t = (sp - 1) * 10;
  } else if (mode == 2) {
    const double f = L / (P + T);
    t = f;
    w *= f;
    P *= f;
    T *= f;
    // Stored at once, which is why the caller keeps the old width to restore when the fit fails
    // later.
    s->params.width = w;
  } else {
    t = P > 0.001 ? sp / 1.333 * w / P : sp > 1 ? sp - 1 : 0.1;
  }
  double v = 1;
  if (n > 1) {
    out.length_tests = true;
    if (T < L) {
      // The factor on the spacing that fills the length: L 10, T 8 and P 1 give 2.
      const double r = P > 0.001 ? (L - T) / P : 1;
      if (several_texts) {
        t *= r;
      } else if (t <= 1) {
        v = L / (P + T);
      } else if (r <= 1 || t * r < 2.5) {
        t *= r;
      } else if (t < 2.5) {
        // Gaps stop at 2.5 and the width takes the rest. With t 2, P 4, T 8 and L 20, r is 3, the
        // length at 2.5 is 13 and v is about 1.54.
        v = L / (2.5 / t * P + T);
        t = 2.5;
      } else {
        v = L / (P + T);
      }
    } else if (t > 1) {
      // Gaps shrink to 1 first, so P counts as P / t.
      v = L / (P / t + T);
      t = 1;
    } else {
      v = L / (P + T);
    }
  }
  if (!std::isfinite(t) || !std::isfinite(v)) return false;
  out.spacing = encoded_spacing(t, mode);
  out.width_factor = v;
  return true;
}

}  // namespace

void fit_dim2_text_gaps_ug(DIMENSION2* dim) {
  if (!dim || dim->ntext <= 0 || !dim->text) return;
  const int mode = gap_mode();
  double table[256][3] = {};
  bool loaded = false;
  std::string loaded_name;
  const Gco_dim2_stxt* reference = nullptr;
  int ref_text = -1, ref_stxt = -1;
  for (int t = 0; t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    if (!text || !text->stxt) continue;
    for (int k = 0; k < text->nstxt; ++k) {
      Gco_dim2_stxt* s = text->stxt[k];
      if (!s || !s->string || s->string->nchars <= 0 || !s->string->gco_chars) continue;
      // One byte longer than the field, so a name that fills it still ends with a null.
      char name[sizeof s->params.font_name + 1] = {};
      std::memcpy(name, s->params.font_name, sizeof s->params.font_name);
      if (!loaded || loaded_name != name) {
        load_text_font_widths(name, table);
        loaded = true;
        loaded_name = name;
      }
      const double old_width = s->params.width;
      Fitted fit;
      if (!fit_one(s, table, mode, dim->ntext > 1, fit)) {
        s->params.width = old_width;  // left as it came
        continue;
      }
      if (fit.length_tests && !reference) {
        reference = s;
        ref_text = t;
        ref_stxt = k;
      }
      s->params.inter_char_spacing = fit.spacing;
      if (reference && ref_text != t && ref_stxt != k && reference->params.inter_char_spacing > 0) {
        const double ratio = s->params.inter_char_spacing / reference->params.inter_char_spacing;
        if (ratio > 0.98 && ratio < 1.05) s->params.inter_char_spacing = reference->params.inter_char_spacing;
      }
      s->params.width *= fit.width_factor;
    }
  }
  // A first sub-text of one character, for example, never reaches the length tests; it takes the
  // reference's spacing.
  if (reference && !(ref_text == 0 && ref_stxt == 0)) {
    Gco_char_block2* first = dim->text[0];
    if (first && first->nstxt > 0 && first->stxt && first->stxt[0])
      first->stxt[0]->params.inter_char_spacing = reference->params.inter_char_spacing;
  }
}
