// ID symbols: each of the ten shapes answers its information, its frame's
// lines and arcs and the same frame and texts as annotation data, keeps
// them through the part file, and bad values are refused.
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_id_symbols.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using Nx_id_symbol = Nx_test;

// A line is four numbers, its start and its end. An arc is five: centre x and y, radius, start
// angle and end angle. The geometry arrays have the same layout, so one list of wanted values
// serves both.
struct Drawn {
  std::vector<double> lines, arcs;  // as the geometry gives them
  std::vector<std::string> texts;
  std::vector<double> text_origins;
};

// The symbol's annotation data, item by item.
Drawn annotation_data(tag_t symbol) {
  Drawn d;
  const int every[4] = {1, 1, 1, 1};
  // The flag carries the place in the cycle from one call to the next, so it lives outside the
  // loop. It starts at 0, and a 0 that comes back means the end, with no item to read.
  int flag = 0;
  for (;;) {
    int data[10], type = 0, form = 0, segments = 0;
    double origin[2], radius_angle = 0;
    // The call takes the tag by address, so each round gives it a fresh copy.
    tag_t a = symbol;
    EXPECT_EQ(UF_DRF_ask_ann_data(&a, every, &flag, data, &type, &form, &segments, origin, &radius_angle), 0);
    if (flag == 0) break;
    // Segments are numbered from 1. The data array of this round is what the segment and text
    // calls read from, so they have to run before the next item is asked for.
    for (int k = 1; k <= segments; ++k) {
      if (type == UF_DRF_ann_lines) {
        double s[2], e[2];
        EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(data, k, s, e), 0);
        d.lines.insert(d.lines.end(), {s[0], s[1], e[0], e[1]});
      } else if (type == UF_DRF_ann_arcs) {
        double from = 0, to = 0;
        EXPECT_EQ(UF_DRF_ask_ann_arc_seg_angles(data, k, &from, &to), 0);
        // The segments of an arc item share one centre and radius, which come with the item; the
        // segment call adds only the angles.
        d.arcs.insert(d.arcs.end(), {origin[0], origin[1], radius_angle, from, to});
      }
    }
    if (type == UF_DRF_ann_text) {
      char text[133] = "";
      int length = 0;
      EXPECT_EQ(uc5574(1, data, text, sizeof text, &length), 0);
      d.texts.emplace_back(text);
      d.text_origins.insert(d.text_origins.end(), {origin[0], origin[1]});
    }
  }
  return d;
}

void expect_near(const std::vector<double>& got, const std::vector<double>& want) {
  // Ends this function on a different length, so the loop never reads past the shorter list. The
  // calling test itself goes on.
  ASSERT_EQ(got.size(), want.size());
  // The coordinates come from square roots and sums that may be rounded differently, hence the
  // small tolerance.
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "value " << k;
}

