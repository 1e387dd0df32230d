/*
 * Turns element records of the Data block into the layouts the readers take: a record is walked
 * sub-record by sub-record, and wanted payloads are copied to a bounded buffer, a list or an
 * allocated copy. decode_element_record selects a decoder by reader type; the chain decoders go
 * through chain_walk, which follows continuation entries, while the direct ones go through
 * find_sub_record, which looks in the record and one continuation. Two pieces of state outlive a
 * call: the element cursor, which makes read_element_words and copy_element_words answer from
 * memory while an annotation of type 98 is set, and the loop colours left by a polyhedral decode.
 * The cursor has to be set before those reads and reset afterwards.
 */
#include "catia4/file/element_record.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/composite_parts.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/reader_switches.h"
#include "catia4/file/references.h"
#include "runtime/core/run_state.h"

namespace {

// The record set as current by set_element_cursor. `record` is borrowed, not copied, so the
// caller's memory must stay valid until the cursor is reset or set again. `count` is a length in
// doublewords, used by read_element_words for kinds outside 160 to 166.
struct Element_cursor {
  int type = 0;
  int subtype = 0;
  int count = 0;
  const unsigned char* record = nullptr;
  int record_bytes = 0;
};
Element_cursor g_cursor;

// One byte per loop of the last polyhedral body decoded with the facet colour setting on, in the
// order of its loops. It stays until the next such decode or the release call.
std::vector<unsigned char> g_loop_colours;

// Big-endian read that does not depend on the host's byte order or on alignment. The top bytes are
// widened to uint32_t before the shift, so a first byte of 0x80 or more does not shift into an
// int's sign.
uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
// Signed big-endian half: bytes FF FE give -2, and 80 07 gives -32761. Callers that want the raw
// bits mask the result with 0xFFFF.
int be16s(const unsigned char* p) { return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1])); }
void put_be32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// End of the record at a Data block byte address: its length word, bounded by
// the block; -1 when the record head cannot be read.
long record_end(int record_address) {
  const long size = model_block_size(DATA_BLOCK);
  // The 16-byte record head must lie inside the block, because the sub-record count at byte 10 is
  // read from it by the caller as well.
  if (record_address < 0 || record_address + 16L > size) return -1;
  uint32_t length = 0;
  if (block_u32(DATA_BLOCK, static_cast<long>(record_address) + 4, &length) != 0) return -1;
  const long end = static_cast<long>(record_address) + 8L * static_cast<long>(length);
  // The length counts doublewords from the record's first byte: a record at 80 with length 5 ends
  // at 120. An excessive length falls back to the block's end, while a zero length leaves no room
  // and makes the first sub-record fail.
  return (length > 0x0FFFFFFF || end > size) ? size : end;
}

// One sub-record as the visitors see it. The payload starts after the 8-byte sub-record header,
// and `length` leaves that header out.
struct Sub_record {
  int kind;
  int payload;  // byte address in the Data block
  int length;   // payload bytes
};

// Visits the sub-records of one record: 0 when every one was visited or the
// visitor stopped; -2 when a header cannot be read or a sub-record overruns
// its record.  `count` out: the record's sub-record count.
int visit_sub_records(int record_address, bool full_length, int& count,
                      const std::function<bool(const Sub_record&)>& visit) {
  const long end = record_end(record_address);
  if (end < 0) return -2;
  int n = 0;
  // The count is a signed half at byte 10. A negative one visits nothing and still returns 0, so
  // callers that care test `count` themselves.
  if (block_s16(DATA_BLOCK, static_cast<long>(record_address) + 10, &n) != 0) return -2;
  count = n;
  long pos = static_cast<long>(record_address) + 16;
  for (int i = 0; i < n; ++i) {
    if (pos + 8 > end) return -2;
    int kind = 0;
    uint32_t length = 0;
    block_u16(DATA_BLOCK, pos + 2, &kind);
    // The length is either the whole word at byte 4 or just its low half at byte 6. A word of
    // 0x00010002 reads as 65538 one way and as 2 the other, so the caller must choose the form its
    // record kind uses.
    if (full_length) {
      block_u32(DATA_BLOCK, pos + 4, &length);
    } else {
      int half = 0;
      block_u16(DATA_BLOCK, pos + 6, &half);
      length = static_cast<uint32_t>(half);
    }
    // The length includes the header, so 1 is the least: it means an empty payload. A zero would
    // leave `pos` where it is and visit the same header again.
    if (length < 1 || length > 0x0FFFFFFF || pos + 8L * length > end) return -2;
    // With `pos` 56 and a length of 4 doublewords, the payload is at 64 and holds 24 bytes, and
    // the next header is at 88.
    const Sub_record sub{kind, static_cast<int>(pos + 8), static_cast<int>(8L * length - 8)};
    if (visit(sub)) return 0;
    pos += 8L * length;
  }
  return 0;
}

// Which reader type codes of the next entry let a chain walk go on into that entry's record.
enum Continue_rule { CONTINUE_NEGATIVE, CONTINUE_MINUS2, CONTINUE_NEGATIVE_OR_ZERO, CONTINUE_NOT_99 };

bool rule_accepts(Continue_rule rule, int type) {
  // -9999 marks a position outside the Index block. It is negative, so without this test the rules
  // below would take it for a continuation.
  if (type == -9999) return false;
  switch (rule) {
    case CONTINUE_NEGATIVE: return type < 0;
    case CONTINUE_MINUS2: return type <= -2;
    case CONTINUE_NEGATIVE_OR_ZERO: return type <= 0;
    case CONTINUE_NOT_99: return type < 0 && type != -99;
  }
  return false;
}

