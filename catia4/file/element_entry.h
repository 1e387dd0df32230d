#pragma once
#include <cstdint>

// Element entries of the Index block: words, pointer lists, next and data
// pointers, IRAs, continuation records and the reader type code of an entry.
//
// Addresses: pointer p (1-based doubleword), byte address (p - 1) * 8, word
// position (p - 1) * 2.  Each routine says which it takes.

// Reader type code of the entry at a word position; -9999 for a position
// outside the Index block.
int get_element_type(int word_position);
int get_element_subtype(int word_position);
int get_element_type_at(int byte_address);
// -9999 for a negative address.
int get_element_subtype_at(int byte_address);
int read_element_header(int byte_address, int& type, int& subtype, int& number);
// Bytes 6-7, signed; -1 on a failed read.
int read_element_number(int byte_address);
// Word n of the entry as a word position, -1 when absent or invalid.  Word 5
// (the data pointer) is valid from 1 to Data end and is a position in the
// Data block; every other word is a link, valid from 1 to Index end.
int get_element_word(int word_position, int n);
// Word 5 as a byte address (0 for a zero pointer; -1 beyond Data end).
int read_index_pointer_full(int byte_address);
// Word 7 / word 6 as byte addresses (-8 for a zero word, -2 failed read).
int read_next_pointer(int byte_address);
int read_element_link_pointer(int byte_address);
// The owner word of a data record (Data block byte address) as the byte
// address of its entry (-8 for zero, -2 failed read).
int read_data_pointer(int data_byte_address);
// The raw data pointer word (32 bits) of the entry of `pointer`; error 8001
// for a pointer below 1, 1994 for an unreadable entry.
uint32_t get_element_data_pointer(int pointer, int& error);
// The pointer-list count (bytes 32-33), signed; -2 failed read.
int read_index_count(int byte_address);
// Pointer-list word n (from 1) as a byte address: -1 past the count, 0 for a
// zero word.
int read_index_record_pointer(int byte_address, int n);
// Word n without the count test: -1 past the entry or for a zero target,
// -999 failed read; otherwise the kind byte and the target byte address.
int read_pointer_list_word(int byte_address, int n, int& kind);
int find_pointer_of_kind(int byte_address, int kind, int occurrence);
// The n-th reference of a kind among an entry's numbered references:
// find_pointer_of_kind.
int count_element_occurrences(int byte_address, int kind, int n);
// The occurrence-th non-zero link of the (signed) kind among words 10 on, as
// a word position (-1 none or invalid).
int find_kind_pointer(int word_position, int kind, int occurrence);
// IRA of ira type 0..8 minus 1; -1 (with a message) for another type.
int get_ira(int ira_type);
// Byte address of the continuation record of the record at a Data block byte
// address; -3 unreadable owner, -9 no continuation of the matching kind.
int find_continuation_record(int data_byte_address);
// Synthesises an owner entry and record for a continuation element.
void add_owner_element(int word_position, int& new_element, int& error);

// Switches of get_element_type: while the solid-history reader reads CSG
// solids, while the skin reader reads SKD skins.
void set_csg_reading(int on);
void set_skd_skin_reading(int on);

// Length in doublewords of the entry at a word position, within the Index
// block; -1 when unreadable.
int element_entry_length(int word_position);
// Data block byte address of an element id's record, -1 for an id that
// designates no record.
int record_of_element(int element);
// Word position of an entry pointer, -1 for a pointer that designates no
// entry (below 1 or too large for a position).
int entry_position_of_pointer(int pointer);
// Element id (data pointer) of the entry at a word position, -1 when its
// data pointer is invalid.
int element_id_of_entry(int word_position);
// Word position of the entry that owns the record of an element id, -1 when
// the element id or the owner is invalid.
int entry_of_element(int element);
