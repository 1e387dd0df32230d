/*
 * Follows the linked entries of the Index block to find background planes, the placement and
 * content of draw dittos, workspaces with their view members, and the owner of an element. A model
 * has to be selected before a lookup, since positions and pointers refer to the loaded blocks. The
 * walk head and current background plane of the shared reader state steer several searches.
 * Workspace queries read a flat table built on first need, and owner queries a cache tied to the
 * Index block's generation. An entry at word w has byte offset 4 * w and entry pointer w / 2 + 1.
 */
#include "catia4/file/planes_views.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/index_helpers.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"

namespace {

// `built` tells that a build was tried, not that it succeeded: after a failure it stays true and
// `result` keeps the negative code until the table is released.
struct Workspace_table {
  bool built = false;
  int result = 0;
  // Runs of workspace id, view, n and n pairs of member id and element number. Workspace 500 of
  // view 33 with members 510 (number 1) and 520 (number 2) is 500, 33, 2, 510, 1, 520, 2; the next
  // run starts 3 + 2 * 2 = 7 values on.
  std::vector<int> values;
  int count = 0;
};
Workspace_table g_table;

// The owner found ahead of each entry (entry pointer, kind) for the loaded
// Index block.
struct Owner_cache {
  // Generation of the Index block that the owners belong to; element_owner discards them all when
  // the block's own differs.
  unsigned generation = 0;
  // By entry, its word position / 2 (entries begin on doublewords): the
  // owner, kind -2 while not known.
  std::vector<std::pair<int, int>> owners;
  std::vector<int> passed;  // the walk's own list, kept between walks
};
// Kind -2 cannot be mistaken for an answer: 0 to 2 are the kinds of a found owner, and -1 records
// that the chain is known to have none.
constexpr std::pair<int, int> kOwnerUnknown{0, -2};
Owner_cache g_owners;

int head_position() { return entry_position_of_pointer(catia4_reader_state().walk_head); }

bool is_background_plane(int w) {
  const int s = get_element_subtype(w);
  return get_element_type(w) == 83 && (s == 128 || s == 129);
}

// Subtype 161 is 33 with the bit of value 128 set; both forms count as a header.
bool is_workspace_header(int w) {
  const int s = get_element_subtype(w);
  return get_element_type(w) == 0 && (s == 33 || s == 161);
}

// Entry pointer of the first kind-80 link of an entry (0 none).
int view_link(int w) {
  // The search works in byte offsets: a target at byte 160 is word 40, so entry pointer 160 / 8 +
  // 1 = 21.
  const int target = find_pointer_of_kind(w * 4, 80, 1);
  return target >= 0 ? target / 8 + 1 : 0;
}

// Selects the model and builds its workspace table once; false with the
// error set where either fails.
bool select_with_table(int model, int& error) {
  error = 0;
  select_catia_model(model, nullptr, nullptr, error);
  if (error != 0) return false;
  // The selection must come first: loading a model releases the table, and `built` is then false,
  // so the table is made again from the new Index block. A failed build is not repeated; its kept
  // result gives 1994 on each call.
  if (!g_table.built) build_workspace_table();
  if (g_table.result != 0) error = 1994;
  return error == 0;
}

}  // namespace

// Follows word 7 from the walk head and gives the number of the background plane after `current`
// (0: the first). A `current` that is not met ends the list just as the last plane does. A failed
// selection also shows only as the end, with error 0.
void cisbpl(int model, int current, int& next, int& end, int& error) {
  next = 0;
  end = 0;
  error = 0;
  int err = 0;
  select_catia_model(model, nullptr, nullptr, err);
  if (err != 0) {
    end = 1;
    return;
  }
  const int head = head_position();
  bool passed = current == 0;
  int cur = head;
  const int bound = get_element_word_limit();
  for (int step = 0; step < bound; ++step) {
    cur = get_element_word(cur, 7);
    if (cur < 0 || cur == head) break;
    if (!is_background_plane(cur)) continue;
    const int number = read_element_number(cur * 4);
    // Tested before the comparison with `current`, so that the matching plane only opens the way
    // for the one after it: with planes 1, 2, 5 and current 2, plane 2 sets `passed` and 5 is
    // returned.
    if (passed) {
      next = number;
      return;
    }
    if (number == current) passed = true;
  }
  end = 1;
}

// Takes the number unchecked and ignores the model. read_ditto_plane later compares a ditto's
// plane with it.
void cicbpl(int, int plane, int& error) {
  set_current_background_plane(plane);
  error = 0;
}

