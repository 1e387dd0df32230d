/*
 * Finds the display colour of an element from the colour mode of the model: by set, layer, element
 * type or view. adjust_cat_colour reads the mode once, finds the number that applies to the
 * element and asks get_colour_index through a cache. Layer and type colours come from a byte
 * table, set and view colours from the Index entry. The caches and plane views outlive a call and
 * hold data of one model, so both free functions must run before another model is handled. A
 * colour that cannot be found is 0.
 */
#include "catia4/file/colour_modes.h"

#include <cstdlib>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/index_helpers.h"
#include "catia4/file/planes_views.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/references.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The table holds 256 layer bytes, 0 to 255, followed by 127 element type bytes, 256 to 382.
constexpr int kTableBytes = 383;
constexpr int kLayers = 256;

struct Colour_state {
  int mode = -1;  // -1 not read yet
  bool table_tried = false;
  bool table_loaded = false;
  signed char table[kTableBytes] = {};
  bool unreported[kTableBytes] = {};
  std::vector<int> layer_colours;           // per layer, -1 not looked up
  std::vector<int> type_colours;            // per element code
  std::vector<std::pair<int, int>> sets;    // (set, colour)
  std::vector<std::pair<int, int>> views;   // (view, colour)
};
Colour_state g_colours;
std::vector<int> g_plane_views;  // per background plane, -1 unknown

const char* mode_name(int mode) {
  static const char* const names[] = {"", "Set", "Layer", "Element Type", "View"};
  return mode >= 1 && mode <= 4 ? names[mode] : "";
}

void load_table() {
  // Set before the read, so a missing or short record is not looked for again with each colour.
  g_colours.table_tried = true;
  int length = 0, status = 0;
  unsigned char* sub = read_misc1_subrecord(0, 15, 1, length, status);
  if (sub != nullptr && status == 0 && length >= kTableBytes) {
    for (int i = 0; i < kTableBytes; ++i) {
      // Kept signed so that a stored FF is -1 and becomes colour 0 once 1 is added; a stored 4
      // becomes 5.
      g_colours.table[i] = static_cast<signed char>(sub[i]);
      g_colours.unreported[i] = true;
    }
    g_colours.table_loaded = true;
  }
  // The record buffer is released here on every path; free accepts null.
  std::free(sub);
}

// The colour of table byte `at`: the stored byte plus 1, reported once.
int table_colour(int at, const char* what, int number) {
  if (!g_colours.table_tried) load_table();
  if (!g_colours.table_loaded) return 0;
  const int colour = g_colours.table[at] + 1;
  if (g_colours.unreported[at]) {
    g_colours.unreported[at] = false;
    log_info("Info: %s %3d has colour index %3d\n", what, number, colour);
  }
  return colour;
}

// Byte 13 (the colour) of the Index entry of an entry pointer; 0 when
// unreadable.
int entry_colour(int pointer) {
  if (pointer <= 0) return 0;
  const int w = entry_position_of_pointer(pointer);
  int v = 0;
  // The position counts 4-byte words: an entry at word 5 has its colour at byte 33.
  if (w < 0 || block_u8(INDEX_BLOCK, static_cast<long>(w) * 4 + 13, &v) != 0) return 0;
  return v;
}

bool is_drafting_code(int code) {
  static const int codes[] = {80, 81, 82, 85, 86, 87, 88, 89, 90, 91, 92, 95, 98, 99, 100, 102, 182, 186, 187, 188};
  for (int c : codes)
    if (c == code) return true;
  return false;
}

// A failed lookup is kept as 0, so an unsupported type is looked up and logged once, not for each
// element. The slot reference stays valid because get_colour_index does not touch these caches.
int cached(std::vector<int>& cache, int at, int mode, int number) {
  if (at >= static_cast<int>(cache.size())) cache.resize(static_cast<size_t>(at) + 1, -1);
  int& slot = cache[static_cast<size_t>(at)];
  if (slot < 0) {
    int colour = 0;
    get_colour_index(mode, number, colour);
    slot = colour;
  }
  return slot;
}

// The cached colour of a set or view, looked up on first use.
int listed(std::vector<std::pair<int, int>>& list, int mode, int number) {
  for (const auto& [n, c] : list)
    if (n == number) return c;
  int colour = 0;
  get_colour_index(mode, number, colour);
  list.emplace_back(number, colour);
  return colour;
}

// The view of a plane in the workspace at word position `workspace`: the
// Index block scanned from its start.
int scan_plane_views(int plane, int workspace) {
  const long size = model_block_size(INDEX_BLOCK);
  const int bound = get_element_word_limit();
  int view = 0;
  long w = 0;
  // The walk is bounded by the entry limit and by the block size, with 40 bytes required for an
  // entry to be examined.
  for (int entries = 0; entries < bound + 1 && 4 * w + 40 <= size; ++entries) {
    int length = 0;
    // A length of zero would keep the walk on the same entry.
    if (block_u16(INDEX_BLOCK, 4 * w, &length) != 0 || length <= 0) break;
    if (index_entry_is_blank(INDEX_BLOCK, static_cast<int>(4 * w)) != 0) break;
    const int at = static_cast<int>(w);
    const int s = get_element_subtype(at);
    if (get_element_type(at) == 30 && (s == 0 || s == 128) && read_element_number(at * 4) == plane &&
        get_element_word(at, 10) == workspace) {
      // The first view found is the answer; a second one only causes the warning and ends the
      // scan.
      if (view != 0) {
        log_warning("Warning: Muliple views for backplane %d in same work space\n", plane);
        break;
      }
      // Entry pointers count pairs of words from 1, so an entry at word 10 has pointer 6.
      view = at / 2 + 1;
    }
    // Lengths count pairs of words too: length 5 moves on by 10 words, or 40 bytes.
    w += 2L * length;
  }
  return view;
}

}  // namespace

