/*
 * Builds the edge or face picks of a feature primitive from its Index pointers and the entries of
 * a subrecord. Both readers check the primitive's type and subtype first, then walk entries that
 * name pointers by number. decode_pointer turns such a number into type, position and primitive,
 * from which designate_side fills one side of a pick. The picks are made on the heap and belong to
 * the caller, who must release them with free_feature_picks even after an error, since those built
 * before it are still returned.
 */
#include "catia4/decode/solids/feature_picks.h"

#include "catia4/decode/solids/subrecord_bytes.h"
#include "catia4/file/element_entry.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int entry_byte(int element) {
  const int w = entry_of_element(element);
  return w < 0 ? -1 : 4 * w;
}

// Pointer n (from 1) of the primitive's Index record: its entry byte
// address, 0 or below for none.
int pointer_at(int entry, int n) { return entry > 0 && n >= 1 ? read_index_record_pointer(entry, n) : 0; }

int element_of(int entry) { return entry > 0 ? element_id_of_entry(entry / 4) : 0; }

// The relimited edge that pointer n of the primitive designates.
void decode_pointer(int entry, int n, int& type, int& position, int& primitive, int& error) {
  // A number without a valid pointer is passed on as element 0, which leaves the verdict to
  // get_relimited_edge.
  const int target = pointer_at(entry, n);
  get_relimited_edge(target > 0 ? element_of(target) : 0, type, position, primitive, error);
}

bool same_side(const face_designation& d, int type, int position, int primitive) {
  return d.designation_type == type && d.position == position && d.primitive == primitive;
}

// A pair of relimited edges equal to the sides of a trimming pick, in the
// same or the swapped order.
bool repeats_trimming_pick(const std::vector<feature_pick*>& picks, size_t trims, const int a[3], const int b[3]) {
  // Looks only at the first `trims` picks, those that came from the pointers. Picks added later
  // from the subrecord are not compared, so two equal entries there both stay.
  for (size_t i = 0; i < trims; ++i) {
    const feature_pick* p = picks[i];
    if (p == nullptr) continue;
    if (same_side(p->first_side, a[0], a[1], a[2]) && same_side(p->second_side, b[0], b[1], b[2])) return true;
    if (same_side(p->first_side, b[0], b[1], b[2]) && same_side(p->second_side, a[0], a[1], a[2])) return true;
  }
  return false;
}

bool primitive_of(int primitive, int entry, const int* subtypes, int nsub, int& subtype) {
  // Set before any test fails, because the callers print it in their error message; -9999 means
  // there is no entry.
  subtype = entry > 0 ? get_element_subtype_at(entry) : -9999;
  if (entry <= 0 || get_element_type_at(entry) != -1) return false;
  for (int i = 0; i < nsub; ++i)
    if (subtypes[i] == subtype) return primitive > 0;
  return false;
}

int type_of(int entry) { return entry > 0 ? get_element_type_at(entry) : -9999; }

void trace_side(int index, int element) {
  if (debug_at(22)) log_debug("Debug: xtra %6d %6d ", index, element);
}

}  // namespace

void free_feature_picks(std::vector<feature_pick*>& picks) {
  for (feature_pick*& p : picks) free_feature_pick(p);
  picks.clear();
}

