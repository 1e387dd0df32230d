#pragma once
// Boxes around the placed text pieces of a CATIA V4 dimension: the mask
// that hides the lines under the text, the box of a selection of pieces,
// and the frames drawn around it.  0 or a negative code; the frame
// requests report failures as error 1994.
#include <vector>

#include "catia4/decode/drafting/records/extension_lines.h"

// Corners c0 upper near, c1 lower near, c2 lower far, c3 upper far (the
// mask lists c0, c3, c2, c1).
struct Text_box {
  double corner[4][2] = {};
  double centre[2] = {};
  double direction[2] = {1, 0};
};

int build_text_mask(int element, Text_box& mask);
// Pieces chosen by the kind selector bs and the line selector cs.
int build_text_group_box(int element, int bs, int cs, Text_box& box);
// Moves every corner by `margin` along a diagonal of (d, n); mode 1 widens
// a group box, mode 2 a mask.
int grow_box(double margin, const double direction[2], int mode, double corner[4][2]);

struct Frame_header {
  int kind = 0;
  double thickness = 0;
  int contour_colour = 0, interior_colour = 0;
  int texture = 1;
  int segments = 0;
  int text_number = -1;
};
int get_frame_header(int element, Frame_header& header, int& error);
// Segment j (from 1) of frame fn (from 1).
int get_frame_segment(int element, int fn, int j, Line_points& segment, int& error);

// The placed pieces of a dimension's text, and the box grown from those
// taken: the far corner (end of the text, normal side), the near corner,
// the length along the text and the height across it.
struct Placed_piece {
  int code = 0;
  double centre[2] = {};
  double width = 0, height = 0;
  bool dual = false;
  double thickness = 0;
  int colour = 0;
};
// `params` the value text parameters' code; `gap` their gap after the
// texts before and after the value.
int place_dim_pieces(int element, std::vector<Placed_piece>& pieces, double direction[2], double& gap, int& params);
struct Piece_box {
  double far[2] = {}, near[2] = {};
  double length = 0, height = 0;
  bool started = false;
};
// `group` lets a second value (101, 201) start the box.
Piece_box grow_piece_box(const std::vector<Placed_piece>& pieces, const std::vector<bool>& take,
                         const double direction[2], double gap, bool group);
