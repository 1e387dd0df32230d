/*
 * Decodes Index entries and finds the way between them and the Data records. Stored pointers are
 * doubleword numbers counted from 1; some methods return them as word positions, (v - 1) * 2,
 * others as byte addresses, (v - 1) * 8, and an element's number is the pointer to its Data
 * record. get_element_word is the bounds-checked way along links, and get_element_type builds on
 * it for codes whose type depends on linked entries. Costly answers are cached against block
 * generations, and add_owner_element appends to both blocks and moves the shared ends that the
 * pointer checks use.
 */
#include "catia4/file/element_entry.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/reader_switches.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// While set, an entry of code 232 with subtype 5, 6 or 7 reports that subtype as its type.
int g_csg_reading = 0;
int g_skd_reading = 0;

// Beyond this a pointer's byte address no longer fits an int.
constexpr uint32_t kMaxPointer = 0x0FFFFFFF;

// When on, word 5 is cut to its low 24 bits like the other link words; when off, it counts as a
// full 32-bit pointer.
bool full_dra_low_bits() { return catia4_switch_set(Catia4_switch::full_dra); }
bool allow_pol_ent() { return catia4_switch_set(Catia4_switch::allow_pol_ent); }

int entry_u8(int word_position, int byte) {
  int v = 0;
  if (block_u8(INDEX_BLOCK, 4L * word_position + byte, &v) != 0) return -1;
  return v;
}

// Entry length in doublewords, -1 when unreadable; an entry never reaches
// past the end of the Index block.
int entry_length(int word_position) {
  if (word_position < 0) return -1;
  int v = 0;
  if (block_u16(INDEX_BLOCK, 4L * word_position, &v) != 0) return -1;
  // The stored length is cut to the doublewords left in the block, so loops bounded by it stay
  // inside even if the entry claims more.
  const long room = (static_cast<long>(model_block_size(INDEX_BLOCK)) - 4L * word_position) / 8;
  return static_cast<int>(std::min<long>(v, room));
}

// Results of the composite ring check, kept while the Index block stays.
struct Ring_cache {
  unsigned generation = 0;
  std::unordered_map<int, int> types;
};
Ring_cache g_ring_cache;

bool raw_word(int word_position, int n, uint32_t& value) {
  return word_position >= 0 && block_u32(INDEX_BLOCK, 4L * (word_position + n), &value) == 0;
}

// Reader type without the checks that follow links (types 17 and 131): what
// the link checks compare against.
int plain_type(int word_position) {
  const int t = entry_u8(word_position, 4);
  if (t < 0) return -9999;
  if (t == 17) return 117;
  // An entry of code 131 yields -125 here instead of starting another ring check from within one.
  if (t == 131) return 131 - 256;
  return get_element_type(word_position);
}

// Maps 0 to 127 onto themselves and 128 to 255 onto -128 to -1, so 246 becomes -10.
int signed_byte(int v) { return v >= 128 ? v - 256 : v; }

// Decides whether an entry of code 131 is a composite. Words 10, 11 and 12 must all name one head
// of type -23; from there word 11 is followed from entry to entry until it comes back to the head.
// A ring of head, segment, segment, head gives 163, while a head that links straight to itself has
// no segment and gives -1003. Each failure has its own negative code, which then serves as the
// entry's type.
int composite_ring_check(int w) {
  const int h = get_element_word(w, 10);
  if (h < 0) return -1011;
  if (get_element_word(w, 11) != h || get_element_word(w, 12) != h) return -1001;
  if (h == w) return -1021;
  if (plain_type(h) != -23) return -1002;
  int segments = 0;
  const int bound = get_element_word_limit();
  int cur = get_element_word(h, 11);
  for (int step = 0; step < bound; ++step) {
    if (cur < 0) return -1012;
    if (cur == h) return segments > 0 ? 163 : -1003;
    // A ring that passes through the composite itself would not be a list of its segments, so it
    // is refused.
    if (cur == w) return -1022;
    const int sub = get_element_subtype(cur);
    // Entries that aren't segments of subtype 0 to 3 are stepped over without being counted or
    // checked.
    if (plain_type(cur) == -24 && sub >= 0 && sub <= 3) {
      const int a = get_element_word(cur, 12);
      const int b = get_element_word(cur, 13);
      if (a < 0 || b < 0) return -1013;
      if (a == w || b == w) return -1023;
      if (plain_type(a) != -21 || plain_type(b) != -21) return -1005;
      ++segments;
    }
    cur = get_element_word(cur, 11);
  }
  // The ring never closed within the element count bound.
  return -1031;
}

