/*
 * Turns the face designations in a CATIA solid's relimited edges into element ids of faces. A
 * designation is a type, a position and a primitive: find_local_solid leads from the primitive to
 * a local solid through the history tree of the current element, get_local_solid_faces lists that
 * solid's faces, and the type decides how the position picks among them. set_history_step must
 * come before a lookup with primitive 0, which reads the step it stored. Face lists from
 * get_local_solid_faces hold entry byte addresses, while designated faces are element ids;
 * element_at converts the one into the other.
 */
#include "catia4/decode/solids/local_solids.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "catia4/decode/solids/history_tree.h"
#include "catia4/decode/solids/subrecord_bytes.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/references.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

// Copies the bytes into r and frees the reader's buffer here. A missing record, or a null buffer
// without a code, gives 1992.
int read_subrecord_bytes(int element, int kind, Subrecord_bytes& r) {
  r.bytes.clear();
  const int address = record_of_element(element);
  if (address < 0) return 1992;
  int bytes = 0, error = 0;
  unsigned char* copy = read_element_words(address, kind, 1, bytes, error);
  if (copy == nullptr) return error != 0 ? error : 1992;
  r.bytes.assign(copy, copy + (bytes > 0 ? bytes : 0));
  std::free(copy);
  return 0;
}

namespace {

// The history step in hand, counted from 0, with -1 for none. It stays in force until the next
// set_history_step.
int g_step = -1;
int g_place = 0;
// A negative value -k names the result of step k counted from 1, so -1 is step 0 in g_step's
// counting.
int g_other_operand = 0;

constexpr int kChainDepth = 32;

int entry_byte(int element) {
  const int w = entry_of_element(element);
  return w < 0 ? -1 : 4 * w;
}
int element_at(int entry) { return entry > 0 ? element_id_of_entry(entry / 4) : -1; }
int type_of_entry(int entry) { return entry > 0 ? get_element_type_at(entry) : -9999; }

// Pointer n (from 1) of an element's entry as an entry byte address; 0 or
// below when there is none.
int pointer_of(int element, int n) {
  const int e = entry_byte(element);
  return e < 0 ? -1 : read_index_record_pointer(e, n);
}
int pointer_count(int element) {
  const int e = entry_byte(element);
  return e < 0 ? 0 : std::max(0, read_index_count(e));
}

int base_surface(int face, int& type) {
  int base = 0, status = 0;
  type = 0;
  find_face_base_surface(0, face, base, type, status);
  return status == 0 ? base : 0;
}

std::vector<int> entries_to_elements(const std::vector<int>& entries) {
  std::vector<int> ids;
  ids.reserve(entries.size());
  for (int e : entries) ids.push_back(element_at(e));
  return ids;
}

// Candidates of a local solid less the faces of the other one and, when
// fewer were removed than the other one has, less those on a base surface of
// one of its faces.
std::vector<int> less_other(const std::vector<int>& faces, int other) {
  if (other <= 0) return faces;
  int n = 0, error = 0;
  std::vector<int> positions;
  const std::vector<int> others = get_local_solid_faces(other, 0, n, positions, error);
  std::vector<int> kept;
  for (int f : faces)
    if (std::find(others.begin(), others.end(), f) == others.end()) kept.push_back(f);
  const size_t removed = faces.size() - kept.size();
  // Fewer removals than the other solid has faces means that some of its faces are not listed
  // under their own entry, so base surfaces are compared too. With candidates A, B, C and others
  // A, X, one removal is fewer than two, and B goes as well if it lies on the base surface of A or
  // X.
  if (removed < others.size()) {
    std::vector<int> bases;
    for (int o : others) {
      int t = 0;
      const int b = base_surface(element_at(o), t);
      if (b > 0) bases.push_back(b);
    }
    std::vector<int> left;
    for (int f : kept) {
      int t = 0;
      const int b = base_surface(element_at(f), t);
      if (b <= 0 || std::find(bases.begin(), bases.end(), b) == bases.end()) left.push_back(f);
    }
    kept.swap(left);
  }
  return kept;
}

// The face a pointer of a record stands for: element id or 0.
int face_of_pointer(int entry) {
  const int id = element_at(entry);
  return id > 0 ? id : 0;
}

std::vector<int> one_face(int id, int& count) {
  if (id <= 0) {
    count = 0;
    return {};
  }
  count = 1;
  return {id};
}

std::vector<int> designated(int type, int position, int primitive, int& count, int& error,
                            std::vector<int>& chain);

// Faces a primitive made (types 14, 15, 16, 72, 73).
std::vector<int> picked_face(int type, int position, int primitive, int& count, int& error) {
  const int prim = element_at(primitive);
  int other = 0, step = 0, kind = 0;
  const int r = find_local_solid(prim, other, step, kind);
  int n = 0, e = 0;
  std::vector<int> positions;
  std::vector<int> candidates = get_local_solid_faces(r, 1, n, positions, e);
  if (r > 0 && r == step) candidates = less_other(candidates, other);
  Subrecord_bytes pick;
  int halves = 0;
  if (read_subrecord_bytes(prim, 224, pick) != 0 || !pick.u16(6, halves)) halves = 0;
  const int entries = halves / 2;
  int index = -1;
  if (type == 16) {
    // Type 16 counts on from the listed entries: 3 entries and position 2 give index 3, the fourth
    // candidate.
    index = position + entries - 2;
  } else {
    int seen = 0;
    for (int i = 0; i < entries && index < 0; ++i) {
      int pick_kind = 0, number = 0;
      // Entries are 12 bytes from byte 24, a kind and then a number. An entry's index is also the
      // index of its face among the sorted candidates.
      if (!pick.u16(24 + 12 * i, pick_kind) || !pick.u16(26 + 12 * i, number)) break;
      // Types 14 and 72 look for a matching number, while types 15 and 73 count kind-3 entries:
      // kinds 2, 3, 3 and position 2 give index 2.
      if ((type == 14 || type == 72) && pick_kind == 2 && number == position) index = i;
      if ((type == 15 || type == 73) && pick_kind == 3 && ++seen == position) index = i;
    }
  }
  if (index < 0 || index >= static_cast<int>(candidates.size())) {
    error = 6;
    log_error("Error: Pick %d of relimited edge type %d is beyond the %d faces of primitive %d\n", index + 1, type,
              static_cast<int>(candidates.size()), primitive);
    count = 0;
    return {};
  }
  return one_face(element_at(candidates[static_cast<size_t>(index)]), count);
}

std::vector<int> chained_edge(int position, int primitive, int& count, int& error, std::vector<int>& chain) {
  const int prim = element_at(primitive);
  const int n = pointer_count(prim);
  // position is where the search starts, not an exact pointer: the first type 36 entry from there
  // on is followed. When none is found the result is empty with no error.
  for (int p = std::max(1, position); p <= n; ++p) {
    const int target = pointer_of(prim, p);
    if (target <= 0 || type_of_entry(target) != 36) continue;
    const int edge = element_at(target);
    // chain holds the edges followed on the present path. The edge the outermost caller began with
    // is not in it, so a loop through that one is caught when a later edge comes round again.
    if (std::find(chain.begin(), chain.end(), edge) != chain.end() ||
        static_cast<int>(chain.size()) >= kChainDepth) {
      error = 7;
      log_error("Error: Relimited edge %d designates itself through its primitive %d\n", edge, primitive);
      count = 0;
      return {};
    }
    int t = 0, pos = 0, pr = 0, e = 0;
    get_relimited_edge(edge, t, pos, pr, e);
    if (e != 0) {
      error = e;
      count = 0;
      return {};
    }
    chain.push_back(edge);
    std::vector<int> faces = designated(t, pos, pr, count, error, chain);
    chain.pop_back();
    return faces;
  }
  count = 0;
  return {};
}

std::vector<int> designated(int type, int position, int primitive, int& count, int& error,
                            std::vector<int>& chain) {
  count = 0;
  error = 0;
  const int written = position;
  switch (type) {
    case 1: case 3: case 4: case 5: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 21:
    case 30: case 41: case 52: case 60: case 61: case 70: case 71: case 72: case 73: case 80: break;
    case 2: case 6: case 7: position += 2; break;
    default: log_error("Error: Unknown type %d for relimited edge %d\n", type, primitive); break;
  }
  const int prim = element_at(primitive);
  if (prim <= 0) {
    error = 2;
    log_error("ERROR  : Failed to find local solid\n");
    return {};
  }
  // Subtype 106 decides before the type does: position is then a pointer number in the record that
  // pointer 1 leads to, and a missing face gives count 0 without an error.
  if (get_element_subtype_at(primitive) == 106) {
    const int record = element_at(pointer_of(prim, 1));
    return one_face(record > 0 ? face_of_pointer(pointer_of(record, position)) : 0, count);
  }
  switch (type) {
    case 14: case 15: case 16: case 72: case 73: return picked_face(type, position, primitive, count, error);
    case 30: return one_face(face_of_pointer(pointer_of(prim, 1)), count);
    case 61: return chained_edge(position, primitive, count, error, chain);
    case 80: {
      int other = 0, step = 0, kind = 0;
      const int r = find_local_solid(prim, other, step, kind);
      if (r == 0) {
        error = 2;
        log_error("Error: Failed to find local solid for transformation\n");
        return {};
      }
      int n = 0, e = 0;
      std::vector<int> positions;
      const std::vector<int> candidates = less_other(get_local_solid_faces(r, 0, n, positions, e), other);
      if (position < 1 || static_cast<int>(candidates.size()) < position) {
        error = 10;
        return {};
      }
      return one_face(element_at(candidates[static_cast<size_t>(position - 1)]), count);
    }
    default: break;
  }
  int other = 0, step = 0, kind = 0;
  const int r = find_local_solid(prim, other, step, kind);
  if (r == 0) {
    error = 2;
    log_error("ERROR  : Failed to find local solid\n");
    return {};
  }
  // An arc short of a full turn shifts the position by 2. Angles 0 and pi miss 2 pi by 3.14, so
  // position 1 becomes 3; with 0 and 2 pi it stays 1.
  if (type == 5) {
    Subrecord_bytes angular;
    double a0 = 0, a1 = 0;
    if (read_subrecord_bytes(prim, 14, angular) == 0 && angular.real(72, a0) && angular.real(80, a1) &&
        std::fabs(std::fabs(a1 - a0) - 2 * M_PI) > 0.001)
      position += 2;
  }
  const int sort = (type == 7 || type == 10 || type == 13 || type == 21 || type == 41 || type == 52) ? 1 : 0;
  bool exact = false;
  Subrecord_bytes remap;
  int entries = 0;
  if (read_subrecord_bytes(prim, 206, remap) == 0 && remap.size() >= 9 && remap.u16(2, entries) && entries > 0) {
    // A table cancels the shift of 2 for these types even if no row matches; the shift for type 5
    // stays.
    if (type == 2 || type == 6 || type == 7) position = written;
    // Rows are three halfwords from byte 8. Type 7 written with position 1 is back at 1 here, and
    // a row 7, 1, 5 makes it 5, which then names one face instead of a run.
    for (int i = 0; i < entries; ++i) {
      int t = 0, p = 0, to = 0;
      if (!remap.u16(8 + 6 * i, t) || !remap.u16(10 + 6 * i, p) || !remap.u16(12 + 6 * i, to)) break;
      if (t == type && p == position) {
        position = to;
        exact = true;
        break;
      }
    }
  }
  int n = 0, e = 0;
  std::vector<int> positions;
  const std::vector<int> faces = get_local_solid_faces(r, sort, n, positions, e);
  if (e != 0 || faces.empty()) {
    error = 4;
    log_error("ERROR  : Failed to get faces for local solid %d\n", r);
    return {};
  }
  if (type == 41 && debug_at(21)) {
    log_error("<DEBUG> : %d %d\n", 41, position);
    for (size_t i = 0; i < faces.size(); ++i) {
      if (i % 5 == 0) log_error("<DEBUG> : ");
      log_continue("%5d %5d ", static_cast<int>(i) + 1, positions[i]);
      if (i % 5 == 4 || i + 1 == faces.size()) log_continue("\n");
    }
  }
  if (position < 1 || static_cast<int>(faces.size()) < position) {
    error = 5;
    log_error("ERROR  : Local solid %d has %d faces wanted face %d\n", r, static_cast<int>(faces.size()), position);
    return {};
  }
  if (kind == 13 || exact || type == 41) return one_face(element_at(faces[static_cast<size_t>(position - 1)]), count);
  // Runs of consecutive faces on one base surface; for type 10 only a face
  // on a plane opens a new run.
  std::vector<int> run;
  // With base surfaces 5, 5, 8, 8, 9 and position 2, for a type other than 10, the third face
  // opens run 2, the fifth opens run 3 and ends the loop, and the third and fourth are returned. A
  // surface that comes back later opens a new run: 5, 8, 5 are three.
  int runs = 0, last_base = -1;
  for (int f : faces) {
    int t = 0;
    const int b = base_surface(element_at(f), t);
    const bool opens = runs == 0 || (b != last_base && (type != 10 || t == 4));
    if (opens) {
      ++runs;
      if (runs > position) break;
      run.clear();
    }
    // Updated even when no run opens: for type 10, plane 5, a non-plane 8 and plane 5 again make
    // two runs.
    last_base = b;
    if (runs == position) run.push_back(element_at(f));
  }
  if (runs < position) {
    error = 5;
    log_error("ERROR  : Local solid %d has %d faces wanted face %d\n", r, static_cast<int>(faces.size()), position);
    return {};
  }
  count = static_cast<int>(run.size());
  return run;
}

}  // namespace

