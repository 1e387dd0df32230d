/*
 * Reads index and data records from the open model file and takes bounds-checked fields out of
 * them. An index record leads to its data record, whose sub-records hold the name and other
 * content; addresses count 8-byte units from 1 within a block. A record that can't be read comes
 * back empty, and field readers then give 0 or -1, so calls can be chained. Session files keep
 * fields at other offsets and find data records by owner, through a position table built
 * beforehand for the AIX kind.
 */
#include "catia4/inspect/model_access.h"

#include <algorithm>
#include <cstdlib>

#include "catia4/file/block_store.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/model_layout.h"
#include "catia4/file/numbers.h"
#include "catia4/inspect/inspect_state.h"

namespace {

bool session_file() { return is_session_kind(get_model_block_layout().file_kind); }

uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The width is compared with what is left after the offset, so no sum can overflow: 4 bytes at
// offset 38 of a 40-byte record fail, as only 2 remain.
bool fits(const Inspect_record& r, long offset, long width) {
  return offset >= 0 && width >= 0 && offset <= static_cast<long>(r.size()) &&
         width <= static_cast<long>(r.size()) - offset;
}

// The bytes of a block, held to the file: what a read inside it can reach.
long held_length(long address, long length) {
  if (address < 0 || length <= 0) return 0;
  return std::min(length, std::max(0L, model_file_size() - address));
}

// The length of a session index record from bytes 1 and 2.
int session_step(const Inspect_record& r) {
  int b1 = 0, b2 = 0;
  record_u8(r, 1, b1);
  record_u8(r, 2, b2);
  // Equal bytes give their own value, so 6 and 6 step by 6; a difference counts in 256s, so 7 and
  // 6 step by 262.
  return std::abs(b1 - b2) * 256 + b2;
}

}  // namespace

bool record_u8(const Inspect_record& r, long offset, int& value) {
  // Cleared before the check, so callers that ignore the result see 0 for a field outside the
  // record.
  value = 0;
  if (!fits(r, offset, 1)) return false;
  value = r[static_cast<size_t>(offset)];
  return true;
}

bool record_u16(const Inspect_record& r, long offset, int& value) {
  value = 0;
  if (!fits(r, offset, 2)) return false;
  value = (r[static_cast<size_t>(offset)] << 8) | r[static_cast<size_t>(offset) + 1];
  return true;
}

bool record_s16(const Inspect_record& r, long offset, int& value) {
  const bool ok = record_u16(r, offset, value);
  value = static_cast<int16_t>(static_cast<uint16_t>(value));
  return ok;
}

bool record_s32(const Inspect_record& r, long offset, long& value) {
  value = 0;
  if (!fits(r, offset, 4)) return false;
  value = static_cast<int32_t>(be32(r.data() + offset));
  return true;
}

int split_pointer(uint32_t& word) {
  // The top byte is a type and the low 24 bits an address: 0x06000123 returns 6 and leaves 0x123.
  const int type = static_cast<int>(word >> 24);
  word &= 0xFFFFFFu;
  return type;
}

long record_pointer(const Inspect_record& r, long offset) {
  if (!fits(r, offset, 4)) return -1;
  uint32_t word = be32(r.data() + offset);
  split_pointer(word);
  return static_cast<long>(word);
}

int list_models(std::vector<std::string>& names) {
  names.clear();
  int starts = 0;
  const int status = walk_model_blocks(
      [&](const Model_block_start& b) {
        unsigned char card[80] = {};
        std::string name;
        if (read_model_file_bytes(b.name_card, 80, card) == 0) {
          ebcdic_ascii_convert(card, 72, EBCDIC_TO_ASCII);
          // Trimming follows the conversion, because an EBCDIC blank is a different byte. At least
          // one character stays.
          size_t n = 72;
          while (n > 1 && (card[n - 1] == ' ' || card[n - 1] == 0)) --n;
          name = shown_text(card, n);
        }
        // An unreadable card still adds an empty name, which keeps the list in step with the
        // blocks.
        names.push_back(name);
        return false;
      },
      starts);
  remember_model_count(starts);
  return starts > 0 ? starts : status;
}

