/*
 * Reads single facts from an annotation's sub-records and combines them into the layout counts
 * other readers start from. Kind, standard and dual flag decide how scan_graphic_description walks
 * the graphic description, and get_dim_layout_counts joins that scan with the text flags. Chain
 * questions leave the element's own sub-records and follow its links, entry by entry, to the chain
 * head. The one shared state is the last successful scan, kept until another scan succeeds or
 * forget_graphic_scan clears it.
 */
#include "catia4/decode/drafting/records/annotation_records.h"

#include <cstdlib>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/text_items.h"
#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/reader_state.h"

namespace {

constexpr int kType98 = 98;
constexpr int kType133 = 133 - 256;  // the reader's code of type byte 133
constexpr int kLinkKind = 122;

bool handled_kind(int kind) { return (kind >= 1 && kind <= 6) || kind == 9 || kind == 15; }

// Entry of an element's data record: -2 when it cannot be read.
int entry_of(int element) {
  if (element < 0) return -2;
  const int entry = read_data_pointer(element);
  return entry < 0 ? -2 : entry;
}

int popcount5(int m) {
  int n = 0;
  for (int b = 0; b < 5; ++b) n += (m >> b) & 1;
  return n;
}

// One scan result with its key. The generation belongs to the key, so a scan made under another
// generation of the data block is not handed out for an equal element address.
struct Scan_memo {
  bool valid = false;
  unsigned generation = 0;
  int element = 0, kind = 0, subkind = 0, dual = 0;
  Graphic_scan scan;
};
Scan_memo g_scan_memo;

}  // namespace

bool is_angular_format(int f) { return (f >= 6 && f <= 9) || f == 12 || f == 13; }

int value_code_classes(int a, int b, int& class_a, int& class_b) {
  class_a = (a == 2 || a == 7) ? 2 : 1;
  class_b = b == 0 ? 0 : ((b == 2 || b == 7) ? 2 : 1);
  return 0;
}

int annotation_kind(int element, int& kind, int& subkind) {
  Sub_record_view r(element, 160);
  if (!r.ok()) return -2;
  kind = r.u8(4);
  subkind = r.u8(5);
  if (r.outside()) return ANN_OUTSIDE_RECORD;
  if (!handled_kind(kind)) kind = 0;
  return 0;
}

int get_dim_standard(int element, int& standard) {
  // The variable wins as soon as it is set: sub-record 160 is then not opened at all, and text
  // without a leading number gives standard 0.
  if (const char* forced = std::getenv("VX_CATIA4_DIM_STD")) {
    standard = std::atoi(forced);
    return 0;
  }
  Sub_record_view r(element, 160);
  if (!r.ok()) return -2;
  standard = r.u8(1);
  return r.outside() ? ANN_OUTSIDE_RECORD : 0;
}

int get_dual_value_flag(int element, int& flag) {
  Sub_record_view values(element, 164);
  if (!values.ok()) return values.error() - 1;
  int kind = 0, subkind = 0;
  const int rc = annotation_kind(element, kind, subkind);
  if (rc != 0) return rc;
  const int h1 = values.hw(1);
  if (kind == 6) {
    switch (h1) {
      case 1: flag = 0; break;
      case 4: flag = 1; break;
      case 2: {
        const int a = values.hw(14), b = values.hw(30);
        // Two values count as dual only when neither format is angular and the formats differ: 1
        // and 2 give 1, while 2 and 2, or 6 and 1, give 0.
        flag = (!is_angular_format(a) && !is_angular_format(b) && a != b) ? 1 : 0;
        break;
      }
      default:
        if (values.outside()) return ANN_OUTSIDE_RECORD;
        return -4;
    }
  } else {
    flag = h1 == 2 ? 1 : 0;
  }
  return values.outside() ? ANN_OUTSIDE_RECORD : 0;
}

int get_link_position(int element, int& position) {
  const int entry = entry_of(element);
  if (entry < 0) return -2;
  if (get_element_type_at(entry) != kType133) {
    position = 0;
    return 0;
  }
  // The second link is tested first, so an element whose two links both lead to the head gets
  // place 3. Place 1 has the head at its first link only, place 2 at neither.
  const int second = find_pointer_of_kind(entry, kLinkKind, 2);
  if (second < 0) return -3;
  if (get_element_type_at(second) == kType98) {
    position = 3;
    return 0;
  }
  const int first = find_pointer_of_kind(entry, kLinkKind, 1);
  if (first < 0) return -3;
  position = get_element_type_at(first) == kType98 ? 1 : 2;
  return 0;
}

