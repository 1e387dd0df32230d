// The layout of framed texts: frame codes and row origins from the
// markers of the frame restructuring, in growable and in fixed rows, the
// refusals, the blank rows of a jump, and the golden rows of the framed
// annotations of the builder.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "nx/writer/drafting/look/frame_restructure_ug.h"
#include "nx/writer/drafting/look/frame_text_layout_ug.h"
#include "runtime/core/progress.h"
#include "tests/nx_write/framed_text_fixture.h"
#include "tests/support/dimension2_builder.h"

namespace {

using Frame_text_layout = Framed_text_test;

enum class Member { growable, fixed };
constexpr Member both_members[] = {Member::growable, Member::fixed};
const char* member_name(Member m) {
  return m == Member::growable ? "process_frame_text2_ug" : "process_label_frame_text_ug";
}

struct Laid_out {
  int result = 0, last = -1;
  std::vector<std::string> rows;  // rows 0 to last
  std::vector<std::array<double, 3>> origins;
};

Laid_out lay_out(Member m, const DIMENSION2* dim, int kind, int lines, char axis = 'y') {
  Laid_out out;
  double origins[FRAME_TEXT_ORIGINS][3] = {};
  if (m == Member::growable) {
    char* rows[FRAME_TEXT_ORIGINS] = {};
    out.result = process_frame_text2_ug(dim, axis, kind, lines, rows, &out.last, origins);
    for (int i = 0; out.result == 0 && i <= out.last; ++i) out.rows.emplace_back(rows[i] ? rows[i] : "");
    for (char* r : rows) std::free(r);
  } else {
    static char rows[FRAME_TEXT_ORIGINS][UG_TEXT_ROW_SIZE];
    for (auto& r : rows) r[0] = '\0';
    out.result = process_label_frame_text_ug(dim, axis, kind, lines, rows, &out.last, origins);
    for (int i = 0; out.result == 0 && i <= out.last; ++i) out.rows.emplace_back(rows[i]);
  }
  for (int i = 0; out.result == 0 && i <= out.last; ++i)
    out.origins.push_back({origins[i][0], origins[i][1], origins[i][2]});
  return out;
}

// The label (or dimension) restructuring of the shape, then the layout.
Laid_out framed_rows(Member m, Framed_shape shape, bool label = true) {
  Owned_dim dim(build_framed_dimension2(shape));
  Owned_dim copy;
  int kind = 0, lines = 0;
  const int result = label ? fit_label_text_in_frames_ug(dim.d, &copy.d, &kind, &lines, dim.d->ngraphics)
                           : fit_dim_text_in_frames_ug(dim.d, &copy.d, &kind, &lines, dim.d->ngraphics);
  EXPECT_EQ(result, 0) << framed_shape_name(shape);
  if (!copy.d) return {};
  return lay_out(m, copy.d, kind, lines);
}

TEST_F(Frame_text_layout, FrameCodesAndTheFramedRowsOrigin) {
  struct Case {
    const char* what;
    Member member;
    Framed_shape shape;
    const char* row;
    double x, y;
    bool label = true;
  };
  const char* const three_rows = "<&70><+>FIRST<+><&80><+>SECOND<+><&80><+>THIRD<+><&90>";
  const Case cases[] = {
      {"three rows of one text, each a new frame row", Member::growable, Framed_shape::framed_lines, three_rows, 12,
       33.5, false},
      {"three rows of one text, each a new frame row", Member::fixed, Framed_shape::framed_lines, three_rows, 12, 33.5,
       false},
      {"three texts in three rows", Member::growable, Framed_shape::framed_note, three_rows, 12, 33.5},
      {"one row of three cells", Member::growable, Framed_shape::single_fcf, "<&70><+><&7><+>0.1<+>A<+><&90>", 10,
       21.5},
      {"one row of three cells", Member::fixed, Framed_shape::single_fcf, "<&70><+><&7><+>0.1<+>A<+><&90>", 10, 20},
      {"a composite frame of two rows", Member::growable, Framed_shape::composite_fcf,
       "<&60><+><&7><+>0.1<+>A<+><&80>0.05<+>A<+><&90>", 10, 27.5},
      {"a composite frame of two rows", Member::fixed, Framed_shape::composite_fcf,
       "<&60><+><&7><+>0.1<+>A<+><&80>0.05<+>A<+><&90>", 10, 20},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.what) + " in " + member_name(c.member);
    const Laid_out out = framed_rows(c.member, c.shape, c.label);
    ASSERT_EQ(out.result, 0) << what;
    ASSERT_EQ(out.last, 0) << what;
    EXPECT_EQ(out.rows[0], c.row) << what;
    EXPECT_DOUBLE_EQ(out.origins[0][0], c.x) << what;
    EXPECT_DOUBLE_EQ(out.origins[0][1], c.y) << what;
  }
}

