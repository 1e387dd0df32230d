#pragma once
// The element records of a CATIA V4 model as the writer builds them: the
// 40-byte element entry and its visibility byte, the data record with its
// sub-records, the element identifier and its counters, the point element
// that carries a text (the 3D text of the model), and the patches of the
// sequence anchors of records already written.
//
// A data record: u32 entry position, u32 length (8-byte units), u16 kind
// word, u16 sub-record count, u32 sequence number, then the sub-records,
// each u16 ordinal, u16 kind, u32 length (units, its 8-byte head included)
// and its content padded to whole units.  Every builder takes the writer
// state (writer_state.h) as it stands when it is called.
#include <cstdint>
#include <string>
#include <vector>

// A data record being built.
struct Element_record {
  std::vector<unsigned char> bytes;  // head and sub-records
  int sub_records = 0;
};

// A new record: the head with the kind word (1, 32769 ...); the entry
// position, length, count and sequence number are set by finish_record.
Element_record begin_record(unsigned kind_word);
// Appends a sub-record of the kind with the content (padded with zeros to
// whole units); its ordinal is the next one.  Returns the byte offset of
// the sub-record's head in the record.
std::size_t add_sub_record(Element_record& record, unsigned kind, const unsigned char* content, std::size_t bytes);
std::size_t add_sub_record(Element_record& record, unsigned kind, const std::vector<unsigned char>& content);
// Sets the record's entry position (the entry position counter), length,
// sub-record count and sequence number, and advances the sequence number.
void finish_record(Element_record& record);
void finish_record(Element_record& record, int entry_position);

// A new entry of `units` 8-byte units (5 for the plain 40-byte entry)
// with the fields every entry has: its length, 191, the type and subtype,
// the length word 16777216 + the record's length in units, the data
// position counter and the entry position counter.
std::vector<unsigned char> begin_entry(int units, int type, int subtype, int record_units);
// The visibility byte of a new entry from the current show, pick and colour
// (1 + 34 pick + 68 show, + 128 with a colour) and the colour byte (colour
// - 1, or 0).
unsigned char entry_visibility_byte();
unsigned char entry_colour_byte();
// A display group of four bytes: 1 + 0x44 when shown + 0x22 when pickable,
// 0, thickness 2, the line type in the high half of the last byte.
void put_display_group(unsigned char* at, bool shown, bool pick, int line_type);

// The element identifier: the prefix (its fourth character dropped when it
// is a blank) and the counter in decimal, blank-padded to the width; writes
// `width` characters and a terminating zero into text (width + 1 bytes).
// Returns 0.
int make_element_identifier(const char* prefix, int counter, char* text, int width);
// base to the power exponent (exponent >= 0) by repeated multiplication.
long long integer_power(int base, int exponent);
// The identifier of the next element of a kind in the output character set:
// the entity's tag name when one is set, else the prefix and the counter
// (8 wide below 10000, 16 from it); the counter advances either way.
std::vector<unsigned char> next_element_identifier(const char* prefix, int& counter);
// The prefix and the counter alone (8 wide below 10000, 16 from it) in the
// output character set; the counter advances.
std::vector<unsigned char> counted_identifier(const char* prefix, int& counter);
// The "*SOL" identifier of the solid being written (its size the width).
std::vector<unsigned char> build_solid_identifier();
// Turns an ASCII identifier or text into the output character set (EBCDIC
// for MVS) in place.
void to_output_characters(unsigned char* bytes, std::size_t count);

// The identifier of a point and its three values: 0; 1002 when it cannot
// be made.
int build_point_identifier(const double point[3], std::vector<unsigned char>& identifier, double values[3]);
// The point's data record: identifier, values (3 doubles in output form),
// the point-identifier block when point identifiers are on and the
// hidden-view list when one is set.  0; WRITE_VALUE_REFUSED for a value the
// model form cannot hold.
int build_element_data_record(const std::vector<unsigned char>& identifier, const double* values, int n,
                              Element_record& record);
// The text-angle mode: VX_CATIAV4_USE_TEXT_ANGLE is set.
bool text_angle_mode();
// The text of a point (kind 4): `values` holds the position (3 doubles), and
// with the angle block (by default in the text-angle mode,
// VX_CATIAV4_USE_TEXT_ANGLE) the angle in degrees and six direction values
// (the text's base and up directions).  `text` is the characters in ASCII;
// `attributes` the display block (16 bytes, see text_elements.h), ignored
// without the angle block.  0; WRITE_VALUE_REFUSED; WRITE_COUNT_REFUSED for
// a text too long for its fields.
int append_text_subrecord(int length, const unsigned char* text, const double* values, int size_code,
                          const unsigned char* attributes, Element_record& record,
                          bool angle_block = text_angle_mode());
// The entry of a point: type 1, the current layer, visibility, colour,
// thickness 2 and the point symbol; chain list 1.  The element number is
// the data position counter.  0, or the chain list's result.
int build_point_entry(int record_units, std::vector<unsigned char>& entry, int& element);

// One text item of a point element.
struct Point_text {
  int length;                  // characters, at least 1
  const unsigned char* chars;  // ASCII
  double values[10];           // position, then angle and six directions
  int size_code;
  unsigned char attributes[16];
  bool angle_block;  // the angle, directions and display block written
};
// A point element with its texts (none: a plain point): identifier, values,
// one text sub-record per text, entry; the record and then the entry
// written.  0 or the first failing code; the element number is set once
// the record is built.
int write_point_element(const double point[3], const Point_text* texts, int text_count, int& element);

// Writes the running sequence number into the sequence anchor (kind 108)
// of the record of the entry at a position: 0 (also when it has none); -2
// the entry word cannot be read; -3 the count; -4 a kind; -5 a length; -6
// the write failed.
int patch_element_chain_pointer(int entry_position);
// Writes the running sequence number into the first content word of the
// second sub-record of the record of the entry at a position: 0; -2, -3,
// -4 for the entry, the length and the write.
int patch_second_subrecord_sequence(int entry_position);

// A plain link to the element of a data position: its entry position (the
// first word of its data record) out, and that entry's reference count
// raised by one.  0; 951 the data word cannot be read; 952 the entry's
// count word; 953 it cannot be written.
int link_element_entry(int element, uint32_t& position);
// Plain links to `count` elements into the entry's link words from link
// slot `first` on (each linked entry's reference count raised): 0, or the
// first failure of link_element_entry.
int link_element_entries(std::vector<unsigned char>& entry, std::size_t first, const int* elements,
                         std::size_t count);
// The reference count of the entry at an entry position raised by one: 0,
// 952 or 953.
int raise_reference_count(int entry_position);
// Overwrites the link word at byte 40 + 4 `slot` of the entry at an entry
// position with the kind in its high byte and a position: 0, or 953.
int set_entry_link(int entry_position, int slot, uint32_t kind, int position);

