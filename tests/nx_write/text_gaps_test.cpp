// Character gap fitting: the gap modes of VX_UG_STEP_GAP_FIX, the cap of
// a single text's gap with its widened characters, equal spacings of
// texts close to each other, sub-texts without advance, and the length
// that every fitted sub-text of the builder's shapes keeps.
#include <cmath>
#include <string>
#include <vector>

#include "nx/writer/drafting/look/text_fonts_ug.h"
#include "nx/writer/drafting/look/text_gaps_ug.h"
#include "tests/nx_write/framed_text_fixture.h"
#include "tests/support/dimension2_builder.h"

namespace {

using Text_gaps = Framed_text_test;

// The drawn extent T and the spacing P of the sub-text's characters at
// size w, from the built-in table of its font.
void sums(const Gco_dim2_stxt* s, double w, double* T, double* P) {
  double table[256][3];
  builtin_text_font_widths(s->params.font_name, table);
  double t = 0, p = 0, g = 0, sp = 0, a = 0;
  for (int i = 0; i < s->string->nchars; ++i) {
    text_char_widths(s->string->gco_chars[i], table, w, &a, &sp, &g);
    t += a;
    p += sp;
  }
  *T = t - g;
  *P = p - sp;
}

double gco_length(int n, double w, double s) { return n * w + (n - 1) * w * (s - 1); }

// The NX gap factor the spacing stands for in the mode.
double decoded(double spacing, int mode) { return mode == 0 ? spacing / 1.333 : (spacing - 1) * 10; }

// The gap factor of the sub-text before its length is fitted.
double first_gap(const Gco_dim2_stxt* s, int mode) {
  const int n = s->string->nchars;
  const double w = s->params.width, sp = s->params.inter_char_spacing;
  double T, P;
  sums(s, w, &T, &P);
  if (mode == 1) return (sp - 1) * 10;
  if (mode == 2) return gco_length(n, w, sp) / (P + T);
  return P > 0.001 ? sp / 1.333 * w / P : sp > 1 ? sp - 1 : 0.1;
}

// The length NX draws the fitted sub-text with: its characters at the new
// width, their spacing scaled by the new gap factor against the first one.
double drawn_length(const Gco_dim2_stxt* fitted, double first, int mode) {
  double T, P;
  sums(fitted, fitted->params.width, &T, &P);
  return T + P * decoded(fitted->params.inter_char_spacing, mode) / first;
}

struct Mode {
  const char* value;  // of VX_UG_STEP_GAP_FIX, null: unset
  int mode;
};
constexpr Mode modes[] = {{nullptr, 0}, {"ON", 1}, {"1", 1}, {"STEP", 2}};

DIMENSION2* one_text(const std::vector<Gco_dim2_stxt*>& stxts) {
  DIMENSION2* d = create_dimension2(0);
  add_dim2_text(d, dim2_text_of(1, stxts, {0, 0, 0}));
  return d;
}

TEST_F(Text_gaps, EveryFittedSubTextKeepsItsLength) {
  int checked = 0;
  for (const Mode& m : modes) {
    env.assign("VX_UG_STEP_GAP_FIX", m.value);
    // The builder's spacing, and its shapes condensed and spread.
    for (double spacing : {0.0, 0.5, 0.9, 2.0})
      for (Dim2_shape shape : all_dim2_shapes) {
        Owned_dim before(build_dimension2_shape(shape));
        Owned_dim after(build_dimension2_shape(shape));
        for (DIMENSION2* d : {before.d, after.d})
          for (int t = 0; spacing > 0 && t < d->ntext; ++t)
            for (int k = 0; k < d->text[t]->nstxt; ++k) d->text[t]->stxt[k]->params.inter_char_spacing = spacing;
        fit_dim2_text_gaps_ug(after.d);
        // The reference: the first sub-text of more than one character.
        int rt = -1, rk = -1;
        for (int t = 0; t < after.d->ntext && rt < 0; ++t)
          for (int k = 0; k < after.d->text[t]->nstxt && rt < 0; ++k)
            if (after.d->text[t]->stxt[k]->string->nchars > 1) rt = t, rk = k;
        for (int t = 0; t < after.d->ntext; ++t)
          for (int k = 0; k < after.d->text[t]->nstxt; ++k) {
            const Gco_dim2_stxt* was = before.d->text[t]->stxt[k];
            const Gco_dim2_stxt* now = after.d->text[t]->stxt[k];
            const std::string what = std::string(dim2_shape_name(shape)) + " text " + std::to_string(t) + " stxt " +
                                     std::to_string(k) + " mode " + (m.value ? m.value : "unset") + " spacing " +
                                     std::to_string(spacing);
            const int n = was->string->nchars;
            if (n == 1) {
              // One character keeps its width, but under "STEP" its drawn
              // extent is the GCO length.
              double T, P;
              sums(now, now->params.width, &T, &P);
              if (m.mode == 2) {
                EXPECT_NEAR(T, was->params.width, 1e-9) << what;
              } else {
                EXPECT_EQ(now->params.width, was->params.width) << what;
              }
              continue;
            }
            // Spacings made equal to the reference's keep no length.
            const double ref = after.d->text[rt]->stxt[rk]->params.inter_char_spacing;
            const bool equalised = !(t == rt && k == rk) && now->params.inter_char_spacing == ref &&
                                   ((t != rt && k != rk) || (t == 0 && k == 0));
            if (equalised) continue;
            const double first = first_gap(was, m.mode);
            ASSERT_NE(first, 0) << what;
            const double L = gco_length(n, was->params.width, was->params.inter_char_spacing);
            EXPECT_NEAR(drawn_length(now, first, m.mode), L, 1e-9) << what;
            ++checked;
          }
      }
  }
  EXPECT_GT(checked, 150);
}

TEST_F(Text_gaps, GapModes) {
  // "STEP": the characters alone fill the length.
  env.set("VX_UG_STEP_GAP_FIX", "STEP");
  Owned_dim step(one_text({dim2_stxt_of("AB", 1)}));
  fit_dim2_text_gaps_ug(step.d);
  const Gco_dim2_stxt* s = step.d->text[0]->stxt[0];
  double T, P;
  sums(s, s->params.width, &T, &P);
  EXPECT_NEAR(T + P, gco_length(2, 3, 1.2), 1e-12);
  EXPECT_NE(s->params.width, 3);
  // "ON": with two texts the width stays and the gap is (s - 1) * 10 times
  // the room between the characters over their spacing.
  env.set("VX_UG_STEP_GAP_FIX", "ON");
  Owned_dim on(one_text({dim2_stxt_of("AB", 1)}));
  add_dim2_text(on.d, dim2_text_of(5, {dim2_stxt_of("X", 1)}, {0, 0, 0}));
  fit_dim2_text_gaps_ug(on.d);
  s = on.d->text[0]->stxt[0];
  sums(s, 3, &T, &P);
  EXPECT_EQ(s->params.width, 3);
  EXPECT_NEAR(s->params.inter_char_spacing, (1.2 - 1) * 10 * (gco_length(2, 3, 1.2) - T) / P * 0.1 + 1, 1e-12);
  // One character: its own width and the first gap, encoded.
  EXPECT_EQ(on.d->text[1]->stxt[0]->params.width, 3);
  EXPECT_NEAR(on.d->text[1]->stxt[0]->params.inter_char_spacing, (1.2 - 1) * 10 * 0.1 + 1, 1e-12);
  env.unset("VX_UG_STEP_GAP_FIX");
  Owned_dim plain(one_text({dim2_stxt_of("X", 1)}));
  fit_dim2_text_gaps_ug(plain.d);
  EXPECT_NEAR(plain.d->text[0]->stxt[0]->params.inter_char_spacing, (1.2 - 1) * 1.333, 1e-12);
}

TEST_F(Text_gaps, ASingleTextsGapStopsAtTwoAndAHalfWithWiderCharacters) {
  // "Al" 3 wide at a spacing of 0.26: room for gaps about three times the
  // font's spacing, and a first gap factor of 2.17.
  Dim2_style style;
  style.inter_char_spacing = 0.26;
  Owned_dim dim(one_text({dim2_stxt_of("Al", 1, style)}));
  const double first = first_gap(dim.d->text[0]->stxt[0], 0);
  double T, P;
  sums(dim.d->text[0]->stxt[0], 3, &T, &P);
  const double L = gco_length(2, 3, 0.26);
  ASSERT_GT(first, 1);
  ASSERT_LT(first, 2.5);
  ASSERT_GT((L - T) / P, 2.9);
  fit_dim2_text_gaps_ug(dim.d);
  const Gco_dim2_stxt* s = dim.d->text[0]->stxt[0];
  EXPECT_NEAR(s->params.inter_char_spacing, 2.5 * 1.333, 1e-12);
  EXPECT_NEAR(s->params.width, 3 * L / (2.5 / first * P + T), 1e-12);
  EXPECT_GT(s->params.width, 3);
}

TEST_F(Text_gaps, SpacingsCloseToTheReferencesAreMadeEqual) {
  env.set("VX_UG_STEP_GAP_FIX", "ON");
  // The spacing text 1's second sub-text would get alone, for a spacing s.
  auto fitted = [](double s2) {
    Dim2_style second;
    second.inter_char_spacing = s2;
    Owned_dim d(one_text({dim2_stxt_of("AB", 1)}));
    add_dim2_text(d.d, dim2_text_of(5, {dim2_stxt_of("X", 1), dim2_stxt_of("AB", 1, second)}, {0, 0, 0}));
    fit_dim2_text_gaps_ug(d.d);
    return std::vector<double>{d.d->text[0]->stxt[0]->params.inter_char_spacing,
                               d.d->text[1]->stxt[1]->params.inter_char_spacing};
  };
  struct Case {
    double ratio;  // of the spacings as fitted apart
    bool equal;
  };
  const Case cases[] = {{1.03, true}, {0.985, true}, {1.06, false}, {0.97, false}};
  for (const Case& c : cases) {
    // The spacing that fits to the ratio: the fitted spacing grows with s.
    const double ref = fitted(1.2)[0];
    double lo = 1.0, hi = 3.0;
    auto alone = [&](double s2) {
      Dim2_style second;
      second.inter_char_spacing = s2;
      Owned_dim d(one_text({dim2_stxt_of("AB", 1, second)}));
      add_dim2_text(d.d, dim2_text_of(5, {dim2_stxt_of("X", 1)}, {0, 0, 0}));
      fit_dim2_text_gaps_ug(d.d);
      return d.d->text[0]->stxt[0]->params.inter_char_spacing;
    };
    for (int i = 0; i < 100; ++i) ((alone((lo + hi) / 2) < c.ratio * ref) ? lo : hi) = (lo + hi) / 2;
    const std::vector<double> both = fitted(lo);
    EXPECT_EQ(both[1] == both[0], c.equal) << c.ratio << ": " << both[0] << " " << both[1];
    if (!c.equal) {
      EXPECT_NEAR(both[1] / both[0], c.ratio, 1e-6);
    }
  }
}

TEST_F(Text_gaps, SubTextsWithoutAdvanceAreLeftAlone) {
  for (const Mode& m : modes) {
    env.assign("VX_UG_STEP_GAP_FIX", m.value);
    // Codes 5 have no row in the table: no advance, no spacing.
    Owned_dim dim(one_text({dim2_stxt_of("AB", 1), dim2_stxt_codes({5, 5, 5}, 1), dim2_stxt_of("CD", 1)}));
    fit_dim2_text_gaps_ug(dim.d);
    const Gco_dim2_stxt* s = dim.d->text[0]->stxt[1];
    EXPECT_EQ(s->params.width, 3) << (m.value ? m.value : "unset");
    EXPECT_EQ(s->params.inter_char_spacing, 1.2) << (m.value ? m.value : "unset");
    EXPECT_TRUE(std::isfinite(dim.d->text[0]->stxt[2]->params.width));
    EXPECT_NE(dim.d->text[0]->stxt[2]->params.inter_char_spacing, 1.2) << "the next sub-text is fitted";
  }
  // A dimension without texts is left alone.
  Owned_dim none(create_dimension2(0));
  fit_dim2_text_gaps_ug(none.d);
  EXPECT_EQ(none.d->ntext, 0);
}

}  // namespace
