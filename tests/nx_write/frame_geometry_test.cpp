// The frame geometry of dimension texts: graphics counts, the frame box,
// the texts inside it, text line and frame line positions, separators.
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "nx/writer/drafting/look/frame_geometry_ug.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/dimension2_builder.h"

namespace {

using Frame_geometry = Nx_write_test;

// Holds one dimension for a test and frees it when the scope ends, also when a failed ASSERT
// returns early. Keep it uncopied: the implicit copy would share the pointer and both destructors
// would free it.
struct Dim {
  DIMENSION2* d = create_dimension2(0);
  ~Dim() { free_dimension2(&d); }
};

// Arcs share one fixed geometry around the origin, so a test varies only the kind.
int add_arc(DIMENSION2* d, int type) { return add_dim2_arc(d, type, {0, 0}, 1, 0, 1); }

TEST_F(Frame_geometry, GraphicsAreCountedByKindAndShape) {
  struct Case {
    const char* what;
    int type;
    bool arc;
    Gco_xy start, end;
    int leaders, frames, dim_lines, others;
  };
  // The kind alone does not decide the count. Leaders and dimension lines need a length, and 1e-7
  // still passes as zero, while a frame line counts even when both ends coincide. An arc of kind 2
  // is counted nowhere, yet an arc of kind 4 lands in the others.
  const Case cases[] = {
      {"a leader", 2, false, {0, 0}, {5, 5}, 1, 0, 0, 0},
      {"a zero-length leader", 2, false, {1, 1}, {1, 1 + 1e-7}, 0, 0, 0, 0},
      {"a leader as an arc", 2, true, {}, {}, 0, 0, 0, 0},
      {"a dimension line", 0, false, {0, 0}, {0, 3}, 0, 0, 1, 0},
      {"a zero-length dimension line", 0, false, {2, 2}, {2, 2}, 0, 0, 0, 0},
      {"a frame line", 4, false, {0, 0}, {0, 0}, 0, 1, 0, 0},
      {"a separator line", 6, false, {0, 0}, {1, 0}, 0, 1, 0, 0},
      {"a frame as an arc", 4, true, {}, {}, 0, 0, 0, 1},
      {"an extension line", 1, false, {0, 0}, {1, 0}, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Dim dim;
    if (c.arc) add_arc(dim.d, c.type);
    else add_dim2_line(dim.d, c.type, c.start, c.end);
    // Starting at -1 makes a counter that the call leaves unwritten fail even where 0 is expected.
    int l = -1, f = -1, d = -1, o = -1;
    EXPECT_EQ(count_dim2_graphics_ug(dim.d, &l, &f, &d, &o), 0);
    EXPECT_EQ(l, c.leaders) << c.what;
    EXPECT_EQ(f, c.frames) << c.what;
    EXPECT_EQ(d, c.dim_lines) << c.what;
    EXPECT_EQ(o, c.others) << c.what;
  }
  DIMENSION2* linear = build_dimension2_shape(Dim2_shape::linear);
  int l, f, d, o;
  count_dim2_graphics_ug(linear, &l, &f, &d, &o);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(o, 2) << "the two extension lines";
  free_dimension2(&linear);
}

TEST_F(Frame_geometry, TheFrameBoxSpansTheLinesOfTheKind) {
  struct Case {
    const char* what;
    std::vector<std::pair<Gco_xy, Gco_xy>> frame_lines;
    int result;
    double x0, y0, x1, y1;
  };
  // The expected corners show a search starting from minima of 100000 and maxima of 0. The box
  // from -10 to -2 therefore ends at 0, 0, and the line starting at 100005, 100010 still gives
  // 100000 as its lower corner.
  const std::vector<Case> cases = {
      {"no frame line", {}, 1, 0, 0, 0, 0},
      {"a box", {{{1, 2}, {11, 2}}, {{11, 2}, {11, 8}}, {{1, 8}, {1, 2}}}, 0, 1, 2, 11, 8},
      {"a box wholly at negative coordinates", {{{-10, -8}, {-2, -8}}, {{-2, -8}, {-2, -3}}}, 0, -10, -8, 0, 0},
      {"beyond the starting minima", {{{100005, 100010}, {100020, 100030}}}, 0, 100000, 100000, 100020, 100030},
  };
  for (const Case& c : cases) {
    Dim dim;
    add_dim2_line(dim.d, 0, {-50, -50}, {50, 50});  // another kind: not in the box
    // An arc of the requested kind is present in each case and must not count: with no frame line
    // the result stays 1, and the box starting at 1, 2 is not pulled towards the origin.
    add_arc(dim.d, 4);
    for (const auto& [a, b] : c.frame_lines) add_dim2_line(dim.d, 4, a, b);
    double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    EXPECT_EQ(dim2_graphics_extent(dim.d, &x0, &y0, &x1, &y1, 4, 0), c.result) << c.what;
    EXPECT_DOUBLE_EQ(x0, c.x0) << c.what;
    EXPECT_DOUBLE_EQ(y0, c.y0) << c.what;
    EXPECT_DOUBLE_EQ(x1, c.x1) << c.what;
    EXPECT_DOUBLE_EQ(y1, c.y1) << c.what;
  }
}

TEST_F(Frame_geometry, AFrameCopyOwnsItsGraphics) {
  EXPECT_EQ(preprocess_dim_frames(nullptr), nullptr);
  Gco_dim2_frame* frame = dim2_frame_of(20, 3.0);
  frame->graphics = static_cast<int*>(gco_calloc(2, sizeof(int)));
  frame->graphics[0] = 4;
  frame->graphics[1] = 7;
  frame->ngraphics = 2;
  Gco_dim2_frame* copy = preprocess_dim_frames(frame);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->type, 20);
  EXPECT_EQ(copy->ngraphics, 2);
  ASSERT_NE(copy->graphics, frame->graphics);
  EXPECT_EQ(copy->graphics[1], 7);
  // The first allocation succeeds and the second fails. The copy then comes back without its list,
  // and its count must be 0 to match the null pointer.
  gco_alloc_fail_after(1);  // the record, not its list
  Gco_dim2_frame* bare = preprocess_dim_frames(frame);
  // Switched off before the ASSERT, which could otherwise return with the faults still active for
  // later tests.
  gco_alloc_faults_off();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->ngraphics, 0);
  EXPECT_EQ(bare->graphics, nullptr);
  // Now the record itself cannot be allocated, so there is no copy at all.
  gco_alloc_fail_after(0);
  EXPECT_EQ(preprocess_dim_frames(frame), nullptr);
  gco_alloc_faults_off();
  // Each frame is freed on its own, which works only because no two of them share a graphics list.
  free_dimension2_frame(&frame);
  free_dimension2_frame(&copy);
  free_dimension2_frame(&bare);
}

