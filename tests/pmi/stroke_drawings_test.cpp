// Stroked notes drawn: each case's polylines are compared with its golden
// file in tests/data/pmi/ (GCV_UPDATE_GOLDEN=1 writes them anew for
// review) and drawn with cairo into a PNG and an SVG file left in the
// build tree (tests/pmi_drawings/), the SVG checked with xmllint.
#include <gtest/gtest.h>

#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "pmi/prep/pmi_entry.h"
#include "pmi/stroke/stroke_engine.h"
#include "pmi/stroke/tess/stroke_fonts.h"
#include "tests/pmi/stroke_test.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"

namespace {

using Polyline = std::vector<float>;  // x, y pairs

std::vector<Polyline> polylines(const Stroked& s) {
  std::vector<Polyline> out;
  // ends holds one entry more than there are polylines and counts points, while points holds x and
  // y separately, hence the factor 2. With ends {0, 2, 7} the first polyline takes values 0 to 3
  // and the second values 4 to 13. Empty or single-entry ends give no polyline.
  for (std::size_t k = 0; k + 1 < s.ends.size(); ++k)
    out.emplace_back(s.points.begin() + 2 * s.ends[k], s.points.begin() + 2 * s.ends[k + 1]);
  return out;
}

std::string polylines_text(const std::vector<Polyline>& lines) {
  std::ostringstream out;
  // Nine significant digits are enough for a float to survive the way to text and back.
  out.precision(9);
  for (const Polyline& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) out << (i ? " " : "") << line[i];
    // An empty polyline becomes an empty line, which read_polylines turns into an empty polyline
    // again, so the number of polylines is kept.
    out << "\n";
  }
  return out.str();
}

std::vector<Polyline> read_polylines(const std::string& path) {
  std::vector<Polyline> out;
  // A golden file that can't be opened reads as no polylines, and the count check in check_drawing
  // then fails with its path.
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream values(line);
    Polyline p;
    for (float v; values >> v;) p.push_back(v);
    out.push_back(p);
  }
  return out;
}

