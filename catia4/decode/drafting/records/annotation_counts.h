#pragma once
// The annotation's type and the counts of its components, as the version 4
// annotation reader asks for them: each routine takes the element's data
// record address and returns 0 or a negative code built from its failing
// step (a callee's code lowered by 10, 20 ...).

// Kind and sub-kind of sub-record 160; kinds other than 1 to 6, 9 and 15
// are reported on the warning channel and give kind 0.
int decode_annotation_type(int element, int& type, int& subtype);
// 1 when byte 19 of sub-record 160 is 2 (a linked annotation).
int ann_record160_flag(int element, int& flag);
// 1 when byte 2 of sub-record 163 is 4.
int dim_data_mode_is_4(int element, int& flag);
// 1 when the geometry's side word is 1 (the first extension line is left out).
int dim_side_flag(int element, int& flag);
int count_dim_symbols(int element, int& count);
int count_dim_line_components(int element, int& count);
int count_ext_line_components(int element, int& count);
int count_text_frames(int element, int& count);
// The value and tolerance pieces and the present side texts of a dimension.
int count_dim_texts(int element, int& count);
// Role-9 items of sub-record 165: the lines of a simple text.
int count_text_annotation_texts(int element, int& count);
// The dual separator, the arc symbol, the tolerance lines and the fraction
// bars of a dimension's text.
int count_geometric_components(int element, int& count);
// 1 for ANSI annotations, which are masked, else 0.
int count_masks(int element, int& count);

// Sum of the entry counts of the leader records of a text with leader
// (sub-record 163 bytes 48-49 their number, records from byte 56), or
// ANN_OUTSIDE_RECORD when one does not fit.
class Sub_record_view;
int leader_entry_total(Sub_record_view& geometry, int& total);