int find_plane_view(int model, int element, int& view) {
  view = 0;
  int plane = 0, owner = 0, kind = -1, error = 0;
  get_element_plane(model, element, plane, owner, kind, error);
  if (error != 0) return error;
  if (kind == 2) return -1;
  if (plane < 0) return 0;
  // Unknown is -1, so a plane found to have no view is kept as 0 and not scanned for again.
  if (plane < static_cast<int>(g_plane_views.size()) && g_plane_views[static_cast<size_t>(plane)] >= 0) {
    view = g_plane_views[static_cast<size_t>(plane)];
    return 0;
  }
  // An element without an owner is looked up in the workspace the reader is walking.
  const int workspace = entry_position_of_pointer(owner > 0 ? owner : catia4_reader_state().walk_head);
  view = scan_plane_views(plane, workspace);
  if (plane >= static_cast<int>(g_plane_views.size())) g_plane_views.resize(static_cast<size_t>(plane) + 1, -1);
  g_plane_views[static_cast<size_t>(plane)] = view;
  return 0;
}

int get_colour_mode() {
  int byte = 0;
  if (block_u8(MODEL_BLOCK, 923, &byte) != 0) return 0;
  // Stored bytes 0 to 3 are modes 1 to 4. FF wraps to 0, and any other byte also ends as 0, no
  // mode.
  const int mode = (byte + 1) & 0xFF;
  return mode >= 1 && mode <= 4 ? mode : 0;
}

int get_colour_index(int mode, int number, int& colour) {
  colour = 0;
  switch (mode) {
    // Sets and views are both given as entry pointers, so one lookup serves them.
    case 1:
    case 4:
      colour = entry_colour(number);
      return 0;
    case 2:
      if (number < 0 || number >= kLayers) {
        if (run_settings.debug_level == 20) log_error("Error: Layer index %d out of range\n", number);
        return 351;
      }
      colour = table_colour(number, "Layer", number);
      return 0;
    case 3: {
      // Code 317 shares the byte of type 17, which is table byte 272.
      const int type = number == 317 ? 17 : number;
      if (type < 1 || type > 127) {
        if (run_settings.debug_level == 20) log_error("Error: Unsupported element type %d\n", number);
        return 408;
      }
      colour = table_colour(255 + type, "Element type", number);
      return 0;
    }
    default:
      return 463;
  }
}

int adjust_cat_colour(int model, int element, int code) {
  // An unreadable mode is kept as 0 and not tried again, and every element then gets colour 0
  // until the cache is freed.
  if (g_colours.mode < 0) {
    g_colours.mode = get_colour_mode();
    log_info("Info: Colour visualisation mode: %s\n", mode_name(g_colours.mode));
  }
  int colour = 0;
  switch (g_colours.mode) {
    case 2: {
      int layer = 0, status = 0;
      cirlay(model, element, layer, status);
      // The range test also keeps the cache index valid and the cache at 256 entries or fewer.
      if (status == 0 && layer >= 0 && layer < kLayers) colour = cached(g_colours.layer_colours, layer, 2, layer);
      break;
    }
    case 3:
      // Codes beyond 317 have no table byte: answered without growing the
      // cache to them.
      if (code >= 1 && code <= 317) colour = cached(g_colours.type_colours, code, 3, code);
      else if (code > 317) get_colour_index(3, code, colour);
      break;
    case 4: {
      // Drafting elements are shown by the view of their plane, every other
      // element by view 1.
      int view = 1;
      // A plane without a view leaves view at 0, which gives colour 0; a failed search leaves the
      // colour at 0 directly.
      if (is_drafting_code(code) && find_plane_view(model, element, view) != 0) break;
      colour = listed(g_colours.views, 4, view);
      break;
    }
    case 1: {
      int plane = 0, set = 0, kind = -1, error = 0;
      get_element_plane(model, element, plane, set, kind, error);
      // Elements outside any set keep colour 0.
      if (error == 0 && set > 0) colour = listed(g_colours.sets, 1, set);
      break;
    }
    default:
      break;
  }
  if (run_settings.debug_level == 5) log_debug("Debug: Adjusted colour to %d\n", colour);
  return colour;
}

// A fresh state also resets the mode and the tried flag, so the next model reads its own mode and
// table and reports its colours anew.
void free_colour_cache() { g_colours = Colour_state{}; }

// The views are pointers into one Index block and mean nothing for another.
void free_plane_views() { g_plane_views.clear(); }