// The chain walk of the fixed-layout decoders.  The visitor gets each
// sub-record with the word position of the entry that owns its record and
// returns true when the walk is done.  `zero_passes`: a record without
// sub-records passes on to its continuation.  `found_any` tells the walk
// that something was taken, so that the end of the chain is not an error.
int chain_walk(int element, Continue_rule rule, bool zero_passes, bool full_length, const bool& found_any,
               const std::function<bool(const Sub_record&, int owner)>& visit) {
  const Catia4_reader_state& st = catia4_reader_state();
  // An element id is a 1-based doubleword of the Data block, so 0 and ids beyond the block's end
  // are refused before any address is made from them.
  if (element < 1 || element > st.data_end) return 1999;
  int record = record_of_element(element);
  // The step count bounds the walk: a chain whose links lead back to an earlier record ends with
  // 1991 instead of running on.
  for (int step = 0; step < st.element_bound - 1; ++step) {
    const int owner_address = read_data_pointer(record);
    // The owner comes back as a byte address and is divided by 4 to give a word position. The
    // negative answers -8 and -2 both become -1, no owner.
    const int owner = owner_address >= 0 ? owner_address / 4 : -1;
    int count = 0;
    bool done = false;
    const int rc = visit_sub_records(record, full_length, count, [&](const Sub_record& sub) {
      done = visit(sub, owner);
      return done;
    });
    // A visitor that stops also yields 0 here, so a failure inside the visitor is not seen by the
    // walk. The decoders record it in a flag and test that flag after the walk.
    if (rc != 0) return 1992;
    if (done) return 0;
    if (count < 0) return 1992;
    if (count == 0 && !zero_passes) return 1992;
    // `found_any` is a reference to the caller's variable, so it shows what the visitor has set
    // during this same walk. Passing a copy would turn a normal end of chain into 1992.
    if (owner < 0) return found_any ? 0 : 1992;
    // Word 11 of the owning entry links to the continuation entry, and word 5 of that entry gives
    // the record to visit next. A word position times 4 is its byte address.
    const int next = get_element_word(owner, 11);
    if (next < 0 || !rule_accepts(rule, get_element_type(next))) return found_any ? 0 : 1992;
    const int data = get_element_word(next, 5);
    if (data < 0) return 1999;
    record = data * 4;
  }
  return 1991;
}

// Output of a decoder: a bounded buffer.
struct Out {
  // `used` is the highest byte written plus one, not a sum of lengths, so pieces can be written in
  // any order and the record size still comes out right.
  unsigned char* buffer;
  int capacity;
  int used = 0;
  // Copies n bytes of the Data block at `from` to byte `at`; false on an
  // overrun of the buffer or a failed read.
  bool copy(int at, int from, int n) {
    // The sum is formed as a long, since `at + n` in int could overflow and pass the capacity
    // test.
    if (n < 0 || at < 0 || static_cast<long>(at) + n > capacity) return false;
    if (n > 0 && read_block(DATA_BLOCK, from, n, buffer + at) != 0) return false;
    if (at + n > used) used = at + n;
    return true;
  }
  bool zero(int at, int n) {
    // Same bounds as copy; the zeroed bytes count towards `used`, so padding at the end belongs to
    // the record.
    if (n < 0 || at < 0 || static_cast<long>(at) + n > capacity) return false;
    std::memset(buffer + at, 0, static_cast<size_t>(n));
    if (at + n > used) used = at + n;
    return true;
  }
  bool word(int at, uint32_t v) {
    if (at < 0 || static_cast<long>(at) + 4 > capacity) return false;
    put_be32(buffer + at, v);
    if (at + 4 > used) used = at + 4;
    return true;
  }
};

// A chain decoder of one kind (the payload's first `n` bytes, or all of it
// when n < 0) at the buffer start.
int decode_chain_single(int element, int kind, int n, bool full_length, Continue_rule rule, Out& out) {
  bool found = false;
  bool overrun = false;
  const int rc = chain_walk(element, rule, false, full_length, found, [&](const Sub_record& sub, int) {
    if (sub.kind != kind) return false;
    // With a given `n`, a longer payload contributes its first `n` bytes and a shorter one is an
    // overrun. The first sub-record of the kind ends the walk in both cases.
    const int bytes = n < 0 ? sub.length : n;
    if (bytes > sub.length || !out.copy(0, sub.payload, bytes)) overrun = true;
    found = true;
    return true;
  });
  // Tested before `rc`, because the walk reports 0 whenever the visitor stopped it.
  if (overrun) return 1992;
  if (rc != 0) return rc;
  return found ? 0 : 1992;
}

// A chain decoder of kinds 2 and 3: each (offset in the buffer, bytes of the
// payload, -1 all) copied when met.
int decode_chain_pair(int element, int at2, int n2, int at3, int n3, Out& out, int* owner2 = nullptr) {
  bool got2 = false;
  bool got3 = false;
  bool found = false;
  bool overrun = false;
  const int rc = chain_walk(element, CONTINUE_NEGATIVE, true, false, found, [&](const Sub_record& sub, int owner) {
    // The first sub-record of each kind wins; later ones fall through to the last branch and are
    // passed over. The two may come in either order and in different records of the chain.
    if (sub.kind == 2 && !got2) {
      const int bytes = n2 < 0 ? sub.length : n2;
      if (bytes > sub.length || !out.copy(at2, sub.payload, bytes)) overrun = true;
      got2 = true;
      // The entry that owns the kind-2 values may be a continuation and not the element's own
      // entry. decode_conic needs this one to find the plane.
      if (owner2 != nullptr) *owner2 = owner;
    } else if (sub.kind == 3 && !got3 && n3 != 0) {
      const int bytes = n3 < 0 ? sub.length : n3;
      if (bytes > sub.length || !out.copy(at3, sub.payload, bytes)) overrun = true;
      got3 = true;
    } else {
      return false;
    }
    found = true;
    // `n3` of 0 means kind 3 is not wanted, so the walk ends at the first kind 2. Otherwise it
    // goes on until both are taken, the chain ends or a copy fails.
    return overrun || (got2 && (got3 || n3 == 0));
  });
  if (overrun) return 1992;
  if (rc != 0) return rc;
  return found ? 0 : 1992;
}

// Gives 128 bytes: 72 of plane values, then 56 of conic values. The conic part is copied first, at
// byte 72, because finding it is what tells which entry leads to the plane.
int decode_conic(int element, Out& out) {
  int owner = -1;
  int rc = decode_chain_pair(element, 72, 56, 0, 0, out, &owner);
  if (rc != 0) return rc;
  if (owner < 0) return 1992;
  // Word 14 of the geometry entry that holds the conic values: its
  // supporting plane, whose kind-2 values give the first 18 words.
  const int plane = get_element_word(owner, 14);
  if (plane < 0) return 1992;
  const int data = get_element_word(plane, 5);
  if (data < 0) return 1999;
  int payload = 0;
  int length = 0;
  // The plane's values must fill the 72 bytes in front of the conic values; a shorter payload is
  // refused so that no gap is left between the two.
  if (find_sub_record(data * 4, 2, 1, payload, length) != 0 || length < 72) return 1992;
  return out.copy(0, payload, 72) ? 0 : 1992;
}