void designate_side(face_designation& d, int type, int position, int primitive, int& error) {
  d.designation_type = type;
  d.position = position;
  d.primitive = primitive;
  int e = 0;
  d.faces = get_designated_faces(type, position, primitive, d.face_count, e);
  // The first error stays in the caller's word, so several sides can share it.
  if (e != 0 && error == 0) error = e;
  if (debug_at(22)) {
    log_debug("type %3d pos %3d prim %6d nface %3d", type, position, primitive, d.face_count);
    for (size_t i = 0; i < d.faces.size(); ++i) {
      if (i % 10 == 0) log_continue("\nDebug: Faces ");
      log_continue(" %6d", d.faces[i]);
    }
    log_continue("\n");
  }
}


// place 1 or 2 selects the operand link reported as the other solid, and the opposite link is the
// one returned. Any other place makes a lookup with primitive 0 return 0.
void set_history_step(int step, int place, int other_operand) {
  g_step = step;
  g_place = place;
  g_other_operand = other_operand;
}

void set_zero_result(int, int, int&, int& error) { error = 0; }

void get_relimited_edge(int element, int& designation_type, int& position, int& primitive, int& error) {
  designation_type = position = primitive = 0;
  error = 0;
  const int entry = entry_byte(element);
  const int type = type_of_entry(entry), subtype = entry < 0 ? -9999 : get_element_subtype_at(entry);
  if (type != 36 || subtype != 0) {
    error = 1;
    log_error("Error: Failed to get relimited edge from entity %d type %d %d\n", element, type, subtype);
    return;
  }
  Subrecord_bytes r;
  if (read_subrecord_bytes(element, 190, r) != 0) {
    error = 2;
    log_error("Error: Failed to get subrecord for relimited edge %d\n", element);
    return;
  }
  int word = 0;
  r.u16(2, word);
  bool ok = false;
  if (r.size() == 40 && word == 4) ok = r.s32(28, designation_type) && r.s32(36, position);
  else if (r.size() == 56 && word == 6) ok = r.s32(44, designation_type) && r.s32(52, position);
  if (!ok) {
    designation_type = position = 0;
    error = 3;
    log_error("Error: Unrecognized subrecord for relimited edge %d type %d %d\n", element, 36, 0);
    return;
  }
  primitive = std::max(0, read_index_record_pointer(entry, 2));
}

