/*
 * Reads the parts of composite elements out of the Index and Data blocks. Each call resolves an
 * element or part number to its Index entry, follows that entry's links to Data records and copies
 * from their sub-records. Entries are handled as word positions (byte address divided by 4) and
 * records as byte addresses; a negative value means none in both, so a missing link passes through
 * the helpers and comes out as a status code. get_surface_element_size counts in doublewords,
 * while read_composite_part takes its capacity in bytes, eight times as many.
 */
#include "catia4/file/composite_parts.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/visibility.h"

namespace {

// The guard lets a link that was not found be tested like any other: -9999 equals none of the
// types compared here, and the -1 of level_of fails each level test.
int type_of(int w) { return w >= 0 ? get_element_type(w) : -9999; }
int level_of(int w) { return w >= 0 ? read_index_count(w * 4) : -1; }

// The entry whose part is read: the element's own for 164, the segment's
// for 163.  0, or 1 neither type, 2 a 163 element whose part is no segment;
// `chosen` is the part's entry (or the element's) in every case.
int choose_entry(int element, int part, int& chosen) {
  const int w = entry_of_element(element);
  const int type = type_of(w);
  if (type == 164) {
    chosen = w;
    return 0;
  }
  // Set before the type test, because get_surface_element_size still looks at the subtype of this
  // entry when the choice fails.
  chosen = entry_of_element(part);
  if (type != 163) return 1;
  return type_of(chosen) == -24 ? 0 : 2;
}

// Data record of an entry (byte address), or -1.
int record_of_entry(int w) {
  const int id = w >= 0 ? element_id_of_entry(w) : -1;
  return id > 0 ? record_of_element(id) : -1;
}

int sub_record_count(int record) {
  int n = 0;
  if (record < 0 || block_s16(DATA_BLOCK, static_cast<long>(record) + 10, &n) != 0) return -1;
  return n;
}

// Payload of the first kind-`kind` sub-record of a record: 0; 1 the record
// has no sub-records; 2 none of that kind.
int first_of_kind(int record, int kind, int& payload, int& length) {
  // A missing record and an unreadable count both give -1 here, so they share code 1 with a record
  // whose count is 0.
  if (sub_record_count(record) <= 0) return 1;
  return find_sub_record(record, kind, 1, payload, length) == 0 ? 0 : 2;
}

bool copy_data(int payload, long offset, int bytes, unsigned char* out) {
  return read_block(DATA_BLOCK, static_cast<int>(payload + offset), bytes, out) == 0;
}

// The point of a linked point-definition element: 0, or 1 no sub-records, 2
// no kind-2 one (or one too short).
int linked_point(int w, double p[3]) {
  int payload = 0, length = 0;
  const int rc = first_of_kind(record_of_entry(w), 2, payload, length);
  if (rc != 0) return rc;
  unsigned char raw[24];
  if (length < 24 || !copy_data(payload, 0, 24, raw)) return 2;
  for (int i = 0; i < 3; ++i) p[i] = file_real_to_native(raw + 8 * i);
  return 0;
}

// Builds eight reals: a zero, the length, the unit direction and the first point. Points (0,0,0)
// and (3,4,0) give 0, 5, 0.6, 0.8, 0, 0, 0, 0. The links and the distance are checked before the
// room, so their codes win over 1992.
int read_part_from_points(int w, unsigned char* block, int capacity) {
  const int a = get_element_word(w, 12), b = get_element_word(w, 13);
  if (type_of(a) != -21 || type_of(b) != -21) return 2001;
  double p0[3], p1[3];
  int rc = linked_point(a, p0);
  if (rc != 0) return rc == 1 ? 2011 : 2012;
  rc = linked_point(b, p1);
  if (rc != 0) return rc == 1 ? 2021 : 2022;
  const double d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  // The squared distance is tested, so 1e-6 stands for 1e-3; this also keeps the divisions by l
  // away from zero.
  if (l2 < 1e-6) return 2031;
  if (capacity < 64) return 1992;
  const double l = std::sqrt(l2);
  const double values[8] = {0, l, d[0] / l, d[1] / l, d[2] / l, p0[0], p0[1], p0[2]};
  for (int i = 0; i < 8; ++i) native_to_file_real(values[i], block + 8 * i);
  return 0;
}

// Takes the first 48 bytes of each linked point's kind-2 sub-record, 96 bytes together. When the
// second link fails, the first half of the block is already written. 2001 covers two cases: a link
// of the wrong type, and a second record without sub-records.
int read_part_from_linked_pairs(int w, unsigned char* block, int capacity) {
  const int a = get_element_word(w, 12), b = get_element_word(w, 13);
  if (type_of(a) != -21 || type_of(b) != -21) return 2001;
  if (capacity < 96) return 1992;
  const int links[2] = {a, b};
  for (int k = 0; k < 2; ++k) {
    int payload = 0, length = 0;
    const int rc = first_of_kind(record_of_entry(links[k]), 2, payload, length);
    if (rc == 1) return k == 0 ? 1991 : 2001;
    if (rc == 2 || length < 48 || !copy_data(payload, 0, 48, block + 48 * k)) return k == 0 ? 1992 : 2002;
  }
  return 0;
}

int read_part_record16(int w, unsigned char* block, int capacity, int& subtype) {
  const int record = record_of_entry(w);
  if (sub_record_count(record) <= 0) return 2201;
  int payload = 0, length = 0;
  if (find_sub_record(record, 2, 1, payload, length) != 0) {
    // Changed before the fallback runs, so the caller sees 4 even when the fallback returns an
    // error.
    subtype = 4;
    return read_part_from_linked_pairs(w, block, capacity);
  }
  if (capacity < 128) return 1992;
  // Sub-record bytes 64 to 135, then 8 to 63 (payload offsets 56 and 0).
  if (length < 128 || !copy_data(payload, 56, 72, block) || !copy_data(payload, 0, 56, block + 72)) return 1992;
  return 0;
}

// The block is the first 24 bytes of the kind-3 sub-record followed by the whole kind-2 one. A
// kind-2 payload of 40 bytes makes 64 bytes, the 8 doublewords that get_surface_element_size
// reports for it.
int read_part_records(int w, unsigned char* block, int capacity) {
  const int record = record_of_entry(w);
  if (sub_record_count(record) <= 0) return 2101;
  int p3 = 0, l3 = 0, p2 = 0, l2 = 0;
  const bool has3 = find_sub_record(record, 3, 1, p3, l3) == 0;
  const bool has2 = find_sub_record(record, 2, 1, p2, l2) == 0;
  if (!has3 || !has2) return 2102;
  if (l3 < 24 || 24L + l2 > capacity) return 1992;
  if (!copy_data(p3, 0, 24, block) || !copy_data(p2, 0, l2, block + 24)) return 1992;
  return 0;
}

bool is_owner(int w) { return type_of(w) == -24 && get_element_subtype(w) == 4; }

// The colour of the part's owner, found by walking up the Index from the
// chosen entry; the walk is bounded by the element count bound and stops,
// keeping the colour, where the links fit none of its cases.
void owner_colour(int model, int w, int& colour) {
  const int bound = get_element_word_limit();
  int cur = w;
  for (int step = 0; step < bound && cur >= 0 && level_of(cur) > 4; ++step) {
    const int a = get_element_word(cur, 14), b = get_element_word(cur, 15);
    // Word 14 wins when both links are owners.
    const int owner = is_owner(a) ? a : is_owner(b) ? b : -1;
    if (owner >= 0) {
      Catia4_visibility vis{};
      int error = 0;
      cirvis(model, element_id_of_entry(owner), vis, error);
      // If the owner's colour can't be read, the part's own colour set by the caller stays.
      if (error == 0) colour = vis.colour;
      return;
    }
    if (a == cur && b == cur) return;
    if (level_of(b) != 5) return;
    const int c = get_element_word(b, 14);
    const int lc = level_of(c);
    if (c < 0) return;
    // The level of c decides how the walk goes on: from 4 up through word 13, at 2 or 3 through
    // word 11, below 2 with c itself. A missing link makes cur negative, which ends the loop.
    cur = lc >= 4 ? get_element_word(c, 13) : lc >= 2 ? get_element_word(c, 11) : c;
    if (cur == c) return;  // stays on it: its level ends the walk
  }
}

}  // namespace

