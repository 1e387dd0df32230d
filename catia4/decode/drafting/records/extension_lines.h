#pragma once
// Extension lines of CATIA V4 dimensions (and the leader segments of texts
// with leader), and the offsets that place a dimension's text against its
// dimension line.  0 or a negative code.

// A drawn line: start, end and (for arcs) centre, with its plot type (1
// straight, 2 circular).
struct Line_points {
  double start[2] = {};
  double end[2] = {};
  double centre[2] = {};
  int plot_type = 1;
};

struct Extension_params {
  double length = 0;   // L
  double overrun = 0;  // ov
  double gap = 0;      // g0
  double angle = 0;
  double thickness = 0;
  int colour = 0;
  int texture = 1;
};
int read_extension_line_params(int element, int n, Extension_params& p);
// Line n (from 1); `line_number` comes back as n, or 2 for the only
// extension line of a dimension that stands as the second of its system.
int build_extension_line(int element, int n, int& line_number, double length, double overrun, double gap,
                         Line_points& line, double& thickness, int& colour);
int get_extension_line(int element, int n, int& line_number, double& thickness, int& colour, int& texture,
                       Line_points& line);

struct Text_offsets {
  int kind = 0;  // 1 to 5
  double q1 = 0, q2 = 0;
  double angle = 0;  // t0
};
int read_dim_text_offsets(int element, Text_offsets& o);