// Word 11 is looked at only when word 10 already names an entry of type -2; a subtype of 1 on
// either one turns 117 into 317.
int type17(int w) {
  const int w10 = get_element_word(w, 10);
  if (w10 < 0 || w10 == w || plain_type(w10) != -2) return 117;
  if (get_element_subtype(w10) == 1) return 317;
  const int w11 = get_element_word(w, 11);
  if (w11 >= 0 && w11 != w && plain_type(w11) == -2 && get_element_subtype(w11) == 1) return 317;
  return 117;
}

// Word 5 of an entry of reader type above 200 or -99 when its own is zero.
uint32_t linked_data_pointer(int w) {
  const int type = plain_type(w);
  const int length = entry_length(w);
  if (length <= 5) return 0;
  const int w11 = get_element_word(w, 11);
  // Only word 11 is followed here, not word 5, so get_element_word can't call back into this
  // method without end.
  if (w11 < 0 || w11 == w) return 0;
  const int linked = plain_type(w11);
  uint32_t v = 0;
  if ((type > 200 && linked < 0 && linked != -9999) || (type == -99 && linked > 200)) {
    if (!raw_word(w11, 5, v)) return 0;
    return v;
  }
  return 0;
}

void write_block_bytes(int kind, long byte, const std::vector<unsigned char>& bytes, int& rc) {
  // Split at the current end so that the part past it grows the block.
  const long size = model_block_size(kind);
  // Each 32-bit value carries a single byte, so the offset `inside` counts both bytes and array
  // positions.
  std::vector<uint32_t> src(bytes.begin(), bytes.end());
  // With a block of 96 bytes, 32 bytes written at 80 split into 16 inside and 16 past the end.
  const long inside = byte < size ? std::min<long>(size - byte, static_cast<long>(bytes.size())) : 0;
  if (inside > 0) {
    rc = update_model_block(kind, 1, static_cast<int>(byte), static_cast<int>(inside), src.data());
    if (rc != 0) return;
  }
  const long rest = static_cast<long>(bytes.size()) - inside;
  if (rest > 0)
    rc = update_model_block(kind, 1, static_cast<int>(byte + inside), static_cast<int>(rest),
                            src.data() + inside);
}

// High byte first, as the block readers expect it, whatever the byte order of the host.
void put_u16(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  b[at] = static_cast<unsigned char>((v >> 8) & 0xFF);
  b[at + 1] = static_cast<unsigned char>(v & 0xFF);
}
void put_u32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  put_u16(b, at, v >> 16);
  put_u16(b, at + 2, v & 0xFFFF);
}

}  // namespace

void set_csg_reading(int on) { g_csg_reading = on; }
void set_skd_skin_reading(int on) { g_skd_reading = on; }