// Direct decoders: the sub-record searched in the record and one continuation.
int find_direct(int element, int kind, int& payload, int& length) {
  // The range test comes first because record_of_element turns the id into an address, which is
  // sound for ids from 1 to Data end.
  if (element < 1 || element > catia4_reader_state().data_end) return -3;
  return find_sub_record(record_of_element(element), kind, 1, payload, length);
}

// Copies one payload unchanged. The caller supplies the two statuses, so a kind that is not found
// can be told from one that does not fit or cannot be read.
int decode_direct_whole(int element, int kind, int not_found, int not_read, Out& out) {
  int payload = 0;
  int length = 0;
  if (find_direct(element, kind, payload, length) != 0) return not_found;
  return out.copy(0, payload, length) ? 0 : not_read;
}

// Layout: the count of 16-byte items, a zero word, 72 bytes and 32 bytes of kind 2, then the items
// of kind 41 from byte 112. With a count of 3 the result is 160 bytes long.
int decode_type18(int element, Out& out) {
  int p2 = 0, l2 = 0, p41 = 0, l41 = 0;
  if (find_direct(element, 2, p2, l2) != 0 || find_direct(element, 41, p41, l41) != 0) return 1992;
  // These are the ends of the ranges used below: kind 2 is read up to byte 136 + 32 = 168, and the
  // item count of kind 41 lies within its first 40 bytes.
  if (l2 < 42 * 4 || l41 < 40) return 1992;
  int n = 0;
  if (block_s16(DATA_BLOCK, p41 + 32, &n) != 0 || n < 0) return 1992;
  // The items follow the 40-byte head of the payload, so a count of 3 needs 40 + 48 = 88 bytes.
  if (40L + 16L * n > l41) return 1992;
  if (!out.word(0, static_cast<uint32_t>(n)) || !out.word(4, 0)) return 1992;
  if (!out.copy(8, p2 + 48, 18 * 4) || !out.copy(80, p2 + 136, 8 * 4)) return 1992;
  if (!out.copy(112, p41 + 40, 16 * n)) return 1992;
  return 0;
}

// The first 24 bytes of kind 3 go in front of the whole kind-2 payload, whatever their order in
// the record.
int decode_type89(int element, Out& out) {
  int p3 = 0, l3 = 0, p2 = 0, l2 = 0;
  if (find_direct(element, 3, p3, l3) != 0 || find_direct(element, 2, p2, l2) != 0) return -2;
  if (l3 < 24) return -3;
  if (!out.copy(0, p3, 24) || !out.copy(24, p2, l2)) return -3;
  return 0;
}

int decode_type100(int element, Out& out) {
  int p2 = 0, l2 = 0;
  if (find_direct(element, 2, p2, l2) != 0) return -2;
  if (!out.copy(0, p2, l2)) return -3;
  int p194 = 0, l194 = 0;
  // Kind 194 is optional: without it a zero word closes the record, so what follows the kind-2
  // bytes can be read in both cases.
  if (find_direct(element, 194, p194, l194) != 0) return out.zero(l2, 4) ? 0 : -3;
  return out.copy(l2, p194, l194) ? 0 : -5;
}

// Two source kinds lead to one 112-byte layout: the form number, a zero word, 96 bytes from
// payload byte 16, and a last doubleword. Form 2 has a stored value for that doubleword and form 1
// gets zeros.
int decode_type165(int element, Out& out) {
  int p = 0, l = 0;
  int form = 1;
  if (find_direct(element, 11886, p, l) != 0) {
    form = 2;
    if (find_direct(element, 11915, p, l) != 0) return -2;
  }
  // Form 1 is read up to byte 16 + 96 = 112; form 2 has one more doubleword, which makes 120.
  if (l < (form == 1 ? 112 : 120)) return 1992;
  if (!out.word(0, static_cast<uint32_t>(form)) || !out.word(4, 0) || !out.copy(8, p + 16, 96)) return 1992;
  if (form == 1) return out.zero(104, 8) ? 0 : 1992;
  return out.copy(104, p + 112, 8) ? 0 : 1992;
}

// The composite record of a pipe (163) or general primitive element (164):
// the part count and a zero word, eight words per part (its subtype, 103
// written as 3; its colour; its block's length in doublewords; its element
// id; the id of its end element; its layer; its two range words as
// stored), then the parts' definition blocks one after another.  The first
// failing part ends the record with its status.  For a pipe these are the
// section headers the pipe readers take: the part is the section's segment,
// its end element (the subtype-4 element above it, 0 when none) the pipe
// group, and the range words the diameter as a model double, kept by each
// end point of the segment.
int decode_composite(int model, int element, Out& out) {
  int parts = 0, error = 0;
  count_cat_composite_segments(model, element, parts, error);
  if (error != 0) return error;
  if (parts < 1) return 1997;
  if (!out.word(0, static_cast<uint32_t>(parts)) || !out.word(4, 0)) return 1992;
  const int w = entry_of_element(element);
  // An element of type 164 is its own part, so the loop below does not ask for a next segment.
  const bool single = w >= 0 && get_element_type(w) == 164;
  // The definition blocks start behind the 8-byte head and the 32-byte part headers: with 2 parts,
  // at byte 72.
  long block_at = 8 + 32L * parts;
  int previous = 0;
  for (int k = 0; k < parts; ++k) {
    int part = element, end_element = 0, sub = 0, end = 0;
    if (!single) {
      next_composite_segment(model, element, previous, part, end_element, sub, end, error);
      if (error != 0) return error;
      if (end) return 1992;
    }
    // next_composite_segment goes on from the part handed in here, so this must be updated before
    // the next round.
    previous = part;
    int composite = element, size = 0;
    get_surface_element_size(model, composite, part, size, error);
    if (error != 0) return error;
    // Tested before the read, since read_composite_part writes straight into the output buffer and
    // not through Out.
    if (block_at + 8L * size > out.capacity) return 1992;
    int colour = 0, subtype = 0;
    read_composite_part(model, composite, part, colour, out.buffer + block_at, static_cast<int>(8L * size), subtype,
                        error);
    if (error != 0) return error;
    // A segment read from its two linked points holds 12 values.
    const int length = subtype == 4 ? 12 : size;
    uint32_t range[2] = {0, 0};
    read_part_range_words(model, part, range, error);
    if (error != 0) return error;
    int layer = 0, layer_error = 0;
    cirlay(model, part, layer, layer_error);
    const int at = 8 + 32 * k;
    const uint32_t words[6] = {static_cast<uint32_t>(subtype == 103 ? 3 : subtype), static_cast<uint32_t>(colour),
                               static_cast<uint32_t>(length), static_cast<uint32_t>(part),
                               static_cast<uint32_t>(end_element), static_cast<uint32_t>(layer)};
    // These six words are written big-endian at the part's own header slot. Part 1 (the second)
    // has its slot at byte 40.
    for (int i = 0; i < 6; ++i)
      if (!out.word(at + 4 * i, words[i])) return 1992;
    // The two range words are copied as bytes, without put_be32, and so keep the form in which
    // they were returned.
    std::memcpy(out.buffer + at + 24, range, 8);
    // The block bypassed Out, so `used` has to be raised by hand. The next block follows `length`,
    // not `size`: after a first block of 12 doublewords at 72, the next starts at 168.
    if (block_at + 8L * length > out.used) out.used = static_cast<int>(block_at + 8L * length);
    block_at += 8L * length;
  }
  return 0;
}

