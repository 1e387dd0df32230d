#pragma once
// The inspector's reads of the selected model: the models of the file and
// their names, index records (addressed by the element address, "ira") and
// data records (by "dra"), the sub-records of a data record, element names,
// the session position table and the codes of solid primitives.  Every read
// is made anew from the file; a record belongs to its caller.  A field is
// only ever read inside the record that holds it.
#include <cstdint>
#include <string>
#include <vector>

using Inspect_record = std::vector<unsigned char>;

// Big-endian fields of a record at a byte offset: false (the value 0) when
// the field does not lie inside the record.
bool record_u8(const Inspect_record& r, long offset, int& value);
bool record_u16(const Inspect_record& r, long offset, int& value);
bool record_s16(const Inspect_record& r, long offset, int& value);
bool record_s32(const Inspect_record& r, long offset, long& value);
// An element pointer: its type (the top byte) and its address (the low 24
// bits, the type cleared from the word).
int split_pointer(uint32_t& word);
// The address of the element pointer at the offset, -1 when it does not lie
// inside the record.
long record_pointer(const Inspect_record& r, long offset);

// The names of the models in file order: their count (remembered when at
// least 1), or when there is none the result of the read that ended the
// walk.
int list_models(std::vector<std::string>& names);

// The index record of an element, or an empty record.
Inspect_record read_index_record(long ira);
// ira plus the record's length (0 when the record gives none).
long next_index_address(long ira, const Inspect_record& record);
void index_record_types(const Inspect_record& record, int& primary, int& secondary);
long next_element_address(const Inspect_record& record);
// The number of pointers the record says it has.
int index_pointer_count(const Inspect_record& record);
// The element's data record address (kinds 1 to 4: its data pointer; the
// session kinds: the record whose header names the element).
long data_record_address(const Inspect_record& record);

Inspect_record read_data_record(long dra);
long next_data_address(long dra, const Inspect_record& record);

// One sub-record of a data record: its header and where its content lies.
struct Sub_record_span {
  int number;
  int type;
  long length;     // in 8-byte words, the header included
  size_t content;  // offset of the content in the record
  size_t size;     // bytes of content
};
// The sub-records of a data record in order, at most its sub-record count;
// the list ends at a sub-record that does not fit the record.
std::vector<Sub_record_span> sub_records(const Inspect_record& record);
// The content of the first sub-record of the type (its size is the
// content's), or false.
bool find_sub_record(const Inspect_record& record, int type, Inspect_record& content);

// The element's name (from its data record's first sub-record, of type 1),
// or false.
bool element_name(const Inspect_record& index_record, std::string& name);
// The data record of the element in an element address slot.
Inspect_record slot_data_record(int slot);

// The code of a solid primitive or operation from its secondary type, -1
// for none or an unreadable element.
int primitive_code(long ira);
// 4 when sub-record 14 of the element's data record begins with 1, else 5;
// -1 no index record, -2 no data record, -3 no sub-record 14.
int sub_record_14_kind(long ira);

// The session position table of a SESSION AIX file (empty when the walk
// met a stored address of 0 or beyond it), and the position of a stored
// address in it (0 when none).
void build_session_ira_map();
long mapped_session_address(long stored);
bool session_table_exists();

// The number of records the index block can hold (held to the file): the
// bound of every chain walk.
long index_record_bound();

// Walks every element from address 1: `visit` (address, record) returns
// false to stop.
template <typename Visit>
void walk_elements(Visit visit) {
  long ira = 1;
  for (Inspect_record r = read_index_record(ira); !r.empty(); r = read_index_record(ira)) {
    if (!visit(ira, r)) return;
    const long next = next_index_address(ira, r);
    if (next <= ira) return;
    ira = next;
  }
}

// Walks every data record from address 1 in the same way.
template <typename Visit>
void walk_data_records(Visit visit) {
  long dra = 1;
  for (Inspect_record r = read_data_record(dra); !r.empty(); r = read_data_record(dra)) {
    if (!visit(dra, r)) return;
    const long next = next_data_address(dra, r);
    if (next <= dra) return;
    dra = next;
  }
}