// Turns the code and subtype bytes of an entry into the reader type. The answer can depend on the
// reader switches and reading flags as well as the bytes, so the same entry may change type when
// they do. An unreadable entry gives -9999.
int get_element_type(int w) {
  const int t = entry_u8(w, 4);
  const int s = entry_u8(w, 5);
  if (t < 0 || s < 0) return -9999;
  const int csg_entity = run_settings.catia4_reader.csg_entity;
  switch (t) {
    case 12: return 24;
    case 14: return s == 2 ? 15 : 14;
    case 16: return allow_pol_ent() ? type17(w) : 16;
    case 17: return type17(w);
    case 21:
    case 22:
    case 23:
    case 24:
      // Subtypes 103 and 101 take an entry out of the family; the rest keep the negated code, so
      // code 24 gives -24.
      if (s == 103) return 164;
      if (s == 101) return 165;
      return -t;
    case 82:
    case 86:
    case 87:
    case 88: return t + 100;
    case 131: {
      const unsigned generation = model_block_generation(INDEX_BLOCK);
      // A changed Index block discards the cached results as a whole, since a change anywhere may
      // alter a ring.
      if (g_ring_cache.generation != generation) g_ring_cache = Ring_cache{generation, {}};
      const auto known = g_ring_cache.types.find(w);
      if (known != g_ring_cache.types.end()) return known->second;
      const int type = composite_ring_check(w);
      // The check reads only the Index block: its result holds until the block changes.
      if (model_block_generation(INDEX_BLOCK) == generation) g_ring_cache.types[w] = type;
      return type;
    }
    case 232:
      if (g_csg_reading && (s == 5 || s == 6 || s == 7)) return s;
      if (g_csg_reading && s == 16 && allow_pol_ent()) return 117;
      // The subtype is taken as signed: 5 gives 205 and 250 gives 194.
      return signed_byte(s) + 200;
    case 249: return 12;
    case 253:
      if ((s == 52 && g_skd_reading) || (csg_entity > 0 && s == 0)) return 13;
      return -3;
    case 254:
      if (csg_entity > 0 && s == 0) return 7;
      return -2;
    // Code 128 stays 128 here, unlike in signed_byte; 247 gives -9.
    default: return t <= 128 ? t : t - 256;
  }
}

int get_element_subtype(int w) {
  const int s = entry_u8(w, 5);
  return s < 0 ? -9999 : s;
}

int get_element_type_at(int byte_address) {
  if (byte_address < 0) return -9999;
  return get_element_type(byte_address / 4);
}

int get_element_subtype_at(int byte_address) {
  if (byte_address < 0) return -9999;
  return get_element_subtype(byte_address / 4);
}

// Gives the stored code byte, not the reader type. The reads stop at the first failure, and
// outputs after it keep what the caller had in them.
int read_element_header(int byte_address, int& type, int& subtype, int& number) {
  int rc = block_u8(INDEX_BLOCK, static_cast<long>(byte_address) + 4, &type);
  if (rc == 0) rc = block_u8(INDEX_BLOCK, static_cast<long>(byte_address) + 5, &subtype);
  if (rc == 0) rc = block_s16(INDEX_BLOCK, static_cast<long>(byte_address) + 6, &number);
  return rc;
}

int read_element_number(int byte_address) {
  int v = 0;
  if (byte_address < 0 || block_s16(INDEX_BLOCK, static_cast<long>(byte_address) + 6, &v) != 0) return -1;
  return v;
}

// Returns the target of word n as a word position, or -1 for a missing, zero or out-of-range
// pointer. A stored 101 gives (101 - 1) * 2 = 200, which is byte 800. Word 5 leads into the Data
// block and is checked against its end; the other words are checked against the Index end.
int get_element_word(int w, int n) {
  if (w < 0 || n < 0) return -1;
  const int length = entry_length(w);
  // An entry of 6 doublewords has words 0 to 11, so n = 12 is refused instead of reading the next
  // entry.
  if (length < 0 || 2 * length < n + 1) return -1;
  uint32_t v = 0;
  if (!raw_word(w, n, v)) return -1;
  const Catia4_reader_state& st = catia4_reader_state();
  if (n == 5) {
    if (full_dra_low_bits()) v &= 0xFFFFFF;
    if (v == 0) v = linked_data_pointer(w);
    if (v < 1 || st.data_end < 1 || v > static_cast<uint32_t>(st.data_end) || v > kMaxPointer) return -1;
  } else {
    v &= 0xFFFFFF;
    if (v < 1 || st.index_end < 1 || v > static_cast<uint32_t>(st.index_end)) return -1;
  }
  return static_cast<int>((v - 1) * 2);
}

// Both a zero word and a pointer of 1 return 0; a caller that must tell them apart has to read the
// word itself, as find_continuation_record does.
int read_index_pointer_full(int byte_address) {
  if (byte_address < 0) return -1;
  uint32_t v = 0;
  if (block_u32(INDEX_BLOCK, static_cast<long>(byte_address) + 20, &v) != 0) return -2;
  if (full_dra_low_bits()) v &= 0xFFFFFF;
  if (v == 0) return 0;
  const int data_end = catia4_reader_state().data_end;
  if (data_end < 1 || v > static_cast<uint32_t>(data_end) || v > kMaxPointer) return -1;
  return static_cast<int>((v - 1) * 8);
}