// Skips the first payload doubleword, takes 32 bytes, then puts the doubleword at byte 48 ahead of
// the one at byte 40. The 56-byte minimum is the end of the doubleword at 48.
int decode_type187(int element, Out& out) {
  int p = 0, l = 0;
  if (find_direct(element, 2, p, l) != 0) return -2;
  if (l < 56) return -3;
  if (!out.copy(0, p + 8, 32) || !out.copy(32, p + 48, 8) || !out.copy(40, p + 40, 8)) return -3;
  return 0;
}

// The polyhedral record: the last kind-2 sub-record of the chain, re-laid
// face by face.
int decode_polyhedral(int element, Out& out) {
  std::vector<Sub_record_place> places;
  const int rc = list_polyhedral_sub_records(element, 2, places);
  // A walk that failed after listing something is not an error here; its status counts when the
  // list is empty.
  if (places.empty()) return rc != 0 ? rc : 1992;
  const bool colours = run_settings.catia4_reader.facet_colour != 0;
  std::vector<unsigned char> loop_colours;
  std::vector<uint32_t> o;
  const int status = gather_polyhedral_body(places.back().payload, places.back().length, o,
                                            colours ? &loop_colours : nullptr);
  if (status != 0) return status;
  if (static_cast<long>(o.size()) * 4 > out.capacity) return 1992;
  // The words were decoded to host integers for the checks and are written back big-endian, so the
  // buffer has the byte order of a stored record.
  for (size_t i = 0; i < o.size(); ++i) out.word(static_cast<int>(4 * i), o[i]);
  // Moved in after the body has decoded and fitted, so a failed decode does not replace the
  // earlier list.
  if (colours) g_loop_colours = std::move(loop_colours);
  return 0;
}

}  // namespace

// Keeps the pointer it is given and copies no bytes. The record must outlive the cursor.
void set_element_cursor(int type, int subtype, int count, const unsigned char* record, int record_bytes) {
  g_cursor = Element_cursor{type, subtype, count, record, record_bytes};
}

void reset_element_cursor() { g_cursor = Element_cursor{}; }

// Null unless a record of exactly this type is set; both outputs are then 0. The pointer returned
// is the one handed to set_element_cursor, so the caller must not free it.
const unsigned char* element_cursor_record(int type, int& bytes, int& subtype) {
  bytes = 0;
  subtype = 0;
  if (g_cursor.type != type || g_cursor.record == nullptr) return nullptr;
  bytes = g_cursor.record_bytes;
  subtype = g_cursor.subtype;
  return g_cursor.record;
}

// The pointer refers to the stored list and becomes invalid when the colours are released or
// replaced. Null with a count of 0 means there are none.
const unsigned char* polyhedral_loop_colours(int& count) {
  count = static_cast<int>(g_loop_colours.size());
  return g_loop_colours.empty() ? nullptr : g_loop_colours.data();
}

void release_polyhedral_loop_colours() { g_loop_colours.clear(); }

// Statuses: -3 negative address, -4 occurrence below 1, -2 unreadable record, -5 no sub-record of
// the kind, -6 fewer than asked for. Both outputs are 0 unless it succeeds.
int find_sub_record(int record_address, int kind, int occurrence, int& payload_address, int& payload_length) {
  payload_address = 0;
  payload_length = 0;
  if (record_address < 0) return -3;
  if (occurrence < 1) return -4;
  // Counted across both passes: with one match in the record and occurrence 2, the first match in
  // the continuation is the answer.
  int seen = 0;
  int record = record_address;
  for (int pass = 0; pass < 2; ++pass) {
    int count = 0;
    const int rc = visit_sub_records(record, true, count, [&](const Sub_record& sub) {
      if (sub.kind != kind) return false;
      if (++seen < occurrence) return false;
      payload_address = sub.payload;
      payload_length = sub.length;
      return true;
    });
    if (rc != 0) return -2;
    if (seen >= occurrence) return 0;
    if (pass == 0) {
      record = find_continuation_record(record_address);
      // A failed lookup of the continuation is not reported as such; the answer is then -5 or -6
      // according to what the record itself held.
      if (record < 0) break;
    }
  }
  return seen == 0 ? -5 : -6;
}

