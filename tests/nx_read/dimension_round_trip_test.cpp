// The PMI dimensions fixture (tests/data/pmi/dimensions.gco: a linear, a
// radius and an angular dimension, a label, a roughness symbol, a
// composite GD&T frame and a note) through both programs as a user runs
// them: gcv_re100 writes each annotation into an NX part, re100_gcv reads
// the part back.  Rendered (read_pmi), each comes back as one dim2 drawn
// with NX's strokes, its text strokes inside its extents box, its lines
// and arcs where the original had them, its unicode attribute holding the
// original's characters; semantic (read_gdt), the writer's model
// dimensions are NX assorted-parts objects and come back as such.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "nx/read/pmi/text/text_codes.h"
#include "tests/support/program_runs.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int render_text = 12;

// A box in a plane's two coordinates, empty until a point is added.
struct Box {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  bool empty() const { return x0 > x1; }
  bool holds(double x, double y, double tol) const {
    return x >= x0 - tol && x <= x1 + tol && y >= y0 - tol && y <= y1 + tol;
  }
};

// The points a graphic passes through: a line's two ends, an arc's ends
// and 32 points between them.
std::vector<Gco_xy> points_of(const Gco_dim_graphics& g) {
  std::vector<Gco_xy> points;
  if (g.sub_type == 0) {
    points = {g.dim_graphics.dim_line.start, g.dim_graphics.dim_line.end};
  } else if (g.sub_type == 1) {
    const Gco_arc2d& a = g.dim_graphics.dim_arc;
    double end = a.end_angle;
    while (end < a.start_angle) end += 2 * kPi;
    for (int k = 0; k <= 32; ++k) {
      const double t = a.start_angle + (end - a.start_angle) * k / 32.0;
      points.push_back({a.origin.x + a.radius * std::cos(t), a.origin.y + a.radius * std::sin(t)});
    }
  }
  return points;
}

// The extents item of a slot: its eight values, none without one.
std::vector<double> extents_of(const HEntity_definition& slot) {
  std::vector<double> out;
  const ATTRIBUTES* a = slot.attributes;
  for (int k = 0; a && k < a->count; ++k)
    if (a->items[k].code == 444445 && std::strcmp(a->items[k].name, "VX_ATTR_DIM_EXTENTS") == 0 &&
        a->items[k].value_type == 'd')
      for (int v = 0; v < a->items[k].nvalues; ++v) out.push_back(a->items[k].values[v].d);
  return out;
}

// The DIMENSION2 slots of a loaded file in the order of their source ids
// (the NX tags, made in the written order).
std::vector<const HEntity_definition*> dimension_slots(const GCO_block_struct& block) {
  std::vector<const HEntity_definition*> slots;
  for (int k = 0; k < block.num_ents; ++k) {
    const HEntity_definition& slot = block.gco_data[k];
    if (slot.header && slot.entity && slot.header->entity_type == GCO_DIMENSION2) slots.push_back(&slot);
  }
  std::stable_sort(slots.begin(), slots.end(),
                   [](const HEntity_definition* a, const HEntity_definition* b) { return a->he_id < b->he_id; });
  return slots;
}

const DIMENSION2* dim2_of(const HEntity_definition* slot) { return static_cast<const DIMENSION2*>(slot->entity); }

// The characters of a dim2's texts as Unicode code points, blanks left out.
std::vector<unsigned> original_characters(const DIMENSION2* d) {
  std::vector<unsigned> out;
  for (int t = 0; t < d->ntext; ++t)
    for (int s = 0; s < d->text[t]->nstxt; ++s) {
      const Gco_char_string* string = d->text[t]->stxt[s]->string;
      for (int c = 0; string && c < string->nchars; ++c) {
        const int code = string->gco_chars[c];
        if (code == ' ' || code == 0) continue;
        char digits[5] = {};
        out.push_back(code >= 32 && code < 127                   ? static_cast<unsigned>(code)
                      : gco_char_to_unicode(code, digits) == 1 ? static_cast<unsigned>(std::stoul(digits, nullptr, 16))
                                                               : 0xFFFFFFFFu);
      }
    }
  return out;
}

// The characters of a PMI_POLYLINE_UNICODE text, blanks left out: the keys
// (DIM, TXT, FCF before "\w" at the start or after "\x") and the layout
// markers ("\w", "\n", "\x") dropped, "\X2\" runs of four hex digits each
// read as code points up to "\X0\".
std::vector<unsigned> literal_characters(const std::string& text) {
  std::vector<unsigned> out;
  std::size_t at = 0;
  bool key_may_follow = true;
  while (at < text.size()) {
    if (key_may_follow && text.compare(at, 5, "DIM\\w") != 0 && text.compare(at, 5, "TXT\\w") != 0 &&
        text.compare(at, 5, "FCF\\w") != 0)
      key_may_follow = false;
    if (key_may_follow) {
      at += 5;
      key_may_follow = false;
      continue;
    }
    if (text.compare(at, 4, "\\X2\\") == 0) {
      at += 4;
      while (at + 4 <= text.size() && text.compare(at, 4, "\\X0\\") != 0) {
        out.push_back(static_cast<unsigned>(std::stoul(text.substr(at, 4), nullptr, 16)));
        at += 4;
      }
      at += 4;
      continue;
    }
    if (text[at] == '\\' && at + 1 < text.size() &&
        (text[at + 1] == 'w' || text[at + 1] == 'n' || text[at + 1] == 'x')) {
      if (text[at + 1] == 'x') key_may_follow = true;
      if (text[at + 1] == 'n' && at >= 2 && text.compare(at - 2, 2, "\\x") == 0) key_may_follow = true;
      at += 2;
      continue;
    }
    if (text[at] != ' ') out.push_back(static_cast<unsigned char>(text[at]));
    ++at;
  }
  return out;
}