namespace {
int pointer_word_as_byte_address(int kind, long byte) {
  uint32_t v = 0;
  if (byte < 0 || block_u32(kind, byte, &v) != 0) return -2;
  v &= 0xFFFFFF;
  // A zero word comes out as -8, so a test for a negative result catches it along with the -2 of a
  // failed read.
  return (static_cast<int>(v) - 1) * 8;
}
}  // namespace

int read_next_pointer(int byte_address) {
  return pointer_word_as_byte_address(INDEX_BLOCK, static_cast<long>(byte_address) + 28);
}

int read_element_link_pointer(int byte_address) {
  return pointer_word_as_byte_address(INDEX_BLOCK, static_cast<long>(byte_address) + 24);
}

int read_data_pointer(int data_byte_address) {
  return pointer_word_as_byte_address(DATA_BLOCK, data_byte_address);
}

// Hands out the raw word with no mask, range check or linked fallback, so 0 with error 0 means the
// entry holds no pointer of its own.
uint32_t get_element_data_pointer(int pointer, int& error) {
  error = 0;
  if (pointer < 1) {
    error = 8001;
    return 0;
  }
  uint32_t v = 0;
  if (block_u32(INDEX_BLOCK, (static_cast<long>(pointer) - 1) * 8 + 20, &v) != 0) {
    error = 1994;
    return 0;
  }
  return v;
}

int read_index_count(int byte_address) {
  int v = 0;
  if (byte_address < 0 || block_s16(INDEX_BLOCK, static_cast<long>(byte_address) + 32, &v) != 0) return -2;
  return v;
}

int read_index_record_pointer(int byte_address, int n) {
  const int count = read_index_count(byte_address);
  // Here the stored count at byte 32 limits n, while read_pointer_list_word uses the entry's
  // length.
  if (count < 0 || n < 1 || n > count) return -1;
  uint32_t v = 0;
  if (block_u32(INDEX_BLOCK, static_cast<long>(byte_address) + 36 + 4L * n, &v) != 0) return -1;
  v &= 0xFFFFFF;
  if (v == 0) return 0;
  return (static_cast<int>(v) - 1) * 8;
}

int read_pointer_list_word(int byte_address, int n, int& kind) {
  kind = 0;
  if (byte_address < 0 || n < 1) return -1;
  const int length = entry_length(byte_address / 4);
  if (length < 0) return -999;
  // Word n ends at byte 40 + 4n, so an entry of 48 bytes allows n = 1 and 2.
  if (8L * length < 4L * n + 40) return -1;
  uint32_t v = 0;
  if (block_u32(INDEX_BLOCK, static_cast<long>(byte_address) + 36 + 4L * n, &v) != 0) return -999;
  // The top byte is the kind and the low 24 bits the pointer: 0x7A000065 is kind 122 and byte
  // address 800. The kind is set even when the pointer part is zero and -1 is returned.
  kind = static_cast<int>(v >> 24);
  v &= 0xFFFFFF;
  if (v == 0) return -1;
  return (static_cast<int>(v) - 1) * 8;
}

// Occurrences count from 1, and kinds are compared as unsigned bytes, 0 to 255. An unreadable word
// ends the search with -999.
int find_pointer_of_kind(int byte_address, int kind, int occurrence) {
  int seen = 0;
  // The entry's length bounds n.
  const int length = entry_length(byte_address / 4);
  for (int n = 1; 4L * n + 40 <= 8L * length; ++n) {
    int k = 0;
    const int target = read_pointer_list_word(byte_address, n, k);
    if (target == -999) return target;
    if (target == -1) continue;  // a zero word
    if (k == kind && ++seen == occurrence) return target;
  }
  return -1;
}

// The result is the address of the n-th link of that kind, or a negative code, not a number of
// links.
int count_element_occurrences(int byte_address, int kind, int n) { return find_pointer_of_kind(byte_address, kind, n); }