TEST_F(Nx_id_symbol, EveryShapeGivesItsFrameAndTextsAsGeometryAndAnnotationData) {
  const double x = 12, y = -3, s = 8;
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
  // For s = 8, q is half the side of a square with diagonal 8, about 2.83. The triangle's base t
  // is about 6.93, lying t / 4 from the origin with the tip t / 2 on the other side. hh, about
  // 3.46, is the height of the upper corners of a hexagon whose corners lie 4 from the centre.
  const double q = s / r2 / 2, t = r3 * s / 2, hh = r3 * s / 4;
  const std::vector<double> diameter = {x - s / 2, y, x + s / 2, y};
  const std::vector<double> circle = {x, y, s / 2, 0, 2 * M_PI};
  // The lists are compared value by value, so the order and direction of the sides count. The
  // square starts at its lower left corner and runs counterclockwise, the hexagon starts at its
  // right corner and runs clockwise. Each corner stands twice, as the end of one side and the
  // start of the next.
  const std::vector<double> square = {x - q, y - q, x + q, y - q, x + q, y - q, x + q, y + q,
                                      x + q, y + q, x - q, y + q, x - q, y + q, x - q, y - q};
  const std::vector<double> hexagon = {x + s / 2, y,      x + s / 4, y - hh, x + s / 4, y - hh, x - s / 4, y - hh,
                                       x - s / 4, y - hh, x - s / 2, y,      x - s / 2, y,      x - s / 4, y + hh,
                                       x - s / 4, y + hh, x + s / 4, y + hh, x + s / 4, y + hh, x + s / 2, y};
  // The first list is taken by value, so the shared frames stay as they are. It also comes first
  // in the result: dividing lines are given before the frame.
  auto join = [](std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    int shape;
    std::vector<double> lines, arcs;
    // With 0 both texts lie on the origin. With s / 4 = 2 and y = -3 the upper one lies at -1 and
    // the lower one at -5.
    double text_step;  // the texts' distance above and below the origin
  };
  // For s = 8 the box is 8 wide and 4 high, so the arcs' centres lie (8 - 4) / 2 = 2 to each side,
  // at x = 10 and 14. With the radius of 2 the box reaches from 8 to 16.
  const double c = s / 4;  // a rounded box: w = s, h = s / 2, centres (w - h) / 2 off
  const Case cases[] = {
      {UF_DRF_sym_circle, {}, circle, 0},
      {UF_DRF_sym_divided_circle, diameter, circle, s / 4},
      {UF_DRF_sym_square, square, {}, 0},
      {UF_DRF_sym_divided_square, join({x - q, y, x + q, y}, square), {}, s / 4},
      {UF_DRF_sym_hexagon, hexagon, {}, 0},
      {UF_DRF_sym_divided_hexagon, join(diameter, hexagon), {}, s / 4},
      {UF_DRF_sym_triangle_up,
       {x + t / 2, y - t / 4, x - t / 2, y - t / 4, x - t / 2, y - t / 4, x, y + t / 2, x, y + t / 2, x + t / 2,
        y - t / 4},
       {},
       0},
      {UF_DRF_sym_triangle_down,
       {x - t / 2, y + t / 4, x + t / 2, y + t / 4, x + t / 2, y + t / 4, x, y - t / 2, x, y - t / 2, x - t / 2,
        y + t / 4},
       {},
       0},
      {UF_DRF_sym_datum, join({x, y + s / 2, x, y - s / 2}, diameter), circle, s / 4},
      {UF_DRF_sym_rounded_box,
       {x - c, y + s / 4, x + c, y + s / 4, x - c, y - s / 4, x + c, y - s / 4},
       {x - c, y, s / 4, M_PI / 2, 3 * M_PI / 2, x + c, y, s / 4, -M_PI / 2, M_PI / 2},
       0},
  };
  // The z of 5 appears in no wanted value, as frames and texts are compared in x and y alone.
  const double origin[3] = {x, y, 5};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shape);
    tag_t symbol = NULL_TAG;
    ASSERT_EQ(nx_create_id_symbol(k.shape, origin, s, "A1", "B", 2.5, &symbol), 0);
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(symbol, &type, &subtype), 0);
    EXPECT_EQ(type, UF_drafting_entity_type);
    EXPECT_EQ(subtype, UF_draft_id_symbol_subtype);
    UF_DRF_id_symbol_info_t info{};
    ASSERT_EQ(UF_DRF_ask_id_symbol_info(symbol, &info), 0);
    EXPECT_EQ(info.symbol_type, k.shape);
    // The origin and size are answered as they were given, so they are compared exactly, unlike
    // the computed corners.
    EXPECT_EQ(info.origin[0], x);
    EXPECT_EQ(info.origin[1], y);
    EXPECT_EQ(info.size, s);
    UF_DRF_id_symbol_geometry_t g{};
    ASSERT_EQ(UF_DRF_ask_id_symbol_geometry(symbol, &g), 0);
    expect_near(std::vector<double>(g.lines, g.lines + 4 * g.num_lines), k.lines);
    expect_near(std::vector<double>(g.arcs, g.arcs + 5 * g.num_arcs), k.arcs);
    // The arrays belong to the caller. A shape without lines or arcs may leave the pointer null,
    // as g was set to begin with.
    if (g.lines) UF_free(g.lines);
    if (g.arcs) UF_free(g.arcs);
    const Drawn d = annotation_data(symbol);
    expect_near(d.lines, k.lines);
    expect_near(d.arcs, k.arcs);
    // Shapes without a dividing line still give both texts, the upper one first.
    EXPECT_EQ(d.texts, (std::vector<std::string>{"A1", "B"}));
    expect_near(d.text_origins, {x, y + k.text_step, x, y - k.text_step});
  }
}