void get_surface_element_size(int, int& element, int& part, int& size, int& status) {
  size = 0;
  int w = -1;
  const int choice = choose_entry(element, part, w);
  status = choice == 1 ? 1101 : choice == 2 ? 1102 : 0;
  const int subtype = w >= 0 ? get_element_subtype(w) : -1;
  // This test comes before the choice status is looked at, so 1103 replaces 1101 or 1102 when the
  // subtype is unsupported too.
  if (subtype != 1 && subtype != 2 && subtype != 3 && subtype != 103) {
    status = 1103;
    return;
  }
  if (status != 0) return;
  if (subtype == 1) {
    size = 8;
  } else if (subtype == 2) {
    size = 16;
  } else {
    int payload = 0, length = 0;
    const int rc = first_of_kind(record_of_entry(w), 2, payload, length);
    if (rc != 0) {
      status = rc == 1 ? 1104 : 1105;
      return;
    }
    // The payload in doublewords plus 3, the 24 bytes that read_part_records puts in front: 40
    // bytes give 5 + 1 + 2 = 8.
    size = length / 8 + 1 + 2;
  }
}

void read_part_range_words(int, int part, uint32_t pair[2], int& status) {
  pair[0] = pair[1] = 0;
  const int w = entry_of_element(part);
  const int type = type_of(w);
  int records[2] = {-1, -1};
  if (type == 164) {
    // A 164 element has one record, used for both rounds, so the comparison of first words below
    // can't fail for it.
    records[0] = records[1] = record_of_entry(w);
  } else if (type == -24) {
    const int links[2] = {get_element_word(w, 12), get_element_word(w, 13)};
    if (links[0] < 0 || links[1] < 0) {
      status = -1202;
      return;
    }
    if (type_of(links[0]) != -21 || type_of(links[1]) != -21) {
      status = -1203;
      return;
    }
    for (int k = 0; k < 2; ++k) {
      records[k] = record_of_entry(links[k]);
      if (records[k] < 0) {
        status = -1204;
        return;
      }
    }
  } else {
    status = -1201;
    return;
  }
  uint32_t words[2][2] = {};
  for (int k = 0; k < 2; ++k) {
    int payload = 0, length = 0;
    const int rc = first_of_kind(records[k], 41, payload, length);
    if (rc != 0) {
      status = rc == 1 ? -1205 : -1206;
      return;
    }
    // Offsets from the sub-record's start (its header is 8 bytes).
    long at = 0;
    if (type == 164) {
      // The pair is the first half of the payload's last 16 bytes; a payload under 16 bytes puts
      // `at` below 8 and is refused below.
      at = 8L + length - 16;
    } else {
      int flag = 0;
      if (length < 16 || block_s16(DATA_BLOCK, payload - 8L + 22, &flag) != 0) {
        status = -1208;
        return;
      }
      // The flag moves the pair by one doubleword, so the payload must hold 24 bytes for a flag of
      // 0 or less and 32 otherwise.
      at = flag <= 0 ? 24 : 32;
    }
    if (at < 8 || at + 8 > 8L + length) {
      status = -1208;
      return;
    }
    unsigned char raw[8];
    if (!copy_data(payload, at - 8, 8, raw)) {
      status = -1208;
      return;
    }
    std::memcpy(words[k], raw, 8);
  }
  // The words keep the file's byte order, high byte first, so they are decoded only for the
  // comparison and handed out unchanged.
  auto be = [](uint32_t stored) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&stored);
    return static_cast<int32_t>((static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
  };
  const long first = be(words[0][0]), second = be(words[1][0]);
  if (std::labs(first - second) > 1) {
    status = -1207;
    return;
  }
  // Both words come from the first link's record; the second record serves only as a check.
  pair[0] = words[0][0];
  pair[1] = words[0][1];
  status = 0;
}

void read_composite_part(int model, int& element, int part, int& colour, unsigned char* block, int capacity,
                         int& subtype, int& status) {
  int w = -1;
  const int choice = choose_entry(element, part, w);
  if (choice != 0) {
    status = choice == 1 ? 1001 : 1002;
    return;
  }
  subtype = get_element_subtype(w);
  Catia4_visibility vis{};
  int error = 0;
  cirvis(model, part, vis, error);
  if (error == 0) colour = vis.colour;
  if (subtype >= 1 && subtype <= 3) owner_colour(model, w, colour);
  // With no buffer the room is 0, so the block readers return before they write, while colour and
  // subtype are still delivered.
  if (block == nullptr) capacity = 0;
  switch (subtype) {
    case 1: status = read_part_from_points(w, block, capacity); break;
    case 2: status = read_part_record16(w, block, capacity, subtype); break;
    case 3:
    case 103: status = read_part_records(w, block, capacity); break;
    default: status = 1003; break;
  }
}
