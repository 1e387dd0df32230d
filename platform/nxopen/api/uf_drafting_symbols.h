#pragma once
// User-defined symbols of the work part: drafting objects (type
// UF_drafting_entity_type, subtype UF_draft_user_defined_subtype) drawn
// from a symbol font: pen strokes on a grid of 0 to 127 in x and y, scaled
// to the symbol's length and height, turned by its angle and placed so
// that each font entry's anchor lies on the symbol's anchor point.
//
// A symbol keeps its name, its data and its font entries as they were
// given.  Its annotation data (UF_DRF_ask_ann_data) holds no items: it is
// drawn from its font; it has no text (UF_DRF_ask_annotation_text_box,
// UF_DRF_render_text: UF_ERR_WRONG_CLASS) and is associated with nothing.

#include "platform/nxopen/api/uf_types.h"

enum { UF_draft_user_defined_subtype = 10 };
enum { UF_DRF_ud_symbol_draw = 0, UF_DRF_ud_symbol_move = 1 };  // pen statuses

struct UF_DRF_ud_symbol_point_t {
  int pen_status;  // UF_DRF_ud_symbol_draw or UF_DRF_ud_symbol_move
  int x, y;        // 0 to 127
};
// One font entry: its anchor packed as x * 128 + y (x = value >> 7, y =
// value & 127) and its points.
struct UF_DRF_ud_symbol_font_t {
  int anchor;
  int num_points;
  UF_DRF_ud_symbol_point_t* points;
};
// The symbol's anchor point (model space, as a note's origin), its angle
// (degrees), length and height.
struct UF_DRF_symbol_data_t {
  double anchor_point[3];
  double angle;
  double length;
  double height;
};

// A user-defined symbol of the work part (the layer's own, for tests and
// part fixtures): its name (1 to 30 bytes, no blank or control byte), data
// (finite, length and height above 0) and 1 to 100 font entries of 1 to
// 1000 points each.  A bad argument: UF_ERR_NULL_ARGUMENT or
// UF_ERR_BAD_VALUE, nothing made (*symbol NULL_TAG).
int nx_create_ud_symbol(const char* name, const UF_DRF_symbol_data_t* data, int num_fonts,
                        const UF_DRF_ud_symbol_font_t* fonts, tag_t* symbol);

// The symbol's font entries, handed out (UF_DRF_free_font frees them).
int UF_DRF_ask_ud_symbol_font_info(tag_t symbol, int* num_fonts, UF_DRF_ud_symbol_font_t** fonts);
int UF_DRF_free_font(int num_fonts, UF_DRF_ud_symbol_font_t** fonts);
// The symbol's data.
int UF_DRF_ask_symbol_data(tag_t symbol, UF_DRF_symbol_data_t* data);
// The symbol's name (UF_ERR_BAD_VALUE when it does not fit in size bytes
// with its end).
int nx_ask_ud_symbol_name(tag_t symbol, char* name, int size);