// Unlike find_pointer_of_kind it takes the kind as a signed byte, so a top byte of 246 is searched
// for as -10, and it returns a word position. A pointer out of range at the wanted occurrence
// gives -1 without a look at later ones.
int find_kind_pointer(int w, int kind, int occurrence) {
  const int length = entry_length(w);
  if (length < 0) return -1;
  int seen = 0;
  for (int n = 10; n < 2 * length; ++n) {
    uint32_t v = 0;
    if (!raw_word(w, n, v)) return -1;
    if (v == 0) continue;
    if (signed_byte(static_cast<int>(v >> 24)) != kind) continue;
    if (++seen < occurrence) continue;
    const uint32_t p = v & 0xFFFFFF;
    const int index_end = catia4_reader_state().index_end;
    if (p < 1 || index_end < 1 || p > static_cast<uint32_t>(index_end)) return -1;
    return static_cast<int>((p - 1) * 2);
  }
  return -1;
}

int get_ira(int ira_type) {
  static const int kWords[9] = {146, 218, 162, 148, 153, 157, 178, 151, 175};
  if (ira_type < 0 || ira_type > 8) {
    log_error("Error: Invalid ira type %d\n", ira_type);
    return -1;
  }
  uint32_t v = 0;
  if (block_u32(MODEL_BLOCK, 4L * kWords[ira_type], &v) != 0) return -1;
  if (v < 1 || v > kMaxPointer) return -1;
  return static_cast<int>(v) - 1;
}

int find_continuation_record(int data_byte_address) {
  const int owner = read_data_pointer(data_byte_address);
  if (owner < 0) return -3;
  const int owner_type = get_element_type_at(owner);
  if (owner_type == -9999) return -3;
  const int target = find_pointer_of_kind(owner, 122, 2);
  // The second link of kind 122 is wanted; add_owner_element writes its link twice, so its entries
  // are found here too.
  if (target < 0) return -9;
  const int index_end = catia4_reader_state().index_end;
  if (target / 8 + 1 > index_end) return -9;
  const int type = get_element_type_at(target);
  bool match = false;
  switch (owner_type) {
    case 2: match = type == -10; break;
    // A curve container holds a spline (247) or a conic (248) geometry element.
    case 3: match = type == -9 || type == -8; break;
    case 103: match = type == -8; break;
    case 117:
    case 317: match = type == -2; break;
    default: match = false;
  }
  if (!match) return -9;
  const int record = read_index_pointer_full(target);
  // The word is read again because a record address of 0 could also come from a zero word, which
  // means no record.
  uint32_t raw = 0;
  if (record < 0 || block_u32(INDEX_BLOCK, static_cast<long>(target) + 20, &raw) != 0 || raw == 0) return -9;
  return record;
}

