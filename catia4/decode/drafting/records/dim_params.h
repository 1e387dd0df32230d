#pragma once
// Dimension parameters of a CATIA V4 annotation: the values and tolerances
// of sub-record 164 and the fields of sub-record 161's typed areas, each
// found behind the optional fields that precede it (the layout counts).
// Every accessor returns 0 or a negative code.

struct Dim_values {
  int count = 0;            // values, 0 to 4
  int tolerance_count = 0;  // tolerance entries: 0, 1, 2 or 4
  double value[4] = {}, precision[4] = {}, height[4] = {};
  int format[4] = {}, precision_type[4] = {};
  int text_code = 0;
  double upper[4] = {}, lower[4] = {};  // by value number - 1
  int mark = 0, dual_mark = 0;
};
int get_dim_values(int element, Dim_values& values);

// Simple texts and texts with leader.
struct Text_ann_params {
  double real[3] = {};
  int half[3] = {};
  int byte[5] = {};
};
int get_text_annotation_params(int element, Text_ann_params& params);

// Terminator symbol codes 0 to 13 and their classes.
int terminator_class(int symbol);
struct Dim_terminators {
  int symbol[3] = {}, symbol_class[3] = {};
  int symbol_colour = 0, internal_colour = 0, font = 1;
  double width = 0, vertex_angle = 0, length = 0, scale = 0;
};
int get_dim_terminators(int element, Dim_terminators& t);

struct Chain_display {
  int byte0 = 0, byte1 = 0, byte3 = 0, byte8 = 0;
};
int get_chain_display(int element, Chain_display& d);

struct Frame_params {
  int frame_byte = 0, frame_kind = 0, dual_frame_kind = 0, chamfer_frame_kind = 0;
  double frame_real = 0;
  int half[2] = {};
};
int get_frame_params(int element, Frame_params& f);

struct Dual_separator {
  int flag = 0;
  double real = 0;
  int half = 0, byte = 0;
};
int get_dual_separator(int element, Dual_separator& s);

struct Tolerance_params {
  int type = 0, primary = 0, dual = 0;
  double real[5] = {};
  int half = 0;
};
int get_tolerance_params(int element, Tolerance_params& t);

int get_separator_line_params(int element, int& half, double& real, int& flag);

struct Leader_params {
  double line_real = 0;
  int line_half = 0;
  double real[2] = {};
  double size[2] = {};
};
int get_leader_params(int element, Leader_params& l);

struct Value_text_params {
  double a = 0, b = 0, c = 0;
  int line_byte = 0;
};
int get_value_text_params(int element, Value_text_params& v);

// Direction of a linked dimension against the first member of its chain:
// 2 along, 1 opposite.
int get_chain_direction(int element, int& direction);