Inspect_record read_index_record(long ira) {
  if (!model_file_open()) return {};
  const Model_block_layout l = get_model_block_layout();
  if (l.index_block_address < 0 || ira <= 0 || ira >= l.index_block_length / 8) return {};
  const long at = l.index_block_address + (ira - 1) * 8;
  // The 40 fixed bytes come first because they hold the pointer count that sets the full size.
  // Unless byte 3 is 191, the address isn't taken as the start of a record.
  Inspect_record r(40);
  if (read_model_file_bytes(at, 40, r.data()) != 0 || r[3] != 191) return {};
  const int count = index_pointer_count(r);
  if (count < 1) return r;
  // Pointers take 4 bytes each and are padded to a multiple of 8: 3 pointers give 16 + 40 = 56
  // bytes.
  const long size = (count + 1L) / 2 * 8 + 40;
  // The range is asked for before anything is sized from it.
  if (at + size > model_file_size()) return {};
  r.resize(static_cast<size_t>(size));
  if (read_model_file_bytes(at, size, r.data()) != 0) return {};
  return r;
}

int index_pointer_count(const Inspect_record& record) {
  int count = 0;
  if (session_file()) record_u8(record, 33, count);
  else record_u16(record, 32, count);
  return count;
}

long next_index_address(long ira, const Inspect_record& record) {
  int length = 0;
  if (session_file()) record_u8(record, 1, length);
  else record_u16(record, 0, length);
  return ira + length;
}

void index_record_types(const Inspect_record& record, int& primary, int& secondary) {
  if (session_file()) {
    record_u8(record, 5, primary);
    secondary = 0;
  } else {
    record_u8(record, 4, primary);
    record_u8(record, 5, secondary);
  }
}

long next_element_address(const Inspect_record& record) {
  if (session_file()) {
    int v = 0;
    record_u16(record, 30, v);
    return v;
  }
  return std::max(0L, record_pointer(record, 28));
}

long data_record_address(const Inspect_record& record) {
  if (!session_file()) return std::max(0L, record_pointer(record, 20));
  long own = 0;
  record_s32(record, 36, own);
  if (session_table_exists()) own = mapped_session_address(own);
  long dra = 1;
  // Each call searches the data records from the start for the one whose first word names this
  // index record. When none matches, the result is the address after the last record visited.
  walk_data_records([&](long at, const Inspect_record& r) {
    long owner = 0;
    record_s32(r, 0, owner);
    dra = at;
    if (owner == own) return false;
    dra = next_data_address(at, r);
    return true;
  });
  return dra;
}

Inspect_record read_data_record(long dra) {
  if (!model_file_open()) return {};
  const Model_block_layout l = get_model_block_layout();
  // Drops the top byte, where a pointer word carries its type.
  dra &= 0xFFFFFF;
  if (l.data_block_address < 0 || dra <= 0 || dra >= l.data_block_length / 8) return {};
  const long at = l.data_block_address + (dra - 1) * 8;
  unsigned char head[16];
  if (read_model_file_bytes(at, 16, head) != 0) return {};
  // The length counts 8-byte units with the header included, so the smallest record is 2 units, or
  // 16 bytes.
  const long length = static_cast<int32_t>(be32(head + 4));
  // A record shorter than its header is none.
  if (length < 2 || at + length * 8 > model_file_size()) return {};
  Inspect_record r(static_cast<size_t>(length * 8));
  if (read_model_file_bytes(at, length * 8, r.data()) != 0) return {};
  return r;
}

long next_data_address(long dra, const Inspect_record& record) {
  long length = 0;
  record_s32(record, 4, length);
  // A negative or unreadable length adds nothing, so the same address comes back and a walk must
  // check that it advances.
  return dra + std::max(0L, length);
}

std::vector<Sub_record_span> sub_records(const Inspect_record& record) {
  std::vector<Sub_record_span> list;
  int count = 0;
  record_u16(record, 10, count);
  size_t at = 16;
  for (int i = 0; i < count && fits(record, static_cast<long>(at), 8); ++i) {
    Sub_record_span s{};
    record_u16(record, static_cast<long>(at), s.number);
    record_u16(record, static_cast<long>(at) + 2, s.type);
    record_s32(record, static_cast<long>(at) + 4, s.length);
    // A length of 0 would never advance and one past the record's end would reach outside it;
    // either ends the list, keeping the spans already found.
    if (s.length < 1 || s.length > (static_cast<long>(record.size()) - static_cast<long>(at)) / 8) break;
    s.content = at + 8;
    // The length includes the 8-byte head: a sub-record at 16 with length 3 has 16 bytes of
    // content from 24, and the next one starts at 40.
    s.size = static_cast<size_t>(s.length) * 8 - 8;
    list.push_back(s);
    at += static_cast<size_t>(s.length) * 8;
  }
  return list;
}

