/*
 * Follows the links between elements: an element id is turned into its index entry, link words are
 * read from that entry, and the entry reached is turned back into an id. The walks keep nothing
 * between calls, so a caller steps through a reference list by passing back the id it got last.
 * They report failure through a status. Two further routines copy a sub-record out of the data
 * block and put a display attribute on an entity.
 */
#include "catia4/file/references.h"

#include <cstdlib>

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/index_helpers.h"
#include "catia4/file/reader_state.h"
#include "gco/model/attributes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

void cirlay(int, int element, int& layer, int& status) {
  layer = 0;
  status = 0;
  const int w = entry_of_element(element);
  int v = 0;
  // Entries are counted in 32-bit words, so 4 * w is the entry's byte offset.
  if (w < 0 || block_u8(INDEX_BLOCK, 4L * w + 10, &v) != 0) {
    status = 1992;
    return;
  }
  layer = v;
}

int get_element_short(int32_t value, int half) {
  const auto u = static_cast<uint32_t>(value);
  // The 16-bit casts bring the sign back: 0x0001FFFE gives 1 for half 1 and -2 for half 2.
  return static_cast<int16_t>(static_cast<uint16_t>(half == 1 ? u >> 16 : u & 0xFFFF));
}

void next_element_reference(int, int element, int previous, int& next, int& end, int& status) {
  next = 0;
  end = 0;
  status = 0;
  const int w = entry_of_element(element);
  const int count = w >= 0 ? read_index_count(w * 4) : -1;
  if (count < 1) {
    status = 1997;
    return;
  }
  // A previous of 0 asks for the first reference; each id returned is then passed in to get the
  // one after it, until end is 1.
  if (previous == 0) {
    for (int i = 0; i < count; ++i) {
      const int r = get_element_word(w, 10 + i);
      if (r < 0) {
        status = 1992;
        return;
      }
      const int type = get_element_type(r);
      // The type filter applies to the first reference only; later calls return the word that
      // follows, whatever its type. A type 13 link to the entry itself is passed over.
      if (type == 6 || type == 12 || (type == 13 && r != w)) {
        next = element_id_of_entry(r);
        if (next < 0) status = 1992;
        return;
      }
    }
    end = 1;
    return;
  }
  const int prev_entry = entry_of_element(previous);
  if (prev_entry < 0) {
    status = 2061;
    return;
  }
  // Index words point in units of two words, counted from 1, in their low 24 bits: entry 8 is
  // looked for as 8 / 2 + 1 = 5.
  const uint32_t prev_pointer = static_cast<uint32_t>(prev_entry / 2 + 1);
  for (int i = 0; i < count; ++i) {
    uint32_t v = 0;
    if (block_u32(INDEX_BLOCK, 4L * (w + 10 + i), &v) != 0) break;
    if ((v & 0xFFFFFF) != prev_pointer) continue;
    uint32_t after = 0;
    // The last word, an unreadable one or a zero word ends the list normally instead of failing.
    if (i + 1 >= count || block_u32(INDEX_BLOCK, 4L * (w + 11 + i), &after) != 0 || after == 0) {
      end = 1;
      return;
    }
    const int r = get_element_word(w, 11 + i);
    next = r >= 0 ? element_id_of_entry(r) : -1;
    if (next < 0) {
      next = 0;
      status = 1992;
    }
    return;
  }
  status = 2061;
}

void find_face_base_surface(int, int face, int& base, int& type, int& status) {
  base = 0;
  type = 0;
  status = 0;
  int e = entry_of_element(face);
  if (e < 0) {
    status = 1992;
    return;
  }
  // A type 6 element is first exchanged for the entry its word 10 links to, since the surface link
  // is read from word 12 of that one.
  if (get_element_type(e) == 6) e = get_element_word(e, 10);
  int t = e >= 0 ? get_element_word(e, 12) : -1;
  if (t < 0) {
    status = 1992;
    return;
  }
  const int bound = get_element_word_limit();
  // An entry with a negative type is passed through by its word 10 until a typed one is reached.
  // The step bound ends a chain that never gets there, with 1991.
  for (int steps = 0; get_element_type(t) < 0; ++steps) {
    if (steps >= bound - 1) {
      status = 1991;
      return;
    }
    t = get_element_word(t, 10);
    if (t < 0) {
      status = 1992;
      return;
    }
  }
  base = element_id_of_entry(t);
  type = get_element_type(t);
  if (base < 0) {
    base = 0;
    status = 1992;
  }
}