// The content head stays 0 unless everything succeeds. The transform is filled earlier, so it can
// hold values although a missing content link then gives 1994.
void read_ditto_plane(int model, int ditto, int& content_head, double transform[6], int& error) {
  content_head = 0;
  error = 0;
  select_catia_model(model, nullptr, nullptr, error);
  if (error != 0) {
    error = 1994;
    return;
  }
  const int owner = entry_of_element(ditto);
  if (owner < 0) {
    error = 1994;
    return;
  }
  if (read_element_number(owner * 4) != get_current_background_plane()) {
    error = 14;
    return;
  }
  int bytes = 0;
  int err = 0;
  // The copy belongs to this function and is freed on each path below. Its first 32 bytes are four
  // model doubles: x, y, angle in radians and scale.
  unsigned char* copy = read_element_words(record_of_element(ditto), 2, 1, bytes, err);
  if (copy == nullptr) {
    error = err == -9999 ? 1998 : 1994;
    return;
  }
  if (bytes < 32) {
    std::free(copy);
    error = 1994;
    return;
  }
  const double x0 = file_real_to_native(copy);
  const double y0 = file_real_to_native(copy + 8);
  const double theta = file_real_to_native(copy + 16);
  const double s = file_real_to_native(copy + 24);
  std::free(copy);
  const double sin_t = s * std::sin(theta);
  // Scale times rotation, then the offset: scale 2 and angle pi / 2 give about 0, 2, -2, 0, x0,
  // y0.
  transform[0] = s * std::cos(theta);
  transform[1] = sin_t;
  // Negating only above the tolerance keeps a zero sine from turning into -0.0.
  transform[2] = std::fabs(sin_t) <= 1e-6 ? sin_t : -sin_t;
  transform[3] = s * std::cos(theta);
  transform[4] = x0;
  transform[5] = y0;
  const int head = find_kind_pointer(owner, 0, 1);
  if (head < 0) {
    error = 1994;
    return;
  }
  content_head = head / 2 + 1;
}

void read_dditto_placement(int model, int ditto, int& workspace, double placement[6], int& error) {
  read_ditto_plane(model, ditto, workspace, placement, error);
}

// Scans the Index block entry by entry and, at each workspace header, follows word 7 to collect
// its type 30 members. It reads whatever model is loaded and selects none itself. After a negative
// result the values gathered so far remain, so the result must be looked at before the table is
// used.
int build_workspace_table() {
  g_table = Workspace_table{};
  g_table.built = true;
  const int size = model_block_size(INDEX_BLOCK);
  const int bound = get_element_word_limit();
  try {
    g_table.values.reserve(256);
    // A workspace is one table entry however often the Index block lists
    // its record: the searches of the table then never come back to it.
    std::unordered_set<int> listed;
    int w = 0;
    for (int entries = 0; entries < bound + 1 && 4L * w + 40 <= size; ++entries) {
      int length = 0;
      // The length counts doublewords, hence the step of 2 * length words. A length of 0 has to
      // stop the scan, since w would no longer advance.
      if (block_u16(INDEX_BLOCK, 4L * w, &length) != 0 || length <= 0) break;
      if (index_entry_is_blank(INDEX_BLOCK, 4 * w) != 0) break;
      if (is_workspace_header(w)) {
        const int id = element_id_of_entry(w);
        if (id < 1) {
          g_table.result = -3;
          return g_table.result;
        }
        if (!listed.insert(id).second) {
          w += 2 * length;
          continue;
        }
        const size_t start = g_table.values.size();
        g_table.values.push_back(id);
        // View and member count start at 0 and are filled in during the walk. They are reached
        // through `start`, not a pointer, because push_back may move the storage.
        g_table.values.push_back(0);
        g_table.values.push_back(0);
        int cur = w;
        for (int step = 0; step < bound; ++step) {
          cur = get_element_word(cur, 7);
          if (cur < 0 || cur == w || is_workspace_header(cur)) break;
          if (get_element_type(cur) != 30) continue;
          const int member = element_id_of_entry(cur);
          if (member < 1) {
            g_table.result = -3;
            return g_table.result;
          }
          const int view = view_link(cur);
          // Members without a view link are accepted. The first link found becomes the workspace's
          // view, and only a different nonzero link later is a conflict.
          if (g_table.values[start + 1] != 0 && view != 0 && view != g_table.values[start + 1]) {
            g_table.result = -4;
            return g_table.result;
          }
          if (g_table.values[start + 1] == 0) g_table.values[start + 1] = view;
          g_table.values.push_back(member);
          g_table.values.push_back(read_element_number(cur * 4));
          ++g_table.values[start + 2];
        }
        ++g_table.count;
      }
      w += 2 * length;
    }
  } catch (const std::bad_alloc&) {
    g_table.result = -1;
  }
  return g_table.result;
}