// Draws the polylines, 40 pixels a unit, y up, with a margin.
void draw(cairo_surface_t* surface, const std::vector<Polyline>& lines, double min_x, double max_y) {
  cairo_t* cr = cairo_create(surface);
  // The white ground is painted first; an RGB24 image starts out black and the black lines would
  // not show on it.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1.5);
  for (const Polyline& line : lines) {
    for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
      // Cairo's y runs downwards, so y is measured from the top of the drawing. With min_x 0 and
      // max_y 1 the point (0, 1) lands on (20, 20) and (1, 0) on (60, 60).
      const double x = 20 + 40 * (line[i] - min_x), y = 20 + 40 * (max_y - line[i + 1]);
      if (i == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    // Stroking also clears the current path, so the next polyline starts afresh.
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
}

// Compares with the golden file, draws, checks the SVG.
void check_drawing(const std::string& name, const std::vector<Polyline>& lines);

void render(const std::string& base, const std::vector<Polyline>& lines) {
  // The bounds start as the unit square, so a drawing without points still gets a picture of 80 by
  // 80 pixels. They only grow from there, and the origin is always inside.
  double min_x = 0, max_x = 1, min_y = 0, max_y = 1;
  for (const Polyline& line : lines)
    for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
      min_x = std::min<double>(min_x, line[i]);
      max_x = std::max<double>(max_x, line[i]);
      min_y = std::min<double>(min_y, line[i + 1]);
      max_y = std::max<double>(max_y, line[i + 1]);
    }
  // The 40 added pixels are the margin of 20 that draw() leaves on both sides.
  const int width = static_cast<int>(std::ceil(40 * (max_x - min_x))) + 40;
  const int height = static_cast<int>(std::ceil(40 * (max_y - min_y))) + 40;
  cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  draw(png, lines, min_x, max_y);
  EXPECT_EQ(cairo_surface_write_to_png(png, (base + ".png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(png);
  cairo_surface_t* svg = cairo_svg_surface_create((base + ".svg").c_str(), width, height);
  draw(svg, lines, min_x, max_y);
  // Finishing writes out the rest of the SVG file. It has to come before the status is read, so
  // that write errors show, and before xmllint opens the file.
  cairo_surface_finish(svg);
  EXPECT_EQ(cairo_surface_status(svg), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(svg);
}

void check_drawing(const std::string& name, const std::vector<Polyline>& lines) {
  const std::string golden = std::string(GCV_TEST_DATA_DIR) + "/pmi/strokes_" + name + ".txt";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // when it is read back below. In this mode the comparison checks only that the text form keeps
  // the values.
  if (std::getenv("GCV_UPDATE_GOLDEN")) std::ofstream(golden) << polylines_text(lines);
  const std::vector<Polyline> expected = read_polylines(golden);
  // A wrong number of polylines or values leaves the function before anything is drawn. Values
  // that merely differ are reported and the pictures are still made, so the difference can be
  // looked at.
  ASSERT_EQ(lines.size(), expected.size()) << golden;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    ASSERT_EQ(lines[k].size(), expected[k].size()) << "polyline " << k;
    for (std::size_t i = 0; i < lines[k].size(); ++i)
      EXPECT_NEAR(lines[k][i], expected[k][i], 1e-6) << "polyline " << k << " value " << i;
  }
  const std::string dir = std::string(GCV_BUILD_TREE) + "/tests/pmi_drawings";
  std::filesystem::create_directories(dir);
  const std::string base = dir + "/" + name;
  render(base, lines);
  const std::string check = "xmllint --noout '" + base + ".svg'";
  EXPECT_EQ(std::system(check.c_str()), 0) << check;
}

// The straight graphics of a rendered dimension, each a polyline.
std::vector<Polyline> dimension_lines(const DIMENSION2* d) {
  std::vector<Polyline> out;
  for (int g = 0; g < d->ngraphics; ++g) {
    const Gco_dim_graphics* item = d->graphics[g];
    // dim_line is read only from items of sub_type 0; the others are left out of the drawing and
    // of the golden file.
    if (item->sub_type != 0) continue;
    const Gco_line2d& l = item->dim_graphics.dim_line;
    out.push_back({static_cast<float>(l.start.x), static_cast<float>(l.start.y), static_cast<float>(l.end.x),
                   static_cast<float>(l.end.y)});
  }
  return out;
}

}  // namespace

class Stroke_drawings : public Stroke_test {};

TEST_F(Stroke_drawings, NotesMatchTheirGoldenPolylinesAndDrawAsValidSvg) {
  struct Case {
    const char* name;
    std::string text;
    int font_id;
    bool load_english;
    int justification;  // 3 with a frame of height 5 for notes of several lines
  };
  // The UTF-8 text is split into several literals because a hex escape takes in every hex digit
  // that follows: "\x80" and "10" written as one would be read as a single, far larger escape.
  const Case cases[] = {
      {"font1_ab", "AB!", 1, false, -1},
      {"font1_signs", "`10 \\0.1 |5", 1, false, -1},
      {"font9_gdt", "uceg kdab fjri ht", 9, false, -1},
      {"font1_switch_circle", std::string("<F\x09>j<c>A\n2X"), 1, false, 3},
      {"english_utf8", "\xE2\x8C\x80" "10 \xC2\xB1" "0.1\n45\xC2\xB0 \xE2\x8C\x96\xE2\x93\x82", STROKE_FONT_ENGLISH, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The font state outlives a case, so fonts loaded for one would otherwise still be there for
    // the next.
    reset_stroke_font_state();
    if (c.load_english) {
      // Glyphs of the English font are loaded for the characters found in a block, so the note's
      // text is first put into one under a font name that resolves to that font.
      Test_block block;
      Dim2_style style;
      style.font_name = "MONO";
      DIMENSION2* dim = build_dimension2_shape(Dim2_shape::note);
      add_dim2_text(dim, dim2_text_of(11, {dim2_utf8_stxt(c.text, 1, style)}, {0, 0, 0}));
      add_dimension2(block, dim);
      load_stroke_font_data(block.block());
    }
    char frame_height_name[] = "FRAME_HEIGHT", frame_height[] = "5";
    // frame and generic are linked by pointer and must live until stroke_note returns. Only the
    // cases with justification 3 pass them on; the others pass null.
    PMIAttribute frame{frame_height_name, frame_height, 0};
    PMIAttrGeneric generic{};
    generic.attributes = &frame;
    generic.nattributes = 1;
    const std::vector<Polyline> lines =
        polylines(stroke_note(c.text, c.font_id, c.justification == 3 ? &generic : nullptr, c.justification));
    // Without this, an empty result would agree with an empty or missing golden file.
    ASSERT_FALSE(lines.empty());
    check_drawing(c.name, lines);
  }
}

TEST_F(Stroke_drawings, RenderedDimensionsMatchTheirGoldenLinesAndDrawAsValidSvg) {
  struct Case {
    const char* name;
    Dim2_shape shape;
    int sub_type;  // -1: the shape's own
  };
  const Case cases[] = {
      {"dim_linear", Dim2_shape::linear, -1},          {"dim_label", Dim2_shape::label, -1},
      {"dim_gdt_composite_frame", Dim2_shape::gdt_frame, -1}, {"dim_note", Dim2_shape::note, -1},
      {"dim_roughness_removal_bar", Dim2_shape::roughness, 12}, {"dim_roughness_prohibited_circles", Dim2_shape::roughness, 3},
      {"dim_roughness_upper_circle", Dim2_shape::roughness, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    DIMENSION2* d = build_dimension2_shape(c.shape);
    // A negative sub_type keeps the one the builder set; the roughness cases replace it to get
    // other symbol kinds.
    if (c.sub_type >= 0) d->sub_type = c.sub_type;
    const int id = add_dimension2(block, d);
    // The road of a dimension with both switches on.
    preprocess_dim2_entities(block.block());
    ASSERT_EQ(run_stroke_engine(block.block()), 1);
    // The drawing is taken from the slot and not from d, since the engine may have replaced the
    // record.
    const DIMENSION2* out = static_cast<DIMENSION2*>(block[id].entity);
    // 99 marks a rendered dimension. Stopping here keeps the lines of an undrawn one from being
    // compared with the golden file or written over it.
    ASSERT_EQ(out->sub_type, 99);
    check_drawing(c.name, dimension_lines(out));
  }
}