std::vector<int> get_designated_faces(int designation_type, int position, int primitive, int& count, int& error) {
  std::vector<int> chain;
  std::vector<int> faces = designated(designation_type, position, primitive, count, error, chain);
  if (error != 0) {
    faces.clear();
    count = 0;
  }
  return faces;
}

int find_local_solid(int primitive, int& other_local_solid, int& step_local_solid, int& kind) {
  other_local_solid = step_local_solid = kind = 0;
  const Solide_tree_entry* tree = find_solide_tree(get_current_element_address());
  if (tree == nullptr) return 0;
  const std::vector<int>& links = tree->step_links;
  auto link = [&links](int at) { return at >= 0 && at < static_cast<int>(links.size()) ? links[static_cast<size_t>(at)] : 0; };
  if (primitive == 0) {
    if (g_step < 0 || (g_place != 1 && g_place != 2)) return 0;
    step_local_solid = link(3 * g_step);
    other_local_solid = link(3 * g_step + g_place);
    // For step 2 and place 1, link 6 is the step's own solid, link 7 the other operand and link 8
    // the one returned. If that is 0, an operand of -1 falls back to link 0, and one of -2 to link
    // 3.
    const int result = link(3 * g_step + 3 - g_place);
    // A feature applied to the result of an earlier step (a fillet of a
    // boolean): no local solid is linked to that operand itself, the
    // earlier step's result is the solid it acts on.
    if (result == 0 && g_other_operand < 0 && -g_other_operand <= g_step) return link(3 * (-g_other_operand - 1));
    return result;
  }
  const std::vector<int>& ops = tree->operand_links;
  for (size_t i = 0; i + 2 < ops.size(); i += 3) {
    if (ops[i] != primitive) continue;
    const int local = ops[i + 1], place = ops[i + 2];
    // place packs step and operand as 3 * step + operand: 7 is step 2, operand 1, so the step's
    // solid is link 6 and the other operand link 8.
    const int k = place / 3, o = place % 3;
    step_local_solid = link(3 * k);
    if (o == 1 || o == 2) other_local_solid = link(3 * k + 3 - o);
    kind = type_of_entry(pointer_of(local, 1));
    return local;
  }
  // For a primitive in no triple, the element its first pointer names is the answer if it is of
  // type 13. kind is set even when 0 is returned for another type.
  const int first = pointer_of(primitive, 1);
  if (first <= 0) return 0;
  kind = type_of_entry(first);
  return kind == 13 ? std::max(0, element_at(first)) : 0;
}