bool find_sub_record(const Inspect_record& record, int type, Inspect_record& content) {
  for (const Sub_record_span& s : sub_records(record)) {
    if (s.type != type) continue;
    // Only the first sub-record of the type is copied; without a match, content keeps its old
    // value.
    content.assign(record.begin() + static_cast<long>(s.content), record.begin() + static_cast<long>(s.content + s.size));
    return true;
  }
  return false;
}

bool element_name(const Inspect_record& index_record, std::string& name) {
  name.clear();
  const Inspect_record data = read_data_record(data_record_address(index_record));
  const std::vector<Sub_record_span> subs = sub_records(data);
  if (subs.empty() || subs[0].type != 1) return false;
  Inspect_record text(data.begin() + static_cast<long>(subs[0].content),
                      data.begin() + static_cast<long>(subs[0].content + subs[0].size));
  if (model_form_is_mvs()) ebcdic_ascii_convert(text.data(), static_cast<int>(text.size()), EBCDIC_TO_ASCII);
  name = shown_text(text.data(), text.size());
  return true;
}

Inspect_record slot_data_record(int slot) {
  const Inspect_record index = read_index_record(element_address_slot(slot));
  if (index.empty()) return {};
  return read_data_record(data_record_address(index));
}

int primitive_code(long ira) {
  const Inspect_record r = read_index_record(ira);
  if (r.empty()) return -1;
  int primary = 0, secondary = 0;
  index_record_types(r, primary, secondary);
  // Each row pairs a secondary type with the code returned, so 12 gives 51. A result of -1 stands
  // for an unlisted type as well as an unreadable record.
  static const int table[][2] = {{0, 0},   {100, 0},  {99, 1},   {3, 9},    {5, 16},  {7, 17},  {9, 18},   {11, 19},
                                 {24, 23}, {4, 24},   {6, 25},   {8, 32},   {10, 40}, {16, 48}, {102, 49}, {104, 50},
                                 {12, 51}, {14, 52},  {18, 53},  {20, 100}, {106, 3}, {26, 26}, {28, 27},  {30, 28},
                                 {40, 33}, {32, 29},  {44, 35},  {46, 36},  {36, 31}, {48, 44}};
  for (const auto& row : table)
    if (row[0] == secondary) return row[1];
  return -1;
}

// Negative results tell which step failed: -1 for the index record, -2 for the data record, -3 for
// no sub-record of type 14. Content too short for its first 16-bit value reads as 0 and gives 5.
int sub_record_14_kind(long ira) {
  const Inspect_record index = read_index_record(ira);
  if (index.empty()) return -1;
  const Inspect_record data = read_data_record(data_record_address(index));
  if (data.empty()) return -2;
  Inspect_record content;
  if (!find_sub_record(data, 14, content)) return -3;
  int first = 0;
  record_u16(content, 0, first);
  return first == 1 ? 4 : 5;
}

void build_session_ira_map() {
  std::vector<long>& table = inspector_state().session_positions;
  table.clear();
  const Model_block_layout l = get_model_block_layout();
  if (l.file_kind != FILE_KIND_SESSION_AIX) return;
  table.assign(static_cast<size_t>(held_length(l.index_block_address, l.index_block_length) + 100), 0);
  long position = 1;
  for (Inspect_record r = read_index_record(position); !r.empty(); r = read_index_record(position)) {
    long stored = 0;
    record_s32(r, 36, stored);
    // One stored address outside the table discards all of it; session_table_exists is then false
    // and stored addresses are compared unmapped.
    if (stored <= 0 || stored >= static_cast<long>(table.size())) {
      table.clear();
      return;
    }
    // Slots never written stay 0. A record at position 6 that stores 12 makes table[12] equal 6.
    table[static_cast<size_t>(stored)] = position;
    const int step = session_step(r);
    // A step of 0 would read the same record forever; the entries made so far are kept.
    if (step <= 0) return;
    position += step;
  }
}

long mapped_session_address(long stored) {
  const std::vector<long>& table = inspector_state().session_positions;
  // The 0 returned here, as for an unused slot, is an address read_index_record refuses.
  if (stored < 0 || stored >= static_cast<long>(table.size())) return 0;
  return table[static_cast<size_t>(stored)];
}

bool session_table_exists() { return !inspector_state().session_positions.empty(); }

long index_record_bound() {
  const Model_block_layout l = get_model_block_layout();
  // An index record takes at least 40 bytes, so this is a ceiling on their number, fit for
  // stopping a chain that loops: 4000 bytes give 101.
  return held_length(l.index_block_address, l.index_block_length) / 40 + 1;
}