void find_owning_element(int, int element, int& owner, int& kind, int& status) {
  owner = 0;
  kind = 0;
  status = 0;
  const int start = entry_of_element(element);
  if (start < 0) {
    status = 1992;
    return;
  }
  const int bound = get_element_word_limit();
  if (bound < 2) {
    status = 1991;
    return;
  }
  int cur = start;
  for (int step = 0; step < bound - 1; ++step) {
    int next = get_element_word(cur, 11);
    if (next < 0) {
      status = 1992;
      return;
    }
    if (next == cur || next == start) return;  // kind 0: no owner
    const int type = get_element_type(next);
    if (type < 0) {
      next = get_element_word(next, 10);
      if (next < 0) {
        status = 1992;
        return;
      }
    }
    // Type 12 entries are stepped over by their own word 11 on the next round.
    if (type != 12) {
      owner = element_id_of_entry(next);
      kind = type == 24 ? 2 : 1;
      if (owner < 0) {
        owner = 0;
        kind = 0;
        status = 1992;
      }
      return;
    }
    cur = next;
  }
  status = 1991;
}

unsigned char* read_misc1_subrecord(int, int type, int flag, int& length, int& status) {
  length = 0;
  int record = 0;
  status = find_typed_index_entry(0, record);
  if (status != 0) {
    if (run_settings.debug_level == 20) log_error("Error: Failed to get misc1 dra\n");
    return nullptr;
  }
  int payload = 0;
  int bytes = 0;
  status = find_sub_record(record, type, flag < 1 ? 1 : flag, payload, bytes);
  if (status != 0) {
    if (run_settings.debug_level == 20) log_warning("Warning: Failed to find mics1 sub record type %d\n", type);
    return nullptr;
  }
  // The extra byte keeps the request above zero for an empty sub-record. The caller frees the
  // copy.
  auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(bytes) + 1));
  if (copy == nullptr) {
    status = -1;
    if (run_settings.debug_level == 20) log_debug("Error: Failed to malloc memory for misc1 sub record %d data\n", type);
    return nullptr;
  }
  status = read_block(DATA_BLOCK, payload, bytes, copy);
  if (status != 0) {
    if (run_settings.debug_level == 20) log_debug("Error: Failed to read sub record 17 for misc1\n");
  } else {
    length = bytes;
  }
  return copy;
}

int set_colour_attributes(HEntity_definition* slots, int slot, double a, double b, int kind) {
  static const char* kNames[6] = {"AMBIENT_COLOUR", "DIFFUSE_COLOUR", "SPECULAR_COLOUR",
                                  "EMISSIVE_COLOUR", "SHININESS", "OPACITY"};
  if (kind < 1 || kind > 6) return -1;
  // The code identifies the kind, so kind 3 is looked for as 99991003 and an existing one is left
  // as it is.
  const int code = 99991000 + kind;
  const ATTRIBUTES* current = slots[slot].attributes;
  if (current != nullptr)
    for (int i = 0; i < current->count; ++i)
      if (current->items[i].code == code) return -2;
  ATTRIBUTES* record = nullptr;
  if (kind <= 4)
    record = create_attributes(1900, 1, code, 'u', kNames[kind - 1], 'i', 2, static_cast<int>(a), static_cast<int>(b));
  else if (kind == 5)
    record = create_attributes(1900, 1, code, 'u', kNames[4], 'd', 1, a);
  else
    record = create_attributes(1900, 1, code, 'u', kNames[5], 'd', 2, a, b / 255.0);
  return add_and_free_attributes(slots, slot, record) == 0 ? 0 : -1;
}