std::vector<int> get_local_solid_faces(int local_solid, int sort, int& count, std::vector<int>& positions,
                                       int& error) {
  count = 0;
  error = 0;
  positions.clear();
  std::vector<int> faces;
  if (local_solid <= 0) return faces;
  const int entry = entry_byte(local_solid);
  const int n = pointer_count(local_solid);
  if (type_of_entry(entry) == 13) {
    for (int p = 1; p <= n; ++p) {
      const int f = pointer_of(local_solid, p);
      if (f <= 0) continue;
      faces.push_back(f);
      positions.push_back(static_cast<int>(positions.size()));
    }
    count = static_cast<int>(faces.size());
    return faces;
  }
  // Pointers from 3 on name parts, and each part's pointers from 3 on name faces. A bad part sets
  // error and is skipped, so faces of the other parts can come back along with a nonzero error,
  // the last one met.
  for (int p = 3; p <= n; ++p) {
    const int part_entry = pointer_of(local_solid, p);
    if (part_entry <= 0) continue;
    const int part = element_at(part_entry);
    const int type = type_of_entry(part_entry), subtype = get_element_subtype_at(part_entry);
    if ((type != -2 && type != -3) || subtype != 0) {
      error = 2;
      log_error("ERROR  : Invalid local solid %d type %d %d\n", part, type, subtype);
      continue;
    }
    const int m = pointer_count(part);
    if (m < 3) {
      error = 3;
      log_error("ERROR  : Invalid number of xtra pointers for local solid %d\n", part);
      continue;
    }
    const size_t first = faces.size();
    for (int q = 3; q <= m; ++q) {
      const int f = read_index_record_pointer(part_entry, q);
      // A missing pointer is kept as 0 for now, since the ordinals below count pointers and would
      // shift if it were dropped.
      faces.push_back(f > 0 ? f : 0);
      // Faces that no group lists sort after every listed one.
      positions.push_back(INT_MAX);
    }
    Subrecord_bytes groups;
    int ngroups = 0;
    if (part > 0 && read_subrecord_bytes(part, 2, groups) == 0 && groups.s32(0, ngroups)) {
      int at = 40;
      for (int g = 0; g < ngroups && at < groups.size(); ++g) {
        int nfaces = 0, pos = 0;
        if (!groups.u16(at + 2, nfaces) || !groups.u16(at + 10, pos)) break;
        for (int i = 0; i < nfaces; ++i) {
          int ordinal = 0;
          if (!groups.s32(at + 16 + 4 * i, ordinal)) break;
          // Ordinals count from 1 within the part: with m = 5 the faces are pointers 3 to 5 and
          // the ordinals 1 to 3. Others are ignored.
          if (ordinal >= 1 && ordinal <= m - 2) positions[first + static_cast<size_t>(ordinal - 1)] = pos;
        }
        // Ordinals take 4 bytes each, padded to 8: a group of 3 is 16 + 8 * 2 = 32 bytes long.
        at += 16 + 8 * ((nfaces + 1) / 2);
      }
    }
  }
  // Pointers that name nothing are no faces.
  for (size_t i = faces.size(); i-- > 0;)
    if (faces[i] <= 0) {
      // Going from the back keeps the indices still to be visited valid, and erasing in both lists
      // keeps them paired.
      faces.erase(faces.begin() + static_cast<long>(i));
      positions.erase(positions.begin() + static_cast<long>(i));
    }
  if (sort != 0) {
    // Equal positions do not keep their first order: with 5, 5, 1 the first and third are swapped,
    // which leaves the two 5s reversed. A stable sort here would change which face a position
    // designates.
    for (size_t i = 0; i < faces.size(); ++i) {
      size_t best = i;
      for (size_t j = i + 1; j < faces.size(); ++j)
        if (positions[j] < positions[best]) best = j;
      std::swap(faces[i], faces[best]);
      std::swap(positions[i], positions[best]);
    }
  }
  count = static_cast<int>(faces.size());
  return faces;
}

