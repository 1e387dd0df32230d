/*
 * Works out how many doublewords an element's decoded data takes, and unpacks version 3 text and
 * dimension records into plain structs. Sizing dispatches on the reader type: some types have a
 * fixed size, others derive it from sub-record lengths, and composites add up their parts with the
 * segment walk of entity_info.cpp. Several drafting types are accepted only on the current
 * background plane, which is shared reader state and must be right before the call. The text and
 * dimension readers first ask the element cursor for a held record and otherwise read the
 * element's kind-2 sub-record; either way they parse a copy that they free themselves.
 */
#include "catia4/file/element_size.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/composite_parts.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "runtime/core/progress.h"

namespace {

bool on_current_plane(int w) { return read_element_number(w * 4) == get_current_background_plane(); }

// Counts the entry's link words, from word 10 on, whose top byte equals `kind`. The entry length
// is in doublewords, hence 2 * length words. For kind 74 a word such as 0x4A000010 counts, since
// 0x4A is 74. Zero words are skipped, or they would pass as kind 0. When a word cannot be read,
// `ok` turns false and the count so far is returned, so test `ok` first.
int count_links_of_kind(int w, int kind, bool& ok) {
  ok = true;
  const int length = element_entry_length(w);
  if (length < 0) {
    ok = false;
    return 0;
  }
  int n = 0;
  for (int i = 10; i < 2 * length; ++i) {
    uint32_t v = 0;
    if (block_u32(INDEX_BLOCK, 4L * (w + i), &v) != 0) {
      ok = false;
      return n;
    }
    if (v != 0 && static_cast<int>(v >> 24) == kind) ++n;
  }
  return n;
}

}  // namespace

void cirsiz(int model, int element, int& size, int& error) {
  size = 0;
  int type = 0, stype = 0, zero = 0;
  cirtps(model, element, type, stype, zero, error);
  if (error != 0) return;
  cirsiz_of_type(model, element, type, size, error);
}