TEST_F(Frame_geometry, TextsInsideTheBoxKeepOrGetAFrame) {
  Dim dim;
  // Text 0 inside (one sub-text on the boundary), text 1 just outside with
  // a frame, text 2 on the boundary with a frame of its own.
  Gco_char_block2* t0 = dim2_text_of(1, {dim2_stxt_of("A", 1), dim2_stxt_of("B", 1)}, {0, 0, 0});
  t0->stxt[0]->origin = {5, 5};
  t0->stxt[1]->origin = {10, 2};  // on the corner
  Gco_char_block2* t1 = dim2_text_of(5, {dim2_stxt_of("C", 1)}, {0, 0, 0});
  // Only 0.0001 beyond the right edge at 10, which already counts as outside.
  t1->stxt[0]->origin = {10.0001, 5};
  t1->frame = dim2_frame_of(20, 1.0);
  t1->frame->graphics = static_cast<int*>(gco_calloc(1, sizeof(int)));
  t1->frame->ngraphics = 1;
  Gco_char_block2* t2 = dim2_text_of(1, {dim2_stxt_of("D", 1)}, {0, 0, 0});
  t2->stxt[0]->origin = {10, 8};  // its only sub-text on the far corner
  t2->frame = dim2_frame_of(20, 1.0);
  t2->frame->graphics = static_cast<int*>(gco_calloc(1, sizeof(int)));
  // The 9 tells this frame from a copy of the template, whose single entry is 0.
  t2->frame->graphics[0] = 9;
  t2->frame->ngraphics = 1;
  add_dim2_text(dim.d, t0);
  add_dim2_text(dim.d, t1);
  add_dim2_text(dim.d, t2);
  Gco_dim2_frame* templ = dim2_frame_of(21, 2.0);
  templ->graphics = static_cast<int*>(gco_calloc(1, sizeof(int)));
  templ->ngraphics = 1;
  // The -1 stands for no text and must be passed over without ending the walk, as texts 1 and 2
  // follow it.
  const int list[] = {0, -1, 1, 2};
  // The count of framed texts is adjusted, not reset: 1 at the start, plus 1 for text 0, minus 1
  // for text 1, unchanged for text 2, gives 1.
  int framed = 1, any = 0, ft = -1, lt = -1, fs = -1, ls = -1;
  EXPECT_EQ(mark_text_items_in_frame(dim.d, templ, list, 4, 2, 2, 10, 8, &framed, &any, &ft, &lt, &fs, &ls, "all"),
            0);
  EXPECT_EQ(any, 1);
  EXPECT_EQ(ft, 0);
  EXPECT_EQ(fs, 0);
  EXPECT_EQ(lt, 2);
  // The last sub-text belongs to the last text inside, text 2, so it is 0 although text 0 had its
  // sub-text 1 inside as well.
  EXPECT_EQ(ls, 0);
  ASSERT_NE(dim.d->text[0]->frame, nullptr);
  EXPECT_EQ(dim.d->text[0]->frame->type, 21) << "a copy of the template";
  EXPECT_EQ(dim.d->text[1]->frame, nullptr) << "outside: its frame is freed";
  ASSERT_NE(dim.d->text[2]->frame, nullptr) << "on the boundary is within";
  EXPECT_EQ(dim.d->text[2]->frame->graphics[0], 9) << "a frame with graphics is kept";
  EXPECT_EQ(framed, 1) << "one added, one freed";
  // Without a template nothing is added.
  free_dimension2_frame(&dim.d->text[0]->frame);
  int none = 0;
  mark_text_items_in_frame(dim.d, nullptr, list, 4, 2, 2, 10, 8, &none, &any, &ft, &lt, &fs, &ls, "all");
  EXPECT_EQ(dim.d->text[0]->frame, nullptr);
  EXPECT_EQ(none, 0);
  // The template stays with the caller, since texts receive copies of it.
  free_dimension2_frame(&templ);
}

