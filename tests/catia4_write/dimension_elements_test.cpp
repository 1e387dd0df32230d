// Dimensions of drafts written as loose 2D elements: the hidden points and
// the arrow of each terminator symbol, the graphics items that no symbol
// draws as lines and arcs with their thickness, and the terminator codes.
// The records are read back field by field from the streams.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/file/numbers.h"
#include "catia4/write/records/colours.h"
#include "catia4/write/drafting/dimension_elements.h"
#include "catia4/write/session/model_session.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/dimension2_builder.h"

namespace {

constexpr double kPi = 3.141592653589793;

// One entry written: its type, subtype, visibility byte, thickness byte
// and the data position of its record.
struct Written {
  int type, subtype, visibility, thickness, data;
};

class Dimension_elements_test : public Catia4_write_test, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Catia4_write_test::SetUp();
    const std::string path = temp_path("dimensions.model");
    ASSERT_TRUE(c4w::open_empty_model(path, "DIMENSIONS", GetParam()));
  }
  // The entries from `first` to the current end.
  std::vector<Written> entries_from(int first) {
    std::vector<Written> out;
    for (int p = first; p < writer_state().entry_position;) {
      uint32_t w[6] = {};
      EXPECT_EQ(read_model_words(STREAM_ENTRY, 2 * p - 1, 6, w), 0);
      out.push_back({static_cast<int>(w[1] >> 24), static_cast<int>(w[1] >> 16 & 0xFF),
                     static_cast<int>(w[3] >> 24), static_cast<int>(w[3] >> 8 & 0xFF), static_cast<int>(w[5])});
      const int units = static_cast<int>(w[0] >> 16);
      if (units < 1) break;
      p += units;
    }
    return out;
  }
  // The first n values of an element's values sub-record.
  std::vector<double> values(int element, int n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      uint32_t w[2] = {};
      EXPECT_EQ(read_model_words(STREAM_DATA, 2 * element + 5 + 2 * k, 2, w), 0);
      unsigned char bytes[8];
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(w[0] >> (24 - 8 * i));
      for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<unsigned char>(w[1] >> (24 - 8 * i));
      if (GetParam()) {
        v[static_cast<std::size_t>(k)] = ibm_to_ieee_double(bytes);
      } else {
        const uint64_t bits = static_cast<uint64_t>(w[0]) << 32 | w[1];
        std::memcpy(&v[static_cast<std::size_t>(k)], &bits, 8);
      }
    }
    return v;
  }
};

DIMENSION2* empty_dimension() {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = 21;
  return d;
}

// A terminator symbol of the type at the position, pointing at `angle`.
void add_symbol(DIMENSION2* d, int type, int sub_type, Gco_xy at, double angle, double length) {
  Dim2_style style;
  style.colour = 0;
  if (d->ngraphics == 0) add_dim2_line(d, 1, at, Gco_xy{at.x + 20, at.y}, style);
  const int k = add_dim2_arrow(d, 0, at, angle, 1, style);
  d->term_symbols[k]->type = type;
  d->term_symbols[k]->sub_type = sub_type;
  d->term_symbols[k]->length = length;
  d->term_symbols[k]->colour = 0;
}

// Closed arrow at (10, 0), angle 0, length 3: two hidden points (10, 0) and
// (13, 0), then the arrow of code 1 (subtype 11) from the tail (13, 0)
// towards pi, of length 3 and size 1; then the graphics line.
TEST_P(Dimension_elements_test, AClosedArrowIsTwoHiddenPointsAndItsArrow) {
  Test_block b;
  DIMENSION2* d = empty_dimension();
  add_symbol(d, 1, 2, Gco_xy{10, 0}, 0, 3);
  const int id = b.add(GCO_DIMENSION2, d, Slot_spec{3, 'd'});
  const int first = writer_state().entry_position;
  ASSERT_EQ(wr_dim_catia(*b.block(), id, 1.0), 0);
  const std::vector<Written> e = entries_from(first);
  ASSERT_EQ(e.size(), 4u);
  const int hidden = 1 + 34;
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(e[static_cast<std::size_t>(k)].type, 80);
    EXPECT_EQ(e[static_cast<std::size_t>(k)].visibility, hidden) << k;
  }
  const std::vector<double> a = values(e[0].data, 2), tail = values(e[1].data, 2);
  EXPECT_DOUBLE_EQ(a[0], 10);
  EXPECT_DOUBLE_EQ(a[1], 0);
  EXPECT_DOUBLE_EQ(tail[0], 13);
  EXPECT_NEAR(tail[1], 0, 1e-15);
  EXPECT_EQ(e[2].type, 100);
  EXPECT_EQ(e[2].subtype, 11);
  const std::vector<double> arrow = values(e[2].data, 5);
  // The size: the symbol's length over the head length of an arrow of
  // size 1 (3 / 5), so that the arrow reads back with the symbol's length.
  const double expected[5] = {13, 0, kPi, 3, 3 / kArrowHeadLength};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(arrow[static_cast<std::size_t>(k)], expected[k], 1e-12) << k;
  // The line the arrow does not draw, on the dimension's layer.
  EXPECT_EQ(e[3].type, 81);
  EXPECT_EQ(writer_state().element_layer, 3);
}