void cirsiz_of_type(int model, int element, int type, int& size, int& error) {
  size = 0;
  error = 0;
  const int w = entry_of_element(element);
  // These types are refused with 14 before a size is worked out, even those with a fixed size.
  // entity_info relies on that code to look up the element's own plane and try again.
  switch (type) {
    case 80:
    case 81:
    case 83:
    case 89:
    case 182:
    case 186:
    case 187:
    case 188:
      if (!on_current_plane(w)) {
        error = 14;
        return;
      }
      break;
    default: break;
  }
  auto L = [&](int kind, bool full = false) { return sub_record_length(element, kind, full); };
  // Adjusts only a length that was found, so a missing sub-record stays 0 and ends as 1997.
  // Lengths include the header doubleword: with an `add` of -1, a length of 13 gives a payload of
  // 12.
  auto from = [&](int length, int add) { return length > 0 ? length + add : 0; };
  switch (type) {
    case 1: size = 3; break;
    case 2:
    case 202: size = 8; break;
    // A curve container is sized by its geometry as cirtps reads it: a
    // spline (3, 203) or a conic (103, 204).
    case 3:
    case 203: size = from(L(2), 2); break;
    case 103:
    case 204: size = 16; break;
    case 4: size = 9; break;
    // Asks for the 32-bit length, as 65536 doublewords or more cannot be expressed in the 16-bit
    // half that L reads by default.
    case 5: size = from(L(2, true), -1); break;
    case 6:
    case 7:
    case 14: size = from(L(2), -1); break;
    case 8: size = 12; break;
    case 12: size = from(L(2), 2); break;
    case 18: {
      int payload = 0, length = 0, n = 0;
      // The count is the half at payload bytes 32-33, hence the 34 bytes required. A count of 3
      // gives 2 * 3 + 14 = 20; if a test fails, size stays 0 and becomes 1997.
      if (find_sub_record(record_of_element(element), 41, 1, payload, length) == 0 && length >= 34 &&
          block_u16(DATA_BLOCK, payload + 32, &n) == 0)
        size = 2 * n + 14;
      break;
    }
    case 80: size = 2; break;
    case 81:
    case 182: size = 5; break;
    case 83: size = 6; break;
    case 89: size = from(L(2), 2); break;
    case 94: size = from(L(49), -1); break;
    case 100: {
      const int l194 = L(194);
      // With both sub-records present, their two header doublewords come off: lengths 10 and 5
      // give 13.
      size = l194 > 0 ? from(L(2), l194 - 2) : L(2);
      break;
    }
    case 102: size = L(2); break;
    case 85:
    case 92: size = from(L(2), -1); break;
    case 117:
    case 217: {
      // The body is the chain's last kind-2 sub-record (the decoder's); the
      // first is the solid's own header block.
      std::vector<Sub_record_place> places;
      list_polyhedral_sub_records(element, 2, places);
      // Place lengths are payload bytes, so 4000 gives 500 doublewords with no header to take off.
      size = places.empty() ? from(L(2, true), -1) : places.back().length / 8;
      break;
    }
    case 163:
    case 164: {
      // The composite record: a count doubleword, four doublewords per part
      // and each part's definition block.
      int parts = 0;
      count_cat_composite_segments(model, element, parts, error);
      if (error != 0) return;
      // Two parts of 10 and 12 doublewords end at 9 + 22 = 31. A type 163 composite without a
      // countable segment has size 1 and no error.
      size = 4 * parts + 1;
      int previous = 0;
      for (int k = 0; k < parts; ++k) {
        int next = element, end_element = 0, sub = 0, end = 0;
        // Type 164 is its own single part and needs no walk. For 163 the walk skips the same
        // hidden segments as the count above, and `previous` has to carry the last segment's id
        // for it to advance.
        if (type == 163) {
          next_composite_segment(model, element, previous, next, end_element, sub, end, error);
          if (error != 0 || end) break;
        }
        int composite = element, part_size = 0;
        get_surface_element_size(model, composite, next, part_size, error);
        if (error != 0) {
          size = 0;
          return;
        }
        size += part_size;
        previous = next;
      }
      if (error != 0) {
        size = 0;
        return;
      }
      break;
    }
    case 165: size = 14; break;
    case 186:
    case 187:
    case 188: size = 7; break;
    case -2: size = from(L(59), -1); break;
    default: error = 153; return;
  }
  if (size <= 0) {
    size = 0;
    error = 1997;
  }
}

void cirdtg(int, int element, Catia4_text_data& text, int& error) {
  text = Catia4_text_data{};
  // A text of a draw symbol is held in memory by the element cursor.
  int held_bytes = 0, held_subtype = 0;
  const unsigned char* held = element_cursor_record(99, held_bytes, held_subtype);
  unsigned char* p = nullptr;
  int bytes = 0;
  if (held != nullptr) {
    // The furthest field read below is a 4-byte float at offset 28, hence 32 bytes.
    if (held_bytes < 32) {
      error = 1994;
      return;
    }
    // The cursor's record is copied so that both branches own `p` and the one free at the end fits
    // either source.
    p = static_cast<unsigned char*>(std::malloc(32));
    if (p == nullptr) {
      error = 1994;
      return;
    }
    std::memcpy(p, held, 32);
    bytes = 32;
    text.ityptx = held_subtype;
  } else {
    const int w = entry_of_element(element);
    if (w < 0) {
      error = 1994;
      return;
    }
    if (!on_current_plane(w)) {
      error = 14;
      return;
    }
    int err = 0;
    p = read_element_words(record_of_element(element), 2, 1, bytes, err);
    if (p == nullptr || bytes < 32) {
      std::free(p);
      error = 1994;
      return;
    }
    text.ityptx = get_element_subtype(w);
  }
  text.nstext = p[1];
  text.istand = p[4];
  text.pt[0] = read_model_float(p + 8);
  text.pt[1] = read_model_float(p + 12);
  // Radians to degrees. The divisor is pi rounded to single precision, so a stored angle of
  // exactly that value gives 180.
  text.ang = read_model_float(p + 16) * 180.0 / 3.1415927410125732;
  text.xlinsp = read_model_float(p + 28);
  static const int kJust[9][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}};
  // Codes 1 to 8 index the table directly: 5 gives iusth 2 and iustv 3. Code 0 and codes above 8
  // fall back to 1 and 1.
  const int j = p[24];
  text.iusth = (j >= 1 && j <= 8) ? kJust[j][0] : 1;
  text.iustv = (j >= 1 && j <= 8) ? kJust[j][1] : 1;
  std::free(p);
  error = 0;
}

