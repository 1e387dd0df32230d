#pragma once
// Accessors of a CATIA V4 annotation element (types 98 and 133): each
// answers one question from the element's sub-records 160 to 167, read
// afresh and freed before it returns.  The element is the byte address of
// its data record in the Data block.  Every accessor returns 0 or a
// negative code; a callee's failure comes back lowered by the call site's
// step (10, 20, 30 ...).  An index beyond a sub-record gives
// ANN_OUTSIDE_RECORD.
#include "catia4/decode/drafting/records/sub_record_view.h"

// Dimension standards of sub-record 160.
constexpr int DIM_STD_ANSI = 2;
constexpr int DIM_STD_DIN = 3;

// The annotation kind and sub-kind (bytes 4 and 5 of sub-record 160), kind
// 0 for the kinds the decoders do not handle; no message.
int annotation_kind(int element, int& kind, int& subkind);

// Byte 1 of sub-record 160, or the integer of VX_CATIA4_DIM_STD when set.
int get_dim_standard(int element, int& standard);
int get_dual_value_flag(int element, int& flag);
// 0 not linked; 1, 2, 3 the place of a type-133 element next to the head.
int get_link_position(int element, int& position);
// As get_link_position, and 4 for the head (type 98) of a chain.
int get_chain_member_position(int element, int& position);
// The line mode of the chain head's sub-record 167 (0 for an element that
// is not of type 133).
int get_chain_line_mode(int element, int& mode);
// Twelve flags, 2 present and 1 absent, of the texts of roles 3, 4, 6, 2,
// 5, 14, 15, 17, 13, 16, 10, 11.
int get_text_presence(int element, int flags[12]);

struct Graphic_scan {
  int tolerance_flag = 0;
  int tolerance_type = 0;  // 1 numerical, 2 alphanumeric, 3 both
  int frame_flag = 0;
  int frame_byte = 0;
};
// The tolerance and frame items of the graphic description (sub-record
// 166).  A successful scan is remembered for its model, element, kind,
// sub-kind and dual flag.
int scan_graphic_description(int element, int kind, int subkind, int dual, Graphic_scan& scan);
// Forgets the remembered scan (the model reader does so for each model).
void forget_graphic_scan();

struct Dim_layout {
  int lead = 0, dual = 0, tol = 0, frame = 0, npre = 0, nsuf = 0, curv = 0, cflag = 0;
};
int get_dim_layout_counts(int element, Dim_layout& counts);
// The layout counts, kind, sub-kind and standard most dimension readers
// start from, read in that order: 0, or the failing read's status less 10,
// 20 or 30.
int read_dim_header(int element, Dim_layout& counts, int& kind, int& subkind, int& standard);
int get_curvilinear_symbol_flag(int element, int& flag);
// Decimal marks (2 comma, 1 point) of the value and of the dual value (0
// when there is none).
int get_dim_decimal_marks(int element, int kind, int& mark, int& dual_mark);
// Byte 13 of sub-record 166: the line count of its text block.
int get_text_line_count(int element, int& count);

// Classes of two display format codes: 2 for formats 2 and 7 (decimal
// comma), 1 for others, and 0 for a second code of 0.  Always 0.
int value_code_classes(int a, int b, int& class_a, int& class_b);
// Angular display formats: 6 to 9, 12 and 13.
bool is_angular_format(int format);

// Chamfer measure: 1 "C1 distance", 2 distance / distance, 3 distance /
// angle, 4 angle / distance; -3 for another kind.
int get_chamfer_measure_type(int element, int& type);
// Tolerance lines of the dimension's texts.
int get_tolerance_component_count(int element, int& count);
