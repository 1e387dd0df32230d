// Leaders fitted to the frame of their text.
#include "pmi/prep/dim2_frames.h"

#include <gtest/gtest.h>

#include "tests/pmi/pmi_test.h"

namespace {

const double box[8] = {0.0, 0.0, 30.0, 0.0, 30.0, 5.0, 0.0, 5.0};

// A leader from inside the box at (15, 2.5) out to (45, 2.5), its arrow at
// the start; with `frame_lines` the box is drawn as four frame lines.
DIMENSION2* framed_leader(bool frame_lines) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = 9;
  add_dim2_text(d, dim2_text_of(0, {dim2_stxt_of("X", 1)}, {1.0, 1.0, 0.0}));
  if (frame_lines)
    for (int k = 0; k < 4; ++k) {
      const int m = (k + 1) % 4;
      add_dim2_line(d, 4, {box[2 * k], box[2 * k + 1]}, {box[2 * m], box[2 * m + 1]});
    }
  const int leader = add_dim2_line(d, 2, {15.0, 2.5}, {45.0, 2.5});
  add_dim2_arrow(d, leader, {15.0, 2.5}, 0.0, 1);
  return d;
}

TEST_F(Pmi_test, LeaderEndMovedOntoTheFrame) {
  DIMENSION2* d = framed_leader(true);
  const int leader = d->ngraphics - 1;
  EXPECT_EQ(fit_leader_to_frame(d, leader, box, 15.0), 0);
  const Gco_line2d& l = d->graphics[leader]->dim_graphics.dim_line;
  EXPECT_NEAR(l.start.x, 30.0, 1e-6);
  EXPECT_NEAR(l.start.y, 2.5, 1e-9);
  EXPECT_EQ(l.end.x, 45.0);
  EXPECT_NE(progress_text().find("INFO : intersection pt of leader (4) and frame (1) is (30.000000 2.500000)\n"),
            std::string::npos)
      << progress_text();
  free_dimension2(&d);
}

TEST_F(Pmi_test, LeaderMovedByHalfTheFrameWithoutFrameLines) {
  DIMENSION2* d = framed_leader(false);
  EXPECT_EQ(fit_leader_to_frame(d, 0, box, 5.0), 1);
  const Gco_line2d& l = d->graphics[0]->dim_graphics.dim_line;
  EXPECT_NEAR(l.start.x, 10.0, 1e-12);
  EXPECT_NEAR(l.start.y, 2.5, 1e-12);
  EXPECT_NE(progress_text().find("INFO : unsupported frame subtype (-1)\n"), std::string::npos);
  EXPECT_NE(progress_text().find("INFO : leader (0) overlapping frame - adjusted (end=1, ang=0.000000)\n"),
            std::string::npos);
  // Outside the rectangle nothing moves; without a half length neither.
  EXPECT_EQ(fit_leader_to_frame(d, 0, box, 0.0), 0);
  d->graphics[0]->dim_graphics.dim_line.start = {-5.0, 2.5};
  EXPECT_EQ(fit_leader_to_frame(d, 0, box, 5.0), 0);
  EXPECT_EQ(d->graphics[0]->dim_graphics.dim_line.start.x, -5.0);
  free_dimension2(&d);
}

}  // namespace