int get_chain_member_position(int element, int& position) {
  int linked = 0;
  const int rc = ann_record160_flag(element, linked);
  if (rc != 0) return rc - 10;
  // The flag comes first: an unlinked annotation is at place 0 whatever its element type, and only
  // a linked type 98 is reported as the head.
  if (linked == 0) {
    position = 0;
    return 0;
  }
  const int entry = entry_of(element);
  if (entry < 0) return -2;
  const int type = get_element_type_at(entry);
  if (type == kType98) {
    position = 4;
    return 0;
  }
  if (type != kType133) return -4;
  return get_link_position(element, position);
}

int get_chain_line_mode(int element, int& mode) {
  int entry = entry_of(element);
  if (entry < 0) return -2;
  if (get_element_type_at(entry) != kType133) {
    mode = 0;
    return 0;
  }
  // A chain is at most as long as the model has elements.
  const int bound = get_element_word_limit();
  int steps = 0;
  while (get_element_type_at(entry) == kType133) {
    // The limit ends the walk when the links run in a circle and never reach another type.
    if (++steps > bound) return -4;
    entry = find_pointer_of_kind(entry, kLinkKind, 2);
    if (entry < 0) return -3;
  }
  if (get_element_type_at(entry) != kType98) return -4;
  // The walk moves over entries, but sub-records are opened by data address, so the head's entry
  // is turned into one here.
  const int data = read_index_pointer_full(entry);
  if (data <= 0) return -5;
  Sub_record_view head(data, 167);
  if (!head.ok()) return -6;
  mode = head.u8(4);
  return head.outside() ? ANN_OUTSIDE_RECORD : 0;
}

int get_text_presence(int element, int flags[12]) {
  // The order carries meaning: get_dim_layout_counts takes flags 0 to 4 as npre and 5 to 9 as nsuf
  // and leaves out the last two, while count_dim_texts counts all twelve.
  static const int roles[12] = {3, 4, 6, 2, 5, 14, 15, 17, 13, 16, 10, 11};
  for (int i = 0; i < 12; ++i) flags[i] = 1;
  Sub_record_view r(element, 165);
  if (!r.ok()) return -2;
  Text_items items(r);
  Text_item item;
  while (items.next(item)) {
    for (int i = 0; i < 12; ++i)
      if (item.role == roles[i]) flags[i] = 2;
  }
  return 0;
}

void forget_graphic_scan() { g_scan_memo = Scan_memo{}; }

