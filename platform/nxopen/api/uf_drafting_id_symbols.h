#pragma once
// ID symbols of the work part: drafting objects (type
// UF_drafting_entity_type, subtype UF_draft_id_symbol_subtype), a frame of
// one of ten shapes centred on the symbol's origin round an upper and a
// lower text.  A symbol lies in the plane z = its origin's z; its size is
// the frame's (a circle's diameter).
//
// The frame's geometry, as the symbol draws it (w and h the frame's length
// and height):
//   circle            one arc: radius size / 2, 0 to 2 pi
//   divided circle    the horizontal diameter, then the circle
//   square            w = h = size / sqrt 2: four lines
//   divided square    the horizontal line through the origin, then the square
//   hexagon           w = size, h = sqrt 3 size / 2: six lines, corners left
//                     and right on the horizontal through the origin
//   divided hexagon   the horizontal line, then the hexagon
//   triangle up/down  w = sqrt 3 size / 2: three lines, the base w / 4 below
//                     (above) the origin, the tip w / 2 above (below)
//   datum             the vertical line through the origin, then the
//                     divided circle
//   rounded box       w = size, h = size / 2: two half circles of radius
//                     h / 2 and the two lines between them
// Its annotation data (UF_DRF_ask_ann_data) are those lines and arcs, one
// item each, then a text item for the upper text and one for the lower
// (an empty text gives none): on the origin for an undivided shape, a
// quarter of the size above and below it for a divided one.  A symbol has
// no text box and is not rendered (UF_ERR_WRONG_CLASS) and is associated
// with nothing.  It keeps the work part's drafting preferences of the
// moment it is made as its own (UF_DRF_ask_object_preferences answers and
// UF_DRF_set_object_preferences changes them; a symbol of a part saved
// before symbols kept them answers its part's).

#include "platform/nxopen/api/uf_types.h"

enum { UF_draft_id_symbol_subtype = 3 };
enum {
  UF_DRF_sym_circle = 1,
  UF_DRF_sym_divided_circle,
  UF_DRF_sym_square,
  UF_DRF_sym_divided_square,
  UF_DRF_sym_hexagon,
  UF_DRF_sym_divided_hexagon,
  UF_DRF_sym_triangle_up,
  UF_DRF_sym_triangle_down,
  UF_DRF_sym_datum,
  UF_DRF_sym_rounded_box
};

// The symbol's shape, origin in its plane and size.
struct UF_DRF_id_symbol_info_t {
  int symbol_type;
  double origin[2];
  double size;
};
// The frame's geometry in the symbol's plane, handed out (UF_free each
// array; null when there are none): lines x1 y1 x2 y2 each, arcs centre
// x y, radius, start and end angle (radians) each.
struct UF_DRF_id_symbol_geometry_t {
  int num_lines;
  double* lines;
  int num_arcs;
  double* arcs;
};

// An ID symbol of the work part (the layer's own, for tests and part
// fixtures): its shape (UF_DRF_sym_circle to UF_DRF_sym_rounded_box),
// origin (finite), size (finite, above 0), upper and lower texts (at most
// 132 bytes each, no control byte; null for none) and character size
// (finite, above 0).  A bad argument: UF_ERR_NULL_ARGUMENT or
// UF_ERR_BAD_VALUE, nothing made (*symbol NULL_TAG).
int nx_create_id_symbol(int symbol_type, const double origin[3], double size, const char* upper,
                        const char* lower, double char_size, tag_t* symbol);

int UF_DRF_ask_id_symbol_info(tag_t symbol, UF_DRF_id_symbol_info_t* info);
int UF_DRF_ask_id_symbol_geometry(tag_t symbol, UF_DRF_id_symbol_geometry_t* geometry);
