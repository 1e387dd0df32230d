#pragma once
// How the store keeps an assorted-parts dimension (uf_drafting.h): a
// dimension object of subtype UF_dim_assorted_parts_subtype, its values in
// the dimension's four properties after the common two.
//   ints   subtype, 1 for a reference dimension (0), the counts of arcs,
//          lines, arrows and text components, then per arc its segment
//          count, per line its segment count, per arrow its head, per text
//          component its line count
//   reals  arrowhead size, arrowhead included angle (degrees), character
//          size (the part's at creation), then the arc, line, arrow and
//          text-origin data of the records, in that order
//   links  none
//   text   every text line, each ended by a line feed
#include <string>
#include <vector>

#include "platform/store/store.h"

struct Nx_assorted_parts {
  int reference = 0;
  double arrow_size = 0, arrow_angle = 0, char_size = 0;
  std::vector<int> arc_segments, line_segments, arrow_heads, text_lines;
  std::vector<double> arcs, lines, arrows, text_origins;
  std::vector<std::string> texts;
  // Made in the modelling state: the parts lie in the WCS plane of their
  // making, origin then the X and Y axes (stored after the lists, announced
  // by a trailing integer 1); else the drawing plane.
  bool in_plane = false;
  double plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
};

// A point of its plane coordinates in the model: in the WCS plane of its
// making the plane's origin plus x and y along its axes, else (x, y, 0).
void nx_assorted_parts_point(const Nx_assorted_parts& a, double x, double y, double out[3]);

// Whether a dimension object is an assorted-parts one.
bool nx_is_assorted_parts(const Store_object& o);
// Reads a stored assorted-parts dimension, checked: 0 or UF_ERR_BAD_VALUE.
int nx_read_assorted_parts(const Store_object& o, Nx_assorted_parts& out);