std::string unicode_of(GCO_block_struct& block, const HEntity_definition* slot) {
  char* text = nullptr;
  const int index = static_cast<int>(slot - block.gco_data);
  if (get_attribute_201002023_text(block.gco_data, index, &text) != 0 || !text) return "<none>";
  std::string s = text;
  gco_free(text);
  return s;
}

// A point of the original's plane (model space) in a text's plane: each
// coordinate the dot product of one column of its orientation.
Gco_xy in_plane(const Gco_char_block2* text, const Gco_xyz& p) {
  return {text->orient[0][0] * p.x + text->orient[1][0] * p.y + text->orient[2][0] * p.z,
          text->orient[0][1] * p.x + text->orient[1][1] * p.y + text->orient[2][1] * p.z};
}

class Dimensions_round_trip : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    dir = temp_path("round");
    std::filesystem::create_directory(dir);
    std::filesystem::copy_file(std::string(GCV_TEST_DATA_DIR) + "/pmi/dimensions.gco", dir + "/dims.gco");
    ASSERT_GT(load_gco_file((dir + "/dims.gco").c_str(), &original), 0);
    const Folder_run written =
        run_in_folder(GCV_RE100_PATH, dir, dir + "/w.txt", {"dims.gco", "dims.prt", "progress_file", "w.log"}, dir);
    ASSERT_EQ(written.status, 0) << written.screen << read_whole_file(dir + "/w.log");
  }
  void TearDown() override {
    free_gco_block(&original);
    free_gco_block(&read);
    Gcv_test::TearDown();
  }
  // re100_gcv on the written part in the mode: its dim2 slots.
  std::vector<const HEntity_definition*> read_back(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"dims.prt", "back.gco", "progress_file", "r.log"};
    args.insert(args.end(), options.begin(), options.end());
    const Folder_run run = run_in_folder(RE100_GCV_PATH, dir, dir + "/r.txt", args, dir);
    log = read_whole_file(dir + "/r.log");
    EXPECT_EQ(run.status, 0) << run.screen << log;
    if (run.status != 0) return {};
    free_gco_block(&read);
    EXPECT_GT(load_gco_file((dir + "/back.gco").c_str(), &read), 0);
    return dimension_slots(read);
  }

  std::string dir, log;
  GCO_block_struct original{nullptr, 0, 0, 5}, read{nullptr, 0, 0, 5};
};