// Returns a pick the caller must release, as free_feature_pick does. Null does not imply an error:
// form 250 with an unsuited subkind gives null and error 0. Nor does an error imply null, as a
// side that cannot be resolved sets error and the pick is still returned.
feature_pick* get_trimming_edge(int allow_subkind6, int pointer, int& error) {
  error = 0;
  const int element = element_at(pointer);
  const int type = type_of_entry(pointer), subtype = pointer > 0 ? get_element_subtype_at(pointer) : -9999;
  if (element <= 0 || type != 36 || subtype != 0) {
    error = 1;
    log_error("Error: Failed to get trimming edge from entity %6d type %6d %6d\n", element, type, subtype);
    return nullptr;
  }
  Subrecord_bytes r;
  if (read_subrecord_bytes(element, 190, r) != 0) {
    error = 2;
    log_error("Error: Failed to get subrecord for trimming relimited edge %6d\n", element);
    return nullptr;
  }
  int form = 0, subkind = 0;
  r.u8(7, form);
  r.u16(2, subkind);
  if (form == 251) {
    error = 4;
    return nullptr;
  }
  if (form != 7 && form != 250) {
    error = 3;
    log_error("Error: Unrecognised subrecord for trimming relimited edge %6d\n", element);
    return nullptr;
  }
  if (form == 250 && !((subkind >= 7 && subkind <= 11) || (subkind == 6 && allow_subkind6 != 0))) return nullptr;
  // Groups of four words from word 4 for as long as their first word is 1.
  int w = 4;
  // Words here are 2 bytes, so each group moves the blocks that follow by 8 bytes.
  for (;;) {
    int first = 0;
    if (!r.u16(2 * w, first) || first != 1) break;
    if (debug_at(22)) {
      int a = 0, b = 0, c = 0;
      r.u16(2 * w + 2, a);
      r.u16(2 * w + 4, b);
      r.u16(2 * w + 6, c);
      log_debug("Info: %6d %6d %6d %6d\n", first, a, b, c);
    }
    w += 4;
  }
  // Blocks are 8 words long, with type and position at bytes 4 and 12. With no group w is 4, so
  // the first block starts at byte 24 and its type is at byte 28.
  auto block = [&r](int word, int& type_out, int& position_out) {
    return r.s32(2 * word + 4, type_out) && r.s32(2 * word + 12, position_out);
  };
  feature_pick* pick = new feature_pick;
  pick->pick_kind = 2;
  int t = 0, p = 0;
  if (form == 250 && subkind == 6) {
    if (block(w + 8, t, p)) designate_side(pick->second_side, t, p, std::max(0, read_index_record_pointer(pointer, 2)), error);
  } else {
    if (block(w + 8, t, p)) designate_side(pick->first_side, t, p, std::max(0, read_index_record_pointer(pointer, 2)), error);
    if (block(w + 16, t, p)) designate_side(pick->second_side, t, p, std::max(0, read_index_record_pointer(pointer, 3)), error);
  }
  if (form == 7) {
    int n = 4;
    // Trims start after the two sides, one pointer each: the trim at w + 24 goes with pointer 4,
    // the next at w + 32 with pointer 5. A block that does not fit whole ends the list.
    for (int at = w + 24; 2 * (at + 8) <= r.size(); at += 8, ++n) {
      int word2 = 0;
      if (!r.u16(2 * at + 4, word2) || word2 != 0 || !block(at, t, p)) break;
      face_designation d;
      designate_side(d, t, p, std::max(0, read_index_record_pointer(pointer, n)), error);
      pick->trims.push_back(std::move(d));
    }
    pick->trim_count = static_cast<int>(pick->trims.size());
  } else if (debug_at(22)) {
    log_debug(subkind == 6 ? "<HERE>: FOUND FUNCTIONAL EDGE %d\n" : "<HERE>: FOUND EDGE %d\n", element);
  }
  return pick;
}

void free_feature_pick(feature_pick*& pick) {
  delete pick;
  pick = nullptr;
}

// Depends on the step stored by set_history_step and on the current element. Code 36 takes the
// step's own solid, other codes the operand that find_local_solid returns. An error in the face
// list is not passed on; the faces found are returned.
std::vector<int> get_current_local_solid_faces(int feature_code, int& count) {
  count = 0;
  int other = 0, step = 0, kind = 0;
  const int result = find_local_solid(0, other, step, kind);
  const int r = feature_code == 36 ? step : result;
  if (r == 0) {
    log_error("ERROR  : Verify that solid is smart and updated\n");
    return {};
  }
  int n = 0, error = 0;
  std::vector<int> positions;
  std::vector<int> faces = entries_to_elements(get_local_solid_faces(r, 0, n, positions, error));
  count = static_cast<int>(faces.size());
  return faces;
}
