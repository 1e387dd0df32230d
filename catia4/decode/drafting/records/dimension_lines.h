#pragma once
// The dimension line of a CATIA V4 dimension: its main component between
// the extension lines, the secondary component beyond one end and the
// leader that carries the text away, each a straight segment or an arc,
// and the text's reference line and angles that they depend on.  0 or a
// negative code.
#include "catia4/decode/drafting/records/extension_lines.h"

class Sub_record_view;

// An arc of zero radius, or a chord longer than its circle's diameter.
constexpr int ANN_DEGENERATE_ARC = -91;

// Line types: 1 dimension main component, 2 secondary component, 3 main and
// 4 secondary component of the leader.
struct Dim_line {
  int type = 0;
  double thickness = 0;
  int colour = 0;
  int texture = 1;
  int plot_type = 1;
  Line_points points;
};

// Line i (from 1).  `want` 0 leaves out the lengths that depend on the text.
int get_dimension_line(int element, int i, int want, Dim_line& line);
// One component, without stretching a chained one over its companion.
int build_dimension_line(int element, int i, int want, Dim_line& line);

struct Dim_line_params {
  double x = 0, y = 0, z = 0;  // lengths x, y, z'
  double a0 = 0, a1 = 0;
  int r = 0;
  double v = 0;  // end length of the main component
  double thickness = 0;
  int colour = 0;
  int texture = 0;
  int cflag = 0;
};
int read_dim_line_params(int element, int g, int f, int want, Dim_line_params& p);

// p + a * R(t) d, R(t) the counter-clockwise turn by t.
void offset_rotated(const double p[2], double a, double t, const double d[2], double out[2]);

int dim_main_linear(double first, double v, Sub_record_view& geometry, int kind, int subkind, int standard, int g,
                    Line_points& out);
int dim_main_circular(double first, double v, Sub_record_view& geometry, Line_points& out);
int dim_secondary_linear(double x, double y, double a1, int r, double v, Sub_record_view& geometry, int kind,
                         int subkind, int standard, int g, Line_points& out);
int dim_secondary_circular(double x, double y, double a1, int r, double v, Sub_record_view& geometry,
                           Line_points& out);
int leader_main_linear(int element, double length, double a0, int kind, int want, Sub_record_view& geometry,
                       Line_points& out);
int leader_main_circular(int element, double length, double a0, int kind, double a3, int want,
                         Sub_record_view& geometry, Line_points& out);
int leader_secondary_linear(int element, double t, double o, double a0, double a1, int r, int kind, int want,
                            Sub_record_view& geometry, Line_points& out);
int leader_secondary_circular(int element, double t, double o, double a0, double a1, int r, double v, int kind,
                              double a3, int want, Sub_record_view& geometry, Line_points& out);

// The line the text is placed against: the last dimension line component,
// or an extension line for a chained dimension whose text stands there.
int get_text_reference_line(int element, int want, int& plot_type, Line_points& line);

struct Text_orientation {
  int mode = 0;       // 1 parallel, 2 perpendicular, 3 horizontal, 4 vertical, 5 angle
  int reference = 0;  // 3 the dimension line, otherwise the view
  double angle = 0;   // radians, mode 5
};
int read_text_orientation(int element, Text_orientation& o);
// The angle of the reference line at the text and the angle of the text,
// radians; both written also on failure.
int get_text_angles(int element, double& line_angle, double& text_angle);
