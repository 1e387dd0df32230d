// NX-drawn text captured as strokes: the growth of the capture, the
// graphics it becomes, and the sizes and widths measured through the NX
// layer's rendering with its stroke font.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "nx/read/pmi/text/text_graphics.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/writer/services/text_capture.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/core/nx_text_font.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

class Nx_text_capture : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    // The switch is cleared so that a value in the caller's environment can't add debug lines; the
    // tests that want them set it themselves.
    env.unset("VXL_DEBUG");
  }
  tag_t note(const char* text) {
    // The NX call takes writable lines, so the text is copied into a string that lives until the
    // note has been made.
    std::string row = text;
    char* lines[] = {row.data()};
    const double origin[3] = {10, 20, 0};
    tag_t tag = NULL_TAG;
    EXPECT_EQ(UF_DRF_create_note(1, lines, origin, 0, &tag), 0);
    return tag;
  }
  Scoped_env env;
};

TEST_F(Nx_text_capture, FullArraysDoubleWhatTheyHold) {
  pen_data* d = create_pen_data();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->line.alloc, 500);
  EXPECT_EQ(d->arc.alloc, 100);
  logical handled = true;
  // One move more than the 500 places, so the last one forces the growth. Entry 500 is then the
  // first written after it, which shows that the store goes to the enlarged arrays.
  for (int k = 0; k < 501; ++k) {
    const double p[3] = {double(k), 1, 2};
    pen_set_to_position(p, d, 0, &handled);
  }
  // The flag started as true, so false proves that the callback wrote it.
  EXPECT_FALSE(handled);
  EXPECT_EQ(d->line.num, 501);
  EXPECT_EQ(d->line.alloc, 1000);
  EXPECT_EQ(d->line.loc[500][0], 500);
  EXPECT_EQ(d->line.pen[500], 0);
  for (int k = 0; k < 101; ++k) {
    const double c[3] = {1, double(k), 0};
    pen_draw_arc(c, 2, 0.5, 1.5, d);
  }
  EXPECT_EQ(d->arc.num, 101);
  EXPECT_EQ(d->arc.alloc, 200);
  EXPECT_EQ(d->arc.centre[100][1], 100);
  EXPECT_EQ(d->arc.end[100], 1.5);
  free_pen_data(&d);
  // The capture is released through the caller's pointer, which is cleared as well.
  EXPECT_EQ(d, nullptr);
}