std::vector<feature_pick*> get_feature_edge_picks(int primitive, int allow_subkind6, int& count, int& error) {
  count = 0;
  error = 0;
  std::vector<feature_pick*> picks;
  const int entry = entry_byte(primitive);
  static const int kEdgeFeatures[] = {26, 30};
  int subtype = 0;
  if (!primitive_of(primitive, entry, kEdgeFeatures, 2, subtype)) {
    error = 1;
    log_error("ERROR  : Failed to get primitive edges for entity %6d type %6d %6d\n", primitive, type_of(entry),
              subtype);
    return picks;
  }
  Subrecord_bytes r;
  if (read_subrecord_bytes(primitive, 224, r) != 0) {
    error = 2;
    log_error("ERROR  : Failed to get subrecord for primitive %6d\n", primitive);
    return picks;
  }
  const int pointers = read_index_count(entry);
  picks.reserve(static_cast<size_t>(pointers > 0 ? pointers : 0));

  // Trimming relimited edges among the primitive's pointers, up to the
  // first pointer that is none.
  log_debug("\n");
  for (int n = 1; n <= pointers; ++n) {
    const int target = pointer_at(entry, n);
    if (debug_at(22)) log_continue("Debug: xtra %6d %6d ", n - 1, element_of(target));
    int e = 0;
    feature_pick* pick = get_trimming_edge(allow_subkind6, target, e);
    // This error stays local: it ends the search for trimming edges, and the subrecord is read all
    // the same.
    if (e != 0) break;
    if (pick != nullptr) picks.push_back(pick);
  }
  if (debug_at(22)) log_continue("\n");
  // Marks where the trimming picks end in the list; both the repeat test and the pick kind below
  // depend on it.
  const size_t trims = picks.size();

  int highest = 0, halves = 0;
  r.u16(4, highest);
  r.u16(6, halves);
  if (halves % 2 != 0) {
    log_warning("WARNING: Check sr 224 %6d type %6d %6d\n", primitive, -1, subtype);
    --halves;
  }
  // Two halves make one entry of 12 bytes, holding type, number and pointer for each of the two
  // sides. A count of 7 is cut to 6 and gives 3 entries, at bytes 24, 36 and 48.
  const int entries = halves / 2;
  bool gap = false;
  int previous = 0;
  for (int i = 0; i < entries; ++i) {
    const int at = 24 + 12 * i;
    int w[6] = {0, 0, 0, 0, 0, 0};
    bool whole = true;
    for (int k = 0; k < 6; ++k) whole = r.u16(at + 2 * k, w[k]) && whole;
    // A record shorter than its count ends the list here without an error, and the picks already
    // made are kept.
    if (!whole) break;
    const int pick_type = w[0], number = w[1];
    // Numbers 1, 2, 4 set the flag at the third entry, and it stays set for the rest. A jump
    // between the first two entries is not looked at. Since previous is updated before the filters
    // below, skipped entries take part in the sequence too.
    if (i >= 2 && number > previous + 1) gap = true;
    previous = number;
    if (number > highest) {
      if (run_settings.debug_level > 21) log_warning("WARNING: Exceeded pick num\n");
      continue;
    }
    if (pick_type != 2 && pick_type != 3) continue;
    if (run_settings.debug_level > 21) {
      if (w[3] != pick_type) log_warning("WARNING: Non matching pick type\n");
      if (w[4] != number) log_warning("WARNING: Non matching pick num\n");
    }
    int a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    decode_pointer(entry, w[2], a[0], a[1], a[2], error);
    if (error != 0) break;
    decode_pointer(entry, w[5], b[0], b[1], b[2], error);
    if (error != 0) break;
    // Drops an entry that a trimming pick already covers. Entries of type 3 are always kept, and
    // after a gap in the numbers so are those of type 2.
    if (pick_type != 3 && !gap && repeats_trimming_pick(picks, trims, a, b)) continue;
    feature_pick* pick = new feature_pick;
    // Kind 2 needs a primitive without trimming picks: the same type 2 entry becomes kind 3 as
    // soon as one trimming edge was found.
    pick->pick_kind = pick_type == 2 && trims == 0 ? 2 : 3;
    trace_side(w[2], element_of(pointer_at(entry, w[2])));
    designate_side(pick->first_side, a[0], a[1], a[2], error);
    trace_side(w[5], element_of(pointer_at(entry, w[5])));
    designate_side(pick->second_side, b[0], b[1], b[2], error);
    picks.push_back(pick);
  }
  count = static_cast<int>(picks.size());
  return picks;
}