// Returns a malloc'd copy that the caller must release with free, or null with `error` set. A
// payload of zero bytes still gives a non-null pointer.
unsigned char* read_element_words(int record_address, int kind, int occurrence, int& byte_count, int& error) {
  byte_count = 0;
  error = 0;
  // While a type 98 cursor is set, the record address and the occurrence are ignored and the bytes
  // come from the cursor's record.
  if (g_cursor.type == 98 && g_cursor.record != nullptr) {
    long start = 0;
    long length = 0;
    const long record_words = g_cursor.record_bytes / 4;
    if (kind >= 160 && kind <= 166) {
      // Kinds 160 to 166 lie one after another from doubleword 8, with their lengths in words 1,
      // 3, 5 and so on. With lengths 2 and 3 for the first two, kind 161 starts at doubleword 10,
      // byte 80, and has 24 bytes.
      long offset = 8;
      for (int k = 160; k <= kind; ++k) {
        const long at = 1 + 2L * (k - 160);
        if (at >= record_words) {
          error = 1992;
          return nullptr;
        }
        const long l = be32(g_cursor.record + 4 * at);
        // Bounding each length keeps the sum of up to seven of them, times 8, within 32 bits, so
        // the test against the record's size below cannot overflow.
        if (l > 0x0FFFFFF) {
          error = 1992;
          return nullptr;
        }
        if (k < kind) offset += l; else length = l;
      }
      start = offset * 8;
    } else {
      // Other kinds get the record's first `count` doublewords, from byte 0.
      length = g_cursor.count;
    }
    if (length < 0 || start + 8 * length > g_cursor.record_bytes) {
      error = 1992;
      return nullptr;
    }
    // The extra byte keeps the request above zero: malloc(0) may return null, which would look
    // like a failed allocation.
    auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(8 * length) + 1));
    if (copy == nullptr) {
      error = -9999;
      return nullptr;
    }
    std::memcpy(copy, g_cursor.record + start, static_cast<size_t>(8 * length));
    byte_count = static_cast<int>(8 * length);
    return copy;
  }
  int payload = 0;
  int length = 0;
  const int rc = find_sub_record(record_address, kind, occurrence, payload, length);
  if (rc != 0) {
    error = rc;
    return nullptr;
  }
  auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (copy == nullptr) {
    error = -9999;
    return nullptr;
  }
  const int read = read_block(DATA_BLOCK, payload, length, copy);
  if (read != 0) {
    std::free(copy);
    error = read;
    return nullptr;
  }
  byte_count = length;
  return copy;
}

// Copies at most `capacity` bytes and returns 0 even when the payload was longer; `byte_count` is
// then the part copied. read_sub_record refuses such a payload instead.
int copy_element_words(int record_address, int kind, int occurrence, unsigned char* buffer, int capacity,
                       int& byte_count) {
  byte_count = 0;
  if (capacity < 0) capacity = 0;
  // Outside the annotation cursor a payload that fits is read where it goes.
  if (!(g_cursor.type == 98 && g_cursor.record != nullptr)) {
    int payload = 0, length = 0;
    const int rc = find_sub_record(record_address, kind, occurrence, payload, length);
    if (rc != 0) return rc;
    // A longer payload falls through to the allocated copy, which is cut to the capacity, so the
    // buffer is not overrun.
    if (length <= capacity) {
      const int read = read_block(DATA_BLOCK, payload, length, buffer);
      if (read != 0) return read;
      byte_count = length;
      return 0;
    }
  }
  int bytes = 0, error = 0;
  unsigned char* copy = read_element_words(record_address, kind, occurrence, bytes, error);
  if (copy == nullptr) return error;
  byte_count = bytes < capacity ? bytes : capacity;
  std::memcpy(buffer, copy, static_cast<size_t>(byte_count));
  std::free(copy);
  return 0;
}

// Takes an element id, not a record address, and does not consult the cursor. A payload above the
// capacity gives 1992, and `length` stays 0 on any failure.
void read_sub_record(int element, int kind, unsigned char* buffer, int capacity, int& length, int& error) {
  length = 0;
  int payload = 0;
  int bytes = 0;
  error = find_direct(element, kind, payload, bytes);
  if (error != 0) return;
  if (bytes > capacity) {
    error = 1992;
    return;
  }
  error = read_block(DATA_BLOCK, payload, bytes, buffer);
  if (error == 0) length = bytes;
}

void read_element_identifier(int element, int& length, unsigned char* buffer, int capacity, int& error) {
  read_sub_record(element, 1, buffer, capacity, length, error);
  // Whatever went wrong, callers see the one status 1992.
  if (error != 0) {
    error = 1992;
    length = 0;
  }
}

// Goes from the entry pointer to its data pointer word, which is the element id, and reads that
// element's identifier. `text` must have room for 81 bytes: up to 80 characters and the closing
// zero.
void read_element_name(int, int entry_pointer, int& length, char* text, int& error) {
  length = 0;
  text[0] = '\0';
  uint32_t data = get_element_data_pointer(entry_pointer, error);
  if (error != 0) return;
  // With this switch set, the low 24 bits alone form the id: 0x05001234 becomes 0x1234. The range
  // test must follow the mask, or such a word would be refused.
  if (catia4_switch_set(Catia4_switch::full_dra)) data &= 0xFFFFFF;
  if (data < 1 || data > static_cast<uint32_t>(catia4_reader_state().data_end)) {
    error = 1992;
    return;
  }
  unsigned char buffer[1024];
  int got = 0;
  read_element_identifier(static_cast<int>(data), got, buffer, sizeof buffer, error);
  if (error != 0) return;
  if (got > 80) got = 80;
  // Models of the MVS form hold the identifier in EBCDIC, and callers expect ASCII.
  if (model_form_is_mvs()) ebcdic_ascii_convert(buffer, got, EBCDIC_TO_ASCII);
  std::memcpy(text, buffer, static_cast<size_t>(got));
  text[got] = '\0';
  length = got;
}

// The count is the first half of the first non-empty kind-2 payload. This walk also continues into
// entries of type 0, and a count of 0 or less is reported as 1997.
void read_geometry_count(int element, int& count, int& error) {
  count = 0;
  bool found = false;
  error = chain_walk(element, CONTINUE_NEGATIVE_OR_ZERO, false, false, found, [&](const Sub_record& sub, int) {
    if (sub.kind != 2 || sub.length < 2) return false;
    int v = 0;
    block_s16(DATA_BLOCK, sub.payload, &v);
    count = v;
    found = true;
    return true;
  });
  if (error == 0 && count <= 0) error = 1997;
}

void ccv_member_count(int, int element, int& count, int& error) { read_geometry_count(element, count, error); }

// Fills `buffer` with the first 96 bytes of the kind-2 payload, then takes the first kind-0 link
// of the entry owning that payload. `target` is an entry pointer, not an element id.
void read_element_chain(int, int element, int& target, unsigned char buffer[96], int& error) {
  target = 0;
  int owner = -1;
  bool found = false;
  bool short_record = false;
  error = chain_walk(element, CONTINUE_MINUS2, false, false, found, [&](const Sub_record& sub, int own) {
    if (sub.kind != 2) return false;
    if (sub.length < 96 || read_block(DATA_BLOCK, sub.payload, 96, buffer) != 0) short_record = true;
    owner = own;
    found = true;
    return true;
  });
  if (short_record) error = 1992;
  if (error != 0) return;
  const int w = owner >= 0 ? find_kind_pointer(owner, 0, 1) : -1;
  if (w < 0) {
    error = 1997;
    return;
  }
  // Word position to 1-based doubleword pointer: position 10 gives 6, the inverse of (p - 1) * 2.
  target = (w + 2) / 2;
}