// A draw arrow as the reader makes it of an arrow element (its one symbol
// at the end of its one line) goes back as that one element: in a view of
// scale 2 its tail lies the shaft's sheet length (twice its length in the
// view) behind the tip, its size gives back the symbol's length, and the
// shaft is not written again as a line.  A symbol at the line's start is
// no draw arrow: its line is written.
TEST_P(Dimension_elements_test, ADrawArrowGoesBackAsItsOneArrowElement) {
  struct Case {
    Gco_xy symbol_at;
    std::size_t entries;
    double arrow[5];
  };
  const Case cases[] = {{Gco_xy{15, 20}, 3u, {10, 20, 0, 5, 1}}, {Gco_xy{12.5, 20}, 4u, {10, 20, 0, 2.5, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol_at.x);
    Test_block b;
    DIMENSION2* d = empty_dimension();
    Dim2_style style;
    style.colour = 0;
    add_dim2_line(d, 10, Gco_xy{12.5, 20}, Gco_xy{15, 20}, style);
    const int k = add_dim2_arrow(d, 0, c.symbol_at, 180, 1, style);
    d->term_symbols[k]->type = 1;
    d->term_symbols[k]->sub_type = 3;
    d->term_symbols[k]->length = 2.5;
    const int id = b.add(GCO_DIMENSION2, d, Slot_spec{0, 'v'});
    const int first = writer_state().entry_position;
    ASSERT_EQ(wr_dim_catia(*b.block(), id, 2.0), 0);
    const std::vector<Written> e = entries_from(first);
    ASSERT_EQ(e.size(), c.entries);
    ASSERT_EQ(e[2].type, 100);
    EXPECT_EQ(e[2].subtype, 12);
    const std::vector<double> arrow = values(e[2].data, 5);
    for (int v = 0; v < 5; ++v) EXPECT_NEAR(arrow[static_cast<std::size_t>(v)], c.arrow[v], 1e-12) << v;
    if (c.entries == 4u) {
      EXPECT_EQ(e[3].type, 81);
    }
  }
}

// A dimension line no longer than 0.001 is left out; it is warned of only
// when it has a length at all (a line whose ends meet draws nothing).
TEST_P(Dimension_elements_test, OnlyAShortLineWithALengthIsWarnedOf) {
  struct Case {
    double length;
    std::size_t entries;  // written: the line or nothing
    bool warned;
  };
  open_progress();
  progress_switches.warnings = 1;
  for (const Case& c : {Case{0, 0u, false}, Case{0.0005, 0u, true}, Case{0.0009, 0u, true}, Case{0.002, 1u, false}}) {
    SCOPED_TRACE(c.length);
    const std::size_t before = progress_text().size();
    Test_block b;
    DIMENSION2* d = empty_dimension();
    Dim2_style style;
    style.colour = 0;
    add_dim2_line(d, 1, Gco_xy{4, 5}, Gco_xy{4 + c.length, 5}, style);
    const int id = b.add(GCO_DIMENSION2, d, Slot_spec{0, 'v'});
    const int first = writer_state().entry_position;
    EXPECT_EQ(wr_dim_catia(*b.block(), id, 1.0), 0);
    EXPECT_EQ(entries_from(first).size(), c.entries);
    EXPECT_EQ(progress_text().find("Warning dimension line length < 0.001000", before) != std::string::npos, c.warned);
  }
}

// Terminator codes and arrow sizes: dots at a quarter, the view's scale,
// the unit factor with "kyv_options"; a symbol of no arrow form writes
// nothing.
TEST_P(Dimension_elements_test, TerminatorCodesAndSizesFollowTheSymbol) {
  struct Case {
    int type, sub_type;
    double length, scale, units;
    bool kyv;
    int subtype;  // of the arrow entry; 0 none
    double size;
  };
  const Case cases[] = {
      {1, 2, 3, 1, 1, false, 11, 0.6},        {1, 3, 3, 1, 1, false, 12, 0.6},
      {1, 4, 3, 1, 1, false, 16, 0.6},        {1, 1, 3, 1, 1, false, 15, 0.6},
      {2, 0, 3, 1, 1, false, 22, 0.6},        {3, 0, 4, 1, 1, false, 19, 4.0 / 5 * 0.25},
      {4, 2, 3, 1, 1, false, 17, 0.6},        {4, 3, 3, 1, 1, false, 19, 0.6},
      {4, 5, 3, 1, 1, false, 20, 0.6},        {4, 1, 3, 1, 1, false, 18, 0.6},
      {5, 3, 3, 1, 1, false, 14, 0.6},        {5, 2, 3, 1, 1, false, 13, 0.6},
      {6, 0, 3, 1, 1, false, 21, 0.6},        {7, 0, 3, 1, 1, false, 22, 0.6},
      {1, 2, 3, 2, 1, false, 11, 2 * 0.6},        {1, 2, 3, 1, 25.4, true, 11, 25.4 * 0.6},
      {1, 2, 3, 1, 25.4, false, 11, 0.6},     {0, 0, 3, 1, 1, false, 0, 0},
      {8, 0, 3, 1, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.sub_type << " scale " << c.scale);
    Test_block b;
    DIMENSION2* d = empty_dimension();
    add_symbol(d, c.type, c.sub_type, Gco_xy{0, 0}, 90, c.length);
    const int id = b.add(GCO_DIMENSION2, d, Slot_spec{0, 'd'});
    writer_state().units = c.units;
    run_settings.catia4_writer.kyv_options = c.kyv ? 1 : 0;
    const int first = writer_state().entry_position;
    EXPECT_EQ(wr_dim_catia(*b.block(), id, c.scale), 0);
    const std::vector<Written> e = entries_from(first);
    int arrows = 0;
    for (const Written& w : e) {
      if (w.type != 100) continue;
      ++arrows;
      EXPECT_EQ(w.subtype, c.subtype);
      EXPECT_NEAR(values(w.data, 5)[4], c.size, 1e-12);
    }
    EXPECT_EQ(arrows, c.subtype ? 1 : 0);
    // Only the points of a symbol with an arrow form.
    std::size_t points = 0;
    for (const Written& w : e) points += w.type == 80;
    EXPECT_EQ(points, c.subtype ? 2u : 0u);
    writer_state().units = 1;
    run_settings.catia4_writer.kyv_options = 0;
  }
}

// Graphics items: the item a symbol lists is left to the symbol; an arc
// whose start passes its end runs on through 360 degrees; a conic item
// writes nothing; a line too short writes nothing; the line density gives
// the thickness.
TEST_P(Dimension_elements_test, GraphicsItemsBecomeLinesAndArcsWithTheirThickness) {
  Test_block b;
  DIMENSION2* d = empty_dimension();
  Dim2_style style;
  style.colour = 0;
  const int drawn = add_dim2_line(d, 1, Gco_xy{0, 0}, Gco_xy{5, 0}, style);
  const int k = add_dim2_arrow(d, drawn, Gco_xy{0, 0}, 180, 1, style);
  d->term_symbols[k]->colour = 0;
  d->term_symbols[k]->ngraphics = 1;
  d->term_symbols[k]->graphics = static_cast<int*>(gco_calloc(1, sizeof(int)));
  d->term_symbols[k]->graphics[0] = drawn;
  const int arc = add_dim2_arc(d, 1, Gco_xy{1, 2}, 4, 350 * kPi / 180, 10 * kPi / 180, style);
  const int conic = add_dim2_line(d, 1, Gco_xy{0, 0}, Gco_xy{1, 1}, style);
  d->graphics[conic]->sub_type = 2;
  const int tiny = add_dim2_line(d, 1, Gco_xy{0, 0}, Gco_xy{0.0005, 0}, style);
  struct Density {
    int density, thickness;
  };
  const Density densities[] = {{1, 2}, {3, 0}, {2, 4}, {0, 4}, {7, 4}};
  for (const Density& t : densities) {
    const int g = add_dim2_line(d, 1, Gco_xy{0, 1}, Gco_xy{0, 6}, style);
    d->graphics[g]->line_density = t.density;
  }
  d->graphics[arc]->line_density = 1;
  (void)tiny;
  const int id = b.add(GCO_DIMENSION2, d, Slot_spec{0, 'd'});
  const int first = writer_state().entry_position;
  ASSERT_EQ(wr_dim_catia(*b.block(), id, 1.0), 0);
  const std::vector<Written> e = entries_from(first);
  // Two points, the arrow, the arc and the five lines of the densities.
  ASSERT_EQ(e.size(), 9u);
  EXPECT_EQ(e[2].type, 100);
  EXPECT_EQ(e[3].type, 82);
  const std::vector<double> a = values(e[3].data, 5);
  EXPECT_NEAR(a[3], 350 * 3.141592654 / 180, 1e-12);
  EXPECT_NEAR(a[4], 370 * 3.141592654 / 180, 1e-12);
  for (std::size_t i = 0; i < std::size(densities); ++i) {
    EXPECT_EQ(e[4 + i].type, 81);
    EXPECT_EQ(e[4 + i].thickness, densities[i].thickness) << densities[i].density;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Dimension_elements_test, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "mvs" : "aix"; });

}  // namespace
