#pragma once
// The value and tolerance texts of a CATIA V4 dimension as the drawing
// shows them: numbers in decimal or fraction form, angles in degrees,
// minutes and seconds, and the pieces (runs of characters placed as one
// unit) with their widths.
#include <string>
#include <vector>

// Drafting font codes of the marks.
constexpr unsigned char DEGREE_MARK = 239;
constexpr unsigned char MINUTE_MARK = 39;
constexpr unsigned char SECOND_MARK = 34;
constexpr unsigned char CHAMFER_SEPARATOR = 164;

// A text and its piece lengths (characters; a leading sign is not counted).
// Piece kinds: 'n' a number (or its whole part), 'p' and 'q' the
// numerator and denominator of a fraction, 'm' a mark or separator.
struct Piece_text {
  std::string text;
  std::vector<int> pieces;
  std::vector<char> kinds;
};

// Decimal form (precision type 1: precision the step, 0.01 for two
// decimals) or fraction form (precision the denominator).  Decimal mark 2
// writes a comma.  0; -3 for a value or precision that cannot be written.
int format_number_text(double value, int format, int precision_type, double precision, int mark, Piece_text& out);
// An angle in radians in its display format (6 degrees, minutes and
// seconds; 8 decimal degrees and the mark; 9 radians; others degrees and
// decimal minutes).
int format_angle_text(double angle, int format, int precision_type, double precision, int mark, Piece_text& out);
void reduce_fraction(long& numerator, long& denominator);

// Width of a piece of n characters of height h.
double piece_width(int n, double h);

struct Text_piece {
  int length = 0;
  double width = 0;
  char kind = 'n';
};
struct Value_texts {
  int count = 0;
  int precision_type[4] = {};
  int piece_count[4] = {};
  double height[4] = {};
  std::vector<Text_piece> pieces;
  std::string text;
  int tolerance_count = 0;
  int tolerance_piece_count[4] = {};
  double tolerance_height[4] = {};
  std::vector<Text_piece> tolerance_pieces;
  std::string tolerance_text;
  int text_code = 0;
  // Where each value's and each tolerance's characters start (and, at
  // [count], end) in their texts: signs lie inside, though no piece counts them.
  size_t value_offset[5] = {};
  size_t tolerance_offset[5] = {};
};
int build_value_texts(int element, Value_texts& v);

// Width and height of the box of a dimension's value text: the value and
// tolerance pieces with the side texts on their lines.
int measure_value_text(int element, double& width, double& height);

// All texts of a dimension joined into one string, each piece with its
// placement code: 1 value, 2 upper and 3 lower tolerance (plus 400 for a
// numerator and 500 for a denominator), 7 to 11, 15 and 16 side texts, 101
// and 117 the second value of a chamfer and its separator (201 and 217 on
// the dual line).
struct Joined_piece {
  int length = 0;
  int code = 0;
  int text_code = 0;
  double height = 0, width = 0;
};
struct Dim_text_block {
  std::vector<Joined_piece> pieces;
  std::string text;
  int dual_start = 9999;
  double line_width[2] = {};
  double above = 0, below = 0;
};
int build_dim_text_block(int element, Dim_text_block& block);

// The side texts of sub-record 165 by role (3, 4, 6, 2, 5, 14, 15, 17, 13,
// 16, 10, 11): count 0 when absent.
struct Side_text {
  int role = 0;
  int chars = 0;
  int graphism = 0;
  double width = 0, height = 0;
  std::string text;
};
int get_annotation_texts(int element, Side_text texts[12]);

// The graphism's 8-character name and the names of six display formats
// (an empty name for -1 or a number outside 1 to 14).
int get_display_format_names(int graphism, const int formats[6], std::string& graphism_name, std::string names[6]);
// The gap factor of chamfer texts: always 1.75.
int get_chamfer_text_gap(int element, double& gap);