TEST_F(Frame_text_layout, AJumpOfThreeLinesLeavesTwoBlankRowsBetween) {
  for (Member m : both_members) {
    Owned_dim dim(create_dimension2(0));
    add_dim2_text(dim.d, dim2_text_of(1, {dim2_placed_stxt({'T', 'O', 'P'}, {10, 40})}, {10, 40, 0}));
    // Three line pitches (1.5 x 3) lower.
    add_dim2_text(dim.d, dim2_text_of(1, {dim2_placed_stxt({'L', 'O', 'W'}, {16, 26.5})}, {16, 26.5, 0}));
    const Laid_out out = lay_out(m, dim.d, 1, 1);
    ASSERT_EQ(out.result, 0) << member_name(m);
    ASSERT_EQ(out.last, 3) << member_name(m);
    EXPECT_EQ(out.rows, (std::vector<std::string>{"TOP<C><F>", "", "", "LOW<C><F>"})) << member_name(m);
    // The running minimum of the absolute origins, and the rows between
    // evenly spaced from the row before the jump to the row after it.
    const std::vector<std::array<double, 3>> origins = {{10, 40, 0}, {10, 35.5, 0}, {10, 31, 0}, {10, 26.5, 0}};
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(out.origins[i][k], origins[i][k], 1e-12) << member_name(m) << " row " << i;
  }
}

TEST_F(Frame_text_layout, RefusalsEndTheLayoutAtOnce) {
  struct Case {
    const char* what;
    void (*spoil)(DIMENSION2*);
    const char* message;
  };
  const Case cases[] = {
      {"a relative first sub-text", [](DIMENSION2* d) { d->text[0]->stxt[0]->origin_in_use = 0; },
       "Error processing label, expecting absolute origins\n"},
      {"a first text without sub-texts",
       [](DIMENSION2* d) {
         free_dimension2_stxt(&d->text[0]->stxt[0]);
         d->text[0]->nstxt = 0;
       },
       "Error processing label, no text in text[0]\n"},
      {"a jump past the last row",
       [](DIMENSION2* d) {
         d->text[1]->stxt[0]->origin.y -= 4.5 * FRAME_TEXT_ROWS;
         free_dimension2_frame(&d->text[1]->stxt[0]->frame);
       },
       "Warning : GCO Dimension Text has too many Rows\n"},
  };
  for (Member m : both_members)
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + " in " + member_name(m);
      Owned_dim dim(build_framed_dimension2(Framed_shape::single_fcf));
      Owned_dim copy;
      int kind = 0, lines = 0;
      ASSERT_EQ(fit_label_text_in_frames_ug(dim.d, &copy.d, &kind, &lines, dim.d->ngraphics), 0);
      free_dimension2_frame(&copy.d->text[0]->stxt[0]->frame);  // no frame opens before the refusal
      c.spoil(copy.d);
      const std::size_t before = progress_text().size();
      const Laid_out out = lay_out(m, copy.d, kind, lines);
      EXPECT_EQ(out.result, -1) << what;
      EXPECT_NE(progress_text().find(c.message, before), std::string::npos) << what;
    }
  // A row over 132 characters fails the fixed rows only.
  Owned_dim dim(create_dimension2(0));
  add_dim2_text(dim.d, dim2_text_of(1, {dim2_placed_stxt(std::vector<int>(140, 'W'), {10, 40})}, {10, 40, 0}));
  EXPECT_EQ(lay_out(Member::fixed, dim.d, 1, 1).result, -1);
  const Laid_out grown = lay_out(Member::growable, dim.d, 1, 1);
  EXPECT_EQ(grown.result, 0);
  EXPECT_EQ(grown.rows[0], std::string(140, 'W') + "<C><F>");
  // Without texts: last row 0.
  Owned_dim empty(create_dimension2(0));
  for (Member m : both_members) {
    const Laid_out out = lay_out(m, empty.d, 1, 1);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.last, 0);
  }
}

TEST_F(Frame_text_layout, AnUnknownFrameKindOpensASingleFrame) {
  const std::size_t before = progress_text().size();
  const Laid_out out = [&] {
    Owned_dim dim(build_framed_dimension2(Framed_shape::single_fcf));
    Owned_dim copy;
    int kind = 0, lines = 0;
    fit_label_text_in_frames_ug(dim.d, &copy.d, &kind, &lines, dim.d->ngraphics);
    return lay_out(Member::growable, copy.d, 7, lines);
  }();
  ASSERT_EQ(out.result, 0);
  EXPECT_EQ(out.rows[0].rfind("<&70><+>", 0), 0u) << out.rows[0];
  EXPECT_NE(progress_text().find("Possible error - frame type 7 unrecognised, assuming single \n", before),
            std::string::npos);
}

// The rows and origins of every framed annotation of the builder, after
// the label restructuring, in both members.
TEST_F(Frame_text_layout, GoldenRowsOfTheFramedAnnotations) {
  std::string texts[2];
  progress_switches.debug = 1;
  for (int traced = 0; traced < 2; ++traced) {  // the debug trace changes nothing
    env.assign("VXL_DEBUG", traced ? "1" : nullptr);
    std::string& text = texts[traced];
    char line[400];
    for (Framed_shape shape : all_framed_shapes)
      for (Member m : both_members) {
        const Laid_out out = framed_rows(m, shape);
        std::snprintf(line, sizeof line, "%s %s: result %d, last row %d\n", framed_shape_name(shape), member_name(m),
                      out.result, out.last);
        text += line;
        for (std::size_t i = 0; i < out.rows.size(); ++i) {
          std::snprintf(line, sizeof line, "  row %d '%s' at (%.6g %.6g %.6g)\n", static_cast<int>(i),
                        out.rows[i].c_str(), out.origins[i][0], out.origins[i][1], out.origins[i][2]);
          text += line;
        }
      }
  }
  EXPECT_EQ(texts[1], texts[0]);
  EXPECT_NE(progress_text().find("<DEBUG> - processing chars at text[0],stxt[0], for line 0\n"), std::string::npos);
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/nx_write/frame_rows.txt", texts[0]);
}

}  // namespace