void cirdig(int model, int element, Catia4_dimension_data& dim, int& error) {
  dim = Catia4_dimension_data{};
  // A dimension of a draw symbol is held in memory by the element cursor.
  int held_bytes = 0, held_subtype = 0;
  const unsigned char* held = element_cursor_record(91, held_bytes, held_subtype);
  unsigned char* p = nullptr;
  int bytes = 0;
  int sub = 0;
  int w = -1;
  if (held != nullptr) {
    // The extra byte avoids malloc(0), which may return null and would be taken for lack of
    // memory; an empty record is refused by the length test below instead.
    p = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(held_bytes) + 1));
    if (p == nullptr) {
      error = 1998;
      return;
    }
    std::memcpy(p, held, static_cast<size_t>(held_bytes));
    bytes = held_bytes;
    sub = held_subtype;
  } else {
    int type = 0, stype = 0, zero = 0;
    cirtps(model, element, type, stype, zero, error);
    if (error != 0) {
      error = 1994;
      return;
    }
    const bool drafting = (type >= 80 && type <= 83) || (type >= 86 && type <= 92) || type == 95 || type == 99;
    if (!drafting) {
      error = -1;
      return;
    }
    w = entry_of_element(element);
    if (!on_current_plane(w)) {
      error = 14;
      return;
    }
    int err = 0;
    p = read_element_words(record_of_element(element), 2, 1, bytes, err);
    if (p == nullptr) {
      error = err == -9999 ? 1998 : 1994;
      return;
    }
    sub = get_element_subtype(w);
  }
  // The furthest read below is a 4-byte float at offset 32, hence 36 bytes.
  if (bytes < 36) {
    std::free(p);
    error = 1994;
    return;
  }
  dim.nbval = p[5];
  dim.nbtxt = p[1];
  // Stays -1 only in the branches that set an error, and those return before it is split.
  int tol = -1;
  error = 0;
  if (sub == 16) {
    dim.ityp = 1;
    dim.iwitns = 1;
    tol = p[31];
  } else if (sub == 17 || sub == 18) {
    dim.ityp = 1;
    dim.iwitns = sub == 17 ? 2 : 3;
    dim.nbwit = dim.nbval + 1;
    tol = p[31];
  } else if (sub >= 32 && sub <= 34) {
    dim.ityp = 2;
    error = 5064;
  } else if (sub == 50) {
    dim.ityp = 3;
    error = 5064;
  } else if (sub == 64) {
    dim.ityp = 4;
    dim.iwitns = 1;
    tol = p[20];
  } else if (sub == 65 || sub == 66) {
    dim.ityp = 4;
    dim.iwitns = sub == 65 ? 2 : 3;
    // Both conditions must hold: with nbval 2, byte 31 has to be 3 and the float after it
    // non-zero, and nbwit is then 3.
    const bool extra = p[31] == dim.nbval + 1 && read_model_float(p + 32) != 0.0;
    dim.nbwit = extra ? dim.nbval + 1 : 0;
    tol = p[20];
  } else if (sub >= 81 && sub <= 86) {
    dim.ityp = 5;
    dim.iwitns = 1;
    tol = p[24];
  } else if (sub == 112) {
    dim.ityp = 7;
    error = 5064;
  } else {
    log_error("Error: Dimension %d has unknown secondary type of %d\n", element, sub);
    error = 5063;
  }
  std::free(p);
  if (error != 0) return;
  // One byte carries two 4-bit codes, the low one first: 0x25 gives 5 and 2.
  dim.itolm[0] = tol % 16;
  dim.itolm[1] = tol / 16;
  // A held dimension has no entry of its own, hence no datum links.
  if (w < 0) return;
  bool ok = true;
  dim.nbpar = count_links_of_kind(w, 74, ok);
  if (!ok) error = 1994;
}
