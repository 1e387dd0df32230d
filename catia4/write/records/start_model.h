#pragma once
// The start model of the CATIA V4 writer: an existing model file taken as
// the template of every model written (its header cards, standard element
// records and colour table).  It is open read-only, through a handle of its
// own, for the whole run; its header is scanned once and its first 25 (or
// 27) cards are kept as the start-part table.
#include <cstdint>
#include <cstdio>
#include <vector>

// Start-part table sizes and the kinds of model header.
constexpr int START_MODEL_NONE = 0;
constexpr int START_MODEL_ASCII = 1;        // "CATIA   "
constexpr int START_MODEL_SPOOL = 2;        // blank name, SPOOL second name
constexpr int START_MODEL_EBCDIC = 3;       // EBCDIC "CATIA"
constexpr int START_MODEL_MULTI_ASCII = 5;  // an ASCII model inside a multi-part file
constexpr int START_MODEL_MULTI_EBCDIC = 6;

// Opens the start model and reads its table: 0 open and usable; 1 no path;
// 2 the file cannot be opened; 3 its header cannot be scanned; the table
// reader's result (2, 4, 5, 7 + card); 6 its character set does not suit
// the output (`mvs`: 1 for a mainframe model) - the file then stays open
// and the caller closes it.  Every other failure closes it.
int open_start_part(const char* path, int mvs);
// 1 when no start model is open, else 0 (closed).
int close_start_part();
// True while the start model is open and its table loaded.
bool catia_model_is_open();
// The kind of the open start model (START_MODEL_...).
int start_model_kind();
// Card n (from 1) of the model's header as the table holds it (80 bytes);
// null when no table is loaded or n lies outside it.
const unsigned char* get_start_part_card(int n);
// The kind from the first six bytes of the two 8-byte names; 0 none.
int classify_model_header(const unsigned char* first, const unsigned char* second);
// The header scan: 0 with the header end (byte offset after the model's
// first four cards) and the Model block's rounded length; -1 at the end of
// the file, -2 a read error, -3 no model part.
int scan_model_header(long& header_end, long& last_length);
// The rounded length of the section that starts at `position` (its length
// card is the card before it): 0, or the read's code.
int read_section_length(long position, long& length);
// Reads the table: 0; 2 no file; 4 a negative header size; 5 no memory;
// 7 + i when card i (from 0) cannot be read (the table is freed).
int read_start_part_table();

// The start model's units (millimetres per unit; 0 when not known), its
// unit code (1 mm, 2 inches, 0 other) and its model dimension.
double start_model_units();
int start_model_unit_code();
double start_model_dimension();
// Entry position Ek (k 0 to 8) of the table, 0 when none.
int start_element_position(int k);

// Bytes of the open start model: 0; -1 at the end of the file; -2 a read
// error or no model open.
int read_start_model_bytes(long offset, int length, void* buffer);
// A copy of the element entry at an entry position (40 bytes and its link
// words, whole 8-byte units); empty when none can be read.
std::vector<unsigned char> read_session_element(int entry_position);
// A copy of the data record at a data pointer (its high byte ignored),
// sized by its own length word; empty when none can be read.
std::vector<unsigned char> read_session_record(uint32_t data_pointer);
// read_session_element of Ek.
std::vector<unsigned char> read_session_workspace(int k);
// The data record of the element at Ek; empty when none.
std::vector<unsigned char> read_start_element_record(int k);

// Entry fields of a start model entry (big-endian): the data position
// (word at 20, low 24 bits), the two chain links, the position after the
// entry, the type and subtype.  0 for an entry too short.
int get_entry_data_position(const std::vector<unsigned char>& entry);
int get_entry_first_link(const std::vector<unsigned char>& entry);
int get_entry_second_link(const std::vector<unsigned char>& entry);
int get_next_entry_position(const std::vector<unsigned char>& entry);
int get_entry_type(const std::vector<unsigned char>& entry, int& subtype);

// For a multi-part start model (kinds 5 and 6) the bytes before the model
// copied to `out`: 0; 1 no file; 2 another kind; 3 no memory; 4 read
// failure; 5 write failure.
int copy_start_part_header(std::FILE* out);
