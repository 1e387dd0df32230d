#pragma once
// Where each piece of a CATIA V4 dimension's text stands: the pieces of the
// joined text block placed against the reference line by their placement
// codes, each with its characters, font, size, centre and angle.
#include <string>

struct Dim_piece_text {
  int code = 0;   // placement code as stored
  int count = 0;  // characters
  std::string chars;
  std::string font;
  int writing_mode = 1;  // linear
  double position[2] = {};
  double second[2] = {};  // circular writing only: unused
  double width = 0, height = 0, slant = 0, spacing = 0.2;
  double angle = 0;  // degrees, [0, 360)
  int flags[5] = {1, 1, 1, 1, 1};
  double thickness = 0;
  int colour = 0;
  int texture = 0;
  int dual_line = 0;
};
// Piece i (from 1) of the element's text.  0 or a negative code.
int get_annotation_text(int element, int i, Dim_piece_text& text);

// The pieces of placement codes 501 to 505 (each drawn with a fraction bar).
int count_placed_texts(int element, int& count);
