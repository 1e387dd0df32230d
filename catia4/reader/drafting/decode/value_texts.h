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
struct Piece_text {
  std::string text;
  std::vector<int> pieces;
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
};
int build_value_texts(int element, Value_texts& v);

// Width and height of the box of a dimension's value text: the value and
// tolerance pieces with the side texts on their lines.
int measure_value_text(int element, double& width, double& height);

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