TEST_F(Dimensions_round_trip, RenderedEachComesBackDrawnInsideItsExtents) {
  const std::vector<const HEntity_definition*> before = dimension_slots(original);
  ASSERT_EQ(before.size(), 7u);
  const std::vector<const HEntity_definition*> after = read_back({"read_pmi", "pmi_attr"});
  ASSERT_EQ(after.size(), before.size()) << log;
  // NX's strokes stay within the text box it gives: a hundredth of a
  // millimetre for the rounding of the stroke font's points.
  constexpr double tol = 0.01;
  for (std::size_t k = 0; k < before.size(); ++k) {
    const DIMENSION2* o = dim2_of(before[k]);
    const DIMENSION2* r = dim2_of(after[k]);
    SCOPED_TRACE(testing::Message() << "annotation " << k << " (dim_type " << o->dim_type << ")");
    EXPECT_EQ(r->sub_type, 99);
    ASSERT_GE(o->ntext, 1);
    ASSERT_GE(r->ntext, 1);
    // The annotation keeps the plane of the original's first text.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(r->text[0]->orient[i][j], o->text[0]->orient[i][j], 1e-9) << i << j;

    // The extents: four corners bottom-left, bottom-right, top-left,
    // top-right of a box of some size.
    const std::vector<double> e = extents_of(*after[k]);
    ASSERT_EQ(e.size(), 8u);
    EXPECT_NEAR(e[0], e[4], 1e-9);
    EXPECT_NEAR(e[2], e[6], 1e-9);
    EXPECT_NEAR(e[1], e[3], 1e-9);
    EXPECT_NEAR(e[5], e[7], 1e-9);
    Box extents;
    extents.add(e[0], e[1]);
    extents.add(e[6], e[7]);
    EXPECT_GT(extents.x1 - extents.x0, 0);
    EXPECT_GT(extents.y1 - extents.y0, 0);

    // Every stroke of the drawn texts lies inside the extents.
    Box strokes, drawn;
    for (int g = 0; g < r->ngraphics; ++g) {
      const Gco_dim_graphics& item = *r->graphics[g];
      for (const Gco_xy& p : points_of(item)) {
        if (item.type != render_text) {
          drawn.add(p.x, p.y);
          continue;
        }
        strokes.add(p.x, p.y);
        EXPECT_TRUE(extents.holds(p.x, p.y, tol))
            << "graphic " << g << " at (" << p.x << ", " << p.y << ") outside [" << extents.x0 << ", " << extents.x1
            << "] x [" << extents.y0 << ", " << extents.y1 << "]";
      }
    }
    ASSERT_FALSE(strokes.empty());
    // The box is the original's text: it holds the first text's origin
    // (a framed text stands a quarter of its height up in its cell), and
    // the strokes start there (left-justified texts), reach the box's
    // right edge and fill its height.
    const Gco_xy origin = in_plane(r->text[0], o->text[0]->origin);
    const double height = o->text[0]->stxt[0]->params.height;
    EXPECT_TRUE(extents.holds(origin.x, origin.y, 0.3 * height)) << origin.x << " " << origin.y;
    EXPECT_NEAR(strokes.x0, origin.x, 0.25 * height);
    EXPECT_NEAR(extents.x0, strokes.x0, tol);
    EXPECT_NEAR(extents.x1, strokes.x1, 0.25 * height);
    EXPECT_NEAR(extents.y0, strokes.y0, tol);
    EXPECT_NEAR(extents.y1, strokes.y1, tol);

    // The lines and arcs come back where the original had them: each of
    // the original's graphics has a rendered one with the same ends, and
    // everything drawn besides the texts (the arrows too) lies within the
    // original's graphics, grown by an arrow's length.
    Box graphics;
    for (int g = 0; g < o->ngraphics; ++g)
      for (const Gco_xy& p : points_of(*o->graphics[g])) graphics.add(p.x, p.y);
    for (int s = 0; s < o->nsymbols; ++s) graphics.add(o->term_symbols[s]->position.x, o->term_symbols[s]->position.y);
    for (int g = 0; g < o->ngraphics; ++g) {
      const std::vector<Gco_xy> want = points_of(*o->graphics[g]);
      bool found = false;
      for (int h = 0; h < r->ngraphics && !found; ++h) {
        if (r->graphics[h]->type == render_text || r->graphics[h]->sub_type != o->graphics[g]->sub_type) continue;
        const std::vector<Gco_xy> have = points_of(*r->graphics[h]);
        found = have.size() == want.size();
        for (std::size_t p = 0; found && p < want.size(); ++p)
          found = std::hypot(have[p].x - want[p].x, have[p].y - want[p].y) < 1e-6;
      }
      EXPECT_TRUE(found) << "original graphic " << g << " from (" << want.front().x << ", " << want.front().y << ")";
    }
    if (!drawn.empty()) {
      ASSERT_FALSE(graphics.empty());
      const double arrow = 2 * height;
      EXPECT_TRUE(graphics.holds(drawn.x0, drawn.y0, arrow) && graphics.holds(drawn.x1, drawn.y1, arrow))
          << "drawn [" << drawn.x0 << ", " << drawn.x1 << "] x [" << drawn.y0 << ", " << drawn.y1 << "], original ["
          << graphics.x0 << ", " << graphics.x1 << "] x [" << graphics.y0 << ", " << graphics.y1 << "]";
    } else {
      EXPECT_EQ(o->ngraphics, 0);
    }

    // The unicode attribute holds the original's characters, in order.
    const std::string unicode = unicode_of(read, after[k]);
    EXPECT_EQ(literal_characters(unicode), original_characters(o)) << unicode;
  }
}

// Semantic, the writer's model dimensions (not associative) are NX
// assorted-parts dimensions: they come back as such (dim_type 16, no
// subtype: each has arrows or two texts) with the original's characters
// but not its type; the note is a note.  None has a single blank for its
// text, so none is the assorted-parts blank of a rendered dim (24, 99).
TEST_F(Dimensions_round_trip, SemanticTheDimensionsComeBackAsAssortedParts) {
  const std::vector<const HEntity_definition*> before = dimension_slots(original);
  const std::vector<const HEntity_definition*> after = read_back({"read_gdt"});
  ASSERT_EQ(after.size(), before.size()) << log;
  for (std::size_t k = 0; k < before.size(); ++k) {
    const DIMENSION2* o = dim2_of(before[k]);
    const DIMENSION2* r = dim2_of(after[k]);
    SCOPED_TRACE(testing::Message() << "annotation " << k << " (dim_type " << o->dim_type << ")");
    const bool note = o->ngraphics == 0;
    EXPECT_EQ(r->dim_type, note ? 9 : 16);
    EXPECT_EQ(r->sub_type, -1);
    EXPECT_FALSE(r->dim_type == 24 && r->sub_type == 99);
    EXPECT_EQ(original_characters(r), original_characters(o));
  }
}

}  // namespace