void release_workspace_table() { g_table = Workspace_table{}; }

// The pointer is into the table's own storage, valid until the next build or release; it is null
// for an empty table.
const int* workspace_table(int& values, int& workspaces) {
  values = static_cast<int>(g_table.values.size());
  workspaces = g_table.count;
  return g_table.values.empty() ? nullptr : g_table.values.data();
}

// Considers only workspaces whose view equals the walk head, in table order. `workspace` itself
// may belong to another view, and one that is not in the table simply leads to the end.
void next_workspace_for_view(int model, int workspace, int& next, int& end, int& error) {
  next = 0;
  end = 0;
  if (!select_with_table(model, error)) return;
  const int head = catia4_reader_state().walk_head;
  bool passed = workspace == 0;
  size_t at = 0;
  while (at + 3 <= g_table.values.size()) {
    const int id = g_table.values[at];
    const int view = g_table.values[at + 1];
    const size_t n = static_cast<size_t>(g_table.values[at + 2]);
    if (passed && view == head) {
      next = id;
      return;
    }
    if (id == workspace) passed = true;
    at += 3 + 2 * n;
  }
  end = 1;
}

// Searches the workspaces linked to the walk head, across all of them when `workspace` is 0, and
// any element number when `number` is 0. `previous` is looked for within that same selection, so
// one from another view or workspace gives 5061.
void next_workspace_member(int model, int number, int workspace, int previous, int& member, int& end,
                           int& error) {
  member = 0;
  end = 0;
  if (!select_with_table(model, error)) return;
  const int head = catia4_reader_state().walk_head;
  bool passed = previous == 0;
  bool previous_seen = previous == 0;
  size_t at = 0;
  while (at + 3 <= g_table.values.size()) {
    const int id = g_table.values[at];
    const int view = g_table.values[at + 1];
    const size_t n = static_cast<size_t>(g_table.values[at + 2]);
    if (view == head && (workspace == 0 || id == workspace)) {
      for (size_t k = 0; k < n; ++k) {
        const int m = g_table.values[at + 3 + 2 * k];
        const int num = g_table.values[at + 4 + 2 * k];
        if (passed && (number == 0 || num == number)) {
          member = m;
          return;
        }
        // `previous` is matched whatever its number. With pairs (510, 1), (520, 2), (530, 1),
        // number 1 and previous 510, the first opens the way, the second is skipped and 530 is
        // returned.
        if (m == previous) {
          passed = true;
          previous_seen = true;
        }
      }
    }
    at += 3 + 2 * n;
  }
  if (!previous_seen) {
    error = 5061;
    return;
  }
  end = 1;
}

int get_current_layer(int) {
  const Element_state state = get_reader_state(0);
  return state.status != 0 ? -1 : state.current_layer;
}

namespace {

// The plane number of element `element`, with its Index entry in `entry`;
// false (error 1994) when either cannot be read.
bool element_plane(int model, int element, int& plane, int& entry, int& error) {
  plane = 0;
  error = 0;
  select_catia_model(model, nullptr, nullptr, error);
  // The entry is looked up only after a successful selection; a selection error such as 220 leaves
  // -1 here and is reported as 1994 too.
  entry = error == 0 ? entry_of_element(element) : -1;
  const int number = entry >= 0 ? read_element_number(entry * 4) : -1;
  if (number < 0) {
    error = 1994;
    return false;
  }
  plane = number;
  return true;
}

// The owning workspace of the entry w (its element id and kind), or (0, -1).
std::pair<int, int> element_owner(int w) {
  // Every entry passed on the way has the same owner ahead: remembered, so
  // that a ring of n elements is walked once, not n times.
  const unsigned generation = model_block_generation(INDEX_BLOCK);
  // Positions are meaningful for one loading of the Index block only. One cell per doubleword is
  // allotted, so the entry at word 20 uses cell 10.
  if (g_owners.generation != generation) {
    g_owners.generation = generation;
    g_owners.owners.assign(static_cast<size_t>(model_block_size(INDEX_BLOCK) / 8 + 1), kOwnerUnknown);
  }
  std::vector<std::pair<int, int>>& owners = g_owners.owners;
  std::vector<int>& passed = g_owners.passed;
  passed.clear();
  // Gives null for an odd or out-of-range position; the walk still passes such an entry, but
  // nothing is remembered for it.
  auto cell = [&owners](int at) {
    return at >= 0 && at % 2 == 0 && static_cast<size_t>(at / 2) < owners.size() ? &owners[static_cast<size_t>(at / 2)]
                                                                                  : nullptr;
  };
  std::pair<int, int> found{0, -1};
  // The chain is a ring through the element: it ends back at the element,
  // at a word that designates no entry, or at the element count bound.
  int cur = w;
  const int bound = get_element_word_limit();
  for (int step = 0; step < bound; ++step) {
    // An entry resolved by an earlier walk ends this one, and its answer, even "none", is handed
    // to the entries passed so far.
    const std::pair<int, int>* known = cell(cur);
    if (known != nullptr && *known != kOwnerUnknown) {
      found = *known;
      break;
    }
    passed.push_back(cur);
    cur = get_element_word(cur, 7);
    if (cur < 0 || cur == w) break;
    const int s = get_element_subtype(cur);
    // Tested after the step, so the starting entry is never its own owner. A head of subtype 36 at
    // word 40 gives pointer 21 and kind 1; type 0 entries of other subtypes are walked over.
    if (get_element_type(cur) == 0 && s >= 35 && s <= 37) {
      found = {cur / 2 + 1, s - 35};
      break;
    }
  }
  for (int at : passed)
    if (std::pair<int, int>* c = cell(at)) *c = found;
  return found;
}

}  // namespace

