#pragma once
// Element data records of the Data block: sub-record search and copies, the
// chain walk over continuation records, the item lists of solid histories,
// and the record decoders that copy an element's values, still in file form,
// into a caller's buffer.
//
// Every copy is bounded by its destination's capacity and by the record and
// block it lies in: a length or count that would run past either is refused
// with 1992.
#include <cstdint>
#include <vector>

// Record address: byte offset of a data record, (element id - 1) * 8.
// Payload address and length of the occurrence-th sub-record of `kind` in
// the record and at most one continuation record.  0; -3 negative address;
// -4 occurrence below 1; -2 unreadable or overrunning header; -5 no such
// kind; -6 fewer than the occurrence.
int find_sub_record(int record_address, int kind, int occurrence, int& payload_address, int& payload_length);
// A malloc'ed copy of the payload (the caller frees it) and its length in
// bytes, or null with the error (-9999 no memory).
unsigned char* read_element_words(int record_address, int kind, int occurrence, int& byte_count, int& error);
// The payload as read_element_words gives it, its first `capacity` bytes
// straight into `buffer` (no copy of its own where it fits there whole):
// 0 and the bytes put in byte_count, or read_element_words' error.
int copy_element_words(int record_address, int kind, int occurrence, unsigned char* buffer, int capacity,
                       int& byte_count);
// The first sub-record of the kind copied into a buffer of `capacity` bytes.
void read_sub_record(int element, int kind, unsigned char* buffer, int capacity, int& length, int& error);
// The kind-1 payload (identifier); 1992 when it cannot be read.
void read_element_identifier(int element, int& length, unsigned char* buffer, int capacity, int& error);
// The identifier of the element of an entry pointer, ASCII, at most 80
// characters, NUL-terminated in text[81].  8001 for a pointer below 1.
void read_element_name(int model, int entry_pointer, int& length, char* text, int& error);
// First half of the kind-2 payload through the chain walk; 1997 when not
// positive.
void read_geometry_count(int element, int& count, int& error);
// The member count of a composite curve element: read_geometry_count.
void ccv_member_count(int model, int element, int& count, int& error);
// 24 words of the kind-2 payload (a 3 x 3 matrix and a translation) and the
// entry pointer of the first kind-0 link of the owner of the record that
// held it.
void read_element_chain(int model, int element, int& target, unsigned char buffer[96], int& error);
// 103 conic, 3 curve, 0 neither, for the entry at a word position.
int read_element_links(int word_position);
void rd_v4_record_short_count(int element, int& count, int& error);
void read_element_item_count(int element, int& count, int& error);

struct Item_triple {
  int operation;
  int operand1;
  int operand2;
};
// Decodes the kind-11 prefix list of elements[0] (operand positions refer to
// the pointer list of elements[1] when it is above 0) into `count` triples.
void read_element_item_list(const int elements[2], int count, Item_triple* triples, int& error);
void read_ditto_record(int model, int element, int& referenced, int& error);

// The text sub-record (kind 4) of an element: its first half, the 6 words
// from payload byte 8 (the position, 24 bytes), the text length, a flag set
// when the half at payload bytes 38-39 is 90, and the text bytes copied in
// whole words (the length rounded up to a multiple of 4) into a buffer of
// `capacity` bytes.  1997 for a record without sub-records, 1992 for a
// missing or overrunning sub-record.
void read_text_record(int element, int& first_half, unsigned char position[24], int& text_length, int& flag90,
                      unsigned char* text, int capacity, int& error);

// The record decoder of a reader type: copies the element's values in file
// form into `buffer` (capacity in bytes) and gives the bytes written.  Codes:
// 153 unknown reader type, 1889 bad polyhedral record, 1991 walk limit, 1992
// broken chain / missing sub-record / overrun, 1997 refused, 1998 missing
// sub-record (type 14), 1999 invalid continuation pointer, -2 / -3 / -5 of
// the direct decoders, -9999 no memory.
void decode_element_record(int model, int element, int reader_type, unsigned char* buffer, int capacity,
                           int& bytes, int& error);

// The element cursor of the annotation pass: while it holds reader type 98
// and a record, read_element_words serves kinds 160 to 166 from it.
void set_element_cursor(int type, int subtype, int count, const unsigned char* record, int record_bytes);
void reset_element_cursor();
// The cursor's record when it holds reader type `type` and a record: its
// bytes, their count and the cursor's subtype; null otherwise.
const unsigned char* element_cursor_record(int type, int& bytes, int& subtype);

// Per-loop colour bytes of the last polyhedral record decoded with the
// "facet_colour" option on.
const unsigned char* polyhedral_loop_colours(int& count);
// Releases them once the facetted solid has taken them.
void release_polyhedral_loop_colours();

// Length L(kind) in doublewords (header included) of the first sub-record of
// the kind, walking the record and its continuations (word 11 to elements of
// negative reader type, at most the element count bound of records); the
// 32-bit length field when `full_length`, else the half at bytes 6-7.  0 when
// not found.
int sub_record_length(int element, int kind, bool full_length);

// A sub-record in the Data block: its payload's byte address and length.
struct Sub_record_place {
  int payload;
  int length;
};
// Every sub-record of `kind` in the element's record and its continuations
// (word 11 to elements of negative reader type other than -99), in order:
// the walk's code (0; 1991 bound reached; 1992 a broken record or chain end
// before anything was found; 1999 an invalid continuation pointer).
int list_polyhedral_sub_records(int element, int kind, std::vector<Sub_record_place>& places);
// One polyhedral body (the payload at a Data block byte address) re-laid as
// the polyhedral decoder lays it out, in words: 0, 1889 for counts out of
// range or data running past the payload, 1992 an unreadable payload.  The
// per-loop colour bytes go to `loop_colours` when it is given.
int gather_polyhedral_body(int payload, int length, std::vector<uint32_t>& words,
                           std::vector<unsigned char>* loop_colours);