// Walks the items of sub-record 166 in order, with positions in half-words. An item's size is
// worked out from its code, the kind and the masks, so a wrong size would make the following items
// be read from the wrong place. A repeated call with the same key is answered from the memo.
int scan_graphic_description(int element, int kind, int subkind, int dual, Graphic_scan& out) {
  const unsigned generation = model_block_generation(DATA_BLOCK);
  const Scan_memo& m = g_scan_memo;
  if (m.valid && m.generation == generation && m.element == element && m.kind == kind && m.subkind == subkind &&
      m.dual == dual) {
    out = m.scan;
    return 0;
  }
  Sub_record_view values(element, 164);
  if (!values.ok()) return -2;
  Sub_record_view g(element, 166);
  if (!g.ok()) return -2;
  int standard = 0;
  if (get_dim_standard(element, standard) != 0) return -5;
  const bool ansi = standard == DIM_STD_ANSI;
  const int a36 = kind == 6 ? values.hw(1) : 0;
  const bool text_kind = kind == 9 || kind == 15;

  const int masks = g.hw(3);
  const int mask_a = masks & 31, mask_b = (masks >> 5) & 31;
  const int na = popcount5(mask_a), nb = popcount5(mask_b);
  // Sizes for items governed by the masks: a base of 4, or 8 when dual, plus 2 for each pair of
  // set bits, where an odd bit counts as a pair unless bit 2 is set. With dual 0, mask 11 (three
  // bits, bit 2 clear) gives 4 + 4 = 8 and mask 7 (bit 2 set) gives 4 + 2 = 6.
  const int u = 4 * dual + 4;
  const int sa = u + 2 * ((na + 1) / 2 - (na % 2) * ((mask_a >> 2) & 1));
  const int sb = u + 2 * ((nb + 1) / 2 - (nb % 2) * ((mask_b >> 2) & 1));

  Graphic_scan s;
  int remembered_d = -1;
  int rc = 0;
  const int items = g.u8(3);
  long v = 5;
  for (int i = 0; i < items; ++i) {
    if (s.tolerance_flag && s.frame_flag && s.frame_byte) break;
    if (!g.holds(2 * v, 4)) {
      rc = ANN_OUTSIDE_RECORD;
      break;
    }
    // Half-word 0x1389 splits into code 19, c = 8 and d = 9: a framed item and, outside the text
    // kinds, also a tolerance item. For kind 1 its size is 2 + sa.
    const int w = g.hw(v);
    const int code = (w >> 8) & 0xFF;
    const int c = (w >> 4) & 0xF, d = w & 0xF;
    const int f = g.hw(v + 1) & 0xFF;
    if (c == 8) s.frame_flag = 1;
    const bool tol_item = text_kind ? (d == 1 || d == 2 || d == 4) : (d == 9 || d == 10 || d == 12);
    if (tol_item) {
      s.tolerance_flag = 1;
      remembered_d = d;
    }
    // Tested again before the size is needed, so an unknown code no longer matters once all three
    // answers are known.
    if (s.tolerance_flag && s.frame_flag && s.frame_byte) break;
    const int D = c / 4;
    int size = -1;
    switch (code) {
      case 1: case 2: case 3: case 4: case 20: case 23: size = D + 8; break;
      case 5: case 13: case 14: case 15: case 16: case 17: case 18: case 24:
      case 32: case 33: case 34: case 35: case 36: case 37:
        size = 8 + (text_kind ? f / 2 * 2 : 0);
        break;
      case 6:
        if (kind >= 4 && kind <= 6) {
          size = f == 0 ? D + 8 : D + 12;
          if (ansi && ((kind == 4 && subkind == 3) || (kind == 6 && f == 2))) size -= 2;
        } else {
          size = D + 12;
        }
        break;
      case 7:
        size = ((kind == 4 && (subkind == 1 || subkind == 2)) || (kind == 5 && subkind == 1) || kind == 3) ? D + 12
                                                                                                          : D + 8;
        break;
      case 8: size = D + 10; break;
      case 9:
        if (kind == 6) size = f == 5 ? D + 12 : (f == 1 ? D + 8 : D + 10);
        else size = D + 8;
        break;
      case 10: case 29: size = f == 4 ? D + 12 : D + 10; break;
      case 19:
        if (kind == 2 && dual && subkind == 2) size = D + 10;
        else if (kind == 4) size = f == 3 ? D + 6 : D + sa;
        else if (kind == 6 && !dual) size = a36 == 2 ? D + 6 : (f == 1 ? D + 4 : D + sa);
        else if (kind == 6) size = a36 == 2 ? D + 8 : D + 10;
        else size = D + sa;
        break;
      case 28: size = f == 5 ? D + 12 : D + 8; break;
      case 38: size = kind == 6 ? D + 8 + (f == 2 ? 2 : 0) : D + sb; break;
      // For text kinds 3 + f is brought up to an even number: f = 4 and f = 5 both give D + 8.
      case 39: size = text_kind ? D + 3 + f + (f % 2 == 0 ? 1 : 0) : D + 6; break;
      default: break;
    }
    if (size < 0) {
      rc = -4;
      break;
    }
    v += size;
    // v is already past the item, so this reads the third half-word from its end; the first
    // non-zero low byte among items with c set is kept.
    if (c != 0 && s.frame_byte == 0) s.frame_byte = g.hw(v - 3) & 0xFF;
  }
  // The last tolerance item seen decides. Text kinds use 1, 2 and 4, the others the same values
  // plus 8.
  s.tolerance_type = (remembered_d == 1 || remembered_d == 9)    ? 3
                     : (remembered_d == 2 || remembered_d == 10) ? 2
                     : (remembered_d == 4 || remembered_d == 12) ? 1
                                                                 : 0;
  // The caller gets what was found even on failure, but only a successful scan goes into the memo.
  out = s;
  if (rc == 0 && (g.outside() || values.outside())) rc = ANN_OUTSIDE_RECORD;
  if (rc != 0) return rc;
  g_scan_memo = Scan_memo{true, generation, element, kind, subkind, dual, s};
  return 0;
}

