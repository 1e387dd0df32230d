// The views a model element is hidden or clipped in while drafts are
// written: the hidden-view list of points and the curve view list of
// strings and conics (erased views, depth clipping, invisible segments and
// line types of the display rows), and what the model read makes of them.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "catia4/write/drafting/draft_pass.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/drafting/view_ranges.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/drawing_view.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"

namespace {

// Checks how views hide, clip or restyle model elements when drafts are written. The helpers put
// two views and their sheet into a block, and the first test calls the list builder directly on
// one entity at a time, then decodes the byte lists it leaves in the shared writer state. The
// second test writes a block to a file, reads it back and looks for the same effects in the
// attributes. Views go by three numbers here: the slot in the block, the GCO number and the CATIA
// number, and each helper expects a particular one.
class View_ranges_test : public Catia4_write_test {};

// Returns the slot of the view, which is what the view masks take; display rows take its number
// instead. The matrix is the identity, so the depth held against zmin and zmax is simply the model
// z.
int add_plain_view(Test_block& b, int number, int he_id, double zmin = -1e6, double zmax = 1e6) {
  const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  uint16_t all[16];
  for (uint16_t& w : all) w = 0xFFFF;
  // The 70 is the he_id that add_sheet gives its drawing, so the two must change together.
  VIEW* view = create_view(1600, ("V" + std::to_string(number)).c_str(), number, 70, 0.0, 0.0, 100.0, 100.0, zmin,
                           zmax, 1.0, 1.0, 0.0, 0.0, m, 256, all, 256, all);
  Slot_spec spec;
  spec.he_id = he_id;
  return b.add(GCO_VIEW, view, spec);
}

// Takes the he_ids of the views, not their slots or numbers. The drawing gets number 5, which the
// view table of the first test repeats.
void add_sheet(Test_block& b, const std::vector<int>& views) {
  uint16_t all[16];
  for (uint16_t& w : all) w = 0xFFFF;
  DRAWING* d = create_drawing(1000, "SHEET", 5, 1.0, 0.0, 0.0, 100.0, 100.0, 1.0, static_cast<int>(views.size()),
                              views.data(), 256, all, 256, all, 0, 0);
  Slot_spec spec;
  spec.he_id = 70;
  b.add(GCO_DRAWING, d, spec);
}

// One decoded record of the curve view list. A record with flag 1 and start and end both 0 stands
// for the whole curve.
struct Range {
  int view;
  int flag;
  int mode;
  double start, end;
  int nibble;
};
// Splits the writer's curve list into records of 32 bytes: view at byte 0, flag at 2, mode at 4,
// line type at 15, and the two parameters at 16 and 24. The integers are big-endian, while the
// parameters are copied as doubles in the byte order of the host.
std::vector<Range> curve_ranges() {
  std::vector<Range> out;
  const std::vector<unsigned char>& l = writer_state().curve_visibility_ranges;
  for (std::size_t at = 0; at + 32 <= l.size(); at += 32) {
    Range r{static_cast<int>(get_be16(l.data() + at)), l[at + 2], static_cast<int>(get_be32(l.data() + at + 4)), 0, 0,
            l[at + 15]};
    std::memcpy(&r.start, l.data() + at + 16, 8);
    std::memcpy(&r.end, l.data() + at + 24, 8);
    out.push_back(r);
  }
  return out;
}

// The view lists built for an entity of a block with two views (CATIA
// numbers 10 and 11, GCO numbers 3 and 4).
struct List_case {
  const char* name;
  std::function<int(Test_block&)> build;  // the entity's slot
  double zmin = -1e6, zmax = 1e6;         // of the second view
  std::vector<Range> want;
  std::vector<int> hidden_views = {};     // the hidden-view list
};

TEST_F(View_ranges_test, EachEntityCarriesTheViewsItIsHiddenClippedOrRetypedIn) {
  std::vector<List_case> cases;
  cases.push_back({"a point erased in both views",
                   [](Test_block& b) {
                     const int p = c4w::add_point(b, {1, 2, 3});
                     // Slots 1 and 2 are the two views, because the loop below adds them right
                     // after the design and before the entity. Adding anything ahead of them would
                     // make these masks miss.
                     b.add_view_mask(1, 64, {p});
                     b.add_view_mask(2, 64, {p});
                     return p;
                   },
                   -1e6, 1e6, {}, {10, 11}});
  cases.push_back({"a text erased in both views carries no list",
                   [](Test_block& b) {
                     const int t = c4w::add_text(b, {"AB"}, {0, 0, 0}, 2, 3);
                     b.add_view_mask(1, 64, {t});
                     b.add_view_mask(2, 64, {t});
                     return t;
                   },
                   -1e6, 1e6, {}, {}});
  cases.push_back({"a point of a drawing carries no list",
                   [](Test_block& b) {
                     const int p = c4w::add_point(b, {1, 2, 3});
                     // The mask still erases the point in the first view, so the realm alone makes
                     // the difference from the first case.
                     b[p].header->realm = 'd';
                     b.add_view_mask(1, 64, {p});
                     return p;
                   },
                   -1e6, 1e6, {}, {}});
  cases.push_back({"a line in views that never clip",
                   [](Test_block& b) { return c4w::add_line(b, {0, 0, -5}, {10, 0, 5}); },
                   -1e7, 1e7, {}});
  cases.push_back({"a line wholly beyond the far limit",
                   [](Test_block& b) { return c4w::add_line(b, {0, 0, 50}, {10, 0, 60}); },
                   -10, 10, {{11, 1, 8, 0, 0, 0}}});
  // Depth runs from -20 to 20, sampled in steps of 0.05. At 0.25 it is exactly -10, which is
  // inside again, so the first range ends there. At 0.75 it is exactly 10 and still inside; the
  // first sample beyond is 0.8 with depth 12, where the second range starts.
  cases.push_back({"a line through both limits",
                   [](Test_block& b) { return c4w::add_line(b, {0, 0, -20}, {10, 0, 20}); },
                   -10, 10, {{11, 1, 8, 0, 0.25, 0}, {11, 1, 8, 0.8, 1, 0}}});
  cases.push_back({"a straight pcurve through both limits",
                   [](Test_block& b) { return c4w::add_pcurve(b, 'n', 1, {{0, 0, -20, 1}, {10, 0, 20, 1}}, {0, 1}); },
                   -10, 10, {{11, 1, 8, 0, 0.25, 0}, {11, 1, 8, 0.8, 1, 0}}});
  // Depth 10 sin t rises through the far limit 5 at t = pi / 6: the
  // first of the 20 samples beyond it is t = 7 pi / 40.
  cases.push_back({"an arc rising through the far limit",
                   [](Test_block& b) {
                     return c4w::add_conic(b, 'a', {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0, 10, 10, 0, M_PI / 2);
                   },
                   -10, 5, {{11, 1, 8, 7 * M_PI / 40, M_PI / 2, 0}}});
  // Depth 10 sin t passes 5 at pi / 6 and comes back below it at 5 pi / 6, so only the middle is
  // beyond the limit. No range is expected, unlike for the quarter turn above.
  cases.push_back({"an arc of a half turn partly clipped is not clipped",
                   [](Test_block& b) {
                     return c4w::add_conic(b, 'a', {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0, 10, 10, 0, M_PI);
                   },
                   -10, 5, {}});
  // Depth starts at -20, peaks at 10 for t = 0.5 and returns to -20, so both ends lie beyond the
  // near limit and the middle does not.
  cases.push_back({"a pcurve whose depth turns back is not clipped",
                   [](Test_block& b) {
                     return c4w::add_pcurve(b, 'n', 2, {{0, 0, -20, 1}, {5, 0, 40, 1}, {10, 0, -20, 1}}, {0, 0, 1, 1});
                   },
                   -10, 10, {}});
  cases.push_back({"an ellipse partly clipped is not clipped",
                   [](Test_block& b) {
                     return c4w::add_conic(b, 'e', {0, 0, 0}, {1, 0, 0}, {0, 0.6, 0.8}, 0, 20, 10, 0, 6);
                   },
                   -1, 1, {}});
  // Once a view has invisible segments, its records cover the whole curve from 0 to 1: the visible
  // gaps are listed too, with flag 0 and mode 0. Two segments thus give five records.
  cases.push_back({"two invisible segments in one view",
                   [](Test_block& b) {
                     const int l = c4w::add_line(b, {0, 0, 0}, {10, 0, 0});
                     c4w::add_display_row(b, l, 4, 0.1, 0.2, 0);
                     c4w::add_display_row(b, l, 4, 0.5, 0.7, 0);
                     return l;
                   },
                   -1e6, 1e6,
                   {{11, 0, 0, 0, 0.1, 0}, {11, 1, 8, 0.1, 0.2, 0}, {11, 0, 0, 0.2, 0.5, 0}, {11, 1, 8, 0.5, 0.7, 0},
                    {11, 0, 0, 0.7, 1, 0}}});
  // The row names GCO view 3, hence CATIA view 10. The line type sits in the high four bits of its
  // byte, one less than the mapped font.
  cases.push_back({"a line type alone",
                   [](Test_block& b) {
                     const int l = c4w::add_line(b, {0, 0, 0}, {10, 0, 0});
                     c4w::add_display_row(b, l, 3, 0, 1, 2);
                     return l;
                   },
                   -1e6, 1e6, {{10, 1, 1, 0, 0, (map_line_font(2) - 1) << 4}}});
  for (const List_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lists live in the global writer state, so each case starts from a reset one; the drafts
    // flag is set after the reset.
    reset_writer_state();
    writer_state().drafts = 1;
    run_settings.catia4_writer.draw_lines = 1;
    Test_block b(16);
    c4w::add_design(b);
    add_plain_view(b, 3, 30);
    add_plain_view(b, 4, 31, c.zmin, c.zmax);
    add_sheet(b, {30, 31});
    const int id = c.build(b);
    // Each row holds a GCO number second and its CATIA number third: sheet 5 is 9, views 3 and 4
    // are 10 and 11. They must match the numbers given to the helpers above.
    const std::vector<Drawing_view_table> drawings = {{{3, 5, 9, 0}, {1, 3, 10, 0}, {2, 4, 11, 0}}};
    prepare_view_lists(*b.block(), id, drawings);
    const std::vector<Range> got = curve_ranges();
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(got[k].view, c.want[k].view);
      EXPECT_EQ(got[k].flag, c.want[k].flag);
      EXPECT_EQ(got[k].mode, c.want[k].mode);
      EXPECT_NEAR(got[k].start, c.want[k].start, 1e-9);
      EXPECT_NEAR(got[k].end, c.want[k].end, 1e-9);
      EXPECT_EQ(got[k].nibble, c.want[k].nibble);
    }
    const std::vector<unsigned char>& hidden = writer_state().view_visibility_list;
    // Hidden-view records take 16 bytes each, with the view, flag and mode at the same offsets as
    // in the curve list.
    ASSERT_EQ(hidden.size(), 16 * c.hidden_views.size());
    for (std::size_t k = 0; k < c.hidden_views.size(); ++k) {
      EXPECT_EQ(static_cast<int>(get_be16(hidden.data() + 16 * k)), c.hidden_views[k]);
      EXPECT_EQ(hidden[16 * k + 2], 1);
      EXPECT_EQ(get_be32(hidden.data() + 16 * k + 4), 8u);
    }
    run_settings.catia4_writer.draw_lines = 0;
  }
}

// Erases the point in the front view only and hides part of the arc in the side view only, so an
// effect landing in the wrong view shows up.
TEST_F(View_ranges_test, ErasedAndPartlyHiddenEntitiesReadBackSo) {
  Test_block b(16);
  c4w::add_design(b);
  const int front = add_plain_view(b, 3, 30);
  const int side = add_plain_view(b, 4, 31);
  add_sheet(b, {30, 31});
  const int point = c4w::add_point(b, {1, 2, 3});
  const int arc = c4w::add_conic(b, 'a', {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 5, 5, 0, 3);
  b.add_view_mask(front, 64, {point});
  b.add_view_mask(side, 64, {});
  c4w::add_display_row(b, arc, 4, 0.25, 0.5, 0);
  c4rt::Options options;
  options.drafts = true;
  GCO_block_struct read{nullptr, 0, 0, 1};
  ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("ranges.model"), options, read), 0);
  // Finds a read entity by the element number that writing left in tg_id of the source slot, as
  // slots may differ between the two blocks. Gives -1 when there is none, which the checks below
  // stop on before indexing.
  auto slot_of = [&](int element, int type) {
    for (int i = 0; i < read.num_ents; ++i)
      if (read.gco_data[i].he_id == element && read.gco_data[i].header &&
          read.gco_data[i].header->entity_type == type)
        return i;
    return -1;
  };
  // The hidden rows read back: (CATIA view, start, end) of font 0.
  auto hidden_rows = [&](int r) {
    std::vector<std::vector<double>> rows;
    const ATTRIBUTES* a = read.gco_data[r].attributes;
    for (int k = 0; a && k < a->count; ++k) {
      const ATTRIBUTE_ITEM& it = a->items[k];
      // Rows with view -1 or a font other than 0 are passed over. Each bound is the sum of an
      // integer and a double, so a fully hidden entity gives 0 and 1.
      if (it.code == 2 && it.values[0].i != -1 && it.values[5].i == 0)
        rows.push_back({static_cast<double>(it.values[0].i), it.values[1].i + it.values[2].d,
                        it.values[3].i + it.values[4].d});
    }
    return rows;
  };
  // Row 0 is the sheet, rows 1 and 2 the front and side views, with the CATIA number at index 2.
  const Drawing_view_table& t = session_drawing_views().at(0);
  ASSERT_EQ(t.size(), 3u);
  const int rp = slot_of(b[point].tg_id, GCO_POINT), rl = slot_of(b[arc].tg_id, GCO_CONIC);
  const int rf = slot_of(b[front].tg_id, GCO_VIEW), rs = slot_of(b[side].tg_id, GCO_VIEW);
  ASSERT_GE(rp, 0);
  ASSERT_GE(rl, 0);
  ASSERT_GE(rf, 0);
  ASSERT_GE(rs, 0);
  EXPECT_EQ(hidden_rows(rp), (std::vector<std::vector<double>>{{static_cast<double>(t[1][2]), 0, 1}}));
  // The erase mask is asked with the point's slot in the read block, not its slot in the written
  // one.
  EXPECT_TRUE(is_ent_erased_in_view(read.gco_data[rf].attributes, rp));
  EXPECT_FALSE(is_ent_erased_in_view(read.gco_data[rs].attributes, rp));
  const std::vector<std::vector<double>> rows = hidden_rows(rl);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], t[2][2]);
  EXPECT_NEAR(rows[0][1], 0.25, 1e-9);
  EXPECT_NEAR(rows[0][2], 0.5, 1e-9);
  free_gco_block(&read);
}

}  // namespace