TEST_F(Frame_geometry, TextLinePositionsAreDistinctAndSelected) {
  Dim dim;
  auto text = [&](int type, std::vector<Gco_xy> at) {
    std::vector<Gco_dim2_stxt*> s;
    for (std::size_t k = 0; k < at.size(); ++k) s.push_back(dim2_stxt_of("X", 1));
    Gco_char_block2* t = dim2_text_of(type, s, {0, 0, 0});
    for (std::size_t k = 0; k < at.size(); ++k) t->stxt[k]->origin = at[k];
    add_dim2_text(dim.d, t);
  };
  // The heights 5 and 5.0005 merge into the first one met, while the x values 1, 2 and 3 stay
  // apart.
  text(1, {{1, 5}, {2, 5.0005}, {3, 2}});
  text(4, {{7, 9}});
  text(9, {{8, 1}});
  text(5, {{0, 4}});
  text(10, {{0, 4}});
  text(0, {{0, 7}});
  struct Case {
    const char* selector;
    char axis;
    std::vector<double> positions;
  };
  // Positions keep the order in which the texts were added, so 5 comes before 2. Types 4 and 9
  // answer to "before", types 5 and 10 to "after", where their equal heights give one entry. The
  // text of type 0 at height 7 appears under none of these selectors.
  const Case cases[] = {{"value", 'y', {5, 2}}, {"value", 'x', {1, 2, 3}}, {"before", 'y', {9, 1}},
                        {"after", 'y', {4}},    {"other", 'y', {}}};
  for (const Case& c : cases) {
    std::vector<double> got;
    int n = -1;
    EXPECT_EQ(collect_text_line_positions(dim.d, c.axis, &n, got, c.selector), 0);
    EXPECT_EQ(got, c.positions) << c.selector << " " << c.axis;
    EXPECT_EQ(n, static_cast<int>(c.positions.size())) << c.selector;
  }
}