// Tells by whichever comes first in the chain, kind 2 or kind 3, how the element is stored: 103 or
// 3, and 0 when neither is reached. decode_element_record uses the answer to pick between two
// layouts.
int read_element_links(int w) {
  const int data = get_element_word(w, 5);
  if (data < 0) return 0;
  int record = data * 4;
  const int bound = get_element_word_limit();
  for (int step = 0; step < bound - 1; ++step) {
    int count = 0;
    int answer = 0;
    const int rc = visit_sub_records(record, false, count, [&](const Sub_record& sub) {
      if (sub.kind == 2) answer = 103;
      else if (sub.kind == 3) answer = 3;
      return answer != 0;
    });
    if (answer != 0) return answer;
    if (rc != 0 || count < 0) return 0;
    const int owner_address = read_data_pointer(record);
    if (owner_address < 0) return 0;
    const int next = get_element_word(owner_address / 4, 11);
    if (next < 0) return 0;
    const int type = get_element_type(next);
    // Continuation entries have negative types. -9999 is tested apart because it is the mark of an
    // invalid position.
    if (type >= 0 || type == -9999) return 0;
    const int next_data = get_element_word(next, 5);
    if (next_data < 0) return 0;
    record = next_data * 4;
  }
  return 0;
}

void rd_v4_record_short_count(int element, int& count, int& error) {
  count = 0;
  int bytes = 0;
  if (element < 1) {
    error = -3;
    return;
  }
  unsigned char* copy = read_element_words(record_of_element(element), 75, 1, bytes, error);
  if (copy == nullptr) return;
  if (bytes >= 2) {
    count = be16s(copy);
    // The count is in doublewords. When it claims more than the payload holds, the half is read
    // with its bytes exchanged: 02 00 in a 24-byte payload would be 512, and becomes 2.
    if (bytes < count * 8) {
      const unsigned char swapped[2] = {copy[1], copy[0]};
      count = be16s(swapped);
    }
  }
  std::free(copy);
}

namespace {
// The kind-11 halves of an element (without its length half), bounded by
// the payload; false when it cannot be read.
bool read_item_halves(int element, std::vector<int>& halves) {
  int bytes = 0;
  int error = 0;
  if (element < 1) return false;
  unsigned char* copy = read_element_words(record_of_element(element), 11, 1, bytes, error);
  if (copy == nullptr) return false;
  bool ok = bytes >= 2;
  if (ok) {
    const int length = be16s(copy);
    // The first half gives the list's length in halves, itself included. A length of 5 needs 10
    // bytes and yields 4 halves.
    ok = length >= 2 && 2L * length <= bytes;
    if (ok)
      for (int i = 1; i < length; ++i) halves.push_back(be16s(copy + 2 * i));
  }
  std::free(copy);
  return ok;
}

// The element id designated by pointer-list word operand + 2 of an entry.
int operand_element(int owner, int operand) {
  if (owner < 0) return 0;
  // Pointer-list word n is word n + 9 of the entry, so operand 1 is word 12. An absent or invalid
  // link gives 0, which is no element id.
  const int w = get_element_word(owner, operand + 11);
  if (w < 0) return 0;
  const int data = get_element_word(w, 5);
  return data < 0 ? 0 : (data + 2) / 2;
}
}  // namespace

void read_element_item_count(int element, int& count, int& error) {
  error = 0;
  count = 0;
  std::vector<int> halves;
  // An element without a readable list is not an error here: the count stays 0.
  if (!read_item_halves(element, halves)) return;
  const int length = static_cast<int>(halves.size()) + 1;
  // `length` includes the length half, so 2 means a single operand and no operator, which makes
  // one item.
  if (length == 2) {
    count = 1;
    return;
  }
  for (int i = 0; i + 1 < static_cast<int>(halves.size()); ++i) {
    const int h = halves[static_cast<size_t>(i)] & 0xFFFF;
    // Operators have the top bit set. 0x8007 is left out of the count, matching the list reader,
    // which removes it. The halves 0x8002, 1, 2 give a count of 1.
    if ((h & 0x8000) && h != 0x8007) ++count;
  }
}

// Reduces the halves, a prefix expression of operators with two operands each, to `count` triples.
// `triples` must have room for `count` entries, the number read_element_item_count gives. On 1992
// the triples before the failing one are already written.
void read_element_item_list(const int elements[2], int count, Item_triple* triples, int& error) {
  error = 0;
  std::vector<int> halves;
  if (count < 1 || !read_item_halves(elements[0], halves)) {
    error = 1991;
    return;
  }
  // Operands index the pointer list of this entry: that of the second element when one is given,
  // otherwise that of the first.
  const int owner = entry_of_element(elements[1] > 0 ? elements[1] : elements[0]);
  for (size_t i = 0; i < halves.size(); ++i) {
    if ((halves[i] & 0xFFFF) == 0x8007) {
      // The first 0x8007 goes together with the half behind it; the min covers a 0x8007 in last
      // place.
      halves.erase(halves.begin() + static_cast<long>(i), halves.begin() + static_cast<long>(std::min(i + 2, halves.size())));
      break;
    }
  }
  // Positive operands become element ids. Zero and negative ones pass unchanged, since -j stands
  // for the result of triple j.
  auto convert = [&](int operand) { return operand > 0 ? operand_element(owner, operand) : operand; };
  if (halves.size() == 1) {
    triples[0] = Item_triple{0, operand_element(owner, halves[0]), 0};
    return;
  }
  for (int j = 1; j <= count; ++j) {
    // An expression of `count` operators with two operands each has 2 * count + 1 halves, so the
    // search does not look beyond it.
    const size_t scan = std::min(halves.size(), static_cast<size_t>(2 * count + 1));
    bool emitted = false;
    for (size_t i = 0; i < scan && i + 2 < halves.size(); ++i) {
      // Operators, 0x8000 plus a small code, read as values near -32768, below -32000. Results
      // such as -1 lie above that limit and so can serve as operands.
      if (halves[i] < -32000 && halves[i + 1] > -32000 && halves[i + 2] > -32000) {
        int op = (halves[i] & 0xFFFF) - 0x8000;
        const int o1 = convert(halves[i + 1]);
        const int o2 = convert(halves[i + 2]);
        // For code 4 the first operand's kind-14 payload decides: a 1 in the half at byte 4 keeps
        // 4, and anything else, an unreadable payload included, makes it 5.
        if (op == 4 && o1 > 0) {
          int bytes = 0;
          int err = 0;
          unsigned char* h14 = read_element_words(record_of_element(o1), 14, 1, bytes, err);
          op = (h14 != nullptr && bytes >= 6 && be16s(h14 + 4) == 1) ? 4 : 5;
          std::free(h14);
        } else if (op == 8) {
          op = 4;
        } else if (op == 9) {
          op = 5;
        }
        triples[j - 1] = Item_triple{op, o1, o2};
        // The operator is replaced by its result and its operands are dropped. 0x8002 0x8001 1 2 3
        // first gives triple 1 from operands 1 and 2, leaving 0x8002 -1 3; that gives triple 2
        // with operands -1 and the element of 3.
        halves[i] = -j;
        halves.erase(halves.begin() + static_cast<long>(i) + 1, halves.begin() + static_cast<long>(i) + 3);
        emitted = true;
        break;
      }
    }
    if (!emitted) {
      error = 1992;
      return;
    }
  }
}

