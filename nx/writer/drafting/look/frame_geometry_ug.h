#pragma once
// The frame geometry of dimension texts: the frames of GD&T, framed basic
// values and framed notes arrive as plain line graphics of a DIMENSION2.
// These operations count a dimension's graphics, measure the box its
// frame lines span, tell which texts lie in it, list the distinct
// positions of text lines and frame lines and find the separators between
// frame cells, before the texts are rewritten with frame codes.
//
// Axis: 'y' for horizontal text (the first text's base angle 0), 'x' for
// vertical text (1.570796); the axis coordinate runs across the text
// lines, the other along them.  Two line positions within 0.001 count as
// one.

#include <vector>

#include "gco/records/dimension2.h"

constexpr double FRAME_LINE_SAME = 0.001;  // line positions within it are one
constexpr double FRAME_SEPARATOR_TOL = 1e-4;

// Leaders and dimension lines (straight, not shorter than 1e-6 in x or y),
// frame lines (frame and separator items drawn as lines) and the others: 0.
int count_dim2_graphics_ug(const DIMENSION2* dim, int* leaders, int* frames, int* dim_lines, int* others);

// The box of the lines of the graphics type and sub type: 0, or 1 with
// all four 0 when there is none.  The minima start at 100000, the maxima
// at 0.
int dim2_graphics_extent(const DIMENSION2* dim, double* x_min, double* y_min, double* x_max, double* y_max,
                         int graphics_type, int sub_type);

// A copy of the frame with its own graphics list; null for a null frame or
// when the copy cannot be made (reported).  Without room for the list the
// copy has no graphics.
Gco_dim2_frame* preprocess_dim_frames(const Gco_dim2_frame* frame);

// Marks which of the listed texts lie in the box (bounds included): see
// the source for what changes.  Negative list entries are skipped.
int mark_text_items_in_frame(DIMENSION2* dim, const Gco_dim2_frame* templ, const int* texts, int count,
                             double x_min, double y_min, double x_max, double y_max, int* framed_count,
                             int* any_within, int* first_text, int* last_text, int* first_stxt, int* last_stxt,
                             const char* label);

// The distinct across-line positions of the sub-texts of the texts the
// selector names ("value", "before", "after"), in order of appearance.
int collect_text_line_positions(const DIMENSION2* dim, char axis, int* count, std::vector<double>& positions,
                                const char* selector);

// The frame lines: their distinct across-line positions (sorted), and the
// separators (graphics index, length, position along the line); the
// along-line and separator-length extremes are taken in.  Each frame line
// is put in order across the lines in the dimension itself.
struct Frame_separators {
  std::vector<double> positions;
  std::vector<int> graphics;
  std::vector<double> lengths;
};
int collect_frame_lines(DIMENSION2* dim, char axis, std::vector<double>& line_positions, int* line_count,
                        Frame_separators& separators, int* separator_count, double* along_min, double* along_max,
                        double* min_separator, double* max_separator);