TEST_F(Frame_geometry, FrameLinesGiveRowsAndSeparators) {
  Dim dim;
  add_dim2_line(dim.d, 4, {0, 10}, {30, 10});         // top
  add_dim2_line(dim.d, 4, {0, 0}, {30, 0});           // bottom
  add_dim2_line(dim.d, 4, {0, 5.0005}, {30, 5});      // a row 0.0005 from 5: one position
  add_dim2_line(dim.d, 4, {10, 10}, {10.00005, 0});   // a separator drawn downwards
  add_dim2_line(dim.d, 4, {20, 0}, {20, 5});          // a short separator
  // If this line were taken in, it would add a row at -5 and widen the range from 0..30 to -5..40.
  add_dim2_line(dim.d, 0, {-5, -5}, {40, -5});        // not a frame line
  add_arc(dim.d, 4);
  std::vector<double> lines;
  Frame_separators seps;
  int nlines = 0, nseps = 0;
  // The minima start high and the maxima at 0, so the lines found here can replace them.
  double lo = 100000, hi = 0, min_len = 100000, max_len = 0;
  EXPECT_EQ(collect_frame_lines(dim.d, 'y', lines, &nlines, seps, &nseps, &lo, &hi, &min_len, &max_len), 0);
  ASSERT_EQ(nlines, 3);
  // Rows come out ascending although they were added as 10, 0, 5.
  EXPECT_DOUBLE_EQ(lines[0], 0);
  EXPECT_NEAR(lines[1], 5, 0.001);
  EXPECT_DOUBLE_EQ(lines[2], 10);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 30);
  ASSERT_EQ(nseps, 2);
  // Separators are recorded by their index in the dimension's graphics, here the fourth and fifth
  // lines added.
  EXPECT_EQ(seps.graphics, (std::vector<int>{3, 4}));
  EXPECT_DOUBLE_EQ(seps.lengths[0], 10) << "a downward separator has a positive length";
  EXPECT_DOUBLE_EQ(seps.lengths[1], 5);
  EXPECT_DOUBLE_EQ(seps.positions[0], 10);
  EXPECT_EQ(min_len, 5);
  EXPECT_EQ(max_len, 10);
  // The call edits the dimension itself: the line added from (10, 10) to (10.00005, 0) now runs
  // from (10, 0) to (10.00005, 10).
  const Gco_line2d& reversed = dim.d->graphics[3]->dim_graphics.dim_line;
  EXPECT_EQ(reversed.start.y, 0) << "put in order in the dimension";
  EXPECT_EQ(reversed.end.y, 10);
  EXPECT_EQ(reversed.start.x, 10) << "only the across-line coordinates change places";
  EXPECT_EQ(reversed.end.x, 10.00005);
  EXPECT_EQ(dim.d->graphics[2]->dim_graphics.dim_line.start.y, 5) << "reordered too";
}

TEST_F(Frame_geometry, VerticalTextUsesTheXAxis) {
  Dim dim;
  add_dim2_line(dim.d, 4, {8, 0}, {8, 20});
  add_dim2_line(dim.d, 4, {2, 0}, {2, 20});
  // Drawn from the higher x to the lower, so only the x values are exchanged. The start keeps y
  // 12, which becomes the separator's position, and the length is 8 - 2 = 6.
  add_dim2_line(dim.d, 4, {8, 12}, {2, 12.00001});  // a separator across the rows
  std::vector<double> lines;
  Frame_separators seps;
  int nlines = 0, nseps = 0;
  double lo = 100000, hi = 0, min_len = 100000, max_len = 0;
  collect_frame_lines(dim.d, 'x', lines, &nlines, seps, &nseps, &lo, &hi, &min_len, &max_len);
  EXPECT_EQ(lines, (std::vector<double>{2, 8}));
  ASSERT_EQ(nseps, 1);
  EXPECT_DOUBLE_EQ(seps.lengths[0], 6);
  EXPECT_DOUBLE_EQ(seps.positions[0], 12) << "the start's along-line coordinate";
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 20);
}

}  // namespace
