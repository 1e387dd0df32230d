#pragma once
// The nine start elements that open every CATIA V4 model: the model
// element, the misc-1 element (thickness and colour tables), the master
// work space, the draft, the view, the set, the axis system, the misc-2
// element and the display element, at the entry positions 1, 6, 11, 17,
// 22, 28, 34, 39 and 44.  Their records are built here, or taken from the
// start model with a few fields rewritten; their entries are always built.
#include <vector>

// The display settings from the run's settings, before a start model's
// model element may replace them.
void settle_display_settings();

// Writes the nine start elements (the master work space's record stays in
// memory until the model is closed) and, with "draw_symbols", the head of
// the symbol chain: 0, or the failing element's base (410, 420 ... 500) +
// the step's code (1 the record, 3 the entry, 4 a short write, 5 a value
// that the model form cannot hold, 7 the part is full).
int write_start_elements();

// The built records in the output form: 0, or WRITE_VALUE_REFUSED when a
// value (the units, the model dimension, the view frame) cannot be held.
int build_model_element_record(std::vector<unsigned char>& record);
int build_misc1_record(std::vector<unsigned char>& record);
int build_master_work_space_record(std::vector<unsigned char>& record);
int build_start_draft_record(std::vector<unsigned char>& record);
int build_start_view_record(std::vector<unsigned char>& record);
int build_start_set_record(std::vector<unsigned char>& record);
int build_axis_system_record(std::vector<unsigned char>& record);
int build_misc2_record(std::vector<unsigned char>& record);
int build_display_record(std::vector<unsigned char>& record);
int build_symbol_chain_record(std::vector<unsigned char>& record);