void get_element_plane(int model, int element, int& plane, int& error) {
  int entry = -1;
  element_plane(model, element, plane, entry, error);
}

void get_element_plane(int model, int element, int& plane, int& owner, int& owner_kind, int& error) {
  owner = 0;
  owner_kind = -1;
  int entry = -1;
  if (!element_plane(model, element, plane, entry, error)) return;
  const std::pair<int, int> found = element_owner(entry);
  owner = found.first;
  owner_kind = found.second;
}

// The plane is matched against the member's element number, and only workspaces of the current
// walk head are considered.
void cisvi1(int model, int plane, int sheet, int previous, int& next, int& end, int& error) {
  next_workspace_member(model, plane, sheet, previous, next, end, error);
}

// The error is set to 1994 at the start and cleared only at the end, so each early return reports
// failure. The payload copy must be freed on every return after it is obtained.
void girvie(int model, int element, Catia4_view& view, int& error) {
  view = Catia4_view{};
  view.one = 1;
  error = 1994;
  int err = 0;
  select_catia_model(model, nullptr, nullptr, err);
  if (err != 0 || element < 2) return;
  int bytes = 0;
  unsigned char* p = read_element_words(record_of_element(element), 6, 1, bytes, err);
  if (p == nullptr) return;
  // The writer's view record holds 56 bytes of short reals, all the fields
  // read here.
  if (bytes < 56) {
    std::free(p);
    return;
  }
  const int owner = entry_of_element(element);
  int cur = owner;
  bool sheet_found = false;
  const int bound = get_element_word_limit();
  // Looks for the workspace header that the view hangs under; a header without an element id is
  // passed over.
  for (int step = 0; owner >= 0 && step < bound; ++step) {
    cur = get_element_word(cur, 7);
    if (cur < 0) break;
    if (is_workspace_header(cur)) {
      const int id = element_id_of_entry(cur);
      if (id > 0) {
        view.sheet = id;
        sheet_found = true;
        break;
      }
    }
  }
  const int link = owner >= 0 ? view_link(owner) : 0;
  const int number = owner >= 0 ? read_element_number(owner * 4) : -1;
  if (!sheet_found || link == 0 || number < 0) {
    std::free(p);
    return;
  }
  const int owner_id = element_id_of_entry(entry_position_of_pointer(link));
  view.view_owner = owner_id > 0 ? owner_id : 0;
  view.number = number;
  view.scale = read_model_float(p + 32);
  const double c = read_model_float(p + 8);
  const double s = read_model_float(p + 12);
  // Rounded short reals can lie slightly outside -1 to 1, where acos and asin would give NaN.
  const double cc = std::fmax(-1.0, std::fmin(1.0, c));
  const double ss = std::fmax(-1.0, std::fmin(1.0, s));
  double angle;
  // Picks the inverse function by the signs of sine and cosine, for a result from -180 to 180
  // degrees. Cosine 0 with sine -1 uses asin and gives -90; both at about -0.707 use -acos and
  // give -135.
  if (s >= 0) angle = std::acos(cc);
  else if (c < 0) angle = -std::acos(cc);
  else angle = std::asin(ss);
  view.angle = angle * 45.0 / std::atan(1.0);
  view.kind = p[0];
  view.origin[0] = read_model_float(p + 24);
  view.origin[1] = read_model_float(p + 28);
  view.box[0] = read_model_float(p + 40);
  view.box[1] = read_model_float(p + 44);
  view.box[2] = read_model_float(p + 52);
  view.box[3] = read_model_float(p + 48);
  std::free(p);
  error = 0;
}
