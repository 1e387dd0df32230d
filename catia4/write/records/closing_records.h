#pragma once
// The records that close a CATIA V4 model: the dimension standard and the
// 2D parameter element (only while drafts are written), the master work
// space record kept since the start elements, the stored colour table, and
// the cards that end the data and entry sections.
#include <vector>

// Completes the streams: 0, or the code of the step that failed (4 or 7 a
// record, -1 or -4 an entry patch, 610 a padding, 620 the data length
// card, 640 the entry length card, 650 the end cards).
int write_closing_records();

// The dimension standard (type 202, subtype 2): the start model's when it
// has one and VX_DONT_COPY_DIM_STD is not set, else the built-in ISO
// standard of 9512 bytes.  0, or 1 when it cannot be had.
int build_dim_standard_record(std::vector<unsigned char>& record);
// Its entry (chain list 2): 0, or the chain list's result.
int build_dim_standard_entry(int record_units, std::vector<unsigned char>& entry);
// The 2D parameter element (type 202, subtype 1): 0, or WRITE_VALUE_REFUSED.
int build_2d_parameters_record(std::vector<unsigned char>& record);
int build_2d_parameters_entry(int record_units, std::vector<unsigned char>& entry);
// Whether the 2D parameter element is written (with drafts).
bool include_2d_parameters();
// The colour table record of the misc-1 element: 128 pairs of u16 (512
// bytes).
std::vector<unsigned char> build_colour_table();
// Writes the running sequence number into the symbol chain head's anchor:
// 0; -2, -3, -4 when a read or the write fails.
int patch_symbol_chain_anchor();

// The closing cards, each 0 or its code.
int pad_data_stream();
int write_data_length_card();
int pad_entry_stream();
int write_entry_length_card();
int write_end_cards();