// Finds the entry whose record holds kind 14 and follows its word 10 to another entry; the data
// pointer of that entry, as an element id, is `referenced`.
void read_ditto_record(int, int element, int& referenced, int& error) {
  referenced = 0;
  int owner = -1;
  bool found = false;
  error = chain_walk(element, CONTINUE_MINUS2, false, false, found, [&](const Sub_record& sub, int own) {
    if (sub.kind != 14) return false;
    owner = own;
    found = true;
    return true;
  });
  if (error != 0) return;
  const int w = owner >= 0 ? get_element_word(owner, 10) : -1;
  const int data = w >= 0 ? get_element_word(w, 5) : -1;
  if (data < 0) {
    error = 1992;
    return;
  }
  referenced = (data + 2) / 2;
}

// Reads the first kind-4 payload: a 40-byte head, then the text. The text is copied as stored,
// with no closing zero and no character conversion.
void read_text_record(int element, int& first_half, unsigned char position[24], int& text_length, int& flag90,
                      unsigned char* text, int capacity, int& error) {
  first_half = 0;
  text_length = 0;
  flag90 = 0;
  bool found = false;
  bool bad = false;
  bool empty = false;
  error = chain_walk(element, CONTINUE_MINUS2, true, false, found, [&](const Sub_record& sub, int) {
    if (sub.kind != 4) return false;
    found = true;
    if (sub.length < 40) {
      bad = true;
      return true;
    }
    unsigned char head[40];
    if (read_block(DATA_BLOCK, sub.payload, 40, head) != 0) {
      bad = true;
      return true;
    }
    first_half = be16s(head);
    std::memcpy(position, head + 8, 24);
    text_length = be16s(head + 34);
    flag90 = be16s(head + 38) == 90 ? 1 : 0;
    // The text is stored in whole words, so 13 characters are copied as 16 bytes. `capacity` must
    // cover the rounded size, not just `text_length`.
    const long copy = (static_cast<long>(text_length) + 3) / 4 * 4;
    if (text_length < 0 || 40 + copy > sub.length || copy > capacity ||
        (copy > 0 && read_block(DATA_BLOCK, sub.payload + 40, static_cast<int>(copy), text) != 0))
      bad = true;
    return true;
  });
  if (!found && error == 0) error = 1992;
  // A record without sub-records holds no text.
  if (!found && element >= 1) {
    int count = 0;
    const int record = record_of_element(element);
    // Looks at the element's first record again, because the walk returns 1992 both for an empty
    // record without continuation and for one lacking kind 4. The empty case is turned into 1997.
    if (record >= 0 && block_s16(DATA_BLOCK, static_cast<long>(record) + 10, &count) == 0 && count <= 0) empty = true;
  }
  if (empty) error = 1997;
  if (bad) {
    error = 1992;
    text_length = 0;
  }
}

int sub_record_length(int element, int kind, bool full_length) {
  int length = 0;
  bool found = false;
  chain_walk(element, CONTINUE_NEGATIVE, true, full_length, found, [&](const Sub_record& sub, int) {
    if (sub.kind != kind) return false;
    // Back to doublewords with the header counted: a payload of 24 bytes gives 4. As the header is
    // included, 0 can stand for not found.
    length = sub.length / 8 + 1;
    found = true;
    return true;
  });
  return found ? length : 0;
}

void decode_element_record(int model, int element, int reader_type, unsigned char* buffer, int capacity, int& bytes,
                           int& error) {
  // A null buffer gets capacity 0, so a write of one byte or more is refused instead of reaching
  // the pointer.
  Out out{buffer, buffer == nullptr ? 0 : capacity};
  bytes = 0;
  switch (reader_type) {
    case 1: error = decode_chain_single(element, 2, 24, false, CONTINUE_NEGATIVE, out); break;
    case 2:
    // Gives 64 bytes: 16 of kind 3 in front, 48 of kind 2 behind.
    case 202: error = decode_chain_pair(element, 16, 48, 0, 16, out); break;
    case 3:
    case 203:
    case 103:
    case 204: {
      const int owner = entry_of_element(element);
      // The stored form decides, not the reader type alone. Form 103 is decoded as a conic for
      // these four types; form 3 is accepted for types 3 and 203 and gives 1997 for the other two.
      const int links = owner >= 0 ? read_element_links(owner) : 0;
      if (links == 3 && (reader_type == 3 || reader_type == 203)) error = decode_chain_pair(element, 24, -1, 0, 24, out);
      else if (links == 103) error = decode_conic(element, out);
      else error = 1997;
      break;
    }
    case 4: error = decode_chain_single(element, 2, 72, false, CONTINUE_NEGATIVE, out); break;
    case 5: error = decode_chain_single(element, 2, -1, true, CONTINUE_NEGATIVE, out); break;
    case 6:
    case 7: error = decode_chain_single(element, 2, -1, false, CONTINUE_NEGATIVE, out); break;
    case 8: error = decode_chain_single(element, 2, 96, false, CONTINUE_NEGATIVE, out); break;
    case 12: error = decode_chain_pair(element, 24, -1, 0, 24, out); break;
    case 14: {
      int payload = 0, length = 0;
      if (find_direct(element, 2, payload, length) != 0) error = 1998;
      else error = out.copy(0, payload, length) ? 0 : 1999;
      break;
    }
    case 18: error = decode_type18(element, out); break;
    case 80:
    case 81:
    case 83:
    case 85:
    case 92:
    case 102:
    case 182:
    case 186:
    case 188: error = decode_direct_whole(element, 2, -2, -3, out); break;
    case 89: error = decode_type89(element, out); break;
    case 94: error = decode_direct_whole(element, 49, -2, -3, out); break;
    case 100: error = decode_type100(element, out); break;
    case 117:
    case 217: error = decode_polyhedral(element, out); break;
    case 163:
    case 164: error = decode_composite(model, element, out); break;
    case 165: error = decode_type165(element, out); break;
    case 187: error = decode_type187(element, out); break;
    case -2: error = decode_chain_single(element, 59, -1, false, CONTINUE_NEGATIVE, out); break;
    default: error = 153; break;
  }
  // Set on failure too, where it covers the pieces written before the error, so `error` has to be
  // tested first.
  bytes = out.used;
}