int get_dim_layout_counts(int element, Dim_layout& c) {
  int rc = get_dual_value_flag(element, c.dual);
  if (rc != 0) return rc - 10;
  Sub_record_view geometry(element, 163);
  if (!geometry.ok()) return -2;
  int kind = 0, subkind = 0;
  if (annotation_kind(element, kind, subkind) != 0) return -4;
  // annotation_kind yields only 0, 1 to 6, 9 and 15, so kind 9 alone is turned away here; kind 0
  // goes on.
  if (kind >= 7 && kind != 15) return -5;
  const int mode = kind == 6 ? geometry.u8(70) : geometry.u8(4);
  if (geometry.outside()) return ANN_OUTSIDE_RECORD;
  c.lead = mode == 2 ? 1 : 0;
  Graphic_scan scan;
  rc = scan_graphic_description(element, kind, subkind, c.dual, scan);
  if (rc != 0) return rc - 30;
  c.tol = scan.tolerance_flag;
  c.frame = scan.frame_flag;
  int flags[12];
  rc = get_text_presence(element, flags);
  if (rc != 0) return rc - 20;
  c.npre = c.nsuf = 0;
  for (int i = 0; i < 5; ++i) c.npre += flags[i] == 2;
  for (int i = 5; i < 10; ++i) c.nsuf += flags[i] == 2;
  c.curv = (kind == 2 && subkind == 2) ? 1 : 0;
  c.cflag = 0;
  if (kind == 1 || kind == 3) {
    rc = ann_record160_flag(element, c.cflag);
    if (rc != 0) return rc - 40;
  }
  return 0;
}

int get_curvilinear_symbol_flag(int element, int& flag) {
  int standard = 0;
  int rc = get_dim_standard(element, standard);
  if (rc != 0) return rc - 10;
  int kind = 0, subkind = 0;
  rc = annotation_kind(element, kind, subkind);
  if (rc != 0) return rc - 20;
  flag = 0;
  if (kind != 2 || subkind != 2) return 0;
  Dim_areas areas(element);
  if (!areas.ok()) return -2;
  Dim_layout c;
  rc = get_dim_layout_counts(element, c);
  if (rc != 0) return rc - 30;
  const int a = standard == DIM_STD_ANSI ? 1 : 0;
  // A tolerance moves the flag by one place, a frame by three, and ANSI takes two off: ANSI with
  // both reads index 5 + 1 + 3 - 2 = 7.
  flag = areas.B(5 + c.tol + 3 * c.frame - 2 * a) == 2 ? 1 : 0;
  return areas.outside() ? ANN_OUTSIDE_RECORD : 0;
}

int get_dim_decimal_marks(int element, int kind, int& mark, int& dual_mark) {
  mark = dual_mark = 0;
  Sub_record_view values(element, 164);
  // An annotation without readable values has no marks, which is a success with both at 0.
  if (!values.ok() || values.length() <= 8) return 0;
  int dual = 0;
  if (get_dual_value_flag(element, dual) != 0) return -4;
  // The formats of the first and of the dual value block (the third for
  // chamfers), wherever the block size puts them.
  const long block = values.hw(15) == 48 ? 40 : 32;
  // The first format is at byte 28, which is 8 + 20. With 40-byte blocks the dual format is at 8 +
  // 40 + 20 = 68; a chamfer with 32-byte blocks has it at 8 + 64 + 20 = 92.
  const int a = values.hw(14);
  const int b = dual ? values.hw_at(8 + (kind == 6 ? 2 : 1) * block + 20) : 0;
  if (values.outside()) return ANN_OUTSIDE_RECORD;
  if (value_code_classes(a, b, mark, dual_mark) != 0) {
    mark = 1;
    dual_mark = dual ? 1 : 0;
  }
  return 0;
}

int get_text_line_count(int element, int& count) {
  Sub_record_view g(element, 166);
  if (!g.ok()) return -4;
  count = g.u8(13);
  return g.outside() ? ANN_OUTSIDE_RECORD : 0;
}

int read_dim_header(int element, Dim_layout& counts, int& kind, int& subkind, int& standard) {
  int rc = get_dim_layout_counts(element, counts);
  if (rc != 0) return rc - 10;
  rc = annotation_kind(element, kind, subkind);
  if (rc != 0) return rc - 20;
  rc = get_dim_standard(element, standard);
  if (rc != 0) return rc - 30;
  return 0;
}