TEST_F(Nx_id_symbol, ASymbolKeepsItsValuesThroughThePartFileAndBadValuesAreRefused) {
  const double origin[3] = {1, 2, 0};
  tag_t symbol = NULL_TAG;
  // Without a lower text the symbol has one text, not a second empty one.
  ASSERT_EQ(nx_create_id_symbol(UF_DRF_sym_divided_hexagon, origin, 6, "12", nullptr, 3, &symbol), 0);
  ASSERT_EQ(UF_OBJ_set_name(symbol, "ID_1"), 0);
  const Drawn before = annotation_data(symbol);
  EXPECT_EQ(before.texts, (std::vector<std::string>{"12"}));
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t again = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name_and_type(opened, "ID_1", UF_drafting_entity_type, false, &again), 0);
  ASSERT_NE(again, NULL_TAG);
  UF_DRF_id_symbol_info_t info{};
  ASSERT_EQ(UF_DRF_ask_id_symbol_info(again, &info), 0);
  EXPECT_EQ(info.symbol_type, UF_DRF_sym_divided_hexagon);
  EXPECT_EQ(info.size, 6);
  const Drawn after = annotation_data(again);
  // Compared exactly: the saved numbers have to come back bit for bit, not merely close. Arcs are
  // left out because a hexagon has none.
  EXPECT_EQ(after.lines, before.lines);
  EXPECT_EQ(after.texts, before.texts);
  EXPECT_EQ(after.text_origins, before.text_origins);

  struct Case {
    const char* what;
    int shape;
    double size, char_size;
    const char* upper;
  };
  // Each row spoils one value and keeps the others good, so the refusal can be put down to that
  // value. Shapes 0 and 11 lie just outside the ten, and HUGE_VAL stands for infinity.
  const Case cases[] = {
      {"shape 0", 0, 6, 3, "1"},       {"shape 11", 11, 6, 3, "1"},         {"no size", 1, 0, 3, "1"},
      {"no character size", 1, 6, 0, "1"}, {"a size not finite", 1, HUGE_VAL, 3, "1"},
      {"a control byte", 1, 6, 3, "1\n2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Starting from 1 shows that a refused call clears the tag and does not just leave it alone.
    tag_t made = 1;
    EXPECT_EQ(nx_create_id_symbol(k.shape, origin, k.size, k.upper, "", k.char_size, &made), UF_ERR_BAD_VALUE);
    EXPECT_EQ(made, NULL_TAG);
  }
  tag_t made = 1;
  EXPECT_EQ(nx_create_id_symbol(1, nullptr, 6, "", "", 3, &made), UF_ERR_NULL_ARGUMENT);
  UF_DRF_id_symbol_geometry_t g{};
  EXPECT_EQ(UF_DRF_ask_id_symbol_info(again, nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_DRF_ask_id_symbol_geometry(555555, &g), UF_ERR_BAD_TAG);
  // The part's tag is a valid one but names no ID symbol, and it gets the same answer as a tag
  // that no object has.
  EXPECT_EQ(UF_DRF_ask_id_symbol_info(opened, &info), UF_ERR_BAD_TAG);
}

// A symbol keeps the part's drafting preferences of the moment it is made:
// later changes of the part's do not reach it, its own may be set and stay
// through the part file.
TEST_F(Nx_id_symbol, ASymbolKeepsTheDraftingPreferencesItWasMadeWith) {
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  // The preferences are read first, so that the set below changes two entries and gives all others
  // back as they were.
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  mpi[59] = 6;
  mpr[44] = 2.5;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
  const double origin[3] = {1, 2, 0};
  tag_t symbol = NULL_TAG;
  ASSERT_EQ(nx_create_id_symbol(UF_DRF_sym_rounded_box, origin, 10, "1", nullptr, 3, &symbol), 0);
  // Changed once more after the symbol was made: the part now has 7 and 4, while the symbol has to
  // go on answering 6 and 2.5.
  mpi[59] = 7;
  mpr[44] = 4;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
  int got[100];
  double got_r[70];
  ASSERT_EQ(UF_DRF_ask_object_preferences(symbol, got, got_r, radius, diameter), 0);
  EXPECT_EQ(got[59], 6);
  EXPECT_EQ(got_r[44], 2.5);
  // These arrays hold the symbol's own preferences. Entry 59 is left alone, so its 6 can show
  // later that setting the others did not bring in the part's 7.
  got[61] = 2;
  got_r[44] = 1.25;
  ASSERT_EQ(UF_DRF_set_object_preferences(symbol, got, got_r, radius, diameter), 0);
  ASSERT_EQ(UF_OBJ_set_name(symbol, "ID_P"), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t again = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name_and_type(opened, "ID_P", UF_drafting_entity_type, false, &again), 0);
  ASSERT_NE(again, NULL_TAG);
  int kept[100];
  double kept_r[70];
  ASSERT_EQ(UF_DRF_ask_object_preferences(again, kept, kept_r, radius, diameter), 0);
  // The 6 comes from the part at the moment of making, the 2 and 1.25 from the symbol's own
  // change. The 7 and 4 saved with the part must not show up here.
  EXPECT_EQ(kept[59], 6);
  EXPECT_EQ(kept[61], 2);
  EXPECT_EQ(kept_r[44], 1.25);
}

}  // namespace