int list_polyhedral_sub_records(int element, int kind, std::vector<Sub_record_place>& places) {
  places.clear();
  bool found = false;
  // A body runs past 65,535 units: its length is the whole word.
  const int rc = chain_walk(element, CONTINUE_NOT_99, true, true, found, [&](const Sub_record& sub, int) {
    if (sub.kind == kind) {
      places.push_back(Sub_record_place{sub.payload, sub.length});
      found = true;
    }
    // Never stops the walk, so matches from the whole chain are listed in chain order. Setting
    // `found` above makes reaching the chain's end a success.
    return false;
  });
  return rc;
}

// Re-lays a stored body into `o`: two head words, the 6-word items, then loops and index streams
// without the face headers, and a trailing table. 1889 marks a malformed body and 1992 a failed
// read; `o` may be partly filled after an error.
int gather_polyhedral_body(int payload, int length, std::vector<uint32_t>& o,
                           std::vector<unsigned char>* loop_colours) {
  o.clear();
  if (loop_colours != nullptr) loop_colours->clear();
  if (length < 0) return 1889;
  std::vector<unsigned char> p(static_cast<size_t>(length));
  if (length > 0 && read_block(DATA_BLOCK, payload, length, p.data()) != 0) return 1992;
  const long words = length / 4;
  // Callers of these three check the index against `words` first; the accessors do not.
  auto word = [&](long i) { return be32(&p[static_cast<size_t>(4 * i)]); };
  auto high = [&](long i) { return static_cast<int>(word(i) >> 16); };
  auto low = [&](long i) { return static_cast<int>(word(i) & 0xFFFF); };
  if (words < 10) return 1889;
  const int nv = high(0);
  const int nf = high(0) >= 0 ? low(0) : 0;
  const int n2 = high(1);
  if (nv < 4 || nf < 1 || n2 < 6) return 1889;
  o.push_back(word(0));
  o.push_back(word(1));
  // The stored head is 10 words long, of which the first two are passed on.
  long pos = 10;
  if (pos + 6L * nv > words) return 1889;
  for (long i = 0; i < 6L * nv; ++i) o.push_back(word(pos + i));
  pos += 6L * nv;
  long total_loops = 0;
  for (int f = 0; f < nf; ++f) {
    if (pos + 4 > words) return 1889;
    const int loops = low(pos);
    const int colour_half = high(pos + 1);
    // The top bit says that a colour is given: 0x8005 means colour 5. Without it the value is 128.
    const int colour = (colour_half & 0x8000) ? colour_half - 0x8000 : 128;
    if (loops < 1) return 1889;
    pos += 4;
    for (int l = 0; l < loops; ++l) {
      if (pos + 8 > words) return 1889;
      // The face's loop count is the second half of its header; the last
      // half, a constant 1 in the stored face, carries it on (negative at
      // the first face of a shell).
      const int ni = low(pos);
      if (ni < 1) return 1889;
      o.push_back(word(pos));
      // The first loop of each face carries its count negated, which is how face boundaries
      // survive without the face headers: a count of 4 is written as 0xFFFC there and as 4 in
      // later loops.
      const uint32_t second = (word(pos + 1) & 0xFFFF0000u) | static_cast<uint16_t>(l == 0 ? -ni : ni);
      o.push_back(second);
      for (long i = 2; i < 8; ++i) o.push_back(word(pos + i));
      pos += 8;
      // The index stream: ni entries of a count half and that many halves.
      long halves = 0;
      for (int e = 0; e < ni; ++e) {
        const long at = pos * 2 + halves;  // half index
        // The count half itself must lie inside the payload before it is read; the entry's
        // remaining halves are tested once the count is known.
        if (at / 2 >= words) return 1889;
        const unsigned char* h = &p[static_cast<size_t>(2 * at)];
        const int n = static_cast<uint16_t>((h[0] << 8) | h[1]);
        halves += 1 + n;
        if (pos + (halves + 1) / 2 > words) return 1889;
      }
      // The stream is padded to a doubleword, 4 halves: three entries of 2 indices take 9 halves,
      // stored in 12, which is 6 words.
      const long stream_words = ((halves + 3) / 4) * 2;
      if (pos + stream_words > words) return 1889;
      for (long i = 0; i < stream_words; ++i) o.push_back(word(pos + i));
      pos += stream_words;
      // First loops get colour + 1 and later loops 255 - colour, cut to a byte. Colour 5 gives 6
      // and 250; the default 128 gives 129 and 127.
      if (loop_colours != nullptr)
        loop_colours->push_back(static_cast<unsigned char>(l == 0 ? colour + 1 : 255 - colour));
      ++total_loops;
      if (static_cast<long>(o.size()) > words) return 1889;
    }
  }
  // Three halves per item of the second head count, rounded up to doublewords: 6 items make 18
  // halves and so 10 words.
  const long trailing = 2L * ((3L * n2 + 3) / 4);
  if (pos + trailing > words) return 1889;
  for (long i = 0; i < trailing; ++i) o.push_back(word(pos + i));
  if (static_cast<long>(o.size()) > words || total_loops > 0xFFFF) return 1889;
  // The loop total replaces the low half of the second head word. It is known after the last face
  // and must fit 16 bits, hence the test above.
  o[1] = (o[1] & 0xFFFF0000u) | static_cast<uint32_t>(total_loops & 0xFFFF);
  return 0;
}