TEST_F(Nx_text_capture, CharactersSymbolsAndFillsStoreNothingAndTheDebugSwitchOffWritesNothing) {
  pen_data* d = create_pen_data();
  // The progress text accumulates, so its length is noted to tell what the callbacks add from what
  // was there before.
  const std::size_t before = progress_text().size();
  const double o[3] = {1, 2, 3}, m[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const UF_DRF_render_cfw_t cfw = {1, 2, 3};
  logical handled = true;
  render_callbacks.begin_line(d);
  render_callbacks.draw_char(o, 'A', d);
  render_callbacks.draw_user_symbol("SYM", o, d);
  render_callbacks.set_cfw(&cfw, d);
  render_callbacks.push_orientation(m, d);
  // No points are passed although the count is 3, so the callback must not look at them.
  render_callbacks.fill_region(3, nullptr, 0.5, d, &handled);
  render_callbacks.pop_orientation(d);
  render_callbacks.end_line(d);
  EXPECT_EQ(render_callbacks.unused, nullptr);
  EXPECT_FALSE(handled);
  EXPECT_EQ(d->line.num, 0);
  EXPECT_EQ(d->arc.num, 0);
  // The pushed matrix is still stored after the pop: entry 1 is the 1 of its first row.
  EXPECT_EQ(d->orient[1], 1);
  EXPECT_EQ(progress_text().size(), before);
  // With the switch on they say what NX did.
  env.set("VXL_DEBUG", "1");
  progress_switches.debug = 1;
  render_callbacks.draw_char(o, 'A', d);
  render_callbacks.push_orientation(m, d);
  const std::string text = progress_text().substr(before);
  EXPECT_NE(text.find("Draw char\norigin = 1.000000 2.000000 3.000000\nchar = 'A'\n"), std::string::npos);
  EXPECT_NE(text.find("Push orientation\n0.000000 1.000000 0.000000\n-1.000000"), std::string::npos) << text;
  free_pen_data(&d);
}

TEST_F(Nx_text_capture, MovesAndDrawsBecomeConnectedLinesAndArcsArcs) {
  pen_data* d = create_pen_data();
  // The first three points make two joined lines. The move to the fourth draws nothing after it,
  // so it leaves no graphic, and with the arc the total is three.
  const double p[4][3] = {{1, 1, 0}, {2, 1, 0}, {2, 3, 0}, {5, 5, 0}};
  logical handled;
  pen_set_to_position(p[0], d, 0, &handled);
  pen_draw_to_position(p[1], p[0], 0, d, &handled);
  pen_draw_to_position(p[2], p[1], 0, d, &handled);
  pen_set_to_position(p[3], d, 0, &handled);
  const double c[3] = {7, 8, 0};
  pen_draw_arc(c, 0.5, 0.25, 3.0, d);
  DIMENSION2* dim2 = create_dimension2(0);
  int mpi[100] = {};
  // Three consecutive entries starting at the index passed in give the colour, the font and the
  // density: 78 to 80 here, 87 to 89 for the second conversion.
  mpi[78] = 2, mpi[79] = 5, mpi[80] = 3;
  mpi[87] = 4, mpi[88] = 6, mpi[89] = 2;
  ASSERT_EQ(pen_data_to_dim2_graphics(dim2, d, 78, mpi), 0);
  ASSERT_EQ(dim2->ngraphics, 3);
  const Gco_dim_graphics* g = dim2->graphics[0];
  EXPECT_EQ(g->type, 12);
  EXPECT_EQ(g->sub_type, 0);
  EXPECT_EQ(g->dim_graphics.dim_line.start.x, 1);
  EXPECT_EQ(g->dim_graphics.dim_line.end.x, 2);
  g = dim2->graphics[1];
  EXPECT_EQ(g->dim_graphics.dim_line.start.x, 2);
  EXPECT_EQ(g->dim_graphics.dim_line.start.y, 1);
  EXPECT_EQ(g->dim_graphics.dim_line.end.y, 3);
  EXPECT_EQ(g->colour, dr_ug_colour(2));
  EXPECT_EQ(g->line_font, 5);
  EXPECT_EQ(g->line_density, 3);
  EXPECT_EQ(g->line_width, -1.0);
  EXPECT_EQ(g->visible, 'y');
  EXPECT_EQ(g->nsymbols, 0);
  g = dim2->graphics[2];
  EXPECT_EQ(g->sub_type, 1);
  EXPECT_EQ(g->dim_graphics.dim_arc.origin.x, 7);
  EXPECT_EQ(g->dim_graphics.dim_arc.radius, 0.5);
  EXPECT_EQ(g->dim_graphics.dim_arc.start_angle, 0.25);
  EXPECT_EQ(g->dim_graphics.dim_arc.end_angle, 3.0);
  // The drafting-aid entry takes font 1 whatever its font entry says.
  ASSERT_EQ(pen_data_to_dim2_graphics(dim2, d, 87, mpi), 0);
  // The second conversion adds its three graphics behind the first three instead of replacing
  // them, so its first one has index 3.
  ASSERT_EQ(dim2->ngraphics, 6);
  EXPECT_EQ(dim2->graphics[3]->line_font, 1);
  EXPECT_EQ(dim2->graphics[3]->line_density, 2);
  EXPECT_EQ(dim2->graphics[3]->colour, dr_ug_colour(4));
  free_dimension2(&dim2);
  free_pen_data(&d);
}

TEST_F(Nx_text_capture, TheSizeOfADraftAidsFirstLine) {
  double w = -1, h = -1;
  ASSERT_EQ(get_draft_aid_text_size(note("AB"), &w, &h), 0);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  // A text drawn only as arcs spans no box of points.
  w = h = -1;
  EXPECT_EQ(get_draft_aid_text_size(note("$s"), &w, &h), -1);
  // A failed measurement leaves the caller's values as they were.
  EXPECT_EQ(w, -1);
  EXPECT_EQ(get_draft_aid_text_size(NULL_TAG, &w, &h), -1);
  EXPECT_NE(progress_text().find("Error - unsupported draft aid text type 0, 0\n"), std::string::npos);
}

// The x range of a glyph's strokes placed at the pen with the ink width
// (arcs sampled finely).
void glyph_range(int code, double pen, double ink, double* low, double* high) {
  Nx_glyph glyph;
  nx_text_glyph(code, glyph);
  for (const auto& run : glyph.polylines)
    for (std::size_t k = 0; k + 1 < run.size(); k += 2) {
      *low = std::min(*low, pen + run[k] * ink);
      *high = std::max(*high, pen + run[k] * ink);
    }
  for (const auto& a : glyph.arcs)
    for (int s = 0; s <= 20000; ++s) {
      // An arc holds its centre, radius, start and end angle. At 20000 steps a full circle misses
      // its extreme by at most about 1.2e-8 of the radius, far below the 1e-6 the width is
      // compared with.
      const double t = a[3] + (a[4] - a[3]) * s / 20000.0;
      const double x = pen + a[0] * ink + a[2] * ink * std::cos(t);
      *low = std::min(*low, x);
      *high = std::max(*high, x);
    }
}

TEST_F(Nx_text_capture, TheWidthOfABTextIsTheExtentOfItsGlyphsAtTheirAdvance) {
  struct Case {
    const char* text;
    std::vector<int> codes;
  } cases[] = {{"AB", {'A', 'B'}}, {"OC", {'O', 'C'}}, {"A$s", {'A', 130}}, {"$s", {130}}};
  for (const Case& c : cases) {
    const char* text = c.text;
    const tag_t tag = note(text);
    int mpi[100];
    double mpr[70];
    char r[27], d[27];
    ASSERT_EQ(UF_DRF_ask_object_preferences(tag, mpi, mpr, r, d), 0);
    // The character width is a product of two preferences, and the gap is a factor applied to each
    // character's spacing.
    const double w = mpr[44] * mpr[45], gap = mpr[46];
    double table[256][3];
    nx_text_font_widths("blockfont", table);
    double pen = 0, low = 1e300, high = -1e300;
    for (int code : c.codes) {
      double advance, g, spacing;
      nx_text_char_metrics(table, code, &advance, &g, &spacing);
      // The ink is narrower than the advance. With w = 2, an advance of 1, g = 0.2, a gap of 0.1
      // and a spacing of 1, the strokes are scaled by 1.6 and the pen moves on by 2.2. The range
      // carries on from glyph to glyph, so the last gap adds nothing.
      glyph_range(code, pen, w * (advance - g), &low, &high);
      pen += w * (advance + gap * spacing);
    }
    double width = -1;
    ASSERT_EQ(measure_draft_aid_text_width(tag, &width), 0);
    EXPECT_NEAR(width, high - low, 1e-6) << text;
  }
  double untouched = 42;
  // With no object the width call succeeds and leaves its output alone, whereas
  // get_draft_aid_text_size returns -1.
  EXPECT_EQ(measure_draft_aid_text_width(NULL_TAG, &untouched), 0);
  EXPECT_EQ(untouched, 42);
}

TEST_F(Nx_text_capture, ATextOfBlanksDrawsNothingAndHasNoWidth) {
  for (const char* text : {" ", "   "}) {
    double width = -1;
    // Blanks succeed with a width of 0 written over the -1, although no stroke gives an extent.
    ASSERT_EQ(measure_draft_aid_text_width(note(text), &width), 0);
    EXPECT_EQ(width, 0) << "'" << text << "'";
  }
}

}  // namespace
