#pragma once
// Labels and GD&T symbols of the work part (drafting objects of type
// UF_drafting_entity_type, subtypes UF_draft_label_subtype and
// UF_draft_gdt_symbol_subtype), the text-above-leader setting labels are
// made with and the count of a drawing's member views.
//
// A label or symbol keeps every argument it was made with and the whole
// drafting preference set of the part at that moment
// (UF_DRF_ask_object_preferences answers it).  Its text lines (1 to 100,
// each up to 132 bytes, no control byte) sit at the origin (x, y in the
// drafting plane of the sheet, as a note's); a label's leader runs from
// the origin to the model position (x, y), where an arrow points at it
// (arrowhead 1, filled, the part's arrowhead size and angle at creation).
// A symbol made with the leader type UF_DRF_no_leader has no leader.
//
// Annotation data (UF_DRF_ask_ann_data, uf_read.h): a label gives a line
// item (form 0) of its leader's one segment, an arrow item, then one text
// item of form 1 at its origin whose segment count is its number of lines
// (ann_data[1] the same); a symbol without leader only the text item.
// uc5574 (uf_drafting_dims.h) reads each of those lines.

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_types.h"

// The leader attach types: to the associated object, to a drawing position
// (the model position).
enum { UF_DRF_leader_attach_object = 1, UF_DRF_leader_attach_screen = 2 };
// The association type the drafting objects here take: a position in a
// view (the record's view and association point) (chosen).
enum { UF_DRF_assoc_view_position = 5 };
// The leader types of a GD&T symbol (chosen): none, one leader.
enum { UF_DRF_no_leader = 1, UF_DRF_with_leader = 2 };
// Text-above-leader settings: 0 none, up to 8 (chosen; 3 and 7 the ones
// callers use).  A new part starts with 0; the setting is the session's
// for the work part and is not saved (a label keeps the one it was made
// with).
constexpr int UF_DRF_most_text_above_leader = 8;
int UF_DRF_set_text_above_leader(int option);
int UF_DRF_ask_text_above_leader(int* option);

// A label: the lines at the origin, the attach type (1 needs a live object
// of the work part in the record, 2 reads no object), the record (its view
// NULL_TAG or a view of the part; its association type 0 or
// UF_DRF_assoc_view_position), the model position its leader points at.
// A bad argument: UF_ERR_NULL_ARGUMENT, UF_ERR_BAD_VALUE, UF_ERR_BAD_TAG
// or UF_ERR_WRONG_CLASS, nothing made (*label NULL_TAG).
int UF_DRF_create_label(int num_lines, char* const lines[], const double origin[3], int leader_attach_type,
                        const UF_DRF_object_t* object, const double model_pos[3], tag_t* label);
// A GD&T symbol: as a label, with its leader type and frame corner (0 to
// 4, 0 automatic; chosen).
int UF_DRF_create_gdt_symbol(int num_lines, char* const lines[], const double origin[3], int leader_type,
                             int leader_attach_type, const UF_DRF_object_t* object, const double model_pos[3],
                             int frame_corner, tag_t* symbol);

// What a label or symbol keeps, handed out (UF_DRF_free_label_info frees
// it): its lines, origin, attach type, associated-object record, model
// position and text-above-leader setting (a symbol: its leader type and
// frame corner), its leaders (each a list of segment lists, a segment list
// its points, two per segment) and their arrows.
struct UF_DRF_segment_list_t {
  int num_segments;
  double* points;  // 6 per segment: start x, y, z, end x, y, z
};
struct UF_DRF_leader_t {
  int attach_type;
  int num_segment_lists;
  UF_DRF_segment_list_t* segment_lists;
  int num_assoc_objects;
  UF_DRF_object_t* assoc_objects;
};
struct UF_DRF_leader_arrow_t {
  int arrow_type;
  int filled;
  double point[2];
  double angle;  // radians
  double size;
};
struct UF_DRF_label_info_t {
  int num_lines;
  char** text;
  double origin[3];
  double model_pos[3];
  int text_above_leader;  // a label's
  int leader_type;        // a symbol's
  int frame_corner;       // a symbol's
  int num_leaders;
  UF_DRF_leader_t* leaders;
  int num_arrows;
  UF_DRF_leader_arrow_t* arrows;
};
int UF_DRF_ask_label_info(tag_t label, UF_DRF_label_info_t** info);
int UF_DRF_ask_gdt_symbol_info(tag_t symbol, UF_DRF_label_info_t** info);
int UF_DRF_free_label_info(UF_DRF_label_info_t** info);
// The data of UF_DRF_ask_gdt_symbol_info freed as UF_DRF_free_label_info
// frees it (the name the symbol readers call).
int UF_DRF_free_gdtsymbol(UF_DRF_label_info_t** info);

// Whether a label is a weld symbol: 0 for one made by nx_create_weld_symbol,
// with its data handed out as a label's (freed with UF_DRF_free_label);
// any other label gives UF_DRF_NOT_A_WELD_SYMBOL (*weld null); an object
// that is no label UF_ERR_WRONG_CLASS.
enum { UF_DRF_NOT_A_WELD_SYMBOL = 1175404 };
// A weld symbol (the layer's own, for tests and part fixtures): a label
// made as UF_DRF_create_label makes one, kept as a weld symbol in the part
// file.  Arguments and failures as UF_DRF_create_label's.
int nx_create_weld_symbol(int num_lines, char* const lines[], const double origin[3], int leader_attach_type,
                          const UF_DRF_object_t* object, const double model_pos[3], tag_t* weld);
int UF_DRF_ask_weld_symbol(tag_t label, UF_DRF_label_info_t** weld);
int UF_DRF_free_label(UF_DRF_label_info_t** label);

// The number of member views of a drawing: UF_DRAW_ask_num_views
// (uf_drawing_points.h).