// Appends a new Data record and Index entry that own the geometry entry w: type 2 for a -10, type
// 3 for a -9 or -8. The new element's number is the old Data end, where its record starts.
void add_owner_element(int w, int& new_element, int& error) {
  new_element = 0;
  error = 0;
  const int type = get_element_type(w);
  if (type != -10 && type != -9 && type != -8) {
    error = 1997;
    return;
  }
  const int element = element_id_of_entry(w);
  if (type == -9) {
    unsigned char head[4] = {};
    int err = 0;
    int length = 0;
    unsigned char* copy = nullptr;
    if (element > 0) copy = read_element_words(record_of_element(element), 3, 1, length, err);
    if (copy == nullptr || length < 4) {
      // The copy belongs to this method and may be set but too short, so it is freed on this path
      // as well.
      std::free(copy);
      error = 1998;
      return;
    }
    head[0] = copy[0];
    head[1] = copy[1];
    head[2] = copy[2];
    head[3] = copy[3];
    std::free(copy);
    if (head[0] == 0 && head[1] == 0 && head[2] == 0 && head[3] == 0) {
      error = 1998;
      return;
    }
  }
  Catia4_reader_state& st = catia4_reader_state();
  const int d = st.data_end;
  const int q = st.index_end;
  // The limits leave room for the growth below: the Index end must still fit the 24 bits of a
  // link, and the Data end must stay under kMaxPointer.
  if (d < 1 || q < 1 || d > 0x0FFFFFF0 || q > 0xFFFFF0) {
    error = 1999;
    return;
  }
  const unsigned char blank = model_form_is_mvs() ? 0x40 : 0x20;
  std::vector<unsigned char> record(32, 0);
  // The record's first word points back to its entry, which is what entry_of_element follows; the
  // entry's word 5 in turn holds d.
  put_u32(record, 0, static_cast<uint32_t>(q));
  put_u32(record, 4, 4);
  put_u16(record, 8, 1);
  put_u16(record, 10, 1);
  put_u16(record, 16, 1);
  put_u16(record, 18, 1);
  put_u32(record, 20, 2);
  for (int i = 24; i < 32; ++i) record[static_cast<size_t>(i)] = blank;
  std::vector<unsigned char> entry(48, 0);
  put_u16(entry, 0, 6);
  put_u16(entry, 2, 191);
  entry[4] = type == -10 ? 2 : 3;
  entry[5] = type == -10 ? 0 : 13;
  uint32_t word3 = 0;
  raw_word(w, 3, word3);
  put_u32(entry, 12, word3);
  put_u32(entry, 16, 0x01000004u);
  put_u32(entry, 20, static_cast<uint32_t>(d));
  put_u16(entry, 32, 2);
  put_u32(entry, 36, static_cast<uint32_t>(q));
  // Reverses the (v - 1) * 2 of get_element_word: w = 200 gives 101, and the link is 0x7A000065.
  const uint32_t link = (122u << 24) | static_cast<uint32_t>(w / 2 + 1);
  put_u32(entry, 40, link);
  put_u32(entry, 44, link);
  int rc = 0;
  // The shared ends move only after both writes succeed. If one fails they stay put, and a later
  // call writes over the same places.
  write_block_bytes(DATA_BLOCK, (static_cast<long>(d) - 1) * 8, record, rc);
  if (rc == 0) write_block_bytes(INDEX_BLOCK, (static_cast<long>(q) - 1) * 8, entry, rc);
  if (rc != 0) {
    error = 1998;
    return;
  }
  new_element = d;
  // These steps match what was written: 32 bytes are 4 doublewords and 48 bytes are 6.
  st.data_end += 4;
  st.index_end += 6;
  st.element_bound += 1;
}

int element_entry_length(int word_position) { return entry_length(word_position); }

int record_of_element(int element) {
  if (element < 1 || static_cast<uint32_t>(element) > kMaxPointer) return -1;
  return (element - 1) * 8;
}

int entry_position_of_pointer(int pointer) {
  if (pointer < 1 || static_cast<uint32_t>(pointer) > kMaxPointer) return -1;
  return (pointer - 1) * 2;
}

// Word 5 is the element's number once turned back from a word position: a stored 51 becomes 100
// and then 51 again, and record_of_element puts its record at byte 400.
int element_id_of_entry(int w) {
  const int p = get_element_word(w, 5);
  return p < 0 ? -1 : p / 2 + 1;
}

namespace {
// The element whose entry was found last: the readers ask for the entry of
// the same element many times in a row.  The answer holds while the Data
// block and the Data and Index ends stay as they were.
struct Entry_memo {
  int element = 0;
  int entry = -1;
  unsigned data_generation = 0;
  int data_end = 0;
  int index_end = 0;
};
Entry_memo g_entry_memo;

int find_entry_of_element(int element, int data_end, int index_end) {
  if (element < 1 || element > data_end) return -1;
  const int owner = read_data_pointer(record_of_element(element));
  if (owner < 0) return -1;
  // The owner word is read without a range check, so it is held against the Index end here.
  if (owner / 8 + 1 > index_end) return -1;
  return owner / 4;
}
}  // namespace

// Failures are remembered like hits, as -1. A generation of 0 forces a new lookup on each call.
int entry_of_element(int element) {
  const Catia4_reader_state& st = catia4_reader_state();
  const unsigned generation = model_block_generation(DATA_BLOCK);
  Entry_memo& m = g_entry_memo;
  if (m.element != element || m.data_generation != generation || m.data_end != st.data_end ||
      m.index_end != st.index_end || generation == 0)
    m = Entry_memo{element, find_entry_of_element(element, st.data_end, st.index_end), generation, st.data_end,
                   st.index_end};
  return m.entry;
}
