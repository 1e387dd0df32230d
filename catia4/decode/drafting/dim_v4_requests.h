#pragma once
// The requests the version 4 line, symbol and graphics readers make of an
// annotation element, answered by the annotation decoders (decode/):
// dimension and extension line components, terminator symbols, the text
// mask and the geometric components that go with the text.  `element` is
// the element's CATIA id; every request returns 0 or, for any failure of the
// decoder behind it, 1994.
#include "catia4/decode/drafting/records/text_boxes.h"

// The RGB colour of a component's colour index; index 0 takes the
// annotation's colour.
int component_colour(int model, int index, int annotation_colour);

// A line or arc component.
struct V4_line_component {
  int kind = 0;  // dimension line kind 1 to 6, or the extension line's number
  double thickness = 0;
  int colour = 0;
  int texture = 1;
  int geometry_type = 1;    // 1 line, 2 arc, 3 curve
  double geometry[6] = {};  // start x, y, end x, y, centre x, y
};
// Dimension line component i (from 1), with the lengths that depend on the
// text.
int read_dim_line_v4(int element, int i, V4_line_component& c);
// Extension line component i (from 1); `kind` is its line number.
int read_ext_line_v4(int element, int i, V4_line_component& c);

// Component kinds a terminator symbol sits on: the dimension line
// components, and the extension or leader line components.
constexpr int V4_ON_DIMENSION_LINE = 1;
constexpr int V4_ON_EXTENSION_LINE = 2;

// A terminator symbol.  Component index 0: the symbol may sit on any
// component of its kind; the reader attaches it to the first piece its
// position lies on.
struct V4_symbol {
  int type = 0;
  double width = 0;
  int colour = 0, internal_colour = 0;
  int font = 1;
  double vertex_angle = 0;   // degrees
  double implant_angle = 0;  // degrees
  double position[2] = {};
  int segments = 0;
  int component_kind = 0;
  int component_index = 0;
};
// Symbol i (from 1).
int read_dim_symbol_v4(int element, int i, V4_symbol& s);

// The mask box around the dimension text: its unit direction and corners.
int get_text_box(int element, Text_box& box);
// Moves the corners outwards by the margin along and across the direction.
int enlarge_text_box(double margin, const double direction[2], double corner[4][2]);

// A geometric component's style and geometry.
struct V4_geometric_component {
  double thickness = 0;
  int colour = 0;
  int texture = 1;
  int geometry_type = 1;  // 1 line, 2 arc
  double geometry[6] = {};
};
// The box component (the separator between the value and the dual value):
// present 0 or 1, with its style.
int get_box_component_count(int element, int& present, double& thickness, int& colour);
int get_box_component_geometry(int element, V4_geometric_component& c);
// The length component (the arc symbol over a curvilinear length).
int get_length_component_flag(int element, int& present);
int get_length_component(int element, V4_geometric_component& c);
// Frame connectors: the tolerance lines of the value and dual value.
int count_frame_connectors(int element, int& count);
// The primary and dual connector kinds g and s (the tolerance display codes,
// 2 and 3 drawn), the lengths before and after the text (e1, e2) and the
// offset from the text (x), with the connectors' style.
struct Frame_connector_info {
  int g = 0, s = 0;
  double e1 = 0, e2 = 0, x = 0;
  double thickness = 0;
  int colour = 0;
};
int get_frame_connector_info(int element, Frame_connector_info& info);
// Connector of kind k on the dual line (m 1) or the value line (m 0), of the
// second value of a chamfer (n 1) or the first (n 0).
int get_frame_connector_geometry(int element, int m, int n, int k, double e1, double e2, double x,
                                 V4_geometric_component& c);
// Symbol texts: the stacked fractions, each with its bar.
int count_symbol_texts(int element, int& count);
int get_symbol_text_geometry(int element, int i, V4_geometric_component& c);