std::vector<feature_pick*> get_feature_face_picks(int primitive, int& count, int& error) {
  count = 0;
  error = 0;
  std::vector<feature_pick*> picks;
  const int entry = entry_byte(primitive);
  static const int kFaceFeatures[] = {28, 32, 36, 40};
  int subtype = 0;
  if (!primitive_of(primitive, entry, kFaceFeatures, 4, subtype)) {
    error = 1;
    log_error("ERROR  : Failed to get primitive faces for entity %6d type %6d %6d\n", primitive, type_of(entry),
              subtype);
    return picks;
  }
  const bool shell = subtype == 32;
  Subrecord_bytes r;
  if (read_subrecord_bytes(primitive, shell ? 14 : 224, r) != 0) {
    error = 2;
    log_error("ERROR  : Failed to get subrecord for primitive %6d\n", primitive);
    return picks;
  }
  struct Entry {
    int type, number, index;
  };
  std::vector<Entry> list;
  int highest = 0, n = 0;
  if (shell) {
    // A shell has a plain list of 32-bit pointer numbers: with a count of 2 they lie at bytes 48
    // and 52. Type 2 and the running number are filled in here so that the loop below can treat
    // both layouts alike; i stays under highest, so that loop skips none of them as too high.
    r.u16(42, n);
    highest = n;
    for (int i = 0; i < n; ++i) {
      int index = 0;
      if (!r.s32(48 + 4 * i, index)) break;
      list.push_back(Entry{2, i, index});
    }
  } else {
    r.u16(4, highest);
    r.u16(6, n);
    for (int i = 0; i < n; ++i) {
      Entry e{0, 0, 0};
      // Entries of 6 bytes: the third one starts at byte 36. The index is read as signed because
      // values below 1 select a face directly further down.
      if (!r.u16(24 + 6 * i, e.type) || !r.u16(26 + 6 * i, e.number) || !r.s16(28 + 6 * i, e.index)) break;
      list.push_back(e);
    }
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const Entry& e = list[i];
    if (e.number > highest) {
      if (run_settings.debug_level > 21) log_warning("WARNING: Exceeded pick num\n");
      continue;
    }
    // An until takes type 4 alone; the others take types 2 and 3, and a thickness also type 10.
    const bool taken = subtype == 36 ? e.type == 4 : (e.type == 2 || e.type == 3 || (subtype == 40 && e.type == 10));
    if (!taken) continue;
    if (run_settings.debug_level > 21) {
      if (e.type != 2 && e.type != 3) log_warning("WARNING: Unknown pick type\n");
      if (i + 1 < list.size() && list[i + 1].number != e.number) log_warning("WARNING: Non matching pick num\n");
    }
    feature_pick* pick = new feature_pick;
    pick->pick_kind = e.type;
    // A face pick has just one side, so the second is marked with -1 in type and primitive.
    pick->second_side.designation_type = -1;
    pick->second_side.primitive = -1;
    if (e.index < 1) {
      // The face itself, by place in the primitive's pointers.
      face_designation& d = pick->first_side;
      d.designation_type = 10;
      // Index -3 means pointer 6. Index 0 gives position 0, for which pointer_at returns 0, so the
      // pick is kept without a face; read_feature_face_slots reports such an until pick as -10.
      d.position = -2 * e.index;
      // Holds the entry's byte address here, not an element id; the id is looked up from it on the
      // next line.
      d.primitive = pointer_at(entry, d.position);
      const int face = element_of(d.primitive);
      if (face > 0) {
        d.faces.push_back(face);
        d.face_count = 1;
      }
      if (debug_at(22)) log_debug("type %3d pos %3d prim %6d nface %3d\n", d.designation_type, d.position,
                                  d.primitive, d.face_count);
    } else {
      int t = 0, p = 0, prim = 0;
      decode_pointer(entry, e.index, t, p, prim, error);
      if (error != 0) {
        // The pick is not in the list yet, so the caller could not free it.
        delete pick;
        break;
      }
      trace_side(e.index, element_of(pointer_at(entry, e.index)));
      designate_side(pick->first_side, t, p, prim, error);
    }
    picks.push_back(pick);
  }
  count = static_cast<int>(picks.size());
  return picks;
}
